// The editor's smaller parts: where it opens beside the key, the on-screen keyboard button, and
// the key hooks' way out of a fault.

#include "composite_fixture.h"

#include "dialogs/composite/composite_key_hooks.h"
#include "dialogs/composite/editor_placement.h"
#include "dialogs/composite/on_screen_keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

namespace kovrel::dialogs::composite::test {
namespace {

// Each expected point is the key's corner next to where the editor fits. Right of the key is x =
// key right edge, left is key x − 600; below is y = key bottom, above is key y − 484.
TEST(EditorPlacement, BesideTheKeyByTheCornerThatHasRoom) {
    const QSize editor(600, 484);
    const QRect screen(0, 0, 1600, 900);
    struct Case {
        const char* what;
        QRect key;
        QPoint expected;
    };
    // Traced: 100 + 34 = 134, and 134 + 484 = 618 fits in 900. Bottom: 834 + 484 > 900, so y = 800
    // − 484 = 316. Right: 1534 + 600 > 1600, so x = 1500 − 600 = 900. No room: 488 + 484 = 972 >
    // 900 and 454 − 484 = −30 < 0, so y is held at 900 − 484 = 416.
    const Case cases[] = {
        {"room right and below: the default", QRect(100, 100, 34, 34), QPoint(134, 134)},
        {"at the bottom: above, still right", QRect(100, 800, 34, 34), QPoint(134, 316)},
        {"at the right: left, below", QRect(1500, 100, 34, 34), QPoint(900, 134)},
        {"the bottom-right corner: left and above", QRect(1560, 860, 34, 34), QPoint(960, 376)},
        // No corner has room: the editor stays on the screen instead of hanging off its edge.
        {"no room anywhere", QRect(300, 454, 34, 34), QPoint(334, 416)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditorPosition(c.key, editor, screen), c.expected) << c.what;
    }
    // A second screen right of the first.
    const QRect right(1600, 0, 1280, 1024);
    // The rules use the given screen's own edges: 2874 + 600 > 2880 gives x = 2840 − 600 = 2240,
    // and 1014 + 484 > 1024 gives y = 980 − 484 = 496.
    EXPECT_EQ(EditorPosition(QRect(2840, 980, 34, 34), editor, right), QPoint(2240, 496));
}

// A folder under /tmp removed with everything in it when the object goes out of scope.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/kovrel-osk-XXXXXX";
        // mkdtemp rewrites the XXXXXX of the pattern in place and returns that same buffer, so
        // path_ takes the created name.
        path_ = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::filesystem::path Program(const std::string& folder, const std::string& name,
                                  bool executable) const {
        std::filesystem::create_directories(path_ / folder);
        const std::filesystem::path file = path_ / folder / name;
        // A stub script; only its execute bit decides whether the search counts it.
        std::ofstream(file) << "#!/bin/sh\n";
        ::chmod(file.c_str(), executable ? 0755 : 0644);
        return file;
    }
    std::string Path(const std::string& folder) const { return (path_ / folder).string(); }

private:
    std::filesystem::path path_;
};

TEST(OnScreenKeyboard, TheFirstOfOnboardAndXvkbdFoundOnThePath) {
    TempFolder folders;
    const auto onboard = folders.Program("a", "onboard", true);
    const auto xvkbd = folders.Program("b", "xvkbd", true);
    folders.Program("c", "onboard", false); // not executable
    const std::string a = folders.Path("a"), b = folders.Path("b"), c = folders.Path("c");
    struct Case {
        std::string path;
        std::string found;
    };
    // Onboard wins over xvkbd even when xvkbd's folder comes first. The non-executable onboard in
    // c is passed over. An empty path, or one with neither program, gives "".
    const Case cases[] = {
        {b + ":" + a, onboard.string()}, // onboard first, wherever it is
        {c + ":" + b, xvkbd.string()},   // a file that cannot run does not count
        {c, ""},
        {"", ""},
        {"relative:" + b, xvkbd.string()},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(FindOnScreenKeyboard(test.path), test.found) << test.path;
    }
}

TEST(OnScreenKeyboard, StartsItFromAnArgumentVectorOrNamesThePackagesToInstall) {
    platform::FakeServices services;
    TempFolder folders;
    const auto xvkbd = folders.Program("bin", "xvkbd", true);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", folders.Path("bin").c_str(), 1);
    EXPECT_TRUE(StartOnScreenKeyboard(services.launcher));
    EXPECT_EQ(services.launcher.Programs(),
              (std::vector<std::vector<std::string>>{{xvkbd.string()}}));
    EXPECT_TRUE(services.messageBox.Calls().empty());

    ::setenv("PATH", folders.Path("none").c_str(), 1);
    EXPECT_FALSE(StartOnScreenKeyboard(services.launcher));
    ::setenv("PATH", saved.c_str(), 1);
    const auto calls = services.messageBox.Calls();
    ASSERT_EQ(calls.size(), 1u);
    const QString text = QString::fromStdU16String(calls[0].text);
    EXPECT_TRUE(text.contains(QStringLiteral("onboard")) && text.contains(QStringLiteral("xvkbd")))
        << text.toStdString();
    // Still only the one launch from the first call; the failed search starts nothing and only
    // shows the message.
    EXPECT_EQ(services.launcher.Programs().size(), 1u);
}

TEST(CompositeKeyHooks, AFaultInTheHandlerRemovesTheHooksAndRunsTheFaultHandler) {
    QWidget window;
    window.show();
    CompositeKeyHooks hooks;
    int faults = 0;
    int handled = 0;
    // The key handler throws on its first key, and the second callback counts the faults.
    hooks.Install(
        &window,
        [&](QKeyEvent&) -> bool {
            ++handled;
            throw std::runtime_error("broken");
        },
        [&] { ++faults; });
    // 38 is the X key code of A (kernel code 30 + 8).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
    QApplication::sendEvent(&window, &press);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(faults, 1);
    EXPECT_FALSE(hooks.Installed());
    // Gone: the next key reaches the window.
    QApplication::sendEvent(&window, &press);
    EXPECT_EQ(handled, 1);
}

TEST(CompositeKeyHooks, OneKeyEventBubblingToItsParentsIsHandledOnce) {
    QWidget window;
    auto* child = new QWidget(&window);
    window.show();
    CompositeKeyHooks hooks;
    int handled = 0;
    hooks.Install(&window, [&](QKeyEvent&) {
        ++handled;
        return false; // passed on: the child ignores it and it goes to the window
    });
    // Counting exactly i after each send shows both things at once. A new event at a reused
    // address is still handled. One event passing from child to window is handled only once.
    for (int i = 1; i <= 3; ++i) {
        // Each event made at the same address, as the platform's key events often are.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
        QApplication::sendEvent(child, &press);
        EXPECT_EQ(handled, i);
    }
}

TEST(CompositeKeyHooks, KeysOfOtherWindowsAreTheirs) {
    QWidget editor;
    QWidget other; // a message box the editor shows, the main window
    editor.show();
    other.show();
    CompositeKeyHooks hooks;
    int handled = 0;
    hooks.Install(&editor, [&](QKeyEvent&) {
        ++handled;
        return true;
    });
    // 36 is the X key code of Return (kernel code 28 + 8).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 0, 0);
    QApplication::sendEvent(&other, &enter);
    EXPECT_EQ(handled, 0);
    QApplication::sendEvent(&editor, &enter);
    EXPECT_EQ(handled, 1);
}

} // namespace
} // namespace kovrel::dialogs::composite::test
