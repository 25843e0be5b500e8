#include "tests/sim/Sim_Serial_Scope.h"

#include "tests/sim/Sim_Drive.h"

#include <algorithm>
#include <map>

namespace sim {

// ---------------------------------------------------------------- the drive's table
const std::vector<Serial_Scope_Type>& serial_scope_types()
{
    // The low-rate types go out in a four-channel kind of their family; their rate is
    // the period's.
    static const std::vector<Serial_Scope_Type> t = {
        {503, 4, 10000, 8, 13, false}, {504, 5, 20000, 4, 14, false}, {501, 2, 8000, 8, 11, false},
        {502, 3, 16000, 4, 12, false}, {505, 1, 1000, 4, 12, true},   {202, 2, 8000, 4, 27, false},
        {203, 3, 16000, 4, 28, false}, {211, 1, 1000, 4, 27, true},
    };
    return t;
}

const Serial_Scope_Type* serial_scope_type(int scope_type)
{
    for (const auto& r : serial_scope_types())
        if (r.scope_type == scope_type) return &r;
    return nullptr;
}

std::vector<int> serial_scope_family(Profile p)
{
    switch (p) {
    case Profile::Vel:
    case Profile::Bry: return {503, 504, 501, 502, 505};
    case Profile::Tav: return {202, 203, 211};
    default: return {};
    }
}

std::vector<Param_Ref> serial_scope_selectors()
{
    return {{0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 65}, {0, 66}, {0, 67}, {0, 68}};
}

// ---------------------------------------------------------------- sample words
int16_t serial_scope_word(int32_t selector_value, int64_t sample)
{
    // Both signs, and a step that differs by monitor, so a swapped or shifted word shows.
    const uint32_t v = uint32_t(selector_value) * 977u + uint32_t(sample) * uint32_t(selector_value % 13 + 7);
    return int16_t(uint16_t(v ^ (sample % 3 == 1 ? 0x8000u : 0u)));
}

int32_t serial_scope_long(int32_t selector_value, int64_t sample)
{
    // The high word moves with the sample count too, and the value spans both signs.
    return int32_t(uint32_t(selector_value) * 2654435761u + uint32_t(sample) * 100003u);
}

uint16_t serial_scope_set_word(const std::vector<int32_t>& sel, int w, int64_t sample)
{
    const auto at = [&](int i) { return i >= 0 && size_t(i) < sel.size() ? sel[size_t(i)] : 0; };
    const int lo = w & ~1, hi = w | 1;
    if (at(lo) == at(hi)) {
        const uint32_t v = uint32_t(serial_scope_long(at(lo), sample));
        return uint16_t(w == lo ? v : v >> 16);
    }
    return uint16_t(serial_scope_word(at(w), sample));
}

// ---------------------------------------------------------------- the packets of a run
class Sim_Serial_Scope::Source : public Frame_Source {
public:
    Source(const Serial_Kind& k, std::vector<int32_t> sel, bool bzip2, Sample_Hook hook, Sample_Hook word_hook,
           int rate_hz)
        : kind(k), sel(std::move(sel)), bzip2(bzip2), hook(std::move(hook)), word_hook(std::move(word_hook)),
          rate_hz(rate_hz)
    {
    }
    Serial_Kind kind;
    std::vector<int32_t> sel;
    bool bzip2;
    Sample_Hook hook;
    Sample_Hook word_hook;
    int rate_hz;
    uint8_t seq = 0;

    // `taken`: the pairs' values of this sample. A pair's two words are the halves of one
    // sample of its item, taken once, as a drive samples a 32-bit item: taken apart, a
    // moving position's halves would come from two moments.
    uint16_t word(int w, int64_t sample, std::map<int, int64_t>& taken) const
    {
        const auto at = [&](int i) { return i >= 0 && size_t(i) < sel.size() ? sel[size_t(i)] : 0; };
        const int lo = w & ~1, hi = w | 1;
        int64_t v = 0;
        if (hook && at(lo) == at(hi)) {
            auto it = taken.find(lo);
            if (it == taken.end() && hook(at(lo), sample, rate_hz, v)) it = taken.emplace(lo, v).first;
            if (it != taken.end()) return uint16_t(w == lo ? uint32_t(it->second) : uint32_t(it->second) >> 16);
        }
        if (word_hook && at(lo) != at(hi) && word_hook(at(w), sample, rate_hz, v)) return uint16_t(v);
        return serial_scope_set_word(sel, w, sample);
    }

    std::vector<uint8_t> next() override
    {
        std::vector<uint8_t> payload(size_t(kind.samples * kind.set_bytes), 0);
        for (int i = 0; i < kind.samples; ++i) {
            uint8_t* set = payload.data() + i * kind.set_bytes;
            const int64_t sample = frames * kind.samples + i;
            std::map<int, int64_t> taken;
            // Channel c of the set lies at word serial_place / width: word w of the set.
            for (int c = 0; c < 8; ++c) {
                if (!serial_carries(kind, c)) continue;
                const int at = serial_place(kind, c);
                const uint16_t v = word(at / kind.width, sample, taken);
                set[at] = uint8_t(v);
                set[at + 1] = uint8_t(v >> 8);
            }
        }
        auto f = Sim_Drive::hctl_frame(kind.kind, seq, payload, true, bzip2);
        seq = Sim_Drive::next_seq(seq);
        ++frames;
        return f;
    }
    void corrupt(std::vector<uint8_t>& f) const override
    {
        if (f.size() >= 2) f[f.size() - 2] ^= 0x5A;
    }
    void restart() override
    {
        seq = 0;
        frames = 0;
    }
};

// ---------------------------------------------------------------- the scope
Sim_Serial_Scope::Sim_Serial_Scope(Sim_Drive& drive, std::vector<int> t) : types(std::move(t)), drive_(drive) {}

Sim_Serial_Scope::~Sim_Serial_Scope() { stop(); }

void Sim_Serial_Scope::start()
{
    stop();
    {
        std::lock_guard dl(drive_.lock());
        auto& m = drive_.model();
        std::lock_guard lk(m_);
        stop_ = false;
        cancel_ = false;
        phase_ = Phase::Idle;
        applied_cmd_ = m.param(m.own_station, 3, 8);
    }
    th_ = std::thread([this] { run(); });
    drive_.set_on_taken([this] { taken(); });
}

void Sim_Serial_Scope::stop()
{
    // A packet stuck in a full port gives up; no more requests reach taken() (this waits
    // for one under way); then the thread ends.
    cancel_ = true;
    drive_.set_on_taken({});
    {
        std::lock_guard lk(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (th_.joinable()) th_.join();
}

const Serial_Scope_Type* Sim_Serial_Scope::decode(int32_t cmd, int& period) const
{
    period = 0;
    for (int t : types)
        if (const auto* r = serial_scope_type(t); r && !r->low_rate && r->run_cmd == cmd) return r;
    if (cmd < 0 || cmd > 0xFF) return nullptr;
    for (int t : types)
        if (const auto* r = serial_scope_type(t); r && r->low_rate && r->run_cmd == (cmd & 15)) {
            period = cmd >> 4;
            return r;
        }
    return nullptr;
}

// On the drive's thread, with its writes held: the request it took is in the model.
void Sim_Serial_Scope::taken()
{
    int32_t cmd = 0;
    std::vector<int32_t> sel;
    {
        std::lock_guard dl(drive_.lock());
        auto& m = drive_.model();
        cmd = m.param(m.own_station, 3, 8);
        for (const auto& p : selectors) sel.push_back(m.param(m.own_station, p.group, p.index));
    }
    std::lock_guard lk(m_);
    if (cmd == applied_cmd_) return;
    applied_cmd_ = cmd;
    int period = 0;
    if (const auto* t = decode(cmd, period)) {
        const Serial_Kind* k = serial_kind(t->kind, false);
        if (!k) return;
        type_ = t;
        period_ = period;
        values_ = sel;
        const int rate = t->low_rate ? 1000 / std::max(period, 1) : t->rate_hz;
        src_ = std::make_unique<Source>(*k, std::move(sel), drive_.bzip2.load(), sample_hook, word_hook, rate);
        phase_ = Phase::Running;
        ++run_id_;
        made_ = late_sent_ = 0;
        late_left_ = late_packets;
        due_ = std::chrono::steady_clock::now();
    } else if (phase_ == Phase::Running) {
        phase_ = late_left_ > 0 ? Phase::Late : Phase::Idle;
    }
    cv_.notify_all();
}

void Sim_Serial_Scope::run()
{
    std::unique_lock lk(m_);
    while (!stop_) {
        if (phase_ == Phase::Idle) {
            cv_.wait(lk, [&] { return stop_ || phase_ != Phase::Idle; });
            continue;
        }
        const uint64_t id = run_id_;
        // Woken early by a new run or the end: look again.
        if (cv_.wait_until(lk, due_, [&] { return stop_ || run_id_ != id || phase_ == Phase::Idle; })) continue;
        lk.unlock();
        bool sent = false;
        drive_.with_writes_held([&] { sent = send_one(id); });
        lk.lock();
        if (sent) cv_.notify_all();
    }
}

// With the drive's writes held, so the start and stop (taken under the same hold) fall
// between packets.
bool Sim_Serial_Scope::send_one(uint64_t id)
{
    Stream_Writes w;
    {
        std::lock_guard lk(m_);
        if (stop_ || run_id_ != id || phase_ == Phase::Idle || !src_) return false;
        const auto it = faults.find(src_->frames);
        if (phase_ == Phase::Running && gate && !gate()) {
            w = {};   // nothing made: the run waits
        } else {
            w = play(*src_, it == faults.end() ? Stream_Fault::None : it->second);
        }
        made_ = src_->frames;
        if (phase_ == Phase::Late) {
            ++late_sent_;
            if (--late_left_ <= 0) phase_ = Phase::Idle;
        }
        if (speed > 0) {
            const double ms = type_->low_rate ? std::max(period_, 1) : 1000.0 / type_->rate_hz;
            const auto period = std::chrono::microseconds(int64_t(src_->kind.samples * ms * 1000.0 / speed));
            const auto now = std::chrono::steady_clock::now();
            due_ += period;
            if (due_ + period < now) due_ = now;   // far behind: go on from now, no burst
        }
        if (pause_after >= 0 && made_ == pause_after && phase_ == Phase::Running)
            due_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause_ms);
    }
    // Written without the lock, so a reader that falls behind only slows the stream.
    for (size_t i = 0; i < w.parts.size() && !cancel_; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));   // a split packet's parts apart
        drive_.send_raw(w.parts[i], cancel_);
    }
    return true;
}

int Sim_Serial_Scope::scope_type() const
{
    std::lock_guard lk(m_);
    return type_ ? type_->scope_type : 0;
}

int Sim_Serial_Scope::period_ms() const
{
    std::lock_guard lk(m_);
    return period_;
}

std::vector<int32_t> Sim_Serial_Scope::selector_values() const
{
    std::lock_guard lk(m_);
    return values_;
}

int64_t Sim_Serial_Scope::runs() const
{
    std::lock_guard lk(m_);
    return int64_t(run_id_);
}

int64_t Sim_Serial_Scope::made() const
{
    std::lock_guard lk(m_);
    return made_;
}

int64_t Sim_Serial_Scope::late_sent() const
{
    std::lock_guard lk(m_);
    return late_sent_;
}

bool Sim_Serial_Scope::streaming() const
{
    std::lock_guard lk(m_);
    return phase_ != Phase::Idle;
}

bool Sim_Serial_Scope::wait_made(int64_t n, int timeout_ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return made_ >= n; });
}

bool Sim_Serial_Scope::wait_idle(int timeout_ms)
{
    std::unique_lock lk(m_);
    return cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] { return phase_ == Phase::Idle; });
}

} // namespace sim
