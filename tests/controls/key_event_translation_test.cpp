// Qt key events to the Windows hooks: the native scan code (kernel code + 8) decides the key
// whatever the layout; the Num Lock, Alt and Ctrl state come from the event; auto-repeat; the
// virtual-key fallback for events without a scan code; and the two entry points of the editor.

#include "controls/key_event_translation.h"
#include "model/configuration_store.h"
#include "model/macro_editor.h"
#include "platform/fakes.h"
#include "skin/core/language_table.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <vector>

namespace kovrel::controls {
namespace {

constexpr quint32 kOffset = 8; // X11 and Wayland: kernel code + 8

QKeyEvent Event(QEvent::Type type, int qtKey, quint32 evdev, Qt::KeyboardModifiers modifiers = {},
                bool autoRepeat = false) {
    return QKeyEvent(type, qtKey, modifiers, evdev == 0 ? 0 : evdev + kOffset, 0, 0, QString(),
                     autoRepeat);
}
QKeyEvent Press(int qtKey, quint32 evdev, Qt::KeyboardModifiers modifiers = {}) {
    return Event(QEvent::KeyPress, qtKey, evdev, modifiers);
}
QKeyEvent Release(int qtKey, quint32 evdev, Qt::KeyboardModifiers modifiers = {}) {
    return Event(QEvent::KeyRelease, qtKey, evdev, modifiers);
}

TEST(KeyEventTranslation, TheKeyComesFromTheScanCodeWhateverTheLayout) {
    ResetLanguageTable();
    struct Case {
        const char* what;
        QKeyEvent event;
        KeyId key;
        std::uint8_t virtualKey;
    };
    const Case cases[] = {
        // German layout: the key right of T gives Z, French: the key of Q gives A.
        {"Z on the Y key", Press(Qt::Key_Z, KEY_Y), 0x015, 0x59},
        {"A on the Q key", Press(Qt::Key_A, KEY_Q), 0x010, 0x51},
        {"Cyrillic on the F key", Press(Qt::Key_unknown, KEY_F), 0x021, 0x46},
        // The numeric pad: Num Lock on gives digits, off navigation keys.
        {"pad 7, Num Lock on", Press(Qt::Key_7, KEY_KP7, Qt::KeypadModifier), 0x047, 0x67},
        {"pad 7, Num Lock off", Press(Qt::Key_Home, KEY_KP7, Qt::KeypadModifier), 0x047, 0x24},
        {"pad 5, Num Lock off", Press(Qt::Key_Clear, KEY_KP5, Qt::KeypadModifier), 0x04C, 0x0C},
        {"pad point, Num Lock off", Press(Qt::Key_Delete, KEY_KPDOT, Qt::KeypadModifier), 0x053,
         0x2E},
        {"pad point as a comma", Press(Qt::Key_Comma, KEY_KPDOT, Qt::KeypadModifier), 0x053, 0x6E},
        {"Home", Press(Qt::Key_Home, KEY_HOME), 0x147, 0x24},
        {"Num Lock", Press(Qt::Key_NumLock, KEY_NUMLOCK), 0x145, 0x90},
        // Alt and Ctrl change Print Screen and Pause.
        {"Alt+Print Screen", Press(Qt::Key_SysReq, KEY_SYSRQ, Qt::AltModifier), 0x054, 0x2C},
        {"Print Screen", Press(Qt::Key_Print, KEY_SYSRQ), 0x137, 0x2C},
        {"Ctrl+Pause", Press(Qt::Key_Pause, KEY_PAUSE, Qt::ControlModifier), 0x146, 0x03},
        {"Right Ctrl", Press(Qt::Key_Control, KEY_RIGHTCTRL), 0x11D, 0x11},
        {"a media key", Press(Qt::Key_VolumeMute, KEY_MUTE), 0x120, 0xAD},
    };
    for (const Case& c : cases) {
        const auto translated = TranslateKeyEvent(c.event);
        ASSERT_TRUE(translated) << c.what;
        EXPECT_EQ(translated->key.key, c.key) << c.what;
        EXPECT_EQ(translated->key.virtualKey, c.virtualKey) << c.what;
        EXPECT_EQ(translated->transition, KeyTransition::Press) << c.what;
    }
}

TEST(KeyEventTranslation, WithoutAScanCodeTheVirtualKeyDecides) {
    struct Case {
        QKeyEvent event;
        KeyId key;
        std::uint8_t virtualKey;
    };
    const Case cases[] = {
        {Press(Qt::Key_A, 0), 0x01E, 0x41},
        {Press(Qt::Key_F5, 0), 0x03F, 0x74},
        {Press(Qt::Key_Return, 0), 0x01C, 0x0D},
        {Press(Qt::Key_Enter, 0, Qt::KeypadModifier), 0x01C, 0x0D},
        {Press(Qt::Key_8, 0, Qt::KeypadModifier), 0x048, 0x68},
        {Press(Qt::Key_Slash, 0, Qt::KeypadModifier), 0x135, 0x6F},
        {Press(Qt::Key_Slash, 0), 0x035, 0xBF},
        {Press(Qt::Key_Print, 0), 0x137, 0x2C},
        {Press(Qt::Key_Super_R, 0), 0x15C, 0x5C},
        {Press(Qt::Key_Menu, 0), 0x15D, 0x5D},
        {Press(Qt::Key_Shift, 0), 0x02A, 0x10},
        {Press(Qt::Key_VolumeUp, 0), 0, 0}, // no virtual key: no key
        {Press(Qt::Key_Exclam, 0), 0, 0},
    };
    for (const Case& c : cases) {
        const auto translated = TranslateKeyEvent(c.event);
        ASSERT_TRUE(translated) << c.event.key();
        EXPECT_EQ(translated->key.key, c.key) << std::hex << c.event.key();
        EXPECT_EQ(translated->key.virtualKey, c.virtualKey) << std::hex << c.event.key();
        EXPECT_EQ(translated->key.scanCode, 0) << std::hex << c.event.key();
    }
}

TEST(KeyEventTranslation, AutoRepeatPressesAreRepeatsAndItsReleasesAreDropped) {
    const auto repeat = TranslateKeyEvent(Event(QEvent::KeyPress, Qt::Key_A, KEY_A, {}, true));
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->transition, KeyTransition::Repeat);
    EXPECT_FALSE(TranslateKeyEvent(Event(QEvent::KeyRelease, Qt::Key_A, KEY_A, {}, true)));
    const auto release = TranslateKeyEvent(Release(Qt::Key_A, KEY_A));
    ASSERT_TRUE(release);
    EXPECT_EQ(release->transition, KeyTransition::Release);
    const QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(TranslateKeyEvent(shortcut));
}

class RecordThroughQtEvents : public ::testing::Test {
protected:
    RecordThroughQtEvents() {
        ResetLanguageTable();
        store.Replace(EmptyConfiguration());
        editor.Open(true);
        editor.AddMacro();
        editor.StartRecording(0);
    }
    std::vector<std::pair<KeyId, std::uint16_t>> Rows() const {
        std::vector<std::pair<KeyId, std::uint16_t>> rows;
        for (const MacroAction& a : editor.Rows()) {
            rows.emplace_back(a.key, a.state);
        }
        return rows;
    }
    platform::FakeServices services;
    ConfigurationStore store;
    MacroEditor editor{store};
    KeyEventTranslator keys;
};

TEST_F(RecordThroughQtEvents, X11AutoRepeatRecordsOnePressAndOneRelease) {
    // X11 repeats a held key as release + press pairs, both marked auto-repeat.
    std::uint64_t now = 100;
    EXPECT_TRUE(keys.Record(Press(Qt::Key_A, KEY_A), editor, now));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(
            keys.Record(Event(QEvent::KeyRelease, Qt::Key_A, KEY_A, {}, true), editor, now += 33));
        EXPECT_TRUE(keys.Record(Event(QEvent::KeyPress, Qt::Key_A, KEY_A, {}, true), editor, now));
    }
    EXPECT_TRUE(keys.Record(Release(Qt::Key_A, KEY_A), editor, now += 33));
    using Rows = std::vector<std::pair<KeyId, std::uint16_t>>;
    EXPECT_EQ(this->Rows(), (Rows{{0x01E, 0}, {0x01E, 1}}));
}

TEST_F(RecordThroughQtEvents, APressOfAKeyAlreadyDownIsARepeat) {
    // Detectable auto-repeat: the held key sends plain presses and one release at the end.
    EXPECT_TRUE(keys.Record(Press(Qt::Key_A, KEY_A), editor, 100));
    EXPECT_TRUE(keys.Record(Press(Qt::Key_A, KEY_A), editor, 700));
    EXPECT_TRUE(keys.Record(Press(Qt::Key_A, KEY_A), editor, 740));
    // Another key goes down and up while A is held; then A's release.
    EXPECT_TRUE(keys.Record(Press(Qt::Key_B, KEY_B), editor, 800));
    EXPECT_TRUE(keys.Record(Release(Qt::Key_B, KEY_B), editor, 850));
    EXPECT_TRUE(keys.Record(Release(Qt::Key_A, KEY_A), editor, 900));
    // A pressed again is a new press; without a scan code the Qt key tells the keys apart.
    EXPECT_TRUE(keys.Record(Press(Qt::Key_A, KEY_A), editor, 1000));
    EXPECT_TRUE(keys.Record(Press(Qt::Key_C, 0), editor, 1100));
    EXPECT_TRUE(keys.Record(Press(Qt::Key_C, 0), editor, 1200));
    // After Reset (recording starts anew, the window lost the focus) nothing counts as held.
    keys.Reset();
    EXPECT_TRUE(keys.Record(Press(Qt::Key_A, KEY_A), editor, 1300));
    using Rows = std::vector<std::pair<KeyId, std::uint16_t>>;
    EXPECT_EQ(
        this->Rows(),
        (Rows{{0x01E, 0}, {0x030, 0}, {0x030, 1}, {0x01E, 1}, {0x01E, 0}, {0x02E, 0}, {0x01E, 0}}));
}

TEST_F(RecordThroughQtEvents, EachModeReachesItsHook) {
    // Recording: Print Screen's press passes on, its release records press and release; the
    // Windows key is recorded through the low-level hook; a media key passes on.
    EXPECT_FALSE(keys.Record(Press(Qt::Key_Print, KEY_SYSRQ), editor, 10));
    EXPECT_TRUE(keys.Record(Release(Qt::Key_Print, KEY_SYSRQ), editor, 20));
    EXPECT_TRUE(keys.Record(Press(Qt::Key_Super_L, KEY_LEFTMETA), editor, 30));
    EXPECT_TRUE(keys.Record(Release(Qt::Key_Super_L, KEY_LEFTMETA), editor, 40));
    EXPECT_FALSE(keys.Record(Press(Qt::Key_VolumeDown, KEY_VOLUMEDOWN), editor, 50));
    using Rows = std::vector<std::pair<KeyId, std::uint16_t>>;
    EXPECT_EQ(this->Rows(), (Rows{{0x137, 0}, {0x137, 1}, {0x15B, 0}, {0x15B, 1}}));

    // Single-key capture: the Application key goes to the low-level hook, on press and release.
    struct Capture : HookEventSink {
        bool OnThreadHookEvent(std::uint32_t vk, std::uint32_t) override {
            seen.push_back(QStringLiteral("thread %1").arg(vk, 0, 16));
            return true;
        }
        bool OnLowLevelHookEvent(std::uint32_t vk, bool down) override {
            seen.push_back(QStringLiteral("low %1 %2").arg(vk, 0, 16).arg(down ? "down" : "up"));
            return true;
        }
        QStringList seen;
    } capture;
    EXPECT_TRUE(keys.Route(Press(Qt::Key_Menu, KEY_COMPOSE), CaptureMode::SingleKey, capture));
    EXPECT_TRUE(keys.Route(Release(Qt::Key_Menu, KEY_COMPOSE), CaptureMode::SingleKey, capture));
    EXPECT_TRUE(keys.Route(Press(Qt::Key_Control, KEY_RIGHTCTRL), CaptureMode::SingleKey, capture));
    EXPECT_FALSE(keys.Route(Press(Qt::Key_Print, KEY_SYSRQ), CaptureMode::SingleKey, capture));
    EXPECT_FALSE(keys.Route(Press(Qt::Key_VolumeMute, KEY_MUTE), CaptureMode::SingleKey, capture));
    EXPECT_EQ(capture.seen, QStringList({QStringLiteral("low 5d down"), QStringLiteral("low 5d up"),
                                         QStringLiteral("thread 11")}));
}

} // namespace
} // namespace kovrel::controls
