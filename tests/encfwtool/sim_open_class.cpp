// The two open-protocol classes against the simulated drive and the open-protocol encoder
// model: requests in order from the drive's log, pauses from the recording clock, results
// and outputs, one row per case and both classes where they share the case.
#include "Open_Nikon_Rig.h"
#include "protocol/Kvr_Vel_OpenPTCL.h"
#include "protocol/Kvr_Vel_OpenPTCL_AM3.h"
#include "tests/sim/Sim_Encoder_Open.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Pauses = std::vector<uint32_t>;

sim::Open_Keys keys()
{
    sim::Open_Keys k;
    k.memory_write = 0x5EC1;
    k.store = 0x7A55;
    k.tav_calibration[0] = 0x4B;
    k.tav_calibration[1] = 0x6E7F;
    k.tav_reset = 0x33;
    k.calibration[0] = 0x1C2B;
    k.calibration[1] = 0x2D3E;
    k.correction_reset = 0x33FF;
    return k;
}
struct Rig : enctest::Class_Rig<sim::Sim_Encoder_Open> {
    Rig() : Class_Rig(keys()) {}
};

std::string w(int reg, int value)
{
    char s[32];
    std::snprintf(s, sizeof s, "W 0x%04X=0x%04X", unsigned(reg), unsigned(value & 0xFFFF));
    return s;
}
std::string r(int reg, int n)
{
    char s[32];
    std::snprintf(s, sizeof s, "R 0x%04X*%d", unsigned(reg), n);
    return s;
}
Strings req(int d, int i, int c) { return {w(0xFE24, d), w(0xFE26, i), w(0xFE28, c)}; }
Strings cat(std::initializer_list<Strings> parts)
{
    Strings out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// One readiness probe that finds the encoder idle, with its interval.
const Strings kProbe = cat({req(0, 0, 10), {r(0xFE2A, 2)}});

struct Outputs {
    uint16_t u16 = 0;
    int32_t a = -7, b = -7;
    int32_t values[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    uint8_t step = 0;
};

template <class P> struct Row {
    const char* name;
    std::function<void(sim::Sim_Encoder_Open&)> setup;
    std::function<int(P&, Outputs&)> op;
    int result;
    Strings requests;
    Pauses pauses;
    std::function<void(const Outputs&, sim::Sim_Encoder_Open&)> check;
};

template <class P> void run_rows(const std::vector<Row<P>>& rows)
{
    for (const Row<P>& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        ASSERT_TRUE(rig.ok);
        P p;
        ASSERT_TRUE(rig.connect(p));
        if (row.setup) rig.with([&](auto&, sim::Sim_Encoder_Open& o, auto&) { row.setup(o); });
        Outputs out;
        EXPECT_EQ(row.op(p, out), row.result);
        EXPECT_EQ(rig.requests(), row.requests);
        EXPECT_EQ(rig.clock.sleeps, row.pauses);
        if (row.check) rig.with([&](auto&, sim::Sim_Encoder_Open& o, auto&) { row.check(out, o); });
    }
}

// The cases both classes share.
template <class P> std::vector<Row<P>> shared_rows()
{
    return {
        {"memory write enable", nullptr, [](P& p, auto&) { return p.Enable_Memory_Write(); }, 1,
         req(0xB5, 0x5EC1, 8), {3, 3, 8}, [](auto&, auto& o) { EXPECT_TRUE(o.write_enabled); }},
        {"memory write disable", [](auto& o) { o.write_enabled = true; },
         [](P& p, auto&) { return p.Disable_Memory_Write(); }, 1, cat({req(0x64, 0, 8), {r(0xFE2A, 2)}}), {8},
         [](auto&, auto& o) { EXPECT_FALSE(o.write_enabled); }},
        {"word read", [](auto& o) { o.words[5] = 0x1357; }, [](P& p, Outputs& out) { return p.Read_Encoder_Word(5, &out.u16); },
         1, cat({req(5, 0, 10), {r(0xFE2C, 2)}}), {8, 1}, [](const Outputs& out, auto&) { EXPECT_EQ(out.u16, 0x1357); }},
        {"word write: address to data, value to index", nullptr,
         [](P& p, auto&) { return p.Write_Encoder_Word(5, 0x77); }, 1, cat({req(5, 0x77, 9), {r(0xFE2A, 2)}}), {4},
         [](auto&, auto& o) { EXPECT_EQ(o.words[5], 0x77); }},
        {"setting FE, acknowledge read after the idle", nullptr, [](P& p, auto&) { return p.Set_Encoder_Setting_FE(0x12); },
         1, cat({req(0x4F, 0x12FE, 8), {r(0xFE2A, 2), r(0xFE2A, 2)}}), {1, 8},
         [](auto&, auto& o) { EXPECT_EQ(o.settings[0xFE], 0x12); }},
        {"setting FA keeps the value's low byte", nullptr, [](P& p, auto&) { return p.Set_Encoder_Setting_FA(0x0102); }, 1,
         req(0x4F, 0x02FA, 8), {8}, nullptr},
        {"dword: three low bytes to settings 6 to 8", nullptr,
         [](P& p, auto&) { return p.Write_Encoder_Dword(0x0A0B0C0D); }, 1,
         cat({req(0x4F, 0x0D06, 8), kProbe, req(0x4F, 0x0C07, 8), kProbe, req(0x4F, 0x0B08, 8), kProbe}),
         {3, 3, 8, 7, 16, 3, 3, 8, 7, 16, 3, 3, 8, 7, 16},
         [](auto&, auto& o) {
             EXPECT_EQ(o.settings[6], 0x0D);
             EXPECT_EQ(o.settings[8], 0x0B);
         }},
        {"memory 8: bank 0x24 whatever the address", [](auto& o) { o.banks[0x24][3] = {0x12AB, 0}; },
         [](P& p, Outputs& out) { return p.Read_Encoder_Memory_8(out.values, 100); }, 1,
         cat({req(0x56, 0x24, 8), req(0, 0, 12), {r(0xFE2C, 2)}, req(1, 0, 12), {r(0xFE2C, 2)}, req(2, 0, 12),
              {r(0xFE2C, 2)}, req(3, 0, 12), {r(0xFE2C, 2)}, req(4, 0, 12), {r(0xFE2C, 2)}, req(5, 0, 12),
              {r(0xFE2C, 2)}, req(6, 0, 12), {r(0xFE2C, 2)}, req(7, 0, 12), {r(0xFE2C, 2)}}),
         {2, 2, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
         [](const Outputs& out, auto&) {
             EXPECT_EQ(out.values[3], 0xAB);
             EXPECT_EQ(out.values[0], 0);
         }},
        {"temperature correction: the high byte", [](auto& o) { o.banks[0x24][0x4C] = {0xAB12, 0}; },
         [](P& p, Outputs& out) { return p.Read_Temperature_Correction(&out.a); }, 1,
         cat({req(0x56, 0x24, 8), req(0x4C, 0, 12), {r(0xFE2A, 2), r(0xFE2C, 2)}}), {2, 2, 8, 8, 3},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0xAB); }},
        {"position B, signed", [](auto& o) { o.position_b = 0xFFFE; },
         [](P& p, Outputs& out) { return p.Read_Encoder_Position_B(&out.a); }, 1,
         cat({req(0, 0, 0xE3), {r(0xFE2C, 2)}}), {4}, [](const Outputs& out, auto&) { EXPECT_EQ(out.a, -2); }},
        {"counter reset 2 waits for the encoder", nullptr, [](P& p, auto&) { return p.Reset_Encoder_Counter_2(); }, 1,
         cat({req(0xD1, 0x7A55, 8), kProbe}), {7, 166}, [](auto&, auto& o) { EXPECT_EQ(o.stores, 1); }},
        {"correction reset with the high byte of the reset key", nullptr,
         [](P& p, auto&) { return p.Reset_Temperature_Correction(); }, 1, cat({req(0xFF, 0x33, 8), kProbe}),
         {1, 1, 8, 7, 133}, [](auto&, auto& o) { EXPECT_EQ(o.correction_resets, 1); }},
        {"revision", [](auto& o) { o.revision = {0x12AB, 0, 0x0345, 0}; },
         [](P& p, Outputs& out) { return p.Read_Encoder_Revision(&out.a); }, 1, {w(0xFE28, 6), r(0xFE2C, 4)}, {10},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0xAB * 256 + 0x345); }},
        {"barcode A is not written", nullptr, [](P& p, auto&) { return p.Write_Barcode_A(L"AB"); }, 1, {}, {}, nullptr},
        {"a barcode over 18 bytes is refused", nullptr,
         [](P& p, auto&) { return p.Write_Barcode_B(L"ABCDEFGHIJKLMNOPQRS"); }, 0, {}, {}, nullptr},
        {"empty operations", nullptr,
         [](P& p, Outputs& out) {
             return p.Read_Encoder_Memory_8_Short(out.values, 0) + p.Set_Encoder_Setting_FE_Zero() +
                    p.Read_Encoder_Memory_2280(out.values) + 10 * p.Set_Encoder_Setting_02();
         },
         3, {}, {}, [](const Outputs& out, auto&) { EXPECT_EQ(out.values[0], -7); }},
    };
}

TEST(EncOpen, SharedOperations)
{
    {
        SCOPED_TRACE("Kvr_Vel_OpenPTCL");
        run_rows<Kvr_Vel_OpenPTCL>(shared_rows<Kvr_Vel_OpenPTCL>());
    }
    {
        SCOPED_TRACE("Kvr_Vel_OpenPTCL_AM3");
        run_rows<Kvr_Vel_OpenPTCL_AM3>(shared_rows<Kvr_Vel_OpenPTCL_AM3>());
    }
}

TEST(EncOpen, WhereTheVariantDiffers)
{
    using O = Kvr_Vel_OpenPTCL;
    using A = Kvr_Vel_OpenPTCL_AM3;
    auto counters = [](auto& o) { o.counters = {0x00010002, 0x00030004, 0x00050006, 0x00070008}; };
    auto position = [](auto& o) {
        o.parameters[0x06CC] = 0x00120034;
        o.parameters[0x05F0] = 0x00560078;
    };
    const Strings fetch = cat({req(0, 0, 7), {r(0xFE2C, 2), r(0xFE2E, 2)}});
    run_rows<O>({
        {"counter 0: three selections", counters, [](O& p, Outputs& out) { return p.Read_Encoder_Counter_0(&out.a); },
         1, cat({req(0x19, 0x1D, 8), req(0x19, 0x1D, 8), req(0x19, 0x1D, 8), {r(0xFE2C, 2)}}),
         {2, 2, 8, 2, 2, 8, 2, 2, 8, 10}, [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0x00010002); }},
        {"counter 1: three selections", counters, [](O& p, Outputs& out) { return p.Read_Encoder_Counter_1(&out.a); },
         1, cat({req(0x19, 0x1E, 8), req(0x19, 0x1E, 8), req(0x19, 0x1E, 8), {r(0xFE2C, 2)}}), {10, 10, 10, 10},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0x00030004); }},
        {"counter 2: one selection", counters, [](O& p, Outputs& out) { return p.Read_Encoder_Counter_2(&out.a); }, 1,
         cat({req(0x19, 0x1F, 8), {r(0xFE2C, 2)}}), {15, 10},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0x00050006); }},
        {"position: parameter 0x06CC", position, [](O& p, Outputs& out) { return p.Read_Encoder_Position(&out.a); }, 1,
         cat({req(0x87, 0x06CC, 8), {r(0xFE2A, 2)}, fetch}), {2, 2, 8, 2, 2, 8, 2, 2},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0x00120034); }},
        {"position: busy after the selection", [](auto& o) { o.busy_after[0x100 + 0x87] = 1; },
         [](O& p, Outputs& out) { return p.Read_Encoder_Position(&out.a); }, 0,
         cat({req(0x87, 0x06CC, 8), {r(0xFE2A, 2)}}), {2, 2, 8}, [](const Outputs& out, auto&) { EXPECT_EQ(out.a, -7); }},
        {"calibration with the Tav keys and no reset", [](auto& o) { o.banks[0x24][0x4C] = {0xFF00, 0}; },
         [](O& p, Outputs& out) { return p.Calibrate_Temperature(&out.step); }, 1,
         cat({req(0x4B, 0x6E7F, 11), kProbe, req(0x56, 0x24, 8), req(0x4C, 0, 12), {r(0xFE2A, 2), r(0xFE2C, 2)}}),
         {10, 10, 10, 1500, 7, 166, 2, 2, 8, 8, 3, 50},
         [](const Outputs& out, auto& o) {
             EXPECT_EQ(out.step, 1);
             EXPECT_EQ(o.calibrations, 1);
             EXPECT_EQ(o.correction_resets, 0);
         }},
        {"calibration: the encoder never gets ready", [](auto& o) { o.busy_after[11] = 1000; o.busy_after[10] = 1000; },
         [](O& p, Outputs& out) { return p.Calibrate_Temperature(&out.step); }, 0,
         [] {
             Strings s = req(0x4B, 0x6E7F, 11);
             for (int i = 0; i < 30; ++i) s = cat({s, kProbe});
             return s;
         }(),
         [] {
             Pauses p{10, 10, 10, 1500};
             for (int i = 0; i < 30; ++i) p.insert(p.end(), {7, 166});
             return p;
         }(),
         [](const Outputs& out, auto&) { EXPECT_EQ(out.step, 6); }},
    });
    run_rows<A>({
        {"counter 0 and 1 not implemented", counters,
         [](A& p, Outputs& out) { return p.Read_Encoder_Counter_0(&out.a) + p.Read_Encoder_Counter_1(&out.a); }, 0, {}, {},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, -7); }},
        {"counter 2 and 3 empty", counters,
         [](A& p, Outputs& out) { return p.Read_Encoder_Counter_2(&out.a) + p.Read_Encoder_Counter_3(&out.a); }, 2, {}, {},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, -7); }},
        {"position: parameter 0x05F0", position, [](A& p, Outputs& out) { return p.Read_Encoder_Position(&out.a); }, 1,
         cat({req(0x87, 0x05F0, 8), {r(0xFE2A, 2)}, fetch}), {2, 2, 8, 2, 2, 8, 2, 2},
         [](const Outputs& out, auto&) { EXPECT_EQ(out.a, 0x00560078); }},
        {"calibration with the newer words, a correction above 255 reset", [](auto& o) { o.memory[0x244C] = 0x0123; },
         [](A& p, Outputs& out) { return p.Calibrate_Temperature(&out.step); }, 1,
         cat({req(0x1C2B, 0x2D3E, 0xB0), kProbe, {w(0xFE26, 0x244C), w(0xFE28, 0xC0), r(0xFE2A, 2), r(0xFE2C, 4)},
              {w(0xFE26, 0x33FF), w(0xFE28, 0x8E)}, kProbe}),
         {10, 10, 10, 1500, 7, 133, 8, 10, 7, 133, 50},
         [](const Outputs& out, auto& o) {
             EXPECT_EQ(out.step, 4);
             EXPECT_EQ(o.calibrations, 1);
             EXPECT_EQ(o.correction_resets, 1);
         }},
        {"calibration, correction of 255 kept", [](auto& o) { o.memory[0x244C] = 0x00FF; },
         [](A& p, Outputs& out) { return p.Calibrate_Temperature(&out.step); }, 1,
         cat({req(0x1C2B, 0x2D3E, 0xB0), kProbe, {w(0xFE26, 0x244C), w(0xFE28, 0xC0), r(0xFE2A, 2), r(0xFE2C, 4)}}),
         {10, 10, 10, 1500, 7, 133, 8, 50}, [](const Outputs& out, auto&) { EXPECT_EQ(out.step, 1); }},
        {"own operations that do nothing", nullptr, [](A& p, auto&) { return p.Accept_Own_1(5) + p.Accept_Own_2(6); }, 2,
         {}, {}, nullptr},
    });
}

// The tunnel wait polls again at once; each poll is one exchange, so the budget bounds it.
template <class P> void expect_wait_budget(uint32_t budget)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    P p;
    ASSERT_TRUE(rig.connect(p));
    rig.with([](auto&, sim::Sim_Encoder_Open& o, auto&) { o.never_idle = true; });
    ASSERT_EQ(p.Write_Drive_Register(0xFE28, 10), 1);   // a code the model takes: its acknowledge stays busy
    rig.reset();
    const uint32_t start = rig.clock.tick_count();
    EXPECT_EQ(p.Wait_Tunnel_Idle(), 0);
    const uint32_t spent = rig.clock.tick_count() - start;
    EXPECT_TRUE(rig.clock.sleeps.empty());
    EXPECT_GE(spent, budget);
    EXPECT_LE(spent, budget + enctest::Exchange_Clock::kStepMs);
    EXPECT_EQ(rig.requests().size(), size_t(budget / enctest::Exchange_Clock::kStepMs));
}

TEST(EncOpen, TunnelWaitBudgets)
{
    expect_wait_budget<Kvr_Vel_OpenPTCL>(1500);
    expect_wait_budget<Kvr_Vel_OpenPTCL_AM3>(1000);
}

TEST(EncOpen, BarcodeBRoundTripWithoutEnable)
{
    for (const std::wstring text : {L"AB", L"ABCDEFGHIJKLMNOPQR", L"\u00c4rger"}) {
        Rig rig;
        ASSERT_TRUE(rig.ok);
        Kvr_Vel_OpenPTCL p;
        ASSERT_TRUE(rig.connect(p));
        ASSERT_EQ(p.Write_Barcode_B(text), 1);
        for (const auto& s : rig.requests()) EXPECT_NE(s, w(0xFE24, 0xB5));
        std::wstring back;
        EXPECT_EQ(p.Read_Barcode_B(&back), 1);
        EXPECT_EQ(back, text);
        if (text == L"AB")
            rig.with([](auto&, sim::Sim_Encoder_Open& o, auto&) {
                EXPECT_EQ(o.words[10], 0x4142);
                for (int i = 11; i <= 18; ++i) EXPECT_EQ(o.words[size_t(i)], 0);
            });
    }
}

TEST(EncOpen, MissingOrInvalidSettingsSendNothing)
{
    using R = encfw::Code_Role;
    struct Case {
        const char* name;
        R role;
        std::vector<uint16_t> value;   // empty: missing
        std::function<int(Kvr_Vel_OpenPTCL&)> op;
    };
    uint8_t step = 9;
    const Case cases[] = {
        {"store key", R::Store_Key, {}, [](auto& p) { return p.Reset_Encoder_Counter_1(); }},
        {"memory write key", R::Memory_Write_Key, {}, [](auto& p) { return p.Enable_Memory_Write(); }},
        {"reset key missing", R::Correction_Reset_Key, {}, [](auto& p) { return p.Reset_Temperature_Correction(); }},
        {"reset key without 0xFF", R::Correction_Reset_Key, {0x3305}, [](auto& p) { return p.Reset_Temperature_Correction(); }},
        {"calibration keys", R::Tav_Calibration_Keys, {}, [&](auto& p) { return p.Calibrate_Temperature(&step); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.ok);
        if (c.value.empty()) rig.codes.clear(c.role);
        else rig.codes.set(c.role, c.value);
        Kvr_Vel_OpenPTCL p;
        ASSERT_TRUE(rig.connect(p));
        EXPECT_EQ(c.op(p), 0);
        EXPECT_TRUE(rig.requests().empty());
    }
    EXPECT_EQ(step, 9);
}

TEST(EncOpen, ScopeFrameOf132Bytes)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_OpenPTCL_AM3 p;
    ASSERT_TRUE(rig.connect(p));
    std::vector<uint8_t> payload(128);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i + 1);
    rig.drive.send_raw(sim::Sim_Drive::receive_frame(true, 136, payload));
    int32_t first[32], second[32], count = 0;
    ASSERT_EQ(p.Read_Scope_Frame(first, second, &count), 1);
    EXPECT_EQ(count, 32);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(second[i], first[i + 1]);
    EXPECT_EQ(first[0], int32_t(0x04030201));
    EXPECT_EQ(second[30], first[31]);   // second[31] is the frame's check, as the frame lays it out
}

} // namespace
