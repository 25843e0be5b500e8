#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
using testsupport::read_bytes;
using testsupport::Temp_Dir;
using testsupport::write_bytes;

namespace {

std::vector<std::string> names_in(const std::filesystem::path& dir)
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(IniFile, KeepsFileOrderAndLooksUpCaseInsensitively)
{
    Temp_Dir d;
    write_bytes(d / "a.ini", "[Zeta]\nb=2\na=1\n\n[Alpha]\nKey=C:\\map\\x\n\n");
    IniFile ini(d / "a.ini");
    EXPECT_TRUE(ini.loaded());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(ini.ReadSection("zeta"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(ini.ReadString("ALPHA", "key", "?"), "C:\\map\\x");   // backslashes are literal
    EXPECT_EQ(ini.ReadString("Alpha", "missing", "def"), "def");
    ini.WriteString("alpha", "New", "v");
    ini.WriteString("Beta", "k", "w");
    EXPECT_EQ(ini.ReadSection("Alpha"), (std::vector<std::string>{"Key", "New"}));
    EXPECT_EQ(ini.ReadSections().back(), "Beta");
}

TEST(IniFile, TypedReads)
{
    Temp_Dir d;
    write_bytes(d / "t.ini", "[S]\ni=12\nh=0x10\nd=$FF\nneg=-7\nbad=12abc\nbig=4294967296\nf=2.5\nb=0\nall=0xFFFFFFFF\n");
    IniFile ini(d / "t.ini");
    struct { const char* key; int def; int want; } cases[] = {
        {"i", 0, 12}, {"h", 0, 16}, {"d", 0, 255}, {"neg", 0, -7}, {"bad", 9, 9},
        {"big", 5, 5}, {"missing", 3, 3}, {"all", 0, -1},
    };
    for (auto& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, c.def), c.want) << c.key;
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "f", 0), 2.5);
    EXPECT_FALSE(ini.ReadBool("S", "b", true));
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
}

TEST(IniFile, MissingFileIsAnEmptyTable)
{
    Temp_Dir d;
    IniFile ini(d / "none.ini");
    EXPECT_FALSE(ini.loaded());
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(ini.ReadInteger("Global", "LangSW", 0), 0);
}

TEST(IniFile, RoundTripsEachEncodingByteForByte)
{
    const std::string utf8_text = "[Global]\r\nName=Vadoz \xE4\xBC\xBA\xE6\x9C\x8D\r\nPath=D:\\x\r\n\r\n[B]\r\nk=\r\n\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string code_page;
        IniFile::Encoding enc;
    } cases[] = {
        {"utf8", utf8_text, "", IniFile::Encoding::Utf8},
        {"utf8bom", "\xEF\xBB\xBF" + utf8_text, "", IniFile::Encoding::Utf8Bom},
        {"utf16le", "\xFF\xFE" + utf8_to_utf16le_bytes(utf8_text), "", IniFile::Encoding::Utf16LE},
        {"cp950", from_utf8(utf8_text, "CP950"), "CP950", IniFile::Encoding::CodePage},
    };
    for (auto& c : cases) {
        Temp_Dir d;
        write_bytes(d / "x.ini", c.bytes);
        {
            IniFile ini(d / "x.ini", c.code_page);
            EXPECT_EQ(ini.encoding(), c.enc) << c.name;
            EXPECT_EQ(ini.ReadString("global", "name", ""), "Vadoz \xE4\xBC\xBA\xE6\x9C\x8D") << c.name;
            ASSERT_TRUE(ini.UpdateFile()) << c.name;
        }
        EXPECT_EQ(read_bytes(d / "x.ini"), c.bytes) << c.name;
    }
}

TEST(IniFile, FailedWriteLeavesTheOldFileWhole)
{
    Temp_Dir d;
    const std::string old = "[A]\nk=old\n\n";
    write_bytes(d / "app.ini", old);
    IniFile ini(d / "app.ini");
    ini.WriteString("A", "k", std::string(8192, 'n'));
    {
        // The write stops part way, as on a full disk.
        testsupport::File_Size_Limit limit(4096);
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(read_bytes(d / "app.ini"), old);
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"app.ini"});
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(IniFile(d / "app.ini").ReadString("A", "k", ""), std::string(8192, 'n'));
}

// A name an earlier writer used for its temporary file may be taken by anything, a link to
// another file included: the write never goes through it, and leaves it as it is.
TEST(IniFile, ALeftoverAtATemporaryNameIsNeitherFollowedNorUsed)
{
    Temp_Dir d;
    write_bytes(d / "app.ini", "[A]\nk=old\n");
    write_bytes(d / "other.txt", "someone else's file");
    const auto tmp = d / ("app.ini.tmp" + std::to_string(::getpid()));
    std::filesystem::create_symlink(d / "other.txt", tmp);
    IniFile ini(d / "app.ini");
    ini.WriteString("A", "k", "new");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(read_bytes(d / "app.ini"), "[A]\nk=new\n");
    EXPECT_EQ(read_bytes(d / "other.txt"), "someone else's file");
    EXPECT_TRUE(std::filesystem::is_symlink(tmp));
    EXPECT_EQ(names_in(d.path()), (std::vector<std::string>{"app.ini", "app.ini.tmp" + std::to_string(::getpid()),
                                                            "other.txt"}));
}

// A line break would end the line early and the rest would read back as a key or section
// of its own: such a write is refused, reported without its value, and changes nothing.
TEST(IniFile, AWriteWithALineBreakIsRefusedAndReported)
{
    Temp_Dir d;
    const std::string old = "[A]\nk=old\n";
    write_bytes(d / "app.ini", old);
    std::vector<std::string> reports;
    set_ini_refusal_reporter([&](const std::string& text) { reports.push_back(text); });
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "new\n[B]\nx=1"}, {"A", "k", "secret\r"}, {"A", "k", "\r\n"}, {"A", "new", "one\ntwo"},
        {"A", "k\nz", "v"},           {"A\r", "k", "v"},
    };
    IniFile ini(d / "app.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.value)));
        const size_t before = reports.size();
        ini.WriteString(c.section, c.key, c.value);
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_NE(reports.back().find("line break"), std::string::npos) << reports.back();
        EXPECT_EQ(reports.back().find("secret"), std::string::npos) << reports.back();
        EXPECT_EQ(ini.ReadString("A", "k", "?"), "old");
        EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"A"});
        EXPECT_EQ(ini.ReadSection("A"), std::vector<std::string>{"k"});
    }
    // The other writers go through the same check; a value without a break is written.
    ini.WriteString("A", "k", "tab\tand spaces");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(read_bytes(d / "app.ini"), "[A]\nk=tab\tand spaces\n");
    EXPECT_EQ(reports.size(), std::size(cases));
    set_ini_refusal_reporter(nullptr);
}

// Keys and sections that would not read back as written are refused as line breaks are:
// an "=" in a key splits it, a key starting with ";" or "[" becomes a comment or a section
// line, a "]" in a section's name ends it early, a NUL ends the text. A "=" or ";" inside
// a value reads back whole and is written.
TEST(IniFile, KeysAndSectionsThatWouldNotReadBackAreRefused)
{
    Temp_Dir d;
    write_bytes(d / "app.ini", "[A]\nk=old\n");
    std::vector<std::string> reports;
    set_ini_refusal_reporter([&](const std::string& text) { reports.push_back(text); });
    struct Case {
        std::string section, key, value;
        const char* says;
    } cases[] = {
        {"A", "a=b", "v", "\"=\""},
        {"A", ";k", "v", "starts with"},
        {"A", "  ;k", "v", "starts with"},
        {"A", "[T]", "v", "starts with"},
        {"T]x", "k", "v", "\"]\""},
        {"A", "k", std::string("v\0w", 3), "NUL"},
        {"A", std::string("k\0z", 3), "v", "NUL"},
    };
    IniFile ini(d / "app.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section + " " + c.key);
        const size_t before = reports.size();
        ini.WriteString(c.section, c.key, c.value);
        ASSERT_EQ(reports.size(), before + 1);
        EXPECT_NE(reports.back().find(c.says), std::string::npos) << reports.back();
    }
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(read_bytes(d / "app.ini"), "[A]\nk=old\n");
    ini.WriteString("A", "k2", "x=1; y");
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(d / "app.ini");
    EXPECT_EQ(again.ReadString("A", "k2", ""), "x=1; y");
    EXPECT_EQ(reports.size(), std::size(cases));
    set_ini_refusal_reporter(nullptr);
}

TEST(IniFile, EraseAndDelete)
{
    Temp_Dir d;
    IniFile ini(d / "e.ini");
    ini.WriteString("A", "x", "1");
    ini.WriteString("A", "y", "2");
    ini.WriteString("B", "z", "3");
    ini.DeleteKey("a", "X");
    ini.EraseSection("b");
    EXPECT_EQ(ini.Serialize(), "[A]\ny=2\n\n");
}

TEST(CodePage, ConvertsAtTheBoundaryAndMarksWhatTheTargetCannotHold)
{
    std::string big5 = from_utf8("\xE4\xBC\xBA", "CP950");   // one CJK character, two bytes
    EXPECT_EQ(big5.size(), 2u);
    EXPECT_EQ(to_utf8(big5, "CP950"), "\xE4\xBC\xBA");
    EXPECT_EQ(from_utf8("a\xE2\x82\xAC" "b", "ISO-8859-1"), "a?b");   // the euro sign has no Latin-1 byte
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16("x\xF0\x9F\x98\x80")), "x\xF0\x9F\x98\x80");
    EXPECT_EQ(wide_to_utf8(utf8_to_wide("\xC3\xA9t\xC3\xA9")), "\xC3\xA9t\xC3\xA9");
    EXPECT_THROW(to_utf8("x", "NO-SUCH-CODEPAGE"), std::runtime_error);
}

// Files convert field after field through the same code page: each conversion starts from
// the converter's initial state, whatever the one before left (a shift into JIS mode that
// was never shifted back, a broken sequence), and ASCII comes through with its zero bytes.
TEST(CodePage, EachConversionStartsAfreshWhateverTheOneBeforeLeft)
{
    const std::string kNichi = "\xE6\x97\xA5";   // U+65E5
    const std::string kBad = "\xEF\xBF\xBD";     // U+FFFD
    const struct {
        std::string bytes, code_page, text;
    } rows[] = {
        {"\x1B$BF|", "ISO-2022-JP", kNichi},   // ends still shifted into JIS mode
        {"AB", "ISO-2022-JP", "AB"},
        {"a\xFF" "b", "UTF-8", "a" + kBad + "b"},
        {std::string("a\0b", 3), "UTF-8", std::string("a\0b", 3)},
        {"\xE6\x97", "UTF-8", kBad + kBad},   // cut short at the end: each byte marked
        {"plain", "utf8", "plain"},
        {"\xE6\x97\xA5", "UTF-8", kNichi},
        {"\xA4\xE9", "CP950", kNichi},
        {"AB", "CP950", "AB"},
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& r : rows) EXPECT_EQ(to_utf8(r.bytes, r.code_page), r.text) << r.code_page << " pass " << pass;
}

namespace {

// A file as people leave them: comments of both kinds, blank lines, keys before any
// section, repeated keys and sections, odd spacing, junk lines, no line end at the end.
const std::string kUntidy =
    "; settings of the program\n"
    "# kept by hand\n"
    "Top = 1\n"
    "top=2\n"
    "\n"
    "[Global]\n"
    "  LangSW  =  3  \n"
    "; the language\n"
    "Name=first\n"
    "name=second\n"
    "\n"
    "[Empty]\n"
    "\n"
    "[global]\n"
    "Extra = x\n"
    "Name=third\n"
    "  [ Spaced ]  trailing\n"
    "k=v\n"
    "no equals sign here\n"
    "=no key\n"
    "\t\n"
    "last=end";

std::string crlf(const std::string& s)
{
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST(IniFile, UntidyFileReadsAsTheWindowsReaderDoes)
{
    for (bool windows_ends : {false, true}) {
        SCOPED_TRACE(windows_ends);
        Temp_Dir d;
        write_bytes(d / "u.ini", windows_ends ? crlf(kUntidy) : kUntidy);
        IniFile ini(d / "u.ini");
        struct { const char* section; const char* key; const char* want; } cases[] = {
            {"", "top", "1"},                // the first of repeated keys wins
            {"Global", "LangSW", "3"},       // blanks around names and values go
            {"GLOBAL", "name", "first"},     // also when the repeat is in a repeated section
            {"global", "extra", "x"},        // a repeated section goes on with the first
            {"Spaced", "last", "end"},
            {"Spaced", "k", "v"},
            {"Empty", "k", "?"},
            {"Spaced", "no equals sign here", "?"},
        };
        for (auto& c : cases) EXPECT_EQ(ini.ReadString(c.section, c.key, "?"), c.want) << c.section << "/" << c.key;
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"", "Global", "Empty", "Spaced"}));
        EXPECT_EQ(ini.ReadSection("global"), (std::vector<std::string>{"LangSW", "Name", "Extra"}));
        EXPECT_EQ(ini.ReadSectionValues("Global")[1], (std::pair<std::string, std::string>{"Name", "first"}));
        EXPECT_TRUE(ini.SectionExists("empty"));
        EXPECT_FALSE(ini.ValueExists("Global", "; the language"));
    }
}

TEST(IniFile, UntidyFileIsWrittenBackAsItStoodWithOnlyTheChangeMade)
{
    using Edit = void (*)(IniFile&);
    struct Case {
        const char* name;
        Edit edit;
        std::string from, to;   // the change expected in the file's text
    } cases[] = {
        {"unchanged", [](IniFile&) {}, "", ""},
        {"first of repeated keys", [](IniFile& i) { i.WriteString("global", "NAME", "new"); }, "Name=first", "Name=new"},
        {"spacing kept", [](IniFile& i) { i.WriteString("Global", "LangSW", "44"); }, "  LangSW  =  3  ", "  LangSW  =  44  "},
        {"key before any section", [](IniFile& i) { i.WriteInteger("", "TOP", 9); }, "Top = 1", "Top = 9"},
        {"new key after the last key of the section's first block",
         [](IniFile& i) { i.WriteString("Global", "Added", "a"); }, "name=second\n", "name=second\nAdded=a\n"},
        {"new key before any section", [](IniFile& i) { i.WriteString("", "head", "h"); }, "top=2\n", "top=2\nhead=h\n"},
        {"new key in an empty section", [](IniFile& i) { i.WriteString("Empty", "k", "1"); }, "[Empty]\n", "[Empty]\nk=1\n"},
        {"new section after a last line without line end",
         [](IniFile& i) { i.WriteString("New", "k", "1"); }, "last=end", "last=end\n[New]\nk=1\n\n"},
        {"deleted key, every copy", [](IniFile& i) { i.DeleteKey("GLOBAL", "name"); },
         "Name=first\nname=second\n\n[Empty]\n\n[global]\nExtra = x\nName=third\n",
         "\n[Empty]\n\n[global]\nExtra = x\n"},
        {"erased section, every block",
         [](IniFile& i) { i.EraseSection("global"); },
         "[Global]\n  LangSW  =  3  \n; the language\nName=first\nname=second\n\n[Empty]\n\n[global]\nExtra = x\nName=third\n",
         "[Empty]\n\n"},
    };
    for (bool windows_ends : {false, true}) {
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (windows_ends ? " (CRLF)" : " (LF)"));
            auto conv = [&](const std::string& s) { return windows_ends ? crlf(s) : s; };
            Temp_Dir d;
            write_bytes(d / "u.ini", conv(kUntidy));
            {
                IniFile ini(d / "u.ini");
                c.edit(ini);
                ASSERT_TRUE(ini.UpdateFile());
            }
            std::string want = c.from.empty() ? kUntidy : replaced(kUntidy, c.from, c.to);
            EXPECT_EQ(read_bytes(d / "u.ini"), conv(want));
        }
    }
}

TEST(IniFile, AWriteGoesToTheFirstOfRepeatedKeysAndTheReadFollowsIt)
{
    Temp_Dir d;
    write_bytes(d / "r.ini", "[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n");
    IniFile ini(d / "r.ini");
    ini.WriteString("A", "k", "5");
    ini.WriteString("A", "j", "6");
    EXPECT_EQ(ini.ReadString("a", "k", ""), "5");
    EXPECT_EQ(ini.ReadString("a", "j", ""), "6");
    EXPECT_EQ(ini.Serialize(), "[A]\nk=5\n[B]\n[a]\nk=2\nj=6\n");
    ini.DeleteKey("A", "k");
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    ini.Clear();
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(ini.Serialize(), "");
}

TEST(IniFile, ANewFileTakesTheChosenLineEndAnExistingFileKeepsItsOwn)
{
    Temp_Dir d;
    write_bytes(d / "lf.ini", "[A]\nk=1\n\n");
    struct Case {
        const char* name;
        std::string want;
    } cases[] = {
        {"new.ini", "[S]\r\nk=v\r\nk2=w\r\n\r\n"},
        {"lf.ini", "[A]\nk=1\n\n[S]\nk=v\nk2=w\n\n"},
    };
    for (auto& c : cases) {
        IniFile ini(d / c.name);
        ini.set_new_file_line_end("\r\n");
        ini.WriteString("S", "k", "v");
        ini.WriteString("S", "k2", "w");
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(read_bytes(d / c.name), c.want) << c.name;
    }
}

TEST(IniFile, AFolderInTheFilesPlaceIsNotLoaded)
{
    Temp_Dir d;
    std::filesystem::create_directory(d / "dir.ini");
    IniFile ini(d / "dir.ini");
    EXPECT_FALSE(ini.loaded());
    EXPECT_TRUE(ini.ReadSections().empty());
}

// The merge mode: the file as it stands on disk at the write-back, with this table's
// changes made to it in order; what others wrote meanwhile stays unless changed here.
TEST(IniFile, MergeModeMakesOnlyItsChangesToTheFileOnDisk)
{
    const std::string start = "[Global]\nA=1\nB=2\n[Old]\nx=1\n";
    const std::string edited = "; edited\n[Global]\nA=7\nB=2\nC=3\n[Old]\nx=1\n[PortMap]\n941=/dev/pts/77\n";
    const struct {
        const char* label;
        std::function<void(IniFile&)> change;
        std::string written;   // after the edit on disk and the write-back
    } rows[] = {
        {"nothing changed here", [](IniFile&) {}, edited},
        {"a key changed here wins", [](IniFile& i) { i.WriteString("global", "A", "5"); },
         "; edited\n[Global]\nA=5\nB=2\nC=3\n[Old]\nx=1\n[PortMap]\n941=/dev/pts/77\n"},
        {"a new key and section", [](IniFile& i) { i.WriteString("Global", "D", "4"); i.WriteString("New", "k", "v"); },
         "; edited\n[Global]\nA=7\nB=2\nC=3\nD=4\n[Old]\nx=1\n[PortMap]\n941=/dev/pts/77\n[New]\nk=v\n\n"},
        {"a deleted key and an erased section", [](IniFile& i) { i.DeleteKey("Global", "B"); i.EraseSection("Old"); },
         "; edited\n[Global]\nA=7\nC=3\n[PortMap]\n941=/dev/pts/77\n"},
        {"changes in their order", [](IniFile& i) { i.WriteString("Global", "B", "9"); i.DeleteKey("Global", "B"); i.WriteString("Global", "B", "8"); },
         "; edited\n[Global]\nA=7\nC=3\nB=8\n[Old]\nx=1\n[PortMap]\n941=/dev/pts/77\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        Temp_Dir d;
        write_bytes(d / "APP.ini", start);
        IniFile ini(d / "APP.ini");
        ini.set_merge_on_update(true);
        r.change(ini);
        write_bytes(d / "APP.ini", edited);
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(read_bytes(d / "APP.ini"), r.written);
        // The table is the file it wrote, and a second write-back changes nothing more.
        EXPECT_EQ(ini.Serialize(), r.written);
        write_bytes(d / "APP.ini", r.written + "[Later]\nz=1\n");
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(read_bytes(d / "APP.ini"), r.written + "[Later]\nz=1\n");
    }
}

// Reloading takes what was written into the file while keeping the pending changes; a file
// gone from disk keeps the table, and the write-back then writes it whole.
TEST(IniFile, MergeReloadKeepsPendingChangesAndAFileGoneKeepsTheTable)
{
    Temp_Dir d;
    write_bytes(d / "APP.ini", "[Global]\nA=1\n");
    IniFile ini(d / "APP.ini");
    EXPECT_FALSE(ini.Reload_Merged());   // not in the merge mode
    ini.set_merge_on_update(true);
    ini.WriteString("Global", "A", "2");
    write_bytes(d / "APP.ini", "[Global]\nA=1\n[PortMap]\n941=/dev/pts/77\n");
    ASSERT_TRUE(ini.Reload_Merged());
    EXPECT_EQ(ini.ReadString("PortMap", "941", ""), "/dev/pts/77");
    EXPECT_EQ(ini.ReadString("Global", "A", ""), "2");
    std::filesystem::remove(d / "APP.ini");
    EXPECT_FALSE(ini.Reload_Merged());
    EXPECT_EQ(ini.ReadString("PortMap", "941", ""), "/dev/pts/77");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(read_bytes(d / "APP.ini"), "[Global]\nA=2\n[PortMap]\n941=/dev/pts/77\n");
}
