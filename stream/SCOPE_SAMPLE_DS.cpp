#include "stream/SCOPE_SAMPLE_DS.h"

#include <cstring>

int32_t SCOPE_SAMPLE_DS::Get_I16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

int32_t SCOPE_SAMPLE_DS::Get_I32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

SCOPE_SAMPLE_DS::SCOPE_SAMPLE_DS()
{
    // The word layout of a capture (channel 1 at 0, 3 at 2, 2 at 4, 4 at 6, then the
    // same for 5..8), 16-bit until the capture controller decides otherwise.
    static const int pos[CHANNELS] = {0, 4, 2, 6, 8, 12, 10, 14};
    for (int i = 0; i < CHANNELS; ++i) {
        nCH_Pos[i] = pos[i];
        CH_Getter[i] = &Get_I16;
        nCH_Pos_Saved[i] = nCH_Pos[i];
        CH_Getter_Saved[i] = CH_Getter[i];
    }
}

bool SCOPE_SAMPLE_DS::Set_Channel(int ch, int offset, bool is32)
{
    int width = is32 ? 4 : 2;
    if (ch < 1 || ch > CHANNELS || offset < 0 || 1 + offset + width > BYTES) return false;
    nCH_Pos[ch - 1] = offset;
    CH_Getter[ch - 1] = is32 ? &Get_I32 : &Get_I16;
    return true;
}

int32_t SCOPE_SAMPLE_DS::Get_CH_Value(int ch) const
{
    if (ch < 1 || ch > CHANNELS) return 0;
    Getter g = CH_Getter[ch - 1];
    return g ? g(Bytes + 1 + nCH_Pos[ch - 1]) : 0;
}

void SCOPE_SAMPLE_DS::Load(const uint8_t* src, int n) { std::memcpy(Bytes + 1, src, size_t(n)); }

void SCOPE_SAMPLE_DS::Load_Tail_10(const uint8_t* src) { std::memcpy(Bytes + TAIL_POS, src, 10); }

void SCOPE_SAMPLE_DS::Clear_Bytes() { std::memset(Bytes, 0, sizeof(Bytes)); }
