#pragma once
// What the daemon and kovrelctl doctor need from a HID report descriptor: the usage pages of
// its top-level collections and the size of each report. Only short items are interpreted (long
// items are skipped); every length is bounded by the descriptor's bytes.

#include <cstdint>
#include <map>
#include <set>
#include <span>

namespace kovrel::varnolt {

// The kernel's limit on a report descriptor.
inline constexpr std::size_t kMaxReportDescriptorBytes = 4096;

struct ReportSizes {
    // Bits of data (the report id byte not counted).
    std::uint32_t inputBits = 0;
    std::uint32_t outputBits = 0;
    std::uint32_t featureBits = 0;
};

struct ReportDescriptorSummary {
    // False when the descriptor is cut inside an item, longer than the kernel's limit or
    // otherwise malformed; what was read up to there is kept.
    bool complete = false;
    std::set<std::uint16_t> topLevelUsagePages;
    // By report id; id 0 when the descriptor uses no report ids.
    std::map<std::uint8_t, ReportSizes> reports;
    bool usesReportIds = false;

    bool HasTopLevelUsagePage(std::uint16_t page) const {
        return topLevelUsagePages.contains(page);
    }
    // A top-level collection on a vendor-defined page (0xFF00 to 0xFFFF).
    bool HasVendorDefinedCollection() const;
    // An input and an output report of this many bytes as they travel on the node (with the
    // report id byte when the descriptor uses report ids).
    bool HasInputAndOutputReportsOf(std::size_t wireBytes) const;
};

ReportDescriptorSummary ParseReportDescriptor(std::span<const std::uint8_t> descriptor);

} // namespace kovrel::varnolt
