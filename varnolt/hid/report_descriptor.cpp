/*
 * Walks a HID report descriptor item by item, keeping the global state in a Globals value and
 * counting collection depth. Push and Pop save that state to a stack and restore it. Each
 * top-level collection adds one usage page, and each Input, Output or Feature item adds size times
 * count bits to its report id's entry. Malformed input ends the walk early with complete left
 * false.
 */
#include "varnolt/hid/report_descriptor.h"

#include <optional>
#include <vector>

namespace kovrel::varnolt {
namespace {

// Short item prefixes (tag and type; the size bits masked off).
constexpr std::uint8_t kInput = 0x80;
constexpr std::uint8_t kOutput = 0x90;
constexpr std::uint8_t kFeature = 0xB0;
constexpr std::uint8_t kCollection = 0xA0;
constexpr std::uint8_t kEndCollection = 0xC0;
constexpr std::uint8_t kUsagePage = 0x04;
constexpr std::uint8_t kReportSize = 0x74;
constexpr std::uint8_t kReportId = 0x84;
constexpr std::uint8_t kReportCount = 0x94;
constexpr std::uint8_t kPush = 0xA4;
constexpr std::uint8_t kPop = 0xB4;
constexpr std::uint8_t kUsage = 0x08;
constexpr std::uint8_t kLongItem = 0xFE;

// A report of more bits than this is not a report of any device; counting stops growing there.
constexpr std::uint64_t kMaxReportBits = 1u << 20;
// Deeper Push nesting is refused rather than followed.
constexpr std::size_t kMaxPushDepth = 32;

// The global item state that later main items use; reportId 0 stands for reports without an id,
// the same key the reports map uses for them.
struct Globals {
    std::uint16_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint8_t reportId = 0;
};

void Add(std::uint32_t& bits, const Globals& g) {
    // The product is taken in 64 bits so it cannot wrap; the sum is then capped, e.g. size 8 and
    // count 0x200000 give 16777216 bits, stored as 1048576.
    const std::uint64_t total = bits + std::uint64_t{g.reportSize} * g.reportCount;
    bits = static_cast<std::uint32_t>(total > kMaxReportBits ? kMaxReportBits : total);
}

} // namespace

bool ReportDescriptorSummary::HasVendorDefinedCollection() const {
    // The set is sorted ascending, so its last page is the largest, and any vendor page present
    // makes that last page at least 0xFF00.
    return !topLevelUsagePages.empty() && *topLevelUsagePages.rbegin() >= 0xFF00;
}

bool ReportDescriptorSummary::HasInputAndOutputReportsOf(std::size_t wireBytes) const {
    if (wireBytes == 0 || (usesReportIds && wireBytes == 1)) {
        return false;
    }
    // With report ids the first wire byte is the id, e.g. 65 wire bytes leave 64 data bytes,
    // matched against 512 bits.
    const std::size_t dataBytes = usesReportIds ? wireBytes - 1 : wireBytes;
    bool input = false;
    bool output = false;
    for (const auto& [id, sizes] : reports) {
        input = input || sizes.inputBits == dataBytes * 8;
        output = output || sizes.outputBits == dataBytes * 8;
    }
    return input && output;
}

ReportDescriptorSummary ParseReportDescriptor(std::span<const std::uint8_t> descriptor) {
    ReportDescriptorSummary summary;
    if (descriptor.size() > kMaxReportDescriptorBytes) {
        return summary;
    }
    Globals globals;
    std::vector<Globals> stack;
    int depth = 0;
    // A usage given as a 4-byte item carries its own page in the high half.
    std::optional<std::uint16_t> firstUsagePage;
    std::size_t i = 0;
    while (i < descriptor.size()) {
        const std::uint8_t prefix = descriptor[i];
        if (prefix == kLongItem) {
            // A long item needs its size byte and tag byte after the prefix; skip then covers the
            // prefix, both bytes and the data.
            if (i + 2 >= descriptor.size()) {
                return summary;
            }
            const std::size_t skip = 3 + std::size_t{descriptor[i + 1]};
            if (i + skip > descriptor.size()) {
                return summary;
            }
            i += skip;
            continue;
        }
        // The low two bits give the data size, with 3 meaning 4 bytes; e.g. prefix 0x06 carries 2
        // bytes and masks to 0x04, a Usage Page.
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + size > descriptor.size()) {
            return summary;
        }
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < size; ++b) {
            value |= std::uint32_t{descriptor[i + 1 + b]} << (8 * b);
        }
        i += 1 + size;
        const std::uint8_t item = prefix & 0xFC;
        switch (item) {
        case kUsagePage:
            globals.usagePage = static_cast<std::uint16_t>(value);
            break;
        case kReportSize:
            globals.reportSize = value;
            break;
        case kReportCount:
            globals.reportCount = value;
            break;
        case kReportId:
            // Key 0 holds reports without an id, so an id of 0 is refused along with ids wider
            // than one byte.
            if (value == 0 || value > 0xFF) {
                return summary;
            }
            globals.reportId = static_cast<std::uint8_t>(value);
            summary.usesReportIds = true;
            break;
        case kPush:
            if (stack.size() >= kMaxPushDepth) {
                return summary;
            }
            stack.push_back(globals);
            break;
        case kPop:
            if (stack.empty()) {
                return summary;
            }
            globals = stack.back();
            stack.pop_back();
            break;
        case kUsage:
            // Only the first usage outside every collection since the last Collection item names
            // the next top-level collection's page.
            if (depth == 0 && !firstUsagePage) {
                firstUsagePage =
                    size == 4 ? static_cast<std::uint16_t>(value >> 16) : globals.usagePage;
            }
            break;
        case kCollection:
            if (depth == 0) {
                summary.topLevelUsagePages.insert(firstUsagePage.value_or(globals.usagePage));
            }
            firstUsagePage.reset();
            ++depth;
            break;
        case kEndCollection:
            if (depth == 0) {
                return summary;
            }
            --depth;
            break;
        case kInput:
            // operator[] creates the report's entry on first use; main items before any Report ID
            // land under key 0.
            Add(summary.reports[globals.reportId].inputBits, globals);
            break;
        case kOutput:
            Add(summary.reports[globals.reportId].outputBits, globals);
            break;
        case kFeature:
            Add(summary.reports[globals.reportId].featureBits, globals);
            break;
        default:
            // Local and global items that do not change sizes or pages.
            break;
        }
    }
    // A descriptor that leaves a collection open is read to its end but still counts as
    // incomplete.
    summary.complete = depth == 0;
    return summary;
}

} // namespace kovrel::varnolt
