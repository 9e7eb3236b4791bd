#pragma once
// kovrelctl's hold on the configuration writer's lock (platform/writer_lock.h): every command
// that changes the keyboard's configuration (set, macro add/delete, import, profile N) holds it
// from its read to its save, and releases it before it asks a running Kovrel to reload. When
// another program holds it, kovrelctl says once that it waits, and gives up after --wait seconds.

#include "platform/writer_lock.h"

#include <chrono>

namespace kovrel::kovrelctl {

// How long to wait for the lock (the global --wait option; 60 s by default).
std::chrono::seconds& WriterWait();

// Takes the lock into `lock`: kExitOk, or the exit status after printing why it was not taken.
int TakeWriterLock(platform::WriterLock& lock);

} // namespace kovrel::kovrelctl
