// The key events of the editor's hooks, translated as the two Windows keyboard hooks deliver
// them, to the single-key capture and to the macro recording.

#include "dialogs/composite/kovrel_dlg_composite.h"

#include <QKeyEvent>

namespace kovrel::dialogs::composite {

bool Kovrel_DlgComposite::RouteCaptureEvent(QKeyEvent&) {
    return false;
}

bool Kovrel_DlgComposite::RouteRecordingEvent(QKeyEvent&) {
    return false;
}

} // namespace kovrel::dialogs::composite
