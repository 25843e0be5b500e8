#include "protocol/Tav_Commands.h"

#include "platform/CodePage.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace encfw::tav {

int read_tunnel_generation(const Link& l, int32_t* raw, int32_t* generation)
{
    int32_t w[2] = {};
    if (!l.rd(T_GENERATION, 2, w)) return 0;
    if (raw) *raw = w[0];
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", unsigned(w[0] & 0xFFFF));
    int g = 0;
    if (hex[0] == 'a') g = 1;
    else if (hex[0] == 'b') g = 2;
    if (!g) return 0;
    if (generation) *generation = g;
    return 1;
}

int enable_memory_write(const Link& l, int a, int b, int c)
{
    if (!l.has(Code_Role::Memory_Write_Key)) return 0;
    return l.request(0x65, l.code(Code_Role::Memory_Write_Key), 8, a, b, c);
}

int disable_memory_write(const Link& l, Kvr_Model& self, int a, int b)
{
    if (!l.request(0xF4, 0, 8, a, b, 8)) return 0;
    return self.Wait_Tunnel_Idle();
}

namespace {
std::wstring text_of(const char* bytes)
{
    try {
        return platform::utf8_to_wide(platform::to_utf8(std::string(bytes), platform::ansi_code_page()));
    } catch (const std::exception&) {
        return {};
    }
}
} // namespace

int read_barcode(const Link& l, int first, int polls, int a, int b, std::wstring* text)
{
    char buf[40] = {};
    for (int n = 0; n < 9; ++n) {
        if (polls == 0) {
            if (!l.request(first + n, 0, 10, a, b, 7)) return 0;
        } else {
            for (int p = 0; p < polls; ++p) {
                if (!l.request(first + n, 0, 10, kNone, kNone, 7)) return 0;
                int32_t ack[2] = {};
                l.rd(T_ACK, 2, ack);   // not tested: a failed read leaves 0 0
                if (ack[0] == 0 && ack[1] == 0) break;
            }
        }
        int32_t w[2] = {};
        if (!l.rd(T_RESULT, 2, w)) return 0;
        buf[2 * n] = char((w[0] >> 8) & 0xFF);
        buf[2 * n + 1] = char(w[0] & 0xFF);
        pause(1);
    }
    if (text) *text = text_of(buf);
    return 1;
}

bool barcode_bytes(const std::wstring& text, std::string& bytes)
{
    try {
        const std::string utf8 = platform::wide_to_utf8(text);
        if (platform::utf8_to_wide(utf8) != text) return false;   // not a whole text (a lone surrogate)
        const std::string cp = platform::ansi_code_page();
        bytes = platform::from_utf8(utf8, cp);
        // A character the code page has no byte for would be written as its default
        // character: refused, as is a text longer than the nine words hold.
        if (platform::to_utf8(bytes, cp) != utf8) return false;
        if (bytes.find('\0') != std::string::npos) return false;
    } catch (const std::exception&) {
        return false;
    }
    return bytes.size() <= 18;
}

int write_barcode(Kvr_Model& self, int first, const std::wstring& text, Barcode_Enable enable)
{
    std::string bytes;
    if (!barcode_bytes(text, bytes)) return 0;
    uint8_t buf[20] = {};
    std::memcpy(buf, bytes.data(), bytes.size());
    if (enable == Barcode_Enable::Once && !self.Enable_Memory_Write()) return 0;
    for (int i = 0; i < 9; ++i) {
        if (enable == Barcode_Enable::Before_Each) {
            self.Enable_Memory_Write();
            pause(2);
        }
        if (!self.Write_Encoder_Word(first + i, buf[2 * i] << 8 | buf[2 * i + 1])) return 0;
    }
    return 1;
}

int read_word(const Link& l, int address, uint16_t* value)
{
    if (!l.request(address, 0, 10, kNone, kNone, 8)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    pause(1);
    if (value) *value = uint16_t(w[0]);
    return 1;
}

int read_word_framed(const Link& l, Kvr_Model& self, int address, uint16_t* value)
{
    if (!l.frame(address, 0, 10)) return 0;
    pause(5);
    if (!self.Wait_Tunnel_Idle()) return 0;
    int32_t r[4] = {};
    if (!l.rd(T_RESULT, 4, r)) return 0;
    if (value) *value = uint16_t(r[0]);
    pause(1);
    return 1;
}

int read_tunnel_temperature(const Link& l, Kvr_Model& self, int32_t* value)
{
    if (!l.request(0xE9, 1, 8, 2, 2, 10)) return 0;
    if (!self.Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = w[0];
    return 1;
}

int write_word(const Link& l, Kvr_Model& self, int address, int value, int a, int b, int c)
{
    if (!l.request(address, value, 9, a, b, c)) return 0;
    return self.Wait_Tunnel_Idle();
}

int write_encoder_table(Kvr_Model& self, const uint16_t* words)
{
    if (!words) return 0;
    for (int i = 0; i < 128; ++i)
        if (!self.Write_Encoder_Word(i, words[i])) return 0;
    return 1;
}

int read_encoder_id(Kvr_Model& self, int hiWord, int loWord, int32_t* value)
{
    uint16_t hi = 0, lo = 0;
    if (!self.Read_Encoder_Word(hiWord, &hi)) return 0;
    if (!self.Read_Encoder_Word(loWord, &lo)) return 0;
    if (value) *value = int32_t(uint32_t(hi) << 16 | lo);
    return 1;
}

int write_word_enabled(Kvr_Model& self, int word, int value)
{
    self.Enable_Memory_Write();
    if (!self.Write_Encoder_Word(word, value)) return 0;
    pause(10);
    return 1;
}

int setting_fe(const Link& l, Kvr_Model& self, int value, int a, bool readAck)
{
    if (!l.request(0xAF, value * 256 + 0xFE, 8, a, 1, 8)) return 0;
    const int idle = self.Wait_Tunnel_Idle();
    if (!readAck) return idle;
    if (!idle) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_ACK, 2, w)) return 0;
    return w[0] == 0 ? 1 : 0;
}

int setting_fa(const Link& l, int value, bool checked)
{
    if (!l.request(0xAF, value * 256 + 0xFA, 8, kNone, kNone, 8)) return 0;
    if (!checked) return 1;
    int32_t r[6] = {};
    if (!l.rd(T_ACK, 6, r)) return 0;
    return r[0] == 0 && (r[2] & 0xFF) != 12 ? 1 : 0;
}

int setting_acked(const Link& l, int word, int a, int b, int c)
{
    if (!l.request(0xAF, word, 8, a, b, c)) return 0;
    return l.ack_clear();
}

int setting_idle(const Link& l, Kvr_Model& self, int word, int a, int b, int c)
{
    if (!l.request(0xAF, word, 8, a, b, c)) return 0;
    return self.Wait_Tunnel_Idle();
}

int read_memory_8(const Link& l, int page, bool lowByte, int single, int32_t* values)
{
    if (!values) return 0;
    if (!l.request(0x46, page, 8, 2, 2, 8)) return 0;
    const int from = single >= 0 ? single : 0, to = single >= 0 ? single : 7;
    for (int k = from; k <= to; ++k) {
        int32_t r[4] = {};
        l.request(k, 0, 12, 6, 6, 6);   // none of these results is tested
        l.rd(T_RESULT, lowByte ? 2 : 4, r);
        values[single >= 0 ? 0 : k] = lowByte ? (r[0] & 0xFF) : word12(r);
    }
    return 1;
}

int read_counter(const Link& l, int item, int times, int a, int b, int c, int32_t* value)
{
    for (int t = 0; t < times; ++t)
        if (!l.request(0xE9, item, 8, a, b, c)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = dword(w);
    pause(10);
    return 1;
}

int read_position(const Link& l, int param, int settle, int32_t* value)
{
    if (!l.request(0xD7, param, 8, 2, 2, 8)) return 0;
    int32_t ack[2] = {};
    l.rd(T_ACK, 2, ack);   // not tested
    if (ack[0] != 0) return 0;
    pause(settle);
    if (!l.request(0, 0, 7, 2, 2, 8)) return 0;
    int32_t a[2] = {}, b[2] = {};
    l.rd(T_RESULT, 2, a);
    pause(2);
    l.rd(T_RESULT_HI, 2, b);
    pause(2);
    const uint32_t raw = uint32_t(a[0] & 0xFFFF) << 16 | uint32_t(b[0] & 0xFFFF);
    // Truncated toward zero and kept to 32 bits.
    if (value) *value = int32_t(uint32_t(uint64_t(double(raw) * 3.2768)));
    return 1;
}

int read_position_b_polled(const Link& l, int perPass, int32_t* value)
{
    if (value) *value = 0;
    bool idle = false;
    for (int pass = 0; pass < 30 && !idle; ++pass) {
        for (int k = 0; k < perPass; ++k)
            if (!l.request(0, 0, 3, kNone, kNone, 6)) return 0;
        int32_t ack[2] = {};
        l.rd(T_ACK, 2, ack);   // not tested
        idle = ack[0] == 0 && ack[1] == 0;
    }
    if (!idle) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = signed16(w[0]);
    return 1;
}

int read_position_b_e3(const Link& l, bool clearFirst, int32_t* value)
{
    if (clearFirst && value) *value = 0;
    if (!l.request(0, 0, 0xE3, kNone, kNone, 4)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = signed16(w[0]);
    return 1;
}

int read_page_word_4c(const Link& l, Kvr_Model& self, int page, bool whole, int32_t* value)
{
    if (!l.request(0x46, page, 8, 2, 2, 8)) return 0;
    if (!l.request(0x4C, 0, 12, kNone, kNone, 8)) return 0;
    if (!self.Wait_Tunnel_Idle()) return 0;
    int32_t r[4] = {};
    if (!l.rd(T_RESULT, whole ? 4 : 2, r)) return 0;
    if (value) *value = whole ? word12(r) : (r[0] & 0xFFFF) >> 8;
    pause(3);
    return 1;
}

int read_block_2200(const Link& l, Kvr_Model& self, int count, bool asRead, int32_t* values)
{
    if (!values && count > 0) return 0;
    if (!l.request(0x46, 0x22, 8, kNone, kNone, 8)) return 0;
    if (!self.Wait_Tunnel_Idle()) return 0;
    for (int k = 0; k < count; ++k) {
        if (!l.request(k, 0, 12, kNone, kNone, 8)) return 0;
        if (!self.Wait_Tunnel_Idle()) return 0;
        int32_t r[4] = {};
        if (!l.rd(T_RESULT, 4, r)) return 0;
        values[k] = asRead ? r[0] * 256 + r[2] : word12(r);
    }
    return 1;
}

int calibrate_tav(const Link& l, Kvr_Model& self, uint8_t* step)
{
    if (!l.has(Code_Role::Tav_Calibration_Keys, 2)) return 0;
    uint8_t spare = 0;
    uint8_t& st = step ? *step : spare;
    if (!l.request(l.code(Code_Role::Tav_Calibration_Keys, 0), l.code(Code_Role::Tav_Calibration_Keys, 1), 11, 10, 10,
                   10))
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
    if (uint32_t(value) >= 256 && !self.Reset_Temperature_Correction()) {
        st = 3;
        return 0;
    }
    pause(50);
    return 1;
}

int calibrate_vel_words(const Link& l, Kvr_Model& self, uint8_t* step, int ready_budget)
{
    if (!l.has(Code_Role::Calibration_Keys, 2) || !l.has(Code_Role::Correction_Reset_Key)) return 0;
    uint8_t spare = 0;
    uint8_t& st = step ? *step : spare;
    if (!l.request(l.code(Code_Role::Calibration_Keys, 0), l.code(Code_Role::Calibration_Keys, 1), 0xB0, 10, 10, 10))
        return 0;
    pause(1500);
    if (!self.Wait_Encoder_Ready(ready_budget)) {
        st = 6;
        return 0;
    }
    st = 1;
    if (!l.wr(T_INDEX, 0x244C)) st = 3;
    if (!l.wr(T_COMMAND, 0xC0)) st = 3;
    pause(8);
    if (!self.Wait_Tunnel_Idle()) st = 3;
    int32_t r[4] = {};
    if (!l.rd(T_RESULT, 4, r)) {
        st = 3;
        r[0] = 0;
    }
    if ((r[0] & 0xFFFF) > 255) {
        if (!l.wr(T_INDEX, l.code(Code_Role::Correction_Reset_Key))) st = 3;
        if (!l.wr(T_COMMAND, 0x8E)) st = 3;
        pause(10);
        if (!self.Wait_Encoder_Ready(ready_budget)) {
            st = 6;
            return 0;
        }
        st = 4;
    }
    pause(50);
    return 1;
}

int reset_correction(const Link& l, Kvr_Model& self)
{
    uint8_t key = 0;
    if (!l.tav_reset_key(key)) return 0;
    if (!l.request(0xFF, key, 8, 1, 1, 8)) return 0;
    return self.Wait_Encoder_Ready(4000);
}

int store(const Link& l, Kvr_Model& self, int c, int wait)
{
    if (!l.has(Code_Role::Store_Key)) return 0;
    const int r = l.request(0x91, l.code(Code_Role::Store_Key), 8, kNone, kNone, c);
    if (wait <= 0) return r;
    if (!r) return 0;
    return self.Wait_Encoder_Ready(wait);
}

namespace {
int32_t le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

// Larger than any frame and its trailing value.
constexpr size_t kScopeBuffer = 1000;

int receive(const Link& l, int frameLength, uint8_t* buf)
{
    uint8_t station = 0;
    l.m().GetStation(station);
    if (frameLength == 69) return l.m().ReceiveFrame69(station, buf);
    if (frameLength == 136) return l.m().ReceiveFrame136(station, buf);
    return l.m().ReceiveFrame168(station, buf);
}
} // namespace

int read_scope_frame(const Link& l, int frameLength, int count, int32_t* first, int32_t* second, int32_t* countOut)
{
    if (countOut) *countOut = count;
    uint8_t buf[kScopeBuffer] = {};
    if (!receive(l, frameLength, buf)) return 0;
    for (int i = 0; i < count; ++i) {
        if (first) first[i] = le32(buf + 4 * i);
        if (second) second[i] = le32(buf + 4 * i + 4);
    }
    return 1;
}

int read_scope_values(const Link& l, int frameLength, int count, int32_t* values, int32_t* countOut)
{
    if (countOut) *countOut = count;
    uint8_t buf[kScopeBuffer] = {};
    if (!receive(l, frameLength, buf)) return 0;
    for (int i = 0; i < count; ++i)
        if (values) values[i] = le32(buf + 4 * i);
    return 1;
}

int read_revision(const Link& l, int32_t* value)
{
    l.wr(T_COMMAND, 6);
    pause(10);
    int32_t r[4] = {};
    l.rd(T_RESULT, 4, r);
    if (value) *value = r[0] * 256 + ((r[2] >> 8) & 0xFF);
    return 1;
}

int read_parameter_ec(const Link& l, int address, int32_t* value)
{
    if (!l.request(0xD7, address, 8, 2, 2, 5)) return 0;
    if (!l.wr(T_COMMAND, 7)) return 0;
    pause(3);
    int32_t r[4] = {};
    if (!l.rd(T_RESULT, 4, r)) return 0;
    pause(3);
    if (value) *value = r[0];
    return 1;
}

int read_parameter_am3(const Link& l, Kvr_Model& self, int address, bool wide, int32_t* value)
{
    l.wr(T_DATA, 0xD7);   // the three writes are not tested
    l.wr(T_INDEX, address);
    l.wr(T_COMMAND, 8);
    pause(8);
    if (!self.Wait_Tunnel_Idle()) return 0;
    l.wr(T_COMMAND, 7);
    pause(8);
    int32_t r[4] = {};
    if (wide) l.rd(T_RESULT, 4, r);
    else l.rd(T_RESULT_HI, 2, r);
    pause(12);
    if (value) *value = wide ? int32_t(uint32_t(r[0] & 0xFFFF) << 16 | uint32_t(r[2] & 0xFFFF)) : r[0];
    return 1;
}

int read_memory_2448(const Link& l, Kvr_Model& self, int32_t* value)
{
    if (!l.frame(0x46, 0x24, 8)) return 0;
    pause(8);
    if (!self.Wait_Tunnel_Idle()) return 0;
    pause(8);
    if (!l.frame(0x48, 0, 12)) return 0;
    pause(8);
    if (!self.Wait_Tunnel_Idle()) return 0;
    pause(2);
    int32_t r[4] = {};
    if (!l.rd(T_RESULT, 4, r)) return 0;
    if (value) *value = word12(r);
    return 1;
}

int apply_correction(const Link& l, Kvr_Model& self)
{
    // A block request, 9 ms, the idle, 3 ms and the four result registers.
    auto block = [&](int d, int i, int c, int32_t r[4]) {
        if (!l.frame(d, i, c)) return false;
        pause(9);
        if (!self.Wait_Tunnel_Idle()) return false;
        pause(3);
        return l.rd(T_RESULT, 4, r) == 1;
    };
    int32_t r[4] = {};
    if (!block(0x46, 0x24, 8, r) || r[0] != 0x24 || r[2] != 0x46) return 0;
    if (!block(0x4C, 0, 12, r)) return 0;
    int stored = (r[2] & 0xFFFF) >> 8;
    if (!block(0xE9, 0, 8, r)) return 0;
    const int current = r[0];
    if (stored > 127) stored = (-stored) & 0xFF;
    const int c = stored - current + 42;
    const int setting = ((c * 256) | 0x0D) & 0xFFFF;
    if (!block(0xAF, setting, 8, r)) return 0;
    return r[0] == setting && r[2] == 0xAF ? 1 : 0;
}

} // namespace encfw::tav
