// The capability records of every family, their look-ups and conversions, the
// monitor-type codes, the scope-type predicates and the default colours.
#include "tests/Scope/scope_test_util.h"

#include "Scope/Scope_spec.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scope_test::Log_Capture;
using scope_test::Scope_Test;

namespace {

// What one entry of vMonType must hold; expect_record compares these fields with nID,
// strShortName, strName and vDataSize.
struct Kind {
    int32_t id;
    std::string shortName, name;
    std::vector<std::string> sizes;
};

// The rows of families() fill this by position, so a field that is moved or inserted here shifts
// the values of every row.
struct Expected {
    int32_t type;
    int32_t mode32, axis;
    bool alt;
    int32_t canIdxMin, canIdxMax, canSubMin, canSubMax;
    // scpAlt is filled just for the rows whose alt flag is true; the others leave it empty.
    std::vector<int32_t> scp, scpAlt;
    std::vector<Kind> kinds;
    int rows;   // channel rows CH1.. (0, 4 or 8)
    bool xy;
};

// The spelling matters: "16bit" and "int16" are both one word long but convert to different ids,
// 1001 and 2. The middle list mixes the two styles and serves the PAR and USER kinds.
const std::vector<std::string> S16_32{"16bit", "32bit"};
const std::vector<std::string> S16_I32{"16bit", "int32"};
const std::vector<std::string> I16_32{"int16", "int32"};

// The families' capability records as expected, one per scope type id with a set-up.
const std::vector<Expected>& families()
{
    // Built once, on the first call. Texts are compared exactly, including the blank after the
    // bracket, which differs between and even within families: type 9 has "[ADR] Address" but
    // "[PAR]Parameter". Type 8 stands apart, with no channel rows, one scope type, its own CAN
    // ranges and five sizes for ADR.
    static const std::vector<Expected> table{
        {1, 1, 1, false, 0, 0, 0, 0, {202, 203}, {},
         {{0, "NOR", "[NOR]Normal", S16_32}, {1, "ADR", "[ADR]Address", S16_32}, {2, "MON", "[MON]Monitor", S16_32},
          {3, "PAR", "[PAR]Parameter", S16_I32}, {4, "CAN", "[CAN] CANOpen", S16_32}},
         4, false},
        {4, 1, 1, true, 0, 0, 0, 0, {503, 504}, {501, 502},
         {{0, "NOR", "[NOR] Normal", S16_32}, {1, "ADR", "[ADR] Address", S16_32}, {2, "MON", "[MON] Monitor", S16_32},
          {3, "PAR", "[PAR] Parameter", S16_I32}, {4, "CAN", "[CAN] CANOpen", S16_32},
          {5, "USER", "[USER] UserArray", S16_I32}},
         8, false},
        {5, 1, 1, false, 0, 0, 0, 0, {551, 552}, {},
         {{0, "NOR", "[NOR]Normal", S16_32}, {1, "ADR", "[ADR]Address", S16_32}, {2, "MON", "[MON]Monitor", S16_32}},
         4, true},
        {6, 1, 1, false, 0, 0, 0, 0, {501, 502}, {},
         {{0, "NOR", "[NOR] Normal", S16_32}, {1, "ADR", "[ADR] Address", S16_32}, {2, "MON", "[MON] Monitor", S16_32},
          {3, "PAR", "[PAR] Parameter", S16_I32}},
         8, false},
        {7, 1, 1, false, 0, 0, 0, 0, {501, 502}, {},
         {{0, "NOR", "[NOR]Normal", S16_32}, {1, "ADR", "[ADR]Address", S16_32}, {2, "MON", "[MON]Monitor", S16_32},
          {3, "PAR", "[PAR]Parameter", S16_I32}},
         8, false},
        {8, 2, 3, false, 0, 0x67FF, 0, 0xFF, {825}, {},
         {{0, "NOR", "[NOR] Normal", I16_32},
          {1, "ADR", "[ADR] Address", {"int16", "int32", "uint16", "uint32", "float32"}},
          {2, "MON", "[MON] Monitor", I16_32}, {3, "PAR", "[PAR] Parameter", I16_32}, {4, "CAN", "[CAN]CANOpen", I16_32}},
         0, false},
        {9, 1, 1, true, 0, 0, 0, 0, {503, 504}, {501, 502},
         {{0, "NOR", "[NOR] Normal", S16_32}, {1, "ADR", "[ADR] Address", S16_32}, {2, "MON", "[MON] Monitor", S16_32},
          {3, "PAR", "[PAR]Parameter", S16_I32}, {4, "CAN", "[CAN] CANOpen", S16_32},
          {5, "USER", "[USER]UserArray", S16_I32}, {7, "PWA", "[PWA]Power Module", S16_32}},
         8, false},
        {10, 1, 1, false, 0, 0, 0, 0, {561, 562}, {},
         {{0, "NOR", "[NOR]Normal", S16_32}, {1, "ADR", "[ADR]Address", S16_32}, {2, "MON", "[MON]Monitor", S16_32}},
         4, true},
    };
    return table;
}

void expect_record(const CSOPCE_SPEC& s, const Expected& e)
{
    // Adds the type to each failure message, as the checks below run in loops over many families.
    SCOPED_TRACE("spec type " + std::to_string(e.type));
    EXPECT_EQ(s.nSpecType, e.type);
    EXPECT_EQ(s.n32BitMode, e.mode32);
    EXPECT_EQ(s.nAxisMode, e.axis);
    EXPECT_EQ(s.bAltScpTypeList, e.alt);
    EXPECT_EQ(s.nCanIndexMin, e.canIdxMin);
    EXPECT_EQ(s.nCanIndexMax, e.canIdxMax);
    EXPECT_EQ(s.nCanSubIndexMin, e.canSubMin);
    EXPECT_EQ(s.nCanSubIndexMax, e.canSubMax);
    EXPECT_EQ(s.vScpType, e.scp);
    EXPECT_EQ(s.vScpTypeAlt, e.scpAlt);
    // Guards the indexing below. An ASSERT inside a helper leaves only the helper, so the calling
    // test goes on with its next family.
    ASSERT_EQ(s.vMonType.size(), e.kinds.size());
    for (size_t i = 0; i < e.kinds.size(); ++i) {
        EXPECT_EQ(s.vMonType[i].nID, e.kinds[i].id) << i;
        EXPECT_EQ(s.vMonType[i].strShortName, e.kinds[i].shortName) << i;
        EXPECT_EQ(s.vMonType[i].strName, e.kinds[i].name) << i;
        EXPECT_EQ(s.vMonType[i].vDataSize, e.kinds[i].sizes) << i;
    }
    // Parameter index per channel, which is not in rising order: CH2 is 6 and CH3 is 5, and the
    // second four follow the same pattern from 65. Families with four rows use the first half.
    const int32_t index[8] = {4, 6, 5, 7, 65, 67, 66, 68};
    ASSERT_EQ(s.vChPara.size(), static_cast<size_t>(e.rows));
    for (int n = 0; n < e.rows; ++n) {
        EXPECT_EQ(s.vChPara[n].nNo, n);
        EXPECT_EQ(s.vChPara[n].nGroup, 0);
        EXPECT_EQ(s.vChPara[n].nIdx, index[n]);
        // nNo counts from 0 and the name from 1: n = 4 is "CH5" with index 65.
        EXPECT_EQ(s.vChPara[n].strName, "CH" + std::to_string(n + 1));
    }
    EXPECT_EQ(s.bXYChart, e.xy);
}

} // namespace

TEST_F(Scope_Test, EveryFamilyRecordHoldsItsTableAndASecondRunGivesTheSame)
{
    for (const auto& e : families()) {
        // The constructor runs the set-up itself, so the record is complete before
        // Setup_By_Spec_Type is called.
        CSOPCE_SPEC s(e.type);
        expect_record(s, e);
        // Running the set-up again must replace the lists. If it appended, type 5 would have six
        // kinds instead of three.
        EXPECT_TRUE(s.Setup_By_Spec_Type(e.type));
        expect_record(s, e);
    }
}

TEST_F(Scope_Test, TypesWithoutASetUpGiveAnEmptyRecordOfTheTypeAskedFor)
{
    // Ids between, below and above those that have a set-up. The record keeps the id asked for
    // while everything else stays zero or empty.
    for (int32_t type : {0, 2, 3, 11, -1}) {
        CSOPCE_SPEC s(type);
        expect_record(s, Expected{type, 0, 0, false, 0, 0, 0, 0, {}, {}, {}, 0, false});
        // The constructor cannot return a result, so an unknown type shows up as false only when
        // the set-up is called directly.
        EXPECT_FALSE(s.Setup_By_Spec_Type(type));
        int32_t g = -7, i = -7;
        EXPECT_FALSE(s.Get_CH_Para_Addr(0, g, i));
        EXPECT_EQ(s.Get_Scope_CH_Mon_Type_Item(0), nullptr);
        EXPECT_EQ(s.Get_Scope_CH_Mon_Type_Item_By_ShortName("NOR"), nullptr);
    }
}

TEST_F(Scope_Test, ChannelParameterLookUpBySlot)
{
    struct Case {
        int32_t type, slot;
        bool ok;
        int32_t index;
    };
    // Slots count from 0, so slot 5 of type 4 is CH6 with index 67. The slot after the last row
    // and negative slots fail, and type 8 has no rows at all, so even slot 0 fails there.
    const Case cases[] = {{4, 0, true, 4},  {4, 1, true, 6},   {4, 2, true, 5},  {4, 5, true, 67}, {4, 6, true, 66},
                          {4, 7, true, 68}, {4, 8, false, 0},  {4, -1, false, 0}, {1, 3, true, 7},  {1, 4, false, 0},
                          {5, 1, true, 6},  {5, 4, false, 0},  {8, 0, false, 0}, {8, 7, false, 0}, {9, 2, true, 5},
                          {6, 1, true, 6},  {7, 7, true, 68}};
    for (const auto& c : cases) {
        CSOPCE_SPEC s(c.type);
        // -7 is no expected result, so it shows whether a failed look-up wrote to its outputs; it
        // must leave both as they were.
        int32_t g = -7, i = -7;
        EXPECT_EQ(s.Get_CH_Para_Addr(c.slot, g, i), c.ok) << c.type << " slot " << c.slot;
        EXPECT_EQ(g, c.ok ? 0 : -7);
        EXPECT_EQ(i, c.ok ? c.index : -7);
    }
}

TEST_F(Scope_Test, KindLookUpsAreExact)
{
    // Three families with different kinds: type 9 has PWA, type 4 has USER but no PWA, and type 8
    // has neither.
    CSOPCE_SPEC bry(9), vel(4), kip(8);
    ASSERT_NE(bry.Get_Scope_CH_Mon_Type_Item(7), nullptr);
    EXPECT_EQ(bry.Get_Scope_CH_Mon_Type_Item(7)->strShortName, "PWA");
    // Both look-ups must give a pointer to the same entry, not two equal copies.
    EXPECT_EQ(bry.Get_Scope_CH_Mon_Type_Item_By_ShortName("PWA"), bry.Get_Scope_CH_Mon_Type_Item(7));
    EXPECT_EQ(bry.Get_Scope_CH_Mon_Type_Item_By_ShortName("pwa"), nullptr);
    // Ids are not positions. In type 9 the entry at position 6 is PWA with id 7, so a look-up that
    // indexed the list would wrongly find something for 6.
    for (const CSOPCE_SPEC* s : {&bry, &vel, &kip}) EXPECT_EQ(s->Get_Scope_CH_Mon_Type_Item(6), nullptr);
    EXPECT_EQ(vel.Get_Scope_CH_Mon_Type_Item(7), nullptr);
    ASSERT_NE(vel.Get_Scope_CH_Mon_Type_Item_By_ShortName("NOR"), nullptr);
    EXPECT_EQ(vel.Get_Scope_CH_Mon_Type_Item_By_ShortName("NOR")->nID, 0);
    // Upper and lower case count and blanks are not trimmed. The long name is no key either.
    for (const char* miss : {"nor", "NOR ", " NOR", "[NOR] Normal", ""})
        EXPECT_EQ(vel.Get_Scope_CH_Mon_Type_Item_By_ShortName(miss), nullptr) << miss;
    EXPECT_EQ(kip.Get_Scope_CH_Mon_Type_Item_By_ShortName("USER"), nullptr);
    ASSERT_NE(kip.Get_Scope_CH_Mon_Type_Item_By_ShortName("CAN"), nullptr);
    EXPECT_EQ(kip.Get_Scope_CH_Mon_Type_Item_By_ShortName("CAN")->strName, "[CAN]CANOpen");
}

TEST_F(Scope_Test, SetUpFailureIsLoggedAndKeepsWhatItFilled)
{
    struct Case {
        int32_t type;
        const char* method;
        int line;   // 0: the handler's own line, whatever it is
    };
    // For the two methods given with a number the log record must match to the last character, so
    // moving code above those places changes the expected value. The others are checked up to
    // "#L".
    const Case cases[] = {{1, "CSOPCE_SPEC::Setup_For_GTav_Spec", 0},  {4, "CSOPCE_SPEC::Setup_For_GVel_Spec", 715},
                          {5, "CSOPCE_SPEC::Setup_For_DovL_Spec", 0},  {6, "CSOPCE_SPEC::Setup_For_Quarn_Spec", 0},
                          {7, "CSOPCE_SPEC::Setup_For_Halden_Spec", 0}, {8, "CSOPCE_SPEC::Setup_For_GKip_Spec", 0},
                          {9, "CSOPCE_SPEC::Setup_For_GBry_Spec", 829}, {10, "CSOPCE_SPEC::Setup_For_Sul_L_Spec", 0}};
    // The hook is called after a kind has been appended, which is why the ADR entry is still in
    // the list when the exception stops the set-up.
    CSOPCE_SPEC::Kind_Appended_Hook = [](const std::string& shortName) {
        if (shortName == "ADR") throw platform::app_error("no room");
    };
    for (const auto& c : cases) {
        Log_Capture log;
        // The constructor does not pass an app_error on: the object exists afterwards and the
        // failure is seen only in the log and in the half-filled record.
        CSOPCE_SPEC s(c.type);
        // Scalars and scope types were written, the kinds up to the failing one stay,
        // nothing after them was filled.
        EXPECT_EQ(s.nSpecType, c.type);
        EXPECT_FALSE(s.vScpType.empty());
        ASSERT_EQ(s.vMonType.size(), 2u) << c.type;
        EXPECT_EQ(s.vMonType[1].strShortName, "ADR");
        // The channel rows and the XY flag come after the kinds. For types 5 and 10, whose full
        // record has the flag set, the check on bXYChart shows that the set-up really stopped.
        EXPECT_TRUE(s.vChPara.empty());
        EXPECT_FALSE(s.bXYChart);
        const auto recs = log.entries_starting({"(404)"});
        ASSERT_EQ(recs.size(), 1u) << c.type;
        const std::string head = std::string("(404): no room ::") + c.method + " in #L";
        EXPECT_EQ(recs[0].rfind(head, 0), 0u) << recs[0];
        if (c.line) {
            EXPECT_EQ(recs[0], head + std::to_string(c.line));
        }
    }
    // Exceptions of another kind are not turned into a log record; they leave the constructor.
    CSOPCE_SPEC::Kind_Appended_Hook = [](const std::string&) { throw std::logic_error("other"); };
    EXPECT_THROW(CSOPCE_SPEC s(4), std::logic_error);
}

TEST_F(Scope_Test, BryPostsItsPowerModuleLineBeforeThatKind)
{
    // The hook lambdas here have no captures, so the one below reaches the test's own objects
    // through static pointers. They point to locals and to the fixture, and are valid only while
    // this test runs.
    static std::vector<std::string>* seen;
    static testsupport::Recording_Ui* pane;
    std::vector<std::string> order;
    seen = &order;
    pane = &ui;
    CSOPCE_SPEC::Kind_Appended_Hook = [](const std::string& shortName) {
        // Stores the kind together with the number of pane lines at that moment, which gives the
        // order of the two events.
        seen->push_back(shortName + ":" + std::to_string(pane->pane_lines().size()));
    };
    CSOPCE_SPEC s(9);
    // The count goes from 0 at USER to 1 at PWA, so the line was posted after USER was appended
    // and before the hook ran for PWA.
    EXPECT_EQ(order, (std::vector<std::string>{"NOR:0", "ADR:0", "MON:0", "PAR:0", "CAN:0", "USER:0", "PWA:1"}));
    ASSERT_EQ(ui.pane_lines().size(), 1u);
    EXPECT_EQ(ui.pane_lines()[0].substr(ui.pane_lines()[0].find("]:") + 2), "Bry PWA");
}

TEST_F(Scope_Test, DataSizeConversions)
{
    struct Case {
        const char* text;
        int32_t id;
        const char* back;
        int32_t words;
    };
    // Two texts may share an id, but the way back gives one fixed spelling: "float" becomes 9 and
    // returns as "float32", "float64" becomes 10 and returns as "double". Sizes are in 16-bit
    // words, so int32 takes 2 and double takes 4, while a boolean still takes a whole word.
    const Case cases[] = {{"16bit", 1001, "16bit", 1},     {"32bit", 1002, "32bit", 2},  {"boolean", 11, "boolean", 1},
                          {"int16", 2, "int16", 1},         {"int32", 3, "int32", 2},     {"int64", 4, "int64", 4},
                          {"uint16", 6, "uint16", 1},       {"uint32", 7, "uint32", 2},   {"uint64", 8, "uint64", 4},
                          {"float32", 9, "float32", 2},     {"float", 9, "float32", 2},   {"double", 10, "double", 4},
                          {"float64", 10, "double", 4}};
    for (const auto& c : cases) {
        int32_t id = -1, words = -1;
        std::string back;
        EXPECT_TRUE(CSOPCE_SPEC::Convert_DS_From_String_To_ID(c.text, id)) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_TRUE(CSOPCE_SPEC::Convert_DS_From_ID_To_String(c.id, back));
        EXPECT_EQ(back, c.back);
        EXPECT_TRUE(CSOPCE_SPEC::Convert_DataType_In_Word_Size(c.id, words));
        EXPECT_EQ(words, c.words);
    }
    // The match is exact: other case, blanks at either end and a blank inside are all refused, and
    // so is "int8", which has no id.
    for (const char* bad : {"INT16", "Int32", "16BIT", " int16", "int16 ", "", "int8", "float 32"}) {
        Log_Capture log;
        int32_t id = -1;
        EXPECT_FALSE(CSOPCE_SPEC::Convert_DS_From_String_To_ID(bad, id)) << bad;
        // A failed conversion leaves the caller's id as it was.
        EXPECT_EQ(id, -1);
        const auto recs = log.entries_starting({"(404)"});
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].rfind("(404): unknown data type! ::CSOPCE_SPEC::Convert_DS_From_String_To_ID in #L", 0), 0u)
            << recs[0];
    }
    // The values lie in the gaps and next to the known ids: 5 between int64 and uint16, 12 after
    // boolean, 1000 and 1003 around the two bit sizes.
    for (int32_t bad : {0, 1, 5, 12, 1000, 1003, -1}) {
        Log_Capture log;
        int32_t words = -1;
        std::string text = "kept";
        EXPECT_FALSE(CSOPCE_SPEC::Convert_DS_From_ID_To_String(bad, text)) << bad;
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(CSOPCE_SPEC::Convert_DataType_In_Word_Size(bad, words)) << bad;
        // The two conversions differ on failure: the text keeps its old value, but the word size
        // is set to 0, so a caller cannot count on its own default surviving.
        EXPECT_EQ(words, 0);
        EXPECT_TRUE(log.has("unknown data type! ::CSOPCE_SPEC::Convert_DS_From_ID_To_String"));
        EXPECT_TRUE(log.has("unknown data type! ::CSOPCE_SPEC::Convert_DataType_In_Word_Size"));
    }
}

TEST_F(Scope_Test, ScopeTypeToConfigurationType)
{
    // The eight types map one to one onto 32 to 39: 825 gives 825 - 820 + 32 = 37.
    for (int32_t t = 820; t <= 827; ++t) {
        int32_t id = -1;
        EXPECT_TRUE(CSOPCE_SPEC::Convert_SCP_Type_To_CSV_Type_ID(t, id));
        EXPECT_EQ(id, t - 820 + 32);
    }
    // 819 and 828 are the neighbours of the valid range. 848 is refused here although
    // Is_HLLT_Scope_Type accepts it, so that predicate does not promise a configuration type.
    for (int32_t t : {503, 819, 828, 848}) {
        Log_Capture log;
        int32_t id = -1;
        EXPECT_FALSE(CSOPCE_SPEC::Convert_SCP_Type_To_CSV_Type_ID(t, id)) << t;
        EXPECT_EQ(id, -1);
        EXPECT_TRUE(log.has("(404): No machted type! ::CSOPCE_SPEC::Convert_SCP_Type_To_CSV_Type_ID in #L"));
    }
}

TEST_F(Scope_Test, MonitorTypeTexts)
{
    struct Case {
        const char* text;
        int32_t id;
    };
    // Case is ignored here, unlike in the look-up by short name, but blanks are not trimmed. A
    // text that matches nothing, even an empty one, gives 30.
    const Case cases[] = {{"NOR", 0},    {"nor", 0},     {"Nor", 0},    {"ADR", 1},  {"mon", 2},   {"PaR", 3},
                          {"can", 4},    {"User", 5},    {"sysvar", 6}, {"PWA", 7},  {"ext", 10},  {"cpu", 11},
                          {"CPU", 11},   {"USR", 30},    {"SVAR", 30},  {" NOR", 30}, {"NOR ", 30}, {"NORMAL", 30},
                          {"", 30},      {"[NOR]", 30}};
    for (const auto& c : cases) {
        int32_t id = -99;
        // Unknown texts also return true, so a caller must look for the id 30 and not at the
        // result.
        EXPECT_TRUE(CSCOPE_SPEC_FACTORY::Convert_MonType_From_String_To_ID(c.text, id)) << c.text;
        EXPECT_EQ(id, c.id) << '"' << c.text << '"';
    }
}

TEST_F(Scope_Test, ScopeTypePredicatesAtTheirEdges)
{
    struct Case {
        int32_t type;
        bool hlt, hllt, t30;
    };
    // Both sides of each edge are covered: 919 and 926 around 920 to 925, 530 and 535 around 531
    // to 534, 819 and 828 around 820 to 827. 908 and 910 are accepted while 909 between them is
    // not. 848 stands alone and is the one type here that satisfies two predicates.
    const Case cases[] = {{908, true, false, false},  {910, true, false, false},  {909, false, false, false},
                          {919, false, false, false}, {920, true, false, false},  {925, true, false, false},
                          {926, false, false, false}, {530, false, false, false}, {531, false, true, false},
                          {534, false, true, false},  {535, false, false, false}, {501, false, false, false},
                          {819, false, false, false}, {820, false, true, false},  {827, false, true, false},
                          {828, false, false, false}, {847, false, false, false}, {848, false, true, true},
                          {849, false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Is_HLT_Scope_Type(c.type), c.hlt) << c.type;
        EXPECT_EQ(Is_HLLT_Scope_Type(c.type), c.hllt) << c.type;
        EXPECT_EQ(Is_HLLT_T30_Scope_Type(c.type), c.t30) << c.type;
    }
}

TEST_F(Scope_Test, DefaultChannelColours)
{
    const uint32_t table[8] = {0x0000FFFF, 0x00FFFFFF, 0x0000FF00, 0x000080FF,
                               0x00FF80FF, 0x00FFFF80, 0x00FFB3B3, 0x00008080};
    // Three rounds through the eight colours, so channel 10 has the same colour as channel 2.
    for (int32_t n = 0; n < 24; ++n) EXPECT_EQ(Get_Default_CH_Color(n), table[n % 8]) << n;
    // Negative numbers wrap from the end: -1 gives the last colour, -8 the first and -9 the last
    // again. The plain % operator would give -1 for both -1 and -9, which is no valid index.
    EXPECT_EQ(Get_Default_CH_Color(-1), 0x00008080u);
    EXPECT_EQ(Get_Default_CH_Color(-8), 0x0000FFFFu);
    EXPECT_EQ(Get_Default_CH_Color(-9), 0x00008080u);
}
