#pragma once
// A hidraw node as udev and sysfs describe it, and whether the keyboard list names it. Every
// fact here comes from sysfs; nothing opens the node, so a device the list does not name is
// never opened at all.

#include "varnolt/hid/keyboard_list.h"
#include "varnolt/hid/report_descriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct udev;
struct udev_device;

namespace kovrel::varnolt {

struct HidrawNode {
    std::string devnode; // /dev/hidrawN
    std::string syspath; // the hidraw device in sysfs
    std::uint16_t bus = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string hidName;                // HID_NAME, as the device calls itself
    std::optional<int> interfaceNumber; // of the USB interface, when on USB
    // The report descriptor (the HID device's sysfs report_descriptor: the bytes HIDIOCGRDESC
    // returns); empty when it could not be read.
    std::vector<std::uint8_t> descriptor;
};

// Describes a hidraw udev device; nothing when it has no device node or no HID parent.
std::optional<HidrawNode> DescribeHidraw(udev_device* device);

// Every hidraw node udev knows, in sysfs order.
std::vector<HidrawNode> ScanHidraw(udev* context);

// The first model of the list that names this node: same vendor and product, and the listed
// interface number or usage page. Nothing for a device the list does not name.
const KeyboardModel* MatchKeyboard(const std::vector<KeyboardModel>& models,
                                   const HidrawNode& node);

// "HID_ID" as udev gives it ("0003:0000046D:0000C52B"): bus, vendor, product.
bool ParseHidId(const char* text, std::uint16_t& bus, std::uint16_t& vendor,
                std::uint16_t& product);

} // namespace kovrel::varnolt
