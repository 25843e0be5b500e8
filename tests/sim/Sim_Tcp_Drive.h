// The simulated Ethernet drive: the drive's side of the TCP stream framings on a loopback
// port, written apart from the links' framing. It takes plain Modbus RTU requests (and the
// CRC-less file-record request), answers each in its framing, and sends scope frames
// between the answers when a test asks. Faults as for the serial drive, plus a closed or
// reset connection, and scripted raw replies for the odd cases.
//
// Function 0x48 comes in two forms: 12 bytes ending in a CRC-16 that checks, or 8 or 10
// bytes without one. A request of no fixed length ends where the link stops sending: the
// drive takes the bytes it holds as one request after a pause of kGap_ms with nothing
// more coming (as an RTU drive ends a frame at its character gap).
#pragma once
#include "tests/sim/Loopback_Drive.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

// HLLT: replies in 0xFE, L (two bytes), 0x00, reply, A, B; scope frames 0xFE, 0x00, S, K,
// payload, 0xFF, 0x00. HLT: replies in 0xFE, C, 0x00, reply, X, S; scope packets of 4101
// bytes.
enum class Tcp_Framing { HLLT, HLT };

class Sim_Tcp_Drive : public Loopback_Drive {
public:
    explicit Sim_Tcp_Drive(Tcp_Framing framing = Tcp_Framing::HLLT, uint8_t own_station = 1);
    ~Sim_Tcp_Drive() override;

    Tcp_Framing framing;
    static constexpr int kGap_ms = 20;

    void send_raw(const std::vector<uint8_t>& bytes);

    // The two check bytes of both framings over n bytes: A (or X) starts at 0xFF and
    // becomes (A ^ b) >> 1, B (or S) is the 8-bit sum.
    static void check_bytes(const uint8_t* p, size_t n, uint8_t& a, uint8_t& b);
    static std::vector<uint8_t> hllt_reply(const std::vector<uint8_t>& reply, bool good_check = true);
    static std::vector<uint8_t> hllt_scope(uint8_t seq, uint8_t kind, const std::vector<uint8_t>& payload);
    static std::vector<uint8_t> hlt_reply(const std::vector<uint8_t>& reply, bool good_check = true);
    static std::vector<uint8_t> hlt_scope(uint8_t C, uint8_t T, uint8_t fill = 0x11);

    // Runs on the serving thread once a request has been applied and before its answer
    // goes out, as a drive whose other output comes first (a stream it was just told to
    // start). Empty: none.
    using Before_Answer = std::function<void(const std::vector<uint8_t>& pdu)>;
    void set_before_answer(Before_Answer fn);

private:
    void serve(int fd) override;
    // One request from the front of in; idle: nothing more came within kGap_ms.
    bool cut(std::vector<uint8_t>& in, std::vector<uint8_t>& pdu, bool idle);
    void answer(const std::vector<uint8_t>& pdu);
    Before_Answer before_answer_;   // under m_
};

} // namespace sim
