// The dashboard's parameter page: the user-defined parameter groups of one axis.
// Placeholder with the calls the motion page makes.
#pragma once
#include <QWidget>

class CParaM_Worker;
class DEVICE_APP;

class TDashboard_Page_Para_F : public QWidget {
public:
    explicit TDashboard_Page_Para_F(QWidget* owner);
    bool Setup_Linked_Objects(DEVICE_APP* device, CParaM_Worker* worker);
    bool Set_Acive_AXID(int axis);
    bool Lang_Update();
};
