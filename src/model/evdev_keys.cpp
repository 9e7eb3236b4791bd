#include "model/evdev_keys.h"

#include "model/virtual_keys.h"

#include <utility>

namespace kovrel {

namespace {

// Virtual keys a window message carries for the modifier keys (either side).
constexpr std::uint8_t kVkShift = 0x10;
constexpr std::uint8_t kVkControl = 0x11;
constexpr std::uint8_t kVkMenu = 0x12;

// Keys that Windows delivers differently with another key held.
constexpr KeyId kPrintScreen = 0x137;
constexpr KeyId kSysReq = 0x054;
constexpr KeyId kPause = 0x045;
constexpr KeyId kBreak = 0x146;

// Evdev codes 1-83 were laid out after the set 1 make codes of the PC/AT keyboard, so there the
// key id is the code itself, except where the list below says otherwise (Num Lock, which Windows
// sends with the extended bit).
constexpr std::uint32_t kLastMakeCodeLike = 83;

// The other evdev codes with a key of their own in the key table, with that key's id.
constexpr std::pair<std::uint16_t, KeyId> kOtherCodes[] = {
    {69, 0x145},  // Num Lock
    {86, 0x056},  // the key between left Shift and Z on ISO keyboards (K45)
    {87, 0x057},  // F11
    {88, 0x058},  // F12
    {89, 0x073},  // Ro (K56)
    {92, 0x079},  // Henkan
    {93, 0x070},  // Katakana/Hiragana
    {94, 0x07B},  // Muhenkan
    {96, 0x11C},  // numeric-pad Enter
    {97, 0x11D},  // right Ctrl
    {98, 0x135},  // numeric-pad /
    {99, 0x137},  // Print Screen (Sys Req with Alt)
    {100, 0x138}, // right Alt
    {102, 0x147}, // Home
    {103, 0x148}, // Up
    {104, 0x149}, // Page Up
    {105, 0x14B}, // Left
    {106, 0x14D}, // Right
    {107, 0x14F}, // End
    {108, 0x150}, // Down
    {109, 0x151}, // Page Down
    {110, 0x152}, // Insert
    {111, 0x153}, // Delete
    {113, 0x120}, // mute
    {114, 0x12E}, // volume down
    {115, 0x130}, // volume up
    {116, 0x15E}, // power
    {119, 0x045}, // Pause (Break with Ctrl)
    {121, 0x07E}, // numeric-pad comma (K107)
    {122, 0x072}, // Hangul (KR)
    {123, 0x071}, // Hanja (KL)
    {124, 0x07D}, // Yen (K14)
    {125, 0x15B}, // left Windows
    {126, 0x15C}, // right Windows
    {127, 0x15D}, // Application (menu)
    {128, 0x168}, // browser stop
    {140, 0x121}, // calculator
    {142, 0x15F}, // sleep
    {143, 0x163}, // wake up
    {155, 0x16C}, // mail
    {156, 0x166}, // browser favourites
    {157, 0x16B}, // my computer
    {158, 0x16A}, // browser back
    {159, 0x169}, // browser forward
    {163, 0x119}, // next track
    {164, 0x122}, // play/pause
    {165, 0x110}, // previous track
    {166, 0x124}, // stop
    {171, 0x16D}, // media player (consumer control configuration)
    {172, 0x132}, // browser home
    {173, 0x167}, // browser refresh
    {183, 0x064}, // F13
    {217, 0x165}, // browser search
};

KeyId KeyOfEvdev(std::uint32_t code) {
    for (const auto& [evdev, key] : kOtherCodes) {
        if (evdev == code) {
            return key;
        }
    }
    if (code >= 1 && code <= kLastMakeCodeLike) {
        return static_cast<KeyId>(code);
    }
    return kNoKey;
}

// The virtual key a window message carries for a key of the table.
std::uint8_t MessageVirtualKey(std::uint8_t lowLevel) {
    switch (lowLevel) {
    case 0xA0:
    case 0xA1:
        return kVkShift;
    case 0xA2:
    case 0xA3:
        return kVkControl;
    case 0xA4:
    case 0xA5:
        return kVkMenu;
    default:
        return lowLevel;
    }
}

WindowsKey WindowsKeyOfId(KeyId key, bool numLock) {
    WindowsKey result;
    if (key == kNoKey) {
        return result;
    }
    const KeySlot& slot = KeySlotOf(key);
    result.key = key;
    result.scanCode = static_cast<std::uint8_t>(key & 0xFF);
    result.extended = key >= 0x100;
    result.lowLevelVirtualKey = slot.virtualKey;
    if (!numLock && slot.virtualKeyNumLockOff != 0) {
        result.lowLevelVirtualKey = slot.virtualKeyNumLockOff;
    }
    result.virtualKey = MessageVirtualKey(result.lowLevelVirtualKey);
    return result;
}

} // namespace

WindowsKey WindowsKeyOfEvdev(std::uint32_t evdevCode, KeyboardState state) {
    KeyId key = KeyOfEvdev(evdevCode);
    if (key == kPrintScreen && state.alt) {
        key = kSysReq;
    } else if (key == kPause && state.control) {
        key = kBreak;
    }
    return WindowsKeyOfId(key, state.numLock);
}

WindowsKey WindowsKeyOfVirtualKey(std::uint32_t virtualKey) {
    WindowsKey result;
    const KeyId key = KeyOfVirtualKey(virtualKey);
    if (key == kNoKey) {
        return result;
    }
    result.key = key;
    result.virtualKey = static_cast<std::uint8_t>(virtualKey);
    result.lowLevelVirtualKey = static_cast<std::uint8_t>(virtualKey);
    return result;
}

} // namespace kovrel
