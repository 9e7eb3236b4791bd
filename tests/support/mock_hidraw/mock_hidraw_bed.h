#pragma once
// A umockdev test bed of USB HID devices, each with its USB device and interface, its HID
// device (HID_ID, HID_NAME, report_descriptor) and a hidraw node. umockdev backs each node with
// a pseudo-terminal: the program under test opens the node as it would /dev/hidrawN and the
// test owns the other end (see NodeKeyboard). The test process itself needs no preload; the
// programs it starts get it through Environment().

#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;

namespace kovrel::testing {

struct MockHidDevice {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    int interfaceNumber = 0;
    std::string name = "Mock HID device";
    std::vector<std::uint8_t> descriptor;
};

// A vendor-defined interface on `usagePage` with 64-byte reports as Kovrel's keyboard uses them
// (report ids 0x04 in and out, 0x05 out, 0x06 in; 63 data bytes after each id).
std::vector<std::uint8_t> VendorKeyboardDescriptor(std::uint16_t usagePage = 0xFF00);
// An ordinary boot keyboard's descriptor (Generic Desktop, 8-byte input report).
std::vector<std::uint8_t> BootKeyboardDescriptor();

class MockHidrawBed {
public:
    // Empty when umockdev's preload can work here; otherwise why not (for GTEST_SKIP).
    static std::string Unavailable();

    MockHidrawBed();
    ~MockHidrawBed();
    MockHidrawBed(const MockHidrawBed&) = delete;
    MockHidrawBed& operator=(const MockHidrawBed&) = delete;

    // Adds the device; `announce` sends the hidraw node's "add" uevent (a device plugged in
    // while the program runs). Returns the hidraw device's syspath.
    std::string Add(const MockHidDevice& device, bool announce = false);
    // Sends the "remove" uevent and takes the device out of sysfs.
    void Remove(const std::string& syspath);
    // Sends a uevent for the hidraw device ("change" after its permissions changed).
    void Uevent(const std::string& syspath, const std::string& action);

    std::string DevNode(const std::string& syspath) const;
    // The test's end of the node, or -1. Owned by the bed.
    int NodeFd(const std::string& syspath) const;
    // The pseudo-terminal the node stands for (what /proc/PID/fd of a program that opened the
    // node points at).
    std::string Terminal(const std::string& syspath) const;

    // LD_PRELOAD and UMOCKDEV_DIR for a program that is to see this bed.
    std::vector<std::string> Environment() const;
    std::string Root() const;
    UMockdevTestbed* Bed() { return bed_; }

private:
    struct Entry {
        std::string usbPath;
        std::string devnode;
        // The bed's own hold on the terminal's node side: without one, the test's end reads as
        // hung up whenever the program under test has the node closed.
        int hold = -1;
    };
    UMockdevTestbed* bed_ = nullptr;
    std::map<std::string, Entry> devices_;
    int next_ = 0;
};

} // namespace kovrel::testing
