// The simulated drive's servo switch, its monitor items per station and the link it drops
// after an accepted reboot, on the register model and on the wire.
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The PDU is a Modbus write of two registers (0x10) with the low word first: 0x00012345 goes out
// as 23 45 00 01. It carries no CRC, as the register model is handed the bare PDU.
std::vector<uint8_t> write_param(uint8_t st, uint16_t reg, int32_t v)
{
    // Going through unsigned keeps the bit pattern of a negative value for the shifts: -5 becomes
    // 0xFFFFFFFB and is sent as FF FB FF FF.
    const uint32_t u = uint32_t(v);
    return {st, 0x10, uint8_t(reg >> 8), uint8_t(reg), 0, 2, 4,
            uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24), uint8_t(u >> 16)};
}

std::vector<uint8_t> rtu(std::vector<uint8_t> pdu)
{
    // The CRC is taken before the vector grows, so it covers the PDU alone; its low byte is then
    // sent first, as Modbus RTU requires.
    const uint16_t c = sim::crc16(pdu.data(), pdu.size());
    pdu.push_back(uint8_t(c));
    pdu.push_back(uint8_t(c >> 8));
    return pdu;
}

// A parameter's register is group x 256 + 2 x index, two registers each: P2.030 is 2 x 256 + 60 =
// 0x023C.
constexpr uint16_t kP2_030 = 0x023C;
constexpr uint16_t kP0_046 = 0x005C;
constexpr uint16_t kP0_044 = 0x0058;
constexpr uint16_t kP0_045 = 0x005A;

TEST(SimServoSwitch, P2030SetsAndClearsBit1OfP0046PerStation)
{
    struct Case {
        int32_t written;
        uint16_t before;
        uint16_t after;
    };
    // Just 1 sets the bit, and just 0 and -1 clear it; the other values must leave it as it was,
    // so 5 is tried from both states. The 0x0011 and 0x0013 rows show that the neighbouring bits
    // survive.
    const Case cases[] = {
        {1, 0x0000, 0x0002}, {1, 0x0011, 0x0013}, {0, 0x0013, 0x0011}, {-1, 0x0002, 0x0000},
        {5, 0x0000, 0x0000}, {5, 0x0002, 0x0002}, {-5, 0x0002, 0x0002}, {7, 0x0000, 0x0000},
        {-7, 0x0002, 0x0002}, {2, 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        sim::Drive_Model m(1);
        m.extra_stations = {2};
        sim::Sim_Commands cmd;
        m.hook = &cmd;
        m.set_reg(1, kP0_046, c.before);
        // Bit 1 is clear here, so a set that leaked into station 2 would show as 0x0042.
        m.set_reg(2, kP0_046, 0x0040);
        ASSERT_FALSE(m.answer(write_param(1, kP2_030, c.written)).empty());
        EXPECT_EQ(m.reg(1, kP0_046), c.after);
        EXPECT_EQ(m.reg(2, kP0_046), 0x0040);   // another station keeps its state
        // The parameter holds what was written even where the value switches nothing, such as 5.
        EXPECT_EQ(m.param(1, 2, 30), c.written);
        // An axis block of a multi-axis drive switches its own axis.
        m.set_reg(1, uint16_t(0x2000 | kP0_046), c.before);
        m.answer(write_param(1, uint16_t(0x2000 | kP2_030), c.written));
        EXPECT_EQ(m.reg(1, uint16_t(0x2000 | kP0_046)), c.after);
    }
}

TEST(SimMonitor, StationItemsComeBeforeTheDrivesOwn)
{
    sim::Drive_Model m(3);
    m.extra_stations = {12};
    sim::Sim_Commands cmd;
    m.hook = &cmd;
    cmd.monitor = {{-226, 9}, {-99, 4}};
    cmd.station_monitor[3] = {{-226, 1}, {-181, 0x100}, {-164, -2}};
    cmd.station_monitor[12] = {{-226, 0}};
    struct Case {
        uint8_t st;
        int32_t item;
        int32_t value;
    };
    // An item is looked up in the station's own map, then in the drive's, and reads 0 if neither
    // has it (-181 on station 12). An entry of 0 still counts as found: -226 on station 12 gives
    // 0, not the drive's 9.
    const Case cases[] = {{3, -226, 1}, {3, -181, 0x100}, {3, -164, -2}, {12, -226, 0},
                          {12, -181, 0}, {3, -99, 4}, {12, -99, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.st) + " " + std::to_string(c.item));
        // The item must be selected through P0.045 before P0.044 is read, since the read itself
        // names no item.
        m.answer(write_param(c.st, kP0_045, c.item));
        const auto a = m.answer({c.st, 0x03, 0, uint8_t(kP0_044), 0, 2});
        ASSERT_EQ(a.size(), 7u);
        // The low word comes first: FF FE FF FF gives 0xFFFE | 0xFFFF << 16, which is -2.
        const int32_t v = int32_t(uint32_t(a[3] << 8 | a[4]) | uint32_t(a[5] << 8 | a[6]) << 16);
        EXPECT_EQ(v, c.value);
    }
}

struct Pty_End {
    explicit Pty_End(const std::string& path)
    {
        // O_NOCTTY keeps the port from becoming the test's controlling terminal, whose hang-up
        // could signal the whole process.
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        // Raw mode stops the terminal layer from echoing, translating or line-buffering the binary
        // frames.
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    ~Pty_End() { ::close(fd); }
    // Bytes until the port is hung up or quiet for quiet_ms after the answer began; hung
    // tells which. The wait for the answer is a safety net; so is quiet_ms where the test
    // waits for a hang-up, while a test of a port that stays up waits only that long.
    std::vector<uint8_t> read_until_hang_up(bool& hung, int quiet_ms)
    {
        std::vector<uint8_t> out;
        uint8_t buf[64];
        hung = false;
        for (;;) {
            // poll reports a hang-up even though only POLLIN is asked for, so a dropped link wakes
            // the wait and shows up in the read.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, out.empty() ? 30000 : quiet_ms) <= 0) return out;
            const ssize_t k = ::read(fd, buf, sizeof buf);
            // A hung-up terminal may read as end of file or as an error, so both count.
            if (k <= 0) {
                hung = true;
                return out;
            }
            out.insert(out.end(), buf, buf + k);
        }
    }
    int fd;
};

TEST(SimRebootDrop, PseudoTerminalHangsUpAfterTheAcceptedAnswerOnly)
{
    struct Case {
        const char* what;
        bool drops;
        uint16_t answer;
        bool hung;
    };
    // The refused row asks for the drop as well, so it proves that the answer, not the setting
    // alone, decides.
    const Case cases[] = {
        {"accepted, drop asked", true, 1, true},
        {"refused", true, 3, false},
        {"accepted, no drop", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Sim_Drive d(sim::Mode::RTU, 1);
        sim::Sim_Commands cmd;
        cmd.reboot_drops_link = c.drops;
        cmd.reboot_answer = c.answer;
        d.model().hook = &cmd;
        ASSERT_TRUE(d.start());
        Pty_End end(d.path());
        const auto req = rtu({1, 0x70, 0, 1});
        ASSERT_EQ(::write(end.fd, req.data(), req.size()), ssize_t(req.size()));
        bool hung = false;
        // The 300 ms is spent in full by each case that stays up; the long limit is reached only
        // if an expected hang-up fails to come.
        const auto got = end.read_until_hang_up(hung, c.hung ? 30000 : 300);
        EXPECT_EQ(got, rtu({1, 0x70, uint8_t(c.answer >> 8), uint8_t(c.answer)}));
        EXPECT_EQ(hung, c.hung);
        d.stop();
    }
}

TEST(SimRebootDrop, TcpDriveClosesTheConnectionAfterTheAnswer)
{
    sim::Sim_Tcp_Drive d(sim::Tcp_Framing::HLLT, 1);
    sim::Sim_Commands cmd;
    cmd.reboot_drops_link = true;
    d.model().hook = &cmd;
    ASSERT_TRUE(d.start(0));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(d.port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const auto req = rtu({1, 0x70, 0, 1});
    ASSERT_EQ(::send(fd, req.data(), req.size(), 0), ssize_t(req.size()));
    std::vector<uint8_t> got;
    bool closed = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Two seconds of silence leave closed false, so a connection that stays open fails the
        // test instead of blocking it.
        if (::poll(&p, 1, 2000) <= 0) break;
        uint8_t buf[64];
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) {
            closed = true;
            break;
        }
        got.insert(got.end(), buf, buf + k);
    }
    ::close(fd);
    EXPECT_TRUE(closed);
    // The request goes out as a plain RTU frame, but the reply is expected in the framing
    // hllt_reply gives it. All bytes up to the close are compared, so a cut-off answer or extra
    // data fails too.
    EXPECT_EQ(got, sim::Sim_Tcp_Drive::hllt_reply(rtu({1, 0x70, 0, 1}), true));
    d.stop();
}

} // namespace
