#include "device/clock.h"
#include "device/fake_clock.h"
#include "device/reply_handoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kovrel::device {
namespace {

// Large enough that copying it takes a good fraction of a millisecond. ThreadSanitizer checks
// every byte of a copy against its shadow memory, which makes copies slow enough with less.
#if defined(__SANITIZE_THREAD__)
constexpr std::size_t kLargeReplySize = 256 * 1024;
#else
constexpr std::size_t kLargeReplySize = 4 * 1024 * 1024;
#endif

TEST(ReplyHandOff, AReplyWhileNobodyWaitsIsDropped) {
    ReplyHandOff handOff;
    const std::vector<std::uint8_t> reply(64, 0x42);
    EXPECT_FALSE(handOff.Deliver(reply));

    std::array<std::uint8_t, 64> buffer{};
    handOff.Publish(buffer);
    handOff.Clear();
    EXPECT_FALSE(handOff.Deliver(reply));
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 64>{}));
}

TEST(ReplyHandOff, ALongReplyFillsTheBufferAndRecordsItsCapacity) {
    ReplyHandOff handOff;
    std::array<std::uint8_t, 16> buffer{};
    handOff.Publish(buffer);
    std::vector<std::uint8_t> reply(80);
    for (std::size_t i = 0; i < reply.size(); ++i) {
        reply[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_TRUE(handOff.Deliver(reply));
    FakeClock clock;
    std::size_t received = 0;
    EXPECT_TRUE(handOff.Wait(clock, std::chrono::milliseconds(1000), received));
    EXPECT_EQ(received, 16u);
    EXPECT_EQ(buffer[15], 15);
    // A second reply for the same wait does not overwrite the first.
    EXPECT_FALSE(handOff.Deliver(std::vector<std::uint8_t>(64, 0xFF)));
    EXPECT_EQ(buffer[0], 0);
    handOff.Clear();
}

TEST(ReplyHandOff, AWaitWithNoReplyTimesOutOnTheClock) {
    ReplyHandOff handOff;
    std::array<std::uint8_t, 64> buffer{};
    handOff.Publish(buffer);
    FakeClock clock;
    std::size_t received = 7;
    EXPECT_FALSE(handOff.Wait(clock, std::chrono::milliseconds(1000), received));
    EXPECT_EQ(received, 0u);
    EXPECT_EQ(clock.ElapsedMs(), 1000);
    handOff.Clear();
}

TEST(ReplyHandOff, TheCallbackNeverWritesIntoABufferItsSenderLeft) {
    // A sender that times out and returns while replies keep coming: the copy and the clearing
    // of the flag never overlap, so no reply lands in a buffer that is gone.
    ReplyHandOff handOff;
    std::atomic<bool> stop{false};
    std::thread callback([&] {
        const std::vector<std::uint8_t> reply(64, 0x5A);
        while (!stop.load()) {
            handOff.Deliver(reply);
        }
    });
    FakeClock clock;
    for (int i = 0; i < 2000; ++i) {
        auto buffer = std::make_unique<std::array<std::uint8_t, 64>>();
        handOff.Publish(*buffer);
        std::size_t received = 0;
        handOff.Wait(clock, std::chrono::milliseconds(1000), received);
        handOff.Clear();
        buffer.reset(); // ASan would see a late copy here
    }
    stop = true;
    callback.join();
}

TEST(ReplyHandOff, AReplyLandingAsTheWaitEndsIsCopiedBeforeTheSenderLeavesOrNotAtAll) {
    // Real short waits, each answered by a reply timed to land somewhere from well inside the
    // wait to just after its end, so that on every run many copies are under way at the very
    // moment the sender times out, clears the flag and reuses its buffer. The replies are large
    // so that each copy takes long enough to overlap that moment. After clearing, the sender
    // fills its buffer with a mark and, once the callback is done with this round, checks that
    // the mark is whole: a copy that outlived the clearing would show in it (and to TSan as a
    // race, to ASan as a use after free of the buffer freed next).
    constexpr std::size_t kSize = kLargeReplySize;
    constexpr std::size_t kMarkStep = 64 * 1024;
    constexpr auto kWait = std::chrono::milliseconds(4);
    constexpr int kRounds = 120;
    constexpr std::uint8_t kReplyByte = 0x5A;
    constexpr std::uint8_t kMark = 0xEE;

    ReplyHandOff handOff;
    const std::vector<std::uint8_t> reply(kSize, kReplyByte);
    const std::vector<std::uint8_t> marks(kSize, kMark);
    std::mutex mutex;
    std::condition_variable cv;
    int published = 0; // rounds the sender has opened
    std::chrono::steady_clock::time_point publishedAt;
    int delivered = 0; // rounds the callback has finished
    std::vector<bool> copied(kRounds, false);

    std::thread callback([&] {
        for (int round = 0; round < kRounds; ++round) {
            std::chrono::steady_clock::time_point waitStart;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [&] { return published > round; });
                waitStart = publishedAt;
            }
            // A quarter of the rounds well inside the wait, the rest spread over the last tenth
            // of the wait and a little after it: each such copy is under way as the wait ends.
            const std::int64_t wait = std::chrono::microseconds(kWait).count();
            const int step = round % 16;
            const auto delay = std::chrono::microseconds(
                step < 4 ? wait * (step + 1) / 5 : wait * 9 / 10 + wait * (step - 4) / 80);
            std::this_thread::sleep_until(waitStart + delay);
            const bool landed = handOff.Deliver(reply);
            {
                std::lock_guard lock(mutex);
                copied[round] = landed;
                delivered = round + 1;
            }
            cv.notify_all();
        }
    });

    int inTime = 0;
    int copiedAsTheWaitEnded = 0;
    int markBroken = 0;
    int shortReply = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto buffer = std::make_unique<std::vector<std::uint8_t>>(kSize, 0);
        handOff.Publish(*buffer);
        {
            std::lock_guard lock(mutex);
            published = round + 1;
            publishedAt = std::chrono::steady_clock::now();
        }
        cv.notify_all();
        std::size_t received = 0;
        const bool signalled = handOff.Wait(SystemClock(), kWait, received);
        if (signalled) {
            ++inTime;
            // A reply that ended the wait is all there.
            if (received != kSize || std::memcmp(buffer->data(), reply.data(), kSize) != 0) {
                ++shortReply;
            }
        }
        handOff.Clear();
        // Back to front, so that a copy still running front to back is bound to cross it.
        for (std::size_t end = kSize; end > 0; end -= kMarkStep) {
            std::memset(buffer->data() + end - kMarkStep, kMark, kMarkStep);
        }
        {
            std::unique_lock lock(mutex);
            cv.wait(lock, [&] { return delivered > round; });
        }
        {
            std::lock_guard lock(mutex);
            if (copied[round] && !signalled) {
                ++copiedAsTheWaitEnded;
            }
        }
        if (std::memcmp(buffer->data(), marks.data(), kSize) != 0) {
            ++markBroken;
        }
        buffer.reset();
    }
    callback.join();

    EXPECT_EQ(markBroken, 0) << "replies were copied into buffers their senders had left";
    EXPECT_EQ(shortReply, 0);
    // The rounds did exercise the hand-off: replies arrived while waits were open.
    EXPECT_GT(inTime, 0);
    ::testing::Test::RecordProperty("replies_in_time", inTime);
    ::testing::Test::RecordProperty("copied_as_the_wait_ended", copiedAsTheWaitEnded);
}

} // namespace
} // namespace kovrel::device
