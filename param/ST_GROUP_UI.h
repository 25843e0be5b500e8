// One page of the parameter editor's page control: its tab sheet and the grid frame on it,
// set up for one parameter group (of one axis or of all axes) or one user-defined group.
//
// Free_UI takes the page off the page control, retires the frame (its name cleared, so a
// handler of the frame still running after a nested event loop can tell) and frees frame
// and sheet with deleteLater(): a page may be rebuilt from inside one of its own frame's
// handlers, which must return into a frame that still exists.
#pragma once
#include <QPointer>
#include <QWidget>

#include <cstdint>

class CParaM_Worker;
class CUDG_GROUP;
class DEVICE_APP;
class Para_Grid_Host;
class QTabWidget;
class TParaM_Grid_FrameF;

class ST_GROUP_UI {
public:
    ST_GROUP_UI() = default;
    ~ST_GROUP_UI() = default;
    ST_GROUP_UI(const ST_GROUP_UI&) = delete;
    ST_GROUP_UI& operator=(const ST_GROUP_UI&) = delete;

    // A sheet on the page control and a grid frame on it; false (nothing left made) on failure.
    bool Create_UI(int32_t gid, QWidget* frame_owner, QTabWidget* page_control);
    // Modes 0 (one axis, the unit of layout id `lid`) and 1 (all axes) of group `gid`.
    bool Setup_UI_Page(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t mode, int32_t lid,
                       int32_t gid);
    // Modes 2 (one axis) and 3 (all axes) of a user-defined group.
    bool Setup_UI_UDG_Page(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t mode, int32_t lid,
                           const CUDG_GROUP& group);
    bool Free_UI();

    int32_t nGID = 0;
    QPointer<QWidget> pTabSheet;
    QPointer<TParaM_Grid_FrameF> pGridFrame;

private:
    // The frame fills the sheet.
    void Dock_Frame();
    QPointer<QTabWidget> pPageControl;
};
