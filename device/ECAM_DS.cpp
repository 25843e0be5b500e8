// The E-CAM store, its axis tables and the curves drawn from a table: piecewise cubic
// interpolation between the table points, slopes from a five-point stencil over the
// periodically extended table.
#include "device/ECAM_DS.h"

#include "device/Ecam_util.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
const char* const kAxisError = "The axis id is error!";
constexpr int32_t kMaxDetail = 1000;

std::string Area_Size_Text() { return IniCfg::Get_Msg("E_CAM_F", 12, "Area size out of range! Must in 5~720."); }

// The cubic between two table points: its coefficients per sub-step from the six
// stencil values A' B G C E F around the segment G..C.
struct Segment {
    double g, c1, c2, c3;
    Segment(double a_, double b, double g_, double c, double e, double f, double H)
    {
        const double d = c - g_;
        const double s0 = ((c - b) / H / 2) * 1.5 - ((e - a_) / H / 4) * 0.5;
        const double s1 = ((e - g_) / H / 2) * 1.5 - ((f - b) / H / 4) * 0.5;
        g = g_;
        c3 = (s0 + s1 - 2 * d / H) * 3 / (H * H);
        c2 = 6 * d / (H * H) - 4 * s0 / H - 2 * s1 / H;
        c1 = s0;
    }
    double pos(double t) const { return g + c1 * t + (c2 / 2) * t * t + (c3 / 3) * t * t * t; }
    double vel(double t) const { return c1 + c2 * t + c3 * t * t; }
    double acc(double t) const { return c2 + 2 * c3 * t; }
};

// Keeps the extremes of a curve as its values are written, the first value setting both.
struct Extremes {
    bool first = true;
    void put(CURVEINF& c, double v)
    {
        if (first) {
            c.dMax = c.dMin = v;
        } else {
            if (v > c.dMax) c.dMax = v;
            if (v < c.dMin) c.dMin = v;
        }
    }
};
typedef double Lanes __attribute__((vector_size(16)));

Lanes Load2(const double* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The largest and smallest of x[0 .. n), n >= 1, as eight runs started from x[0] take
// them (`if (x > mx) mx = x`): a not-a-number sample is passed over, and a first sample
// that is one stays the result. Runs of any number give one and the same extreme, bit
// for bit, unless it is a zero (two zeros of opposite signs are equal, so which one a
// run keeps depends on the order): false then, and the caller takes it in its own order.
bool Lane_Extremes(const double* x, int32_t n, double& hi, double& lo)
{
    Lanes mx[4], mn[4];
    for (int l = 0; l < 4; ++l) mx[l] = mn[l] = Lanes{x[0], x[0]};
    int32_t k = 0;
    for (; k + 8 <= n; k += 8)
        for (int l = 0; l < 4; ++l) {
            const Lanes a = Load2(x + k + 2 * l);
            mx[l] = a > mx[l] ? a : mx[l];
            mn[l] = a < mn[l] ? a : mn[l];
        }
    for (int l = 1; l < 4; ++l) {
        mx[0] = mx[l] > mx[0] ? mx[l] : mx[0];
        mn[0] = mn[l] < mn[0] ? mn[l] : mn[0];
    }
    double h = mx[0][1] > mx[0][0] ? mx[0][1] : mx[0][0];
    double w = mn[0][1] < mn[0][0] ? mn[0][1] : mn[0][0];
    for (; k < n; ++k) {
        if (x[k] > h) h = x[k];
        if (x[k] < w) w = x[k];
    }
    hi = h;
    lo = w;
    return h != 0 && w != 0;
}

// The largest and smallest of a curve's first n samples. Two interleaved runs keep the
// comparisons from waiting on each other; without NaNs (the samples come from whole
// positions) the result is the same as one run in order. The eight runs of
// Lane_Extremes give the same numbers but for a zero extreme.
void Put_Extremes(CURVEINF& c, int32_t n)
{
    const double* x = c.pValue.data();
    if (n < 1) return;
    if (Lane_Extremes(x, n, c.dMax, c.dMin)) return;
    double mx0 = x[0], mn0 = x[0], mx1 = x[0], mn1 = x[0];
    int32_t k = 1;
    for (; k + 1 < n; k += 2) {
        if (x[k] > mx0) mx0 = x[k];
        if (x[k] < mn0) mn0 = x[k];
        if (x[k + 1] > mx1) mx1 = x[k + 1];
        if (x[k + 1] < mn1) mn1 = x[k + 1];
    }
    for (; k < n; ++k) {
        if (x[k] > mx0) mx0 = x[k];
        if (x[k] < mn0) mn0 = x[k];
    }
    c.dMax = mx1 > mx0 ? mx1 : mx0;
    c.dMin = mn1 < mn0 ? mn1 : mn0;
}

// The extremes of the three curves as their samples are written, in runs started from
// the first sample of each: by the rule of Lane_Extremes they are those of a walk in
// order unless one is a zero.
struct Written_Extremes {
    Lanes hi[3] = {}, lo[3] = {};
    void start(const double (&first)[3])
    {
        for (int c = 0; c < 3; ++c) hi[c] = lo[c] = Lanes{first[c], first[c]};
    }
    void put(int c, Lanes x)
    {
        hi[c] = x > hi[c] ? x : hi[c];
        lo[c] = x < lo[c] ? x : lo[c];
    }
    void put(int c, double x) { put(c, Lanes{x, x}); }
    // The curve's extremes; false when one of them is a zero.
    bool take(int c, CURVEINF& curve) const
    {
        const double h = hi[c][1] > hi[c][0] ? hi[c][1] : hi[c][0];
        const double l = lo[c][1] < lo[c][0] ? lo[c][1] : lo[c][0];
        if (h == 0 || l == 0) return false;
        curve.dMax = h;
        curve.dMin = l;
        return true;
    }
};

// Samples 1 .. detail - 1 of one segment, two lanes at a time.
void Fill_Segment(const Segment& s, int32_t detail, double* p, double* v, double* q, Written_Extremes& e)
{
    const Lanes g = {s.g, s.g}, c1 = {s.c1, s.c1}, c2 = {s.c2, s.c2}, c3 = {s.c3, s.c3};
    const Lanes h2 = c2 / Lanes{2, 2}, h3 = c3 / Lanes{3, 3}, two = {2, 2};
    int32_t j = 1;
    for (; j + 1 < detail; j += 2) {
        const Lanes t = {double(j), double(j + 1)};
        const Lanes pos = g + c1 * t + h2 * t * t + h3 * t * t * t;
        const Lanes vel = c1 + c2 * t + c3 * t * t;
        const Lanes acc = c2 + two * c3 * t;
        std::memcpy(p + j, &pos, sizeof pos);
        std::memcpy(v + j, &vel, sizeof vel);
        std::memcpy(q + j, &acc, sizeof acc);
        e.put(0, pos);
        e.put(1, vel);
        e.put(2, acc);
    }
    for (; j < detail; ++j) {
        const double t = j;
        p[j] = s.pos(t);
        v[j] = s.vel(t);
        q[j] = s.acc(t);
        e.put(0, p[j]);
        e.put(1, v[j]);
        e.put(2, q[j]);
    }
}

} // namespace

// ---- curves ----

bool CURVEINF::SetSize(int32_t n)
{
    try {
        if (n < 0) ecam::Raise("CURVEINF::SetSize() nPname=" + std::to_string(nPname) + " Failed :\nnegative size");
        // The storage is kept for a curve drawn again at a like size (every Draw sizes
        // the curves again); it is given back when it would be mostly unused.
        if (pValue.capacity() / 2 > size_t(n)) {
            pValue.clear();
            pValue.shrink_to_fit();
        }
        pValue.assign(size_t(n), 0.0);
        nSize = n;
        return true;
    } catch (const platform::app_error& e) {
        strErr = e.what();
    } catch (const std::bad_alloc&) {
        strErr = "CURVEINF::SetSize() nPname=" + std::to_string(nPname) + " Failed :\nOut of memory";
    }
    return false;
}

void CURVEINF::Set_Draw_Range(int32_t first, int32_t last)
{
    nFirst = first;
    nLast = last;
    const int32_t n = int32_t(std::min<size_t>(pValue.size(), size_t(nSize > 0 ? nSize : 0)));
    if (n == 0) return;
    const int32_t f = std::clamp(first, 0, n - 1), l = std::clamp(last, 0, n - 1);
    // In locals: the members would be stored and read back at every sample, the samples
    // being doubles too.
    const double* const x = pValue.data();
    if (l >= f && Lane_Extremes(x + f, l - f + 1, dMax, dMin)) return;
    double mx = x[f], mn = x[f];
    for (int32_t i = f + 1; i <= l; ++i) {
        if (x[i] > mx) mx = x[i];
        if (x[i] < mn) mn = x[i];
    }
    dMax = mx;
    dMin = mn;
}

void CURVEINF::Calc_Draw_Scale(int32_t width, int32_t height)
{
    // A range of one point, or extremes closer than one unit, is drawn over a span of 1.
    const double xs = double(nLast) - nFirst;
    dScaleX = width / (xs < 1.0 ? 1.0 : xs);
    const double ys = dMax - dMin;
    dScaleY = height / (ys < 1.0 ? 1.0 : ys);
}

// ---- table ----

CECAMTABLE::CECAMTABLE()
{
    curPos.nPname = 100;
    curPos.pIcon = "icons/pos1.bmp";
    curVel.nPname = 200;
    curVel.pIcon = "icons/pos2.bmp";
    curV0.nPname = 400;
    curV0.pIcon = "icons/pos2.bmp";
    curAcc.nPname = 300;
    curAcc.pIcon = "icons/pos3.bmp";
}

bool CECAMTABLE::Check_Area_Size(int32_t n)
{
    if (n - 1 < 5 || n - 1 > 720) {
        strErr = Area_Size_Text();
        return false;
    }
    try {
        nPoints = n;
        nAreas = n - 1;
        pPos.clear();
        pDeg.clear();
        bArray = false;
        pPos.assign(size_t(n), 0);
        pDeg.assign(size_t(n), 0.0);
        bArray = true;
        return true;
    } catch (const std::bad_alloc&) {
        strErr = "Out of memory";
        return false;
    }
}

bool CECAMTABLE::InitTableArray(int32_t n)
{
    nPoints = n;
    nAreas = n - 1;
    pPos.clear();
    pDeg.clear();
    bArray = false;
    if (n - 1 < 5 || n - 1 > 720) {
        strErr = Area_Size_Text();
        return false;
    }
    try {
        pPos.assign(size_t(n), 0);
        pDeg.assign(size_t(n), 0.0);
        bArray = true;
        return true;
    } catch (const std::bad_alloc&) {
        strErr = "Out of memory";
        return false;
    }
}

void CECAMTABLE::Size_Curves(int32_t M)
{
    for (CURVEINF* c : {&curPos, &curVel, &curV0, &curAcc})
        if (!c->SetSize(M)) ecam::Raise(c->strErr);
}

void CECAMTABLE::Calc_V0(int64_t L, int32_t M)
{
    // The window comes from a field the user types: one longer than the table's areas
    // averages nothing of the cycle and, times the detail, would size the work array past
    // any memory.
    if (nAvgAreas > nAreas)
        ecam::Raise("The S-curve areas are out of range! Must in 0~" + std::to_string(nAreas) + ".");
    if (nAvgAreas < 2 || L < 1) {
        std::copy(curVel.pValue.begin(), curVel.pValue.begin() + M, curV0.pValue.begin());
        return;
    }
    const double pad = nAvgPad == 1 ? curVel.pValue[0] : 0.0;
    std::vector<double> W(size_t(L) + size_t(M), pad);
    std::copy(curVel.pValue.begin(), curVel.pValue.begin() + M, W.begin() + L);
    double sum = double(L) * pad;
    for (int32_t j = 0; j < M; ++j) {
        sum = sum + W[size_t(L) + size_t(j)] - W[size_t(j)];
        curV0.pValue[size_t(j)] = sum / double(L);
    }
}

void CECAMTABLE::Widen_Flat()
{
    for (CURVEINF* c : {&curVel, &curAcc})
        if (c->dMax == c->dMin) {
            c->dMax *= 1.01;
            c->dMin *= 0.99;
        }
}

bool CECAMTABLE::CalcCurve(int32_t detail)
{
    try {
        if (!bArray || nAreas < 5 || nAreas > 720 || pPos.size() < size_t(nPoints)) ecam::Raise(Area_Size_Text());
        if (detail < 1 || detail > kMaxDetail) ecam::Raise("The curve detail is out of range! Must in 1~1000.");
        nDetail = detail;
        const int32_t A = nAreas;
        const int32_t M = A * detail + 1;
        nCurvePoints = M;
        // Every sample of the four curves is written below, so curves already of this
        // size (a Draw again) need no clearing.
        for (CURVEINF* c : {&curPos, &curVel, &curV0, &curAcc}) {
            if (c->pValue.size() == size_t(M)) c->nSize = M;
            else if (!c->SetSize(M)) ecam::Raise(c->strErr);
        }
        const int64_t S = int64_t(pPos[size_t(nPoints) - 1]) - pPos[0];
        curPos.nSpan = curVel.nSpan = curAcc.nSpan = int32_t(uint32_t(uint64_t(S)));
        curV0.nSpan = 0;
        const double H = detail;
        // The samples go through plain pointers, two at a time: each lane does the very
        // operations of Segment::pos, vel and acc in their order, so every sample is the
        // same number as one computed alone. The extremes are taken as the samples are
        // written (Written_Extremes), with the rule of Extremes.
        double* const P = curPos.pValue.data();
        double* const V = curVel.pValue.data();
        double* const Q = curAcc.pValue.data();
        Written_Extremes written;
        for (int32_t i = 0; i < nPoints; ++i) {
            double v[6];
            for (int k = 0; k < 6; ++k) {
                int32_t idx = i - 2 + k;
                int64_t shift = 0;
                if (idx < 0) {
                    idx += A;
                    shift = -S;
                } else if (idx >= nPoints) {
                    idx -= A;
                    shift = S;
                }
                if (idx < 0 || idx >= nPoints) {
                    const std::string text = "nP" + std::to_string(k + 1) + " index error!";
                    MyShowMessage(text, "");
                    ecam::Raise(text);
                }
                v[k] = double(pPos[size_t(idx)] + shift);
            }
            const Segment sg(v[0], v[1], v[2], v[3], v[4], v[5], H);
            const size_t f = size_t(i) * size_t(detail);
            P[f] = pPos[size_t(i)];
            V[f] = sg.c1;
            Q[f] = sg.c2;
            if (i == 0) {
                written.start({P[0], V[0], Q[0]});
            } else {
                written.put(0, P[f]);
                written.put(1, V[f]);
                written.put(2, Q[f]);
            }
            if (i < A) Fill_Segment(sg, detail, P + f, V + f, Q + f, written);
        }
        // Taken while the samples were written; a zero extreme is taken again in order.
        CURVEINF* const curves[3] = {&curPos, &curVel, &curAcc};
        for (int c = 0; c < 3; ++c)
            if (!written.take(c, *curves[c])) Put_Extremes(*curves[c], M);
        Calc_V0(int64_t(nAvgAreas) * detail, M);
        Widen_Flat();
        return true;
    } catch (const platform::app_error& e) {
        strErr = std::string("CECAMTABLE::CalcCurve() failed! \n:") + e.what();
    } catch (...) {
        strErr = "CECAMTABLE::CalcCurve() failed! \n:UNKE";
    }
    return false;
}

bool CECAMTABLE::CaleCurve_II(int32_t detail)
{
    try {
        if (!bArray || nAreas < 5 || nAreas > 720 || pPos.size() < size_t(nPoints)) ecam::Raise(Area_Size_Text());
        if (detail < 1 || detail > kMaxDetail) ecam::Raise("The curve detail is out of range! Must in 1~1000.");
        nDetail = detail;
        const int32_t A = nAreas;
        const int32_t K = detail + 1;
        const int32_t M = K * A + 1;
        nCurvePoints = M;
        Size_Curves(M);
        const int64_t S = int64_t(pPos[size_t(nPoints) - 1]) - pPos[0];
        curPos.nSpan = curVel.nSpan = curAcc.nSpan = int32_t(uint32_t(uint64_t(S)));
        curV0.nSpan = 0;
        // The periodic extension, two points before the first and three after the last area.
        std::vector<double> X(size_t(A) + 5);
        for (int32_t k = 0; k < A + 5; ++k) {
            const int32_t p = k - 2;
            int64_t v;
            if (p < 0) v = int64_t(pPos[size_t(p + A)]) - S;
            else if (p >= A) v = int64_t(pPos[size_t(p - A)]) + S;
            else v = pPos[size_t(p)];
            X[size_t(k)] = double(v);
        }
        Extremes ep, ev, ea;
        for (int32_t j = 0; j < A; ++j) {
            const double* x = &X[size_t(j)];
            const Segment sg(x[0], x[1], x[2], x[3], x[4], x[5], K);
            for (int32_t k = 0; k <= K; ++k) {
                const size_t at = size_t(k) + size_t(K) * size_t(j);
                const double t = k;
                curPos.pValue[at] = sg.pos(t);
                curVel.pValue[at] = sg.vel(t);
                curAcc.pValue[at] = sg.acc(t);
                ep.put(curPos, curPos.pValue[at]);
                ev.put(curVel, curVel.pValue[at]);
                ea.put(curAcc, curAcc.pValue[at]);
                ep.first = ev.first = ea.first = false;
            }
        }
        Calc_V0(int64_t(nAvgAreas) * detail, M);
        Widen_Flat();
        return true;
    } catch (const platform::app_error& e) {
        strErr = std::string("CECAMTABLE::CaleCurve_II() failed! \n:") + e.what();
    } catch (...) {
        strErr = "CECAMTABLE::CaleCurve_II() failed! \n:UNKE";
    }
    return false;
}

// ---- store ----

ECAM_DS::ECAM_DS()
{
    for (int a = 0; a < kAxes; ++a) Cutter[a].pSlaveInf = &SlaveInf[a];
}

void ECAM_DS::Set_Device(DEVICE_MODULE* device)
{
    pDevice = device;
    pLink = device ? device->Get_Comm() : nullptr;
}

bool ECAM_DS::Set_Area_Size(int axis, int32_t points)
{
    if (axis < 0 || axis >= kAxes) {
        strLastErr = kAxisError;
        return false;
    }
    if (!Tables[axis].Check_Area_Size(points)) {
        strLastErr = Tables[axis].strErr;
        return false;
    }
    return true;
}

CECAMTABLE* ECAM_DS::Get_ECAM_Table(int axis)
{
    if (axis < 0 || axis >= kAxes) {
        strLastErr = kAxisError;
        return nullptr;
    }
    return &Tables[axis];
}

void ECAM_DS::Copy_Content_From(const ECAM_DS& o)
{
    if (&o == this) return;
    DevInf = o.DevInf;
    nAxisCount = o.nAxisCount;
    for (int a = 0; a < kAxes; ++a) {
        nCreateType[a] = o.nCreateType[a];
        nStep[a] = o.nStep[a];
        Tables[a] = o.Tables[a];
        Para[a] = o.Para[a];
        SpeedSec[a] = o.SpeedSec[a];
        Cutter[a] = o.Cutter[a];
        Cutter[a].pSlaveInf = &SlaveInf[a];
        Cubic[a] = o.Cubic[a];
        SlaveInf[a] = o.SlaveInf[a];
    }
}
