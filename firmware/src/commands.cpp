/*
 * Carries out one command report against a keyboard's memory and builds its reply. RunCommand
 * checks the report's size, report id and checksum, handles the configuration bracket and the info
 * block itself, and sends every other code through kMemoryCommands, which ties each code to a
 * read, a full read or a write on one memory region. Every reply is started by Begin, which echoes
 * the request's header, and ended by Finish, which sets the status and seals the checksum.
 * WritesMemory reads the same table, so a write code added there is reported as a memory write
 * with no other change. IsBootModeReport recognises one fixed report.
 */
#include "commands.h"

#include <algorithm>
#include <numeric>

namespace kovrel::firmware::detail {

namespace {

constexpr std::size_t kChecksumOffset = ONDREL_OFFSET_CHECKSUM;
constexpr std::size_t kCodeOffset = ONDREL_OFFSET_COMMAND;
constexpr std::size_t kLengthOffset = ONDREL_OFFSET_LENGTH;
constexpr std::size_t kAddressOffset = ONDREL_OFFSET_ADDRESS;
constexpr std::size_t kStatusOffset = ONDREL_OFFSET_STATUS;
constexpr std::uint8_t kInfoLength = static_cast<std::uint8_t>(kInfoBlockSize); // 0x2C

// How a memory command moves bytes.
enum class Access { Read, ReadFull, Write };

// memory picks the region the command works on; a plain function pointer keeps the table
// constexpr.
struct MemoryCommand {
    std::uint8_t code;
    Access access;
    std::span<std::uint8_t> (*memory)(KeyboardMemory&);
};

std::span<std::uint8_t> Settings(KeyboardMemory& m) {
    return m.settings;
}
std::span<std::uint8_t> Profiles(KeyboardMemory& m) {
    return m.profiles;
}
std::span<std::uint8_t> Macros(KeyboardMemory& m) {
    return m.macro_memory;
}
std::span<std::uint8_t> Layout(KeyboardMemory& m) {
    return m.default_layout;
}
std::span<std::uint8_t> Colours(KeyboardMemory& m) {
    return m.key_colours;
}

// Every command that addresses a memory by (length, address). The settings read always returns
// a full report of data, whatever length was asked for; the host relies on that.
constexpr MemoryCommand kMemoryCommands[] = {
    {command::kReadMemory, Access::ReadFull, Settings},
    {command::kWriteMemory, Access::Write, Settings},
    {command::kReadProfileBlock, Access::Read, Profiles},
    {command::kWriteProfileBlock, Access::Write, Profiles},
    {command::kReadMacroImage, Access::Read, Macros},
    {command::kWriteMacroImage, Access::Write, Macros},
    {command::kReadDefaultLayout, Access::Read, Layout},
    {command::kWriteKeyColours, Access::Write, Colours},
};

// Copying stops at report.size(), so a short or empty report leaves the echoed bytes at zero; the
// reply id is always kCommandReportId.
Reply Begin(std::span<const std::uint8_t> report) {
    Reply reply{};
    reply[0] = kCommandReportId;
    // Echo code, length and address so a reply can be told apart in a log.
    for (std::size_t i = kCodeOffset; i < kStatusOffset && i < report.size(); ++i) {
        reply[i] = report[i];
    }
    return reply;
}

Reply Finish(Reply reply, std::uint8_t status) {
    reply[kStatusOffset] = status;
    Seal(reply);
    return reply;
}

// The bounds are checked as address <= size and then length <= size - address, so the subtraction
// cannot wrap. For a 128-byte region at address 120, length 16 fails (16 > 8). ReadFull ignores
// the requested length when copying: at address 120 with length 4 it still copies
// min(kReportDataSize, 8) = 8 bytes.
Reply RunMemoryCommand(const MemoryCommand& cmd, KeyboardMemory& memory, Reply reply,
                       std::size_t length, std::size_t address,
                       std::span<const std::uint8_t> data) {
    const std::span<std::uint8_t> target = cmd.memory(memory);
    if (length > kReportDataSize || address > target.size() || length > target.size() - address) {
        return Finish(reply, kStatusError);
    }
    auto out = reply.begin() + kReportDataOffset;
    switch (cmd.access) {
    case Access::Write:
        std::copy_n(data.begin(), length, target.begin() + address);
        break;
    case Access::Read:
        std::copy_n(target.begin() + address, length, out);
        break;
    case Access::ReadFull:
        std::copy_n(target.begin() + address, std::min(kReportDataSize, target.size() - address),
                    out);
        break;
    }
    return Finish(reply, kStatusSuccess);
}

} // namespace

// Sums every byte from kCodeOffset to the end as unsigned and keeps the low 16 bits, so the total
// wraps modulo 65536. Bytes before kCodeOffset are not summed, and a report shorter than
// kCodeOffset sums to 0.
std::uint16_t Checksum(std::span<const std::uint8_t> report) {
    const auto body = report.subspan(std::min(report.size(), kCodeOffset));
    return static_cast<std::uint16_t>(std::accumulate(body.begin(), body.end(), 0u));
}

// Stored little-endian: the low byte goes at kChecksumOffset and the high byte after it.
void Seal(Reply& reply) {
    const std::uint16_t sum = Checksum(reply);
    reply[kChecksumOffset] = static_cast<std::uint8_t>(sum & 0xFF);
    reply[kChecksumOffset + 1] = static_cast<std::uint8_t>(sum >> 8);
}

// Matches only a report of exactly kReportSize bytes: the report id first, kBootMode at both the
// code and the length offsets, and zero everywhere else, checksum bytes included.
bool IsBootModeReport(std::span<const std::uint8_t> report) {
    if (report.size() != kReportSize) {
        return false;
    }
    for (std::size_t i = 0; i < kReportSize; ++i) {
        std::uint8_t expected = 0;
        if (i == 0) {
            expected = kCommandReportId;
        } else if (i == kCodeOffset || i == kLengthOffset) {
            expected = command::kBootMode;
        }
        if (report[i] != expected) {
            return false;
        }
    }
    return true;
}

// True for kWriteInfoBlock and for each table entry marked Write. A report too short to hold a
// code gives false. Only the code is examined, so a write that RunCommand would refuse for its
// length or address still counts.
bool WritesMemory(std::span<const std::uint8_t> report) {
    if (report.size() <= kCodeOffset) {
        return false;
    }
    const std::uint8_t code = report[kCodeOffset];
    if (code == command::kWriteInfoBlock) {
        return true;
    }
    return std::any_of(std::begin(kMemoryCommands), std::end(kMemoryCommands),
                       [code](const MemoryCommand& cmd) {
                           return cmd.code == code && cmd.access == Access::Write;
                       });
}

Reply StatusReply(std::span<const std::uint8_t> report, std::uint8_t status) {
    return Finish(Begin(report), status);
}

// The checks run in order: size and id first, then the checksum. The size check is what makes the
// data subspan below safe. The address is read little-endian from two bytes.
Reply RunCommand(KeyboardMemory& memory, std::span<const std::uint8_t> report) {
    Reply reply = Begin(report);
    if (report.size() != kReportSize || report[0] != kCommandReportId) {
        return Finish(reply, kStatusError);
    }
    const std::uint16_t sum =
        static_cast<std::uint16_t>(report[kChecksumOffset] | (report[kChecksumOffset + 1] << 8));
    if (sum != Checksum(report)) {
        return Finish(reply, kStatusError);
    }
    const std::uint8_t code = report[kCodeOffset];
    const std::size_t length = report[kLengthOffset];
    const std::size_t address = report[kAddressOffset] | (report[kAddressOffset + 1] << 8);
    const auto data = report.subspan(kReportDataOffset, kReportDataSize);

    switch (code) {
    case command::kBeginConfig:
    case command::kEndConfig:
        // Both take no length and no address. BeginConfig sent twice leaves the configuration
        // open; EndConfig without a BeginConfig leaves it closed.
        if (length != 0 || address != 0) {
            return Finish(reply, kStatusError);
        }
        memory.config_open = code == command::kBeginConfig;
        return Finish(reply, kStatusSuccess);
    case command::kReadInfoBlock:
        if (length != kInfoLength || address != 0) {
            return Finish(reply, kStatusError);
        }
        std::copy(memory.info.begin(), memory.info.end(), reply.begin() + kReportDataOffset);
        return Finish(reply, kStatusSuccess);
    case command::kWriteInfoBlock:
        // The current profile byte must be below kProfileCount. The copy covers bytes 0 through
        // kInfoCurrentProfile inclusive.
        if (length != kInfoLength || address != 0 || data[kInfoCurrentProfile] >= kProfileCount) {
            return Finish(reply, kStatusError);
        }
        // Only the opaque head and the current profile are the host's to write; the macro
        // memory size and the effect list describe the hardware and stay as they are.
        std::copy_n(data.begin(), kInfoCurrentProfile + 1, memory.info.begin());
        return Finish(reply, kStatusSuccess);
    default:
        break;
    }
    // Any code not handled above is looked up in the table and the first match runs. A code found
    // nowhere gets an error status.
    for (const MemoryCommand& cmd : kMemoryCommands) {
        if (cmd.code == code) {
            return RunMemoryCommand(cmd, memory, reply, length, address, data);
        }
    }
    return Finish(reply, kStatusError);
}

} // namespace kovrel::firmware::detail
