// The keyboard grab on a real X server (a private Xvfb): while the guard holds it, a second X
// client cannot grab the keyboard, and the keys a desktop binds for itself (Alt+Tab, Super, a
// media key) come to the grabbing widget instead of the desktop; on every way out (destruction,
// an exception, Release, another window activated, the window hidden, the widget destroyed) the
// second client gets the keyboard again. Skips without Xvfb or xdotool.

#include "controls/keyboard_grab.h"
#include "x_display_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kovrel::controls {
namespace {

// X key codes of the default keymap: the kernel's code + 8.
constexpr int kAltLeft = 64;
constexpr int kTab = 23;
constexpr int kSuperLeft = 133;
constexpr int kMute = 121;
constexpr int kMod1 = 0x08; // the modifier Alt sets

QString ProbePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kovrel_grab_probe");
}

// A second X client tries to grab the keyboard: true when it was granted.
bool SecondClientGrabs() {
    QProcess probe;
    probe.start(ProbePath(), {QStringLiteral("grab")});
    if (!probe.waitForFinished(10000)) {
        ADD_FAILURE() << "the probe did not finish";
        return false;
    }
    EXPECT_NE(probe.exitCode(), 2) << probe.readAll().toStdString();
    return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// A second X client holds a passive grab of a key, as the desktop does for its bindings; true
// when the key reached it.
bool DesktopGets(int keycode, int modifiers, const QString& keys) {
    QProcess probe;
    probe.start(ProbePath(), {QStringLiteral("listen"), QString::number(keycode),
                              QString::number(modifiers), QStringLiteral("700")});
    if (!probe.waitForReadyRead(10000) || !probe.readLine().startsWith("ready")) {
        ADD_FAILURE() << "the listening probe did not start";
        probe.kill();
        probe.waitForFinished();
        return false;
    }
    test::PressKeys(keys);
    probe.waitForFinished(10000);
    return probe.readAll().startsWith("pressed");
}

// A window that writes down the native scan codes of the key presses it gets.
class KeyWindow : public QWidget {
public:
    QList<quint32> pressed;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        pressed << event->nativeScanCode();
        event->accept();
    }
};

class KeyboardGrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::DisplayReady()) {
            GTEST_SKIP() << "needs Xvfb and xdotool";
        }
        m_window = std::make_unique<KeyWindow>();
        m_window->setGeometry(50, 50, 200, 100);
        Activate(*m_window);
    }
    static void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Lets the X server's replies reach Qt.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(10);
        }
    }

    std::unique_ptr<KeyWindow> m_window;
};

TEST_F(KeyboardGrabTest, WhileHeldASecondClientCannotGrabAndAfterReleaseItCan) {
    ASSERT_TRUE(SecondClientGrabs()) << "the display was not free to begin with";
    KeyboardGrab grab(m_window.get());
    EXPECT_TRUE(grab.IsHeld());
    EXPECT_TRUE(grab.IsSystemWide());
    Settle();
    EXPECT_TRUE(grab.IsHeld()) << "grabbing must not deactivate the grabbing window";
    EXPECT_FALSE(SecondClientGrabs());
    grab.Release();
    EXPECT_FALSE(grab.IsHeld());
    EXPECT_TRUE(SecondClientGrabs());
}

TEST_F(KeyboardGrabTest, TheGrabEndsOnEveryWayOut) {
    QWidget other;
    other.setGeometry(300, 50, 100, 100);
    // The recording may grab for a part of its window, which can be hidden on its own.
    auto* part = new QWidget(m_window.get());
    part->setGeometry(10, 10, 50, 50);
    struct Case {
        const char* way;
        bool onPart; // the grab is the part's
        bool lost;   // ended by itself, with the signal
        std::function<void(std::unique_ptr<KeyboardGrab>&)> leave;
    };
    const Case cases[] = {
        {"destroyed", false, false, [](std::unique_ptr<KeyboardGrab>& grab) { grab.reset(); }},
        {"released", false, false, [](std::unique_ptr<KeyboardGrab>& grab) { grab->Release(); }},
        {"another window activated", false, true,
         [&other](std::unique_ptr<KeyboardGrab>&) { Activate(other); }},
        {"window hidden", false, true,
         [this](std::unique_ptr<KeyboardGrab>&) { m_window->hide(); }},
        {"grabbing part hidden", true, true,
         [part](std::unique_ptr<KeyboardGrab>&) { part->hide(); }},
    };
    for (const Case& c : cases) {
        Activate(*m_window);
        part->show();
        auto grab = std::make_unique<KeyboardGrab>(c.onPart ? part : m_window.get());
        QSignalSpy lost(grab.get(), &KeyboardGrab::lost);
        ASSERT_TRUE(grab->IsSystemWide()) << c.way;
        ASSERT_FALSE(SecondClientGrabs()) << c.way;
        c.leave(grab);
        Settle();
        EXPECT_TRUE(SecondClientGrabs()) << c.way;
        if (grab) {
            EXPECT_FALSE(grab->IsHeld()) << c.way;
            EXPECT_EQ(lost.count(), c.lost ? 1 : 0) << c.way;
        }
    }
}

TEST_F(KeyboardGrabTest, AnExceptionUnwindingThroughTheHolderReleasesIt) {
    try {
        KeyboardGrab grab(m_window.get());
        ASSERT_FALSE(SecondClientGrabs());
        throw std::runtime_error("the dialog's code failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(SecondClientGrabs());
}

TEST_F(KeyboardGrabTest, TheWidgetDestroyedEndsTheGrab) {
    KeyboardGrab grab(m_window.get());
    QSignalSpy lost(&grab, &KeyboardGrab::lost);
    ASSERT_FALSE(SecondClientGrabs());
    m_window.reset();
    Settle();
    EXPECT_FALSE(grab.IsHeld());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_TRUE(SecondClientGrabs());
    grab.Release(); // nothing left to release
}

TEST_F(KeyboardGrabTest, DesktopKeysComeToTheWidgetWhileHeld) {
    struct Case {
        const char* what;
        int keycode;
        int modifiers;
        QString keys;
    };
    const Case cases[] = {
        {"Alt+Tab", kTab, kMod1, QStringLiteral("%1+%2").arg(kAltLeft).arg(kTab)},
        {"Super", kSuperLeft, 0, QString::number(kSuperLeft)},
        {"mute", kMute, 0, QString::number(kMute)},
    };
    for (const Case& c : cases) {
        // Without the grab the desktop's binding takes the key.
        Activate(*m_window);
        EXPECT_TRUE(DesktopGets(c.keycode, c.modifiers, c.keys)) << c.what;

        auto grab = std::make_unique<KeyboardGrab>(m_window.get());
        m_window->pressed.clear();
        EXPECT_FALSE(DesktopGets(c.keycode, c.modifiers, c.keys)) << c.what;
        Settle();
        EXPECT_TRUE(m_window->pressed.contains(quint32(c.keycode))) << c.what;
        EXPECT_TRUE(grab->IsHeld()) << c.what;
    }
}

} // namespace
} // namespace kovrel::controls
