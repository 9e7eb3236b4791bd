// The action list at its largest: 2000 rows shown (as a macro with 2000 actions is loaded), and
// one recorded row inserted after the selection and scrolled into view in a full list, offscreen.

#include "controls/report_list.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

using kovrel::controls::CReportList;

constexpr int kMaxActions = 2000;

// Fixes the list at 190x300 with three columns of widths 50, 50 and 70 (170 in all), greys the
// first two, and shows the list before any rows are added.
void SetUpColumns(CReportList& list) {
    list.resize(190, 300);
    list.InsertColumn(0, QStringLiteral("Key"), 50);
    list.InsertColumn(1, QStringLiteral("State"), 50);
    list.InsertColumn(2, QStringLiteral("Delay (ms)"), 70);
    list.SetColumnTextColor(0, CReportList::GrayTextColor());
    list.SetColumnTextColor(1, CReportList::GrayTextColor());
    list.show();
}

// Each iteration clears the list and refills all 2000 rows, with delay texts 0, 10, ..., 19990.
// processEvents runs the pending events inside the timed region.
void BM_LoadFullMacro(benchmark::State& state) {
    CReportList list;
    SetUpColumns(list);
    for (auto _ : state) {
        list.DeleteAllRows();
        for (int row = 0; row < kMaxActions; ++row) {
            list.InsertRow(row, {QStringLiteral("Right Ctrl"), QStringLiteral("  ↑"),
                                 QString::number(row * 10)});
        }
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LoadFullMacro)->Unit(benchmark::kMillisecond);

// Starts with 1999 rows and row 1000 selected. Each timed round inserts at row 1001, writes "300"
// into the previous row's third column, then selects and scrolls to the new row. The untimed part
// deletes it and selects row 1000 again, so every round starts from 1999 rows.
void BM_RecordedRowIntoFullList(benchmark::State& state) {
    CReportList list;
    SetUpColumns(list);
    for (int row = 0; row < kMaxActions - 1; ++row) {
        list.InsertRow(row, {QStringLiteral("A"), QStringLiteral("↓"), QStringLiteral("50")});
    }
    list.SetSelectedRow(1000);
    for (auto _ : state) {
        const int row = list.InsertRow(list.SelectedRow() + 1,
                                       {QStringLiteral("A"), QStringLiteral("  ↑"), QString()});
        list.SetItemText(row - 1, 2, QStringLiteral("300"));
        list.SetSelectedRow(row);
        list.EnsureVisible(row);
        QCoreApplication::processEvents();
        state.PauseTiming();
        list.DeleteRow(row);
        list.SetSelectedRow(1000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordedRowIntoFullList)->Unit(benchmark::kMicrosecond);

} // namespace

// The offscreen platform must be chosen before QApplication is constructed.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
