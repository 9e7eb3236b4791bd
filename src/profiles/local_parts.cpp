/*
 * Decides which parts of a configuration the keyboard cannot hold, and carries them from the local
 * configuration into one read back from the keyboard. A key index counts as on the keyboard when
 * some slot of the default layout maps to it. Records outside the keyboard's profiles or keys,
 * keys with no slot, and text records whose slots still show what the text encodes to are taken
 * from the local copy; the rest keep the keyboard's content and get only the local mark.
 */
#include "profiles/local_parts.h"

#include <optional>
#include <vector>

namespace kovrel::profiles {
namespace {

using SlotsOfKey = std::array<std::vector<int>, kKeyRecords>;

// The slots each key index owns in the layout ("=" owns two).
SlotsOfKey SlotsOf(const ProfileBlock& layout) {
    SlotsOfKey slots;
    for (int s = 0; s < kProfileSlots; ++s) {
        const KeyId key = SlotKey(SlotAction(layout, s));
        if (key != 0) {
            slots[KeyIndexOf(key)].push_back(s);
        }
    }
    return slots;
}

bool HoldsText(const KeyRecord& record) {
    return record.Is(AssignmentKind::LaunchProgram) || record.Is(AssignmentKind::TextBlock);
}

// Whether every slot of the key still holds what the text record encodes to.
bool KeyboardStillHolds(const KeyRecord& record, const std::vector<int>& slots,
                        const ProfileBlock& block, const ProfileBlock& layout) {
    for (int s : slots) {
        // A LaunchProgram key should still hold the layout's own action in each of its slots, and
        // a TextBlock key an empty action; any other content means the keyboard was changed, and
        // its value wins.
        const KeyAction expected =
            record.Is(AssignmentKind::LaunchProgram) ? SlotAction(layout, s) : KeyAction{0, 0, 0};
        if (SlotAction(block, s) != expected) {
            return false;
        }
    }
    return true;
}

std::optional<std::size_t> PositionOf(const std::vector<MacroRecord>& macros, std::uint32_t id) {
    for (std::size_t m = 0; m < macros.size(); ++m) {
        if (macros[m].macroId == id) {
            return m;
        }
    }
    return std::nullopt;
}

} // namespace

bool LivesOnlyOnThisComputer(int area, int record, const ProfileBlock& layout) {
    // Areas beyond the keyboard's profiles and records beyond its keys are never on the keyboard;
    // any other record lives only here when no layout slot maps to its key index.
    if (area >= kKeyboardProfiles || record >= kKeyRecords) {
        return true;
    }
    for (int s = 0; s < kProfileSlots; ++s) {
        const KeyId key = SlotKey(SlotAction(layout, s));
        if (key != 0 && KeyIndexOf(key) == record) {
            return false;
        }
    }
    return true;
}

void KeepLocalParts(const Configuration& local, const KeyboardBlocks& blocks,
                    const ProfileBlock& layout, Configuration& read) {
    const SlotsOfKey slots = SlotsOf(layout);
    for (int area = 0; area < kAreaCount; ++area) {
        for (int r = 0; r < kAreaRecords; ++r) {
            const int index = area * kAreaRecords + r;
            const KeyRecord& kept = local.records[index];
            KeyRecord& target = read.records[index];
            bool keep = area >= kKeyboardProfiles || r >= kKeyRecords || slots[r].empty();
            if (!keep && HoldsText(kept)) {
                keep = KeyboardStillHolds(kept, slots[r], blocks[area], layout);
            }
            if (!keep) {
                // Not kept: the keyboard's decoded content stays, and only the local mark is
                // carried over.
                target.mark = kept.mark;
                continue;
            }
            target = kept;
            if (target.Is(AssignmentKind::Macro)) {
                // Macro references are renumbered to the macro's position + 1 in the local list,
                // matching the ids a keyboard read gives; an id not found keeps its value.
                if (const auto position = PositionOf(local.macros, target.value)) {
                    target.value = static_cast<std::uint32_t>(*position + 1);
                }
            }
            if (local.texts[index].size != 0) {
                read.SetText(index, local.texts[index].text);
            }
        }
    }
}

} // namespace kovrel::profiles
