#include "param/CParaM_Worker.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

CParaM_Worker::~CParaM_Worker() { Free_MUnit_List(); }

// The data set's failure idiom: the shared last-error text, its own text, an error record
// and a line in the message pane.
void CParaM_Worker::Fail(const char* method, const std::string& text, int line)
{
    ErrMsg::Last_Msg_Text = text;
    strLastErr = text;
    ErrMsg::Log_Err(400, text, "", std::string("CParaM_Worker::") + method, line);
    Add_Msg_Time(text);
}

bool CParaM_Worker::Set_Para_Load_Src(int32_t source)
{
    nParaLoadSrc = source;
    return true;
}

bool CParaM_Worker::Free_MUnit_List()
{
    for (auto*& unit : ModuleList) {
        delete unit;
        unit = nullptr;
    }
    ModuleList.clear();
    nParaLoadSrc = 0;
    return true;
}

bool CParaM_Worker::Create_Para_MUnit_For_Singleton()
{
    try {
        if (Get_MUnit_By_Index(0)) return true;
        auto* unit = new CParaM_MUnit(this);
        unit->nLayoutID = 0;
        unit->nModuleID = 3;
        unit->nTableID = 0;
        unit->nStationID = 0;
        unit->nAddrAxisSize = 1;
        ModuleList.push_back(unit);
        return true;
    } catch (const platform::app_error& e) {
        Fail("Create_Para_MUnit_For_Singleton", e.what(), __LINE__);
        return false;
    }
}

CParaM_MUnit* CParaM_Worker::Get_MUnit_By_Index(int32_t index) const
{
    if (index < 0 || index >= Get_MUnit_Count()) return nullptr;
    return ModuleList[size_t(index)];
}

CParaM_MUnit* CParaM_Worker::Get_MUnit_By_StationID(int32_t station) const
{
    for (CParaM_MUnit* unit : ModuleList)
        if (unit && unit->nStationID == station) return unit;
    return nullptr;
}

CParaM_Item* CParaM_Worker::Get_Para_By_GPID(int32_t station, int32_t gid, int32_t pid)
{
    try {
        CParaM_MUnit* unit = Get_MUnit_By_StationID(station);
        if (!unit) throw platform::app_error("The axis doesn't exist!");
        return unit->Get_Para_By_GPID(gid, pid);
    } catch (const platform::app_error& e) {
        Fail("Get_Para_By_GPID", e.what(), __LINE__);
        return nullptr;
    }
}
