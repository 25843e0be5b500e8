// An independent Modbus RTU server for the windows' peer tests: pymodbus
// (peers/pymodbus_rtu_regs.py, station 1 or the stations asked for, each with holding
// registers of its own, on request also answering the drives' identity and configuration
// requests) on one end of a socat pseudo-terminal pair, in processes of their own; a device's link opens
// the other end (Port_End), registered under a port number.
#pragma once
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui_test {

class Pymodbus_Rtu_Pair {
public:
    // Starts the pair and the server and waits until the server says it is ready; the
    // server answers the stations given (station 1 when none are).
    ::testing::AssertionResult Start(const std::vector<int>& stations = {})
    {
        namespace fs = std::filesystem;
        const std::string a = (dir_ / "a").string();
        b_ = (dir_ / "b").string();
        socat_ = std::make_unique<testsupport::Peer_Process>(
            std::vector<std::string>{"/usr/bin/socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b_});
        ::testing::AssertionResult pair =
            socat_->wait_until([&] { return fs::exists(a) && fs::exists(b_); }, "the pseudo-terminal pair");
        if (!pair) return pair;
        const std::string script = std::string(VADOZ_SOURCE_DIR) + "/tests/ui/peers/pymodbus_rtu_regs.py";
        std::vector<std::string> args{"/usr/bin/python3", script, a};
        if (!identity_.empty()) args.push_back("--drive=" + identity_);
        for (int st : stations) args.push_back(std::to_string(st));
        server_ = std::make_unique<testsupport::Peer_Process>(args);
        std::string line;
        ::testing::AssertionResult up = server_->wait_line(line);
        if (!up) return up;
        if (line != "ready") return ::testing::AssertionFailure() << "the server said \"" << line << "\"";
        return ::testing::AssertionSuccess();
    }
    // Before Start: the server answers as a drive does also the requests plain pymodbus
    // refuses: the identity request with these three words, a parameter's configuration
    // record with an empty one.
    void As_Drive(uint16_t w0, uint16_t w1, uint16_t w2)
    {
        identity_ = std::to_string(w0) + "," + std::to_string(w1) + "," + std::to_string(w2);
    }
    // The end the device's link opens.
    const std::string& Port_End() const { return b_; }

private:
    testsupport::Temp_Dir dir_;
    std::string b_;
    std::string identity_;
    std::unique_ptr<testsupport::Peer_Process> socat_, server_;
};

} // namespace ui_test
