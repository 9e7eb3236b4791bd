// The keyboard grab where the window system grants none (offscreen, as on Wayland): the grab
// within the application still holds and still ends on every way out.

#include "controls/keyboard_grab.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace kovrel::controls {
namespace {

TEST(KeyboardGrabWithoutWindowSystemGrab, HoldsWithinTheApplicationOnly) {
    QWidget window;
    window.resize(100, 100);
    auto* part = new QWidget(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    {
        KeyboardGrab grab(part);
        EXPECT_TRUE(grab.IsHeld());
        EXPECT_FALSE(grab.IsSystemWide());
        EXPECT_EQ(QWidget::keyboardGrabber(), part);
    }
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    KeyboardGrab grab(&window);
    QSignalSpy lost(&grab, &KeyboardGrab::lost);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(grab.IsHeld());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // A hidden widget cannot hold the keyboard.
    QWidget hidden;
    KeyboardGrab none(&hidden);
    EXPECT_FALSE(none.IsHeld());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    KeyboardGrab null(nullptr);
    EXPECT_FALSE(null.IsHeld());
}

} // namespace
} // namespace kovrel::controls
