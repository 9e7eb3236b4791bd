// The in-place editors over a cell of a report list: the drop-down list (visible rows, the
// chosen entry, closing without a report on Esc, a click outside or the window losing focus)
// and the numbers-only edit (digits only, reported once when left by Enter or focus, Esc cancels,
// Enter and Esc never reach the dialog).

#include "controls/cell_drop_down_list.h"
#include "controls/cell_number_edit.h"
#include "controls/report_list.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace kovrel::controls {
namespace {

// Runs posted events, deferred deletions included.
void Settle() {
    // At top level, processEvents alone does not run deleteLater, so deferred deletions are sent
    // explicitly. Three rounds cover events posted while earlier ones are handled.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Gives "Entry 0" to "Entry count − 1", and an empty list for a count of 0.
QStringList Names(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("Entry %1").arg(i);
    }
    return names;
}

// A dialog with a default OK button and the action list, as the editor has them.
class CellEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog.resize(300, 400);
        auto* layout = new QVBoxLayout(&m_dialog);
        m_list = new CReportList(&m_dialog);
        m_list->InsertColumn(0, QStringLiteral("Key"), 50);
        m_list->InsertColumn(1, QStringLiteral("State"), 50);
        m_list->InsertColumn(2, QStringLiteral("Delay (ms)"), 70);
        // Five rows, so rows 0 to 4 are valid, and row 5 or 9 is out of range in the tests.
        for (int i = 0; i < 5; ++i) {
            m_list->InsertRow(i, {QStringLiteral("A"), QStringLiteral("↓"), QStringLiteral("50")});
        }
        layout->addWidget(m_list);
        m_ok = new QPushButton(QStringLiteral("OK"), &m_dialog);
        // As the default button, OK accepts the dialog on Return, so the tests can tell whether
        // Enter leaked out of an editor.
        m_ok->setDefault(true);
        QObject::connect(m_ok, &QPushButton::clicked, &m_dialog, &QDialog::accept);
        layout->addWidget(m_ok);
        m_dialog.show();
        m_dialog.activateWindow();
        // The focus tests need the dialog to be the active window from the start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    }
    // Settles so that editors closed during a test are deleted before the dialog goes.
    void TearDown() override { Settle(); }

    QDialog m_dialog;
    CReportList* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};

// The rows a drop-down shows at once.
int VisibleRows(CCellDropDownList& list) {
    QAbstractItemView* view = list.view();
    const int rowHeight = view->sizeHintForRow(0);
    // Viewport height divided by the first row's height. For example, a 360-pixel viewport with
    // 18-pixel rows gives 20. A zero row height gives 0 instead of dividing by zero.
    return rowHeight > 0 ? view->viewport()->height() / rowHeight : 0;
}

TEST_F(CellEditorTest, TheDropDownOpensOverTheCellWithTheGivenRowsAndSelection) {
    struct Case {
        int entries;
        int visibleRows;
        int selected;
        int shownRows;
        int current;
    };
    // Fields: entries, rows asked for, index to select, rows expected on screen, and current index
    // expected.
    const Case cases[] = {
        {106, 20, 30, 20, 30}, // the key column
        {2, 6, 1, 2, 1},       // the state column: two entries fill fewer than 6 rows
        {40, 6, 39, 6, 39},
        {10, 6, 255, 6, -1}, // a key without a list position: nothing selected
    };
    for (const Case& c : cases) {
        QPointer<CCellDropDownList> list =
            CCellDropDownList::OpenOver(*m_list, 1, 0, Names(c.entries), c.selected, c.visibleRows);
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->view()->isVisible()) << c.entries;
        EXPECT_EQ(VisibleRows(*list), c.shownRows) << c.entries;
        EXPECT_EQ(list->currentIndex(), c.current) << c.entries;
        EXPECT_EQ(list->geometry(), m_list->CellRect(1, 0)) << c.entries;
        EXPECT_EQ(list->parentWidget(), m_list->CellHost());
        // Esc closes the list, and after Settle its deletion has run, so the QPointer is null.
        QTest::keyClick(list->view(), Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(list) << c.entries;
    }
    // Row 9 lies past the five rows and column 3 past the three columns, so no editor opens.
    EXPECT_EQ(CCellDropDownList::OpenOver(*m_list, 9, 0, Names(3), 0, 6), nullptr);
    EXPECT_EQ(CCellDropDownList::OpenOver(*m_list, 0, 3, Names(3), 0, 6), nullptr);
}

TEST_F(CellEditorTest, TheDropDownReportsTheEntryChosenByKeysOrMouse) {
    QPointer<CCellDropDownList> list =
        CCellDropDownList::OpenOver(*m_list, 2, 0, Names(106), 10, 20);
    QSignalSpy chosen(list.data(), &CCellDropDownList::chosen);
    QSignalSpy closed(list.data(), &CCellDropDownList::closed);
    // Starting on 10, Down moves to 11, and Return reports 11.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 11);
    Settle();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(list);
    // The dialog is neither accepted nor hidden, so Return went no further than the drop-down.
    EXPECT_FALSE(m_dialog.result() == QDialog::Accepted || !m_dialog.isVisible());

    // The mouse: a click on an entry; choosing the entry already selected is reported too.
    for (int entry : {0, 1}) {
        list = CCellDropDownList::OpenOver(*m_list, 2, 1, Names(2), 0, 6);
        QSignalSpy picked(list.data(), &CCellDropDownList::chosen);
        QAbstractItemView* view = list->view();
        // The centre of the entry's rectangle, in the view's own coordinates.
        const QPoint at = view->visualRect(view->model()->index(entry, 0)).center();
        // Entry 0 is already selected, so the first pass checks that choosing it again still
        // reports.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(picked.count(), 1) << entry;
        EXPECT_EQ(picked.at(0).at(0).toInt(), entry);
        Settle();
        EXPECT_FALSE(list) << entry;
    }
}

TEST_F(CellEditorTest, TheDropDownClosesWithoutAReportOnEscClickOutsideOrFocusLoss) {
    QWidget other;
    other.resize(100, 100);
    struct Case {
        const char* how;
        std::function<void(CCellDropDownList&)> dismiss;
    };
    const Case cases[] = {
        {"Esc", [](CCellDropDownList& list) { QTest::keyClick(list.view(), Qt::Key_Escape); }},
        {"a click outside the list",
         [](CCellDropDownList& list) {
             QWidget* popup = list.view()->window();
             // (-50, height + 50) lies left of and below the popup, outside it.
             QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-50, popup->height() + 50));
         }},
        {"another window activated",
         [&other](CCellDropDownList&) {
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
    };
    for (const Case& c : cases) {
        m_dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        QPointer<CCellDropDownList> list =
            CCellDropDownList::OpenOver(*m_list, 0, 0, Names(30), 3, 20);
        QSignalSpy chosen(list.data(), &CCellDropDownList::chosen);
        QSignalSpy closed(list.data(), &CCellDropDownList::closed);
        // Each way must close the list once, with closed, and never emit chosen.
        c.dismiss(*list);
        Settle();
        EXPECT_EQ(chosen.count(), 0) << c.how;
        EXPECT_EQ(closed.count(), 1) << c.how;
        EXPECT_FALSE(list) << c.how;
        // Dismissing the list must not close the dialog.
        EXPECT_TRUE(m_dialog.isVisible()) << c.how;
    }
}

TEST_F(CellEditorTest, TheNumberEditTakesDigitsOnly) {
    // Row 1, column 2: a delay cell.
    QPointer<CCellNumberEdit> edit = CCellNumberEdit::OpenOver(*m_list, 1, 2, QStringLiteral("50"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->geometry(), m_list->CellRect(1, 2));
    EXPECT_TRUE(edit->hasFocus());
    // The starting text is selected: typing replaces it.
    QTest::keyClicks(edit, QStringLiteral("1a2-3 4.+"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    edit->insert(QStringLiteral("٥")); // a digit of another script
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    // A paste with anything but digits is refused whole; digits are taken.
    QApplication::clipboard()->setText(QStringLiteral("9x"));
    // "9x" holds a non-digit, so none of it is inserted, not even the 9.
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    QApplication::clipboard()->setText(QStringLiteral("56"));
    edit->paste();
    // The cursor is at the end, so 56 is appended.
    EXPECT_EQ(edit->text(), QStringLiteral("123456"));
    // Only the digits of a starting text are shown.
    QPointer<CCellNumberEdit> second =
        CCellNumberEdit::Open(m_list->CellHost(), QRect(0, 0, 50, 20), QStringLiteral("3 00ms"));
    EXPECT_EQ(second->text(), QStringLiteral("300"));
    // Row 5 is past the last row, 4.
    EXPECT_EQ(CCellNumberEdit::OpenOver(*m_list, 5, 2, QString()), nullptr);
}

TEST_F(CellEditorTest, TheNumberEditReportsItsTextOnceWhenLeft) {
    QLineEdit elsewhere(&m_dialog);
    elsewhere.setGeometry(0, 0, 30, 20);
    elsewhere.show();
    QWidget other;
    other.resize(100, 100);
    struct Case {
        const char* how;
        std::function<void(CCellNumberEdit&)> leave;
    };
    const Case cases[] = {
        {"Enter", [](CCellNumberEdit& edit) { QTest::keyClick(&edit, Qt::Key_Return); }},
        {"Enter on the pad", [](CCellNumberEdit& edit) { QTest::keyClick(&edit, Qt::Key_Enter); }},
        {"another control takes the focus",
         [&](CCellNumberEdit&) { elsewhere.setFocus(Qt::TabFocusReason); }},
        {"the list is clicked",
         [&](CCellNumberEdit&) {
             // A click on another cell of the list takes the focus from the edit.
             QTest::mouseClick(m_list->CellHost(), Qt::LeftButton, {},
                               m_list->CellRect(3, 0).center());
         }},
        {"another window activated",
         [&other](CCellNumberEdit&) {
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
    };
    for (const Case& c : cases) {
        m_dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        QPointer<CCellNumberEdit> edit =
            CCellNumberEdit::OpenOver(*m_list, 1, 2, QStringLiteral("50"));
        ASSERT_TRUE(edit->hasFocus()) << c.how;
        QSignalSpy left(edit.data(), &CCellNumberEdit::left);
        QSignalSpy cancelled(edit.data(), &CCellNumberEdit::cancelled);
        QSignalSpy closed(edit.data(), &CCellNumberEdit::closed);
        QTest::keyClicks(edit, QStringLiteral("41000"));
        c.leave(*edit);
        Settle();
        ASSERT_EQ(left.count(), 1) << c.how;
        // The report carries 41000 as typed, with no clamping in the edit.
        EXPECT_EQ(left.at(0).at(0).toString(), QStringLiteral("41000")) << c.how;
        EXPECT_EQ(cancelled.count(), 0) << c.how;
        EXPECT_EQ(closed.count(), 1) << c.how;
        EXPECT_FALSE(edit) << c.how;
        // Enter stayed in the edit: the dialog's default button did not fire.
        EXPECT_TRUE(m_dialog.isVisible()) << c.how;
        EXPECT_NE(m_dialog.result(), QDialog::Accepted) << c.how;
    }
}

TEST_F(CellEditorTest, EscCancelsTheNumberEditAndDoesNotCloseTheDialog) {
    QPointer<CCellNumberEdit> edit = CCellNumberEdit::OpenOver(*m_list, 0, 2, QStringLiteral("50"));
    QSignalSpy left(edit.data(), &CCellNumberEdit::left);
    QSignalSpy cancelled(edit.data(), &CCellNumberEdit::cancelled);
    QTest::keyClicks(edit, QStringLiteral("7"));
    // Esc after typing 7 drops the text: only cancelled is emitted, not left.
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(left.count(), 0);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(edit);
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(CellEditorTest, AMessageShownWhileReportingDoesNotReportTwice) {
    // The editor shows its clamp message from the report: the box takes the focus from the edit.
    QPointer<CCellNumberEdit> edit = CCellNumberEdit::OpenOver(*m_list, 0, 2, QStringLiteral("50"));
    QSignalSpy left(edit.data(), &CCellNumberEdit::left);
    QWidget box;
    // Activating the box while the report runs takes the focus away, which is itself a way of
    // leaving the edit.
    QObject::connect(edit.data(), &CCellNumberEdit::left, &box, [&box] {
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
    });
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    // Still one report: the focus loss during the first report must not report again.
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(edit);
}

// Pictures of the open editors for a person to look at, written only when asked for with
// KOVREL_SCREENSHOT_DIR.
TEST_F(CellEditorTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("KOVREL_SCREENSHOT_DIR");
    // Without the folder the test skips, so ordinary runs write no files.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set KOVREL_SCREENSHOT_DIR to write the pictures";
    }
    m_list->SetSelectedRow(1);
    QPointer<CCellDropDownList> list = CCellDropDownList::OpenOver(
        *m_list, 1, 1, {QStringLiteral("↓"), QStringLiteral("  ↑")}, 0, 6);
    // The popup is its own top-level window, so rendering the dialog does not include it.
    QWidget* popup = list->view()->window();
    // The popup's bottom-right corner relative to the dialog. The +1 below is needed because
    // QRect's bottomRight lies one pixel inside the right and bottom edges.
    const QPoint popupEnd = popup->geometry().bottomRight() - m_dialog.geometry().topLeft();
    QImage shot(m_dialog.size().expandedTo(QSize(popupEnd.x() + 1, popupEnd.y() + 1)),
                QImage::Format_ARGB32);
    shot.fill(Qt::white);
    m_dialog.render(&shot);
    // Drawn at the popup's offset from the dialog's top-left, over the dialog's picture.
    popup->render(&shot, popup->geometry().topLeft() - m_dialog.geometry().topLeft());
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/cell_drop_down.png")));
    QTest::keyClick(list->view(), Qt::Key_Escape);
    Settle();

    QPointer<CCellNumberEdit> edit = CCellNumberEdit::OpenOver(*m_list, 1, 2, QStringLiteral("50"));
    // The number edit is a child inside the dialog, so one grab of the dialog shows it.
    QTest::keyClicks(edit, QStringLiteral("300"));
    EXPECT_TRUE(m_dialog.grab().save(folder + QStringLiteral("/cell_number_edit.png")));
}

} // namespace
} // namespace kovrel::controls
