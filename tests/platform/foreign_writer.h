#pragma once
// Another program holding the configuration writer's lock: a child process takes the flock on
// the lock file (waiting for it if need be) and keeps it until the object is destroyed or
// Release() is called. The child only makes async-signal-safe calls, so it may be forked from a
// test process with threads.

#include "platform/runtime_folder.h"
#include "platform/writer_lock.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kovrel::testing {

class ForeignWriter {
public:
    ForeignWriter() {
        platform::PrepareRuntimeFolder(platform::RuntimeFolder());
        const std::string path = platform::WriterLockFile().string();
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
                ::_exit(1);
            }
            const char held = 'x';
            (void)!::write(ready[1], &held, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char held = 0;
        holding_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignWriter() { Release(); }
    ForeignWriter(const ForeignWriter&) = delete;
    ForeignWriter& operator=(const ForeignWriter&) = delete;

    // The child holds the lock.
    bool Holding() const { return holding_; }

    // The child ends; the system releases its lock.
    void Release() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = 0;
        }
        holding_ = false;
    }

private:
    pid_t pid_ = 0;
    bool holding_ = false;
};

} // namespace kovrel::testing
