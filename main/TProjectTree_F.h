// The project tree window, docked at the left of the main window. This is its shell: the
// window and the operations the main window and the device call; the tree itself, the
// device nodes and the status panel are filled in by its own subsystem.
#pragma once
#include <QDockWidget>

class DEVICE_APP;

class TProjectTree_F : public QDockWidget {
    Q_OBJECT
public:
    explicit TProjectTree_F(QWidget* owner);
    ~TProjectTree_F() override;

    void ReconstructTreeView() {}
    void Refresh_Selected_Device_Status(DEVICE_APP*, bool) {}
    void Select_Device_Node(DEVICE_APP*) {}
    void Hide_SP_Tool_Panel(DEVICE_APP*) {}
    bool Set_ActiveAxis(int axis);
    int Get_ActiveAxis() const { return nActiveAxis; }
    void Show_AxisStationList_PrjTree() {}
    void Fetch_AxisStation() {}

    // The selection change of the tree: treeChangeDone is false while it runs and true
    // after it, when the main window hands a pending activation over.
    void projectTreeViewChange();

    // Activation arms the main window's activation hand-over; deactivation does nothing.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormDeactivate() {}

    int nActiveAxis = 0;
};

// The tree window (null before the main window creates it and after its close).
extern TProjectTree_F* ProjectTree_F;
// False at start and while the tree's change handler runs, true after it has run.
extern bool treeChangeDone;
