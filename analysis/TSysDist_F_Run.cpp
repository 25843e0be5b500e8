// The analysis window's run: the start from the Run button, and the scope notices that
// carry the sweep forward to its completion and result.
#include "Communication/Comm_Defs.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "analysis/SysDist_Format.h"
#include "analysis/TSysDistDlg_F.h"
#include "analysis/TSysDist_Chart_F.h"
#include "analysis/TSysDist_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/TDlg_Device_Opt_F.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
const char* const kRun = "TSysDist_F::bbRunClick";
const char* const kHdlr = "TSysDist_F::MsgHdlr_ScopeCom";
// Passing __LINE__ selects this overload, so Data_Path, Offline_Cancel and the completions log
// under the handler's name with the line of their own call.
void Log(const std::string& text, int line) { ErrMsg::Log_Err(200, text, kHdlr, "", line); }
// The same from the message handler itself: its own name and the line of the call.
void Log(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(200, text, ErrMsg::Name_At::First, where);
}
} // namespace

// Shared by all analysis windows, and not reset by bbRunClick along with the per-run counters.
uint32_t TSysDist_F::nBadPackets = 0;

// Counts the guarded methods now on the stack. They nest, as a scope notice can arrive while
// bbRunClick waits in dlg->exec(), so a plain flag would be cleared too early by the inner one.
TSysDist_F::Busy::Busy(TSysDist_F* w_) : w(w_) { ++w->nBusy; }
TSysDist_F::Busy::~Busy()
{
    // Only the outermost guard carries out a pending deletion. Run raises nBusy to 1 and a notice
    // inside exec() to 2; the notice's return gives 1 and frees nothing, Run's return gives 0 and
    // frees the window. deleteLater leaves the deletion to the event loop, so the method still
    // unwinding keeps a valid object.
    if (--w->nBusy == 0 && w->bFreePending) {
        w->bFreePending = false;
        w->deleteLater();
    }
}

bool TSysDist_F::Run_Under_Way() const
{
    // pDev is touched only after this test. The step dialog is looked up by device and not by
    // window, so comparing pWorker is what tells this window's run from another one.
    if (!Device_Alive()) return false;
    TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, false);
    return dlg && !dlg->bIdle && dlg->pWorker == Worker.get();
}

void TSysDist_F::Close_Step_Dialog()
{
    if (!Device_Alive()) return;
    TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, false);
    // Nothing happens unless the dialog is visible or busy, so repeating the call after it has
    // closed and gone idle does no harm.
    if (dlg && dlg->pWorker == Worker.get() && (dlg->isVisible() || !dlg->bIdle)) dlg->reject();
}

void TSysDist_F::Mark_Run_Failed()
{
    // A completion that failed leaves no result: the prediction must not calculate from it.
    if (!Device_Alive()) return;
    TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, false);
    // bbRunClick reads bRunOK once exec() returns, to decide whether the servo goes back off. The
    // flag must therefore be cleared before Close_Step_Dialog ends the dialog.
    if (dlg && dlg->pWorker == Worker.get()) dlg->bRunOK = false;
}

// The common end of a refused or failed Run click. The message box comes last, so the text is
// already stored, logged and listed while the box is up. Being void, it can be called in a return
// statement.
void TSysDist_F::Run_Failed(const std::string& text)
{
    sLastErr = text;
    ErrMsg::Log_Err(400, text, kRun, "", __LINE__);
    Add_Msg_Time(text);
    MyShowMessage(text, "");
}

void TSysDist_F::bbRunClick()
{
    if (bClosed || !Worker) return;
    const Busy busy(this);
    // Set once this run has switched on a servo it found off: every way the run ends
    // without having gone through (a refusal, a failure inside the step dialog, a cancel,
    // an exception) gives the servo back as the run found it.
    int servo_axis = -1;
    // Does nothing while servo_axis is -1, so a second call, for instance from a catch block after
    // a refusal, sends no second command. The axis is reset even when switching off fails: the
    // attempt is made once and a failure is only listed.
    const auto give_servo_back = [&] {
        if (servo_axis < 0 || !Device_Alive()) return;
        auto* d = static_cast<Device*>(pDev);
        if (!d->CMD_set_servo_off(servo_axis))
            Add_Msg_Time("The servo could not be switched off again: " + d->Get_Last_Error());
        servo_axis = -1;
    };
    try {
        if (!Device_Alive()) throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        auto* d = static_cast<Device*>(pDev);
        ErrMsg::Log_Err(300, "<CLK> SysDist start", ErrMsg::Name_At::First);
        int chosen = 0;
        // Other runs skip the question and keep the axis the Worker already holds.
        if (!Worker->Is_Prediction_Mode() && pDev->DevInf.Is_Kip_Family()) {
            // A result other than 1 ends the click without a message, before a counter has changed
            // or the servo has been touched.
            if (Dlg_Select_Axis(pDev, 1) != 1) return;
            if (!Dlg_Device_Opt_F || !Dlg_Device_Opt_F->Get_Selected_Axis(chosen)) {
                MyShowMessage(Dlg_Device_Opt_F ? Dlg_Device_Opt_F->Get_Last_Error() : std::string(), "");
                return;
            }
            ErrMsg::Log_Err(200, "MultitonAxisStation, Active AxisStation=" + std::to_string(chosen),
                            ErrMsg::Name_At::First);
            Worker->Set_Axis(chosen);
            pDev->Select_Axis_In_Tree(chosen);
        }
        const auto axis_text = [this] { return qs("Axis/Station=" + std::to_string(Worker->Get_Axis())); };
        StatusPanel[3]->setText(axis_text());
        ErrMsg::Log_Err(200, "Active AxisStation=" + std::to_string(chosen), ErrMsg::Name_At::First);
        // Fresh counters for this run. Clearing bCompleting matters most: a completion leaves it
        // set, and Data_Path would otherwise turn back this run's full round.
        Pack_Cnt = 0;
        ++run_cnt;
        nStop_SysDist_Retry_Cnt = 0;
        bCompleting = false;

        // The refusals from here down to the capture check come before the servo is switched on,
        // so they can return without giving it back.
        if (!pDev->Is_Online())
            return Run_Failed(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (pDev->Is_GainControl_Panel_Open())
            return Run_Failed(IniCfg::Get_Msg("MonState_F", 35, "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"));
        if (pDev->Is_Comm_Scope_Running()) return Run_Failed(IniCfg::Get_Global_Value_Text(1, "Scope is Running!"));
        if (!d->COMM_Can_Run_Scope())
            return Run_Failed(IniCfg::Get_Global_Value_Text(94, " The current connection type don't support this function."));
        // A refused range has been shown and leaves the old one, which the run goes on with.
        UI_Get_Hz_Range();
        if (!Worker->Do_Prepare_Setup())
            return Run_Failed(IniCfg::Get_Msg("SysDist", 83, "Failed to initialize the System Analysis setup!") + "<br><br>" +
                              Worker->Get_Axis_Error_Text());
        bool was_on = false;
        // The state has to be read before CMD_set_servo_on, because afterwards nothing tells
        // whether the run or someone before it switched the servo on.
        if (!d->CMD_Is_ServoON(Worker->Get_Axis(), was_on))
            return Run_Failed(IniCfg::Get_Msg("SysDist", 95, "Check the Servo ON status failed!") + " : Axis=" +
                              std::to_string(Worker->Get_Axis()) + ":" + d->Get_Last_Error() + "\n\n" +
                              "TSysDist_F::bbRunClick" + "():#L" + "533");
        UI_Show_Hz_Range();
        UI_Show_Paras_A(*pBodeA);
        if (!UI_Get_Vibrations_Input()) return Run_Failed("Check vibration inputs error!");
        if (!UI_Get_Attribute_Input()) return Run_Failed("Check attribute inputs error!");
        // A round larger than the capture would never end: refused while the drive is
        // still as the run found it.
        if (!Worker->Check_Capture_Capacity())
            return Run_Failed("Check Hz range error! :" + Worker->Get_Axis_Error_Text());
        // Shows nP137 as tenths on top of 1: a value of 25 gives 25 * 0.1 + 1 = 3.5.
        edJTotalCurve->setText(QString::number(pBodeA->nP137 * 0.1 + 1));
        StatusPanel[3]->setText(axis_text());
        Add_Msg_Time(" now AxisStation=" + std::to_string(Worker->Get_Axis()));
        if (!d->CMD_set_servo_on(Worker->Get_Axis()))
            return Run_Failed("Unable to set Servo ON! :" + d->Get_Last_Error());
        // From here on give_servo_back has something to undo. A servo that was already on leaves
        // servo_axis at -1 and so stays on however the run ends.
        if (!was_on) servo_axis = Worker->Get_Axis();
        if (!Worker->Setup_Round1()) {
            // The servo goes off before Run_Failed, so that it does not stay on for as long as the
            // message box is open.
            give_servo_back();
            return Run_Failed("Check Round1 setup error!");
        }
        // Directs the scope notices to this window before the dialog's loop begins:
        // MsgHdlr_ScopeCom moves the sweep on while bbRunClick is still waiting in exec().
        if (!Worker->Assign_Scp_HWND_MSG(Handle(), WM_COMM_SCOPE_MSG)) {
            give_servo_back();
            return Run_Failed(Worker->Get_Axis_Error_Text());
        }
        ErrMsg::Log_Err(200, "call SysDistDlg_F Dlg............", ErrMsg::Name_At::First);
        TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, true);
        if (!dlg) throw platform::app_error("The device has no step dialog!");
        dlg->pDev = pDev;
        // The notices compare the dialog's pWorker with their own Worker before they drive or
        // close it, so the dialog must have this Worker before it opens.
        dlg->Set_Worker(Worker.get());
        dlg->exec();
        // The device may have gone or its dialog been replaced during exec(), so dlg is compared
        // with a fresh lookup before it is dereferenced. A run that went through keeps the servo
        // on.
        if (Device_Alive() && TSysDistDlg_F::Of_Device(pDev, false) == dlg && !dlg->bRunOK) give_servo_back();
    } catch (const std::exception& e) {
        give_servo_back();
        Run_Failed(e.what());
    } catch (...) {
        give_servo_back();
        Run_Failed("Unknown");
    }
}

// wparam carries the notice code and lparam a number, which Data_Path takes as the count of
// samples just received. The order of the tests matters: bad packets are counted first, then the
// off-line notice is served, and only then is a running stream required.
void TSysDist_F::MsgHdlr_ScopeCom(const platform::Message& m)
{
    if (bClosed || !Worker) return;
    const Busy busy(this);
    try {
        const int code = int(m.wparam);
        const int32_t n = int32_t(m.lparam);
        // Counted ahead of the device and stream tests, so a bad packet is recorded even when the
        // link has already gone.
        if (code == 103) {
            stState->setText(QString::number(nBadPackets));
            ++nBadPackets;
            stGetModInf->setText(QString::number(nBadPackets));
        }
        if (!Device_Alive()) return;
        // The main window closes the link right after it posts the off-line notice, so
        // that notice may find the stream already stopped: it cancels any run under way.
        if (code == 6) {
            if (Run_Under_Way()) Offline_Cancel();
            return;
        }
        if (!pDev->Is_Comm_Scope_Running()) return;
        // Cases that return only update the display or the log. Cases that break, and codes not
        // named here, go on to Data_Path as data.
        switch (code) {
        case 0: stState->setStyleSheet("color: red;"); return;
        case 7: Add_Msg_Time("SysDist got message of data packet lost!"); break;
        case 101: stState->setText(QString::number(n)); return;
        case 102:
            static_cast<Device*>(pDev)->CMD_write_scope_run_cmd(Worker->Get_Axis(), 0);
            bbRun->setText("Run");
            return;
        // The curve is marked bad, yet the packet still goes to Data_Path and its count is added
        // to the round's total.
        case 103: pBodeA->bDataBad = true; break;
        case 333: {
            // The channel or its queue may be null; the log then shows 0 samples held.
            const CSCP_CHITEM_II* ch = Worker->ScpWorker_SysDist.Get_CH(0);
            Log("First Pack come of  " + std::to_string(n) + ":" + std::to_string(Worker->Get_Active_Bode()->nNowTotData) +
                    "/" + std::to_string(ch && ch->DataQue ? ch->DataQue->nCount.load() : 0));
            return;
        }
        default: break;
        }
        Data_Path(n);
    } catch (const std::exception& e) {
        // Exceptions end here, since Qt does not support one passing out of an event handler into
        // its loop. The text is kept in sLastErr, logged and listed.
        sLastErr = e.what();
        ErrMsg::Log_Err(400, sLastErr, ErrMsg::Name_At::First);
        Add_Msg_Time(sLastErr);
        Dlg_Msg_Detail_Info("Failed to collect data!", sLastErr);
    } catch (...) {
        sLastErr = "Unknown";
        ErrMsg::Log_Err(400, sLastErr, ErrMsg::Name_At::First);
        Add_Msg_Time(sLastErr);
    }
}

void TSysDist_F::Offline_Cancel()
{
    Log("TSysDist_F::MsgHdlr_ScopeCom()  enter process to cancel actions", __LINE__);
    // Step 41 is the mark Data_Path looks for: packets that still arrive are displayed and counted
    // but can no longer complete the round. It is set before the message box, whose loop may
    // deliver such packets.
    Worker->nScanStep = 41;
    TSysDistDlg_F::Show_Cancel_Info(TSysDistDlg_F::Of_Device(pDev, false));
    Log("TSysDist_F::MsgHdlr_ScopeCom()  enter process to cancel actions : done", __LINE__);
    MyShowMessage(IniCfg::Get_Msg("ALL", 53, "Communication abnormal!") + "\n" +
                      IniCfg::Get_Msg("ALL", 54, "The communication is disconnected!") + "\n" +
                      IniCfg::Get_Msg("ALL", 55, "Reboot Servo again!"),
                  "");
}

// Display and counters are updated first for each notice. Then come the gates: run cancelled, too
// few samples held, completion already begun, stop failed too often. Only a notice that passes
// them all stops the scan and finishes the round.
void TSysDist_F::Data_Path(int32_t n)
{
    BODE_DS* line = Worker->Get_Active_Bode();
    TSysDistDlg_F* dlg = TSysDistDlg_F::Of_Device(pDev, false);
    // The bar ignores a value beyond its end: the last packet of a round fills it.
    if (dlg) {
        QProgressBar* bar = dlg->ProgressBar1;
        // The sum is made in 64 bits, so a large n cannot overflow before it is clamped. With a
        // maximum of 1000 and the bar at 990, a packet of 64 gives 1054 and is set as 1000.
        bar->setValue(int(std::clamp<int64_t>(int64_t(bar->value()) + n, bar->minimum(), bar->maximum())));
        if (dlg->pWorker == Worker.get()) dlg->Watch_Data(n);
    }
    stState->setStyleSheet("color: lime;");
    stState->setText(QString::number(n));
    line->nNowTotData += n;
    ++Pack_Cnt;
    const CSCP_CHITEM_II* ch0 = Worker->ScpWorker_SysDist.Get_CH(0);
    // held is what the queue of channel 0 contains now, while nNowTotData adds up what the notices
    // announced. The two can differ, and held is the one that decides whether the round is
    // complete.
    const int64_t held = ch0 && ch0->DataQue ? ch0->DataQue->nCount.load() : 0;
    Label12->setText(qs("run_cnt=" + std::to_string(run_cnt) + ", " + std::to_string(line->nNowTotData) + "/" +
                        std::to_string(line->nCatchPoints) + ", in size :" + std::to_string(n) +
                        ", Pack_Cnt=" + std::to_string(Pack_Cnt) + "/ID" + std::to_string(line->nLineID)));
    Label1->setText(qs(std::to_string(line->nNowTotData) + "/" + std::to_string(held)));
    // Only logged: data that arrives while the Worker counts as stopped still goes through the
    // gates below.
    if (!Worker->bScopeRunning)
        Log("Not running, but got data !" + std::to_string(line->nNowTotData) + "/" + std::to_string(held), __LINE__);
    if (Worker->nScanStep == 41) return Log("Action is canceled by offline-exception! ", __LINE__);
    // Complete means holding what the round's completion reads: a low-frequency round's
    // loads drop leading samples, so a stop at the bare catch points would leave its
    // completion short of samples.
    if (held < Worker->Round_Capture_Samples()) return;
    // The round holds what it needs: no further data is waited for.
    if (dlg && dlg->pWorker == Worker.get()) dlg->Stop_Data_Watch();
    // A completion opens boxes whose loops deliver further notices: it runs once.
    if (bCompleting) return;
    // Each failed stop adds 1 and the next data notice tries again. The counter reads 0, 1, 2 and
    // 3 before the four attempts; after the fourth failure it is 4, and later notices end here
    // with a message.
    if (nStop_SysDist_Retry_Cnt > 3) {
        const std::string t = "Stop System Digiest failed! nStop_SysDist_Retry_Cnt=" + std::to_string(nStop_SysDist_Retry_Cnt);
        Log(t, __LINE__);
        Add_Msg_Time(t);
        return;
    }
    Log("Scope Catched Points 完成" + std::string(42, '-') + "   pBodeWork->nNowTotDat=" + std::to_string(line->nNowTotData) +
            ", pBodeWork->nCatchPoints=" + std::to_string(line->nCatchPoints) + ", CH0 data_no=" + std::to_string(held),
        __LINE__);
    if (!Worker->Do_Stop_SysDist_Scan()) {
        ++nStop_SysDist_Retry_Cnt;
        Log("call Do_Stop_SysDist_Scan() failed!", __LINE__);
        Add_Msg_Time("Stop System Digiest failed! :" + Worker->Get_Axis_Error_Text());
        return;
    }
    nStop_SysDist_Retry_Cnt = 0;
    Log("Do_Stop_SysDist_Scan() OK!", __LINE__);
    // The call inside the log text does real work on the queues, so it must stay even if the trace
    // is dropped. Its failure changes only the text; the round goes on.
    ErrMsg::Log_Trace(std::string(Worker->ScpWorker_SysDist.Sew_All_CH_Data_Queue(0) ? "DDOT: Trim for OneTouch OK: size="
                                                                                     : "DDOT: Trim for OneTouch failed: size=") +
                      "0");
    // Reached once per stopped round, so a low-frequency run with the box checked saves after
    // round 1 and again after round 2.
    if (cbxSaveScp->isChecked()) Worker->Save_Scp_As_Files();
    // Round 1 returns without setting bCompleting, so the packets of round 2 can pass the same
    // gates and reach the completion.
    if (Worker->Is_Round1_Of_LowFreq()) {
        Log("Round1 done for enabling Low-Freq. ============", __LINE__);
        if (Worker->Process_Round1_Done_of_LowFreq()) {
            // Round 2 streams at its own rate from its first sample on.
            if (dlg && dlg->pWorker == Worker.get()) dlg->Watch_Data(0);
        } else {
            const std::string t = "Process for 2nd Round failed!" + Worker->Get_Axis_Error_Text();
            // No round 2 follows: the dialog shows the failure in place of a bar that no
            // notice moves again, and the run counts as failed.
            if (TSysDistDlg_F* d = TSysDistDlg_F::Of_Device(pDev, false); d && d->pWorker == Worker.get())
                d->Show_Run_Failure(t);
            MyShowMessage(t, "");
        }
        return;
    }
    // Set before either completion starts and left set until the next Run click.
    bCompleting = true;
    if (Worker->Is_Round2_Of_LowFreq()) Complete_Round2();
    else Complete_Normal();
}

void TSysDist_F::Show_Margins_Of_A()
{
    // Margins are sought only on a curve of type 1 with samples and all three arrays. Otherwise
    // the chart is not called, and margins it already shows are not replaced.
    if (pBodeA->nBodeType != 1 || pBodeA->nSize <= 0 || !pBodeA->sys_phs || !pBodeA->sys_mag || !pBodeA->sys_frq) return;
    FindGainAndPhsMargin margins;
    margins.Find_Margins(pBodeA->nSize, pBodeA->nSampleFrq, pBodeA->sys_phs.get(), pBodeA->sys_mag.get(),
                         pBodeA->sys_frq.get());
    SysDist_Chart_F1->ShowMargins(margins, true);
}

void TSysDist_F::Complete_Round2()
{
    Log("Round2 done for enabling Low-Freq. ============", __LINE__);
    if (!Worker->Process_Round2_Done_of_LowFreq()) {
        Mark_Run_Failed();
        MyShowMessage("Process after 2nd Round failed!" + Worker->Get_Axis_Error_Text(), "");
    }
    Close_Step_Dialog();
    Show_Margins_Of_A();
    // The earlier fit belongs to the previous data, so its flag is dropped before the prediction
    // or the fit display runs.
    pJtotal->bFitted = false;
    // At most one branch runs. The prediction takes precedence for a type 2 curve with the
    // open-loop option, even where a curve fit would also be applicable.
    if (Worker->FineAdjust.bSystemModelToOpenLoop && pBodeA->nBodeType == 2) {
        Log(" call for PredictionControl(2, 1);..........", __LINE__);
        PredictionControl(2, 1);
    } else if (Worker->Is_CurveFit_Applicable()) {
        Log(" Is_CanDo_CurveFit=true..........", __LINE__);
        Show_Fit_Results();
    }
    // Closes the dialog again in case the prediction or the fit display left it visible or busy.
    Close_Step_Dialog();
    pBodeA->Find_StartEnd();
    SysDist_Chart_F1->DrawBodeImage();
    std::string warn;
    if (CheckOverVoltage())
        warn = IniCfg::Get_Msg("SysDist", 79, "Warning! Voltage Saturation!") + "<br>" +
               IniCfg::Get_Msg("SysDist", 80, "The result of this round is not reliable!") + "<br>" +
               IniCfg::Get_Msg("SysDist", 81, "Please run again!");
    if (static_cast<Device*>(pDev)->Is_Scope_Data_Lost())
        MyShowMessage(IniCfg::Get_Msg("ALL", 56, "Attention!!") + "\n" +
                          IniCfg::Get_Msg("SysDist", 77, "There was data loss during receiving data!"),
                      "");
    // In prediction mode the finished text is left out, so warn stays empty unless the voltage
    // saturated, and then no box opens. Otherwise the finished text stands first and a warning
    // follows it.
    if (!Worker->Is_Prediction_Mode()) warn = IniCfg::Get_Msg("SysDist", 16, "System analysis finished!") + "\n\n" + warn;
    if (!warn.empty()) MyShowMessage(warn, "");
    // An overlay is only listed and logged; the result already drawn stays as it is.
    if (pBodeA->Check_Raw_Data()) {
        const std::string t = IniCfg::Get_Msg("SysDist", 82, "SysDist Data overlay!");
        Add_Msg_Time(t);
        Log(t, __LINE__);
        Log("\t\trun_cnt=" + std::to_string(run_cnt) + ", ", __LINE__);
    }
}

// The counterpart of Complete_Round2 for a run without low-frequency rounds. It never calls
// PredictionControl, closes the step dialog once, after the fit is shown, and opens the finished
// box whether or not prediction mode is on.
void TSysDist_F::Complete_Normal()
{
    Log("Round done for not enabling Low_Freq. ", __LINE__);
    if (!Worker->Process_Dist_Normal_Done()) {
        Mark_Run_Failed();
        MyShowMessage("Process after Normal Round failed!" + Worker->Get_Axis_Error_Text(), "");
    }
    Show_Margins_Of_A();
    pJtotal->bFitted = false;
    if (Worker->Is_CurveFit_Applicable()) {
        Log("     Do CurveFit >>>>>>", __LINE__);
        Show_Fit_Results();
    }
    Close_Step_Dialog();
    pBodeA->Find_StartEnd();
    SysDist_Chart_F1->DrawBodeImage();
    const std::string warn =
        CheckOverVoltage() ? "Warning! Voltage Saturation! \n\nThe result of this loop is not reliable!" : "";
    if (static_cast<Device*>(pDev)->Is_Scope_Data_Lost())
        MyShowMessage(IniCfg::Get_Msg("ALL", 56, "Attention!") + "\n" +
                          IniCfg::Get_Msg("SysDist", 77, "There was data loss during receiving data!"),
                      "");
    const std::string done = IniCfg::Get_Msg("SysDist", 16, "System analysis finished!");
    MyShowMessage(warn.empty() ? done : done + "\n\n" + warn, "");
}

namespace {
// A fit value as a label shows it: rounded, shortest text; no text when not finite.
QString Rounded(double x, int n) { return std::isfinite(x) ? qs(Shortest_Text(RoundDecimals(x, n))) : QString(); }
QString Scaled(double x) { return qs(Format_Scaled(x)); }
} // namespace

void TSysDist_F::Build_Results()
{
    auto* page = tsCurveFit;
    auto* grid = new QGridLayout;
    lbResonance_number = new QLabel("Resonance number=", page);
    lbResonance_number->setObjectName("lbResonance_number");
    grid->addWidget(lbResonance_number, 0, 0, 1, 3);
    const auto label = [&](const QString& name, int row, int col) {
        auto* l = new QLabel(page);
        l->setObjectName(name);
        grid->addWidget(l, row, col);
        return l;
    };
    // Index 0 takes the bare name, giving stJL, stJL1 up to stJL5. JL has one label more than Kf
    // and Cf because its first entry is the motor's own, without a Kf or Cf.
    for (int i = 0; i < 6; ++i) stJL[i] = label(i ? QString("stJL%1").arg(i) : QString("stJL"), 1 + i, 0);
    for (int i = 0; i < 5; ++i) stKf[i] = label(i ? QString("stKf%1").arg(i) : QString("stKf"), 1 + i, 1);
    for (int i = 0; i < 5; ++i) stCf[i] = label(i ? QString("stCf%1").arg(i) : QString("stCf"), 1 + i, 2);
    stEstimateInertia = label("stEstimateInertia", 7, 0);
    stHint_NoCurveFit = label("stHint_NoCurveFit", 8, 0);
    stHint_NoCurveFit->setText("Linear motors have no curve fitting of the system model.");
    stHint_NoCurveFit->hide();
    strdFitRlt = new QTableWidget(4, 4, page);
    strdFitRlt->setObjectName("strdFitRlt");
    strdFitRlt->horizontalHeader()->hide();
    strdFitRlt->verticalHeader()->hide();
    grid->addWidget(strdFitRlt, 9, 0, 1, 3);
    // The cast is unchecked, so a layout on this page must be a QFormLayout.
    if (auto* form = page->layout()) static_cast<QFormLayout*>(form)->addRow(grid);
    auto* phys = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        stP18x[i] = new QLabel("---", tsDebugPara);
        // Names run from stP189 to stP195 and captions from P1-89 to P1-95, in the order in which
        // UI_Show_Physical_Para fills them.
        stP18x[i]->setObjectName(QString("stP1%1").arg(89 + i));
        phys->addWidget(new QLabel(QString("P1-%1").arg(89 + i), tsDebugPara), i, 0);
        phys->addWidget(stP18x[i], i, 1);
    }
    if (auto* g = qobject_cast<QGridLayout*>(tsDebugPara->layout())) g->addLayout(phys, 10, 0, 1, 3);
}

void TSysDist_F::UI_Enable_Group_Edits(QCheckBox* box)
{
    // A box that belongs to no group matches nothing, and no edit changes.
    for (const Vib_Group& g : Vib_Groups)
        if (g.enable == box)
            for (QLineEdit* e : {g.db_high, g.db_low, g.hz_high, g.hz_low}) e->setEnabled(box->isChecked());
}

void TSysDist_F::UI_Show_Vibration_Points(const VibrationPoints& points)
{
    const auto text = [](const std::unique_ptr<double[]>& a, int i) {
        // A missing array reads as 0; a value that is not finite gives an empty edit.
        const double v = a ? a[i] : 0.0;
        if (!std::isfinite(v)) return QString();
        // Three decimals without trailing zeros: 12.500 becomes 12.5 and 40.000 becomes 40. The
        // loop stops once the point is gone, which keeps the zero of 40.
        QString t = QString::number(RoundDecimals(v, 3), 'f', 3);
        while (t.contains('.') && (t.endsWith('0') || t.endsWith('.'))) t.chop(1);
        return t;
    };
    for (int g = 0; g < 3; ++g) {
        const Vib_Group& v = Vib_Groups[g];
        // Groups fill from the front: nCount = 2 fills groups 0 and 1 and writes zeros into group
        // 2. Points beyond the third are not shown.
        const bool has = points.nCount > g;
        const QSignalBlocker quiet(v.enable);   // showing the points starts no fit
        if (has) {
            v.hz_low->setText(text(points.dValleyFrq, g));
            v.db_low->setText(text(points.dValleyMag, g));
            v.hz_high->setText(text(points.dPeakFrq, g));
            v.db_high->setText(text(points.dPeakMag, g));
        } else {
            for (QLineEdit* e : {v.db_high, v.db_low, v.hz_high, v.hz_low}) e->setText("0");
        }
        v.enable->setChecked(has);
        // Called by hand because the blocked signals keep setChecked from triggering anything that
        // would update the edits.
        UI_Enable_Group_Edits(v.enable);
        // The first two boxes are hidden when they have no point. The third is only ever made
        // visible here, so without a point it keeps the visibility it had.
        if (g < 2) v.enable->setVisible(has);
        else if (has) v.enable->setVisible(true);
    }
}

void TSysDist_F::UI_Clear_SysDist_Para_Result()
{
    for (QLabel* l : stJL) l->clear();
    for (QLabel* l : stKf) l->clear();
    for (QLabel* l : stCf) l->clear();
}

void TSysDist_F::UI_Show_SysDist_Para_Result()
{
    try {
        // Cleared before the test below, so the labels keep no values of an earlier fit when none
        // is applicable.
        UI_Clear_SysDist_Para_Result();
        if (!Worker->Is_CurveFit_Applicable()) {
            stHint_NoCurveFit->setVisible(pBodeA->devInf.Is_Linear_Motor());
            return;
        }
        stHint_NoCurveFit->hide();
        const int n = pBodeA->vibPoints.nCount;
        lbResonance_number->setText(QString("Resonance number=%1").arg(n));
        const double* r = pCurveFit->dParams.get();
        // The fit's own count bounds every read of its result array.
        const int m = std::min(n, pCurveFit->nOrder);
        // The result array holds the JL entries, then Kf, then Cf. With n and nOrder both 2, JL is
        // r[0] to r[2], Kf is r[3] and r[4], Cf is r[5] and r[6]. Kf and Cf count from 1: index 0
        // would hit the last entry of the block before.
        const auto JL = [&](int k) { return r[k]; };
        const auto Kf = [&](int k) { return r[m + k]; };
        const auto Cf = [&](int k) { return r[2 * m + k]; };
        if (r && m >= 1) {
            if (n == 1) {
                stJL[0]->setText(Scaled(JL(0)));
                stJL[1]->setText(Scaled(JL(1)));
                stJL[2]->setText("0");
                stKf[0]->setText(Rounded(Kf(1), 3));
                stKf[1]->setText("0");
                stCf[0]->setText(Rounded(Cf(1), 5));
                stCf[1]->setText("0");
            } else {
                // Capped by the labels: with top = 5, stJL is used up to index 5 and stKf and stCf
                // up to index 4, their last ones.
                const int top = std::min(m, 5);
                for (int k = 0; k <= top; ++k) stJL[k]->setText(Scaled(JL(k)));
                for (int k = 1; k <= top; ++k) {
                    stKf[k - 1]->setText(Rounded(Kf(k), 3));
                    stCf[k - 1]->setText(Rounded(Cf(k), 5));
                }
            }
        }
        QTableWidget& t = *strdFitRlt;
        t.clearContents();
        // One row each for titles, motor, sum and ratio, plus one per resonance. With n = 2, row 0
        // has the titles, 1 the motor, 2 and 3 the sets, 4 the sum and 5 the ratio.
        t.setRowCount(n + 4);
        t.setRowHeight(0, 40);
        const int widths[4] = {70, 80, 80, 80};
        for (int c = 0; c < 4; ++c) t.setColumnWidth(c, widths[c]);
        // The table takes ownership of each new item and deletes the one it replaces.
        const auto put = [&](int row, int col, const QString& text) { t.setItem(row, col, new QTableWidgetItem(text)); };
        put(0, 1, qs(IniCfg::Get_Caption("SysDist_F", "stJLTitle", "JL")));
        put(0, 2, qs(IniCfg::Get_Caption("SysDist_F", "stKfTitle", "Kf")));
        put(0, 3, qs(IniCfg::Get_Caption("SysDist_F", "stCfTitle", "Cf")));
        put(1, 0, "Motor JL");
        put(n + 2, 0, "Sum of JL");
        put(n + 3, 0, "JL ratio");
        // Values appear only if the fit covers every resonance. With n = 3 and nOrder = 2, the
        // labels above show two sets while the table keeps just its captions.
        if (n >= 1 && r && m == n) {
            put(1, 1, Scaled(JL(0)));
            double sum = 0;
            for (int k = 1; k <= n; ++k) {
                put(k + 1, 0, QString("Set%1").arg(k));
                put(k + 1, 1, Scaled(JL(k)));
                put(k + 1, 2, Rounded(Kf(k), 3));
                put(k + 1, 3, Rounded(Cf(k), 5));
                sum += JL(k);
            }
            put(n + 2, 1, Scaled(sum));
            // The sum leaves out the motor: a motor JL of 2 with sets of 3 and 1 gives 4 / 2 = 2.
            // A motor JL of 0 is replaced by 1 to avoid dividing by zero.
            put(n + 3, 1, Rounded(sum / (JL(0) == 0 ? 1.0 : JL(0)), 3));
        }
    } catch (const std::exception& e) {
        // The failure is reported and goes no further, so Show_Fit_Results still shows the inertia
        // and the physical values.
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::First);
        Add_Msg_Time(e.what());
        Add_Msg_Time(std::string("TSysDist_F::UI_Show_SysDist_Para_Result() error : ") + e.what());
    }
}

void TSysDist_F::UI_Show_Estimate_Inertia()
{
    const double* r = pCurveFit->dParams.get();
    if (!r) return;
    const int m = pCurveFit->nOrder;
    double sum = 0;
    // Unlike the table's ratio, this sum includes the motor's own entry r[0]: 2, 3 and 1 give 6 /
    // 2 = 3, one more than the ratio there.
    for (int k = 0; k <= m; ++k) sum += r[k];
    stEstimateInertia->setText(r[0] == 0 ? QString("0") : Rounded(sum / r[0], 1));
}

void TSysDist_F::UI_Show_Physical_Para(bool shown)
{
    const PhysicalPara& p = pPhysical->Para;
    // A value that is not finite or leaves 32 bits shows "---", which the write refuses.
    const auto S = [](const Fit_List& a, int i, int size, double scale, int digits) {
        if (!a || i >= size) return QString("---");
        // Rounds first, then scales and cuts to a whole number of at least 1. A Kf of 12.34 with
        // scale 10 and one digit becomes 12.3 and shows 123; a Kf of 0.04 becomes 0 and shows 1.
        const double v = std::trunc(std::max(1.0, scale * RoundDecimals(a[i], digits)));
        if (!std::isfinite(v) || v >= 2147483648.0) return QString("---");
        return QString::number(int64_t(v));
    };
    if (!shown) {
        for (QLabel* l : stP18x) l->setText("---");
        return;
    }
    // JL has one entry more than Kf and Cf, hence nSize + 1 as its bound. An entry past its bound,
    // or a missing list, shows "---" and is not read.
    stP18x[0]->setText(S(p.JL, 0, p.nSize + 1, 1e6, 6));
    stP18x[1]->setText(S(p.JL, 1, p.nSize + 1, 1e6, 6));
    stP18x[2]->setText("10000");
    stP18x[3]->setText(S(p.Kf, 0, p.nSize, 10, 1));
    stP18x[4]->setText("10000");
    stP18x[5]->setText(S(p.Cf, 0, p.nSize, 1e4, 4));
    stP18x[6]->setText("10000");
}

void TSysDist_F::Show_Fit_Results()
{
    UI_Show_Vibration_Points(pBodeA->vibPoints);
    UI_Show_SysDist_Para_Result();
    UI_Show_Estimate_Inertia();
    // A fit whose order is below nPhysOrder gives no physical values: all seven labels then show
    // "---".
    UI_Show_Physical_Para(pCurveFit->nOrder >= pPhysical->nPhysOrder);
    UI_Show_Vibration_Points(pBodeA->vibPoints);
}
