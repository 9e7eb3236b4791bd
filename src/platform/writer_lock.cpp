/*
 * Takes the configuration writer's lock as an exclusive flock on a file in the runtime folder,
 * held once per process by one ProcessHold. The first thread opens and locks the file, that same
 * thread may take it again (counted), and other threads of the process get Busy without touching
 * the file. LockConfigurationWriter tries once, then hands the retry to a wait: the one given,
 * else the installed service, else a SleepingWait with the default timeout. Each held WriterLock
 * gives back one count when released, destroyed or assigned over.
 */
#include "platform/writer_lock.h"

#include "platform/runtime_folder.h"
#include "platform/services.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kovrel::platform {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

enum class Attempt { Taken, Busy, Unavailable };

// The process's share of the lock: which thread holds it, how often, and the descriptor that
// carries the flock.
class ProcessHold {
public:
    Attempt TryTake() {
        const std::lock_guard<std::mutex> guard(mutex_);
        // Another thread of this process gets Busy at once, without opening the file again.
        if (depth_ > 0) {
            if (owner_ != std::this_thread::get_id()) {
                return Attempt::Busy;
            }
            ++depth_;
            return Attempt::Taken;
        }
        if (!PrepareRuntimeFolder(RuntimeFolder())) {
            return Attempt::Unavailable;
        }
        const int fd = ::open(WriterLockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return Attempt::Unavailable;
        }
        // Non-blocking: a lock held by another process fails with EWOULDBLOCK, reported as Busy so
        // the caller may wait; any other error is Unavailable.
        int rc = 0;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Attempt::Busy : Attempt::Unavailable;
        }
        fd_ = fd;
        owner_ = std::this_thread::get_id();
        depth_ = 1;
        return Attempt::Taken;
    }

    void Release() {
        const std::lock_guard<std::mutex> guard(mutex_);
        // A Release with nothing held does nothing; only the last of nested takes unlocks and
        // closes the descriptor.
        if (depth_ == 0 || --depth_ > 0) {
            return;
        }
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
        owner_ = std::thread::id();
    }

private:
    std::mutex mutex_;
    std::thread::id owner_;
    int depth_ = 0;
    int fd_ = -1;
};

ProcessHold& Hold() {
    static ProcessHold hold;
    return hold;
}

} // namespace

SleepingWait::SleepingWait(std::chrono::milliseconds timeout, std::function<void()> onWait)
    : timeout_(timeout), onWait_(std::move(onWait)) {}

// onWait_ runs once before polling; tryLock is tried every 20 ms and once more after the deadline
// is set, so a zero timeout still makes one attempt.
bool SleepingWait::Wait(const std::function<bool()>& tryLock) {
    if (onWait_) {
        onWait_();
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
        if (tryLock()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The moved-from lock is marked not held, so its destructor does not give back the count handed
// over.
WriterLock::WriterLock(WriterLock&& other) noexcept : status_(other.status_) {
    other.status_ = WriterLockStatus::TimedOut;
}

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        // This lock's own count goes back first; overwriting status_ would lose it.
        Release();
        status_ = other.status_;
        other.status_ = WriterLockStatus::TimedOut;
    }
    return *this;
}

WriterLock::~WriterLock() {
    Release();
}

void WriterLock::Release() {
    if (status_ == WriterLockStatus::Held) {
        // Marked before releasing, so a second Release or the destructor does not give back a
        // count twice.
        status_ = WriterLockStatus::TimedOut;
        Hold().Release();
    }
}

std::filesystem::path WriterLockFile() {
    return RuntimeFolder() / "configuration.lock";
}

WriterLock TryLockConfigurationWriter() {
    switch (Hold().TryTake()) {
    case Attempt::Taken:
        return WriterLock(WriterLockStatus::Held);
    case Attempt::Unavailable:
        return WriterLock(WriterLockStatus::Unavailable);
    case Attempt::Busy:
        break;
    }
    // Busy: no waiting here, reported as TimedOut.
    return WriterLock(WriterLockStatus::TimedOut);
}

WriterLock LockConfigurationWriter(WriterLockWait* wait) {
    const Attempt first = Hold().TryTake();
    if (first == Attempt::Taken) {
        return WriterLock(WriterLockStatus::Held);
    }
    if (first == Attempt::Unavailable) {
        return WriterLock(WriterLockStatus::Unavailable);
    }
    // The fallback lives in this frame, so `wait` may point to it only until this call returns.
    SleepingWait fallback(kDefaultWriterWait);
    if (wait == nullptr) {
        wait = CurrentServices().writerLockWait;
    }
    if (wait == nullptr) {
        wait = &fallback;
    }
    bool unavailable = false;
    // The retry also ends on Unavailable, recorded so that case is told apart from a lock taken.
    const bool taken = wait->Wait([&unavailable] {
        const Attempt attempt = Hold().TryTake();
        unavailable = attempt == Attempt::Unavailable;
        return attempt == Attempt::Taken || unavailable;
    });
    if (unavailable) {
        return WriterLock(WriterLockStatus::Unavailable);
    }
    return WriterLock(taken ? WriterLockStatus::Held : WriterLockStatus::TimedOut);
}

} // namespace kovrel::platform
