// The version-1 parameter file: round trips of a whole data set through a file, the
// configuration words kept as the items hold them, every parameter written, the writers'
// own failure texts, tables of any index range, texts cut at a character boundary, sets
// without a PR program, the temporary file of a save, and the load's failure texts.
#include "app/ErrMsg.h"
#include "param/CParaM_File_FV1.h"
#include "param_fv1_util.h"
#include "platform/CodePage.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>

using namespace fv1_test;

namespace {

std::string read_file(const std::filesystem::path& p) { return testsupport::read_bytes(p); }

void write_file(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// Loads bytes into a fresh data set; the failure text, or "" on success.
std::string load(CParaM_Worker& ds, const std::string& bytes)
{
    CParaM_File_FV1 f;
    return f.Load_Para_Memory(ds, bytes) ? std::string() : f.strLastErr;
}

void put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v)
{
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}

void expect_same_unit(CParaM_MUnit& a, CParaM_MUnit& b)
{
    ASSERT_EQ(a.Get_Total_Group_Num(), b.Get_Total_Group_Num());
    ASSERT_EQ(a.Get_Negative_Group_Num(), b.Get_Negative_Group_Num());
    for (int32_t g = 0; g < a.Get_Total_Group_Num(); ++g) {
        ASSERT_EQ(a.Get_Group_Capacity_by_Index(g), b.Get_Group_Capacity_by_Index(g));
        for (int32_t i = 0; i < a.Get_Group_Capacity_by_Index(g); ++i) {
            CParaM_Item* x = a.Get_Para_By_Index(g, i);
            CParaM_Item* y = b.Get_Para_By_Index(g, i);
            SCOPED_TRACE(x->Get_Name_Text(true, 3));
            EXPECT_EQ(x->Get_Value(), y->Get_Value());
            EXPECT_EQ(x->Get_Max(), y->Get_Max());
            EXPECT_EQ(x->Get_Default(), y->Get_Default());
            for (int k = 0; k < 16; ++k) EXPECT_EQ(x->Get_sConfig()[k], y->Get_sConfig()[k]) << k;
        }
    }
}

} // namespace

TEST(ParamFV1, AWholeSetComesBackFromItsFile)
{
    CParaM_Worker ds;
    fill(ds);
    // A program of one statement with a description and a user-array comment.
    ds.mptr_PrStatements->CopyByteCodeFrom(std::vector<uint16_t>{16, 0x5140, 0x2F80, 0x5700, 0x0005, 0x0000, 0x5440,
                                                                  0x2F82, 0x5140, 0x24C4, 0x6400, 0x000A, 0x0000,
                                                                  0xB404, 0xFF04, 0xA100},
                                           16);
    ASSERT_TRUE(ds.mptr_PrStatements->Disassemble());
    ASSERT_EQ(ds.mptr_PrStatements->statementsList->size(), 1u);
    (*ds.mptr_PrStatements->statementsList)[0]->strDescription = "move to the stop";
    ds.mptr_PrStatements->UserData->Set_Comment(5, "speed");

    const std::string bytes = save_bytes(ds);
    ASSERT_FALSE(bytes.empty()) << ErrMsg::Last_Msg_Text.get();
    CParaM_Worker back;
    ASSERT_EQ(load(back, bytes), "");
    EXPECT_EQ(back.DevInf.Get_Dev01_Code(), ds.DevInf.Get_Dev01_Code());
    EXPECT_EQ(back.DevInf.Get_Dev2(), 12);
    EXPECT_EQ(back.DevInf.nVer, 0x1234);
    EXPECT_EQ(back.DevInf.nSubVer, 77);
    ASSERT_EQ(back.Get_MUnit_Count(), 1);
    expect_same_unit(*ds.ModuleList[0], *back.ModuleList[0]);
    ASSERT_EQ(back.ModelInfo.ModelItemList.size(), 2u);
    EXPECT_EQ(back.ModelInfo.ModelItemList[1].Content, "M-123456789012345678");
    const KvrStatements& p = *back.mptr_PrStatements;
    EXPECT_EQ(std::vector<uint16_t>(p.StatementBinary->begin(), p.StatementBinary->begin() + 16),
              std::vector<uint16_t>(ds.mptr_PrStatements->StatementBinary->begin(),
                                    ds.mptr_PrStatements->StatementBinary->begin() + 16));
    ASSERT_EQ(p.statementsList->size(), 1u);
    EXPECT_EQ((*p.statementsList)[0]->strDescription, "move to the stop");
    EXPECT_EQ(p.UserData->Get_Comment(5), "speed");
    // Path memos are written and not read back.
    EXPECT_EQ(back.ModuleList[0]->Get_PR_Memo(0), "");
}

// The configuration words in the file are the items' own: a device-dependent maximum and
// default (format 2, bit 3 of the attribute word) stay as they are over every round.
TEST(ParamFV1, DeviceDependentLimitsSurviveRepeatedRoundTrips)
{
    CParaM_Worker ds;
    fill(ds);
    CParaM_Item* it = ds.ModuleList[0]->Get_Para_By_GPID(1, 1);
    const auto r = rec2(3000, -3000, 1500, 0x2000 | 0x0008);
    ASSERT_TRUE(it->Set_Config(1, 1, 2, r.data()));
    ASSERT_TRUE(it->Is_Default_By_Device());
    std::string bytes = save_bytes(ds);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CParaM_Worker back;
        ASSERT_EQ(load(back, bytes), "");
        CParaM_Item* b = back.ModuleList[0]->Get_Para_By_GPID(1, 1);
        EXPECT_EQ(b->Get_Max(), 3000);
        EXPECT_EQ(b->Get_Default(), 1500);
        EXPECT_EQ(b->Get_Min(), -3000);
        bytes = save_bytes(back);
        ASSERT_FALSE(bytes.empty());
    }
}

// Items the device does not show have their records like every other: the sizes and
// capacities count them.
TEST(ParamFV1, HiddenItemsAreWrittenAndLoadBack)
{
    CParaM_Worker ds;
    fill(ds);
    CParaM_Item* it = ds.ModuleList[0]->Get_Para_By_GPID(0, 1);
    const auto r = param_test::record1(500, 0, 9, 0x1000, 0);   // format 1, bit 12: not shown
    ASSERT_TRUE(it->Set_Config(0, 1, 1, r.data()));
    it->Set_Value_Raw(321, 0);
    ASSERT_FALSE(it->Is_Visible());
    const std::string bytes = save_bytes(ds);
    CParaM_Worker back;
    ASSERT_EQ(load(back, bytes), "");
    EXPECT_EQ(back.ModuleList[0]->Get_Para_By_GPID(0, 1)->Get_Value(), 321);
    EXPECT_EQ(back.ModuleList[0]->Get_Para_By_GPID(0, 2)->Get_Value(), 9);
    EXPECT_EQ(back.ModuleList[0]->Get_Para_By_GPID(-2, 1)->Get_Value(), ds.ModuleList[0]->Get_Para_By_GPID(-2, 1)->Get_Value());
}

// Section 2 keeps every group the counts announce: 30 normal groups and 3 hidden ones.
TEST(ParamFV1, MoreThanThirtyTwoGroupsLoad)
{
    CParaM_Worker ds;
    fill(ds);
    delete ds.ModuleList[0];
    ds.ModuleList.clear();
    add_unit(ds, std::vector<int>(30, 2), {1, 1, 1});
    const std::string bytes = save_bytes(ds);
    CParaM_Worker back;
    ASSERT_EQ(load(back, bytes), "");
    expect_same_unit(*ds.ModuleList[0], *back.ModuleList[0]);
}

// A failing section writer's own message reaches the caller, whatever the shared trace
// text holds by then.
TEST(ParamFV1, AFailingSectionWriterReportsItsOwnMessage)
{
    CParaM_Worker ds;
    fill(ds);
    ds.Create_DeadTime_Table();
    ds.m_DeadTimeTable->Set_Index_Range(0, 4);
    ds.m_DeadTimeTable->Alloc_Table();
    const std::string whole = save_bytes(ds);
    const std::string head = "Save to Parameter File Failed !(*.par)\n\n";
    struct Row {
        size_t limit;
        std::string text;
    };
    const uint32_t s17 = saddr(whole, 17), s1017 = saddr(whole, 1017), s8 = saddr(whole, 8);
    const Row rows[] = {
        {s17 + 16, "Save_Block_17() Failed! :\nSave SEC_17: Model Infomation Section Model error!"},
        {s1017 + 20, "Save SEC_1017 : Data Start Index error!CParaThread::Save_Block_1017() Error!: "
                     "Save SEC_1017 : Data Start Index error!"},
        {s8 + 2, "Save SEC_8 : Pr Path Memo Section Info Size error!CParaThread::Save_Block_8() Error!: "
                 "Save SEC_8 : Pr Path Memo Section Info Size error!"},
        {30, "Save SEC_M Memo Error !"}, {100, "Save SEC_M write blank B error!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.limit);
        ErrMsg::Last_Msg_Text = "stale";
        CParaM_File_FV1 f;
        EXPECT_FALSE(f.Save_Para_Stream(ds, std::make_unique<Failing_Stream>(r.limit)));
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), head + r.text);
        EXPECT_EQ(f.strLastErr, "");
    }
    // A failure that is not the program's: the system's error number and text.
    CParaM_File_FV1 f;
    EXPECT_FALSE(f.Save_Para_Stream(ds, std::make_unique<Failing_Stream>(300, true)));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "@4-1-0.Save_Parameter_File()\nSave to Parameter File Failed !\n"
                                           "GetLastError()=28:" +
                                               std::string(std::strerror(ENOSPC)));
}

// Both tables are written from their own index range: entries startIndex to endIndex.
TEST(ParamFV1, TablesOfAnyIndexRangeAreWritten)
{
    CParaM_Worker ds;
    fill(ds);
    ds.Create_DeadTime_Table();
    ds.m_DeadTimeTable->Set_Index_Range(3, 7);
    ds.m_DeadTimeTable->Alloc_Table();
    for (int i = 3; i <= 7; ++i) ds.m_DeadTimeTable->Set_Value(i, i * 10 - 100);
    ds.Create_Cogging_Table();
    ds.m_CoggingTable->Set_Index_Range(1, 4);
    ds.m_CoggingTable->Alloc_Table();
    for (int i = 1; i <= 4; ++i) ds.m_CoggingTable->Set_Value(i, i);
    const std::string b = save_bytes(ds);
    ASSERT_FALSE(b.empty()) << ErrMsg::Last_Msg_Text.get();
    const uint32_t d = saddr(b, 1017), c = saddr(b, 1027);
    EXPECT_EQ(u32(b, d + 2), 64u);
    EXPECT_EQ(u32(b, d + 16), 5u);
    EXPECT_EQ(u32(b, d + 20), 3u);
    EXPECT_EQ(u32(b, d + 24), 7u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(int32_t(u32(b, d + 32 + 4 * size_t(i))), (i + 3) * 10 - 100);
    EXPECT_EQ(c, d + 64);
    EXPECT_EQ(u32(b, c + 20), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(u32(b, c + 32 + 4 * size_t(i)), uint32_t(i + 1));
    EXPECT_EQ(saddr(b, 8), c + 64);
}

// Texts beyond the 140 bytes of their slot are cut at a character boundary.
TEST(ParamFV1, LongTextsAreCutAtACharacterBoundary)
{
    ASSERT_EQ(platform::ansi_code_page(), "UTF-8");
    std::string e70;
    for (int i = 0; i < 70; ++i) e70 += "\xC3\xA9";   // é, two bytes each
    const std::string odd = "a" + e70;                // 141 bytes
    struct Row {
        std::string text, stored;
    };
    const Row rows[] = {{e70, e70}, {e70 + "x", e70}, {odd, odd.substr(0, 139)}, {std::string(200, 'z'), std::string(140, 'z')}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.size());
        CParaM_Worker ds;
        fill(ds);
        ds.mptr_PrStatements->CopyByteCodeFrom(std::vector<uint16_t>{2, 0xA100}, 2);
        ds.mptr_PrStatements->Disassemble();
        ASSERT_EQ(ds.mptr_PrStatements->statementsList->size(), 1u);
        (*ds.mptr_PrStatements->statementsList)[0]->strDescription = r.text;
        ds.mptr_PrStatements->UserData->Set_Comment(63, r.text);
        const std::string b = save_bytes(ds);
        ASSERT_FALSE(b.empty());
        CParaM_Worker back;
        ASSERT_EQ(load(back, b), "");
        EXPECT_EQ((*back.mptr_PrStatements->statementsList)[0]->strDescription, r.stored);
        EXPECT_EQ(back.mptr_PrStatements->UserData->Get_Comment(63), r.stored);
    }
}

// The memo lists are mostly empty slots: each slot comes back with its own text in the
// set's code page, empty ones before, between and after texts alike; a code page that
// converts nothing fails the load even when every slot is empty.
TEST(ParamFV1, MemoSlotsComeBackOneByOneInTheCodePage)
{
    using Code_Page = testsupport::Code_Page_Scope;
    struct Row {
        const char* cp;
        std::vector<std::string> texts;   // statements 0-3 and the comments of elements 0-3
    };
    const Row rows[] = {
        {"UTF-8", {"", "speed", "", ""}},
        {"CP950", {"", "\xE4\xB8\xAD", "", "a\xE4\xB8\xAD"}},
        {"CP950", {"x", "", "", "\xE4\xB8\xAD"}},
        {"UTF-8", {"", "", "", ""}},
    };
    auto make = [](CParaM_Worker& ds, const std::vector<std::string>& texts) {
        fill(ds);
        ds.mptr_PrStatements->CopyByteCodeFrom(std::vector<uint16_t>{5, 0xA100, 0xA100, 0xA100, 0xA100}, 5);
        ds.mptr_PrStatements->Disassemble();
        for (size_t i = 0; i < texts.size(); ++i) {
            (*ds.mptr_PrStatements->statementsList)[i]->strDescription = texts[i];
            ds.mptr_PrStatements->UserData->Set_Comment(int(i), texts[texts.size() - 1 - i]);
        }
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.cp) + " " + r.texts[0] + "|" + r.texts[1] + "|" + r.texts[2] + "|" + r.texts[3]);
        Code_Page cp(r.cp);
        CParaM_Worker ds;
        make(ds, r.texts);
        ASSERT_EQ(ds.mptr_PrStatements->statementsList->size(), r.texts.size());
        const std::string b = save_bytes(ds);
        ASSERT_FALSE(b.empty());
        CParaM_Worker back;
        ASSERT_EQ(load(back, b), "");
        const KvrStatements& p = *back.mptr_PrStatements;
        ASSERT_EQ(p.statementsList->size(), r.texts.size());
        for (size_t i = 0; i < r.texts.size(); ++i) {
            EXPECT_EQ((*p.statementsList)[i]->strDescription, r.texts[i]) << "statement " << i;
            EXPECT_EQ(p.UserData->Get_Comment(int(i)), r.texts[r.texts.size() - 1 - i]) << "element " << i;
        }
        EXPECT_EQ(p.UserData->Get_Comment(4), "");
    }
    CParaM_Worker ds;
    make(ds, {"", "", "", ""});
    const std::string b = save_bytes(ds);
    ASSERT_FALSE(b.empty());
    Code_Page unknown("NO-SUCH-CODE-PAGE");
    CParaM_Worker back;
    EXPECT_NE(load(back, b), "");
}

// A set without a PR program saves an empty one and stays without; loading into a set
// without a program makes one.
TEST(ParamFV1, ASetWithoutProgramSavesAndLoads)
{
    CParaM_Worker ds;
    fill(ds);
    ds.Free_Pr_Statements();
    ASSERT_FALSE(ds.mptr_PrStatements);
    const std::string b = save_bytes(ds);
    ASSERT_FALSE(b.empty()) << ErrMsg::Last_Msg_Text.get();
    EXPECT_FALSE(ds.mptr_PrStatements);
    const uint32_t s8 = saddr(b, 8);
    const size_t head = s8 + 16 + 16 + 100 * 144 + 16;
    EXPECT_EQ(u32(b, head), uint32_t(CParaM_Worker::kPrStatementHeader));
    EXPECT_EQ(u32(b, head + 4), 1152u);
    EXPECT_EQ(u32(b, head + 8), 64u);
    EXPECT_EQ(u32(b, head + 12), 0u);

    CParaM_Worker back;
    back.Free_Pr_Statements();
    ASSERT_EQ(load(back, b), "");
    ASSERT_TRUE(back.mptr_PrStatements);
    EXPECT_EQ(back.mptr_PrStatements->capacity, 1152);
    EXPECT_EQ(back.mptr_PrStatements->UserData->arrayLength, 64);
}

// A save goes to a temporary file that replaces the target only when complete.
TEST(ParamFV1, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    testsupport::Temp_Dir dir;
    const auto target = dir.path() / "set.par";
    write_file(target, "old contents");
    CParaM_Worker ds;
    fill(ds);
    ds.ModelInfo.ModelItemList.assign(101, {"t", "c"});   // refused by the model block
    CParaM_File_FV1 f;
    ErrMsg::Last_Msg_Text = "";
    EXPECT_FALSE(f.Save_Para_File(ds, target.string()));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Save to Parameter File Failed !(*.par)\n\nsetup Model Information failed!");
    EXPECT_EQ(read_file(target), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    ds.ModelInfo.ModelItemList.resize(2);
    EXPECT_TRUE(f.Save_Para_File(ds, target.string())) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(read_file(target), save_bytes(ds));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    CParaM_Worker back;
    CParaM_File_FV1 r;
    EXPECT_TRUE(r.Load_Para_File(back, target.string())) << r.strLastErr;

    EXPECT_FALSE(f.Save_Para_File(ds, (dir.path() / "missing" / "x.par").string()));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Save to Parameter File Failed !(*.par)\n\nCreate FILE object Failed !");
}

// Counts that the bytes behind them cannot hold fail before anything of them is taken.
TEST(ParamFV1, CountsBeyondTheBytesChangeNothing)
{
    CParaM_Worker ds;
    fill(ds);
    const std::string good = save_bytes(ds);
    const uint32_t s17 = saddr(good, 17);
    {
        // Section 17 announcing 4 items where the file ends after the first.
        std::string b = good.substr(0, s17 + 32 + 16 + 16 + 16);
        put16(b, s17 + 16, 4);
        CParaM_Worker back;
        EXPECT_EQ(load(back, b), "Read Secion 17 : Item Size error !");
        EXPECT_TRUE(back.ModelInfo.ModelItemList.empty());
    }
    {
        // A user-group section (in section 17's place) announcing 5 groups, cut after one
        // group head: the set's own setup stays.
        std::string b = good.substr(0, s17);
        for (size_t i = 0; i < 7; ++i)
            if (u16(b, 144 + 16 * i) == 17) put16(b, 144 + 16 * i, 1007);
        std::string sec(16 + 16 + 2 + 16, '\0');
        put16(sec, 0, 1007);
        put16(sec, 16, 5);
        put16(sec, 32, 2);
        b += sec;
        CParaM_Worker back;
        back.UDG_Setup.strUDG_setup_name = "mine";
        back.UDG_Setup.paraGroupList.resize(2);
        EXPECT_EQ(load(back, b), "Load_Block_1007() Failed! :\nRead Secion 1007 Group ID error !:  \n");
        EXPECT_EQ(back.UDG_Setup.strUDG_setup_name, "mine");
        EXPECT_EQ(back.UDG_Setup.paraGroupList.size(), 2u);
    }
}

TEST(ParamFV1, LoadFailuresNameWhereTheFileBroke)
{
    CParaM_Worker ds;
    fill(ds);
    const std::string good = save_bytes(ds);
    const uint32_t s2 = saddr(good, 2);
    struct Row {
        const char* what;
        std::function<void(std::string&)> edit;
        std::string text;
    };
    const Row rows[] = {
        {"short", [](std::string& b) { b.resize(15); }, "Read Main Header Flag error !"},
        {"code", [](std::string& b) { put16(b, 0, 0x6731); }, "File Code error !"},
        {"0x2000", [](std::string& b) { put16(b, 2, 0x2000); }, "File Version error !"},
        {"21 entries", [](std::string& b) { put16(b, 134, 21); }, "SSIZE is not reasonable!"},
        {"table sid", [](std::string& b) { put16(b, 128, 1); }, "SID is not 0!"},
        {"no sid 2", [](std::string& b) { put16(b, 144 + 32, 99); }, "Seek to section head Failed !"},
        {"sid 6 wrong", [&](std::string& b) { put16(b, saddr(good, 6), 7); }, "SID is not 6!"},
        {"V 201", [&](std::string& b) { put16(b, s2 + 16, 201); }, "File Anomaly! SIZEER: 2B-001"},
        {"H 201", [&](std::string& b) { put16(b, s2 + 18, 201); }, "File Anomaly! SIZEER: 2B-002"},
        {"S 201", [&](std::string& b) { put16(b, s2 + 20, 201); }, "File Anomaly! SIZEER: 2B-003"},
        {"cap 151", [&](std::string& b) { put16(b, s2 + 32 + 4 * 3 + 2, 151); }, "SIZEER: 2E-3"},
        {"6 unknown item", [&](std::string& b) { put16(b, saddr(good, 6) + 16, 50); }, "Read Import_Config Failed !"},
        {"24 unknown item", [&](std::string& b) { put16(b, saddr(good, 24) + 16 + 2, 9); }, "the parameter doesn't exist!"},
        {"cut in 6", [&](std::string& b) { b.resize(saddr(good, 6) + 20); }, "Read one Config Failed !"},
        {"17 count", [&](std::string& b) { put16(b, saddr(good, 17) + 16, 101); }, "File Anomaly! SIZEER: 17B-001"},
        {"8 paths", [&](std::string& b) { put16(b, saddr(good, 8) + 16, 101); }, "File Anomaly! SIZEER: 8B-001"},
        {"8 capacity", [&](std::string& b) { put32(b, saddr(good, 8) + 32 + 14400 + 16 + 4, 1153); },
         "File Anomaly! SIZEER: 8D-002"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string b = good;
        r.edit(b);
        CParaM_Worker back;
        EXPECT_EQ(load(back, b), r.text);
    }
    // 0x1FFF and a negative version load.
    for (uint16_t ver : {0x1FFF, 0x8000}) {
        std::string b = good;
        put16(b, 2, ver);
        CParaM_Worker back;
        EXPECT_EQ(load(back, b), "") << ver;
    }
}
