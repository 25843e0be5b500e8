/*
 * Runs the gain monitor's cycle: a worker sleeps until its owner asks for a read, refreshes the
 * gain model and the status record from the drive, then posts a notice to the owner's window. The
 * two request flags live under a mutex, while state, pointers and values are atomics that both
 * threads touch without it. A pause or end asked for in mid-cycle skips the steps not yet begun.
 */
#include "GainTuning/TGainMonThrd.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/C_GAINJOG.h"
#include "GainTuning/GainTuning_Messages.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {
using platform::app_error;
constexpr auto kRelaxed = std::memory_order_relaxed;
} // namespace

bool CGainMonItem::Set_Axis(int station)
{
    if (station < 0 || station > 15) {
        ErrMsg::Log_Err(404, "The axis isn't existed !", ErrMsg::Name_At::Second);
        return false;
    }
    nAxis.store(station, kRelaxed);
    return true;
}

// The two lambdas throw on a failed read, so the first failure ends the cycle. Values stored
// before it stay, and the rest keep those of an earlier cycle.
bool CGainMonItem::ReadMonItem()
{
    DEVICE_MODULE* d = pDevice.load();
    if (!d) return false;
    BASE_COMM* link = d->Get_Comm();
    if (!link || !link->Is_Open()) return false;
    try {
        // Loaded once, so one cycle addresses one axis even if Set_Axis runs meanwhile.
        const int axis = nAxis.load(kRelaxed);
        auto monitor = [&](int32_t item, std::atomic<int32_t>* into) {
            int32_t v = 0;
            if (!d->CMD_read_monitor_data(axis, item, v)) throw app_error(d->Get_Last_Error());
            if (into) into->store(v, kRelaxed);
            return v;
        };
        auto param = [&](int group, int index) {
            int32_t v = 0;
            if (!d->CMD_read_para_N(axis, group, index, 1, &v)) throw app_error(d->Get_Last_Error());
            return v;
        };
        monitor(-161, &nSettlingTime);
        monitor(-162, &nMaxOvershoot);
        monitor(13, &nMaxMotorCurrent);
        monitor(-163, &nOverloadLevel);
        if (bReadTuneStatus.load(kRelaxed)) {
            const int32_t status = monitor(-165, nullptr);
            // Bits 13 and 14 of one status word: 0x2000 gives notch on and vibration off, 0x6000
            // gives both on.
            bNotchOn.store((status >> 13) & 1, kRelaxed);
            bVibrationOn.store((status >> 14) & 1, kRelaxed);
            monitor(-160, &nTuneProgress);
        }
        if (bReadServoGear.load(kRelaxed)) {
            bool on = false;
            if (!d->CMD_is_servo_on(axis, on)) throw app_error(d->Get_Last_Error());
            bServoOn.store(on, kRelaxed);
            // Stored with release after bServoOn: a reader that acquires this axis number also
            // sees the servo state read for it.
            nServoAxis.store(axis, std::memory_order_release);
            const int32_t p1_044 = param(1, 44);
            nP1_044.store(p1_044 == 0 ? 1 : p1_044, kRelaxed);
            nP1_045.store(param(1, 45), kRelaxed);
            nGainMode.store(param(2, 32), kRelaxed);
        }
        return true;
    } catch (const app_error& e) {
        ErrMsg::Log_Err(404, std::string("DDLGT MM1: ") + e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}

TGainMonThrd::TGainMonThrd(bool CreateSuspended)
{
    set_name("TGainMonThrd");
    start(CreateSuspended);
}

TGainMonThrd::~TGainMonThrd() { Stop(); }

void TGainMonThrd::Set_Read_Items(bool tune_status, bool servo_gear)
{
    if (CGainMonItem* item = pMonItem.load()) {
        item->bReadTuneStatus.store(tune_status, kRelaxed);
        item->bReadServoGear.store(servo_gear, kRelaxed);
    }
}

void TGainMonThrd::Set_Read_Event()
{
    {
        std::lock_guard lk(m_);
        read_set_ = true;
    }
    cv_.notify_all();
}

void TGainMonThrd::Set_Exit_Event()
{
    {
        std::lock_guard lk(m_);
        exit_set_ = true;
    }
    cv_.notify_all();
}

void TGainMonThrd::Stop()
{
    // Each step frees the worker from a different place: the flag ends a wait for requests, the
    // state ends the loop after a cycle, and resume wakes a paused thread so that join can return.
    Set_Exit_Event();
    nState.store(kEnd, kRelaxed);
    resume();
    join();
}

void TGainMonThrd::Notify(uintptr_t code)
{
    const platform::MsgHandle wnd = hNotifyWnd.load(kRelaxed);
    if (wnd != platform::NO_TARGET) platform::post(wnd, nNotifyMsg.load(kRelaxed), code, 0);
}

void TGainMonThrd::execute()
{
    while (nState.load(kRelaxed) != kEnd) {
        if (nState.load(kRelaxed) == kPause) {
            Notify(gaintuning::kMonPaused);
            // After a resume the state is tested again, so a thread resumed while still in kPause
            // posts the notice and suspends once more.
            suspend_self();
            continue;
        }
        std::unique_lock lk(m_);
        cv_.wait(lk, [this] { return read_set_ || exit_set_; });
        if (read_set_) {
            // The lock is released for the cycle, or the owner's next request would block its
            // thread for as long as the drive reads take.
            lk.unlock();
            ReadData();
            lk.lock();
            // Requests made during the cycle were served by it.
            read_set_ = false;
            if (cycle_end_observer) {
                lk.unlock();
                cycle_end_observer();
            }
        } else {
            nState.store(kEnd, kRelaxed);
        }
    }
}

void TGainMonThrd::ReadData()
{
    // One operation per cycle: a read that fails without a reason of its own reports none,
    // not an earlier cycle's.
    Guarded_Text::Operation operation;
    auto running = [this] { return nState.load(kRelaxed) == kRun; };
    try {
        if (C_GAINJOG* jog = pGainJog.load(); jog && running()) {
            const int axis = jog->nActiveAxis.load(kRelaxed);
            jog->Read_Paras_For_Status(axis);
            jog->Read_Paras_For_Drive_Panel(axis);
            jog->Read_Frequency_Response_Status(axis);
        }
        platform::sleep_ms(1);
        if (CGainMonItem* item = pMonItem.load(); item && running()) item->ReadMonItem();
        // Posted even when ReadMonItem returned false: the notice says that a cycle ended, not
        // that its values are new.
        if (running()) Notify(gaintuning::kMonCycleDone);
        tmPace.Wait_Period(kPacePeriodMs);
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Second);
    } catch (...) {
        ErrMsg::Log_Err(404, "UNKE", ErrMsg::Name_At::Second);
    }
}
