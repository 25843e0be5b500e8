// The helpers the E-CAM window's files share: its message section, two colours, the widget
// tagging and the number checks of an edit and of a text.
#pragma once

#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "platform/Error.h"

#include <QColor>
#include <QLineEdit>
#include <QWidget>

#include <charconv>
#include <string>
#include <system_error>

namespace ecam_local {

inline const char* const SECTION = "E_CAM_F";
inline const QColor kBackground(223, 230, 224), kCircuitBack(169, 197, 205);

template <class W> W* make(W* w, const char* cls, const char* name)
{
    vcl::tag(w, cls, name);
    return w;
}

inline QString msg(int id, const char* def) { return QString::fromStdString(IniCfg::Get_Msg(SECTION, id, def)); }
inline std::string smsg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

// The trimmed text as a whole number; raises "Input error! " with the text otherwise.
inline int int_of(const QLineEdit* e)
{
    const std::string t = e->text().trimmed().toStdString();
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw platform::app_error("Input error! " + t);
    return v;
}

inline int int_text(const QString& text)
{
    const std::string t = text.trimmed().toStdString();
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

} // namespace ecam_local
