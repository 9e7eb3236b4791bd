/*
 * Holds the editor's controls as one constant table built at compile time by two helpers, and
 * hands it out in three forms: the whole table as a span, the bare window-template entries used to
 * create the widgets, and a lookup by control id. Image buttons name the picture set their faces
 * come from; every other control has FaceSource::None. Both helpers derive the template's
 * every-page flag from the page bits, so the flag and the bits always agree for each row.
 */
#include "dialogs/composite/composite_template.h"

#include "controls/report_list.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/macro_memory_meter.h"

#include <array>

namespace kovrel::dialogs::composite {
namespace {

using skin::ControlKind;
using skin::CreateControl;

// Builds an image button row. The flag after the kind is true only when `pages` is kEveryPage: the
// default argument gives true, while kMacro (2) gives false. No factory is passed for this kind.
constexpr CompositeControl Image(int id, std::u16string_view key, FaceSource faces,
                                 unsigned pages = kEveryPage) {
    return {{id, ControlKind::ImageButton, pages == kEveryPage, nullptr}, key, faces, pages};
}

// Builds a row for a control that is not an image button, so its face source is always None.
// Custom controls pass the factory that makes their widget class; the other kinds leave it null.
constexpr CompositeControl Placed(int id, ControlKind kind, std::u16string_view key,
                                  unsigned pages = kEveryPage,
                                  skin::ControlFactory factory = nullptr) {
    return {{id, kind, pages == kEveryPage, factory}, key, FaceSource::None, pages};
}

// Short aliases keep each table row on one line.
constexpr unsigned kSingle = kSingleKeyPageBit;
constexpr unsigned kMacro = kMacroPageBit;
constexpr unsigned kMedia = kMediaPageBit;
constexpr unsigned kFunction = kFunctionPageBit;

// The row order is the placing order. CTAD deduces std::array<CompositeControl, 35>: 20 image
// buttons followed by 15 other controls. The heading row passes no pages, so it shows on every
// page.
const std::array kControls{
    Image(ids::kMask, u"CONTROL_MASK", FaceSource::PageSet),
    Image(ids::kTitle, u"CONTROL_TITLE", FaceSource::KeySet),
    Image(ids::kOnScreenKeyboard, u"CONTROL_OSK", FaceSource::KeySet),
    Image(ids::kClear, u"CONTROL_CLEAR", FaceSource::KeySet),
    Image(ids::kMediaPage, u"CONTROL_MEDIA", FaceSource::KeySet),
    Image(ids::kMacroPage, u"CONTROL_MACRO", FaceSource::KeySet),
    Image(ids::kKeyPage, u"CONTROL_KEY", FaceSource::KeySet),
    Image(ids::kFunctionPage, u"CONTROL_FUNCTION", FaceSource::KeySet),
    Image(ids::kOk, u"CONTROL_OK", FaceSource::KeySet),
    Image(ids::kCancel, u"CONTROL_CANCEL", FaceSource::KeySet),
    Image(ids::kApply, u"CONTROL2_APPLY", FaceSource::KeySet),
    Image(ids::kDeleteMacro, u"FUNC_MACRO_DELETE", FaceSource::MacroSet, kMacro),
    Image(ids::kAddMacro, u"FUNC_MACRO_ADD", FaceSource::MacroSet, kMacro),
    Image(ids::kMoveTop, u"FUNC_MACRO_UP_TOP", FaceSource::MacroSet, kMacro),
    Image(ids::kMoveUp, u"FUNC_MACRO_UP", FaceSource::MacroSet, kMacro),
    Image(ids::kMoveDown, u"FUNC_MACRO_DOWN", FaceSource::MacroSet, kMacro),
    Image(ids::kMoveBottom, u"FUNC_MACRO_DOWN_BOTTOM", FaceSource::MacroSet, kMacro),
    Image(ids::kDeleteAction, u"FUNC_MACRO_DELETE2", FaceSource::MacroSet, kMacro),
    Image(ids::kClearActions, u"FUNC_MACRO_CLEAR", FaceSource::MacroSet, kMacro),
    Image(ids::kRecord, u"FUNC_MACRO_RECORD", FaceSource::MacroSet, kMacro),
    Placed(ids::kRecordDelay, ControlKind::CheckBox, u"FUNC_MACRO_RECORD_DELAY", kMacro),
    Placed(ids::kActionList, ControlKind::Custom, u"FUNC_MACRO_LIST2", kMacro,
           &CreateControl<controls::CReportList>),
    Placed(ids::kCycles, ControlKind::Edit, u"FUNC_MACRO_CYCLES", kMacro),
    Placed(ids::kCyclesPrompt, ControlKind::Label, u"FUNC_MACRO_CYCLES_PROMPT", kMacro),
    Placed(ids::kSingleKeyHint, ControlKind::Label, u"TISHI_SINGLE_STATIC", kSingle),
    Placed(ids::kMacroNameLabel, ControlKind::Label, u"MARCO_NAME_SETTING", kMacro),
    Placed(ids::kHeading, ControlKind::Label, u"KEY_SETTING"),
    Placed(ids::kMediaHint, ControlKind::Label, u"MEDIA_SETTING_TISHI", kMedia),
    Placed(ids::kFunctionHint, ControlKind::Label, u"FUNCTION_KEY_SETTING_TISHI", kFunction),
    Placed(ids::kRecordDelayLabel, ControlKind::Label, u"FUNC_MACRO_RECORD_DELAY2", kMacro),
    Placed(ids::kKeyInput, ControlKind::Edit, u"FUNC_KEY_INPUT", kSingle),
    Placed(ids::kMediaList, ControlKind::ComboBox, u"FUNC_MEDIA_SELECT", kMedia),
    Placed(ids::kMacroName, ControlKind::ComboBox, u"FUNC_MACRO_LIST", kMacro),
    Placed(ids::kFunctionList, ControlKind::ComboBox, u"FUNC_FUNCTION_SELECT", kFunction),
    Placed(ids::kMemoryMeter, ControlKind::Custom, u"FUNC_MACRO_MEMORY", kMacro,
           &CreateControl<MacroMemoryMeter>),
};

} // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CompositeControl> CompositeControls() {
    return kControls;
}

// Copies only the template part of each row, in table order, into a fresh vector on each call. The
// caller owns the result.
std::vector<skin::ControlTemplate> CompositeTemplate() {
    std::vector<skin::ControlTemplate> table;
    for (const CompositeControl& entry : kControls) {
        table.push_back(entry.control);
    }
    return table;
}

// A linear search over the 35 rows. It returns the first row with that id, so a duplicated id
// would hide the later row, and an unknown id gives null. The pointer refers into the static
// table, so it never dangles.
const CompositeControl* FindCompositeControl(int id) {
    for (const CompositeControl& entry : kControls) {
        if (entry.control.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace kovrel::dialogs::composite
