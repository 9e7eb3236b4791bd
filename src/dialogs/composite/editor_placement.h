#pragma once
// Where the editor opens: beside the key button that opened it, on the screen the button is on.
// The default place is right of and below the button; when the editor does not fit there it
// goes above the button (when it fits to the right), else to its left (below, or above when it
// does not fit below). Wherever that leaves it, it is kept on the screen: a key whose four
// corners all lack room would otherwise open the editor partly off the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kovrel::dialogs::composite {

// The top-left corner of an editor of `editor` size for the key button `key` (screen
// coordinates) on `screen` (the screen's rectangle in the same coordinates).
QPoint EditorPosition(const QRect& key, const QSize& editor, const QRect& screen);

} // namespace kovrel::dialogs::composite
