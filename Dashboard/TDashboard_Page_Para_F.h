// The dashboard's "Parameters" page: a parameter grid frame showing a group of the
// user-defined group setup "DASHBOARD" (its second group at first), the group chosen by
// the user; on Kip-family drives also the axis or module, and the grid spread over all
// axes. "Refresh" reads the shown values from the drive; every other change redraws from
// the data set. A normal-group mode exists with its controls hidden.
//
// The data set is the device's, and the parameter worker thread replaces its units while
// an editor's read-all runs: the page keeps no pointer into it between handlers. Each use
// looks the set and the unit up again under the data-set guard; without the guard the
// page shows its refusal and changes nothing.
#pragma once
#include "param/CUDG_SETUP.h"

#include <QWidget>

#include <cstdint>
#include <source_location>
#include <string>

class CParaM_MUnit;
class CParaM_Worker;
class DEVICE_APP;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TParaM_Grid_FrameF;

class TDashboard_Page_Para_F : public QWidget {
public:
    explicit TDashboard_Page_Para_F(QWidget* owner);
    ~TDashboard_Page_Para_F() override;

    // ---- what the motion page calls ----
    bool Setup_Linked_Objects(DEVICE_APP* device, CParaM_Worker* worker);
    bool Set_Acive_AXID(int32_t station);
    bool Lang_Update();

    // ---- the page's steps ----
    bool Load_Para_Grid_Form();
    bool Setup_Para_Group_List();
    bool Setup_Axis_List();
    int32_t Get_Selected_Station();
    int32_t Get_Normal_Group_ID();
    bool Show_Para_Group();
    // The group kind of rgrpGrpType: 0 normal, 1 user-defined, -1 none.
    int Group_Kind() const;
    void Set_Group_Kind(int kind);

    // ---- handlers (a null sender: called from code) ----
    void btnRefreshClick();
    void cbxUDG_SetupChange();
    void cbxUDG_GRP_ListChange();
    void cbxNormalGrpListChange();
    void cbxAxisListChange(QObject* sender);
    void cbxSpreadAllAxClick();

    // ---- state ----
    int32_t nStation = 0;
    DEVICE_APP* pDevice = nullptr;          // not owned
    CParaM_Worker* pParaWorker = nullptr;   // the set of the last guarded use; never kept across handlers
    CParaM_MUnit* pMUnit = nullptr;         // likewise
    CUDG_SETUP UDG_Setup;
    TParaM_Grid_FrameF* pParaGridFrame = nullptr;   // owned, made on first use

    // ---- controls ----
    QWidget* palHeader = nullptr;
    QPushButton* btnRefresh = nullptr;
    QComboBox* cbxUDG_GRP_List = nullptr;
    QComboBox* cbxAxisList = nullptr;
    QCheckBox* cbxSpreadAllAx = nullptr;
    QComboBox* cbxUDG_Setup = nullptr;
    QComboBox* cbxNormalGrpList = nullptr;
    QGroupBox* rgrpGrpType = nullptr;
    QRadioButton* rgrpGrpType0 = nullptr;
    QRadioButton* rgrpGrpType1 = nullptr;
    QWidget* palTin = nullptr;

private:
    void Build_Form();
    bool On_Line() const;
    // The device's data set now (the page keeps none of its own).
    CParaM_Worker* Worker() const;
    // The failure report of a handler: error record, then the message pane.
    void Report(const std::string& text, const std::source_location& where = std::source_location::current());
};
