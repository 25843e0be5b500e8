// The monitor-item catalogue loader, the built-in EXT list and the shipped catalogues.
#include "tests/Scope/scope_test_util.h"

#include "Scope/Scopemonitems.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/CodePage.h"
#include "tests/support/Code_Page_Scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ScopeItemParserDLL::MonItem;
using scope_test::fixture;
using scope_test::Log_Capture;
using scope_test::put_catalogue;
using scope_test::Scope_Test;

namespace {

// An item put into the list before a call. If it is still there afterwards the loader left the
// list alone; if it is gone the list was emptied or replaced.
const MonItem kSentinel{99, 9.0, 9, "%f", "before"};

std::string one_list(const std::string& motorType, const std::string& name)
{
    // The motor type is inserted as raw text and not as a number, so tests can pass forms such as
    // "2abc" or an empty string.
    return "<C><UserDefine><ScopeMonItem><OrigVersion FWVer=\"1\" InherVer=\"1\" Type=\"0\" MotorType=\"" + motorType +
           "\"><Items><Item MonIndex=\"1\" Scaler=\"\" Format=\"\" Name=\"" + name +
           "\"/></Items></OrigVersion></ScopeMonItem></UserDefine></C>";
}

// The defaults lead to Scope.xml, and the leading 0 in the call below turns the built-in EXT list
// off. Tests that care about the choice of file pass device and common themselves.
bool load(int32_t motorType, std::vector<MonItem>& items, uint32_t device = 0x30007, int32_t common = 0)
{
    return ScopeMonItems::Load_ScopeMonItems_XML(0, motorType, common, device, items);
}

// The pane lines without their time stamps.
std::vector<std::string> pane_texts(testsupport::Recording_Ui& ui)
{
    std::vector<std::string> out;
    for (const auto& l : ui.pane_lines()) out.push_back(l.substr(l.find("]:") + 2));
    return out;
}

// Sets the global decimal setting for one scope. The destructor puts the old value back even when
// a failed ASSERT leaves the test early.
class Comma_Setting {
public:
    // The old value is saved in the initialiser list, which runs before the body overwrites the
    // global.
    explicit Comma_Setting(bool comma) : saved_(IniCfg::bDecimalComma) { IniCfg::bDecimalComma = comma; }
    ~Comma_Setting() { IniCfg::bDecimalComma = saved_; }

private:
    bool saved_;
};

using Code_Page_Setting = testsupport::Code_Page_Scope;

} // namespace

TEST_F(Scope_Test, LoaderChoosesTheCatalogueByDeviceCodeAndCommonFlag)
{
    put_catalogue("Scope.xml", one_list("0", "common"));
    put_catalogue("Scope_Kip.xml", one_list("0", "kip"));
    put_catalogue("Scope_Dov_L.xml", one_list("0", "dovl"));
    struct Case {
        uint32_t device;
        int32_t common;
        const char* name;
    };
    // Any common flag other than zero selects Scope.xml, 7 as well as 1, even for a device with a
    // catalogue of its own. With the flag at 0, device 0x100003 takes the Dov_L file, 0x30012,
    // 0x3001A and 0x3001C take the Kip file, and the other codes listed fall back to the common
    // one.
    const Case cases[] = {{0x100003, 0, "dovl"},  {0x100003, 1, "common"}, {0x30012, 0, "kip"},   {0x3001C, 0, "kip"},
                          {0x3001A, 0, "kip"},    {0x3001A, 7, "common"},  {0x30007, 0, "common"}, {0x30010, 0, "common"},
                          {0xFFFFFFFF, 0, "common"}};
    for (const auto& c : cases) {
        std::vector<MonItem> items;
        ASSERT_TRUE(load(0, items, c.device, c.common)) << std::hex << c.device;
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Name, c.name) << std::hex << c.device << " " << c.common;
    }
}

TEST_F(Scope_Test, LoaderMissingFileFailsWithTheLibraryNumber)
{
    Log_Capture log;
    std::vector<MonItem> items{kSentinel};
    EXPECT_FALSE(load(0, items));
    // A file that cannot be loaded fails before the list is touched.
    EXPECT_EQ(items, std::vector<MonItem>{kSentinel});
    const auto recs = log.entries_starting({"(411)"});
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].rfind("(411): Failed to load the file! hRes=3 ::ScopeMonItems::Load_ScopeMonItems_XML in #L", 0), 0u)
        << recs[0];
    EXPECT_EQ(pane_texts(ui), std::vector<std::string>{"Failed to load the file! hRes=3"});
}

TEST_F(Scope_Test, LoaderEdgeCases)
{
    put_catalogue("Scope.xml", fixture("edge_cases.xml"));
    struct Case {
        int32_t motorType;
        bool ok;
        std::vector<std::string> names;   // of the list afterwards; {"before"}: untouched
        const char* failure;              // the logged and shown text, "" for none
    };
    // The names show how far a load got. Types 7 and 8 fail on an item: the old content is gone
    // and the items read before the bad one stay. Types 11 and 12 fail with the list already
    // emptied. Types 10, 13 and 4 fail on the list's own attribute, before anything is cleared.
    // Type 6 succeeds without touching the list, while type 9 succeeds and empties it.
    const std::vector<Case> cases{
        {5, true, {"first 5"}, ""},
        {6, true, {"before"}, ""},
        {7, false, {"one", "two"}, "Attribute \"Name\" of Item is missing!"},
        {8, false, {"one"}, "'26 ' is not a valid integer value"},
        {9, true, {}, ""},
        {11, false, {}, "Input error! abc"},
        {12, false, {}, "'x' is not a valid integer value"},
        {10, false, {"before"}, "Attribute \"FWVer\" of OrigVersion is missing!"},
        {13, false, {"before"}, "Attribute \"FWVer\" of OrigVersion is missing!"},
        {4, false, {"before"}, "Attribute \"FWVer\" of OrigVersion is missing!"},
    };
    for (const auto& c : cases) {
        Log_Capture log;
        // Cleared per case so that the last pane line checked below belongs to this case.
        ui.pane.clear();
        std::vector<MonItem> items{kSentinel};
        EXPECT_EQ(load(c.motorType, items), c.ok) << c.motorType;
        std::vector<std::string> names;
        for (const auto& i : items) names.push_back(i.Name);
        EXPECT_EQ(names, c.names) << c.motorType;
        const auto recs = log.entries_starting({"(411)"});
        // The first character is tested: an empty text means that no failure is expected.
        if (*c.failure) {
            ASSERT_EQ(recs.size(), 1u) << c.motorType;
            // rfind with position 0 matches only at the start, so this compares the record up to
            // the source line number and leaves that number open.
            EXPECT_EQ(recs[0].rfind(std::string("(411): ") + c.failure + " ::ScopeMonItems::Load_ScopeMonItems_XML in #L", 0),
                      0u)
                << recs[0];
            EXPECT_EQ(pane_texts(ui).back(), c.failure);
        } else {
            EXPECT_TRUE(recs.empty()) << c.motorType;
        }
    }
}

TEST_F(Scope_Test, LoaderReadsItemAttributes)
{
    put_catalogue("Scope.xml", fixture("edge_cases.xml"));
    std::vector<MonItem> items{kSentinel};
    ASSERT_TRUE(load(0, items));
    // The expected list has no sentinel, so a load replaces the old content and does not append to
    // it. The negative index and scaler of the last item show that the loader applies no range
    // check to them.
    const std::vector<MonItem> expected{{26, 1.0, 0, "%10.0f", "Defaults"},
                                        {26, 0.001, 3, "%8.3f", "Dollar"},
                                        {26, 2.5, 16, "%10.1f", "Blank & entity"},
                                        {-5, -1.0, 0, "%d %s", "Kept as given"}};
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(ui.pane_lines().empty());
}

TEST_F(Scope_Test, LoaderScalerIgnoresTheDecimalSetting)
{
    put_catalogue("Scope.xml", fixture("edge_cases.xml"));
    // The catalogue writes numbers in one fixed form, so "0.001" must give the same value whether
    // the program shows decimals with a point or a comma.
    for (bool comma : {false, true}) {
        Comma_Setting setting(comma);
        std::vector<MonItem> items;
        ASSERT_TRUE(load(0, items)) << comma;
        // Guards the fixed indexes 1 and 2 used below.
        ASSERT_EQ(items.size(), 4u);
        EXPECT_DOUBLE_EQ(items[1].Scaler, 0.001) << comma;
        EXPECT_DOUBLE_EQ(items[2].Scaler, 2.5) << comma;
    }
}

TEST_F(Scope_Test, LoaderMotorTypeIsReadAsLeadingDecimal)
{
    constexpr int32_t kNone = 1000;   // never asked: the value selects no list
    struct Case {
        const char* text;
        int32_t selects;
    };
    // Reading skips leading blanks, takes a sign and stops at the first character that is no
    // digit: "2abc" gives 2, "0x2" gives 0, and text without digits gives 0. 4294967298 is 2^32 +
    // 2 and would become 2 if cut to 32 bits. The twenty-digit value limited to 64 bits would be
    // 2^63 - 1, whose low 32 bits read as -1.
    const Case cases[] = {{" 2", 2}, {"+2", 2}, {"2abc", 2}, {"", 0}, {"abc", 0}, {"0x2", 0}, {"-3", -3}, {"02", 2},
                          // Beyond 32 bits the whole value counts: none of these is a monitor-type id,
                          // although their low 32 bits are 2, 0, -3, -1 and 0.
                          {"4294967298", kNone}, {"4294967296", kNone}, {"-4294967299", kNone},
                          {"99999999999999999999", kNone}, {"-99999999999999999999", kNone}};
    for (const auto& c : cases) {
        put_catalogue("Scope.xml", one_list(c.text, "hit"));
        // These are the ids the oversized texts would turn into if they were cut to 32 bits, so a
        // truncation would show up as an unexpected hit.
        for (int32_t asked : {0, 2, -3, -1}) {
            std::vector<MonItem> items;
            // A motor type without a matching list is still a success; it just leaves no items.
            ASSERT_TRUE(load(asked, items));
            EXPECT_EQ(items.size(), asked == c.selects ? 1u : 0u) << '"' << c.text << "\" asked " << asked;
        }
    }
}

TEST_F(Scope_Test, LoaderWithoutTheWayDownLeavesTheListAlone)
{
    for (const char* file : {"no_userdefine.xml", "no_scopemonitem.xml"}) {
        put_catalogue("Scope.xml", fixture(file));
        std::vector<MonItem> items{kSentinel};
        // A well-formed catalogue that lacks one of the outer elements counts as success, unlike
        // the malformed texts below.
        EXPECT_TRUE(load(0, items)) << file;
        EXPECT_EQ(items, std::vector<MonItem>{kSentinel}) << file;
    }
    struct Bad {
        const char* text;
        const char* failure;
    };
    // The first two expected texts stop after "hRes=", as the number that follows is not part of
    // this check. The third text parses but holds no element, so it gets a message of its own.
    for (const Bad b : {Bad{"", "Failed to load the file! hRes="}, Bad{"<a><b></a>", "Failed to load the file! hRes="},
                        Bad{"<?xml version=\"1.0\"?><!-- only this -->", "The catalogue has no root element!"}}) {
        put_catalogue("Scope.xml", b.text);
        std::vector<MonItem> items{kSentinel};
        EXPECT_FALSE(load(0, items)) << b.text;
        EXPECT_EQ(items, std::vector<MonItem>{kSentinel});
        // The pane is not cleared between passes, hence the look at the last line only.
        EXPECT_EQ(pane_texts(ui).back().rfind(b.failure, 0), 0u) << b.text;
    }
}

TEST_F(Scope_Test, LoaderNamesComeInTheDeclaredEncodingWhateverTheCodePage)
{
    struct Case {
        const char* file;
        const char* name;
    };
    // Both names are expected as UTF-8 bytes, although the second file is stored in another
    // encoding. They are written as escapes so that the encoding of this source file plays no
    // part.
    const Case cases[] = {{"name_utf8_nodecl.xml", "\xE8\xBD\x89\xE9\x80\x9F \xC2\xB5"},
                          {"name_big5.xml", "\xE8\xBD\x89\xE9\x80\x9F"}};
    // Each file is read under both code pages with the same expected bytes, so a conversion that
    // went through the current code page would fail in one of the passes.
    for (const char* cp : {"UTF-8", "CP950"}) {
        Code_Page_Setting setting(cp);
        for (const auto& c : cases) {
            put_catalogue("Scope.xml", fixture(c.file));
            std::vector<MonItem> items;
            ASSERT_TRUE(load(0, items)) << c.file << " " << cp;
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].Name, c.name) << c.file << " under " << cp;
        }
    }
}

TEST_F(Scope_Test, ExtListHoldsTheNumberedItems)
{
    std::vector<MonItem> items{kSentinel};
    EXPECT_TRUE(ScopeMonItems::Create_EXT_MonItem_List(3, items, 0, 0x30007));
    ASSERT_EQ(items.size(), 255u);
    for (int n = 1; n <= 255; ++n) {
        const MonItem& i = items[static_cast<size_t>(n - 1)];
        // The index holds the item number in the high byte and 0x7F in the low byte: item 1 is 1 *
        // 256 + 127 = 0x017F, item 255 is 0xFF7F. The name is the plain number.
        EXPECT_EQ(i, (MonItem{n * 256 + 0x7F, 1.0, 0, "%10.0f", std::to_string(n)})) << n;
    }
    EXPECT_EQ(items.front().MonIndex, 0x017F);
    EXPECT_EQ(items.back().MonIndex, 0xFF7F);
    // The call reuses the filled list and still gives 255 items, not 510, so the list is emptied
    // first.
    EXPECT_TRUE(ScopeMonItems::Create_EXT_MonItem_List(0, items, 0, 0x30007));
    EXPECT_EQ(items.size(), 255u);

    struct Case {
        int32_t common;
        uint32_t device;
    };
    // With another device code, or with the common flag set, the call succeeds but leaves an empty
    // list; the sentinel is removed as well.
    for (const Case c : {Case{0, 0x30012}, Case{1, 0x30007}, Case{0, 0x100003}, Case{0, 0}}) {
        std::vector<MonItem> other{kSentinel};
        EXPECT_TRUE(ScopeMonItems::Create_EXT_MonItem_List(0, other, c.common, c.device));
        EXPECT_TRUE(other.empty()) << std::hex << c.device;
    }
    // Through the loader: no file is needed.
    std::vector<MonItem> viaLoader;
    // No catalogue has been put in place in this test, so the equal result below shows that the
    // EXT flag bypasses the file.
    EXPECT_TRUE(ScopeMonItems::Load_ScopeMonItems_XML(1, 2, 0, 0x30007, viaLoader));
    EXPECT_EQ(viaLoader, items);
}

TEST_F(Scope_Test, ShippedCataloguesLoadForEveryMotorType)
{
    const auto shipped = scope_test::source_dir() / "data" / "Data" / "ScopeMonItems";
    struct Case {
        const char* file;
        uint32_t device;
    };
    for (const Case c : {Case{"Scope.xml", 0x30007}, Case{"Scope_Kip.xml", 0x30012}, Case{"Scope_Dov_L.xml", 0x100003}}) {
        // The shipped file is put where the loader looks, so the real data goes through the same
        // path as the test texts.
        put_catalogue(c.file, testsupport::read_bytes(shipped / c.file));
        for (int32_t motorType : {0, 2, 3}) {
            std::vector<MonItem> items;
            ASSERT_TRUE(load(motorType, items, c.device)) << c.file;
            // A lower bound only, so the shipped lists can grow without a change here.
            EXPECT_GE(items.size(), 3u) << c.file << " " << motorType;
            for (const auto& i : items) {
                EXPECT_FALSE(i.Name.empty());
                // An empty result would mean that the item's format cannot print a value; 1.5 is
                // just a sample number.
                EXPECT_NE(Float_To_AnsiStr(i.Format.c_str(), 1.5), "") << c.file << " " << i.Format;
            }
        }
    }
    EXPECT_TRUE(ui.pane_lines().empty());
}
