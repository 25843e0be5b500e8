// The parameter editor's commands for the backup parameter files a drive of the Kip family
// keeps in its FTP area ("/lua"): having the drive write its manual backup file, and
// fetching the manual or the crisis backup file to a file the user chooses. The editor
// neither opens nor checks these files; it only stores them.
//
// The generation is an action of the worker thread behind the wait window. A download
// runs on this thread: the file handshake waits for the drive (at most its 60 s) and the
// FTP transfer is bounded by the client's time-outs; the user started it and waits for its
// box. The transfer writes a temporary file and renames it only when complete, so a failed
// download leaves a file at the chosen path as it was.
#include "param/TParaM_Editor_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Thread.h"
#include "platform/Error.h"

#include <QToolButton>

#include <filesystem>
#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";

// The drive's file commands of the two downloads.
constexpr int32_t kFetchManualFile = 0x0903;
constexpr int32_t kFetchCrisisFile = 0x0803;

std::string Global(int id, const char* def) { return IniCfg::Get_Global_Value_Text(id, def); }

bool On_Line(DEVICE_APP* dev) { return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

} // namespace

// ---------------- the manual backup file on the drive ----------------

void TParaM_Editor_F::tbGenManualBkFClick()
{
    try {
        if (!On_Line(pDev)) throw platform::app_error(Global(105, "It's Off-Line now! Please Set it On-Line!"));
        if (pDev->Is_Scope_Running()) {
            MyShowMessage(Global(1, "Scope is Running!"), "");
            return;
        }
        bUI_Busy = true;
        if (!Thrd_Resume(CParaM_Thread::ACT_MANUAL_BK_FILE)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, tbGenManualBkF->toolTip().toStdString());
    } catch (const std::exception& e) {
        Busy_Ends();
        UI_Show_Busy_Window(false, "");
        Report(e.what());
        Dlg_Msg_Detail_Info("Generate the manual backup para file failed!", e.what());
    }
}

// ---------------- downloads ----------------

void TParaM_Editor_F::tbDownBkFClick()
{
    Download_Backup_File("tbDownBkFClick", kFetchManualFile, "kip_par_manual.par",
                         "Download the manual backup para file successfully!",
                         "Download the manual backup para file failed!");
}

void TParaM_Editor_F::tbDownCrisisBkFClick()
{
    Download_Backup_File("tbDownCrisisBkFClick", kFetchCrisisFile, "kip_par_backup.par",
                         "Download the crisis backup para file successfully!",
                         "Download the crisis backup para file failed!");
}

void TParaM_Editor_F::Download_Backup_File(const char* method, int32_t command, const char* drive_file,
                                           const char* done_text, const char* failed_text)
{
    try {
        // The dialog asks itself before an existing file is chosen.
        const QString chosen =
            prompt().save_file_name(this, QString::fromStdString(IniCfg::Get_Msg(kSection, 35, "Save to Parameter file")),
                                    QString(), Save_Filter());
        if (chosen.isEmpty()) return;
        std::string file = chosen.toStdString();
        // The default extension: the dialog confirmed the name as typed, so the question
        // it would have asked for the extended name is asked here.
        if (!std::filesystem::path(file).has_extension()) {
            file += ".par";
            if (!Confirm_Overwrite(file)) return;
        }
        if (!pDev) throw platform::app_error("The device is null!");
        if (pDev->CMD_write_para_file_action_cmd(command) != CParaM_Thread::FILE_CMD_READY)
            throw platform::app_error(pDev->Get_Last_Error());
        if (!pDev->FTP_Download_File(drive_file, std::filesystem::path(file)))
            throw platform::app_error(pDev->Get_Last_Error());
        MyShowMessage(done_text, "");
    } catch (const std::exception& e) {
        Report(method, e.what(), __LINE__);
        Dlg_Msg_Detail_Info(failed_text, e.what());
    }
}
