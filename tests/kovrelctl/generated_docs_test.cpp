// What the build generates from kovrelctl's command table (bash completion, the manual page's
// command reference) and the version the programs print: run as a user's shell would.

#include "daemon_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using kovrel::testing::BinFolder;
using kovrel::testing::RunProgram;
using kovrel::testing::RunResult;

namespace {

// Prepends the built kovrelctl's full path and names the build folder in LD_LIBRARY_PATH, so the
// program finds its shared library however the test itself was started.
RunResult Ctl(std::vector<std::string> args) {
    args.insert(args.begin(), (BinFolder() / "kovrelctl").string());
    return RunProgram(args, {"LD_LIBRARY_PATH=" + BinFolder().string()});
}

// The command names a --help text lists under "SUBCOMMANDS:".
std::set<std::string> ListedCommands(const std::string& help) {
    // Collects only the first word of each entry; the result is compared as a set, so order and
    // duplicates do not matter.
    std::set<std::string> names;
    std::istringstream in(help);
    std::string line;
    bool inList = false;
    while (std::getline(in, line)) {
        // The list starts after either spelling of the header; `continue` keeps the header line
        // itself out of the names.
        if (line.rfind("SUBCOMMANDS:", 0) == 0 || line.rfind("Subcommands:", 0) == 0) {
            inList = true;
            continue;
        }
        // An entry is a line with two leading blanks; a line indented further (line[2] is a blank)
        // is a wrapped description and is skipped. For "  profile   Show the profile", the name
        // runs from column 2 to the next blank: "profile". With no blank after the name, find
        // gives npos and substr takes the rest of the line.
        if (inList && line.size() > 2 && line[0] == ' ' && line[2] != ' ') {
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

// Each non-empty output line becomes one element, so a candidate containing blanks stays whole and
// equal candidates collapse into one.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            words.insert(line);
        }
    }
    return words;
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT ends SetUp on failure, so no test runs against a missing or partial script.
        const RunResult generated = Ctl({"--generate", "bash-completion"});
        ASSERT_EQ(generated.exitCode, 0) << generated.err;
        script_ = std::filesystem::path(::testing::TempDir()) / "kovrelctl-completion.bash";
        // The temporary stream is closed at the end of the statement, which flushes the script to
        // disk before any Complete sources it.
        std::ofstream(script_) << generated.out;
    }

    // The candidates bash offers for `line`, one per line, split into words the way bash splits
    // a command line (at blanks and at the colon of COMP_WORDBREAKS).
    std::set<std::string> Complete(const std::string& line) {
        // Builds the state bash hands a completion function: COMP_POINT at the end of the line,
        // and colons padded with blanks so each becomes a word of its own. For "kovrelctl set A
        // media:Vol" the words are kovrelctl, set, A, media, :, Vol and COMP_CWORD is 5. A line
        // ending in a blank or a colon gets an empty last word, so "kovrelctl " gives COMP_CWORD 1
        // with an empty current word.
        const std::string program = "[ -r /usr/share/bash-completion/bash_completion ] && "
                                    ". /usr/share/bash-completion/bash_completion\n"
                                    ". '" +
                                    script_.string() +
                                    "'\n"
                                    "COMP_LINE=\"$1\"; COMP_POINT=${#COMP_LINE}\n"
                                    "read -ra COMP_WORDS <<< \"${1//:/ : }\"\n"
                                    "[[ $1 == *' ' || $1 == *: ]] && COMP_WORDS+=('')\n"
                                    "COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))\n"
                                    "_kovrelctl\n"
                                    "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
        // The line is passed as $1 after "bash" fills $0, so no quoting of `line` inside the
        // script is needed.
        const RunResult result = RunProgram({"/bin/bash", "-c", program, "bash", line});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Words(result.out);
    }

    std::filesystem::path script_;
};

TEST_F(Completion, OffersEveryCommandOfTheTable) {
    const RunResult help = Ctl({"--help"});
    const std::set<std::string> listed = ListedCommands(help.out);
    // A parse that found no commands would make the comparison pass trivially against an empty
    // completion, so a lower bound is required first.
    ASSERT_GT(listed.size(), 10u) << help.out;
    EXPECT_EQ(Complete("kovrelctl "), listed);

    for (const std::string group : {"macro", "virtual", "colours"}) {
        const std::set<std::string> subcommands = ListedCommands(Ctl({group, "--help"}).out);
        ASSERT_FALSE(subcommands.empty()) << group;
        EXPECT_EQ(Complete("kovrelctl " + group + " "), subcommands) << group;
    }
}

// Expected values carry a backslash before each blank, which is how bash's reply inserts a
// multi-word value into the command line.
TEST_F(Completion, OffersTheValuesOfEachKindOfArgument) {
    struct Case {
        std::string line;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"kovrelctl profile ", {"1", "2", "3"}},
        {"kovrelctl set --profile ", {"1", "2", "3"}},
        {"kovrelctl lighting --profile 2 --pro", {"--profile"}},
        // A value after an option is not taken for the first positional argument.
        {"kovrelctl set --profile 2 Caps", {"Caps\\ Lock"}},
        {"kovrelctl set A media:Vol", {"Volume\\ Down", "Volume\\ Up"}},
        {"kovrelctl set A def", {"default"}},
        {"kovrelctl macro add -", {"--help", "--cycles"}},
        {"kovrelctl info --j", {"--json"}},
        // A flag takes no value: the word after it is still the first positional argument.
        {"kovrelctl profile --json ", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Complete(c.line), c.expected) << c.line;
    }
}

TEST_F(Completion, OffersFileNamesForFiles) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "completion-files";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "backup.kvl") << "x";
    // The folder is a full path, so exactly one candidate, the whole path of the file, is
    // expected.
    EXPECT_EQ(Complete("kovrelctl import " + (folder / "back").string()),
              std::set<std::string>{(folder / "backup.kvl").string()});
}

TEST(ManCommands, DescribeEveryCommandOfTheTable) {
    const RunResult generated = Ctl({"--generate", "man-commands"});
    ASSERT_EQ(generated.exitCode, 0) << generated.err;
    for (const std::string& command : ListedCommands(Ctl({"--help"}).out)) {
        // Each command of the help listing must have a heading of exactly "## name" on a line of
        // its own; the trailing newline stops "## macro" from matching "## macrox".
        EXPECT_NE(generated.out.find("## " + command + "\n"), std::string::npos) << command;
    }
    for (const std::string& sub : ListedCommands(Ctl({"macro", "--help"}).out)) {
        EXPECT_NE(generated.out.find("## macro " + sub + "\n"), std::string::npos) << sub;
    }
}

TEST(Version, EveryProgramPrintsTheBuildsVersion) {
    for (const std::string program : {"kovrelctl", "Varnolt"}) {
        const RunResult result = RunProgram({(BinFolder() / program).string(), "--version"},
                                            {"LD_LIBRARY_PATH=" + BinFolder().string()});
        EXPECT_EQ(result.exitCode, 0) << program;
        // KOVREL_TEST_VERSION is a string literal joined to the adjacent one at compile time, so
        // the whole line must match exactly.
        EXPECT_EQ(result.out, program + " " KOVREL_TEST_VERSION "\n");
    }
    // The Kovrel program is checked only when the build produced it.
    if (std::filesystem::exists(BinFolder() / "Kovrel")) {
        // Before any window: no display is needed for it.
        const RunResult result = RunProgram({(BinFolder() / "Kovrel").string(), "--version"},
                                            {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, "Kovrel " KOVREL_TEST_VERSION "\n");
    }
}

} // namespace
