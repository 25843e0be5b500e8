#include "Dashboard/TDashboard_Page_Para_F.h"

TDashboard_Page_Para_F::TDashboard_Page_Para_F(QWidget* owner) : QWidget(owner) {}
bool TDashboard_Page_Para_F::Setup_Linked_Objects(DEVICE_APP*, CParaM_Worker*) { return true; }
bool TDashboard_Page_Para_F::Set_Acive_AXID(int) { return true; }
bool TDashboard_Page_Para_F::Lang_Update() { return true; }
