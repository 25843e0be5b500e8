// The windows' try-lock on a data set, with the thread's count of guards per set.
#include "param/CParaM_DS_Guard.h"

#include "param/CParaM_Worker.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

// The sets this thread holds through guards, with how many of its guards hold each. A
// thread holds few sets at once, so a short list serves.
struct Held_Set {
    const std::mutex* lock;
    int32_t count;
};
thread_local std::vector<Held_Set> t_held;

std::vector<Held_Set>::iterator find_held(const std::mutex* lock)
{
    return std::find_if(t_held.begin(), t_held.end(), [lock](const Held_Set& h) { return h.lock == lock; });
}

} // namespace

CParaM_DS_Guard::CParaM_DS_Guard(const CParaM_Worker* set) : pSet(set) { Try(); }

CParaM_DS_Guard::~CParaM_DS_Guard() { Release(); }

bool CParaM_DS_Guard::Try()
{
    if (bHeld) return true;
    if (!pSet) return bHeld = true;
    std::mutex& lock = pSet->Action_Lock();
    // Reserved first, so that recording the hold cannot fail once the lock is taken.
    t_held.reserve(t_held.size() + 1);
    auto it = find_held(&lock);
    if (it != t_held.end()) {
        ++it->count;
        return bHeld = true;
    }
    if (!lock.try_lock()) return false;
    t_held.push_back({&lock, 1});
    return bHeld = true;
}

void CParaM_DS_Guard::Release()
{
    if (!bHeld) return;
    bHeld = false;
    if (!pSet) return;
    std::mutex& lock = pSet->Action_Lock();
    auto it = find_held(&lock);
    if (it == t_held.end()) return;   // not this thread's: never unlock another's hold
    if (--it->count > 0) return;
    t_held.erase(it);
    lock.unlock();
}

bool CParaM_DS_Guard::Held_By_This_Thread(const CParaM_Worker* set)
{
    return set && find_held(&set->Action_Lock()) != t_held.end();
}
