// The parameter editor's opening and saving of parameter files. An opened file is read
// into a data set of its own, converted when it was made for another series that can be
// converted to the device's, and only then copied into the editor's set; a refused or
// failed open leaves the editor's set as it was.
#include "param/TParaM_Editor_F.h"

#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TMSG_F.h"
#include "device/DEVICE_APP.h"
#include "device/Device_Form_Registry.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_File_FV2.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <QCheckBox>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";

std::string Msg(int id, const char* def) { return IniCfg::Get_Msg(kSection, id, def); }

const QString kOpenFilter = "Parameter Files [ *.par;*.parscp] (*.par *.parscp);;"
                            "Parameter File [ *.par ] (*.par);;parscp File [*.parscp] (*.parscp)";
// The text dump of a parameter file, written beside it whole or not at all.
bool Dump_As_Text(const std::string& par_file)
{
    std::ifstream in(par_file, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CParaM_File_FV2 dumper;
    std::string text;
    if (!dumper.Dump_Par_Memory_As_Text(std::move(bytes), text)) return false;
    return platform::write_whole_file(par_file + ".parse.txt", text);
}

} // namespace

// ---------------- progress ----------------

bool TParaM_Editor_F::Para_File_Progress_Callback(int32_t code, int32_t value, const std::string& text)
{
    // The panel moved is this editor's, the one that runs the file operation, whichever
    // editor was activated last.
    switch (code) {
    case CParaM_Function::NOTE_STATUS:
        if (MSG_F) MSG_F->Add_Memo_Line(text);
        break;
    case CParaM_Function::NOTE_SET: UI_Set_Progress(value, 10); break;
    case CParaM_Function::NOTE_ADD: UI_Set_Progress(value, 11); break;
    default: break;
    }
    return true;
}

// ---------------- open ----------------

void TParaM_Editor_F::tbOpenClick()
{
    const QString name = prompt().open_file_name(this, QString(), QString(), kOpenFilter);
    if (name.isEmpty()) return;
    OpenParameterFiles(name.toStdString());
}

int32_t TParaM_Editor_F::OpenParameterFiles(const std::string& file)
{
    auto local = std::make_unique<CParaM_Worker>();
    // The conversion record keeps no pointer to the file's set, which goes with this call.
    struct Forget_Source {
        ST_PARA_CVT_OPT& opt;
        const CParaM_Worker* set;
        ~Forget_Source()
        {
            if (opt.pSourceWorker == set) opt.pSourceWorker = nullptr;
        }
    } forget{CvtOpt, local.get()};
    try {
        if (!pDev) throw platform::app_error("The parameter thread is not ready!");
        UI_Set_Progress(0, 10);
        ParaFun.Set_Progress_Callback([this](int32_t code, int32_t value, std::string text) {
            Para_File_Progress_Callback(code, value, text);
        });
        if (!ParaFun.API_Load_Para_From_File(local.get(), file)) {
            MyShowMessage("Open file failed! :\n\n" + ParaFun.Get_Last_Error(), "");
            throw platform::app_error("Open file failed!");
        }
        UI_Set_Progress(10, 10);
        const DEV_INF device_inf = pDev->DevInf;
        const DEV_INF& file_inf = local->DevInf;
        CParaM_Worker* adopted = local.get();
        if (device_inf.Get_Dev01_Code() == file_inf.Get_Dev01_Code()) {
            UI_Set_Progress(85, 10);
        } else {
            const int32_t kind = CParaM_Function::Check_Convert_Upgrade_Type(file_inf, device_inf);
            if (kind >= 201 && kind <= 299) {
                MyShowMessage(Msg(252, "The parameters in the file are the different from  the current series of Servo !") +
                                  " \n" + Msg(253, "Convert the parameters the to the same series of Servo: ") + " \n" +
                                  file_inf.Get_Series_Type_Text() + " ===> " + device_inf.Get_Series_Type_Text(),
                              "");
                CvtOpt.nCfgSrc = 1;
                CvtOpt.bUpgrade = 1;
                CvtOpt.pSourceWorker = local.get();
                CvtOpt.pTargetWorker->Clear_Content();
                CvtOpt.pTargetWorker->DevInf = device_inf;
                CvtOpt.pTargetWorker->Create_Para_MUnit_For_Singleton();
                CvtOpt.pDevice = pDev;
                if (!ParaCVT_Open_Opt_Dlg(&CvtOpt, &CvtOpt.pTargetWorker->DevInf))
                    throw platform::app_error("Get the target device info failed!");
                if (!ParaFun.Convert_Para_MWorker(CvtOpt)) throw platform::app_error(ParaFun.Get_Last_Error());
                UI_Set_Progress(40, 10);
                ParaCVT_Show_Result_Info(&CvtOpt);
                adopted = CvtOpt.pTargetWorker;
            } else if (kind == 300) {
                MyShowMessage(Msg(251, "Don't support the different Servo Series Devices!") + " \n" +
                                  file_inf.Get_Product_Name() + " ===> " + device_inf.Get_Product_Name(),
                              "");
                UI_Set_Progress(1000, 10);
                ParaFun.Set_Progress_Callback(nullptr);
                return 1;
            } else {
                throw platform::app_error(Msg(251, "Don't support the different Servo Series Devices!") + "\n:" +
                                          "Unable to check the convertion of the parameter systeme!");
            }
        }
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (!ParaMWorker.Copy_Whole(*adopted)) {
                const std::string err = ParaMWorker.strLastErr;
                guard.Release();
                // The copy frees what the pages show first: they follow the set as it stands.
                UI_Show_ParaM_Worker();
                throw platform::app_error(err.empty() ? std::string("Open file failed!") : err);
            }
        }
        UI_Set_Progress(90, 10);
        UI_Show_ParaM_Worker();
        UI_Set_Progress(95, 10);
        // The dump is of the file just opened (not of the last one the open dialog chose).
        if (bDetailDebug && Dump_As_Text(file)) MyShowMessage("Parse to txt OK!", "");
        SetToolBarUsable(true);
        setWindowTitle(QString::fromStdString(IniCfg::Get_Caption(kSection, "Cap", "Parameter Editor")));
        UI_Set_Progress(100, 10);
        UI_Set_Progress(1000, 10);
        ParaFun.Set_Progress_Callback(nullptr);
        return 1;
    } catch (const platform::app_error& e) {
        UI_Set_Progress(1000, 10);
        SetToolBarUsable(true);
        ParaFun.Set_Progress_Callback(nullptr);
        Report(e.what());
        MyShowMessage(e.what(), "");
        return 0;
    }
}

// ---------------- save ----------------

const QString& TParaM_Editor_F::Save_Filter()
{
    static const QString filter = "Parameter File [ *.par ] (*.PAR *.par);;Text File [*.txt] (*.txt);;ALL [*.*] (*)";
    return filter;
}

bool TParaM_Editor_F::Confirm_Overwrite(const std::string& file)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    return prompt().message_box(this, QMessageBox::Question, QString::fromStdString(Msg(6, "Write Parameter file")),
                                QString::fromStdString(Msg(5, "File Existed, Overwrite it ?")),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::string TParaM_Editor_F::Choose_Save_File()
{
    // The dialog leaves the overwrite question to the command, so that it is asked once,
    // for the name as it will be written.
    const QString chosen = prompt().save_file_name_unconfirmed(
        this, QString::fromStdString(Msg(35, "Save to Parameter file")), QString(), Save_Filter());
    if (chosen.isEmpty()) return {};
    std::string file = chosen.toStdString();
    if (!std::filesystem::path(file).has_extension()) file += ".par";
    return Confirm_Overwrite(file) ? file : std::string();
}

void TParaM_Editor_F::tbSaveClick()
{
    // Why the file could not be written (a full disk, a folder without rights), for the
    // box's detail: its main text stays the command's own.
    std::string detail;
    try {
        if (!Work_Area_Loaded()) {
            MyShowMessage(Msg(4, "No Parameters can be Saved !"), "");
            return;
        }
        const std::string file = Choose_Save_File();
        if (file.empty()) return;
        SetToolBarUsable(false);
        bool saved = false;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            saved = ParaFun.Save_Para_Files(pDev, &ParaMWorker, file);
        }
        if (!saved) {
            const std::string why = ParaFun.Get_Last_Error();
            detail = "The file could not be written: " + file + (why.empty() ? std::string() : "\n" + why);
            throw platform::app_error("Failed to save as the file!");
        }
        Device_Form_Registry* forms = pDev ? pDev->Get_Form_Registry() : nullptr;
        if (forms && forms->Is_Open(Device_Form_Kind::ECAM) && IniCfg::pAppIni &&
            IniCfg::pAppIni->ReadInteger("MsgForm_F", "ShowE_CAM_Save", 0) == 0 && ParaM_Form_F) {
            if (ParaM_Form_F->OpenParaDlg(109, Get_Para_Form_Opt()) == mr::Ok) {
                IniCfg::pAppIni->WriteInteger("MsgForm_F", "ShowE_CAM_Save",
                                              ParaM_Form_F->ckDonotShowSaveECAm->isChecked() ? 1 : 0);
                IniCfg::pAppIni->UpdateFile();
            }
        }
        setWindowTitle(QString::fromStdString(Msg(81, "Parameter Editor") + " : " + file));
        MyShowMessage("Save as files successfully!", "");
        SetToolBarUsable(true);
    } catch (const platform::app_error& e) {
        SetToolBarUsable(true);
        Report(e.what());
        MyShowMessage(std::string("Save as files failed! \n\n") + e.what(), detail);
    }
}
