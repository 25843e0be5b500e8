// The contour worker as the X-Y plot uses it.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"

#include "Scope/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"

#include <algorithm>
#include <cmath>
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

bool CSCOPE_CONTOUR_WORKER::Adjust_Draw_Center()
{
    try {
        double max_x = XYChart1.dMaxX, min_x = XYChart1.dMinX, max_y = XYChart1.dMaxY, min_y = XYChart1.dMinY;
        auto widen = [&](double a_max_x, double a_min_x, double a_max_y, double a_min_y) {
            max_x = std::max(max_x, a_max_x);
            min_x = std::min(min_x, a_min_x);
            max_y = std::max(max_y, a_max_y);
            min_y = std::min(min_y, a_min_y);
        };
        if (XYChart2.bLinked) widen(XYChart2.dMaxX, XYChart2.dMinX, XYChart2.dMaxY, XYChart2.dMinY);
        if (Contour.bCalculated) widen(Contour.dMaxX, Contour.dMinX, Contour.dMaxY, Contour.dMinY);
        const double d = std::max(std::fabs(max_x - min_x), std::fabs(max_y - min_y));
        const double cx = (max_x + min_x) / 2, cy = (max_y + min_y) / 2, half = d / 2 * 1.1;
        Contour.Set_Max_Min(cx + half, cx - half, cy + half, cy - half);
        XYChart1.Set_Max_Min(cx + half, cx - half, cy + half, cy - half);
        XYChart2.Set_Max_Min(cx + half, cx - half, cy + half, cy - half);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Adjust_Draw_Center() exception! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    try {
        if (!Is_XY_Data_Ready()) return false;
        if (XYChart1.Is_CH_Data_Ready() && !XYChart1.Calc_Draw_Area(x1, y1, x2, y2))
            throw std::runtime_error("Calculating XYchart1 for the drawing area failed!");
        if (XYChart2.Is_CH_Data_Ready() && !XYChart2.Calc_Draw_Area(x1, y1, x2, y2))
            throw std::runtime_error("Calculating XYchart2 for the drawing area failed!");
        if (Contour.bCalculated && !Contour.Calc_Draw_Area(x1, y1, x2, y2))
            throw std::runtime_error("Calculating XY_Contour for the drawing area  failed!");
        if (!Adjust_Draw_Center()) throw std::runtime_error("calling Adjust_Draw_Center() return failed!");
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Calc_Draw_Area() exception! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Calc_ZoomIn_Area()
{
    try {
        if (!Is_XY_Data_Ready()) return false;
        if (XYChart1.Is_CH_Data_Ready() && !XYChart1.Calc_ZoomIn_Area())
            throw std::runtime_error("Calc_ZoomIn_Area() for XYchart1 failed!");
        if (XYChart2.Is_CH_Data_Ready() && !XYChart2.Calc_ZoomIn_Area())
            throw std::runtime_error("Calc_ZoomIn_Area() for XYchart2 failed!");
        if (Contour.bCalculated && !Contour.Calc_ZoomIn_Area())
            throw std::runtime_error("Calc_ZoomIn_Area() for XY_Contour failed!");
        if (!Adjust_Draw_Center()) throw std::runtime_error("calling Adjust_Draw_Center() return failed!");
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Calc_ZoomIn_Area() exception! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Get_Current_Ec_sim_Value(int32_t& index, double& value)
{
    try {
        if (!Is_XY_Data_Ready() || !Contour.bCalculated || !Contour.Ec_sim || Contour.nPointCount <= 0)
            throw std::runtime_error("Data is not ready!");
        const CSCP_CHITEM_II* cmd = pScpWorker && nF1_CH_A >= 0 ? pScpWorker->Get_CH(nF1_CH_A) : nullptr;
        if (!cmd) throw std::runtime_error("The data queue pointer is null!");
        index = std::clamp(cmd->nCurIndex, 0, Contour.nPointCount - 1);
        value = Contour.Ec_sim[index];
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Get_Current_Ec_sim_Value() exception! :") + e.what());
        return false;
    }
}
