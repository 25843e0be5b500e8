// The TCP client through which every Ethernet drive link talks to its drive. A connection
// is opened without blocking for longer than one second and then used in blocking mode;
// each send and receive waits at most 50 ms for the socket and makes one call.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <source_location>
#include <string>
#include <vector>

// The reason of a lost connection in words, from Send3's or Recv3's negative result (the
// socket error; a read of 0 bytes, the peer's orderly close, counts as its reset).
std::string Tcp_Lost_Reason(int32_t result);

class CSocketObject {
public:
    virtual ~CSocketObject() = default;
    // 0 while no socket is open. A receive loop sends and receives on it while another
    // thread may close the connection: atomic, and taken over whole by the closer.
    std::atomic<int> m_hSocket{0};
    std::string m_strError;     // the last failure's texts, newest first
};

class CTCP : public CSocketObject {
public:
    static constexpr int RET_OK = 1;
    static constexpr int RET_FAIL = 0;

    CTCP();
    ~CTCP() override;

    // The socket handle (non-zero) when connected, 0 on any failure. Only the server
    // address (dotted IPv4 or a host name) and the low 16 bits of the server port count;
    // protocol 2 makes a datagram socket, any other value a stream socket.
    int Init(const char* local_addr, const char* server_addr, int local_port, int server_port, int protocol);
    int Connect(const char* local_addr, const char* server_addr, int local_port, int server_port, int protocol);
    bool Check_Connecton_Ready();
    void CloseTcp();
    int Close();
    void Disconnect();

    // Bytes sent or received, 0 when the socket was not ready within 50 ms (Recv3: its
    // wait_ms) or failed in a way that does not mean a lost connection, minus the Windows
    // sockets error number of a lost connection. An orderly close by the peer is a lost connection (-10054).
    // A send the socket takes only in part goes on with the rest within the 50 ms.
    int32_t Send3(const uint8_t* data, int32_t count);
    // Waits up to wait_ms for the socket to hold bytes, then takes what is there.
    int32_t Recv3(uint8_t* buffer, int32_t count, int wait_ms = 50);
    // Drops the bytes already waiting on the connection (a reply that came after its
    // request gave up); returns how many. Never waits.
    int32_t Discard_Pending();
    // The bytes waiting on the connection, unread; 0 when none or no socket. Never waits.
    int32_t Pending();
    // Drops the bytes that come until none has come for quiet_ms (at most `passes` reads,
    // ending early when the connection is gone); returns how many it dropped.
    int32_t Drop_Until_Quiet(int quiet_ms, int passes);

private:
    // A call that works on the socket holds its handle: a close while such calls run
    // shuts the connection down at once (their waits end) and leaves the handle to the
    // last of them to close, so no call ever works on a handle that was closed, or
    // already reused by another open.
    int Use_Socket();
    void Done_Socket(int fd);
    struct Socket_Use;

    // A failure of Send3 or Recv3 is logged once however often it repeats: a repeat of the
    // last one (same call, same error) is counted, and the count is written with its text
    // when something else comes (a success, another failure, a close).
    int32_t Failed(const char* method, const char* fatal, const std::string& text, int ws, bool unknown,
                   const std::source_location& at = std::source_location::current());
    void Flush_Repeats();
    std::mutex m_csFailLog;
    std::string m_sLastFailure;       // under m_csFailLog
    int m_nLastFailureLine = 0;       // the line of its call, under m_csFailLog
    std::atomic<int> m_nRepeats{0};   // repeats of it not written yet

    std::recursive_mutex m_csClose;
    std::mutex m_csUse;
    int m_nUsers = 0;                 // under m_csUse
    std::vector<int> m_hClosing;      // shut down, closed by the last user; under m_csUse
};
