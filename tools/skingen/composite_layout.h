#pragma once
// The layout of the composite key and macro editor's default skin (Composite.ini): where every
// control of the editor sits, which of the editor's picture sets cuts its faces, and what the
// generator draws for it. Pictures and rectangles both come from this one description.
//
// The editor has four picture sets of whole-window pictures, one per page, plus the macro-mode
// set:
//   key      key_normal, key_over, key_down          OK, Cancel, Apply, the page, clear, title
//                                                    and on-screen keyboard buttons; the mask
//                                                    on the single-key page
//   macro    macro_normal, _over, _down, _disable    the macro page's buttons; the mask on the
//                                                    macro page; the disabled faces of the key
//                                                    set's buttons (Apply while nothing changed)
//   macro2   macro2_normal, _over, _down, _disable   page, title and clear buttons in macro mode
//   media    media_normal, _over, _down              the mask on the media page
//   function function_normal, _over, _down           the mask on the function page

#include <QRect>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace kovrel::skingen::composite {

// The picture set whose faces an image button shows (in the default, not macro, mode).
enum class FaceSet {
    None,  // placed without pictures: the program draws it
    Key,   // key_*; in macro mode the page, title and clear buttons switch to macro2_*
    Macro, // macro_*
    Mask,  // the page's own set: key, macro, media or function
};

// What the generator draws for a control.
enum class Look {
    None,
    CaptionButton, // the program draws its caption over the face
    PageTab,       // caption button of a page; shows "selected" in its pressed face
    RecordButton,  // caption button with a record lamp at its left end
    Title,         // brand emblem and word mark, with the mode's icon
    OnScreenKeyboard,
    Clear,       // restore the default function: a counter-clockwise arrow
    AddMacro,    // +
    DeleteMacro, // −
    Mask,        // the page illustration
};

struct Control {
    std::string key; // key of section BUTTONINFO
    QRect rect;      // client coordinates of the editor
    FaceSet set = FaceSet::None;
    Look look = Look::None;
    // The pages on which the control shows: 0 on every page, else any of the Page bits.
    unsigned pages = 0;
};

// Page bits of Control::pages.
inline constexpr unsigned kSingleKeyPage = 1;
inline constexpr unsigned kMacroPage = 2;
inline constexpr unsigned kMediaPage = 4;
inline constexpr unsigned kFunctionPage = 8;

struct Layout {
    QSize window;
    int cornerRadius = 14;
    QRect titleBar;
    QRect pageBar; // the row of page buttons
    QRect content; // below the page buttons, above the bottom bar
    QRect bottomBar;
    std::vector<Control> controls;

    const Control& Get(std::string_view key) const; // throws std::out_of_range when missing
};

Layout BuildLayout();

} // namespace kovrel::skingen::composite
