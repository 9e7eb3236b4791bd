// The daemon's virtual keyboard in process, on a real event loop: its memories reach the state
// file before the reply that acknowledges a change can leave, and a keyboard loaded from a file
// powers up.

#include "varnolt/daemon/event_loop.h"
#include "varnolt/daemon/virtual_keyboard_host.h"

#include "firmware/virtual_keyboard.h"
#include "platform/temporary_home.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace kovrel::varnolt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The check value is the sum of bytes 3 to 63, low byte in 1 and high byte in 2, taken after the
// data is copied in. Example: code 6, length 3, address 45, data {7,8,9} sum to 78, so byte 1 is
// 78 and byte 2 is 0. The data must fit in the 56 bytes from offset 8.
Bytes Report(std::uint8_t code, std::uint8_t length, std::uint16_t address, const Bytes& data) {
    Bytes report(64, 0);
    report[0] = 0x04;
    report[3] = code;
    report[4] = length;
    report[5] = static_cast<std::uint8_t>(address);
    report[6] = static_cast<std::uint8_t>(address >> 8);
    std::copy(data.begin(), data.end(), report.begin() + 8);
    unsigned sum = 0;
    for (std::size_t i = 3; i < report.size(); ++i) {
        sum += report[i];
    }
    report[1] = static_cast<std::uint8_t>(sum);
    report[2] = static_cast<std::uint8_t>(sum >> 8);
    return report;
}

// Takes the keyboard's input reports and, for each reply, runs the test's check at the moment
// it arrives.
class Sink final : public KeyboardSink {
public:
    std::function<void(std::span<const std::uint8_t>)> onReply;
    void OnInput(Keyboard&, std::span<const std::uint8_t> report) override {
        // Only reports starting with 0x04, the replies to command reports, reach the check; any
        // other input report, and any report while onReply is unset, is ignored.
        if (!report.empty() && report[0] == 0x04 && onReply) {
            onReply(report);
        }
    }
    void OnAttached(Keyboard&) override {}
    void OnDetached(Keyboard&) override {}
};

// What the state file holds now, as a keyboard built from it.
std::optional<firmware::KeyboardMemory> Saved(const std::filesystem::path& file) {
    // A new store reads the file on each call, so the check sees what is on disk and not the
    // host's keyboard in memory; a missing file or bytes that fail to deserialize give nullopt.
    StateStore store(file);
    const auto bytes = store.Load();
    firmware::VirtualKeyboard keyboard;
    if (!bytes || !keyboard.Deserialize(*bytes)) {
        return std::nullopt;
    }
    return keyboard.Memory();
}

class VirtualKeyboardHostTest : public ::testing::Test {
protected:
    platform::TemporaryHome home;
    std::filesystem::path file = home.Path() / "state" / "virtual-keyboard.kvkb";
    EventLoop loop;
    Sink sink;
};

TEST_F(VirtualKeyboardHostTest, EveryWriteIsInTheStateFileBeforeItsReplyArrives) {
    VirtualKeyboardHost host(loop, sink, std::make_unique<StateStore>(file));
    host.SetDelay(std::chrono::milliseconds(1));
    host.Start();

    struct Write {
        const char* what;
        Bytes report;
        std::function<bool(const firmware::KeyboardMemory&)> holds;
    };
    const auto current = host.Device().Info();
    // A copy of the current information block with only byte 10, the current profile, set to 2, so
    // the 44-byte code 4 write changes that one byte.
    Bytes info(current.begin(), current.end());
    info[10] = 2;
    // The predicates check raw indexes: the profile block write at 378 + 10 must land at
    // profiles[388], and the key colours write at 512 + 30 at key_colours[542].
    const std::vector<Write> writes = {
        {"settings", Report(6, 3, 45, {7, 8, 9}),
         [](const auto& m) { return m.settings[45] == 7 && m.settings[47] == 9; }},
        {"profile block", Report(8, 2, 378 + 10, {0x21, 0x22}),
         [](const auto& m) { return m.profiles[388] == 0x21 && m.profiles[389] == 0x22; }},
        {"macro image", Report(10, 1, 4000, {0x5A}),
         [](const auto& m) { return m.macro_memory[4000] == 0x5A; }},
        {"key colours", Report(17, 3, 512 + 30, {1, 2, 3}),
         [](const auto& m) { return m.key_colours[542] == 1 && m.key_colours[544] == 3; }},
        {"current profile", Report(4, 44, 0, info), [](const auto& m) { return m.info[10] == 2; }},
    };

    // Both lambdas share next, so the writes go out one at a time: each report after the first is
    // sent only from inside the previous reply's check.
    std::size_t next = 0;
    int checked = 0;
    std::function<void()> sendNext = [&] { host.SendReport(writes[next].report); };
    sink.onReply = [&](std::span<const std::uint8_t> reply) {
        EXPECT_EQ(reply[7], 0x00) << writes[next].what;
        const auto saved = Saved(file);
        // A failing ASSERT here returns only from the lambda, so no further write is sent; the
        // guard timer then ends the loop and the final count shows the shortfall.
        ASSERT_TRUE(saved) << writes[next].what;
        EXPECT_TRUE(writes[next].holds(*saved)) << writes[next].what << " was acknowledged first";
        ++checked;
        if (++next == writes.size()) {
            loop.Stop();
        } else {
            sendNext();
        }
    };
    sendNext();
    // Stops the loop after 20 s if replies stop coming, so a lost reply fails on the count instead
    // of hanging the test.
    const auto guard = loop.AddTimer(std::chrono::seconds(20), [&] { loop.Stop(); });
    loop.Run();
    loop.CancelTimer(guard);
    EXPECT_EQ(checked, static_cast<int>(writes.size()));
}

TEST_F(VirtualKeyboardHostTest, AKeyboardSavedInBootModeOrMidConfigurationPowersUp) {
    // Saved as a daemon stopping at that moment saves it.
    struct Case {
        const char* what;
        bool bootMode;
        bool configOpen;
    };
    for (const Case c : {Case{"boot mode", true, false}, Case{"open configuration", false, true},
                         Case{"both", true, true}}) {
        // Each case sets g_bank to 1 and settings[3] to 0x77 besides its flags, so the host can be
        // seen to clear the mode, the open configuration and the bank while keeping the memories.
        firmware::KeyboardMemory memory = firmware::FactoryMemory();
        memory.boot_mode = c.bootMode;
        memory.config_open = c.configOpen;
        memory.g_bank = 1;
        memory.settings[3] = 0x77;
        firmware::VirtualKeyboard saved(memory);
        {
            // The saving store is gone before the host's own store opens the same file.
            StateStore store(file);
            ASSERT_TRUE(store.Save(saved.Serialize()));
        }
        VirtualKeyboardHost host(loop, sink, std::make_unique<StateStore>(file));
        EXPECT_FALSE(host.Device().BootMode()) << c.what;
        EXPECT_FALSE(host.Device().ConfigOpen()) << c.what;
        EXPECT_EQ(host.Device().GBank(), 0) << c.what;
        EXPECT_EQ(host.Device().Settings()[3], 0x77) << c.what; // the memories are kept
    }
}

} // namespace
} // namespace kovrel::varnolt
