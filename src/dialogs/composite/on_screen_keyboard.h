#pragma once
// The editor's on-screen keyboard button: starts the first on-screen keyboard program found on
// the PATH, from an argument vector. Without one, the user is told which packages to install.

#include <string>
#include <string_view>
#include <vector>

namespace kovrel::platform {
class Launcher;
}

namespace kovrel::dialogs::composite {

// The programs tried, in order.
const std::vector<std::string>& OnScreenKeyboards();

// The full path of the first of OnScreenKeyboards() that is an executable file in one of the
// folders of `pathVariable` (a PATH value: folders separated by ':'); empty when none is.
std::string FindOnScreenKeyboard(std::string_view pathVariable);

// Starts the on-screen keyboard found on this process's PATH through `launcher`. When there is
// none, or it does not start, shows the language text OSK_NOT_FOUND or OSK_NOT_STARTED (with the
// program's path) and returns false.
bool StartOnScreenKeyboard(platform::Launcher& launcher);

} // namespace kovrel::dialogs::composite
