#pragma once
// The tray status as workers set it: which status icon the tray shows. activity 1 shows the
// activity icon 142 without remembering it; activity 0 with a non-zero icon shows that icon and
// remembers it; activity 0 with icon 0 shows the remembered icon (128 until another is
// remembered). The tray is told only when the icon to show differs from the one shown now.
//
// Each change is decided and handed on (`show`) under one lock, so whichever threads decide
// them, the interface thread receives the changes in the order they were decided and ends up
// showing the current icon.

#include "platform/tray_status.h"

#include <functional>
#include <mutex>

namespace kovrel::platform {

inline constexpr int kTrayIconProgram = 128;
inline constexpr int kTrayIconActive = 142;

class TrayStatusChoice final : public TrayStatus {
public:
    // Called with the lock held, so it must only queue the change (for the interface thread).
    using Show = std::function<void(int iconId)>;

    explicit TrayStatusChoice(Show show) : show_(std::move(show)) {}

    // The icon the tray shows now, as the main window sets it without a status change: 128
    // when it adds the tray icon, 0 when it removes it. Any thread.
    void SetCurrentIcon(int iconId);
    int CurrentIcon() const;
    int RememberedIcon() const;

    // Any thread.
    void SetTrayStatus(int activity, int icon) override;

private:
    Show show_;
    mutable std::mutex mutex_;
    int current_ = 0;
    int remembered_ = kTrayIconProgram;
};

} // namespace kovrel::platform
