// Runs a Python test server (Debian's /usr/bin/python3, which has the peers' packages)
// that prints the port it listens on as its first line and serves until its standard
// input closes, which this object does when it goes.
#pragma once
#include "tests/support/Peer_Process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class Py_Server {
public:
    // script: a path relative to the source tree; args: its arguments.
    Py_Server(const std::string& script, const std::vector<std::string>& args) : peer_(argv(script, args))
    {
        std::string line;
        started_ = peer_.wait_line(line);
        if (!started_) return;
        try {
            const int p = std::stoi(line);
            if (p > 0 && p < 65536) port_ = p;
        } catch (const std::exception&) {
        }
        if (!port_) started_ = ::testing::AssertionFailure() << "no port in the first line \"" << line << "\"; "
                                                            << peer_.describe();
    }

    // 0 when the server did not start; started() then says why.
    uint16_t port() const { return static_cast<uint16_t>(port_); }
    const ::testing::AssertionResult& started() const { return started_; }
    Peer_Process& peer() { return peer_; }

private:
    static std::vector<std::string> argv(const std::string& script, const std::vector<std::string>& args)
    {
        std::vector<std::string> v{"/usr/bin/python3", std::string(VADOZ_SOURCE_DIR) + "/" + script};
        v.insert(v.end(), args.begin(), args.end());
        return v;
    }
    Peer_Process peer_;
    ::testing::AssertionResult started_ = ::testing::AssertionFailure();
    int port_ = 0;
};

} // namespace testsupport
