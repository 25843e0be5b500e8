// The steps of a calculation after the recordings are loaded: channel discovery, the
// drive attributes from the archives' parameter parts, the alignment on the first command
// change, the readiness check and the energy calculation.
#include "tools/regen/Regenerative_Worker.h"

#include "HWconfig/HWconfig_Worker.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "app/Str_Utils.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"
#include "platform/ZeroedBlock.h"
#include "stream/CQueue_Short.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kMonPosCmd = 1;
constexpr int32_t kMonSpdCmd = 9;
constexpr int32_t kMonMotorSpeed = 51;
constexpr int32_t kMonMotorCurrent = 55;

[[noreturn]] void Rege_Fail(const std::string& message) { throw platform::app_error(message); }

int32_t Rege_Sample_Count(const CSCP_CHITEM_II* ch)
{
    return ch && ch->DataQue && ch->DataQue->pData ? ch->DataQue->nCount.load() : 0;
}

// The shortest text that reads back as the same double; "inf" and "nan" for the others.
std::string Rege_Shortest(double v)
{
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    if (std::isnan(v)) return "nan";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The parameter of a set, or the lookup's failure ("The axis doesn't exist!" for a
// missing unit, a text naming the parameter for a missing item).
CParaM_Item* Rege_Need_Para(CParaM_Worker& set, int32_t station, int32_t gid, int32_t pid, const char* name)
{
    if (!set.Get_MUnit_By_StationID(station)) Rege_Fail("The axis doesn't exist!");
    CParaM_Item* item = set.Get_Para_By_GPID(station, gid, pid);
    if (!item) Rege_Fail(std::string("The parameter ") + name + " doesn't exist in station " + std::to_string(station) + "!");
    return item;
}

// The energies of n samples into `joules` and added to `sum`. The energies are streamed
// past the cache where the processor can: they are not read again in the calculation, and
// a plain store would first read every line of them from memory.
void Rege_Energy_Run(const double* c, const double* v, double factor, double* joules, double* sum, int32_t n)
{
    int32_t i = 0;
#if defined(__SSE2__)
    for (; i < n && (reinterpret_cast<uintptr_t>(joules + i) & 15) != 0; ++i) {
        const double e = c[i] * v[i] * factor;
        joules[i] = e;
        sum[i] += e;
    }
    const __m128d f = _mm_set1_pd(factor);
    for (; i + 2 <= n; i += 2) {
        const __m128d e = _mm_mul_pd(_mm_mul_pd(_mm_loadu_pd(c + i), _mm_loadu_pd(v + i)), f);
        _mm_stream_pd(joules + i, e);
        _mm_storeu_pd(sum + i, _mm_add_pd(_mm_loadu_pd(sum + i), e));
    }
#endif
    for (; i < n; ++i) {
        const double e = c[i] * v[i] * factor;
        joules[i] = e;
        sum[i] += e;
    }
}

// One axis's share of the energy: n aligned samples, current from ring slot `sc` and speed
// from slot `ss` (where Seek put each queue's read cursor), each sample's energy going to
// `joules`.
struct Rege_Axis_Run {
    CQueue_Short* cur;
    CQueue_Short* spd;
    int32_t sc, ss, n;
    double factor;
    double* joules;
};

// The energy of every axis and their sum, sample by sample in axis order, as Seek and n
// Read_Next calls on each queue would read them. The samples go in pieces: each piece of
// the sum gets every axis's energies while it is in the cache, instead of the whole sum
// being read and written again for each axis; the sum of each sample is formed in the
// same order (0, then axis after axis) as one pass per axis forms it. `sum` (n points) is
// written whole; each read cursor is left after its axis's last sample, in axis order.
// `piece_done(from, to)` sees each finished piece of the sum.
template <class Piece_Done>
void Rege_Energy(std::vector<Rege_Axis_Run>& runs, int32_t n, double* sum, Piece_Done piece_done)
{
    constexpr int32_t kPiece = 4096;
    std::vector<int32_t> done(runs.size(), 0);
    for (int32_t from = 0; from < n; from += kPiece) {
        const int32_t to = std::min(n, from + kPiece);
        std::fill(sum + from, sum + to, 0.0);
        for (size_t k = 0; k < runs.size(); ++k) {
            Rege_Axis_Run& r = runs[k];
            const int32_t end = std::min(to, r.n);
            while (done[k] < end) {
                const int32_t at = done[k];
                const int32_t run = std::min({end - at, r.cur->nSize - r.sc, r.spd->nSize - r.ss});
                const double* c = r.cur->pData + r.sc;
                const double* v = r.spd->pData + r.ss;
                double* j = r.joules + at;
                double* t = sum + at;
                Rege_Energy_Run(c, v, r.factor, j, t, run);
                done[k] = at + run;
                r.sc = (r.sc + run) % r.cur->nSize;
                r.ss = (r.ss + run) % r.spd->nSize;
            }
        }
        piece_done(from, to);
    }
#if defined(__SSE2__)
    _mm_sfence();   // the streamed energies are in memory before anything else reads them
#endif
    for (const Rege_Axis_Run& r : runs) {
        r.cur->nRead = r.sc;
        r.spd->nRead = r.ss;
    }
}

} // namespace

// ---------------- channel discovery ----------------
bool Regenerative_Worker::Parse_Scope_CH()
{
    static const char* const kName = "Regenerative_Worker::Parse_Scope_CH";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        if (ScpList.empty()) Rege_Fail("Scope are not loaded!");

        std::vector<REGE_SCP_FILE_INFO_DS> files;
        int32_t nMax_Axid = -1;
        for (size_t i = 0; i < ScpList.size(); ++i) {
            CSCOPE_WORKER* scp = ScpList[i];
            REGE_SCP_FILE_INFO_DS f;
            f.nFile_idx = int32_t(i);
            const CSCP_CHITEM_II* base = scp->Find_Base_CH();
            // A capture without a base channel has no sample period to compare.
            if (!base) Rege_Fail("The SCP base channel is not found in File#" + std::to_string(i + 1) + "!");
            f.dFreq_tms = base->dHZ_Tms;
            for (int32_t c = 0; c < scp->Get_CH_Count(); ++c) {
                const CSCP_CHITEM_II* ch = scp->Get_CH(c);
                if (!ch) continue;
                const int32_t a = ch->nAxis;
                if (a > 0 && a <= kMaxAxisNumber && a > nMax_Axid) nMax_Axid = a;
                if (ch->Get_MonCmd() == kMonPosCmd) {
                    f.nCmdPos_CH_idx = c;
                    f.nCmdPos_Axis = a;
                } else if (ch->Get_MonCmd() == kMonSpdCmd) {
                    f.nCmdSpd_CH_idx = c;
                    f.nCmdSpd_Axis = a;
                }
            }
            files.push_back(f);
        }

        const REGE_SCP_FILE_INFO_DS& first = files[0];
        if (first.dFreq_tms < 0.0) Rege_Fail("SCP freq_tms of File#1 <0!");
        bool use_pos = first.nCmdPos_CH_idx != -1 && first.nCmdPos_Axis != -1;
        bool use_spd = first.nCmdSpd_CH_idx != -1 && first.nCmdSpd_Axis != -1;
        if (!use_pos && !use_spd) Rege_Fail("The CMD ch is not found in the 1st file!");
        bool same_tms = true;
        for (size_t j = 1; j < files.size(); ++j) {
            const REGE_SCP_FILE_INFO_DS& f = files[j];
            if (f.dFreq_tms != first.dFreq_tms) {
                same_tms = false;
                Add_Rlt_Info(Str_Printf("  File[%d] tms=%f is not the same as File1!", int(j), f.dFreq_tms));
            }
            if (f.nCmdPos_CH_idx == -1 || f.nCmdPos_Axis != first.nCmdPos_Axis) use_pos = false;
            if (f.nCmdSpd_CH_idx == -1 || f.nCmdSpd_Axis != first.nCmdSpd_Axis) use_spd = false;
        }
        if (!same_tms) Rege_Fail("All SCP tms are not the same!");
        if (!use_pos && !use_spd) Rege_Fail("The CMD ch in each file is not the same!");
        Rege_Trace(use_pos && use_spd ? "  Use CMD POS CH. (POS and SPD are all in.)"
                   : use_pos          ? "  Use CMD POS CH."
                                      : "  Use CMD SPD CH.");

        Rege_Trace("  nMax_Axid=" + std::to_string(nMax_Axid));
        if (nMax_Axid < 1) Rege_Fail("The max axis is not correct!");
        Free_Axis_Infos();
        for (int32_t n = 1; n <= nMax_Axid; ++n) {
            auto* rec = new REGE_SCP_AXIS_INFO_DS;
            rec->nAxis_idx = n;
            RegeScpAxisInfList.push_back(rec);
        }

        for (size_t i = 0; i < ScpList.size(); ++i) {
            CSCOPE_WORKER* scp = ScpList[i];
            for (int32_t c = 0; c < scp->Get_CH_Count(); ++c) {
                CSCP_CHITEM_II* ch = scp->Get_CH(c);
                if (!ch) continue;
                const int32_t code = ch->Get_MonCmd();
                if (code != kMonMotorCurrent && code != kMonMotorSpeed) continue;
                // An axis number above any drive's (a damaged archive can carry any int)
                // would make records up to it: such a channel is left out.
                if (ch->nAxis > kMaxAxisNumber) {
                    Rege_Trace(Str_Printf("  File[%d] CH[%d]: axis %d is out of range, the channel is skipped.",
                                          int(i), c, int(ch->nAxis)));
                    continue;
                }
                REGE_SCP_AXIS_INFO_DS* rec = Get_Axis_Info(ch->nAxis);
                if (!rec) continue;
                REGE_CH_LINK_DS& link = code == kMonMotorCurrent ? rec->CH_Volt : rec->CH_Spd;
                if (link.nCH_idx != -1)
                    Rege_Fail(code == kMonMotorCurrent ? "The same motor current CH exists!:"
                                                  : "The same motor speed CH  exists!:");
                link.nFile_idx = int32_t(i);
                link.nCH_idx = c;
                link.plkCH = ch;
            }
        }

        for (REGE_SCP_AXIS_INFO_DS* rec : RegeScpAxisInfList) {
            const int32_t f = rec->CH_Volt.nFile_idx;
            if (f < 0 || f >= int32_t(ScpList.size())) continue;
            rec->CH_Cmd.nFile_idx = f;
            rec->CH_Cmd.nCH_idx = use_pos ? files[size_t(f)].nCmdPos_CH_idx : files[size_t(f)].nCmdSpd_CH_idx;
            rec->CH_Cmd.plkCH = ScpList[size_t(f)]->Get_CH(rec->CH_Cmd.nCH_idx);
            rec->dFreq_tms = files[size_t(f)].dFreq_tms;
        }
        for (size_t m = 0; m < RegeScpAxisInfList.size(); ++m)
            if (!RegeScpAxisInfList[m]->Check_CH_Ready())
                Rege_Trace("  AXIS-" + std::to_string(m + 1) + ": the CH info is not ready!");
        Rege_Trace(std::string("Leave:") + kName);
        return true;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        return false;
    }
}

// ---------------- drive attributes ----------------
bool Regenerative_Worker::Parse_Device_Attributes()
{
    static const char* const kName = "Regenerative_Worker::Parse_Device_Attributes";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        dSum_Of_DM_EC = 0.0;
        CParaM_Function fn;
        std::vector<std::unique_ptr<CParaM_Worker>> sets;
        std::vector<int32_t> vals, mins, maxs;
        bool first_has_hwc = false;
        for (size_t i = 0; i < FileList.size(); ++i) {
            Rege_Trace("   Enter open para file :" + std::to_string(i) + ":" + kName);
            sets.push_back(std::make_unique<CParaM_Worker>());
            CParaM_Worker& set = *sets.back();
            if (!fn.API_Load_Para_From_File(&set, FileList[i])) Rege_Fail(fn.Get_Last_Error());
            CParaM_Item* vp = Rege_Need_Para(set, 100, 0, 52, "VP0.052");
            vals.push_back(int32_t(vp->Get_Value_Raw()));
            mins.push_back(int32_t(vp->Get_Min()));
            maxs.push_back(int32_t(vp->Get_Max()));
            Rege_Trace("      VP0.052:" + std::to_string(mins.back()) + "~" + std::to_string(maxs.back()));
            if (set.mptr_HWC) {
                const double s = set.mptr_HWC->Get_Sum_Of_EC_of_All_DM();
                Rege_Trace(Str_Printf("      HWC[%d] Sum of EC of DMs=%f, ", int(i), s));
                if (i == 0) {
                    dSum_Of_DM_EC = s;
                    first_has_hwc = true;
                }
            }
        }
        Rege_Trace("   final dSum_Of_DM_EC=" + Rege_Shortest(dSum_Of_DM_EC) + ":" + kName);
        // Ec taken as 0 errs on the safe side (a resistor for any regeneration), but the
        // user should see that the first archive gave no configuration to read it from.
        if (!FileList.empty() && !first_has_hwc)
            Add_Rlt_Info("No hardware configuration in File#1: Ec is taken as 0.");
        auto smallest = [](const std::vector<int32_t>& v) {
            int32_t m = v.empty() ? -1 : v[0];
            for (int32_t x : v) m = std::min(m, x);
            return m;
        };
        auto all_same = [](const std::vector<int32_t>& v) {
            for (int32_t x : v)
                if (x != v[0]) return false;
            return true;
        };
        VP0052_Val = smallest(vals);
        VP0052_Min = smallest(mins);
        VP0052_Max = smallest(maxs);
        if (!all_same(vals)) Rege_Trace("The VP0.052 value is not the same in each file!");
        if (!all_same(mins)) Rege_Trace("The VP0.052 min is not the same in each file!");
        if (!all_same(maxs)) Rege_Trace("The VP0.052 max is not the same in each file!");

        Rege_Trace(std::string("   Enter read KT:") + kName);
        for (REGE_SCP_AXIS_INFO_DS* rec : RegeScpAxisInfList) {
            const int32_t f = rec->CH_Cmd.nFile_idx;
            if (f < 0 || f >= int32_t(sets.size())) continue;
            CParaM_Worker& set = *sets[size_t(f)];
            const int64_t type = Rege_Need_Para(set, rec->nAxis_idx, -3, 0, "PM.000")->Get_Value_Raw();
            rec->dKT = double(type == 2 ? Rege_Need_Para(set, rec->nAxis_idx, -3, 49, "PM.049")->Get_Value_Real()
                                        : Rege_Need_Para(set, rec->nAxis_idx, -3, 33, "PM.033")->Get_Value_Real());
            if (set.mptr_HWC) rec->dEC = set.mptr_HWC->Get_DM_Model_EC_By_AXID(rec->nAxis_idx);
        }
        Rege_Trace(std::string("Leave OK:") + kName);
        return true;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        Rege_Trace(std::string("Leave FAIL:") + kName);
        return false;
    }
}

// ---------------- alignment ----------------
bool Regenerative_Worker::Align_CH_Data()
{
    static const char* const kName = "Regenerative_Worker::Align_CH_Data";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        int32_t nMinTrimSize = -1;
        // Whether a size has been taken yet: -1 alone cannot tell, as a channel shorter
        // than its axis's start gives a negative size, and a later longer channel must not
        // replace it as if none had been seen.
        bool sized = false;
        for (size_t i = 0; i < RegeScpAxisInfList.size(); ++i) {
            REGE_SCP_AXIS_INFO_DS* rec = RegeScpAxisInfList[i];
            if (!rec->bActived) continue;
            rec->CH_Cmd.nAlignPos_S = -1;
            CSCP_CHITEM_II* cmd = rec->CH_Cmd.plkCH;
            const int32_t count = Rege_Sample_Count(cmd);
            int32_t found = 0;
            if (count > 0) {
                CQueue_Short& q = *cmd->DataQue;
                const double first = q.Seek(0);
                q.Read_Next();
                for (int32_t k = 1; k < count; ++k) {
                    const double v = q.Read_Next();
                    // Inequality, so a NaN counts as a change.
                    if (!(v == first)) {
                        found = k;
                        break;
                    }
                }
            }
            int32_t now = 0;
            for (REGE_CH_LINK_DS* l : {&rec->CH_Cmd, &rec->CH_Volt, &rec->CH_Spd}) {
                l->nAlignPos_S = found;
                const int32_t n = Rege_Sample_Count(l->plkCH);
                // A channel shorter than the command's start has nothing to seek to; its
                // size below 1 fails the step after this pass.
                if (found < n) l->plkCH->DataQue->Seek(found);
                now = n - found;
                if (!sized || nMinTrimSize > now) nMinTrimSize = now;
                sized = true;
            }
            Rege_Trace(Str_Printf("  REGE_AX[%d], found pos=%d, nNowSize=%d, nMinTrimSize=%d,   ", int(i), found, now,
                                  nMinTrimSize));
        }
        if (nMinTrimSize < 1) Rege_Fail("The data queue min size error!");
        for (REGE_SCP_AXIS_INFO_DS* rec : RegeScpAxisInfList) {
            if (!rec->bActived) continue;
            const int32_t end = rec->CH_Cmd.nAlignPos_S + nMinTrimSize - 1;
            rec->CH_Cmd.nAlignPos_E = rec->CH_Volt.nAlignPos_E = rec->CH_Spd.nAlignPos_E = end;
            rec->Alloc_Data_Range(nMinTrimSize);
        }
        Rege_Trace(std::string("Leave:") + kName);
        return true;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        return false;
    }
}

// ---------------- readiness ----------------
bool Regenerative_Worker::Check_Setup_Ready_Before_Calc()
{
    static const char* const kName = "Regenerative_Worker::Check_Setup_Ready_Before_Calc";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        for (size_t i = 0; i < RegeScpAxisInfList.size(); ++i) {
            REGE_SCP_AXIS_INFO_DS* rec = RegeScpAxisInfList[i];
            if (rec->bActived && !rec->Check_Setup_OK()) Rege_Fail("Axis#" + std::to_string(i + 1) + " is not ready!");
        }
        if (VP0052_Val < 0 || VP0052_Min < 0 || VP0052_Max < 0) Rege_Fail("VP0.052 is not setup!");
        if (dSum_Of_DM_EC < 0.0) Rege_Fail("DM EC is not setup!");
        Rege_Trace(std::string("Leave OK:") + kName);
        return true;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        Rege_Trace(std::string("Leave FAIL:") + kName);
        return false;
    }
}

// ---------------- energy ----------------
bool Regenerative_Worker::Free_Sum_Joules_Array()
{
    platform::free_zeroed(pSum_Joules, sizeof(double) * size_t(nSum_Joules_Size));
    pSum_Joules = nullptr;
    nSum_Joules_Size = 0;
    return true;
}

int32_t Regenerative_Worker::Create_Sum_Joules_Array()
{
    try {
        int32_t n = -1;
        for (const REGE_SCP_AXIS_INFO_DS* rec : RegeScpAxisInfList)
            if (rec->bActived) {
                n = rec->DataRangeSize;
                break;
            }
        // An array of the same size is kept for the next calculation: a fresh one of
        // millions of points costs a page fault for every 4 KB of it.
        if (n >= 1 && pSum_Joules && nSum_Joules_Size == n) return n;
        Free_Sum_Joules_Array();
        if (n < 1) Rege_Fail("Failed to create sum array of Joules!");
        pSum_Joules = static_cast<double*>(platform::alloc_zeroed(sizeof(double) * size_t(n)));
        if (!pSum_Joules) throw std::bad_alloc();
        nSum_Joules_Size = n;
        return n;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        return -1;
    }
}

int Regenerative_Worker::Calc_Regenerative()
{
    static const char* const kName = "Regenerative_Worker::Calc_Regenerative";
    try {
        Rege_Trace(std::string("Enter:") + kName);
        Rege_Trace("Before Calc: ======================");
        Dump_Worker_Info(" Rege worker info:    ");
        const int32_t n = Create_Sum_Joules_Array();
        if (n < 1) Rege_Fail(sLastError);
        Rege_Trace("# Calc p (rege. energe curve)");
        double first_tms = 0.0;
        bool have_first = false;
        std::vector<Rege_Axis_Run> runs;
        for (size_t k = 0; k < RegeScpAxisInfList.size(); ++k) {
            REGE_SCP_AXIS_INFO_DS* rec = RegeScpAxisInfList[k];
            if (!rec->bActived) continue;
            if (!have_first) {
                first_tms = rec->dFreq_tms;
                have_first = true;
            }
            // 3.14156, not pi, and the divisions in this order: the figures users compare
            // with come out of exactly this arithmetic.
            const double dFactor = rec->dFreq_tms * rec->dKT * 3.14156 / 60 / 1000 / 1000;
            Rege_Trace("  " + Str_Printf("  RegeAX[%d]:dFactor=%0.10f,  KT=%f , tms=%f", int(k), dFactor, rec->dKT,
                                         rec->dFreq_tms));
            CQueue_Short& cur = *rec->CH_Volt.plkCH->DataQue;
            CQueue_Short& spd = *rec->CH_Spd.plkCH->DataQue;
            // The alignment made every range fit its queues; a range that does not (not
            // made by this flow) only adds what its queues hold.
            const int32_t m = std::min({rec->DataRangeSize, n,
                                        Rege_Sample_Count(rec->CH_Volt.plkCH) - rec->CH_Volt.nAlignPos_S,
                                        Rege_Sample_Count(rec->CH_Spd.plkCH) - rec->CH_Spd.nAlignPos_S});
            if (m > 0 && rec->CH_Volt.nAlignPos_S >= 0 && rec->CH_Spd.nAlignPos_S >= 0) {
                cur.Seek(rec->CH_Volt.nAlignPos_S);
                const int32_t sc = cur.nRead;
                spd.Seek(rec->CH_Spd.nAlignPos_S);
                runs.push_back({&cur, &spd, sc, spd.nRead, m, dFactor, rec->pDataRange});
            }
        }

        // The zones where the summed energy is negative, found piece by piece as the sum is
        // made.
        std::vector<REGE_J_SUM_ZONE_DS> zones;
        REGE_J_SUM_ZONE_DS open;
        bool is_open = false;
        const double* const total = pSum_Joules;
        Rege_Energy(runs, n, pSum_Joules, [&](int32_t from, int32_t to) {
            for (int32_t j = from; j < to; ++j) {
                if (total[j] < 0) {
                    if (!is_open) {
                        open = {};
                        open.nStartP = j;
                        is_open = true;
                    }
                    open.dSumVal += total[j];
                    ++open.nSize;
                } else if (is_open) {
                    open.nEndP = j - 1;
                    zones.push_back(open);
                    is_open = false;
                }
                if (j == n - 1 && is_open) {
                    open.nEndP = j;
                    zones.push_back(open);
                    is_open = false;
                }
            }
        });
        Rege_Trace("Merged J zone size=" + std::to_string(zones.size()));
        if (zones.empty()) Rege_Fail("No p-curve zone found!");
        size_t best = 0;
        for (size_t z = 1; z < zones.size(); ++z)
            if (zones[z].dSumVal < zones[best].dSumVal) best = z;
        const REGE_J_SUM_ZONE_DS& zone = zones[best];
        Log_Sum_Zone(zone, "Max Merged zone at" + std::to_string(best) + " ==>");

        const double dE_re = -zone.dSumVal;
        const int32_t nMaxZoneSize = zone.nSize;
        const double dSum_tms = first_tms * nMaxZoneSize / 1000;
        const double Ec = dSum_Of_DM_EC;
        dW_R = (dE_re - Ec) / dSum_tms;
        const double dRege = 136900 / dW_R;
        bFinalSuggest = dE_re > Ec;
        if (bFinalSuggest) {
            dSuggest_R_Max = dRege > VP0052_Max ? double(VP0052_Max) : dRege;
            dSuggest_R_Min = double(VP0052_Min);
            if (dRege < VP0052_Min) {
                // Never an inverted range: the drive cannot go below its minimum, so the
                // minimum is the suggestion, with the reason beside it.
                dSuggest_R_Max = double(VP0052_Min);
                Add_Rlt_Info(Str_Printf("  The computed resistance %f lies below the drive's minimum %d.", dRege,
                                        VP0052_Min));
            }
            Add_Rlt_Info(Str_Printf("  suggested range %f~%f, (E_re=%f,  Ec=%f)", dSuggest_R_Min, dSuggest_R_Max,
                                    dE_re, Ec));
        } else {
            dSuggest_R_Max = dSuggest_R_Min = 0.0;
            Rege_Trace(" (E_re< Ec)  (" + Rege_Shortest(dE_re) + " < " + Rege_Shortest(Ec) + ")");
            Add_Rlt_Info(Str_Printf("  (E_re< Ec)  (%f < %f)", dE_re, Ec));
        }
        const std::string rege_text = std::isfinite(dRege) ? Str_Printf("%f", dRege) : Rege_Shortest(dRege);
        Rege_Trace("  Calc rlt: " + Str_Printf("dE_re=%f, dSum_tms=%f, dW_R=%f, dRege=", dE_re, dSum_tms, dW_R) +
                   rege_text +
                   Str_Printf(", dSum_Of_DM_EC=%f,   nMaxZoneSize=%d, VP0052_Val=%d, VP0052_Min=%d, VP0052_Max=%d, ",
                              Ec, nMaxZoneSize, VP0052_Val, VP0052_Min, VP0052_Max));
        Rege_Trace("   " + Str_Printf("  finally: bFinalSuggest=%d, dSuggest_R_Min=%f, dSuggest_R_Max=%f, ",
                                      bFinalSuggest ? 1 : 0, dSuggest_R_Min, dSuggest_R_Max));
        Rege_Trace(std::string("Leave:") + kName);
        return 1;
    } catch (const platform::app_error& e) {
        Record_Failure(e.what());
        return 0;
    }
}
