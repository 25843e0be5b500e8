#include "device/Para_Landing.h"

namespace {

// Two accesses of one parameter waiting together: the newer value stays, and a write
// among them still clears the mark when it lands.
void merge(Para_Landing::Value& kept, const Para_Landing::Value& other)
{
    using Kind = Para_Landing::Kind;
    const bool written = kept.kind == Kind::Written || other.kind == Kind::Written;
    if (kept.seq < other.seq) kept = other;
    if (written) kept.kind = Kind::Written;
}

} // namespace

void Para_Landing::Set_Wake(platform::MsgHandle target)
{
    wake_.store(target);
    // Work that waited for a target is taken now.
    posted_.store(false);
    bool work = false;
    {
        std::lock_guard lk(m_);
        work = !waiting_.empty() || !changed_.empty();
    }
    if (work) Wake();
}

void Para_Landing::Wake()
{
    if (posted_.exchange(true)) return;
    // A post that reaches nobody is not on its way: the next wait tries again.
    if (!platform::post(wake_.load(), WM_PARA_LANDING)) posted_.store(false);
}

void Para_Landing::Keep(const Key& key, const Value& value)
{
    {
        std::lock_guard lk(m_);
        auto [it, fresh] = waiting_.try_emplace(key, value);
        if (!fresh) merge(it->second, value);
    }
    Wake();
}

std::vector<std::pair<Para_Landing::Key, Para_Landing::Value>> Para_Landing::Take()
{
    std::lock_guard lk(m_);
    std::vector<std::pair<Key, Value>> out(waiting_.begin(), waiting_.end());
    waiting_.clear();
    return out;
}

void Para_Landing::Put_Back(const std::vector<std::pair<Key, Value>>& values)
{
    std::lock_guard lk(m_);
    for (const auto& [key, value] : values) {
        auto [it, fresh] = waiting_.try_emplace(key, value);
        if (!fresh) merge(it->second, value);
    }
}

bool Para_Landing::Take_Turn(const Key& key, uint64_t seq)
{
    std::lock_guard lk(m_);
    uint64_t& last = landed_[key];
    if (seq < last) return false;
    last = seq;
    return true;
}

void Para_Landing::Note_Changed(const Key& key, bool wake)
{
    {
        std::lock_guard lk(m_);
        changed_.insert(key);
    }
    if (wake) Wake();
}

std::vector<Para_Landing::Key> Para_Landing::Take_Changed()
{
    std::lock_guard lk(m_);
    std::vector<Key> out(changed_.begin(), changed_.end());
    changed_.clear();
    return out;
}
