/*
 * Describes the composite editor's 600×484 window in one pass. It first sets the four bar
 * rectangles, then appends Control entries for the frame and for each page. Frame controls carry
 * page mask 0 and show on every page; page controls carry their page bit. Builder fills a single
 * Layout and moves it out. BuildLayout uses a fresh Builder each call, and Layout::Get looks up
 * controls by key.
 */
#include "composite_layout.h"

#include <stdexcept>

namespace kovrel::skingen::composite {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 484;
constexpr int kMargin = 16;
// The page content starts right of the mask column.
constexpr int kContentLeft = 168;
// 600 - 16 = 584.
constexpr int kContentRight = kWidth - kMargin;
// 584 - 168 = 416 pixels of content width.
constexpr int kContentWidth = kContentRight - kContentLeft;

class Builder {
public:
    // The bars run down the window at 0–44, 80–120, 128–418 and 428–472. The controls use their
    // own coordinates and are not derived from these rectangles.
    Layout Build() {
        layout_.window = QSize(kWidth, kHeight);
        layout_.titleBar = QRect(0, 0, kWidth, 44);
        layout_.pageBar = QRect(kMargin, 80, kWidth - 2 * kMargin, 40);
        layout_.content = QRect(kMargin, 128, kWidth - 2 * kMargin, 290);
        layout_.bottomBar = QRect(kMargin, 428, kWidth - 2 * kMargin, 44);
        BuildFrame();
        BuildSingleKeyPage();
        BuildMacroPage();
        BuildListPages();
        return std::move(layout_);
    }

private:
    // pages defaults to 0, meaning the control shows on every page.
    void Add(std::string key, QRect rect, FaceSet set, Look look, unsigned pages = 0) {
        layout_.controls.push_back(Control{std::move(key), rect, set, look, pages});
    }
    // A control with no face set and no look: only its position and pages are given, and the
    // program draws it.
    void Placed(std::string key, QRect rect, unsigned pages) {
        Add(std::move(key), rect, FaceSet::None, Look::None, pages);
    }

    void BuildFrame() {
        Add("CONTROL_TITLE", QRect(kMargin, 8, 240, 28), FaceSet::Key, Look::Title);
        Add("CONTROL_OSK", QRect(kWidth - kMargin - 44, 8, 44, 28), FaceSet::Key,
            Look::OnScreenKeyboard);
        Placed("KEY_SETTING", QRect(kMargin + 4, 52, kWidth - 2 * kMargin - 4, 24), 0);
        const char* pages[] = {"CONTROL_KEY", "CONTROL_MACRO", "CONTROL_MEDIA", "CONTROL_FUNCTION"};
        // Tab i starts at 16 + i×128 and is 124 wide, leaving 4 px gaps. The fourth tab ends at
        // 524, and the clear button sits at 540–584.
        for (int i = 0; i < 4; ++i) {
            Add(pages[i], QRect(kMargin + i * 128, 84, 124, 32), FaceSet::Key, Look::PageTab);
        }
        Add("CONTROL_CLEAR", QRect(kWidth - kMargin - 44, 84, 44, 32), FaceSet::Key, Look::Clear);
        // The mask column spans x 20–156, which stays left of kContentLeft (168).
        Add("CONTROL_MASK", QRect(kMargin + 4, 134, 136, 280), FaceSet::Mask, Look::Mask);
        // The bottom buttons are right-aligned, 92 wide with 4 px gaps: Apply at 300–392, OK at
        // 396–488 and Cancel at 492–584.
        Add("CONTROL2_APPLY", QRect(kWidth - kMargin - 3 * 92 - 8, 436, 92, 32), FaceSet::Key,
            Look::CaptionButton);
        Add("CONTROL_OK", QRect(kWidth - kMargin - 2 * 92 - 4, 436, 92, 32), FaceSet::Key,
            Look::CaptionButton);
        Add("CONTROL_CANCEL", QRect(kWidth - kMargin - 92, 436, 92, 32), FaceSet::Key,
            Look::CaptionButton);
    }

    void BuildSingleKeyPage() {
        Placed("TISHI_SINGLE_STATIC", QRect(kContentLeft, 142, kContentWidth, 44), kSingleKeyPage);
        Placed("FUNC_KEY_INPUT", QRect(kContentLeft, 196, kContentWidth, 64), kSingleKeyPage);
    }

    void BuildMacroPage() {
        const unsigned page = kMacroPage;
        Placed("MARCO_NAME_SETTING", QRect(kContentLeft, 134, 100, 28), page);
        Placed("FUNC_MACRO_LIST", QRect(kContentLeft + 104, 134, 220, 28), page);
        // Add sits at 500–540 and delete at 544–584, sharing the right end of the row with the
        // list at 272–492.
        Add("FUNC_MACRO_ADD", QRect(kContentRight - 84, 134, 40, 28), FaceSet::Macro,
            Look::AddMacro, page);
        Add("FUNC_MACRO_DELETE", QRect(kContentRight - 40, 134, 40, 28), FaceSet::Macro,
            Look::DeleteMacro, page);
        Placed("FUNC_MACRO_LIST2", QRect(kContentLeft, 170, 236, 196), page);

        // 168 + 244 = 412, which leaves an 8 px gap after the action list ending at 404.
        const int column = kContentLeft + 244; // the buttons beside the action list
        // (584 - 412 - 4) / 2 = 84, so the paired buttons sit at 412–496 and 500–584. With an odd
        // remainder, integer division would widen the middle gap by one pixel.
        const int half = (kContentRight - column - 4) / 2;
        const int second = kContentRight - half;
        Add("FUNC_MACRO_RECORD", QRect(column, 170, kContentRight - column, 32), FaceSet::Macro,
            Look::RecordButton, page);
        Add("FUNC_MACRO_UP_TOP", QRect(column, 210, half, 26), FaceSet::Macro, Look::CaptionButton,
            page);
        Add("FUNC_MACRO_UP", QRect(second, 210, half, 26), FaceSet::Macro, Look::CaptionButton,
            page);
        Add("FUNC_MACRO_DOWN", QRect(column, 240, half, 26), FaceSet::Macro, Look::CaptionButton,
            page);
        Add("FUNC_MACRO_DOWN_BOTTOM", QRect(second, 240, half, 26), FaceSet::Macro,
            Look::CaptionButton, page);
        Add("FUNC_MACRO_DELETE2", QRect(column, 274, half, 26), FaceSet::Macro, Look::CaptionButton,
            page);
        Add("FUNC_MACRO_CLEAR", QRect(second, 274, half, 26), FaceSet::Macro, Look::CaptionButton,
            page);
        // The 22 px box at y 311 sits one pixel inside the 24 px field at y 310, which centres the
        // two vertically.
        Placed("FUNC_MACRO_RECORD_DELAY", QRect(column, 311, 22, 22), page);
        Placed("FUNC_MACRO_RECORD_DELAY2", QRect(column + 26, 310, kContentRight - column - 26, 24),
               page);
        Placed("FUNC_MACRO_CYCLES_PROMPT", QRect(column, 340, 92, 26), page);
        Placed("FUNC_MACRO_CYCLES", QRect(kContentRight - 72, 340, 72, 26), page);
        // The keyboard's macro memory the edited macros take.
        Placed("FUNC_MACRO_MEMORY", QRect(kContentLeft, 374, kContentWidth, 40), page);
    }

    void BuildListPages() {
        // The media and function pages use the same rectangles; their page bits keep the two from
        // showing together.
        Placed("MEDIA_SETTING_TISHI", QRect(kContentLeft, 142, kContentWidth, 44), kMediaPage);
        Placed("FUNC_MEDIA_SELECT", QRect(kContentLeft, 196, kContentWidth, 34), kMediaPage);
        Placed("FUNCTION_KEY_SETTING_TISHI", QRect(kContentLeft, 142, kContentWidth, 44),
               kFunctionPage);
        Placed("FUNC_FUNCTION_SELECT", QRect(kContentLeft, 196, kContentWidth, 34), kFunctionPage);
    }

    Layout layout_;
};

} // namespace

// A linear search that returns the first control with the key when a key appears more than once.
// The exception message names the missing key.
const Control& Layout::Get(std::string_view key) const {
    for (const Control& control : controls) {
        if (control.key == key) {
            return control;
        }
    }
    throw std::out_of_range("no control " + std::string(key) + " in the editor's layout");
}

Layout BuildLayout() {
    return Builder().Build();
}

} // namespace kovrel::skingen::composite
