#pragma once
// CCellNumberEdit: an edit placed over one cell of a list for an in-place edit that takes digits
// only (the macro editor's delay column). Leaving it, by Enter or by the focus going elsewhere
// (another control, another window), reports its text with `left`; Esc closes it with
// `cancelled` instead. Either way it then sends `closed` and deletes itself. Enter and Esc stop
// here: they do not reach the dialog (no default button, no closing).
//
//     auto* edit = controls::CCellNumberEdit::OpenOver(actionList, row, 2, actionList.ItemText(row,
//     2)); connect(edit, &controls::CCellNumberEdit::left, this, [this](const QString& text)
//     {...});
//
// The text is what was typed (digits, possibly empty); reading it as a number and its limits are
// the caller's rules.

#include <QLineEdit>

namespace kovrel::controls {

class CReportList;

class CCellNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    // Opens over `cell` (in `host`'s coordinates) with `text` selected and the focus. Never null.
    static CCellNumberEdit* Open(QWidget* host, const QRect& cell, const QString& text);
    // The same over a cell of a report list; null when the cell does not exist.
    static CCellNumberEdit* OpenOver(CReportList& list, int row, int column, const QString& text);

    bool IsOpen() const { return !m_finished; }

signals:
    void left(const QString& text);
    void cancelled();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    explicit CCellNumberEdit(QWidget* host);
    void Leave();
    void Cancel();
    void Finish();

    bool m_finished = false;
};

} // namespace kovrel::controls
