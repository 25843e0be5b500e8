// The project tree window's status panel: the selected device's servo, alarm, STO, motor
// and I/O state, its axis or station list, reboot and absolute home.
#include "main/TProjectTree_F.h"

#include <QSplitter>

void TProjectTree_F::Build_Status_Panel() {}

void TProjectTree_F::Refresh_Selected_Device_Status(DEVICE_APP*, bool) {}
void TProjectTree_F::Hide_SP_Tool_Panel(DEVICE_APP*) {}

bool TProjectTree_F::Set_ActiveAxis(int axis)
{
    nActiveAxis = axis;
    return true;
}

void TProjectTree_F::Show_AxisStationList_PrjTree() {}
void TProjectTree_F::Fetch_AxisStation() {}
