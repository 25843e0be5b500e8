// Small helpers shared by the scope window's and the channel frame's source files (one
// definition for all of them, since the files are compiled in batches).
#pragma once
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QString>
#include <QTabWidget>

#include <string>

namespace scopevel {

inline const char* const SECTION = "ScopeVel_F";
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
// A text for the one-line status bar: the program's "<br>" line breaks and real ones
// become blanks, so no tag shows and nothing wraps out of the bar.
inline QString status_line(const std::string& s)
{
    QString t = QString::fromStdString(s);
    t.replace(QRegularExpression(QStringLiteral("\\s*(?:(?:<br>|\\r?\\n)\\s*)+"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral(" "));
    return t.trimmed();
}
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

// Shows or hides a sheet's tab only, as a page control's tab switch does: a sheet whose
// tab is hidden stays shown while it is the control's current sheet (a control whose tabs
// are all hidden shows its current sheet with no tab bar). Qt hides the page with its tab
// and moves the current index away, so the current sheet is put back and shown.
inline void set_tab_only_visible(QTabWidget* tabs, QWidget* sheet, bool visible)
{
    const int i = tabs->indexOf(sheet);
    if (i < 0) return;
    QWidget* current = tabs->currentWidget();
    tabs->setTabVisible(i, visible);
    if (visible || current != sheet) return;
    tabs->setCurrentWidget(sheet);
    sheet->setVisible(true);
}
// Makes a sheet the current one and shows it, also when its tab is hidden.
inline void show_sheet(QTabWidget* tabs, QWidget* sheet)
{
    if (tabs->indexOf(sheet) < 0) return;
    tabs->setCurrentWidget(sheet);
    sheet->setVisible(true);
}

} // namespace scopevel
