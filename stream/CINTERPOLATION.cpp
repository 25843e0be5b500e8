/*
 * Fills the hole left by lost packets just before the next received sample is queued.
 * Set_Lost_Pkt_Num records the loss. Fill takes one snapshot of the channel values at a packet's
 * last sample index and another at index 0 while a loss is pending, then writes lost × n samples
 * into each queue once both exist. That write uses up the loss and both snapshots, so one loss is
 * filled once. Reset sizes the snapshot arrays, and channels beyond that size are left out.
 */
#include "stream/CINTERPOLATION.h"

#include "stream/CQueue_Short.h"
#include "stream/CSCOPE_PACKET_PARSER.h"

#include <cmath>
#include <exception>

void CINTERPOLATION::Setup(bool enable, int mode, int value)
{
    bEnable = enable;
    nMode = mode;
    dFixValue = double(value);
}

void CINTERPOLATION::Reset(int channels)
{
    bGapStartSet = false;
    bGapEndSet = false;
    int c = channels < 0 ? 0 : channels;
    pdGapStart.assign(size_t(c), 0.0);
    pdGapEnd.assign(size_t(c), 0.0);
    bReady = channels != 0;
}

bool CINTERPOLATION::Set_Lost_Pkt_Num(int n)
{
    // Disabling drops a pending loss at the next call, whereas a count of zero or less leaves it
    // standing.
    if (!bEnable) nLostPktNum = 0;
    else if (n > 0) nLostPktNum = n;
    return true;
}

template <class ValueOf>
int CINTERPOLATION::Fill(int i, int c, int n, ValueOf value_of, CQueue_Short* const* queues)
{
    // Never index past the arrays set up by Reset.
    if (c > int(pdGapStart.size())) c = int(pdGapStart.size());
    if (c < 0) c = 0;
    if (i == n - 1) {
        for (int k = 0; k < c; ++k) pdGapStart[size_t(k)] = value_of(k);
        bGapStartSet = true;
    }
    if (i == 0 && nLostPktNum > 0 && !bGapEndSet) {
        for (int k = 0; k < c; ++k) pdGapEnd[size_t(k)] = value_of(k);
        bGapEndSet = true;
    }
    if (nLostPktNum > 0 && bGapStartSet && bGapEndSet) {
        // Formed in 64 bits; each queue keeps at most its capacity of it.
        const int64_t m = int64_t(nLostPktNum) * n;
        nLostPktNum = 0;
        bGapStartSet = false;
        bGapEndSet = false;
        if (m <= 0) return 0;
        for (int k = 0; k < c; ++k) {
            CQueue_Short* q = queues ? queues[k] : nullptr;
            if (!q) continue;
            if (nMode == 1) {
                q->Push_Fill(0, dFixValue, m);
            } else if (nMode == 2) {
                const double before = pdGapStart[size_t(k)];
                // The step is a whole number: from 10 to 20 with m = 3, 10 / 4 truncates to 2 and
                // the fill is 12, 14, 16. A difference smaller than m + 1 gives step 0 and repeats
                // the start value.
                const double step = std::trunc((pdGapEnd[size_t(k)] - before) / double(m + 1));
                q->Push_Generated(m, 0, [&](int64_t j) { return before + double(j + 1) * step; });
            } else {
                q->Push_Fill(0, 0.0, m);
            }
        }
        return m > INT32_MAX ? INT32_MAX : int(m);
    }
    return 0;
}

int CINTERPOLATION::Fill_Gap(int i, int c, int n, const SCOPE_SAMPLE_DS*, CQueue_Short* const* queues)
{
    try {
        return Fill(i, c, n, [](int) { return 0.0; }, queues);
    } catch (const std::exception&) {
        return 0;
    }
}

int CINTERPOLATION::Fill_Gap_Samples(int i, int c, int n, const CSCOPE_PACKET_PARSER* parser,
                                     CQueue_Short* const* queues)
{
    try {
        return Fill(i, c, n, [&](int k) { return parser ? double(parser->Get_CH_Value(k)) : 0.0; }, queues);
    } catch (...) {
        return 0;
    }
}
