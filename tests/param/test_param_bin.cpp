// The compact parameter table: collecting, lookups and their tie rules, copying, the log
// listing, and its stored form as section 28 of scope files (size, bytes, reading, limits).
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CPARAM_BIN.h"
#include "param_test_util.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace param_test;

namespace {

std::vector<std::string> item_texts(const CPARAM_BIN_GROUP& g)
{
    std::vector<std::string> out;
    for (auto& it : g.vItems) out.push_back(it.Get_Info_Text());
    return out;
}

// The scope capture's own table right after its construction.
CPARAM_BIN scope_table()
{
    CPARAM_BIN bin;
    bin.strName = "ScpUnitParaBin";
    EXPECT_TRUE(bin.Add_Para("UnitGrp", 0, 1, 44, 2));
    EXPECT_TRUE(bin.Add_Para("UnitGrp", 0, -3, 4, 1));
    bin.Set_All_Usage(0);
    return bin;
}

// Writes section 28 at offset 0 of a memory stream; the bytes, or the raised text.
struct Written {
    std::string bytes;
    std::string error;
};
Written write_s28(const CPARAM_BIN& bin, int32_t ssize = -1)
{
    CKvr_FILE_Block_Base f;
    auto buf = std::make_shared<std::string>();
    f.Open_Stream(std::make_unique<Kvr_Memory_Stream>(buf, true));
    PARAM_FILE_BLOCK_INFO e;
    e.SID = 28;
    e.SADDR = 0;
    e.SSIZE = ssize;
    Written w;
    try {
        if (ssize < 0) e.SSIZE = int32_t(ParaBin_Section28_Size(bin));
        f.vBlockInfo.push_back(e);
        ParaBin_Write_Section28(f, bin);
    } catch (const platform::app_error& x) {
        w.error = x.what();
    }
    f.Close_File();
    w.bytes = *buf;
    return w;
}

std::string read_s28(const std::string& bytes, CPARAM_BIN& bin)
{
    Kvr_Memory_Stream s(std::make_shared<std::string>(bytes));
    try {
        ParaBin_Read_Section28(s, bin);
    } catch (const platform::app_error& x) {
        return x.what();
    }
    return {};
}

template <class T> void put(std::string& b, size_t at, T v) { std::memcpy(&b[at], &v, sizeof v); }

} // namespace

TEST(ParaBin, AddParaAppendsRunsAndCreatesTheGroupOnce)
{
    CPARAM_BIN bin;
    ASSERT_TRUE(bin.Add_Para("G", 2, 1, 44, 3));
    ASSERT_TRUE(bin.Add_Para("Empty", 0, 1, 0, 0));
    ASSERT_TRUE(bin.Add_Para("G", 2, 1, 44, 1));   // duplicates are kept
    ASSERT_EQ(bin.Get_Group_Count(), 2);
    EXPECT_EQ(item_texts(bin.vGroups[0]),
              (std::vector<std::string>{"<2>(1.044)=0 (Usage=0, OP=0)", "<2>(1.045)=0 (Usage=0, OP=0)",
                                        "<2>(1.046)=0 (Usage=0, OP=0)", "<2>(1.044)=0 (Usage=0, OP=0)"}));
    EXPECT_TRUE(bin.vGroups[1].vItems.empty());
    EXPECT_EQ(bin.Get_Total_Size(), 4);
}

TEST(ParaBin, GroupLookupsByNameAndPosition)
{
    CPARAM_BIN bin;
    CPARAM_BIN_GROUP* first = bin.Add_Group("A");
    first->Add_Para(0, 1, 0, 1);
    // A second group of the same name is appended, but the first is returned and found.
    CPARAM_BIN_GROUP* again = bin.Add_Group("A");
    EXPECT_EQ(again, &bin.vGroups[0]);
    EXPECT_EQ(bin.Find_Group("A"), &bin.vGroups[0]);
    EXPECT_EQ(bin.Get_Group_By_Index(1), &bin.vGroups[1]);
    EXPECT_EQ(bin.Find_Group("a"), nullptr);   // exact comparison
    EXPECT_EQ(bin.Get_Group_By_Index(-1), nullptr);
    EXPECT_EQ(bin.Get_Group_By_Index(2), nullptr);
}

TEST(ParaBin, TheItemLookupTakesTheFirstGroupAndTheValueLookupTheLast)
{
    CPARAM_BIN bin;
    bin.Add_Para("G0", 0, 1, 44, 1);
    bin.Add_Para("G1", 1, 1, 44, 1);
    bin.vGroups[0].vItems[0].Value = 5;
    bin.vGroups[1].vItems[0].Value = 7;
    EXPECT_EQ(bin.Get_Para_Item_By_GPID(1, 44), &bin.vGroups[0].vItems[0]);
    EXPECT_EQ(bin.Get_Para_Value_By_GPID(1, 44), 7);
    EXPECT_EQ(bin.Get_Para_Item_By_GPID(1, 45), nullptr);
    EXPECT_EQ(bin.Get_Para_Value_By_GPID(1, 45), 0);
}

TEST(ParaBin, CopyKeepsEverythingButUsage)
{
    CPARAM_BIN src = scope_table();
    src.vGroups[0].vItems[1].Value = -9;
    src.vGroups[0].vItems[1].OP = -1;
    src.Add_Para("Second", 3, -1, 2, 1);
    src.Set_All_Usage(1);
    EXPECT_EQ(src.vGroups[1].vItems[0].Get_Info_Text(), "<3>(-1.002)=0 (Usage=1, OP=0)");

    CPARAM_BIN dst;
    dst.strName = "old";
    dst.Add_Para("Gone", 0, 0, 0, 4);
    ASSERT_TRUE(dst.Copy_ParaBin(src));
    EXPECT_EQ(dst.strName, "ScpUnitParaBin");
    ASSERT_EQ(dst.Get_Group_Count(), 2);
    EXPECT_EQ(dst.vGroups[0].strGroupName, "UnitGrp");
    EXPECT_EQ(item_texts(dst.vGroups[0]),
              (std::vector<std::string>{"<0>(1.044)=0 (Usage=0, OP=0)", "<0>(1.045)=-9 (Usage=0, OP=-1)",
                                        "<0>(-3.004)=0 (Usage=0, OP=0)"}));
    EXPECT_EQ(item_texts(dst.vGroups[1]), (std::vector<std::string>{"<3>(-1.002)=0 (Usage=0, OP=0)"}));
}

TEST(ParaBin, TheListingWritesOneRecordPerLine)
{
    temp_root();
    CPARAM_BIN bin = scope_table();
    const std::string tail = " CPARAM_BIN::Debug_List_All_Values::";
    {
        Log_Capture log;
        bin.Debug_List_All_Values();
        EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                    "(400): ====== ParaBin:  ScpUnitParaBin" + tail,
                                    "(400): nTotSize=3" + tail,
                                    "(400): Group :: UnitGrp  size=3" + tail,
                                    "(400): 0: <0>(1.044)=0 (Usage=0, OP=0)" + tail,
                                    "(400): 1: <0>(1.045)=0 (Usage=0, OP=0)" + tail,
                                    "(400): 2: <0>(-3.004)=0 (Usage=0, OP=0)" + tail,
                                }));
    }
    Log_Capture log;
    bin.Free_All();
    bin.Debug_List_All_Values();
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"(400): ====== ParaBin:  ScpUnitParaBin" + tail,
                                                      "(400): nTotSize=0" + tail}));
}

// ---------------- section 28 ----------------

TEST(ParaBinSection28, SizesAndBytesFollowTheLayout)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> groups;   // name, item count
        int64_t size;
    } cases[] = {
        {"no groups", {}, 32},
        {"UnitGrp with three items", {{"UnitGrp", 3}}, 224},
        {"a 16-byte name", {{"0123456789abcdef", 0}}, 32 + 32 + 32},
        {"an empty name", {{"", 1}}, 32 + 32 + 16 + 48},
        {"two groups", {{"A", 1}, {"0123456789abcdefg", 2}}, 32 + (32 + 16 + 48) + (32 + 32 + 96)},
    };
    for (auto& c : cases) {
        CPARAM_BIN bin;
        for (auto& [name, n] : c.groups) {
            bin.Add_Group(name);
            bin.vGroups.back().Add_Para(0, 1, 0, n);
        }
        EXPECT_EQ(ParaBin_Section28_Size(bin), c.size) << c.what;
        const Written w = write_s28(bin);
        EXPECT_EQ(w.error, "") << c.what;
        EXPECT_EQ(int64_t(w.bytes.size()), c.size) << c.what;
    }

    // The head and the first group of the scope table, byte for byte.
    CPARAM_BIN bin = scope_table();
    bin.vGroups[0].vItems[2].Value = -2;
    bin.vGroups[0].vItems[2].OP = -1;
    const std::string b = write_s28(bin).bytes;
    ASSERT_EQ(b.size(), 224u);
    std::string want(224, '\0');
    put<uint16_t>(want, 0, 28);
    put<uint32_t>(want, 2, 224);
    put<uint16_t>(want, 16, 1);
    put<uint16_t>(want, 32 + 2, 3);
    put<uint16_t>(want, 32 + 4, 7);
    std::memcpy(&want[64], "UnitGrp", 7);
    const int32_t items[3][6] = {{0, 1, 44, 0, 0, 0}, {0, 1, 45, 0, 0, 0}, {0, -3, 4, -2, 0, -1}};
    for (int k = 0; k < 3; ++k)
        for (int f = 0; f < 6; ++f) put<int32_t>(want, size_t(80 + 48 * k + 4 * f), items[k][f]);
    EXPECT_EQ(b, want);
}

TEST(ParaBinSection28, ReadsBackWhatWasWrittenAndKeepsItsOwnName)
{
    CPARAM_BIN src = scope_table();
    src.vGroups[0].vItems[0].Usage = 1;
    src.vGroups[0].vItems[1].OP = -1;
    src.vGroups[0].vItems[1].Value = 123456789;
    src.Add_Group("");
    src.vGroups.back().Add_Para(4, -3, 0, 1);
    src.Add_Group("0123456789abcdef");
    const std::string bytes = write_s28(src).bytes;

    CPARAM_BIN dst;
    dst.strName = "mine";
    dst.Add_Para("old", 0, 0, 0, 2);
    EXPECT_EQ(read_s28(bytes, dst), "");
    EXPECT_EQ(dst.strName, "mine");
    ASSERT_EQ(dst.Get_Group_Count(), 3);
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(dst.vGroups[size_t(g)].strGroupName, src.vGroups[size_t(g)].strGroupName);
        EXPECT_EQ(item_texts(dst.vGroups[size_t(g)]), item_texts(src.vGroups[size_t(g)]));
    }

    // Position words are ignored: groups come back in stored order.
    std::string shuffled = bytes;
    put<uint16_t>(shuffled, 32, 7);
    CPARAM_BIN again;
    EXPECT_EQ(read_s28(shuffled, again), "");
    EXPECT_EQ(again.vGroups[0].strGroupName, "UnitGrp");
}

TEST(ParaBinSection28, AShortSectionFailsWithItsFieldsTextAndKeepsTheCompleteGroups)
{
    CPARAM_BIN src;
    for (const char* name : {"A", "B", "C"}) {
        src.Add_Group(name);
        src.vGroups.back().Add_Para(0, 1, 0, 2);
    }
    const std::string bytes = write_s28(src).bytes;
    // Group records of 32 + 16 + 96 bytes from offset 32; the third starts at 320.
    const size_t third = 32 + 2 * 144;
    struct Case {
        size_t cut;
        const char* text;
        int groups;
    } cases[] = {
        {0, "Err #S28-A-1!", 0},
        {4, "Err #S28-A-2!", 0},
        {10, "Err #S28-A-B!", 0},
        {17, "Err #S28-B1!", 0},
        {20, "Err #S28-B B!", 0},
        {third + 4, "Err #S28-C1-1!", 2},
        {third + 20, "Err #S28-C1-1  B!", 2},
        {third + 32, "Err #S28-C2!", 2},
        {third + 40, "Err #S28-C2 B!", 2},
        {third + 48 + 20, "Err #S28-C3!", 2},
        {third + 48 + 48 + 30, "Err #S28-C3 B!", 2},
        {third + 48 + 48 + 10, "Err #S28-C3!", 2},
    };
    for (auto& c : cases) {
        CPARAM_BIN bin;
        EXPECT_EQ(read_s28(bytes.substr(0, c.cut), bin), c.text) << c.cut;
        EXPECT_EQ(bin.Get_Group_Count(), c.groups) << c.cut;
    }
}

TEST(ParaBinSection28, CountsAndLengthsTheWordsCannotCarryFailBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        int groups, items;
        size_t name_len;
        const char* text;
    } cases[] = {
        {"32,768 groups", 32768, 0, 1, "Err #S28-B1!"},
        {"32,768 items", 1, 32768, 1, "Err #S28-C1-1!"},
        {"a name of 32,768 bytes", 1, 0, 32768, "Err #S28-C1-1!"},
    };
    for (auto& c : cases) {
        CPARAM_BIN bin;
        bin.vGroups.resize(size_t(c.groups));
        bin.vGroups.back().strGroupName.assign(c.name_len, 'n');
        bin.vGroups.back().Add_Para(0, 1, 0, c.items);
        std::string text;
        try {
            ParaBin_Section28_Size(bin);
        } catch (const platform::app_error& x) {
            text = x.what();
        }
        EXPECT_EQ(text, c.text) << c.what;
        const Written w = write_s28(bin, 32);
        EXPECT_EQ(w.error, c.text) << c.what;
        EXPECT_EQ(w.bytes, "") << c.what;
    }
    // The largest counts still go out and read back whole.
    CPARAM_BIN big;
    big.Add_Group(std::string(32767, 'n'));
    big.vGroups.back().Add_Para(0, 1, 0, 32767);
    const Written w = write_s28(big);
    ASSERT_EQ(w.error, "");
    CPARAM_BIN back;
    EXPECT_EQ(read_s28(w.bytes, back), "");
    ASSERT_EQ(back.Get_Group_Count(), 1);
    EXPECT_EQ(back.vGroups[0].strGroupName.size(), 32767u);
    EXPECT_EQ(back.vGroups[0].vItems.size(), 32767u);
}

TEST(ParaBinSection28, AWriterAtTheWrongPlaceFailsWithTheContainersText)
{
    CKvr_FILE_Block_Base f;
    auto buf = std::make_shared<std::string>();
    f.Open_Stream(std::make_unique<Kvr_Memory_Stream>(buf, true));
    PARAM_FILE_BLOCK_INFO e;
    e.SID = 28;
    e.SADDR = 16;
    e.SSIZE = 32;
    f.vBlockInfo.push_back(e);
    std::string text;
    try {
        ParaBin_Write_Section28(f, CPARAM_BIN{});
    } catch (const platform::app_error& x) {
        text = x.what();
    }
    EXPECT_EQ(text, "SID=28, ftell=0, SADDR=16, SSIZE=32, ==> match=0");
    EXPECT_TRUE(buf->empty());
}
