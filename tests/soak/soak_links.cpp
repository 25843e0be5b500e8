// The fault soak: drive parameters read and written through the device's command layer
// on every link type against the simulated drive, while a seeded tenth of the exchanges
// meets a fault on the drive's side: no answer, a bad check code, another station's
// answer, junk before the frame, a frame cut short, a late answer, an exception reply, or
// one of three sequences over a read and the read after it, whose answers no framing
// tells apart: the first read's answer held until the second read is sent and the
// second's own cut short; the first read's answer past the time the link waits for it
// and the second's late; or the first read's answer given up on that way and the
// second's own later than its try.
// Whatever the faults and however slow the machine:
//   - a read reported good carries the values the drive holds at that moment;
//   - a write reported done is on the drive (one reported failed may or may not be);
//   - a failed read leaves its result as it was;
//   - once the faults stop, the link answers cleanly again;
//   - every exception reply of the drive ends its own exchange as a failure with its code,
//     on every link type (a refusal is never tried away as a missing answer), unless the
//     link had left that exchange when the reply went out, or a reply the link could take
//     for that exchange's had gone out before it while the link asked for it, or the
//     exchange before it failed (the link may still owe a try of it an answer, which the
//     reply then pays).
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
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    // A sequence: the fault of the exchange's last try is `fault`, its earlier tries go
    // unanswered, and the next exchange, a read of as many parameters, meets `then` on its
    // first try.
    sim::Fault then = sim::Fault::None;
    // A late `then`: between these percentages of the link's try.
    int then_min_pct = 0, then_max_pct = 0;
};
const Fault_Kind kFaults[] = {
    {"no answer", sim::Fault::No_Answer},   {"bad check", sim::Fault::Bad_Check},
    {"wrong station", sim::Fault::Wrong_Station}, {"junk before", sim::Fault::Junk_Before},
    {"cut short", sim::Fault::Cut_Short},   {"late", sim::Fault::Late_Answer},
    {"exception", sim::Fault::Exception},
    {"held+cut", sim::Fault::Held_For_Next, sim::Fault::Cut_Short},
    {"lifeless+late", sim::Fault::Late_Answer, sim::Fault::Late_Answer, 33, 50},
    // An answer given up on, then the request's own answer later than its try.
    {"owed+own late", sim::Fault::Late_Answer, sim::Fault::Late_Answer, 125, 200},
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
    // Lanes of the link type that run side by side, each on a drive and a link of its own,
    // taking the type's exchanges one by one from a shared count: the time-outs of the slow
    // links overlap, and a lane that draws costly faults leaves more exchanges to the others.
    int lanes;
    // A Modbus/TCP answer carries no check code, so it cannot have a bad one: that fault
    // is skipped there. Every other fault applies to every framing.
    bool check_code;

    constexpr bool serial() const { return type == 1 || type == 2 || type == 4; }
    bool applies(sim::Fault f) const { return f != sim::Fault::Bad_Check || check_code; }
};

// The Modbus serial link at 115200 baud reads a reply in at most four reads of 15 ms; the
// threaded serial link waits 400 ms at its fastest rate, the streaming one 400 ms, the
// TCP stream links 1 s, the Modbus/TCP links one 50 ms socket wait. A try that went
// without its answer costs its time-out and, before the next request, up to four more for
// the answer it owes. The soak's time is almost all such waiting (a second of processor
// time in three minutes with one lane or two a type), so the slow link types run in many
// lanes: each link type takes about half a minute alone on two cores, and the soak stays
// well inside its time-out on a loaded machine, where late answers cost more tries.
constexpr Link_Case kLinks[] = {
    {"RTU", 1, sim::Mode::RTU, 5, 6, 901, 60, 3000, 3, true},
    {"ASCII", 1, sim::Mode::ASCII, 5, 1, 921, 60, 3000, 4, true},
    {"HCT", 2, sim::Mode::HCT, 401, 6, 941, 400, 2000, 14, true},
    {"HCTL", 4, sim::Mode::HCTL, 501, 6, 961, 400, 2000, 14, true},
    {"MBAP", 5, sim::Mode::RTU, 0, 0, 0, 50, 3000, 3, false},
    {"RTU_TCP", 11, sim::Mode::RTU, 0, 0, 0, 50, 3000, 3, true},
    {"HLLT", 10, sim::Mode::RTU, 0, 0, 0, 1000, 1600, 24, true},
    {"HLT", 9, sim::Mode::RTU, 0, 0, 0, 1000, 1600, 30, true},
};
// The serial lanes' terminals are registered under numbers no other lane uses.
constexpr bool Serial_Lanes_On_Own_Ports()
{
    for (const Link_Case& a : kLinks)
        for (const Link_Case& b : kLinks)
            if (&a != &b && a.serial() && b.serial() && a.port < b.port + b.lanes && b.port < a.port + a.lanes)
                return false;
    return true;
}
static_assert(Serial_Lanes_On_Own_Ports());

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
    // The drive's exception replies: sent, ended their own exchange as a failure with
    // their code, excused (of them: their exchange's call no longer ran, or a reply the
    // link could take for its answer went out before them during it).
    int exc_sent = 0, exc_reported = 0, exc_excused = 0, exc_after_call = 0, exc_behind_answer = 0,
        exc_behind_failed = 0;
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
        exc_sent += o.exc_sent;
        exc_reported += o.exc_reported;
        exc_excused += o.exc_excused;
        exc_after_call += o.exc_after_call;
        exc_behind_answer += o.exc_behind_answer;
        exc_behind_failed += o.exc_behind_failed;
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
    bool second = false;   // the second exchange of the sequence `kind`
    int delay_ms = 0;
    std::array<int32_t, kMaxRun> values{};   // written, or read
};

// The request PDU an exchange sends (station, function, data), every try alike: one read
// of two registers a parameter, or one write of them, low word first. The drive is a Vel
// drive at station 1, axis 0.
std::vector<uint8_t> request_pdu(const Exchange& e)
{
    const auto reg = uint16_t(e.group * 256 + 2 * e.index);
    const auto regs = uint8_t(2 * e.count);
    std::vector<uint8_t> q{1, 0, uint8_t(reg >> 8), uint8_t(reg), 0, regs};
    if (e.op == Op::Read || e.op == Op::Read_Run) {
        q[1] = 0x03;
        return q;
    }
    q[1] = 0x10;
    q.push_back(uint8_t(2 * regs));
    for (int k = 0; k < e.count; ++k) {
        const auto v = uint32_t(e.values[size_t(k)]);
        for (const uint32_t w : {v & 0xFFFF, v >> 16}) {
            q.push_back(uint8_t(w >> 8));
            q.push_back(uint8_t(w));
        }
    }
    return q;
}

// Whether a reply that went out whole would pass for the answer to request q: this
// station, and the exception form of q's function, or q's function with the byte count
// of a read of q's registers or the echo of a write of them.
bool fits(const std::vector<uint8_t>& q, const std::vector<uint8_t>& r)
{
    if (r.size() < 3 || r[0] != q[0]) return false;
    if (r[1] == uint8_t(q[1] | 0x80)) return r.size() == 3;
    if (r[1] != q[1]) return false;
    if (q[1] == 0x03) return r[2] == 2 * q[5] && r.size() == size_t(3 + r[2]);
    return r.size() == 6 && std::equal(r.begin() + 2, r.end(), q.begin() + 2);
}

// A reply the link can take whole: its check codes hold and all of it went out.
bool whole(sim::Fault f)
{
    return f != sim::Fault::Bad_Check && f != sim::Fault::Bad_Frame_Check && f != sim::Fault::Cut_Short;
}

std::string describe(const Exchange& e)
{
    static const char* ops[] = {"read", "write", "read run", "write run"};
    char b[160];
    std::snprintf(b, sizeof b, "%s P%d.%03d x%d, %s", ops[int(e.op)], e.group, e.index, e.count,
                  e.kind < 0 ? "no fault" : kFaults[e.kind].name);
    std::string s = b;
    if (e.second) s += " (its second read)";
    if (e.kind >= 0 && e.delay_ms > 0) s += " " + std::to_string(e.delay_ms) + " ms";
    return s;
}

class Link_Soak {
public:
    // `left` counts the exchanges the link type's lanes have still to make.
    Link_Soak(const Link_Case& c, int lane, uint64_t seed, std::atomic<int>& left)
        : c_(c), lane_(lane), port_(c.port + lane), left_(left), rng_(seed)
    {
    }
    ~Link_Soak()
    {
        if (drive_) drive_->set_on_reply({});
        dev_.FreeComm();   // nothing reads the drive's terminal or socket while it goes
        if (drive_) drive_->stop();
        if (c_.serial()) platform::unregister_port_path(port_);
    }

    Tally run()
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (connect()) {
            for (int n = 0; left_.fetch_sub(1) > 0; ++n) soak_one(n);
            recover();
            t_.requests = drive_->requests().size();
            tell_exception_replies();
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
        drive_->set_on_reply([this](const sim::Sent_Reply& r) { replied(r); });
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
        call_ended(ok);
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

    // ---- the exception replies, by the exchange they belong to ----
    // The drive tells each reply once it is all out (on its own thread); the soak knows
    // the request every exchange sends and which exchange's call is running. The drive
    // reads requests in the order the link sent them, and a request is sent during its
    // exchange's call, so the reply's request belongs to an exchange from the last one
    // a reply was matched to up to the one started last; the exchanges pick requests
    // that differ from their recent predecessors', which makes that one exchange.

    // The exchanges before it whose requests an exchange's request differs from.
    static constexpr size_t kDistinct = 64;

    bool recent_request(const std::vector<uint8_t>& q) const
    {
        for (size_t k = requests_.size() > kDistinct ? requests_.size() - kDistinct : 0; k < requests_.size(); ++k)
            if (requests_[k] == q) return true;
        return false;
    }

    void call_started(int n, std::vector<uint8_t> q)
    {
        std::lock_guard lk(acct_m_);
        requests_.push_back(std::move(q));
        outcome_.push_back(0);
        call_end_.emplace_back();
        asking_ = n;
        answered_ = false;
    }

    // Right as the command layer returns, before the soak looks at the drive: a reply
    // that goes out from here on meets no call of its exchange.
    void call_ended(bool ok)
    {
        std::lock_guard lk(acct_m_);
        if (asking_ < 0) return;   // a clean exchange of the recovery
        outcome_[size_t(asking_)] = ok ? -1 : dev_.Get_MB_Funt_Err();
        call_end_[size_t(asking_)] = std::chrono::steady_clock::now();
        if (!ok) failure_text_[asking_] = dev_.Get_Last_Error();
        asking_ = -1;
    }

    void replied(const sim::Sent_Reply& r)
    {
        std::lock_guard lk(acct_m_);
        if (!accounting_) return;
        int of = -1, matches = 0;
        for (size_t k = matched_; k < requests_.size(); ++k)
            if (requests_[k] == r.request) {
                if (of < 0) of = int(k);
                ++matches;
            }
        if (matches != 1) {
            if (acct_problems_.size() < 10)
                acct_problems_.push_back(std::string("the drive answered a request that ") +
                                         (matches ? "several exchanges since the last one answered sent"
                                                  : "no exchange since the last one answered sent"));
            return;
        }
        matched_ = size_t(of);
        if (r.fault == sim::Fault::Exception && r.reply.size() == 3)
            exc_.push_back({of, r.reply[2], asking_ == of, answered_, of > 0 && outcome_[size_t(of - 1)] != -1,
                            std::chrono::steady_clock::now()});
        if (asking_ >= 0 && whole(r.fault) && fits(requests_[size_t(asking_)], r.reply)) answered_ = true;
    }

    // Each exception reply ended its exchange as a failure with its code, or is excused:
    // its exchange's call had ended (or not begun) when it went out, or a reply the link
    // could take for that exchange's (an earlier try's answer, another exchange's late
    // one of the same shape) had gone out during the call before it, or the exchange
    // before it failed (the reply may pay a try of it the link still owes). A link that
    // got nothing else must have taken it.
    void tell_exception_replies()
    {
        std::lock_guard lk(acct_m_);
        accounting_ = false;
        for (const auto& p : acct_problems_) problem(p);
        for (const Exc_Reply& x : exc_) {
            ++t_.exc_sent;
            const int got = outcome_[size_t(x.exchange)];
            if (got == x.code) {
                ++t_.exc_reported;
            } else if (!x.while_asked || x.after_answer || x.behind_failed) {
                ++t_.exc_excused;
                ++(!x.while_asked ? t_.exc_after_call : x.after_answer ? t_.exc_behind_answer : t_.exc_behind_failed);
            } else {
                std::string what = got < 0   ? "was reported done"
                                   : got > 0 ? "failed with exception code " + std::to_string(got)
                                             : "failed without an exception code";
                if (got >= 0) what += ": " + failure_text_[x.exchange];
                const auto ahead = call_end_[size_t(x.exchange)] - x.at;
                what += " (the reply went out " +
                        std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(ahead).count()) +
                        " us before the call returned)";
                problem("exchange " + std::to_string(x.exchange) + " (" + history_of_[size_t(x.exchange)] +
                        "): the drive's exception reply with code " + std::to_string(x.code) +
                        " to it went out while the link asked for it and before any other answer, and the exchange " +
                        what);
            }
        }
    }

    // A read of `count` parameters, or of any count (0), as a sequence's exchanges are.
    Exchange pick_read(int count)
    {
        Exchange e;
        do {
            e = pick();
            if (count > 0) e.count = count;
            e.op = e.count > 1 ? Op::Read_Run : Op::Read;
            e.index = std::min(e.index, kIndexes - e.count);
        } while (recent_request(request_pdu(e)));
        return e;
    }

    // The faults of a sequence drawn for exchange e, a read: its tries but the last go
    // unanswered, the last meets the sequence's first fault, and the next exchange's first
    // try its second.
    void inject_sequence(Exchange& e)
    {
        const Fault_Kind& k = kFaults[e.kind];
        const int tries = std::max(dev_.Get_Comm()->Get_Max_Retry(), 1);
        const bool lifeless = k.then == sim::Fault::Late_Answer;
        // Past the wait for it: the link waits four of its tries after the last try went
        // out before it sends the next read. The answer comes a third to a half of a try
        // after that, and the next read's own behind it: as long again, within the read's
        // try, or later than its try (owed+own late).
        sim::Fault_Spec first{k.fault, 1};
        if (lifeless) {
            first.delay_ms = e.delay_ms =
                (tries + 3) * c_.try_ms + std::uniform_int_distribution<int>(c_.try_ms / 3, c_.try_ms / 2)(rng_);
            drive_->inject(first);
            if (tries > 1) drive_->inject({sim::Fault::No_Answer, tries - 1});
        } else {
            if (tries > 1) drive_->inject({sim::Fault::No_Answer, tries - 1});
            drive_->inject(first);
        }
        sim::Fault_Spec then{k.then, 1};
        if (lifeless)
            then.delay_ms =
                std::uniform_int_distribution<int>(c_.try_ms * k.then_min_pct / 100, c_.try_ms * k.then_max_pct / 100)(rng_);
        drive_->inject(then);
        follow_ = e;
        follow_->delay_ms = then.delay_ms;
    }

    void soak_one(int n)
    {
        Exchange e;
        if (follow_) {
            // The second read of a sequence: its fault is queued already.
            e = pick_read(follow_->count);
            e.kind = follow_->kind;
            e.delay_ms = follow_->delay_ms;
            e.second = true;
            follow_.reset();
            last_late_ = kFaults[e.kind].then == sim::Fault::Late_Answer;
            ++t_.injected[size_t(e.kind)];
        } else {
            e = pick();
            while (recent_request(request_pdu(e))) e = pick();
            draw_fault(e);
        }
        run_one(n, e);
    }

    void draw_fault(Exchange& e)
    {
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
        last_late_ = false;
        if (std::uniform_real_distribution<double>(0, 1)(rng_) < kFaultShare) {
            e.kind = kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(rng_)];
            if (kFaults[e.kind].then != sim::Fault::None) {
                const int kind = e.kind;
                e = pick_read(0);
                e.kind = kind;
                inject_sequence(e);
                ++t_.injected[size_t(e.kind)];
                return;
            }
            sim::Fault_Spec f{kFaults[e.kind].fault, 1};
            last_late_ = f.kind == sim::Fault::Late_Answer;
            if (f.kind == sim::Fault::Late_Answer)
                f.delay_ms = e.delay_ms = std::uniform_int_distribution<int>(c_.try_ms / 2, 4 * c_.try_ms)(rng_);
            if (f.kind == sim::Fault::Exception) f.code = uint8_t(std::uniform_int_distribution<int>(1, 4)(rng_));
            // The drive takes the faults for its answers in turn: an exception drawn while
            // the answers owed behind a late one may still be on their way can hit one of
            // those, which nobody takes (the replies' accounting tells it).
            drive_->inject(f);
            ++t_.injected[size_t(e.kind)];
        }
    }

    void run_one(int n, Exchange& e)
    {
        std::string before;
        for (const auto& h : history_) before += "; " + h;
        history_of_.push_back(describe(e) + "; before it" + before);
        const std::string where = "exchange " + std::to_string(n) + " (" + history_of_.back() + ")";
        call_started(n, request_pdu(e));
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
        {
            std::lock_guard lk(acct_m_);
            accounting_ = false;   // the clean exchanges are not told apart by their requests
        }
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
    const int lane_, port_;
    std::atomic<int>& left_;
    std::mt19937_64 rng_;
    bool last_late_ = false;   // the last exchange met a late answer
    // The first read of a sequence went last: its kind, its count and the second read's
    // delay, for the read that follows it.
    std::optional<Exchange> follow_;
    std::unique_ptr<sim::Link_Drive> drive_;
    DEVICE_CMD dev_;
    Tally t_;
    std::deque<std::string> history_;   // the last exchanges, newest first
    std::vector<std::string> history_of_;   // each exchange with the ones before it

    struct Exc_Reply {
        int exchange;
        int code;
        bool while_asked;    // it went out during its exchange's call
        bool after_answer;   // a reply that fits the request had gone out during that call before it
        bool behind_failed;  // the exchange before it failed: a try of it may still be owed
        std::chrono::steady_clock::time_point at;
    };
    std::mutex acct_m_;   // the rest, shared with the drive's thread
    std::vector<std::vector<uint8_t>> requests_;   // each exchange's request
    std::vector<int> outcome_;                      // each exchange's: -1 done, else MB_Funt_Err
    std::map<int, std::string> failure_text_;       // each failed exchange's error
    std::vector<std::chrono::steady_clock::time_point> call_end_;   // when each exchange's call returned
    int asking_ = -1;          // the exchange whose call runs
    bool answered_ = false;    // a reply that fits its request went out during that call
    size_t matched_ = 0;       // the exchange the last reply belonged to
    bool accounting_ = true;
    std::vector<Exc_Reply> exc_;
    std::vector<std::string> acct_problems_;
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
    // The drive's exception replies, each counted once by the exchange whose request it
    // answered: reported = injected - excused is what the soak checks.
    for (size_t i = 0; i < tallies.size(); ++i)
        std::printf("exception replies %-8s injected %4d, reported %4d, excused %3d (%d after their call, %d behind "
                    "an answer, %d behind a failed exchange)\n",
                    kLinks[i].name, tallies[i].exc_sent, tallies[i].exc_reported, tallies[i].exc_excused,
                    tallies[i].exc_after_call, tallies[i].exc_behind_answer, tallies[i].exc_behind_failed);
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
    // Each lane's choices follow from the seed; how many exchanges a lane makes follows
    // from how long its faults took.
    std::array<std::atomic<int>, std::size(kLinks)> left;
    for (size_t i = 0; i < std::size(kLinks); ++i) left[i] = kLinks[i].exchanges;
    std::vector<std::thread> threads;
    for (auto& ln : lanes)
        threads.emplace_back([&ln, &left, seed] {
            ln.tally = Link_Soak(kLinks[ln.link], ln.lane, seed + 64 * ln.link + uint64_t(ln.lane), left[ln.link]).run();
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
        // Every exception reply of the drive ended its exchange as a failure with its code,
        // but those that provably met no call of their exchange or came behind a reply the
        // link could take for its answer: a refusal is never tried away as a missing answer.
        EXPECT_GT(t.exc_sent - t.exc_excused, 0);
        EXPECT_EQ(t.exc_reported, t.exc_sent - t.exc_excused)
            << t.exc_sent << " exception replies, " << t.exc_excused << " excused";
    }
}

} // namespace
