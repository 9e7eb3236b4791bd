// The composite editor's macro page with real widgets: recording from key events (pauses, held
// keys, Print Screen, insertion after the selection), the keyboard grab and hooks only while
// recording, the in-place cell edits and their messages, deleting a macro that keys use, the
// memory meter, the cycle count, names and the record-delay switch.

#include "composite_fixture.h"

#include "controls/cell_drop_down_list.h"
#include "controls/cell_number_edit.h"
#include "controls/report_list.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/macro_memory_meter.h"
#include "model/user_messages.h"
#include "profiles/settings.h"
#include "skin/core/language_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace kovrel::dialogs::composite::test {
namespace {

// Builds a macro record with the given name, id and actions. The actions default to none, which is
// how several tests start from an empty macro.
MacroRecord Macro(std::u16string name, std::uint16_t id, std::vector<MacroAction> actions = {}) {
    MacroRecord macro;
    macro.name = std::move(name);
    macro.macroId = id;
    macro.actions = std::move(actions);
    return macro;
}

// A key assigned to the macro with this id. Its aux starts at 1, the field that the cycle-count
// test later expects to hold the macro's cycle count.
KeyRecord MacroKey(std::uint32_t id) {
    KeyRecord record;
    record.Set(AssignmentKind::Macro, id);
    record.aux = 1;
    return record;
}

class MacroPageTest : public CompositeEditorTest {
protected:
    // Opens the editor on the macro page with a new, empty macro current.
    void OpenOnANewMacro(const std::function<void()>& body) {
        WhileOpen(kControlA, kRecordA, [&] {
            Command(ids::kMacroPage);
            Command(ids::kAddMacro);
            // ASSERT_GE returns only from this lambda, so when no macro becomes current, body is
            // skipped rather than run without a current macro.
            ASSERT_GE(editor->Macros().Current(), 0);
            body();
        });
    }
    controls::CReportList& List() { return *Control<controls::CReportList>(ids::kActionList); }
    // The rows as the list shows them: key, state, delay.
    std::vector<QStringList> Shown() {
        std::vector<QStringList> rows;
        for (int row = 0; row < List().RowCount(); ++row) {
            rows.push_back(List().RowTexts(row));
        }
        return rows;
    }
    // The model's rows, as opposed to Shown, which reads the list's texts. Tests check both to see
    // that list and model agree after an edit.
    std::vector<MacroAction> Rows() { return editor->Macros().Rows(); }
    // The in-place editor open over a cell now (closed ones may wait to be deleted).
    template <class Editor>
    Editor* OpenCellEditor() {
        for (Editor* cell : List().CellHost()->findChildren<Editor*>()) {
            if (cell->IsOpen()) {
                return cell;
            }
        }
        return nullptr;
    }
};

// Builds an expected row in the list's text form. The state text comes from
// MacroEditor::StateText, so the expectation follows whatever that function shows for 0 and 1.
QStringList Row(const char* key, std::uint16_t state, int delay) {
    return {QString::fromLatin1(key), QString::fromStdU16String(MacroEditor::StateText(state)),
            QString::number(delay)};
}

TEST_F(MacroPageTest, RecordingKeepsTheMeasuredPauseWithTheSwitchOnAndFiftyWithItOff) {
    struct Case {
        int recordDelay;
        std::vector<QStringList> rows;
    };
    // With the switch on, the 300 ms between the press (100000) and the release (100300) is kept
    // on the press row. With it off, the press row gets 50. The last row's pause is 0 in both
    // cases.
    const Case cases[] = {
        {1, {Row("A", 0, 300), Row("A", 1, 0)}},
        {0, {Row("A", 0, 50), Row("A", 1, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordDelay);
        // The switch is a stored setting, so each case sets it before opening, and the checkbox
        // check below expects the page to show it.
        profiles::SetRecordDelay(c.recordDelay);
        OpenOnANewMacro([&] {
            EXPECT_EQ(Control<QCheckBox>(ids::kRecordDelay)->isChecked(), c.recordDelay == 1);
            Command(ids::kRecord);
            SendKey(*editor, QEvent::KeyPress, kA, 100000);
            SendKey(*editor, QEvent::KeyRelease, kA, 100300);
            EXPECT_EQ(Shown(), c.rows);
            // The selection follows the recording to the last row, row 1.
            EXPECT_EQ(List().SelectedRow(), 1);
            EXPECT_TRUE(editor->Modified());
        });
    }
}

TEST_F(MacroPageTest, AHeldKeyRecordsOnePressWhateverItRepeats) {
    OpenOnANewMacro([&] {
        Command(ids::kRecord);
        // This first press is the only one not marked as auto-repeat. The ten repeat pairs from
        // 1030 to 1300 must add no rows.
        SendKey(*editor, QEvent::KeyPress, kB, 1000);
        // X11 repeats a held key as release and press pairs marked as auto-repeat.
        for (int i = 1; i <= 10; ++i) {
            SendKey(*editor, QEvent::KeyRelease, kB, 1000 + 30 * i, true);
            SendKey(*editor, QEvent::KeyPress, kB, 1000 + 30 * i, true);
        }
        SendKey(*editor, QEvent::KeyRelease, kB, 1400);
        // The press row shows 50, the same value the first test expects with the switch off, not
        // the 400 ms the key was down.
        EXPECT_EQ(Shown(), (std::vector<QStringList>{Row("B", 0, 50), Row("B", 1, 0)}));
    });
}

TEST_F(MacroPageTest, PrintScreenRecordsAPressBeforeItsRelease) {
    // The switch is on, so the rows carry measured pauses rather than 50.
    profiles::SetRecordDelay(1);
    OpenOnANewMacro([&] {
        Command(ids::kRecord);
        PressAndRelease(*editor, kB, 1000); // B down at 1000, up at 1010
        SendKey(*editor, QEvent::KeyPress, kPrintScreen, 1500);
        // Print Screen's press arrives 490 ms after B's release, yet the expected press row shows
        // 590, which is 1600 − 1010: the time from B's release to Print Screen's release.
        SendKey(*editor, QEvent::KeyRelease, kPrintScreen, 1600);
        // The row before the press made up for it takes 2 ms; the press the pause until the
        // release.
        EXPECT_EQ(Shown(), (std::vector<QStringList>{Row("B", 0, 10), Row("B", 1, 2),
                                                     Row("Print Screen", 0, 590),
                                                     Row("Print Screen", 1, 0)}));
    });
}

TEST_F(MacroPageTest, ARecordedEventGoesRightAfterTheSelectedRow) {
    profiles::SetRecordDelay(1);
    OpenOnANewMacro([&] {
        Command(ids::kRecord);
        SendKey(*editor, QEvent::KeyPress, kA, 1000);
        // Before the selection changes, the rows are A press 100 (1100 − 1000), A release 200
        // (1300 − 1100) and B press with 0.
        SendKey(*editor, QEvent::KeyRelease, kA, 1100);
        SendKey(*editor, QEvent::KeyPress, kB, 1300);
        List().SetSelectedRow(0);
        // The B release goes in after row 0. The expected 400 is 1700 − 1300, the time since the B
        // press, and 100 is row 0's old pause.
        SendKey(*editor, QEvent::KeyRelease, kB, 1700);
        // Row 0 takes the pause measured before the new row, which inherits row 0's old pause.
        EXPECT_EQ(Shown(), (std::vector<QStringList>{Row("A", 0, 400), Row("B", 1, 100),
                                                     Row("A", 1, 200), Row("B", 0, 0)}));
        // The selection moves to the inserted row.
        EXPECT_EQ(List().SelectedRow(), 1);
    });
}

// The keyboard is held, and key events go to the recording, exactly while recording runs: every
// way out of a recording gives both back.
TEST_F(MacroPageTest, TheGrabAndTheHooksLastExactlyAsLongAsTheRecording) {
    struct Case {
        const char* what;
        std::function<void()> stop;
    };
    // A separate top-level window. Activating it takes the focus from the editor, which must end
    // the recording as the buttons do.
    QWidget other; // a window that takes the focus
    // OK and Cancel close the editor, which is why the hook check below depends on IsOpen. The
    // delay-column click opens an in-place editor.
    const Case cases[] = {
        {"the record button again", [this] { Command(ids::kRecord); }},
        {"another page", [this] { Command(ids::kMediaPage); }},
        {"Apply", [this] { Command(ids::kApply); }},
        {"the delay column", [this] { List().selectedCellClicked(0, 2); }},
        {"Cancel", [this] { Command(ids::kCancel); }},
        {"OK", [this] { Command(ids::kOk); }},
        {"another window taking the focus",
         [&other] {
             other.show();
             QApplication::setActiveWindow(&other);
             QCoreApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenOnANewMacro([&] {
            // Nothing is grabbed or hooked before recording, so the checks after stop show a
            // return to this state.
            EXPECT_FALSE(editor->KeyboardGrabbed());
            EXPECT_FALSE(editor->HooksInstalled());
            Command(ids::kRecord);
            EXPECT_TRUE(editor->Recording());
            EXPECT_TRUE(editor->KeyboardGrabbed());
            EXPECT_TRUE(editor->HooksInstalled());
            // One key is recorded before stopping, so each way out ends a recording that has taken
            // input.
            PressAndRelease(*editor, kA, 5000);
            c.stop();
            EXPECT_FALSE(editor->Recording());
            EXPECT_FALSE(editor->KeyboardGrabbed());
            // Hooks may remain only while the editor is still open on the single-key page. On any
            // other page, or after OK or Cancel, they must be gone.
            EXPECT_EQ(editor->HooksInstalled(),
                      editor->IsOpen() && editor->Pages().Shown() == Page::SingleKey);
        });
        // Checked again after WhileOpen returns, so closing the editor cannot leave the keyboard
        // grabbed.
        EXPECT_FALSE(editor->KeyboardGrabbed());
    }
}

TEST_F(MacroPageTest, InPlaceEditsOfTheSelectedRowAndTheirMessages) {
    // One macro with a press of 120 ms and then a release. The key plays it, so the editor opens
    // with it current.
    SetMacros({Macro(u"Edit me", 1, {MacroAction{120, 0x1E, 0}, MacroAction{0, 0x1E, 1}})});
    SetRecord(kRecordA, MacroKey(1));
    // The expected clamp message carries the 40000 limit.
    const std::u16string tooLong =
        FormatWithNumber(LanguageText("MACRO_ACTION_ERR_DELAY_MAX"), 40000);
    struct DelayCase {
        QString typed;
        std::uint32_t delay;
        bool message;
    };
    // 1234 is expected back as 1230. 50000 is clamped to 40000 with the message. Exactly 40000
    // passes with no message. Empty text stores 0.
    const DelayCase delays[] = {
        {QStringLiteral("1234"), 1230, false},
        {QStringLiteral("50000"), 40000, true},
        {QStringLiteral("40000"), 40000, false},
        {QString(), 0, false},
    };
    WhileOpen(kControlA, kRecordA, [&] {
        List().SetSelectedRow(0);
        for (const DelayCase& c : delays) {
            // Cleared per case, so each message check sees only that case's messages.
            services.messageBox.Clear();
            List().selectedCellClicked(0, 2);
            auto* edit = OpenCellEditor<controls::CCellNumberEdit>();
            ASSERT_NE(edit, nullptr);
            edit->setText(c.typed);
            // Return is sent to the number edit itself, which takes it as leaving the cell and so
            // applying the text.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &enter);
            EXPECT_EQ(Rows()[0].delay, c.delay) << c.typed.toStdString();
            // The list text must match the stored, clamped value, not what was typed.
            EXPECT_EQ(List().ItemText(0, 2), QString::number(c.delay));
            EXPECT_EQ(Messages(), c.message ? std::vector<std::u16string>{tooLong}
                                            : std::vector<std::u16string>{});
        }
        // Key column: the key list with the row's key selected; another key replaces it.
        List().selectedCellClicked(0, 0);
        auto* keys = OpenCellEditor<controls::CCellDropDownList>();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->count(), kKeyListSize);
        // The drop-down starts on the list position of the row's current key.
        EXPECT_EQ(keys->currentIndex(), KeyListPosition(0x1E));
        // Activating position 1 replaces the key with KeyListKey(1), which the list then shows as
        // B.
        keys->activated(1);
        EXPECT_EQ(Rows()[0].key, KeyListKey(1));
        EXPECT_EQ(List().ItemText(0, 0), QStringLiteral("B"));
        // State column: the two states.
        List().selectedCellClicked(0, 1);
        auto* states = OpenCellEditor<controls::CCellDropDownList>();
        ASSERT_NE(states, nullptr);
        EXPECT_EQ(states->count(), 2);
        // Index 1 of the two states sets state 1.
        states->activated(1);
        EXPECT_EQ(Rows()[0].state, 1);
        // Beyond the columns: nothing to edit, and the message says to record instead.
        services.messageBox.Clear();
        // Column −1 lies past the cells. The page shows the message instead of opening an editor.
        List().selectedCellClicked(0, -1);
        EXPECT_EQ(Messages(), std::vector<std::u16string>{LanguageText("MACRO_ACTION_ERR_MODIFY")});
        EXPECT_TRUE(editor->Modified());
        // OK copies the edits into the working store, which is checked under the lock below.
        Command(ids::kOk);
    });
    auto lock = WorkingStore().Acquire();
    // The stored action holds the last edit of each column: delay 0 from the empty text, the key
    // from list position 1, and state 1.
    EXPECT_EQ(WorkingStore().Data().macros[0].actions[0], (MacroAction{0, 0x030, 1}));
}

TEST_F(MacroPageTest, DeletingAMacroAsksOnlyWhenAKeyUsesIt) {
    SetMacros({Macro(u"Used", 1), Macro(u"Unused", 2)});
    {
        auto lock = WorkingStore().Acquire();
        // This key lies outside the record the editor opens, so the question asked later can only
        // come from a search beyond that record.
        WorkingStore().Data().Record(2, 0x30) = MacroKey(1); // another profile's key
    }
    const std::u16string question = LanguageText("MACRO_DELETE_CONFIRM_OF_KEYS");
    WhileOpen(kControlA, kRecordA, [&] {
        Command(ids::kMacroPage);
        auto* names = Control<QComboBox>(ids::kMacroName);
        // Selects the macro that no key plays, so its delete must ask nothing.
        names->activated(1);
        Command(ids::kDeleteMacro);
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(editor->Macros().Entries().size(), 1u);
        EXPECT_EQ(names->count(), 1);
        // The used one: asked, No keeps it, Yes deletes it.
        Command(ids::kDeleteMacro);
        EXPECT_EQ(Messages(), std::vector<std::u16string>{question});
        EXPECT_EQ(editor->Macros().Entries().size(), 1u);
        services.messageBox.QueueAnswer(platform::MessageAnswer::Yes);
        Command(ids::kDeleteMacro);
        // With Yes queued, the delete goes through and the name list empties.
        EXPECT_TRUE(editor->Macros().Entries().empty());
        EXPECT_EQ(names->count(), 0);
        Command(ids::kOk);
    });
    // The key that played it went back to its default function.
    auto lock = WorkingStore().Acquire();
    // Kind 0 after OK: the key no longer points at the deleted macro.
    EXPECT_EQ(WorkingStore().Data().Record(2, 0x30).kind, 0);
    EXPECT_TRUE(WorkingStore().Data().macros.empty());
}

TEST_F(MacroPageTest, TheMemoryMeterShowsItsThreeStatesAsRowsComeAndGo) {
    // "Ab" with two actions: 30 bytes without names, 34 with.
    SetMacros({Macro(u"Ab", 1, {MacroAction{50, 0x1E, 0}, MacroAction{0, 0x1E, 1}})});
    // A key plays the macro, so it opens current and its size is on the meter.
    SetRecord(kRecordA, MacroKey(1));
    struct Case {
        int space;
        MacroMemoryFit fit;
        QColor colour;
        QString text;
    };
    const QColor fits(0x30, 0xc9, 0xff), warning(0xff, 0xb2, 0x3d), error(0xff, 0x4d, 0x58);
    // 4096 holds the 34 bytes with names. 32 holds the 30 bytes without names but not 34. 29 is
    // below even 30.
    const Case cases[] = {
        {4096, MacroMemoryFit::WithNames, fits, QStringLiteral("Macro memory: 34 of 4096 bytes")},
        {32, MacroMemoryFit::WithoutNames, warning,
         QStringLiteral("Macro memory: 30 of 32 bytes; the names do not fit (34 bytes with them) "
                        "and will be left out")},
        {29, MacroMemoryFit::TooLarge, error,
         QString::fromStdU16String(LanguageText("EXTRA_MACRO_TOO_LONG"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        // Set before each opening, so each editor starts with that amount of memory.
        host.macroMemory = c.space;
        WhileOpen(kControlA, kRecordA, [&] {
            auto* meter = Control<MacroMemoryMeter>(ids::kMemoryMeter);
            EXPECT_EQ(meter->Fit(), c.fit);
            EXPECT_EQ(meter->StateColor(), c.colour);
            EXPECT_EQ(meter->Text(), c.text);
            // The accessible name repeats the text, so a screen reader gets the same state.
            EXPECT_EQ(meter->accessibleName(), c.text);
        });
    }
    // Recorded rows count before they are stored; deleting one counts at once too.
    host.macroMemory = 34;
    WhileOpen(kControlA, kRecordA, [&] {
        auto* meter = Control<MacroMemoryMeter>(ids::kMemoryMeter);
        EXPECT_EQ(meter->Fit(), MacroMemoryFit::WithNames);
        // With row 1, the last row, selected, the recorded press goes in at the end.
        List().SetSelectedRow(1);
        Command(ids::kRecord);
        // The press alone, before anything is stored, already moves the fit to WithoutNames.
        SendKey(*editor, QEvent::KeyPress, kB, 1000);
        EXPECT_EQ(meter->Fit(), MacroMemoryFit::WithoutNames);
        Command(ids::kRecord);
        // Stopping and then deleting an action brings the size back to 34 and the fit back to
        // WithNames.
        Command(ids::kDeleteAction);
        EXPECT_EQ(meter->Fit(), MacroMemoryFit::WithNames);
    });
}

TEST_F(MacroPageTest, TheCycleCountStaysBetweenOneAnd255AndGoesIntoTheKey) {
    // Typed text paired with what the field should show once editing ends: 0 and empty become 1,
    // 300 becomes 255, and 7 stays.
    const std::pair<QString, QString> typed[] = {
        {QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("300"), QStringLiteral("255")},
        {QString(), QStringLiteral("1")},
        {QStringLiteral("7"), QStringLiteral("7")},
    };
    OpenOnANewMacro([&] {
        auto* cycles = Control<QLineEdit>(ids::kCycles);
        for (const auto& [text, shown] : typed) {
            cycles->setText(text);
            // Emitting editingFinished directly runs the page's clamp, as leaving the field would.
            cycles->editingFinished();
            EXPECT_EQ(cycles->text(), shown) << text.toStdString();
        }
        Command(ids::kOk);
    });
    // After OK, the count of 7 is in both the key's aux and the stored macro.
    EXPECT_EQ(Record(kRecordA).aux, 7);
    auto lock = WorkingStore().Acquire();
    EXPECT_EQ(WorkingStore().Data().macros.at(0).cycles, 7);
}

TEST_F(MacroPageTest, TypingANameIntoAnEmptyListMakesAMacroAndRenamesItAfter) {
    WhileOpen(kControlA, kRecordA, [&] {
        Command(ids::kMacroPage);
        auto* names = Control<QComboBox>(ids::kMacroName);
        ASSERT_EQ(names->count(), 0);
        // Record stays disabled while there is no macro to record into.
        EXPECT_FALSE(Control<QWidget>(ids::kRecord)->isEnabled());
        // textEdited, unlike setText, is the signal for typing. On an empty list it creates the
        // macro.
        names->lineEdit()->textEdited(QStringLiteral("Greeting"));
        ASSERT_EQ(editor->Macros().Entries().size(), 1u);
        EXPECT_EQ(names->count(), 1);
        EXPECT_TRUE(Control<QWidget>(ids::kRecord)->isEnabled());
        // A second edit with a macro present renames it instead of adding another.
        names->lineEdit()->textEdited(QStringLiteral("Greetings"));
        EXPECT_EQ(editor->Macros().Entries()[0].record.name, u"Greetings");
        EXPECT_EQ(names->itemText(0), QStringLiteral("Greetings"));
        // A name holds 249 characters; the field takes no more.
        EXPECT_EQ(names->lineEdit()->maxLength(), 249);
        Command(ids::kOk);
    });
    auto lock = WorkingStore().Acquire();
    ASSERT_EQ(WorkingStore().Data().macros.size(), 1u);
    EXPECT_EQ(WorkingStore().Data().macros[0].name, u"Greetings");
}

TEST_F(MacroPageTest, TheRecordDelaySwitchIsStoredEachTimeItIsToggled) {
    // Starts off, so each click stores a change.
    profiles::SetRecordDelay(0);
    OpenOnANewMacro([&] {
        auto* delay = Control<QCheckBox>(ids::kRecordDelay);
        EXPECT_FALSE(delay->isChecked());
        delay->click();
        EXPECT_EQ(profiles::GetRecordDelay(), 1);
        // The page's own value follows the stored setting at once.
        EXPECT_TRUE(editor->Macros().RecordDelay());
        delay->click();
        EXPECT_EQ(profiles::GetRecordDelay(), 0);
    });
}

} // namespace
} // namespace kovrel::dialogs::composite::test
