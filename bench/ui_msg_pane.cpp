// 100,000 time-stamped lines into the message pane, as the program writes them (the
// core's Add_Msg_Time, the UI service, the pane), against 100,000 bare appends of lines of
// the same length to a text box of the same kind. The counter "ratio" is the pane's time
// over the bare time; both boxes are shown on the offscreen display.
#include "app/ErrMsg.h"
#include "app/Qt_UI_Service.h"
#include "bench/bench_qt_main.h"
#include "main/TMsg_Pane.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kLines = 100000;

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Msg_Pane_Add_Msg_Time(benchmark::State& state)
{
    Qt_UI_Service service;
    platform::set_ui(&service);
    QWidget host;
    host.resize(1000, 300);
    auto* lay = new QVBoxLayout(&host);
    auto* pane = new TMsg_Pane(&host);
    pane->Attach_To(&service);
    auto* bare = new QPlainTextEdit(&host);
    lay->addWidget(pane);
    lay->addWidget(bare);
    host.show();
    QApplication::processEvents();

    // A line as long as a stamped one: "[2024/3/5/14:07:09]:" is 20 characters.
    const QString pad(20, QChar('x'));
    double pane_s = 0, bare_s = 0;
    for (auto _ : state) {
        pane->meErrMsg->clear();
        bare->clear();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i) Add_Msg_Time("Read parameter P1.001 done, line " + std::to_string(i));
        const double p = seconds_since(t0);
        t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i)
            bare->appendPlainText(pad + QStringLiteral("Read parameter P1.001 done, line ") + QString::number(i));
        const double b = seconds_since(t0);
        state.SetIterationTime(p);
        pane_s += p;
        bare_s += b;
        benchmark::DoNotOptimize(pane->meErrMsg->blockCount());
    }
    state.counters["pane_s"] = benchmark::Counter(pane_s / double(state.iterations()));
    state.counters["bare_s"] = benchmark::Counter(bare_s / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bare_s > 0 ? pane_s / bare_s : 0);
    state.SetItemsProcessed(state.iterations() * kLines);
    platform::set_ui(nullptr);
}
BENCHMARK(BM_Msg_Pane_Add_Msg_Time)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return Run_Widget_Benchmarks(argc, argv); }
