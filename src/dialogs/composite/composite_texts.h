#pragma once
// The composite editor's texts, read from the language file's chosen section each time the editor
// opens: captions, the heading, hints and labels, tool tips, and an accessible name in the
// current language for every control (its caption, its tool tip, the label beside it or the
// column headings). The captions' and lists' fonts are set here too.

namespace kovrel::skin {
class WindowTemplate;
}

namespace kovrel::dialogs::composite {

// Shows the texts of Table 8 and the editor's own on the controls. In macro mode the single-key,
// media and function page buttons get empty captions and the heading the macro wording.
void ApplyCompositeTexts(skin::WindowTemplate& controls, bool macroMode);

// The caption of the record button: "Record" or "Stop Record" (language table).
void ShowRecordCaption(skin::WindowTemplate& controls, bool recording);

// Fonts: Verdana 18 point for the captured key, Verdana 12 point for the media, function and
// macro name lists, Tahoma 9 point white for the captions (8 point on the record button).
void ApplyCompositeFonts(skin::WindowTemplate& controls);

} // namespace kovrel::dialogs::composite
