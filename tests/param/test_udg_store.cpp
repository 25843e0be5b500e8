// The user-defined group setup files and their folder: the element layout written, what the
// reader takes (children by position, captions over GID and PID, counts that must be met),
// the folder's list, the names refused before any file is touched, deletions, and writes
// that replace a file whole or leave the old one.
#include "param/CUDG_CONTAINER_T2.h"
#include "param/CUDG_SETUP.h"
#include "param/CUDG_XML_FILE_DS.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::read_bytes;
using testsupport::write_bytes;

// The fixtures are found through the source folder fixed at build time, so the tests do not depend
// on the working directory. Tests that open one through the store copy it into their own folder
// first.
const fs::path kFixtures = fs::path(VADOZ_SOURCE_DIR) / "tests/fixtures/param/udg";

// The memberwise comparison lets a whole list of entries be checked in one step against a literal
// list.
struct Entry {
    int32_t gid, pid;
    std::string cap;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const CUDG_GROUP& g)
{
    std::vector<Entry> out;
    for (const CUDG_PARA_DS& p : g.paraList) out.push_back({p.gid, p.pid, p.strCap});
    return out;
}

std::vector<std::string> group_names(const CUDG_SETUP& s)
{
    std::vector<std::string> out;
    for (const CUDG_GROUP& g : s.paraGroupList) out.push_back(g.strGroupCaption);
    return out;
}

CUDG_GROUP group(const std::string& name, std::vector<CUDG_PARA_DS> paras)
{
    CUDG_GROUP g;
    g.strGroupCaption = name;
    g.paraList = std::move(paras);
    return g;
}

// Axis: the first group holds P1.000 and a motor-group entry, the second none.
CUDG_SETUP axis_setup()
{
    CUDG_SETUP s;
    s.strUDG_setup_name = "Axis";
    // The second group is left empty on purpose, to cover a count of 0 in both writing and
    // reading. The gid -3 goes with the letter M in the caption instead of a number.
    s.paraGroupList = {group("Speed loop", {{1, 0, "P1.000"}, {-3, 5, "PM.005"}}), group("Empty", {})};
    return s;
}

// The list is taken by value, so sorting does not disturb the caller's list.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// A setup file whose one setup holds the given groups (raw XML).
std::string setup_file(const std::string& groups, const std::string& count)
{
    // The count is passed as text and placed in the attribute unchecked, so a case can give a
    // negative, an empty or a non-numeric one. The attribute name must be spelled GruopNum, as the
    // writer produces it and the reader asks for it.
    return "<KVR_UDG_FILE Ver=\"1.0\"><UDG_Setup_List><UDG_Setup Name=\"inside\" GruopNum=\"" + count + "\">" +
           groups + "</UDG_Setup></UDG_Setup_List></KVR_UDG_FILE>";
}

// Folders are listed along with files, one level deep. The result is sorted because a directory
// iterator promises no order.
std::vector<std::string> folder_files(const fs::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return sorted(out);
}

class UdgStore : public ::testing::Test {
protected:
    // The folder is made after the store has been constructed, so constructing a store with a path
    // does not need the folder to exist.
    void SetUp() override { fs::create_directories(dir); }
    // The order of these members matters: dir is built from tmp and store from dir. Destruction
    // runs backwards, so the store is gone before the temporary folder.
    testsupport::Temp_Dir tmp;
    fs::path dir = tmp / "Data/UDG";
    CUDG_CONTAINER_T2 store{dir};
};

} // namespace

TEST_F(UdgStore, WritesTheElementLayoutWithoutADeclaration)
{
    ASSERT_TRUE(store.Write_Setup_File(axis_setup())) << store.Get_Last_Error();
    // Listing the whole folder also shows that no temporary file is left beside the result.
    EXPECT_EQ(folder_files(dir), std::vector<std::string>{"Axis.xml"});
    const std::string text = read_bytes(dir / "Axis.xml");
    // A match at position 0 means the text starts with the root element, so nothing, not even an
    // XML declaration, comes before it.
    EXPECT_EQ(text.rfind("<KVR_UDG_FILE Ver=\"1.0\">", 0), 0u) << text;

    // From here on the text is parsed, so the checks do not depend on indentation or line breaks.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    const auto* s = doc.FirstChildElement("KVR_UDG_FILE")->FirstChildElement("UDG_Setup_List")->FirstChildElement();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->Name(), "UDG_Setup");
    EXPECT_STREQ(s->Attribute("Name"), "Axis");
    EXPECT_STREQ(s->Attribute("GruopNum"), "2");
    // A file holds one setup, so nothing follows the first.
    EXPECT_EQ(s->NextSibling(), nullptr);
    const auto* g1 = s->FirstChildElement("Group");
    const auto* g2 = g1->NextSiblingElement("Group");
    EXPECT_STREQ(g1->Attribute("Name"), "Speed loop");
    EXPECT_STREQ(g1->Attribute("ParaNum"), "2");
    EXPECT_STREQ(g2->Attribute("ParaNum"), "0");
    EXPECT_EQ(g2->FirstChild(), nullptr);
    // An empty show type is left out, not written as an empty attribute.
    EXPECT_EQ(g1->Attribute("ShowType"), nullptr);
    const auto* p1 = g1->FirstChildElement("PAR");
    const auto* p2 = p1->NextSiblingElement("PAR");
    EXPECT_STREQ(p1->Attribute("Name"), "P1.000");
    EXPECT_STREQ(p1->Attribute("GID"), "1");
    EXPECT_STREQ(p1->Attribute("PID"), "0");
    EXPECT_STREQ(p2->Attribute("Name"), "PM.005");
    // The gid is written as a plain signed number, although the caption shows it as M.
    EXPECT_STREQ(p2->Attribute("GID"), "-3");
    EXPECT_STREQ(p2->Attribute("PID"), "5");
}

TEST_F(UdgStore, OpensWhatItWroteUnderTheFileName)
{
    ASSERT_TRUE(store.Write_Setup_File(axis_setup()));
    CUDG_SETUP s;
    ASSERT_TRUE(store.Open_UDG_Setup("Axis", s)) << store.Get_Last_Error();
    EXPECT_EQ(s.strUDG_setup_name, "Axis");
    // A setup fresh from a file already counts as modified, so the flag alone does not show that a
    // user has edited it. No group is active, which is the index -1.
    EXPECT_TRUE(s.bModified);
    EXPECT_EQ(s.nActiveGroupIndex, -1);
    EXPECT_EQ(group_names(s), (std::vector<std::string>{"Speed loop", "Empty"}));
    EXPECT_EQ(entries(s.paraGroupList[0]), (std::vector<Entry>{{1, 0, "P1.000"}, {-3, 5, "PM.005"}}));
    EXPECT_TRUE(s.paraGroupList[1].paraList.empty());
    // A missing ShowType is no error and reads as empty text, unlike a missing Name or GruopNum.
    EXPECT_EQ(s.paraGroupList[0].sShowType, "");

    // The name inside is informational: the file's name is the setup's.
    fs::copy_file(dir / "Axis.xml", dir / "Other.xml");
    CUDG_SETUP o;
    ASSERT_TRUE(store.Open_UDG_Setup("Other", o));
    EXPECT_EQ(o.strUDG_setup_name, "Other");

    // The shipped fixture, indented by hand, reads the same: blanks between elements are
    // no children.
    fs::copy_file(kFixtures / "Axis.xml", dir / "Fixture.xml");
    // The hand-indented file must give the same groups and entries as the one written by the
    // store, so layout blanks must not shift the positions of the children.
    CUDG_SETUP f;
    ASSERT_TRUE(store.Open_UDG_Setup("Fixture", f)) << store.Get_Last_Error();
    EXPECT_EQ(group_names(f), group_names(s));
    EXPECT_EQ(entries(f.paraGroupList[0]), entries(s.paraGroupList[0]));
}

TEST_F(UdgStore, ReadsChildrenByPositionAndCountsMustBeMet)
{
    // The caption and the numbers agree here. Entries where they contradict each other have their
    // own test.
    const std::string p1 = "<PAR Name=\"P1.001\" GID=\"1\" PID=\"1\"/>";
    // A case states whether the file opens, then either the group names read or the exact error.
    // With an empty error text, any message will do.
    struct Case {
        const char* what;
        std::string xml;
        bool ok;
        std::vector<std::string> groups;   // when read
        std::string error;                 // when refused; empty: any text
    } cases[] = {
        {"fewer groups read than there are", setup_file("<Group Name=\"A\" ParaNum=\"0\"/><Group Name=\"B\" ParaNum=\"0\"/>"
                                                         "<Group Name=\"C\" ParaNum=\"0\"/>", "1"),
         true, {"A"}, ""},
        {"no groups", setup_file("", "0"), true, {}, ""},
        {"a negative count reads none", setup_file("<Group Name=\"A\" ParaNum=\"0\"/>", "-2"), true, {}, ""},
        {"children by position, whatever their names",
         setup_file("<Other Name=\"A\" ParaNum=\"1\"><X Name=\"P2.003\"/></Other>", "1"), true, {"A"}, ""},
        {"ShowType is read", setup_file("<Group Name=\"A\" ParaNum=\"0\" ShowType=\"grid\"/>", "1"), true, {"A"}, ""},
        {"more groups counted than there are", setup_file("<Group Name=\"A\" ParaNum=\"0\"/>", "3"), false, {},
         "No child node at position 1 of UDG_Setup!"},
        {"a count that sizes nothing", setup_file("<Group Name=\"A\" ParaNum=\"2147483647\">" + p1 + "</Group>", "1"),
         false, {}, "No child node at position 1 of Group!"},
        {"a count that is no number", setup_file("", "2x"), false, {}, "'2x' is not a valid integer value"},
        {"a count beyond 32 bits", setup_file("", "4294967296"), false, {}, "'4294967296' is not a valid integer value"},
        {"an empty count", setup_file("", ""), false, {}, "'' is not a valid integer value"},
        {"a missing count", "<KVR_UDG_FILE><UDG_Setup_List><UDG_Setup Name=\"x\"/></UDG_Setup_List></KVR_UDG_FILE>",
         false, {}, "Attribute \"GruopNum\" of UDG_Setup is missing!"},
        {"a missing group name", setup_file("<Group ParaNum=\"0\"/>", "1"), false, {},
         "Attribute \"Name\" of Group is missing!"},
        {"a comment counts as a child", setup_file("<Group Name=\"A\" ParaNum=\"1\"><!-- c -->" + p1 + "</Group>", "1"),
         false, {}, ""},
        {"a caption without P", setup_file("<Group Name=\"A\" ParaNum=\"1\"><PAR Name=\"X1.5\"/></Group>", "1"), false,
         {}, "Not a formal parameter caption!"},
        {"a caption without separator", setup_file("<Group Name=\"A\" ParaNum=\"1\"><PAR Name=\"P1\"/></Group>", "1"),
         false, {}, "a unknow parameter caption !"},
        {"no setup list", "<KVR_UDG_FILE Ver=\"1.0\"/>", false, {}, "The UDG file has no UDG_Setup_List!"},
        {"an empty setup list", "<KVR_UDG_FILE><UDG_Setup_List/></KVR_UDG_FILE>", false, {},
         "No child node at position 0 of UDG_Setup_List!"},
        {"a declaration first", "<?xml version=\"1.0\"?>" + setup_file("", "0"), false, {}, ""},
        {"a comment first", "<!-- c -->" + setup_file("", "0"), false, {}, ""},
    };
    // A count smaller than the children reads the first ones, a negative count reads none, and a
    // larger one fails at the first missing position. Even 2147483647 fails at position 1, as the
    // reader walks the children instead of reserving room for the count.
    for (const Case& c : cases) {
        // Each case overwrites the same file, and the setup below is new each time, so nothing
        // read earlier can pass for a result.
        write_bytes(dir / "case.xml", c.xml);
        CUDG_SETUP s;
        const bool ok = store.Open_UDG_Setup("case", s);
        EXPECT_EQ(ok, c.ok) << c.what << ": " << store.Get_Last_Error();
        if (ok) {
            EXPECT_EQ(group_names(s), c.groups) << c.what;
        } else {
            EXPECT_FALSE(store.Get_Last_Error().empty()) << c.what;
            // The comment case fails because position 0 is the comment node, not the PAR element
            // behind it. Its message is left open, as are those for a declaration or a comment
            // before the root.
            if (!c.error.empty()) {
                EXPECT_EQ(store.Get_Last_Error(), c.error) << c.what;
            }
        }
    }
}

TEST_F(UdgStore, EntriesComeFromTheirCaptionsAndOnlyTheFirstSetupIsRead)
{
    // The first entry contradicts itself: its attributes say 7 and 9, its caption says P1.001. The
    // other two have no GID or PID at all.
    write_bytes(dir / "s.xml",
                "<KVR_UDG_FILE><UDG_Setup_List>"
                "<UDG_Setup Name=\"first\" GruopNum=\"1\"><Group Name=\"A\" ParaNum=\"3\" ShowType=\"grid\">"
                "<PAR Name=\"P1.001\" GID=\"7\" PID=\"9\"/><PAR Name=\"p2-08\"/><PAR Name=\"P-1.045\"/></Group></UDG_Setup>"
                "<UDG_Setup Name=\"second\" GruopNum=\"1\"><Group Name=\"B\" ParaNum=\"0\"/></UDG_Setup>"
                "</UDG_Setup_List></KVR_UDG_FILE>");
    CUDG_SETUP s;
    ASSERT_TRUE(store.Open_UDG_Setup("s", s)) << store.Get_Last_Error();
    EXPECT_EQ(group_names(s), std::vector<std::string>{"A"});
    EXPECT_EQ(s.paraGroupList[0].sShowType, "grid");
    // The caption wins, giving 1 and 1. In "p2-08" the dash separates as a dot would and the
    // letter is raised to P, while the dash in "P-1.045" is the sign of group -1.
    EXPECT_EQ(entries(s.paraGroupList[0]), (std::vector<Entry>{{1, 1, "P1.001"}, {2, 8, "P2-08"}, {-1, 45, "P-1.045"}}));

    // The fixtures: a list of hidden and dashed captions, and a declaration first.
    fs::copy_file(kFixtures / "a.b.xml", dir / "ab.xml");
    CUDG_SETUP ab;
    ASSERT_TRUE(store.Open_UDG_Setup("ab", ab)) << store.Get_Last_Error();
    EXPECT_EQ(entries(ab.paraGroupList[0]), (std::vector<Entry>{{-1, 45, "P-1.045"}, {0, 1, "P0-01"}}));
    fs::copy_file(kFixtures / "declared.xml", dir / "declared.xml");
    CUDG_SETUP d;
    // The store writes no declaration and does not accept one in front of the root either.
    EXPECT_FALSE(store.Open_UDG_Setup("declared", d));
    fs::copy_file(kFixtures / "short_counts.xml", dir / "short.xml");
    // The setup from the refused open can be passed in again, since just the return value is
    // checked here.
    EXPECT_FALSE(store.Open_UDG_Setup("short", d));
}

TEST_F(UdgStore, FilesThatDoNotOpen)
{
    CUDG_SETUP s;
    EXPECT_FALSE(store.Open_UDG_Setup("missing", s));
    EXPECT_EQ(store.Get_Last_Error(), "Open the UDG file failed! :The file doesn't exist!");
    // The elements are never closed, so the file exists but does not parse.
    write_bytes(dir / "broken.xml", "<KVR_UDG_FILE><UDG_Setup_List>");
    EXPECT_FALSE(store.Open_UDG_Setup("broken", s));
    // The beginning of the message is fixed, and the next check wants some detail after it without
    // tying the test to the parser's wording.
    EXPECT_EQ(store.Get_Last_Error().rfind("Open the UDG file failed! :", 0), 0u);
    EXPECT_GT(store.Get_Last_Error().size(), std::string("Open the UDG file failed! :").size());
    // A failed open must not leave the store's file object open, or a later read could work on a
    // half-read document.
    EXPECT_FALSE(store.XmlFile.Is_Open());
    // A closed file object reads nothing.
    CUDG_XML_FILE_DS closed;
    // Reading and adding each refuse with a message of their own, so the text tells which step met
    // the closed file.
    EXPECT_FALSE(closed.Read_UDG_Setup(0, s));
    EXPECT_EQ(closed.Get_Last_Error(), "UDG XML is not open!");
    EXPECT_FALSE(closed.Add_UDG_Setup(s));
    EXPECT_EQ(closed.Get_Last_Error(), "Add_UDG_Setup() failed! : UDG XML is not open!");
}

TEST_F(UdgStore, OpensFromBytesAsFromTheFile)
{
    const std::string bytes = read_bytes(kFixtures / "Axis.xml");
    CUDG_XML_FILE_DS f;
    // The second argument is a label for the source, not a path. No file of that name is needed.
    ASSERT_TRUE(f.Open_UDG_Bytes(bytes, "memory"));
    EXPECT_TRUE(f.Is_Open());
    CUDG_SETUP s;
    ASSERT_TRUE(f.Read_UDG_Setup(0, s)) << f.Get_Last_Error();
    EXPECT_EQ(s.strUDG_setup_name, "Axis");   // from the bytes: the name inside
    EXPECT_EQ(group_names(s), (std::vector<std::string>{"Speed loop", "Empty"}));
    // Opening broken bytes also drops the document that was open before. The object ends up closed
    // and the next read fails, so the old content cannot be taken for the new.
    EXPECT_FALSE(f.Open_UDG_Bytes("<a><b></a>", "memory"));
    EXPECT_FALSE(f.Is_Open());
    EXPECT_FALSE(f.Read_UDG_Setup(0, s));
}

TEST_F(UdgStore, ListsFilesCutAtTheFirstDotAndTrimmed)
{
    // The content is not XML, so the scan must go by the names alone.
    for (const char* name : {"a.b.xml", " x .xml", "c.xml", "c.old.xml", "notes.txt", "UPPER.XML", "plain"})
        write_bytes(dir / name, "x");
    // A folder whose name ends in .xml must not be listed as a setup.
    fs::create_directories(dir / "folder.xml");
    ASSERT_TRUE(store.Scan_UDG_Files());
    // "a.b.xml" is cut to a, and " x .xml" is trimmed to x. Both c files are listed, since
    // duplicates are kept. "UPPER.XML" is missing because the extension is matched with its case.
    EXPECT_EQ(sorted(store.SetupNameList), (std::vector<std::string>{"a", "c", "c", "x"}));

    // a.b.xml lists as a, and a then names a file that is not there.
    CUDG_SETUP s;
    EXPECT_FALSE(store.Open_UDG_Setup("a", s));
    EXPECT_EQ(store.Get_Last_Error(), "Open the UDG file failed! :The file doesn't exist!");

    // This store points to a folder that does not exist. Scanning and writing both fail, and
    // neither may create the folder on the way.
    CUDG_CONTAINER_T2 none(tmp / "nowhere");
    EXPECT_FALSE(none.Scan_UDG_Files());
    EXPECT_EQ(none.Get_Last_Error(), "The UDG directory doesn't exist!");
    EXPECT_TRUE(none.SetupNameList.empty());
    EXPECT_FALSE(none.Write_Setup_File(axis_setup()));
    EXPECT_EQ(none.Get_Last_Error().rfind("Unable to save the setup! :Add_UDG_Setup() failed! : ", 0), 0u)
        << none.Get_Last_Error();
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));
}

TEST_F(UdgStore, RefusesNamesThatWouldLeaveTheFolderOrNotListBack)
{
    // Files that a refused name would reach: none of them is read, written or deleted.
    write_bytes(tmp / "outside.xml", "keep");
    // These files exist under names that are refused, so a failed open or delete cannot be put
    // down to a missing file.
    write_bytes(dir / "a.b.xml", "keep");
    write_bytes(dir / " pad.xml", "keep");
    // The name with a zero byte is built with its length given, because the literal alone would
    // end at that byte. The last name with escapes is the UTF-8 form of a control character beyond
    // ASCII.
    const std::vector<std::string> refused = {
        "", " ", "../outside", "..", ".", "a.b", "a/b", "a\\b", " pad", "pad ", "a\tb", "a\nb",
        std::string("a\0b", 3), "a\x7f", "a\xc2\x85", "C:x", "/tmp/x",
    };
    for (const std::string& name : refused) {
        // The check is static, so a caller can test a name without having a store.
        EXPECT_FALSE(CUDG_CONTAINER_T2::Is_Name_Allowed(name)) << name;
        CUDG_SETUP s = axis_setup();
        s.strUDG_setup_name = name;
        EXPECT_FALSE(store.Write_Setup_File(s)) << name;
        // Writing, deleting and opening report the same shared text, so a caller can recognise a
        // refused name by comparing with it.
        EXPECT_EQ(store.Get_Last_Error(), CUDG_CONTAINER_T2::Name_Refused_Text) << name;
        EXPECT_FALSE(store.Add_Setup(s)) << name;
        EXPECT_FALSE(store.Save_Setup(s)) << name;
        EXPECT_FALSE(store.Is_Setup_Exist(name)) << name;
        // Deleting a missing file counts as success, so the false here can come from nothing but
        // the refused name.
        EXPECT_FALSE(store.Delete_Setup_File(name)) << name;
        EXPECT_EQ(store.Get_Last_Error(), CUDG_CONTAINER_T2::Name_Refused_Text) << name;
        CUDG_SETUP o;
        EXPECT_FALSE(store.Open_UDG_Setup(name, o)) << name;
        EXPECT_EQ(store.Get_Last_Error(), CUDG_CONTAINER_T2::Name_Refused_Text) << name;
    }
    // The content and both folder lists are checked after all attempts, which would reveal a
    // changed, deleted or newly made file inside the folder or above it.
    EXPECT_EQ(read_bytes(tmp / "outside.xml"), "keep");
    EXPECT_EQ(folder_files(dir), (std::vector<std::string>{" pad.xml", "a.b.xml"}));
    EXPECT_EQ(folder_files(tmp.path()), (std::vector<std::string>{"Data", "outside.xml"}));

    // Blanks inside a name, brackets, dashes and letters beyond ASCII are accepted.
    for (const std::string name : {"Axis", "my setup", "a-b_c (2)", "\xe8\xa8\xad\xe5\xae\x9a"}) {
        EXPECT_TRUE(CUDG_CONTAINER_T2::Is_Name_Allowed(name)) << name;
        CUDG_SETUP s = axis_setup();
        s.strUDG_setup_name = name;
        ASSERT_TRUE(store.Add_Setup(s)) << name << ": " << store.Get_Last_Error();
        EXPECT_TRUE(store.Is_Setup_Exist(name));
        // Add_Setup also refreshes the name list, as no scan is called in between.
        EXPECT_NE(std::find(store.SetupNameList.begin(), store.SetupNameList.end(), name), store.SetupNameList.end());
    }
}

TEST_F(UdgStore, DeletesByIndexAndByName)
{
    for (const char* n : {"one", "two"}) {
        CUDG_SETUP s = axis_setup();
        s.strUDG_setup_name = n;
        ASSERT_TRUE(store.Write_Setup_File(s));
    }
    // Deleting by index works on the scanned list, so the list is filled first.
    ASSERT_TRUE(store.Scan_UDG_Files());
    const auto before = folder_files(dir);
    // With two setups the valid indexes are 0 and 1. An index outside that range, including 2 just
    // past the end, reports success and deletes nothing.
    for (int index : {-1, 2, 100}) {
        EXPECT_TRUE(store.Delete_Setup_By_Index(index)) << index;
        EXPECT_EQ(folder_files(dir), before) << index;
    }
    // The order of the scanned names is not fixed, so the name is read from the list before the
    // deletion.
    const std::string first = store.SetupNameList[0];
    ASSERT_TRUE(store.Delete_Setup_By_Index(0));
    EXPECT_FALSE(fs::exists(dir / (first + ".xml")));
    EXPECT_EQ(store.SetupNameList.size(), 1u);   // rescanned

    const std::string other = store.SetupNameList[0];
    EXPECT_TRUE(store.Delete_Setup_File("gone"));   // a missing file counts as deleted
    EXPECT_TRUE(store.Delete_Setup_File(other));
    // Deleting by name refreshes the list as well, so the last name disappears without another
    // scan.
    EXPECT_TRUE(store.SetupNameList.empty());
    EXPECT_TRUE(folder_files(dir).empty());
}

TEST_F(UdgStore, WritesReplaceTheFileWholeAndAFailedWriteKeepsTheOldOne)
{
    CUDG_SETUP s = axis_setup();
    ASSERT_TRUE(store.Save_Setup(s)) << store.Get_Last_Error();   // no file yet: written
    // A successful save also brings the name list up to date.
    EXPECT_EQ(store.SetupNameList, std::vector<std::string>{"Axis"});
    s.paraGroupList.pop_back();
    // The second write has one group fewer. Reading it back must show a single group, so nothing
    // of the longer first version may remain.
    ASSERT_TRUE(store.Write_Setup_File(s));   // replaced without a question
    CUDG_SETUP back;
    ASSERT_TRUE(store.Open_UDG_Setup("Axis", back));
    EXPECT_EQ(group_names(back), std::vector<std::string>{"Speed loop"});

    // A save that cannot write the whole file (as on a full disk) leaves the last good
    // file and no temporary file beside it.
    const std::string good = read_bytes(dir / "Axis.xml");
    CUDG_SETUP big = axis_setup();
    // 200 more entries of well over ten characters each make the text several thousand bytes long,
    // far beyond the 512 allowed below.
    for (int i = 0; i < 200; ++i) big.paraGroupList[0].paraList.push_back({1, i, "P1.000"});
    {
        // The limit lasts until the end of this block, so the checks that follow run without it.
        testsupport::File_Size_Limit limit(512);
        EXPECT_FALSE(store.Save_Setup(big));
    }
    // Each layer puts its own words in front of the error below it: first the save, then the file
    // write, then the XML step.
    EXPECT_EQ(store.Get_Last_Error().rfind("Add the setup to a file failed! :Unable to save the setup! :"
                                           "Add_UDG_Setup() failed! : ",
                                           0),
              0u)
        << store.Get_Last_Error();
    // The old file must be the same byte for byte, not just readable.
    EXPECT_EQ(read_bytes(dir / "Axis.xml"), good);
    EXPECT_EQ(folder_files(dir), std::vector<std::string>{"Axis.xml"});
}

TEST(UdgStoreFolder, IsTheUsersMadeFromTheShippedOne)
{
    testsupport::Temp_Dir prog, user;
    // While this object lives, the program and user folders point to the two temporary ones. It is
    // declared after them and so ends before they are removed.
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = user.path()}};
    {
        // No shipped folder: nothing is made, and there is nothing to list.
        CUDG_CONTAINER_T2 store;
        // A store made without a path settles on the user's folder, even though that folder does
        // not exist yet.
        EXPECT_EQ(store.Folder(), user / "Data/UDG");
        EXPECT_FALSE(store.Scan_UDG_Files());
        EXPECT_FALSE(fs::exists(user / "Data/UDG"));
    }
    // From now on there is a shipped folder with one setup, and the user's folder is still
    // missing.
    fs::create_directories(prog / "Data/UDG");
    fs::copy_file(kFixtures / "Axis.xml", prog / "Data/UDG/Shipped.xml");
    {
        // A new store is made in each block, because the folder is to be set up afresh by each
        // one.
        CUDG_CONTAINER_T2 store;
        ASSERT_TRUE(store.Scan_UDG_Files());
        // The setup is found in the user's folder, so the shipped files were copied before the
        // scan.
        EXPECT_EQ(store.SetupNameList, std::vector<std::string>{"Shipped"});
        ASSERT_TRUE(store.Delete_Setup_File("Shipped"));
        EXPECT_TRUE(fs::exists(prog / "Data/UDG/Shipped.xml"));   // the shipped file stays
    }
    {
        // The user's folder exists now, although it is empty, and that is enough to keep the
        // shipped files from being copied again.
        CUDG_CONTAINER_T2 store;   // made once: a deleted setup does not come back
        ASSERT_TRUE(store.Scan_UDG_Files());
        EXPECT_TRUE(store.SetupNameList.empty());
    }
}
