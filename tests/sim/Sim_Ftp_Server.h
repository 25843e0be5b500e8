// The drive's FTP service on loopback, written from the drive's side: it serves the files
// under a root folder to any user and password, one control connection at a time, with
// passive binary transfers (RETR, STOR) whose data connection listens on its address too;
// besides USER, PASS, ACCT, SYST, TYPE, PWD, CWD, PASV, SIZE, NOOP and QUIT it answers
// 502. A folder outside the root is never reached (550). What the drive's parameter files
// need, as the Kip's control module serves them from its "lua" folder.
#pragma once
#include "tests/sim/Sim_Drive.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace sim {

class Sim_Ftp_Server {
public:
    Sim_Ftp_Server() = default;
    ~Sim_Ftp_Server() { stop(); }
    Sim_Ftp_Server(const Sim_Ftp_Server&) = delete;
    Sim_Ftp_Server& operator=(const Sim_Ftp_Server&) = delete;

    // Listens on the loopback address (127.0.0.1 unless another of 127.0.0.0/8 is given;
    // port 0: any free port); false when it cannot.
    bool start(const std::filesystem::path& root, uint16_t port = 0, uint32_t address = kLoopback);
    void stop();
    uint16_t port() const { return port_; }

private:
    void run();
    void serve(int fd);
    // The folder or file a client's path names, inside the root; false outside it.
    bool resolve(const std::string& cwd, const std::string& arg, std::string& out) const;

    std::filesystem::path root_;
    uint32_t address_ = kLoopback;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> running_{false};
    std::thread th_;
};

} // namespace sim
