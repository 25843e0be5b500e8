// vadoz_drive_sim as a program of its own, serving its pseudo-terminal under a port
// number, as a person starts it to point encfwtool at it.
#pragma once
#include "platform/SerialPort.h"
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace enctest {

constexpr int kProgramPort = 965;

struct Drive_Program {
    explicit Drive_Program(std::vector<std::string> args) : peer(argv(std::move(args)))
    {
        ok = peer.wait_line(path);
        if (ok) platform::register_port_path(kProgramPort, path);
    }
    ~Drive_Program() { platform::unregister_port_path(kProgramPort); }
    static std::vector<std::string> argv(std::vector<std::string> args)
    {
        args.insert(args.begin(), VADOZ_DRIVE_SIM_PATH);
        return args;
    }
    // Sends the program a signal and waits for the n-th line it prints in answer (a
    // safety net: the program answers at once).
    ::testing::AssertionResult signal_and_wait(int sig, const std::string& line, int nth)
    {
        ::kill(peer.pid(), sig);
        return peer.wait_until([&] { return lines(line) >= nth; }, "'" + line + "' #" + std::to_string(nth));
    }
    int lines(const std::string& line) const
    {
        const std::string out = peer.out_text(), want = line + "\n";
        int n = 0;
        for (size_t at = out.find(want); at != std::string::npos; at = out.find(want, at + want.size())) ++n;
        return n;
    }
    testsupport::Peer_Process peer;
    std::string path;
    ::testing::AssertionResult ok = ::testing::AssertionFailure();
};

} // namespace enctest
