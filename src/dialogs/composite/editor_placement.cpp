#include "dialogs/composite/editor_placement.h"

#include <algorithm>

namespace kovrel::dialogs::composite {

QPoint EditorPosition(const QRect& key, const QSize& editor, const QRect& screen) {
    // Edges as the window system measures them: right and bottom are one past the last pixel.
    const int keyLeft = key.left();
    const int keyTop = key.top();
    const int keyRight = key.left() + key.width();
    const int keyBottom = key.top() + key.height();
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();

    const bool fitsRight = screenRight - keyRight >= editor.width();
    const bool fitsBelow = screenBottom - keyBottom >= editor.height();
    const bool roomAbove = keyTop - screen.top() >= editor.height();
    const bool roomLeft = keyLeft - screen.left() >= editor.width();

    QPoint position(keyRight, keyBottom);
    if (fitsRight && fitsBelow) {
        return position;
    }
    if (fitsRight && roomAbove) {
        position.setY(keyTop - editor.height());
    } else if (roomLeft) {
        position.setX(keyLeft - editor.width());
        if (fitsBelow) {
            position.setY(keyBottom);
        } else if (roomAbove) {
            position.setY(keyTop - editor.height());
        }
    }
    // Where none of the places beside the key fits, the editor would reach past the screen's
    // edge and hide its OK and Cancel buttons: it is moved back onto the screen instead.
    position.setX(std::max(screen.left(), std::min(position.x(), screenRight - editor.width())));
    position.setY(std::max(screen.top(), std::min(position.y(), screenBottom - editor.height())));
    return position;
}

} // namespace kovrel::dialogs::composite
