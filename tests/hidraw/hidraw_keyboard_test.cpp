// The hidraw keyboard over a file-descriptor seam: one end of a SOCK_SEQPACKET pair (one read,
// one report, like a hidraw node) in the daemon's event loop, the virtual keyboard behind
// NodeKeyboard on the other end.

#include "node_keyboard.h"

#include "varnolt/daemon/event_loop.h"
#include "varnolt/daemon/hidraw_keyboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace kovrel::varnolt;
using kovrel::testing::NodeKeyboard;

namespace {

// Sink that copies each delivered report out of its span, since a span does not own its bytes, and
// counts attach and detach calls so tests can check how many times each one happened.
struct Recorder : KeyboardSink {
    void OnInput(Keyboard&, std::span<const std::uint8_t> report) override {
        inputs.emplace_back(report.begin(), report.end());
    }
    void OnAttached(Keyboard&) override { ++attached; }
    void OnDetached(Keyboard&) override { ++detached; }
    std::vector<std::vector<std::uint8_t>> inputs;
    int attached = 0;
    int detached = 0;
};

// Builds a 64-byte command report. Byte 0 is 0x04, byte 3 is the code and byte 4 the length. Bytes
// 1 and 2 hold the low and high bytes of the sum of bytes 3 through 63. For example, Command(3,
// 44) sums to 47, so byte 1 is 0x2F and byte 2 is 0.
std::vector<std::uint8_t> Command(std::uint8_t code, std::uint8_t length) {
    std::vector<std::uint8_t> report(64, 0);
    report[0] = 0x04;
    report[3] = code;
    report[4] = length;
    unsigned sum = 0;
    // The sum starts at byte 3, so the leading 0x04 and the two checksum bytes are left out of it.
    for (std::size_t i = 3; i < report.size(); ++i) {
        sum += report[i];
    }
    report[1] = static_cast<std::uint8_t>(sum);
    report[2] = static_cast<std::uint8_t>(sum >> 8);
    return report;
}

// fds[0] goes into the HidrawKeyboard, which takes ownership through UniqueFd, and fds[1] is
// served by NodeKeyboard backed by `device`. `gone` counts calls of the callback passed at
// construction.
class HidrawKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon ignores SIGPIPE too; a socket end, unlike a hidraw node, raises it.
        std::signal(SIGPIPE, SIG_IGN);
        // Non-blocking, so reads made in the event loop return instead of stalling it;
        // close-on-exec keeps both ends out of any child process.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
        far = std::make_unique<NodeKeyboard>(fds[1], device);
        keyboard =
            std::make_unique<HidrawKeyboard>(loop, sink, UniqueFd(fds[0]), "Mock (/dev/hidraw9)",
                                             [this](HidrawKeyboard&) { ++gone; });
    }
    // The keyboard is destroyed before the far end it talks to. fds[1] is closed here only if a
    // test has not already closed it and set it to -1; fds[0] belongs to the UniqueFd.
    void TearDown() override {
        keyboard.reset();
        far.reset();
        if (fds[1] >= 0) {
            ::close(fds[1]);
        }
    }

    // Runs the loop until `done` holds, at most `limit` (a safety net, not a timing check).
    template <typename F>
    bool RunUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // Polls `done` from a chain of 1 ms timers inside the loop, so the check runs between the
        // loop's own I/O. The loop stops once `done` holds or the deadline passes, and the final
        // re-check of `done` makes a timeout return false.
        const auto end = std::chrono::steady_clock::now() + limit;
        EventLoop::TimerId tick = 0;
        std::function<void()> check = [&] {
            if (done() || std::chrono::steady_clock::now() > end) {
                loop.Stop();
                return;
            }
            tick = loop.AddTimer(std::chrono::milliseconds(1), check);
        };
        // The first check is due at once, so a condition that already holds stops the loop without
        // waiting a tick.
        tick = loop.AddTimer(std::chrono::milliseconds(0), check);
        loop.Run();
        // `check` captures locals by reference; cancelling the last scheduled tick keeps it from
        // firing in a later Run after this frame is gone.
        loop.CancelTimer(tick);
        return done();
    }

    // -1 marks an end that a test has already closed, so TearDown does not close it again.
    int fds[2] = {-1, -1};
    kovrel::firmware::VirtualKeyboard device;
    EventLoop loop;
    Recorder sink;
    std::unique_ptr<NodeKeyboard> far;
    std::unique_ptr<HidrawKeyboard> keyboard;
    int gone = 0;
};

TEST_F(HidrawKeyboardTest, CommandsAndBankWritesReachTheKeyboardAndRepliesAndEventsComeBack) {
    keyboard->Start();
    EXPECT_EQ(sink.attached, 1);
    keyboard->SendReport(Command(3, 44));
    // The test expects this two-byte report starting 0x05 to get no reply, so it waits for exactly
    // two inputs, and afterwards expects the device's G bank to be 1.
    keyboard->SendReport(std::vector<std::uint8_t>{0x05, 0x03});
    keyboard->SendReport(Command(3, 44));
    // Nothing is delivered from inside SendReport.
    EXPECT_TRUE(sink.inputs.empty());
    ASSERT_TRUE(RunUntil([&] { return sink.inputs.size() == 2; }));
    for (const auto& reply : sink.inputs) {
        ASSERT_EQ(reply.size(), 64u);
        EXPECT_EQ(reply[0], 0x04);
        EXPECT_EQ(reply[3], 3);
    }
    EXPECT_EQ(device.GBank(), 1);

    // The raised event 0x02FF comes back as a report of type 0x06 carrying the code low byte
    // first: 0xFF, then 0x02.
    far->RaiseEvent(0x02FF);
    ASSERT_TRUE(RunUntil([&] { return sink.inputs.size() == 3; }));
    EXPECT_EQ(sink.inputs[2][0], 0x06);
    EXPECT_EQ(sink.inputs[2][1], 0xFF);
    EXPECT_EQ(sink.inputs[2][2], 0x02);
}

// AnswerLong makes the device's reply longer than one report; the sink must still see exactly 64
// bytes.
TEST_F(HidrawKeyboardTest, ALongReplyIsCutToOneReport) {
    keyboard->Start();
    device.AnswerLong(1, 200);
    keyboard->SendReport(Command(3, 44));
    ASSERT_TRUE(RunUntil([&] { return !sink.inputs.empty(); }));
    EXPECT_EQ(sink.inputs[0].size(), 64u);
}

TEST_F(HidrawKeyboardTest, AHangUpDetachesOnceAndLaterReportsGoNowhere) {
    keyboard->Start();
    // With NodeKeyboard gone, shutting down both directions of fds[1] makes the keyboard's end see
    // a hang-up, while the descriptor stays open for TearDown to close.
    far.reset();
    ::shutdown(fds[1], SHUT_RDWR);
    ASSERT_TRUE(RunUntil([&] { return sink.detached == 1; }));
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(keyboard->Attached());
    keyboard->SendReport(Command(3, 44));
    keyboard->Detach();
    // Whatever timers are pending fire; none may detach again.
    RunUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(sink.detached, 1);
    EXPECT_EQ(gone, 1);
}

TEST_F(HidrawKeyboardTest, AFailedWriteDetachesFromTheLoopNotFromSendReport) {
    keyboard->Start();
    far.reset();
    ::close(fds[1]);
    fds[1] = -1;
    // Right after the failing SendReport, detached is still 0. Both the detach and the single
    // `gone` call come only once the loop runs.
    keyboard->SendReport(Command(3, 44));
    EXPECT_EQ(sink.detached, 0);
    ASSERT_TRUE(RunUntil([&] { return sink.detached == 1; }));
    EXPECT_EQ(gone, 1);
}

} // namespace
