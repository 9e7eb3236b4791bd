// Fuzz target: a keyboard list file as a user writes it. Every entry kept has ids and a match,
// a name within bounds, and no more entries are kept than the bound allows.

#include "varnolt/hid/keyboard_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto list = kovrel::varnolt::ParseKeyboardList(text, "fuzz.list");
    if (list.models.size() > kovrel::varnolt::kMaxModelsPerFile) {
        std::abort();
    }
    for (const auto& model : list.models) {
        if (model.name.empty() || model.name.size() > kovrel::varnolt::kMaxModelNameBytes ||
            (!model.interfaceNumber && !model.usagePage) ||
            (model.usagePage && *model.usagePage < 0xFF00)) {
            std::abort();
        }
    }
    return 0;
}
