#pragma once
// The pictures of the tray's status icons, drawn at run time: 128 the program icon (no keyboard
// connected), 141 a keyboard is connected, 142 the keyboard reports an activity in progress.

#include <QIcon>
#include <QPixmap>

namespace kovrel::app {

inline constexpr int kIconProgram = 128;
inline constexpr int kIconConnected = 141;
inline constexpr int kIconActivity = 142;

// The icon of a resource id; an id without a picture gives an empty icon (shown blank).
QIcon StatusIcon(int resourceId);

// The program icon (128) at one size in pixels, as the desktop's menus and launchers show it;
// the build draws the installed icon theme's pictures with it.
QPixmap ProgramIconPixmap(int size);

} // namespace kovrel::app
