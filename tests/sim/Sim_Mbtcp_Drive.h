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
#include "tests/sim/Sim_Drive.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

enum class Mbtcp_Framing { MBAP, RTU_TCP };

class Sim_Mbtcp_Drive {
public:
    explicit Sim_Mbtcp_Drive(Mbtcp_Framing framing = Mbtcp_Framing::MBAP, uint8_t own_station = 1);
    ~Sim_Mbtcp_Drive();
    Sim_Mbtcp_Drive(const Sim_Mbtcp_Drive&) = delete;
    Sim_Mbtcp_Drive& operator=(const Sim_Mbtcp_Drive&) = delete;

    // Listens on 127.0.0.1 (port 0: any free port) and serves one connection at a time.
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return port_; }

    const Mbtcp_Framing framing;
    Drive_Model& model() { return model_; }
    std::mutex& lock() { return m_; }
    void inject(const Fault_Spec& f);
    // The next answers go out as these bytes exactly (no framing added), one per request.
    void script(const std::vector<uint8_t>& raw);
    // The next answer is cut after n bytes and the connection closed in order.
    void close_mid_reply(size_t n);
    std::vector<Logged_Request> requests();
    // The request frames as received, header or check code included.
    std::vector<std::vector<uint8_t>> frames();
    bool wait_requests(size_t n, int timeout_ms = 2000);
    bool wait_client(int timeout_ms = 2000);
    void close_client(bool reset = false);
    size_t connections() const { return accepted_; }

    // The reply framings, from the drive's side.
    static std::vector<uint8_t> mbap(uint16_t tid, uint16_t pid, const std::vector<uint8_t>& pdu);
    static std::vector<uint8_t> rtu_tcp_reply(const std::vector<uint8_t>& reply, bool good_check = true);

private:
    void run();
    void serve(int fd);
    bool cut(std::vector<uint8_t>& in, std::vector<uint8_t>& frame, std::vector<uint8_t>& pdu);
    void answer(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& pdu);
    void write_all(const uint8_t* p, size_t n);

    Drive_Model model_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Fault_Spec> faults_;
    std::deque<std::vector<uint8_t>> scripted_;
    long cut_after_ = -1;
    std::vector<Logged_Request> log_;
    std::vector<std::vector<uint8_t>> frames_;
    int listen_fd_ = -1;
    int stop_fd_ = -1;
    std::atomic<int> client_fd_{-1};
    std::atomic<size_t> accepted_{0};
    uint16_t port_ = 0;
    std::thread th_;
    std::atomic<bool> running_{false};
    std::mutex write_m_;
};

} // namespace sim
