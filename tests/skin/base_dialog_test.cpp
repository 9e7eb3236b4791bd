// The skinned window base: pictures, size, outline region, painting, dragging, closing, and the
// silent end of the program when a picture is missing.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTimer>

#include <optional>
#include <vector>

#include "platform/fakes.h"
#include "skin/widgets/base_dialog.h"
#include "skin/widgets/outline_region.h"
#include "skin/widgets/silent_exit.h"
#include "skin/widgets/skin_pictures.h"
#include "skin_fixture.h"
#include "widget_test_support.h"

namespace kovrel::skin {
namespace {

using test::SolidPicture;
using test::TempSkin;

// Records the silent ends of the program instead of ending it.
class ExitRecorder {
public:
    ExitRecorder() {
        m_previous = SetSilentExitHook([this](int code) { codes.push_back(code); });
    }
    ~ExitRecorder() { SetSilentExitHook(std::move(m_previous)); }
    std::vector<int> codes;

private:
    SilentExitHook m_previous;
};

// An outline of `size` whose one-pixel border is pure white, with one 0xFEFFFF pixel inside.
QImage BorderedOutline(QSize size) {
    QImage outline = SolidPicture(size.width(), size.height(), Qt::white);
    QPainter painter(&outline);
    painter.fillRect(QRect(1, 1, size.width() - 2, size.height() - 2), Qt::black);
    painter.end();
    outline.setPixel(5, 5, 0xFFFEFFFF);
    return outline;
}

class BaseDialogTest : public ::testing::Test {
protected:
    std::filesystem::path WriteScreen(const char* text) {
        return m_skin.WriteText("Win.ini", text);
    }

    TempSkin m_skin;
    ExitRecorder m_exits;
};

// The dialog is given 200x100 before it is shown, yet it ends up at the 800x600 size of its
// background. It keeps the position it was given. The pixel at the centre carries the background
// colour, so showing the dialog loads and paints the picture.
TEST_F(BaseDialogTest, TakesTheBackgroundSizeWhereItStands) {
    m_skin.SavePicture("back.bmp", SolidPicture(800, 600, Qt::darkGreen));
    m_skin.SavePicture("shape.bmp", BorderedOutline({800, 600}));
    const auto file = WriteScreen("[SCREEN]\nMain=back.bmp\nMask=shape.bmp\n");

    CBaseDialog dialog(131, nullptr, file, m_skin.Skins());
    dialog.setGeometry(40, 30, 200, 100);
    dialog.show();

    EXPECT_TRUE(m_exits.codes.empty());
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.pos(), QPoint(40, 30));
    EXPECT_FALSE(dialog.IsBusy());
    EXPECT_EQ(test::PixelOf(dialog, {400, 300}), QColor(Qt::darkGreen));
}

// The bordered 40x30 outline is black over x 1..38 and y 1..28, so the region's bounding rectangle
// is exactly that block. The corners and the top edge fall outside it.
TEST_F(BaseDialogTest, OutlineCutsPureWhiteOnly) {
    m_skin.SavePicture("back.bmp", SolidPicture(40, 30, Qt::blue));
    m_skin.SavePicture("shape.bmp", BorderedOutline({40, 30}));
    const auto file = WriteScreen("[SCREEN]\nMain=back.bmp\nMask=shape.bmp\n");

    CBaseDialog dialog(131, nullptr, file, m_skin.Skins());
    dialog.show();

    const QRegion& region = dialog.OutlineRegion();
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_FALSE(region.contains(QPoint(39, 29)));
    EXPECT_FALSE(region.contains(QPoint(20, 0)));
    EXPECT_TRUE(region.contains(QPoint(1, 1)));
    EXPECT_TRUE(region.contains(QPoint(5, 5))); // 0xFEFFFF is not white
    EXPECT_EQ(region.boundingRect(), QRect(1, 1, 38, 28));
}

// An all-white outline cuts away every pixel, and the region comes out empty. No mask is then set,
// so the window keeps its plain 40x30 rectangle rather than vanishing.
TEST_F(BaseDialogTest, AllWhiteOutlineKeepsTheRectangle) {
    m_skin.SavePicture("back.bmp", SolidPicture(40, 30, Qt::blue));
    m_skin.SavePicture("shape.bmp", SolidPicture(40, 30, Qt::white));
    const auto file = WriteScreen("[SCREEN]\nMain=back.bmp\nMask=shape.bmp\n");

    CBaseDialog dialog(131, nullptr, file, m_skin.Skins());
    dialog.show();

    EXPECT_TRUE(dialog.OutlineRegion().isEmpty());
    EXPECT_TRUE(dialog.mask().isEmpty());
    EXPECT_EQ(dialog.size(), QSize(40, 30));
}

// With no Mask key the background picture doubles as the outline. The region is therefore the one
// RegionFromOutline builds from that picture, and the white corner lies outside it.
TEST_F(BaseDialogTest, MissingMaskUsesTheBackground) {
    QImage back = BorderedOutline({40, 30});
    m_skin.SavePicture("back.bmp", back);
    const auto file = WriteScreen("[SCREEN]\nMain=back.bmp\n");

    CBaseDialog dialog(131, nullptr, file, m_skin.Skins());
    dialog.show();

    EXPECT_TRUE(m_exits.codes.empty());
    EXPECT_EQ(dialog.OutlineRegion(), RegionFromOutline(back));
    EXPECT_FALSE(dialog.OutlineRegion().contains(QPoint(0, 0)));
}

// Each broken screen must end the program once with code 0. The hook records the code instead, and
// the codes are cleared before each case, so a count of one shows one end per dialog. "[OTHER]"
// has no SCREEN section at all.
TEST_F(BaseDialogTest, MissingPictureEndsTheProgramWithCodeZero) {
    m_skin.SavePicture("back.bmp", SolidPicture(40, 30, Qt::blue));
    const char* screens[] = {
        "[SCREEN]\nMain=gone.bmp\nMask=back.bmp\n", // background file missing
        "[SCREEN]\nMain=back.bmp\nMask=gone.bmp\n", // outline file missing
        "[SCREEN]\nMask=back.bmp\n",                // no "Main": the path names the folder
        "[OTHER]\n",
    };
    // broken.bmp is a text file under a picture name. It is used only after the loop, to show that
    // a file that exists but cannot be decoded also ends the program.
    m_skin.WriteText("broken.bmp", "this is no picture");
    for (const char* screen : screens) {
        m_exits.codes.clear();
        CBaseDialog dialog(131, nullptr, WriteScreen(screen), m_skin.Skins());
        dialog.show();
        EXPECT_EQ(m_exits.codes, std::vector<int>{0}) << screen;
    }
    m_exits.codes.clear();
    CBaseDialog unreadable(131, nullptr, WriteScreen("[SCREEN]\nMain=broken.bmp\n"),
                           m_skin.Skins());
    unreadable.show();
    EXPECT_EQ(m_exits.codes, std::vector<int>{0});
}

// Dispatching kIdOk hides the dialog and frees both pictures. Showing it again rereads the files,
// so the 60x50 replacement sets the new size. reject frees the pictures the same way.
TEST_F(BaseDialogTest, ClosingReleasesThePicturesAndReopeningReadsThemAgain) {
    m_skin.SavePicture("back.bmp", SolidPicture(40, 30, Qt::blue));
    const auto file = WriteScreen("[SCREEN]\nMain=back.bmp\n");

    CBaseDialog dialog(131, nullptr, file, m_skin.Skins());
    dialog.show();
    ASSERT_FALSE(dialog.Background().isNull());
    EXPECT_TRUE(dialog.Template().Dispatch(CBaseDialog::kIdOk));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Background().isNull());
    EXPECT_TRUE(dialog.Outline().isNull());

    m_skin.SavePicture("back.bmp", SolidPicture(60, 50, Qt::red));
    dialog.show();
    EXPECT_EQ(dialog.size(), QSize(60, 50));
    dialog.reject();
    EXPECT_TRUE(dialog.Background().isNull());
}

// The press at (10,10) and a move of (50,30) with the left button still held carry the window from
// (100,100) to (150,130). That is the same offset the mouse travelled.
TEST_F(BaseDialogTest, PressOnTheBackgroundMovesTheWindow) {
    m_skin.SavePicture("back.bmp", SolidPicture(100, 80, Qt::blue));
    const auto file = WriteScreen("[SCREEN]\nMain=back.bmp\n");
    CBaseDialog dialog(131, nullptr, file, m_skin.Skins());
    dialog.move(100, 100);
    dialog.show();

    const QPoint grip(10, 10);
    const QPoint globalGrip = dialog.mapToGlobal(grip);
    test::SendMouse(dialog, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // Whether the platform or the window moves it, the window follows the mouse.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(50, 30)),
                     QPointF(globalGrip + QPoint(50, 30)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &move);
    test::SendMouse(dialog, QEvent::MouseButtonRelease, grip + QPoint(50, 30));
    EXPECT_EQ(dialog.pos(), QPoint(150, 130));
}

// A dialog that names a state picture of its own, as the editor dialogs do.
class PictureDialog : public CBaseDialog {
public:
    // Passes 134 where the other dialogs pass 131, and keeps one extra picture path that the
    // missing-file check must also find.
    PictureDialog(const std::filesystem::path& skinFile, const std::filesystem::path& skins,
                  std::filesystem::path statePicture)
        : CBaseDialog(134, nullptr, skinFile, skins), m_statePicture(std::move(statePicture)) {}

protected:
    // Returns only the state picture, so the dialog's own check covers it alongside the background
    // and the outline.
    std::vector<std::filesystem::path> RequiredPictures() const override {
        return {m_statePicture};
    }

private:
    std::filesystem::path m_statePicture;
};

// Records the lines the program logs.
class LogRecorder {
public:
    // Keeps the handler it replaced and puts it back on destruction. Record is static because
    // qInstallMessageHandler takes a plain function pointer.
    LogRecorder() { m_previous = qInstallMessageHandler(&LogRecorder::Record); }
    ~LogRecorder() { qInstallMessageHandler(m_previous); }
    // The lines live in a function-local static shared by every recorder, so each case must clear
    // them itself.
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& text) {
        Lines() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

// A dialog opened with OpenModal never ends the program for a missing file: it does not open,
// names the file in a message and in the log. Each case removes or breaks one file.
TEST_F(BaseDialogTest, OpenModalRefusesAMissingFileNamingItAndTheProgramGoesOn) {
    // One way for the skin to be incomplete: what is missing or broken, and which file name must
    // appear in the message and the log.
    struct Case {
        const char* what;
        const char* screen;      // null: no skin file at all
        const char* brokenFile;  // written as text that is no picture
        const char* namedInText; // what the message must name
    };
    const Case cases[] = {
        {"skin file missing", nullptr, nullptr, "Win.ini"},
        {"no background named", "[SCREEN]\nMask=back.bmp\n", nullptr, "Win.ini"},
        {"background missing", "[SCREEN]\nMain=gone.bmp\nMask=back.bmp\n", nullptr, "gone.bmp"},
        {"outline missing", "[SCREEN]\nMain=back.bmp\nMask=gone.bmp\n", nullptr, "gone.bmp"},
        {"background unreadable", "[SCREEN]\nMain=broken.bmp\n", "broken.bmp", "broken.bmp"},
        {"state picture missing", "[SCREEN]\nMain=back.bmp\n", nullptr, "state_over.jpg"},
        {"state picture unreadable", "[SCREEN]\nMain=back.bmp\n", "state_over.jpg",
         "state_over.jpg"},
    };
    // Each case starts again from the same files. Win.ini and state_over.jpg are removed, and
    // back.bmp is rewritten as a valid 40x30 picture.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FakeServices services;
        LogRecorder log;
        LogRecorder::Lines().clear();
        m_exits.codes.clear();
        std::filesystem::remove(m_skin.File("Win.ini"));
        std::filesystem::remove(m_skin.File("state_over.jpg"));
        m_skin.SavePicture("back.bmp", SolidPicture(40, 30, Qt::blue));
        if (c.screen) {
            WriteScreen(c.screen);
        }
        // A case that breaks a file writes text under that name. A case about the state picture
        // leaves it absent. Every other case saves a valid state picture.
        if (c.brokenFile) {
            m_skin.WriteText(c.brokenFile, "this is no picture");
        } else if (std::string(c.namedInText) != "state_over.jpg") {
            m_skin.SavePicture("state_over.jpg", SolidPicture(40, 30, Qt::red));
        }

        // In "background unreadable" the state picture is also absent, yet broken.bmp must be the
        // file named. The background is therefore reported ahead of the extra pictures.
        PictureDialog dialog(m_skin.File("Win.ini"), m_skin.Skins(), m_skin.File("state_over.jpg"));
        // Should the window open after all, close it so that the test fails instead of waiting.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        // A refusal shows no window, does not end the program, and loads no background.
        EXPECT_EQ(dialog.OpenModal(), CBaseDialog::kRefused);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(m_exits.codes.empty());
        EXPECT_TRUE(dialog.Background().isNull());
        const auto calls = services.messageBox.Calls();
        // Exactly one message box and exactly one log line, each naming the file that
        // FindMissingFile reports.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_NE(QString::fromStdU16String(calls[0].text).indexOf(c.namedInText), -1)
            << QString::fromStdU16String(calls[0].text).toStdString();
        EXPECT_EQ(dialog.FindMissingFile().filename(), c.namedInText);
        ASSERT_EQ(LogRecorder::Lines().size(), 1);
        EXPECT_TRUE(LogRecorder::Lines()[0].contains(QLatin1String(c.namedInText)));
    }
}

// With every file present, the timer runs inside the modal loop. It records the shown size and
// then closes through kIdOk, so OpenModal answers Accepted. No message box is shown.
TEST_F(BaseDialogTest, OpenModalWithEveryFileThereRunsTheWindowAndAnswersHowItClosed) {
    platform::FakeServices services;
    m_skin.SavePicture("back.bmp", SolidPicture(40, 30, Qt::blue));
    m_skin.SavePicture("state_over.jpg", SolidPicture(40, 30, Qt::red));
    PictureDialog dialog(WriteScreen("[SCREEN]\nMain=back.bmp\n"), m_skin.Skins(),
                         m_skin.File("state_over.jpg"));
    EXPECT_TRUE(dialog.FindMissingFile().empty());
    QSize shownSize;
    QTimer::singleShot(0, &dialog, [&] {
        shownSize = dialog.size();
        dialog.Template().Dispatch(CBaseDialog::kIdOk);
    });
    EXPECT_EQ(dialog.OpenModal(), QDialog::Accepted);
    EXPECT_EQ(shownSize, QSize(40, 30));
    EXPECT_TRUE(services.messageBox.Calls().empty());
    EXPECT_TRUE(m_exits.codes.empty());
}

// White cells, where x+y is odd, are cut out. Only the even cells stay inside.
TEST(OutlineRegion, ManyRunsMakeTheSameRegionAsThePixels) {
    // A checkerboard gives far more than one batch of runs.
    QImage outline(120, 100, QImage::Format_RGB32);
    for (int y = 0; y < outline.height(); ++y) {
        for (int x = 0; x < outline.width(); ++x) {
            outline.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF102030);
        }
    }
    const QRegion region = RegionFromOutline(outline);
    int inside = 0;
    for (int y = 0; y < outline.height(); ++y) {
        for (int x = 0; x < outline.width(); ++x) {
            const bool expected = (x + y) % 2 == 0;
            ASSERT_EQ(region.contains(QPoint(x, y)), expected) << x << "," << y;
            inside += expected;
        }
    }
    // 120 by 100 gives 12000 pixels, and half of them have an even x+y. A null image gives an
    // empty region.
    EXPECT_EQ(inside, 6000);
    EXPECT_TRUE(RegionFromOutline(QImage()).isEmpty());
}

// The window is 150x120, so the rendered image is 250x220. The 400x50 red picture is cropped at x
// 249, and every row from 50 down stays black.
TEST(SkinPictures, RenderedAtTheWindowSizePlusAHundredAndBlackWhereNothingWasDrawn) {
    TempSkin skin;
    skin.SavePicture("state.png", SolidPicture(400, 50, Qt::red));
    QWidget window;
    window.resize(150, 120);

    const QImage picture = LoadSkinPicture(u"Skins\\state.png", skin.ProgramFolder());
    ASSERT_FALSE(picture.isNull());
    QImage rendered;
    RenderSkinPicture(rendered, picture, window);
    EXPECT_EQ(rendered.size(), QSize(250, 220));
    EXPECT_EQ(rendered.pixelColor(249, 0), QColor(Qt::red));  // cut at the right
    EXPECT_EQ(rendered.pixelColor(0, 60), QColor(Qt::black)); // below the picture

    // A missing file loads as a null picture. It still renders at the full 250x220, all black.
    QImage undecoded;
    RenderSkinPicture(undecoded, LoadSkinPicture(u"Skins\\gone.jpg", skin.ProgramFolder()), window);
    EXPECT_EQ(undecoded.size(), QSize(250, 220));
    EXPECT_EQ(undecoded.pixelColor(10, 10), QColor(Qt::black));
}

// The state-picture cache outlives a single test. Releasing it first makes FindStatePicture start
// out null, and releasing it at the end leaves it empty for later tests.
TEST(SkinPictures, StatePicturesAreRenderedOnce) {
    TempSkin skin;
    skin.SavePicture("main_normal.png", SolidPicture(50, 50, Qt::green));
    QWidget window;
    window.resize(50, 50);
    ReleaseStatePictures();

    EXPECT_EQ(FindStatePicture(u"Skins\\main_normal.png"), nullptr);
    const QImage* first =
        RenderStatePicture(u"Skins\\main_normal.png", window, skin.ProgramFolder());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelColor(1, 1), QColor(Qt::green));
    // Changing the file or the window later changes nothing: it was decoded once.
    skin.SavePicture("main_normal.png", SolidPicture(50, 50, Qt::blue));
    window.resize(300, 300);
    // The second request returns the same pointer still holding green. The picture is neither
    // reread after the file changes nor resized after the window does.
    EXPECT_EQ(RenderStatePicture(u"Skins\\main_normal.png", window, skin.ProgramFolder()), first);
    EXPECT_EQ(first->pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(FindStatePicture(u"Skins\\main_normal.png"), first);
    ReleaseStatePictures();
}

} // namespace
} // namespace kovrel::skin
