#pragma once
// The composite editor's controls: for each control of template 134 its kind, its skin key in
// "BUTTONINFO" of Composite.ini (which is also its objectName), how the skin places it, the
// picture set its faces come from, and the page that shows it.

#include "skin/widgets/window_template.h"

#include <span>
#include <string_view>
#include <vector>

namespace kovrel::dialogs::composite {

// Which pictures an image button cuts its faces from (composite_pictures.h).
enum class FaceSource {
    None,     // not an image button
    KeySet,   // key_*.jpg (macro2_*.jpg in macro mode for the page, title and clear buttons)
    MacroSet, // macro_*.jpg
    PageSet,  // the mask: the set of the page shown
};

// The pages of the editor, as bits: a control shows on the pages it names; 0 = on every page.
enum PageBits : unsigned {
    kEveryPage = 0,
    kSingleKeyPageBit = 1,
    kMacroPageBit = 2,
    kMediaPageBit = 4,
    kFunctionPageBit = 8,
};

struct CompositeControl {
    skin::ControlTemplate control;
    std::u16string_view skinKey;
    FaceSource faces = FaceSource::None;
    unsigned pages = kEveryPage;
};

// Every control, in placing order.
std::span<const CompositeControl> CompositeControls();

// The window template's part of the table.
std::vector<skin::ControlTemplate> CompositeTemplate();

// The entry of a control id, or null.
const CompositeControl* FindCompositeControl(int id);

} // namespace kovrel::dialogs::composite
