// Posted messages between threads. A window (or any receiver) registers a MessageTarget
// and hands out its handle; any thread may post to the handle. Posting never blocks,
// messages to one target arrive in the order they were posted, and a post to a handle
// whose target is gone is dropped.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>
#include <condition_variable>

namespace platform {

constexpr uint32_t WM_APP = 0x8000;
constexpr uint32_t WM_CLOSE = 0x0010;

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using MsgHandle = uint64_t;   // 0 is never a valid handle
constexpr MsgHandle NO_TARGET = 0;

struct Message {
    uint32_t msg = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
};

class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();   // unregisters: posts after this are dropped
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    MsgHandle handle() const { return handle_; }

    // Queues the message for delivery on the target's own thread. Must not block and
    // must keep the order of calls. Called with the registry's lock held.
    virtual void enqueue(const Message& m) = 0;
    // Handles a message now, on the calling thread (synchronous send).
    virtual intptr_t dispatch(const Message& m) = 0;

protected:
    // A subclass whose enqueue touches its own members calls this first in its
    // destructor, so no post reaches a half-destroyed object.
    void unregister();

private:
    MsgHandle handle_;
};

// Returns false when the handle names no live target (the message is dropped).
bool post(MsgHandle target, uint32_t msg, WPARAM wparam = 0, LPARAM lparam = 0);
// Calls the target's dispatch on the calling thread; 0 when there is no such target.
intptr_t send(MsgHandle target, uint32_t msg, WPARAM wparam = 0, LPARAM lparam = 0);

// A target that keeps what it receives in a queue: for tests and for threads that pump
// their own messages.
class QueueTarget : public MessageTarget {
public:
    ~QueueTarget() override;
    void enqueue(const Message& m) override;
    intptr_t dispatch(const Message& m) override;
    // Takes the oldest message, waiting up to ms milliseconds for one.
    bool take(Message& out, uint32_t ms = 0);
    size_t size() const;

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<Message> q_;
};

} // namespace platform
