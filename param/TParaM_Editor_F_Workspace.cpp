// The parameter editor's check of its data set (the workspace) against the connected drive,
// shown in the blinking note line above the pages at every tick of the main window's status
// timer, and its handling of the device going on or off line: a fresh read of the whole set,
// or the set read earlier marked as no longer current (load source 5, drawn in purple).
#include "param/TParaM_Editor_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/IniFile.h"

#include <QLabel>

#include <string>

namespace {

// One count for every editor window: its parity picks the note's background, so every
// note blinks in step with the status timer.
int nWorkspaceCheckCount = 0;

// The data set read earlier from the drive, not read again since the device came on line.
constexpr int32_t kSourceStale = 5;

// Windows colours clYellow, clOlive and clPurple.
const char* const kYellow = "#ffff00";
const char* const kOlive = "#808000";
const QColor kPurple(0x80, 0x00, 0x80);

bool On_Line(const DEVICE_APP* dev) { return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

} // namespace

bool TParaM_Editor_F::Check_Workspace_Match_Device()
{
    ++nWorkspaceCheckCount;
    std::string text;
    bool show = true;
    bool fresh_source = false;
    {
        // The running action of this editor (bUI_Busy) or of another window's thread on the
        // same set (the guard refused) changes the set meanwhile: nothing is compared, and
        // the source shown is the one seen last.
        CParaM_DS_Guard guard(&ParaMWorker);
        if (guard) {
            nNoteLoadSrc = ParaMWorker.nParaLoadSrc;
            fresh_source = true;
        }
        if (bUI_Busy || !guard || !On_Line(pDev)) {
            show = false;
        } else {
            const DEV_INF& work = ParaMWorker.DevInf;
            const DEV_INF& drive = pDev->DevInf;
            if (!work.Is_Same_Model(drive))
                text = IniCfg::Get_Msg("ALL", 84, "The servo type is not the same!");
            else if (!work.Is_Same_Version(drive))
                text = IniCfg::Get_Msg("ParaList_F", 8, "Version of Workspace is NOT Equal to the Driver's !");
            else if (work.nRL != drive.nRL)
                text = IniCfg::Get_Msg("ALL", 83, "Motor Type is not the same!");
            else {
                text = " ";
                show = false;
            }
            if (!ParaMWorker.Is_Loaded_From_Drive()) {
                text = IniCfg::Get_Msg("ALL", 85, "Not from Drive!!") + text;
                show = true;
            }
        }
    }
    stNoteInfo->setText(QString::fromStdString(text + " :" + std::to_string(nNoteLoadSrc)));
    stNoteInfo->setStyleSheet(QString("QLabel { color: red; background: %1; }")
                                  .arg(nWorkspaceCheckCount % 2 == 0 ? kYellow : kOlive));
    stNoteInfo->setVisible(show);
    if (fresh_source && nNoteLoadSrc == kSourceStale)
        for (ST_GROUP_UI* page : ParaGroupUIList)
            if (page && page->pGridFrame && page->pGridFrame->strgPara) page->pGridFrame->Set_Font_Color(kPurple);
    return true;
}

void TParaM_Editor_F::Notify_OnOff_Line(bool on_line)
{
    Add_Msg_Time(std::string("Got on-off notify! bOnLineStatus=") + (on_line ? "1" : "0"));
    if (!on_line) return;
    bool load = true;
    platform::IniFile* ini = IniCfg::pAppIni;
    const bool ask = !ini || ini->ReadBool("Para_Property", "Auto_Load_Ask", true);
    if (ask) {
        load = false;
        Para_Editor_Dialog_Forms* dialogs = Dialogs();
        if (dialogs && pDev && dialogs->Dialog_Ask_Load(*pDev, pDev->Get_ParaM_Worker()) == mr::Ok) {
            dialogs->Dialog_Save_Load_Option();
            bool ask_again = true;
            dialogs->Dialog_Get_Load_Option(load, ask_again);
        }
    } else {
        load = !ini || ini->ReadBool("Para_Property", "Auto_Load_In_OnLine", true);
    }
    if (load) {
        tbReadParaClick();
        return;
    }
    // The values stay, but they are no longer known to be the drive's.
    CParaM_DS_Guard guard(&ParaMWorker);
    if (guard && ParaMWorker.Is_Loaded_From_Drive()) ParaMWorker.Set_Para_Load_Src(kSourceStale);
}
