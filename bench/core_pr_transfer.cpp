// A PR program of 1,150 words read from and written to the simulated drive through the
// device (DEVICE_MODULE::PR_Read_Statements, PR_Write_Statements, the drive supporting PR
// statements) on a pseudo-terminal (Modbus RTU at 115200 baud) and on loopback Modbus/TCP,
// with the real clock. The requests the drive logged are set against the least the
// transfer allows:
// - read: the statement information, the length word and 115 block reads of at most ten
//   words (1 + 1 + 115);
// - write: the statement information, the two command writes that open the statement
//   memory, 115 block writes of ten words, the two command writes of the store and one
//   read of P2.008 that already finds the store done (1 + 2 + 115 + 2 + 1).
// Counters: the requests, the least, "ratio_to_least" (requests over the least), ms per
// transfer, and "ratio_to_bare_blocks": the time over that of as many bare ten-word block
// reads as the least on the same link in the same iteration (for the write with its 10 ms
// pause before the first poll).
#include "bench_sim_link.h"
#include "Communication/BASE_COMM.h"
#include "PrEncode/KvrStatements.h"
#include "device/DEVICE_MODULE.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_PR.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kPort = 974;
constexpr int kWords = 1150;
constexpr size_t kLeastRead = 1 + 1 + 115;
constexpr size_t kLeastWrite = 1 + 2 + 115 + 2 + 1;

struct Bench_Drive {
    explicit Bench_Drive(bool tcp)
    {
        ok = bench_connect_drive(tcp, tcp_drive, pty_drive, &cmds, dev, kPort);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.PR_Support_Statements = true;
        std::vector<uint16_t> code(kWords - 1);
        for (size_t i = 0; i < code.size(); ++i) code[i] = 0xA100;   // 1,149 one-word statements
        with_drive([&](sim::Drive_Model& m) {
            sim::put_statement_info(m, 9000, 12000);
            sim::put_statement_image(m, uint16_t(kWords), code);
        });
    }
    ~Bench_Drive()
    {
        dev.FreeComm();
        if (pty_drive) {
            pty_drive->stop();
            platform::unregister_port_path(kPort);
        }
        if (tcp_drive) tcp_drive->stop();
    }
    template <class F>
    void with_drive(F f)
    {
        if (pty_drive) {
            std::lock_guard lk(pty_drive->lock());
            f(pty_drive->model());
        } else {
            std::lock_guard lk(tcp_drive->lock());
            f(tcp_drive->model());
        }
    }
    size_t logged() { return pty_drive ? pty_drive->requests().size() : tcp_drive->requests().size(); }
    // Milliseconds of n bare ten-word block reads of the image on this link; -1 when one fails.
    double bare_blocks_ms(size_t n)
    {
        uint16_t w[10];
        const auto t0 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < n; ++i)
            if (!dev.Get_Comm()->UpLoad(1, sim::PR_Image_Area, uint16_t(1 + 10 * (i % 100)), 10, w)) return -1;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    sim::Sim_Commands cmds;
    std::unique_ptr<sim::Sim_Drive> pty_drive;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp_drive;
    DEVICE_MODULE dev;
    bool ok = false;
};

void run(benchmark::State& s, bool write, bool tcp)
{
    Bench_Drive b(tcp);
    if (!b.ok) {
        s.SkipWithError("no simulated drive");
        return;
    }
    KvrStatements program(60160, 1152, 64);
    for (int i = 0; i < kWords - 1; ++i) program.AddNewStatement();
    if (!program.CompileStatement() || (*program.StatementBinary)[0] != kWords) {
        s.SkipWithError("the program does not compile to 1,150 words");
        return;
    }
    const size_t least = write ? kLeastWrite : kLeastRead;
    size_t sent = 0;
    double took_ms = 0, floor_ms = 0;
    for (auto _ : s) {
        const size_t before = b.logged();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = write ? b.dev.PR_Write_Statements(0, &program) : b.dev.PR_Read_Statements(0, &program);
        took_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!ok || (*program.StatementBinary)[0] != kWords) {
            s.SkipWithError(b.dev.Get_Last_Error().c_str());
            return;
        }
        sent = b.logged() - before;
        // The floor in the same iteration: as many bare block reads as the least requests,
        // and the write's pause before its first poll.
        const double bare = b.bare_blocks_ms(least);
        if (bare < 0) {
            s.SkipWithError(b.dev.Get_Last_Error().c_str());
            return;
        }
        floor_ms += bare + (write ? 10.0 : 0.0);
    }
    s.counters["requests"] = double(sent);
    s.counters["least"] = double(least);
    s.counters["ratio_to_least"] = double(sent) / double(least);
    s.counters["ms_per_transfer"] = took_ms / double(s.iterations());
    s.counters["ms_bare_floor"] = floor_ms / double(s.iterations());
    s.counters["ratio_to_bare_blocks"] = floor_ms > 0 ? took_ms / floor_ms : 0;
}

void BM_PR_Read_1150_Pty(benchmark::State& s) { run(s, false, false); }
void BM_PR_Write_1150_Pty(benchmark::State& s) { run(s, true, false); }
void BM_PR_Read_1150_Tcp(benchmark::State& s) { run(s, false, true); }
void BM_PR_Write_1150_Tcp(benchmark::State& s) { run(s, true, true); }
BENCHMARK(BM_PR_Read_1150_Pty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PR_Write_1150_Pty)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PR_Read_1150_Tcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PR_Write_1150_Tcp)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
