// The report list with real widgets: columns and their headings, rows, the one selected row,
// scrolling into view, text colour per column, clicks on the selected row's cells, and the
// exclusive check-box column.

#include "controls/report_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace kovrel::controls {
namespace {

class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_list.resize(240, 160);
        EXPECT_EQ(m_list.InsertColumn(0, QStringLiteral("Key"), 50), 0);
        EXPECT_EQ(m_list.InsertColumn(1, QStringLiteral("State"), 50), 1);
        EXPECT_EQ(m_list.InsertColumn(2, QStringLiteral("Delay (ms)"), 70), 2);
        m_list.show();
    }
    void AddRows(int count) {
        for (int i = 0; i < count; ++i) {
            m_list.InsertRow(m_list.RowCount(), {QStringLiteral("K%1").arg(i), QStringLiteral("↓"),
                                                 QString::number(i)});
        }
    }
    QPoint CellCentre(int row, int column) { return m_list.CellRect(row, column).center(); }
    void ClickCell(int row, int column) {
        QTest::mouseClick(m_list.CellHost(), Qt::LeftButton, {}, CellCentre(row, column));
    }

    CReportList m_list;
};

TEST_F(ReportListTest, ColumnsHaveHeadingsWidthsAndTheHeadingsAsAccessibleName) {
    EXPECT_EQ(m_list.ColumnCount(), 3);
    EXPECT_EQ(m_list.ColumnHeading(2), QStringLiteral("Delay (ms)"));
    EXPECT_EQ(m_list.ColumnWidth(0), 50);
    EXPECT_EQ(m_list.ColumnWidth(2), 70);
    EXPECT_EQ(m_list.horizontalHeader()->sectionSize(2), 70);
    EXPECT_EQ(m_list.accessibleName(), QStringLiteral("Key, State, Delay (ms)"));

    // A language switch renames the headings; the accessible name follows.
    EXPECT_TRUE(m_list.SetColumnHeading(0, QStringLiteral("按键")));
    EXPECT_EQ(m_list.accessibleName(), QStringLiteral("按键, State, Delay (ms)"));

    // A column inserted in the middle shifts the others, rows get an empty cell there.
    AddRows(1);
    EXPECT_EQ(m_list.InsertColumn(1, QStringLiteral("Mid"), 30), 1);
    EXPECT_EQ(m_list.RowTexts(0), QStringList({QStringLiteral("K0"), QString(), QStringLiteral("↓"),
                                               QStringLiteral("0")}));
    EXPECT_EQ(m_list.ColumnWidth(3), 70);
}

TEST_F(ReportListTest, OutOfRangeArgumentsChangeNothing) {
    AddRows(2);
    struct Case {
        const char* what;
        bool result;
    };
    const Case cases[] = {
        {"column before 0", m_list.InsertColumn(-1, QStringLiteral("x"), 10) != -1},
        {"column past the end", m_list.InsertColumn(4, QStringLiteral("x"), 10) != -1},
        {"row past the end", m_list.InsertRow(3, {QStringLiteral("x")}) != -1},
        {"row before 0", m_list.InsertRow(-1, {QStringLiteral("x")}) != -1},
        {"text of row 2", m_list.SetItemText(2, 0, QStringLiteral("x"))},
        {"text of column 3", m_list.SetItemText(0, 3, QStringLiteral("x"))},
        {"delete row 2", m_list.DeleteRow(2)},
        {"select row 2", m_list.SetSelectedRow(2)},
        {"select row -2", m_list.SetSelectedRow(-2)},
        {"scroll to row 5", m_list.EnsureVisible(5)},
        {"colour of column 3", m_list.SetColumnTextColor(3, Qt::red)},
        {"heading of column 3", m_list.SetColumnHeading(3, QStringLiteral("x"))},
        {"check without a check column", m_list.SetCheck(0, true)},
        {"check column 3", m_list.SetCheckBoxColumn(3)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
    }
    EXPECT_EQ(m_list.RowCount(), 2);
    EXPECT_EQ(m_list.ColumnCount(), 3);
    EXPECT_EQ(m_list.SelectedRow(), -1);
    EXPECT_EQ(m_list.ItemText(5, 0), QString());
    EXPECT_TRUE(m_list.CellRect(0, 3).isEmpty());

    // A list without columns takes no rows.
    CReportList empty;
    EXPECT_EQ(empty.InsertRow(0, {QStringLiteral("x")}), -1);
    EXPECT_EQ(empty.RowCount(), 0);
}

TEST_F(ReportListTest, RowsAreInsertedWhereAskedAndTheSelectionFollowsItsRow) {
    AddRows(3); // K0 K1 K2
    QSignalSpy selected(&m_list, &CReportList::selectedRowChanged);
    ASSERT_TRUE(m_list.SetSelectedRow(1));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.takeFirst().at(0).toInt(), 1);

    // A row inserted before the selected one moves the selection with its row.
    EXPECT_EQ(m_list.InsertRow(0, {QStringLiteral("new"), QStringLiteral("  ↑")}), 0);
    EXPECT_EQ(m_list.RowTexts(0),
              QStringList({QStringLiteral("new"), QStringLiteral("  ↑"), QString()}));
    EXPECT_EQ(m_list.SelectedRow(), 2);
    EXPECT_EQ(m_list.ItemText(2, 0), QStringLiteral("K1"));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.takeFirst().at(0).toInt(), 2);

    // Deleting the selected row leaves none selected.
    EXPECT_TRUE(m_list.DeleteRow(2));
    EXPECT_EQ(m_list.SelectedRow(), -1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.takeFirst().at(0).toInt(), -1);
    EXPECT_EQ(m_list.ItemText(2, 0), QStringLiteral("K2"));

    EXPECT_TRUE(m_list.SetItemText(1, 2, QStringLiteral("300")));
    EXPECT_EQ(m_list.ItemText(1, 2), QStringLiteral("300"));

    m_list.SetSelectedRow(0);
    m_list.DeleteAllRows();
    EXPECT_EQ(m_list.RowCount(), 0);
    EXPECT_EQ(m_list.SelectedRow(), -1);
}

TEST_F(ReportListTest, TheUserSelectsOneRowByMouseAndKeys) {
    AddRows(5);
    QSignalSpy selected(&m_list, &CReportList::selectedRowChanged);
    ClickCell(3, 1);
    EXPECT_EQ(m_list.SelectedRow(), 3);
    ClickCell(1, 0);
    EXPECT_EQ(m_list.SelectedRow(), 1);
    EXPECT_EQ(m_list.selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(&m_list, Qt::Key_Down);
    EXPECT_EQ(m_list.SelectedRow(), 2);
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.at(2).at(0).toInt(), 2);
}

TEST_F(ReportListTest, AClickOnACellOfTheSelectedRowIsReportedWithItsColumn) {
    AddRows(3);
    QSignalSpy clicked(&m_list, &CReportList::selectedCellClicked);

    // The click that selects a row starts no edit.
    ClickCell(1, 2);
    EXPECT_EQ(m_list.SelectedRow(), 1);
    EXPECT_EQ(clicked.count(), 0);

    // Clicks on the selected row: each column, and right of the last column (-1).
    struct Case {
        QPoint at;
        int column;
    };
    const int y = CellCentre(1, 0).y();
    const Case cases[] = {
        {CellCentre(1, 0), 0},
        {CellCentre(1, 1), 1},
        {CellCentre(1, 2), 2},
        {QPoint(m_list.CellRect(1, 2).right() + 20, y), -1},
    };
    for (const Case& c : cases) {
        clicked.clear();
        QTest::mouseClick(m_list.CellHost(), Qt::LeftButton, {}, c.at);
        ASSERT_EQ(clicked.count(), 1) << "column " << c.column;
        EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
        EXPECT_EQ(clicked.at(0).at(1).toInt(), c.column);
        EXPECT_EQ(m_list.SelectedRow(), 1) << "column " << c.column;
    }

    // A click on another row moves the selection and reports nothing.
    clicked.clear();
    ClickCell(2, 0);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(m_list.SelectedRow(), 2);
    // Pressed on one cell and released on another: not a click on a cell.
    QTest::mousePress(m_list.CellHost(), Qt::LeftButton, {}, CellCentre(2, 0));
    QTest::mouseRelease(m_list.CellHost(), Qt::LeftButton, {}, CellCentre(2, 2));
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(ReportListTest, EnsureVisibleScrollsARowIntoView) {
    AddRows(200);
    const QRect viewport = m_list.CellHost()->rect();
    EXPECT_FALSE(viewport.contains(m_list.CellRect(150, 0)));
    EXPECT_TRUE(m_list.EnsureVisible(150));
    EXPECT_TRUE(viewport.contains(m_list.CellRect(150, 0)));
    EXPECT_TRUE(m_list.EnsureVisible(0));
    EXPECT_TRUE(viewport.contains(m_list.CellRect(0, 0)));
}

// The darkest pixel of a cell: where its text is drawn.
int DarkestLightness(const QImage& image, const QRect& cell) {
    int darkest = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
        }
    }
    return darkest;
}

TEST_F(ReportListTest, ColumnsDrawnInTheGreyTextColourAndOthersInTheTextColour) {
    AddRows(1);
    const QColor grey = CReportList::GrayTextColor();
    ASSERT_GT(grey.lightness(), QApplication::palette().color(QPalette::Text).lightness() + 40);
    EXPECT_TRUE(m_list.SetColumnTextColor(0, grey));
    EXPECT_TRUE(m_list.SetColumnTextColor(1, grey));
    AddRows(1); // a row added after the colour takes it as well

    for (int row : {0, 1}) {
        const QImage shown = m_list.CellHost()->grab().toImage();
        const int greyCell =
            DarkestLightness(shown, m_list.CellRect(row, 0).adjusted(1, 1, -1, -1));
        const int textCell =
            DarkestLightness(shown, m_list.CellRect(row, 2).adjusted(1, 1, -1, -1));
        EXPECT_LT(textCell, 60) << "row " << row;
        EXPECT_GT(greyCell, textCell + 40) << "row " << row;
        EXPECT_NEAR(greyCell, grey.lightness(), 30) << "row " << row;
    }
    EXPECT_EQ(m_list.ColumnTextColor(1), grey);
    EXPECT_FALSE(m_list.ColumnTextColor(2).isValid());
}

class CheckListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_list.resize(420, 160);
        m_list.InsertColumn(0, QStringLiteral("激活"), 60);
        m_list.InsertColumn(1, QStringLiteral("名称"), 120);
        m_list.InsertColumn(2, QStringLiteral("路径"), 230);
        m_list.SetGridLines(true);
        for (int i = 0; i < 3; ++i) {
            m_list.InsertRow(i, {QString(), QStringLiteral("work"), QStringLiteral("/home/u/")});
        }
        ASSERT_TRUE(m_list.SetCheckBoxColumn(0));
        m_list.show();
    }
    // Where the check box of a row is drawn: the left of its cell.
    QPoint CheckBoxOf(int row) {
        const QRect cell = m_list.CellRect(row, 0);
        return {cell.left() + 10, cell.center().y()};
    }

    CReportList m_list;
};

TEST_F(CheckListTest, CheckingARowClearsTheOthersAndEveryChangeIsReported) {
    QSignalSpy changes(&m_list, &CReportList::checkChanged);
    EXPECT_EQ(m_list.CheckedRow(), -1);
    ASSERT_TRUE(m_list.SetCheck(1, true));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst(), QList<QVariant>({1, true}));

    // The user checks row 2 with the mouse: row 1 loses its mark.
    QTest::mouseClick(m_list.CellHost(), Qt::LeftButton, {}, CheckBoxOf(2));
    EXPECT_TRUE(m_list.IsChecked(2));
    EXPECT_FALSE(m_list.IsChecked(1));
    EXPECT_EQ(m_list.CheckedRow(), 2);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.contains(QList<QVariant>({1, false})));
    EXPECT_TRUE(changes.contains(QList<QVariant>({2, true})));
    changes.clear();

    // Unchecking leaves none checked; setting a mark it already has reports nothing.
    QTest::mouseClick(m_list.CellHost(), Qt::LeftButton, {}, CheckBoxOf(2));
    EXPECT_EQ(m_list.CheckedRow(), -1);
    EXPECT_TRUE(m_list.SetCheck(0, false));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst(), QList<QVariant>({2, false}));

    // Space on the selected row toggles its mark.
    m_list.SetSelectedRow(0);
    m_list.setFocus();
    QTest::keyClick(&m_list, Qt::Key_Space);
    EXPECT_TRUE(m_list.IsChecked(0));

    // A row added later has an unchecked box; the texts of the check column stay apart.
    EXPECT_EQ(m_list.InsertRow(3, {QString(), QStringLiteral("new")}), 3);
    EXPECT_FALSE(m_list.IsChecked(3));
    EXPECT_TRUE(m_list.SetCheck(3, true));
    EXPECT_FALSE(m_list.IsChecked(0));
    EXPECT_EQ(m_list.ItemText(3, 1), QStringLiteral("new"));
}

TEST_F(CheckListTest, WithoutTheExclusiveStyleRowsAreCheckedApart) {
    ASSERT_TRUE(m_list.SetCheckBoxColumn(0, false));
    m_list.SetCheck(0, true);
    m_list.SetCheck(2, true);
    EXPECT_TRUE(m_list.IsChecked(0));
    EXPECT_TRUE(m_list.IsChecked(2));
    EXPECT_EQ(m_list.CheckedRow(), 0);

    // Removing the check boxes: no marks, no boxes.
    ASSERT_TRUE(m_list.SetCheckBoxColumn(-1));
    EXPECT_FALSE(m_list.IsChecked(0));
    EXPECT_FALSE(m_list.model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m_list.model()->index(0, 0).flags() & Qt::ItemIsUserCheckable);
}

// Pictures of both lists for a person to look at, written only when asked for with
// KOVREL_SCREENSHOT_DIR.
TEST_F(CheckListTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("KOVREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set KOVREL_SCREENSHOT_DIR to write the pictures";
    }
    m_list.SetCheck(1, true);
    m_list.SetSelectedRow(2);
    EXPECT_TRUE(m_list.grab().save(folder + QStringLiteral("/report_list_checks.png")));

    CReportList actions;
    actions.resize(190, 150);
    actions.InsertColumn(0, QStringLiteral("Key"), 50);
    actions.InsertColumn(1, QStringLiteral("State"), 50);
    actions.InsertColumn(2, QStringLiteral("Delay (ms)"), 70);
    actions.SetColumnTextColor(0, CReportList::GrayTextColor());
    actions.SetColumnTextColor(1, CReportList::GrayTextColor());
    const char16_t* states[] = {u"↓", u"  ↑"};
    for (int i = 0; i < 12; ++i) {
        actions.InsertRow(i, {i % 4 < 2 ? QStringLiteral("A") : QStringLiteral("Right Ctrl"),
                              QString::fromUtf16(states[i % 2]), QString::number(i * 10)});
    }
    actions.SetSelectedRow(3);
    actions.show();
    EXPECT_TRUE(actions.grab().save(folder + QStringLiteral("/report_list_actions.png")));
}

} // namespace
} // namespace kovrel::controls
