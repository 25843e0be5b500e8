// A scripted far end on a pseudo-terminal: for each request it reads (bytes followed by
// a short silence) it sends the next scripted answer as raw bytes. For frame cases the
// simulated drive would never produce.
#pragma once
#include <atomic>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace commtest {

class Raw_Peer {
public:
    explicit Raw_Peer(std::vector<std::vector<uint8_t>> answers) : answers_(answers.begin(), answers.end())
    {
        char name[128] = {};
        termios tio{};
        ::cfmakeraw(&tio);
        ::openpty(&master_, &slave_, name, &tio, nullptr);
        path_ = name;
        th_ = std::thread([this] { run(); });
    }
    ~Raw_Peer()
    {
        stop_ = true;
        th_.join();
        ::close(master_);
        ::close(slave_);
    }
    const std::string& path() const { return path_; }
    std::vector<std::vector<uint8_t>> requests()
    {
        std::lock_guard lk(m_);
        return requests_;
    }

private:
    void run()
    {
        std::vector<uint8_t> cur;
        uint8_t buf[256];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            int r = ::poll(&p, 1, cur.empty() ? 50 : 3);
            if (r > 0 && (p.revents & POLLIN)) {
                ssize_t k = ::read(master_, buf, sizeof buf);
                if (k > 0) cur.insert(cur.end(), buf, buf + k);
                continue;
            }
            if (r == 0 && !cur.empty()) {   // a request ended: answer it
                std::vector<uint8_t> a;
                {
                    std::lock_guard lk(m_);
                    requests_.push_back(cur);
                    if (!answers_.empty()) {
                        a = answers_.front();
                        answers_.pop_front();
                    }
                }
                cur.clear();
                if (!a.empty()) [[maybe_unused]] ssize_t w = ::write(master_, a.data(), a.size());
            }
        }
    }
    int master_ = -1, slave_ = -1;
    std::string path_;
    std::deque<std::vector<uint8_t>> answers_;
    std::vector<std::vector<uint8_t>> requests_;
    std::mutex m_;
    std::atomic<bool> stop_{false};
    std::thread th_;
};

} // namespace commtest
