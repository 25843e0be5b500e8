#include "device/TMonThread.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"
#include "platform/UiService.h"
#include "device/CMONINF.h"

namespace {
// Firmware of the Tav drive before this version has no plain monitor read of its own.
constexpr int32_t kTavDev01 = 0x30004;
constexpr int32_t kTavDirectMonitorVersion = 1003;
constexpr uint32_t kSelectPauseMs = 5;

struct Read_Failed {
    std::string text;
};
} // namespace

TMonThread::TMonThread(DEVICE_APP* device) : pDev(device)
{
    set_name("TMonThread");
    start(true);
}

TMonThread::~TMonThread()
{
    Set_Run_State(kExit);
    resume();
    join();
}

void TMonThread::Set_Run_State(int state)
{
    nRunState.store(state);
    nConsecutiveErrCnt.store(0);
    if (state == kExit) resume();
}

std::string TMonThread::Get_Last_Failure() const
{
    std::lock_guard lk(mFailure);
    return strFailure;
}

void TMonThread::Stop_Self()
{
    int run = kRun;
    nRunState.compare_exchange_strong(run, kStop);
}

void TMonThread::Wait_Ms(int ms)
{
    if (ms > 0) tmrWait.Wait(uint32_t(ms));
}

void TMonThread::execute()
{
    for (;;) {
        const int s = nRunState.load();
        nLastState.store(s);
        if (s == kRun) {
            // One operation per step: a read that fails without a reason of its own
            // reports none, not an earlier step's failure.
            Guarded_Text::Operation operation;
            Read_Next_Item();
            Wait_Ms(nItemInterval.load());
        } else if (s == kExit) {
            return;
        } else {
            nLastState.store(0);
            const platform::MsgHandle wnd = hNotifyWnd.load();
            if (wnd != platform::NO_TARGET) platform::post(wnd, WM_MON_THREAD, platform::WPARAM(MON_WH_STOP) << 16, 0);
            suspend_self();
        }
    }
}

void TMonThread::Bind_Model(std::shared_ptr<CMONINF> inf)
{
    std::lock_guard lk(mModel);
    spMonInf = std::move(inf);
}

std::shared_ptr<CMONINF> TMonThread::Bound_Model() const
{
    std::lock_guard lk(mModel);
    return spMonInf;
}

void TMonThread::Read_Next_Item()
{
    // Held for the whole step: the window may let go of the model meanwhile.
    const std::shared_ptr<CMONINF> hold = Bound_Model();
    CMONINF* inf = hold.get();
    DEVICE_APP* dev = pDev.load();
    const int count = inf && inf->pItems ? inf->nItemCount : 0;
    // 1. The next selected entry; a whole pass without one ends the step unread.
    int16_t idx = nItemIdx.load();
    bool waited = false;
    bool found = false;
    for (int searched = 0; searched <= count && count > 0; ++searched) {
        if (++idx >= count) {
            idx = 0;
            const int round = nRoundInterval.load();
            Wait_Ms(round);
            waited = waited || round > 0;
        }
        if ((*inf->pItems)[size_t(idx)].bUsed.load()) {
            found = true;
            break;
        }
    }
    nItemIdx.store(idx);
    if (!found) {
        if (!waited) Wait_Ms(kIdlePassWaitMs);
        return;
    }
    // 2. No link, or a closed one: stop without a failure.
    BASE_COMM* link = dev ? dev->Get_Comm() : nullptr;
    if (!link || !link->Is_Open()) {
        Stop_Self();
        return;
    }
    // 3. Every axis; the first failure ends the step.
    const int code = (*inf->pItems)[size_t(idx)].nIdx;
    int err_type = 0;
    if (code >= 200 && code <= 299) err_type = MON_ERR_MAPPING;
    else if (code >= 300 && code <= 399) err_type = MON_ERR_STATUS;
    const bool old_tav = inf->DevInf.Get_Dev01_Code() == kTavDev01 && inf->DevInf.nVer < kTavDirectMonitorVersion;
    try {
        for (int axis = 0; axis < inf->nAxis; ++axis) {
            int32_t v = 0;
            bool ok;
            if (err_type == MON_ERR_MAPPING) ok = dev->CMD_read_para_N(axis, 0, code - 175, 1, &v);
            else if (err_type == MON_ERR_STATUS) ok = dev->CMD_read_para_N(axis, 0, code - 291, 1, &v);
            else if (old_tav) ok = dev->CMD_read_monitor_by_select(axis, code, 21, 13, kSelectPauseMs, v);
            else ok = dev->CMD_read_monitor_data(axis, code, v);
            if (!ok) {
                ++nConsecutiveErrCnt;
                throw Read_Failed{dev->Get_Last_Error()};
            }
            const platform::WPARAM w = (platform::WPARAM(MON_WH_ITEM) << 16) + platform::WPARAM(axis & 0xFF) * 256 + (idx & 0xFF);
            platform::post(hNotifyWnd.load(), WM_MON_THREAD, w, platform::LPARAM(v));
            nConsecutiveErrCnt.store(0);
        }
    } catch (const Read_Failed& f) {
        const int n = nConsecutiveErrCnt.load();
        const std::string text = "MonThd: nItemIdx=" + std::to_string(idx) + ", nConsecutiveErrCnt=" + std::to_string(n) +
                                 ": " + f.text + ", Error Type=" + std::to_string(err_type);
        {
            std::lock_guard lk(mFailure);
            strFailure = text;
        }
        ErrMsg::Last_Msg_Text = text;
        platform::post(hNotifyWnd.load(), WM_MON_THREAD, (platform::WPARAM(MON_WH_ITEM_ER) << 16) + (idx & 0xFF),
                       platform::LPARAM(err_type) * 65536);
        nItemIdx.store(int16_t(idx + 1));
        if (n > kMaxConsecutiveErrors) {
            Stop_Self();
            platform::ui().add_msg("MonState error for too many times!");
        }
    }
}
