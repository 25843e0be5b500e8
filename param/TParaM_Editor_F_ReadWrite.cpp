// The parameter editor's reading and writing of all parameters: the checks on the
// user-interface thread, then one action of the worker thread behind the modal wait window.
#include "param/TParaM_Editor_F.h"

#include "Communication/BASE_COMM.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Thread.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QToolButton>

#include <string>
#include <vector>

namespace {

constexpr const char* kSection = "ParaList_F";

std::string Global(int id, const char* def) { return IniCfg::Get_Global_Value_Text(id, def); }

// A null device and a device without a communication object both count as off-line. Callers may
// dereference the device once this has returned true.
bool On_Line(DEVICE_APP* dev) { return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

} // namespace

// ---------------- read ----------------

void TParaM_Editor_F::tbReadParaClick()
{
    // The same two slots, 1 and 2, go to Debug_Show_TT below. The read catches its own exceptions,
    // so the second tick is also taken after a failed start.
    ErrMsg::TT[1] = platform::tick_count();
    Do_Read_Whole_Para();
    ErrMsg::TT[2] = platform::tick_count();
    ErrMsg::Debug_Show_TT(1, 2, "Read all time:");
}

// Checks the connection and the scope, resumes the worker thread, then opens the wait window. A
// running scope is a plain refusal that returns before anything has started, so there is nothing
// to undo; the other failures are thrown and end in the catch.
void TParaM_Editor_F::Do_Read_Whole_Para()
{
    try {
        if (!On_Line(pDev)) throw platform::app_error(Global(105, "It's Off-Line now! Please Set it On-Line!"));
        if (pDev->Is_Scope_Running()) {
            MyShowMessage(Global(1, "Scope is Running!"), "");
            return;
        }
        // A refused start returns false and leaves its reason in the shared Last_Err_Text, which
        // is taken at once into the exception. The wait window opens only after the start has
        // succeeded.
        if (!Thrd_Resume(CParaM_Thread::ACT_READ_WHOLE)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, tbReadPara->toolTip().toStdString());
    } catch (const std::exception& e) {
        // Runs however far the try got, so it undoes the busy state and the wait window in either
        // case. The message box comes last because it waits for the user, and the wait window must
        // be gone by then.
        Busy_Ends();
        UI_Show_Busy_Window(false, "");
        UI_Update_Para_OP_Status();
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// ---------------- write ----------------

void TParaM_Editor_F::tbWriteParaClick()
{
    // Checks run from cheap to costly: connection, thread, data set, scope, dialog, drive
    // identity. Each early return comes before the conversion and the wait window, so it leaves no
    // busy state behind.
    try {
        if (!On_Line(pDev)) throw platform::app_error(Global(105, "It's Off-Line now! Please Set it On-Line!"));
        if (!pParaThread) throw platform::app_error("The parameter thread is not ready!");
        bool nothing = false;
        DEV_INF set_inf;   // the set's identity, read under the guard for the checks below
        {
            // The guard covers just these reads. The result is kept in two locals so that the
            // message boxes and the dialog below, which run event loops, open after the set has
            // been let go.
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            nothing = !ParaMWorker.Is_Para_Loaded() || ParaMWorker.Has_No_Values();
            set_inf = ParaMWorker.DevInf;
        }
        if (nothing) {
            MyShowMessage(IniCfg::Get_Msg("ALL", 63, "The current parameters are not loaded formally!") + "\n\n" +
                              IniCfg::Get_Msg("ALL", 64, "Please load parameters from the Servo or from a file firstly!"),
                          "");
            return;
        }
        if (pDev->Is_Scope_Running()) {
            MyShowMessage(Global(1, "Scope is Running!"), "");
            return;
        }
        Para_Editor_Dialog_Forms* dialogs = Dialogs();
        if (!dialogs || !dialogs->Dialog()) throw platform::app_error("The parameter dialog is not ready!");
        // Any result but 1 counts as cancelled and ends the command without a message.
        if (dialogs->Dialog_Open(20, *pDev, &ParaMWorker) != 1) return;
        std::vector<int32_t> stations;
        int32_t choice = 0;
        // The choice is itself an action number of the worker thread: it is compared with
        // ACT_WRITE_ALL below and handed unchanged to Thrd_Resume.
        if (!dialogs->Dialog()->Get_Write_Opt(stations, choice))
            throw platform::app_error(dialogs->Dialog()->Get_Last_Error());
        // This is a warning and not a refusal: the write goes on after it. The support flag is
        // tested first, so a device without the feature is not asked.
        if (pDev->PW_Support_Protection && pDev->CMD_Is_PW_Protected_Enabled())
            MyShowMessage(Global(28, "Password protection has been enabled!") + "\n" +
                              Global(25, "Write parameters to Drive would fail!"),
                          "");
        bool convert = false;
        // Only a write of everything compares identities. Other choices skip this block and are
        // never converted.
        if (choice == CParaM_Thread::ACT_WRITE_ALL) {
            DEV_INF drive;
            if (!pDev->CMD_Read_DEV_INF(0, drive))
                throw platform::app_error("Reading the drive's identity failed!<br>" + pDev->Get_Last_Error());
            if (!drive.Is_Same_Series(set_inf))
                throw platform::app_error("The drive is not of the series of the parameters!<br>" +
                                          IniCfg::Get_Msg(kSection, 9, "Workspace is :") +
                                          set_inf.Get_Product_Name() + "<br>" +
                                          IniCfg::Get_Msg(kSection, 10, "Driver is :") + drive.Get_Product_Name());
            // Another series was refused above, while another version only asks. With the same
            // series but a different version, No returns with nothing written and Yes sets the
            // flag for the conversion below; the Kip family skips the question.
            if (!pDev->DevInf.Is_Kip_Family() && !drive.Is_Same_Version(set_inf)) {
                const std::string text =
                    IniCfg::Get_Msg(kSection, 8, "Version of Workspace is NOT Equal to the Driver's !") + "\n\n" +
                    IniCfg::Get_Msg(kSection, 66,
                                    "Convert it to the same version with the Drive and download it to Drive ? ") +
                    "\n\n" + IniCfg::Get_Msg(kSection, 9, "Workspace is :") + set_inf.Get_Version_Text() +
                    " \n" + IniCfg::Get_Msg(kSection, 10, "Driver is :") + drive.Get_Version_Text();
                const auto answer = prompt().message_box(
                    this, QMessageBox::Question, QString::fromStdString(IniCfg::Get_Msg(kSection, 12, "Write Parameters")),
                    QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No);
                if (answer != QMessageBox::Yes) return;
                convert = true;
            }
        }
        // The conversion replaces the content of ParaMWorker, so it must be finished before the
        // thread is resumed. The stations are set before the resume for the same reason: the
        // thread may start on them at once.
        if (convert) Convert_Before_Write();
        ParaFun.Clear_Failed_List();
        pParaThread->Set_Write_Opt(stations);
        if (!Thrd_Resume(choice)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, tbWritePara->toolTip().toStdString());
    } catch (const std::exception& e) {
        // Also catches what Convert_Before_Write throws; that method sets the busy flag and leaves
        // it to this handler to end it on failure.
        UI_Show_Busy_Window(false, "");
        Busy_Ends();
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// Converts into a separate target set, lets the user confirm the result, then copies it over the
// editor's set. Every failure is thrown, so the caller does not go on to start the write.
void TParaM_Editor_F::Convert_Before_Write()
{
    bUI_Busy = true;
    ST_PARA_CVT_OPT opt;
    opt.nCfgSrc = 2;
    opt.bUpgrade = 0;
    opt.pSourceWorker = &ParaMWorker;
    opt.pTargetWorker->Clear_Content();
    opt.pTargetWorker->DevInf = pDev->DevInf;
    opt.pTargetWorker->Create_Para_MUnit_For_Singleton();
    opt.pDevice = pDev;
    const uint32_t t0 = platform::tick_count();
    if (!ParaFun.Convert_Para_MWorker(opt)) throw platform::app_error(ParaFun.Get_Last_Error());
    Add_Msg_Time("Cvt time=" + std::to_string(platform::tick_count() - t0));
    // A false result stops here, before the copy below replaces the editor's set.
    if (!ParaCVT_Show_Result_Info(&opt)) throw platform::app_error("Convertion by user failed!");
    {
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (!ParaMWorker.Copy_Whole(*opt.pTargetWorker)) {
            // Released by hand because the redraw on the next lines must run without the guard, as
            // it does on the success path, where the block has already ended.
            guard.Release();
            // The copy frees what the pages show first: they follow the set as it stands.
            Show_Rebuilt_Set();
            throw platform::app_error("Convertion: finally copy results failed!");
        }
    }
    const uint32_t t1 = platform::tick_count();
    Show_Rebuilt_Set();
    Add_Msg_Time("UI_Show_ParaM_Worker() time=" + std::to_string(platform::tick_count() - t1));
    // The value 1000 hides the progress panel; the mode is not looked at and the stored percent
    // stays as it was.
    UI_Set_Progress(1000, 10);
}
