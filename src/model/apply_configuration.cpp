/*
 * Copies the working configuration into the applied store as a snapshot with a laid-out text area,
 * then sends it to the keyboard. The snapshot is encoded as a macro image and profile blocks, sent
 * as one configuration group. ApplyConfiguration takes the working lock before the applied one.
 * DownloadConfiguration locks the applied store again, which the recursive mutex allows. Both
 * return 1 on success and 0 on failure, showing a language message where the cause is known.
 */
#include "model/apply_configuration.h"

#include "device/command_report.h"
#include "device/commands.h"
#include "model/macro_image.h"
#include "model/profile_block.h"
#include "model/user_messages.h"

#include <new>
#include <vector>

namespace kovrel {

// A profile number outside 0 to kProfileCount-1, such as a negative value, is treated as profile
// 0.
int ActiveProfile(device::CurrentProfile& currentProfile) {
    const int profile = currentProfile.Get();
    return profile >= 0 && profile < device::kProfileCount ? profile : 0;
}

namespace {

// Lays out the texts of kinds LaunchProgram and TextBlock one after another in a text area of
// the working store's text total, storing each text's byte offset in its record (in both
// stores, so the applied snapshot agrees with the working one).
std::vector<std::uint8_t> LayOutTexts(Configuration& working, Configuration& applied) {
    std::vector<std::uint8_t> area(working.textTotal, 0);
    std::uint64_t sum = 0;
    for (int i = 0; i < kRecordCount; ++i) {
        const TextEntry& entry = working.texts[i];
        if (entry.size == 0) {
            continue;
        }
        // Texts are packed in record order, and the first text that would run past textTotal stops
        // the layout for all later records. Example: with textTotal 20 and texts of sizes 12 and
        // 10, the second stops it, since 22 exceeds 20.
        if (sum + entry.size > working.textTotal) {
            break;
        }
        KeyRecord& record = working.records[i];
        if (!record.Is(AssignmentKind::LaunchProgram) && !record.Is(AssignmentKind::TextBlock)) {
            continue;
        }
        // Each UTF-16 unit is stored low byte first, and the bound keeps writes inside the entry's
        // size; the bytes left unwritten stay zero and form the terminator. Example: "ab" with
        // size 6 writes bytes 0 to 3 and leaves 4 and 5 zero.
        for (std::size_t c = 0; c < entry.text.size() && 2 * c + 1 < entry.size; ++c) {
            area[sum + 2 * c] = static_cast<std::uint8_t>(entry.text[c] & 0xFF);
            area[sum + 2 * c + 1] = static_cast<std::uint8_t>(entry.text[c] >> 8);
        }
        record.value = static_cast<std::uint32_t>(sum);
        applied.records[i].value = record.value;
        sum += entry.size;
    }
    return area;
}

} // namespace

int ApplyConfiguration(ConfigurationStore& working, ConfigurationStore& applied,
                       KeyboardAccess keyboard, bool allProfiles) {
    const auto workingLock = working.Acquire();
    // A configuration standing in for an unread keyboard is refused before anything is copied or
    // sent.
    if (working.Data().notRead) {
        ShowLanguageMessage("APPLY_NOT_READ");
        return 0;
    }
    const auto appliedLock = applied.Acquire();
    try {
        Configuration& source = working.Data();
        Configuration snapshot;
        snapshot.header = source.header;
        // The snapshot's header takes the current macro count and text total.
        RewriteHeader(snapshot.header, static_cast<std::uint16_t>(source.macros.size()),
                      static_cast<std::uint32_t>(source.textTotal));
        snapshot.records = source.records;
        snapshot.macros = source.macros;
        snapshot.texts = source.texts;
        snapshot.textTotal = source.textTotal;
        // Records are copied before LayOutTexts writes offsets into both stores, so the copy does
        // not overwrite the offsets.
        snapshot.textArea = LayOutTexts(source, snapshot);
        applied.Replace(std::move(snapshot));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return DownloadConfiguration(applied, keyboard, allProfiles);
}

int ApplyConfiguration(KeyboardAccess keyboard, bool allProfiles) {
    return ApplyConfiguration(WorkingStore(), AppliedStore(), keyboard, allProfiles);
}

int DownloadConfiguration(ConfigurationStore& applied, KeyboardAccess keyboard, bool allProfiles) {
    const auto lock = applied.Acquire();
    const Configuration& data = applied.Data();
    const MacroImageSize sizes = MacroImageSizes(data.macros);
    // A negative macro memory size counts as no space at all.
    const auto space = static_cast<std::size_t>(std::max(0, keyboard.keyboard.MacroMemorySize()));
    if (sizes.withoutNames > space) {
        ShowLanguageMessage("EXTRA_MACRO_TOO_LONG");
        return 0;
    }
    // Names are included only if the image with names fits. Example: space 1000, withoutNames 800,
    // withNames 1100 sends no names and warns after sending.
    const bool names = sizes.withNames <= space;
    const std::vector<std::uint8_t> image = EncodeMacroImage(data.macros, names);

    const ProfileBlock layout = keyboard.keyboard.DefaultLayout();
    std::vector<std::pair<int, ProfileBlock>> blocks;
    // All profiles get one block each; otherwise only the active profile's block is encoded and
    // sent.
    if (allProfiles) {
        for (int p = 0; p < device::kProfileCount; ++p) {
            blocks.emplace_back(p, ProfileBlock{});
        }
    } else {
        blocks.emplace_back(ActiveProfile(keyboard.currentProfile), ProfileBlock{});
    }
    for (auto& [profile, block] : blocks) {
        EncodeProfileBlock(data, profile, layout, block);
    }

    // Every command is sent even after one failed (EndConfig must close the group); any failure
    // makes the whole download a failure, so a lost macro image keeps Apply enabled.
    bool allSucceeded = device::BeginConfig(keyboard.protocol) == device::result::kSuccess;
    allSucceeded &= device::WriteMacroImage(keyboard.protocol, image) == device::result::kSuccess;
    for (const auto& [profile, block] : blocks) {
        allSucceeded &= device::WriteProfileBlock(keyboard.protocol, profile, block) ==
                        device::result::kSuccess;
    }
    allSucceeded &= device::EndConfig(keyboard.protocol) == device::result::kSuccess;

    if (!names) {
        ShowLanguageMessage("EXTRA_PROFILE_SPACE_TIGHT");
    }
    return allSucceeded ? 1 : 0;
}

} // namespace kovrel
