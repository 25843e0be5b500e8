/*
 * Bridges the hole that lost packets leave in a scope stream by pushing made-up samples into each
 * channel's queue. Reset sizes the per-channel edge values and must come first, since Fill handles
 * no more channels than it allotted. A loss count is then stored, and the sample calls, given
 * index i of n, keep a packet's last values as the gap's start and the next packet's first values
 * as its end. Once both are known, the gap is filled and the state cleared.
 */
#include "Communication/CINTERPOLATION.h"

#include "Scope/CQueue_Short.h"
#include "Scope/CSCOPE_PACKET_PARSER.h"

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
    // While enabled, a count of zero or less leaves a pending loss in place.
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
        // Lost packets times samples per packet, in 64 bits so the product cannot overflow before
        // the range check.
        const int64_t m64 = int64_t(nLostPktNum) * n;
        if (m64 <= 0 || m64 > (1 << 24)) {   // a gap no capture can hold: drop it
            nLostPktNum = 0;
            bGapStartSet = bGapEndSet = false;
            return 0;
        }
        const int m = int(m64);
        std::vector<double> fill(size_t(m), 0.0);
        for (int k = 0; k < c; ++k) {
            if (nMode == 1) {
                for (auto& v : fill) v = dFixValue;
            } else if (nMode == 2) {
                // The step is truncated to a whole number: from 0 to 10 with m = 3, 10 / 4 gives
                // 2, so the fill is 2, 4, 6.
                double step = double(int64_t((pdGapEnd[size_t(k)] - pdGapStart[size_t(k)]) / double(m + 1)));
                for (int j = 0; j < m; ++j) fill[size_t(j)] = pdGapStart[size_t(k)] + double(j + 1) * step;
            } else {
                for (auto& v : fill) v = 0.0;
            }
            if (queues && queues[k]) queues[k]->Push_Array_With_Tag(fill.data(), m, 0);
        }
        nLostPktNum = 0;
        bGapStartSet = false;
        bGapEndSet = false;
        // Samples added per channel, not their sum over channels.
        return m;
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
        // Parser channels count from 1, the queues from 0.
        return Fill(i, c, n, [&](int k) { return parser ? double(parser->Get_CH_Value(k + 1)) : 0.0; }, queues);
    } catch (...) {
        return 0;
    }
}
