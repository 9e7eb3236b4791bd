/*
 * Finds an on-screen keyboard program by walking the folders of a PATH value, then starts it
 * through a platform launcher. When none is found, or it does not start, the user is told through
 * a language message. FindOnScreenKeyboard depends only on its argument. StartOnScreenKeyboard
 * supplies this process's PATH and shows the two failure messages.
 */
#include "dialogs/composite/on_screen_keyboard.h"

#include "model/user_messages.h"
#include "platform/launcher.h"
#include "platform/text.h"
#include "skin/core/language_file.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kovrel::dialogs::composite {
namespace {

// Returns the language file's text for the key, or the built-in fallback when that text is empty,
// so a missing entry still shows a readable message.
std::u16string Wording(std::string_view key, std::u16string_view fallback) {
    std::u16string text = ReadLanguageString(key);
    return text.empty() ? std::u16string(fallback) : text;
}

// With the error_code overload, a path that cannot be examined does not throw; it simply counts as
// not a regular file. access with X_OK tests execute permission for this process.
bool IsExecutableFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

const std::vector<std::string>& OnScreenKeyboards() {
    static const std::vector<std::string> programs = {"onboard", "xvkbd"};
    return programs;
}

std::string FindOnScreenKeyboard(std::string_view pathVariable) {
    // Program order outranks folder order. With PATH "/a:/b", xvkbd in /a and onboard in /b, the
    // result is "/b/onboard".
    for (const std::string& program : OnScreenKeyboards()) {
        std::string_view rest = pathVariable;
        while (true) {
            const std::size_t colon = rest.find(':');
            // Without a colon, colon is npos and substr takes the whole rest, so the last entry is
            // still examined before the loop ends.
            const std::string_view folder = rest.substr(0, colon);
            // An empty entry means the current folder, which a program started from the
            // desktop does not choose: it is skipped.
            if (!folder.empty() && folder.front() == '/') {
                const std::filesystem::path candidate = std::filesystem::path(folder) / program;
                if (IsExecutableFile(candidate)) {
                    return candidate.string();
                }
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    return {};
}

bool StartOnScreenKeyboard(platform::Launcher& launcher) {
    const char* path = std::getenv("PATH");
    // A missing PATH is searched as an empty string, whose single empty entry is skipped, so
    // nothing is found.
    const std::string program = FindOnScreenKeyboard(path ? path : "");
    if (program.empty()) {
        ShowMessageText(Wording("OSK_NOT_FOUND",
                                u"No on-screen keyboard was found. Install the package onboard "
                                u"or the package xvkbd."));
        return false;
    }
    // The argument vector holds only the found path, with no further arguments.
    if (!launcher.StartProgram({program})) {
        ShowMessageText(FormatWithText(
            Wording("OSK_NOT_STARTED", u"The on-screen keyboard %s could not be started."),
            platform::FromUtf8(program)));
        return false;
    }
    return true;
}

} // namespace kovrel::dialogs::composite
