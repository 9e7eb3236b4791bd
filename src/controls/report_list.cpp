/*
 * A table of text rows that the owner addresses by row and column numbers, built on a QTableView
 * over its own QStandardItemModel, which holds one styled item per cell. Inserting rows or columns
 * creates items through NewItem, and StyleItem gives each item its flags, check box, alignment and
 * colour from the per-column state: m_columnColors, which runs parallel to the model's columns,
 * and m_checkColumn. Selection changes, whether from the view or from the list's own edits, pass
 * through OnSelectionChanged, which signals only a real change of the row number. Check-box edits
 * reach OnDataChanged through the model's dataChanged signal, where exclusivity is enforced. A
 * mouse press and release pair is matched to detect clicks on the already selected row.
 */
#include "controls/report_list.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>

namespace kovrel::controls {

CReportList::CReportList(QWidget* parent) : QTableView(parent) {
    // The model is parented to the view, so it is deleted with it.
    m_model = new QStandardItemModel(0, 0, this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);
    verticalHeader()->hide();
    // Rows of one line; a fixed height keeps 2000 rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 4 pixels, for example 16 + 4 = 20 px per row.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);

    connect(m_model, &QStandardItemModel::dataChanged, this, &CReportList::OnDataChanged);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CReportList::OnSelectionChanged);
    UpdateAccessibleName();
}

QColor CReportList::GrayTextColor() {
    return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

// --- Columns --------------------------------------------------------------------------------

int CReportList::InsertColumn(int column, const QString& heading, int width,
                              Qt::Alignment alignment) {
    // The same index as ColumnCount() appends: with 3 columns, column 3 appends and column 4
    // returns -1.
    if (column < 0 || column > ColumnCount()) {
        return -1;
    }
    m_model->insertColumns(column, 1);
    // The colour list is kept index-aligned with the model's columns, so existing colours shift
    // along with their columns.
    m_columnColors.insert(column, QColor());
    // Keeps the check box on the same column when a column is inserted at or before it: with check
    // column 0, inserting at 0 makes it 1. A value of -1 never matches, because column is at least
    // 0 here.
    if (m_checkColumn >= column) {
        ++m_checkColumn;
    }
    // The heading item is set before the cells are filled, because StyleItem copies its alignment
    // into each cell.
    auto* header = new QStandardItem(heading);
    header->setTextAlignment(alignment);
    m_model->setHorizontalHeaderItem(column, header);
    QTableView::setColumnWidth(column, std::max(0, width));
    // insertColumns leaves the new cells without items, and every other method dereferences
    // item(row, column) unchecked, so each row gets one here.
    for (int row = 0; row < RowCount(); ++row) {
        m_model->setItem(row, column, NewItem(column, QString()));
    }
    UpdateAccessibleName();
    return column;
}

int CReportList::ColumnCount() const {
    return m_model->columnCount();
}

bool CReportList::SetColumnHeading(int column, const QString& heading) {
    if (!ValidColumn(column)) {
        return false;
    }
    m_model->horizontalHeaderItem(column)->setText(heading);
    UpdateAccessibleName();
    return true;
}

QString CReportList::ColumnHeading(int column) const {
    if (!ValidColumn(column)) {
        return {};
    }
    return m_model->horizontalHeaderItem(column)->text();
}

bool CReportList::SetColumnWidth(int column, int width) {
    if (!ValidColumn(column)) {
        return false;
    }
    QTableView::setColumnWidth(column, std::max(0, width));
    return true;
}

int CReportList::ColumnWidth(int column) const {
    return ValidColumn(column) ? columnWidth(column) : -1;
}

bool CReportList::SetColumnTextColor(int column, const QColor& color) {
    if (!ValidColumn(column)) {
        return false;
    }
    // Stores the colour first, then restyles the existing cells; later cells pick it up in
    // NewItem.
    m_columnColors[column] = color;
    for (int row = 0; row < RowCount(); ++row) {
        StyleItem(*m_model->item(row, column), column);
    }
    return true;
}

QColor CReportList::ColumnTextColor(int column) const {
    return ValidColumn(column) ? m_columnColors[column] : QColor();
}

// --- Rows -----------------------------------------------------------------------------------

QStandardItem* CReportList::NewItem(int column, const QString& text) const {
    auto* item = new QStandardItem(text);
    StyleItem(*item, column);
    return item;
}

void CReportList::StyleItem(QStandardItem& item, int column) const {
    // Flags are rebuilt from scratch on every call, so a column that stops being the check column
    // loses ItemIsUserCheckable.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (column == m_checkColumn) {
        flags |= Qt::ItemIsUserCheckable;
        // A mark that already exists is kept, so restyling a checked cell leaves it checked.
        if (!item.data(Qt::CheckStateRole).isValid()) {
            item.setCheckState(Qt::Unchecked);
        }
    } else if (item.data(Qt::CheckStateRole).isValid()) {
        item.setData(QVariant(), Qt::CheckStateRole);
    }
    item.setFlags(flags);
    if (QStandardItem* header = m_model->horizontalHeaderItem(column)) {
        item.setTextAlignment(Qt::Alignment(header->textAlignment()));
    }
    // Guards the lookup for a column whose colour slot is not there yet.
    const QColor color = column < m_columnColors.size() ? m_columnColors[column] : QColor();
    if (color.isValid()) {
        item.setForeground(color);
    } else {
        item.setData(QVariant(), Qt::ForegroundRole);
    }
}

int CReportList::InsertRow(int row, const QStringList& texts) {
    // A row needs at least one cell, because selection and scrolling go through column 0.
    if (row < 0 || row > RowCount() || ColumnCount() == 0) {
        return -1;
    }
    QList<QStandardItem*> cells;
    for (int column = 0; column < ColumnCount(); ++column) {
        cells << NewItem(column, column < texts.size() ? texts[column] : QString());
    }
    m_model->insertRow(row, cells);
    // An insertion above the selected row moves that row's index. For example, with row 2
    // selected, inserting at 0 leaves the same row selected as 3, and selectedRowChanged(3) is
    // sent.
    OnSelectionChanged();
    return row;
}

bool CReportList::DeleteRow(int row) {
    if (!ValidRow(row)) {
        return false;
    }
    // The view would select a neighbour of a removed selected row; the list leaves none selected,
    // and its owner chooses what comes next.
    const bool wasSelected = row == SelectedRow();
    // Removal and clearing each change the selection; muting them leaves only the one
    // OnSelectionChanged call below, which compares against m_lastSelected.
    m_quietSelection = true;
    m_model->removeRow(row);
    if (wasSelected) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_quietSelection = false;
    OnSelectionChanged();
    return true;
}

void CReportList::DeleteAllRows() {
    // No selection remains after this, so selectedRowChanged(-1) is sent if a row was selected.
    m_model->removeRows(0, RowCount());
    OnSelectionChanged();
}

int CReportList::RowCount() const {
    return m_model->rowCount();
}

bool CReportList::SetItemText(int row, int column, const QString& text) {
    if (!ValidRow(row) || !ValidColumn(column)) {
        return false;
    }
    m_model->item(row, column)->setText(text);
    return true;
}

QString CReportList::ItemText(int row, int column) const {
    if (!ValidRow(row) || !ValidColumn(column)) {
        return {};
    }
    return m_model->item(row, column)->text();
}

QStringList CReportList::RowTexts(int row) const {
    QStringList texts;
    if (ValidRow(row)) {
        for (int column = 0; column < ColumnCount(); ++column) {
            texts << ItemText(row, column);
        }
    }
    return texts;
}

// --- Selection ------------------------------------------------------------------------------

int CReportList::SelectedRow() const {
    // Under single selection of whole rows this list holds at most one entry.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool CReportList::SetSelectedRow(int row) {
    // Only the selection is cleared; the current index is not changed.
    if (row == -1) {
        selectionModel()->clearSelection();
        return true;
    }
    if (!ValidRow(row) || ColumnCount() == 0) {
        return false;
    }
    // Making column 0 current with the Rows flag selects every cell of the row, which is what
    // selectedRows() requires.
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    return true;
}

bool CReportList::EnsureVisible(int row) {
    if (!ValidRow(row) || ColumnCount() == 0) {
        return false;
    }
    // Keep the horizontal scroll where it is: only the row must come into view.
    const int horizontal = horizontalScrollBar() ? horizontalScrollBar()->value() : 0;
    scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
    if (horizontalScrollBar()) {
        horizontalScrollBar()->setValue(horizontal);
    }
    return true;
}

void CReportList::OnSelectionChanged() {
    if (m_quietSelection) {
        return;
    }
    const int selected = SelectedRow();
    // m_lastSelected lets repeated calls with the same selection stay silent.
    if (selected != m_lastSelected) {
        m_lastSelected = selected;
        emit selectedRowChanged(selected);
    }
}

// --- Look -----------------------------------------------------------------------------------

void CReportList::SetGridLines(bool on) {
    setShowGrid(on);
}

// --- Check boxes ----------------------------------------------------------------------------

bool CReportList::SetCheckBoxColumn(int column, bool exclusive) {
    if (column != -1 && !ValidColumn(column)) {
        return false;
    }
    // The previous column is restyled after m_checkColumn changes, so its cells lose their check
    // boxes. Marks already set in the new column are kept, even when the new mode is exclusive.
    const int previous = m_checkColumn;
    m_checkColumn = column;
    m_exclusiveCheck = exclusive;
    for (int row = 0; row < RowCount(); ++row) {
        if (previous >= 0) {
            StyleItem(*m_model->item(row, previous), previous);
        }
        if (column >= 0) {
            StyleItem(*m_model->item(row, column), column);
        }
    }
    return true;
}

bool CReportList::SetCheck(int row, bool checked) {
    if (m_checkColumn < 0 || !ValidRow(row)) {
        return false;
    }
    m_model->item(row, m_checkColumn)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CReportList::IsChecked(int row) const {
    if (m_checkColumn < 0 || !ValidRow(row)) {
        return false;
    }
    return m_model->item(row, m_checkColumn)->checkState() == Qt::Checked;
}

int CReportList::CheckedRow() const {
    for (int row = 0; row < RowCount(); ++row) {
        if (IsChecked(row)) {
            return row;
        }
    }
    return -1;
}

void CReportList::OnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    // An empty roles list means any role may have changed. Changes that cover neither the check
    // column nor the check-state role are ignored.
    if (m_checkColumn < 0 || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)) ||
        m_checkColumn < topLeft.column() || m_checkColumn > bottomRight.column()) {
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QStandardItem* item = m_model->item(row, m_checkColumn);
        if (!item || !item->data(Qt::CheckStateRole).isValid()) {
            continue; // the check box was just made or removed: not a change of a mark
        }
        const bool checked = item->checkState() == Qt::Checked;
        // The flag stops re-entry: each SetCheck below raises dataChanged again, which comes back
        // here and may report an unchecked row, but does not start another clearing pass.
        if (checked && m_exclusiveCheck && !m_clearingOtherChecks) {
            m_clearingOtherChecks = true;
            for (int other = 0; other < RowCount(); ++other) {
                if (other != row) {
                    SetCheck(other, false);
                }
            }
            m_clearingOtherChecks = false;
        }
        // This comes after the clearing pass, so listeners hear the other rows' unchecks first.
        // For example, checking row 2 while row 0 is checked sends checkChanged(0, false), then
        // checkChanged(2, true).
        emit checkChanged(row, checked);
    }
}

// --- In-place editing -----------------------------------------------------------------------

QRect CReportList::CellRect(int row, int column) const {
    if (!ValidRow(row) || !ValidColumn(column)) {
        return {};
    }
    return visualRect(m_model->index(row, column));
}

QWidget* CReportList::CellHost() const {
    return viewport();
}

void CReportList::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The press cell is recorded before the base handler runs, so m_pressOnSelected reflects the
    // selection from before this click.
    m_pressRow = rowAt(at.y());
    m_pressColumn = columnAt(at.x());
    m_pressOnSelected = m_pressRow >= 0 && m_pressRow == SelectedRow();
    // columnAt returns -1 to the right of the last column; only a left press there reselects the
    // row.
    if (m_pressRow >= 0 && m_pressColumn < 0 && event->button() == Qt::LeftButton) {
        // Right of the last column, on a row: the row is still the one clicked (a view would
        // clear the selection there).
        SetSelectedRow(m_pressRow);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    // Clicks belong to the list; the skinned window behind must not start a drag.
    event->accept();
}

void CReportList::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first so that the selection is settled before the comparison below.
    QTableView::mouseReleaseEvent(event);
    event->accept();
    if (event->button() != Qt::LeftButton || !m_pressOnSelected) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const int row = rowAt(at.y());
    const int column = columnAt(at.x());
    // Reset here so that one press produces at most one selectedCellClicked. A press and release
    // both right of the last column match as -1 and -1, which sends column -1.
    m_pressOnSelected = false;
    if (row == m_pressRow && column == m_pressColumn && row == SelectedRow()) {
        emit selectedCellClicked(row, column);
    }
}

void CReportList::UpdateAccessibleName() {
    QStringList headings;
    // With no columns the accessible name is the empty join.
    for (int column = 0; column < ColumnCount(); ++column) {
        headings << ColumnHeading(column);
    }
    setAccessibleName(headings.join(QStringLiteral(", ")));
}

} // namespace kovrel::controls
