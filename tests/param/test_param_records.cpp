// The value records a parameter data set holds beside its units: the user-defined group
// setup, the model information and the field descriptions; what a new record holds and
// what copying and clearing keep.
#include "param/CModelInfo_V2.h"
#include "param/CPARA_FIELD.h"
#include "param/CUDG_SETUP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CUDG_GROUP group(const std::string& caption, std::vector<CUDG_PARA_DS> paras, const std::string& err = "",
                 const std::string& show = "")
{
    CUDG_GROUP g;
    g.strGroupCaption = caption;
    g.paraList = std::move(paras);
    g.strErr = err;
    g.sShowType = show;
    return g;
}

// A setup as a file reader leaves it: named, three groups, modified.
CUDG_SETUP axis_setup()
{
    CUDG_SETUP s;
    s.strUDG_setup_name = "Axis";
    s.paraGroupList.push_back(group("Gains", {{1, 0, "P1.000"}, {-3, 5, "PM.005"}}, "", "Grid"));
    s.paraGroupList.push_back(group("", {}));
    s.paraGroupList.push_back(group("Twice", {{2, 8, "P2.008"}, {2, 8, "P2.008"}, {-1, 45, "H1.045"},
                                               {0, 1, "P0.001"}, {5, 12, "P5.012"}},
                                    "stale"));
    s.nActiveGroupIndex = 2;
    s.bModified = true;
    return s;
}

void expect_same_group(const CUDG_GROUP& a, const CUDG_GROUP& b)
{
    EXPECT_EQ(a.strGroupCaption, b.strGroupCaption);
    EXPECT_EQ(a.strErr, b.strErr);
    EXPECT_EQ(a.sShowType, b.sShowType);
    ASSERT_EQ(a.paraList.size(), b.paraList.size());
    for (size_t k = 0; k < a.paraList.size(); ++k) {
        EXPECT_EQ(a.paraList[k].gid, b.paraList[k].gid) << k;
        EXPECT_EQ(a.paraList[k].pid, b.paraList[k].pid) << k;
        EXPECT_EQ(a.paraList[k].strCap, b.paraList[k].strCap) << k;
    }
}

void expect_same_setup(const CUDG_SETUP& a, const CUDG_SETUP& b)
{
    EXPECT_EQ(a.strUDG_setup_name, b.strUDG_setup_name);
    EXPECT_EQ(a.nActiveGroupIndex, b.nActiveGroupIndex);
    EXPECT_EQ(a.bModified, b.bModified);
    ASSERT_EQ(a.paraGroupList.size(), b.paraGroupList.size());
    for (size_t g = 0; g < a.paraGroupList.size(); ++g) {
        SCOPED_TRACE(g);
        expect_same_group(a.paraGroupList[g], b.paraGroupList[g]);
    }
}

TEST(UdgSetup, NewRecords)
{
    const CUDG_SETUP s;
    EXPECT_TRUE(s.strUDG_setup_name.empty());
    EXPECT_TRUE(s.paraGroupList.empty());
    EXPECT_EQ(s.nActiveGroupIndex, -1);
    EXPECT_FALSE(s.bModified);
    const CUDG_GROUP g;
    EXPECT_EQ(g.strGroupCaption, "Group");   // a group made without a name
    EXPECT_TRUE(g.paraList.empty());
    EXPECT_TRUE(g.strErr.empty());
    EXPECT_TRUE(g.sShowType.empty());
}

TEST(UdgSetup, AssignMakesAnExactIndependentCopy)
{
    struct Case {
        const char* name;
        CUDG_SETUP source;
    };
    CUDG_SETUP unmodified = axis_setup();
    unmodified.bModified = false;
    const Case cases[] = {
        {"read from a file (modified)", axis_setup()},
        {"not modified", unmodified},
        {"new", CUDG_SETUP{}},   // empties the destination, clears its flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CUDG_SETUP dest;
        dest.strUDG_setup_name = "Old";
        dest.paraGroupList.push_back(group("Old group", {{9, 9, "P9.009"}}));
        dest.nActiveGroupIndex = 0;
        dest.bModified = !c.source.bModified;
        EXPECT_TRUE(dest.Assign(c.source));
        expect_same_setup(dest, c.source);
        if (!dest.paraGroupList.empty()) {
            // Deep: changing the copy leaves the source as it was.
            dest.paraGroupList[0].paraList[0].strCap = "changed";
            dest.paraGroupList[0].paraList.clear();
            EXPECT_EQ(c.source.paraGroupList[0].paraList.size(), 2u);
            EXPECT_EQ(c.source.paraGroupList[0].paraList[0].strCap, "P1.000");
        }
    }

    CUDG_SETUP self = axis_setup();
    EXPECT_TRUE(self.Assign(self));
    expect_same_setup(self, axis_setup());

    CUDG_GROUP g = group("x", {{1, 1, "P1.001"}});
    EXPECT_TRUE(g.Assign(axis_setup().paraGroupList[2]));
    expect_same_group(g, axis_setup().paraGroupList[2]);
}

TEST(UdgSetup, ClearAllGroupsEmptiesContentAndKeepsTheGroups)
{
    CUDG_SETUP s = axis_setup();
    s.bModified = false;
    EXPECT_TRUE(s.Clear_All_Groups());
    EXPECT_TRUE(s.bModified);
    EXPECT_EQ(s.strUDG_setup_name, "Axis");
    EXPECT_EQ(s.nActiveGroupIndex, 2);
    ASSERT_EQ(s.paraGroupList.size(), 3u);
    for (const auto& g : s.paraGroupList) {
        EXPECT_TRUE(g.strGroupCaption.empty());
        EXPECT_TRUE(g.strErr.empty());
        EXPECT_TRUE(g.paraList.empty());
    }
    EXPECT_EQ(s.paraGroupList[0].sShowType, "Grid");   // not content

    CUDG_SETUP empty;
    EXPECT_TRUE(empty.Clear_All_Groups());
    EXPECT_TRUE(empty.bModified);
    EXPECT_TRUE(empty.paraGroupList.empty());
}

TEST(ModelInfo, AssignReplacesTheItemsInOrder)
{
    CModelInfo_V2 source;
    source.nParaReadSource = 1;
    source.strMemo = "memo";
    source.ModelItemList = {{"ServoBarcode", "B1"}, {"ServoModel", "M1"}, {"MotorBarcode", "---"}, {"ServoModel", "M1"}};

    CModelInfo_V2 dest;
    dest.strMemo = "old";
    dest.ModelItemList = {{"Old", "item"}};
    dest.Assign(source);
    EXPECT_EQ(dest.nParaReadSource, 1);
    EXPECT_EQ(dest.strMemo, "memo");
    ASSERT_EQ(dest.ModelItemList.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(dest.ModelItemList[k].Title, source.ModelItemList[k].Title) << k;
        EXPECT_EQ(dest.ModelItemList[k].Content, source.ModelItemList[k].Content) << k;
    }
    source.ModelItemList[0].Content = "changed";
    EXPECT_EQ(dest.ModelItemList[0].Content, "B1");

    dest.Assign(CModelInfo_V2{});
    EXPECT_EQ(dest.nParaReadSource, 0);
    EXPECT_TRUE(dest.strMemo.empty());
    EXPECT_TRUE(dest.ModelItemList.empty());

    source.Assign(source);
    EXPECT_EQ(source.ModelItemList.size(), 4u);
    EXPECT_EQ(source.strMemo, "memo");
}

TEST(ParaField, NewRecords)
{
    const CPARA_FIELD_ITEM i;
    EXPECT_EQ(i.BitS, -1);
    EXPECT_EQ(i.BitE, -1);
    EXPECT_EQ(i.min, -1);
    EXPECT_EQ(i.max, -1);
    EXPECT_EQ(i.dec_type, 1);
    EXPECT_EQ(i.BitMask, 0);
    EXPECT_FALSE(i.is_BitMask || i.read_only || i.ByFW);
    EXPECT_TRUE(i.Item_List.empty() && i.lang_sec.empty() && i.name.empty());

    const CPARA_FIELD f;
    EXPECT_EQ(f.GID, 0);
    EXPECT_EQ(f.PID, 0);
    EXPECT_TRUE(f.strSP_VCL.empty());
    EXPECT_TRUE(f.Field_List.empty());
}

} // namespace
