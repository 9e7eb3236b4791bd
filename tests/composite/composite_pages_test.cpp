// The composite editor's pages and what it saves: the page each record opens on, the page
// commands and Clear, the single-key capture from key events, macro mode, Apply, OK and Cancel,
// Enter, Esc and F1, and the texts and names every control carries.

#include "composite_fixture.h"

#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/composite_template.h"
#include "model/key_table.h"
#include "platform/ini.h"
#include "skin/core/language_file.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kovrel::dialogs::composite::test {
namespace {

// Converts a kind to the 16-bit value PageKind returns, so table steps compare with it directly.
constexpr std::uint16_t K(AssignmentKind kind) {
    return static_cast<std::uint16_t>(kind);
}

// Kind and value go through Set, then aux is written directly. For a macro, the macro-mode test
// shows aux holding its cycle count: Assigned(Macro, 2, 4) is macro id 2 with 4 cycles.
KeyRecord Assigned(AssignmentKind kind, std::uint32_t value = 0, std::uint16_t aux = 0) {
    KeyRecord record;
    record.Set(kind, value);
    record.aux = aux;
    return record;
}

// Every macro gets the same two actions on key 0x1E; only the name, the id and the cycle count
// differ.
MacroRecord Macro(std::u16string name, std::uint16_t id, std::uint8_t cycles = 1) {
    MacroRecord macro;
    macro.name = std::move(name);
    macro.macroId = id;
    macro.cycles = cycles;
    macro.actions = {MacroAction{50, 0x1E, 0}, MacroAction{0, 0x1E, 1}};
    return macro;
}

// The single-key page's field, where the name of the captured key is shown.
QString FieldText(CompositeEditorTest& test, Kovrel_DlgComposite& editor) {
    (void)test;
    return editor.Template().ControlAs<QLineEdit>(ids::kKeyInput)->text();
}

// Each record opens on the page of its kind with what it holds shown.
TEST_F(CompositeEditorTest, EachRecordOpensOnThePageOfItsKind) {
    // With two macros in the list, id 2 is the second entry, index 1. Id 9 belongs to no macro, so
    // the page falls back to entry 0.
    SetMacros({Macro(u"First", 1), Macro(u"Second", 2)});
    struct Case {
        const char* what;
        KeyRecord record;
        Page page;
        QString field;    // single-key page: the captured key's name
        int listEntry;    // media or function page: the selected entry
        int currentMacro; // macro page: the current macro
    };
    const Case cases[] = {
        {"default", Assigned(AssignmentKind::Default), Page::SingleKey, QString(), -1, -1},
        {"another key", Assigned(AssignmentKind::Key, 0x11D), Page::SingleKey,
         QStringLiteral("Right Ctrl"), -1, -1},
        {"macro 2", Assigned(AssignmentKind::Macro, 2, 1), Page::Macro, QString(), -1, 1},
        {"a macro id no macro has", Assigned(AssignmentKind::Macro, 9, 1), Page::Macro, QString(),
         -1, 0},
        {"media 5", Assigned(AssignmentKind::Media, 5), Page::Media, QString(), 5, -1},
        {"function 4", Assigned(AssignmentKind::Function, 4), Page::Function, QString(), 4, -1},
        // A program's value is an offset into the file's texts, never a key to show.
        {"launch program", Assigned(AssignmentKind::LaunchProgram, 0x30), Page::SingleKey,
         QString(), -1, -1},
        {"disabled", Assigned(AssignmentKind::Disabled), Page::SingleKey, QString(), -1, -1},
    };
    // Each case stores its record on A, opens the editor on it and checks the page from inside its
    // loop. Nothing is changed, so Modified stays false and Apply stays disabled on every page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRecord(kRecordA, c.record);
        WhileOpen(kControlA, kRecordA, [&] {
            EXPECT_EQ(editor->Pages().Shown(), c.page);
            EXPECT_EQ(editor->PageKind(), c.record.kind);
            EXPECT_FALSE(editor->Modified());
            EXPECT_FALSE(Control<QWidget>(ids::kApply)->isEnabled());
            switch (c.page) {
            case Page::SingleKey:
                EXPECT_EQ(FieldText(*this, *editor), c.field);
                EXPECT_TRUE(editor->HooksInstalled());
                break;
            case Page::Media:
                EXPECT_EQ(Control<QComboBox>(ids::kMediaList)->currentIndex(), c.listEntry);
                EXPECT_FALSE(editor->HooksInstalled());
                break;
            case Page::Function:
                EXPECT_EQ(Control<QComboBox>(ids::kFunctionList)->currentIndex(), c.listEntry);
                break;
            case Page::Macro:
                EXPECT_EQ(editor->Macros().Current(), c.currentMacro);
                EXPECT_FALSE(editor->HooksInstalled());
                break;
            }
        });
    }
}

// The steps run in order in one session, each checked against the state the previous step left.
// The first leaves the editor unmodified because the kind is Default. The last repeats the key
// page to show that a second press keeps the kind Key, while Modified stays true from the earlier
// steps.
TEST_F(CompositeEditorTest, PageCommandsChangeTheKindOnlyWhenItChanges) {
    struct Step {
        int command;
        std::uint16_t kind;
        Page page;
        bool modified;
    };
    // From a default key: the single-key page button does nothing while the kind is 0 or 2.
    const Step steps[] = {
        {ids::kKeyPage, K(AssignmentKind::Default), Page::SingleKey, false},
        {ids::kMacroPage, K(AssignmentKind::Macro), Page::Macro, true},
        {ids::kMediaPage, K(AssignmentKind::Media), Page::Media, true},
        {ids::kFunctionPage, K(AssignmentKind::Function), Page::Function, true},
        {ids::kKeyPage, K(AssignmentKind::Key), Page::SingleKey, true},
        {ids::kKeyPage, K(AssignmentKind::Key), Page::SingleKey, true},
    };
    WhileOpen(kControlA, kRecordA, [&] {
        for (const Step& step : steps) {
            Command(step.command);
            EXPECT_EQ(editor->PageKind(), step.kind) << step.command;
            EXPECT_EQ(editor->Pages().Shown(), step.page) << step.command;
            EXPECT_EQ(editor->Modified(), step.modified) << step.command;
            EXPECT_EQ(Control<QWidget>(ids::kApply)->isEnabled(), step.modified);
        }
        // The page's button shows its pressed look, the others their normal look.
        EXPECT_TRUE(Control<skin::CPngButton>(ids::kKeyPage)->IsChecked());
        EXPECT_FALSE(Control<skin::CPngButton>(ids::kMacroPage)->IsChecked());
        // The macro page's controls are hidden on the single-key page, its own shown.
        EXPECT_FALSE(Control<QWidget>(ids::kActionList)->isVisible());
        EXPECT_TRUE(Control<QWidget>(ids::kKeyInput)->isVisible());
    });
}

// Clear on the macro page switches to the single-key page and sets the kind to Default. OK then
// stores a record equal to a fresh default one and calls the host's AssignmentSaved exactly once.
TEST_F(CompositeEditorTest, ClearOnAMacroKeyGoesToTheSingleKeyPageAndOkSavesDefault) {
    SetMacros({Macro(u"First", 1)});
    SetRecord(kRecordA, Assigned(AssignmentKind::Macro, 1, 1));
    WhileOpen(kControlA, kRecordA, [&] {
        ASSERT_EQ(editor->Pages().Shown(), Page::Macro);
        Command(ids::kClear);
        EXPECT_EQ(editor->Pages().Shown(), Page::SingleKey);
        EXPECT_EQ(editor->PageKind(), K(AssignmentKind::Default));
        EXPECT_TRUE(FieldText(*this, *editor).isEmpty());
        EXPECT_TRUE(editor->Modified());
        Command(ids::kOk);
    });
    EXPECT_EQ(Record(kRecordA), Assigned(AssignmentKind::Default));
    EXPECT_EQ(host.saved, 1);
}

TEST_F(CompositeEditorTest, ClearOnACapturedKeyEmptiesTheFieldAndSavesDefault) {
    // Record A holds key 0x30, which the field names B.
    SetRecord(kRecordA, Assigned(AssignmentKind::Key, 0x30));
    WhileOpen(kControlA, kRecordA, [&] {
        EXPECT_EQ(FieldText(*this, *editor), QStringLiteral("B"));
        Command(ids::kClear);
        EXPECT_TRUE(FieldText(*this, *editor).isEmpty());
        EXPECT_EQ(editor->PageKind(), K(AssignmentKind::Default));
        Command(ids::kOk);
    });
    EXPECT_EQ(Record(kRecordA), Assigned(AssignmentKind::Default));
}

// The single-key page takes the key pressed, as the window system delivers it.
TEST_F(CompositeEditorTest, TheSingleKeyPageCapturesTheKeyPressed) {
    struct Case {
        const char* what;
        std::vector<std::pair<QEvent::Type, Key>> events;
        KeyId captured; // 0: nothing
    };
    // Each case lists the events sent in order and the key id expected. kNoKey means nothing was
    // captured, so the kind stays Default and nothing is modified; the mute key is an example.
    const Case cases[] = {
        {"Right Ctrl", {{QEvent::KeyPress, kRightCtrl}}, 0x11D},
        {"B", {{QEvent::KeyPress, kB}, {QEvent::KeyRelease, kB}}, 0x030},
        // Its press never reaches the hook; its release does, and is taken.
        {"Print Screen",
         {{QEvent::KeyPress, kPrintScreen}, {QEvent::KeyRelease, kPrintScreen}},
         0x137},
        {"Win, on its press", {{QEvent::KeyPress, kLeftWin}}, 0x15B},
        {"App, on its release", {{QEvent::KeyRelease, kApp}}, 0x15D},
        {"a media key", {{QEvent::KeyPress, kMute}, {QEvent::KeyRelease, kMute}}, kNoKey},
        // A release alone (the key went down before the page showed) is swallowed, not taken.
        {"a release alone", {{QEvent::KeyRelease, kB}}, kNoKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case opens a fresh session that is cancelled at the end, so record A is still
        // default for the next case.
        WhileOpen(kControlA, kRecordA, [&] {
            for (const auto& [type, key] : c.events) {
                SendKey(*editor, type, key);
            }
            EXPECT_EQ(editor->CapturedKey(), c.captured);
            if (c.captured != kNoKey) {
                EXPECT_EQ(editor->PageKind(), K(AssignmentKind::Key));
                EXPECT_EQ(FieldText(*this, *editor).toStdU16String(), KeyName(c.captured));
                EXPECT_TRUE(editor->Modified());
            } else {
                EXPECT_EQ(editor->PageKind(), K(AssignmentKind::Default));
                EXPECT_FALSE(editor->Modified());
            }
        });
    }
}

// The first session stores Right Ctrl as a Key record. The second reopens on it, showing the saved
// key's name, then captures A, the key of record A itself. OK stores that as Default rather than
// as Key with A's id.
TEST_F(CompositeEditorTest, OkSavesTheCapturedKeyAndTheKeyItselfAsDefault) {
    WhileOpen(kControlA, kRecordA, [&] {
        SendKey(*editor, QEvent::KeyPress, kRightCtrl);
        Command(ids::kOk);
    });
    EXPECT_EQ(Record(kRecordA), Assigned(AssignmentKind::Key, 0x11D));
    WhileOpen(kControlA, kRecordA, [&] {
        EXPECT_EQ(FieldText(*this, *editor), QStringLiteral("Right Ctrl"));
        PressAndRelease(*editor, kA);
        EXPECT_EQ(FieldText(*this, *editor), QStringLiteral("A"));
        Command(ids::kOk);
    });
    EXPECT_EQ(Record(kRecordA), Assigned(AssignmentKind::Default));
}

TEST_F(CompositeEditorTest, OkWithNothingChosenKeepsATextBlockKeysText) {
    host.area = 1;
    // Texts are indexed by area, so record A's text in area 1 sits at kAreaRecords plus record A.
    // OK with nothing chosen must leave both the text block record and this text unchanged.
    const int entry = 1 * kAreaRecords + kRecordA;
    {
        auto lock = WorkingStore().Acquire();
        Configuration& data = WorkingStore().Data();
        data.Record(1, kRecordA) = Assigned(AssignmentKind::TextBlock, 0);
        data.SetText(entry, u"Kind regards");
    }
    WhileOpen(kControlA, kRecordA, [&] {
        EXPECT_EQ(editor->Pages().Shown(), Page::SingleKey);
        Command(ids::kOk);
    });
    auto lock = WorkingStore().Acquire();
    EXPECT_EQ(WorkingStore().Data().Record(1, kRecordA), Assigned(AssignmentKind::TextBlock, 0));
    EXPECT_EQ(WorkingStore().Data().texts[entry].text, u"Kind regards");
}

// Apply writes the record and calls the host once but keeps the editor open, clears Modified and
// disables Apply. The Cancel afterwards drops only the change made after Apply, and OpenCount is
// zero once the editor has closed.
TEST_F(CompositeEditorTest, ApplyStoresAndStaysOpenCancelStoresNothing) {
    WhileOpen(kControlA, kRecordA, [&] {
        Command(ids::kMediaPage);
        Control<QComboBox>(ids::kMediaList)->setCurrentIndex(7);
        ASSERT_TRUE(Control<QWidget>(ids::kApply)->isEnabled());
        Command(ids::kApply);
        EXPECT_TRUE(editor->IsOpen());
        EXPECT_FALSE(editor->Modified());
        EXPECT_FALSE(Control<QWidget>(ids::kApply)->isEnabled());
        EXPECT_EQ(Record(kRecordA), Assigned(AssignmentKind::Media, 7));
        EXPECT_EQ(host.saved, 1);
        // Changed again, then cancelled: the applied state stays.
        Command(ids::kFunctionPage);
        Command(ids::kCancel);
        EXPECT_FALSE(editor->IsOpen());
    });
    EXPECT_EQ(Record(kRecordA), Assigned(AssignmentKind::Media, 7));
    EXPECT_EQ(host.saved, 1);
    EXPECT_EQ(editor->OpenCount(), 0);
}

TEST_F(CompositeEditorTest, EnterAndEscNeverCloseTheEditorAndF1HelpsOnlyWhenNotRecording) {
    WhileOpen(kControlA, kRecordA, [&] {
        // Away from the single-key page, whose capture would take them as keys.
        Command(ids::kMacroPage);
        Command(ids::kAddMacro);
        for (const Key& key : {kEnter, kEscape}) {
            PressAndRelease(*editor, key);
            EXPECT_TRUE(editor->IsOpen());
        }
        PressAndRelease(*editor, kF1);
        EXPECT_EQ(host.helpOpened, 1);
        Command(ids::kRecord);
        ASSERT_TRUE(editor->Recording());
        PressAndRelease(*editor, kF1);
        EXPECT_EQ(host.helpOpened, 1);
        // Esc is tried once more while recording, so neither state lets it close the editor.
        EXPECT_EQ(editor->Macros().Rows().size(), 2u); // F1 was recorded instead
        PressAndRelease(*editor, kEscape);
        EXPECT_TRUE(editor->IsOpen());
    });
}

// Opening on kMacroModeControl puts the editor in macro mode for record 273. The other page
// buttons and Clear are disabled and carry no text, and the heading reads MACRO_EDIT_TISHI.
// Choosing entry 1 assigns macro id 2 with its 4 cycles.
TEST_F(CompositeEditorTest, MacroModeEditsTheMacrosAndAssignsTheCurrentOne) {
    SetMacros({Macro(u"First", 1, 3), Macro(u"Second", 2, 4)});
    constexpr int kG9Bank1 = 273;
    WhileOpen(kMacroModeControl, kG9Bank1, [&] {
        EXPECT_TRUE(editor->MacroMode());
        EXPECT_EQ(editor->RecordNumber(), kG9Bank1);
        EXPECT_EQ(editor->PageKind(), K(AssignmentKind::Macro));
        EXPECT_EQ(editor->Pages().Shown(), Page::Macro);
        for (int id : {ids::kKeyPage, ids::kMediaPage, ids::kFunctionPage, ids::kClear}) {
            EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
        }
        for (int id : {ids::kKeyPage, ids::kMediaPage, ids::kFunctionPage}) {
            EXPECT_TRUE(Control<skin::CPngButton>(id)->text().isEmpty()) << id;
        }
        EXPECT_EQ(Control<QLabel>(ids::kHeading)->text().toStdU16String(),
                  ReadLanguageString("MACRO_EDIT_TISHI"));
        // activated is emitted directly, as a user's choice would emit it, because setCurrentIndex
        // alone does not emit that signal.
        Control<QComboBox>(ids::kMacroName)->activated(1);
        Command(ids::kOk);
    });
    EXPECT_EQ(Record(kG9Bank1), Assigned(AssignmentKind::Macro, 2, 4));
    // The next opening on a key is not in macro mode.
    WhileOpen(kControlA, kRecordA, [&] {
        EXPECT_FALSE(editor->MacroMode());
        EXPECT_TRUE(Control<QWidget>(ids::kKeyPage)->isEnabled());
        EXPECT_FALSE(Control<skin::CPngButton>(ids::kKeyPage)->text().isEmpty());
    });
}

TEST_F(CompositeEditorTest, EveryControlHasItsSkinKeyAPlaceAndAnAccessibleName) {
    // For each language, the switch flag and the language file's own setting are changed together
    // before LoadLanguageTable. Every control must then have its skin key as object name, a place
    // other than (1, 1) and an accessible name that is not empty.
    for (int language : {kLanguageEnglish, kLanguageChinese}) {
        SetLanguageSwitchFlag(language);
        platform::WriteIniString(u"LANGUAGE", u"language", language ? u"1" : u"0",
                                 CurrentLanguageFiles().languageFile);
        LoadLanguageTable();
        WhileOpen(kControlA, kRecordA, [&] {
            for (const CompositeControl& entry : CompositeControls()) {
                QWidget* control = editor->Template().Control(entry.control.id);
                ASSERT_NE(control, nullptr) << entry.control.id;
                EXPECT_EQ(control->objectName().toStdU16String(), entry.skinKey);
                EXPECT_FALSE(control->x() == 1 && control->y() == 1) << entry.control.id;
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << "language " << language << ": " << control->objectName().toStdString();
            }
        });
    }
}

TEST_F(CompositeEditorTest, TheTextsAreReadAtEachOpening) {
    // The file written is the copy in the test's home, so the shipped file stays as it is. The new
    // text appears only when the next Edit reads the texts again.
    const auto file = CurrentLanguageFiles().languageFile;
    WhileOpen(kControlA, kRecordA, [&] {
        EXPECT_EQ(Control<skin::CPngButton>(ids::kKeyPage)->text(), QStringLiteral("Single Key"));
        // The file changes while the editor is open: the texts stay until the next opening.
        platform::WriteIniString(u"ENGINSH", u"SINGLE_KEY", u"One key", file);
        EXPECT_EQ(Control<skin::CPngButton>(ids::kKeyPage)->text(), QStringLiteral("Single Key"));
    });
    WhileOpen(kControlA, kRecordA, [&] {
        EXPECT_EQ(Control<skin::CPngButton>(ids::kKeyPage)->text(), QStringLiteral("One key"));
    });
}

} // namespace
} // namespace kovrel::dialogs::composite::test
