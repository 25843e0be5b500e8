#include "protocol/Vel_Ops.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace encfw::vel {

namespace {
void pause(uint32_t ms)
{
    if (ms) platform::sleep_ms(ms);
}
// The tunnel's word block: data, index and command in one request.
int block(const Link& l, int data, int index, int command)
{
    return l.m.WriteTriple(T_DATA, uint16_t(data), uint16_t(index), uint16_t(command));
}
uint16_t u16(int32_t v) { return uint16_t(v & 0xFFFF); }
} // namespace

// ---------------- the drive link and registers ----------------
std::shared_ptr<Vadoz_Modbus_Port> make_master(int kind, int wakeFd)
{
    std::shared_ptr<Vadoz_Modbus_Port> m;
    if (kind == 2) m = std::make_shared<Vadoz_Modbus_Tav>();
    else if (kind == 3) m = std::make_shared<Vadoz_Modbus_Vel>();
    if (m) m->Port().SetWakeFd(wakeFd);
    return m;
}

int open_in_mode(Vadoz_Modbus& m, int port, int mode, int baud, int wrapped, uint8_t station)
{
    struct Line {
        int mode, ascii, data, parity, stop;   // ascii -1: framing unchanged
    };
    static const Line table[] = {{0, 1, 7, 0, 2},  {1, 1, 7, 2, 0},  {2, 1, 7, 1, 0},  {3, 1, 8, 0, 2},
                                 {4, 1, 8, 2, 0},  {5, 1, 8, 1, 0},  {6, -1, 8, 0, 2}, {10, 0, 8, 0, 2},
                                 {11, 0, 8, 2, 0}, {12, 0, 8, 1, 0}};
    const Line* line = nullptr;
    for (const Line& x : table)
        if (x.mode == mode) line = &x;
    m.SetStation(station);
    m.SetHctReply(wrapped);
    // A mode without line settings opens nothing.
    if (!line) return 0;
    if (line->ascii >= 0) m.SetAsciiMode(line->ascii);
    return m.Open(port, baud, line->data, line->parity, line->stop);
}

int connect_drive(const Link& l, int port, int mode, int baud, int wrapped, uint8_t station)
{
    return open_in_mode(l.m, port, mode, baud, wrapped, station);
}

int send_special_command(const Link& l)
{
    for (size_t i = 0; i < 3; ++i) {
        if (!l.wr(P2_08, l.code(Code_Role::Special_Command_Codes, i))) return 0;
        platform::sleep_ms(3);
    }
    return 1;
}

int read_station_address(const Link& l, uint16_t* station, bool echoed)
{
    int32_t w[2] = {};
    const int ok = echoed ? l.rd(P3_00, 2, w) : l.m.ReadRegistersLite(P3_00, 2, w);
    if (!ok) return 0;
    if (station) *station = uint16_t(w[0]);
    return 1;
}

int monitor_read(const Link& l, int item, bool afterIdle, uint32_t settle, int32_t w[2])
{
    if (!l.wr(P0_02, item)) return 0;
    platform::sleep_ms(7);
    if (!l.wr(P0_17, kMonitorRequest)) return 0;
    platform::sleep_ms(settle);
    if (afterIdle && !l.self.Wait_Tunnel_Idle()) return 0;
    return l.rd(P0_09, 2, w);
}

int read_monitor_byte(const Link& l, uint8_t* value)
{
    int32_t w[2] = {};
    if (!monitor_read(l, -79, false, 12, w)) return 0;
    if (value) *value = uint8_t(w[0]);
    return 1;
}

int read_monitor_word(const Link& l, uint16_t* value, uint32_t settle)
{
    int32_t w[2] = {};
    if (!monitor_read(l, -88, true, settle, w)) return 0;
    if (value) *value = uint16_t(w[0]);
    return 1;
}

int read_drive_version(const Link& l, uint16_t* version)
{
    int32_t w[2] = {};
    if (!l.rd(P0_00, 2, w)) return 0;
    if (version) *version = uint16_t(w[0]);
    return 1;
}

int read_monitor_tenths(const Link& l, int32_t* value)
{
    if (!l.wr(P0_17, 7)) return 0;
    platform::sleep_ms(3);
    int32_t w[2] = {};
    if (!l.rd(P0_09, 2, w)) return 0;
    // (first - second) * 0.1, truncated toward zero.
    if (value) *value = (w[0] - w[1]) / 10;
    return 1;
}

int set_drive_scope(const Link& l, int32_t a, int32_t b)
{
    if (!l.m.WriteLong(P0_04, a)) return 0;
    platform::sleep_ms(3);
    if (!l.m.WriteLong(P0_05, a)) return 0;
    platform::sleep_ms(3);
    if (!l.m.WriteLong(P0_06, b)) return 0;
    platform::sleep_ms(3);
    return l.m.WriteLong(P0_07, b);
}

int start_drive_scope(const Link& l, int32_t value)
{
    l.m.Purge();
    return l.wr(P3_08, value);
}

int stop_drive_scope(const Link& l)
{
    l.m.Purge();
    return l.wr(P3_08, 0);
}

int read_do_status(const Link& l, uint16_t* status)
{
    for (int i = 0; i < 20; ++i) {
        int32_t w[2] = {};
        if (l.rd(P4_09, 2, w)) {
            if (status) *status = uint16_t(w[0]);
            return 1;
        }
        platform::sleep_ms(100);
    }
    return 0;
}

int reset_absolute_position(const Link& l)
{
    if (!l.wr(P2_08, l.code(Code_Role::Position_Reset_Code))) return 0;
    platform::sleep_ms(4);
    if (!l.wr(P2_71, 1)) return 0;
    platform::sleep_ms(3);
    return 1;
}

namespace {
// P0-49 := 1, wait for it to read 0 again, read P0-50 and pause.
int position_head(const Link& l, uint16_t* status)
{
    if (!l.wr(P0_49, 1)) return 0;
    platform::sleep_ms(10);
    bool idle = false;
    for (int pass = 0; pass < 10 && !idle; ++pass) {
        int32_t w[2] = {};
        if (!l.rd(P0_49, 2, w)) return 0;
        platform::sleep_ms(10);
        idle = w[0] == 0;
    }
    if (!idle) return 0;
    int32_t s[2] = {};
    if (!l.rd(P0_50, 2, s)) return 0;
    if (status) *status = uint16_t(s[0]);
    platform::sleep_ms(3);
    return 1;
}
} // namespace

int read_position_and_turn(const Link& l, int32_t* p51, int32_t* p52, uint16_t* status)
{
    if (!position_head(l, status)) return 0;
    int32_t a[2] = {}, b[2] = {};
    if (!l.rd(P0_51, 2, a)) return 0;
    if (p51) *p51 = dword(a);
    platform::sleep_ms(3);
    if (!l.rd(P0_52, 2, b)) return 0;
    if (p52) *p52 = dword(b);
    return 1;
}

int read_position_and_turn_raw(const Link& l, int32_t* valueB, int32_t* valueA, uint16_t* status)
{
    if (!position_head(l, status)) return 0;
    int32_t a[2] = {}, b[2] = {};
    if (!monitor_read(l, -78, true, 12, a)) return 0;
    if (valueA) *valueA = dword(a);
    if (!monitor_read(l, -198, true, 12, b)) return 0;
    if (valueB) *valueB = dword(b);
    return 1;
}

void convert_to_multibyte(const std::wstring& text, char* buffer)
{
    if (!buffer) return;
    try {
        const std::string out =
            platform::from_utf8_cut(platform::wide_to_utf8(text), platform::ansi_code_page(), text.size());
        std::memcpy(buffer, out.data(), out.size());
        buffer[out.size()] = '\0';
    } catch (const std::exception&) {
        buffer[0] = '\0';
    }
}

int read_alarm_code(const Link& l, uint16_t* alarm)
{
    int32_t w[2] = {};
    if (!l.rd(P0_01, 2, w)) return 0;
    if (alarm) *alarm = uint16_t(w[0]);
    return 1;
}

int read_monitor_dword(const Link& l, int32_t* value)
{
    if (!l.wr(P0_17, kMonitorRequest)) return 0;
    platform::sleep_ms(3);
    if (!l.wr(P0_00, 1)) return 0;
    platform::sleep_ms(10);
    int32_t w[2] = {};
    if (!l.rd(P0_09, 2, w)) return 0;
    if (value) *value = dword(w);
    return 1;
}

int write_tunnel_block(const Link& l, int data, int index, int command, uint32_t after)
{
    if (!block(l, data, index, command)) return 0;
    pause(after);
    return 1;
}

int write_station_register32(const Link& l, uint8_t station, int reg, int32_t value)
{
    if (!l.m.WriteLongTo(station, reg, value)) return 0;
    platform::sleep_ms(6);
    return 1;
}

int wait_tunnel_idle(const Link& l, int budget, uint32_t poll)
{
    const uint32_t start = platform::tick_count();
    for (;;) {
        if (l.m.IsTimeElapsed(start, budget)) return 0;
        int32_t w[2] = {};
        if (!l.rd(T_ACK, 2, w)) continue;
        if (w[0] == 0 && w[1] == 0) return 1;
        platform::sleep_ms(poll);
    }
}

int wait_encoder_ready(const Link& l, int budgetMs)
{
    const uint32_t interval = budgetMs > 0 ? uint32_t(budgetMs / 30) : 1u;
    int32_t ack[2] = {0, 0};
    for (int pass = 0; pass < 30; ++pass) {
        l.wr(T_COMMAND, 0x0070);
        platform::sleep_ms(10);
        l.rd(T_ACK, 2, ack);   // neither result is looked at: the words decide
        platform::sleep_ms(interval);
        if (ack[0] == 0 && ack[1] == 0) return 1;
    }
    return 0;
}

int read_monitor_item(const Link& l, int item, uint32_t settle, bool always_ok, int32_t* value)
{
    int32_t w[2] = {};
    const bool ok = l.wr(P0_17, kMonitorRequest) && (platform::sleep_ms(3), true) && l.wr(P0_02, item) &&
                    (pause(settle), true) && l.rd(P0_09, 2, w);
    if (!ok && !always_ok) return 0;
    if (!ok) w[0] = w[1] = 0;
    if (value) *value = dword(w);
    return 1;
}

// ---------------- Vel-protocol encoder commands ----------------
int read_tunnel_generation(const Link& l, int32_t* raw, int32_t* generation, bool c_counts)
{
    int32_t w[2] = {};
    if (!l.rd(T_GENERATION, 2, w)) return 0;
    if (raw) *raw = w[0];
    char text[16];
    std::snprintf(text, sizeof text, "%x", unsigned(w[0] & 0xFFFF));
    int g = 0;
    switch (text[0]) {
    case 'a': g = 3; break;
    case 'b': g = 2; break;
    case 'c': g = c_counts ? 1 : 0; break;
    default: break;
    }
    if (!g) return 0;
    if (generation) *generation = g;
    return 1;
}

int enable_memory_write(const Link& l)
{
    if (!l.has(Code_Role::Memory_Write_Key)) return 0;
    return tunnel_command(l, l.code(Code_Role::Memory_Write_Key), 0, 0x85, 4);
}

int enable_memory_write_confirmed(const Link& l)
{
    if (!l.has(Code_Role::Memory_Write_Key) || !l.has(Code_Role::Memory_Write_Answer)) return 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt) platform::sleep_ms(10);
        int32_t w[4] = {};
        if (!l.wr(T_INDEX, l.code(Code_Role::Memory_Write_Key)) || !l.wr(T_COMMAND, 0x85)) continue;
        platform::sleep_ms(4);
        if (!l.rd(T_ECHO, 4, w)) continue;
        if (u16(w[0]) == l.code(Code_Role::Memory_Write_Answer)) return 1;
    }
    return 0;
}

int disable_memory_write(const Link& l, uint32_t after)
{
    if (!tunnel_command(l, 0, 0, 0x84, after)) return 0;
    return l.self.Wait_Tunnel_Idle();
}

int read_barcode(const Link& l, int firstWord, int tries, std::wstring* text)
{
    char bytes[19] = {};
    for (int i = 0; i < 9; ++i) {
        const int word = firstWord + i;
        int32_t w[4] = {};
        if (tries == 0) {
            if (!tunnel_command(l, word, 1, 0xA0, 5) || !l.rd(T_ECHO, 2, w)) return 0;
        } else {
            for (int t = 0; t < tries; ++t) {
                if (!tunnel_command(l, word, 1, 0xA0, 5)) return 0;
                int32_t ack[2] = {};
                l.rd(T_ACK, 2, ack);   // a failed read reads as idle
                if (ack[0] == 0 && ack[1] == 0) break;
            }
            if (!l.rd(T_ECHO, 4, w)) return 0;
        }
        bytes[2 * i] = char((w[0] >> 8) & 0xFF);
        bytes[2 * i + 1] = char(w[0] & 0xFF);
    }
    if (text) {
        try {
            *text = platform::utf8_to_wide(platform::to_utf8(std::string(bytes), platform::ansi_code_page()));
        } catch (const std::exception&) {
            text->clear();
        }
    }
    return 1;
}

bool barcode_bytes(const std::wstring& text, std::array<uint8_t, 18>& out)
{
    out.fill(0);
    try {
        const std::string utf8 = platform::wide_to_utf8(text);
        const std::string page = platform::ansi_code_page();
        const std::string bytes = platform::from_utf8(utf8, page);
        // A character the code page lacks comes back as '?': no round trip, no barcode.
        if (bytes.size() > out.size() || platform::to_utf8(bytes, page) != utf8) return false;
        std::memcpy(out.data(), bytes.data(), bytes.size());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int write_barcode(const Link& l, int firstWord, const std::wstring& text)
{
    // Nine words hold 18 bytes; a longer barcode is refused rather than cut.
    std::array<uint8_t, 18> b{};
    if (!barcode_bytes(text, b)) return 0;
    if (!l.self.Enable_Memory_Write()) return 0;
    for (int i = 0; i < 9; ++i)
        if (!l.self.Write_Encoder_Word(firstWord + i, b[size_t(2 * i)] << 8 | b[size_t(2 * i + 1)])) return 0;
    return 1;
}

int write_encoder_table(const Link& l, const uint16_t* words)
{
    if (!words) return 0;
    for (int i = 0; i < 128; ++i)
        if (!l.self.Write_Encoder_Word(i, words[i])) return 0;
    return 1;
}

int read_encoder_word(const Link& l, int address, uint16_t* value)
{
    int32_t w[2] = {};
    if (!tunnel_command(l, address, 0, 0xA0, 5) || !l.rd(T_ECHO, 2, w)) return 0;
    platform::sleep_ms(5);
    if (value) *value = u16(w[0]);
    return 1;
}

int write_encoder_word(const Link& l, int address, int value, uint32_t after)
{
    if (!tunnel_command(l, address, 0, 0x90, after, value)) return 0;
    return l.self.Wait_Tunnel_Idle();
}

int tunnel_command(const Link& l, int index, uint32_t pre, int command, uint32_t post, int data)
{
    if (data >= 0 && !l.wr(T_DATA, data)) return 0;
    if (!l.wr(T_INDEX, index)) return 0;
    pause(pre);
    if (!l.wr(T_COMMAND, command)) return 0;
    pause(post);
    return 1;
}

int set_setting_fe(const Link& l, int value)
{
    if (!tunnel_command(l, (value << 8) | 0xFE, 0, 0x8E, 12)) return 0;
    return l.self.Wait_Tunnel_Idle();
}

int set_setting_fe_checked(const Link& l, int value)
{
    if (!tunnel_command(l, (value << 8) | 0xFE, 0, 0x8E, 5) || !l.self.Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_ACK, 2, w)) return 0;
    return w[0] == 0 ? 1 : 0;
}

int read_memory_8(const Link& l, int32_t* values, int first, int resultRegs)
{
    for (int i = 0; i < 8; ++i) {
        int32_t e[2] = {}, r[4] = {};
        l.wr(T_INDEX, first + i);   // nothing here is checked: a failed read gives 0
        l.wr(T_COMMAND, 0xC0);
        platform::sleep_ms(8);
        l.rd(T_ECHO, 2, e);
        platform::sleep_ms(5);
        l.rd(T_RESULT, resultRegs, r);
        if (values) values[i] = u16(r[0]);
    }
    return 1;
}

int calibrate_temperature(const Link& l, uint8_t* step, uint32_t readPause)
{
    uint8_t spare = 0;
    uint8_t& s = step ? *step : spare;
    if (!l.has(Code_Role::Calibration_Keys) || !l.has(Code_Role::Correction_Reset_Key)) return 0;
    if (!tunnel_command(l, l.code(Code_Role::Calibration_Keys, 1), 0, 0xB0, 0, l.code(Code_Role::Calibration_Keys, 0)))
        return 0;
    platform::sleep_ms(5);
    if (!l.self.Wait_Encoder_Ready(5000)) {
        s = 6;
        return 0;
    }
    s = 1;
    int32_t w[4] = {};
    if (!l.wr(T_INDEX, 0x244C)) s = 3;
    if (!l.wr(T_COMMAND, 0xC0)) s = 3;
    platform::sleep_ms(readPause);
    if (!l.self.Wait_Tunnel_Idle()) s = 3;
    if (!l.rd(T_RESULT, 4, w)) {
        s = 3;
        w[0] = 0;
    }
    if (u16(w[0]) >= 256) {
        if (!l.wr(T_INDEX, l.code(Code_Role::Correction_Reset_Key))) s = 3;
        if (!l.wr(T_COMMAND, 0x8E)) s = 3;
        platform::sleep_ms(5);
        if (!l.self.Wait_Encoder_Ready(4000)) {
            s = 6;
            return 0;
        }
        s = 4;
    }
    platform::sleep_ms(50);
    return 1;
}

int read_counter(const Link& l, int n, int passes, uint32_t pre, uint32_t post, int32_t* value)
{
    for (int i = 0; i < passes; ++i)
        if (!tunnel_command(l, n, pre, 0x8F, post)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_ECHO, 2, w)) return 0;
    platform::sleep_ms(10);
    if (value) *value = dword(w);
    return 1;
}

int read_encoder_position(const Link& l, int32_t* a, int32_t* b)
{
    int32_t r[2] = {}, e[2] = {}, x[2] = {};
    if (!l.wr(T_COMMAND, 0x25)) return 0;
    platform::sleep_ms(10);
    if (!l.rd(T_RESULT, 2, r) || !l.rd(T_ECHO, 2, e)) return 0;
    if (b && !l.rd(T_EXTRA, 2, x)) return 0;
    if (a) *a = (r[0] & 0xFF) * 65536 + u16(e[0]);
    if (b) *b = (x[0] & 0xFF) * 256 + u16(r[0]) / 256;
    return 1;
}

int read_encoder_position_b(const Link& l, int32_t* value)
{
    int32_t r[2] = {}, x[2] = {};
    if (!l.wr(T_COMMAND, 0x25)) return 0;
    platform::sleep_ms(20);
    if (!l.rd(T_RESULT, 2, r) || !l.rd(T_EXTRA, 2, x)) return 0;
    if (value) *value = (x[0] & 0xFF) * 256 + u16(r[0]) / 256;
    return 1;
}

namespace {
// One block range into values from `next` on; false when a word fails all its tries.
bool range_into(const Link& l, int firstBlock, int lastBlock, int32_t* values, size_t& next, int tries, bool checked)
{
    for (int b = firstBlock; b <= lastBlock; ++b)
        for (int o = 0; o < 256; ++o) {
            const int a = b * 256 + o;
            bool done = false;
            for (int t = 0; t < tries && !done; ++t) {
                int32_t r[4] = {};
                const bool good = l.self.Write_Tunnel_Block(T_DATA, 0, a, 0xC0) && l.self.Wait_Tunnel_Idle() &&
                                  l.rd(T_RESULT, 4, r) && (!checked || u16(r[2]) == u16(a));
                if (!good) {
                    platform::sleep_ms(1);
                    continue;
                }
                values[next++] = u16(r[0]);
                if (checked) platform::sleep_ms(1);
                done = true;
            }
            if (!done) return false;
        }
    return true;
}
} // namespace

int read_encoder_range(const Link& l, int firstBlock, int lastBlock, int32_t* values, int tries, bool checked)
{
    if (!values) return 0;
    size_t next = 0;
    return range_into(l, firstBlock, lastBlock, values, next, tries, checked) ? 1 : 0;
}

int read_encoder_memory_dump(const Link& l, int32_t* values)
{
    if (!values) return 0;
    size_t next = 0;
    return range_into(l, 0x22, 0x23, values, next, 5, true) && range_into(l, 0x08, 0x11, values, next, 5, true) ? 1
                                                                                                                : 0;
}

int write_encoder_range(const Link& l, int firstBlock, int lastWord, const int32_t* values)
{
    if (!values) return 0;
    if (!l.self.Enable_Memory_Write()) return 0;
    platform::sleep_ms(6);
    for (int k = 0; k <= lastWord; ++k) {
        const int address = firstBlock * 256 + k;
        bool done = false;
        for (int t = 0; t < 5 && !done; ++t) {
            if (!block(l, values[k], address, 0xB0) || !l.self.Wait_Tunnel_Idle()) {
                if (!l.self.Enable_Memory_Write()) return 0;
                platform::sleep_ms(6);
                continue;
            }
            int32_t r[4] = {};
            if (!l.rd(T_RESULT, 4, r)) {
                platform::sleep_ms(1);
                continue;
            }
            platform::sleep_ms(6);
            done = true;
        }
        if (!done) return 0;
    }
    return 1;
}

int write_encoder_block_1800(const Link& l, const int32_t* values)
{
    if (!values) return 0;
    if (!l.self.Enable_Memory_Write()) return 0;
    for (int i = 0; i < 128; ++i) {
        bool sent = false;
        for (int t = 0; t < 70 && !sent; ++t) {
            if (block(l, values[i], 0x1800 + i, 0xB0)) {
                if (i == 0) platform::sleep_ms(60);
                platform::sleep_ms(6);
                sent = true;
            } else if (!l.self.Enable_Memory_Write()) {
                return 0;
            }
        }
        if (!sent) return 0;
    }
    return 1;
}

int read_encoder_block_1800(const Link& l, int32_t* values)
{
    if (!values) return 0;
    for (int i = 0; i < 128; ++i) {
        bool done = false;
        for (int t = 0; t < 70 && !done; ++t) {
            int32_t ack[2] = {}, r[4] = {};
            bool good = block(l, 0, 0x1800 + i, 0xC0);
            if (good) {
                platform::sleep_ms(6);
                good = l.rd(T_ACK, 2, ack) && ack[0] == 0;
            }
            if (good) {
                platform::sleep_ms(6);
                good = l.rd(T_RESULT, 4, r);
            }
            if (!good) {
                platform::sleep_ms(6);
                continue;
            }
            platform::sleep_ms(6);
            platform::sleep_ms(5);
            values[i] = u16(r[0]);
            done = true;
        }
        if (!done) return 0;
    }
    return 1;
}

int read_encoder_id(const Link& l, int32_t* value)
{
    uint16_t hi = 0, lo = 0;
    if (!l.self.Read_Encoder_Word(253, &hi) || !l.self.Read_Encoder_Word(254, &lo)) return 0;
    if (value) *value = int32_t(uint32_t(hi) << 16 | lo);
    return 1;
}

int read_memory_words(const Link& l, int base, int count, int32_t* values)
{
    if (count > 0 && !values) return 0;
    for (int i = 0; i < count; ++i) {
        int32_t e[4] = {}, r[4] = {};
        if (!tunnel_command(l, base + i, 0, 0xC0, 8) || !l.rd(T_ECHO, 4, e) || !l.rd(T_RESULT, 4, r)) return 0;
        values[i] = u16(r[0]);
    }
    return 1;
}

int read_memory_044c(const Link& l, int32_t* value, uint32_t after)
{
    int32_t r[2] = {};
    if (!tunnel_command(l, 0x044C, 0, 0xC0, after) || !l.self.Wait_Tunnel_Idle() || !l.rd(T_RESULT, 2, r)) return 0;
    platform::sleep_ms(3);
    if (value) *value = u16(r[0]);
    return 1;
}

int read_temperature_correction(const Link& l, int32_t* value, uint32_t after)
{
    int32_t r[4] = {};
    if (!tunnel_command(l, 0x244C, 3, 0xC0, after) || !l.self.Wait_Tunnel_Idle() || !l.rd(T_RESULT, 4, r)) return 0;
    platform::sleep_ms(3);
    if (value) *value = r[0] & 0xFF;
    return 1;
}

int reset_temperature_correction(const Link& l)
{
    if (!l.has(Code_Role::Correction_Reset_Key)) return 0;
    if (!tunnel_command(l, l.code(Code_Role::Correction_Reset_Key), 3, 0x8E, 8)) return 0;
    return l.self.Wait_Encoder_Ready(4000);
}

int write_encoder_dword(const Link& l, int32_t value, int split)
{
    const uint32_t v = uint32_t(value);
    if (!l.wr(T_DATA, int(v >> split))) return 0;
    platform::sleep_ms(3);
    if (!l.wr(T_INDEX, int(v & ((1u << split) - 1)))) return 0;
    platform::sleep_ms(3);
    if (!l.wr(T_COMMAND, 0x83)) return 0;
    platform::sleep_ms(8);
    return l.self.Wait_Encoder_Ready(500);
}

int write_word_enabled(const Link& l, int address, int value, bool must_enable)
{
    // Without the key the encoder would refuse the word: send nothing.
    if (!l.has(Code_Role::Memory_Write_Key)) return 0;
    if (!l.self.Enable_Memory_Write() && must_enable) return 0;
    if (!l.self.Write_Encoder_Word(address, value)) return 0;
    platform::sleep_ms(10);
    return 1;
}

int read_scope_frame(const Link& l, int32_t* first, int32_t* second, int32_t* count)
{
    if (count) *count = 41;
    uint8_t station = 0;
    l.m.GetStation(station);
    // Larger than any frame and zeroed: the last value of `second` lies past the 164
    // bytes handed over and reads 0.
    uint8_t buf[1000] = {};
    if (!l.m.ReceiveFrame168(station, buf)) return 0;
    auto at = [&](int i) {
        return int32_t(uint32_t(buf[i]) | uint32_t(buf[i + 1]) << 8 | uint32_t(buf[i + 2]) << 16 |
                       uint32_t(buf[i + 3]) << 24);
    };
    for (int i = 0; i <= 40; ++i) {
        if (first) first[i] = at(4 * i);
        if (second) second[i] = at(4 * i + 4);
    }
    return 1;
}

int send_encoder_key(const Link& l, Code_Role key)
{
    if (!l.has(key)) return 0;
    if (!tunnel_command(l, l.code(key), 3, 0x8E, 12)) return 0;
    return l.self.Wait_Tunnel_Idle();
}

int read_parameter_waited(const Link& l, int address, int32_t* value)
{
    l.wr(T_INDEX, address);
    platform::sleep_ms(1);
    l.wr(T_COMMAND, 0x86);
    platform::sleep_ms(6);
    if (!l.self.Wait_Tunnel_Idle()) return 0;
    l.wr(T_COMMAND, 0x70);
    platform::sleep_ms(6);
    if (!l.self.Wait_Tunnel_Idle()) return 0;
    int32_t e[2] = {};
    l.rd(T_ECHO, 2, e);
    platform::sleep_ms(12);
    if (value) *value = u16(e[0]);
    return 1;
}

int read_parameter_plain(const Link& l, int address, int32_t* value)
{
    int32_t e[4] = {};
    if (!tunnel_command(l, address, 2, 0x86, 5) || !l.wr(T_COMMAND, 0x70)) return 0;
    platform::sleep_ms(3);
    if (!l.rd(T_ECHO, 4, e)) return 0;
    platform::sleep_ms(3);
    if (value) *value = u16(e[0]);
    return 1;
}

int read_memory_2448(const Link& l, int32_t* value)
{
    int32_t r[4] = {};
    if (!block(l, 0, 0x2448, 0xC0)) return 0;
    platform::sleep_ms(8);
    if (!l.self.Wait_Tunnel_Idle()) return 0;
    platform::sleep_ms(2);
    if (!l.rd(T_RESULT, 4, r)) return 0;
    if (value) *value = u16(r[0]);
    return 1;
}

int set_setting_04(const Link& l)
{
    if (!block(l, 0, 0x3C04, 0x8E)) return 0;
    platform::sleep_ms(8);
    return l.self.Wait_Tunnel_Idle();
}

int apply_temperature_correction(const Link& l)
{
    auto step = [&](int index, int command, int32_t r[4]) {
        if (!block(l, 0, index, command)) return false;
        platform::sleep_ms(9);
        if (!l.self.Wait_Tunnel_Idle()) return false;
        platform::sleep_ms(3);
        return l.rd(T_RESULT, 4, r) == 1;
    };
    int32_t r[4] = {}, chk[2] = {};
    if (!step(0x244C, 0xC0, r) || u16(r[2]) != 0x244C) return 0;
    int stored = r[0] & 0xFF;
    if (!step(0, 0x28, r)) return 0;
    const int current = u16(r[0]) >> 8;
    if (!l.rd(T_CHECK, 2, chk) || (chk[0] & 0x280) != 0x280) return 0;
    if (stored > 127) stored = (256 - stored) & 0xFF;
    const int next = ((42 - current + stored) * 256 + 5) & 0xFFFF;
    if (!step(next, 0x8E, r) || u16(r[2]) != next) return 0;
    if (!l.rd(T_CHECK, 2, chk)) return 0;
    return (chk[0] & 0x8E0) == 0x8E0 ? 1 : 0;
}

int read_parameter(const Link& l, int address, int32_t* value)
{
    if (!block(l, 0, address, 0x86)) return 0;
    platform::sleep_ms(3);
    if (!l.self.Wait_Tunnel_Idle() || !block(l, 0, 0, 0x70)) return 0;
    platform::sleep_ms(3);
    int32_t e[2] = {};
    if (!l.self.Wait_Tunnel_Idle() || !l.rd(T_ECHO, 2, e)) return 0;
    if (value) *value = u16(e[0]);
    return 1;
}

int read_encoder_revision(const Link& l, int32_t* value, int32_t scale)
{
    int32_t r[4] = {};
    l.wr(T_COMMAND, 0x60);
    platform::sleep_ms(10);
    l.rd(T_RESULT, 4, r);
    if (value) *value = (r[0] & 0xFF) * scale + u16(r[2]);
    return 1;
}

int write_pages(const Link& l, const uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    if (firstPage > lastPage) return 1;
    if (!words && wordsPerPage > 0) return 0;
    for (int p = firstPage, n = 0; p <= lastPage; ++p, ++n) {
        uint32_t d = 6;
        if (!l.self.Enable_Memory_Write()) return 0;
        platform::sleep_ms(6);
        for (int j = 0; j < wordsPerPage; ++j) {
            bool done = false;
            for (int attempt = 1; attempt <= 70 && !done; ++attempt) {
                if (!block(l, words[size_t(n) * size_t(wordsPerPage) + size_t(j)], (p << 8) | (j & 0xFF), 0xB0)) {
                    if (!l.self.Enable_Memory_Write()) return 0;
                    continue;
                }
                platform::sleep_ms(j == wordsPerPage - 1 ? 50 : d);
                if (l.self.Wait_Tunnel_Idle()) {
                    done = true;
                    continue;
                }
                platform::sleep_ms(5);
                ++d;
                if (attempt >= 3 && !l.self.Enable_Memory_Write()) return 0;
            }
            if (!done) return 0;
        }
    }
    return 1;
}

int read_pages(const Link& l, uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    if (!words && wordsPerPage > 0 && firstPage <= lastPage) return 0;
    size_t next = 0;
    for (int p = firstPage; p <= lastPage; ++p)
        for (int k = 0; k < wordsPerPage; ++k) {
            int32_t r[4] = {};
            if (!block(l, 0, (p << 8) | (k & 0xFF), 0xC0)) return 0;
            platform::sleep_ms(4);
            if (!l.self.Wait_Tunnel_Idle() || !l.rd(T_RESULT, 4, r)) return 0;
            words[next++] = u16(r[0]);
        }
    return 1;
}

int encoder_type_configuration(int type)
{
    switch (type) {
    case 100: case 102: case 104: return 0x0F;
    case 101: case 103: case 105: return 0x2F;
    case 110: case 112: case 114: return 0x1F;
    case 111: case 113: case 115: return 0x3F;
    case 122: return 0x07;
    case 123: return 0x27;
    case 132: return 0x17;
    case 133: return 0x37;
    default: return 0;
    }
}

int configure_encoder_type(const Link& l, int type)
{
    if (!l.self.Enable_Memory_Write()) return 0;
    const int config = encoder_type_configuration(type);
    if (config && !l.self.Write_Encoder_Word(113, config)) return 0;
    platform::sleep_ms(200);
    return 1;
}

} // namespace encfw::vel
