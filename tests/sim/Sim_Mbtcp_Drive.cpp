/*
 * Takes request bytes from a connection, cuts them into frames, gets each answer from the register
 * model and sends it in the chosen framing, changed by a fault or replaced by a scripted reply
 * where one is queued. The model, the log and the queues are used under the lock `m_`; framing,
 * delays and writing come after it is released, so a slow reply does not hold up a test that needs
 * the lock.
 */
#include "tests/sim/Sim_Mbtcp_Drive.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace sim {

Sim_Mbtcp_Drive::Sim_Mbtcp_Drive(Mbtcp_Framing f, uint8_t own) : Loopback_Drive(own), framing(f) {}

// Stopped here, while serve() and this class's members still exist; when the base's destructor
// runs they are gone.
Sim_Mbtcp_Drive::~Sim_Mbtcp_Drive() { stop(); }

void Sim_Mbtcp_Drive::close_mid_reply(size_t n)
{
    std::lock_guard lk(m_);
    // -1 stands for no cut, and 0 closes without sending a byte. The next request uses the cut up
    // even if it gets no answer.
    cut_after_ = long(n);
}

std::vector<uint8_t> Sim_Mbtcp_Drive::mbap(uint16_t tid, uint16_t pid, const std::vector<uint8_t>& pdu)
{
    // The length counts the unit byte with the rest of the PDU: 5 bytes give 00 05 and a frame of
    // 11. An empty PDU gives a bare header of length 0.
    std::vector<uint8_t> f{uint8_t(tid >> 8), uint8_t(tid), uint8_t(pid >> 8), uint8_t(pid),
                           uint8_t(pdu.size() >> 8), uint8_t(pdu.size())};
    f.insert(f.end(), pdu.begin(), pdu.end());
    return f;
}

std::vector<uint8_t> Sim_Mbtcp_Drive::rtu_tcp_reply(const std::vector<uint8_t>& reply, bool good_check)
{
    // L covers the type byte, the reply and both check bytes: a 7-byte reply gives L = 10 and 13
    // bytes in all.
    const size_t L = reply.size() + 3;
    std::vector<uint8_t> f{0xFE, uint8_t(L >> 8), uint8_t(L), 0x00};
    f.insert(f.end(), reply.begin(), reply.end());
    uint8_t x = 0xFF, s = 0;
    // Both checks start at the type byte, leaving out 0xFE and L. For an empty reply, x ends as
    // 0x7F and s as 0.
    for (size_t i = 3; i < f.size(); ++i) {
        s = uint8_t(s + f[i]);
        x = uint8_t((x ^ f[i]) >> 1);
    }
    f.push_back(good_check ? x : uint8_t(x ^ 0x21));
    f.push_back(s);
    return f;
}

void Sim_Mbtcp_Drive::serve(int fd)
{
    std::vector<uint8_t> in;
    uint8_t buf[4096];
    while (running_ && client_fd_ == fd) {
        // The time-out lets the loop look at `running_` and `client_fd_` again at least every 100
        // ms when idle; the stop descriptor ends the wait at once.
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0) continue;
        if (p[1].revents & POLLIN) return;
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) return;   // the link closed (or the test shut the connection)
        // A read may bring part of a request or several at once, so the bytes gather here and
        // whatever cut() leaves waits for the next read.
        in.insert(in.end(), buf, buf + k);
        std::vector<uint8_t> frame, pdu;
        while (cut(in, frame, pdu)) answer(frame, pdu);
    }
}

// One request frame from the front of what arrived: false until it is complete.
bool Sim_Mbtcp_Drive::cut(std::vector<uint8_t>& in, std::vector<uint8_t>& frame, std::vector<uint8_t>& pdu)
{
    if (framing == Mbtcp_Framing::MBAP) {
        if (in.size() < 6) return false;
        const size_t n = size_t(in[4]) << 8 | in[5];
        // The lower bound also guards answer(), which reads the station and the function code
        // without checking the size.
        if (n < 2 || n > 253) {   // not a Modbus/TCP frame: the drive drops the connection's bytes
            in.clear();
            return false;
        }
        if (in.size() < 6 + n) return false;
        frame.assign(in.begin(), in.begin() + long(6 + n));
        pdu.assign(in.begin() + 6, in.begin() + long(6 + n));
        in.erase(in.begin(), in.begin() + long(6 + n));
        return true;
    }
    // An RTU request carries no general length, so its size follows from the function code and,
    // for some codes, a count inside the frame.
    while (in.size() >= 2) {
        size_t need = 0;
        switch (in[1]) {
        case 0x03: case 0x06: case 0xF0: case 0x67: case 0x70: case 0xFE: need = 8; break;
        // Seven bytes up to the byte count, the data and two CRC bytes: a count of 4 makes 13.
        case 0x10: need = in.size() >= 7 ? 9u + in[6] : 0; break;
        case 0x2B: need = 7; break;
        case 0x14: need = 12; break;
        case 0xF5: need = in.size() >= 3 ? 5u + in[2] : 0; break;
        case 0xF6: need = 9; break;
        case 0x47: need = in.size() >= 6 ? 8u + (size_t(in[4]) << 8 | in[5]) : 0; break;
        default: break;
        }
        // Zero means either that the count has not arrived yet, so wait, or that the function is
        // unknown, so drop one byte and try again from the next.
        if (need == 0) {
            if (in.size() < 7 && (in[1] == 0x10 || in[1] == 0xF5 || in[1] == 0x47)) return false;
            in.erase(in.begin());
            continue;
        }
        if (in.size() < need) return false;
        // The CRC taken over a frame together with its own CRC bytes is 0 when intact. Otherwise
        // one byte goes, so a good frame behind stray bytes is still found.
        if (crc16(in.data(), need) == 0) {
            frame.assign(in.begin(), in.begin() + long(need));
            pdu.assign(in.begin(), in.begin() + long(need - 2));
            in.erase(in.begin(), in.begin() + long(need));
            return true;
        }
        in.erase(in.begin());
    }
    return false;
}

void Sim_Mbtcp_Drive::answer(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& pdu)
{
    std::vector<uint8_t> ans;
    Fault_Spec f;
    std::vector<uint8_t> raw;
    bool scripted = false;
    long cut_after = -1;
    {
        std::lock_guard lk(m_);
        // Logged before any fault is applied, so a request that gets no answer is in the log too.
        log_.push_back({pdu[0], pdu[1], pdu, Port_Line{}});
        frames_.push_back(frame);
        if (pdu[1] == 0x47 && pdu.size() >= 6 && !model_.hook) {
            // Forwarding: the drive answers with the bytes it was given, unless a hook plays it.
            const size_t n = std::min(pdu.size() - 6, size_t(pdu[4]) << 8 | pdu[5]);
            // The forwarded length is held to the bytes that came: a request naming 10 with 4
            // behind it is answered with 4.
            ans = {model_.own_station, 0x47, 0x01, 0x07, uint8_t(n >> 8), uint8_t(n)};
            ans.insert(ans.end(), pdu.begin() + 6, pdu.begin() + 6 + long(n));
        } else {
            uint8_t code = 0;
            // A refused write is not applied: the drive answers with the exception alone.
            ans = refuses_write(refusals_, pdu, code) ? model_.refuse(pdu, code) : model_.answer(pdu);
        }
        // A scripted reply replaces the model's answer, though the model has already handled the
        // request. It leaves the queued faults for later answers.
        if (!scripted_.empty()) {
            raw = scripted_.front();
            scripted_.pop_front();
            scripted = true;
        } else if (!faults_.empty()) {
            f = faults_.front();
            if (--faults_.front().count <= 0) faults_.erase(faults_.begin());
        }
        cut_after = cut_after_;
        cut_after_ = -1;
    }
    cv_.notify_all();
    std::vector<uint8_t> out;
    std::vector<uint8_t> own;   // Fault::Other_Shape_First: the answer's own, behind another read's
    Sent_Reply sent;
    if (scripted) {
        out = raw;
    } else {
        if (ans.empty() || f.kind == Fault::No_Answer) return;
        if (f.kind == Fault::Exception) ans = Drive_Model::exception_for(ans[0], ans[1], f.code);
        if (f.kind == Fault::Wrong_Station) ans[0] = uint8_t(ans[0] + 1);
        // Recorded after the exception or station change, so it holds the reply as altered by
        // them.
        sent = {pdu, ans, f.kind};
        const auto framed = [&](const std::vector<uint8_t>& p) {
            if (framing == Mbtcp_Framing::MBAP)
                return mbap(uint16_t(frame[0] << 8 | frame[1]), uint16_t(frame[2] << 8 | frame[3]), p);
            // The check faults show in RTU over TCP alone; an MBAP frame has no check bytes to
            // spoil.
            return rtu_tcp_reply(p, f.kind != Fault::Bad_Frame_Check && f.kind != Fault::Bad_Check);
        };
        out = framed(ans);
        if (f.kind == Fault::Other_Shape_First) {   // another read's answer first
            const std::vector<uint8_t> other = reshaped_read(ans, f.words);
            // `out` becomes the other read's frame and the real answer moves to `own`, sent at the
            // end. If no other shape can be made, the real answer goes out as usual.
            if (!other.empty()) own = std::exchange(out, framed(other));
        }
        if (f.kind == Fault::Junk_Before) out.insert(out.begin(), {0x00, 0xFE, 0x13, 0x55});
        if (f.kind == Fault::Nameless_Before || f.kind == Fault::Nameless_Behind) {
            const std::vector<uint8_t> none = framing == Mbtcp_Framing::MBAP ? mbap(0, 0, {}) : rtu_tcp_reply({}, true);
            out.insert(f.kind == Fault::Nameless_Before ? out.begin() : out.end(), none.begin(), none.end());
        }
        // Rounds down: a frame of 11 bytes goes out as 5.
        if (f.kind == Fault::Cut_Short) out.resize(out.size() / 2);
        if (f.kind == Fault::Answered_Twice) {
            const std::vector<uint8_t> once = out;
            out.insert(out.end(), once.begin(), once.end());
        }
        if (hold_for_station(f, sent.reply[0], out)) return;
    }
    if (f.kind == Fault::Late_Answer) std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
    if (f.kind == Fault::Held_For_Next) hold_for_next_request();
    if (cut_after >= 0) {
        write_all(out.data(), std::min(out.size(), size_t(cut_after)));
        close_client(false);
        return;
    }
    if (f.kind == Fault::Split && out.size() > 2) {
        const size_t first = split_point(f, out.size());
        write_all(out.data(), first);
        std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
        // The first part is gone already; the common write below sends the rest.
        out.erase(out.begin(), out.begin() + long(first));
    }
    if (scripted) write_all(out.data(), out.size());
    else write_reply(out.data(), out.size(), sent);
    if (!scripted) again_later(f, out);
    own_later(f, own);
}

} // namespace sim
