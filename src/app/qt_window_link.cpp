/*
 * Carries messages and timer requests from any thread to one handler on this object's thread.
 * SendMessage calls the handler directly on that thread and otherwise waits on sends_. PostMessage
 * only queues, gated by hasHandler_, an atomic copy of whether a handler is set. Timer requests
 * are recorded in wishes_ first and then applied to per-id QTimers on the object's thread.
 */
#include "app/qt_window_link.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kovrel::app {

namespace {
constexpr std::uint32_t kShortestTimerPeriod = 10;
}

QtWindowLink::QtWindowLink(QObject* parent)
    : QObject(parent), sends_([this](std::function<void()> work) {
          QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
      }) {}

QtWindowLink::~QtWindowLink() {
    Close();
}

bool QtWindowLink::OnInterfaceThread() const {
    return QThread::currentThread() == thread();
}

void QtWindowLink::SetHandler(WindowMessageHandler* handler) {
    handler_ = handler;
    // Stays false after Close even if a handler is set again, so PostMessage keeps refusing.
    hasHandler_.store(handler != nullptr && !sends_.Closed());
}

void QtWindowLink::Close() {
    sends_.Close();
    wishes_.Close();
    hasHandler_.store(false);
    handler_ = nullptr;
    // Timers are only stopped, not deleted; they stay children of this object.
    for (auto& [id, timer] : timers_) {
        timer->stop();
    }
}

std::intptr_t QtWindowLink::Deliver(std::uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam) {
    // The handler is read at delivery time, so a message queued before the handler went away
    // yields 0 and reaches nobody.
    return handler_ != nullptr ? handler_->HandleWindowMessage(message, wParam, lParam) : 0;
}

std::intptr_t QtWindowLink::SendMessage(std::uint32_t message, platform::WParam wParam,
                                        platform::LParam lParam) {
    if (sends_.Closed()) {
        return 0;
    }
    if (OnInterfaceThread()) {
        return Deliver(message, wParam, lParam);
    }
    return sends_.Call([this, message, wParam, lParam] { return Deliver(message, wParam, lParam); })
        .value_or(0);
}

bool QtWindowLink::PostMessage(std::uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) {
    // Only the atomic flag is read here, since handler_ belongs to the interface thread.
    if (!hasHandler_.load()) {
        return false;
    }
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { Deliver(message, wParam, lParam); },
        Qt::QueuedConnection);
    return true;
}

void QtWindowLink::SetTimer(std::uint32_t id, std::uint32_t milliseconds) {
    Wish(id, true, milliseconds);
}

void QtWindowLink::KillTimer(std::uint32_t id) {
    Wish(id, false, 0);
}

bool QtWindowLink::IsTimerArmed(std::uint32_t id) const {
    return wishes_.IsArmed(id);
}

void QtWindowLink::Wish(std::uint32_t id, bool armed, std::uint32_t milliseconds) {
    if (!wishes_.Record(id, armed, milliseconds)) {
        return; // closed
    }
    if (OnInterfaceThread()) {
        ApplyTimer(id);
    } else {
        QMetaObject::invokeMethod(
            this, [this, id] { ApplyTimer(id); }, Qt::QueuedConnection);
    }
}

void QtWindowLink::ApplyTimer(std::uint32_t id) {
    const auto wish = wishes_.TakeUnapplied(id);
    if (!wish) {
        return; // closed meanwhile, or a later call already brought it in line
    }
    // The map entry is created on first use and the timer is made once per id, then reused for
    // every later arm or kill.
    QTimer*& timer = timers_[id];
    if (timer == nullptr) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { TimerFired(id); });
    }
    // Example: a request of 0 ms starts the timer at 10 ms, while 250 ms stays 250 ms.
    if (wish->armed) {
        // Arming again restarts the period, as re-setting a window timer does.
        timer->start(static_cast<int>(std::max(wish->milliseconds, kShortestTimerPeriod)));
    } else {
        timer->stop();
    }
}

void QtWindowLink::TimerFired(std::uint32_t id) {
    if (!wishes_.IsArmed(id)) {
        return; // killed from another thread; the stop is on its way
    }
    if (handler_ != nullptr) {
        handler_->HandleTimer(id);
    }
}

} // namespace kovrel::app
