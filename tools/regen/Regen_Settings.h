// The calculator's settings in APP.ini, read in one place: [RegeCalc] Debug_Log, the debug
// log file (default "RegeCalc_Debug.ini"), and Sample_1 ... Sample_4, the archives of the
// hidden test button (empty by default). Relative names are taken in the user data folder.
#pragma once
#include <filesystem>

namespace Regen_Settings {

std::filesystem::path Debug_Log_Path();
// n from 1 to 4; empty when the setting is empty or n is outside.
std::filesystem::path Sample_Path(int n);

} // namespace Regen_Settings
