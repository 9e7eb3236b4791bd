/*
 * Puts the language file's texts and the caption fonts onto controls already created in the
 * editor's window template. Each step looks a control up by id and casts it to the kind it
 * expects; a control that is missing or of another kind is skipped without error.
 * ApplyCompositeTexts reads the chosen section once per call. It must run again whenever macro
 * mode changes, because macro mode decides the page captions and the heading. ShowRecordCaption
 * touches only the record button and can run on its own afterwards.
 */
#include "dialogs/composite/composite_texts.h"

#include "controls/report_list.h"
#include "dialogs/composite/composite_ids.h"
#include "skin/core/language_file.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"
#include "skin/widgets/window_template.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <string_view>

namespace kovrel::dialogs::composite {
namespace {

// Pairs a control id with its key in the language section. The key views a string literal, so the
// tables need no storage of their own.
struct TextKey {
    int id;
    std::string_view key;
};

// Captions of image buttons (Table 8, and the editor's Apply).
constexpr std::array kCaptions{
    TextKey{ids::kMacroPage, "MACRO_SETTING"},
    TextKey{ids::kMoveTop, "A_TOP"},
    TextKey{ids::kMoveUp, "A_UP"},
    TextKey{ids::kMoveDown, "A_DOWN"},
    TextKey{ids::kMoveBottom, "A_BOTTOM"},
    TextKey{ids::kRecord, "A_RECORD"},
    TextKey{ids::kDeleteAction, "A_DELETE"},
    TextKey{ids::kClearActions, "A_CLEAR"},
    TextKey{ids::kOk, "MACRO_OK"},
    TextKey{ids::kCancel, "MACRO_CANCLE"},
    TextKey{ids::kApply, "MACRO_APPLY"},
};
// The page buttons that lose their caption in macro mode.
constexpr std::array kPageCaptions{
    TextKey{ids::kKeyPage, "SINGLE_KEY"},
    TextKey{ids::kMediaPage, "MULTI_MEDIA"},
    TextKey{ids::kFunctionPage, "FUNCTION_KEY"},
};
// Labels and hints.
constexpr std::array kLabels{
    TextKey{ids::kCyclesPrompt, "MACRO_CYCLES"},
    TextKey{ids::kRecordDelayLabel, "RECORD_DELAY"},
    TextKey{ids::kSingleKeyHint, "SINGLE_STATIC"},
    TextKey{ids::kMacroNameLabel, "MACRO_NAME_SETTING"},
    TextKey{ids::kMediaHint, "MEDIA_EDIT_TISHI"},
    TextKey{ids::kFunctionHint, "FUNCTION_TISHI"},
};
// Tool tips of buttons without a caption.
constexpr std::array kToolTips{
    TextKey{ids::kClear, "COMPOSITE_PROMPT_CLEAR"},
    TextKey{ids::kOnScreenKeyboard, "COMPOSITE_PROMPT_OSK"},
    TextKey{ids::kAddMacro, "MACRO_ADD_TIP"},
    TextKey{ids::kDeleteMacro, "MACRO_DELETE_TIP"},
};
// Fields named by the label or hint beside them.
constexpr std::array kFieldNames{
    TextKey{ids::kKeyInput, "SINGLE_STATIC"},      TextKey{ids::kMediaList, "MEDIA_EDIT_TISHI"},
    TextKey{ids::kFunctionList, "FUNCTION_TISHI"}, TextKey{ids::kMacroName, "MACRO_NAME_SETTING"},
    TextKey{ids::kCycles, "MACRO_CYCLES"},         TextKey{ids::kRecordDelay, "RECORD_DELAY"},
};

// Captioned buttons draw their caption in Tahoma, white, centred on one line.
constexpr int kCaptionPoints = 9;
// The record button's caption is one point smaller than the other captions.
constexpr int kRecordCaptionPoints = 8;
// Computed at compile time; every caption font below uses it.
constexpr skin::ColorRef kWhite = skin::MakeColorRef(255, 255, 255);

// Reads one key from the section the caller passes in, so the section is looked up once per apply
// rather than once per key.
QString Text(std::u16string_view section, std::string_view key) {
    return QString::fromStdU16String(ReadLanguageString(section, key));
}

} // namespace

// Each loop sets a control's accessible name from the same text it shows, so assistive technology
// reports what is drawn.
void ApplyCompositeTexts(skin::WindowTemplate& controls, bool macroMode) {
    const std::u16string_view section = LanguageSection();
    for (const TextKey& entry : kCaptions) {
        if (auto* button = controls.ControlAs<skin::CPngButton>(entry.id)) {
            const QString text = Text(section, entry.key);
            button->setText(text);
            button->setAccessibleName(text);
        }
    }
    for (const TextKey& entry : kPageCaptions) {
        if (auto* button = controls.ControlAs<skin::CPngButton>(entry.id)) {
            const QString text = Text(section, entry.key);
            // Only the caption is emptied in macro mode; nothing else about the button is changed
            // here.
            button->setText(macroMode ? QString() : text);
            // The button keeps its page's name for assistive technology even without a caption.
            button->setAccessibleName(text);
        }
    }
    for (const TextKey& entry : kLabels) {
        if (auto* label = controls.ControlAs<QLabel>(entry.id)) {
            label->setText(Text(section, entry.key));
            // Reads the name back from the label, so the name always matches the text the label
            // holds.
            label->setAccessibleName(label->text());
        }
    }
    // The heading is read before the label lookup, so the title button still gets the text even
    // when the heading label is missing.
    const QString heading = Text(section, macroMode ? "MACRO_EDIT_TISHI" : "KEY_SETTING_TISHI");
    if (auto* label = controls.ControlAs<QLabel>(ids::kHeading)) {
        label->setText(heading);
        label->setAccessibleName(heading);
    }
    // The title button gets no caption here; it only takes the heading as its accessible name.
    if (auto* title = controls.ControlAs<skin::CPngButton>(ids::kTitle)) {
        title->setAccessibleName(heading);
    }
    for (const TextKey& entry : kToolTips) {
        if (auto* button = controls.ControlAs<skin::CPngButton>(entry.id)) {
            const QString text = Text(section, entry.key);
            // These buttons draw no caption, so the tool tip's text doubles as their accessible
            // name.
            button->SetTooltipText(text, true);
            button->setAccessibleName(text);
        }
    }
    for (const TextKey& entry : kFieldNames) {
        // Control returns a plain widget, so the combo boxes, line edits and check box are all
        // named without a cast.
        if (QWidget* field = controls.Control(entry.id)) {
            field->setAccessibleName(Text(section, entry.key));
        }
    }
    if (auto* list = controls.ControlAs<controls::CReportList>(ids::kActionList)) {
        // The columns' headings are language table entries; the list names itself by them.
        list->SetColumnHeading(0, QString::fromStdU16String(LanguageText("MACRO_KEYS_TISHI")));
        list->SetColumnHeading(1, QString::fromStdU16String(LanguageText("MACRO_ACTION_TISHI")));
        list->SetColumnHeading(2, QString::fromStdU16String(LanguageText("MACRO_DELAY_MS")));
    }
}

// Chooses the stop wording while recording and the record wording otherwise.
void ShowRecordCaption(skin::WindowTemplate& controls, bool recording) {
    if (auto* button = controls.ControlAs<skin::CPngButton>(ids::kRecord)) {
        const QString text = QString::fromStdU16String(
            LanguageText(recording ? "MACRO_ACTION_STOP_RECORD" : "MACRO_ACTION_RECORD"));
        button->setText(text);
        button->setAccessibleName(text);
        // Schedules a repaint so the new caption is drawn.
        button->update();
    }
}

// Thirteen captioned buttons get the common caption font. kRecord is left out of the list and
// handled below with its smaller size and its left margin.
void ApplyCompositeFonts(skin::WindowTemplate& controls) {
    for (int id : {ids::kKeyPage, ids::kMacroPage, ids::kMediaPage, ids::kFunctionPage,
                   ids::kMoveTop, ids::kMoveUp, ids::kMoveDown, ids::kMoveBottom,
                   ids::kDeleteAction, ids::kClearActions, ids::kOk, ids::kCancel, ids::kApply}) {
        if (auto* button = controls.ControlAs<skin::CPngButton>(id)) {
            button->SetCaptionFont(true, kCaptionPoints, QStringLiteral("Tahoma"), kWhite);
        }
    }
    if (auto* record = controls.ControlAs<skin::CPngButton>(ids::kRecord)) {
        record->SetCaptionFont(true, kRecordCaptionPoints, QStringLiteral("Tahoma"), kWhite);
        // Clear of the record lamp at the button's left end.
        record->SetCaptionMargins(14, 0, 0, 0);
    }
    if (QWidget* key = controls.Control(ids::kKeyInput)) {
        // A new QFont replaces the field's font outright. Its point size is fixed here and not
        // read from the skin.
        key->setFont(QFont(QStringLiteral("Verdana"), 18));
    }
    // Only the three combo lists get this font; the cycle field and the action list keep their
    // own.
    for (int id : {ids::kMediaList, ids::kFunctionList, ids::kMacroName}) {
        if (QWidget* list = controls.Control(id)) {
            list->setFont(QFont(QStringLiteral("Verdana"), 12));
        }
    }
}

} // namespace kovrel::dialogs::composite
