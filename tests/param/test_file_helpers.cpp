// The small helpers of the file layer: the model-information block's plan and limits, the
// device-kind comparison, the FAT-table names, the parameter storage and the parameter id
// text.
#include "param/CModelInfo_V2.h"
#include "param/CPARAM_STORAGE.h"
#include "param/Device_Kind.h"
#include "param/FatTableManager.h"
#include "param_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = CModelInfo_V2::ModelItem;

TEST(ModelInfoSetup, SizesFollowTheSlotRule)
{
    // The sizes follow one rule: 32 bytes for the section, then for an item 16 bytes plus one slot
    // per text, a slot being 16 × (length / 16 + 1) bytes. A 15-byte title with an empty content
    // takes 16 + 16 + 16 = 48; at 16 bytes the title needs a 32-byte slot and the item takes 64.
    const struct {
        const char* what;
        std::vector<Item> list;
        int32_t ssize;
    } cases[] = {
        {"empty list", {}, 32},
        {"title of 15 bytes: one 16-byte slot", {{std::string(15, 'a'), ""}}, 32 + 48},
        {"title of 16 bytes: a 32-byte slot", {{std::string(16, 'a'), ""}}, 32 + 64},
        {"empty title and content", {{"", ""}}, 32 + 48},
        {"the four drive items with 3-byte contents",
         {{"ServoBarcode", "abc"}, {"ServoModel", "abc"}, {"MotorModel", "abc"}, {"MotorBarcode", "abc"}},
         224},
        {"100 items", std::vector<Item>(100, Item{"t", "c"}), 32 + 100 * 48},
        {"texts of 1023 bytes", {{std::string(1023, 'x'), std::string(1023, 'y')}}, 32 + 1008 * 2 + 48},
    };
    for (const auto& c : cases) {
        CModelInfo_V2 m;
        // Both fields start at 0, so the 17 and the size checked below can come from nowhere but
        // Setup.
        EXPECT_EQ(m.SID, 0);
        EXPECT_EQ(m.SSIZE, 0);
        EXPECT_TRUE(m.Setup(c.list)) << c.what;
        EXPECT_EQ(m.SID, 17) << c.what;
        EXPECT_EQ(m.SSIZE, c.ssize) << c.what;
    }
}

// A list whose section the readers would refuse is refused when it is planned, with a
// reason, and leaves the plan as it was.
TEST(ModelInfoSetup, RefusesWhatTheReadersRefuse)
{
    // These sit just past the largest input accepted above, 100 items and texts of 1023 bytes. The
    // long title is in the second item, so a check of the first item alone would not pass.
    const struct {
        const char* what;
        std::vector<Item> list;
    } cases[] = {
        {"101 items", std::vector<Item>(101, Item{"t", "c"})},
        {"a title of 1024 bytes", {{"ok", "ok"}, {std::string(1024, 'x'), "c"}}},
        {"a content of 1024 bytes", {{"t", std::string(1024, 'y')}}},
        {"a content of 5000 bytes", {{"t", std::string(5000, 'y')}}},
    };
    for (const auto& c : cases) {
        CModelInfo_V2 m;
        // A valid plan comes first: 32 + 48 = 80 bytes. Finding 80 again after the refusal shows
        // that the failed call neither cleared the size nor left a partial sum in it.
        ASSERT_TRUE(m.Setup({{"a", "b"}}));
        EXPECT_FALSE(m.Setup(c.list)) << c.what;
        EXPECT_FALSE(m.strLastErr.empty()) << c.what;
        EXPECT_EQ(m.SSIZE, 80) << c.what;
    }
}

DEV_INF dev(int16_t d0, int16_t d1, int16_t d2, int32_t ver)
{
    DEV_INF d;
    d.Set_Dev_ID(d0, d1, d2);
    d.nVer = ver;
    return d;
}

TEST(DeviceKind, Table)
{
    // The version cases fit a comparison of nVer / 100: 1203 and 1299 both give 12, 1303 gives 13,
    // and -99 and 99 both give 0 while -100 gives -1. Model 7 pairs match at 1000 and 2500, yet
    // model 7 and another model differ even at equal versions, whichever side it stands on.
    const struct {
        const char* what;
        DEV_INF a, b;
        bool same;
    } cases[] = {
        {"two Hux model-7", dev(3, 5, 7, 1000), dev(3, 5, 7, 2500), true},
        {"Hux model 7 and another Hux", dev(3, 5, 7, 1203), dev(3, 5, 6, 1203), false},
        {"another Hux and Hux model 7", dev(3, 5, 1, 1203), dev(3, 5, 7, 1203), false},
        {"series-and-model 0x50007 of another product", dev(2, 5, 7, 1), dev(2, 5, 7, 9999), true},
        {"Hux 1203 and 1299", dev(3, 5, 1, 1203), dev(3, 5, 2, 1299), true},
        {"Hux 1203 and 1303", dev(3, 5, 1, 1203), dev(3, 5, 1, 1303), false},
        {"Hux and a Vel of the same generation", dev(3, 5, 1, 1203), dev(3, 7, 1, 1203), true},
        {"negative versions truncate towards zero", dev(3, 5, 1, -99), dev(3, 5, 1, 99), true},
        {"-100 and -99", dev(3, 5, 1, -100), dev(3, 5, 1, -99), false},
        {"two Vel of other versions and models", dev(3, 7, 1, 1001), dev(3, 7, 5, 2002), true},
        {"Vel and Tav", dev(3, 7, 1, 1001), dev(3, 4, 1, 1001), false},
        {"same series, other product", dev(3, 7, 1, 1), dev(2, 7, 1, 1), false},
    };
    for (const auto& c : cases) EXPECT_EQ(Is_Same_Device_Kind(c.a, c.b), c.same) << c.what;
}

// A table as the drive hands it over: each entry's name bytes low byte first in the
// words, then its 32-bit in-use word, low word first.
FAT_Table_Words fat(const std::vector<std::pair<std::string, uint32_t>>& entries)
{
    // Zeroed words make every entry the caller leaves out an unused one, its in-use word being 0.
    FAT_Table_Words w{};
    // At most four entries may be passed: at 14 words apiece they fill words 0 to 55, and a fifth
    // would begin on the spare word 56.
    for (size_t e = 0; e < entries.size(); ++e) {
        uint8_t bytes[28] = {};
        const auto& [name, used] = entries[e];
        // A shorter name is padded with zeros, while one of 24 bytes has no terminator before its
        // in-use word, so a reader must stop by length.
        for (size_t i = 0; i < name.size() && i < 24; ++i) bytes[i] = uint8_t(name[i]);
        bytes[24] = uint8_t(used);
        bytes[25] = uint8_t(used >> 8);
        bytes[26] = uint8_t(used >> 16);
        bytes[27] = uint8_t(used >> 24);
        // "abc" becomes 0x6261 and 0x0063: the first character of a pair is the low byte.
        for (size_t i = 0; i < 14; ++i) w[e * 14 + i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    w[56] = 0xFFFF;   // the spare word is no part of any entry
    return w;
}

std::vector<std::string> names_of(const FAT_Table_Words& table)
{
    FatTableManager m(table);
    std::vector<std::string> out;
    // A non-empty start value lets the check in the loop see that a failing call clears the
    // string, not just that it returns false.
    std::string name = "stale";
    // The loop goes on after a failure instead of stopping, so a table with entries 0 and 2 in use
    // would show "c.tbl" here if the reader skipped the gap.
    for (int i = 0; i < FatTableManager::Get_Max_Count(); ++i)
        if (m.Get_Next_Name(name)) out.push_back(name);
        else EXPECT_EQ(name, "");
    EXPECT_FALSE(m.Get_Next_Name(name));
    return out;
}

TEST(FatTable, Table)
{
    using V = std::vector<std::string>;
    const std::string full24 = "ABCDEFGHIJKLMNOPQRSTUVWX";
    const struct {
        const char* what;
        FAT_Table_Words table;
        V names;
    } cases[] = {
        {"first entry unused", fat({{"a.tbl", 0}, {"b.tbl", 1}}), V{}},
        {"entries 0 and 2 in use", fat({{"a.tbl", 1}, {"b.tbl", 0}, {"c.tbl", 1}}), V{"a.tbl"}},
        {"all four in use", fat({{"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}}),
         V{"one", "two", "three", "four"}},
        {"odd-length names keep their byte order", fat({{"abc", 1}, {"PR01.gc", 1}}), V{"abc", "PR01.gc"}},
        {"in-use flag only in the high word", fat({{"hi", 0x10000}}), V{"hi"}},
        {"a name filling all 24 bytes", fat({{full24, 1}}), V{full24}},
    };
    for (const auto& c : cases) EXPECT_EQ(names_of(c.table), c.names) << c.what;
}

TEST(ParamStorage, FreeAll)
{
    CPARAM_STORAGE s;
    EXPECT_TRUE(s.Free_All());
    EXPECT_TRUE(s.Free_All());
    EXPECT_TRUE(s.Beds.empty());

    auto bed = std::make_unique<CPARAM_BED>();
    bed->nHead[0] = 1;
    bed->nHead[1] = 2;
    bed->nHead[2] = 3;
    bed->nCount = 2;
    // The optional must be engaged before -> may be used on it. The other arrays stay empty, so
    // Free_All meets both kinds in one bed.
    bed->Arrays[1].emplace();
    bed->Arrays[1]->push_back(std::make_unique<uint8_t[]>(8));
    bed->Arrays[1]->push_back(std::make_unique<uint8_t[]>(8));
    EXPECT_TRUE(bed->Free_All());
    EXPECT_EQ(bed->nHead[0] | bed->nHead[1] | bed->nHead[2] | bed->nCount, 0);
    for (auto& a : bed->Arrays) EXPECT_FALSE(a.has_value());

    CPARAM_BED bare;   // no arrays: only the words are zeroed
    bare.nHead[2] = 7;
    bare.nCount = 4;
    EXPECT_TRUE(bare.Free_All());
    EXPECT_EQ(bare.nHead[2], 0);
    EXPECT_EQ(bare.nCount, 0);

    // This bed has already been freed once, so the storage's Free_All has to accept a freed bed as
    // well as a fresh one.
    s.Beds.push_back(std::move(bed));
    s.Beds.push_back(std::make_unique<CPARAM_BED>());
    EXPECT_TRUE(s.Free_All());
    EXPECT_TRUE(s.Beds.empty());
    EXPECT_TRUE(s.Free_All());
}

TEST(ParamStorage, ProgramWideStorageLivesFromCreateToFree)
{
    // This holds only if no earlier test in the process left the storage created; the Free at the
    // end restores that state.
    EXPECT_EQ(Program_Param_Storage::Get(), nullptr);
    Program_Param_Storage::Create();
    CPARAM_STORAGE* p = Program_Param_Storage::Get();
    ASSERT_NE(p, nullptr);
    Program_Param_Storage::Create();   // a second start keeps the one storage
    EXPECT_EQ(Program_Param_Storage::Get(), p);
    p->Beds.push_back(std::make_unique<CPARAM_BED>());
    Program_Param_Storage::Free();
    EXPECT_EQ(Program_Param_Storage::Get(), nullptr);
}

TEST(ParaIdText, Table)
{
    // The three numbers are joined by dashes and a negative one keeps its sign, so -5 gives "--5"
    // and the text can't be split at every dash. The fourth member does not appear in it.
    const struct {
        ST_PARA_ID id;
        const char* text;
    } cases[] = {
        {{2, 10, 0, "DI1"}, "2-10-0"},
        {{-1, 0, 65535, ""}, "-1-0-65535"},
        {{-2147483647 - 1, 2147483647, -5, "x"}, "-2147483648-2147483647--5"},
    };
    for (const auto& c : cases) EXPECT_EQ(Para_ID_To_Str(c.id), c.text);
}

} // namespace
