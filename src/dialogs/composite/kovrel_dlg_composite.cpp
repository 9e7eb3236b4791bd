#include "dialogs/composite/kovrel_dlg_composite.h"

#include "controls/keyboard_grab.h"
#include "dialogs/composite/composite_editor_host.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/composite_pictures.h"
#include "dialogs/composite/composite_style.h"
#include "dialogs/composite/composite_template.h"
#include "dialogs/composite/composite_texts.h"
#include "dialogs/composite/editor_placement.h"
#include "dialogs/composite/on_screen_keyboard.h"
#include "model/key_assignment.h"
#include "model/media_keys.h"
#include "model/office_functions.h"
#include "platform/launcher.h"
#include "platform/services.h"
#include "skin/widgets/png_button.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace kovrel::dialogs::composite {

namespace {

constexpr int kOfficeFunctionCount = 11;

std::filesystem::path SkinFileOf(const std::filesystem::path& programFolder) {
    return programFolder / "Skins" / "Composite.ini";
}

constexpr std::uint16_t Kind(AssignmentKind kind) {
    return static_cast<std::uint16_t>(kind);
}

} // namespace

Kovrel_DlgComposite::Kovrel_DlgComposite(CompositeEditorHost& host,
                                         const std::filesystem::path& programFolder,
                                         QWidget* parent)
    : CBaseDialog(kTemplateId, parent, SkinFileOf(programFolder), programFolder / "Skins"),
      host_(host), programFolder_(programFolder), macroEditor_(WorkingStore()), pages_(Template()),
      macroPage_(Template(), macroEditor_,
                 MacroPage::Callbacks{[this] { SetModified(true); },
                                      [this](bool recording) { OnRecordingChanged(recording); },
                                      [this] { return host_.MacroMemorySize(); },
                                      [this] { return NowMs(); }}),
      capture_([this](KeyId key) { OnCaptured(key); }) {
    setModal(true);
    clock_.start();
}

Kovrel_DlgComposite::~Kovrel_DlgComposite() {
    hooks_.Remove();
    grab_.reset();
}

int Kovrel_DlgComposite::Edit(int controlId, int recordNumber) {
    controlId_ = controlId;
    recordNumber_ = recordNumber;
    macroMode_ = controlId == kMacroModeControl;
    return OpenModal();
}

std::vector<std::filesystem::path> Kovrel_DlgComposite::RequiredPictures() const {
    return UnrenderedPictures(programFolder_);
}

bool Kovrel_DlgComposite::KeyboardGrabbed() const {
    return grab_ != nullptr && grab_->IsHeld();
}

// ---- Opening ----------------------------------------------------------------------------------

bool Kovrel_DlgComposite::OnInitDialog() {
    if (!CBaseDialog::OnInitDialog()) {
        return false;
    }
    // 1. Open count; the action list's columns come with the controls.
    ++openCount_;
    // 2. The pictures, the first time.
    RenderPictures(*this, programFolder_);
    // 3. Every control placed and skinned; fonts; tool tips come with the texts.
    CreateControls();
    pages_.Place(SkinFile());
    // After the placing, which names every control by its skin key (the style picks some by it).
    ApplyCompositeStyle(*this);
    macroPage_.FitColumns();
    ApplyCompositeFonts(Template());
    // 4. The media and function lists with entry 0 selected.
    if (auto* media = Template().ControlAs<QComboBox>(ids::kMediaList)) {
        media->clear();
        for (int index = 0; index < kMediaKeyCount; ++index) {
            media->addItem(QString::fromStdU16String(MediaKeyName(index)));
        }
        media->setCurrentIndex(0);
    }
    if (auto* functions = Template().ControlAs<QComboBox>(ids::kFunctionList)) {
        functions->clear();
        for (int index = 0; index < kOfficeFunctionCount; ++index) {
            functions->addItem(QString::fromStdU16String(OfficeFunctionName(index)));
        }
        functions->setCurrentIndex(0);
    }
    // 3, 4, 5. The record-delay switch, the cycle count "1", recording off, the editor's macro
    // list without a macro shown.
    macroPage_.Open();
    firstMacroPage_ = true;
    // 6. The record as it is now.
    ReadRecord();
    // 7. Macro mode: the macro page only.
    if (macroMode_) {
        pageKind_ = Kind(AssignmentKind::Macro);
    }
    pages_.SetMacroMode(macroMode_);
    // 10. The texts (before the page, which names its mask after its page button).
    ApplyCompositeTexts(Template(), macroMode_);
    // The frameless window still names itself (task switchers, assistive technology): by its
    // heading.
    if (auto* heading = Template().ControlAs<QLabel>(ids::kHeading)) {
        setWindowTitle(heading->text());
    }
    // 8. The page of the kind, as at opening.
    capturedKey_ = kNoKey;
    if (auto* field = Template().ControlAs<QLineEdit>(ids::kKeyInput)) {
        field->clear();
    }
    ShowPageFor(pageKind_, true);
    SetModified(false);
    // 9. Beside the key button.
    PlaceBesideKey();
    return true;
}

void Kovrel_DlgComposite::CreateControls() {
    Template().Create(CompositeTemplate());
    if (controlsCreated_) {
        return;
    }
    controlsCreated_ = true;
    for (const CompositeControl& entry : CompositeControls()) {
        const int id = entry.control.id;
        if (id != ids::kOk && id != ids::kCancel) {
            Template().OnCommand(id, [this, id] { OnCommand(id); });
        }
    }
    if (auto* field = Template().ControlAs<QLineEdit>(ids::kKeyInput)) {
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignCenter);
    }
    if (QWidget* mask = Template().Control(ids::kMask)) {
        mask->setFocusPolicy(Qt::NoFocus);
    }
    if (QWidget* title = Template().Control(ids::kTitle)) {
        title->setFocusPolicy(Qt::NoFocus);
    }
    macroPage_.Attach();
}

void Kovrel_DlgComposite::ReadRecord() {
    const auto lock = WorkingStore().Acquire();
    const KeyRecord& record = WorkingStore().Data().Record(host_.ActiveArea(), recordNumber_);
    pageKind_ = record.kind;
    recordKind_ = record.kind;
    value_ = record.value;
    aux_ = record.aux;
}

void Kovrel_DlgComposite::PlaceBesideKey() {
    const QRect key = host_.ButtonScreenRect(controlId_);
    if (key.isEmpty()) {
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(key.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen) {
        move(EditorPosition(key, size(), screen->geometry()));
    }
}

// ---- Pages ------------------------------------------------------------------------------------

void Kovrel_DlgComposite::ShowPageFor(std::uint16_t kind, bool atOpening) {
    const Page page = PageOfKind(kind);
    switch (page) {
    case Page::Macro:
        hooks_.Remove();
        if (atOpening) {
            // The remembered value names a macro only in a record of kind Macro (macro mode
            // opens on G9 whatever it holds); otherwise the first macro shows.
            macroPage_.ShowAtOpening(recordKind_ == Kind(AssignmentKind::Macro) ? value_ : 0);
        } else if (firstMacroPage_) {
            macroPage_.ShowFirstTime();
        }
        firstMacroPage_ = false;
        break;
    case Page::Media:
    case Page::Function: {
        macroPage_.StopRecording();
        hooks_.Remove();
        const int list = page == Page::Media ? ids::kMediaList : ids::kFunctionList;
        auto* combo = Template().ControlAs<QComboBox>(list);
        if (atOpening && combo && static_cast<int>(value_) < combo->count()) {
            combo->setCurrentIndex(static_cast<int>(value_));
        }
        break;
    }
    case Page::SingleKey:
        macroPage_.StopRecording();
        InstallCaptureHooks();
        // The remembered value is a key only in a record of kind Key: for a program or text key
        // it is an offset into the file's texts.
        if (atOpening && kind == Kind(AssignmentKind::Key)) {
            capturedKey_ = static_cast<KeyId>(value_);
            if (capturedKey_ != kNoKey) {
                if (auto* field = Template().ControlAs<QLineEdit>(ids::kKeyInput)) {
                    field->setText(QString::fromStdU16String(KeyName(capturedKey_)));
                }
            }
        }
        break;
    }
    pages_.Show(page);
}

void Kovrel_DlgComposite::PageCommand(int id) {
    std::uint16_t kind = pageKind_;
    switch (id) {
    case ids::kMacroPage:
        kind = Kind(AssignmentKind::Macro);
        break;
    case ids::kMediaPage:
        kind = Kind(AssignmentKind::Media);
        break;
    case ids::kFunctionPage:
        kind = Kind(AssignmentKind::Function);
        break;
    case ids::kKeyPage:
        if (pageKind_ != Kind(AssignmentKind::Default) && pageKind_ != Kind(AssignmentKind::Key)) {
            kind = Kind(AssignmentKind::Key);
        }
        break;
    default:
        return;
    }
    if (kind == pageKind_) {
        return;
    }
    pageKind_ = kind;
    ShowPageFor(kind, false);
    SetModified(true);
}

void Kovrel_DlgComposite::Clear() {
    PageCommand(ids::kKeyPage);
    if (pageKind_ == Kind(AssignmentKind::Key)) {
        if (auto* field = Template().ControlAs<QLineEdit>(ids::kKeyInput)) {
            field->clear();
        }
        capturedKey_ = kNoKey;
        pageKind_ = Kind(AssignmentKind::Default);
        SetModified(true);
    }
}

void Kovrel_DlgComposite::OnCaptured(KeyId key) {
    capturedKey_ = key;
    if (auto* field = Template().ControlAs<QLineEdit>(ids::kKeyInput)) {
        field->setText(QString::fromStdU16String(KeyName(key)));
    }
    pageKind_ = Kind(AssignmentKind::Key);
    SetModified(true);
}

void Kovrel_DlgComposite::SetModified(bool modified) {
    modified_ = modified;
    if (auto* apply = Template().ControlAs<skin::CPngButton>(ids::kApply)) {
        apply->setEnabled(modified);
        // The caption dims with the button's face, so a disabled Apply reads as one.
        apply->SetCaptionFont(true, 9, QStringLiteral("Tahoma"),
                              modified ? skin::MakeColorRef(255, 255, 255)
                                       : skin::MakeColorRef(0x5c, 0x62, 0x6c));
    }
}

void Kovrel_DlgComposite::OnCommand(int id) {
    switch (id) {
    case ids::kApply:
        SaveKeyAssignment();
        return;
    case ids::kKeyPage:
    case ids::kMacroPage:
    case ids::kMediaPage:
    case ids::kFunctionPage:
        PageCommand(id);
        return;
    case ids::kClear:
        Clear();
        return;
    case ids::kOnScreenKeyboard:
        if (platform::Launcher* launcher = platform::CurrentServices().launcher) {
            StartOnScreenKeyboard(*launcher);
        }
        return;
    default:
        macroPage_.OnCommand(id);
        return;
    }
}

// ---- Saving and closing -----------------------------------------------------------------------

void Kovrel_DlgComposite::SaveKeyAssignment() {
    // 1. The macros go back into the working store first.
    macroPage_.StopRecording();
    macroPage_.SyncCycleField();
    macroEditor_.CommitMacros();
    macroEditor_.ClearModified();
    // 2-4, 6. The record.
    KeyChoice choice;
    choice.pageKind = pageKind_;
    choice.capturedKey = capturedKey_;
    choice.hasMacros = !macroEditor_.Entries().empty();
    if (choice.hasMacros) {
        choice.macroId = MacroIdAt(macroEditor_.Current());
        choice.cycles = static_cast<std::uint8_t>(ReadDecimal(macroEditor_.CycleField()) & 0xFF);
    }
    if (auto* media = Template().ControlAs<QComboBox>(ids::kMediaList)) {
        choice.mediaIndex = std::max(0, media->currentIndex());
    }
    if (auto* functions = Template().ControlAs<QComboBox>(ids::kFunctionList)) {
        choice.functionIndex = std::max(0, functions->currentIndex());
    }
    kovrel::SaveKeyAssignment(WorkingStore(), host_.ActiveArea(), recordNumber_, choice);
    // 5, 7. The key buttons' looks and tool tips; the main window has changes to apply.
    host_.AssignmentSaved();
    SetModified(false);
}

void Kovrel_DlgComposite::CloseEditor() {
    hooks_.Remove();
    macroPage_.Close();
    SetModified(false);
    if (openCount_ > 0) {
        --openCount_;
    }
}

void Kovrel_DlgComposite::OnOK() {
    if (!IsOpen()) {
        return;
    }
    SaveKeyAssignment();
    CloseEditor();
    CBaseDialog::OnOK();
}

void Kovrel_DlgComposite::OnCancel() {
    if (!IsOpen()) {
        return;
    }
    CloseEditor();
    CBaseDialog::OnCancel();
}

void Kovrel_DlgComposite::CloseAsCancelled() {
    OnCancel();
}

// ---- Keys -------------------------------------------------------------------------------------

void Kovrel_DlgComposite::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Neither closes the editor.
        event->accept();
        return;
    case Qt::Key_F1:
        if (!Recording()) {
            host_.OpenHelp();
        }
        event->accept();
        return;
    default:
        CBaseDialog::keyPressEvent(event);
        return;
    }
}

void Kovrel_DlgComposite::keyReleaseEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        CBaseDialog::keyReleaseEvent(event);
        return;
    }
}

void Kovrel_DlgComposite::InstallCaptureHooks() {
    if (!hooks_.Installed()) {
        translator_.Reset();
    }
    hooks_.Install(this, [this](QKeyEvent& event) { return RouteCaptureEvent(event); });
}

void Kovrel_DlgComposite::OnRecordingChanged(bool recording) {
    if (recording) {
        translator_.Reset();
        hooks_.Install(
            this, [this](QKeyEvent& event) { return RouteRecordingEvent(event); },
            [this] { macroPage_.StopRecording(); });
        // The desktop keeps its keyboard unless recording: Alt+Tab, the Super keys and the
        // shortcuts are then recorded instead of acting. Losing the grab (another window took
        // the focus, the editor hid) ends the recording.
        grab_ = std::make_unique<controls::KeyboardGrab>(this);
        connect(grab_.get(), &controls::KeyboardGrab::lost, this,
                [this] { macroPage_.StopRecording(); });
    } else {
        if (grab_) {
            // This may run inside the guard's own `lost`: it goes once the event is done.
            grab_->Release();
            grab_.release()->deleteLater();
        }
        hooks_.Remove();
    }
}

std::uint64_t Kovrel_DlgComposite::NowMs() const {
    return static_cast<std::uint64_t>(clock_.elapsed() + eventClockOffset_);
}

std::uint64_t Kovrel_DlgComposite::EventTimeMs(const QKeyEvent& event) const {
    if (event.timestamp() == 0) {
        return NowMs();
    }
    // Pauses are measured between the events' own time stamps; the clock follows them so that
    // the start of a recording is measured on the same scale.
    eventClockOffset_ = static_cast<std::int64_t>(event.timestamp()) - clock_.elapsed();
    return event.timestamp();
}

} // namespace kovrel::dialogs::composite
