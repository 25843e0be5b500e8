// The digital I/O window's live side: the refresh tick, the jog under the drive's
// communication time-out stop, the corrective stop, servo switching and the password
// warning.
#include "tools/TDIO_F.h"
#include "tools/TDIO_F_Shared.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Settings.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/C_DIO_DS_CAN.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "param/CParaM_Item.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/MessageTarget.h"
#include "platform/Qt_Message_Target.h"
#include "platform/UiService.h"
#include "tools/Mon_Codec.h"
#include "tools/TDIO_Item_Frame_Frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstdio>

// ---------------- refresh, jog, servo ----------------
void TDIO_F::tmr1Timer()
{
    const bool ok = guarded("tmr1Timer", [this] {
        if (!Is_On_Line()) {
            Stop_DIO_Monitoring();
            dio_status(stServoOnStatus, "---", Qt::white, Qt::black);
            Set_Images(8);
            return;
        }
        Set_Images((nImageIndex + 1) % 8);
        ++nTmr1_Cnt;
        if (bSWClickBusy) return;
        // The tick reads on this thread, holding the command lock and the link for the whole
        // tick, each waited for in its turn for a bounded time: the link for its turn wait
        // (BASE_COMM::Turn_Wait_Ms, about one answered request: twice the last answered
        // request on the link, 10 ms at least, half a try and 100 ms at most), the command
        // lock, which a command ahead holds over its own wait for the link and its
        // requests, for three of them within 100 ms. While a jog is held the keep-alive
        // reads back to back, a millisecond apart: a tick that took only a link nobody uses
        // would read in those pauses alone, and the rows would stand still for the whole
        // jog. A wait that runs out (another thread's request to a silent drive holds the
        // link for all its tries' time-outs) ends the tick here, as it ends while a click is
        // being written, and the next tick tries again; the turn it gave up holds up no
        // later request. So a tick waits for other threads' requests at most, by link type
        // (three tries): Modbus serial 200 ms (120 ms at 57,600 and 115,200 baud, 170 ms at
        // the rates without a time-out of their own), threaded serial, the drive's USB port
        // and the TCP stream links 200 ms, Modbus/TCP and RTU over TCP 100 ms; a release of
        // the jog button never waits behind the keep-alive's back-to-back reads of a silent
        // drive, whose last answered request keeps the turn wait short.
        // What a tick holds the window for when the drive answers nothing: a tick that
        // starts on a silent drive fails at its second request (the servo state, then the
        // first read of the settings or of the control words), and the failure stops the
        // monitoring; a tick in whose course the drive falls silent meets it in at most
        // three requests (the input levels P0-101 and the capture and compare words P5-39
        // and P5-59 only count their failures) and leaves the stop to the next tick. Each
        // request to a silent drive first waits for the answers the link's previous request
        // still owes (until three try time-outs after that request) and then makes the
        // link's tries (three unless set otherwise in the link window): with three tries six
        // try time-outs a request, twelve for a tick that starts on the silent drive and
        // eighteen at the most. By link type, a try's time-out, then those two:
        //   Modbus serial: one read of the port's time-out more than the link has tries,
        //     four reads of 50 ms at 19,200 and 38,400 baud (2.4 s, 3.6 s), of 170 ms at
        //     4,800 (8.2 s, 12.2 s), 120 ms at 9,600, 15 ms at 57,600 and 115,200, else 35;
        //   threaded serial: 80 read constants, 1.76 s at 19,200 and 38,400 baud (21 s,
        //     32 s), 6.8 s at 4,800 (82 s, 122 s), 2.8 s at 9,600, 0.4 to 0.48 s above;
        //   streaming serial (the drive's USB port): 400 ms (4.8 s, 7.2 s);
        //   the TCP stream links: 1 s (12 s, 18 s);
        //   Modbus/TCP and RTU over TCP: 50 ms (0.6 s, 0.9 s).
        const DEVICE_CMD::Free_Link_Hold link(*pDev, DEVICE_CMD::Free_Link_Hold::Wait::Turn);
        if (!link) return;
        // No box while the hold stands (UI_Fresh_VCL_Caption's waits for its end).
        struct Hold_Mark {
            bool& on;
            explicit Hold_Mark(bool& b) : on(b) { on = true; }
            ~Hold_Mark() { on = false; }
        } const mark(bTickHolds);
        if (bDetailDebug) {
            static int lines = 0;   // counts the lines of every such window in the run
            StatusBar1[1]->setText(QString::asprintf(
                "AX[%d],cnt=%d/nReadCnt=%d,[DI] P3.06=0x%X, P4.07=0x%X; [DO] P4.06=0x%X, P4.09=0x%X, nTmr1_Cnt=%d, "
                "nCOMM_Err_Cnt=%d",
                nStation, lines++, int(nReadCnt), unsigned(pDIO_DS->nP306), unsigned(pDIO_DS->nP407),
                unsigned(pDIO_DS->nP406), unsigned(pDIO_DS->nP409), nTmr1_Cnt, nCOMM_Err_Cnt));
        }
        bool on = false;
        if (!pDev->CMD_is_servo_on(nStation, on)) ++nCOMM_Err_Cnt;
        else dio_status(stServoOnStatus, on ? "Servo ON" : "Servo OFF", on ? Qt::green : Qt::red, Qt::white);
        if (!bMonitoring) throw platform::app_error("Stop Timer");
        setWindowTitle(dio_qs(IniCfg::Get_Caption(DIO_SECTION, "Cap", "DIO") + " : " + pDev->DevInf.Get_Product_Name()));
        if (nReadCnt % 40 == 0) {
            nReadCnt = 0;
            if (!pDIO_DS->Read_DIO_Items()) throw platform::app_error("Failed to read all DIO item parameters");
            UI_Fresh_VCL_Caption();
            ++nReadCnt;
            HeaderControlDI->model()->setHeaderData(
                3, Qt::Horizontal,
                dio_qs(IniCfg::Get_Caption(DIO_SECTION, "cbDIO.Category0", "DIO") + " : " +
                       pDev->DevInf.Get_Product_Name() + ":" + pDIO_DS->Get_ContrlMode_Name()));
        }
        if (!pDIO_DS->Read_DIO_Control_Paras()) {
            ++nCOMM_Err_Cnt;
            throw platform::app_error("Failed to read all DIO control parameters");
        }
        // A notice lies over the texts of the row it speaks of (DI7, DO4), its state and
        // switch left in view; placed anywhere else it would cover the list's headings.
        auto mask = [this](bool supported, int index, QLabel* note, const char* name,
                           const std::vector<TDIO_Item_Frame_Frame*>& rows, size_t row) {
            if (!supported) return;
            int32_t v = 0;
            if (!pDev->CMD_read_para_N(nStation, 5, index, 1, &v)) {
                ++nCOMM_Err_Cnt;
                Add_Msg_Time(std::string("Reading ") + name + " status failed! :" + ErrMsg::Last_Msg_Text.get_own());
                v = 0;
            }
            const bool shown = (v & 1) && row < rows.size();
            note->setVisible(shown);
            if (!shown) return;
            const TDIO_Item_Frame_Frame* r = rows[row];
            note->setGeometry(r->x(), r->y(), r->palControl->x(), r->height());
            note->raise();
        };
        mask(pDev->Is_Support_Capture(), 39, stDI7Mask, "P5-39", vDI_Frames, 6);
        mask(pDev->Is_Support_Compare(), 59, stDO4Mask, "P5-59", vDO_Frames, 3);
        UI_Show_DIO_Control_Status();
        bStatusShown = true;
    });
    if (!ok && !bClosed) {
        Set_Images(9);
        Stop_DIO_Monitoring();
        Set_Images(9);
    }
    // The hold has ended: the box the tick's refresh of the texts asked for.
    if (!strBoxAfterHold.empty()) {
        const std::string box = std::move(strBoxAfterHold);
        strBoxAfterHold.clear();
        if (!bClosed) MyShowMessage(box, "");
    }
}

bool TDIO_F::edJogSpd_NOExit()
{
    return guarded("edJogSpd_NOExit", [this] {
        try {
            int v = 0;
            if (!platform::parse_int_text(edJogSpd->text().trimmed().toStdString(), v))
                throw platform::app_error(edJogSpd->text().toStdString() + dio_msg(50, " is Not a Correct Speed !"));
            int32_t lim = 0;
            if (!pDev->CMD_read_para(nStation, 1, 55, lim)) throw platform::app_error(pDev->Get_Last_Error());
            const bool linear = pDev->Support_LPM && pDev->DEV_Get_Motor_Type_By_AXID(nStation) == 2;
            const int64_t top = linear ? int64_t(lim) * 100 : lim;
            if (v < 1 || v > top) throw platform::app_error(dio_msg(49, "The jog speed is out of range (1 ~ P1-55)!"));
            JogDS.nJogSpeed = v;
        } catch (const std::exception& e) {
            MyShowMessage(e.what(), "");
            edJogSpd->setFocus();
            throw;
        }
    });
}

bool TDIO_F::Jog_Enter_Mode()
{
    // The keep-alive reads only while this window stamps it, so the drive's own
    // time-out stops the motor when the user interface stops, also when another window
    // keeps it running without a heartbeat. Without a keep-alive there is no jog.
    if (!JogDS.Claim_Keep_Alive(Handle())) return false;
    heartbeatTimer->start();
    JogDS.nTMO_Fail_Count = 0;
    if (!JogDS.TMO_Read_Backup_Paras() || !JogDS.TMO_Write_Enable_Paras()) {
        ErrMsg::Last_Msg_Text = JogDS.Get_Err_Text();
        return false;
    }
    jogTimeoutTimer->start();
    return true;
}

bool TDIO_F::Jog_Leave_Mode()
{
    if (!JogDS.Jog_Write_Cmd_Stop() || !JogDS.TMO_Write_Restore_Paras()) {
        ErrMsg::Last_Msg_Text = JogDS.Get_Err_Text();
        return false;
    }
    Jog_End_Watch();
    return true;
}

bool TDIO_F::Jog_End_Watch()
{
    jogTimeoutTimer->stop();
    nJogWatchSeq = 0;   // a read still under way belongs to the jog that ended
    heartbeatTimer->stop();
    pDev->Pause_Clear_Timeout_Thread(Handle());
    return true;
}

void TDIO_F::bbJogMouseDown(int direction)
{
    const char* name = direction == 1 ? "bbJogPMouseDown" : "bbJogNMouseDown";
    bJogHeld = true;
    const bool ok = guarded(name, [this, direction] {
        if (!Jog_Enter_Mode()) {
            // A failed set-up leaves no reader keeping the link busy for a motor that
            // may already move: the corrective stop takes over.
            heartbeatTimer->stop();
            pDev->Pause_Clear_Timeout_Thread(Handle());
            throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        }
        if (pDev->DevInf.Get_Dev01_Code() == kDioVezDev01 && !UI_MAA_Get_All_Axis_Checked_Status())
            throw platform::app_error("Checking selections for all axes of Lur failed!");
        bool on = false;
        if (!JogDS.Check_Is_Servo_On(on)) throw platform::app_error(JogDS.Get_Err_Text());
        if (!on) throw platform::app_error(dio_msg(56, "You have enable Servo On to run JOG!"));
        if (!JogDS.Jog_Write_Cmd_Start(direction, JogDS.bJogINV, JogDS.nJogSpeed))
            throw platform::app_error(JogDS.Get_Err_Text());
    });
    if (!ok && !bClosed) {
        bJogHeld = false;
        heartbeatTimer->stop();
        correctedToStoptTimer->start();
        MyShowMessage(pDev->Get_MB_Funt_Err() == 40 ? dio_msg(56, "You have enable Servo On to run JOG!")
                                                    : strLastFailure,
                      "");
    }
}

void TDIO_F::bbJogMouseUp() { End_Jog("bbJogMouseUp"); }

void TDIO_F::End_Jog(const char* why)
{
    if (!bJogHeld) return;
    bJogHeld = false;
    heartbeatTimer->stop();
    const bool ok = guarded(why, [this] {
        if (!Jog_Leave_Mode()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
    });
    if (!ok && !bClosed) {
        correctedToStoptTimer->start();
        if (pDev->Get_MB_Funt_Err() != 40) MyShowMessage(strLastFailure, "");
    }
}

bool TDIO_F::eventFilter(QObject* o, QEvent* e)
{
    if ((o == bbJogP || o == bbJogN) && bJogHeld &&
        (e->type() == QEvent::FocusOut || e->type() == QEvent::UngrabMouse || e->type() == QEvent::Hide))
        End_Jog("bbJogMouseUp");
    return QWidget::eventFilter(o, e);
}

// The tick hands the alarm read to the device's jog watch thread: on a silent link the read
// waits out the link's time-outs, and its turn behind the keep-alive and the other
// readers, there. A tick while the last read is still under way asks for none.
void TDIO_F::jogTimeoutTimerTimer()
{
    try {
        if (!Device_Alive()) return;
        Device_Status_Reader& reader = pDev->Jog_Watch_Reader();
        if (reader.Busy()) return;
        Device_Status_Request ask;
        ask.jog_alarm_axis = JogDS.nAXID;
        nJogWatchSeq = reader.Request(ask, Handle(), WM_JOG_WATCH_READ_DONE, 0);
    } catch (...) {
    }
}

void TDIO_F::Jog_Watch_Read_Done(uint64_t seq)
{
    try {
        // A read of a jog that has ended, or of a window that is closing, counts nothing.
        if (seq == 0 || seq != nJogWatchSeq || bClosed || !jogTimeoutTimer->isActive() || !Device_Alive()) return;
        Device_Status_Result r;
        if (!pDev->Jog_Watch_Reader().Last_Result(r) || r.seq != seq) return;
        if (!r.jog_alarm_read) {
            ++JogDS.nTMO_Fail_Count;
            return;
        }
        if (r.jog_alarm == 0x20) {
            jogTimeoutTimer->stop();
            correctedToStoptTimer->start();
        }
    } catch (...) {
    }
}

void TDIO_F::correctedToStoptTimerTimer()
{
    try {
        if (!Device_Alive()) return;
        if (!Is_On_Line()) {
            Set_Images(9);
            return;
        }
        if (!Jog_Leave_Mode()) {
            Add_Msg_Time("correctedToStoptTimerTimer() unable to stop jog ! :" + ErrMsg::Last_Msg_Text.get_own());
            return;
        }
        bool no_alarm = true;
        if (!JogDS.Check_Alarm_Status(no_alarm)) {
            no_alarm = false;
            Add_Msg_Time(JogDS.Get_Err_Text());
        }
        if (no_alarm) correctedToStoptTimer->stop();
    } catch (...) {
    }
}

bool TDIO_F::UI_MAA_Is_Checked(int axis, bool& ticked)
{
    return guarded("UI_MAA_Is_Checked", [this, axis, &ticked] {
        auto* box = findChild<QCheckBox*>("cbCH" + QString::number(axis + 1));
        if (!box) throw platform::app_error("Error!  Axis[" + std::to_string(axis + 1) + "] is not found!");
        ticked = box->isChecked();
    });
}

bool TDIO_F::UI_MAA_Get_All_Axis_Checked_Status()
{
    for (int i = 0; i < 4; ++i) {
        bool t = false;
        if (!UI_MAA_Is_Checked(i, t)) return false;
        JogDS.bAxis_Sel[i] = t;
    }
    return true;
}

namespace {

// Switches the servo of every ticked axis of a multi-axis drive (on a single-axis drive,
// of its own station); failures are gathered into one error so that one bad axis does
// not keep the others from switching.
void switch_servo(TDIO_F& f, bool on)
{
    DEVICE_APP* dev = f.pDev;
    auto cmd = [dev, on](int axis) { return on ? dev->CMD_set_servo_on(axis) : dev->CMD_set_servo_off(axis); };
    if (dev->DevInf.Get_Dev01_Code() == kDioVezDev01) {
        std::string text;
        for (int i = 0; i < 4; ++i) {
            bool t = false;
            if (!f.UI_MAA_Is_Checked(i, t)) {
                Add_Msg_Time("Failed to check UI's checkbox for Axis[" + std::to_string(i + 1) + "]   !");
                continue;
            }
            if (t && !cmd(i))
                text += std::string("Failed to set SERVO ") + (on ? "ON" : "OFF") + " for Axis[" +
                        std::to_string(i + 1) + "]! :" + dev->Get_Last_Error() + "\n";
        }
        if (!text.empty()) throw platform::app_error(text);
    } else if (!cmd(f.nStation)) {
        throw platform::app_error(std::string("Set Servo-") + (on ? "On" : "Off") + " failed! :" + dev->Get_Last_Error());
    }
    platform::post(DEVICE_APP::Main_Window_Handle, WM_DEVICE_LINK_NOTICE, MAIN_NOTICE_STATUS, 1);
}

} // namespace

void TDIO_F::bbtSetServoONClick()
{
    guarded("bbtSetServoONClick", [this] { switch_servo(*this, true); });
}

void TDIO_F::bbtSetServoOFFClick()
{
    guarded("bbtSetServoOFFClick", [this] { switch_servo(*this, false); });
}

bool TDIO_F::Check_PW_Status()
{
    return guarded("Check_PW_Status", [this] {
        const bool pw = Is_On_Line() && pDev->CMD_Is_PW_Protected_Enabled();
        stPWStatus->setVisible(pw);
        cbEditDIO->setEnabled(!pw);
        cbEnableDO->setEnabled(!pw);
        if (pw) grpbxJog->hide();
        else if (pDev->FW_GAIN_JOG) grpbxJog->show();
        if (pw)
            BalloonHint1->Show_Over(
                cbEditDIO, dio_qs(IniCfg::Get_Caption(DIO_SECTION, "stPWStatus", "Parameter password is enabled!")), 10,
                5000);
        else
            BalloonHint1->Hide();
    });
}

