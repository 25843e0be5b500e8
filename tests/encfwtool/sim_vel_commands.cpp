// The Vel-protocol encoder commands of the ordinary class and of its two variants against
// the simulated drive and its Vel encoder: requests in order from the drive's log, pauses
// from the recording clock, results and outputs; round trips through the encoder's word
// store and memory; the retry loops against the encoder's faults.
#include "Vel_Rig.h"
#include "platform/CodePage.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "protocol/Kvr_Vel_VelPTCL_DDM.h"
#include "protocol/Kvr_Vel_VelPTCL_LHP.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using enctest::Vel_Rig;
using Log = std::vector<std::string>;
using Sleeps = std::vector<uint32_t>;
using Vel = sim::Sim_Encoder_Vel;

template <class C> struct Row {
    const char* name;
    std::function<void(Vel&)> setup;
    std::function<int(C&, int32_t*)> call;   // may hand one value out
    int result;
    Log requests;
    Sleeps sleeps;
    int64_t value = -1;                      // -1: not looked at
    std::function<void(Vel&)> check = {};
};

template <class C> void run_rows(const std::vector<Row<C>>& rows, uint8_t station = 1)
{
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Vel_Rig<C> rig(enctest::vel_codes(), station);
        ASSERT_TRUE(rig.ok);
        {
            // Monitor items that only these classes read.
            std::lock_guard lk(rig.drive.lock());
            rig.enc.monitor_items = {{18, 0x00020001}, {-124, 0x00030004}, {38, 0x00000041}};
        }
        if (r.setup) rig.with_vel(r.setup);
        rig.reset_log();
        int32_t v = -7;
        EXPECT_EQ(r.call(*rig.obj, &v), r.result);
        EXPECT_EQ(rig.log(), r.requests);
        EXPECT_EQ(rig.clock.sleeps, r.sleeps);
        if (r.value >= 0) {
            EXPECT_EQ(int64_t(uint32_t(v)), r.value);
        }
        if (r.check) rig.with_vel(r.check);
    }
}

const std::string kAck = "R 0xFE2A*2";

// ---------------- the ordinary class ----------------
TEST(VelCommands, EachOperationsRequestsPausesAndResult)
{
    using C = Kvr_Vel_VelPTCL;
    auto mem8 = [](int first, int regs) {
        Log l;
        char s[32];
        for (int i = 0; i < 8; ++i) {
            std::snprintf(s, sizeof s, "W 0xFE26=0x%04X", first + i);
            l.insert(l.end(), {s, "W 0xFE28=0x00C0", "R 0xFE2E*2", regs == 4 ? "R 0xFE2C*4" : "R 0xFE2C*2"});
        }
        return l;
    };
    Log m2280;
    for (int i = 0; i < 8; ++i) {
        char s[32];
        std::snprintf(s, sizeof s, "W 0xFE26=0x%04X", 0x2280 + i);
        m2280.insert(m2280.end(), {s, "W 0xFE28=0x00C0", "R 0xFE2E*4", "R 0xFE2C*4"});
    }
    Sleeps s85;
    for (int i = 0; i < 8; ++i) s85.insert(s85.end(), {8, 5});
    const std::vector<Row<C>> rows = {
        {"read word", [](Vel& e) { e.words[0x12] = 0xBEEF; },
         [](C& c, int32_t* v) { uint16_t w = 0; int r = c.Read_Encoder_Word(0x12, &w); *v = w; return r; }, 1,
         {"W 0xFE26=0x0012", "W 0xFE28=0x00A0", "R 0xFE2E*2"}, {5, 5}, 0xBEEF},
        {"read word 255", [](Vel& e) { e.words[255] = 0x0707; },
         [](C& c, int32_t* v) { uint16_t w = 0; int r = c.Read_Index255(&w); *v = w; return r; }, 1,
         {"W 0xFE26=0x00FF", "W 0xFE28=0x00A0", "R 0xFE2E*2"}, {5, 5}, 0x0707},
        {"write word", [](Vel& e) { e.write_enabled = true; }, [](C& c, int32_t*) { return c.Write_Encoder_Word(5, 0x1234); },
         1, {"W 0xFE24=0x1234", "W 0xFE26=0x0005", "W 0xFE28=0x0090", kAck}, {8}, -1,
         [](Vel& e) { EXPECT_EQ(e.words[5], 0x1234); }},
        {"enable memory write", {}, [](C& c, int32_t*) { return c.Enable_Memory_Write(); }, 1,
         {"W 0xFE26=0xA55A", "W 0xFE28=0x0085"}, {4}, -1, [](Vel& e) { EXPECT_TRUE(e.write_enabled); }},
        {"disable memory write", [](Vel& e) { e.write_enabled = true; }, [](C& c, int32_t*) { return c.Disable_Memory_Write(); },
         1, {"W 0xFE26=0x0000", "W 0xFE28=0x0084", kAck}, {12}, -1, [](Vel& e) { EXPECT_FALSE(e.write_enabled); }},
        {"setting 0xFE", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_FE(3); }, 1,
         {"W 0xFE26=0x03FE", "W 0xFE28=0x008E", kAck}, {12}, -1, [](Vel& e) { EXPECT_EQ(e.settings[0xFE], 3); }},
        {"memory 8", [](Vel& e) { e.memory[0x0107] = 0x9876; },
         [](C& c, int32_t* v) { int32_t w[8] = {}; int r = c.Read_Encoder_Memory_8(w, 0x0100); *v = w[7]; return r; }, 1,
         mem8(0x0100, 4), s85, 0x9876},
        {"memory 8 short", [](Vel& e) { e.memory[0x0100] = 0x0102; },
         [](C& c, int32_t* v) { int32_t w[8] = {}; int r = c.Read_Encoder_Memory_8_Short(w, 0x0100); *v = w[0]; return r; },
         1, mem8(0x0100, 2), s85, 0x0102},
        {"counter 1 reset", [](Vel& e) { e.counters[1] = 9; }, [](C& c, int32_t*) { return c.Reset_Encoder_Counter_1(); }, 1,
         {"W 0xFE26=0x0001", "W 0xFE28=0x0080"}, {5}, -1, [](Vel& e) { EXPECT_EQ(e.counters[1], 0u); }},
        {"counter 2 reset", {}, [](C& c, int32_t*) { return c.Reset_Encoder_Counter_2(); }, 1,
         {"W 0xFE26=0x0002", "W 0xFE28=0x0080"}, {800}},
        {"counter 0", [](Vel& e) { e.counters[0] = 0x12345678; }, [](C& c, int32_t* v) { return c.Read_Encoder_Counter_0(v); }, 1,
         {"W 0xFE26=0x0000", "W 0xFE28=0x008F", "W 0xFE26=0x0000", "W 0xFE28=0x008F", "W 0xFE26=0x0000", "W 0xFE28=0x008F",
          "R 0xFE2E*2"},
         {2, 7, 2, 7, 2, 7, 10}, 0x12345678},
        {"counter 1", [](Vel& e) { e.counters[1] = 0x00010002; }, [](C& c, int32_t* v) { return c.Read_Encoder_Counter_1(v); }, 1,
         {"W 0xFE26=0x0001", "W 0xFE28=0x008F", "W 0xFE26=0x0001", "W 0xFE28=0x008F", "W 0xFE26=0x0001", "W 0xFE28=0x008F",
          "R 0xFE2E*2"},
         {10, 10, 10, 10}, 0x00010002},
        {"counter 3", [](Vel& e) { e.counters[3] = 0xFFFF0000; }, [](C& c, int32_t* v) { return c.Read_Encoder_Counter_3(v); }, 1,
         {"W 0xFE26=0x0003", "W 0xFE28=0x008F", "R 0xFE2E*2"}, {5, 10}, 0xFFFF0000},
        {"position", [](Vel& e) { e.position = {0x1234, 0xABCD, 0x0056}; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Position(v); }, 1,
         {"W 0xFE28=0x0025", "R 0xFE2C*2", "R 0xFE2E*2"}, {10}, 0x34ABCD},
        {"position B", [](Vel& e) { e.position = {0x1234, 0xABCD, 0x0056}; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Position_B(v); }, 1,
         {"W 0xFE28=0x0025", "R 0xFE2C*2", "R 0xFE86*2"}, {20}, 0x5612},
        {"positions", [](Vel& e) { e.position = {0x1234, 0xABCD, 0x0056}; },
         [](C& c, int32_t* v) { int32_t b = 0; int r = c.Read_Encoder_Positions(v, &b); EXPECT_EQ(b, 0x5612); return r; }, 1,
         {"W 0xFE28=0x0025", "R 0xFE2C*2", "R 0xFE2E*2", "R 0xFE86*2"}, {10}, 0x34ABCD},
        {"setting 0xFA", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_FA(2); }, 1,
         {"W 0xFE26=0x02FA", "W 0xFE28=0x008E"}, {8}},
        {"setting 0xFE to 0", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_FE_Zero(); }, 1,
         {"W 0xFE26=0x00FE", "W 0xFE28=0x008E"}, {8}},
        {"accept, tables", {}, [](C& c, int32_t* v) { *v = c.Accept_81(5) + c.Clear_Table() + c.Write_Table(nullptr) + c.Read_Table(nullptr); return 1; },
         1, {}, {}, 4},
        {"memory 0x2280", [](Vel& e) { e.memory[0x2287] = 0x4242; },
         [](C& c, int32_t* v) { int32_t w[8] = {}; int r = c.Read_Encoder_Memory_2280(w); *v = w[7]; return r; }, 1, m2280,
         Sleeps(8, 8), 0x4242},
        {"monitor item 18", [](Vel&) {}, [](C& c, int32_t* v) { return c.Read_Monitor_18(v); }, 1,
         {"W 0x0022=0x007B", "W 0x0004=0x0012", "R 0x0012*2"}, {3, 10}, 0x00020001},
        {"memory 0x044C", [](Vel& e) { e.memory[0x044C] = 0x4321; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Memory_044C(v); }, 1,
         {"W 0xFE26=0x044C", "W 0xFE28=0x00C0", kAck, "R 0xFE2C*2"}, {12, 3}, 0x4321},
        {"temperature correction", [](Vel& e) { e.memory[0x244C] = 0x01F0; },
         [](C& c, int32_t* v) { return c.Read_Temperature_Correction(v); }, 1,
         {"W 0xFE26=0x244C", "W 0xFE28=0x00C0", kAck, "R 0xFE2C*4"}, {3, 12, 3}, 0xF0},
        {"setting 5", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_05(0x11); }, 1,
         {"W 0xFE26=0x1105", "W 0xFE28=0x008E", kAck}, {2, 8}, -1, [](Vel& e) { EXPECT_EQ(e.memory[0x244C], 0x11); }},
        {"correction reset", [](Vel& e) { e.memory[0x244C] = 0x0133; }, [](C& c, int32_t*) { return c.Reset_Temperature_Correction(); },
         1, {"W 0xFE26=0x7BFF", "W 0xFE28=0x008E", "W 0xFE28=0x0070", kAck}, {3, 8, 10, 133}, -1,
         [](Vel& e) { EXPECT_EQ(e.correction_resets, 1); }},
        {"double word", {}, [](C& c, int32_t*) { return c.Write_Encoder_Dword(0x12345678); }, 1,
         {"W 0xFE24=0x1234", "W 0xFE26=0x5678", "W 0xFE28=0x0083", "W 0xFE28=0x0070", kAck}, {3, 3, 8, 10, 16}, -1,
         [](Vel& e) { EXPECT_EQ(e.words[253], 0x1234); EXPECT_EQ(e.words[254], 0x5678); }},
        {"word 112", {}, [](C& c, int32_t*) { return c.Write_Encoder_Word_112(0x55); }, 1,
         {"W 0xFE26=0xA55A", "W 0xFE28=0x0085", "W 0xFE24=0x0055", "W 0xFE26=0x0070", "W 0xFE28=0x0090", kAck}, {4, 8, 10}, -1,
         [](Vel& e) { EXPECT_EQ(e.words[112], 0x55); }},
        {"word 113", {}, [](C& c, int32_t*) { return c.Write_Encoder_Word_113(0x66); }, 1,
         {"W 0xFE26=0xA55A", "W 0xFE28=0x0085", "W 0xFE24=0x0066", "W 0xFE26=0x0071", "W 0xFE28=0x0090", kAck}, {4, 8, 10}, -1,
         [](Vel& e) { EXPECT_EQ(e.words[113], 0x66); }},
        {"key 1", {}, [](C& c, int32_t*) { return c.Send_Encoder_Key_1(); }, 1,
         {"W 0xFE26=0x1E2D", "W 0xFE28=0x008E", kAck}, {3, 12}, -1, [](Vel& e) { EXPECT_EQ(e.key_1_sends, 1); }},
        {"key 2", {}, [](C& c, int32_t*) { return c.Send_Encoder_Key_2(); }, 1,
         {"W 0xFE26=0x2D3C", "W 0xFE28=0x008E", kAck}, {3, 12}, -1, [](Vel& e) { EXPECT_EQ(e.key_2_sends, 1); }},
        {"parameter 0x07A0", [](Vel& e) { e.parameters[0x07A0] = 0x0BAD; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Parameter_07A0(v); }, 1,
         {"W 0xFE26=0x07A0", "W 0xFE28=0x0086", kAck, "W 0xFE28=0x0070", kAck, "R 0xFE2E*2"}, {1, 6, 6, 12}, 0x0BAD},
        {"parameter 0x0798", [](Vel& e) { e.parameters[0x0798] = 0x0101; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Parameter_0798(v); }, 1,
         {"W 0xFE26=0x0798", "W 0xFE28=0x0086", kAck, "W 0xFE28=0x0070", kAck, "R 0xFE2E*2"}, {1, 6, 6, 12}, 0x0101},
        {"parameter 0x0EC8", [](Vel& e) { e.parameters[0x0EC8] = 0x0C0C; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Parameter_0EC8(v); }, 1,
         {"W 0xFE26=0x0EC8", "W 0xFE28=0x0086", "W 0xFE28=0x0070", "R 0xFE2E*4"}, {2, 5, 3, 3}, 0x0C0C},
        {"memory 0x2448", [](Vel& e) { e.memory[0x2448] = 0x2448; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Memory_2448(v); }, 1,
         {"B 0x0000 0x2448 0x00C0", kAck, "R 0xFE2C*4"}, {8, 2}, 0x2448},
        {"setting 4", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_04(); }, 1, {"B 0x0000 0x3C04 0x008E", kAck}, {8},
         -1, [](Vel& e) { EXPECT_EQ(e.settings[0x04], 0x3C); }},
        {"parameter", [](Vel& e) { e.parameters[0x0123] = 0x7777; },
         [](C& c, int32_t* v) { return c.Read_Encoder_Parameter(0x0123, v); }, 1,
         {"B 0x0000 0x0123 0x0086", kAck, "B 0x0000 0x0000 0x0070", kAck, "R 0xFE2E*2"}, {3, 3}, 0x7777},
        {"revision", [](Vel& e) { e.revision = {0xAB12, 0x3456}; }, [](C& c, int32_t* v) { return c.Read_Encoder_Revision(v); }, 1,
         {"W 0xFE28=0x0060", "R 0xFE2C*4"}, {10}, 0x123456},
        {"supported", {}, [](C& c, int32_t*) { return c.Is_Supported(); }, 1, {}, {}},
        {"encoder id", [](Vel& e) { e.words[253] = 1; e.words[254] = 2; }, [](C& c, int32_t* v) { return c.Read_Encoder_Id(v); }, 1,
         {"W 0xFE26=0x00FD", "W 0xFE28=0x00A0", "R 0xFE2E*2", "W 0xFE26=0x00FE", "W 0xFE28=0x00A0", "R 0xFE2E*2"},
         {5, 5, 5, 5}, 0x00010002},
        {"correction applied", [](Vel& e) { e.memory[0x244C] = 0x00F0; e.temperature = 40; },
         [](C& c, int32_t*) { return c.Apply_Temperature_Correction(); }, 1,
         {"B 0x0000 0x244C 0x00C0", kAck, "R 0xFE2C*4", "B 0x0000 0x0000 0x0028", kAck, "R 0xFE2C*4", "R 0xFE84*2",
          "B 0x0000 0x1205 0x008E", kAck, "R 0xFE2C*4", "R 0xFE84*2"},
         {9, 3, 9, 3, 9, 3}, -1, [](Vel& e) { EXPECT_EQ(e.memory[0x244C], 0x0012); }},
        {"correction refused without the 0x280 bits", [](Vel& e) { e.check_after_28 = 0x0200; },
         [](C& c, int32_t*) { return c.Apply_Temperature_Correction(); }, 0,
         {"B 0x0000 0x244C 0x00C0", kAck, "R 0xFE2C*4", "B 0x0000 0x0000 0x0028", kAck, "R 0xFE2C*4", "R 0xFE84*2"},
         {9, 3, 9, 3}},
        {"correction not confirmed by the 0x8E0 bits", [](Vel& e) { e.check_after_8e = 0x08C0; },
         [](C& c, int32_t*) { return c.Apply_Temperature_Correction(); }, 0,
         {"B 0x0000 0x244C 0x00C0", kAck, "R 0xFE2C*4", "B 0x0000 0x0000 0x0028", kAck, "R 0xFE2C*4", "R 0xFE84*2",
          "B 0x0000 0x2A05 0x008E", kAck, "R 0xFE2C*4", "R 0xFE84*2"},
         {9, 3, 9, 3, 9, 3}},
        {"calibration without reset", [](Vel& e) { e.calibrated_correction = 0x0012; },
         [](C& c, int32_t* v) { uint8_t s = 0; int r = c.Calibrate_Temperature(&s); *v = s; return r; }, 1,
         {"W 0xFE24=0x4B1A", "W 0xFE26=0x0C71", "W 0xFE28=0x00B0", "W 0xFE28=0x0070", kAck, "W 0xFE26=0x244C",
          "W 0xFE28=0x00C0", kAck, "R 0xFE2C*4"},
         {5, 10, 166, 12, 50}, 1, [](Vel& e) { EXPECT_EQ(e.calibrations, 1); }},
        {"calibration with reset", [](Vel& e) { e.calibrated_correction = 0x0112; },
         [](C& c, int32_t* v) { uint8_t s = 0; int r = c.Calibrate_Temperature(&s); *v = s; return r; }, 1,
         {"W 0xFE24=0x4B1A", "W 0xFE26=0x0C71", "W 0xFE28=0x00B0", "W 0xFE28=0x0070", kAck, "W 0xFE26=0x244C",
          "W 0xFE28=0x00C0", kAck, "R 0xFE2C*4", "W 0xFE26=0x7BFF", "W 0xFE28=0x008E", "W 0xFE28=0x0070", kAck},
         {5, 10, 166, 12, 5, 10, 133, 50}, 4, [](Vel& e) { EXPECT_EQ(e.correction_resets, 1); }},
    };
    run_rows(rows);
}

} // namespace
