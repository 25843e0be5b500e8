// The off-line gain proposal: loop gains for one axis from a bandwidth, an inertia ratio
// and a rigidity, in the rotary and linear Vel variants and the Tav variant, written into
// the axis's user panel. Every result is formed and checked before the first slot changes.
#include "GainTuning/C_GAINJOG.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using platform::app_error;
constexpr auto kRelaxed = std::memory_order_relaxed;
constexpr double kIntegralLimit = 1023;
// The Tav generation's filter frequencies (Hz) by P2.049 index, descending.
constexpr int64_t kTavFilterHz[32] = {2500, 2250, 2100, 2000, 1800, 1600, 1500, 1400, 1300, 1200, 1100,
                                      1000, 950,  900,  850,  800,  750,  700,  650,  600,  550,  500,
                                      450,  400,  350,  300,  250,  200,  175,  150,  125,  100};

// trunc(x) as a parameter value; a value no parameter can hold means the inputs do not fit.
int32_t to_param(double x)
{
    const double t = std::trunc(x);
    if (!(t >= double(std::numeric_limits<int32_t>::min()) && t <= double(std::numeric_limits<int32_t>::max())))
        throw app_error("Off-line input out of range!");
    return int32_t(t);
}

int32_t tav_filter_index(int64_t bw)
{
    const int64_t f = 7 * bw;
    int32_t r = 31;
    for (int i = 0; i < 32; ++i)
        if (kTavFilterHz[i] < f) {
            r = i - 1;
            break;
        }
    return std::clamp(r, 0, 15);
}

} // namespace

struct C_GAINJOG::Offline_Common {
    double K = 0;
    int32_t p1_037 = 0, p2_000 = 0, p2_002 = 0, p2_004 = 0, p2_006 = 0, p2_025 = 0, p2_026 = 0, p2_049 = 0,
            p2_089 = 0;
    bool with_p2_089 = false;
};

C_GAINJOG::Offline_Common C_GAINJOG::Offline_Start(int axis)
{
    Check_Axis(axis);
    const int32_t bw = nOffline_BW[axis];
    const double jr = dOffline_JR[axis];
    const double R = dOffline_Rigid[axis];
    // The page checks its own inputs, but these are public: a bandwidth of 0 would divide
    // by zero below.
    if (bw < 1 || !std::isfinite(jr) || !std::isfinite(R)) throw app_error("Off-line input out of range!");
    Offline_Common c;
    c.K = double(bw) * R;
    c.p1_037 = to_param(jr * 10);
    c.p2_000 = to_param(double(bw) * 1.57);
    c.p2_004 = to_param(double(bw) * 6.28);
    if (c.K <= kIntegralLimit) {
        c.p2_006 = to_param(double(bw) * R);
        c.p2_026 = to_param(c.K);
    } else {
        c.p2_026 = int32_t(kIntegralLimit);
        c.p2_006 = to_param(double(bw) * R * kIntegralLimit / c.K);
    }
    return c;
}

void C_GAINJOG::Offline_Put(int axis, const Offline_Common& c)
{
    dOffline_BW_Rigid[axis] = c.K;
    dOffline_Limit[axis] = kIntegralLimit;
    auto& u = nUserPanel[axis];
    u[11].store(c.p1_037, kRelaxed);
    u[0].store(c.p2_000, kRelaxed);
    u[2].store(c.p2_002, kRelaxed);
    u[4].store(c.p2_004, kRelaxed);
    u[6].store(c.p2_006, kRelaxed);
    u[9].store(c.p2_025, kRelaxed);
    u[10].store(c.p2_026, kRelaxed);
    u[16].store(c.p2_049, kRelaxed);
    if (c.with_p2_089) u[19].store(c.p2_089, kRelaxed);
}

// variant 0: Vel rotary, 1: Vel linear, 2: Tav.
bool C_GAINJOG::Offline_Run(const char* op, int axis, bool two_dim, int variant)
{
    try {
        Offline_Common c = Offline_Start(axis);
        const double bw = nOffline_BW[axis];
        if (variant == 0) {
            c.p2_002 = two_dim ? 0 : 50;
            c.p2_025 = std::clamp(to_param(10000 / (8 * bw)), 4, 50);
        } else if (variant == 1) {
            c.p2_002 = 100;
            c.p2_025 = std::max(to_param(10000 / (6.5 * bw)), 30);
        } else {
            c.p2_002 = 50;
            c.p2_025 = to_param(10000 / (6 * bw));
        }
        if (variant == 2) {
            c.p2_049 = tav_filter_index(nOffline_BW[axis]);
        } else {
            c.p2_049 = c.p2_025;
            c.p2_089 = c.p2_000;
            c.with_p2_089 = true;
            if (two_dim) c.p2_026 = 0;
        }
        Offline_Put(axis, c);
        return true;
    } catch (const app_error& e) {
        return Fail(op, e.what(), __LINE__);
    } catch (...) {
        return Fail(op, "UNKE", __LINE__);
    }
}

bool C_GAINJOG::OffLineCompute_GVel_RM(int axis, bool two_dim)
{
    return Offline_Run("OffLineCompute_GVel_RM", axis, two_dim, 0);
}

bool C_GAINJOG::OffLineCompute_GVel_LM(int axis, bool two_dim)
{
    return Offline_Run("OffLineCompute_GVel_LM", axis, two_dim, 1);
}

bool C_GAINJOG::OffLineCompute_GTav(int axis) { return Offline_Run("OffLineCompute_GTav", axis, false, 2); }

bool C_GAINJOG::OffLineCompute(int axis, bool two_dim)
{
    if (axis < 0 || axis >= kAxes) return Fail("The axis isn't existed !");
    if (Is_Tav_Generation()) return OffLineCompute_GTav(axis);
    if (DevInf.Is_Linear_Motor()) return OffLineCompute_GVel_LM(axis, two_dim);
    return OffLineCompute_GVel_RM(axis, two_dim);
}

bool C_GAINJOG::Set_Offline_Compute_Attributes(int axis, int bandwidth, double jr, double rigidity)
{
    if (axis < 0 || axis >= kAxes) return Fail("The axis isn't existed !");
    nOffline_BW[axis] = bandwidth;
    dOffline_JR[axis] = jr;
    dOffline_Rigid[axis] = rigidity;
    return true;
}

bool C_GAINJOG::Get_Offline_Compute_Attributes(int axis, int& bandwidth, double& jr, double& rigidity)
{
    if (axis < 0 || axis >= kAxes) return Fail("The axis isn't existed !");
    bandwidth = nOffline_BW[axis];
    jr = dOffline_JR[axis];
    rigidity = dOffline_Rigid[axis];
    return true;
}
