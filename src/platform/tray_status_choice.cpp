/*
 * Picks the icon to show from the activity and icon given, remembering the last non-zero icon of
 * activity 0. Each change is decided and handed to `show_` under the same lock that SetCurrentIcon
 * uses.
 */
#include "platform/tray_status_choice.h"

namespace kovrel::platform {

void TrayStatusChoice::SetCurrentIcon(int iconId) {
    std::lock_guard lock(mutex_);
    current_ = iconId;
}

int TrayStatusChoice::CurrentIcon() const {
    std::lock_guard lock(mutex_);
    return current_;
}

int TrayStatusChoice::RememberedIcon() const {
    std::lock_guard lock(mutex_);
    return remembered_;
}

void TrayStatusChoice::SetTrayStatus(int activity, int icon) {
    std::lock_guard lock(mutex_);
    int show = 0;
    if (activity == 1) {
        show = kTrayIconActive;
    } else if (icon != 0) {
        show = icon;
        remembered_ = icon;
    } else {
        show = remembered_;
    }
    // Example: activity 0 with icon 0 while 128 is shown and remembered changes nothing and calls
    // nothing.
    if (show == current_) {
        return;
    }
    current_ = show;
    if (show_) {
        show_(show);
    }
}

} // namespace kovrel::platform
