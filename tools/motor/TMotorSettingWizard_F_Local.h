// The helpers the motor setting wizard's files share: its messages and their section, the axis refusal, the trace.
#pragma once

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Clock.h"

#include <QString>

#include <string>

namespace motor_wizard_local {

inline const QString SECTION = "MotorSettingWizard_F";
inline const char* const kAxisRefused = "Please select an axis to action!";

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string msg(int n, const char* def) { return IniCfg::Get_Msg(SECTION.toStdString(), n, def); }
inline std::string clk() { return std::to_string(platform::tick_count()); }
inline void trace(const std::string& t) { ErrMsg::Log_Trace(t); }

} // namespace motor_wizard_local
