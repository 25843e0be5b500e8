// The shipped default description file and its English field texts, read as a device
// reads them: the item tables hold the codes the device lists and setting pages use,
// every field is one the value rules accept with values inside its bits, every editor
// kind and the mapping page occur, and every caption and value text is there.
#include "param/CPARA_FIELD.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/Para_Field_Values.h"
#include "tests/device/device_ds_util.h"
#include "tests/device/device_test_util.h"
#include "tests/support/Recording_Ui.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path source_data(const std::string& rel)
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return fs::path(src ? src : VADOZ_TEST_SOURCE_DIR) / "data" / rel;
}

class ShippedFieldData : public ::testing::Test {
protected:
    void SetUp() override { Lay_Family("R12KP"); }
    // The family's description file and field texts in the program folder, the device of
    // that family.
    void Lay_Family(const std::string& family)
    {
        const fs::path prog = device_test::temp_root() / "prog";
        pfdd_ = prog / "Data" / "PFDD" / ("PFDD_" + family + ".xml");
        lang_ = prog / "Language" / "PFDD_LANG" / family;
        fs::create_directories(pfdd_.parent_path());
        fs::create_directories(lang_);
        fs::copy_file(source_data("Data/PFDD/PFDD_" + family + ".xml"), pfdd_, fs::copy_options::overwrite_existing);
        fs::copy_file(source_data("Language/PFDD_LANG/" + family + "/ParaField_0.ini"), lang_ / "ParaField_0.ini",
                      fs::copy_options::overwrite_existing);
        CPARA_FIELD_MANAGER::Free_All();
        dev.strPFDD_Name = family;
    }
    // Other tests expect no default file in the program folder.
    void TearDown() override
    {
        CPARA_FIELD_MANAGER::Free_All();
        fs::remove(pfdd_);
        fs::remove_all(lang_);
    }

    // Every parameter address the file describes, from the file itself.
    std::vector<std::tuple<int, int, int>> addresses() const
    {
        tinyxml2::XMLDocument doc;
        EXPECT_EQ(doc.LoadFile(pfdd_.string().c_str()), tinyxml2::XML_SUCCESS);
        std::vector<std::tuple<int, int, int>> out;
        const auto* content = doc.FirstChildElement()->FirstChildElement("Content");
        for (auto [list, axis] : {std::pair{"Para_Field2", 0}, {"Para_Fild_VP", 100}, {"Para_Fild_CP", 200}})
            for (auto* g = content->FirstChildElement(list)->FirstChildElement(); g; g = g->NextSiblingElement())
                for (auto* p = g->FirstChildElement(); p; p = p->NextSiblingElement())
                    out.emplace_back(axis, p->IntAttribute("GID"), p->IntAttribute("PID"));
        return out;
    }

    testsupport::Recording_Ui ui;
    device_test::DS_Device dev;
    fs::path pfdd_, lang_;
};

TEST_F(ShippedFieldData, TablesHoldTheCodesTheListsAndPagesUse)
{
    dev.strPFDD_Name = "NO_OWN_FILE";   // a model without a file of its own takes the default
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr) << dev.Get_Last_Error();
    EXPECT_EQ(fs::path(w->Get_File_Path()).filename(), "PFDD_R12KP.xml");
    struct Case {
        const char* table;
        std::vector<int32_t> needed;
    } cases[] = {
        {"DI_TBL", {0, 9, 16, 20, 21, 22, 23, 0x43, 0x44}},
        {"DO_TBL", {0, 8}},
        {"MON_TBL", {8, 9}},
        {"CTRL_TBL", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        std::vector<int32_t> codes;
        EXPECT_TRUE(w->Get_PFDD_Tabl_List(c.table, codes));
        for (int32_t n : c.needed) EXPECT_NE(std::find(codes.begin(), codes.end(), n), codes.end()) << n;
        EXPECT_EQ(std::set<int32_t>(codes.begin(), codes.end()).size(), codes.size());   // no code twice
    }
    std::vector<int32_t> ctrl;
    w->Get_PFDD_Tabl_List("CTRL_TBL", ctrl);
    EXPECT_EQ(ctrl.size(), 16u);
    // The PR pages' time choices.
    std::vector<std::string> acc, dly;
    EXPECT_TRUE(dev.Get_ACCDEC_Item_List(acc, 0, false));
    EXPECT_TRUE(dev.Get_DLY_Item_List(dly, 0, false));
    ASSERT_EQ(acc.size(), 16u);
    ASSERT_EQ(dly.size(), 16u);
    EXPECT_EQ(acc[3], "AC03 : P5.023");
    EXPECT_EQ(dly[15], "DLY15 : P5.055");
}

// The Vel's family and the Kip's, whose drive modules share the Vel's layout.
class ShippedFamilyFieldData : public ShippedFieldData, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { Lay_Family(GetParam()); }
};

TEST_P(ShippedFamilyFieldData, EveryFieldIsSoundAndEveryTextIsThere)
{
    CPARA_FIELD_WORKER* w = dev.Get_Para_Field_Worker();
    ASSERT_NE(w, nullptr) << dev.Get_Last_Error();
    EXPECT_EQ(fs::path(w->Get_File_Path()).filename(), pfdd_.filename()) << "the family's own file";
    ASSERT_NE(w->Get_Lang_File(), nullptr);
    const std::set<std::string> built_in = {"ACC_DEC", "DLY_TBL", "DI_LANG", "DO_LANG", "MON_LANG", "CTRL_LANG"};
    std::set<std::string> kinds;
    bool mapping = false, hidden = false, mask = false;
    const auto all = addresses();
    EXPECT_GE(all.size(), 15u);
    for (const auto& [axis, gid, pid] : all) {
        SCOPED_TRACE(dev.Get_Para_ID_Text(axis, gid, pid));
        CPARA_FIELD f;
        ASSERT_TRUE(w->Parse_Field_Config(axis, gid, pid, f));
        ASSERT_FALSE(f.Field_List.empty());
        mapping = mapping || f.strSP_VCL == "MAP_VCL";
        hidden = hidden || gid < 0;
        EXPECT_NE(w->Get_Lang_Text("ParaDesc", dev.Get_Para_ID_Text(axis, gid, pid), ""), "");
        std::vector<para_field::Part> parts;
        for (const auto& i : f.Field_List) {
            SCOPED_TRACE(i.name);
            kinds.insert(i.vcl_type);
            mask = mask || i.is_BitMask;
            EXPECT_TRUE(para_field::Valid_Bits(i));
            EXPECT_EQ(i.container_type, "Self");
            // A caption of its own.
            const std::string caption = i.Get_Field_Caption(w);
            EXPECT_NE(caption.substr(caption.find(" : ") + 3), "") << caption;
            const uint32_t edits = para_field::Edit_Mask(i);
            parts.push_back({i.name, edits, 0});
            for (size_t k = 0; k < i.Item_List.size(); ++k) {
                const int32_t v = i.Item_List[k];
                if (i.vcl_type == "CheckBox_Group" || i.vcl_type == "StatusGroup") {
                    // Bit numbers counted from BitS, inside the field's bits.
                    EXPECT_GE(v, 0);
                    EXPECT_LE(i.BitS + v, i.BitE) << v;
                } else {
                    uint32_t bits = 0;
                    std::string why;
                    EXPECT_TRUE(para_field::Place(i, v, bits, why)) << why;
                }
                if (!built_in.count(i.lang_sec)) {
                    const std::string key = dev.Get_Para_ID_Text(axis, gid, pid) + "." + i.name + ".Val" + std::to_string(v);
                    EXPECT_NE(w->Get_Lang_Text(std::string(axis == 200 ? "CP" : axis == 100 ? "VP" : "P") +
                                                   std::to_string(gid), key, ""),
                              "")
                        << key;
                }
            }
        }
        // The fields of one parameter never share a bit.
        uint32_t word = 0;
        std::string why;
        EXPECT_TRUE(para_field::Compose(0, parts, word, why)) << why;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Edit_Can", "ComboBox", "CheckBox_Group", "RadioGroup", "StatusGroup"}));
    EXPECT_TRUE(mapping);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(mask);
}

INSTANTIATE_TEST_SUITE_P(Families, ShippedFamilyFieldData, ::testing::Values("R12KP", "R52KP"));

} // namespace
