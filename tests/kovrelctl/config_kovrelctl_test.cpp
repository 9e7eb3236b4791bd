// kovrelctl's configuration commands end to end: Varnolt with the virtual keyboard, kovrelctl
// through the real libOndrel.so, the keyboard's memories read back from the daemon's dump.

#include "../platform/foreign_writer.h"
#include "daemon_process.h"

#include "device/commands.h"
#include "model/key_usage.h"
#include "model/macro_image.h"
#include "model/profile_block.h"
#include "profiles/config_file.h"
#include "profiles/config_file_format.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <future>
#include <iterator>

using kovrel::testing::BinFolder;
using kovrel::testing::ConnectControl;
using kovrel::testing::DaemonProcess;
using kovrel::testing::RunProgram;
using kovrel::testing::RunResult;
using kovrel::varnolt::ControlOp;

namespace kovrel {
namespace {

namespace fs = std::filesystem;

// Key ids that the show output prints as A and B; importing sets A to key:B.
constexpr KeyId kKeyA = 0x01E;
constexpr KeyId kKeyB = 0x030;

// Uppercase hex, two digits per byte with no separator, so {0x0A, 0xFF} gives "0AFF". This is the
// form the dump's strings are compared in.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

// Reverses Hex two digits at a time. A trailing odd digit is dropped by the i + 1 bound, and a
// non-hex pair makes std::stoi throw.
std::vector<std::uint8_t> FromHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Reads the whole file as raw bytes; a missing file gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Assignments of every kind in all three profiles, G keys too, and three macros whose ids are
// not their positions + 1.
Configuration ImportedConfiguration() {
    // The fourth field is the id and the second the cycles, as the show output "Greeting (id 5,
    // cycles 2)" confirms. Greeting, Mute twice and Empty have ids 5, 2 and 9.
    Configuration c = EmptyConfiguration();
    c.macros = {
        MacroRecord{u"Greeting", 2, 0, 5, {{120, kKeyA, 0}, {30, kKeyA, 1}, {0, 0x11D, 0}}},
        MacroRecord{u"Mute twice", 255, 0, 2, {{40000, 0x120, 0}, {10, 0x120, 1}}},
        MacroRecord{u"Empty", 1, 0, 9, {}},
    };
    for (int p = 0; p < 3; ++p) {
        c.Record(p, KeyIndexOf(kKeyA)).Set(AssignmentKind::Key, kKeyB);
        c.Record(p, KeyIndexOf(kKeyB)).Set(AssignmentKind::Disabled);
        // Profiles 0 and 2 play id 5 (Greeting, position 1), and profile 1 plays id 2 (Mute twice,
        // position 2). That is why the export test expects values 1 and 2.
        c.Record(p, KeyIndexOf(0x02E)).Set(AssignmentKind::Macro, p == 1 ? 2 : 5);
        c.Record(p, KeyIndexOf(0x02E)).aux = 2;
        c.Record(p, KeyIndexOf(0x020)).Set(AssignmentKind::StopMacro);
        c.Record(p, KeyIndexOf(0x012))
            .Set(AssignmentKind::Media, static_cast<std::uint32_t>(p + 3));
        c.Record(p, KeyIndexOf(0x021))
            .Set(AssignmentKind::Function, static_cast<std::uint32_t>(p + 8));
        c.Record(p, KeyIndexOf(0x022)).Set(AssignmentKind::Key, 0x11D); // a modifier
        c.Record(p, KeyIndexOf(0x023)).Set(AssignmentKind::LaunchProgram);
        // Texts are indexed as profile * 512 + record, giving one slot per record of each profile.
        c.SetText(p * 512 + KeyIndexOf(0x023), u"/usr/bin/true");
        c.Record(p, KeyIndexOf(0x017)).Set(AssignmentKind::TextBlock);
        c.SetText(p * 512 + KeyIndexOf(0x017), u"typed");
        // Bank 0, G key 1 plays id 9 (Empty). Export brings G records back unassigned, so the
        // keyboard does not return this assignment.
        c.Record(p, GRecordNumber(0, 1)).Set(AssignmentKind::Macro, 9);
        c.Record(p, GRecordNumber(0, 1)).aux = 0x0301;
    }
    return c;
}

class KovrelctlConfig : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& folders = kovrel::testing::TestFolders::Get();
        // Each test gets its own HOME, named by process id and test name, so the working file and
        // the test's .kvl files never collide. The daemon is started anew for each test.
        home = folders.root / ("home-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(home / "Documents" / "Tavik");
        ASSERT_TRUE(daemon.Start());
    }

    // kovrelctl sees this test's HOME, so its working file and any relative home paths are the
    // fixture's.
    RunResult Ctl(std::vector<std::string> args) {
        args.insert(args.begin(), (BinFolder() / "kovrelctl").string());
        return RunProgram(args, {"HOME=" + home.string()});
    }

    nlohmann::json Dump() {
        auto control = ConnectControl();
        // ControlOp::Dump returns the daemon's keyboard memories as JSON, with each memory as a
        // hex string.
        const auto dump = control.Call(ControlOp::Dump, 1);
        EXPECT_TRUE(dump);
        return nlohmann::json::parse(dump->text);
    }

    fs::path File(const std::string& name) const { return home / name; }
    fs::path WorkingFile() const { return home / "Documents" / "Tavik" / "$Profile0"; }

    void ImportRich() {
        Configuration c = ImportedConfiguration();
        // in.kvl stays in home; later steps re-import, cut or damage this same file.
        WriteBytes(File("in.kvl"), profiles::SerializeConfiguration(c));
        const auto result = Ctl({"import", File("in.kvl").string()});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    fs::path home;
    DaemonProcess daemon;
};

TEST_F(KovrelctlConfig, ImportWritesTheBlocksAndTheMacroImage) {
    ImportRich();
    const nlohmann::json dump = Dump();
    // The dump's default layout is an input to EncodeProfileBlock. The expected blocks therefore
    // come from the same encoder, fed the same configuration and layout.
    const auto layoutBytes = FromHex(dump.at("default_layout").get<std::string>());
    ProfileBlock layout{};
    ASSERT_EQ(layoutBytes.size(), layout.size());
    std::copy(layoutBytes.begin(), layoutBytes.end(), layout.begin());
    const Configuration c = ImportedConfiguration();
    for (int p = 0; p < 3; ++p) {
        ProfileBlock expected;
        EncodeProfileBlock(c, p, layout, expected);
        EXPECT_EQ(dump.at("profile_blocks").at(p).get<std::string>(), Hex(expected)) << p;
    }
    const std::string image = Hex(EncodeMacroImage(c.macros, true));
    // Only a prefix of the image's length is compared, since the macro memory string may run past
    // the encoded macros.
    EXPECT_EQ(dump.at("macro_memory").get<std::string>().substr(0, image.size()), image);
    // After the import, the dump reports no configuration session still open.
    EXPECT_FALSE(dump.at("config_open").get<bool>());
}

TEST_F(KovrelctlConfig, ExportGivesBackWhatTheKeyboardCanHold) {
    ImportRich();
    const auto result = Ctl({"export", File("out.kvl").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ConfigurationStore store;
    ASSERT_EQ(profiles::LoadConfigurationFile(File("out.kvl"), store), 1);
    const Configuration& back = store.Data();
    const Configuration in = ImportedConfiguration();

    for (int p = 0; p < 3; ++p) {
        for (int r = 0; r < kKeyRecords; ++r) {
            const KeyRecord& o = in.Record(p, r);
            const KeyRecord& b = back.Record(p, r);
            switch (static_cast<AssignmentKind>(o.kind)) {
            // Launch-program keys come back as Default and text blocks as Disabled; neither text
            // is returned by the keyboard.
            case AssignmentKind::LaunchProgram:
                EXPECT_TRUE(b.Is(AssignmentKind::Default)) << p << " " << r;
                break;
            case AssignmentKind::TextBlock:
                EXPECT_TRUE(b.Is(AssignmentKind::Disabled)) << p << " " << r;
                break;
            case AssignmentKind::Macro:
                EXPECT_TRUE(b.Is(AssignmentKind::Macro));
                // Macro references become positions + 1: Greeting's id 5 becomes 1, and Mute
                // twice's id 2 stays 2.
                EXPECT_EQ(b.value, o.value == 5 ? 1u : 2u); // positions + 1
                break;
            default:
                EXPECT_EQ(b.kind, o.kind) << p << " " << r;
                EXPECT_EQ(b.value, o.value) << p << " " << r;
            }
        }
        // G records come back unassigned, holding only their G code as value.
        for (int r = kGRecordFirst; r < kGRecordEnd; ++r) {
            EXPECT_EQ(back.Record(p, r), (KeyRecord{0, GCodeOfRecord(r), 0, 0, 0}))
                << p << " " << r;
        }
    }
    ASSERT_EQ(back.macros.size(), in.macros.size());
    for (std::size_t m = 0; m < in.macros.size(); ++m) {
        EXPECT_EQ(back.macros[m].name, in.macros[m].name);
        EXPECT_EQ(back.macros[m].cycles, in.macros[m].cycles);
        EXPECT_EQ(back.macros[m].actions, in.macros[m].actions);
        // Macro ids come back as 1, 2, 3 in list order, whatever ids were imported.
        EXPECT_EQ(back.macros[m].macroId, m + 1);
    }
}

TEST_F(KovrelctlConfig, SetMacroCommandsAndTheWorkingFile) {
    ImportRich();
    WriteBytes(WorkingFile(), {}); // the working file exists: every change keeps it in step

    // Profile numbers on the command line start at 1 and key names ignore case. Profile 2 with "c"
    // therefore lands in record (1, 0x02E), and mute is stored as media value 7.
    auto r = Ctl({"set", "--profile", "2", "c", "media:mute"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The expected actions below show the delay 55 stored as 50 and 7 stored as 0.
    r = Ctl({"macro", "add", "Shout", "--cycles", "3", "A down 55, A up 0, , down 10, , up 7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // "SHOUT" finds the macro named Shout regardless of case; F is key 0x021, checked at profile
    // index 2.
    r = Ctl({"set", "--profile", "3", "F", "macro:SHOUT"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    ConfigurationStore store;
    ASSERT_EQ(profiles::LoadConfigurationFile(WorkingFile(), store), 1);
    EXPECT_TRUE(store.Data().Record(1, KeyIndexOf(0x02E)).Is(AssignmentKind::Media));
    EXPECT_EQ(store.Data().Record(1, KeyIndexOf(0x02E)).value, 7u);
    // The three imported macros plus Shout, appended last at index 3.
    ASSERT_EQ(store.Data().macros.size(), 4u);
    EXPECT_EQ(store.Data().macros[3].name, u"Shout");
    EXPECT_EQ(store.Data().macros[3].cycles, 3);
    EXPECT_EQ(
        store.Data().macros[3].actions,
        (std::vector<MacroAction>{{50, kKeyA, 0}, {0, kKeyA, 1}, {10, 0x033, 0}, {0, 0x033, 1}}));
    EXPECT_TRUE(store.Data().Record(2, KeyIndexOf(0x021)).Is(AssignmentKind::Macro));

    r = Ctl({"macro", "list", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto list = nlohmann::json::parse(r.out);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(3).at("name"), "Shout");
    EXPECT_EQ(list.at(3).at("actions").at(0).at("delay"), 50);

    // Deleting the first macro: its keys go back to default, the others follow their macros.
    r = Ctl({"macro", "delete", "greeting"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(profiles::LoadConfigurationFile(WorkingFile(), store), 1);
    EXPECT_EQ(store.Data().macros.size(), 3u);
    // Profile 0's C key played Greeting, so deleting it turns that key back to Default.
    EXPECT_TRUE(store.Data().Record(0, KeyIndexOf(0x02E)).Is(AssignmentKind::Default));
    const KeyRecord& shout = store.Data().Record(2, KeyIndexOf(0x021));
    ASSERT_TRUE(shout.Is(AssignmentKind::Macro));
    const auto& macros = store.Data().macros;
    // The working file refers to macros by macroId, so Shout's key is matched by id rather than by
    // position.
    const auto played = std::find_if(macros.begin(), macros.end(), [&](const MacroRecord& m) {
        return m.macroId == shout.value;
    });
    ASSERT_NE(played, macros.end());
    EXPECT_EQ(played->name, u"Shout");
    // On the keyboard F plays the macro at Shout's new position.
    r = Ctl({"export", File("after.kvl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(profiles::LoadConfigurationFile(File("after.kvl"), store), 1);
    // After the delete the list is Mute twice, Empty, Shout, so on the keyboard F plays position
    // 3.
    EXPECT_EQ(store.Data().Record(2, KeyIndexOf(0x021)).value, 3u);
    EXPECT_EQ(store.Data().macros[2].name, u"Shout");
}

TEST_F(KovrelctlConfig, ErrorsSayWhatToDo) {
    ImportRich();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    // Exit 2 marks a malformed command line and exit 1 a request the current configuration
    // refuses. Each message names the accepted spelling or limit, such as "Ctrl" for "Ctrll" and
    // 40000 for a 50000 delay.
    const Case cases[] = {
        {{"set", "Ctrll", "default"}, 2, "\"Ctrl\""},
        {{"set", "A", "media:Mutte"}, 2, "\"Mute\""},
        {{"set", "A", "jump"}, 2, "key:NAME"},
        {{"macro", "add", "greeting", "A down 10"}, 1, "already has a macro"},
        {{"macro", "add", "X", "A sideways 10"}, 2, "down or up"},
        {{"macro", "add", "X", "A down 50000"}, 2, "40000"},
        {{"macro", "delete", "Greting"}, 1, "\"Greeting\""},
    };
    for (const Case& c : cases) {
        const auto r = Ctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Exactly one newline, so each error is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    // A damaged file is refused and the keyboard keeps what it had.
    const std::string before = Dump().at("profile_blocks").dump();
    auto bytes = ReadBytes(File("in.kvl"));
    // Dropping the last three bytes gives a file that import must refuse with exit 1.
    bytes.resize(bytes.size() - 3);
    WriteBytes(File("cut.kvl"), bytes);
    const auto r = Ctl({"import", File("cut.kvl").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("import failed"), std::string::npos) << r.err;
    EXPECT_EQ(Dump().at("profile_blocks").dump(), before);
}

TEST_F(KovrelctlConfig, ShowListsAFileByKeyName) {
    Configuration c = ImportedConfiguration();
    WriteBytes(File("in.kvl"), profiles::SerializeConfiguration(c));
    // show reads the file given to it without importing it; --json lists the assignments of each
    // profile in key-index order.
    auto r = Ctl({"show", File("in.kvl").string(), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shown = nlohmann::json::parse(r.out);
    const auto& first = shown.at("profiles").at(0).at("assignments").at(0);
    EXPECT_EQ(first.at("key"), "E"); // records in key index order: E (0x012) first
    EXPECT_EQ(first.at("kind"), "media");
    // E holds media value 3 in profile 0, which show names as Previous Track.
    EXPECT_EQ(first.at("value"), "Previous Track");
    EXPECT_EQ(shown.at("macros").at(1).at("name"), "Mute twice");
    // Six texts: a launch-program path and a text block in each of the three profiles.
    EXPECT_EQ(shown.at("texts").size(), 6u);
    r = Ctl({"show", File("in.kvl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The plain output writes each assignment as "  NAME: kind:VALUE", and each macro with its
    // position, id, cycles and actions.
    EXPECT_NE(r.out.find("  A: key:B\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1. Greeting (id 5, cycles 2): A down 120, A up 30, Right Ctrl down 0"),
              std::string::npos)
        << r.out;
}

// What only this computer keeps, as a review saw it vanish after one `kovrelctl set`: texts of
// launch-program and text-block keys, G keys of both banks, marks.
Configuration WithLocalParts() {
    // Adds a media assignment on bank 1, G4 whose aux is its own G code. It also marks B in every
    // profile and G3 of bank 0 in profile 1, for four marks in all.
    Configuration c = ImportedConfiguration();
    for (int p = 0; p < 3; ++p) {
        c.Record(p, GRecordNumber(1, 4)).Set(AssignmentKind::Media, 2);
        c.Record(p, GRecordNumber(1, 4)).aux = GCodeOfRecord(GRecordNumber(1, 4));
        c.Record(p, KeyIndexOf(kKeyB)).mark = 1;
    }
    c.Record(1, GRecordNumber(0, 3)).mark = 1;
    return c;
}

// Checks every kind of locally kept part in each profile; `where` tags failures with the file that
// lost them.
void ExpectLocalParts(const Configuration& got, const std::string& where) {
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(got.Record(p, KeyIndexOf(0x023)).Is(AssignmentKind::LaunchProgram)) << where;
        EXPECT_EQ(got.texts[p * 512 + KeyIndexOf(0x023)].text, u"/usr/bin/true") << where;
        EXPECT_TRUE(got.Record(p, KeyIndexOf(0x017)).Is(AssignmentKind::TextBlock)) << where;
        EXPECT_EQ(got.texts[p * 512 + KeyIndexOf(0x017)].text, u"typed") << where;
        EXPECT_TRUE(got.Record(p, GRecordNumber(0, 1)).Is(AssignmentKind::Macro)) << where;
        EXPECT_TRUE(got.Record(p, GRecordNumber(1, 4)).Is(AssignmentKind::Media)) << where;
        EXPECT_EQ(got.Record(p, KeyIndexOf(kKeyB)).mark, 1u) << where;
    }
    EXPECT_EQ(got.Record(1, GRecordNumber(0, 3)).mark, 1u) << where;
}

TEST_F(KovrelctlConfig, ChangesKeepWhatOnlyThisComputerHolds) {
    WriteBytes(WorkingFile(), {}); // the working file exists, as once Kovrel ran
    Configuration c = WithLocalParts();
    WriteBytes(File("in.kvl"), profiles::SerializeConfiguration(c));
    // One import followed by two separate changes; each change rewrites the working file, which
    // must still hold the local parts afterwards.
    auto r = Ctl({"import", File("in.kvl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Ctl({"set", "--profile", "2", "c", "media:mute"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Ctl({"macro", "add", "Late", "A down 10, A up 0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    ConfigurationStore store;
    ASSERT_EQ(profiles::LoadConfigurationFile(WorkingFile(), store), 1);
    ExpectLocalParts(store.Data(), "working file");
    EXPECT_TRUE(store.Data().Record(1, KeyIndexOf(0x02E)).Is(AssignmentKind::Media));

    r = Ctl({"show", WorkingFile().string(), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto shown = nlohmann::json::parse(r.out);
    EXPECT_EQ(shown.at("texts").size(), 6u);
    // Four marks: B in each profile, plus G3 in profile index 1.
    EXPECT_EQ(shown.at("marks").size(), 4u);
    int localOnly = 0;
    for (const auto& profile : shown.at("profiles")) {
        for (const auto& a : profile.at("assignments")) {
            localOnly += a.at("local_only").get<bool>() ? 1 : 0;
        }
    }
    EXPECT_EQ(localOnly, 3 * 4); // two texts and two G keys in each profile
    r = Ctl({"show", WorkingFile().string()});
    EXPECT_NE(r.out.find("  G4 (bank 2): media:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[this computer only]"), std::string::npos) << r.out;
    // Marks are listed per profile with 1-based numbers, so the G3 mark at index 1 appears under
    // Profile 2.
    EXPECT_NE(r.out.find("Marks (colour-keys mode):\n  Profile 1: B\n  Profile 2: B, G3\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("live only on this computer"), std::string::npos) << r.out;
}

// Twenty kovrelctl processes run at once, each setting a different key of profile 1 to
// function:copy. Every run must succeed and the export must show all twenty, so no concurrent
// change may overwrite another.
TEST_F(KovrelctlConfig, TwentyConcurrentSetsAllLand) {
    ImportRich();
    const std::pair<std::string, KeyId> keys[] = {
        {"D", 0x20}, {"E", 0x12}, {"G", 0x22}, {"I", 0x17}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26},
        {"M", 0x32}, {"N", 0x31}, {"O", 0x18}, {"P", 0x19}, {"Q", 0x10}, {"R", 0x13}, {"S", 0x1F},
        {"T", 0x14}, {"U", 0x16}, {"V", 0x2F}, {"W", 0x11}, {"Y", 0x15}, {"Z", 0x2C}};
    std::vector<std::future<RunResult>> runs;
    for (const auto& [key, id] : keys) {
        // The key name is captured by copy, so each thread keeps its own after the loop moves on.
        runs.push_back(std::async(std::launch::async, [this, key] {
            return Ctl({"set", "--profile", "1", key, "function:copy"});
        }));
    }
    // Futures are collected in launch order, so keys[i] names the run that failed.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, 0) << keys[i].first << ": " << r.err;
    }
    const auto r = Ctl({"export", File("after.kvl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ConfigurationStore store;
    ASSERT_EQ(profiles::LoadConfigurationFile(File("after.kvl"), store), 1);
    for (const auto& [key, id] : keys) {
        EXPECT_TRUE(store.Data().Record(0, KeyIndexOf(id)).Is(AssignmentKind::Function)) << key;
    }
    // What the import put elsewhere is still there.
    EXPECT_TRUE(store.Data().Record(0, KeyIndexOf(kKeyA)).Is(AssignmentKind::Key));
}

// While ForeignWriter is holding, every changing command given --wait 1, including a profile
// switch, must give up with exit 1 and leave the blocks as they were.
TEST_F(KovrelctlConfig, AnotherWriterIsWaitedForThenGivenUpOn) {
    ImportRich();
    const std::string before = Dump().at("profile_blocks").dump();
    kovrel::testing::ForeignWriter other;
    ASSERT_TRUE(other.Holding());
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{"--wait", "1", "set", "A", "disabled"}},
        {{"--wait", "1", "macro", "delete", "Empty"}},
        {{"--wait", "1", "import", File("in.kvl").string()}},
        {{"--wait", "1", "profile", "2"}},
    };
    for (const Case& c : cases) {
        const RunResult r = Ctl(c.args);
        // args[2] is the subcommand, after "--wait" and "1".
        EXPECT_EQ(r.exitCode, 1) << c.args[2] << ": " << r.err;
        EXPECT_NE(r.err.find("waiting for another program"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("locked for 1 s; nothing was changed"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Dump().at("profile_blocks").dump(), before);

    // Released while one waits: it goes on.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        other.Release();
    });
    const RunResult r = Ctl({"set", "A", "disabled"});
    release.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(Dump().at("profile_blocks").dump(), before);
}

TEST_F(KovrelctlConfig, MessagesSayWhatHappened) {
    ImportRich();
    // Export: the keyboard read and the file write fail differently.
    auto r = Ctl({"export", (home / "no such folder" / "x.kvl").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the keyboard was read, but writing"), std::string::npos) << r.err;
    // The keyboard goes away after the arrival reads (its layout and information block), just
    // as the export starts reading the configuration.
    auto control = ConnectControl();
    // The log is cleared so that the next good export's commands can be counted from zero.
    ASSERT_TRUE(control.Call(ControlOp::ClearLog));
    ASSERT_EQ(Ctl({"export", File("ok.kvl").string()}).exitCode, 0);
    // The good export's default-layout reads plus one are passed to the fault as the count after
    // which the keyboard is unplugged.
    const int arrivalReads =
        kovrel::testing::LoggedCommands(control, device::command::kReadDefaultLayout) + 1;
    ASSERT_TRUE(control.Call(ControlOp::Fault, 0, "unplug-after " + std::to_string(arrivalReads)));
    r = Ctl({"export", File("y.kvl").string()});
    // Plug brings the keyboard back for the steps that follow.
    ASSERT_TRUE(control.Call(ControlOp::Plug));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("reading the keyboard's configuration failed"), std::string::npos)
        << r.err;
    // The failed read leaves no output file behind.
    EXPECT_FALSE(fs::exists(File("y.kvl")));

    // A damaged file: what is wrong with it, and no claim that anything was reverted.
    auto bytes = ReadBytes(File("in.kvl"));
    // Flipping the low bit of byte 31 damages an otherwise valid file; both show and import must
    // call it a wrong file format.
    bytes[31] ^= 1;
    WriteBytes(File("bad.kvl"), bytes);
    for (const std::string command : {"show", "import"}) {
        r = Ctl({command, File("bad.kvl").string()});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_NE(r.err.find("wrong file format"), std::string::npos) << r.err;
        // Nothing was changed, so the message must not mention reverting.
        EXPECT_EQ(r.err.find("revert"), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace kovrel
