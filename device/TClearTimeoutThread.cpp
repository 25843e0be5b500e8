#include "device/TClearTimeoutThread.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "platform/Clock.h"

namespace {
// The failed keep-alive read; caught inside the loop.
struct Read_Failed {};
} // namespace

TClearTimeoutThread::TClearTimeoutThread()
{
    set_name("TClearTimeoutThread");
    start(true);
}

TClearTimeoutThread::~TClearTimeoutThread()
{
    // Never freed while running: end the body and wait for it.
    Set_State(2);
    join();
}

void TClearTimeoutThread::Set_State(int state)
{
    {
        std::lock_guard hold(mRun);
        nState = state;
        if (state == 1) nFailCnt = 0;
    }
    if (state == 2) resume();
}

void TClearTimeoutThread::Heartbeat_From_Claims()
{
    bHeartbeat = false;
    for (const Claim& c : vClaims)
        if (c.heartbeat) bHeartbeat = true;
}

bool TClearTimeoutThread::Start_Run(platform::MsgHandle wnd, bool heartbeat)
{
    std::lock_guard hold(mRun);
    if (finished() || nState == 2) return false;
    // A heartbeat that starts now must not count as stale on the first pass.
    if (heartbeat && !bHeartbeat) nHeartbeatTick = platform::tick_count();
    const bool running = nState == 1;
    if (!running) {
        vClaims.clear();
        vEndedClaims.clear();
    }
    bool found = false;
    for (Claim& c : vClaims)
        if (c.wnd == wnd) {
            c.heartbeat = heartbeat;
            found = true;
        }
    if (!found) vClaims.push_back({wnd, heartbeat});
    Heartbeat_From_Claims();
    if (running) return true;
    // State 0 on a thread that has not parked yet is a pause still pending: this start
    // takes it back, so a quick release and press of a jog button keeps the drive fed.
    nFailCnt = 0;
    nLastOkTick = 0;
    nState = 1;
    // A parked thread wakes; one still finishing its pass keeps the wake-up, so its next
    // self-suspend cannot park it with the new run pending.
    resume();
    return true;
}

void TClearTimeoutThread::Pause_Run(platform::MsgHandle wnd)
{
    std::lock_guard hold(mRun);
    if (nState != 1) return;
    const std::vector<Claim> before = vClaims;
    std::erase_if(vClaims, [wnd](const Claim& c) { return c.wnd == wnd; });
    Heartbeat_From_Claims();
    if (vClaims.empty()) {
        vEndedClaims = before;
        nState = 0;
    }
}

std::vector<TClearTimeoutThread::Claim> TClearTimeoutThread::Pause_Run()
{
    std::lock_guard hold(mRun);
    if (nState != 1) return {};
    std::vector<Claim> taken;
    taken.swap(vClaims);
    vEndedClaims = taken;
    Heartbeat_From_Claims();
    nState = 0;
    return taken;
}

void TClearTimeoutThread::Restore_Claims(const std::vector<Claim>& claims)
{
    for (const Claim& c : claims) Start_Run(c.wnd, c.heartbeat);
}

void TClearTimeoutThread::End_Run_From_Thread()
{
    std::lock_guard hold(mRun);
    if (nState != 1) return;
    vClaims.clear();
    Heartbeat_From_Claims();
    nState = 0;
}

void TClearTimeoutThread::Stamp_Heartbeat() { nHeartbeatTick = platform::tick_count(); }

bool TClearTimeoutThread::Uses_Heartbeat() const
{
    std::lock_guard hold(mRun);
    return bHeartbeat;
}

bool TClearTimeoutThread::Heartbeat_Stale() const
{
    std::lock_guard hold(mRun);
    return bHeartbeat && platform::tick_count() - nHeartbeatTick.load() >= kHeartbeatMaxAgeMs;
}

void TClearTimeoutThread::Post_Failure()
{
    // Under the run's lock: a start that resets the count and changes the window is
    // either wholly before this post or wholly after it (a post never blocks).
    std::lock_guard hold(mRun);
    if (nFailCnt > 10)
        for (const Claim& c : vClaims.empty() ? vEndedClaims : vClaims)
            platform::post(c.wnd, WM_CLEAR_TIMEOUT_FAILED, 1, 0);
}

void TClearTimeoutThread::Set_Link(BASE_COMM* link)
{
    std::lock_guard hold(mLink);
    pCOM = link;
}

BASE_COMM* TClearTimeoutThread::Get_Link() const
{
    std::lock_guard hold(mLink);
    return pCOM;
}

void TClearTimeoutThread::execute()
{
    for (;;) {
        const int s = nState;
        if (s == 1) {
            nLastOkTick = 0;
            Start_Clear_Timeout();
        } else if (s == 2) {
            return;
        } else {
            // Only an idle state becomes idle here: an end or a start given meanwhile wins.
            int expected = s;
            nState.compare_exchange_strong(expected, 0);
            if (nState == 0) suspend_self();
        }
    }
}

void TClearTimeoutThread::Start_Clear_Timeout()
{
    do {
        // One operation per pass: a failure reads only what this pass stored.
        Guarded_Text::Operation operation;
        // The pass holds the link until it is done with it; the message and the pause
        // between passes come after.
        std::unique_lock hold(mLink);
        BASE_COMM* link = pCOM;
        try {
            const bool stale = Heartbeat_Stale();
            if (!stale && (!link || link->Is_Scope_Run() != 1)) {
                nCurTick = platform::tick_count();
                uint16_t w = 0;
                if (!link || !link->Read_N(link->ComInf.nStat & 0xFF, 0, 1, &w)) {
                    ++nFailCnt;
                    throw Read_Failed{};
                }
                nLastOkTick = nCurTick;
            }
            hold.unlock();
            platform::sleep_ms(1);
        } catch (const Read_Failed&) {
            if (!link) {
                ErrMsg::Log_Err(400, "EXCEP: COM is NULL, then break thread!", ErrMsg::Name_At::Second);
                End_Run_From_Thread();
                return;
            }
            if (!link->Is_Open()) {
                ErrMsg::Log_Err(400, "EXCEP: COMM is offline, then break thread!", ErrMsg::Name_At::Second);
                End_Run_From_Thread();
                return;
            }
            hold.unlock();
            Post_Failure();
            platform::sleep_ms(1);   // the same pause as after an answered read
        }
    } while (nState == 1);
}
