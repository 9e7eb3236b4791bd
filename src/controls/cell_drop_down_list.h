#pragma once
// CCellDropDownList: a drop-down list placed over one cell of a list for an in-place edit (the
// macro editor's key column, 20 rows high, and state column, 6 rows high). It opens dropped
// down with the given entry selected; choosing an entry (click, or Enter on the highlighted one)
// reports it with `chosen`; Esc, a click elsewhere or the window losing focus close it without a
// report. Either way it then sends `closed` and deletes itself: the caller keeps no pointer past
// that (a QPointer if it must).
//
//     auto* list = controls::CCellDropDownList::OpenOver(actionList, row, 0, keyNames,
//                                                        KeyListPosition(key), 20);
//     connect(list, &controls::CCellDropDownList::chosen, this, [this](int position) {...});
//
// `chosen` is sent for the entry chosen even when it is the one that was selected: whether that
// is a change is the caller's rule.

#include <QComboBox>
#include <QStringList>

namespace kovrel::controls {

class CReportList;

class CCellDropDownList : public QComboBox {
    Q_OBJECT
public:
    // Opens over `cell` (in `host`'s coordinates) with `entries`, `selected` highlighted (none
    // when out of range) and `visibleRows` rows visible at once (at least 1). Never null.
    static CCellDropDownList* Open(QWidget* host, const QRect& cell, const QStringList& entries,
                                   int selected, int visibleRows);
    // The same over a cell of a report list; null when the cell does not exist.
    static CCellDropDownList* OpenOver(CReportList& list, int row, int column,
                                       const QStringList& entries, int selected, int visibleRows);

    // Whether it is still open (false from the moment it reported or was dismissed).
    bool IsOpen() const { return !m_finished; }

signals:
    void chosen(int index);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    explicit CCellDropDownList(QWidget* host);
    void OnActivated(int index);
    void Finish();

    bool m_finished = false;
};

} // namespace kovrel::controls
