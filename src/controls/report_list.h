#pragma once
// CReportList: rows of texts in columns under headings, with one selected row or none. The macro
// editor shows its actions in one (key, state, delay); the profile dialog its profile files, with
// a check box per row.
//
// How to use it:
//
//     auto* list = new controls::CReportList(dialog);
//     list->setObjectName("MACRO_LIST");                   // its skin key
//     list->InsertColumn(0, language.Text("MACRO_KEYS_TISHI"), 50);  // heading, width in px
//     list->InsertColumn(1, language.Text("MACRO_ACTION_TISHI"), 50);
//     list->InsertColumn(2, language.Text("MACRO_DELAY_MS"), 70);
//     list->SetColumnTextColor(0, controls::CReportList::GrayTextColor());
//     list->SetColumnTextColor(1, controls::CReportList::GrayTextColor());
//
//     const int row = list->InsertRow(list->RowCount(), {name, state, delay});
//     list->SetSelectedRow(row);   // -1: none
//     list->EnsureVisible(row);    // scrolls it into view
//
//     // The user picked another row (the arrow keys or a click); also sent for SetSelectedRow.
//     connect(list, &CReportList::selectedRowChanged, ...);
//     // A click on a cell of the row that was already selected: where in-place edits start.
//     // column is -1 when the click was right of the last column.
//     connect(list, &CReportList::selectedCellClicked, ...);
//
// In-place editors over a cell: see cell_drop_down_list.h and cell_number_edit.h (they take
// CellRect() and CellHost() of the list).
//
// Check boxes (the profile dialog): SetCheckBoxColumn(0) puts one check box into each row's
// cell of column 0. With the exclusive style (the default) checking a row clears the others, so
// at most one row is checked. checkChanged is sent for every row whose mark changes, by the user
// (mouse, Space) or by SetCheck, so a window that fills the list resets its change mark after.
//
// Accessible name: the column headings, joined by ", ", kept up to date with them. The skin key
// as objectName is the owner's to set.
//
// Every row and column argument is bounds-checked: out of range, setters do nothing and return
// false, getters return an empty text, false or -1.

#include <QColor>
#include <QStringList>
#include <QTableView>

class QStandardItem;
class QStandardItemModel;

namespace kovrel::controls {

class CReportList : public QTableView {
    Q_OBJECT
public:
    explicit CReportList(QWidget* parent = nullptr);

    // The system's grey text colour (the palette's disabled text).
    static QColor GrayTextColor();

    // --- Columns ---------------------------------------------------------------------------
    // Inserts a column before `column` (RowCount-like: ColumnCount() appends) with its heading and
    // width in pixels. Returns the column's index, or -1 when `column` is out of range.
    int InsertColumn(int column, const QString& heading, int width,
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int ColumnCount() const;
    bool SetColumnHeading(int column, const QString& heading);
    QString ColumnHeading(int column) const;
    bool SetColumnWidth(int column, int width);
    int ColumnWidth(int column) const;
    // Text colour of every cell of a column, present and future; an invalid colour restores the
    // palette's text colour.
    bool SetColumnTextColor(int column, const QColor& color);
    QColor ColumnTextColor(int column) const;

    // --- Rows ------------------------------------------------------------------------------
    // Inserts a row before `row` (RowCount() appends) with one text per column (missing texts
    // are empty, extra ones ignored). Returns the row's index, or -1 when `row` is out of range
    // or there are no columns. The selection stays on the row it was on.
    int InsertRow(int row, const QStringList& texts);
    // Deleting the selected row leaves no row selected.
    bool DeleteRow(int row);
    void DeleteAllRows();
    int RowCount() const;
    bool SetItemText(int row, int column, const QString& text);
    QString ItemText(int row, int column) const;
    // Every text of a row, one per column.
    QStringList RowTexts(int row) const;

    // --- Selection -------------------------------------------------------------------------
    // The selected row, or -1.
    int SelectedRow() const;
    // Selects one row (and makes it current) or, with -1, none. False when out of range.
    bool SetSelectedRow(int row);
    // Scrolls so that the row is fully visible.
    bool EnsureVisible(int row);

    // --- Look --------------------------------------------------------------------------------
    void SetGridLines(bool on);

    // --- Check boxes -----------------------------------------------------------------------
    // One check box per row in `column`; -1 removes them. Exclusive: checking a row clears the
    // others.
    bool SetCheckBoxColumn(int column, bool exclusive = true);
    int CheckBoxColumn() const { return m_checkColumn; }
    bool SetCheck(int row, bool checked);
    bool IsChecked(int row) const;
    // The first checked row, or -1.
    int CheckedRow() const;

    // --- In-place editing --------------------------------------------------------------------
    // The rectangle of a cell in CellHost()'s coordinates (empty when out of range), and the
    // widget an in-place editor is placed on (the scrolled area, so the editor scrolls with it).
    QRect CellRect(int row, int column) const;
    QWidget* CellHost() const;

signals:
    void selectedRowChanged(int row);
    void selectedCellClicked(int row, int column);
    void checkChanged(int row, bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }
    bool ValidColumn(int column) const { return column >= 0 && column < ColumnCount(); }
    QStandardItem* NewItem(int column, const QString& text) const;
    void StyleItem(QStandardItem& item, int column) const;
    void UpdateAccessibleName();
    void OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                       const QList<int>& roles);
    void OnSelectionChanged();

    QStandardItemModel* m_model = nullptr;
    QList<QColor> m_columnColors;
    int m_checkColumn = -1;
    bool m_exclusiveCheck = true;
    bool m_clearingOtherChecks = false;
    int m_lastSelected = -1;
    bool m_quietSelection = false;
    // The press that may become a click on the selected row.
    int m_pressRow = -1;
    int m_pressColumn = -1;
    bool m_pressOnSelected = false;
};

} // namespace kovrel::controls
