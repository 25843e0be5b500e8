// The Parameter Helper window.
//
// BM_Show_Para_Field_1000: Show_Para_Field of a parameter whose one field is a list of
// 1,000 values (the description looked up, the list frame built and filled with each
// value's text, the value shown, the attributes and the help page). Each round also times
// filling a plain QComboBox with the same 1,000 texts; `ratio` is the showing's time over
// that (the aim is at most 2).
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_ui_program.h"
#include "tests/support/Recording_Ui.h"
#include "device/Device.h"
#include "main/App_Start.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TPara_Field_Frame_ComboBox_F.h"
#include "param/TPara_Field_View_F.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QStringList>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

const char* const kDescription = R"(<?xml version="1.0" encoding="utf-8"?>
<PFDD>
  <Content>
    <Para_Field2>
      <Group GID="1">
        <Para GID="1" PID="0">
          <Field name="X" vcl="ComboBox" BitS="0" BitE="15" LangSec="P1_X"><item_pour start="0" end="999"/></Field>
        </Para>
      </Group>
    </Para_Field2>
  </Content>
</PFDD>
)";

// The program started as for a window test, with the description file of family "BNCH".
// The descriptions the forms read go after the forms do.
struct Field_Manager_Reset {
    ~Field_Manager_Reset() { CPARA_FIELD_MANAGER::Free_All(); }
};

struct Program : Field_Manager_Reset, Bench_Program {
    Program() : Bench_Program("para_field_view", false, [](const fs::path& prog) {
        std::error_code ec;
        fs::create_directories(prog / "Data/PFDD", ec);
        std::ofstream(prog / "Data/PFDD/PFDD_BNCH.xml") << kDescription;
        platform::IniFile ini(prog / "APP.ini");
        ini.WriteInteger("Global", "FirstOpen", 1);
        ini.UpdateFile();
        CPARA_FIELD_MANAGER::Free_All();
    })
    {}
};

// A project device with a data set holding P1.000.
class Bench_Device : public Device {
public:
    Bench_Device()
    {
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        SetDevInf(inf);
        Set_Dev_No(1);
        strPFDD_Name = "BNCH";
        Set_ParaM_Worker(&ds);
        auto* unit = new CParaM_MUnit(&ds);
        unit->nStationID = 0;
        unit->Setup_Group_Size(2, 0);
        unit->Setup_Group_Capacity(0, 4);
        unit->Setup_Group_Capacity(1, 4);
        CParaM_Item* it = unit->Get_Para_By_GPID(1, 0);
        it->Set_GPID(1, 0);
        it->nConfigVer = 3;
        it->sConfig[6] = 0x0001;
        it->Update_Cofig(100000, 0, 0);
        it->Set_Value(500);
        ds.ModuleList.push_back(unit);
    }
    ~Bench_Device() override { Set_ParaM_Worker(nullptr); }
    CParaM_Worker ds;
};

void BM_Show_Para_Field_1000(benchmark::State& state)
{
    Program program;
    if (!currentProject || !Para_Field_View_F) {
        state.SkipWithError("the forms were not created");
        return;
    }
    auto* dev = new Bench_Device;
    currentProject->DevVector.push_back(dev);
    TPara_Field_View_F& view = *Para_Field_View_F;
    if (!view.Show_Para_Field(dev, 0, 1, 0) || view.Frames().size() != 1) {
        state.SkipWithError("the parameter was not shown");
        return;
    }
    auto* frame = view.findChild<TPara_Field_Frame_ComboBox_F*>("PF_P1_0_X");
    if (!frame || frame->cmbxItem->count() != 1000 || frame->cmbxItem->currentIndex() != 500) {
        state.SkipWithError("the list frame is not complete");
        return;
    }
    QStringList texts;
    for (int i = 0; i < frame->cmbxItem->count(); ++i) texts << frame->cmbxItem->itemText(i);

    QComboBox plain;
    double shows = 0, fills = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        view.Show_Para_Field(dev, 0, 1, 0);
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        shows += t;

        state.PauseTiming();
        t0 = Clock::now();
        plain.clear();
        for (const QString& s : texts) plain.addItem(s);
        plain.setCurrentIndex(500);
        fills += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["plain_us"] = 1e6 * fills / double(state.iterations());
    state.counters["ratio"] = fills > 0 ? shows / fills : 0.0;
}
BENCHMARK(BM_Show_Para_Field_1000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
