// The parameter module unit: group ids and indexes, lookups and their error records,
// building and its refusals, configuration import, deep copy, comparison texts, captions
// and names.
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param_test_util.h"

#include <map>
#include <memory>

using namespace param_test;

namespace {

// The start of a lookup's error text for a unit that still has its initial ids; the tests append
// gid, pid and the reason.
const char* kContext0 = "nLayoutID=0, nModuleID=3, nTableID=0, nStationID=0, nAddrAxisSize=1, ";

// A unit sized and set up as the builders do it: capacities of the normal groups, then of
// the negative ones; every item gets a format-3 record whose default is 100 * gid + pid.
std::unique_ptr<CParaM_MUnit> build(const std::vector<int>& normal, const std::vector<int>& negative,
                                    CParaM_Worker* owner = nullptr)
{
    auto u = std::make_unique<CParaM_MUnit>(owner);
    // The order matters: sizes first, then capacities, then the import, since a capacity needs a
    // sized unit and an import needs an existing item.
    EXPECT_TRUE(u->Setup_Group_Size(int32_t(normal.size()), int32_t(negative.size())));
    for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        // Index g runs on from the normal groups into the negative ones. For build({2, 3}, {4, 1,
        // 2}) index 3 is gid -2 and takes negative[1], which is 1.
        const int cap = g < int32_t(normal.size()) ? normal[size_t(g)] : negative[size_t(g) - normal.size()];
        EXPECT_TRUE(u->Setup_Group_Capacity(gid, cap));
        for (int p = 0; p < cap; ++p) {
            // A negative default goes through uint32_t and reads back with its sign: gid -3, pid 0
            // gives -300.
            Record r = record23(100000, 0, uint32_t(100 * gid + p), 0x0001);
            // With the last argument false the item takes the record's default as its value, which
            // the tests rely on to tell items apart.
            EXPECT_TRUE(u->Import_Config(gid, p, 3, 16, r.data(), false));
        }
    }
    return u;
}

// Lists the ids in index order: the normal ones upwards from 0, then -1, -2 and so on.
std::vector<int32_t> all_gids(const CParaM_MUnit& u)
{
    std::vector<int32_t> out;
    for (int32_t g = 0; g < u.Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        u.Cvt_GID_from_Group_Index(g, gid);
        out.push_back(gid);
    }
    return out;
}

} // namespace

TEST(Param_MUnit, ANewUnitHasNoGroupsAndItsLookupSaysWhy)
{
    CParaM_MUnit u(nullptr);
    // The starting values; kContext0 repeats most of them, so a change here changes the expected
    // error texts as well.
    EXPECT_EQ(u.nModuleID, 3);
    EXPECT_EQ(u.nLayoutID, 0);
    EXPECT_EQ(u.nStationID, 0);
    EXPECT_EQ(u.nAddrAxisSize, 1);
    EXPECT_EQ(u.nContentStatus, 0);
    EXPECT_EQ(u.Get_Unit_Text(), "Station[0] ");
    EXPECT_EQ(u.Get_Total_Capacity(), 0);
    Log_Capture log;
    // The answer 0 does not mean a quiet call: the probe for gid -3 fails and leaves two records.
    // The index it asks for is 0 normal groups + 3 - 1 = 2.
    EXPECT_EQ(u.Get_Motor_Type(), 0);
    EXPECT_EQ(u.Get_Para_By_GPID(0, 0), nullptr);
    EXPECT_EQ(u.Get_Last_Error(), std::string(kContext0) + "gid=0, pid=0, can't find gid");
    // A failure sets the unit's own text and the shared one alike.
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), u.Get_Last_Error());
    // The conversion's record comes first, then the lookup's (twice: the motor type probes too).
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "(400): The group index is out of range! g_index=2 ::CParaM_MUnit::Cvt_GIndex_from_GID",
                                "(400): " + std::string(kContext0) +
                                    "gid=-3, pid=0, can't find gid ::CParaM_MUnit::Get_Para_By_GPID",
                                "(400): the gid is not exist! ::CParaM_MUnit::Cvt_GIndex_from_GID",
                                "(400): " + std::string(kContext0) +
                                    "gid=0, pid=0, can't find gid ::CParaM_MUnit::Get_Para_By_GPID",
                            }));
}

TEST(Param_MUnit, UnitTextNamesTheLayoutWhenThereIsOne)
{
    CParaM_MUnit u(nullptr);
    u.nLayoutID = 0x0101;
    u.nStationID = 1;
    u.nTableID = 2;
    // A layout id other than 0 switches the text from "Station" to "Axis" and adds the ids, the
    // layout in four hex digits.
    EXPECT_EQ(u.Get_Unit_Text(), "Axis[1]: LID=0x0101, MID=3, TID=2 ");
}

TEST(Param_MUnit, GroupIdsAndIndexesBothWays)
{
    // Eleven groups: indexes 0 to 7 are normal, 8 to 10 negative.
    auto u = build({1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1});
    struct Case {
        int32_t gid;
        int32_t index;   // -1: refused
        const char* error;
    };
    // A negative gid maps to normal count - gid - 1, so -3 gives 8 + 3 - 1 = 10 and -4 gives 11,
    // one past the end. The smallest int32 gives 2147483655, which no longer fits in 32 bits, so
    // the sum has to be made in a wider type.
    const Case cases[] = {
        {0, 0, nullptr},
        {7, 7, nullptr},
        {-1, 8, nullptr},
        {-2, 9, nullptr},
        {-3, 10, nullptr},
        {8, -1, "the gid is not exist!"},
        {-4, -1, "The group index is out of range! g_index=11"},
        {-2147483647 - 1, -1, "The group index is out of range! g_index=2147483655"},
    };
    for (const auto& c : cases) {
        // Starts at a value that is no result, to show that a refusal really writes -1 to the
        // caller's variable.
        int32_t index = 99;
        EXPECT_EQ(u->Cvt_GIndex_from_GID(c.gid, index), c.index >= 0) << c.gid;
        EXPECT_EQ(index, c.index) << c.gid;
        if (c.error) {
            EXPECT_EQ(u->Get_Last_Error(), c.error);
        }
    }
    EXPECT_EQ(all_gids(*u), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3}));
    // Index to gid checks no range.
    int32_t gid = 0;
    // The way back is 8 - 11 - 1 = -4 although there is no such group. An index below the normal
    // count, -1 included, is returned as it is, so a caller has to check the range itself.
    EXPECT_TRUE(u->Cvt_GID_from_Group_Index(11, gid));
    EXPECT_EQ(gid, -4);
    EXPECT_TRUE(u->Cvt_GID_from_Group_Index(-1, gid));
    EXPECT_EQ(gid, -1);
    EXPECT_TRUE(u->Is_PM_Group_Existed());

    // One negative group fewer: -3 would be index 8 + 3 - 1 = 10, which equals the group count and
    // is refused.
    auto small = build({1, 1, 1, 1, 1, 1, 1, 1}, {1, 1});
    int32_t index = 0;
    EXPECT_FALSE(small->Cvt_GIndex_from_GID(-3, index));
    EXPECT_EQ(small->Get_Last_Error(), "The group index is out of range! g_index=10");
    EXPECT_FALSE(small->Is_PM_Group_Existed());
}

TEST(Param_MUnit, LookupsCheckTheGroupAndTheIndex)
{
    auto u = build({2, 3}, {4, 1, 2});
    ASSERT_NE(u->Get_Para_By_GPID(1, 2), nullptr);
    EXPECT_EQ(u->Get_Para_By_GPID(1, 2)->Get_Value(), 102);
    EXPECT_EQ(u->Get_Para_By_GPID(-3, 1)->Get_GID(), -3);
    // Index 4 is the third negative group after two normal ones. Both ways must reach the same
    // object, not an equal copy.
    EXPECT_EQ(u->Get_Para_By_Index(4, 1), u->Get_Para_By_GPID(-3, 1));
    EXPECT_EQ(u->Get_Total_Capacity(), 12);
    EXPECT_EQ(u->Get_Group_Capacity_by_GID(-1), 4);
    EXPECT_EQ(u->Get_Group_Capacity_by_Index(1), 3);
    EXPECT_TRUE(u->Is_Group_Existed(-2));

    const std::string ctx = kContext0;
    struct Case {
        int32_t gid, pid;
        std::string text;
    };
    // The text tells a wrong pid from a wrong gid. Pid 3 is the first one past the three items of
    // group 1, and gid 2 the first past the two normal groups.
    const Case cases[] = {
        {1, 3, ctx + "gid=1, pid=3, Para index is not in the range!"},
        {1, -1, ctx + "gid=1, pid=-1, Para index is not in the range!"},
        {2, 0, ctx + "gid=2, pid=0, can't find gid"},
        {-4, 0, ctx + "gid=-4, pid=0, can't find gid"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u->Get_Para_By_GPID(c.gid, c.pid), nullptr);
        EXPECT_EQ(u->Get_Last_Error(), c.text);
    }
    Log_Capture log;
    EXPECT_EQ(u->Get_Para_By_Index(5, 0), nullptr);
    EXPECT_EQ(u->Get_Last_Error(), "Para group index is not in the range!");
    EXPECT_EQ(u->Get_Para_By_Index(-1, 0), nullptr);
    EXPECT_EQ(u->Get_Para_By_Index(0, 2), nullptr);
    EXPECT_EQ(u->Get_Last_Error(), "Para index is not in the range!");
    EXPECT_EQ(u->Get_Group_Capacity_by_GID(5), 0);
    // The conversion's own reason is replaced by this text and stays in the log alone.
    EXPECT_EQ(u->Get_Last_Error(), "Convert to GID failed!");
    EXPECT_EQ(u->Get_Group_Capacity_by_Index(5), 0);
    EXPECT_EQ(u->Get_Last_Error(), "g_index is not in the range!");
    // Five failing calls leave six records, because the capacity by gid logs the conversion's
    // failure and then its own.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "(400): Para group index is not in the range! ::CParaM_MUnit::Get_Para_By_Index",
                                "(400): Para group index is not in the range! ::CParaM_MUnit::Get_Para_By_Index",
                                "(400): Para index is not in the range! ::CParaM_MUnit::Get_Para_By_Index",
                                "(400): the gid is not exist! ::CParaM_MUnit::Cvt_GIndex_from_GID",
                                "(400): Convert to GID failed! ::CParaM_MUnit::Get_Group_Capacity_by_GID",
                                "(400): g_index is not in the range! ::CParaM_MUnit::Get_Group_Capacity_by_Index",
                            }));
}

TEST(Param_MUnit, ASizedUnitWithoutGroupArraysFindsNothing)
{
    CParaM_MUnit u(nullptr);
    ASSERT_TRUE(u.Setup_Group_Size(2, 1));
    // Gid 1 is known once the counts are set, so the complaint is about the item index and not
    // about the group.
    EXPECT_EQ(u.Get_Para_By_GPID(1, 0), nullptr);
    EXPECT_EQ(u.Get_Last_Error(), std::string(kContext0) + "gid=1, pid=0, Para index is not in the range!");
    EXPECT_EQ(u.Get_Total_Capacity(), 0);
}

TEST(Param_MUnit, GroupSetUpBeforeSizingOrForAnUnknownGroupFails)
{
    CParaM_MUnit u(nullptr);
    Log_Capture log;
    // Refused before the gid is even looked at: no conversion record appears for this call.
    EXPECT_FALSE(u.Setup_Group_Capacity(0, 3));
    EXPECT_EQ(u.Get_Last_Error(), "Module is not initialized!");
    ASSERT_TRUE(u.Setup_Group_Size(2, 0));
    EXPECT_FALSE(u.Setup_Group_Capacity(5, 3));
    // The conversion said why; the set-up's own record has no text, and neither has the
    // shared text.
    EXPECT_EQ(u.Get_Last_Error(), "");
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "(400): Module is not initialized! ::CParaM_MUnit::Setup_Group_Capacity",
                                "(400): the gid is not exist! ::CParaM_MUnit::Cvt_GIndex_from_GID",
                                "(400):  ::CParaM_MUnit::Setup_Group_Capacity",
                            }));
}

TEST(Param_MUnit, NegativeCountsAndCapacitiesAreRefusedAndChangeNothing)
{
    auto u = build({2, 3}, {1});
    struct Case {
        int32_t normal, negative;
        const char* text;
    };
    // The third case has two counts that are valid alone, but 2147483647 + 1 does not fit in an
    // int32, so the sum has to be checked too.
    const Case sizes[] = {
        {-1, 3, "The group count is out of range! (normal, negative)=-1, 3"},
        {3, -1, "The group count is out of range! (normal, negative)=3, -1"},
        {2147483647, 1, "The group count is out of range! (normal, negative)=2147483647, 1"},
    };
    for (const auto& c : sizes) {
        Log_Capture log;
        EXPECT_FALSE(u->Setup_Group_Size(c.normal, c.negative));
        EXPECT_EQ(u->Get_Last_Error(), c.text);
        EXPECT_EQ(log.errors(), std::vector<std::string>{"(400): " + std::string(c.text) +
                                                         " ::CParaM_MUnit::Setup_Group_Size"});
        // The unit keeps its groups and items.
        EXPECT_EQ(u->Get_Total_Group_Num(), 3);
        // 2 + 3 + 1 items as built. A refusal must come before the old arrays are given up, or
        // these checks would find them gone.
        EXPECT_EQ(u->Get_Total_Capacity(), 6);
        ASSERT_NE(u->Get_Para_By_GPID(1, 2), nullptr);
    }
    Log_Capture log;
    EXPECT_FALSE(u->Setup_Group_Capacity(1, -5));
    EXPECT_EQ(u->Get_Last_Error(), "The group capacity is out of range! capacity=-5");
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "(400): The group capacity is out of range! capacity=-5 ::CParaM_MUnit::Setup_Group_Capacity"});
    EXPECT_EQ(u->Get_Group_Capacity_by_GID(1), 3);
    EXPECT_EQ(u->Get_Para_By_GPID(1, 2)->Get_Value(), 102);
}

TEST(Param_MUnit, AGroupSetUpAgainGetsAFreshArray)
{
    // The replaced array is released (the sanitizer build reports a leak otherwise).
    auto u = build({4000, 2}, {});
    // Marks an item of the old array with a value and the modified flag, so that a reused array
    // would be noticed below.
    u->Get_Para_By_GPID(0, 5)->Set_Value_And_Modified(9, 0, true);
    for (int round = 0; round < 3; ++round) ASSERT_TRUE(u->Setup_Group_Capacity(0, 3000 + round));
    EXPECT_EQ(u->Get_Group_Capacity_by_GID(0), 3002);
    // 3002 from the last round plus the 2 items of group 1, which is not touched.
    EXPECT_EQ(u->Get_Total_Capacity(), 3004);
    const CParaM_Item* fresh = u->Get_Para_By_GPID(0, 5);
    ASSERT_NE(fresh, nullptr);
    // The default from build was 5, but a fresh item has no configuration until one is imported,
    // so it reads 0.
    EXPECT_EQ(fresh->Get_Value(), 0);
    EXPECT_FALSE(fresh->Is_Modified());
    EXPECT_NE(u->Get_Para_By_GPID(0, 3001), nullptr);
    EXPECT_EQ(u->Get_Para_By_GPID(1, 1)->Get_Value(), 101);
}

TEST(Param_MUnit, ImportLowersTheDeviceDependentLimitsInTheCallersRecord)
{
    struct Case {
        const char* name;
        int format;
        uint16_t w6, w0, w1, w4, w5;
        uint16_t e1, e5;
    };
    // Only format 2 with 0x0008 in word 6 changes the record: words 1 and 5 each go down by one,
    // and 0 wraps to 0xFFFF. Words 0 and 4 stay as they are in all four cases.
    const Case cases[] = {
        {"format 2, device default", 2, 0x0008, 7, 0, 3, 5, 0xFFFF, 4},
        {"format 2, other bits", 2, 0x0007, 7, 0, 3, 5, 0, 5},
        {"format 3", 3, 0x0008, 7, 0, 3, 5, 0, 5},
        {"format 1", 1, 0x0008, 7, 0, 3, 5, 0, 5},
    };
    auto u = build({2, 100}, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Group 1 has 100 items, so 99 is the last one and 100 does not exist.
        for (int pid : {1, 99, 100}) {
            // The record is built anew for each pid. As the import writes into it, using it again
            // would lower the words twice.
            Record r{};
            r[0] = c.w0;
            r[1] = c.w1;
            r[4] = c.w4;
            r[5] = c.w5;
            r[6] = c.w6;
            const bool exists = pid < 100;
            EXPECT_EQ(u->Import_Config(1, pid, c.format, 16, r.data(), false), exists);
            // Changed in place, also for a parameter that is not there.
            EXPECT_EQ(r[0], c.w0);
            EXPECT_EQ(r[1], c.e1);
            EXPECT_EQ(r[4], c.w4);
            EXPECT_EQ(r[5], c.e5);
            if (exists) {
                // The item holds the lowered word, so the change is made before the record is
                // stored.
                EXPECT_EQ(u->Get_Para_By_GPID(1, pid)->sConfig[1], c.e1);
            }
        }
    }
}

TEST(Param_MUnit, ImportOfAMissingParameterCascadesItsRecords)
{
    auto u = build({2, 3}, {});
    Record r = record23(10, 0, 5, 0);
    {
        // The scope ends this capture before the next import, so each list holds the records of
        // one call.
        Log_Capture log;
        EXPECT_FALSE(u->Import_Config(1, 99, 2, 16, r.data(), false));
        EXPECT_EQ(u->Get_Last_Error(), "The parameter doesn't exist! (gid, pid)=1, 99 :Station[0] ");
        // An existing group gives two records, the lookup's and the import's. The two spaces
        // before "::" are the one that ends the unit text and the one that the log adds.
        EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                    "(400): " + std::string(kContext0) +
                                        "gid=1, pid=99, Para index is not in the range! ::CParaM_MUnit::Get_Para_By_GPID",
                                    "(400): The parameter doesn't exist! (gid, pid)=1, 99 :Station[0]  "
                                    "::CParaM_MUnit::Import_Config",
                                }));
    }
    Log_Capture log;
    EXPECT_FALSE(u->Import_Config(4, 0, 2, 16, r.data(), false));
    EXPECT_EQ(u->Get_Last_Error(), "The parameter doesn't exist! (gid, pid)=4, 0 :Station[0] ");
    // An unknown group gives a third record, since the conversion fails before the lookup does.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{
                                "(400): the gid is not exist! ::CParaM_MUnit::Cvt_GIndex_from_GID",
                                "(400): " + std::string(kContext0) +
                                    "gid=4, pid=0, can't find gid ::CParaM_MUnit::Get_Para_By_GPID",
                                "(400): The parameter doesn't exist! (gid, pid)=4, 0 :Station[0]  "
                                "::CParaM_MUnit::Import_Config",
                            }));
}

TEST(Param_MUnit, ImportKeepsTheValueWhenAskedReWidenedByTheNewRecord)
{
    auto u = build({3}, {});
    CParaM_Item* it = u->Get_Para_By_GPID(0, 1);
    struct Case {
        const char* name;
        int32_t value;
        bool keep;
        Record r;
        int format;
        int64_t expected;
    };
    const Case cases[] = {
        {"kept", 1234, true, record23(5000, 0, 7, 0x0009), 3, 1234},
        {"not kept: default", 1234, false, record23(5000, 0, 7, 0x0009), 3, 7},
        {"kept, 16-bit unsigned format 2", 0x12345, true, record23(5000, 0, 7, 0x0080), 2, 0x2345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the item back to a wide range and format 3, so that a case does not depend on the
        // record of the one before.
        ASSERT_TRUE(u->Import_Config(0, 1, 3, 16, record23(0x7FFFFFFF, 0, 0, 0x0001).data(), false));
        it->Set_Value_And_Modified(c.value, 0, true);
        // A copy, because the import may change the caller's record and the table is const.
        Record r = c.r;
        ASSERT_TRUE(u->Import_Config(0, 1, c.format, 16, r.data(), c.keep));
        // In the last case the kept value is cut to the 16 unsigned bits of the new record:
        // 0x12345 & 0xFFFF = 0x2345.
        EXPECT_EQ(it->Get_Value(), c.expected);
        // The flag was set just above and is cleared whether the value was kept or not.
        EXPECT_FALSE(it->Is_Modified());
        EXPECT_EQ(it->nConfigVer, c.format);
        EXPECT_EQ(it->sConfig[6], c.r[6]);
    }
}

TEST(Param_MUnit, DeepCopyIsTheSameAndOutlivesItsSource)
{
    CParaM_Worker owner_a, owner_b;
    // A group with capacity 0 is included, as it has to be copied without any items.
    auto src = build({3, 0, 2}, {1, 2, 1}, &owner_a);
    src->nLayoutID = 0x0203;
    src->nModuleID = 2;
    src->nTableID = 7;
    src->nStationID = 4;
    src->nAddrAxisSize = 2;
    src->nContentStatus = 2;
    src->Get_Para_By_GPID(2, 1)->Set_Value_And_Modified(-9, 0, true);
    src->Get_Para_By_GPID(-2, 0)->Set_UI_OP(0x2002);
    src->Set_PR_Memo(0, "home");
    src->Set_PR_Memo(99, "last");

    CParaM_MUnit copy(&owner_b);
    // A memo that the source does not have, to show that the copy replaces the old contents and
    // does not merge with them.
    ASSERT_TRUE(copy.Set_PR_Memo(5, "old"));
    ASSERT_TRUE(copy.Copy_From(*src));
    EXPECT_TRUE(copy.Is_Same_Fully(*src)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "");
    // The owner is not part of the copy; the target stays with its own data set.
    EXPECT_EQ(copy.Get_Owner(), &owner_b);
    // Copying a unit onto itself must leave it whole, which fails if the target is cleared before
    // the source is read.
    EXPECT_TRUE(copy.Copy_From(copy));
    EXPECT_TRUE(copy.Is_Same_Fully(*src));

    // With the source gone, the checks below would read freed memory if the copy shared any array
    // with it.
    src.reset();
    EXPECT_EQ(copy.Get_Para_By_GPID(2, 1)->Get_Value(), -9);
    EXPECT_TRUE(copy.Get_Para_By_GPID(2, 1)->Is_Modified());
    EXPECT_EQ(copy.Get_Para_By_GPID(-3, 0)->Get_Value(), -300);
    EXPECT_EQ(copy.Get_PR_Memo(99), "last");
    EXPECT_EQ(copy.Get_PR_Memo(5), "");
    EXPECT_EQ(copy.Get_Unit_Text(), "Axis[4]: LID=0x0203, MID=2, TID=7 ");
}

TEST(Param_MUnit, ComparisonTextsNameWhatDiffers)
{
    struct Case {
        const char* name;
        std::function<void(CParaM_MUnit&)> change;
        std::string text;
    };
    // The numbers in the texts are group indexes, so gid -1 shows as 2 and gid -2 as 3 after two
    // normal groups. Different group counts end the comparison before the capacities, and
    // different capacities end it before the items.
    const Case cases[] = {
        {"same", [](CParaM_MUnit&) {}, ""},
        {"identity", [](CParaM_MUnit& u) { u.nContentStatus = 1, u.nStationID = 3, u.nAddrAxisSize = 2; },
         ", !nContentStatus, !nStationID, !nAddrAxisSize"},
        {"layout, module, table", [](CParaM_MUnit& u) { u.nLayoutID = 1, u.nModuleID = 1, u.nTableID = 1; },
         ", !nLayoutID, !nModuleID, !nTableID"},
        {"normal count", [](CParaM_MUnit& u) { u.Setup_Group_Size(3, 2); }, ", !nTotalGroupNum, !nNormalNum"},
        {"negative count", [](CParaM_MUnit& u) { u.Setup_Group_Size(2, 3); }, ", !nTotalGroupNum, !nNegativeNum"},
        {"capacity", [](CParaM_MUnit& u) { u.Setup_Group_Capacity(-1, 4); },
         ", !GroupCapacityList[2], !pParaGroupList"},
        {"first differing item per group",
         [](CParaM_MUnit& u) {
             // Items 2 and 7 both differ, but the text names the first one of a group and goes on
             // with the next group.
             u.Get_Para_By_GPID(1, 2)->Set_Value(5);
             u.Get_Para_By_GPID(1, 7)->Set_Value(5);
             u.Get_Para_By_GPID(-2, 0)->Set_Modified(true);
         },
         ", !pParaGroupList[1][2]:, !ValueRaw, !pParaGroupList[3][0]:, !bModified"},
        {"memo", [](CParaM_MUnit& u) { u.Set_PR_Memo(7, "x"), u.Set_PR_Memo(9, "y"); }, ", !asPrMemo[7]"},
        {"sized only", [](CParaM_MUnit& u) { u.Setup_Group_Size(2, 2); }, ", !GroupCapacityList[0], !pParaGroupList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both units are built for each case, since the change alters one of them for good.
        auto a = build({2, 8}, {3, 1});
        auto b = build({2, 8}, {3, 1});
        c.change(*b);
        // Shows that an equal pair empties the text and does not leave an older one standing.
        ErrMsg::Last_Msg_Text = "stale";
        EXPECT_EQ(a->Is_Same_Fully(*b), c.text.empty());
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), c.text);
    }
    CParaM_MUnit n1(nullptr), n2(nullptr);
    EXPECT_FALSE(n1.Is_Same_Fully(n2));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), ", !GroupCapacityList, !pParaGroupList");
    // A unit without group arrays does not even equal itself, so a caller cannot take two empty
    // units for a match.
    EXPECT_FALSE(n1.Is_Same_Fully(n1));
    auto a = build({1}, {});
    EXPECT_TRUE(a->Is_Same_Fully(*a));
}

// The item differences in the comparison text are the calling thread's own: failures that
// another thread stores meanwhile never turn up in it.
TEST(Param_MUnit, ComparisonTextKeepsItsOwnItemDifferencesWhileAnotherThreadFails)
{
    auto a = build(std::vector<int>(20, 3), {});
    auto b = build(std::vector<int>(20, 3), {});
    // The built values are 100 * gid + 1, none of them 5, so all twenty groups differ at item 1.
    for (int32_t gid = 0; gid < 20; ++gid) b->Get_Para_By_GPID(gid, 1)->Set_Value(5);
    std::string want;
    for (int32_t g = 0; g < 20; ++g) want += ", !pParaGroupList[" + std::to_string(g) + "][1]:, !ValueRaw";
    Foreign_Failures other;
    // A mix-up between threads shows by chance alone, hence many rounds. The long text of twenty
    // differences keeps the comparison busy while the other thread fails.
    for (int round = 0; round < 300; ++round) {
        ASSERT_FALSE(a->Is_Same_Fully(*b));
        ASSERT_EQ(a->Get_Last_Error(), want) << "round " << round;
    }
}

TEST(Param_MUnit, CaptionsTagsAndNames)
{
    CParaM_MUnit u(nullptr);
    struct Caption {
        int mid, gid;
        const char* text;
    };
    // The module id chooses the prefix of normal groups: CP for 1, VP for 2, P for 3 and 0.
    // Negative groups ignore it; -3 is PM and the others are H with the number.
    const Caption captions[] = {
        {1, 2, "  CP2.XXX  "}, {2, 2, "  VP2.XXX  "}, {3, 2, "  P2.XXX  "}, {0, 0, "  P0.XXX  "},
        {1, -1, "  H1.XXX  "}, {2, -3, "  PM.XXX  "}, {3, -2, "  H2.XXX  "}, {1, -4, "  H4.XXX  "},
    };
    for (const auto& c : captions) {
        u.nModuleID = c.mid;
        EXPECT_EQ(u.Get_Group_Caption_By_GID(c.gid), c.text) << c.mid << "," << c.gid;
    }
    // Counts are enough for captions by index, as no item is read. Index 5 is 3 - 5 - 1 = -3, the
    // motor group.
    ASSERT_TRUE(u.Setup_Group_Size(3, 3));
    u.nModuleID = 2;
    EXPECT_EQ(u.Get_Group_Caption_By_Index(1), "  VP1.XXX  ");
    EXPECT_EQ(u.Get_Group_Caption_By_Index(5), "  PM.XXX  ");

    // The tag of the motor group is H3, whereas its caption and its parameter names say PM.
    EXPECT_EQ(u.Get_Group_Tag_By_GID(-3), "H3");
    EXPECT_EQ(u.Get_Group_Tag_By_GID(4), "P4");
    EXPECT_EQ(u.Get_Group_Tag_By_GID(-1), "H1");
    for (int mid : {1, 2, 3}) {
        u.nModuleID = mid;
        // The index is padded to three digits, and the name is the same for all three module ids.
        EXPECT_EQ(u.Get_GPID_Name(-2, 5), "H2.005");
        EXPECT_EQ(u.Get_GPID_Name(-3, 0), "PM.000");
        EXPECT_EQ(u.Get_GPID_Name(1, 12), "P1.012");
    }
}

TEST(Param_MUnit, MemosStationAndMotorType)
{
    auto u = build({1}, {1, 1, 2});
    // Memos run from 0 to 99. Outside that, reading answers with this marker, while an unset memo
    // inside the range is an empty text.
    EXPECT_EQ(u->Get_PR_Memo(100), "--ERR--");
    EXPECT_EQ(u->Get_PR_Memo(-1), "--ERR--");
    EXPECT_FALSE(u->Set_PR_Memo(100, "x"));
    EXPECT_FALSE(u->Set_PR_Memo(-1, "x"));
    EXPECT_TRUE(u->Set_PR_Memo(0, "first"));
    EXPECT_EQ(u->Get_PR_Memo(0), "first");
    EXPECT_EQ(u->Get_PR_Memo(99), "");

    u->nStationID = 5;
    EXPECT_EQ(u->Get_StationID(true), 0);
    EXPECT_EQ(u->Get_StationID(false), 5);

    // The motor type is the value of gid -3, pid 0, which build set to 100 * -3 = -300.
    EXPECT_EQ(u->Get_Motor_Type(), -300);
    u->Set_Motor_Type(-1);
    EXPECT_EQ(u->Get_Motor_Type(), -1);
    EXPECT_EQ(u->Get_Para_By_GPID(-3, 0)->Get_Value(), -1);

    // Without a motor group the set does nothing and the get answers 0.
    auto plain = build({1}, {1});
    plain->Set_Motor_Type(9);
    EXPECT_EQ(plain->Get_Motor_Type(), 0);
    // One negative group gives -1 alone. Setting the type must not create the missing group.
    EXPECT_FALSE(plain->Is_Group_Existed(-3));
}

TEST(Param_MUnit, StatusWordsAreResetOnEveryItem)
{
    auto u = build({2, 3}, {1});
    // One item starts with another word, so the check shows that it is overwritten and not just
    // filled in where empty.
    u->Get_Para_By_GPID(1, 1)->Set_UI_OP(0x2002);
    ASSERT_TRUE(u->Reset_All_Para_UI_OP(0x3002));
    for (auto [g, p] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {-1, 0}})
        EXPECT_EQ(u->Get_Para_By_GPID(g, p)->Get_UI_OP(), 0x3002);
    CParaM_MUnit empty(nullptr);
    // With no items there is nothing to do, and that counts as success.
    EXPECT_TRUE(empty.Reset_All_Para_UI_OP(0));
}

TEST(Param_MUnit, VisibleGroupsTakeTheirIdsFromTheItemsOrTheIndex)
{
    auto u = build({2, 0, 1}, {1, 0, 2});
    u->nStationID = 200;
    // Records what the callback is asked, to show that it gets the unit's own station and not its
    // position.
    std::vector<std::pair<int, int>> asked;
    const auto all = [&](int32_t station, int32_t gid) {
        asked.emplace_back(station, gid);
        return true;
    };
    // Starts with an entry that must disappear: the list is replaced, not added to.
    std::vector<int32_t> list{42};
    ASSERT_TRUE(u->Get_Visible_GID_List(all, list));
    // Groups 1 and -2 have no items: their index names them.
    EXPECT_EQ(list, (std::vector<int32_t>{0, 1, 2, -1, -2, -3}));
    for (auto& a : asked) EXPECT_EQ(a.first, 200);

    // A group set up but not yet configured answers with its first item's id.
    CParaM_MUnit raw(nullptr);
    raw.Setup_Group_Size(2, 0);
    raw.Setup_Group_Capacity(0, 1);
    raw.Setup_Group_Capacity(1, 1);
    ASSERT_TRUE(raw.Get_Visible_GID_List(all, list));
    // Both groups answer 0 because a fresh item's gid is 0. Duplicates are possible until the
    // items are configured.
    EXPECT_EQ(list, (std::vector<int32_t>{0, 0}));

    // Compared with 0 and not with 1, because in C++ -1 % 2 is -1.
    const auto odd = [](int32_t, int32_t gid) { return gid % 2 != 0; };
    ASSERT_TRUE(u->Get_Visible_GID_List(odd, list));
    EXPECT_EQ(list, (std::vector<int32_t>{1, -1, -3}));
}

TEST(Param_MUnit, CopyGroupsAreTheNormalOnesAndThenTheMotorGroup)
{
    auto u = build({1, 1, 1, 1, 1}, {});
    std::vector<int32_t> list{7};
    ASSERT_TRUE(u->Get_Copy_GID_List([](int32_t, int32_t) { return true; }, list));
    // The unit has no negative groups at all, yet -3 is in the list: the callback alone decides
    // about it, so a caller may get a group that the unit lacks.
    EXPECT_EQ(list, (std::vector<int32_t>{0, 1, 2, 3, 4, -3}));
    ASSERT_TRUE(u->Get_Copy_GID_List([](int32_t, int32_t gid) { return gid != 3 && gid != -3; }, list));
    EXPECT_EQ(list, (std::vector<int32_t>{0, 1, 2, 4}));
    auto hidden = build({1}, {1, 1, 1});
    ASSERT_TRUE(hidden->Get_Copy_GID_List([](int32_t, int32_t) { return true; }, list));
    // Groups -1 and -2 exist and the callback would allow them, but they are left out.
    EXPECT_EQ(list, (std::vector<int32_t>{0, -3}));
}

TEST(Param_MUnit, ContentListingIsFourTraceLines)
{
    auto u = build({2, 3}, {1, 0, 4});
    u->nLayoutID = 0x0102;
    u->nStationID = 1;
    u->nContentStatus = 2;
    Log_Capture log;
    ASSERT_TRUE(u->Debug_Print_Content());
    // The groups are labelled by gid and not by index, and an empty group is listed with 0. The
    // layout appears in decimal and in hex: 258 is 0x0102.
    EXPECT_EQ(log.traces("DDLDG1 : "), (std::vector<std::string>{
                                           "DDLDG1 : DNO, LID=258(0x0102)   MID=3, TID=0, Statin=1",
                                           "DDLDG1 :       nTotalGroupNum=5, nNormalNum=2, nNegativeNum=3, nContentStatus=2",
                                           "DDLDG1 :       Group[0]=2,       Group[1]=3, ",
                                           "DDLDG1 :       Group[-1]=1,       Group[-2]=0,       Group[-3]=4, ",
                                       }));
}

TEST(Param_MUnit, DescriptionsBelongToTheDataSet)
{
    auto u = build({1}, {});
    // Built without an owner, the unit has no data set to ask and answers with an empty text.
    EXPECT_EQ(u->Get_Para_Description(0, 0), "");
}

TEST(Param_Worker, FailuresSetTheSharedMessageTextAndTheirOwn)
{
    testsupport::Recording_Ui ui;
    CParaM_Worker ds;
    ASSERT_TRUE(ds.Create_Para_MUnit_For_Singleton());
    ErrMsg::Last_Msg_Text = "";
    // A marker that must survive: this failure goes to the message text and leaves the error text
    // alone.
    ErrMsg::Last_Err_Text = "kept";
    // Axis 3 does not exist in this set, so the search ends at the unit and reaches no group or
    // item.
    EXPECT_EQ(ds.Get_Para_By_GPID(3, 0, 0), nullptr);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The axis doesn't exist!");
    EXPECT_EQ(ds.strLastErr, "The axis doesn't exist!");
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "kept");
    EXPECT_EQ(pane_texts(ui), std::vector<std::string>{"The axis doesn't exist!"});
}
