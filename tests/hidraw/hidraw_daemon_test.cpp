// Varnolt with real keyboards, end to end without hardware: umockdev's preload gives the daemon
// mock HID devices with hidraw nodes, sysfs attributes and udev events; the virtual keyboard
// answers at the far end of the listed node. kovrelctl works through the daemon as usual.

#include "daemon_process.h"
#include "hidraw_test_support.h"
#include "mock_hidraw_bed.h"
#include "node_keyboard.h"

#include "model/configuration_store.h"
#include "profiles/config_file_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace kovrel::testing;

namespace {

namespace fs = std::filesystem;

// The file descriptors of a process that point at `target`, with their open flags.
std::vector<int> OpenFlagsOf(pid_t pid, const std::string& target) {
    std::vector<int> flags;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
        if (fs::read_symlink(entry.path(), ec).string() != target) {
            continue;
        }
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                           entry.path().filename().string());
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                flags.push_back(std::stoi(octal, nullptr, 8));
            }
        }
    }
    return flags;
}

class HidrawDaemon : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto why = MockHidrawBed::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        TestFolders::Get();
        WriteUserKeyboardList(MockKeyboardList());
        bed = std::make_unique<MockHidrawBed>();
        keyboardPath = bed->Add(
            {kListedVendor, kListedProduct, 1, "Mock keyboard", VendorKeyboardDescriptor()});
        server = std::make_unique<NodeKeyboard>(bed->NodeFd(keyboardPath), keyboard);
    }

    void TearDown() override {
        if (daemon) {
            daemon->Stop();
        }
        server.reset();
    }

    bool StartDaemon() {
        auto env = bed->Environment();
        env.push_back("VARNOLT_VIRTUAL=0");
        daemon = std::make_unique<DaemonProcess>(env);
        return daemon->Start();
    }

    RunResult Ctl(std::vector<std::string> args) {
        args.insert(args.begin(), (BinFolder() / "kovrelctl").string());
        return RunProgram(args, {"LD_LIBRARY_PATH=" + BinFolder().string(),
                                 "HOME=" + (TestFolders::Get().root / "home").string()});
    }

    kovrel::firmware::VirtualKeyboard keyboard;
    std::unique_ptr<MockHidrawBed> bed;
    std::string keyboardPath;
    std::unique_ptr<NodeKeyboard> server;
    std::unique_ptr<DaemonProcess> daemon;
};

TEST_F(HidrawDaemon, ServesTheListedKeyboardFoundAtStartForInfoAndImport) {
    ASSERT_TRUE(StartDaemon());
    ASSERT_TRUE(WaitForKeyboardCount(1));
    auto control = ConnectControl();
    ASSERT_EQ(control.Welcome().names.size(), 1u);
    EXPECT_EQ(control.Welcome().names[0], "Mock keyboard (" + bed->DevNode(keyboardPath) + ")");

    keyboard.RaiseEvent(0x1802); // the profile key: current profile 2
    server->RaiseEvent(0x1810);
    auto info = Ctl({"info", "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const auto infoJson = nlohmann::json::parse(info.out);
    EXPECT_EQ(infoJson.at("profile"), 2);
    EXPECT_EQ(infoJson.at("keyboards"),
              nlohmann::json::array({"Mock keyboard (" + bed->DevNode(keyboardPath) + ")"}));

    // An import writes every profile's key block and the macro image through the node.
    kovrel::Configuration c = kovrel::EmptyConfiguration();
    c.macros = {kovrel::MacroRecord{u"Hello", 1, 0, 1, {{50, 0x023, 0}, {0, 0x023, 1}}}};
    const fs::path file = TestFolders::Get().root / "hidraw-import.kvl";
    const auto bytes = kovrel::profiles::SerializeConfiguration(c);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const auto macroBefore = keyboard.MacroMemory();
    auto imported = Ctl({"import", file.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    int profileWrites = 0;
    for (const auto& entry : keyboard.Log()) {
        profileWrites += entry.bytes.size() > 3 && entry.bytes[3] == 8 ? 1 : 0;
    }
    EXPECT_EQ(profileWrites, 3 * 7);
    EXPECT_NE(keyboard.MacroMemory(), macroBefore);
}

TEST_F(HidrawDaemon, RemovingAndAddingTheDeviceGivesCountsZeroAndOne) {
    ASSERT_TRUE(StartDaemon());
    ASSERT_TRUE(WaitForKeyboardCount(1));
    server.reset();
    bed->Remove(keyboardPath);
    EXPECT_TRUE(WaitForKeyboardCount(0));
    EXPECT_EQ(Ctl({"info"}).exitCode, 3);

    keyboardPath = bed->Add(
        {kListedVendor, kListedProduct, 1, "Mock keyboard", VendorKeyboardDescriptor()}, true);
    server = std::make_unique<NodeKeyboard>(bed->NodeFd(keyboardPath), keyboard);
    ASSERT_TRUE(WaitForKeyboardCount(1));
    EXPECT_EQ(Ctl({"info"}).exitCode, 0);
}

TEST_F(HidrawDaemon, ADeviceNotInTheListIsNeverOpened) {
    // Present at start, and plugged in later: a vendor-defined interface of 64-byte reports
    // like the keyboard's, and the listed vendor and product on another interface.
    const auto other =
        bed->Add({kOtherVendor, kOtherProduct, 1, "Other device", VendorKeyboardDescriptor()});
    ASSERT_TRUE(StartDaemon());
    const auto sibling = bed->Add(
        {kListedVendor, kListedProduct, 0, "Mock keyboard", BootKeyboardDescriptor()}, true);
    const auto later = bed->Add(
        {kOtherVendor, kOtherProduct, 1, "Other device", VendorKeyboardDescriptor()}, true);
    ASSERT_TRUE(WaitForKeyboardCount(1));
    EXPECT_EQ(Ctl({"info"}).exitCode, 0);

    // The listed node is open for reading and writing; the others are not open at all, and
    // nothing was written to them.
    const auto listed = OpenFlagsOf(daemon->Pid(), bed->Terminal(keyboardPath));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0] & O_ACCMODE, O_RDWR);
    for (const auto& path : {other, sibling, later}) {
        EXPECT_TRUE(OpenFlagsOf(daemon->Pid(), bed->Terminal(path)).empty()) << path;
        char byte = 0;
        const int fd = bed->NodeFd(path);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        EXPECT_EQ(::read(fd, &byte, 1), -1) << path << " received bytes";
    }
}

TEST_F(HidrawDaemon, TwoListedKeyboardsCountTwoAndCommandsGoToTheOneServedLongest) {
    ASSERT_TRUE(StartDaemon());
    ASSERT_TRUE(WaitForKeyboardCount(1));
    kovrel::firmware::VirtualKeyboard second;
    const auto secondPath = bed->Add(
        {kListedVendor, kListedProduct, 1, "Mock keyboard", VendorKeyboardDescriptor()}, true);
    NodeKeyboard secondServer(bed->NodeFd(secondPath), second);
    ASSERT_TRUE(WaitForKeyboardCount(2));
    keyboard.RaiseEvent(0x1801); // profile 1 on the first
    second.RaiseEvent(0x1803);   // profile 3 on the second

    auto info = Ctl({"info", "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    auto json = nlohmann::json::parse(info.out);
    EXPECT_EQ(json.at("profile"), 1);
    ASSERT_EQ(json.at("keyboards").size(), 2u);
    EXPECT_EQ(json.at("keyboards")[0], "Mock keyboard (" + bed->DevNode(keyboardPath) + ")");

    // The first goes: the second takes the commands.
    server.reset();
    bed->Remove(keyboardPath);
    ASSERT_TRUE(WaitForKeyboardCount(1));
    info = Ctl({"info", "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    json = nlohmann::json::parse(info.out);
    EXPECT_EQ(json.at("profile"), 3);
    EXPECT_EQ(json.at("keyboards"),
              nlohmann::json::array({"Mock keyboard (" + bed->DevNode(secondPath) + ")"}));
}

TEST_F(HidrawDaemon, ANodeThatCouldNotBeOpenedIsServedAfterItsChangeEvent) {
    // As after installing the udev rule: the node cannot be opened at start (here it leads
    // nowhere, since root may open anything), and udevadm trigger's "change" event comes once it
    // can.
    const fs::path node = bed->Root() + bed->DevNode(keyboardPath);
    const auto terminal = fs::read_symlink(node);
    fs::remove(node);
    fs::create_symlink("/nonexistent/hidraw", node);
    ASSERT_TRUE(StartDaemon());
    auto control = ConnectControl();
    EXPECT_EQ(StatusField(control, "keyboards"), 0);

    fs::remove(node);
    fs::create_symlink(terminal, node);
    bed->Uevent(keyboardPath, "change");
    ASSERT_TRUE(WaitForKeyboardCount(1));
    EXPECT_EQ(Ctl({"info"}).exitCode, 0);
}

TEST_F(HidrawDaemon, AModelAddedToAListIsServedWhenTheKeyboardComesAgain) {
    WriteUserKeyboardList("# nothing listed yet\n");
    ASSERT_TRUE(StartDaemon());
    auto control = ConnectControl();
    EXPECT_EQ(StatusField(control, "keyboards"), 0);

    WriteUserKeyboardList(MockKeyboardList());
    server.reset();
    bed->Remove(keyboardPath);
    keyboardPath = bed->Add(
        {kListedVendor, kListedProduct, 1, "Mock keyboard", VendorKeyboardDescriptor()}, true);
    server = std::make_unique<NodeKeyboard>(bed->NodeFd(keyboardPath), keyboard);
    ASSERT_TRUE(WaitForKeyboardCount(1));
}

} // namespace
