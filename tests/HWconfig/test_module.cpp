// Modules and units: set-up from the catalogue, unit access, copies, comparison and the
// description lines.
#include "hwc_test_util.h"

#include "platform/Error.h"

using namespace hwc_test;

class ModuleTest : public Hwc_Fixture {};

TEST_F(ModuleTest, DefaultModuleAndUnitAccessOutOfRange)
{
    Module_Base m;
    EXPECT_EQ(m.moduleID, -1);
    EXPECT_EQ(m.Get_Type_Short_Name(), "--");
    EXPECT_EQ(m.Get_Type_Name(), "unknow type");
    EXPECT_EQ(m.GetUnit(0), nullptr);
    EXPECT_EQ(m.ErrMsg, "index out of range(0).");

    Module_Base dm(DM_3, 0);
    ASSERT_EQ(dm.unitList.size(), 3u);
    for (int bad : {3, -1}) {
        dm.ErrMsg.clear();
        EXPECT_EQ(dm.GetUnit(bad), nullptr);
        EXPECT_EQ(dm.ErrMsg, "index out of range(3).");
    }
    // The index operations refuse an index the list does not hold the same way.
    int32_t s = 7;
    EXPECT_FALSE(dm.GetUnitStationID(3, s));
    EXPECT_EQ(s, 7);
    EXPECT_FALSE(dm.SetUnitInfo(-1, 1, "x", 0));
    EXPECT_FALSE(dm.SetUnitStationID(5, 1));
    EXPECT_EQ(dm.ErrMsg, "index out of range(3).");
    const auto log = log_values();
    EXPECT_NE(log.back().find("Module_Base::SetUnitStationID"), std::string::npos);
}

TEST_F(ModuleTest, SetUpFromCatalogue)
{
    Module_Base dm(DM_3, 4);
    EXPECT_EQ(dm.modelName, "DMK42A-3");
    EXPECT_EQ(dm.moduleID, 3);
    EXPECT_EQ(dm.unitCount, 3);
    EXPECT_EQ(dm.slotCount, 2);
    EXPECT_EQ(dm.QIPCode, DM_3);
    ASSERT_EQ(dm.unitList.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dm.unitList[size_t(i)]->positionCode, 4 + i + 1);
    EXPECT_EQ(Module_Base(DM_1, 0).unitList.size(), 1u);

    struct Case {
        std::string code;
        int di, d_o;
        std::string extra;
    } cases[] = {
        {CM_48, 48, 24, "/48xDI + 24xDO (High Speed DI: 21~24 45~48 )"},
        {"0x00010020000C0000", 72, 36, "/72xDI + 36xDO (High Speed DI: 21~24 45~48 69~72 )"},
        {"0x0001002000020000", 12, 6, "/12xDI + 6xDO (High Speed DI: )"},
    };
    Use_Catalogue("h\n" + CM_48 + ",A,d,Control Module,1\n0x00010020000C0000,B,d,Control Module,1\n"
                  "0x0001002000020000,C,d,Control Module,1\n");
    for (const auto& c : cases) {
        Module_Base cm(c.code, 0);
        EXPECT_EQ(cm.digitalInputCount, c.di) << c.code;
        EXPECT_EQ(cm.digitalOutputCount, c.d_o) << c.code;
        EXPECT_EQ(cm.extraDescrption, c.extra) << c.code;
        EXPECT_EQ(cm.unitList.size(), 1u);
        EXPECT_EQ(Get_Module_HWDescr(cm), "d" + c.extra);
    }
}

TEST_F(ModuleTest, UnknownCodeAndTypeTexts)
{
    Module_Base u("0x1234000000000000", 3);
    EXPECT_EQ(u.modelName, "UNKNOWN");
    EXPECT_EQ(u.moduleID, -1);
    EXPECT_EQ(u.QIPCode, "");
    EXPECT_TRUE(u.unitList.empty());
    EXPECT_EQ(u.slotPositionCode, 3);   // the constructor sets it after the set-up

    // An unrecognised type text, even one differing in case alone, gives kind 0, one unit.
    Use_Catalogue("h\n0xA,io,d,IO Module,1\n0xB,cm,d,control module,1\n0xA,dup,d,Drive Module,1\n");
    for (const char* code : {"0xA", "0xB"}) {
        Module_Base m(code, 0);
        EXPECT_EQ(m.moduleID, 0) << code;
        EXPECT_EQ(m.unitList.size(), 1u);
        EXPECT_EQ(m.digitalInputCount, 0);
    }
    EXPECT_EQ(Module_Base("0xA", 0).modelName, "io");   // the first entry of a code wins

    std::filesystem::remove(prog / "Data/HW Module Spec.csv");
    EXPECT_EQ(Module_Base(DM_2, 0).modelName, "UNKNOWN");
}

TEST_F(ModuleTest, CodeCountsThatCannotBeConverted)
{
    const std::string shortDm = "0x0003004100000";   // 15 characters: no character 16
    Use_Catalogue("h\n" + shortDm + ",S,d,Drive Module,1\n0x0001002000,C,d,Control Module,1\n" + DM_1 +
                  ",D,d,Drive Module,1\n");
    try {
        Module_Base m(shortDm, 0);
        FAIL() << "no exception";
    } catch (const platform::app_error& e) {
        EXPECT_EQ(std::string(e.what()), "Module_Base.InitialModule() failed! :" + shortDm);
    }
    EXPECT_THROW(Module_Base("0x0001002000", 0), platform::app_error);   // no characters 13 and 14

    Module_Base m(DM_1, 0);
    EXPECT_FALSE(m.ChangeModule(shortDm));
    EXPECT_EQ(m.ErrMsg, "'' is not a valid integer value");
    EXPECT_EQ(m.QIPCode, shortDm);
}

TEST_F(ModuleTest, UnitListSlotPositionAndCounts)
{
    Module_Base m(DM_3, 0);
    m.InitialUnitList(2);
    ASSERT_EQ(m.unitList.size(), 2u);
    EXPECT_TRUE(m.unitList[0]->Is_Same_Fully(Unit_Info{}));
    m.unitCount = 2;
    m.SetSlotPositionCode(4);
    EXPECT_EQ(m.unitList[0]->positionCode, 5);
    EXPECT_EQ(m.unitList[1]->positionCode, 6);

    m.SetUnitTableID(0, 0);
    m.SetUnitTableID(1, -1);
    EXPECT_EQ(m.Get_RealDM_Unit_Count(), 1);

    m.unitList[0]->layoutID = 9;
    m.unitList[1]->layoutID = 9;
    m.SetUnitStationID(0, 11);
    m.SetUnitStationID(1, 12);
    int32_t s = 0;
    EXPECT_TRUE(m.GetUnitStationID_By_LID(9, s));
    EXPECT_EQ(s, 11);
    s = -5;
    EXPECT_FALSE(m.GetUnitStationID_By_LID(10, s));
    EXPECT_EQ(s, -5);
}

TEST_F(ModuleTest, AxisNamesAndEc)
{
    Unit_Info u;
    EXPECT_EQ(u.Get_Axis_Name(), "Axis[0] ");
    u.stationID = 3;
    EXPECT_EQ(u.Get_Axis_Name(), "Axis[3] ");
    u.stationID = 200;
    EXPECT_EQ(u.Get_Axis_Name(), "CM");
    u.stationID = 100;
    EXPECT_EQ(u.Get_Axis_Name(), "PM");
    EXPECT_DOUBLE_EQ(Get_DM_Model_EC("DMK44A"), 21.22);
    EXPECT_DOUBLE_EQ(Get_DM_Model_EC("DMK54B"), 21.22);
    EXPECT_DOUBLE_EQ(Get_DM_Model_EC("dmk44a"), 0.0);
    EXPECT_DOUBLE_EQ(Get_DM_Model_EC("DMK44A-2"), 0.0);
}

TEST_F(ModuleTest, CopyAndComparison)
{
    Module_Base a(DM_2, 0);
    a.SetUnitInfo(0, 1, "X", 0);
    a.ErrMsg = "e";
    const Module_Base& self = a;   // a self-assignment the compiler does not flag as a typo
    a = self;
    EXPECT_EQ(a.unitList.size(), 2u);

    auto b = std::make_unique<Module_Base>();
    *b = a;
    EXPECT_TRUE(b->Is_Same_Fully(a));
    ASSERT_EQ(b->unitList.size(), 2u);
    EXPECT_NE(b->unitList[0].get(), a.unitList[0].get());
    b.reset();
    EXPECT_EQ(a.unitList[0]->userAlias, "X");

    Module_Base c(DM_2, 0), d(DM_2, 0);
    EXPECT_TRUE(c.Is_Same_Fully(d));
    d.unitList[1]->userAlias = "Y";
    EXPECT_FALSE(c.Is_Same_Fully(d));
    d.unitList[1]->userAlias = "";
    d.ErrMsg = "failure";   // a left-over error text counts as a difference
    EXPECT_FALSE(c.Is_Same_Fully(d));
    d.ErrMsg.clear();
    d.InitialUnitList(1);
    EXPECT_FALSE(c.Is_Same_Fully(d));
}

TEST_F(ModuleTest, DescriptionLines)
{
    Unit_Info u;
    u.layoutID = 257;
    EXPECT_EQ(u.Get_Info_String("P:"),
              "P:stationID=0, layoutID=0x0 101(257), positionCode=0, tableID=0, , userAlias=, MotorName=, "
              "MotorBarcode=, EncoderBarcode=");
    u.layoutID = -1;
    EXPECT_NE(u.Get_Info_String("").find("layoutID=0x0FFFFFFFF(-1)"), std::string::npos);

    Module_Base m(DM_2, 0);
    m.layoutID = 0x12;
    const size_t at = mark();
    const std::string text = m.Get_Info_String("   MODULE[0]:");
    EXPECT_EQ(text, "QIP=" + DM_2 + ", modelName=DMK41A-2, modelBarcode=, descrption=Drive module, 2 axes, "
                    "extraDescrption=[MID=3] unitCount=2, unitList.size()=2, slotPositionCode=0,  slotCount=1, "
                    "LID=0x0012, DO_count=0, DI_Count=0");
    const auto log = log_since(at);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].rfind("(300):    MODULE[0]:[MID=3]", 0), 0u) << log[0];
    EXPECT_NE(log[0].find(" ::Module_Base::Get_Info_String in #L"), std::string::npos);
    EXPECT_EQ(log[1].rfind("(300): QIP=", 0), 0u);
    EXPECT_EQ(log[3].rfind("(300):      MUnit[1]:stationID=", 0), 0u) << log[3];
}
