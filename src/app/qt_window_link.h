#pragma once
// The window link on the interface thread. Messages and timers reach the main window's handler
// there: SendMessage from another thread queues the message and waits for the handler's result,
// on the interface thread it calls the handler at once; PostMessage queues; timers are QTimers
// keyed by id, armed and killed from any thread. What crosses threads (the waiting senders, the
// timer wishes) is kept by platform::InterfaceThreadCalls and platform::TimerWishes; this class
// only queues on the interface thread and drives the QTimers.
//
// Shutdown: Close() drops the handler, stops every timer and releases every sender still
// waiting (they get 0), so a worker blocked in SendMessage can be joined from the interface
// thread without waiting for itself.

#include "app/window_message_handler.h"
#include "platform/interface_thread_calls.h"
#include "platform/timer_wishes.h"
#include "platform/window_link.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <map>

class QTimer;

namespace kovrel::app {

class QtWindowLink final : public QObject, public platform::WindowLink {
    Q_OBJECT
public:
    // Created on the interface thread; that thread's event loop delivers everything.
    explicit QtWindowLink(QObject* parent = nullptr);
    ~QtWindowLink() override;

    // The main window registers itself (interface thread); nullptr means no window.
    void SetHandler(WindowMessageHandler* handler);
    // See above; interface thread. Afterwards every call answers 0 or false and does nothing.
    void Close();

    std::intptr_t SendMessage(std::uint32_t message, platform::WParam wParam,
                              platform::LParam lParam) override;
    bool PostMessage(std::uint32_t message, platform::WParam wParam,
                     platform::LParam lParam) override;
    // A period below 10 ms runs at 10 ms, as window timers do, so that a zero-delay timer whose
    // handler does not kill it at once cannot keep the interface thread busy.
    void SetTimer(std::uint32_t id, std::uint32_t milliseconds) override;
    void KillTimer(std::uint32_t id) override;

    // Whether timer `id` is armed now (interface thread; for tests).
    bool IsTimerArmed(std::uint32_t id) const;

private:
    bool OnInterfaceThread() const;
    std::intptr_t Deliver(std::uint32_t message, platform::WParam wParam, platform::LParam lParam);
    void Wish(std::uint32_t id, bool armed, std::uint32_t milliseconds);
    void ApplyTimer(std::uint32_t id);
    void TimerFired(std::uint32_t id);

    // Interface thread only.
    WindowMessageHandler* handler_ = nullptr;
    std::map<std::uint32_t, QTimer*> timers_;

    // Shared with the callers on other threads.
    std::atomic<bool> hasHandler_{false};
    platform::InterfaceThreadCalls<std::intptr_t> sends_;
    platform::TimerWishes wishes_;
};

} // namespace kovrel::app
