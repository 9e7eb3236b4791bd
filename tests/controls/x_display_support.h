#pragma once
// The tests on a real X server: a private Xvfb started by the test program's main before the
// first test (DISPLAY points there and Qt uses xcb), and key input through xdotool.

#include <QString>

namespace kovrel::controls::test {

// False when Xvfb or xdotool is missing: the tests skip.
bool DisplayReady();

// Presses and releases keys with xdotool by X key code ("38", "64+23" for a chord).
void PressKeys(const QString& keys);
// xdotool keydown / keyup of one X key code.
void KeyDown(int keycode);
void KeyUp(int keycode);

} // namespace kovrel::controls::test
