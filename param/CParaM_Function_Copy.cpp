// Copying the values of chosen groups from one axis into another: pair by pair from a
// source data set into a target data set and, when asked, to the drive one parameter at
// a time. Every visited target item gets a mark telling the editor what happened to it.
#include "param/CParaM_Function.h"

#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"

#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMarkReadOnly = 3;
constexpr int32_t kMarkCopied = 0x1003;
constexpr int32_t kMarkWriteFailed = 0x2003;
constexpr int32_t kMarkNotWritable = 0x3002;

// The copy stops at the failure in a row after this many.
constexpr int32_t kFailuresInARow = 10;

} // namespace

bool CParaM_Function::Copy_Paras_By_Axis_Opt(CPARAM_COPY_AXIS_OPT& opt)
{
    return Run_Operation(nullptr, [&] {
        Clear_Failed_List();
        CPARAM_COPY_MUNIT_OPT unit_opt;
        unit_opt.bWriteToDrive = opt.bWriteToDrive;
        unit_opt.pDevice = opt.pDevice;
        for (const CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST& pair : opt.PairList) {
            if (pair.nTargetStation == -3 || pair.nSourceStation == -3) continue;
            unit_opt.pSourceMUnit = opt.pSourceWorker ? opt.pSourceWorker->Get_MUnit_By_StationID(pair.nSourceStation)
                                                      : nullptr;
            unit_opt.pTargetMUnit = opt.pTargetWorker ? opt.pTargetWorker->Get_MUnit_By_StationID(pair.nTargetStation)
                                                      : nullptr;
            if (!unit_opt.pTargetMUnit) Raise("The target PamaM Unit does not exist!");
            pair.Get_GID_List(unit_opt.GIDList);
            if (!Copy_Paras_By_Munit(unit_opt)) Raise(Get_Last_Error());
        }
        if (!FailedList.empty()) Raise("Some actions failed!");
    });
}

bool CParaM_Function::Copy_Paras_By_Munit(CPARAM_COPY_MUNIT_OPT& opt)
{
    return Run_Operation(nullptr, [&] {
        try {
            if (!opt.Is_Ready()) Raise("Copy options is not ready!");
            CParaM_MUnit& source = *opt.pSourceMUnit;
            CParaM_MUnit& target = *opt.pTargetMUnit;
            const int32_t station =
                opt.pDevice ? target.Get_StationID(opt.pDevice->DevInf.Is_Single_Axis_Type()) : target.nStationID;
            int32_t failures = 0;
            for (const int32_t gid : opt.GIDList) {
                const int32_t capacity = source.Get_Group_Capacity_by_GID(gid);
                for (int32_t k = 0; k < capacity; ++k) {
                    const CParaM_Item* from = source.Get_Para_By_GPID(gid, k);
                    CParaM_Item* to = target.Get_Para_By_GPID(gid, k);
                    if (!from || !to)
                        Raise("The target parameter UNIT is not found! at Para(" + std::to_string(gid) + "," +
                              std::to_string(k) + ")");
                    if (to->Is_Read_Only()) {
                        to->Set_UI_OP(kMarkReadOnly);
                        continue;
                    }
                    const int32_t value = int32_t(from->Get_Value_Int());
                    to->Set_Value_Raw(value, 0);
                    if (!opt.bWriteToDrive) {
                        to->Set_Modified(true);
                        to->Set_UI_OP(kMarkCopied);
                    } else if (!to->Is_Batch_Writable()) {
                        to->Set_UI_OP(kMarkNotWritable);
                        to->Set_Modified(false);
                    } else if (opt.pDevice->CMD_write_para(station, gid, k, value)) {
                        to->Set_UI_OP(kMarkCopied);
                        to->Set_Modified(false);
                        failures = 0;
                    } else {
                        to->Set_Modified(true);
                        to->Set_UI_OP(kMarkWriteFailed);
                        Add_Failed_Item(opt.pDevice->Get_Last_Error());
                        if (++failures > kFailuresInARow) Raise("Failed to write parameters for 10 times! ");
                    }
                }
            }
        } catch (const std::exception& e) {
            // The caller shows the failed list: the stop is listed with the write failures.
            Add_Failed_Item(e.what());
            throw;
        }
    });
}
