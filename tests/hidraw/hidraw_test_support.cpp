/*
 * Writes the keyboard list into the daemon's test configuration folder, then polls the daemon's
 * status over a control connection until its keyboard count matches.
 */
#include "hidraw_test_support.h"

#include <fstream>
#include <thread>

namespace kovrel::testing {

void WriteUserKeyboardList(const std::string& text) {
    const auto folder = TestFolders::Get().config / "Kovrel_Ostrel" / "keyboards.d";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "test.list", std::ios::trunc) << text;
}

std::string MockKeyboardList() {
    return "[Mock keyboard]\nvendor = 0x7A01\nproduct = 0x0B02\ninterface = 1\n";
}

// Connecting may take up to 10 s before `wait` even starts. After that the count is read every 20
// ms, so a count that is reached and left between two reads can be missed.
bool WaitForKeyboardCount(long long count, std::chrono::milliseconds wait) {
    varnolt::ControlClient client;
    if (!client.Connect(std::chrono::seconds(10))) {
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        if (StatusField(client, "keyboards") == count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace kovrel::testing
