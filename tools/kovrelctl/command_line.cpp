/*
 * Builds kovrelctl's CLI11 parser with its global options, collects one handler per command
 * through OnRun, and in Run parses the arguments and calls the handler of the deepest chosen
 * command. Parse errors become status 2 with a one-line message on standard error through Fail. A
 * "--generate" request is answered before any parsing, from the commands registered so far, so
 * every group must be added before Run is called.
 */
#include "command_line.h"

#include "config_writer_lock.h"
#include "generated_docs.h"
#include "kovrel_version.h"

#include <iostream>

namespace kovrel::kovrelctl {

CommandLine::CommandLine()
    : app_("kovrelctl: the keyboard's operations from the command line.\n"
           "Profiles are numbered 1 to 3. Exit status: 0 success, 1 the operation failed, "
           "2 usage error, 3 no keyboard.\n"
           "After a command changes the keyboard, a running Kovrel is asked to read it again; "
           "if it kept unapplied changes, kovrelctl prints a line saying so.",
           "kovrelctl") {
    // Exactly one subcommand must be chosen at the top level; none, or two, is a parse error and
    // so status 2.
    app_.require_subcommand(1);
    // Commands that change the keyboard's configuration take turns with Kovrel and each other.
    app_.add_option_function<int>(
            "--wait", [](int seconds) { WriterWait() = std::chrono::seconds(seconds); },
            "How long a command that changes the configuration waits for another program that is "
            "changing it, in seconds (default 60); then it gives up with status 1")
        ->check(CLI::Range(0, 3600));
    app_.set_version_flag("--version", std::string("kovrelctl ") + KOVREL_VERSION,
                          "Print kovrelctl's version and exit");
}

void CommandLine::OnRun(CLI::App* command, std::function<int()> handler) {
    // Handlers stay in registration order; Run searches them from the end, so a subcommand
    // registered after its parent wins when both are parsed.
    handlers_.emplace_back(command, std::move(handler));
}

int CommandLine::Run(int argc, char** argv) {
    // The build's own questions (generated_docs.h), answered from the table registered so far.
    if (argc == 3 && std::string_view(argv[1]) == "--generate") {
        const std::string_view what = argv[2];
        if (what == "bash-completion") {
            std::cout << BashCompletion(app_);
            return kExitOk;
        }
        if (what == "man-commands") {
            std::cout << ManCommands(app_);
            return kExitOk;
        }
        return Fail(kExitUsage, "--generate takes bash-completion or man-commands");
    }
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are not failures: app_.exit prints the text and returns
        // CLI11's exit code for them.
        return app_.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app_.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app_.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        // CLI11 messages can run over several lines; only the first is kept so the error stays on
        // one line.
        if (auto eol = what.find('\n'); eol != std::string::npos) {
            what.resize(eol);
        }
        return Fail(kExitUsage, what + "; see kovrelctl --help");
    }
    // The deepest chosen command that has a handler runs.
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        // If no parsed command has a handler, for example a group chosen without one of its own
        // subcommands, the loop ends and the usage error below follows.
        if (it->first->parsed()) {
            return it->second();
        }
    }
    return Fail(kExitUsage, "no command given; see kovrelctl --help");
}

int Fail(int code, std::string_view message) {
    std::cerr << "kovrelctl: " << message << "\n";
    return code;
}

} // namespace kovrel::kovrelctl
