// The compiler and the program object: the image word by word, costs, limits, failures, the
// statement list operations, allocation and the user array.
#include "tests/PrEncode/prencode_test_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>

namespace {

using prencode_test::Log_Capture;
using prencode_test::Program;
using W = std::vector<uint16_t>;

// Word 0 is the image length, itself included, so 16 covers the 15 statement words at 1 to 15.
// Asking for 17 words also shows that nothing was written behind the end. The cost 1990 is the sum
// of the two expressions, 1195 for the addition and 795 for the condition.
TEST(PrCompile, WorkedExampleWordForWord)
{
    Program p;
    prencode_test::worked_example(p);
    ASSERT_TRUE(p.CompileStatement());
    EXPECT_EQ(p.words(17), [] {
        // The helper returns a reference to a shared static vector, so the copy keeps the added 0
        // out of other tests.
        W w = prencode_test::worked_example_words();
        w.push_back(0);
        return w;
    }());
    EXPECT_EQ(p.iCompilerIndex, 16);
    EXPECT_EQ(p.at(0).headerAddress, 1);
    EXPECT_EQ(p.at(0).lastAddress, 15);
    EXPECT_EQ(p.at(0).executeSecond, 1990);
}

// One expression per row: the words after word 0 and before the end word, and the cost.
struct Row {
    const char* a;
    const char* b;
    const char* c;
    const char* symbol;
    W words;
    int cost;
};

TEST(PrCompile, EveryGroupEncodesAsDocumented)
{
    // Constants are stored low word first: 65536 gives 0x0000, 0x0001. An array element takes two
    // words, so Arr 799 is at 9408 + 2 * 799 = 11006 and User 63 at 0x2F80 + 126. A parameter that
    // is read has index and group in words of their own, 3 then 5 for P5.3, while a target
    // parameter packs them into one, 0x0527 for group 5 and index 39.
    const Row rows[] = {
        {"Constant@-1", "", "User[*]@0", "", {0x5100, 0xFFFF, 0xFFFF, 0x5440, 0x2F80}, 790},
        {"Constant@65536", "", "User[*]@0", "", {0x5100, 0x0000, 0x0001, 0x5440, 0x2F80}, 790},
        {"Constant@-2", "", "Arr[*]@799", "", {0x5100, 0xFFFE, 0xFFFF, 0x5440, 11006}, 790},
        {"Mon[*]@7", "", "User[*]@63", "", {0x2E00, 7, 0, 0x5440, 0x2F80 + 126}, 400},
        {"Px.xxx@P5.3", "", "Px.xxx@P5.039", "", {0x5F00, 3, 5, 0x6900, 0x0527}, 2525},
        {"Arr[*]@1", "Arr[*]@3", "User[*]@2", "+", {0x5140, 0x24C2, 0x5740, 0x24C6, 0x5440, 0x2F84}, 1195},
        {"User[*]@0", "Constant@5", "User[*]@1", "-", {0x5140, 0x2F80, 0x5A00, 5, 0, 0x5440, 0x2F82}, 1190},
        {"User[*]@0", "User[*]@4", "User[*]@1", "*", {0x5140, 0x2F80, 0x5D40, 0x2F88, 0x5440, 0x2F82}, 1285},
        {"User[*]@0", "Constant@2", "User[*]@1", "/", {0x5140, 0x2F80, 0x6100, 2, 0, 0x5440, 0x2F82}, 1365},
        {"User[*]@0", "Constant@2", "User[*]@1", "%", {0x5140, 0x2F80, 0xB000, 2, 0, 0x5440, 0x2F82}, 1360},
        {"User[*]@0", "Constant@2", "User[*]@1", "&", {0x5140, 0x2F80, 0x7000, 2, 0, 0x5440, 0x2F82}, 1195},
        {"User[*]@0", "Constant@2", "User[*]@1", "|", {0x5140, 0x2F80, 0x7100, 2, 0, 0x5440, 0x2F82}, 1195},
        // Without both a symbol and B, an operation is an assignment.
        {"User[*]@0", "Constant@2", "User[*]@1", "", {0x5140, 0x2F80, 0x5440, 0x2F82}, 790},
        {"User[*]@0", "", "User[*]@1", "+", {0x5140, 0x2F80, 0x5440, 0x2F82}, 790},
        // Conditions.
        {"Arr[*]@2", "Constant@10", "if@FF04", ">", {0x5140, 0x24C4, 0x6400, 10, 0, 0xB404, 0xFF04}, 795},
        {"Arr[*]@2", "User[*]@3", "IF@6405", ">=", {0x5140, 0x24C4, 0x6440, 0x2F86, 0xB414, 0x6405}, 795},
        {"Arr[*]@2", "Arr[*]@3", "if@0102", "<", {0x5140, 0x24C4, 0x6440, 0x24C6, 0xB420, 0x0102}, 795},
        {"Arr[*]@2", "Constant@-1", "if@FFFF", "<=", {0x5140, 0x24C4, 0x6400, 0xFFFF, 0xFFFF, 0xB430, 0xFFFF}, 795},
        {"Arr[*]@2", "Constant@1", "if@0001", "==", {0x5140, 0x24C4, 0x6400, 1, 0, 0xB410, 0x0001}, 795},
        {"Arr[*]@2", "Constant@1", "if@0001", "!=", {0x5140, 0x24C4, 0x6400, 1, 0, 0xB411, 0x0001}, 795},
        {"Arr[*]@2", "Constant@1", "if@0001", "<>", {0x5140, 0x24C4, 0x6400, 1, 0, 0xB411, 0x0001}, 795},
        {"Arr[*]@2", "", "if@0001", ">", {0x5140, 0x24C4, 0xB404, 0x0001}, 390},   // no compare operand
        // An empty C contributes only A's words.
        {"Constant@3", "", "", "", {0x5100, 3, 0}, 390},
    };
    for (const Row& r : rows) {
        Program p;
        KvrStatement& st = p.add();
        // The expression is put straight into the list, so operations and conditions take the same
        // route and reach the compiler exactly as the row spells them.
        st.items.push_back({r.a, r.b, r.c, r.symbol, false});
        ASSERT_TRUE(p.CompileStatement()) << r.a << " " << r.symbol << " " << r.b << " -> " << r.c;
        // Two more than the row's words: the length word itself and the end word. The five words
        // of the first row give 7.
        W expect{uint16_t(r.words.size() + 2)};
        expect.insert(expect.end(), r.words.begin(), r.words.end());
        expect.push_back(0xA100);
        EXPECT_EQ(p.used(), expect) << r.a << " " << r.symbol << " " << r.b << " -> " << r.c;
        // The costs add up by operand: reading a constant alone is 390 and storing to a user
        // element adds 400, which gives the 790 of the plain assignments.
        EXPECT_EQ(st.executeSecond, r.cost) << r.a << " " << r.symbol << " " << r.b << " -> " << r.c;
    }
}

// An empty list still compiles, to a length word of 1. A statement without expressions is just its
// end word, so its first and last address are the same.
TEST(PrCompile, EmptyListsAndStatements)
{
    Program none;
    ASSERT_TRUE(none.CompileStatement());
    EXPECT_EQ(none.words(2), (W{1, 0}));

    Program two;
    two.add();
    two.add();
    ASSERT_TRUE(two.CompileStatement());
    EXPECT_EQ(two.words(4), (W{3, 0xA100, 0xA100, 0}));
    EXPECT_EQ(two.at(0).headerAddress, 1);
    EXPECT_EQ(two.at(1).headerAddress, 2);
    EXPECT_EQ(two.at(1).lastAddress, 2);
}

TEST(PrCompile, FailuresLeaveEveryImageWordAsItWas)
{
    // Takes the messages that the failing compiles put out.
    testsupport::Recording_Ui ui;
    struct Case {
        const char* what;
        const char* a;
        const char* b;
        const char* c;
        const char* symbol;
    } cases[] = {
        {"element beyond the data array", "Arr[*]@800", "", "User[*]@0", ""},
        {"negative element", "User[*]@-1", "", "User[*]@0", ""},
        {"element beyond the user array", "Constant@1", "", "User[*]@64", ""},
        {"C a monitor item", "Constant@1", "", "Mon[*]@1", ""},
        {"C a constant", "Constant@1", "", "Constant@1", ""},
        {"C of no known kind", "Constant@1", "", "Foo@1", ""},
        {"A of no known kind", "Foo@1", "", "User[*]@0", ""},
        {"A not kind@value", "Constant", "", "User[*]@0", ""},
        {"constant not a number", "Constant@abc", "", "User[*]@0", ""},
        {"constant beyond 32 bits", "Constant@4294967296", "", "User[*]@0", ""},
        {"B not kind@value", "Constant@1", "5", "User[*]@0", "+"},
        {"B a monitor item", "Constant@1", "Mon[*]@1", "User[*]@0", "+"},
        {"unknown operator", "Constant@1", "Constant@1", "User[*]@0", "^"},
        {"unknown comparison", "Constant@1", "Constant@1", "if@0001", "=>"},
        {"compare with a parameter", "Constant@1", "Px.xxx@P5.3", "if@0001", ">"},
        {"jump word not hexadecimal", "Constant@1", "Constant@1", "if@zz", ">"},
    };
    for (const auto& c : cases) {
        Program p;
        // A longer earlier program fills the image; its words must all survive.
        for (int i = 0; i < 5; ++i) p.add().AddOperation("Constant@7", "User[*]@0", false);
        ASSERT_TRUE(p.CompileStatement());
        // The whole capacity is compared, not just the used length, so a stray write behind the
        // program would show as well.
        const W before(p.StatementBinary->begin(), p.StatementBinary->end());
        p.add().items.push_back({c.a, c.b, c.c, c.symbol, false});
        p.at(0).items.clear();   // the failed attempt would write new words from word 1 on
        EXPECT_FALSE(p.CompileStatement()) << c.what;
        EXPECT_EQ(W(p.StatementBinary->begin(), p.StatementBinary->end()), before) << c.what;
    }
}

// A failed compile leaves the image alone but not the bookkeeping. The first statement finished at
// 1 to 6; the second got its start address 7, the three words of its constant, which bring the
// index to 10, and their cost of 390 before its target was refused. These fields are therefore no
// sign that a compile succeeded.
TEST(PrCompile, FailedCompileKeepsTheAddressesItReached)
{
    Program p;
    p.add().AddOperation("Constant@1", "User[*]@0", false);
    p.add().AddOperation("Constant@1", "Mon[*]@0", false);
    EXPECT_FALSE(p.CompileStatement());
    EXPECT_EQ(p.at(0).headerAddress, 1);
    EXPECT_EQ(p.at(0).lastAddress, 6);
    EXPECT_EQ(p.at(1).headerAddress, 7);
    EXPECT_EQ(p.at(1).executeSecond, 390);
    EXPECT_EQ(p.iCompilerIndex, 10);
    EXPECT_EQ((*p.StatementBinary)[0], 0);
    EXPECT_EQ((*p.StatementBinary)[1], 0);
}

TEST(PrCompile, ParameterOperandWithoutGroupAndIndexFailsAndIsNamed)
{
    for (const char* a : {"Px.xxx@P5", "Constant@1"}) {
        for (const char* c : {"User[*]@0", "Px.xxx@P5"}) {
            // This pair is valid and would compile; the other three each hold a parameter without
            // an index.
            if (std::string(a) == "Constant@1" && std::string(c) == "User[*]@0") continue;
            testsupport::Recording_Ui ui;
            Log_Capture log;
            Program p;
            p.add().AddOperation(a, c, false);
            EXPECT_FALSE(p.CompileStatement()) << a << " -> " << c;
            EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "Parameter operand is not Px.xxx: P5");
            const auto pane = ui.pane_lines();
            ASSERT_EQ(pane.size(), 1u);
            EXPECT_NE(pane[0].find("Parameter operand is not Px.xxx: P5"), std::string::npos) << pane[0];
            EXPECT_TRUE(log.has("Parameter operand is not Px.xxx: P5"));
            // A is encoded before C, and the compile stops at the first failure. With both
            // operands bad the log names EncodeOpA, and there is a single message.
            EXPECT_TRUE(log.has(std::string("KvrStatements::") + (std::string(a) == "Constant@1" ? "EncodeOpC" : "EncodeOpA")));
        }
    }
}

// An index outside the array gets the general text, which does not name the operand. The function
// name in the log is what tells which encoder gave up.
TEST(PrCompile, OtherEncoderFailuresAreLoggedAsUnke)
{
    testsupport::Recording_Ui ui;
    Log_Capture log;
    Program p;
    p.add().AddOperation("Arr[*]@800", "User[*]@0", false);
    EXPECT_FALSE(p.CompileStatement());
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "UNKE");
    ASSERT_EQ(ui.pane_lines().size(), 1u);
    EXPECT_NE(ui.pane_lines()[0].find("UNKE"), std::string::npos);
    EXPECT_TRUE(log.has("(400)"));
    EXPECT_TRUE(log.has("KvrStatements::EncodeOpA"));
}

TEST(PrCompile, TheImageHoldsAtMostCapacityMinusOneWords)
{
    {
        // The monitor operand fills words 1 to 3 and the index reaches the capacity before the end
        // word has a place. The image still reads all zeros, as a failed compile stores nothing in
        // it.
        Program p(4);
        p.add().AddOperation("Mon[*]@1", "", false);
        EXPECT_FALSE(p.CompileStatement());
        EXPECT_EQ(p.iCompilerIndex, 4);
        EXPECT_EQ(p.words(4), (W{0, 0, 0, 0}));
    }
    {
        Program p(5);   // three words of A, the end word: 5 words with word 0 -> too many
        p.add().AddOperation("Constant@1", "", false);
        EXPECT_FALSE(p.CompileStatement());
    }
    {
        Program p(6);   // 5 words used, capacity - 1
        p.add().AddOperation("Constant@1", "", false);
        ASSERT_TRUE(p.CompileStatement());
        EXPECT_EQ(p.words(6), (W{5, 0x5100, 1, 0, 0xA100, 0}));
    }
}

// Compiling an empty list over a loaded image replaces word 0 and leaves the old words 1 to 7 in
// place. Code that reads an image must go by the length in word 0 and not look for a zero.
TEST(PrCompile, WordsBeyondTheLengthAreNotCleared)
{
    Program p(8);
    p.load({0, 1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(p.CompileStatement());
    EXPECT_EQ(p.words(8), (W{1, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(PrCompile, GetStatementCreatesForAnUnservedNumberAndRecompiles)
{
    Program p;
    KvrStatement& first = p.add();
    first.strPrIndex = "2|40|";
    first.AddOperation("Constant@1", "User[*]@0", false);
    EXPECT_EQ(p.GetStatement(40, false), &first);
    // Numbers are matched as whole entries between the bars: 4 must not be found inside the 40 of
    // "2|40|".
    EXPECT_EQ(p.GetStatement(4, false), nullptr);
    EXPECT_EQ(p.GetStatementIndex(2), 0);
    EXPECT_EQ(p.GetStatementIndex(4), -1);
    EXPECT_EQ((*p.StatementBinary)[0], 0) << "looking up compiles nothing";

    // Creating also compiles. The first statement takes words 1 to 6, so the new empty one is a
    // single end word at 7, and the length becomes 8. The new entry is written as "4" without a
    // closing bar, and the lookup finds it in that form too.
    KvrStatement* made = p.GetStatement(4, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->strPrIndex, "4");
    EXPECT_EQ(p.count(), 2u);
    EXPECT_EQ(p.GetStatementIndex(4), 1);
    EXPECT_EQ((*p.StatementBinary)[0], 8);
    EXPECT_EQ(made->headerAddress, 7);
}

// The arguments of ChangeStatementIndex are a PR number and a zero-based statement position. The
// number is taken out of the statement that served it and appended to the new one, so a number has
// one statement at a time.
TEST(PrCompile, PrNumbersMoveBetweenStatements)
{
    Program p;
    p.add().strPrIndex = "1|2|";
    p.add().strPrIndex = "3|";
    EXPECT_TRUE(p.ChangeStatementIndex(2, 1));
    EXPECT_EQ(p.at(0).strPrIndex, "1|");
    EXPECT_EQ(p.at(1).strPrIndex, "3|2|");
    EXPECT_TRUE(p.ChangeStatementIndex(2, 1));   // already there: still one entry
    EXPECT_EQ(p.at(1).strPrIndex, "3|2|");

    // PR 1 and PR 3 trade statements. Each number is removed and the other appended, which is why
    // the second list reads "2|1|" and not "1|2|".
    EXPECT_TRUE(p.ExchangePrIndex(1, 3));
    EXPECT_EQ(p.at(0).strPrIndex, "3|");
    EXPECT_EQ(p.at(1).strPrIndex, "2|1|");

    EXPECT_TRUE(p.ExchangePrIndex(2, 1));        // one statement serves both: only the first stays
    // After this PR 1 is in neither list, so an exchange within one statement costs the second
    // number its statement.
    EXPECT_EQ(p.at(1).strPrIndex, "2|");

    testsupport::Recording_Ui ui;
    EXPECT_FALSE(p.ChangeStatementIndex(3, 2));   // no statement at position 2
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "UNKE");
}

TEST(PrCompile, ListEditsCheckTheirPositions)
{
    testsupport::Recording_Ui ui;
    Program p;
    p.add().AddOperation("Constant@1", "User[*]@0", false);
    p.add().AddOperation("Constant@2", "User[*]@1", true);
    p.at(0).strPrIndex = "7|";
    p.at(0).strDescription = "kept";

    // The arguments are source and target position. Copying a statement onto itself succeeds, and
    // a position outside the list is refused without a message.
    EXPECT_TRUE(p.CopyStatement(1, 1));
    EXPECT_FALSE(p.CopyStatement(0, 2));
    EXPECT_FALSE(p.CopyStatement(-1, 0));
    EXPECT_TRUE(ui.pane_lines().empty());
    // The expressions and their hex flags are copied; the PR numbers and the description stay with
    // the target. Copying the numbers as well would make two statements serve the same path.
    EXPECT_TRUE(p.CopyStatement(1, 0));
    ASSERT_EQ(p.at(0).items.size(), 1u);
    EXPECT_EQ(p.at(0).items[0].strOpA, "Constant@2");
    EXPECT_TRUE(p.at(0).items[0].isHex);
    EXPECT_EQ(p.at(0).strPrIndex, "7|");
    EXPECT_EQ(p.at(0).strDescription, "kept");

    EXPECT_FALSE(p.DeleteStatement(2));
    EXPECT_FALSE(p.DeleteStatement(-1));
    EXPECT_EQ(p.count(), 2u);
    EXPECT_TRUE(p.DeleteStatement(0));
    EXPECT_EQ(p.count(), 1u);
    // One message for each refused delete, unlike the refused copies above, which stay silent.
    EXPECT_EQ(ui.pane_lines().size(), 2u);
}

TEST(PrCompile, AllocationStates)
{
    KvrStatements none;
    EXPECT_FALSE(none.statementsList.has_value());
    EXPECT_FALSE(none.StatementBinary.has_value());
    EXPECT_EQ(none.UserData, nullptr);
    // The second argument is what the lookup returns when it finds nothing; it also holds for a
    // program without a list.
    EXPECT_EQ(none.GetStatementIndex(1, -7), -7);
    {
        testsupport::Recording_Ui ui;
        EXPECT_FALSE(none.AddNewStatement());
        EXPECT_FALSE(none.CompileStatement());
    }

    Program p;
    EXPECT_EQ(p.StatementAddressHeader, 60160);
    EXPECT_EQ(p.capacity, 1152);
    EXPECT_EQ(p.StatementBinary->size(), 1152u);
    EXPECT_EQ(p.data_array_base_addr, 9408);
    EXPECT_EQ(p.user_array_base_addr, 12160);
    EXPECT_EQ(p.data_array_size, 800);
    EXPECT_EQ(p.user_array_size, 64);
    ASSERT_NE(p.UserData, nullptr);
    EXPECT_EQ(p.UserData->arrayLength, 64);
    EXPECT_TRUE(p.statementsList.has_value());
    EXPECT_TRUE(p.statementsList->empty());

    prencode_test::worked_example(p);
    ASSERT_TRUE(p.CompileStatement());
    // Each part gets content first, so that the checks after CleanData can tell cleared from never
    // filled.
    p.UserData->values[3] = 9;
    p.UserData->Set_Comment(3, "c");
    p.MappingToPrMode(10);
    p.Set_Data_Array(100, 10);
    // CleanData empties the contents and keeps the allocation: the list exists with no entries,
    // the image is all zeros and the user array has lost its values and comments. The configured
    // base address 100 survives.
    ASSERT_TRUE(p.CleanData());
    EXPECT_TRUE(p.statementsList.has_value());
    EXPECT_TRUE(p.statementsList->empty());
    EXPECT_EQ(p.words(20), W(20, 0));
    EXPECT_EQ(p.UserData->values[3], 0);
    EXPECT_EQ(p.UserData->Get_Comment(3), "");
    EXPECT_FALSE(p.prValueList.has_value());
    // The mapping itself is gone but its count stays at 10, so the count alone does not show that
    // a mapping exists.
    EXPECT_EQ(p.prValueListCount, 10);
    EXPECT_EQ(p.iCompilerIndex, 0);
    EXPECT_EQ(p.data_array_base_addr, 100);

    // Freeing goes further than cleaning: list, image and user array cease to exist, and the sizes
    // and addresses return to 0 as in a default-constructed program.
    ASSERT_TRUE(p.Free_Alocation());
    EXPECT_FALSE(p.statementsList.has_value());
    EXPECT_FALSE(p.StatementBinary.has_value());
    EXPECT_EQ(p.UserData, nullptr);
    EXPECT_EQ(p.capacity, 0);
    EXPECT_EQ(p.prValueListCount, 0);
    EXPECT_EQ(p.data_array_base_addr, 0);

    testsupport::Recording_Ui ui;
    Log_Capture log;
    // A user array length of 0 is refused, but the image made earlier in the same call remains.
    // After a failed creation the program can be partly allocated, so callers must look at the
    // return value.
    EXPECT_FALSE(p.Create_Alocation(1, 8, 0));
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "Array Length Must Positive Number");
    EXPECT_TRUE(log.has("KvrStatements::Create_Alocation"));
    EXPECT_TRUE(p.StatementBinary.has_value());
    EXPECT_EQ(p.UserData, nullptr);
}

// Index to address throws outside the array, while address to index answers -1. Callers have to
// handle the two directions differently.
TEST(PrCompile, ElementAddresses)
{
    Program p;
    EXPECT_EQ(p.Data_Index_To_Address(799), 11006);
    EXPECT_EQ(p.User_Index_To_Address(0), 12160);
    EXPECT_THROW(p.Data_Index_To_Address(800), platform::app_error);
    EXPECT_THROW(p.User_Index_To_Address(-1), platform::app_error);
    try {
        p.User_Index_To_Address(64);
    } catch (const platform::app_error& e) {
        EXPECT_STREQ(e.what(), "[Alarm] : Address error!!");
    }
    // The distance from the base is halved and cut toward zero, as C++ integer division does: -1
    // gives 0 and 3 gives 1, while 1600 gives 800, one past the last element, and so -1.
    EXPECT_EQ(p.Data_Address_To_Index(9408 - 1), 0);
    EXPECT_EQ(p.Data_Address_To_Index(9408 + 3), 1);
    EXPECT_EQ(p.Data_Address_To_Index(9408 - 2), -1);
    EXPECT_EQ(p.Data_Address_To_Index(9408 + 1600), -1);
    EXPECT_EQ(p.User_Address_To_Index(12160 + 126), 63);
    EXPECT_EQ(p.User_Address_To_Index(12160 + 128), -1);
    // The size is held in 16 bits, so 70000 is read back as 70000 - 65536 = 4464.
    p.Set_User_Array(100, 70000);
    EXPECT_EQ(p.Get_User_Array_Size(), int16_t(70000));
    EXPECT_EQ(p.UserData->arrayLength, 64) << "setting the size does not resize the array";
}

TEST(PrCompile, UserArray)
{
    EXPECT_THROW(CUserArray(0), platform::app_error);
    CUserArray a(3);
    // A comment needs an index from 0 to 2 here. Setting one outside that range returns false, and
    // reading one there gives an empty text instead of an error.
    EXPECT_FALSE(a.Set_Comment(3, "x"));
    EXPECT_FALSE(a.Set_Comment(-1, "x"));
    EXPECT_TRUE(a.Set_Comment(2, "x"));
    EXPECT_EQ(a.Get_Comment(-1), "");
    EXPECT_EQ(a.Get_Comment(3), "");
    EXPECT_EQ(a.Get_Comment(2), "x");
    a.values[1] = 5;

    CUserArray b(1);
    // The target takes over the source's length as well, growing from 1 to 3 elements along with
    // values and comments.
    ASSERT_TRUE(b.Copy(a));
    EXPECT_EQ(b.arrayLength, 3);
    EXPECT_EQ(b.values[1], 5);
    EXPECT_EQ(b.Get_Comment(2), "x");
    EXPECT_TRUE(b.Compare(CUserArray(7))) << "contents are not compared";

    testsupport::Recording_Ui ui;
    CUserArray empty(1);
    // The constructor throws for length 0, so the field is set by hand to reach the empty source
    // case.
    empty.arrayLength = 0;
    EXPECT_FALSE(b.Copy(empty));
    // The refused copy has already changed the target: its length is 0, and even index 0 has no
    // comment left. The old contents of b cannot be relied on after a false return.
    EXPECT_EQ(b.arrayLength, 0);
    EXPECT_EQ(b.Get_Comment(0), "");
    EXPECT_EQ(std::string(ErrMsg::Last_Err_Text), "Size is null!");
}

} // namespace
