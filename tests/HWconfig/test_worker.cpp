// The configuration worker: copies and comparison, look-ups and counts, editing in kind
// order, the drive-module queries and the content listing.
#include "hwc_test_util.h"

using namespace hwc_test;

class WorkerTest : public Hwc_Fixture {
protected:
    // Adds modules by code; fails the test when one is refused.
    void add(HWconfig_Worker& w, std::initializer_list<std::string> codes)
    {
        for (const auto& c : codes) {
            int index = -2;
            ASSERT_TRUE(w.AddNewModuleAuto(c, index)) << w.ErrMsg;
        }
    }
    static std::vector<std::string> names(const HWconfig_Worker& w)
    {
        std::vector<std::string> v;
        for (const auto& m : w.moduleList) v.push_back(m->modelName);
        return v;
    }
    static std::vector<int> stations(const HWconfig_Worker& w)
    {
        std::vector<int> v;
        for (const auto& m : w.moduleList)
            for (const auto& u : m->unitList) v.push_back(u->stationID);
        return v;
    }
};

TEST_F(WorkerTest, EmptyWorkerAnswers)
{
    HWconfig_Worker w;
    EXPECT_EQ(w.Get_CM_DI_Count(), 48);
    EXPECT_EQ(w.Get_CM_DO_Count(), 0);
    EXPECT_EQ(w.Get_DM_Unit_Total_Count(), 0);
    EXPECT_EQ(w.Get_Module_Count_By_ModuleID(1), 0u);
    int station = 42;
    EXPECT_FALSE(w.GetUnitStation_By_LID(5, station));
    EXPECT_EQ(station, 42);
    EXPECT_EQ(w.ErrMsg, "Not found the station for the LID!");
    EXPECT_EQ(w.GetModule(0), nullptr);
    EXPECT_EQ(w.ErrMsg, "index out of range(0).");
}

TEST_F(WorkerTest, ControlModuleDecidesTheDigitalIo)
{
    HWconfig_Worker w;
    add(w, {CM_KT17R});
    EXPECT_EQ(w.Get_CM_DI_Count(), 24);
    EXPECT_EQ(w.Get_CM_DO_Count(), 12);
    // A second control module (added past the editing limit) without "KT17R" decides.
    Module_Base cm(CM_48, 0);
    ASSERT_TRUE(w.AddModule(cm));
    EXPECT_EQ(w.Get_CM_DI_Count(), 48);
    EXPECT_EQ(w.Get_CM_DO_Count(), 24);
}

TEST_F(WorkerTest, AssignCompareAndClear)
{
    HWconfig_Worker a, b;
    add(a, {PM, DM_2});
    a.HWC_File_Table.resize(2);
    a.HWC_File_Table[1].FileID = 2;
    a.HWC_File_Table[1].Row_List.resize(3);
    a.Assign(a);
    EXPECT_EQ(a.moduleList.size(), 2u);

    b.Assign(a);
    EXPECT_TRUE(b.Is_Same_Fully(a));
    EXPECT_NE(b.moduleList[0].get(), a.moduleList[0].get());
    {
        HWconfig_Worker c;
        c.Assign(a);
    }
    EXPECT_EQ(a.moduleList[1]->unitList.size(), 2u);

    b.HWC_File_Table[1].Row_List[2].Val_Row[7] = 1;   // one word of one row
    EXPECT_FALSE(b.Is_Same_Fully(a));
    b.Assign(a);
    b.HWC_File_Table.pop_back();
    EXPECT_FALSE(b.Is_Same_Fully(a));
    b.Assign(a);
    b.DeleteModule(0);
    EXPECT_FALSE(b.Is_Same_Fully(a));
    b.Assign(a);
    b.ErrMsg = "left over";
    EXPECT_FALSE(b.Is_Same_Fully(a));
    a.Clear();
    b.Clear();
    EXPECT_TRUE(b.Is_Same_Fully(a));
    EXPECT_TRUE(a.moduleList.empty());
    EXPECT_TRUE(a.HWC_File_Table.empty());
}

TEST_F(WorkerTest, AddModuleCopiesUnitsOfTheSource)
{
    HWconfig_Worker w;
    add(w, {PM});
    Module_Base src(DM_2, 5);
    src.SetUnitInfo(0, 7, "left", 0);
    src.SetUnitInfo(1, 8, "right", 1);
    src.unitList[0]->positionCode = 99;
    ASSERT_TRUE(w.AddModule(src));
    ASSERT_EQ(w.moduleList.size(), 2u);
    const auto& m = *w.moduleList[1];
    EXPECT_EQ(m.unitList[0]->stationID, 7);
    EXPECT_EQ(m.unitList[1]->userAlias, "right");
    EXPECT_EQ(m.unitList[1]->tableID, 1);
    EXPECT_EQ(m.unitList[0]->positionCode, 6);   // from the constructor, not the source
    EXPECT_EQ(w.Get_DM_Unit_Total_Count(), 2);
    int station = 0;
    m.unitList[1]->layoutID = 0x22;
    EXPECT_TRUE(w.GetUnitStation_By_LID(0x22, station));
    EXPECT_EQ(station, 8);
}

TEST_F(WorkerTest, AddNewModuleAutoPlacesByKindAndNumbersStations)
{
    HWconfig_Worker w;
    int index = -2;
    ASSERT_TRUE(w.AddNewModuleAuto(DM_2, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(stations(w), (std::vector<int>{1, 2}));
    EXPECT_EQ(w.moduleList[0]->unitList[0]->tableID, -1);
    EXPECT_EQ(w.moduleList[0]->unitList[1]->userAlias, "");

    HWconfig_Worker k;
    add(k, {CM_48, PM, DM_1, DM_1});   // kept in kind order: Power, Drive, Drive, Control
    EXPECT_EQ(names(k), (std::vector<std::string>{"KPM-P20A", "DMK40A-1", "DMK40A-1", "KCM-KT20A"}));
    ASSERT_TRUE(k.AddNewModuleAuto(DM_3, index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(k.moduleList[4]->modelName, "KCM-KT20A");
    // Control and power modules added this way take the next free station, not 200/100.
    EXPECT_EQ(k.moduleList[0]->unitList[0]->stationID, 2);
    EXPECT_EQ(k.moduleList[4]->unitList[0]->stationID, 1);

    HWconfig_Worker g;
    add(g, {PM, DM_1, DM_1});
    ASSERT_TRUE(g.AddNewModuleAuto(CM_48, index));
    EXPECT_EQ(index, 3);
}

TEST_F(WorkerTest, FullKindsAreRefused)
{
    HWconfig_Worker w;
    add(w, {CM_48});
    int index = 5;
    EXPECT_FALSE(w.AddNewModuleAuto(CM_KT17R, index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(w.ErrMsg, "Control Module is Full. Max = 1");
    EXPECT_EQ(w.moduleList.size(), 1u);
    EXPECT_NE(log_values().back().find("::HWconfig_Worker::AddNewModuleAuto in #L"), std::string::npos);

    HWconfig_Worker d;
    for (int i = 0; i < 14; ++i) add(d, {DM_1});
    EXPECT_FALSE(d.AddNewModuleAuto(DM_1, index));
    EXPECT_EQ(d.ErrMsg, "Drive Module is Full. Max = 14");

    HWconfig_Worker e;
    bool full = false;
    for (int kind : {4, 5}) {
        EXPECT_TRUE(e.CheckModuleIsFull(kind, full));
        EXPECT_TRUE(full) << kind;
    }
    EXPECT_FALSE(e.AddNewModuleAuto(BM, index));
    EXPECT_EQ(e.ErrMsg, "Backplane is Full. Max = 0");
    // Kinds outside the table (an unknown type text, a code not in the catalogue) take
    // up to 16 modules, placed behind the four ordered kinds.
    add(e, {PM, IOM, "0x7777000000000000"});
    EXPECT_EQ(names(e), (std::vector<std::string>{"KPM-P20A", "UNKNOWN", "KIOM-16"}));
    EXPECT_TRUE(e.moduleList[1]->unitList.empty());
    for (int i = 0; i < 15; ++i) add(e, {IOM});
    EXPECT_FALSE(e.AddNewModuleAuto(IOM, index));
    EXPECT_EQ(e.ErrMsg, "unknow type is Full. Max = 16");
}

TEST_F(WorkerTest, StationNumbersFillGapsThen255)
{
    HWconfig_Worker w;
    add(w, {DM_3});
    w.moduleList[0]->SetUnitStationID(2, 4);   // stations 1, 2, 4
    add(w, {DM_1});
    add(w, {DM_1});
    EXPECT_EQ(stations(w), (std::vector<int>{1, 2, 4, 3, 5}));

    HWconfig_Worker full;
    Module_Base big(DM_1, 0);
    big.InitialUnitList(254);
    for (int i = 0; i < 254; ++i) big.unitList[size_t(i)]->stationID = i + 1;
    full.moduleList.push_back(std::make_unique<Module_Base>());
    *full.moduleList[0] = big;
    add(full, {DM_2});
    EXPECT_EQ(full.moduleList[1]->unitList[0]->stationID, 255);
    EXPECT_EQ(full.moduleList[1]->unitList[1]->stationID, 255);
}

TEST_F(WorkerTest, DeleteModule)
{
    HWconfig_Worker w;
    add(w, {PM, DM_1, CM_48});
    EXPECT_FALSE(w.DeleteModule(3));
    EXPECT_EQ(w.ErrMsg, "index out of range(3).");
    EXPECT_EQ(w.moduleList.size(), 3u);
    EXPECT_TRUE(w.DeleteModule(1));
    EXPECT_EQ(names(w), (std::vector<std::string>{"KPM-P20A", "KCM-KT20A"}));
    HWconfig_Worker one;
    add(one, {DM_1});
    EXPECT_TRUE(one.DeleteModule(0));
    EXPECT_TRUE(one.moduleList.empty());
}

TEST_F(WorkerTest, ChangeModuleKeepsTheAxesOfTheOldUnits)
{
    HWconfig_Worker w;
    add(w, {DM_1, DM_1});
    w.moduleList[0]->SetUnitInfo(0, 1, "X", 0);
    ASSERT_TRUE(w.ChangeModuleQIP(0, DM_3));
    const auto& a = *w.moduleList[0];
    ASSERT_EQ(a.unitList.size(), 3u);
    EXPECT_EQ(a.unitList[0]->stationID, 1);
    EXPECT_EQ(a.unitList[0]->userAlias, "X");
    EXPECT_EQ(a.unitList[0]->tableID, 0);
    EXPECT_EQ(a.unitList[1]->stationID, 3);
    EXPECT_EQ(a.unitList[2]->stationID, 4);
    EXPECT_EQ(a.unitList[2]->tableID, -1);
    EXPECT_EQ(a.unitList[2]->userAlias, "");

    EXPECT_FALSE(w.ChangeModuleQIP(2, DM_1));
    EXPECT_EQ(w.ErrMsg, "index out of range(2).");

    // A change whose set-up fails is reported as a failure.
    const std::string shortDm = "0x0003004100000";
    Use_Catalogue(testsupport::read_bytes(fixture("HW Module Spec.csv")) + shortDm + ",S,d,Drive Module,1\n");
    EXPECT_FALSE(w.ChangeModuleQIP(1, shortDm));
    EXPECT_EQ(w.ErrMsg, "'' is not a valid integer value");
    EXPECT_NE(log_values().back().find("HWconfig_Worker::ChangeModuleQIP"), std::string::npos);
}

TEST_F(WorkerTest, CheckStationIdExist)
{
    HWconfig_Worker w;
    bool exists = true;
    EXPECT_TRUE(w.CheckStationIDExist(200, exists));
    EXPECT_FALSE(exists);
    add(w, {CM_48});
    w.moduleList[0]->SetUnitStationID(0, 200);
    EXPECT_TRUE(w.CheckStationIDExist(200, exists));
    EXPECT_TRUE(exists);
}

TEST_F(WorkerTest, SortByLayoutIdDescendingAndStable)
{
    HWconfig_Worker w;
    add(w, {DM_1, DM_2, DM_3, PM, IOM});
    // Modules are in kind order: PM, DM_1, DM_2, DM_3, IOM.
    w.moduleList[0]->layoutID = 0;
    w.moduleList[1]->layoutID = 256;
    w.moduleList[2]->layoutID = 0;
    w.moduleList[3]->layoutID = 768;
    w.moduleList[4]->layoutID = -5;
    const size_t at = mark();
    ASSERT_TRUE(w.Sort_By_Station());
    EXPECT_EQ(names(w), (std::vector<std::string>{"DMK42A-3", "DMK40A-1", "KPM-P20A", "DMK41A-2", "KIOM-16"}));
    const auto log = log_since(at);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("(300): ======Hardware Configuraiton Modules ======  in Sort_By_Station ::", 0), 0u)
        << log[0];
}

TEST_F(WorkerTest, EcAndModelNameQueries)
{
    HWconfig_Worker w;
    EXPECT_DOUBLE_EQ(w.Get_Sum_Of_EC_of_All_DM(), 0.0);
    add(w, {CM_48, DM_44, DM_44, DM_1});
    // List: DMK44A-2 (stations 2, 3), DMK44A-2 (4, 5), DMK40A-1 (6), control module (1).
    w.moduleList[1]->modelName = "K-DMK44A-2";   // "DM" inside the name
    w.moduleList[2]->modelName = "XMK40A";       // no "DM": the first six characters
    w.moduleList[3]->modelName = "DMK44A";       // a control module adds nothing
    EXPECT_DOUBLE_EQ(w.Get_Sum_Of_EC_of_All_DM(), 21.22 * 2);
    EXPECT_EQ(w.Get_DM_Model_Name_By_AXID(4), "K-DMK44A-2");
    EXPECT_DOUBLE_EQ(w.Get_DM_Model_EC_By_AXID(4), 21.22);
    EXPECT_DOUBLE_EQ(w.Get_DM_Model_EC_By_AXID(6), 0.0);
    EXPECT_EQ(w.Get_DM_Model_Name_By_AXID(1), "DMK44A");   // kinds are not looked at
    EXPECT_DOUBLE_EQ(w.Get_DM_Model_EC_By_AXID(1), 21.22);
    EXPECT_EQ(w.Get_DM_Model_Name_By_AXID(77), "");
    EXPECT_DOUBLE_EQ(w.Get_DM_Model_EC_By_AXID(77), 0.0);
    w.moduleList[0]->unitList[0]->stationID = 4;   // two modules hold station 4: the last one
    EXPECT_EQ(w.Get_DM_Model_Name_By_AXID(4), "K-DMK44A-2");
    w.moduleList[1]->modelName = "B";
    EXPECT_EQ(w.Get_DM_Model_Name_By_AXID(4), "B");
}

TEST_F(WorkerTest, SetModuleInfoByLayoutId)
{
    HWconfig_Worker w;
    add(w, {DM_2, DM_2});
    w.moduleList[0]->layoutID = 0x100;
    w.moduleList[1]->layoutID = 0x200;
    w.moduleList[0]->unitList[0]->layoutID = 0x111;
    w.moduleList[1]->unitList[1]->layoutID = 0x111;
    EXPECT_TRUE(w.Set_Module_Info_By_LID(0x100, 1, "MB"));
    EXPECT_TRUE(w.Set_Module_Info_By_LID(0x200, 2, "Name"));
    EXPECT_TRUE(w.Set_Module_Info_By_LID(0x111, 5, "ENC"));
    EXPECT_EQ(w.moduleList[0]->modelBarcode, "MB");
    EXPECT_EQ(w.moduleList[1]->modelName, "Name");
    EXPECT_EQ(w.moduleList[0]->unitList[0]->EncoderBarcode, "ENC");
    EXPECT_EQ(w.moduleList[1]->unitList[1]->EncoderBarcode, "ENC");

    const size_t at = mark();
    EXPECT_TRUE(w.Set_Module_Info_By_LID(0x100, 4, "motor"));   // a unit type on a module
    EXPECT_EQ(w.moduleList[0]->unitList[0]->MotorName, "");
    EXPECT_TRUE(w.Set_Module_Info_By_LID(0x999, 3, "bc"));
    const auto log = log_since(at);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("(404): Can't find the matched info type:4, LID=256, strInfo=motor "
                           "::HWconfig_Worker::Set_Module_Info_By_LID in #L",
                           0),
              0u)
        << log[0];
    EXPECT_NE(log[1].find("type:3, LID=2457, strInfo=bc"), std::string::npos);
}

TEST_F(WorkerTest, HasHwcFile)
{
    HWconfig_Worker w;
    EXPECT_FALSE(w.Has_HWC_File(1));
    w.HWC_File_Table.resize(10);
    for (int n : {1, 10}) EXPECT_TRUE(w.Has_HWC_File(n));
    for (int n : {0, 11, -1}) EXPECT_FALSE(w.Has_HWC_File(n));
}

TEST_F(WorkerTest, ContentListing)
{
    HWconfig_Worker w;
    size_t at = mark();
    w.Debug_Print_HWC_Content("T");
    auto log = log_since(at);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].rfind("(300): Module Size=0 ::HWconfig_Worker::Debug_Print_HWC_Content", 0), 0u) << log[1];
    EXPECT_EQ(log[3].rfind("(300): HWC_File_Table Size=0 ", 0), 0u);

    add(w, {DM_1, DM_3});
    w.HWC_File_Table.resize(10);
    at = mark();
    w.Debug_Print_HWC_Content("after HWC_Read_Info ");
    log = log_since(at);
    ASSERT_EQ(log.size(), 12u);
    EXPECT_EQ(log[2].rfind("(300):    MODULE[0]:[MID=3]", 0), 0u);
    EXPECT_EQ(log[5].rfind("(300):    MODULE[1]:[MID=3]", 0), 0u);
    EXPECT_EQ(log[11].rfind("(300): HWC_File_Table Size=10 ", 0), 0u);
}
