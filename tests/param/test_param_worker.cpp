// The parameter data set: construction, the clear and copy operations field by field, the
// deep copy, the load source, the unit lookups and the owned parts.
#include "param/CParaM_Worker.h"
#include "param_worker_util.h"

#include "HWconfig/Module_Base.h"
#include "HWconfig/Unit_Info.h"

#include <functional>
#include <map>
#include <memory>

using namespace param_test;

namespace {

std::string join(const std::vector<std::string>& v, const char* sep = ",")
{
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? sep : "") + v[i];
    return out;
}

std::string table_text(const IFwTableManager* t)
{
    if (!t) return "null";
    std::string out = std::to_string(t->startIndex) + ".." + std::to_string(t->endIndex) + ":";
    if (!t->Has_Table()) return out + "none";
    for (int32_t i = t->startIndex; i <= t->endIndex; ++i) out += std::to_string(t->Get_Value(i)) + ";";
    return out;
}

// Each field of the data set as a short text, in field order.
struct Field {
    const char* name;
    std::function<std::string(const CParaM_Worker&)> text;
};

const std::vector<Field>& fields()
{
    static const std::vector<Field> f = {
        {"nParaLoadSrc", [](const CParaM_Worker& d) { return std::to_string(d.nParaLoadSrc); }},
        {"DevInf",
         [](const CParaM_Worker& d) {
             const DEV_INF& i = d.DevInf;
             return join({std::to_string(i.nDev0), std::to_string(i.nDev1), std::to_string(i.nDev2),
                          std::to_string(i.nVer), std::to_string(i.nSubVer), std::to_string(i.nRL),
                          std::to_string(i.nAxis_ID), std::to_string(i.nKpd)});
         }},
        {"ModuleList",
         [](const CParaM_Worker& d) {
             std::vector<std::string> out;
             for (CParaM_MUnit* u : d.ModuleList) {
                 CParaM_Item* it = u->Get_Para_By_GPID(0, 1);
                 out.push_back(std::to_string(u->nStationID) + (u->Get_Owner() == &d ? "" : "(foreign)") + "=" +
                               (it ? std::to_string(it->Get_Value()) : "-"));
             }
             return "[" + join(out) + "]";
         }},
        {"MTID_List",
         [](const CParaM_Worker& d) {
             std::vector<std::string> out;
             for (int32_t k : d.MTID_List) out.push_back(std::to_string(k));
             return "[" + join(out) + "]";
         }},
        {"UDG_Setup",
         [](const CParaM_Worker& d) {
             const CUDG_SETUP& s = d.UDG_Setup;
             std::vector<std::string> groups;
             for (auto& g : s.paraGroupList)
                 groups.push_back(g.strGroupCaption + "/" + g.strErr + "/" + std::to_string(g.paraList.size()));
             return s.strUDG_setup_name + "|" + std::to_string(s.nActiveGroupIndex) + "|" +
                    (s.bModified ? "mod" : "unmod") + "|[" + join(groups) + "]";
         }},
        {"ModelInfo",
         [](const CParaM_Worker& d) {
             std::vector<std::string> items;
             for (auto& i : d.ModelInfo.ModelItemList) items.push_back(i.Title + "=" + i.Content);
             return std::to_string(d.ModelInfo.nParaReadSource) + "|" + d.ModelInfo.strMemo + "|[" + join(items) + "]";
         }},
        {"mptr_HWC",
         [](const CParaM_Worker& d) {
             if (!d.mptr_HWC) return std::string("null");
             std::vector<std::string> out;
             for (auto& m : d.mptr_HWC->moduleList) {
                 std::string s = "M" + std::to_string(m->moduleID) + "(";
                 for (auto& u : m->unitList) s += std::to_string(u->stationID) + " ";
                 out.push_back(s + ")");
             }
             return "[" + join(out) + "]";
         }},
        {"mptr_PrStatements",
         [](const CParaM_Worker& d) {
             const KvrStatements* p = d.mptr_PrStatements.get();
             if (!p) return std::string("null");
             std::string s = "cap" + std::to_string(p->capacity) + ":";
             if (p->StatementBinary)
                 for (size_t i = 0; i < 3 && i < p->StatementBinary->size(); ++i)
                     s += std::to_string((*p->StatementBinary)[i]) + ";";
             return s;
         }},
        {"m_DeadTimeTable", [](const CParaM_Worker& d) { return table_text(d.m_DeadTimeTable.get()); }},
        {"m_CoggingTable", [](const CParaM_Worker& d) { return table_text(d.m_CoggingTable.get()); }},
        {"strLastErr", [](const CParaM_Worker& d) { return d.strLastErr; }},
    };
    return f;
}

std::map<std::string, std::string> snapshot(const CParaM_Worker& d)
{
    std::map<std::string, std::string> m;
    for (auto& f : fields()) m[f.name] = f.text(d);
    return m;
}

void fill_table(IFwTableManager& t, int32_t first, const std::vector<int32_t>& values)
{
    t.Set_Index_Range(first, first + int32_t(values.size()) - 1);
    t.Alloc_Table();
    for (size_t i = 0; i < values.size(); ++i) t.Set_Value(first + int32_t(i), values[i]);
}

// A data set with every field set; `k` tells two such sets apart in every field.
void fill(CParaM_Worker& d, int k)
{
    d.nParaLoadSrc = k;
    d.DevInf.nDev0 = 3;
    d.DevInf.nDev1 = int16_t(6 + k);
    d.DevInf.nDev2 = int16_t(k);
    d.DevInf.nVer = 100 + k;
    d.DevInf.nSubVer = 200 + k;
    d.DevInf.nRL = k;
    d.DevInf.nAxis_ID = k;
    d.DevInf.nKpd = 9 + k;
    add_unit(d, {.station = 10 * k});
    add_unit(d, {.station = 10 * k + 1, .tid = k});
    d.Calc_Distinct_Para_Config_Unit_Size();
    d.UDG_Setup.strUDG_setup_name = "setup" + std::to_string(k);
    d.UDG_Setup.nActiveGroupIndex = k;
    d.UDG_Setup.paraGroupList.resize(2);
    d.UDG_Setup.paraGroupList[0].strGroupCaption = "G" + std::to_string(k);
    d.UDG_Setup.paraGroupList[0].strErr = "e";
    d.UDG_Setup.paraGroupList[0].paraList = {{0, k, "P0.00" + std::to_string(k)}};
    d.ModelInfo.nParaReadSource = 1;
    d.ModelInfo.strMemo = "memo" + std::to_string(k);
    d.ModelInfo.ModelItemList = {{"ServoModel", "M" + std::to_string(k)}};
    auto m = std::make_unique<Module_Base>();
    m->moduleID = 3;
    m->unitList.push_back(std::make_unique<Unit_Info>());
    m->unitList.back()->stationID = k;
    d.mptr_HWC->moduleList.push_back(std::move(m));
    (*d.mptr_PrStatements->StatementBinary)[0] = 3;
    (*d.mptr_PrStatements->StatementBinary)[1] = uint16_t(0x1000 + k);
    d.Create_DeadTime_Table();
    fill_table(*d.m_DeadTimeTable, 0, {k, k + 1, k + 2});
    d.Create_Cogging_Table();
    fill_table(*d.m_CoggingTable, 5, {-k, 7});
    d.strLastErr = "err" + std::to_string(k);
}

} // namespace

TEST(Param_Worker, ANewDataSetHasAnEmptyConfigurationAndAnAllocatedPrImage)
{
    CParaM_Worker d;
    EXPECT_EQ(snapshot(d), (std::map<std::string, std::string>{
                               {"nParaLoadSrc", "0"},
                               {"DevInf", "0,0,0,0,0,0,0,0"},
                               {"ModuleList", "[]"},
                               {"MTID_List", "[]"},
                               {"UDG_Setup", "|-1|unmod|[]"},
                               {"ModelInfo", "0||[]"},
                               {"mptr_HWC", "[]"},
                               {"mptr_PrStatements", "cap1152:0;0;0;"},
                               {"m_DeadTimeTable", "null"},
                               {"m_CoggingTable", "null"},
                               {"strLastErr", ""},
                           }));
    EXPECT_EQ(d.mptr_PrStatements->StatementAddressHeader, 60160);
    EXPECT_EQ(d.mptr_PrStatements->user_array_size, 64);
    EXPECT_TRUE(d.Is_HWC_Existed());
    EXPECT_FALSE(d.Is_Para_Loaded());
    EXPECT_TRUE(d.Has_No_Values());
    EXPECT_EQ(d.Get_Para_Load_Src_Text(), "None");
}

// Every field under the three operations: "kept" is the field as it was, "source" the
// source's, anything else the text the field must show.
TEST(Param_Worker, FreeAllClearContentAndCopyWholeTreatEachFieldAsDocumented)
{
    struct Case {
        const char* field;
        std::string free_all, clear_content, copy_whole, copy_from_bare;
    };
    const std::string K = "kept", S = "source";
    const std::vector<Case> cases = {
        {"nParaLoadSrc", "0", "0", S, "0"},
        {"DevInf", K, "0,0,0,0,0,0,0,0", S, "0,0,0,0,0,0,0,0"},
        {"ModuleList", "[]", "[]", S, "[]"},
        {"MTID_List", "[]", "[]", S, "[]"},
        {"UDG_Setup", K, "setup1|1|mod|[//0,//0]", S, "|-1|unmod|[]"},
        {"ModelInfo", "0||[]", "0||[]", S, "0||[]"},
        {"mptr_HWC", "null", "[]", S, "null"},
        {"mptr_PrStatements", K, "cap1152:0;0;0;", S, K},
        {"m_DeadTimeTable", K, "0..0:0;", S, K},
        {"m_CoggingTable", K, "0..0:0;", S, K},
        {"strLastErr", K, K, K, K},
    };
    ASSERT_EQ(cases.size(), fields().size());

    CParaM_Worker source;
    fill(source, 2);
    // A source without PR image, tables and hardware configuration.
    CParaM_Worker bare;
    bare.Free_Pr_Statements();
    bare.Free_HWC();
    const auto src = snapshot(source);

    const struct {
        const char* name;
        std::function<bool(CParaM_Worker&)> op;
        std::string Case::*expected;
    } ops[] = {
        {"Free_All", [](CParaM_Worker& d) { return d.Free_All(); }, &Case::free_all},
        {"Clear_Content", [](CParaM_Worker& d) { return d.Clear_Content(); }, &Case::clear_content},
        {"Copy_Whole", [&](CParaM_Worker& d) { return d.Copy_Whole(source); }, &Case::copy_whole},
        {"Copy_Whole(bare)", [&](CParaM_Worker& d) { return d.Copy_Whole(bare); }, &Case::copy_from_bare},
    };
    for (const auto& o : ops) {
        CParaM_Worker d;
        fill(d, 1);
        const auto before = snapshot(d);
        ASSERT_TRUE(o.op(d)) << o.name;
        const auto after = snapshot(d);
        for (const Case& c : cases) {
            const std::string& e = c.*(o.expected);
            const std::string want = e == K ? before.at(c.field) : e == S ? src.at(c.field) : e;
            EXPECT_EQ(after.at(c.field), want) << o.name << " / " << c.field;
        }
    }
}

TEST(Param_Worker, ACopyStandsAloneAfterItsSourceIsDestroyed)
{
    CParaM_Worker copy;
    std::map<std::string, std::string> expected;
    {
        auto source = std::make_unique<CParaM_Worker>();
        fill(*source, 3);
        source->Create_Pr_Statements();
        ASSERT_TRUE(copy.Copy_Whole(*source));
        expected = snapshot(*source);
        expected["strLastErr"] = "";
        // Nothing is shared: changing the source leaves the copy alone.
        source->ModuleList[0]->Get_Para_By_GPID(0, 1)->Set_Value_Raw(-1, 0);
        source->m_CoggingTable->Set_Value(5, 99);
        (*source->mptr_PrStatements->StatementBinary)[1] = 0;
        source->mptr_HWC->moduleList[0]->unitList[0]->stationID = 77;
    }
    EXPECT_EQ(snapshot(copy), expected);
    for (CParaM_MUnit* u : copy.ModuleList) EXPECT_EQ(u->Get_Owner(), &copy);
    // The copy's parts are its own to change and to free.
    copy.ModuleList[1]->Get_Para_By_GPID(0, 2)->Set_Value_Raw(5, 0);
    copy.m_DeadTimeTable->Set_Value(2, 8);
    EXPECT_EQ(copy.m_DeadTimeTable->Get_Value(2), 8);
    EXPECT_TRUE(copy.Free_All());
    EXPECT_TRUE(copy.Clear_Content());
}

TEST(Param_Worker, CopyWholeFromItselfChangesNothing)
{
    CParaM_Worker d;
    fill(d, 4);
    const auto before = snapshot(d);
    EXPECT_TRUE(d.Copy_Whole(d));
    EXPECT_EQ(snapshot(d), before);
}

TEST(Param_Worker, LoadSourceTextsAndQueries)
{
    const struct {
        int32_t src;
        const char* text;
        bool loaded, from_drive, no_values;
    } cases[] = {
        {0, "None", false, false, true},           {1, "from drive", true, true, false},
        {2, "from file", true, false, false},      {3, "only configuration", true, false, true},
        {4, "converted", true, false, false},      {5, "unknown source", true, false, false},
        {7, "unknown source", true, false, false}, {-1, "unknown source", false, false, false},
    };
    for (const auto& c : cases) {
        CParaM_Worker d;
        EXPECT_TRUE(d.Set_Para_Load_Src(c.src));
        EXPECT_EQ(d.Get_Para_Load_Src_Text(), c.text) << c.src;
        EXPECT_EQ(d.Is_Para_Loaded(), c.loaded) << c.src;
        EXPECT_EQ(d.Is_Loaded_From_Drive(), c.from_drive) << c.src;
        EXPECT_EQ(d.Has_No_Values(), c.no_values) << c.src;
        CParaM_Worker copy;
        copy.Copy_Whole(d);
        EXPECT_EQ(copy.nParaLoadSrc, c.src);
    }
}

TEST(Param_Worker, AStationWithoutUnitIsReportedThreeWays)
{
    testsupport::Recording_Ui ui;
    Log_Capture log;
    CParaM_Worker d;
    EXPECT_EQ(d.Get_MUnit_By_Index(0), nullptr);
    EXPECT_EQ(d.Get_Para_By_GPID(0, 0, 0), nullptr);
    EXPECT_EQ(d.strLastErr, "The axis doesn't exist!");
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The axis doesn't exist!");
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"(400): The axis doesn't exist! ::CParaM_Worker::Get_Para_By_GPID"}));
    EXPECT_EQ(pane_texts(ui), (std::vector<std::string>{"The axis doesn't exist!"}));
}

TEST(Param_Worker, LookupsTakeTheFirstMatchInListOrder)
{
    CParaM_Worker d;
    // (MID, TID, LID, station)
    auto* cm = add_unit(d, {.station = 200, .mid = 1, .tid = 0, .lid = 5});
    auto* dm_neg = add_unit(d, {.station = 1, .mid = 3, .tid = -1, .lid = 6});
    auto* dm0 = add_unit(d, {.station = 2, .mid = 3, .tid = 0, .lid = -1});
    auto* dm0b = add_unit(d, {.station = 2, .mid = 3, .tid = 0, .lid = 7});
    auto* dm1 = add_unit(d, {.station = 3, .mid = 3, .tid = 1, .lid = -1});

    EXPECT_EQ(d.Get_MUnit_Count(), 5);
    EXPECT_EQ(d.Get_MUnit_By_Index(-1), nullptr);
    EXPECT_EQ(d.Get_MUnit_By_Index(5), nullptr);
    EXPECT_EQ(d.Get_MUnit_By_Index(4), dm1);
    EXPECT_EQ(d.Get_MUnit_By_MID_TID(3, 0), dm0);
    EXPECT_EQ(d.Get_MUnit_By_MID_TID(2, 0), nullptr);
    EXPECT_EQ(d.Get_Config_MUnit_By_MID_TID(3, 1), dm1);
    EXPECT_EQ(d.Get_Config_MUnit_By_MID_TID(1, 0), nullptr);
    EXPECT_EQ(d.Get_MUnit_By_LID(7), dm0b);
    EXPECT_EQ(d.Get_MUnit_By_StationID(2), dm0);
    EXPECT_EQ(d.Get_MUnit_By_StationID(4), nullptr);
    EXPECT_EQ(d.Get_Para_By_GPID(2, 0, 1), dm0->Get_Para_By_GPID(0, 1));
    EXPECT_EQ(d.Get_First_DM_MUnit(), dm_neg);
    EXPECT_EQ(d.Get_ParaUnit_DM_Size(), 3);
    EXPECT_EQ(d.Get_DM_MUnit_By_Index(0), dm0);
    EXPECT_EQ(d.Get_DM_MUnit_By_Index(2), dm1);
    EXPECT_EQ(d.Get_DM_MUnit_By_Index(3), nullptr);
    EXPECT_EQ(d.Get_DM_MUnit_By_Index(-1), nullptr);
    (void)cm;
    // No lookup changed the list.
    EXPECT_EQ(d.ModuleList, (std::vector<CParaM_MUnit*>{cm, dm_neg, dm0, dm0b, dm1}));
}

TEST(Param_Worker, DistinctConfigurationsKeepTheirFirstAppearance)
{
    CParaM_Worker d;
    for (auto [mid, tid] : {std::pair{3, 0}, {3, 0}, {3, 1}, {1, 0}}) add_unit(d, {.mid = mid, .tid = tid});
    d.MTID_List = {42};
    EXPECT_EQ(d.Calc_Distinct_Para_Config_Unit_Size(), 3);
    EXPECT_EQ(d.MTID_List, (std::vector<int32_t>{0x30000, 0x30001, 0x10000}));
    EXPECT_EQ(d.Get_Distinct_Config_Unit_Size(), 3);
}

TEST(Param_Worker, NotReadyUnitsGoAndTheOthersKeepTheirOrder)
{
    CParaM_Worker d;
    for (int s : {1, 2, 1, 2}) add_unit(d, {.station = 10 + int32_t(d.ModuleList.size()), .status = s});
    const std::vector<CParaM_MUnit*> ready = {d.ModuleList[1], d.ModuleList[3]};
    EXPECT_TRUE(d.Free_Not_Ready_Unit_Module());
    EXPECT_EQ(d.ModuleList, ready);
    EXPECT_TRUE(d.Free_Not_Ready_Unit_Module());
    EXPECT_EQ(d.ModuleList, ready);
}

TEST(Param_Worker, TheSingleAxisUnitIsMadeOnce)
{
    CParaM_Worker d;
    EXPECT_TRUE(d.Create_Para_MUnit_For_Singleton());
    EXPECT_TRUE(d.Create_Para_MUnit_For_Singleton());
    ASSERT_EQ(d.Get_MUnit_Count(), 1);
    CParaM_MUnit* u = d.ModuleList[0];
    EXPECT_EQ(std::tuple(u->nLayoutID, u->nModuleID, u->nTableID, u->nStationID, u->nAddrAxisSize, u->nContentStatus),
              std::tuple(0, 3, 0, 0, 1, 0));
    EXPECT_EQ(u->Get_Owner(), &d);
    EXPECT_EQ(d.Get_MUnit_By_StationID(0), u);
    EXPECT_EQ(d.Get_First_DM_MUnit(), u);
    EXPECT_EQ(d.Get_ParaUnit_DM_Size(), 1);
}

TEST(Param_Worker, OwnedPartsAreMadeAndFreedOnRequest)
{
    CParaM_Worker d;
    EXPECT_TRUE(d.Free_All());
    EXPECT_FALSE(d.Is_HWC_Existed());
    EXPECT_NE(d.mptr_PrStatements, nullptr);
    EXPECT_TRUE(d.Create_HWC());
    EXPECT_TRUE(d.Is_HWC_Existed());
    EXPECT_TRUE(d.mptr_HWC->moduleList.empty());
    // Create_HWC always starts afresh.
    d.mptr_HWC->moduleList.push_back(std::make_unique<Module_Base>());
    EXPECT_TRUE(d.Create_HWC());
    EXPECT_TRUE(d.mptr_HWC->moduleList.empty());
    EXPECT_TRUE(d.Free_HWC());
    EXPECT_TRUE(d.Free_HWC());

    // An existing PR image and existing tables stay.
    (*d.mptr_PrStatements->StatementBinary)[0] = 9;
    KvrStatements* image = d.mptr_PrStatements.get();
    EXPECT_TRUE(d.Create_Pr_Statements());
    EXPECT_EQ(d.mptr_PrStatements.get(), image);
    EXPECT_TRUE(d.Free_Pr_Statements());
    EXPECT_EQ(d.mptr_PrStatements, nullptr);
    EXPECT_TRUE(d.Free_Pr_Statements());
    EXPECT_TRUE(d.Create_Pr_Statements());
    EXPECT_EQ(d.mptr_PrStatements->capacity, 1152);

    EXPECT_TRUE(d.Free_Cogging_Table());
    EXPECT_TRUE(d.Create_Cogging_Table());
    fill_table(*d.m_CoggingTable, 0, {4});
    CoggingTableManager* cog = d.m_CoggingTable.get();
    EXPECT_TRUE(d.Create_Cogging_Table());
    EXPECT_EQ(d.m_CoggingTable.get(), cog);
    EXPECT_EQ(table_text(cog), "0..0:4;");
    EXPECT_TRUE(d.Free_Cogging_Table());
    EXPECT_EQ(d.m_CoggingTable, nullptr);
    EXPECT_TRUE(d.Free_DeadTime_Table());
    EXPECT_TRUE(d.Create_DeadTime_Table());
    DeadTimeTableManager* dead = d.m_DeadTimeTable.get();
    EXPECT_TRUE(d.Create_DeadTime_Table());
    EXPECT_EQ(d.m_DeadTimeTable.get(), dead);
    EXPECT_TRUE(d.Free_DeadTime_Table());
    EXPECT_EQ(d.m_DeadTimeTable, nullptr);
}

TEST(Param_Worker, AxisCaptionsListModulesFromTheLastAndSkipNegativeTables)
{
    CParaM_Worker d;
    std::vector<std::string> list{"old"};
    d.Free_HWC();
    EXPECT_TRUE(d.HWC_Get_All_Axis_Text_List(list, true));
    EXPECT_TRUE(list.empty());

    d.Create_HWC();
    // (module kind, [(station, table id)]) in list order: CM, DM A, PM, DM B.
    const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> modules = {
        {1, {{200, 0}}}, {3, {{1, 0}, {2, -1}, {3, 0}}}, {2, {{100, 0}}}, {3, {{4, 0}}}};
    for (auto& [kind, units] : modules) {
        auto m = std::make_unique<Module_Base>();
        m->moduleID = kind;
        for (auto [st, tid] : units) {
            m->unitList.push_back(std::make_unique<Unit_Info>());
            m->unitList.back()->stationID = st;
            m->unitList.back()->tableID = tid;
        }
        d.mptr_HWC->moduleList.push_back(std::move(m));
    }
    EXPECT_TRUE(d.HWC_Get_All_Axis_Text_List(list, false));
    EXPECT_EQ(list, (std::vector<std::string>{"Axis[4] ", "Axis[1] ", "Axis[3] "}));
    EXPECT_TRUE(d.HWC_Get_All_Axis_Text_List(list, true));
    EXPECT_EQ(list, (std::vector<std::string>{"Axis[4] ", "PM", "Axis[1] ", "Axis[3] ", "CM"}));
}

TEST(Param_Worker, AUnitTakesItsDescriptionFromItsDataSet)
{
    CParaM_Worker d;
    auto* u = add_unit(d, {.station = 100});
    // The power module has no descriptions: a single blank.
    EXPECT_EQ(u->Get_Para_Description(0, 1), " ");
    CParaM_MUnit alone(nullptr);
    EXPECT_EQ(alone.Get_Para_Description(0, 1), "");
}
