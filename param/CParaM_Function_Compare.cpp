// Laying two parameter sets side by side: the single-axis compare (one chosen axis of each
// side, or every base axis against the target axis of the same station) and the multi-axis
// compare (two axis lists paired by position). Both write report lines for the editor and
// leave a status mark in every compared item of the base side; the target is never marked.
#include "param/CParaM_Function.h"

#include "app/Str_Utils.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Marks of the base item.
constexpr int32_t kMarkEqual = 0x8001;
constexpr int32_t kMarkNoTarget = 0x8008;
constexpr int32_t kMarkMultiDiffers = 0x8101;

// Header and mark of each single-axis kind 1 to 4 (base value type, target value type).
struct Compare_Kind {
    int32_t base_type, target_type;
    const char* header;
    int32_t mark;
};
constexpr Compare_Kind kKinds[] = {
    {1, 1, "          Values VS Values", 0x8111},
    {1, 2, "          Values VS Defaults", 0x8112},
    {2, 1, "          Defaults VS Values", 0x8121},
    {2, 2, "          Defaults VS Defaults", 0x8122},
};

std::string item_name(const CParaM_Item& item) { return item.Get_Name_Text(true, 0); }

// The quantity and text a side compares: its defaults or its current values.
int64_t quantity(const CParaM_Item& item, bool defaults) { return defaults ? item.Get_Default() : item.Get_Value_Raw(); }
std::string quantity_text(const CParaM_Item& item, bool defaults)
{
    return defaults ? item.Get_Default_Text() : item.Get_Value_Text();
}

bool device_online(DEVICE_MODULE* device)
{
    BASE_COMM* link = device ? device->Get_Comm() : nullptr;
    return link && link->Is_Open();
}

} // namespace

bool CParaM_Function::Compare_Para_MWorker(ST_PARA_CMP_OPT& base, ST_PARA_CMP_OPT& target,
                                           std::vector<std::string>& lines)
{
    return Run_Operation(nullptr, [&] {
        lines.clear();
        lines.push_back(IniCfg::Get_Msg("ParaList_F", 50, "Start Parameter Comparing ..."));

        // Reads or loads one side into its own data set; the text says where it came from.
        auto load_side = [&](ST_PARA_CMP_OPT& side, bool is_base) -> std::string {
            if (!side.pWorker) Raise("The data set to compare is null!");
            if (side.nSrcType == 2) {
                if (!API_Read_Whole_Para_DS(side.pDevice, side.pWorker, 2))
                    Raise("Loading parameters from the device failed!" + Get_Last_Error());
                return " from the connected divece.";
            }
            if (side.nSrcType == 3) {
                if (!API_Load_Para_From_File(side.pWorker, side.sFileName))
                    Raise(std::string(is_base ? "Loading the file for the base device failed!"
                                              : "Loading the file for the target failed!") +
                          Get_Last_Error());
                return " from the file: " + side.sFileName;
            }
            return " from the work area.";
        };

        const std::string base_from = load_side(base, true);
        lines.push_back(IniCfg::Get_Msg("Setting_F", 124, "The device in workspace:") +
                        base.pWorker->DevInf.Get_Product_Name() + base.pWorker->DevInf.Get_Version_Text());
        lines.push_back("      " + base_from);
        const std::string target_from = load_side(target, false);
        lines.push_back("The device to compare:" + target.pWorker->DevInf.Get_Product_Name() +
                        target.pWorker->DevInf.Get_Version_Text());
        lines.push_back("      " + target_from);
        lines.emplace_back();

        int32_t kind = 0;
        for (size_t n = 0; n < std::size(kKinds); ++n)
            if (kKinds[n].base_type == base.nValueType && kKinds[n].target_type == target.nValueType)
                kind = int32_t(n) + 1;
        if (kind == 0) Raise("Unknown compare type!");
        lines.push_back(kKinds[kind - 1].header);

        // A unit's compare reports its own failure and the next unit is still compared.
        if (base.nAxis == -1) {
            for (int32_t n = 0; n < base.pWorker->Get_MUnit_Count(); ++n) {
                CParaM_MUnit* unit = base.pWorker->Get_MUnit_By_Index(n);
                if (!unit) continue;
                lines.push_back("Compare Axis=" + std::to_string(unit->nStationID) + "......");
                CParaM_MUnit* other = target.pWorker->Get_MUnit_By_StationID(unit->nStationID);
                if (!other) {
                    lines.push_back("   the compared target is null!");
                    continue;
                }
                Compare_Para_MUnit(base.pDevice, unit, other, kind, lines);
            }
        } else {
            CParaM_MUnit* unit = base.pWorker->Get_MUnit_By_StationID(base.nAxis);
            if (!unit) {
                // Nothing of the base to walk: said in the report, not a failure.
                lines.push_back("   the compared base is null!");
                return;
            }
            Compare_Para_MUnit(base.pDevice, unit, target.pWorker->Get_MUnit_By_StationID(target.nAxis), kind, lines);
        }
    });
}

bool CParaM_Function::Compare_Para_MUnit(DEVICE_MODULE* device, CParaM_MUnit* base, CParaM_MUnit* target,
                                         int32_t kind, std::vector<std::string>& lines)
{
    return Run_Operation(nullptr, [&] {
        if (!base) Raise("The base unit to compare is null!");
        // The device decides which groups are compared.
        if (!device) Raise("The device is null!");
        if (kind < 1 || kind > int32_t(std::size(kKinds))) Raise("Unknown compare type!");
        const Compare_Kind& k = kKinds[kind - 1];
        const bool base_defaults = k.base_type == 2;
        const bool target_defaults = k.target_type == 2;

        int32_t differences = 0;
        for (int32_t g = 0; g < base->Get_Total_Group_Num(); ++g) {
            int32_t gid = 0;
            if (!base->Cvt_GID_from_Group_Index(g, gid)) {
                const std::string text = "Error! convert to GID failed! on LINE3122";
                ErrMsg::Last_Msg_Text = text;
                ErrMsg::Log_Err(404, text, "CParaM_Function::Compare_Para_MUnit", "", __LINE__);
                Add_Msg_Time(text);
                continue;
            }
            if (!device->PARA_Is_Group_Visible(base->nStationID, gid)) continue;
            const int32_t capacity = base->Get_Group_Capacity_by_Index(g);
            for (int32_t i = 0; i < capacity; ++i) {
                CParaM_Item* item = base->Get_Para_By_GPID(gid, i);
                if (!item) continue;
                const CParaM_Item* other = target ? target->Get_Para_By_GPID(gid, i) : nullptr;
                if (!other) {
                    item->Set_UI_OP(kMarkNoTarget);
                    lines.push_back(item_name(*item) + " : the target does not exist!");
                } else if (quantity(*item, base_defaults) == quantity(*other, target_defaults)) {
                    item->Set_UI_OP(kMarkEqual);
                } else {
                    ++differences;
                    item->Set_UI_OP(k.mark);
                    lines.push_back(item_name(*item) + " :  " + quantity_text(*item, base_defaults) + "  <==>  " +
                                    quantity_text(*other, target_defaults));
                }
            }
        }
        if (differences == 0) {
            lines.emplace_back();
            lines.push_back(IniCfg::Get_Msg("ParaList_F", 53, "All Parameters are Equal !"));
        }
        if (target) {
            for (int32_t g = 0; g < target->Get_Total_Group_Num(); ++g) {
                int32_t gid = 0;
                if (!target->Cvt_GID_from_Group_Index(g, gid)) continue;
                if (!base->Is_Group_Existed(gid))
                    lines.push_back(target->Get_Group_Caption_By_GID(gid) + " doesn't exist in the base worker!");
            }
        }
    });
}

bool CParaM_Function::Compare_Para_By_DS(CPARM_CMP_MA_OPT& opt)
{
    return Run_Operation(nullptr, [&] {
        Notify_Progress(NOTE_SET, 0, "");
        ST_PARM_CMP_OPT_DS& src = opt.Source;
        ST_PARM_CMP_OPT_DS& dst = opt.Target;
        // Checked before any drive is read: the pairs are taken by position.
        if (dst.AxisList.size() < src.AxisList.size())
            Raise("The target axis list is shorter than the source axis list!");

        auto load_side = [&](ST_PARM_CMP_OPT_DS& side) {
            if (side.nSrcType == 2) {
                if (!device_online(side.pDevice)) Raise("It's offline!");
                if (!side.Create_ParaM_Worker_Obj()) Raise("Failed to create");
                if (!API_Read_Whole_Para_DS(side.pDevice, side.pWorker, 2))
                    Raise("Failed to read the whole parameter! :" + Get_Last_Error());
            } else if (side.nSrcType == 3) {
                if (!side.Create_ParaM_Worker_Obj()) Raise("Failed to create");
                if (!API_Load_Para_From_File(side.pWorker, side.sFileName))
                    Raise("Failed to load from file: " + Get_Last_Error());
            }
            if (!side.pWorker) Raise("The data set to compare is null!");
        };
        load_side(src);
        load_side(dst);
        // The source device decides which groups are compared.
        DEVICE_MODULE* const device = src.pDevice;

        Notify_Progress(NOTE_SET, 60, "");
        const size_t pairs = src.AxisList.size();
        const double step = pairs ? 40.0 / double(pairs) : 0.0;
        opt.ResultList.clear();
        opt.Add_Result_Text("=== start comparing ===");
        const bool src_defaults = src.nValueType == 2;
        const bool dst_defaults = dst.nValueType == 2;
        const char* const src_text = src_defaults ? " Default values " : " Current values ";
        const char* const dst_text = dst_defaults ? " Default values " : " Current values ";

        for (size_t i = 0; i < pairs; ++i) {
            Notify_Progress(NOTE_SET, int32_t(60.0 + double(i) * step), "");
            opt.Add_Result_Text(std::string(72, '-'));
            int32_t same = 0, different = 0, total = 0;
            const int32_t a = src.AxisList[i];
            const int32_t b = dst.AxisList[i];
            opt.Add_Result_Text("   Comaring Axis[" + std::to_string(a) + "]" + src_text + " VS Axis[" +
                                std::to_string(b) + "]" + dst_text + " ......");
            CParaM_MUnit* su = src.pWorker->Get_MUnit_By_StationID(a);
            CParaM_MUnit* tu = dst.pWorker->Get_MUnit_By_StationID(b);
            if (!su) {
                opt.Add_Result_Text("Axis[" + std::to_string(a) + "] doesn't exist in the source!");
                continue;
            }
            if (!tu) {
                opt.Add_Result_Text("Axis[" + std::to_string(b) + "] doesn't exist in the target!");
                continue;
            }
            if (!device) Raise("The device is null!");
            for (int32_t k = 0; k < su->Get_Total_Group_Num(); ++k) {
                int32_t gid = 0;
                if (!su->Cvt_GID_from_Group_Index(k, gid))
                    Raise("Convert to GID failed at groupd index=" + std::to_string(k));
                if (!device->PARA_Is_Group_Visible(su->nStationID, gid)) continue;
                if (!su->Is_Group_Existed(gid)) {
                    opt.Add_Result_Text("GID[" + std::to_string(gid) + "] doesn't exist in the source parameters!");
                    continue;
                }
                if (!tu->Is_Group_Existed(gid)) {
                    opt.Add_Result_Text("Group[" + std::to_string(gid) + "] doesn't exist in the target parameters!");
                    continue;
                }
                const int32_t sc = su->Get_Group_Capacity_by_GID(gid);
                const int32_t tc = tu->Get_Group_Capacity_by_GID(gid);
                for (int32_t l = 0; l < sc; ++l) {
                    ++total;
                    CParaM_Item* item = su->Get_Para_By_GPID(gid, l);
                    if (!item) {
                        opt.Add_Result_Text(Str_Printf("Para(%d, %d) does not exist in the source!", gid, l));
                        continue;
                    }
                    const CParaM_Item* other = tu->Get_Para_By_GPID(gid, l);
                    if (!other) {
                        opt.Add_Result_Text(item_name(*item) + " does not exist in the target!");
                        item->Set_UI_OP(kMarkNoTarget);
                    } else if (quantity(*item, src_defaults) == quantity(*other, dst_defaults)) {
                        item->Set_UI_OP(kMarkEqual);
                        ++same;
                    } else {
                        item->Set_UI_OP(kMarkMultiDiffers);
                        opt.Add_Result_Text(item_name(*item) + " :  " + quantity_text(*item, src_defaults) + "  <==>  " +
                                            quantity_text(*other, dst_defaults));
                        ++different;
                    }
                }
                if (sc < tc)
                    opt.Add_Result_Text(
                        Str_Printf("Para(%d, %d) ~ Para(%d, %d) don't exist in the source!", gid, sc, gid, tc - 1));
            }
            for (int32_t k = 0; k < tu->Get_Total_Group_Num(); ++k) {
                int32_t gid = 0;
                if (!tu->Cvt_GID_from_Group_Index(k, gid)) continue;
                if (!device->PARA_Is_Group_Visible(tu->nStationID, gid)) continue;
                if (!su->Is_Group_Existed(gid))
                    opt.Add_Result_Text(tu->Get_Group_Caption_By_GID(gid) + " doesn't exist in the source!");
            }
            opt.Add_Result_Text(Str_Printf("compared result: same size=%d, different size=%d, total=%d", same,
                                            different, total));
            if (different == 0) {
                opt.Add_Result_Text("");
                opt.Add_Result_Text(IniCfg::Get_Msg("ParaList_F", 53, "All Parameters are Equal !"));
            }
        }
        Notify_Progress(NOTE_SET, 100, "");
    });
}
