#include "model/macro_memory.h"

#include <vector>

namespace kovrel {

MacroMemoryUse AssessMacroMemory(std::span<const MacroRecord> macros, int space) {
    MacroMemoryUse use;
    use.sizes = MacroImageSizes(macros);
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
    std::vector<MacroRecord> macros;
    macros.reserve(editor.Entries().size());
    for (const MacroEditor::Entry& entry : editor.Entries()) {
        macros.push_back(entry.record);
    }
    if (editor.Current() >= 0 && editor.Current() < static_cast<int>(macros.size())) {
        macros[editor.Current()].actions = editor.Rows();
    }
    return AssessMacroMemory(macros, space);
}

} // namespace kovrel
