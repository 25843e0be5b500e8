// The line a failure record names is the line of the call that failed, not a line inside
// the helper that writes the record: read from the source file beside the record.
#include "Communication/COMM_MBTCP.h"
#include "Communication/CTCP.h"
#include "HWconfig/HWconfig_Worker.h"
#include "device/ECAM_DS.h"
#include "device/Ecam_creator_ds.h"
#include "Scope/CSCOPE_WORKER.h"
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

// A rotary cutter's table asked for a speed change past its range.
void Cutter_Table_Out_Of_Range()
{
    CSLAVEINF slave;
    CCUTTER c;
    c.pSlaveInf = &slave;
    c.dDR1 = 1000;
    c.nKnife = 1;
    c.nGA = c.nGB = 1;
    c.dPUU = 100000;
    c.dENDpls = 10000;
    c.dDR2 = 500;
    c.dBigL = 1000;
    c.dVcp = 50;
    EXPECT_FALSE(c.CalcuateCutterTable_I(true));
}

// A cubic curve's point removed past its last point.
void Cubic_Delete_Past_The_End()
{
    CCUBIC c;
    EXPECT_FALSE(c.Delete(c.nTotN + 3));
}

// A streaming capture's configuration taken without the drive's identity.
void Hllt_Config_Without_Identity(bool t30)
{
    CSCOPE_WORKER w;
    EXPECT_FALSE(t30 ? w.Init_From_MyScopeConfig_T30(nullptr, nullptr) : w.Init_From_MyScopeConfig_V2(nullptr, nullptr));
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
        {"a cutter table's refusal", Cutter_Table_Out_Of_Range,
         R"(\(400\): V is out of range! \(-20%~20%\) CCUTTER::CalcuateCutterTable_I in #L(\d+))",
         "device/Ecam_creator_ds_Cutter.cpp", "bool CCUTTER::CalcuateCutterTable_I(",
         "return Fail(\"CalcuateCutterTable_I\", e.what());"},
        {"a cubic curve's refused removal", Cubic_Delete_Past_The_End,
         R"(\(400\): The cubic point index is out of range! CCUBIC::Delete in #L(\d+))",
         "device/Ecam_creator_ds_Cubic.cpp", "bool CCUBIC::Delete(", "return Fail(\"Delete\", e.what());"},
        {"a streaming configuration without the identity", [] { Hllt_Config_Without_Identity(false); },
         R"(\(700\): DEV INF is null  CSCOPE_WORKER::Init_From_MyScopeConfig_V2:: in #L(\d+))",
         "Scope/CSCOPE_WORKER_HLT.cpp", "bool CSCOPE_WORKER::Init_From_MyScopeConfig_V2(",
         "Refuse_Missing_Identity(kOp);"},
        {"the same of the T30 configuration", [] { Hllt_Config_Without_Identity(true); },
         R"(\(700\): DEV INF is null  CSCOPE_WORKER::Init_From_MyScopeConfig_T30:: in #L(\d+))",
         "Scope/CSCOPE_WORKER_HLT.cpp", "bool CSCOPE_WORKER::Init_From_MyScopeConfig_T30(",
         "Refuse_Missing_Identity(kOp);"},
        {"the hardware listing's head", [] { HWconfig_Worker().Debug_Print_HWC_Content("t"); },
         R"(\(300\): ======Hardware Configuraiton Modules ======  t ::HWconfig_Worker::Debug_Print_HWC_Content in #L(\d+))",
         "HWconfig/HWconfig_Worker_Query.cpp", "void HWconfig_Worker::Debug_Print_HWC_Content(",
         "Hardware Configuraiton Modules"},
        {"the hardware listing's end", [] { HWconfig_Worker().Debug_Print_HWC_Content("t"); },
         R"(\(300\): HWC_File_Table Size=0 ::HWconfig_Worker::Debug_Print_HWC_Content in #L(\d+))",
         "HWconfig/HWconfig_Worker_Query.cpp", "void HWconfig_Worker::Debug_Print_HWC_Content(",
         "\"HWC_File_Table Size=\""},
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
