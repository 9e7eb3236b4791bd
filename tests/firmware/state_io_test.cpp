/*
 * Builds keyboard memory through the same reports and events a host would send, then checks how
 * that memory is saved and read back. SerializeMemory and DeserializeMemory work on the saved
 * bytes directly, and VirtualKeyboard::Serialize and Deserialize work through a keyboard, so each
 * test uses both paths. Damaged input is re-signed with a CRC computed locally, so each damaged
 * case is refused by one structural check rather than by the checksum. Other tests cover what a
 * restart clears, which actions bump MemoryRevision, and the text and JSON dumps.
 */
#include "report_helpers.h"

#include "firmware/state_io.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace kovrel::firmware::test {
namespace {

// Reflected CRC-32, one bit at a time: start from all ones, shift each byte through eight rounds
// with polynomial 0xEDB88320, then invert. Computing it here means the test does not depend on the
// code under test to re-sign patched bytes.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

// Changes one byte and recomputes the trailing CRC, so only the structural checks can refuse it.
Bytes Patched(Bytes bytes, std::size_t offset, std::uint8_t value) {
    // at() throws on an offset past the end, so a case that points outside the data fails loudly
    // instead of writing out of bounds.
    bytes.at(offset) = value;
    // The checksum covers everything except the last four bytes, which hold it low byte first: a
    // CRC of 0x11223344 is stored as 44 33 22 11.
    const std::uint32_t crc = Crc32(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i) {
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return bytes;
}

// Moves the keyboard away from its factory state in every saved section: it opens a configuration,
// writes a profile block, macro bytes, key colours and settings, then raises a profile key and a
// bank switch. The round trip test expects current profile 2, G bank 1 and an open configuration
// from these steps, and 40 macro units.
KeyboardMemory UsedMemory() {
    VirtualKeyboard keyboard;
    Exchange(keyboard, MakeReport(1, 0, 0));
    Exchange(keyboard, MakeReport(8, 3, 400, Bytes{5, 1, 7}));
    Exchange(keyboard, MakeReport(10, 4, 4000, Bytes{1, 2, 3, 4}));
    Exchange(keyboard, MakeReport(17, 3, 1030, Bytes{9, 8, 7}));
    Exchange(keyboard, MakeReport(6, 2, 45, Bytes{0, 0}));
    keyboard.RaiseEvent(0x1803);
    keyboard.RaiseEvent(0x02FF);
    keyboard.SetMacroUnits(40);
    return keyboard.Memory();
}

TEST(FirmwareState, SerialisedStateRoundTrips) {
    const KeyboardMemory used = UsedMemory();
    // With 40 macro units the macro section is 40 × 128 = 5120 bytes, so the total is 8 + 12 + 44
    // + 256 + 1536 + 1134 + 378 + 5120 + 4 = 8492 bytes.
    const Bytes bytes = SerializeMemory(used);
    // Header, six sections with their lengths, CRC.
    EXPECT_EQ(bytes.size(), 8 + 6 * 2 + 44 + 256 + 1536 + 1134 + 378 + 40 * 128 + 4u);
    // The first six bytes are a fixed mark and a version; the damage cases patch byte 4 (version)
    // and byte 6 (flags), so these header positions are fixed.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{'K', 'V', 'K', 'B', 1, 0}));

    VirtualKeyboard restored;
    ASSERT_TRUE(restored.Deserialize(bytes));
    EXPECT_EQ(restored.Memory(), used);
    // Byte-for-byte equality after a second save shows that reading the bytes back dropped nothing
    // that saving wrote.
    EXPECT_EQ(restored.Serialize(), bytes);
    // The open configuration and the G bank are kept in the saved state; only a restart clears
    // them, as the next test shows.
    EXPECT_EQ(restored.CurrentProfile(), 2);
    EXPECT_TRUE(restored.ConfigOpen());
    EXPECT_EQ(restored.GBank(), 1);
}

TEST(FirmwareState, DamagedStateIsRefusedAndChangesNothing) {
    const Bytes good = SerializeMemory(UsedMemory());
    // Offset of the macro section's length field: header, the five earlier two-byte lengths, and
    // the five earlier sections.
    const std::size_t macroLength = 8 + 5 * 2 + 44 + 256 + 1536 + 1134 + 378;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes flipped = good;
    // The CRC is left stale here, so this case is refused by the checksum, unlike the Patched
    // cases.
    flipped[500] ^= 0x10;
    Bytes extra = good;
    // The inserted byte lengthens the data before the CRC; Patched writes the unchanged 'K' at
    // offset 0 only to re-sign it, so only the length checks can catch it.
    extra.insert(extra.end() - 4, 0);
    const Case cases[] = {
        {"empty", {}},
        {"only a CRC", Bytes(4, 0)},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 7)},
        {"flipped bit", flipped},
        {"extra byte", Patched(extra, 0, 'K')},
        {"mark", Patched(good, 0, 'X')},
        {"version 2", Patched(good, 4, 2)},
        {"unknown flag", Patched(good, 6, 0x08)},
        {"info length", Patched(good, 8, 43)},
        {"current profile 3", Patched(good, 10 + 10, 3)},
        {"macro units without macro bytes", Patched(good, 10 + 11, 41)},
        {"macro length", Patched(good, macroLength + 1, 0x13)},
    };
    // Each input must be refused by both entry points, and a refused Deserialize must leave the
    // keyboard's memory exactly as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DeserializeMemory(c.bytes).has_value());
        VirtualKeyboard keyboard;
        const KeyboardMemory before = keyboard.Memory();
        EXPECT_FALSE(keyboard.Deserialize(c.bytes));
        EXPECT_EQ(keyboard.Memory(), before);
    }
    // Prefixes of 0, 97, 194 … bytes, all shorter than the whole, so the cuts fall in the header,
    // inside sections and before the CRC.
    for (std::size_t n = 0; n < good.size(); n += 97) {
        EXPECT_FALSE(DeserializeMemory(std::span(good).first(n)).has_value()) << n;
    }
}

TEST(FirmwareState, ARestartFromSavedMemoriesLeavesBootModeAndTheOpenConfiguration) {
    // Saved while a configuration was open and then in boot mode, as a daemon stopping at that
    // moment saves it; the keyboard built from that state is plugged in already, and a restart
    // powers it up all the same.
    VirtualKeyboard before;
    Exchange(before, MakeReport(1, 0, 0));
    Exchange(before, MakeReport(6, 2, 45, Bytes{7, 9}));
    before.RaiseEvent(0x02FF);
    // This 64-byte report puts the keyboard into boot mode; the assertion below checks that it
    // did.
    Bytes boot(64, 0);
    boot[0] = 0x04;
    boot[3] = 0xEE;
    boot[4] = 0xEE;
    before.HandleReport(boot);
    ASSERT_TRUE(before.BootMode() && before.ConfigOpen());

    VirtualKeyboard after;
    ASSERT_TRUE(after.Deserialize(before.Serialize()));
    // Restart keeps the settings but clears boot mode, the open configuration and the G bank, even
    // when all three came from saved state.
    after.Restart();
    EXPECT_TRUE(after.IsPlugged());
    EXPECT_FALSE(after.BootMode());
    EXPECT_FALSE(after.ConfigOpen());
    EXPECT_EQ(after.GBank(), 0);
    EXPECT_EQ(after.Settings(), before.Settings());
    // The keyboard answers a command with status 0 straight after the restart, so it is usable
    // without any extra steps.
    EXPECT_EQ(Status(Exchange(after, MakeReport(3, 44, 0))), 0x00);

    // Restarting an unplugged keyboard plugs it in.
    after.Unplug();
    after.Restart();
    EXPECT_TRUE(after.IsPlugged());
}

TEST(FirmwareState, TheMemoryRevisionCountsWhatOutlivesAPowerCycle) {
    struct Case {
        const char* what;
        std::function<void(VirtualKeyboard&)> act;
        bool counts;
    };
    // counts is true only for actions that change memory the keyboard keeps; reads, open and close
    // brackets, refused or failed writes and a bank switch must leave MemoryRevision unchanged.
    const std::vector<Case> cases = {
        {"settings write",
         [](auto& k) {
             Exchange(k, MakeReport(6, 2, 45, Bytes{1, 2}));
         },
         true},
        {"profile block write",
         [](auto& k) {
             Exchange(k, MakeReport(8, 3, 400, Bytes{5, 1, 7}));
         },
         true},
        {"macro write", [](auto& k) { Exchange(k, MakeReport(10, 1, 10, Bytes{1})); }, true},
        {"key colours write",
         [](auto& k) {
             Exchange(k, MakeReport(17, 3, 9, Bytes{1, 2, 3}));
         },
         true},
        {"information block write",
         [](auto& k) {
             Bytes info(44, 0);
             info[10] = 1;
             Exchange(k, MakeReport(4, 44, 0, info));
         },
         true},
        {"profile key", [](auto& k) { k.RaiseEvent(0x1802); }, true},
        {"lighting key", [](auto& k) { k.RaiseEvent(0x0401); }, true},
        {"set memory", [](auto& k) { k.SetMemory(FactoryMemory()); }, true},
        {"read", [](auto& k) { Exchange(k, MakeReport(5, 56, 0)); }, false},
        {"brackets",
         [](auto& k) {
             Exchange(k, MakeReport(1, 0, 0));
             Exchange(k, MakeReport(2, 0, 0));
         },
         false},
        {"refused write",
         [](auto& k) {
             // Offset 255 is refused, so nothing is written and the revision stays the same.
             Exchange(k, MakeReport(6, 2, 255, Bytes{1, 2}));
         },
         false},
        {"failing status",
         [](auto& k) {
             // The next answer carries a failing status, so the write that follows does not count.
             k.AnswerStatus(0xFE, 1);
             Exchange(k, MakeReport(6, 2, 45, Bytes{1, 2}));
         },
         false},
        {"bank switch", [](auto& k) { k.RaiseEvent(0x02FF); }, false},
    };
    for (const auto& c : cases) {
        VirtualKeyboard keyboard;
        const auto before = keyboard.MemoryRevision();
        c.act(keyboard);
        EXPECT_EQ(keyboard.MemoryRevision() != before, c.counts) << c.what;
    }
}

TEST(FirmwareState, DumpsNameTheContent) {
    VirtualKeyboard keyboard;
    // From factory memory this profile key makes the current profile 1, which both dumps must
    // show.
    keyboard.RaiseEvent(0x1802);
    const std::string text = keyboard.DumpText();
    EXPECT_NE(text.find("current profile 1"), std::string::npos);
    EXPECT_NE(text.find("Default layout (378 bytes)"), std::string::npos);
    EXPECT_NE(text.find("  0000: 05 00 00 05 00 00"), std::string::npos);

    const auto json = nlohmann::json::parse(keyboard.DumpJson());
    EXPECT_EQ(json["current_profile"], 1);
    // 32 factory macro units × 128 bytes = 4096 bytes, shown as 8192 hex digits in the
    // macro_memory string checked below.
    EXPECT_EQ(json["macro_memory_units"], 32);
    EXPECT_EQ(json["effects"].size(), 19u);
    EXPECT_EQ(json["lighting"][2]["brightness"], 4);
    EXPECT_EQ(json["profile_blocks"].size(), 3u);
    EXPECT_EQ(json["default_layout"].get<std::string>().substr(0, 6), "050000");
    // The hex string has two digits per byte, so its length is twice the macro memory size.
    EXPECT_EQ(json["macro_memory"].get<std::string>().size(), 8192u);
}

} // namespace
} // namespace kovrel::firmware::test
