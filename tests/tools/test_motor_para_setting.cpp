// The motor parameter set against the simulated drive's model in process: the reading
// sequence and its monitor lines, the writers' requests and orders, the identification
// mode (with the control mode put back after a failed start), the setters' limits and
// rounding, the PM.003/PM.009 digits, the applicability rules and the induction-motor list.
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/support/Recording_Ui.h"
#include "tests/tools/tools_test_util.h"
#include "tools/motor/MotorParaSetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A format-2 record: 32 bits, the decimal code (0/1: none, n: n - 1 places), limits.
std::vector<uint16_t> cfg_words(int dec_code, int64_t max, int64_t min, bool read_only = false)
{
    CParaM_Item it;
    it.nConfigVer = 2;
    it.sConfig[6] = uint16_t(0x2000 | dec_code | (read_only ? 1 << 10 : 0));
    it.Update_Cofig(max, min, 0);
    return std::vector<uint16_t>(it.Get_sConfig(), it.Get_sConfig() + 16);
}

void set_cfg(CParaM_Item& it, int dec_code, int64_t max, int64_t min, bool read_only = false)
{
    const auto w = cfg_words(dec_code, max, min, read_only);
    int32_t g = 0, p = 0;
    it.Get_GPID(g, p);
    it.Set_Config(g, p, 2, w.data());
}

// "R -3.22x3", "W -3.9=7", "W 2.8=<code>" of each request to axis 0.
std::string describe(const device_test::Req& r)
{
    const unsigned gb = (r.addr >> 8) & 0x1F;
    const int group = gb >= 0x18 ? int(gb) - 0x20 : int(gb);
    const int index = (r.addr & 0xFF) / 2;
    const std::string name = std::to_string(group) + "." + std::to_string(index);
    if (r.kind == 'R') return "R " + name + "x" + std::to_string(r.count / 2);
    if (r.kind == 'W') return "W " + name + "=" + std::to_string(r.value());
    return std::string(1, r.kind) + " " + name;
}

class Motor_Set : public ::testing::Test {
protected:
    void SetUp() override
    {
        tools_test::temp_root();
        s.Set_Log_ListBox([this](const std::string& l) { log.push_back(l); });
        d.link->cmds.lock_hidden = false;
    }
    void Vel_EP() { d.DevInf.nDev2 = 5; }   // series 7, sub type 5
    std::vector<std::string> reqs(char kind = 0) const
    {
        std::vector<std::string> out;
        for (const auto& r : d.link->reqs)
            if (!kind || r.kind == kind) out.push_back(describe(r));
        return out;
    }
    std::string code(int32_t v) const { return std::to_string(v); }

    device_test::Fake_Device d;
    MotorParaSetting s{&d};
    std::vector<std::string> log;
    testsupport::Recording_Ui ui;
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
};

} // namespace

// ---------------- reading ----------------
TEST_F(Motor_Set, ReadMotorParaAsksInItsOrderAndLogsTheMonitorValues)
{
    for (int i : {0, 3, 4, 5, 22, 24, 28, 29, 30, 31, 32, 33, 34, 40, 45, 46, 47, 48, 49})
        d.link->cmds.cfg[uint16_t(uint32_t(-3) * 256u + uint32_t(i))] = cfg_words(0, 1000000, -1000000);
    for (int i : {20, 33}) d.link->cmds.cfg[uint16_t(uint32_t(-1) * 256u + uint32_t(i))] = cfg_words(0, 100000, 0);
    d.link->cmds.cfg[uint16_t(1 * 256 + 37)] = cfg_words(0, 100000, 0);
    d.link->model.set_param(1, -3, 22, 2);
    d.link->model.set_param(1, -3, 24, 1500);
    d.link->model.set_param(1, -3, 34, 77);
    d.link->model.set_param(1, 1, 1, 0x1102);
    d.link->cmds.monitor[-164] = -1;
    d.link->cmds.monitor[-173] = 0x101;
    d.link->cmds.monitor[-260] = 0x100;
    ASSERT_TRUE(s.ReadMotorPara()) << s.strLastError;
    // The command layer asks for at most five parameters at once: PM.028..PM.034 come in 5 + 2.
    const std::vector<std::string> want = {"R -1.20x1", "R -1.33x1", "R 1.1x1",  "R -3.0x1",  "R -3.3x3",
                                           "R -3.9x1",  "R -3.22x3", "R -3.28x5", "R -3.33x2", "R -3.45x5",
                                           "R 1.37x1",  "R 0.44x1",  "R 0.44x1"};
    EXPECT_EQ(reqs('R'), want);   // no PM.040 value and no -260 on a Vel drive
    EXPECT_EQ(d.link->of_kind('C').size(), 22u);
    EXPECT_EQ(s.Items[MotorParaSetting::PM_022].Get_Value_Raw(), 2);
    EXPECT_EQ(s.Items[MotorParaSetting::PM_024].Get_Value_Raw(), 1500);
    EXPECT_EQ(s.Items[MotorParaSetting::PM_034].Get_Value_Raw(), 77);
    EXPECT_EQ(s.nMon260_SignalInfo, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"164=-1( 0xFFFFFFFF)", "173=257( 0x101)"}));

    // A Vel-EP drive reads PM.040 and -260 too.
    Vel_EP();
    d.link->reqs.clear();
    ASSERT_TRUE(s.ReadMotorPara()) << s.strLastError;
    const auto r = reqs('R');
    EXPECT_NE(std::find(r.begin(), r.end(), "R -3.40x1"), r.end());
    EXPECT_EQ(s.nMon260_SignalInfo, 0x100);

    // A failed configuration read of PM.040 fails the whole read, on any drive.
    d.DevInf.nDev2 = 1;
    d.link->fail_when = [](const device_test::Req& q) { return q.kind == 'C' && (q.addr & 0xFF) == 40; };
    EXPECT_FALSE(s.ReadMotorPara());
    EXPECT_FALSE(s.strLastError.empty());
}

TEST_F(Motor_Set, OfflineDeviceSendsNothing)
{
    d.link->bOpen = false;
    for (auto op : {&MotorParaSetting::ReadMotorPara, &MotorParaSetting::WriteIsThirdPartyMotorPara,
                    &MotorParaSetting::Enable_Motor_IdentifyTuning, &MotorParaSetting::Disable_Motor_IdentifyTuning}) {
        s.strLastError.clear();
        EXPECT_FALSE((s.*op)());
        EXPECT_EQ(s.strLastError, "It's off-line!");
    }
    EXPECT_FALSE(s.WriteIdentifyPara(1));
    EXPECT_EQ(s.strLastError, "It's off-line!");
    EXPECT_TRUE(d.link->reqs.empty());
}

// ---------------- writers ----------------
TEST_F(Motor_Set, RotaryWriteKeepsTheDrivesPM009BitsAndWritesBeforeItsEnable)
{
    for (const auto& [drive, written] : {std::pair{0x0020, 0x0024}, std::pair{0x10003, 0x0007}}) {
        SCOPED_TRACE(drive);
        d.link->reqs.clear();
        d.link->model.set_param(1, -3, 9, drive);
        s.Items[MotorParaSetting::PM_009].Set_Value(0x7777);   // the item plays no part
        for (int k = 0; k < 7; ++k) s.Items[MotorParaSetting::PM_028 + k].Set_Value(100 + k);
        ASSERT_TRUE(s.WriteRotatePara()) << s.strLastError;
        const auto sent = reqs();
        ASSERT_GE(sent.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
                  (std::vector<std::string>{"R -3.9x1", "W -3.9=" + code(written), "W 2.8=" + code(c.PM_Write),
                                            "W -3.28=100"}));
        for (int k = 0; k < 7; ++k) EXPECT_EQ(d.link->model.param(1, -3, 28 + k), 100 + k);
        EXPECT_EQ(log.back(), "Write OK PM.009=" + code(written));
    }
    // PM.040 only on a Vel-EP drive whose item is writable.
    Vel_EP();
    set_cfg(s.Items[MotorParaSetting::PM_040], 0, 1000, 0, true);
    d.link->reqs.clear();
    ASSERT_TRUE(s.WriteRotatePara());
    for (const auto& w : reqs('W')) EXPECT_EQ(w.rfind("W -3.40=", 0), std::string::npos) << w;
    set_cfg(s.Items[MotorParaSetting::PM_040], 0, 1000, 0, false);
    s.Items[MotorParaSetting::PM_040].Set_Value(55);
    d.link->reqs.clear();
    ASSERT_TRUE(s.WriteRotatePara());
    EXPECT_EQ(reqs('W').back(), "W -3.40=55");
}

TEST_F(Motor_Set, WritersSendTheirParametersInOrder)
{
    const std::string enable = "W 2.8=" + code(c.PM_Write);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> write;
        std::vector<std::string> sent;
    };
    auto item = [this](MotorParaSetting::Para p, int32_t v) { s.Items[p].Set_Value(v); };
    const std::vector<Case> cases = {
        {"temperature type 1", [&] { item(MotorParaSetting::PM_022, 1); }, [&] { return s.WriteTemperatureDetecPara(); },
         {enable, "W -3.22=1"}},
        {"temperature type 2", [&] { item(MotorParaSetting::PM_022, 2), item(MotorParaSetting::PM_024, 900); },
         [&] { return s.WriteTemperatureDetecPara(); }, {enable, "W -3.22=2", "W -3.24=900"}},
        {"temperature type 3", [&] { item(MotorParaSetting::PM_022, 3); }, [&] { return s.WriteTemperatureDetecPara(); },
         {enable, "W -3.22=3", "W -3.24=900"}},
        {"motor type", [&] { item(MotorParaSetting::PM_000, 2); }, [&] { return s.WriteMotorType(); },
         {enable, "W -3.0=2"}},
        {"third party", [] {}, [&] { return s.WriteIsThirdPartyMotorPara(); }, {enable, "W -3.13=1"}},
        {"linear", [&] { for (int k = 0; k < 4; ++k) item(MotorParaSetting::Para(MotorParaSetting::PM_046 + k), 46 + k); },
         [&] { return s.WriteLinearPara(); }, {enable, "W -3.46=46", "W -3.47=47", "W -3.48=48", "W -3.49=49"}},
        {"feedback", [&] { item(MotorParaSetting::PM_003, 0x1011); }, [&] { return s.WriteFeedbackPara(); },
         {enable, "W -3.3=4113"}},
        {"feedback option", [&] { item(MotorParaSetting::PM_009, 0x20); }, [&] { return s.WriteFeedbackPara_Opt(); },
         {enable, "W -3.9=32"}},
        {"identify", [] {}, [&] { return s.WriteIdentifyPara(1); }, {enable, "W -3.1=1"}},
        {"resolution, nothing applies",
         [&] { item(MotorParaSetting::PM_003, 0), item(MotorParaSetting::PM_000, 0), s.nMon173_Resolution = 0x100; },
         [&] { return s.WriteResolutionPara(); }, {enable}},
        {"resolution, linear", [&] { item(MotorParaSetting::PM_000, 2), item(MotorParaSetting::PM_004, 4000), item(MotorParaSetting::PM_045, 32); },
         [&] { return s.WriteResolutionPara(); }, {enable, "W -3.4=4000", "W -3.45=32"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.prepare();
        d.link->reqs.clear();
        ASSERT_TRUE(k.write()) << s.strLastError;
        EXPECT_EQ(reqs(), k.sent);
    }
}

TEST_F(Motor_Set, WriterFailuresKeepWhatWasWritten)
{
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0xFF) == 2 * 48; };
    EXPECT_FALSE(s.WriteLinearPara());
    EXPECT_EQ(reqs('W').size(), 4u);   // enable, PM.046, PM.047, the refused PM.048
    EXPECT_EQ(s.strLastError, d.Get_Last_Error());
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0x1FFF) == 0x040A; };
    EXPECT_FALSE(s.Write_Jog_Speed(100));
    EXPECT_EQ(s.strLastError, "write jog speed failed!");
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0xFF) == 2 * 4; };
    s.Items[MotorParaSetting::PM_000].Set_Value(3);
    log.clear();
    EXPECT_FALSE(s.WriteResolutionPara());
    EXPECT_EQ(log.back(), "Error : " + s.strLastError);
}

// ---------------- identification mode ----------------
TEST_F(Motor_Set, IdentificationModeOfTheDriveKinds)
{
    s.Items[MotorParaSetting::P1_001].Set_Value(0x1102);
    ASSERT_TRUE(s.Enable_Motor_IdentifyTuning());
    ASSERT_TRUE(s.Disable_Motor_IdentifyTuning());
    EXPECT_EQ(reqs('W'), (std::vector<std::string>{"W 2.30=1", "W 2.30=-1"}));
    EXPECT_TRUE(ui.pane_lines().empty());

    Vel_EP();
    d.link->reqs.clear();
    ASSERT_TRUE(s.Enable_Motor_IdentifyTuning()) << s.strLastError;
    EXPECT_EQ(d.link->model.param(1, 1, 1), 0x101);
    EXPECT_EQ(reqs('W').back(), "W 2.30=1");
    ASSERT_TRUE(s.Disable_Motor_IdentifyTuning()) << s.strLastError;
    EXPECT_EQ(d.link->model.param(1, 1, 1), 0x1102);
    const auto pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), 2u);
    EXPECT_TRUE(pane[0].ends_with("CMD_Switch_Control_By_SW mode new =257")) << pane[0];
    EXPECT_TRUE(pane[1].ends_with("CMD_Switch_Control_By_SW mode bk=4354")) << pane[1];
}

TEST_F(Motor_Set, FailedStartPutsTheControlModeBackAndFailedSwitchSendsNoServoOn)
{
    Vel_EP();
    s.Items[MotorParaSetting::P1_001].Set_Value(0x1102);
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0x1FFF) == 0x023C && r.value() == 1; };
    EXPECT_FALSE(s.Enable_Motor_IdentifyTuning());
    EXPECT_EQ(s.strLastError.rfind("Error! CMD_write_para()", 0), 0u) << s.strLastError;   // the servo-on failure
    EXPECT_EQ(d.link->model.param(1, 1, 1), 0x1102);   // not left in PR mode

    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0x1FFF) == 0x0102; };
    d.link->reqs.clear();
    EXPECT_FALSE(s.Enable_Motor_IdentifyTuning());
    EXPECT_EQ(s.strLastError, "Switch to PR mode failed!");
    for (const auto& w : reqs('W')) EXPECT_EQ(w.rfind("W 2.30=", 0), std::string::npos) << w;

    // A refused servo off leaves the mode as it is.
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W' && (r.addr & 0x1FFF) == 0x023C; };
    d.link->model.set_param(1, 1, 1, 0x101);
    EXPECT_FALSE(s.Disable_Motor_IdentifyTuning());
    EXPECT_EQ(d.link->model.param(1, 1, 1), 0x101);
}

// ---------------- accessors ----------------
TEST(MotorSetAccessors, RealSettersCheckLimitsAndRoundAfterScaling)
{
    struct Case {
        int dec_code;   // 0: no decimals, 2: one, 3: two
        int64_t max, min;
        double x;
        bool ok;
        int64_t raw;
    };
    const Case cases[] = {
        {0, 100, 1, 1, true, 1},       {0, 100, 1, 100, true, 100}, {0, 100, 1, 0.5, false, 0},
        {0, 100, 1, 100.5, false, 0},  {3, 1000, 0, 1.15, true, 115}, {3, 1000, 0, 1.157, true, 115},
        {0, 100, 0, 2.5, true, 3},     {0, 100, 0, 2.4, true, 2},   {2, 100, 0, 0.26, true, 2},
        {0, 100, 0, std::nan(""), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CParaM_Item it;
        it.Set_GPID(-3, 29);
        set_cfg(it, c.dec_code, c.max, c.min);
        it.Set_Value(0);
        EXPECT_EQ(MotorParaSetting::Set_Real(it, c.x), c.ok);
        EXPECT_EQ(it.Get_Value_Raw(), c.raw);
    }
    device_test::Fake_Device d;
    MotorParaSetting s{&d};
    set_cfg(s.Items[MotorParaSetting::PM_028], 2, 100, 2);
    EXPECT_TRUE(s.Set_PM028_Value(5));   // 5 lies within 0.2 .. 10.0 and is stored unscaled
    EXPECT_EQ(s.Items[MotorParaSetting::PM_028].Get_Value_Raw(), 5);
    EXPECT_FALSE(s.Set_PM028_Value(11));
    set_cfg(s.Items[MotorParaSetting::PM_022], 0, 3, 0);
    EXPECT_TRUE(s.Set_PM022_Value(3));
    EXPECT_FALSE(s.Set_PM022_Value(4));
    EXPECT_EQ(s.Get_PM022_Value(), 3);
}

TEST(MotorSetAccessors, DigitsAndBits)
{
    device_test::Fake_Device d;
    MotorParaSetting s{&d};
    auto& pm003 = s.Items[MotorParaSetting::PM_003];
    auto& pm009 = s.Items[MotorParaSetting::PM_009];
    set_cfg(pm003, 0, 0xFFFF, 0);
    set_cfg(pm009, 0, 0xFFFF, 0);
    pm003.Set_Value(0x0011);
    s.Set_PM003_U(2);
    EXPECT_EQ(pm003.Get_Value_Raw(), 0x2011);
    s.Set_PM003_U(0x12);
    EXPECT_EQ(s.Get_PM003_U(), 2);
    pm003.Set_Value(0);
    s.Set_PM003_Y(true);
    EXPECT_EQ(pm003.Get_Value_Raw(), 0x0010);
    pm003.Set_Value(0x0020);
    EXPECT_TRUE(s.Is_PM003_Y_Set());
    s.Set_PM003_X(0x1F);
    EXPECT_EQ(s.Get_PM003_X(), 0xF);
    pm009.Set_Value(0x21);
    EXPECT_EQ(s.Get_PM009_Bit5(), 1);
    s.Set_PM009_Bit5(false);
    EXPECT_EQ(pm009.Get_Value_Raw(), 0x01);
    EXPECT_FALSE(s.Is_PM040_Writable());   // not a Vel-EP drive
}

TEST(MotorSetAccessors, HallSensorDigitIsWrittenFromTheDrivesWord)
{
    tools_test::temp_root();
    device_test::Fake_Device d;
    d.link->cmds.lock_hidden = false;
    d.PM_GROUP_SUPPORTED = true;
    MotorParaSetting s{&d};
    d.link->model.set_param(1, -3, 3, 0x1001);
    s.Items[MotorParaSetting::PM_003].Set_Value(0x2222);
    ASSERT_TRUE(s.SetAndWriteHallSenser(true)) << s.strLastError;
    EXPECT_EQ(d.link->model.param(1, -3, 3), 0x1011);
    EXPECT_EQ(s.Items[MotorParaSetting::PM_003].Get_Value_Raw(), 0x2222);
    EXPECT_EQ(d.link->cmd_reg_writes().front(), DEVICE_CMD_Settings::Codes().PM_Write);
}

TEST(MotorSetRules, ApplicabilityOfResolutionAndHallSensor)
{
    device_test::Fake_Device d;
    MotorParaSetting s{&d};
    set_cfg(s.Items[MotorParaSetting::PM_003], 0, 0xFFFF, 0);
    set_cfg(s.Items[MotorParaSetting::PM_000], 0, 3, 0);
    struct Case {
        int series, sub;
        int32_t pm000, pm003, mon164, mon173, mon260;
        bool pm004, pm005, hall;
    };
    const Case cases[] = {
        {7, 1, 0, 0x0000, 0, 0x100, 0, false, false, true},   // rotary on CN2 without a rotary resolution
        {7, 1, 2, 0x0000, 0, 0x100, 0, true, false, true},
        {7, 1, 3, 0x0000, 0, 0x000, 0, true, false, true},
        {7, 1, 0, 0x1000, 0, 0x000, 0, true, false, true},    // source CN5
        {7, 1, 0, 0x0001, 4, 0x001, 0, true, true, true},     // sin/cos on CN2 with encoder type 4
        {20, 1, 0, 0x0001, 4, 0x000, 0x000, true, true, true},   // Bry: PM.005 by the general rule
        {20, 1, 0, 0x0000, 4, 0x000, 0x100, true, false, true},
        {7, 5, 0, 0x1000, 0, 0x000, 0x100, true, true, true},    // Vel-EP, CN5, sin/cos option
        {7, 5, 0, 0x0000, 0, 0x000, 0x101, true, true, false},   // Vel-EP, CN2: no Hall choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.series) + "/" + std::to_string(c.pm003));
        d.DevInf.nDev1 = int16_t(c.series);
        d.DevInf.nDev2 = int16_t(c.sub);
        s.Items[MotorParaSetting::PM_000].Set_Value(c.pm000);
        s.Items[MotorParaSetting::PM_003].Set_Value(c.pm003);
        s.nMon164_EncoderType = c.mon164;
        s.nMon173_Resolution = c.mon173;
        s.nMon260_SignalInfo = c.mon260;
        EXPECT_EQ(s.Is_PM004_Applicable(), c.pm004);
        EXPECT_EQ(s.Is_PM005_Applicable(), c.pm005);
        EXPECT_EQ(s.Is_Hall_Sensor_Selectable(), c.hall);
    }
    set_cfg(s.Items[MotorParaSetting::H1_020], 2, 100000, 0);
    s.Items[MotorParaSetting::H1_020].Set_Value(123);
    EXPECT_DOUBLE_EQ(s.Get_Servo_Rated_Current(), 12.3);
}

// ---------------- induction motors ----------------
TEST(MotorSetInduction, ListAndValues)
{
    tools_test::temp_root();
    device_test::Fake_Device d;
    d.link->cmds.lock_hidden = false;
    MotorParaSetting s{&d};
    s.Set_Device(&d);
    for (int i = 64; i <= 72; ++i) {
        d.link->cmds.cfg[uint16_t(uint32_t(-3) * 256u + uint32_t(i))] = cfg_words(0, 100000, 0);
        d.link->model.set_param(1, -3, i, 1000 + i);
    }
    EXPECT_TRUE(s.ReadIMPara());   // no entries yet: read, nothing stored
    ASSERT_TRUE(s.Setup_IM_Motor_Para_List()) << s.strLastError;
    ASSERT_TRUE(s.ReadIMPara()) << s.strLastError;
    EXPECT_EQ(s.Get_Para_By_GPID(-3, 64)->Get_Value_Raw(), 0);   // the record's default
    for (int i = 65; i <= 72; ++i) EXPECT_EQ(s.Get_Para_By_GPID(-3, i)->Get_Value_Raw(), 1000 + i);
    EXPECT_TRUE(d.link->cmds.stations[1].hidden_open || !d.link->cmds.lock_hidden);

    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'C'; };
    EXPECT_FALSE(s.Setup_IM_Motor_Para_List());
    EXPECT_EQ(s.strLastError, "Read all paras' config. failed!");
    d.link->fail_when = [](const device_test::Req& r) { return r.kind == 'W'; };
    d.link->reqs.clear();
    EXPECT_FALSE(s.ReadIMPara());
    EXPECT_EQ(s.strLastError, "Enable Hidden Parameters failed!");
    EXPECT_TRUE(d.link->of_kind('R').empty());
}
