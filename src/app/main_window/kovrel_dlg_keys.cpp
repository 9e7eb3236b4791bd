// The keyboard picture's flows: key clicks, the colour-keys mode, Apply with its busy indicator,
// restoring the defaults, RefreshKeyButtons and the G-key bank.

#include "app/interface_services.h"
#include "app/main_window/flip_switch.h"
#include "app/main_window/function_buttons.h"
#include "app/main_window/kovrel_dlg.h"
#include "app/main_window/main_window_ids.h"
#include "device/device_link.h"
#include "model/apply_configuration.h"
#include "model/key_controls.h"
#include "model/reset_profile_keys.h"
#include "platform/message_box.h"
#include "profiles/config_file.h"
#include "profiles/config_writer.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"
#include "skin/widgets/skin_pictures.h"

#include <QTimer>

namespace kovrel::app {

namespace {

// How long the busy indicator stays after Apply's work.
constexpr int kBusyTail = 100;

} // namespace

int CKovrelDlg::GBank() const {
    return env_.link.channel.GBank();
}

int CKovrelDlg::ActiveArea() {
    return ActiveProfile(env_.link.currentProfile);
}

// Clearing pending also clears pendingAllProfiles_, so a later change is applied without the
// all-profiles flag. The Apply button, when the template has it, is enabled exactly while changes
// are pending.
void CKovrelDlg::SetPendingChanges(bool pending) {
    pending_ = pending;
    if (!pending) {
        pendingAllProfiles_ = false;
    }
    if (QWidget* apply = Template().Control(ids::kApply)) {
        apply->setEnabled(pending);
    }
}

// The control id becomes a key index through the current G bank, so the same G button can stand
// for different keys. A negative index means the control is no key, and the click does nothing.
void CKovrelDlg::KeyClick(int controlId) {
    const int bank = GBank();
    const int keyIndex = KeyIndexOfControl(controlId, bank);
    if (keyIndex < 0) {
        return;
    }
    if (colourMode_) {
        // In colour-keys mode a click only toggles the key's mark in the active profile's area. It
        // opens no editor and marks the changes as pending.
        const int record = MarkRecordOfControl(controlId, bank);
        bool marked = false;
        {
            auto lock = WorkingStore().Acquire();
            KeyRecord& entry = WorkingStore().Data().Record(ActiveArea(), record);
            // Any nonzero mark becomes 0, and 0 becomes 1.
            entry.mark = entry.mark != 0 ? 0 : 1;
            marked = entry.mark != 0;
        }
        keys_.ShowMark(controlId, marked, true);
        SetPendingChanges(true);
        return;
    }
    // The button stays shown pressed while the keyClick hook runs, then is released even when no
    // hook is set.
    if (auto* button = keys_.Button(controlId)) {
        button->setDown(true);
    }
    if (hooks_.keyClick) {
        hooks_.keyClick(controlId, keyIndex);
    }
    if (auto* button = keys_.Button(controlId)) {
        button->setDown(false);
    }
}

// After the flip, the marks of the active area and bank are shown or hidden to match the new mode,
// under the working store's lock.
void CKovrelDlg::ToggleColourMode() {
    colourMode_ = !colourMode_;
    ShowSwitchCaption(Template(), colourMode_);
    auto lock = WorkingStore().Acquire();
    keys_.ShowMarks(WorkingStore().Data(), ActiveArea(), GBank(), colourMode_);
}

void CKovrelDlg::ShowBusy() {
    // Only the first of nested calls (depth 0 to 1) shows the indicator and starts its 50 ms
    // timer. Later calls only count.
    if (busyDepth_++ == 0) {
        busy_.Show();
        env_.services.window.SetTimer(ids::kBusyTimer, 50);
    }
}

void CKovrelDlg::HideBusy() {
    // An unmatched HideBusy at depth 0 is ignored. Only the call that brings the depth back to 0
    // stops the timer and hides the indicator.
    if (busyDepth_ > 0 && --busyDepth_ == 0) {
        env_.services.window.KillTimer(ids::kBusyTimer);
        busy_.Hide();
    }
}

// The busy indicator shows even when nothing is pending. Pending is cleared only when both the
// working file was saved and ApplyConfiguration returned 1. Otherwise, as after a failed writer
// lock, Apply stays enabled for another try.
void CKovrelDlg::Apply() {
    ShowBusy();
    if (pending_) {
        // One writer at a time: the save and the download hold the configuration writer's lock
        // (waited for with the busy indicator; on a time-out the user is told and Apply stays).
        const platform::WriterLock writer = profiles::LockConfigurationForChange();
        if (writer) {
            auto lock = WorkingStore().Acquire();
            const bool saved = profiles::SaveWorkingFile(WorkingStore());
            const int applied = ApplyConfiguration(Keyboard(), pendingAllProfiles_);
            if (saved && applied == 1) {
                SetPendingChanges(false);
            }
        }
    }
    // The HideBusy that balances the ShowBusy above runs kBusyTail ms later. Because the timer's
    // context is this window, it does not fire once the window is gone.
    QTimer::singleShot(kBusyTail, this, [this] { HideBusy(); });
}

void CKovrelDlg::RestoreDefaults() {
    const platform::MessageAnswer answer =
        env_.services.messageBox.Show(LanguageText("MAIN_PROMPT_DEFAULT"), u"",
                                      platform::MessageButtons::YesNo, platform::MessageAnswer::No);
    // The default answer is No, so any answer but Yes leaves everything unchanged.
    if (answer != platform::MessageAnswer::Yes) {
        return;
    }
    // From the reset to the end of the Apply that writes it.
    const platform::WriterLock writer = profiles::LockConfigurationForChange();
    if (!writer) {
        return;
    }
    {
        auto lock = WorkingStore().Acquire();
        // Only the active area's keys for the current G bank are reset; the buttons and, in colour
        // mode, the marks are redrawn from the result.
        ResetProfileKeys(WorkingStore(), ActiveArea(), GBank());
        keys_.Refresh(WorkingStore().Data(), ActiveArea(), GBank());
        if (colourMode_) {
            keys_.ShowMarks(WorkingStore().Data(), ActiveArea(), GBank(), true);
        }
    }
    // Set before Apply, so that Apply actually writes the reset keys.
    SetPendingChanges(true);
    if (hooks_.restoreLightingDefaults) {
        hooks_.restoreLightingDefaults();
    }
    Apply();
}

void CKovrelDlg::RefreshKeyButtons() {
    auto lock = WorkingStore().Acquire();
    const int area = ActiveArea();
    keys_.Refresh(WorkingStore().Data(), area, GBank());
    keys_.ShowMarks(WorkingStore().Data(), area, GBank(), colourMode_);
    ApplyStoredFlip(Template());
}

void CKovrelDlg::ShowLockAB(int bank) {
    auto* lockAB = Template().ControlAs<skin::CPngButton>(ids::kLockAB);
    if (!lockAB) {
        return;
    }
    // The lamp picture's normal face lights A, its hover face lights B.
    const QImage* normal = skin::FindStatePicture(u"Skins\\main_normal.jpg");
    const QImage* over = skin::FindStatePicture(u"Skins\\main_over.jpg");
    const QImage* down = skin::FindStatePicture(u"Skins\\main_down.jpg");
    const QImage* disable = skin::FindStatePicture(u"Skins\\main_disable.jpg");
    // Odd banks show the hover picture and even banks the normal one; for example, bank 1 lights B
    // and bank 2 lights A.
    const QImage* shown = (bank & 1) ? over : normal;
    lockAB->SetStateImages(shown, shown, down, disable, disable);
    lockAB->Repaint();
}

// The new bank is recorded in shownBank_, and only the G buttons and marks are redrawn for it,
// then the lamp.
void CKovrelDlg::OnBankSwitch() {
    const int bank = GBank();
    shownBank_ = bank;
    {
        auto lock = WorkingStore().Acquire();
        const int area = ActiveArea();
        keys_.RefreshGButtons(WorkingStore().Data(), area, bank);
        keys_.ShowMarks(WorkingStore().Data(), area, bank, colourMode_);
    }
    ShowLockAB(bank);
}

} // namespace kovrel::app
