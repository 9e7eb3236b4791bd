// The key events of the editor's hooks, translated as the two Windows keyboard hooks deliver
// them, to the single-key capture and to the macro recording.

#include "controls/key_event_translation.h"
#include "dialogs/composite/kovrel_dlg_composite.h"

#include <QKeyEvent>

namespace kovrel::dialogs::composite {

bool Kovrel_DlgComposite::RouteCaptureEvent(QKeyEvent& event) {
    return translator_.Route(event, CaptureMode::SingleKey, capture_);
}

bool Kovrel_DlgComposite::RouteRecordingEvent(QKeyEvent& event) {
    const int rowsBefore = static_cast<int>(macroEditor_.Rows().size());
    const bool swallowed = translator_.Record(event, macroEditor_, EventTimeMs(event));
    if (swallowed) {
        macroPage_.ShowRecordedRows(rowsBefore);
    }
    return swallowed;
}

} // namespace kovrel::dialogs::composite
