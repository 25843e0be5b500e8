// Editing the module list: adding by QIP code in kind order, deleting, changing a module's
// model, station look-up and the layout order.
#include "HWconfig/HWconfig_Worker.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <algorithm>

int HWconfig_Worker::Max_Module_Count(int moduleID)
{
    switch (moduleID) {
    case 1: return 1;    // Control Module
    case 2: return 1;    // Power Module
    case 3: return 14;   // Drive Module
    case 4: return 0;    // IO Module
    case 5: return 0;    // Backplane
    default: return 16;  // unrecognised type text or a code the catalogue does not know
    }
}

bool HWconfig_Worker::CheckModuleIsFull(int moduleID, bool& isFull)
{
    try {
        isFull = static_cast<int64_t>(Get_Module_Count_By_ModuleID(moduleID)) >= Max_Module_Count(moduleID);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

int32_t HWconfig_Worker::Free_Station()
{
    for (int s = 1; s <= 254; ++s) {
        bool exists = false;
        if (!CheckStationIDExist(s, exists)) throw platform::app_error(ErrMsg);
        if (!exists) return s;
    }
    return 255;
}

bool HWconfig_Worker::AddNewModuleAuto(const std::string& qipCode, int& index)
{
    index = -1;
    try {
        auto m = std::make_unique<Module_Base>(qipCode, 0);
        bool full = false;
        if (!CheckModuleIsFull(m->moduleID, full)) throw platform::app_error(ErrMsg);
        if (full)
            throw platform::app_error(m->Get_Type_Name() + " is Full. Max = " +
                                      std::to_string(Max_Module_Count(m->moduleID)));
        static const int order[] = {2, 3, 1, 4};
        size_t at = 0;
        for (int kind : order) {
            at += Get_Module_Count_By_ModuleID(kind);
            if (kind == m->moduleID) break;
        }
        Module_Base* added = m.get();
        moduleList.insert(moduleList.begin() + static_cast<std::ptrdiff_t>(at), std::move(m));
        index = static_cast<int>(at);
        for (size_t u = 0; u < added->unitList.size(); ++u)
            if (!added->SetUnitInfo(static_cast<int>(u), Free_Station(), "", -1))
                throw platform::app_error(added->ErrMsg);
        return true;
    } catch (const platform::app_error& e) {
        index = -1;
        return Fail(e.what());
    }
}

bool HWconfig_Worker::DeleteModule(uint32_t n)
{
    try {
        if (n >= moduleList.size())
            throw platform::app_error("index out of range(" + std::to_string(moduleList.size()) + ").");
        moduleList.erase(moduleList.begin() + n);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool HWconfig_Worker::ChangeModuleQIP(int n, const std::string& qipCode)
{
    try {
        Module_Base* m = GetModule(static_cast<uint32_t>(n));
        if (!m) throw platform::app_error(ErrMsg);
        struct Kept {
            int32_t station, table;
            std::string alias;
        };
        std::vector<Kept> kept;
        for (size_t i = 0; i < m->unitList.size(); ++i)
            kept.push_back({m->unitList[i]->stationID, m->unitList[i]->tableID, m->unitList[i]->userAlias});
        // A change that fails is a failed edit: the module keeps what the failed set-up
        // left, and the caller learns of it.
        if (!m->ChangeModule(qipCode)) throw platform::app_error(m->ErrMsg);
        for (size_t j = 0; j < m->unitList.size(); ++j) {
            const bool old = j < kept.size();
            const int32_t station = old ? kept[j].station : Free_Station();
            if (!m->SetUnitInfo(static_cast<int>(j), station, old ? kept[j].alias : "", old ? kept[j].table : -1))
                throw platform::app_error(m->ErrMsg);
        }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool HWconfig_Worker::CheckStationIDExist(int station, bool& exists)
{
    exists = false;
    try {
        for (const auto& m : moduleList)
            for (size_t u = 0; u < m->unitList.size(); ++u) {
                int32_t s = 0;
                if (!m->GetUnitStationID(static_cast<int>(u), s)) throw platform::app_error(m->ErrMsg);
                if (s == station) {
                    exists = true;
                    return true;
                }
            }
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool HWconfig_Worker::Sort_By_Station()
{
    try {
        Debug_Print_HWC_Content("in Sort_By_Station");
        std::stable_sort(moduleList.begin(), moduleList.end(),
                         [](const auto& a, const auto& b) { return a->layoutID > b->layoutID; });
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}
