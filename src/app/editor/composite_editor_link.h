#pragma once
// The composite key and macro editor in the main window: one editor for the whole run, opened
// by the main window's key and G buttons and its macro button (through its keyClick hook). While
// it is open the main window refuses a profile switch (editorOpen); it closes as cancelled when
// the main window closes or the keyboard leaves (closeEditors).
//
// Kovrel's start-up makes one link after the main window; tests make their own.

#include <filesystem>
#include <memory>

namespace kovrel::dialogs::composite {
class Kovrel_DlgComposite;
}

namespace kovrel::app {

class CKovrelDlg;

class CompositeEditorLink {
public:
    virtual ~CompositeEditorLink() = default;
    // The editor (created at the first opening), or null before.
    virtual dialogs::composite::Kovrel_DlgComposite* Editor() = 0;
};

// Hooks the editor into `window`; the editor's skin comes from `programFolder`'s Skins folder.
// The link must live as long as the window may open it.
std::unique_ptr<CompositeEditorLink> InstallCompositeEditor(CKovrelDlg& window,
                                                            std::filesystem::path programFolder);

} // namespace kovrel::app
