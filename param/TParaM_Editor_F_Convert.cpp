// The parameter editor's conversion of its data set to another firmware version: the
// command that hands the conversion to the worker thread, the choice of the target
// identity, the report of what the conversion did to each parameter and the prompts for
// the values it cannot decide alone.
#include "app/TMessage_F.h"
#include "param/TParaM_Editor_F.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Thread.h"
#include "param/ParaM_Action_Options.h"
#include "param/Device_Kind.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include <QCheckBox>

#include <string>

namespace {

constexpr const char* kSection = "ParaList_F";

std::string Msg(int id, const char* def) { return IniCfg::Get_Msg(kSection, id, def); }
std::string Thread_Msg(int id, const char* def) { return IniCfg::Get_Msg("ParaThread", id, def); }
std::string Global(int id, const char* def) { return IniCfg::Get_Global_Value_Text(id, def); }

// Built in: the leading blanks are part of the report's layout.
const char* const kUseDefault = "       Use Default Value !";
const char* const kNewValue = "       A New Value Entered !";

void Line(const std::string& text)
{
    Show_Msg_Window(text);
}

std::string Name(const CParaM_Item& item) { return item.Get_Name_Text(true, 3); }

bool Use_Default_Set() { return ParaM_Form_F && ParaM_Form_F->cbUseDef->isChecked(); }

void Clear_Use_Default()
{
    if (ParaM_Form_F) ParaM_Form_F->cbUseDef->setChecked(false);
}

// A unit's parameter at a group index and index, without an error record when the unit
// has none there (in the source: a parameter new in the target).
CParaM_Item* Quiet_By_Index(CParaM_MUnit* unit, int32_t g, int32_t i)
{
    if (!unit || g < 0 || g >= unit->Get_Total_Group_Num() || i < 0 || i >= unit->Get_Group_Capacity_by_Index(g))
        return nullptr;
    return unit->Get_Para_By_Index(g, i);
}

bool Is_Range(int32_t status, int32_t base) { return (status & ~0xFF) == base; }

} // namespace

// ---------------- the command ----------------

void TParaM_Editor_F::tbCverParaClick()
{
    try {
        if (!pParaThread || !pDev) throw platform::app_error("The parameter thread is not ready!");
        if (pDev->Is_Scope_Running()) {
            MyShowMessage(Global(1, "Scope is Running!"), "");
            return;
        }
        if (!Work_Area_Loaded()) {
            MyShowMessage(Msg(43, "No Parameters Opened !"), "");
            return;
        }
        Clear_Use_Default();
        CvtOpt.bUpgrade = 0;
        CvtOpt.pSourceWorker = &ParaMWorker;
        if (CvtOpt.pTargetWorker->ModuleList.empty()) CvtOpt.pTargetWorker->Create_Para_MUnit_For_Singleton();
        CvtOpt.pDevice = pDev;
        DEV_INF& target = CvtOpt.pTargetWorker->DevInf;
        if (!ParaCVT_Open_Opt_Dlg(&CvtOpt, &target)) return;
        DEV_INF work;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            work = ParaMWorker.DevInf;
        }
        if (!Is_Same_Device_Kind(work, target))
            throw platform::app_error(
                IniCfg::Get_Msg("Setting_F", 123, "The device in the workspace is not the same as the connected device!") +
                "\n\n" + IniCfg::Get_Msg("Setting_F", 124, "The device in workspace:") + work.Get_Product_Name() +
                "\n" + IniCfg::Get_Msg("Setting_F", 120, "The connected device type:") + target.Get_Product_Name());
        if (work.Is_Same_Version(target))
            throw platform::app_error(Msg(41, "Version is the same !") + "\n\n" + Msg(42, "No Need to Convert !"));
        pParaThread->Set_Cvt_Opt(&CvtOpt);
        if (!Thrd_Resume(CParaM_Thread::ACT_CONVERT)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        UI_Show_Busy_Window(true, "");
    } catch (const platform::app_error& e) {
        UI_Show_Busy_Window(false, "");
        SetToolBarUsable(true);
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the target identity ----------------

bool TParaM_Editor_F::ParaCVT_Open_Opt_Dlg(ST_PARA_CVT_OPT* opt, DEV_INF* target)
{
    try {
        if (!opt || !target) throw platform::app_error("The conversion record is null!");
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        DEVICE_APP* dev = pDev;
        if (!dev) throw platform::app_error("The device is null!");
        if (ParaM_Form_F->OpenParaDlg(103, Get_Para_Form_Opt()) != mr::Ok) return false;
        if (ParaM_Form_F->rdgpCvtVersion->ItemIndex() == 1) {
            opt->nCfgSrc = 1;
            *target = dev->DevInf;
            ParaM_Form_F->Get_Chg_Version(target->nVer, target->nSubVer);
            return true;
        }
        if (!dev->Get_Comm() || !dev->Get_Comm()->Is_Open())
            throw platform::app_error(Global(105, "It's Off-Line now! Please Set it On-Line!"));
        opt->nCfgSrc = 2;
        if (!dev->CMD_Read_DEV_INF(0, *target)) throw platform::app_error(dev->Get_Last_Error());
        return true;
    } catch (const platform::app_error& e) {
        Report(e.what());
        return false;
    }
}

// ---------------- the report ----------------

bool TParaM_Editor_F::ParaCVT_Show_Result_Info(ST_PARA_CVT_OPT* opt)
{
    try {
        if (!opt || !opt->pSourceWorker || !opt->pTargetWorker)
            throw platform::app_error("The conversion record is null!");
        CParaM_Worker& source_ds = *opt->pSourceWorker;
        CParaM_Worker& target_ds = *opt->pTargetWorker;
        Line("====Normal Converttion=============");
        Line("Source: " + source_ds.DevInf.Get_Model_Name() + "-" + source_ds.DevInf.Get_Version_Text());
        Line("Target: " + target_ds.DevInf.Get_Model_Name() + "-" + target_ds.DevInf.Get_Version_Text());
        Line(" ");
        UI_Set_Progress(41, 10);
        Clear_Use_Default();
        CParaM_MUnit* source = source_ds.ModuleList.empty() ? nullptr : source_ds.Get_MUnit_By_Index(0);
        CParaM_MUnit* target = target_ds.ModuleList.empty() ? nullptr : target_ds.Get_MUnit_By_Index(0);
        if (!source || !target) throw platform::app_error("The parameter set has no unit!");
        UI_Set_Progress(42, 10);

        Para_Cvt_Item_Record prompt_rec(*opt);
        const int32_t groups = target->Get_Total_Group_Num();
        for (int32_t g = 0; g < groups; ++g) {
            UI_Set_Progress(2, 11);
            int32_t gid = 0;
            if (!target->Cvt_GID_from_Group_Index(g, gid)) {
                Report("     Error! Convert to GID failed at G_Index=" + std::to_string(g));
                continue;
            }
            const int32_t capacity = target->Get_Group_Capacity_by_Index(g);
            for (int32_t i = 0; i < capacity; ++i) {
                CParaM_Item* nw = target->Get_Para_By_GPID(gid, i);
                if (!nw) continue;
                CParaM_Item* old = source->Get_Para_By_GPID(gid, i);
                const std::string name = Name(*nw);
                bool ask = false;
                switch (nw->Get_UI_OP()) {
                case 0x7001:
                    Line(name + ":[1] " + Thread_Msg(21, "A New Parameter !"));
                    ask = true;
                    break;
                case 0x7002:
                    Line(name + ":[4-2] " + Thread_Msg(29, "Read-only parameters!"));
                    Line(kUseDefault);
                    break;
                case 0x7004:
                    Line(name + ":[3] " + Thread_Msg(28, "Mapping Parameters!"));
                    Line(kUseDefault);
                    break;
                case 0x7008:
                    Line(name + ":[4-1] " + Thread_Msg(29, "Read-only parameters!"));
                    Line(kUseDefault);
                    break;
                case 0x7010:
                    Line(name + ":[6-1] " +
                         Thread_Msg(22, "New Version's Hex or Signed attribution of Config changed !"));
                    ask = true;
                    break;
                case 0x7020:
                    Line(name + ":[6-2] " +
                         Thread_Msg(22, "New Version's Hex or Signed attribution of Config changed !"));
                    Line(kUseDefault);
                    break;
                case 0x7040:
                    Line(name + ":[7] " + Thread_Msg(23, "Value Exceeds the range of New Version Config !"));
                    ask = true;
                    break;
                default: break;
                }
                if (ask) Cvt_Set_Value_By_User(&prompt_rec.For(old, nw));
                const int32_t status = nw->Get_UI_OP();
                if (Is_Range(status, 0x7100)) Line(name + "       upgrade by user");
                else if (Is_Range(status, 0x7200)) Line(name + "       upgrade by auto");
                else if (Is_Range(status, 0x7800)) Line(name + "       upgrade error");
            }
        }

        if (opt->bUpgrade == 1) {
            Line("------[SP Convertion]-----");
            bool resistor = false;
            for (int32_t g = 0; g < groups; ++g) {
                UI_Set_Progress(2, 11);
                const int32_t capacity = target->Get_Group_Capacity_by_Index(g);
                for (int32_t i = 0; i < capacity; ++i) {
                    CParaM_Item* nw = target->Get_Para_By_Index(g, i);
                    if (!nw) continue;
                    const CParaM_Item* old = Quiet_By_Index(source, g, i);
                    const std::string value_line =
                        old ? "      " + old->Get_Value_Text() + " --> " + nw->Get_Value_Text()
                            : "      [A new parameter]   --> " + nw->Get_Value_Text();
                    const int32_t status = nw->Get_UI_OP();
                    if (Is_Range(status, 0x7100) && g == 1) {
                        resistor = true;
                    } else if (Is_Range(status, 0x7100) || Is_Range(status, 0x7200)) {
                        Line(Name(*nw) + " : " + Msg(255, "Upgrade the parameter"));
                        Line(value_line);
                    } else if (Is_Range(status, 0x7800)) {
                        Line(Name(*nw) + " : " + Msg(255, "Upgrade the parameter"));
                        Line("       upgrade error");
                    }
                }
            }
            UI_Set_Progress(2, 11);
            if (resistor && ParaM_Form_F) {
                // Only OK applies the page's numbers: its close box leaves the converted ones.
                const int result = ParaM_Form_F->OpenParaDlg(115, &prompt_rec.For(nullptr, nullptr));
                int32_t p152 = 0, p153 = 0;
                if (result == mr::Ok && ParaM_Form_F->Get_P152_P153_Values(p152, p153)) {
                    if (CParaM_Item* it = Quiet_By_Index(target, 1, 52)) it->Set_Value(p152);
                    if (CParaM_Item* it = Quiet_By_Index(target, 1, 53)) it->Set_Value(p153);
                }
                for (int32_t i : {52, 53}) {
                    CParaM_Item* nw = Quiet_By_Index(target, 1, i);
                    const CParaM_Item* old = Quiet_By_Index(source, 1, i);
                    if (!nw || !old) continue;
                    Line(Name(*nw) + " : " + Msg(255, "Upgrade the parameter"));
                    Line("      " + old->Get_Value_Text() + " --> " + nw->Get_Value_Text());
                }
            }
            UI_Set_Progress(2, 11);
        }
        UI_Set_Progress(2, 11);
        return true;
    } catch (const platform::app_error& e) {
        Report(e.what());
        return false;
    }
}

bool TParaM_Editor_F::Cvt_Set_Value_By_User(ST_PARA_CVT_OPT_II* prompt_rec)
{
    try {
        if (!prompt_rec || !prompt_rec->pDstItem) throw platform::app_error("The parameter is NULL");
        if (Use_Default_Set()) {
            prompt_rec->pDstItem->Reset_To_Default();
            Line(std::string(kUseDefault) + ": auto");
            return true;
        }
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        switch (ParaM_Form_F->OpenParaDlg(104, prompt_rec)) {
        case 10: Line(std::string(kUseDefault) + ": assigned by user"); break;
        case 14: Line(kNewValue); break;
        default: Line("       No action!"); break;
        }
        return true;
    } catch (const platform::app_error& e) {
        Report(e.what());
        return false;
    }
}
