// The Modbus serial link against the simulated drive on a pseudo-terminal, in RTU and
// ASCII framing, with the drive's faults.
#include "Communication/CMODBUS_COMM.h"
#include "Communication/COMM_FACTORY.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "tests/Communication/Raw_Peer.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

constexpr int kPort = 901;

class ModbusLink : public ::testing::TestWithParam<sim::Mode> {
protected:
    void SetUp() override
    {
        drive.mode = GetParam();
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        // Baud index 5: the shortest read time-outs; RTU 8N2 (6) or ASCII 7E1 (1).
        ASSERT_TRUE(link.InitCom(kPort, 5, GetParam() == sim::Mode::ASCII ? 1 : 6)) << ErrMsg::Last_Msg_Text.get();
    }
    void TearDown() override
    {
        link.CloseCom();
        drive.stop();
        platform::unregister_port_path(kPort);
    }
    bool rtu() const { return GetParam() != sim::Mode::ASCII; }
    // The failure number of a step in this framing.
    int num(int fc, int step) const { return 2000000 + 1000 * fc + (rtu() ? 200 : 100) + step; }

    commtest::Log_Env log;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    CMODBUS_COMM link;
    platform::QueueTarget main_w;
};

TEST_P(ModbusLink, ParametersRoundTrip)
{
    // P3.005 = 1 as two words, low word first; read back through station 255.
    const uint16_t words[2] = {0x0001, 0x0000};
    ASSERT_TRUE(link.Write_N(1, 0x030A, 2, words)) << link.Get_Err_Msg();
    uint16_t got[2] = {};
    ASSERT_TRUE(link.Read_N(255, 0x030A, 2, got)) << link.Get_Err_Msg();
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[1], 0);
    ASSERT_TRUE(link.Write_1(1, 0x0300, 0xBEEF));
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(drive.model().param(1, 3, 5), 1);
        EXPECT_EQ(drive.model().reg(1, 0x0300), 0xBEEF);
    }
    auto log_ = drive.requests();
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_EQ(log_[0].function, 0x10);
    EXPECT_EQ(log_[1].station, 255);
    EXPECT_EQ(log_[2].function, 0x06);
    EXPECT_EQ(link.nNowRetry, 1);
}

struct Fault_Case {
    const char* name;
    sim::Fault_Spec fault;
    bool ok;
    int rtu_step, ascii_step;   // failure step of the last attempt
    int attempts;               // requests the drive saw (0: as many as the timing gives)
};

TEST_P(ModbusLink, FaultTable)
{
    const Fault_Case cases[] = {
        {"no_answer", {sim::Fault::No_Answer, 3}, false, 4, 4, 3},
        {"bad_check", {sim::Fault::Bad_Check, 3}, false, 12, 11, 3},
        {"exception", {sim::Fault::Exception, 1, 0, 2}, false, 8, 8, 1},
        {"split", {sim::Fault::Split, 1, 5}, true, 0, 0, 1},
        // The answer to the first try comes once the retry has gone out, and is taken by it;
        // the retry's own answer, behind it, is left to no request.
        {"late_then_ok", {sim::Fault::Held_For_Next, 1}, true, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drive.clear_faults();
        drive.clear_log();
        drive.inject(c.fault);
        // Every answered case waits generously; the silent drive runs on the link's own
        // waits. The held answer misses the first attempt (the drive holds it until the
        // retry is in) and reaches the retry however busy the machine.
        std::optional<testsupport::Reply_Wait_Floor> waits;
        if (c.fault.kind == sim::Fault::No_Answer) waits.emplace(0);
        uint16_t v[2] = {};
        EXPECT_EQ(link.Read_N(1, 0x0100, 2, v), c.ok) << link.Get_Err_Msg();
        if (!c.ok) { EXPECT_EQ(link.nErr_COM, num(3, rtu() ? c.rtu_step : c.ascii_step)); }
        if (c.attempts > 0) {
            // The link does not wait for a silent drive to take its requests: wait for them
            // here, so none is left over to be taken (and counted) in the next case.
            EXPECT_TRUE(drive.wait_requests(size_t(c.attempts)));
            EXPECT_EQ(drive.requests().size(), size_t(c.attempts));
        }
        if (c.fault.kind == sim::Fault::Exception) { EXPECT_EQ(link.MB_Funt_Err, 2); }
        if (c.fault.kind == sim::Fault::No_Answer) { EXPECT_EQ(link.MB_Recv_Empty_Cnt, 3); }
    }
    drive.clear_faults();
    // Of the shape of the answers the cases may have left: none of them is taken for it.
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_reg(1, 0x0200, 0x1111);
        drive.model().set_reg(1, 0x0201, 0x2222);
    }
    uint16_t v[2] = {};
    ASSERT_TRUE(link.Read_N(1, 0x0200, 2, v)) << link.Get_Err_Msg();
    EXPECT_EQ(v[0], 0x1111);
    EXPECT_EQ(v[1], 0x2222);
}

TEST_P(ModbusLink, IdentificationObjects)
{
    std::string text;
    ASSERT_TRUE(link.Read_2B0E(1, 4, 0x01, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "SIM-DRIVE");
    ASSERT_TRUE(link.Read_2B0E(1, 1, 0x00, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "SimVendor");
    ASSERT_TRUE(link.Read_2B0E(1, 4, 0x80, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "SERIAL-0042");
    EXPECT_FALSE(link.Read_2B0E(1, 4, 0x44, text));   // no such object: exception 2
    EXPECT_EQ(link.MB_Funt_Err, 2);
    EXPECT_EQ(link.nErr_COM, rtu() ? 2043208 : 2043108);
}

TEST_P(ModbusLink, DeviceIdWords)
{
    uint16_t w0 = 0, w1 = 0, w2 = 0;
    ASSERT_TRUE(link.Read_DeviceID(1, w0, w1, w2)) << link.Get_Err_Msg();
    EXPECT_EQ(w0, 0x0003);
    // 0x01 0x90: RTU takes the low byte as signed, ASCII reads the four digits.
    EXPECT_EQ(w2, rtu() ? 0xFF90 : 0x0190);
}

TEST_P(ModbusLink, ConfigReadLimits)
{
    {
        std::lock_guard lk(drive.lock());
        for (int i = 0; i < 16; ++i) drive.model().set_reg(1, uint16_t(0x0500 + i), uint16_t(100 + i));
    }
    uint16_t v[17] = {};
    EXPECT_FALSE(link.Read_CFG(1, 0x0500, 17, v));
    EXPECT_TRUE(drive.requests().empty());
    ASSERT_TRUE(link.Read_CFG(1, 0x0500, 4, v)) << link.Get_Err_Msg();
    EXPECT_EQ(v[3], 103);
    EXPECT_EQ(v[4], 0);
}

TEST_P(ModbusLink, BlockTransfers)
{
    const uint16_t data[3] = {0x1111, 0x2222, 0x3333};
    if (!rtu()) {
        EXPECT_FALSE(link.DownLoad(1, 0x6E, 0x10, 3, data));   // not in ASCII framing
        EXPECT_TRUE(drive.requests().empty());
        return;
    }
    ASSERT_TRUE(link.DownLoad(1, 0x6E, 0x10, 3, data)) << link.Get_Err_Msg();
    uint16_t back[3] = {};
    ASSERT_TRUE(link.UpLoad(1, 0x6E, 0x10, 3, back)) << link.Get_Err_Msg();
    EXPECT_EQ(back[2], 0x3333);

    drive.inject({sim::Fault::Exception, 1, 0, 4});
    EXPECT_FALSE(link.DownLoad(1, 0x6E, 0x10, 3, data));
    EXPECT_EQ(link.nErr_COM, 2245208);
    EXPECT_EQ(link.MB_Funt_Err, 4);
    drive.inject({sim::Fault::Exception, 1, 0, 3});
    EXPECT_FALSE(link.UpLoad(1, 0x6E, 0x10, 3, back));
    EXPECT_EQ(link.nErr_COM, 2246208);
    EXPECT_EQ(link.MB_Funt_Err, 3);
}

TEST_P(ModbusLink, RtuReadLimitAndAsciiJunk)
{
    uint16_t v[11];
    if (rtu()) {
        EXPECT_FALSE(link.Read_N(1, 0, 11, v));
        EXPECT_EQ(link.nErr_COM, 2003299);
        EXPECT_NE(ErrMsg::Last_Msg_Text.get().find("Read Exceeds MAX Data no. !"), std::string::npos);
        EXPECT_TRUE(drive.requests().empty());
        EXPECT_TRUE(link.Read_N(1, 0, 10, v));
    } else {
        // Stray bytes before ':' fail the attempt (step 05); the next attempt succeeds.
        drive.inject({sim::Fault::Junk_Before, 1});
        EXPECT_TRUE(link.Write_1(1, 0, 1));
        EXPECT_EQ(link.nNowRetry, 2);
        EXPECT_EQ(drive.requests().size(), 2u);
    }
}

TEST_P(ModbusLink, RemovedAdapterIsFatal)
{
    drive.hang_up();
    uint16_t v[1];
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    EXPECT_FALSE(link.Is_Open());
    const int fatal = link.nFatalErrType;
    EXPECT_TRUE(fatal == 2303301 || fatal == 2302301) << fatal;
    auto m = commtest::drain(main_w, 500);
    EXPECT_TRUE(commtest::has_msg(m, WM_COMM_MAIN_MSG, 101, fatal));
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));   // closed: no attempt
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The COMM port is not open! caller=1003010");
}

INSTANTIATE_TEST_SUITE_P(Framing, ModbusLink, ::testing::Values(sim::Mode::RTU, sim::Mode::ASCII),
                         [](const auto& i) { return i.param == sim::Mode::RTU ? std::string("RTU") : std::string("ASCII"); });

// ---- single cases ----

TEST(ModbusLinkOpen, MissingPortAndSecondOpen)
{
    commtest::Log_Env log;
    CMODBUS_COMM link;
    platform::register_port_path(kPort, "/dev/vadoz-no-such-port");
    EXPECT_FALSE(link.InitCom(kPort, 5, 6));
    EXPECT_EQ(link.nErr_COM, 2511301);
    const std::string msg = ErrMsg::Last_Msg_Text.get();
    EXPECT_NE(msg.find(", LastErr=2 :The system cannot find the file specified."), std::string::npos) << msg;

    sim::Sim_Drive drive;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    EXPECT_EQ(link.Get_Max_Retry(), 3);
    EXPECT_FALSE(link.InitCom(kPort, 5, 6));
    EXPECT_EQ(link.nErr_COM, 2511365);
    EXPECT_FALSE(link.hCom.is_open());
    platform::unregister_port_path(kPort);
}

TEST(ModbusLinkOpen, PortMapFromSettings)
{
    commtest::Log_Env log;
    sim::Sim_Drive drive;
    ASSERT_TRUE(drive.start());
    platform::IniFile ini(log.dir.path() / "APP.ini");
    ini.WriteString("PortMap", "777", drive.path());
    testsupport::Value_Scope app_ini(IniCfg::pAppIni, &ini);
    CMODBUS_COMM link;
    EXPECT_TRUE(link.InitCom(777, 5, 6));
    uint16_t v[1];
    EXPECT_TRUE(link.Read_N(1, 0, 1, v));
    link.CloseCom();
    platform::unregister_port_path(777);
}

// Replies that only a broken peer sends.
TEST(ModbusLinkFrames, WrappedWriteReplyMustHaveItsLayout)
{
    commtest::Log_Env log;
    auto wrap = [](std::vector<uint8_t> rtu) { return sim::Sim_Drive::hct_frame(0, rtu); };
    auto rtu_reply = [](uint8_t st) {
        std::vector<uint8_t> r{st, 0x10, 0x03, 0x0A, 0x00, 0x02};
        uint16_t c = sim::crc16(r.data(), r.size());
        r.push_back(uint8_t(c));
        r.push_back(uint8_t(c >> 8));
        return r;
    };
    std::vector<uint8_t> not_wrapped = {0xFE, 0x0B, 0x05, 1, 0x10, 0x03, 0x0A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
    commtest::Raw_Peer peer({wrap(rtu_reply(1)), wrap(rtu_reply(2)), not_wrapped});
    platform::register_port_path(kPort, peer.path());
    CMODBUS_COMM link;
    ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    link.nMaxRetry = 1;
    const uint16_t w[2] = {1, 0};
    EXPECT_TRUE(link.Write_N(1, 0x030A, 2, w)) << link.Get_Err_Msg();
    EXPECT_FALSE(link.Write_N(1, 0x030A, 2, w));
    EXPECT_EQ(link.nErr_COM, 2016210);
    EXPECT_FALSE(link.Write_N(1, 0x030A, 2, w));
    EXPECT_EQ(link.nErr_COM, 2016212);
    platform::unregister_port_path(kPort);
}

// A peer that answers a one-register read with another read's answer, longer than the
// read's own, and its own right behind it in the same write: the longer one is read whole
// and refused, and the read takes its own on its one try, however much longer the other
// is (cut at the read's length, it failed the try, and its rest and the own answer with
// it).
TEST(ModbusLinkFrames, AReplyLongerThanTheReadsOwnIsReadWholeAndTheOwnBehindItTaken)
{
    commtest::Log_Env log;
    const auto read_reply = [](int words, bool ascii) {
        std::vector<uint8_t> pdu{1, 0x03, uint8_t(2 * words)};
        for (int i = 0; i < words; ++i) pdu.insert(pdu.end(), {0x12, uint8_t(0x34 + i)});
        if (!ascii) {
            const uint16_t c = sim::crc16(pdu.data(), pdu.size());
            pdu.push_back(uint8_t(c));
            pdu.push_back(uint8_t(c >> 8));
            return pdu;
        }
        uint8_t sum = 0;
        for (uint8_t b : pdu) sum = uint8_t(sum + b);
        pdu.push_back(uint8_t(-sum));
        static const char* hx = "0123456789ABCDEF";
        std::vector<uint8_t> text{':'};
        for (uint8_t b : pdu) text.insert(text.end(), {uint8_t(hx[b >> 4]), uint8_t(hx[b & 15])});
        text.insert(text.end(), {'\r', '\n'});
        return text;
    };
    for (bool ascii : {false, true})
        for (int more : {1, 10, 100}) {
            SCOPED_TRACE(std::string(ascii ? "ASCII" : "RTU") + ", another read's answer of " + std::to_string(1 + more) + " registers");
            std::vector<uint8_t> answer = read_reply(1 + more, ascii);
            const std::vector<uint8_t> own = read_reply(1, ascii);
            answer.insert(answer.end(), own.begin(), own.end());
            commtest::Raw_Peer peer({answer});
            platform::register_port_path(kPort, peer.path());
            CMODBUS_COMM link;
            ASSERT_TRUE(link.InitCom(kPort, 5, ascii ? 1 : 6));
            link.nMaxRetry = 3;
            uint16_t v = 0;
            EXPECT_TRUE(link.Read_N(1, 0x0100, 1, &v)) << link.Get_Err_Msg();
            EXPECT_EQ(v, 0x1234);
            EXPECT_EQ(peer.requests().size(), 1u) << "the longer reply spent the read's try";
            link.CloseCom();
            platform::unregister_port_path(kPort);
        }
}

TEST(ModbusLinkFrames, FreeWaitsForTheRunningRequest)
{
    commtest::Log_Env log;
    sim::Sim_Drive drive;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    COMM_FACTORY f;
    BASE_COMM* link = f.Create_Comm(1);
    ASSERT_TRUE(link->InitCom(kPort, 5, 6));
    drive.inject({sim::Fault::Split, 1, 40});
    bool result = false;
    std::thread t([&] {
        uint16_t v[2];
        result = link->Read_N(1, 0, 2, v);
    });
    ASSERT_TRUE(drive.wait_requests(1));
    f.Free_Comm(link);   // must not pull the port away from the request
    t.join();
    EXPECT_TRUE(result);
    platform::unregister_port_path(kPort);
}

TEST(ModbusLinkFrames, TraceHidesPasswords)
{
    commtest::Log_Env log;
    sim::Sim_Drive drive;
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    CMODBUS_COMM link;
    ASSERT_TRUE(link.InitCom(kPort, 5, 6));
    link.bEnableLogTxRx = true;
    ASSERT_TRUE(link.Write_1(1, 0x05BE, 0x4D2F));
    uint16_t back[1];
    ASSERT_TRUE(link.UpLoad(1, 0x6E, 0, 1, back));   // traces its frames
    ErrMsg::Log_Trace(link.Get_TX_MB_Text());
    ErrMsg::Log_Trace(link.Get_RX_MB_Text());
    link.Write_1(1, 0x05BE, 0x4D2F);
    ErrMsg::Log_Trace(link.Get_TX_MB_Text() + link.Get_RX_MB_Text() + link.Get_TX_OG_Text() + link.Get_RX_OG_Text());
    const std::string t = log.text();
    EXPECT_EQ(t.find("4D 2F"), std::string::npos);
    EXPECT_NE(t.find("05 BE ** **"), std::string::npos);
    platform::unregister_port_path(kPort);
}

} // namespace
