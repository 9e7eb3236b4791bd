#include "app/tray_status_relay.h"

namespace kovrel::app {

TrayStatusRelay::TrayStatusRelay(QObject* parent)
    : QObject(parent), choice_([this](int iconId) {
          // Queued events reach the interface thread in the order queued.
          QMetaObject::invokeMethod(
              this, [this, iconId] { Forward(iconId); }, Qt::QueuedConnection);
      }) {}

void TrayStatusRelay::SetSink(TrayIconSink* sink) {
    sink_ = sink;
}

void TrayStatusRelay::Forward(int iconId) {
    if (sink_ != nullptr) {
        sink_->ShowStatusIcon(iconId);
    }
}

} // namespace kovrel::app
