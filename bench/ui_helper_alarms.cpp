// The setting helper's group-4 page.
//
// BM_Show_P400_2000_Alarms: Show_Para_Page of P4.000 with an alarm-information file of
// 2,000 sections of the drive's model (the section names read into the memo, each
// section's "HEX" value and name read, both alarm lists filled and the value's alarms
// selected). Each round also times filling a plain QComboBox with the same 2,001 texts;
// `ratio` is the showing's time over that.
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "tests/support/Recording_Ui.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "main/App_Start.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Helper_Page_G4_F.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QStringList>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Alarms = 2000;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The program started as for a window test, with an alarm file of the Vel model's
// sections "ALARM_GVel_<code>".
struct Program : Bench_Program {
    Program() : Bench_Program("helper_alarms", false, [](const fs::path& prog) {
        {
            std::ofstream f(prog / "Language/AlarmInf.ini", std::ios::trunc);
            char buf[128];
            for (int i = 0; i < Alarms; ++i) {
                std::snprintf(buf, sizeof buf, "[ALARM_GVel_%03X]\nHEX=AL%03X\nName0=Alarm number %d\n", i + 1, i + 1, i + 1);
                f << buf;
            }
        }
        platform::IniFile ini(prog / "APP.ini");
        ini.WriteInteger("Global", "FirstOpen", 1);
        ini.UpdateFile();
    })
    {}
};

// A Vel device with a data set holding P4.000.
class Bench_Device : public Device {
public:
    Bench_Device()
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        SetDevInf(inf);
        Set_Dev_No(1);
        ds.DevInf = inf;
        Set_ParaM_Worker(&ds);
        auto* unit = new CParaM_MUnit(&ds);
        unit->nStationID = 0;
        unit->Setup_Group_Size(5, 0);
        for (int g = 0; g < 5; ++g) unit->Setup_Group_Capacity(g, 12);
        CParaM_Item* it = unit->Get_Para_By_GPID(4, 0);
        it->Set_GPID(4, 0);
        it->nConfigVer = 3;
        it->sConfig[6] = 0x0089;   // unsigned 32 bits, hexadecimal
        it->Update_Cofig(0x7FFFFFFF, 0, 0);
        it->Set_Value(0x03E80100);   // alarms 0x100 and 0x3E8
        ds.ModuleList.push_back(unit);
    }
    ~Bench_Device() override { Set_ParaM_Worker(nullptr); }
    CParaM_Worker ds;
};

void BM_Show_P400_2000_Alarms(benchmark::State& state)
{
    Program program;
    if (!currentProject) {
        state.SkipWithError("the forms were not created");
        return;
    }
    auto* dev = new Bench_Device;
    currentProject->DevVector.push_back(dev);
    TParaM_Helper_Page_G4_F page(nullptr);
    page.Link_Objects(dev, &dev->ds);
    if (page.Show_Para_Page(0, 4, 0) != 1 || page.cbP400L->count() != Alarms + 1 ||
        page.cbP400L->currentIndex() != 0x100 || page.cbP400H->currentIndex() != 0x3E8) {
        state.SkipWithError("the alarms were not shown");
        return;
    }
    QStringList texts;
    for (int i = 0; i < page.cbP400L->count(); ++i) texts << page.cbP400L->itemText(i);

    QComboBox plain;
    double shows = 0, fills = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        page.Show_Para_Page(0, 4, 0);
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        shows += t;

        state.PauseTiming();
        t0 = Clock::now();
        plain.clear();
        for (const QString& s : texts) plain.addItem(s);
        plain.setCurrentIndex(0x100);
        fills += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["plain_us"] = 1e6 * fills / double(state.iterations());
    state.counters["ratio"] = fills > 0 ? shows / fills : 0.0;
}
BENCHMARK(BM_Show_P400_2000_Alarms)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
