// The scope window's capture run: the Run/Stop button, the checks before a run, the run
// paths by link, the stop paths, the long-term settings, and the handler of the link's,
// the decoder's and the poller's notices with its live drawing.
#include "Scope/ScopeVel.h"

#include <optional>
#include "Scope/ScopeVel_XY.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Pages.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/LTSCP_Pending_Term.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_ch_frame.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "app/Image_Lists.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "device/TMonThread.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>
#include <filesystem>
#include <source_location>

using namespace scopevel;

namespace {

// The default argument is evaluated where log_line is called, so method and line are the caller's
// as long as no location is passed. Text beyond the buffer's 255 characters is cut off.
std::string log_line(const char* file, const std::source_location& where = std::source_location::current())
{
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    char buf[256];
    std::snprintf(buf, sizeof buf, "LogMsg: %s in [%s]::%s #Line%d", "", file, method.c_str(),
                  static_cast<int>(where.line()));
    return buf;
}
// Six significant digits without trailing zeros: 2.0 gives "2" and 12.34567 gives "12.3457".
std::string general(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Shared by all scope windows of the program: the ticks of the last and of the first data
// notice.
uint32_t nLast_Data_Tick = 0xFFFFFFFFu;
uint32_t nFirst_Data_Tick = 0;
bool bFirst_Data_Seen = false;

// The colours are packed with red in the lowest byte, so 0x0000FF is red and 0x808000 is green 128
// with blue 128. Set_State_Color takes them apart in that order.
constexpr uint32_t RED = 0x0000FF, LIME = 0x00FF00, FUCHSIA = 0xFF00FF, TEAL = 0x808000;
constexpr uint32_t WM_COMM_SCOPE_STOP_CONDITION_REACHED = 34875;
constexpr uint32_t WM_COMM_SCOPE_LOST_PACKETS = 34878;
} // namespace

// ---------------- small display steps ----------------
void TScopeVel_F::Set_Run_Caption(bool running) { bbRun->setText(running ? "Stop" : "Run"); }

// The index is remembered because MsgHdlr_ScopeCom works out the next picture from the present
// one.
void TScopeVel_F::Set_Run_Image(int32_t index)
{
    nRunImage = index;
    bbRun->setIcon(Image_Lists::Picture("ScopeVel_ImageList1", index));
}

void TScopeVel_F::Set_State_Color(uint32_t color)
{
    // The packed value is kept beside the palette, which gets the three bytes as separate red,
    // green and blue.
    nStateColor = color;
    QPalette p = stState->palette();
    p.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    stState->setPalette(p);
}

void TScopeVel_F::UI_Show_Warn_Panel(bool show, const std::string& text)
{
    panWarnText->setText(qs(text));
    panWarn->setVisible(show);
}

// ---------------- Run/Stop ----------------
void TScopeVel_F::bbRunClick()
{
    try {
        UI_Show_Warn_Panel(false, "");
        // The button toggles: the worker's state, not the caption, decides whether the click stops
        // or starts. The stop request from the link also comes through here.
        if (Is_Scope_Running()) {
            Stop_Scope();
            // A stop can leave long-term samples that didn't fill a term yet; they are written
            // now.
            if (pScope_Worker && pScope_Worker->LTSCP.bEnableLongTerm) {
                CSCP_CHITEM_II* base = pScope_Worker->Find_Base_CH();
                // At most six terms are written, so a queue that doesn't empty can't hold the
                // window here. Without a base channel or unread samples nothing is written.
                for (int n = 1; n <= 6 && base && base->DataQue->Get_Unread_Count() > 0; ++n) {
                    ErrMsg::Log_Trace("DD_LT Go save nLCnt=" + std::to_string(n));
                    std::unique_ptr<LTSCP_Pending_Term> term;
                    {
                        // The guard covers only the writing of the term; its scope ends before the
                        // commit.
                        Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
                        term = pScope_Worker->LTSCP_Write_One_Term();
                    }
                    if (term) pScope_Worker->LTSCP_Commit_Term(*term);
                }
            }
            // The charts are fetched and drawn again, and the ball-bar test evaluated
            // again off-line, over the finished capture: a set whose range was still
            // empty (enabled before any capture) takes the whole capture rather than
            // replacing the live result with that of one sample.
            if (pPage_XYchart) pPage_XYchart->Span_Empty_Ranges_Over_Capture();
            Notify_XY_Chart_Action(-1, 11);
        } else {
            Run_Scope();
        }
        // The state label counts its seconds from this tick, taken after the start has returned.
        nRun_Click_Tick = platform::tick_count();
        // The state is asked again, because a refused start or stop leaves the capture as it was
        // and the caption must show what is really the case.
        if (Is_Scope_Running()) {
            Set_Run_Caption(true);
            if (pDevice) pDevice->Notify_Tool_Forms(801);
        } else {
            Set_Run_Caption(false);
            Set_Run_Image(8);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Checks the link and the device, reads the device's identity, clears the old capture and then
// takes one of three run paths: HLLT for the multi-axis family, the low-rate one for RS485, or the
// normal one. It returns true only if that path started. A failed check in the try block goes
// through fail_with to the handler at the end, which shows the reason.
bool TScopeVel_F::Run_Scope()
{
    try {
        BASE_COMM* link = Link();
        if (!link || !link->Is_Open()) {
            MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"), "");
            return false;
        }
        if (!pDevice->COMM_Can_Run_Scope()) {
            // The hint about the baud rate is added only for link type 1 with a setting other than
            // 5; other refusals show the general text alone.
            const bool baud = pDevice->ComInf.nCOMM_Type == 1 && pDevice->ComInf.nBaud != 5;
            MyShowMessage(IniCfg::Get_Global_Value_Text(
                              111, "It doesn't support the Scope function for the currently connected COM port!"),
                          baud ? "Baud must be 115200!" : "");
            return false;
        }
        // The counters belong to one run, so lost and received sizes start from zero here.
        nPckLostSize = nRun_Counter = nGotDataSize = nGotPackSize = 0;
        nScope_Run_Tick = platform::tick_count();
        setWindowTitle(qs(IniCfg::Get_Caption(SECTION, "Cap", "Scope")));
        // The motor type is noted before the device is read into the same structure, so that the
        // comparison below can tell whether the channel item lists still fit.
        const int32_t motor = pScope_Worker->DevInf_Scp.nRL;
        pScope_Worker->Bind_Device(Dev());
        if (!pDevice->Read_Dev_ID_Ver_Motor(pScope_Worker->DevInf_Scp)) fail_with(pDevice->Get_Last_Error());
        StatusPanel[0]->setText(qs(msg(125, "Firmware Version:") + pScope_Worker->DevInf_Scp.Get_Full_Text()));
        Clear_Scope(cbKeepSameSize->isChecked());
        if (motor != pScope_Worker->DevInf_Scp.nRL) {
            Add_Msg_Time("The CH Normal item list of Motor type is not matched! Switch to the matched type!");
            UI_Refresh_CH_Normal_Item_Lists();
        }
        if (pDevice->DevInf.Is_Kip_Family()) {
            // The controls go into the worker first, because the conversion that follows works on
            // the worker's settings.
            if (!UISettingToScpInf()) fail_with("CH settings Error! \n\n" + ErrMsg::Last_Msg_Text.get_own());
            if (!pScope_Worker->Convert_Setting_To_CSV_Standard())
                fail_with("Convert to CSV failed!!" + pScope_Worker->asLastErr);
            PageControl2->setCurrentWidget(tsCH5_8);
            // A refused condition is shown and left off; the run goes on without it.
            if (pPage_StopCondition) pPage_StopCondition->UI_Get_Stop_Condition();
            // Refused long-term settings don't prevent the run: their own message has been shown,
            // and the capture goes on with the long term switched off.
            if (!UISettingToLTSCP()) pScope_Worker->LTSCP_Enable_Long_Scp(false, 0);
            // The size is worked out only when the long term is on; a negative result means it
            // failed and ends the start.
            if (pScope_Worker->LTSCP.bEnableLongTerm && pScope_Worker->LTSCP_Calc_Data_Size_From_Freq() < 0)
                fail_with("Setting Long term scope failed!!");
            // The path shows its own failure; the result tells the caller whether it ran.
            return Switch_To_Scope_Run_HLLT();
        }
        // The low-rate box must agree with the link: ticked on a low-rate RS485 link, unticked on
        // the others. A mismatch stops the start with a message that says which way to change it.
        if (pDevice->Is_RS485_Low_Scope()) {
            if (pPage_SP_Funt && pPage_SP_Funt->cbxLowScp->isChecked())
                // The path shows its own failure; the result tells the caller whether it ran.
                return Switch_To_Scope_Run_RS485_Low_SCP();
            PageControl2->setCurrentWidget(tbProper);
            fail_with(msg(66, "You must check the Low-Rate Scope to run Scope!"));
        }
        // A message of its own: message 66 asks for the opposite, the box ticked.
        if (pPage_SP_Funt && pPage_SP_Funt->cbxLowScp->isChecked())
            fail_with(msg(154, "You must uncheck the Low-Rate Scope to run Scope!"));
        // The path shows its own failure; the result tells the caller whether it ran.
        return Switch_To_Scope_Run();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Start Scope failed! \n") + e.what(), "");
        Notify_XY_Chart_Action(-1, 11);
        // The caption follows the worker's state, since the failure may have come at any step.
        Set_Run_Caption(Is_Scope_Running());
    }
    return false;
}

// Starts the normal capture. The order matters: the device is read, the worker is initialised for
// the chosen type, the channel settings are put in, the receivers and the decoder are attached,
// the ranges and scales are drawn, and only then does Set_Scope_Run let data come. A failure is
// shown here and returned as false.
bool TScopeVel_F::Switch_To_Scope_Run()
{
    try {
        BASE_COMM* link = Link();
        link->Set_Max_Retry(3);
        // The monitor thread is told to stop before the requests of the start; a missing or
        // suspended thread needs nothing.
        if (TMonThread* mon = pDevice->Get_Mon_Thread(); mon && !mon->suspended()) mon->Set_Run_State(TMonThread::kStop);
        StatusPanel[1]->setText("");
        if (!pDevice->CMD_Read_DEV_INF(0, pScope_Worker->DevInf_Scp)) fail_with(ErrMsg::Last_Msg_Text.get_own());
        // The page on view is noted and set again, so that rebuilding the rate list doesn't leave
        // the user on another one.
        const int page = PageControl2->currentIndex();
        UI_Setup_Sample_Rate_List();
        PageControl2->setCurrentIndex(page);
        int32_t type = -1;
        if (!UI_Get_Scope_Type(type)) fail_with("Please a correct Scope type !");
        pScope_Worker->ScpType = int16_t(type);
        pScope_Worker->DevInf_Scp = pDevice->DevInf;
        // The worker is set up for the type before the controls are read into its channels.
        if (!pScope_Worker->InitScp(pScope_Worker->DevInf_Scp, int16_t(type), -1)) fail_with(ErrMsg::Last_Msg_Text.get_own());
        if (!UISettingToScpInf()) fail_with(ErrMsg::Last_Msg_Text.get_own());
        pDevice->Set_Link_Receiver(Handle(), WM_COMM_SCOPE_MSG);
        // The decoder and the notice windows must be in place before the run starts, as the first
        // packets depend on them. Data notices go to this window, the worker's other notices to
        // the main window.
        link->Set_Scope_Decoder(pScope_Worker->pDecoder);
        pScope_Worker->Set_Notify_Window(DEVICE_APP::Main_Window_Handle, WM_COMM_MAIN_MSG);
        pScope_Worker->Set_Data_Notify_Window(Handle(), WM_COMM_SCOPE_MSG);
        // Only this device code needs its settings converted to CSV on the normal path.
        if (pDevice->DevInf.Get_Dev12_Code() == 0x70005 && !pScope_Worker->Convert_Setting_To_CSV())
            fail_with("Reset Scope Decoder of Vel-EP Error!");
        // With the box ticked the user's vertical ranges from the last capture stay; otherwise
        // they go back to the defaults here and to full scale after the start and end are set.
        if (!cbKeepSameSize->isChecked()) pScope_Worker->SetCH_DefMaxMin(false);
        pScope_Worker->SetCH_DefStartEnd();
        if (!cbKeepSameSize->isChecked()) pScope_Worker->Setup_All_CH_Full_Scale_MaxMin(false);
        // A refused condition is shown and left off; the run goes on without it.
        if (pPage_StopCondition) pPage_StopCondition->UI_Get_Stop_Condition();
        if (!UISettingToLTSCP()) pScope_Worker->LTSCP_Enable_Long_Scp(false, 0);
        if (pScope_Worker->LTSCP.bEnableLongTerm && pScope_Worker->LTSCP_Calc_Data_Size_From_Freq() < 0)
            fail_with("Setting Long term scope failed!!");
        // Without the interpolation page there are no settings to read, so interpolation is
        // switched off.
        if (pPage_Interpolation) pPage_Interpolation->UI_Get_Gap_Draw_Info();
        else pDevice->Set_Scope_Interpolation(false, 1, 0.0);
        if (cbShowGridLine->isChecked()) imgGrid->show();
        // The area is adjusted before the scales are drawn and before SCRLOC is read, because the
        // drawing range is calculated from that rectangle.
        UI_Adjust_Draw_Area();
        Graph_Scope.DrawTimeScale({0, 0});
        Graph_Scope.DrawMaxMinScale({0, 0});
        const Scope_Rect& rc = Graph_Scope.SCRLOC;
        pScope_Worker->Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
        // The X-Y sets take their pixel scales from the ranges last set, before data flows.
        if (pXY_Chart_Frame) pXY_Chart_Frame->ResetDraw();
        // The worker gets the plot width in force after the adjustment, so this must stay behind
        // the layout steps.
        if (!pScope_Worker->Set_Scope_Run(Graph_Scope.nPlotWidth)) fail_with(pScope_Worker->asLastErr);
        // The tick is taken again, so the elapsed time on the stop condition page leaves out the
        // preparation.
        nScope_Run_Tick = platform::tick_count();
        Set_Run_Caption(true);
        Show_Plot();
        return true;
    } catch (const std::exception& e) {
        MyShowMessage("Run Scope faled!", std::string(e.what()) + "<br>" + log_line("ScopeVel_Run.cpp"));
    }
    return false;
}

// Starts the capture of the multi-axis family. It needs the HLLT page, because the configuration
// for the drive comes from there; the settings were converted by Run_Scope beforehand. Receivers,
// ranges and scales are prepared as on the normal path before Run_Scope_HLLT starts the data.
bool TScopeVel_F::Switch_To_Scope_Run_HLLT()
{
    try {
        if (Is_Scope_Running()) fail_with("Scope is running!");
        if (!Open_Scope_Tool_Form(5) || !pPage_HLLT) fail_with("The HLLT Scope page is not available!");
        // The drive streams what it was given: without its configuration there is no run.
        if (!pPage_HLLT->UI_Show_Scope_CSV()) fail_with(msg(153, "Show Scope CSV failed!"));
        // The vertical ranges are noted here and put back below when the size is to be kept. A
        // missing channel gets a pair of zeros, so that the positions still match the channel
        // numbers.
        std::vector<double> saved_max, saved_min;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            saved_max.push_back(ch ? ch->Max : 0.0);
            saved_min.push_back(ch ? ch->min : 0.0);
        }
        BASE_COMM* link = Link();
        pDevice->Set_Link_Receiver(Handle(), WM_COMM_SCOPE_MSG);
        link->Set_Scope_Decoder(pScope_Worker->pDecoder);
        pScope_Worker->Set_Data_Notify_Window(Handle(), WM_COMM_SCOPE_MSG);
        pScope_Worker->Set_Notify_Window(DEVICE_APP::Main_Window_Handle, WM_COMM_MAIN_MSG);
        if (cbKeepSameSize->isChecked()) {
            // The size is tested as well as the count, so a channel without a saved pair keeps its
            // range.
            for (int32_t i = 0; i < pScope_Worker->Get_CH_Count() && size_t(i) < saved_max.size(); ++i) {
                if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i)) {
                    ch->Max = saved_max[size_t(i)];
                    ch->min = saved_min[size_t(i)];
                }
            }
        } else {
            pScope_Worker->SetCH_DefMaxMin(false);
        }
        pScope_Worker->SetCH_DefStartEnd();
        if (!cbKeepSameSize->isChecked()) pScope_Worker->Setup_All_CH_Full_Scale_MaxMin(false);
        if (cbShowGridLine->isChecked()) imgGrid->show();
        UI_Adjust_Draw_Area();
        Graph_Scope.DrawTimeScale({0, 0});
        Graph_Scope.DrawMaxMinScale({0, 0});
        const Scope_Rect& rc = Graph_Scope.SCRLOC;
        pScope_Worker->Calc_Draw_Range(rc.L, rc.T, rc.R, rc.B);
        if (pXY_Chart_Frame) pXY_Chart_Frame->ResetDraw();
        // Zeroed directly before the start, so nothing that arrived during the preparation counts
        // for this run.
        nPckLostSize = nRun_Counter = nGotDataSize = nGotPackSize = 0;
        nScope_Run_Tick = platform::tick_count();
        if (!pScope_Worker->Run_Scope_HLLT())
            fail_with(std::string("Run_Scope_HLLT() failed! : \n\n") +
                      "please check the settings of CH, such as axis, address...etc." + "\n\n" + pScope_Worker->asLastErr);
        Show_Plot();
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Start Scope failed! :") + e.what(), "");
    }
    return false;
}

// Picks the stop path by the same device tests as Run_Scope uses for the start, so a change to one
// choice has to be made in both. It is called by the button and by the data notice that meets the
// stop condition. With the link closed it only shows a message and returns false.
bool TScopeVel_F::Stop_Scope()
{
    try {
        BASE_COMM* link = Link();
        if (!link || !link->Is_Open()) {
            MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"), "");
            return false;
        }
        if (pDevice->DevInf.Is_Kip_Family()) {
            // The multi-axis stop is done by the HLLT page's own handler, so without that page the
            // capture can't be stopped from here.
            if (!Open_Scope_Tool_Form(5) || !pPage_HLLT) return false;
            return pPage_HLLT->btnStopHLLTScpClick();
        }
        if (pDevice->Is_RS485_Low_Scope()) return Switch_To_Scope_Stop_RS485_Low_SCP();
        return Switch_To_Scope_Stop();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Stop scope failed! \n") + e.what(), "");
        Set_Run_Caption(Is_Scope_Running());
    }
    return false;
}

// Stops the capture first and then turns the window from live drawing to the whole finished
// capture. If StopScope fails, none of the display steps is done; the reason is stored, logged and
// shown.
bool TScopeVel_F::Switch_To_Scope_Stop()
{
    try {
        Link()->Set_Max_Retry(3);
        if (!StopScope()) fail_with(ErrMsg::Last_Msg_Text.get_own());
        Set_Run_Caption(false);
        Set_State_Color(TEAL);
        // As at the start, the ranges are reset unless the user keeps the size.
        if (!cbKeepSameSize->isChecked()) pScope_Worker->SetCH_DefMaxMin(false);
        pScope_Worker->SetCH_DefStartEnd();
        imgGrid->hide();
        UI_Resize_Draw_Area();
        // The view is widened to all samples without changing the vertical ranges just settled,
        // and then drawn completely.
        pScope_Worker->Setup_Show_All_But_Keep_MaxMin();
        DrawDSPData(DRAW_ALL);
        UI_Show_Warn_Panel(false, "");
        return true;
    } catch (const std::exception& e) {
        const std::string t = std::string("Switch to Scope Stop Mode failed! :") + e.what();
        ErrMsg::Last_Msg_Text = t;
        ErrMsg::Log_Err(404, t, ErrMsg::Name_At::First);
        MyShowMessage(t, "");
    }
    return false;
}

// Ends the run on the link and then sends the closing command. Failures are stored in
// Last_Msg_Text and logged but not shown, as Switch_To_Scope_Stop passes the text on.
bool TScopeVel_F::StopScope()
{
    try {
        BASE_COMM* link = Link();
        link->Set_Scope_Run(0);
        Set_Run_Caption(false);
        link->Set_Scope_Run(0);
        // The command needs an open link; with a closed one there is nothing to send and the stop
        // counts as done.
        if (link->Is_Open() && !pScope_Worker->Close_ScpCmd()) fail_with(pScope_Worker->asLastErr);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
    return false;
}

// Takes the long-term time, switch and path from the controls into the worker. It shows its own
// message on a failure and returns false, upon which the run paths switch the long term off.
bool TScopeVel_F::UISettingToLTSCP()
{
    try {
        int seconds = 0;
        // Spaces around the number are dropped, so " 30 " is read as 30. The text is checked even
        // while the long term is off.
        const std::string t = edLTSCP_Time->text().trimmed().toStdString();
        if (!platform::parse_int_text(t, seconds)) fail_with("'" + t + "' is not a valid integer value");
        if (!pScope_Worker->LTSCP_Enable_Long_Scp(cbxEnableLTSCP->isChecked(), seconds))
            fail_with("Enable the Long Term Scope failed!");
        const std::string path = edLTSCP_Dir->text().toStdString();
        pScope_Worker->LTSCP_Set_File_Path(path);
        // The folder is made only for an enabled long term, and after the path was set, because
        // asDir is read from the worker.
        if (cbxEnableLTSCP->isChecked() && !pScope_Worker->LTSCP.asDir.empty()) {
            std::error_code ec;
            // With the error code this form reports a failure instead of throwing it, and a folder
            // that already exists is no error.
            std::filesystem::create_directories(pScope_Worker->LTSCP.asDir, ec);
            if (ec) fail_with("Can't make the folder " + pScope_Worker->LTSCP.asDir + ": " + ec.message());
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    return false;
}

// ---------------- options on a running or idle capture ----------------
void TScopeVel_F::Button4Click()
{
    // The queues cannot be re-sized under a running capture: the link holds them.
    if (Is_Scope_Running()) return;
    int factor = 0;
    const std::string t = edScpQueFactor->text().trimmed().toStdString();
    // A text that isn't a number stops here; a number the worker refuses is reported below with
    // the worker's reason.
    if (!platform::parse_int_text(t, factor)) {
        MyShowMessage("Error:   '" + t + "' is not a valid integer value", "");
        return;
    }
    if (!pScope_Worker->Setup_Sec_Factor(int16_t(factor))) MyShowMessage("Error:   " + pScope_Worker->asLastErr, "");
}

// Every click asks the link for a dump of its state in the log; the tick itself means nothing.
void TScopeVel_F::cbxEnableCommCBClick()
{
    if (BASE_COMM* link = Link()) link->Debug_Print_Msg("DDDR");
}

// The long-term capture's folder and name as the user picks them; the next run takes them.
void TScopeVel_F::btnLTSCP_DIrClick()
{
    const QString name = prompt().save_file_name(this, QString(), edLTSCP_Dir->text(), QString());
    // An empty name means that the dialog was cancelled, and the old path stays.
    if (!name.isEmpty()) edLTSCP_Dir->setText(name);
}

// The tag is the position of the menu item counted from 1, so tag 3 belongs to items[2]. Choosing
// the time already in force does nothing. An accepted change redraws the grid and both scales,
// since they depend on the screen time.
void TScopeVel_F::muMonitorSecClick(int32_t tag)
{
    if (!pScope_Worker || tag == pScope_Worker->ScpSec) return;
    // The clicked item ticked itself: a refused change ticks the screen time in force again,
    // or none when that time has no item (a long-term capture's).
    const auto keep = [this, tag] {
        const QList<QAction*> items = popmuMonitorSec->actions();
        const int in_force = pScope_Worker->ScpSec;
        if (in_force >= 1 && in_force <= items.size())
            items[in_force - 1]->setChecked(true);
        else if (tag >= 1 && tag <= items.size())
            items[tag - 1]->setChecked(false);
    };
    // A running capture refuses the change before the worker is asked; either refusal puts the
    // ticks right and leaves the plot alone.
    if (Is_Scope_Running() || !pScope_Worker->Setup_Sec_Factor(int16_t(tag))) return keep();
    if (cbShowGridLine->isChecked()) DrawBackGridLine();
    Graph_Scope.DrawMaxMinScale({0, 0});
    Graph_Scope.DrawTimeScale({0, 0});
    Show_Plot();
}

// Drops the samples and resets the channel views, keeping the vertical ranges if asked. It returns
// false without a worker, during a run or when the reset fails; the last two are also shown to the
// user.
bool TScopeVel_F::Clear_Scope(bool keep_max_min)
{
    if (!pScope_Worker) return false;
    if (Is_Scope_Running()) {
        Dlg_Msg_Detail_Info("Clear Scope failed!:", "Scope is running!");
        return false;
    }
    try {
        if (!pScope_Worker->Reset_All_CH_View(keep_max_min)) fail_with(pScope_Worker->asLastErr);
        // With no samples left the plot is cleared to its grid and scales.
        cbShowGridLineClick();
        return true;
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info("Clear Scope failed!:", e.what());
        return false;
    }
}

// The common steps of a navigation action: nothing while a capture runs, then the view
// and a whole redraw.
void TScopeVel_F::tbShowALLClick()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    pScope_Worker->Setup_Show_All();
    // The master window passes the view on to the other devices of its group. If that fails, the
    // user is told, but this window's own plot is still redrawn.
    if (Is_MDS_Master() && !pMDS_Worker->Sync_Show_All()) MyShowMessage("Setup show all failed!");
    DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::tbShowALLAdjustClick()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    pScope_Worker->Setup_Show_All_Adjust();
    // The sync must match the worker call above it, so that all plots of the group show the same
    // view.
    if (Is_MDS_Master() && !pMDS_Worker->Sync_Show_All_Adjust()) MyShowMessage("Setup show all failed!");
    DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::tbAdjustYScaleClick()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    // Here, too, the worker's view is set before the sync and the redraw.
    pScope_Worker->Setup_Show_All_CurrentRage();
    if (Is_MDS_Master() && !pMDS_Worker->Sync_Adjust_Y_Scale()) MyShowMessage("Setup show all failed!");
    DrawDSPData(DRAW_ALL);
}

// ---------------- the link's notices ----------------
void TScopeVel_F::MsgHdlr_ScopeCom(int32_t code, int32_t value)
{
    // Notices run through three stages: replies are counted even without a run, most link events
    // are handled and finished in the switch, and only sample notices reach the statistics,
    // drawing and long-term work at the end.
    if (code == COMM_SCOPE_FIRST_PKT) return;
    if (code == COMM_SCOPE_REPLY) {
        ++nRun_Counter;
        edTitle->setText(QString::number(nRun_Counter));
    }
    // Notices still waiting in the message queue when a capture stops are dropped here, so they
    // can't draw over the finished plot.
    if (!Is_Scope_Running() || !pScope_Worker) return;
    switch (code) {
    case COMM_SCOPE_STOP_REQUEST:
        // The capture is known to be running at this point, so the click stops it. The colour is
        // set afterwards because the stop sets its own.
        bbRunClick();
        Set_State_Color(RED);
        return;
    case COMM_SCOPE_PKT_KIND: return;
    case COMM_SCOPE_OFFLINE:
        // The link is gone: the poller stops reading it before the capture is drawn.
        Park_Low_Scope_Poller();
        Set_State_Color(FUCHSIA);
        Link()->Set_Scope_Run(0);
        Set_Run_Caption(false);
        Link()->Set_Scope_Run(0);
        Set_State_Color(TEAL);
        imgGrid->hide();
        DrawDSPData(DRAW_ALL);
        return;
    case int(WM_COMM_SCOPE_STOP_CONDITION_REACHED): Add_Msg_Time("Got COMM_WMSG_STOP_CONDITION_REACHED"); return;
    case COMM_SCOPE_LOST:
    case int(WM_COMM_SCOPE_LOST_PACKETS):
        // Both lost-packet notices carry the lost amount, which adds up over the run.
        nPckLostSize += value;
        if (pPage_StopCondition) pPage_StopCondition->Label4->setText(QString("Lost Size=%1").arg(nPckLostSize));
        return;
    case COMM_SCOPE_ERROR:
        // An error is only displayed; the capture goes on until a stop or another notice ends it.
        Set_State_Color(RED);
        stState->setText(QString("Err:%1").arg(value));
        // The link's thread stored the reason before it posted the error: the shared text.
        StatusPanel[1]->setText(status_line("Error Type:" + std::to_string(value) + "=>" + ErrMsg::Last_Msg_Text.get()));
        return;
    case COMM_SCOPE_REOPEN:
        // The poller is parked and the run ended before the link is opened again, so neither works
        // on it meanwhile. The capture isn't started again from here.
        Park_Low_Scope_Poller();
        Link()->Set_Scope_Run(0);
        MyShowMessage(ErrMsg::Last_Msg_Text.get(), "");
        Link()->ReOpen();
        return;
    // Codes not handled above, among them samples and missing data, mark the link as alive and go
    // on below the switch.
    default: Set_State_Color(LIME); break;
    }
    if (code == COMM_SCOPE_NO_DATA) {
        Set_Run_Image((nRunImage + 1) % 4 + 11);
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
        platform::Decode_DateTime(platform::clock().wall_now(), y, mo, d, h, mi, sec, ms);
        char when[64];
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x00000010 it gives 32 ms.
        std::snprintf(when, sizeof when, "%04d/%02d/%02d %02d:%02d:%02d : %lu", y, mo, d, h, mi, sec,
                      static_cast<unsigned long>(uint32_t(platform::tick_count() - nLast_Data_Tick)));
        lbNoDataTime->setText(when);
        UI_Show_Warn_Panel(true, msg(131, "No Scope data coming over 3 seconds!"));
    }
    if (code != COMM_SCOPE_SAMPLES) return;
    const int32_t n = value;
    nLast_Data_Tick = platform::tick_count();
    // The pictures 0 to 7 turn in a ring while data comes in: 7 is followed by 0, and the idle
    // picture 8 leads to 1.
    Set_Run_Image((nRunImage + 1) % 8);
    // The state label shows the seconds since the start click, so 2500 ms appear as 2.5.
    stState->setText(qs(general((nLast_Data_Tick - nRun_Click_Tick) / 1000.0)));
    // A notice without samples doesn't take the warning away.
    if (n >= 1) UI_Show_Warn_Panel(false, "");
    if (!bFirst_Data_Seen) {
        nFirst_Data_Tick = platform::tick_count();
        bFirst_Data_Seen = true;
    }
    const uint32_t now = platform::tick_count();
    // The sizes count samples and the pack size counts notices; lost data is kept apart in
    // nPckLostSize.
    nGotDataSize += n;
    nGotPackSize += 1;
    bool met = false;
    std::unique_ptr<LTSCP_Pending_Term> term;
    {
        // Statistics, the stop condition and the live drawing read the queues under the
        // guard; the stop below sends a request, so it comes after the guard's scope. A
        // long-term term is written here but flushed to the disk after the guard: the
        // receive thread waits for the guard's lock with every packet.
        Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
        // The page may not have been opened, in which case the statistics are skipped and the rest
        // goes on.
        if (TScope_Page_StopCondition_F* p = pPage_StopCondition) {
            const CSCP_CHITEM_II* ch0 = pScope_Worker->Get_CH(0);
            p->lbScpDataComInf->setText(
                QString("in size=%1, Total Size=%2").arg(n).arg(ch0 ? ch0->DataQue->nCount.load() : 0));
            p->lbDynamicInf->setText(
                QString("during=%1, Past Ttime=%2").arg(now - nFirst_Data_Tick).arg(int32_t(now - nScope_Run_Tick)));
            // The sample count is also given as time, by converting it from a point index to
            // milliseconds.
            p->lbDataSize->setText(QString("nGotDataSize=%1,  (%2ms)")
                                       .arg(nGotDataSize)
                                       .arg(qs(general(pScope_Worker->Convert_Point_Index_To_TMS(0, nGotDataSize)))));
            p->lbDynamicInf2->setText(QString("nGotPackSize=%1, nPckLostSize=%2").arg(nGotPackSize).arg(nPckLostSize));
        }
        // The test gets the number of new samples. Its result is only noted here and acted on at
        // the end of the method.
        met = pScope_Worker->Exam_Stop_Condtion(n);
        // Once the condition is met the live drawing is left out, because the stop draws the whole
        // capture. A window in role 2 doesn't draw its samples from here.
        if (!met && pScope_Worker->nMDS_Role != 2) {
            // The first client's newest samples go onto this plot too, read under the
            // client's own guard (after this window's, as every redraw takes them).
            CSCOPE_WORKER* second = Is_MDS_Mode() ? Get_MDS_Scope_Worker(1) : nullptr;
            CMDS_DS* ds = second ? pMDS_Worker->Get_Device_DS(1) : nullptr;
            DEVICE_APP* other = ds ? ds->Get_Device() : nullptr;
            std::optional<Scope_Queue_Read_Guard> second_guard;
            // The second guard is taken only for a different worker, so the same queues aren't
            // guarded twice. It is declared after the first guard and therefore released before
            // it.
            if (second && second != pScope_Worker.get()) second_guard.emplace(second, other ? other->Get_Comm() : nullptr);
            // The second worker may be null, and then only this window's own channels are drawn.
            Graph_Scope.Draw_Dynamic_Area(n, second);
            Show_Plot();
            if (Is_XY_Chart_Enabled()) {
                // The X-Y chart and the ball-bar test use the same new samples and stay inside the
                // guards for that reason.
                pPage_XYchart->Show_XYchart_Info();
                if (pXY_Chart_Frame) pXY_Chart_Frame->DrawXYchart_Dynamic(n);
                if (Is_Ballbar_Enabled()) BallBar_Online(n);
            }
        }
        if (!met && pScope_Worker->LTSCP.bEnableLongTerm) {
            CSCP_CHITEM_II* base = pScope_Worker->Find_Base_CH();
            // A term is written only when more than one period is unread: with a period of 1000
            // samples, 1000 still wait and 1001 trigger it. One notice writes at most one term;
            // the rest waits for later notices or for the stop by the button.
            if (base && base->DataQue->Get_Unread_Count() > pScope_Worker->LTSCP.size_period) {
                ErrMsg::Log_Trace("DD_LT Go save");
                term = pScope_Worker->LTSCP_Write_One_Term();
            }
        }
    }
    if (term) pScope_Worker->LTSCP_Commit_Term(*term);
    if (met) {
        Add_Msg_Time(msg(130, "Scope Stop Condition Reached!"));
        // A failed stop is noted in the message list and the capture stays running, so the next
        // sample notice tests the condition again.
        if (!Stop_Scope()) Add_Msg_Time("Unable to stop Scope while stop condition is reached!");
    }
}
