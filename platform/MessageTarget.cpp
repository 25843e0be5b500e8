#include "platform/MessageTarget.h"

#include <atomic>
#include <chrono>
#include <unordered_map>

namespace platform {
namespace {

struct Registry {
    std::mutex m;
    std::unordered_map<MsgHandle, MessageTarget*> targets;
    std::atomic<MsgHandle> next{1};
};

Registry& registry()
{
    static Registry* r = new Registry;   // never destroyed: posts may come late at exit
    return *r;
}

} // namespace

MessageTarget::MessageTarget() : handle_(registry().next++)
{
    std::lock_guard lk(registry().m);
    registry().targets[handle_] = this;
}

MessageTarget::~MessageTarget() { unregister(); }

void MessageTarget::unregister()
{
    std::lock_guard lk(registry().m);
    registry().targets.erase(handle_);
}

bool post(MsgHandle target, uint32_t msg, WPARAM wparam, LPARAM lparam)
{
    auto& r = registry();
    std::lock_guard lk(r.m);
    auto it = r.targets.find(target);
    if (it == r.targets.end()) return false;
    it->second->enqueue(Message{msg, wparam, lparam});
    return true;
}

intptr_t send(MsgHandle target, uint32_t msg, WPARAM wparam, LPARAM lparam)
{
    MessageTarget* t = nullptr;
    {
        std::lock_guard lk(registry().m);
        auto it = registry().targets.find(target);
        if (it == registry().targets.end()) return 0;
        t = it->second;
    }
    // The caller owns the lifetime question for a synchronous send, as with a window
    // handle: the target lives on the caller's own (UI) thread.
    return t->dispatch(Message{msg, wparam, lparam});
}

QueueTarget::~QueueTarget() { unregister(); }

void QueueTarget::enqueue(const Message& m)
{
    {
        std::lock_guard lk(m_);
        q_.push_back(m);
    }
    cv_.notify_all();
}

intptr_t QueueTarget::dispatch(const Message& m)
{
    enqueue(m);
    return 0;
}

bool QueueTarget::take(Message& out, uint32_t ms)
{
    std::unique_lock lk(m_);
    if (!cv_.wait_for(lk, std::chrono::milliseconds(ms), [this] { return !q_.empty(); })) return false;
    out = q_.front();
    q_.pop_front();
    return true;
}

size_t QueueTarget::size() const
{
    std::lock_guard lk(m_);
    return q_.size();
}

} // namespace platform
