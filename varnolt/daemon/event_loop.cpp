/*
 * Multiplexes file descriptors and one-shot timers on one thread with ppoll. Each pass of Run
 * snapshots the watched descriptors and sleeps until an fd is ready or the earliest timer is due.
 * It then fires every due timer, then calls the handlers of ready descriptors. Timers live in two
 * maps that change together: timers_ is ordered by due time for firing, and timerDue_ is keyed by
 * id so CancelTimer can rebuild the key.
 */
#include "varnolt/daemon/event_loop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>

namespace kovrel::varnolt {

void EventLoop::Watch(int fd, short events, FdHandler handler) {
    // Watching an fd again replaces its events and handler; the handler sits in a shared_ptr so
    // Run can hold it past an Unwatch.
    fds_[fd] = Watched{events, std::make_shared<FdHandler>(std::move(handler))};
}

void EventLoop::SetEvents(int fd, short events) {
    // An fd that is not watched is ignored rather than added.
    auto it = fds_.find(fd);
    if (it != fds_.end()) {
        it->second.events = events;
    }
}

void EventLoop::Unwatch(int fd) {
    fds_.erase(fd);
}

EventLoop::TimerId EventLoop::AddTimer(Clock::duration after, std::function<void()> callback) {
    return AddTimerAt(Clock::now() + after, std::move(callback));
}

EventLoop::TimerId EventLoop::AddTimerAt(Clock::time_point due, std::function<void()> callback) {
    const TimerId id = nextTimer_++;
    timers_.emplace(std::make_pair(due, id), std::move(callback));
    timerDue_[id] = due;
    return id;
}

void EventLoop::CancelTimer(TimerId id) {
    auto it = timerDue_.find(id);
    if (it == timerDue_.end()) {
        return;
    }
    timers_.erase(std::make_pair(it->second, id));
    timerDue_.erase(it);
}

std::optional<EventLoop::Clock::duration> EventLoop::NextTimeout() const {
    if (timers_.empty()) {
        return std::nullopt;
    }
    return std::max(timers_.begin()->first.first - Clock::now(), Clock::duration::zero());
}

void EventLoop::RunDueTimers() {
    const auto now = Clock::now();
    // now is read once, so a callback that arms a timer due after that instant waits for the next
    // pass instead of running in this loop.
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        // The node leaves both maps before its callback runs, so the callback may add or cancel
        // timers, and cancelling its own id finds nothing.
        auto node = timers_.extract(timers_.begin());
        timerDue_.erase(node.key().second);
        node.mapped()();
    }
}

void EventLoop::Run() {
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    running_ = true;
    std::vector<pollfd> polled;
    while (running_) {
        polled.clear();
        for (const auto& [fd, watched] : fds_) {
            polled.push_back(pollfd{fd, watched.events, 0});
        }
        // ppoll waits to the microsecond, so a simulated 1 ms transfer takes 1 ms, not 2.
        const auto timeout = NextTimeout();
        timespec ts{};
        if (timeout) {
            // With 1.5 ms left, 1500000 ns gives tv_sec 0 and tv_nsec 1500000; with no timer, the
            // null timeout waits on the descriptors alone.
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*timeout).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        }
        const int rc = ::ppoll(polled.data(), polled.size(), timeout ? &ts : nullptr, nullptr);
        // EINTR just starts another pass; any other error ends Run.
        if (rc < 0 && errno != EINTR) {
            break;
        }
        RunDueTimers();
        for (const auto& p : polled) {
            // A Stop from a timer or handler skips the rest of this pass's events.
            if (p.revents == 0 || !running_) {
                continue;
            }
            // A handler may unwatch this or another fd; look it up afresh and keep the
            // handler alive while it runs.
            auto it = fds_.find(p.fd);
            if (it == fds_.end()) {
                continue;
            }
            auto handler = it->second.handler;
            (*handler)(p.revents);
        }
    }
}

} // namespace kovrel::varnolt
