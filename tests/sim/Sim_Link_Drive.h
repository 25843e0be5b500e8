// The simulated drive that answers a given link type behind one face: Modbus/TCP (5), RTU
// over TCP (11) and the streaming framings HLLT (10) and HLT (9) on a loopback port, or
// the serial framings (RTU, ASCII, HCT, the streaming serial HCTL) on a pseudo-terminal.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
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
    // The drive on a pseudo-terminal in a serial framing.
    explicit Link_Drive(Mode serial, uint8_t station = 1) : pty(std::make_unique<Sim_Drive>(serial, station)) {}

    bool serial() const { return pty != nullptr; }
    Drive_Model& model() { return pty ? pty->model() : mb ? mb->model() : st->model(); }
    std::mutex& lock() { return pty ? pty->lock() : mb ? mb->lock() : st->lock(); }
    bool start() { return pty ? pty->start() : mb ? mb->start() : st->start(); }
    void stop() { pty ? pty->stop() : mb ? mb->stop() : st->stop(); }
    // The loopback port of a TCP drive (0 on a pseudo-terminal).
    uint16_t port() const { return pty ? 0 : mb ? mb->port() : st->port(); }
    // The terminal a serial link opens ("" for a TCP drive).
    std::string path() const { return pty ? pty->path() : std::string(); }
    std::vector<Logged_Request> requests() { return pty ? pty->requests() : mb ? mb->requests() : st->requests(); }
    // Waits until at least n requests were taken (bounded); false on time-out.
    bool wait_requests(size_t n, int timeout_ms = 2000)
    {
        return pty ? pty->wait_requests(n, timeout_ms) : mb ? mb->wait_requests(n, timeout_ms) : st->wait_requests(n, timeout_ms);
    }
    // Faults hit the next answers in turn, in any framing.
    void inject(const Fault_Spec& f) { pty ? pty->inject(f) : mb ? mb->inject(f) : st->inject(f); }
    void clear_faults() { pty ? pty->clear_faults() : mb ? mb->clear_faults() : st->clear_faults(); }
    // Told of every reply once it is all out, on the drive's thread with its writes held.
    void set_on_reply(std::function<void(const Sent_Reply&)> fn)
    {
        pty ? pty->set_on_reply(std::move(fn)) : mb ? mb->set_on_reply(std::move(fn)) : st->set_on_reply(std::move(fn));
    }

    std::unique_ptr<Sim_Mbtcp_Drive> mb;
    std::unique_ptr<Sim_Tcp_Drive> st;
    std::unique_ptr<Sim_Drive> pty;
};

} // namespace sim
