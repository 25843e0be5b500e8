// Eight encoder pages (2,048 words) written and read by the NH4 class of the newer drive,
// and read by the AM3 class's page read with retries, against the simulated encoder on a
// pseudo-terminal with the real clock. Each word costs a few exchanges beside the pauses
// the operation asks for; `ratio` is the time taken over the sum of those pauses, so a
// slow link or a pause too many shows as a ratio well above 1.
#include "bench/Summing_Clock.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "protocol/Kvr_Vel_TavPTCL_AM3.h"
#include "protocol/Kvr_Vel_TavPTCL_NH4.h"
#include "settings/Encoder_Codes.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder.h"
#include "tests/sim/Sim_Encoder_Tav.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kPort = 958;
constexpr int kPages = 8;
constexpr int kWords = kPages * 256;
constexpr uint16_t kMemoryWriteKey = 0xA55A;

struct Bench_Encoder {
    explicit Bench_Encoder(sim::Tav_Variant v)
        : drive_side(sim::default_encoder_keys()), enc(drive_side, v, keys()), drive(sim::Mode::HCTL, 1)
    {
        drive.hctl_pad = true;
        drive.model().any_station = true;
        drive.model().hook = &enc;
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
    }
    ~Bench_Encoder()
    {
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    static sim::Tav_Keys keys()
    {
        sim::Tav_Keys k;
        k.memory_write = kMemoryWriteKey;
        return k;
    }
    // Connects as a caller does: the station read and set.
    bool connect(Kvr_Model& obj)
    {
        uint16_t station = 0;
        return ok && obj.Connect_Drive(kPort, 10, 921600, 1) == 1 && obj.Read_Station_Address(&station) == 1 &&
               obj.Set_Station_Address(station) == 1;
    }
    sim::Sim_Encoder drive_side;
    sim::Sim_Encoder_Tav enc;
    sim::Sim_Drive drive;
    bool ok = false;
};

encfw::Encoder_Codes codes()
{
    encfw::Encoder_Codes c;
    c.set(encfw::Code_Role::Memory_Write_Key, {kMemoryWriteKey});
    return c;
}

std::vector<uint16_t> page_words()
{
    std::vector<uint16_t> w(kWords);
    for (size_t i = 0; i < w.size(); ++i) w[i] = uint16_t((i * 40503u) & 0xFEFF);   // never blank
    return w;
}

// Runs op once per iteration (the encoder already holding the pages where it reads) and
// reports the time, the pauses asked for and the requests taken.
template <class Obj> void measure(benchmark::State& s, sim::Tav_Variant v, const std::function<int(Obj&)>& op)
{
    Bench_Encoder b(v);
    Obj obj(codes());
    if (!b.connect(obj)) {
        s.SkipWithError("no simulated drive");
        return;
    }
    const auto words = page_words();
    {
        std::lock_guard lk(b.drive.lock());
        b.enc.write_enabled = true;
        for (int p = 0; p < kPages; ++p)
            for (int j = 0; j < 256; ++j) b.enc.pages[size_t(p)][size_t(j)] = words[size_t(p * 256 + j)];
    }
    double measured_ms = 0, paused_ms = 0, requests = 0;
    for (auto _ : s) {
        b.drive.clear_log();
        Summing_Clock clk;
        const auto t0 = std::chrono::steady_clock::now();
        const int r = op(obj);
        const auto t1 = std::chrono::steady_clock::now();
        if (r != 1) {
            s.SkipWithError("the operation failed");
            return;
        }
        measured_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        paused_ms += double(clk.paused_ms);
        requests += double(b.drive.requests().size());
    }
    const double n = double(s.iterations());
    s.counters["pauses_ms"] = paused_ms / n;
    s.counters["requests"] = requests / n;
    s.counters["ratio"] = paused_ms > 0 ? measured_ms / paused_ms : 0;
    s.counters["link_ms_per_request"] = requests > 0 ? (measured_ms - paused_ms) / requests : 0;
}

void BM_NH4_Write_Pages_8(benchmark::State& s)
{
    const auto words = page_words();
    measure<Kvr_Vel_TavPTCL_NH4>(s, sim::Tav_Variant::NH4,
                                 [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages(words.data(), 256, 0, kPages - 1); });
}

void BM_NH4_Read_Pages_8(benchmark::State& s)
{
    std::vector<uint16_t> out(kWords);
    measure<Kvr_Vel_TavPTCL_NH4>(s, sim::Tav_Variant::NH4,
                                 [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Read_Pages(out.data(), 256, 0, kPages - 1); });
}

void BM_AM3_Read_Pages_Retry_8(benchmark::State& s)
{
    std::vector<uint16_t> out(kWords);
    measure<Kvr_Vel_TavPTCL_AM3>(s, sim::Tav_Variant::AM3,
                                 [&](Kvr_Vel_TavPTCL_AM3& o) { return o.Read_Pages_Retry(0, kPages - 1, out.data()); });
}

// Each run takes seconds of pauses alone: one iteration is the measure.
BENCHMARK(BM_NH4_Write_Pages_8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_NH4_Read_Pages_8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AM3_Read_Pages_Retry_8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
