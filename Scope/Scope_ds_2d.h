// The data sets behind the X-Y, ball-bar and contour pictures. CCXYCHART plots one channel
// against another (the channel pair, the ranges, the value-to-pixel scale, a point walk and
// the state of on-line drawing during a capture). CCBALLBAR turns a captured circle motion
// into the numbers of a ball-bar diagram (centre, radii, magnified drawing offsets,
// direction, revolutions) and maps them to the picture. SCOPE_CONTOUR_DIFF compares
// the commanded path of two axes (path A) with the path they followed (path B): for every
// measured point its signed contour error against the reference line near it, and an
// enlarged drawing point pushed away from the path by a factor times that error, with the
// view of the enlarged points (shown ranges, pixel scales, a point walk, zoom).
#pragma once
#include "Scope/Scope_Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class CSCP_CHITEM_II;

// One X-Y chart set. Reads stay within the samples a queue holds: each operation loads a
// queue's count once (acquire); a start beyond the samples counts as no data, and a walk
// ends when either cursor passes its queue's count. Failures go to the message pane.
class CCXYCHART {
public:
    CCXYCHART();

    int32_t set_id = 0;
    bool bLinked = false;
    CSCP_CHITEM_II* pCH_X = nullptr;   // not owned
    CSCP_CHITEM_II* pCH_Y = nullptr;   // not owned
    int32_t x_start = 0, x_end = 0;
    int32_t y_start = 0, y_end = 0;
    double dMaxX = 0, dMinX = 0;
    double dMaxY = 0, dMinY = 0;
    double d_X = 0, d_Y = 0;
    bool bShow = false;
    bool bDrawn = false;
    int32_t nDrawIdxX = 0, nDrawIdxY = 0;
    Scope_Rect rcDraw;
    int32_t clrLine = 0;
    bool bOnlineReady = true;
    bool bFirstDrawPT = true;
    bool bDrawArrow = true;
    int32_t nQueAbsPos = 0;
    int32_t nOnlineBatch = 1000;
    bool bFirstDataIn = true;
    double dMaxXF = -2.0, dMinXF = -1.0;
    double dMaxYF = 32767.0, dMinYF = -32768.0;
    int32_t nDiffBig = 0;
    Scope_Point ptLast;
    double dLastX = 0, dLastY = 0;

    // Forgets the channels, the X range, the shown ranges, the scales and the walk.
    void Reset();
    void Unlink_CH();
    // Both channels set, each with a sample queue (a queue without a buffer is none).
    bool Is_CH_Data_Ready() const;
    bool Set_X_StartEnd_by_ms(double start_ms, double end_ms);
    bool Set_Y_StartEnd_by_ms(double start_ms, double end_ms);
    bool FindMaxMin(bool square);
    bool Set_Max_Min(double max_x, double min_x, double max_y, double min_y);
    bool Calculate_d_X_d_Y(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Get_Fisrt_Draw_Pos(int32_t& x, int32_t& y);
    bool Get_Next_Draw_Pos(int32_t& x, int32_t& y);
    // Values at a pixel of the plot rectangle, only after a complete walk of a shown set.
    bool Get_Value_By_Pos(int32_t px, int32_t py, int32_t& vx, int32_t& vy) const;
    bool Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool Calc_ZoomIn_Area();
    bool Setup_Online_Draw(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           double max_x, double min_x, double max_y, double min_y);
    bool Auto_Adjust_Online_Range(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom);
    // At least n samples written to the X queue since nQueAbsPos.
    bool Has_New_Points(int32_t n) const;

    int32_t Pixel_X(double x) const { return Trunc_To_Int32(rcDraw.L + (x - dMinX) * d_X, INT32_MIN); }
    int32_t Pixel_Y(double y) const { return Trunc_To_Int32(rcDraw.T + (dMaxY - y) * d_Y, INT32_MIN); }

private:
    bool Set_StartEnd_by_ms(CSCP_CHITEM_II* ch, const char* missing, double start_ms, double end_ms,
                            int32_t& first, int32_t& last);
};

// One ball-bar set: the computation and its view. Positions, radii and deviations are in
// position units; angles in degrees from +X towards +Y, 0 up to below 360.
class CCBALLBAR {
public:
    CCBALLBAR() = default;
    CCBALLBAR(const CCBALLBAR&) = delete;
    CCBALLBAR& operator=(const CCBALLBAR&) = delete;
    ~CCBALLBAR() { Free_Arrays(); }

    CSCP_CHITEM_II* pCH_X = nullptr;   // not owned
    CSCP_CHITEM_II* pCH_Y = nullptr;   // not owned
    bool bUsed = false;
    int32_t dDiffRatioType = 0;
    double dDiffZoomRatio = 100.0;
    double dMaxZoomRatio = 1000.0;
    int32_t nPoints = 0;
    int32_t nSamples = 0;
    int32_t nOrigRateHz = 8000;
    int32_t nRateHz = -1;
    int32_t nStep = 1;
    int32_t nStart = 0, nEnd = 0;
    int32_t nClockDir = -1;
    double dRounds = 0;
    double* pDrawX = nullptr;
    double* pDrawY = nullptr;
    double* pRadius = nullptr;
    double* pDegree = nullptr;
    double dPUU_per_um = 1.0;
    double dRadius1 = 10000.0;
    double dRadius2 = 200.0;
    double dR2MaxRVal = 0, dR2MinRVal = 0;
    double dR2MaxRDiff = 0, dR2MinRDiff = 0;
    double dR2_MaxRX = 0, dR2_MinRX = 0;
    double dR2_MaxRY = 0, dR2_MinRY = 0;
    double dR2_MaxOGX = 0, dR2_MinOGX = 0;
    double dR2_MaxOGY = 0, dR2_MinOGY = 0;
    double dSumDiffX = 0, dSumDiffY = 0;
    double dScale = 0;
    double dCX = 0, dCY = 0;
    int32_t nFindCenterType = 1;
    bool bCalculated = false;
    double dMaxDrawX = 0, dMinDrawX = 0, dMaxDrawY = 0, dMinDrawY = 0;
    Scope_Rect rcDraw;
    int32_t nDrawIdx = 0;
    std::vector<int32_t> vRoundStart;
    bool bOnlineFirst = true;
    int32_t nOnlineQuePos = 0;
    Scope_Point ptOnlineLast;
    double dOnlineMaxX = -2.0, dOnlineMinX = -1.0, dOnlineMaxY = 0, dOnlineMinY = 0;

    // The computation.
    bool Has_Data_Range() const { return nEnd > 0; }
    bool Is_Data_Ready() const { return pCH_X && pCH_Y && nPoints >= 1; }
    void Clear();
    void Free_Arrays();
    bool Set_Center_Radius(double x, double y, double radius);
    bool FindCircleCenter();
    bool CalcBallBar();
    double Calc_Max_Zoom_Ratio();
    int32_t Calc_Clock_Direction() const;
    bool Calc_Circle_Round();
    bool Find_Matched_Degree_Data(double angle, std::vector<int32_t>& found) const;
    bool Get_Deviation_Pair(double& smallest, double& largest) const;
    std::string Get_Roundness_Text(int32_t kind) const;

    // The view.
    bool Calc_dx_dy(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool SetBallBarDefaultSize() { return true; }
    bool Show_All();
    bool Calc_Zoom_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool Calc_Move_Range(int32_t dx, int32_t dy);
    bool Calc_DblClick_Zoom();
    bool Get_Fisrt_Draw_Pos(int32_t& x, int32_t& y);
    bool Get_Next_Draw_Pos(int32_t& x, int32_t& y);
    bool Get_Origin_Draw_Pos(double& x, double& y) const;
    int32_t Get_Draw_Pos_By_Degree(double angle, int32_t& x, int32_t& y);
    bool Get_Radius_Draw_Pos(double angle, int32_t kind, double& x, double& y);
    bool Setup_Online_Draw(double cx, double cy, double radius, int32_t width, int32_t height, int32_t left,
                           int32_t top, int32_t right, int32_t bottom);
    bool Online_calc_draw_pos(double x, double y, double& px, double& py);

private:
    double Pixel_X(double u) const { return rcDraw.L + (u - dMinDrawX) * dScale; }
    double Pixel_Y(double v) const { return rcDraw.T + (dMaxDrawY - v) * dScale; }
    // The magnified drawing offsets of an offset (dx, dy) at distance r; 0, 0 at distance 0.
    void Magnify(double dx, double dy, double r, double& u, double& v) const;
    // Reads n pairs from index first of both queues into their bounding box.
    void Bounding_Box_Center(int32_t first_x, int32_t first_y, int64_t n);
};

class SCOPE_CONTOUR_DIFF {
public:
    SCOPE_CONTOUR_DIFF() = default;
    SCOPE_CONTOUR_DIFF(const SCOPE_CONTOUR_DIFF&) = delete;
    SCOPE_CONTOUR_DIFF& operator=(const SCOPE_CONTOUR_DIFF&) = delete;
    ~SCOPE_CONTOUR_DIFF() { Clear(); }

    bool bCalculated = false;
    bool bDrawn = false;   // the X-Y plot's last walk of the enlarged points completed
    Scope_Rect rcDraw;
    int32_t nDrawStart = 0;
    int32_t nDrawEnd = -1;
    double dMaxX = 1.0, dMinX = 0.0, dMaxY = 1.0, dMinY = 0.0;
    double d_X = 1.0, d_Y = 1.0;
    int32_t nDrawIdxX = 0, nDrawIdxY = 0;
    int32_t nPointCount = 0;
    double* pAxisX_A = nullptr;
    double* pAxisX_B = nullptr;
    double* pAxisY_A = nullptr;
    double* pAxisY_B = nullptr;
    double* enlarge_PX1r = nullptr;
    double* enlarge_PY1r = nullptr;
    double* Ec_sim = nullptr;
    double* pEC_Array = nullptr;
    int32_t* pShortestPos = nullptr;
    double* dFormula_a = nullptr;
    double* dFormula_b = nullptr;
    double* dFormula_n = nullptr;
    double* pEC_Array_k = nullptr;
    double* pEC_Array_km1 = nullptr;

    // N zero-filled points in every array (earlier arrays released first); false for a
    // negative N or when memory runs out.
    bool Create_Arrays(int32_t n);
    void Clear();
    // False ("Error index!") outside 0 .. N - 1.
    bool Set_Point(int32_t index, double ax, double bx, double ay, double by);
    // S is the enlargement factor, k the samples per millisecond. False, with nothing
    // changed, for k below 1 (a capture below 1000 Hz gives 0).
    bool Calc_Diff(double S, int32_t k);
    bool Find_Max_Min(bool square);
    bool Set_Max_Min(double max_x, double min_x, double max_y, double min_y);
    bool Calculate_d_X_d_Y(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Get_Fisrt_Draw_Pos(int32_t& x, int32_t& y);
    bool Get_Next_Draw_Pos(int32_t& x, int32_t& y);
    bool Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool Calc_ZoomIn_Area();

private:
    // Calculated points to draw: none without arrays.
    bool Has_Points() const { return bCalculated && nPointCount > 0; }
    int32_t Pixel_X(double u) const { return Trunc_To_Int32(rcDraw.L + (u - dMinX) * d_X, INT32_MIN); }
    int32_t Pixel_Y(double v) const { return Trunc_To_Int32(rcDraw.T + (dMaxY - v) * d_Y, INT32_MIN); }
};
