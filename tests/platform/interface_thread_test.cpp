// What crosses from workers to the interface thread, without a toolkit: callers waiting for work
// run there, timer wishes, and the tray status's changes. A thread of the test stands in for the
// interface thread; these tests run under ThreadSanitizer too.

#include "platform/interface_thread_calls.h"
#include "platform/timer_wishes.h"
#include "platform/tray_status_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kovrel::platform {
namespace {

constexpr auto kLimit = std::chrono::seconds(20); // a hang guard, not a timing assertion

// Runs queued work in order on a thread of its own, like a toolkit's event loop; can be held so
// that work stays queued.
class InterfaceThread {
public:
    InterfaceThread() : thread_([this] { Run(); }) {}
    ~InterfaceThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            held_ = false;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
            ++posted_;
        }
        wake_.notify_all();
    }
    PostToInterfaceThread Poster() {
        return [this](std::function<void()> work) { Post(std::move(work)); };
    }

    void Hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        wake_.notify_all();
    }
    // Waits until everything queued has run.
    bool Drain() {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, kLimit, [this] { return queue_.empty() && !running_; });
    }
    bool WaitPosted(int count) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, kLimit, [&] { return posted_ >= count; });
    }
    int Posted() {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    std::thread::id Id() const { return thread_.get_id(); }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
            if (queue_.empty() && stopping_) {
                return;
            }
            auto work = std::move(queue_.front());
            queue_.pop_front();
            running_ = true;
            lock.unlock();
            work();
            lock.lock();
            running_ = false;
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    int posted_ = 0;
    bool held_ = false;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

TEST(InterfaceThreadCalls, EachCallerGetsTheAnswerToItsOwnWork) {
    InterfaceThread ui;
    InterfaceThreadCalls<int> calls(ui.Poster());
    constexpr int kCallers = 6;
    constexpr int kCallsEach = 200;
    std::atomic<int> wrong{0};
    std::atomic<int> offThread{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int i = 0; i < kCallsEach; ++i) {
                const int mine = c * 1000 + i;
                const auto answer = calls.Call([&, mine] {
                    if (std::this_thread::get_id() != ui.Id()) {
                        ++offThread;
                    }
                    return mine * 2;
                });
                if (answer != mine * 2) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& t : callers) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(offThread.load(), 0);
}

TEST(InterfaceThreadCalls, CloseReleasesWaitingCallersAndSkipsTheirQueuedWork) {
    InterfaceThread ui;
    InterfaceThreadCalls<int> calls(ui.Poster());
    ui.Hold(); // the interface thread is busy elsewhere: the work stays queued
    std::atomic<int> ran{0};
    std::vector<std::future<std::optional<int>>> waiting;
    for (int i = 0; i < 4; ++i) {
        waiting.push_back(std::async(std::launch::async, [&] {
            return calls.Call([&] {
                ++ran;
                return 1;
            });
        }));
    }
    ASSERT_TRUE(ui.WaitPosted(4));
    calls.Close();
    for (auto& w : waiting) {
        ASSERT_EQ(w.wait_for(kLimit), std::future_status::ready);
        EXPECT_FALSE(w.get().has_value());
    }
    ui.Release();
    ASSERT_TRUE(ui.Drain());
    EXPECT_EQ(ran.load(), 0);
    // Later callers do not wait at all, and nothing is queued for them.
    const int posted = ui.Posted();
    EXPECT_FALSE(calls.Call([] { return 1; }).has_value());
    EXPECT_EQ(ui.Posted(), posted);
}

TEST(InterfaceThreadCalls, WorkRunningAtCloseFinishesAndItsAnswerIsDropped) {
    InterfaceThread ui;
    InterfaceThreadCalls<int> calls(ui.Poster());
    std::promise<void> started;
    std::promise<void> finish;
    auto finishFuture = finish.get_future();
    auto caller = std::async(std::launch::async, [&] {
        return calls.Call([&] {
            started.set_value();
            finishFuture.wait();
            return 5;
        });
    });
    started.get_future().wait();
    calls.Close();
    ASSERT_EQ(caller.wait_for(kLimit), std::future_status::ready);
    EXPECT_FALSE(caller.get().has_value());
    finish.set_value();
    EXPECT_TRUE(ui.Drain());
}

TEST(TimerWishes, EachWishIsAppliedOnceWhateverTheNumberOfApplications) {
    // Every SetTimer queues an application; the first to run applies the latest wish, the rest
    // find nothing, so an armed timer is not restarted by applications still on their way.
    TimerWishes wishes;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(wishes.Record(1051, true, 100));
    }
    int applied = 0;
    for (int i = 0; i < 5; ++i) {
        applied += wishes.TakeUnapplied(1051).has_value() ? 1 : 0;
    }
    EXPECT_EQ(applied, 1);

    // A kill made and applied on the interface thread wins over an arm from a worker whose
    // application comes after it.
    ASSERT_TRUE(wishes.Record(7, true, 50)); // worker: its application is queued
    ASSERT_TRUE(wishes.Record(7, false, 0)); // interface thread: applied at once
    const auto kill = wishes.TakeUnapplied(7);
    ASSERT_TRUE(kill);
    EXPECT_FALSE(kill->armed);
    EXPECT_FALSE(wishes.TakeUnapplied(7)); // the worker's late application
    EXPECT_FALSE(wishes.IsArmed(7));

    wishes.Close();
    EXPECT_FALSE(wishes.Record(7, true, 50));
    EXPECT_FALSE(wishes.TakeUnapplied(1051));
    EXPECT_FALSE(wishes.IsArmed(1051));
}

TEST(TimerWishes, WorkersArmingAndKillingEndWithTheTimerAsLastAsked) {
    InterfaceThread ui;
    TimerWishes wishes;
    std::map<std::uint32_t, bool> running; // the toolkit's timers: interface thread only
    const auto apply = [&](std::uint32_t id) {
        if (const auto wish = wishes.TakeUnapplied(id)) {
            running[id] = wish->armed;
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 300; ++i) {
                const std::uint32_t id = 1050 + static_cast<std::uint32_t>(i % 3);
                wishes.Record(id, (i + w) % 2 == 0, 10);
                ui.Post([&, id] { apply(id); });
            }
        });
    }
    for (auto& t : workers) {
        t.join();
    }
    ASSERT_TRUE(ui.Drain());
    std::promise<std::map<std::uint32_t, bool>> seen;
    ui.Post([&] { seen.set_value(running); });
    const auto timers = seen.get_future().get();
    for (std::uint32_t id = 1050; id < 1053; ++id) {
        ASSERT_TRUE(timers.contains(id));
        EXPECT_EQ(timers.at(id), wishes.IsArmed(id)) << id;
    }
}

TEST(TrayStatusChoice, ChangesReachTheInterfaceThreadInTheOrderTheyWereDecided) {
    // Workers on many threads set the status; each change the choice makes differs from the one
    // before it, so, in the order decided, no icon follows itself, and the last one shown is the
    // current icon.
    InterfaceThread ui;
    std::vector<int> shown; // interface thread only
    TrayStatusChoice choice([&](int icon) {
        std::this_thread::yield(); // as a busy machine may, just before the change is queued
        ui.Post([&, icon] { shown.push_back(icon); });
    });
    choice.SetCurrentIcon(kTrayIconProgram);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 500; ++i) {
                switch ((i + w) % 4) {
                case 0:
                    choice.SetTrayStatus(1, 0);
                    break;
                case 1:
                    choice.SetTrayStatus(0, 0);
                    break;
                case 2:
                    choice.SetTrayStatus(0, 141);
                    break;
                default:
                    choice.SetTrayStatus(0, 128);
                    break;
                }
            }
        });
    }
    for (auto& t : workers) {
        t.join();
    }
    ASSERT_TRUE(ui.Drain());
    std::promise<std::vector<int>> seen;
    ui.Post([&] { seen.set_value(shown); });
    const std::vector<int> icons = seen.get_future().get();
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(icons.back(), choice.CurrentIcon());
    const auto repeated = std::adjacent_find(icons.begin(), icons.end());
    EXPECT_EQ(repeated, icons.end())
        << "an icon followed itself at " << (repeated - icons.begin()) << " of " << icons.size();
}

} // namespace
} // namespace kovrel::platform
