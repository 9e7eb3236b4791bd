// Reloading the working store from the keyboard and switching the keyboard's current profile.

#include "../platform/foreign_writer.h"
#include "config_test_support.h"
#include "device/default_layout.h"
#include "model/apply_configuration.h"
#include "model/profile_block.h"
#include "profiles/config_file.h"
#include "profiles/config_file_format.h"
#include "profiles/local_parts.h"
#include "profiles/profile_switching.h"

#include <gmock/gmock.h>

namespace kovrel::profiles {
namespace {

using kovrel::testing::MessageTexts;
using kovrel::testing::ReadFileBytes;
using kovrel::testing::RecordingWindow;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr KeyId kKeyA = 0x01E;

// Each test gets a fresh RecordingWindow and a switcher built over the fixture's keyboard access
// and that window.
class SwitchTest : public kovrel::testing::ConfigurationTest {
protected:
    // Puts an assignment on the keyboard (profile 1) through an apply.
    void ProgramKeyboard() {
        Configuration c = EmptyConfiguration();
        c.Record(1, KeyIndexOf(kKeyA)).Set(AssignmentKind::Disabled);
        WorkingStore().Replace(c);
        // The apply must return 1, so that profile 1 on the keyboard really holds the disabled
        // key.
        ASSERT_EQ(ApplyConfiguration(access(), true), 1);
        // The store is emptied again and the log cleared, so later checks see only what the test
        // itself reads and sends.
        WorkingStore().Replace(EmptyConfiguration());
        keyboard().ClearLog();
    }

    RecordingWindow window;
    // window is declared before switcher, so it is already constructed when the switcher is given
    // it.
    ProfileSwitcher switcher{access(), window};
};

TEST_F(SwitchTest, ReloadReadsTheKeyboardIntoTheWorkingFileAndStore) {
    ProgramKeyboard();
    // The whole documents folder is removed, so the reload has to make the working file's folder
    // as well as the file.
    std::filesystem::remove_all(documents);
    EXPECT_EQ(ReloadConfigurationFromKeyboard(access(), &window), 1);
    EXPECT_TRUE(std::filesystem::exists(WorkingConfigurationFile())); // the folder is made too
    // The store now holds the key disabled in profile 1, read from the keyboard, and notRead is
    // clear.
    EXPECT_TRUE(WorkingStore().Data().Record(1, KeyIndexOf(kKeyA)).Is(AssignmentKind::Disabled));
    EXPECT_FALSE(WorkingStore().Data().notRead);
    EXPECT_THAT(window.calls, ElementsAre("refresh", "disable apply"));
}

TEST_F(SwitchTest, AKeyboardThatCannotBeReadLeavesAnEmptyStoreThatIsNeverApplied) {
    WorkingStore().Replace(EmptyConfiguration());
    {
        // A local edit made under the store's lock, to show that a failed read discards it.
        const auto lock = WorkingStore().Acquire();
        WorkingStore().Data().Record(0, 5).Set(AssignmentKind::Disabled);
    }
    // With the next 1000 replies dropped, the keyboard cannot be read and the reload returns 0.
    keyboard().DropReplies(1000);
    EXPECT_EQ(ReloadConfigurationFromKeyboard(access(), &window), 0);
    keyboard().ClearFaults();
    standin::WaitIdle();
    // The store is replaced by an empty configuration, so the edit is gone, and it is marked
    // notRead. The windows are still refreshed and Apply disabled.
    EXPECT_TRUE(WorkingStore().Data().Record(0, 5).Is(AssignmentKind::Default));
    EXPECT_TRUE(WorkingStore().Data().notRead);
    EXPECT_THAT(window.calls, ElementsAre("refresh", "disable apply"));

    keyboard().ClearLog();
    // Applying a store marked notRead returns 0, sends no report, and shows APPLY_NOT_READ.
    EXPECT_EQ(ApplyConfiguration(access(), true), 0);
    EXPECT_THAT(kovrel::testing::ReceivedReports(), IsEmpty());
    EXPECT_THAT(MessageTexts(services.messageBox), ElementsAre(LanguageText("APPLY_NOT_READ")));

    // The next successful read lifts the mark.
    EXPECT_EQ(ReloadConfigurationFromKeyboard(access(), nullptr), 1);
    EXPECT_FALSE(WorkingStore().Data().notRead);
}

TEST_F(SwitchTest, AWorkingFileThatCannotBeWrittenCountsAsAFailedRead) {
    ProgramKeyboard();
    {
        const auto lock = WorkingStore().Acquire();
        WorkingStore().Data().Record(0, 5).Set(AssignmentKind::StopMacro);
    }
    // The working file's place is taken by a folder: the export cannot write it.
    std::filesystem::create_directories(WorkingConfigurationFile() / "blocked");
    // The keyboard read itself succeeds, yet the reload returns 0 and marks the store notRead,
    // just as a failed read does.
    EXPECT_EQ(ReloadConfigurationFromKeyboard(access(), &window), 0);
    EXPECT_TRUE(WorkingStore().Data().notRead);
}

TEST_F(SwitchTest, SwitchingWithTheEditorOpenChangesNothing) {
    window.editorOpen = true;
    // With the editor open, the switch is refused with PROFILE_SEELCT_PROMPT2, the keyboard stays
    // on profile 0, and no window is touched.
    EXPECT_EQ(switcher.SwitchProfile(2), 0);
    EXPECT_EQ(keyboard().CurrentProfile(), 0);
    EXPECT_THAT(MessageTexts(services.messageBox),
                ElementsAre(LanguageText("PROFILE_SEELCT_PROMPT2")));
    EXPECT_THAT(window.calls, IsEmpty());
}

TEST_F(SwitchTest, SwitchSetsTheProfileAndRefreshes) {
    EXPECT_EQ(switcher.SwitchProfile(2), 1);
    EXPECT_EQ(keyboard().CurrentProfile(), 2);
    // A switch that succeeds shows the new profile in the dialog, refreshes the key buttons, then
    // rebuilds the menu, in that order.
    EXPECT_THAT(window.calls, ElementsAre("dialog 2", "refresh", "menu"));
    window.calls.clear();
    EXPECT_EQ(switcher.SwitchProfile(7), 1); // 3 or more means profile 0
    EXPECT_EQ(keyboard().CurrentProfile(), 0);
}

TEST_F(SwitchTest, TheDefaultProfileItemLeavesTheKeyboardAlone) {
    ASSERT_EQ(switcher.SwitchProfile(1), 1);
    keyboard().ClearLog();
    window.calls.clear();
    // Profile -1 sends nothing to the keyboard, which stays on profile 1, but the buttons are
    // still refreshed and the menu rebuilt.
    EXPECT_EQ(switcher.SwitchProfile(-1), 1);
    EXPECT_EQ(keyboard().CurrentProfile(), 1);
    EXPECT_THAT(kovrel::testing::ReceivedReports(), IsEmpty());
    EXPECT_THAT(window.calls, ElementsAre("refresh", "menu"));
}

TEST_F(SwitchTest, UnappliedChangesAreAppliedOrDropped) {
    ProgramKeyboard();
    // The reload gives a working file to drop edits back to, and the keyboard starts on profile 0.
    ASSERT_EQ(ReloadConfigurationFromKeyboard(access(), nullptr), 1);
    ASSERT_EQ(link.currentProfile.Get(), 0);

    window.changes = true;
    // With unapplied changes, the switch asks PROFILE_SELECT_PROMPT with No as the default. Yes
    // sends an apply before the switch's own refresh and menu.
    services.messageBox.QueueAnswer(platform::MessageAnswer::Yes);
    EXPECT_EQ(switcher.SwitchProfile(1), 1);
    EXPECT_THAT(window.calls, ElementsAre("apply", "refresh", "menu"));
    EXPECT_EQ(keyboard().CurrentProfile(), 1);
    ASSERT_EQ(services.messageBox.Calls().size(), 1u);
    EXPECT_EQ(services.messageBox.Calls()[0].text, LanguageText("PROFILE_SELECT_PROMPT"));
    EXPECT_EQ(services.messageBox.Calls()[0].defaultAnswer, platform::MessageAnswer::No);

    // No: the edit is dropped by loading the working file again.
    {
        const auto lock = WorkingStore().Acquire();
        // Undoes the disabled key locally, so the reload on No has something visible to restore.
        WorkingStore().Data().Record(1, KeyIndexOf(kKeyA)).Set(AssignmentKind::Default);
    }
    window.calls.clear();
    window.changes = true;
    services.messageBox.QueueAnswer(platform::MessageAnswer::No);
    EXPECT_EQ(switcher.SwitchProfile(2), 1);
    // No reloads the working file, which disables Apply and brings the disabled key back before
    // the switch goes on.
    EXPECT_THAT(window.calls, ElementsAre("disable apply", "refresh", "menu"));
    EXPECT_EQ(keyboard().CurrentProfile(), 2);
    EXPECT_TRUE(WorkingStore().Data().Record(1, KeyIndexOf(kKeyA)).Is(AssignmentKind::Disabled));
}

TEST_F(SwitchTest, AProfileTheKeyboardDoesNotTakeChangesNothingOnScreen) {
    ASSERT_EQ(switcher.SwitchProfile(1), 1);
    window.calls.clear();
    keyboard().AnswerStatus(0xFF, 10);
    EXPECT_EQ(switcher.SwitchProfile(2), 0);
    keyboard().ClearFaults();
    // The keyboard stays on profile 1 and PROFILE_SWITCH_FAILED is shown.
    EXPECT_EQ(keyboard().CurrentProfile(), 1);
    EXPECT_THAT(MessageTexts(services.messageBox),
                ElementsAre(LanguageText("PROFILE_SWITCH_FAILED")));
    EXPECT_THAT(window.calls, IsEmpty()); // no check mark moved, no menu rebuilt
}

TEST_F(SwitchTest, DroppingEditsNeedsAWorkingFileThatReadsBack) {
    ProgramKeyboard();
    ASSERT_EQ(ReloadConfigurationFromKeyboard(access(), nullptr), 1);
    ASSERT_EQ(link.currentProfile.Get(), 0);
    {
        const auto lock = WorkingStore().Acquire();
        WorkingStore().Data().Record(1, KeyIndexOf(kKeyA)).Set(AssignmentKind::Media, 3);
    }
    auto damaged = ReadFileBytes(WorkingConfigurationFile());
    // The working file is cut to half its length, so reading it back on No fails.
    damaged.resize(damaged.size() / 2);
    kovrel::testing::WriteFileBytes(WorkingConfigurationFile(), damaged);
    window.calls.clear();
    window.changes = true;
    services.messageBox.QueueAnswer(platform::MessageAnswer::No);

    // The switch is abandoned: the keyboard stays on 0, Apply stays enabled, no window is called,
    // and the Media edit stays in the store. The prompt is followed by PROFILE_RELOAD_FAILED.
    EXPECT_EQ(switcher.SwitchProfile(2), 0);
    EXPECT_EQ(keyboard().CurrentProfile(), 0);
    EXPECT_TRUE(window.changes); // Apply stays enabled
    EXPECT_THAT(window.calls, IsEmpty());
    EXPECT_TRUE(WorkingStore().Data().Record(1, KeyIndexOf(kKeyA)).Is(AssignmentKind::Media));
    EXPECT_THAT(
        MessageTexts(services.messageBox),
        ElementsAre(LanguageText("PROFILE_SELECT_PROMPT"), LanguageText("PROFILE_RELOAD_FAILED")));
}

// Another program holding the writer's lock: nothing is read, switched or written, and the
// user is told.
class SwitchWhileAnotherWrites : public SwitchTest {
protected:
    void SetUp() override {
        SwitchTest::SetUp();
        // Installed after the base set-up and removed before the base tear-down, so the services
        // never point at shortWait once this fixture, which owns it, is destroyed.
        platform::CurrentServices().writerLockWait = &shortWait;
    }
    void TearDown() override {
        platform::CurrentServices().writerLockWait = nullptr;
        SwitchTest::TearDown();
    }
    platform::SleepingWait shortWait{std::chrono::milliseconds(100)};
};

TEST_F(SwitchWhileAnotherWrites, SwitchAndReloadWaitThenGiveUp) {
    ProgramKeyboard();
    // A first reload writes the working file whose bytes the refused reload must leave unchanged.
    ASSERT_EQ(ReloadConfigurationFromKeyboard(access(), nullptr), 1);
    const auto fileBefore = ReadFileBytes(WorkingConfigurationFile());
    kovrel::testing::ForeignWriter other;
    ASSERT_TRUE(other.Holding());
    keyboard().ClearLog();
    window.calls.clear();

    // The switch is refused without changing the profile or calling the windows.
    EXPECT_EQ(switcher.SwitchProfile(2), 0);
    EXPECT_EQ(keyboard().CurrentProfile(), 0);
    EXPECT_THAT(window.calls, IsEmpty());

    EXPECT_EQ(ReloadConfigurationFromKeyboard(access(), &window), 0);
    EXPECT_TRUE(WorkingStore().Data().notRead); // Apply refuses until the next reload
    EXPECT_EQ(ReadFileBytes(WorkingConfigurationFile()), fileBefore);
    EXPECT_THAT(kovrel::testing::ReceivedReports(), IsEmpty());
    // Each refused operation shows its own CONFIG_WRITER_BUSY, two in all.
    EXPECT_THAT(MessageTexts(services.messageBox), ElementsAre(LanguageText("CONFIG_WRITER_BUSY"),
                                                               LanguageText("CONFIG_WRITER_BUSY")));

    // Once the other holder releases the lock, both the switch and the reload succeed.
    other.Release();
    EXPECT_EQ(switcher.SwitchProfile(2), 1);
    EXPECT_EQ(ReloadConfigurationFromKeyboard(access(), &window), 1);
}

// Sets every slot of `key` in profile `profile` of the keyboard's memory, as another program
// would have.
void ChangeOnTheKeyboard(int profile, KeyId key, KeyAction action) {
    auto memory = standin::Keyboard().Memory();
    const ProfileBlock& layout = device::BuiltInDefaultLayout();
    for (int s = 0; s < kProfileSlots; ++s) {
        // The built-in default layout gives each slot's key, and every slot whose key matches is
        // overwritten.
        if (SlotKey(SlotAction(layout, s)) == key) {
            // Profile blocks lie 378 bytes apart in the memory and each slot's action takes 3
            // bytes, so profile 1, slot 4 starts at 378 + 12 = 390.
            std::copy(action.begin(), action.end(),
                      memory.profiles.begin() + profile * 378 + 3 * s);
        }
    }
    standin::Keyboard().SetMemory(memory);
}

TEST_F(SwitchTest, ReloadKeepsWhatOnlyThisComputerHolds) {
    constexpr KeyId kKeyH = 0x023, kKeyI = 0x017, kKeyJ = 0x024, kKeyK = 0x025;
    Configuration c = EmptyConfiguration();
    c.macros = {kovrel::testing::MakeMacro(u"First", 7, {{10, kKeyA, 0}}),
                kovrel::testing::MakeMacro(u"Second", 3, {{10, kKeyA, 1}})};
    struct TextCase {
        int profile;
        KeyId key;
        AssignmentKind kind;
        const char16_t* text;
        bool changedElsewhere;
    };
    const TextCase texts[] = {
        {0, kKeyH, AssignmentKind::LaunchProgram, u"/usr/bin/true", false},
        {2, kKeyI, AssignmentKind::TextBlock, u"typed text", false},
        {1, kKeyJ, AssignmentKind::LaunchProgram, u"/usr/bin/false", true},
        {1, kKeyK, AssignmentKind::TextBlock, u"gone", true},
    };
    for (const TextCase& t : texts) {
        c.Record(t.profile, KeyIndexOf(t.key)).Set(t.kind);
        // Texts use the same flat index as records: profile * kAreaRecords + key index.
        c.SetText(t.profile * kAreaRecords + KeyIndexOf(t.key), t.text);
    }
    for (int p = 0; p < 3; ++p) {
        // Runs on each of the three areas before their G records (0, 2) and (1, 9) get
        // assignments.
        SetGCodes(c.Area(p));
        c.Record(p, GRecordNumber(0, 2)).Set(AssignmentKind::Media, 4);
        c.Record(p, GRecordNumber(1, 9)).Set(AssignmentKind::Macro, 3); // "Second"
    }
    // Two marks and a record in the fourth area, so the test can show that they survive the
    // reload.
    c.Record(0, KeyIndexOf(kKeyA)).mark = 1;
    c.Record(1, GRecordNumber(1, 1)).mark = 1;
    c.Record(3, 40).Set(AssignmentKind::Disabled); // the fourth area
    WorkingStore().Replace(c);
    // The configuration goes both to the keyboard and to the working file, whose local parts the
    // reload keeps. The store is then emptied, so only the reload refills it.
    ASSERT_EQ(ApplyConfiguration(access(), true), 1);
    ASSERT_TRUE(WriteConfigurationFile(WorkingConfigurationFile(), WorkingStore()));
    WorkingStore().Replace(EmptyConfiguration());

    // Another program gives J and K of profile 2 new assignments.
    ChangeOnTheKeyboard(1, kKeyJ, {2, 2, 0x04});
    // K's slots are set to 00 00 00.
    ChangeOnTheKeyboard(1, kKeyK, {0, 0, 0});
    ASSERT_EQ(ReloadConfigurationFromKeyboard(access(), &window), 1);

    ConfigurationStore fromFile;
    ASSERT_EQ(LoadConfigurationFile(WorkingConfigurationFile(), fromFile), 1);
    // The reloaded store and the working file it rewrote are checked in the same way.
    for (const Configuration* got : {&WorkingStore().Data(), &fromFile.Data()}) {
        for (const TextCase& t : texts) {
            const int index = t.profile * kAreaRecords + KeyIndexOf(t.key);
            // J's slot now holds another program's assignment, so it reads as a plain Key record
            // and its text is dropped.
            if (t.changedElsewhere && t.kind == AssignmentKind::LaunchProgram) {
                EXPECT_TRUE(got->records[index].Is(AssignmentKind::Key)) << t.key;
                EXPECT_EQ(got->texts[index].size, 0u) << t.key;
            } else if (t.changedElsewhere) {
                // 00 00 00 is what a text block encodes to, so K stays a text block: the slot
                // cannot tell "disabled elsewhere" from it.
                EXPECT_TRUE(got->records[index].Is(AssignmentKind::TextBlock)) << t.key;
            } else {
                // Records whose slots were not touched keep both their kind and their text.
                EXPECT_TRUE(got->records[index].Is(t.kind)) << t.key;
                EXPECT_EQ(got->texts[index].text, t.text) << t.key;
            }
        }
        for (int p = 0; p < 3; ++p) {
            // G record (0, 2) comes back with its media value 4 and its G code in every profile.
            EXPECT_EQ(got->Record(p, GRecordNumber(0, 2)),
                      (KeyRecord{7, GCodeOfRecord(GRecordNumber(0, 2)), 4, 0, 0}))
                << p;
            // The G key follows its macro to the id the keyboard gives it (position 2).
            EXPECT_TRUE(got->Record(p, GRecordNumber(1, 9)).Is(AssignmentKind::Macro));
            EXPECT_EQ(got->Record(p, GRecordNumber(1, 9)).value, 2u) << p;
        }
        // The marks and the fourth-area record survive the reload.
        EXPECT_EQ(got->Record(0, KeyIndexOf(kKeyA)).mark, 1u);
        EXPECT_EQ(got->Record(1, GRecordNumber(1, 1)).mark, 1u);
        EXPECT_TRUE(got->Record(3, 40).Is(AssignmentKind::Disabled));
    }
}

TEST_F(SwitchTest, ATextRecordGivesWayToAnAssignmentMadeElsewhere) {
    // What a launch-program or text-block record encodes to, against what another program left
    // in the slot: the record (and its text) is kept only while the slot still holds its own.
    constexpr KeyId kKeyQ = 0x010;
    const ProfileBlock& layout = device::BuiltInDefaultLayout();
    int slot = -1;
    // Finds the first slot of the built-in layout whose key is Q; the test cannot go on without
    // one.
    for (int s = 0; s < kProfileSlots && slot < 0; ++s) {
        if (SlotKey(SlotAction(layout, s)) == kKeyQ) {
            slot = s;
        }
    }
    ASSERT_GE(slot, 0);
    struct Case {
        AssignmentKind kind;
        KeyAction onKeyboard;
        bool kept;
    };
    // A launch-program record is kept only while its slot still holds the layout's own action for
    // Q. A text-block record is kept only while its slot holds 00 00 00. Any other content,
    // including the other kind's encoding, drops the record.
    const Case cases[] = {
        {AssignmentKind::LaunchProgram, SlotAction(layout, slot), true},
        {AssignmentKind::LaunchProgram, {0, 0, 0}, false},
        {AssignmentKind::LaunchProgram, {5, 5, 1}, false},
        {AssignmentKind::TextBlock, {0, 0, 0}, true},
        {AssignmentKind::TextBlock, SlotAction(layout, slot), false},
        {AssignmentKind::TextBlock, {3, 0xE9, 0}, false},
    };
    for (const Case& c : cases) {
        Configuration local = EmptyConfiguration();
        local.Record(0, KeyIndexOf(kKeyQ)).Set(c.kind);
        local.SetText(KeyIndexOf(kKeyQ), u"text");
        // All three blocks start as the layout, and only profile 0's slot for Q takes the case's
        // action.
        KeyboardBlocks blocks{layout, layout, layout};
        std::copy(c.onKeyboard.begin(), c.onKeyboard.end(), blocks[0].begin() + 3 * slot);
        Configuration read = EmptyConfiguration();
        DecodeProfileBlock(blocks[0], layout, read.Area(0));
        // The record the keyboard alone gives is saved before KeepLocalParts changes read, so a
        // dropped record can be compared against it.
        const KeyRecord decoded = read.Record(0, KeyIndexOf(kKeyQ));
        KeepLocalParts(local, blocks, layout, read);
        const KeyRecord& got = read.Record(0, KeyIndexOf(kKeyQ));
        if (c.kept) {
            EXPECT_TRUE(got.Is(c.kind)) << int(c.kind) << " " << int(c.onKeyboard[0]);
            EXPECT_EQ(read.texts[KeyIndexOf(kKeyQ)].text, u"text");
        } else {
            // A dropped record is exactly the decoded one, and no text bytes are counted for it.
            EXPECT_EQ(got, decoded) << int(c.kind) << " " << int(c.onKeyboard[0]);
            EXPECT_EQ(read.textTotal, 0u);
        }
    }
}

} // namespace
} // namespace kovrel::profiles
