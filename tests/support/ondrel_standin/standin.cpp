// The stand-in service: the twelve exports over an in-process virtual keyboard.

#include "standin.h"

#include <ondrel/ondrel.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <sys/prctl.h>
#include <thread>
#include <vector>

namespace kovrel::standin {

namespace {

// True only for a non-null id whose first ONDREL_ID_SIZE bytes equal expected.
bool SameId(const std::uint8_t* id, const std::uint8_t (&expected)[ONDREL_ID_SIZE]) {
    return id != nullptr && std::memcmp(id, expected, ONDREL_ID_SIZE) == 0;
}

// One request handed out by RegisterLocked. Delete finds it by handle, and Notify picks targets by
// code.
struct Registration {
    std::uint32_t handle = 0;
    OndrelCallback callback = nullptr;
    std::uint32_t code = 0;
    bool standing = false; // a RequestAsyncRead (gets notifications); else a status write
};

// Work for the service thread. Report and Bank carry bytes to the keyboard, Event carries an event
// report to notify, and Count carries a device count of 0 or 1.
struct Job {
    enum class Kind { Report, Bank, Event, Count };
    Kind kind = Kind::Report;
    std::vector<std::uint8_t> bytes;
    int count = 0;
    // When the host wrote it, or the keyboard raised it: its transfer time counts from here.
    std::chrono::steady_clock::time_point sent = std::chrono::steady_clock::now();
};

// Exports run on the caller's thread under mutex_ and queue jobs. One worker thread then hands the
// jobs to the keyboard and the callbacks, in queue order. Keyboard calls and callbacks are made
// without mutex_ held.
class Service {
public:
    // The notifier is set before the worker starts, so every keyboard change after that becomes a
    // job through OnKeyboard.
    Service() {
        keyboard_.SetNotifier(
            [this](firmware::VirtualKeyboard::Notice notice) { OnKeyboard(notice); });
        thread_ = std::thread([this] { Run(); });
    }

    // stop_ is set under the lock so the worker's wait predicate sees it. Jobs still queued when
    // the worker stops are not processed.
    ~Service() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
        // Cleared after the join, so later keyboard changes no longer call into this object.
        keyboard_.SetNotifier({});
    }

    firmware::VirtualKeyboard& Keyboard() { return keyboard_; }

    // --- exports -------------------------------------------------------------------------------

    int Init() {
        std::lock_guard lock(mutex_);
        ++stats_.init;
        if (initResult_ > 0) {
            initialised_ = true;
        }
        return initResult_;
    }

    // Returns 0 when not initialised. Otherwise it drops every registration, so no later
    // notification reaches an old callback.
    int End() {
        std::lock_guard lock(mutex_);
        if (!initialised_) {
            return 0;
        }
        registrations_.clear();
        initialised_ = false;
        return 1;
    }

    // The checks run under mutex_, but IsPlugged and the one-shot action run after the lock is
    // released, so the action may call exports. The count is read before the action runs: an
    // action that unplugs still leaves this call returning 1.
    int DeviceCount(const std::uint8_t* id, OndrelCallback callback, std::uint32_t code,
                    std::uint32_t check) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            ++stats_.deviceCountQueries;
            // Refuse gives 1 to go on, otherwise the error code returned here.
            const int refused = Refuse(id, callback, code, nullptr, 0, check);
            if (refused != 1) {
                return refused;
            }
            if (!SameId(id, ONDREL_ID_CONTROL)) {
                return ONDREL_ERROR_ARGUMENT;
            }
            // swap empties onNextCountQuery_, so the action runs on one accepted query only.
            action.swap(onNextCountQuery_);
        }
        const int count = keyboard_.IsPlugged() ? 1 : 0;
        if (action) {
            action();
        }
        return count;
    }

    // Replaces any pending action. It runs on the thread of the next count query that passes the
    // checks.
    void OnNextCountQuery(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        onNextCountQuery_ = std::move(action);
    }

    // With exact, length must equal ONDREL_REPORT_SIZE and 1 is returned; without it, any length
    // from 1 to that size is returned as given. The order of the checks decides which error a bad
    // call gets: not ready, bad buffer, Refuse, wrong id, then unplugged.
    int Write(const std::uint8_t* id, OndrelCallback callback, std::uint32_t code,
              const std::uint8_t* data, int length, std::uint32_t check, bool exact) {
        const bool plugged = keyboard_.IsPlugged(); // never ask the keyboard under our lock
        std::lock_guard lock(mutex_);
        ++stats_.writeOne;
        if (!initialised_) {
            return ONDREL_ERROR_NOT_READY;
        }
        if (data == nullptr || length <= 0 || length > ONDREL_REPORT_SIZE ||
            (exact && length != ONDREL_REPORT_SIZE)) {
            return ONDREL_ERROR_ARGUMENT;
        }
        const int refused =
            Refuse(id, callback, code, data, static_cast<std::size_t>(length), check);
        if (refused != 1) {
            return refused;
        }
        if (!SameId(id, ONDREL_ID_CONTROL)) {
            return ONDREL_ERROR_ARGUMENT;
        }
        if (!plugged) {
            return ONDREL_ERROR_NO_DEVICE;
        }
        // Shorter data is zero-padded to the full report size. For example, 3 bytes become those 3
        // followed by zeros.
        std::vector<std::uint8_t> report(ONDREL_REPORT_SIZE, 0);
        std::copy_n(data, length, report.begin());
        // Only queued here; the keyboard handles it later on the worker, after the simulated
        // delay. A positive return therefore means accepted, not handled.
        EnqueueLocked(Job{Job::Kind::Report, std::move(report), 0});
        ++stats_.writeOneAccepted;
        return exact ? 1 : length;
    }

    // The registration, with standing false, is made before the plugged check. So an unplugged
    // call still hands out a handle that Delete accepts. Notify never calls such a registration,
    // since it only calls standing ones.
    int StatusWrite(const std::uint8_t* id, OndrelCallback callback, std::uint32_t code,
                    const std::uint8_t* data, int length, std::uint32_t check,
                    std::uint32_t* handle) {
        const bool plugged = keyboard_.IsPlugged();
        std::lock_guard lock(mutex_);
        ++stats_.statusWrite;
        if (!initialised_) {
            return ONDREL_ERROR_NOT_READY;
        }
        if (data == nullptr || length <= 0 || length > ONDREL_REPORT_SIZE) {
            return ONDREL_ERROR_ARGUMENT;
        }
        const int refused =
            Refuse(id, callback, code, data, static_cast<std::size_t>(length), check);
        if (refused != 1) {
            return refused;
        }
        if (!SameId(id, ONDREL_ID_BANK) || code != ONDREL_CODE_LED) {
            return ONDREL_ERROR_ARGUMENT;
        }
        const std::uint32_t h = RegisterLocked(callback, code, false);
        if (handle != nullptr) {
            *handle = h;
        }
        if (!plugged) {
            return ONDREL_ERROR_NO_DEVICE;
        }
        // Bank data is queued at its given length, without padding.
        EnqueueLocked(Job{Job::Kind::Bank, std::vector<std::uint8_t>(data, data + length), 0});
        return 1;
    }

    // Accepts two pairs: the event id with CONS, or the control id with CTRL. Count notices use
    // CTRL, so only the reply request gets them. There is no plugged check: a request can stand
    // while the keyboard is away.
    int AsyncRead(const std::uint8_t* id, OndrelCallback callback, std::uint32_t code,
                  std::uint32_t check, std::uint32_t* handle) {
        std::lock_guard lock(mutex_);
        ++stats_.asyncRead;
        const int refused = Refuse(id, callback, code, nullptr, 0, check);
        if (refused != 1) {
            return refused;
        }
        const bool events = SameId(id, ONDREL_ID_EVENT) && code == ONDREL_CODE_CONS;
        const bool replies = SameId(id, ONDREL_ID_CONTROL) && code == ONDREL_CODE_CTRL;
        if (callback == nullptr || !(events || replies)) {
            return ONDREL_ERROR_ARGUMENT;
        }
        const std::uint32_t h = RegisterLocked(callback, code, true);
        if (handle != nullptr) {
            *handle = h;
        }
        return 1;
    }

    // Both delete exports come here and remove either kind of registration. Handle 0 is never
    // handed out, so it always returns 0.
    int Delete(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        ++stats_.deletes;
        if (!initialised_) {
            return ONDREL_ERROR_NOT_READY;
        }
        const auto it = std::find_if(registrations_.begin(), registrations_.end(),
                                     [handle](const auto& r) { return r.handle == handle; });
        if (handle == 0 || it == registrations_.end()) {
            return 0;
        }
        registrations_.erase(it);
        return 1;
    }

    // --- controls ------------------------------------------------------------------------------

    void Reset() {
        WaitIdle();
        {
            std::lock_guard lock(mutex_);
            registrations_.clear();
            initialised_ = false;
            initResult_ = 1;
            onNextCountQuery_ = nullptr;
        }
        keyboard_.ClearFaults();
        keyboard_.SetRoundTripDelay(std::chrono::microseconds(0));
        keyboard_.Unplug();
        // Memory is replaced while unplugged, so the Plug that follows starts from factory
        // contents.
        keyboard_.SetMemory(firmware::FactoryMemory());
        keyboard_.Plug();
        WaitIdle();
        keyboard_.ClearLog();
        std::lock_guard lock(mutex_);
        stats_ = Stats{};
    }

    void SetInitResult(int result) {
        std::lock_guard lock(mutex_);
        initResult_ = result;
    }

    // inFlight_ rises when a job is queued and falls only after Run has processed it, its
    // notifications included.
    bool Idle() const { return inFlight_.load() == 0; }

    // Polls every millisecond and returns at once when nothing is in flight.
    void WaitIdle() const {
        while (!Idle()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // registrations counts standing requests only; status-write registrations are left out.
    Stats GetStats() {
        std::lock_guard lock(mutex_);
        Stats stats = stats_;
        stats.registrations =
            static_cast<int>(std::count_if(registrations_.begin(), registrations_.end(),
                                           [](const auto& r) { return r.standing; }));
        return stats;
    }

private:
    // Checks the call's state and check value; 1 when it may go on.
    int Refuse(const std::uint8_t* id, OndrelCallback callback, std::uint32_t code,
               const std::uint8_t* payload, std::size_t length, std::uint32_t check) {
        // Needs mutex_ held by the caller. A check value that differs from OndrelCheckValue of the
        // same arguments is counted in stats and refused.
        if (!initialised_) {
            return ONDREL_ERROR_NOT_READY;
        }
        if (id == nullptr) {
            return ONDREL_ERROR_ARGUMENT;
        }
        if (OndrelCheckValue(id, callback, code, payload, length) != check) {
            ++stats_.checkFailures;
            return ONDREL_ERROR_CHECK;
        }
        return 1;
    }

    // Handles start at 1 and skip 0 when the counter wraps, since Delete treats 0 as no
    // registration.
    std::uint32_t RegisterLocked(OndrelCallback callback, std::uint32_t code, bool standing) {
        const std::uint32_t handle = nextHandle_++;
        if (nextHandle_ == 0) {
            nextHandle_ = 1;
        }
        registrations_.push_back(Registration{handle, callback, code, standing});
        return handle;
    }

    // The caller holds mutex_. inFlight_ rises before the job is visible, so Idle cannot read true
    // between queueing and processing.
    void EnqueueLocked(Job job) {
        ++inFlight_;
        jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

    // For callers not holding mutex_, such as OnKeyboard.
    void Enqueue(Job job) {
        std::lock_guard lock(mutex_);
        EnqueueLocked(std::move(job));
    }

    // Called by the keyboard, on whatever thread made the change, with no keyboard lock held.
    void OnKeyboard(firmware::VirtualKeyboard::Notice notice) {
        switch (notice) {
        case firmware::VirtualKeyboard::Notice::EventQueued:
            // Drains every pending event report, each into its own job, so they keep their order.
            for (auto& report : keyboard_.TakeEventReports()) {
                Enqueue(Job{Job::Kind::Event, std::move(report), 0});
            }
            break;
        case firmware::VirtualKeyboard::Notice::Plugged:
            Enqueue(Job{Job::Kind::Count, {}, 1});
            break;
        case firmware::VirtualKeyboard::Notice::Unplugged:
            Enqueue(Job{Job::Kind::Count, {}, 0});
            break;
        }
    }

    void Run() {
        // The simulated transfer times are waits to the microsecond; the default timer slack
        // (50 us) would add to every one of them.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // Jobs run one at a time, in queue order, outside the lock, so exports keep working while
        // a job sleeps.
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                // Checked after every wake-up, before a job is taken, so a stop request wins over
                // queued jobs.
                if (stop_) {
                    return;
                }
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            Process(job);
            // Only now: whoever watches Idle() must see the job's notifications delivered.
            --inFlight_;
        }
    }

    // A transfer reaches the other side `delay` after it left. Waits to that moment rather than
    // for `delay` from now, so the time this thread took to get to the job (and to wake up from
    // the previous wait) is not added on top.
    void Process(const Job& job) {
        // The delay is read per job, so a change applies from the next job. For example, with 500
        // us and a report sent at t, the keyboard gets it at t+500 us and replies are delivered at
        // t+1000 us, unless handling runs past that.
        const auto delay = keyboard_.RoundTripDelay();
        const auto arrival = job.sent + delay;
        switch (job.kind) {
        case Job::Kind::Report: {
            std::this_thread::sleep_until(arrival);
            const auto replies = keyboard_.HandleReport(job.bytes);
            // A report with no replies costs only the one-way wait.
            if (!replies.empty()) {
                std::this_thread::sleep_until(arrival + delay);
            }
            for (const auto& reply : replies) {
                Notify(ONDREL_KIND_INPUT, ONDREL_CODE_CTRL, reply.data(),
                       static_cast<std::int32_t>(reply.size()), 0);
            }
            break;
        }
        case Job::Kind::Bank:
            std::this_thread::sleep_until(arrival);
            keyboard_.HandleBankWrite(job.bytes);
            break;
        case Job::Kind::Event: {
            std::this_thread::sleep_until(arrival);
            // The event code is read low byte first from ONDREL_OFFSET_EVENT; a report under 3
            // bytes gives 0.
            const std::uint16_t event =
                job.bytes.size() >= 3
                    ? static_cast<std::uint16_t>(job.bytes[ONDREL_OFFSET_EVENT] |
                                                 (job.bytes[ONDREL_OFFSET_EVENT + 1] << 8))
                    : 0;
            Notify(ONDREL_KIND_INPUT, ONDREL_CODE_CONS, job.bytes.data(),
                   static_cast<std::int32_t>(job.bytes.size()), event);
            break;
        }
        case Job::Kind::Count:
            // A count notice has no wait and no data, and carries the count in length; it goes to
            // CTRL requests.
            Notify(ONDREL_KIND_COUNT, ONDREL_CODE_CTRL, nullptr, job.count, 0);
            break;
        }
    }

    // Calls every standing request of `code`, without our lock (callbacks call exports).
    void Notify(std::int32_t kind, std::uint32_t code, const std::uint8_t* data,
                std::int32_t length, std::uint16_t event) {
        // Targets are copied under the lock, then each is checked again just before its call. So a
        // request deleted by an earlier callback in the same round is skipped. data points into
        // the job and is only valid during the call.
        std::vector<Registration> targets;
        {
            std::lock_guard lock(mutex_);
            for (const auto& r : registrations_) {
                if (r.standing && r.code == code) {
                    targets.push_back(r);
                }
            }
        }
        const OndrelNotification notification{kind, code, length, data, event};
        for (const auto& target : targets) {
            if (StillRegistered(target.handle)) {
                target.callback(&notification);
            }
        }
    }

    bool StillRegistered(std::uint32_t handle) {
        std::lock_guard lock(mutex_);
        return std::any_of(registrations_.begin(), registrations_.end(),
                           [handle](const auto& r) { return r.handle == handle; });
    }

    // Declared first, so it is built before the worker thread starts and destroyed after it has
    // been joined.
    firmware::VirtualKeyboard keyboard_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    // Atomic so Idle and WaitIdle can read it without mutex_.
    std::atomic<int> inFlight_{0};
    std::vector<Registration> registrations_;
    std::uint32_t nextHandle_ = 1;
    bool initialised_ = false;
    int initResult_ = 1;
    std::function<void()> onNextCountQuery_;
    Stats stats_;
    // Guarded by mutex_ and read in the worker's wait predicate.
    bool stop_ = false;
    std::thread thread_;
};

// Built on first use by any function or export here; there is one per process, destroyed at exit.
Service& Instance() {
    static Service service;
    return service;
}

} // namespace

firmware::VirtualKeyboard& Keyboard() {
    return Instance().Keyboard();
}
void Reset() {
    Instance().Reset();
}
void Plug() {
    Instance().Keyboard().Plug();
}
void Unplug() {
    Instance().Keyboard().Unplug();
}
bool RaiseEvent(std::uint16_t code) {
    return Instance().Keyboard().RaiseEvent(code);
}
bool Idle() {
    return Instance().Idle();
}
void WaitIdle() {
    Instance().WaitIdle();
}
void SetInitResult(int result) {
    Instance().SetInitResult(result);
}
void OnNextCountQuery(std::function<void()> action) {
    Instance().OnNextCountQuery(std::move(action));
}
Stats GetStats() {
    return Instance().GetStats();
}

} // namespace kovrel::standin

using kovrel::standin::Instance;

extern "C" {

// Accepts any level and reports success without doing anything.
int Debug(int) {
    return 1;
}
// The argument is ignored.
int Init(int) {
    return Instance().Init();
}
int End(void) {
    return Instance().End();
}

// The trailing handle pointer is ignored; a count query makes no registration.
int RequestGetDeviceCount(const uint8_t* id, OndrelCallback callback, uint32_t code, uint32_t check,
                          uint32_t*) {
    return Instance().DeviceCount(id, callback, code, check);
}

int DeleteRequestFromUnitId(uint32_t handle) {
    return Instance().Delete(handle);
}
// Same as DeleteRequestFromUnitId: both remove by handle.
int DeleteRequestFromHandle(uint32_t handle) {
    return Instance().Delete(handle);
}

int RequestWrite(const uint8_t* id, OndrelCallback callback, uint32_t code, const uint8_t* data,
                 int length, uint32_t check, uint32_t*) {
    // On success returns the length written; partial reports are allowed.
    return Instance().Write(id, callback, code, data, length, check, false);
}

int RequestWriteOne(const uint8_t* id, OndrelCallback callback, uint32_t code,
                    const uint8_t* report, int length, uint32_t check, uint32_t*) {
    // Only full-size reports are accepted, and 1 is returned.
    return Instance().Write(id, callback, code, report, length, check, true);
}

int RequestStatusWrite(const uint8_t* id, OndrelCallback callback, uint32_t code,
                       const uint8_t* data, int length, uint32_t check, uint32_t* handle) {
    return Instance().StatusWrite(id, callback, code, data, length, check, handle);
}

int RequestStatusGet(const uint8_t*, OndrelCallback, uint32_t, uint8_t*, int, uint32_t, uint32_t*) {
    // Always unsupported; no argument is read.
    return ONDREL_ERROR_UNSUPPORTED;
}

int RequestAsyncRead(const uint8_t* id, OndrelCallback callback, uint32_t code, uint32_t check,
                     uint32_t* handle) {
    return Instance().AsyncRead(id, callback, code, check, handle);
}

int RequestStatusSetFeature(const uint8_t*, OndrelCallback, uint32_t, const uint8_t*, int, uint32_t,
                            uint32_t*) {
    // Always unsupported; no argument is read.
    return ONDREL_ERROR_UNSUPPORTED;
}

} // extern "C"
