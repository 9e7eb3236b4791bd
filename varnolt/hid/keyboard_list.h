#pragma once
// The keyboard list: which USB HID devices are keyboards the daemon serves. It is data, not
// code, so a user can add a model without a new build. One [section] per model, its name the
// name shown for the keyboard:
//
//     [Name shown for the keyboard]
//     vendor = 0x1234        USB vendor id, hex with 0x or decimal
//     product = 0x5678       USB product id
//     interface = 1          the USB interface number of the keyboard's vendor-defined HID
//                            interface, or
//     usage_page = 0xFF00    the vendor-defined usage page (0xFF00 to 0xFFFF) its report
//                            descriptor declares; give at least one of the two
//
// Lines starting with '#' or ';' are comments. A faulty entry is left out with a message naming
// its file and line; the other entries still count. Std only, so the build's rule generator
// uses it too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovrel::varnolt {

// Longest model name kept; longer names are cut (the daemon appends the device node to it).
inline constexpr std::size_t kMaxModelNameBytes = 128;
// Entries kept from one file; a file larger than this many bytes is refused whole.
inline constexpr std::size_t kMaxModelsPerFile = 256;
inline constexpr std::size_t kMaxListFileBytes = 64 * 1024;

struct KeyboardModel {
    std::string name;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::optional<int> interfaceNumber;
    std::optional<std::uint16_t> usagePage;
    // "file:line" of the section, for messages.
    std::string origin;
};

struct ParsedKeyboardList {
    std::vector<KeyboardModel> models;
    // One line per problem: "file:line: what is wrong; what was done".
    std::vector<std::string> problems;
};

// Parses one list file's text. `source` names the file in origins and problems.
ParsedKeyboardList ParseKeyboardList(std::string_view text, std::string_view source);

// The USB ids as the kernel and udev write them: four lowercase hex digits.
std::string HexId(std::uint16_t id);

} // namespace kovrel::varnolt
