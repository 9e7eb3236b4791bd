#include "model/macro_memory.h"

#include <algorithm>
#include <vector>

namespace kovrel {

MacroMemoryUse AssessMacroMemory(std::span<const MacroRecord> macros, int space) {
    return AssessMacroMemory(MacroImageSizes(macros), space);
}

MacroMemoryUse AssessMacroMemory(const MacroImageSize& sizes, int space) {
    MacroMemoryUse use;
    use.sizes = sizes;
    use.space = space;
    if (space <= 0) {
        use.fit = MacroMemoryFit::Unknown;
    } else if (use.sizes.withoutNames > static_cast<std::size_t>(space)) {
        use.fit = MacroMemoryFit::TooLarge;
    } else if (use.sizes.withNames > static_cast<std::size_t>(space)) {
        use.fit = MacroMemoryFit::WithoutNames;
    } else {
        use.fit = MacroMemoryFit::WithNames;
    }
    return use;
}

MacroMemoryUse AssessEditedMacros(const MacroEditor& editor, int space) {
    // Runs after every recorded event: the list's actions are counted, not copied (a full list
    // holds 200000 of them). The image's own rules give the size of the list without actions;
    // each action adds its four bytes to both sizes.
    std::vector<MacroRecord> withoutActions;
    withoutActions.reserve(editor.Entries().size());
    std::size_t actionBytes = 0;
    for (std::size_t i = 0; i < editor.Entries().size(); ++i) {
        const MacroRecord& record = editor.Entries()[i].record;
        withoutActions.push_back(
            MacroRecord{record.name, record.cycles, record.newFlag, record.macroId, {}});
        const std::size_t actions =
            static_cast<int>(i) == editor.Current() ? editor.Rows().size() : record.actions.size();
        actionBytes += 4 * std::min<std::size_t>(actions, kMaxMacroActions);
    }
    MacroMemoryUse use = AssessMacroMemory(withoutActions, space);
    use.sizes.withoutNames += actionBytes;
    use.sizes.withNames += actionBytes;
    return AssessMacroMemory(use.sizes, space);
}

} // namespace kovrel
