#pragma once
// The tray status as workers set it, on the interface thread: the choice of icon (and the order
// of its changes) is platform::TrayStatusChoice; this hands each change to the tray icon on the
// interface thread.

#include "platform/tray_status_choice.h"

#include <QObject>

namespace kovrel::app {

using platform::kTrayIconActive;
using platform::kTrayIconProgram;

// The tray icon's side; called on the interface thread.
class TrayIconSink {
public:
    virtual ~TrayIconSink() = default;
    virtual void ShowStatusIcon(int iconId) = 0;
};

class TrayStatusRelay final : public QObject, public platform::TrayStatus {
    Q_OBJECT
public:
    // Created on the interface thread.
    explicit TrayStatusRelay(QObject* parent = nullptr);

    // The tray icon registers itself once it exists, and unregisters (nullptr) before it goes
    // away; interface thread.
    void SetSink(TrayIconSink* sink);

    // See platform::TrayStatusChoice. Any thread.
    void SetCurrentIcon(int iconId) { choice_.SetCurrentIcon(iconId); }
    int CurrentIcon() const { return choice_.CurrentIcon(); }
    int RememberedIcon() const { return choice_.RememberedIcon(); }
    void SetTrayStatus(int activity, int icon) override { choice_.SetTrayStatus(activity, icon); }

private:
    void Forward(int iconId);

    TrayIconSink* sink_ = nullptr; // interface thread
    platform::TrayStatusChoice choice_;
};

} // namespace kovrel::app
