/*
 * Connects one composite editor, created at the first opening, to the main window through the
 * window's hooks. It also serves as the editor's host, supplying the active area, macro size and
 * button positions and reacting to saves and help. The constructor installs the hooks, which
 * capture the link, and the destructor clears them.
 */
#include "app/editor/composite_editor_link.h"

#include "app/main_window/key_buttons.h"
#include "app/main_window/kovrel_dlg.h"
#include "app/main_window/main_window_ids.h"
#include "device/device_link.h"
#include "dialogs/composite/composite_editor_host.h"
#include "dialogs/composite/kovrel_dlg_composite.h"
#include "model/configuration_store.h"
#include "skin/widgets/png_button.h"

namespace kovrel::app {
namespace {

using dialogs::composite::Kovrel_DlgComposite;

class Link final : public CompositeEditorLink, public dialogs::composite::CompositeEditorHost {
public:
    Link(CKovrelDlg& window, std::filesystem::path programFolder)
        : window_(window), programFolder_(std::move(programFolder)) {
        CKovrelDlg::Hooks& hooks = window_.WindowHooks();
        hooks.keyClick = [this](int controlId, int keyIndex) { Open(controlId, keyIndex); };
        hooks.editorOpen = [this] { return editor_ && editor_->IsOpen(); };
        hooks.closeEditors = [this] {
            if (editor_ && editor_->IsOpen()) {
                editor_->CloseAsCancelled();
            }
        };
    }

    // Clearing the hooks keeps the window from calling into a destroyed link.
    ~Link() override {
        CKovrelDlg::Hooks& hooks = window_.WindowHooks();
        hooks.keyClick = nullptr;
        hooks.editorOpen = nullptr;
        hooks.closeEditors = nullptr;
    }

    Kovrel_DlgComposite* Editor() override { return editor_.get(); }

    // CompositeEditorHost.
    int ActiveArea() override { return kovrel::ActiveProfile(window_.Keyboard().currentProfile); }
    int MacroMemorySize() override { return window_.Keyboard().keyboard.MacroMemorySize(); }
    // A control without a button gives an empty rectangle; otherwise the result is the button's
    // global top-left corner and its size.
    QRect ButtonScreenRect(int controlId) override {
        const skin::CPngButton* button = window_.Keys().Button(controlId);
        if (!button) {
            return {};
        }
        return QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    }
    // The key buttons are refreshed under the working store's lock; pending changes are marked
    // after it is released.
    void AssignmentSaved() override {
        {
            auto lock = WorkingStore().Acquire();
            window_.Keys().Refresh(WorkingStore().Data(), ActiveArea(), window_.GBank());
        }
        window_.SetPendingChanges(true);
    }
    void OpenHelp() override { window_.OnCommand(ids::kHelp); }

private:
    // A click while the editor is open is ignored; the editor is created once and then reused.
    void Open(int controlId, int keyIndex) {
        if (editor_ && editor_->IsOpen()) {
            return;
        }
        if (!editor_) {
            editor_ = std::make_unique<Kovrel_DlgComposite>(*this, programFolder_);
        }
        editor_->Edit(controlId, keyIndex);
    }

    CKovrelDlg& window_;
    std::filesystem::path programFolder_;
    std::unique_ptr<Kovrel_DlgComposite> editor_;
};

} // namespace

std::unique_ptr<CompositeEditorLink> InstallCompositeEditor(CKovrelDlg& window,
                                                            std::filesystem::path programFolder) {
    return std::make_unique<Link>(window, std::move(programFolder));
}

} // namespace kovrel::app
