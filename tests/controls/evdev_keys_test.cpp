// The Linux key code to Windows translation, against a table written by hand from the kernel's
// key names and the key names of the key table: every key of the key list, the extended keys,
// the numeric pad with Num Lock on and off, the synthetic-press keys and the media keys. Each
// row goes the whole way a recorded key goes: code -> Windows key -> thread-hook flags ->
// KeyFromHookEvent -> KeyName.

#include "model/evdev_keys.h"
#include "model/key_event_router.h"
#include "model/key_table.h"
#include "model/media_keys.h"
#include "model/virtual_keys.h"
#include "skin/core/language_table.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <set>
#include <string>

namespace kovrel {
namespace {

// One row of the name tables: a Linux key code, the name expected both from the key id and through
// the thread hook, and the keyboard state at the press. A default state acts as Num Lock on, as
// the two KEY_KP7 rows of the scan-code test show (0x67 with it, 0x24 without).
struct NameCase {
    std::uint32_t code;
    const char16_t* name;
    KeyboardState state = {};
};

// Designated initializers leave every other field at its default, so each of these states changes
// exactly one thing.
constexpr KeyboardState kNumLockOff{.numLock = false};
constexpr KeyboardState kAltHeld{.alt = true};
constexpr KeyboardState kCtrlHeld{.control = true};

// Written by hand: what a user of a US keyboard presses, and the name the key list shows.
const NameCase kKeyListCases[] = {
    {KEY_A, u"A"},
    {KEY_B, u"B"},
    {KEY_C, u"C"},
    {KEY_D, u"D"},
    {KEY_E, u"E"},
    {KEY_F, u"F"},
    {KEY_G, u"G"},
    {KEY_H, u"H"},
    {KEY_I, u"I"},
    {KEY_J, u"J"},
    {KEY_K, u"K"},
    {KEY_L, u"L"},
    {KEY_M, u"M"},
    {KEY_N, u"N"},
    {KEY_O, u"O"},
    {KEY_P, u"P"},
    {KEY_Q, u"Q"},
    {KEY_R, u"R"},
    {KEY_S, u"S"},
    {KEY_T, u"T"},
    {KEY_U, u"U"},
    {KEY_V, u"V"},
    {KEY_W, u"W"},
    {KEY_X, u"X"},
    {KEY_Y, u"Y"},
    {KEY_Z, u"Z"},
    {KEY_1, u"1"},
    {KEY_2, u"2"},
    {KEY_3, u"3"},
    {KEY_4, u"4"},
    {KEY_5, u"5"},
    {KEY_6, u"6"},
    {KEY_7, u"7"},
    {KEY_8, u"8"},
    {KEY_9, u"9"},
    {KEY_0, u"0"},
    {KEY_ENTER, u"Enter"},
    {KEY_ESC, u"Esc"},
    {KEY_BACKSPACE, u"Backspace"},
    {KEY_TAB, u"Tab"},
    {KEY_SPACE, u"Space"},
    {KEY_MINUS, u"-"},
    {KEY_EQUAL, u"="},
    {KEY_LEFTBRACE, u"["},
    {KEY_RIGHTBRACE, u"]"},
    {KEY_BACKSLASH, u"\\"},
    {KEY_SEMICOLON, u";"},
    {KEY_APOSTROPHE, u"'"},
    {KEY_GRAVE, u"`"},
    {KEY_COMMA, u","},
    {KEY_DOT, u"."},
    {KEY_SLASH, u"/"},
    {KEY_F1, u"F1"},
    {KEY_F2, u"F2"},
    {KEY_F3, u"F3"},
    {KEY_F4, u"F4"},
    {KEY_F5, u"F5"},
    {KEY_F6, u"F6"},
    {KEY_F7, u"F7"},
    {KEY_F8, u"F8"},
    {KEY_F9, u"F9"},
    {KEY_F10, u"F10"},
    {KEY_F11, u"F11"},
    {KEY_F12, u"F12"},
    {KEY_SYSRQ, u"Print Screen"},
    {KEY_PAUSE, u"Pause"},
    {KEY_PAUSE, u"Break", kCtrlHeld},
    {KEY_INSERT, u"Insert"},
    {KEY_DELETE, u"Delete"},
    {KEY_HOME, u"Home"},
    {KEY_END, u"End"},
    {KEY_PAGEUP, u"Page Up"},
    {KEY_PAGEDOWN, u"Page Down"},
    {KEY_UP, u"↑"},
    {KEY_DOWN, u"↓"},
    {KEY_LEFT, u"←"},
    {KEY_RIGHT, u"→"},
    {KEY_SCROLLLOCK, u"Scroll Lock"},
    {KEY_CAPSLOCK, u"Caps Lock"},
    {KEY_NUMLOCK, u"Num Lock"},
    {KEY_KPSLASH, u"Num /"},
    {KEY_KPASTERISK, u"Num *"},
    {KEY_KPMINUS, u"Num -"},
    {KEY_KPPLUS, u"Num +"},
    {KEY_KPENTER, u"Num Enter"},
    {KEY_KP1, u"Num 1"},
    {KEY_KP2, u"Num 2"},
    {KEY_KP3, u"Num 3"},
    {KEY_KP4, u"Num 4"},
    {KEY_KP5, u"Num 5"},
    {KEY_KP6, u"Num 6"},
    {KEY_KP7, u"Num 7"},
    {KEY_KP8, u"Num 8"},
    {KEY_KP9, u"Num 9"},
    {KEY_KP0, u"Num 0"},
    {KEY_KPDOT, u"Num ."},
    {KEY_102ND, u"K45"},
    {KEY_COMPOSE, u"App"},
    {KEY_LEFTCTRL, u"Ctrl"},
    {KEY_LEFTSHIFT, u"Shift"},
    {KEY_LEFTALT, u"Alt"},
    {KEY_LEFTMETA, u"Win"},
    {KEY_RIGHTCTRL, u"Right Ctrl"},
    {KEY_RIGHTSHIFT, u"Right Shift"},
    {KEY_RIGHTALT, u"Right Alt"},
    {KEY_RIGHTMETA, u"Right Win"},
};

// Keys outside the key list that still have a key of their own.
const NameCase kOtherCases[] = {
    // The numeric pad with Num Lock off keeps its keys (other virtual keys, below).
    {KEY_KP1, u"Num 1", kNumLockOff},
    {KEY_KP2, u"Num 2", kNumLockOff},
    {KEY_KP3, u"Num 3", kNumLockOff},
    {KEY_KP4, u"Num 4", kNumLockOff},
    {KEY_KP5, u"Num 5", kNumLockOff},
    {KEY_KP6, u"Num 6", kNumLockOff},
    {KEY_KP7, u"Num 7", kNumLockOff},
    {KEY_KP8, u"Num 8", kNumLockOff},
    {KEY_KP9, u"Num 9", kNumLockOff},
    {KEY_KP0, u"Num 0", kNumLockOff},
    {KEY_KPDOT, u"Num .", kNumLockOff},
    // Keys with another key held: only Print Screen and Pause change.
    {KEY_SYSRQ, u"Sys Req", kAltHeld},
    {KEY_SYSRQ, u"Print Screen", kCtrlHeld},
    {KEY_PAUSE, u"Pause", kAltHeld},
    {KEY_A, u"A", kCtrlHeld},
    {KEY_HOME, u"Home", kAltHeld},
    // The other synthetic-press keys and the keys of Japanese, Korean and Brazilian keyboards.
    {KEY_HANJA, u"KL"},
    {KEY_HANGEUL, u"KR"},
    {KEY_RO, u"K56"},
    {KEY_KATAKANAHIRAGANA, u"ROMA (133)"},
    {KEY_HENKAN, u"CHG (132)"},
    {KEY_MUHENKAN, u"N-CHG (131)"},
    {KEY_YEN, u"K14"},
    {KEY_KPCOMMA, u"K107"},
    {KEY_F13, u"F13"},
    {KEY_POWER, u"Power"},
    {KEY_SLEEP, u"Sleep"},
    {KEY_WAKEUP, u"Wake"},
};

// The name a thread hook would make of the key, the way the recording makes it.
std::u16string NameThroughTheHook(const WindowsKey& key) {
    // KeyFromHookEvent gets only the virtual key and the flags word, so the scan code and extended
    // bit must survive inside the flags for the name to come out right. For KEY_A the release
    // flags are 0xC01E0001, which carry scan code 0x1E.
    const std::uint32_t flags = ThreadHookFlags(key, KeyTransition::Release);
    return KeyName(KeyFromHookEvent(key.virtualKey, flags));
}

// Builds the failure label from the code and any state that differs from the default. A row such
// as Break with Ctrl held reads "code <n> with Ctrl".
std::string Describe(const NameCase& c) {
    std::string text = "code " + std::to_string(c.code);
    if (!c.state.numLock) {
        text += " Num Lock off";
    }
    if (c.state.alt) {
        text += " with Alt";
    }
    if (c.state.control) {
        text += " with Ctrl";
    }
    return text;
}

class EvdevKeysTest : public ::testing::Test {
protected:
    // The names from KeyName and KeyListName come from the language table, so it is reset before
    // each test; the expected names then do not depend on what an earlier test left behind.
    void SetUp() override { ResetLanguageTable(); }
};

// Each row is checked twice, once from the key id and once through the hook, and its name is
// collected. The second loop only proves that every list position has a row; it does not reject
// rows whose names are missing from the list.
TEST_F(EvdevKeysTest, EveryKeyOfTheKeyListHasItsName) {
    std::set<std::u16string> named;
    for (const NameCase& c : kKeyListCases) {
        const WindowsKey key = WindowsKeyOfEvdev(c.code, c.state);
        EXPECT_EQ(KeyName(key.key), c.name) << Describe(c);
        EXPECT_EQ(NameThroughTheHook(key), c.name) << Describe(c);
        named.insert(c.name);
    }
    // The table above covers the whole key list.
    for (int position = 0; position < kKeyListSize; ++position) {
        // KeyListName's result is turned into a u16string so that it can be looked up in the set
        // of collected names.
        EXPECT_TRUE(named.contains(std::u16string(KeyListName(position))))
            << "list position " << position;
    }
}

// The same two checks as for the key list, but with no coverage loop, since these names are not
// key list positions.
TEST_F(EvdevKeysTest, OtherKeysHaveTheirNamesToo) {
    for (const NameCase& c : kOtherCases) {
        const WindowsKey key = WindowsKeyOfEvdev(c.code, c.state);
        EXPECT_EQ(KeyName(key.key), c.name) << Describe(c);
        EXPECT_EQ(NameThroughTheHook(key), c.name) << Describe(c);
    }
}

// The thread hook sees the generic virtual key (0x10, 0x11, 0x12 for both Shifts, Ctrls and Alts).
// The low-level hook sees the side-specific one (0xA0 to 0xA5).
TEST_F(EvdevKeysTest, ScanCodesAndVirtualKeysAreWhatWindowsDelivers) {
    struct Case {
        std::uint32_t code;
        KeyboardState state;
        std::uint8_t scan;
        bool extended;
        std::uint8_t virtualKey;
        std::uint8_t lowLevelVirtualKey;
    };
    // Rows sharing a scan code differ only in the extended bit. Num Lock is extended 0x45 (key
    // 0x145) while Pause is plain 0x45, and Home is 0x147 while Num 7 with Num Lock off is 0x047.
    // That is why Num 7 keeps its own name although its virtual key is Home's 0x24.
    const Case cases[] = {
        {KEY_A, {}, 0x1E, false, 0x41, 0x41},
        {KEY_NUMLOCK, {}, 0x45, true, 0x90, 0x90}, // not the raw make code 0x45
        {KEY_PAUSE, {}, 0x45, false, 0x13, 0x13},
        {KEY_PAUSE, kCtrlHeld, 0x46, true, 0x03, 0x03},
        {KEY_SYSRQ, {}, 0x37, true, 0x2C, 0x2C},
        {KEY_SYSRQ, kAltHeld, 0x54, false, 0x2C, 0x2C},
        {KEY_LEFTSHIFT, {}, 0x2A, false, 0x10, 0xA0},
        {KEY_RIGHTSHIFT, {}, 0x36, false, 0x10, 0xA1},
        {KEY_LEFTCTRL, {}, 0x1D, false, 0x11, 0xA2},
        {KEY_RIGHTCTRL, {}, 0x1D, true, 0x11, 0xA3},
        {KEY_LEFTALT, {}, 0x38, false, 0x12, 0xA4},
        {KEY_RIGHTALT, {}, 0x38, true, 0x12, 0xA5},
        {KEY_LEFTMETA, {}, 0x5B, true, 0x5B, 0x5B},
        {KEY_RIGHTMETA, {}, 0x5C, true, 0x5C, 0x5C},
        {KEY_COMPOSE, {}, 0x5D, true, 0x5D, 0x5D},
        {KEY_KPENTER, {}, 0x1C, true, 0x0D, 0x0D},
        {KEY_ENTER, {}, 0x1C, false, 0x0D, 0x0D},
        {KEY_HOME, {}, 0x47, true, 0x24, 0x24},
        {KEY_KP7, {}, 0x47, false, 0x67, 0x67},
        {KEY_KP7, kNumLockOff, 0x47, false, 0x24, 0x24}, // like Home, without the extended bit
        {KEY_KP5, kNumLockOff, 0x4C, false, 0x0C, 0x0C},
        {KEY_KP0, kNumLockOff, 0x52, false, 0x2D, 0x2D},
        {KEY_KPDOT, {}, 0x53, false, 0x6E, 0x6E},
        {KEY_KPDOT, kNumLockOff, 0x53, false, 0x2E, 0x2E},
        {KEY_KPSLASH, {}, 0x35, true, 0x6F, 0x6F},
        {KEY_MUTE, {}, 0x20, true, 0xAD, 0xAD},
    };
    for (const Case& c : cases) {
        const WindowsKey key = WindowsKeyOfEvdev(c.code, c.state);
        EXPECT_EQ(key.scanCode, c.scan) << "code " << c.code;
        EXPECT_EQ(key.extended, c.extended) << "code " << c.code;
        // The key id is the scan code plus 0x100 when extended. Right Ctrl is 0x1D extended,
        // giving 0x11D, and Print Screen is 0x37 extended, giving 0x137.
        EXPECT_EQ(key.key, (c.extended ? 0x100 : 0) + c.scan) << "code " << c.code;
        EXPECT_EQ(key.virtualKey, c.virtualKey) << "code " << c.code;
        EXPECT_EQ(key.lowLevelVirtualKey, c.lowLevelVirtualKey) << "code " << c.code;
    }
}

// The evdev codes listed map in order onto positions 0 to 17 of MediaKeys(). Both the key id and
// the virtual key must equal that entry's, and IsMediaKey must accept the id.
TEST_F(EvdevKeysTest, MediaKeysAreTheMediaKeysOfTheTable) {
    struct Case {
        std::uint32_t code;
        int mediaIndex;
    };
    const Case cases[] = {
        {KEY_CONFIG, 0},   {KEY_PLAYPAUSE, 1},  {KEY_STOPCD, 2},   {KEY_PREVIOUSSONG, 3},
        {KEY_NEXTSONG, 4}, {KEY_VOLUMEDOWN, 5}, {KEY_VOLUMEUP, 6}, {KEY_MUTE, 7},
        {KEY_HOMEPAGE, 8}, {KEY_REFRESH, 9},    {KEY_STOP, 10},    {KEY_BACK, 11},
        {KEY_FORWARD, 12}, {KEY_BOOKMARKS, 13}, {KEY_SEARCH, 14},  {KEY_COMPUTER, 15},
        {KEY_CALC, 16},    {KEY_MAIL, 17},
    };
    for (const Case& c : cases) {
        // Called without a state, so the default state applies; media keys do not vary with it
        // here.
        const WindowsKey key = WindowsKeyOfEvdev(c.code);
        EXPECT_TRUE(IsMediaKey(key.key)) << "code " << c.code;
        EXPECT_EQ(key.key, MediaKeys()[c.mediaIndex].key) << "code " << c.code;
        EXPECT_EQ(key.virtualKey, MediaKeys()[c.mediaIndex].virtualKey) << "code " << c.code;
    }
}

// Zero, unmapped codes, codes inside the kernel's range and values up to 0xFFFFFFFF must all come
// back as kNoKey, with a zero virtual key and a zero scan code, rather than index past any table.
TEST_F(EvdevKeysTest, CodesWithoutAWindowsKeyGiveNoKey) {
    for (std::uint32_t code :
         {0u, 84u, 85u, unsigned(KEY_KPEQUAL), unsigned(KEY_F14), unsigned(KEY_ZENKAKUHANKAKU),
          unsigned(KEY_MACRO), 247u, 248u, 0xFFFFu, 0xFFFFFFFFu}) {
        const WindowsKey key = WindowsKeyOfEvdev(code);
        EXPECT_EQ(key.key, kNoKey) << "code " << code;
        EXPECT_EQ(key.virtualKey, 0) << "code " << code;
        EXPECT_EQ(key.scanCode, 0) << "code " << code;
    }
}

// With a zero scan code the flags word carries no scan code, so the name through the hook has to
// come from the virtual key alone. For example, 0x67 must give "Num 7" and the generic 0x10 must
// give "Shift".
TEST_F(EvdevKeysTest, AVirtualKeyAloneGivesTheKeyWithoutAScanCode) {
    struct Case {
        std::uint32_t virtualKey;
        const char16_t* name;
    };
    const Case cases[] = {{0x41, u"A"},     {0x10, u"Shift"},        {0x11, u"Ctrl"},
                          {0x0D, u"Enter"}, {0x2C, u"Print Screen"}, {0x5B, u"Win"},
                          {0x67, u"Num 7"}};
    for (const Case& c : cases) {
        const WindowsKey key = WindowsKeyOfVirtualKey(c.virtualKey);
        EXPECT_EQ(key.scanCode, 0);
        EXPECT_EQ(key.virtualKey, c.virtualKey);
        EXPECT_EQ(NameThroughTheHook(key), c.name) << "virtual key " << c.virtualKey;
    }
    // 0xFF and a value too wide for a byte (0x1234) both give no key.
    EXPECT_EQ(WindowsKeyOfVirtualKey(0xFF).key, kNoKey);
    EXPECT_EQ(WindowsKeyOfVirtualKey(0x1234).key, kNoKey);
}

} // namespace
} // namespace kovrel
