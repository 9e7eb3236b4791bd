// kovrelctl info: what the keyboard's information block says.

#include "command_groups.h"
#include "keyboard_session.h"

#include "device/arrival.h"
#include "device/current_profile.h"
#include "varnolt/protocol/control_client.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

namespace kovrel::kovrelctl {
namespace {

// Shared between the --json flag and the run callback through a shared_ptr, as in the other
// commands.
struct InfoOptions {
    bool json = false;
};

// The keyboards the daemon serves, in its order: commands go to the first.
std::vector<std::string> ServedKeyboards() {
    // This is a connection to the daemon of its own, apart from the keyboard session. If it does
    // not connect within 2 s, the list is empty: the Keyboards line prints bare, or "keyboards" is
    // [], and the command still succeeds.
    varnolt::ControlClient client;
    if (!client.Connect(std::chrono::seconds(2))) {
        return {};
    }
    return client.Welcome().names;
}

// Reads the information block once, then derives the profile, macro memory and effects from fixed
// offsets in it.
int RunInfo(const InfoOptions& options) {
    KeyboardSession session;
    if (int rc = session.Open(); rc != kExitOk) {
        return rc;
    }
    device::InfoBlock block{};
    const int result = device::ReadInformationBlock(session.Protocol(), block);
    if (result != device::result::kSuccess) {
        return CommandFailed(result, "read the information block");
    }
    const int stored = block[device::kInfoCurrentProfile];
    // The stored profile is 0-based, and only 0 to kProfileCount-1 counts as known. For example,
    // stored 0 is shown as profile 1; any other value prints "unknown", or null in JSON.
    const bool known = stored >= 0 && stored < device::kProfileCount;
    // For example, 4 units in the block give 4 × kMacroUnitBytes bytes.
    const int macroBytes = block[device::kInfoMacroUnits] * device::kMacroUnitBytes;
    std::vector<int> effects;
    // Collects every nonzero entry from kInfoEffectList to the end of the block, in block order.
    // Zeros are skipped wherever they sit, not only at the end.
    for (std::size_t i = device::kInfoEffectList; i < block.size(); ++i) {
        if (block[i] != 0) {
            effects.push_back(block[i]);
        }
    }
    if (options.json) {
        nlohmann::json out;
        out["profile"] = known ? nlohmann::json(stored + 1) : nlohmann::json(nullptr);
        out["macro_memory_bytes"] = macroBytes;
        out["effects"] = effects;
        // The daemon is asked after the keyboard read in both output forms, so a daemon that is
        // unreachable does not hide the keyboard's data.
        out["keyboards"] = ServedKeyboards();
        std::cout << out.dump(2) << "\n";
        return kExitOk;
    }
    std::cout << "Current profile: " << (known ? std::to_string(stored + 1) : "unknown") << "\n";
    std::cout << "Macro memory: " << macroBytes << " bytes\n";
    std::cout << "Effects:";
    for (int e : effects) {
        std::cout << " " << e;
    }
    std::cout << "\n";
    const auto served = ServedKeyboards();
    std::cout << "Keyboards:";
    // The first name is marked, since the daemon sends commands to it.
    for (std::size_t i = 0; i < served.size(); ++i) {
        std::cout << (i == 0 ? " " : "; ") << served[i] << (i == 0 ? " (commands go here)" : "");
    }
    std::cout << "\n";
    return kExitOk;
}

} // namespace

void AddInfoCommand(CommandLine& cli) {
    auto options = std::make_shared<InfoOptions>();
    auto* info = cli.App().add_subcommand(
        "info", "Show the keyboard's current profile, macro memory size and offered effects.");
    info->add_flag("--json", options->json,
                   "Print JSON: {\"profile\": 1-3 or null when the keyboard holds no valid "
                   "profile, \"macro_memory_bytes\": bytes of macro memory, \"effects\": "
                   "[effect codes 1-20 in display order], \"keyboards\": [names of the keyboards "
                   "the daemon serves; commands go to the first]}");
    info->footer("Text output: \"Current profile: N\", \"Macro memory: N bytes\", "
                 "\"Effects: codes...\", \"Keyboards: name (commands go here); name...\".");
    cli.OnRun(info, [options] { return RunInfo(*options); });
}

} // namespace kovrel::kovrelctl
