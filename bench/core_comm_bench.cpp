// Check-code throughput, two-register reads over a pseudo-terminal and over loopback
// Modbus/TCP (our link against a libmodbus client on the same simulated drive), and the
// CPU time of an idle open link.
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/CMODBUS_COMM.h"
#include "Communication/COMM_MBTCP.h"
#include "Communication/Comm_Check_Codes.h"
#include "Communication/SerialPortInfo.h"
#include "platform/SerialPort.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <ctime>
#include <thread>
#include <vector>

namespace {

// Times check codes over a block in memory, register reads against a simulated drive and a stream
// parser fed from a byte buffer. data_block supplies the check-code input, and thousand_reads puts
// the same timed loop around our links and around libmodbus, each passed in as a callable. A link
// benchmark starts its drive first, then opens the link, and closes it while the drive still
// exists. The two idle-link benchmarks give their result in a counter of process CPU time, as
// their time per iteration is mostly sleep.
std::vector<uint8_t> data_block(size_t n)
{
    std::vector<uint8_t> v(n);
    // 31 is odd, so the bytes take all 256 values once before they repeat: 7, 38, 69 and so on,
    // with 255 at i = 8 and the wrapped 30 at i = 9.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 31 + 7);
    return v;
}

void BM_CRC16(benchmark::State& s)
{
    auto d = data_block(size_t(s.range(0)));
    // The block is built before the loop, so only the check code is timed; DoNotOptimize keeps the
    // compiler from dropping a result nobody uses.
    for (auto _ : s) benchmark::DoNotOptimize(Comm_CRC16(d.data(), d.size()));
    s.SetBytesProcessed(int64_t(s.iterations()) * s.range(0));
}
BENCHMARK(BM_CRC16)->Arg(256)->Arg(4096);

void BM_CRC32(benchmark::State& s)
{
    auto d = data_block(size_t(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(Comm_CRC32(d.data(), d.size()));
    s.SetBytesProcessed(int64_t(s.iterations()) * s.range(0));
}
BENCHMARK(BM_CRC32)->Arg(4096);

void BM_CRC32_BZIP2(benchmark::State& s)
{
    auto d = data_block(size_t(s.range(0)));
    for (auto _ : s) benchmark::DoNotOptimize(Comm_CRC32_BZIP2(d.data(), d.size()));
    s.SetBytesProcessed(int64_t(s.iterations()) * s.range(0));
}
BENCHMARK(BM_CRC32_BZIP2)->Arg(4096);

void BM_LRC_HCT(benchmark::State& s)
{
    auto d = data_block(size_t(s.range(0)));
    uint8_t c1, c2;
    for (auto _ : s) {
        benchmark::DoNotOptimize(Comm_LRC(d.data(), d.size()));
        Comm_HCT_Sum(d.data(), d.size(), c1, c2);
        benchmark::DoNotOptimize(c1);
    }
    // Both sums go over the whole block in one iteration, hence the factor 2: 8,192 bytes are
    // counted for a 4,096-byte block.
    s.SetBytesProcessed(int64_t(s.iterations()) * s.range(0) * 2);
}
BENCHMARK(BM_LRC_HCT)->Arg(4096);

// 1,000 two-register reads per iteration, each by read(v).
template <class Read>
void thousand_reads(benchmark::State& s, Read read)
{
    // One buffer serves all the reads, and its contents are not checked, only the result of read.
    // With 1,000 reads per iteration, the milliseconds reported per iteration are also the mean
    // microseconds per read.
    uint16_t v[2];
    for (auto _ : s)
        for (int i = 0; i < 1000; ++i)
            if (!read(v)) s.SkipWithError("read failed");
}

void BM_Reads_Our_Link(benchmark::State& s)
{
    sim::Sim_Drive drive(sim::Mode::RTU, 1);
    drive.start();
    // InitCom is given a port number, so the pseudo-terminal's path must be registered under 950
    // before the link is opened.
    platform::register_port_path(950, drive.path());
    CMODBUS_COMM link;
    if (!link.InitCom(950, 5, 6)) {
        s.SkipWithError("open failed");
        return;
    }
    thousand_reads(s, [&](uint16_t* v) { return link.Read_N(1, 0x0300, 2, v); });
    link.CloseCom();
}
BENCHMARK(BM_Reads_Our_Link)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reads_Libmodbus(benchmark::State& s)
{
    sim::Sim_Drive drive(sim::Mode::RTU, 1);
    drive.start();
    // libmodbus takes the path itself and needs no registered number. Eight data bits, no parity
    // and two stop bits make the 11-bit character of Modbus RTU.
    modbus_t* ctx = modbus_new_rtu(drive.path().c_str(), 115200, 'N', 8, 2);
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0) {
        s.SkipWithError("connect failed");
        return;
    }
    // modbus_read_registers returns the number of registers read, or -1 on failure, so only a full
    // answer of 2 counts as success.
    thousand_reads(s, [&](uint16_t* v) { return modbus_read_registers(ctx, 0x0300, 2, v) == 2; });
    modbus_close(ctx);
    modbus_free(ctx);
}
BENCHMARK(BM_Reads_Libmodbus)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same 1,000 two-register reads per iteration on loopback Modbus/TCP (MBAP framing).
void BM_Reads_Our_Mbtcp_Link(benchmark::State& s)
{
    sim::Sim_Mbtcp_Drive drive(sim::Mbtcp_Framing::MBAP, 1);
    COMM_MBTCP link;
    // The order in the condition matters: port() is asked for, and the link opened, only once the
    // drive has started.
    if (!drive.start() || !link.InitCom_TCP("127.0.0.1", drive.port())) {
        s.SkipWithError("open failed");
        return;
    }
    thousand_reads(s, [&](uint16_t* v) { return link.Read_N(1, 0x0300, 2, v); });
    link.CloseCom();
}
BENCHMARK(BM_Reads_Our_Mbtcp_Link)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Reads_Libmodbus_Tcp(benchmark::State& s)
{
    sim::Sim_Mbtcp_Drive drive(sim::Mbtcp_Framing::MBAP, 1);
    if (!drive.start()) {
        s.SkipWithError("drive failed");
        return;
    }
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", drive.port());
    modbus_set_slave(ctx, 1);
    if (modbus_connect(ctx) != 0) {
        s.SkipWithError("connect failed");
        // The context is a plain C object with no destructor, so this early return has to free it.
        modbus_free(ctx);
        return;
    }
    thousand_reads(s, [&](uint16_t* v) { return modbus_read_registers(ctx, 0x0300, 2, v) == 2; });
    modbus_close(ctx);
    modbus_free(ctx);
}
BENCHMARK(BM_Reads_Libmodbus_Tcp)->Unit(benchmark::kMillisecond)->Iterations(3);

// CPU time the process spends while a threaded link sits open and idle for 5 s.
void BM_Idle_Link_Cpu(benchmark::State& s)
{
    sim::Sim_Drive drive(sim::Mode::HCT, 1);
    drive.start();
    platform::register_port_path(951, drive.path());
    CHCT_COMM link;
    if (!link.InitCom(951, 401, 6)) {
        s.SkipWithError("open failed");
        return;
    }
    for (auto _ : s) {
        timespec a{}, b{};
        // This clock adds up the CPU time of all threads in the process, so a link's background
        // threads are counted while the calling thread sleeps and adds next to nothing.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
        // The nanosecond difference may be negative and needs no borrow: from 1.999 s to 2.004 s
        // gives 1,000 ms - 995 ms = 5 ms.
        s.counters["cpu_ms_per_5s"] = double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
    }
    link.CloseCom();
}
BENCHMARK(BM_Idle_Link_Cpu)->Unit(benchmark::kSecond)->Iterations(1);


// Stream frames through cutting, CRC-32 and the 4-channel loader on one core (kind 12:
// 16 samples of 4 channels per 136-byte frame). The worst link rate is 2,000,000 baud,
// about 180 KB/s.
void BM_Stream_Cut_Load(benchmark::State& s)
{
    CHCTL_COMM link;
    SCOPE_SAMPLE_DS ds;
    CQueue_Short q[8];
    for (auto& x : q) x.Create_Buffer(1 << 16);
    link.pSampleDS = &ds;
    // No port is opened here: the link gets its sample store and four of the queues by pointer,
    // and Parse_Stream is called directly.
    link.Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
    link.ignorePktNum = 0;
    link.nNotifyCnt = 1 << 30;
    std::vector<uint8_t> stream;
    uint8_t seq = 0;
    // The 200 frames are numbered by next_seq and joined before the timing starts. Each iteration
    // parses the same 27,200 bytes, so its first frame carries number 0 again.
    for (int i = 0; i < 200; ++i) {
        const auto f = sim::Sim_Drive::hctl_scope_packet(12, seq, i);
        seq = sim::Sim_Drive::next_seq(seq);
        stream.insert(stream.end(), f.begin(), f.end());
    }
    for (auto _ : s) benchmark::DoNotOptimize(link.Parse_Stream(stream.data(), int(stream.size())));
    s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(stream.size()));
    s.counters["frames_per_s"] = benchmark::Counter(double(s.iterations()) * 200, benchmark::Counter::kIsRate);
    // This counts sample instants, not channel values: 200 * 16 = 3,200 per iteration. For
    // comparison, 180 KB/s is about 1,320 frames/s or 21,000 samples/s.
    s.counters["samples_per_s"] = benchmark::Counter(double(s.iterations()) * 200 * 16, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Stream_Cut_Load);

// CPU time of the process while a streaming serial link sits open and idle for 5 s.
void BM_Idle_Stream_Link_Cpu(benchmark::State& s)
{
    sim::Sim_Drive drive(sim::Mode::HCTL, 1);
    drive.start();
    platform::register_port_path(952, drive.path());
    CHCTL_COMM link;
    // Must come before InitCom, which opens the port.
    link.Set_Port_Check(false);   // the simulated port is not in the machine's port list
    if (!link.InitCom(952, 501, 6)) {
        s.SkipWithError("open failed");
        return;
    }
    for (auto _ : s) {
        timespec a{}, b{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
        std::this_thread::sleep_for(std::chrono::seconds(5));
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
        s.counters["cpu_ms_per_5s"] = double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
    }
    link.CloseCom();
}
BENCHMARK(BM_Idle_Stream_Link_Cpu)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
