// Our Modbus serial link against independent Modbus servers: libmodbus (RTU) and pymodbus
// (RTU and ASCII), each on one end of a socat pseudo-terminal pair.
#include "Communication/CMODBUS_COMM.h"
#include "app/ErrMsg.h"
#include "platform/Process.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int kPort = 903;

// A socat pair: the server takes end a, our link end b (registered under kPort).
class Pty_Pair {
public:
    explicit Pty_Pair(const fs::path& dir)
        : a((dir / "a").string()), b((dir / "b").string()),
          socat({"/usr/bin/socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b})
    {
        ok = socat.wait_until([&] { return fs::exists(a) && fs::exists(b); }, "the pseudo-terminal pair");
        platform::register_port_path(kPort, b);
    }
    ~Pty_Pair() { platform::unregister_port_path(kPort); }
    std::string a, b;
    testsupport::Peer_Process socat;
    ::testing::AssertionResult ok = ::testing::AssertionSuccess();
};

// The checks every peer must pass: writes and reads of holding registers, and an
// exception answer for an address the server does not have.
void exercise(CMODBUS_COMM& link)
{
    const uint16_t w[3] = {0x1234, 0xFFFF, 0x0001};
    ASSERT_TRUE(link.Write_N(1, 10, 3, w)) << link.Get_Err_Msg();
    ASSERT_TRUE(link.Write_1(1, 20, 0xBEEF)) << link.Get_Err_Msg();
    uint16_t r[10] = {};
    ASSERT_TRUE(link.Read_N(1, 10, 10, r)) << link.Get_Err_Msg();
    EXPECT_EQ(r[0], 0x1234);
    EXPECT_EQ(r[1], 0xFFFF);
    EXPECT_EQ(r[2], 0x0001);
    EXPECT_EQ(r[9], 0);
    EXPECT_FALSE(link.Read_N(1, 500, 2, r));
    EXPECT_EQ(link.MB_Funt_Err, 2);
    EXPECT_EQ(link.nErr_COM, link.bRTU_Mode ? 2003208 : 2003108);
    EXPECT_EQ(link.nNowRetry, 1);   // an exception answer is not retried
    uint16_t v = 0;
    ASSERT_TRUE(link.Read_N(1, 20, 1, &v));
    EXPECT_EQ(v, 0xBEEF);
}

TEST(Peer, LibmodbusRtuServer)
{
    commtest::Log_Env log;
    Pty_Pair pair(log.dir.path());
    ASSERT_TRUE(pair.ok);
    modbus_t* ctx = modbus_new_rtu(pair.a.c_str(), 115200, 'N', 8, 1);
    ASSERT_NE(ctx, nullptr);
    modbus_set_slave(ctx, 1);
    ASSERT_EQ(modbus_connect(ctx), 0);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 100, 0);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        uint8_t q[MODBUS_RTU_MAX_ADU_LENGTH];
        modbus_set_indication_timeout(ctx, 0, 50000);
        while (!stop) {
            int rc = modbus_receive(ctx, q);
            if (rc > 0) modbus_reply(ctx, q, rc, map);
        }
    });
    CMODBUS_COMM link;
    ASSERT_TRUE(link.InitCom(kPort, 5, 6)) << ErrMsg::Last_Msg_Text.get();
    exercise(link);
    EXPECT_EQ(map->tab_registers[20], 0xBEEF);
    link.CloseCom();
    stop = true;
    server.join();
    modbus_mapping_free(map);
    modbus_close(ctx);
    modbus_free(ctx);
}

class PymodbusServer : public ::testing::TestWithParam<const char*> {};

TEST_P(PymodbusServer, ReadsWritesAndExceptions)
{
    commtest::Log_Env log;
    Pty_Pair pair(log.dir.path());
    ASSERT_TRUE(pair.ok);
    const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/Communication/peers/pymodbus_server.py";
    testsupport::Peer_Process py({"/usr/bin/python3", script, pair.a, GetParam()});
    const bool rtu = std::string(GetParam()) == "rtu";
    CMODBUS_COMM link;
    ASSERT_TRUE(link.InitCom(kPort, 5, rtu ? 6 : 4)) << ErrMsg::Last_Msg_Text.get();
    // The server takes a moment to start, and drops what came before it opened the port.
    std::string line;
    ASSERT_TRUE(py.wait_line(line));
    ASSERT_EQ(line, "ready");
    exercise(link);
    link.CloseCom();
}

INSTANTIATE_TEST_SUITE_P(Framing, PymodbusServer, ::testing::Values("rtu", "ascii"));

} // namespace
