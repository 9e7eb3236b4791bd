// kovrelctl doctor against mock HID devices (umockdev), with and without the daemon, the
// listed keyboard answering or not, a node the user may not open, and the virtual keyboard.

#include "daemon_process.h"
#include "hidraw_test_support.h"
#include "mock_hidraw_bed.h"
#include "node_keyboard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace kovrel::testing;

namespace {

namespace fs = std::filesystem;

// Result of one doctor run: its exit code, the findings array from its JSON output, and its
// standard error for failure messages.
struct Doctor {
    int exitCode = -1;
    nlohmann::json findings;
    std::string err;

    // The findings of one topic.
    std::vector<nlohmann::json> Of(const std::string& topic) const {
        // Keeps the order the findings were printed in; at() throws if a finding has no topic.
        std::vector<nlohmann::json> out;
        for (const auto& f : findings) {
            if (f.at("topic") == topic) {
                out.push_back(f);
            }
        }
        return out;
    }
    // True when at least one finding of the topic has this level; false for a topic with no
    // findings.
    bool Has(const std::string& topic, const std::string& level) const {
        for (const auto& f : Of(topic)) {
            if (f.at("level") == level) {
                return true;
            }
        }
        return false;
    }
};

class DoctorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty reason means the mock bed can be used; any other text skips the test and is
        // reported.
        if (const auto why = MockHidrawBed::Unavailable(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        // The keyboard list is written before the bed exists, so the daemon and doctor both read
        // it when they start.
        TestFolders::Get();
        WriteUserKeyboardList(MockKeyboardList());
        bed = std::make_unique<MockHidrawBed>();
    }

    void TearDown() override {
        // The daemon is stopped before the node server goes, so it is not left reading a node that
        // no one answers.
        if (daemon) {
            daemon->Stop();
        }
        server.reset();
    }

    std::string AddListedKeyboard() {
        const auto path = bed->Add(
            {kListedVendor, kListedProduct, 1, "Mock keyboard", VendorKeyboardDescriptor()});
        // Serves the `keyboard` member on the new node, so tests can change how it answers, as
        // DropReplies does.
        server = std::make_unique<NodeKeyboard>(bed->NodeFd(path), keyboard);
        return path;
    }

    void StartDaemon(bool withVirtual) {
        auto env = bed->Environment();
        // The flag is always set one way or the other, so the daemon's default never decides
        // whether the virtual keyboard is used.
        env.push_back(withVirtual ? "VARNOLT_VIRTUAL=1" : "VARNOLT_VIRTUAL=0");
        daemon = std::make_unique<DaemonProcess>(env);
        ASSERT_TRUE(daemon->Start());
    }

    // kovrelctl doctor --json, seeing the test bed; `prefix` runs it through another program.
    Doctor Run(std::vector<std::string> prefix = {}) {
        // The program and its arguments go after any prefix, so a prefix such as setpriv runs
        // doctor as another user.
        prefix.push_back((BinFolder() / "kovrelctl").string());
        prefix.push_back("doctor");
        prefix.push_back("--json");
        auto env = bed->Environment();
        // Doctor is run straight from the build folder, so its libraries are found there.
        env.push_back("LD_LIBRARY_PATH=" + BinFolder().string());
        const auto result = RunProgram(prefix, env);
        Doctor doctor;
        doctor.exitCode = result.exitCode;
        doctor.err = result.err;
        // Parsing without exceptions: output that is not JSON becomes a failed expectation that
        // prints stdout and stderr, and findings stay empty.
        const auto json = nlohmann::json::parse(result.out, nullptr, false);
        EXPECT_FALSE(json.is_discarded()) << result.out << result.err;
        if (!json.is_discarded()) {
            doctor.findings = json.at("findings");
            // The answered field must agree with the exit code: true exactly when doctor exits 0.
            EXPECT_EQ(json.at("answered").get<bool>(), doctor.exitCode == 0);
        }
        return doctor;
    }

    kovrel::firmware::VirtualKeyboard keyboard;
    std::unique_ptr<MockHidrawBed> bed;
    std::unique_ptr<NodeKeyboard> server;
    std::unique_ptr<DaemonProcess> daemon;
};

TEST_F(DoctorTest, NoDaemonAndNoKeyboard) {
    const auto doctor = Run();
    // Exit code 3 here, 1 when only the answer fails, and 0 when everything answers.
    EXPECT_EQ(doctor.exitCode, 3) << doctor.findings.dump(2);
    EXPECT_TRUE(doctor.Has("daemon", "problem"));
    EXPECT_TRUE(doctor.Has("no-keyboard", "problem"));
    ASSERT_FALSE(doctor.Of("list").empty());
    // The list written in SetUp has one model, and the last list finding reports that count.
    EXPECT_NE(doctor.Of("list").back().at("text").get<std::string>().find("1 model"),
              std::string::npos);
    EXPECT_TRUE(doctor.Of("answer").empty());
}

TEST_F(DoctorTest, TheListedKeyboardAnswers) {
    AddListedKeyboard();
    StartDaemon(false);
    // Doctor must find the daemon already serving the keyboard; without this wait the answer could
    // fail at random.
    ASSERT_TRUE(WaitForKeyboardCount(1));
    const auto doctor = Run();
    EXPECT_EQ(doctor.exitCode, 0) << doctor.findings.dump(2);
    EXPECT_TRUE(doctor.Has("keyboard", "ok"));
    EXPECT_TRUE(doctor.Has("daemon", "ok"));
    EXPECT_TRUE(doctor.Has("answer", "ok"));
    EXPECT_TRUE(doctor.Of("virtual").empty());
    for (const auto& f : doctor.findings) {
        EXPECT_NE(f.at("level"), "problem") << f.dump();
    }
}

TEST_F(DoctorTest, AKeyboardThatDoesNotAnswer) {
    AddListedKeyboard();
    StartDaemon(false);
    ASSERT_TRUE(WaitForKeyboardCount(1));
    // The mock keyboard stops replying, so doctor's answer check fails and it exits 1.
    keyboard.DropReplies(3);
    const auto doctor = Run();
    EXPECT_EQ(doctor.exitCode, 1) << doctor.findings.dump(2);
    EXPECT_TRUE(doctor.Has("answer", "problem"));
}

TEST_F(DoctorTest, TheVirtualKeyboardInUse) {
    StartDaemon(true);
    ASSERT_TRUE(WaitForKeyboardCount(1));
    const auto doctor = Run();
    EXPECT_EQ(doctor.exitCode, 0) << doctor.findings.dump(2);
    EXPECT_TRUE(doctor.Has("virtual", "note"));
    ASSERT_FALSE(doctor.Of("virtual").empty());
    // The virtual finding's action tells the user how to turn the virtual keyboard off.
    EXPECT_NE(doctor.Of("virtual")[0].at("action").get<std::string>().find("Enabled=0"),
              std::string::npos);
    // No real keyboard is connected: doctor says so beside the virtual one, as a note, since
    // a keyboard is served.
    EXPECT_TRUE(doctor.Has("no-keyboard", "note"));
}

// Neither interface is in the list. Only the one with a vendor-defined page and 64-byte reports is
// offered as a candidate; the boot keyboard interface is not.
TEST_F(DoctorTest, CandidatesAreUnlistedVendorInterfacesOf64ByteReports) {
    bed->Add({kOtherVendor, kOtherProduct, 2, "Other device", VendorKeyboardDescriptor(0xFF31)});
    bed->Add({kOtherVendor, kOtherProduct, 0, "Other device", BootKeyboardDescriptor()});
    const auto doctor = Run();
    const auto candidates = doctor.Of("candidate");
    ASSERT_EQ(candidates.size(), 1u) << doctor.findings.dump(2);
    const auto text = candidates[0].at("text").get<std::string>();
    // Ids are printed as lowercase hex, and the action is a ready-made list entry for that
    // interface.
    EXPECT_NE(text.find("vendor 0x7a02, product 0x0c03, interface 2"), std::string::npos) << text;
    EXPECT_NE(text.find("0xff31"), std::string::npos) << text;
    const auto action = candidates[0].at("action").get<std::string>();
    EXPECT_NE(action.find("vendor = 0x7a02"), std::string::npos) << action;
    EXPECT_NE(action.find("interface = 2"), std::string::npos) << action;
}

TEST_F(DoctorTest, ANodeTheUserMayNotOpenNamesTheRuleAndTheReload) {
    const auto path = AddListedKeyboard();
    std::vector<std::string> prefix;
    // As root, chmod 0 would not block access, so the run drops to uid and gid 65534 instead.
    // Every folder from the bed and test roots up to /tmp is made traversable, the test files
    // readable, and only the node limited to its owner. Otherwise mode 0 is enough to deny the
    // current user.
    if (::geteuid() == 0) {
        // Root may open anything: doctor runs as nobody, who may read the test's folders but
        // not the node.
        for (const fs::path& folder : {fs::path(bed->Root()), TestFolders::Get().root}) {
            // Stops at /tmp, or at the filesystem root if the folder is not under /tmp, so folders
            // above are left alone.
            for (fs::path p = folder; p != p.root_path(); p = p.parent_path()) {
                ::chmod(p.c_str(), 0755);
                if (p == fs::path("/tmp")) {
                    break;
                }
            }
        }
        for (const auto& entry : fs::recursive_directory_iterator(TestFolders::Get().root)) {
            ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
        }
        ::chmod(bed->Terminal(path).c_str(), 0600);
        prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    } else {
        ::chmod(bed->Terminal(path).c_str(), 0);
    }
    const auto doctor = Run(prefix);
    const auto permission = doctor.Of("permission");
    ASSERT_EQ(permission.size(), 1u) << doctor.findings.dump(2) << doctor.err;
    const auto action = permission[0].at("action").get<std::string>();
    // The suggested rule matches the listed ids in lowercase hex, grants access through the
    // uaccess tag, and names the rules file and the reload command.
    EXPECT_NE(action.find("ATTRS{idVendor}==\"7a01\", ATTRS{idProduct}==\"0b02\""),
              std::string::npos)
        << action;
    EXPECT_NE(action.find("TAG+=\"uaccess\""), std::string::npos) << action;
    EXPECT_NE(action.find("udevadm control --reload"), std::string::npos) << action;
    EXPECT_NE(action.find("70-kovrel-keyboards.rules"), std::string::npos) << action;
    EXPECT_NE(doctor.exitCode, 0);
}

} // namespace
