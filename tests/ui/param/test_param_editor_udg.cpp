// The parameter editor's user-defined groups: the setup combo filled from the user data
// folder, choosing a setup (its last group shown, an index past the end clamped), the
// no-setup item emptying the set's setup, the one UDG page in its two layouts (the axis
// prefix on modular drives), "Close FUP", and a group refused without a shown unit.
#include "Editor_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "param/CParaM_MUnit.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/AppPaths.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/param/param_worker_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_editor_udg {

namespace {

CUDG_GROUP Group(const std::string& caption, std::vector<std::pair<int, int>> params = {{1, 0}, {1, 1}})
{
    CUDG_GROUP g;
    g.strGroupCaption = caption;
    for (const auto& [gid, pid] : params) {
        char cap[32];
        std::snprintf(cap, sizeof cap, "P%d.%03d", gid, pid);
        g.Add_Para({gid, pid, cap});
    }
    return g;
}

CUDG_SETUP Make_Setup(const std::string& name, const std::vector<std::string>& groups)
{
    CUDG_SETUP s;
    s.strUDG_setup_name = name;
    for (const std::string& g : groups) s.Add_Group(Group(g));
    s.bModified = false;
    return s;
}

} // namespace

class EditorUDG : public editor_test::Editor_Fixture {
protected:
    // The setups written into the user data folder's setup store.
    void Write_Setups(const std::vector<CUDG_SETUP>& setups)
    {
        std::filesystem::create_directories(prog / "Data/UDG");
        CUDG_CONTAINER_T2 store;
        for (const CUDG_SETUP& s : setups) ASSERT_TRUE(store.Write_Setup_File(s)) << store.Get_Last_Error();
    }
    // A single-axis drive (or a modular one with drive-module stations 1 and 2) shown.
    void Show(int series)
    {
        Open(series);
        if (series == 18) {
            param_test::add_unit(editor->ParaMWorker, {.station = 1, .normal = {2, 2}, .lid = 0x301});
            param_test::add_unit(editor->ParaMWorker, {.station = 2, .normal = {2, 2}, .lid = 0x302});
            // Without a hardware configuration there is no axis list: station 2 is shown directly.
            editor->UI_Show_ParaM_Worker();
            ASSERT_TRUE(editor->UI_Show_Para_Modue(editor->ParaMWorker.Get_MUnit_By_StationID(2)));
        } else {
            param_test::add_unit(editor->ParaMWorker, {.station = 0, .normal = {2, 2}});
            ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
        }
    }
    // The person opens the setup list on the screen and clicks the setup.
    void Choose(const std::string& name)
    {
        Editor_Fixture::Show();
        ASSERT_TRUE(as_user::choose(editor->cbUDG_Setup, QString::fromStdString(name)));
    }
    ST_GROUP_UI* Page() const
    {
        const int32_t i = editor->UDG_Find_Page_Index();
        return i < 0 ? nullptr : editor->ParaGroupUIList[size_t(i)];
    }
    std::string Page_Caption() const
    {
        ST_GROUP_UI* p = Page();
        return p ? editor->pgctlPara->tabText(editor->pgctlPara->indexOf(p->pTabSheet)).toStdString() : "(none)";
    }
    std::vector<std::string> User_Branch() const
    {
        std::vector<std::string> out;
        QTreeWidgetItem* user = editor->tvGroupList->topLevelItem(1);
        for (int i = 0; i < user->childCount(); ++i) out.push_back(user->child(i)->text(0).toStdString());
        return out;
    }
    CUDG_SETUP& Ds_Setup() { return editor->ParaMWorker.Get_UDG_Setup(); }
};

TEST_F(EditorUDG, WithoutASetupFolderTheComboHoldsOnlyTheNoSetupItem)
{
    ASSERT_FALSE(std::filesystem::exists(prog / "Data/UDG"));
    Open(7);
    ASSERT_EQ(editor->cbUDG_Setup->count(), 1);
    EXPECT_EQ(editor->cbUDG_Setup->itemText(0).toStdString(), "<User Defined Group Setup>");
    EXPECT_EQ(editor->cbUDG_Setup->currentIndex(), 0);
    EXPECT_TRUE(rec.messages.empty());

    // Setups written since are listed at the next filling ("Show Setup List"), item 0 chosen
    // by program without touching the set's setup.
    Write_Setups({Make_Setup("Tuning", {"A"})});
    Ds_Setup() = Make_Setup("Mine", {"X"});
    // "Show Setup List" is a hidden developer button: no person can click it.
    editor->Button1Click();   // the hidden "Show Setup List" button, as said above
    ASSERT_EQ(editor->cbUDG_Setup->count(), 2);
    EXPECT_EQ(editor->cbUDG_Setup->itemText(1).toStdString(), "Tuning");
    EXPECT_EQ(editor->cbUDG_Setup->currentIndex(), 0);
    EXPECT_EQ(Ds_Setup().strUDG_setup_name, "Mine");
}

TEST_F(EditorUDG, AChosenSetupShowsItsLastGroupAndAnIndexPastTheEndIsClamped)
{
    Write_Setups({Make_Setup("Three", {"G one", "G two", "G three"})});
    Show(7);
    Choose("Three");
    // A loaded setup has no current group (-1): taken unsigned, it shows the last one.
    EXPECT_EQ(Ds_Setup().nActiveGroupIndex, 2);
    EXPECT_EQ(Page_Caption(), "G three");
    EXPECT_EQ(editor->pgctlPara->currentWidget(), Page()->pTabSheet);
    EXPECT_EQ(User_Branch(), (std::vector<std::string>{"G one", "G two", "G three"}));
    EXPECT_EQ(editor->cbUDG_Setup->currentText().toStdString(), "Three");

    struct Case {
        std::vector<std::string> groups;
        int32_t index, shown_index;
        const char* caption;
    };
    for (const Case& c : {Case{{"a", "b"}, 5, 1, "b"}, Case{{"a", "b"}, 0, 0, "a"}, Case{{"a", "b"}, -7, 1, "b"},
                          Case{{}, 3, -1, "b"}}) {
        Ds_Setup() = Make_Setup("Not listed", c.groups);
        Ds_Setup().nActiveGroupIndex = c.index;
        EXPECT_TRUE(editor->UDG_Show_Setup(Ds_Setup())) << c.index;
        EXPECT_EQ(Ds_Setup().nActiveGroupIndex, c.shown_index) << c.index;
        // No group (an empty setup) leaves the page as it was.
        EXPECT_EQ(Page_Caption(), c.caption) << c.index;
        // A name no item has leaves item 0 chosen.
        EXPECT_EQ(editor->cbUDG_Setup->currentIndex(), 0);
    }
}

TEST_F(EditorUDG, TheNoSetupItemEmptiesTheSetupButThePageKeepsItsGroup)
{
    Write_Setups({Make_Setup("Three", {"G one", "G two", "G three"})});
    Show(7);
    Choose("Three");
    ASSERT_EQ(Page_Caption(), "G three");
    Choose("<User Defined Group Setup>");
    // Nothing of the setup stays: no groups at all, not even emptied ones.
    EXPECT_TRUE(Ds_Setup().paraGroupList.empty());
    EXPECT_EQ(Ds_Setup().strUDG_setup_name, "");
    EXPECT_EQ(Ds_Setup().nActiveGroupIndex, -1);
    EXPECT_TRUE(Ds_Setup().bModified);
    EXPECT_TRUE(User_Branch().empty());
    EXPECT_EQ(Page_Caption(), "G three");
}

TEST_F(EditorUDG, ASetupThatCannotBeOpenedLeavesTheSetsSetup)
{
    Write_Setups({Make_Setup("Gone", {"A"})});
    Show(7);
    Ds_Setup() = Make_Setup("Mine", {"X", "Y"});
    std::filesystem::remove(prog / "Data/UDG/Gone.xml");
    Choose("Gone");
    EXPECT_EQ(Ds_Setup().strUDG_setup_name, "Mine");
    EXPECT_EQ(Ds_Setup().paraGroupList.size(), 2u);
    EXPECT_EQ(editor->cbUDG_Setup->currentText().toStdString(), "Gone");
    // The log line names the handler that failed; nothing is called here.
    EXPECT_TRUE(Pane_Has("TParaM_Editor_F::cbUDG_SetupChange():#L"));
    EXPECT_EQ(Page(), nullptr);
}

TEST_F(EditorUDG, TheLayoutFollowsTheSpreadBoxAndModularDrivesPrefixTheAxis)
{
    struct Case {
        int series;
        bool spread;
        int32_t mode;
        const char* caption;
    };
    for (const Case c : {Case{7, false, 2, "Speed"}, Case{7, true, 3, "Speed"}, Case{18, false, 2, "Axis[2] Speed"},
                         Case{18, true, 3, "Speed"}}) {
        Show(c.series);
        ASSERT_EQ(editor->pActiveMUnit ? editor->pActiveMUnit->nStationID : -1, c.series == 18 ? 2 : 0);
        if (c.series == 18) {
            Editor_Fixture::Show();
            ASSERT_TRUE(as_user::tick(editor->cbxSpreadAllAx, c.spread));
        } else {
            // A single-axis drive hides the box: its state is set as a saved layout leaves it.
            editor->cbxSpreadAllAx->setChecked(c.spread);   // hidden here, as a saved layout leaves it
        }
        const CUDG_GROUP g = Group("Speed");
        ASSERT_TRUE(editor->UDG_Show_Group_To_StringGrid(&g)) << c.series << c.spread;
        ASSERT_NE(Page(), nullptr);
        EXPECT_EQ(Page()->pGridFrame->nLayoutMode, c.mode);
        EXPECT_EQ(Page()->pGridFrame->objectName().toStdString(), "Para_Grid_Frame_UDG_" + std::to_string(c.mode));
        EXPECT_EQ(Page_Caption(), c.caption) << c.series << c.spread;
        EXPECT_EQ(Page()->nGID, 0);
    }
}

TEST_F(EditorUDG, CloseFUPFreesThePageAndTheNextGroupMakesItAgainAsTheLastTab)
{
    Show(7);
    const int pages = editor->pgctlPara->count();
    // "Close FUP" is an item the tab's menu never shows: no person can choose it.
    editor->CloseFUP1Click();   // no page: nothing happens
    EXPECT_EQ(editor->pgctlPara->count(), pages);

    const CUDG_GROUP g = Group("First");
    ASSERT_TRUE(editor->UDG_Show_Group_To_StringGrid(&g));
    ASSERT_EQ(editor->pgctlPara->count(), pages + 1);
    EXPECT_EQ(editor->UDG_Find_Page_Index(), int32_t(editor->ParaGroupUIList.size()) - 1);
    const CUDG_GROUP h = Group("Second");
    ASSERT_TRUE(editor->UDG_Show_Group_To_StringGrid(&h));   // the same page again
    EXPECT_EQ(editor->pgctlPara->count(), pages + 1);
    EXPECT_EQ(Page_Caption(), "Second");

    editor->CloseFUP1Click();   // the hidden "Close FUP" item again, as above
    EXPECT_EQ(editor->pgctlPara->count(), pages);
    EXPECT_EQ(editor->UDG_Find_Page_Index(), -1);
    EXPECT_EQ(int(editor->ParaGroupUIList.size()), pages);

    ASSERT_TRUE(editor->UDG_Show_Group_To_StringGrid(&g));
    EXPECT_EQ(editor->pgctlPara->indexOf(Page()->pTabSheet), pages);
    EXPECT_EQ(Page_Caption(), "First");
}

TEST_F(EditorUDG, OneAxisWithoutAShownUnitIsRefusedAndMakesNoPage)
{
    Open(7);
    ASSERT_EQ(editor->pActiveMUnit, nullptr);
    const CUDG_GROUP g = Group("Speed");
    EXPECT_FALSE(editor->UDG_Show_Group_To_StringGrid(&g));
    EXPECT_TRUE(Pane_Has("No module unit is shown!TParaM_Editor_F::UDG_Show_Group_To_StringGrid():#L"));
    EXPECT_EQ(editor->pgctlPara->count(), 0);
    EXPECT_TRUE(editor->ParaGroupUIList.empty());
    // All axes of a set without units: the page made for it cannot be set up and goes
    // again instead of staying as an empty tab.
    // The box is hidden on this single-axis drive: its state is set as a saved layout leaves it.
    editor->cbxSpreadAllAx->setChecked(true);   // hidden here, as a saved layout leaves it
    EXPECT_FALSE(editor->UDG_Show_Group_To_StringGrid(&g));
    EXPECT_TRUE(Pane_Has("Setup_UI_UDG_Page() failed!TParaM_Editor_F::UDG_Show_Group_To_StringGrid():#L"));
    EXPECT_EQ(editor->pgctlPara->count(), 0);
    EXPECT_TRUE(editor->ParaGroupUIList.empty());
    // Back as the layout was, as above.
    editor->cbxSpreadAllAx->setChecked(false);   // hidden here, as above
    // Showing a setup reports the failure again under its own name.
    Ds_Setup() = Make_Setup("S", {"A"});
    EXPECT_FALSE(editor->UDG_Show_Setup(Ds_Setup()));
    EXPECT_TRUE(Pane_Has("No module unit is shown!TParaM_Editor_F::UDG_Show_Setup():#L"));
}

TEST_F(EditorUDG, TheDialogsSetupIsTakenTheListRefilledAndTheSetupShown)
{
    Show(7);
    ASSERT_EQ(editor->cbUDG_Setup->count(), 1);
    // The dialog saved a new setup before it hands it over.
    const CUDG_SETUP made = Make_Setup("Fresh", {"One", "Two"});
    Write_Setups({made});
    UDG_Dialog_Editor& as_dialog_sees_it = *editor;
    EXPECT_TRUE(as_dialog_sees_it.UDG_Update_Setup_From_Dlg(made));
    EXPECT_EQ(editor->cbUDG_Setup->count(), 2);
    EXPECT_EQ(editor->cbUDG_Setup->currentText().toStdString(), "Fresh");
    EXPECT_EQ(Ds_Setup().strUDG_setup_name, "Fresh");
    EXPECT_EQ(Page_Caption(), "Two");
    EXPECT_EQ(User_Branch(), (std::vector<std::string>{"One", "Two"}));

    // Showing the set again re-reads the chosen setup by the combo's text; a name that is
    // no item does nothing.
    Ds_Setup().paraGroupList.clear();
    EXPECT_TRUE(editor->UDG_Show_Default_Setup("fresh"));
    EXPECT_TRUE(Ds_Setup().paraGroupList.empty());
    EXPECT_TRUE(editor->UDG_Show_Default_Setup("Fresh"));
    EXPECT_EQ(Ds_Setup().paraGroupList.size(), 2u);
}

TEST_F(EditorUDG, TheSetupsAreTheUserDataFoldersNotThoseBesideTheProgram)
{
    testsupport::Temp_Dir user;
    testsupport::Folder_Scope in_user{{.user = user.path()}};
    std::filesystem::create_directories(prog / "Data/UDG");
    std::filesystem::create_directories(user / "Data/UDG");
    {
        CUDG_CONTAINER_T2 beside(prog / "Data/UDG");
        ASSERT_TRUE(beside.Write_Setup_File(Make_Setup("Beside", {"A"})));
        CUDG_CONTAINER_T2 users(user / "Data/UDG");
        ASSERT_TRUE(users.Write_Setup_File(Make_Setup("Mine", {"B", "C"})));
    }
    Show(7);
    ASSERT_EQ(editor->cbUDG_Setup->count(), 2);
    EXPECT_EQ(editor->cbUDG_Setup->itemText(1).toStdString(), "Mine");
    Choose("Mine");
    EXPECT_EQ(Page_Caption(), "C");
    editor.reset();
}

} // namespace test_param_editor_udg
