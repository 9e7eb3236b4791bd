#include "controls/cell_drop_down_list.h"

#include "controls/report_list.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace kovrel::controls {

CCellDropDownList::CCellDropDownList(QWidget* host) : QComboBox(host) {
    setEditable(false);
    // A plain list under the box: styles that pop a menu-like list over the box ignore the
    // number of visible rows.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    connect(this, &QComboBox::activated, this, &CCellDropDownList::OnActivated);
}

CCellDropDownList* CCellDropDownList::Open(QWidget* host, const QRect& cell,
                                           const QStringList& entries, int selected,
                                           int visibleRows) {
    auto* list = new CCellDropDownList(host);
    list->addItems(entries);
    list->setCurrentIndex(selected >= 0 && selected < entries.size() ? selected : -1);
    list->setMaxVisibleItems(std::max(1, visibleRows));
    list->setGeometry(cell);
    list->show();
    list->setFocus(Qt::OtherFocusReason);
    list->showPopup();
    // The list window closes in several ways (a choice, Esc, a click outside, the application
    // losing focus); watching it hide covers them all.
    list->view()->window()->installEventFilter(list);
    if (!list->view()->isVisible()) {
        list->Finish(); // no list could be shown: nothing to choose from
    }
    return list;
}

CCellDropDownList* CCellDropDownList::OpenOver(CReportList& list, int row, int column,
                                               const QStringList& entries, int selected,
                                               int visibleRows) {
    const QRect cell = list.CellRect(row, column);
    if (cell.isEmpty()) {
        return nullptr;
    }
    return Open(list.CellHost(), cell, entries, selected, visibleRows);
}

void CCellDropDownList::OnActivated(int index) {
    if (m_finished) {
        return;
    }
    emit chosen(index);
    Finish();
}

bool CCellDropDownList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == view()->window()) {
        // The choice, when there is one, is reported by the list right after it hides; close
        // once control is back in the event loop.
        QTimer::singleShot(0, this, &CCellDropDownList::Finish);
    }
    return QComboBox::eventFilter(watched, event);
}

void CCellDropDownList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Finish();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void CCellDropDownList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && !view()->isVisible()) {
        Finish();
    }
}

void CCellDropDownList::Finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    hide();
    emit closed();
    deleteLater();
}

} // namespace kovrel::controls
