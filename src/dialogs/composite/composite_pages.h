#pragma once
// The composite editor's pages panel: which controls each of the four pages shows, the look of
// the page buttons (the page's own pressed, the others normal) and of the mask (the page's
// picture set), and the macro mode's look (page, title and clear buttons from the macro2
// pictures; the single-key, media and function page buttons and clear disabled).

#include <cstdint>
#include <filesystem>

namespace kovrel::skin {
class WindowTemplate;
}

namespace kovrel::dialogs::composite {

enum class Page { SingleKey, Macro, Media, Function };

// The page that shows an assignment kind: 4 the macro page, 7 media, 8 function, every other
// kind (0 to 3, 5, 6 and unknown ones) the single-key page.
Page PageOfKind(std::uint16_t kind);

class CompositePages {
public:
    explicit CompositePages(skin::WindowTemplate& controls) : controls_(controls) {}

    // Places every control by its skin key (objectName = skin key), the image buttons with the
    // faces of their picture set.
    void Place(const std::filesystem::path& skinFile);

    // Macro mode on or off for this opening: faces and enabled states of the page, title and
    // clear buttons.
    void SetMacroMode(bool macroMode);

    // Shows the controls of `page` and hides the others'; the page's button pressed, the mask
    // with the page's pictures.
    void Show(Page page);
    Page Shown() const { return shown_; }

private:
    skin::WindowTemplate& controls_;
    Page shown_ = Page::SingleKey;
    bool macroMode_ = false;
};

} // namespace kovrel::dialogs::composite
