// A live scope stream over loopback TCP into the TCP stream link with the scope decoder
// bound, the drive being the simulated one run as a program of its own (so this process's
// CPU time is the link's alone). The stream is the fastest packed-row type: 16 channels of
// 8-byte values at 20 kHz in 16 ms frames (320 rows of 128 bytes, 2.56 MB/s).
//
//   BM_Stream_10x: frames ten times as often (one every 1.6 ms) for 10 s. Counters:
//     frames_sent (from the sequence numbers seen, counted from the run's first frame 0),
//     frames_decoded, frames_lost (must be 0), repeats, MB_per_s (frame bytes over the
//     time from the first frame to the last), x_type_rate (that rate over 2.56 MB/s), and
//     the receive thread's and the whole process's CPU share (% of one core).
//   BM_Type_Rate_Cpu: the same link open before any capture (idle_before), streaming at
//     the type's own rate (one frame every 16 ms) for a few seconds, then open again with
//     no stream after the capture (idle_after). Counters: the receive thread's CPU share
//     and wake-ups per second in each phase, and the capture's lost frames.
//
// The stream starts and stops through P3.008 (0xFFFF, 0) written over the link itself,
// as a capture does. At the end the newest sample of every channel is compared with the
// drive's sample function at the row index the decoded frames reach, which catches a
// loss the 8-bit sequence cannot show (a whole number of 256 frames).
#include "Communication/COMM_HLLT.h"
#include "Scope/CSCOPE_WORKER.h"
#include "bench/bench_folders.h"
#include "platform/Thread.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kChannels = 16;
constexpr int kRows = 320;                                  // 16 ms at 20 kHz
constexpr int kFrameBytes = 4 + kRows * kChannels * 8 + 2;  // head, rows, end
constexpr int kTypePeriodUs = 16000;                         // the type's own frame period
constexpr double kTypeBytesPerS = 2.56e6;                    // 16 × 8 bytes × 20 kHz

// ---------------------------------------------------------------- the drive program
// vadoz_drive_sim streaming the configuration while P3.008 holds 0xFFFF; stopped on
// destruction.
class Drive_Program {
public:
    Drive_Program(const std::string& config, int period_us)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        const std::string period = std::to_string(period_us);
        std::vector<std::string> args = {VADOZ_DRIVE_SIM_PATH, "--mode", "hllt",  "--port", "0",
                                         "--scope-config",     config,   "--scope-period-us", period};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        // Its first line: "127.0.0.1:port" (bounded wait).
        std::string line;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && line.find('\n') == std::string::npos && Clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char b[64];
            const ssize_t n = ::read(fds[0], b, sizeof b);
            if (n <= 0) break;
            line.append(b, size_t(n));
        }
        ::close(fds[0]);
        const auto colon = line.find(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~Drive_Program()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
    Drive_Program(const Drive_Program&) = delete;
    Drive_Program& operator=(const Drive_Program&) = delete;
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The channel configuration file of the stream: 16 int64 channels, type code 0x27, 16 ms.
std::string write_config()
{
    const auto path = Bench_Folders("scope_loopback") / "MyScopeConfig.csv";
    std::ofstream f(path, std::ios::binary);
    f << kChannels << "," << kChannels << ",0x27,16\r\n";
    for (int i = 0; i < kChannels; ++i) f << (i + 1) << ",NOR,0,0x" << std::hex << (i + 1) << std::dec << ",int64\r\n";
    return path.string();
}

// ---------------------------------------------------------------- CPU time
// CPU time of one thread of this process in seconds: the scheduler's run time (ns) when
// the kernel keeps it, the tick-counted user and system time otherwise.
double thread_cpu_s(uint32_t tid)
{
    const std::string dir = "/proc/self/task/" + std::to_string(tid) + "/";
    {
        std::ifstream f(dir + "schedstat");
        unsigned long long ns = 0;
        if (f >> ns) return double(ns) * 1e-9;
    }
    std::ifstream f(dir + "stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    unsigned long long ut = 0, st = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) ut = std::stoull(field);
        if (i == 15) st = std::stoull(field);
    }
    return double(ut + st) / double(::sysconf(_SC_CLK_TCK));
}

// Times the thread went to sleep of its own accord (its wake-ups).
long long thread_wakeups(uint32_t tid)
{
    std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atoll(line.c_str() + 24);
    return 0;
}

double process_cpu_s()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU shares over a stretch of time, in % of one core.
struct Cpu_Window {
    uint32_t tid;
    Clock::time_point t0 = Clock::now();
    double th0 = thread_cpu_s(tid), pr0 = process_cpu_s();
    long long wk0 = thread_wakeups(tid);
    double seconds() const { return std::chrono::duration<double>(Clock::now() - t0).count(); }
    double thread_pct() const { return 100.0 * (thread_cpu_s(tid) - th0) / seconds(); }
    double process_pct() const { return 100.0 * (process_cpu_s() - pr0) / seconds(); }
    double wakeups_per_s() const { return double(thread_wakeups(tid) - wk0) / seconds(); }
};

// ---------------------------------------------------------------- the capture
// The decoder as the capture binds it, counting on the receive thread what it is handed:
// scope frames, their sequence numbers unwrapped from the run's first frame 0, the time
// of the first and the last.
class Counting_Decoder : public CScope_Decoder {
public:
    std::atomic<int64_t> decoded{0}, sent{0}, repeats{0};
    std::atomic<int64_t> first_ns{0}, last_ns{0};

    bool Decode_HLT(int type, int len, uint8_t kind, int rlen, const uint8_t* src, int32_t src_bytes,
                    uint8_t* reply, int& count) override
    {
        const bool ok = CScope_Decoder::Decode_HLT(type, len, kind, rlen, src, src_bytes, reply, count);
        if (kind == 0) return ok;
        const int64_t now = Clock::now().time_since_epoch().count();
        const int d = ((len & 0xFF) - last_seq_ + 256) % 256;
        if (sent == 0) sent = (len & 0xFF) + 1;
        else if (d == 0) ++repeats;
        else sent += d;
        last_seq_ = len & 0xFF;
        if (ok) {
            if (decoded.fetch_add(1) == 0) first_ns = now;
            last_ns = now;
        }
        return ok;
    }
private:
    int last_seq_ = 0;   // receive thread only
};

struct Capture {
    CSCOPE_WORKER w;
    Counting_Decoder dec;
    Capture()
    {
        w.InitCH(kChannels);
        w.ScpType = 827;
        for (int i = 0; i < kChannels; ++i) {
            auto* ch = w.Get_CH(i);
            ch->DataQue->Create_Buffer(1 << 16);
            ch->m_strDataType = "int64";
            ch->nSampleHZK = 20;
        }
        w.HLLT_Info.Clear();
        w.HLLT_Info.nFrameSpan = 16;
        w.HLLT_Info.nRateHz = 20000;
        w.HLLT_Info.nRowBytes = kChannels * 8;
        w.HLLT_Info.nRowsPerFrame = kRows;
        w.HLLT_Info.nFrameDataSize = kRows * kChannels * 8;
        ok = dec.resetScpDecoder(&w) && dec.Get_HLT_Frame_Size() == kFrameBytes;
        dec.Set_Data_Size(1 << 30);
    }
    bool ok = false;
    // The newest sample of every channel is the drive's value at the last decoded row.
    bool newest_match() const
    {
        const int64_t index = dec.decoded.load() * kRows - 1;
        for (int c = 0; c < kChannels; ++c) {
            const CQueue_Short& q = *w.Get_CH(c)->DataQue;
            double v = 0;
            uint8_t tag = 0;
            if (q.nCount <= 0 || !q.Get_At(q.nCount - 1, v, tag)) return false;
            if (tag != 1 || v != sim::scope_value(sim::DC_INT64, c, index)) return false;
        }
        return true;
    }
};

// P3.008 as a capture writes it (low word first).
bool run_cmd(COMM_HLLT& link, uint32_t v)
{
    const uint16_t words[2] = {uint16_t(v), uint16_t(v >> 16)};
    return link.Write_N(1, 0x0310, 2, words);
}

// Waits until no frame came for a while after a stop (bounded).
void wait_quiet(const Counting_Decoder& d)
{
    int64_t seen = -1;
    for (int i = 0; i < 50 && d.decoded.load() != seen; ++i) {
        seen = d.decoded.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// ---------------------------------------------------------------- the runs
void BM_Stream_10x(benchmark::State& st)
{
    for (auto _ : st) {
        Drive_Program drive(write_config(), kTypePeriodUs / 10);
        Capture cap;
        if (!drive.port() || !cap.ok) {
            st.SkipWithError("drive or capture set-up failed");
            return;
        }
        COMM_HLLT link;
        link.Set_Scope_Decoder(&cap.dec);
        if (!link.InitCom_TCP("127.0.0.1", drive.port()) || !link.Get_Thread()) {
            st.SkipWithError("no connection");
            return;
        }
        link.Set_Scope_Run(1);
        const uint32_t tid = link.Get_Thread()->native_tid();
        Cpu_Window cpu{tid};
        if (!run_cmd(link, 0xFFFF)) st.SkipWithError("start refused");
        sleep_s(10.0);
        const double thread_pct = cpu.thread_pct(), process_pct = cpu.process_pct();
        if (!run_cmd(link, 0)) st.SkipWithError("stop refused");
        wait_quiet(cap.dec);
        link.Set_Scope_Run(0);
        link.Set_Scope_Decoder(nullptr);
        link.CloseCom();

        const Counting_Decoder& d = cap.dec;
        const double span = double(d.last_ns - d.first_ns) * Clock::period::num / Clock::period::den;
        const double mb_s = span > 0 ? double(d.decoded - 1) * kFrameBytes / span / 1e6 : 0;
        st.counters["frames_sent"] = double(d.sent);
        st.counters["frames_decoded"] = double(d.decoded);
        st.counters["frames_lost"] = double(d.sent - d.decoded);
        st.counters["repeats"] = double(d.repeats);
        st.counters["seconds"] = span;
        st.counters["MB_per_s"] = mb_s;
        st.counters["x_type_rate"] = mb_s * 1e6 / kTypeBytesPerS;
        st.counters["rx_thread_cpu_pct"] = thread_pct;
        st.counters["process_cpu_pct"] = process_pct;
        if (d.sent != d.decoded || d.decoded == 0) st.SkipWithError("frames lost");
        else if (!cap.newest_match()) st.SkipWithError("the newest samples are not the drive's last row");
    }
}

void BM_Type_Rate_Cpu(benchmark::State& st)
{
    for (auto _ : st) {
        Drive_Program drive(write_config(), kTypePeriodUs);
        Capture cap;
        if (!drive.port() || !cap.ok) {
            st.SkipWithError("drive or capture set-up failed");
            return;
        }
        COMM_HLLT link;
        if (!link.InitCom_TCP("127.0.0.1", drive.port()) || !link.Get_Thread()) {
            st.SkipWithError("no connection");
            return;
        }
        const uint32_t tid = link.Get_Thread()->native_tid();
        sleep_s(0.5);

        Cpu_Window idle_before{tid};
        sleep_s(3.0);
        const double before_pct = idle_before.thread_pct(), before_wk = idle_before.wakeups_per_s();

        link.Set_Scope_Decoder(&cap.dec);
        link.Set_Scope_Run(1);
        if (!run_cmd(link, 0xFFFF)) st.SkipWithError("start refused");
        sleep_s(0.5);
        Cpu_Window streaming{tid};
        sleep_s(4.0);
        const double stream_pct = streaming.thread_pct(), stream_process_pct = streaming.process_pct();
        const double stream_wk = streaming.wakeups_per_s();
        if (!run_cmd(link, 0)) st.SkipWithError("stop refused");
        wait_quiet(cap.dec);
        link.Set_Scope_Run(0);
        link.Set_Scope_Decoder(nullptr);
        const int64_t sent = cap.dec.sent, decoded = cap.dec.decoded;

        Cpu_Window idle_after{tid};
        sleep_s(3.0);
        const double after_pct = idle_after.thread_pct(), after_wk = idle_after.wakeups_per_s();
        link.CloseCom();

        st.counters["idle_before_cpu_pct"] = before_pct;
        st.counters["idle_after_cpu_pct"] = after_pct;
        st.counters["idle_before_wakeups_per_s"] = before_wk;
        st.counters["idle_after_wakeups_per_s"] = after_wk;
        st.counters["stream_rx_thread_cpu_pct"] = stream_pct;
        st.counters["stream_process_cpu_pct"] = stream_process_pct;
        st.counters["stream_wakeups_per_s"] = stream_wk;
        st.counters["frames_decoded"] = double(decoded);
        st.counters["frames_lost"] = double(sent - decoded);
        if (sent != decoded || decoded == 0) st.SkipWithError("frames lost");
        else if (!cap.newest_match()) st.SkipWithError("the newest samples are not the drive's last row");
    }
}
} // namespace

BENCHMARK(BM_Stream_10x)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Type_Rate_Cpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
