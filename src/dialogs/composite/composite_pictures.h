#pragma once
// The composite editor's seventeen state pictures: decoded and rendered once, the first time the
// editor opens, and kept for the run. Each image button cuts its five faces (normal, hover,
// pressed, disabled, checked) from one picture set:
//
//   key      normal key_normal, hover key_over, pressed and checked key_down; the set has no
//            disabled picture, so disabled faces come from macro_disable (the default skin draws
//            the key set's buttons disabled there)
//   macro    macro_normal, macro_over, macro_down (also checked: the record button while
//            recording), macro_disable
//   macro2   the same four of macro2_*: the page, title and clear buttons in macro mode
//   media, function   normal, over and down: the mask on their pages
//
// The mask shows the set of the page shown: key, macro, media or function.

#include "skin/widgets/skin_placing.h"

#include <filesystem>
#include <vector>

class QWidget;

namespace kovrel::dialogs::composite {

enum class PictureSet { Key, Macro, Macro2, Media, Function };

// The pictures not rendered yet, as full paths under `programFolder` (what opening still needs).
std::vector<std::filesystem::path> UnrenderedPictures(const std::filesystem::path& programFolder);

// Renders every picture not rendered yet against `window` (its present size plus 100 pixels).
void RenderPictures(const QWidget& window, const std::filesystem::path& programFolder);

// The faces of a set; pictures not rendered give null faces.
skin::SkinFaces FacesOf(PictureSet set);
// The mask's faces on a page whose set is `set`: normal, over and down; it is never disabled or
// checked.
skin::SkinFaces MaskFacesOf(PictureSet set);

} // namespace kovrel::dialogs::composite
