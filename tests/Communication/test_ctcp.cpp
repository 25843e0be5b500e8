// The Ethernet links' TCP client against real sockets on loopback.
#include "Communication/CTCP.h"
#include "tests/app/Log_Fixture.h"
#include "tests/support/Free_Port.h"

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using Listener = testsupport::Loopback_Listener;

using testsupport::free_port;

class CtcpTest : public Log_Fixture {
protected:
    std::vector<std::string> entries_after(size_t n)
    {
        auto v = log_values();
        return std::vector<std::string>(v.begin() + static_cast<long>(std::min(n, v.size())), v.end());
    }
};

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    for (auto& e : v)
        if (e.find(s) != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(CtcpTest, ConnectsByAddressOrNameInBlockingMode)
{
    Listener l;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        CTCP t;
        ErrMsg::Log_Trace("mark");
        size_t start = log_values().size();
        int h = t.Init("", host, 0, l.port, 1);
        ASSERT_NE(h, 0) << host;
        EXPECT_EQ(h, t.m_hSocket);
        EXPECT_EQ(::fcntl(h, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_TRUE(t.m_strError.empty());
        EXPECT_EQ(entries_after(start), (std::vector<std::string>{"MMCOM CTCP CloseTcp()", "MMCOM CTCP Connect()"}));
        int peer = l.accept_one();
        t.CloseTcp();
        EXPECT_EQ(t.m_hSocket, 0);
        ::close(peer);
    }
}

TEST_F(CtcpTest, FailuresLeaveTheirTextsNewestFirstAndNoSocket)
{
    CTCP bad_name;
    EXPECT_EQ(bad_name.Init("", "no-such-host.invalid", 0, 502, 1), 0);
    EXPECT_EQ(bad_name.m_hSocket, 0);
    EXPECT_EQ(bad_name.m_strError.rfind("Connect() == RET_FAIL, cost time=", 0), 0u) << bad_name.m_strError;
    EXPECT_TRUE(bad_name.m_strError.size() > 16 &&
                bad_name.m_strError.substr(bad_name.m_strError.size() - 16) == "Server IP error!");

    CTCP refused;
    EXPECT_EQ(refused.Init("", "127.0.0.1", 0, free_port(), 1), 0);
    EXPECT_EQ(refused.m_hSocket, 0);
    const std::string& e = refused.m_strError;
    EXPECT_EQ(e.rfind("Connect() == RET_FAIL, cost time=", 0), 0u) << e;
    EXPECT_NE(e.find("socket connect()=SOCKET_ERROR, WSAGetLastError()=10035, cost time="), std::string::npos) << e;
    EXPECT_NE(e.find("call select() result=-1, WSAGetLastError()=10061 (not ok!)"), std::string::npos) << e;
    auto v = log_values();
    EXPECT_TRUE(contains(v, "(400): socket connect()=SOCKET_ERROR"));
    EXPECT_TRUE(contains(v, "(404): Connect() == RET_FAIL"));
    EXPECT_TRUE(contains(v, "::CTCP::Init in #L"));
}

TEST_F(CtcpTest, ReceiveTakesWhatIsPendingUpToTheCount)
{
    Listener l;
    CTCP t;
    ASSERT_NE(t.Init("", "127.0.0.1", 0, l.port, 1), 0);
    int peer = l.accept_one();
    uint8_t buf[4000];
    EXPECT_EQ(t.Recv3(buf, 2000), 0);   // nothing within 50 ms
    std::string data(3000, 'x');
    ASSERT_EQ(::write(peer, data.data(), data.size()), 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(t.Recv3(buf, 2000), 2000);
    EXPECT_EQ(t.Recv3(buf, 2000), 1000);
    ASSERT_EQ(::write(peer, "1234567", 7), 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(t.Recv3(buf, 2000), 7);
    EXPECT_EQ(t.Send3(reinterpret_cast<const uint8_t*>("abc"), 3), 3);
    EXPECT_EQ(t.Send3(reinterpret_cast<const uint8_t*>("abc"), 0), 0);
    char got[3];
    ASSERT_EQ(::read(peer, got, 3), 3);
    ::close(peer);
    t.CloseTcp();
}

TEST_F(CtcpTest, APeerThatGoesAwayIsALostConnection)
{
    struct { bool reset; int32_t want; } cases[] = {{false, -10054}, {true, -10054}};
    for (auto& c : cases) {
        Listener l;
        CTCP t;
        ASSERT_NE(t.Init("", "127.0.0.1", 0, l.port, 1), 0);
        int peer = l.accept_one();
        if (c.reset) {
            linger lg{1, 0};   // close with a reset
            ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        }
        ::close(peer);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        uint8_t buf[16];
        EXPECT_EQ(t.Recv3(buf, 16), c.want) << c.reset;
        auto v = log_values();
        EXPECT_EQ(v.back().rfind("(404): TCP Socket Recv3 Fatal: Connection failed! The connection may be disconnected! "
                                 "WSAGetLastError()=" + std::to_string(c.want) + " ::CTCP::Recv3 in #L", 0),
                  0u)
            << v.back();
        EXPECT_NE(t.m_hSocket, 0);   // the caller decides what a lost connection means
        t.CloseTcp();
    }
}

// A caller that keeps using a dead connection (a status scan every few milliseconds) must
// not fill the log: the same failure again is counted, and written once with its count
// when something else happens.
TEST_F(CtcpTest, ARepeatedFailureIsLoggedOnceWithItsCount)
{
    Listener l;
    CTCP t;
    ASSERT_NE(t.Init("", "127.0.0.1", 0, l.port, 1), 0);
    int peer = l.accept_one();
    linger lg{1, 0};   // the drive resets the connection
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::close(peer);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const size_t before = log_values().size();
    uint8_t buf[16];
    for (int i = 0; i < 50; ++i) EXPECT_EQ(t.Recv3(buf, 16), -10054);
    auto count = [](const std::vector<std::string>& v, const std::string& s) {
        return std::count_if(v.begin(), v.end(), [&](const std::string& e) { return e.find(s) != std::string::npos; });
    };
    auto v = entries_after(before);
    EXPECT_EQ(count(v, "socket recv error (SOCKET_ERROR(-1)), WSAGetLastError() code=10054"), 1) << v.size();
    EXPECT_EQ(count(v, "Recv3 Fatal"), 1);
    t.CloseTcp();
    v = entries_after(before);
    EXPECT_EQ(count(v, "socket recv error (SOCKET_ERROR(-1)), WSAGetLastError() code=10054 (0x2746) (repeated 49 more times)"), 1);
    EXPECT_LT(v.size(), size_t(8));
}

TEST_F(CtcpTest, SendOnAClosedObjectAndRepeatedOrConcurrentCloses)
{
    CTCP t;
    EXPECT_EQ(t.Send3(reinterpret_cast<const uint8_t*>("x"), 1), 0);
    EXPECT_NE(log_values().back().find("(400): socket select failed! ::CTCP::Send3"), std::string::npos);

    Listener l;
    ASSERT_NE(t.Init("", "127.0.0.1", 0, l.port, 1), 0);
    size_t start = log_values().size();
    std::thread a([&] { t.CloseTcp(); });
    std::thread b([&] { t.CloseTcp(); });
    a.join();
    b.join();
    t.CloseTcp();
    int closes = 0;
    for (auto& e : entries_after(start)) closes += e == "MMCOM CTCP Close()";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(t.m_hSocket, 0);
}

TEST_F(CtcpTest, LargeSendsGoOutInPartsAndASendAfterThePeerLeftIsALostConnection)
{
    Listener l;
    CTCP t;
    ASSERT_NE(t.Init("", "127.0.0.1", 0, l.port, 1), 0);
    int peer = l.accept_one();
    std::vector<uint8_t> big(4 << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
    std::vector<uint8_t> got;
    std::thread reader([&] {
        uint8_t buf[65536];
        ssize_t n;
        while (got.size() < big.size() && (n = ::read(peer, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
    });
    size_t sent = 0;
    int calls = 0;
    while (sent < big.size() && calls < 10000) {
        int32_t n = t.Send3(big.data() + sent, static_cast<int32_t>(big.size() - sent));
        ASSERT_GE(n, 0);
        sent += static_cast<size_t>(n);
        ++calls;
    }
    reader.join();
    EXPECT_EQ(got, big);

    ::close(peer);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int32_t r = 0;
    for (int i = 0; i < 5 && r >= 0; ++i) r = t.Send3(big.data(), 1000);   // the first may still be buffered
    EXPECT_EQ(r, -10054);
    t.CloseTcp();
}

// A receive loop sends, receives and drops late bytes while its owner closes the
// connection: every call after the close finds no socket and returns at once.
TEST_F(CtcpTest, CallsOfAReceiveLoopAgainstACloseOnAnotherThread)
{
    Listener l;
    CTCP t;
    ASSERT_NE(t.Init("", "127.0.0.1", 0, l.port, 1), 0);
    int peer = l.accept_one();
    std::atomic<bool> closed{false};
    std::atomic<int> after_close{0};
    std::thread loop([&] {
        uint8_t buf[16] = {'x'};
        while (after_close < 3) {
            const bool was_closed = closed;
            t.Send3(buf, 1);
            t.Recv3(buf, sizeof buf);
            t.Discard_Pending();
            if (was_closed) ++after_close;
        }
    });
    t.CloseTcp();
    closed = true;
    loop.join();
    EXPECT_EQ(t.m_hSocket, 0);
    ::close(peer);
}
