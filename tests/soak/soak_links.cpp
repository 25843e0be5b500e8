// The fault soak: drive parameters read and written through the device's command layer
// on every link type against the simulated drive, while a seeded tenth of the exchanges
// meets a fault on the drive's side: no answer, a bad check code, another station's
// answer, junk before the frame, a frame cut short, a late answer, an exception reply.
// Whatever the faults and however slow the machine:
//   - a read reported good carries the values the drive holds at that moment;
//   - a write reported done is on the drive (one reported failed may or may not be);
//   - a failed read leaves its result as it was;
//   - once the faults stop, the link answers cleanly again;
//   - every exception reply that reaches its own exchange ends it as a failure, on every
//     link type (a refusal is never tried away as a missing answer).
// Nothing is assumed of an exchange without a fault: under load it may come late too.
// The exchanges chosen for a fault, the faults, parameters and values come from one seeded
// generator (VADOZ_SOAK_SEED sets the seed; the seed used is printed). The link types run
// side by side, each against a drive of its own, so that the time-outs of the slow links
// overlap.
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_CMD.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

inline ::testing::Environment* const folders = testsupport::program_folders_environment("soak");

// ---------------- the faults ----------------
struct Fault_Kind {
    const char* name;
    sim::Fault fault;
};
const Fault_Kind kFaults[] = {
    {"no answer", sim::Fault::No_Answer},   {"bad check", sim::Fault::Bad_Check},
    {"wrong station", sim::Fault::Wrong_Station}, {"junk before", sim::Fault::Junk_Before},
    {"cut short", sim::Fault::Cut_Short},   {"late", sim::Fault::Late_Answer},
    {"exception", sim::Fault::Exception},
};
constexpr int kKinds = int(std::size(kFaults));
constexpr double kFaultShare = 0.1;

// ---------------- the links ----------------
struct Link_Case {
    const char* name;
    int type;
    sim::Mode mode;   // serial links: the drive's framing
    int baud, ptrl;   // serial links: rate index and protocol index
    int port;         // serial links: the number the first lane's terminal is registered under
    // The link's time-out of one try in ms. A late answer comes after between half of it
    // and four times it: in time, during a retry, or after the link gave the request up.
    int try_ms;
    int exchanges;
    // Lanes of the link type that run side by side, each on a drive and a link of its own
    // with its share of the exchanges: the time-outs of the slow links overlap.
    int lanes;
    // A Modbus/TCP answer carries no check code, so it cannot have a bad one: that fault
    // is skipped there. Every other fault applies to every framing.
    bool check_code;

    bool serial() const { return type == 1 || type == 2 || type == 4; }
    bool applies(sim::Fault f) const { return f != sim::Fault::Bad_Check || check_code; }
};

// The Modbus serial link at 115200 baud reads a reply in at most four reads of 15 ms; the
// threaded serial link waits 400 ms at its fastest rate, the streaming one 400 ms, the
// TCP stream links 1 s, the Modbus/TCP links one 50 ms socket wait. A try that went
// without its answer costs its time-out and, at the next answer, as long again for the
// line to stay quiet behind it; the exchange counts and lanes keep every link type near a
// minute of that.
const Link_Case kLinks[] = {
    {"RTU", 1, sim::Mode::RTU, 5, 6, 951, 60, 3000, 1, true},
    {"ASCII", 1, sim::Mode::ASCII, 5, 1, 955, 60, 3000, 1, true},
    {"HCT", 2, sim::Mode::HCT, 401, 6, 961, 400, 2000, 2, true},
    {"HCTL", 4, sim::Mode::HCTL, 501, 6, 965, 400, 2000, 2, true},
    {"MBAP", 5, sim::Mode::RTU, 0, 0, 0, 50, 3000, 1, false},
    {"RTU_TCP", 11, sim::Mode::RTU, 0, 0, 0, 50, 3000, 1, true},
    {"HLLT", 10, sim::Mode::RTU, 0, 0, 0, 1000, 1600, 4, true},
    {"HLT", 9, sim::Mode::RTU, 0, 0, 0, 1000, 1600, 4, true},
};

// ---------------- the drive's parameters ----------------
// Groups and indexes of the parameters the drive holds. Group 3 stays out: a write to
// P3.001/P3.002 over the Modbus serial link changes the link's own rate.
constexpr int kGroups[] = {0, 1, 2, 4, 5, 6};
constexpr int kIndexes = 50;
constexpr int kMaxRun = 5;   // a read run of five is one request; a write run of four
constexpr int kMaxWriteRun = 4;
// What a read result holds before the read; no value the drive holds or is given.
constexpr int32_t kUnread = int32_t(0x5EADBEEF);

// ---------------- one link's soak ----------------
struct Tally {
    int exchanges = 0, ok = 0, failed = 0;
    std::array<int, kKinds> injected{}, injected_failed{};
    int recovery_calls = 0;
    int exceptions_after_late = 0;   // exception replies injected right behind a late answer
    size_t requests = 0;   // the requests the drive took
    double seconds = 0;
    std::vector<std::string> problems;

    void add(const Tally& o)
    {
        exchanges += o.exchanges;
        ok += o.ok;
        failed += o.failed;
        for (size_t k = 0; k < injected.size(); ++k) {
            injected[k] += o.injected[k];
            injected_failed[k] += o.injected_failed[k];
        }
        recovery_calls += o.recovery_calls;
        exceptions_after_late += o.exceptions_after_late;
        requests += o.requests;
        seconds = std::max(seconds, o.seconds);
        problems.insert(problems.end(), o.problems.begin(), o.problems.end());
    }
};

enum class Op { Read, Write, Read_Run, Write_Run };

struct Exchange {
    Op op = Op::Read;
    int group = 0, index = 0, count = 1;
    int kind = -1;   // the injected fault, -1 none
    int delay_ms = 0;
    std::array<int32_t, kMaxRun> values{};   // written, or read
};

std::string describe(const Exchange& e)
{
    static const char* ops[] = {"read", "write", "read run", "write run"};
    char b[160];
    std::snprintf(b, sizeof b, "%s P%d.%03d x%d, %s", ops[int(e.op)], e.group, e.index, e.count,
                  e.kind < 0 ? "no fault" : kFaults[e.kind].name);
    std::string s = b;
    if (e.kind >= 0 && kFaults[e.kind].fault == sim::Fault::Late_Answer) s += " " + std::to_string(e.delay_ms) + " ms";
    return s;
}

class Link_Soak {
public:
    Link_Soak(const Link_Case& c, int lane, uint64_t seed)
        : c_(c), lane_(lane), port_(c.port + lane), exchanges_(c.exchanges / c.lanes), rng_(seed)
    {
    }
    ~Link_Soak()
    {
        dev_.FreeComm();   // nothing reads the drive's terminal or socket while it goes
        if (drive_) drive_->stop();
        if (c_.serial()) platform::unregister_port_path(port_);
    }

    Tally run()
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (connect()) {
            for (int n = 0; n < exchanges_; ++n) soak_one(n);
            recover();
            t_.requests = drive_->requests().size();
        }
        t_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return t_;
    }

private:
    void problem(const std::string& text)
    {
        if (t_.problems.size() < 20) t_.problems.push_back("lane " + std::to_string(lane_) + ", " + text);
    }

    bool connect()
    {
        drive_ = c_.serial() ? std::make_unique<sim::Link_Drive>(c_.mode, 1) : std::make_unique<sim::Link_Drive>(c_.type, 1);
        {
            std::lock_guard lk(drive_->lock());
            for (int g : kGroups)
                for (int i = 0; i < kIndexes; ++i) drive_->model().set_param(1, g, i, value());
        }
        if (!drive_->start()) {
            problem("the simulated drive did not start");
            return false;
        }
        if (!dev_.CreateComm(c_.type)) {
            problem("no link: " + dev_.Get_Last_Error());
            return false;
        }
        dev_.Set_Station(1);
        dev_.DevInf.nDev0 = 3;
        dev_.DevInf.nDev1 = 7;   // a Vel drive: parameters at group * 256 + 2 * index of its station
        BASE_COMM& link = *dev_.Get_Comm();
        bool open;
        if (c_.serial()) {
            platform::register_port_path(port_, drive_->path());
            link.Set_Port_Check(false);   // the terminal is not in the system's port list
            // The settings go in before the port opens: a receive thread reads them.
            link.ComInf.nPort = port_;
            link.ComInf.nBaud = c_.baud;
            link.ComInf.nPtrl = c_.ptrl;
            open = link.InitCom(port_, c_.baud, c_.ptrl);
        } else {
            link.ComInf.tcp_ip = "127.0.0.1";
            link.ComInf.nPort = drive_->port();
            open = link.InitCom_TCP("127.0.0.1", drive_->port());
        }
        if (!open) problem("the link did not open: " + link.Get_Err_Msg());
        return open;
    }

    int32_t value()
    {
        for (;;) {
            const auto v = int32_t(uint32_t(rng_()));
            if (v != kUnread) return v;
        }
    }

    Exchange pick()
    {
        Exchange e;
        e.op = Op(std::uniform_int_distribution<int>(0, 3)(rng_));
        e.group = kGroups[std::uniform_int_distribution<size_t>(0, std::size(kGroups) - 1)(rng_)];
        const int most = e.op == Op::Read_Run ? kMaxRun : e.op == Op::Write_Run ? kMaxWriteRun : 1;
        e.count = std::uniform_int_distribution<int>(1, most)(rng_);
        e.index = std::uniform_int_distribution<int>(0, kIndexes - e.count)(rng_);
        if (e.op == Op::Write || e.op == Op::Write_Run)
            for (int k = 0; k < e.count; ++k) e.values[size_t(k)] = value();
        return e;
    }

    // Runs the exchange through the command layer and checks its outcome against the
    // drive; true when the device reported success.
    bool exchange(Exchange& e, const std::string& where)
    {
        const bool read = e.op == Op::Read || e.op == Op::Read_Run;
        bool ok;
        if (read) {
            e.values.fill(kUnread);
            ok = e.op == Op::Read ? dev_.CMD_read_para(0, e.group, e.index, e.values[0])
                                  : dev_.CMD_read_para_N(0, e.group, e.index, e.count, e.values.data());
        } else {
            ok = e.op == Op::Write ? dev_.CMD_write_para(0, e.group, e.index, e.values[0])
                                   : dev_.CMD_write_para_N(0, e.group, e.index, e.count, e.values.data());
        }
        if (!ok && !read) return false;   // a failed write may or may not have reached the drive
        std::string wrong_read;   // told with the drive's last requests, once its lock is let go
        {
            std::lock_guard lk(drive_->lock());
            for (int k = 0; k < e.count; ++k) {
                const int32_t got = e.values[size_t(k)];
                const int32_t held = drive_->model().param(1, e.group, e.index + k);
                char b[200];
                if (ok && got != held) {
                    std::snprintf(b, sizeof b, ": P%d.%03d %s 0x%08X, the drive holds 0x%08X", e.group, e.index + k,
                                  read ? "read as" : "written as", unsigned(got), unsigned(held));
                    if (read) {
                        if (wrong_read.empty()) wrong_read = where + b + holders(got);
                    } else {
                        problem(where + b);
                    }
                } else if (!ok && got != kUnread) {
                    std::snprintf(b, sizeof b, ": the failed read left P%d.%03d as 0x%08X", e.group, e.index + k,
                                  unsigned(got));
                    problem(where + b);
                }
            }
        }
        if (!wrong_read.empty()) problem(wrong_read + last_requests());
        return ok;
    }

    // The parameters that hold a value read wrongly: the request whose answer was taken.
    // Under the drive's lock.
    std::string holders(int32_t v)
    {
        std::string s;
        for (int g : kGroups)
            for (int i = 0; i < kIndexes; ++i)
                if (drive_->model().param(1, g, i) == v) {
                    char b[24];
                    std::snprintf(b, sizeof b, " P%d.%03d", g, i);
                    s += b;
                }
        return s.empty() ? " (no parameter holds it)" : " (held by" + s + ")";
    }
    // The drive's last requests: when it read each (ms since it started), the function and
    // the first address.
    std::string last_requests()
    {
        const std::vector<sim::Logged_Request> log = drive_->requests();
        std::string s = "; the drive's last requests:";
        for (size_t k = log.size() > 8 ? log.size() - 8 : 0; k < log.size(); ++k) {
            const auto& r = log[k];
            const unsigned addr = r.pdu.size() >= 4 ? unsigned(r.pdu[2] << 8 | r.pdu[3]) : 0u;
            char b[64];
            std::snprintf(b, sizeof b, " %lld ms fn %02X at %04X;", static_cast<long long>(r.rx_ms), r.function, addr);
            s += b;
        }
        return s;
    }

    void soak_one(int n)
    {
        Exchange e = pick();
        // A late answer never follows right behind another. The drive takes the faults for
        // its answers in turn, so a second one would hold up the answers it still owes the
        // first request (to the tries behind the late one) by more than a try's time-out:
        // the first late answer would then come alone, and on framings that do not tag an
        // answer with its request it looks the same as the next request's own. The links
        // tell a drive that is late once (what it owes behind a late answer comes at once)
        // from a fresh answer, not one that is late twice in a row.
        std::vector<int> kinds;
        for (int k = 0; k < kKinds; ++k)
            if (c_.applies(kFaults[k].fault) && !(last_late_ && kFaults[k].fault == sim::Fault::Late_Answer))
                kinds.push_back(k);
        const bool after_late = last_late_;
        last_late_ = false;
        if (std::uniform_real_distribution<double>(0, 1)(rng_) < kFaultShare) {
            e.kind = kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(rng_)];
            sim::Fault_Spec f{kFaults[e.kind].fault, 1};
            last_late_ = f.kind == sim::Fault::Late_Answer;
            if (f.kind == sim::Fault::Late_Answer)
                f.delay_ms = e.delay_ms = std::uniform_int_distribution<int>(c_.try_ms / 2, 4 * c_.try_ms)(rng_);
            if (f.kind == sim::Fault::Exception) f.code = uint8_t(std::uniform_int_distribution<int>(1, 4)(rng_));
            // The drive takes the faults for its answers in turn: an exception drawn while
            // the answers owed behind a late one may still be on their way can hit one of
            // those, which nobody takes.
            if (f.kind == sim::Fault::Exception && after_late) ++t_.exceptions_after_late;
            drive_->inject(f);
            ++t_.injected[size_t(e.kind)];
        }
        std::string before;
        for (const auto& h : history_) before += "; " + h;
        const std::string where = "exchange " + std::to_string(n) + " (" + describe(e) + "; before it" + before + ")";
        const bool ok = exchange(e, where);
        ++t_.exchanges;
        ++(ok ? t_.ok : t_.failed);
        if (!ok && e.kind >= 0) ++t_.injected_failed[size_t(e.kind)];
        history_.push_front(std::to_string(n) + ": " + describe(e) + (ok ? ", done" : ", failed"));
        if (history_.size() > 4) history_.pop_back();
    }

    // With the faults stopped and the last late answer in, a run of clean exchanges: each
    // one must succeed within a few calls (a call may still meet the machine's own delays).
    void recover()
    {
        drive_->clear_faults();
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * c_.try_ms + 200));
        constexpr int kRun = 50, kCalls = 5;
        for (int n = 0; n < kRun; ++n) {
            Exchange e = pick();
            const std::string where = "clean exchange " + std::to_string(n) + " (" + describe(e) + ")";
            int calls = 0;
            bool ok = false;
            while (!ok && calls < kCalls) {
                ++calls;
                ok = exchange(e, where);
            }
            t_.recovery_calls += calls;
            if (!ok) {
                problem(where + ": the link did not recover, " + std::to_string(kCalls) + " calls failed: " +
                        dev_.Get_Last_Error());
                return;
            }
        }
    }

    const Link_Case& c_;
    const int lane_, port_, exchanges_;
    std::mt19937_64 rng_;
    bool last_late_ = false;   // the last exchange met a late answer
    std::unique_ptr<sim::Link_Drive> drive_;
    DEVICE_CMD dev_;
    Tally t_;
    std::deque<std::string> history_;   // the last exchanges, newest first
};

uint64_t soak_seed()
{
    if (const char* s = std::getenv("VADOZ_SOAK_SEED"); s && *s) return std::strtoull(s, nullptr, 0);
    return std::random_device{}() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

void print_table(const std::vector<Tally>& tallies, double total)
{
    std::printf("%-8s %9s %6s %6s %8s", "link", "exchanges", "ok", "failed", "requests");
    for (const auto& k : kFaults) std::printf(" %13s", k.name);
    std::printf(" %8s %7s\n", "recovery", "seconds");
    for (size_t i = 0; i < tallies.size(); ++i) {
        const Tally& t = tallies[i];
        std::printf("%-8s %9d %6d %6d %8zu", kLinks[i].name, t.exchanges, t.ok, t.failed, t.requests);
        for (int k = 0; k < kKinds; ++k) {
            if (!kLinks[i].applies(kFaults[k].fault)) std::printf(" %13s", "-");
            else std::printf(" %6d/%-6d", t.injected[size_t(k)], t.injected_failed[size_t(k)]);
        }
        std::printf(" %8d %7.1f\n", t.recovery_calls, t.seconds);
    }
    std::printf("faults: injected/exchanges with one that reported failure; requests: taken by the drives; "
                "recovery: calls for 50 clean exchanges a lane; total %.1f s\n",
                total);
    std::fflush(stdout);
}

TEST(FaultSoak, ParameterExchangesOnEveryLinkStayRightUnderDriveFaultsAndRecover)
{
    // The links run on their own waits: a fault costs what it costs the program, and
    // what the soak checks holds whatever comes late.
    const testsupport::Shipped_Reply_Waits shipped;
    const uint64_t seed = soak_seed();
    std::printf("soak seed %llu (VADOZ_SOAK_SEED=%llu repeats the choices)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));

    const auto t0 = std::chrono::steady_clock::now();
    struct Lane {
        size_t link;
        int lane;
        Tally tally;
    };
    std::vector<Lane> lanes;
    for (size_t i = 0; i < std::size(kLinks); ++i)
        for (int l = 0; l < kLinks[i].lanes; ++l) lanes.push_back({i, l, {}});
    std::vector<std::thread> threads;
    for (auto& ln : lanes)
        threads.emplace_back([&ln, seed] {
            ln.tally = Link_Soak(kLinks[ln.link], ln.lane, seed + 16 * ln.link + uint64_t(ln.lane)).run();
        });
    for (auto& th : threads) th.join();
    std::vector<Tally> tallies(std::size(kLinks));
    for (const auto& ln : lanes) tallies[ln.link].add(ln.tally);
    print_table(tallies, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());

    for (size_t i = 0; i < std::size(kLinks); ++i) {
        SCOPED_TRACE(kLinks[i].name);
        const Tally& t = tallies[i];
        for (const auto& p : t.problems) ADD_FAILURE() << p;
        EXPECT_EQ(t.exchanges, kLinks[i].exchanges);
        EXPECT_GT(t.ok, 0);
        // The faults reached the link: it tried again.
        EXPECT_GT(t.requests, size_t(t.exchanges + t.recovery_calls));
        // The exception replies the drive sent ended their exchanges as failures: a refusal
        // is never taken for a missing answer and tried away. One drawn while an earlier
        // exchange's answers were still on their way (behind a late answer, or behind a
        // try a busy machine let time out) can hit one of those instead, which nobody
        // takes: nine in ten of the others must reach their own exchange.
        const size_t exc = size_t(std::find_if(std::begin(kFaults), std::end(kFaults),
                                               [](const Fault_Kind& k) { return k.fault == sim::Fault::Exception; }) -
                                  std::begin(kFaults));
        EXPECT_GT(t.injected[exc], 0);
        EXPECT_GE(10 * t.injected_failed[exc], 9 * (t.injected[exc] - t.exceptions_after_late))
            << "exception replies reported as failures (" << t.exceptions_after_late << " right behind a late answer)";
    }
}

} // namespace
