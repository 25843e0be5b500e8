// The module catalogue file: its format, its quirks and its look-ups.
#include "hwc_test_util.h"

#include "platform/CodePage.h"
#include "tests/support/Code_Page_Scope.h"

using namespace hwc_test;

class SpecFileTest : public Hwc_Fixture {
protected:
    std::string path(const std::string& bytes)
    {
        auto p = user / "cat.csv";
        testsupport::write_bytes(p, bytes);
        return p.string();
    }
};

TEST_F(SpecFileTest, HeaderOnlyAndLookupFailures)
{
    HW_Spec_File s(path("QIP,Name,Descr,Type,Slots\r\n"));
    EXPECT_TRUE(s.LoadSpecFile());
    EXPECT_TRUE(s.specList.empty());
    std::string q = "keep";
    EXPECT_FALSE(s.GetQIPByModelName("X", q));
    EXPECT_EQ(s.GetErrText(), "Model Name :X not found.");
    EXPECT_EQ(q, "keep");
    EXPECT_FALSE(s.GetModelName(0, q));
    EXPECT_EQ(s.GetErrText(), "index of range(0).");
}

TEST_F(SpecFileTest, FieldsAndIndexLookups)
{
    HW_Spec_File s(path("h\n"
                        "0x1, Name A ,\"Descr, with comma and \"\"quote\"\"\",Drive Module, 2 \t,extra,more\n"
                        "0x2,B,d,Power Module,1\r\n"
                        "0x3,B,d,Backplane,8"));
    ASSERT_EQ(s.specList.size(), 3u);
    std::string q, type, descr, name;
    int32_t slots = 0;
    ASSERT_TRUE(s.GetSpec(0, q, slots, type, descr, name));
    EXPECT_EQ(q, "0x1");
    EXPECT_EQ(name, " Name A ");   // columns 1 to 4 stay untrimmed
    EXPECT_EQ(descr, "Descr, with comma and \"quote\"");
    EXPECT_EQ(type, "Drive Module");
    EXPECT_EQ(slots, 2);
    ASSERT_TRUE(s.GetSpec(2, q, slots, type, descr, name));
    EXPECT_EQ(slots, 8);
    for (int bad : {3, -1}) {
        std::string q2 = "u";
        int32_t slots2 = 77;
        EXPECT_FALSE(s.GetSpec(bad, q2, slots2, type, descr, name));
        EXPECT_EQ(s.GetErrText(), "index of range(3).");
        EXPECT_EQ(q2, "u");
        EXPECT_EQ(slots2, 77);
    }
    EXPECT_TRUE(s.GetQIPByModelName(" Name A ", q));
    EXPECT_EQ(q, "0x1");
    EXPECT_TRUE(s.GetQIPByModelName("B", q));   // a name listed twice: the first row
    EXPECT_EQ(q, "0x2");
    EXPECT_FALSE(s.GetQIPByModelName("Name A", q));
    // A later success does not clear the error text.
    EXPECT_TRUE(s.GetModuleType(1, type));
    EXPECT_EQ(type, "Power Module");
    EXPECT_EQ(s.GetErrText(), "Model Name :Name A not found.");
}

TEST_F(SpecFileTest, BadLineEndsLoadingKeepingEarlierRows)
{
    struct Case {
        const char* name;
        std::string bad;
    } cases[] = {{"four fields", "0x3,C,d,Drive Module"},
                 {"word as slot count", "0x3,C,d,Drive Module,two"},
                 {"empty line", ""}};
    for (const auto& c : cases) {
        HW_Spec_File s(path("h\n0x1,A,d,Drive Module,1\n0x2,B,d,Drive Module,1\n" + c.bad + "\n0x4,D,d,Backplane,1\n"));
        EXPECT_FALSE(s.LoadSpecFile()) << c.name;
        EXPECT_EQ(s.specList.size(), 2u) << c.name;
    }
}

TEST_F(SpecFileTest, EncodingsByByteOrderMark)
{
    const std::string text = "h\r\n0x1,Mod\xC3\xA9le,d,Drive Module,1\r\n";
    std::string u16 = "\xFF\xFE" + platform::utf8_to_utf16le_bytes(text);
    for (const std::string& bytes : {std::string("\xEF\xBB\xBF") + text, u16}) {
        HW_Spec_File s(path(bytes));
        ASSERT_EQ(s.specList.size(), 1u);
        EXPECT_EQ(s.specList[0]->ModelName, "Mod\xC3\xA9le");
        EXPECT_EQ(s.specList[0]->QIPCode, "0x1");   // the mark is not part of the header or a field
    }
    std::optional<testsupport::Code_Page_Scope> code_page(std::in_place, "CP1252");
    HW_Spec_File legacy(path("h\n0x1,Mod\xE9le,d,Drive Module,1\n"));
    code_page.reset();
    ASSERT_EQ(legacy.specList.size(), 1u);
    EXPECT_EQ(legacy.specList[0]->ModelName, "Mod\xC3\xA9le");
}

TEST_F(SpecFileTest, MissingOrEmptyNameFallsBackToTheProgramCatalogue)
{
    for (const std::string& name : {std::string(), (user / "nothing.csv").string()}) {
        HW_Spec_File s(name);
        EXPECT_EQ(s.FileName(), (prog / "Data/HW Module Spec.csv").string());
        EXPECT_EQ(s.specList.size(), 15u);
    }
}

TEST_F(SpecFileTest, ShippedCatalogueSetsUpEveryModel)
{
    Use_Catalogue(testsupport::read_bytes(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/Data/HW Module Spec.csv"));
    HW_Spec_File s("");
    ASSERT_TRUE(s.LoadSpecFile());
    ASSERT_FALSE(s.specList.empty());
    for (const auto& row : s.specList) {
        Module_Base m(row->QIPCode, 0);
        EXPECT_EQ(m.modelName, row->ModelName);
        EXPECT_EQ(row->QIPCode.size(), 18u);
        if (m.moduleID == 3) {
            EXPECT_GT(Get_DM_Model_EC(HWconfig_Worker::DM_Code_Of_Model_Name(m.modelName)), 0.0) << m.modelName;
            EXPECT_EQ(m.unitList.size(), size_t(row->ModelName.back() - '0')) << m.modelName;
        }
    }
}
