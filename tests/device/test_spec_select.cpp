// Choosing a model table for an identity, the tuning sets, the cache, the queries and the
// connector table.
#include "device/Device_spec_factory.h"
#include "device/Spec_manager.h"
#include "device/Spec_Tables.h"
#include "device_test_util.h"

#include "platform/Error.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace device_test;

namespace {

DEV_INF ident(int kind, int type, int sub)
{
    DEV_INF d;
    d.Set_Dev_ID(static_cast<int16_t>(kind), static_cast<int16_t>(type), static_cast<int16_t>(sub));
    return d;
}

using Table_Fn = bool (DEVICE_SPEC::*)();

} // namespace

TEST(device_SpecSelection, EveryRowOfTheSelectionTable)
{
    temp_root();
    struct Case {
        int type, sub;
        int spec_id;
        Table_Fn table;
    };
    const Case cases[] = {
        {0x07, 5, 0x70005, &DEVICE_SPEC::Spec_Setup_Vel_EP},  {0x07, 4, 0x70000, &DEVICE_SPEC::Spec_Setup_Vel},
        {0x07, 15, 0x70000, &DEVICE_SPEC::Spec_Setup_Vel},    {0x14, 0, 0x140000, &DEVICE_SPEC::Spec_Setup_Bry},
        {0x17, 0, 0x30017, &DEVICE_SPEC::Spec_Setup_Mox},     {0x12, 0, 0x30012, &DEVICE_SPEC::Spec_Setup_Kip},
        {0x1A, 0, 0x3001A, &DEVICE_SPEC::Spec_Setup_Pyx},     {0x1C, 0, 0x3001C, &DEVICE_SPEC::Spec_Setup_Lur2},
        {0x0B, 13, 0xB000D, &DEVICE_SPEC::Spec_Setup_Wik_LA}, {0x0B, 3, 0xB0000, &DEVICE_SPEC::Spec_Setup_Wik},
        {0x13, 13, 0xB0000, &DEVICE_SPEC::Spec_Setup_Wik},    {0x10, 3, 0x100003, &DEVICE_SPEC::Spec_Setup_Dov_L},
        {0x10, 13, 0x100003, &DEVICE_SPEC::Spec_Setup_Dov_L}, {0x10, 4, 0x100000, &DEVICE_SPEC::Spec_Setup_Dov},
        {0x10, -7, 0x100000, &DEVICE_SPEC::Spec_Setup_Dov},   {0x1B, 0, 0x3001B, &DEVICE_SPEC::Spec_Setup_Yel},
        {0x15, 3, 0x100000, &DEVICE_SPEC::Spec_Setup_Dov},    {0x18, 3, 0x180003, &DEVICE_SPEC::Spec_Setup_Cav_L},
        {0x18, 23, 0x180003, &DEVICE_SPEC::Spec_Setup_Cav_L}, {0x18, 0, 0x180000, &DEVICE_SPEC::Spec_Setup_Cav},
        {0x18, -3, 0x180000, &DEVICE_SPEC::Spec_Setup_Cav},   {0x23, 0, 0x30023, &DEVICE_SPEC::Spec_Setup_Sul},
        {0x0F, 0, 0xF0000, &DEVICE_SPEC::Spec_Setup_Quarn},   {0x0E, 0, 0xE0000, &DEVICE_SPEC::Spec_Setup_Bellis},
        {0x04, 0, 0x40000, &DEVICE_SPEC::Spec_Setup_Tav},     {0x05, 0, 0x50000, &DEVICE_SPEC::Spec_Setup_Hux},
        {0x1D, 0, 0x3001D, &DEVICE_SPEC::Spec_Setup_Tovan},   {0x22, 0, 0x30022, &DEVICE_SPEC::Spec_Setup_Qin},
        {0x63, 0, 0x70000, &DEVICE_SPEC::Spec_Setup_Vel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sub));
        DEV_INF inf = ident(3, c.type, c.sub);
        EXPECT_EQ(Get_Spec_ID_By_DevInf(inf), c.spec_id);
        DEVICE_SPEC by_inf, direct;
        by_inf.DevInf = inf;
        EXPECT_TRUE(by_inf.Spec_Setup_by_DevInf(inf));
        (direct.*c.table)();
        // The record is the model table's, and it keeps its SPEC ID.
        auto d = diff(direct, by_inf);
        EXPECT_EQ(d, (std::map<std::string, std::string>{{"nSpec_ID", std::to_string(c.spec_id)}}));
        EXPECT_EQ(by_inf.nSpec_ID, c.spec_id);
    }
    // Another product kind takes the Vel table too.
    EXPECT_EQ(Get_Spec_ID_By_DevInf(ident(2, 7, 0)), 0x70000);
}

TEST(device_SpecSelection, TheLinearOnlyVariantOfVel)
{
    temp_root();
    DEVICE_SPEC vel, orb;
    vel.Spec_Setup_Vel();
    DEV_INF inf = ident(3, 0x19, 0);
    EXPECT_EQ(Get_Spec_ID_By_DevInf(inf), 0x190000);
    EXPECT_TRUE(orb.Spec_Setup_by_DevInf(inf));
    EXPECT_EQ(diff(vel, orb), (std::map<std::string, std::string>{{"nSpec_ID", std::to_string(0x190000)},
                                                                  {"Support_SPM", "0"},
                                                                  {"Support_IPM", "0"}}));
    EXPECT_TRUE(orb.Support_LPM);
}

TEST(device_SpecSelection, SetupLogsItsCostAndFailsWithItsTable)
{
    temp_root();
    DEVICE_SPEC s;
    {
        Log_Capture log;
        EXPECT_TRUE(s.Spec_Setup_by_DevInf(ident(3, 4, 0)));
        auto e = log.entries();
        ASSERT_EQ(e.size(), 2u);
        EXPECT_EQ(e[0], "Enter DEVICE_SPEC::Spec_Setup_Tav()");
        EXPECT_EQ(e[1].rfind("(210):     ini DEV_SPEC cost time=", 0), 0u) << e[1];
        EXPECT_NE(e[1].find(" in #L349 of DEVICE_SPEC::Spec_Setup_by_DevInf in "), std::string::npos) << e[1];
    }
    static const char* fail = nullptr;
    Set_Spec_Table_Fault_Hook([](const char* m) {
        if (fail && std::strcmp(m, fail) == 0) throw platform::app_error("broken");
    });
    fail = "Spec_Setup_Kip";
    Log_Capture log;
    EXPECT_FALSE(s.Spec_Setup_by_DevInf(ident(3, 0x1A, 0)));   // Pyx over a failing Kip
    EXPECT_EQ(s.nSpec_ID, 0x3001A);
    EXPECT_EQ(log.entries_starting({"(210)"}).size(), 1u);   // the cost is logged all the same
    Set_Spec_Table_Fault_Hook(nullptr);
}

TEST(device_SpecTuning, TheSetOfEachIdentity)
{
    struct Case {
        int type, sub;
        int tune, gain, sysdist, notch_size;
        bool p289, u;
        size_t hzdb, q;
    };
    const Case cases[] = {
        {0x07, 0, 100030, 110130, 300, 0x555, false, false, 10, 5},
        {0x10, 3, 100032, 100030, 302, 0x555, true, false, 10, 5},    // Dov_L
        {0x10, 13, 100031, 100030, 301, 0x555, true, false, 10, 5},   // Dov: sub-type must be 3 exactly
        {0x10, 0, 100031, 100030, 301, 0x555, true, false, 10, 5},
        {0x18, 3, 100033, 110120, 303, 0x003, true, false, 6, 0},     // Cav_L
        {0x18, 0, 100031, 100030, 301, 0x555, true, false, 10, 5},
        {0x12, 0, 100030, 110130, 300, 0x555, false, true, 10, 5},    // Kip family
        {0x1A, 0, 100030, 110130, 300, 0x555, false, true, 10, 5},
        {0x1C, 0, 100030, 110130, 300, 0x555, false, true, 10, 5},
        {0x15, 0, 100030, 110130, 300, 0x555, false, false, 10, 5},   // Dov table, base set
        {0x23, 0, 100030, 110130, 300, 0x555, false, false, 10, 5},   // Sul: base set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sub));
        CSPEC_TUNE t;
        t.Tune_Setup_Cav_L();   // start from another set: a selection replaces everything
        EXPECT_TRUE(t.Tune_Setup_by_DevInf(ident(3, c.type, c.sub)));
        EXPECT_EQ(t.nTune_Spec_ID, c.tune);
        EXPECT_EQ(t.nGain_Spec_ID, c.gain);
        EXPECT_EQ(t.nSysDist_Spec_ID, c.sysdist);
        EXPECT_EQ(t.Notch_Size, c.notch_size);
        EXPECT_EQ(t.P2_89_Hidden, c.p289);
        EXPECT_EQ(t.P2_47_U_Support, c.u);
        EXPECT_EQ(t.Notch_HZ_DB_List.size(), c.hzdb);
        EXPECT_EQ(t.Notch_Q_List.size(), c.q);
    }
}

TEST(device_SpecTuning, NotchQueriesAtTheListBounds)
{
    DEVICE_SPEC s;   // the base set
    int g = -1, i = -1;
    EXPECT_TRUE(s.Get_Notch_HZ_Para(4, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 101));
    EXPECT_TRUE(s.Get_Notch_DB_Para(4, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 102));
    EXPECT_TRUE(s.Get_Notch_Q_Para(3, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 100));
    EXPECT_TRUE(s.Get_Notch_HZ_Para(0, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 23));
    EXPECT_TRUE(s.Get_Notch_Q_Para(4, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 103));
    g = i = -9;
    for (int n : {5, -1, 1 << 30, -(1 << 30)}) {
        EXPECT_FALSE(s.Get_Notch_HZ_Para(n, g, i));
        EXPECT_FALSE(s.Get_Notch_DB_Para(n, g, i));
        EXPECT_FALSE(s.Get_Notch_Q_Para(n, g, i));
    }
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(-9, -9));

    s.Spec_Tune.Tune_Setup_Base();
    s.Spec_Tune.Tune_Setup_Cav_L();
    EXPECT_TRUE(s.Get_Notch_HZ_Para(2, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 45));
    EXPECT_TRUE(s.Get_Notch_DB_Para(2, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 46));
    g = i = -9;
    EXPECT_FALSE(s.Get_Notch_HZ_Para(3, g, i));
    EXPECT_FALSE(s.Get_Notch_DB_Para(3, g, i));
    EXPECT_FALSE(s.Get_Notch_Q_Para(0, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(-9, -9));
}

TEST(device_SpecCache, OneRecordPerSpecId)
{
    temp_root();
    ASSERT_TRUE(Free_Device_Spec_List());
    DEV_INF a = ident(3, 0x10, 3), b = ident(3, 0x10, 13);
    b.nVer = 77;
    Log_Capture log;
    const DEVICE_SPEC* ra = Get_Device_Spec_By_DevInf(a);
    const DEVICE_SPEC* rb = Get_Device_Spec_By_DevInf(b);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(ra->nSpec_ID, 0x100003);
    EXPECT_EQ(ra->DevInf.nDev2, 3);   // the identity that built it
    EXPECT_EQ(ra->DevInf.nVer, 0);
    EXPECT_EQ(ra->Spec_Tune.nSysDist_Spec_ID, 302);
    EXPECT_EQ(log.entries_starting({"(210):     ini"}).size(), 1u);

    const DEVICE_SPEC* rv = Get_Device_Spec_By_DevInf(ident(3, 7, 0));
    const DEVICE_SPEC* rw = Get_Device_Spec_By_DevInf(ident(3, 0x63, 0));   // no row: the Vel record
    EXPECT_NE(rv, ra);
    EXPECT_EQ(rv, rw);
    EXPECT_EQ(rv->nSpec_ID, 0x70000);

    EXPECT_TRUE(Free_Device_Spec_List());
    Log_Capture log2;
    const DEVICE_SPEC* again = Get_Device_Spec_By_DevInf(a);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(log2.entries_starting({"(210):     ini"}).size(), 1u);   // built anew
    EXPECT_TRUE(Free_Device_Spec_List());
}

TEST(device_SpecCache, AFailedBuildLeavesNothingAndIsTriedAgain)
{
    temp_root();
    Free_Device_Spec_List();
    static const char* fail = nullptr;
    Set_Spec_Table_Fault_Hook([](const char* m) {
        if (fail && std::strcmp(m, fail) == 0) throw platform::app_error("broken");
    });
    fail = "Spec_Setup_Hux";
    EXPECT_EQ(Get_Device_Spec_By_DevInf(ident(3, 5, 0)), nullptr);
    fail = nullptr;
    const DEVICE_SPEC* r = Get_Device_Spec_By_DevInf(ident(3, 5, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->cmd_Servo_Off, 0);
    Set_Spec_Table_Fault_Hook(nullptr);
    Free_Device_Spec_List();
}

TEST(device_SpecCache, ThreadsShareOneRecordPerModel)
{
    temp_root();
    Free_Device_Spec_List();
    std::vector<std::thread> threads;
    std::vector<const DEVICE_SPEC*> got(16);
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] { got[static_cast<size_t>(t)] = Get_Device_Spec_By_DevInf(ident(3, 0x18, t % 2 ? 3 : 0)); });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 16; ++t) {
        ASSERT_NE(got[static_cast<size_t>(t)], nullptr);
        EXPECT_EQ(got[static_cast<size_t>(t)], got[static_cast<size_t>(t % 2)]);
    }
    EXPECT_NE(got[0], got[1]);
    EXPECT_EQ(got[1]->nSpec_ID, 0x180003);
    Free_Device_Spec_List();
}

TEST(device_SpecQueries, DiParaInfoCutsTheListIntoBlocks)
{
    DEVICE_SPEC s;
    s.DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}, {2, 2, 12, "DI3"}, {3, 2, 36, "DI4"}, {4, 2, 37, "DI5"}};
    struct Case {
        int n;
        bool ok;
        int group, first, count;
    };
    const Case cases[] = {{0, true, 2, 10, 3}, {1, true, 2, 36, 2}, {2, true, -7, -7, 0}, {4, true, -7, -7, 0},
                          {5, false, -7, -7, -7}, {-1, false, -7, -7, -7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        int g = -7, f = -7, k = -7;
        EXPECT_EQ(s.Get_DI_Para_Info(c.n, g, f, k), c.ok);
        EXPECT_EQ(g, c.group);
        EXPECT_EQ(f, c.first);
        EXPECT_EQ(k, c.count);
    }
    int g, f, k;
    s.DO_Para_List = {{0, 2, 10, "DO1"}, {1, 3, 11, "DO2"}};   // indices follow, groups differ
    EXPECT_TRUE(s.Get_DO_Para_Info(1, g, f, k));
    EXPECT_EQ(std::make_tuple(g, f, k), std::make_tuple(3, 11, 1));
    s.DO_Para_List = {{0, 2, 10, "DO1"}, {1, 2, 10, "DO2"}};   // same index twice
    EXPECT_TRUE(s.Get_DO_Para_Info(1, g, f, k));
    EXPECT_EQ(std::make_tuple(g, f, k), std::make_tuple(2, 10, 1));
    s.DO_Para_List = {{0, 2, 10, "DO1"}};
    EXPECT_TRUE(s.Get_DO_Para_Info(0, g, f, k));
    EXPECT_EQ(std::make_tuple(g, f, k), std::make_tuple(2, 10, 1));

    // The Vel model's lists: DI8 to DI9 jump from P2.017 to P2.036.
    s.Spec_Setup_Vel();
    EXPECT_TRUE(s.Get_DI_Para_Info(1, g, f, k));
    EXPECT_EQ(std::make_tuple(g, f, k), std::make_tuple(2, 36, 5));
    EXPECT_TRUE(s.Get_DO_Para_Info(1, g, f, k));
    EXPECT_EQ(std::make_tuple(g, f, k), std::make_tuple(2, 41, 1));
}

TEST(device_SpecQueries, ParametersGroupsAndCapabilities)
{
    DEVICE_SPEC s;
    s.Spec_Setup_Vel_EP();
    int g = -1, i = -1;
    EXPECT_EQ(s.Get_DI_Para_List_Size(), 13);
    EXPECT_EQ(s.Get_DO_Para_List_Size(), 6);
    EXPECT_TRUE(s.Get_DI_Para(12, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(2, 40));
    g = i = -1;
    EXPECT_FALSE(s.Get_DI_Para(13, g, i));
    EXPECT_FALSE(s.Get_DI_Para(-1, g, i));
    EXPECT_FALSE(s.Get_DO_Para(6, g, i));
    EXPECT_EQ(std::make_pair(g, i), std::make_pair(-1, -1));
    EXPECT_TRUE(s.Is_DI_Para(2, 10));
    EXPECT_FALSE(s.Is_DO_Para(2, 10));   // a DI's parameter is no DO's
    EXPECT_TRUE(s.Is_DO_Para(2, 41));
    EXPECT_TRUE(s.Is_Positive_Group_Hidden(7));
    EXPECT_FALSE(s.Is_Positive_Group_Hidden(5));
    EXPECT_TRUE(s.Is_PM_Group_Display());
    s.Spec_Setup_Wik();
    EXPECT_FALSE(s.Is_PM_Group_Display());
    EXPECT_FALSE(s.Is_Negative_Group_Display(-3));

    struct Cap {
        int word, dev1, dev2;
        bool capcmp, capture, compare, array;
    };
    const Cap caps[] = {{4, 0, 0, false, false, false, true}, {0, 11, 6, false, false, true, false},
                        {0, 11, 7, false, false, false, false}, {1, 0, 0, true, true, false, false},
                        {2, 0, 0, true, false, true, false}, {7, 0, 0, true, true, true, true}};
    for (const auto& c : caps) {
        SCOPED_TRACE(c.word);
        s.SW_CAPCMP_NODE = c.word;
        s.DevInf = ident(3, c.dev1, c.dev2);
        EXPECT_EQ(s.Is_Support_CapCmp(), c.capcmp);
        EXPECT_EQ(s.Is_Support_Capture(), c.capture);
        EXPECT_EQ(s.Is_Support_Compare(), c.compare);
        EXPECT_EQ(s.Is_Support_Data_Array(), c.array);
    }

    struct Mode {
        int mode;
        bool pr;
    };
    for (auto m : {Mode{1, true}, Mode{2, false}, Mode{8, true}, Mode{9, true}, Mode{10, false}, Mode{11, true},
                   Mode{15, true}, Mode{16, false}, Mode{0x108, true}, Mode{0, false}})
        EXPECT_EQ(DEVICE_SPEC::Is_PR_Control_Mode(m.mode), m.pr) << m.mode;
}

TEST(device_SpecQueries, BaudIndexAndParameterNames)
{
    const std::pair<int, int> bauds[] = {{4800, 0},   {9600, 1},   {19200, 2},   {38400, 3},     {57600, 4},
                                         {115200, 5}, {230400, 6}, {460800, 7},  {921600, 401},  {2000000, 501},
                                         {14400, 0},  {0, 0},      {-1, 0}};
    for (auto [baud, idx] : bauds) EXPECT_EQ(DEVICE_SPEC::Baud_To_Baud_Index(baud), idx) << baud;

    struct Name {
        int station, group, index;
        const char* text;
    };
    const Name names[] = {{0, 1, 1, "P1.001"},   {200, 2, 10, "CP2.010"},  {100, 0, 0, "VP0.000"},
                          {0, -3, 5, "PM.005"},  {200, -3, 5, "CPM.005"},  {0, -2, 10, "H-2.010"},
                          {0, 5, 1234, "P5.1234"}, {1, 4, 7, "P4.007"},     {100, -1, 0, "VH-1.000"}};
    for (const auto& n : names) EXPECT_EQ(Get_Para_ID_Text(n.station, n.group, n.index), n.text);
}

TEST(device_SpecComHw, TheElevenEntries)
{
    struct Row {
        int id, cn, link, baud, ptrl, mb, kind;
        bool scan;
        const char* name;
    };
    const Row rows[] = {
        {4, 4, 4, 2000000, 6, 0, 3, false, "CN4"},  {3, 3, 1, -1, -1, 0, 1, false, "CN3"},
        {14, 3, 4, 460800, 6, 0, 2, true, "CN3"},   {15, 3, 4, 921600, 6, 0, 2, true, "CN3"},
        {13, 3, 1, -1, -1, 1, 1, false, "CN3"},     {22, 4, 9, -2, -2, 0, 4, false, "CN3"},
        {21, 12, 8, -2, -2, 0, 4, false, "MODBUS/TCP"}, {23, 12, 9, -2, -2, 0, 4, false, "CN12"},
        {26, 4, 9, -2, -2, 0, 4, false, "CN4"},     {25, 1001, 12, -2, -2, 0, 6, false, "COMMGR"},
        {24, 4, 2, 921600, 6, 0, 2, false, "CN4"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const ST_COM_HW* e = Get_ST_COM_HW(r.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->nHW_ID, r.id);
        EXPECT_EQ(e->nCN_No, r.cn);
        EXPECT_EQ(e->nLink_Type, r.link);
        EXPECT_EQ(e->nMax_Baud, r.baud);
        EXPECT_EQ(e->nDef_Ptrl, r.ptrl);
        EXPECT_EQ(e->nMB_Type_Select, r.mb);
        EXPECT_EQ(e->nPort_Kind, r.kind);
        EXPECT_EQ(e->bAuto_Scan, r.scan);
        EXPECT_EQ(e->strCN_Name, r.name);
        EXPECT_EQ(Get_ST_COM_HW(r.id), e);   // the same entry every time
    }
    for (int id : {0, 1, 2, 5, 27, -4}) EXPECT_EQ(Get_ST_COM_HW(id), nullptr) << id;
    // The USB entries' baud indices as the link settings take them.
    EXPECT_EQ(DEVICE_SPEC::Baud_To_Baud_Index(Get_ST_COM_HW(4)->nMax_Baud), 501);
    EXPECT_EQ(DEVICE_SPEC::Baud_To_Baud_Index(Get_ST_COM_HW(15)->nMax_Baud), 401);
    EXPECT_EQ(DEVICE_SPEC::Baud_To_Baud_Index(Get_ST_COM_HW(14)->nMax_Baud), 7);
    EXPECT_EQ(DEVICE_SPEC::Baud_To_Baud_Index(Get_ST_COM_HW(24)->nMax_Baud), 401);
    // Every connector a model table names exists.
    DEVICE_SPEC s;
    for (Table_Fn t : {&DEVICE_SPEC::Spec_Setup_Vel, &DEVICE_SPEC::Spec_Setup_Vel_EP, &DEVICE_SPEC::Spec_Setup_Kip,
                    &DEVICE_SPEC::Spec_Setup_Dov_L, &DEVICE_SPEC::Spec_Setup_Sul, &DEVICE_SPEC::Spec_Setup_Tav,
                    &DEVICE_SPEC::Spec_Setup_Quarn}) {
        (s.*t)();
        for (int id : s.COM_HW_ID_List) EXPECT_NE(Get_ST_COM_HW(id), nullptr) << id;
    }
}
