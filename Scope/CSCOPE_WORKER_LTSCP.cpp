// Long-term capture: the term size, the samples ready to save, and one term file.
//
// A long-term capture is cut into terms of sec_period seconds, each saved as a scope file
// of its own while the stream goes on. A file holds one sample count for all its channels,
// so every channel of a term must stream at one rate, and a term takes only as many
// samples as every used channel has published (the receive thread publishes one channel
// after another; the next term takes what was still missing).
#include "Scope/CSCOPE_WORKER.h"

#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/LTSCP_Pending_Term.h"
#include "Scope/LTSCP_Term_Name.h"
#include "Scope/Scope_spec.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr const char* kOneRate = "Long term scope needs one rate for all CH!";
constexpr const char* kPeriodRange = "Long term period out of range!";
constexpr const char* kNoDataCH = "No data CH !";

// The rate in Hz every channel of the term streams at. The table's rate of the T30 type is
// a placeholder (each channel has its own rate), so there the channels' own rates count:
// the set-up marks every channel of that type used, so all of them must agree.
int64_t Term_Rate_HZ(const CSCOPE_WORKER& w)
{
    if (Is_HLLT_T30_Scope_Type(w.ScpType)) {
        int32_t khz = 0;
        bool first = true;
        for (int32_t i = 0; i < w.TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = w.Get_CH(i);
            if (!ch) continue;
            if (first) {
                khz = ch->nSampleHZK;
                first = false;
            } else if (ch->nSampleHZK != khz) {
                throw platform::app_error(kOneRate);
            }
        }
        if (khz <= 0) throw platform::app_error(kNoDataCH);
        return int64_t(khz) * 1000;
    }
    // A type the table does not know has no rate; the set-up refuses it with its reason.
    const SCOPE_RATE_TYPE_ITEM* item = CSCOPE_MANAGER::Get_Rate_Type_Item(w.ScpType);
    return item ? item->Rate_HZ : 0;
}

// Unsaved samples of one queue: written since its second read cursor.
int64_t Unsaved(const CSCP_CHITEM_II& ch)
{
    if (!ch.DataQue || ch.DataQue->nSize <= 0) return 0;
    return ch.DataQue->Get_Unread_Count();
}

} // namespace

bool CSCOPE_WORKER::LTSCP_Enable_Long_Scp(bool enable, int32_t seconds)
{
    try {
        LTSCP.bEnableLongTerm = enable;
        if (enable) {
            LTSCP.sec_period = seconds;
            LTSCP.nFileCnt = 0;
        }
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(std::string("Err_LT 1:") + e.what());
    }
    return false;
}

void CSCOPE_WORKER::LTSCP_Set_File_Path(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) {
        LTSCP.asDir.clear();
        LTSCP.asDefName = path;
        return;
    }
    LTSCP.asDir = path.substr(0, cut + 1);
    LTSCP.asDefName = path.substr(cut + 1);
}

int32_t CSCOPE_WORKER::LTSCP_Calc_Data_Size_From_Freq()
{
    try {
        // The queues hold 20 × ScpSec seconds: 41 to 60 seconds more than one term. Every
        // size is formed in 64 bits and checked before any queue is re-sized.
        const int64_t period = LTSCP.sec_period;
        const int64_t sec = period / 20 + 3;
        if (period < 0 || sec > std::numeric_limits<int16_t>::max()) throw platform::app_error(kPeriodRange);
        const int64_t size = Term_Rate_HZ(*this) * period;
        if (size > std::numeric_limits<int32_t>::max()) throw platform::app_error(kPeriodRange);

        ScpSec = int16_t(sec);
        if (!InitScp(DevInf_Scp, ScpType, -1)) throw platform::app_error("");
        LTSCP.size_period = int32_t(size);
        return LTSCP.size_period;
    } catch (const platform::app_error& e) {
        Log_Failure(std::string("Err_LT 3:") + e.what());
    }
    return -1;
}

int32_t CSCOPE_WORKER::LTSCP_Get_Current_Save_Size_Of_1CH()
{
    try {
        const CSCP_CHITEM_II* base = Find_Base_CH();
        if (!base) throw platform::app_error(kNoDataCH);
        if (!LTSCP.bEnableLongTerm) return 0;
        // The term file writes every used channel with one count: only what all of them
        // have published. A used channel without a queue has nothing to give.
        int64_t n = Unsaved(*base);
        for (int32_t i = 0; i < TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = Get_CH(i);
            if (ch && ch->Used) n = std::min(n, Unsaved(*ch));
        }
        return int32_t(std::min<int64_t>(n, LTSCP.size_period));
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return -1;
}

std::string LTSCP_Term_File_Name(const LONG_TERM_SCP_DS& lt, double now)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    platform::Decode_DateTime(now, y, mo, d, h, mi, s, ms);
    char name[96];
    std::snprintf(name, sizeof name, "LTerm(F%06d)-%04d-%02d-%02d-%d-%d-%d-%d", lt.nFileCnt, y, mo, d, h, mi, s, ms);
    return lt.asDir + lt.asDefName + "-" + name + ".scp";
}

int32_t CSCOPE_WORKER::LTSCP_Save_One_Term()
{
    std::unique_ptr<LTSCP_Pending_Term> term = LTSCP_Write_One_Term();
    return term ? LTSCP_Commit_Term(*term) : 0;
}

std::unique_ptr<LTSCP_Pending_Term> CSCOPE_WORKER::LTSCP_Write_One_Term()
{
    // A term number is spent even when its save fails: names are never reused.
    LTSCP.nFileCnt += 1;
    auto term = std::make_unique<LTSCP_Pending_Term>(LTSCP_Term_File_Name(LTSCP, platform::Now()));
    if (!term->file.LTSCP_Write_Long_Scp_Term(this, term->out)) return nullptr;
    return term;
}

int32_t CSCOPE_WORKER::LTSCP_Commit_Term(LTSCP_Pending_Term& term)
{
    return term.file.LTSCP_Commit_Long_Scp_Term(term.out) ? 1 : 0;
}
