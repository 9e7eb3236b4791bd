#pragma once
// The configuration writer's lock (platform/writer_lock.h) as the profile operations take it:
// when it cannot be had, the user is told why.

#include "platform/writer_lock.h"

namespace kovrel::profiles {

// Takes the per-user lock for a read-modify-write of the keyboard's configuration, waiting as the
// installed wait does. When it is not taken, shows CONFIG_WRITER_BUSY (another writer kept it for
// the whole wait) or CONFIG_WRITER_UNAVAILABLE (the lock cannot be used) and returns the empty
// hold.
platform::WriterLock LockConfigurationForChange();

} // namespace kovrel::profiles
