// The two Vel-protocol variant classes (one behaviour under two names) where they differ
// from the ordinary class, and what all three share: barcodes, the generation word,
// scope frames, missing guard values, round trips and the retry loops against the
// encoder's faults.
#include "Vel_Rig.h"
#include "platform/CodePage.h"
#include "protocol/Kvr_Vel_VelPTCL.h"
#include "protocol/Kvr_Vel_VelPTCL_DDM.h"
#include "protocol/Kvr_Vel_VelPTCL_LHP.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {

using enctest::Vel_Rig;
using Log = std::vector<std::string>;
using Sleeps = std::vector<uint32_t>;
using Vel = sim::Sim_Encoder_Vel;
const std::string kAck = "R 0xFE2A*2";

template <class C> struct Row {
    const char* name;
    std::function<void(Vel&)> setup;
    std::function<int(C&, int32_t*)> call;
    int result;
    Log requests;
    Sleeps sleeps;
    int64_t value = -1;
    std::function<void(Vel&)> check{};
};

template <class C> void run_rows(const std::vector<Row<C>>& rows, uint8_t station)
{
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Vel_Rig<C> rig(enctest::vel_codes(), station);
        ASSERT_TRUE(rig.ok);
        {
            std::lock_guard lk(rig.drive.lock());
            rig.enc.monitor_items = {{-124, 0x00030004}, {38, 0x00000041}, {-88, 0x0000BEEF}};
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

template <class C> std::vector<Row<C>> variant_rows()
{
    const Log enable = {"W 0xFE26=0xA55A", "W 0xFE28=0x0085", "R 0xFE2E*4"};
    auto cat = [](Log a, const Log& b) { a.insert(a.end(), b.begin(), b.end()); return a; };
    return {
        {"station read echoes 255", {}, [](C& c, int32_t* v) { uint16_t s = 0; int r = c.Read_Station_Address(&s); *v = s; return r; },
         1, {"R 0x0300*2"}, {}, 255},
        {"monitor word: 7 ms after the request", {}, [](C& c, int32_t* v) { uint16_t w = 0; int r = c.Read_Monitor_Word(&w); *v = w; return r; },
         1, {"W 0x0004=0xFFA8", "W 0x0022=0x007B", kAck, "R 0x0012*2"}, {7, 7}, 0xBEEF},
        {"encoder value from the monitor", {}, [](C& c, int32_t* v) { return c.Read_Encoder_Value(v); }, 1,
         {"W 0x0022=0x007B", "W 0x0004=0xFF84", "R 0x0012*2"}, {3, 10}, 0x00030004},
        {"temperature from the monitor", {}, [](C& c, int32_t* v) { return c.Read_Encoder_Temperature(v); }, 1,
         {"W 0x0022=0x007B", "W 0x0004=0x0026", "R 0x0012*2"}, {3, 6000}, 0x41},
        {"setting 2 sends nothing", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_02(); }, 0, {}, {}},
        {"tunnel block: 6 ms", {}, [](C& c, int32_t*) { return c.Write_Tunnel_Block(0, 1, 2, 0x29); }, 1,
         {"B 0x0001 0x0002 0x0029"}, {6}},
        {"memory write confirmed", {}, [](C& c, int32_t*) { return c.Enable_Memory_Write(); }, 1, enable, {4}},
        {"memory write: a wrong answer is tried again", [](Vel& e) { e.wrong_write_answers = 2; },
         [](C& c, int32_t*) { return c.Enable_Memory_Write(); }, 1, cat(cat(enable, enable), enable), {4, 10, 4, 10, 4}},
        {"memory write: three wrong answers", [](Vel& e) { e.wrong_write_answers = 3; },
         [](C& c, int32_t*) { return c.Enable_Memory_Write(); }, 0, cat(cat(enable, enable), enable), {4, 10, 4, 10, 4}},
        {"disable: 5 ms", {}, [](C& c, int32_t*) { return c.Disable_Memory_Write(); }, 1,
         {"W 0xFE26=0x0000", "W 0xFE28=0x0084", kAck}, {5}},
        {"write word: 5 ms", [](Vel& e) { e.write_enabled = true; }, [](C& c, int32_t*) { return c.Write_Encoder_Word(7, 0x77); }, 1,
         {"W 0xFE24=0x0077", "W 0xFE26=0x0007", "W 0xFE28=0x0090", kAck}, {5}},
        {"setting 0xFE checked", {}, [](C& c, int32_t*) { return c.Set_Encoder_Setting_FE(1); }, 1,
         {"W 0xFE26=0x01FE", "W 0xFE28=0x008E", kAck, kAck}, {5}},
        {"counter 2 reset without a pause", {}, [](C& c, int32_t*) { return c.Reset_Encoder_Counter_2(); }, 1,
         {"W 0xFE26=0x0002", "W 0xFE28=0x0080"}, {}},
        {"double word split at bit 8", {}, [](C& c, int32_t*) { return c.Write_Encoder_Dword(0x1234); }, 1,
         {"W 0xFE24=0x0012", "W 0xFE26=0x0034", "W 0xFE28=0x0083", "W 0xFE28=0x0070", kAck}, {3, 3, 8, 10, 16}},
        {"memory 0x044C: 8 ms", [](Vel& e) { e.memory[0x044C] = 9; }, [](C& c, int32_t* v) { return c.Read_Encoder_Memory_044C(v); },
         1, {"W 0xFE26=0x044C", "W 0xFE28=0x00C0", kAck, "R 0xFE2C*2"}, {8, 3}, 9},
        {"word 112 fails with the enable", [](Vel& e) { e.wrong_write_answers = 3; },
         [](C& c, int32_t*) { return c.Write_Encoder_Word_112(1); }, 0, cat(cat(enable, enable), enable), {4, 10, 4, 10, 4}},
        {"revision scaled by 256", [](Vel& e) { e.revision = {0xAB12, 0x0034}; }, [](C& c, int32_t* v) { return c.Read_Encoder_Revision(v); },
         1, {"W 0xFE28=0x0060", "R 0xFE2C*4"}, {10}, 0x1234},
        {"encoder type 100", {}, [](C& c, int32_t*) { return c.Configure_Encoder_Type(100); }, 1,
         cat(enable, {"W 0xFE24=0x000F", "W 0xFE26=0x0071", "W 0xFE28=0x0090", kAck}), {4, 5, 200}, -1,
         [](Vel& e) { EXPECT_EQ(e.words[113], 0x0F); }},
        {"encoder type 106 is not known", {}, [](C& c, int32_t*) { return c.Configure_Encoder_Type(106); }, 1, enable, {4, 200}},
        {"turn and position", {}, [](C& c, int32_t* v) { int32_t b = 0; uint16_t s = 0; int r = c.Read_Turn_And_Position(v, &b, &s); return r; },
         1, {"W 0x0062=0x0001", "R 0x0062*2", "R 0x0062*2", "R 0x0062*2", "R 0x0064*2", "R 0x0066*2", "R 0x0068*2"},
         {10, 10, 10, 10, 3, 3}},
        {"query counter 0", [](Vel& e) { e.counters[0] = 5; }, [](C& c, int32_t* v) { return c.Query_Encoder_Counter_0(v); }, 1,
         {"W 0xFE26=0x0000", "W 0xFE28=0x008F", "W 0xFE26=0x0000", "W 0xFE28=0x008F", "W 0xFE26=0x0000", "W 0xFE28=0x008F",
          "R 0xFE2E*2"},
         {2, 7, 2, 7, 2, 7, 10}, 5},
        {"operations left at the default", {},
         [](C& c, int32_t* v) {
             Kvr_Model& m = c;
             int32_t a = 0, b[2048] = {};
             uint16_t s = 0;
             *v = m.Read_Position_And_Turn(&a, &a, &s) + m.Read_Encoder_Counter_0(&a) + m.Read_Encoder_Counter_1(&a) +
                  m.Write_Table(b) + m.Read_Table(b) + m.Write_Encoder_Word_113(1) + m.Enter_Boot_Mode() +
                  m.Read_Encoder_Memory_2200(b, 4) + m.Read_Monitor_18(&a) + m.Apply_Temperature_Correction();
             return 0;
         },
         0, {}, {}, 0},
    };
}

TEST(VelVariants, DifferencesFromTheOrdinaryClass)
{
    {
        SCOPED_TRACE("DDM");
        run_rows(variant_rows<Kvr_Vel_VelPTCL_DDM>(), 255);
    }
    {
        SCOPED_TRACE("LHP");
        run_rows(variant_rows<Kvr_Vel_VelPTCL_LHP>(), 255);
    }
}

// A reply that carries another station than 255 is not taken.
TEST(VelVariants, StationReadNeedsTheEcho)
{
    Vel_Rig<Kvr_Vel_VelPTCL_DDM> rig(enctest::vel_codes(), 1);
    ASSERT_TRUE(rig.ok);
    uint16_t s = 0;
    EXPECT_EQ(rig.obj->Read_Station_Address(&s), 0);
    Vel_Rig<Kvr_Vel_VelPTCL> plain(enctest::vel_codes(), 5);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.obj->Read_Station_Address(&s), 1);
    EXPECT_EQ(s, 5);
}

// ---------------- shared by all three ----------------
template <class F> void for_each_class(F f)
{
    f(std::type_identity<Kvr_Vel_VelPTCL>{}, "ordinary", uint8_t(1));
    f(std::type_identity<Kvr_Vel_VelPTCL_DDM>{}, "DDM", uint8_t(255));
    f(std::type_identity<Kvr_Vel_VelPTCL_LHP>{}, "LHP", uint8_t(255));
}

TEST(VelShared, GenerationWord)
{
    struct Case {
        uint16_t word;
        int ordinary, variant;   // generation, 0: fails
    };
    const Case cases[] = {{0xA123, 3, 3}, {0xB000, 2, 2}, {0xB123, 2, 2}, {0x0ABC, 3, 3},
                          {0xC000, 1, 0}, {0x0000, 0, 0}, {0x0123, 0, 0}, {0xFFFF, 0, 0}};
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(c.word));
            Vel_Rig<C> rig(enctest::vel_codes(), st);
            ASSERT_TRUE(rig.ok);
            rig.with_vel([&](Vel& e) { e.generation_word = c.word; });
            int32_t raw = -1, gen = -1;
            const int want = std::is_same_v<C, Kvr_Vel_VelPTCL> ? c.ordinary : c.variant;
            EXPECT_EQ(rig.obj->Read_Tunnel_Generation(&raw, &gen), want ? 1 : 0);
            EXPECT_EQ(raw, c.word);   // handed out whatever the digit
            EXPECT_EQ(gen, want ? want : -1);
        }
    });
}

TEST(VelShared, BarcodesRoundTripAndRefuseWhatDoesNotFit)
{
    struct Case {
        const char* page;
        std::wstring text;
        bool fits;
        std::vector<uint16_t> words;   // the first words written, when it fits
    };
    const std::wstring eighteen = L"ABCDEFGHIJKLMNOPQR";
    const Case cases[] = {
        {"UTF-8", L"AB", true, {0x4142, 0, 0}},
        {"UTF-8", eighteen, true, {0x4142, 0x4344}},
        {"UTF-8", eighteen + L"S", false, {}},
        {"UTF-8", L"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4", true, {0xC3A4}},   // 18 bytes
        {"UTF-8", L"\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4", false, {}},   // 20 bytes
        {"CP1252", L"\u00e9t\u00e9", true, {0xE974, 0xE900}},
        {"CP1252", L"\u4e2d", false, {}},   // not in the code page
        {"CP1252", L"", true, {0, 0}},
    };
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        for (const Case& c : cases)
            for (int which : {0, 10}) {
                SCOPED_TRACE(std::string(name) + " " + c.page + " " + platform::wide_to_utf8(c.text) + " at word " +
                             std::to_string(which));
                testsupport::Code_Page_Scope code_page(c.page);
                Vel_Rig<C> rig(enctest::vel_codes(), st);
                ASSERT_TRUE(rig.ok);
                rig.with_vel([&](Vel& e) { e.words.fill(0xFFFF); });
                rig.reset_log();
                const int r = which ? rig.obj->Write_Barcode_B(c.text) : rig.obj->Write_Barcode_A(c.text);
                EXPECT_EQ(r, c.fits ? 1 : 0);
                if (!c.fits) {
                    EXPECT_TRUE(rig.log().empty());
                    continue;
                }
                rig.with_vel([&](Vel& e) {
                    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(e.words[which + i], c.words[i]) << i;
                    EXPECT_EQ(e.words[which + 9], 0xFFFF);   // nothing past the nine words
                });
                std::wstring back;
                EXPECT_EQ(which ? rig.obj->Read_Barcode_B(&back) : rig.obj->Read_Barcode_A(&back), 1);
                EXPECT_EQ(back, c.text);
            }
    });
}

TEST(VelShared, ScopeFrameReadsNothingPastTheFrame)
{
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        SCOPED_TRACE(name);
        Vel_Rig<C> rig(enctest::vel_codes(), st);
        ASSERT_TRUE(rig.ok);
        std::vector<uint8_t> payload(160);
        for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i * 3 + 1);
        const auto frame = sim::Sim_Drive::receive_frame(true, 168, payload);
        rig.drive.send_raw(frame);
        int32_t first[41], second[41], count = 0;
        std::fill(std::begin(first), std::end(first), -1);
        std::fill(std::begin(second), std::end(second), -1);
        ASSERT_EQ(rig.obj->Read_Scope_Frame(first, second, &count), 1);
        EXPECT_EQ(count, 41);
        auto le = [&](size_t at) {
            return int32_t(frame[at] | frame[at + 1] << 8 | frame[at + 2] << 16 | uint32_t(frame[at + 3]) << 24);
        };
        for (int i = 0; i <= 40; ++i) EXPECT_EQ(first[i], le(4 + 4 * size_t(i))) << i;   // first[40]: the CRC-32
        for (int i = 0; i < 40; ++i) EXPECT_EQ(second[i], first[i + 1]) << i;
        EXPECT_EQ(second[40], 0);
    });
}

TEST(VelShared, MissingGuardValuesSendNothing)
{
    using R = encfw::Code_Role;
    struct Case {
        R missing;
        std::function<int(Kvr_Model&)> call;
    };
    const Case cases[] = {
        {R::Memory_Write_Key, [](Kvr_Model& m) { return m.Enable_Memory_Write(); }},
        {R::Memory_Write_Key, [](Kvr_Model& m) { return m.Write_Barcode_A(L"AB"); }},
        {R::Memory_Write_Key, [](Kvr_Model& m) { return m.Write_Encoder_Word_112(1); }},
        {R::Correction_Reset_Key, [](Kvr_Model& m) { return m.Reset_Temperature_Correction(); }},
        {R::Encoder_Key_1, [](Kvr_Model& m) { return m.Send_Encoder_Key_1(); }},
        {R::Encoder_Key_2, [](Kvr_Model& m) { return m.Send_Encoder_Key_2(); }},
        {R::Calibration_Keys, [](Kvr_Model& m) { uint8_t s = 0; return m.Calibrate_Temperature(&s); }},
        {R::Correction_Reset_Key, [](Kvr_Model& m) { uint8_t s = 0; return m.Calibrate_Temperature(&s); }},
        {R::Memory_Write_Answer, [](Kvr_Model& m) { return m.Enable_Memory_Write(); }},
    };
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            // The ordinary class does not use the answer.
            if (std::is_same_v<C, Kvr_Vel_VelPTCL> && c.missing == R::Memory_Write_Answer) continue;
            SCOPED_TRACE(std::string(name) + " case " + std::to_string(i));
            auto codes = enctest::vel_codes();
            codes.clear(c.missing);
            Vel_Rig<C> rig(codes, st);
            ASSERT_TRUE(rig.ok);
            rig.reset_log();
            EXPECT_EQ(c.call(*rig.obj), 0);
            if (std::is_same_v<C, Kvr_Vel_VelPTCL> || c.missing != R::Correction_Reset_Key || i != 7) {
                EXPECT_TRUE(rig.log().empty());
            }
        }
    });
}

// ---------------- round trips ----------------
TEST(VelShared, WordsAndMemoryRoundTrip)
{
    for_each_class([&](auto t, const char* name, uint8_t st) {
        using C = typename decltype(t)::type;
        SCOPED_TRACE(name);
        Vel_Rig<C> rig(enctest::vel_codes(), st);
        ASSERT_TRUE(rig.ok);
        std::vector<uint16_t> table(128);
        for (size_t i = 0; i < table.size(); ++i) table[i] = uint16_t(0x1000 + i * 7);
        ASSERT_EQ(rig.obj->Enable_Memory_Write(), 1);
        ASSERT_EQ(rig.obj->Write_Encoder_Table(table.data()), 1);
        for (int i : {0, 64, 127}) {
            uint16_t w = 0;
            ASSERT_EQ(rig.obj->Read_Encoder_Word(i, &w), 1);
            EXPECT_EQ(w, table[size_t(i)]);
        }
    });
}

TEST(VelCommandsRoundTrip, MemoryRangesAndBlocks)
{
    Vel_Rig<Kvr_Vel_VelPTCL> rig;
    ASSERT_TRUE(rig.ok);
    // Last word number 256: offsets 0-255 of block 0x08 and offset 0 of block 0x09.
    std::vector<int32_t> in(257 + 1, 0);
    for (size_t i = 0; i < in.size(); ++i) in[i] = int32_t(0x4000 + i);
    in.back() = 0x7777;   // one past what is written
    ASSERT_EQ(rig.obj->Write_Encoder_Range(0x08, 256, in.data()), 1);
    rig.with_vel([&](Vel& e) {
        EXPECT_EQ(e.memory.count(0x0900), 1u);
        EXPECT_EQ(e.memory.count(0x0901), 0u);
    });
    std::vector<int32_t> out(512, -1);
    ASSERT_EQ(rig.obj->Read_Encoder_Range(0x08, 0x09, out.data()), 1);
    for (size_t i = 0; i < 257; ++i) EXPECT_EQ(out[i], in[i]) << i;
    EXPECT_EQ(out[257], 0);
    std::vector<int32_t> fast(512, -1);
    ASSERT_EQ(rig.obj->Read_Encoder_Range_Fast(0x08, 0x09, fast.data()), 1);
    EXPECT_EQ(fast, out);

    std::vector<int32_t> block(128), back(128, -1);
    std::iota(block.begin(), block.end(), 0x1800);
    ASSERT_EQ(rig.obj->Write_Encoder_Block_1800(block.data()), 1);
    ASSERT_EQ(rig.obj->Read_Encoder_Block_1800(back.data()), 1);
    EXPECT_EQ(back, block);

    std::vector<int32_t> dump(3072, -1);
    rig.with_vel([&](Vel& e) {
        e.memory[0x2200] = 0x2200;
        e.memory[0x23FF] = 0x23FF;
        e.memory[0x1100] = 0x1100;
    });
    ASSERT_EQ(rig.obj->Read_Encoder_Memory_Dump(dump.data()), 1);
    EXPECT_EQ(dump[0], 0x2200);
    EXPECT_EQ(dump[511], 0x23FF);
    EXPECT_EQ(dump[512], 0x4000);          // block 0x08 follows
    EXPECT_EQ(dump[512 + 0x900 - 0x800], 0x4100);
    EXPECT_EQ(dump[3071 - 255], 0x1100);   // block 0x11's first word
}

TEST(VelVariantsRoundTrip, Pages)
{
    Vel_Rig<Kvr_Vel_VelPTCL_DDM> rig(enctest::vel_codes(), 255);
    ASSERT_TRUE(rig.ok);
    std::vector<uint16_t> in(16), out(16, 0xEEEE);
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint16_t(0xA000 + i);
    ASSERT_EQ(rig.obj->Write_Pages(in.data(), 8, 1, 2), 1);
    rig.with_vel([&](Vel& e) {
        EXPECT_EQ(e.memory[0x0100], 0xA000);
        EXPECT_EQ(e.memory[0x0207], 0xA00F);
    });
    ASSERT_EQ(rig.obj->Read_Pages(out.data(), 8, 1, 2), 1);
    EXPECT_EQ(out, in);
    // Nothing sent for an empty range; 0 words a page still enables once a page.
    rig.reset_log();
    EXPECT_EQ(rig.obj->Read_Pages(out.data(), 0, 1, 2), 1);
    EXPECT_EQ(rig.obj->Write_Pages(in.data(), 8, 3, 2), 1);
    EXPECT_TRUE(rig.log().empty());
    EXPECT_EQ(rig.obj->Write_Pages(in.data(), 0, 1, 2), 1);
    EXPECT_EQ(rig.log().size(), 6u);
}

// ---------------- retry loops against the encoder's faults ----------------
TEST(VelRetries, AttemptLimits)
{
    struct Case {
        const char* name;
        std::function<void(Vel&, sim::Sim_Drive&)> fault;
        std::function<int(Kvr_Model&)> call;
        int result;
        bool variant = false;   // a variant class's operation
    };
    std::vector<uint16_t> words(4, 0x1234);
    std::vector<int32_t> vals(256, 0x55);
    auto echoes = [](int n) { return [n](Vel& e, sim::Sim_Drive&) { e.wrong_echoes = n; }; };
    // A failed block write is five of the master's attempts.
    const Case cases[] = {
        {"page word done at its 70th attempt", echoes(69 * 5),
         [&](Kvr_Model& m) { return m.Write_Pages(words.data(), 1, 0, 0); }, 1, true},
        {"page word not done in 70 attempts", echoes(70 * 5),
         [&](Kvr_Model& m) { return m.Write_Pages(words.data(), 1, 0, 0); }, 0, true},
        {"block 0x1800 word sent at its 70th send", echoes(69 * 5),
         [&](Kvr_Model& m) { return m.Write_Encoder_Block_1800(vals.data()); }, 1},
        {"block 0x1800 word never sent", echoes(70 * 5),
         [&](Kvr_Model& m) { return m.Write_Encoder_Block_1800(vals.data()); }, 0},
        {"range word at its 5th try", echoes(4 * 5),
         [&](Kvr_Model& m) { return m.Write_Encoder_Range(0, 0, vals.data()); }, 1},
        {"range word fails 5 tries", echoes(5 * 5),
         [&](Kvr_Model& m) { return m.Write_Encoder_Range(0, 0, vals.data()); }, 0},
        {"range read at its 5th try", echoes(4 * 5), [&](Kvr_Model& m) { return m.Read_Encoder_Range(0, 0, vals.data()); }, 1},
        {"range read fails 5 tries", echoes(5 * 5), [&](Kvr_Model& m) { return m.Read_Encoder_Range(0, 0, vals.data()); }, 0},
        {"fast range read at its 3rd try", echoes(2 * 5),
         [&](Kvr_Model& m) { return m.Read_Encoder_Range_Fast(0, 0, vals.data()); }, 1},
        {"fast range read fails 3 tries", echoes(3 * 5),
         [&](Kvr_Model& m) { return m.Read_Encoder_Range_Fast(0, 0, vals.data()); }, 0},
        {"block 0x1800 read at its 70th try", [](Vel& e, sim::Sim_Drive&) { e.stuck_commands = 69; },
         [&](Kvr_Model& m) { return m.Read_Encoder_Block_1800(vals.data()); }, 1},
        {"block 0x1800 read fails 70 tries", [](Vel& e, sim::Sim_Drive&) { e.stuck_commands = 70; },
         [&](Kvr_Model& m) { return m.Read_Encoder_Block_1800(vals.data()); }, 0},
        {"encoder ready at the 30th poll", [](Vel& e, sim::Sim_Drive&) { e.busy_command = 0x70; e.busy_command_reads = 0; e.stuck_commands = 29; },
         [&](Kvr_Model& m) { return m.Wait_Encoder_Ready(300); }, 1},
        {"encoder never ready in 30 polls", [](Vel& e, sim::Sim_Drive&) { e.ack_never_clears = true; },
         [&](Kvr_Model& m) { return m.Wait_Encoder_Ready(300); }, 0},
        {"barcode word busy for 11 polls", [](Vel& e, sim::Sim_Drive&) { e.busy_command = 0xA0; e.busy_command_reads = 11; },
         [&](Kvr_Model& m) { std::wstring t; return m.Read_Barcode_A(&t); }, 1},
        {"memory write: answer right at the 3rd attempt", [](Vel& e, sim::Sim_Drive&) { e.wrong_write_answers = 2; },
         [&](Kvr_Model& m) { return m.Enable_Memory_Write(); }, 1, true},
        {"memory write: three wrong answers", [](Vel& e, sim::Sim_Drive&) { e.wrong_write_answers = 3; },
         [&](Kvr_Model& m) { return m.Enable_Memory_Write(); }, 0, true},
    };
    auto run = [](auto& rig, const Case& c) {
        ASSERT_TRUE(rig.ok);
        rig.with_vel([&](Vel& e) {
            e.write_enabled = true;
            c.fault(e, rig.drive);
        });
        EXPECT_EQ(c.call(*rig.obj), c.result);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.variant) {
            Vel_Rig<Kvr_Vel_VelPTCL_DDM> rig(enctest::vel_codes(), 255);
            run(rig, c);
        } else {
            Vel_Rig<Kvr_Vel_VelPTCL> rig;
            run(rig, c);
        }
    }
}

} // namespace
