/*
 * Builds a umockdev test bed of mock USB HID devices and tracks them by hidraw syspath. Add writes
 * one text record per device covering four sysfs levels (USB device, interface, HID device with
 * its report descriptor, hidraw node). It stores the device in devices_, opens a hold on the
 * node's terminal and puts the test's end in raw mode. Remove, DevNode, NodeFd and Terminal look
 * devices up by the syspath that Add returned, and give nothing, empty or -1 for unknown ones.
 * Environment and Root give a child process what it needs to see the same bed.
 */
#include "mock_hidraw_bed.h"

#include <umockdev.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace kovrel::testing {
namespace {

// Looked for by file name in the library folders that Unavailable searches, and passed by the same
// bare name in LD_PRELOAD.
constexpr const char* kPreload = "libumockdev-preload.so.0";

// Four hex digits, lower case by default; upper gives the form used in the HID name and HID_ID.
// For example, 0x12ab prints as "12ab", or as "12AB" with upper. The buffer holds seven
// characters, so a longer value is cut.
std::string Hex4(unsigned value, bool upper = false) {
    char text[8];
    std::snprintf(text, sizeof text, upper ? "%04X" : "%04x", value);
    return text;
}

// Two upper-case hex digits per byte, back to back, for the record's H: line. For example, {0x06,
// 0x00, 0xFF} gives "0600FF".
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[4];
    for (auto b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

} // namespace

// Splits the usage page into the low-byte-first pair that follows the 0x06 item. For example,
// 0xFF00 gives lo 0x00 and hi 0xFF.
std::vector<std::uint8_t> VendorKeyboardDescriptor(std::uint16_t usagePage) {
    const auto lo = static_cast<std::uint8_t>(usagePage & 0xFF);
    const auto hi = static_cast<std::uint8_t>(usagePage >> 8);
    return {
        0x06, lo,   hi,                     // Usage Page (vendor-defined)
        0x09, 0x01,                         // Usage 1
        0xA1, 0x01,                         // Collection (Application)
        0x15, 0x00,                         //   Logical Minimum 0
        0x26, 0xFF, 0x00,                   //   Logical Maximum 255
        0x75, 0x08,                         //   Report Size 8
        0x85, 0x04,                         //   Report ID 4: commands and replies
        0x95, 0x3F,                         //   Report Count 63
        0x09, 0x02, 0x81, 0x02,             // Usage, Input
        0x09, 0x03, 0x91, 0x02,             // Usage, Output
        0x85, 0x05,                         //   Report ID 5: the G-key bank
        0x95, 0x01, 0x09, 0x04, 0x91, 0x02, // Report Count 1, Usage, Output
        0x85, 0x06,                         //   Report ID 6: events
        0x95, 0x3F, 0x09, 0x05, 0x81, 0x02, // Report Count 63, Usage, Input
        0xC0,                               // End Collection
    };
}

std::vector<std::uint8_t> BootKeyboardDescriptor() {
    return {
        0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,             // Generic Desktop, Keyboard
        0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, // modifiers
        0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, //
        0x95, 0x01, 0x75, 0x08, 0x81, 0x01,             // reserved byte
        0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, // six keys
        0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, //
        0xC0,
    };
}

// Returns empty as soon as the preload library exists in any of the four folders; otherwise it
// returns a message a test can skip with. Only the file's existence is checked.
std::string MockHidrawBed::Unavailable() {
    for (const char* folder :
         {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
        if (std::filesystem::exists(std::filesystem::path(folder) / kPreload)) {
            return {};
        }
    }
    return std::string("umockdev's preload library ") + kPreload +
           " is not installed (Debian package umockdev; scripts/setup.sh installs it)";
}

MockHidrawBed::MockHidrawBed() : bed_(umockdev_testbed_new()) {}

MockHidrawBed::~MockHidrawBed() {
    for (auto& [syspath, entry] : devices_) {
        ::close(entry.hold);
    }
    g_object_unref(bed_);
}

// next_ numbers devices from 1, and n goes into every path, the HID name, the node name and the
// dev minor, so each Add makes distinct entries. For example, the third device on interface 2 gets
// .../usb1/1-3, the interface 1-3:1.2 and the node hidraw3.
std::string MockHidrawBed::Add(const MockHidDevice& device, bool announce) {
    const int n = ++next_;
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(n);
    const std::string interface =
        usb + "/1-" + std::to_string(n) + ":1." + std::to_string(device.interfaceNumber);
    // The HID name is 0003, vendor, product and n in upper-case hex. For example, vendor 0x1234,
    // product 0xabcd and n 3 give 0003:1234:ABCD.0003.
    const std::string hidName = "0003:" + Hex4(device.vendor, true) + ":" +
                                Hex4(device.product, true) + "." + Hex4(n, true);
    const std::string hid = interface + "/" + hidName;
    const std::string node = "hidraw" + std::to_string(n);
    const std::string hidraw = hid + "/hidraw/" + node;
    char interfaceNumber[4];
    // Two lower-case hex digits; the buffer holds at most three characters plus the terminator.
    std::snprintf(interfaceNumber, sizeof interfaceNumber, "%02x", device.interfaceNumber);
    // One record per sysfs level, parent first, separated by blank lines. P: gives the path, E: a
    // property, A: an attribute, H: a hex attribute and N: the device node. HID_ID pads vendor and
    // product to eight digits with leading zeros.
    const std::string record =
        "P: " + usb +
        "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=" + Hex4(device.vendor) +
        "\nA: idProduct=" + Hex4(device.product) + "\n\n" + "P: " + interface +
        "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n" +
        "A: bInterfaceNumber=" + interfaceNumber + "\nA: bInterfaceClass=03\n\n" + "P: " + hid +
        "\nE: SUBSYSTEM=hid\nE: HID_ID=0003:0000" + Hex4(device.vendor, true) + ":0000" +
        Hex4(device.product, true) + "\nE: HID_NAME=" + device.name +
        "\nH: report_descriptor=" + HexBytes(device.descriptor) + "\n\n" + "P: " + hidraw +
        "\nN: " + node + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" + node +
        "\nA: dev=245:" + std::to_string(n) + "\n";
    GError* error = nullptr;
    // On failure the GError's message goes into the exception and nothing is stored in devices_.
    // next_ has still advanced, so a later Add uses the next number.
    if (!umockdev_testbed_add_from_string(bed_, record.c_str(), &error)) {
        std::string why = error ? error->message : "unknown";
        g_clear_error(&error);
        throw std::runtime_error("umockdev refused the device: " + why);
    }
    // umockdev places the records under /sys, so the key and return value carry that prefix.
    const std::string syspath = "/sys" + hidraw;
    // The entry must be in devices_ before Terminal and NodeFd can find it. So it is stored first
    // with hold -1, and the hold is opened afterwards.
    devices_[syspath] = Entry{"/sys" + usb, "/dev/" + node, -1};
    // Opens the terminal that the node's symlink in the bed root points at; if that fails, hold
    // stays -1.
    devices_[syspath].hold = ::open(Terminal(syspath).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw bytes both ways: no line editing, no echo, no translation of report bytes.
    if (const int fd = NodeFd(syspath); fd >= 0) {
        // The mode is left as it was if tcgetattr fails.
        termios mode{};
        if (::tcgetattr(fd, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(fd, TCSANOW, &mode);
        }
    }
    // Without announce the device is simply present, as if plugged in before the program started.
    // A program already running learns of it only from this add uevent.
    if (announce) {
        umockdev_testbed_uevent(bed_, syspath.c_str(), "add");
    }
    return syspath;
}

// Unknown syspaths are ignored. The remove uevent goes out while the device is still in the bed.
// Removal then goes through the USB path, which is the top of the four records.
void MockHidrawBed::Remove(const std::string& syspath) {
    auto it = devices_.find(syspath);
    if (it == devices_.end()) {
        return;
    }
    umockdev_testbed_uevent(bed_, syspath.c_str(), "remove");
    umockdev_testbed_remove_device(bed_, it->second.usbPath.c_str());
    ::close(it->second.hold);
    devices_.erase(it);
}

void MockHidrawBed::Uevent(const std::string& syspath, const std::string& action) {
    umockdev_testbed_uevent(bed_, syspath.c_str(), action.c_str());
}

// Empty for an unknown syspath, including one already removed.
std::string MockHidrawBed::DevNode(const std::string& syspath) const {
    auto it = devices_.find(syspath);
    return it == devices_.end() ? std::string() : it->second.devnode;
}

// umockdev's descriptor for the devnode, which is the test's end of the terminal. It is -1 for an
// unknown syspath and is not to be closed by the caller.
int MockHidrawBed::NodeFd(const std::string& syspath) const {
    auto it = devices_.find(syspath);
    return it == devices_.end() ? -1
                                : umockdev_testbed_get_dev_fd(bed_, it->second.devnode.c_str());
}

// Reads the symlink found at root plus devnode. A read failure sets ec and yields an empty string.
std::string MockHidrawBed::Terminal(const std::string& syspath) const {
    auto it = devices_.find(syspath);
    if (it == devices_.end()) {
        return {};
    }
    std::error_code ec;
    return std::filesystem::read_symlink(Root() + it->second.devnode, ec).string();
}

// Each string is NAME=value, ready to add to a child's environment.
std::vector<std::string> MockHidrawBed::Environment() const {
    return {std::string("LD_PRELOAD=") + kPreload, "UMOCKDEV_DIR=" + Root(),
            // AddressSanitizer insists on coming first; the preload library only wraps calls.
            "ASAN_OPTIONS=verify_asan_link_order=0"};
}

// The directory string is copied before g_free releases it; a null root gives an empty string.
std::string MockHidrawBed::Root() const {
    gchar* root = umockdev_testbed_get_root_dir(bed_);
    std::string text = root ? root : "";
    g_free(root);
    return text;
}

} // namespace kovrel::testing
