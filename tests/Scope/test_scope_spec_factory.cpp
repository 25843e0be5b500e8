// The capability record factory: one record per type, its list, its failure and its
// agreement with the drive model tables; also asked from several threads at once.
#include "tests/Scope/scope_test_util.h"

#include "Scope/Scope_spec_factory.h"
#include "device/Device_base.h"
#include "device/Device_spec.h"
#include "device/Device_spec_factory.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using scope_test::Log_Capture;
using scope_test::Scope_Test;

// Checks the factory's process-wide record list through its static calls. A request by type number
// returns a pointer, and the tests compare pointers, not contents, to tell a reused record from a
// newly built one. Exact list sizes and orders are expected, so each test has to start with an
// empty list and no build hook set. The last two tests put the same requests from several threads
// and with type numbers taken from the drive model tables.
TEST_F(Scope_Test, FactoryKeepsOneRecordPerTypeInBuildOrder)
{
    const CSOPCE_SPEC* a = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(1);
    const CSOPCE_SPEC* b = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4);
    const CSOPCE_SPEC* c = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a->nSpecType, 1);
    EXPECT_EQ(b->nSpecType, 4);
    // The vectors compare as pointers in order, so the repeated request for type 1 must neither
    // add a third entry nor move the first.
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Spec_List(), (std::vector<const CSOPCE_SPEC*>{a, b}));
}

TEST_F(Scope_Test, FactoryFindsRecordsOfTypesWithoutASetUpAgain)
{
    // A type number with no set-up of its own, even a negative one, still gets a record carrying
    // that number and empty type lists, not null.
    for (int32_t type : {2, 0, 3, 11, -1}) {
        const CSOPCE_SPEC* first = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(type);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->nSpecType, type);
        EXPECT_TRUE(first->vScpType.empty());
        EXPECT_TRUE(first->vMonType.empty());
        // A blank record must be found again like any other; a lookup that took it for missing
        // would build a new one here and push the count below past five.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(type), first) << type;
    }
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Spec_List().size(), 5u);
}

TEST_F(Scope_Test, FactoryBuildsBryOnceAndRebuildsAfterFree)
{
    const CSOPCE_SPEC* bry = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(9);
    const CSOPCE_SPEC* vel = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4);
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(9), bry);
    EXPECT_NE(bry, vel);
    int pwa = 0;
    // Building type 9 prints the Bry PWA line to the pane, so one such line after two requests
    // proves a single build.
    for (const auto& line : ui.pane_lines())
        if (line.find("]:Bry PWA") != std::string::npos) ++pwa;
    EXPECT_EQ(pwa, 1);

    // The pointers taken above are not used past this point.
    CSCOPE_SPEC_FACTORY::Free_All_Spec();
    EXPECT_TRUE(CSCOPE_SPEC_FACTORY::Spec_List().empty());
    CSCOPE_SPEC_FACTORY::Free_All_Spec();   // an empty list: nothing to do
    const CSOPCE_SPEC* again = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4);
    ASSERT_NE(again, nullptr);
    // The rebuilt record is judged by its contents, since a new allocation may land on the old
    // address.
    EXPECT_EQ(again->vScpType, (std::vector<int32_t>{503, 504}));
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Spec_List().size(), 1u);
}

TEST_F(Scope_Test, FactoryBuildThatRaisesGivesNullAndKeepsTheList)
{
    const CSOPCE_SPEC* vel = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4);
    // The hook throws in place of the build, and it stays set until it is replaced or cleared
    // below.
    CSCOPE_SPEC_FACTORY::Before_Build_Hook = [](int32_t) { throw platform::app_error("out of records"); };
    {
        Log_Capture log;
        EXPECT_EQ(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(8), nullptr);
        const auto recs = log.entries_starting({"("});
        ASSERT_EQ(recs.size(), 1u);
        // Only the start is matched, because a source line number follows "#L".
        EXPECT_EQ(recs[0].rfind("(404): out of records ::CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type in #L", 0), 0u)
            << recs[0];
    }
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Spec_List(), (std::vector<const CSOPCE_SPEC*>{vel}));
    // The throwing hook is still set, so getting the record back shows that the list is searched
    // before the hook runs.
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(4), vel);   // a kept record needs no build
    CSCOPE_SPEC_FACTORY::Before_Build_Hook = [](int32_t) { throw std::logic_error("other"); };
    // Only the platform's own error becomes null and a log entry; a std::logic_error reaches the
    // caller.
    EXPECT_THROW(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(8), std::logic_error);
    CSCOPE_SPEC_FACTORY::Before_Build_Hook = nullptr;
    // Type 8 now builds normally, so the two failed attempts left nothing behind that blocks it.
    const CSOPCE_SPEC* kip = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(8);
    ASSERT_NE(kip, nullptr);
    EXPECT_EQ(kip->nSpecType, 8);
}

// Many threads asking at once still get one record per type, each fully built.
TEST_F(Scope_Test, FactoryAskedFromManyThreadsBuildsEachTypeOnce)
{
    constexpr int kThreads = 8;
    // Sized before the threads start, and each thread appends only to its own element, so the
    // results need no lock.
    std::vector<std::vector<const CSOPCE_SPEC*>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got, t] {
            for (int round = 0; round < 20; ++round)
                for (int32_t type : {9, 4, 8, 2})
                    got[t].push_back(CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(type));
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(CSCOPE_SPEC_FACTORY::Spec_List().size(), 4u);
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < got[t].size(); ++i) {
            ASSERT_NE(got[t][i], nullptr);
            // Each round asks for four types in the same order, so i % 4 picks the type: entry 5
            // is type 4 from the second round and must equal entry 1 of thread 0.
            EXPECT_EQ(got[t][i], got[0][i % 4]);
        }
    EXPECT_EQ(got[0][0]->vMonType.size(), 7u);
    int pwa = 0;
    for (const auto& line : ui.pane_lines())
        if (line.find("]:Bry PWA") != std::string::npos) ++pwa;
    EXPECT_EQ(pwa, 1);
}

// The type each drive identity's model table names is the one the scope expects.
TEST_F(Scope_Test, DriveModelTablesNameTheExpectedScopeSpecType)
{
    struct Case {
        int16_t kind, series, sub;
        int32_t type;
    };
    // For series 16 and 24 the sub number decides: 3, 13 and 23 give type 5, while 12 gives 4. A
    // sub of -3 does not count as ending in 3, and series 11 gives 4 even with sub 13.
    const Case cases[] = {
        {3, 4, 0, 1},   {3, 5, 0, 2},   {3, 7, 5, 4},   {3, 7, 0, 4},   {3, 11, 13, 4}, {3, 11, 0, 4},
        {3, 14, 0, 7},  {3, 15, 0, 6},  {3, 16, 3, 5},  {3, 16, 13, 5}, {3, 16, 23, 5}, {3, 16, 12, 4},
        {3, 16, -3, 4}, {3, 18, 0, 8},  {3, 19, 0, 4},  {3, 20, 0, 9},  {3, 21, 0, 4},  {3, 23, 0, 4},
        {3, 24, 3, 5},  {3, 24, 13, 5}, {3, 24, 23, 5}, {3, 24, 12, 4}, {3, 25, 0, 4},  {3, 26, 0, 8},
        {3, 27, 0, 4},  {3, 28, 0, 8},  {3, 29, 0, 4},  {3, 34, 0, 4},  {3, 35, 0, 10}, {3, 9, 0, 4},
        {2, 7, 0, 4},
    };
    for (const auto& c : cases) {
        DEV_INF inf;
        inf.Set_Dev_ID(c.kind, c.series, c.sub);
        const DEVICE_SPEC* spec = Get_Device_Spec_By_DevInf(inf);
        ASSERT_NE(spec, nullptr) << c.series;
        EXPECT_EQ(spec->Scp_Spec_TypeID, c.type) << "kind " << c.kind << " series " << c.series << " sub " << c.sub;
        const CSOPCE_SPEC* rec = CSCOPE_SPEC_FACTORY::Get_Scope_Spec_By_Type(spec->Scp_Spec_TypeID);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->nSpecType, c.type);
    }
}
