// The concrete device that the add-device and scan windows create.
#pragma once
#include "device/DEVICE_APP.h"

#include <string>

class Device : public DEVICE_APP {
public:
    Device() = default;
    ~Device() override = default;

    DEVICE_MODULE* Get_Dev_Module() { return this; }
    virtual std::string Get_Size_Info_Text() const;
};
