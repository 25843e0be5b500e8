// The simulated TCP drive that answers a given link type: Modbus/TCP (5), RTU over TCP
// (11), or the streaming framings HLLT (10) and HLT (9), behind one face.
#pragma once
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <memory>
#include <mutex>
#include <vector>

namespace sim {

struct Link_Drive {
    explicit Link_Drive(int type, uint8_t station = 1)
    {
        if (type == 5 || type == 11)
            mb = std::make_unique<Sim_Mbtcp_Drive>(type == 5 ? Mbtcp_Framing::MBAP : Mbtcp_Framing::RTU_TCP, station);
        else
            st = std::make_unique<Sim_Tcp_Drive>(type == 9 ? Tcp_Framing::HLT : Tcp_Framing::HLLT, station);
    }
    Drive_Model& model() { return mb ? mb->model() : st->model(); }
    std::mutex& lock() { return mb ? mb->lock() : st->lock(); }
    bool start() { return mb ? mb->start() : st->start(); }
    void stop() { mb ? mb->stop() : st->stop(); }
    uint16_t port() const { return mb ? mb->port() : st->port(); }
    std::vector<Logged_Request> requests() { return mb ? mb->requests() : st->requests(); }

    std::unique_ptr<Sim_Mbtcp_Drive> mb;
    std::unique_ptr<Sim_Tcp_Drive> st;
};

} // namespace sim
