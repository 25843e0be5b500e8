// The vibration point lists and the valley/peak pair search on the smoothed magnitude.
#include "analysis/BODE_DS.h"
#include "analysis/VibrationPoints.h"

#include "app/ErrMsg.h"

#include <cmath>
#include <cstdio>

void VibrationPoints::Free_Storage()
{
    dValleyMag.reset();
    dPeakMag.reset();
    dValleyFrq.reset();
    dPeakFrq.reset();
    nValleyIdx.reset();
    nPeakIdx.reset();
    nCount = 0;
    nRoom = 0;
}

void VibrationPoints::Set_Size(int n)
{
    Free_Storage();
    if (n < 0) n = 0;
    const size_t room = size_t(n);
    dValleyMag.reset(new double[room]());
    dPeakMag.reset(new double[room]());
    dValleyFrq.reset(new double[room]());
    dPeakFrq.reset(new double[room]());
    nValleyIdx.reset(new int32_t[room]());
    nPeakIdx.reset(new int32_t[room]());
    nCount = n;
    nRoom = n;
}

bool VibrationPoints::Commit_Dragged_Point(double frequency, double magnitude)
{
    if (!bDragging) return false;
    if (!Is_Empty() && nDragIdx >= 0 && nDragIdx < nRoom) {
        if (bDragValley) {
            dValleyFrq[nDragIdx] = frequency;
            dValleyMag[nDragIdx] = magnitude;
        } else {
            dPeakFrq[nDragIdx] = frequency;
            dPeakMag[nDragIdx] = magnitude;
        }
    }
    bDragging = 0;
    bDragValley = 0;
    nDragIdx = 0;
    return true;
}

bool Find_Vibration_Pairs(const double* s, const double* f, const double* m, int limit_hz, int count, double high,
                          double low, VibrationPoints& out)
{
    out.Set_Size(7);
    out.nCount = 0;
    int n = 0;
    if (count > 0 && s && f && m) {
        int phase = 0;
        double M = s[0], V = s[0], FM = 0, FV = 0, SV = 0;
        int iM = 0, iV = 0, iS = 0;
        for (int i = 0; i < count; ++i) {
            if (phase == 0) {
                if (s[i] > M) M = s[i], FM = f[i], iM = i;
                if (M - s[i] > low && f[i] > 2.0) {
                    V = s[i], FV = f[i], iV = i;
                    phase = 1;
                }
            } else if (phase == 1) {
                if (s[i] < V) V = s[i], FV = f[i], iV = i;
                if (n > 1) {
                    const double A = std::log10(out.dValleyFrq[n - 1] / out.dPeakFrq[n - 2]);
                    const double B = std::log10(f[i] / out.dPeakFrq[n - 1]);
                    const double C = std::log10(out.dPeakFrq[n - 2] / out.dValleyFrq[n - 2]);
                    if (B / C > 5 && A < 0.2 && C < 0.2 && SV > 100) --n;
                }
                if (s[i] - V > high) {
                    M = s[i], FM = f[i], iM = i;
                    SV = FV, iS = iV;
                    phase = 2;
                }
            } else {
                if (s[i] > M) M = s[i], FM = f[i], iM = i;
                if (M - s[i] > low) {
                    if (SV < limit_hz) {
                        bool rejected = false;
                        if (n > 0) {
                            const double P = std::log10(FM / SV);
                            rejected = P < 0.2 && std::log10(SV / out.dPeakFrq[n - 1]) < 0.2 && SV > 100 &&
                                       std::log10(out.dPeakFrq[n - 1] / out.dValleyFrq[n - 1]) / P > 5;
                        }
                        if (!rejected) {
                            out.dValleyMag[n] = m[iS];
                            out.dPeakMag[n] = m[iM];
                            out.dValleyFrq[n] = SV;
                            out.dPeakFrq[n] = FM;
                            out.nValleyIdx[n] = iS;
                            out.nPeakIdx[n] = iM;
                            ++n;
                        }
                    }
                    V = M = s[i];
                    FV = FM = f[i];
                    iV = i;
                    phase = 1;
                }
            }
            if (n > 5 || f[i] > limit_hz) break;
        }
    }
    if (n == 6) n = 5;
    out.nCount = n;
    for (int k = 0; k < n; ++k)
        if (out.dValleyMag[k] > out.dPeakMag[k] || out.dValleyFrq[k] > out.dPeakFrq[k]) return false;
    return true;
}

bool BODE_DS::DoFindVibration(double high, double low)
{
    char buf[120];
    std::snprintf(buf, sizeof buf, "Enter BODE_DS::DoFindVibration() High=%.15g, Low=%.15g", high, low);
    ErrMsg::Log_Err(200, buf, ErrMsg::Name_At::Split);
    if (!vibPoints.Is_Empty()) vibPoints.Free_Storage();
    const int count = std::min(nNyquistIdx, nSize);
    const bool valid = Find_Vibration_Pairs(sys_mag_smooth.get(), sys_frq.get(), sys_mag.get(), nHzE, count, high, low,
                                            vibPoints);
    Refresh_Vibration_Values(vibPoints.nValleyIdx.get(), vibPoints.nPeakIdx.get(), vibPoints);
    return valid;
}

void BODE_DS::Refresh_Vibration_Values(const int32_t* valley_idx, const int32_t* peak_idx, VibrationPoints& list)
{
    if (!valley_idx || !peak_idx || list.Is_Empty() || !sys_frq || !sys_mag) return;
    for (int k = 0; k < list.nCount && k < list.nRoom; ++k) {
        const int v = valley_idx[k], p = peak_idx[k];
        if (v < 0 || v >= nSize || p < 0 || p >= nSize) continue;
        list.dValleyFrq[k] = sys_frq[v];
        list.dValleyMag[k] = sys_mag[v];
        list.dPeakFrq[k] = sys_frq[p];
        list.dPeakMag[k] = sys_mag[p];
    }
}
