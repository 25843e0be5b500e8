// Small records that travel with the links: the header of a communication-manager
// packet and the address record of the TCP links.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class COMMGR_Pack_Header_DS {
public:
    uint32_t nFunctionID = 0;   // 0x0100 or 0x0107
    uint16_t nTag = 0;          // 0x7656 when connecting
    uint8_t Bytes4[4] = {};
    uint16_t nWord = 0;
    int16_t nDataLen = 0;
    std::vector<uint8_t> Data;  // owned data bytes (empty: none)
    int32_t nPackLen = 0;

    ~COMMGR_Pack_Header_DS() { Free(); }
    // 0x0100: 10; 0x0107: data length + 12; other ids: false, length unchanged.
    bool Calc_Pack_Length();
    void Free();
};

class IP_STRUCT {
public:
    std::string IP_Text;
    std::string Host_Text;
    int32_t nPort = 0;
};
