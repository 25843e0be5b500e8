// The scope window's low-rate capture of an RS-485 Modbus link: the run path that sets up
// the worker for the low-rate type and starts the poller (or the low-rate page's timer),
// the stop path that parks the poller before the drive is told to stop and before the
// capture is drawn, and the parking itself, which every owner of the link's life asks for
// (link off-line, link reopened, link freed or replaced).
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Pages.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <source_location>
#include <thread>

using namespace scopevel;

namespace {

std::string log_line(const std::source_location& where = std::source_location::current())
{
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    char buf[256];
    std::snprintf(buf, sizeof buf, "LogMsg: %s in [%s]::%s #Line%d", "", "ScopeVel_LowRate.cpp", method.c_str(),
                  static_cast<int>(where.line()));
    return buf;
}

// The poller's one sample type and its periods (ms) that fit the run command's bits 4 to 7.
constexpr int16_t LOW_RATE_SCOPE_TYPE = 506;
constexpr int LOW_RATE_PERIOD_MIN = 1;
constexpr int LOW_RATE_PERIOD_MAX = 15;

} // namespace

void TScopeVel_F::Park_Low_Scope_Poller()
{
    if (pPage_SP_Funt && pPage_SP_Funt->Timer_LOW_SCP) pPage_SP_Funt->Timer_LOW_SCP->Set_Enabled(false);
    if (!pLowScopeThread) return;
    pLowScopeThread->Set_State(TLowScopeThread::Suspend);
    // No limit: a poll ends with its read's own time-out, and whatever comes next (the
    // stop command, a freed link, the drawing of the queues) must not meet a poll.
    while (!pLowScopeThread->wait_idle(1000)) std::this_thread::yield();
}

bool TScopeVel_F::Switch_To_Scope_Run_RS485_Low_SCP()
{
    try {
        if (!pPage_SP_Funt) fail_with("The low-rate Scope page is not available!");
        const auto& scan = Qt_Form_Registry::Host().status_scan;
        if (Vcl_Timer* t = scan ? scan() : nullptr) t->Set_Enabled(false);
        pScope_Worker->ScpType = LOW_RATE_SCOPE_TYPE;
        const std::string t = pPage_SP_Funt->edLowScp_T->text().trimmed().toStdString();
        int period = 0;
        if (!platform::parse_int_text(t, period)) fail_with("'" + t + "' is not a valid integer value");
        if (period < LOW_RATE_PERIOD_MIN || period > LOW_RATE_PERIOD_MAX)
            fail_with(ss(pPage_SP_Funt->gbxLowScp->title()) + ": 1~15 ms");
        if (!pScope_Worker->InitScp(pScope_Worker->DevInf_Scp, LOW_RATE_SCOPE_TYPE, period))
            fail_with(ErrMsg::Last_Msg_Text.get_own());
        // The rate box lists the streaming types; the hand-over keeps the low-rate one, so
        // that P3.008 gets the low-rate run command.
        if (!UISettingToScpInf(LOW_RATE_SCOPE_TYPE)) fail_with(ErrMsg::Last_Msg_Text.get_own());
        pScope_Worker->Set_Low_Rate_Period(period);

        if (!cbKeepSameSize->isChecked()) pScope_Worker->SetCH_DefMaxMin(false);
        pScope_Worker->SetCH_DefStartEnd();
        if (!cbKeepSameSize->isChecked()) pScope_Worker->Setup_All_CH_Full_Scale_MaxMin(false);
        if (!UISettingToLTSCP()) pScope_Worker->LTSCP_Enable_Long_Scp(false, 0);
        if (pScope_Worker->LTSCP.bEnableLongTerm && pScope_Worker->LTSCP_Calc_Data_Size_From_Freq() < 0)
            fail_with("Setting Long term scope failed!!");
        pDevice->Set_Scope_Interpolation(false, 1, 0.0);
        if (cbShowGridLine->isChecked()) imgGrid->show();
        UI_Adjust_Draw_Area();
        Graph_Scope.DrawTimeScale({0, 0});
        Graph_Scope.DrawMaxMinScale({0, 0});
        const Scope_Rect& rc = Graph_Scope.SCRLOC;
        pScope_Worker->Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
        if (!pScope_Worker->Set_Scope_Run(Graph_Scope.nPlotWidth)) fail_with(ErrMsg::Last_Msg_Text.get_own());

        // Kept per window: a mode shared by all windows would let one window's stop take
        // the other way and leave this window's poller running.
        nLow_Scope_Mode = pPage_SP_Funt->cbxLowScpTimer->isChecked() ? LOW_SCOPE_TIMER_MODE : LOW_SCOPE_THREAD_MODE;
        if (nLow_Scope_Mode == LOW_SCOPE_TIMER_MODE) {
            pPage_SP_Funt->Timer_LOW_SCP->Set_Enabled(true);
        } else {
            if (!pLowScopeThread) pLowScopeThread = new TLowScopeThread(true);
            pLowScopeThread->hWin = Handle();
            pLowScopeThread->dev = pDevice;
            pLowScopeThread->ScpInf = pScope_Worker.get();
            pLowScopeThread->Set_State(TLowScopeThread::Run);
            pLowScopeThread->resume();
        }
        Set_Run_Caption(Is_Scope_Running());
        Show_Plot();
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Start the low-rate Scope failed!  \n\n") + e.what(), log_line());
    }
    return false;
}

bool TScopeVel_F::Switch_To_Scope_Stop_RS485_Low_SCP()
{
    try {
        // The poller is parked before the drive hears the stop and before the queues are
        // drawn: it writes them without a lock.
        if (nLow_Scope_Mode == LOW_SCOPE_TIMER_MODE) {
            if (pPage_SP_Funt) pPage_SP_Funt->Timer_LOW_SCP->Set_Enabled(false);
        } else {
            Park_Low_Scope_Poller();
        }
        imgGrid->hide();
        if (!StopScope()) fail_with(ErrMsg::Last_Msg_Text.get_own());
        Set_Run_Caption(Is_Scope_Running());
        UI_Resize_Draw_Area();
        pScope_Worker->Setup_Show_All_But_Keep_MaxMin();
        DrawDSPData(DRAW_ALL);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Stop Scope faled!  \n\n") + e.what(), "");
    }
    return false;
}

void TScopeVel_F::Release_Link()
{
    // The poller reads the device's link on every poll: it is parked before the link goes,
    // and so is the low-rate page's timer.
    Park_Low_Scope_Poller();
}
