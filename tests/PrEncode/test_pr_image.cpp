// From an image back to statements, the path and jump mappings, copy, compare and the
// listings.
#include "tests/PrEncode/prencode_test_util.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace {

using prencode_test::Log_Capture;
using prencode_test::Program;
using W = std::vector<uint16_t>;

std::string text(const PrExpression& e)
{
    return e.strOpC + " = " + e.strOpA + " " + e.strSymbol + " " + e.strOpB;
}

TEST(PrDisassemble, WorkedExampleComesBackAndCompilesToTheSameWords)
{
    Program p;
    p.load(prencode_test::worked_example_words());
    ASSERT_TRUE(p.Disassemble());
    ASSERT_EQ(p.count(), 1u);
    const KvrStatement& st = p.at(0);
    ASSERT_EQ(st.items.size(), 2u);
    EXPECT_EQ(text(st.items[0]), "User[*]@1 = User[*]@0 + Constant@5");
    EXPECT_EQ(text(st.items[1]), "if@FF04 = Arr[*]@2 > Constant@10");
    EXPECT_FALSE(st.items[0].isHex);
    EXPECT_FALSE(st.items[1].isHex);
    EXPECT_EQ(st.strPrIndex, "");
    EXPECT_EQ(st.headerAddress, 1);
    ASSERT_TRUE(p.CompileStatement());
    EXPECT_EQ(p.used(), prencode_test::worked_example_words());
}

TEST(PrDisassemble, SingleGroups)
{
    struct Case {
        W body;
        const char* expr;
    } cases[] = {
        {{0x5140, 5000, 0x5440, 0x2F80}, "User[*]@0 = Arr[*]@5000  "},          // load from neither array
        {{0x5100, 0xFFFF, 0xFFFF, 0x6900, 0x0527}, "Px.xxx@P5.39 = Constant@-1  "},
        {{0x5F00, 3, 5, 0x5440, 0x24C0}, "Arr[*]@0 = Px.xxx@P5.3  "},
        {{0x2E00, 7, 0, 0x5440, 0x24C2}, "Arr[*]@1 = Mon[*]@7  "},
        {{0x5140, 0x2F80, 0xB040, 0x24C2, 0x5440, 0x24C2}, "Arr[*]@1 = User[*]@0 % Arr[*]@1"},
        {{0x5140, 0x2F80, 0x7100, 1, 0, 0x5440, 0x24C2}, "Arr[*]@1 = User[*]@0 | Constant@1"},
        {{0x5140, 0x2F80, 0x6440, 0x2F82, 0xB430, 0x64FF}, "if@64FF = User[*]@0 <= User[*]@1"},
        {{0x5140, 0x2F80, 0xB411, 0x0001}, "if@0001 = User[*]@0 != "},
    };
    for (const auto& c : cases) {
        Program p;
        W image{uint16_t(c.body.size() + 2)};
        image.insert(image.end(), c.body.begin(), c.body.end());
        image.push_back(0xA100);
        p.load(image);
        ASSERT_TRUE(p.Disassemble()) << c.expr;
        ASSERT_EQ(p.count(), 1u);
        ASSERT_EQ(p.at(0).items.size(), 1u) << c.expr;
        EXPECT_EQ(text(p.at(0).items[0]), c.expr);
    }
}

TEST(PrDisassemble, StatementBoundaries)
{
    for (uint16_t n : {0, 1}) {
        Program p;
        p.add();
        p.load({n, 0xA100, 0xA100});
        ASSERT_TRUE(p.Disassemble());
        EXPECT_EQ(p.count(), 0u);
    }
    Program p;
    p.iCompilerIndex = 77;
    p.load({7, 0x5100, 1, 0, 0xA100, 0xA100, 0xA100});
    ASSERT_TRUE(p.Disassemble());
    ASSERT_EQ(p.count(), 3u);   // the final end word opens no fourth statement
    EXPECT_EQ(p.at(0).headerAddress, 1);
    EXPECT_EQ(p.at(1).headerAddress, 5);
    EXPECT_EQ(p.at(1).lastAddress, 77);
    EXPECT_EQ(p.at(2).headerAddress, 6);
    EXPECT_TRUE(p.at(0).items.empty()) << "a load without a destination adds nothing";
}

TEST(PrDisassemble, FailuresNameTheirCause)
{
    struct Case {
        W image;
        const char* error;
        size_t statements;
    } cases[] = {
        {{6, 0x5100, 1, 0, 0x5740, 5000}, "Error01", 1},
        {{5, 0x5100, 1, 0, 0x5440}, "Error02", 1},   // store address 0 lies in neither array
        {{6, 0x5100, 1, 0, 0x6440, 5000}, "Error03", 1},
        {{4, 0xA100, 0x1234, 0}, "Error04", 2},
        {{4, 0x5700 | 0x12, 0, 0}, "Error04", 1},
        {{4, 0xB405, 0, 0}, "Error04", 1},
        {{5, 0x5100, 1, 0, 0x5440, 0x2F80}, nullptr, 1},   // operand words after the length are read
    };
    for (const auto& c : cases) {
        testsupport::Recording_Ui ui;
        Log_Capture log;
        Program p;
        p.load(c.image);
        const bool ok = p.Disassemble();
        EXPECT_EQ(ok, c.error == nullptr) << (c.error ? c.error : "ok");
        EXPECT_EQ(p.count(), c.statements);
        if (!c.error) continue;
        EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), c.error);
        ASSERT_EQ(ui.pane_lines().size(), 1u);
        EXPECT_NE(ui.pane_lines()[0].find(c.error), std::string::npos);
        EXPECT_TRUE(log.has("KvrStatements::Disassemble"));
    }
}

TEST(PrDisassemble, NeverReadsBeyondTheCapacity)
{
    struct Case {
        int capacity;
        W image;
    } cases[] = {
        {8, {9, 0, 0, 0, 0, 0, 0, 0}},               // length word above the capacity
        {8, {0xFFFF, 0, 0, 0, 0, 0, 0, 0}},
        {4, {4, 0xA100, 0xA100, 0x5100}},            // load constant cut off after its first word
        {4, {4, 0xA100, 0xA100, 0x2E00}},
        {5, {5, 0xA100, 0xA100, 0x2E00, 7}},         // the monitor group's third word is missing
        {5, {5, 0x5100, 1, 0, 0x5F00}},
    };
    for (const auto& c : cases) {
        testsupport::Recording_Ui ui;
        Log_Capture log;
        Program p(c.capacity);
        p.load(c.image);
        EXPECT_FALSE(p.Disassemble()) << c.capacity << " " << c.image[0];
        EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "Byte-code exceeds the capacity!");
        ASSERT_EQ(ui.pane_lines().size(), 1u);
        EXPECT_NE(ui.pane_lines()[0].find("Byte-code exceeds the capacity!"), std::string::npos);
        EXPECT_TRUE(log.has("KvrStatements::Disassemble"));
    }
    Program fits(5);
    fits.load({5, 0x5100, 1, 0, 0xA100});
    EXPECT_TRUE(fits.Disassemble());
}

TEST(PrMapping, PathsBindTheirStatements)
{
    testsupport::Recording_Ui ui;
    Program p;
    p.add().headerAddress = 1;
    p.add().headerAddress = 9;
    std::vector<int32_t> paths(200, 0);
    paths[0] = 0x0B, paths[1] = 1;     // homing: never looked at
    paths[6] = 0x0B, paths[7] = 1;     // 3
    paths[14] = 0x1B, paths[15] = 1;   // 7
    paths[24] = 0x0B, paths[25] = 5;   // 12: no statement starts at 5
    paths[198] = 0x0B, paths[199] = 9; // 99
    ASSERT_TRUE(p.MappingFromPrMode(paths));
    EXPECT_EQ(p.at(0).strPrIndex, "3|7|");
    EXPECT_EQ(p.at(1).strPrIndex, "99|");
    ASSERT_EQ(ui.pane_lines().size(), 1u);
    EXPECT_NE(ui.pane_lines()[0].find("KvrStatements::MappingFromPrMode() Path12 doesn't find the statement index!"),
              std::string::npos);
}

TEST(PrMapping, JumpTargetsAreRenumbered)
{
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"if@0605", "if@6406"},   // false 6 -> stop, true 5 -> 6
        {"if@FF07", "if@FF05"},   // next PR stays
        {"if@0408", "if@0408"},   // outside the range
        {"IF@0605", "IF@0605"},   // only "if" is renumbered
    };
    std::vector<int32_t> map(10, 0);
    map[5] = 6, map[6] = -1, map[7] = 5;
    for (const auto& c : cases) {
        Program p;
        p.add().IfStatement("Arr[*]@1", "Constant@1", c.before, ">");
        ASSERT_TRUE(p.JumpIndexMapping(map, 5, 3)) << c.before;
        EXPECT_EQ(p.at(0).items[0].strOpC, c.after) << c.before;
    }
    Program p;
    EXPECT_FALSE(p.JumpIndexMapping(map, -5, -3));
}

TEST(PrMapping, TargetsBeyondTheMapStay)
{
    testsupport::Recording_Ui ui;
    Program p;
    p.add().IfStatement("Arr[*]@1", "Constant@1", "if@2A03", ">");
    const std::vector<int32_t> map{0, 1, 2, 9};   // knows paths 0..3 only
    ASSERT_TRUE(p.JumpIndexMapping(map, 0, 100));
    EXPECT_EQ(p.at(0).items[0].strOpC, "if@2A09");
    ASSERT_TRUE(p.JumpIndexMapping(std::span<const int32_t>(), 0, 100));
    EXPECT_EQ(p.at(0).items[0].strOpC, "if@2A09");
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST(PrMapping, PrValueListHoldsEachNumbersStatementAddress)
{
    testsupport::Recording_Ui ui;
    Program p;
    p.add().strPrIndex = "3|150|-1|";
    p.add().strPrIndex = "9|";
    p.at(0).headerAddress = 1;
    p.at(1).headerAddress = 12;
    const auto* list = p.MappingToPrMode(100);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ((*list)[size_t(i)], i == 3 ? 1 : i == 9 ? 12 : 0) << i;
    EXPECT_EQ(p.prValueListCount, 100);

    EXPECT_EQ(p.MappingToPrMode(-1), nullptr);
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "UNKE");
    EXPECT_EQ(p.prValueListCount, 100);
    ASSERT_TRUE(p.prValueList.has_value()) << "the list of the last good mapping stays";
    EXPECT_EQ((*p.prValueList)[9], 12);
}

TEST(PrImage, CopyByteCodeFromClipsAndNeverFails)
{
    Log_Capture log;
    Program p;
    std::vector<uint16_t> words(2000);
    for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i + 1);
    p.CopyByteCodeFrom(words, 2000);
    EXPECT_EQ((*p.StatementBinary)[1151], 1152);
    EXPECT_TRUE(log.has("(500)"));
    EXPECT_TRUE(log.has("Copy Byte-code out of range!"));

    Program q(8);
    q.CopyByteCodeFrom(words, -3);
    q.CopyByteCodeFrom(words, 0);
    EXPECT_EQ(q.words(8), W(8, 0));
    q.CopyByteCodeFrom(std::span<const uint16_t>(words).first(2), 6);   // no more than given
    EXPECT_EQ(q.words(8), (W{1, 2, 0, 0, 0, 0, 0, 0}));
}

TEST(PrImage, CopyAndCompare)
{
    Program a;
    prencode_test::worked_example(a);
    a.at(0).strDescription = "note";
    ASSERT_TRUE(a.CompileStatement());
    a.Set_Type_B_Ver(1);
    a.UserData->values[2] = 5;
    a.MappingToPrMode(100);

    KvrStatements b;
    ASSERT_TRUE(b.Copy_Whole_Statements(a));
    EXPECT_EQ(b.type_b_ver, 1);
    EXPECT_EQ(b.iCompilerIndex, 16);
    ASSERT_EQ(b.statementsList->size(), 1u);
    EXPECT_EQ((*b.statementsList)[0]->strDescription, "note");
    EXPECT_TRUE((*b.statementsList)[0]->prList.has_value()) << "rebuilt by the PR value mapping";
    EXPECT_EQ(b.UserData->values[2], 5);
    ASSERT_TRUE(b.prValueList.has_value());
    EXPECT_EQ((*b.prValueList)[3], 1);
    EXPECT_TRUE(a.Compare(b)) << std::string(ErrMsg::Last_Err_Text);
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text),
              "   statementsList is the same !   PrStatementBinary is the same !"
              "   UserData is the same !   prValueList NOT compared!");

    (*b.statementsList)[0]->strDescription = "other";
    (*b.statementsList)[0]->GetPrList();
    EXPECT_TRUE(a.Compare(b)) << "a differing statement does not change the result";

    (*b.StatementBinary)[1000] = 1;   // beyond the used length
    EXPECT_FALSE(a.Compare(b));
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text),
              "   statementsList is not the same at(0)!   PrStatementBinary[1000] is not the same )!"
              "   UserData is the same !   prValueList NOT compared!");

    (*b.statementsList)[0]->strDescription = "note";
    b.AddNewStatement();
    ErrMsg::Last_Err_Text = "before";
    EXPECT_FALSE(b.Compare(a)) << "a shorter partner list fails the comparison";
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "before");
}

TEST(PrImage, CompareTellsAbsentFromEmpty)
{
    KvrStatements none1, none2;
    EXPECT_TRUE(none1.Compare(none2));
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text),
              "   statementsList is the same (all NULL)!   PrStatementBinary is the same (all NULL)!"
              "   UserData is the same (all NULL)!   prValueList is the same (all NULL)!");

    Program p;
    EXPECT_FALSE(none1.Compare(p));
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text),
              ", !capacity, !data_array_base_addr, !user_array_base_addr, !data_array_size, !user_array_size"
              ", !StatementAddressHeader"
              "   statementsList is not the same (NULL)!   PrStatementBinary is not the same (NULL)!"
              "   UserData is not the same (NULL)!   prValueList is the same (all NULL)!");

    Program q;
    q.MappingToPrMode(5);
    EXPECT_FALSE(p.Compare(q));
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text),
              ", !prValueListCount   statementsList is the same !   PrStatementBinary is the same !"
              "   UserData is the same !   prValueList is not the same (NULL)!");
}

TEST(PrListing, ByteCodeRowsOfSixteenWords)
{
    testsupport::Temp_Dir dir;
    Program p;
    prencode_test::worked_example(p);
    p.add().AddOperation("Constant@1", "User[*]@0", false);
    ASSERT_TRUE(p.CompileStatement());   // 22 words: two rows
    ASSERT_TRUE(p.Save_ByteCodes_As_Text(dir / "b.txt"));
    const std::string out = testsupport::read_bytes(dir / "b.txt");
    ASSERT_EQ(out.size(), 2u * 98u);
    EXPECT_EQ(out.substr(0, 98),
              "0016, 5140, 2F80, 5700, 0005, 0000, 5440, 2F82, 5140, 24C4, 6400, 000A, 0000, B404, FF04, A100, \r\n");
    EXPECT_EQ(out.substr(98, 36), "5100, 0001, 0000, 5440, 2F80, A100, ");

    Program small(20);   // the last row ends at the capacity
    small.load({20});
    ASSERT_TRUE(small.Save_ByteCodes_As_Text(dir / "s.txt"));
    EXPECT_EQ(testsupport::read_bytes(dir / "s.txt").size(), 98u + 4 * 6 + 2);

    Program odd(20);
    odd.load({500});   // a length beyond the capacity lists the capacity
    ASSERT_TRUE(odd.Save_ByteCodes_As_Text(dir / "o.txt"));
    EXPECT_EQ(testsupport::read_bytes(dir / "o.txt").size(), 98u + 4 * 6 + 2);

    try {
        p.Save_ByteCodes_As_Text(dir / "missing" / "b.txt");
        ADD_FAILURE() << "no error raised";
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "Write Title Error");
    }
}

TEST(PrListing, IniListingOfASmallImage)
{
    testsupport::Temp_Dir dir;
    Program p(20);
    p.load({3, 0xA100, 0xA100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1234, 0, 0, 0xBEEF});
    testsupport::write_bytes(dir / "l.ini", "[Old]\nkey=1\n");
    ASSERT_TRUE(p.Save_As_Text_File(dir / "l.ini"));
    platform::IniFile ini(dir / "l.ini");
    EXPECT_FALSE(ini.SectionExists("Old"));
    EXPECT_EQ(ini.ReadSection("Binary"), (std::vector<std::string>{"StatementBinary.array.Length(capacity)",
                                                                     "real size", "0x0000", "0x0008", "0x0010"}));
    EXPECT_EQ(ini.ReadString("Binary", "StatementBinary.array.Length(capacity)", ""), "20(sizeof(unsigned short))");
    EXPECT_EQ(ini.ReadString("Binary", "0x0010", ""), "1234, 0000, 0000, BEEF,");
    EXPECT_EQ(ini.ReadString("statementsList", "statementsList->Count", ""), "0");

    KvrStatements none;
    ASSERT_TRUE(none.Save_As_Text_File(dir / "n.ini"));
    platform::IniFile n(dir / "n.ini");
    EXPECT_EQ(n.ReadString("statementsList", "statementsList->Count", ""), "Empty");
    EXPECT_EQ(n.ReadString("UserData", "length", ""), "Enpty");

    testsupport::Recording_Ui ui;
    EXPECT_FALSE(p.Save_As_Text_File(dir / "missing" / "l.ini"));
    EXPECT_EQ(ui.pane_lines().size(), 1u);
}

} // namespace
