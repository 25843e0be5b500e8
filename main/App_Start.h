// The program's start-up sequence: the splash, the application title and the forms the
// application creates at start, in their fixed order. The list of those forms is kept
// in App_Start.cpp, one line per form; the first becomes the main form.
#pragma once
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace App_Start {

// Creates the splash, shows and paints it, runs wait() (no event loop runs meanwhile)
// and deletes it.
void Show_Splash(const std::function<void()>& wait);
// "Norvik Vadoz-Soft(V7)-" followed by the program's version text.
QString Title_Text();
void Set_App_Title();

struct Auto_Form {
    const char* class_name;
    QWidget* (*create)(const QStringList& args);
};
// The auto-created forms, in creation order.
const std::vector<Auto_Form>& Auto_Forms();
// Creates them in order, storing each in its form variable; on_created runs after each.
void Create_Auto_Forms(const QStringList& args, const std::function<void(QWidget*)>& on_created = {});
// The forms the application owns, in creation order (gone ones left out).
QList<QWidget*> Application_Forms();
// Deletes the application's forms, the last created first, so the main form goes last.
void Free_Auto_Forms();

// The whole entry sequence: splash for one second, title, forms, the event loop until
// the main form closes (other windows still showing or not). A termination request
// (SIGTERM) during the run closes the main form. An error that escapes is shown in a
// message box. Returns 0.
int Run(const QStringList& args);

} // namespace App_Start
