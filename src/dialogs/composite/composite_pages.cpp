/*
 * Lays out and switches the composite editor's four pages over the controls of its window
 * template. Small mappings tie each page to its visibility bit, its page button and its picture
 * set. Place gives each listed control its skin key as object name and its position, and
 * SetMacroMode swaps button faces and enabled states. Show makes visible only the controls whose
 * page bits include the shown page, then presses that page's button and dresses the mask.
 */
#include "dialogs/composite/composite_pages.h"

#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/composite_pictures.h"
#include "dialogs/composite/composite_template.h"
#include "skin/core/skin_file.h"
#include "skin/widgets/png_button.h"
#include "skin/widgets/skin_placing.h"
#include "skin/widgets/window_template.h"

#include <QString>

namespace kovrel::dialogs::composite {
namespace {

// The page, title and clear buttons take the macro2 pictures in macro mode.
constexpr int kMacroModeButtons[] = {ids::kKeyPage, ids::kMediaPage, ids::kFunctionPage,
                                     ids::kTitle, ids::kClear};
// Disabled in macro mode: only the macro page exists there.
constexpr int kMacroModeDisabled[] = {ids::kKeyPage, ids::kMediaPage, ids::kFunctionPage,
                                      ids::kClear};

// An out-of-range page yields 0, for which Show hides every control that is tied to particular
// pages.
unsigned BitOf(Page page) {
    switch (page) {
    case Page::SingleKey:
        return kSingleKeyPageBit;
    case Page::Macro:
        return kMacroPageBit;
    case Page::Media:
        return kMediaPageBit;
    case Page::Function:
        return kFunctionPageBit;
    }
    return 0;
}

int ButtonOf(Page page) {
    switch (page) {
    case Page::SingleKey:
        return ids::kKeyPage;
    case Page::Macro:
        return ids::kMacroPage;
    case Page::Media:
        return ids::kMediaPage;
    case Page::Function:
        return ids::kFunctionPage;
    }
    return 0;
}

// Falls back to the key set for an out-of-range page.
PictureSet SetOf(Page page) {
    switch (page) {
    case Page::SingleKey:
        return PictureSet::Key;
    case Page::Macro:
        return PictureSet::Macro;
    case Page::Media:
        return PictureSet::Media;
    case Page::Function:
        return PictureSet::Function;
    }
    return PictureSet::Key;
}

void SetFaces(skin::CPngButton& button, const skin::SkinFaces& faces) {
    button.SetStateImages(faces.normal, faces.hover, faces.pressed, faces.disabled, faces.checked);
}

} // namespace

// For example, kind 4 gives the macro page and kind 5 the single-key page; only 4, 7 and 8 lead
// anywhere other than the single-key page.
Page PageOfKind(std::uint16_t kind) {
    switch (kind) {
    case 4:
        return Page::Macro;
    case 7:
        return Page::Media;
    case 8:
        return Page::Function;
    default:
        return Page::SingleKey;
    }
}

void CompositePages::Place(const std::filesystem::path& skinFile) {
    for (const CompositeControl& entry : CompositeControls()) {
        QWidget* control = controls_.Control(entry.control.id);
        // Entries whose id the template lacks are skipped.
        if (!control) {
            continue;
        }
        control->setObjectName(QString::fromStdU16String(std::u16string(entry.skinKey)));
        auto* button = qobject_cast<skin::CPngButton*>(control);
        switch (entry.faces) {
        case FaceSource::KeySet:
        case FaceSource::MacroSet:
        case FaceSource::PageSet:
            if (button) {
                // Page-set entries take the key pictures, with the normal face standing in for the
                // disabled and checked ones.
                const skin::SkinFaces faces =
                    entry.faces == FaceSource::MacroSet  ? FacesOf(PictureSet::Macro)
                    : entry.faces == FaceSource::PageSet ? MaskFacesOf(PictureSet::Key)
                                                         : FacesOf(PictureSet::Key);
                skin::PlaceImageButton(*button, skinFile, skin::kButtonSection, entry.skinKey,
                                       faces);
            }
            break;
        case FaceSource::None:
            skin::PlaceControl(*control, skinFile, skin::kButtonSection, entry.skinKey);
            break;
        }
    }
}

void CompositePages::SetMacroMode(bool macroMode) {
    macroMode_ = macroMode;
    // Outside macro mode these buttons go back to the key pictures.
    const PictureSet set = macroMode ? PictureSet::Macro2 : PictureSet::Key;
    for (int id : kMacroModeButtons) {
        if (auto* button = controls_.ControlAs<skin::CPngButton>(id)) {
            SetFaces(*button, FacesOf(set));
        }
    }
    for (int id : kMacroModeDisabled) {
        if (QWidget* control = controls_.Control(id)) {
            // A button the skin left out (at (1,1)) stays disabled whatever the mode.
            const bool inSkin = control->x() != 1 || control->y() != 1;
            // Enabled only outside macro mode, and only when the skin placed the button.
            control->setEnabled(!macroMode && inSkin);
        }
    }
}

void CompositePages::Show(Page page) {
    shown_ = page;
    const unsigned bit = BitOf(page);
    for (const CompositeControl& entry : CompositeControls()) {
        // Controls of every page keep whatever visibility they already have.
        if (entry.pages == kEveryPage) {
            continue;
        }
        if (QWidget* control = controls_.Control(entry.control.id)) {
            // For example, a control whose pages hold the single-key and macro bits shows on
            // either of those pages and hides on media and function.
            control->setVisible((entry.pages & bit) != 0);
        }
    }
    // Exactly one page button ends checked: the shown page's.
    for (Page each : {Page::SingleKey, Page::Macro, Page::Media, Page::Function}) {
        if (auto* button = controls_.ControlAs<skin::CPngButton>(ButtonOf(each))) {
            button->SetChecked(each == page, true);
        }
    }
    if (auto* mask = controls_.ControlAs<skin::CPngButton>(ids::kMask)) {
        // The mask's disabled and checked faces are its page's normal picture.
        SetFaces(*mask, MaskFacesOf(SetOf(page)));
        // The mask names the page it shows.
        if (auto* pageButton = controls_.ControlAs<skin::CPngButton>(ButtonOf(page))) {
            mask->setAccessibleName(pageButton->accessibleName());
        }
    }
}

} // namespace kovrel::dialogs::composite
