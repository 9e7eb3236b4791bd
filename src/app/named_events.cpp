/*
 * Creates one POSIX named semaphore for each event number from 1 to kNamedEventCount and keeps
 * them until Close. Close closes and unlinks each one that opened, and Created counts them.
 */
#include "app/named_events.h"

#include <cstdio>
#include <fcntl.h>

namespace kovrel::app {

NamedEvents::NamedEvents(std::string prefix, uid_t user) {
    events_.reserve(kNamedEventCount);
    for (int number = 1; number <= kNamedEventCount; ++number) {
        Event event;
        event.semaphoreName = SemaphoreName(prefix, number, user);
        // O_CREAT without O_EXCL opens a leftover semaphore of the same name instead of failing. A
        // failure leaves SEM_FAILED, which Close and Created skip.
        event.semaphore = ::sem_open(event.semaphoreName.c_str(), O_CREAT, 0600, 0);
        events_.push_back(std::move(event));
    }
}

NamedEvents::~NamedEvents() {
    Close();
}

void NamedEvents::Close() {
    for (Event& event : events_) {
        if (event.semaphore != SEM_FAILED) {
            ::sem_close(event.semaphore);
            ::sem_unlink(event.semaphoreName.c_str());
        }
    }
    // After clearing, a second Close, such as the destructor's, does nothing.
    events_.clear();
}

std::string NamedEvents::Name(const std::string& prefix, int number) {
    char digits[16];
    // "%02d" turns 1 into "01" and leaves 208 as "208".
    std::snprintf(digits, sizeof digits, "%02d", number);
    return prefix + "Main_" + digits;
}

std::string NamedEvents::SemaphoreName(const std::string& prefix, int number, uid_t user) {
    return "/" + Name(prefix, number) + "-" + std::to_string(user);
}

int NamedEvents::Created() const {
    int created = 0;
    for (const Event& event : events_) {
        created += event.semaphore != SEM_FAILED ? 1 : 0;
    }
    return created;
}

} // namespace kovrel::app
