// The project tree window, docked at the left of the main window: the status panel of the
// selected device at the top, the project tree below it (the project, its devices and the
// functions each device offers).
#pragma once
#include "platform/MessageTarget.h"

#include <QDockWidget>

#include <cstdint>

class DEVICE_APP;
struct Device_Status_Request;
class TDevice_Status_Frame_F;
namespace platform {
class Qt_Message_Target;
}
class QAction;
class QColor;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class TProjectTree_F : public QDockWidget {
    Q_OBJECT
public:
    explicit TProjectTree_F(QWidget* owner);
    ~TProjectTree_F() override;

    // The selection change of the tree: treeChangeDone is false while it runs and true
    // after it, when the main window hands a pending activation over.
    void projectTreeViewChange();

    // Activation arms the main window's activation hand-over; deactivation does nothing.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate() {}

    // Fills the window: the status panel at the top of Splitter1, the tree below it.
    QWidget* ScrollBox1 = nullptr;
    QSplitter* Splitter1 = nullptr;

    // ==== the project tree, its device commands and the function tree ====
    // (TProjectTree_F.cpp)
    // Makes projectTreeView and its popup menu, below the status panel in Splitter1.
    void Build_Tree();
    // Rebuilds the whole tree from the project: the root with the project's name, one
    // node per device with the functions its DEVICE_SPEC offers. No node survives it:
    // the popup's target and the last clicked node are forgotten.
    void ReconstructTreeView();
    // Appends one device's subtree and applies the device's remembered expansion.
    void Add_Device_To_TreeView(DEVICE_APP* device);
    // The device node and its function nodes under the root, by the device's DEVICE_SPEC.
    void Add_Device_To_TreeView_By_SPEC(DEVICE_APP* device);
    // Moves the selection to the device's node without opening a window; false when the
    // tree has no root or a device node is not one of ours.
    bool Select_Device_Node(DEVICE_APP* device);

    // The selection moved to a node (null: none): a device's node selects the device,
    // refreshes the tool bar and runs the node's handler.
    void projectTreeViewChange(QTreeWidgetItem* node);
    // A mouse press on the tree at a position of its viewport: the left button toggles a
    // node at its indent or button and re-runs the selected node's handler on its item;
    // the right button prepares the popup (what it offers and its target) without showing
    // it.
    void projectTreeViewMouseDown(Qt::MouseButton button, const QPoint& pos);

    // ---- the popup's commands ----
    void muAddDeviceClick();
    void muConnectClick();
    void muDisconnectClick();
    void muRenameClick();
    void muDeleteDeviceClick();
    // The end of an accepted text edit of a node: the project's or the device's new name.
    void projectTreeViewEdited(QTreeWidgetItem* node, QString& text);
    void Collapeall1Click();
    void Expandall1Click();
    // The device the popup's commands act on: the popup node's device while it is still
    // one of the project's, else null (the command then does nothing).
    DEVICE_APP* Popup_Device() const;
    // The tree's level of a node (the root is 0).
    static int Level_Of(const QTreeWidgetItem* node);

    QTreeWidget* projectTreeView = nullptr;
    QMenu* PopupMenuProjectTree = nullptr;
    QAction *muAddDevice = nullptr, *muConnect = nullptr, *muDisconnect = nullptr, *muN1 = nullptr,
            *muRename = nullptr, *muN2 = nullptr, *muDeleteDevice = nullptr, *N1 = nullptr, *Collapeall1 = nullptr,
            *Expandall1 = nullptr;
    // The expand gate: the tree expands or collapses a node only while these allow it,
    // so double clicks and keys change nothing.
    bool bAllowExpand = true;
    bool bAllowCollapse = false;
    QTreeWidgetItem* pLastClickedNode = nullptr;
    // The root or device node of the last right click: the target of the popup's commands.
    QTreeWidgetItem* pPopupNode = nullptr;
    // The tree takes text edits (between "Rename" and the end of an accepted edit).
    bool Tree_Editable() const { return bTreeEditable; }

private:
    void Gate_Expansion(QTreeWidgetItem* node, bool expanded);
    void Set_Tree_Editable(bool on);
    bool bRebuilding = false;
    bool bGateReverting = false;
    bool bTreeEditable = false;
    QTreeWidgetItem* pEditNode = nullptr;

public:

    // ==== the status panel, the axis and station list, reboot and absolute home ====
    // (TProjectTree_F_Status.cpp)
    // Makes palStatus at the top of Splitter1 and installs the device layer's access to
    // the active axis (removed again when the window goes).
    void Build_Status_Panel();
    // refresh = true fills the panel for the device: what needs no drive at once, the
    // drive's state once the device's status thread has read it (Status_Read_Pending
    // meanwhile); false or a null device blanks it. False only after a caught failure.
    bool Refresh_Selected_Device_Status(DEVICE_APP* device, bool refresh);
    // The last read the panel asked for has not been shown yet.
    bool Status_Read_Pending() const { return nAskedSerial != 0 && nShownSeq < nAskedSeq; }
    // The status thread's notice that a read is done (WParam its number, LParam the
    // device's serial number).
    static constexpr uint32_t WM_STATUS_READ_DONE = platform::WM_APP + 432;
    // The device's node texts, pictures and, after a language change, captions; the
    // root picture steps on. 1 when done, 0 after a failure.
    int Refresh_Caption_Status(DEVICE_APP* device);
    // Every device node's text and on/off-line picture.
    bool Refresh_All_Basic_Status();
    // palSP_Tool hidden, palStatus back to its plain height; the device is not used.
    bool Hide_SP_Tool_Panel(DEVICE_APP* device);
    // palSP_Tool shown, palStatus grown to hold it: after the developer options window
    // was confirmed with OK.
    void Show_SP_Tool_Panel();
    // palStatus at that height, the tree below it taking the rest of the splitter; the person
    // may drag the splitter to change it.
    void Set_Status_Height(int h);
    bool Show_AxisStationList_PrjTree();
    int Fetch_AxisStation();
    bool Set_ActiveAxis(int axis);
    // The axis of the list's current entry; -1 when it names none.
    int Get_ActiveAxis();

    // Handlers of the panel (public, so they can be run without a click).
    void cmbAxisStaChange();
    void CategoryButtons1ButtonClicked(int index);
    void CategoryButtons1CategoryCollapase();
    void stAlarmStatusClick();
    void btAlarmResetClick();
    void btnServoOffClick();
    void btnServoONClick();
    void Button1Click();
    void btnRebootClick();
    void btnAbsHomeClick();

    // Plain height of palStatus and its height with palSP_Tool shown.
    static constexpr int Status_Height = 160;
    static constexpr int Status_Height_SP_Tool = 193;

    QWidget* palStatus = nullptr;
    QTreeWidget* CategoryButtons1 = nullptr;   // one category, buttons 0 to 4
    QComboBox* cmbAxisSta = nullptr;           // over button 1
    QLabel* stServoOnStatus = nullptr;         // over button 2
    QLabel* stAlarmStatus = nullptr;           // over button 3
    QLabel* stSTO = nullptr;                   // a lamp: its background is the state
    QLabel* stMotor = nullptr;
    QToolButton* btnMotor = nullptr;           // a status picture by the motor state
    QPushButton* btAlarmReset = nullptr;       // hidden
    QWidget* Panel1 = nullptr;                 // hidden, with the servo buttons
    QPushButton* btnServoOff = nullptr;
    QPushButton* btnServoON = nullptr;
    QPushButton* Button1 = nullptr;            // hidden
    TDevice_Status_Frame_F* Device_Status_Frame_F1 = nullptr;
    QWidget* palSP_Tool = nullptr;             // hidden unless Show_SP_Tool_Panel
    QPushButton* btnReboot = nullptr;
    QPushButton* btnAbsHome = nullptr;

    int nActiveAxis = 0;

private:
    // Removes the device layer's access to the window's axis when the window goes.
    struct Axis_Hooks {
        Axis_Hooks() = default;
        Axis_Hooks(const Axis_Hooks&) = delete;
        Axis_Hooks& operator=(const Axis_Hooks&) = delete;
        ~Axis_Hooks();
    };
    Axis_Hooks axisHooks;
    QTreeWidgetItem* Status_Button(int index) const;
    // Binds the frame to the selected device and shows its grids for a modular drive only.
    void Lay_Out_Status_Frame();
    // Shows or hides the axis list over button 1; its button's row is as high as the list
    // needs to show its bold text whole while it shows (a row laid out while the list was
    // hidden is only a caption's height, too low for it), and a caption's height while it
    // is hidden.
    void Show_Axis_List(bool show);
    int Axis_List_Height() const;
    // The labels' form while the drive's state is not read.
    void Show_Status_Unread();
    void Ask_Status(DEVICE_APP* device, const Device_Status_Request& request);
    void Status_Read_Done(uint64_t serial);
    platform::Qt_Message_Target* statusReadTarget = nullptr;
    // The device (serial number) and number of the last read asked, the number of the
    // last one shown; the device and axis whose read state the labels show (0: none).
    uint64_t nAskedSerial = 0;
    uint64_t nAskedSeq = 0;
    uint64_t nShownSeq = 0;
    uint64_t nLabelsSerial = 0;
    int nLabelsAxis = 0;
    void Set_Status_Text(QLabel* l, const QString& text, const QColor& back, const QColor* font);
    void Set_Lamp(const QColor& c);
    QTreeWidget* Tree_View() const;
public:
};

// The tree window (null before the main window creates it and after its close).
extern TProjectTree_F* ProjectTree_F;
// False at start and while the tree's change handler runs, true after it has run.
extern bool treeChangeDone;
// The status panel's heartbeat: 0 at start, then 1 to 5 and 0 again, one step a refresh.
extern int nStatusTick;
// The language index with which the device's function nodes were last captioned; -1 at
// start.
extern int nCaptionLangSW;
// The VCL colours the panel paints with.
namespace status_colors {
inline constexpr unsigned Green = 0x008000, Red = 0xFF0000, White = 0xFFFFFF, Black = 0x000000,
                          Gray = 0x808080, Yellow = 0xFFFF00, Maroon = 0x800000,
                          Inactive = 0xD7E4F2;   // the inactive caption colour, the panel's own
}
