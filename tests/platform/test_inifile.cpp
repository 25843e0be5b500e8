#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

using namespace platform;
using testsupport::read_bytes;
using testsupport::Temp_Dir;
using testsupport::write_bytes;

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
    ini.WriteString("A", "k", "new");
    // The temporary file's name is taken by a folder, so the write cannot happen.
    auto tmp = (d / "app.ini").string() + ".tmp" + std::to_string(::getpid());
    std::filesystem::create_directory(tmp);
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(read_bytes(d / "app.ini"), old);
    std::filesystem::remove(tmp);
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(IniFile(d / "app.ini").ReadString("A", "k", ""), "new");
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
