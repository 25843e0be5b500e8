// The simulated drive on the two Modbus/TCP framings, on a loopback port, written from
// the drive's side:
//   MBAP: requests and replies behind the 6-byte Modbus/TCP header; the reply echoes the
//         request's transaction and protocol identifiers and carries the drive's own unit;
//   RTU over TCP (the multi-axis Ethernet drive): requests as RTU frames with CRC-16,
//         replies as 0xFE, L (two bytes, high first), 0x00, the Modbus reply, two check
//         bytes over the type byte and the reply.
// It serves the register model of Drive_Model (with its hook) and function 0x47, which
// answers with the forwarded bytes. Faults as for the other simulated drives, a connection
// closed in the middle of a reply, and scripted raw replies for the odd cases.
#pragma once
#include "tests/sim/Loopback_Drive.h"

#include <cstdint>
#include <vector>

namespace sim {

enum class Mbtcp_Framing { MBAP, RTU_TCP };

class Sim_Mbtcp_Drive : public Loopback_Drive {
public:
    explicit Sim_Mbtcp_Drive(Mbtcp_Framing framing = Mbtcp_Framing::MBAP, uint8_t own_station = 1);
    ~Sim_Mbtcp_Drive() override;

    const Mbtcp_Framing framing;
    // The next answer is cut after n bytes and the connection closed in order.
    void close_mid_reply(size_t n);

    // The reply framings, from the drive's side.
    static std::vector<uint8_t> mbap(uint16_t tid, uint16_t pid, const std::vector<uint8_t>& pdu);
    static std::vector<uint8_t> rtu_tcp_reply(const std::vector<uint8_t>& reply, bool good_check = true);

private:
    void serve(int fd) override;
    bool cut(std::vector<uint8_t>& in, std::vector<uint8_t>& frame, std::vector<uint8_t>& pdu);
    void answer(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& pdu);

    long cut_after_ = -1;
};

} // namespace sim
