#include "profiles/profile_switching.h"

#include "model/configuration_store.h"
#include "model/user_messages.h"
#include "profiles/config_file.h"
#include "profiles/config_writer.h"
#include "profiles/settings.h"

namespace kovrel::profiles {

int ReloadConfigurationFromKeyboard(KeyboardAccess keyboard, ProfileWindow* window) {
    // From the read of the working file and the keyboard to the write of the working file.
    const platform::WriterLock writer = LockConfigurationForChange();
    EnsureDataFolder();
    const std::filesystem::path workingFile = WorkingConfigurationFile();
    // What only this computer keeps (marks, G keys, texts) comes from the working file, the
    // keyboard's part from the keyboard; reading the keyboard runs outside the store's lock.
    const std::optional<Configuration> local = ReadWorkingFileForLocalParts(workingFile);
    Configuration read;
    // Without the lock another writer may be half-way: what was read before cannot be trusted
    // either, so the store is treated as a failed read (Apply refuses) until the next reload.
    const bool exported = writer && keyboard.currentProfile.Get() >= 0 &&
                          ExportKeyboard(workingFile, keyboard, local ? &*local : nullptr, &read) ==
                              ExportResult::Done;
    ConfigurationStore& working = WorkingStore();
    int result = 0;
    {
        const auto lock = working.Acquire();
        if (exported) {
            working.Replace(std::move(read));
            result = 1;
        } else {
            Configuration empty = EmptyConfiguration();
            empty.notRead = true;
            working.Replace(std::move(empty));
        }
        if (window != nullptr) {
            window->RefreshKeyButtons();
        }
    }
    if (window != nullptr) {
        window->DisableApply();
    }
    return result;
}

int ProfileSwitcher::SwitchProfile(int n) {
    if (n >= 3) {
        n = 0;
    }
    if (window_.IsEditorOpen()) {
        ShowLanguageMessage("PROFILE_SEELCT_PROMPT2");
        return 0;
    }
    bool asked = false;
    bool dropEdits = false;
    if (window_.HasUnappliedChanges() && !asking_) {
        asking_ = true;
        const bool save = AskLanguageQuestion("PROFILE_SELECT_PROMPT", false);
        asking_ = false;
        asked = true;
        if (save) {
            window_.SendApply();
        } else {
            dropEdits = true;
        }
    }
    // The question is answered before the lock is taken: no other writer waits on a dialog.
    const platform::WriterLock writer = LockConfigurationForChange();
    if (!writer) {
        return 0;
    }
    if (dropEdits) {
        // The edits go only once the working file has been read back; otherwise they stay, and
        // so does Apply.
        if (keyboard_.currentProfile.Cached() >= 0 &&
            LoadConfigurationFile(WorkingConfigurationFile(), WorkingStore()) != 1) {
            ShowLanguageMessage("PROFILE_RELOAD_FAILED");
            return 0;
        }
        window_.DisableApply();
    }
    if (n >= 0 && keyboard_.currentProfile.Set(n) != 1) {
        // The keyboard kept its profile: the buttons and the menu keep showing it.
        ShowLanguageMessage("PROFILE_SWITCH_FAILED");
        if (dropEdits) {
            const auto lock = WorkingStore().Acquire();
            window_.RefreshKeyButtons();
        }
        return 0;
    }
    if (!asked && n >= 0) {
        window_.ShowProfileInDialog(n);
    }
    {
        const auto lock = WorkingStore().Acquire();
        window_.RefreshKeyButtons();
    }
    window_.RebuildProfileMenu();
    return 1;
}

} // namespace kovrel::profiles
