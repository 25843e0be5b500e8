// The parameter editor's group tree: its fixed nodes (the hardware-configuration node only
// on modular drives), the shown unit's visible groups, the user-defined groups with their
// show types and index tags, the identity and model information, and the double clicks on
// each kind of node (a group page, a user-defined group, the model-information box).
#include "Editor_Test_Fixture.h"

#include "HWconfig/THWconfig_F_Registration.h"
#include "HWconfig/THWconfig_F.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_MUnit.h"
#include "param/ST_GROUP_UI.h"
#include "tests/param/param_worker_util.h"

#include <QApplication>
#include <QTabWidget>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

CUDG_GROUP Group(const std::string& caption, const std::string& show_type = "")
{
    CUDG_GROUP g;
    g.strGroupCaption = caption;
    g.sShowType = show_type;
    g.Add_Para({1, 0, "P1.000"});
    return g;
}

std::vector<std::string> Texts(QTreeWidgetItem* node)
{
    std::vector<std::string> out;
    for (int i = 0; i < node->childCount(); ++i) out.push_back(node->child(i)->text(0).toStdString());
    return out;
}

} // namespace

class EditorTree : public editor_test::Editor_Fixture {
protected:
    QTreeWidget* tree() const { return editor->tvGroupList; }
    QTreeWidgetItem* top(int i) const { return tree()->topLevelItem(i); }
    // A double click on the node, reached from its top-level node as a person does.
    void Double_Click(QTreeWidgetItem* node)
    {
        Show();
        ASSERT_NE(node, nullptr);
        if (QTreeWidgetItem* parent = node->parent())
            ASSERT_TRUE(as_user::tree_node(tree(), {parent->text(0), node->text(0)}, true));
        else
            ASSERT_TRUE(as_user::tree_node(tree(), {node->text(0)}, true));
    }
    std::string Udg_Caption() const
    {
        const int32_t i = editor->UDG_Find_Page_Index();
        if (i < 0) return "(none)";
        return editor->pgctlPara->tabText(editor->pgctlPara->indexOf(editor->ParaGroupUIList[size_t(i)]->pTabSheet))
            .toStdString();
    }
};

TEST_F(EditorTree, TheFixedNodesAndTheHardwareConfigurationOnlyOnModularDrives)
{
    struct Case {
        int series;
        int tops;
    };
    for (const Case c : {Case{7, 3}, Case{18, 4}}) {
        Open(c.series);
        ASSERT_EQ(tree()->topLevelItemCount(), 4);   // as the window is built
        // No unit shown: no normal groups; the other branches are built as usual.
        ASSERT_TRUE(editor->Show_GroupName_To_TreeView());
        ASSERT_EQ(tree()->topLevelItemCount(), c.tops) << c.series;
        EXPECT_EQ(top(0)->text(0), "Normal Groups");
        EXPECT_EQ(top(0)->childCount(), 0);
        EXPECT_EQ(top(1)->text(0), "User Defined Groups");
        EXPECT_EQ(top(2)->text(0), "Device Infomation");
        const DEV_INF& inf = editor->ParaMWorker.DevInf;
        EXPECT_EQ(Texts(top(2)), (std::vector<std::string>{inf.Get_Model_Name() + ":" + inf.Get_Version_Text(),
                                                           "No information", "None"}));
        if (c.tops == 4) {
            EXPECT_EQ(top(3)->text(0), "HWC");
            EXPECT_EQ(top(3)->childCount(), 0);
        }
        // A second rebuild keeps the same nodes.
        ASSERT_TRUE(editor->Show_GroupName_To_TreeView());
        EXPECT_EQ(tree()->topLevelItemCount(), c.tops);
    }
}

TEST_F(EditorTree, TheShownUnitsVisibleGroupsAndADoubleClickBringsTheirPage)
{
    Open(7);
    param_test::add_unit(editor->ParaMWorker, {.station = 0, .normal = {2, 2, 2}, .negative = {1, 1, 1}});
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    // The hidden groups H1 and H2 are not listed; the motor group is.
    EXPECT_EQ(Texts(top(0)), (std::vector<std::string>{"  P0.XXX  ", "  P1.XXX  ", "  P2.XXX  ", "  PM.XXX  "}));
    EXPECT_EQ(editor->pgctlPara->currentIndex(), 0);
    Double_Click(top(0)->child(2));
    EXPECT_EQ(editor->pgctlPara->currentIndex(), 2);
    Double_Click(top(0)->child(3));
    EXPECT_EQ(editor->pgctlPara->tabText(editor->pgctlPara->currentIndex()), "  PM.XXX  ");
    // The fixed node itself does nothing.
    Double_Click(top(0));
    EXPECT_EQ(editor->pgctlPara->tabText(editor->pgctlPara->currentIndex()), "  PM.XXX  ");
}

TEST_F(EditorTree, ShowTypesHideGroupsAndTheTagsKeepTheirIndexes)
{
    Open(7);
    param_test::add_unit(editor->ParaMWorker, {.station = 0, .normal = {2, 2}});
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    CUDG_SETUP& setup = editor->ParaMWorker.Get_UDG_Setup();
    struct Case {
        bool lpm, ipm;
        std::vector<std::string> listed;
    };
    for (const Case& c : {Case{false, false, {"A", "C", "D", "E"}}, Case{true, false, {"A", "B", "C", "D", "E"}},
                          Case{false, true, {"A", "C", "D", "E", "F"}}}) {
        dev->Support_LPM = c.lpm;
        dev->Support_IPM = c.ipm;
        setup = CUDG_SETUP();
        // Letter case counts: "bylmspec" is no show type that hides.
        for (const CUDG_GROUP& g : {Group("A"), Group("B", "ByLMSpec"), Group("C", "bylmspec"), Group("D", "Other"),
                                    Group("E"), Group("F", "ByIMSpec")})
            setup.Add_Group(g);
        ASSERT_TRUE(editor->Show_GroupName_To_TreeView());
        EXPECT_EQ(Texts(top(1)), c.listed) << c.lpm << c.ipm;
        EXPECT_TRUE(top(1)->isExpanded());
    }
    // Without either flag: A, C, D, E are the groups 0, 2, 3 and 4.
    dev->Support_LPM = false;
    dev->Support_IPM = false;
    ASSERT_TRUE(editor->Show_GroupName_To_TreeView());
    Double_Click(top(1)->child(1));
    EXPECT_EQ(setup.nActiveGroupIndex, 2);
    EXPECT_EQ(Udg_Caption(), "C");
    Double_Click(top(1)->child(3));
    EXPECT_EQ(setup.nActiveGroupIndex, 4);
    EXPECT_EQ(Udg_Caption(), "E");

    // The setup lost groups since the tree was built: the last group stands in.
    setup.paraGroupList.resize(2);
    Double_Click(top(1)->child(3));
    EXPECT_EQ(setup.nActiveGroupIndex, 1);
    EXPECT_EQ(Udg_Caption(), "B");
    // No groups left: the page keeps what it shows.
    setup.paraGroupList.clear();
    Double_Click(top(1)->child(0));
    EXPECT_EQ(setup.nActiveGroupIndex, -1);
    EXPECT_EQ(Udg_Caption(), "B");
}

TEST_F(EditorTree, TheModelInformationBoxBeginsWithTheParameterSource)
{
    Open(7);
    struct Case {
        int32_t source;
        std::string memo;
        std::vector<CModelInfo_V2::ModelItem> items;
        std::string box;
        std::vector<std::string> branch;
    };
    const std::string id = editor->ParaMWorker.DevInf.Get_Model_Name() + ":" +
                           editor->ParaMWorker.DevInf.Get_Version_Text();
    const Case cases[] = {
        {0, "", {}, "Parameter source : unknown \n\n", {id, "No information", "None"}},
        {1,
         "",
         {{"ServoModel", "VX-400"}, {"MotorModel", "M-1"}},
         "Parameter source : SERVO \n\nServoModel : VX-400, \nMotorModel : M-1, \n",
         {id, "ServoModel : VX-400", "MotorModel : M-1", "None"}},
        {2, "/tmp/drive one.par", {{"ServoBarcode", "B12"}},
         "Parameter source : File :/tmp/drive one.par \n\nServoBarcode : B12, \n",
         {id, "ServoBarcode : B12", "None"}},
        {7, "x.par", {}, "Parameter source : unknown \n\n", {id, "No information", "None"}},
    };
    for (const Case& c : cases) {
        CModelInfo_V2& info = editor->ParaMWorker.ModelInfo;
        info.nParaReadSource = c.source;
        info.strMemo = c.memo;
        info.ModelItemList = c.items;
        ASSERT_TRUE(editor->Show_GroupName_To_TreeView());
        EXPECT_EQ(Texts(top(2)), c.branch) << c.source;
        testsupport::Scripted_Prompt script;
        script.expect_message(QMessageBox::Ok);
        Double_Click(top(2));
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text.toStdString(), c.box) << c.source;
        // A child of the branch does nothing (the script would fail on a second box).
        Double_Click(top(2)->child(0));
    }
}

TEST_F(EditorTree, TheHardwareConfigurationNodeOpensTheDevicesWindow)
{
    Register_HWC_Forms();
    Open(18);
    Qt_Form_Registry registry(*dev);
    dev->Set_Form_Registry(&registry);
    ASSERT_TRUE(editor->Show_GroupName_To_TreeView());
    ASSERT_EQ(tree()->topLevelItemCount(), 4);
    ASSERT_EQ(THWconfig_F::Of_Device(dev.get()), nullptr);
    Double_Click(top(3));
    QPointer<THWconfig_F> w = THWconfig_F::Of_Device(dev.get());
    EXPECT_FALSE(w.isNull());
    if (w) w->close();
    editor.reset();
    dev->Set_Form_Registry(nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Qt_Form_Registry::Unregister(Device_Form_Kind::HWconfig);
}
