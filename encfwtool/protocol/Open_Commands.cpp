#include "protocol/Open_Commands.h"

#include "protocol/Tav_Commands.h"

namespace encfw::open {

using namespace encfw::tav;

int enable_memory_write(const Link& l)
{
    if (!l.has(Code_Role::Memory_Write_Key)) return 0;
    return l.request(kEnableWrite, l.code(Code_Role::Memory_Write_Key), kCommandByte, 3, 3, 8);
}

int disable_memory_write(const Link& l, Kvr_Model& self)
{
    if (!l.request(kDisableWrite, 0, kCommandByte, kNone, kNone, 8)) return 0;
    return self.Wait_Tunnel_Idle();
}

int setting_fe(const Link& l, Kvr_Model& self, int value)
{
    if (!l.request(kSetting, ((value << 8) | 0xFE) & 0xFFFF, kCommandByte, kNone, 1, 8)) return 0;
    if (!self.Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_ACK, 2, w)) return 0;
    return w[0] == 0 ? 1 : 0;
}

int setting_fa(const Link& l, int value)
{
    return l.request(kSetting, ((value << 8) | 0xFA) & 0xFFFF, kCommandByte, kNone, kNone, 8);
}

int write_dword(const Link& l, Kvr_Model& self, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int k = 0; k < 3; ++k) {
        const int byte = int((v >> (8 * k)) & 0xFF);
        if (!l.request(kSetting, (byte << 8) | (6 + k), kCommandByte, 3, 3, 8)) return 0;
        if (!self.Wait_Encoder_Ready(500)) return 0;
    }
    return 1;
}

int read_memory_8(const Link& l, int32_t* values)
{
    if (!values) return 0;
    if (!l.request(kSelectBank, 0x24, kCommandByte, 2, 2, 8)) return 0;
    for (int i = 0; i < 8; ++i) {
        int32_t r[2] = {};
        l.request(i, 0, kReadBank, 6, 6, 6);   // none of these results is tested
        l.rd(T_RESULT, 2, r);
        values[i] = r[0] & 0xFF;
    }
    return 1;
}

int read_bank_word_4c(const Link& l, Kvr_Model& self, int bank, int32_t* value)
{
    if (!l.request(kSelectBank, bank, kCommandByte, 2, 2, 8)) return 0;
    if (!l.request(0x4C, 0, kReadBank, kNone, kNone, 8)) return 0;
    if (!self.Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = (w[0] & 0xFFFF) >> 8;
    pause(3);
    return 1;
}

int read_block_2200(const Link& l, Kvr_Model& self, int32_t* values)
{
    if (!values) return 0;
    if (!l.request(kSelectBank, 0x22, kCommandByte)) return 0;
    pause(8);
    if (!self.Wait_Tunnel_Idle()) return 0;
    for (int i = 0; i < 128; ++i) {
        if (!l.request(i, 0, kReadBank, kNone, kNone, 8)) return 0;
        if (!self.Wait_Tunnel_Idle()) return 0;
        int32_t r[4] = {};
        if (!l.rd(T_RESULT, 4, r)) return 0;
        values[i] = r[0] * 256 + r[2];
    }
    return 1;
}

int store(const Link& l, Kvr_Model& self, int wait)
{
    if (!l.has(Code_Role::Store_Key)) return 0;
    if (!l.request(kStore, l.code(Code_Role::Store_Key), kCommandByte)) return 0;
    return wait > 0 ? self.Wait_Encoder_Ready(wait) : 1;
}

int read_counter(const Link& l, int n, int32_t* value)
{
    struct Selection {
        int times, a, b, c;
    };
    static const Selection kSelections[4] = {{3, 2, 2, 8}, {3, kNone, kNone, 10}, {1, kNone, kNone, 15},
                                             {1, kNone, kNone, 8}};
    const Selection& s = kSelections[n & 3];
    for (int t = 0; t < s.times; ++t)
        if (!l.request(kSelectCounter, 0x1D + n, kCommandByte, s.a, s.b, s.c)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = dword(w);
    pause(10);
    return 1;
}

int read_position(const Link& l, int parameter, int32_t* value)
{
    if (!l.request(kSelectParameter, parameter, kCommandByte, 2, 2, 8)) return 0;
    int32_t ack[2] = {};
    l.rd(T_ACK, 2, ack);   // not tested: a failed read leaves 0
    if (ack[0] != 0) return 0;
    if (!l.request(0, 0, kFetchParameter, 2, 2, 8)) return 0;
    int32_t a[2] = {}, b[2] = {};
    l.rd(T_RESULT, 2, a);   // neither read is tested; a failed one reads 0
    pause(2);
    l.rd(T_RESULT_HI, 2, b);
    pause(2);
    if (value) *value = int32_t(uint32_t(a[0] & 0xFFFF) << 16 | uint32_t(b[0] & 0xFFFF));
    return 1;
}

int calibrate(const Link& l, Kvr_Model& self, uint8_t* step)
{
    if (!l.has(Code_Role::Tav_Calibration_Keys, 2)) return 0;
    uint8_t spare = 0;
    uint8_t& st = step ? *step : spare;
    if (!l.request(l.code(Code_Role::Tav_Calibration_Keys, 0), l.code(Code_Role::Tav_Calibration_Keys, 1), kCalibrate,
                   10, 10, 10))
        return 0;
    pause(1500);
    if (!self.Wait_Encoder_Ready(5000)) {
        st = 6;
        return 0;
    }
    st = 1;
    int32_t value = 0;
    if (!self.Read_Temperature_Correction(&value)) {
        st = 3;
        return 0;
    }
    pause(50);
    return 1;
}

int calibrate_vel_words(const Link& l, Kvr_Model& self, uint8_t* step)
{
    return tav::calibrate_vel_words(l, self, step, 4000);
}

int read_revision(const Link& l, int32_t* value)
{
    l.wr(T_COMMAND, kRevision);   // not tested
    pause(10);
    int32_t r[4] = {};
    l.rd(T_RESULT, 4, r);   // not tested: a failed read leaves zeros
    if (value) *value = (r[0] & 0xFF) * 256 + r[2];
    return 1;
}

} // namespace encfw::open
