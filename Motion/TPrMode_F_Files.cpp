// The PR editor's files: Save folds every page into the device's data set and saves the
// whole set as a parameter file; Open (and a drop) reads a file into a set of its own,
// converts it when it was made for a convertible other series, and copies it into the
// device's set only at the end, so a refused or failed open leaves the set as it was; New
// puts the PR settings back to their defaults. The conversion report settles, with the
// user, what the conversion could not decide alone.
#include "Motion/TPrMode_F.h"

#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "PrEncode/KvrStatements.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/TMSG_F.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param/TParaM_Form_F.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <source_location>
#include <string>

namespace {

std::string Pr_Msg(int id, const char* def) { return IniCfg::Get_Msg("PrMode_F", id, def); }
std::string List_Msg(int id, const char* def) { return IniCfg::Get_Msg("ParaList_F", id, def); }
std::string Thread_Msg(int id, const char* def) { return IniCfg::Get_Msg("ParaThread", id, def); }

// The leading blanks are part of the report's layout.
const char* const kUseDefault = "       Use Default Value !";

void Line(const std::string& text)
{
    Show_Msg_Window(text);
}

std::string Name(const CParaM_Item& item) { return item.Get_Name_Text(true, 3); }

bool Is_Range(int32_t status, int32_t base) { return (status & ~0xFF) == base; }

CParaM_Item* Quiet_By_Index(CParaM_MUnit* unit, int32_t g, int32_t i)
{
    if (!unit || g < 0 || g >= unit->Get_Total_Group_Num() || i < 0 || i >= unit->Get_Group_Capacity_by_Index(g))
        return nullptr;
    return unit->Get_Para_By_Index(g, i);
}

// The record names the line of the call.
void Log_Failure(const char* method, const std::string& text,
                 const std::source_location& where = std::source_location::current())
{
    ErrMsg::Last_Err_Text = text;
    ErrMsg::Log_Err(400, text, "TPrMode_F", method, int(where.line()));
}

} // namespace

void TPrMode_F::Bind_File_Events()
{
    connect(tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
    connect(tbOpen, &QToolButton::clicked, this, [this] { tbOpenClick(); });
    connect(tbNewEdit, &QToolButton::clicked, this, [this] { tbNewEditClick(); });
    connect(bbPrIdxPosWizard, &QPushButton::clicked, this, [this] { bbPrIdxPosWizardClick(); });
    connect(cbDestType, &QComboBox::activated, this, [this] { cbDestTypeChange(); });
    connect(cbSourType, &QComboBox::activated, this, [this] { cbSourTypeChange(); });
    connect(cbSEL, &QComboBox::activated, this, [this] { cbSELChange(); });
    connect(cbOVLP, &QComboBox::activated, this, [this] { cbOVLPClick(); });
}

// ---------------- save ----------------

void TPrMode_F::tbSaveClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        const QString chosen =
            prompt().save_file_name_unconfirmed(this, QString(), QString(), "Parameter Files(*.par) (*.par);;ALL Files (*)");
        if (chosen.isEmpty()) return;
        std::string file = chosen.toStdString();
        if (!std::filesystem::path(file).has_extension()) file += ".par";
        std::error_code ec;
        if (std::filesystem::exists(file, ec) &&
            prompt().message_box(this, QMessageBox::Question, QString::fromStdString(List_Msg(6, "Write Parameter file")),
                                 QString::fromStdString(List_Msg(5, "File Existed, Overwrite it ?")),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        // Every page must fold: a file that silently keeps an older word of a page the
        // user sees otherwise is worse than no file.
        const bool folded = (!pPageGlobal || pPageGlobal->UI_Check_Global()) &&
                            (!pPageADSD || pPageADSD->UI_Check_Input_ADSD()) &&
                            (!pPageHome || pPageHome->UI_Check_Homming()) && CheckInput_PRmode();
        if (!folded) {
            const std::string why = ErrMsg::Last_Msg_Text.get_own();
            Report(why);
            MyShowMessage(why, "");
            return;
        }
        CParaM_Function fun;
        bool saved = false;
        std::string why;
        {
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            saved = fun.Save_Para_Files(&dev, ds, file);
            if (!saved) why = fun.Get_Last_Error();
        }
        if (!saved) {
            if (!why.empty()) Report(why);
            throw platform::app_error("Failed to save as the file!");
        }
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// ---------------- open ----------------

void TPrMode_F::tbOpenClick()
{
    if (cbEnablePrMon->isChecked()) cbEnablePrMon->setChecked(false);
    const QString name = prompt().open_file_name(this, QString(), QString(), "*.par (*.par);;All (*)");
    if (name.isEmpty()) return;
    if (!OpenPrModeFile(name.toStdString())) MyShowMessage(ErrMsg::Last_Err_Text.get_own(), "");
}

bool TPrMode_F::OpenPrModeFile(const std::string& file)
{
    ST_PARA_CVT_OPT cvt;
    try {
        DEVICE_APP& dev = Need_Dev();
        StartProgress();
        Set_Progress(0, 10);
        CParaM_Function fun;
        fun.Set_Progress_Callback([this](int32_t kind, int32_t value, const std::string& text) {
            if (kind == CParaM_Function::NOTE_SET) Set_Progress(value, 10);
            else if (kind == CParaM_Function::NOTE_ADD) Set_Progress(value, 11);
            else if (kind == CParaM_Function::NOTE_STATUS && MSG_F) MSG_F->Add_Memo_Line(text);
        });
        auto local = std::make_unique<CParaM_Worker>();
        uint32_t t0 = platform::clock().tick_count();
        if (!fun.API_Load_Para_From_File(local.get(), file)) {
            MyShowMessage("Open file failed! :\n\n" + fun.Get_Last_Error(), "");
            throw platform::app_error("Open file failed!");
        }
        Add_Msg_Time("Load time=" + std::to_string(platform::clock().tick_count() - t0));
        Set_Progress(10, 10);

        const DEV_INF device_inf = dev.DevInf;
        const DEV_INF& file_inf = local->DevInf;
        const CParaM_Worker* adopted = local.get();
        if (device_inf.Get_Dev01_Code() != file_inf.Get_Dev01_Code()) {
            const int32_t kind = CParaM_Function::Check_Convert_Upgrade_Type(file_inf, device_inf);
            if (kind == 300) {
                MyShowMessage(Pr_Msg(251, "Don't support the different Servo Series Devices!") + " \n" +
                                  file_inf.Get_Product_Name() + " ===> " + device_inf.Get_Product_Name(),
                              "");
                StopProgress();
                return true;
            }
            if (kind < 201 || kind > 299)
                throw platform::app_error(Pr_Msg(251, "Don't support the different Servo Series Devices!") + "\n:" +
                                          "Unable to check the convertion of the parameter systeme!");
            MyShowMessage(Pr_Msg(252, "The parameters in the file are the different from  the current series of Servo !") +
                              " \n" + Pr_Msg(253, "Convert the parameters the to the same series of Servo: ") + " \n" +
                              file_inf.Get_Series_Type_Text() + " ===> " + device_inf.Get_Series_Type_Text(),
                          "");
            cvt.nCfgSrc = 1;
            cvt.bUpgrade = 1;
            cvt.pSourceWorker = local.get();
            cvt.pTargetWorker->Clear_Content();
            cvt.pTargetWorker->DevInf = device_inf;
            cvt.pTargetWorker->Create_Para_MUnit_For_Singleton();
            cvt.pDevice = &dev;
            Set_Progress(10, 10);
            if (!ParaCVT_Open_Opt_Dlg(cvt.nCfgSrc, cvt.pTargetWorker->DevInf))
                throw platform::app_error("Get the target device info failed!");
            t0 = platform::clock().tick_count();
            if (!fun.Convert_Para_MWorker(cvt)) throw platform::app_error(fun.Get_Last_Error());
            Add_Msg_Time("CVT time=" + std::to_string(platform::clock().tick_count() - t0));
            Set_Progress(40, 10);
            ParaCVT_Show_Result_Info(cvt);
            adopted = cvt.pTargetWorker;
        }
        {
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard || !ds) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (!ds->Copy_Whole(*adopted))
                throw platform::app_error(ds->strLastErr.empty() ? std::string("Open file failed!") : ds->strLastErr);
        }
        cvt.pSourceWorker = nullptr;
        Show_AxisStationList();
        Select_Active_Unit();
        Set_Progress(90, 10);
        Set_Progress(95, 10);
        Show_Active_ParaM_Unit();
        Set_Progress(98, 10);
        dev.Refresh_Para_System();
        Set_Progress(100, 10);
        Add_Msg_Time("Open file OK: " + file);
        StopProgress();
        return true;
    } catch (const std::exception& e) {
        cvt.pSourceWorker = nullptr;
        Log_Failure("OpenPrModeFile", e.what());
        Report(e.what());
        StopProgress();
        MyShowMessage(e.what(), "");
        return false;
    }
}

// ---------------- new ----------------

void TPrMode_F::tbNewEditClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        const bool unsaved = bCateModified[0] || bCateModified[1] || bCateModified[2] || bCateModified[3];
        if (unsaved && prompt().message_box(this, QMessageBox::Question, App_Title(),
                                            QString::fromStdString(Pr_Msg(10, "Not yet save, exit?")),
                                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        PRParaInitial();
        {
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard || !ds) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (ds->mptr_PrStatements) ds->mptr_PrStatements->CleanData();
        }
        InitialStep();
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// ---------------- conversion ----------------

bool TPrMode_F::ParaCVT_Open_Opt_Dlg(int& mode, DEV_INF& target)
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        ST_PARA_DLG_OPT opt = Get_ParaDlg_Opt();
        if (ParaM_Form_F->OpenParaDlg(103, &opt) != mr::Ok) return false;
        if (ParaM_Form_F->rdgpCvtVersion->ItemIndex() == 1) {
            mode = 1;
            target = dev.DevInf;
            ParaM_Form_F->Get_Chg_Version(target.nVer, target.nSubVer);
            return true;
        }
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        mode = 2;
        if (!dev.CMD_Read_DEV_INF(0, target)) throw platform::app_error(dev.Get_Last_Error());
        return true;
    } catch (const std::exception& e) {
        Log_Failure("ParaCVT_Open_Opt_Dlg", e.what());
        return false;
    }
}

int TPrMode_F::ParaCVT_Show_Result_Info(ST_PARA_CVT_OPT& opt)
{
    try {
        if (!opt.pSourceWorker || !opt.pTargetWorker) throw platform::app_error("The conversion record is null!");
        CParaM_Worker& source_ds = *opt.pSourceWorker;
        CParaM_Worker& target_ds = *opt.pTargetWorker;
        Line("====Normal Converttion=============");
        Line("Source: " + source_ds.DevInf.Get_Model_Name() + "-" + source_ds.DevInf.Get_Version_Text());
        Line("Target: " + target_ds.DevInf.Get_Model_Name() + "-" + target_ds.DevInf.Get_Version_Text());
        Line(" ");
        Set_Progress(41, 10);
        Para_Cvt_Item_Record rec(opt);
        if (ParaM_Form_F) ParaM_Form_F->cbUseDef->setChecked(false);
        CParaM_MUnit* source = source_ds.ModuleList.empty() ? nullptr : source_ds.Get_MUnit_By_Index(0);
        CParaM_MUnit* target = target_ds.ModuleList.empty() ? nullptr : target_ds.Get_MUnit_By_Index(0);
        if (!source || !target) throw platform::app_error("The parameter set has no unit!");
        Set_Progress(42, 10);

        const int32_t groups = target->Get_Total_Group_Num();
        for (int32_t g = 0; g < groups; ++g) {
            Set_Progress(2, 11);
            int32_t gid = 0;
            if (!target->Cvt_GID_from_Group_Index(g, gid)) {
                Log_Failure("ParaCVT_Show_Result_Info", "     Error! Convert to GID failed at G_Index=" + std::to_string(g));
                continue;
            }
            const int32_t capacity = target->Get_Group_Capacity_by_Index(g);
            for (int32_t i = 0; i < capacity; ++i) {
                CParaM_Item* nw = target->Get_Para_By_GPID(gid, i);
                if (!nw) continue;
                CParaM_Item* old = source->Get_Para_By_GPID(gid, i);
                const std::string name = Name(*nw);
                const int32_t status = nw->Get_UI_OP();
                bool settle = false;
                auto then_default = [&](const char* tag, const std::string& msg) {
                    Line(name + tag + msg);
                    Line(Pr_Msg(38, kUseDefault));
                };
                switch (status) {
                case 0x7001: Line(name + ":[1] " + Thread_Msg(21, "A New Parameter !")); settle = true; break;
                case 0x7002: then_default(":[4-2] ", Thread_Msg(29, "Read-only parameters!")); break;
                case 0x7004: then_default(":[3] ", Thread_Msg(28, "Mapping Parameters!")); break;
                case 0x7008: then_default(":[4-1] ", Thread_Msg(29, "Read-only parameters!")); break;
                case 0x7010:
                    Line(name + ":[6-1] " + Thread_Msg(22, "New Version's Hex or Signed attribution of Config changed !"));
                    settle = true;
                    break;
                case 0x7020:
                    then_default(":[6-2] ", Thread_Msg(22, "New Version's Hex or Signed attribution of Config changed !"));
                    break;
                case 0x7040:
                    Line(name + ":[7] " + Thread_Msg(23, "Value Exceeds the range of New Version Config !"));
                    settle = true;
                    break;
                default: break;
                }
                if (settle) Cvt_Set_Value_By_User(rec.For(old, nw));
                if (Is_Range(status, 0x7100)) Line(name + "       upgrade by user");
                else if (Is_Range(status, 0x7200)) Line(name + "       upgrade by auto");
                else if (Is_Range(status, 0x7800)) Line(name + "       upgrade error");
            }
        }

        if (opt.bUpgrade == 1) {
            Line("------[SP Convertion]-----");
            bool p1_mark = false;
            const std::string upgrade = List_Msg(255, "Upgrade the parameter");
            for (int32_t g = 0; g < groups; ++g) {
                Set_Progress(2, 11);
                const int32_t capacity = target->Get_Group_Capacity_by_Index(g);
                for (int32_t i = 0; i < capacity; ++i) {
                    CParaM_Item* nw = Quiet_By_Index(target, g, i);
                    if (!nw) continue;
                    const CParaM_Item* old = Quiet_By_Index(source, g, i);
                    const std::string value_line = old ? "      " + old->Get_Value_Text() + " --> " + nw->Get_Value_Text()
                                                       : "      [A new parameter]   --> " + nw->Get_Value_Text();
                    const int32_t status = nw->Get_UI_OP();
                    if (Is_Range(status, 0x7100) && g == 1) {
                        p1_mark = true;
                    } else if (Is_Range(status, 0x7100) || Is_Range(status, 0x7200)) {
                        Line(Name(*nw) + " : " + upgrade);
                        Line(value_line);
                    } else if (Is_Range(status, 0x7800)) {
                        Line(Name(*nw) + " : " + upgrade);
                        Line("       upgrade error");
                    }
                }
            }
            Set_Progress(2, 11);
            if (p1_mark && ParaM_Form_F) {
                CParaM_Item* src52 = Quiet_By_Index(source, 1, 52);
                CParaM_Item* dst52 = Quiet_By_Index(target, 1, 52);
                // Only the page's OK applies its numbers; its close box keeps the converted ones.
                const int result = ParaM_Form_F->OpenParaDlg(115, &rec.For(src52, dst52));
                int32_t p152 = 0, p153 = 0;
                if (result == mr::Ok && ParaM_Form_F->Get_P152_P153_Values(p152, p153)) {
                    if (dst52) dst52->Set_Value(p152);
                    if (CParaM_Item* it = Quiet_By_Index(target, 1, 53)) it->Set_Value(p153);
                }
                for (int32_t i : {52, 53}) {
                    CParaM_Item* nw = Quiet_By_Index(target, 1, i);
                    const CParaM_Item* old = Quiet_By_Index(source, 1, i);
                    if (!nw) continue;
                    Line(Name(*nw) + " : " + upgrade);
                    Line(old ? "      " + old->Get_Value_Text() + " --> " + nw->Get_Value_Text()
                             : "      [A new parameter]   --> " + nw->Get_Value_Text());
                }
                Set_Progress(2, 11);
            }
        }
        Set_Progress(2, 11);
        return 1;
    } catch (const std::exception& e) {
        Log_Failure("ParaCVT_Show_Result_Info", e.what());
        return 0;
    }
}

bool TPrMode_F::Cvt_Set_Value_By_User(ST_PARA_CVT_OPT_II& rec)
{
    try {
        if (!rec.pDstItem) throw platform::app_error("The parameter is NULL");
        if (ParaM_Form_F && ParaM_Form_F->cbUseDef->isChecked()) {
            rec.pDstItem->Reset_To_Default();
            Line(List_Msg(38, kUseDefault) + ": auto");
            return true;
        }
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        switch (ParaM_Form_F->OpenParaDlg(104, &rec)) {
        case 10: Line(List_Msg(38, kUseDefault) + ": assigned by user"); break;
        case 14: Line(List_Msg(39, "       A New Value Entered !")); break;
        default: Line("       No action!"); break;
        }
        return true;
    } catch (const std::exception& e) {
        Log_Failure("Cvt_Set_Value_By_User", e.what());
        return false;
    }
}
