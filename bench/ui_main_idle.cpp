// The main window, started as the program starts it (shipped runtime data, auto-created
// forms, the start-up timer run), then left alone for five seconds with the event loop
// running. The counters are the processor time the whole process used in that time and
// its share of the wall time: an idle window should wake only for its own timers (the
// status scan once a second), so the share stays near zero.
#include "bench/bench_folders.h"
#include "bench/bench_qt_main.h"
#include "bench/bench_quiet_start.h"
#include "app/IniCfg.h"
#include "app/Qt_UI_Service.h"
#include "main/App_Start.h"
#include "main/TMain_F.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kIdleMs = 5000;

double cpu_seconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The runtime data beside the built program, copied into the benchmark's own folder with
// the first-open settings already seen, so start-up opens no modal window.
void Prepare_Program_Folder(const fs::path& shipped, const fs::path& prog)
{
    std::error_code ec;
    fs::copy(shipped / "Language", prog / "Language", fs::copy_options::recursive, ec);
    fs::copy_file(shipped / "APP.ini", prog / "APP.ini", fs::copy_options::overwrite_existing, ec);
    fs::copy_file(shipped / "SupportDevices.ini", prog / "SupportDevices.ini", fs::copy_options::overwrite_existing, ec);
    platform::IniFile ini(prog / "APP.ini");
    ini.WriteInteger("Global", "FirstOpen", 1);
    ini.UpdateFile();
}

void BM_Main_Window_Idle(benchmark::State& state)
{
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path& prog = Bench_Folders("main_idle");
    Prepare_Program_Folder(shipped, prog);
    Qt_UI_Service ui;
    platform::set_ui(&ui);
    // The start step opens Add Device: the user closes it, and the window is left idle.
    Bench_Quiet_Start quiet(prog);
    App_Start::Set_App_Title();
    App_Start::Create_Auto_Forms({});
    if (!Main_F) {
        state.SkipWithError("the main window was not created");
        return;
    }
    Main_F->show();
    // Start-up's own work (the one-shot timer, the first layout) is not idle time.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        QEventLoop idle;
        QTimer::singleShot(kIdleMs, &idle, &QEventLoop::quit);
        const double c0 = cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        idle.exec();
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double c = cpu_seconds() - c0;
        state.SetIterationTime(w);
        cpu += c;
        wall += w;
    }
    state.counters["cpu_ms"] = benchmark::Counter(1000.0 * cpu / double(state.iterations()));
    state.counters["cpu_share"] = benchmark::Counter(wall > 0 ? cpu / wall : 0.0);
    App_Start::Free_Auto_Forms();
    platform::set_ui(nullptr);
}
BENCHMARK(BM_Main_Window_Idle)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
