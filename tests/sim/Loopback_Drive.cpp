/*
 * A thread of its own polls the listener and an eventfd together, accepts a connection and hands
 * it to the framing's serve, and takes the next only once serve has returned. Tests queue faults
 * and scripted answers and read or wait on the log under m_. Writes to the link go under write_m_,
 * as does the clearing of client_fd_, so a write finds either the open connection or -1. stop ends
 * delayed work and waiting writes before it wakes and joins the thread, and closes the listener
 * and the eventfd last.
 */
#include "tests/sim/Loopback_Drive.h"

#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

Loopback_Drive::~Loopback_Drive() { stop(); }

bool Loopback_Drive::start(uint16_t port, uint32_t address)
{
    listen_fd_ = open_loopback_listener(port, port_, address);
    if (listen_fd_ < 0) return false;
    stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    abandon_writes_ = false;
    running_ = true;
    th_ = std::thread([this] { run(); });
    return true;
}

void Loopback_Drive::stop()
{
    later_.stop();
    // The serving thread may be writing an answer into a full connection.
    abandon_writes();
    // The exchange lets one caller do the join; a stop repeated by the base destructor finds
    // running_ false and both descriptors at -1.
    if (running_.exchange(false)) {
        uint64_t one = 1;
        // The eventfd stays readable because nothing here reads it back, so it ends the poll in
        // run as well as the one in hold_for_next_request.
        [[maybe_unused]] ssize_t r = ::write(stop_fd_, &one, sizeof one);
        if (th_.joinable()) th_.join();
    }
    if (listen_fd_ >= 0) ::close(listen_fd_);
    if (stop_fd_ >= 0) ::close(stop_fd_);
    listen_fd_ = stop_fd_ = -1;
}

void Loopback_Drive::inject(const Fault_Spec& f)
{
    std::lock_guard lk(m_);
    (f.kind == Fault::Refuse_Write ? refusals_ : faults_).push_back(f);
}

void Loopback_Drive::clear_faults()
{
    std::lock_guard lk(m_);
    faults_.clear();
    refusals_.clear();
}

void Loopback_Drive::script(const std::vector<uint8_t>& raw)
{
    std::lock_guard lk(m_);
    scripted_.push_back(raw);
}

std::vector<Logged_Request> Loopback_Drive::requests()
{
    std::lock_guard lk(m_);
    return log_;
}

std::vector<std::vector<uint8_t>> Loopback_Drive::frames()
{
    std::lock_guard lk(m_);
    return frames_;
}

bool Loopback_Drive::wait_requests(size_t n, int timeout_ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return log_.size() >= n; });
}

bool Loopback_Drive::wait_client(int timeout_ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return client_fd_ >= 0; });
}

void Loopback_Drive::close_client(bool reset)
{
    std::lock_guard wl(write_m_);
    // Later writes now see -1 and send nothing, while run still closes the connection through its
    // own copy of the number.
    const int fd = client_fd_.exchange(-1);
    if (fd < 0) return;
    if (reset) {
        linger l{1, 0};   // a close with linger 0 resets the connection
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::shutdown(fd, SHUT_RDWR);
    // The serving thread owns the descriptor and closes it when it sees the shutdown.
}

void Loopback_Drive::write_all(const uint8_t* p, size_t n)
{
    std::lock_guard wl(write_m_);
    const int fd = client_fd_;
    size_t done = 0;
    while (fd >= 0 && done < n) {
        // Never blocking in the send: a full connection waits in the poll below, where the
        // drive's stop can end the wait (abandon_writes).
        ssize_t k = ::send(fd, p + done, n - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (k > 0) {
            done += size_t(k);
            continue;
        }
        // A full connection or an interrupted send goes on to the poll, whose 50 ms limit is how
        // soon abandon_writes is noticed.
        if (k < 0 && errno != EAGAIN && errno != EINTR) return;
        if (abandon_writes_) return;
        pollfd pf{fd, POLLOUT, 0};
        ::poll(&pf, 1, 50);
    }
}

void Loopback_Drive::hold_for_next_request()
{
    const int fd = client_fd_;
    if (fd < 0) return;
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    ::poll(p, 2, 60000);
}

void Loopback_Drive::write_reply(const uint8_t* p, size_t n, const Sent_Reply& sent)
{
    // Held across both calls so that the hook runs before another thread's bytes can follow the
    // reply.
    std::lock_guard wl(write_m_);
    write_all(p, n);
    if (on_reply_) on_reply_(sent);
}

void Loopback_Drive::run()
{
    while (running_) {
        pollfd p[2] = {{listen_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(p, 2, 200) <= 0) continue;
        if (p[1].revents & POLLIN) break;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            // Set under m_, the lock wait_client tests it with, so the notify cannot fall between
            // its test and its sleep.
            std::lock_guard lk(m_);
            client_fd_ = fd;
            ++accepted_;
        }
        cv_.notify_all();
        serve(fd);
        {
            // Waits for a write in progress to end before the close, or the system could reuse the
            // number under it.
            std::lock_guard wl(write_m_);
            client_fd_ = -1;
        }
        ::close(fd);
    }
}

} // namespace sim
