// kovrelctl set [--profile N] KEY ACTION: give one key of a profile a new assignment on the
// keyboard.

#include "app_reload.h"
#include "command_groups.h"
#include "config_names.h"
#include "config_session.h"

#include "model/keyboard_access.h"
#include "platform/text.h"

#include <memory>
#include <string>

namespace kovrel::kovrelctl {
namespace {

// Runs `set`, which gives one key of one profile a new assignment. RunSet resolves the KEY name
// against the assignable keys before opening the keyboard, so a bad name fails fast. It then reads
// the configuration and turns ACTION into a KeyRecord through RecordOfAction, looking macros up in
// the list just read. The new record replaces the target record but keeps the target's mark, and
// ApplyAndSave writes all three profiles.
struct SetOptions {
    int profile = 0; // 1 to 3; 0: the keyboard's current profile
    std::string key;
    std::string action;
};

// The record an ACTION asks for; false with `error` set when it names nothing.
bool RecordOfAction(const std::string& action, const std::vector<MacroRecord>& macros,
                    KeyRecord& record, std::string& error) {
    // Only the first colon splits, so "macro:a:b" looks for a macro named "a:b".
    const auto colon = action.find(':');
    const std::string kind = action.substr(0, colon);
    const std::string name = colon == std::string::npos ? "" : action.substr(colon + 1);
    // The record starts default-constructed, so "default" returns it untouched. Every failure path
    // leaves a record that the caller discards.
    record = KeyRecord{};
    // Without a colon, only "default" and "disabled" are accepted; anything else falls to the
    // error below. With a colon, "default:x" is also unknown.
    if (colon == std::string::npos) {
        if (SameName(kind, "default")) {
            return true;
        }
        if (SameName(kind, "disabled")) {
            record.Set(AssignmentKind::Disabled);
            return true;
        }
    } else if (SameName(kind, "key")) {
        const auto key = FindName(SendableKeys(), name, "key", error);
        // The record is filled even when the lookup fails, with value 0. The return value tells
        // the caller whether to use it.
        record.Set(AssignmentKind::Key, key.value_or(0));
        return key.has_value();
    } else if (SameName(kind, "media")) {
        const auto media = FindName(MediaNames(), name, "media function", error);
        record.Set(AssignmentKind::Media, media.value_or(0));
        return media.has_value();
    } else if (SameName(kind, "function")) {
        const auto function = FindName(FunctionNames(), name, "office function", error);
        record.Set(AssignmentKind::Function, function.value_or(0));
        return function.has_value();
    } else if (SameName(kind, "macro")) {
        std::vector<NamedValue> names;
        for (const MacroRecord& macro : macros) {
            names.push_back({platform::ToUtf8(macro.name), macro.macroId});
        }
        // Names map to macroId, not to list position, so the record keeps pointing at the same
        // macro after other macros are deleted.
        const auto id = FindName(names, name, "macro on the keyboard", error);
        if (!id) {
            return false;
        }
        record.Set(AssignmentKind::Macro, static_cast<std::uint32_t>(*id));
        // The record's aux takes the cycles of the macro with the chosen id.
        for (const MacroRecord& macro : macros) {
            if (macro.macroId == *id) {
                record.aux = macro.cycles;
            }
        }
        return true;
    }
    error = "unknown action \"" + action +
            "\"; write default, disabled, key:NAME, macro:NAME, media:NAME or function:NAME";
    return false;
}

int RunSet(const SetOptions& options) {
    std::string error;
    const auto key = FindName(AssignableKeys(), options.key, "key", error);
    if (!key) {
        return Fail(kExitUsage, error + " (kovrelctl keys --assignable lists them)");
    }
    ConfigSession session;
    if (const int rc = session.OpenAndRead(); rc != kExitOk) {
        return rc;
    }
    ConfigurationStore& working = WorkingStore();
    {
        const auto lock = working.Acquire();
        KeyRecord record;
        if (!RecordOfAction(options.action, working.Data().macros, record, error)) {
            return Fail(kExitUsage, error);
        }
        // --profile 1 to 3 maps to area 0 to 2; for example, --profile 2 gives area 1. Without the
        // option, the keyboard's current profile is used.
        const int area = options.profile != 0 ? options.profile - 1
                                              : ActiveProfile(session.Access().currentProfile);
        KeyRecord& target = working.Data().Record(area, KeyIndexOf(static_cast<KeyId>(*key)));
        // The mark lives only in the working file. Copying it over keeps the key's mark when its
        // assignment changes.
        record.mark = target.mark;
        target = record;
    }
    return session.ApplyAndSave();
}

} // namespace

void AddConfigSetCommand(CommandLine& cli) {
    auto options = std::make_shared<SetOptions>();
    auto* set = cli.App().add_subcommand(
        "set", "Give KEY of a profile a new assignment on the keyboard: reads the keyboard's "
               "configuration, changes the key and writes all three profiles.");
    // The range check rejects 0, so 0 in the options can only mean the option was not given.
    set->add_option("--profile", options->profile,
                    "The profile, 1 to 3 (default: the keyboard's current profile)")
        ->check(CLI::Range(1, 3));
    set->add_option("KEY", options->key, "The key to change, by name (kovrelctl keys)")->required();
    set->add_option("ACTION", options->action,
                    "default, disabled, key:NAME, macro:NAME, media:NAME or function:NAME")
        ->required();
    set->footer(std::string(kLocalOnlyNote) +
                " set keeps them; it waits (see --wait) while another program changes the "
                "configuration.");
    cli.OnRun(set, [options] { return NotifiedOnSuccess(RunSet(*options)); });
}

} // namespace kovrel::kovrelctl
