// The main window's configuration flows when something goes wrong: another program holds the
// configuration writer's lock, the keyboard does not take what is sent, a file cannot be
// written. Against the real daemon and the virtual keyboard, under offscreen.

#include "../platform/foreign_writer.h"
#include "main_window_fixture.h"

#include "daemon_process.h"

#include "app/main_window/main_window_ids.h"
#include "app_test_support.h"
#include "device/commands.h"
#include "model/configuration_store.h"
#include "model/user_messages.h"
#include "platform/text.h"
#include "profiles/config_file.h"
#include "profiles/config_file_format.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"

#include <QTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sys/stat.h>

namespace kovrel::app::test {
namespace {

using namespace std::chrono_literals;
using testing::BinFolder;
using testing::RunProgram;

class MainWindowSafety : public MainWindowFixture {
protected:
    skin::CPngButton* Button(int id) { return window->Template().ControlAs<skin::CPngButton>(id); }
    void StartConnected() {
        StartWindow(true);
        ASSERT_TRUE(WaitStarted(1));
    }
    // An edit of the current profile, as the editor would leave it.
    void EditAKey() {
        {
            auto lock = WorkingStore().Acquire();
            const int area = window->Keyboard().currentProfile.Get();
            WorkingStore().Data().Record(area, KeyIndexOf(0x1E)).Set(AssignmentKind::Disabled);
        }
        window->SetPendingChanges(true);
    }
    void Fault(const std::string& description) {
        ASSERT_TRUE(control->Call(varnolt::ControlOp::Fault, 0, description));
    }
};

TEST_F(MainWindowSafety, ApplyWaitsForAnotherWriterWhileTheWindowKeepsRunning) {
    StartConnected();
    EditAKey();
    ClearLog();
    AnswerBoxes(QMessageBox::Ok); // a regression ends with the time-out's message, not a hang
    kovrel::testing::ForeignWriter other;
    ASSERT_TRUE(other.Holding());

    // While Apply waits, the interface thread still runs timers: one of them sees the busy
    // indicator and ends the other writer.
    bool ranWhileWaiting = false;
    bool busyWhileWaiting = false;
    int writesWhileWaiting = -1;
    QTimer::singleShot(300, window.get(), [&] {
        ranWhileWaiting = true;
        busyWhileWaiting = window->Busy().Visible();
        writesWhileWaiting = LoggedCommands(device::command::kWriteProfileBlock);
        other.Release();
    });
    window->OnCommand(ids::kApply);

    EXPECT_TRUE(ranWhileWaiting);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_EQ(writesWhileWaiting, 0);
    EXPECT_GE(LoggedCommands(device::command::kWriteProfileBlock), 1);
    EXPECT_FALSE(window->PendingChanges());
    EXPECT_TRUE(boxTexts.empty());
    ASSERT_TRUE(WaitUntil([&] { return !window->Busy().Visible(); }));
}

TEST_F(MainWindowSafety, ApplyGivesUpAfterItsTimeOutAndSaysSo) {
    StartConnected();
    EditAKey();
    ClearLog();
    services->writerLockWait.SetTimeout(300ms);
    AnswerBoxes(QMessageBox::Ok);
    kovrel::testing::ForeignWriter other;
    ASSERT_TRUE(other.Holding());
    window->OnCommand(ids::kApply);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0].toStdU16String(), LanguageText("CONFIG_WRITER_BUSY"));
    EXPECT_EQ(LoggedCommands(device::command::kBeginConfig), 0);
    EXPECT_TRUE(window->PendingChanges());
    EXPECT_TRUE(Button(ids::kApply)->isEnabled());
}

TEST_F(MainWindowSafety, AnImportTheKeyboardDidNotTakeKeepsAllThreeProfilesPending) {
    StartConnected();
    const auto file = root / "in.kvl";
    window->SetFileChooser([&](QWidget*, FileDialogKind) { return file; });
    EditAKey();
    window->OnCommand(ids::kExport);
    ASSERT_TRUE(std::filesystem::exists(file));
    window->SetPendingChanges(false);

    AnswerBoxes(QMessageBox::Ok);
    Fault("status 0xFF 500");
    window->OnCommand(ids::kImport);
    Fault("clear");
    ASSERT_FALSE(boxTexts.empty());
    EXPECT_EQ(boxTexts.back().toStdU16String(), LanguageText("IMPORT_NOT_DOWNLOADED"));
    EXPECT_TRUE(window->PendingChanges());
    EXPECT_TRUE(window->PendingAllProfiles());
    EXPECT_TRUE(Button(ids::kApply)->isEnabled());
    {
        // The import stays: in the store and in the working file.
        auto lock = WorkingStore().Acquire();
        const int area = window->Keyboard().currentProfile.Get();
        EXPECT_TRUE(
            WorkingStore().Data().Record(area, KeyIndexOf(0x1E)).Is(AssignmentKind::Disabled));
    }
    ConfigurationStore working;
    ASSERT_EQ(profiles::LoadConfigurationFile(profiles::WorkingConfigurationFile(), working), 1);
    EXPECT_EQ(working.Data().records,
              profiles::ReadConfigurationFile(file, true).configuration.records);

    // The next Apply writes all three profiles: three times one profile's reports.
    ClearLog();
    window->OnCommand(ids::kApply);
    const int reports = LoggedCommands(device::command::kWriteProfileBlock);
    EXPECT_GT(reports, 0);
    EXPECT_EQ(reports % 3, 0);
    EXPECT_FALSE(window->PendingChanges());
    EXPECT_FALSE(window->PendingAllProfiles());

    // One profile's Apply afterwards sends a third of that.
    EditAKey();
    ClearLog();
    window->OnCommand(ids::kApply);
    EXPECT_EQ(LoggedCommands(device::command::kWriteProfileBlock) * 3, reports);
}

TEST_F(MainWindowSafety, AnExportThatCannotBeWrittenSaysSo) {
    StartConnected();
    const auto file = root / "no such folder" / "backup.kvl";
    window->SetFileChooser([&](QWidget*, FileDialogKind) { return file; });
    AnswerBoxes(QMessageBox::Ok);
    window->OnCommand(ids::kExport);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0].toStdU16String(), FormatWithText(LanguageText("EXPORT_WRITE_FAILED"),
                                                           platform::FromUtf8(file.string())));
}

TEST_F(MainWindowSafety, AProfileTheKeyboardDoesNotTakeLeavesTheMenuAsItWas) {
    StartConnected();
    const int current = window->Keyboard().currentProfile.Get();
    ASSERT_GE(current, 0);
    const int checked = window->ProfileMenuOf().CheckedCommand();
    const int other = (current + 1) % 3;
    AnswerBoxes(QMessageBox::Ok);
    Fault("status 0xFF 20");
    window->OnCommand(ids::kProfileItemFirst + 1 + other);
    Fault("clear");
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0].toStdU16String(), LanguageText("PROFILE_SWITCH_FAILED"));
    EXPECT_EQ(window->ProfileMenuOf().CheckedCommand(), checked);
}

// A launch-program text, a text block, G keys of both banks and marks: none of it reaches the
// keyboard, all of it must outlive kovrelctl's changes and a replug with Kovrel running.
TEST_F(MainWindowSafety, WhatOnlyThisComputerKeepsOutlivesKovrelctlAndAReplug) {
    StartConnected();
    ListenAsInstance();
    // kovrelctl lets go of the writer's lock before it asks the window to reload: the window
    // never waits for it, so a short time-out shows no message.
    AnswerBoxes(QMessageBox::Ok);
    services->writerLockWait.SetTimeout(2s);
    constexpr KeyId kKeyH = 0x023, kKeyI = 0x017, kKeyQ = 0x010;
    Configuration c = EmptyConfiguration();
    for (int p = 0; p < 3; ++p) {
        SetGCodes(c.Area(p));
        c.Record(p, GRecordNumber(0, 2)).Set(AssignmentKind::Media, 5);
        c.Record(p, GRecordNumber(1, 7)).Set(AssignmentKind::Function, 4);
    }
    c.Record(0, KeyIndexOf(kKeyH)).Set(AssignmentKind::LaunchProgram);
    c.SetText(KeyIndexOf(kKeyH), u"/usr/bin/xterm");
    c.Record(1, KeyIndexOf(kKeyI)).Set(AssignmentKind::TextBlock);
    c.SetText(512 + KeyIndexOf(kKeyI), u"Regards, Ann");
    c.Record(0, KeyIndexOf(0x01E)).mark = 1;
    c.Record(2, GRecordNumber(1, 1)).mark = 1;
    const auto file = root / "local.kvl";
    {
        const auto bytes = profiles::SerializeConfiguration(c);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    const auto kovrelctl = [](std::vector<std::string> args) {
        args.insert(args.begin(), (BinFolder() / "kovrelctl").string());
        return OnWorker([args] { return RunProgram(args); });
    };
    for (const std::vector<std::string>& args : {std::vector<std::string>{"import", file.string()},
                                                 {"profile", "2"},
                                                 {"set", "--profile", "1", "Q", "disabled"}}) {
        const auto r = kovrelctl(args);
        ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    }

    // Unplugged and plugged in again: the window reads the keyboard and rewrites the working
    // file (a new file takes the old one's place).
    const auto workingFile = profiles::WorkingConfigurationFile();
    struct stat before {};
    ASSERT_EQ(::stat(workingFile.c_str(), &before), 0);
    ASSERT_TRUE(control->Call(varnolt::ControlOp::Unplug));
    ASSERT_TRUE(control->Call(varnolt::ControlOp::Plug));
    ASSERT_TRUE(WaitUntil([&] {
        struct stat now {};
        return ::stat(workingFile.c_str(), &now) == 0 && now.st_ino != before.st_ino;
    }));
    EXPECT_EQ(window->Keyboard().currentProfile.Get(), 1);
    EXPECT_TRUE(boxTexts.empty());

    const auto check = [&](const Configuration& got, const std::string& where) {
        EXPECT_TRUE(got.Record(0, KeyIndexOf(kKeyH)).Is(AssignmentKind::LaunchProgram)) << where;
        EXPECT_EQ(got.texts[KeyIndexOf(kKeyH)].text, u"/usr/bin/xterm") << where;
        EXPECT_TRUE(got.Record(1, KeyIndexOf(kKeyI)).Is(AssignmentKind::TextBlock)) << where;
        EXPECT_EQ(got.texts[512 + KeyIndexOf(kKeyI)].text, u"Regards, Ann") << where;
        for (int p = 0; p < 3; ++p) {
            EXPECT_TRUE(got.Record(p, GRecordNumber(0, 2)).Is(AssignmentKind::Media)) << where;
            EXPECT_TRUE(got.Record(p, GRecordNumber(1, 7)).Is(AssignmentKind::Function)) << where;
        }
        EXPECT_EQ(got.Record(0, KeyIndexOf(0x01E)).mark, 1u) << where;
        EXPECT_EQ(got.Record(2, GRecordNumber(1, 1)).mark, 1u) << where;
        EXPECT_TRUE(got.Record(0, KeyIndexOf(kKeyQ)).Is(AssignmentKind::Disabled)) << where;
    };
    const profiles::ConfigurationFileRead read = profiles::ReadConfigurationFile(workingFile, true);
    ASSERT_EQ(read.problem, profiles::FileProblem::None);
    check(read.configuration, "working file");
    {
        auto lock = WorkingStore().Acquire();
        check(WorkingStore().Data(), "working store");
    }

    const auto shown = kovrelctl({"show", workingFile.string(), "--json"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const auto json = nlohmann::json::parse(shown.out);
    EXPECT_EQ(json.at("texts").size(), 2u);
    EXPECT_EQ(json.at("texts").at(0).at("text"), "/usr/bin/xterm");
    EXPECT_EQ(json.at("texts").at(1).at("text"), "Regards, Ann");
    EXPECT_EQ(json.at("marks").size(), 2u);
    int gKeys = 0;
    for (const auto& profile : json.at("profiles")) {
        for (const auto& a : profile.at("assignments")) {
            if (a.at("key").get<std::string>().front() == 'G' && a.at("local_only").get<bool>()) {
                ++gKeys;
            }
        }
    }
    EXPECT_EQ(gKeys, 6);
}

} // namespace
} // namespace kovrel::app::test
