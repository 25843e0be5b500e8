// The monitor-item set factory: keys, what each catalogue code loads, failures, and
// requests from several threads at once.
#include "tests/Scope/scope_test_util.h"

#include "Scope/Scope_MonItem_Factory.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>
#include <vector>

using ScopeItemParserDLL::MonItem;
using ScopeItemParserDLL::SCOPE_MONITEM_SET_DS;
using scope_test::Log_Capture;
using scope_test::put_catalogue;
using scope_test::Scope_Test;

namespace {

// A catalogue with one item per motor type 0, 2 and 3, named "<tag> <type>".
std::string catalogue(const std::string& tag)
{
    // The motor type is used both as the item's MonIndex and as the end of its name, so one name
    // tells which file and which list was read: "kip 2" can come only from the Scope_Kip.xml text,
    // motor type 2. Types outside 0, 2 and 3 have no list here.
    std::string s = "<C><UserDefine><ScopeMonItem>";
    for (int t : {0, 2, 3})
        s += "<OrigVersion FWVer=\"1\" InherVer=\"1\" Type=\"0\" MotorType=\"" + std::to_string(t) +
             "\"><Items><Item MonIndex=\"" + std::to_string(t) + "\" Scaler=\"\" Format=\"\" Name=\"" + tag + " " +
             std::to_string(t) + "\"/></Items></OrigVersion>";
    return s + "</ScopeMonItem></UserDefine></C>";
}

std::vector<std::string> names(const SCOPE_MONITEM_SET_DS* set)
{
    // A null set and a set without items both give an empty vector, so a test that must tell them
    // apart checks the pointer first.
    std::vector<std::string> out;
    if (set)
        for (const auto& i : set->Items) out.push_back(i.Name);
    return out;
}

std::vector<std::string> pane_texts(testsupport::Recording_Ui& ui)
{
    std::vector<std::string> out;
    // The stamp ends at the first "]:", and the text starts two characters after it.
    for (const auto& l : ui.pane_lines()) out.push_back(l.substr(l.find("]:") + 2));
    return out;
}

} // namespace

TEST_F(Scope_Test, SetFactoryLoadsWhatEachCatalogueCodeAsksFor)
{
    put_catalogue("Scope.xml", catalogue("common"));
    put_catalogue("Scope_Kip.xml", catalogue("kip"));
    put_catalogue("Scope_Dov_L.xml", catalogue("dovl"));
    struct Case {
        // The three values are in the argument order of Fetch_MonItem_List, and together they form
        // the key of a set.
        int32_t code, ext, motor;
        std::vector<std::string> names;   // {"EXT"}: the 255 built-in items
    };
    // Code 301 reads the Kip catalogue and ignores the EXT flag. Code 302 without the flag gives
    // motor type 0 of the common catalogue whatever motor is asked. Codes 0 and -1 act like 300.
    // Motor 7 has no list, which is an empty set and not a failure. The "dovl" names are there so
    // that a wrong choice of that file would show.
    const std::vector<Case> cases{
        {300, 0, 0, {"common 0"}}, {300, 0, 2, {"common 2"}}, {300, 0, 3, {"common 3"}}, {300, 1, 3, {"EXT"}},
        {300, 1, 0, {"EXT"}},      {301, 0, 2, {"kip 2"}},    {301, 1, 0, {"kip 0"}},    {301, 1, 3, {"kip 3"}},
        {302, 0, 3, {"common 0"}}, {302, 0, 2, {"common 0"}}, {302, 1, 2, {"EXT"}},      {300, 0, 7, {}},
        {0, 0, 2, {"common 2"}},   {-1, 1, 0, {"EXT"}},
    };
    for (const auto& c : cases) {
        const SCOPE_MONITEM_SET_DS* set = Scope_MonItem_Factory::Fetch_MonItem_List(c.code, c.ext, c.motor);
        // ASSERT, because the set is dereferenced right below; for motor 7 this is also what
        // separates an empty set from a failed load.
        ASSERT_NE(set, nullptr) << c.code << "," << c.ext << "," << c.motor;
        EXPECT_EQ(set->Catalog_Code, c.code);
        EXPECT_EQ(set->EXT_Flag, c.ext);
        EXPECT_EQ(set->Mon_Type, c.motor);
        // "EXT" is a marker in the table and no item name, so these rows check the size and the
        // first index instead.
        if (c.names == std::vector<std::string>{"EXT"}) {
            ASSERT_EQ(set->Items.size(), 255u);
            EXPECT_EQ(set->Items[0].MonIndex, 0x017F);
        } else {
            EXPECT_EQ(names(set), c.names) << c.code << "," << c.ext << "," << c.motor;
        }
    }
    // Every key is a set of its own, and asking again returns it without a new load.
    const auto listed = Scope_MonItem_Factory::Set_List();
    // The count shows that keys are kept apart even when they load the same content: (302, 0, 3)
    // and (302, 0, 2) both hold "common 0" but are two sets.
    ASSERT_EQ(listed.size(), cases.size());
    // With the files gone a new load would fail, so the equal pointers below can come only from
    // the stored sets. Comparing with listed[i] also relies on Set_List keeping the order of the
    // first requests.
    scope_test::clear_catalogues();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Scope_MonItem_Factory::Fetch_MonItem_List(cases[i].code, cases[i].ext, cases[i].motor), listed[i]);
    EXPECT_EQ(Scope_MonItem_Factory::Set_List(), listed);
}

TEST_F(Scope_Test, SetFactoryRefusesAnUnusualExtFlag)
{
    // The catalogue is in place so that the null result comes from the flag and not from an absent
    // file.
    put_catalogue("Scope.xml", catalogue("common"));
    for (int32_t ext : {2, -1}) {
        Log_Capture log;
        // The pane belongs to the fixture and lives through both passes, while the log capture is
        // new in each; without the clear the second pass would see two lines.
        ui.pane.clear();
        EXPECT_EQ(Scope_MonItem_Factory::Fetch_MonItem_List(300, ext, 0), nullptr);
        const auto recs = log.entries_starting({"("});
        ASSERT_EQ(recs.size(), 1u);
        const std::string head = "(700): Mon item attributes are unusual! Scope_MonItem_Factory::Fetch_MonItem_List:: in #L";
        ASSERT_EQ(recs[0].rfind(head, 0), 0u) << recs[0];
        // The line number is cut from the log record and reused for the pane text. Both messages
        // must name the same source line, yet the test does not fix which one.
        const std::string line = recs[0].substr(head.size());
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(pane_texts(ui), std::vector<std::string>{
                                      "Mon item attributes are unusual!:Scope_MonItem_Factory::Fetch_MonItem_List():#L" + line});
    }
    EXPECT_TRUE(Scope_MonItem_Factory::Set_List().empty());
}

TEST_F(Scope_Test, SetFactoryRetriesAnAbsentCatalogueOnEveryCall)
{
    // The second pass shows that a failure is not remembered: the load is tried and logged again.
    for (int i = 0; i < 2; ++i) {
        Log_Capture log;
        EXPECT_EQ(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, 0), nullptr);
        EXPECT_TRUE(log.has("(411): Failed to load the file! hRes=3"));
    }
    EXPECT_TRUE(Scope_MonItem_Factory::Set_List().empty());
    put_catalogue("Scope.xml", catalogue("late"));
    EXPECT_EQ(names(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, 0)), std::vector<std::string>{"late 0"});
}

TEST_F(Scope_Test, SetFactoryOtherFailuresGiveUnke)
{
    put_catalogue("Scope.xml", catalogue("common"));
    // The hook runs before the load and throws something other than a loader error, although the
    // catalogue itself is good.
    Scope_MonItem_Factory::Before_Load_Hook = [](int32_t, int32_t, int32_t) { throw std::bad_alloc(); };
    Log_Capture log;
    EXPECT_EQ(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, 0), nullptr);
    const auto recs = log.entries_starting({"("});
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].rfind("(400): UNKE Scope_MonItem_Factory::Fetch_MonItem_List:: in #L", 0), 0u) << recs[0];
    EXPECT_TRUE(Scope_MonItem_Factory::Set_List().empty());
    // The hook is static and stays set until it is cleared. The fetch after it uses the same key,
    // showing that the failed attempt did not block it.
    Scope_MonItem_Factory::Before_Load_Hook = nullptr;
    EXPECT_NE(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, 0), nullptr);
}

TEST_F(Scope_Test, SetFactoryFreesAndBuildsAgain)
{
    put_catalogue("Scope.xml", catalogue("one"));
    EXPECT_EQ(names(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, 2)), std::vector<std::string>{"one 2"});
    // Pointers handed out earlier end here. names() has already copied the text, so the test keeps
    // none of them.
    Scope_MonItem_Factory::Free_All_MonItem_Sets();
    EXPECT_TRUE(Scope_MonItem_Factory::Set_List().empty());
    // Same file name, new content: "two 2" can appear only if the file is read again.
    put_catalogue("Scope.xml", catalogue("two"));
    EXPECT_EQ(names(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, 2)), std::vector<std::string>{"two 2"});
    Scope_MonItem_Factory::Free_All_MonItem_Sets();
    // The second call finds nothing to free and must still be harmless.
    Scope_MonItem_Factory::Free_All_MonItem_Sets();
}

// Threads asking for the same keys at once share one set per key.
TEST_F(Scope_Test, SetFactoryAskedFromManyThreadsLoadsEachKeyOnce)
{
    put_catalogue("Scope.xml", catalogue("common"));
    constexpr int kThreads = 6;
    // Sized before the threads start, so each thread appends to its own inner vector and no lock
    // is needed around the results.
    std::vector<std::vector<const SCOPE_MONITEM_SET_DS*>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got, t] {
            // Each thread collects 30 pointers in the repeating order 0, 2, 3, which the check by
            // i % 3 depends on.
            for (int round = 0; round < 10; ++round)
                for (int32_t motor : {0, 2, 3}) got[t].push_back(Scope_MonItem_Factory::Fetch_MonItem_List(300, 0, motor));
        });
    // Joining first makes the results complete and readable from this thread.
    for (auto& th : threads) th.join();
    EXPECT_EQ(Scope_MonItem_Factory::Set_List().size(), 3u);
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < got[t].size(); ++i) {
            ASSERT_NE(got[t][i], nullptr);
            // Position i belongs to the motor at i % 3: i = 4 is motor 2 and must be the same
            // pointer as got[0][1].
            EXPECT_EQ(got[t][i], got[0][i % 3]);
            EXPECT_EQ(got[t][i]->Items.size(), 1u);
        }
}
