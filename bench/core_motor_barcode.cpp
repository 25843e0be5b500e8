// The motor barcode read and write of a second-generation drive's Tav-type encoder against
// the simulated drive's encoder window on a pseudo-terminal, with the real clock.
//
// Each run counts the requests the drive took and sets them against the step lists of the
// read (company by window and ten word reads) and of the write (encoder access, S_CMD and
// nine words with their status and read-back): `requests_over_steps` is at most 1 when no
// request is sent beyond them. Its time is set against a floor: the same request frames
// echoed one by one through a bare pseudo-terminal (a thread writes back what it reads),
// plus the pauses the sequence asks for (summed on the clock). `ratio` is the time taken
// over that floor; the goal is 1.1 or less.
#include "bench/Summing_Clock.h"
#include "bench/bench_folders.h"
#include "bench/bench_sim_link.h"
#include "device/DEVICE_MODULE.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Encoder_Window.h"
#include "tests/sim/Sim_Profiles.h"
#include "device/Encoder_Barcode_Access.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPort = 971;

// A pseudo-terminal whose far end writes back every byte it reads.
class Echo_Pty {
public:
    Echo_Pty()
    {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        for (int fd : {master_, slave_}) {
            termios t{};
            ::tcgetattr(fd, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(fd, TCSANOW, &t);
        }
        thread_ = std::thread([this] {
            uint8_t buf[512];
            while (!stop_) {
                pollfd p{slave_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = ::read(slave_, buf, sizeof buf);
                if (n > 0 && ::write(slave_, buf, size_t(n)) != n) break;
            }
        });
    }
    ~Echo_Pty()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    bool ok() const { return master_ >= 0; }
    // Sends the frame and waits for all of its bytes to come back.
    bool round_trip(const std::vector<uint8_t>& frame)
    {
        if (::write(master_, frame.data(), frame.size()) != ssize_t(frame.size())) return false;
        size_t got = 0;
        uint8_t buf[512];
        while (got < frame.size()) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return false;
            got += size_t(n);
        }
        return true;
    }

private:
    int master_ = -1, slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::vector<uint8_t> rtu_frame(const sim::Logged_Request& q)
{
    std::vector<uint8_t> f = q.pdu;
    const uint16_t crc = sim::crc16(f.data(), f.size());
    f.push_back(uint8_t(crc & 0xFF));
    f.push_back(uint8_t(crc >> 8));
    return f;
}

struct Rig {
    Rig()
    {
        win.next = &cmds;
        ok = bench_connect_drive(false, tcp, rtu, &win, dev, kPort);
        if (!ok) return;
        {
            std::lock_guard lk(rtu->lock());
            sim::apply_profile(rtu->model(), cmds, sim::Profile::Tav, 1);
            win.set_barcode(1, 0, sim::Sim_Encoder_Window::Kind::Tav, std::vector<uint8_t>(20, 'A'));
        }
        ok = dev.CMD_Read_DEV_INF(0, dev.DevInf);
        dev.FW_MOTOR_BARCODE_RULE_TYPE = 3;
        // The identity read's own requests, which the company read starts with.
        rtu->clear_log();
        DEV_INF inf;
        ok = ok && dev.CMD_Read_DEV_INF(0, inf);
        identity_requests = int(rtu->requests().size());
    }
    ~Rig()
    {
        dev.FreeComm();
        if (rtu) rtu->stop();
        platform::unregister_port_path(kPort);
    }
    sim::Sim_Commands cmds;
    sim::Sim_Encoder_Window win;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;
    std::unique_ptr<sim::Sim_Drive> rtu;
    DEVICE_MODULE dev;
    bool ok = false;
    int identity_requests = 0;
};

template <class Op> void measure(benchmark::State& s, int steps_after_identity, bool with_identity, Op op)
{
    Rig rig;
    Echo_Pty echo;
    if (!rig.ok || !echo.ok()) {
        s.SkipWithError("no simulated drive");
        return;
    }
    const double steps = double(steps_after_identity + (with_identity ? rig.identity_requests : 0));
    double measured = 0, floor = 0, paused = 0, requests = 0;
    for (auto _ : s) {
        rig.rtu->clear_log();
        Summing_Clock clk;
        const auto t0 = std::chrono::steady_clock::now();
        if (!op(rig.dev)) {
            s.SkipWithError("the sequence failed");
            break;
        }
        const auto t1 = std::chrono::steady_clock::now();
        const auto log = rig.rtu->requests();
        const auto e0 = std::chrono::steady_clock::now();
        for (const auto& q : log)
            if (!echo.round_trip(rtu_frame(q))) {
                s.SkipWithError("the echo failed");
                return;
            }
        const auto e1 = std::chrono::steady_clock::now();
        measured += std::chrono::duration<double, std::milli>(t1 - t0).count();
        floor += std::chrono::duration<double, std::milli>(e1 - e0).count() + double(clk.paused_ms);
        paused += double(clk.paused_ms);
        requests += double(log.size());
    }
    const double n = double(s.iterations());
    if (n == 0) return;
    s.counters["requests"] = requests / n;
    s.counters["requests_over_steps"] = requests / n / steps;
    s.counters["pauses_ms"] = paused / n;
    s.counters["floor_ms"] = floor / n;
    s.counters["ratio"] = floor > 0 ? measured / floor : 0;
}

// The read: company by window (hidden groups 2, codes 2, ready 1, command 3, result 1)
// and the barcode (hidden groups 2, codes 2, ten words of 2 writes and 2 reads).
void BM_Barcode_Read(benchmark::State& s)
{
    Bench_Folders("motor_barcode");   // the links log: never into the program folder
    measure(s, 9 + 44, true, [](DEVICE_MODULE& d) {
        char buf[32] = {};
        int32_t company = -1;
        return Read_Motor_Barcode(&d, 0, company, buf);
    });
}
BENCHMARK(BM_Barcode_Read)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

// The Tav-type write of 18 bytes under rule type 3 with a 1 ms interval: hidden groups 2,
// codes 2, S_CMD 3, nine words of 3 writes, the status, the read-back command and result.
void BM_Barcode_Write(benchmark::State& s)
{
    Bench_Folders("motor_barcode");   // the links log: never into the program folder
    measure(s, 2 + 2 + 3 + 9 * 6, false, [](DEVICE_MODULE& d) {
        const char data[] = "ECMA-C20807RS-ABCD";
        return Write_Barcode_Tav(&d, 0, data, 1, false, 18);
    });
}
BENCHMARK(BM_Barcode_Write)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

} // namespace
