// Saving the composite editor's choice into a key record: the kind and value of each page, the
// G codes, the key captured onto itself, and the two rules that keep data the editor cannot
// show (nothing chosen keeps the record and its text; the mark is never written).

#include "model/key_assignment.h"

#include <gtest/gtest.h>

#include <optional>

namespace kovrel {
namespace {

// Turns the enum into the 16-bit kind number a KeyChoice takes as its first field, so choices can
// be built from the enum in brace initializers.
constexpr std::uint16_t K(AssignmentKind kind) {
    return static_cast<std::uint16_t>(kind);
}

// Builds a starting or expected record: kind and value go through Set, then aux and mark are
// written directly, so Record(Macro, 7, 3) is a macro record with value 7, aux 3 and mark 0.
KeyRecord Record(AssignmentKind kind, std::uint32_t value = 0, std::uint16_t aux = 0,
                 std::uint32_t mark = 0) {
    KeyRecord record;
    record.Set(kind, value);
    record.aux = aux;
    record.mark = mark;
    return record;
}

// Record number of key button 0x1E; a key choice of 0x01E on this record is the key chosen onto
// itself.
constexpr int kRecordA = 0x1E;
// G-key records start at 256, where G1 of bank 0 is below; G9 of bank 1, six records after this
// one, is 273.
constexpr int kRecordG3Bank1 = 267; // 256 + 2 + 9

// Each case goes through AssignedRecord alone; an empty expectation means the function declines to
// change the record, not that it returns a default record.
TEST(AssignedRecord, EachPageGivesItsKindValueAndAux) {
    struct Case {
        const char* what;
        KeyRecord current;
        int recordNumber;
        KeyChoice choice;
        std::optional<KeyRecord> expected; // nothing: the record stays as it was
    };
    // Some key other than the record's own, so the choice is saved as a Key record.
    KeyChoice key{K(AssignmentKind::Key), 0x11D};
    KeyChoice self{K(AssignmentKind::Key), 0x01E};
    // The single-key page opened with no key captured.
    KeyChoice nothing{K(AssignmentKind::Key), kNoKey};
    // Macro page with a macro chosen: the expected record takes macroId as its value and cycles as
    // its aux.
    KeyChoice macro{K(AssignmentKind::Macro)};
    macro.hasMacros = true;
    macro.macroId = 7;
    macro.cycles = 3;
    // Macro page while the list has no macros: hasMacros stays false, and the expected record is
    // Default.
    KeyChoice noMacros{K(AssignmentKind::Macro)};
    KeyChoice media{K(AssignmentKind::Media)};
    media.mediaIndex = 5;
    KeyChoice function{K(AssignmentKind::Function)};
    function.functionIndex = 4;
    // Choosing Default is the clear action; its expected record is Default with value 0.
    KeyChoice cleared{K(AssignmentKind::Default)};
    // Kinds the editor cannot produce; each is passed back as a choice of its own kind with
    // nothing else set.
    const KeyRecord launch = Record(AssignmentKind::LaunchProgram, 40);
    const KeyRecord text = Record(AssignmentKind::TextBlock, 12);
    const KeyRecord stop = Record(AssignmentKind::StopMacro);
    const KeyRecord disabled = Record(AssignmentKind::Disabled);
    const KeyRecord mediaKey = Record(AssignmentKind::Media, 7);

    // Each row gives a label, the record before, the record number, the choice and the result; the
    // G rows expect aux 0x1303, 0x0301 and 0x1309 exactly as written.
    const Case cases[] = {
        {"another key", Record(AssignmentKind::Default), kRecordA, key,
         Record(AssignmentKind::Key, 0x11D)},
        {"the key itself is its default", Record(AssignmentKind::Key, 0x30), kRecordA, self,
         Record(AssignmentKind::Default)},
        {"a macro with its cycles", Record(AssignmentKind::Default), kRecordA, macro,
         Record(AssignmentKind::Macro, 7, 3)},
        {"the macro page without macros", Record(AssignmentKind::Macro, 2, 1), kRecordA, noMacros,
         Record(AssignmentKind::Default)},
        {"media", Record(AssignmentKind::Default), kRecordA, media,
         Record(AssignmentKind::Media, 5)},
        {"office function", Record(AssignmentKind::Default), kRecordA, function,
         Record(AssignmentKind::Function, 4)},
        {"cleared", Record(AssignmentKind::Key, 0x30), kRecordA, cleared,
         Record(AssignmentKind::Default)},
        // G-key records always carry their G code, except a macro's cycles.
        {"G3 of bank 1, media", Record(AssignmentKind::Default), kRecordG3Bank1, media,
         Record(AssignmentKind::Media, 5, 0x1303)},
        {"G1 of bank 0, cleared", Record(AssignmentKind::Key, 4, 0x0301), 256, cleared,
         Record(AssignmentKind::Default, 0, 0x0301)},
        {"G9 of bank 1, macro", Record(AssignmentKind::Default, 0, 0x1309), 273, macro,
         Record(AssignmentKind::Macro, 7, 3)},
        // Nothing chosen on the single-key page: kinds the editor cannot make stay, and a key
        // whose user only looked at the single-key page keeps its function.
        {"launch program, nothing chosen", launch, kRecordA, KeyChoice{launch.kind}, std::nullopt},
        {"text block, nothing chosen", text, kRecordA, KeyChoice{text.kind}, std::nullopt},
        {"stop macro, nothing chosen", stop, kRecordA, KeyChoice{stop.kind}, std::nullopt},
        {"disabled, nothing chosen", disabled, kRecordA, KeyChoice{disabled.kind}, std::nullopt},
        {"media key, single-key page without a key", mediaKey, kRecordA, nothing, std::nullopt},
        // A key captured over such a record replaces it.
        {"text block, key captured", text, kRecordA, key, Record(AssignmentKind::Key, 0x11D)},
    };
    // The label is streamed so a failing row names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(AssignedRecord(c.current, c.recordNumber, c.choice), c.expected) << c.what;
    }
}

TEST(AssignedRecord, NeverWritesTheMark) {
    // Record 0x1E carries the mark of key button 0x1E (whatever key that button is).
    const KeyRecord marked = Record(AssignmentKind::Default, 0, 0, 1);
    // Both a key choice and a clear must carry the mark over unchanged.
    const std::optional<KeyRecord> saved =
        AssignedRecord(marked, kRecordA, KeyChoice{K(AssignmentKind::Key), 0x030});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->mark, 1u);
    const std::optional<KeyRecord> cleared =
        AssignedRecord(marked, kRecordA, KeyChoice{K(AssignmentKind::Default)});
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->mark, 1u);
}

// The store holds an empty configuration plus one text-block record with its text and a second
// text in area 2, so a save can be checked against neighbours it must leave alone.
class SaveKeyAssignmentTest : public ::testing::Test {
protected:
    SaveKeyAssignmentTest() {
        // Replace runs before Acquire; the lock is then held for the rest of the constructor while
        // the data is edited.
        store.Replace(EmptyConfiguration());
        auto lock = store.Acquire();
        Configuration& data = store.Data();
        // Mark 1 here lets the key test check that saving keeps it.
        data.Record(kArea, kRecordA) = Record(AssignmentKind::TextBlock, 0, 0, 1);
        // Texts are indexed by the flat record index: area times kAreaRecords plus the record
        // number.
        data.SetText(kArea * kAreaRecords + kRecordA, u"hello");
        // A second text in the same area, at record 0x30, which must survive the first being
        // freed.
        data.SetText(kArea * kAreaRecords + 0x30, u"other");
    }
    // Copies the whole configuration under the lock, so comparisons work on a fixed copy.
    Configuration Snapshot() {
        auto lock = store.Acquire();
        return store.Data();
    }

    static constexpr int kArea = 2;
    ConfigurationStore store;
};

TEST_F(SaveKeyAssignmentTest, NothingChosenKeepsTheRecordAndItsText) {
    const Configuration before = Snapshot();
    // Choosing TextBlock with no value is nothing chosen: the returned record must equal the
    // stored one.
    const KeyRecord saved =
        SaveKeyAssignment(store, kArea, kRecordA, KeyChoice{K(AssignmentKind::TextBlock)});
    EXPECT_EQ(saved, before.Record(kArea, kRecordA));
    const Configuration after = Snapshot();
    // Records, texts and textTotal are compared separately, so a freed text or a changed total
    // shows even when the record is kept.
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.textTotal, before.textTotal);
}

TEST_F(SaveKeyAssignmentTest, AChosenKeyFreesTheTextAndTouchesOnlyItsRecord) {
    const Configuration before = Snapshot();
    // The stored size of the text must be nonzero, or the total check below proves nothing.
    const std::uint32_t helloSize = before.texts[kArea * kAreaRecords + kRecordA].size;
    ASSERT_GT(helloSize, 0u);
    SaveKeyAssignment(store, kArea, kRecordA, KeyChoice{K(AssignmentKind::Key), 0x11D});
    const Configuration after = Snapshot();
    // Kind and value change; the fixture's mark 1 stays.
    EXPECT_EQ(after.Record(kArea, kRecordA), Record(AssignmentKind::Key, 0x11D, 0, 1));
    // The text slot of a record that is now a key is back to an empty TextEntry.
    EXPECT_EQ(after.texts[kArea * kAreaRecords + kRecordA], TextEntry{});
    // textTotal drops by exactly the freed text's size.
    EXPECT_EQ(after.textTotal, before.textTotal - helloSize);
    // Every other record and text, the one at 0x30 included, is unchanged.
    for (int i = 0; i < kRecordCount; ++i) {
        if (i != kArea * kAreaRecords + kRecordA) {
            ASSERT_EQ(after.records[i], before.records[i]) << i;
            ASSERT_EQ(after.texts[i], before.texts[i]) << i;
        }
    }
}

} // namespace
} // namespace kovrel
