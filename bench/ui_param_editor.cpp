// The parameter editor's display of a data set and its change notice, each figure against
// a plain Qt baseline in the same round.
//
// The set is a modular (Kip-family, series 18) drive's, built in memory: a control-module
// unit, eight drive-module axes on four two-axis modules and a power-module unit, each with
// the 11 groups of bench_param_sets.h (1,200 parameters a unit), and the hardware
// configuration that lists them, so the axis list is built as after a read.
//
// BM_Show_Set_Normal: UI_Show_ParaM_Worker showing axis 1 (one page a group, one axis);
//   each round also fills a plain QTabWidget with as many QTableWidget tabs holding the
//   same cells (same columns, widths, row height and font); `ratio` is the display's time
//   over that (the aim is at most 2). Both start each round without their pages.
// BM_Show_Set_Spread: the same with "spread all drive-module axes" checked: every group
//   page shows the eight axes side by side (aim: at most 2).
// BM_Notify_Para_Changed: Notify_Para_Changed for every station of one parameter on the
//   pages of axis 1 and a user-defined-group page holding the rows of that parameter's
//   group (the last row of the group, so the user page's name scan walks every row),
//   against one refresh of that group's page from the data set
//   (Flash_All_Par_From_DS_By_Group_1G1A); `ratio` aims at 2 at most. Before each of the
//   two the parameter's value changes, so each writes one changed cell.
#include "bench/bench_param_sets.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/Module_Base.h"
#include "app/Vcl_String_Grid.h"
#include "device/Device.h"
#include "device/Selected_Device.h"
#include "param/CUDG_SETUP.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Grid_FrameF.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMessageLogContext>
#include <QtGlobal>
#include <QTabWidget>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Unit_Def {
    int station, module_id, lid;
};

// Control module, four drive modules of two axes (stations 1 to 8), power module.
const std::vector<std::vector<Unit_Def>> Kip_Modules = {
    {{200, 1, 0x101}},
    {{1, 3, 0x301}, {2, 3, 0x302}},
    {{3, 3, 0x303}, {4, 3, 0x304}},
    {{5, 3, 0x305}, {6, 3, 0x306}},
    {{7, 3, 0x307}, {8, 3, 0x308}},
    {{100, 2, 0x201}},
};
const char* const Kip_Models[] = {"CM-B", "DM-2A", "DM-2A", "DM-2A", "DM-2A", "PM-B"};

void Kip_Set(CParaM_Worker& ds)
{
    std::mt19937 rng(18);
    size_t units = 0;
    for (const auto& m : Kip_Modules) units += m.size();
    add_bench_units(ds, int(units), rng);
    ds.Create_HWC();
    size_t n = 0;
    for (size_t m = 0; m < Kip_Modules.size(); ++m) {
        // Filled field by field: the module catalogue knows none of these models.
        auto module = std::make_unique<Module_Base>();
        module->modelName = Kip_Models[m];
        module->moduleID = Kip_Modules[m][0].module_id;
        for (const Unit_Def& d : Kip_Modules[m]) {
            CParaM_MUnit* u = ds.ModuleList[n++];
            u->nStationID = d.station;
            u->nModuleID = d.module_id;
            u->nLayoutID = d.lid;
            auto info = std::make_unique<Unit_Info>();
            info->stationID = d.station;
            info->layoutID = d.lid;
            info->tableID = 0;
            module->unitList.push_back(std::move(info));
        }
        module->unitCount = int32_t(module->unitList.size());
        ds.mptr_HWC->moduleList.push_back(std::move(module));
    }
}

// The cells of one page as its grid holds them, and how the grid is laid out.
struct Page_Cells {
    QString caption;
    bool visible = true;
    std::vector<std::vector<QString>> cells;
    std::vector<int> widths;
    int row_height = 16;
    QFont font;
};

// A shown editor of a Kip-family device with the set above, and a plain tab control of the
// same size beside it.
struct Stage {
    explicit Stage(bool spread)
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        dev.SetDevInf(inf);
        dev.Set_Dev_Name("Bench");
        editor = std::make_unique<TParaM_Editor_F>(nullptr, &dev);
        editor->ParaMWorker.DevInf = inf;
        Kip_Set(editor->ParaMWorker);
        editor->cbxSpreadAllAx->setChecked(spread);
        editor->resize(1400, 800);
        editor->show();
        plain.resize(editor->pgctlPara->size());
        plain.show();
    }
    ~Stage()
    {
        editor.reset();
        // Showing the editor made its device the selected one.
        if (selectedDevice == &dev) selectedDevice = nullptr;
    }
    // Deletions and layouts the last round left pending.
    static void Settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void Take_Pages()
    {
        pages.clear();
        for (int i = 0; i < editor->pgctlPara->count(); ++i) {
            const auto* g = editor->pgctlPara->widget(i)->findChild<Vcl_String_Grid*>();
            Page_Cells p;
            p.caption = editor->pgctlPara->tabText(i);
            p.visible = editor->pgctlPara->isTabVisible(i);
            if (g) {
                p.cells.assign(size_t(g->RowCount()), std::vector<QString>(size_t(g->ColCount())));
                for (int r = 0; r < g->RowCount(); ++r)
                    for (int c = 0; c < g->ColCount(); ++c) p.cells[size_t(r)][size_t(c)] = g->Cells(c, r);
                for (int c = 0; c < g->ColCount(); ++c) p.widths.push_back(g->ColWidths(c));
                p.row_height = g->DefaultRowHeight();
                p.font = g->font();
            }
            pages.push_back(std::move(p));
        }
    }
    size_t Cell_Count() const
    {
        size_t n = 0;
        for (const Page_Cells& p : pages) n += p.cells.size() * (p.cells.empty() ? 0 : p.cells[0].size());
        return n;
    }
    // Both without their pages (outside the times measured).
    void Empty()
    {
        editor->UI_Free_All_ParaGrid();
        while (plain.count() > 0) {
            QWidget* w = plain.widget(0);
            plain.removeTab(0);
            delete w;
        }
        Settle();
    }
    // The plain tab control filled with the same pages.
    void Plain_Fill()
    {
        for (const Page_Cells& p : pages) {
            auto* t = new QTableWidget;
            t->horizontalHeader()->hide();
            t->verticalHeader()->hide();
            t->setFont(p.font);
            const int rows = int(p.cells.size()), cols = rows ? int(p.cells[0].size()) : 0;
            t->setColumnCount(cols);
            t->setRowCount(rows);
            for (int c = 0; c < cols; ++c) t->setColumnWidth(c, p.widths[size_t(c)]);
            t->verticalHeader()->setDefaultSectionSize(p.row_height);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) t->setItem(r, c, new QTableWidgetItem(p.cells[size_t(r)][size_t(c)]));
            const int tab = plain.addTab(t, p.caption);
            plain.setTabVisible(tab, p.visible);
        }
    }

    Bench_Program program{"param_editor", true};
    Device dev;
    std::unique_ptr<TParaM_Editor_F> editor;
    QTabWidget plain;
    std::vector<Page_Cells> pages;
};

void Show_Against_Plain(benchmark::State& state, bool spread)
{
    Stage s(spread);
    if (!s.editor->UI_Show_ParaM_Worker() || s.editor->ParaGroupUIList.empty() ||
        s.editor->ParaGroupUIList[0]->pGridFrame->nLayoutMode != (spread ? 1 : 0)) {
        state.SkipWithError("the set was not shown");
        return;
    }
    s.Take_Pages();
    double shows = 0, plains = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.Empty();
        state.ResumeTiming();
        auto t0 = Clock::now();
        s.editor->UI_Show_ParaM_Worker();
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        shows += t;

        state.PauseTiming();
        t0 = Clock::now();
        s.Plain_Fill();
        plains += seconds_since(t0);
        Stage::Settle();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(s.pages.size());
    state.counters["cells"] = double(s.Cell_Count());
    state.counters["plain_us"] = 1e6 * plains / double(state.iterations());
    state.counters["ratio"] = plains > 0 ? shows / plains : 0.0;
}

void BM_Show_Set_Normal(benchmark::State& state) { Show_Against_Plain(state, false); }
void BM_Show_Set_Spread(benchmark::State& state) { Show_Against_Plain(state, true); }

void BM_Notify_Para_Changed(benchmark::State& state)
{
    Stage s(false);
    TParaM_Editor_F& ed = *s.editor;
    if (!ed.UI_Show_ParaM_Worker()) {
        state.SkipWithError("the set was not shown");
        return;
    }
    // The user-defined group: the rows of group 0, shown behind the group pages of axis 1.
    CParaM_MUnit* unit = ed.ParaMWorker.Get_MUnit_By_StationID(1);
    const int32_t cap = unit ? unit->Get_Group_Capacity_by_GID(0) : 0;
    CUDG_GROUP rows;
    rows.strGroupCaption = "Bench";
    for (int32_t p = 0; p < cap; ++p) rows.Add_Para({0, p, ""});
    CUDG_SETUP& setup = ed.ParaMWorker.Get_UDG_Setup();
    setup.paraGroupList = {rows};
    setup.nActiveGroupIndex = 0;
    if (cap < 1 || !ed.UI_Show_Para_Modue(unit) || !ed.Get_UDG_Page_Group_ST() ||
        ed.Get_UDG_Page_Group_ST()->pGridFrame->nLayoutMode != 2) {
        state.SkipWithError("the user-defined group was not shown");
        return;
    }
    TParaM_Grid_FrameF* group_page = ed.ParaGroupUIList[0]->pGridFrame;
    CParaM_Item* item = unit->Get_Para_By_GPID(0, cap - 1);
    Stage::Settle();
    int32_t value = 0;
    double notices = 0, refreshes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        item->Set_Value(++value % 100);
        state.ResumeTiming();
        auto t0 = Clock::now();
        ed.Notify_Para_Changed(-1, 0, cap - 1);
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        notices += t;

        state.PauseTiming();
        item->Set_Value(++value % 100);
        t0 = Clock::now();
        group_page->Flash_All_Par_From_DS_By_Group_1G1A();
        refreshes += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["pages"] = double(ed.ParaGroupUIList.size());
    state.counters["rows"] = double(cap);
    state.counters["refresh_us"] = 1e6 * refreshes / double(state.iterations());
    state.counters["ratio"] = refreshes > 0 ? notices / refreshes : 0.0;
}

BENCHMARK(BM_Show_Set_Normal)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Show_Set_Spread)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Notify_Para_Changed)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

static QtMessageHandler Default_Handler = nullptr;

int main(int argc, char** argv)
{
    // The offscreen platform warns at every showing of the editor's window that it cannot
    // pass size hints on; the figures are what the run is for.
    Default_Handler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& where, const QString& text) {
        if (!text.contains("propagateSizeHints") && Default_Handler) Default_Handler(type, where, text);
    });
    return Run_Widget_Benchmarks(argc, argv);
}
