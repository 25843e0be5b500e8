// The EDS generator's core: item codes and their read-back rules, the ".edc" project
// against Python's configparser in both directions, the paths of a chosen name, and the
// generator library loaded as the window loads it, its sheet read back by an independent
// EDS reader (tests/tools/eds_reader.py).
#include "edsgen/Mk7_EDS_Generator.h"
#include "platform/DynLib.h"
#include "platform/WholeFile.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"
#include "tools/eds/EDS_Items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sstream>

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) out.push_back(line);
    return out;
}

TEST(EdsItems, CodesAndTheirReadBack)
{
    struct Case {
        const char* name;
        uint16_t code;
        bool monitor;
        int group, index, number;
    } cases[] = {
        {"P2.005", eds::Param_Code(2, 5), false, 2, 5, 0},
        {"P13.127", eds::Param_Code(13, 127), false, 13, 127, 0},
        {"monitor 12", eds::Mon_Code(12), true, 0, 0, 12},
        {"empty", eds::Empty_Code, true, 0, 0, -1},
        {"stored group 14 reads as a monitor item", 0x0E0A, true, 0, 0, -502},
        {"monitor 200", 0x10C8, true, 0, 0, 200},
        {"bit 0 ignored", 0x0205, false, 2, 2, 0},
        {"70000 kept to 16 bits", uint16_t(70000), true, 0, 0, 368},
    };
    EXPECT_EQ(eds::Param_Code(2, 5), 522);
    EXPECT_EQ(eds::Mon_Code(12), 0x100C);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eds::Item it = eds::Decode(c.code);
        EXPECT_EQ(it.monitor, c.monitor);
        if (c.monitor)
            EXPECT_EQ(it.number, c.number);
        else
            EXPECT_EQ(std::pair(it.group, it.index), std::pair(c.group, c.index));
    }
    // Choices whose code would read back as something else are refused.
    EXPECT_TRUE(eds::Param_Fits(0, 0));
    EXPECT_TRUE(eds::Param_Fits(13, 127));
    EXPECT_FALSE(eds::Param_Fits(14, 5));
    EXPECT_FALSE(eds::Param_Fits(1, 130));
    EXPECT_FALSE(eds::Param_Fits(-1, 0));
}

TEST(EdsItems, PathsOfAChosenName)
{
    const std::pair<const char*, const char*> sheets[] = {
        {"/w/Drive1", "/w/Drive1.eds"}, {"/w/Drive1.EDS", "/w/drive1.eds"},
        {"/W/Sub/A.eds.bak", "/W/Sub/a.eds.bak"}, {"/w.EDS/B", "/w.EDS/B.eds"}};
    for (const auto& [chosen, path] : sheets) EXPECT_EQ(eds::Sheet_Path(chosen), path) << chosen;
    const std::pair<const char*, const char*> projects[] = {
        {"/w/Proj", "/w/Proj.edc"}, {"/w/Proj.EDC", "/w/Proj.EDC"}, {"/w/x.edc.old", "/w/x.edc.old"}};
    for (const auto& [chosen, path] : projects) EXPECT_EQ(eds::Project_Path(chosen), path) << chosen;
}

const char* const Ini_Reader = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None, strict=True)
cp.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    cp.read_file(f)
for s in cp.sections():
    print('[' + s + ']')
    for k, v in cp.items(s, raw=True):
        print(k + '=' + v)
)";

const char* const Ini_Writer = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None)
cp.optionxform = str
cp['INFO'] = {'APP': 'Other program', 'VER': '7'}
cp['IN_VALUE'] = {'IN_0': '522', 'IN_3': '70000', 'IN_15': '0xFFFF'}
cp['OUT_VALUE'] = {'OUT_1': '4108'}
cp['NOTES'] = {'who': 'commissioning'}
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    cp.write(f)
)";

TEST(EdsItems, ProjectFileAgainstConfigparser)
{
    testsupport::Temp_Dir dir;
    const std::string file = (dir / "p.edc").string();
    eds::Item_Store s;
    for (int i = 0; i < eds::Item_Count; ++i) {
        s.In_Value[size_t(i)] = uint16_t(i * 2);
        s.Out_Value[size_t(i)] = uint16_t(0xFFFF - i);
    }
    std::string err;
    ASSERT_TRUE(eds::Save_Project(file, "Vadoz Soft 1.0", s, err)) << err;
    auto r = testsupport::run_program({"/usr/bin/python3", "-c", Ini_Reader, file});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    std::vector<std::string> want = {"[INFO]", "APP=Vadoz Soft 1.0", "VER=1", "[IN_VALUE]"};
    for (int i = 0; i < 16; ++i) want.push_back("IN_" + std::to_string(i) + "=" + std::to_string(i * 2));
    want.push_back("[OUT_VALUE]");
    for (int i = 0; i < 16; ++i) want.push_back("OUT_" + std::to_string(i) + "=" + std::to_string(0xFFFF - i));
    EXPECT_EQ(lines_of(r.out), want);

    // A file written by Python: missing keys load 0, 70000 keeps its low 16 bits, hex reads.
    r = testsupport::run_program({"/usr/bin/python3", "-c", Ini_Writer, file});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    eds::Item_Store l;
    l.In_Value.fill(9);
    l.In_Text[0] = "kept";
    ASSERT_TRUE(eds::Load_Project(file, l, err)) << err;
    EXPECT_EQ(l.In_Value[0], 522);
    EXPECT_EQ(l.In_Value[1], 0);
    EXPECT_EQ(l.In_Value[3], 4464);
    EXPECT_EQ(l.In_Value[15], 0xFFFF);
    EXPECT_EQ(l.Out_Value[1], 4108);
    EXPECT_EQ(l.In_Text[0], "kept");
    // Saving over it replaces the keys and keeps the other section.
    ASSERT_TRUE(eds::Save_Project(file, "Vadoz Soft 1.0", s, err)) << err;
    r = testsupport::run_program({"/usr/bin/python3", "-c", Ini_Reader, file});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    const auto back = lines_of(r.out);
    EXPECT_NE(std::find(back.begin(), back.end(), "who=commissioning"), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), "APP=Vadoz Soft 1.0"), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), "IN_3=6"), back.end());

    EXPECT_FALSE(eds::Load_Project((dir / "none.edc").string(), l, err));
    EXPECT_EQ(err, "The file doesn't exist!");
    EXPECT_FALSE(eds::Save_Project((dir / "no/such/folder/p.edc").string(), "x", s, err));
    EXPECT_FALSE(err.empty());
}

// The library as the window uses it: loaded by its full path, its entry points looked up
// by name.
struct Generator {
    Generator() : lib(std::string(VADOZ_BIN_DIR) + "/libMk7_EDS_Generator.so")
    {
        reset = lib.function<decltype(&Reset_String_Array_Size)>("Reset_String_Array_Size");
        set = lib.function<decltype(&Set_String)>("Set_String");
        create = lib.function<decltype(&CreateEDS)>("CreateEDS");
    }
    platform::DynLib lib;
    decltype(&Reset_String_Array_Size) reset = nullptr;
    decltype(&Set_String) set = nullptr;
    decltype(&CreateEDS) create = nullptr;
};

TEST(EdsGenerator, SheetReadBackByAnIndependentReader)
{
    Generator g;
    ASSERT_TRUE(g.lib.is_open()) << g.lib.error();
    ASSERT_TRUE(g.reset && g.set && g.create);
    uint16_t in[16], out[16];
    std::string in_text[16], out_text[16];
    for (int i = 0; i < 16; ++i) {
        in[i] = eds::Param_Code(i % 14, i);
        out[i] = i == 15 ? eds::Empty_Code : eds::Mon_Code(i);
        in_text[i] = "P" + std::to_string(i % 14) + "." + std::to_string(i) + " speed; \"limit\" $ 5";
        out_text[i] = i == 15 ? "" : "[" + std::to_string(i) + "]Feedback";
    }
    // Texts beyond ASCII: each character (UTF-8 of two, three and four bytes, a stray
    // byte) is one '?' in the ASCII sheet.
    in_text[3] = "Drehzahl \xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80 \xFF end";
    const std::string in3_shown = "Drehzahl ? ? ? ? end";
    const std::time_t before = std::time(nullptr);
    g.reset(16);
    for (int i = 0; i < 16; ++i) {
        g.set(0, i, in_text[i].c_str(), int32_t(in_text[i].size()));
        g.set(1, i, out_text[i].c_str(), int32_t(out_text[i].size()));
    }
    std::vector<char> buf(65535);
    int32_t len = -1;
    ASSERT_EQ(g.create(in, 16, out, 16, buf.data(), int32_t(buf.size()), &len), 0);
    ASSERT_GT(len, 0);
    testsupport::Temp_Dir dir;
    const std::string file = (dir / "drive1.eds").string();
    ASSERT_TRUE(platform::write_whole_file(file, std::string_view(buf.data(), size_t(len))));
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", std::string(VADOZ_TEST_SOURCE_DIR) + "/tests/tools/eds_reader.py", file});
    ASSERT_EQ(r.exit_code, 0) << r.describe << r.err;
    std::vector<std::string> got = lines_of(r.out);
    // The creation stamp is the generation's local date and time.
    ASSERT_GE(got.size(), 2u);
    const std::time_t after = std::time(nullptr);
    std::vector<std::string> stamps;
    for (std::time_t t = before; t <= after; ++t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char b[64];
        std::strftime(b, sizeof b, "CreateDate|%m-%d-%Y\nCreateTime|%H:%M:%S", &tm);
        stamps.push_back(b);
    }
    EXPECT_NE(std::find(stamps.begin(), stamps.end(), got[0] + "\n" + got[1]), stamps.end()) << got[0] << " " << got[1];
    got.erase(got.begin(), got.begin() + 2);
    std::vector<std::string> want;
    for (int i = 0; i < 16; ++i) {
        std::string t = i == 3 ? in3_shown : in_text[i];
        for (char& c : t) c = c == '"' ? '\'' : c;
        want.push_back("Param" + std::to_string(i + 1) + "|IN_VALUE_" + std::to_string(i + 1) + "|" +
                       std::to_string(in[i]) + "|" + t);
    }
    for (int i = 0; i < 16; ++i)
        want.push_back("Param" + std::to_string(i + 17) + "|OUT_VALUE_" + std::to_string(i + 1) + "|" +
                       std::to_string(out[i]) + "|" + out_text[i]);
    std::string in_members, out_members;
    for (int i = 1; i <= 16; ++i) in_members += (i > 1 ? " Param" : "Param") + std::to_string(i);
    for (int i = 17; i <= 32; ++i) out_members += (i > 17 ? " Param" : "Param") + std::to_string(i);
    want.push_back("Assem100|Input|32|" + in_members);
    want.push_back("Assem150|Output|32|" + out_members);
    want.push_back("Connection1|0x04010002|0x44640405|Assem150|Assem100|Exclusive Owner|20 04 24 01 2C 96 2C 64");
    want.push_back("[File] [Device] [Device Classification] [Params] [Assembly] [Connection Manager]");
    EXPECT_EQ(got, want);
}

TEST(EdsGenerator, RefusesWhatItCannotDo)
{
    Generator g;
    ASSERT_TRUE(g.create);
    uint16_t codes[16] = {};
    std::vector<char> buf(65535, 'x');
    int32_t len = -1;
    struct Case {
        const char* name;
        const uint16_t* in;
        int32_t in_n;
        char* b;
        int32_t size;
        uint8_t result;
    } cases[] = {
        {"buffer too small", codes, 16, buf.data(), 100, 1},
        {"no buffer", codes, 16, nullptr, 100, 2},
        {"negative count", codes, -1, buf.data(), 65535, 2},
        {"no codes", nullptr, 16, buf.data(), 65535, 2},
        {"too many items", codes, 5000, buf.data(), 65535, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        len = -1;
        EXPECT_EQ(g.create(c.in, c.in_n, codes, 16, c.b, c.size, &len), c.result);
        EXPECT_EQ(len, 0);
        EXPECT_EQ(buf[0], 'x');   // nothing written
    }
    EXPECT_EQ(g.create(codes, 16, codes, 16, buf.data(), 100, nullptr), 2);
    // Texts past the list size or of an unknown list are ignored; a text ends at its NUL.
    g.reset(2);
    g.set(0, 2, "far", 3);
    g.set(2, 0, "list", 4);
    g.set(0, 1, "ab\0cd", 5);
    ASSERT_EQ(g.create(codes, 2, codes, 0, buf.data(), 65535, &len), 0);
    const std::string sheet(buf.data(), size_t(len));
    EXPECT_NE(sheet.find("\"ab\""), std::string::npos);
    EXPECT_EQ(sheet.find("far"), std::string::npos);
}

} // namespace
