// The contour worker: loading the two files, binding the chart sets, the contour error
// over a time range, the common drawing range and the text table.
#include "Scope/CSCOPE_CONTOUR_WORKER.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_xy_chart_sew.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "param/File_API.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"
#include "stream/CQueue_Short.h"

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

CSCOPE_CONTOUR_WORKER::CSCOPE_CONTOUR_WORKER() : pFile2Worker(std::make_unique<CSCOPE_WORKER>())
{
    Reset();
    XYChart1.set_id = 1;
    XYChart2.set_id = 2;
}

CSCOPE_CONTOUR_WORKER::~CSCOPE_CONTOUR_WORKER() = default;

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
            throw platform::app_error("Data is not ready!");
        x = Trunc_To_Int32(left + (vx - XYChart1.dMinX) * XYChart1.d_X, INT32_MIN);
        y = Trunc_To_Int32(top + (XYChart1.dMaxY - vy) * XYChart1.d_Y, INT32_MIN);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Get_Marker_Pos() exception! :") + e.what());
        return false;
    }
}

int32_t CSCOPE_CONTOUR_WORKER::Get_CH_Index(int32_t file, int32_t axis) const
{
    if (file == 0 && axis == 0) return nF1_CH_A;
    if (file == 0 && axis == 1) return nF1_CH_B;
    if (file == 1 && axis == 0) return nF2_CH_A;
    if (file == 1 && axis == 1) return nF2_CH_B;
    return -1;
}

bool CSCOPE_CONTOUR_WORKER::Load_From_File(const std::string& file1, const std::string& file2)
{
    try {
        Reset();
        if (!pScpWorker) throw platform::app_error("Scope Worker object is NULL!");
        auto first = std::make_unique<CSCOPE_WORKER>();
        File_API api;
        if (!api.Load_Scope_File(first.get(), file1))
            throw platform::app_error("Loading the file for CH-X failed! :" + api.strLastErr);
        auto second = std::make_unique<CSCOPE_WORKER>();
        if (!api.Load_Scope_File(second.get(), file2))
            throw platform::app_error("Loading the file for CH-X failed! :" + api.strLastErr);
        if (!first->Is_CH_Data_Exist()) throw platform::app_error("No data in the File-A!");
        if (!second->Is_CH_Data_Exist()) throw platform::app_error("No data in the File-B!");
        *pScpWorker = *first;
        pScpWorker->Free_All_VCH();
        pFile2Worker = std::move(second);
        // Virtual channel n of the window worker is channel n of file 2 from here on.
        for (int32_t i = 0; i < pFile2Worker->Get_CH_Count(); ++i) pScpWorker->Add_VCH(pFile2Worker->Get_CH(i));
        return true;
    } catch (const std::exception& e) {
        asErrText = e.what();
        ErrMsg::Log_Trace("Load_From_File() exception! :" + asErrText);
        bCHFound = false;
        return false;
    }
}

void CSCOPE_CONTOUR_WORKER::Copy_Found_Indices(const CScope_XY_Chart_Sew& sew)
{
    nF1_CH_A = sew.Src[0].CH_CmdPUU_Idx;
    nF1_CH_B = sew.Src[0].CH_FdbPUU_Idx;
    nF2_CH_A = sew.Src[1].CH_CmdPUU_Idx;
    nF2_CH_B = sew.Src[1].CH_FdbPUU_Idx;
}

bool CSCOPE_CONTOUR_WORKER::Auto_Find_CH_Of_PUU()
{
    CScope_XY_Chart_Sew sew;
    sew.Set_Sources(pScpWorker, pFile2Worker.get());
    sew.Src[0].base_start = sew.Src[1].base_start = 0;
    // Both sources are searched (and their Show flags set) even when the first one fails.
    const bool f1 = sew.Find_PUU_CHs_Of_Source(0);
    const bool f2 = sew.Find_PUU_CHs_Of_Source(1);
    Copy_Found_Indices(sew);
    bCHFound = pScpWorker && f1 && f2;
    if (!bCHFound) asErrText = "It can't find the CH of  Command Position and Feedback Position !";
    return bCHFound;
}

bool CSCOPE_CONTOUR_WORKER::Trim_Data(double start1_ms, double start2_ms)
{
    try {
        bLinked = false;
        if (!pScpWorker) throw platform::app_error("Scope Worker object is NULL!");
        CScope_XY_Chart_Sew sew;
        sew.Set_Sources(pScpWorker, pFile2Worker.get());
        sew.Src[0].base_start = sew.Src[1].base_start = 0;
        const bool found = sew.Find_PUU_CHs();
        Copy_Found_Indices(sew);
        if (!found) throw platform::app_error("Auto_Find_CH_Of_PUU() failed!");
        // Whole milliseconds; a time that is no number (or no int) finds no start.
        const auto whole_ms = [](double t) -> int32_t {
            if (!std::isfinite(t) || std::fabs(t) > 2.0e9) throw platform::app_error("unable to find the alignment points!");
            return int32_t(std::trunc(t));
        };
        if (!sew.Set_Base_Start(0, whole_ms(start1_ms)) || !sew.Set_Base_Start(1, whole_ms(start2_ms)) ||
            !sew.Find_Align_Pos())
            throw platform::app_error("unable to find the alignment points!");
        if (!sew.Sew()) throw platform::app_error("[Error] unable to sew data!");
        pScpWorker->Free_All_VCH();
        for (int32_t i = 0; i < pFile2Worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = pFile2Worker->Get_CH(i);
            if (!ch) continue;
            ch->Show = false;
            pScpWorker->Add_VCH(ch);
        }
        for (int32_t i : {nF2_CH_A, nF2_CH_B})
            if (CSCP_CHITEM_II* v = pScpWorker->Get_VCH(i)) v->Show = true;
        Bind_Charts();
        XYChart1.bLinked = XYChart2.bLinked = true;
        bLinked = true;
        return true;
    } catch (const std::exception& e) {
        asErrText = std::string("CSCOPE_CONTOUR_WORKER::Trim_Data() failed! :") + e.what();
        Add_Msg_Time(asErrText);
        ErrMsg::Log_Trace(asErrText);
        return false;
    }
}

void CSCOPE_CONTOUR_WORKER::Bind_Charts()
{
    const auto ch = [this](int32_t i) { return pScpWorker && i >= 0 ? pScpWorker->Get_CH(i) : nullptr; };
    const auto vch = [this](int32_t i) { return pScpWorker && i >= 0 ? pScpWorker->Get_VCH(i) : nullptr; };
    XYChart1.pCH_X = ch(nF1_CH_A);
    XYChart1.pCH_Y = vch(nF2_CH_A);
    XYChart2.pCH_X = ch(nF1_CH_B);
    XYChart2.pCH_Y = vch(nF2_CH_B);
}

bool CSCOPE_CONTOUR_WORKER::Link_CH_Items()
{
    Bind_Charts();
    bLinked = true;
    return true;
}

bool CSCOPE_CONTOUR_WORKER::Set_Draw_Range_by_ms(double start_ms, double end_ms)
{
    try {
        CCXYCHART* sets[] = {&XYChart1, &XYChart2};
        for (CCXYCHART* c : sets) {
            if (!c->Set_X_StartEnd_by_ms(start_ms, end_ms) || !c->Set_Y_StartEnd_by_ms(start_ms, end_ms))
                throw platform::app_error("The sample range of XYchart" + std::to_string(c->set_id) + " failed!");
            c->FindMaxMin(false);
        }
        const double max_x = std::max(XYChart1.dMaxX, XYChart2.dMaxX), min_x = std::min(XYChart1.dMinX, XYChart2.dMinX);
        const double max_y = std::max(XYChart1.dMaxY, XYChart2.dMaxY), min_y = std::min(XYChart1.dMinY, XYChart2.dMinY);
        for (CCXYCHART* c : sets) {
            c->Set_Max_Min(max_x, min_x, max_y, min_y);
            c->bShow = true;
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Set_Draw_Range_by_ms() exception! :") + e.what());
        return false;
    }
}

namespace {

int32_t Contour_Held(const CSCP_CHITEM_II* ch)
{
    if (!ch || !ch->DataQue || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return 0;
    return ch->DataQue->nCount.load(std::memory_order_acquire);
}

} // namespace

bool CSCOPE_CONTOUR_WORKER::Calc_Contour(double start_ms, double end_ms, int32_t enlarge)
{
    try {
        if (!std::isfinite(start_ms) || !std::isfinite(end_ms))
            throw platform::app_error("The time range is not a number!");
        if (end_ms < start_ms) throw platform::app_error("The end time is before the start time!");
        // The capture is refused before the chart sets change: a refused range leaves the
        // sets bound and drawn as they were.
        const CSCP_CHITEM_II* x1 = pScpWorker && nF1_CH_A >= 0 ? pScpWorker->Get_CH(nF1_CH_A) : nullptr;
        if (!x1) throw platform::app_error("CH is NULL!");
        int32_t rate = 0;
        if (!CSCOPE_MANAGER::Spec_Rate_HZ(x1->ScpType, rate)) throw platform::app_error("Get scope rate HZ failed!");
        const int32_t k = rate / 1000;
        // The error is evaluated once a millisecond: without a sample a millisecond there
        // is no step to take.
        if (k < 1) throw platform::app_error("The sample rate is below 1 kHz: no samples per millisecond!");
        Set_Draw_Range_by_ms(start_ms, end_ms);
        Bind_Charts();
        CSCP_CHITEM_II* const chs[] = {XYChart1.pCH_X, XYChart2.pCH_X, XYChart1.pCH_Y, XYChart2.pCH_Y};
        for (const CSCP_CHITEM_II* c : chs)
            if (!c) throw platform::app_error("CH is NULL!");
        int64_t first = Trunc_To_Int32(double(rate) * start_ms / 1000, INT32_MIN);
        int64_t last = Trunc_To_Int32(double(rate) * end_ms / 1000, INT32_MIN);
        if (first < 0) first = 0;
        // Every point reads all four channels: the range ends with the shortest of them.
        int32_t held[4];
        for (int i = 0; i < 4; ++i) held[i] = Contour_Held(chs[i]);
        const int64_t common = *std::min_element(held, held + 4);
        last = std::min<int64_t>(last, common - 1);
        if (last < first) throw platform::app_error("No samples of all four CHs in the range!");
        const int32_t n = int32_t(last - first + 1);
        if (!Contour.Create_Arrays(n)) throw platform::app_error("init XY_Contour data arrays failed!");
        for (int32_t i = 0; i < n; ++i) {
            double v[4];
            uint8_t tag = 0;
            for (int c = 0; c < 4; ++c) chs[c]->DataQue->Get_At(int(first + i), v[c], tag);
            // X command, X feedback, Y command, Y feedback.
            Contour.Set_Point(i, v[0], v[1], v[2], v[3]);
        }
        Contour.Calc_Diff(double(enlarge), k);
        Contour.Find_Max_Min(false);
        return true;
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("CSCOPE_CONTOUR_WORKER::Calc_Contour() failed! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Adjust_Draw_Center()
{
    try {
        double max_x = XYChart1.dMaxX, min_x = XYChart1.dMinX, max_y = XYChart1.dMaxY, min_y = XYChart1.dMinY;
        const auto widen = [&](double hx, double lx, double hy, double ly) {
            max_x = std::max(max_x, hx);
            min_x = std::min(min_x, lx);
            max_y = std::max(max_y, hy);
            min_y = std::min(min_y, ly);
        };
        if (XYChart2.bLinked) widen(XYChart2.dMaxX, XYChart2.dMinX, XYChart2.dMaxY, XYChart2.dMinY);
        if (Contour.bCalculated) widen(Contour.dMaxX, Contour.dMinX, Contour.dMaxY, Contour.dMinY);
        const double d = std::max(std::fabs(max_x - min_x), std::fabs(max_y - min_y));
        const double cx = (max_x + min_x) / 2, cy = (max_y + min_y) / 2;
        const double half = d / 2 * 1.1;
        // Samples from files may be anything: a range that is no number is no range.
        if (!std::isfinite(half) || !std::isfinite(cx) || !std::isfinite(cy))
            throw platform::app_error("The drawing range is not finite!");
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
        if (Is_XY_Data_Ready()) {
            if (XYChart1.Is_CH_Data_Ready() && !XYChart1.Calc_Draw_Area(x1, y1, x2, y2))
                throw platform::app_error("Calculating XYchart1 for the drawing area failed!");
            if (XYChart2.Is_CH_Data_Ready() && !XYChart2.Calc_Draw_Area(x1, y1, x2, y2))
                throw platform::app_error("Calculating XYchart2 for the drawing area failed!");
            if (Contour.bCalculated && !Contour.Calc_Draw_Area(x1, y1, x2, y2))
                throw platform::app_error("Calculating XY_Contour for the drawing area  failed!");
            if (!Adjust_Draw_Center()) throw platform::app_error("calling Adjust_Draw_Center() return failed!");
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Calc_Draw_Area() exception! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Calc_ZoomIn_Area()
{
    try {
        if (Is_XY_Data_Ready()) {
            if (XYChart1.Is_CH_Data_Ready() && !XYChart1.Calc_ZoomIn_Area())
                throw platform::app_error("Calc_ZoomIn_Area() for XYchart1 failed!");
            if (XYChart2.Is_CH_Data_Ready() && !XYChart2.Calc_ZoomIn_Area())
                throw platform::app_error("Calc_ZoomIn_Area() for XYchart2 failed!");
            if (Contour.bCalculated && !Contour.Calc_ZoomIn_Area())
                throw platform::app_error("Calc_ZoomIn_Area() for XY_Contour failed!");
            if (!Adjust_Draw_Center()) throw platform::app_error("calling Adjust_Draw_Center() return failed!");
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Calc_ZoomIn_Area() exception! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Get_Current_Ec_sim_Value(int32_t& index, double& value)
{
    try {
        if (!Is_XY_Data_Ready()) throw platform::app_error("Data is not ready!");
        if (!Contour.bCalculated || Contour.nPointCount <= 0 || !Contour.Ec_sim) throw platform::app_error("Data is not ready!");
        const CSCP_CHITEM_II* ch = pScpWorker && nF1_CH_A >= 0 ? pScpWorker->Get_CH(nF1_CH_A) : nullptr;
        if (!ch || !ch->DataQue) throw platform::app_error("The data queue pointer is null!");
        index = std::clamp(ch->nCurIndex, 0, Contour.nPointCount - 1);
        value = Contour.Ec_sim[index];
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("Get_Current_Ec_sim_Value() exception! :") + e.what());
        return false;
    }
}

bool CSCOPE_CONTOUR_WORKER::Save_as_Txt_File(const std::string& name)
{
    try {
        const SCOPE_CONTOUR_DIFF& c = Contour;
        const int32_t n = c.nPointCount > 0 && c.pAxisX_A ? c.nPointCount : 0;
        std::string text = Str_Printf("[%08d], ", n);
        static const char* const kNames[] = {"pAxisX_A", "pAxisX_B", "pAxisY_A", "pAxisY_B", "enlarge_PX1r",
                                             "enlarge_PY1r", "Ec_sim", "pShortestPos", "pEC_Array_k",
                                             "pEC_Array_km1", "dFormula_a", "dFormula_b", "dFormula_n"};
        for (const char* f : kNames) text += Str_Printf("%15s, ", f);
        text += "\r\n";
        for (int32_t i = 0; i < n; ++i) {
            text += Str_Printf("[%08d], %15.4f, %15.4f, ", i, c.pAxisX_A[i], c.pAxisX_B[i]);
            text += Str_Printf("%15.4f, %15.4f, ", c.pAxisY_A[i], c.pAxisY_B[i]);
            text += Str_Printf("%15.4f, %15.4f, %15.4f, ", c.enlarge_PX1r[i], c.enlarge_PY1r[i], c.Ec_sim[i]);
            text += Str_Printf("%15.4f, %15.4f, %15.4f, %15.4f, %15.4f, %15.4f, ", double(c.pShortestPos[i]),
                               c.pEC_Array_k[i], c.pEC_Array_km1[i], c.dFormula_a[i], c.dFormula_b[i], c.dFormula_n[i]);
            text += "\r\n";
        }
        // The table replaces an older one only when it is complete on the disk.
        std::string why;
        if (!platform::write_whole_file(name, text, &why)) throw platform::app_error("Can't Open for writing file ! " + why);
        Add_Msg_Time("Save ok! :" + name);
        return true;
    } catch (const std::exception& e) {
        asErrText = e.what();
        Add_Msg_Time("Save_as_Txt_File() exception! :" + asErrText);
        return false;
    }
}
