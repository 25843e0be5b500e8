// The concrete device that the add-device and scan windows create.
#pragma once
#include "device/DEVICE_APP.h"

#include <string>

class Device : public DEVICE_APP {
public:
    Device() = default;
    // The status thread ends while the whole device is there: a read under way must not
    // meet an object that is already being taken apart.
    ~Device() override { Stop_Status_Reader(); }

    DEVICE_MODULE* Get_Dev_Module() { return this; }
    virtual std::string Get_Size_Info_Text() const;
};
