// The INI listing of a program read back by Python's configparser, an INI reader of its own:
// every section, key and value in the order the listing writes them.
#include "tests/PrEncode/prencode_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <utility>

namespace {

using prencode_test::Program;
using Entries = std::vector<std::pair<std::string, std::string>>;   // ("[section]", "") or (key, value)

// Keys keep their case (optionxform), "%" in operands is a plain character (no
// interpolation), and a repeated section or key is an error (strict).
const char* const Reader = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None, strict=True)
cp.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    cp.read_file(f)
for s in cp.sections():
    print('S\t' + s)
    for k, v in cp.items(s, raw=True):
        print('K\t' + k + '\t' + v)
)";

// Runs the reader script on the file and turns its tab-separated output into one flat list, where
// a section is its bracketed name with an empty value and its keys follow it. Comparing that list
// checks order and membership at once. A non-zero exit code is recorded with EXPECT and the
// function goes on, because gtest's ASSERT cannot be used in a function that returns a value.
Entries read_back(const std::filesystem::path& file)
{
    const auto r = testsupport::run_program({"/usr/bin/python3", "-c", Reader, file.string()});
    EXPECT_EQ(r.exit_code, 0) << r.describe;
    Entries out;
    std::istringstream is(r.out);
    for (std::string line; std::getline(is, line);) {
        if (line.rfind("S\t", 0) == 0) {
            out.emplace_back("[" + line.substr(2) + "]", "");
        } else if (line.rfind("K\t", 0) == 0) {
            // The search starts behind the K and its tab, so the first hit ends the key and later
            // tabs stay in the value. For the key capacity the tab is at 10, and the eight
            // characters from 2 are the key.
            const size_t tab = line.find('\t', 2);
            out.emplace_back(line.substr(2, tab - 2), tab == std::string::npos ? "" : line.substr(tab + 1));
        }
    }
    return out;
}

// Matches what configparser does to the end of a value it reads. Only spaces go, so the comma
// after a row's last word stays.
std::string rstrip(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(PrIniListingPeer, ConfigparserReadsEverySectionKeyAndValueInOrder)
{
    testsupport::Temp_Dir dir;
    Program p(32);
    prencode_test::worked_example(p);
    // Configparser's default settings take a semicolon or hash as a comment at the start of a
    // line, not inside a value, so this text must come back whole.
    p.at(0).strDescription = "100% of P5.3; #1";
    KvrStatement& two = p.add();
    two.AddOperation("Px.xxx@P5.3", "Constant@7", "User[*]@2", "%", true);
    two.strPrIndex = "4|9|";
    ASSERT_TRUE(p.CompileStatement());
    // Called for its effect on the program: the count 12 is what the listing shows as
    // prValueListCount, so the call has to come before the save.
    p.MappingToPrMode(12);
    ASSERT_TRUE(p.Save_As_Text_File(dir / "listing.ini"));

    Entries want{
        {"[Head]", ""},
        {"capacity", "32"},
        {"prValueListCount", "12"},
        {"iCompilerIndex", "25"},
        {"StatementAddressHeader", "60160"},
        {"type_b_ver", "0"},
        {"data_array_base_addr", "9408"},
        {"data_array_size", "800"},
        {"user_array_base_addr", "12160"},
        {"user_array_size", "64"},
        {"[Binary]", ""},
        {"StatementBinary.array.Length(capacity)", "32(sizeof(unsigned short))"},
        {"real size", "25"},
    };
    // The expected rows are built from the image itself, so they check the layout and not the
    // words: eight to a row, keyed by the index of the first, 0x0000 to 0x0018 for a capacity of
    // 32. Words past the used 25 are listed too.
    for (int off = 0; off < 32; off += 8) {
        char key[16];
        std::snprintf(key, sizeof key, "0x%04X", off);
        std::string value;
        for (int i = off; i < off + 8 && i < 32; ++i) {
            char w[16];
            std::snprintf(w, sizeof w, "%04X, ", (*p.StatementBinary)[size_t(i)]);
            value += w;
        }
        want.emplace_back(key, rstrip(value));
    }
    // The worked example takes words 1 to 15, so the second statement starts at 16. Three words
    // for the parameter, three for the constant, two for the target and the end word bring it to
    // 24, and word 0 makes the real size 25.
    want.insert(want.end(), {
        {"[statementsList]", ""},
        {"statementsList->Count", "2"},
        {"[statementList_0]", ""},
        {"headerAddress", "1"},
        {"lastAddress", "15"},
        {"executeSecond", "1990"},
        {"strPrIndex", "3|"},
        {"strDescription", "100% of P5.3; #1"},
        {"ExpressionCount", "2"},
        {"prList.0", "isHex=0, strOpA=User[*]@0, strOpB=Constant@5, strOpC=User[*]@1, strSymbol=+"},
        {"prList.1", "isHex=0, strOpA=Arr[*]@2, strOpB=Constant@10, strOpC=if@FF04, strSymbol=>"},
        {"[statementList_1]", ""},
        {"headerAddress", "16"},
        {"lastAddress", "24"},
        {"executeSecond", "2230"},
        {"strPrIndex", "4|9|"},
        {"strDescription", ""},
        {"ExpressionCount", "1"},
        {"prList.0", "isHex=1, strOpA=Px.xxx@P5.3, strOpB=Constant@7, strOpC=User[*]@2, strSymbol=%"},
        {"[UserData]", ""},
        {"length", "64"},
    });
    EXPECT_EQ(read_back(dir / "listing.ini"), want);
}

// A default-constructed program has no statement list, image or user array. Its sections are still
// written, but without rows of image words, and the list and the user array report a word in place
// of a number.
TEST(PrIniListingPeer, AbsentPartsAreNamed)
{
    testsupport::Temp_Dir dir;
    KvrStatements none;
    ASSERT_TRUE(none.Save_As_Text_File(dir / "none.ini"));
    const Entries want{
        {"[Head]", ""},
        {"capacity", "0"},
        {"prValueListCount", "0"},
        {"iCompilerIndex", "0"},
        {"StatementAddressHeader", "0"},
        {"type_b_ver", "0"},
        {"data_array_base_addr", "0"},
        {"data_array_size", "0"},
        {"user_array_base_addr", "0"},
        {"user_array_size", "0"},
        {"[Binary]", ""},
        {"StatementBinary.array.Length(capacity)", "0(sizeof(unsigned short))"},
        {"real size", "0"},
        {"[statementsList]", ""},
        {"statementsList->Count", "Empty"},
        {"[UserData]", ""},
        {"length", "Enpty"},
    };
    EXPECT_EQ(read_back(dir / "none.ini"), want);
}

} // namespace
