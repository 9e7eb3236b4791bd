#pragma once
// From a Linux key code (the kernel's evdev code, the same on X11 and Wayland whatever the user's
// keyboard layout) to what Windows delivers for that key: the scan code set 1 make code with its
// extended bit, and the virtual-key codes. The key id is the key table's, which records what
// Windows delivers rather than raw make codes: Num Lock is 0x145 (Windows sends it extended),
// Pause 0x045, Print Screen 0x137 (Sys Req 0x054 with Alt held), Break 0x146 (Pause with Ctrl
// held).
//
// Pure lookups on constant data; no Qt.

#include "model/key_table.h"

#include <cstdint>

namespace kovrel {

struct WindowsKey {
    // The key table's id: make code, plus 0x100 when sent with the 0xE0 prefix; 0 = no key
    // (a code Windows has no make code for, or one the key table does not know).
    KeyId key = kNoKey;
    std::uint8_t scanCode = 0; // the key id's low byte
    bool extended = false;     // the key id's 0x100
    // The virtual-key code as a window message and the thread keyboard hook carry it: one code
    // for both Shift, both Ctrl and both Alt keys (VK_SHIFT, VK_CONTROL, VK_MENU).
    std::uint8_t virtualKey = 0;
    // As the low-level keyboard hook carries it: left and right modifiers apart.
    std::uint8_t lowLevelVirtualKey = 0;
};

// What the rest of the keyboard was doing when the key went down or up: Windows gives the
// numeric-pad digits and point other virtual keys with Num Lock off, Print Screen another make
// code with Alt held, and Pause another key with Ctrl held.
struct KeyboardState {
    bool numLock = true;
    bool alt = false;
    bool control = false;
};

// The Windows view of an evdev key code; key 0 (all fields 0) for a code without one.
WindowsKey WindowsKeyOfEvdev(std::uint32_t evdevCode, KeyboardState state = {});

// The Windows view of a key given only by its virtual-key code, as Windows delivers an event
// injected without a scan code: scan code 0, the key the virtual key stands for.
WindowsKey WindowsKeyOfVirtualKey(std::uint32_t virtualKey);

} // namespace kovrel
