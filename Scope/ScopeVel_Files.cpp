// The scope window's scope files: opening a ".scp" file or a ".parscp" archive into the
// window, keeping the channels' look across the load; the save in the older version; the
// tick that asks for the save preference.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_XY.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "param/File_API.h"
#include "Scope/Scope_File_FV1.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QPushButton>
#include <filesystem>

#include <QCheckBox>

#include <algorithm>
#include <memory>

using namespace scopevel;

void TScopeVel_F::tbOpenClick()
{
    if (Is_Scope_Running()) return;
    try {
        const QString file = prompt().open_file_name(
            this, QString(), QString(),
            "Scope File [ *.scp;*.parscp ] (*.scp *.parscp);;Scope File [ *.scp ] (*.scp);;Scope Par File [ *.parscp ] (*.parscp)");
        if (file.isEmpty()) return;
        Load_Scope_File(ss(file));
    } catch (const std::exception& e) {
        UI_Show_Progress(-1);
        bEnable_Draw = true;
        Dlg_Msg_Detail_Info(msg(2, "Load Scope Data File Error !"), e.what());
    }
}

bool TScopeVel_F::Keep_CH_Show_Colors(CSCOPE_WORKER* worker, ST_CH_VIEW_BACKUP& backup)
{
    backup.vShow.clear();
    backup.vColor.clear();
    if (!worker) return true;
    for (int32_t i = 0; i < worker->Get_CH_Count(); ++i) {
        const CSCP_CHITEM_II* ch = worker->Get_CH(i);
        backup.vShow.push_back(ch && ch->Show);
        backup.vColor.push_back(ch ? ch->nColor : 0);
    }
    return true;
}

bool TScopeVel_F::Restore_CH_Show_Colors(CSCOPE_WORKER* worker, const ST_CH_VIEW_BACKUP& backup)
{
    if (!worker) return true;
    if (backup.vShow.size() < backup.vColor.size()) return false;
    const size_t n = std::min(backup.vColor.size(), size_t(std::max(worker->Get_CH_Count(), 0)));
    for (size_t i = 0; i < n; ++i) {
        CSCP_CHITEM_II* ch = worker->Get_CH(int32_t(i));
        if (!ch) continue;
        // A channel the file does not use is never shown.
        ch->Show = backup.vShow[i] && ch->Used;
        ch->nColor = backup.vColor[i];
    }
    return true;
}

bool TScopeVel_F::Load_Scope_File(const std::string& name)
{
    if (!pScope_Worker) return false;
    try {
        UI_Show_Progress(-2);
        // The file is read into a capture of its own first: a file that cannot be read
        // leaves the capture on screen as it was, and its one message says why.
        auto loaded = std::make_unique<CSCOPE_WORKER>();
        File_API api;
        if (!api.Load_Scope_File(loaded.get(), name)) fail_with("Loading SCP FV2001 failed! :" + api.strLastErr);
        bEnable_Draw = false;
        ST_CH_VIEW_BACKUP backup;
        Keep_CH_Show_Colors(pScope_Worker.get(), backup);
        Clear_Scope(cbKeepSameSize->isChecked());
        if (pPage_XYchart) pPage_XYchart->Reset_XY_Charts();
        BallBar_Clear_Data();
        // The window's virtual channels stay, emptied as the clear left them.
        for (const CSCP_CHITEM_II* v : pScope_Worker->VCH_List) loaded->Add_VCH(v);
        *pScope_Worker = *loaded;
        pScope_Worker->Take_Capture_Record(*loaded);
        File_API::Set_Scope_File_Name(pScope_Worker.get(), name);
        loaded.reset();
        Restore_CH_Show_Colors(pScope_Worker.get(), backup);
        bEnable_Draw = true;
        UI_Show_Scope_Settings(true);
        setWindowTitle(qs(File_Caption()));
        Notify_XY_Chart_Action(11, 0);
        UI_Show_Progress(-1);
        if (ckbShowInPCtime->isChecked() && !pScope_Worker->bShowInPCtime) {
            // Unticked without its click handler, so that nothing else changes.
            ckbShowInPCtime->setChecked(false);
            Add_Msg_Time("There is no PC time record in the file! ");
        }
        return true;
    } catch (const std::exception& e) {
        UI_Show_Progress(-1);
        bEnable_Draw = true;
        Dlg_Msg_Detail_Info(msg(2, "Load Scope Data File Error !"), e.what());
    }
    return false;
}

void TScopeVel_F::cbScopeSaveOptionFlagClick()
{
    if (!IniCfg::pAppIni) return;
    IniCfg::pAppIni->WriteInteger("ScopePVel", "AskScopeSaveOption", cbScopeSaveOptionFlag->isChecked() ? 1 : 0);
    IniCfg::pAppIni->UpdateFile();
}

void TScopeVel_F::btSaveFV1Click()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        // The save dialog keeps this filter for its next use (the spreadsheet export's).
        const QString file = qs(Ask_Save_Name(
            "Scope File [ *.scp ] (*.scp);;Text File [*.txt] (*.txt);;Bmp File [*.bmp] (*.bmp);;ALL [*.*] (*)", "scp"));
        if (file.isEmpty()) {
            UI_Show_Progress(-1);
            return;
        }
        std::error_code ec;
        if (std::filesystem::exists(ss(file), ec) &&
            prompt().message_box(this, QMessageBox::Question, QApplication::applicationName(),
                                 qs(msg(0, "File already Existed ! Overwrite ?")),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            UI_Show_Progress(-1);
            return;
        }
        pScope_Worker->asTitle = ss(edTitle->text());
        Scope_File_FV1 writer;
        writer.asSoftwarePrefix = "CVT";
        if (!writer.Save_Scope_Data_V1002(pScope_Worker.get(), ss(file))) {
            MyShowMessage("Save as SCP FV2001 failed!", "");
            return;
        }
        MyShowMessage(msg(7, "Scope Data File Save OK !"), "");
    } catch (const std::exception& e) {
        UI_Show_Progress(-1);
        Dlg_Msg_Detail_Info("Failed to save the scope file!", e.what());
    }
}
