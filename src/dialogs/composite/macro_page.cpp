/*
 * Connects the macro editing model to the template's controls. Attach runs once the controls
 * exist, and Open and Close bracket each opening of the editor. Every command and control slot
 * first changes the model, then rebuilds the affected controls from it (Refresh and its parts) and
 * finally calls Changed, which passes a modification on to the window once. While the lists are
 * being rebuilt, refreshing_ keeps the list's own selection signals from feeding back into the
 * model. Recording starts and stops through the page, so the record button, the caption and the
 * window's recording callback stay in step; ShowRecordedRows inserts only the rows the recording
 * hooks added.
 */
#include "dialogs/composite/macro_page.h"

#include "controls/cell_drop_down_list.h"
#include "controls/cell_number_edit.h"
#include "controls/report_list.h"
#include "dialogs/composite/composite_ids.h"
#include "dialogs/composite/composite_texts.h"
#include "dialogs/composite/macro_memory_meter.h"
#include "model/macro_editor.h"
#include "model/macro_memory.h"
#include "profiles/settings.h"
#include "skin/core/language_table.h"
#include "skin/widgets/png_button.h"
#include "skin/widgets/window_template.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include <QStringList>
#include <algorithm>

namespace kovrel::dialogs::composite {
namespace {

// Columns of the action list: key, state, delay; widths in pixels.
constexpr int kKeyColumn = 0;
constexpr int kStateColumn = 1;
constexpr int kDelayColumn = 2;
constexpr int kKeyColumnWidth = 50;
constexpr int kStateColumnWidth = 50;
constexpr int kDelayColumnWidth = 70;
// Rows of the drop-down lists over a cell.
constexpr int kKeyListRows = 20;
constexpr int kStateListRows = 6;
// A name holds 249 characters; the field takes no more, so nothing typed is cut silently.
constexpr int kNameLength = 249;

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The order of the texts matches the column constants: key, state, delay.
QStringList RowTexts(const MacroAction& action) {
    return {Q(KeyName(action.key)), Q(MacroEditor::StateText(action.state)),
            Q(MacroEditor::DelayText(action.delay))};
}

} // namespace

// Any callback may be empty; each use checks it first.
MacroPage::MacroPage(skin::WindowTemplate& controls, MacroEditor& editor, Callbacks callbacks)
    : controls_(controls), editor_(editor), callbacks_(std::move(callbacks)) {}

controls::CReportList* MacroPage::List() const {
    return controls_.ControlAs<controls::CReportList>(ids::kActionList);
}

void MacroPage::Attach() {
    if (controls::CReportList* list = List()) {
        // The columns are inserted only while the list has none.
        if (list->ColumnCount() == 0) {
            list->InsertColumn(kKeyColumn, QString(), kKeyColumnWidth);
            list->InsertColumn(kStateColumn, QString(), kStateColumnWidth);
            list->InsertColumn(kDelayColumn, QString(), kDelayColumnWidth);
            list->SetColumnTextColor(kKeyColumn, controls::CReportList::GrayTextColor());
            list->SetColumnTextColor(kStateColumn, controls::CReportList::GrayTextColor());
        }
        connect(list, &controls::CReportList::selectedRowChanged, this, &MacroPage::OnRowSelected);
        connect(list, &controls::CReportList::selectedCellClicked, this, &MacroPage::OnCellClicked);
    }
    if (auto* names = controls_.ControlAs<QComboBox>(ids::kMacroName)) {
        names->setEditable(true);
        // Typed text never becomes a new item; OnNameEdited renames the current macro instead.
        names->setInsertPolicy(QComboBox::NoInsert);
        names->setMaxVisibleItems(20);
        names->lineEdit()->setMaxLength(kNameLength);
        connect(names, &QComboBox::activated, this, &MacroPage::OnNameChosen);
        connect(names->lineEdit(), &QLineEdit::textEdited, this, &MacroPage::OnNameEdited);
    }
    if (auto* cycles = controls_.ControlAs<QLineEdit>(ids::kCycles)) {
        // The validator accepts up to three digits, or nothing at all. The field owns the
        // validator as its parent.
        cycles->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,3}")), cycles));
        // Leaving the field sends its text to the model; OnCyclesLeft ignores text that is
        // unchanged.
        connect(cycles, &QLineEdit::editingFinished, this, &MacroPage::OnCyclesLeft);
    }
    if (auto* delay = controls_.ControlAs<QCheckBox>(ids::kRecordDelay)) {
        connect(delay, &QCheckBox::clicked, this, &MacroPage::OnRecordDelayClicked);
    }
}

void MacroPage::FitColumns() {
    controls::CReportList* list = List();
    if (!list || list->ColumnCount() < 3) {
        return;
    }
    // The widths are the narrowest the columns get; a wider list shares its room among them.
    constexpr int kTotal = kKeyColumnWidth + kStateColumnWidth + kDelayColumnWidth;
    // The room is the list's inner width less a scroll bar's width. For example, width 300, frame
    // 1 and a 17-pixel bar give 281, so scale is 281/170 and the columns become 82, 82 and 117.
    const int room =
        list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width();
    const double scale = std::max(1.0, static_cast<double>(room) / kTotal);
    list->SetColumnWidth(kKeyColumn, static_cast<int>(kKeyColumnWidth * scale));
    list->SetColumnWidth(kStateColumn, static_cast<int>(kStateColumnWidth * scale));
    // The delay column takes what is left, so the three widths add up to exactly the room.
    list->SetColumnWidth(kDelayColumn, room - static_cast<int>(kKeyColumnWidth * scale) -
                                           static_cast<int>(kStateColumnWidth * scale));
}

void MacroPage::Open() {
    // The switch's stored value is read and written back at once, as the editor opens.
    const bool recordDelay = profiles::SetRecordDelay(profiles::GetRecordDelay()) == 1;
    // The model opens with the record-delay value that came back from writing the setting.
    editor_.Open(recordDelay);
    if (auto* delay = controls_.ControlAs<QCheckBox>(ids::kRecordDelay)) {
        delay->setChecked(recordDelay);
    }
    if (auto* cycles = controls_.ControlAs<QLineEdit>(ids::kCycles)) {
        // "1" stays in the field until a macro becomes current, because Refresh rewrites the field
        // only then.
        cycles->setText(QStringLiteral("1"));
    }
    ShowRecordCaption(controls_, false);
    Refresh();
}

void MacroPage::Close() {
    StopRecording();
    editor_.Close();
    Refresh();
}

void MacroPage::ShowAtOpening(std::uint32_t macroId) {
    // The search is linear, and position 0 is used when no entry has the id.
    int position = 0;
    const auto& entries = editor_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].record.macroId == macroId) {
            position = static_cast<int>(i);
            break;
        }
    }
    editor_.MakeCurrent(position);
    Refresh();
}

void MacroPage::ShowFirstTime() {
    // A macro the user already made current is left as it is.
    if (editor_.Current() < 0) {
        editor_.MakeCurrent(0);
        Refresh();
    }
}

bool MacroPage::OnCommand(int id) {
    switch (id) {
    case ids::kAddMacro:
        editor_.AddMacro();
        break;
    case ids::kDeleteMacro:
        editor_.DeleteMacro();
        break;
    case ids::kRecord:
        // The record button toggles. Recording starts only while the action buttons are enabled,
        // and the branch returns without a refresh because Start and Stop update their own
        // controls.
        if (Recording()) {
            StopRecording();
        } else if (editor_.ActionButtonsEnabled()) {
            StartRecording();
        }
        return true;
    case ids::kDeleteAction:
        editor_.DeleteSelectedAction();
        break;
    case ids::kClearActions:
        editor_.ClearActions();
        break;
    case ids::kMoveTop:
        editor_.MoveSelectedToTop();
        break;
    case ids::kMoveUp:
        editor_.MoveSelectedUp();
        break;
    case ids::kMoveDown:
        editor_.MoveSelectedDown();
        break;
    case ids::kMoveBottom:
        editor_.MoveSelectedToBottom();
        break;
    default:
        return false;
    }
    // Every other command rebuilds all the controls from the model and then reports the change.
    Refresh();
    Changed();
    return true;
}

bool MacroPage::Recording() const {
    return editor_.Recording();
}

void MacroPage::StartRecording() {
    if (Recording()) {
        return;
    }
    // The start time is 0 when no clock callback was given.
    editor_.StartRecording(callbacks_.now ? callbacks_.now() : 0);
    ShowRecordCaption(controls_, true);
    if (auto* record = controls_.ControlAs<skin::CPngButton>(ids::kRecord)) {
        record->SetChecked(true, true);
    }
    RefreshEnabled();
    if (callbacks_.recording) {
        callbacks_.recording(true);
    }
}

void MacroPage::StopRecording() {
    // The flag is read before stopping, so the window hears of a stop only when recording was
    // really on; Close stops unconditionally.
    const bool wasRecording = Recording();
    editor_.StopRecording();
    ShowRecordCaption(controls_, false);
    if (auto* record = controls_.ControlAs<skin::CPngButton>(ids::kRecord)) {
        record->SetChecked(false, true);
    }
    RefreshEnabled();
    if (wasRecording && callbacks_.recording) {
        callbacks_.recording(false);
    }
}

void MacroPage::ShowRecordedRows(int rowsBefore) {
    controls::CReportList* list = List();
    const auto& rows = editor_.Rows();
    const int added = static_cast<int>(rows.size()) - rowsBefore;
    // With no new rows the model may still have changed, so the change is still reported.
    if (!list || added <= 0) {
        Changed();
        return;
    }
    // A recorded row goes right after the selection and takes the pause of the row before it.
    const int last = editor_.SelectedRow();
    // The new rows end at the selection. For example, 4 rows before, 6 now and the selection at 3
    // give new rows 2 and 3; row 1's delay cell is rewritten, because the model may have changed
    // its pause.
    const int first = last - added + 1;
    // This keeps the list's selection signals from reselecting rows in the model during the
    // insertion.
    refreshing_ = true;
    for (int row = first; row <= last; ++row) {
        list->InsertRow(row, RowTexts(rows[row]));
    }
    if (first > 0) {
        list->SetItemText(first - 1, kDelayColumn,
                          Q(MacroEditor::DelayText(rows[first - 1].delay)));
    }
    list->SetSelectedRow(last);
    list->EnsureVisible(last);
    refreshing_ = false;
    // Only the meter is refreshed here; the names and enabled states do not change while
    // recording.
    UpdateMeter();
    Changed();
}

void MacroPage::SyncCycleField() {
    OnCyclesLeft();
}

void MacroPage::Refresh() {
    RefreshNames();
    RefreshRows();
    if (auto* cycles = controls_.ControlAs<QLineEdit>(ids::kCycles)) {
        // The field is not overwritten while no macro is current.
        if (editor_.Current() >= 0) {
            cycles->setText(Q(editor_.CycleField()));
        }
    }
    RefreshEnabled();
    UpdateMeter();
}

void MacroPage::RefreshNames() {
    auto* names = controls_.ControlAs<QComboBox>(ids::kMacroName);
    if (!names) {
        return;
    }
    refreshing_ = true;
    // The blocker keeps clear, addItem and setCurrentIndex from sending activated back into
    // OnNameChosen.
    const QSignalBlocker block(names);
    names->clear();
    for (const MacroEditor::Entry& entry : editor_.Entries()) {
        names->addItem(Q(entry.displayName));
    }
    // With no current macro the index is -1, which leaves no item chosen, and the edit text is
    // emptied as well.
    names->setCurrentIndex(editor_.Current());
    if (editor_.Current() < 0) {
        names->setEditText(QString());
    }
    refreshing_ = false;
}

void MacroPage::RefreshRows() {
    controls::CReportList* list = List();
    if (!list) {
        return;
    }
    refreshing_ = true;
    // Repainting is held off until every row is in place.
    list->setUpdatesEnabled(false);
    list->DeleteAllRows();
    const auto& rows = editor_.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list->InsertRow(static_cast<int>(i), RowTexts(rows[i]));
    }
    list->SetSelectedRow(editor_.SelectedRow());
    if (editor_.SelectedRow() >= 0) {
        list->EnsureVisible(editor_.SelectedRow());
    }
    list->setUpdatesEnabled(true);
    refreshing_ = false;
}

void MacroPage::RefreshEnabled() {
    const bool actions = editor_.ActionButtonsEnabled();
    // Record and the action buttons share one enabled state, and the macro controls share another.
    for (int id : {ids::kRecord, ids::kDeleteAction, ids::kClearActions, ids::kMoveTop,
                   ids::kMoveUp, ids::kMoveDown, ids::kMoveBottom}) {
        if (QWidget* button = controls_.Control(id)) {
            button->setEnabled(actions);
        }
    }
    const bool macros = editor_.MacroControlsEnabled();
    for (int id : {ids::kAddMacro, ids::kDeleteMacro, ids::kMacroName}) {
        if (QWidget* control = controls_.Control(id)) {
            control->setEnabled(macros);
        }
    }
}

void MacroPage::UpdateMeter() {
    if (auto* meter = controls_.ControlAs<MacroMemoryMeter>(ids::kMemoryMeter)) {
        meter->Show(
            AssessEditedMacros(editor_, callbacks_.macroSpace ? callbacks_.macroSpace() : 0));
    }
}

void MacroPage::Changed() {
    // The model's flag is cleared before the callback runs, so several edits between two calls
    // produce a single notification.
    if (editor_.Modified()) {
        editor_.ClearModified();
        if (callbacks_.modified) {
            callbacks_.modified();
        }
    }
}

void MacroPage::OnNameChosen(int index) {
    // Only the rows, cycles, enabled states and meter follow the choice; the name list itself is
    // unchanged.
    editor_.SelectMacro(index);
    RefreshRows();
    if (auto* cycles = controls_.ControlAs<QLineEdit>(ids::kCycles)) {
        cycles->setText(Q(editor_.CycleField()));
    }
    RefreshEnabled();
    UpdateMeter();
    Changed();
}

void MacroPage::OnNameEdited(const QString& text) {
    auto* names = controls_.ControlAs<QComboBox>(ids::kMacroName);
    // This is read before the rename, which may create the first macro; in that case the name also
    // becomes the list's first item and the rest of the page is filled in.
    const bool wasEmpty = editor_.Entries().empty();
    editor_.RenameMacro(text.toStdU16String());
    if (names && editor_.Current() >= 0) {
        // The list entry follows the typing; the cursor stays where the user types.
        QLineEdit* edit = names->lineEdit();
        const int cursor = edit->cursorPosition();
        const QSignalBlocker block(names);
        if (wasEmpty) {
            names->addItem(text);
            names->setCurrentIndex(editor_.Current());
            RefreshRows();
            if (auto* cycles = controls_.ControlAs<QLineEdit>(ids::kCycles)) {
                cycles->setText(Q(editor_.CycleField()));
            }
            RefreshEnabled();
        } else {
            names->setItemText(editor_.Current(), text);
        }
        // The edit text and cursor are restored, because changing the list's items can replace
        // what the user is typing.
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }
    UpdateMeter();
    Changed();
}

void MacroPage::OnRowSelected(int row) {
    // Selection changes caused by rebuilding the list are ignored.
    if (!refreshing_) {
        editor_.SelectRow(row);
    }
}

void MacroPage::OnCellClicked(int row, int column) {
    controls::CReportList* list = List();
    // The row is checked against the model's rows, not the list's.
    if (!list || row < 0 || row >= static_cast<int>(editor_.Rows().size())) {
        return;
    }
    editor_.SelectRow(row);
    // The action is copied, so the drop-down opens on the values the row had when it was clicked.
    const MacroAction action = editor_.Rows()[row];
    switch (column) {
    case kKeyColumn: {
        QStringList names;
        for (int position = 0; position < kKeyListSize; ++position) {
            names << Q(std::u16string(KeyListName(position)));
        }
        auto* drop = controls::CCellDropDownList::OpenOver(
            *list, row, column, names, KeyListPosition(action.key), kKeyListRows);
        if (drop) {
            connect(drop, &controls::CCellDropDownList::chosen, this, [this, row](int position) {
                // The row is selected again because the selection may have moved while the list
                // was open; ShowRow then rewrites only that row.
                editor_.SelectRow(row);
                editor_.EditKeyCell(position);
                ShowRow(row);
            });
        }
        break;
    }
    case kStateColumn: {
        // A state's value is its index in this list.
        const QStringList states{Q(MacroEditor::StateText(0)), Q(MacroEditor::StateText(1))};
        auto* drop = controls::CCellDropDownList::OpenOver(*list, row, column, states, action.state,
                                                           kStateListRows);
        if (drop) {
            connect(drop, &controls::CCellDropDownList::chosen, this, [this, row](int state) {
                editor_.SelectRow(row);
                editor_.EditStateCell(static_cast<std::uint16_t>(state));
                ShowRow(row);
            });
        }
        break;
    }
    case kDelayColumn: {
        // Recording stops first, so digits typed into the delay edit are not recorded as actions.
        StopRecording();
        auto* edit =
            controls::CCellNumberEdit::OpenOver(*list, row, column, list->ItemText(row, column));
        if (edit) {
            connect(edit, &controls::CCellNumberEdit::left, this, [this, row](const QString& text) {
                editor_.SelectRow(row);
                editor_.EditDelayCell(text.toStdU16String());
                ShowRow(row);
            });
        }
        break;
    }
    default:
        // Clicks outside the three columns go to the model unchanged.
        editor_.EditOtherCell();
        break;
    }
}

void MacroPage::ShowRow(int row) {
    controls::CReportList* list = List();
    const auto& rows = editor_.Rows();
    if (list && row >= 0 && row < static_cast<int>(rows.size())) {
        const QStringList texts = RowTexts(rows[row]);
        for (int column = 0; column < texts.size(); ++column) {
            list->SetItemText(row, column, texts[column]);
        }
    }
    // The change is reported even when the row no longer exists.
    Changed();
}

void MacroPage::OnCyclesLeft() {
    auto* cycles = controls_.ControlAs<QLineEdit>(ids::kCycles);
    // Leaving the field unchanged is no edit.
    if (!cycles || cycles->text().toStdU16String() == editor_.CycleField()) {
        return;
    }
    editor_.EditCycles(cycles->text().toStdU16String());
    // The field then shows the text the model kept.
    cycles->setText(Q(editor_.CycleField()));
    Changed();
}

void MacroPage::OnRecordDelayClicked(bool on) {
    // The model gets the value the setting reports after the write, not the box's state directly.
    editor_.SetRecordDelay(profiles::SetRecordDelay(on ? 1 : 0) == 1);
    Changed();
}

} // namespace kovrel::dialogs::composite
