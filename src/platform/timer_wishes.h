#pragma once
// What callers on any thread last asked of each window timer (arm with a period, or kill), in
// the order they asked. Every call queues an application on the interface thread, which then
// brings the toolkit's timer in line with the latest wish; applications may run late and
// several may find the same wish, so each wish is handed out once: a kill never loses against
// an earlier arm still on its way, and an arm is not restarted by a second application.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace kovrel::platform {

class TimerWishes {
public:
    struct Wish {
        bool armed = false;
        std::uint32_t milliseconds = 0;
    };

    // Any thread. False after Close (nothing recorded, nothing to apply).
    bool Record(std::uint32_t id, bool armed, std::uint32_t milliseconds);

    // Interface thread: the latest wish for timer `id` when it was not handed out yet.
    std::optional<Wish> TakeUnapplied(std::uint32_t id);

    // Whether the latest wish for `id` is "armed" (any thread; false after Close).
    bool IsArmed(std::uint32_t id) const;

    // Forgets every wish; later ones are refused.
    void Close();

private:
    struct Entry {
        Wish wish;
        std::uint64_t generation = 0;
        std::uint64_t applied = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::uint32_t, Entry> entries_;
    std::uint64_t generation_ = 0;
    bool closed_ = false;
};

} // namespace kovrel::platform
