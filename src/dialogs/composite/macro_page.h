#pragma once
// The composite editor's macro page: the macro editing model (model/macro_editor.h) wired to its
// controls. The name field lists the editor's macros and renames the current one as the user
// types; the action list shows the current macro's rows, with in-place edits of a cell of the
// selected row (key and state from a drop-down list over the cell, the delay in a numbers-only
// edit); the buttons add and delete macros, record, delete, clear and move actions; the cycle
// count field and the record-delay switch; the meter of the keyboard's macro memory.
//
// Recording: the page keeps the model's recording flag and the look of the record button in
// step and tells the window when recording starts or stops, so that the window installs or
// removes its recording hooks (and the keyboard grab) at the same moment.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace kovrel {
class MacroEditor;
}
namespace kovrel::skin {
class WindowTemplate;
}
namespace kovrel::controls {
class CReportList;
}

namespace kovrel::dialogs::composite {

class MacroPage : public QObject {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> modified;                // an edit changed something
        std::function<void(bool recording)> recording; // recording started or stopped
        std::function<int()> macroSpace;               // the keyboard's macro memory, bytes
        std::function<std::uint64_t()> now;            // the time recording starts at, ms
    };

    MacroPage(skin::WindowTemplate& controls, MacroEditor& editor, Callbacks callbacks);

    // Connects the page's controls once they exist; the columns of the action list.
    void Attach();
    // Widens the columns with the list, keeping their proportions (key 50, state 50, delay 70).
    void FitColumns();
    // At the editor's opening: the cycle count field "1", the record-delay switch from the
    // setting (written back at once), the editor's macro list in the name field, no macro shown.
    void Open();
    // Closing: recording stops, the list and the name field are emptied.
    void Close();

    // The macro page at the editor's opening on a macro key: the macro with this id current
    // (the first when none has it).
    void ShowAtOpening(std::uint32_t macroId);
    // The first time the page is shown later: the first macro when none is shown.
    void ShowFirstTime();

    // The page's commands (add, delete, record, delete action, clear actions, the four moves).
    bool OnCommand(int id);

    void StartRecording();
    void StopRecording();
    bool Recording() const;

    // After the recording hooks handed the model an event: shows the rows it added.
    void ShowRecordedRows(int rowsBefore);
    // The cycle count field's text into the model, as leaving the field does (before a commit).
    void SyncCycleField();
    // Everything from the model: names, current macro, rows, cycle count, enabled states, meter.
    void Refresh();
    void UpdateMeter();

private:
    controls::CReportList* List() const;
    void RefreshNames();
    void RefreshRows();
    void RefreshEnabled();
    void Changed();
    void OnNameChosen(int index);
    void OnNameEdited(const QString& text);
    void OnRowSelected(int row);
    void OnCellClicked(int row, int column);
    void OnCyclesLeft();
    void OnRecordDelayClicked(bool on);
    void ShowRow(int row);

    skin::WindowTemplate& controls_;
    MacroEditor& editor_;
    Callbacks callbacks_;
    bool refreshing_ = false;
};

} // namespace kovrel::dialogs::composite
