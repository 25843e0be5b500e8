// The supported-device list: the series and models the program knows, read from
// "SupportDevices.ini" in the program folder. [Series_ALL] maps each short series name to
// its series type, [Series_Support] the series texts offered when adding a device to
// their series types, and one section per series (or per variant model text) maps model
// names to sub-types. Values that are missing or not numbers read as -1 (as 0 in
// SupportDevices_Get_Supported_Index). Until the file is loaded every look-up fails and
// every list is empty.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Opens program folder + "SupportDevices.ini" (a missing file gives an empty list).
// False only when opening failed with an exception.
bool SupportDevices_Load_INI();

void SupportDevices_Get_All_Series(std::vector<std::string>& out);
void SupportDevices_Get_Supported_Series(std::vector<std::string>& out);
void SupportDevices_Get_Models(const std::string& series_name, std::vector<std::string>& out);
// Both outputs are written even when the result is false.
bool SupportDevices_Get_Dev_ID(const std::string& series_name, const std::string& model_name, int16_t& series_type,
                               int16_t& sub_type);
// The first key of [Series_ALL] in file order whose value is the series type; `name` is
// left alone when there is none.
bool SupportDevices_Get_Series_Name(int series_type, std::string& name);
// The first key of the named section whose value is the sub-type; `name` is left alone
// when there is none.
bool SupportDevices_Get_Model_Name(const std::string& section, int sub_type, std::string& name);
int SupportDevices_Get_Supported_Index(int series_type);
bool SupportDevices_Is_Supported(int series_type);
