#include "Scope/CSCP_VCH_Convert.h"

#include "Scope/ArithmeticParser.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& reason) { throw platform::app_error(reason); }

// A queue that was never given a buffer has nothing to read and no cursor to move.
bool Readable(const CSCP_CHITEM_II* ch) { return ch && ch->DataQue && ch->DataQue->bAllocated; }

} // namespace

bool CSCP_VCH_Convert::Add_VCH_Setting(SVIRTUALCH setting)
{
    m_settings.push_back(std::move(setting));
    return true;
}

bool CSCP_VCH_Convert::Delete_VCH_Setting(int32_t n)
{
    if (n >= 0 && n < Get_VCH_Setting_Count()) m_settings.erase(m_settings.begin() + n);
    return true;
}

SVIRTUALCH& CSCP_VCH_Convert::Get_VCH_Setting(int32_t n)
{
    if (n < 0 || n >= Get_VCH_Setting_Count()) throw platform::app_error("invalid vector<T> subscript");
    return m_settings[size_t(n)];
}

// The editor checks nothing of the two bit numbers, so the mask is computed without
// walking the range: a run of `span` ones rotated to the start bit, which wraps past bit
// 31 to bit 0 as taking each bit number modulo 32 does.
uint32_t CSCP_VCH_Convert::Get_Bit_Mask(const SVIRTUALCH& s)
{
    const int64_t span = int64_t(s.nBitEnd) - int64_t(s.nBitStart) + 1;
    if (span < 1) return 0;
    if (span >= 32) return 0xFFFFFFFFu;
    const uint32_t run = uint32_t((uint64_t(1) << span) - 1);
    const unsigned r = unsigned(s.nBitStart) & 31u;
    return r == 0 ? run : uint32_t((run << r) | (run >> (32u - r)));
}

bool CSCP_VCH_Convert::ConvertDataToVCH(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) Fail("The scope worker is NULL!");
        // The link's receive thread writes the queues while a capture runs.
        if (worker->Is_Scope_Running()) Fail("The scope is running!");

        // Only the two numbers are kept: when no channel qualifies the base is a virtual
        // channel, which the next step deletes.
        const CSCP_CHITEM_II* base = worker->Find_Base_CH();
        if (!base) Fail("Can't find the base CH!");
        const int32_t n_samples = base->DataQue->nCount.load(std::memory_order_acquire);
        const int32_t capacity = base->DataQue->nSize;
        base = nullptr;

        if (!worker->Free_All_VCH()) Fail("Free old VCH failed!");

        for (size_t i = 0; i < m_settings.size(); ++i) {
            CSCP_CHITEM_II* v = worker->Create_One_VCH();
            if (!v) Fail("Faild to create a new VCH!");
            const SVIRTUALCH& s = m_settings[i];
            CQueue_Short& out = *v->DataQue;
            // A buffer that cannot be had leaves the item without samples; its pushes are
            // ignored and the run goes on.
            if (out.Create_Buffer(capacity)) out.Seek(0);
            v->nColor = s.nColor;
            v->Used = true;
            v->Show = true;
            if (s.nType == 1) {
                char name[120];
                std::snprintf(name, sizeof name, "CH[%d] Bit%d~Bit%d", s.nSrcCH + 1, s.nBitStart, s.nBitEnd);
                v->asChName = name;
            } else {
                v->asChName = s.strFormula;
            }

            if (s.strFormula.empty()) {
                CSCP_CHITEM_II* src = worker->Get_CH(s.nSrcCH);
                if (!src) Fail("The source CH of a bit range is out of range!");
                if (!src->Used) {
                    v->Used = false;
                    v->Show = false;
                    continue;
                }
                if (!Readable(src)) continue;
                CQueue_Short& in = *src->DataQue;
                const int32_t n = in.nCount.load(std::memory_order_acquire);
                in.Seek(0);
                const uint32_t mask = Get_Bit_Mask(s);
                const unsigned shift = unsigned(s.nBitStart) & 31u;
                for (int32_t k = 0; k < n; ++k) {
                    const uint32_t raw = uint32_t(formulaIntView(in.Read_Next()));
                    out.Push(double((raw & mask) >> shift));
                }
                continue;
            }

            v->Scaler = 0.001;
            v->asFormat = "%10.3f";
            const int32_t k_channels = worker->Get_CH_Count();
            std::vector<double> values(size_t(k_channels > 0 ? k_channels : 0), 0.0);
            std::vector<CSCP_CHITEM_II*> channels(values.size(), nullptr);
            for (int32_t c = 0; c < k_channels; ++c) {
                CSCP_CHITEM_II* ch = worker->Get_CH(c);
                if (!Readable(ch)) continue;   // reads as 0.0
                ch->DataQue->Seek(0);
                channels[size_t(c)] = ch;
            }
            ArithmeticParser parser;
            parser.setChCount(k_channels);
            if (!parser.SetFormula(s.strFormula)) Fail(parser.getErrorMessage());
            // A run of samples at a time: each channel's values of the run in a column of
            // its own (a channel without samples reads 0), evaluated together.
            constexpr int32_t kRun = 4096;
            std::vector<double> columns(values.size() * size_t(kRun), 0.0);
            std::vector<double> results(static_cast<size_t>(kRun));
            std::vector<const double*> column_at(values.size());
            for (size_t c = 0; c < values.size(); ++c) column_at[c] = columns.data() + c * size_t(kRun);
            for (int32_t k = 0; k < n_samples; k += kRun) {
                const int32_t run = std::min(kRun, n_samples - k);
                for (size_t c = 0; c < channels.size(); ++c)
                    if (CSCP_CHITEM_II* ch = channels[c]) {
                        double* column = columns.data() + c * size_t(kRun);
                        for (int32_t i = 0; i < run; ++i) column[i] = ch->DataQue->Read_Next() * ch->Scaler;
                    }
                const int32_t done = parser.calculate_block(results.data(), run, k_channels, column_at.data());
                for (int32_t i = 0; i < done; ++i) results[size_t(i)] *= 1000.0;
                out.Push_Array(results.data(), done);
                if (done < run) Fail(parser.getErrorMessage());
            }
        }
        m_lastFailure.clear();
        return true;
    } catch (const std::exception& e) {
        m_lastFailure = e.what();
    }
    return false;
}
