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
    nState = state;
    if (state == 1) nFailCnt = 0;
    if (state == 2) resume();
}

void TClearTimeoutThread::Use_Heartbeat(bool on)
{
    if (on) Stamp_Heartbeat();
    bHeartbeat = on;
}

void TClearTimeoutThread::Stamp_Heartbeat() { nHeartbeatTick = platform::tick_count(); }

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
        // The pass holds the link until it is done with it; the message and the pause
        // between passes come after.
        std::unique_lock hold(mLink);
        BASE_COMM* link = pCOM;
        try {
            const bool stale = bHeartbeat && platform::tick_count() - nHeartbeatTick.load() >= kHeartbeatMaxAgeMs;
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
                ErrMsg::Log_Err(400, "EXCEP: COM is NULL, then break thread!", "",
                                "TClearTimeoutThread::Start_Clear_Timeout", __LINE__);
                int one = 1;
                nState.compare_exchange_strong(one, 0);
                return;
            }
            if (!link->Is_Open()) {
                ErrMsg::Log_Err(400, "EXCEP: COMM is offline, then break thread!", "",
                                "TClearTimeoutThread::Start_Clear_Timeout", __LINE__);
                int one = 1;
                nState.compare_exchange_strong(one, 0);
                return;
            }
            hold.unlock();
            if (nFailCnt > 10) platform::post(hNotifyWnd, WM_CLEAR_TIMEOUT_FAILED, 1, 0);
        }
    } while (nState == 1);
}
