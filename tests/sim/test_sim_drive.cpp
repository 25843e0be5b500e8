// The simulated drive seen from the wire: its answers, framings, faults and log, driven
// by raw bytes on its pseudo-terminal (and, for the cut answer, on its loopback port).
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Link_Drive.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Collects the bytes that come on fd until a silence of 30 ms (or first_ms without
// anything).
std::vector<uint8_t> recv_until_quiet(int fd, int first_ms)
{
    std::vector<uint8_t> out;
    uint8_t buf[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, out.empty() ? first_ms : 30) <= 0) return out;
        const ssize_t k = ::read(fd, buf, sizeof buf);
        if (k <= 0) return out;
        out.insert(out.end(), buf, buf + k);
    }
}

// The far end of the drive's pseudo-terminal.
struct Wire {
    explicit Wire(const std::string& path)
    {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    ~Wire() { ::close(fd); }
    void send(const std::vector<uint8_t>& b) { ASSERT_EQ(::write(fd, b.data(), b.size()), ssize_t(b.size())); }
    // Collects an answer. The wait for its first byte is a safety net (an answer is never
    // late, however busy the machine).
    std::vector<uint8_t> recv() { return recv_until_quiet(fd, 30000); }
    // The same where the drive must stay silent: nothing within a second.
    std::vector<uint8_t> recv_silence() { return recv_until_quiet(fd, 1000); }
    int fd;
};

// A client connected to a loopback drive.
struct Client {
    explicit Client(uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() { ::close(fd); }
    void send(const std::vector<uint8_t>& b) { ASSERT_EQ(::send(fd, b.data(), b.size(), 0), ssize_t(b.size())); }
    std::vector<uint8_t> recv() { return recv_until_quiet(fd, 30000); }
    int fd;
    bool connected = false;
};

std::vector<uint8_t> rtu(std::vector<uint8_t> pdu)
{
    uint16_t c = sim::crc16(pdu.data(), pdu.size());
    pdu.push_back(uint8_t(c));
    pdu.push_back(uint8_t(c >> 8));
    return pdu;
}

TEST(SimDrive, AnswersOnItsOwnStationAndKeepsParametersLowWordFirst)
{
    sim::Sim_Drive d(sim::Mode::RTU, 7);
    ASSERT_TRUE(d.start());
    {
        std::lock_guard lk(d.lock());
        d.model().set_param(7, 3, 5, 0x00120034);
        EXPECT_EQ(d.model().reg(7, 0x030A), 0x0034);
        EXPECT_EQ(d.model().reg(7, 0x030B), 0x0012);
    }
    Wire w(d.path());
    w.send(rtu({255, 0x03, 0x03, 0x0A, 0x00, 0x02}));
    EXPECT_EQ(w.recv(), rtu({7, 0x03, 4, 0x00, 0x34, 0x00, 0x12}));
    w.send(rtu({9, 0x03, 0x00, 0x00, 0x00, 0x01}));   // another station: silence
    EXPECT_TRUE(w.recv_silence().empty());
    w.send(rtu({7, 0x42}));
    w.send(rtu({7, 0xF6, 0x04, 0x6E, 0x00, 0x00, 0x01}));
    EXPECT_EQ(w.recv(), rtu({7, 0xF6, 5, 0x6E, 0x00, 0x00, 0x00, 0x00}));
    auto log = d.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].station, 255);
    EXPECT_EQ(log[2].function, 0xF6);
}

TEST(SimDrive, AsciiAndWrappedFramings)
{
    sim::Sim_Drive a(sim::Mode::ASCII, 1);
    ASSERT_TRUE(a.start());
    Wire wa(a.path());
    const std::string req = ":010303000002F7\r\n";
    wa.send(std::vector<uint8_t>(req.begin(), req.end()));
    auto ans = wa.recv();
    EXPECT_EQ(std::string(ans.begin(), ans.end()), ":01030400000000F8\r\n");

    sim::Sim_Drive h(sim::Mode::HCT, 1);
    ASSERT_TRUE(h.start());
    Wire wh(h.path());
    wh.send(rtu({1, 0x06, 0x00, 0x10, 0x00, 0x05}));
    auto reply = rtu({1, 0x06, 0x00, 0x10, 0x00, 0x05});
    EXPECT_EQ(wh.recv(), sim::Sim_Drive::hct_frame(0, reply));
}

// The control command (reboot) is a request of its own length: the drive cuts it out of
// the byte stream and answers it in the framing it serves.
TEST(SimDrive, ControlCommandInEachSerialFraming)
{
    for (sim::Mode mode : {sim::Mode::RTU, sim::Mode::HCTL}) {
        sim::Sim_Commands cmds;
        sim::Sim_Drive d(mode, 1);
        d.model().hook = &cmds;
        ASSERT_TRUE(d.start());
        Wire w(d.path());
        // Followed at once by a read: the reboot must not swallow the next request.
        auto two = rtu({1, 0x70, 0x00, 0x01});
        const auto read = rtu({1, 0x03, 0x00, 0x00, 0x00, 0x01});
        two.insert(two.end(), read.begin(), read.end());
        w.send(two);
        ASSERT_TRUE(d.wait_requests(2));
        const auto reply = rtu({1, 0x70, 0x00, 0x01});
        const auto got = w.recv();
        if (mode == sim::Mode::RTU) {
            ASSERT_GE(got.size(), reply.size());
            EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + long(reply.size())), reply);
        } else {
            const auto frame = sim::Sim_Drive::hctl_frame(0, uint8_t(reply.size()), reply);
            ASSERT_GE(got.size(), frame.size());
            EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + long(frame.size())), frame);
        }
        const auto log = d.requests();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].function, 0x70);
        EXPECT_EQ(log[1].function, 0x03);
        std::lock_guard lk(d.lock());
        EXPECT_EQ(cmds.reboots, 1);
    }
}

TEST(SimDrive, FaultsAndBlockExceptions)
{
    sim::Sim_Drive d(sim::Mode::RTU, 1);
    ASSERT_TRUE(d.start());
    Wire w(d.path());
    const auto q = rtu({1, 0x03, 0x00, 0x00, 0x00, 0x01});
    d.inject({sim::Fault::Exception, 1, 0, 2});
    w.send(q);
    EXPECT_EQ(w.recv(), rtu({1, 0x83, 2}));
    d.inject({sim::Fault::Exception, 1, 0, 4});
    w.send(rtu({1, 0xF5, 5, 0x6E, 0x00, 0x00, 0x12, 0x34}));
    EXPECT_EQ(w.recv(), rtu({1, 0x75, 4}));   // the block functions clear bit 7
    d.inject({sim::Fault::Wrong_Station, 1});
    w.send(q);
    EXPECT_EQ(w.recv()[0], 2);
    d.inject({sim::Fault::Junk_Before, 1});
    w.send(q);
    auto j = w.recv();
    ASSERT_EQ(j.size(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(j.begin() + 3, j.end()), rtu({1, 0x03, 2, 0, 0}));
    d.inject({sim::Fault::No_Answer, 1});
    w.send(q);
    EXPECT_TRUE(w.recv_silence().empty());
    // Corrupt requests are not answered and not logged.
    d.clear_log();
    auto bad = q;
    bad.back() ^= 1;
    w.send(bad);
    EXPECT_TRUE(w.recv_silence().empty());
    EXPECT_TRUE(d.requests().empty());
}

// A frame cut short: the drive sends the first half of its answer and never the rest,
// in each framing it serves; the next request is answered whole again.
TEST(SimDrive, CutShortAnswerStopsHalfWayInEveryFraming)
{
    const auto read = rtu({1, 0x03, 0x01, 0x00, 0x00, 0x02});
    const std::string ascii_read = ":010301000002F9\r\n";
    auto check = [](auto& wire, sim::Fault_Spec cut, auto inject, const std::vector<uint8_t>& q) {
        wire.send(q);
        const auto whole = wire.recv();
        ASSERT_GE(whole.size(), 8u);
        inject(cut);
        wire.send(q);
        EXPECT_EQ(wire.recv(), std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
        wire.send(q);
        EXPECT_EQ(wire.recv(), whole);
    };
    for (sim::Mode mode : {sim::Mode::RTU, sim::Mode::ASCII, sim::Mode::HCT, sim::Mode::HCTL}) {
        SCOPED_TRACE("serial framing " + std::to_string(int(mode)));
        sim::Sim_Drive d(mode, 1);
        d.model().set_param(1, 1, 0, 0x12345678);
        ASSERT_TRUE(d.start());
        Wire w(d.path());
        check(w, {sim::Fault::Cut_Short, 1}, [&](const sim::Fault_Spec& f) { d.inject(f); },
              mode == sim::Mode::ASCII ? std::vector<uint8_t>(ascii_read.begin(), ascii_read.end()) : read);
    }
    // Modbus/TCP (its header ahead of the request), RTU over TCP, HLLT, HLT.
    for (int type : {5, 11, 10, 9}) {
        SCOPED_TRACE("link type " + std::to_string(type));
        sim::Link_Drive d(type, 1);
        d.model().set_param(1, 1, 0, 0x12345678);
        ASSERT_TRUE(d.start());
        Client c(d.port());
        ASSERT_TRUE(c.connected);
        check(c, {sim::Fault::Cut_Short, 1}, [&](const sim::Fault_Spec& f) { d.inject(f); },
              type == 5 ? std::vector<uint8_t>{0, 1, 0, 0, 0, 6, 1, 0x03, 0x01, 0x00, 0x00, 0x02} : read);
    }
}

} // namespace
