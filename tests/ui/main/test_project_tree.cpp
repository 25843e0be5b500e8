// The project tree window on an offscreen display: the function tree each device's
// DEVICE_SPEC gives, the expand gate, the popup's items by level and link state, its
// commands (rename, delete, connect and disconnect against the simulated drive) and the
// selection of nodes.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Setting_Menu.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "device/TCommunication_F.h"
#include "app/God_Switches.h"
#include "device/Device.h"
#include "main/MyTreeNode.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#ifndef VADOZ_TEST_SOURCE_DIR
// A value given by the build wins; otherwise the name stands for VADOZ_SOURCE_DIR, which must be
// defined wherever the macro is used.
#define VADOZ_TEST_SOURCE_DIR VADOZ_SOURCE_DIR
#endif
#include "tests/device/device_app_fake.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using K = Device_Form_Kind;

namespace {

// A device on the in-process link, with a parameter data set when a test gives it one.
class Tree_Device : public device_test::Test_Device {
public:
    // This body runs before the member ds is destroyed and before the base destructor, so the base
    // part is not left with a pointer to a freed data set.
    ~Tree_Device() override { Set_ParaM_Worker(nullptr); }
    // A unit for the station holding groups 0 to 3 with room for P1.001 and P3.000.
    CParaM_MUnit* Add_Unit(int station)
    {
        // The data set is made with the first unit and shared by later ones. A device for which
        // this is never called has none, which is a case of its own in the rename test.
        if (!ds) {
            ds = std::make_unique<CParaM_Worker>();
            Set_ParaM_Worker(ds.get());
        }
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = station;
        u->Setup_Group_Size(4, 0);
        // Four groups with room for four parameters each, so group 1 index 1 (P1.001) and group 3
        // index 0 (P3.000) both exist.
        for (int g = 0; g < 4; ++g) u->Setup_Group_Capacity(g, 4);
        ds->ModuleList.push_back(u);
        return u;
    }
    // Group 1, index 1 addresses P1.001. A failed ASSERT leaves this function but not the calling
    // test, which then goes on with the failure recorded.
    void Set_Para(CParaM_MUnit* u, int group, int index, int32_t value)
    {
        CParaM_Item* it = u->Get_Para_By_GPID(group, index);
        ASSERT_NE(it, nullptr);
        it->Set_Value(value);
    }
    std::unique_ptr<CParaM_Worker> ds;
};

// The type number is compared first, which makes the static_cast valid. Null and rows of another
// type give null, so a caller can pass the result of child() with an index out of range.
MyTreeNode* node_of(QTreeWidgetItem* i) { return i && i->type() == MyTreeNode::Type ? static_cast<MyTreeNode*>(i) : nullptr; }

// The subtree below a device node as lines "key picture", indented by depth.
void shape_of(QTreeWidgetItem* item, int depth, std::vector<std::string>& out)
{
    for (int i = 0; i < item->childCount(); ++i) {
        MyTreeNode* n = node_of(item->child(i));
        ASSERT_NE(n, nullptr);
        // Each level adds two spaces: a child of the device node has depth 0, and Ballbar below
        // ScopeNode has depth 1 and becomes "  Ballbar 78". The parent's line is written before
        // its children's, so the list reads like the tree on screen.
        out.push_back(std::string(size_t(depth) * 2, ' ') + n->sNodeKey + " " + std::to_string(n->Picture()));
        shape_of(n, depth + 1, out);
    }
}

// The function nodes of a device node by key (the first of a key).
MyTreeNode* find_key(QTreeWidgetItem* item, const std::string& key)
{
    // Depth first: a child's own key is compared before its subtree, and the subtree before the
    // next sibling. The starting item is not compared itself and must not be null; null comes back
    // when no node has the key.
    for (int i = 0; i < item->childCount(); ++i) {
        MyTreeNode* n = node_of(item->child(i));
        if (n && n->sNodeKey == key) return n;
        if (MyTreeNode* below = find_key(item->child(i), key)) return below;
    }
    return nullptr;
}

// Mouse and key input as the user gives it, straight to the widget.
void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton b, QPoint pos)
{
    // Qt reports the buttons still held after the event, so a release carries none, while a press
    // and a double click carry their button.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}
void press(QWidget* w, Qt::MouseButton b, QPoint pos) { mouse(w, QEvent::MouseButtonPress, b, pos); }
void click_at(QWidget* w, QPoint pos)
{
    mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, pos);
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
}
void double_click_at(QWidget* w, QPoint pos)
{
    // The same sequence Qt delivers for a real double click: press, release, double click,
    // release. The first half also acts as a single click on the item.
    click_at(w, pos);
    mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, pos);
    mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, pos);
}

} // namespace

// Gives each test the program's main window and its project tree, with devices added to
// currentProject and shown after rebuild(). The devices belong to the project, while the switches,
// the selection and the registry are global and are put back in TearDown.
class ProjectTree : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs, which is why it
        // checks currentProject for null.
        ASSERT_NE(ProjectTree_F, nullptr);
        ASSERT_NE(currentProject, nullptr);
        tree = ProjectTree_F->projectTreeView;
        Main_F->resize(1200, 900);
        Main_F->show();
        // The window has to be shown and laid out before a test asks for item rectangles, since
        // the mouse helpers compute their click points from them.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The registry outlives the test, so the kinds added through register_kind are taken out
        // again, and with them creators that may hold a pointer to a test's local counter.
        for (K k : registered) Qt_Form_Registry::Unregister(k);
        bGod_Burn = false;
        // Cleared before the devices are freed, so the global does not point to a deleted device
        // in between.
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        App_Fixture::TearDown();
    }
    // Adds a device to the project, which frees it in ClearDevices. Numbers count from 1: with an
    // empty list the device gets 1, the next one 2. The tree does not show it until rebuild().
    Tree_Device* add(int series = 7)
    {
        auto* d = new Tree_Device;
        d->DevInf.nDev1 = int16_t(series);
        d->Set_Dev_No(int(currentProject->DevVector.size()) + 1);
        currentProject->DevVector.push_back(d);
        return d;
    }
    // The tree's nodes are made anew, so node pointers taken before this call must not be used
    // after it; tests fetch them again with device_node() or find_key().
    void rebuild()
    {
        ProjectTree_F->ReconstructTreeView();
        QCoreApplication::processEvents();
    }
    // Null when the tree is empty, as it is without a project.
    QTreeWidgetItem* root() { return tree->topLevelItem(0); }
    // Devices stand below the root in the order of DevVector, so index 0 is the device added
    // first.
    MyTreeNode* device_node(int i) { return node_of(root()->child(i)); }
    std::vector<std::string> shape(int i = 0)
    {
        std::vector<std::string> out;
        shape_of(device_node(i), 0, out);
        return out;
    }
    // Registers a window kind whose window counts its creations.
    void register_kind(K kind, int* made = nullptr)
    {
        Form_Registration r;
        // The counter is captured by address and has to live as long as the registration. Without
        // a counter the kind merely counts as registered, which is enough to enable its node.
        r.create = [made](DEVICE_APP&, QWidget*) -> QWidget* {
            if (made) ++*made;
            return new QWidget;
        };
        Qt_Form_Registry::Register(kind, std::move(r));
        registered.push_back(kind);
    }
    QPoint on_item(QTreeWidgetItem* i)
    {
        // Scroll first, then measure: the rectangle is in viewport coordinates and moves when the
        // view scrolls.
        tree->scrollToItem(i);
        const QRect r = tree->visualItemRect(i);
        // A few pixels inside the row: for a rectangle starting at x = 40 the click lands at 45.
        return QPoint(r.left() + 5, r.center().y());
    }
    QPoint on_indent(QTreeWidgetItem* i)
    {
        tree->scrollToItem(i);
        const QRect r = tree->visualItemRect(i);
        // Left of the row, where the view draws the expand button: for a rectangle starting at x =
        // 40 the click lands at 32.
        return QPoint(r.left() - 8, r.center().y());
    }
    // Sends just the press and chooses nothing, so a test can look at the popup's items and its
    // target afterwards. popup() goes on to choose an item.
    void right_click(QTreeWidgetItem* i) { press(tree->viewport(), Qt::RightButton, on_item(i)); }
    // A right click on the node and a click on the item of its menu.
    bool popup(QTreeWidgetItem* i, const QString& item) { return as_user::context_menu(tree->viewport(), on_item(i), item); }
    QStringList popup_items()
    {
        // Lists what a person would read in the popup: hidden items and separators are left out,
        // and an item that cannot be chosen gets a suffix, as in "Connect (disabled)".
        QStringList out;
        for (QAction* a : ProjectTree_F->PopupMenuProjectTree->actions())
            if (a->isVisible() && !a->isSeparator()) out << a->text() + (a->isEnabled() ? "" : " (disabled)");
        return out;
    }

    // The tree's open text editor (editors closed earlier may still wait for deletion).
    QLineEdit* open_editor()
    {
        for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }

    QTreeWidget* tree = nullptr;
    std::vector<K> registered;
};

// ---------------- the function tree ----------------
TEST_F(ProjectTree, FunctionNodesFollowTheSpecificationSwitches)
{
    using Lines = std::vector<std::string>;
    // The rows a device gets with all its switches off. Each line is a key and its picture number,
    // and -1 stands for no picture.
    const Lines base = {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7"};
    // One device setup and the rows it must give. The function changes a fresh device before the
    // tree is built.
    struct Case {
        const char* what;
        std::function<void(Tree_Device&)> set;
        Lines expected;
    };
    // The mode page is switched on with 2 and the other pages with 1, the value they need to
    // appear without a look at the control mode. The full-closed-loop page also waits for
    // FW_FULL_CLOSED_LOOP, which the cases set themselves.
    auto all_settings = [](Tree_Device& d) {
        d.SW_PAR_MAIN_NODE = true;
        d.SW_PAR_MODE = 2;
        d.SW_PAR_GENERAL = d.SW_PAR_CMD_SRC = d.SW_PAR_PULSE = d.SW_PAR_GEAR = d.SW_PAR_FILTER = d.SW_PAR_Notch =
            d.SW_PAR_LIMIT = d.SW_PAR_AIO = d.SW_PAR_FIELD_BUS = d.SW_PAR_POS_LOOP = d.SW_PAR_VEL_LOOP =
                d.SW_PAR_CUR_LOOP = d.SW_PAR_FULL_CLOSED_LOOP = 1;
    };
    auto all_adjust = [](Tree_Device& d) {
        // 3 brings the gain node; the case with 1 below shows the folder without it.
        d.SW_GAIN_TUNE_NODE = 3;
        d.SW_GAIN_AUTO_NODE = d.SW_GAIN_INERTIA_NODE = d.SW_SYSDIST_NODE = d.SW_ONE_TOUCH_NODE = true;
    };
    const Case cases[] = {
        {"every switch off", [](Tree_Device&) {}, base},
        {"switches the tree never consults",
         [](Tree_Device& d) {
             // ScopeNode and ParaListNode stay although their switches are off, and the home
             // switch adds no row.
             d.SW_SCOPE_NODE = d.SW_PARA_NODE = false;
             d.SW_PAR_HOME = 1;
             d.SW_TOOL_ENCODER_BURNER = true;   // without the developer's burn switch
         },
         base},
        {"setting folder off hides its pages",
         [&](Tree_Device& d) {
             all_settings(d);
             d.FW_FULL_CLOSED_LOOP = true;
             d.SW_PAR_MAIN_NODE = false;
         },
         base},
        {"every setting page",
         [&](Tree_Device& d) {
             all_settings(d);
             d.FW_FULL_CLOSED_LOOP = true;
         },
         {"DeviceNode 11", "CommNode 0", "SettingNode 35", "  ModeSettingNode 35", "  GeneralSettingNode 34",
          "  CommandSourceNode 48", "  PulseOutputNode 52", "  GearRatioNode 46", "  FilterNode 41",
          "  NotchFilterNode 38", "  LimitNode 42", "  AioNode 39", "  FieldBusNode 40", "  PositionLoopNode 36",
          "  VelocityLoopNode 47", "  CurrentLoopNode 37", "  FullClosedLoopNode 35", "ScopeNode 1", "  Ballbar 78",
          "ParaListNode 7"}},
        {"pages need the value 1; full closed loop needs the firmware too",
         [](Tree_Device& d) {
             // With 3 instead of 1 the general, pulse and limit pages stay away, and full closed
             // loop lacks its firmware flag. The folder itself still appears, with nothing below
             // it.
             d.SW_PAR_MAIN_NODE = true;
             d.SW_PAR_GENERAL = d.SW_PAR_PULSE = d.SW_PAR_LIMIT = 3;
             d.SW_PAR_FULL_CLOSED_LOOP = 1;
         },
         {"DeviceNode 11", "CommNode 0", "SettingNode 35", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7"}},
        {"gain tuning 1 is not shown",
         [](Tree_Device& d) {
             // The folder follows its own switch, so it is listed although it has no child.
             d.SW_TUNE_MAIN_NODE = true;
             d.SW_GAIN_TUNE_NODE = 1;
         },
         {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7", "AdjustNode 49"}},
        {"gain tuning 3 and every adjust node",
         [&](Tree_Device& d) {
             d.SW_TUNE_MAIN_NODE = true;
             all_adjust(d);
         },
         {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7", "AdjustNode 49",
          "  GainNode 2", "  AutoTuningNode 30", "  InertiaEvaluationNode 50", "  SystemAnalysisNode 28",
          "  SystemPredictionNode 51"}},
        {"adjust folder off hides the adjust nodes", all_adjust, base},
        {"every node below the device",
         [](Tree_Device& d) {
             // The expected rows show that the order in the tree is fixed and does not follow the
             // switches as listed here. The jog panel switch turns the key DIONode_A into DIONode.
             d.SW_HW_CFG_NODE = d.SW_SCOPE_CONTOUR_NODE = d.SW_DIO_NODE = d.SW_DIO_JOG_PANEL = d.SW_ALARM_NODE =
                 d.SW_MONITOR_NODE = d.SW_EDS_NODE = d.SW_MOTION_MAIN_NODE = d.SW_PR_MODE_NODE = d.SW_ECAM_NODE =
                     d.SW_MOTOR_WIZARD_NODE = d.SW_ECAT_DIAG_NODE = true;
             d.SW_CAPCMP_NODE = 3;
         },
         {"DeviceNode 11", "CommNode 0", "HW configuration 62", "ScopeNode 1", "  ScopeContourNode 58", "  Ballbar 78",
          "ParaListNode 7", "DIONode 3", "AlarmNode 6", "MonitorNode 4", "Ethernet/IP EDS File 61", "MotionNode -1",
          "  PRModeNode 14", "  EcamNode 15", "  CapCmpNode 17", "MotorMainNode 65",
          "  MotorParameterIdentificationWizardNode 27", "EtherCATDiagnosis 62"}},
        {"digital I/O without the jog panel has its own key",
         [](Tree_Device& d) { d.SW_DIO_NODE = true; },
         {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7", "DIONode_A 3"}},
        {"Tav series, sub type 3, offers E-CAM",
         [](Tree_Device& d) {
             // E-CAM depends on series and sub type together: 4 with 3 has the node, 4 with 5 has
             // not, and the last case, series 7 with 5, has it again.
             d.DevInf.nDev1 = 4;
             d.DevInf.nDev2 = 3;
             d.SW_MOTION_MAIN_NODE = d.SW_ECAM_NODE = true;
         },
         {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7", "MotionNode -1",
          "  EcamNode 15"}},
        {"Tav series, sub type 5, never does",
         [](Tree_Device& d) {
             d.DevInf.nDev1 = 4;
             d.DevInf.nDev2 = 5;
             d.SW_MOTION_MAIN_NODE = d.SW_ECAM_NODE = true;
         },
         {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7", "MotionNode -1"}},
        {"another series with sub type 5 does",
         [](Tree_Device& d) {
             d.DevInf.nDev2 = 5;
             d.SW_MOTION_MAIN_NODE = d.SW_ECAM_NODE = true;
         },
         {"DeviceNode 11", "CommNode 0", "ScopeNode 1", "  Ballbar 78", "ParaListNode 7", "MotionNode -1",
          "  EcamNode 15"}},
    };
    for (const Case& c : cases) {
        // The old device goes first, so that the new one is child 0 of the root, which is the node
        // shape() reads by default.
        currentProject->ClearDevices();
        c.set(*add());
        rebuild();
        EXPECT_EQ(shape(), c.expected) << c.what;
    }
    // The Kip family shows the regenerative value whatever the switches say.
    for (int series : {18, 26, 28, 7, 27}) {
        currentProject->ClearDevices();
        add(series);
        rebuild();
        Lines expected = base;
        // Series 18, 26 and 28 get one more row at the end; 7 and 27 keep the plain list.
        if (series != 7 && series != 27) expected.push_back("RegeCalc 64");
        EXPECT_EQ(shape(), expected) << "series " << series;
    }
}

TEST_F(ProjectTree, CaptureCompareWordChoosesTheKey)
{
    // Indexed by the switch word, read as bits. If the bit of value 2 is set, the key is
    // CapCmpNode whatever the others are; otherwise value 1 gives CapCmpNodeWik, and value 4 alone
    // gives DataArrayNode. So 5 (4 + 1) is CapCmpNodeWik and 6 (4 + 2) is CapCmpNode. Word 0 gives
    // no node.
    const char* keys[] = {nullptr, "CapCmpNodeWik", "CapCmpNode", "CapCmpNode",
                          "DataArrayNode", "CapCmpNodeWik", "CapCmpNode", "CapCmpNode"};
    for (int word = 0; word < 8; ++word) {
        currentProject->ClearDevices();
        Tree_Device* d = add();
        d->SW_MOTION_MAIN_NODE = true;
        d->SW_CAPCMP_NODE = word;
        rebuild();
        MyTreeNode* motion = find_key(device_node(0), "MotionNode");
        ASSERT_NE(motion, nullptr);
        if (!keys[word]) {
            // The folder exists but is empty, so the round ends before its child would be read.
            EXPECT_EQ(motion->childCount(), 0) << word;
            continue;
        }
        ASSERT_EQ(motion->childCount(), 1) << word;
        auto* n = node_of(motion->child(0));
        EXPECT_EQ(n->sNodeKey, keys[word]) << word;
        // The key alone varies with the word; caption and click handler are the same for all three
        // keys.
        EXPECT_EQ(n->text(0), "Capture/Compare") << word;
        EXPECT_EQ(n->fnNodeClick, &DEVICE_APP::CapCmpNodeClick) << word;
    }
}

TEST_F(ProjectTree, CommandSourceAndPositionLoopFollowTheControlModeOfTheDataSet)
{
    // One control mode and the two pages it allows. Command source and position loop react
    // differently: speed mode keeps the first and drops the second, and PR mode does the reverse.
    struct Case {
        int series;
        int32_t p1_001;           // on the axis the device reads
        bool cmd_src, pos_loop;
    } cases[] = {
        {7, 0x0100, true, true},    // position mode, high byte ignored
        {7, 1, false, true},        // PR mode
        {7, 2, true, false},        // speed mode
        {7, 11, false, true},       // CANopen
        {6, 2, true, false},        // Vez family reads axis 1
        {6, 1, false, true},
    };
    for (const Case& c : cases) {
        currentProject->ClearDevices();
        Tree_Device* d = add(c.series);
        d->SW_PAR_MAIN_NODE = true;
        // 2 makes the page depend on the control mode in the data set; with 1 it appears without
        // one, as in the table of the switches test.
        d->SW_PAR_CMD_SRC = 2;
        d->SW_PAR_POS_LOOP = 2;
        const bool vez = c.series == 6;
        // Series 6 reads its mode from station 1, the other series here from station 0. For 0x0100
        // the low byte is 0, so the position mode counts and both pages appear.
        d->Set_Para(d->Add_Unit(vez ? 1 : 0), 1, 1, c.p1_001);
        // The unit of station 0 says 11, which would hide the command source and show the position
        // loop. In the row with 2 the expected result is the opposite, so reading the wrong axis
        // would fail there.
        if (vez) d->Set_Para(d->Add_Unit(0), 1, 1, 11);   // the other axis never counts
        rebuild();
        MyTreeNode* dn = device_node(0);
        EXPECT_EQ(find_key(dn, "CommandSourceNode") != nullptr, c.cmd_src) << c.series << " " << c.p1_001;
        EXPECT_EQ(find_key(dn, "PositionLoopNode") != nullptr, c.pos_loop) << c.series << " " << c.p1_001;
    }
}

TEST_F(ProjectTree, NodesOfWindowsWithoutRegistrationAreDisabledFoldersAndTheDeviceNodeAreNot)
{
    Tree_Device* d = add();
    d->SW_PAR_MAIN_NODE = d->SW_TUNE_MAIN_NODE = d->SW_GAIN_AUTO_NODE = true;
    d->SW_PAR_MODE = 1;
    // The program registers its wizard and its scope; here they stand for windows without one.
    Qt_Form_Registry::Unregister(K::GainAutoTuning);
    // With both kinds taken out of the registry, their nodes must still be listed but disabled.
    Qt_Form_Registry::Unregister(K::Scope);
    rebuild();
    MyTreeNode* dn = device_node(0);
    EXPECT_FALSE(dn->isDisabled());
    EXPECT_EQ(dn->fnNodeClick, &DEVICE_APP::DevTreeNodeClick);
    EXPECT_EQ(dn->pDevice, d);
    EXPECT_FALSE(find_key(dn, "SettingNode")->isDisabled());
    EXPECT_FALSE(find_key(dn, "AdjustNode")->isDisabled());
    // A folder has no click handler and opens no window, so the registry has no say in whether it
    // is enabled.
    EXPECT_EQ(find_key(dn, "SettingNode")->fnNodeClick, nullptr);
    EXPECT_FALSE(find_key(dn, "CommNode")->isDisabled());   // the link window is registered
    EXPECT_FALSE(node_of(dn->child(0))->isDisabled());       // "Device Info": registered too
    EXPECT_FALSE(find_key(dn, "ModeSettingNode")->isDisabled());   // the control-mode page is registered
    EXPECT_TRUE(find_key(dn, "ScopeNode")->isDisabled());
    EXPECT_TRUE(find_key(dn, "AutoTuningNode")->isDisabled());

    // With a creator in the registry the same nodes become usable. The tree is rebuilt to read the
    // registry again, and dn is fetched anew because its old node is gone.
    register_kind(K::Scope);
    register_kind(K::GainAutoTuning);
    rebuild();
    dn = device_node(0);
    EXPECT_FALSE(find_key(dn, "ScopeNode")->isDisabled());
    EXPECT_FALSE(find_key(dn, "AutoTuningNode")->isDisabled());
    // A registered window kind does not bring a node by itself: the contour switch is still off.
    EXPECT_TRUE(find_key(dn, "ScopeContourNode") == nullptr);

    // A Vel-EP drive keeps its auto-tuning node disabled.
    d->DevInf.nVer = 10100;
    d->DevInf.nSubVer = 6000;
    // Makes sure that the two version numbers give the model this case is about. The auto-tuning
    // kind is still registered here, so the disabled node below comes from the model.
    ASSERT_TRUE(d->DevInf.Is_Vel_EP());
    rebuild();
    MyTreeNode* at = find_key(device_node(0), "AutoTuningNode");
    ASSERT_NE(at, nullptr);
    EXPECT_TRUE(at->isDisabled());
}

TEST_F(ProjectTree, EncoderBurnNodeComesWithTheBurnSwitchAtTheNextRebuild)
{
    Tree_Device* d = add();
    d->SW_TOOL_ENCODER_BURNER = true;
    rebuild();
    EXPECT_EQ(find_key(device_node(0), "encoderBurnNode"), nullptr);
    // Setting the switch leaves the standing tree as it is; the node appears with the rebuild that
    // follows.
    bGod_Burn = true;
    EXPECT_EQ(find_key(device_node(0), "encoderBurnNode"), nullptr);
    rebuild();
    MyTreeNode* n = find_key(device_node(0), "encoderBurnNode");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Picture(), -1);
    EXPECT_EQ(n->text(0), "Encoder Burn");
    // Both conditions are needed: the burn switch is still on, and without the device's own switch
    // the node goes away again.
    d->SW_TOOL_ENCODER_BURNER = false;
    rebuild();
    EXPECT_EQ(find_key(device_node(0), "encoderBurnNode"), nullptr);
}

TEST_F(ProjectTree, CaptionsComeFromTheLanguageFileExceptTheTwoFixedTexts)
{
    // The file names texts for both fixed captions too, so the test can tell that the tree passes
    // over them in its own build and takes them in the later captioning.
    Write_Language_3("[ProjectTreeNode]\nCommNode.Cap.3=Port\nHW configuration.Cap.3=Config\n"
                     "Ethernet/IP EDS File.Cap.3=EDS\nDIONode_A.Cap.3=IO\n");
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    // The file's entries end in the language number, so with any other number its texts would not
    // be looked up.
    ASSERT_EQ(IniCfg::LangSW.load(), 3);
    Tree_Device* d = add();
    d->SW_HW_CFG_NODE = d->SW_EDS_NODE = d->SW_DIO_NODE = true;
    currentProject->sProjectName = "Line 1";
    // The node captions were refreshed in this language already: the tree's own texts.
    nCaptionLangSW = 3;
    rebuild();
    MyTreeNode* dn = device_node(0);
    EXPECT_EQ(root()->text(0), "Line 1");
    EXPECT_EQ(find_key(dn, "CommNode")->text(0), "Port");
    // The file says "Config", yet the fixed text is shown.
    EXPECT_EQ(find_key(dn, "HW configuration")->text(0), "HW configuration");
    EXPECT_EQ(find_key(dn, "Ethernet/IP EDS File")->text(0), "Ethernet/IP EDS File");
    EXPECT_EQ(find_key(dn, "DIONode_A")->text(0), "IO");
    EXPECT_EQ(find_key(dn, "ParaListNode")->text(0), "Parameter Editor");   // the English default
    EXPECT_EQ(QString::fromStdString(dn->sNodeKey), "DeviceNode");
    EXPECT_EQ(dn->text(0).toStdString(), d->Get_Dev_Title_Text_With_State());

    // First in a language: the device's nodes are re-captioned once by their keys, the
    // key itself where the file has none.
    nCaptionLangSW = -1;
    // With a caption language other than the current one, the rebuild goes on to caption the nodes
    // by key. Now the file's texts replace the fixed ones, and ParaListNode, which the file lacks,
    // shows its key instead of "Parameter Editor".
    rebuild();
    dn = device_node(0);
    EXPECT_EQ(find_key(dn, "HW configuration")->text(0), "Config");
    EXPECT_EQ(find_key(dn, "Ethernet/IP EDS File")->text(0), "EDS");
    EXPECT_EQ(find_key(dn, "ParaListNode")->text(0), "ParaListNode");
    // The language is noted after the captioning, which is what keeps the next rebuild from doing
    // it again.
    EXPECT_EQ(nCaptionLangSW, 3);
    // The variable is global; left at 3 it would change how a later test's first rebuild sets its
    // captions.
    nCaptionLangSW = -1;
}

TEST_F(ProjectTree, TheShippedCaptionFileNamesEveryNodeKeyAndNoTreeItem)
{
    // Series 18 brings the regenerative row, so that its key is checked as well.
    Tree_Device* d = add(18);
    d->SW_PAR_MAIN_NODE = d->SW_TUNE_MAIN_NODE = d->SW_MOTION_MAIN_NODE = d->SW_MOTOR_WIZARD_NODE = true;
    d->SW_PAR_MODE = 1;
    d->SW_PAR_GENERAL = d->SW_PAR_CMD_SRC = d->SW_PAR_PULSE = d->SW_PAR_GEAR = d->SW_PAR_FILTER = d->SW_PAR_Notch =
        d->SW_PAR_LIMIT = d->SW_PAR_AIO = d->SW_PAR_FIELD_BUS = d->SW_PAR_POS_LOOP = d->SW_PAR_VEL_LOOP =
            d->SW_PAR_CUR_LOOP = d->SW_PAR_FULL_CLOSED_LOOP = 1;
    d->FW_FULL_CLOSED_LOOP = true;
    d->SW_HW_CFG_NODE = d->SW_SCOPE_CONTOUR_NODE = d->SW_DIO_NODE = d->SW_ALARM_NODE = d->SW_MONITOR_NODE =
        d->SW_EDS_NODE = d->SW_GAIN_AUTO_NODE = d->SW_GAIN_INERTIA_NODE = d->SW_SYSDIST_NODE = d->SW_ONE_TOUCH_NODE =
            d->SW_PR_MODE_NODE = d->SW_ECAM_NODE = d->SW_ECAT_DIAG_NODE = d->SW_TOOL_ENCODER_BURNER = true;
    d->SW_GAIN_TUNE_NODE = 3;
    d->SW_CAPCMP_NODE = 2;
    bGod_Burn = true;
    rebuild();
    // One tree cannot show these keys together with the rest: DIONode_A takes the place of DIONode
    // without the jog panel, and word 2 chooses CapCmpNode over the other two. They are added by
    // hand.
    std::vector<std::string> keys = {"DIONode", "CapCmpNodeWik", "DataArrayNode"};
    // A std::function, because the lambda has to call itself by name. It adds the children of the
    // item it is given, not the item itself.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
        for (int k = 0; k < i->childCount(); ++k) {
            keys.push_back(node_of(i->child(k))->sNodeKey);
            walk(i->child(k));
        }
    };
    walk(device_node(0));
    // Three keys by hand and 41 rows from the tree make 44. A new node in the tree changes this
    // number, and its key then needs an entry in the caption file too.
    EXPECT_EQ(keys.size(), 3u + 42u - 1u);   // every row but the device node itself
    for (const std::string& k : keys)
        EXPECT_NE(IniCfg::Get_Caption("ProjectTreeNode", k, "<missing>"), "<missing>") << k;
    EXPECT_EQ(IniCfg::Get_Caption("ProjectTree_F", "projectTreeView.0", "<missing>"), "<missing>");
    EXPECT_EQ(IniCfg::Get_Caption("ProjectTree_F", "muDeleteDevice", "<missing>"), "Delete Device");
}

// ---------------- the window ----------------
TEST_F(ProjectTree, WithoutProjectTheTreeIsEmptyAndAProjectWithoutDevicesShowsItsRoot)
{
    rebuild();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(root()->text(0), "Device List");
    EXPECT_EQ(root()->data(0, MyTreeNode::PictureRole).toInt(), 74);
    EXPECT_EQ(root()->childCount(), 0);
    // The checks up to the restoring line use EXPECT, so the test goes on and puts the project
    // back even if one fails; otherwise the project would be lost to TearDown.
    Project* keep = currentProject;
    currentProject = nullptr;
    rebuild();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    currentProject = keep;
}

TEST_F(ProjectTree, ExpandGateKeepsWhatTheUserChose)
{
    Tree_Device* a = add();
    Tree_Device* b = add();
    a->SW_PAR_MAIN_NODE = b->SW_PAR_MAIN_NODE = true;
    // The second device gets a page below its setting folder, because Qt draws no expand button
    // for an item without children and the test has to click one.
    b->SW_PAR_MODE = 1;
    rebuild();
    EXPECT_TRUE(device_node(0)->isExpanded());
    // A click on the device's button collapses it and notes it in the device.
    click_at(tree->viewport(), on_indent(device_node(0)));
    EXPECT_FALSE(device_node(0)->isExpanded());
    // The state is kept in the device because the nodes do not survive a rebuild.
    EXPECT_FALSE(a->bTreeExpanded);
    // A collapsed group under the second device collapses that device at the next rebuild.
    click_at(tree->viewport(), on_indent(find_key(device_node(1), "SettingNode")));
    EXPECT_FALSE(find_key(device_node(1), "SettingNode")->isExpanded());
    EXPECT_TRUE(device_node(1)->isExpanded());
    // There is one flag for the whole device: collapsing a group clears it while the device still
    // looks expanded. The difference shows after the next rebuild, when the device comes back
    // collapsed.
    EXPECT_FALSE(b->bTreeExpanded);
    rebuild();
    EXPECT_FALSE(device_node(0)->isExpanded());
    EXPECT_FALSE(find_key(device_node(0), "SettingNode")->isExpanded());
    EXPECT_FALSE(device_node(1)->isExpanded());
    // Expanded again, it shows every group expanded, also after a rebuild.
    click_at(tree->viewport(), on_indent(device_node(1)));
    EXPECT_TRUE(b->bTreeExpanded);
    // The flag is set again, so the rebuild opens the device and its groups alike, including the
    // one that was collapsed before.
    rebuild();
    EXPECT_TRUE(device_node(1)->isExpanded());
    EXPECT_TRUE(find_key(device_node(1), "SettingNode")->isExpanded());

    // Double clicks and keys change nothing.
    double_click_at(tree->viewport(), on_item(device_node(0)));
    EXPECT_FALSE(device_node(0)->isExpanded());
    // These keys make a Qt tree view expand the current item. They are tried on the collapsed
    // device, after a click that makes it the current item.
    for (int k : {Qt::Key_Right, Qt::Key_Plus, Qt::Key_Asterisk}) {
        ASSERT_TRUE(as_user::click(tree->viewport(), on_item(device_node(0))));
        ASSERT_TRUE(as_user::press_key(tree, k));
        EXPECT_FALSE(device_node(0)->isExpanded()) << k;
    }
    ASSERT_TRUE(as_user::click(tree->viewport(), on_item(device_node(1))));
    // The keys that collapse an item, tried on the expanded device, where a change would show.
    for (int k : {Qt::Key_Left, Qt::Key_Minus}) {
        ASSERT_TRUE(as_user::press_key(tree, k));
        EXPECT_TRUE(device_node(1)->isExpanded()) << k;
    }
    // The button expands it again, all groups with it.
    click_at(tree->viewport(), on_indent(device_node(0)));
    EXPECT_TRUE(device_node(0)->isExpanded());
    EXPECT_TRUE(find_key(device_node(0), "SettingNode")->isExpanded());
    EXPECT_TRUE(a->bTreeExpanded);
}

TEST_F(ProjectTree, SelectingANodeSelectsTheDeviceAndAClickOnTheSelectedNodeRunsItsHandlerAgain)
{
    int made = 0;
    register_kind(K::DeviceInfo, &made);
    Tree_Device* a = add();
    Tree_Device* b = add();
    rebuild();
    // Set by hand, so that a click on the root that altered the selection would be noticed.
    selectedDevice = a;
    click_at(tree->viewport(), on_item(root()));
    EXPECT_EQ(selectedDevice, a);   // the root selects nothing
    EXPECT_EQ(made, 0);
    click_at(tree->viewport(), on_item(device_node(1)));
    EXPECT_EQ(selectedDevice, b);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(treeChangeDone);
    // The window is closed first: with it gone, a new one has to be created, so the count shows
    // that the handler ran again.
    delete Qt_Form_Registry::Window_Of(b, K::DeviceInfo);
    ASSERT_FALSE(b->Get_Form_Registry()->Is_Open(K::DeviceInfo));
    ASSERT_EQ(ProjectTree_F->pLastClickedNode, device_node(1));
    // The node is already current, so Qt reports no change of the current item for the next click.
    // The handler has to run from the click itself.
    ASSERT_EQ(tree->currentItem(), device_node(1));
    click_at(tree->viewport(), on_item(device_node(1)));
    EXPECT_EQ(made, 2);
}

TEST_F(ProjectTree, SelectDeviceNodeMovesTheSelectionWithoutOpeningWindows)
{
    // Both window kinds add to the same counter, so an opening of either would show.
    int made = 0;
    register_kind(K::DeviceInfo, &made);
    register_kind(K::Scope, &made);
    Tree_Device* a = add();
    Tree_Device* b = add();
    rebuild();
    ASSERT_TRUE(as_user::click(tree->viewport(), on_item(find_key(device_node(0), "ScopeNode"))));
    // The click on the scope node opens windows as usual; the count is taken here so that just the
    // openings after it matter.
    const int after_scope = made;
    selectedDevice = a;
    EXPECT_TRUE(ProjectTree_F->Select_Device_Node(a));
    // The current node already belongs to the device asked for, so it is not moved up to the
    // device node.
    EXPECT_EQ(tree->currentItem(), find_key(device_node(0), "ScopeNode"));   // a's own node stays
    selectedDevice = b;
    EXPECT_TRUE(ProjectTree_F->Select_Device_Node(b));
    EXPECT_EQ(tree->currentItem(), device_node(1));
    EXPECT_EQ(selectedDevice, b);
    EXPECT_EQ(made, after_scope);
    EXPECT_EQ(device_node(1)->fnNodeClick, &DEVICE_APP::DevTreeNodeClick);   // handlers put back
    // With the switches off, ParaListNode is the last child of a device node, so this checks a
    // function node as well as the device node.
    EXPECT_EQ(node_of(device_node(1)->child(device_node(1)->childCount() - 1))->fnNodeClick,
              &DEVICE_APP::ParaListNodeClick);
}

TEST_F(ProjectTree, PopupOffersItemsByLevelAndLinkState)
{
    Tree_Device* on = add();
    Tree_Device* off = add();
    off->link->bOpen = false;
    rebuild();
    ASSERT_TRUE(as_user::click(tree->viewport(), on_item(root())));
    // The nodes are given as functions and looked up when a case runs. sets_target tells whether
    // the right click makes the node the popup's target or leaves the earlier one.
    struct Case {
        const char* what;
        std::function<QTreeWidgetItem*()> node;
        QStringList items;
        bool sets_target;
    } cases[] = {
        {"root", [&] { return root(); }, {"Add Device"}, true},
        {"connected device", [&] { return device_node(0); }, {"Connect (disabled)", "Disconnect", "Delete Device"}, true},
        {"device never connected", [&] { return device_node(1); }, {"Connect", "Disconnect (disabled)", "Delete Device"},
         true},
        {"function node", [&] { return find_key(device_node(1), "CommNode"); }, {"Add Device"}, false},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* before = ProjectTree_F->pPopupNode;
        right_click(c.node());
        EXPECT_EQ(popup_items(), c.items) << c.what;
        // For a function node the target must still be the one of the case before, here the second
        // device.
        EXPECT_EQ(ProjectTree_F->pPopupNode, c.sets_target ? c.node() : before) << c.what;
        EXPECT_EQ(tree->currentItem(), root()) << c.what;   // the selection stays
    }
    // Below the last node: as for the root, the target kept.
    QTreeWidgetItem* before = ProjectTree_F->pPopupNode;
    // Near the lower edge of the view: the short tree leaves no row there.
    press(tree->viewport(), Qt::RightButton, QPoint(5, tree->viewport()->height() - 3));
    EXPECT_EQ(popup_items(), QStringList{"Add Device"});
    EXPECT_EQ(ProjectTree_F->pPopupNode, before);
    (void)on;
}

TEST_F(ProjectTree, RenameGivesTheDeviceItsNameAndTheNodeItsStationAndState)
{
    // The caption is put together from the name, the value of P3.000 and the link state. With
    // P3.000 = 1 and an open link it reads "Axis X SN: 1 (online)"; without a data set the number
    // is 0.
    struct Case {
        const char* what;
        bool data_set, open;
        QString shown;
    } cases[] = {
        {"P3.000 = 1, on line", true, true, "Axis X SN: 1 (online)"},
        {"no P3.000, off line", false, false, "Axis X SN: 0 (offline)"},
    };
    for (const Case& c : cases) {
        currentProject->ClearDevices();
        Tree_Device* d = add();
        d->link->bOpen = c.open;
        // The unit is made for the station the device itself reads its parameters from, so the
        // value is found whatever that number is.
        if (c.data_set) d->Set_Para(d->Add_Unit(d->Get_Para_Station_No()), 3, 0, 1);
        rebuild();
        // The right click comes first because it sets the node that Rename works on.
        right_click(device_node(0));
        ProjectTree_F->muRename->trigger();   // the popup's Rename item is always hidden: no person reaches it
        // The tree takes edits just for the time of a rename; after the Return key below it is
        // closed to them again.
        EXPECT_TRUE(ProjectTree_F->Tree_Editable());
        QLineEdit* editor = open_editor();
        ASSERT_NE(editor, nullptr) << c.what;
        ASSERT_TRUE(as_user::type_into(editor, "Axis X"));
        ASSERT_TRUE(as_user::press_key(editor, Qt::Key_Return));
        QCoreApplication::processEvents();   // the view commits after the editor saw the key
        // The device keeps the typed text alone, while the node shows it with number and state
        // added.
        EXPECT_EQ(d->Get_Dev_Name(), "Axis X") << c.what;
        EXPECT_EQ(device_node(0)->text(0), c.shown) << c.what;
        EXPECT_FALSE(ProjectTree_F->Tree_Editable()) << c.what;
    }
    // The root's text names the project, also at every later rebuild.
    right_click(root());
    ProjectTree_F->muRename->trigger();   // the popup's Rename item is always hidden: no person reaches it
    QLineEdit* editor = open_editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(as_user::type_into(editor, "Line 3"));
    ASSERT_TRUE(as_user::press_key(editor, Qt::Key_Return));
    QCoreApplication::processEvents();
    EXPECT_EQ(currentProject->sProjectName, "Line 3");
    rebuild();
    EXPECT_EQ(root()->text(0), "Line 3");
}

TEST_F(ProjectTree, DeleteFreesTheDeviceAndClearsTheSelectionOnlyWhenItWasSelected)
{
    Tree_Device* a = add();
    Tree_Device* b = add();
    Tree_Device* c = add();
    selectedDevice = a;
    rebuild();
    // The middle device goes while the first is selected: the others keep their order and the
    // selection stays.
    ASSERT_TRUE(popup(device_node(1), "Delete Device"));   // asks nothing
    EXPECT_EQ(currentProject->DevVector, (std::vector<Device*>{a, c}));
    EXPECT_EQ(selectedDevice, a);
    ASSERT_EQ(root()->childCount(), 2);
    EXPECT_EQ(device_node(1)->pDevice, c);
    (void)b;

    ASSERT_TRUE(popup(device_node(0), "Delete Device"));
    EXPECT_EQ(currentProject->DevVector, (std::vector<Device*>{c}));
    // Now the selected device itself is deleted, so the global must not keep its address.
    EXPECT_EQ(selectedDevice, nullptr);
    ASSERT_EQ(root()->childCount(), 1);
    EXPECT_EQ(device_node(0)->pDevice, c);
}

// The status panel shows the selected device; deleted through the node's menu, its name is
// gone from the panel, as the person sees it.
TEST_F(ProjectTree, ADeletedDevicesNameLeavesTheStatusPanel)
{
    Tree_Device* a = add();
    rebuild();
    // Taken before the deletion, since the device is freed by then and can no longer be asked for
    // its title.
    const QString title = QString::fromStdString(a->Get_Dev_Title_Text());
    ASSERT_TRUE(as_user::tree_node(tree, {root()->text(0), device_node(0)->text(0)}));
    ASSERT_EQ(selectedDevice, a);
    // Brings the panel up to date at once, so the title is known to have been there before the
    // device goes.
    Main_F->UpdateToolBarStatus();
    ASSERT_TRUE(as_user::sees(ProjectTree_F->palStatus, title));
    QTreeWidgetItem* node = device_node(0);
    tree->scrollToItem(node);
    ASSERT_TRUE(as_user::context_menu(tree->viewport(), on_item(node), "Delete Device"));
    EXPECT_TRUE(currentProject->DevVector.empty());
    // The status scan's next pass refreshes the panel.
    EXPECT_TRUE(as_user::wait_until([&] { return !as_user::sees(ProjectTree_F->palStatus, title); }))
        << as_user::sees(ProjectTree_F->palStatus, title).message();
}

// Deleting a device closes and frees each of its windows with its frame: none comes back
// (empty) when the Window menu arranges the area; the other device's window stays.
TEST_F(ProjectTree, DeleteFreesEveryWindowOfTheDeviceAndNoneComesBackUnderTile)
{
    Tree_Device* a = add();
    Tree_Device* b = add();
    for (Tree_Device* d : {a, b}) d->Get_Comm()->CloseCom();   // the windows open off line
    b->SW_HW_CFG_NODE = true;   // its model offers the hardware configuration
    rebuild();
    // The person opens b's hardware configuration and information, then a's information.
    const QString project = root()->text(0), node_a = device_node(0)->text(0), node_b = device_node(1)->text(0);
    ASSERT_TRUE(as_user::tree_node(tree, {project, node_b, "HW configuration"}));
    ASSERT_TRUE(as_user::tree_node(tree, {project, node_b}));
    ASSERT_TRUE(as_user::tree_node(tree, {project, node_a}));
    // A QPointer turns null when its widget is destroyed, so the test can see that a window was
    // freed without touching it.
    QPointer<QWidget> hwc = Qt_Form_Registry::Window_Of(b, K::HWconfig);
    QPointer<QWidget> info = Qt_Form_Registry::Window_Of(b, K::DeviceInfo);
    QPointer<QWidget> kept = Qt_Form_Registry::Window_Of(a, K::DeviceInfo);
    ASSERT_FALSE(hwc.isNull());
    ASSERT_FALSE(info.isNull());
    ASSERT_FALSE(kept.isNull());
    QMdiArea* area = Main_F->MdiArea;
    ASSERT_EQ(area->subWindowList().size(), 3);
    std::vector<QPointer<QMdiSubWindow>> frames;
    // In an MDI area the frame is the parent of the window it holds. It is noted separately,
    // because a frame could stay behind empty after its content is freed.
    for (QWidget* w : {hwc.data(), info.data()}) frames.emplace_back(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    for (const auto& f : frames) ASSERT_FALSE(f.isNull());

    ASSERT_TRUE(popup(device_node(1), "Delete Device"));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Widgets given to deleteLater() are not reliably freed by processEvents() when called
        // from here, so those events are sent directly. Several rounds let a deletion that posts
        // another one finish too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(hwc.isNull());
    EXPECT_TRUE(info.isNull());
    for (const auto& f : frames) EXPECT_TRUE(f.isNull());
    ASSERT_TRUE(as_user::menu(Main_F, "Window", "Tile Horizontally"));
    QCoreApplication::processEvents();
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList()[0]->widget(), kept.data());
    for (QMdiSubWindow* f : area->subWindowList()) EXPECT_NE(f->widget(), nullptr);
    // The main window's own list of forms must drop the deleted windows as well and keep the one
    // of the other device.
    EXPECT_EQ(Main_F->formStack.size(), 1);
}

// A link notice handled while the popup is open rebuilds the tree: the popup's commands
// then act on nothing.
TEST_F(ProjectTree, CommandsAfterARebuildUnderTheOpenPopupDoNothing)
{
    Tree_Device* a = add();
    Tree_Device* b = add();
    rebuild();
    right_click(device_node(0));
    // The right click has set the popup's target; the rebuild replaces that node, so the commands
    // must find no target rather than a freed one.
    rebuild();
    // The notice lands between the popup's opening and the person's choice, which no test
    // click can fall between: the items are triggered from code.
    ProjectTree_F->muDeleteDevice->trigger();   // between the popup's opening and the choice no click can fall
    ProjectTree_F->muDisconnect->trigger();   // between the popup's opening and the choice no click can fall
    EXPECT_EQ(currentProject->DevVector, (std::vector<Device*>{a, b}));
    // The link is still open, which shows that the disconnect command did not reach the device of
    // the old node.
    EXPECT_TRUE(a->Get_Comm()->Is_Open());
    ASSERT_EQ(root()->childCount(), 2);
    EXPECT_EQ(device_node(0)->pDevice, a);

    // The next right click aims again.
    ASSERT_TRUE(popup(device_node(1), "Delete Device"));
    EXPECT_EQ(currentProject->DevVector, (std::vector<Device*>{a}));
}

// ---------------- connect and disconnect against the simulated drive ----------------
class ProjectTreeSim : public ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        // The drive is started on port number 933 before a device for the same number is made. The
        // base SetUp has to come first, because it makes sure there is a project to take the
        // device.
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, 933));
        dev = ui_test::New_Vel_Device(933);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
    }
    void TearDown() override
    {
        // The device is freed while the drive is still running, and the port number is given back
        // after the drive has stopped. The base class clears the devices again, which finds an
        // empty list.
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(933);
        ProjectTree::TearDown();
    }
    // A device without a communication object counts as off line.
    bool online() { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

    // Declared before the drive, which is handed its address at the start: members are destroyed
    // in reverse order, so the commands outlive the drive.
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

TEST_F(ProjectTreeSim, ConnectAndDisconnectFromTheTree)
{
    rebuild();
    EXPECT_TRUE(device_node(0)->text(0).endsWith(" (offline)"));
    right_click(device_node(0));
    EXPECT_EQ(popup_items(), (QStringList{"Connect", "Disconnect (disabled)", "Delete Device"}));
    ASSERT_TRUE(popup(device_node(0), "Connect"));   // no message: the strict prompt fails the test on any
    // Checked right after the choice: the connection is complete when popup() returns.
    ASSERT_TRUE(online()) << dev->Get_Last_Error();
    EXPECT_EQ(device_node(0)->text(0).toStdString(), dev->Get_Dev_Title_Text_With_State());
    EXPECT_TRUE(device_node(0)->text(0).endsWith(" (online)"));

    // With the link window open, it shows the drive off line after the tree's disconnect.
    ASSERT_TRUE(as_user::tree_node(tree, {root()->text(0), device_node(0)->text(0), "Commnunication port setting"}));
    TCommunication_F* w = TCommunication_F::Of_Device(dev);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbCommState->text(), "On line");
    right_click(device_node(0));
    EXPECT_EQ(popup_items(), (QStringList{"Connect (disabled)", "Disconnect", "Delete Device"}));
    ASSERT_TRUE(popup(device_node(0), "Disconnect"));
    EXPECT_FALSE(online());
    // The window was opened while the drive was on line, so its label has to follow a disconnect
    // that did not come from the window itself.
    EXPECT_EQ(w->lbCommState->text(), "Off line");
    EXPECT_TRUE(device_node(0)->text(0).endsWith(" (offline)"));
}

TEST_F(ProjectTreeSim, ConnectToADriveThatDoesNotAnswerLeavesTheDeviceOffLineSilently)
{
    // The drive keeps its port and answers nothing. (A stopped drive's terminal name can be
    // taken at once by another test program's drive running beside this one.)
    drive.inject({sim::Fault::No_Answer, 1000});
    rebuild();
    // A true result says that the item was found and clicked, not that the drive answered; the
    // link state is checked on its own below.
    ASSERT_TRUE(popup(device_node(0), "Connect"));   // no message expected
    EXPECT_FALSE(online());
    EXPECT_TRUE(device_node(0)->text(0).endsWith(" (offline)"));
}
