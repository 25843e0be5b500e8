// Our Modbus/TCP link against independent Modbus/TCP servers on loopback: pymodbus (a
// separate process) and libmodbus (in a thread).
#include "Communication/COMM_MBTCP.h"
#include "app/ErrMsg.h"
#include "tests/Communication/comm_test_util.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

pid_t spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

void end(pid_t pid)
{
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
}

// A loopback port nobody listens on at the moment.
int free_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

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

TEST(MbtcpPeer, Libmodbus)
{
    commtest::Log_Env log;
    const int port = free_port();
    modbus_t* srv = modbus_new_tcp("127.0.0.1", port);
    ASSERT_NE(srv, nullptr);
    const int listen_fd = modbus_tcp_listen(srv, 1);
    ASSERT_GE(listen_fd, 0);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 100, 0);
    std::thread server([&] {
        if (modbus_tcp_accept(srv, const_cast<int*>(&listen_fd)) < 0) return;
        uint8_t q[MODBUS_TCP_MAX_ADU_LENGTH];
        for (;;) {
            const int rc = modbus_receive(srv, q);
            if (rc > 0) modbus_reply(srv, q, rc, map);
            else if (rc < 0) break;   // the link closed the connection
        }
    });
    COMM_MBTCP link;
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", port));
    exercise(link);
    EXPECT_EQ(map->tab_registers[20], 0xBEEF);
    link.CloseCom();
    server.join();
    ::close(listen_fd);
    modbus_mapping_free(map);
    modbus_close(srv);
    modbus_free(srv);
}

TEST(MbtcpPeer, PymodbusRegistersAndIdentification)
{
    commtest::Log_Env log;
    const int port = free_port();
    const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/Communication/peers/pymodbus_tcp_server.py";
    pid_t py = spawn({"/usr/bin/python3", script, std::to_string(port)});
    ASSERT_GT(py, 0);
    COMM_MBTCP link;
    // The server takes a moment to start: try to connect (bounded) until it listens.
    bool up = false;
    for (int i = 0; i < 100 && !up; ++i) {
        up = link.InitCom_TCP("127.0.0.1", port);
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(up);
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
    end(py);
}

} // namespace
