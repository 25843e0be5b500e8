// The status monitor's item table and model texts, the mapping target word with its
// range checks, the chooser's "[code]" text, and the digital I/O window's setting words:
// their contact and function, their texts by drive family, and the word the function
// editor builds.
#include "app/IniCfg.h"
#include "device/Device_base.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"
#include "device/CMONINF.h"
#include "tools/Mon_Codec.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

::testing::Environment* const folders = testsupport::program_folders_environment("tools");

DEV_INF identity(int series, int sub = 1, int rl = 0)
{
    DEV_INF d;
    d.Set_Dev_ID(3, int16_t(series), int16_t(sub));
    d.nRL = rl;
    return d;
}

// Language texts of the lookups for one test.
class Texts {
public:
    explicit Texts(const std::string& sys, const std::string& msg)
    {
        std::ofstream(dir / "sys.ini") << sys;
        std::ofstream(dir / "msg.ini") << msg;
        sys_ = std::make_unique<platform::IniFile>(dir / "sys.ini");
        msg_ = std::make_unique<platform::IniFile>(dir / "msg.ini");
        saved_sys = IniCfg::pSysMessageIni;
        saved_msg = IniCfg::pMessageIni;
        IniCfg::pSysMessageIni = sys_.get();
        IniCfg::pMessageIni = msg_.get();
    }
    ~Texts()
    {
        IniCfg::pSysMessageIni = saved_sys;
        IniCfg::pMessageIni = saved_msg;
    }

private:
    testsupport::Temp_Dir dir;
    std::unique_ptr<platform::IniFile> sys_, msg_;
    platform::IniFile* saved_sys = nullptr;
    platform::IniFile* saved_msg = nullptr;
};

} // namespace

TEST(MonItemTable, PositionsCodesScalesAndDefaultSelection)
{
    const auto& t = Mon_Item_Table();
    ASSERT_EQ(t.size(), size_t(MON_ITEM_COUNT));
    struct Row {
        int pos, disp, code;
        bool used;
        float scale;
        const char* fmt;
    };
    for (const Row& r : std::vector<Row>{{0, 0, 0, true, 1.0f, "%0.0f"},     {6, 6, 6, true, 1.0f, "%0.0f"},
                                         {7, 7, 7, true, 0.1f, "%0.1f"},     {8, 8, 8, true, 0.01f, "%0.2f"},
                                         {9, 9, 9, true, 0.1f, "%0.1f"},     {10, 10, 10, true, 0.01f, "%0.2f"},
                                         {18, 18, 18, true, 1.0f, "%0.0f"},  {19, 19, 49, true, 1.0f, "%0.0f"},
                                         {20, 20, 51, true, 1.0f, "%0.0f"},  {21, 19, 200, false, 1.0f, "%0.0f"},
                                         {28, 26, 207, false, 1.0f, "%0.0f"}, {29, 27, 300, false, 1.0f, "%0.0f"},
                                         {33, 31, 304, false, 1.0f, "%0.0f"}}) {
        const CMonItemSel& e = t[size_t(r.pos)];
        EXPECT_EQ(e.nDispNo, r.disp) << r.pos;
        EXPECT_EQ(e.nIdx, r.code) << r.pos;
        EXPECT_EQ(e.bUsed.load(), r.used) << r.pos;
        EXPECT_FLOAT_EQ(e.fScale, r.scale) << r.pos;
        EXPECT_EQ(e.strFormat, r.fmt) << r.pos;
    }
}

TEST(MonInf, FirstGenerationIsUnknownAndRowNumbersMapBothWays)
{
    CMONINF inf;
    EXPECT_FALSE(inf.Setup_By_Device(nullptr, true));
    EXPECT_FALSE(inf.bReady);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Unknown Device!");
    inf.pItems = &Mon_Item_Table();
    inf.nItemCount = MON_ITEM_COUNT;
    inf.nDefaultItems = MON_DEFAULT_ITEMS;
    for (auto [id, pos] : std::vector<std::pair<int, int>>{
             {0, 0}, {20, 20}, {21, -1}, {199, -1}, {200, 21}, {207, 28}, {208, -1}, {299, -1},
             {300, 29}, {304, 33}, {305, -1}, {400, -1}, {-1, -1}}) {
        EXPECT_EQ(inf.Row_Position(id), pos) << id;
        if (pos >= 0) {
            EXPECT_EQ(inf.Position_Row_Id(pos), id) << id;
        }
    }
}

TEST(MonInf, ItemTextsByKindWithTheLinearMotorKey)
{
    Texts texts("", "[Tav_Mon_Item]\n7.0=Speed\n7_L.0=Linear speed\n200.0=Map one\n302.0=Status three\n"
                    "15.0=Load\n");
    CMONINF inf;
    inf.pItems = &Mon_Item_Table();
    inf.nItemCount = MON_ITEM_COUNT;
    inf.nDefaultItems = MON_DEFAULT_ITEMS;
    inf.strSection = "Tav_Mon_Item";
    inf.Alloc_Axis_Values(2);
    inf.pMonSelect[1][2] = 15;
    inf.DevInf = identity(4);
    EXPECT_EQ(inf.Get_Item_Text(7, 0), "[7]Speed");
    EXPECT_EQ(inf.Get_Item_Text(21, 0), "[200]Map one");
    EXPECT_EQ(inf.Get_Item_Text(22, 0), "[201]< Empty Item >");
    EXPECT_EQ(inf.Get_Item_Text(31, 1), "[302]Status three[15Load] ");
    EXPECT_EQ(inf.Get_Item_Text(31, 0), "[302]Status three[0< Empty Item >] ");
    inf.DevInf = identity(4, 1, 2);   // a linear motor
    EXPECT_EQ(inf.Get_Item_Text(7, 0), "[7]Linear speed");
    EXPECT_EQ(inf.Get_Item_Text(19, 0), "[19]< Empty Item >");   // no linear text: the ordinary one
}

TEST(MonMapWord, HalvesTheirRangeChecksAndTheTexts)
{
    const Mon_Map_Target t = Mon_Map_Decode(0x01020304);
    EXPECT_EQ(t.hi_group, 1);
    EXPECT_EQ(t.hi_index, 2);
    EXPECT_EQ(t.lo_group, 3);
    EXPECT_EQ(t.lo_index, 4);
    EXPECT_FALSE(Mon_Map_Is_32Bit(t));
    EXPECT_EQ(Mon_Map_Encode(t), 0x01020304);
    EXPECT_TRUE(Mon_Map_Is_32Bit(Mon_Map_Decode(0x01010101)));   // P1-01 in both halves
    EXPECT_EQ(Mon_Map_Encode(Mon_Map_Decode(int32_t(0xFF0AFF0Bu))), int32_t(0xFF0AFF0Bu));

    const std::vector<int32_t> cap = {10, 60, 80, 90, 50, 100, 70, 40, 30, 20};   // 10 visible groups
    const std::string range = Mon_Map_Range_Text(2);
    EXPECT_EQ(range, "MAP#3 out of the range of parameter index!");
    struct Case {
        const char *hg, *hi, *lg, *li;
        bool ok;
        int32_t word;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {"1", "2", "3", "4", true, 0x01020304, ""},
             {"1", "1", "1", "1", true, 0x01010101, ""},
             {" 9 ", "19", "0", "9", true, 0x09130009, ""},
             {"1", "60", "3", "4", false, 0, range},    // index = the group's capacity
             {"1", "2", "3", "90", false, 0, range},
             {"10", "0", "0", "0", false, 0, range},    // a group beyond the visible ones
             {"1", "-1", "0", "0", false, 0, range},
             {"1", "x", "0", "0", false, 0, range},
             {"", "2", "3", "4", false, 0, "MAP#3 row is NULL!"},
             {"1", "2", "3", "", false, 0, "MAP#3 row is NULL!"},
         }) {
        int32_t w = 0;
        std::string err;
        EXPECT_EQ(Mon_Map_Word_From_Texts(c.hg, c.hi, c.lg, c.li, 10, cap, "MAP#3 row", range, w, err), c.ok)
            << c.hg << "." << c.hi << " " << c.lg << "." << c.li;
        if (c.ok) {
            EXPECT_EQ(w, c.word);
        } else {
            EXPECT_EQ(err, c.error);
        }
    }
    int g = -1;
    std::string err;
    EXPECT_FALSE(Mon_Map_Group_From_Text("99", 10, g, err));
    EXPECT_EQ(err, "Out of the group range!");
    EXPECT_FALSE(Mon_Map_Group_From_Text("-1", 10, g, err));
    EXPECT_TRUE(Mon_Map_Group_From_Text(" 9", 10, g, err));
    EXPECT_EQ(g, 9);
}

TEST(MonStatusChooser, TheCodeBetweenTheFirstBrackets)
{
    struct Case {
        const char* text;
        bool ok;
        int code;
    };
    for (const Case& c : std::vector<Case>{{"[17]Speed", true, 17}, {"[ 5 ]x[9]", true, 5}, {"[-3]", true, -3},
                                           {"x[300]y", true, 300}, {"[]empty", false, 0}, {"[x]", false, 0},
                                           {"no code", false, 0}, {"]1[", false, 0}}) {
        int code = 0;
        EXPECT_EQ(Mon_Parse_Bracket_Code(c.text, code), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.text;
        }
    }
}

TEST(DioWords, ContactAndFunctionByGeneration)
{
    struct Case {
        int32_t word;
        bool not_gen1, a;
        int code;
    };
    for (const Case& c : std::vector<Case>{{0x0105, true, true, 5}, {0x0005, true, false, 5}, {105, false, true, 5},
                                           {5, false, false, 5}, {0x3121, true, true, 0x21}, {0x0300, true, true, 0}}) {
        const Dio_Word_Parts p = Dio_Word_Decode(c.word, c.not_gen1);
        EXPECT_EQ(p.contact_a, c.a) << c.word;
        EXPECT_EQ(p.code, c.code) << c.word;
    }
}

TEST(DioWords, TextsByFamily)
{
    Texts texts("[Vel_DI_Function]\n5.0=Servo on\n17.0=Limit 99 and 99\n20.0=Torque 99\n"
                "[Vel_DO_Function]\n5.0=Ready\n17.0=Out 99\n"
                "[DI_Function_MultiaxialShared]\n5.0=Shared servo on\n",
                "");
    struct Case {
        bool di;
        int32_t word;
        DEV_INF inf;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {true, 0x0105, identity(4), "Servo on"},
             {true, 0x0107, identity(4), "7(A)"},                    // no text: the code and contact
             {true, 7, identity(4), "7(B)"},
             {true, 105, identity(1), "Servo on"},                   // first generation
             {true, 0x0111, identity(24, 3), "Limit 63 and 63"},     // Cav sub type 3
             {true, 0x0111, identity(24, 1), "Limit 99 and 99"},
             {true, 0x0114, identity(24, 3), "Torque 99"},           // code 20 keeps its text
             {false, 0x0111, identity(24, 3), "Out 99"},             // DO texts never change
             {true, 0x0105, identity(6), "Shared servo on"},         // Vez, axis bits 0
             {true, 0x0106, identity(6), "6 [3](A)"},
             {true, 0x1105, identity(6), "Servo on"},                // Vez, axis X
             {false, 0x0005, identity(6), "Ready"},                  // DO rows have no shared texts
         }) {
        const std::string got = c.di ? Dio_DI_Text(c.word, c.inf, "Vel_DI_Function")
                                     : Dio_DO_Text(c.word, c.inf, "Vel_DO_Function");
        EXPECT_EQ(got, c.text) << std::hex << c.word << " series " << c.inf.nDev1;
    }
}

TEST(DioWords, TheSettingWordTheEditorBuilds)
{
    DEV_INF kip;
    bool found = false;
    for (int series = 4; series < 64 && !found; ++series) {
        kip = identity(series);
        found = kip.Is_Kip_Family() && kip.Get_Dev01_Code() != 0x30006;
    }
    ASSERT_TRUE(found);
    struct Case {
        Dio_Setting_Input in;
        DEV_INF inf;
        int32_t word;
    };
    for (const Case& c : std::vector<Case>{
             {{12, true}, identity(1), 112},
             {{12, false}, identity(1), 12},
             {{112, true}, identity(1), 112},       // the code taken modulo 100
             {{0x45, true}, identity(4), 0x145},
             {{0x145, false}, identity(4), 0x45},   // modulo 256
             {{0x21, true, 0, 0, 3, 3}, identity(6), 0x103},   // shared entry, function 0x21
             {{0x21, false, 0, 0, 3, 3}, identity(6), 0x003},
             {{0x21, true, 0, 0, -1, 3}, identity(6), 0x103},  // nothing chosen: shared
             {{1, true, 0, 0, 3, 3}, identity(6), 0x101},
             {{1, true, 0, 0, 1, 3}, identity(6), 0x2101},     // axis Y
             {{0x21, true, 0, 0, 2, 3}, identity(6), 0x3121},  // axis Z keeps 0x21
             {{5, true, 0, 3}, kip, 0x030105},                 // physical terminal 3
             {{5, true, 1, 2}, kip, 0x01020105},
         }) {
        EXPECT_EQ(Dio_Setting_Word(c.in, c.inf), c.word) << c.in.code << " series " << c.inf.nDev1;
    }
}
