// The editor's texts beyond the language tables are in both sections of the shipped
// language.ini, translated, and with the same placeholders in each language.

#include "composite_fixture.h"

#include "platform/ini.h"

namespace kovrel::dialogs::composite::test {
namespace {

// Counts non-overlapping "%s"; "%s and %s" gives 2. Each search starts 2 past the last match.
int Placeholders(const std::u16string& text) {
    int count = 0;
    for (std::size_t at = text.find(u"%s"); at != std::u16string::npos;
         at = text.find(u"%s", at + 2)) {
        ++count;
    }
    return count;
}

// True at the first code unit in U+4E00–U+9FFF, so a Chinese value left in Latin letters fails.
bool HasCjk(const std::u16string& text) {
    for (char16_t c : text) {
        if (c >= 0x4E00 && c <= 0x9FFF) {
            return true;
        }
    }
    return false;
}

TEST(EditorTexts, EveryOwnTextIsInBothLanguagesWithTheSamePlaceholders) {
    const std::filesystem::path file = ProgramFolder() / "Skins" / "language.ini";
    const std::pair<const char16_t*, int> keys[] = {
        {u"SKIN_FILE_MISSING", 1},    {u"MACRO_APPLY", 0},      {u"MACRO_ADD_TIP", 0},
        {u"MACRO_DELETE_TIP", 0},     {u"MACRO_MEMORY_USE", 2}, {u"MACRO_MEMORY_NO_NAMES", 3},
        {u"MACRO_MEMORY_UNKNOWN", 0}, {u"OSK_NOT_FOUND", 0},    {u"OSK_NOT_STARTED", 1},
    };
    for (const auto& [key, placeholders] : keys) {
        // The empty default makes a missing key read as "", which the checks below then reject.
        const std::u16string english = platform::ReadIniString(u"ENGINSH", key, u"", file);
        const std::u16string chinese = platform::ReadIniString(u"CHINESE", key, u"", file);
        // A narrowed copy of the key for failure messages, which keeps ASCII keys as they are.
        const std::string name(key, key + std::char_traits<char16_t>::length(key));
        EXPECT_FALSE(english.empty()) << name;
        EXPECT_TRUE(HasCjk(chinese)) << name;
        EXPECT_EQ(Placeholders(english), placeholders) << name;
        EXPECT_EQ(Placeholders(chinese), placeholders) << name;
    }
}

} // namespace
} // namespace kovrel::dialogs::composite::test
