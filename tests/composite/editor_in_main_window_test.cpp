// The composite editor in the main window, against the real daemon and the virtual keyboard,
// under offscreen: which record a key, a G key and the macro button open, the colour-keys path,
// the profile switch refused while the editor is open, the closing as cancelled when the keyboard
// leaves or the program ends, the marks of the buttons left as they were, the key button's look
// after a save, and a missing picture refusing the editor without costing the window's changes.

#include "../app/main_window_fixture.h"

#include "app/editor/composite_editor_link.h"
#include "app/main_window/key_buttons.h"
#include "app/main_window/main_window_ids.h"
#include "app_test_support.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/kovrel_dlg_composite.h"
#include "model/configuration_store.h"
#include "model/keyboard_access.h"
#include "model/key_controls.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"
#include "skin/widgets/skin_tool_tip.h"

#include <QKeyEvent>
#include <QTimer>

#include <functional>

namespace kovrel::app::test {
namespace {

using dialogs::composite::Kovrel_DlgComposite;
using testing::BinFolder;
using varnolt::ControlOp;
namespace editor_ids = dialogs::composite::ids;

constexpr int kG3 = 1002;
constexpr int kKeyA = 1058;
constexpr int kRecordA = 0x1E;

class EditorInMainWindow : public MainWindowFixture {
protected:
    void StartWithEditor(const std::filesystem::path& programFolder = BinFolder()) {
        StartWindow(true);
        ASSERT_TRUE(WaitStarted(1));
        link = InstallCompositeEditor(*window, programFolder);
    }
    void TearDown() override {
        link.reset();
        MainWindowFixture::TearDown();
    }
    // Clicks a button of the main window and runs `body` while the editor it opens is open;
    // cancels it afterwards if it is still open. False when no editor opened.
    bool ClickWhileOpen(int controlId, const std::function<void(Kovrel_DlgComposite&)>& body) {
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            Kovrel_DlgComposite* editor = link->Editor();
            if (!editor || !editor->IsOpen()) {
                return;
            }
            opened = true;
            body(*editor);
            if (editor->IsOpen()) {
                editor->CloseAsCancelled();
            }
        });
        window->OnCommand(controlId);
        return opened;
    }
    // The area the editor works on: the keyboard's current profile, 0 while none is known (the
    // keyboard unplugged).
    int Area() { return ActiveProfile(window->Keyboard().currentProfile); }
    KeyRecord Record(int number) {
        auto lock = WorkingStore().Acquire();
        return WorkingStore().Data().Record(Area(), number);
    }
    std::vector<std::uint32_t> Marks() {
        auto lock = WorkingStore().Acquire();
        std::vector<std::uint32_t> marks;
        for (const KeyRecord& record : WorkingStore().Data().Area(Area())) {
            marks.push_back(record.mark);
        }
        return marks;
    }
    static void Press(Kovrel_DlgComposite& editor, int evdev, int qtKey,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, static_cast<quint32>(evdev + 8), 0, 0);
        QCoreApplication::sendEvent(&editor, &press);
    }

    std::unique_ptr<CompositeEditorLink> link;
};

TEST_F(EditorInMainWindow, KeysGKeysAndTheMacroButtonOpenTheirRecord) {
    StartWithEditor();
    EXPECT_TRUE(ClickWhileOpen(kKeyA, [](Kovrel_DlgComposite& editor) {
        EXPECT_EQ(editor.RecordNumber(), kRecordA);
        EXPECT_FALSE(editor.MacroMode());
    }));
    // The keyboard switches the G keys to bank 1.
    Raise(0x02FF);
    ASSERT_TRUE(WaitUntil([&] { return window->GBank() == 1; }));
    EXPECT_TRUE(ClickWhileOpen(kG3, [](Kovrel_DlgComposite& editor) {
        EXPECT_EQ(editor.RecordNumber(), 256 + 2 + 9);
        EXPECT_FALSE(editor.MacroMode());
    }));
    EXPECT_TRUE(ClickWhileOpen(ids::kMacro, [](Kovrel_DlgComposite& editor) {
        EXPECT_EQ(editor.RecordNumber(), 273); // G9 of bank 1
        EXPECT_TRUE(editor.MacroMode());
        EXPECT_EQ(editor.ControlId(), dialogs::composite::kMacroModeControl);
    }));
}

TEST_F(EditorInMainWindow, InColourKeysModeAClickTogglesTheMarkAndOpensNothing) {
    StartWithEditor();
    window->OnCommand(ids::kSwitch);
    const std::vector<std::uint32_t> before = Marks();
    EXPECT_FALSE(ClickWhileOpen(kKeyA, [](Kovrel_DlgComposite&) {}));
    EXPECT_NE(Marks(), before);
    EXPECT_TRUE(window->PendingChanges());
}

TEST_F(EditorInMainWindow, AProfileSwitchIsRefusedWhileTheEditorIsOpen) {
    StartWithEditor();
    AnswerBoxes(QMessageBox::Ok);
    const int before = window->Keyboard().currentProfile.Get();
    EXPECT_TRUE(window->IsEditorOpen() == false);
    EXPECT_TRUE(ClickWhileOpen(kKeyA, [&](Kovrel_DlgComposite& editor) {
        EXPECT_TRUE(window->IsEditorOpen());
        EXPECT_EQ(editor.OpenCount(), 1);
        window->OnCommand(ids::kProfileItemFirst + 1 + (before + 1) % 3);
        EXPECT_TRUE(editor.IsOpen());
    }));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0].toStdU16String(), LanguageText("PROFILE_SEELCT_PROMPT2"));
    window->Keyboard().currentProfile.Forget();
    EXPECT_EQ(window->Keyboard().currentProfile.Get(), before);
    EXPECT_FALSE(window->IsEditorOpen());
}

TEST_F(EditorInMainWindow, TheKeyboardLeavingOrTheProgramEndingClosesItAsCancelled) {
    StartWithEditor();
    const KeyRecord before = Record(kRecordA);
    EXPECT_TRUE(ClickWhileOpen(kKeyA, [&](Kovrel_DlgComposite& editor) {
        Press(editor, 97, Qt::Key_Control, Qt::ControlModifier); // Right Ctrl
        ASSERT_TRUE(editor.Modified());
        ASSERT_TRUE(control->Call(ControlOp::Unplug));
        EXPECT_TRUE(WaitUntil([&] { return !editor.IsOpen(); }));
    }));
    EXPECT_EQ(Record(kRecordA), before);
    EXPECT_EQ(link->Editor()->OpenCount(), 0);

    ASSERT_TRUE(control->Call(ControlOp::Plug));
    ASSERT_TRUE(WaitUntil([&] {
        return presence->LastKnownCount() == 1 && presence->WaitIdle(std::chrono::milliseconds(0));
    }));
    EXPECT_TRUE(ClickWhileOpen(kKeyA, [&](Kovrel_DlgComposite& editor) {
        Press(editor, 97, Qt::Key_Control, Qt::ControlModifier);
        window->OnCommand(ids::kClose); // quits the program
        EXPECT_FALSE(editor.IsOpen());
    }));
    EXPECT_TRUE(quitCalled);
}

TEST_F(EditorInMainWindow, SavingAKeyLeavesEveryMarkAndShowsTheKeyAssigned) {
    StartWithEditor();
    // Key button n keeps its mark in record n: the button whose mark lives in A's record, and a
    // G button, get marked.
    int sharesA = 0;
    for (const KeyControl& control : KeyControls()) {
        if (MarkRecordOfControl(control.controlId, 0) == kRecordA) {
            sharesA = control.controlId;
        }
    }
    ASSERT_NE(sharesA, 0);
    window->OnCommand(ids::kSwitch);
    window->OnCommand(sharesA);
    window->OnCommand(1000);
    window->OnCommand(ids::kSwitch);
    const std::vector<std::uint32_t> marks = Marks();
    ASSERT_EQ(marks[kRecordA], 1u);

    EXPECT_TRUE(ClickWhileOpen(kKeyA, [&](Kovrel_DlgComposite& editor) {
        Press(editor, 97, Qt::Key_Control, Qt::ControlModifier);
        editor.Template().Dispatch(editor_ids::kOk);
    }));
    EXPECT_EQ(Record(kRecordA).kind, static_cast<std::uint16_t>(AssignmentKind::Key));
    EXPECT_EQ(Record(kRecordA).value, 0x11Du);
    EXPECT_EQ(Marks(), marks);
    // The button shows its assigned look and what it does; Apply waits in the main window.
    skin::CPngButton* a = window->Keys().Button(kKeyA);
    EXPECT_TRUE(a->IsChecked());
    ASSERT_NE(a->ToolTip(), nullptr);
    EXPECT_EQ(a->ToolTip()->Text().toStdU16String(),
              u"A" + LanguageText("KEY_PROMPT_SET") + u"Key(Right Ctrl)");
    EXPECT_TRUE(window->PendingChanges());
}

// The program folder of this test without one of the editor's pictures.
std::filesystem::path FolderWithout(const std::filesystem::path& root, const char* picture) {
    const std::filesystem::path folder = root / "program";
    std::filesystem::create_directories(folder);
    std::filesystem::copy(BinFolder() / "Skins", folder / "Skins",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(folder / "Skins" / picture);
    return folder;
}

TEST_F(EditorInMainWindow, AMissingPictureRefusesTheEditorAndTheWindowKeepsItsChanges) {
    StartWithEditor(FolderWithout(root, "key_over.jpg"));
    AnswerBoxes(QMessageBox::Ok);
    // A change waiting to be applied.
    window->OnCommand(ids::kSwitch);
    window->OnCommand(kKeyA);
    window->OnCommand(ids::kSwitch);
    ASSERT_TRUE(window->PendingChanges());
    const std::vector<std::uint32_t> marks = Marks();

    EXPECT_FALSE(ClickWhileOpen(kKeyA, [](Kovrel_DlgComposite&) {}));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_TRUE(boxTexts[0].contains(QStringLiteral("key_over.jpg"))) << boxTexts[0].toStdString();
    EXPECT_FALSE(silentExit);
    EXPECT_FALSE(quitCalled);
    EXPECT_TRUE(window->PendingChanges());
    EXPECT_EQ(Marks(), marks);
    EXPECT_FALSE(window->IsEditorOpen());
    EXPECT_EQ(link->Editor()->OpenCount(), 0);
}

} // namespace
} // namespace kovrel::app::test
