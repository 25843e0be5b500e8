#include "Communication/MD_RTU_FRAME_2B0E.h"

#include <cstdio>
#include <cstring>
#include <exception>

void MD_RTU_FRAME_2B0E::MD_2B0E_OBJ_STRUCT::Reset()
{
    nSeed = nKey = nFinalState = 0;
    Raw.clear();
    Value.clear();
    nObjID = nRawLen = nValueLen = 0;
    Text.clear();
}

uint16_t MD_RTU_FRAME_2B0E::MD_2B0E_OBJ_STRUCT::Key_Of_Seed(uint16_t seed, const Comm_Scrambler_Params& p)
{
    const int r = p.nKeyRotation & 15;
    uint16_t rot = r == 0 ? seed : uint16_t((seed >> r) | (seed << (16 - r)));
    return uint16_t(rot + p.nKeyAddend);
}

uint16_t MD_RTU_FRAME_2B0E::MD_2B0E_OBJ_STRUCT::Decode_Value(uint8_t* out, const uint8_t* in, int count,
                                                             uint16_t key, const Comm_Scrambler_Params& p)
{
    uint8_t L = uint8_t(key & 0xFF), H = uint8_t(key >> 8);
    for (int i = 0; i < count; ++i) {
        uint8_t t = uint8_t(in[i] ^ L);
        out[i] = uint8_t(t ^ H);
        H = uint8_t(t + p.nByteAddend);
        L = uint8_t(L ^ (L >> (p.nByteShift & 7)));
    }
    return uint16_t(H << 8 | L);
}

bool MD_RTU_FRAME_2B0E::MD_2B0E_OBJ_STRUCT::Init(uint8_t id, uint8_t n, const uint8_t* bytes)
{
    Reset();
    nObjID = id;
    nRawLen = n;
    Raw.assign(bytes, bytes + n);
    Raw.push_back(0);
    if (n == 0) {
        nValueLen = 0;
        Value.assign(1, 0);
        return true;
    }
    if (id >= 0x80) {
        if (n < 2) {
            // Too short to hold its seed: an empty value, nothing to unscramble.
            nValueLen = 0;
            Value.assign(1, 0);
            return true;
        }
        const Comm_Scrambler_Params p = Comm_Settings::Scrambler();
        nValueLen = uint8_t(n - 2);
        nSeed = uint16_t(Raw[0] << 8 | Raw[1]);
        nKey = Key_Of_Seed(nSeed, p);
        Value.assign(size_t(nValueLen) + 1, 0);
        nFinalState = Decode_Value(Value.data(), Raw.data() + 2, nValueLen, nKey, p);
    } else {
        nValueLen = n;
        Value.assign(bytes, bytes + n);
        Value.push_back(0);
    }
    Value[nValueLen] = 0;
    return true;
}

bool MD_RTU_FRAME_2B0E::Clear()
{
    Objs.clear();
    nObjNum = 0;
    return true;
}

bool MD_RTU_FRAME_2B0E::Parse(const uint8_t* reply, int length)
{
    Clear();
    nFuncCode = nExcCode = nMEI = nReadDevIdCode = nConformity = nMoreFollows = nNextObjID = 0;
    ErrText.clear();
    char b[200];
    try {
        if (!reply || length < 2) throw std::string("object start pos >= source data size");
        nStation = reply[0];
        nFuncCode = reply[1];
        if (nFuncCode == 0xAB) {
            nExcCode = length > 2 ? reply[2] : 0;
            std::snprintf(b, sizeof b, "function_code=0x%X, exception_code=0x%X, ", nFuncCode, nExcCode);
            ErrText = std::string("Modbus response error function codes! ") + b;
            Clear();
            return false;
        }
        if (nFuncCode != 0x2B) {
            std::snprintf(b, sizeof b, "function_code=0x%X . ", nFuncCode);
            ErrText = std::string("Read Modbus response function code doesn't match! ") + b;
            Clear();
            return false;
        }
        if (length < 8) throw std::string("object start pos >= source data size");
        nMEI = reply[2];
        nReadDevIdCode = reply[3];
        nConformity = reply[4];
        nMoreFollows = reply[5];
        nNextObjID = reply[6];
        nObjNum = reply[7];
        Objs.assign(nObjNum, MD_2B0E_OBJ_STRUCT{});
        int p = 8;
        for (int i = 0; i < nObjNum; ++i) {
            if (p + 2 >= length) throw std::string("object start pos >= source data size");
            uint8_t id = reply[p];
            uint8_t n = reply[p + 1];
            if (p + 2 + n > length) throw std::string("object size  >= source data size");
            Objs[size_t(i)].Init(id, n, reply + p + 2);
            p += 2 + n;
        }
        return true;
    } catch (const std::string& t) {
        Clear();
        ErrText = t;
    } catch (...) {
        Clear();
        ErrText = "UNKE: load failed!";
    }
    return false;
}

std::string MD_RTU_FRAME_2B0E::To_String(uint8_t id) const
{
    for (const auto& o : Objs)
        if (o.nObjID == id && !o.Value.empty())
            return std::string(reinterpret_cast<const char*>(o.Value.data()),
                               strnlen(reinterpret_cast<const char*>(o.Value.data()), o.Value.size()));
    return {};
}
