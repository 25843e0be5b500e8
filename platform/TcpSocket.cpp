#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

int winsock_error(int e)
{
    switch (e) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: return 10024;
    case EWOULDBLOCK: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case EPIPE:   // a write after the peer reset the connection
    case ECONNRESET: return 10054;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return 10000 + e;
    }
}

void TcpSocket::fail(int e, const std::string& what)
{
    last_error_ = winsock_error(e);
    last_error_text_ = what + ": " + std::strerror(e);
}

bool TcpSocket::connect(const std::string& host, uint16_t port, uint32_t timeout_ms)
{
    close();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) {
            last_error_ = 11001;   // host not found
            last_error_text_ = "host not found: " + host;
            return false;
        }
        addr.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
        ::freeaddrinfo(res);
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd_ < 0) {
        fail(errno, "socket");
        return false;
    }
    int r = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (r != 0 && errno != EINPROGRESS) {
        fail(errno, "connect");
        close();
        return false;
    }
    if (r != 0) {
        int w = wait_writable(timeout_ms);
        if (w <= 0) {
            if (w == 0) fail(ETIMEDOUT, "connect");
            close();
            return false;
        }
        // A refused connect also makes the socket writable: the outcome is in SO_ERROR.
        int soerr = 0;
        socklen_t len = sizeof soerr;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0 || soerr != 0) {
            fail(soerr ? soerr : errno, "connect");
            close();
            return false;
        }
    }
    int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

void TcpSocket::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

static int wait_for(int fd, short events, uint32_t timeout_ms, int& err)
{
    pollfd p{fd, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, static_cast<int>(timeout_ms > 0x7FFFFFFF ? 0x7FFFFFFF : timeout_ms));
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        err = errno;
        return -1;
    }
    if (r == 0) return 0;
    if (p.revents & POLLNVAL) {
        err = EBADF;
        return -1;
    }
    return 1;   // errors and hang-ups show when the socket is used
}

int TcpSocket::wait_readable(uint32_t timeout_ms)
{
    if (fd_ < 0) { fail(ENOTCONN, "wait"); return -1; }
    int err = 0;
    int r = wait_for(fd_, POLLIN, timeout_ms, err);
    if (r < 0) fail(err, "poll");
    return r;
}

int TcpSocket::wait_writable(uint32_t timeout_ms)
{
    if (fd_ < 0) { fail(ENOTCONN, "wait"); return -1; }
    int err = 0;
    int r = wait_for(fd_, POLLOUT, timeout_ms, err);
    if (r < 0) fail(err, "poll");
    return r;
}

long TcpSocket::send_some(const void* data, size_t size)
{
    if (fd_ < 0) { fail(ENOTCONN, "send"); return -1; }
    ssize_t n;
    do { n = ::send(fd_, data, size, MSG_NOSIGNAL); } while (n < 0 && errno == EINTR);
    if (n < 0) fail(errno, "send");
    return n;
}

bool TcpSocket::send_all(const void* data, size_t size, uint32_t timeout_ms)
{
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        if (wait_writable(timeout_ms) <= 0) {
            if (last_error_ == 0) fail(ETIMEDOUT, "send");
            return false;
        }
        long n = send_some(p, size);
        if (n < 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

long TcpSocket::recv_some(void* data, size_t size)
{
    if (fd_ < 0) { fail(ENOTCONN, "recv"); return -1; }
    ssize_t n;
    do { n = ::recv(fd_, data, size, 0); } while (n < 0 && errno == EINTR);
    if (n < 0) fail(errno, "recv");
    return n;
}

long TcpSocket::bytes_available()
{
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0) {
        fail(fd_ < 0 ? ENOTCONN : errno, "ioctl");
        return -1;
    }
    return n;
}

std::string TcpSocket::local_address() const
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, buf, sizeof buf);
    return buf;
}

} // namespace platform
