#pragma once
// What the hidraw tests share: the keyboard list a test writes into its private configuration
// folder, the vendor and product ids of its mock devices, and waiting for the daemon's count.

#include "daemon_process.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace kovrel::testing {

// Ids of the mock keyboard the tests list, and of a device they never list. Made up for the
// tests: no real device's ids.
inline constexpr std::uint16_t kListedVendor = 0x7A01;
inline constexpr std::uint16_t kListedProduct = 0x0B02;
inline constexpr std::uint16_t kOtherVendor = 0x7A02;
inline constexpr std::uint16_t kOtherProduct = 0x0C03;

// Writes `text` as the user's keyboard list file (…/Kovrel_Ostrel/keyboards.d/test.list under
// this test process's configuration folder).
void WriteUserKeyboardList(const std::string& text);

// The list naming the mock keyboard by its interface number 1.
std::string MockKeyboardList();

// Polls the daemon's status until "keyboards" is `count`; false after `wait`.
bool WaitForKeyboardCount(long long count,
                          std::chrono::milliseconds wait = std::chrono::seconds(10));

} // namespace kovrel::testing
