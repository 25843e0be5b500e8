// The Tav-protocol classes of both drive generations against the simulated Tav encoder:
// requests in order from the drive's log with the pauses between them, results and
// outputs, one row per case; and the older drive's class end to end over its own master.
#include "Tav_Rig.h"
#include "protocol/Kvr_Tav_TavPTCL.h"
#include "protocol/Kvr_Vel_TavPTCL.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using enctest::Tav_Rig;
using sim::Drive_Model;
using sim::Sim_Encoder_Tav;
using R = encfw::Code_Role;

struct Row {
    const char* what;
    std::function<void(Sim_Encoder_Tav&, Drive_Model&)> setup;
    // Runs the operation; out receives its outputs as text.
    std::function<int(Kvr_Model&, std::string& out)> call;
    int result;
    std::string out;
    std::string trace;   // empty: not compared; "-": nothing sent
    std::function<void(Sim_Encoder_Tav&)> after = nullptr;
};

std::string hex(int32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%X", unsigned(v));
    return b;
}

auto none = [](Sim_Encoder_Tav&, Drive_Model&) {};

template <class Cls> void run_rows(const std::vector<Row>& rows, encfw::Encoder_Codes codes = enctest::tav_codes())
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Tav_Rig rig(sim::Tav_Variant::Plain);
        ASSERT_TRUE(rig.ok);
        Cls obj(codes);
        obj.Select_Transport(3);   // the newer drive's framing: no pause inside the master
        ASSERT_TRUE(rig.connect(obj));
        rig.with(r.setup);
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

// The operations whose form is the same in both classes.
std::vector<Row> shared_rows()
{
    return {
        {"encoder word read", [](auto& e, auto&) { e.words[7] = 0x1234; },
         [](Kvr_Model& o, std::string& s) { uint16_t v = 0; int r = o.Read_Encoder_Word(7, &v); s = hex(v); return r; },
         1, "1234", "FE24:7 FE26:0 FE28:A ~8 ?FE2C/2 ~1"},
        {"encoder word write", none, [](Kvr_Model& o, std::string&) { return o.Write_Encoder_Word(9, 0xBEEF); }, 1, "",
         "FE24:9 FE26:BEEF FE28:9 ~4 ?FE2A/2", [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.words[9], 0xBEEF); }},
        {"disable memory write", none, [](Kvr_Model& o, std::string&) { return o.Disable_Memory_Write(); }, 1, "",
         "FE24:F4 FE26:0 FE28:8 ~8 ?FE2A/2"},
        {"generation a", [](auto&, auto& m) { m.set_reg(1, 0xFE20, 0xA123); },
         [](Kvr_Model& o, std::string& s) { int32_t raw = 0, g = 0; int r = o.Read_Tunnel_Generation(&raw, &g); s = hex(raw) + "/" + std::to_string(g); return r; },
         1, "A123/1", "?FE20/2"},
        {"generation b", [](auto&, auto& m) { m.set_reg(1, 0xFE20, 0xB000); },
         [](Kvr_Model& o, std::string& s) { int32_t raw = 0, g = 0; int r = o.Read_Tunnel_Generation(&raw, &g); s = hex(raw) + "/" + std::to_string(g); return r; },
         1, "B000/2", "?FE20/2"},
        {"generation c is no Tav generation; the raw word is kept", [](auto&, auto& m) { m.set_reg(1, 0xFE20, 0xC001); },
         [](Kvr_Model& o, std::string& s) { int32_t raw = 0, g = 0; int r = o.Read_Tunnel_Generation(&raw, &g); s = hex(raw) + "/" + std::to_string(g); return r; },
         0, "C001/0", "?FE20/2"},
        {"counter 0", [](auto& e, auto&) { e.items[29] = 0x00030004; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Counter_0(&v); s = hex(v); return r; }, 1,
         "30004",
         "FE24:E9 ~2 FE26:1D ~2 FE28:8 ~8 FE24:E9 ~2 FE26:1D ~2 FE28:8 ~8 FE24:E9 ~2 FE26:1D ~2 FE28:8 ~8 ?FE2C/2 ~10"},
        {"counter 2", [](auto& e, auto&) { e.items[31] = 7; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Counter_2(&v); s = hex(v); return r; }, 1,
         "7", "FE24:E9 FE26:1F FE28:8 ~15 ?FE2C/2 ~10"},
        {"status-poll reading, signed", [](auto& e, auto&) { e.reading = -1; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position_B(&v); s = std::to_string(v); return r; },
         1, "-1", ""},
        {"store", none, [](Kvr_Model& o, std::string&) { return o.Reset_Encoder_Counter_1(); }, 1, "",
         "FE24:91 FE26:3C96 FE28:8", [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.stores, 1); }},
        {"store with a pause", none, [](Kvr_Model& o, std::string&) { return o.Reset_Encoder_Counter_2(); }, 1, "",
         "FE24:91 FE26:3C96 FE28:8 ~800"},
        {"memory 044C", [](auto& e, auto&) { e.pages[4][0x4C] = 0x1234; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Memory_044C(&v); s = hex(v); return r; }, 1,
         "34", "FE24:46 ~2 FE26:4 ~2 FE28:8 ~8 FE24:4C FE26:0 FE28:C ~8 ?FE2A/2 ?FE2C/2 ~3"},
        {"encoder id from words 253 and 254", [](auto& e, auto&) { e.words[253] = 0x0102; e.words[254] = 0x0304; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Id(&v); s = hex(v); return r; }, 1,
         "1020304", "FE24:FD FE26:0 FE28:A ~8 ?FE2C/2 ~1 FE24:FE FE26:0 FE28:A ~8 ?FE2C/2 ~1"},
        {"barcode text over 18 bytes: nothing sent", none,
         [](Kvr_Model& o, std::string&) { return o.Write_Barcode_B(L"ABCDEFGHIJKLMNOPQRS"); }, 0, "", "-"},
        {"barcode text without a code-page form: nothing sent", none,
         [](Kvr_Model& o, std::string&) { return o.Write_Barcode_A(std::wstring(1, wchar_t(0xD800))); }, 0, "", "-"},
        {"memory 8 ignores its first address",
         [](auto& e, auto&) { for (int k = 0; k < 8; ++k) e.pages[0x24][size_t(k)] = uint16_t(0x1100 + k); },
         [](Kvr_Model& o, std::string& s) { int32_t v[8] = {}; int r = o.Read_Encoder_Memory_8(v, 100); s = hex(v[0]) + "," + hex(v[7]); return r; },
         1, "1100,1107", ""},
    };
}

TEST(EncTavSim, OlderDrivesClassOperations)
{
    std::vector<Row> rows = shared_rows();
    const std::vector<Row> own = {
{"correction reset", none, [](Kvr_Model& o, std::string&) { return o.Reset_Temperature_Correction(); }, 1, "",
         "FE24:FF ~1 FE26:7B ~1 FE28:8 ~8 FE24:0 FE26:0 FE28:A ~10 ?FE2A/2 ~133",
         [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.correction_resets, 1); }},
        {"special command with the final code", none, [](Kvr_Model& o, std::string&) { return o.Send_Special_Command(); },
         1, "", "210:5A17 ~5 210:3C4D ~5 210:7E21 ~5 210:6E3B ~8"},
        {"memory write enable", none, [](Kvr_Model& o, std::string&) { return o.Enable_Memory_Write(); }, 1, "",
         "FE24:65 ~3 FE26:A55A ~3 FE28:8 ~8", [](Sim_Encoder_Tav& e) { EXPECT_TRUE(e.write_enabled); }},
        {"position parameter 06CC", [](auto& e, auto&) { e.parameters[0x06CC] = {0x0000, 0x2710}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position(&v); s = std::to_string(v); return r; },
         1, "32768", "FE24:D7 ~2 FE26:6CC ~2 FE28:8 ~8 ?FE2A/2 ~100 FE24:0 ~2 FE26:0 ~2 FE28:7 ~8 ?FE2C/2 ~2 ?FE2E/2 ~2"},
        {"position raw 1", [](auto& e, auto&) { e.parameters[0x06CC] = {0x0000, 0x0001}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position(&v); s = std::to_string(v); return r; },
         1, "3", ""},
        {"position: busy after the select, no fetch", [](auto& e, auto&) { e.busy_for[0x8D7] = 1; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 5; int r = o.Read_Encoder_Position(&v); s = std::to_string(v); return r; },
         0, "5", "FE24:D7 ~2 FE26:6CC ~2 FE28:8 ~8 ?FE2A/2"},
        {"one status poll a pass", [](auto& e, auto&) { e.reading = 0x7FFF; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position_B(&v); s = std::to_string(v); return r; },
         1, "32767", "FE24:0 FE26:0 FE28:3 ~6 ?FE2A/2 ?FE2C/2"},
        {"positions: B first", [](auto& e, auto&) { e.reading = -2; e.parameters[0x06CC] = {0, 0x2710}; },
         [](Kvr_Model& o, std::string& s) { int32_t a = 0, b = 0; int r = o.Read_Encoder_Positions(&a, &b); s = std::to_string(a) + "," + std::to_string(b); return r; },
         1, "32768,-2", ""},
        {"temperature through monitor item 38", [](auto&, auto&) {},
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Temperature(&v); s = hex(v); return r; }, 1,
         "12345", "22:7B ~3 4:26 ~6000 ?12/2"},
        {"encoder value through monitor item -124", [](auto&, auto&) {},
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Value(&v); s = hex(v); return r; }, 1,
         "ABCD0001", "22:7B ~3 4:FF84 ~10 ?12/2"},
        {"setting FE with the acknowledge read after the idle", none,
         [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_FE(3); }, 1, "",
         "FE24:AF FE26:3FE ~1 FE28:8 ~8 ?FE2A/2 ?FE2A/2"},
        {"setting FA without a check", none, [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_FA(2); }, 1, "",
         "FE24:AF FE26:2FA FE28:8 ~8"},
        {"setting 02 is not offered", none, [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_02(); }, 0, "", "-"},
        {"correction: the first register's high byte", [](auto& e, auto&) { e.correction() = 0x0123; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Temperature_Correction(&v); s = hex(v); return r; },
         1, "23", "FE24:46 ~2 FE26:24 ~2 FE28:8 ~8 FE24:4C FE26:0 FE28:C ~8 ?FE2A/2 ?FE2C/2 ~3"},
        {"block write pause", none, [](Kvr_Model& o, std::string&) { return o.Write_Tunnel_Block(0xFE24, 1, 2, 3); }, 1, "",
         "FE24<1,0,2,0,3,0> ~6"},
        {"barcode B without a write enable", none, [](Kvr_Model& o, std::string&) { return o.Write_Barcode_B(L"AB"); }, 1,
         "", "", [](Sim_Encoder_Tav& e) {
             EXPECT_EQ(e.words[10], 0x4142);
             for (int w = 11; w <= 18; ++w) EXPECT_EQ(e.words[size_t(w)], 0) << w;
             EXPECT_FALSE(e.write_enabled);
         }},
        {"scope values need the older drive's master", none,
         [](Kvr_Model& o, std::string& s) { int32_t v[32] = {}, n = 0; int r = o.Read_Scope_Values(v, &n); s = std::to_string(n); return r; },
         0, "16", ""},
        {"calibration start, correction below 256", [](auto& e, auto&) { e.correction() = 0x00FF; e.calibration_busy_reads = 2; },
         [](Kvr_Model& o, std::string& s) { uint8_t st = 0; int r = o.Calibrate_Temperature(&st); s = std::to_string(st); return r; },
         1, "1", "", [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.calibrations, 1); EXPECT_EQ(e.correction_resets, 0); }},
        {"calibration: encoder never ready", [](auto& e, auto&) { e.calibration_busy_reads = 1000; },
         [](Kvr_Model& o, std::string& s) { uint8_t st = 9; int r = o.Calibrate_Temperature(&st); s = std::to_string(st); return r; },
         0, "6", ""},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    // Monitor values the rows read.
    for (Row& r : rows) {
        auto inner = r.setup;
        r.setup = [inner](Sim_Encoder_Tav& e, Drive_Model& m) {
            e.drive_side.monitor_items[38] = 0x00012345;
            e.drive_side.monitor_items[-124] = 0xABCD0001;
            inner(e, m);
        };
    }
    run_rows<Kvr_Tav_TavPTCL>(rows);
}

TEST(EncTavSim, NewerDrivesClassOperations)
{
    std::vector<Row> rows = shared_rows();
    const std::vector<Row> own = {
{"correction reset", none, [](Kvr_Model& o, std::string&) { return o.Reset_Temperature_Correction(); }, 1, "",
         "FE24:FF ~1 FE26:7B ~1 FE28:8 ~8 FE24:0 FE26:0 FE28:A ~7 ?FE2A/2 ~133",
         [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.correction_resets, 1); }},
        {"special command, 3 ms each", none, [](Kvr_Model& o, std::string&) { return o.Send_Special_Command(); }, 1, "",
         "210:5A17 ~3 210:3C4D ~3 210:7E21 ~3 210:6E3B ~3"},
        {"memory write enable", none, [](Kvr_Model& o, std::string&) { return o.Enable_Memory_Write(); }, 1, "",
         "FE24:65 ~2 FE26:A55A ~2 FE28:8 ~4"},
        {"position parameter 070C", [](auto& e, auto&) { e.parameters[0x070C] = {0x0000, 0x2710}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position(&v); s = std::to_string(v); return r; },
         1, "32768", ""},
        {"two status polls a pass", [](auto& e, auto&) { e.reading = -32768; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position_B(&v); s = std::to_string(v); return r; },
         1, "-32768", "FE24:0 FE26:0 FE28:3 ~6 FE24:0 FE26:0 FE28:3 ~6 ?FE2A/2 ?FE2C/2"},
        {"temperature asked of the encoder", [](auto& e, auto&) { e.items[1] = 0x0042; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Temperature(&v); s = hex(v); return r; }, 1,
         "42", "FE24:E9 ~2 FE26:1 ~2 FE28:8 ~10 ?FE2A/2 ?FE2C/2"},
        {"setting 02", none, [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_02(); }, 1, "",
         "FE24:AF ~1 FE26:5 ~1 FE28:8 ~7 ?FE2A/2"},
        {"setting FA checked: acknowledge clear, low byte not 12", none,
         [](Kvr_Model& o, std::string&) { return o.Set_Encoder_Setting_FA(0x0C); }, 1, "",
         "FE24:AF FE26:CFA FE28:8 ~8 ?FE2A/6"},
        {"correction: the code-12 word", [](auto& e, auto&) { e.correction() = 0x0123; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Temperature_Correction(&v); s = hex(v); return r; },
         1, "123", "FE24:46 ~2 FE26:24 ~2 FE28:8 ~8 FE24:4C FE26:0 FE28:C ~8 ?FE2A/2 ?FE2C/4 ~3"},
        {"calibration resets a correction of 256", [](auto& e, auto&) { e.correction() = 0x0100; },
         [](Kvr_Model& o, std::string& s) { uint8_t st = 0; int r = o.Calibrate_Temperature(&st); s = std::to_string(st); return r; },
         1, "1", "", [](Sim_Encoder_Tav& e) { EXPECT_EQ(e.correction_resets, 1); }},
        {"correction applied: stored 0xFE, current 40", [](auto& e, auto&) { e.correction() = 0x00FE; e.items[0] = 40; },
         [](Kvr_Model& o, std::string&) { return o.Apply_Temperature_Correction(); }, 1, "", "",
         [](Sim_Encoder_Tav& e) { ASSERT_FALSE(e.settings.empty()); EXPECT_EQ(e.settings.back(), 0x040D); }},
        {"correction applied: stored 0x05, current 47", [](auto& e, auto&) { e.correction() = 0x0005; e.items[0] = 47; },
         [](Kvr_Model& o, std::string&) { return o.Apply_Temperature_Correction(); }, 1, "", "",
         [](Sim_Encoder_Tav& e) { ASSERT_FALSE(e.settings.empty()); EXPECT_EQ(e.settings.back(), 0x000D); }},
        {"correction applied: a wrong page echo stops it", [](auto& e, auto&) { e.wrong_echoes = 1; },
         [](Kvr_Model& o, std::string&) { return o.Apply_Temperature_Correction(); }, 0, "",
         "FE24<46,0,24,0,8,0> ~9 ?FE2A/2 ~3 ?FE2C/4"},
        {"block write pause", none, [](Kvr_Model& o, std::string&) { return o.Write_Tunnel_Block(0xFE24, 1, 2, 3); }, 1, "",
         "FE24<1,0,2,0,3,0> ~4"},
        {"revision", [](auto& e, auto&) { e.revision = {0x0012, 0x3456}; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = dynamic_cast<Kvr_Vel_TavPTCL&>(o).Read_Encoder_Revision(&v); s = hex(v); return r; },
         1, "1234", "FE28:6 ~10 ?FE2C/4"},
        {"page range of one page", [](auto& e, auto&) { for (int k = 0; k < 256; ++k) e.pages[0x22][size_t(k)] = uint16_t(k * 3); },
         [](Kvr_Model& o, std::string& s) {
             std::vector<uint16_t> w(256);
             int r = dynamic_cast<Kvr_Vel_TavPTCL&>(o).Read_Page_Range(0x22, 0x22, w.data());
             s = hex(w[1]) + "," + hex(w[255]);
             return r;
         },
         1, "3,2FD", ""},
        {"page range backwards reads nothing", none,
         [](Kvr_Model& o, std::string&) { return dynamic_cast<Kvr_Vel_TavPTCL&>(o).Read_Page_Range(3, 2, nullptr); }, 1, "",
         "-"},
        {"boot status never 1: 50 tries", none,
         [](Kvr_Model& o, std::string& s) {
             uint16_t st = 9, pg = 9;
             int tries = 0;
             int r = dynamic_cast<Kvr_Vel_TavPTCL&>(o).Spin_Read_Boot_Status(&st, &pg, 0, &tries);
             s = std::to_string(tries) + "," + std::to_string(st);
             return r;
         },
         0, "49,0", ""},
        {"key command", none, [](Kvr_Model& o, std::string&) { return o.Send_Encoder_Key_1(); }, 1, "",
         "FE24:AF ~2 FE26:1E2D ~2 FE28:8 ~10 ?FE2A/2"},
        {"reserved own operation", none,
         [](Kvr_Model& o, std::string&) { return dynamic_cast<Kvr_Vel_TavPTCL&>(o).Reserved_Own_Op(1, 2, 3); }, 0, "", "-"},
    };
    rows.insert(rows.end(), own.begin(), own.end());
    run_rows<Kvr_Vel_TavPTCL>(rows);
}

TEST(EncTavSim, AFailedEncoderWaitIsBoundedByItsBudget)
{
    Tav_Rig rig(sim::Tav_Variant::Plain);
    ASSERT_TRUE(rig.ok);
    Kvr_Tav_TavPTCL obj(enctest::tav_codes());
    obj.Select_Transport(3);
    ASSERT_TRUE(rig.connect(obj));
    rig.with([](Sim_Encoder_Tav& e, Drive_Model&) { e.busy_reads = 1 << 20; });
    EXPECT_EQ(obj.Disable_Memory_Write(), 0);
    // It polls again at once: every poll is one exchange, and the clock moves a
    // millisecond with each, so the 1,500 ms budget ends it.
    const auto log = rig.drive.requests();
    EXPECT_GE(log.size(), 3u + 1499u);
    EXPECT_LE(log.size(), 3u + 1501u);
    ASSERT_EQ(rig.clock.pauses.size(), 1u);   // the 8 ms after the command only
    // Barcode A: 90 polls a word while the encoder stays busy, then the read anyway.
    rig.reset();
    std::wstring text = L"x";
    EXPECT_EQ(obj.Read_Barcode_A(&text), 1);
    size_t requests = 0;
    for (const auto& q : rig.drive.requests())
        if (q.function == 0x06 && q.pdu[2] == 0xFE && q.pdu[3] == 0x28) ++requests;
    EXPECT_EQ(requests, 9u * 90u);
}

// A word whose read never finishes: three tries, then 0, with the words before it kept.
TEST(EncTavSim, PageRangeGivesUpOnAWordAfterThreeTries)
{
    Tav_Rig rig(sim::Tav_Variant::Plain);
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_TavPTCL obj(enctest::tav_codes());
    ASSERT_TRUE(rig.connect(obj));
    rig.with([](Sim_Encoder_Tav& e, Drive_Model&) {
        for (int k = 0; k < 256; ++k) e.pages[2][size_t(k)] = uint16_t(0x100 + k);
        e.stuck_page = 2;
        e.stuck_word = 3;
    });
    std::vector<uint16_t> w(256, 0);
    EXPECT_EQ(obj.Read_Page_Range(2, 2, w.data()), 0);
    EXPECT_EQ(w[0], 0x100);
    EXPECT_EQ(w[2], 0x102);
    EXPECT_EQ(w[3], 0);
    size_t asks = 0;
    for (const auto& q : rig.drive.requests())
        if (q.function == 0x10 && q.pdu.size() > 16 && q.pdu[8] == 3 && q.pdu[16] == 0x0C) ++asks;
    EXPECT_EQ(asks, 3u);
}

TEST(EncTavSim, MissingOrInvalidSettingsSendNothing)
{
    struct Case {
        const char* what;
        R role;
        std::vector<uint16_t> value;   // empty: absent
        std::function<int(Kvr_Model&)> call;
    };
    const Case cases[] = {
        {"no write key", R::Memory_Write_Key, {}, [](Kvr_Model& o) { return o.Enable_Memory_Write(); }},
        {"no final code", R::Special_Command_Final_Code, {}, [](Kvr_Model& o) { return o.Send_Special_Command(); }},
        {"no store key", R::Store_Key, {}, [](Kvr_Model& o) { return o.Reset_Encoder_Counter_1(); }},
        {"no calibration keys", R::Tav_Calibration_Keys, {}, [](Kvr_Model& o) { uint8_t s = 0; return o.Calibrate_Temperature(&s); }},
        // The Tav reset key is the high byte of a reset key whose low byte is 0xFF.
        {"reset key low byte not FF", R::Correction_Reset_Key, {0x7B00},
         [](Kvr_Model& o) { return o.Reset_Temperature_Correction(); }},
        {"no reset key", R::Correction_Reset_Key, {}, [](Kvr_Model& o) { return o.Reset_Temperature_Correction(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tav_Rig rig(sim::Tav_Variant::Plain);
        ASSERT_TRUE(rig.ok);
        encfw::Encoder_Codes codes = enctest::tav_codes();
        if (c.value.empty()) codes.clear(c.role);
        else codes.set(c.role, c.value);
        Kvr_Tav_TavPTCL obj(codes);
        obj.Select_Transport(3);
        ASSERT_TRUE(rig.connect(obj));
        EXPECT_EQ(c.call(obj), 0);
        EXPECT_EQ(rig.trace(), "");
    }
}

// The older drive's class over its own master, with the drive's wrapped replies.
TEST(EncTavSim, OlderDrivesClassEndToEnd)
{
    Tav_Rig rig(sim::Tav_Variant::Plain, true);
    ASSERT_TRUE(rig.ok);
    Kvr_Tav_TavPTCL obj(enctest::tav_codes());
    ASSERT_TRUE(rig.connect(obj));
    uint16_t station = 0;
    ASSERT_EQ(obj.Read_Station_Address(&station), 1);
    EXPECT_EQ(station, 1);
    ASSERT_EQ(obj.Write_Encoder_Word(40, 0x5A5A), 1);
    uint16_t v = 0;
    ASSERT_EQ(obj.Read_Encoder_Word(40, &v), 1);
    EXPECT_EQ(v, 0x5A5A);
    EXPECT_EQ(rig.trace(false), "?300/2 FE24:28 FE26:5A5A FE28:9 ?FE2A/2 FE24:28 FE26:0 FE28:A ?FE2C/2");
    // This master pauses 20 ms between request and reply in every exchange.
    size_t twenties = 0;
    for (const auto& p : rig.clock.pauses) twenties += p.ms == 20;
    EXPECT_EQ(twenties, 9u);

    // A scope frame the drive sends while its scope runs.
    ASSERT_EQ(obj.Start_Drive_Scope(1), 1);
    std::vector<uint8_t> frame;
    rig.with([&](Sim_Encoder_Tav& e, Drive_Model& m) {
        e.scope_payload.resize(64);
        for (size_t i = 0; i < 64; ++i) e.scope_payload[i] = uint8_t(i + 1);
        frame = e.scope_frame(m, false, 69);
    });
    ASSERT_EQ(frame.size(), 69u);
    rig.drive.send_raw(frame);
    int32_t first[16] = {}, second[16] = {}, count = 0;
    ASSERT_EQ(obj.Read_Scope_Frame(first, second, &count), 1);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(uint32_t(first[0]), 0x04030201u);
    EXPECT_EQ(uint32_t(first[15]), 0x403F3E3Du);
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[14], first[15]);
    // The value after the last one lies past the frame: it reads 0, nothing past a buffer.
    EXPECT_EQ(second[15], 0);
    ASSERT_EQ(obj.Stop_Drive_Scope(), 1);
    rig.with([&](Sim_Encoder_Tav& e, Drive_Model& m) { EXPECT_TRUE(e.scope_frame(m, false, 69).empty()); });
}

} // namespace
