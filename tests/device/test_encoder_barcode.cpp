// The encoder brand and motor barcode access against the simulated drive's encoder window
// (in-process link): the company by window and by monitor, barcode reads of each encoder
// kind, the three writers with their words on the drive, their request lists and pauses
// on the injected clock, their refusals and faults, and the encoder codes as settings that
// never reach a trace.
#include "Communication/Comm_Frame_Dump.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/sim/Sim_Encoder_Window.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "device/Encoder_Barcode_Access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

using Kind = sim::Sim_Encoder_Window::Kind;

namespace {

// A clock that keeps every pause it is asked for.
class Pause_Clock : public platform::ManualClock {
public:
    using ManualClock::ManualClock;
    void sleep_ms(uint32_t ms) override
    {
        pauses.push_back(ms);
        ManualClock::sleep_ms(ms);
    }
    std::vector<uint32_t> pauses;
};

// "H2.020", "P2.008", ... of a request's first register.
std::string para_name(uint16_t addr)
{
    const unsigned g = (addr >> 8) & 0x1F;
    const int index = (addr & 0xFF) / 2;
    char b[16];
    if (g >= 0x18) std::snprintf(b, sizeof b, "%s%d.%03d", g == 0x1D ? "PM" : "H", 0x20 - g, index);
    else std::snprintf(b, sizeof b, "P%u.%03d", g, index);
    if (g == 0x1D) std::snprintf(b, sizeof b, "PM.%03d", index);
    return b;
}

class EncoderBarcode : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_test::temp_root();
        clock_in_use.emplace(clk);
        saved_ = Set_Encoder_Barcode_Hooks({});
    }
    void TearDown() override
    {
        Set_Encoder_Barcode_Hooks(saved_);
        clock_in_use.reset();
    }
    // A drive of the family whose identity the device has read, the encoder window in
    // front of the drive's command functions, and a clean request log.
    void Use(sim::Profile p, int rule_type = 3)
    {
        auto& m = d.link->model;
        sim::apply_profile(m, d.link->cmds, p, 1);
        win.next = &d.link->cmds;
        m.hook = &win;
        ASSERT_TRUE(d.CMD_Read_DEV_INF(0, d.DevInf));
        d.FW_MOTOR_BARCODE_RULE_TYPE = rule_type;
        d.link->reqs.clear();
        clk.pauses.clear();
    }
    // The requests since Use as "W H2.018=10", "R H2.021", ...
    std::vector<std::string> trace(size_t from = 0) const
    {
        std::vector<std::string> out;
        const auto& reqs = d.link->reqs;
        for (size_t i = from; i < reqs.size(); ++i) {
            const auto& r = reqs[i];
            if (r.kind == 'W') out.push_back("W " + para_name(r.addr) + "=" + std::to_string(r.value()));
            else if (r.kind == 'R') out.push_back("R " + para_name(r.addr));
            else out.push_back(std::string(1, r.kind));
        }
        return out;
    }
    std::vector<uint16_t> words_on_drive(int first, int n)
    {
        std::vector<uint16_t> out;
        for (int k = 0; k < n; ++k) out.push_back(win.encoder(1, 0).memory[first + k]);
        return out;
    }
    std::string err() const { return ErrMsg::Last_Err_Text.get(); }

    Pause_Clock clk{1000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    device_test::Fake_Device d;
    sim::Sim_Encoder_Window win;
    const Encoder_Reg_Codes codes = DEVICE_CMD_Settings::Encoder_Codes();
    const Cmd_Reg_Codes reg = DEVICE_CMD_Settings::Codes();

private:
    Encoder_Barcode_Hooks saved_;
};

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace

// ---------------- packing ----------------
TEST(BarcodeBytes, WordsAreHighByteFirstUnsignedAndMonitorValuesLowWordFirst)
{
    EXPECT_EQ(barcode_bytes::To_Words({0xC1, 0x41, 0x80}), (std::vector<uint16_t>{0xC141, 0x8000}));
    char two[2];
    barcode_bytes::From_Word(0xC141, two);
    EXPECT_EQ(uint8_t(two[0]), 0xC1);
    EXPECT_EQ(uint8_t(two[1]), 0x41);
    char four[4];
    barcode_bytes::From_Monitor_Value(int32_t(0x44434241), four);
    EXPECT_EQ(std::string(four, 4), "BADC");   // bits 15-8, 7-0, 31-24, 23-16
    const uint8_t back[4] = {'B', 'A', 'D', 'C'};
    EXPECT_EQ(barcode_bytes::To_Monitor_Value(back), int32_t(0x44434241));
}

// ---------------- company ----------------
TEST_F(EncoderBarcode, CompanyByWindowFollowsTheIdentifier)
{
    struct Case {
        Kind kind;
        int32_t initial_status;
        int32_t company;
    };
    const Case cases[] = {
        {Kind::Tav, 0, enc_company::Tav},
        {Kind::Nikon, 0, enc_company::Nikon},
        {Kind::Vel, 0, enc_company::Tav},      // any other identifier reads as Tav-type
        {Kind::Nikon, 3, enc_company::Nikon},  // an error status before the command does not stop it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        win = sim::Sim_Encoder_Window{};
        win.encoder(1, 0).kind = c.kind;
        win.initial_status = c.initial_status;
        Use(sim::Profile::Tav);
        int32_t company = -5;
        ASSERT_TRUE(Read_Encoder_Company(&d, 0, company)) << err();
        EXPECT_EQ(company, c.company);
        const std::vector<std::string> want = {"I", "R P0.000", "R P5.000", "W P2.008=" + std::to_string(reg.Protected_Access),
                                               "W P2.008=" + std::to_string(reg.Hidden_Groups),
                                               "W P2.008=" + std::to_string(codes.Access_1),
                                               "W P2.008=" + std::to_string(codes.Access_2),
                                               "R H2.021", "W H2.018=0", "W H2.019=0", "W H2.020=153", "R H2.022"};
        EXPECT_EQ(trace(), want);
        EXPECT_EQ(clk.pauses, (std::vector<uint32_t>{2, 2}));
    }
}

TEST_F(EncoderBarcode, DriveWithoutEncoderCommunicationIsTavWithoutTraffic)
{
    Use(sim::Profile::Vez);   // 0x30006: second generation, no encoder communication
    int32_t company = -5;
    ASSERT_TRUE(Read_Encoder_Company(&d, 0, company));
    EXPECT_EQ(company, enc_company::Tav);
    EXPECT_EQ(trace(), (std::vector<std::string>{"I", "R P0.000", "R P5.000"}));   // the identity read only
}

TEST_F(EncoderBarcode, CompanyByMonitorMapsTheEncoderType)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 2}, {4, 0}, {7, 1}};
    Use(sim::Profile::Vel);
    for (const auto& [item, company] : cases) {
        SCOPED_TRACE(item);
        d.link->cmds.station_monitor[1][-164] = item;
        int32_t got = -5;
        ASSERT_TRUE(Read_Encoder_Company(&d, 0, got)) << err();
        EXPECT_EQ(got, company);
    }
}

TEST_F(EncoderBarcode, FailedIdentityReadIsReported)
{
    Use(sim::Profile::Tav);
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'I'; };
    int32_t company = -5;
    EXPECT_FALSE(Read_Encoder_Company(&d, 0, company));
    EXPECT_EQ(err(), "Read Device ID failed!");
    char buf[Motor_Barcode_Buffer_Min] = {};
    EXPECT_FALSE(Read_Motor_Barcode(&d, 0, company, buf));
    EXPECT_EQ(err(), "unable to read Encoder Company!");
}

// ---------------- barcode reads ----------------
TEST_F(EncoderBarcode, BarcodeReadsGiveTheKindsLength)
{
    const std::string code24 = "ECMA-C20807RS\xC1\x41XYZ012345";
    struct Case {
        sim::Profile profile;
        Kind kind;
        size_t length;
        int32_t company;
    };
    const Case cases[] = {
        {sim::Profile::Tav, Kind::Tav, 20, enc_company::Tav},
        {sim::Profile::Tav, Kind::Nikon, 22, enc_company::Nikon},
        {sim::Profile::Vel, Kind::Tav, 24, enc_company::Tav},   // monitor items -137..-142
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        win = sim::Sim_Encoder_Window{};
        d.link->cmds.station_monitor.clear();
        if (c.profile == sim::Profile::Vel) {
            d.link->cmds.station_monitor[1][-164] = 2;
            sim::set_barcode_monitor(d.link->cmds, 1, bytes_of(code24));
        } else {
            win.set_barcode(1, 0, c.kind, bytes_of(code24.substr(0, c.length)));
        }
        Use(c.profile);
        char buf[32];
        std::memset(buf, 0, sizeof buf);
        buf[c.length] = '#';   // nothing is written after the barcode
        int32_t company = -5;
        ASSERT_TRUE(Read_Motor_Barcode(&d, 0, company, buf)) << err();
        EXPECT_EQ(company, c.company);
        EXPECT_EQ(std::string(buf, c.length), code24.substr(0, c.length));
        EXPECT_EQ(buf[c.length], '#');
    }
}

TEST_F(EncoderBarcode, TavBarcodeReadAsksWordByWord)
{
    win.set_barcode(1, 0, Kind::Tav, bytes_of("AB"));
    Use(sim::Profile::Tav);
    char buf[Motor_Barcode_Buffer_Min] = {};
    ASSERT_TRUE(Read_Barcode_By_Window(&d, 0, buf));
    const std::vector<std::string> t = trace();
    ASSERT_EQ(t.size(), 4u + 10u * 4u);
    EXPECT_EQ(std::vector<std::string>(t.begin() + 4, t.begin() + 8),
              (std::vector<std::string>{"W H2.018=10", "W H2.020=10", "R H2.021", "R H2.022"}));
    EXPECT_EQ(t.back(), "R H2.022");
    EXPECT_EQ(t[t.size() - 4], "W H2.018=19");
    EXPECT_EQ(std::string(buf), "AB");
}

TEST_F(EncoderBarcode, NikonReadFailsOnABusyOrFaultyEncoder)
{
    {
        SCOPED_TRACE("busy for 2.5 s after each command");
        win.set_barcode(1, 0, Kind::Nikon, bytes_of("NIKON"));
        win.busy_ms = 2500;
        Use(sim::Profile::Tav);
        char buf[Motor_Barcode_Buffer_Min] = {};
        int32_t company = -5;
        const uint32_t t0 = clk.tick_count();
        EXPECT_FALSE(Read_Motor_Barcode(&d, 0, company, buf));
        EXPECT_EQ(err(), "Encoder busy!");
        EXPECT_EQ(company, enc_company::Nikon);
        // The last wait polled every 2 ms until its 2,000 ms were over.
        EXPECT_GE(clk.tick_count() - t0, 2000u);
        EXPECT_LT(clk.tick_count() - t0, 2100u);
        for (uint32_t p : clk.pauses) EXPECT_EQ(p, 2u);
    }
    {
        SCOPED_TRACE("error status");
        win = sim::Sim_Encoder_Window{};
        win.set_barcode(1, 0, Kind::Nikon, bytes_of("NIKON"));
        win.refused = {13};
        Use(sim::Profile::Tav);
        char buf[Motor_Barcode_Buffer_Min] = {};
        int32_t company = -5;
        EXPECT_FALSE(Read_Motor_Barcode(&d, 0, company, buf));
        EXPECT_EQ(err(), "Encoder error!");
    }
}

TEST_F(EncoderBarcode, TavReadRefusedWordFails)
{
    win.set_barcode(1, 0, Kind::Tav, bytes_of("AB"));
    win.refused = {10};
    Use(sim::Profile::Tav);
    char buf[Motor_Barcode_Buffer_Min] = {};
    EXPECT_FALSE(Read_Barcode_By_Window(&d, 0, buf));
    EXPECT_EQ(err(), "Bar Code Can't Read !!!");
}

// ---------------- writes ----------------
TEST_F(EncoderBarcode, WritesPutThePaddedWordsOnTheEncoder)
{
    struct Case {
        Kind kind;
        size_t length;
        bool ok;
    };
    const Case cases[] = {
        {Kind::Tav, 5, true},   {Kind::Tav, 18, true},   {Kind::Tav, 19, false},
        {Kind::Vel, 5, true},   {Kind::Vel, 20, true},   {Kind::Vel, 21, false},
        {Kind::Nikon, 5, true}, {Kind::Nikon, 22, true}, {Kind::Nikon, 23, false},
    };
    const std::string source = "\xC1\x41" "CMA-C20807RSXYZ0123456789";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + "/" + std::to_string(c.length));
        win = sim::Sim_Encoder_Window{};
        win.set_barcode(1, 0, c.kind, std::vector<uint8_t>(24, 0x55));
        Use(sim::Profile::Tav);
        const std::string data = source.substr(0, c.length);
        bool ok = false;
        switch (c.kind) {
        case Kind::Tav: ok = Write_Barcode_Tav(&d, 0, data.data(), 0, true, int(c.length)); break;
        case Kind::Vel: ok = Write_Barcode_Vel(&d, 0, data.data(), true, int(c.length)); break;
        case Kind::Nikon: ok = Write_Barcode_Nikon(&d, 0, data.data(), int(c.length)); break;
        }
        EXPECT_EQ(ok, c.ok) << err();
        const int words = c.kind == Kind::Tav ? 9 : (c.kind == Kind::Vel ? 10 : 11);
        const int first = c.kind == Kind::Nikon ? 13 : 10;
        if (!c.ok) {
            EXPECT_EQ(err(), "Exceed max size");
            EXPECT_TRUE(d.link->reqs.empty());   // refused before any drive traffic
            continue;
        }
        std::vector<uint8_t> want(size_t(2 * words), 0);
        std::copy(data.begin(), data.end(), want.begin());
        EXPECT_EQ(win.barcode(1, 0, words), want);
        EXPECT_EQ(words_on_drive(first, 1)[0], 0xC141);   // unsigned halves
        EXPECT_EQ(win.encoder(1, 0).memory[first + words], 0x5555);   // nothing beyond the size
    }
}

TEST_F(EncoderBarcode, WritersPauseAsSpecifiedOnTheClock)
{
    const std::string data = "ABCDE";
    Use(sim::Profile::Tav);
    ASSERT_TRUE(Write_Barcode_Tav(&d, 0, data.data(), 7, false, 5)) << err();
    std::vector<uint32_t> tav{3};
    for (int k = 0; k < 9; ++k) tav.insert(tav.end(), {3, 7});
    EXPECT_EQ(clk.pauses, tav);

    clk.pauses.clear();
    ASSERT_TRUE(Write_Barcode_Nikon(&d, 0, data.data(), 5)) << err();
    std::vector<uint32_t> nikon{3};
    for (int k = 0; k < 11; ++k) nikon.insert(nikon.end(), {100, 1, 1});
    EXPECT_EQ(clk.pauses, nikon);

    clk.pauses.clear();
    d.FW_MOTOR_BARCODE_RULE_TYPE = 2;   // no read-back
    ASSERT_TRUE(Write_Barcode_Nikon(&d, 0, data.data(), 5)) << err();
    std::vector<uint32_t> nikon_plain{3};
    nikon_plain.insert(nikon_plain.end(), 11, 100u);
    EXPECT_EQ(clk.pauses, nikon_plain);

    clk.pauses.clear();
    ASSERT_TRUE(Write_Barcode_Vel(&d, 0, data.data(), false, 5)) << err();
    std::vector<uint32_t> vel{1};
    for (int k = 0; k < 10; ++k) vel.insert(vel.end(), {3, 50});
    EXPECT_EQ(clk.pauses, vel);
}

TEST_F(EncoderBarcode, VelWriteSendsTheUnlockAndEachWordWithItsChecks)
{
    Use(sim::Profile::Tav);
    ASSERT_TRUE(Write_Barcode_Vel(&d, 0, "AB", false, 2)) << err();
    const std::vector<std::string> t = trace();
    const std::vector<std::string> head = {"W P2.008=" + std::to_string(reg.Protected_Access),
                                           "W P2.008=" + std::to_string(reg.Hidden_Groups),
                                           "W P2.008=" + std::to_string(codes.Access_1),   // code 1 alone
                                           "W H2.018=0",
                                           "W H2.019=" + std::to_string(codes.SCMD_Unlock),
                                           "W H2.020=133",
                                           "R H2.021",
                                           "R H2.023",
                                           "W H2.018=" + std::to_string(0x4142),
                                           "W H2.019=10",
                                           "W H2.020=144",
                                           "R H2.021",
                                           "R H2.022",
                                           "R H2.023"};
    ASSERT_EQ(t.size(), 8u + 10u * 6u);
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 14), head);
}

TEST_F(EncoderBarcode, TavWriteSendsTheUnlockAndReadsBackOnlyUnderRuleThree)
{
    for (const int rule : {3, 2}) {
        SCOPED_TRACE(rule);
        Use(sim::Profile::Tav, rule);
        ASSERT_TRUE(Write_Barcode_Tav(&d, 0, "AB", 0, false, 2)) << err();
        const std::vector<std::string> t = trace();
        const size_t per_word = rule == 3 ? 6 : 4;
        ASSERT_EQ(t.size(), 4u + 3u + 9u * per_word);
        EXPECT_EQ(std::vector<std::string>(t.begin() + 4, t.begin() + 7),
                  (std::vector<std::string>{"W H2.018=101", "W H2.019=" + std::to_string(codes.SCMD_Unlock),
                                            "W H2.020=8"}));
        std::vector<std::string> word0 = {"W H2.018=10", "W H2.019=" + std::to_string(0x4142), "W H2.020=9", "R H2.021"};
        if (rule == 3) word0.insert(word0.end(), {"W H2.020=10", "R H2.022"});
        EXPECT_EQ(std::vector<std::string>(t.begin() + 7, t.begin() + 7 + long(per_word)), word0);
    }
}

TEST_F(EncoderBarcode, ValidationFailsOnlyAfterEveryWordWasWritten)
{
    struct Case {
        Kind kind;
        bool wrong_echo;
    };
    for (const Case& c : {Case{Kind::Tav, false}, Case{Kind::Nikon, false}, Case{Kind::Vel, false}, Case{Kind::Vel, true}}) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + (c.wrong_echo ? " echo" : " stick"));
        win = sim::Sim_Encoder_Window{};
        const int first = c.kind == Kind::Nikon ? 13 : 10;
        if (c.wrong_echo) win.wrong_echo = true;
        else win.not_sticking = {first + 2};
        Use(sim::Profile::Tav);
        const std::string data = "ABCDEFGH";
        bool ok = true;
        int words = 0;
        switch (c.kind) {
        case Kind::Tav: ok = Write_Barcode_Tav(&d, 0, data.data(), 0, false, 8), words = 9; break;
        case Kind::Vel: ok = Write_Barcode_Vel(&d, 0, data.data(), false, 8), words = 10; break;
        case Kind::Nikon: ok = Write_Barcode_Nikon(&d, 0, data.data(), 8), words = 11; break;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(err(), "Barcode validation error, please re-download!");
        int writes = 0;
        for (int32_t cmd : win.commands) writes += (cmd == 9 || cmd == 14 || cmd == 0x90) ? 1 : 0;
        EXPECT_EQ(writes, words);
    }
}

TEST_F(EncoderBarcode, WriteFaultsGiveTheirTexts)
{
    struct Case {
        const char* name;
        Kind kind;
        std::function<void(sim::Sim_Encoder_Window&)> fault;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Tav word refused", Kind::Tav, [](auto& w) { w.refused = {9}; }, "Bar Code Can't Write !!!:"},
        {"Vel unlock refused", Kind::Vel, [](auto& w) { w.refused = {0x85}; }, "Write BarCode Error, please re-download!"},
        {"Vel unlock not acknowledged", Kind::Vel, [](auto& w) { w.ack_bits = 0x0010; },
         "Write BarCode Error, please re-download!"},
        {"Vel word refused", Kind::Vel, [](auto& w) { w.refused = {0x90}; }, "Write BarCode Error, please re-download!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win = sim::Sim_Encoder_Window{};
        c.fault(win);
        Use(sim::Profile::Tav);
        const bool ok = c.kind == Kind::Tav ? Write_Barcode_Tav(&d, 0, "AB", 0, false, 2)
                                            : Write_Barcode_Vel(&d, 0, "AB", false, 2);
        EXPECT_FALSE(ok);
        EXPECT_EQ(err().substr(0, c.text.size()), c.text);
    }
    // A refused S_CMD write.
    Use(sim::Profile::Tav);
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && r.value() == 101; };
    EXPECT_FALSE(Write_Barcode_Nikon(&d, 0, "AB", 2));
    EXPECT_EQ(err(), "Write S_CMD failed!");
}

TEST_F(EncoderBarcode, MaxSizesPerCompany)
{
    EXPECT_EQ(Get_Barcode_Max_Size(enc_company::Tav), 18);
    EXPECT_EQ(Get_Barcode_Max_Size(enc_company::Vel), 20);
    EXPECT_EQ(Get_Barcode_Max_Size(enc_company::Nikon), 22);
    EXPECT_EQ(Get_Barcode_Max_Size(enc_company::None), 0);
    EXPECT_EQ(Get_Barcode_Max_Size(9), 0);
}

// ---------------- codes as settings ----------------
namespace {
class Scoped_Ini {
public:
    Scoped_Ini() : saved_(IniCfg::pAppIni) { IniCfg::pAppIni = &ini; }
    ~Scoped_Ini() { IniCfg::pAppIni = saved_; }
    testsupport::Temp_Dir dir;
    platform::IniFile ini{dir.path() / "APP.ini"};

private:
    platform::IniFile* saved_;
};
} // namespace

TEST(EncoderCodes, ConfiguredCodesServeOnlyWhenUsable)
{
    device_test::temp_root();
    const Encoder_Reg_Codes b = DEVICE_CMD_Settings::Encoder_Codes();
    const uint16_t built_in[] = {b.Access_1, b.Access_2, b.SCMD_Unlock, b.Unlock_Ack_Mask};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(built_in[i], 0);
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Public_Code(built_in[i]));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Protection_Code(built_in[i]));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Table_Code(built_in[i]));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Switch_Code(built_in[i]));
        for (size_t k = 0; k < i; ++k) EXPECT_NE(built_in[i], built_in[k]);
    }
    const Cmd_Reg_Codes prot = DEVICE_CMD_Settings::Codes();
    const Table_Reg_Codes table = DEVICE_CMD_Settings::Table_Codes();
    const std::pair<std::string, bool> cases[] = {
        {"101, 202, 303, 404", true},
        {"101,202,303", false},
        {"101,202,303,404,505", false},
        {"101,101,303,404", false},
        {"0,202,303,404", false},
        {"101,202,303,70000", false},
        {"101,202,303,999", false},   // a public code
        {"101,202,303," + std::to_string(prot.PM_Write), false},
        {"101,202,303," + std::to_string(table.Table_Keep), false},
        {"101,202,303,501", false},   // the switch code
        {"101,x,303,404", false},
    };
    for (const auto& [listed, used] : cases) {
        SCOPED_TRACE(listed);
        Scoped_Ini s;
        s.ini.WriteString("Comm_Secret", "EncoderCodes", listed);
        const Encoder_Reg_Codes c = DEVICE_CMD_Settings::Encoder_Codes();
        const Encoder_Reg_Codes want = used ? Encoder_Reg_Codes{101, 202, 303, 404} : b;
        EXPECT_EQ(c.Access_1, want.Access_1);
        EXPECT_EQ(c.Access_2, want.Access_2);
        EXPECT_EQ(c.SCMD_Unlock, want.SCMD_Unlock);
        EXPECT_EQ(c.Unlock_Ack_Mask, want.Unlock_Ack_Mask);
    }
}

TEST_F(EncoderBarcode, ConfiguredCodesReachTheDriveAndNoTraceOrFrameDump)
{
    Scoped_Ini s;
    s.ini.WriteString("Comm_Secret", "EncoderCodes", "6001,6002,6003,6004");
    win.set_barcode(1, 0, Kind::Tav, bytes_of("XY"));
    Use(sim::Profile::Tav);
    ASSERT_TRUE(Write_Barcode_Tav(&d, 0, "AB", 0, false, 2)) << err();
    const auto cmd = d.link->cmd_reg_writes();
    EXPECT_NE(std::find(cmd.begin(), cmd.end(), 6001), cmd.end());
    EXPECT_NE(std::find(cmd.begin(), cmd.end(), 6002), cmd.end());
    EXPECT_EQ(win.barcode(1, 0, 1), bytes_of("AB"));   // the drive took the configured unlock word

    EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, 6001), "****");
    EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, 6002), "****");
    EXPECT_EQ(DEVICE_CMD::Value_Text(-2, 19, 6003), "****");
    EXPECT_EQ(DEVICE_CMD::Value_Text(-2, 19, 6001), "6001");
    EXPECT_EQ(DEVICE_CMD::Value_Text(-2, 18, 6003), "6003");

    auto frame = [](uint16_t reg_addr, uint16_t lo) {
        std::vector<uint8_t> f{1, 0x10, uint8_t(reg_addr >> 8), uint8_t(reg_addr), 0, 2, 4, uint8_t(lo >> 8), uint8_t(lo), 0, 0};
        const uint16_t crc = sim::crc16(f.data(), f.size());
        f.push_back(uint8_t(crc));
        f.push_back(uint8_t(crc >> 8));
        return f;
    };
    const std::tuple<const char*, std::vector<uint8_t>, bool> cases[] = {
        {"access code 1 to P2.008", frame(0x0210, 6001), true},
        {"access code 2 to P2.008 of axis 1", frame(0x2210, 6002), true},
        {"unlock word to H2.019", frame(0xFE26, 6003), true},
        {"unlock word to H2.018", frame(0xFE24, 6003), false},
        {"address to H2.019", frame(0xFE26, 101), false},
    };
    for (const auto& [name, f, hidden] : cases) {
        SCOPED_TRACE(name);
        const std::vector<bool> m = Comm_Secret_Mask(f.data(), f.size(), Comm_Frame_Layout::RTU);
        EXPECT_EQ(m[7] && m[8], hidden);
    }
}

// The EEPROM window's two codes: the configured list serves only when usable, apart from
// every other code list; the codes in use are hidden in traces and frame dumps.
TEST(EepromCodes, ConfiguredCodesServeOnlyWhenUsableAndAreHidden)
{
    device_test::temp_root();
    const Eeprom_Reg_Codes b = DEVICE_CMD_Settings::Eeprom_Codes();
    const Encoder_Reg_Codes enc = DEVICE_CMD_Settings::Encoder_Codes();
    for (uint16_t v : {b.Access_1, b.Access_2}) {
        EXPECT_NE(v, 0);
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Public_Code(v));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Protection_Code(v));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Table_Code(v));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Switch_Code(v));
        EXPECT_NE(v, enc.Access_1);
        EXPECT_NE(v, enc.Access_2);
    }
    EXPECT_NE(b.Access_1, b.Access_2);
    const Cmd_Reg_Codes prot = DEVICE_CMD_Settings::Codes();
    const std::pair<std::string, bool> cases[] = {
        {"7101, 7102", true},
        {"7101", false},
        {"7101,7102,7103", false},
        {"7101,7101", false},
        {"0,7102", false},
        {"7101,70000", false},
        {"7101,999", false},   // a public code
        {"7101," + std::to_string(prot.Hidden_Groups), false},
        {"7101," + std::to_string(enc.Access_2), false},
        {"7101,501", false},   // the switch code
        {"7101,x", false},
    };
    for (const auto& [listed, used] : cases) {
        SCOPED_TRACE(listed);
        Scoped_Ini s;
        s.ini.WriteString("Comm_Secret", "EepromCodes", listed);
        const Eeprom_Reg_Codes c = DEVICE_CMD_Settings::Eeprom_Codes();
        const Eeprom_Reg_Codes want = used ? Eeprom_Reg_Codes{7101, 7102} : b;
        EXPECT_EQ(c.Access_1, want.Access_1);
        EXPECT_EQ(c.Access_2, want.Access_2);
    }

    Scoped_Ini s;
    s.ini.WriteString("Comm_Secret", "EepromCodes", "7101,7102");
    EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, 7101), "****");
    EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, 7102), "****");
    EXPECT_EQ(DEVICE_CMD::Value_Text(5, 11, 7101), "7101");
    auto frame = [](uint16_t reg_addr, uint16_t lo) {
        std::vector<uint8_t> f{1, 0x10, uint8_t(reg_addr >> 8), uint8_t(reg_addr), 0, 2, 4, uint8_t(lo >> 8), uint8_t(lo), 0, 0};
        const uint16_t crc = sim::crc16(f.data(), f.size());
        f.push_back(uint8_t(crc));
        f.push_back(uint8_t(crc >> 8));
        return f;
    };
    const std::tuple<const char*, std::vector<uint8_t>, bool> frames[] = {
        {"code 1 to P2.008", frame(0x0210, 7101), true},
        {"code 2 to P2.008", frame(0x0210, 7102), true},
        {"code 1 to P5.011", frame(0x0516, 7101), false},
    };
    for (const auto& [name, f, hidden] : frames) {
        SCOPED_TRACE(name);
        const std::vector<bool> m = Comm_Secret_Mask(f.data(), f.size(), Comm_Frame_Layout::RTU);
        EXPECT_EQ(m[7] && m[8], hidden);
    }
}
