// The contour worker as the X-Y plot uses it.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"

#include "Scope/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"

#include <stdexcept>

namespace {

// The sample under a channel's cursor; false when the cursor lies outside its samples.
bool Sample_At_Cursor(const CSCP_CHITEM_II* ch, double& v)
{
    if (!ch || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return false;
    const int32_t count = ch->DataQue->nCount.load(std::memory_order_acquire);
    if (ch->nCurIndex < 0 || ch->nCurIndex >= count) return false;
    uint8_t tag = 0;
    return ch->DataQue->Get_At(ch->nCurIndex, v, tag);
}

} // namespace

CSCOPE_CONTOUR_WORKER::CSCOPE_CONTOUR_WORKER()
{
    Reset();
    XYChart1.set_id = 1;
    XYChart2.set_id = 2;
}

void CSCOPE_CONTOUR_WORKER::Reset()
{
    bCHFound = bLinked = bSpare = false;
    nF1_CH_A = nF1_CH_B = nF2_CH_A = nF2_CH_B = -1;
    Contour.Clear();
    XYChart1.Reset();
    XYChart2.Reset();
}

CCXYCHART* CSCOPE_CONTOUR_WORKER::Get_XY_Chart(int32_t n)
{
    if (n == 0) return &XYChart1;
    if (n == 1) return &XYChart2;
    return nullptr;
}

bool CSCOPE_CONTOUR_WORKER::Is_XY_Data_Ready() const
{
    return XYChart1.Is_CH_Data_Ready() || XYChart2.Is_CH_Data_Ready();
}

bool CSCOPE_CONTOUR_WORKER::Is_Contour_Ready() const
{
    return bLoadFileOk && Contour.enlarge_PX1r && Contour.enlarge_PY1r && Contour.bCalculated && nF1_CH_A >= 0 &&
           nF1_CH_B >= 0 && nF2_CH_A >= 0 && nF2_CH_B >= 0;
}

bool CSCOPE_CONTOUR_WORKER::Get_Marker_Pos(int32_t left, int32_t top, int32_t& x, int32_t& y)
{
    try {
        double vx = 0, vy = 0;
        if (!Is_XY_Data_Ready() || !Sample_At_Cursor(XYChart1.pCH_X, vx) || !Sample_At_Cursor(XYChart1.pCH_Y, vy))
            throw std::runtime_error("Data is not ready!");
        x = Scope_Trunc(left + (vx - XYChart1.dMinX) * XYChart1.d_X);
        y = Scope_Trunc(top + (XYChart1.dMaxY - vy) * XYChart1.d_Y);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Get_Marker_Pos() exception! :") + e.what());
        return false;
    }
}
