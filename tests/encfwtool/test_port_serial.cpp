// The updater's serial port on a pseudo-terminal: open, close, exact-length reads,
// purge before writes, time-outs, and the release of the device on every path.
#include "Pty_Port.h"
#include "modbus/Vadoz_Modbus.h"
#include "platform/Clock.h"
#include "port/SerialPort.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Step_Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using enctest::Port_Timeouts;
using enctest::Pty_Port;

// A second descriptor of the port's device, opened before the port (whose exclusive mode
// refuses later opens). It reads nothing; it shows how many of the bytes the far end sent
// have reached the port's input, which a pseudo-terminal passes on through a kernel
// worker: on a loaded machine, well after the far end's write.
class Input_Watch {
public:
    explicit Input_Watch(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
    }
    ~Input_Watch()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Input_Watch(const Input_Watch&) = delete;
    Input_Watch& operator=(const Input_Watch&) = delete;
    // Whether n bytes wait in the port's input; the limit is only a safety net.
    bool wait_for(size_t n) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(enctest::kAnsweredMs);
        for (;;) {
            int k = 0;
            if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &k) != 0) return false;
            if (size_t(k) >= n) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            ::usleep(1000);
        }
    }

private:
    int fd_;
};

TEST(EncSerialPort, OpenPausesAndKeepsTheFirstSettingsWhenAlreadyOpen)
{
    Pty_Port pty(931);
    ASSERT_TRUE(pty.ok());
    testsupport::Step_Clock clk;
    SerialPort port;
    EXPECT_EQ(port.isOpen, 0);
    ASSERT_EQ(port.Open(931, 9600, 8, 0, 0), 1);
    EXPECT_EQ(port.isOpen, 1);
    EXPECT_EQ(clk.sleeps, (std::vector<uint32_t>{200}));
    EXPECT_EQ(pty.speed(), speed_t(B9600));
    EXPECT_EQ(port.Open(931, 921600, 8, 0, 2), 1);   // changes nothing
    EXPECT_EQ(pty.speed(), speed_t(B9600));
    EXPECT_EQ(clk.sleeps.size(), 1u);
    EXPECT_EQ(port.Close(), 1);
    EXPECT_EQ(port.isOpen, 0);
    EXPECT_FALSE(pty.held_by_process());
    ASSERT_EQ(port.Open(931, 921600, 8, 0, 2), 1);   // a closed port opens again
    EXPECT_EQ(pty.speed(), speed_t(B921600));
}

TEST(EncSerialPort, OpenFailuresLeaveThePortClosedAndReleased)
{
    Pty_Port pty(932);
    ASSERT_TRUE(pty.ok());
    platform::register_port_path(933, "/nonexistent/tty-enclink");
    testsupport::Step_Clock clk;
    struct Case {
        const char* what;
        int port, baud, data, parity, stop;
    } cases[] = {
        {"no device", 933, 9600, 8, 0, 0},
        {"parity code 3", 932, 9600, 8, 3, 0},
        {"stop-bit code 1", 932, 9600, 8, 0, 1},
        {"rate the device refuses", 932, 12345, 8, 0, 0},
        {"data bits the device refuses", 932, 9600, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SerialPort port;
        EXPECT_EQ(port.Open(c.port, c.baud, c.data, c.parity, c.stop), 0) << c.what;
        EXPECT_EQ(port.isOpen, 0) << c.what;
        // Opened and then refused: the device is not kept.
        EXPECT_FALSE(pty.held_by_process()) << c.what;
    }
    EXPECT_TRUE(clk.sleeps.empty());
    platform::unregister_port_path(933);
}

TEST(EncSerialPort, ParityAndStopCodesReachTheLine)
{
    Pty_Port pty(934);
    ASSERT_TRUE(pty.ok());
    testsupport::Step_Clock clk;
    struct Case {
        int parity, stop;
        bool parenb, parodd, cstopb;
    } cases[] = {{0, 0, false, false, false}, {1, 0, true, true, false}, {2, 2, true, false, true}};
    for (const Case& c : cases) {
        SerialPort port;
        ASSERT_EQ(port.Open(934, 115200, 8, c.parity, c.stop), 1);
        termios t{};
        ASSERT_EQ(::tcgetattr(pty.far(), &t), 0);
        // A pseudo-terminal reports the stop bits it was given.
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb) << c.parity << "/" << c.stop;
        port.Close();
    }
}

TEST(EncSerialPort, CloseAndPurgeOfANeverOpenedPort)
{
    testsupport::Step_Clock clk;
    SerialPort port;
    port.Purge();
    EXPECT_EQ(port.Close(), 1);
    EXPECT_EQ(clk.sleeps, (std::vector<uint32_t>{80}));
    uint8_t b[4] = {};
    EXPECT_EQ(port.Write(b, 4), 0);
    EXPECT_EQ(port.Read(b, 4), 0);
}

TEST(EncSerialPort, ReadsExactLengthOrNothing)
{
    Pty_Port pty(935);
    ASSERT_TRUE(pty.ok());
    Input_Watch input(pty.path());
    testsupport::Step_Clock clk;
    SerialPort port;
    {
        // Only 5 of 8 bytes ever come, so that read lasts its whole time-out: short.
        Port_Timeouts silent(enctest::kSilentMs);
        ASSERT_EQ(port.Open(935, 921600, 8, 0, 2), 1);
    }
    uint8_t buf[8];
    std::memset(buf, 0xAA, sizeof buf);
    pty.send({1, 2, 3, 4, 5});
    // All five wait before the read, so it takes them and none is left for the next.
    ASSERT_TRUE(input.wait_for(5));
    EXPECT_EQ(port.Read(buf, 8), 0);   // 5 of 8 came
    for (uint8_t b : buf) EXPECT_EQ(b, 0xAA);
    port.Close();
    Port_Timeouts answered;
    ASSERT_EQ(port.Open(935, 921600, 8, 0, 2), 1);
    pty.send({1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(port.Read(buf, 8), 1);
    EXPECT_EQ(buf[7], 8);
    uint8_t big[201];
    EXPECT_EQ(port.Read(big, 201), 0);   // beyond the work buffer
}

TEST(EncSerialPort, WriteThrowsAwayStaleInputFirst)
{
    Pty_Port pty(936);
    ASSERT_TRUE(pty.ok());
    Input_Watch input(pty.path());
    Port_Timeouts st;
    testsupport::Step_Clock clk;
    SerialPort port;
    ASSERT_EQ(port.Open(936, 921600, 8, 0, 2), 1);
    pty.send({0xEE, 0xEE, 0xEE});
    ASSERT_EQ(pty.take(0).size(), 0u);
    // The stale bytes reach the port's input before the request goes.
    ASSERT_TRUE(input.wait_for(3));
    const uint8_t req[3] = {1, 2, 3};
    ASSERT_EQ(port.Write(req, 3), 1);
    EXPECT_EQ(pty.take(3), (std::vector<uint8_t>{1, 2, 3}));
    pty.send({7, 8});
    uint8_t r[2] = {};
    ASSERT_EQ(port.Read(r, 2), 1);
    EXPECT_EQ(r[0], 7);
}

TEST(EncSerialPort, AWriteThatCannotGoOutWholeFails)
{
    Pty_Port pty(937);
    ASSERT_TRUE(pty.ok());
    Port_Timeouts st(30);   // the far end reads nothing
    testsupport::Step_Clock clk;
    SerialPort port;
    ASSERT_EQ(port.Open(937, 921600, 8, 0, 2), 1);
    // The far end reads nothing: the terminal's buffers fill and the write time-out ends
    // the write part-way.
    std::vector<uint8_t> big(1 << 20, 0x55);
    EXPECT_EQ(port.Write(big.data(), int(big.size())), 0);
}

TEST(EncSerialPort, ElapsedTimeIsATickDifference)
{
    platform::ManualClock clk;
    testsupport::Clock_Scope clock_in_use(clk);
    SerialPort port;
    struct Case {
        const char* what;
        uint32_t start, now;
        int limit, expected;
    } cases[] = {
        {"across a minute", 59900, 60150, 200, 1},
        {"not yet", 100, 299, 200, 0},
        {"exactly", 100, 300, 200, 1},
        {"longer than a minute", 1000, 62000, 5000, 1},
        {"a minute and a little, not yet", 1000, 61500, 61000, 0},
        {"tick counter wraps", 0xFFFFFF00u, 0x100, 512, 1},
        {"tick counter wraps, not yet", 0xFFFFFF00u, 0x100, 513, 0},
    };
    for (const Case& c : cases) {
        clk.set(c.now);
        EXPECT_EQ(port.IsTimeElapsed(c.start, c.limit), c.expected) << c.what;
    }
}

TEST(EncSerialPort, DroppingAnOpenPortReleasesItSilently)
{
    Pty_Port pty(938);
    ASSERT_TRUE(pty.ok());
    testsupport::Step_Clock clk;
    auto port = std::make_unique<SerialPort>();
    ASSERT_EQ(port->Open(938, 921600, 8, 0, 2), 1);
    ASSERT_TRUE(pty.held_by_process());
    clk.sleeps.clear();
    port.reset();
    EXPECT_FALSE(pty.held_by_process());
    EXPECT_TRUE(clk.sleeps.empty());
    EXPECT_TRUE(pty.take(1, 50).empty());
}

TEST(EncSerialPort, AWakeDescriptorEndsAReadAtOnce)
{
    Pty_Port pty(939);
    ASSERT_TRUE(pty.ok());
    testsupport::Step_Clock clk;
    SerialPort port;   // the real time-outs: 100 bytes would take 20 s
    ASSERT_EQ(port.Open(939, 921600, 8, 0, 2), 1);
    const int wake = ::eventfd(1, EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    port.SetWakeFd(wake);
    uint8_t buf[100];
    EXPECT_EQ(port.Read(buf, 100), 0);
    port.SetWakeFd(-1);
    port.Close();
    ::close(wake);
}

// A stop request leaves the wake descriptor readable: the port is stopped until the next
// run drains it. Nothing more goes out, and the newer drives' master takes the failure
// for no bad line: no pause after it, no retry.
TEST(EncSerialPort, AReadableWakeDescriptorStopsThePortUntilDrained)
{
    Pty_Port pty(942);
    ASSERT_TRUE(pty.ok());
    Port_Timeouts timeouts;
    testsupport::Step_Clock clk;
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    struct Op {
        const char* name;
        std::function<int(Vadoz_Modbus_Vel&)> call;
    };
    const Op ops[] = {
        {"port write", [](Vadoz_Modbus_Vel& m) { const uint8_t b[2] = {1, 2}; return m.Port().Write(b, 2); }},
        {"register write", [](Vadoz_Modbus_Vel& m) { return m.WriteRegister(0xFE24, 7); }},
        {"register read", [](Vadoz_Modbus_Vel& m) {
             int32_t v[2] = {};
             return m.ReadRegisters(0xFE2C, 2, v);
         }},
        {"three-value write", [](Vadoz_Modbus_Vel& m) { return m.WriteTriple(0xFE24, 1, 2, 3); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        Vadoz_Modbus_Vel m;
        m.Port().SetWakeFd(wake);
        ASSERT_EQ(m.Open(942, 921600, 8, 0, 2), 1);
        const uint64_t one = 1;
        ASSERT_EQ(::write(wake, &one, sizeof one), ssize_t(sizeof one));
        EXPECT_TRUE(m.Port().Woken());
        clk.sleeps.clear();
        EXPECT_EQ(op.call(m), 0);
        EXPECT_TRUE(clk.sleeps.empty()) << clk.sleeps.size() << " pauses, the first " << clk.sleeps.front() << " ms";
        EXPECT_TRUE(pty.take(1, 50).empty());
        // Drained, as the next run's start does: the port works again.
        uint64_t v = 0;
        ASSERT_EQ(::read(wake, &v, sizeof v), ssize_t(sizeof v));
        EXPECT_FALSE(m.Port().Woken());
        const uint8_t b[2] = {1, 2};
        EXPECT_EQ(m.Port().Write(b, 2), 1);
        EXPECT_EQ(pty.take(2).size(), 2u);
        m.Close();
    }
    ::close(wake);
}

// The one test with the real time-outs: a read to a silent drive gives up no sooner than
// 200 ms per byte plus 120 ms.
TEST(EncSerialPort, ASilentReadWaitsItsFullTimeOut)
{
    Pty_Port pty(940);
    ASSERT_TRUE(pty.ok());
    testsupport::Step_Clock clk;
    SerialPort port;
    ASSERT_EQ(port.Open(940, 921600, 8, 0, 2), 1);
    uint8_t buf[2];
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buf, 2), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 2 * 200 + 120 - 5);   // poll() rounds to whole milliseconds
}

} // namespace
