#include "HWconfig/HWconfig_Worker.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>

HWconfig_Worker::~HWconfig_Worker()
{
    ClearModuleList();
}

bool HWconfig_Worker::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg = text;
    ::ErrMsg::Log_Err(400, text, ::ErrMsg::Name_At::Second, where);
    return false;
}

bool HWconfig_Worker::Clear()
{
    ClearModuleList();
    HWC_File_Table.clear();
    ErrMsg.clear();
    return true;
}

HWconfig_Worker& HWconfig_Worker::Assign(const HWconfig_Worker& other)
{
    if (&other == this) return *this;
    ClearModuleList();
    for (const auto& m : other.moduleList) {
        auto copy = std::make_unique<Module_Base>();
        *copy = *m;
        moduleList.push_back(std::move(copy));
    }
    HWC_File_Table = other.HWC_File_Table;
    ErrMsg = other.ErrMsg;
    return *this;
}

bool HWconfig_Worker::Is_Same_Fully(const HWconfig_Worker& other)
{
    try {
        if (moduleList.size() != other.moduleList.size()) return false;
        for (size_t i = 0; i < moduleList.size(); ++i)
            if (!moduleList[i]->Is_Same_Fully(*other.moduleList[i])) return false;
        if (HWC_File_Table != other.HWC_File_Table) return false;
        return ErrMsg == other.ErrMsg;
    } catch (...) {
        return Fail("UNKE");
    }
}

bool HWconfig_Worker::ClearModuleList()
{
    try {
        moduleList.clear();
        return true;
    } catch (...) {
        return Fail("UNKE");
    }
}

Module_Base* HWconfig_Worker::GetModule(uint32_t n)
{
    if (n < moduleList.size()) return moduleList[n].get();
    ErrMsg = "index out of range(" + std::to_string(moduleList.size()) + ").";
    return nullptr;
}

uint32_t HWconfig_Worker::Get_Module_Count_By_ModuleID(int moduleID) const
{
    uint32_t n = 0;
    for (const auto& m : moduleList)
        if (m->moduleID == moduleID) ++n;
    return n;
}

int HWconfig_Worker::Get_DM_Unit_Total_Count()
{
    try {
        int n = 0;
        for (const auto& m : moduleList) n += m->Get_RealDM_Unit_Count();
        return n;
    } catch (const platform::app_error& e) {
        Fail(e.what());
        return 0;
    }
}

bool HWconfig_Worker::GetUnitStation_By_LID(int layoutID, int& station)
{
    // A loaded parameter file asks this for every unit of a set without a hardware
    // configuration of its own: the miss is recorded without an exception thrown for it.
    std::string why = "Not found the station for the LID!";
    try {
        for (const auto& m : moduleList) {
            int32_t s = 0;
            if (m->GetUnitStationID_By_LID(layoutID, s)) {
                station = s;
                return true;
            }
        }
    } catch (const platform::app_error& e) {
        why = e.what();
    }
    return Fail(why);
}

int HWconfig_Worker::Get_CM_DI_Count() const
{
    int n = 48;
    for (const auto& m : moduleList)
        if (m->moduleID == 1) n = m->modelName.find("KT17R") != std::string::npos ? 24 : 48;
    return n;
}

int HWconfig_Worker::Get_CM_DO_Count() const
{
    int n = 0;
    for (const auto& m : moduleList)
        if (m->moduleID == 1) n = m->modelName.find("KT17R") != std::string::npos ? 12 : 24;
    return n;
}

bool HWconfig_Worker::AddModule(const Module_Base& source)
{
    try {
        auto m = std::make_unique<Module_Base>(source.QIPCode, source.slotPositionCode);
        // Units the model does not have (a source with more units than its code gives)
        // have no place in the new module and are left out.
        const size_t n = std::min(source.unitList.size(), m->unitList.size());
        for (size_t i = 0; i < n; ++i) {
            const Unit_Info& u = *source.unitList[i];
            if (!m->SetUnitInfo(static_cast<int>(i), u.stationID, u.userAlias, u.tableID))
                throw platform::app_error(m->ErrMsg);
        }
        moduleList.push_back(std::move(m));
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}
