// The configuration writer's lock: one holder across processes, re-entrant for the thread that
// holds it, waited for through the wait given, and refused at once when it cannot be used.

#include "foreign_writer.h"

#include "platform/runtime_folder.h"
#include "platform/services.h"
#include "platform/writer_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kovrel::platform {
namespace {

using namespace std::chrono_literals;

// This process's own runtime folder, set before any thread runs.
const std::filesystem::path kRuntime = [] {
    static char folder[] = "/tmp/kovrel-lock-test-XXXXXX";
    const std::filesystem::path made = ::mkdtemp(folder);
    ::setenv("XDG_RUNTIME_DIR", made.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return made;
}();

TEST(WriterLock, TheHoldingThreadMayTakeItAgainOtherThreadsMayNot) {
    WriterLock outer = LockConfigurationWriter();
    ASSERT_TRUE(outer.Held());
    {
        WriterLock inner = TryLockConfigurationWriter();
        EXPECT_TRUE(inner.Held()); // a flow that takes it may call another that takes it
    }
    std::atomic<bool> otherGotIt{true};
    std::thread([&] { otherGotIt = TryLockConfigurationWriter().Held(); }).join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_TRUE(outer.Held()); // the inner release did not end the outer hold

    outer.Release();
    std::thread([&] { otherGotIt = TryLockConfigurationWriter().Held(); }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(WriterLock, AnotherProcessIsWaitedForUntilTheTimeOut) {
    testing::ForeignWriter other;
    ASSERT_TRUE(other.Holding());
    EXPECT_EQ(TryLockConfigurationWriter().Status(), WriterLockStatus::TimedOut);

    int waits = 0;
    SleepingWait wait(150ms, [&] { ++waits; });
    WriterLock lock = LockConfigurationWriter(&wait);
    EXPECT_EQ(lock.Status(), WriterLockStatus::TimedOut);
    EXPECT_EQ(waits, 1);

    // Released while we wait: the waiter takes it.
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        other.Release();
    });
    SleepingWait patient(20s);
    lock = LockConfigurationWriter(&patient);
    releaser.join();
    EXPECT_TRUE(lock.Held());
}

TEST(WriterLock, TheWaitInstalledInTheServicesIsUsed) {
    struct CountingWait final : WriterLockWait {
        bool Wait(const std::function<bool()>& tryLock) override {
            ++calls;
            return tryLock();
        }
        int calls = 0;
    } counting;
    CurrentServices().writerLockWait = &counting;
    {
        testing::ForeignWriter other;
        ASSERT_TRUE(other.Holding());
        EXPECT_FALSE(LockConfigurationWriter().Held());
        EXPECT_EQ(counting.calls, 1);
    }
    EXPECT_TRUE(LockConfigurationWriter().Held()); // free: no wait at all
    EXPECT_EQ(counting.calls, 1);
    CurrentServices().writerLockWait = nullptr;
}

TEST(WriterLock, AFolderThatIsNotOursIsRefusedAtOnce) {
    const std::filesystem::path elsewhere = kRuntime / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "kovrel") << "not a folder";
    ::setenv("XDG_RUNTIME_DIR", elsewhere.c_str(), 1);
    int waits = 0;
    SleepingWait wait(10s, [&] { ++waits; });
    const WriterLock lock = LockConfigurationWriter(&wait);
    ::setenv("XDG_RUNTIME_DIR", kRuntime.c_str(), 1);
    EXPECT_EQ(lock.Status(), WriterLockStatus::Unavailable);
    EXPECT_EQ(waits, 0);
}

} // namespace
} // namespace kovrel::platform
