// A scope window's virtual-channel settings and their conversion into virtual-channel items
// of its capture worker: a bit range of one channel, or a formula over all channels
// evaluated a block of samples at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CSCOPE_WORKER;

// One virtual-channel setting, copied member by member.
struct SVIRTUALCH {
    int32_t nType = 0;     // 1 bit range, 2 formula, 0 no method chosen: decides the name only
    int32_t nSrcCH = 0;    // bit range: source channel, counted from 0
    int32_t nBitStart = 0; // bit range: lowest bit, also the shift of the masked value
    int32_t nBitEnd = 0;   // bit range: highest bit, included
    int32_t nColor = 0;
    uint8_t bFlag = 0;     // always 0
    std::string strFormula; // not empty: computed as a formula whatever nType says
};

class CSCP_VCH_Convert {
public:
    CSCP_VCH_Convert() = default;
    ~CSCP_VCH_Convert() = default;

    bool Add_VCH_Setting(SVIRTUALCH setting);
    bool Delete_VCH_Setting(int32_t n);
    int32_t Get_VCH_Setting_Count() const { return int32_t(m_settings.size()); }
    // Setting n, changed in place by the editor; an index outside the list raises
    // "invalid vector<T> subscript".
    SVIRTUALCH& Get_VCH_Setting(int32_t n);

    // Bits nBitStart to nBitEnd set, each bit number taken modulo 32; 0 when the range is
    // empty, all ones for a range of 32 bits or more.
    static uint32_t Get_Bit_Mask(const SVIRTUALCH& s);

    // Replaces every virtual-channel item of the worker by one item per setting. False
    // after the first failure (what was made before it stays), and false without a change
    // while the worker's capture runs. The reason is kept in Last_Failure().
    bool ConvertDataToVCH(CSCOPE_WORKER* worker);
    const std::string& Last_Failure() const { return m_lastFailure; }

    std::vector<SVIRTUALCH> m_settings;

private:
    std::string m_lastFailure;
};
