/*
 * Keeps for each timer id its latest wish and a generation drawn from one counter shared by all
 * timers; TakeUnapplied hands a wish out only when its generation is newer than the last one
 * handed out, so later applications of the same wish get nothing. Close clears every entry and
 * makes all three calls refuse.
 */
#include "platform/timer_wishes.h"

namespace kovrel::platform {

bool TimerWishes::Record(std::uint32_t id, bool armed, std::uint32_t milliseconds) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return false;
    }
    Entry& entry = entries_[id];
    entry.wish = Wish{armed, milliseconds};
    // Each Record gets a fresh generation, even for a wish equal to the previous one, so a
    // repeated arm is handed out again.
    entry.generation = ++generation_;
    return true;
}

std::optional<TimerWishes::Wish> TimerWishes::TakeUnapplied(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (closed_ || found == entries_.end() || found->second.applied == found->second.generation) {
        return std::nullopt;
    }
    found->second.applied = found->second.generation;
    return found->second.wish;
}

bool TimerWishes::IsArmed(std::uint32_t id) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    return !closed_ && found != entries_.end() && found->second.wish.armed;
}

void TimerWishes::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    entries_.clear();
}

} // namespace kovrel::platform
