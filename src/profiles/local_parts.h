#pragma once
// The parts of a configuration that live only on this computer. The keyboard holds its three key
// blocks and the macro image; what they cannot express is kept in the working configuration file
// alone, and must survive every reload of the configuration from the keyboard:
//   - the colour-keys marks of every record (never sent to the keyboard);
//   - the G-key records and the other records above the 256 keys, the fourth area, and the
//     records of keys that have no slot in the keyboard's layout (never encoded);
//   - launch-program and text-block records with their texts, for as long as the keyboard's slot
//     still holds what such a record encodes to (the DefaultLayout's own action for a launch
//     program, 00 00 00 for a text block). A slot that holds anything else shows the key was
//     changed elsewhere, and the keyboard's assignment wins.

#include "model/configuration_store.h"
#include "model/profile_block.h"

#include <array>

namespace kovrel::profiles {

inline constexpr int kKeyboardProfiles = 3;
using KeyboardBlocks = std::array<ProfileBlock, kKeyboardProfiles>;

// Carries the local parts of `local` (the configuration this computer kept) into `read` (the
// configuration just decoded from the keyboard's `blocks` against `layout`). Macro assignments
// among the kept records follow their macro to its new id (position + 1) when `local`'s list has
// it.
void KeepLocalParts(const Configuration& local, const KeyboardBlocks& blocks,
                    const ProfileBlock& layout, Configuration& read);

// True for a record the keyboard never holds (marks aside): G-key and higher records, the fourth
// area, keys without a slot in `layout`.
bool LivesOnlyOnThisComputer(int area, int record, const ProfileBlock& layout);

} // namespace kovrel::profiles
