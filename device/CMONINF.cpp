#include "device/CMONINF.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"

#include <cstdio>
#include <string>

namespace {
using platform::app_error;

// "P0.035 to P0.042: " (", axis 2" before the colon on a drive of several axes): which
// parameters a failed read was for.
std::string Run_Name(int axis, int first, int count)
{
    char b[64];
    std::snprintf(b, sizeof b, "P0.%03d to P0.%03d", first, first + count - 1);
    std::string s = b;
    if (axis > 0) s += ", axis " + std::to_string(axis);
    return s + ": ";
}

std::vector<CMonItemSel> Build_Table()
{
    std::vector<CMonItemSel> t;
    t.reserve(MON_ITEM_COUNT);
    for (int i = 0; i <= 6; ++i) t.emplace_back(true, int16_t(i), i);
    t.emplace_back(true, 7, "%0.1f", 0.1f, 7);
    t.emplace_back(true, 8, "%0.2f", 0.01f, 8);
    t.emplace_back(true, 9, "%0.1f", 0.1f, 9);
    t.emplace_back(true, 10, "%0.2f", 0.01f, 10);
    for (int i = 11; i <= 18; ++i) t.emplace_back(true, int16_t(i), i);
    t.emplace_back(true, 19, 49);
    t.emplace_back(true, 20, 51);
    for (int k = 0; k < MON_MAP_COUNT; ++k) t.emplace_back(false, int16_t(19 + k), 200 + k);
    for (int k = 0; k < MON_STATUS_COUNT; ++k) t.emplace_back(false, int16_t(27 + k), 300 + k);
    return t;
}
} // namespace

CMonItemSel::CMonItemSel(bool used, int16_t disp_no, int32_t code) : bUsed(used), nDispNo(disp_no), nIdx(code) {}

CMonItemSel::CMonItemSel(bool used, int16_t disp_no, const char* format, float scale, int32_t code)
    : bUsed(used), nDispNo(disp_no), nIdx(code), fScale(scale), strFormat(format)
{
}

CMonItemSel::CMonItemSel(const CMonItemSel& o)
    : bUsed(o.bUsed.load()), nDispNo(o.nDispNo), nIdx(o.nIdx), Row(o.Row), fScale(o.fScale), strFormat(o.strFormat)
{
}

std::vector<CMonItemSel>& Mon_Item_Table()
{
    static std::vector<CMonItemSel> table = Build_Table();
    return table;
}

bool CMONINF::Setup_By_Device(DEVICE_APP* device, bool use_stored_identity)
{
    try {
        pDev = device;
        if (!device) throw app_error("Unknown Device!");
        bool read = false;
        if (!use_stored_identity) {
            DEV_INF inf;
            if (device->CMD_Read_DEV_INF(0, inf)) {
                DevInf = inf;
                read = true;
            }
        }
        if (!read) DevInf = device->DevInf;
        if (!DevInf.Is_Not_Gen1()) throw app_error("Unknown Device!");
        pItems = &Mon_Item_Table();
        nItemCount = MON_ITEM_COUNT;
        nDefaultItems = MON_DEFAULT_ITEMS;
        strSection = "Tav_Mon_Item";
        Alloc_Axis_Values(device->DevInf.Get_Axis_Count());
        Reset_Selection();
        bReady = true;
        return true;
    } catch (const std::exception& e) {
        bReady = false;
        ErrMsg::Last_Msg_Text = e.what();
        return false;
    }
}

bool CMONINF::Reset_Selection()
{
    if (pItems)
        for (int i = 0; i < nItemCount; ++i) (*pItems)[size_t(i)].bUsed = i < nDefaultItems;
    for (auto& a : pMapTarget) a.fill(0);
    for (auto& a : pMonSelect) a.fill(0);
    return bReady;
}

void CMONINF::Alloc_Axis_Values(int axes)
{
    Free_Axis_Values();
    if (axes < 1) axes = 1;
    nAxis = int16_t(axes);
    pMapTarget.assign(size_t(axes), {});
    pMonSelect.assign(size_t(axes), {});
}

void CMONINF::Free_Axis_Values()
{
    pMapTarget.clear();
    pMonSelect.clear();
}

std::string CMONINF::Caption(int code) const
{
    return IniCfg::Get_Msg(strSection, code, "< Empty Item >");
}

std::string CMONINF::Get_Item_Text(int position, int axis) const
{
    if (!pItems || position < 0 || position >= nItemCount) return "";
    const CMonItemSel& it = (*pItems)[size_t(position)];
    const int code = it.nIdx;
    if (code >= 200 && code <= 299) return "[" + std::to_string(code) + "]" + Caption(code);
    if (code >= 300 && code <= 399) {
        int32_t v = 0;
        const int k = code - 300;
        if (axis >= 0 && size_t(axis) < pMonSelect.size() && k < MON_STATUS_COUNT) v = pMonSelect[size_t(axis)][size_t(k)];
        return "[" + std::to_string(code) + "]" + Caption(code) + "[" + std::to_string(v) + Caption(v) + "] ";
    }
    std::string cap = Caption(code);
    // A linear motor has its own captions for some variables, keyed "<code>_L".
    if (DevInf.Is_Linear_Motor()) cap = IniCfg::Get_Msg_By_Key(strSection, std::to_string(code) + "_L", cap);
    return "[" + std::to_string(it.nDispNo) + "]" + cap;
}

bool CMONINF::Read_MapPara_Values()
{
    try {
        if (!pDev) throw app_error("The device is NULL!");
        DEV_INF inf;
        if (!pDev->CMD_Read_DEV_INF(0, inf)) throw app_error(pDev->Get_Last_Error());
        DevInf = inf;
        for (int a = 0; a < nAxis; ++a) {
            std::array<int32_t, MON_MAP_COUNT> v{};
            if (DevInf.Is_Not_Gen1() && !pDev->CMD_read_para_N(a, 0, 35, MON_MAP_COUNT, v.data()))
                throw app_error(Run_Name(a, 35, MON_MAP_COUNT) + pDev->Get_Last_Error());
            pMapTarget[size_t(a)] = v;
        }
        return true;
    } catch (const std::exception& e) {
        for (auto& a : pMapTarget) a.fill(0);
        ErrMsg::Last_Msg_Text = std::string("CMONINF::Read_MapPara_Values() failed! \n") + e.what();
        return false;
    }
}

bool CMONINF::Read_MonPara_Values()
{
    try {
        if (!pDev) throw app_error("The device is NULL!");
        DEV_INF inf;
        if (!pDev->CMD_Read_DEV_INF(0, inf)) throw app_error(pDev->Get_Last_Error());
        DevInf = inf;
        for (int a = 0; a < nAxis; ++a) {
            std::array<int32_t, MON_STATUS_COUNT> v{};
            if (DevInf.Is_Not_Gen1() && !pDev->CMD_read_para_N(a, 0, 17, MON_STATUS_COUNT, v.data()))
                throw app_error(Run_Name(a, 17, MON_STATUS_COUNT) + pDev->Get_Last_Error());
            pMonSelect[size_t(a)] = v;
        }
        return true;
    } catch (const std::exception& e) {
        for (auto& a : pMonSelect) a.fill(0);
        ErrMsg::Last_Msg_Text = std::string("CMONINF::Read_MonPara_Values() failed! \n") + e.what();
        return false;
    }
}

bool CMONINF::Read_Group_Capacity()
{
    if (DevInf.Is_Gen1()) return true;
    bool opened = false;
    try {
        if (!pDev) throw app_error("The device is NULL!");
        if (!pDev->CMD_enable_hidden_par(0)) throw app_error(pDev->Get_Last_Error());
        opened = true;
        int32_t visible = 0, semi = 0, hidden = 0;
        if (!pDev->CMD_read_para_group_size(0, visible, semi, hidden))
            throw app_error("the group sizes: " + pDev->Get_Last_Error());
        if (visible < 0 || visible > 256) throw app_error("The group count is out of range!");
        nGroupCount = visible;
        pGroupCapacity.assign(size_t(visible), 0);
        for (int g = 0; g < visible; ++g)
            if (!pDev->CMD_read_para_group_capacity(0, g, pGroupCapacity[size_t(g)]))
                throw app_error("the capacity of group P" + std::to_string(g) + ": " + pDev->Get_Last_Error());
        opened = false;
        if (!pDev->CMD_disable_hidden_par(0)) throw app_error(pDev->Get_Last_Error());
        return true;
    } catch (const std::exception& e) {
        // The hidden groups never stay open behind a failed read.
        if (opened) pDev->CMD_disable_hidden_par(0);
        nGroupCount = 0;
        pGroupCapacity.clear();
        ErrMsg::Last_Msg_Text = std::string("CMONINF::Read_Group_Capacity() failed! \n") + e.what();
        return false;
    }
}

int CMONINF::Row_Position(int item_id) const
{
    if (item_id >= 0 && item_id < nDefaultItems) return item_id;
    if (item_id >= 200 && item_id < 200 + MON_MAP_COUNT) return nDefaultItems + (item_id - 200);
    if (item_id >= 300 && item_id < 300 + MON_STATUS_COUNT) return nDefaultItems + MON_MAP_COUNT + (item_id - 300);
    return -1;
}

int CMONINF::Position_Row_Id(int position) const
{
    if (position < 0 || position >= nItemCount) return -1;
    if (position < nDefaultItems) return position;
    if (position < nDefaultItems + MON_MAP_COUNT) return 200 + position - nDefaultItems;
    return 300 + position - nDefaultItems - MON_MAP_COUNT;
}
