// The data set's life: construction, clearing, deep copy, the load source, the units and
// their lookups, and the owned parts (hardware configuration, PR image, tables).
#include "param/CParaM_Worker.h"

#include "HWconfig/Module_Base.h"
#include "HWconfig/Unit_Info.h"
#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>

CParaM_Worker::CParaM_Worker()
    : mptr_HWC(std::make_unique<HWconfig_Worker>()),
      mptr_PrStatements(std::make_unique<KvrStatements>(kPrStatementHeader, kPrImageWords, kPrUserArraySize))
{
}

CParaM_Worker::~CParaM_Worker()
{
    Free_MUnit_List();
    Free_HWC();
    Free_Pr_Statements();
    m_CoggingTable.reset();
    m_DeadTimeTable.reset();
}

// The data set's failure idiom: the shared last-error text, its own text, an error record
// and a line in the message pane.
void CParaM_Worker::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Last_Msg_Text = text;
    strLastErr = text;
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    Add_Msg_Time(text);
}

void CParaM_Worker::Fail(const char* method, const std::string& text, int line)
{
    ErrMsg::Last_Msg_Text = text;
    strLastErr = text;
    ErrMsg::Log_Err(400, text, "", std::string("CParaM_Worker::") + method, line);
    Add_Msg_Time(text);
}

// ---------------- clearing and copying ----------------
bool CParaM_Worker::Free_All()
{
    try {
        nParaLoadSrc = 0;
        Free_HWC();
        Free_MUnit_List();
        MTID_List.clear();
        ModelInfo.Assign(CModelInfo_V2{});
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Clear_Content()
{
    try {
        nParaLoadSrc = 0;
        DevInf.Clear();
        Free_MUnit_List();
        MTID_List.clear();
        UDG_Setup.Clear_All_Groups();
        ModelInfo.Assign(CModelInfo_V2{});
        if (mptr_HWC) mptr_HWC->Clear();
        if (mptr_PrStatements) mptr_PrStatements->CleanData();
        if (m_DeadTimeTable) m_DeadTimeTable->Clear_Table();
        if (m_CoggingTable) m_CoggingTable->Clear_Table();
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Copy_Whole(const CParaM_Worker& source)
{
    // Copying starts by freeing this set, which would free the source as well.
    if (&source == this) return true;
    try {
        Free_All();
        nParaLoadSrc = source.nParaLoadSrc;
        DevInf = source.DevInf;
        for (const CParaM_MUnit* from : source.ModuleList) {
            auto unit = std::make_unique<CParaM_MUnit>(this);
            // A unit whose copy failed has reported it and is kept all the same.
            if (from) unit->Copy_From(*from);
            ModuleList.push_back(unit.get());
            unit.release();
        }
        MTID_List = source.MTID_List;
        UDG_Setup.Assign(source.UDG_Setup);
        ModelInfo.Assign(source.ModelInfo);
        if (source.mptr_HWC) {
            mptr_HWC = std::make_unique<HWconfig_Worker>();
            mptr_HWC->Assign(*source.mptr_HWC);
        }
        if (source.mptr_PrStatements) {
            if (!mptr_PrStatements) mptr_PrStatements = std::make_unique<KvrStatements>();
            mptr_PrStatements->Copy_Whole_Statements(*source.mptr_PrStatements);
        }
        if (source.m_DeadTimeTable) {
            if (!m_DeadTimeTable) m_DeadTimeTable = std::make_unique<DeadTimeTableManager>();
            m_DeadTimeTable->Copy_From(*source.m_DeadTimeTable);
        }
        if (source.m_CoggingTable) {
            if (!m_CoggingTable) m_CoggingTable = std::make_unique<CoggingTableManager>();
            m_CoggingTable->Copy_From(*source.m_CoggingTable);
        }
        nParaLoadSrc = source.nParaLoadSrc;
        return true;
    } catch (const platform::app_error& e) {
        nParaLoadSrc = 0;
        Fail(e.what());
        return false;
    }
}

// ---------------- load source ----------------
bool CParaM_Worker::Set_Para_Load_Src(int32_t source)
{
    nParaLoadSrc = source;
    return true;
}

std::string CParaM_Worker::Get_Para_Load_Src_Text() const
{
    switch (nParaLoadSrc) {
    case 0: return "None";
    case 1: return "from drive";
    case 2: return "from file";
    case 3: return "only configuration";
    case 4: return "converted";
    default: return "unknown source";
    }
}

// ---------------- units ----------------
bool CParaM_Worker::Free_MUnit_List()
{
    if (!ModuleList.empty()) nUnitsGeneration.fetch_add(1, std::memory_order_acq_rel);
    for (auto*& unit : ModuleList) {
        delete unit;
        unit = nullptr;
    }
    ModuleList.clear();
    nParaLoadSrc = 0;
    return true;
}

bool CParaM_Worker::Free_Not_Ready_Unit_Module()
{
    try {
        for (size_t n = ModuleList.size(); n-- > 0;) {
            if (ModuleList[n] && ModuleList[n]->nContentStatus == 2) continue;
            nUnitsGeneration.fetch_add(1, std::memory_order_acq_rel);
            delete ModuleList[n];
            ModuleList.erase(ModuleList.begin() + std::ptrdiff_t(n));
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Create_Para_MUnit_For_Singleton()
{
    try {
        if (Get_MUnit_By_Index(0)) return true;
        auto unit = std::make_unique<CParaM_MUnit>(this);
        unit->nLayoutID = 0;
        unit->nModuleID = 3;
        unit->nTableID = 0;
        unit->nStationID = 0;
        unit->nAddrAxisSize = 1;
        ModuleList.push_back(unit.get());
        unit.release();
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

namespace {

bool is_counted_dm(const CParaM_MUnit* u) { return u && u->nModuleID == 3 && u->nTableID >= 0; }

} // namespace

int32_t CParaM_Worker::Get_ParaUnit_DM_Size()
{
    try {
        return int32_t(std::count_if(ModuleList.begin(), ModuleList.end(), is_counted_dm));
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return -1;
    }
}

int32_t CParaM_Worker::Calc_Distinct_Para_Config_Unit_Size()
{
    try {
        MTID_List.clear();
        for (const CParaM_MUnit* u : ModuleList) {
            if (!u) continue;
            // 32-bit arithmetic as the files store the key; the shift is done unsigned
            // so that a large module id wraps instead of overflowing.
            const int32_t key = int32_t((uint32_t(u->nModuleID) << 16) + uint32_t(u->nTableID));
            if (std::find(MTID_List.begin(), MTID_List.end(), key) == MTID_List.end()) MTID_List.push_back(key);
        }
        return int32_t(MTID_List.size());
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return -1;
    }
}

CParaM_MUnit* CParaM_Worker::Get_MUnit_By_Index(int32_t index) const
{
    if (index < 0 || index >= Get_MUnit_Count()) return nullptr;
    return ModuleList[size_t(index)];
}

namespace {

template <class Pred>
CParaM_MUnit* first_unit(const std::vector<CParaM_MUnit*>& list, Pred pred)
{
    for (CParaM_MUnit* u : list)
        if (u && pred(*u)) return u;
    return nullptr;
}

} // namespace

CParaM_MUnit* CParaM_Worker::Get_MUnit_By_MID_TID(int32_t mid, int32_t tid) const
{
    return first_unit(ModuleList, [&](const CParaM_MUnit& u) { return u.nModuleID == mid && u.nTableID == tid; });
}

CParaM_MUnit* CParaM_Worker::Get_Config_MUnit_By_MID_TID(int32_t mid, int32_t tid) const
{
    return first_unit(ModuleList, [&](const CParaM_MUnit& u) {
        return u.nLayoutID == -1 && u.nModuleID == mid && u.nTableID == tid;
    });
}

CParaM_MUnit* CParaM_Worker::Get_MUnit_By_LID(int32_t lid) const
{
    return first_unit(ModuleList, [&](const CParaM_MUnit& u) { return u.nLayoutID == lid; });
}

CParaM_MUnit* CParaM_Worker::Get_MUnit_By_StationID(int32_t station) const
{
    return first_unit(ModuleList, [&](const CParaM_MUnit& u) { return u.nStationID == station; });
}

CParaM_MUnit* CParaM_Worker::Get_First_DM_MUnit() const
{
    return first_unit(ModuleList, [](const CParaM_MUnit& u) { return u.nModuleID == 3; });
}

CParaM_MUnit* CParaM_Worker::Get_DM_MUnit_By_Index(int32_t n) const
{
    if (n < 0) return nullptr;
    int32_t counter = -1;
    for (CParaM_MUnit* u : ModuleList)
        if (is_counted_dm(u) && ++counter == n) return u;
    return nullptr;
}

CParaM_Item* CParaM_Worker::Get_Para_By_GPID(int32_t station, int32_t gid, int32_t pid)
{
    try {
        CParaM_MUnit* unit = Get_MUnit_By_StationID(station);
        if (!unit) throw platform::app_error("The axis doesn't exist!");
        return unit->Get_Para_By_GPID(gid, pid);
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return nullptr;
    }
}

// ---------------- owned parts ----------------
bool CParaM_Worker::Create_Pr_Statements()
{
    try {
        if (!mptr_PrStatements)
            mptr_PrStatements = std::make_unique<KvrStatements>(kPrStatementHeader, kPrImageWords, kPrUserArraySize);
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Free_Pr_Statements()
{
    mptr_PrStatements.reset();
    return true;
}

bool CParaM_Worker::Create_HWC()
{
    try {
        mptr_HWC.reset();
        mptr_HWC = std::make_unique<HWconfig_Worker>();
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Free_HWC()
{
    try {
        mptr_HWC.reset();
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Is_HWC_Existed()
{
    try {
        return mptr_HWC != nullptr;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::HWC_Get_All_Axis_Text_List(std::vector<std::string>& list, bool all)
{
    try {
        list.clear();
        if (!mptr_HWC) return true;
        for (size_t m = mptr_HWC->moduleList.size(); m-- > 0;) {
            Module_Base* module = mptr_HWC->GetModule(uint32_t(m));
            if (!module || (module->moduleID != 3 && !all)) continue;
            for (size_t u = 0; u < module->unitList.size(); ++u) {
                const Unit_Info* unit = module->GetUnit(int(u));
                if (!unit || unit->tableID < 0) continue;
                list.push_back(unit->Get_Axis_Name());
            }
        }
        return true;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return false;
    }
}

bool CParaM_Worker::Create_Cogging_Table()
{
    if (!m_CoggingTable) m_CoggingTable = std::make_unique<CoggingTableManager>();
    return true;
}

bool CParaM_Worker::Free_Cogging_Table()
{
    m_CoggingTable.reset();
    return true;
}

bool CParaM_Worker::Create_DeadTime_Table()
{
    if (!m_DeadTimeTable) m_DeadTimeTable = std::make_unique<DeadTimeTableManager>();
    return true;
}

bool CParaM_Worker::Free_DeadTime_Table()
{
    m_DeadTimeTable.reset();
    return true;
}
