// The parameter editor's configuration loading (a parameter list with its ranges and
// attributes but no values, from the configuration database, a parameter file or the
// drive), the default configuration, and the smaller tool bar and popup commands: copy
// between axes, the drive password, the user-defined group dialog, the tool bar's state,
// the status panels and the page-change bookkeeping.
#include "app/App_Dialogs.h"
#include "device/Qt_Form_Registry.h"
#include "param/TParaM_Editor_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/TMSG_F.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CParaM_System.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Thread.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Form_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TPara_UDG_Dlg_F.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/Error.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <exception>
#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";

std::string Global(int id, const char* def) { return IniCfg::Get_Global_Value_Text(id, def); }

bool On_Line(DEVICE_APP* dev) { return dev && dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }

// The configuration sources of the configuration page, as the sum of its checked buttons.
constexpr int kFromDatabase = 1;
constexpr int kFromFile = 2;
constexpr int kFromDrive = 4;

std::string Identity_Text(const DEV_INF& inf) { return inf.Get_Model_Name() + ":" + inf.Get_Version_Text(); }

} // namespace

// ---------------- configuration ----------------

void TParaM_Editor_F::tbConfigClick()
{
    CParaM_Worker local;
    try {
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        if (ParaM_Form_F->OpenParaDlg(101, Get_Para_Form_Opt()) != mr::Ok) return;
        const int source = (ParaM_Form_F->rbSpec->isChecked() ? kFromDatabase : 0) +
                           (ParaM_Form_F->rbFile->isChecked() ? kFromFile : 0) +
                           (ParaM_Form_F->rbServo->isChecked() ? kFromDrive : 0);
        local.Create_Para_MUnit_For_Singleton();
        if (source == kFromDatabase) {
            {
                CParaM_DS_Guard guard(&ParaMWorker);
                if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
                local.DevInf = ParaMWorker.DevInf;
            }
            int32_t version = 0, sub_version = 0;
            ParaM_Form_F->Get_Cfg_Version(version, sub_version);
            local.DevInf.nVer = version;
            local.DevInf.nSubVer = sub_version;
            if (!ParaFun.Config_Load_From_DB(&local))
                throw platform::app_error("Load configuration from DB failed! :" + ParaFun.Get_Last_Error());
        } else if (source == kFromFile) {
            const QString file = prompt().open_file_name(this, "Select a Parameter file to Load Config ", QString(),
                                                         "Parameter File (*.par)");
            if (file.isEmpty()) throw platform::app_error("Cancel action!");
            if (!ParaFun.API_Load_Para_From_File(&local, file.toStdString()))
                throw platform::app_error("Load default config. failed! :" + ParaFun.Get_Last_Error());
            Store_File_Config(local);
        } else if (source == kFromDrive) {
            if (!On_Line(pDev)) throw platform::app_error(Global(105, "It's Off-Line now! Please Set it On-Line!"));
            if (!Thrd_Resume(CParaM_Thread::ACT_LOAD_CONFIG))
                throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
            UI_Show_Busy_Window(true, tbConfig->toolTip().toStdString());
            return;
        } else {
            throw platform::app_error(
                IniCfg::Get_Msg(kSection, 98, "Please select a correct configuration source!"));
        }

        bool before = false, copied = false, after = false;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            before = ParaMWorker.Check_Is_Content_Same(local);
        }
        Add_Msg_Time("====> Before Copy: check if the same");
        Add_Msg_Time(std::string("        >>> Check Same rlt=") + (before ? "1" : "0"));
        Add_Msg_Time("       ");
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            copied = ParaMWorker.Copy_Whole(local);
            if (copied) after = ParaMWorker.Check_Is_Content_Same(local);
        }
        if (!copied) {
            // The copy frees the units the pages show first: they follow the set as it stands.
            Show_Rebuilt_Set();
            throw platform::app_error("Failed to copy ParaMWorker");
        }
        Add_Msg_Time("====> After Copy: check if the same");
        Add_Msg_Time(std::string("        >>> Check Same rlt=") + (after ? "1" : "0"));
        Show_Rebuilt_Set();
    } catch (const std::exception& e) {
        UI_Show_Busy_Window(false, "");
        SetToolBarUsable(true);
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TParaM_Editor_F::Store_File_Config(CParaM_Worker& local)
{
    // The database serves later whole reads instead of the drive: a configuration it holds
    // for this model and version is never replaced by a file's.
    const std::string name = Identity_Text(local.DevInf);
    CPARAM_CONFIG_FILE_CFI db;
    bool exists = false;
    if (!db.Check_Config_Exist(local.DevInf, exists)) {
        Add_Msg_Time("The configuration database could not be read; the configuration of " + name +
                     " was not stored: " + db.Get_Last_Error());
    } else if (exists) {
        Add_Msg_Time("The configuration database keeps its configuration of " + name +
                     "; the file's was not stored.");
    } else if (db.Add_Config_To_DB(local)) {
        Add_Msg_Time("The configuration of " + name + " was added to the configuration database.");
    } else {
        Add_Msg_Time("Adding the configuration of " + name + " to the configuration database failed: " +
                     db.Get_Last_Error());
    }
    db.Close_Ini_File();
}

bool TParaM_Editor_F::Load_Default_Config()
{
    try {
        std::string missing;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            bool from_db = false;
            if (On_Line(pDev)) {
                ParaMWorker.DevInf = pDev->Get_Read_DevInf();
                if (!ParaMWorker.Create_Para_MUnit_For_Singleton())
                    throw platform::app_error("Create default singleton DS failed!");
                from_db = ParaFun.Config_Load_From_DB(&ParaMWorker);
            }
            if (!from_db) {
                // A new user's configuration database holds nothing yet: without a
                // configuration of the model the set stays empty and the device is still
                // usable (read it on line, open a file). One message says what is missing.
                CPARAM_CONFIG_FILE_CFI db;
                int32_t version = 0, sub_version = 0;
                if (db.Find_Latest_Version(ParaMWorker.DevInf, version, sub_version)) {
                    db.Close_Ini_File();
                    if (!ParaFun.Config_Load_Default_From_DB(&ParaMWorker))
                        throw platform::app_error(ParaFun.Get_Last_Error());
                } else {
                    // The model as the person knows it (the device list's name), not the
                    // database's key prefix.
                    missing = CParaM_System::Missing_Default_Config_Text(
                        ParaMWorker.DevInf.Get_Model_Name(), CPARAM_CONFIG_FILE_CFI::Default_File_Name().string());
                    ParaMWorker.Free_All();
                }
            }
        }
        UI_Show_ParaM_Worker();
        if (!missing.empty()) MyShowMessage(missing, "");
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
        return false;
    }
}

// ---------------- tool bar state and status bar ----------------

bool TParaM_Editor_F::SetToolBarUsable(bool enable)
{
    try {
        for (QToolButton* b : {tbOpen, tbSave, tbReadPara, tbWritePara, tbCmpaPara, tbCverPara, tbConfig})
            b->setEnabled(enable);
        tbParaPrint->setEnabled(false);
        tbParaDif->setEnabled(false);
        tbPW->setEnabled(enable && pDev && pDev->FW_ParaProtectdPW);
        if (const auto& f = Qt_Form_Registry::Host().enable_main_controls) f(enable);
        // Enabled again: no wait window outlives the busy state.
        UI_Show_Busy_Window(false, "");
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
    return true;
}

bool TParaM_Editor_F::UI_Set_Tool_Buttons_For_Model()
{
    const bool kip = ParaMWorker.DevInf.Is_Kip_Family();
    Show_Tool_Button(tbCverPara, !kip);
    Show_Tool_Button(tbConfig, !kip);
    Show_Tool_Button(tbCopyPara, kip);
    Show_Tool_Button(tbReadGroup, kip);
    return true;
}

void TParaM_Editor_F::UI_Set_Status_Panel_Text(int32_t panel, const std::string& text)
{
    if (panel < 0 || panel >= int32_t(StatusPanel.size())) return;
    StatusPanel[size_t(panel)]->setText(QString::fromStdString(text));
}

// ---------------- copy, password, user-defined group dialog ----------------

void TParaM_Editor_F::tbCopyParaClick()
{
    try {
        if (!Work_Area_Loaded()) throw platform::app_error("Data is not ready!");
        if (!pParaThread) throw platform::app_error("The parameter thread is not ready!");
        Para_Editor_Dialog_Forms* dialogs = Dialogs();
        if (!pDev || !dialogs || !dialogs->Dialog()) throw platform::app_error("The parameter dialog is not ready!");
        if (dialogs->Dialog_Open(TParaM_Setting_F::Copy, *pDev, &ParaMWorker) != mr::Ok) return;
        if (!dialogs->Dialog()->Get_Copy_Opt(pParaThread->CopyAxisOpt))
            throw platform::app_error("Getting copy options failed! : \n" + dialogs->Dialog()->Get_Last_Error());
        if (pParaThread->CopyAxisOpt.bWriteToDrive && !On_Line(pDev))
            throw platform::app_error(Global(105, "It's Off-Line now! Please Set it On-Line!"));
        if (!Thrd_Resume(CParaM_Thread::ACT_COPY_BY_AXIS)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, tbCopyPara->toolTip().toStdString());
    } catch (const std::exception& e) {
        UI_Show_Busy_Window(false, "");
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TParaM_Editor_F::tbPWClick()
{
    try {
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        ParaM_Form_F->OpenParaDlg(110, Get_Para_Form_Opt());
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

bool TParaM_Editor_F::UDG_Open_Setup_Dlg()
{
    if (ParaM_Form_F && ParaM_Form_F->lbFUP) ParaM_Form_F->lbFUP->clear();
    CUDG_SETUP setup;
    {
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) {
            Report(CParaM_DS_Guard::Busy_Text);
            MyShowMessage(CParaM_DS_Guard::Busy_Text, "");
            return false;
        }
        CUDG_SETUP& own = ParaMWorker.Get_UDG_Setup();
        own.nActiveGroupIndex = 0;
        setup.Assign(own);
    }
    // The dialog edits its own copy and hands it back through UDG_Update_Setup_From_Dlg.
    TPara_UDG_Dlg_F dlg(App_Owner(), setup, &ParaMWorker, pDev, this);
    prompt().exec_dialog(dlg);
    return true;
}

// ---------------- pages and the popup menu ----------------

void TParaM_Editor_F::pgctlParaChange()
{
    // The edit box of the page left behind is put away: its value belongs to that page.
    if (pLeftPage && pLeftPage != pgctlPara->currentWidget()) {
        for (ST_GROUP_UI* page : ParaGroupUIList) {
            if (!page || page->pTabSheet != pLeftPage) continue;
            if (page->pGridFrame && page->pGridFrame->InputEd) page->pGridFrame->InputEd->hide();
            break;
        }
    }
    pLeftPage = pgctlPara->currentWidget();
    // Only a change of the user's is remembered: while the display frees or rebuilds the
    // pages (busy, or holding the data set) the tabs come and go by program, and the
    // display chooses the page to show from the index remembered before.
    if (bUI_Busy || CParaM_DS_Guard::Held_By_This_Thread(&ParaMWorker)) return;
    const int index = pgctlPara->currentIndex();
    if (index >= 0) nLastPageIndex = index;
}

void TParaM_Editor_F::popmuParaPopup()
{
    CloseCmpResultPage1->setVisible(CMP_UI_Page_Index() >= 0);
}

void TParaM_Editor_F::tbStopClick()
{
    SetToolBarUsable(true);
}

void TParaM_Editor_F::tbHelpClick()
{
    Show_Help_Topic(1025);
}

void TParaM_Editor_F::muMessageViewClick()
{
    if (const auto& f = Qt_Form_Registry::Host().toggle_project_panel) f();
}

void TParaM_Editor_F::CloseCmpResultPage1Click()
{
    CMP_UI_Close_CMP_Page();
}

void TParaM_Editor_F::CloseFUP1Click()
{
    UDG_Free_Page_UI();
}

void TParaM_Editor_F::EditFUP1Click()
{
    UDG_Open_Setup_Dlg();
}

void TParaM_Editor_F::tbUDGClick()
{
    UDG_Open_Setup_Dlg();
}
