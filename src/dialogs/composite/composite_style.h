#pragma once
// The look of the editor's controls that the skin's pictures do not draw (labels, the key field,
// the lists, the name and cycle fields, the record-delay switch, the action list): light text on
// the dark skin, in the skin's azure accent.

class QWidget;

namespace kovrel::dialogs::composite {

void ApplyCompositeStyle(QWidget& editor);

} // namespace kovrel::dialogs::composite
