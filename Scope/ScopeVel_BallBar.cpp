// The scope window's side of the device's ball-bar window: closing it, clearing its sets
// before a file load, the live drawing of each data notice, the point of the cursor's
// sample, its engineering tabs and the hover's marker lines on the time plot.
#include "Scope/ScopeVel.h"

#include "Scope/TBallBar_F.h"
#include "platform/Error.h"

void TScopeVel_F::Draw_BallBar_Markers(const std::vector<int32_t>& samples)
{
    Graph_Scope.Draw_Marker_Lines(samples);
    Show_Plot();
}

void TScopeVel_F::Close_BallBar_Form()
{
    if (TBallBar_F* b = TBallBar_F::Of_Device(pDevice)) b->close();
}

void TScopeVel_F::BallBar_Clear_Data()
{
    if (TBallBar_F* b = TBallBar_F::Of_Device(pDevice)) b->Clear_BallBar_Data();
}

void TScopeVel_F::BallBar_Online(int32_t n)
{
    if (TBallBar_F* b = TBallBar_F::Of_Device(pDevice)) b->DrawBallBar_Online(n);
}

void TScopeVel_F::BallBar_Show_Point(int32_t sample)
{
    TBallBar_F* b = TBallBar_F::Of_Device(pDevice);
    if (!b) return;
    try {
        b->UI_Show_Point(sample);
    } catch (const platform::app_error&) {
        // The cursor lies outside the evaluated samples: there is no point to show.
    }
}

void TScopeVel_F::BallBar_Show_Debug_Tabs()
{
    if (TBallBar_F* b = TBallBar_F::Of_Device(pDevice)) b->UI_Show_Debug_Tabs(true);
}
