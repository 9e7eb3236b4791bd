#include "device/clock.h"

#include <sys/prctl.h>
#include <thread>

namespace kovrel::device {

namespace {

class SteadyClock final : public Clock {
public:
    void Sleep(std::chrono::milliseconds duration) override {
        // The pauses are part of the protocol's timing (10 ms before EndConfig): without a
        // timer slack they end on time instead of up to 50 us late.
        thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
        (void)precise;
        std::this_thread::sleep_for(duration);
    }

    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
                 std::chrono::milliseconds timeout, const std::function<bool()>& ready) override {
        return condition.wait_for(lock, timeout, ready);
    }
};

} // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

} // namespace kovrel::device
