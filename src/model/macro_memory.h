#pragma once
// How much of the keyboard's macro memory a macro list takes, as the download will find it: the
// image with names when it fits, without names when only that fits, or not at all.

#include "model/macro_editor.h"
#include "model/macro_image.h"

#include <span>

namespace kovrel {

enum class MacroMemoryFit {
    Unknown,      // no keyboard has told its memory size yet
    WithNames,    // the image with names fits
    WithoutNames, // only the image without names fits: the names will be left out
    TooLarge,     // not even the image without names fits: nothing would be written
};

struct MacroMemoryUse {
    MacroImageSize sizes;
    int space = 0; // the keyboard's macro memory in bytes
    MacroMemoryFit fit = MacroMemoryFit::Unknown;
};

MacroMemoryUse AssessMacroMemory(std::span<const MacroRecord> macros, int space);
MacroMemoryUse AssessMacroMemory(const MacroImageSize& sizes, int space);

// The editor's list as committing it now would store it: the current macro with the action rows
// and cycle count the editor shows.
MacroMemoryUse AssessEditedMacros(const MacroEditor& editor, int space);

} // namespace kovrel
