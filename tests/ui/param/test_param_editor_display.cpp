// The parameter editor showing its data set: the axis list of a modular drive (modules in
// reverse order, units without table left out, the station shown last chosen again), the
// pages of one unit in the unit's group order with the hidden groups' tabs as the device
// allows them, the page index kept, the spread layout, a single-axis drive, the caption
// parser, the change notice and the refusals of "Read values of current group".
#include "Editor_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/Module_Base.h"
#include "app/God_Switches.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "app/Vcl_String_Grid.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// A unit of `normal` groups of 4 parameters and the hidden groups H1, H2 and PM.
CParaM_MUnit* Add_Unit(CParaM_Worker& ds, int station, int module, int lid, int normal = 10)
{
    auto* u = new CParaM_MUnit(&ds);
    u->nStationID = station;
    u->nModuleID = module;
    u->nLayoutID = lid;
    u->Setup_Group_Size(normal, 3);
    for (int g = -3; g < normal; ++g) {
        u->Setup_Group_Capacity(g, 4);
        for (int p = 0; p < 4; ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(g, p);
            it->Set_GPID(g, p);
            it->Set_Value(station * 100 + p);
        }
    }
    ds.ModuleList.push_back(u);
    return u;
}

struct Unit_Def {
    int station, lid, table;
};

void Add_Module(HWconfig_Worker& hwc, const char* model, int module_id, const std::vector<Unit_Def>& units)
{
    // Filled field by field: the module catalogue knows none of these test models.
    auto m = std::make_unique<Module_Base>();
    m->modelName = model;
    m->moduleID = module_id;
    for (const Unit_Def& d : units) {
        auto u = std::make_unique<Unit_Info>();
        u->stationID = d.station;
        u->layoutID = d.lid;
        u->tableID = d.table;
        m->unitList.push_back(std::move(u));
    }
    m->unitCount = int32_t(units.size());
    hwc.moduleList.push_back(std::move(m));
}

} // namespace

class EditorDisplay : public editor_test::Editor_Fixture {
protected:
    void TearDown() override
    {
        bGod_Hidden = false;
        Editor_Fixture::TearDown();
    }
    // A modular drive: control module (200), a two-axis drive module (1, 2, and a spare
    // unit without table), the power module (100), a one-axis drive module (5).
    void Kip_Set(bool with_five = true)
    {
        CParaM_Worker& ds = editor->ParaMWorker;
        ds.Create_HWC();
        Add_Module(*ds.mptr_HWC, "CM-A", 1, {{200, 0x101, 0}});
        Add_Module(*ds.mptr_HWC, "DM-B", 3, {{1, 0x301, 0}, {2, 0x302, 1}, {3, 0x303, -1}});
        Add_Module(*ds.mptr_HWC, "PM-C", 2, {{100, 0x201, 0}});
        if (with_five) Add_Module(*ds.mptr_HWC, "DM-D", 3, {{5, 0x401, 0}});
        Add_Unit(ds, 200, 1, 0x101, 2);
        Add_Unit(ds, 1, 3, 0x301);
        Add_Unit(ds, 2, 3, 0x302);
        Add_Unit(ds, 100, 2, 0x201, 2);
        if (with_five) Add_Unit(ds, 5, 3, 0x401);
    }
    std::vector<std::string> Tree() const { return editor_test::Axis_List(*editor); }
    std::vector<std::string> Tabs() const { return Tabs_Of(*editor); }
    static std::vector<std::string> Tabs_Of(const TParaM_Editor_F& e)
    {
        std::vector<std::string> out;
        for (int i = 0; i < e.pgctlPara->count(); ++i)
            out.push_back(e.pgctlPara->tabText(i).toStdString() + (e.pgctlPara->isTabVisible(i) ? "" : " (hidden)"));
        return out;
    }
    int Shown_Station() const { return editor->pActiveMUnit ? editor->pActiveMUnit->nStationID : -1; }

};

TEST_F(EditorDisplay, TheAxisListShowsTheModulesLastFirstAndTheUnitsWithTables)
{
    Open(18);
    Kip_Set();
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    const std::vector<std::string> expected = {
        "DM-D", "  Axis[5] , LID=0x0401", "PM-C", "  PM, LID=0x0201", "DM-B", "  Axis[1] , LID=0x0301",
        "  Axis[2] , LID=0x0302", "CM-A", "  CM, LID=0x0101",
    };
    EXPECT_EQ(Tree(), expected);
    EXPECT_TRUE(editor->catbnAxList->isVisibleTo(editor.get()));
    EXPECT_TRUE(editor->Panel3->isVisibleTo(editor.get()));
    // Station 1 is chosen at start (nSelAxis 1), and the device now shows the editor's set.
    EXPECT_EQ(Shown_Station(), 1);
    EXPECT_EQ(dev->Get_ParaM_Worker(), &editor->ParaMWorker);
}

TEST_F(EditorDisplay, CaptionsParseIntoStations)
{
    Open(18);
    struct Case {
        const char* caption;
        int station;
    };
    for (const Case c : {Case{"CM, LID=0X0101", 200}, Case{"PM, LID=0X0201", 100}, Case{"AXIS[12] , LID=0X000C", 12},
                         Case{"X CM", 200}, Case{"AXIS[] , LID=0X000C", -1}, Case{"AXIS 12", -1},
                         Case{"AXIS[99999999999] ", -1}}) {
        rec.pane.clear();
        EXPECT_EQ(editor->Parse_MUnit_Name_To_AxStation(c.caption), c.station) << c.caption;
        if (c.station < 0) {
            EXPECT_TRUE(Pane_Has("TParaM_Editor_F::Parse_MUnit_Name_To_AxStation():#L")) << c.caption;
        }
    }
}

TEST_F(EditorDisplay, TheStationShownLastIsChosenAgainOrTheFirstButton)
{
    Open(18);
    Kip_Set();
    editor->nSelAxis = 5;
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    EXPECT_EQ(Shown_Station(), 5);
    EXPECT_EQ(editor->pSelAxisItem, editor->catbnAxList->currentItem());

    // A new set without station 5: the first button of the first category with buttons.
    editor->UI_Free_All_ParaGrid();
    for (CParaM_MUnit* u : editor->ParaMWorker.ModuleList) delete u;
    editor->ParaMWorker.ModuleList.clear();
    editor->ParaMWorker.Free_HWC();
    Kip_Set(false);
    editor->nSelAxis = 5;
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    EXPECT_EQ(Shown_Station(), 100) << "PM-C is the first category with a button";

    // No configuration: no button, every page freed.
    editor->ParaMWorker.Free_HWC();
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    EXPECT_EQ(editor->catbnAxList->topLevelItemCount(), 0);
    EXPECT_EQ(editor->pgctlPara->count(), 0);
    EXPECT_EQ(editor->pActiveMUnit, nullptr);
    EXPECT_EQ(editor->pSelAxisItem, nullptr);
}

TEST_F(EditorDisplay, AUnitsPagesFollowItsGroupOrderAndTheHiddenGroupsAsAllowed)
{
    // A Vel device's editor, opened from its node.
    editor_test::Tree_Editors tree;
    Device* d = tree.Add_Project_Device(7, "Vel");
    TParaM_Editor_F* e = tree.Click_Editor_Node(d);
    ASSERT_NE(e, nullptr);
    // Off line, without a configuration of the model in the program's folder, its set is empty.
    ASSERT_TRUE(e->ParaMWorker.ModuleList.empty());
    Add_Unit(e->ParaMWorker, 0, 3, 0x10);
    ASSERT_TRUE(e->UI_Show_ParaM_Worker());
    EXPECT_FALSE(e->catbnAxList->isVisibleTo(e));
    EXPECT_FALSE(e->Panel3->isVisibleTo(e));
    std::vector<std::string> expected;
    for (int g = 0; g < 10; ++g) expected.push_back("  P" + std::to_string(g) + ".XXX  ");
    // The motor group is shown; the hidden groups are not, until the device allows them.
    for (const char* h : {"  H1.XXX   (hidden)", "  H2.XXX   (hidden)", "  PM.XXX  "}) expected.push_back(h);
    EXPECT_EQ(Tabs_Of(*e), expected);
    EXPECT_EQ(e->ParaGroupUIList.size(), 13u);
    for (ST_GROUP_UI* page : e->ParaGroupUIList) EXPECT_EQ(page->pGridFrame->nLayoutMode, 0);

    // The device allows the hidden groups: the next activation, when the person brings the
    // window to the front again by its node, shows their tabs.
    bGod_Hidden = true;
    ASSERT_EQ(tree.Click_Editor_Node(d), e);
    EXPECT_TRUE(e->pgctlPara->isTabVisible(10));
    EXPECT_TRUE(e->pgctlPara->isTabVisible(11));
}

TEST_F(EditorDisplay, EveryPagesGridShowsWhenItsTabIsChosen)
{
    // The pages out of view are docked without being shown: each must still show its grid
    // when the user chooses its tab, in the normal and in the spread layout.
    Open(18);
    Kip_Set();
    editor->show();
    for (const bool spread : {false, true}) {
        as_user::tick(editor->cbxSpreadAllAx, spread);
        ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
        ASSERT_EQ(editor->ParaGroupUIList.size(), 13u);
        for (int i = 0; i < 10; ++i) {
            as_user::choose_tab(editor->pgctlPara->tabBar(), editor->pgctlPara->tabText(i));
            const TParaM_Grid_FrameF* frame = editor->ParaGroupUIList[size_t(i)]->pGridFrame;
            EXPECT_TRUE(frame->isVisible()) << "page " << i << (spread ? " spread" : "");
            EXPECT_TRUE(frame->strgPara->isVisible()) << "page " << i << (spread ? " spread" : "");
        }
    }
}

TEST_F(EditorDisplay, ThePageIndexIsKeptWhenTheNewUnitHasIt)
{
    Open(7);
    CParaM_MUnit* twelve = Add_Unit(editor->ParaMWorker, 0, 3, 0x10, 9);   // 9 + 3 = 12 pages
    CParaM_MUnit* thirteen = Add_Unit(editor->ParaMWorker, 1, 3, 0x11, 10);
    bGod_Hidden = true;
    editor->nLastPageIndex = 12;
    ASSERT_TRUE(editor->UI_Show_Para_Modue(twelve));
    EXPECT_EQ(editor->pgctlPara->currentIndex(), 0);
    editor->nLastPageIndex = 12;
    ASSERT_TRUE(editor->UI_Show_Para_Modue(thirteen));
    EXPECT_EQ(editor->pgctlPara->currentIndex(), 12);
}

TEST_F(EditorDisplay, TheSpreadBoxShowsEveryDriveModuleAxisSideBySide)
{
    Open(18);
    Kip_Set();
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    Show();
    ASSERT_TRUE(as_user::tick(editor->cbxSpreadAllAx));
    ASSERT_FALSE(editor->ParaGroupUIList.empty());
    EXPECT_EQ(editor->ParaGroupUIList[0]->pGridFrame->nLayoutMode, 1);
    EXPECT_EQ(editor->ParaGroupUIList[0]->pGridFrame->strgPara->Cells(4, 0).trimmed(), "Axis[1]");

    // The control module is no drive-module unit: one axis, checked box or not.
    QTreeWidgetItem* cm = editor->catbnAxList->topLevelItem(3)->child(0);
    editor->catbnAxListButtonClicked(cm);
    EXPECT_EQ(Shown_Station(), 200);
    EXPECT_EQ(editor->ParaGroupUIList[0]->pGridFrame->nLayoutMode, 0);
}

TEST_F(EditorDisplay, ADriveWithoutUnitsSaysSo)
{
    Open(7);
    EXPECT_FALSE(editor->UI_Show_ParaM_Worker());
    EXPECT_TRUE(Pane_Has("Para Module is NULL!"));
    EXPECT_EQ(editor->pgctlPara->count(), 0);
}

TEST_F(EditorDisplay, AChangeNoticeRefreshesOnlyThePagesThatShowTheParameter)
{
    Open(7);
    CParaM_MUnit* u = Add_Unit(editor->ParaMWorker, 0, 3, 0x10);
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    TParaM_Grid_FrameF* g1 = editor->ParaGroupUIList[1]->pGridFrame;
    TParaM_Grid_FrameF* g2 = editor->ParaGroupUIList[2]->pGridFrame;
    u->Get_Para_By_GPID(2, 1)->Set_Value(4321);
    u->Get_Para_By_GPID(1, 1)->Set_Value(1234);
    editor->Notify_Para_Changed(-1, 2, 1);
    EXPECT_EQ(g2->strgPara->Cells(g2->nColValue, 2).toStdString(), "4321");
    EXPECT_EQ(g1->strgPara->Cells(g1->nColValue, 2).toStdString(), "1") << "another group's page keeps its value";
}

TEST_F(EditorDisplay, ReadingTheCurrentGroupOffLineSaysSoAndStartsNothing)
{
    Open(7);
    Show();
    ASSERT_TRUE(as_user::click(editor->tbReadGroup));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
    // The log line names the handler; nothing is called here.
    EXPECT_TRUE(Pane_Has("TParaM_Editor_F::tbReadGroupClick():#L"));
}
