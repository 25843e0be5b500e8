#include "main/Active_Device.h"

DEVICE_APP* Active_Device = nullptr;
