// The updater's serial port: one device opened by port number with the caller's line
// settings and fixed time-outs, whole-frame writes and reads, purge and close. It also
// carries the three settings a Modbus master reads on every request (station, ASCII
// framing, wrapped replies); the port's own operations never touch them.
//
// Results are 1 for success and 0 for failure, as the masters expect. Every pause goes
// through the program clock.
#pragma once
#include "platform/SerialPort.h"

#include <cstdint>
#include <optional>

class SerialPort {
public:
    // A read works through a buffer of this size: one read takes at most this many bytes.
    static constexpr int kReadBufferSize = 200;
    // Pauses: after the port is opened, and before it is closed.
    static constexpr uint32_t kOpenSettleMs = 200;
    static constexpr uint32_t kClosePauseMs = 80;

    SerialPort() = default;
    // Releases the device if it is still open: no pause, nothing sent.
    ~SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens port number `port` (the platform layer's numbering, [PortMap] included).
    // parity: 0 none, 1 odd, 2 even; stopBits: 0 one, 2 two; other codes fail. On an open
    // port it returns 1 at once and keeps the settings in effect.
    int Open(int port, int baud, int dataBits, int parity, int stopBits);
    // Pauses 80 ms, then releases the device. 1 also when it was not open.
    int Close();
    // Purges, then writes all n bytes; fewer bytes written is a failure.
    int Write(const uint8_t* data, int n);
    // Reads exactly n bytes (at most 200) or fails, leaving buf untouched.
    int Read(uint8_t* buf, int n);
    // Discards unread input and unsent output; nothing on a closed port.
    void Purge();
    // 1 when at least limitMs have passed on the program clock since startTick (a value of
    // platform::tick_count()); the tick difference wraps, so any interval under 49 days
    // is measured.
    int IsTimeElapsed(uint32_t startTick, int limitMs) const;

    // A descriptor whose readability ends a read at once (a stop request); -1: none.
    // While it stays readable the port is stopped: it sends nothing more, and every read
    // and write fails at once, so an operation under way ends at its next exchange rather
    // than taking every failed exchange for a bad line and retrying it.
    void SetWakeFd(int fd)
    {
        wakeFd_ = fd;
        dev_.set_wake_fd(fd);
    }
    // Whether the wake descriptor is readable: a stop was requested.
    bool Woken() const;

    // The time-outs every port opened in this process uses: 1,200 ms between bytes and
    // 200 ms per byte + 120 ms in all, for reads and writes.
    static platform::SerialTimeouts DefaultTimeouts();
    // Tests only: replaces the time-outs of ports opened from now on; nullopt restores them.
    static void SetTimeoutsForTests(std::optional<platform::SerialTimeouts> t);

    int isOpen = 0;
    uint8_t station = 1;
    int asciiMode = 0;
    int hctReply = 0;

private:
    platform::SerialPort dev_;
    int wakeFd_ = -1;
};
