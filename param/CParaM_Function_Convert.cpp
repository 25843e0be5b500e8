// Converting a parameter set made for one drive model into a set for another: the target
// takes its own model's configuration, then each source value is carried over to the
// target parameter of the same group and index where the target accepts it, and every
// target parameter is marked with the reason for what it holds. The generation upgrade
// (CParaM_Function_Convert_Upgrade.cpp) may follow.
#include "param/CParaM_Function.h"

#include "app/ErrMsg.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param/ParaM_Convert_Tables.h"

using namespace param_convert;

bool CParaM_Function::Convert_Para_MWorker(ST_PARA_CVT_OPT& opt)
{
    // A failed conversion leaves the target set as far as it got, load source included.
    return Run_Operation(nullptr, [&] {
        CParaM_Worker* source = opt.pSourceWorker;
        CParaM_Worker* target = opt.pTargetWorker;
        if (!source || !target) Raise("The target of convertion is null!");
        if (source->DevInf.Is_Kip_Family()) Raise("Not yet support for Kip");
        Notify_Progress(NOTE_SET, 11, "");

        if (opt.nCfgSrc == 1) {
            if (!Config_Load_From_DB(target)) Raise(Get_Last_Error());
            Notify_Progress(NOTE_SET, 20, "");
        } else if (opt.nCfgSrc == 2) {
            bool stored = false;
            if (!Config_Check_Exist_In_DB(target->DevInf, stored)) Raise(Get_Last_Error());
            if (stored) {
                Notify_Progress(NOTE_SET, 15, "");
                if (!Config_Load_From_DB(target)) Raise(Get_Last_Error());
            } else {
                Notify_Progress(NOTE_SET, 12, "");
                CParaM_MUnit* unit = target->Get_MUnit_By_Index(0);
                if (!unit) Raise("The Para_MUnit is null!");
                if (!Config_Read_From_Drive_for_MUnit(unit, opt.pDevice))
                    Raise("Reading Config failed! :" + Get_Last_Error());
            }
        }

        Notify_Progress(NOTE_SET, 25, "");
        CParaM_MUnit* s_unit = source->Get_MUnit_By_Index(0);
        CParaM_MUnit* t_unit = target->Get_MUnit_By_Index(0);
        if (!s_unit || !t_unit) Raise("The target of convertion is null!");
        if (!Convert_Normal_Para_MUnit(opt.pDevice, s_unit, t_unit)) Raise(Get_Last_Error());
        Notify_Progress(NOTE_ADD, 5, "");
        if (opt.bUpgrade == 1) {
            if (!Convert_Upgrade_MWorker(opt)) Raise(Get_Last_Error());
            Notify_Progress(NOTE_ADD, 5, "");
        }
        target->Set_Para_Load_Src(4);
        Notify_Progress(NOTE_ADD, 5, "");
    });
}

bool CParaM_Function::Convert_Normal_Para_MUnit(DEVICE_MODULE* device, const CParaM_MUnit* source, CParaM_MUnit* target)
{
    return Run_Operation(nullptr, [&] {
        if (!source || !target) Raise("The target of convertion is null!");
        target->Reset_All_Para_UI_OP(0);
        for (int32_t i = 0; i < target->Get_Total_Group_Num(); ++i) {
            int32_t gid = 0;
            target->Cvt_GID_from_Group_Index(i, gid);
            Notify_Progress(NOTE_ADD, 1, "");
            const int32_t capacity = target->Get_Group_Capacity_by_Index(i);
            for (int32_t j = 0; j < capacity; ++j) {
                CParaM_Item* t = target->Get_Para_By_GPID(gid, j);
                if (!t) {
                    ErrMsg::Log_Err(200, "NULL para at (i,j)=" + std::to_string(i) + ", " + std::to_string(j),
                                    "CParaM_Function::Convert_Normal_Para_MUnit", "", __LINE__);
                    continue;
                }
                if (!t->Is_Visible()) continue;
                // The first parameter names the firmware the set was made with: never carried.
                if (i == 0 && j == 0) {
                    t->Reset_To_Default();
                    t->Add_UI_OP(UI_OP_CVT_NO_SOURCE);
                    continue;
                }
                const CParaM_Item* s = source->Get_Para_By_GPID(gid, j);
                if (!s) {
                    t->Reset_To_Default();
                    t->Add_UI_OP(UI_OP_CVT_NO_SOURCE);
                } else if (t->Is_Mapping_Para()) {
                    t->Reset_To_Default();
                    t->Add_UI_OP(UI_OP_CVT_MAPPING);
                } else if (t->Is_Read_Only()) {
                    t->Reset_To_Default();
                    t->Add_UI_OP(UI_OP_CVT_READ_ONLY);
                } else if (s->Is_Hex_Display() != t->Is_Hex_Display() || s->Is_Unsigned() != t->Is_Unsigned()) {
                    t->Add_UI_OP(UI_OP_CVT_ATTR_CHANGED);
                } else if (s->Get_Value() > t->Get_Max() || s->Get_Value() < t->Get_Min()) {
                    t->Add_UI_OP(UI_OP_CVT_OUT_OF_RANGE);
                } else {
                    t->Copy_Value(*s);
                    t->Add_UI_OP(UI_OP_CVT_COPIED);
                }
            }
        }
        // P1.055's limits follow the motor type the converted motor parameters give.
        Process_P155_Config_SP(device, target);
    });
}
