// The choice of a model table for a drive identity, and the program-wide cache of one
// ready specification record per SPEC ID for code that holds only an identity.
#pragma once
#include "device/Device_spec.h"

// The SPEC ID of an identity (0x70000, the Vel table, for a code without a row of its own).
int Get_Spec_ID_By_DevInf(const DEV_INF& inf);

// The cached record for the identity's SPEC ID, built on first request; nullptr when it
// cannot be built. The record stays owned by the cache and valid until
// Free_Device_Spec_List. Safe to call from any thread.
const DEVICE_SPEC* Get_Device_Spec_By_DevInf(const DEV_INF& inf);

// Destroys the cached records (the main window calls it once while it is destroyed).
bool Free_Device_Spec_List();
