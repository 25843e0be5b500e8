// The main window's "Setting" menu used as a person uses it: setting_menu("APP Settings"),
// choose_language("Turkish") for "Setting" > "Language" > "Turkish".
#pragma once
#include "main/TMain_F.h"
#include "tests/ui/support/As_User.h"

#include <QString>

namespace as_user {

template <class... T> bool setting_menu(const QString& item, const T&... rest)
{
    // The menu shows once the developer options are unlocked (their own tests cover that
    // step); here it is shown the way the unlock shows it.
    Main_F->Show_Setting_Menu();
    Main_F->show();
    if (!wait_until([] { return Main_F->isVisible(); })) return false;
    return menu(Main_F, "Setting", item, QString(rest)...);
}

inline bool choose_language(const QString& entry) { return setting_menu("Language", entry); }

} // namespace as_user
