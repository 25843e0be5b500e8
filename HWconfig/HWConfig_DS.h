// The data classes of a hardware configuration, in one include.
#pragma once
#include "HWconfig/HW_Spec_File.h"
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/Module_Base.h"
#include "HWconfig/ST_HWC_FILE_TABLE.h"
#include "HWconfig/Unit_Info.h"
