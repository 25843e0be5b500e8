// The updater's masters against independent Modbus servers, each on one end of a socat
// pseudo-terminal pair: libmodbus (RTU) and pymodbus (RTU and ASCII). Both generations'
// masters read registers, write one and write 32-bit values in the drives' two word
// orders, unwrapped; SerialPortMaster reads and forces coils; an exception answer fails
// each of them. Every value read was set by the server, every value written is read
// back from it.
#include "Pty_Port.h"
#include "modbus/Vadoz_Modbus.h"
#include "platform/SerialPort.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
constexpr int kPort = 966;

// What both servers hold at a register address before anything is written.
uint16_t preset(int address) { return uint16_t((0x1000 + address * 0x0101) & 0xFFFF); }

enum class Peer { Libmodbus_Rtu, Pymodbus_Rtu, Pymodbus_Ascii };

std::string name_of(Peer p)
{
    switch (p) {
    case Peer::Libmodbus_Rtu: return "LibmodbusRtu";
    case Peer::Pymodbus_Rtu: return "PymodbusRtu";
    case Peer::Pymodbus_Ascii: return "PymodbusAscii";
    }
    return "Unknown";
}
std::string peer_name(const ::testing::TestParamInfo<Peer>& p) { return name_of(p.param); }
void PrintTo(Peer p, std::ostream* os) { *os << name_of(p); }

// libmodbus serving station 1 on its end of the pair, from a thread of its own.
class Libmodbus_Server {
public:
    explicit Libmodbus_Server(const std::string& path) : map_(modbus_mapping_new(100, 0, 100, 0))
    {
        for (int a = 0; a < 100; ++a) map_->tab_registers[a] = preset(a);
        ctx_ = modbus_new_rtu(path.c_str(), 115200, 'N', 8, 1);
        if (!ctx_) return;
        modbus_set_slave(ctx_, 1);
        if (modbus_connect(ctx_) != 0) return;
        modbus_set_indication_timeout(ctx_, 0, 50000);
        ok = true;
        thread_ = std::thread([this] {
            uint8_t q[MODBUS_RTU_MAX_ADU_LENGTH];
            while (!stop_) {
                const int rc = modbus_receive(ctx_, q);
                if (rc > 0) {
                    ++served;
                    modbus_reply(ctx_, q, rc, map_);
                }
            }
        });
    }
    ~Libmodbus_Server()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
        modbus_mapping_free(map_);
    }
    // Read only once the requests are answered (the server thread writes the map).
    uint16_t reg(int a) const { return map_->tab_registers[a]; }
    bool coil(int a) const { return map_->tab_bits[a] != 0; }

    bool ok = false;
    std::atomic<int> served{0};

private:
    modbus_mapping_t* map_;
    modbus_t* ctx_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class MasterPeer : public ::testing::TestWithParam<Peer> {
protected:
    void SetUp() override
    {
        a_ = (dir_ / "a").string();
        b_ = (dir_ / "b").string();
        socat_ = std::make_unique<testsupport::Peer_Process>(
            std::vector<std::string>{"/usr/bin/socat", "pty,raw,echo=0,link=" + a_, "pty,raw,echo=0,link=" + b_});
        ASSERT_TRUE(socat_->wait_until([&] { return fs::exists(a_) && fs::exists(b_); }, "the pseudo-terminal pair"));
        platform::register_port_path(kPort, b_);
        if (GetParam() == Peer::Libmodbus_Rtu) {
            lib_ = std::make_unique<Libmodbus_Server>(a_);
            ASSERT_TRUE(lib_->ok);
        } else {
            const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/encfwtool/peers/pymodbus_serial_server.py";
            py_ = std::make_unique<testsupport::Peer_Process>(
                std::vector<std::string>{"/usr/bin/python3", script, a_, ascii() ? "ascii" : "rtu"});
            std::string line;
            ASSERT_TRUE(py_->wait_line(line));
            ASSERT_EQ(line, "ready");
        }
    }
    void TearDown() override
    {
        lib_.reset();
        py_.reset();
        platform::unregister_port_path(kPort);
    }
    bool ascii() const { return GetParam() == Peer::Pymodbus_Ascii; }
    // The second station WriteLongTo addresses: pymodbus serves station 7 beside 1;
    // libmodbus answers one station only.
    uint8_t other_station() const { return GetParam() == Peer::Libmodbus_Rtu ? 1 : 7; }

    testsupport::Temp_Dir dir_;
    std::string a_, b_;
    std::unique_ptr<testsupport::Peer_Process> socat_, py_;
    std::unique_ptr<Libmodbus_Server> lib_;
};

::testing::AssertionResult reads(Vadoz_Modbus& m, bool lite, int address, int count, const std::vector<uint16_t>& want)
{
    std::vector<int32_t> v(size_t(count), -1);
    const int r = lite ? m.ReadRegistersLite(address, count, v.data()) : m.ReadRegisters(address, count, v.data());
    if (r != 1) return ::testing::AssertionFailure() << "the read of " << count << " at " << address << " failed";
    for (int i = 0; i < count; ++i)
        if (v[size_t(i)] != want[size_t(i)])
            return ::testing::AssertionFailure() << "register " << address + i << " reads " << v[size_t(i)]
                                                 << ", the server holds " << want[size_t(i)];
    return ::testing::AssertionSuccess();
}

std::vector<uint16_t> presets(int address, int count)
{
    std::vector<uint16_t> v;
    for (int i = 0; i < count; ++i) v.push_back(preset(address + i));
    return v;
}

::testing::AssertionResult reads_spm(SerialPortMaster& m, int address, int count)
{
    std::vector<int32_t> v(size_t(count), -1);
    if (m.ReadRegisters(address, count, v.data()) != 1)
        return ::testing::AssertionFailure() << "the read of " << count << " at " << address << " failed";
    for (int i = 0; i < count; ++i)
        if (v[size_t(i)] != preset(address + i))
            return ::testing::AssertionFailure() << "register " << address + i << " reads " << v[size_t(i)];
    return ::testing::AssertionSuccess();
}

// One master of either generation, unwrapped, against the pair's server.
void exercise(Vadoz_Modbus_Port& m, bool ascii, uint8_t other, Libmodbus_Server* lib)
{
    ASSERT_EQ(m.Open(kPort, 115200, 8, 0, 2), 1);
    m.SetAsciiMode(ascii ? 1 : 0);
    m.SetHctReply(0);
    m.SetStation(1);
    // The longest read each framing allows, and the two reads' forms.
    const int most = ascii ? 10 : 48;
    EXPECT_TRUE(reads(m, false, 0, most, presets(0, most)));
    EXPECT_TRUE(reads(m, false, 60, 3, presets(60, 3)));
    EXPECT_TRUE(reads(m, true, 63, 2, presets(63, 2)));

    EXPECT_EQ(m.WriteRegister(20, 0xBEEF), 1);
    EXPECT_TRUE(reads(m, false, 20, 1, {0xBEEF}));
    if (lib) {
        EXPECT_EQ(lib->reg(20), 0xBEEF);
    }

    if (!ascii) {
        // High word first; WriteLongTo the drives' other order, low word first.
        EXPECT_EQ(m.WriteLong(30, 0x12345678), 1);
        EXPECT_EQ(m.WriteLong(32, -2), 1);
        EXPECT_TRUE(reads(m, false, 30, 4, {0x1234, 0x5678, 0xFFFF, 0xFFFE}));
        EXPECT_EQ(m.WriteLongTo(other, 40, int32_t(0x89ABCDEF)), 1);
        m.SetStation(other);
        EXPECT_TRUE(reads(m, false, 40, 2, {0xCDEF, 0x89AB}));
        m.SetStation(1);
        if (other != 1) {
            EXPECT_TRUE(reads(m, false, 40, 2, presets(40, 2)));
        }
        if (lib) {
            EXPECT_EQ(lib->reg(30), 0x1234);
            EXPECT_EQ(lib->reg(41), 0x89AB);
        }
    } else {
        // The 32-bit writes have RTU frames only: refused, nothing written.
        EXPECT_EQ(m.WriteLong(30, 0x12345678), 0);
        EXPECT_EQ(m.WriteLongTo(1, 40, 0x12345678), 0);
        EXPECT_TRUE(reads(m, false, 30, 2, presets(30, 2)));
        EXPECT_TRUE(reads(m, false, 40, 2, presets(40, 2)));
    }
    EXPECT_EQ(m.Close(), 1);
}

TEST_P(MasterPeer, OlderDrivesMaster)
{
    enctest::Port_Timeouts timeouts;
    Vadoz_Modbus_Tav m;
    exercise(m, ascii(), other_station(), lib_.get());
}

TEST_P(MasterPeer, NewerDrivesMaster)
{
    enctest::Port_Timeouts timeouts;
    Vadoz_Modbus_Vel m;
    exercise(m, ascii(), other_station(), lib_.get());
}

TEST_P(MasterPeer, SerialPortMasterReadsAndForcesCoils)
{
    enctest::Port_Timeouts timeouts;
    SerialPortMaster m;
    // ASCII 8N1 and RTU 8N2 by mode number.
    ASSERT_EQ(m.OpenByMode(1, kPort, ascii() ? 6 : 10, 115200, 0), 1);
    EXPECT_TRUE(reads_spm(m, 50, 4));
    EXPECT_EQ(m.ForceCoil(5, 1), 1);
    EXPECT_EQ(m.ForceCoil(6, 0), 1);
    if (lib_) {
        EXPECT_TRUE(lib_->coil(5));
        EXPECT_FALSE(lib_->coil(6));
    }
    EXPECT_EQ(m.ForceCoil(5, 0), 1);
    if (lib_) {
        EXPECT_FALSE(lib_->coil(5));
    }
    EXPECT_EQ(m.Close(), 1);
}

// An exception answer (address 500 is beyond the server's registers and coils) is not the
// reply the master waits for: each request fails. The bytes between the answer's end and
// the failure are the port's interval time-out, shortened here; the wait for the first
// byte stays long, so the server's answer is always what the master got.
TEST_P(MasterPeer, AnExceptionAnswerFails)
{
    platform::SerialTimeouts t;
    t.read_interval = 150;
    t.read_total_constant = enctest::kAnsweredMs;
    t.write_total_constant = enctest::kAnsweredMs;
    ::SerialPort::SetTimeoutsForTests(t);
    struct Restore {
        ~Restore() { ::SerialPort::SetTimeoutsForTests(std::nullopt); }
    } restore;
    int32_t v[2] = {};
    Vadoz_Modbus_Tav tav;
    Vadoz_Modbus_Vel vel;
    for (Vadoz_Modbus_Port* m : {static_cast<Vadoz_Modbus_Port*>(&tav), static_cast<Vadoz_Modbus_Port*>(&vel)}) {
        ASSERT_EQ(m->Open(kPort, 115200, 8, 0, 2), 1);
        m->SetAsciiMode(ascii() ? 1 : 0);
        m->SetStation(1);
        EXPECT_EQ(m->ReadRegisters(500, 2, v), 0);
        EXPECT_EQ(m->ReadRegistersLite(500, 2, v), 0);
        EXPECT_EQ(m->WriteRegister(500, 1), 0);
        if (!ascii()) {
            EXPECT_EQ(m->WriteLong(500, 1), 0);
        }
        EXPECT_EQ(m->Close(), 1);
    }
    SerialPortMaster spm;
    ASSERT_EQ(spm.OpenByMode(1, kPort, ascii() ? 6 : 10, 115200, 0), 1);
    EXPECT_EQ(spm.ReadRegisters(500, 2, v), 0);
    EXPECT_EQ(spm.ForceCoil(500, 1), 0);
    EXPECT_EQ(spm.Close(), 1);
    if (lib_) {
        EXPECT_GT(lib_->served.load(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, MasterPeer,
                         ::testing::Values(Peer::Libmodbus_Rtu, Peer::Pymodbus_Rtu, Peer::Pymodbus_Ascii), peer_name);

} // namespace
