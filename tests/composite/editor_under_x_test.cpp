// The composite editor end to end on a real X server: a private Xvfb (1600 x 900, 24 bits) that
// this program starts, the main window on Varnolt with the virtual keyboard, mouse and keys from
// xdotool by numeric X key code, and what reaches the keyboard read back with kovrelctl. Skipped
// when Xvfb or xdotool is missing.

#include "../app/main_window_fixture.h"

#include "app/editor/composite_editor_link.h"
#include "app/main_window/main_window_ids.h"
#include "app_test_support.h"
#include "controls/report_list.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/editor_placement.h"
#include "dialogs/composite/kovrel_dlg_composite.h"
#include "model/configuration_store.h"
#include "model/macro_editor.h"
#include "profiles/settings.h"
#include "skin/widgets/png_button.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kovrel::app::test {
namespace {

using dialogs::composite::Kovrel_DlgComposite;
using testing::BinFolder;
using testing::RunProgram;
namespace editor_ids = dialogs::composite::ids;

bool gDisplay = false;

// X key codes: the kernel's key code + 8.
constexpr int kXA = 38;
constexpr int kXB = 56;
constexpr int kXRightCtrl = 105;
constexpr int kXPrint = 107;
constexpr int kXMute = 121;

constexpr int kKeyA = 1058;
constexpr int kKeyF5 = 1014;
constexpr int kRecordA = 0x1E;
// The keyboard's slots of A and F5 (where the default layout holds their usages 0x04 and 0x3E).
constexpr int kSlotA = 19;
constexpr int kSlotF5 = 48;

bool Xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Runs the event loop for a while.
void Pump(int milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

class EditorUnderX : public MainWindowFixture {
protected:
    void SetUp() override {
        if (!gDisplay) {
            GTEST_SKIP() << "no Xvfb or xdotool";
        }
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        link.reset();
        if (gDisplay) {
            MainWindowFixture::TearDown();
        }
    }
    void Start() {
        StartWindow(false); // the first connection shows the window
        ASSERT_TRUE(WaitStarted(1));
        ASSERT_TRUE(WaitUntil([&] { return window->isVisible() && window->isActiveWindow(); }));
        link = InstallCompositeEditor(*window, BinFolder());
        AnswerBoxes(QMessageBox::Ok);
    }
    // Clicks the centre of a widget with the real mouse.
    static bool ClickOn(const QWidget& widget) {
        const QPoint centre = widget.mapToGlobal(widget.rect().center());
        return Xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                        QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    static bool Keys(const QStringList& arguments) { return Xdotool(arguments); }
    Kovrel_DlgComposite* Editor() { return link ? link->Editor() : nullptr; }
    template <class Widget>
    Widget* EditorControl(int id) {
        return Editor()->Template().ControlAs<Widget>(id);
    }
    // Clicks a main-window button with the mouse and runs `body` inside the editor it opens.
    // False when no editor opened.
    bool ClickAndEdit(int controlId, const std::function<void(Kovrel_DlgComposite&)>& body) {
        bool opened = false;
        bool done = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            Kovrel_DlgComposite* editor = Editor();
            if (!editor || !editor->IsOpen() || !editor->isVisible() || opened) {
                return;
            }
            opened = true;
            poll.stop();
            // The window system shows and focuses the editor first.
            WaitUntil([&] { return editor->isActiveWindow(); });
            body(*editor);
            if (editor->IsOpen()) {
                editor->CloseAsCancelled();
            }
            done = true;
        });
        poll.start();
        if (!ClickOn(*window->Keys().Button(controlId))) {
            return false;
        }
        WaitUntil([&] { return done; });
        return opened;
    }
    // Clicks a button of the editor with the mouse and lets the click arrive.
    void ClickEditor(int id) {
        ASSERT_TRUE(ClickOn(*EditorControl<QWidget>(id)));
        Pump(150);
    }
    QString Field() { return EditorControl<QLineEdit>(editor_ids::kKeyInput)->text(); }
    // The virtual keyboard's memory, as kovrelctl reads it.
    nlohmann::json Dump() {
        const auto result = OnWorker([] {
            return RunProgram({(BinFolder() / "kovrelctl").string(), "virtual", "dump", "--json"});
        });
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out, nullptr, false);
    }
    static std::string Slot(const nlohmann::json& dump, int profile, int slot) {
        const std::string block = dump["profile_blocks"][profile].get<std::string>();
        return block.substr(static_cast<std::size_t>(slot) * 6, 6);
    }
    void Apply() {
        ASSERT_TRUE(ClickOn(*window->Template().Control(ids::kApply)));
        ASSERT_TRUE(WaitUntil([&] { return !window->PendingChanges(); }));
    }
    std::vector<MacroAction> Rows() { return Editor()->Macros().Rows(); }

    std::unique_ptr<CompositeEditorLink> link;
};

TEST_F(EditorUnderX, AKeyClickedOpensTheEditorBesideItWhichCapturesKeysAndSavesThem) {
    const auto profile = RunProgram({(BinFolder() / "kovrelctl").string(), "profile", "3"});
    ASSERT_EQ(profile.exitCode, 0) << profile.err;
    Start();
    constexpr int kArea = 2;
    ASSERT_EQ(window->Keyboard().currentProfile.Get(), kArea);
    const QWidget& keyA = *window->Keys().Button(kKeyA);

    ASSERT_TRUE(ClickAndEdit(kKeyA, [&](Kovrel_DlgComposite& editor) {
        EXPECT_EQ(editor.RecordNumber(), kRecordA);
        // Beside the key, by the corner rules (and on the screen).
        const QRect key(keyA.mapToGlobal(QPoint(0, 0)), keyA.size());
        EXPECT_EQ(editor.pos(), dialogs::composite::EditorPosition(key, editor.size(),
                                                                   editor.screen()->geometry()));
        EXPECT_FALSE(editor.frameGeometry().intersects(key)) << "the editor covers the key";
        EXPECT_TRUE(editor.screen()->geometry().contains(editor.frameGeometry()));
        ASSERT_TRUE(Keys({QStringLiteral("key"), QString::number(kXRightCtrl)}));
        EXPECT_TRUE(WaitUntil([&] { return Field() == QStringLiteral("Right Ctrl"); }));
        ClickEditor(editor_ids::kOk);
        EXPECT_FALSE(editor.IsOpen());
    }));
    Apply();
    EXPECT_EQ(Slot(Dump(), kArea, kSlotA), "020110");

    // The key itself: its default function again.
    ASSERT_TRUE(ClickAndEdit(kKeyA, [&](Kovrel_DlgComposite&) {
        EXPECT_EQ(Field(), QStringLiteral("Right Ctrl"));
        ASSERT_TRUE(Keys({QStringLiteral("key"), QString::number(kXA)}));
        EXPECT_TRUE(WaitUntil([&] { return Field() == QStringLiteral("A"); }));
        ClickEditor(editor_ids::kOk);
    }));
    Apply();
    EXPECT_EQ(Slot(Dump(), kArea, kSlotA), "020204");

    // Print Screen is captured (from its release); a media key captures nothing.
    ASSERT_TRUE(ClickAndEdit(kKeyA, [&](Kovrel_DlgComposite& editor) {
        ASSERT_TRUE(Keys({QStringLiteral("key"), QString::number(kXPrint)}));
        EXPECT_TRUE(WaitUntil([&] { return editor.CapturedKey() == 0x137; }));
        EXPECT_EQ(Field(), QStringLiteral("Print Screen"));
        ASSERT_TRUE(Keys({QStringLiteral("key"), QString::number(kXMute)}));
        Pump(300);
        EXPECT_EQ(editor.CapturedKey(), 0x137);
        // The single-key page leaves the keyboard to the desktop.
        EXPECT_FALSE(editor.KeyboardGrabbed());
    }));
}

// Counts the presses of B the application receives, before any hook sees them: all but the
// first are the key's repeats (Qt marks them auto-repeat, or, with the X server's detectable
// auto-repeat under the grab, they come as presses of a key that is already down).
class RepeatCounter : public QObject {
public:
    RepeatCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~RepeatCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_B &&
            static_cast<QKeyEvent*>(event)->timestamp() != last_) {
            last_ = static_cast<QKeyEvent*>(event)->timestamp();
            ++presses;
        }
        return false;
    }

private:
    // One event passing on to parent widgets counts once; each press has its own time.
    quint64 last_ = 0;
};

int GrabProbe() {
    return QProcess::execute(QString::fromStdString((BinFolder() / "kovrel_grab_probe").string()),
                             {QStringLiteral("grab")});
}

TEST_F(EditorUnderX, RecordingFromRealKeysUnderAGrabThatIsReal) {
    profiles::SetRecordDelay(1);
    Start();
    const int area = window->Keyboard().currentProfile.Get();
    int repeats = 0;
    ASSERT_TRUE(ClickAndEdit(kKeyF5, [&](Kovrel_DlgComposite& editor) {
        ClickEditor(editor_ids::kMacroPage);
        ClickEditor(editor_ids::kAddMacro);
        ASSERT_EQ(editor.Macros().Current(), 0);
        EXPECT_EQ(GrabProbe(), 0); // nobody holds the keyboard yet
        ClickEditor(editor_ids::kRecord);
        ASSERT_TRUE(editor.Recording());
        ASSERT_TRUE(editor.KeyboardGrabbed());
        // The grab is the X server's: a second client cannot take the keyboard.
        EXPECT_EQ(GrabProbe(), 1);

        // A down, 300 ms, A up: the press keeps the pause, the release 0.
        ASSERT_TRUE(Keys({QStringLiteral("keydown"), QString::number(kXA), QStringLiteral("sleep"),
                          QStringLiteral("0.3"), QStringLiteral("keyup"), QString::number(kXA)}));
        ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 2; }));
        EXPECT_EQ(Rows()[0].key, 0x1E);
        EXPECT_EQ(Rows()[0].state, 0);
        EXPECT_GE(Rows()[0].delay, 280u);
        EXPECT_LE(Rows()[0].delay, 450u);
        EXPECT_EQ(Rows()[1], (MacroAction{0, 0x1E, 1}));

        // B held long enough to repeat: one press, one release.
        {
            RepeatCounter counter;
            ASSERT_TRUE(Keys({QStringLiteral("keydown"), QString::number(kXB)}));
            Pump(1200);
            ASSERT_TRUE(Keys({QStringLiteral("keyup"), QString::number(kXB)}));
            ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 4; }));
            Pump(100);
            repeats = counter.presses - 1;
        }
        EXPECT_GT(repeats, 0);
        EXPECT_EQ(Rows().size(), 4u);
        EXPECT_EQ(Rows()[2].key, 0x30);
        EXPECT_EQ(Rows()[3].state, 1);

        // Print Screen: a press made up before its release; the row before it takes 2 ms.
        ASSERT_TRUE(Keys({QStringLiteral("key"), QString::number(kXPrint)}));
        ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 6; }));
        EXPECT_EQ(Rows()[3].delay, 2u);
        EXPECT_EQ(Rows()[4].key, 0x137);
        EXPECT_EQ(Rows()[4].state, 0);
        EXPECT_EQ(Rows()[5], (MacroAction{0, 0x137, 1}));
        auto* list = EditorControl<controls::CReportList>(editor_ids::kActionList);
        EXPECT_EQ(list->RowCount(), 6);

        ClickEditor(editor_ids::kRecord); // Stop
        EXPECT_FALSE(editor.Recording());
        EXPECT_FALSE(editor.KeyboardGrabbed());
        EXPECT_EQ(GrabProbe(), 0);

        // The switch off: every recorded pause is 50 ms.
        ClickEditor(editor_ids::kAddMacro);
        ClickEditor(editor_ids::kRecordDelay);
        EXPECT_EQ(profiles::GetRecordDelay(), 0);
        ClickEditor(editor_ids::kRecord);
        ASSERT_TRUE(Keys({QStringLiteral("keydown"), QString::number(kXA), QStringLiteral("sleep"),
                          QStringLiteral("0.3"), QStringLiteral("keyup"), QString::number(kXA)}));
        ASSERT_TRUE(WaitUntil([&] { return Rows().size() == 2; }));
        EXPECT_EQ(Rows()[0], (MacroAction{50, 0x1E, 0}));
        EXPECT_EQ(Rows()[1], (MacroAction{0, 0x1E, 1}));
        ClickEditor(editor_ids::kRecord);
        // F5 plays the first macro.
        EditorControl<QComboBox>(editor_ids::kMacroName)->activated(0);
        ClickEditor(editor_ids::kOk);
        EXPECT_FALSE(editor.IsOpen());
    }));
    Apply();
    const nlohmann::json dump = Dump();
    EXPECT_EQ(Slot(dump, area, kSlotF5), "050100");
    // The macro image: its mark, two macros, the first with its six actions.
    const std::string image = dump["macro_memory"].get<std::string>();
    EXPECT_EQ(image.substr(0, 4), "AA55");
    EXPECT_EQ(image.substr(8, 4), "0200");
    auto lock = WorkingStore().Acquire();
    ASSERT_EQ(WorkingStore().Data().macros.size(), 2u);
    EXPECT_EQ(WorkingStore().Data().macros[0].actions.size(), 6u);
}

// A private X server for this program, started before the first test.
pid_t gServer = 0;

bool StartDisplay() {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    gServer = ::fork();
    if (gServer == 0) {
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x900x24",
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

} // namespace
} // namespace kovrel::app::test

int main(int argc, char** argv) {
    using namespace kovrel::app::test;
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests)) {
        gDisplay = StartDisplay();
    }
    ::setenv("QT_QPA_PLATFORM", gDisplay ? "xcb" : "offscreen", 1);
    const int result = RUN_ALL_TESTS();
    if (gServer > 0) {
        ::kill(gServer, SIGTERM);
        ::waitpid(gServer, nullptr, 0);
    }
    return result;
}
