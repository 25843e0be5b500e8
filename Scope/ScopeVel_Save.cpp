// The scope window's save button: the save-preference page, then the capture as the plot's
// bitmap, as a scope file of the current version, or together with the drive's parameters
// as a ".parscp" archive.
//
// The archive's parameter part is read from the drive on the parameter thread while the
// wait window shows, so a read of many seconds never stalls the window; everything after
// it (the two work files and the packing) runs here, under the archive work folder's lock
// from before the first work file is written until the packing has returned, since other
// operations extract and pack under the same fixed names.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/ScopeVel_Pages.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "device/Device.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Thread.h"
#include "param/CParaM_Worker.h"
#include "param/File_API.h"
#include "param/ParaM_Action_Options.h"
#include "param/ParaM_Messages.h"
#include "param/TParaM_Form_F.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>

using namespace scopevel;

namespace {

constexpr const char* kSaveSection = "ScopePVel";
constexpr const char* kScopeFilter =
    "Scope File [ *.scp ] (*.scp);;Text File [*.txt] (*.txt);;Bmp File [*.bmp] (*.bmp);;ALL [*.*] (*)";
constexpr const char* kParScpFilter = "Scope Par File [ *.parscp ] (*.parscp)";
// The mark a capture saved without the drive's parameters carries in its title.
constexpr const char* kParametersNotRead = "[drive parameters not read]";

int read_setting(const char* key, int def)
{
    return IniCfg::pAppIni ? IniCfg::pAppIni->ReadInteger(kSaveSection, key, def) : def;
}

// The extension of the name's last part, blanks trimmed and lower-cased (".scp").
std::string trimmed_lower_extension(const std::string& name)
{
    std::string ext = std::filesystem::path(name).extension().string();
    const auto not_blank = [](unsigned char c) { return !std::isspace(c); };
    ext.erase(ext.begin(), std::find_if(ext.begin(), ext.end(), not_blank));
    ext.erase(std::find_if(ext.rbegin(), ext.rend(), not_blank).base(), ext.end());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

} // namespace

std::string TScopeVel_F::Ask_Save_Name(const std::string& filter, const std::string& def_ext,
                                       const std::string& offered)
{
    dlgSave_Filter = filter;
    dlgSave_DefExt = def_ext;
    std::string name = ss(prompt().save_file_name_unconfirmed(this, QString(), qs(offered), qs(filter)));
    if (name.empty()) return name;
    // The dialog's default extension is added to a name typed without one.
    if (!def_ext.empty() && std::filesystem::path(name).extension().empty()) name += "." + def_ext;
    return name;
}

bool TScopeVel_F::Confirm_Overwrite(const std::string& name)
{
    std::error_code ec;
    if (!std::filesystem::exists(name, ec)) return true;
    return prompt().message_box(this, QMessageBox::Question, QApplication::applicationName(),
                                qs(msg(0, "File already Existed ! Overwrite ?")),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TScopeVel_F::Save_Plot_Bitmap(const std::string& name)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!Plot_Image().save(&buf, "BMP")) fail_with("The plot can't be made into a bitmap!");
    std::string why;
    if (!platform::write_whole_file(name, std::string_view(bytes.constData(), size_t(bytes.size())), &why))
        fail_with("Can't write the bitmap file " + name + " ! : " + why);
}

void TScopeVel_F::tbSaveClick()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    const auto show_ask_tick = [this](int ask) {
        const QSignalBlocker quiet(cbScopeSaveOptionFlag);
        cbScopeSaveOptionFlag->setChecked(ask != 0);
    };
    try {
        const int ask = read_setting("AskScopeSaveOption", 1);
        if (ask == 1) {
            if (!ParaM_Form_F) fail_with("The setting dialog is not available!");
            ST_PARA_DLG_OPT opt;
            opt.pDevice = Dev();
            if (ParaM_Form_F->OpenParaDlg(701, &opt) != mr::Ok) {
                UI_Show_Progress(-1);
                show_ask_tick(read_setting("AskScopeSaveOption", ask));
                return;
            }
        }
        // The tick follows a "do not ask again" given on the page.
        show_ask_tick(read_setting("AskScopeSaveOption", ask));

        const bool scope_only = read_setting("ScopeSaveOption", 0) != 0;
        // With "Auto make up file name" ticked the dialog offers a name made of the device
        // and the capture (model, rate, the used channels' sources).
        std::string offered;
        if (pPage_SP_Funt && pPage_SP_Funt->cbxAutoScpName->isChecked())
            offered = pScope_Worker->Get_Default_File_Name();
        const std::string name = scope_only ? Ask_Save_Name(kScopeFilter, "scp", offered)
                                            : Ask_Save_Name(kParScpFilter, "parscp", offered);
        if (name.empty()) {
            UI_Show_Progress(-1);
            return;
        }
        UI_Show_Progress(-2);
        if (!Confirm_Overwrite(name)) {
            UI_Show_Progress(-1);
            return;
        }
        pScope_Worker->asTitle = ss(edTitle->text());

        const std::string ext = trimmed_lower_extension(name);
        if (ext == ".bmp") {
            Save_Plot_Bitmap(name);
        } else if (ext == ".parscp") {
            if (!Save_As_ParScp(name)) {
                UI_Show_Progress(-1);
                return;
            }
        } else {
            // ".txt" too: the name is the user's, the content a scope file.
            CScope_File_FV2001 file;
            if (!file.Save_As_Scp_File_FV2001(pScope_Worker.get(), name)) {
                UI_Show_Progress(-1);
                MyShowMessage("Save as SCP FV2001 failed!", "");
                return;
            }
        }
        UI_Show_Progress(-1);
        MyShowMessage(msg(7, "Scope Data File Save OK !"), "");
    } catch (const std::exception& e) {
        UI_Show_Progress(-1);
        Dlg_Msg_Detail_Info("Failed to save the scope file!", e.what());
    }
}

bool TScopeVel_F::Save_As_ParScp(const std::string& name)
{
    ErrMsg::Log_Trace("TScopeVel_F::Save_As_ParScp(): " + name);
    const std::string dir = Get_Zip_Temp_Dir();
    if (dir.empty()) fail_with("Unable to access the temp direction for *.parscp files!");
    const std::string par_file = dir + "parTemp.par";
    const std::string scp_file = dir + "scpTemp.scp";

    auto ds = std::make_unique<CParaM_Worker>();
    std::string why;
    const bool read = Read_Para_Behind_Wait(ds.get(), why);
    // A set the thread still held when the wait gave up is left to it, never freed under it.
    if (!bParaRead_Released) (void)ds.release();
    if (!read) return Save_Capture_Without_Parameters(name, why.empty() ? "Read the parameters failed!" : why);

    std::string temp_failure;
    {
        // The work folder's fixed names are ours from the first work file to the archive.
        std::lock_guard folder(File_API::Work_Folder_Lock());
        CParaM_Function fn;
        if (!fn.Save_Para_Files(pDevice, ds.get(), par_file))
            fail_with("Save the temp parameters as files failed!" + fn.Get_Last_Error());
        CScope_File_FV2001 file;
        if (!file.Save_As_Scp_File_FV2001(pScope_Worker.get(), scp_file)) {
            temp_failure = "Save as temp SCP FV2001 failed! : \n\n" + file.strLastErr;
        } else if (!fn.Save_As_ParScp_Files(par_file, scp_file, name)) {
            fail_with("Save as *parscp files failed! :\n\n" + fn.Get_Last_Error());
        }
    }
    if (!temp_failure.empty()) {
        // Shown after the lock is let go: the box runs an event loop.
        MyShowMessage(temp_failure, "");
        return false;
    }
    return true;
}

bool TScopeVel_F::Save_Capture_Without_Parameters(const std::string& name, const std::string& why)
{
    // The capture in memory is not lost with the drive's parameters: offered as a scope file
    // of its own beside the archive's name, its title marking the parameters as not read.
    const std::string scp_name = std::filesystem::path(name).replace_extension(".scp").string();
    const QString question = qs("The drive's parameters could not be read:\n" + why +
                                "\n\nSave the capture without them as\n" + scp_name + " ?");
    if (prompt().message_box(this, QMessageBox::Question, QApplication::applicationName(), question,
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        fail_with(why);
    if (!Confirm_Overwrite(scp_name)) return false;
    const std::string title = pScope_Worker->asTitle;
    pScope_Worker->asTitle = (title.empty() ? std::string() : title + " ") + kParametersNotRead;
    CScope_File_FV2001 file;
    const bool ok = file.Save_As_Scp_File_FV2001(pScope_Worker.get(), scp_name);
    pScope_Worker->asTitle = title;
    if (!ok) fail_with("Save as SCP FV2001 failed! : " + file.strLastErr);
    return true;
}

bool TScopeVel_F::Read_Para_Behind_Wait(CParaM_Worker* ds, std::string& why)
{
    why.clear();
    if (!pDevice) {
        why = "The device is null!";
        return false;
    }
    if (!pParaThread) pParaThread = std::make_unique<CParaM_Thread>(true);
    bParaRead_Done = false;
    bParaRead_Ok = false;
    bParaRead_Released = true;
    strParaRead_Err.clear();
    pParaThread->hNotifyWnd = Handle();
    pParaThread->pDevice = pDevice;
    if (!pParaThread->Resume_Action(CParaM_Thread::ACT_READ_WHOLE, ds)) {
        why = pParaThread->Get_Request_Error();
        return false;
    }
    if (MSG_F) {
        // Closed by the result's notice only (Para_Thread_Notice).
        bParaWait_Shown = true;
        MSG_F->Start(4, true);
        bParaWait_Shown = false;
    }
    // The data set is the thread's until its result has come: without a wait window (or
    // one closed early) the window still waits here for it.
    if (!bParaRead_Done) {
        QEventLoop loop;
        para_wait_loop_ = &loop;
        loop.exec();
        para_wait_loop_ = nullptr;
    }
    if (!bParaRead_Ok) why = strParaRead_Err;
    return bParaRead_Ok;
}

void TScopeVel_F::Para_Thread_Notice(intptr_t wparam, intptr_t lparam)
{
    if (wparam == intptr_t(PARA_MSG_PROGRESS)) {
        if (bParaWait_Shown && MSG_F) MSG_F->Set_Progress(int(lparam));
        return;
    }
    if (wparam != intptr_t(PARA_MSG_SUCCESS) && wparam != intptr_t(PARA_MSG_FAILURE)) return;
    if (lparam != CParaM_Thread::ACT_READ_WHOLE || !pParaThread) return;
    CParaM_Thread::Action_Outputs out;
    if (pParaThread->Take_Outputs(out)) {
        // The result comes while the action still holds the set.
        bParaRead_Released = pParaThread->Wait_Action_Ended(out, std::chrono::seconds(30));
        strParaRead_Err = out.sErrMsg;
    }
    bParaRead_Ok = wparam == intptr_t(PARA_MSG_SUCCESS) && bParaRead_Released;
    if (!bParaRead_Released) strParaRead_Err = "The parameter read did not end!";
    bParaRead_Done = true;
    if (bParaWait_Shown && MSG_F) MSG_F->Stop();
    if (para_wait_loop_) para_wait_loop_->quit();
}
