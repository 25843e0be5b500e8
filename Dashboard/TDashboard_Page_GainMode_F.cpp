#include "Dashboard/TDashboard_Page_GainMode_F.h"

TDashboard_Page_GainMode_F::TDashboard_Page_GainMode_F(QWidget* owner) : QWidget(owner) {}
bool TDashboard_Page_GainMode_F::Set_Device(DEVICE_APP*) { return true; }
bool TDashboard_Page_GainMode_F::Set_Acive_AXID(int) { return true; }
void TDashboard_Page_GainMode_F::Lang_Update() {}
