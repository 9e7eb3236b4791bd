// The main window's configuration flows when something goes wrong: another program holds the
// configuration writer's lock, the keyboard does not take what is sent, a file cannot be
// written. Against the real daemon and the virtual keyboard, under offscreen.

#include "../platform/foreign_writer.h"
#include "main_window_fixture.h"

#include "app/main_window/main_window_ids.h"
#include "app_test_support.h"
#include "device/commands.h"
#include "model/configuration_store.h"
#include "model/user_messages.h"
#include "platform/text.h"
#include "profiles/config_file.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"

#include <QTimer>

#include <chrono>

namespace kovrel::app::test {
namespace {

using namespace std::chrono_literals;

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

} // namespace
} // namespace kovrel::app::test
