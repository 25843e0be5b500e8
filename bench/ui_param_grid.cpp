// The parameter grid frame, each figure against a plain QTableWidget in the same round.
//
// BM_Fill_Group_200_Rows: Setup_Grid_1G1A of a group of 200 parameters (one axis); each
//   round also fills a plain QTableWidget with the same cells; `ratio` is the set-up's time
//   over that (the aim is at most 2). Both start each round without their rows.
// BM_Fill_All_Axes_16: Setup_Grid_1GAA of a group of 200 parameters on a data set of 16
//   drive-module units, against the same plain fill (aim: at most 2).
// BM_Repaint_Group_200_Rows / BM_Repaint_All_Axes_16: a full repaint (grab()) of the
//   frame's grid against the plain table's, both the same size and holding the same cells
//   (aim: at most 2).
// BM_Repaint_User_Group_vs_Group: the repaint of a user-defined one-axis page (layout 2,
//   rows found by name) against that of the group page of the same 200 rows (layout 0);
//   `ratio` aims at 1.2 at most.
//
// The program is started as for a window test (its language files, so the descriptions
// and units are looked up as in the program); the data set is built in memory and no
// drive is involved.
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "app/Vcl_String_Grid.h"
#include "device/Device.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param/TParaM_Grid_FrameF.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rows = 200, Axes = 16;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A Kip-like device whose data set holds `axes` drive-module units (stations 1 ..), group 0
// of `Rows` parameters each (and the hidden groups), unsigned 16 bits 0 ~ 65535, every fifth one read-only and every
// seventh one modified.
class Bench_Device : public Device {
public:
    explicit Bench_Device(int axes)
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        SetDevInf(inf);
        ds.DevInf = inf;
        Set_ParaM_Worker(&ds);
        for (int a = 0; a < axes; ++a) {
            auto* u = new CParaM_MUnit(&ds);
            u->nStationID = a + 1;
            u->nLayoutID = 0x300 + a;
            u->nModuleID = 3;
            // Group 0, and the hidden groups H1, H2 and the motor's PM as a drive's set has
            // them (the unit texts ask PM.000 for the motor kind).
            u->Setup_Group_Size(1, 3);
            u->Setup_Group_Capacity(0, Rows);
            for (int g = -1; g >= -3; --g) u->Setup_Group_Capacity(g, 16);
            for (int g = -3; g < 0; ++g)
                for (int p = 0; p < 16; ++p) u->Get_Para_By_GPID(g, p)->Set_GPID(g, p);
            for (int p = 0; p < Rows; ++p) {
                CParaM_Item* it = u->Get_Para_By_GPID(0, p);
                it->Set_GPID(0, p);
                it->nConfigVer = 3;
                it->Get_sConfig()[6] = 0x0008;
                it->Get_sConfig()[7] = p % 5 == 0 ? 0x0004 : 0;
                it->Update_Cofig(65535, 0, 0);
                it->Set_Value(p * 3 + a);
                it->Set_Modified(p % 7 == 0);
            }
            ds.ModuleList.push_back(u);
        }
    }
    ~Bench_Device() override { Set_ParaM_Worker(nullptr); }
    CParaM_Worker ds;
};

// A frame on a shown window of a fixed size, and a plain table beside it made to look the
// same: the same size, font, column widths, row height, fixed rows and columns, no headers.
struct Stage {
    explicit Stage(int axes) : dev(axes)
    {
        window.resize(1400, 800);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1400, 800);
        window.show();
        plain.resize(frame->strgPara->size());
        plain.horizontalHeader()->hide();
        plain.verticalHeader()->hide();
        plain.setFont(frame->strgPara->font());
        plain.show();
    }
    // The frame's cells, as texts, after a set-up.
    void Take_Cells()
    {
        const Vcl_String_Grid* g = frame->strgPara;
        cells.assign(size_t(g->RowCount()), std::vector<QString>(size_t(g->ColCount())));
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) cells[size_t(r)][size_t(c)] = g->Cells(c, r);
        widths.clear();
        for (int c = 0; c < g->ColCount(); ++c) widths.push_back(g->ColWidths(c));
        row_height = g->DefaultRowHeight();
    }
    // Both grids emptied of their rows (outside the times measured), so each fill makes
    // its cells afresh rather than setting texts they already hold.
    void Empty()
    {
        frame->strgPara->Set_RowCount(1);
        plain.clear();
        plain.setRowCount(0);
    }
    // The plain table filled with the same cells.
    void Plain_Fill()
    {
        const int rows = int(cells.size()), cols = rows ? int(cells[0].size()) : 0;
        plain.setColumnCount(cols);
        plain.setRowCount(rows);
        for (int c = 0; c < cols; ++c) plain.setColumnWidth(c, widths[size_t(c)]);
        plain.verticalHeader()->setDefaultSectionSize(row_height);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) plain.setItem(r, c, new QTableWidgetItem(cells[size_t(r)][size_t(c)]));
    }

    Bench_Device dev;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
    QTableWidget plain;
    std::vector<std::vector<QString>> cells;
    std::vector<int> widths;
    int row_height = 16;
};

CUDG_GROUP Same_Rows()
{
    CUDG_GROUP g;
    g.strGroupCaption = "Bench";
    for (int p = 0; p < Rows; ++p) g.Add_Para({0, p, ""});
    return g;
}

template <class Setup> void Fill_Against_Plain(benchmark::State& state, int axes, Setup&& setup)
{
    Bench_Program program("param_grid");
    Stage s(axes);
    if (!setup(s)) {
        state.SkipWithError("the page was not set up");
        return;
    }
    s.Take_Cells();
    double fills = 0, plains = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Empty();
        state.ResumeTiming();
        auto t0 = Clock::now();
        setup(s);
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        fills += t;

        state.PauseTiming();
        t0 = Clock::now();
        s.Plain_Fill();
        plains += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["cells"] = double(s.cells.size() * (s.cells.empty() ? 0 : s.cells[0].size()));
    state.counters["plain_us"] = 1e6 * plains / double(state.iterations());
    state.counters["ratio"] = plains > 0 ? fills / plains : 0.0;
}

template <class Setup> void Repaint_Against_Plain(benchmark::State& state, int axes, Setup&& setup)
{
    Bench_Program program("param_grid");
    Stage s(axes);
    if (!setup(s)) {
        state.SkipWithError("the page was not set up");
        return;
    }
    s.Take_Cells();
    s.Plain_Fill();
    double grabs = 0, plains = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(s.frame->strgPara->grab());
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        grabs += t;

        state.PauseTiming();
        t0 = Clock::now();
        benchmark::DoNotOptimize(s.plain.grab());
        plains += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["plain_us"] = 1e6 * plains / double(state.iterations());
    state.counters["ratio"] = plains > 0 ? grabs / plains : 0.0;
}

bool Group_Page(Stage& s) { return s.frame->Setup_Grid_1G1A(nullptr, &s.dev, &s.dev.ds, 0x300, 0); }
bool All_Axes_Page(Stage& s) { return s.frame->Setup_Grid_1GAA(nullptr, &s.dev, &s.dev.ds, 0); }

void BM_Fill_Group_200_Rows(benchmark::State& state) { Fill_Against_Plain(state, 1, Group_Page); }
void BM_Fill_All_Axes_16(benchmark::State& state) { Fill_Against_Plain(state, Axes, All_Axes_Page); }
void BM_Repaint_Group_200_Rows(benchmark::State& state) { Repaint_Against_Plain(state, 1, Group_Page); }
void BM_Repaint_All_Axes_16(benchmark::State& state) { Repaint_Against_Plain(state, Axes, All_Axes_Page); }

void BM_Repaint_User_Group_vs_Group(benchmark::State& state)
{
    Bench_Program program("param_grid");
    Stage user(1), group(1);
    const CUDG_GROUP rows = Same_Rows();
    if (!user.frame->Setup_Grid_UDG_1G1A(nullptr, &user.dev, &user.dev.ds, 0x300, rows) || !Group_Page(group) ||
        user.frame->strgPara->RowCount() != group.frame->strgPara->RowCount()) {
        state.SkipWithError("the pages were not set up alike");
        return;
    }
    double users = 0, groups = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(user.frame->strgPara->grab());
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        users += t;

        state.PauseTiming();
        t0 = Clock::now();
        benchmark::DoNotOptimize(group.frame->strgPara->grab());
        groups += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["group_us"] = 1e6 * groups / double(state.iterations());
    state.counters["ratio"] = groups > 0 ? users / groups : 0.0;
}

BENCHMARK(BM_Fill_Group_200_Rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_All_Axes_16)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_Group_200_Rows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_All_Axes_16)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repaint_User_Group_vs_Group)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
