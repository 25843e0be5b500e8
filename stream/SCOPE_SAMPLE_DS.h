// The device's record of one scope sample: the raw bytes of the current sample and, per
// channel, where its value lies in them and how wide it is. The links' loaders copy each
// sample's bytes in; the channel values are read through the channel getters.
#pragma once
#include <cstdint>

class SCOPE_SAMPLE_DS {
public:
    static constexpr int BYTES = 50;      // position 0, the sample from 1, the tail at 40..49
    static constexpr int TAIL_POS = 40;
    static constexpr int CHANNELS = 8;

    using Getter = int32_t (*)(const uint8_t*);
    static int32_t Get_I16(const uint8_t* p);   // signed little-endian 16-bit
    static int32_t Get_I32(const uint8_t* p);   // signed little-endian 32-bit

    SCOPE_SAMPLE_DS();

    uint8_t Bytes[BYTES] = {};
    // Per channel: the offset of its first byte within the sample (position 1 is offset 0).
    int nCH_Pos[CHANNELS] = {};
    int nCH_Pos_Saved[CHANNELS] = {};
    Getter CH_Getter[CHANNELS] = {};
    Getter CH_Getter_Saved[CHANNELS] = {};

    // Places channel ch (1..8) at an offset of the sample with a 16- or 32-bit reader.
    // False when the value would not lie inside the sample bytes.
    bool Set_Channel(int ch, int offset, bool is32);

    // The value of channel ch (1..8) in the current sample; 0 for another channel number.
    int32_t Get_CH_Value(int ch) const;

    void Load_Bytes_4(const uint8_t* src) { Load(src, 4); }
    void Load_Bytes_8(const uint8_t* src) { Load(src, 8); }
    void Load_Bytes_9(const uint8_t* src) { Load(src, 9); }
    void Load_Bytes_16(const uint8_t* src) { Load(src, 16); }
    void Load_Bytes_32(const uint8_t* src) { Load(src, 32); }
    void Load_Tail_10(const uint8_t* src);
    void Clear_Bytes();

private:
    void Load(const uint8_t* src, int n);
};
