#include "modbus/Vadoz_Modbus.h"

#include "Communication/Comm_Check_Codes.h"
#include "modbus/Modbus_Codec.h"
#include "platform/Clock.h"

#include <cstring>
#include <exception>

using namespace mbcodec;

// ---------------- the interface: nothing done ----------------
int Vadoz_Modbus::Transact(const uint8_t*, uint8_t*, int, int) { return 0; }
int Vadoz_Modbus::ReadRegisters(int, int, int32_t*) { return 0; }
int Vadoz_Modbus::ReadRegistersLite(int, int, int32_t*) { return 0; }
int Vadoz_Modbus::ReadReserved(int, int, int32_t*) { return 0; }
int Vadoz_Modbus::WriteRegister(int, uint16_t) { return 0; }
int Vadoz_Modbus::WriteTriple(int, uint16_t, uint16_t, uint16_t) { return 0; }
int Vadoz_Modbus::WriteLong(int, int32_t) { return 0; }
int Vadoz_Modbus::WriteLongTo(uint8_t, int, int32_t) { return 0; }
int Vadoz_Modbus::ReceiveFrame168(uint8_t, uint8_t*) { return 0; }
int Vadoz_Modbus::ReceiveFrame136(uint8_t, uint8_t*) { return 0; }
int Vadoz_Modbus::ReceiveFrame69(uint8_t, uint8_t*) { return 0; }
int Vadoz_Modbus::Open(int, int, int, int, int) { return 0; }
int Vadoz_Modbus::Close() { return 0; }
int Vadoz_Modbus::IsTimeElapsed(uint32_t, int) { return 0; }
int Vadoz_Modbus::Purge() { return 0; }
int Vadoz_Modbus::SetStation(uint8_t) { return 0; }
int Vadoz_Modbus::GetStation(uint8_t&) { return 0; }
int Vadoz_Modbus::SetHctReply(int) { return 0; }
int Vadoz_Modbus::SetAsciiMode(int) { return 0; }

// ---------------- shared by both generations ----------------
int Vadoz_Modbus_Port::Open(int port, int baud, int dataBits, int parity, int stopBits)
{
    return port_.Open(port, baud, dataBits, parity, stopBits);
}
int Vadoz_Modbus_Port::Close() { return port_.Close(); }
int Vadoz_Modbus_Port::IsTimeElapsed(uint32_t startTick, int limitMs) { return port_.IsTimeElapsed(startTick, limitMs); }
int Vadoz_Modbus_Port::Purge()
{
    port_.Purge();
    return 1;
}
int Vadoz_Modbus_Port::SetStation(uint8_t station)
{
    port_.station = station;
    return 1;
}
int Vadoz_Modbus_Port::GetStation(uint8_t& station)
{
    station = port_.station;
    return 1;
}
int Vadoz_Modbus_Port::SetHctReply(int flag)
{
    port_.hctReply = flag;
    return 1;
}
int Vadoz_Modbus_Port::SetAsciiMode(int flag)
{
    port_.asciiMode = flag;
    return 1;
}
int Vadoz_Modbus_Port::ReadReserved(int, int, int32_t*) { return 0; }

namespace {
bool count_ok(bool ascii, int count) { return count >= 1 && count <= (ascii ? kMaxAsciiRegs : kMaxRtuRegs); }

// The data bytes of a verified read reply as register values; false when fewer than
// 2 x count bytes are there.
bool decode_values(bool ascii, const uint8_t* body, int len, int count, int32_t* values)
{
    uint8_t bytes[2 * kMaxRtuRegs];
    if (ascii) {
        // ":", station, function, byte count, then the data as hex.
        if (len < 7 + 4 * count || !Decode_Hex(body + 7, 2 * count, bytes)) return false;
    } else {
        if (len < 2 * count) return false;
        std::memcpy(bytes, body, size_t(2 * count));
    }
    for (int i = 0; i < count; ++i) values[i] = int32_t(bytes[2 * i]) << 8 | bytes[2 * i + 1];
    return true;
}

// The 11-byte function-16 request of two registers.
void build_long(uint8_t* q, uint8_t station, int address, const uint8_t data[4])
{
    const uint8_t head[7] = {station, 0x10, uint8_t(address >> 8), uint8_t(address), 0x00, 0x02, 0x04};
    std::memcpy(q, head, 7);
    std::memcpy(q + 7, data, 4);
}
} // namespace

// ---------------- older drives ----------------
int Vadoz_Modbus_Tav::transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen, int& delivered)
{
    delivered = 0;
    try {
        const bool ascii = port_.asciiMode != 0, hct = port_.hctReply != 0;
        uint8_t frame[kMaxFrame];
        const int len = Frame_Request(ascii, request, requestLen, frame);
        if (len == 0 || expectedLen < 1 || !reply) return 0;
        const int total = hct ? Hct_Wrapped_Len(ascii, expectedLen) : Rtu_Or_Ascii_Len(ascii, expectedLen);
        if (total > kMaxFrame) return 0;
        if (!port_.Write(frame, len)) return 0;
        platform::sleep_ms(20);
        uint8_t in[kMaxFrame];
        if (!port_.Read(in, total)) return 0;
        const int n = Tav_Reply(ascii, hct, expectedLen, in, total, reply);
        if (n < 0) return 0;
        delivered = n;
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int Vadoz_Modbus_Tav::Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen)
{
    int delivered = 0;
    return transact(request, reply, requestLen, expectedLen, delivered);
}

int Vadoz_Modbus_Tav::read(int address, int count, int32_t* values, int attempts)
{
    const bool ascii = port_.asciiMode != 0;
    if (!values || !count_ok(ascii, count)) return 0;
    uint8_t q[16];
    const int qlen = Build_Six(ascii, port_.station, 0x03, uint16_t(address), uint16_t(count), q);
    const int expected = ascii ? 4 * count + 7 : 2 * count + 3;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) port_.Purge();
        uint8_t r[kMaxFrame];
        int got = 0;
        if (!transact(q, r, qlen, expected, got)) continue;
        if (ascii && (got < 5 || std::memcmp(r, q, 5) != 0)) continue;
        if (decode_values(ascii, r, got, count, values)) return 1;
    }
    return 0;
}

int Vadoz_Modbus_Tav::ReadRegisters(int address, int count, int32_t* values) { return read(address, count, values, 3); }
int Vadoz_Modbus_Tav::ReadRegistersLite(int address, int count, int32_t* values)
{
    return read(address, count, values, 2);
}

int Vadoz_Modbus_Tav::write_rtu(const uint8_t* request, int len, int expected)
{
    if (port_.asciiMode) return 0;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) port_.Purge();
        uint8_t r[kMaxFrame];
        if (Transact(request, r, len, expected)) return 1;
    }
    return 0;
}

int Vadoz_Modbus_Tav::WriteRegister(int address, uint16_t value)
{
    const bool ascii = port_.asciiMode != 0;
    uint8_t q[16];
    const int qlen = Build_Six(ascii, port_.station, 0x06, uint16_t(address), value, q);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) port_.Purge();
        uint8_t r[kMaxFrame];
        if (Transact(q, r, qlen, ascii ? 13 : 6)) return 1;
    }
    return 0;
}

int Vadoz_Modbus_Tav::WriteTriple(int address, uint16_t a, uint16_t b, uint16_t c)
{
    const uint8_t q[19] = {port_.station, 0x10, uint8_t(address >> 8), uint8_t(address), 0x00, 0x06, 0x12,
                           uint8_t(a >> 8), uint8_t(a), 0, 0, uint8_t(b >> 8), uint8_t(b), 0, 0,
                           uint8_t(c >> 8), uint8_t(c), 0, 0};
    return write_rtu(q, 19, 6);
}

int Vadoz_Modbus_Tav::WriteLong(int address, int32_t value)
{
    const uint32_t v = uint32_t(value);
    const uint8_t data[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    uint8_t q[11];
    build_long(q, port_.station, address, data);
    return write_rtu(q, 11, 6);
}

int Vadoz_Modbus_Tav::WriteLongTo(uint8_t station, int address, int32_t value)
{
    const uint32_t v = uint32_t(value);
    const uint8_t data[4] = {uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24), uint8_t(v >> 16)};
    uint8_t q[11];
    build_long(q, station, address, data);
    return write_rtu(q, 11, 6);
}

int Vadoz_Modbus_Tav::receive(int length, uint8_t* out)
{
    uint8_t f[kMaxFrame];
    if (!out || !port_.Read(f, length)) return 0;
    return Tav_Receive_Frame(length, f, length, out) ? 1 : 0;
}

int Vadoz_Modbus_Tav::ReceiveFrame168(uint8_t, uint8_t* out) { return receive(168, out); }
int Vadoz_Modbus_Tav::ReceiveFrame136(uint8_t, uint8_t* out) { return receive(136, out); }
int Vadoz_Modbus_Tav::ReceiveFrame69(uint8_t, uint8_t* out) { return receive(69, out); }

// ---------------- newer drives ----------------
int Vadoz_Modbus_Vel::Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen)
{
    try {
        const bool ascii = port_.asciiMode != 0, hctl = port_.hctReply != 0;
        uint8_t frame[kMaxFrame];
        const int len = Frame_Request(ascii, request, requestLen, frame);
        if (len == 0 || expectedLen < 1 || !reply) return 0;
        const int total = hctl ? Hctl_Wrapped_Len(ascii, expectedLen) : Rtu_Or_Ascii_Len(ascii, expectedLen);
        if (total > kMaxFrame) return 0;
        uint8_t in[kMaxFrame];
        if (!port_.Write(frame, len) || !port_.Read(in, total)) {
            // The pause lets a troubled line settle; a stopped port has nothing to wait for.
            if (!port_.Woken()) platform::sleep_ms(40);
            return 0;
        }
        // The delivered length must cover what the caller expects before the check code.
        uint8_t body[kMaxFrame];
        const int n = Vel_Reply(ascii, hctl, in, total, body);
        if (n < expectedLen) return 0;
        std::memcpy(reply, body, size_t(n));
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int Vadoz_Modbus_Vel::read(int address, int count, int32_t* values, bool checkOrigin)
{
    const bool ascii = port_.asciiMode != 0;
    if (!values || !count_ok(ascii, count)) return 0;
    uint8_t q[16];
    const int qlen = Build_Six(ascii, port_.station, 0x03, uint16_t(address), uint16_t(count), q);
    const int expected = ascii ? 4 * count + 7 : 2 * count + 3;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) port_.Purge();
        uint8_t r[kMaxFrame];
        if (!Transact(q, r, qlen, expected)) {
            if (port_.Woken()) return 0;   // stopped: no retry
            continue;
        }
        if (ascii) {
            if (std::memcmp(r, q, 5) != 0) continue;
            if (decode_values(true, r, expected, count, values)) return 1;
        } else {
            if (checkOrigin && (r[0] != q[0] || r[1] != q[1])) continue;
            if (decode_values(false, r + 3, expected - 3, count, values)) return 1;
        }
    }
    return 0;
}

int Vadoz_Modbus_Vel::ReadRegisters(int address, int count, int32_t* values) { return read(address, count, values, true); }
int Vadoz_Modbus_Vel::ReadRegistersLite(int address, int count, int32_t* values)
{
    return read(address, count, values, false);
}

int Vadoz_Modbus_Vel::write_echo(const uint8_t* request, int len, int compare, int attempts, uint32_t pauseMs)
{
    const int expected = port_.asciiMode ? 13 : 6;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0) port_.Purge();
        uint8_t r[kMaxFrame];
        if (Transact(request, r, len, expected) && std::memcmp(r, request, size_t(compare)) == 0) return 1;
        if (port_.Woken()) return 0;   // stopped: no retry, no pause
        if (pauseMs) platform::sleep_ms(pauseMs);
    }
    return 0;
}

int Vadoz_Modbus_Vel::WriteRegister(int address, uint16_t value)
{
    const bool ascii = port_.asciiMode != 0;
    uint8_t q[16];
    const int qlen = Build_Six(ascii, port_.station, 0x06, uint16_t(address), value, q);
    return write_echo(q, qlen, qlen, 4, 40);
}

int Vadoz_Modbus_Vel::WriteTriple(int address, uint16_t a, uint16_t b, uint16_t c)
{
    if (port_.asciiMode) return 0;
    // The byte count 0x12 although 12 data bytes follow: the drives take it as it is.
    const uint8_t q[19] = {port_.station, 0x10, uint8_t(address >> 8), uint8_t(address), 0x00, 0x06, 0x12,
                           uint8_t(a >> 8), uint8_t(a), 0, 0, uint8_t(b >> 8), uint8_t(b), 0, 0,
                           uint8_t(c >> 8), uint8_t(c), 0, 0};
    return write_echo(q, 19, 6, 5, 70);
}

int Vadoz_Modbus_Vel::WriteLong(int address, int32_t value)
{
    if (port_.asciiMode) return 0;
    const uint32_t v = uint32_t(value);
    const uint8_t data[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    uint8_t q[11];
    build_long(q, port_.station, address, data);
    return write_echo(q, 11, 6, 5, 70);
}

int Vadoz_Modbus_Vel::WriteLongTo(uint8_t station, int address, int32_t value)
{
    if (port_.asciiMode) return 0;
    const uint32_t v = uint32_t(value);
    const uint8_t data[4] = {uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24), uint8_t(v >> 16)};
    uint8_t q[11];
    build_long(q, station, address, data);
    return write_echo(q, 11, 6, 5, 0);
}

int Vadoz_Modbus_Vel::receive(int length, uint8_t* out)
{
    uint8_t f[kMaxFrame];
    if (!out || !port_.Read(f, length)) return 0;
    return Vel_Receive_Frame(length, f, length, out) ? 1 : 0;
}

int Vadoz_Modbus_Vel::ReceiveFrame168(uint8_t, uint8_t* out) { return receive(168, out); }
int Vadoz_Modbus_Vel::ReceiveFrame136(uint8_t, uint8_t* out) { return receive(136, out); }
int Vadoz_Modbus_Vel::ReceiveFrame69(uint8_t, uint8_t*) { return 0; }

// ---------------- the stand-alone master ----------------
int SerialPortMaster::OpenByMode(uint8_t station, int port, int mode, int baud, int hctReply)
{
    struct Format {
        int mode, data, parity, stop;
    };
    // parity 0 none, 1 odd, 2 even; stop-bit code 0 one, 2 two.
    static const Format table[] = {{0, 7, 0, 2},  {1, 7, 2, 0},  {2, 7, 1, 0},  {3, 8, 0, 2},
                                   {4, 8, 2, 0},  {5, 8, 1, 0},  {6, 8, 0, 0},  {10, 8, 0, 2},
                                   {11, 8, 2, 0}, {12, 8, 1, 0}};
    for (const Format& f : table)
        if (f.mode == mode) {
            station_ = station;
            hct_ = hctReply;
            ascii_ = mode <= 6 ? 1 : 0;
            return port_.Open(port, baud, f.data, f.parity, f.stop);
        }
    return 0;
}

int SerialPortMaster::Transact(const uint8_t* request, uint8_t* reply, int requestLen, int expectedLen)
{
    try {
        const bool ascii = ascii_ != 0, hctl = hct_ != 0;
        uint8_t frame[kMaxFrame];
        const int len = Frame_Request(ascii, request, requestLen, frame);
        if (len == 0 || expectedLen < 1 || !reply) return 0;
        const int total = hctl ? Hctl_Wrapped_Len(ascii, expectedLen) : Rtu_Or_Ascii_Len(ascii, expectedLen);
        if (total > kMaxFrame) return 0;
        if (!port_.Write(frame, len)) return 0;
        platform::sleep_ms(10);
        uint8_t in[kMaxFrame];
        if (!port_.Read(in, total)) return 0;
        uint8_t body[kMaxFrame];
        const int n = Vel_Reply(ascii, hctl, in, total, body);
        if (n < expectedLen) return 0;
        std::memcpy(reply, body, size_t(n));
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int SerialPortMaster::ReadRegisters(int address, int count, int32_t* values)
{
    const bool ascii = ascii_ != 0;
    if (!values || !count_ok(ascii, count)) return 0;
    uint8_t q[16];
    const int qlen = Build_Six(ascii, station_, 0x03, uint16_t(address), uint16_t(count), q);
    const int expected = ascii ? 4 * count + 7 : 2 * count + 3;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) port_.Purge();
        uint8_t r[kMaxFrame];
        if (!Transact(q, r, qlen, expected)) continue;
        if (ascii) {
            if (std::memcmp(r, q, 5) != 0) continue;
            if (decode_values(true, r, expected, count, values)) return 1;
        } else {
            if (r[0] != q[0] || r[1] != q[1]) continue;
            if (decode_values(false, r + 3, expected - 3, count, values)) return 1;
        }
    }
    return 0;
}

int SerialPortMaster::ForceCoil(int address, int on)
{
    const bool ascii = ascii_ != 0;
    uint8_t q[16];
    const int qlen = Build_Six(ascii, station_, 0x05, uint16_t(address), on ? 0xFF00 : 0x0000, q);
    uint8_t r[kMaxFrame];
    return Transact(q, r, qlen, qlen) && std::memcmp(r, q, size_t(qlen)) == 0 ? 1 : 0;
}

int SerialPortMaster::HctCheck(const uint8_t* data, int n, uint8_t* out)
{
    uint8_t x = 0, s = 0;
    Comm_HCT_Sum(data, n > 0 ? size_t(n) : 0, x, s);
    out[0] = s;
    out[1] = x;
    return 2;
}
