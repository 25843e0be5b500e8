#include "main/Project.h"

#include "device/Device.h"

Project* currentProject = nullptr;
uint16_t nRebootReplyCode = 0;

Project::~Project()
{
    ClearDevices();
}

void Project::ClearDevices()
{
    while (!DevVector.empty()) {
        Device* dev = DevVector.front();
        DevVector.erase(DevVector.begin());
        if (!dev) continue;
        dev->DisConnect(discon_caller::Project_Clear);
        delete dev;
    }
}

void Project::Notify_Lang_Changed(int lang)
{
    for (Device* dev : DevVector)
        if (dev) dev->LANG_Changed_ID(lang);
}
