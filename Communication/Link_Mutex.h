// The lock of one link, which also knows who uses the link: every thread that holds the
// lock, waits for it, or entered a request with a reference (Enter/Leave) counts as a
// user. Freeing a link first retires it (no new references), then waits until the count
// is zero, so nothing that is inside the link or queued on its lock can find the link,
// or this mutex, destroyed under it.
//
// The count is changed, and its waiters are woken, under a small mutex of its own, and a
// leaving thread touches nothing after it lets that mutex go: the freeing thread can only
// see the count reach zero once the last user is done with the object.
#pragma once
#include "platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

class Link_Mutex {
public:
    // ---- the re-entrant request lock (BasicLockable, try_lock and a timed turn) ----
    // Threads get the lock in the order they asked for it. A thread that sends request
    // after request (the keep-alive reads every millisecond, and back to back when the
    // drive is silent) would otherwise take the lock again before a waiting window's
    // request is even woken, and hold that window for minutes on a silent drive.
    //
    // Each waiter takes a ticket; the lock is the waiter's whose ticket is serving_. A
    // timed waiter whose time runs out withdraws its ticket, which must then hold up no
    // later waiter. The invariant, under use_m_:
    //   serving_ <= next_ticket_; every ticket in withdrawn_ lies strictly between
    //   serving_ and next_ticket_; serving_ is never a withdrawn ticket.
    // So while the lock is free (depth_ == 0), serving_ is either next_ticket_ (nobody
    // waits) or the ticket of a waiter that is still waiting and takes the lock as it
    // wakes. It holds because a ticket is withdrawn only while it is not serving_ (a
    // waiter that finds its turn come when its time runs out takes the lock instead: its
    // wait and its withdrawal are one hold of use_m_, so an unlock that serves it comes
    // wholly before or wholly after), and because whoever moves serving_ on (Serve_Next,
    // from unlock) moves it past every withdrawn ticket it reaches, dropping them.
    void lock()
    {
        std::unique_lock lk(use_m_);
        ++users_;
        const std::thread::id me = std::this_thread::get_id();
        if (depth_ > 0 && owner_ == me) {
            ++depth_;
            return;
        }
        const uint64_t ticket = next_ticket_++;
        turn_cv_.wait(lk, [&] { return depth_ == 0 && serving_ == ticket; });
        owner_ = me;
        depth_ = 1;
    }
    void unlock()
    {
        std::lock_guard lk(use_m_);
        if (--depth_ == 0) {
            owner_ = std::thread::id();
            Serve_Next();
            turn_cv_.notify_all();
        }
        if (--users_ == 0) idle_cv_.notify_all();   // under the lock: see the note above
    }
    // lock(), waiting at most ms on the program's clock for the turn; false (the ticket
    // withdrawn, the lock not held) when the time ran out first. Its holder takes it again
    // at once. For a caller that must not sit behind another thread's request for long (a
    // request to a silent drive holds the link for all its tries).
    bool try_lock_for(uint32_t ms)
    {
        std::unique_lock lk(use_m_);
        ++users_;
        const std::thread::id me = std::this_thread::get_id();
        if (depth_ > 0 && owner_ == me) {
            ++depth_;
            return true;
        }
        const uint64_t ticket = next_ticket_++;
        if (platform::clock().wait_until_done(turn_cv_, lk, ms, [&] { return depth_ == 0 && serving_ == ticket; })) {
            owner_ = me;
            depth_ = 1;
            return true;
        }
        // Still use_m_'s hold in which the turn was found not come: ticket != serving_.
        withdrawn_.insert(ticket);
        if (--users_ == 0) idle_cv_.notify_all();
        return false;
    }
    bool try_lock()
    {
        std::lock_guard lk(use_m_);
        const std::thread::id me = std::this_thread::get_id();
        if (depth_ > 0 && owner_ == me) {
            ++depth_;
        } else if (depth_ == 0 && serving_ == next_ticket_) {
            // Free and nobody waiting (withdrawn tickets are behind serving_ by now, see
            // the invariant): taken at the next ticket.
            ++next_ticket_;
            owner_ = me;
            depth_ = 1;
        } else {
            return false;
        }
        ++users_;
        return true;
    }

    // ---- a reference without the lock ----
    // False once the link is retired: the caller must not go on using it.
    bool Enter()
    {
        std::lock_guard lk(use_m_);
        if (retired_) return false;
        ++users_;
        return true;
    }
    void Leave() { Drop_User(); }

    // No new references from now on (lock waiters still count and are waited out).
    void Retire()
    {
        std::lock_guard lk(use_m_);
        retired_ = true;
    }
    bool Is_Retired()
    {
        std::lock_guard lk(use_m_);
        return retired_;
    }
    // Waits until no thread holds, waits for or references the link.
    void Wait_Unused()
    {
        std::unique_lock lk(use_m_);
        idle_cv_.wait(lk, [&] { return users_ == 0; });
    }
    // Holders, waiters and references at this moment.
    int Users()
    {
        std::lock_guard lk(use_m_);
        return users_;
    }

private:
    // The turn passes to the next ticket that is still waited for (under use_m_).
    void Serve_Next()
    {
        ++serving_;
        while (!withdrawn_.empty() && *withdrawn_.begin() == serving_) {
            withdrawn_.erase(withdrawn_.begin());
            ++serving_;
        }
    }
    void Drop_User()
    {
        std::lock_guard lk(use_m_);
        if (--users_ == 0) idle_cv_.notify_all();   // under the lock: see the note above
    }

    std::mutex use_m_;
    std::condition_variable idle_cv_;
    std::condition_variable turn_cv_;
    std::thread::id owner_;
    int depth_ = 0;
    uint64_t next_ticket_ = 0;   // the ticket the next waiter takes
    uint64_t serving_ = 0;       // the ticket whose turn it is
    std::set<uint64_t> withdrawn_;   // tickets given up by timed waiters, not yet passed
    int users_ = 0;
    bool retired_ = false;
};

// A reference to a link for the length of one request; false when the link is retired.
class Link_Use {
public:
    explicit Link_Use(Link_Mutex& m) : m_(m), held_(m.Enter()) {}
    ~Link_Use()
    {
        if (held_) m_.Leave();
    }
    Link_Use(const Link_Use&) = delete;
    Link_Use& operator=(const Link_Use&) = delete;
    explicit operator bool() const { return held_; }

private:
    Link_Mutex& m_;
    bool held_;
};
