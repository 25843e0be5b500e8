// Replies whose own length fields lie, on every link type and for every request that
// fills a caller's buffer, with the dispatcher's retries: the simulated drive answers
// through a hook that reshapes each honest answer (a length announced beyond the
// caller's buffer and carried, beyond the bytes carried, negative or all ones, or one
// that changes from attempt to attempt). The destination is a heap block of exactly the
// size the caller names, so that a write past it is caught under AddressSanitizer; the
// bytes of the destination the link reports as unwritten must keep their fill.
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/COMM_FACTORY.h"
#include "Communication/SerialPortInfo.h"
#include "app/ErrMsg.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <tuple>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kPort = 906;
constexpr int kAttempts = 3;

// What a reshaped answer announces and carries, in units of its length field (bytes for
// the forward's 16-bit field, the byte counts of the reads), relative to the honest one.
struct Shape {
    enum Kind { Honest, Carried, Announced_Only, All_Ones, Sign_Bit } kind = Honest;
    int extra = 0;   // Carried: announced and carried; Announced_Only: announced only
};

// The hostile mode of the drive: each request's honest answer, reshaped by the next shape
// of the script (the last one stays for further attempts).
class Hostile_Hook : public sim::Model_Hook {
public:
    std::deque<Shape> script;
    int forward_len = 0;   // the length of the forward's honest answer

    bool answer(sim::Drive_Model& m, const Bytes& req, Bytes& ans) override
    {
        Shape s = script.empty() ? Shape{} : script.front();
        if (script.size() > 1) script.pop_front();
        if (req.size() >= 2 && req[1] == 0x47) {
            ans = forward(m.own_station, s);
            return true;
        }
        m.hook = nullptr;   // the model's own answer
        ans = m.answer(req);
        m.hook = this;
        if (ans.size() < 3 || (ans[1] & 0x80)) return true;
        reshape_count(ans, s);
        return true;
    }

private:
    Bytes forward(uint8_t st, const Shape& s) const
    {
        int announced = forward_len, carried = forward_len;
        switch (s.kind) {
        case Shape::Honest: break;
        case Shape::Carried: announced = carried = forward_len + s.extra; break;
        case Shape::Announced_Only: announced = forward_len + s.extra; break;
        case Shape::All_Ones: announced = 0xFFFF; break;
        case Shape::Sign_Bit: announced = 0x8000 + forward_len; break;
        }
        Bytes a{st, 0x47, 0x01, 0x07, uint8_t(announced >> 8), uint8_t(announced)};
        for (int i = 0; i < carried; ++i) a.push_back(uint8_t(0xC0 + i));
        return a;
    }
    // The reads carry one 8-bit count at [2] (the file record also its sub-count at [3]).
    static void reshape_count(Bytes& a, const Shape& s)
    {
        const bool file = a[1] == 0x14;
        auto add = [&](int n) {
            a[2] = uint8_t(a[2] + n);
            if (file) a[3] = uint8_t(a[3] + n);
        };
        switch (s.kind) {
        case Shape::Honest: break;
        case Shape::Carried:
            add(s.extra);
            a.insert(a.end(), size_t(s.extra), 0x5A);
            break;
        case Shape::Announced_Only: add(s.extra); break;
        case Shape::All_Ones:
            a[2] = 0xFF;
            if (file) a[3] = 0xFE;
            break;
        case Shape::Sign_Bit: add(0x80); break;
        }
    }
};

// One link of a type against the simulated drive of its framing.
struct Rig {
    explicit Rig(int type) : type(type)
    {
        const bool serial = type == 1 || type == 2 || type == 4;
        if (serial) {
            serial_drive = std::make_unique<sim::Sim_Drive>(
                type == 1 ? sim::Mode::RTU : type == 2 ? sim::Mode::HCT : sim::Mode::HCTL, 1);
            EXPECT_TRUE(serial_drive->start());
            platform::register_port_path(kPort, serial_drive->path());
            const std::string path = serial_drive->path();
            SerialPortInfo::Set_Enumerator([path](std::vector<SerialPortInfo::Port_Desc>& out) {
                out.push_back({path, "sim", false, 0, 0});
                return true;
            });
        } else {
            tcp_drive = std::make_unique<sim::Link_Drive>(type, 1);
            EXPECT_TRUE(tcp_drive->start());
        }
        {
            std::lock_guard lk(drive_lock());
            model().hook = &hook;
            model().set_reg(1, 0x0100, 0x1111);
            model().set_reg(1, 0x0101, 0x2222);
            model().blocks[0x6E][0] = 0x3333;
            model().blocks[0x6E][1] = 0x4444;
            model().file_records[3][5] = {0x5555, 0x6666};
        }
        link = factory.Create_Comm(type);
        if (!link) return;
        link->ComInf.nPort = kPort;
        if (serial) {
            const int baud = type == 1 ? 5 : type == 2 ? 401 : 501;
            opened = link->InitCom(kPort, baud, 6);
        } else {
            opened = link->InitCom_TCP("127.0.0.1", tcp_drive->port());
        }
        if (auto* l = dynamic_cast<CHCTL_COMM*>(link)) l->nRead_Timeout = 150;
        if (auto* l = dynamic_cast<CHCT_COMM*>(link)) l->nRead_Timeout = 150;
        link->Set_Max_Retry(kAttempts);
    }
    ~Rig()
    {
        factory.Free_Comm(link);
        if (serial_drive) {
            serial_drive->stop();
            platform::unregister_port_path(kPort);
            SerialPortInfo::Set_Enumerator({});
        } else {
            tcp_drive->stop();
        }
    }
    sim::Drive_Model& model() { return serial_drive ? serial_drive->model() : tcp_drive->model(); }
    std::mutex& drive_lock() { return serial_drive ? serial_drive->lock() : tcp_drive->lock(); }
    size_t requests() { return serial_drive ? serial_drive->requests().size() : tcp_drive->requests().size(); }
    void play(std::vector<Shape> shapes, int forward_len = 0)
    {
        std::lock_guard lk(drive_lock());
        hook.script.assign(shapes.begin(), shapes.end());
        hook.forward_len = forward_len;
    }

    int type;
    commtest::Log_Env log;
    Hostile_Hook hook;
    std::unique_ptr<sim::Sim_Drive> serial_drive;
    std::unique_ptr<sim::Link_Drive> tcp_drive;
    COMM_FACTORY factory;
    BASE_COMM* link = nullptr;
    bool opened = false;
};

constexpr uint8_t kFill = 0xE7;

// A request that fills a caller's buffer: it runs against a fresh heap block of exactly
// `capacity` bytes filled with kFill, and reports how many of them it says it wrote.
struct Request {
    const char* name;
    int capacity;   // bytes
    std::function<bool(BASE_COMM&, uint8_t* buf, int& written)> run;
};

const std::vector<Request>& requests_with_buffers()
{
    static const std::vector<Request> r = {
        {"Read_N", 4,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             w = 4;
             return l.Read_N(1, 0x0100, 2, reinterpret_cast<uint16_t*>(b));
         }},
        {"Read_FE", 4,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             w = 4;
             return l.Read_FE(1, 0x0100, 2, reinterpret_cast<uint16_t*>(b));
         }},
        {"Read_CFG", 4,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             w = 4;
             return l.Read_CFG(1, 0x0100, 2, reinterpret_cast<uint16_t*>(b));
         }},
        {"UpLoad", 4,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             w = 4;
             return l.UpLoad(1, 0x6E, 0, 2, reinterpret_cast<uint16_t*>(b));
         }},
        {"Read_File_Record", 4,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             w = 4;
             return l.Read_File_Record(1, 3, 5, 2, reinterpret_cast<uint16_t*>(b));
         }},
        {"QIP_4707_Forward, 16 bytes", 16,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             const uint8_t data[3] = {1, 2, 3};
             w = 16;
             return l.QIP_4707_Forward(1, 3, data, w, b);
         }},
        // The documented reply buffer (the framings that carry a reply that long).
        {"QIP_4707_Forward, 512 bytes", 512,
         [](BASE_COMM& l, uint8_t* b, int& w) {
             const uint8_t data[3] = {1, 2, 3};
             w = 512;
             return l.QIP_4707_Forward(1, 3, data, w, b);
         }},
    };
    return r;
}

struct Hostile_Case {
    const char* name;
    std::vector<Shape> shapes;   // one per attempt, the last one repeated
};

// The honest answer fills the caller's buffer exactly; each shape says how far beyond it
// the answer goes.
const std::vector<Hostile_Case>& hostile_cases()
{
    using S = Shape;
    static const std::vector<Hostile_Case> c = {
        {"beyond the buffer by two bytes, carried", {{S::Carried, 2}}},
        {"beyond the buffer by 40 bytes, carried", {{S::Carried, 40}}},
        {"beyond the bytes carried", {{S::Announced_Only, 40}}},
        {"all ones", {{S::All_Ones}}},
        {"sign bit", {{S::Sign_Bit}}},
        {"growing, then honest", {{S::Carried, 40}, {S::Carried, 2}, {S::Honest}}},
        {"shrinking, then honest", {{S::Carried, 2}, {S::Carried, 40}, {S::Honest}}},
        // Against the documented 512-byte buffer: a reply of a thousand bytes, then one of
        // six hundred (each refused, neither the next attempt's capacity), then honest.
        {"a thousand, six hundred, honest", {{S::Carried, 488}, {S::Carried, 88}, {S::Honest}}},
        {"a thousand, then six hundred", {{S::Carried, 488}, {S::Carried, 88}}},
    };
    return c;
}

// The longest reply PDU each framing carries in one frame.
int max_pdu(int type)
{
    switch (type) {
    case 1: return 500;    // the forward reads up to 512 bytes of a frame
    case 2: case 4: case 9: return 240;   // one length byte in the frame
    default: return 1016;
    }
}

bool is_forward(const Request& req) { return std::string(req.name).rfind("QIP", 0) == 0; }

// Type 1 hands over the whole frame (header and check code) of the forward: its honest
// frame fills the buffer.
int forward_len(int type, const Request& req) { return type == 1 ? req.capacity - 8 : req.capacity; }

// The requests a link type does not offer at all (it refuses them without a frame).
bool offered(int type, const std::string& req)
{
    static const std::set<std::pair<int, std::string>> missing = {
        {1, "Read_FE"},          {1, "Read_File_Record"}, {2, "Read_File_Record"},
        {2, "QIP_4707_Forward, 16 bytes"}, {4, "Read_File_Record"}, {5, "Read_FE"},
        {11, "Read_FE"},         {11, "QIP_4707_Forward, 16 bytes"}, {11, "QIP_4707_Forward, 512 bytes"},
    };
    return !missing.count({type, req});
}

const int kLinkTypes[] = {1, 2, 4, 5, 9, 10, 11};

// Every link type with every request it offers, except the forwards whose framing
// carries no reply as long as the buffer.
std::vector<std::tuple<int, size_t>> offered_cases(bool want_offered)
{
    std::vector<std::tuple<int, size_t>> v;
    const auto& reqs = requests_with_buffers();
    for (int type : kLinkTypes)
        for (size_t i = 0; i < reqs.size(); ++i) {
            if (offered(type, reqs[i].name) != want_offered) continue;
            if (want_offered && is_forward(reqs[i]) && forward_len(type, reqs[i]) + 8 > max_pdu(type)) continue;
            v.emplace_back(type, i);
        }
    return v;
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<int, size_t>>& info)
{
    std::string n = requests_with_buffers()[std::get<1>(info.param)].name;
    for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return "Type" + std::to_string(std::get<0>(info.param)) + "_" + n;
}

// One test per link type and request, each small.
class HostileReplies : public ::testing::TestWithParam<std::tuple<int, size_t>> {};
class NotOffered : public ::testing::TestWithParam<std::tuple<int, size_t>> {};

// A request the link does not offer fails without touching the caller's buffer.
TEST_P(NotOffered, FailsAndLeavesTheBufferAlone)
{
    const int type = std::get<0>(GetParam());
    const Request& req = requests_with_buffers()[std::get<1>(GetParam())];
    Rig rig(type);
    ASSERT_NE(rig.link, nullptr);
    ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
    rig.play({Shape{}}, forward_len(type, req));
    std::vector<uint8_t> buf(size_t(req.capacity), kFill);
    int written = 0;
    EXPECT_FALSE(req.run(*rig.link, buf.data(), written));
    EXPECT_EQ(buf, std::vector<uint8_t>(size_t(req.capacity), kFill));
}

// The caller's buffer bounds every write, whatever a reply announces and however often
// the dispatcher retries; a reply taken carries the drive's data, a refused one leaves
// the buffer as it was (the forward: at most its exception code). The forward reads its
// own length field (except on type 1, which hands over the raw frame): every reshaped
// reply is refused there, and each refusal is retried.
TEST_P(HostileReplies, NoReplyWritesBeyondTheCallersBuffer)
{
    const int type = std::get<0>(GetParam());
    const Request& req = requests_with_buffers()[std::get<1>(GetParam())];
    const bool forward = is_forward(req);
    const bool parses_length = forward && type != 1;
    const testsupport::Refused_Reply_Waits refused_waits;
    for (const auto& c : hostile_cases()) {
        bool fits = true;
        for (const auto& sh : c.shapes) {
            const int pdu = req.capacity + sh.extra + 8;
            fits = fits && pdu <= max_pdu(type) && (forward || req.capacity + sh.extra <= 250);
        }
        if (!fits) continue;
        SCOPED_TRACE(c.name);
        // Each case on a link of its own: a refused reply leaves its try owed, and the next
        // request on the same link would first wait out that try's life for its answer.
        Rig rig(type);
        ASSERT_NE(rig.link, nullptr);
        ASSERT_TRUE(rig.opened) << rig.link->Get_Err_Msg();
        {
            // The link's honest answer first.
            rig.play({Shape{}}, forward_len(type, req));
            std::vector<uint8_t> honest(size_t(req.capacity), kFill);
            int honest_n = 0;
            ASSERT_TRUE(req.run(*rig.link, honest.data(), honest_n)) << rig.link->Get_Err_Msg();
            const bool honest_last = c.shapes.back().kind == Shape::Honest;
            rig.play(c.shapes, forward_len(type, req));
            const size_t before = rig.requests();
            auto buf = std::make_unique<uint8_t[]>(size_t(req.capacity));
            std::fill_n(buf.get(), req.capacity, kFill);
            int written = -1;
            const bool r = req.run(*rig.link, buf.get(), written);
            const Bytes got(buf.get(), buf.get() + req.capacity);
            if (r && (parses_length || !forward || honest_last)) {
                EXPECT_EQ(written, honest_n);
                EXPECT_EQ(got, honest) << "a reply taken carries the drive's data";
            }
            if (forward) {
                EXPECT_GE(written, 0);
                EXPECT_LE(written, r ? req.capacity : 1);
                for (int i = std::max(written, 0); i < req.capacity; ++i)
                    if (got[size_t(i)] != kFill) {
                        ADD_FAILURE() << "byte " << i << " written beyond the reported " << written;
                        break;
                    }
            } else if (!r) {
                EXPECT_EQ(got, Bytes(size_t(req.capacity), kFill)) << "a refused reply wrote into the buffer";
            }
            if (parses_length) {
                EXPECT_EQ(r, honest_last);
                EXPECT_EQ(rig.requests() - before, honest_last ? c.shapes.size() : size_t(kAttempts));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LinkTypes, HostileReplies, ::testing::ValuesIn(offered_cases(true)), case_name);
INSTANTIATE_TEST_SUITE_P(LinkTypes, NotOffered, ::testing::ValuesIn(offered_cases(false)), case_name);

} // namespace
