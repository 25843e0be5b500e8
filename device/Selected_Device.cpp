#include "device/Selected_Device.h"

DEVICE_APP* selectedDevice = nullptr;
