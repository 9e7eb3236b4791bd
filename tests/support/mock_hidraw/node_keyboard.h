#pragma once
// The virtual keyboard at the far end of a device node: a thread reads the reports the program
// under test writes to the node, hands them to the keyboard, and writes its replies and events
// back, each as one 64-byte input report (a longer reply is cut, as a HID device's fixed report
// size would). The node's end may be a byte stream (umockdev's pseudo-terminal), so output
// reports are cut apart by their report id: 0x05 is the 2-byte bank write, every other id a
// 64-byte report.

#include "firmware/virtual_keyboard.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace kovrel::testing {

class NodeKeyboard {
public:
    // Serves `fd` (not owned; it must outlive this object) with `keyboard`.
    NodeKeyboard(int fd, firmware::VirtualKeyboard& keyboard);
    ~NodeKeyboard();
    NodeKeyboard(const NodeKeyboard&) = delete;
    NodeKeyboard& operator=(const NodeKeyboard&) = delete;

    // Simulated USB transfer time per report each way.
    void SetDelay(std::chrono::microseconds delay) { delay_ = delay; }
    // Raises an event on the keyboard and sends its report.
    bool RaiseEvent(std::uint16_t code);
    // Output reports taken off the node so far.
    std::uint64_t ReportsTaken() const { return taken_; }

private:
    void Serve();
    void Consume(std::vector<std::uint8_t>& stream);
    void Write(std::vector<std::uint8_t> report);
    void SendEvents();

    int fd_;
    firmware::VirtualKeyboard& keyboard_;
    int stop_[2] = {-1, -1};
    std::atomic<std::chrono::microseconds> delay_{std::chrono::microseconds(0)};
    std::atomic<std::uint64_t> taken_{0};
    std::mutex writeMutex_;
    std::thread thread_;
};

} // namespace kovrel::testing
