/*
 * Turns the editor's choice into a key record and stores it, leaving the record untouched when
 * nothing was chosen. AssignedRecord computes the new record from the current one without touching
 * any store. SaveKeyAssignment applies that result under the store's lock and also clears the
 * record's text.
 */
#include "model/key_assignment.h"

namespace kovrel {
namespace {

constexpr std::uint16_t KindValue(AssignmentKind kind) {
    return static_cast<std::uint16_t>(kind);
}

// Kinds the editor's pages make; any other kind reached the record from a file or the keyboard.
bool IsEditorKind(std::uint16_t kind) {
    return kind == KindValue(AssignmentKind::Default) || kind == KindValue(AssignmentKind::Key) ||
           kind == KindValue(AssignmentKind::Macro) || kind == KindValue(AssignmentKind::Media) ||
           kind == KindValue(AssignmentKind::Function);
}

bool NothingChosen(const KeyChoice& choice) {
    // A kind the editor does not make means the record kept a kind from a file or the keyboard, so
    // saving leaves it as it was.
    if (!IsEditorKind(choice.pageKind)) {
        return true;
    }
    return choice.pageKind == KindValue(AssignmentKind::Key) && choice.capturedKey == kNoKey;
}

} // namespace

std::optional<KeyRecord> AssignedRecord(const KeyRecord& current, int recordNumber,
                                        const KeyChoice& choice) {
    if (NothingChosen(choice)) {
        return std::nullopt;
    }
    KeyRecord record = current; // mark and reserved stay as stored
    record.kind = choice.pageKind;
    // Every assigned record starts with the G code in aux and value 0; only the macro case
    // replaces aux, with the cycle count.
    record.aux = GCodeOfRecord(recordNumber);
    record.value = 0;
    switch (static_cast<AssignmentKind>(choice.pageKind)) {
    case AssignmentKind::Key:
        // Capturing the very key the record belongs to means no remapping, so the record becomes
        // Default with value 0.
        if (KeyIndexOf(choice.capturedKey) == recordNumber) {
            record.kind = KindValue(AssignmentKind::Default);
        } else {
            record.value = choice.capturedKey;
        }
        break;
    case AssignmentKind::Macro:
        if (choice.hasMacros) {
            record.value = choice.macroId;
            record.aux = choice.cycles;
        } else {
            // With no macro to refer to, the record falls back to Default with value 0 and the G
            // code in aux.
            record.kind = KindValue(AssignmentKind::Default);
        }
        break;
    case AssignmentKind::Media:
        record.value = static_cast<std::uint32_t>(choice.mediaIndex);
        break;
    case AssignmentKind::Function:
        record.value = static_cast<std::uint32_t>(choice.functionIndex);
        break;
    // Default keeps value 0 and the G code in aux.
    default:
        break;
    }
    return record;
}

KeyRecord SaveKeyAssignment(ConfigurationStore& store, int area, int recordNumber,
                            const KeyChoice& choice) {
    const auto lock = store.Acquire();
    Configuration& data = store.Data();
    KeyRecord& stored = data.Record(area, recordNumber);
    const std::optional<KeyRecord> assigned = AssignedRecord(stored, recordNumber, choice);
    if (!assigned) {
        // An unchanged record also keeps its text and the text total.
        return stored;
    }
    // None of the editor's kinds keeps a text: the record's entry of the text table is freed.
    TextEntry& text = data.texts[area * kAreaRecords + recordNumber];
    // The size is subtracted before the entry is cleared, so textTotal stays the sum of all sizes;
    // an entry without text subtracts 0.
    data.textTotal -= text.size;
    text = TextEntry{};
    stored = *assigned;
    return stored;
}

} // namespace kovrel
