#include "Communication/CTCP.h"

#include "app/ErrMsg.h"
#include "platform/Clock.h"
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A failure raised inside an operation and caught by its own handler, as the narrow
// text it carries.
struct Tcp_Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string fmt(const char* f, long a, long b = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

bool is_connection_loss(int ws)
{
    return ws == 10050 || ws == 10052 || ws == 10053 || ws == 10054 || ws == 10057;
}

// 1 ready, 0 time-out, -1 failed (errno kept).
int wait_ready(int fd, short events, int ms)
{
    if (fd <= 0) {
        errno = ENOTSOCK;
        return -1;
    }
    pollfd p{fd, events, 0};
    int r;
    do { r = ::poll(&p, 1, ms); } while (r < 0 && errno == EINTR);
    if (r > 0 && (p.revents & POLLNVAL)) {
        errno = ENOTSOCK;
        return -1;
    }
    return r;
}

} // namespace

std::string Tcp_Lost_Reason(int32_t result)
{
    return "The drive closed or reset the connection (socket error " + std::to_string(result < 0 ? -result : result) +
           ")";
}

CTCP::CTCP() { ErrMsg::Log_Trace("MMCOM CTCP CTCP()"); }

CTCP::~CTCP() { ErrMsg::Log_Trace("MMCOM CTCP ~CTCP()"); }

int CTCP::Init(const char* local_addr, const char* server_addr, int local_port, int server_port, int protocol)
{
    try {
        CloseTcp();
        int type = protocol == 2 ? SOCK_DGRAM : SOCK_STREAM;
        int proto = protocol == 2 ? IPPROTO_UDP : IPPROTO_TCP;
        int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, proto);
        if (fd == 0) {   // 0 means "no socket" to every user of the handle
            int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
            ::close(fd);
            fd = moved;
        }
        if (fd < 0) {
            m_strError = "m_hSocket == INVALID_SOCKET";
            ErrMsg::Log_Err(404, m_strError, ErrMsg::Name_At::Second);
            m_hSocket = 0;
            return 0;
        }
        m_hSocket = fd;
        uint32_t t0 = platform::tick_count();
        if (Connect(local_addr, server_addr, local_port, server_port, protocol) != RET_FAIL) return m_hSocket;
        uint32_t t1 = platform::tick_count();
        CloseTcp();
        m_strError = fmt("Connect() == RET_FAIL, cost time=%d. ", static_cast<long>(t1 - t0)) + m_strError;
        ErrMsg::Log_Err(404, m_strError, ErrMsg::Name_At::Second);
        return 0;
    } catch (...) {
        ErrMsg::Log_Err(410, "UNKEX", ErrMsg::Name_At::Second);
        return 0;
    }
}

int CTCP::Connect(const char*, const char* server_addr, int, int server_port, int)
{
    try {
        ErrMsg::Log_Trace("MMCOM CTCP Connect()");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server_port & 0xFFFF));
        if (!server_addr || ::inet_pton(AF_INET, server_addr, &addr.sin_addr) != 1) {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            addrinfo* res = nullptr;
            if (!server_addr || ::getaddrinfo(server_addr, nullptr, &hints, &res) != 0 || !res)
                throw Tcp_Failure("Server IP error!");
            addr.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
            ::freeaddrinfo(res);
        }
        int flags = ::fcntl(m_hSocket, F_GETFL);
        if (flags < 0 || ::fcntl(m_hSocket, F_SETFL, flags | O_NONBLOCK) != 0)
            throw Tcp_Failure("ioctlsocket() to non-blocking failed!");
        // One millisecond each, as the drives' links have always run their sockets.
        timeval tv{0, 1000};
        if (::setsockopt(m_hSocket, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0)
            throw Tcp_Failure("socket set RECV timeout of connect() :");
        if (::setsockopt(m_hSocket, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) < 0)
            throw Tcp_Failure("socket set SEND timeout of connect() :");
        uint32_t t0 = platform::tick_count();
        int r = ::connect(m_hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        int e = errno;
        uint32_t t1 = platform::tick_count();
        if (r != 0) {
            // A connect in progress is what Windows sockets call "would block".
            int ws = e == EINPROGRESS ? 10035 : platform::winsock_error(e);
            std::string text = fmt("socket connect()=SOCKET_ERROR, WSAGetLastError()=%d, cost time=%d. ", ws,
                                   static_cast<long>(t1 - t0));
            if (ws != 10035) throw Tcp_Failure(text);
            if (!Check_Connecton_Ready()) throw Tcp_Failure(text + m_strError);
        }
        if (::fcntl(m_hSocket, F_SETFL, flags & ~O_NONBLOCK) != 0)
            ErrMsg::Log_Err(404, "ioctlsocket() to blocking failed!", ErrMsg::Name_At::Second);
        return RET_OK;
    } catch (const Tcp_Failure& f) {
        m_strError = f.what();
        ErrMsg::Log_Err(400, m_strError, ErrMsg::Name_At::Second);
        return RET_FAIL;
    } catch (...) {
        m_strError = "UNKEX";
        ErrMsg::Log_Err(410, "UNKEX", ErrMsg::Name_At::Second);
        return RET_FAIL;
    }
}

bool CTCP::Check_Connecton_Ready()
{
    try {
        int r = wait_ready(m_hSocket, POLLOUT, 1000);
        int e = errno;
        if (r > 0) {
            // A refused or failed connect also makes a socket writable here: its outcome
            // is in SO_ERROR.
            int soerr = 0;
            socklen_t len = sizeof soerr;
            if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, &soerr, &len) != 0) soerr = errno;
            if (soerr == 0) return true;
            r = -1;
            e = soerr;
        }
        if (r == 0) {
            m_strError = "call select() result=0, (time expired!)";
            ErrMsg::Log_Err(404, m_strError, ErrMsg::Name_At::Second);
            return false;
        }
        m_strError = fmt("call select() result=%d, WSAGetLastError()=%d (not ok!)", r, platform::winsock_error(e));
        ErrMsg::Log_Err(404, m_strError, ErrMsg::Name_At::Second);
        throw Tcp_Failure(m_strError);
    } catch (const Tcp_Failure& f) {
        m_strError = f.what();
        ErrMsg::Log_Err(400, m_strError, ErrMsg::Name_At::Second);
        return false;
    } catch (...) {
        m_strError = "UNKEX";
        ErrMsg::Log_Err(410, "UNKEX", ErrMsg::Name_At::Second);
        return false;
    }
}

void CTCP::Disconnect()
{
    ErrMsg::Log_Trace("MMCOM CTCP Disconnect()");
    // Only one closer gets the handle, so it is shut and closed once.
    const int fd = m_hSocket.exchange(0);
    if (fd == 0) return;
    ::shutdown(fd, SHUT_RDWR);
    std::lock_guard lk(m_csUse);
    if (m_nUsers > 0) m_hClosing.push_back(fd);
    else ::close(fd);
}

int CTCP::Close()
{
    ErrMsg::Log_Trace("MMCOM CTCP Close()");
    Disconnect();
    return RET_OK;
}

void CTCP::CloseTcp()
{
    Flush_Repeats();
    ErrMsg::Log_Trace("MMCOM CTCP CloseTcp()");
    if (m_hSocket == 0) return;
    std::lock_guard lk(m_csClose);
    if (m_hSocket != 0) Close();
}

int CTCP::Use_Socket()
{
    std::lock_guard lk(m_csUse);
    const int fd = m_hSocket;
    if (fd != 0) ++m_nUsers;
    return fd;
}

void CTCP::Done_Socket(int fd)
{
    if (fd == 0) return;
    std::lock_guard lk(m_csUse);
    if (--m_nUsers > 0) return;
    for (int c : m_hClosing) ::close(c);
    m_hClosing.clear();
}

struct CTCP::Socket_Use {
    explicit Socket_Use(CTCP& t) : tcp(t), fd(t.Use_Socket()) {}
    ~Socket_Use() { tcp.Done_Socket(fd); }
    Socket_Use(const Socket_Use&) = delete;
    Socket_Use& operator=(const Socket_Use&) = delete;
    CTCP& tcp;
    const int fd;
};

// The common end of a failed Send3/Recv3: the caught text, then a lost connection's
// negative number or 0.
int32_t CTCP::Failed(const char* method, const char* fatal, const std::string& text, int ws, bool unknown,
                     const std::source_location& at)
{
    const int32_t result = is_connection_loss(ws) ? -ws : 0;
    {
        std::lock_guard lk(m_csFailLog);
        const std::string key = std::string(method) + '\n' + (unknown ? "UNKEX" : text) + '\n' + std::to_string(result);
        if (key == m_sLastFailure) {
            ++m_nRepeats;
            return result;
        }
    }
    Flush_Repeats();
    {
        std::lock_guard lk(m_csFailLog);
        m_sLastFailure = std::string(method) + '\n' + (unknown ? "UNKEX" : text) + '\n' + std::to_string(result);
        m_nLastFailureLine = static_cast<int>(at.line());
    }
    const int line = static_cast<int>(at.line());
    if (unknown) ErrMsg::Log_Err(410, "UNKEX", "", method, line);
    else ErrMsg::Log_Err(400, text, "", method, line);
    if (result != 0) ErrMsg::Log_Err(404, std::string(fatal) + std::to_string(result), "", method, line);
    return result;
}

void CTCP::Flush_Repeats()
{
    std::string last;
    int n = 0;
    int line = 0;
    {
        std::lock_guard lk(m_csFailLog);
        n = m_nRepeats.exchange(0);
        last = m_sLastFailure;
        line = m_nLastFailureLine;
        m_sLastFailure.clear();
    }
    if (n <= 0) return;
    const size_t a = last.find('\n'), b = last.rfind('\n');
    const std::string method = last.substr(0, a), text = last.substr(a + 1, b - a - 1);
    ErrMsg::Log_Err(400, text + " (repeated " + std::to_string(n) + " more times)", "", method, line);
}

int32_t CTCP::Send3(const uint8_t* data, int32_t count)
{
    static const char* kFatal = "TCP Socket Send3 Fatal: Connection failed! The connection may be disconnected! WSAGetLastError()=";
    int ws = 0;
    try {
        const Socket_Use use(*this);
        const int fd = use.fd;
        int r = wait_ready(fd, POLLOUT, 50);
        if (r < 0) {
            ws = platform::winsock_error(errno);
            throw Tcp_Failure("socket select failed!");
        }
        if (r == 0) return 0;
        // What the socket does not take at once is sent as it drains, within the same
        // 50 ms; only what cannot go out by then is left to the caller.
        const size_t total = count > 0 ? static_cast<size_t>(count) : 0;
        size_t sent = 0;
        const uint32_t t0 = platform::tick_count();
        for (;;) {
            ssize_t n = ::send(fd, data + sent, total - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                ws = platform::winsock_error(errno);
                throw Tcp_Failure(fmt("socket Send3 error (SOCKET_ERROR(-1)), WSAGetLastError() code=%d (0x%X)", ws, ws));
            }
            if (n > 0) sent += static_cast<size_t>(n);
            const uint32_t spent = platform::tick_count() - t0;
            if (sent >= total || spent >= 50) break;
            if (wait_ready(fd, POLLOUT, static_cast<int>(50 - spent)) <= 0) break;
        }
        if (sent == 0 && total > 0) {
            ws = 10060;   // nothing went out within the wait: the socket's own send time-out
            throw Tcp_Failure(fmt("socket Send3 error (SOCKET_ERROR(-1)), WSAGetLastError() code=%d (0x%X)", ws, ws));
        }
        if (m_nRepeats > 0) Flush_Repeats();
        const ssize_t n = static_cast<ssize_t>(sent);
        return static_cast<int32_t>(n);
    } catch (const Tcp_Failure& f) {
        return Failed("CTCP::Send3", kFatal, f.what(), ws, false);
    } catch (...) {
        return Failed("CTCP::Send3", kFatal, "", ws, true);
    }
}

int32_t CTCP::Recv3(uint8_t* buffer, int32_t count, int wait_ms)
{
    static const char* kFatal = "TCP Socket Recv3 Fatal: Connection failed! The connection may be disconnected! WSAGetLastError()=";
    int ws = 0;
    try {
        const Socket_Use use(*this);
        const int fd = use.fd;
        int r = wait_ready(fd, POLLIN, wait_ms);
        if (r < 0) {
            ws = platform::winsock_error(errno);
            throw Tcp_Failure("socket select failed!");
        }
        if (r == 0) return 0;
        int pending = 0;
        if (::ioctl(fd, FIONREAD, &pending) != 0) pending = 0;
        int32_t want = count < pending ? count : pending;
        if (want <= 0) {
            // Readable with nothing pending: the peer closed the connection in order (or
            // reset it). Either way the connection is gone.
            char probe;
            ssize_t p = ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
            if (p == 0 || (p < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                ws = p == 0 ? 10054 : platform::winsock_error(errno);
                throw Tcp_Failure(fmt("socket recv error (SOCKET_ERROR(-1)), WSAGetLastError() code=%d (0x%X)", ws, ws));
            }
            return 0;
        }
        ssize_t n = ::recv(fd, buffer, static_cast<size_t>(want), 0);
        if (n < 0) {
            ws = (errno == EAGAIN || errno == EWOULDBLOCK) ? 10060 : platform::winsock_error(errno);
            throw Tcp_Failure(fmt("socket recv error (SOCKET_ERROR(-1)), WSAGetLastError() code=%d (0x%X)", ws, ws));
        }
        if (m_nRepeats > 0) Flush_Repeats();
        return static_cast<int32_t>(n);
    } catch (const Tcp_Failure& f) {
        return Failed("CTCP::Recv3", kFatal, f.what(), ws, false);
    } catch (...) {
        return Failed("CTCP::Recv3", kFatal, "", ws, true);
    }
}

int32_t CTCP::Discard_Pending() { return Drop_Until_Quiet(0, INT_MAX); }

int32_t CTCP::Pending()
{
    const Socket_Use use(*this);
    int n = 0;
    if (use.fd <= 0 || ::ioctl(use.fd, FIONREAD, &n) != 0 || n < 0) return 0;
    return n;
}

int32_t CTCP::Drop_Until_Quiet(int quiet_ms, int passes)
{
    const Socket_Use use(*this);
    const int fd = use.fd;
    if (fd <= 0) return 0;
    int32_t dropped = 0;
    uint8_t scratch[2048];
    for (int pass = 0; pass < passes; ++pass) {
        if (wait_ready(fd, POLLIN, quiet_ms) <= 0) break;
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n <= 0) break;   // closed, or an error the next call reports
        dropped += static_cast<int32_t>(n);
    }
    return dropped;
}
