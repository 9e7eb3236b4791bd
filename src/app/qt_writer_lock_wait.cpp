/*
 * Waits for a lock by calling tryLock until it succeeds or the time-out passes, and returns
 * whether the lock was taken.
 */
#include "app/qt_writer_lock_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace kovrel::app {

namespace {

constexpr int kPollMilliseconds = 50;

} // namespace

void QtWriterLockWait::SetBusyHooks(std::function<void()> started, std::function<void()> ended) {
    started_ = std::move(started);
    ended_ = std::move(ended);
}

bool QtWriterLockWait::Wait(const std::function<bool()>& tryLock) {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object, or off its thread, a plain SleepingWait with the same
    // time-out does the waiting.
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        platform::SleepingWait sleeping(timeout_);
        return sleeping.Wait(tryLock);
    }
    if (started_) {
        started_();
    }
    const QDeadlineTimer deadline(timeout_);
    bool taken = false;
    QEventLoop loop;
    QTimer poll;
    // The first try runs one period after the start, and the deadline is checked only after a
    // failed try. With the default 15000 ms, about 300 tries are made.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tryLock()) {
            taken = true;
            loop.quit();
        } else if (deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(kPollMilliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    poll.stop();
    if (ended_) {
        ended_();
    }
    return taken;
}

} // namespace kovrel::app
