// The ball-bar set: the circle's centre and radius (typed in, from a bounding box or a
// least-squares fit), the magnified drawing offsets of the decimated points, extremes,
// direction, revolutions, passages of an angle, the roundness text, and the view that maps
// the drawing offsets to the picture (zoom, move, widening, walks, on-line drawing).
#include "Scope/Scope_ds_2d.h"

#include "Scope/CSCP_CHITEM_II.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"
#include "stream/CQueue_Short.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

void Ballbar_Failure(const char* method, const std::string& text)
{
    ErrMsg::Log_Err(400, text, "", std::string("CCBALLBAR::") + method, 0);
}

// Numbers for the texts, without the user's locale.
std::string Ballbar_Fixed(double v, int digits)
{
    // A finite double has at most 309 digits before the point, so with a sign, the point and the 4
    // decimals used here 315 characters are enough.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}

std::string Ballbar_General(double v)
{
    char buf[64];
    // Six significant digits: 1234567 becomes 1.23457e+06.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

// The samples a channel's queue holds; 0 without a channel or a buffer.
int32_t Ballbar_Sample_Count(const CSCP_CHITEM_II* ch)
{
    if (!ch || !ch->DataQue->bAllocated || ch->DataQue->nSize <= 0) return 0;
    // The acquire load makes the samples stored before the count visible here, given a writer that
    // publishes the count with release order.
    return ch->DataQue->nCount.load(std::memory_order_acquire);
}

// A UTF-8 text cut to at most n characters.
std::string Cut_Chars(const std::string& s, size_t n)
{
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Continuation bytes (10xxxxxx) are not counted, so the cut falls in front of a whole
        // character. With n = 1, "±1" is the bytes C2 B1 31: C2 counts, B1 is skipped, and the cut
        // comes before 31.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars++ == n) return s.substr(0, i);
    }
    return s;
}

} // namespace

void CCBALLBAR::Free_Arrays()
{
    delete[] pDrawX;
    delete[] pDrawY;
    delete[] pRadius;
    delete[] pDegree;
    // Cleared pointers make a second call harmless, and nPoints = 0 tells the walks and
    // Is_Data_Ready that nothing is left.
    pDrawX = pDrawY = pRadius = pDegree = nullptr;
    nPoints = 0;
}

// The channels are only forgotten, since the set does not own them. Centre, radii, sample range
// and view keep their values.
void CCBALLBAR::Clear()
{
    Free_Arrays();
    pCH_X = pCH_Y = nullptr;
}

bool CCBALLBAR::Set_Center_Radius(double x, double y, double radius)
{
    dCX = x;
    dCY = y;
    dRadius1 = radius;
    return true;
}

void CCBALLBAR::Magnify(double dx, double dy, double r, double& u, double& v) const
{
    // A point on the centre has no direction: it is drawn on the centre.
    if (r == 0) {
        u = v = 0;
        return;
    }
    // The drawn distance is k * r = r - dRadius1 + dRadius2: the nominal circle is redrawn with
    // radius dRadius2 while the deviation keeps its size. With dRadius1 = 10000 and dRadius2 =
    // 200, a point at r = 10003 is drawn at 203. When r is below dRadius1 - dRadius2, k turns
    // negative and the point lands on the opposite side of the centre.
    const double k = (dRadius2 - dRadius1) / r + 1;
    u = k * dx;
    v = k * dy;
}

void CCBALLBAR::Bounding_Box_Center(int32_t first_x, int32_t first_y, int64_t n)
{
    const int32_t nx = Ballbar_Sample_Count(pCH_X), ny = Ballbar_Sample_Count(pCH_Y);
    if (first_x < 0 || first_y < 0) return;
    // The count is cut to what both queues hold past their start. If nothing remains, the earlier
    // centre stays. The cut also keeps a missing channel, which counts as 0 samples, from being
    // dereferenced below.
    n = std::min<int64_t>({n, int64_t(nx) - first_x, int64_t(ny) - first_y});
    if (n <= 0) return;
    CQueue_Short& qx = *pCH_X->DataQue;
    CQueue_Short& qy = *pCH_Y->DataQue;
    // The reading position belongs to the queue, so nothing else may move it between this Seek and
    // the last Read_Next.
    qx.Seek(first_x);
    qy.Seek(first_y);
    double max_x = qx.Read_Next(), min_x = max_x, max_y = qy.Read_Next(), min_y = max_y;
    for (int64_t i = 1; i < n; ++i) {
        const double x = qx.Read_Next(), y = qy.Read_Next();
        max_x = std::max(max_x, x);
        min_x = std::min(min_x, x);
        max_y = std::max(max_y, y);
        min_y = std::min(min_y, y);
    }
    // The centre is the middle of the extremes: X from -100 to 300 gives 100. The radius is not
    // touched.
    dCX = (max_x + min_x) / 2;
    dCY = (max_y + min_y) / 2;
}

// Works in two stages: the centre, and for type 4 also dRadius1, is settled first; then the
// drawing radius and the ratio are derived from dRadius1. Types 1 and 2 change only the centre, so
// the radius must have been set beforehand.
bool CCBALLBAR::FindCircleCenter()
{
    try {
        switch (nFindCenterType) {
        case 1:
            if (pCH_X && pCH_Y) Bounding_Box_Center(pCH_X->start, pCH_Y->start, int64_t(pCH_X->end) - pCH_X->start);
            break;
        case 2:
            if (pCH_X && pCH_Y) Bounding_Box_Center(nStart, nStart, int64_t(nEnd) - nStart);
            break;
        case 4: {
            const int32_t nx = Ballbar_Sample_Count(pCH_X), ny = Ballbar_Sample_Count(pCH_Y);
            // A missing channel counts as 0 samples and so fails here or at the size test below,
            // before its queue is used. Unlike the bounding box, the fit refuses a range that is
            // too long instead of cutting it.
            if (nStart < 0 || nEnd >= nx || nEnd >= ny) throw platform::app_error("Ballbar range is beyond the data!");
            const int64_t n = int64_t(nEnd) - nStart + 1;
            if (n < 1) throw platform::app_error("The circle cannot be fitted!");
            CQueue_Short& qx = *pCH_X->DataQue;
            CQueue_Short& qy = *pCH_Y->DataQue;
            // The sums are taken about the first pair: the same fit in exact arithmetic,
            // but a small circle far from position 0 keeps its digits.
            const double x0 = qx.Seek(nStart), y0 = qy.Seek(nStart);
            // These sums form the normal equations for x² + y² + D x + E y + F = 0, which is
            // linear in D, E and F and so needs no iteration.
            double Sxx = 0, Sxy = 0, Sx = 0, Syy = 0, Sy = 0, Qx = 0, Qy = 0, Q = 0;
            for (int64_t i = 0; i < n; ++i) {
                const double x = qx.Read_Next() - x0, y = qy.Read_Next() - y0;
                const double q = x * x + y * y;
                Sxx += x * x;
                Sxy += x * y;
                Sx += x;
                Syy += y * y;
                Sy += y;
                Qx += q * x;
                Qy += q * y;
                Q += q;
            }
            const double N = double(n);
            // The adjugate of the symmetric normal matrix [[Sxx Sxy Sx] [Sxy Syy Sy] [Sx Sy N]].
            const double a11 = Syy * N - Sy * Sy, a12 = Sx * Sy - Sxy * N, a13 = Sxy * Sy - Syy * Sx;
            const double a22 = Sxx * N - Sx * Sx, a23 = Sxy * Sx - Sxx * Sy, a33 = Sxx * Syy - Sxy * Sxy;
            const double det = Sxx * a11 + Sxy * a12 + Sx * a13;
            // Collinear points, or fewer than three distinct ones, leave no circle.
            if (!(std::fabs(det) > 1e-12 * Sxx * Syy * N)) throw platform::app_error("The circle cannot be fitted!");
            // For (0,0), (2,0), (1,1), (1,-1) the sums are Sxx = 6, Sx = 4, Syy = 2, Qx = 12, Q =
            // 8, N = 4 and the rest 0. Then a11 = 8, a13 = -8, a33 = 12 and det = 16, giving D =
            // (-96 + 64) / 16 = -2, E = 0, F = 0: centre (1, 0), radius 1.
            const double D = (a11 * -Qx + a12 * -Qy + a13 * -Q) / det;
            const double E = (a12 * -Qx + a22 * -Qy + a23 * -Q) / det;
            const double F = (a13 * -Qx + a23 * -Qy + a33 * -Q) / det;
            const double disc = D * D + E * E - 4 * F;
            const double r = std::sqrt(disc) / 2;
            // Tested before anything is stored, so a failed fit leaves the earlier centre and
            // radius in place. A negative disc would mean an imaginary radius.
            if (!(disc >= 0) || !std::isfinite(r) || !std::isfinite(D) || !std::isfinite(E))
                throw platform::app_error("The circle cannot be fitted!");
            // Adding the first pair back returns the centre to position units.
            dCX = -D / 2 + x0;
            dCY = -E / 2 + y0;
            dRadius1 = r;
            break;
        }
        default: break;   // 0 and 3: the typed-in centre and radius stay
        }
        // Follows the switch because type 4 may just have replaced dRadius1. Type 1 derives the
        // ratio from the radii (200 / 10000 = 0.02), type 2 derives the radius from the ratio, and
        // any other type makes both radii equal, so that Magnify's factor is 1 and the figure is
        // drawn to scale.
        if (dDiffRatioType == 1) {
            dDiffZoomRatio = dRadius2 / dRadius1;
        } else if (dDiffRatioType == 2) {
            dRadius2 = dRadius1 * dDiffZoomRatio;
        } else {
            dRadius2 = dRadius1;
            dDiffZoomRatio = 1;
        }
        ErrMsg::Log_Err(200,
                        "(BBMS) nFindCenterType=" + std::to_string(nFindCenterType) + ", dRadius1=" + Ballbar_General(dRadius1) +
                            ", Center=(" + Ballbar_General(dCX) + ", " + Ballbar_General(dCY) + ")",
                        "", "CCBALLBAR::FindCircleCenter", 0);
        ErrMsg::Log_Err(200,
                        "(BBMS) dDiffZoomRatio=" + Ballbar_General(dDiffZoomRatio) + ", dDiffRatioType=" +
                            std::to_string(dDiffRatioType) + ", dRadius2=" + Ballbar_General(dRadius2),
                        "", "CCBALLBAR::FindCircleCenter", 0);
        return true;
    } catch (const std::exception& e) {
        Ballbar_Failure("FindCircleCenter", e.what());
        return false;
    }
}

// Finds the circle, turns every nStep-th sample pair into a point, then derives direction,
// revolutions and the full view. bCalculated becomes true only at the very end. A failure before
// Free_Arrays keeps the earlier points, so nPoints alone does not prove that this run succeeded.
bool CCBALLBAR::CalcBallBar()
{
    bCalculated = false;
    nClockDir = -1;
    dRounds = 0;
    try {
        if (!pCH_X || !pCH_Y) throw platform::app_error("CH is NULL!");
        nOrigRateHz = pCH_X->nSampleHZK * 1000;
        // A rate below 1 stands for no decimation: the capture's own rate is stored and used.
        if (nRateHz < 1) nRateHz = nOrigRateHz;
        // The text is empty because FindCircleCenter has already logged the cause.
        if (!FindCircleCenter()) throw platform::app_error("");
        Free_Arrays();
        // A capture below 1 kHz has rate 0: every sample is a point.
        nStep = nRateHz != 0 ? nOrigRateHz / nRateHz : 1;
        // A requested rate above the capture's divides to 0 (8000 / 16000), which would break the
        // divisions by nStep below.
        if (nStep < 1) nStep = 1;
        const int64_t samples = int64_t(nEnd) - nStart + 1;
        nSamples = int32_t(std::clamp<int64_t>(samples, INT32_MIN, INT32_MAX));
        if (samples < 1) throw platform::app_error("Ballbar size error! " + std::to_string(samples));
        if (nStart < 0 || nEnd >= Ballbar_Sample_Count(pCH_X) || nEnd >= Ballbar_Sample_Count(pCH_Y))
            throw platform::app_error("Ballbar range is beyond the data!");
        // Rounded up, since the first sample is always a point: 10 samples at step 4 give points
        // from samples 0, 4 and 8.
        const int32_t points = nSamples / nStep + (nSamples % nStep ? 1 : 0);
        pDrawX = new double[size_t(points)]();
        pDrawY = new double[size_t(points)]();
        pRadius = new double[size_t(points)]();
        pDegree = new double[size_t(points)]();
        // Set only after all four arrays exist. If memory runs out earlier, nPoints stays 0 and
        // the arrays already obtained are still released by Free_Arrays.
        nPoints = points;
        CQueue_Short& qx = *pCH_X->DataQue;
        CQueue_Short& qy = *pCH_Y->DataQue;
        qx.Seek(nStart);
        qy.Seek(nStart);
        dSumDiffX = dSumDiffY = 0;
        for (int32_t s = 0; s < nSamples; ++s) {
            // Skipped samples are read as well, because the reads are what move both queues
            // forward together.
            const double x = qx.Read_Next(), y = qy.Read_Next();
            if (s % nStep) continue;
            const int32_t i = s / nStep;
            const double dx = x - dCX, dy = y - dCY;
            const double q = dx * dx + dy * dy;
            // A NaN centre would otherwise spread NaN through the extremes; as distance 0 the
            // point is drawn on the centre.
            const double r = std::isnan(q) ? 0.0 : std::sqrt(q);
            pRadius[i] = r;
            const double theta = std::atan2(dy, dx);
            pDegree[i] = theta * 180 / M_PI;
            // atan2 gives -180 to 180 degrees, so the negative half is moved up: -90 becomes 270.
            if (pDegree[i] < 0) pDegree[i] += 360;
            Magnify(dx, dy, r, pDrawX[i], pDrawY[i]);
            // Adds the gap between the point and the nominal circle at the same angle. With radius
            // 10000, a point at angle 0 and distance 10003 adds 3 to X and 0 to Y. After the loop
            // the sums become averages.
            dSumDiffX += dx - dRadius1 * std::cos(theta);
            dSumDiffY += dy - dRadius1 * std::sin(theta);
            const double d = r - dRadius1;
            // The first point seeds every extreme, so nothing from an earlier run or a start value
            // of 0 survives in them.
            if (i == 0) {
                dR2MaxRVal = dR2MinRVal = r;
                dR2MaxRDiff = dR2MinRDiff = d;
                dR2_MaxRX = dR2_MinRX = pDrawX[0];
                dR2_MaxRY = dR2_MinRY = pDrawY[0];
                dR2_MaxOGX = dR2_MinOGX = dx;
                dR2_MaxOGY = dR2_MinOGY = dy;
            } else {
                dR2MaxRVal = std::max(dR2MaxRVal, r);
                dR2MinRVal = std::min(dR2MinRVal, r);
                dR2MaxRDiff = std::max(dR2MaxRDiff, d);
                dR2MinRDiff = std::min(dR2MinRDiff, d);
                dR2_MaxRX = std::max(dR2_MaxRX, pDrawX[i]);
                dR2_MinRX = std::min(dR2_MinRX, pDrawX[i]);
                dR2_MaxRY = std::max(dR2_MaxRY, pDrawY[i]);
                dR2_MinRY = std::min(dR2_MinRY, pDrawY[i]);
                dR2_MaxOGX = std::max(dR2_MaxOGX, dx);
                dR2_MinOGX = std::min(dR2_MinOGX, dx);
                dR2_MaxOGY = std::max(dR2_MaxOGY, dy);
                dR2_MinOGY = std::min(dR2_MinOGY, dy);
            }
        }
        dSumDiffX /= nPoints;
        dSumDiffY /= nPoints;
        // Must precede Calc_Circle_Round, whose tests depend on nClockDir.
        nClockDir = Calc_Clock_Direction();
        Calc_Circle_Round();   // too few points leave dRounds at 0; the diagram goes on
        Show_All();
        bCalculated = true;
        return true;
    } catch (const std::exception& e) {
        nClockDir = -1;
        dRounds = 0;
        Ballbar_Failure("CalcBallBar", e.what());
        return false;
    }
}

double CCBALLBAR::Calc_Max_Zoom_Ratio()
{
    // Without an inward deviation any magnification keeps the points outside the centre.
    dMaxZoomRatio = dR2MinRDiff == 0 ? 1000.0 : dRadius1 / std::fabs(dR2MinRDiff);
    return dMaxZoomRatio;
}

// Each step between neighbouring points votes: 2 for rising angles, 1 for falling ones. The jump
// at 0/360 votes the wrong way but is outvoted: 350, 355, 0, 5 gives two up and one down, so 2. A
// tie, or fewer than two points, also gives 2.
int32_t CCBALLBAR::Calc_Clock_Direction() const
{
    int64_t up = 0, down = 0;
    for (int32_t i = 1; i < nPoints; ++i) {
        if (pDegree[i] > pDegree[i - 1]) ++up;
        else if (pDegree[i] < pDegree[i - 1]) ++down;
    }
    return up < down ? 1 : 2;
}

// Counts full turns as returns to the first point's angle and adds the last part turn. For 10,
// 100, 190, 280, 5, 12, 100 degrees the return lies between 5 and 12; 12 is nearer to 10, so
// vRoundStart becomes 0, 5. The rest is 100 - 12 = 88 degrees, so dRounds = 1 + 88 / 360, about
// 1.24.
bool CCBALLBAR::Calc_Circle_Round()
{
    try {
        vRoundStart.clear();
        if (nPoints < 4) throw platform::app_error("The data size is not enough!");
        const double s = pDegree[0];
        double prev = s;
        vRoundStart.push_back(0);
        bool crossed = false;
        for (int32_t i = 1; i < nPoints; ++i) {
            const double cur = pDegree[i];
            // A return counts only after the angle has wrapped past 0/360. Without this flag,
            // jitter around the starting angle would be counted as further turns.
            if ((cur <= 90 && prev >= 270) || (cur >= 270 && prev <= 90)) crossed = true;
            if (crossed && ((nClockDir == 2 && prev <= s && s <= cur) || (nClockDir == 1 && prev >= s && s >= cur))) {
                // The turn starts at whichever neighbour lies closer to the starting angle; on a
                // tie the earlier point is taken.
                vRoundStart.push_back(std::fabs(s - prev) > std::fabs(s - cur) ? i : i - 1);
                crossed = false;
            }
            prev = cur;
        }
        const double m = double(vRoundStart.size()) - 1;
        const double a = pDegree[vRoundStart.back()];
        const double e = pDegree[nPoints - 1];
        double d;
        if (nClockDir == 1) {
            d = a - e;
            // The rest crosses 0: falling from 20 to 350 degrees is 360 - 350 + 20 = 30.
            if (a < e) d = 360 - e + a;
        } else {
            d = e - a;
            if (e < a) d = 360 - a + e;
        }
        dRounds = m + std::fabs(d) / 360;
        return true;
    } catch (const std::exception& e) {
        dRounds = 0;
        Ballbar_Failure("Calc_Circle_Round", e.what());
        return false;
    }
}

bool CCBALLBAR::Find_Matched_Degree_Data(double angle, std::vector<int32_t>& found) const
{
    found.clear();
    if (nPoints < 1 || !pDegree) return true;
    double prev = pDegree[0];
    for (int32_t i = 0; i < nPoints; ++i) {
        if (nClockDir == 2) {
            // Half-open on both directions, so a point exactly at the angle is reported for one
            // step and not for two. Index 0 never matches, as prev is its own angle there.
            if (prev <= angle && angle < pDegree[i]) found.push_back(i);
        } else if (pDegree[i] < angle && angle <= prev) {
            found.push_back(i);
        }
        prev = pDegree[i];
    }
    return true;
}

bool CCBALLBAR::Get_Deviation_Pair(double& smallest, double& largest) const
{
    // Without a unit factor there is nothing to divide by, so both deviations read 0.
    // Get_Roundness_Text ignores the result and prints those zeros.
    if (dPUU_per_um == 0) {
        smallest = largest = 0;
        return false;
    }
    smallest = dR2MinRDiff / dPUU_per_um;
    largest = dR2MaxRDiff / dPUU_per_um;
    return true;
}

std::string CCBALLBAR::Get_Roundness_Text(int32_t kind) const
{
    double lo = 0, hi = 0;
    Get_Deviation_Pair(lo, hi);
    // Takes the deviation farther from zero, with its sign: -3.2 and 1.5 give -3.2. Equal
    // magnitudes give the smaller one.
    const double g = std::fabs(lo) < std::fabs(hi) ? hi : lo;
    std::string text;
    if (kind == 1) text = "G=\u00B1" + Ballbar_Fixed(g, 4) + "um ";
    else if (kind == 2) text = "    (" + Ballbar_Fixed(lo, 4) + " ~ " + Ballbar_Fixed(hi, 4) + ")um";
    else text = "G=\u00B1" + Ballbar_Fixed(g, 4) + "um(" + Ballbar_Fixed(lo, 4) + " ~ " + Ballbar_Fixed(hi, 4) + ")um";
    return Cut_Chars(text, 300);
}

bool CCBALLBAR::Calc_dx_dy(int32_t width, int32_t, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    rcDraw = {left, top, right, bottom};
    double span = dMaxDrawX - dMinDrawX;
    if (span == 0.0) span = 1;
    // The width alone sets one scale for both axes, so a circle stays round. A view 520 units wide
    // on 520 pixels gives 1 pixel per unit.
    dScale = width / span;
    return true;
}

// Chooses a square view centred on 0 that holds the magnified points and the nominal circle, plus
// 30 % of dRadius2. With dRadius2 = 200 and no extreme beyond it the limits are ±260. dScale is
// not renewed here, so Calc_dx_dy has to follow before drawing.
bool CCBALLBAR::Show_All()
{
    const double hx = std::max({std::fabs(dR2_MaxRX), std::fabs(dR2_MinRX), dRadius2});
    const double hy = std::max({std::fabs(dR2_MaxRY), std::fabs(dR2_MinRY), dRadius2});
    const double h = std::max(hx, hy) + 0.3 * dRadius2;
    dMaxDrawX = dMaxDrawY = h;
    dMinDrawX = dMinDrawY = -h;
    return true;
}

bool CCBALLBAR::Calc_Zoom_Area(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (nEnd == 0) return true;
    // Inverts Pixel_X and Pixel_Y. All four limits are computed from the old view before any is
    // stored, and the scale must be the one the picture was drawn with. Pixel rows grow downwards,
    // so y1 gives the upper limit.
    double max_x = (double(x2) - rcDraw.L) / dScale + dMinDrawX;
    const double min_x = (double(x1) - rcDraw.L) / dScale + dMinDrawX;
    // An empty or reversed selection still gets a view 5 units wide, so the span never becomes 0
    // or negative.
    if (max_x <= min_x) max_x = min_x + 5;
    double max_y = dMaxDrawY - (double(y1) - rcDraw.T) / dScale;
    const double min_y = dMaxDrawY - (double(y2) - rcDraw.T) / dScale;
    if (max_y <= min_y) max_y = min_y + 5;
    dMaxDrawX = max_x;
    dMinDrawX = min_x;
    dMaxDrawY = max_y;
    dMinDrawY = min_y;
    return true;
}

bool CCBALLBAR::Calc_Move_Range(int32_t dx, int32_t dy)
{
    if (!Is_Data_Ready()) return true;
    // Both limits of an axis shift equally, so the span and dScale stay valid. A positive dx moves
    // the picture left by dx pixels, a positive dy moves it down.
    dMaxDrawX += dx / dScale;
    dMinDrawX += dx / dScale;
    dMaxDrawY += dy / dScale;
    dMinDrawY += dy / dScale;
    return true;
}

bool CCBALLBAR::Calc_DblClick_Zoom()
{
    if (nEnd == 0) return true;
    // Each side grows by the old width, making the view three times as wide around the same
    // middle: -100 .. 100 becomes -300 .. 300. Calc_dx_dy must then renew the scale.
    const double wx = dMaxDrawX - dMinDrawX, wy = dMaxDrawY - dMinDrawY;
    dMinDrawX -= wx;
    dMaxDrawX += wx;
    dMinDrawY -= wy;
    dMaxDrawY += wy;
    return true;
}

// Restarts the walk; Get_Next_Draw_Pos continues from nDrawIdx until it returns false. One walk
// per set can run at a time, because the index is a member.
bool CCBALLBAR::Get_Fisrt_Draw_Pos(int32_t& x, int32_t& y)
{
    nDrawIdx = 0;
    if (nPoints < 1 || !pDrawX) return false;
    x = Trunc_To_Int32(Pixel_X(pDrawX[0]), INT32_MIN);
    y = Trunc_To_Int32(Pixel_Y(pDrawY[0]), INT32_MIN);
    return true;
}

bool CCBALLBAR::Get_Next_Draw_Pos(int32_t& x, int32_t& y)
{
    ++nDrawIdx;
    if (nDrawIdx >= nPoints || nDrawIdx < 0) return false;
    x = Trunc_To_Int32(Pixel_X(pDrawX[nDrawIdx]), INT32_MIN);
    y = Trunc_To_Int32(Pixel_Y(pDrawY[nDrawIdx]), INT32_MIN);
    return true;
}

bool CCBALLBAR::Get_Origin_Draw_Pos(double& x, double& y) const
{
    // The pixel of drawing offset 0, 0, left untruncated.
    x = rcDraw.L - dMinDrawX * dScale;
    y = rcDraw.T + dMaxDrawY * dScale;
    return true;
}

int32_t CCBALLBAR::Get_Draw_Pos_By_Degree(double angle, int32_t& x, int32_t& y)
{
    try {
        std::vector<int32_t> found;
        Find_Matched_Degree_Data(angle, found);
        if (found.empty()) throw platform::app_error("Not found matched degree!");
        // The earliest passage is used when the motion goes through the angle several times. Its
        // point index is returned; on failure the result is -1 and x and y stay unchanged.
        const int32_t h = found.front();
        x = Trunc_To_Int32(Pixel_X(pDrawX[h]), INT32_MIN);
        y = Trunc_To_Int32(Pixel_Y(pDrawY[h]), INT32_MIN);
        return h;
    } catch (const std::exception& e) {
        Ballbar_Failure("Get_Draw_Pos_By_Degree", e.what());
        return -1;
    }
}

bool CCBALLBAR::Get_Radius_Draw_Pos(double angle, int32_t kind, double& x, double& y)
{
    // The angle is cut to whole degrees, 45.9 to 45, and the radius to whole units. Going through
    // Magnify puts the largest, smallest or nominal circle on the same enlarged scale as the
    // points.
    const int32_t a = Trunc_To_Int32(angle, INT32_MIN) % 360;
    const double rho = double(Trunc_To_Int32(kind == 1 ? dR2MaxRVal : kind == 2 ? dR2MinRVal : dRadius1, INT32_MIN));
    const double rad = a * M_PI / 180;
    double u = 0, v = 0;
    Magnify(std::cos(rad) * rho, std::sin(rad) * rho, rho, u, v);
    x = double(Trunc_To_Int32(Pixel_X(u), INT32_MIN));
    y = double(Trunc_To_Int32(Pixel_Y(v), INT32_MIN));
    return true;
}

bool CCBALLBAR::Setup_Online_Draw(double cx, double cy, double radius, int32_t width, int32_t height, int32_t left,
                                  int32_t top, int32_t right, int32_t bottom)
{
    dCX = cx;
    dCY = cy;
    dRadius1 = radius;
    dRadius2 = radius * dDiffZoomRatio;
    // The on-line pixels are drawing offsets from the centre: the view is centred on 0.
    const double h = 1.2 * dRadius2;
    // The limits come before Calc_dx_dy, which derives the scale from them. With dRadius2 = 200
    // the view is ±240.
    dMaxDrawX = dMaxDrawY = h;
    dMinDrawX = dMinDrawY = -h;
    dR2MaxRDiff = dR2MinRDiff = 0;
    Calc_dx_dy(width, height, left, top, right, bottom);
    bOnlineFirst = true;
    nOnlineQuePos = 0;
    // A maximum below the minimum marks the range as empty; Online_calc_draw_pos then seeds it
    // from the first point.
    dOnlineMaxX = -2.0;
    dOnlineMinX = -1.0;
    return true;
}

bool CCBALLBAR::Online_calc_draw_pos(double x, double y, double& px, double& py)
{
    if (dOnlineMinX > dOnlineMaxX) {
        dOnlineMaxX = dOnlineMinX = x;
        dOnlineMaxY = dOnlineMinY = y;
    } else {
        dOnlineMaxX = std::max(dOnlineMaxX, x);
        dOnlineMinX = std::min(dOnlineMinX, x);
        dOnlineMaxY = std::max(dOnlineMaxY, y);
        dOnlineMinY = std::min(dOnlineMinY, y);
    }
    const double dx = x - dCX, dy = y - dCY;
    const double q = dx * dx + dy * dy;
    const double r = std::isnan(q) ? 0.0 : std::sqrt(q);
    const double d = r - dRadius1;
    // Setup_Online_Draw starts both extremes at 0, so on-line the largest deviation never falls
    // below 0 and the smallest never rises above it, whereas CalcBallBar seeds them from the first
    // point.
    dR2MaxRDiff = std::max(dR2MaxRDiff, d);
    dR2MinRDiff = std::min(dR2MinRDiff, d);
    double u = 0, v = 0;
    Magnify(dx, dy, r, u, v);
    px = Pixel_X(u);
    py = Pixel_Y(v);
    return true;
}
