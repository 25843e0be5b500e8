// The data sets behind the X-Y, ball-bar and contour pictures. SCOPE_CONTOUR_DIFF compares
// the commanded path of two axes (path A) with the path they followed (path B): for every
// measured point its signed contour error against the reference line near it, and an
// enlarged drawing point pushed away from the path by a factor times that error, with the
// view of the enlarged points (shown ranges, pixel scales, a point walk, zoom).
#pragma once
#include "Scope/Scope_Canvas.h"

#include <cstdint>

class SCOPE_CONTOUR_DIFF {
public:
    SCOPE_CONTOUR_DIFF() = default;
    SCOPE_CONTOUR_DIFF(const SCOPE_CONTOUR_DIFF&) = delete;
    SCOPE_CONTOUR_DIFF& operator=(const SCOPE_CONTOUR_DIFF&) = delete;
    ~SCOPE_CONTOUR_DIFF() { Clear(); }

    bool bCalculated = false;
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
    int32_t Pixel_X(double u) const { return Scope_Trunc(rcDraw.L + (u - dMinX) * d_X); }
    int32_t Pixel_Y(double v) const { return Scope_Trunc(rcDraw.T + (dMaxY - v) * d_Y); }
};
