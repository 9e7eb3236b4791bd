// Switching language: the flag, the stored choice in the per-user file only, the reload, and a
// program folder that cannot be written.

#include "language_test_files.h"

#include "platform/file_system_calls.h"
#include "platform/ini.h"
#include "skin/core/language_file.h"
#include "skin/core/language_table.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace kovrel::test {
namespace {

// The texts carry no [LANGUAGE] section, so each test prepends the shipped choice it needs.
constexpr const char* kTexts = "[CHINESE]\nMACRO_NEW_PREFIX=宏\nMENU_1=导入\n"
                               "[ENGINSH]\nMACRO_NEW_PREFIX=Macro\nMENU_1=Import\n";

// Reads the stored choice from whichever file is given; the empty default stands for a file
// without it.
std::u16string StoredChoice(const std::filesystem::path& file) {
    return platform::ReadIniString(u"LANGUAGE", u"language", u"", file);
}

std::string FileContent(const std::filesystem::path& file) {
    // Read in binary so the comparison is byte for byte, which is how the tests prove a switch
    // left the shipped file untouched.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

using LanguageSwitch = LanguageFilesTest;

// The shipped file starts on Chinese; each switch must change the flag, store the choice in the
// per-user file only and reload the texts, checked through both the table and direct reads.
TEST_F(LanguageSwitch, StoresTheChoicePerUserOnlyAndReloads) {
    WriteLanguageFile(std::string("[LANGUAGE]\nlanguage=0\n") + kTexts);
    LoadLanguageTable();
    ASSERT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"宏");
    // The program folder belongs to the installation: a switch never writes into it.
    const std::string shipped = FileContent(languageFile);

    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(LanguageSwitchFlag(), 1);
    EXPECT_EQ(FileContent(languageFile), shipped);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"1");
    EXPECT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"Macro");
    EXPECT_EQ(ReadLanguageString("MENU_1"), u"Import");
    // The texts were left in place.
    EXPECT_EQ(platform::ReadIniString(kChineseSection, u"MENU_1", u"", languageFile), u"导入");

    SwitchLanguage(kLanguageChinese);
    EXPECT_EQ(LanguageSwitchFlag(), 0);
    EXPECT_EQ(FileContent(languageFile), shipped);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"0");
    EXPECT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"宏");
    EXPECT_EQ(ReadLanguageString("MENU_1"), u"导入");
}

// The switch must rewrite only its own key: an unrelated section of the per-user file survives it.
TEST_F(LanguageSwitch, KeepsOtherPerUserSettings) {
    WriteLanguageFile(kTexts);
    WriteUserSettings("[PROFILES]\nRecordDelay=1\n");
    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(platform::ReadIniString(u"PROFILES", u"RecordDelay", u"", userSettingsFile), u"1");
    EXPECT_EQ(StoredChoice(userSettingsFile), u"1");
}

TEST_F(LanguageSwitch, MissingProgramFolderIsNoObstacle) {
    // Neither Skins/ nor language.ini exist: the write fails, the switch still happens.
    OverrideLanguageFiles(
        LanguageFiles{folder / "nowhere" / "Skins" / "language.ini", userSettingsFile});
    // Even with no language file, the section and the stored choice follow the switch; only the
    // texts are empty.
    SwitchLanguage(kLanguageEnglish);
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    EXPECT_EQ(LanguageSection(), kEnglishSection);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"1");
    EXPECT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"");

    SwitchLanguage(kLanguageChinese);
    EXPECT_EQ(LanguageSection(), kChineseSection);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"0");
}

// An installed program folder is read-only: every file created in it fails, as on a read-only
// mount, while the per-user folder stays writable.
class ReadOnlyFolderCalls : public platform::FileSystemCalls {
public:
    // The trailing slash makes the prefix test match only paths inside the folder, not a sibling
    // whose name merely begins the same.
    explicit ReadOnlyFolderCalls(std::filesystem::path folder) : folder_(folder.string() + "/") {}
    // Any path inside the folder fails as on a read-only mount; all other opens, and every other
    // call, go to the real system calls.
    int Open(const char* path, int flags, mode_t mode) override {
        if (std::string_view(path).starts_with(folder_)) {
            errno = EROFS;
            return -1;
        }
        return real_.Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, std::size_t size) override {
        return real_.Write(fd, data, size);
    }
    int Fsync(int fd) override { return real_.Fsync(fd); }
    int Close(int fd) override { return real_.Close(fd); }
    int Rename(const char* from, const char* to) override { return real_.Rename(from, to); }
    int Unlink(const char* path) override { return real_.Unlink(path); }

private:
    std::string folder_;
    platform::FileSystemCalls& real_ = platform::SystemFileSystemCalls();
};

TEST_F(LanguageSwitch, ReadOnlyLanguageFileStillSwitchesBothWays) {
    WriteLanguageFile(std::string("[LANGUAGE]\nlanguage=1\n") + kTexts);
    LoadLanguageTable();
    ASSERT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"Macro");
    const std::string before = FileContent(languageFile);

    ReadOnlyFolderCalls readOnly(languageFile.parent_path());
    platform::ScopedFileSystemCalls installed(readOnly);
    // This probe confirms the read-only setup is in force before the switch runs, so the unchanged
    // file cannot come from a write that merely did nothing.
    ASSERT_FALSE(platform::WriteIniString(u"PROBE", u"probe", u"1", languageFile));

    // The shipped choice says English; the user's own choice takes over.
    SwitchLanguage(kLanguageChinese);
    EXPECT_EQ(FileContent(languageFile), before);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"0");
    EXPECT_EQ(LanguageSection(), kChineseSection);
    EXPECT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"宏");

    SwitchLanguage(kLanguageEnglish);
    EXPECT_EQ(FileContent(languageFile), before);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"1");
    EXPECT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"Macro");
}

// Only the English value selects English: 7 falls to Chinese for the flag, the stored choice and
// the texts.
TEST_F(LanguageSwitch, AnyOtherValueMeansChinese) {
    WriteLanguageFile(kTexts);
    SwitchLanguage(7);
    EXPECT_EQ(LanguageSwitchFlag(), 0);
    EXPECT_EQ(StoredChoice(userSettingsFile), u"0");
    EXPECT_EQ(LanguageText("MACRO_NEW_PREFIX"), u"宏");
}

} // namespace
} // namespace kovrel::test
