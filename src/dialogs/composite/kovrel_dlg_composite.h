#pragma once
// Kovrel_DlgComposite: the composite key and macro editor (template 134). The one dialog in which
// the user sets what a key or G key does, on four pages (another key, a macro, a media function,
// an office function) plus a button that restores the key's default function, and edits the
// macros. Apply and OK store the macros and the key's record in the working store; the keyboard
// is written when the main window applies.
//
// One concept per file:
//   kovrel_dlg_composite.cpp  opening and closing, the pages and their commands, Clear, saving
//   composite_pages.cpp       which controls each page shows, the looks of pages and macro mode
//   single_key_capture.cpp    the single-key page's capture rules
//   macro_page.cpp            the macro page's controls and the macro editing model
//   composite_key_hooks.cpp   key events before any control sees them (capture and recording)
//   composite_texts.cpp       the texts read at each opening, fonts, accessible names
//   composite_pictures.cpp    the seventeen state pictures and the faces cut from them
//   editor_placement.cpp      where the editor opens beside the key button
//   on_screen_keyboard.cpp    the on-screen keyboard button
//   macro_memory_meter.cpp    the meter of the keyboard's macro memory

#include "controls/key_event_translation.h"
#include "dialogs/composite/composite_key_hooks.h"
#include "dialogs/composite/composite_pages.h"
#include "dialogs/composite/macro_page.h"
#include "dialogs/composite/single_key_capture.h"
#include "model/macro_editor.h"
#include "skin/widgets/base_dialog.h"

#include <QElapsedTimer>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace kovrel::controls {
class KeyboardGrab;
}

namespace kovrel::dialogs::composite {

class CompositeEditorHost;

class Kovrel_DlgComposite final : public skin::CBaseDialog {
    Q_OBJECT
public:
    Kovrel_DlgComposite(CompositeEditorHost& host, const std::filesystem::path& programFolder,
                        QWidget* parent = nullptr);
    ~Kovrel_DlgComposite() override;

    // OpenKeyEditor after the main window's part: runs the editor modally on record
    // `recordNumber` of the active profile's area, for the main window's button `controlId`
    // (macro mode for control 1143). Returns how it closed (QDialog::Accepted or Rejected), or
    // kRefused when a file of its skin is missing.
    int Edit(int controlId, int recordNumber);

    // Apply (1015): commits the macros and stores the key's record; the editor stays open.
    void SaveKeyAssignment();
    // Closes without saving, as Cancel does (the main window closes or the keyboard left).
    void CloseAsCancelled();

    // The editor's state.
    int OpenCount() const { return openCount_; }
    bool IsOpen() const { return openCount_ > 0; }
    int ControlId() const { return controlId_; }
    int RecordNumber() const { return recordNumber_; }
    bool MacroMode() const { return macroMode_; }
    std::uint16_t PageKind() const { return pageKind_; }
    KeyId CapturedKey() const { return capturedKey_; }
    bool Modified() const { return modified_; }
    bool Recording() const { return macroEditor_.Recording(); }
    MacroEditor& Macros() { return macroEditor_; }
    MacroPage& MacroPanel() { return macroPage_; }
    CompositePages& Pages() { return pages_; }
    SingleKeyCapture& Capture() { return capture_; }
    // Whether the capture or recording hooks are installed, and the keyboard grabbed.
    bool HooksInstalled() const { return hooks_.Installed(); }
    bool KeyboardGrabbed() const;

    // The commands of the template, as the buttons send them.
    void OnCommand(int id);

protected:
    bool OnInitDialog() override;
    std::vector<std::filesystem::path> RequiredPictures() const override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void ReadRecord();
    void ShowPageFor(std::uint16_t kind, bool atOpening);
    void PageCommand(int id);
    void Clear();
    void OnCaptured(KeyId key);
    void SetModified(bool modified);
    void CloseEditor();
    void PlaceBesideKey();
    void OnRecordingChanged(bool recording);
    void InstallCaptureHooks();
    bool RouteCaptureEvent(QKeyEvent& event);
    bool RouteRecordingEvent(QKeyEvent& event);
    std::uint64_t NowMs() const;
    std::uint64_t EventTimeMs(const QKeyEvent& event) const;

    CompositeEditorHost& host_;
    const std::filesystem::path programFolder_;
    bool controlsCreated_ = false;

    int controlId_ = 0;
    int recordNumber_ = 0;
    bool macroMode_ = false;
    std::uint16_t pageKind_ = 0;
    std::uint16_t recordKind_ = 0; // the record's kind when the editor opened
    std::uint32_t value_ = 0;
    std::uint16_t aux_ = 0;
    KeyId capturedKey_ = kNoKey;
    bool modified_ = false;
    int openCount_ = 0;
    bool firstMacroPage_ = true;

    MacroEditor macroEditor_;
    CompositePages pages_;
    MacroPage macroPage_;
    SingleKeyCapture capture_;
    CompositeKeyHooks hooks_;
    // Which keys are down, so that a press of a key already down counts as its repeat.
    controls::KeyEventTranslator translator_;
    // Held only while recording.
    std::unique_ptr<controls::KeyboardGrab> grab_;
    // Times of key events: their own time stamps when the platform gives them, else this clock.
    QElapsedTimer clock_;
    mutable std::int64_t eventClockOffset_ = 0;
};

} // namespace kovrel::dialogs::composite
