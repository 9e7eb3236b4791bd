/*
 * Applies one fixed Qt style sheet to the composite editor widget. Qt cascades a widget's sheet to
 * its children, so the labels, fields, lists, check box and table inside the editor all take these
 * rules. Selectors with an id, such as QLabel#KEY_SETTING, match by objectName, so they only take
 * effect on controls whose object names equal those keys.
 */
#include "dialogs/composite/composite_style.h"

#include <QWidget>

namespace kovrel::dialogs::composite {
namespace {

// A raw string literal, so the sheet needs no escaping. Every character in it is plain ASCII,
// which is why reading it as Latin-1 below loses nothing.
constexpr char kStyle[] = R"(
QLabel { color: #e6e9ee; background: transparent; }
QLabel#KEY_SETTING { color: #30c9ff; font-weight: bold; }
QLabel#TISHI_SINGLE_STATIC, QLabel#MEDIA_SETTING_TISHI, QLabel#FUNCTION_KEY_SETTING_TISHI {
    color: #8d95a3;
}
QLineEdit, QComboBox {
    color: #e6e9ee; background: #15171b; border: 1px solid #33373f; border-radius: 6px;
    padding: 1px 6px; selection-background-color: #1674a0; selection-color: #ffffff;
}
QLineEdit:focus, QComboBox:focus { border: 1px solid #30c9ff; }
QLineEdit:disabled, QComboBox:disabled { color: #4c525c; border: 1px solid #24272e; }
QLineEdit#FUNC_KEY_INPUT { color: #30c9ff; border: 1px solid #1674a0; }
QComboBox::drop-down { border: none; width: 22px; }
QComboBox QAbstractItemView {
    color: #e6e9ee; background: #1d2026; border: 1px solid #33373f;
    selection-background-color: #1674a0; selection-color: #ffffff;
}
QCheckBox { background: transparent; }
QCheckBox::indicator {
    width: 16px; height: 16px; border: 1px solid #4a505c; border-radius: 4px; background: #15171b;
}
QCheckBox::indicator:checked { background: #30c9ff; border: 1px solid #6adcff; }
QTableView {
    color: #e6e9ee; background: #15171b; alternate-background-color: #191b20;
    border: 1px solid #33373f; border-radius: 6px; gridline-color: #24272e;
    selection-background-color: #1674a0; selection-color: #ffffff;
}
QHeaderView { background: #1d2026; border: none; }
QHeaderView::section {
    color: #8d95a3; background: #1d2026; border: none; border-bottom: 1px solid #33373f;
    padding: 2px 4px;
}
QTableView QLineEdit { border-radius: 0; padding: 0 2px; }
)";

} // namespace

// Replaces whatever sheet the editor had before. Calling it again only sets the same text.
void ApplyCompositeStyle(QWidget& editor) {
    editor.setStyleSheet(QString::fromLatin1(kStyle));
}

} // namespace kovrel::dialogs::composite
