// The parameter grid frame filling its cells again: from the simulated Vel drive over RTU
// (a group page in blocks of five, a failed block, a dashboard one request per row) and
// from the data set (one parameter on each one-axis layout, every axis column of an
// all-axes page), and the row height and widths of a font size.
#include "Helper_Test_Fixture.h"

#include "app/Vcl_String_Grid.h"
#include "param/CUDG_SETUP.h"
#include "param/TParaM_Grid_FrameF.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using helper_test::Para_Def;

// A set whose groups 0 to 2 hold 12 parameters each: group reads end in a block of two.
std::unique_ptr<CParaM_Worker> Twelve_Set(const std::vector<int>& stations)
{
    auto ds = std::make_unique<CParaM_Worker>();
    int lid = 0x10;
    for (int st : stations) {
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = st;
        u->nLayoutID = lid++;
        u->Setup_Group_Size(3, 3);
        for (int g = 0; g < 3; ++g) u->Setup_Group_Capacity(g, 12);
        for (int g = 0; g < 3; ++g)
            for (int p = 0; p < 12; ++p) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, p);
                it->Set_GPID(g, p);
                helper_test::Set_Record(*it, {g, p});
                it->Set_Value(1);
            }
        ds->ModuleList.push_back(u);
    }
    return ds;
}

CUDG_GROUP Group(std::vector<std::pair<int, int>> paras)
{
    CUDG_GROUP g;
    g.strGroupCaption = "Mine";
    for (auto [gid, pid] : paras) g.Add_Para({gid, pid, ""});
    return g;
}

class GridRefresh : public helper_test::Helper_Fixture {
protected:
    int Port() const override { return 990; }
    void SetUp() override
    {
        Helper_Fixture::SetUp();
        if (HasFatalFailure()) return;
        set = Twelve_Set({0});
        dev->Set_ParaM_Worker(set.get());
        window.resize(1400, 420);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1400, 420);
        window.show();
    }
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        Helper_Fixture::TearDown();
    }
    std::string Cell(int c, int r) const { return frame->strgPara->Cells(c, r).toStdString(); }
    CParaM_Item* It(int g, int p, int unit = 0) { return set->ModuleList[size_t(unit)]->Get_Para_By_GPID(g, p); }
    bool Pane_Has(const std::string& text)
    {
        return std::any_of(rec.pane.begin(), rec.pane.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::unique_ptr<CParaM_Worker> set;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
};

TEST_F(GridRefresh, GroupPageReadsBlocksOfFiveAndAnnouncesTheShortLast)
{
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, dev, set.get(), 0x10, 1));
    for (int i = 0; i < 12; ++i) Set_Drive(1, i, 300 + i);
    It(1, 4)->Set_Modified(true);
    drive.clear_log();

    EXPECT_TRUE(frame->Flash_All_Par_From_Drive_By_Group_1G1A());
    EXPECT_EQ(Requests(), 3u);
    EXPECT_TRUE(Pane_Has("cntToRead=2"));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Cell(frame->nColValue, i + 1), std::to_string(300 + i)) << i;
        // A value read from the drive is no longer modified.
        EXPECT_EQ(Cell(frame->nColMark, i + 1), "") << i;
    }
    EXPECT_EQ(It(1, 11)->Get_Value_Raw(), 311);
}

TEST_F(GridRefresh, FailedBlockMarksItsFiveRowsAndReportsOnce)
{
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, dev, set.get(), 0x10, 1));
    for (int i = 0; i < 12; ++i) Set_Drive(1, i, 400 + i);
    missing.refuse(-1, 1, 7, sim::Sim_Missing::Read);
    drive.clear_log();

    EXPECT_FALSE(frame->Flash_All_Par_From_Drive_By_Group_1G1A());
    EXPECT_EQ(Requests(), 3u);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(Last_Message().find("TParaM_Grid_FrameF::Flash_All_Par_From_Drive_By_Group_1G1A():#L"), std::string::npos)
        << Last_Message();
    for (int i = 0; i < 12; ++i) {
        const bool failed = i >= 5 && i < 10;
        EXPECT_EQ(Cell(frame->nColMark, i + 1), failed ? "!" : "") << i;
        EXPECT_EQ(Cell(frame->nColValue, i + 1), failed ? "1" : std::to_string(400 + i)) << i;
    }
}

TEST_F(GridRefresh, DashboardRefreshReadsEachRowOnceTheLastIncluded)
{
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(frame->Setup_Grid_Dashboard(nullptr, dev, set.get(), 0x10, Group({{1, 2}, {2, 7}, {0, 11}})));
    ASSERT_EQ(frame->strgPara->RowCount(), 4);
    Set_Drive(1, 2, 12);
    Set_Drive(2, 7, 27);
    Set_Drive(0, 11, 111);
    drive.clear_log();

    frame->Flash_All_Par_From_Drive_For_UDG_1G1A();
    EXPECT_EQ(Requests(), 3u);
    EXPECT_EQ(Cell(frame->nColValue, 1), "12");
    EXPECT_EQ(Cell(frame->nColValue, 2), "27");
    EXPECT_EQ(Cell(frame->nColValue, 3), "111");
    EXPECT_TRUE(Pane_Has("Refresh parameters OK!"));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();

    // A refused row is marked and reported; the others are read all the same.
    missing.refuse(-1, 2, 7, sim::Sim_Missing::Read);
    Set_Drive(0, 11, 112);
    frame->Flash_All_Par_From_Drive_For_UDG_1G1A();
    EXPECT_EQ(Cell(frame->nColMark, 2), "!");
    EXPECT_EQ(Cell(frame->nColValue, 3), "112");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(Last_Message().find("Flash_All_Par_From_Drive_For_UDG_1G1A():#L"), std::string::npos);
}

TEST_F(GridRefresh, OneParameterFromTheDataSetOnEachOneAxisLayout)
{
    // Layout, whether a notice of group 1 and of group 2 reach the page.
    struct Case {
        int layout;
        bool group1, group2;
    };
    for (const Case c : {Case{0, true, false}, Case{2, true, true}, Case{6, true, true}}) {
        SCOPED_TRACE(c.layout);
        It(1, 3)->Set_Value(1);
        It(2, 3)->Set_Value(1);
        It(1, 3)->Set_Modified(false);
        It(2, 3)->Set_Modified(false);
        const CUDG_GROUP g = Group({{1, 3}, {2, 3}});
        if (c.layout == 0) {
            ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, dev, set.get(), 0x10, 1));
        }
        if (c.layout == 2) {
            ASSERT_TRUE(frame->Setup_Grid_UDG_1G1A(nullptr, dev, set.get(), 0x10, g));
        }
        if (c.layout == 6) {
            ASSERT_TRUE(frame->Setup_Grid_Dashboard(nullptr, dev, set.get(), 0x10, g));
        }
        const int row1 = c.layout == 0 ? 4 : 1;
        It(1, 3)->Set_Value(33);
        It(1, 3)->Set_Modified(true);
        It(2, 3)->Set_Value(44);
        EXPECT_TRUE(frame->Flash_Para_From_DS(-1, 1, 3));
        EXPECT_TRUE(frame->Flash_Para_From_DS(-1, 2, 3));
        EXPECT_EQ(Cell(frame->nColValue, row1), c.group1 ? "33" : "1");
        EXPECT_EQ(Cell(frame->nColMark, row1), c.group1 ? "*" : "");
        if (c.layout != 0) {
            EXPECT_EQ(Cell(frame->nColValue, 2), c.group2 ? "44" : "1");
        }
        // Row 4 of the group-1 page is P1.003: a group-2 notice leaves it alone.
        if (c.layout == 0) {
            EXPECT_EQ(Cell(frame->nColValue, 4), "33");
        }
        // Another axis' notice does not reach a one-axis page.
        It(1, 3)->Set_Value(35);
        EXPECT_TRUE(frame->Flash_Para_From_DS(7, 1, 3));
        EXPECT_EQ(Cell(frame->nColValue, row1), c.group1 ? "33" : "1");
    }
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridRefresh, AllAxesRefreshWritesEachStationIntoItsOwnColumn)
{
    // Stations 1, 2 and 5: the column of a station is found by its header, not by number.
    set = Twelve_Set({1, 2, 5});
    dev->Set_ParaM_Worker(set.get());
    ASSERT_TRUE(frame->Setup_Grid_1GAA(nullptr, dev, set.get(), 0));
    ASSERT_EQ(Cell(6, 0), "Axis[5]");
    It(0, 4, 0)->Set_Value(10);
    It(0, 4, 1)->Set_Value(20);
    It(0, 4, 2)->Set_Value(50);
    It(0, 4, 2)->Set_Modified(true);

    EXPECT_TRUE(frame->Flash_Para_From_DS(-1, 0, 4));
    EXPECT_EQ(Cell(4, 5), "10");
    EXPECT_EQ(Cell(5, 5), "20");
    EXPECT_EQ(Cell(6, 5), "[50]*");

    It(0, 4, 1)->Set_Value(21);
    EXPECT_TRUE(frame->Flash_Para_From_DS(2, 0, 4));
    EXPECT_EQ(Cell(5, 5), "21");
    EXPECT_EQ(Cell(6, 5), "[50]*");

    // A group page shows its own group: the same index of another group is not its row.
    It(1, 4, 0)->Set_Value(77);
    EXPECT_TRUE(frame->Flash_Para_From_DS(-1, 1, 4));
    EXPECT_EQ(Cell(4, 5), "10");

    // The same on a user-defined all-axes page, whose rows are found by name.
    ASSERT_TRUE(frame->Setup_Grid_UDG_1GAA(nullptr, dev, set.get(), Group({{2, 9}, {0, 4}})));
    It(0, 4, 2)->Set_Value(51);
    EXPECT_TRUE(frame->Flash_Para_From_DS(-1, 0, 4));
    EXPECT_EQ(Cell(6, 2), "[51]*");
    EXPECT_EQ(Cell(6, 1), "1");
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridRefresh, FontSizeGivesRowHeightAndWidthsOfTheRules)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, dev, set.get(), 0x10, 1));
    EXPECT_TRUE(frame->Set_Font_Size(8, 1.0));
    EXPECT_EQ(frame->strgPara->DefaultRowHeight(), 16);
    EXPECT_EQ(frame->strgPara->ColWidths(frame->nColValue), 72);
    EXPECT_EQ(frame->strgPara->ColWidths(frame->nColName), 47);
    EXPECT_EQ(frame->InputEd->font().pointSize(), 8);
}

} // namespace
