#include "controls/cell_number_edit.h"

#include "controls/report_list.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kovrel::controls {

CCellNumberEdit::CCellNumberEdit(QWidget* host) : QLineEdit(host) {
    // ASCII digits only, typed or pasted (a paste with anything else is refused whole).
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    // A context menu would take the focus away, which counts as leaving the edit.
    setContextMenuPolicy(Qt::NoContextMenu);
}

CCellNumberEdit* CCellNumberEdit::Open(QWidget* host, const QRect& cell, const QString& text) {
    auto* edit = new CCellNumberEdit(host);
    // Keep only the digits of the starting text, so what it shows is what can be reported.
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
        }
    }
    edit->setText(digits);
    edit->setGeometry(cell);
    edit->show();
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
    return edit;
}

CCellNumberEdit* CCellNumberEdit::OpenOver(CReportList& list, int row, int column,
                                           const QString& text) {
    const QRect cell = list.CellRect(row, column);
    if (cell.isEmpty()) {
        return nullptr;
    }
    return Open(list.CellHost(), cell, text);
}

void CCellNumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Leave();
        return;
    case Qt::Key_Escape:
        event->accept();
        Cancel();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CCellNumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) {
        Leave();
    }
}

void CCellNumberEdit::Leave() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    emit left(text());
    Finish();
}

void CCellNumberEdit::Cancel() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    emit cancelled();
    Finish();
}

void CCellNumberEdit::Finish() {
    m_finished = true;
    hide();
    emit closed();
    deleteLater();
}

} // namespace kovrel::controls
