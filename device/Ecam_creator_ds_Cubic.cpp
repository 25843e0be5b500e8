// The cubic curve generator: slopes from directions, the dense list of the chart, its
// range, the common step of the middle points, point insertion and deletion, and the
// sampled node list.
#include "device/Ecam_creator_ds.h"

#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdlib>

using ecam::Fchk;
using ecam::Fdiv;

namespace {
// Turns user points, given by angle, position and two directions, into a curve for the chart and
// for the cam table. CalePointB_Type has to run after the points change: it converts the
// directions into slopes kept in pNodeA and fills the dense list pNodeB, which FindMaxMin reads.
// To_Prime_Table samples pNodeA directly but relies on the slopes stored there. Both take
// positions from Segment_Value, so chart and table share one formula. Insert and Delete leave
// pNodeB as it was.
constexpr double kPi = 3.141592653589793;
const char* const kTooFewPoints = "The cubic curve needs at least two points!";
const char* const kPointCountRange = "The number of cubic points is out of range! Must in 0~721.";
const char* const kIndexRange = "The cubic point index is out of range!";

// A refusal of our own, reported with its text; every other failure of the handlers
// of this class is reported as "UNKE".
struct Refusal : platform::app_error {
    using platform::app_error::app_error;
};
} // namespace

CCUBIC::CCUBIC()
{
    nTotN = 6;
    pNodeA.resize(6);
    for (int i = 0; i < 6; ++i) {
        CUBIC_NODE& n = pNodeA[size_t(i)];
        n.dThea = i * 360.0 / (6 - 1);
        n.dOtD = 90;
        n.dInD = 270;
        n.nType = 3;
    }
}

// Returns false so that a handler can log, keep the text and leave in one statement. A later
// success does not clear strErrMsg.
bool CCUBIC::Fail(const char* method, const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(400, text, "CCUBIC", method, int(where.line()));
    strErrMsg = text;
    return false;
}

bool CCUBIC::Free_Nodes()
{
    pNodeA.clear();
    pNodeB.clear();
    nTotN = nTotCM = 0;
    return true;
}

bool CCUBIC::Init_NodeA(int32_t n)
{
    try {
        if (n < 0 || n > kECAM_Max_Points) throw Refusal(kPointCountRange);
        Free_Nodes();
        nTotN = n;
        pNodeA.assign(size_t(n), CUBIC_NODE{});
        return true;
    } catch (const Refusal& e) {
        return Fail("Init_NodeA", e.what());
    } catch (...) {
        return Fail("Init_NodeA", "UNKE");
    }
}

// Directions run clockwise from straight up, in whole degrees: 45 gives tan 45 = 1, 135 gives tan
// 315 = -1.
double CCUBIC::Direction_Slope(double deg)
{
    const int32_t d = ecam::Imod(ecam::Trunc32(deg), 360);
    // A vertical direction has no finite slope, and the rounded kPi would turn it into a huge
    // number instead of a fault, so it counts as level.
    if (d == 0 || d == 90 || d == 180 || d == 270) return 0.0;
    if (d <= 90) return Fchk(std::tan((90 - d) * kPi / 180));
    return Fchk(std::tan((450 - d) * kPi / 180));
}

// Callers pass i below nTotN - 1 and m of at least 1. Step 0 yields the position of point i, step
// m that of point i + 1.
double CCUBIC::Segment_Value(int32_t i, int32_t m, int32_t u) const
{
    const CUBIC_NODE& a = pNodeA[size_t(i)];
    const double p0 = a.dRpos;
    const double delta = Fchk(pNodeA[size_t(i) + 1].dRpos - p0);
    if (a.nType != 2 && a.nType != 3) return Fchk(Fdiv(delta, m) * u + p0);
    // The slopes count in a local unit: one step of the slope is K position units,
    // K the power of ten below the mean rise per step.
    double D = std::trunc(Fdiv(std::fabs(delta), m));
    // A level segment would otherwise take the logarithm of 0. A rise of 5000 over 10 steps gives
    // D = 500, K = 100 and H = 1000, so slope 1 climbs 100 units per step.
    if (D < 1) D = 1;
    const double F = std::trunc(std::log10(double(float(D))));
    double K = 1;
    for (int f = 0; f < int(F); ++f) K *= 10;
    const double H = Fchk(K * m);
    const double x = std::trunc(K * u);
    const double rest = Fchk(delta - a.dM1 * H);
    // The parabola leaves with slope dM1 and arrives with whatever slope reaches the next point;
    // dM2 plays no part.
    if (a.nType == 2) {
        const double c2 = Fdiv(rest, Fchk(H * H));
        return Fchk(x * x * c2 + p0 + x * a.dM1);
    }
    // The coefficients meet both end positions, slope dM1 at the start and slope dM2 at x = H.
    const double c3 = Fdiv(Fchk((a.dM2 - a.dM1) * H - 2 * rest), Fchk(H * H * H));
    const double c2 = Fdiv(Fchk(3 * rest - (a.dM2 - a.dM1) * H), Fchk(H * H));
    return Fchk(x * x * x * c3 + x * x * c2 + x * a.dM1 + p0);
}

bool CCUBIC::CalePointB_Type()
{
    try {
        if (nTotN < 2 || size_t(nTotN) > pNodeA.size()) throw Refusal(kTooFewPoints);
        if (nCMN < 0) throw Refusal("The middle point count must not be negative!");
        for (int32_t i = 0; i + 1 < nTotN; ++i) {
            CUBIC_NODE& p = pNodeA[size_t(i)];
            p.dM1 = Direction_Slope(p.dOtD);
            p.dM2 = Direction_Slope(p.dInD);
            if (p.nType == 1) p.dM1 = p.dM2 = 0;
            if (p.nType == 2) p.dM2 = 0;
        }
        // A segment holds its start point and nCMN middle points, and the last point closes the
        // list: 6 points with nCMN = 3 give 4 * 5 + 1 = 21 nodes.
        const int64_t count = int64_t(nCMN + 1) * (nTotN - 1) + 1;
        if (count > 10'000'000) throw Refusal("Too many middle points!");
        nTotCM = int32_t(count);
        pNodeB.assign(size_t(nTotCM), CUBIC_NODE{});
        const int32_t m = nCMN + 1;
        for (int32_t i = 0; i + 1 < nTotN; ++i) {
            const CUBIC_NODE& p = pNodeA[size_t(i)];
            const size_t base = size_t(i) * size_t(m);
            CUBIC_NODE& b = pNodeB[base];
            b.dThea = p.dThea;
            b.dRpos = p.dRpos;
            b.dM1 = p.dM1;
            b.dM2 = p.dM2;
            b.dOtD = p.dOtD;
            b.dInD = p.dInD;
            const double step = Fdiv(pNodeA[size_t(i) + 1].dThea - p.dThea, m);
            // Every kind but the two curves is drawn as a straight line.
            const bool curve = p.nType == 2 || p.nType == 3;
            // A curve rewrites its start node as well: the position stays the same, but dM2 of a
            // kind 2 node becomes dM1 instead of 0.
            for (int32_t j = curve ? 0 : 1; j <= nCMN; ++j) {
                CUBIC_NODE& e = pNodeB[base + size_t(j)];
                e.dThea = p.dThea + j * step;
                e.dRpos = Segment_Value(i, m, j);
                e.dM1 = p.dM1;
                e.dM2 = p.nType == 3 ? p.dM2 : p.dM1;
                e.dOtD = p.dOtD;
                e.dInD = p.dInD;
            }
        }
        const CUBIC_NODE& last = pNodeA[size_t(nTotN) - 1];
        CUBIC_NODE& b = pNodeB.back();
        b.dThea = last.dThea;
        b.dRpos = last.dRpos;
        b.dM1 = last.dM1;
        b.dM2 = last.dM2;
        return true;
    } catch (const Refusal& e) {
        return Fail("CalePointB_Type", e.what());
    } catch (...) {
        return Fail("CalePointB_Type", "UNKE");
    }
}

bool CCUBIC::FindMaxMin()
{
    try {
        if (nTotN < 2 || nTotCM < 1 || size_t(nTotCM) > pNodeB.size()) throw Refusal(kTooFewPoints);
        dMax = dMin = pNodeB[0].dRpos;
        for (int32_t i = 1; i < nTotCM; ++i) {
            const double v = pNodeB[size_t(i)].dRpos;
            if (v > dMax) dMax = v;
            if (v < dMin) dMin = v;
        }
        if (dMax > 0 && dMax < 1) dMax = 1.0;
        // A flat curve still needs a height: level at 50 gets a top of 51, which the margin below
        // lifts to 56.1.
        if (dMax <= dMin) dMax = dMin + 1.0;
        dMax = Fchk(dMax * 1.1);
        return true;
    } catch (const Refusal& e) {
        return Fail("FindMaxMin", e.what());
    } catch (...) {
        return Fail("FindMaxMin", "UNKE");
    }
}

bool CCUBIC::Find_Common_Step()
{
    const int32_t n = std::min<int32_t>(nTotN, int32_t(pNodeA.size()));
    if (n < 2) {
        nCMN = 0;
        return true;
    }
    std::vector<int32_t> step(size_t(n) - 1);
    for (size_t k = 0; k < step.size(); ++k) step[k] = ecam::Trunc32(pNodeA[k + 1].dThea - pNodeA[k].dThea);
    int32_t a = step[0];
    bool equal = true;
    for (int32_t s : step) {
        a = std::min(a, s);
        equal = equal && s == step[0];
    }
    if (equal) {
        const int32_t S = step[0];
        nCMN = 0;
        // The smallest divisor below S / 2 sets the division: 72 is cut in 2 with 1 middle point,
        // 25 in 5 with 4. A prime step gets none.
        for (int32_t d = 2; d < S / 2; ++d)
            if (S % d == 0) {
                nCMN = d - 1;
                break;
            }
        return true;
    }
    // Euclid's method over the whole list. Steps 60, 90 and 120 start with a = 60, 90 shrinks to
    // its remainder 30, and the second pass finds that 30 divides them all.
    for (;;) {
        int32_t b = a;
        for (int32_t& s : step) {
            // A remainder of 0 is not stored, since it would become the minimum and stop the
            // search too early.
            if (ecam::Imod(s, a) != 0) s = ecam::Imod(s, a);
            b = std::min(b, s);
        }
        if (b == a || b <= 1 || a <= 1) break;
        a = b;
    }
    if (a < 1) a = 1;
    nCMN = step[0] / a;
    return true;
}

bool CCUBIC::Insert(int32_t index, CUBIC_NODE node)
{
    try {
        if (index < 0 || index > nTotN || size_t(nTotN) > pNodeA.size()) throw Refusal(kIndexRange);
        if (nTotN + 1 > kECAM_Max_Points) throw Refusal(kPointCountRange);
        // The new list is built aside and swapped in, so a failed allocation leaves pNodeA whole.
        // An index equal to nTotN appends.
        std::vector<CUBIC_NODE> list;
        list.reserve(size_t(nTotN) + 1);
        list.insert(list.end(), pNodeA.begin(), pNodeA.begin() + index);
        list.push_back(node);
        list.insert(list.end(), pNodeA.begin() + index, pNodeA.begin() + nTotN);
        pNodeA.swap(list);
        ++nTotN;
        if (bAutoCMN) Find_Common_Step();
        return true;
    } catch (const Refusal& e) {
        return Fail("Insert", e.what());
    } catch (...) {
        return Fail("Insert", "UNKE");
    }
}

bool CCUBIC::Delete(int32_t index)
{
    try {
        // The first point and a sole remaining point stay; such a call succeeds without a change.
        if (nTotN <= 1 || index <= 0) return true;
        if (index >= nTotN || size_t(nTotN) > pNodeA.size()) throw Refusal(kIndexRange);
        pNodeA.erase(pNodeA.begin() + index);
        --nTotN;
        if (bAutoCMN) Find_Common_Step();
        return true;
    } catch (const Refusal& e) {
        return Fail("Delete", e.what());
    } catch (...) {
        return Fail("Delete", "UNKE");
    }
}

bool CCUBIC::To_Prime_Table(ECAM_TABLE_PRIME_DS& list, int32_t scale)
{
    try {
        list.Clear();
        list.nScale = scale;
        if (nTotN < 2 || size_t(nTotN) > pNodeA.size()) throw Refusal(kTooFewPoints);
        const int32_t S = nSampleDeg;
        auto scaled = [&](double v) {
            // The fraction is dropped before scaling, so 1.9 at scale 10 gives 10, not 19. The
            // product of two 32-bit values cannot overflow 64 bits.
            const int64_t p = int64_t(scale) * int64_t(ecam::Trunc32(v));
            if (p < INT32_MIN || p > INT32_MAX) throw Refusal("The scaled cam position exceeds 32 bits!");
            return int32_t(p);
        };
        for (int32_t i = 0; i + 1 < nTotN; ++i) {
            const double t0 = pNodeA[size_t(i)].dThea, t1 = pNodeA[size_t(i) + 1].dThea;
            // f is the first sample at or after t0 and e the last one before t1, so a sample on a
            // shared point belongs to the later segment. With S = 5, the segment from 0 to 72
            // takes samples 0 to 14 and the one from 72 to 144 takes 15 to 28.
            int32_t f = ecam::Trunc32(Fdiv(t0, S));
            if (ecam::Imod(ecam::Trunc32(t0), S) != 0) ++f;
            int32_t e = ecam::Trunc32(Fdiv(t1, S));
            if (ecam::Imod(ecam::Trunc32(t1), S) == 0) --e;
            int32_t m = e - f + 1;
            if (m < 1) m = 1;
            for (int32_t j = f; j <= e; ++j) {
                const int64_t deg = int64_t(S) * j;
                if (deg < INT32_MIN || deg > INT32_MAX) throw Refusal("The sample angle exceeds 32 bits!");
                list.Add_Node(int32_t(deg), scaled(Segment_Value(i, m, j - f)));
            }
        }
        // The last segment stops short of its end, so the closing point is added once, even when
        // its angle is no multiple of S.
        const CUBIC_NODE& last = pNodeA[size_t(nTotN) - 1];
        list.Add_Node(ecam::Trunc32(last.dThea), scaled(last.dRpos));
        return true;
    } catch (const Refusal& e) {
        strErrMsg = e.what();
        return false;
    } catch (...) {
        return false;
    }
}

void CCUBIC::Debug_Print(const std::string&) const
{
    std::string line;
    ecam::C_Format(line, 300, "    nTotN=%d, nCMN=%d, nTotCM=%d, nSampleDeg=%d", nTotN, nCMN, nTotCM, nSampleDeg);
    for (size_t i = 0; i < pNodeA.size(); ++i) {
        const CUBIC_NODE& n = pNodeA[i];
        ecam::C_Format(line, 300, "    Node[%d], nType=%d, dThea=%f, dRpos=%f, dOtD=%f, dInD=%f", int(i), n.nType,
                       n.dThea, n.dRpos, n.dOtD, n.dInD);
    }
}
