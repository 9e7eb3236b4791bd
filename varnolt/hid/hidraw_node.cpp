/*
 * Builds HidrawNode records from udev devices, using the properties of the HID parent and sysfs
 * attributes, lists every hidraw node, and picks the configured model that names a node.
 * DescribeHidraw serves both ScanHidraw and the event path of the udev monitor. MatchKeyboard
 * parses the report descriptor only when a candidate model asks for a usage page, and at most once
 * per call.
 */
#include "varnolt/hid/hidraw_node.h"

#include <charconv>
#include <fstream>
#include <libudev.h>
#include <string_view>

namespace kovrel::varnolt {
namespace {

std::vector<std::uint8_t> ReadDescriptor(const char* hidSyspath) {
    std::ifstream in(std::string(hidSyspath) + "/report_descriptor", std::ios::binary);
    // Reading one byte past the limit lets an oversized descriptor show up as limit+1 bytes. A
    // missing file gives gcount 0, which yields an empty vector.
    std::vector<std::uint8_t> bytes(kMaxReportDescriptorBytes + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<unsigned> Hex(std::string_view text) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be hex digits. For example, "00C5" gives 197, while "0x03" stops after
    // "0" and is rejected.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool ParseHidId(const char* text, std::uint16_t& bus, std::uint16_t& vendor,
                std::uint16_t& product) {
    if (!text) {
        return false;
    }
    const std::string_view id(text);
    const auto first = id.find(':');
    // The second colon is searched for only when a first one was found.
    const auto second = first == std::string_view::npos ? first : id.find(':', first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    const auto b = Hex(id.substr(0, first));
    const auto v = Hex(id.substr(first + 1, second - first - 1));
    const auto p = Hex(id.substr(second + 1));
    // Example: "0003:00001234:00005678" gives bus 3, vendor 0x1234 and product 0x5678. A field of
    // 0x10000 or more rejects the whole id.
    if (!b || !v || !p || *b > 0xFFFF || *v > 0xFFFF || *p > 0xFFFF) {
        return false;
    }
    bus = static_cast<std::uint16_t>(*b);
    vendor = static_cast<std::uint16_t>(*v);
    product = static_cast<std::uint16_t>(*p);
    return true;
}

std::optional<HidrawNode> DescribeHidraw(udev_device* device) {
    const char* devnode = udev_device_get_devnode(device);
    // The parent belongs to device and is not unreferenced separately.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr);
    if (!devnode || !hid) {
        return std::nullopt;
    }
    HidrawNode node;
    node.devnode = devnode;
    node.syspath = udev_device_get_syspath(device);
    // A node without a valid HID_ID is not described at all.
    if (!ParseHidId(udev_device_get_property_value(hid, "HID_ID"), node.bus, node.vendor,
                    node.product)) {
        return std::nullopt;
    }
    if (const char* name = udev_device_get_property_value(hid, "HID_NAME")) {
        node.hidName = name;
    }
    // Only USB devices get an interface number. The sysfs value is hex, for example "01" gives 1.
    if (udev_device* usb =
            udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface")) {
        const char* number = udev_device_get_sysattr_value(usb, "bInterfaceNumber");
        if (const auto n = Hex(number ? number : ""); n && *n <= 255) {
            node.interfaceNumber = static_cast<int>(*n);
        }
    }
    // The descriptor is read from the HID parent's directory, not from the hidraw device's.
    node.descriptor = ReadDescriptor(udev_device_get_syspath(hid));
    return node;
}

std::vector<HidrawNode> ScanHidraw(udev* context) {
    std::vector<HidrawNode> nodes;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (!enumerate) {
        return nodes;
    }
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    // The node copies every string into std::string, so releasing the device afterwards is fine.
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device =
            udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!device) {
            continue;
        }
        if (auto node = DescribeHidraw(device)) {
            nodes.push_back(std::move(*node));
        }
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return nodes;
}

const KeyboardModel* MatchKeyboard(const std::vector<KeyboardModel>& models,
                                   const HidrawNode& node) {
    std::optional<ReportDescriptorSummary> summary;
    for (const auto& model : models) {
        if (model.vendor != node.vendor || model.product != node.product) {
            continue;
        }
        // A model that names an interface skips nodes with none, because an empty optional never
        // equals a set one.
        if (model.interfaceNumber && model.interfaceNumber != node.interfaceNumber) {
            continue;
        }
        if (model.usagePage) {
            if (!summary) {
                summary = ParseReportDescriptor(node.descriptor);
            }
            if (!summary->HasTopLevelUsagePage(*model.usagePage)) {
                continue;
            }
        }
        // The first matching model wins, so the order of the list decides.
        return &model;
    }
    return nullptr;
}

} // namespace kovrel::varnolt
