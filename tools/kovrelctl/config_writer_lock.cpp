/*
 * Takes the configuration writer's lock for kovrelctl and turns the result into an exit status.
 * WriterWait holds the process-wide waiting time, 60 seconds unless changed through its reference.
 * TakeWriterLock passes that time to a SleepingWait, whose callback prints a waiting notice on
 * stderr. It then maps Held, TimedOut and Unavailable to an exit status and an error line.
 */
#include "config_writer_lock.h"

#include "command_line.h"

#include "platform/runtime_folder.h"

#include <iostream>
#include <string>

namespace kovrel::kovrelctl {

std::chrono::seconds& WriterWait() {
    // A function-local static returned by reference, so a caller can change the wait before any
    // lock is taken.
    static std::chrono::seconds wait{60};
    return wait;
}

int TakeWriterLock(platform::WriterLock& lock) {
    // The seconds are formatted once, so the notice and the timeout message show the same value.
    const std::string seconds = std::to_string(WriterWait().count());
    // std::endl flushes the notice, so it shows at once while the command waits.
    platform::SleepingWait wait(WriterWait(), [&seconds] {
        std::cerr << "kovrelctl: waiting for another program that is changing the keyboard's "
                     "configuration (up to "
                  << seconds << " s)" << std::endl;
    });
    lock = platform::LockConfigurationWriter(&wait);
    switch (lock.Status()) {
    case platform::WriterLockStatus::Held:
        return kExitOk;
    case platform::WriterLockStatus::TimedOut:
        return Fail(kExitFailed, "another program kept the keyboard's configuration locked for " +
                                     seconds +
                                     " s; nothing was changed; try again when it has finished "
                                     "(or wait longer with --wait SECONDS)");
    case platform::WriterLockStatus::Unavailable:
        break;
    }
    // Unavailable ends here; the message names the runtime folder the lock needs.
    return Fail(kExitFailed, "cannot lock the keyboard's configuration: the folder " +
                                 platform::RuntimeFolder().string() +
                                 " cannot be used; it must be a folder of yours that only you "
                                 "can enter");
}

} // namespace kovrel::kovrelctl
