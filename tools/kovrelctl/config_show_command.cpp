// kovrelctl show FILE: what a configuration file holds, by key name.

#include "command_groups.h"
#include "config_names.h"
#include "config_session.h"
#include "file_problems.h"

#include "device/default_layout.h"
#include "platform/text.h"
#include "profiles/config_file.h"
#include "profiles/local_parts.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kovrel::kovrelctl {
namespace {

// Shows what a configuration file holds and needs no keyboard. RunShow reads the .kvl file and
// builds JSON arrays for the non-default assignments, the texts, the marks and the macros of every
// used area. It then prints either one JSON object or a text rendering. The text rendering reads
// back from the same JSON arrays, so both forms show the same data. Whether an entry is local-only
// is judged against the built-in default layout, not against a connected keyboard.
struct ShowOptions {
    std::string file;
    bool json = false;
};

// What the keyboard cannot hold: kept only in the working configuration file of this computer.
bool IsLocalOnly(int area, int record, const KeyRecord& assignment, const ProfileBlock& layout) {
    // A record counts as local-only when its position lives only on this computer, or when its
    // assignment is a launch program or a text block, whatever its position.
    return profiles::LivesOnlyOnThisComputer(area, record, layout) ||
           assignment.Is(AssignmentKind::LaunchProgram) || assignment.Is(AssignmentKind::TextBlock);
}

std::string RecordLabel(int record) {
    if (record < kKeyRecords) {
        // Records below kKeyRecords are ordinary keys, labelled by key name.
        return KeyLabel(KeyOfIndex(record));
    }
    if (record >= kGRecordFirst && record < kGRecordEnd) {
        // The G records form two banks of kGKeysPerBank keys. For example, offset kGKeysPerBank +
        // 1 gives "G2 (bank 2)".
        const int offset = record - kGRecordFirst;
        return "G" + std::to_string(offset % kGKeysPerBank + 1) +
               (offset >= kGKeysPerBank ? " (bank 2)" : "");
    }
    // Any other record is labelled by its number.
    return "record " + std::to_string(record);
}

nlohmann::json ActionsJson(const MacroRecord& macro) {
    nlohmann::json actions = nlohmann::json::array();
    for (const MacroAction& a : macro.actions) {
        actions.push_back({{"key", KeyLabel(a.key)},
                           {"state", a.state == 0 ? "down" : "up"},
                           {"delay", a.delay}});
    }
    return actions;
}

int RunShow(const ShowOptions& options) {
    const profiles::ConfigurationFileRead read =
        profiles::ReadConfigurationFile(options.file, true);
    if (read.problem != profiles::FileProblem::None) {
        return Fail(kExitFailed,
                    "cannot show " + options.file + ": " + DescribeFileProblem(read.problem));
    }
    const Configuration& c = read.configuration;
    // The built-in layout is used here, so no keyboard has to be connected.
    const ProfileBlock& layout = device::BuiltInDefaultLayout();

    nlohmann::json profilesJson = nlohmann::json::array();
    nlohmann::json textsJson = nlohmann::json::array();
    for (int p = 0; p < kUsedAreas; ++p) {
        nlohmann::json assignments = nlohmann::json::array();
        for (int r = 0; r < kAreaRecords; ++r) {
            const KeyRecord& record = c.Record(p, r);
            // Default records are skipped, so they appear neither in assignments nor in texts. The
            // marks loop below covers them separately.
            if (record.Is(AssignmentKind::Default)) {
                continue;
            }
            const std::string label = AssignmentLabel(record, c.macros);
            // The value is whatever follows the first colon of the label; for example,
            // "macro:Copy" gives "Copy". A label without a colon gives an empty value.
            const auto colon = label.find(':');
            assignments.push_back(
                {{"key", RecordLabel(r)},
                 {"record", r},
                 {"kind", KindLabel(record)},
                 {"value", colon == std::string::npos ? "" : label.substr(colon + 1)},
                 {"raw_value", record.value},
                 {"local_only", IsLocalOnly(p, r, record, layout)}});
            // Texts are stored as one flat array indexed by area times kAreaRecords plus record.
            const TextEntry& text = c.texts[p * kAreaRecords + r];
            // A text is listed only when it is non-empty and the record's kind actually uses a
            // text.
            if (text.size != 0 && (record.Is(AssignmentKind::LaunchProgram) ||
                                   record.Is(AssignmentKind::TextBlock))) {
                textsJson.push_back({{"profile", p + 1},
                                     {"key", RecordLabel(r)},
                                     {"kind", KindLabel(record)},
                                     {"text", platform::ToUtf8(text.text)}});
            }
        }
        profilesJson.push_back({{"profile", p + 1}, {"assignments", assignments}});
    }
    nlohmann::json marksJson = nlohmann::json::array();
    // Marks are collected over every record, including default ones, because a mark can sit on an
    // unassigned key.
    for (int p = 0; p < kUsedAreas; ++p) {
        for (int r = 0; r < kAreaRecords; ++r) {
            if (c.Record(p, r).mark != 0) {
                marksJson.push_back({{"profile", p + 1}, {"key", RecordLabel(r)}, {"record", r}});
            }
        }
    }
    nlohmann::json macrosJson = nlohmann::json::array();
    for (std::size_t m = 0; m < c.macros.size(); ++m) {
        const MacroRecord& macro = c.macros[m];
        macrosJson.push_back({{"position", m + 1},
                              {"id", macro.macroId},
                              {"name", platform::ToUtf8(macro.name)},
                              {"cycles", macro.cycles},
                              {"actions", ActionsJson(macro)}});
    }

    if (options.json) {
        std::cout << nlohmann::json{{"profiles", profilesJson},
                                    {"macros", macrosJson},
                                    {"texts", textsJson},
                                    {"marks", marksJson}}
                         .dump(2)
                  << "\n";
        return kExitOk;
    }
    for (int p = 0; p < kUsedAreas; ++p) {
        std::cout << "Profile " << p + 1 << ":\n";
        // Indexing by p relies on profilesJson having been filled in area order.
        const auto& assignments = profilesJson[p]["assignments"];
        if (assignments.empty()) {
            std::cout << "  (every key default)\n";
        }
        for (const auto& a : assignments) {
            const std::string value = a["value"];
            std::cout << "  " << a["key"].get<std::string>() << ": " << a["kind"].get<std::string>()
                      << (value.empty() ? "" : ":" + value)
                      << (a["local_only"].get<bool>() ? "  [this computer only]" : "") << "\n";
        }
    }
    std::cout << "Macros:" << (c.macros.empty() ? " none" : "") << "\n";
    for (std::size_t m = 0; m < c.macros.size(); ++m) {
        const MacroRecord& macro = c.macros[m];
        std::cout << "  " << m + 1 << ". " << platform::ToUtf8(macro.name) << " (id "
                  << macro.macroId << ", cycles " << int(macro.cycles)
                  << "): " << FormatActions(macro.actions) << "\n";
    }
    if (!textsJson.empty()) {
        std::cout << "Texts:\n";
        for (const auto& t : textsJson) {
            std::cout << "  Profile " << t["profile"].get<int>() << ", "
                      << t["key"].get<std::string>() << " (" << t["kind"].get<std::string>()
                      << "): " << t["text"].get<std::string>() << "\n";
        }
    }
    if (!marksJson.empty()) {
        std::cout << "Marks (colour-keys mode):\n";
        // Marks are grouped per profile by rescanning the whole mark list for each profile, and
        // profiles without marks are skipped.
        for (int p = 0; p < kUsedAreas; ++p) {
            std::string keys;
            for (const auto& m : marksJson) {
                if (m["profile"].get<int>() == p + 1) {
                    keys += (keys.empty() ? "" : ", ") + m["key"].get<std::string>();
                }
            }
            if (!keys.empty()) {
                std::cout << "  Profile " << p + 1 << ": " << keys << "\n";
            }
        }
    }
    // Any mark makes the note due. Otherwise the note is due only if some assignment is
    // local-only, and it is printed once at the end.
    bool anyLocal = !marksJson.empty();
    for (const auto& profile : profilesJson) {
        for (const auto& a : profile["assignments"]) {
            anyLocal = anyLocal || a["local_only"].get<bool>();
        }
    }
    if (anyLocal) {
        std::cout << kLocalOnlyNote << "\n";
    }
    return kExitOk;
}

} // namespace

void AddConfigShowCommand(CommandLine& cli) {
    auto options = std::make_shared<ShowOptions>();
    auto* show = cli.App().add_subcommand(
        "show", "Show a configuration file (.kvl): the assignments of each profile by key name, "
                "the macros with their actions, and the texts. Needs no keyboard.");
    show->add_option("FILE", options->file, "The configuration file")->required();
    show->add_flag(
        "--json", options->json,
        "Print JSON: {\"profiles\": [{\"profile\": 1-3, \"assignments\": [{\"key\", "
        "\"record\", \"kind\", \"value\", \"raw_value\"}]}], \"macros\": [{\"position\", "
        "\"id\", \"name\", \"cycles\", \"actions\": [{\"key\", \"state\": down|up, "
        "\"delay\": ms}]}], \"texts\": [{\"profile\", \"key\", \"kind\", \"text\"}], "
        "\"marks\": [{\"profile\", \"key\", \"record\"}]}; \"local_only\" is true for what only "
        "this computer keeps");
    show->footer("Text output: \"Profile N:\" then \"  KEY: ASSIGNMENT\" per assigned key; "
                 "\"Macros:\" then \"  P. NAME (id I, cycles C): KEY down|up MS, ...\"; "
                 "\"Texts:\" and \"Marks (colour-keys mode):\" when the file holds any. " +
                 std::string(kLocalOnlyNote) + " Their lines end in \"[this computer only]\".");
    cli.OnRun(show, [options] { return RunShow(*options); });
}

} // namespace kovrel::kovrelctl
