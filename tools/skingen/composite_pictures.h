#pragma once
// The whole-window pictures of the composite editor: background, outline and its seventeen state
// pictures (one set per page, plus the macro-mode set).

#include "composite_layout.h"

#include <QImage>

#include <span>

namespace kovrel::skingen::composite {

enum class PictureSet { Key, Macro, Macro2, Media, Function };
enum class State { Normal, Over, Down, Disable };

struct StatePicture {
    const char* fileName; // in the Skins folder
    PictureSet set;
    State state;
};

// The seventeen state pictures the editor loads.
std::span<const StatePicture> StatePictures();

// File names of the editor's background and outline pictures ("SCREEN" of Composite.ini).
inline constexpr const char* kBackgroundFile = "composite_bg.bmp";
inline constexpr const char* kMaskFile = "composite_mask.bmp";

// The window in its resting look: what shows around and under the controls.
QImage RenderBackground(const Layout& layout);

// Pure white outside the window's rounded shape, black inside.
QImage RenderMask(const Layout& layout);

// A state picture. Like every state picture of the program it holds the window shifted one pixel
// up and left, since an image button copies its face from one pixel above and left of its place.
QImage RenderStatePicture(const Layout& layout, const StatePicture& picture);

} // namespace kovrel::skingen::composite
