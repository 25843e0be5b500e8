// Reading chosen groups, or the parameters of one user-defined group, on chosen axes into a
// data set that already holds their configuration, with a line-by-line account in the
// option record. The hidden groups are left as the caller has them: a hidden group that
// is closed fails like any other group and the read goes on.
#include "param/CParaM_Function.h"

#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param/ParaM_Action_Options.h"

#include <string>

bool CParaM_Function::Read_Para_Values_By_Option(CPARAM_READ_OPT* opt)
{
    return Run_Operation(nullptr, [&] {
        Notify_Progress(NOTE_SET, 0, "");
        if (!opt || !opt->pDevice || !opt->pWorker || opt->AxisList.empty()) Raise("The setting is not OK!");
        DEVICE_MODULE* device = opt->pDevice;
        std::vector<std::string>& out = opt->ResultList;
        if (opt->nReadType == CPARAM_READ_OPT::READ_UDG) {
            if (!opt->pUDG_Group) Raise("The UDG group is null!");
            for (const int32_t s : opt->AxisList) {
                CParaM_MUnit* unit = opt->pWorker->Get_MUnit_By_StationID(s);
                if (!unit) continue;
                out.push_back("Axis[" + std::to_string(s) + "]  UDG group :" + opt->pUDG_Group->strGroupCaption);
                for (const CUDG_PARA_DS& e : opt->pUDG_Group->paraList) {
                    const std::string ref = "Para(" + std::to_string(e.gid) + ", " + std::to_string(e.pid) + ")";
                    CParaM_Item* item = unit->Get_Para_By_GPID(e.gid, e.pid);
                    if (!item) {
                        out.push_back(ref + " is null");
                        continue;
                    }
                    int32_t value = 0;
                    if (device->CMD_read_para_N(s, e.gid, e.pid, 1, &value)) {
                        item->Set_Value_Raw(value, 0);
                        item->Set_Modified(false);
                    } else {
                        out.push_back(ref + " : reading failed!");
                    }
                }
            }
        } else {
            const int32_t step = 100 / int32_t(opt->AxisList.size());
            for (size_t j = 0; j < opt->AxisList.size(); ++j) {
                const int32_t s = opt->AxisList[j];
                out.push_back("AXID[" + std::to_string(s) + "] ");
                CParaM_MUnit* unit = opt->pWorker->Get_MUnit_By_StationID(s);
                if (!unit) continue;
                for (size_t k = 0; k < opt->GIDList.size(); ++k) {
                    const int32_t g = opt->GIDList[k];
                    Notify_Progress(NOTE_SET, step * int32_t(j) + int32_t(k), "");
                    out.push_back("  Axis[" + std::to_string(s) + "] GID=" + std::to_string(g));
                    if (!Read_Para_Values_from_Drive_For_MUnit_One_Group(device, unit, g)) out.push_back(Get_Last_Error());
                }
                out.push_back("AXID[" + std::to_string(s) + "] reading ok!");
            }
        }
        Notify_Progress(NOTE_SET, 100, "");
    });
}
