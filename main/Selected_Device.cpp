#include "main/Selected_Device.h"

DEVICE_APP* selectedDevice = nullptr;
