// The identity record and the supported-device list it names drives from.
#include "device/Device_base.h"
#include "device/SupportDevices.h"
#include "device_test_util.h"

using namespace device_test;

namespace {

// Loads the fixture list (or none) as the program's supported-device list.
void load_list(const std::string& fixture_name)
{
    auto prog = temp_root() / "prog";
    std::filesystem::remove(prog / "SupportDevices.ini");
    if (!fixture_name.empty()) std::filesystem::copy_file(fixture(fixture_name), prog / "SupportDevices.ini");
    ASSERT_TRUE(SupportDevices_Load_INI());
}

DEV_INF make(int kind, int type, int sub, int ver = 0, int subver = 0, int rl = 0, int axis = 0)
{
    DEV_INF d;
    d.Set_Dev_ID(static_cast<int16_t>(kind), static_cast<int16_t>(type), static_cast<int16_t>(sub));
    d.nVer = ver;
    d.nSubVer = subver;
    d.nRL = rl;
    d.nAxis_ID = axis;
    return d;
}

} // namespace

TEST(device_SupportDevices, LookUpsOverMissingAndNonNumericValues)
{
    load_list("SupportDevices.ini");
    std::string name = "keep";
    EXPECT_TRUE(SupportDevices_Get_Series_Name(7, name));
    EXPECT_EQ(name, "Vel");   // the first of two keys with the value
    EXPECT_TRUE(SupportDevices_Get_Series_Name(11, name));
    EXPECT_EQ(name, "Wik");   // hex value
    name = "keep";
    EXPECT_FALSE(SupportDevices_Get_Series_Name(99, name));
    EXPECT_EQ(name, "keep");
    // Missing and unreadable values read as -1, so they answer only a type of -1.
    EXPECT_TRUE(SupportDevices_Get_Series_Name(-1, name));
    EXPECT_EQ(name, "Broken");

    name = "keep";
    EXPECT_TRUE(SupportDevices_Get_Model_Name("Vel", 4, name));
    EXPECT_EQ(name, "Vel-B");
    name = "keep";
    EXPECT_FALSE(SupportDevices_Get_Model_Name("Vel", 3, name));
    EXPECT_FALSE(SupportDevices_Get_Model_Name("NoSuchSeries", 0, name));
    EXPECT_EQ(name, "keep");

    int16_t type = 0, sub = 0;
    EXPECT_TRUE(SupportDevices_Get_Dev_ID("Vel", "Vel-B", type, sub));
    EXPECT_EQ(type, 7);
    EXPECT_EQ(sub, 4);
    EXPECT_FALSE(SupportDevices_Get_Dev_ID("Vel", "Vel-Z", type, sub));
    EXPECT_EQ(type, 7);   // written even on failure
    EXPECT_EQ(sub, -1);
    EXPECT_FALSE(SupportDevices_Get_Dev_ID("Vel", "Vel-Broken", type, sub));
    EXPECT_FALSE(SupportDevices_Get_Dev_ID("Broken", "Vel-A", type, sub));
    EXPECT_EQ(type, -1);
    EXPECT_FALSE(SupportDevices_Get_Dev_ID("Empty", "Vel-A", type, sub));

    EXPECT_EQ(SupportDevices_Get_Supported_Index(16), 2);
    EXPECT_EQ(SupportDevices_Get_Supported_Index(99), 0);
    // Here an unreadable value counts as 0: the entry at position 1 matches a saved 0.
    EXPECT_EQ(SupportDevices_Get_Supported_Index(0), 1);
    EXPECT_TRUE(SupportDevices_Is_Supported(16));
    EXPECT_FALSE(SupportDevices_Is_Supported(0));
    EXPECT_FALSE(SupportDevices_Is_Supported(24));   // named, but not offered

    std::vector<std::string> list = {"stale"};
    SupportDevices_Get_All_Series(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Broken", "Empty", "Vel", "Velo", "Dov", "Wik", "Cav"}));
    SupportDevices_Get_Supported_Series(list);
    EXPECT_EQ(list, (std::vector<std::string>{"Vadoz-Vel", "Vadoz-Bad", "Vadoz-Dov"}));
    SupportDevices_Get_Models("Vel", list);
    EXPECT_EQ(list, (std::vector<std::string>{"Vel-A", "Vel-B", "Vel-Broken", "Vel-F"}));
    SupportDevices_Get_Models("NoSuchSeries", list);
    EXPECT_TRUE(list.empty());
}

TEST(device_SupportDevices, AMissingFileGivesAnEmptyList)
{
    load_list("");
    std::vector<std::string> list = {"stale"};
    SupportDevices_Get_Supported_Series(list);
    EXPECT_TRUE(list.empty());
    std::string name = "keep";
    EXPECT_FALSE(SupportDevices_Get_Series_Name(7, name));
    EXPECT_FALSE(SupportDevices_Is_Supported(7));
    EXPECT_EQ(make(3, 7, 0).Get_Series_Name(), "Unknown");
    EXPECT_EQ(make(3, 7, 0).Get_Model_Text(), "Unknown");
    EXPECT_EQ(make(3, 16, 3).Get_Model_Name(), "Dov-L");
}

TEST(device_SupportDevices, TheShippedListNamesEverySeriesAndItsSupportedModels)
{
    auto prog = temp_root() / "prog";
    std::filesystem::remove(prog / "SupportDevices.ini");
    std::filesystem::copy_file(fixture("../../../data/SupportDevices.ini"), prog / "SupportDevices.ini");
    ASSERT_TRUE(SupportDevices_Load_INI());
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                         28, 29, 34, 35};
    for (int t : types) {
        SCOPED_TRACE(t);
        EXPECT_NE(make(3, t, 0).Get_Model_Text(), "Unknown");
    }
    // Every offered series resolves to a series type and has models that resolve back.
    std::vector<std::string> series, models;
    SupportDevices_Get_Supported_Series(series);
    ASSERT_FALSE(series.empty());
    for (auto& text : series) {
        SCOPED_TRACE(text);
        ASSERT_EQ(text.rfind("Vadoz-", 0), 0u);
        std::string s = text.substr(6);
        SupportDevices_Get_Models(s, models);
        ASSERT_FALSE(models.empty());
        for (auto& m : models) {
            int16_t type = 0, sub = 0;
            EXPECT_TRUE(SupportDevices_Get_Dev_ID(s, m, type, sub)) << m;
            EXPECT_EQ(make(3, type, sub).Get_Model_Name(), m);
        }
    }
}

TEST(device_DevInf, CodesAndFamilyTests)
{
    DEV_INF d = make(3, 7, 5);
    EXPECT_EQ(d.Get_Dev01_Code(), 0x30007);
    EXPECT_EQ(d.Get_Dev12_Code(), 0x70005);
    EXPECT_EQ(make(3, 16, 3).Get_Dev12_Code(), 0x100003);
    EXPECT_EQ(make(-1, -1, -1).Get_Dev01_Code(), static_cast<int32_t>(0xFFFEFFFF));   // sign-extended halves

    struct Case {
        int type, sub;
        bool gen1, gen2, kip, vez, single, dovl, profinet;
    };
    const Case cases[] = {
        {1, 0, true, false, false, false, true, false, false},  {3, 0, true, false, false, false, true, false, false},
        {4, 0, false, true, false, false, true, false, false},  {6, 0, false, true, false, true, false, false, false},
        {7, 9, false, false, false, false, true, false, true},  {10, 0, false, true, false, true, false, false, false},
        {16, 3, false, false, false, false, true, true, false}, {16, 13, false, false, false, false, true, true, false},
        {16, 4, false, false, false, false, true, false, false}, {16, -7, false, false, false, false, true, false, false},
        {24, 3, false, false, false, false, true, true, false}, {18, 0, false, false, true, false, false, false, false},
        {26, 0, false, false, true, false, false, false, false}, {28, 0, false, false, true, false, false, false, false},
        {35, 0, false, false, false, false, true, true, false}, {7, -9, false, false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sub));
        DEV_INF x = make(3, c.type, c.sub);
        EXPECT_EQ(x.Is_Gen1(), c.gen1);
        EXPECT_EQ(x.Is_Gen2(), c.gen2);
        EXPECT_EQ(x.Is_Kip_Family(), c.kip);
        EXPECT_EQ(x.Is_Vez_Family(), c.vez);
        EXPECT_EQ(x.Is_Single_Axis_Type(), c.single);
        EXPECT_EQ(x.Is_DovL_Family(), c.dovl);
        EXPECT_EQ(x.Is_PROFINET_Model(), c.profinet);
        EXPECT_EQ(x.Is_Not_Gen1(), c.type >= 4);
    }
    EXPECT_EQ(make(3, 6, 0).Get_Axis_Count(), 3);
    EXPECT_EQ(make(3, 10, 0).Get_Axis_Count(), 1);
    EXPECT_EQ(make(3, 16, 3).Get_SysDist_Type_Value(), 4);
    EXPECT_EQ(make(3, 24, 3).Get_SysDist_Type_Value(), 4);
    EXPECT_EQ(make(3, 5, 0).Get_SysDist_Type_Value(), 4);
    EXPECT_EQ(make(3, 16, 13).Get_SysDist_Type_Value(), 8);
}

TEST(device_DevInf, VersionDependentTests)
{
    struct Case {
        int ver, subver;
        bool ep;
    };
    const Case ep[] = {{10099, 6000, false}, {10100, 6000, true}, {10399, 6000, true}, {10400, 6000, false},
                       {10200, 16000, true}, {10200, 5999, false}};
    for (const auto& c : ep) {
        SCOPED_TRACE(c.ver * 100000 + c.subver);
        EXPECT_EQ(make(3, 7, 0, c.ver, c.subver).Is_Vel_EP(), c.ep);
        EXPECT_EQ(make(3, 7, 0, c.ver, c.subver).Is_Not_Vel_EP(), !c.ep);
    }
    EXPECT_FALSE(make(3, 11, 0, 10100, 6000).Is_Vel_EP());

    EXPECT_FALSE(make(3, 4, 0, 1025).Is_Support_Password());
    EXPECT_TRUE(make(3, 4, 0, 1026).Is_Support_Password());
    EXPECT_FALSE(make(3, 5, 0, 9999).Is_Support_Password());
    EXPECT_FALSE(make(3, 2, 0, 9999).Is_Support_Password());
    EXPECT_TRUE(make(3, 16, 0, 1).Is_Support_Password());

    EXPECT_FALSE(make(3, 4, 0, 1002).Is_Gen2_Scope_Type());
    EXPECT_TRUE(make(3, 4, 0, 1003).Is_Gen2_Scope_Type());
    EXPECT_TRUE(make(3, 8, 0).Is_Gen2_Scope_Type());

    EXPECT_TRUE(make(3, 4, 0, 0, 105000).Is_Support_Encoder_Comm());   // sub-version 5000
    EXPECT_TRUE(make(3, 4, 0, 0, 6123).Is_Support_Encoder_Comm());
    EXPECT_FALSE(make(3, 4, 0, 0, 7000).Is_Support_Encoder_Comm());
    EXPECT_TRUE(make(3, 0x13, 0).Is_Support_Encoder_Comm());
    EXPECT_TRUE(make(3, 8, 0x13).Is_Support_Encoder_Comm());
    EXPECT_FALSE(make(3, 8, 0x12).Is_Support_Encoder_Comm());

    DEV_INF v = make(3, 7, 0, 10200, 307251);
    EXPECT_EQ(v.Get_Sub_Version(), 7251);
    EXPECT_EQ(v.Get_Version_Text(), "Ver10200-Sub7251");
    EXPECT_EQ(make(3, 7, 0, 1, -100007).Get_Sub_Version(), -7);
    EXPECT_TRUE(v.Is_Same_Version(make(3, 9, 1, 10200, 7251)));
    EXPECT_FALSE(v.Is_Same_Version(make(3, 7, 0, 10201, 307251)));
}

TEST(device_DevInf, CopyCompareAndCodes)
{
    DEV_INF a = make(3, 7, 4, 100, 200, 2, 1);
    a.nKpd = 9;
    DEV_INF b;
    b = a;
    EXPECT_EQ(b.Get_Text(), "ID=3-7-4 - VER=100-200  - RL=2, nHWAX_Type=1, nKpd=9");
    b.nAxis_ID = 5;
    b.nKpd = 1;
    EXPECT_TRUE(a.Is_Equal(b));
    b.nRL = 0;
    EXPECT_FALSE(a.Is_Equal(b));
    EXPECT_TRUE(a.Is_Same_Model(b));
    b.nDev2 = 5;
    EXPECT_FALSE(a.Is_Same_Model(b));
    EXPECT_TRUE(a.Is_Same_Series(b));

    DEV_INF c = a;
    c.Set_Dev_ID_By_Code(0x30012, 2);
    EXPECT_EQ(c.Get_Text(), "ID=3-18-2 - VER=100-200  - RL=0, nHWAX_Type=1, nKpd=9");
    c.Clear();
    EXPECT_EQ(c.Get_Text(), "ID=0-0-0 - VER=0-0  - RL=0, nHWAX_Type=0, nKpd=0");
}

TEST(device_DevInf, Texts)
{
    load_list("SupportDevices.ini");
    DEV_INF cleared;
    EXPECT_EQ(cleared.Get_Dev01_Code(), 0);
    EXPECT_EQ(cleared.Get_Series_Type_Text(), "Not Vadoz Servo Product!");
    EXPECT_EQ(cleared.Get_Model_Text(), "Unknown devices! (Not Servo devices!)");
    EXPECT_EQ(cleared.Get_Model_Name(), "Unknown devices! (Not Servo devices!)");
    EXPECT_EQ(cleared.Get_Product_Name(), "Unknown Device! Not Servo devices!");
    EXPECT_EQ(cleared.Get_Series_Name(), "Unknown");
    EXPECT_EQ(cleared.Get_Axis_Text(), "");
    EXPECT_EQ(cleared.Get_Motor_Kind_Text(), "SPM");
    EXPECT_EQ(cleared.Get_Axis_Count(), 1);
    EXPECT_EQ(cleared.Get_SysDist_Type_Value(), 8);
    EXPECT_TRUE(cleared.Is_Single_Axis_Type() && cleared.Is_Support_Password() && cleared.Is_Not_Vel_EP() &&
                cleared.Use_Dot_Para_Name());
    EXPECT_FALSE(cleared.Is_Gen1() || cleared.Is_Gen2() || cleared.Is_Not_Gen1() || cleared.Is_Kip_Family() ||
                 cleared.Is_Vez_Family() || cleared.Is_DovL_Family() || cleared.Is_AB_Axis() ||
                 cleared.Is_Linear_Motor() || cleared.Is_Vel_EP() || cleared.Is_Gen2_Scope_Type() ||
                 cleared.Is_Support_Encoder_Comm());
    // nDev2 % 10 of 0 is 0, not 9
    EXPECT_FALSE(cleared.Is_PROFINET_Model());

    EXPECT_EQ(make(3, 12, 7).Get_Series_Type_Text(), "Unknown Series Type Servo[3],[12],[7]");
    EXPECT_EQ(make(3, 14, 0).Get_Series_Type_Text(), "Halden-Vel Series Servo");
    EXPECT_EQ(make(3, 12, 7).Get_Model_Text(), "Unknown");
    EXPECT_EQ(make(2, 7, 0).Get_Series_Name(), "Unknown");

    struct Case {
        int type, sub;
        const char* model_text;
        const char* model_name;
        const char* type_text;
    };
    const Case cases[] = {
        {7, 4, "Vel", "Vel-B", "Vel-V"},
        {7, 5, "Vel-EP", "Vel-EP-A", "Vel-EP-V"},
        {7, 15, "Vel", "Vel", "Vel-V"},           // "Vel-EP" needs sub-type 5 exactly
        {16, 13, "Dov-L", "Dov-L-A", "Dov-L-V"},
        {16, 3, "Dov-L", "Dov-L", "Dov-L-V"},
        {16, 12, "Dov", "Dov-B", "Dov-V"},
        {24, 23, "Cav-L", "Cav-L", "Cav-L-V"},
        {24, 3, "Cav-L", "Cav-L", "Cav-L-V"},
        {11, 0, "Wik", "Wik", "Wik-V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.sub));
        DEV_INF d = make(3, c.type, c.sub, 10200, 307251, 2, 2);
        EXPECT_EQ(d.Get_Model_Text(), c.model_text);
        EXPECT_EQ(d.Get_Model_Name(), c.model_name);
        EXPECT_EQ(d.Get_Model_Type_Text(), c.type_text);
        EXPECT_EQ(d.Get_Model_Ver_Text(), std::string(c.type_text) + "er10200-Sub7251");
        EXPECT_EQ(d.Get_Product_Name(), std::string("Vadoz-") + c.model_name + " Servo");
        EXPECT_EQ(d.Get_Full_Text(), std::string(c.model_name) + "-Ver10200-Sub7251-LM");
    }

    EXPECT_EQ(make(3, 7, 0, 0, 0, 1).Get_Motor_Kind_Text(), "Morto-1");
    EXPECT_EQ(make(3, 7, 0, 0, 0, 3).Get_Motor_Kind_Text(), "IM");
    EXPECT_EQ(make(3, 7, 0, 0, 0, 0, 1).Get_Axis_Text(), "Axis[A]");
    EXPECT_EQ(make(3, 7, 0, 0, 0, 0, 2).Get_Axis_Text(), "Axis[B]");
    DEV_INF ax = make(3, 7, 0, 0, 0, 0, 5);
    EXPECT_EQ(ax.Get_Axis_Text(), "Axis[5]");
    EXPECT_FALSE(ax.Is_AB_Axis());
}

TEST(device_DevInf, DebugPrintWritesTwoTraceLines)
{
    Log_Capture log;
    make(3, 7, 4, 100, 200, 2, 1).Debug_Print("Caption");
    EXPECT_EQ(log.entries(), (std::vector<std::string>{
                                 "Caption     ======>>>",
                                 "nDev0=3, nDev1=7, nDev2=4, nVer=100, nSubVer=200, nKpd=0, nRL=2, nAxis_ID=1 "}));
}
