// The two words of a PR path: path numbering, the definition word's fields packed and
// unpacked per type, the overlap codes and the three-axis values.
#include "Motion/PR_Path.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(PrPathNumbering, PathMapsToGroupSixOrSevenAndTheNextIndexHoldsTheData)
{
    struct Row {
        int path, group, index;
    };
    const Row rows[] = {{0, 6, 0}, {1, 6, 2}, {49, 6, 98}, {50, 7, 0}, {51, 7, 2}, {99, 7, 98}};
    for (const auto& r : rows) {
        int g = -1, i = -1;
        CVT_PathNo_To_GPID(r.path, g, i);
        EXPECT_EQ(g, r.group) << "path " << r.path;
        EXPECT_EQ(i, r.index) << "path " << r.path;
    }
}

TEST(PrPathDefinitionWord, EdgeCasesUnpack)
{
    // A statement path as statement version 1 writes it: TYPE 0xB with bit 4 set.
    PrPathDef f = Unpack_PathDef(0x1B);
    EXPECT_EQ(f.type, PR_TYPE_STATEMENT);
    EXPECT_TRUE(f.ins);

    // SEL is read unsigned: all four bits set are 15, not -1.
    EXPECT_EQ(Unpack_PathDef(0xF0000004u).sel, 15u);
    EXPECT_EQ(Unpack_PathDef(0xF0000004u).type, PR_TYPE_LINEAR);

    // Every nibble in its place (0xDCBAUZYX).
    f = Unpack_PathDef(0x9ABCDEF2u);
    EXPECT_EQ(f.type, 2);
    EXPECT_TRUE(f.ins);
    EXPECT_TRUE(f.autoRun);
    EXPECT_TRUE(f.overlap);
    EXPECT_TRUE(f.unitRom);
    EXPECT_EQ(f.cmdDir, 3);
    EXPECT_EQ(f.acc, 0xE);
    EXPECT_EQ(f.dec, 0xD);
    EXPECT_EQ(f.spd, 0xC);
    EXPECT_EQ(f.dly, 0xB);
    EXPECT_EQ(f.c, 0xA);
    EXPECT_EQ(f.sel, 9u);
    EXPECT_FALSE(f.tenth);
    EXPECT_FALSE(f.slow);
    EXPECT_FALSE(f.autoSecond); // bit 26 of 0xA is clear
    EXPECT_EQ(f.destKind, 0);
    EXPECT_EQ(f.srcKind, 2);
}

TEST(PrPathDefinitionWord, WritePathToP5_039PacksGroupAndIndex)
{
    PrPathDef f;
    f.type = PR_TYPE_WRITE;
    f.destKind = PR_DEST_PARAM;
    f.destGroup = 5;
    f.destIndex = 39;
    const uint32_t w = Pack_PathDef(f, 0);
    EXPECT_EQ((w >> 16) & 0xF, 5u);
    EXPECT_EQ((w >> 8) & 0xFF, 0x27u);
    EXPECT_EQ(w, 0x52708u);
    const PrPathDef u = Unpack_PathDef(w);
    EXPECT_EQ(u.destGroup, 5);
    EXPECT_EQ(u.destIndex, 39);

    // A source parameter in the data word, and a source array address cut to 12 bits.
    EXPECT_EQ(Pack_WriteSourceParam(5, 39), 0x527u);
    int g = -1, i = -1;
    Unpack_WriteSourceParam(0xFFFF0527u, g, i);
    EXPECT_EQ(g, 5);
    EXPECT_EQ(i, 39);
    EXPECT_EQ(Pack_WriteSourceArray(0x1ABC), 0xABCu);
}

TEST(PrPathDefinitionWord, StatementWordFollowsTheStatementVersionOnly)
{
    PrPathDef f = Unpack_PathDef(0xFFFFFFFBu); // every option set
    ASSERT_EQ(f.type, PR_TYPE_STATEMENT);
    EXPECT_EQ(Pack_PathDef(f, 0), 0x0Bu);
    EXPECT_EQ(Pack_PathDef(f, 1), 0x1Bu);
    EXPECT_EQ(Pack_PathDef(f, 2), 0x0Bu);

    f = Unpack_PathDef(0xFFFFFFF0u);
    EXPECT_EQ(Pack_PathDef(f, 1), 0u) << "type 0 is the word 0";
}

// Words written from the layout, one per type, every used field nonzero.
TEST(PrPathDefinitionWord, PacksEachTypesFieldsIntoTheirNibbles)
{
    auto fields = [](int type) {
        PrPathDef f;
        f.type = type;
        f.ins = f.autoRun = f.overlap = f.unitRom = true;
        f.cmdDir = 2;
        f.acc = 1;
        f.dec = 2;
        f.spd = 3;
        f.dly = 4;
        f.c = 5;
        f.sel = 6;
        f.tenth = f.slow = f.autoSecond = true;
        f.destKind = 0;
        f.srcKind = 3;
        f.destGroup = 7;
        f.destIndex = 0x89;
        f.destArray = 0xABC;
        return f;
    };
    struct Row {
        int type;
        uint32_t word;
    };
    const Row rows[] = {
        {0x1, 0x00402171u}, // INS AUTO UNIT, ACC DEC, DLY
        {0x2, 0x014321B2u}, // INS OVLP CMD=2, ACC DEC SPD DLY, x 0.1
        {0x3, 0x014321B3u},
        {0x4, 0x654321B4u}, // ... OVLP code, SEL
        {0x5, 0x00402125u}, // AUTO, ACC DEC DLY
        {0x6, 0x00400006u}, // DLY only
        {0x7, 0x00400017u}, // INS, DLY
        {0x8, 0x0C478978u}, // INS AUTO ROM, parameter P7.137, DLY, source kind 3
        {0xA, 0x054321BAu}, // INS OVLP DIR, ACC DEC SPD DLY, SLOW + second AUTO
        {0xD, 0x0543210Du}, // ACC DEC, file 3, DLY, OVLP code
        {0xE, 0x6543213Eu}, // INS OVLP, ACC DEC SPD DLY, OVLP code, SEL
        {0xF, 0x654321BFu},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Pack_PathDef(fields(r.type), 0), r.word) << "type " << r.type;
    }
    PrPathDef arr = fields(8);
    arr.destKind = PR_DEST_ARRAY;
    EXPECT_EQ(Pack_PathDef(arr, 0), 0x0D4ABC78u) << "type 8 into the data array";
}

// Every field that a type uses, over every value it can hold: packed and unpacked again it
// comes back, and the word holds no bit outside the type's fields.
TEST(PrPathDefinitionWord, RoundTripPerTypeOverEveryFieldValue)
{
    struct Field {
        std::string name;
        int max;
        uint32_t mask;
        std::function<void(PrPathDef&, int)> set;
        std::function<int(const PrPathDef&)> get;
    };
    const std::vector<Field> all = {
        {"ins", 1, 0x10, [](PrPathDef& f, int v) { f.ins = v; }, [](const PrPathDef& f) { return int(f.ins); }},
        {"autoRun", 1, 0x20, [](PrPathDef& f, int v) { f.autoRun = v; }, [](const PrPathDef& f) { return int(f.autoRun); }},
        {"overlap", 1, 0x20, [](PrPathDef& f, int v) { f.overlap = v; }, [](const PrPathDef& f) { return int(f.overlap); }},
        {"unitRom", 1, 0x40, [](PrPathDef& f, int v) { f.unitRom = v; }, [](const PrPathDef& f) { return int(f.unitRom); }},
        {"cmdDir", 3, 0xC0, [](PrPathDef& f, int v) { f.cmdDir = v; }, [](const PrPathDef& f) { return f.cmdDir; }},
        {"acc", 15, 0xF00, [](PrPathDef& f, int v) { f.acc = v; }, [](const PrPathDef& f) { return f.acc; }},
        {"dec", 15, 0xF000, [](PrPathDef& f, int v) { f.dec = v; }, [](const PrPathDef& f) { return f.dec; }},
        {"spd", 15, 0xF0000, [](PrPathDef& f, int v) { f.spd = v; }, [](const PrPathDef& f) { return f.spd; }},
        {"dly", 15, 0xF00000, [](PrPathDef& f, int v) { f.dly = v; }, [](const PrPathDef& f) { return f.dly; }},
        {"c", 15, 0xF000000, [](PrPathDef& f, int v) { f.c = v; }, [](const PrPathDef& f) { return f.c; }},
        {"sel", 15, 0xF0000000, [](PrPathDef& f, int v) { f.sel = unsigned(v); }, [](const PrPathDef& f) { return int(f.sel); }},
        {"tenth", 1, 0x1000000, [](PrPathDef& f, int v) { f.tenth = v; }, [](const PrPathDef& f) { return int(f.tenth); }},
        {"slow", 1, 0x1000000, [](PrPathDef& f, int v) { f.slow = v; }, [](const PrPathDef& f) { return int(f.slow); }},
        {"autoSecond", 1, 0x4000000, [](PrPathDef& f, int v) { f.autoSecond = v; }, [](const PrPathDef& f) { return int(f.autoSecond); }},
        {"srcKind", 3, 0xC000000, [](PrPathDef& f, int v) { f.srcKind = v; }, [](const PrPathDef& f) { return f.srcKind; }},
        {"destGroup", 15, 0xF0000, [](PrPathDef& f, int v) { f.destGroup = v; }, [](const PrPathDef& f) { return f.destGroup; }},
        {"destIndex", 255, 0xFF00, [](PrPathDef& f, int v) { f.destIndex = v; }, [](const PrPathDef& f) { return f.destIndex; }},
        {"destArray", 4095, 0x10FFF00,
         [](PrPathDef& f, int v) {
             f.destKind = PR_DEST_ARRAY;
             f.destArray = v;
         },
         [](const PrPathDef& f) { return f.destKind == PR_DEST_ARRAY ? f.destArray : -1; }},
    };
    auto field = [&](const std::string& name) {
        for (const auto& f : all)
            if (f.name == name) return f;
        throw std::runtime_error("no field " + name);
    };
    const std::vector<std::pair<int, std::vector<std::string>>> types = {
        {0x1, {"ins", "autoRun", "unitRom", "acc", "dec", "dly"}},
        {0x2, {"ins", "overlap", "cmdDir", "acc", "dec", "spd", "dly", "tenth"}},
        {0x3, {"ins", "overlap", "cmdDir", "acc", "dec", "spd", "dly", "tenth"}},
        {0x4, {"ins", "overlap", "cmdDir", "acc", "dec", "spd", "dly", "c", "sel"}},
        {0x5, {"autoRun", "acc", "dec", "dly"}},
        {0x6, {"dly"}},
        {0x7, {"ins", "dly"}},
        {0x8, {"ins", "autoRun", "unitRom", "dly", "srcKind", "destGroup", "destIndex", "destArray"}},
        {0x9, {"dly"}},
        {0xA, {"ins", "overlap", "cmdDir", "acc", "dec", "spd", "dly", "slow", "autoSecond"}},
        {0xC, {"dly"}},
        {0xD, {"acc", "dec", "spd", "dly", "c"}},
        {0xE, {"ins", "overlap", "acc", "dec", "spd", "dly", "c", "sel"}},
        {0xF, {"ins", "overlap", "cmdDir", "acc", "dec", "spd", "dly", "c", "sel"}},
    };
    for (const auto& [type, names] : types) {
        uint32_t allowed = 0xF;
        for (const auto& n : names) allowed |= field(n).mask;
        for (const auto& n : names) {
            const Field fd = field(n);
            for (int v = 0; v <= fd.max; ++v) {
                PrPathDef f;
                f.type = type;
                fd.set(f, v);
                const uint32_t w = Pack_PathDef(f, 0);
                const PrPathDef u = Unpack_PathDef(w);
                ASSERT_EQ(u.type, type) << n << "=" << v;
                ASSERT_EQ(fd.get(u), v) << "type " << type << " " << n << "=" << v;
                ASSERT_EQ(w & ~allowed, 0u) << "type " << type << " " << n << "=" << v;
                ASSERT_EQ(Pack_PathDef(u, 0), w) << "type " << type << " " << n << "=" << v;
            }
        }
        // A field the type does not use never reaches its word.
        for (const auto& fd : all) {
            PrPathDef f;
            f.type = type;
            fd.set(f, fd.max);
            EXPECT_EQ(Pack_PathDef(f, 0) & ~allowed, 0u) << "type " << type << " " << fd.name;
        }
    }
}

TEST(PrPathOverlap, CodeToPercent)
{
    const int percent[16] = {0, 10, 20, 25, 30, 35, 40, 45, 50, 55, 65, 70, 75, 80, 90, 100};
    for (int code = 0; code < 16; ++code) EXPECT_EQ(Pr_Overlap_Percent(code), percent[code]) << code;
    EXPECT_EQ(Pr_Overlap_Percent(9), 55);
    EXPECT_EQ(Pr_Overlap_Percent(0xA), 65);
    EXPECT_EQ(Pr_Overlap_Percent(-1), -1);
    EXPECT_EQ(Pr_Overlap_Percent(16), -1);
}

TEST(PrPathAxisValues, HelicalPacksYAndAngleIntoValueOne)
{
    PrHelicalValues h;
    h.dataX = -123456;
    h.dataY = 100;
    h.angle = 2;
    h.dataZ = 7;
    const auto w = Pack_HelicalValues(h);
    EXPECT_EQ(w[0], static_cast<uint32_t>(-123456));
    EXPECT_EQ(w[1], 0x400C8u);
    EXPECT_EQ(w[2], 7u);
    const PrHelicalValues u = Unpack_HelicalValues(w);
    EXPECT_EQ(u.dataX, -123456);
    EXPECT_EQ(u.dataY, 100);
    EXPECT_EQ(u.angle, 2);
    EXPECT_EQ(u.dataZ, 7);

    // Both 15-bit fields full: bits 0 and 16 stay clear; the angle reads back unsigned.
    h.dataY = 0x7FFF;
    h.angle = 0x7FFF;
    EXPECT_EQ(Pack_HelicalValues(h)[1], 0xFFFEFFFEu);
    const PrHelicalValues full = Unpack_HelicalValues({0, 0xFFFFFFFFu, 0});
    EXPECT_EQ(full.dataY, 0x7FFF);
    EXPECT_EQ(full.angle, 0x7FFF);
}

TEST(PrPathAxisValues, CircularDoublesYAndZ)
{
    const struct {
        int32_t x, y, z;
    } rows[] = {{1, 2, 3}, {-5, -100, 250}, {0x7FFFFFFF, 0x3FFFFFFF, -0x40000000}};
    for (const auto& r : rows) {
        const auto w = Pack_CircularValues({r.x, r.y, r.z});
        EXPECT_EQ(w[0], static_cast<uint32_t>(r.x));
        EXPECT_EQ(w[1], static_cast<uint32_t>(r.y) * 2u);
        EXPECT_EQ(w[2], static_cast<uint32_t>(r.z) * 2u);
        const PrCircularValues u = Unpack_CircularValues(w);
        EXPECT_EQ(u.dataX, r.x);
        EXPECT_EQ(u.dataY, r.y);
        EXPECT_EQ(u.dataZ, r.z);
    }
}

} // namespace
