// The Nikon-protocol class against the simulated drive and its Nikon encoder model: the
// requests in order from the drive's log, the pauses from the recording clock, results
// and outputs; round trips through the encoder's word store and registers.
#include "Open_Nikon_Rig.h"
#include "protocol/Kvr_Vel_NikonPTCL.h"
#include "tests/sim/Sim_Encoder_Nikon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rig = enctest::Class_Rig<sim::Sim_Encoder_Nikon>;
using Strings = std::vector<std::string>;
using Pauses = std::vector<uint32_t>;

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
Strings cat(std::initializer_list<Strings> parts)
{
    Strings out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A Nikon read command sent twice (data, index, command) and its answer reads.
Strings sent_twice(int what, int code)
{
    return {w(0xFE24, what), w(0xFE26, 0), w(0xFE28, code), w(0xFE24, what), w(0xFE26, 0), w(0xFE28, code)};
}
Strings word_read(int address)
{
    return cat({sent_twice(address, 0x0D), {r(0xFE2A, 2), r(0xFE2C, 2), r(0xFE2E, 2)}});
}
const Pauses kWordReadPauses{10, 10, 5};
Strings word_write(int address, int value)
{
    return cat({{w(0xFE24, address), w(0xFE26, value), w(0xFE28, 0x0E)}, word_read(address)});
}
const Pauses kWordWritePauses{100, 10, 10, 5};

struct Outputs {
    uint16_t u16 = 0;
    int32_t a = -7, b = -7;
    std::wstring text;
};

struct Row {
    const char* name;
    std::function<void(sim::Sim_Encoder&, sim::Sim_Encoder_Nikon&)> setup;
    std::function<int(Kvr_Vel_NikonPTCL&, Outputs&)> op;
    int result;
    Strings requests;
    Pauses pauses;
    std::function<void(const Outputs&, sim::Sim_Encoder_Nikon&)> check;
};

void run_rows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        ASSERT_TRUE(rig.ok);
        Kvr_Vel_NikonPTCL p;
        ASSERT_TRUE(rig.connect(p));
        rig.with([&](sim::Sim_Encoder& e, sim::Sim_Encoder_Nikon& n, sim::Drive_Model&) {
            e.tunnel_busy_reads = 0;
            if (row.setup) row.setup(e, n);
        });
        Outputs out;
        EXPECT_EQ(row.op(p, out), row.result);
        EXPECT_EQ(rig.requests(), row.requests);
        EXPECT_EQ(rig.clock.sleeps, row.pauses);
        if (row.check) rig.with([&](sim::Sim_Encoder&, sim::Sim_Encoder_Nikon& n, sim::Drive_Model&) { row.check(out, n); });
    }
}

TEST(EncNikon, WordsAndRegisters)
{
    run_rows({
        {"word read", [](auto&, auto& n) { n.words[0x96] = 0x1234; },
         [](auto& p, auto& o) { return p.Read_Encoder_Word(0x96, &o.u16); }, 1, word_read(0x96), kWordReadPauses,
         [](const Outputs& o, auto&) { EXPECT_EQ(o.u16, 0x1234); }},
        {"word read, echo of another address", [](auto&, auto& n) { n.words[0x96] = 0x1234; n.wrong_echoes = 2; },
         [](auto& p, auto& o) { return p.Read_Encoder_Word(0x96, &o.u16); }, 0,
         cat({sent_twice(0x96, 0x0D), {r(0xFE2A, 2), r(0xFE2C, 2)}}), {10, 10},
         [](const Outputs& o, auto&) { EXPECT_EQ(o.u16, 0); }},
        {"word read, busy acknowledge", [](auto&, auto& n) { n.busy_reads = 1; },
         [](auto& p, auto& o) { return p.Read_Encoder_Word(0x96, &o.u16); }, 0,
         cat({sent_twice(0x96, 0x0D), {r(0xFE2A, 2)}}), {10, 10}, nullptr},
        {"word write, read back", nullptr, [](auto& p, auto&) { return p.Write_Encoder_Word(0x20, 0xBEEF); }, 1,
         word_write(0x20, 0xBEEF), kWordWritePauses, [](auto&, auto& n) { EXPECT_EQ(n.words[0x20], 0xBEEF); }},
        {"word write the encoder does not keep", [](auto&, auto& n) { n.unkept = {0x20}; },
         [](auto& p, auto&) { return p.Write_Encoder_Word(0x20, 0xBEEF); }, 0, word_write(0x20, 0xBEEF),
         kWordWritePauses, nullptr},
        {"index 255", [](auto&, auto& n) { n.words[255] = 0x0FF0; },
         [](auto& p, auto& o) { return p.Read_Index255(&o.u16); }, 1, word_read(255), kWordReadPauses,
         [](const Outputs& o, auto&) { EXPECT_EQ(o.u16, 0x0FF0); }},
        {"identification bytes", [](auto&, auto& n) { n.words[198] = 1; n.words[197] = 2; n.words[196] = 3; },
         [](auto& p, auto& o) { return p.Read_Encoder_Id(&o.a); }, 1,
         cat({sent_twice(198, 0x0D), {r(0xFE2A, 2), r(0xFE2C, 2), r(0xFE2E, 2)}, sent_twice(197, 0x0D),
              {r(0xFE2A, 2), r(0xFE2C, 2), r(0xFE2E, 2)}, sent_twice(196, 0x0D),
              {r(0xFE2A, 2), r(0xFE2C, 2), r(0xFE2E, 2)}}),
         {10, 10, 1, 10, 10, 1, 10, 10, 1}, [](const Outputs& o, auto&) { EXPECT_EQ(o.a, 0x10203); }},
        {"register 234 bit 7", [](auto&, auto& n) { n.registers[234] = 0x1234; },
         [](auto& p, auto&) { return p.Set_Register234_Bit7(); }, 1,
         {w(0xFE24, 234), w(0xFE26, 0), w(0xFE28, 0), w(0xFE24, 234), w(0xFE26, 0), w(0xFE28, 0), r(0xFE2A, 2),
          r(0xFE2C, 2), r(0xFE2E, 2), w(0xFE24, 234), w(0xFE26, 0xB4), w(0xFE28, 2), r(0xFE2A, 2), w(0xFE24, 234),
          w(0xFE26, 0), w(0xFE28, 0), w(0xFE24, 234), w(0xFE26, 0), w(0xFE28, 0), r(0xFE2A, 2), r(0xFE2C, 2),
          r(0xFE2E, 2)},
         {1, 1, 10, 1, 1, 10, 100, 10, 10}, [](auto&, auto& n) { EXPECT_EQ(n.registers[234], 0xB4); }},
        {"register 234 not kept", [](auto&, auto& n) { n.registers[234] = 0x0001; n.unkept = {234}; },
         [](auto& p, auto&) { return p.Set_Register234_Bit7(); }, 0,
         {w(0xFE24, 234), w(0xFE26, 0), w(0xFE28, 0), w(0xFE24, 234), w(0xFE26, 0), w(0xFE28, 0), r(0xFE2A, 2),
          r(0xFE2C, 2), r(0xFE2E, 2), w(0xFE24, 234), w(0xFE26, 0x81), w(0xFE28, 2), r(0xFE2A, 2), w(0xFE24, 234),
          w(0xFE26, 0), w(0xFE28, 0), w(0xFE24, 234), w(0xFE26, 0), w(0xFE28, 0), r(0xFE2A, 2), r(0xFE2C, 2),
          r(0xFE2E, 2)},
         {1, 1, 10, 1, 1, 10, 100, 10, 10}, nullptr},
        {"disable command", nullptr, [](auto& p, auto&) { return p.Disable_Memory_Write(); }, 1,
         {w(0xFE24, 0), w(0xFE26, 0), w(0xFE28, 0x0C), r(0xFE2A, 2)}, {3, 3, 6},
         [](auto&, auto& n) { EXPECT_TRUE(n.disabled); }},
        {"dword split at bit 8", nullptr, [](auto& p, auto&) { return p.Write_Encoder_Dword(0x12345); }, 1,
         {w(0xFE24, 0x0123), w(0xFE26, 0x45), w(0xFE28, 0x83), w(0xFE28, 0x70), r(0xFE2A, 2)}, {3, 3, 8, 10, 16},
         nullptr},
        {"the enable sends nothing", nullptr, [](auto& p, auto&) { return p.Enable_Memory_Write(); }, 1, {}, {},
         nullptr},
        {"setting 02 and the correction reset send nothing", nullptr,
         [](auto& p, auto&) { return p.Set_Encoder_Setting_02() + p.Reset_Temperature_Correction(); }, 0, {}, {},
         nullptr},
    });
}

TEST(EncNikon, DriveSide)
{
    const uint32_t kP2_08 = 0x0210;
    run_rows({
        {"special command: four codes", nullptr, [](auto& p, auto&) { return p.Send_Special_Command(); }, 1,
         {w(kP2_08, 0x5A17), w(kP2_08, 0x3C4D), w(kP2_08, 0x7E21), w(kP2_08, 0x6B2E)}, {3, 3, 3, 3}, nullptr},
        {"encoder value from item -124", [](auto& e, auto&) { e.monitor_items[-124] = 0x00050006; },
         [](auto& p, auto& o) { return p.Read_Encoder_Value(&o.a); }, 1, {w(0x22, 123), w(0x04, -124), r(0x12, 2)},
         {3, 10}, [](const Outputs& o, auto&) { EXPECT_EQ(o.a, 0x00050006); }},
        {"temperature from item 38", [](auto& e, auto&) { e.monitor_items[38] = 41; },
         [](auto& p, auto& o) { return p.Read_Encoder_Temperature(&o.a); }, 1,
         {w(0x22, 123), w(0x04, 38), r(0x12, 2)}, {3, 6000}, [](const Outputs& o, auto&) { EXPECT_EQ(o.a, 41); }},
        {"tunnel command 0x0D", nullptr, [](auto& p, auto&) { return p.Send_Tunnel_Command_0D(); }, 1,
         {w(0x22, 123), w(0x04, -167), w(0xFE28, 0x0D)}, {1, 1, 25}, nullptr},
        {"drive function done", [](auto& e, auto&) { e.monitor_items[-167] = 0x20; },
         [](auto& p, auto&) { return p.Run_Drive_Function(); }, 1,
         {w(0x22, 123), w(0x04, -167), w(kP2_08, 0x4D3A), r(0x12, 4)}, {1, 1, 50}, nullptr},
    });
}

TEST(EncNikon, DriveFunctionGivesUpAfterItsBudget)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_TRUE(rig.connect(p));
    rig.with([](sim::Sim_Encoder& e, auto&, auto&) { e.linked = false; });
    const uint32_t start = rig.clock.tick_count();
    EXPECT_EQ(p.Run_Drive_Function(), 0);
    const uint32_t spent = rig.clock.tick_count() - start;
    EXPECT_GE(spent, 2500u);
    EXPECT_LT(spent, 2700u);
}

TEST(EncNikon, WaitTunnelIdlePausesBetweenPollsAndEndsAtItsBudget)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_TRUE(rig.connect(p));
    rig.with([](auto&, sim::Sim_Encoder_Nikon& n, auto&) { n.never_idle = true; });
    ASSERT_EQ(p.Write_Drive_Register(0xFE28, 0x0C), 1);   // a Nikon command whose acknowledge stays busy
    rig.reset();
    const uint32_t start = rig.clock.tick_count();
    EXPECT_EQ(p.Wait_Tunnel_Idle(), 0);
    const uint32_t spent = rig.clock.tick_count() - start;
    EXPECT_GE(spent, 1500u);
    EXPECT_LT(spent, 1520u);
    for (uint32_t s : rig.clock.sleeps) EXPECT_EQ(s, 5u);
    EXPECT_EQ(rig.requests().size(), rig.clock.sleeps.size());   // a pause after every busy poll
}

TEST(EncNikon, BarcodesRoundTripAndRefuseWhatDoesNotFit)
{
    struct Case {
        std::wstring text;
        int written;
    };
    const Case cases[] = {
        {L"AB", 1}, {L"ABCDEFGHIJKLMNOPQR", 1}, {L"\u00c4pfel-7", 1}, {L"ABCDEFGHIJKLMNOPQRS", 0}, {L"\u00c4BCDEFGHIJKLMNOPQR", 0},
    };
    for (const Case& c : cases)
        for (bool a : {true, false}) {
            SCOPED_TRACE(std::string(a ? "A " : "B ") + std::to_string(c.text.size()));
            Rig rig;
            ASSERT_TRUE(rig.ok);
            Kvr_Vel_NikonPTCL p;
            ASSERT_TRUE(rig.connect(p));
            rig.with([](auto&, sim::Sim_Encoder_Nikon& n, auto&) { n.words.fill(0x5555); });
            const int res = a ? p.Write_Barcode_A(c.text) : p.Write_Barcode_B(c.text);
            EXPECT_EQ(res, c.written);
            const int first = a ? 2 : 13;
            if (!c.written) {
                EXPECT_TRUE(rig.requests().empty());
                continue;
            }
            std::wstring back;
            EXPECT_EQ(a ? p.Read_Barcode_A(&back) : p.Read_Barcode_B(&back), 1);
            EXPECT_EQ(back, c.text);
            rig.with([&](auto&, sim::Sim_Encoder_Nikon& n, auto&) {
                EXPECT_EQ(n.words[size_t(first) - 1], 0x5555);   // only the nine words change
                EXPECT_EQ(n.words[size_t(first) + 9], 0x5555);
                if (c.text == L"AB") {
                    EXPECT_EQ(n.words[size_t(first)], 0x4142);
                    for (int i = 1; i < 9; ++i) EXPECT_EQ(n.words[size_t(first + i)], 0);
                }
            });
        }
}

TEST(EncNikon, BarcodeReadTakesAFailedWordAsZero)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_TRUE(rig.connect(p));
    rig.with([](auto&, sim::Sim_Encoder_Nikon& n, auto&) {
        n.words[13] = 0x4142;
        n.words[14] = 0x4300;
        n.words[15] = 0x4445;
        n.busy_reads = 1;   // every word read fails
    });
    std::wstring text = L"old";
    EXPECT_EQ(p.Read_Barcode_B(&text), 1);
    EXPECT_EQ(text, L"");
}

TEST(EncNikon, SineTableRoundTrip)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_TRUE(rig.connect(p));
    int32_t values[32], back[32];
    for (int i = 0; i < 32; ++i) values[i] = 0x10000 * (i % 3) + 1000 * i + 7;   // high bits are cut
    EXPECT_EQ(p.Write_Table(values), 1);
    rig.with([&](auto&, sim::Sim_Encoder_Nikon& n, auto&) {
        EXPECT_EQ(n.words[163], values[0] & 0xFFFF);
        EXPECT_EQ(n.words[132], values[31] & 0xFFFF);
        EXPECT_EQ(n.words[121], 3);
    });
    EXPECT_EQ(p.Read_Table(back), 1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back[i], values[i] & 0xFFFF) << i;
    rig.reset();
    EXPECT_EQ(p.Clear_Table(), 1);
    // 33 words, each written twice with 10 ms after each write.
    size_t writes = 0;
    for (const auto& s : rig.requests())
        if (s == w(0xFE28, 0x0E)) ++writes;
    EXPECT_EQ(writes, 66u);
    rig.with([&](auto&, sim::Sim_Encoder_Nikon& n, auto&) {
        for (int k = 132; k <= 163; ++k) EXPECT_EQ(n.words[size_t(k)], 0) << k;
        EXPECT_EQ(n.words[121], 0);
    });
    EXPECT_EQ(p.Read_Table(back), 1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(back[i], 0);
}

TEST(EncNikon, ScopeFrameReadsPastTheFrameAsZero)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_TRUE(rig.connect(p));
    std::vector<uint8_t> payload(160);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 3 + 1);
    rig.drive.send_raw(sim::Sim_Drive::receive_frame(true, 168, payload));
    int32_t first[41], second[41], count = 0;
    std::fill(std::begin(second), std::end(second), -1);
    ASSERT_EQ(p.Read_Scope_Frame(first, second, &count), 1);
    EXPECT_EQ(count, 41);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(second[i], first[i + 1]) << i;
    EXPECT_EQ(first[0], int32_t(0x0A070401));
    EXPECT_EQ(second[40], 0);   // past the 164 bytes the master hands over
}

TEST(EncNikon, TunnelGeneration)
{
    struct Case {
        uint16_t word;
        int result, generation;
    };
    const Case cases[] = {{0xA123, 1, 1}, {0x00B7, 1, 2}, {0x0ABC, 1, 1}, {0x0C00, 0, -1}, {0, 0, -1}};
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_TRUE(rig.connect(p));
    for (const Case& c : cases) {
        rig.with([&](auto&, auto&, sim::Drive_Model& m) { m.set_reg(1, 0xFE20, c.word); });
        int32_t raw = -1, gen = -1;
        EXPECT_EQ(p.Read_Tunnel_Generation(&raw, &gen), c.result) << c.word;
        EXPECT_EQ(raw, c.word);
        EXPECT_EQ(gen, c.generation) << c.word;
    }
}

TEST(EncNikon, ConnectsAsStation255)
{
    Rig rig;
    ASSERT_TRUE(rig.ok);
    Kvr_Vel_NikonPTCL p;
    ASSERT_EQ(p.Connect_Drive(enctest::kRigPort, 10, 921600, 1), 1);
    uint8_t st = 0;
    p.Master().GetStation(st);
    EXPECT_EQ(st, 255);
    uint16_t drive = 0;
    EXPECT_EQ(p.Read_Station_Address(&drive), 1);
    EXPECT_EQ(drive, 1);
}

TEST(EncNikon, FitPolynomial)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::vector<double> x, y;
        int degree;
        std::vector<double> expected;   // NaN: every coefficient NaN; empty: nothing written
    };
    std::vector<double> many_x(100), many_y(100);
    for (int i = 0; i < 100; ++i) {
        many_x[size_t(i)] = i * 0.01;
        many_y[size_t(i)] = 1 + i * 0.02;
    }
    const std::vector<Case> cases = {
        {"line", {1, 2, 3}, {2, 4, 6}, 1, {0, 2}},
        {"mean", {1, 2, 3}, {2, 4, 6}, 0, {4}},
        {"parabola", {-1, 0, 1, 2}, {2, 1, 2, 5}, 2, {1, 0, 1}},
        {"degree not below the count", {1, 2}, {1, 3}, 2, {nan}},
        {"degree above 64", many_x, many_y, 65, {nan}},
        {"equal x values", {2, 2, 2}, {1, 2, 4}, 1, {nan}},
        {"no points", {}, {}, 1, {}},
        {"negative degree", {1, 2, 3}, {2, 4, 6}, -1, {}},
    };
    Kvr_Vel_NikonPTCL p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = std::max(c.degree + 1, 1);
        std::vector<double> coef(size_t(n) + 1, 12345.0);
        p.Fit_Polynomial(int(c.x.size()), c.x.data(), c.y.data(), c.degree, coef.data());
        EXPECT_EQ(coef[size_t(n)], 12345.0);   // nothing past degree + 1
        if (c.expected.empty()) {
            for (double v : coef) EXPECT_EQ(v, 12345.0);
        } else if (std::isnan(c.expected[0])) {
            for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(coef[size_t(i)])) << i << " " << coef[size_t(i)];
        } else {
            for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(coef[i], c.expected[i], 1e-9) << i;
        }
    }
    double c1[2] = {7, 7};
    p.Fit_Polynomial(3, nullptr, nullptr, 1, c1);
    EXPECT_EQ(c1[0], 7);
}

} // namespace
