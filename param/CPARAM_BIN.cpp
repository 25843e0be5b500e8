// The compact parameter table: collecting, reading from the drive, lookups, listing, copy.
// Its stored form (section 28 of scope files) is in CPARAM_BIN_Section28.cpp.
#include "param/CPARAM_BIN.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/Error.h"

#include <cstdio>
#include <exception>

namespace {

// Every record of the table names the calling operation as its class part, with no method
// part.
void Log_400(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::First, where);
}

void Fail(const std::exception& e, const std::source_location& where = std::source_location::current())
{
    Log_400(e.what(), where);
    ErrMsg::Last_Msg_Text = e.what();
}

} // namespace

// ---------------- item ----------------
std::string CPARAM_BIN_ITEM::Get_Info_Text() const
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "<%d>(%d.%03d)=%d (Usage=%d, OP=%d)", Axis, GID, PID, Value, Usage, OP);
    return buf;
}

// ---------------- group ----------------
bool CPARAM_BIN_GROUP::Add_Para(int32_t axis, int32_t gid, int32_t first_pid, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        CPARAM_BIN_ITEM it;
        it.Axis = axis;
        it.GID = gid;
        it.PID = first_pid + k;
        vItems.push_back(it);
    }
    return true;
}

CPARAM_BIN_ITEM* CPARAM_BIN_GROUP::Get_Para_Item_By_GPID(int32_t gid, int32_t pid)
{
    for (auto& it : vItems)
        if (it.GID == gid && it.PID == pid) return &it;
    return nullptr;
}

bool CPARAM_BIN_GROUP::Set_All_Usage(int32_t usage)
{
    for (auto& it : vItems) it.Usage = usage;
    return true;
}

bool CPARAM_BIN_GROUP::Read_all_paras(DEVICE_CMD& dev, std::vector<std::string>* errors)
{
    try {
        int failed = 0;
        for (auto& it : vItems) {
            // The hidden groups are opened right before every item of one, not once per
            // pass, and left open: the drive closes them by itself.
            if (it.GID < 0) (void)dev.CMD_enable_hidden_par(it.Axis);
            int32_t value = it.Value;
            if (dev.CMD_read_para(it.Axis, it.GID, it.PID, value)) {
                it.Value = value;
                it.OP = 1;
                continue;
            }
            it.OP = -1;
            const std::string msg = it.Get_Info_Text() + " read error:" + dev.Get_Last_Error();
            if (errors) errors->push_back(msg);
            Log_400(msg);
            ++failed;
        }
        return failed == 0;
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

bool CPARAM_BIN_GROUP::Copy_Group(const CPARAM_BIN_GROUP& source)
{
    if (&source == this) {
        Set_All_Usage(0);
        return true;
    }
    strGroupName = source.strGroupName;
    vItems.clear();
    for (const auto& s : source.vItems) {
        CPARAM_BIN_ITEM it = s;
        it.Usage = 0;
        vItems.push_back(it);
    }
    return true;
}

// ---------------- table ----------------
bool CPARAM_BIN::Free_All()
{
    try {
        vGroups.clear();
        return true;
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

CPARAM_BIN_GROUP* CPARAM_BIN::Find_Group(const std::string& name)
{
    for (auto& g : vGroups)
        if (g.strGroupName == name) return &g;
    return nullptr;
}

CPARAM_BIN_GROUP* CPARAM_BIN::Add_Group(const std::string& name)
{
    try {
        CPARAM_BIN_GROUP g;
        g.strGroupName = name;
        vGroups.push_back(std::move(g));
        return Find_Group(name);
    } catch (const std::exception& e) {
        Fail(e);
        return nullptr;
    }
}

bool CPARAM_BIN::Add_Para(const std::string& group_name, int32_t axis, int32_t gid, int32_t first_pid, int32_t count)
{
    try {
        CPARAM_BIN_GROUP* g = Find_Group(group_name);
        if (!g) g = Add_Group(group_name);
        if (!g) throw platform::app_error("Failed to setup the new group!");
        return g->Add_Para(axis, gid, first_pid, count);
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

CPARAM_BIN_GROUP* CPARAM_BIN::Get_Group_By_Index(int32_t index)
{
    if (index < 0 || index >= int32_t(vGroups.size())) return nullptr;
    return &vGroups[size_t(index)];
}

const CPARAM_BIN_GROUP* CPARAM_BIN::Get_Group_By_Index(int32_t index) const
{
    if (index < 0 || index >= int32_t(vGroups.size())) return nullptr;
    return &vGroups[size_t(index)];
}

int32_t CPARAM_BIN::Get_Total_Size() const
{
    int64_t n = 0;
    for (const auto& g : vGroups) n += int64_t(g.vItems.size());
    return int32_t(n);
}

CPARAM_BIN_ITEM* CPARAM_BIN::Get_Para_Item_By_GPID(int32_t gid, int32_t pid)
{
    for (auto& g : vGroups)
        if (CPARAM_BIN_ITEM* it = g.Get_Para_Item_By_GPID(gid, pid)) return it;
    return nullptr;
}

int32_t CPARAM_BIN::Get_Para_Value_By_GPID(int32_t gid, int32_t pid)
{
    int32_t value = 0;
    for (auto& g : vGroups)
        if (CPARAM_BIN_ITEM* it = g.Get_Para_Item_By_GPID(gid, pid)) value = it->Value;
    return value;
}

bool CPARAM_BIN::Set_All_Usage(int32_t usage)
{
    for (auto& g : vGroups) g.Set_All_Usage(usage);
    return true;
}

bool CPARAM_BIN::Read_all_paras(DEVICE_CMD& dev, std::vector<std::string>* errors)
{
    try {
        int failed = 0;
        for (auto& g : vGroups)
            if (!g.Read_all_paras(dev, errors)) ++failed;
        return failed == 0;
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

bool CPARAM_BIN::Copy_ParaBin(const CPARAM_BIN& source)
{
    try {
        if (&source == this) {
            Set_All_Usage(0);
            return true;
        }
        Free_All();
        strName = source.strName;
        for (const auto& sg : source.vGroups) {
            CPARAM_BIN_GROUP g;
            g.strGroupName = sg.strGroupName;
            g.Copy_Group(sg);
            vGroups.push_back(std::move(g));
        }
        return true;
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

void CPARAM_BIN::Debug_List_All_Values()
{
    try {
        Log_400("====== ParaBin:  " + strName);
        Log_400("nTotSize=" + std::to_string(Get_Total_Size()));
        for (const auto& g : vGroups) {
            Log_400("Group :: " + g.strGroupName + "  size=" + std::to_string(g.vItems.size()));
            for (size_t j = 0; j < g.vItems.size(); ++j)
                Log_400(std::to_string(j) + ": " + g.vItems[j].Get_Info_Text());
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
}
