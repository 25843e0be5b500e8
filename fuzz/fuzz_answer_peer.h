// The drive's end of a link under fuzzing (a socket or a pseudo-terminal): answers the
// next request with the armed reply, once, in one write or in two a pause apart, so every
// request makes exactly one exchange. Its thread runs as long as the process.
#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class Fuzz_Answer_Peer {
public:
    // socket: fd is a socket (its writes must not raise SIGPIPE), else a terminal.
    Fuzz_Answer_Peer(int fd, bool socket) : fd_(fd), socket_(socket) { std::thread([this] { run(); }).detach(); }

    // The reply to the next request; split: its first write ends there (0: one write),
    // the rest pause_ms later.
    void arm(const std::vector<uint8_t>& reply, size_t split = 0, int pause_ms = 0)
    {
        std::lock_guard lk(m_);
        reply_ = reply;
        split_ = split;
        pause_ms_ = pause_ms;
        armed_ = true;
        answered_ = false;
    }
    // Sends the bytes now, with no request to wait for (for a raw receive).
    void push(const std::vector<uint8_t>& bytes)
    {
        std::lock_guard lk(m_);
        armed_ = false;
        write_all(bytes.data(), bytes.size());
    }
    // After the request: waits until the armed reply went out, or takes it back when no
    // request came (the operation failed before sending).
    void settle()
    {
        std::unique_lock lk(m_);
        if (armed_) {
            armed_ = false;
            return;
        }
        cv_.wait(lk, [&] { return answered_; });
    }
    // When the last byte of the armed reply went out (after settle); the clock's largest
    // time when it did not go out.
    std::chrono::steady_clock::time_point answered_at()
    {
        std::lock_guard lk(m_);
        return answered_ ? answered_at_ : std::chrono::steady_clock::time_point::max();
    }

private:
    void run()
    {
        uint8_t buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) <= 0) continue;
            const ssize_t k = ::read(fd_, buf, sizeof buf);
            if (k <= 0) {
                if (socket_) return;   // the link's end is gone
                continue;
            }
            std::lock_guard lk(m_);
            if (!armed_) continue;
            armed_ = false;
            const size_t first = split_ > 0 && split_ < reply_.size() ? split_ : reply_.size();
            write_all(reply_.data(), first);
            if (first < reply_.size()) {
                if (pause_ms_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms_));
                write_all(reply_.data() + first, reply_.size() - first);
            }
            answered_at_ = std::chrono::steady_clock::now();
            answered_ = true;
            cv_.notify_all();
        }
    }

    void write_all(const uint8_t* p, size_t n)
    {
        size_t done = 0;
        while (done < n) {
            const ssize_t w = socket_ ? ::send(fd_, p + done, n - done, MSG_NOSIGNAL) : ::write(fd_, p + done, n - done);
            if (w <= 0) break;
            done += size_t(w);
        }
    }

    int fd_;
    bool socket_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<uint8_t> reply_;
    size_t split_ = 0;
    int pause_ms_ = 0;
    bool armed_ = false;
    bool answered_ = false;
    std::chrono::steady_clock::time_point answered_at_{};
};
