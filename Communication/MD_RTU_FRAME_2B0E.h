// One parsed answer to Read Device Identification (function 0x2B, MEI type 0x0E).
// Private objects (id 0x80 and above) arrive scrambled behind a two-byte seed and are
// unscrambled while parsing; the unscrambler's parameters are settings.
#pragma once
#include "Communication/Comm_Settings.h"

#include <cstdint>
#include <string>
#include <vector>

class MD_RTU_FRAME_2B0E {
public:
    struct MD_2B0E_OBJ_STRUCT {
        uint8_t nObjID = 0;
        uint8_t nRawLen = 0;
        uint8_t nValueLen = 0;
        uint16_t nSeed = 0;
        uint16_t nKey = 0;
        uint16_t nFinalState = 0;
        std::vector<uint8_t> Raw;     // the n bytes as received and a zero byte
        std::vector<uint8_t> Value;   // the value and a zero byte
        std::string Text;

        bool Init(uint8_t id, uint8_t n, const uint8_t* bytes);
        void Reset();
        static uint16_t Decode_Value(uint8_t* out, const uint8_t* in, int count, uint16_t key,
                                     const Comm_Scrambler_Params& p);
        static uint16_t Key_Of_Seed(uint16_t seed, const Comm_Scrambler_Params& p);
    };

    uint8_t nStation = 0;
    uint8_t nFuncCode = 0;
    uint8_t nExcCode = 0;
    uint8_t nMEI = 0;
    uint8_t nReadDevIdCode = 0;
    uint8_t nConformity = 0;
    uint8_t nMoreFollows = 0;
    uint8_t nNextObjID = 0;
    uint8_t nObjNum = 0;
    std::vector<MD_2B0E_OBJ_STRUCT> Objs;
    std::string ErrText;

    bool Clear();
    bool Parse(const uint8_t* reply, int length);
    std::string To_String(uint8_t id) const;
};
