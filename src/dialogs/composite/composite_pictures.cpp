/*
 * Names the seventeen state pictures of the composite editor and groups them into face sets for
 * its buttons. Pictures are looked up by name in the skin's state-picture store. RenderPictures
 * renders each of them for a window, and UnrenderedPictures lists the paths of those not found.
 * FacesOf and MaskFacesOf assemble face sets from whatever the lookups return.
 */
#include "dialogs/composite/composite_pictures.h"

#include "skin/core/skin_file.h"
#include "skin/widgets/skin_pictures.h"

#include <array>
#include <string_view>

namespace kovrel::dialogs::composite {
namespace {

// The order here is the order of UnrenderedPictures' result.
constexpr std::array<std::u16string_view, 17> kPictures{
    u"Skins\\key_normal.jpg",    u"Skins\\key_over.jpg",       u"Skins\\key_down.jpg",
    u"Skins\\macro_normal.jpg",  u"Skins\\macro_over.jpg",     u"Skins\\macro_down.jpg",
    u"Skins\\macro_disable.jpg", u"Skins\\macro2_normal.jpg",  u"Skins\\macro2_over.jpg",
    u"Skins\\macro2_down.jpg",   u"Skins\\macro2_disable.jpg", u"Skins\\media_normal.jpg",
    u"Skins\\media_over.jpg",    u"Skins\\media_down.jpg",     u"Skins\\function_normal.jpg",
    u"Skins\\function_over.jpg", u"Skins\\function_down.jpg",
};

const QImage* Find(std::u16string_view name) {
    return skin::FindStatePicture(name);
}

} // namespace

// Empty when every picture is found; each missing one is reported as the path its name resolves to
// under programFolder.
std::vector<std::filesystem::path> UnrenderedPictures(const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> missing;
    for (std::u16string_view name : kPictures) {
        if (!Find(name)) {
            missing.push_back(skin::ResolveSkinName(programFolder, name));
        }
    }
    return missing;
}

// Calls the renderer for every listed picture, without checking which are already found.
void RenderPictures(const QWidget& window, const std::filesystem::path& programFolder) {
    for (std::u16string_view name : kPictures) {
        skin::RenderStatePicture(name, window, programFolder);
    }
}

skin::SkinFaces FacesOf(PictureSet set) {
    switch (set) {
    case PictureSet::Key:
        // No key_disable picture is listed, so the key set borrows the macro set's disable
        // picture, and key_down serves for both pressed and checked.
        return {Find(u"Skins\\key_normal.jpg"), Find(u"Skins\\key_over.jpg"),
                Find(u"Skins\\key_down.jpg"), Find(u"Skins\\macro_disable.jpg"),
                Find(u"Skins\\key_down.jpg")};
    case PictureSet::Macro:
        return {Find(u"Skins\\macro_normal.jpg"), Find(u"Skins\\macro_over.jpg"),
                Find(u"Skins\\macro_down.jpg"), Find(u"Skins\\macro_disable.jpg"),
                Find(u"Skins\\macro_down.jpg")};
    case PictureSet::Macro2:
        return {Find(u"Skins\\macro2_normal.jpg"), Find(u"Skins\\macro2_over.jpg"),
                Find(u"Skins\\macro2_down.jpg"), Find(u"Skins\\macro2_disable.jpg"),
                Find(u"Skins\\macro2_down.jpg")};
    case PictureSet::Media:
        // Media and function have no disable picture and reuse their normal one for the last two
        // faces.
        return {Find(u"Skins\\media_normal.jpg"), Find(u"Skins\\media_over.jpg"),
                Find(u"Skins\\media_down.jpg"), Find(u"Skins\\media_normal.jpg"),
                Find(u"Skins\\media_normal.jpg")};
    case PictureSet::Function:
        return {Find(u"Skins\\function_normal.jpg"), Find(u"Skins\\function_over.jpg"),
                Find(u"Skins\\function_down.jpg"), Find(u"Skins\\function_normal.jpg"),
                Find(u"Skins\\function_normal.jpg")};
    }
    // An out-of-range set gets value-initialised faces.
    return {};
}

skin::SkinFaces MaskFacesOf(PictureSet set) {
    skin::SkinFaces faces = FacesOf(set);
    // A mask looks no different when disabled or checked: both faces become the normal picture.
    // For example, the key mask shows key_normal in every state except hover and pressed.
    faces.disabled = faces.normal;
    faces.checked = faces.normal;
    return faces;
}

} // namespace kovrel::dialogs::composite
