// The linker map read from its file: the two listings under their last headings, the
// column cuts on short lines, the skipped "ffffffff" entries, CR LF lines, the section
// ends, and the map file named by its setting. The scope quick-setup files: the reader's
// edge cases, the writer read back by Python's xml.etree, names that are no plain file
// names, replacing and importing.
#include "Scope/Scope_Addr_Map_Hash.h"
#include "Scope/Scopequicksetup.h"
#include "app/ErrMsg.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Peer_Process.h"
#include "app/IniCfg.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(ScopeAddrMapFile, ListingsUnderTheLastHeadingsFillBothLists)
{
    testsupport::Recording_Ui ui;
    const std::string lf = scope_test::fixture("cpu2.map");
    for (const auto& [label, text] : {std::pair{"LF", lf}, std::pair{"CR LF", with_crlf(lf)}}) {
        SCOPED_TRACE(label);
        CSCP_ADDR_MAP map;
        map.Fill_From_Map_Text(text);
        ASSERT_TRUE(map.bMapLoaded);
        // The earlier heading's entry, the unplaced symbol, the line right above the
        // address heading and the file's last two lines are not read.
        EXPECT_EQ(map.pNameList->Entries(), (Entries{{"_motor_speed", "0000c000"},
                                                     {"_Motor_Speed", "0000c100"},
                                                     {"_g_counter", "00001234"},
                                                     {"", "00001111"},
                                                     {"_last_named", "0000beef"}}));
        EXPECT_EQ(map.pAddrList->Entries(), (Entries{{"00001234", "_g_counter"},
                                                     {"0000c000", "_motor_speed"},
                                                     {"0000c000", "_speed_alias"},
                                                     {"0000f000", "_read_last"}}));
        const struct {
            const char* text;
            bool ok;
            int32_t value;
            const char* addr;
            const char* name;
        } rows[] = {
            {"_MOTOR_SPEED", true, 0xc000, "0x0000c000", "_MOTOR_SPEED"},   // first of the duplicates
            {"_motor_speed+4", true, 0xc004, "0x0000c004", "_motor_speed+4"},
            {"49152", true, 0xc000, "0x0000c000", "_motor_speed"},
            {"4660", true, 4660, "0x00001234", "_g_counter"},
            {"$F100", true, 0xf100, "0x0000f100", "0x0000f100"},
            {"_unplaced", false, 0, "", ""},
            {"_above_heading", false, 0, "", ""},
            {"_stale_heading_entry", false, 0, "", ""},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.text);
            int32_t v = 0;
            std::string addr, name;
            ASSERT_EQ(map.Cvt_Map_Addr_Hex_And_Name(r.text, v, addr, name), r.ok);
            EXPECT_EQ(addr, r.addr);
            if (!r.ok) continue;
            EXPECT_EQ(v, r.value);
            EXPECT_EQ(name, r.name);
        }
    }
}

// Each listing ends at its first empty line; a map lacking either heading is not loaded;
// very short lines give short or empty fields.
TEST(ScopeAddrMapFile, SectionEndsMissingHeadingsAndShortLines)
{
    const std::string n = "GLOBAL SYMBOLS: SORTED ALPHABETICALLY BY Name \n\ntitles\n----\n";
    const std::string a = "GLOBAL SYMBOLS: SORTED BY Symbol Address \n\ntitles\n----\n";
    const std::string tail = "end 1\nend 2\n";
    const struct {
        const char* label;
        std::string text;
        bool loaded;
        Entries names, addrs;
    } rows[] = {
        {"blank line ends a listing", n + "0     0000a000 _a \n\n0     0000b000 _b \n" + a + "0     0000a000 _a \n\n0     0000b000 _b \n" + tail,
         true, {{"_a", "0000a000"}}, {{"0000a000", "_a"}}},
        {"short lines", n + "0\n0     00\n" + "x\n" + a + "0     0000a000 \n" + "0     0000a000 x\n" + tail, true,
         {{"", ""}, {"", "00"}}, {{"0000a000", ""}, {"0000a000", ""}}},
        {"no address heading", n + "0     0000a000 _a \n" + tail, false, {}, {}},
        {"no name heading", a + "0     0000a000 _a \n" + tail, false, {}, {}},
        {"heading without its trailing space",
         "GLOBAL SYMBOLS: SORTED ALPHABETICALLY BY Name\n\nt\n-\n0     0000a000 _a \n" + a + tail, false, {}, {}},
        // The name listing ends two lines above the address heading at the latest.
        {"address listing first", a + "0     0000a000 _a \n\n" + n + "0     0000b000 _b \nx\n" + tail, true, {},
         {{"0000a000", "_a"}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        CSCP_ADDR_MAP map;
        map.Fill_From_Map_Text(r.text);
        EXPECT_EQ(map.bMapLoaded, r.loaded);
        if (!r.loaded) continue;
        EXPECT_EQ(map.pNameList->Entries(), r.names);
        EXPECT_EQ(map.pAddrList->Entries(), r.addrs);
    }
}

// A settings file of its own in a fresh folder of the user data folder, holding a folder
// named as a map file (which no map read can open); the program's settings come back and
// the folder goes when the test ends.
struct Map_Setting_Root {
    explicit Map_Setting_Root(const char* name)
        : user(platform::AppPaths::user_dir()), root(user / name), ini(Made(root)), saved(IniCfg::pAppIni)
    {
        IniCfg::pAppIni = &ini;
    }
    ~Map_Setting_Root()
    {
        IniCfg::pAppIni = saved;
        fs::remove_all(root);
    }
    static std::string Made(const fs::path& root)
    {
        fs::remove_all(root);
        fs::create_directories(root / "folder.map");
        return (root / "APP.ini").string();
    }
    const fs::path user, root;
    platform::IniFile ini;
    platform::IniFile* const saved;
};

// The map file is [Scope] Addr_Map_File, a relative name in the user data folder; a
// missing file loads nothing and is no error, an unreadable one is an error in the pane.
TEST(ScopeAddrMapFile, TheSettingNamesTheFile)
{
    testsupport::Recording_Ui ui;
    Map_Setting_Root setting("map_setting");
    const fs::path& user = setting.user;
    const fs::path& root = setting.root;
    platform::IniFile& ini = setting.ini;
    scope_test::write_bytes(user / "map" / "cpu2.map", scope_test::fixture("cpu2.map"));
    scope_test::write_bytes(root / "other.map", scope_test::fixture("cpu2.map"));
    const struct {
        const char* setting;   // nullptr: the key is absent
        bool result, loaded;
    } rows[] = {
        {nullptr, true, true},
        {"map_setting/other.map", true, true},
        {"map_setting/missing.map", true, false},
        {"map_setting/folder.map", false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.setting ? r.setting : "(default)");
        if (r.setting) ini.WriteString("Scope", "Addr_Map_File", r.setting);
        if (r.setting) {
            EXPECT_EQ(CSCP_ADDR_MAP::Map_File_Path(), user / r.setting);
        }
        ui.pane.clear();
        CSCP_ADDR_MAP map;
        EXPECT_EQ(map.Construct_Map_Hash(), r.result);
        EXPECT_EQ(map.bMapLoaded, r.loaded);
        if (r.loaded) {
            EXPECT_EQ(map.pNameList->Value_Of("_G_COUNTER"), "00001234");
        }
        if (!r.result) {
            ASSERT_EQ(ui.pane.size(), 1u);
            EXPECT_NE(ui.pane[0].find("LogErr: "), std::string::npos);
            EXPECT_NE(ui.pane[0].find("CSCP_ADDR_MAP::Construct_Map_Hash #Line"), std::string::npos);
        }
    }
    // An absolute setting is taken as it is.
    ini.WriteString("Scope", "Addr_Map_File", (root / "other.map").string());
    EXPECT_EQ(CSCP_ADDR_MAP::Map_File_Path(), root / "other.map");
    fs::remove_all(user / "map");
}

// An unreadable map file's failure names the loader and the line of its report (that of the
// report's call in the loader's source), the same in the pane and in the trace.
TEST(ScopeAddrMapFile, AnUnreadableFilesFailureNamesTheLoaderAndItsLine)
{
    testsupport::Recording_Ui ui;
    scope_test::Log_Capture log;
    {
        Map_Setting_Root setting("map_unreadable");
        setting.ini.WriteString("Scope", "Addr_Map_File", "map_unreadable/folder.map");
        CSCP_ADDR_MAP map;
        EXPECT_FALSE(map.Construct_Map_Hash());
    }

    int call_line = 0;
    {
        std::istringstream source(scope_test::read_bytes(scope_test::source_dir() / "Scope/Scope_Addr_Map_Load.cpp"));
        int n = 0;
        for (std::string l; std::getline(source, l);)
            if (++n, l.find("log_map_error(e.what()") != std::string::npos) call_line = n;
    }
    ASSERT_GT(call_line, 0);
    const std::regex told(R"(LogErr: .+ in \[Scope_Addr_Map_Load\.cpp\]::CSCP_ADDR_MAP::Construct_Map_Hash #Line(\d+))");
    ASSERT_EQ(ui.pane.size(), 1u);
    const size_t at = ui.pane[0].find("]:");
    ASSERT_NE(at, std::string::npos) << ui.pane[0];
    const std::string pane = ui.pane[0].substr(at + 2);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(pane, m, told)) << pane;
    EXPECT_EQ(std::stoi(m[1]), call_line);
    const std::vector<std::string> entries = log.entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), pane), 1) << pane;
}

// The quick-setup folders emptied before and after each test.
class Quick_Setups : public ::testing::Test {
protected:
    void SetUp() override { clean(); }
    void TearDown() override { clean(); }
    static void clean()
    {
        std::error_code ec;
        fs::remove_all(platform::AppPaths::program_dir() / "Data" / "ScopeQuickSetup", ec);
        fs::remove_all(platform::AppPaths::user_dir() / "Data", ec);
    }
    static void put_system(const std::string& file, const std::string& text)
    {
        scope_test::write_bytes(ScopeQuickSetupList::System_Folder() / file, text);
    }
    static void put_user(const std::string& file, const std::string& text)
    {
        scope_test::write_bytes(ScopeQuickSetupList::User_Folder() / file, text);
    }
    static std::string doc(const std::string& groups) { return "<OrvaneKvrScopeQuickSetup>" + groups + "</OrvaneKvrScopeQuickSetup>"; }
    static std::vector<std::string> names(const ScopeQuickSetupList& l)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < l.Count(); ++i) out.push_back(l.Item(i)->name + ":" + std::to_string(l.Item(i)->type));
        return out;
    }
    testsupport::Recording_Ui ui;
};

using Names = std::vector<std::string>;

// Which documents give which setups, and what a bad one reports.
TEST_F(Quick_Setups, ReaderTakesOnlyItsRootAndReportsBadGroups)
{
    const struct {
        const char* label;
        std::string text;
        Names setups;
        const char* last_err;
    } rows[] = {
        {"both groups, system first, any element names",
         doc("<UserQuickSetup><Setup Name=\"u1\"/></UserQuickSetup><SystemQuickSetup><Setup Name=\"s1\"/><Other Name=\"s2\"/></SystemQuickSetup>"),
         {"s1:0", "s2:0", "u1:1"}, ""},
        {"another root", "<ScopeQuickSetup><UserQuickSetup><Setup Name=\"x\"/></UserQuickSetup></ScopeQuickSetup>", {}, ""},
        {"a declaration first", "<?xml version=\"1.0\"?>" + doc("<UserQuickSetup><Setup Name=\"x\"/></UserQuickSetup>"), {}, ""},
        {"a comment first", "<!-- c -->" + doc("<UserQuickSetup><Setup Name=\"x\"/></UserQuickSetup>"), {}, ""},
        {"a lower-case channel name ends its group",
         doc("<SystemQuickSetup><Setup Name=\"a\"/><Setup Name=\"b\"><CH Name=\"ch2\"/></Setup><Setup Name=\"c\"/></SystemQuickSetup>"
             "<UserQuickSetup><Setup Name=\"u\"/></UserQuickSetup>"),
         {"a:0", "u:1"}, "Failed to parse the Quick-Setup file!"},
        {"a value that is no integer", doc("<UserQuickSetup><Setup Name=\"a\"><CH MonitorValue=\"1.5\"/></Setup></UserQuickSetup>"), {},
         "Failed to parse the Quick-Setup file!"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        ErrMsg::Last_Err_Text = "";
        ScopeQuickSetupList list{ScopeQuickSetupList::Empty_Tag{}};
        EXPECT_TRUE(list.Load_Text(r.text));
        EXPECT_EQ(names(list), r.setups);
        EXPECT_EQ(ErrMsg::Last_Err_Text.get(), r.last_err);
    }
}

// Channel attributes with their defaults and spellings.
TEST_F(Quick_Setups, ChannelAttributesAndDefaults)
{
    ScopeQuickSetupList list{ScopeQuickSetupList::Empty_Tag{}};
    ASSERT_TRUE(list.Load_Text(doc("<UserQuickSetup><Setup Name=\"n\" SampleRate=\"16K\">"
                                   "<CH/>"
                                   "<CH Name=\"CH7\" IsEnable=\"false\" Is32bits=\"true\" AXID=\"2\" MonitorType=\"SNormal\" MonitorValue=\"$1A\"/>"
                                   "<X IsEnable=\"TRUE\" Is32bits=\"True\" MonitorType=\"Bogus\" MonitorValue=\"-5\"/>"
                                   "<CH Name=\"CHCH12\" IsEnable=\"yes\" Is32bits=\"1\"/>"
                                   "</Setup></UserQuickSetup>")));
    ASSERT_EQ(list.Count(), 1u);
    const ScpQuickSetup& s = *list.Item(0);
    EXPECT_EQ(s.sampleRate, "16K");
    const struct {
        int32_t index, axis, value;
        bool enable, wide;
        const char* type;
    } want[] = {
        {1, -1, 0, true, false, "Normal"},
        {7, 2, 26, false, true, "SNormal"},
        {3, -1, -5, true, true, "Bogus"},
        {12, -1, 0, false, false, "Normal"},
    };
    ASSERT_EQ(s.channels.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const ChannelQuickSetup& c = s.channels[i];
        EXPECT_EQ(c.channelIndex, want[i].index);
        EXPECT_EQ(c.axisId, want[i].axis);
        EXPECT_EQ(c.monitorValue, want[i].value);
        EXPECT_EQ(c.isEnable, want[i].enable);
        EXPECT_EQ(c.is32bits, want[i].wide);
        EXPECT_EQ(c.monitorType, want[i].type);
    }
    ScpQuickSetup empty;
    EXPECT_TRUE(empty.name.empty() && empty.sampleRate.empty() && empty.channels.empty());
}

TEST(ScopeQuickSetupChannel, MonitorTypeTextsAndIds)
{
    const struct {
        const char* text;
        int32_t id;
        bool hidden;
    } texts[] = {{"Normal", 0, false},    {"Address", 1, false},    {"Monitor", 2, false}, {"Parameter", 3, false},
                 {"CANOpen", 4, false},   {"UserArray", 5, false},  {"PowerModule", 7, false}, {"SNormal", 10, true},
                 {"normal", 0, false},    {"snormal", 0, false},    {"", 0, false}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        ChannelQuickSetup c;
        c.isHidden = true;
        c.monitorType = t.text;
        EXPECT_EQ(c.Get_Monitor_Type_ID(), t.id);
        EXPECT_EQ(c.Is_SNormal(), t.hidden);
    }
    const struct {
        int32_t id;
        bool hidden;
        const char* text;
    } ids[] = {{0, false, "Normal"}, {0, true, "SNormal"}, {1, true, "Address"}, {6, false, "Normal"},
               {7, false, "PowerModule"}, {10, false, "SNormal"}, {99, false, "Normal"}};
    for (const auto& t : ids) {
        SCOPED_TRACE(t.id);
        ChannelQuickSetup c;
        c.Set_Monitor_Type(t.id, t.hidden);
        EXPECT_EQ(c.monitorType, t.text);
        EXPECT_EQ(c.Is_SNormal(), t.hidden);
    }
}

// The folders: System then User, name order within each, a system file's user group gives
// user setups, and a file that is no XML ends its folder's reading.
TEST_F(Quick_Setups, FoldersAreReadSystemFirst)
{
    put_system("b.xml", doc("<SystemQuickSetup><Setup Name=\"sb\"/></SystemQuickSetup>"));
    put_system("a.xml", doc("<UserQuickSetup><Setup Name=\"from_system\"/></UserQuickSetup>"));
    put_system("c.txt", doc("<SystemQuickSetup><Setup Name=\"not_xml_name\"/></SystemQuickSetup>"));
    put_user("a.xml", doc("<UserQuickSetup><Setup Name=\"ua\"/></UserQuickSetup>"));
    put_user("b.xml", "not < xml");
    put_user("c.xml", doc("<UserQuickSetup><Setup Name=\"uc\"/></UserQuickSetup>"));
    ErrMsg::Last_Err_Text = "";
    ScopeQuickSetupList list;
    EXPECT_EQ(names(list), (Names{"from_system:1", "sb:0", "ua:1"}));
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "Failed to load the User-Quick-Setup list!");
}

// The system setups the program ships each read as one system setup named after its file.
TEST_F(Quick_Setups, ShippedSystemSetupsRead)
{
    const fs::path shipped = scope_test::source_dir() / "data" / "Data" / "ScopeQuickSetup" / "System";
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(shipped)) {
        SCOPED_TRACE(e.path().filename().string());
        ++files;
        ErrMsg::Last_Err_Text = "";
        ScopeQuickSetupList list{ScopeQuickSetupList::Empty_Tag{}};
        list.Load_File(e.path());
        ASSERT_EQ(list.Count(), 1u);
        EXPECT_EQ(list.Item(0)->type, 0);
        EXPECT_EQ(list.Item(0)->name + ".xml", e.path().filename().string());
        EXPECT_FALSE(list.Item(0)->channels.empty());
        EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "");
    }
    EXPECT_GE(files, 2u);
}

ScpQuickSetup* make_setup(const std::string& name, const std::string& rate, int32_t code)
{
    auto* s = new ScpQuickSetup;
    s->type = 1;
    s->name = name;
    s->sampleRate = rate;
    for (int32_t i = 0; i < 2; ++i) {
        ChannelQuickSetup c;
        c.channelIndex = i + 1;
        c.monitorValue = code + i;
        c.is32bits = i == 1;
        c.isEnable = i == 0;
        c.axisId = i - 1;
        c.Set_Monitor_Type(i == 0 ? 0 : 2, i == 0);
        s->channels.push_back(c);
    }
    return s;
}

// A written user file read by Python's xml.etree: no declaration, the elements and the
// attributes in the writer's order, and the setup read back by our reader.
TEST_F(Quick_Setups, WrittenFileReadByPython)
{
    ScopeQuickSetupList list;
    list.Add(make_setup("Speed & <loop>", "20K", 11));
    const fs::path file = ScopeQuickSetupList::User_Folder() / "Speed & <loop>.xml";
    ASSERT_TRUE(fs::exists(file));
    const std::string script = R"(
import sys, xml.etree.ElementTree as ET
raw = open(sys.argv[1], 'rb').read()
assert not raw.lstrip().startswith(b'<?'), 'declaration'
root = ET.fromstring(raw)
out = [root.tag]
for g in root:
    out.append(g.tag)
    for s in g:
        out.append(s.tag + ' ' + ' '.join(k + '=' + v for k, v in s.attrib.items()))
        for c in s:
            out.append(c.tag + ' ' + ' '.join(k + '=' + v for k, v in c.attrib.items()))
print('\n'.join(out))
)";
    const auto run = testsupport::run_program({"/usr/bin/python3", "-c", script, file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe;
    EXPECT_EQ(run.out, "OrvaneKvrScopeQuickSetup\n"
                       "UserQuickSetup\n"
                       "Setup Name=Speed & <loop> SampleRate=20K\n"
                       "CH Name=CH1 IsEnable=True Is32bits=False AXID=-1 MonitorType=SNormal MonitorValue=11\n"
                       "CH Name=CH2 IsEnable=False Is32bits=True AXID=0 MonitorType=Monitor MonitorValue=12\n");
    ScopeQuickSetupList again;
    ASSERT_EQ(names(again), (Names{"Speed & <loop>:1"}));
    EXPECT_EQ(again.Item(0)->channels.size(), 2u);
    EXPECT_EQ(again.Item(0)->channels[1].monitorValue, 12);
}

// Deleting takes only user setups: a system setup named as a user one stays listed and
// the user's file stays on disk; the user setup itself goes with its file.
TEST_F(Quick_Setups, RemoveTakesOnlyUserSetups)
{
    put_system("shipped.xml", doc("<SystemQuickSetup><Setup Name=\"same\"/></SystemQuickSetup>"));
    put_user("same.xml", doc("<UserQuickSetup><Setup Name=\"same\"/></UserQuickSetup>"));
    const fs::path user_file = ScopeQuickSetupList::User_Folder() / "same.xml";
    ScopeQuickSetupList list;
    ASSERT_EQ(names(list), (Names{"same:0", "same:1"}));
    EXPECT_FALSE(list.Remove(list.Item(0)));
    EXPECT_EQ(names(list), (Names{"same:0", "same:1"}));
    EXPECT_TRUE(fs::exists(user_file));
    EXPECT_TRUE(fs::exists(ScopeQuickSetupList::System_Folder() / "shipped.xml"));
    EXPECT_TRUE(list.Remove(list.Item(1)));
    EXPECT_EQ(names(list), (Names{"same:0"}));
    EXPECT_FALSE(fs::exists(user_file));
}

// Names that are no plain file name are never written or deleted outside the folder.
TEST_F(Quick_Setups, NamesOutsideTheFolderAreRefused)
{
    const fs::path outside = ScopeQuickSetupList::User_Folder().parent_path() / "x.xml";
    const fs::path app = platform::AppPaths::user_dir() / "Data" / "APP.xml";
    scope_test::write_bytes(outside, "keep");
    scope_test::write_bytes(app, "keep");
    for (const char* name : {"../x", "a/b", "a\\b", "x\x01", "..", "", "../../APP"}) {
        SCOPED_TRACE(name);
        ui.error_boxes.clear();
        ScopeQuickSetupList list{ScopeQuickSetupList::Empty_Tag{}};
        ScpQuickSetup* s = make_setup(name, "10K", 1);
        list.Add(s);
        EXPECT_EQ(ui.error_boxes, (std::vector<std::string>{"Create User Quick Setup Failed!"}));
        EXPECT_EQ(list.Count(), 1u);   // listed all the same
        list.Remove(s);
        EXPECT_EQ(scope_test::read_bytes(outside), "keep");
        EXPECT_EQ(scope_test::read_bytes(app), "keep");
    }
    std::vector<fs::path> made;
    if (fs::exists(ScopeQuickSetupList::User_Folder()))
        for (const auto& e : fs::recursive_directory_iterator(ScopeQuickSetupList::User_Folder())) made.push_back(e.path());
    EXPECT_TRUE(made.empty());
}

// Replacing: under another name the old file goes; under the same name a failed write
// keeps the old file; the new setup takes the old one's place.
TEST_F(Quick_Setups, ReplaceWritesFirstAndDeletesOnlyAnotherName)
{
    ScopeQuickSetupList list;
    list.Add(make_setup("first", "10K", 1));
    list.Add(make_setup("second", "10K", 2));
    const fs::path dir = ScopeQuickSetupList::User_Folder();
    list.Replace(list.Item(0), make_setup("renamed", "16K", 3));
    EXPECT_EQ(names(list), (Names{"renamed:1", "second:1"}));
    EXPECT_FALSE(fs::exists(dir / "first.xml"));
    ASSERT_TRUE(fs::exists(dir / "renamed.xml"));

    const std::string before = scope_test::read_bytes(dir / "second.xml");
    {
        testsupport::File_Size_Limit limit(64);
        list.Replace(list.Item(1), make_setup("second", "20K", 4));
    }
    EXPECT_EQ(ui.error_boxes, (std::vector<std::string>{"Create User Quick Setup Failed!"}));
    EXPECT_EQ(scope_test::read_bytes(dir / "second.xml"), before);
    EXPECT_EQ(list.Item(1)->sampleRate, "20K");
    EXPECT_EQ(names(ScopeQuickSetupList()), (Names{"renamed:1", "second:1"}));

    list.Replace(list.Item(1), make_setup("second", "8K", 5));
    ScopeQuickSetupList again;
    ASSERT_EQ(again.Count(), 2u);
    EXPECT_EQ(again.Item(1)->sampleRate, "8K");
}

// Import copies an XML document under its own name into the User folder (made when
// missing), never over a file there, and refuses what is no XML.
TEST_F(Quick_Setups, ImportCopiesOnlyNewXmlDocuments)
{
    const fs::path src = platform::AppPaths::user_dir() / "import_src";
    fs::remove_all(src);
    scope_test::write_bytes(src / "good.xml", doc("<UserQuickSetup><Setup Name=\"imported\"/></UserQuickSetup>"));
    scope_test::write_bytes(src / "bad.xml", "<OrvaneKvrScopeQuickSetup><unclosed>");
    scope_test::write_bytes(src / "taken" / "good.xml", doc("<UserQuickSetup><Setup Name=\"other\"/></UserQuickSetup>"));
    ScopeQuickSetupList list;
    EXPECT_FALSE(list.Import_File(src / "bad.xml"));
    EXPECT_FALSE(fs::exists(ScopeQuickSetupList::User_Folder() / "bad.xml"));
    EXPECT_FALSE(list.Import_File(src / "missing.xml"));
    EXPECT_TRUE(list.Import_File(src / "good.xml"));
    EXPECT_EQ(scope_test::read_bytes(ScopeQuickSetupList::User_Folder() / "good.xml"), scope_test::read_bytes(src / "good.xml"));
    EXPECT_FALSE(list.Import_File(src / "taken" / "good.xml"));
    EXPECT_EQ(ErrMsg::Last_Err_Text.get(), "File Existed!");
    EXPECT_TRUE(list.Reload());
    EXPECT_EQ(names(list), (Names{"imported:1"}));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(ScopeQuickSetupList::User_Folder())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"good.xml"}));
    fs::remove_all(src);
}

} // namespace
