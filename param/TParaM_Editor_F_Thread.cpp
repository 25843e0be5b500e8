// The parameter editor's end of its worker thread's actions: the result message of each
// action closes the wait window, shows what the action left and reports it.
//
// The thread posts an action's result while the action still holds the data set; the
// handler takes the result's record and waits until the action has let the set go before
// it touches the set or the record. The editor is busy from the resume of any action to
// here, whatever the action and whatever a display step raises.
#include "app/TMessage_F.h"
#include "param/TParaM_Editor_F.h"

#include "Communication/Comm_Failure_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Thread.h"
#include "param/ParaM_Messages.h"
#include "platform/Error.h"

#include <chrono>

namespace {

constexpr const char* kSection = "ParaList_F";

std::string Msg(int id, const char* def) { return IniCfg::Get_Msg(kSection, id, def); }

const char* const kActionStuckText =
    "The parameter action did not end in time: the parameters are left as they are. Please try again.";

// The four lines that end a write with failures.
std::string Write_Summary()
{
    return Msg(259, "Writing actions is done!") + "\n" + Msg(260, "Some parameter values are failed to write!") + "\n" +
           Msg(261, "Please check again!") + "\n" + Msg(268, "Please see the message box!");
}

void To_Message_Window(const std::string& text)
{
    Show_Msg_Window(text);
}

// An action that can leave the data set rebuilt or emptied: the pages are drawn again from
// the set as it stands before anything else (they may point into freed units).
bool Rebuilds_Set(int32_t action)
{
    return action == CParaM_Thread::ACT_READ_WHOLE || action == CParaM_Thread::ACT_CONVERT ||
           action == CParaM_Thread::ACT_COPY_BY_AXIS || action == CParaM_Thread::ACT_LOAD_CONFIG;
}

} // namespace

void TParaM_Editor_F::MsgHdlr_ParaRead(const platform::Message& m)
{
    const platform::WPARAM kind = m.wparam;
    if (kind == PARA_MSG_PROGRESS) {
        if (MSG_F) MSG_F->Set_Progress(int(m.lparam));
        return;
    }
    if (kind == PARA_MSG_ACTION) {
        // The thread's end of an action: the one that outlasted its result's wait has let
        // the set go now.
        CParaM_Thread::Action_Outputs stuck;
        stuck.serial = nStuckSerial;
        if (nStuckSerial && pParaThread && pParaThread->Wait_Action_Ended(stuck, std::chrono::milliseconds(0)))
            End_Stuck_Action();
        return;
    }
    if (kind != PARA_MSG_SUCCESS && kind != PARA_MSG_FAILURE) return;
    const int32_t action = int32_t(m.lparam);

    CParaM_Thread::Action_Outputs out;
    out.action = action;
    bool ended = true;
    if (pParaThread && pParaThread->Take_Outputs(out)) {
        // Moments after the result: a long wait means the thread is stuck.
        ended = pParaThread->Wait_Action_Ended(out, nActionEndWait);
    }
    UI_Show_Busy_Window(false, "");
    if (!ended) {
        // The action still holds the set: it is neither read nor changed here. The editor
        // stays busy until the thread ends that action; a redraw asked for meanwhile is
        // done then. Held before the box, whose loop may handle that end already.
        Hold_Stuck_Action(action, out.serial);
        Report(kActionStuckText);
        MyShowMessage(kActionStuckText, "");
        return;
    }
    bUI_Busy = false;
    bool shown = false;   // the pages were drawn again from the set
    try {
        if (kind == PARA_MSG_SUCCESS) {
            switch (action) {
            case CParaM_Thread::ACT_READ_WHOLE:
                if (pDev) pDev->HWC_Apply_To_Para_System();
                shown = true;
                Show_Rebuilt_Set();
                UI_Update_Para_OP_Status();
                MyShowMessage(Msg(27, "Read from Driver OK !"), "");
                break;
            case CParaM_Thread::ACT_WRITE_MODIFIED:
            case CParaM_Thread::ACT_WRITE_ALL:
            case CParaM_Thread::ACT_WRITE_PM:
            case CParaM_Thread::ACT_WRITE_NORMAL:
                UI_Update_Para_OP_Status();
                MyShowMessage(Msg(28, "OK!"), "");
                break;
            case CParaM_Thread::ACT_COMPARE_SA:
                for (const std::string& t : CmpSet.lstResult) To_Message_Window(t);
                To_Message_Window(Msg(49, "Parameters Compare Finished !"));
                break;
            case CParaM_Thread::ACT_CONVERT:
                ParaCVT_Show_Result_Info(&CvtOpt);
                {
                    CParaM_DS_Guard guard(&ParaMWorker);
                    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
                    if (!CvtOpt.pTargetWorker || !ParaMWorker.Copy_Whole(*CvtOpt.pTargetWorker))
                        throw platform::app_error("Copy from the targe ParaM_Worker!");
                }
                shown = true;
                Show_Rebuilt_Set();
                UI_Show_Busy_Window(false, "");
                UI_Set_Progress(1000, 10);
                break;
            case CParaM_Thread::ACT_COMPARE_MA:
                CMP_UI_Show_CMP_Page();
                for (const std::string& t : out.ResultList) To_Message_Window(t);
                To_Message_Window(Msg(49, "Parameters Compare Finished !"));
                break;
            case CParaM_Thread::ACT_COPY_BY_AXIS:
                shown = true;
                Show_Rebuilt_Set();
                UI_Update_Para_OP_Status();
                break;
            case CParaM_Thread::ACT_READ_BY_OPTION:
                if (pParaThread) UI_Flash_Para_Status_By_Read_Opt(pParaThread->ReadOpt);
                for (const std::string& t : out.ResultList) To_Message_Window(t);
                To_Message_Window("Parameters Reading Finished !");
                break;
            case CParaM_Thread::ACT_LOAD_CONFIG:
                shown = true;
                Show_Rebuilt_Set();
                break;
            case CParaM_Thread::ACT_MANUAL_BK_FILE:
                MyShowMessage("Generate the manual backup para file successfully!", "");
                break;
            default: break;
            }
        } else {
            // A failed read-all or configuration load has emptied or half-filled the set.
            if (action == CParaM_Thread::ACT_READ_WHOLE || action == CParaM_Thread::ACT_LOAD_CONFIG) {
                shown = true;
                Show_Rebuilt_Set();
            }
            // The detail says first what happened on the link (a drive that did not answer),
            // the operations' own text after it.
            auto report = [&](const std::string& main_text) {
                Dlg_Msg_Detail_Info(main_text, Comm_Failure_Explained(out.sErrMsg));
            };
            switch (action) {
            case CParaM_Thread::ACT_READ_WHOLE:
                report(Msg(258, "Reading all parameters from the drive failed!"));
                break;
            case CParaM_Thread::ACT_WRITE_MODIFIED:
            case CParaM_Thread::ACT_WRITE_ALL:
            case CParaM_Thread::ACT_WRITE_PM:
            case CParaM_Thread::ACT_WRITE_NORMAL:
                UI_Show_Msg_List(out.FailedList);
                UI_Update_Para_OP_Status();
                report(Write_Summary());
                break;
            case CParaM_Thread::ACT_COMPARE_SA: report(Msg(262, "Compare failed!")); break;
            case CParaM_Thread::ACT_CONVERT: report(Msg(263, "Convert failed!")); break;
            case CParaM_Thread::ACT_COMPARE_MA: report(Msg(264, "Compare values failed! ")); break;
            case CParaM_Thread::ACT_COPY_BY_AXIS: {
                std::string main_text = Msg(265, "Copy values failed! ") + "<br>";
                UI_Show_Msg_List(out.FailedList);
                if (pParaThread && pParaThread->CopyAxisOpt.bWriteToDrive) {
                    UI_Update_Para_OP_Status();
                    main_text += Write_Summary();
                }
                report(main_text);
                break;
            }
            case CParaM_Thread::ACT_READ_BY_OPTION: report(Msg(266, "Reading parameters failed!")); break;
            case CParaM_Thread::ACT_LOAD_CONFIG: report(Msg(267, "Loading parameter config. failed!")); break;
            case CParaM_Thread::ACT_MANUAL_BK_FILE: report("Generating Manual BK File failed!"); break;
            default: break;
            }
        }
    } catch (const std::exception& e) {
        // The set may have been emptied by a copy that raised: the pages follow it before
        // the report.
        if (!shown && Rebuilds_Set(action)) Show_Rebuilt_Set();
        Report(e.what());
    }
    bUI_Busy = false;
    if (bShowAfterAction) {
        bShowAfterAction = false;
        UI_Show_ParaM_Worker();
    }
}

void TParaM_Editor_F::Hold_Stuck_Action(int32_t action, uint64_t serial)
{
    bUI_Busy = true;
    nStuckAction = action;
    nStuckSerial = serial;
    ToolBarPara->setEnabled(false);
}

void TParaM_Editor_F::End_Stuck_Action()
{
    const int32_t action = nStuckAction;
    nStuckSerial = 0;
    nStuckAction = 0;
    bUI_Busy = false;
    ToolBarPara->setEnabled(true);
    // The action may have emptied or rebuilt the set under the pages.
    if (Rebuilds_Set(action)) {
        bShowAfterAction = false;
        Show_Rebuilt_Set();
    } else if (bShowAfterAction) {
        bShowAfterAction = false;
        UI_Show_ParaM_Worker();
    }
}
