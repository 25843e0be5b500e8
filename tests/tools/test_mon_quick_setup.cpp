// The monitor quick-setup files: names listed from the folder, the files we write read by
// Python's configparser (an INI reader of its own), Python's files read by ours, and the
// names a user may type.
#include "platform/AppPaths.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tools/CMonQuickSetupManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Every section and key as "[section]" and "key=value" lines, keys in their own case,
// values raw.
const char* const Reader = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None, strict=True)
cp.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    cp.read_file(f)
for s in cp.sections():
    print('[' + s + ']')
    for k, v in cp.items(s, raw=True):
        print(k + '=' + v)
)";

// Writes an INI file with configparser from "section|key|value;..." (a repeated
// section goes on with the first, as a writer that keeps one section per name does).
const char* const Writer = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None)
cp.optionxform = str
for item in filter(None, sys.argv[2].split(';')):
    s, k, v = item.split('|')
    if not cp.has_section(s):
        cp.add_section(s)
    cp.set(s, k, v)
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    cp.write(f)
)";

std::vector<std::string> read_back(const std::filesystem::path& file)
{
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", Reader, file.string()});
    EXPECT_EQ(r.exit_code, 0) << r.describe;
    std::vector<std::string> out;
    std::istringstream is(r.out);
    for (std::string line; std::getline(is, line);) out.push_back(line);
    return out;
}

void python_write(const std::filesystem::path& file, const std::string& items)
{
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", Writer, file.string(), items});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
}

} // namespace

TEST(MonQuickSetup, OurFileReadByConfigparserAndBack)
{
    testsupport::Temp_Dir dir;
    CMonQuickSetupManager m(dir.path());
    m.Setup = {{true, 3, 3}, {false, 200, 0x01020304}, {true, 304, -5}, {true, 3, 7}};   // 3 twice: the later wins
    ASSERT_TRUE(m.SaveQuickSetup("  Speed set  ")) << m.strLastErr;
    const auto lines = read_back(dir / "Speed set.MQS");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"[Header]", "FileCode=27696", "FileVer=1", "From=Vadoz_Soft"}));
    EXPECT_EQ(lines[4].rfind("DateTime=", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()),
              (std::vector<std::string>{"[Mon_Item_3]", "Show=1", "ItemID=3", "Setting=7", "[Mon_Item_200]", "Show=0",
                                        "ItemID=200", "Setting=16909060", "[Mon_Item_304]", "Show=1", "ItemID=304",
                                        "Setting=-5"}));
    CMonQuickSetupManager back(dir.path());
    ASSERT_TRUE(back.LoadQuickSetup("Speed set")) << back.strLastErr;
    EXPECT_EQ(back.Setup, (std::vector<Mon_QS_Entry>{{true, 3, 7}, {false, 200, 0x01020304}, {true, 304, -5}}));

    // A save replaces the whole file; an empty setup leaves the header alone.
    back.Setup.clear();
    ASSERT_TRUE(back.ModifyQuickSetup("Speed set"));
    const auto header_only = read_back(dir / "Speed set.MQS");
    EXPECT_EQ(header_only.size(), 5u);
}

TEST(MonQuickSetup, PythonFilesReadByOurs)
{
    testsupport::Temp_Dir dir;
    const std::string head = "Header|FileCode|27696;Header|FileVer|1;";
    struct Case {
        const char* name;
        std::string items;
        bool ok;
        std::vector<Mon_QS_Entry> entries;
        std::string error;
    };
    const std::string not_ours = "It's not the Monitor Quick Setup file type!";
    for (const Case& c : std::vector<Case>{
             {"plain", head + "Mon_Item_5|Show|1;Mon_Item_5|ItemID|5;Mon_Item_5|Setting|5;"
                              "Mon_Item_201|Show|0;Mon_Item_201|ItemID|201;Mon_Item_201|Setting|257",
              true, {{true, 5, 5}, {false, 201, 257}}, ""},
             // configparser keeps one section per name: the second value of a repeated
             // ItemID section is the one both readers see.
             {"dup", head + "Mon_Item_7|ItemID|7;Mon_Item_7|Setting|1;Mon_Item_7|Setting|9", true, {{false, 7, 9}}, ""},
             {"prefixed", head + "X_Mon_Item_5|Show|1;X_Mon_Item_5|ItemID|5;Other|ItemID|6", true, {{true, 5, 0}}, ""},
             {"nosections", head, true, {}, ""},
             {"beyond", head + "Mon_Item_208|ItemID|208;Mon_Item_400|ItemID|400;Mon_Item_n|ItemID|-3", true,
              {{false, 208, 0}, {false, 400, 0}, {false, -3, 0}}, ""},
             {"wrongcode", "Header|FileCode|27697;Mon_Item_1|ItemID|1", false, {}, not_ours},
             {"nocode", "Mon_Item_1|ItemID|1", false, {}, not_ours},
         }) {
        python_write(dir / (std::string(c.name) + ".MQS"), c.items);
        CMonQuickSetupManager m(dir.path());
        m.Setup = {{true, 1, 1}};
        EXPECT_EQ(m.LoadQuickSetup(c.name), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(m.Setup, c.entries) << c.name;
        } else {
            EXPECT_EQ(m.strLastErr, c.error) << c.name;
            // A failed load keeps the working setup.
            EXPECT_EQ(m.Setup, (std::vector<Mon_QS_Entry>{{true, 1, 1}})) << c.name;
        }
    }
    CMonQuickSetupManager m(dir.path());
    EXPECT_FALSE(m.LoadQuickSetup("missing"));
    EXPECT_EQ(m.strLastErr, "The quick setup file is missing: missing.MQS");
}

// A file listed with its extension in another case is the setup of that name: it loads,
// exists and is deleted as listed, and saving under its name replaces it.
TEST(MonQuickSetup, AListedFileIsUsedWhateverTheCaseOfItsExtension)
{
    testsupport::Temp_Dir dir;
    for (const char* f : {"low.mqs", "Mixed.Mqs"}) {
        SCOPED_TRACE(f);
        const std::string name = std::string(f).substr(0, std::string(f).find('.'));
        python_write(dir / f, "Header|FileCode|27696;Mon_Item_3|Show|1;Mon_Item_3|ItemID|3;Mon_Item_3|Setting|4");
        CMonQuickSetupManager m(dir.path());
        ASSERT_TRUE(m.ReLoadQuickSetupList()) << m.strLastErr;
        ASSERT_EQ(m.Names, (std::vector<std::string>{name}));
        EXPECT_TRUE(m.IsQuickSetupExist(name));
        ASSERT_TRUE(m.LoadQuickSetup(name)) << m.strLastErr;
        EXPECT_EQ(m.Setup, (std::vector<Mon_QS_Entry>{{true, 3, 4}}));
        m.Setup = {{false, 5, 6}};
        ASSERT_TRUE(m.SaveQuickSetup(name)) << m.strLastErr;
        ASSERT_TRUE(m.ReLoadQuickSetupList());
        EXPECT_EQ(m.Names, (std::vector<std::string>{name}));   // the same file, not a second one
        ASSERT_TRUE(m.DeleteQuickSetup(name)) << m.strLastErr;
        EXPECT_FALSE(std::filesystem::exists(dir / f));
        EXPECT_TRUE(m.Names.empty());
        EXPECT_FALSE(m.IsQuickSetupExist(name));
    }
}

TEST(MonQuickSetup, ListingDeletingAndTheNamesAUserMayType)
{
    testsupport::Temp_Dir dir;
    for (const char* f : {"a.MQS", "b.old.MQS", "c.txt", "d.mqs"}) std::ofstream(dir / f) << "[Header]\n";
    CMonQuickSetupManager m(dir.path());
    ASSERT_TRUE(m.ReLoadQuickSetupList()) << m.strLastErr;
    std::sort(m.Names.begin(), m.Names.end());
    EXPECT_EQ(m.Names, (std::vector<std::string>{"a", "b", "d"}));

    m.Setup = {{true, 0, 0}};
    for (const char* bad : {"", "   ", "x.y", "../up", "a/b", "..", "line\nbreak"}) {
        EXPECT_FALSE(m.SaveQuickSetup(bad)) << bad;
        EXPECT_FALSE(m.strLastErr.empty()) << bad;
        EXPECT_FALSE(m.IsQuickSetupExist(bad)) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "up.MQS"));
    ASSERT_TRUE(m.ReLoadQuickSetupList());
    EXPECT_EQ(m.Names.size(), 3u);   // nothing was written

    EXPECT_TRUE(m.IsQuickSetupExist(" a "));
    ASSERT_TRUE(m.DeleteQuickSetup("a")) << m.strLastErr;
    EXPECT_FALSE(m.IsQuickSetupExist("a"));
    EXPECT_EQ(m.Names.size(), 2u);
    EXPECT_FALSE(m.DeleteQuickSetup("a"));
    EXPECT_EQ(m.strLastErr, "Delete the file failed!: a");
}

TEST(MonQuickSetup, TheFolderIsSeededFromTheShippedCopies)
{
    testsupport::Temp_Dir prog, user;
    std::filesystem::create_directories(prog / "Data" / "MonQuickSetup");
    std::ofstream(prog / "Data" / "MonQuickSetup" / "Shipped.MQS") << "[Header]\nFileCode=27696\n";
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = user.path()}};
    CMonQuickSetupManager m;
    EXPECT_TRUE(m.ReLoadQuickSetupList());
    EXPECT_EQ(m.Names, (std::vector<std::string>{"Shipped"}));
    EXPECT_TRUE(m.LoadQuickSetup("Shipped")) << m.strLastErr;
    m.Setup = {{true, 2, 2}};
    EXPECT_TRUE(m.SaveQuickSetup("Mine"));
    EXPECT_TRUE(std::filesystem::exists(user / "Data" / "MonQuickSetup" / "Mine.MQS"));
    EXPECT_FALSE(std::filesystem::exists(prog / "Data" / "MonQuickSetup" / "Mine.MQS"));
}

TEST(MonQuickSetup, EntriesReachTheirRowsAndTheRestAreSkipped)
{
    Mon_QS_Rows rows;
    rows.plain.assign(21, true);
    const std::vector<Mon_QS_Entry> entries = {
        {false, 0, 0},   {true, 20, 51},  {false, 21, 0}, {true, 199, 0}, {true, 200, 0x01020304}, {true, 207, 7},
        {true, 208, 8},  {true, 299, 9},  {true, 302, 17}, {false, 302, 18}, {true, 304, 4}, {true, 305, 5},
        {true, 399, 6},  {true, 400, 1},  {true, -1, 2},
    };
    EXPECT_EQ(Mon_QS_Apply(entries, rows), 7);
    EXPECT_FALSE(rows.plain[0]);
    EXPECT_TRUE(rows.plain[20]);
    EXPECT_EQ(std::count(rows.plain.begin(), rows.plain.end(), false), 1);
    EXPECT_TRUE(rows.map_set[0] && rows.map_tick[0]);
    EXPECT_EQ(rows.map_word[0], 0x01020304);
    EXPECT_EQ(rows.map_word[7], 7);
    EXPECT_EQ(std::count(std::begin(rows.map_set), std::end(rows.map_set), true), 2);
    EXPECT_FALSE(rows.status_tick[2]);   // the later entry of the row wins
    EXPECT_EQ(rows.status_code[2], 18);
    EXPECT_EQ(rows.status_code[4], 4);
    EXPECT_EQ(std::count(std::begin(rows.status_set), std::end(rows.status_set), true), 2);
}
