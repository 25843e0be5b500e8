// The compensation tables' text and the read cases that must not reach the drive, the
// table codes as settings, and their secrecy in the command layer's texts and in frame
// dumps. The traffic with the drive itself is tested against the simulated drive.
#include "Communication/Comm_Frame_Dump.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_CMD_Settings.h"
#include "param/CParaM_Function.h"
#include "param/FwTableManager.h"
#include "param_test_util.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
// The command layer's in-process link; its device fixtures are not used here.
#ifndef VADOZ_TEST_SOURCE_DIR
#define VADOZ_TEST_SOURCE_DIR ""
#endif
#include "tests/device/device_cmd_fake.h"
#include "tests/sim/Sim_Comp_Tables.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// APP.ini of a temporary folder installed for one test.
class Scoped_Ini {
public:
    // The settings pointer is shared by the whole program, so the former one is kept to be put
    // back. The body runs after all members are built, so ini is ready when the pointer is set to
    // it.
    Scoped_Ini() : saved_(IniCfg::pAppIni) { IniCfg::pAppIni = &ini; }
    // Members are destroyed after this body, so the shared pointer no longer points at ini when
    // ini goes.
    ~Scoped_Ini() { IniCfg::pAppIni = saved_; }
    testsupport::Temp_Dir dir;
    // Must stay declared after dir, whose path it is built from.
    platform::IniFile ini{dir.path() / "APP.ini"};

private:
    platform::IniFile* saved_;
};

std::string raised(const std::function<void()>& f)
{
    // Turns the outcome into text, so that a case can compare a failure like any other result.
    // Exceptions of other types are not caught and fail the test.
    try {
        f();
    } catch (const platform::app_error& e) {
        return std::string("raised: ") + e.what();
    }
    return "done";
}

} // namespace

// What each case gives, and that none of them sends anything to the drive.
TEST(CompTables, TextsAndReadsThatSendNothing)
{
    param_test::temp_root();
    struct Case {
        const char* name;
        // Each case gets a new device and returns one text; that the device received no request is
        // checked in the loop for all of them.
        std::function<std::string(device_test::Fake_Device&)> run;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"new cogging table", [](auto&) { return CoggingTableManager().To_String(); },
         "startIndex=0, endIndex=-1, Table is null."},
        {"range given backwards, no entries",
         [](auto&) {
             DeadTimeTableManager t;
             // The two ends are put in order, so 5, 3 becomes 3 to 5.
             t.Set_Index_Range(5, 3);
             return t.To_String();
         },
         "startIndex=3, endIndex=5, Table is null."},
        {"negative start with entries",
         [](auto&) {
             CoggingTableManager t;
             t.Set_Index_Range(2, -7);
             t.Alloc_Table();
             return t.To_String();
         },
         "startIndex=-7, endIndex=2, Table is not null."},
        {"cogging read of an empty range",
         [](auto& d) {
             // A new manager has the range 0 to -1, so its size, end - start + 1, is 0.
             CoggingTableManager t;
             return raised([&] { t.Read_Table(&d); });
         },
         "raised: The Size of Table is zero!"},
        {"dead-time read of an empty range",
         [](auto& d) {
             DeadTimeTableManager t;
             return raised([&] { t.Read_Table(&d); });
         },
         "raised: The Size of Table is zero!"},
        {"an empty range drops the old entries",
         [](auto& d) {
             CoggingTableManager t;
             t.Set_Index_Range(0, 3);
             t.Alloc_Table();
             t.Set_Index_Range(0, 3);
             // Set directly, since Set_Index_Range(0, -1) would put the ends in order and give the
             // two entries -1 to 0 instead of an empty range. The read then fails, but it has
             // already dropped the entries by that time.
             t.endIndex = -1;
             raised([&] { t.Read_Table(&d); });
             return t.To_String();
         },
         "startIndex=0, endIndex=-1, Table is null."},
        {"read without a device",
         [](auto&) {
             CoggingTableManager t;
             return raised([&] { t.Read_Table_Range(nullptr, 0, 127); });
         },
         "raised: The device is not set!"},
        {"dead-time table is never written or kept",
         [](auto& d) {
             DeadTimeTableManager t;
             t.Set_Index_Range(0, 32);
             t.Alloc_Table();
             // Neither call raises an error, and the loop's check shows that neither sends
             // anything.
             return raised([&] {
                 t.Write_Table(&d);
                 t.Keep_Table_In_Drive(&d);
             });
         },
         "done"},
        {"function object, null cogging table",
         [](auto&) {
             param_test::Log_Capture log;
             CParaM_Function f;
             // A null table gives false without a log record, unlike a table without a device
             // further down, which is logged.
             const bool ok = f.Read_Cogging_Table(nullptr, nullptr);
             return std::string(ok ? "true" : "false") + ", " + std::to_string(log.errors().size()) + " records";
         },
         "false, 0 records"},
        {"function object, null dead-time table",
         [](auto&) {
             param_test::Log_Capture log;
             CParaM_Function f;
             const bool ok = f.Read_DeadTime_Table(nullptr, nullptr);
             return std::string(ok ? "true" : "false") + ", " + std::to_string(log.errors().size()) + " records";
         },
         "false, 0 records"},
        {"function object, table without a device",
         [](auto&) {
             param_test::Log_Capture log;
             CParaM_Function f;
             // The table's range is empty as well, yet the text names the device, so the device is
             // checked before the size.
             CoggingTableManager t;
             const bool ok = f.Read_Cogging_Table(nullptr, &t);
             return std::string(ok ? "true" : "false") + ", " + f.Get_Last_Error() + ", " + log.errors().at(0);
         },
         "false, The device is not set!, (400): The device is not set! CParaM_Function::Read_Cogging_Table::"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device_test::Fake_Device d;
        EXPECT_EQ(c.run(d), c.expected);
        // The link records each request, so an empty list means that nothing went to the drive.
        EXPECT_TRUE(d.link->reqs.empty());
    }
}

// The configured table codes serve only when they are three distinct non-zero 16-bit
// values apart from the public and the protection codes.
TEST(CompTables, ConfiguredTableCodesServeOnlyWhenUsable)
{
    param_test::temp_root();
    const Table_Reg_Codes built_in = DEVICE_CMD_Settings::Table_Codes();
    const Cmd_Reg_Codes prot = DEVICE_CMD_Settings::Codes();
    const uint16_t b[] = {built_in.Table_Write_Mode, built_in.DeadTime_Read_Mode, built_in.Table_Keep};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(b[i], 0);
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Public_Code(b[i]));
        EXPECT_FALSE(DEVICE_CMD_Settings::Is_Protection_Code(b[i]));
        EXPECT_TRUE(DEVICE_CMD_Settings::Is_Table_Code(b[i]));
        // Comparing with the earlier entries alone covers every pair of the three.
        for (size_t k = 0; k < i; ++k) EXPECT_NE(b[i], b[k]);
    }
    struct Case {
        std::string listed;
        bool used;
    };
    // A list is used only as a whole: exactly three numbers, none 0 or repeated, none above 65535,
    // none already taken by another kind of code. Blanks after the commas are allowed.
    const std::vector<Case> cases = {
        {"101, 202, 303", true},
        {"101,202", false},
        {"101,202,303,404", false},
        {"101,101,303", false},
        {"0,202,303", false},
        {"101,202,70000", false},
        {"101,202,999", false},   // a public code
        {"101,202," + std::to_string(prot.Burn), false},
        {"101,x,303", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listed);
        // A new settings file for each case keeps the list of one from reaching the next.
        Scoped_Ini s;
        s.ini.WriteString("Comm_Secret", "TableCodes", c.listed);
        const Table_Reg_Codes t = DEVICE_CMD_Settings::Table_Codes();
        if (c.used) {
            EXPECT_EQ(t.Table_Write_Mode, 101);
            EXPECT_EQ(t.DeadTime_Read_Mode, 202);
            EXPECT_EQ(t.Table_Keep, 303);
        } else {
            // One bad entry brings back all three built-in codes; good entries of the same list
            // are not mixed in.
            EXPECT_EQ(t.Table_Write_Mode, built_in.Table_Write_Mode);
            EXPECT_EQ(t.DeadTime_Read_Mode, built_in.DeadTime_Read_Mode);
            EXPECT_EQ(t.Table_Keep, built_in.Table_Keep);
        }
    }
}

// The command layer's texts and the frame dumps hide a table code written to P2.008 and
// every value written to the keep register, of any axis, as they hide the protection codes.
TEST(CompTables, TableCodesAndKeepWritesAreHidden)
{
    param_test::temp_root();
    const Table_Reg_Codes t = DEVICE_CMD_Settings::Table_Codes();
    for (uint16_t code : {t.Table_Write_Mode, t.DeadTime_Read_Mode, t.Table_Keep})
        EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, code), "****");
    // For the keep register the value does not matter: 5 is hidden too. In P2.008 an ordinary
    // value such as 0 stays readable.
    EXPECT_EQ(DEVICE_CMD::Value_Text(-1, 42, 5), "****");
    EXPECT_EQ(DEVICE_CMD::Value_Text(2, 8, 0), "0");
    EXPECT_EQ(DEVICE_CMD::Value_Text(-1, 45, 17), "17");

    // Builds a Modbus RTU write of one or two registers (function 0x10): unit 1, address, register
    // count, byte count, then the values. The low word of a parameter goes first, and the high
    // word, when sent, is 0.
    auto frame = [](uint16_t reg, uint16_t lo, bool two) {
        std::vector<uint8_t> f{1, 0x10, uint8_t(reg >> 8), uint8_t(reg), 0, uint8_t(two ? 2 : 1), uint8_t(two ? 4 : 2),
                               uint8_t(lo >> 8), uint8_t(lo)};
        if (two) f.insert(f.end(), {0, 0});
        const uint16_t crc = sim::crc16(f.data(), f.size());
        // The check code goes out low byte first, unlike the address and the values.
        f.push_back(uint8_t(crc));
        f.push_back(uint8_t(crc >> 8));
        return f;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> f;
        bool hidden;
    };
    // The address holds the group in its upper byte and twice the parameter number in the lower:
    // P2.008 is 0x0210 and H1.042 is 0xFF54, as 42 * 2 is 0x54. The top three bits select the
    // axis, so 0x2210 and 0xDF54 are the same registers on other axes.
    const std::vector<Case> cases = {
        {"write mode to P2.008", frame(0x0210, t.Table_Write_Mode, true), true},
        {"dead-time mode to P2.008 of axis 1", frame(0x2210, t.DeadTime_Read_Mode, true), true},
        {"keep code to H1.042", frame(0xFF54, t.Table_Keep, true), true},
        {"any value to H1.042 of axis 2", frame(0xDF54, 1, true), true},
        {"single word to H1.042", {1, 0x06, 0xFF, 0x54, 0x00, 0x07, 0, 0}, true},
        {"0 to P2.008", frame(0x0210, 0, true), false},
        {"index to H1.045", frame(0xFF5A, 9, true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<bool> m = Comm_Secret_Mask(c.f.data(), c.f.size(), Comm_Frame_Layout::RTU);
        // A single write (0x06) has its value in bytes 4 and 5; in a 0x10 frame the counts come
        // first and the value starts at byte 7.
        const bool value_hidden = c.f[1] == 0x06 ? (m[4] && m[5]) : (m[7] && m[8]);
        EXPECT_EQ(value_hidden, c.hidden);
        EXPECT_EQ(m[c.f.size() - 1] && m[c.f.size() - 2], c.hidden);   // the check code would give it away
    }
}

// A failed read of P5.012 leaves the read mode with one write of 0 to P2.008 whatever
// that gives; the failure reported is the read's, also when the leaving write fails too.
TEST(CompTables, FailedDeadTimeReadLeavesTheModeOnceAndReportsTheReadsFailure)
{
    param_test::temp_root();
    platform::ManualClock clk{1000};
    testsupport::Clock_Scope clock_in_use(clk);
    for (const bool leaving_fails : {false, true}) {
        SCOPED_TRACE(leaving_fails ? "leaving write fails" : "leaving write succeeds");
        device_test::Fake_Device d;
        sim::Sim_Comp_Tables tables{d.link->cmds};
        // The simulated tables are hooked into the link, so they see the mode writes and the reads
        // as the drive would.
        d.link->model.hook = &tables;
        tables.fail_dead_time_read = 3;
        if (leaving_fails)
            d.link->fail_when = [](const device_test::Req& r) {
                // The mask drops the axis bits. Asking for value 0 spares the write that enters
                // the mode, so just the leaving one fails.
                return r.kind == 'W' && (r.addr & 0x1FFF) == 0x0210 && r.value() == 0;
            };
        DeadTimeTableManager t;
        t.Set_Index_Range(0, 32);
        const std::string text = raised([&] { t.Read_Table(&d); });
        // P5.012 must be named in both rounds; a failed leaving write would otherwise bring P2.008
        // into the text.
        EXPECT_NE(text.find("Para(5, 12)"), std::string::npos) << text;
        // Exactly two command writes, the mode code and then 0: the leaving write is not tried
        // again when it fails.
        EXPECT_EQ(d.link->cmd_reg_writes(),
                  (std::vector<int32_t>{DEVICE_CMD_Settings::Table_Codes().DeadTime_Read_Mode, 0}));
        // One write to enter the mode, four requests for the failing read, one write to leave.
        EXPECT_EQ(d.link->reqs.size(), 1u + 4u + 1u);
        // If the leaving write fails, the simulated drive remains in the read mode, so the flag
        // equals leaving_fails.
        EXPECT_EQ(tables.dead_time_mode, leaving_fails);
    }
}
