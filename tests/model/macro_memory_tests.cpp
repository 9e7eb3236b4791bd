// How much of the keyboard's macro memory a macro list takes, at the edges of each state, and
// the editor's list counted with the rows it shows before they are stored.

#include "model/macro_memory.h"

#include <gtest/gtest.h>

namespace kovrel {
namespace {

// A two-action macro named Ab; its image is 30 bytes, 34 with the name, which every case below
// relies on.
MacroRecord Ab() {
    MacroRecord macro;
    macro.name = u"Ab";
    macro.macroId = 1;
    macro.actions = {MacroAction{50, 0x1E, 0}, MacroAction{0, 0x1E, 1}};
    return macro;
}

TEST(MacroMemory, EachStateStartsWhereTheDownloadWouldDecide) {
    const std::vector<MacroRecord> macros{Ab()}; // 30 bytes without names, 34 with
    struct Case {
        int space;
        MacroMemoryFit fit;
    };
    // Space 0 gives Unknown rather than TooLarge; from 30 to 33 only the nameless image fits, and
    // names need 34 or more.
    const Case cases[] = {
        {0, MacroMemoryFit::Unknown},       {29, MacroMemoryFit::TooLarge},
        {30, MacroMemoryFit::WithoutNames}, {33, MacroMemoryFit::WithoutNames},
        {34, MacroMemoryFit::WithNames},    {4096, MacroMemoryFit::WithNames},
    };
    for (const Case& c : cases) {
        const MacroMemoryUse use = AssessMacroMemory(macros, c.space);
        EXPECT_EQ(use.fit, c.fit) << c.space;
        // The sizes stay the same whatever space is given.
        EXPECT_EQ(use.sizes.withoutNames, 30u);
        EXPECT_EQ(use.sizes.withNames, 34u);
    }
    EXPECT_EQ(AssessMacroMemory(std::vector<MacroRecord>{}, 16).fit, MacroMemoryFit::WithNames); // the header alone
}

TEST(MacroMemory, TheEditorsListCountsTheRowsItShows) {
    ConfigurationStore store;
    {
        auto lock = store.Acquire();
        store.Data().macros = {Ab()};
    }
    MacroEditor editor(store);
    editor.Open(false);
    editor.MakeCurrent(0);
    // The editor's count starts at the stored macro's 34 bytes.
    EXPECT_EQ(AssessEditedMacros(editor, 4096).sizes.withNames, 34u);
    editor.StartRecording(0);
    editor.OnKeyEvent(0x42, 0x30u << 16, 10); // B pressed: one more row, not stored yet
    // One captured row adds 4 bytes before anything is stored.
    EXPECT_EQ(AssessEditedMacros(editor, 4096).sizes.withNames, 38u);
    editor.StopRecording();
    editor.SelectRow(0);
    editor.DeleteSelectedAction();
    editor.DeleteSelectedAction();
    // After the two deletions the count is back at 34, taken from the edited rows and not the
    // stored list.
    EXPECT_EQ(AssessEditedMacros(editor, 4096).sizes.withNames, 34u);
}

// Seven macros growing in name length and action count, one with an unstored recorded row, so the
// editor's count must match the committed list's image on large lists too.
TEST(MacroMemory, TheEditorsCountAgreesWithTheImageOfTheCommittedList) {
    ConfigurationStore store;
    std::vector<MacroRecord> macros;
    for (int m = 0; m < 7; ++m) {
        MacroRecord macro = Ab();
        macro.macroId = static_cast<std::uint16_t>(m + 1);
        macro.name = std::u16string(static_cast<std::size_t>(m * 40), u'x'); // up to 240
        // resize pads with copies of one action, up to 1800 actions on the last macro.
        macro.actions.resize(static_cast<std::size_t>(m * 300), MacroAction{10, 0x1E, 0});
        macros.push_back(macro);
    }
    {
        auto lock = store.Acquire();
        store.Data().macros = macros;
    }
    MacroEditor editor(store);
    editor.Open(true);
    editor.MakeCurrent(3);
    editor.StartRecording(0);
    editor.OnKeyEvent(0x42, 0x30u << 16, 10);
    // 4096 only decides the fit; the sizes compared do not depend on it.
    const MacroImageSize counted = AssessEditedMacros(editor, 4096).sizes;
    editor.CommitMacros();
    auto lock = store.Acquire();
    const MacroImageSize image = MacroImageSizes(store.Data().macros);
    EXPECT_EQ(counted.withoutNames, image.withoutNames);
    EXPECT_EQ(counted.withNames, image.withNames);
}

} // namespace
} // namespace kovrel
