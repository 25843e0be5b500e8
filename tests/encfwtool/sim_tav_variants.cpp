// The AM3 and RHM variants of the newer drive's Tav-protocol class against their
// simulated encoders: requests in order with their pauses, results and outputs, one row
// per case; the RHM page-0x10 table round trip and its scope start.
#include "Tav_Rig.h"
#include "protocol/Kvr_Vel_TavPTCL_AM3.h"
#include "protocol/Kvr_Vel_TavPTCL_RHM.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using enctest::Tav_Rig;
using sim::Drive_Model;
using sim::Sim_Encoder_Tav;

struct Row {
    const char* what;
    std::function<void(Sim_Encoder_Tav&)> setup;
    std::function<int(Kvr_Model&, std::string&)> call;
    int result;
    std::string out;
    std::string trace;   // "" not compared, "-" nothing sent
    std::function<void(Sim_Encoder_Tav&)> after = nullptr;
};

auto none = [](Sim_Encoder_Tav&) {};

std::string s32(int32_t v) { return std::to_string(v); }

template <class Cls> void run_rows(sim::Tav_Variant variant, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Tav_Rig rig(variant);
        ASSERT_TRUE(rig.ok);
        Cls obj(enctest::tav_codes());
        ASSERT_TRUE(rig.connect(obj));
        rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { r.setup(e); });
        std::string out;
        EXPECT_EQ(r.call(obj, out), r.result);
        EXPECT_EQ(out, r.out);
        if (r.trace == "-") {
            EXPECT_EQ(rig.trace(), "");
        } else if (!r.trace.empty()) {
            EXPECT_EQ(rig.trace(), r.trace);
        }
        if (r.after) rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { r.after(e); });
    }
}

size_t count_token(const std::string& t, const std::string& token)
{
    size_t n = 0;
    for (size_t at = t.find(token); at != std::string::npos; at = t.find(token, at + 1)) ++n;
    return n;
}

TEST(EncTavVariants, Am3Operations)
{
    const std::vector<Row> rows = {
        {"parameter 0850 in the first of the three reads", [](auto& e) { e.parameters[0x0850] = {0x0001, 0x1234}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Parameter_07A0(&v); s = s32(v); return r; },
         1, "4660", "FE24:D7 FE26:850 FE28:8 ~8 ?FE2A/2 FE28:7 ~8 ?FE2E/2 ~12"},
        {"parameters 0830 and 0844", [](auto& e) { e.parameters[0x0830] = {0, 7}; e.parameters[0x0844] = {0, 9}; },
         [](Kvr_Model& o, std::string& s) {
             int32_t a = 0, b = 0;
             int r = o.Read_Encoder_Parameter_078C(&a) + o.Read_Encoder_Parameter_0798(&b);
             s = s32(a) + "," + s32(b);
             return r;
         },
         2, "7,9", ""},
        {"parameter 0828, 32 bits", [](auto& e) { e.parameters[0x0828] = {0x0007, 0xA1B2}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Parameter_0828(&v); s = s32(v); return r; },
         1, "500146", "FE24:D7 FE26:828 FE28:8 ~8 ?FE2A/2 FE28:7 ~8 ?FE2C/4 ~12"},
        {"parameter 0828: a tunnel never idle leaves the value", [](auto& e) { e.busy_for[0x8D7] = -1; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 77; int r = o.Read_Encoder_Parameter_0828(&v); s = s32(v); return r; },
         0, "77", ""},
        {"parameters 0640 and 063C", [](auto& e) { e.parameters[0x0640] = {0, 5}; e.parameters[0x063C] = {1, 2}; },
         [](Kvr_Model& o, std::string& s) {
             int32_t a = 0, b = 0;
             int r = o.Read_Encoder_Parameter_0640(&a) + o.Read_Encoder_Parameter_063C(&b);
             s = s32(a) + "," + s32(b);
             return r;
         },
         2, "5,65538", ""},
        {"signed reading is parameter 0424", [](auto& e) { e.parameters[0x0424] = {0, 0xFFFE}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position_B(&v); s = s32(v); return r; },
         1, "-2", "FE24:D7 ~2 FE26:424 ~2 FE28:8 ~8 ?FE2A/2 ~15 FE24:0 ~2 FE26:0 ~2 FE28:7 ~8 ?FE2E/2"},
        {"signed reading: busy after the select, no fetch", [](auto& e) { e.busy_for[0x8D7] = 1; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 3; int r = o.Read_Encoder_Position_B(&v); s = s32(v); return r; },
         0, "3", "FE24:D7 ~2 FE26:424 ~2 FE28:8 ~8 ?FE2A/2"},
        {"position is parameter 0664, 15 ms before the fetch", [](auto& e) { e.parameters[0x0664] = {0, 0x2710}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position(&v); s = s32(v); return r; },
         1, "32768", "FE24:D7 ~2 FE26:664 ~2 FE28:8 ~8 ?FE2A/2 ~15 FE24:0 ~2 FE26:0 ~2 FE28:7 ~8 ?FE2C/2 ~2 ?FE2E/2 ~2"},
        {"positions: setting F9 first, A, 50 ms, B",
         [](auto& e) { e.parameters[0x0664] = {0, 1}; e.parameters[0x0424] = {0, 5}; },
         [](Kvr_Model& o, std::string& s) { int32_t a = 0, b = 0; int r = o.Read_Encoder_Positions(&a, &b); s = s32(a) + "," + s32(b); return r; },
         1, "3,5", "", [](Sim_Encoder_Tav& e) { ASSERT_FALSE(e.settings.empty()); EXPECT_EQ(e.settings.front(), 0x00F9); }},
        {"setting 02 sends 0105", none, [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_02(); }, 1, "",
         "FE24:AF ~1 FE26:105 ~1 FE28:8 ~7 ?FE2A/2"},
        {"setting 02: a busy pair fails", [](auto& e) { e.busy_for[0x8AF] = 1; },
         [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_02(); }, 0, "", ""},
        {"write enable waits for the encoder", none, [](Kvr_Model& o, std::string&) { return o.Enable_Memory_Write(); }, 1,
         "", "FE24:65 FE26:A55A FE28:8 ~6 ?FE2A/2"},
        {"page 4 blanked", [](auto& e) { e.pages[4].fill(0x1234); },
         [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_FE_Zero(); }, 1, "",
         "FE24<46,0,4,0,8,0> ~6 ~7 ?FE2A/2 FE24:65 FE26:A55A FE28:8 ~6 ?FE2A/2 FE24<0,0,FFFF,0,B,0> ~6 ~3 ?FE2A/2 ~40",
         [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.pages[4][0x10], 0xFFFF); EXPECT_EQ(e.blanks, 1); }},
        {"page 4 blank busy after every request: ten requests", [](auto& e) { e.busy_for[11] = 1; },
         [](Kvr_Model& o, std::string& s) { int r = o.Set_Encoder_Setting_FE_Zero(); s = "x"; return r; }, 0, "x", "",
         nullptr},
        {"page 4 blank: busy right after the select, no write enable", [](auto& e) { e.busy_for[0x846] = 1; },
         [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_FE_Zero(); }, 0, "", "FE24<46,0,4,0,8,0> ~6 ~7 ?FE2A/2"},
        {"counters 0 to 2 leave their value", none,
         [](Kvr_Model& o, std::string& s) {
             int32_t v = 1234;
             int r = o.Read_Encoder_Counter_0(&v) + o.Read_Encoder_Counter_1(&v) + o.Read_Encoder_Counter_2(&v);
             s = s32(v);
             return r;
         },
         3, "1234", "-"},
        {"counter 3 is not offered", none, [](Kvr_Model& o, std::string&) { int32_t v = 0; return o.Read_Encoder_Counter_3(&v); },
         0, "", "-"},
        {"memory 8 keeps the first register's low byte", [](auto& e) { e.pages[0x24][0] = 0xAB12; },
         [](Kvr_Model& o, std::string& s) { int32_t v[8] = {}; int r = o.Read_Encoder_Memory_8(v, 0); s = s32(v[0]); return r; },
         1, "171", ""},
        {"block 2200 as the registers read", [](auto& e) { e.pages[0x22][5] = 0x1200; },
         [](Kvr_Model& o, std::string& s) {
             int32_t v[128] = {};
             int r = dynamic_cast<Kvr_Vel_TavPTCL_AM3&>(o).Read_Encoder_Block_2200(v);
             s = s32(v[5]);
             return r;
         },
         1, "4608", ""},
        {"calibration resets 256: step 4", [](auto& e) { e.correction() = 256; },
         [](Kvr_Model& o, std::string& s) { uint8_t st = 0; int r = o.Calibrate_Temperature(&st); s = s32(st); return r; },
         1, "4", "", [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.calibrations, 1); EXPECT_EQ(e.correction_resets, 1); }},
        {"calibration keeps 255: step 1", [](auto& e) { e.correction() = 255; },
         [](Kvr_Model& o, std::string& s) { uint8_t st = 0; int r = o.Calibrate_Temperature(&st); s = s32(st); return r; },
         1, "1", "", [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.correction_resets, 0); }},
        {"revision query", [](auto& e) { e.revision = {0x0012, 0x3456}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Query_Encoder_Revision(&v); s = s32(v); return r; }, 1,
         "4660", "FE28:6 ~10 ?FE2C/4"},
        {"store waits for the encoder", none, [](Kvr_Model& o, std::string&) { return o.Reset_Encoder_Counter_2(); }, 1, "",
         "FE24:91 FE26:3C96 FE28:8 ~10 FE24:0 FE26:0 FE28:A ~10 ?FE2A/2 ~166"},
        {"pages read with retries", [](auto& e) { e.pages[9][255] = 0x34AB; },
         [](Kvr_Model& o, std::string& s) {
             std::vector<uint16_t> w(256);
             int r = dynamic_cast<Kvr_Vel_TavPTCL_AM3&>(o).Read_Pages_Retry(9, 9, w.data());
             s = s32(w[255]);
             return r;
         },
         1, "13483", ""},
    };
    run_rows<Kvr_Vel_TavPTCL_AM3>(sim::Tav_Variant::AM3, rows);

    // The ten blank requests of the busy row.
    Tav_Rig rig(sim::Tav_Variant::AM3);
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_TavPTCL_AM3 obj(enctest::tav_codes());
    ASSERT_TRUE(rig.connect(obj));
    rig.with([](Sim_Encoder_Tav& e, Drive_Model&) { e.busy_for[11] = 1; });
    EXPECT_EQ(obj.Set_Encoder_Setting_FE_Zero(), 0);
    EXPECT_EQ(count_token(rig.trace(), "FE24<0,0,FFFF,0,B,0>"), 10u);
}

TEST(EncTavVariants, RhmOperations)
{
    const std::vector<Row> rows = {
        {"three special codes", none, [](Kvr_Model& o, std::string&) { return o.Send_Special_Command(); }, 1, "",
         "210:5A17 ~3 210:3C4D ~3 210:7E21 ~3"},
        {"memory 8: only word 1 into the first value", [](auto& e) { e.pages[0x24][1] = 0x1234; },
         [](Kvr_Model& o, std::string& s) {
             int32_t v[8] = {0, 11, 12, 13, 14, 15, 16, 17};
             int r = o.Read_Encoder_Memory_8(v, 0);
             s = s32(v[0]) + "," + s32(v[1]) + "," + s32(v[7]);
             return r;
         },
         1, "4660,11,17", "FE24:46 ~2 FE26:24 ~2 FE28:8 ~8 FE24:1 ~6 FE26:0 ~6 FE28:C ~6 ?FE2C/4"},
        {"correction from value item 5", [](auto& e) { e.items[5] = 0x01FF; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Temperature_Correction(&v); s = s32(v); return r; },
         1, "255", "FE24:46 ~2 FE26:24 ~2 FE28:8 ~8 FE24:E9 FE26:5 FE28:8 ~8 ?FE2A/2 ?FE2C/2 ~3"},
        {"counter reset is value item 7", none, [](Kvr_Model& o, std::string&) { return o.Reset_Encoder_Counter_1(); }, 1, "",
         "FE24:E9 FE26:7 FE28:8"},
        {"barcode A write sends nothing", none, [](Kvr_Model& o, std::string&) { return o.Write_Barcode_A(L"RHM-1"); }, 1, "",
         "-"},
        {"signed reading by 0xE3", [](auto& e) { e.reading = -7; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position_B(&v); s = s32(v); return r; }, 1,
         "-7", "FE24:0 FE26:0 FE28:E3 ~4 ?FE2C/2"},
        {"positions: B read before A", [](auto& e) { e.reading = 2; e.parameters[0x06CC] = {0, 1}; },
         [](Kvr_Model& o, std::string& s) { int32_t a = 0, b = 0; int r = o.Read_Encoder_Positions(&a, &b); s = s32(a) + "," + s32(b); return r; },
         1, "3,2", ""},
        {"temperature through monitor item 38", [](auto& e) { e.drive_side.monitor_items[38] = 0x00020001; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Temperature(&v); s = s32(v); return r; }, 1,
         "131073", "22:7B ~3 4:26 ~6000 ?12/2"},
        {"table cleared once", [](auto& e) { e.pages[0x10].fill(5); }, [](Kvr_Model& o, std::string&) { return o.Clear_Table(); },
         1, "", "FE24:46 ~2 FE26:10 ~2 FE28:8 ~8 FE24:65 ~2 FE26:A55A ~2 FE28:8 ~4 FE24:0 ~1 FE26:FFFF ~1 FE28:B ~10 ?FE2A/2 ~10",
         [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.pages[0x10][63], 0xFFFF); }},
        {"key commands are not offered", none, [](Kvr_Model& o, std::string&) { return o.Send_Encoder_Key_1(); }, 0, "", "-"},
    };
    run_rows<Kvr_Vel_TavPTCL_RHM>(sim::Tav_Variant::RHM, rows);
}

TEST(EncTavVariants, RhmTableRoundTrip)
{
    Tav_Rig rig(sim::Tav_Variant::RHM);
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_TavPTCL_RHM obj(enctest::tav_codes());
    ASSERT_TRUE(rig.connect(obj));
    std::vector<int32_t> table(64);
    for (int j = 0; j < 64; ++j) table[size_t(j)] = (j - 32) * 1000;
    table[1] = 32767;
    table[2] = -2;
    table[3] = 65538;   // high word 1, low word 2: the table keeps the low word
    ASSERT_EQ(obj.Clear_Table(), 1);
    rig.reset();
    ASSERT_EQ(obj.Write_Table(table.data()), 1);
    const std::string t = rig.trace();
    EXPECT_NE(t.find("FE24:3 ~1 FE26<2,1> ~1 FE28:B ~10"), std::string::npos);
    EXPECT_EQ(count_token(t, "FE24:65"), 64u);   // the write enable renewed before every word
    std::vector<int32_t> back(64, 99);
    ASSERT_EQ(obj.Read_Table(back.data()), 1);
    table[3] = 2;
    EXPECT_EQ(back, table);
}

TEST(EncTavVariants, RhmScopeStart)
{
    {
        SCOPED_TRACE("started");
        Tav_Rig rig(sim::Tav_Variant::RHM);
        ASSERT_TRUE(rig.ok);
        Kvr_Vel_TavPTCL_RHM obj(enctest::tav_codes());
        ASSERT_TRUE(rig.connect(obj));
        int error = -1;
        ASSERT_EQ(obj.Start_Scope(0, 0, 0, &error, 0), 1);
        EXPECT_EQ(error, -1);
        EXPECT_EQ(rig.trace(), "8<B35C,1> ~3 A<B35C,1> ~3 C<33,1000> ~3 E<33,1000> 310:3");
        // The scope stays running: a 136-byte frame through this drive's master.
        std::vector<uint8_t> frame;
        rig.with([&](Sim_Encoder_Tav& e, Drive_Model& m) {
            e.scope_payload.resize(128);
            for (size_t i = 0; i < 128; ++i) e.scope_payload[i] = uint8_t(i);
            frame = e.scope_frame(m, true, 136);
        });
        ASSERT_EQ(frame.size(), 136u);
        rig.drive.send_raw(frame);
        int32_t first[32] = {}, second[32] = {}, count = 0;
        ASSERT_EQ(obj.Read_Scope_Frame(first, second, &count), 1);
        EXPECT_EQ(count, 32);
        EXPECT_EQ(uint32_t(first[0]), 0x03020100u);
        EXPECT_EQ(second[30], first[31]);
    }
    {
        SCOPED_TRACE("set-up refused");
        Tav_Rig rig(sim::Tav_Variant::RHM);
        ASSERT_TRUE(rig.ok);
        Kvr_Vel_TavPTCL_RHM obj(enctest::tav_codes());
        ASSERT_TRUE(rig.connect(obj));
        rig.drive.inject({sim::Fault::Exception, 100});
        int error = -1;
        EXPECT_EQ(obj.Start_Scope(0, 0, 0, &error, 0), 0);
        EXPECT_EQ(error, 24);
        for (const auto& q : rig.drive.requests()) EXPECT_FALSE(q.pdu[2] == 0x03 && q.pdu[3] == 0x10) << "P3-08 written";
    }
}

} // namespace
