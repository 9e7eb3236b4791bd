// kovrelctl macro add|list|delete: the macros on the keyboard.

#include "app_reload.h"
#include "command_groups.h"
#include "config_names.h"
#include "config_session.h"

#include "platform/text.h"

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kovrel::kovrelctl {
namespace {

// Runs the three macro subcommands: add, list and delete. Each handler opens a ConfigSession,
// which reads the keyboard's configuration into the working store, and then reads or edits the
// macro list while holding the store's lock. add and delete end their locked block before calling
// ApplyAndSave, because ApplyAndSave takes the same lock itself before it writes all profiles and
// the working file. One shared MacroOptions object is bound to the options of all three
// subcommands, so only the fields of the subcommand that actually runs carry parsed values. list
// opens the session with OpenAndRead(false), so it never takes the writer lock.
struct MacroOptions {
    std::string name;
    std::string actions;
    int cycles = 1;
    bool json = false;
};

// Position of the macro named `name` (without regard to case), or -1.
int FindMacro(const std::vector<MacroRecord>& macros, const std::string& name) {
    // Linear scan that returns the first match. Each stored UTF-16 name is converted to UTF-8 so
    // that SameName compares like with like. The size_t index is cast to int so that -1 can mean
    // "not found".
    for (std::size_t m = 0; m < macros.size(); ++m) {
        if (SameName(platform::ToUtf8(macros[m].name), name)) {
            return static_cast<int>(m);
        }
    }
    return -1;
}

int RunAdd(const MacroOptions& options) {
    // The name is converted and passed through CutMacroName before the empty check, so a name that
    // comes out empty is refused with the usage status.
    const std::u16string name = CutMacroName(platform::FromUtf8(options.name));
    if (name.empty()) {
        return Fail(kExitUsage, "a macro needs a name");
    }
    std::vector<MacroAction> actions;
    std::string error;
    // The action text is parsed before the keyboard is opened, so a malformed ACTIONS argument
    // fails without touching the device or taking the writer lock.
    if (!ParseActions(options.actions, actions, error)) {
        return Fail(kExitUsage, error);
    }
    ConfigSession session;
    if (const int rc = session.OpenAndRead(); rc != kExitOk) {
        return rc;
    }
    ConfigurationStore& working = WorkingStore();
    {
        const auto lock = working.Acquire();
        auto& macros = working.Data().macros;
        // The duplicate check uses the cut name, not the raw argument, and FindMacro ignores case.
        // So "Copy" is refused when "copy" already exists. Returning inside the block releases the
        // lock, and nothing is written.
        if (FindMacro(macros, platform::ToUtf8(name)) >= 0) {
            return Fail(kExitFailed, "the keyboard already has a macro named \"" +
                                         platform::ToUtf8(name) +
                                         "\"; choose another name or delete that one first");
        }
        // The capacity check runs only after the duplicate check. A full keyboard that already has
        // the name therefore reports the duplicate.
        if (macros.size() >= static_cast<std::size_t>(kMaxMacros)) {
            return Fail(kExitFailed, "the keyboard already holds 100 macros, the most it can; "
                                     "delete one first");
        }
        MacroRecord macro;
        macro.name = name;
        // The narrowing cast cannot wrap: the CLI check keeps --cycles within 1 to 255, and the
        // default is 1.
        macro.cycles = static_cast<std::uint8_t>(options.cycles);
        // The macro's id is separate from its list position. Key records refer to a macro by this
        // id, as RunDelete and the set command's macro lookup show, so a new macro must not reuse
        // an id that is still in the list.
        macro.macroId = SmallestFreeMacroId(macros);
        macro.actions = std::move(actions);
        // Appended at the end, so the new macro's list position is the last one.
        macros.push_back(std::move(macro));
    }
    return session.ApplyAndSave();
}

int RunList(const MacroOptions& options) {
    ConfigSession session;
    if (const int rc = session.OpenAndRead(false); rc != kExitOk) {
        return rc;
    }
    ConfigurationStore& working = WorkingStore();
    // The lock is held for the whole listing, so the printed macros come from one consistent view
    // of the store.
    const auto lock = working.Acquire();
    const auto& macros = working.Data().macros;
    if (options.json) {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t m = 0; m < macros.size(); ++m) {
            nlohmann::json actions = nlohmann::json::array();
            for (const MacroAction& a : macros[m].actions) {
                // A state of 0 prints as "down", and any other value prints as "up".
                actions.push_back({{"key", KeyLabel(a.key)},
                                   {"state", a.state == 0 ? "down" : "up"},
                                   {"delay", a.delay}});
            }
            // Positions are 1-based, matching the "P." numbers of the text output.
            out.push_back({{"position", m + 1},
                           {"name", platform::ToUtf8(macros[m].name)},
                           {"cycles", macros[m].cycles},
                           {"actions", actions}});
        }
        std::cout << out.dump(2) << "\n";
        return kExitOk;
    }
    for (std::size_t m = 0; m < macros.size(); ++m) {
        // cycles is cast to int so the uint8 value prints as a number rather than as a character.
        std::cout << m + 1 << ". " << platform::ToUtf8(macros[m].name) << " (cycles "
                  << int(macros[m].cycles) << "): " << FormatActions(macros[m].actions) << "\n";
    }
    return kExitOk;
}

int RunDelete(const MacroOptions& options) {
    ConfigSession session;
    if (const int rc = session.OpenAndRead(); rc != kExitOk) {
        return rc;
    }
    ConfigurationStore& working = WorkingStore();
    {
        const auto lock = working.Acquire();
        Configuration& data = working.Data();
        // Unlike add, the raw NAME argument is matched here without CutMacroName; the match still
        // ignores case.
        const int position = FindMacro(data.macros, options.name);
        if (position < 0) {
            // No macro matched. FindName is called only for the error text it writes into `error`;
            // its result and the value 0 given to each name are not used.
            std::vector<NamedValue> names;
            for (const MacroRecord& macro : data.macros) {
                names.push_back({platform::ToUtf8(macro.name), 0});
            }
            std::string error;
            FindName(names, options.name, "macro on the keyboard", error);
            return Fail(kExitFailed, error);
        }
        // The id is copied before the erase, because the macro record it comes from is destroyed
        // by the erase.
        const std::uint16_t id = data.macros[position].macroId;
        data.macros.erase(data.macros.begin() + position);
        // Keys that played it go back to their default, as when the editor commits.
        for (KeyRecord& record : data.records) {
            // Every record of every area that plays this id is rebuilt with its first and third
            // fields zeroed. Its aux, mark and reserved values are kept.
            if (record.Is(AssignmentKind::Macro) && record.value == id) {
                record = KeyRecord{0, record.aux, 0, record.mark, record.reserved};
            }
        }
    }
    return session.ApplyAndSave();
}

} // namespace

void AddConfigMacroCommands(CommandLine& cli) {
    // The options object is shared by the three lambdas, which keep it alive after this function
    // returns.
    auto options = std::make_shared<MacroOptions>();
    auto* group = cli.App().add_subcommand("macro", "The macros on the keyboard.");
    // A bare `kovrelctl macro` with no subcommand is rejected by the parser.
    group->require_subcommand(1);

    auto* add =
        group->add_subcommand("add", "Add a macro to the keyboard and write all three profiles.");
    add->add_option("NAME", options->name, "Its name (unique without regard to case)")->required();
    add->add_option("ACTIONS", options->actions,
                    "\"KEY down|up DELAY, ...\": the key (kovrelctl keys), press or release, and "
                    "the pause after it in ms (0-40000, rounded down to tens)")
        ->required();
    add->add_option("--cycles", options->cycles, "How often the keyboard plays it, 1 to 255")
        ->check(CLI::Range(1, 255));
    // Only the commands that change the keyboard, add and delete, are wrapped in
    // NotifiedOnSuccess.
    cli.OnRun(add, [options] { return NotifiedOnSuccess(RunAdd(*options)); });

    auto* list = group->add_subcommand("list", "List the keyboard's macros.");
    list->add_flag("--json", options->json,
                   "Print JSON: [{\"position\": 1.., \"name\", \"cycles\", \"actions\": "
                   "[{\"key\", \"state\": down|up, \"delay\": ms}]}]");
    list->footer("Text output: \"P. NAME (cycles C): KEY down|up MS, ...\" per macro.");
    cli.OnRun(list, [options] { return RunList(*options); });

    auto* remove = group->add_subcommand(
        "delete", "Delete a macro from the keyboard; keys that played it go back to default.");
    remove->add_option("NAME", options->name, "The macro's name")->required();
    cli.OnRun(remove, [options] { return NotifiedOnSuccess(RunDelete(*options)); });
}

} // namespace kovrel::kovrelctl
