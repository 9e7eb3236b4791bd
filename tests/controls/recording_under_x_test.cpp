// Recording from real key events on an X server (a private Xvfb, keys from xdotool by key code):
// the window grabs the keyboard and hands every key event to the macro editing model through
// a KeyEventTranslator, as the editor does while recording.

#include "controls/key_event_translation.h"
#include "controls/keyboard_grab.h"
#include "model/configuration_store.h"
#include "model/macro_editor.h"
#include "platform/fakes.h"
#include "skin/core/language_table.h"
#include "x_display_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

namespace kovrel::controls {
namespace {

// X key codes of the default keymap: the kernel's code + 8.
constexpr int kA = 38;
constexpr int kAltLeft = 64;
constexpr int kTab = 23;
constexpr int kPrintScreen = 107;
constexpr int kSuperLeft = 133;
constexpr int kMenu = 135;
constexpr int kMute = 121;

class RecordingWindow : public QWidget {
public:
    explicit RecordingWindow(MacroEditor& editor) : m_editor(editor) { m_clock.start(); }
    std::uint64_t Now() const { return static_cast<std::uint64_t>(m_clock.elapsed()); }
    int repeats = 0;

protected:
    // Key events are taken before QWidget::event, which would use Tab to move the focus.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && m_pressed.contains(key->nativeScanCode())) {
                ++repeats; // the window got a press of a key that was down
            }
            if (event->type() == QEvent::KeyPress) {
                m_pressed.insert(key->nativeScanCode());
            } else if (!key->isAutoRepeat()) {
                m_pressed.remove(key->nativeScanCode());
            }
            if (m_keys.Record(*key, m_editor, Now())) {
                return true;
            }
        }
        return QWidget::event(event);
    }

private:
    MacroEditor& m_editor;
    KeyEventTranslator m_keys;
    QSet<quint32> m_pressed;
    QElapsedTimer m_clock;
};

class RecordingUnderX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::DisplayReady()) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
        ResetLanguageTable();
        m_store.Replace(EmptyConfiguration());
        m_window = std::make_unique<RecordingWindow>(m_editor);
        m_window->setGeometry(50, 50, 200, 100);
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void StartRecording(bool measured) {
        m_editor.Open(measured);
        m_editor.AddMacro();
        m_editor.StartRecording(m_window->Now());
        m_grab = std::make_unique<KeyboardGrab>(m_window.get());
        ASSERT_TRUE(m_grab->IsSystemWide());
    }
    // Lets the key events arrive.
    static void Settle() { QTest::qWait(150); }

    struct Row {
        KeyId key;
        std::uint16_t state;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (const MacroAction& a : m_editor.Rows()) {
            rows.push_back({a.key, a.state});
        }
        return rows;
    }

    platform::FakeServices m_services;
    ConfigurationStore m_store;
    MacroEditor m_editor{m_store};
    std::unique_ptr<RecordingWindow> m_window;
    std::unique_ptr<KeyboardGrab> m_grab;
};

TEST_F(RecordingUnderX, ADown300MsAUpGivesTwoRowsWithTheMeasuredOrFixedPause) {
    for (const bool measured : {true, false}) {
        StartRecording(measured);
        test::KeyDown(kA);
        QTest::qWait(300);
        test::KeyUp(kA);
        Settle();
        ASSERT_EQ(Rows(), (std::vector<Row>{{0x01E, 0}, {0x01E, 1}})) << measured;
        if (measured) {
            // At least the pause that was made; the machine may add to it.
            EXPECT_GE(m_editor.Rows()[0].delay, 280u);
            EXPECT_LT(m_editor.Rows()[0].delay, 5000u);
        } else {
            EXPECT_EQ(m_editor.Rows()[0].delay, 50u);
        }
        EXPECT_EQ(m_editor.Rows()[1].delay, 0u);
        m_grab.reset();
        m_editor.Close();
    }
}

TEST_F(RecordingUnderX, AHeldKeyRecordsOnePressWhileTheWindowGetsRepeats) {
    StartRecording(true);
    test::KeyDown(kA);
    QTest::qWait(1500); // longer than the server's delay before it repeats
    test::KeyUp(kA);
    Settle();
    EXPECT_GT(m_window->repeats, 0) << "the server sent no repeats";
    EXPECT_EQ(Rows(), (std::vector<Row>{{0x01E, 0}, {0x01E, 1}}));
}

TEST_F(RecordingUnderX, PrintScreenWindowsKeysAndAltTabAreRecordedAndMediaKeysAreNot) {
    StartRecording(true);
    test::PressKeys(QString::number(kA));
    test::PressKeys(QString::number(kPrintScreen));
    test::PressKeys(QString::number(kSuperLeft));
    test::PressKeys(QString::number(kMenu));
    test::PressKeys(QString::number(kMute));
    test::KeyDown(kAltLeft);
    test::PressKeys(QString::number(kTab));
    test::KeyUp(kAltLeft);
    Settle();
    EXPECT_EQ(Rows(), (std::vector<Row>{{0x01E, 0},
                                        {0x01E, 1},
                                        {0x137, 0},
                                        {0x137, 1},
                                        {0x15B, 0},
                                        {0x15B, 1},
                                        {0x15D, 0},
                                        {0x15D, 1},
                                        {0x038, 0},
                                        {0x00F, 0},
                                        {0x00F, 1},
                                        {0x038, 1}}));
    // Print Screen's press never arrives; its synthetic press follows A's release by 2 ms.
    ASSERT_GE(m_editor.Rows().size(), 3u);
    EXPECT_EQ(m_editor.Rows()[1].delay, 2u);
    EXPECT_TRUE(m_grab->IsHeld());
}

} // namespace
} // namespace kovrel::controls
