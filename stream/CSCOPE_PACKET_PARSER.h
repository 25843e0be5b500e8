// The packet parser embedded in each scope decoder. It keeps the bytes of the current
// sample set of a serial packet and knows, per channel, where in them the channel's value
// sits and how to read it (signed 16 or 32 bits, little-endian). For the Ethernet kinds
// it holds the per-channel data type codes and rates and a copy of the capture's stream
// format record.
//
// Pair-word layout: a copied set starts at index 1 of PktBuf; channel k's value is at
// OffsetTable[k] (bytes 0, 4, 2, 6, 8, 12, 10, 14 of the set), so a 32-bit channel k
// takes the room of channel k + 2.
#pragma once
#include "stream/HLLT_SCOPE_INFO.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Data type codes of the Ethernet layouts (width codes 1 and 2 of the serial set-up rules
// share the table's slots).
enum : int32_t {
    CDT_NONE = 0,
    CDT_INT8 = 1,
    CDT_INT16 = 2,
    CDT_INT32 = 3,
    CDT_INT64 = 4,
    CDT_UINT8 = 5,
    CDT_UINT16 = 6,
    CDT_UINT32 = 7,
    CDT_UINT64 = 8,
    CDT_FLOAT32 = 9,
    CDT_FLOAT64 = 10,
    CDT_BOOLEAN = 11,
};

class CSCOPE_PACKET_PARSER {
public:
    using Getter = int32_t (*)(const CSCOPE_PACKET_PARSER& p, int pos);
    static constexpr int PKT_BUF_SIZE = 50;

    CSCOPE_PACKET_PARSER();
    ~CSCOPE_PACKET_PARSER();
    CSCOPE_PACKET_PARSER(const CSCOPE_PACKET_PARSER&) = delete;
    CSCOPE_PACKET_PARSER& operator=(const CSCOPE_PACKET_PARSER&) = delete;

    std::vector<int32_t> pValuePos;   // -1: not set
    std::vector<Getter> pGetter;
    uint8_t PktBuf[PKT_BUF_SIZE] = {};
    int32_t nCount = 0;
    HLLT_SCOPE_INFO StreamInfo;
    std::vector<int32_t> pDataType;
    std::vector<int32_t> pSampleHZK;
    static constexpr int32_t OffsetTable[8] = {1, 5, 3, 7, 9, 13, 11, 15};

    bool initAllocation(int32_t n);
    void Free_Allocation();
    void Clear_Buffer() { std::memset(PktBuf, 0, sizeof PktBuf); }

    void Copy_Packet_4(const uint8_t* s) { std::memcpy(PktBuf + 1, s, 4); }
    void Copy_Packet_8(const uint8_t* s) { std::memcpy(PktBuf + 1, s, 8); }
    void Copy_Packet_9(const uint8_t* s) { std::memcpy(PktBuf + 1, s, 9); }
    void Copy_Packet_16(const uint8_t* s) { std::memcpy(PktBuf + 1, s, 16); }
    void Copy_Packet_32(const uint8_t* s) { std::memcpy(PktBuf + 1, s, 32); }
    void Copy_Status_10(const uint8_t* s) { std::memcpy(PktBuf + 40, s, 10); }

    void Decide_CH_Get_Func(int32_t i, bool is32);
    void Decide_CH_Get_Func_HLT(int32_t i, bool is32);
    void Setup_Type_405();

    // Channel i's value in the current set; 0 for a channel without a reader.
    int32_t Get_CH_Value(int32_t i) const;

    static int32_t Get_Value_32(const CSCOPE_PACKET_PARSER& p, int pos);
    static int32_t Get_Value_16(const CSCOPE_PACKET_PARSER& p, int pos);

private:
    void Set_Reader(int32_t i, bool is32, int32_t pos);
};
