#pragma once
// Saving what the composite editor chose for one key or G key into its record of the working
// store (SaveKeyAssignment without its window): the kind of the page being edited, the value the
// page holds, the G code of a G-key record.
//
// Two rules keep data the editor cannot show:
//   - with nothing chosen on the single-key page (no key captured and no Clear), the record stays
//     as it was: a key that launches a program or types a text keeps its kind and its text, and a
//     media or macro key whose user only looked at the single-key page keeps its function;
//   - the mark field is never written: marks belong to the main window's buttons (button n uses
//     record n), so the record of a key may carry the mark of another button.

#include "model/configuration_store.h"
#include "model/key_record.h"
#include "model/key_table.h"

#include <cstdint>
#include <optional>

namespace kovrel {

// What the editor holds when it saves.
struct KeyChoice {
    // The AssignmentKind being edited. The editor sets 0, 2, 4, 7 and 8; a record of another kind
    // keeps its kind here until the user captures a key or clears.
    std::uint16_t pageKind = 0;
    KeyId capturedKey = kNoKey; // single-key page
    bool hasMacros = false;     // the editor's macro list is not empty
    std::uint16_t macroId = 0;  // macro page: the current macro's id
    std::uint8_t cycles = 1;    // macro page: the cycle count field
    int mediaIndex = 0;         // media page: the selected entry
    int functionIndex = 0;      // function page: the selected entry
};

// The record that saving `choice` over `current` (record `recordNumber` of an area) gives, or
// nothing when the record stays as it was. Kind Key with the edited key itself, and a macro page
// without macros, give Default.
std::optional<KeyRecord> AssignedRecord(const KeyRecord& current, int recordNumber,
                                        const KeyChoice& choice);

// Writes AssignedRecord into the store's record (area, recordNumber) under the store's lock and
// frees that record's text when the record changed. Returns the record as it stands afterwards.
KeyRecord SaveKeyAssignment(ConfigurationStore& store, int area, int recordNumber,
                            const KeyChoice& choice);

} // namespace kovrel
