// Fuzz target: a HID report descriptor as sysfs hands it over, from any device plugged in. The
// summary never reads past the bytes given, and its report sizes stay within the parser's bound.

#include "varnolt/hid/report_descriptor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto summary = kovrel::varnolt::ParseReportDescriptor(std::span(data, size));
    for (const auto& [id, sizes] : summary.reports) {
        if (sizes.inputBits > (1u << 20) || sizes.outputBits > (1u << 20) ||
            sizes.featureBits > (1u << 20) || (id != 0 && !summary.usesReportIds)) {
            std::abort();
        }
    }
    summary.HasInputAndOutputReportsOf(64);
    summary.HasInputAndOutputReportsOf(1);
    return 0;
}
