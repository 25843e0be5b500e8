// The two searches for drives on the serial ports, against N simulated drives on their
// own pseudo-terminals (the drive adapter's streaming framing):
// - the scan of one port after the other: N ports should cost N times one port, no more
//   (ratio = time of N ports / (N x time of one port), near 1);
// - the search with one thread per port: the threads run at once, so N drives should cost
//   about what one drive costs (ratio = time of N drives / time of one drive, near 1).
// The one-port figure is taken in the same run, before the timed loop.
#include "bench/bench_folders.h"

#include "Communication/Comm_Settings.h"
#include "Communication/SerialPortInfo.h"
#include "main/Scan_Devices.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Drive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kFirstPort = 971;
constexpr int kOneRuns = 5;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// N drives, drive i at station i + 1 on port kFirstPort + i, each with its identity,
// version and sub-version.
struct Drive_Rack {
    explicit Drive_Rack(int n)
    {
        Bench_Folders("scan_devices");   // the links log
        for (int i = 0; i < n; ++i) {
            const uint8_t st = uint8_t(i + 1);
            auto d = std::make_unique<sim::Sim_Drive>(sim::Mode::HCTL, st);
            {
                std::lock_guard lk(d->lock());
                auto& m = d->model();
                m.set_reg(st, 0x0300, st);
                m.id_words[0] = 3;
                m.id_words[1] = 7;
                m.id_words[2] = 0;
                m.set_reg(st, 0x0000, 0x0002);
                m.set_reg(st, 0x0500, 0x0003);
            }
            ok = d->start() && ok;
            platform::register_port_path(kFirstPort + i, d->path());
            ports.push_back(kFirstPort + i);
            drives.push_back(std::move(d));
        }
    }
    ~Drive_Rack()
    {
        SerialPortInfo::Set_Enumerator({});
        for (size_t i = 0; i < drives.size(); ++i) {
            drives[i]->stop();
            platform::unregister_port_path(ports[i]);
        }
    }
    // The port list shows the first n drives as the drive's USB adapter.
    void List(int n)
    {
        std::vector<SerialPortInfo::Port_Desc> list;
        for (int i = 0; i < n; ++i)
            list.push_back({drives[size_t(i)]->path(), "AC Servo", true, Comm_Settings::Drive_USB_VID(),
                            Comm_Settings::Drive_USB_PID()});
        SerialPortInfo::Set_Enumerator([list](std::vector<SerialPortInfo::Port_Desc>& out) {
            out = list;
            return true;
        });
    }

    std::vector<std::unique_ptr<sim::Sim_Drive>> drives;
    std::vector<int> ports;
    bool ok = true;
};

bool all_found(const std::vector<SearchedDevice>& rows, size_t n)
{
    if (rows.size() != n) return false;
    for (const auto& r : rows)
        if (!r.bConnected) return false;
    return true;
}

bool scan_once(size_t n)
{
    SerialPortInfo info;
    std::vector<SearchedDevice> rows;
    return Scan_Serial_Ports(info, nullptr, rows) && all_found(rows, n);
}

bool search_once(const std::vector<int>& ports)
{
    return all_found(Search_Devices_By_Threads(ports, {}), ports.size());
}

void BM_Scan_One_Port_After_The_Other(benchmark::State& s)
{
    const int n = int(s.range(0));
    Drive_Rack rack(n);
    if (!rack.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    rack.List(1);
    // The first run also pays for what is set up once (the links' first opening).
    if (!scan_once(1)) {
        s.SkipWithError("the drive of the first port was not found");
        return;
    }
    double one = 0;
    for (int i = 0; i < kOneRuns; ++i) {
        const auto t0 = Clock::now();
        if (!scan_once(1)) {
            s.SkipWithError("the drive of the first port was not found");
            return;
        }
        one += ms_since(t0);
    }
    one /= kOneRuns;
    rack.List(n);
    double total = 0;
    for (auto _ : s) {
        const auto t0 = Clock::now();
        if (!scan_once(size_t(n))) {
            s.SkipWithError("not every drive was found");
            return;
        }
        total += ms_since(t0);
    }
    const double mean = total / double(s.iterations());
    s.counters["one_port_ms"] = one;
    s.counters["per_port_ms"] = mean / n;
    s.counters["ratio"] = mean / (n * one);
}
BENCHMARK(BM_Scan_One_Port_After_The_Other)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_Search_With_A_Thread_Per_Port(benchmark::State& s)
{
    const int n = int(s.range(0));
    Drive_Rack rack(n);
    if (!rack.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    if (!search_once({rack.ports[0]})) {
        s.SkipWithError("the drive of the first port was not found");
        return;
    }
    double one = 0;
    for (int i = 0; i < kOneRuns; ++i) {
        const auto t0 = Clock::now();
        if (!search_once({rack.ports[0]})) {
            s.SkipWithError("the drive of the first port was not found");
            return;
        }
        one += ms_since(t0);
    }
    one /= kOneRuns;
    double total = 0;
    for (auto _ : s) {
        const auto t0 = Clock::now();
        if (!search_once(rack.ports)) {
            s.SkipWithError("not every drive was found");
            return;
        }
        total += ms_since(t0);
    }
    const double mean = total / double(s.iterations());
    s.counters["one_drive_ms"] = one;
    s.counters["ratio"] = mean / one;
}
BENCHMARK(BM_Search_With_A_Thread_Per_Port)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
