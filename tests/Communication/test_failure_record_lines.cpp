// The line a failure record names is the line of the call that failed, not a line inside
// the helper that writes the record: read from the source file beside the record.
#include "Communication/COMM_MBTCP.h"
#include "Communication/CTCP.h"
#include "tests/app/Log_Fixture.h"
#include "tests/support/Free_Port.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <regex>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::filesystem::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? std::filesystem::path(src) : std::filesystem::path(VADOZ_SOURCE_DIR);
}

// The line of the first line holding `call` after the line holding `function`; 0 when
// there is none.
int call_line(const std::string& file, const std::string& function, const std::string& call)
{
    std::istringstream in(testsupport::read_bytes(source_dir() / file));
    int n = 0;
    bool inside = false;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (!inside) inside = l.find(function) != std::string::npos;
        else if (l.find(call) != std::string::npos) return n;
    }
    return 0;
}

// A loopback listener whose first accepted connection is reset at once.
struct Reset_Peer {
    void reset_one()
    {
        const int peer = listener.accept_one();
        linger lg{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        ::close(peer);
        // The reset reaches the client's socket before it reads.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    testsupport::Loopback_Listener listener;
    const int port = listener.port;
};

// A reset connection read three times: the failure, then its two repeats written when
// the link closes.
void Recv_On_A_Reset_Link()
{
    Reset_Peer peer;
    CTCP t;
    ASSERT_NE(t.Init("", "127.0.0.1", 0, peer.port, 1), 0);
    peer.reset_one();
    uint8_t buf[16];
    for (int i = 0; i < 3; ++i) EXPECT_LT(t.Recv3(buf, 16), 0);
    t.CloseTcp();
}

// A Modbus TCP link opened towards a port nobody listens on.
void Open_Mbtcp_Without_A_Server()
{
    int port = 0;
    {
        Reset_Peer gone;
        port = gone.port;
    }
    COMM_MBTCP link;
    EXPECT_FALSE(link.InitCom_TCP("127.0.0.1", port));
}

class FailureRecordLines : public Log_Fixture {};

TEST_F(FailureRecordLines, ARecordNamesTheLineOfTheFailingCall)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* record;   // the record, its line as the one group
        const char* file;
        const char* function; // the head of the function that holds the call
        const char* call;
    } cases[] = {
        {"a receive on a reset link", Recv_On_A_Reset_Link,
         R"(\(400\): socket recv error \(SOCKET_ERROR\(-1\)\), WSAGetLastError\(\) code=\d+ \(0x[0-9A-F]+\) )"
         R"(::CTCP::Recv3 in #L(\d+))", "Communication/CTCP.cpp",
         "int32_t CTCP::Recv3(", "return Failed(\"CTCP::Recv3\", kFatal, f.what()"},
        {"the lost connection of that receive", Recv_On_A_Reset_Link,
         R"(\(404\): TCP Socket Recv3 Fatal: .* ::CTCP::Recv3 in #L(\d+))", "Communication/CTCP.cpp",
         "int32_t CTCP::Recv3(", "return Failed(\"CTCP::Recv3\", kFatal, f.what()"},
        {"the count of its repeats", Recv_On_A_Reset_Link,
         R"(\(400\): socket recv error .* \(repeated 2 more times\) ::CTCP::Recv3 in #L(\d+))",
         "Communication/CTCP.cpp", "int32_t CTCP::Recv3(", "return Failed(\"CTCP::Recv3\", kFatal, f.what()"},
        {"a Modbus TCP open without a server", Open_Mbtcp_Without_A_Server,
         R"(\(400\): int TCP socket failed! ::COMM_MBTCP::InitCom_TCP in #L(\d+))", "Communication/COMM_MBTCP.cpp",
         "bool COMM_MBTCP::InitCom_TCP(", "log400(where, e.what());"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = log_values().size();
        c.act();
        const int want = call_line(c.file, c.function, c.call);
        ASSERT_GT(want, 0);
        const std::regex record(c.record);
        const std::vector<std::string> v = log_values();
        int found = 0;
        for (size_t i = before; i < v.size(); ++i) {
            std::smatch m;
            if (!std::regex_match(v[i], m, record)) continue;
            ++found;
            EXPECT_EQ(std::stoi(m[1]), want) << v[i];
        }
        EXPECT_EQ(found, 1);
    }
}

} // namespace
