/*
 * Owns the devices as plain pointers in DevVector, whose order decides which device a lookup finds
 * first; null entries are skipped. Removal takes a pointer out of the vector before the device is
 * deleted, so a lookup made during the teardown no longer finds it. The methods take no lock, so
 * callers must not run them on several threads at once.
 */
#include "device/Project.h"

#include "app/ErrMsg.h"
#include "Communication/BASE_COMM.h"
#include "device/Device.h"

#include <algorithm>
#include <exception>

Project* currentProject = nullptr;
uint16_t nRebootReplyCode = 0;

namespace {
// Rethrows the exception to reach its text, and gives "UNKE" for one not derived from
// std::exception. The pointer must not be null, which holds for callers inside a catch block.
std::string what_of(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "UNKE";
    }
}
} // namespace

Project::~Project()
{
    ClearDevices();
}

void Project::ClearDevices()
{
    // The destructor runs this too, and an exception leaving a destructor would end the program,
    // so errors stop here.
    try {
        // The vector is read anew each turn, so no iterator has to survive what disconnecting a
        // device does to the list.
        while (!DevVector.empty()) {
            Device* dev = DevVector.front();
            DevVector.erase(DevVector.begin());
            if (!dev) continue;
            dev->DisConnect(discon_caller::Project_Clear);
            delete dev;
        }
    } catch (...) {
        ErrMsg::Log_Trace("Enter Project::ClearDevices() Exception !:" + what_of(std::current_exception()));
    }
}

void Project::DeleteDevice(Device* dev)
{
    try {
        // Only pointer values are compared, so a pointer that is not in the list is never
        // followed.
        auto it = std::find(DevVector.begin(), DevVector.end(), dev);
        if (it != DevVector.end()) {
            DevVector.erase(it);
            delete dev;
        }
        ErrMsg::Log_Trace("After DeleteDevice(), DevVector Size=" + std::to_string(DevVector.size()));
    } catch (...) {
        MyShowMessage(what_of(std::current_exception()));
    }
}

Device* Project::Get_Device_By_Dev_No(int n)
{
    try {
        for (Device* dev : DevVector)
            if (dev && dev->Get_Dev_No() == n) return dev;
    } catch (...) {
        ErrMsg::Log_Trace("Enter Project::ClearDevices() Exception !:" + what_of(std::current_exception()));
    }
    return nullptr;
}

Device* Project::Get_Device_By_Serial_No(uint64_t serial)
{
    for (Device* dev : DevVector)
        if (dev && dev->Get_Serial_No() == serial) return dev;
    return nullptr;
}

int Project::Get_Max_Device_List_ID()
{
    try {
        // Starting at 0 covers the empty list; device numbers 1, 2 and 5 give 5.
        int most = 0;
        for (Device* dev : DevVector)
            if (dev) most = std::max(most, dev->Get_Dev_No());
        return most;
    } catch (...) {
        ErrMsg::Log_Trace("Project::Get_Max_Device_List_ID() exception: " + what_of(std::current_exception()));
        return 0;
    }
}

bool Project::Is_Device_In_Project(int port, bool& link_open)
{
    try {
        for (Device* dev : DevVector) {
            BASE_COMM* link = dev ? dev->Get_Comm() : nullptr;
            if (!link || link->ComInf.nPort != port) continue;
            link_open = link->Is_Open();
            return true;
        }
    } catch (...) {
        ErrMsg::Log_Trace("Project::Get_Max_Device_List_ID() exception: " + what_of(std::current_exception()));
    }
    return false;
}

void Project::Notify_Lang_Changed(int lang)
{
    for (Device* dev : DevVector)
        if (dev) dev->LANG_Changed_ID(lang);
}

int Project::Load_Project(const std::string&)
{
    return 0;
}
