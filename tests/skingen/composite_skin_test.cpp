// Checks the composite key and macro editor's part of the default skin: Composite.ini holds every
// key the editor places, every control has a real place inside the background, no two controls
// shown on the same page cover each other, and each image button changes its look in the state
// pictures of the sets it is cut from.

#include "platform/ini.h"
#include "skin/core/skin_file.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// KOVREL_SKINS_DIR, when set, points the tests at another skin folder. Otherwise the built-in
// default is used.
fs::path Skins() {
    const char* folder = std::getenv("KOVREL_SKINS_DIR");
    return folder ? fs::path(folder) : fs::path(KOVREL_SKINS_DIR_DEFAULT);
}

fs::path CompositeIni() {
    return Skins() / "Composite.ini";
}

// Widens each byte to a char16_t. This is only right for ASCII text, which every key and file name
// here is.
std::u16string U16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A missing or unreadable file gives a null image. Converting to RGB32 makes pixel() comparisons
// alike across JPEG and BMP sources.
QImage Picture(const std::string& name) {
    return QImage(QString::fromStdString((Skins() / name).string()))
        .convertToFormat(QImage::Format_RGB32);
}

// Reads a control's rectangle from the button section of Composite.ini. Every call reopens the
// file.
QRect Rect(const std::string& key) {
    const kovrel::skin::SkinRect r =
        kovrel::skin::ReadSkinRect(CompositeIni(), kovrel::skin::kButtonSection, U16(key));
    return QRect(r.x, r.y, r.w, r.h);
}

// The controls by the page that shows them; "all" are shown on every page.
const std::map<std::string, std::vector<std::string>> kPages = {
    {"all",
     {"CONTROL_TITLE", "CONTROL_OSK", "KEY_SETTING", "CONTROL_KEY", "CONTROL_MACRO",
      "CONTROL_MEDIA", "CONTROL_FUNCTION", "CONTROL_CLEAR", "CONTROL_MASK", "CONTROL_OK",
      "CONTROL_CANCEL", "CONTROL2_APPLY"}},
    {"single key", {"TISHI_SINGLE_STATIC", "FUNC_KEY_INPUT"}},
    {"macro",
     {"MARCO_NAME_SETTING", "FUNC_MACRO_LIST", "FUNC_MACRO_ADD", "FUNC_MACRO_DELETE",
      "FUNC_MACRO_LIST2", "FUNC_MACRO_RECORD", "FUNC_MACRO_UP_TOP", "FUNC_MACRO_UP",
      "FUNC_MACRO_DOWN", "FUNC_MACRO_DOWN_BOTTOM", "FUNC_MACRO_DELETE2", "FUNC_MACRO_CLEAR",
      "FUNC_MACRO_RECORD_DELAY", "FUNC_MACRO_RECORD_DELAY2", "FUNC_MACRO_CYCLES_PROMPT",
      "FUNC_MACRO_CYCLES", "FUNC_MACRO_MEMORY"}},
    {"media", {"MEDIA_SETTING_TISHI", "FUNC_MEDIA_SELECT"}},
    {"function", {"FUNCTION_KEY_SETTING_TISHI", "FUNC_FUNCTION_SELECT"}},
};

// The state pictures the editor swaps in over the background. Each one must match the background's
// size.
const std::vector<std::string> kStatePictures = {
    "key_normal.jpg",    "key_over.jpg",    "key_down.jpg",        "macro_normal.jpg",
    "macro_over.jpg",    "macro_down.jpg",  "macro_disable.jpg",   "macro2_normal.jpg",
    "macro2_over.jpg",   "macro2_down.jpg", "macro2_disable.jpg",  "media_normal.jpg",
    "media_over.jpg",    "media_down.jpg",  "function_normal.jpg", "function_over.jpg",
    "function_down.jpg",
};

// Gathers the controls of every page into one list, in the map's key order. A key on two pages
// would appear twice.
std::vector<std::string> AllKeys() {
    std::vector<std::string> keys;
    for (const auto& [page, controls] : kPages) {
        keys.insert(keys.end(), controls.begin(), controls.end());
    }
    return keys;
}

// Every key needs a non-empty value in BUTTONINFO. The mask and every state picture must match the
// background's size.
TEST(CompositeSkin, HoldsEveryKeyAndPictureTheEditorReads) {
    ASSERT_TRUE(fs::exists(CompositeIni())) << CompositeIni();
    for (const std::string& key : AllKeys()) {
        const auto value = kovrel::platform::FindIniValue(u"BUTTONINFO", U16(key), CompositeIni());
        EXPECT_TRUE(value && !value->empty()) << key;
    }
    const kovrel::skin::SkinScreen screen = kovrel::skin::ReadSkinScreen(CompositeIni());
    const QImage background = Picture(std::string(screen.main.begin(), screen.main.end()));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(Picture(std::string(screen.mask.begin(), screen.mask.end())).size(),
              background.size());
    for (const std::string& name : kStatePictures) {
        EXPECT_EQ(Picture(name).size(), background.size()) << name;
    }
}

// A rectangle at (1,1) counts as a control that is absent. Width and height must each exceed one,
// and the rectangle must lie wholly within the background.
TEST(CompositeSkin, EveryControlHasARealPlaceInsideTheBackground) {
    const kovrel::skin::SkinScreen screen = kovrel::skin::ReadSkinScreen(CompositeIni());
    const QRect window(QPoint(0, 0),
                       Picture(std::string(screen.main.begin(), screen.main.end())).size());
    for (const std::string& key : AllKeys()) {
        const QRect rect = Rect(key);
        EXPECT_FALSE(rect.x() == 1 && rect.y() == 1) << key << " sits at (1,1), i.e. absent";
        EXPECT_GT(rect.width(), 1) << key;
        EXPECT_GT(rect.height(), 1) << key;
        EXPECT_TRUE(window.contains(rect)) << key;
    }
}

// Each page is checked together with the "all" controls. Every pair is compared once, since j
// starts past i. Controls on different pages may overlap, because they are never shown together.
TEST(CompositeSkin, NoTwoControlsOfTheSamePageOverlap) {
    for (const auto& [page, controls] : kPages) {
        if (page == "all") {
            continue;
        }
        std::vector<std::string> shown = kPages.at("all");
        shown.insert(shown.end(), controls.begin(), controls.end());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Rect(shown[i]).intersects(Rect(shown[j])))
                    << page << ": " << shown[i] << " overlaps " << shown[j];
            }
        }
    }
}

// Adds the absolute red, green and blue differences over the rectangle, with its edges included,
// and divides by three times the area. This gives the mean change per channel on a 0..255 scale.
// For example, a 10x10 rectangle whose pixels each differ by 12 in red alone gives 1200 / 300 = 4.
double MeanDifference(const QImage& a, const QImage& b, const QRect& rect) {
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * rect.width() * rect.height());
}

// A button passes only if, for every other face, its region differs from the resting face by more
// than a mean of 4 per channel.
TEST(CompositeSkin, EachImageButtonLooksDifferentInTheStatesOfItsPictureSets) {
    struct Case {
        std::vector<std::string> keys;
        std::string normal;              // the resting face
        std::vector<std::string> others; // every other face the button is cut from
    };
    const std::vector<std::string> keySet = {"CONTROL_OK",       "CONTROL_CANCEL", "CONTROL2_APPLY",
                                             "CONTROL_KEY",      "CONTROL_MACRO",  "CONTROL_MEDIA",
                                             "CONTROL_FUNCTION", "CONTROL_CLEAR",  "CONTROL_OSK"};
    const std::vector<std::string> macroMode = {"CONTROL_KEY",   "CONTROL_MACRO",
                                                "CONTROL_MEDIA", "CONTROL_FUNCTION",
                                                "CONTROL_CLEAR", "CONTROL_TITLE"};
    const std::vector<std::string> macroSet = {
        "FUNC_MACRO_ADD",         "FUNC_MACRO_DELETE",  "FUNC_MACRO_RECORD",
        "FUNC_MACRO_UP_TOP",      "FUNC_MACRO_UP",      "FUNC_MACRO_DOWN",
        "FUNC_MACRO_DOWN_BOTTOM", "FUNC_MACRO_DELETE2", "FUNC_MACRO_CLEAR"};
    const Case cases[] = {
        // The key set has no disabled picture; its disabled faces come from macro_disable.
        {keySet, "key_normal.jpg", {"key_over.jpg", "key_down.jpg", "macro_disable.jpg"}},
        {{"CONTROL_TITLE"}, "key_normal.jpg", {"key_over.jpg", "key_down.jpg"}},
        {macroMode,
         "macro2_normal.jpg",
         {"macro2_over.jpg", "macro2_down.jpg", "macro2_disable.jpg", "key_normal.jpg"}},
        {macroSet, "macro_normal.jpg", {"macro_over.jpg", "macro_down.jpg", "macro_disable.jpg"}},
        // The mask shows each page's own picture, and changes with the mouse.
        {{"CONTROL_MASK"},
         "key_normal.jpg",
         {"key_over.jpg", "key_down.jpg", "macro_normal.jpg", "media_normal.jpg",
          "function_normal.jpg"}},
        {{"CONTROL_MASK"}, "macro_normal.jpg", {"macro_over.jpg", "macro_down.jpg"}},
        {{"CONTROL_MASK"},
         "media_normal.jpg",
         {"media_over.jpg", "media_down.jpg", "function_normal.jpg"}},
        {{"CONTROL_MASK"}, "function_normal.jpg", {"function_over.jpg", "function_down.jpg"}},
    };
    for (const Case& c : cases) {
        const QImage normal = Picture(c.normal);
        for (const std::string& other : c.others) {
            const QImage picture = Picture(other);
            for (const std::string& key : c.keys) {
                // A button copies its face from one pixel above and left of its place.
                const QRect face = Rect(key).translated(-1, -1);
                EXPECT_GT(MeanDifference(normal, picture, face), 4.0)
                    << key << " looks the same in " << c.normal << " and " << other;
            }
        }
    }
}

} // namespace
