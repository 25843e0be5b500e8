// The project tree window.
//
// BM_Tree_Rebuild: the tree of a project of 20 devices, each with its whole function tree,
// rebuilt from nothing; each round also times inserting the same number of plain tree items
// into a bare tree, and `ratio` is the rebuild's time over that (what the nodes' own work
// costs beyond the widget's).
//
// BM_Kip_Status_Tick: one status tick (the panel's refresh with the embedded status frame)
// of a three-axis modular drive on loopback Modbus/TCP. `requests` counts what the drive
// received in one tick; `ratio` is the tick's time over that count times one single
// parameter read's round trip measured on the same link just before.
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_quiet_start.h"
#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/IniCfg.h"
#include "app/Qt_UI_Service.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "main/App_Start.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The program started as for a window test: the shipped data in the benchmark's folder,
// the auto-created forms, the scans stopped (the benchmark drives the window itself).
struct Program {
    Program()
    {
        const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path();
        const fs::path& prog = Bench_Folders("tree");
        std::error_code ec;
        fs::copy(shipped / "Language", prog / "Language", fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        fs::copy(shipped / "icons", prog / "icons", fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        fs::create_directories(prog / "Data", ec);
        fs::copy_file(shipped / "Data/HW Module Spec.csv", prog / "Data/HW Module Spec.csv",
                      fs::copy_options::overwrite_existing, ec);
        fs::copy_file(shipped / "APP.ini", prog / "APP.ini", fs::copy_options::overwrite_existing, ec);
        fs::copy_file(shipped / "SupportDevices.ini", prog / "SupportDevices.ini", fs::copy_options::overwrite_existing, ec);
        platform::IniFile ini(prog / "APP.ini");
        ini.WriteInteger("Global", "FirstOpen", 1);
        ini.UpdateFile();
        quiet = std::make_unique<Bench_Quiet_Start>(prog);
        platform::set_ui(&ui);
        App_Start::Set_App_Title();
        App_Start::Create_Auto_Forms({});
        if (Main_F) {
            Main_F->Timer2->stop();
            Main_F->Timer_Status_Scan->Set_Enabled(false);
        }
    }
    ~Program()
    {
        if (currentProject) currentProject->ClearDevices();
        App_Start::Free_Auto_Forms();
        platform::set_ui(nullptr);
    }
    std::unique_ptr<Bench_Quiet_Start> quiet;
    Qt_UI_Service ui;
};

int count_items(QTreeWidgetItem* it)
{
    int n = 1;
    for (int i = 0; i < it->childCount(); ++i) n += count_items(it->child(i));
    return n;
}

void BM_Tree_Rebuild(benchmark::State& state)
{
    Program program;
    if (!Main_F || !ProjectTree_F || !currentProject) {
        state.SkipWithError("the forms were not created");
        return;
    }
    for (int i = 0; i < 20; ++i) {
        auto* dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Vel " + std::to_string(i + 1));
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = 100 + i;
        currentProject->DevVector.push_back(dev);
    }
    QTreeWidget* view = ProjectTree_F->projectTreeView;
    ProjectTree_F->ReconstructTreeView();
    const int items = view->topLevelItem(0) ? count_items(view->topLevelItem(0)) : 0;
    if (items < 20 * 10) {
        state.SkipWithError("the device trees are not complete");
        return;
    }
    QTreeWidget plain;
    double rebuild = 0, inserts = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ProjectTree_F->ReconstructTreeView();
        const double r = seconds_since(t0);
        state.SetIterationTime(r);
        rebuild += r;

        state.PauseTiming();
        plain.clear();
        t0 = Clock::now();
        auto* root = new QTreeWidgetItem(&plain, QStringList("Project"));
        for (int i = 1; i < items; ++i) new QTreeWidgetItem(root, QStringList(QString::number(i)));
        inserts += seconds_since(t0);
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    state.counters["plain_us"] = 1e6 * inserts / double(state.iterations());
    state.counters["ratio"] = inserts > 0 ? rebuild / inserts : 0.0;
}
BENCHMARK(BM_Tree_Rebuild)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Kip_Status_Tick(benchmark::State& state)
{
    Program program;
    if (!Main_F || !ProjectTree_F || !currentProject) {
        state.SkipWithError("the forms were not created");
        return;
    }
    constexpr uint8_t kCM = 200;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCM};
    {
        // Control, power and two drive modules: axes 1 and 2 on one, 3 on the other.
        sim::Kip_HWC_Profile p;
        p.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                     {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                     {1, 0x100, "0x0001002000080000", {{kCM, 0x101, 0}}},
                     {3, 0x400, "0x0003004000000000", {{3, 0x401, 2}}}};
        std::lock_guard lk(drive.lock());
        sim::apply_kip_hwc_profile(drive.model(), hwc, p, kCM);
        sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
        drive.model().extra_stations.insert({1, 2, 3, 100});
        hwc.next = &cmds;
        drive.model().hook = &hwc;
    }
    if (!drive.start()) {
        state.SkipWithError("the simulated drive did not start");
        return;
    }
    auto* dev = new Device;
    DEV_INF inf;
    inf.Set_Dev_ID(3, 18, 0);
    dev->SetDevInf(inf);
    dev->Set_Dev_Name("Kip");
    currentProject->DevVector.push_back(dev);
    HWconfig_Worker read;
    if (!dev->CreateComm(5) || (dev->Set_Station(kCM), !dev->Get_Comm()->InitCom_TCP("127.0.0.1", drive.port())) ||
        !dev->HWC_Read_Info(read) || !dev->HWC_Set_Info(&read)) {
        state.SkipWithError(("the drive's configuration was not read: " + dev->Get_Last_Error()).c_str());
        drive.stop();
        return;
    }
    selectedDevice = dev;
    TProjectTree_F* tree = ProjectTree_F;
    tree->ReconstructTreeView();
    // The panel's refresh with its drive reads, which the device's status thread makes.
    const auto tick = [tree, dev] {
        tree->Refresh_Selected_Device_Status(dev, true);
        while (tree->Status_Read_Pending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    tick();   // the axis list and the frame's layout

    // One request's round trip on this link.
    constexpr int kSingles = 200;
    auto t0 = Clock::now();
    int32_t v = 0;
    for (int i = 0; i < kSingles; ++i) dev->CMD_read_para(1, 0, 46, v);
    const double single = seconds_since(t0) / kSingles;

    double ticks = 0;
    size_t requests = 0, first = 0;
    bool steady = true;
    for (auto _ : state) {
        const size_t before = drive.requests().size();
        t0 = Clock::now();
        tick();
        const double t = seconds_since(t0);
        state.SetIterationTime(t);
        ticks += t;
        state.PauseTiming();
        const size_t n = drive.requests().size() - before;
        if (requests == 0) first = n;
        steady = steady && n == first;
        requests += n;
        state.ResumeTiming();
    }
    const double per_tick = double(requests) / double(state.iterations());
    state.counters["requests"] = per_tick;
    state.counters["single_us"] = 1e6 * single;
    state.counters["ratio"] = per_tick > 0 ? (ticks / double(state.iterations())) / (per_tick * single) : 0.0;
    if (!steady) state.SkipWithError("the ticks did not ask the same number of requests");
    selectedDevice = nullptr;
    currentProject->ClearDevices();
    drive.stop();
}
BENCHMARK(BM_Kip_Status_Tick)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
