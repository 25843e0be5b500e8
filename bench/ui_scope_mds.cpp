// Draw_Clients_On_Master of an 8-channel client (its draw range, the master's pitch and its
// curves on the master's plot, under the client's queue read guard) against the master's
// own redraw of 8 channels of the same length on the same plot: the ratio should be near 1.
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CSCP_MDS_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_graph_scope.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_scope_host.h"
#include "device/Device.h"
#include "device/Project.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Times two ways of putting eight long curves on one plot: the master worker drawn directly, and a
// client worker drawn through the coordinator. Both benchmarks share one lazily built rig, which
// fills the two workers with like signals, hangs them on stub forms and registries, and names one
// device master and the other client. The rig must be complete before either loop runs, since the
// client's drawing relies on the plot and range set up for the master.
constexpr int kChannels = 8;
constexpr int kSamples = 400001;

using Plot_Form = Bench_Scope_Host;

// A device's scope window as the coordinator reaches it: its worker and the plot.
class Form : public IMDS_Scope_Form {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_GRAPH_SCOPE* plot = nullptr;
    // The mode switches and run commands report success and do nothing, so set-up proceeds without
    // a real window or drive.
    bool Set_MDS_Mode(CSCP_MDS_WORKER*, int32_t) override { return true; }
    bool Clear_MDS_Mode() override { return true; }
    bool Run_Scope() override { return true; }
    bool Stop_Scope() override { return true; }
    bool Load_Scope_File(const std::string&) override { return true; }
    bool UI_Set_CH_Color(int32_t, int32_t) override { return true; }
    void DrawDSPData(int32_t) override {}
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    CSCOPE_GRAPH_SCOPE* Get_Time_Plot() override { return plot; }
    void Set_Form_Pos(int32_t, int32_t) override {}
};

class Registry : public Device_Form_Registry {
public:
    Form form;
    bool Is_Registered(Device_Form_Kind) const override { return true; }
    bool Is_Open(Device_Form_Kind) const override { return true; }
    platform::MsgHandle Handle(Device_Form_Kind) const override { return platform::NO_TARGET; }
    bool Open(Device_Form_Kind, int) override { return true; }
    void Remove(Device_Form_Kind) override {}
    void Close(Device_Form_Kind) override {}
    void Close_All() override {}
    void Link_Dropped(Device_Form_Kind) override {}
    void Refresh(Device_Form_Kind) override {}
    void Activate_All() override {}
    bool Request(Device_Form_Kind, Form_Request) override { return false; }
    // Hands out the address of a member, so the registry has to outlive the device it is set on.
    IMDS_Scope_Form* MDS_Scope_Form() override { return &form; }
};

void Fill(CSCOPE_WORKER& w, int shift)
{
    w.InitCH(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        ch.DataQue->Create_Buffer(kSamples);
        // Channel i repeats about every 2*pi*(200 + 37*i) samples: some 1,257 for channel 0 and
        // 2,884 for channel 7. The added term runs from 0 to 999 (k = 1 gives 919), so values stay
        // between -20000 and 20999, inside the Max and min set below. The shift moves only the
        // sine's phase, which keeps the client's load like the master's.
        ch.DataQue->Push_Generated(kSamples, 1, [i, shift](int64_t k) {
            return 20000 * std::sin(double(k + shift) / (200.0 + 37 * i)) + double((k * 7919) % 1000);
        });
        ch.Used = ch.Show = true;
        ch.Max = 32767;
        ch.min = -32768;
        ch.start = 0;
        // Index of the last sample, inclusive.
        ch.end = kSamples - 1;
        ch.nColor = 0x102030 * (i + 1);
    }
}

CSCOPE_GRAPH_SCOPE& Make_Plot(std::unique_ptr<CSCOPE_GRAPH_SCOPE>& p)
{
    Scope_Qt_Canvas::Install_Factory();
    p = std::make_unique<CSCOPE_GRAPH_SCOPE>();
    return *p;
}

struct Rig {
    platform::ManualClock clock;
    CSCOPE_WORKER master, client;
    Plot_Form plot_form;
    Scope_Qt_Canvas image;
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> plot_;   // made once the canvas factory is in
    // Bound to what plot_ owns. Members initialise in declaration order, so plot_ has to stay
    // declared above it, or Make_Plot would assign to a pointer not yet constructed.
    CSCOPE_GRAPH_SCOPE& plot;
    Registry reg_a, reg_b;
    Project project;
    Device* a = new Device;
    Device* b = new Device;
    CSCP_MDS_WORKER mds;
    Rig() : plot(Make_Plot(plot_))
    {
        platform::set_clock(&clock);
        Fill(master, 0);
        Fill(client, 31);
        plot_form.worker = &master;
        plot.Attach(&plot_form);
        image.Set_Size(1000, 600);
        plot.pImage = &image;
        plot.Do_Resize();
        currentProject = &project;
        for (Device* d : {a, b}) project.DevVector.push_back(d);
        a->Set_Form_Registry(&reg_a);
        b->Set_Form_Registry(&reg_b);
        reg_a.form.worker = &master;
        reg_a.form.plot = &plot;
        // The client's form keeps a null plot: its curves go on the master's.
        reg_b.form.worker = &client;
        mds.Set_Master(a);
        mds.Set_Client(b);
        const Scope_Rect& rc = plot.SCRLOC;
        // Needs the plot area that Do_Resize sets. The client benchmark never computes the
        // master's range itself, so this call serves it when it runs alone.
        master.Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
    }
};

Rig& rig()
{
    // Built on first use, outside the timed loops, and shared, so the rings are filled once.
    static Rig r;
    return r;
}

void BM_Master_Redraw_8CH(benchmark::State& state)
{
    Rig& r = rig();
    const Scope_Rect& rc = r.plot.SCRLOC;
    for (auto _ : state) {
        // Puts the view's end back on the last sample, so each pass covers the whole capture
        // whatever the previous one left there.
        for (int i = 0; i < kChannels; ++i) r.master.Get_CH(i)->end = kSamples - 1;
        r.master.Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
        r.plot.DrawDSPData_StdContinue_modify_By_ScopeWorker(&r.master);
        benchmark::DoNotOptimize(r.image.Image().constBits());
    }
}
BENCHMARK(BM_Master_Redraw_8CH)->Unit(benchmark::kMillisecond);

void BM_Draw_Clients_On_Master_8CH(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) {
        for (int i = 0; i < kChannels; ++i) r.client.Get_CH(i)->end = kSamples - 1;
        // The master's range is not recomputed here; the timed work is the coordinator's call plus
        // the small reset of the client's ends.
        benchmark::DoNotOptimize(r.mds.Draw_Clients_On_Master());
        benchmark::DoNotOptimize(r.image.Image().constBits());
    }
}
BENCHMARK(BM_Draw_Clients_On_Master_8CH)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
