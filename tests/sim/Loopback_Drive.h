// What the simulated Ethernet drives share: a listener on a loopback port, one served
// connection at a time on a thread of their own, the register model, the fault and
// scripted-answer queues, the request log, and the writes to the connected link. Each
// framing supplies how a connection is served.
#pragma once
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Later.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class Loopback_Drive {
public:
    explicit Loopback_Drive(uint8_t own_station) : model_(own_station) {}
    virtual ~Loopback_Drive();
    Loopback_Drive(const Loopback_Drive&) = delete;
    Loopback_Drive& operator=(const Loopback_Drive&) = delete;

    // Listens on the loopback address (127.0.0.1 unless another of 127.0.0.0/8 is given;
    // port 0: any free port) and serves one connection at a time.
    bool start(uint16_t port = 0, uint32_t address = kLoopback);
    // Ends the serving thread; a framing calls it in its own destructor, before its
    // members go.
    void stop();
    // From now on a write that finds no room in the connection gives up, the rest unsent, instead
    // of waiting for a reader that may be gone: the first step of stopping a drive whose
    // answers and stream fill a connection nobody reads, so the threads writing there end and
    // can be joined. stop() does it too; start() serves with waiting writes again.
    void abandon_writes() { abandon_writes_ = true; }
    uint16_t port() const { return port_; }

    Drive_Model& model() { return model_; }
    std::mutex& lock() { return m_; }
    void inject(const Fault_Spec& f);
    void clear_faults();
    // The next answers go out as these bytes exactly (no framing added), one per request.
    void script(const std::vector<uint8_t>& raw);
    // Runs with the drive's writes held once a reply's last byte is on the connection:
    // the link may have taken it from then on. Not for a request left unanswered, nor
    // for a scripted answer.
    void set_on_reply(std::function<void(const Sent_Reply&)> fn)
    {
        std::lock_guard wl(write_m_);
        on_reply_ = std::move(fn);
    }
    std::vector<Logged_Request> requests();
    // The request frames as received, header or check code included.
    std::vector<std::vector<uint8_t>> frames();
    bool wait_requests(size_t n, int timeout_ms = 2000);
    bool wait_client(int timeout_ms = 2000);
    // Closes the connection in order (the link sees the peer go), or resets it.
    void close_client(bool reset = false);
    size_t connections() const { return accepted_; }
    // Runs fn with the drive's writes held, so no answer goes out between the writes fn
    // makes (the parts of one frame sent apart in time).
    void with_writes_held(const std::function<void()>& fn)
    {
        std::lock_guard wl(write_m_);
        fn();
    }

protected:
    // Serves one accepted connection until it closes or the drive stops.
    virtual void serve(int fd) = 0;
    void write_all(const uint8_t* p, size_t n);
    // The last bytes of a reply: written, then told to the reply hook.
    void write_reply(const uint8_t* p, size_t n, const Sent_Reply& sent);
    // Fault::Held_For_Next on the serving thread: returns once the next request's bytes
    // wait on the connection unread (the link gave the try up and sent again, or sent
    // another), the connection goes, or the drive stops; at most a minute.
    void hold_for_next_request();

    Drive_Model model_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Fault_Spec> faults_;
    std::vector<Fault_Spec> refusals_;   // the Refuse_Write faults, apart from the answer faults
    std::deque<std::vector<uint8_t>> scripted_;
    Held_Answers held_by_station_;   // Fault::Held_For_Station
    // The hold of fault f on the framed answer `out` of station st (sim::hold_for_station).
    bool hold_for_station(const Fault_Spec& f, uint8_t st, std::vector<uint8_t>& out)
    {
        std::lock_guard lk(m_);
        return sim::hold_for_station(held_by_station_, f.kind, st, out);
    }
    std::vector<Logged_Request> log_;
    std::vector<std::vector<uint8_t>> frames_;
    int stop_fd_ = -1;
    std::atomic<int> client_fd_{-1};
    std::atomic<bool> running_{false};
    std::atomic<bool> abandon_writes_{false};
    // Fault::Answered_Again: the answer's bytes again, `delay_ms` after they went out.
    void again_later(const Fault_Spec& f, const std::vector<uint8_t>& out)
    {
        if (f.kind == Fault::Answered_Again) later_.after(f.delay_ms, [this, out] { write_all(out.data(), out.size()); });
    }
    // Fault::Other_Shape_First: the answer's own bytes, `delay_ms` after the other read's.
    void own_later(const Fault_Spec& f, const std::vector<uint8_t>& own)
    {
        if (!own.empty()) later_.after(f.delay_ms, [this, own] { write_all(own.data(), own.size()); });
    }

private:
    void run();

    int listen_fd_ = -1;
    std::atomic<size_t> accepted_{0};
    uint16_t port_ = 0;
    std::thread th_;
    std::recursive_mutex write_m_;   // recursive: with_writes_held, then the writes inside it
    std::function<void(const Sent_Reply&)> on_reply_;   // under write_m_
    Later_Work later_;
};

} // namespace sim
