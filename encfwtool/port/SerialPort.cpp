#include "port/SerialPort.h"

#include "platform/Clock.h"

#include <cstring>
#include <mutex>
#include <poll.h>

namespace {
std::mutex g_timeouts_m;
std::optional<platform::SerialTimeouts> g_test_timeouts;

platform::SerialTimeouts timeouts_in_use()
{
    std::lock_guard lk(g_timeouts_m);
    return g_test_timeouts ? *g_test_timeouts : SerialPort::DefaultTimeouts();
}
} // namespace

platform::SerialTimeouts SerialPort::DefaultTimeouts()
{
    platform::SerialTimeouts t;
    t.read_interval = 1200;
    t.read_total_multiplier = 200;
    t.read_total_constant = 120;
    t.write_total_multiplier = 200;
    t.write_total_constant = 120;
    return t;
}

void SerialPort::SetTimeoutsForTests(std::optional<platform::SerialTimeouts> t)
{
    std::lock_guard lk(g_timeouts_m);
    g_test_timeouts = t;
}

int SerialPort::Open(int port, int baud, int dataBits, int parity, int stopBits)
{
    if (isOpen) return 1;
    platform::SerialLine line;
    line.baud = baud;
    line.data_bits = dataBits;
    switch (parity) {
    case 0: line.parity = 'N'; break;
    case 1: line.parity = 'O'; break;
    case 2: line.parity = 'E'; break;
    default: return 0;
    }
    switch (stopBits) {
    case 0: line.stop_bits = 1; break;
    case 2: line.stop_bits = 2; break;
    default: return 0;
    }
    if (!dev_.open(port)) return 0;
    dev_.set_timeouts(timeouts_in_use());
    // A device that takes the open but not the line settings is released again, so a
    // failed Open never keeps the port from another program or a later attempt.
    if (!dev_.set_line(line) || !dev_.purge(true, true)) {
        dev_.close();
        return 0;
    }
    platform::sleep_ms(kOpenSettleMs);
    isOpen = 1;
    return 1;
}

int SerialPort::Close()
{
    platform::sleep_ms(kClosePauseMs);
    if (!isOpen) return 1;
    dev_.close();
    isOpen = 0;
    return 1;
}

bool SerialPort::Woken() const
{
    if (wakeFd_ < 0) return false;
    pollfd p{wakeFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

int SerialPort::Write(const uint8_t* data, int n)
{
    if (!dev_.is_open() || n < 0 || (n > 0 && !data) || Woken()) return 0;
    dev_.purge(true, true);   // stale input never prefixes the next reply
    size_t written = 0;
    if (!dev_.write(data, size_t(n), written)) return 0;
    return written == size_t(n) ? 1 : 0;
}

int SerialPort::Read(uint8_t* buf, int n)
{
    if (!dev_.is_open() || n < 0 || n > kReadBufferSize || (n > 0 && !buf) || Woken()) return 0;
    uint8_t work[kReadBufferSize];
    size_t got = 0;
    if (!dev_.read(work, size_t(n), got) || got != size_t(n)) return 0;
    if (n > 0) std::memcpy(buf, work, size_t(n));
    return 1;
}

void SerialPort::Purge()
{
    if (dev_.is_open()) dev_.purge(true, true);
}

int SerialPort::IsTimeElapsed(uint32_t startTick, int limitMs) const
{
    const int64_t elapsed = int64_t(uint32_t(platform::tick_count() - startTick));
    return elapsed >= int64_t(limitMs) ? 1 : 0;
}
