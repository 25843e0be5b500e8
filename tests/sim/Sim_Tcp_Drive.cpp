/*
 * Plays the drive's end of a TCP connection: received bytes are collected, cut into requests,
 * answered by the drive model and sent back inside one of two stream framings. The serving loop
 * keeps unfinished bytes and hands each request cut from them to the answer step, which applies
 * it, picks a scripted reply or a fault, and builds the bytes to send. The model, the logs and the
 * queues of faults and scripted replies are used under m_, while the hook, the delays and the
 * writes come after that lock is released.
 */
#include "tests/sim/Sim_Tcp_Drive.h"

#include <utility>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

Sim_Tcp_Drive::Sim_Tcp_Drive(Tcp_Framing f, uint8_t own) : Loopback_Drive(own), framing(f) {}

// The serving loop is this class's override and uses before_answer_, so it is stopped while this
// part of the object still exists.
Sim_Tcp_Drive::~Sim_Tcp_Drive() { stop(); }

void Sim_Tcp_Drive::set_before_answer(Before_Answer fn)
{
    std::lock_guard lk(m_);
    before_answer_ = std::move(fn);
}

void Sim_Tcp_Drive::send_raw(const std::vector<uint8_t>& bytes) { write_all(bytes.data(), bytes.size()); }

void Sim_Tcp_Drive::check_bytes(const uint8_t* p, size_t n, uint8_t& a, uint8_t& b)
{
    a = 0xFF;
    b = 0;
    // The bytes 0x01, 0x03 take a from 0xFF to 0x7F to 0x3E, and b to 0x04. With n = 0 the start
    // values stay.
    for (size_t i = 0; i < n; ++i) {
        b = uint8_t(b + p[i]);
        a = uint8_t((a ^ p[i]) >> 1);
    }
}

std::vector<uint8_t> Sim_Tcp_Drive::hllt_reply(const std::vector<uint8_t>& reply, bool good_check)
{
    // L counts the 0x00 byte, the reply and both check bytes: a reply of 8 bytes gives 11, sent as
    // 0x00, 0x0B.
    const size_t L = reply.size() + 3;
    std::vector<uint8_t> f{0xFE, uint8_t(L >> 8), uint8_t(L), 0x00};
    f.insert(f.end(), reply.begin(), reply.end());
    uint8_t a, b;
    check_bytes(f.data() + 3, reply.size() + 1, a, b);
    // A bad check spoils the first byte alone; the sum behind it still fits.
    f.push_back(good_check ? a : uint8_t(a ^ 0x21));
    f.push_back(b);
    return f;
}

std::vector<uint8_t> Sim_Tcp_Drive::hllt_scope(uint8_t seq, uint8_t kind, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> f{0xFE, 0x00, seq, kind};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(0xFF);
    f.push_back(0x00);
    return f;
}

std::vector<uint8_t> Sim_Tcp_Drive::hlt_reply(const std::vector<uint8_t>& reply, bool good_check)
{
    // The count has one byte here, so a reply may hold at most 252 bytes before it wraps.
    std::vector<uint8_t> f{0xFE, uint8_t(reply.size() + 3), 0x00};
    f.insert(f.end(), reply.begin(), reply.end());
    uint8_t a, b;
    check_bytes(f.data() + 2, reply.size() + 1, a, b);
    f.push_back(good_check ? a : uint8_t(a ^ 0x21));
    f.push_back(b);
    return f;
}

std::vector<uint8_t> Sim_Tcp_Drive::hlt_scope(uint8_t C, uint8_t T, uint8_t fill)
{
    std::vector<uint8_t> f{0xFE, C, T};
    f.insert(f.end(), 4096, fill);
    f.push_back(0xFF);
    f.push_back(0x00);
    return f;
}

void Sim_Tcp_Drive::serve(int fd)
{
    std::vector<uint8_t> in;
    uint8_t buf[2048];
    std::vector<uint8_t> pdu;
    while (running_ && client_fd_ == fd) {
        // stop_fd_ is polled beside the connection, so a stop ends the wait at once rather than at
        // its timeout.
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        // Bytes still held wait for the gap that ends a request of no fixed length.
        const int r = ::poll(p, 2, in.empty() ? 100 : kGap_ms);
        if (r == 0 && !in.empty()) {
            while (cut(in, pdu, true)) answer(pdu);
            in.clear();   // what is left after the gap is no request
        }
        if (r <= 0) continue;
        if (p[1].revents & POLLIN) return;
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) return;   // the link closed (or the test shut the connection)
        // One recv may bring part of a request or several: all whole ones are answered in order,
        // and a part stays in `in` for the next round.
        in.insert(in.end(), buf, buf + k);
        while (cut(in, pdu, false)) answer(pdu);
    }
}

bool Sim_Tcp_Drive::cut(std::vector<uint8_t>& in, std::vector<uint8_t>& pdu, bool idle)
{
    while (in.size() >= 2) {
        size_t need = 0;
        bool crc = true;
        switch (in[1]) {
        case 0x48:
            // 12 bytes with a CRC that checks; else, once the link has paused, the 8 or 10
            // bytes held are the form without one.
            if (in.size() >= 12 && crc16(in.data(), 12) == 0) {
                // A CRC-16 run over a message and its own CRC gives 0, which is the test used here
                // and below.
                need = 12;
            } else if (idle && (in.size() == 8 || in.size() == 10)) {
                need = in.size();
                crc = false;
            } else if (!idle && in.size() < 12) {
                return false;   // more may come
            }
            break;
        case 0x03: case 0x06: case 0xFE: case 0xF0: case 0x67: need = 8; break;
        // Seven bytes up to the byte count, the data, and two of CRC: a write of two registers has
        // in[6] = 4 and needs 13.
        case 0x10: need = in.size() >= 7 ? 9u + in[6] : 0; break;
        case 0x2B: need = 7; break;
        case 0xF5: need = in.size() >= 3 ? 5u + in[2] : 0; break;
        case 0xF6: need = 9; break;
        case 0x70: need = 6; break;
        case 0x47: need = in.size() >= 6 ? 8u + (in[4] << 8 | in[5]) : 0; break;
        case 0x14: need = 10; crc = false; break;   // sent without a check code
        default: need = 0; break;
        }
        if (need == 0) {
            // For these three codes 0 means that the length field has not arrived yet, so the
            // bytes are kept and not skipped.
            if (in.size() < 7 && (in[1] == 0x10 || in[1] == 0xF5 || in[1] == 0x47)) return false;
            // Dropping one byte at a time finds the next request again: with 0x55 ahead of 0x01,
            // 0x03, the code first read is 0x01, which is unknown, and after the drop it is 0x03.
            in.erase(in.begin());
            continue;
        }
        if (in.size() < need) return false;
        if (!crc || crc16(in.data(), need) == 0) {
            // The pdu goes on without its CRC, while frames_ keeps the request with all its bytes.
            pdu.assign(in.begin(), in.begin() + long(crc ? need - 2 : need));
            {
                std::lock_guard lk(m_);
                frames_.emplace_back(in.begin(), in.begin() + long(need));
            }
            in.erase(in.begin(), in.begin() + long(need));
            return true;
        }
        in.erase(in.begin());
    }
    return false;
}

void Sim_Tcp_Drive::answer(const std::vector<uint8_t>& pdu)
{
    std::vector<uint8_t> ans, raw;
    bool scripted = false;
    bool drop = false;
    Fault_Spec f;
    Before_Answer before;
    {
        // The request is applied and its reply or fault chosen in one locked step, so a test that
        // takes m_ sees no half-done request.
        std::lock_guard lk(m_);
        before = before_answer_;
        log_.push_back({pdu[0], pdu[1], pdu, Port_Line{}});
        if (pdu[1] == 0x70 && !model_.hook) {   // software reboot: echo the argument, unless a hook plays it
            ans = {model_.own_station, 0x70, pdu.size() > 3 ? pdu[2] : uint8_t(0), pdu.size() > 3 ? pdu[3] : uint8_t(0)};
        } else {
            uint8_t code = 0;
            // A refused write is not applied: the drive answers with the exception alone.
            ans = refuses_write(refusals_, pdu, code) ? model_.refuse(pdu, code) : model_.answer(pdu);
        }
        drop = std::exchange(model_.drop_link_after_answer, false);
        // A scripted reply replaces the model's answer, though the model has already applied the
        // request. It leaves the faults untouched, so a queued one waits for the next request.
        if (!scripted_.empty()) {
            raw = scripted_.front();
            scripted_.pop_front();
            scripted = true;
        } else if (!faults_.empty()) {
            f = faults_.front();
            // A count of 2 serves two requests; 0 or 1 serves one, since f was copied before the
            // count goes down.
            if (--faults_.front().count <= 0) faults_.erase(faults_.begin());
        }
    }
    cv_.notify_all();
    // Called on a copy and without m_, so the hook may itself use functions that lock it, such as
    // set_before_answer().
    if (before) before(pdu);
    if (scripted) {
        write_all(raw.data(), raw.size());
        if (drop) close_client();
        return;
    }
    if (ans.empty() || f.kind == Fault::No_Answer) {
        if (drop) close_client();
        return;
    }
    if (f.kind == Fault::Exception) ans = Drive_Model::exception_for(ans[0], ans[1], f.code);
    if (f.kind == Fault::Wrong_Station) ans[0] = uint8_t(ans[0] + 1);
    // Taken after the exception and station faults but before framing, so it holds the reply as
    // changed by them, without check bytes.
    const Sent_Reply sent{pdu, ans, f.kind};
    const auto framed = [&](std::vector<uint8_t> p) {
        uint16_t c = crc16(p.data(), p.size());
        // The CRC is spoiled before the outer check bytes are computed over it, so they still fit
        // and the inner check alone fails. Bad_Frame_Check is the reverse.
        if (f.kind == Fault::Bad_Check) c ^= 0x0101;
        p.push_back(uint8_t(c));
        p.push_back(uint8_t(c >> 8));
        const bool good = f.kind != Fault::Bad_Frame_Check;
        return framing == Tcp_Framing::HLLT ? hllt_reply(p, good) : hlt_reply(p, good);
    };
    std::vector<uint8_t> out = framed(ans);
    std::vector<uint8_t> own;   // Fault::Other_Shape_First: another read's answer first
    if (f.kind == Fault::Other_Shape_First) {
        const std::vector<uint8_t> other = reshaped_read(ans, f.words);
        if (!other.empty()) own = std::exchange(out, framed(other));
    }
    if (f.kind == Fault::Junk_Before) out.insert(out.begin(), {0x00, 0xFE, 0x13, 0x55});
    if (f.kind == Fault::Nameless_Before || f.kind == Fault::Nameless_Behind) {
        // A frame around an empty reply, with check bytes that fit: 0xFE, 0x00, 0x03, 0x00, 0x7F,
        // 0x00 in HLLT.
        const std::vector<uint8_t> none = framing == Tcp_Framing::HLLT ? hllt_reply({}) : hlt_reply({});
        out.insert(f.kind == Fault::Nameless_Before ? out.begin() : out.end(), none.begin(), none.end());
    }
    if (f.kind == Fault::Cut_Short) out.resize(out.size() / 2);
    if (f.kind == Fault::Answered_Twice) {
        // A copy is needed because a vector may not insert a range of its own elements.
        const std::vector<uint8_t> once = out;
        out.insert(out.end(), once.begin(), once.end());
    }
    if (hold_for_station(f, sent.reply[0], out)) {
        if (drop) close_client();
        return;
    }
    if (f.kind == Fault::Late_Answer) std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
    if (f.kind == Fault::Held_For_Next) hold_for_next_request();
    if (f.kind == Fault::Split && out.size() > 2) {
        const size_t first = split_point(f, out.size());
        write_all(out.data(), first);
        std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
        write_reply(out.data() + first, out.size() - first, sent);
    } else {
        write_reply(out.data(), out.size(), sent);
    }
    again_later(f, out);
    own_later(f, own);
    if (drop) close_client();   // the serving loop sees the connection go and ends it
}

} // namespace sim
