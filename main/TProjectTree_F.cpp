/*
 * Shows the open project as a tree in a dock window and turns clicks and popup commands into calls
 * on the devices. ReconstructTreeView empties the tree and rebuilds it from currentProject, laying
 * out each device from the table in Node_Rows; it runs when the window is shown and after commands
 * that change a device. A press passes first through Tree_Events to projectTreeViewMouseDown, and
 * a change of the current node leads to projectTreeViewChange, which sets selectedDevice and calls
 * the node's handler. Expanding and collapsing pass a gate of two flags, which must be opened
 * before code changes a node. Node pointers live only until the next rebuild, so the stored ones
 * are reset there.
 */
#include "main/TProjectTree_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "app/Image_Lists.h"
#include "main/MyTreeNode.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TDevice_Status_Frame_F.h"
#include "main/TMain_F.h"
#include "platform/Error.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

// The window built last. The constructor sets it and the destructor clears it, so it is null while
// no window exists.
TProjectTree_F* ProjectTree_F = nullptr;
// False while projectTreeViewChange runs, which includes the whole time a handler keeps a modal
// window open, and true once it has ended, even after a logged exception.
bool treeChangeDone = false;

TProjectTree_F::TProjectTree_F(QWidget* owner) : QDockWidget(owner)
{
    vcl::tag_form(this, "TProjectTree_F", "ProjectTree_F");
    setWindowTitle("Project");
    ScrollBox1 = new QWidget(this);
    ScrollBox1->setObjectName("ScrollBox1");
    auto* lay = new QVBoxLayout(ScrollBox1);
    lay->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, ScrollBox1);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(3);
    lay->addWidget(Splitter1);
    // The order matters: Splitter1 must exist before either part, and the status panel goes in
    // before the tree so that it stands above it.
    Build_Status_Panel();
    Build_Tree();
    setWidget(ScrollBox1);
    ProjectTree_F = this;
}

TProjectTree_F::~TProjectTree_F()
{
    // A window built later may have taken over the global; the older one must not clear that
    // pointer when it goes.
    if (ProjectTree_F == this) ProjectTree_F = nullptr;
}

void TProjectTree_F::FormActivate()
{
    if (Main_F) Main_F->Arm_Hand_Over();
    IniCfg_Caption::LoadCaption(this, "ProjectTree_F");
}


// Stands for a change to no node: no device is selected and no handler runs, but treeChangeDone is
// still cycled and the main window is still told that the change is over.
void TProjectTree_F::projectTreeViewChange() { projectTreeViewChange(nullptr); }

// ---------------- the project tree ----------------
namespace {

using K = Device_Form_Kind;
using Node_Click = MyTreeNode::Node_Click;

// For callers that pass their own name and position, as Command does for the lambdas it runs; the
// line in the record is then the line of the command, not of this helper.
void Log_Error(const std::string& text, const char* where, const std::source_location& at)
{
    ErrMsg::Log_Err(400, text, "", where, static_cast<int>(at.line()));
}

// An error of the calling method, named in the record with the line of the call.
void Log_Error(const std::string& text, const std::source_location& at = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, at);
}

// Gives null for a null item and for the project's root, which is a plain QTreeWidgetItem. Callers
// rely on this to tell the root from nodes that carry a device. The type number is checked before
// the cast, so no run-time type information is needed.
MyTreeNode* As_Node(QTreeWidgetItem* item)
{
    return item && item->type() == MyTreeNode::Type ? static_cast<MyTreeNode*>(item) : nullptr;
}

// The index is kept as item data beside the icon, so it can be read back from the node. A negative
// index, as the "Motion" folder has with -1, gives an empty icon.
void Set_Node_Picture(QTreeWidgetItem* item, int index)
{
    item->setData(0, MyTreeNode::PictureRole, index);
    item->setIcon(0, index >= 0 ? Image_Lists::Picture(Image_Lists::Menu, index) : QIcon());
}

// Expands or collapses a node together with every node below it.
void Set_Expanded_All(QTreeWidgetItem* item, bool expanded)
{
    // Each change signals Gate_Expansion, which undoes it at once unless its direction is allowed.
    // The caller must therefore set bAllowExpand or bAllowCollapse before calling this.
    item->setExpanded(expanded);
    for (int i = 0; i < item->childCount(); ++i) Set_Expanded_All(item->child(i), expanded);
}

// A missing device or a device without a communication object counts as closed.
bool Link_Open(DEVICE_APP* dev) { return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

// The pointer is only compared with the project's devices and not followed, so the question can
// also be asked about a device that the project no longer holds. Without a project the answer is
// false.
bool In_Project(const DEVICE_APP* dev)
{
    if (!dev || !currentProject) return false;
    const auto& v = currentProject->DevVector;
    return std::any_of(v.begin(), v.end(), [dev](Device* d) { return d && static_cast<DEVICE_APP*>(d) == dev; });
}

// The function tree of a device: one row per node in the order the nodes are added.
enum class Parent { Device, Setting, Data_Scope, Adjust, Motion, Motor_Setting };

// One line of the table that Add_Device_To_TreeView_By_SPEC walks. The row's parent must name the
// device or a folder from an earlier row; a row that itself opens a folder names it in its last
// field. A row may be both window and folder, as "Data Scope" is.
struct Node_Row {
    const char* key;
    const char* english;
    Parent parent;
    int picture;
    Node_Click click;                // null for a folder
    std::optional<K> kind;           // the window the handler opens; none for a folder
    // Called for each row whose folder exists, so it must not be left empty: calling an empty
    // std::function throws. Rows without a condition use Always.
    std::function<bool(DEVICE_APP&)> shown;
    bool fixed_caption = false;      // shows its English text in every language
    std::function<std::string(DEVICE_APP&)> key_of = {};   // a key that depends on the device
    std::optional<Parent> folder = {};                     // the folder the node stands for
};

bool Always(DEVICE_APP&) { return true; }

// The order of the rows is the order on screen and also a rule: a folder must come before its
// children, because a child whose folder has not been created yet is skipped. Hiding a folder
// hides its children too, without asking their own conditions; with SW_PAR_MAIN_NODE false, for
// example, no row under Setting appears.
const std::vector<Node_Row>& Node_Rows()
{
    using D = DEVICE_APP;
    // Built once, at the first call, and shared by all devices. The rows therefore hold functions
    // that take the device instead of values read from one.
    static const std::vector<Node_Row> rows = {
        {"DeviceNode", "Device Info", Parent::Device, 11, &D::DevTreeNodeClick, K::DeviceInfo, Always},
        {"CommNode", "Commnunication port setting", Parent::Device, 0, &D::CommNodeClick, K::Communication, Always},
        {"SettingNode", "Setting", Parent::Device, 35, nullptr, std::nullopt,
         [](D& d) { return d.SW_PAR_MAIN_NODE; }, false, {}, Parent::Setting},
        {"ModeSettingNode", "Mode Setting", Parent::Setting, 35, &D::ModeSettingNodeClick, K::ControlModeSelect,
         [](D& d) { return d.SW_PAR_MODE != 0; }},
        {"GeneralSettingNode", "General Setting", Parent::Setting, 34, &D::GeneralSettingNodeClick, K::GeneralSetting,
         [](D& d) { return d.Chk_SW_PAR_GENERAL(); }},
        {"CommandSourceNode", "Command Source", Parent::Setting, 48, &D::CommandSourceNodeClick, K::CommandSource,
         [](D& d) { return d.Chk_SW_PAR_CMD_SRC(); }},
        {"PulseOutputNode", "Pulse Output", Parent::Setting, 52, &D::PulseOutputNodeClick, K::PulseDividor,
         [](D& d) { return d.Chk_SW_PAR_PULSE(); }},
        {"GearRatioNode", "Gear Ratio", Parent::Setting, 46, &D::GearRatioNodeClick, K::GearRatio,
         [](D& d) { return d.Chk_SW_PAR_GEAR(); }},
        {"FilterNode", "Filter", Parent::Setting, 41, &D::FilterNodeClick, K::Filter,
         [](D& d) { return d.Chk_SW_PAR_FILTER(); }},
        {"NotchFilterNode", "Notch Filter", Parent::Setting, 38, &D::NotchFilterNodeClick, K::NotchFilter,
         [](D& d) { return d.Chk_SW_PAR_Notch(); }},
        {"LimitNode", "Limit", Parent::Setting, 42, &D::LimitNodeClick, K::Limit, [](D& d) { return d.Chk_SW_PAR_LIMIT(); }},
        {"AioNode", "Analog I/O", Parent::Setting, 39, &D::AioNodeClick, K::AnalogIO, [](D& d) { return d.Chk_SW_PAR_AIO(); }},
        {"FieldBusNode", "Field Bus", Parent::Setting, 40, &D::FieldBusNodeClick, K::FieldBus,
         [](D& d) { return d.Chk_SW_PAR_FIELD_BUS(); }},
        {"PositionLoopNode", "Position Loop", Parent::Setting, 36, &D::PositionLoopNodeClick, K::PositionLoop,
         [](D& d) { return d.Chk_SW_PAR_POS_LOOP(); }},
        {"VelocityLoopNode", "Velocity Loop", Parent::Setting, 47, &D::VelocityLoopNodeClick, K::VelocityLoop,
         [](D& d) { return d.Chk_SW_PAR_VEL_LOOP(); }},
        {"CurrentLoopNode", "Current Loop", Parent::Setting, 37, &D::CurrentLoopNodeClick, K::CurrentLoop,
         [](D& d) { return d.Chk_SW_PAR_CUR_LOOP(); }},
        {"FullClosedLoopNode", "Full Closed Loop", Parent::Setting, 35, &D::FullClosedLoopNodeClick, K::FullCloseLoop,
         [](D& d) { return d.Chk_SW_PAR_FULL_CLOSED_LOOP(); }},
        {"HW configuration", "HW configuration", Parent::Device, 62, &D::HWconfigNodeClick, K::HWconfig,
         [](D& d) { return d.SW_HW_CFG_NODE; }, true},
        {"ScopeNode", "Data Scope", Parent::Device, 1, &D::ScopeNodeClick, K::Scope, Always, false, {}, Parent::Data_Scope},
        {"ScopeContourNode", "Scope Contour", Parent::Data_Scope, 58, &D::ScopeContourNodeClick, K::ScopeContour,
         [](D& d) { return d.SW_SCOPE_CONTOUR_NODE; }},
        {"Ballbar", "Ballbar", Parent::Data_Scope, 78, &D::BallbarNodeClick, K::BallBar, Always},
        {"ParaListNode", "Parameter Editor", Parent::Device, 7, &D::ParaListNodeClick, K::ParaEditor, Always},
        {"DIONode", "Digital IO / Jog Control", Parent::Device, 3, &D::DIONodeClick, K::DIO,
         [](D& d) { return d.SW_DIO_NODE; }, false,
         [](D& d) { return std::string(d.SW_DIO_JOG_PANEL ? "DIONode" : "DIONode_A"); }},
        {"AlarmNode", "Alarm Information", Parent::Device, 6, &D::AlarmNodeClick, K::Alarm,
         [](D& d) { return d.SW_ALARM_NODE; }},
        {"MonitorNode", "Status Monitor", Parent::Device, 4, &D::MonitorNodeClick, K::MonState,
         [](D& d) { return d.SW_MONITOR_NODE; }},
        {"Ethernet/IP EDS File", "Ethernet/IP EDS File", Parent::Device, 61, &D::EDSNodeClick, K::EDS,
         [](D& d) { return d.SW_EDS_NODE; }, true},
        {"AdjustNode", "Adjust", Parent::Device, 49, nullptr, std::nullopt, [](D& d) { return d.SW_TUNE_MAIN_NODE; },
         false, {}, Parent::Adjust},
        {"GainNode", "Gain Tuning", Parent::Adjust, 2, &D::GainNodeClick, K::Gain_Mode_UI,
         [](D& d) { return d.SW_GAIN_TUNE_NODE == 3; }},
        {"AutoTuningNode", "Auto Tuning", Parent::Adjust, 30, &D::AutoTuningNodeClick, K::GainAutoTuning,
         [](D& d) { return d.SW_GAIN_AUTO_NODE; }},
        {"InertiaEvaluationNode", "Inertia Evaluation", Parent::Adjust, 50, &D::InertiaEvaluationNodeClick,
         K::GainControl, [](D& d) { return d.SW_GAIN_INERTIA_NODE; }},
        {"SystemAnalysisNode", "System Analysis", Parent::Adjust, 28, &D::SystemAnalysisNodeClick, K::SysDist,
         [](D& d) { return d.SW_SYSDIST_NODE; }},
        {"SystemPredictionNode", "One Touch Tuning", Parent::Adjust, 51, &D::SystemPredictionNodeClick,
         K::SystemPrediction, [](D& d) { return d.SW_ONE_TOUCH_NODE; }},
        {"MotionNode", "Motion", Parent::Device, -1, nullptr, std::nullopt, [](D& d) { return d.SW_MOTION_MAIN_NODE; },
         false, {}, Parent::Motion},
        {"PRModeNode", "PR Mode Setup", Parent::Motion, 14, &D::PRModeNodeClick, K::PrMode,
         [](D& d) { return d.SW_PR_MODE_NODE; }},
        // The Tav series (type 4) offers E-CAM on its sub type 3 only.
        {"EcamNode", "E-CAM", Parent::Motion, 15, &D::EcamNodeClick, K::ECAM,
         [](D& d) { return d.SW_ECAM_NODE && !(d.DevInf.Get_Series_Type() == 4 && d.DevInf.Get_Dev2() != 3); }},
        // Bit 0 capture, bit 1 compare, bit 2 the data array.
        {"CapCmpNode", "Capture/Compare", Parent::Motion, 17, &D::CapCmpNodeClick, K::CapCmp,
         [](D& d) { return d.SW_CAPCMP_NODE > 0; }, false,
         [](D& d) {
             // Picks the caption key from the bits. 1 and 5 (capture without compare) give
             // "CapCmpNodeWik", 4 (the array alone) gives "DataArrayNode", and 2, 3, 6 and 7 give
             // "CapCmpNode". Zero does not get here, as the row is then not shown.
             const int w = d.SW_CAPCMP_NODE;
             if ((w & 3) == 1) return std::string("CapCmpNodeWik");
             return std::string(w == 4 ? "DataArrayNode" : "CapCmpNode");
         }},
        {"MotorMainNode", "Motor setting", Parent::Device, 65, nullptr, std::nullopt,
         [](D& d) { return d.SW_MOTOR_WIZARD_NODE; }, false, {}, Parent::Motor_Setting},
        {"MotorParameterIdentificationWizardNode", "Motor Setting Wizard", Parent::Motor_Setting, 27,
         &D::MotorParameterIdentificationWizardNodeClick, K::MotorSettingWizard, Always},
        {"EtherCATDiagnosis", "EtherCAT Diagnosis", Parent::Device, 62, &D::EtherCATDiagnosisNodeClick,
         K::EtherCAT_Diagnosis, [](D& d) { return d.SW_ECAT_DIAG_NODE; }},
        {"RegeCalc", "Regenerative value", Parent::Device, 64, &D::RegeCalcNodeClick, K::Regenerative_Resistor,
         [](D& d) { return d.DevInf.Is_Kip_Family(); }},
        {"encoderBurnNode", "Encoder Burn", Parent::Device, -1, &D::EncoderBurnNodeClick, K::MotorBarCodeRW,
         [](D& d) { return bGod_Burn.load() && d.SW_TOOL_ENCODER_BURNER; }},
    };
    return rows;
}

// Watches the tree's viewport for mouse presses and the window for its showing.
class Tree_Events : public QObject {
public:
    // The form is the parent and deletes the filter with itself, so form_ stays valid for the
    // filter's whole life.
    Tree_Events(TProjectTree_F* form) : QObject(form), form_(form) {}

protected:
    // One object watches two targets and tells them apart by o. Returning true keeps the event
    // from the target; false lets Qt handle it as usual.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Each showing rebuilds the tree, so changes made to the project while the window was
        // hidden appear then.
        if (o == form_ && e->type() == QEvent::Show) {
            form_->ReconstructTreeView();
            return false;
        }
        // The second press of a double click has an event type of its own, so it goes straight to
        // the tree and does not run the handler again.
        if (e->type() != QEvent::MouseButtonPress || o != form_->projectTreeView->viewport()) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint pos = m->position().toPoint();
        if (m->button() == Qt::RightButton) {
            // The right press only prepares the popup's items and pPopupNode. The current node and
            // its open window stay as they are.
            form_->projectTreeViewMouseDown(Qt::RightButton, pos);
            return true;   // the selection does not move
        }
        if (m->button() != Qt::LeftButton) return false;
        QTreeWidgetItem* item = form_->projectTreeView->itemAt(pos);
        // Left of the item's rectangle lie the indentation and the arrow. With an indentation of
        // 19 and a decorated root, a device node starts at x = 38 in an unscrolled tree, so a
        // press at 30 is a toggle and one at 45 a click. This is worked out before the call below,
        // since a node handler may rebuild the tree and delete the item.
        const bool on_indent = item && pos.x() < form_->projectTreeView->visualItemRect(item).left();
        form_->projectTreeViewMouseDown(Qt::LeftButton, pos);
        return on_indent;   // the toggle is done; the tree must not toggle it again
    }

private:
    TProjectTree_F* form_;
};

} // namespace

// The root is level 0, a device 1, its direct nodes 2 and nodes inside a folder 3. Null also gives
// 0, so a caller that must tell "no node" from the root has to check for null first.
int TProjectTree_F::Level_Of(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

void TProjectTree_F::Build_Tree()
{
    auto* tree = new QTreeWidget(Splitter1);
    projectTreeView = tree;
    vcl::tag(tree, "TTreeView", "projectTreeView");
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setIndentation(19);
    tree->setRootIsDecorated(true);
    tree->setExpandsOnDoubleClick(false);
    // Editing stays off until a rename calls Set_Tree_Editable.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMouseTracking(true);   // hot tracking
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    Splitter1->addWidget(tree);
    // The tree takes what the window gains or loses; the status panel above keeps its height.
    Splitter1->setStretchFactor(Splitter1->indexOf(tree), 1);

    auto* menu = new QMenu(this);
    PopupMenuProjectTree = menu;
    menu->setObjectName("PopupMenuProjectTree");
    // Creates one menu entry, stores its action in the given member and connects the handler if
    // there is one. The handler pointer is captured by value because the connection outlives this
    // lambda.
    auto item = [&](QAction*& a, const char* name, const char* text, bool visible, void (TProjectTree_F::*h)()) {
        a = menu->addAction(QString::fromUtf8(text));
        vcl::tag(a, "TMenuItem", name);
        a->setVisible(visible);
        if (h) connect(a, &QAction::triggered, this, [this, h] { (this->*h)(); });
    };
    auto separator = [&](QAction*& a, const char* name) {
        a = menu->addSeparator();
        a->setObjectName(name);
    };
    item(muAddDevice, "muAddDevice", "Add Device", true, &TProjectTree_F::muAddDeviceClick);
    item(muConnect, "muConnect", "Connect", true, &TProjectTree_F::muConnectClick);
    item(muDisconnect, "muDisconnect", "Disconnect", true, &TProjectTree_F::muDisconnectClick);
    separator(muN1, "muN1");
    item(muRename, "muRename", "Rename", false, &TProjectTree_F::muRenameClick);
    separator(muN2, "muN2");
    item(muDeleteDevice, "muDeleteDevice", "Delete Device", true, &TProjectTree_F::muDeleteDeviceClick);
    separator(N1, "N1");
    item(Collapeall1, "Collapeall1", "Collapse all", false, &TProjectTree_F::Collapeall1Click);
    item(Expandall1, "Expandall1", "Expand all", false, &TProjectTree_F::Expandall1Click);

    // On a right click the press has already gone through projectTreeViewMouseDown, so the entries
    // fit the node under the mouse by the time the menu opens. The position is relative to the
    // viewport, not to the tree widget.
    connect(tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuProjectTree->popup(projectTreeView->viewport()->mapToGlobal(pos)); });
    // Clearing and filling the tree can move the current item too. Without the flag such moves
    // would run node handlers and open windows in the middle of a rebuild.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (!bRebuilding) projectTreeViewChange(current);
    });
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { Gate_Expansion(n, true); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) { Gate_Expansion(n, false); });
    // An accepted edit: the view has stored the typed text; the handler may change it.
    connect(tree->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this](QWidget*) {
        QTreeWidgetItem* n = pEditNode;
        if (!bTreeEditable || !n) return;
        // Cleared before the handler runs, so one edit is taken over once; a further commit
        // without a new rename finds no node and does nothing.
        pEditNode = nullptr;
        QString text = n->text(0);
        projectTreeViewEdited(n, text);
        // The handler may have added to the typed text; this puts its result on the node.
        n->setText(0, text);
    });
    auto* events = new Tree_Events(this);
    tree->viewport()->installEventFilter(events);
    installEventFilter(events);
}

// Double clicks, keys and the tree's own arrow handling expand and collapse nodes through
// Qt; a change the gate does not allow now is undone at once.
void TProjectTree_F::Gate_Expansion(QTreeWidgetItem* node, bool expanded)
{
    // Undoing a change sends the opposite signal, which comes back here while the first call is
    // still running. With both directions closed, each undo would be undone in turn without end if
    // this flag did not stop the nested call.
    if (bGateReverting) return;
    if (expanded ? bAllowExpand : bAllowCollapse) return;
    bGateReverting = true;
    node->setExpanded(!expanded);
    bGateReverting = false;
}

// Allows or forbids starting an edit with the platform's edit key. A node also needs
// Qt::ItemIsEditable, which muRenameClick sets on the one being renamed.
void TProjectTree_F::Set_Tree_Editable(bool on)
{
    bTreeEditable = on;
    projectTreeView->setEditTriggers(on ? QAbstractItemView::EditKeyPressed : QAbstractItemView::NoEditTriggers);
}

// Rebuilds the whole tree from currentProject. Every QTreeWidgetItem pointer taken before this
// call is invalid after it, so callers use it as their last step. Without a project the tree is
// left empty.
void TProjectTree_F::ReconstructTreeView()
{
    // The nodes go; so does every reference to them.
    pPopupNode = nullptr;
    pLastClickedNode = nullptr;
    pEditNode = nullptr;
    try {
        {
            bRebuilding = true;
            // Lowers the flag even when something in the block throws; left raised, it would make
            // the tree ignore every later change of the current node.
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{bRebuilding};
            projectTreeView->clear();
        }
        if (!currentProject) return;
        IniCfg_Caption::LoadCaption(this, "ProjectTree_F");
        // Opens the gate for the nodes about to be built; Add_Device_To_TreeView closes it again
        // after each device.
        bAllowExpand = true;
        bAllowCollapse = true;
        {
            bRebuilding = true;
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{bRebuilding};
            // Deliberately not a MyTreeNode: As_Node then gives null for it, so a click on the
            // project selects no device and calls no handler.
            auto* root = new QTreeWidgetItem(projectTreeView);
            root->setText(0, QString::fromStdString(currentProject->sProjectName));
            Set_Node_Picture(root, 74);
            for (Device* d : currentProject->DevVector) {
                // The list counts as ended at the first null entry. The loop in
                // Add_Device_To_TreeView stops at the same place, which keeps nodes and devices
                // paired by position.
                if (!d) break;
                Add_Device_To_TreeView(d);
            }
        }
        IniCfg_Caption::LoadCaption(this, "ProjectTree_F");
    } catch (const std::exception& e) {
        // The nodes added before the failure stay in the tree.
        Log_Error(e.what());
        MyShowMessage("Project Tree construct error!!");
    }
}

// Appends one device and then sets the expansion of all device nodes again. Nodes are matched to
// devices by position, so devices must be added in the order of DevVector.
void TProjectTree_F::Add_Device_To_TreeView(DEVICE_APP* device)
{
    try {
        Lay_Out_Status_Frame();
        bAllowExpand = true;
        bAllowCollapse = true;
        Add_Device_To_TreeView_By_SPEC(device);
        QTreeWidgetItem* root = projectTreeView->topLevelItem(0);
        if (!root) return;
        // Everything is opened first, then each device's subtree is set to its remembered state.
        // The root itself stays open, so collapsed devices remain visible.
        Set_Expanded_All(root, true);
        // The i-th device node belongs to the i-th device.
        const auto& devs = currentProject->DevVector;
        for (int i = 0; i < root->childCount() && size_t(i) < devs.size() && devs[size_t(i)]; ++i)
            Set_Expanded_All(root->child(i), devs[size_t(i)]->bTreeExpanded);
        // From here on, expansions made by Qt itself, by keys for instance, are undone; a press on
        // the indentation opens the gate for its own change.
        bAllowExpand = false;
        bAllowCollapse = false;
    } catch (...) {
        Log_Error("UNKE");
    }
}

// Adds the device's node and, below it, the rows of Node_Rows that apply to this device. Needs the
// root to exist and does nothing without it or without a device.
void TProjectTree_F::Add_Device_To_TreeView_By_SPEC(DEVICE_APP* device)
{
    QTreeWidgetItem* root = projectTreeView->topLevelItem(0);
    if (!root || !device) return;
    try {
        auto* dev_node = new MyTreeNode("DeviceNode", device);
        dev_node->fnNodeClick = &DEVICE_APP::DevTreeNodeClick;
        dev_node->kind = K::DeviceInfo;
        Set_Node_Picture(dev_node, 11);
        dev_node->setText(0, QString::fromStdString(device->Get_Dev_Title_Text_With_State()));
        root->addChild(dev_node);

        // The folders that exist so far. It starts with the device's own node and grows as folder
        // rows are added.
        std::map<Parent, QTreeWidgetItem*> folders{{Parent::Device, dev_node}};
        for (const Node_Row& r : Node_Rows()) {
            auto at = folders.find(r.parent);
            // The folder is checked first, so the condition of a row in a hidden folder is not
            // evaluated.
            if (at == folders.end() || !r.shown(*device)) continue;
            // The final key serves both as the node's key and for looking up the translated
            // caption. A device without the jog panel, for example, gets "DIONode_A" with a
            // caption of its own, while the English text passed along stays that of the row.
            const std::string key = r.key_of ? r.key_of(*device) : std::string(r.key);
            auto* node = new MyTreeNode(key, device);
            node->fnNodeClick = r.click;
            node->kind = r.kind;
            Set_Node_Picture(node, r.picture);
            node->setText(0, QString::fromStdString(r.fixed_caption ? std::string(r.english)
                                                                    : IniCfg::Get_Caption("ProjectTreeNode", key, r.english)));
            at->second->addChild(node);
            // A window kind without a registration cannot open yet.
            bool enabled = !r.kind || DEVICE_APP::Is_Form_Available(device, *r.kind);
            // On these devices the node stays visible but disabled, even though its window is
            // registered.
            if (r.kind == K::GainAutoTuning && device->DevInf.Is_Vel_EP()) enabled = false;
            // Done after the node has its parent, as Qt also disables nodes below a disabled one:
            // if the Data Scope window is unavailable, its child nodes are disabled with it. Pure
            // folders have no kind and stay enabled.
            node->setDisabled(!enabled);
            // Registers the node as a parent for the rows that follow.
            if (r.folder) folders[*r.folder] = node;
        }
        Refresh_Caption_Status(device);
    } catch (const platform::app_error& e) {
        Log_Error(e.what());
    }
}

// The device the popup was opened on, or null when the popup node is missing, is the root, or
// carries a device the project no longer holds. The commands treat null as nothing to do.
DEVICE_APP* TProjectTree_F::Popup_Device() const
{
    MyTreeNode* n = As_Node(pPopupNode);
    if (!n || !n->pDevice || !In_Project(n->pDevice)) return nullptr;
    return n->pDevice;
}

// Handles a press before the tree does. On the left button it separates a click on the node from a
// toggle at the indentation; on the right button it chooses the popup's entries.
void TProjectTree_F::projectTreeViewMouseDown(Qt::MouseButton button, const QPoint& pos)
{
    try {
        QTreeWidgetItem* node = projectTreeView->itemAt(pos);
        if (button == Qt::LeftButton) {
            bAllowExpand = false;
            bAllowCollapse = false;
            if (!node) return;
            if (pos.x() >= projectTreeView->visualItemRect(node).left()) {
                // Pressing the current node again does not change the current item, so the tree
                // sends no signal and the handler has to be called here. Both tests are needed: if
                // the keys have moved the current item away since the last click, the tree's own
                // signal will run the handler, and a call here would run it twice.
                if (node == pLastClickedNode && node == projectTreeView->currentItem()) projectTreeViewChange(node);
                pLastClickedNode = node;
                return;
            }
            bAllowExpand = true;
            bAllowCollapse = true;
            // The pressed node decides the direction for its whole subtree, whatever the state of
            // the nodes below it.
            const bool expand = !node->isExpanded();
            Set_Expanded_All(node, expand);
            // Kept on the device because the nodes do not survive a rebuild. There is one state
            // per device, so toggling a folder inside it sets the state that the next rebuild
            // applies to the whole device. The root carries no device and is not remembered.
            if (MyTreeNode* n = As_Node(node); n && n->pDevice) n->pDevice->bTreeExpanded = expand;
            bAllowExpand = false;
            bAllowCollapse = false;
        } else if (button == Qt::RightButton) {
            // An empty area gives -1 and so gets the same menu as the project: only a device node
            // offers connect, disconnect and delete.
            const int level = node ? Level_Of(node) : -1;
            if (level == 1) {
                muAddDevice->setVisible(false);
                muDeleteDevice->setVisible(true);
                muConnect->setVisible(true);
                muDisconnect->setVisible(true);
                pPopupNode = node;
                if (MyTreeNode* n = As_Node(node); n && n->pDevice) {
                    // Just one of the two commands is enabled, depending on the link at the moment
                    // of the press.
                    const bool open = Link_Open(n->pDevice);
                    muConnect->setEnabled(!open);
                    muDisconnect->setEnabled(open);
                }
            } else {
                muAddDevice->setVisible(true);
                muAddDevice->setEnabled(currentProject != nullptr);
                muDeleteDevice->setVisible(false);
                muConnect->setVisible(false);
                muDisconnect->setVisible(false);
                // The root is remembered so that a rename can reach the project's name. Deeper
                // nodes leave pPopupNode as it was.
                if (level == 0) pPopupNode = node;
            }
        }
    } catch (const std::exception& e) {
        Log_Error(e.what());
    }
}

// Runs for each new current node and for a repeated click on the same one. Null and the root skip
// the selection, but the closing steps run in every case.
void TProjectTree_F::projectTreeViewChange(QTreeWidgetItem* node)
{
    treeChangeDone = false;
    try {
        MyTreeNode* n = As_Node(node);
        if (n && Level_Of(n) >= 1) {
            // The handler may rebuild the tree: keep what it needs apart from the node.
            DEVICE_APP* dev = n->pDevice;
            const Node_Click click = n->fnNodeClick;
            // Set before the toolbar update and the handler, so both already find the new device.
            selectedDevice = dev;
            if (Main_F) Main_F->UpdateToolBarStatus();
            // A click makes the node current inside the tree's mouse press, which selects it
            // only after this returns: a modal window the handler opens would stand over the
            // highlight of the node clicked before until it closed.
            if (!node->isSelected()) {
                // Changes only the selection. The current item stays the same, so this does not
                // call the method again.
                projectTreeView->clearSelection();
                node->setSelected(true);
            }
            // A folder has no handler; clicking it only makes its device the selected one. The
            // node must not be used after this call.
            if (click && dev) click(dev);
        }
    } catch (const std::exception& e) {
        Log_Error(e.what());
    }
    // Reached after a logged exception as well, so the change is reported as finished either way.
    treeChangeDone = true;
    if (Main_F) Main_F->Tree_Change_Done();
}

// Moves the tree to a device's node without opening a window. False means an empty tree, an
// unexpected node or a caught application error. A null device, a nested call and a device without
// a node all give true.
bool TProjectTree_F::Select_Device_Node(DEVICE_APP* device)
{
    // setCurrentItem runs projectTreeViewChange before it returns; a call that comes back here
    // from there ends at once instead of moving the selection again.
    static bool bSelectingDeviceNode = false;
    if (!device || bSelectingDeviceNode) return true;
    bSelectingDeviceNode = true;
    struct Done {
        ~Done() { bSelectingDeviceNode = false; }
    } done;
    try {
        QTreeWidgetItem* root = projectTreeView->topLevelItem(0);
        if (!root) return false;
        // Any node of the device will do: someone working in one of its windows is not moved back
        // to the device node.
        if (MyTreeNode* cur = As_Node(projectTreeView->currentItem()); cur && cur->pDevice == device) return true;
        for (int i = 0; i < root->childCount(); ++i) {
            MyTreeNode* dn = As_Node(root->child(i));
            if (!dn) return false;
            if (dn->pDevice != device) continue;
            if (projectTreeView->currentItem() == dn) return true;
            // Selected with their handlers taken away: the selection opens no window.
            if (MyTreeNode* last = As_Node(dn->child(dn->childCount() - 1))) {
                // The change handler still runs and sets selectedDevice and the toolbar, but finds
                // no function to call. The pointer must be put back, or later clicks on the node
                // would do nothing. A device node without children asks for child -1, which Qt
                // answers with null, so this step is skipped.
                const Node_Click keep = last->fnNodeClick;
                last->fnNodeClick = nullptr;
                projectTreeView->setCurrentItem(last);
                last->fnNodeClick = keep;
            }
            const Node_Click keep = dn->fnNodeClick;
            dn->fnNodeClick = nullptr;
            projectTreeView->setCurrentItem(dn);
            dn->fnNodeClick = keep;
            return true;
        }
    } catch (const platform::app_error&) {
        return false;
    }
    return true;
}

// ---------------- the popup's commands ----------------
namespace {
// Runs a popup command and turns an exception into a log record and a message, so that none leaves
// a Qt slot. The default argument is evaluated where Command is called, which gives the record the
// line of the command.
template <class F>
void Command(const char* where, F f, const std::source_location& at = std::source_location::current())
{
    try {
        f();
    } catch (const std::exception& e) {
        Log_Error(e.what(), where, at);
        MyShowMessage(e.what());
    }
}
} // namespace

void TProjectTree_F::muAddDeviceClick()
{
    Command("TProjectTree_F::muAddDeviceClick", [] {
        if (Main_F) Main_F->FileAddNewDeviceExecute();
    });
}

void TProjectTree_F::muConnectClick()
{
    Command("TProjectTree_F::muConnectClick", [this] {
        DEVICE_APP* dev = Popup_Device();
        if (!dev) return;
        if (Main_F) Main_F->Notify_Tolvo();
        dev->Connect_Via_App();   // a failure shows in the rebuilt tree as " (offline)"
        if (Main_F) Main_F->UpdateToolBarStatus();
        // Comes last: it deletes the node the popup was opened on and gives the device a node with
        // its new title.
        ReconstructTreeView();
    });
}

void TProjectTree_F::muDisconnectClick()
{
    Command("TProjectTree_F::muDisconnectClick", [this] {
        DEVICE_APP* dev = Popup_Device();
        if (!dev) return;
        dev->DisConnect(9990111);
        // The communication window is refreshed only if it is already open; disconnecting does not
        // open it.
        if (Device_Form_Registry* forms = dev->Get_Form_Registry(); forms && forms->Is_Open(K::Communication))
            forms->Refresh(K::Communication);
        if (Main_F) Main_F->UpdateToolBarStatus();
        ReconstructTreeView();
    });
}

void TProjectTree_F::muRenameClick()
{
    Command("TProjectTree_F::muRenameClick", [this] {
        if (!pPopupNode) return;
        // Tree items are not editable by default, so editItem would have no effect without this
        // flag.
        pPopupNode->setFlags(pPopupNode->flags() | Qt::ItemIsEditable);
        Set_Tree_Editable(true);
        // Set before the editor opens, because the commit handler ignores an edit without this
        // node.
        pEditNode = pPopupNode;
        projectTreeView->editItem(pPopupNode, 0);
    });
}

// Takes the typed name over and changes text into what the node shall display. The target comes
// from pPopupNode, not from the first argument. The project's name is displayed as typed; a
// device's gets a suffix.
void TProjectTree_F::projectTreeViewEdited(QTreeWidgetItem*, QString& text)
{
    Command("TProjectTree_F::projectTreeViewEdited", [this, &text] {
        if (pPopupNode && Level_Of(pPopupNode) == 0) {
            if (currentProject) currentProject->Set_Name(text.toStdString());
            return;
        }
        DEVICE_APP* dev = Popup_Device();
        if (!dev) return;
        // The name is stored before the suffix is added, so the suffix does not become part of it.
        dev->Set_Dev_Name(text.toStdString());
        int32_t n = 0;
        bool modified = false;
        // A failed read shows as 0 and does not stop the rename. Typing "Axis1" with a value of 12
        // and an open link displays "Axis1 SN: 12 (online)".
        if (!dev->PARA_Get_Value_Sync_DS(dev->Get_Para_Station_No(), 3, 0, n, modified)) n = 0;
        text += QString(" SN: %1 %2").arg(n).arg(Link_Open(dev) ? "(online)" : "(offline)");
        if (Main_F) {
            Main_F->UpdateToolBarStatus();
            Main_F->Rebuild_Tools_Menu();
        }
        Set_Tree_Editable(false);
    });
}

// Catches for itself instead of using Command, because it also reports exceptions that do not
// derive from std::exception.
void TProjectTree_F::muDeleteDeviceClick()
{
    try {
        DEVICE_APP* dev = Popup_Device();
        if (!dev || !currentProject) return;
        // The node goes with the rebuild below; nothing may reach it after the delete.
        pPopupNode = nullptr;
        pLastClickedNode = nullptr;
        currentProject->DeleteDevice(static_cast<Device*>(dev));
        // Only the pointer's value is compared, as the device has been deleted. It is cleared
        // before the toolbar and menu updates, so they do not find the deleted device as the
        // selected one.
        if (selectedDevice == dev) selectedDevice = nullptr;
        if (Main_F) {
            Main_F->UpdateToolBarStatus();
            Main_F->Rebuild_Tools_Menu();
        }
        ReconstructTreeView();
    } catch (const std::exception& e) {
        Log_Error(e.what());
        MyShowMessage(e.what());
    } catch (...) {
        Log_Error("UNKE");
        MyShowMessage("TProjectTree_F::muDeleteDeviceClick() excepton!");
    }
}

void TProjectTree_F::Collapeall1Click()
{
    // Every node expanded first, then every node collapsed, both through the gate.
    if (QTreeWidgetItem* root = projectTreeView->topLevelItem(0)) {
        Expandall1Click();
        // Expandall1Click has closed the expanding direction again, so only collapsing is open
        // here. The devices' bTreeExpanded is not touched, and the next rebuild brings back the
        // remembered states.
        bAllowCollapse = true;
        Set_Expanded_All(root, false);
        bAllowCollapse = false;
    }
}

void TProjectTree_F::Expandall1Click()
{
    if (QTreeWidgetItem* root = projectTreeView->topLevelItem(0)) {
        // The gate is open only for the duration of this one change. As with collapsing, the
        // result is not remembered on the devices.
        bAllowExpand = true;
        Set_Expanded_All(root, true);
        bAllowExpand = false;
    }
}
