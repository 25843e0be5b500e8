// The project tree window, docked at the left of the main window: the status panel of the
// selected device at the top, the project tree below it (the project, its devices and the
// functions each device offers).
#pragma once
#include <QDockWidget>

class DEVICE_APP;
class QSplitter;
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
    void ReconstructTreeView();
    void Select_Device_Node(DEVICE_APP* device);

    // ==== the status panel, the axis and station list, reboot and absolute home ====
    // (TProjectTree_F_Status.cpp)
    // Makes palStatus at the top of Splitter1.
    void Build_Status_Panel();
    void Refresh_Selected_Device_Status(DEVICE_APP* device, bool full);
    void Hide_SP_Tool_Panel(DEVICE_APP* device);
    bool Set_ActiveAxis(int axis);
    int Get_ActiveAxis() const { return nActiveAxis; }
    void Show_AxisStationList_PrjTree();
    void Fetch_AxisStation();

    int nActiveAxis = 0;
};

// The tree window (null before the main window creates it and after its close).
extern TProjectTree_F* ProjectTree_F;
// False at start and while the tree's change handler runs, true after it has run.
extern bool treeChangeDone;
