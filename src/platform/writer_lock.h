#pragma once
// One writer at a time for the keyboard's configuration. Every read-modify-write of it (read the
// keyboard or the working file, change, write the keyboard, save the working file) holds this
// per-user lock from the read to the save, in Kovrel and in kovrelctl alike, so two of them never
// interleave and lose one another's change.
//
// It is an flock on "configuration.lock" in the runtime folder (platform/runtime_folder.h), so
// it is released by the system when a holder dies. Within one process it is re-entrant for the
// thread that holds it (a flow that takes it may call another that takes it too); another thread
// of the same process waits like another process does.
//
// Lock order: the writer lock before the working store's lock, never the other way round (a
// thread holding a store lock must not wait for the writer).
//
// A taker that finds the lock held waits through a WriterLockWait: kovrelctl sleeps and says it
// waits, the application keeps its interface running with the busy indicator; both give up after
// a time-out.

#include <chrono>
#include <filesystem>
#include <functional>

namespace kovrel::platform {

class WriterLockWait {
public:
    virtual ~WriterLockWait() = default;
    // The lock is held elsewhere: keep calling `tryLock` (which never blocks) until it answers
    // true, or give up. True when the lock was taken.
    virtual bool Wait(const std::function<bool()>& tryLock) = 0;
};

// Sleeps between tries, up to a time-out; `onWait` runs once, when the waiting starts.
class SleepingWait final : public WriterLockWait {
public:
    explicit SleepingWait(std::chrono::milliseconds timeout, std::function<void()> onWait = {});
    bool Wait(const std::function<bool()>& tryLock) override;

private:
    std::chrono::milliseconds timeout_;
    std::function<void()> onWait_;
};

// How long a taker waits when no other wait is installed.
inline constexpr std::chrono::milliseconds kDefaultWriterWait{30000};

enum class WriterLockStatus {
    Held,        // this holder has it
    TimedOut,    // another writer kept it for the whole wait
    Unavailable, // the runtime folder or the lock file cannot be used
};

// A hold on the lock; released when destroyed (on the thread that took it).
class WriterLock {
public:
    WriterLock() = default;
    explicit WriterLock(WriterLockStatus status) : status_(status) {}
    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock();

    bool Held() const { return status_ == WriterLockStatus::Held; }
    explicit operator bool() const { return Held(); }
    WriterLockStatus Status() const { return status_; }
    void Release();

private:
    WriterLockStatus status_ = WriterLockStatus::TimedOut;
};

// The lock file: RuntimeFolder() / "configuration.lock".
std::filesystem::path WriterLockFile();

// Takes the lock at once when it is free or this thread already holds it; otherwise waits through
// `wait`, or the wait installed in CurrentServices(), or a SleepingWait of kDefaultWriterWait.
WriterLock LockConfigurationWriter(WriterLockWait* wait = nullptr);

// Takes the lock only if that needs no waiting.
WriterLock TryLockConfigurationWriter();

} // namespace kovrel::platform
