/*
 * Takes the configuration writer's lock through the platform's installed wait and turns a failure
 * into a message for the user; the returned hold releases the lock when destroyed.
 */
#include "profiles/config_writer.h"

#include "model/user_messages.h"

namespace kovrel::profiles {

platform::WriterLock LockConfigurationForChange() {
    platform::WriterLock lock = platform::LockConfigurationWriter();
    switch (lock.Status()) {
    case platform::WriterLockStatus::Held:
        break;
    case platform::WriterLockStatus::TimedOut:
        ShowLanguageMessage("CONFIG_WRITER_BUSY");
        break;
    case platform::WriterLockStatus::Unavailable:
        ShowLanguageMessage("CONFIG_WRITER_UNAVAILABLE");
        break;
    }
    return lock;
}

} // namespace kovrel::profiles
