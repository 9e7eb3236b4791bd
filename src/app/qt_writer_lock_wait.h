#pragma once
// How the application waits for the configuration writer's lock (platform/writer_lock.h) that
// kovrelctl or another program holds: never by blocking the interface thread. It tries again
// every 50 ms from a local event loop that keeps timers, painting and the device link's messages
// running (user input waits until the end), shows the busy indicator meanwhile, and gives up
// after a time-out. Off the interface thread it sleeps between tries instead.

#include "platform/writer_lock.h"

#include <chrono>
#include <functional>

namespace kovrel::app {

class QtWriterLockWait final : public platform::WriterLockWait {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

    bool Wait(const std::function<bool()>& tryLock) override;

    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds Timeout() const { return timeout_; }
    // Run when a wait on the interface thread starts and ends (the busy indicator).
    void SetBusyHooks(std::function<void()> started, std::function<void()> ended);

private:
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::function<void()> started_;
    std::function<void()> ended_;
};

} // namespace kovrel::app
