/*
 * Gives each channel a byte position and a read function, so that its value can be taken from
 * whichever sample set lies in PktBuf at the moment. initAllocation drops all readers, so the
 * Decide or Setup calls for the layout have to follow it. After that the copy methods replace the
 * bytes and Get_CH_Value reads them afresh at each call, without keeping a value.
 */
#include "stream/CSCOPE_PACKET_PARSER.h"

#include "app/ErrMsg.h"

#include <cstdio>
#include <new>

CSCOPE_PACKET_PARSER::CSCOPE_PACKET_PARSER() { StreamInfo.Clear(); }

CSCOPE_PACKET_PARSER::~CSCOPE_PACKET_PARSER() { Free_Allocation(); }

void CSCOPE_PACKET_PARSER::Free_Allocation()
{
    pValuePos.clear();
    pGetter.clear();
    pDataType.clear();
    pSampleHZK.clear();
    nCount = 0;
}

bool CSCOPE_PACKET_PARSER::initAllocation(int32_t n)
{
    Free_Allocation();
    if (n < 0) n = 0;
    try {
        pValuePos.assign(size_t(n), -1);
        pGetter.assign(size_t(n), nullptr);
        pDataType.assign(size_t(n), CDT_NONE);
        pSampleHZK.assign(size_t(n), 0);
    } catch (const std::bad_alloc&) {
        Free_Allocation();
        return false;
    }
    nCount = n;
    return true;
}

int32_t CSCOPE_PACKET_PARSER::Get_Value_32(const CSCOPE_PACKET_PARSER& p, int pos)
{
    int32_t v;
    std::memcpy(&v, p.PktBuf + pos, 4);
    return v;
}

int32_t CSCOPE_PACKET_PARSER::Get_Value_16(const CSCOPE_PACKET_PARSER& p, int pos)
{
    int16_t v;
    // memcpy allows odd positions, and the return widens the value with its sign.
    std::memcpy(&v, p.PktBuf + pos, 2);
    return v;
}

void CSCOPE_PACKET_PARSER::Set_Reader(int32_t i, bool is32, int32_t pos)
{
    if (i < 0 || i >= nCount) return;
    pGetter[size_t(i)] = is32 ? &Get_Value_32 : &Get_Value_16;
    pDataType[size_t(i)] = is32 ? 2 : 1;
    pValuePos[size_t(i)] = pos;
}

void CSCOPE_PACKET_PARSER::Decide_CH_Get_Func(int32_t i, bool is32)
{
    // Only eight positions exist in a set; a ninth channel or later gets no reader (its
    // value reads 0).
    if (i >= 0 && i < 8) Set_Reader(i, is32, OffsetTable[i]);
    char t[96];
    std::snprintf(t, sizeof t, "Decide_CH_Get_Func() : CH[%d] b32=%d, CH_DataType=%d", int(i), int(is32),
                  (i >= 0 && i < nCount) ? int(pDataType[size_t(i)]) : 0);
    ErrMsg::Log_Trace(t);
}

void CSCOPE_PACKET_PARSER::Decide_CH_Get_Func_HLT(int32_t i, bool is32)
{
    // The four positions repeat for each group of four channels: channel 6 reads at
    // OffsetTable[2], which is 3.
    if (i >= 0) Set_Reader(i, is32, OffsetTable[i % 4]);
}

void CSCOPE_PACKET_PARSER::Setup_Type_405()
{
    // Consecutive 32-bit values; only as many as the set's bytes hold.
    for (int32_t i = 0; i < nCount; ++i) {
        // Channel 11 reads bytes 45 to 48 and still fits into the 50; channel 12 would need 49 to
        // 52 and gets no reader.
        const int32_t pos = 1 + 4 * i;
        if (pos + 4 <= PKT_BUF_SIZE) Set_Reader(i, true, pos);
    }
}

int32_t CSCOPE_PACKET_PARSER::Get_CH_Value(int32_t i) const
{
    if (i < 0 || i >= nCount) return 0;
    const Getter g = pGetter[size_t(i)];
    const int32_t pos = pValuePos[size_t(i)];
    if (!g || pos < 0) return 0;
    return g(*this, pos);
}
