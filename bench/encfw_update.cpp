// The encoder firmware update as a whole, and the newer drives' master against libmodbus.
//
// BM_Whole_Update runs one update (ten pages written word by word, committed, read back)
// with the real clock against the simulated drive and encoder on a pseudo-terminal. Its
// floor is what the run cannot go below on a real line: the pauses it asks for, plus the
// wire time of every request and reply at 921,600 baud with 8N2 framing (11 bits a byte).
// `ratio` is the time taken over that floor. The pseudo-terminal itself has no wire time,
// so `ratio_to_pauses`, the time taken over the pauses alone, is what the link and the
// simulated drive add beyond them.
//
// BM_Vel_* and BM_Libmodbus_* make the same unwrapped two-register reads and writes
// (functions 3 and 16) against one simulated RTU drive: our master and a libmodbus client
// on the same pseudo-terminal, one after the other; their times per round trip compare.
#include "modbus/Modbus_Codec.h"
#include "modbus/Vadoz_Modbus.h"
#include "bench/Summing_Clock.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "settings/Encoder_Codes.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder.h"
#include "update/Firmware_Image.h"
#include "update/Firmware_Update.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kUpdatePort = 962;
constexpr int kMasterPort = 963;
constexpr int kRoundTrips = 1000;

// A display that shows nothing.
struct Quiet_Display : encfw::Update_Display {
    void ShowStatus(const std::string&, int) override {}
    void ShowError(int c, const std::string&) override { code = c; }
    void SetUpdateEnabled(bool) override {}
    void CloseAfterSuccess() override { closed = true; }
    void SetProgress(int) override {}
    int code = 0;
    bool closed = false;
};

// The bytes of one exchange on the wire: the RTU request with its CRC, and the drive's
// reply in its padded HCTL wrapping.
size_t wire_bytes(const sim::Logged_Request& q)
{
    int reply = 6;   // the echo of a write
    if (q.function == 0x03 && q.pdu.size() >= 6) reply = 3 + 2 * (q.pdu[4] << 8 | q.pdu[5]);
    return q.pdu.size() + 2 + size_t(mbcodec::Hctl_Wrapped_Len(false, reply));
}

void BM_Whole_Update(benchmark::State& s)
{
    char tmpl[] = "/tmp/encbench.XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(tmpl);
    const auto ini = std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Burn/Encoder/encfwtool.ini";
    sim::Encoder_Keys keys;
    std::string why;
    if (!sim::load_encoder_keys(ini, keys, why)) {
        s.SkipWithError(why.c_str());
        return;
    }
    sim::Sim_Encoder enc(keys);
    sim::Sim_Drive drive(sim::Mode::HCTL, 1);
    drive.hctl_pad = true;
    drive.model().any_station = true;
    drive.model().hook = &enc;
    if (!drive.start()) {
        s.SkipWithError("no simulated drive");
        return;
    }
    platform::register_port_path(kUpdatePort, drive.path());
    encfw::Update_Request rq;
    rq.port = kUpdatePort;
    rq.codesFile = ini;
    rq.dumpFile = dir / "RAM_Verify2.bin";
    std::mt19937 rng(2024);
    rq.image.resize(encfw::kImageWords);
    for (auto& w : rq.image) w = uint16_t(rng());

    double measured_ms = 0, paused_ms = 0, wire_ms = 0, requests = 0;
    for (auto _ : s) {
        drive.clear_log();
        Quiet_Display display;
        encfw::Firmware_Update u(display);
        Summing_Clock clk;
        const auto t0 = std::chrono::steady_clock::now();
        u.Prepare_Run();
        const encfw::Update_Outcome out = u.Run(rq);
        const auto t1 = std::chrono::steady_clock::now();
        if (out.code != 0 || !display.closed) {
            s.SkipWithError("the update failed");
            break;
        }
        measured_ms += std::chrono::duration<double, std::milli>(t1 - t0).count();
        paused_ms += double(clk.paused_ms);
        size_t bytes = 0;
        const auto log = drive.requests();
        for (const auto& q : log) bytes += wire_bytes(q);
        wire_ms += double(bytes) * 11.0 * 1000.0 / 921600.0;
        requests += double(log.size());
    }
    drive.stop();
    platform::unregister_port_path(kUpdatePort);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const double n = double(s.iterations());
    if (n == 0) return;
    s.counters["pauses_ms"] = paused_ms / n;
    s.counters["wire_ms"] = wire_ms / n;
    s.counters["requests"] = requests / n;
    s.counters["ratio"] = measured_ms / (paused_ms + wire_ms);
    s.counters["ratio_to_pauses"] = measured_ms / paused_ms;
    s.counters["ms_per_word"] = measured_ms / n / double(encfw::kImageWords);
    s.counters["floor_ms_per_word"] = (paused_ms + wire_ms) / n / double(encfw::kImageWords);
}
// A whole update pauses for minutes: one run is the measure.
BENCHMARK(BM_Whole_Update)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The simulated RTU drive for the round trips.
struct Rtu_Drive {
    Rtu_Drive() : drive(sim::Mode::RTU, 1)
    {
        ok = drive.start();
        platform::register_port_path(kMasterPort, drive.path());
    }
    ~Rtu_Drive()
    {
        drive.stop();
        platform::unregister_port_path(kMasterPort);
    }
    sim::Sim_Drive drive;
    bool ok = false;
};

// Our master, unwrapped RTU 8N2 at the update's rate.
void vel_round_trips(benchmark::State& s, const std::function<bool(Vadoz_Modbus_Vel&, int)>& op)
{
    Rtu_Drive d;
    Vadoz_Modbus_Vel m;
    if (!d.ok || m.Open(kMasterPort, 921600, 8, 0, 2) != 1) {
        s.SkipWithError("open failed");
        return;
    }
    m.SetStation(1);
    for (auto _ : s)
        for (int i = 0; i < kRoundTrips; ++i)
            if (!op(m, i)) {
                s.SkipWithError("a request failed");
                break;
            }
    m.Close();
    s.counters["us_per_round_trip"] =
        benchmark::Counter(double(s.iterations()) * kRoundTrips, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void libmodbus_round_trips(benchmark::State& s, const std::function<bool(modbus_t*, int)>& op)
{
    Rtu_Drive d;
    modbus_t* ctx = d.ok ? modbus_new_rtu(d.drive.path().c_str(), 921600, 'N', 8, 2) : nullptr;
    if (!ctx || modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0) {
        if (ctx) modbus_free(ctx);
        s.SkipWithError("connect failed");
        return;
    }
    for (auto _ : s)
        for (int i = 0; i < kRoundTrips; ++i)
            if (!op(ctx, i)) {
                s.SkipWithError("a request failed");
                break;
            }
    modbus_close(ctx);
    modbus_free(ctx);
    s.counters["us_per_round_trip"] =
        benchmark::Counter(double(s.iterations()) * kRoundTrips, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Vel_Master_Read2(benchmark::State& s)
{
    vel_round_trips(s, [](Vadoz_Modbus_Vel& m, int) {
        int32_t v[2];
        return m.ReadRegisters(0x0100, 2, v) == 1;
    });
}

void BM_Libmodbus_Read2(benchmark::State& s)
{
    libmodbus_round_trips(s, [](modbus_t* ctx, int) {
        uint16_t v[2];
        return modbus_read_registers(ctx, 0x0100, 2, v) == 2;
    });
}

void BM_Vel_Master_Write2(benchmark::State& s)
{
    vel_round_trips(s, [](Vadoz_Modbus_Vel& m, int i) { return m.WriteLong(0x0100, i * 7919) == 1; });
}

void BM_Libmodbus_Write2(benchmark::State& s)
{
    libmodbus_round_trips(s, [](modbus_t* ctx, int i) {
        const uint32_t v = uint32_t(i * 7919);
        const uint16_t w[2] = {uint16_t(v >> 16), uint16_t(v)};
        return modbus_write_registers(ctx, 0x0100, 2, w) == 2;
    });
}

BENCHMARK(BM_Vel_Master_Read2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Libmodbus_Read2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Vel_Master_Write2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Libmodbus_Write2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
