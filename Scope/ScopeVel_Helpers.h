// Small helpers shared by the scope window's and the channel frame's source files (one
// definition for all of them, since the files are compiled in batches).
#pragma once
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "platform/Error.h"

#include <QString>

#include <string>

namespace scopevel {

inline const char* const SECTION = "ScopeVel_F";
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }
inline std::string msg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }
[[noreturn]] inline void fail_with(const std::string& t) { throw platform::app_error(t); }

// A control named as the form names it, tagged with the class it stands for.
template <class W>
W* named(W* w, const char* vcl_class, const char* name)
{
    w->setObjectName(name);
    vcl::tag(w, vcl_class, name);
    return w;
}

} // namespace scopevel
