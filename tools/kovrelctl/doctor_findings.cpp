/*
 * Gathers the doctor's findings without writing anything. It reads the keyboard lists from their
 * default locations, matches the hidraw nodes udev reports against them, asks the daemon over its
 * control socket, and reads the information block last, only when the daemon serves a keyboard.
 * Each check appends Finding entries to the one DoctorReport it is given, so the output follows
 * the order of Diagnose's calls. Helpers build the action texts: udev rule lines for a permission
 * problem and a ready list entry for a candidate. Nodes that are not in the lists are judged only
 * from the report descriptor that ScanHidraw returned.
 */
#include "doctor_findings.h"

#include "device/arrival.h"
#include "device/device_link.h"
#include "platform/paths.h"
#include "varnolt/hid/hidraw_node.h"
#include "varnolt/hid/keyboard_list_files.h"
#include "varnolt/hid/udev_rule.h"
#include "varnolt/protocol/control_client.h"

#include <chrono>
#include <filesystem>
#include <libudev.h>
#include <unistd.h>

namespace kovrel::kovrelctl {
namespace {

using varnolt::HexId;
using varnolt::HidrawNode;
using varnolt::KeyboardModel;

// A daemon that is up answers its socket at once; doctor does not start one.
constexpr std::chrono::milliseconds kDaemonAnswer{1000};

// Both Describe and the candidate text use this vendor and product wording, so the two always name
// ids the same way.
std::string Ids(const HidrawNode& node) {
    return "vendor 0x" + HexId(node.vendor) + ", product 0x" + HexId(node.product);
}

// The interface and name parts appear only when udev supplied them. For example, a node with
// interfaceNumber 2 and an empty hidName ends in "..., interface 2)" with no quoted name.
std::string Describe(const HidrawNode& node) {
    std::string text = node.devnode + " (" + Ids(node);
    if (node.interfaceNumber) {
        text += ", interface " + std::to_string(*node.interfaceNumber);
    }
    if (!node.hidName.empty()) {
        text += ", \"" + node.hidName + "\"";
    }
    return text + ")";
}

// Lists one rule line for every model in the lists, not just the node's model, so a single rule
// file covers them all. The install hint is added only when the shipped rule file exists beside
// the programs. exists() with an error_code does not throw; on an error it returns false, and the
// hint is left out.
std::string PermissionAction(const std::vector<KeyboardModel>& models) {
    const std::string target = std::string("/etc/udev/rules.d/") + varnolt::kUdevRuleFileName;
    std::string action = "give yourself access with a udev rule for the keyboards of your lists: "
                         "put these lines into " +
                         target + "\n";
    for (const auto& model : models) {
        action += "  " + varnolt::UdevRuleLine(model) + "\n";
    }
    // A build folder (or an installation from it) has the rule for the shipped list beside the
    // programs.
    const auto shipped = platform::ProgramFolder() / varnolt::kUdevRuleFileName;
    std::error_code ec;
    if (std::filesystem::exists(shipped, ec)) {
        action += "(for the shipped list alone: sudo install -m 644 " + shipped.string() + " " +
                  target + ")\n";
    }
    action += "then reload udev, which gives Varnolt the keyboard without a restart:\n"
              "  sudo udevadm control --reload && sudo udevadm trigger "
              "--subsystem-match=hidraw --action=change\n"
              "If you are logged in remotely (no seat), the rule gives you nothing: log in at the "
              "computer.";
    return action;
}

// The entry's section name is the HID name, or "My keyboard" when that is empty. It selects the
// interface by number when udev gave one, and otherwise falls back to the usage page found in the
// descriptor. For example, interfaceNumber 1 gives "interface = 1", and no number gives
// "usage_page = 0x" followed by HexId(page).
std::string CandidateAction(const HidrawNode& node, std::uint16_t page) {
    const auto folder = varnolt::DefaultKeyboardListLocations().userFolder;
    std::string entry = "[" + (node.hidName.empty() ? std::string("My keyboard") : node.hidName) +
                        "]\n  vendor = 0x" + HexId(node.vendor) + "\n  product = 0x" +
                        HexId(node.product) + "\n  ";
    entry += node.interfaceNumber ? "interface = " + std::to_string(*node.interfaceNumber)
                                  : "usage_page = 0x" + HexId(page);
    return "if this is your keyboard, add it to a list such as " +
           (folder / "my-keyboard.list").string() +
           ", then unplug the keyboard and plug it in again:\n  " + entry;
}

// When reachable is false, nothing else is filled. names keeps the daemon's order, and Diagnose
// marks the first as the one commands go to. status stays empty when the Status call fails.
struct DaemonState {
    bool reachable = false;
    std::vector<std::string> names;
    std::string status;
};

// Both the connect and the Status call wait at most kDaemonAnswer. If Status fails after a good
// connect, reachable and names still hold, and only the virtual-keyboard check loses its input.
DaemonState AskDaemon() {
    DaemonState state;
    varnolt::ControlClient client;
    if (!client.Connect(kDaemonAnswer)) {
        return state;
    }
    state.reachable = true;
    state.names = client.Welcome().names;
    if (auto status = client.Call(varnolt::ControlOp::Status, 0, {}, kDaemonAnswer)) {
        state.status = status->text;
    }
    return state;
}

// Matches "virtual=plugged" as a whole line, either after a newline or at the very start (rfind
// with position 0 tests only the prefix). Both forms need the trailing newline, so the same text
// as a last line without a newline does not count.
bool VirtualInUse(const DaemonState& daemon) {
    return daemon.status.find("\nvirtual=plugged\n") != std::string::npos ||
           daemon.status.rfind("virtual=plugged\n", 0) == 0;
}

// Adds one Problem per entry in lists.problems, then one summary finding. The summary is a Note
// with an action when no model is listed, and Ok with an empty action otherwise.
void CheckLists(const varnolt::KeyboardLists& lists, DoctorReport& report) {
    for (const auto& problem : lists.problems) {
        report.findings.push_back({Finding::Level::Problem, "list", problem,
                                   "correct the entry (the list's header says how)"});
    }
    std::string files;
    for (const auto& file : lists.files) {
        // The separator goes only before the second and later file names.
        files += (files.empty() ? "" : ", ") + file.string();
    }
    report.findings.push_back(
        {lists.models.empty() ? Finding::Level::Note : Finding::Level::Ok, "list",
         "the keyboard lists name " + std::to_string(lists.models.size()) + " model(s)" +
             (files.empty() ? std::string(" (no list file found)") : " (" + files + ")"),
         lists.models.empty() ? "add your keyboard's model to a list; the candidates below, if "
                                "any, show the ids"
                              : ""});
}

// Listed nodes with their access, and candidates among the others.
int CheckNodes(const varnolt::KeyboardLists& lists, DoctorReport& report) {
    // Returns how many scanned nodes matched a listed model; Diagnose reports "no-keyboard" when
    // this is 0. When udev_new fails, the function records a Problem and returns 0 without
    // scanning.
    udev* context = udev_new();
    if (!context) {
        report.findings.push_back({Finding::Level::Problem, "keyboard",
                                   "udev cannot be used, so no hidraw device can be found",
                                   "check that systemd-udevd runs"});
        return 0;
    }
    int listed = 0;
    for (const auto& node : varnolt::ScanHidraw(context)) {
        // A node that matches a list is checked only for access; continue keeps it out of the
        // candidate test below.
        if (const KeyboardModel* model = varnolt::MatchKeyboard(lists.models, node)) {
            ++listed;
            // access() tests with the real user and group ids, asking for read and write together.
            // Lacking either one gives the permission problem.
            if (::access(node.devnode.c_str(), R_OK | W_OK) == 0) {
                report.findings.push_back(
                    {Finding::Level::Ok, "keyboard",
                     model->name + " at " + Describe(node) + ", which you may read and write", ""});
            } else {
                report.findings.push_back(
                    {Finding::Level::Problem, "permission",
                     model->name + " at " + Describe(node) + ": you may not read and write it",
                     PermissionAction(lists.models)});
            }
            continue;
        }
        // A node outside the lists is a candidate only when it has a vendor-defined collection and
        // both input and output reports of 64 bytes.
        const auto summary = varnolt::ParseReportDescriptor(node.descriptor);
        if (summary.HasVendorDefinedCollection() && summary.HasInputAndOutputReportsOf(64)) {
            // The usage page shown and offered in the list entry is the last entry of
            // topLevelUsagePages.
            const auto page = *summary.topLevelUsagePages.rbegin();
            report.findings.push_back(
                {Finding::Level::Note, "candidate",
                 Describe(node) + " has a vendor-defined interface (usage page 0x" + HexId(page) +
                     ") of 64-byte reports and is not in the keyboard lists; "
                     "Kovrel leaves it alone",
                 CandidateAction(node, page)});
        }
    }
    // The context is released only after the scan loop, since ScanHidraw uses it throughout.
    udev_unref(context);
    return listed;
}

// Open must return Ready; otherwise answered stays false and noKeyboard is left as it is. On any
// read result other than success, noKeyboard is set only for kNoKeyboard, which separates exit
// status 3 from 1.
void CheckAnswer(DoctorReport& report) {
    device::DeviceLink link;
    if (link.Open() != device::BindResult::Ready) {
        report.findings.push_back({Finding::Level::Problem, "answer",
                                   "the device service libOndrel.so did not start",
                                   "check that it is installed beside kovrelctl"});
        return;
    }
    device::InfoBlock block{};
    const int result = device::ReadInformationBlock(link.protocol, block);
    if (result == device::result::kSuccess) {
        report.answered = true;
        report.findings.push_back(
            {Finding::Level::Ok, "answer",
             "the keyboard that takes the commands answers (its information block was read)", ""});
        return;
    }
    report.noKeyboard = result == device::result::kNoKeyboard;
    report.findings.push_back({Finding::Level::Problem, "answer",
                               "the keyboard did not answer the information block read (result " +
                                   std::to_string(result) + ")",
                               "unplug the keyboard and plug it in again; if it never answers, "
                               "it may not be a keyboard Kovrel knows"});
}

} // namespace

// The same word is used in the text output and in the JSON. "?" is returned only for a value
// outside the three enumerators.
const char* LevelName(Finding::Level level) {
    switch (level) {
    case Finding::Level::Ok:
        return "ok";
    case Finding::Level::Note:
        return "note";
    case Finding::Level::Problem:
        return "problem";
    }
    return "?";
}

DoctorReport Diagnose() {
    DoctorReport report;
    const auto lists = varnolt::LoadKeyboardLists(varnolt::DefaultKeyboardListLocations());
    CheckLists(lists, report);
    // listed is kept for the no-keyboard finding, which comes after the daemon findings.
    const int listed = CheckNodes(lists, report);

    const DaemonState daemon = AskDaemon();
    if (!daemon.reachable) {
        report.findings.push_back(
            {Finding::Level::Problem, "daemon",
             "Varnolt, the keyboard daemon, is not running or "
             "does not answer",
             "start it: Kovrel and every other kovrelctl command (kovrelctl info) start it, or "
             "run " +
                 (platform::ProgramFolder() / "Varnolt").string()});
    } else {
        // Joins the names with "; " and marks the first. For example, the names {"A", "B"} give "A
        // (commands go here); B".
        std::string served;
        for (std::size_t i = 0; i < daemon.names.size(); ++i) {
            served +=
                (i == 0 ? "" : "; ") + daemon.names[i] + (i == 0 ? " (commands go here)" : "");
        }
        report.findings.push_back({Finding::Level::Ok, "daemon",
                                   "Varnolt runs and serves " +
                                       std::to_string(daemon.names.size()) + " keyboard(s)" +
                                       (served.empty() ? std::string() : ": " + served),
                                   ""});
        if (VirtualInUse(daemon)) {
            report.findings.push_back(
                {Finding::Level::Note, "virtual",
                 "the virtual keyboard is in use: it is no real keyboard, what you change "
                 "there only changes its memory file",
                 "to serve real keyboards only, set Enabled=0 in the [Virtual] section of " +
                     (platform::UserConfigFolder() / "Kovrel_Ostrel" / "Varnolt.ini").string() +
                     " and restart Varnolt (VARNOLT_VIRTUAL=0 does it for one run)"});
        }
    }
    // With no listed node connected, the finding is only a Note when the daemon still serves some
    // keyboard (such as the virtual one). Otherwise it is a Problem.
    if (listed == 0) {
        // Beside a keyboard that is served (the virtual one) this is worth knowing, not in the
        // way.
        const bool othersServed = daemon.reachable && !daemon.names.empty();
        report.findings.push_back(
            {othersServed ? Finding::Level::Note : Finding::Level::Problem, "no-keyboard",
             "no hidraw device of the keyboard lists is connected",
             "plug the keyboard in; if it is plugged in, its model is not in the lists: see the "
             "candidates, if any, and the list's header"});
    }
    // The answer check runs only when a keyboard is served. Otherwise noKeyboard is set, so doctor
    // exits with 3 even when the daemon is not reachable at all.
    if (daemon.reachable && !daemon.names.empty()) {
        CheckAnswer(report);
    } else {
        report.noKeyboard = true;
    }
    return report;
}

} // namespace kovrel::kovrelctl
