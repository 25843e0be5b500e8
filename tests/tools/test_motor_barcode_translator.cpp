// The motor barcode translator: the three versions, the brand editions and the Tovan
// edition against a small rule file, the defaults without one, the rule file read once
// per translator, and a Python reference written from the rule tables that must give the
// same translations.
#include "platform/AppPaths.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/tools/tools_test_util.h"
#include "device/CMotorBarcodeTranslator_V45.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path rule_path() { return platform::AppPaths::program_path("Data/Config/MotorTransRuleV45.ini"); }

void write_rules(const std::string& text)
{
    std::filesystem::create_directories(rule_path().parent_path());
    std::ofstream(rule_path(), std::ios::binary) << text;
}

const char* const kRules = R"([VER2_BYTE3]
B=b3
[VER2_BYTE8]
Z=z8
[VER3_BYTE1]
E=Ee
K=Kk
[VER3_BYTE2_STD]
B=bS
[VER3_BYTE2_P]
B=bP
[ver3_byte2_e]
b=bE
[VER3_BYTE5]
5=t5
[VER3_BYTE6]
3_t5=six
[VER3_BYTE7_8]
XY=pair
[QUARN_BARCODE]
FBCDEFGH=Quarn-1
[BELLIS_BARCODE]
YBCDEFGH=Bellis-1
[GAM_BARCODE]
[TOVAN_BARCODE]
T1234567=Tovan-1
)";

std::string translate(const std::string& barcode)
{
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    return t.Translate(barcode.c_str(), int(barcode.size()), out);
}

std::string hex(const std::string& s)
{
    static const char* d = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) {
        h += d[c >> 4];
        h += d[c & 15];
    }
    return h;
}

struct Case {
    const char* barcode;
    const char* with_rules;
    const char* without_rules;
    int version;
};

const Case kCases[] = {
    {"MAB1C2ZZ9", "VRM*-MAb31C2Zz89", "VRM*-MAB1C2ZZ9", 2},
    {"EBCD53XY", "EebE-CDt5sixpair", "EB-CD5??XY", 3},
    {"EBCD53XY123", "EebE-CDt5sixpair123", "EB-CD5??XY123", 3},   // 9 onwards kept
    {"AB1CD", "VRM*-AB1CD", "VRM*-AB1CD", 1},
    {"K1XXXXXX", "VRM*-K1XXXXXX", "VRM*-K1XXXXXX", 2},
    {"KBXXXXXX", "KkbS-XXX??XX", "KB-XXX??XX", 3},
    {"PBCD", "PbP-CD", "PB-CD", 3},
    {"eBCD5", "EebS-CDt5", "eB-CD5", 3},   // keys without regard to case; c1 'e' is not "E"
    {"E", "Ee-", "E-", 3},                 // one character: c2 and c3 absent
    {"FBCDEFGHIJ", "Quarn-1", "FBCDEFGH", 3},   // cut to 8 before the look-up
    {"FEBCD53X", "FEBCD53X", "FEBCD53X", 3},     // a brand edition never uses VER3 sections
    {"YBCDEFGH", "Bellis-1", "YBCDEFGH", 3},
    {"GZZZZZZZ", "GZZZZZZZ", "GZZZZZZZ", 3},
    {"F1ABCDEFG", "VRM*-F1ABCDEFG", "VRM*-F1ABCDEFG", 2},   // c2 "1": version 2 first
    {"\xC1\xC2\xC3", "\xC1\xC2-\xC3", "\xC1\xC2-\xC3", 3},
};

// The rule file is read from the program's folder: a temporary one of each test's own,
// so that the tests write and delete their rules there and never the build's shipped file.
class Translator : public ::testing::Test {
protected:
    void SetUp() override { tools_test::temp_root(); }
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path()}};
};

} // namespace

TEST_F(Translator, VersionsAndRulesAsTheTablesSay)
{
    write_rules(kRules);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.barcode);
        CMotorBarcodeTranslator_V45 t;
        std::string out;
        EXPECT_EQ(t.Translate(c.barcode, 0, out), c.with_rules);
        EXPECT_EQ(out, c.with_rules);
        EXPECT_EQ(t.Get_Last_Version(), c.version);
    }
    std::filesystem::remove(rule_path());
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("no rule file: ") + c.barcode);
        EXPECT_EQ(translate(c.barcode), c.without_rules);
    }
}

TEST_F(Translator, EmptyBarcodeAndTheTextUpToTheFirstZero)
{
    write_rules(kRules);
    CMotorBarcodeTranslator_V45 t;
    std::string out = "old";
    EXPECT_EQ(t.Translate("", 0, out), "");
    EXPECT_EQ(out, "");
    EXPECT_EQ(t.Rule_File_Opens(), 0);
    const char with_zero[] = {'A', 'B', '1', '\0', 'Z', 'Z'};
    EXPECT_EQ(t.Translate(with_zero, 6, out), "VRM*-AB1");
    EXPECT_EQ(t.Rule_File_Opens(), 0);   // version 1 needs no rules
}

TEST_F(Translator, RuleFileIsReadOncePerTranslator)
{
    write_rules(kRules);
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    EXPECT_EQ(t.Translate("EBCD53XY", 8, out), "EebE-CDt5sixpair");
    write_rules("[VER3_BYTE1]\nE=changed\n");
    EXPECT_EQ(t.Translate("EBCD53XY", 8, out), "EebE-CDt5sixpair");   // the rules as first read
    EXPECT_EQ(t.Translate_OEM_Barcode(out, "T1234567"), "Tovan-1");
    EXPECT_EQ(t.Rule_File_Opens(), 1);
    CMotorBarcodeTranslator_V45 fresh;
    EXPECT_EQ(fresh.Translate("EBCD53XY", 8, out), "changedB-CD5??XY");
}

TEST_F(Translator, TovanEditionLooksUpTheFirstEightCharacters)
{
    write_rules(kRules);
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    EXPECT_EQ(t.Translate_OEM_Barcode(out, "T1234567XYZ"), "Tovan-1");
    EXPECT_EQ(t.Translate_OEM_Barcode(out, std::string("T12\0\0", 5)), "T12");
    EXPECT_EQ(t.Translate_OEM_Barcode(out, "UNKNOWN-CODE"), "UNKNOWN-");
    EXPECT_EQ(out, "UNKNOWN-");
}

TEST_F(Translator, HooksStillReplaceTheTranslations)
{
    auto saved = Set_Motor_Barcode_Translator_Hooks(
        {[](const std::string& b) { return "hook:" + b; }, [](const std::string&) -> std::string { throw 1; }});
    CMotorBarcodeTranslator_V45 t;
    std::string out;
    EXPECT_EQ(t.Translate("AB1", 3, out), "hook:AB1");
    EXPECT_EQ(t.Translate_OEM_Barcode(out, "T1234567"), "XXXXXXXX");
    Set_Motor_Barcode_Translator_Hooks(saved);
}

// The shipped rule file has every section, and a reference written from the tables
// agrees with the translator on it, on the small rule file and without one.
TEST_F(Translator, PythonReferenceAgrees)
{
    const std::filesystem::path shipped = std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Data/Config/MotorTransRuleV45.ini";
    std::ifstream in(shipped);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string shipped_text = ss.str();
    for (const char* section : {"VER2_BYTE3", "VER2_BYTE8", "VER3_BYTE1", "VER3_BYTE2_STD", "VER3_BYTE2_P",
                                "VER3_BYTE2_E", "VER3_BYTE5", "VER3_BYTE6", "VER3_BYTE7_8", "QUARN_BARCODE",
                                "BELLIS_BARCODE", "GAM_BARCODE", "TOVAN_BARCODE"})
        EXPECT_NE(shipped_text.find(std::string("[") + section + "]"), std::string::npos) << section;

    std::vector<std::string> barcodes;
    for (const Case& c : kCases) barcodes.push_back(c.barcode);
    for (const char* extra : {"ECMA-C20807RS", "PAC1B2RS", "EMA31SXY", "RBC46KSS", "M3S1Z2K", "x", "Z9"})
        barcodes.push_back(extra);
    for (const std::string& rules : {std::string(kRules), shipped_text, std::string()}) {
        SCOPED_TRACE(rules.substr(0, 40));
        if (rules.empty()) std::filesystem::remove(rule_path());
        else write_rules(rules);
        std::vector<std::string> argv = {"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/tests/tools/barcode_reference.py",
                                         rule_path().string()};
        for (const auto& b : barcodes) argv.push_back(hex(b));
        const auto ref = testsupport::run_program(argv);
        ASSERT_EQ(ref.exit_code, 0) << ref.describe << ref.err;
        std::istringstream lines(ref.out);
        for (const auto& b : barcodes) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line)) << b;
            EXPECT_EQ(hex(translate(b)), line == "-" ? "" : line) << b;
        }
    }
}
