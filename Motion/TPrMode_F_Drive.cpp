// The PR editor's drive actions on the user-interface thread: the write of the chosen
// areas (the write-range page of the parameter dialog first), the password page, one path
// read back, a path started and stopped through P5.007, and the PR monitor, which polls
// P5.007 at most every 300 ms of the program's clock and moves the cursor beside the
// running path's button.
#include "Motion/TPrMode_F.h"

#include "Motion/PR_Path.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace {
std::string PrDrive_Msg(int id, const char* def) { return IniCfg::Get_Msg("PrMode_F", id, def); }
std::string PrDrive_Off_Line() { return IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"); }
} // namespace

ST_PARA_DLG_OPT TPrMode_F::Get_ParaDlg_Opt() const
{
    ST_PARA_DLG_OPT o;
    DEVICE_APP* d = Dev();
    if (!d) return o;
    o.pDevice = static_cast<Device*>(d);
    o.pParaMWorker = d->Get_ParaM_Worker();
    CParaM_DS_Guard guard(o.pParaMWorker);
    if (guard && o.pParaMWorker)
        if (const CParaM_MUnit* u = o.pParaMWorker->Get_MUnit_By_StationID(nAxisSta)) o.nLayoutID = u->nLayoutID;
    return o;
}

// Writes runs of parameters of the data set; false with the area's text and the device's
// reason in the shared last-error text.
static bool PrDrive_Write_Blocks(DEVICE_APP& dev, int axis, std::initializer_list<std::array<int, 3>> blocks,
                                 const std::string& area_text)
{
    if (axis == pr_mode::PR_NO_STATION) {
        ErrMsg::Last_Msg_Text = std::string(pr_mode::PR_NO_STATION_TEXT);
        return false;
    }
    CParaM_DS_Guard guard(dev.Get_ParaM_Worker());
    if (!guard) {
        ErrMsg::Last_Msg_Text = std::string(CParaM_DS_Guard::Busy_Text);
        return false;
    }
    for (const auto& b : blocks)
        if (!dev.PARA_Write_DS_To_Device(axis, b[0], b[1], b[2])) {
            ErrMsg::Last_Msg_Text = area_text + "\n" + dev.Get_Last_Error();
            return false;
        }
    return true;
}

bool TPrMode_F::Write_Global(int axis)
{
    const bool ok = PrDrive_Write_Blocks(
        Need_Dev(), axis, {{{1, 44, 2}}, {{5, 3, 1}}, {{5, 8, 2}}, {{5, 98, 2}}},
        IniCfg::Get_Caption("ParaForm_F", "cbPrWriteGlobal", "Write General Setting Parameters Error!"));
    if (ok)
        for (int b = 0; b < 4; ++b) Set_Button_Mark(1, b, false);
    return ok;
}

bool TPrMode_F::Write_Homing(int axis)
{
    const bool ok = PrDrive_Write_Blocks(
        Need_Dev(), axis, {{{5, 4, 3}}, {{6, 0, 2}}},
        IniCfg::Get_Caption("ParaForm_F", "cbPrWriteHome", "Write Speed,Time Setting Paramters Error!"));
    if (ok)
        for (int b = 0; b < 3; ++b) Set_Button_Mark(2, b, false);
    return ok;
}

void TPrMode_F::tbWriteToDrvClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.Is_Online()) throw platform::app_error(PrDrive_Off_Line());
        if (cbEnablePrMon->isChecked()) cbEnablePrMon->setChecked(false);
        bool on = false;
        if (dev.CMD_Is_ServoON(on) && on) {
            MyShowMessage(IniCfg::Get_Msg("ALL", 62, "Some parameters can't be written when Servo On!") +
                              "\n P1.044, P1.045 \n\n" + IniCfg::Get_Msg("ALL", 65, "The action is not completed!"),
                          "");
            return;
        }
        Set_Progress(0, 10);
        if (dev.CMD_Is_PW_Protected_Enabled())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(28, "Password protection has been enabled!") + "\n" +
                                      IniCfg::Get_Global_Value_Text(26, "Written parameters are invalid."));
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        Set_Progress(2, 10);
        ST_PARA_DLG_OPT opt = Get_ParaDlg_Opt();
        if (ParaM_Form_F->OpenParaDlg(301, &opt) != 1) {
            Set_Progress(100, 10);
            StopProgress();
            return;
        }
        StartProgress();
        struct Area {
            bool ticked;
            const char* fail;
            std::function<bool()> check, write;
            int progress;   // shown once the area is done, ticked or not
        };
        const bool time = ParaM_Form_F->cbPrWriteTime->isChecked();
        const bool global = ParaM_Form_F->cbPrWriteGlobal->isChecked();
        const bool home = ParaM_Form_F->cbPrWriteHome->isChecked();
        const bool path = ParaM_Form_F->cbPrWritePath->isChecked();
        const Area areas[] = {
            {time, "Check Time, speed setting error! \n",
             [this] { return !pPageADSD || pPageADSD->UI_Check_Input_ADSD(); }, [this] { return Write_ADSD(nAxisSta); }, 20},
            {global, "Check global parameter error! \n",
             [this] { return !pPageGlobal || pPageGlobal->UI_Check_Global(); }, [this] { return Write_Global(nAxisSta); }, 40},
            {home, "Check Homing setting error! \n", [this] { return !pPageHome || pPageHome->UI_Check_Homming(); },
             [this] { return Write_Homing(nAxisSta); }, 60},
            {path, "Check PR mode setting error! \n", [this] { return CheckInput_PRmode(); },
             [this] {
                 std::string failure;
                 DEVICE_APP& d = Need_Dev();
                 CParaM_Worker* ds = d.Get_ParaM_Worker();
                 CParaM_DS_Guard guard(ds);
                 if (!guard) {
                     ErrMsg::Last_Msg_Text = std::string(CParaM_DS_Guard::Busy_Text);
                     return false;
                 }
                 pr_mode::Write_All_Request r;
                 r.axis = nAxisSta;
                 r.path_count = nPathCount;
                 r.supports_statements = d.PR_Support_Statements;
                 r.statements = ds ? ds->mptr_PrStatements.get() : nullptr;
                 if (!pr_mode::Write_All_Paths(d, r, failure)) {
                     ErrMsg::Last_Msg_Text = failure;
                     return false;
                 }
                 guard.Release();
                 Process_Disassemble();
                 for (int i = 0; i < nPathCount; ++i) SetItemChangedMark_T(3, i, -1);
                 return true;
             },
             80},
        };
        // Every ticked area is checked before the first write, so a refused entry writes
        // nothing.
        for (const Area& a : areas)
            if (a.ticked && !a.check()) throw platform::app_error(a.fail + ErrMsg::Last_Msg_Text.get_own());
        std::string report;
        for (const Area& a : areas) {
            if (a.ticked && !a.write()) report += "\n" + ErrMsg::Last_Msg_Text.get_own();
            Set_Progress(a.progress, 10);
        }
        MyShowMessage(report.empty() ? PrDrive_Msg(15, "Write to Servo OK!") : report, "");
        StopProgress();
        Set_Progress(100, 10);
        StopProgress();
    } catch (const std::exception& e) {
        StopProgress();
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::tbPWClick()
{
    try {
        Need_Dev();
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        ST_PARA_DLG_OPT opt = Get_ParaDlg_Opt();
        ParaM_Form_F->OpenParaDlg(110, &opt);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::bbReadPrPathClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.Is_Online()) throw platform::app_error(PrDrive_Off_Line());
        std::string failure;
        {
            CParaM_DS_Guard guard(dev.Get_ParaM_Worker());
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (!pr_mode::Read_Path(dev, nAxisSta, nPathNo, failure)) throw platform::app_error(failure);
        }
        SetItemChangedMark_T(3, nPathNo - 1, -1);
        ShowPrPars(nPathNo);
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::bbP507StartClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        bool ok = false;
        const int path = edP507->text().trimmed().toInt(&ok);
        if (!ok) throw platform::app_error("'" + edP507->text().toStdString() + "' is not a valid integer value");
        bool servo_off = false;
        std::string failure;
        if (!pr_mode::Run_Path(dev, nAxisSta, path, servo_off, failure)) throw platform::app_error(failure);
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::bbP507StopClick()
{
    try {
        std::string failure;
        if (!pr_mode::Stop_Path(Need_Dev(), nAxisSta, failure)) throw platform::app_error(failure);
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::cbEnablePrMonClick()
{
    if (bMonClickBusy) return;
    bMonClickBusy = true;
    try {
        DEVICE_APP* dev = Dev();
        const bool want = cbEnablePrMon->isChecked();
        if (want && dev && dev->Is_Scope_Running()) {
            MyShowMessage(IniCfg::Get_Global_Value_Text(1, "Scope is Running!"), "");
            cbEnablePrMon->setChecked(false);
        } else if (want && (!dev || !Monitor.Set_Enabled(*dev, true))) {
            cbEnablePrMon->setChecked(false);
        }
        const bool on = cbEnablePrMon->isChecked();
        if (!on && dev) Monitor.Set_Enabled(*dev, false);
        if (on) TimerMonPr->start();
        else TimerMonPr->stop();
        Panel4->setVisible(on);
        stNowPrId->setStyleSheet(on ? "color: lime;" : "color: teal;");
    } catch (const std::exception& e) {
        Report(e.what());
    }
    bMonClickBusy = false;
}

void TPrMode_F::TimerMonPrTimer()
{
    try {
        DEVICE_APP* dev = Dev();
        if (!dev) {
            cbEnablePrMon->setChecked(false);
            return;
        }
        pr_mode::Monitor_Poll poll;
        if (!Monitor.Tick(*dev, nAxisSta, poll)) return;
        if (poll.link_closed) {
            // The link has gone: the monitor goes off as its switch does.
            cbEnablePrMon->setChecked(false);
            return;
        }
        if (!poll.ok) throw platform::app_error(poll.failure);
        stNowPrId->setText(QString::number(poll.value));
        Panel4->move(Panel4->x(), pr_mode::Monitor_Cursor_Top(poll.value, nCursorFirst, nCursorTop));
    } catch (const std::exception& e) {
        Report(e.what());
    }
}
