// The key and macro editor, offscreen: opening and cancelling it on a store with 100 macros of
// 2000 actions (the largest the keyboard model allows), and recording one key event into a macro
// that already holds 1998 actions, through the hooks, the list and the memory meter. The macro
// memory assessment alone on that largest list.

#include "dialogs/composite/composite_editor_host.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/kovrel_dlg_composite.h"
#include "model/configuration_store.h"
#include "model/macro_memory.h"
#include "platform/fakes.h"
#include "platform/temporary_home.h"
#include "profiles/settings.h"
#include "skin/core/language_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace kovrel;
using namespace kovrel::dialogs::composite;

// Answers the editor's host queries with fixed values: area 0, a 16 * 1024 = 16384-byte macro
// memory and a 34x34 button rect at (100, 100). The save and help callbacks do nothing.
class Host : public CompositeEditorHost {
public:
    int ActiveArea() override { return 0; }
    int MacroMemorySize() override { return 16 * 1024; }
    QRect ButtonScreenRect(int) override { return QRect(100, 100, 34, 34); }
    void AssignmentSaved() override {}
    void OpenHelp() override {}
};

// Resolves the running binary through /proc/self/exe, so this works only on Linux. read_symlink
// throws std::filesystem::filesystem_error if the link cannot be read.
std::filesystem::path ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// Builds kMaxMacros macros with ids 1..kMaxMacros. Names cycle through A..Z by m % 26, so macros 0
// and 26 are both "MacroA". Every action uses key 0x1E and a first field of 50, and its last field
// alternates 0, 1, 0, 1 by a % 2.
std::vector<MacroRecord> LargestMacroList(int actionsEach) {
    std::vector<MacroRecord> macros;
    for (int m = 0; m < kMaxMacros; ++m) {
        MacroRecord macro;
        macro.name = u"Macro" + std::u16string(1, static_cast<char16_t>(u'A' + m % 26));
        macro.macroId = static_cast<std::uint16_t>(m + 1);
        for (int a = 0; a < actionsEach; ++a) {
            macro.actions.push_back(MacroAction{50, 0x1E, static_cast<std::uint16_t>(a % 2)});
        }
        macros.push_back(std::move(macro));
    }
    return macros;
}

// The lock is held until the function returns, so it covers Replace. Record (0, 0x1E) is given
// macro 1, which is the first generated macro's id and the key that Edit(1058, 0x1E) opens.
void SetStore(std::vector<MacroRecord> macros, bool firstKeyPlaysMacro1) {
    auto lock = WorkingStore().Acquire();
    Configuration configuration = EmptyConfiguration();
    configuration.macros = std::move(macros);
    if (firstKeyPlaysMacro1) {
        configuration.Record(0, 0x1E).Set(AssignmentKind::Macro, 1);
    }
    WorkingStore().Replace(std::move(configuration));
}

// A zero-delay cancel is queued before each call to Edit. It fires from within Edit's event
// processing, so one iteration times one open and one cancel.
void BM_OpenAndCancelOnTheLargestStore(benchmark::State& state) {
    SetStore(LargestMacroList(kMaxMacroActions), true);
    Host host;
    Kovrel_DlgComposite editor(host, ProgramFolder());
    for (auto _ : state) {
        QTimer::singleShot(0, &editor, [&] { editor.CloseAsCancelled(); });
        editor.Edit(1058, 0x1E);
    }
}
BENCHMARK(BM_OpenAndCancelOnTheLargestStore)->Unit(benchmark::kMillisecond);

// Starts with kMaxMacroActions - 2 actions. The whole timed loop runs inside a timer callback
// queued before Edit, so the key events reach an open editor, and the first kRecord turns
// recording on before the first round.
void BM_RecordOneEventIntoANearlyFullMacro(benchmark::State& state) {
    SetStore(LargestMacroList(kMaxMacroActions - 2), true);
    Host host;
    Kovrel_DlgComposite editor(host, ProgramFolder());
    QTimer::singleShot(0, &editor, [&] {
        editor.OnCommand(ids::kRecord);
        std::uint64_t time = 1000;
        for (auto _ : state) {
            // Each round records a press and takes it away again, so the macro stays as full.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 56, 0, 0);
            // Timestamps start at 1010 and grow by 10 each round; the release reuses the press's
            // timestamp.
            press.setTimestamp(time += 10);
            QApplication::sendEvent(&editor, &press);
            state.PauseTiming();
            // Rows().size() - 1 selects the last row, which is the action just recorded.
            editor.Macros().SelectRow(static_cast<int>(editor.Macros().Rows().size()) - 1);
            editor.Macros().DeleteSelectedAction();
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, 56, 0, 0);
            release.setTimestamp(time);
            editor.OnCommand(ids::kRecord); // stop: the release is not recorded
            editor.OnCommand(ids::kRecord);
            state.ResumeTiming();
        }
        editor.CloseAsCancelled();
    });
    // The timer callback above fires inside this call and runs the whole benchmark loop before
    // cancelling.
    editor.Edit(1058, 0x1E);
}
BENCHMARK(BM_RecordOneEventIntoANearlyFullMacro)->Unit(benchmark::kMicrosecond);

// A model-only measurement with no dialog involved, against the same 16 * 1024 capacity as Host.
// DoNotOptimize keeps the result from being discarded.
void BM_AssessTheLargestMacroList(benchmark::State& state) {
    const std::vector<MacroRecord> macros = LargestMacroList(kMaxMacroActions);
    for (auto _ : state) {
        benchmark::DoNotOptimize(AssessMacroMemory(macros, 16 * 1024));
    }
}
BENCHMARK(BM_AssessTheLargestMacroList)->Unit(benchmark::kMicrosecond);

} // namespace

// QT_QPA_PLATFORM must be set before QApplication is constructed, or it has no effect. Settings
// are initialised with the temporary home's Documents folder before any benchmark runs.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::TemporaryHome home;
    platform::FakeServices services;
    QApplication application(argc, argv);
    LoadLanguageTable();
    profiles::InitialiseSettings(home.Path() / "Documents", ProgramFolder());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
