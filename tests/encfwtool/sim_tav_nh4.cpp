// The NH4 classes of both drive generations against the simulated NH4 encoder: page round
// trips, the write attempts against an acknowledge that stays busy, the checks through
// the encoder's internal words, and the forms in which the two classes differ.
#include "Tav_Rig.h"
#include "protocol/Kvr_Tav_TavPTCL_NH4.h"
#include "protocol/Kvr_Vel_TavPTCL_NH4.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using enctest::Tav_Rig;
using sim::Drive_Model;
using sim::Sim_Encoder_Tav;

std::vector<uint16_t> random_words(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> w(n);
    for (auto& x : w) x = uint16_t(rng() & 0xFEFF);   // never a blank word
    return w;
}

size_t count_token(const std::string& trace, const std::string& token)
{
    size_t n = 0;
    for (size_t at = trace.find(token); at != std::string::npos; at = trace.find(token, at + 1)) ++n;
    return n;
}

template <class Cls> struct Nh4 {
    Tav_Rig rig{sim::Tav_Variant::NH4};
    Cls obj{enctest::tav_codes()};
    bool ok = rig.ok && rig.connect(obj);
};

TEST(EncTavNh4, PagesRoundTripInBothClasses)
{
    const auto words = random_words(8 * 256, 7);
    {
        SCOPED_TRACE("newer drive");
        Nh4<Kvr_Vel_TavPTCL_NH4> n;
        ASSERT_TRUE(n.ok);
        ASSERT_EQ(n.obj.Blank_Pages(0, 3), 1);
        ASSERT_EQ(n.obj.Write_Pages(words.data(), 256, 0, 1), 1);
        ASSERT_EQ(n.obj.Write_Pages_Verified(words.data(), 256, 2, 3), 1);
        std::vector<uint16_t> back(4 * 256);
        ASSERT_EQ(n.obj.Read_Pages(back.data(), 256, 0, 3), 1);
        EXPECT_EQ(back, std::vector<uint16_t>(words.begin(), words.begin() + 4 * 256));
        std::vector<uint16_t> whole(256), retry(256);
        ASSERT_EQ(n.obj.Read_Whole_Pages(whole.data(), 2, 2), 1);
        ASSERT_EQ(n.obj.Read_Pages_Retry(2, 2, retry.data()), 1);
        EXPECT_EQ(whole, std::vector<uint16_t>(words.begin() + 2 * 256, words.begin() + 3 * 256));
        EXPECT_EQ(retry, whole);
    }
    {
        SCOPED_TRACE("older drive");
        Nh4<Kvr_Tav_TavPTCL_NH4> n;
        ASSERT_TRUE(n.ok);
        ASSERT_EQ(n.obj.Blank_All_Pages(), 1);
        ASSERT_EQ(n.obj.Write_All_Pages(words.data()), 1);
        // The short wait between words is 3 ms of the program clock, not a counted loop.
        size_t threes = 0;
        for (const auto& p : n.rig.clock.pauses) threes += p.ms == 3;
        EXPECT_GE(threes, 8u * 255u);
        std::vector<int32_t> table(2048);
        ASSERT_EQ(n.obj.Read_Table(table.data()), 1);
        for (size_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i], words[i]) << i;
    }
}

// The word layout of the reads: the first register's low byte and the third's high byte.
TEST(EncTavNh4, PageWordLayoutAndFirstPageOffsets)
{
    Nh4<Kvr_Vel_TavPTCL_NH4> n;
    ASSERT_TRUE(n.ok);
    n.rig.with([](Sim_Encoder_Tav& e, Drive_Model&) { e.pages[1][0] = 0x34AB; });
    uint16_t w[1] = {};
    ASSERT_EQ(n.obj.Read_Pages(w, 1, 1, 1), 1);
    EXPECT_EQ(w[0], 0x34AB);
    EXPECT_NE(n.rig.trace().find("?FE2C/4"), std::string::npos);

    // First page 2, three words a page: Write_Pages takes elements 0 to 2, the verified
    // form elements 6 to 8.
    std::vector<uint16_t> src(9);
    std::iota(src.begin(), src.end(), uint16_t(0x100));
    n.rig.with([](Sim_Encoder_Tav& e, Drive_Model&) { e.write_enabled = true; });
    ASSERT_EQ(n.obj.Write_Pages(src.data(), 3, 2, 2), 1);
    n.rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { EXPECT_EQ(e.pages[2][0], 0x100); EXPECT_EQ(e.pages[2][2], 0x102); });
    ASSERT_EQ(n.obj.Write_Pages_Verified(src.data(), 3, 2, 2), 1);
    n.rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { EXPECT_EQ(e.pages[2][0], 0x106); EXPECT_EQ(e.pages[2][2], 0x108); });
    // Backward ranges do nothing and succeed.
    n.rig.reset();
    EXPECT_EQ(n.obj.Blank_Pages(3, 2), 1);
    EXPECT_EQ(n.obj.Write_Pages(src.data(), 3, 3, 2), 1);
    EXPECT_EQ(n.obj.Write_Pages_Verified(src.data(), 3, 3, 2), 1);
    EXPECT_EQ(n.obj.Read_Pages(w, 3, 3, 2), 1);
    EXPECT_EQ(n.obj.Read_Whole_Pages(w, 3, 2), 1);
    EXPECT_EQ(n.rig.trace(), "");
}

TEST(EncTavNh4, WriteAttemptsAgainstABusyAcknowledge)
{
    struct Case {
        const char* what;
        bool newer;
        int busy;       // page writes whose acknowledge reads busy
        int result;
        size_t enables;   // write enables sent after the page's own
    };
    const Case cases[] = {
        // Older form: an enable frame with every attempt from the 21st on.
        {"older: clear on the 70th attempt", false, 69, 1, 49},
        {"older: still busy after 70", false, 70, 0, 50},
        // Newer form: an enable from the 11th attempt on; its pause grows by 1 ms a try.
        {"newer: clear on the 70th attempt", true, 69, 1, 59},
        {"newer: still busy after 70", true, 70, 0, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tav_Rig rig(sim::Tav_Variant::NH4);
        ASSERT_TRUE(rig.ok);
        std::unique_ptr<Kvr_Model> obj;
        if (c.newer) obj = std::make_unique<Kvr_Vel_TavPTCL_NH4>(enctest::tav_codes());
        else obj = std::make_unique<Kvr_Tav_TavPTCL_NH4>(enctest::tav_codes());
        ASSERT_TRUE(rig.connect(*obj));
        rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { e.page_write_busy = c.busy; });
        const uint16_t words[1] = {0x1234};
        EXPECT_EQ(obj->Write_Pages(words, 1, 5, 5), c.result);
        const std::string t = rig.trace();
        EXPECT_EQ(count_token(t, "FE24<0,0,1234,0,B,0>"), 70u);
        EXPECT_EQ(count_token(t, "FE24<65,0,A55A,0,8,0>"), 1u + c.enables);
        if (c.newer) {
            // d starts at 6 and grows after every unconfirmed attempt.
            EXPECT_NE(t.find("FE24<0,0,1234,0,B,0> ~6 ?FE2A/2 ~5"), std::string::npos);
            EXPECT_NE(t.find("FE24<0,0,1234,0,B,0> ~7 ?FE2A/2 ~5"), std::string::npos);
        } else {
            EXPECT_NE(t.find("FE24<0,0,1234,0,B,0> ~4 ?FE2A/2 ~2"), std::string::npos);
        }
        rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { EXPECT_EQ(e.pages[5][0], 0x1234); });
    }
}

TEST(EncTavNh4, ChecksThroughTheEncodersWords)
{
    const auto words = random_words(256, 3);
    struct Case {
        const char* what;
        std::function<void(Sim_Encoder_Tav&)> fault;
        std::function<int(Kvr_Vel_TavPTCL_NH4&)> call;
        int result;
        size_t page_writes;   // code-11 frames sent
    };
    const Case cases[] = {
        {"verified write", [](Sim_Encoder_Tav&) {},
         [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages_Verified(words.data(), 256, 0, 0); }, 1, 256},
        {"the page word names another page", [](Sim_Encoder_Tav& e) { e.wrong_asic_page = true; },
         [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages_Verified(words.data(), 256, 0, 0); }, 0, 0},
        {"the enable words stay 0", [](Sim_Encoder_Tav& e) { e.asic_zero = true; },
         [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages_Verified(words.data(), 256, 0, 0); }, 0, 0},
        {"page 0 does not keep word 1", [](Sim_Encoder_Tav& e) { e.unkept_page = 0; e.unkept_word = 1; },
         [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages(words.data(), 256, 0, 0); }, 0, 256},
        {"page 0 does not keep word 1, verified form", [](Sim_Encoder_Tav& e) { e.unkept_page = 0; e.unkept_word = 1; },
         [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages_Verified(words.data(), 256, 0, 0); }, 0, 256},
        {"another page not keeping a word is not caught", [](Sim_Encoder_Tav& e) { e.unkept_page = 1; e.unkept_word = 1; },
         [&](Kvr_Vel_TavPTCL_NH4& o) { return o.Write_Pages(words.data(), 256, 1, 1); }, 1, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Nh4<Kvr_Vel_TavPTCL_NH4> n;
        ASSERT_TRUE(n.ok);
        n.rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { c.fault(e); });
        EXPECT_EQ(c.call(n.obj), c.result);
        size_t writes = 0;
        for (const auto& q : n.rig.drive.requests())
            if (q.function == 0x10 && q.pdu.size() > 16 && q.pdu[15] == 0 && q.pdu[16] == 0x0B) ++writes;
        EXPECT_EQ(writes, c.page_writes);
    }
}

TEST(EncTavNh4, FormsOfTheTwoClasses)
{
    struct Case {
        const char* what;
        bool newer;
        std::function<void(Sim_Encoder_Tav&)> setup;
        std::function<int(Kvr_Model&, std::string&)> call;
        int result;
        std::string out;
        std::string trace;   // "" not compared, "-" nothing sent
    };
    const Case cases[] = {
        {"ready bit clear", false, [](auto& e) { e.ready_status = 0xFFFE; },
         [](Kvr_Model& o, std::string&) { return o.Read_Ready_Bit(); }, 0, "", "FE28:3 ~8 ?FE2A/2 ?FE2E/2"},
        {"ready bit set", true, [](auto& e) { e.ready_status = 1; },
         [](Kvr_Model& o, std::string&) { return o.Read_Ready_Bit(); }, 1, "", ""},
        {"store answered, older drive holds 500 ms", false, [](auto&) {},
         [](Kvr_Model& o, std::string&) { return o.Store_Pages_Checked(); }, 1, "",
         "FE24:91 FE26:3C96 FE28:8 ~10 ?FE2C/2 ~500 FE24:0 FE26:0 FE28:A ~10 ?FE2A/2 ~1000"},
        {"store answered, newer drive waits at once", true, [](auto&) {},
         [](Kvr_Model& o, std::string&) { return o.Store_Pages_Checked(); }, 1, "",
         "FE24:91 FE26:3C96 FE28:8 ~10 ?FE2C/2 FE24:0 FE26:0 FE28:A ~10 ?FE2A/2 ~1000"},
        {"wrong store answer: no wait", false, [](auto& e) { e.wrong_store_answer = true; },
         [](Kvr_Model& o, std::string&) { return o.Store_Pages_Checked(); }, 0, "", "FE24:91 FE26:3C96 FE28:8 ~10 ?FE2C/2"},
        {"signed reading by 0xE3", false, [](auto& e) { e.reading = -32768; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Position_B(&v); s = std::to_string(v); return r; },
         1, "-32768", "FE24:0 FE26:0 FE28:E3 ~4 ?FE2C/2"},
        {"write enable, older drive", false, [](auto&) {}, [](Kvr_Model& o, std::string&) { return o.Enable_Memory_Write(); },
         1, "", "FE24:65 ~2 FE26:A55A ~2 FE28:8 ~4"},
        {"write enable, newer drive", true, [](auto&) {}, [](Kvr_Model& o, std::string&) { return o.Enable_Memory_Write(); },
         1, "", "FE24<65,0,A55A,0,8,0> ~5"},
        {"encoder word by frame", true, [](auto& e) { e.words[3] = 0xCAFE; },
         [](Kvr_Model& o, std::string& s) { uint16_t v = 0; int r = o.Read_Encoder_Word(3, &v); s = std::to_string(v); return r; },
         1, "51966", "FE24<3,0,0,0,A,0> ~5 ?FE2A/2 ?FE2C/4 ~1"},
        {"encoder id from words 251 and 252", false, [](auto& e) { e.words[251] = 1; e.words[252] = 2; },
         [](Kvr_Model& o, std::string& s) { int32_t v = 0; int r = o.Read_Encoder_Id(&v); s = std::to_string(v); return r; },
         1, "65538", ""},
        {"counter reset is not offered", false, [](auto&) {},
         [](Kvr_Model& o, std::string&) { return o.Reset_Encoder_Counter_1(); }, 0, "", "-"},
        {"table clear is not offered", true, [](auto&) {}, [](Kvr_Model& o, std::string&) { return o.Clear_Table(); }, 0, "", "-"},
        {"32-bit register write, older drive", false, [](auto&) {},
         [](Kvr_Model& o, std::string&) { return o.Write_Drive_Register32(0x0200, 0x00010002); }, 1, "", "200<1,2> ~5"},
        {"32-bit register write: newer drive keeps the default", true, [](auto&) {},
         [](Kvr_Model& o, std::string&) { return o.Write_Drive_Register32(0x0200, 1); }, 0, "", "-"},
        {"scope values need the older drive's master", true, [](auto&) {},
         [](Kvr_Model& o, std::string& s) { int32_t v[32] = {}, n = 0; int r = o.Read_Scope_Values(v, &n); s = std::to_string(n); return r; },
         0, "16", "-"},
        {"barcode A without polling", true, [](auto& e) { e.words[0] = 0x4142; e.words[1] = 0x4344; },
         [](Kvr_Model& o, std::string& s) { std::wstring t; int r = o.Read_Barcode_A(&t); s = std::string(t.begin(), t.end()); return r; },
         1, "ABCD", ""},
        {"barcode B: an enable before every word", false, [](auto&) {},
         [](Kvr_Model& o, std::string& s) {
             int r = o.Write_Barcode_B(L"NH4-7");
             std::wstring t;
             o.Read_Barcode_B(&t);
             s = std::string(t.begin(), t.end());
             return r;
         },
         1, "NH4-7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tav_Rig rig(sim::Tav_Variant::NH4);
        ASSERT_TRUE(rig.ok);
        std::unique_ptr<Kvr_Model> obj;
        if (c.newer) obj = std::make_unique<Kvr_Vel_TavPTCL_NH4>(enctest::tav_codes());
        else obj = std::make_unique<Kvr_Tav_TavPTCL_NH4>(enctest::tav_codes());
        ASSERT_TRUE(rig.connect(*obj));
        rig.with([&](Sim_Encoder_Tav& e, Drive_Model&) { c.setup(e); });
        std::string out;
        EXPECT_EQ(c.call(*obj, out), c.result);
        EXPECT_EQ(out, c.out);
        if (c.trace == "-") {
            EXPECT_EQ(rig.trace(), "");
        } else if (!c.trace.empty()) {
            EXPECT_EQ(rig.trace(), c.trace);
        }
    }
}

// The older drive's NH4 class opens at 921,600 baud whatever it is asked; the newer
// drive's opens at the rate asked.
TEST(EncTavNh4, ConnectRates)
{
    for (bool newer : {false, true}) {
        SCOPED_TRACE(newer ? "newer" : "older");
        Tav_Rig rig(sim::Tav_Variant::NH4);
        ASSERT_TRUE(rig.ok);
        std::unique_ptr<Kvr_Model> obj;
        if (newer) obj = std::make_unique<Kvr_Vel_TavPTCL_NH4>(enctest::tav_codes());
        else obj = std::make_unique<Kvr_Tav_TavPTCL_NH4>(enctest::tav_codes());
        ASSERT_TRUE(rig.connect(*obj, 115200));
        uint16_t st = 0;
        ASSERT_EQ(obj->Read_Station_Address(&st), 1);
        const auto log = rig.drive.requests();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].station, 1);   // station 1, not 255
        EXPECT_EQ(log[0].line.baud, newer ? 115200 : 921600);
    }
}

} // namespace
