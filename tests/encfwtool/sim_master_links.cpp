// The masters against the simulated drive on a pseudo-terminal: requests in the drive's
// log, values in its registers, attempts and pauses on a recording clock, the wrapped
// replies of both drive generations and the frames the drive sends unasked.
#include "Pty_Port.h"
#include "modbus/Vadoz_Modbus.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Step_Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kPort = 951;

struct Framing {
    const char* name;
    bool newer;          // Vadoz_Modbus_Vel, else Vadoz_Modbus_Tav
    sim::Mode mode;
    bool wrapped;        // the master's wrapped-reply flag
};

const Framing kFramings[] = {
    {"newer, wrapped", true, sim::Mode::HCTL, true},
    {"newer, RTU", true, sim::Mode::RTU, false},
    {"newer, ASCII", true, sim::Mode::ASCII, false},
    {"older, wrapped", false, sim::Mode::HCT, true},
    {"older, RTU", false, sim::Mode::RTU, false},
    {"older, ASCII", false, sim::Mode::ASCII, false},
};

// A drive and a master on it, opened as the update opens it; timeout_ms is the port's
// (short only where the drive stays silent on purpose).
struct Bench {
    explicit Bench(const Framing& f, uint8_t station = 1, uint32_t timeout_ms = enctest::kAnsweredMs)
        : timeouts(timeout_ms), drive(f.mode, station)
    {
        drive.hctl_pad = true;
        drive.hct_reply_check = true;
        ok = drive.start();
        platform::register_port_path(kPort, drive.path());
        if (f.newer) m = std::make_unique<Vadoz_Modbus_Vel>();
        else m = std::make_unique<Vadoz_Modbus_Tav>();
        m->SetStation(1);
        m->SetHctReply(f.wrapped);
        m->SetAsciiMode(f.mode == sim::Mode::ASCII);
        ok = ok && m->Open(kPort, 921600, 8, 0, 2) == 1;
        clk.sleeps.clear();
    }
    ~Bench()
    {
        m.reset();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    Bytes pdu(size_t i) { return drive.requests().at(i).pdu; }
    size_t count() { return drive.requests().size(); }

    enctest::Port_Timeouts timeouts;
    testsupport::Step_Clock clk;
    sim::Sim_Drive drive;
    std::unique_ptr<Vadoz_Modbus_Port> m;
    bool ok = false;
};

TEST(EncMasters, ReadsAndWritesInEveryFraming)
{
    for (const Framing& f : kFramings) {
        SCOPED_TRACE(f.name);
        Bench b(f);
        ASSERT_TRUE(b.ok);
        {
            std::lock_guard lk(b.drive.lock());
            b.drive.model().set_reg(1, 0x0100, 0xBEEF);
            b.drive.model().set_reg(1, 0x0101, 0x0042);
        }
        int32_t v[2] = {};
        ASSERT_EQ(b.m->ReadRegisters(0x0100, 2, v), 1);
        EXPECT_EQ(v[0], 0xBEEF);
        EXPECT_EQ(v[1], 0x0042);
        EXPECT_EQ(b.pdu(0), (Bytes{0x01, 0x03, 0x01, 0x00, 0x00, 0x02}));
        int32_t w[1] = {};
        ASSERT_EQ(b.m->ReadRegistersLite(0x0101, 1, w), 1);
        EXPECT_EQ(w[0], 0x0042);
        ASSERT_EQ(b.m->WriteRegister(0x0100, 0x1234), 1);
        EXPECT_EQ(b.pdu(2), (Bytes{0x01, 0x06, 0x01, 0x00, 0x12, 0x34}));
        if (f.mode == sim::Mode::ASCII) {
            // Only RTU frames exist for these: refused, nothing sent.
            EXPECT_EQ(b.m->WriteLong(0x0100, 1), 0);
            EXPECT_EQ(b.m->WriteLongTo(1, 0x0100, 1), 0);
            EXPECT_EQ(b.m->WriteTriple(0xFE24, 1, 2, 3), 0);
            EXPECT_EQ(b.count(), 3u);
            continue;
        }
        ASSERT_EQ(b.m->WriteLong(0x0200, 0x0A1B2C3D), 1);
        EXPECT_EQ(b.pdu(3), (Bytes{0x01, 0x10, 0x02, 0x00, 0x00, 0x02, 0x04, 0x0A, 0x1B, 0x2C, 0x3D}));
        ASSERT_EQ(b.m->WriteLongTo(1, 0x0300, 0x0A1B2C3D), 1);
        EXPECT_EQ(b.pdu(4), (Bytes{0x01, 0x10, 0x03, 0x00, 0x00, 0x02, 0x04, 0x2C, 0x3D, 0x0A, 0x1B}));
        ASSERT_EQ(b.m->WriteTriple(0xFE24, 0x1111, 0x2222, 0x3333), 1);
        const Bytes triple = b.pdu(5);
        ASSERT_EQ(triple.size(), 19u);
        EXPECT_EQ(triple[6], 0x12);   // the byte count the drives take for 12 data bytes
        std::lock_guard lk(b.drive.lock());
        const auto& md = b.drive.model();
        EXPECT_EQ(md.reg(1, 0x0100), 0x1234);
        EXPECT_EQ(md.reg(1, 0x0201), 0x2C3D);
        EXPECT_EQ(md.reg(1, 0x0300), 0x2C3D);
        const uint16_t tunnel[6] = {0x1111, 0, 0x2222, 0, 0x3333, 0};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(md.reg(1, uint16_t(0xFE24 + i)), tunnel[i]) << i;
    }
}

TEST(EncMasters, AttemptsAndPausesOfTheNewerDrivesMaster)
{
    const Framing f = kFramings[0];
    struct Case {
        const char* what;
        sim::Fault fault;
        int fault_count;
        std::function<int(Vadoz_Modbus&)> op;
        int result;
        size_t requests;
        std::vector<uint32_t> sleeps;
    } cases[] = {
        {"read, another station every time", sim::Fault::Wrong_Station, 3,
         [](Vadoz_Modbus& m) { int32_t v[2]; return m.ReadRegisters(0x10, 2, v); }, 0, 3, {}},
        {"read, another station twice", sim::Fault::Wrong_Station, 2,
         [](Vadoz_Modbus& m) { int32_t v[2]; return m.ReadRegisters(0x10, 2, v); }, 1, 3, {}},
        {"lite read takes another station", sim::Fault::Wrong_Station, 3,
         [](Vadoz_Modbus& m) { int32_t v[2]; return m.ReadRegistersLite(0x10, 2, v); }, 1, 1, {}},
        {"read, CRC-32 wrong though CRC-16 right", sim::Fault::Bad_Frame_Check, 3,
         [](Vadoz_Modbus& m) { int32_t v[2]; return m.ReadRegisters(0x10, 2, v); }, 0, 3, {}},
        {"read, CRC-16 wrong", sim::Fault::Bad_Check, 1,
         [](Vadoz_Modbus& m) { int32_t v[2]; return m.ReadRegisters(0x10, 2, v); }, 1, 2, {}},
        {"register write, wrong echo", sim::Fault::Wrong_Station, 4,
         [](Vadoz_Modbus& m) { return m.WriteRegister(0x10, 5); }, 0, 4, {40, 40, 40, 40}},
        {"long write, wrong echo once", sim::Fault::Wrong_Station, 1,
         [](Vadoz_Modbus& m) { return m.WriteLong(0x10, 5); }, 1, 2, {70}},
        {"long write to a station, wrong echo", sim::Fault::Wrong_Station, 5,
         [](Vadoz_Modbus& m) { return m.WriteLongTo(1, 0x10, 5); }, 0, 5, {}},
        {"transact, no answer", sim::Fault::No_Answer, 1,
         [](Vadoz_Modbus& m) {
             const uint8_t q[6] = {1, 3, 0, 0x10, 0, 1};
             uint8_t r[200];
             return m.Transact(q, r, 6, 5);
         },
         0, 1, {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool silent = c.fault == sim::Fault::No_Answer;
        Bench b(f, 1, silent ? enctest::kSilentMs : enctest::kAnsweredMs);
        ASSERT_TRUE(b.ok);
        b.drive.inject({c.fault, c.fault_count});
        EXPECT_EQ(c.op(*b.m), c.result);
        // A read that timed out may return before the drive has taken its request.
        b.drive.wait_requests(c.requests, int(enctest::kAnsweredMs));
        EXPECT_EQ(b.count(), c.requests);
        EXPECT_EQ(b.clk.sleeps, c.sleeps);
    }
}

TEST(EncMasters, OlderDrivesMasterPausesBeforeEveryReplyAndRetriesWrites)
{
    Bench b(kFramings[3]);
    ASSERT_TRUE(b.ok);
    b.drive.inject({sim::Fault::Bad_Frame_Check, 4});
    EXPECT_EQ(b.m->WriteRegister(0x10, 5), 1);   // the fifth try
    EXPECT_EQ(b.count(), 5u);
    EXPECT_EQ(b.clk.sleeps, (std::vector<uint32_t>(5, 20)));
    b.drive.clear_log();
    b.drive.inject({sim::Fault::Bad_Check, 2});
    int32_t v[1];
    EXPECT_EQ(b.m->ReadRegistersLite(0x10, 1, v), 0);   // two tries only
    EXPECT_EQ(b.count(), 2u);
}

TEST(EncMasters, LimitsAreRefusedBeforeSending)
{
    for (const Framing& f : kFramings) {
        SCOPED_TRACE(f.name);
        Bench b(f);
        ASSERT_TRUE(b.ok);
        const bool ascii = f.mode == sim::Mode::ASCII;
        std::vector<int32_t> v(64, -1);
        EXPECT_EQ(b.m->ReadRegisters(0, ascii ? 11 : 49, v.data()), 0);
        EXPECT_EQ(b.m->ReadRegistersLite(0, 0, v.data()), 0);
        Bytes big(197, 0x01);
        uint8_t r[200];
        EXPECT_EQ(b.m->Transact(big.data(), r, 197, 6), 0);
        EXPECT_EQ(b.count(), 0u);
        EXPECT_EQ(v[0], -1);
        EXPECT_EQ(b.m->ReadRegisters(0, ascii ? 10 : 48, v.data()), 1);
        EXPECT_EQ(b.m->ReadReserved(0, 1, v.data()), 0);
    }
}

TEST(EncMasters, ADriveAnsweringEveryStationIsReadThroughStationOne)
{
    Bench b(kFramings[0], 5);
    ASSERT_TRUE(b.ok);
    {
        std::lock_guard lk(b.drive.lock());
        b.drive.model().any_station = true;
        b.drive.model().set_reg(5, 0x0200, 5);
    }
    int32_t v[1] = {};
    EXPECT_EQ(b.m->ReadRegistersLite(0x0200, 1, v), 1);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(b.m->ReadRegisters(0x0200, 1, v), 0);   // the reply names station 5
    b.m->SetStation(5);
    EXPECT_EQ(b.m->ReadRegisters(0x0200, 1, v), 1);
}

TEST(EncMasters, ReceiveFramesOfBothGenerations)
{
    Bytes payload(160);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 7 + 3);
    struct Case {
        const char* what;
        int framing;   // index into kFramings
        int length;
        bool good;
        int result;
    } cases[] = {
        {"newer 168", 0, 168, true, 1},  {"newer 168, bad CRC-32", 0, 168, false, 0},
        {"newer 136", 0, 136, true, 1},  {"newer 136, bad CRC-32", 0, 136, false, 0},
        {"older 168", 3, 168, true, 1},  {"older 168, bad check", 3, 168, false, 0},
        {"older 136", 3, 136, true, 1},  {"older 136, bad check", 3, 136, false, 0},
        {"older 69", 3, 69, true, 1},    {"older 69, bad check", 3, 69, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b(kFramings[c.framing]);
        ASSERT_TRUE(b.ok);
        const Bytes frame = sim::Sim_Drive::receive_frame(c.framing == 0, c.length, payload, c.good);
        ASSERT_EQ(int(frame.size()), c.length);
        b.drive.send_raw(frame);
        uint8_t out[200] = {};
        const int r = c.length == 168 ? b.m->ReceiveFrame168(1, out)
                    : c.length == 136 ? b.m->ReceiveFrame136(1, out)
                                      : b.m->ReceiveFrame69(1, out);
        EXPECT_EQ(r, c.result);
        if (r) {
            const size_t from = c.length == 69 ? 3 : 4;
            EXPECT_EQ(Bytes(out, out + c.length - from - (c.length == 69 ? 2 : 0)),
                      Bytes(frame.begin() + long(from), frame.end() - (c.length == 69 ? 2 : 0)));
        }
        EXPECT_EQ(b.count(), 0u);   // no request goes out
    }
    // The newer drives send no 69-byte frame: nothing is even read.
    Bench b(kFramings[0]);
    ASSERT_TRUE(b.ok);
    uint8_t out[64];
    EXPECT_EQ(b.m->ReceiveFrame69(1, out), 0);
}

TEST(EncMasters, StandAloneMaster)
{
    struct Case {
        int mode;
        sim::Mode drive_mode;
        int stop_bits;
    } cases[] = {{3, sim::Mode::ASCII, 2}, {6, sim::Mode::ASCII, 1}, {10, sim::Mode::RTU, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        enctest::Port_Timeouts answered;
        testsupport::Step_Clock clk;
        sim::Sim_Drive drive(c.drive_mode, 3);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_reg(3, 0x0010, 0x0102);
        }
        SerialPortMaster m;
        ASSERT_EQ(m.OpenByMode(3, kPort, c.mode, 115200, 0), 1);
        clk.sleeps.clear();
        int32_t v[1] = {};
        ASSERT_EQ(m.ReadRegisters(0x0010, 1, v), 1);
        EXPECT_EQ(v[0], 0x0102);
        EXPECT_EQ(drive.requests().at(0).line.stop_bits, c.stop_bits);
        EXPECT_EQ(clk.sleeps, (std::vector<uint32_t>{10}));
        // The simulated drive has no coils: its exception reply fails the one try. That
        // reply is shorter than an echo, so the read lasts its whole time-out: short here.
        m.Close();
        {
            enctest::Port_Timeouts silent(enctest::kSilentMs);
            ASSERT_EQ(m.OpenByMode(3, kPort, c.mode, 115200, 0), 1);
        }
        EXPECT_EQ(m.ForceCoil(0x0005, 1), 0);
        drive.wait_requests(2, int(enctest::kAnsweredMs));
        EXPECT_EQ(drive.requests().size(), 2u);
        m.Close();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    SerialPortMaster m;
    EXPECT_EQ(m.OpenByMode(1, kPort, 7, 9600, 0), 0);
    EXPECT_EQ(m.Port().isOpen, 0);
}

} // namespace
