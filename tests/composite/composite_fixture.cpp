/*
 * Builds the shared Qt application and the per-test state that the composite editor tests run on.
 * A single QApplication is made once for the whole program. Each test then gets English texts from
 * a copy of the shipped language file inside a private home, settings, an empty working store and
 * finally the editor. The key helpers build X11-style key events and deliver them through the
 * application to the focused widget. WhileOpen queues the test body on the editor's own event loop
 * before calling Edit, so the body runs while that loop is up. The record and macro helpers always
 * change the working store under its lock.
 */
#include "composite_fixture.h"

#include "profiles/settings.h"
#include "skin/core/language_file.h"
#include "skin/core/language_table.h"

#include <QApplication>
#include <QTimer>

#include <unistd.h>

namespace kovrel::dialogs::composite::test {
namespace {

// One QApplication for the whole test program, made before the first test.
class QtEnvironment : public ::testing::Environment {
public:
    // The argument count and array are static because QApplication keeps references to them for
    // its whole life. The offscreen platform is set only when no platform is chosen, so a caller
    // can still pick another one.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "composite_tests";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_ = nullptr;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

std::filesystem::path ProgramFolder() {
    // On Linux /proc/self/exe links to the running executable, so the result is the test binary's
    // own folder whatever the current folder is.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

void SendKey(QWidget& editor, QEvent::Type type, const Key& key, std::uint64_t timestamp,
             bool autoRepeat) {
    // The native scan code is the evdev code plus 8, as X11 numbers keys: A, with code 30, is sent
    // as 38.
    QKeyEvent event(type, key.qtKey, key.modifiers, static_cast<quint32>(key.evdev + 8), 0, 0,
                    key.text, autoRepeat);
    event.setTimestamp(timestamp);
    // The focused widget gets the event only when it lies in the editor's window. Otherwise, for
    // example when nothing has focus, the editor itself gets it.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != editor.window()) {
        target = &editor;
    }
    QApplication::sendEvent(target, &event);
}

void PressAndRelease(QWidget& editor, const Key& key, std::uint64_t timestamp) {
    SendKey(editor, QEvent::KeyPress, key, timestamp);
    // A given time stamp puts the release 10 after the press; a zero time stamp stays zero for
    // both events.
    SendKey(editor, QEvent::KeyRelease, key, timestamp ? timestamp + 10 : 0);
}

CompositeEditorTest::CompositeEditorTest() {
    // The shipped texts, from a copy, in English.
    const std::filesystem::path language = home.Path() / "language.ini";
    std::filesystem::copy_file(ProgramFolder() / "Skins" / "language.ini", language);
    OverrideLanguageFiles(LanguageFiles{language, home.Path() / "user-language.ini"});
    SetLanguageSwitchFlag(kLanguageEnglish);
    LoadLanguageTable();
    profiles::InitialiseSettings(home.Path() / "Documents", ProgramFolder());
    WorkingStore().Replace(EmptyConfiguration());
    editor = std::make_unique<Kovrel_DlgComposite>(host, ProgramFolder());
}

// The editor is destroyed first, before the store and language table it reads from are reset.
CompositeEditorTest::~CompositeEditorTest() {
    editor.reset();
    WorkingStore().Replace(EmptyConfiguration());
    OverrideLanguageFiles(std::nullopt);
    ResetLanguageTable();
}

int CompositeEditorTest::WhileOpen(int controlId, int record, const std::function<void()>& body) {
    // A refused editor never runs its loop: the body then does not run at all.
    const int session = ++sessions_;
    QTimer::singleShot(0, editor.get(), [this, body, session] {
        if (session != sessions_ || !editor->IsOpen()) {
            return;
        }
        body();
        if (editor->IsOpen()) {
            editor->CloseAsCancelled();
        }
    });
    return editor->Edit(controlId, record);
}

KeyRecord CompositeEditorTest::Record(int number) {
    auto lock = WorkingStore().Acquire();
    return WorkingStore().Data().Record(host.area, number);
}

void CompositeEditorTest::SetRecord(int number, const KeyRecord& record) {
    auto lock = WorkingStore().Acquire();
    WorkingStore().Data().Record(host.area, number) = record;
}

void CompositeEditorTest::SetMacros(std::vector<MacroRecord> macros) {
    auto lock = WorkingStore().Acquire();
    WorkingStore().Data().macros = std::move(macros);
}

std::vector<std::u16string> CompositeEditorTest::Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& call : services.messageBox.Calls()) {
        texts.push_back(call.text);
    }
    return texts;
}

} // namespace kovrel::dialogs::composite::test
