// The model tables: what each sets, what it leaves alone, the trace lines it writes and
// how a failure below it is reported at every level.
#include "device/Spec_Tables.h"
#include "device_test_util.h"

#include "platform/Error.h"

#include <cstring>

using namespace device_test;

namespace {

using Table_Fn = bool (DEVICE_SPEC::*)();

struct Named_Table {
    const char* name;
    Table_Fn setup;
};

const Named_Table ALL_TABLES[] = {
    {"Vel", &DEVICE_SPEC::Spec_Setup_Vel},       {"Vel_EP", &DEVICE_SPEC::Spec_Setup_Vel_EP},
    {"Bry", &DEVICE_SPEC::Spec_Setup_Bry},       {"Tovan", &DEVICE_SPEC::Spec_Setup_Tovan},
    {"Mox", &DEVICE_SPEC::Spec_Setup_Mox},       {"Kip", &DEVICE_SPEC::Spec_Setup_Kip},
    {"Pyx", &DEVICE_SPEC::Spec_Setup_Pyx},       {"Lur2", &DEVICE_SPEC::Spec_Setup_Lur2},
    {"Wik", &DEVICE_SPEC::Spec_Setup_Wik},       {"Wik_LA", &DEVICE_SPEC::Spec_Setup_Wik_LA},
    {"Dov", &DEVICE_SPEC::Spec_Setup_Dov},       {"Yel", &DEVICE_SPEC::Spec_Setup_Yel},
    {"Qin", &DEVICE_SPEC::Spec_Setup_Qin},       {"Dov_L", &DEVICE_SPEC::Spec_Setup_Dov_L},
    {"Cav", &DEVICE_SPEC::Spec_Setup_Cav},       {"Cav_L", &DEVICE_SPEC::Spec_Setup_Cav_L},
    {"Sul", &DEVICE_SPEC::Spec_Setup_Sul},       {"GamCUT", &DEVICE_SPEC::Spec_Setup_GamCUT},
    {"Quarn", &DEVICE_SPEC::Spec_Setup_Quarn},   {"Bellis", &DEVICE_SPEC::Spec_Setup_Bellis},
    {"Tav", &DEVICE_SPEC::Spec_Setup_Tav},       {"Hux", &DEVICE_SPEC::Spec_Setup_Hux},
};

// Fills every field with values no table uses, so that a field a table leaves alone shows.
void scribble(DEVICE_SPEC& s)
{
    for (const auto& f : Spec_Field_Registry()) {
        std::visit(
            [&](auto m) {
                using M = decltype(m);
                if constexpr (std::is_same_v<M, int DEVICE_SPEC::*>) s.*m = 4242;
                else if constexpr (std::is_same_v<M, bool DEVICE_SPEC::*>) s.*m = true;
                else if constexpr (std::is_same_v<M, double DEVICE_SPEC::*>) s.*m = 77.0;
                else if constexpr (std::is_same_v<M, std::string DEVICE_SPEC::*>) s.*m = "junk";
                else if constexpr (std::is_same_v<M, std::vector<int> DEVICE_SPEC::*>) s.*m = {99, 98};
                else if constexpr (std::is_same_v<M, std::vector<ST_PARA_ID> DEVICE_SPEC::*>)
                    s.*m = {{0, 9, 9, "X"}, {1, 9, 10, "Y"}};
            },
            f.member);
    }
}

} // namespace

TEST(device_SpecRecord, NewRecordHoldsTheDefaults)
{
    temp_root();
    Log_Capture log;
    DEVICE_SPEC s;
    EXPECT_EQ(s.nSpec_ID, 0);
    EXPECT_EQ(s.strPFDD_Name, "R12KP");
    EXPECT_EQ(s.cmd_Servo_On, 1);
    EXPECT_EQ(s.cmd_Servo_Off, -1);
    EXPECT_FALSE(s.Para_Desc_From_Module || s.MultiStationMode || s.SW_HW_CFG_NODE || s.FW_IP_NEED_ACTIVE);
    EXPECT_TRUE(s.COM_HW_ID_List.empty() && s.DI_Para_List.empty() && s.DO_Para_List.empty() &&
                s.Force_DM_Positive_Group_Hidden_List.empty() && s.Force_DM_Negative_Group_Display_List.empty());
    // The members no reset and no table may set have a defined value from the start.
    EXPECT_EQ(s.FW_VBUS_START_ADDR, 0);
    EXPECT_EQ(s.DI_ITEM_0x45_DI_IDX, 0);
    EXPECT_EQ(s.Scp_MonList_CateID, 0);
    EXPECT_EQ(s.Spec_Tune.nSysDist_Spec_ID, 300);   // the base tuning set
    EXPECT_EQ(log.entries(), std::vector<std::string>{"(210): Enter in #L120 of DEVICE_SPEC::DEVICE_SPEC in "});
}

TEST(device_SpecRecord, InitResetsExactlyItsEightMembers)
{
    temp_root();
    DEVICE_SPEC before, s;
    scribble(before);
    scribble(s);
    EXPECT_TRUE(s.Spec_Setup_Init());
    std::map<std::string, std::string> want = {
        {"nSpec_ID", "0"},         {"strPFDD_Name", "R12KP"},     {"cmd_Servo_On", "1"},
        {"cmd_Servo_Off", "-1"},   {"Para_Desc_From_Module", "0"}, {"MultiStationMode", "0"},
        {"SW_HW_CFG_NODE", "0"},   {"FW_IP_NEED_ACTIVE", "0"}};
    EXPECT_EQ(diff(before, s), want);
    EXPECT_EQ(s.DI_Para_List.size(), 2u);   // lists are left alone
}

TEST(device_SpecTables, EveryTableSucceedsAndIsRepeatable)
{
    temp_root();
    for (const auto& t : ALL_TABLES) {
        SCOPED_TRACE(t.name);
        DEVICE_SPEC once, twice;
        ASSERT_TRUE((once.*t.setup)());
        ASSERT_TRUE((twice.*t.setup)());
        ASSERT_TRUE((twice.*t.setup)());
        EXPECT_EQ(diff(once, twice), (std::map<std::string, std::string>{}));
        EXPECT_EQ(once.DI_Size, static_cast<int>(once.DI_Para_List.size()));
        EXPECT_EQ(once.DO_Size, static_cast<int>(once.DO_Para_List.size()));
        for (size_t i = 0; i < once.DI_Para_List.size(); ++i) EXPECT_EQ(once.DI_Para_List[i].nNo, static_cast<int>(i));
        for (size_t i = 0; i < once.DO_Para_List.size(); ++i) EXPECT_EQ(once.DO_Para_List[i].nNo, static_cast<int>(i));
        EXPECT_EQ(once.nSpec_ID, 0);
    }
}

// A table over a record that held anything at all: the fields it assigns (itself or
// through its base) and the reset fields equal those on a fresh record; everything else
// keeps what was there.
TEST(device_SpecTables, UnassignedFieldsKeepWhatWasThere)
{
    temp_root();
    struct Case {
        const char* name;
        Table_Fn setup;
        std::vector<const char*> kept;
    };
    const std::vector<const char*> tav_kept = {"FW_VBUS_START_ADDR", "FW_VBUS_SIZE", "DI_ITEM_0x45_DI_IDX",
                                               "Scp_Spec_COMM_Mute", "Scp_MonList_CateID"};
    const Case cases[] = {
        {"Vel", &DEVICE_SPEC::Spec_Setup_Vel, {}},
        {"Kip", &DEVICE_SPEC::Spec_Setup_Kip, {}},
        {"Wik", &DEVICE_SPEC::Spec_Setup_Wik, {}},
        {"Dov_L", &DEVICE_SPEC::Spec_Setup_Dov_L, {}},
        {"Quarn", &DEVICE_SPEC::Spec_Setup_Quarn, {}},
        {"Bellis", &DEVICE_SPEC::Spec_Setup_Bellis, {}},
        {"Mox", &DEVICE_SPEC::Spec_Setup_Mox, {}},
        {"Sul", &DEVICE_SPEC::Spec_Setup_Sul, {}},
        {"Tav", &DEVICE_SPEC::Spec_Setup_Tav, tav_kept},
        {"Hux", &DEVICE_SPEC::Spec_Setup_Hux, tav_kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DEVICE_SPEC fresh, used;
        (fresh.*c.setup)();
        scribble(used);
        (used.*c.setup)();
        std::map<std::string, std::string> want;
        for (const char* k : c.kept) want[k] = Spec_Field_Text(used, *Spec_Find_Field(k));
        auto d = diff(fresh, used);
        d.erase("nSpec_ID");
        EXPECT_EQ(d, want);
        for (const char* k : c.kept) EXPECT_NE(Spec_Field_Text(fresh, *Spec_Find_Field(k)), want[k]);
    }
}

// Each variant differs from its base in exactly the fields its model lists ("*": a list
// whose entries are checked on their own below).
TEST(device_SpecTables, VariantsDifferFromTheirBaseInExactlyTheirFields)
{
    temp_root();
    using M = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        Table_Fn base;
        Table_Fn variant;
        M want;
    };
    const Case cases[] = {
        {"Vel_EP", &DEVICE_SPEC::Spec_Setup_Vel, &DEVICE_SPEC::Spec_Setup_Vel_EP,
         {{"strPFDD_Name", "R12QT"}, {"Support_LPM", "0"}, {"Support_IPM", "0"}, {"COM_HW_ID_List", "<26>"},
          {"Force_DM_Positive_Group_Hidden_List", "<6><7>"}, {"Para_SPM_Lang_Section_Name", "Vel_EP_PARA"},
          {"Para_LPM_Lang_Section_Name", "Vel_EP_PARA"}, {"Para_IPM_Lang_Section_Name", "Vel_EP_PARA"},
          {"Alarm_Lang_Section_Name", "ALARM_Vel_EP"}, {"SW_DIO_JOG_PANEL", "0"}, {"SW_MOTION_MAIN_NODE", "0"},
          {"SW_PR_MODE_NODE", "0"}, {"SW_ECAM_NODE", "0"}, {"SW_CAPCMP_NODE", "0"}, {"SW_PAR_MAIN_NODE", "0"},
          {"SW_PAR_MODE", "0"}, {"SW_PAR_CMD_SRC", "0"}, {"SW_PAR_AIO", "0"}, {"SW_PAR_FIELD_BUS", "0"},
          {"SW_PAR_FULL_CLOSED_LOOP", "0"}}},
        {"Bry", &DEVICE_SPEC::Spec_Setup_Vel, &DEVICE_SPEC::Spec_Setup_Bry,
         {{"Axis_CN_Type", "200002"}, {"strPFDD_Name", "R58KP"}, {"Scp_Spec_TypeID", "9"}, {"SW_CAPCMP_NODE", "4"}}},
        {"Tovan", &DEVICE_SPEC::Spec_Setup_Vel, &DEVICE_SPEC::Spec_Setup_Tovan,
         {{"strPFDD_Name", "R69KP"}, {"Para_Desc_From_Module", "1"}, {"SW_TOOL_MAIN_GOD", "0"}}},
        {"Mox", &DEVICE_SPEC::Spec_Setup_Vel, &DEVICE_SPEC::Spec_Setup_Mox,
         {{"Axis_CN_Type", "200002"}, {"DI_Size", "6"}, {"DO_Size", "4"}, {"DI_Para_List", "*"},
          {"DO_Para_List", "*"}, {"SW_CAPCMP_NODE", "6"}}},
        {"Pyx", &DEVICE_SPEC::Spec_Setup_Kip, &DEVICE_SPEC::Spec_Setup_Pyx, {}},
        {"Lur2", &DEVICE_SPEC::Spec_Setup_Kip, &DEVICE_SPEC::Spec_Setup_Lur2, {}},
        {"Dov", &DEVICE_SPEC::Spec_Setup_Wik, &DEVICE_SPEC::Spec_Setup_Dov,
         {{"strPFDD_Name", "R46KP"}, {"SW_CAPCMP_NODE", "4"}}},
        {"Yel", &DEVICE_SPEC::Spec_Setup_Dov, &DEVICE_SPEC::Spec_Setup_Yel,
         {{"FW_DATA_ARRAY_SIZE", "0"}, {"Scp_Spec_COMM_Mute", "1"}, {"SW_CAPCMP_NODE", "0"},
          {"SW_ECAT_DIAG_NODE", "0"}, {"SW_PAR_PULSE", "0"}}},
        {"Qin", &DEVICE_SPEC::Spec_Setup_Dov, &DEVICE_SPEC::Spec_Setup_Qin,
         {{"FW_FULL_CLOSED_LOOP", "1"}, {"SW_PAR_FULL_CLOSED_LOOP", "1"}}},
        {"Wik_LA", &DEVICE_SPEC::Spec_Setup_Wik, &DEVICE_SPEC::Spec_Setup_Wik_LA,
         {{"DI_Size", "17"}, {"DO_Size", "12"}, {"DI_Para_List", "*"}, {"DO_Para_List", "*"}}},
        {"Cav", &DEVICE_SPEC::Spec_Setup_Dov, &DEVICE_SPEC::Spec_Setup_Cav, {{"strPFDD_Name", "R63QG"}}},
        {"Cav_L", &DEVICE_SPEC::Spec_Setup_Dov_L, &DEVICE_SPEC::Spec_Setup_Cav_L,
         {{"strPFDD_Name", "R63QD"}, {"PR_Index_Coord", "1"}, {"PR_Path_Max_Size", "63"},
          {"SW_GAIN_AUTO_NODE", "0"}, {"SW_SYSDIST_NODE", "0"}, {"SW_PR_MODE_NODE", "1"}, {"SW_PAR_PULSE", "0"},
          {"SW_PAR_AIO", "0"}}},
        {"Sul", &DEVICE_SPEC::Spec_Setup_Cav, &DEVICE_SPEC::Spec_Setup_Sul,
         {{"COM_HW_ID_List", "<15>"}, {"Scp_Spec_TypeID", "10"}, {"Scp_Spec_COMM_Mute", "1"}}},
        {"GamCUT", &DEVICE_SPEC::Spec_Setup_Dov, &DEVICE_SPEC::Spec_Setup_GamCUT, {{"Para_Desc_From_Module", "1"}}},
        // Hux has Tav's shape; these are all the values in which the two differ.
        {"Hux", &DEVICE_SPEC::Spec_Setup_Tav, &DEVICE_SPEC::Spec_Setup_Hux,
         {{"nSpec_ID_SWCMW", "200102"}, {"strPFDD_Name", "R33KP"}, {"PW_Support_Protection", "0"},
          {"cmd_Servo_Off", "0"}, {"FW_P300_EFFECT_IMMEDIATELY", "1"}, {"FW_POS_RESOLUTION", "160000"},
          {"DI_Size", "9"}, {"DO_Size", "6"}, {"DI_Para_List", "*"}, {"DO_Para_List", "*"},
          {"PR_Mode_Support", "0"}, {"PR_Path_Max_Size", "0"}, {"Scp_Spec_TypeID", "2"}}},
        // The two partner editions side by side.
        {"Bellis", &DEVICE_SPEC::Spec_Setup_Quarn, &DEVICE_SPEC::Spec_Setup_Bellis,
         {{"FW_EIP", "0"}, {"COM_HW_ID_List", "<4><3>"}, {"DI_Para_List", "*"},
          {"Alarm_Lang_Section_Name", "ALARM_GVel"}, {"Scp_Spec_TypeID", "7"}, {"SW_EDS_NODE", "0"},
          {"SW_SYSDIST_NODE", "1"}, {"SW_TOOL_EDS_BUILDER", "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DEVICE_SPEC base, variant;
        ASSERT_TRUE((base.*c.base)());
        ASSERT_TRUE((variant.*c.variant)());
        auto d = diff(base, variant);
        for (auto& [k, v] : c.want)
            if (v == "*" && d.count(k)) d[k] = "*";
        EXPECT_EQ(d, c.want);
    }
}

TEST(device_SpecTables, ListsOfTheSmallerAndLargerModels)
{
    temp_root();
    auto params = [](const std::vector<ST_PARA_ID>& l) {
        std::vector<std::string> out;
        for (auto& e : l) out.push_back(e.strName + "=P" + std::to_string(e.nGroup) + "." + std::to_string(e.nIdx));
        return out;
    };
    DEVICE_SPEC s;
    s.Spec_Setup_Wik_LA();
    EXPECT_EQ(params(s.DI_Para_List),
              (std::vector<std::string>{"DI1=P2.10", "DI2=P2.11", "DI3=P2.12", "DI4=P2.13", "DI5=P2.14", "DI6=P2.15",
                                        "DI7=P2.16", "DI8=P2.17", "DI9=P2.36", "DI10=P2.37", "VDI11=P2.38",
                                        "VDI12=P2.39", "VDI13=P2.40", "DI14=P8.20", "DI15=P8.21", "DI16=P8.22",
                                        "DI17=P8.23"}));
    EXPECT_EQ(params(s.DO_Para_List),
              (std::vector<std::string>{"DO1=P2.18", "DO2=P2.19", "DO3=P2.20", "DO4=P2.21", "DO5=P2.22", "DO6=P2.41",
                                        "DO7=P8.24", "DO8=P8.25", "DO9=P8.26", "DO10=P8.27", "DO11=P8.28",
                                        "DO12=P8.29"}));
    EXPECT_EQ(s.DI_ITEM_0x45_DI_IDX, 4);   // Wik's

    s.Spec_Setup_Mox();
    EXPECT_EQ(params(s.DI_Para_List), (std::vector<std::string>{"DI1=P2.10", "DI2=P2.11", "DI3=P2.12", "DI4=P2.13",
                                                                "DI5=P2.14", "DI6=P2.15"}));
    EXPECT_EQ(params(s.DO_Para_List), (std::vector<std::string>{"DO1=P2.18", "DO2=P2.19", "DO3=P2.20", "DO4=P2.21"}));
    // Kept as the model defines it: the pulse-inhibition input is DI8 on a six-input drive.
    EXPECT_EQ(s.DI_ITEM_0x45_DI_IDX, 8);
    int g = -5, i = -5;
    EXPECT_FALSE(s.Get_DI_Para(s.DI_ITEM_0x45_DI_IDX - 1, g, i));
    EXPECT_TRUE(s.Is_Support_CapCmp() && !s.Is_Support_Capture() && s.Is_Support_Compare() && s.Is_Support_Data_Array());

    s.Spec_Setup_Hux();
    EXPECT_EQ(params(s.DI_Para_List), (std::vector<std::string>{"DI1=P2.10", "DI2=P2.11", "DI3=P2.12", "DI4=P2.13",
                                                                "DI5=P2.14", "DI6=P2.15", "DI7=P2.16", "DI8=P2.17",
                                                                "EDI9=P2.36"}));
    // Kept as the model defines it: DO6 is configured by the same parameter as EDI9.
    EXPECT_EQ(params(s.DO_Para_List), (std::vector<std::string>{"DO1=P2.18", "DO2=P2.19", "DO3=P2.20", "DO4=P2.21",
                                                                "DO5=P2.22", "DO6=P2.36"}));
    EXPECT_TRUE(s.Is_DI_Para(2, 36) && s.Is_DO_Para(2, 36));

    s.Spec_Setup_Tav();
    EXPECT_EQ(params(s.DI_Para_List).back(), "EDI14=P2.41");
    EXPECT_EQ(s.DI_Para_List.size(), 14u);
    EXPECT_EQ(params(s.DO_Para_List).back(), "DO5=P2.22");

    s.Spec_Setup_Quarn();
    EXPECT_EQ(params(s.DI_Para_List)[8], "EDI9=P2.36");
    EXPECT_EQ(params(s.DI_Para_List)[12], "EDI13=P2.40");
    s.Spec_Setup_Dov_L();
    EXPECT_EQ(params(s.DI_Para_List).back(), "DI9=P2.36");
    EXPECT_EQ(s.COM_HW_ID_List, (std::vector<int>{14, 13}));
}

TEST(device_SpecTables, SelectedValuesOfTheCompleteTables)
{
    temp_root();
    DEVICE_SPEC s;
    s.Spec_Setup_Vel();
    EXPECT_EQ(s.FW_GEAR_RATIO_MIN, 1.0);
    EXPECT_EQ(s.FW_GEAR_RATIO_MAX, 262144.0);
    EXPECT_EQ(s.FW_POS_RESOLUTION, 16777216);
    EXPECT_EQ(s.COM_HW_ID_List, (std::vector<int>{4, 3}));
    EXPECT_EQ(s.Force_DM_Negative_Group_Display_List, (std::vector<int>{-3}));
    s.Spec_Setup_Kip();
    EXPECT_TRUE(s.MultiStationMode && s.SW_HW_CFG_NODE);
    EXPECT_EQ(s.Axis_CN_Type, 100999);
    EXPECT_EQ(s.Cfg_Fmt_Ver, 3);
    EXPECT_EQ(s.COM_HW_ID_List, (std::vector<int>{23}));
    s.Spec_Setup_Tav();
    EXPECT_EQ(s.FW_GEAR_RATIO_MIN, 0.02);
    EXPECT_EQ(s.Alarm_Lang_Section_Name, "");
    EXPECT_EQ(s.COM_HW_ID_List, (std::vector<int>{24, 13}));
    EXPECT_EQ(s.PR_Path_Max_Size, 63);
    s.Spec_Setup_Cav_L();
    EXPECT_FALSE(s.PR_Mode_Support);
    EXPECT_TRUE(s.SW_PR_MODE_NODE);
}

TEST(device_SpecTables, EntryLinesOfEachTable)
{
    temp_root();
    const std::string VEL = "Enter DEVICE_SPEC::Spec_Setup_Vel()", KIP = "Enter DEVICE_SPEC::Spec_Setup_Kip()",
                      WIK = "Enter DEVICE_SPEC::Spec_Setup_Wik()", DOV = "Enter DEVICE_SPEC::Spec_Setup_Dov()",
                      DOVL = "Enter DEVICE_SPEC::Spec_Setup_Dov_L()", CAV = "Enter DEVICE_SPEC::Spec_Setup_Cav()";
    struct Case {
        Table_Fn setup;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {&DEVICE_SPEC::Spec_Setup_Vel, {VEL}},
        {&DEVICE_SPEC::Spec_Setup_Vel_EP, {VEL}},
        {&DEVICE_SPEC::Spec_Setup_Bry, {VEL}},
        {&DEVICE_SPEC::Spec_Setup_Tovan, {VEL}},
        {&DEVICE_SPEC::Spec_Setup_Mox, {VEL}},
        {&DEVICE_SPEC::Spec_Setup_Kip, {KIP}},
        {&DEVICE_SPEC::Spec_Setup_Pyx, {KIP}},
        {&DEVICE_SPEC::Spec_Setup_Lur2, {KIP}},
        {&DEVICE_SPEC::Spec_Setup_Wik, {WIK}},
        {&DEVICE_SPEC::Spec_Setup_Wik_LA, {"Enter DEVICE_SPEC::Spec_Setup_Wik_LA()", WIK}},
        {&DEVICE_SPEC::Spec_Setup_Dov, {DOV, WIK}},
        {&DEVICE_SPEC::Spec_Setup_Yel, {DOV, WIK}},
        {&DEVICE_SPEC::Spec_Setup_Qin, {DOV, WIK}},
        {&DEVICE_SPEC::Spec_Setup_Dov_L, {DOVL}},
        {&DEVICE_SPEC::Spec_Setup_Cav, {CAV, DOV, WIK}},
        {&DEVICE_SPEC::Spec_Setup_Cav_L, {DOVL}},
        {&DEVICE_SPEC::Spec_Setup_Sul, {"Enter Spec_Setup_Sul()", CAV, DOV, WIK}},
        {&DEVICE_SPEC::Spec_Setup_GamCUT, {DOV, WIK}},
        {&DEVICE_SPEC::Spec_Setup_Quarn, {"Enter DEVICE_SPEC::Spec_Setup_Quarn()"}},
        {&DEVICE_SPEC::Spec_Setup_Bellis, {"Enter DEVICE_SPEC::Spec_Setup_Bellis()"}},
        {&DEVICE_SPEC::Spec_Setup_Tav, {"Enter DEVICE_SPEC::Spec_Setup_Tav()"}},
        {&DEVICE_SPEC::Spec_Setup_Hux, {"Enter DEVICE_SPEC::Spec_Setup_Hux ()"}},
    };
    DEVICE_SPEC s;
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(ALL_TABLES[k].name);
        ASSERT_TRUE(ALL_TABLES[k].setup == cases[k].setup);
        Log_Capture log;
        (s.*cases[k].setup)();
        // A successful run writes its entry lines and nothing else.
        EXPECT_EQ(log.entries(), cases[k].lines);
    }
}

namespace {

const char* g_fail_at = nullptr;

void fail_hook(const char* method)
{
    if (g_fail_at && std::strcmp(method, g_fail_at) == 0) throw platform::app_error("table broke");
}

struct Fail_At {
    explicit Fail_At(const char* m)
    {
        g_fail_at = m;
        Set_Spec_Table_Fault_Hook(&fail_hook);
    }
    ~Fail_At()
    {
        Set_Spec_Table_Fault_Hook(nullptr);
        g_fail_at = nullptr;
    }
};

std::vector<std::string> without_lines(std::vector<std::string> v)
{
    // "(400): text ::DEVICE_SPEC::method in #L123" -> without the line number
    for (auto& e : v) {
        auto p = e.rfind(" in #L");
        if (e.rfind("(", 0) == 0 && p != std::string::npos) e.erase(p);
    }
    return v;
}

} // namespace

TEST(device_SpecTables, AFailureDeepInTheChainIsRecordedAtEveryLevel)
{
    temp_root();
    DEVICE_SPEC s;
    Fail_At f("Spec_Setup_Wik");
    Log_Capture log;
    EXPECT_FALSE(s.Spec_Setup_Sul());
    EXPECT_EQ(without_lines(log.entries()),
              (std::vector<std::string>{"Enter Spec_Setup_Sul()", "Enter DEVICE_SPEC::Spec_Setup_Cav()",
                                        "Enter DEVICE_SPEC::Spec_Setup_Dov()", "Enter DEVICE_SPEC::Spec_Setup_Wik()",
                                        "(400): table broke ::DEVICE_SPEC::Spec_Setup_Wik",
                                        "(400): Setup base failed! ::DEVICE_SPEC::Spec_Setup_Dov",
                                        "(400): Setup base failed! ::DEVICE_SPEC::Spec_Setup_Cav",
                                        "(400): Setup base failed! ::DEVICE_SPEC::Spec_Setup_Sul"}));
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Setup base failed!");
}

TEST(device_SpecTables, YelAndQinReportTheirOwnBaseFailure)
{
    temp_root();
    Fail_At f("Spec_Setup_Wik");
    {
        DEVICE_SPEC s;
        Log_Capture log;
        EXPECT_FALSE(s.Spec_Setup_Yel());
        EXPECT_EQ(without_lines(log.entries_starting({"(400)"})),
                  (std::vector<std::string>{"(400): table broke ::DEVICE_SPEC::Spec_Setup_Wik",
                                            "(400): Setup base failed! ::DEVICE_SPEC::Spec_Setup_Dov",
                                            "(400): Yel Setup base failed! ::DEVICE_SPEC::Spec_Setup_Yel"}));
        EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Yel Setup base failed!");
    }
    {
        DEVICE_SPEC s;
        EXPECT_FALSE(s.Spec_Setup_Qin());
        EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Qin Setup base failed!");
    }
}

TEST(device_SpecTables, AVariantWhoseBaseFailsAssignsNothingOfItsOwn)
{
    temp_root();
    DEVICE_SPEC s;
    s.Spec_Setup_Tav();
    const auto before = snapshot(s);
    {
        Fail_At f("Spec_Setup_Wik");
        Log_Capture log;
        EXPECT_FALSE(s.Spec_Setup_Wik_LA());
        EXPECT_EQ(without_lines(log.entries()),
                  (std::vector<std::string>{"Enter DEVICE_SPEC::Spec_Setup_Wik_LA()",
                                            "Enter DEVICE_SPEC::Spec_Setup_Wik()",
                                            "(400): table broke ::DEVICE_SPEC::Spec_Setup_Wik",
                                            "(400): Setup base failed! ::DEVICE_SPEC::Spec_Setup_Wik_LA"}));
    }
    // Wik failed before its values: the lists still hold Tav's, and nothing of Wik_LA's.
    EXPECT_EQ(s.DI_Para_List.size(), 14u);
    EXPECT_EQ(s.DO_Para_List.size(), 5u);
    auto after = snapshot(s);
    EXPECT_EQ(after["DI_Size"], before.at("DI_Size"));
    // Only the reset of Spec_Setup_Init touched the record.
    EXPECT_EQ(after["strPFDD_Name"], "R12KP");

    // A table that fails by itself, with no base.
    Fail_At f("Spec_Setup_Hux");
    EXPECT_FALSE(s.Spec_Setup_Hux());
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "table broke");
}
