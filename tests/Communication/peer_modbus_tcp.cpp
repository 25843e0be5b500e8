// Our Modbus/TCP link against independent Modbus/TCP servers on loopback: pymodbus (a
// separate process) and libmodbus (in a thread).
#include "tests/support/Free_Port.h"
#include "Communication/COMM_MBTCP.h"
#include "app/ErrMsg.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::free_port;

// Reads, writes and the standard exception reply (illegal address) of any server with
// 100 holding registers at unit 1.
void exercise(COMM_MBTCP& link)
{
    const uint16_t w[3] = {0x1234, 0xABCD, 0x0080};
    ASSERT_TRUE(link.Write_N(1, 10, 3, w)) << link.Get_Err_Msg();
    ASSERT_TRUE(link.Write_1(1, 20, 0xBEEF)) << link.Get_Err_Msg();
    uint16_t r[10] = {};
    ASSERT_TRUE(link.Read_N(1, 10, 3, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x1234);
    EXPECT_EQ(r[1], 0xABCD);
    EXPECT_EQ(r[2], 0x0080);
    ASSERT_TRUE(link.Read_N(1, 20, 1, r));
    EXPECT_EQ(r[0], 0xBEEF);
    // The server's 3-byte exception reply is reported as one, and not retried.
    EXPECT_FALSE(link.Read_N(1, 500, 2, r));
    EXPECT_EQ(link.nErr_COM, 7003208);
    EXPECT_EQ(link.MB_Funt_Err, 2);
    EXPECT_EQ(link.nNowRetry, 1);
    EXPECT_FALSE(link.Write_1(1, 500, 1));
    EXPECT_EQ(link.nErr_COM, 7006208);
    // The link still works afterwards.
    ASSERT_TRUE(link.Read_N(1, 11, 1, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0xABCD);
}

// A libmodbus TCP server in a thread with 100 holding registers, serving one connection.
struct Libmodbus_Server {
    Libmodbus_Server()
    {
        port = free_port();
        srv = modbus_new_tcp("127.0.0.1", port);
        listen_fd = srv ? modbus_tcp_listen(srv, 1) : -1;
        map = modbus_mapping_new(0, 0, 100, 0);
    }
    void start()
    {
        th = std::thread([this] {
            if (modbus_tcp_accept(srv, &listen_fd) < 0) return;
            uint8_t q[MODBUS_TCP_MAX_ADU_LENGTH];
            for (;;) {
                const int rc = modbus_receive(srv, q);
                if (rc > 0) {
                    modbus_reply(srv, q, rc, map);
                    ++replies;
                } else if (rc < 0) {
                    break;   // the link closed the connection
                }
            }
        });
    }
    ~Libmodbus_Server()
    {
        if (th.joinable()) th.join();
        if (listen_fd >= 0) ::close(listen_fd);
        if (map) modbus_mapping_free(map);
        if (srv) {
            modbus_close(srv);
            modbus_free(srv);
        }
    }
    int port = 0;
    modbus_t* srv = nullptr;
    int listen_fd = -1;
    modbus_mapping_t* map = nullptr;
    std::thread th;
    std::atomic<int> replies{0};
};

TEST(MbtcpPeer, Libmodbus)
{
    commtest::Log_Env log;
    Libmodbus_Server server;
    ASSERT_NE(server.srv, nullptr);
    ASSERT_GE(server.listen_fd, 0);
    server.start();
    COMM_MBTCP link;
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", server.port));
    exercise(link);
    EXPECT_EQ(server.map->tab_registers[20], 0xBEEF);
    link.CloseCom();
}

// The block download 0xF5 against libmodbus. libmodbus's server reads only the MBAP
// header and function byte of a function it does not know (it sizes a request by its
// function code, not by the MBAP length), then answers ILLEGAL_FUNCTION through a path
// that first sleeps the server's response time-out (0.5 s by default) and then flushes
// its connection: the rest of the 0xF5 frame goes, and so does every request the client
// sends during the pause. The reply, [unit, 0x75, 0x01] (0xF5 + 0x80 in 8 bits), comes
// after the pause.
//
// With the default pause the reply is late for the link's one 50 ms receive: the
// download fails as "no reply", and the late reply must not be taken for the next
// request's (the link drops bytes already waiting before it sends).
TEST(MbtcpPeer, LibmodbusBlockDownloadAnsweredLate)
{
    commtest::Log_Env log;
    Libmodbus_Server server;
    ASSERT_GE(server.listen_fd, 0);
    server.start();
    COMM_MBTCP link;
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", server.port));
    server.map->tab_registers[11] = 0x0BCD;
    const uint16_t b[1] = {7};
    link.Set_Max_Retry(1);   // one frame, so the server pauses once
    {
        const testsupport::Shipped_Reply_Waits shipped;   // the link's own wait, which the reply misses
        EXPECT_FALSE(link.DownLoad(1, 0x6E, 0, 1, b));
    }
    EXPECT_EQ(link.nErr_COM, 7245203);
    link.Set_Max_Retry(3);
    // The late reply arrives on the connection once the server's pause is over.
    pollfd p{link.aTCP.m_hSocket, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30000), 1) << "no late reply from the server";
    uint16_t r[1] = {};
    ASSERT_TRUE(link.Read_N(1, 11, 1, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x0BCD);
    EXPECT_EQ(link.nNowRetry, 1);
    // The late reply is dropped before the next request goes out, by the drain of what an
    // earlier request still owes: it pays the download's try.
    EXPECT_NE(log.text().find("Answers owed to an earlier request were paid and dropped before request"),
              std::string::npos)
        << log.text();
    link.CloseCom();
}

// With a short pause the exception reply comes within the link's wait: 0x75 passes the
// block functions' exception test (bit 7 clear), so the download reports the exception
// with its code, is not retried, and the next request goes through at once.
TEST(MbtcpPeer, LibmodbusBlockDownloadException)
{
    commtest::Log_Env log;
    Libmodbus_Server server;
    ASSERT_GE(server.listen_fd, 0);
    ASSERT_EQ(modbus_set_response_timeout(server.srv, 0, 1000), 0);
    server.start();
    COMM_MBTCP link;
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", server.port));
    const uint16_t b[2] = {7, 8};
    EXPECT_FALSE(link.DownLoad(1, 0x6E, 0, 2, b));
    EXPECT_EQ(link.nErr_COM, 7245208);
    EXPECT_EQ(link.MB_Funt_Err, 1);
    EXPECT_EQ(link.nNowRetry, 1);
    exercise(link);
    link.CloseCom();
}

TEST(MbtcpPeer, PymodbusRegistersAndIdentification)
{
    commtest::Log_Env log;
    const int port = free_port();
    const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/Communication/peers/pymodbus_tcp_server.py";
    testsupport::Peer_Process py({"/usr/bin/python3", script, std::to_string(port)});
    COMM_MBTCP link;
    // The server prints nothing when it listens: connect until it does, or until it dies.
    ASSERT_TRUE(py.wait_until([&] { return link.InitCom_TCP("127.0.0.1", port); }, "the server to listen"));
    exercise(link);
    // A function the server does not know: its [unit, F5, 01] is never a success.
    const uint16_t b[1] = {7};
    EXPECT_FALSE(link.DownLoad(1, 0x6E, 0, 1, b));
    EXPECT_TRUE(link.nErr_COM == 7245204 || link.nErr_COM == 7245203) << link.nErr_COM;
    std::string text;
    ASSERT_TRUE(link.Read_2B0E(1, 1, 0, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "PeerVendor");
    ASSERT_TRUE(link.Read_2B0E(1, 4, 1, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "PC-42");
    ASSERT_TRUE(link.Read_2B0E(1, 1, 2, text)) << link.Get_Err_Msg();
    EXPECT_EQ(text, "3.1");
    link.CloseCom();
}

} // namespace
