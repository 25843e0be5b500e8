/*
 * Pins down the exact results of the string helpers: number parsing, code page conversion, copying
 * and replacing in buffers, printf-style formatting, and the temp folder and local address
 * lookups. Many tests loop over a table of inputs and expected values, so a new edge case is
 * usually one more row. The parsers differ in how they fail: some throw, some return a default or
 * a fixed value, and the tables record which. Settings the helpers read from outside, such as the
 * decimal comma flag, the code page and environment variables, are set through scope objects or
 * inside a fixture that holds one.
 */
#include "app/Str_Utils.h"

#include "app/IniCfg.h"
#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/UiService.h"
#include "tests/support/Code_Page_Scope.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A UI service that keeps message pane lines in memory, so a test can count and read them. Message
// boxes and notices are dropped, and an error box is answered with 1 at once, so no test waits for
// a user.
class PaneRecorder : public platform::UiService {
public:
    void show_message(const std::string&, const std::string&) override {}
    int show_error_box(const std::string&) override { return 1; }
    void add_msg_line(const std::string& text) override { lines.push_back(text); }
    void show_notice(const std::string&) override {}
    double dpi_scale() override { return 1.0; }
    std::vector<std::string> lines;
};

// The size check must come first: with a tail longer than s the unsigned subtraction would wrap
// round to a huge position.
bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Sets or removes an environment variable for the life of the object.
using EnvVar = testsupport::Env_Scope;

// Switches the ANSI code page for one test.
using CodePageScope = testsupport::Code_Page_Scope;

} // namespace

// ---------------------------------------------------------------- MyStrToFloat

class StrUtilsFloat : public ::testing::Test {
protected:
    // Declared before ui_in_use because members are destroyed in reverse order: the recorder has
    // to outlive the scope that refers to it.
    PaneRecorder pane_;
    testsupport::Ui_Scope ui_in_use{pane_};
    // The tests assign IniCfg::bDecimalComma directly in their loops and do not put it back
    // themselves; this scope holds the setting for the life of the fixture.
    testsupport::Value_Scope<bool> comma_kept{IniCfg::bDecimalComma};
};

TEST_F(StrUtilsFloat, ReadsNumbersUnderBothSeparatorSettings)
{
    struct Case {
        const char* text;
        bool comma;
        double value;
    };
    // A dot is read under both settings, a comma only when the flag is set. Blanks, tabs and line
    // ends around the number are ignored. 1e-400 is too small for a double and reads as 0, whereas
    // 1e400 in the next test is an error.
    const Case cases[] = {
        {" 2.5 ", false, 2.5},      {" 2.5 ", true, 2.5},       {"1,5", true, 1.5},
        {"\t-1.25e2\r\n", false, -125.0}, {"-1.25E+2", true, -125.0}, {"+3", false, 3.0},
        {"5.", false, 5.0},         {".5", true, 0.5},          {"7", true, 7.0},
        {"1e-400", false, 0.0},
    };
    for (const Case& c : cases) {
        IniCfg::bDecimalComma = c.comma;
        EXPECT_DOUBLE_EQ(MyStrToFloat(c.text), c.value) << c.text << " comma=" << c.comma;
    }
    // A successful conversion must write nothing to the pane, in any of the cases above.
    EXPECT_TRUE(pane_.lines.empty());
}

// A failure is reported twice, as one pane line and as an exception. The exception quotes the text
// as it stands after the separator swap: with the comma flag set, "1.234,5" becomes "1,234,5",
// which has two separators and is no number.
TEST_F(StrUtilsFloat, NoNumberWritesPaneLineAndThrowsWithReplacedUntrimmedText)
{
    struct Case {
        const char* text;
        bool comma;
        const char* error;
    };
    const Case cases[] = {
        {"abc", false, "Input error! abc"},
        {"abc", true, "Input error! abc"},
        {"1,5", false, "Input error! 1,5"},          // a comma is no separator here
        {" 1.5x ", true, "Input error!  1,5x "},     // after the "." swap, not trimmed
        {"1.234,5", true, "Input error! 1,234,5"},
        {"", false, "Input error! "},
        {".", false, "Input error! ."},
        {"1e", false, "Input error! 1e"},
        {"1 5", false, "Input error! 1 5"},
        {"1.2.3", false, "Input error! 1.2.3"},
        {"1e400", false, "Input error! 1e400"},
        {"inf", false, "Input error! inf"},
    };
    for (const Case& c : cases) {
        IniCfg::bDecimalComma = c.comma;
        // Emptied for each case, so that the count of 1 below belongs to this call alone.
        pane_.lines.clear();
        try {
            MyStrToFloat(c.text);
            ADD_FAILURE() << "no error for '" << c.text << "'";
        } catch (const platform::app_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // An ASSERT, since the next line reads lines[0]. Only the end of the line is compared;
        // whatever precedes it is left open.
        ASSERT_EQ(pane_.lines.size(), 1u) << c.text;
        EXPECT_TRUE(ends_with(pane_.lines[0], "MyStrToFloat() Exception in MotorProfile!")) << pane_.lines[0];
    }
}

// ---------------------------------------------------------------- integers

TEST(StrUtilsInt, MyStrToIntTrimsAndFallsBackToDefault)
{
    struct Case {
        const char* text;
        int def;
        int value;
    };
    // Hex digits are taken as a 32-bit pattern, so 0xFFFFFFFF gives -1, while decimal text has to
    // fit a signed int: 2147483648 is one above INT_MAX and yields the default. Nine hex digits,
    // trailing letters and inner blanks yield the default too.
    const Case cases[] = {
        {"", 7, 7},           {" 12 ", 0, 12},        {"0x10", 0, 16},       {"$ff", 0, 255},
        {"X1F", 0, 31},       {"0xFFFFFFFF", 0, -1},  {"-2147483648", 0, INT_MIN},
        {"2147483648", 7, 7}, {"12a", 7, 7},          {"0x123456789", 7, 7}, {"1 2", 7, 7},
        {"\t-5\n", 0, -5},
    };
    for (const Case& c : cases) EXPECT_EQ(MyStrToInt(c.text, c.def), c.value) << "'" << c.text << "'";
}

TEST(StrUtilsInt64, ConvertsHexAndDecimalForms)
{
    struct Case {
        const char* text;
        int64_t value;
    };
    // Long hex text is split: 0x123456789 has 11 characters, the low eight digits are 23456789 and
    // the high part is 1, so the value is 1 * 2^32 + 0x23456789 = 4886718345. A decimal fraction
    // is cut towards zero, and neither it nor the sign counts towards the digit limit:
    // 1000000000000000000.5 is 21 characters long and still read.
    const Case cases[] = {
        // hexadecimal: whole text up to 10 characters, unsigned 32-bit
        {"0xFFFFFFFF", 4294967295LL},
        {"0x10", 16},
        // 11 to 18 characters: high part and low eight digits
        {"0x123456789", 0x123456789LL},
        {"0x7FFFFFFFFFFFFFFF", INT64_MAX},
        {"0xFFFFFFFFFFFFFFFF", -1},
        {"0x8000000000000000", INT64_MIN},
        {"0x100000000", 4294967296LL},
        {"0x10000000000000000", 0},   // 19 characters: too long
        // decimal
        {"0", 0},
        {"-42", -42},
        {"999999999", 999999999},
        {"1000000000", 1000000000},
        {"-1234567890123", -1234567890123LL},
        {"12.99", 12},
        {"-12.99", -12},
        {"123456789012345678", 123456789012345678LL},
        {"1234567890123456789", 1234567890123456789LL},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"1000000000000000000.5", 1000000000000000000LL},
        {"  1234567890", 1234567890},
        {"12345678901234567890", 0},    // 20 digits: too long
        {"123456789012345678901", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MyStrToInt64(c.text), c.value) << c.text;
}

TEST(StrUtilsInt64, PiecesThatAreNoNumberThrow)
{
    // Too long and malformed are different outcomes: 20 digits give 0 in the test above, but 19
    // digits beyond the 64-bit range throw. In the first euro sign case the text is 11 UTF-16
    // units but 29 bytes; counted in bytes it would pass the 18-character limit and return 0
    // instead of throwing.
    const char* bad[] = {
        "", "abc", "12x", "-", ".5", "0xZZ", "0x12345678G", "x0x1",
        "1-23456789",             // a sign inside a long number is no digit
        "--12345678901",          // nor is a second sign
        "$1234567890",            // nor a hex prefix on a long decimal
        "9999999999999999999",    // 19 digits beyond the 64-bit range
        "9223372036854775808",
        // lengths count UTF-16 units, not bytes: these are short enough to be read
        // (and fail) rather than counted too long
        "0x\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC",
        "\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC",
    };
    for (const char* t : bad) EXPECT_THROW(MyStrToInt64(t), platform::app_error) << t;
}

TEST(StrUtilsInt, StdStrToIntNeverFails)
{
    struct Case {
        const char* text;
        int value;
    };
    // The number at the start of the text counts and the rest is ignored, so "42abc" is 42. A 0x
    // anywhere switches to hex, even behind the digits, as "ff 0x" shows. Decimal overflow stops
    // at INT_MAX or INT_MIN, but hex text wider than 32 bits gives 0.
    const Case cases[] = {
        {"0x1A", 26},       {"42abc", 42},          {"", 0},           {"  -17", -17},
        {"abc", 0},         {"+8", 8},              {"0xFFFFFFFF", -1}, {"-0x10", -16},
        {"ff 0x", 255},     {"0x1FFFFFFFF", 0},     {"0xZ", 0},        {"255", 255},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(StdStr_To_Int(c.text), c.value) << "'" << c.text << "'";
}

TEST(StrUtilsInt, GetIntInBrackets)
{
    struct Case {
        const char* text;
        const char* pair;
        int value;
    };
    // The first character of the pair opens and the second closes, so a pair of one character
    // gives -1, as do missing, reversed or empty brackets. The first bracketed number wins. A
    // blank before the number is accepted, one after it is not. Negative numbers are returned as
    // they are.
    const Case cases[] = {
        {"Axis[3]", "[]", 3},   {"Axis[3]", "{}", -1},   {"Axis3", "[]", -1},
        {"P(12)", "()", 12},    {"P(12)", "[]", -1},     {"Axis[3]", "[", -1},
        {"a[]", "[]", -1},      {"]3[", "[]", -1},       {"[x]", "[]", -1},
        {"[1][2]", "[]", 1},    {"[ 0x10]", "[]", 16},   {"[3 ]", "[]", -1},
        {"(-4)", "()", -4},     {"Axis[3", "[]", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Get_Int_In_Brackets(c.text, c.pair), c.value) << c.text << " " << c.pair;
}

TEST(StrUtilsInt, IsNonNegEqual)
{
    // Being equal is not enough: two values of -1 do not match.
    EXPECT_FALSE(Is_NonNeg_Equal(-1, -1));
    EXPECT_TRUE(Is_NonNeg_Equal(0, 0));
    EXPECT_TRUE(Is_NonNeg_Equal(5, 5));
    EXPECT_FALSE(Is_NonNeg_Equal(5, 6));
}

// ---------------------------------------------------------------- string kinds

TEST(StrUtilsKinds, Utf8CodePagePassesTextThrough)
{
    // With UTF-8 as the ANSI code page both narrow string kinds hold the same bytes, so only the
    // wide conversions change anything.
    CodePageScope cp("UTF-8");
    const std::string text = "Gr\u00FC\u00DFe \u20AC \u4E2D";
    EXPECT_EQ(StdStr_To_UStr(text), text);
    EXPECT_EQ(UStr_To_StdStr(text), text);
    EXPECT_EQ(StdStr_To_WStr(text), L"Gr\u00FC\u00DFe \u20AC \u4E2D");
    EXPECT_EQ(WStr_To_StdStr(L"Gr\u00FC\u00DFe \u20AC \u4E2D"), text);
}

TEST(StrUtilsKinds, LegacyCodePageConvertsAndRoundTrips)
{
    CodePageScope cp("CP1252");
    // In CP1252 the bytes E4 and 80 are ä and the euro sign. They take two and three bytes in
    // UTF-8, so a text of two bytes grows to five.
    EXPECT_EQ(StdStr_To_UStr("\xE4\x80"), "\u00E4\u20AC");
    EXPECT_EQ(UStr_To_StdStr("\u00E4\u20AC"), "\xE4\x80");
    EXPECT_EQ(UStr_To_StdStr("a\u4E2Db"), "a?b");   // not in the code page: its default character
    EXPECT_EQ(StdStr_To_WStr("\xE4\x80"), L"\u00E4\u20AC");
    EXPECT_EQ(WStr_To_StdStr(L"\u00E4\u4E2D"), "\xE4?");

    // Every character of the code page survives both round trips.
    std::string all;
    // The five bytes left out have no character assigned in CP1252, which leaves 219 of the 224
    // values. The counter is an int because a char could not count past 0xFF to end the loop.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) all += static_cast<char>(b);
    EXPECT_EQ(UStr_To_StdStr(StdStr_To_UStr(all)), all);
    EXPECT_EQ(WStr_To_StdStr(StdStr_To_WStr(all)), all);
}

TEST(StrUtilsKinds, UpperCaseByCodePageRules)
{
    struct Case {
        const char* cp;
        std::string in;
        std::string out;
    };
    // Inputs are std::string so that one can hold a zero byte; its length of 5 is given because a
    // plain literal would end at that byte. "a\xFF" "b" is split because b is itself a hex digit
    // and would be read as part of the escape.
    const Case cases[] = {
        {"UTF-8", "abc xyz 123 [~]", "ABC XYZ 123 [~]"},
        {"UTF-8", "", ""},
        {"UTF-8", std::string("ab\0cd", 5), "AB"},               // up to the first zero byte
        {"UTF-8", "gr\u00FC\u00DFe \u00FF \u03B1", "GR\u00DC\u00DFE \u0178 \u0391"},
        {"UTF-8", "a\xFF" "b", "A\xFF" "B"},                      // a stray byte stays as it is
        {"CP1252", "\xE4\xFF z", "\xC4\x9F Z"},                   // ä ÿ -> Ä Ÿ
        {"ISO-8859-1", "\xFF\xB5\xE4", "\xFF\xB5\xC4"},           // Ÿ and Greek Mu have no place
    };
    for (const Case& c : cases) {
        CodePageScope cp(c.cp);
        EXPECT_EQ(StdStr_To_Upper(c.in), c.out) << c.cp << " '" << c.in << "'";
    }
}

// ---------------------------------------------------------------- frame buffers

TEST(StrUtilsBuffers, CopySubStrClipsToTheSource)
{
    struct Case {
        int pos;
        int count;
        const char* out;
    };
    // Positions count from 0, so 1 skips the colon. A count beyond the end is clipped: from
    // position 5 of the 7 characters only "00" is left. A position outside the text, or a count of
    // zero or less, gives an empty string.
    const Case cases[] = {
        {1, 2, "01"}, {3, 4, "0300"}, {5, 9, "00"}, {7, 1, ""}, {-1, 2, ""}, {2, 0, ""}, {2, -3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Copy_Sub_Str(":010300", c.pos, c.count), c.out) << c.pos << "," << c.count;
}

TEST(StrUtilsBuffers, CopySubStrIntoBufferRespectsItsSize)
{
    char field[3] = {'x', 'x', 'x'};
    // The three bytes of field take two characters and the closing zero; the returned count leaves
    // out the zero.
    EXPECT_EQ(Copy_Sub_Str(field, ":010300", 1, 2), 2u);
    EXPECT_STREQ(field, "01");

    char buf[8];
    // The buffer is larger than the size passed below and filled with x, so that a write past the
    // third byte shows up.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(Copy_Sub_Str(buf, 3, ":010300", 1, 4), 2u);   // room for 2 of the 4 bytes
    EXPECT_STREQ(buf, "01");
    EXPECT_EQ(buf[3], 'x');                                 // nothing written past the room
}

TEST(StrUtilsBuffers, StrReplaceCharMarksLineEnds)
{
    std::string s = "A\r\n";
    Str_Replace_Char(s, 13, "\\CR");
    Str_Replace_Char(s, 10, "\\LF");
    EXPECT_EQ(s, "A\\CR\\LF");

    std::string t = "aXa";   // the replacement holds the character itself
    // Inserted text must not be searched again: each a becomes two, and rescanning them would go
    // on without end.
    EXPECT_EQ(Str_Replace_Char(t, 'a', "aa"), "aaXaa");

    std::string u = "a-b-";
    EXPECT_EQ(Str_Replace_Char(u, '-', ""), "ab");
}

TEST(StrUtilsBuffers, StrReplaceCharInBufferRefusesToOverflow)
{
    char buf[16] = "A\r\n";
    EXPECT_TRUE(Str_Replace_Char(buf, 13, "\\CR"));
    EXPECT_TRUE(Str_Replace_Char(buf, 10, "\\LF"));
    EXPECT_STREQ(buf, "A\\CR\\LF");

    // Replacing is all or nothing. "A\r\n" takes 4 bytes with its zero and each replacement adds
    // 2, so the first fits exactly in 6 and the second is refused before anything is changed.
    char tight[6] = "A\r\n";
    EXPECT_TRUE(Str_Replace_Char(tight, 13, "\\CR"));    // "A\CR\n" and its zero fill all 6 bytes
    EXPECT_STREQ(tight, "A\\CR\n");
    EXPECT_FALSE(Str_Replace_Char(tight, 10, "\\LF"));   // would need 8
    EXPECT_STREQ(tight, "A\\CR\n");                      // left as it was

    // With no zero byte inside the array there is no text end to work from, so the call returns
    // false. The check below passes the length 3 for the same reason.
    char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_FALSE(Str_Replace_Char(unterminated, 'a', "x"));
    EXPECT_EQ(std::string(unterminated, 3), "abc");
}

// ---------------------------------------------------------------- formatting

TEST(StrUtilsFormat, FloatToAnsiStr)
{
    struct Case {
        const char* format;
        double value;
        const char* out;
    };
    // A null format means width 10 without decimals, so 1234.6 is rounded to 1235 behind six
    // blanks. "%%" does not count as a conversion. "%*f" would need an extra int argument and
    // "%Lf" a long double, while only one double is passed, so both give an empty string.
    const Case cases[] = {
        {nullptr, 1234.6, "      1235"}, {"%8.03f", 3.14159, "   3.142"}, {"%0.2f", 2.5, "2.50"},
        {"%.1f%%", 12.34, "12.3%"},      {"x=%+.2e", 1500.0, "x=+1.50e+03"}, {"%lf", 0.5, "0.500000"},
        // not exactly one floating-point conversion
        {"%d", 1.0, ""}, {"%s", 1.0, ""}, {"%f %f", 1.0, ""}, {"abc", 1.0, ""}, {"%*f", 1.0, ""},
        {"%Lf", 1.0, ""}, {"%", 1.0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Float_To_AnsiStr(c.format, c.value), c.out) << (c.format ? c.format : "null");

    EXPECT_EQ(Float_To_AnsiStr("%300.1f", 1.0).size(), 127u);   // bounded
}

// ---------------------------------------------------------------- environment

class StrUtilsZipDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/strutils-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw, so a failed clean-up cannot raise an
        // exception out of the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Uses lstat, so a symbolic link is reported itself and not its target. A missing path gives
    // 0, which also fails a comparison with 0700.
    static mode_t mode_of(const fs::path& p)
    {
        struct stat st;
        return lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    // The folder expected below TMPDIR when no runtime folder can be used; it carries the
    // effective user id, as in Vadoz_Soft-1000 for user 1000.
    std::string user_dir() const { return (root_ / ("Vadoz_Soft-" + std::to_string(geteuid()))).string(); }
    fs::path root_;
};

TEST_F(StrUtilsZipDir, UnderRuntimeDirSameFolderEveryCall)
{
    EnvVar xdg("XDG_RUNTIME_DIR", root_.c_str());
    const std::string dir = Get_Zip_Temp_Dir();
    EXPECT_EQ(dir, root_.string() + "/KvrZIP/");
    ASSERT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(mode_of(root_ / "KvrZIP"), 0700u);

    // The same inode shows that the second call did not recreate the folder. An unchanged ctime
    // shows that it did not touch the mode either, since even a chmod to the same mode updates it.
    struct stat before, after;
    ASSERT_EQ(lstat(dir.c_str(), &before), 0);
    EXPECT_EQ(Get_Zip_Temp_Dir(), dir);
    ASSERT_EQ(lstat(dir.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_ctim.tv_sec, after.st_ctim.tv_sec);
    EXPECT_EQ(before.st_ctim.tv_nsec, after.st_ctim.tv_nsec);
}

TEST_F(StrUtilsZipDir, WithoutRuntimeDirPrivateFolderInTemp)
{
    EnvVar xdg("XDG_RUNTIME_DIR", (root_ / "missing").c_str());   // unusable: falls back
    EnvVar tmp("TMPDIR", root_.c_str());
    // A folder left with a wide mode is narrowed.
    ASSERT_EQ(mkdir(user_dir().c_str(), 0777), 0);
    // mkdir applies the umask, so 0777 may end up as 0755, for instance; chmod sets the wide mode
    // regardless.
    ASSERT_EQ(chmod(user_dir().c_str(), 0777), 0);

    const std::string dir = Get_Zip_Temp_Dir();
    EXPECT_EQ(dir, user_dir() + "/KvrZIP/");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(mode_of(user_dir()), 0700u);
    EXPECT_EQ(mode_of(user_dir() + "/KvrZIP"), 0700u);
    EXPECT_EQ(Get_Zip_Temp_Dir(), dir);
}

TEST_F(StrUtilsZipDir, RefusesAFolderItCannotTrust)
{
    // The runtime folder is taken out of play, so that the lookup has to go through TMPDIR, where
    // each obstacle is placed.
    EnvVar xdg("XDG_RUNTIME_DIR", nullptr);
    EnvVar tmp("TMPDIR", root_.c_str());

    // Planted link to someone else's folder.
    fs::create_directory(root_ / "elsewhere");
    fs::create_directory_symlink(root_ / "elsewhere", user_dir());
    EXPECT_EQ(Get_Zip_Temp_Dir(), "");
    // An empty result alone would not show that the link was left unfollowed; nothing may have
    // been created in its target either.
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "KvrZIP"));
    // Removes the link and not the folder it points to, which frees the name for the next
    // obstacle.
    fs::remove(user_dir());

    // A file where the folder should be.
    std::ofstream(user_dir()) << "x";
    EXPECT_EQ(Get_Zip_Temp_Dir(), "");
    fs::remove(user_dir());

    // A folder of another user (only root can make one).
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(user_dir().c_str(), 0700), 0);
        ASSERT_EQ(chown(user_dir().c_str(), 54321, 54321), 0);
        EXPECT_EQ(Get_Zip_Temp_Dir(), "");
        EXPECT_FALSE(fs::exists(user_dir() + "/KvrZIP"));
    }
}

TEST(StrUtilsEnv, LocalIpIsTheHostsIPv4Address)
{
    char name[256] = {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    // Resolving the name depends on the machine, so the test is skipped, not failed, where it does
    // not work. The name buffer starts zeroed and one byte is held back, which keeps it terminated
    // even if gethostname cuts a long name.
    if (gethostname(name, sizeof name - 1) != 0 || getaddrinfo(name, nullptr, &hints, &res) != 0)
        GTEST_SKIP() << "the host name does not resolve to an IPv4 address here";
    std::vector<std::string> addresses;
    for (addrinfo* p = res; p; p = p->ai_next) {
        char text[INET_ADDRSTRLEN];
        // The cast is valid because the hints ask for AF_INET entries only. The text is copied
        // into the vector, so the list can be freed before the comparison.
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr, text, sizeof text);
        addresses.push_back(text);
    }
    freeaddrinfo(res);

    const std::string ip = Get_Local_IP();
    in_addr a;
    ASSERT_EQ(inet_pton(AF_INET, ip.c_str(), &a), 1) << "'" << ip << "'";
    // A host may have several addresses in no fixed order, so belonging to the list is enough.
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), ip), addresses.end());
}

TEST(StrUtilsPrintf, FormatsTextsOfAnyLength)
{
    EXPECT_EQ(Str_Printf("Para(%d, %03d) A=0x%04X", 2, 8, 0xBEEFu), "Para(2, 008) A=0xBEEF");
    EXPECT_EQ(Str_Printf("%s", ""), "");
    // Long enough to show that the result is not cut at a small fixed size: 1002 characters with
    // the brackets, unlike Float_To_AnsiStr, which stops at 127.
    const std::string long_text(1000, 'x');
    EXPECT_EQ(Str_Printf("[%s]", long_text.c_str()), "[" + long_text + "]");
}
