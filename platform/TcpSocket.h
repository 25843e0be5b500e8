// A TCP client socket on POSIX sockets. Errors are kept as the Windows sockets error
// numbers the program logs and compares (10054 for a reset connection, ...).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The Windows sockets number of an errno value (ECONNRESET -> 10054, ...); 10000 + the
// errno value for one without a counterpart.
int winsock_error(int errno_value);

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket() { close(); }
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves the host (dotted IPv4 text or a name), connects without blocking for
    // longer than timeout_ms and leaves the socket in blocking mode. A refused or timed
    // out connect is a failure (the error is read with SO_ERROR after the wait).
    bool connect(const std::string& host, uint16_t port, uint32_t timeout_ms);
    void close();
    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // 1 ready, 0 time-out, -1 error (last_error set).
    int wait_readable(uint32_t timeout_ms);
    int wait_writable(uint32_t timeout_ms);

    // One send call: bytes sent, or -1 on an error. Never raises SIGPIPE.
    long send_some(const void* data, size_t size);
    // Sends everything, waiting at most timeout_ms for each chunk to go out.
    bool send_all(const void* data, size_t size, uint32_t timeout_ms);
    bool send_all(const std::string& s, uint32_t timeout_ms) { return send_all(s.data(), s.size(), timeout_ms); }
    // One receive call: bytes received, 0 when the peer closed in order, -1 on an error.
    long recv_some(void* data, size_t size);
    // Bytes waiting to be read (FIONREAD), -1 on an error.
    long bytes_available();

    // The address of the local end (for passive-mode data connections and diagnostics).
    std::string local_address() const;

    int last_error() const { return last_error_; }
    const std::string& last_error_text() const { return last_error_text_; }

private:
    void fail(int errno_value, const std::string& what);

    int fd_ = -1;
    int last_error_ = 0;
    std::string last_error_text_;
};

} // namespace platform
