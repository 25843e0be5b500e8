// The shipped files name every DI and DO function the digital I/O window can show for the
// Vel and the Kip: each code of the description file's DI and DO tables (the functions the
// window's editor offers and a row then shows) has an English text in the language section
// that the model's set-up names, so that no row falls back to its bare code and contact.
#include "device/Device_spec.h"
#include "param/CPara_Field_XML_Worker.h"
#include "platform/IniFile.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(VADOZ_SOURCE_DIR) / "data";

// A text a person reads in English: printable ASCII, not blank.
bool english(const std::string& s)
{
    if (s.find_first_not_of(' ') == std::string::npos) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

} // namespace

TEST(ShippedDioFunctions, EveryTableCodeOfTheVelAndTheKipHasAnEnglishName)
{
    testsupport::program_folders("shipped_dio");
    CPara_Field_XML_Worker pfdd;
    ASSERT_TRUE(pfdd.Open_XML_File((kData / "Data" / "PFDD" / "PFDD_R12KP.xml").string())) << pfdd.Get_Last_Error();
    const platform::IniFile sys(kData / "Language" / "SysMessage.ini");
    struct Model {
        const char* name;
        bool (DEVICE_SPEC::*setup)();
    };
    for (const Model& m : {Model{"Vel", &DEVICE_SPEC::Spec_Setup_Vel}, Model{"Kip", &DEVICE_SPEC::Spec_Setup_Kip}}) {
        DEVICE_SPEC spec;
        ASSERT_TRUE((spec.*m.setup)()) << m.name;
        struct List {
            const char* table;
            std::string section;
        };
        for (const List& l : {List{"DI_TBL", spec.DI_Lang_Section_Name}, List{"DO_TBL", spec.DO_Lang_Section_Name}}) {
            SCOPED_TRACE(std::string(m.name) + " " + l.table + " in [" + l.section + "]");
            ASSERT_FALSE(l.section.empty());
            std::vector<int32_t> codes;
            ASSERT_TRUE(pfdd.Parse_Table_Item_List(l.table, codes)) << pfdd.Get_Last_Error();
            ASSERT_GT(codes.size(), 10u) << "the model's table is missing";
            for (int32_t c : codes) {
                const std::string text = sys.ReadString(l.section, std::to_string(c) + ".0", "");
                EXPECT_TRUE(english(text)) << "code " << c << ": '" << text << "'";
            }
        }
    }
}
