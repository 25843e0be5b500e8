// The contour difference: signed distance of each measured point from the reference line
// near it, searched along the reference path one millisecond at a time.
#include "Scope/Scope_ds_2d.h"

#include "Scope/Scope_ds_2d_Zoom.h"
#include "platform/Error.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Frees with std::free because Make allocates with calloc, then nulls the pointer so that a second
// Clear() finds nothing left to free.
template <class T>
void Release(T*& p)
{
    std::free(p);
    p = nullptr;
}

// Gives p a zero-filled array of at least one element, so n = 0 still yields a non-null pointer
// and null can only mean failure. The old value of p is overwritten without being freed, so it
// must be released first.
template <class T>
bool Make(T*& p, int32_t n)
{
    p = static_cast<T*>(std::calloc(size_t(std::max(n, 1)), sizeof(T)));
    return p != nullptr;
}

double Signed(double magnitude, double sign_of) { return sign_of < 0 ? -magnitude : magnitude; }

} // namespace

// Drops the flag and the count before the arrays go; with the count at 0, Set_Point() refuses each
// index.
void SCOPE_CONTOUR_DIFF::Clear()
{
    bCalculated = false;
    nPointCount = 0;
    Release(pAxisX_A);
    Release(pAxisX_B);
    Release(pAxisY_A);
    Release(pAxisY_B);
    Release(enlarge_PX1r);
    Release(enlarge_PY1r);
    Release(Ec_sim);
    Release(pEC_Array);
    Release(pShortestPos);
    Release(dFormula_a);
    Release(dFormula_b);
    Release(dFormula_n);
    Release(pEC_Array_k);
    Release(pEC_Array_km1);
}

// A negative n is refused before Clear(), so the points already held survive. Any other n discards
// them, even if the allocation then fails.
bool SCOPE_CONTOUR_DIFF::Create_Arrays(int32_t n)
{
    if (n < 0) return false;
    Clear();
    const bool ok = Make(pAxisX_A, n) && Make(pAxisX_B, n) && Make(pAxisY_A, n) && Make(pAxisY_B, n) &&
                    Make(enlarge_PX1r, n) && Make(enlarge_PY1r, n) && Make(Ec_sim, n) && Make(pEC_Array, n) &&
                    Make(pShortestPos, n) && Make(dFormula_a, n) && Make(dFormula_b, n) && Make(dFormula_n, n) &&
                    Make(pEC_Array_k, n) && Make(pEC_Array_km1, n);
    if (!ok) return false;
    // The count is set only once all the arrays exist, so a non-zero count means that each of them
    // can be indexed up to it.
    nPointCount = n;
    return true;
}

bool SCOPE_CONTOUR_DIFF::Set_Point(int32_t index, double ax, double bx, double ay, double by)
{
    // "Error index!": the contour difference drops its failures.
    if (index < 0 || index >= nPointCount) return false;
    pAxisX_A[index] = ax;
    pAxisX_B[index] = bx;
    pAxisY_A[index] = ay;
    pAxisY_B[index] = by;
    return true;
}

// Takes path A as the reference and path B as the measured points, with k samples per millisecond.
// One result is worked out per millisecond and held for its k samples. S magnifies the error in
// the drawn points only; Ec_sim keeps the true distance.
bool SCOPE_CONTOUR_DIFF::Calc_Diff(double S, int32_t k)
{
    // Below one sample per millisecond the walk j = 2k - 1, 3k - 1, ... would not move.
    if (k < 1) return false;
    const int64_t N = nPointCount;
    // The samples before the first searched one are copied as measured, with zero error. With k =
    // 4 they are 0 to 6; the walk then takes j = 7, 11, 15 and fills k samples from each, so no
    // index is left out.
    const int64_t lead = std::min<int64_t>(2 * int64_t(k) - 1, N);
    for (int64_t i = 0; i < lead; ++i) {
        enlarge_PX1r[i] = pAxisX_B[i];
        enlarge_PY1r[i] = pAxisY_B[i];
        Ec_sim[i] = 0;
        pShortestPos[i] = 0;
        dFormula_a[i] = dFormula_b[i] = dFormula_n[i] = 0;
        pEC_Array_k[i] = pEC_Array_km1[i] = 0;
    }
    for (int64_t j = 2 * int64_t(k) - 1; j < N; j += k) {
        const double bx = pAxisX_B[j], by = pAxisY_B[j];
        // Backwards along path A, one millisecond a step, until the distance grows.
        pEC_Array[0] = DBL_MAX;
        // Slot 0 holds DBL_MAX, so the first real distance can never count as growth. i is at most
        // N - 1 and falls by at least one a step, so m stays inside the array.
        int64_t m = 1;
        // The search may begin one sample after j, but not past the end of the path.
        int64_t i = std::min(j + 1, N - 1);
        while (i > 0) {
            pEC_Array[m] = std::hypot(pAxisX_A[i] - bx, pAxisY_A[i] - by);
            // Stops at the first growth, so it finds the nearest dip going backwards, not the
            // smallest distance over the whole path. i is left on the sample whose distance grew.
            if (pEC_Array[m] > pEC_Array[m - 1]) {
                pEC_Array_k[j] = pEC_Array[m];
                pEC_Array_km1[j] = pEC_Array[m - 1];
                break;
            }
            ++m;
            i -= k;
        }
        // If the distance never grew, i has run to 0 or below. Raising it to 1 keeps p = max(i -
        // k, 0) below i, so the line always has two different samples to run through.
        if (i < 1) i = 1;
        pShortestPos[j] = int32_t(i);
        const int64_t p = std::max<int64_t>(i - k, 0);
        double ec, ex, ey, fa, fb, fn;
        if (std::trunc(pAxisX_A[i] - pAxisX_A[p]) == 0.0) {
            // Less than one unit along X: a vertical reference line.
            const double dx = bx - pAxisX_A[i];
            ec = dx;
            ex = bx - dx * S;
            ey = by;
            // For a vertical line dFormula_a is 0 and dFormula_b holds the line's X; in the other
            // branch they hold slope and intercept. A reader of these arrays has to tell the two
            // cases apart.
            fa = 0;
            fb = pAxisX_A[i];
            fn = dx;
        } else {
            const double a = (pAxisY_A[i] - pAxisY_A[p]) / (pAxisX_A[i] - pAxisX_A[p]);
            const double b = pAxisY_A[i] - a * pAxisX_A[i];
            // The foot of the perpendicular is (bx + a * t, by - t), so t carries the sign and is
            // positive above the line. For the line y = x and the point (0, 2), t = 1 and ec =
            // 1.414; with S = 10 the drawn point is (-10, 12), further out on the same side.
            const double t = (by - a * bx - b) / (a * a + 1);
            ec = Signed(std::sqrt((a * a + 1) * t * t), t);
            ex = bx - t * a * S;
            ey = by + t * S;
            fa = a;
            fb = b;
            fn = t;
        }
        for (int64_t q = j; q < std::min(j + k, N); ++q) {
            enlarge_PX1r[q] = ex;
            enlarge_PY1r[q] = ey;
            Ec_sim[q] = ec;
            dFormula_a[q] = fa;
            dFormula_b[q] = fb;
            dFormula_n[q] = fn;
        }
    }
    nDrawStart = 0;
    nDrawEnd = nPointCount - 1;
    bCalculated = true;
    return true;
}

// Takes the range from the magnified points between nDrawStart and nDrawEnd, so Calc_Diff() has to
// run first. Without points the range is 0 to 1 on both axes.
bool SCOPE_CONTOUR_DIFF::Find_Max_Min(bool square)
{
    if (!Has_Points()) {
        dMaxX = 1.0;
        dMinX = 0;
        dMaxY = 1.0;
        dMinY = 0;
        return true;
    }
    // Relies on the return above: with no points the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    const int32_t first = std::clamp(nDrawStart, 0, nPointCount - 1);
    const int32_t last = std::clamp(nDrawEnd, first, nPointCount - 1);
    dMaxX = dMinX = enlarge_PX1r[first];
    dMaxY = dMinY = enlarge_PY1r[first];
    for (int32_t i = first; i <= last; ++i) {
        dMaxX = std::max(dMaxX, enlarge_PX1r[i]);
        dMinX = std::min(dMinX, enlarge_PX1r[i]);
        dMaxY = std::max(dMaxY, enlarge_PY1r[i]);
        dMinY = std::min(dMinY, enlarge_PY1r[i]);
    }
    if (square) {
        // Both axes get the larger span plus a tenth, about their own centres. X 0 to 10 and Y 0
        // to 4 give h = 5.5, so X becomes -0.5 to 10.5 and Y -3.5 to 7.5.
        const double h = std::max(std::fabs(dMaxX - dMinX), std::fabs(dMaxY - dMinY)) / 2 * 1.1;
        const double mx = (dMaxX + dMinX) / 2, my = (dMaxY + dMinY) / 2;
        dMinX = mx - h;
        dMaxX = mx + h;
        dMinY = my - h;
        dMaxY = my + h;
    }
    return true;
}

bool SCOPE_CONTOUR_DIFF::Set_Max_Min(double max_x, double min_x, double max_y, double min_y)
{
    dMaxX = max_x;
    dMinX = min_x;
    dMaxY = max_y;
    dMinY = min_y;
    return true;
}

bool SCOPE_CONTOUR_DIFF::Calculate_d_X_d_Y(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    rcDraw = {left, top, right, bottom};
    // Both axes are divided by the larger span, so a square rectangle shows a unit at the same
    // length both ways. Pixels 0 to 99 count as 100, which over a span of 50 gives 2 pixels per
    // unit.
    double span = std::max(dMaxX - dMinX, dMaxY - dMinY);
    if (span == 0.0) span = 1;
    d_X = (double(right) - left + 1) / span;
    d_Y = (double(bottom) - top + 1) / span;
    return true;
}

// Starts the point walk and must come before Get_Next_Draw_Pos(), which continues from the indexes
// set here. This first point is clamped to the drawing rectangle; the later ones are not.
bool SCOPE_CONTOUR_DIFF::Get_Fisrt_Draw_Pos(int32_t& x, int32_t& y)
{
    try {
        if (!Has_Points()) throw platform::app_error("CH is NULL!");
        if (nDrawStart < 0 || nDrawStart >= nPointCount) return false;
        nDrawIdxX = nDrawIdxY = nDrawStart;
        x = std::clamp(Pixel_X(enlarge_PX1r[nDrawStart]), std::min(rcDraw.L, rcDraw.R), std::max(rcDraw.L, rcDraw.R));
        y = std::clamp(Pixel_Y(enlarge_PY1r[nDrawStart]), std::min(rcDraw.T, rcDraw.B), std::max(rcDraw.T, rcDraw.B));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SCOPE_CONTOUR_DIFF::Get_Next_Draw_Pos(int32_t& x, int32_t& y)
{
    if (!Has_Points()) return false;
    // Steps before testing, since the first point has already been handed out. nDrawEnd is
    // inclusive.
    ++nDrawIdxX;
    ++nDrawIdxY;
    if (nDrawIdxX > nDrawEnd || nDrawIdxX >= nPointCount || nDrawIdxX < 0) return false;
    x = Pixel_X(enlarge_PX1r[nDrawIdxX]);
    y = Pixel_Y(enlarge_PY1r[nDrawIdxY]);
    return true;
}

// Changes the range but not d_X and d_Y, which Calculate_d_X_d_Y() must work out again before the
// next drawing. The scales have to be set already, as the band is divided by them.
bool SCOPE_CONTOUR_DIFF::Calc_Draw_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Scope_2d_Zoom_To_Band(*this, x1, y1, x2, y2);
    return true;
}

bool SCOPE_CONTOUR_DIFF::Calc_ZoomIn_Area()
{
    // The range grows here: 0 to 10 becomes -10 to 20.
    Scope_2d_Zoom_Out(*this);
    return true;
}
