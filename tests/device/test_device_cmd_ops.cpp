// The command layer's operations against an in-process link answered by the simulated
// drive's model: the command register, the scope checks, identity and configuration,
// digital I/O values, servo, alarm and monitor, password, PROFINET and raw requests.
#include "Communication/Comm_Frame_Dump.h"
#include "app/IniCfg.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "tests/device/device_cmd_fake.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using device_test::Fake_Device;
using device_test::Req;

namespace {

// Building an Env has one effect, the call to temp_root(). The fixture holds one as its first
// member, and the plain TEST bodies create one as their first statement, so that the call comes
// before any device or settings lookup.
struct Env {
    Env() { device_test::temp_root(); }
};

// Shared setup: one device on an in-process link, a manual clock, and a record of lock depths. A
// test steers the drive through S(), makes requests fail through L().fail_when, and reads what was
// sent from L().reqs. Parameter addresses are the group in the high byte and twice the index in
// the low byte, so P2.008 is 0x0210, with the axis in the top three bits.
class DeviceOps : public ::testing::Test {
protected:
    // The clock is put in place here and taken out in TearDown(), while clk and the device both
    // still exist. Between the two, a wait in the command layer moves clk, so a test can compare
    // tick counts instead of really waiting.
    void SetUp() override { clock_in_use.emplace(clk); }
    void TearDown() override { clock_in_use.reset(); }
    device_test::Fake_Link& L() { return *d.link; }
    sim::Sim_Commands& S() { return d.link->cmds; }
    // rfind with position 0 can only match at the very start, so this is a prefix test that does
    // not search the rest of a long text.
    bool starts(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
    // The mask drops the three axis bits, so one constant matches a parameter on any axis: 0x2210
    // (axis 1) and 0x4210 (axis 2) both give 0x0210.
    static bool at(const Req& r, char kind, uint16_t low13) { return r.kind == kind && (r.addr & 0x1FFF) == low13; }
    // The depth of the device lock at each request that matches.
    void watch_depth(char kind, uint16_t low13)
    {
        // Replaces the on_request hook that was set before. The depths pile up in one vector that
        // is not cleared here, so a test that calls several commands sees one entry for each
        // matching request, in order.
        L().on_request = [this, kind, low13](const Req& r) {
            if (at(r, kind, low13)) depths.push_back(d.CS_Depth());
        };
    }

    // Members are built in declaration order, so env has to stay first: its constructor runs
    // before the device exists and before the codes below are looked up.
    Env env;
    platform::ManualClock clk{1000};
    // An optional, because the scope must start in SetUp() and end in TearDown() and not with the
    // object's own lifetime. It refers to clk, which is therefore declared before it.
    std::optional<testsupport::Clock_Scope> clock_in_use;
    Fake_Device d;
    std::vector<int> depths;
    // Looked up from the settings, so the expected write sequences follow the configured codes and
    // no code appears as a number in the tests.
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
};

} // namespace

// ---------------- codes ----------------
TEST(DeviceCmdCodes, ProtectionCodesAreDistinctSettingsApartFromThePublicOnes)
{
    Env env;
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    // The loop below runs to a fixed 8. A code added to this list needs that bound raised with it,
    // or it goes unchecked.
    const uint16_t all[] = {c.Protected_Access, c.Hidden_Groups, c.PR_Write, c.Burn,
                            c.Data_Array, c.Private_On, c.Private_Off, c.PM_Write};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NE(all[i], 0);
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Public_Code(all[i]));
        EXPECT_TRUE(DEVICE_CMD_Settings::Is_Protection_Code(all[i]));
        // Compares each code with the ones before it, which covers each pair once. Two equal codes
        // would make one command act as another.
        for (size_t k = 0; k < i; ++k) EXPECT_NE(all[i], all[k]);
    }
    EXPECT_FALSE(DEVICE_CMD_Settings::Is_Protection_Code(5));
    EXPECT_EQ(DEVICE_CMD_Settings::Ftp_Port(), 21);
    EXPECT_EQ(DEVICE_CMD_Settings::Ftp_User(), "");
    EXPECT_EQ(DEVICE_CMD_Settings::Ftp_Password(), "");
}

// ---------------- protected modes ----------------
TEST_F(DeviceOps, HiddenGroupsOpenAndCloseWithTheirCodes)
{
    int32_t v = 0;
    EXPECT_FALSE(d.CMD_read_para(0, -2, 1, v));   // the drive refuses them until opened
    EXPECT_EQ(d.Get_MB_Funt_Err(), 2);
    // Dropping the refused read's traffic leaves just the writes of the next command for the
    // comparison.
    L().reqs.clear();
    ASSERT_TRUE(d.CMD_enable_hidden_par(0));
    // The order matters as well as the values: the access code goes first, then the code of the
    // group to open. Closing, further down, sends 0 in place of the access code, followed by the
    // same group code.
    EXPECT_EQ(L().cmd_reg_writes(), (std::vector<int32_t>{c.Protected_Access, c.Hidden_Groups}));
    EXPECT_TRUE(d.CMD_read_para(0, -2, 1, v)) << d.Get_Last_Error();
    L().reqs.clear();
    ASSERT_TRUE(d.CMD_disable_hidden_par(0));
    EXPECT_EQ(L().cmd_reg_writes(), (std::vector<int32_t>{0, c.Hidden_Groups}));
    EXPECT_FALSE(d.CMD_read_para(0, -2, 1, v));
}

TEST_F(DeviceOps, CommandSequencesWriteTheirCodes)
{
    // Without this flag CMD_Write_PM_Writable() succeeds without sending anything, and its row in
    // the table would not match.
    d.PM_GROUP_SUPPORTED = true;
    // Each row pairs a command with the exact sequence it may write to P2.008. The vectors are
    // compared whole, so a missing, extra or swapped write fails the row.
    const std::vector<std::pair<std::function<bool()>, std::vector<int32_t>>> cases = {
        {[&] { return d.CMD_Enable_Private_Para(1); }, {c.Private_On}},
        {[&] { return d.CMD_Disable_Private_Para(1); }, {c.Private_Off}},
        {[&] { return d.CMD_Enable_PR_Path_Writable(1); }, {c.Protected_Access, c.PR_Write}},
        {[&] { return d.CMD_Write_PM_Writable(1); }, {c.PM_Write}},
        {[&] { return d.CMD_Enable_PR_Statement_Writable(); }, {c.Protected_Access, c.PR_Write}},
        {[&] { return d.CMD_Enable_PR_Statement_Burn_Action(); }, {c.Burn, c.PR_Write}},
        {[&] { return d.CMD_Enable_Data_Array_Burn_Action(); }, {c.Burn, c.Data_Array}},
    };
    for (const auto& [op, codes] : cases) {
        L().reqs.clear();
        ASSERT_TRUE(op()) << d.Get_Last_Error();
        EXPECT_EQ(L().cmd_reg_writes(), codes);
    }
    // PR_Write was sent three times by the table but counts as one burn: it burns when it follows
    // Burn, and only unlocks writing when it follows Protected_Access.
    EXPECT_EQ(S().pr_burns, 1);
    EXPECT_EQ(S().data_array_burns, 1);
    // The table ended with the data array command, so the burn is repeated to make it the last
    // thing written to P2.008 before the register is looked at.
    ASSERT_TRUE(d.CMD_Enable_PR_Statement_Burn_Action());
    EXPECT_EQ(L().model.param(1, 2, 8), 999);   // the drive reports the burn done
}

TEST_F(DeviceOps, PmWritableWithoutPmGroupSendsNothing)
{
    device_test::Log_Capture log;
    d.PM_GROUP_SUPPORTED = false;
    // A drive without the PM group is not an error: the call returns true, sends nothing and
    // leaves only a log entry.
    EXPECT_TRUE(d.CMD_Write_PM_Writable(0));
    EXPECT_TRUE(L().reqs.empty());
    auto e = log.entries_starting({"(210)"});
    ASSERT_FALSE(e.empty());
    EXPECT_TRUE(starts(e.back(), "(210): No PM"));
}

TEST_F(DeviceOps, FailedCommandTexts)
{
    // Each request fails from here on, so the texts below show what each command reports about its
    // first access. Some pass on the reason of the write beneath them, others give only a fixed
    // text.
    L().fail_when = [](const Req&) { return true; };
    EXPECT_FALSE(d.CMD_enable_hidden_par(0));
    EXPECT_TRUE(starts(d.Get_Last_Error(), "Error! CMD_write_para():")) << d.Get_Last_Error();
    EXPECT_FALSE(d.CMD_Enable_Data_Array_Burn_Action());
    EXPECT_EQ(d.Get_Last_Error(), "write P2-08 failed!");
    d.PM_GROUP_SUPPORTED = true;
    EXPECT_FALSE(d.CMD_Write_PM_Writable(0));
    EXPECT_EQ(d.Get_Last_Error(), "unable to write PM-Group Writable cmd!");
    L().reqs.clear();
    EXPECT_FALSE(d.CMD_Reset_Abs_Home(0));
    // The text is nested with the outermost command first: the reset, then the step that failed,
    // then the reason from the parameter write. Only the start is compared, as the rest comes from
    // the link.
    EXPECT_TRUE(starts(d.Get_Last_Error(), "CMD reset Abs. home failed! :Writing P2.008 failed! :Error! CMD_write_para()"))
        << d.Get_Last_Error();
    EXPECT_EQ(L().reqs.size(), 1u);   // P2.071 is not written
    // An empty hook lets requests through again, which shows that the earlier failure left nothing
    // behind that blocks a retry.
    L().fail_when = nullptr;
    ASSERT_TRUE(d.CMD_Reset_Abs_Home(0));
    EXPECT_EQ(S().abs_home_resets, 1);
}

// ---------------- queries ----------------
TEST_F(DeviceOps, FunctionBitsQuery)
{
    // Two bits of one answer decide: 4 stands for the reboot and 8 for the DI level status. So
    // 0x000C gives both, 3 gives neither, and 0xFFFB, which has all bits but 4, gives the DI
    // status alone.
    struct Case {
        int32_t answer;
        bool reboot, di_hw;
    } cases[] = {{4, true, false}, {0x000C, true, true}, {0, false, false}, {3, false, false}, {0xFFFB, false, true},
                 {8, false, true}};
    for (const auto& k : cases) {
        S().function_bits = k.answer;
        // Starting from true makes sure that a drive without the reboot function really stores
        // false and does not just leave the variable alone.
        bool reboot = true, di = false;
        ASSERT_TRUE(d.Dev_Funt_Is_Support_SW_Reboot(reboot));
        ASSERT_TRUE(d.CMD_check_support_DI_HW_level_status(1, di));
        EXPECT_EQ(reboot, k.reboot) << k.answer;
        EXPECT_EQ(di, k.di_hw) << k.answer;
    }
    // Kip: no reboot support, no traffic.
    L().reqs.clear();
    // The call still succeeds on this series. The answer false comes from the device type and not
    // from a query, which the empty request list proves.
    d.Make_Kip();
    bool reboot = true;
    ASSERT_TRUE(d.Dev_Funt_Is_Support_SW_Reboot(reboot));
    EXPECT_FALSE(reboot);
    EXPECT_TRUE(L().reqs.empty());
}

TEST_F(DeviceOps, QueryWriteAndReadHoldTheLockTogether)
{
    // A query writes its number to P2.008 and reads the answer back from the same register. If the
    // lock were let go in between, another thread's write could replace the answer.
    watch_depth('R', 0x0210);
    bool b = false;
    ASSERT_TRUE(d.Dev_Funt_Is_Support_SW_Reboot(b));
    ASSERT_EQ(depths.size(), 1u);
    EXPECT_EQ(depths[0], 2);   // the query's hold and the read's own
}

TEST_F(DeviceOps, QueryFailureTexts)
{
    int n = 0;
    // The counter is non-zero from the first read on, so the condition holds for each read while
    // writes still pass. The queries therefore get their number out and fail on the answer.
    L().fail_when = [&](const Req& r) { return r.kind == 'R' && ++n; };
    bool b = true;
    EXPECT_FALSE(d.Dev_Funt_Is_Support_SW_Reboot(b));
    EXPECT_EQ(d.Get_Last_Error(), "Reading P2.008 failed!");
    EXPECT_FALSE(d.CMD_check_support_DI_HW_level_status(0, b));
    // A failed DI query reports false, while the failed alias length below leaves the caller's 77
    // alone. Callers have to check the return value and not the output.
    EXPECT_FALSE(b);
    EXPECT_EQ(d.Get_Last_Error(), "unable to check DI HW level status! :Reading P2.008 failed!");
    // A value the drive was never told to give, so an overwrite on failure would show.
    int32_t len = 77;
    EXPECT_FALSE(d.CMD_Read_Alias_Length(len));
    EXPECT_EQ(len, 77);
    EXPECT_TRUE(starts(d.Get_Last_Error(), "AX(0)Para(2, 8)ST(1):The drive did not answer. (CERR#")) << d.Get_Last_Error();
    // Now the write of the query number fails instead, and the text has to name writing where it
    // named reading before.
    L().fail_when = [](const Req& r) { return r.kind == 'W'; };
    EXPECT_FALSE(d.Dev_Funt_Is_Support_SW_Reboot(b));
    EXPECT_EQ(d.Get_Last_Error(), "Writing P2.008 failed!");
}

TEST_F(DeviceOps, PasswordVersionAndState)
{
    // The version is the high byte of the answer to query 6: 0x0105 gives 1, 0x7F00 gives 127, and
    // 0x00FF gives 0 because its low byte takes no part.
    for (auto [answer, version] : {std::pair{0x0105, 1}, {0x00FF, 0}, {0x7F00, 127}}) {
        S().query_answers[6] = answer;
        int32_t v = -1;
        ASSERT_TRUE(d.CMD_Read_PW_Module_Ver(v));
        EXPECT_EQ(v, version) << answer;
    }
    // With version 1 the state comes from query 7. Protection is off only when the low 16 bits are
    // exactly 0xFF00, so 0x1FF00 is off too, while 0xFF01 and even 0 count as on.
    S().query_answers[6] = 0x0100;
    for (auto [answer, on] : {std::pair{0xFF00, false}, {0x1FF00, false}, {0, true}, {0xFF01, true}, {0x00FF, true}}) {
        S().query_answers[7] = answer;
        EXPECT_EQ(d.CMD_Is_PW_Protected_Enabled(), on) << answer;
    }
    // With version 2 the state comes from query 12 and the sense is different: 0 means on, and
    // both 1 and -1 mean off.
    S().query_answers[6] = 0x0200;
    for (auto [answer, on] : {std::pair{0, true}, {1, false}, {-1, false}}) {
        S().query_answers[12] = answer;
        EXPECT_EQ(d.CMD_Is_PW_Protected_Enabled(), on) << answer;
    }
    // The version read fails, query 12 still decides.
    S().query_answers[12] = 0;
    int n = 0;
    // Fails just the first read, which is the version query. The later read for query 12 gets
    // through.
    L().fail_when = [&](const Req& r) { return r.kind == 'R' && ++n == 1; };
    EXPECT_TRUE(d.CMD_Is_PW_Protected_Enabled());
    // The text of the failed version query is still there although the call as a whole returned an
    // answer, so a text alone does not mean that this command failed.
    EXPECT_EQ(d.Get_Last_Error(), "write P2-08 failed!");
    EXPECT_EQ(L().cmd_reg_writes().back(), 12);
    // Kip: off, no traffic.
    L().reqs.clear();
    d.Make_Kip();
    EXPECT_FALSE(d.CMD_Is_PW_Protected_Enabled());
    EXPECT_TRUE(L().reqs.empty());
}

TEST_F(DeviceOps, AliasQueriesWaitBeforeTheirRead)
{
    // Only the answer 1 means yes. 2 is taken as no, so the test is for equality and not for
    // non-zero.
    for (auto [answer, yes] : {std::pair{1, true}, {0, false}, {2, false}}) {
        S().alias_support = answer;
        // Taken anew in each round. The clock moves only through the code's own waits, so the
        // difference is the pause of one query.
        const uint32_t t0 = clk.tick_count();
        EXPECT_EQ(d.CMD_Is_Support_Alias(), yes);
        EXPECT_EQ(clk.tick_count() - t0, 10u);
    }
    S().alias_length = 24;
    int32_t len = 0;
    // The length query pauses for 20 ms, twice as long as the support query above.
    const uint32_t t0 = clk.tick_count();
    ASSERT_TRUE(d.CMD_Read_Alias_Length(len));
    EXPECT_EQ(len, 24);
    EXPECT_EQ(clk.tick_count() - t0, 20u);
}

// ---------------- reboot and control mode ----------------
TEST_F(DeviceOps, SoftwareReboot)
{
    uint16_t ans = 0;
    ASSERT_TRUE(d.Dev_Funt_Send_SW_Reboot(ans));
    EXPECT_EQ(ans, 1);
    EXPECT_EQ(S().reboots, 1);
    // The reboot is a request kind of its own, sent to station 1 here. In the Kip case below it
    // goes to station 200 instead.
    EXPECT_EQ(L().of_kind('B').at(0).st, 1);
    EXPECT_TRUE(L().of_kind('W').empty());   // nothing goes to P2.008

    // A different answer shows that the drive's word is handed through unchanged. The request list
    // is not cleared, so this second reboot is entry 1.
    S().reboot_answer = 7;
    d.Make_Kip();
    ASSERT_TRUE(d.Dev_Funt_Send_SW_Reboot(ans));
    EXPECT_EQ(ans, 7);
    EXPECT_EQ(L().of_kind('B').at(1).st, 200);

    L().offers_reboot = false;   // the serial links have no form of it
    EXPECT_FALSE(d.Dev_Funt_Send_SW_Reboot(ans));
    EXPECT_TRUE(starts(d.Get_Last_Error(), "CMD reboot failed! :Sending cntrl cmd failed! :CERR#1112020 "));
    // Dropped last, since the checks above still look at the link's records. Without a link the
    // reason is a fixed text and there is no error number.
    d.Drop_Link();
    EXPECT_FALSE(d.Dev_Funt_Send_SW_Reboot(ans));
    EXPECT_EQ(d.Get_Last_Error(), "CMD reboot failed! :COM object is not set!");
}

TEST_F(DeviceOps, ControlModeSwitchBySeries)
{
    // p5 lists the writes to P5.001 in order: first 0, then the value that depends on series and
    // version. For 0x18 the change lies between version 1037, which ends with 1, and 1038, which
    // ends with 12. Series 0x10 and 7 end with 1 even at version 1038, and wait 20 ms instead of
    // 110.
    struct Case {
        int dev1, dev2, ver;
        std::vector<int32_t> p5;
        uint32_t waited;
    } cases[] = {
        {0x18, 3, 1037, {0, 1}, 110}, {0x18, 3, 1038, {0, 12}, 110}, {4, 0, 1040, {0, 12}, 110},
        {0x10, 3, 1038, {0, 1}, 20},  {7, 0, 1038, {0, 1}, 20},
    };
    for (const auto& k : cases) {
        // A new device for each row keeps the recorded writes and the model's parameters of one
        // row out of the next.
        Fake_Device dev;
        dev.DevInf.nDev1 = int16_t(k.dev1);
        dev.DevInf.nDev2 = int16_t(k.dev2);
        dev.DevInf.nVer = k.ver;
        const uint32_t t0 = clk.tick_count();
        ASSERT_TRUE(dev.CMD_Switch_Control_By_SW(0, 0x0B)) << dev.Get_Last_Error();
        EXPECT_EQ(dev.link->cmds.control_writes, k.p5) << k.dev1;
        EXPECT_EQ(dev.link->cmd_reg_writes(), std::vector<int32_t>{501});
        EXPECT_EQ(dev.link->model.param(1, 1, 1), 0x0B);
        EXPECT_EQ(clk.tick_count() - t0, k.waited) << k.dev1;
    }
    d.Make_Kip();
    // On this series the call touches P1.001 and then gives up, so a false result does not mean
    // that nothing was sent. The address carries no axis bits although axis 2 was asked for.
    EXPECT_FALSE(d.CMD_Switch_Control_By_SW(2, 0x0B));
    EXPECT_EQ(d.Get_Last_Error(), "Kip series don't support switching control mode by SW!");
    ASSERT_EQ(L().reqs.size(), 1u);
    EXPECT_EQ(L().reqs[0].addr, 0x0102);   // only P1.001

    // Texts with and without the access's text.
    Fake_Device cav, dov;
    cav.DevInf.nDev1 = 0x18, cav.DevInf.nDev2 = 3;
    dov.DevInf.nDev1 = 0x10, dov.DevInf.nDev2 = 3;
    for (Fake_Device* x : {&cav, &dov})
        x->link->fail_when = [](const Req& r) { return (r.addr & 0x1FFF) == 0x0502; };
    EXPECT_FALSE(cav.CMD_Switch_Control_By_SW(0, 1));
    EXPECT_TRUE(starts(cav.Get_Last_Error(), "Write P5-01=0 failed!: Error! CMD_write_para()")) << cav.Get_Last_Error();
    EXPECT_FALSE(dov.CMD_Switch_Control_By_SW(0, 1));
    EXPECT_EQ(dov.Get_Last_Error(), "Write P5-01=0 failed!");
}

// The switch code is a setting and a secret: what is configured is written, and neither
// the failure text nor the error record shows it.
TEST_F(DeviceOps, SwitchCodeComesFromTheSettingsAndIsNeverShown)
{
    testsupport::Temp_Dir dir;
    platform::IniFile ini(dir.path() / "APP.ini");
    platform::IniFile* const saved_ini = IniCfg::pAppIni;
    // A program-wide pointer now refers to a local object, so it has to be put back before that
    // object goes away.
    IniCfg::pAppIni = &ini;
    // Declared after ini, so it is destroyed before it, and the global never points at a dead
    // object. Being a destructor, it also runs when an ASSERT leaves the test early.
    struct Restore {
        platform::IniFile* ini;
        ~Restore() { IniCfg::pAppIni = ini; }
    } restore{saved_ini};
    struct Case {
        const char* configured;
        int32_t written;
    };
    // Unusable settings (a protection code, a public code, out of range) leave 501.
    const Case cases[] = {{"", 501}, {"6123", 6123}, {"2711", 501}, {"999", 501}, {"70000", 501}};
    // This c hides the fixture's member of the same name, so inside the loop it is the row and not
    // the set of command codes.
    for (const Case& c : cases) {
        ini.WriteString("Comm_Secret", "SwitchCode", c.configured);
        Fake_Device dev;
        ASSERT_TRUE(dev.CMD_Switch_Control_By_SW(0, 0x0B)) << dev.Get_Last_Error();
        EXPECT_EQ(dev.link->cmd_reg_writes(), std::vector<int32_t>{c.written}) << c.configured;
        // The masking follows the code in effect and not the configured text: where the setting is
        // unusable, it is the built-in code that shows as asterisks.
        EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, c.written), "****");
    }
    // The loop left an unusable setting in the file, so a usable one is written again before the
    // failure and the dumps are tried.
    ini.WriteString("Comm_Secret", "SwitchCode", "6123");
    Fake_Device dev;
    // Only accesses to P2.008 fail, so the command breaks at the switch code itself, the step
    // whose text could most easily carry the value.
    dev.link->fail_when = [](const Req& r) { return (r.addr & 0x1FFF) == 0x0210; };
    device_test::Log_Capture log;
    EXPECT_FALSE(dev.CMD_Switch_Control_By_SW(0, 0x0B));
    EXPECT_TRUE(starts(dev.Get_Last_Error(), "Write P2-08 (switch code) failed!: ")) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Last_Error().find("6123"), std::string::npos);
    // The capture was started before the command ran, so the entries written on the way to the
    // failure are covered as well.
    for (const auto& e : log.entries()) EXPECT_EQ(e.find("6123"), std::string::npos) << e;

    // The frame dumps hide the code's writes to P2.008 (of any axis), not other values.
    for (auto [reg, value, hidden] : {std::tuple{uint16_t(0x0210), uint16_t(6123), true},
                                      std::tuple{uint16_t(0x2210), uint16_t(6123), true},
                                      std::tuple{uint16_t(0x0210), uint16_t(501), false},
                                      std::tuple{uint16_t(0x0212), uint16_t(6123), false}}) {
        // A Modbus RTU write of two registers: station, function 0x10, start address, register
        // count 2, byte count 4, then the value with its low word first. That puts the value at
        // bytes 7 and 8, the positions checked in the mask.
        std::vector<uint8_t> f{1, 0x10, uint8_t(reg >> 8), uint8_t(reg), 0, 2, 4, uint8_t(value >> 8), uint8_t(value), 0, 0};
        const uint16_t crc = sim::crc16(f.data(), f.size());
        // Modbus RTU sends the checksum with its low byte first, unlike the other 16-bit fields of
        // the frame, which go high byte first.
        f.push_back(uint8_t(crc));
        f.push_back(uint8_t(crc >> 8));
        const std::vector<bool> m = Comm_Secret_Mask(f.data(), f.size(), Comm_Frame_Layout::RTU);
        EXPECT_EQ(m[7] && m[8], hidden) << reg << "=" << value;
    }
}

// The digital I/O window's software-input code is a setting and a secret like the switch
// code: a dump or a trace of its write to P2.008 (any axis, any link layout) shows no
// trace of it, while the other values written there stay readable.
TEST_F(DeviceOps, SoftwareInputCodeWritesAreHiddenInDumps)
{
    testsupport::Temp_Dir dir;
    platform::IniFile ini(dir.path() / "APP.ini");
    platform::IniFile* const saved_ini = IniCfg::pAppIni;
    IniCfg::pAppIni = &ini;
    struct Restore {
        platform::IniFile* ini;
        ~Restore() { IniCfg::pAppIni = ini; }
    } restore{saved_ini};
    // Builds a complete 13-byte frame, eleven bytes of content and two of checksum, so that the
    // dump sees the layout it would see on a serial line.
    auto rtu_write = [](uint16_t reg, uint16_t value) {
        std::vector<uint8_t> f{1, 0x10, uint8_t(reg >> 8), uint8_t(reg), 0, 2, 4, uint8_t(value >> 8), uint8_t(value), 0, 0};
        const uint16_t crc = sim::crc16(f.data(), f.size());
        f.push_back(uint8_t(crc));
        f.push_back(uint8_t(crc >> 8));
        return f;
    };
    // Writes a value the way the dump shows it, as two bytes with a space between: 400 is 0x0190
    // and becomes "01 90". If the dump's format changed, the search below would find nothing and
    // the rows that expect a readable value would fail.
    auto hex = [](uint16_t v) {
        char t[8];
        std::snprintf(t, sizeof t, "%02X %02X", v >> 8, v & 0xFF);
        return std::string(t);
    };
    struct Case {
        const char* setting;
        uint16_t reg, value;
        bool hidden;
    };
    const Case cases[] = {
        {"4321", 0x0210, 4321, true},   // the configured code, axis 0
        {"4321", 0x4210, 4321, true},   // the same at axis 2
        {"4321", 0x0210, 402, false},   // the built-in code is not the secret then
        {"4321", 0x0212, 4321, false},  // another register
        {"4321", 0x0210, 400, false},   // the output modes stay readable
        {"", 0x0210, 402, true},        // nothing configured: the built-in code
        {"406", 0x0210, 406, false},    // unusable setting: the built-in code serves
        {"406", 0x0210, 402, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.reg) + "=" + std::to_string(c.value));
        // The setting changes from row to row within one run, so the masking has to follow the
        // file as it stands when the dump is made.
        ini.WriteString("Comm_Secret", "SoftInputCode", c.setting);
        const std::vector<uint8_t> f = rtu_write(c.reg, c.value);
        const std::string dump = Comm_Dump_Hex(f.data(), f.size(), Comm_Frame_Layout::RTU);
        // Two checks that belong together: the value's bytes must be gone, and asterisks must
        // stand in their place. For a readable value both are the other way round.
        EXPECT_EQ(dump.find(hex(c.value)) == std::string::npos, c.hidden) << dump;
        EXPECT_EQ(dump.find("**") != std::string::npos, c.hidden) << dump;
        // Value_Text() is given a group and an index, here P2.008, and no raw address. The rows
        // with another register would not fit the question.
        if (c.reg == 0x0210) {
            EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, c.value) == "****", c.hidden);
        }
    }
}

// ---------------- scope link checks ----------------
TEST_F(DeviceOps, ScopeLinkChecks)
{
    // Both numbers are needed to describe a link: two rows share com_type 5 and two share 10, each
    // pair with different comm_type values. The expected answers hold for the combination, and
    // Get_Comm_Type() reports the second number.
    struct Case {
        int com_type, comm_type;
        bool can_run, tcp, serial;
    } cases[] = {
        {1, 1, false, false, true}, {2, 2, true, false, false},  {4, 4, true, false, false},
        {5, 5, false, false, false}, {5, 11, false, false, false}, {10, 9, true, true, false},
        {10, 10, true, true, false},
    };
    for (const auto& k : cases) {
        Fake_Device dev(k.com_type, k.comm_type);
        dev.link->ComInf.nBaud = 5;
        dev.link->ComInf.nPtrl = 6;
        EXPECT_EQ(dev.COMM_Can_Run_Scope(), k.can_run) << k.comm_type;
        EXPECT_EQ(dev.Is_TCP_Link(), k.tcp) << k.comm_type;
        EXPECT_EQ(dev.Is_Modbus_Serial_Link(), k.serial) << k.comm_type;
        EXPECT_EQ(dev.Get_Comm_Type(), k.comm_type);
        // No built-in model reaches the low-rate scope, and the refusal leaves no text.
        EXPECT_FALSE(dev.Is_RS485_Low_Scope());
        EXPECT_EQ(dev.Get_Last_Error(), "");
    }
    // Each number packs two identity words, nDev1 above and nDev2 below: 0x180003 is 0x18 and 3.
    // The rows with 0x100003 and 0x100013 share nDev1 and differ in the answer, so nDev2 counts as
    // well.
    for (auto [dev12, l] : {std::pair{0x100003, true}, {0x180003, true}, {0x100013, false}, {0x070000, false}}) {
        d.DevInf.nDev1 = int16_t(dev12 >> 16);
        d.DevInf.nDev2 = int16_t(dev12 & 0xFFFF);
        EXPECT_EQ(d.Is_L_Model(), l) << dev12;
    }
    // The fixed value loses its fraction towards zero: 3.7 becomes 3 and -2.9 becomes -2, where
    // rounding down would give -3.
    ASSERT_TRUE(d.Set_Scope_Interpolation(true, 1, 3.7));
    EXPECT_EQ(L().Interp.dFixValue, 3.0);
    ASSERT_TRUE(d.Set_Scope_Interpolation(true, 2, -2.9));
    EXPECT_EQ(L().Interp.dFixValue, -2.0);
    EXPECT_EQ(L().Interp.nMode, 2);
    // A negative count is accepted and stored as it is.
    ASSERT_TRUE(d.Set_Scope_Ignore_Packet_Num(-4));
    EXPECT_EQ(L().ignorePktNum.load(), -4);
    EXPECT_FALSE(d.Is_Scope_Data_Lost());

    // Without a link the questions answer false or 0 and the setters refuse. None of them may rely
    // on a link being there.
    d.Drop_Link();
    EXPECT_FALSE(d.COMM_Can_Run_Scope());
    EXPECT_FALSE(d.Is_RS485_Low_Scope());
    EXPECT_FALSE(d.Is_TCP_Link());
    EXPECT_FALSE(d.Is_Modbus_Serial_Link());
    EXPECT_FALSE(d.Is_Scope_Data_Lost());
    EXPECT_EQ(d.Get_Comm_Type(), 0);
    EXPECT_FALSE(d.Set_Scope_Interpolation(true, 1, 0));
    EXPECT_FALSE(d.Set_Scope_Ignore_Packet_Num(3));
}

TEST_F(DeviceOps, ScopeRunCommand)
{
    // The command writes P3.008 and also keeps the link's own run flag in step: any of the
    // non-zero values here sets it to 1, and 0 clears it.
    ASSERT_TRUE(d.CMD_write_scope_run_cmd(0, 0x21));
    EXPECT_EQ(L().model.param(1, 3, 8), 0x21);
    EXPECT_EQ(L().Is_Scope_Run(), 1);
    ASSERT_TRUE(d.CMD_write_scope_run_cmd(0, 0));
    EXPECT_EQ(L().Is_Scope_Run(), 0);
    // Sets the flag again, so that the failing stop command below has something it could wrongly
    // clear.
    ASSERT_TRUE(d.CMD_write_scope_run_cmd(0, 0xFFFF));
    L().bOpen = false;
    EXPECT_FALSE(d.CMD_write_scope_run_cmd(0, 0));
    EXPECT_EQ(d.Get_Last_Error(), "Write P3.008 failed!");
    // The flag follows only a write that succeeded. The drive was never told to stop, so the scope
    // still counts as running.
    EXPECT_EQ(L().Is_Scope_Run(), 1);
}

// ---------------- identity and configuration ----------------
TEST_F(DeviceOps, IdentityReads)
{
    // Two identities are in play. own_dev1 is what the device already believes and decides the
    // station, while id is what the drive answers, and which further registers are read varies
    // with it.
    struct Case {
        const char* name;
        int own_dev1;   // the device's own series
        uint16_t id[3];
        bool lpm, pm;
        uint8_t st;
        std::vector<uint16_t> reads;   // registers read, in order
        int32_t sub, rl;
    } cases[] = {
        {"Vel", 7, {3, 7, 0x10}, false, false, 1, {0x0000, 0x0500}, 4321, 0},
        {"Hux", 7, {3, 5, 0x10}, false, false, 1, {0x0000}, 0, 0},
        {"Kip", 18, {3, 18, 1}, true, true, 200, {0x0000, 0x000A}, 55, 0},
        {"LPM+PM", 7, {3, 7, 0x10}, true, true, 1, {0x0000, 0x0500, 0xFD00}, 4321, 2},
        {"LPM only", 7, {3, 7, 0x10}, true, false, 1, {0x0000, 0x0500}, 4321, 0},
    };
    for (const auto& k : cases) {
        Fake_Device dev;
        dev.DevInf.nDev1 = int16_t(k.own_dev1);
        dev.link->model.extra_stations = {200};
        dev.Support_LPM = k.lpm;
        dev.PM_GROUP_SUPPORTED = k.pm;
        auto& m = dev.link->model;
        std::copy(k.id, k.id + 3, m.id_words);
        // Both stations hold the same values, so a request to the wrong one would still give
        // correct numbers. That is why the station of each request is checked separately below.
        for (uint8_t st : {uint8_t(1), uint8_t(200)}) {
            m.set_param(st, 0, 0, 1040);
            m.set_param(st, 5, 0, 4321);
            m.set_param(st, 0, 5, 55);
            m.set_param(st, -3, 0, 2);
        }
        DEV_INF out;
        // The axis is the caller's own entry. It must survive the call, which fills in the fields
        // around it.
        out.nAxis_ID = 9;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, out)) << k.name << ": " << dev.Get_Last_Error();
        EXPECT_EQ(out.nDev0, k.id[0]);
        EXPECT_EQ(out.nDev1, k.id[1]);
        EXPECT_EQ(out.nDev2, k.id[2]);
        EXPECT_EQ(out.nVer, 1040) << k.name;
        EXPECT_EQ(out.nSubVer, k.sub) << k.name;
        EXPECT_EQ(out.nRL, k.rl) << k.name;
        EXPECT_EQ(out.nAxis_ID, 9);
        std::vector<uint16_t> reads;
        for (const Req& r : dev.link->reqs) {
            EXPECT_EQ(r.st, k.st) << k.name;
            // Only plain register reads are collected. The identity words arrive by another kind
            // of request, whose station is checked but which has no place in the list.
            if (r.kind == 'R') reads.push_back(r.addr);
        }
        EXPECT_EQ(reads, k.reads) << k.name;
    }
    // A failed version read keeps the identity words already read.
    L().fail_when = [](const Req& r) { return r.kind == 'R'; };
    DEV_INF out;
    EXPECT_FALSE(d.CMD_Read_DEV_INF(0, out));
    EXPECT_TRUE(starts(d.Get_Last_Error(), "Reading P0.00 failed! :The drive did not answer. (CERR#")) << d.Get_Last_Error();
    EXPECT_EQ(out.nDev0, 3);
    EXPECT_EQ(out.nVer, 0);
}

TEST_F(DeviceOps, GroupSizesAndCapacities)
{
    // The low byte is the first result. The high byte is the sum of the other two: 0x0409 gives 9
    // and splits 4 into 1 and 3, 0x0209 splits 2 into 0 and 2, and 0x0307 splits 3 into 1 and 2.
    for (auto [word, v, semi, hidden] : {std::tuple{0x0409, 9, 1, 3}, {0x0209, 9, 0, 2}, {0x0307, 7, 1, 2}}) {
        // The word lies in group -2, which refuses a plain CMD_read_para() until the hidden groups
        // are opened. The size command gets at it without the test opening them first.
        L().model.set_param(1, -2, 1, word);
        int32_t a = -1, b = -1, cc = -1;
        ASSERT_TRUE(d.CMD_read_para_group_size(0, a, b, cc)) << d.Get_Last_Error();
        EXPECT_EQ(a, v);
        EXPECT_EQ(b, semi);
        EXPECT_EQ(cc, hidden);
    }
    S().group_capacity = {{5, 120}, {1, 80}};
    // This is group -2, index 3, without its axis bits: 0xFE06 masked to 13 bits gives 0x1E06.
    watch_depth('R', 0x1E06);
    int32_t cap = 0;
    ASSERT_TRUE(d.CMD_read_para_group_capacity(0, 5, cap));
    EXPECT_EQ(cap, 120);
    ASSERT_EQ(depths.size(), 1u);
    EXPECT_EQ(depths[0], 2);   // the selector and the read under one hold

    // First generation: group 7.
    Fake_Device g1;
    // This series keeps the same two figures in group 7 instead of -2, at the same indexes: the
    // size in P7.001 and the capacity in P7.003, which is address 0x0706.
    g1.DevInf.nDev1 = 2;
    g1.link->model.set_param(1, 7, 1, 0x0105);
    g1.link->cmds.group_capacity = {{1, 33}};
    int32_t a = 0, b = 0, cc = 0;
    ASSERT_TRUE(g1.CMD_read_para_group_size(0, a, b, cc));
    EXPECT_EQ(a, 5);
    ASSERT_TRUE(g1.CMD_read_para_group_capacity(0, 1, cap));
    EXPECT_EQ(cap, 33);
    EXPECT_EQ(g1.link->of_kind('R').back().addr, 0x0706);
}

TEST_F(DeviceOps, ConfigurationRecordsAndSecondCapture)
{
    // Configuration records are addressed by group and plain index, not by twice the index as
    // parameters are. Group -2 with index 3 is 0xFE03 here, where the parameter would be 0xFE06.
    S().cfg[0xFD00] = {1, 2, 3};
    uint16_t rec[16] = {};
    ASSERT_TRUE(d.CMD_read_para_config(1, -3, 0, 3, rec));
    EXPECT_EQ(rec[2], 3);
    ASSERT_TRUE(d.CMD_read_para_config(0, -2, 3, 16, rec));
    EXPECT_EQ(L().of_kind('C').at(0).addr, 0xFD00);   // the axis takes no part
    EXPECT_EQ(L().of_kind('C').at(1).addr, 0xFE03);
    L().fail_when = [](const Req& r) { return r.kind == 'C'; };
    EXPECT_FALSE(d.CMD_read_para_config(0, 5, 110, 16, rec));
    // The axis is not sent with the request, yet it still appears in the text, in front of the
    // group and the index.
    EXPECT_EQ(d.Get_Last_Error(), "CFG(0::5, 110) :The drive did not answer. (CERR#2003203) no answer");
    L().fail_when = nullptr;

    // Support is decided in two steps. Index 110 exists only if group 5 holds at least 111
    // parameters, so a capacity of 110 answers no without reading a record. Otherwise bit 0x0400
    // of word 6 decides: set means no, and 0xFBFF, with all other bits set, means yes.
    struct Case {
        int32_t cap;
        uint16_t word6;
        bool supported;
        size_t cfg_reads;
    } cases[] = {{110, 0, false, 0}, {111, 0x0400, false, 1}, {111, 0x0000, true, 1}, {150, 0xFBFF, true, 1}};
    for (const auto& k : cases) {
        Fake_Device dev;
        dev.link->cmds.group_capacity = {{5, k.cap}};
        std::vector<uint16_t> r(16, 0);
        r[6] = k.word6;
        dev.link->cmds.cfg[0x056E] = r;
        // Starts as the opposite of the expected answer, so a call that succeeds without storing a
        // result fails the row.
        bool sup = !k.supported;
        ASSERT_TRUE(dev.CMD_check_support_CAP2(sup)) << dev.Get_Last_Error();
        EXPECT_EQ(sup, k.supported) << k.cap << "," << k.word6;
        EXPECT_EQ(dev.link->of_kind('C').size(), k.cfg_reads);
    }
}

TEST_F(DeviceOps, PrStatementAreaAndByteCodeSize)
{
    // Without statement support the call succeeds with fixed defaults and sends nothing. A caller
    // cannot tell from the return value whether the figures came from the drive.
    int32_t t = -1, da = -1, ua = -1;
    ASSERT_TRUE(d.CMD_read_pr_statement_ver(t, da, ua));
    EXPECT_EQ(std::tuple(t, da, ua), std::tuple(0, 9408, 12160));
    EXPECT_TRUE(L().reqs.empty());
    d.PR_Support_Statements = true;
    // The words are taken as signed 16-bit numbers, so 0xFFFE comes out as -2.
    L().model.blocks[0x72] = {{0, 5000}, {1, 0xFFFE}};
    ASSERT_TRUE(d.CMD_read_pr_statement_ver(t, da, ua));
    EXPECT_EQ(std::tuple(t, da, ua), std::tuple(1, 5000, -2));
    L().model.blocks[0x6E] = {{0, 300}};
    int32_t size = -1;
    ASSERT_TRUE(d.CMD_Read_PR_Statement_ByteCode_Size(0, size));
    EXPECT_EQ(size, 300);
    // The same silence is treated in two ways: the version call falls back to its defaults and
    // succeeds, while the size call fails and sets the caller's 300 to 0.
    L().fail_when = [](const Req& r) { return r.kind == 'U'; };
    ASSERT_TRUE(d.CMD_read_pr_statement_ver(t, da, ua));   // defaults when the drive is silent
    EXPECT_EQ(std::tuple(t, da, ua), std::tuple(0, 9408, 12160));
    EXPECT_FALSE(d.CMD_Read_PR_Statement_ByteCode_Size(0, size));
    EXPECT_EQ(size, 0);
    EXPECT_EQ(d.Get_Last_Error(), "Reading failed!");
}

// Each poll of the drive takes a millisecond, so a handshake that polls without pausing
// still reaches its time-out.
struct Polling_Clock : platform::Clock {
    uint32_t now = 0;
    uint32_t tick_count() override { return ++now; }
    void sleep_ms(uint32_t ms) override { now += ms; }
};

TEST_F(DeviceOps, FileHandshake)
{
    Polling_Clock pc;
    // Placed on top of the fixture's clock for this test only. As a local it ends with the test
    // body, before TearDown() removes the clock beneath it.
    testsupport::Clock_Scope pc_in_use(pc);
    // The answer combines a status in the upper bits with the echoed command: 0x050000 and 0x0904
    // give the 0x50904 in the text. With echo set to -1 the drive returns the command it was
    // given. 0x010000 and 0x020000 mean keep polling, and 0x090000 makes the code write the
    // command once more.
    struct Case {
        std::vector<int32_t> statuses;
        int32_t echo;
        int32_t result;
        std::string text;
        int rewrites;
    } cases[] = {
        {{0x050000}, -1, 0x050000, "0x050000: File Handshake ready. res=0x50904, ", 0},
        {{0x010000, 0x020000, 0x050000}, -1, 0x050000, "0x050000: File Handshake ready. res=0x50904, ", 0},
        {{0x070000}, -1, 0x070000, "ERR#0x070000: File Handshake failed or not existed! res=0x70904, ", 0},
        {{0x080000}, -1, 0x080000, "ERR#0x080000: Not supported File Handshake Command. res=0x80904, ", 0},
        {{0}, -1, 0, "ERR#0x080000: Not supported File Handshake Command. res=0x904, ", 0},
        {{0x090000, 0x050000}, -1, 0x050000, "0x050000: File Handshake ready. res=0x50904, ", 1},
        {{0x050000}, 0x0903, 0x999999, "responsed file cmd is not matched!", 0},
        {{0x010000}, -1, 0x999999, "ERR#0x999999 Wait for the parameter ready timeout! Current status=65536", 0},
    };
    for (const auto& k : cases) {
        Fake_Device dev;
        dev.link->cmds.file_statuses = k.statuses;
        dev.link->cmds.file_echo = k.echo;
        EXPECT_EQ(dev.CMD_write_para_file_action_cmd(0x0904), k.result);
        EXPECT_EQ(dev.Get_Last_Error(), k.text);
        EXPECT_EQ(dev.link->cmds.file_rewrites, k.rewrites);
        const Req& first = dev.link->reqs.at(0);
        EXPECT_EQ(first.st, 1);   // axis 200 outside Kip: the device's station, axis bits 0
        EXPECT_EQ(first.addr, 0x0202);
    }
    Fake_Device kip;
    kip.Make_Kip();
    // On this series the whole exchange goes to station 200, the polling reads as well as the
    // command.
    EXPECT_EQ(kip.CMD_write_para_file_action_cmd(0x0104), 0x050000);
    for (const Req& r : kip.link->reqs) EXPECT_EQ(r.st, 200);
}

TEST_F(DeviceOps, FullClosedLoopAndTwoDim)
{
    // The last hex digit of P1.074 decides in these rows: 1 is on, 2 and 0 are off, and the digit
    // above it makes no difference.
    for (auto [v, on] : {std::pair{0x11, true}, {0x12, false}, {0x10, false}, {1, true}}) {
        L().model.set_param(1, 1, 74, v);
        bool b = !on;
        ASSERT_TRUE(d.CMD_Is_FullClosedLoop_Mode(0, b));
        EXPECT_EQ(b, on) << v;
    }
    d.FW_2_DIM_Control = true;
    bool b = false;
    // This answer comes from the device's own flag and needs no request, so the list must stay
    // empty.
    L().reqs.clear();
    EXPECT_TRUE(d.Is_Support_2_DIM_Control(b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(L().reqs.empty());
}

// ---------------- digital I/O values ----------------
TEST_F(DeviceOps, DigitalIoValuesByNumber)
{
    // Each entry gives the group and index behind an input, so number 1 leads to P2.011. The
    // output list is emptied so that even number 0 does not exist there.
    d.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
    d.DO_Para_List.clear();
    L().model.set_param(1, 2, 11, 0x0123);
    int32_t v = -7;
    ASSERT_TRUE(d.CMD_Read_DI_Value(0, 1, v));
    EXPECT_EQ(v, 0x0123);
    ASSERT_TRUE(d.CMD_Write_DI_Value(0, 0, 0x0145));
    EXPECT_EQ(L().model.param(1, 2, 10), 0x0145);
    L().reqs.clear();
    // The two values just outside a list of two entries, one below and one above. A number without
    // an entry is refused before anything is sent, and the caller's value stays as it was.
    for (int n : {-1, 2}) {
        v = -7;
        EXPECT_FALSE(d.CMD_Read_DI_Value(0, n, v));
        EXPECT_EQ(d.Get_Last_Error(), "The DI index is not exist!");
        EXPECT_FALSE(d.CMD_Write_DI_Value(0, n, 1));
        EXPECT_EQ(d.Get_Last_Error(), "Get DI GIPD failed!");
        EXPECT_FALSE(d.CMD_Read_DO_Value(0, 0, v));
        EXPECT_EQ(d.Get_Last_Error(), "The DO index is not exist!");
        EXPECT_FALSE(d.CMD_Write_DO_Value(0, 0, 1));
        EXPECT_EQ(d.Get_Last_Error(), "Get DO GIPD failed!");
        EXPECT_EQ(v, -7);
    }
    EXPECT_TRUE(L().reqs.empty());
    // With an entry in the list the lookup succeeds, so the failures from here on come from the
    // link and have their own texts.
    d.DO_Para_List = {{0, 2, 18, "DO1"}};
    L().fail_when = [](const Req&) { return true; };
    EXPECT_FALSE(d.CMD_Read_DI_Value(0, 0, v));
    EXPECT_EQ(v, -7);
    EXPECT_EQ(d.Get_Last_Error(), "Reading the DI parameter failed!");
    EXPECT_FALSE(d.CMD_Write_DO_Value(0, 0, 1));
    EXPECT_TRUE(starts(d.Get_Last_Error(), "Writting DO values failed! :Error! CMD_write_para():")) << d.Get_Last_Error();
}

// ---------------- servo, alarm, jog, monitor ----------------
TEST_F(DeviceOps, ServoStateAndCommands)
{
    // The state is the bit with value 2 in P0.046, so 2 and 3 are on while 1 is off. The three
    // forms of the question have to agree.
    for (auto [v, on] : {std::pair{2, true}, {3, true}, {1, false}, {0, false}}) {
        L().model.set_param(1, 0, 46, v);
        bool a = !on, b = !on, c2 = !on;
        ASSERT_TRUE(d.CMD_is_servo_on(0, a));
        ASSERT_TRUE(d.CMD_Is_ServoON(b));
        ASSERT_TRUE(d.CMD_Is_ServoON(0, c2));
        EXPECT_EQ(a, on);
        EXPECT_EQ(b, on);
        EXPECT_EQ(c2, on);
    }
    // The value for switching off depends on the device, -1 or 0, and is written as it stands.
    // Switching on writes 1 in both cases.
    for (int off : {-1, 0}) {
        Fake_Device dev;
        dev.cmd_Servo_Off = off;
        ASSERT_TRUE(dev.CMD_set_servo_on(0));
        EXPECT_EQ(dev.link->model.param(1, 2, 30), 1);
        ASSERT_TRUE(dev.CMD_set_servo_off(0));
        EXPECT_EQ(dev.link->model.param(1, 2, 30), off);
        // This shares P2.030 with the servo commands, so the -5 replaces whatever servo value was
        // written there last.
        ASSERT_TRUE(dev.CMD_disable_EEPROM_safe_mode(0));
        EXPECT_EQ(dev.link->model.param(1, 2, 30), -5);
        ASSERT_TRUE(dev.CMD_write_jog_speed(0, -300));
        EXPECT_EQ(dev.link->model.param(1, 4, 5), -300);
    }
    // Off-line: no traffic.
    L().reqs.clear();
    L().bOpen = false;
    bool on = true;
    EXPECT_FALSE(d.CMD_Is_ServoON(on));
    EXPECT_FALSE(on);
    // The form without an axis wraps the reason in a text of its own, while the form with an axis
    // gives the reason alone.
    EXPECT_EQ(d.Get_Last_Error(), "Check If Servo ON Failed! : <br>Device is not Online");
    on = true;
    EXPECT_FALSE(d.CMD_Is_ServoON(0, on));
    EXPECT_EQ(d.Get_Last_Error(), "Device is not Online");
    EXPECT_TRUE(L().reqs.empty());
    // Placed after the check for no traffic: unlike the servo questions, this command goes to the
    // parameter write and passes on that call's reason.
    EXPECT_FALSE(d.CMD_write_jog_speed(0, 1));
    EXPECT_TRUE(starts(d.Get_Last_Error(), "Write Jog Speed Failed! : Error! CMD_write_para()"));
    EXPECT_FALSE(d.CMD_disable_EEPROM_safe_mode(0));
    EXPECT_EQ(d.Get_Last_Error(), "write P2-30 disable EEPROM safe mode function failed!");
}

TEST_F(DeviceOps, AlarmCodeAndReset)
{
    // Station 100 would answer too, so using the axis number as a station would go unnoticed if
    // the station of the request were not checked.
    L().model.extra_stations = {100, 200};
    L().model.set_param(1, 0, 1, 0x0305);
    int32_t code = 0;
    ASSERT_TRUE(d.CMD_read_alarm_code(0, code));
    EXPECT_EQ(code, 0x0305);
    ASSERT_TRUE(d.CMD_reset_alarm(0));
    EXPECT_EQ(L().model.param(1, 0, 1), 0);
    ASSERT_TRUE(d.CMD_read_alarm_code(100, code));
    EXPECT_EQ(L().reqs.back().st, 1);
    EXPECT_EQ(L().reqs.back().addr, 0x8002);   // axis 100: its low three bits, 4

    d.Make_Kip();
    // On Kip, axis 100 reads P0.003 from station 200 instead of P0.001. The failure text further
    // down shows that axis 2 on the same device still uses P0.001 at station 1.
    L().model.set_param(200, 0, 3, 0x0901);
    ASSERT_TRUE(d.CMD_read_alarm_code(100, code));
    EXPECT_EQ(code, 0x0901);
    EXPECT_EQ(L().reqs.back().st, 200);
    EXPECT_EQ(L().reqs.back().addr, 0x0006);
    L().fail_when = [](const Req&) { return true; };
    code = 5;
    EXPECT_FALSE(d.CMD_read_alarm_code(2, code));
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(starts(d.Get_Last_Error(), "Read Alarm Code Failed! : AX(2)Para(0, 1)ST(1):"));
}

TEST_F(DeviceOps, MotorTypeAndMonitor)
{
    int32_t type = 9;
    // Without the two support flags the type is 0 by definition: the call succeeds and sends
    // nothing.
    ASSERT_TRUE(d.CMD_read_motor_type(0, type));
    EXPECT_EQ(type, 0);
    EXPECT_TRUE(L().reqs.empty());
    d.Support_LPM = true;
    d.PM_GROUP_SUPPORTED = true;
    L().model.set_param(1, -3, 0, 2);
    ASSERT_TRUE(d.CMD_read_motor_type(0, type)) << d.Get_Last_Error();
    EXPECT_EQ(type, 2);
    // The PM group has to be unlocked before the type can be read from group -3, and the unlocking
    // is the only code written.
    EXPECT_EQ(L().cmd_reg_writes(), std::vector<int32_t>{c.PM_Write});

    // Items are chosen by signed number and may hold negative values, so neither may be cut to an
    // unsigned word on the way.
    S().monitor = {{-143, 7}, {12, -40}};
    // The value is read from P0.044 after its number was written to P0.045. The two belong to one
    // step, since another thread's selection in between would give the wrong item.
    watch_depth('R', 0x0058);
    int32_t v = 0;
    ASSERT_TRUE(d.CMD_read_monitor_data(0, -143, v));
    EXPECT_EQ(v, 7);
    ASSERT_TRUE(d.CMD_read_monitor_data(0, 12, v));
    EXPECT_EQ(v, -40);
    EXPECT_EQ(depths, (std::vector<int>{2, 2}));   // selection and read under one hold

    L().reqs.clear();
    // If the selection cannot be written the value must not be read, because the register would
    // still show the item chosen before.
    L().fail_when = [](const Req& r) { return r.kind == 'W'; };
    v = 3;
    EXPECT_FALSE(d.CMD_read_monitor_data(0, 12, v));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(starts(d.Get_Last_Error(), "write P0-45 failed!Error! CMD_write_para():")) << d.Get_Last_Error();
    EXPECT_TRUE(L().of_kind('R').empty());
    type = 4;
    EXPECT_FALSE(d.CMD_read_motor_type(0, type));
    // Here the failure does change the output, from 4 to 0, unlike the monitor value above, which
    // stays at 3.
    EXPECT_EQ(type, 0);
    EXPECT_EQ(d.Get_Last_Error(), "Failed to enable PM! unable to write PM-Group Writable cmd!");
}

// ---------------- password ----------------
TEST_F(DeviceOps, PasswordSetAndClear)
{
    device_test::Log_Capture log;
    // This is P5.097, which takes the password commands and then gives their result.
    watch_depth('R', 0x05C2);
    ASSERT_TRUE(d.CMD_Write_PW_Protection_Enable(1, 0, 864209, 864209)) << d.Get_Last_Error();
    EXPECT_TRUE(S().pw_protected);
    EXPECT_EQ(S().password, 864209);
    EXPECT_TRUE(d.CMD_Is_PW_Protected_Enabled());

    L().reqs.clear();
    // The state is asked first, and an active protection ends the call before any password
    // register is written.
    EXPECT_FALSE(d.CMD_Write_PW_Protection_Enable(1, 0, 111, 111));
    EXPECT_EQ(d.Get_Last_Error(), "PW has been enabled!");
    for (const Req& r : L().of_kind('W')) EXPECT_EQ(r.addr & 0x1FFF, 0x0210);   // only the queries

    // The drive itself judges the password, so the command is sent and its error number becomes
    // part of the text. A wrong attempt leaves the protection on.
    EXPECT_FALSE(d.CMD_Write_PW_Protection_Disable(1234));
    EXPECT_EQ(d.Get_Last_Error(), "Clear password failed!<br>Clear Password Error! Error Code6");
    ASSERT_TRUE(d.CMD_Write_PW_Protection_Disable(864209)) << d.Get_Last_Error();
    EXPECT_FALSE(S().pw_protected);
    // Three entries, for the set, the wrong clear and the right clear. The refused second set
    // never got as far as P5.097.
    EXPECT_EQ(depths, (std::vector<int>{2, 2, 2}));   // each command and its result under one hold

    EXPECT_FALSE(d.CMD_Write_PW_Protection_Enable(1, 0, 5, 6));
    EXPECT_EQ(d.Get_Last_Error(), "Set password failed!<br>Set Password Error!");
    S().set_pw_error = 0x1004;
    EXPECT_FALSE(d.CMD_Write_PW_Protection_Enable(1, 0, 5, 6));
    // The password may not turn up in any log entry, neither from the successful calls nor from
    // the failed ones.
    for (const auto& e : log.entries()) EXPECT_EQ(e.find("864209"), std::string::npos) << e;
}

TEST_F(DeviceOps, PasswordFailuresAndTheSingleClearCommand)
{
    // This is P5.095. The registers are written in ascending order, so P5.093 and P5.094 already
    // hold their values when the call stops, and nothing from P5.096 on is touched.
    L().fail_when = [](const Req& r) { return r.kind == 'W' && (r.addr & 0x1FFF) == 0x05BE; };
    EXPECT_FALSE(d.CMD_Write_PW_Protection_Enable(1, 2, 3, 3));
    EXPECT_EQ(d.Get_Last_Error(), "Write P5-95 failed!");
    EXPECT_EQ(L().model.param(1, 5, 93), 1);
    EXPECT_EQ(L().model.param(1, 5, 94), 2);
    for (const Req& r : L().of_kind('W')) EXPECT_LT(r.addr & 0x1FFF, 0x05C0);

    // The clear command is tried once; the link's own count stays for everyone else.
    L().fail_when = [](const Req& r) { return r.kind == 'W' && (r.addr & 0x1FFF) == 0x05C2; };
    EXPECT_FALSE(d.CMD_Write_PW_Protection_Disable(3));
    EXPECT_EQ(d.Get_Last_Error(), "Write P5-97 failed!");
    EXPECT_EQ(L().of_kind('W').back().attempts, 1);
    EXPECT_EQ(L().Get_Max_Retry(), 3);
    // A plain write to the same register makes the usual three attempts, so the single attempt
    // belongs to the clear command and not to the register.
    EXPECT_FALSE(d.CMD_write_para(0, 5, 97, 4));
    EXPECT_EQ(L().of_kind('W').back().attempts, 3);
    // Now the command gets out and only its result is lost, which the text reports apart from a
    // failed write. The caller cannot tell from this whether the password was cleared.
    L().fail_when = [](const Req& r) { return r.kind == 'R' && (r.addr & 0x1FFF) == 0x05C2; };
    EXPECT_FALSE(d.CMD_Write_PW_Protection_Disable(3));
    EXPECT_EQ(d.Get_Last_Error(), "Read P5-97 result failed!");
}

// A drive with its protection on takes only the command register and the password
// registers; every other write is refused and leaves the parameter as it was.
TEST_F(DeviceOps, AProtectedDriveRefusesParameterWrites)
{
    // A known value in P1.020, which the refused write must leave alone and the write after
    // clearing must change.
    L().model.set_param(1, 1, 20, 7);
    ASSERT_TRUE(d.CMD_Write_PW_Protection_Enable(1, 0, 4321, 4321)) << d.Get_Last_Error();
    struct Case {
        int group, index;
        bool taken;
    };
    for (const Case c : {Case{1, 20, false}, Case{5, 1, false}, Case{-3, 0, false}, Case{2, 8, true}, Case{5, 93, true},
                         Case{5, 96, true}}) {
        SCOPED_TRACE(std::to_string(c.group) + "." + std::to_string(c.index));
        const int32_t before = L().model.param(1, c.group, c.index);
        EXPECT_EQ(d.CMD_write_para(0, c.group, c.index, 5), c.taken) << d.Get_Last_Error();
        // Only refused writes are compared with the earlier value. The accepted ones go to
        // registers whose content is not fixed by the value written.
        if (!c.taken) {
            EXPECT_EQ(L().model.param(1, c.group, c.index), before);
        }
    }
    EXPECT_TRUE(S().pw_protected) << "a password register written alone changes nothing";
    ASSERT_TRUE(d.CMD_Write_PW_Protection_Disable(4321)) << d.Get_Last_Error();
    // The same write that was refused above now passes, so the refusal came from the protection
    // and not from the parameter.
    ASSERT_TRUE(d.CMD_write_para(0, 1, 20, 5)) << d.Get_Last_Error();
    EXPECT_EQ(L().model.param(1, 1, 20), 5);
}

// ---------------- PROFINET ----------------
TEST_F(DeviceOps, ProfinetAddresses)
{
    // The first octet is the highest byte: 0xC0A8010A starts with 0xC0, which is 192, and ends
    // with 0x0A, which is 10. The parameter is signed, so -1 has to come out as four times 255 and
    // not as negative numbers.
    for (auto [v, text] : {std::pair{int32_t(0xC0A8010A), "192.168.1.10"}, {0, "0.0.0.0"}, {-1, "255.255.255.255"}}) {
        L().model.set_param(1, 9, 53, v);
        L().model.set_param(1, 9, 54, v);
        L().model.set_param(1, 9, 55, v);
        std::string a, b, g;
        ASSERT_TRUE(d.CMD_Read_Profitnet_IP_Text(0, a));
        ASSERT_TRUE(d.CMD_Read_Profitnet_Mask_Text(0, b));
        ASSERT_TRUE(d.CMD_Read_Profitnet_Gateway_Text(0, g));
        EXPECT_EQ(a, text);
        EXPECT_EQ(b, text);
        EXPECT_EQ(g, text);
    }
    L().reqs.clear();
    watch_depth('R', 0x0210);
    const uint32_t t0 = clk.tick_count();
    ASSERT_TRUE(d.CMD_Write_Profitnet_IP(0, 192, 168, 1, 10)) << d.Get_Last_Error();
    // The 45 ms are the pauses around writing the address and activating it.
    EXPECT_EQ(clk.tick_count() - t0, 45u);
    EXPECT_EQ(uint32_t(S().active_ip), 0xC0A8010Au);
    ASSERT_EQ(L().of_kind('W').size(), 2u);
    // The address goes to P9.053 first and is activated afterwards by the code written to P2.008.
    // The drive's answer is read back from there under the same lock hold.
    EXPECT_EQ(L().of_kind('W')[0].addr, 0x096A);
    EXPECT_EQ(L().cmd_reg_writes(), std::vector<int32_t>{331});
    EXPECT_EQ(depths, std::vector<int>{2});

    // Here the address itself was written and only the activation was refused. The drive's number
    // is put into the text.
    S().profinet_answer = 3;
    EXPECT_FALSE(d.CMD_Write_Profitnet_IP(0, 10, 0, 0, 1));
    EXPECT_EQ(d.Get_Last_Error(), "PROFITNET IP active failed! Error Code=3");
    L().reqs.clear();
    // One octet too large or negative is enough to refuse the address. The check comes before any
    // request, so a bad value never reaches the drive, not even in part.
    for (auto o : {std::array{256, 0, 0, 1}, {0, -1, 0, 1}, {0, 0, 0, 1000}}) {
        EXPECT_FALSE(d.CMD_Write_Profitnet_IP(0, o[0], o[1], o[2], o[3]));
        EXPECT_EQ(d.Get_Last_Error(), "PROFITNET IP octet out of range (0 to 255)!");
    }
    EXPECT_TRUE(L().reqs.empty());
    L().fail_when = [](const Req& r) { return r.kind == 'W'; };
    EXPECT_FALSE(d.CMD_Write_Profitnet_IP(0, 1, 2, 3, 4));
    EXPECT_EQ(L().reqs.size(), 1u);   // no activation
    std::string keep = "x";
    L().fail_when = [](const Req&) { return true; };
    EXPECT_FALSE(d.CMD_Read_Profitnet_IP_Text(0, keep));
    EXPECT_EQ(keep, "x");
}

// ---------------- raw requests ----------------
TEST_F(DeviceOps, VendorBlockReadInChunks)
{
    // Each register holds its own offset, so a result shows which two registers it was put
    // together from.
    for (int i = 0; i < 24; ++i) L().model.set_reg(1, uint16_t(64 + i), uint16_t(i));
    std::vector<int32_t> out(12, -1);
    ASSERT_TRUE(d.CMD_Read_FE(64, 12, out.data()));
    auto fe = L().of_kind('F');
    // Twelve 32-bit values are 24 registers, read ten at a time: 10 from 64, 10 from 74 and the
    // last 4 from 84. Ten is even, so no value is split between two requests.
    ASSERT_EQ(fe.size(), 3u);
    EXPECT_EQ(std::pair(fe[0].addr, fe[0].count), std::pair(uint16_t(64), uint16_t(10)));
    EXPECT_EQ(std::pair(fe[1].addr, fe[1].count), std::pair(uint16_t(74), uint16_t(10)));
    EXPECT_EQ(std::pair(fe[2].addr, fe[2].count), std::pair(uint16_t(84), uint16_t(4)));
    // The low word comes first: registers 0 and 1 give 0 + 1 * 65536.
    EXPECT_EQ(out[0], 0 + 1 * 65536);
    EXPECT_EQ(out[11], 22 + 23 * 65536);

    std::fill(out.begin(), out.end(), -1);
    int n = 0;
    // The kind is tested first, so the counter runs only for block reads and the second of them
    // fails.
    L().fail_when = [&](const Req& r) { return r.kind == 'F' && ++n == 2; };
    EXPECT_FALSE(d.CMD_Read_FE(64, 12, out.data()));
    EXPECT_EQ(d.Get_Last_Error(), "Read_FE() loop failed at Addr=74:The drive did not answer. (CERR#2003203) no answer");
    // Values from the first request stay in the caller's buffer, up to number 4. From number 5 on
    // it is untouched, so after a failure the buffer may be partly filled.
    EXPECT_EQ(out[4], 8 + 9 * 65536);
    EXPECT_EQ(out[5], -1);
    L().reqs.clear();
    // A count of zero succeeds without a request.
    EXPECT_TRUE(d.CMD_Read_FE(0x8000, 0, out.data()));
    EXPECT_TRUE(L().reqs.empty());
}

TEST_F(DeviceOps, FileRecordsIdentificationAndDownload)
{
    std::vector<uint16_t> file(300);
    // Each word is three times its position, so a shifted or repeated part would show in the
    // values.
    for (size_t i = 0; i < file.size(); ++i) file[i] = uint16_t(i * 3);
    L().files[7] = file;
    std::vector<uint16_t> out(250, 0);
    ASSERT_TRUE(d.CMD_read_HWC_N(99, 7, 10, 250, out.data()));
    auto h = L().of_kind('H');
    // File records are read at most 100 words at a time, so 250 words from position 10 start at
    // 10, 110 and 210, the last with 50. Station 99 is replaced by the device's own station 1.
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(std::tuple(h[0].addr, h[0].count, h[0].st), std::tuple(uint16_t(10), uint16_t(100), uint8_t(1)));
    EXPECT_EQ(std::tuple(h[1].addr, h[1].count), std::tuple(uint16_t(110), uint16_t(100)));
    EXPECT_EQ(std::tuple(h[2].addr, h[2].count), std::tuple(uint16_t(210), uint16_t(50)));
    EXPECT_EQ(out[249], file[259]);
    uint16_t w = 0;
    ASSERT_TRUE(d.CMD_read_HWC(99, 7, 5, w));
    EXPECT_EQ(w, 15);
    L().fail_when = [](const Req& r) { return r.kind == 'H'; };
    EXPECT_FALSE(d.CMD_read_HWC(0, 7, 0, w));
    EXPECT_EQ(d.Get_Last_Error(), "no answer");   // the link's message alone

    std::string text;
    ASSERT_TRUE(d.CMD_Read_2B0E(9, 2, 1, text));
    EXPECT_EQ(text, "SIM-DRIVE");
    EXPECT_EQ(L().of_kind('X').back().st, 1);
    const uint16_t words[5] = {5, 0, 0, 0, 0};
    ASSERT_TRUE(d.CMD_download_F5(9, 110, 0, 5, words));
    EXPECT_EQ(L().of_kind('D').back().st, 1);
    EXPECT_EQ(L().model.blocks[110][0], 5);
    // On Kip the station given by the caller is used as it is, where the calls above turned 9 into
    // 1.
    d.Make_Kip();
    ASSERT_TRUE(d.CMD_Read_2B0E(3, 2, 1, text));
    EXPECT_EQ(L().of_kind('X').back().st, 3);
    ASSERT_TRUE(d.CMD_download_F5(3, 110, 0, 5, words));
    EXPECT_EQ(L().of_kind('D').back().st, 3);

    d.Drop_Link();
    int32_t v = 0;
    // The raw requests use the link directly, so each of them has to notice that it is missing
    // before doing anything else.
    for (auto op : std::vector<std::function<bool()>>{
             [&] { return d.CMD_Read_FE(0, 1, &v); }, [&] { return d.CMD_Read_2B0E(1, 2, 1, text); },
             [&] { return d.CMD_download_F5(1, 110, 0, 5, words); }, [&] { return d.CMD_read_HWC(1, 7, 0, w); },
             [&] { return d.CMD_read_HWC_N(1, 7, 0, 8, out.data()); }}) {
        EXPECT_FALSE(op());
        EXPECT_EQ(d.Get_Last_Error(), "COM object is not set!");
    }
}

namespace {

// A link whose request fails with a reason of its own while another thread stores its
// reason in the program-wide text in between, as a receive or worker thread can.
class Racing_Link : public device_test::Fake_Link {
public:
    bool Read_File_Record(uint8_t, uint16_t, uint16_t, uint16_t, uint16_t*) override
    {
        // Stored first, as a real failing request would do, so that the other thread has something
        // to overwrite.
        ErrMsg::Last_Msg_Text = std::string("The drive did not answer the file record request.");
        // Joining at once makes the race certain instead of likely: the foreign text is in place
        // before the request returns.
        std::thread([] { ErrMsg::Last_Msg_Text = std::string("A reason of another thread"); }).join();
        return false;
    }
};

class Racing_Device : public device_test::Fake_Device {
public:
    Racing_Device()
    {
        // The link made by the base class is let go before the new one takes its place. Both
        // pointers must then name the same object, as link is the test's view and pCOMM the
        // device's.
        FreeComm();
        link = new Racing_Link;
        pCOMM = link;
    }
};

} // namespace

// A failed command carries the reason its own request left, not a text another thread
// stored meanwhile.
TEST(DeviceCmdTexts, AFailureCarriesItsOwnRequestsReason)
{
    Env env;
    Racing_Device d;
    uint16_t w = 0;
    std::vector<uint16_t> out(8);
    // Both forms of the file record read are tried, the single word and the block, since each has
    // to pick up the reason for itself.
    for (const auto& op : std::vector<std::function<bool()>>{[&] { return d.CMD_read_HWC(0, 7, 0, w); },
                                                             [&] { return d.CMD_read_HWC_N(0, 7, 0, 8, out.data()); }}) {
        EXPECT_FALSE(op());
        EXPECT_EQ(d.Get_Last_Error(), "The drive did not answer the file record request.");
    }
}
