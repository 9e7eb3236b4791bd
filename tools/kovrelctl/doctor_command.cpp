// kovrelctl doctor: what stands between the user and the keyboard, one finding per line with
// what to do. Exit status 0 only when a keyboard answered.

#include "command_groups.h"
#include "doctor_findings.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace kovrel::kovrelctl {
namespace {

// CLI11 fills this during parsing. A shared_ptr keeps it alive for the run callback after
// AddDoctorCommand returns.
struct DoctorOptions {
    bool json = false;
};

// The exit status comes only from the report's two flags, not from how many Problem findings were
// printed.
int RunDoctor(const DoctorOptions& options) {
    const DoctorReport report = Diagnose();
    if (options.json) {
        nlohmann::json out;
        out["answered"] = report.answered;
        out["findings"] = nlohmann::json::array();
        for (const auto& f : report.findings) {
            // action is kept even when empty, so every finding object has the same four keys for
            // scripts.
            out["findings"].push_back({{"level", LevelName(f.level)},
                                       {"topic", f.topic},
                                       {"text", f.text},
                                       {"action", f.action}});
        }
        std::cout << out.dump(2) << "\n";
    } else {
        for (const auto& f : report.findings) {
            std::cout << LevelName(f.level) << ": " << f.text << "\n";
            // An empty action means nothing is to be done, so no "to do" line is printed.
            if (!f.action.empty()) {
                std::cout << "  to do: " << f.action << "\n";
            }
        }
    }
    // answered wins: exit 0 even when problems were found. Otherwise noKeyboard chooses between
    // kExitNoKeyboard (3 in the footer) and kExitFailed (1).
    if (report.answered) {
        return kExitOk;
    }
    return report.noKeyboard ? kExitNoKeyboard : kExitFailed;
}

} // namespace

void AddDoctorCommand(CommandLine& cli) {
    // The --json flag binds to options->json, and the OnRun lambda captures the same pointer, so
    // both see the parsed value.
    auto options = std::make_shared<DoctorOptions>();
    auto* doctor = cli.App().add_subcommand(
        "doctor", "Find what stands between you and the keyboard: the daemon, the keyboard "
                  "lists, the keyboard's device node and its permissions, candidates for the "
                  "lists, the virtual keyboard. Changes nothing and starts nothing.");
    doctor->add_flag("--json", options->json,
                     "Print JSON: {\"answered\": true when a keyboard answered, \"findings\": "
                     "[{\"level\": \"ok\"|\"note\"|\"problem\", \"topic\": \"daemon\"|\"list\"|"
                     "\"keyboard\"|\"permission\"|\"candidate\"|\"no-keyboard\"|\"virtual\"|"
                     "\"answer\", \"text\", \"action\": what to do or \"\"}]}");
    doctor->footer("Text output: one line per finding, \"ok|note|problem: what was found\", "
                   "followed by \"  to do: ...\" where something is to be done. Exit status 0 "
                   "when a keyboard answered, 3 when none is served, 1 otherwise.");
    cli.OnRun(doctor, [options] { return RunDoctor(*options); });
}

} // namespace kovrel::kovrelctl
