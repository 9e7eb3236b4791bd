/*
 * Reads the arguments left to right into a CommandLine. --version, --help or -h and the kill
 * spellings stop the scan, so nothing after them is read. Start flags and command ids accumulate.
 * Kill, start and command spellings compare without regard to case; --version, --help and -h must
 * match exactly.
 */
#include "app/command_line.h"

#include "app/instance_protocol.h"

#include <algorithm>
#include <cctype>

namespace kovrel::app {

namespace {

// Lengths are compared first because std::equal reads as many bytes from `word` as `argument` has.
// tolower gets unsigned char values, since negative chars are undefined for it.
bool SameWord(const std::string& argument, std::string_view word) {
    return argument.size() == word.size() &&
           std::equal(argument.begin(), argument.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The first stopping argument wins: "--start --help --kill" gives start and help, but not
        // kill.
        if (argument == "--version") {
            line.version = true;
            break;
        }
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            break;
        }
        if (SameWord(argument, "/Kill") || SameWord(argument, "--kill")) {
            line.kill = true;
            break;
        }
        if (SameWord(argument, "/Start") || SameWord(argument, "--start")) {
            line.start = true;
        } else if (SameWord(argument, "--command") && i + 1 < arguments.size()) {
            const auto id = instance::detail::Number(arguments[i + 1], 10);
            if (id && *id >= 1 && *id <= instance::kMaxCommandId) {
                line.commands.push_back(*id);
                ++i;
            }
        }
    }
    return line;
}

std::string CommandLineUsage() {
    return "Usage: kovrel [--start] [--kill] [--command ID]... [--version] [--help]\n"
           "The configuration tool of the gaming keyboard. It lives in the tray; a second start\n"
           "shows the window of the running one.\n"
           "  --start, /Start    stay in the tray when the keyboard is first found\n"
           "  --kill, /Kill      quit the running Kovrel and end\n"
           "  --command ID       have the running Kovrel carry out command ID (for example\n"
           "                     32771 opens its window)\n"
           "  --version          print the version and end\n"
           "  --help             print this text and end\n";
}

} // namespace kovrel::app
