// The one-question message boxes every tool window uses, and the small helpers the
// shared dialogs have in common. User-interface thread only.
#pragma once
#include <QString>

#include <string>

class QWidget;

// The application title ("Norvik Vadoz-Soft(V7)-" and the version), the caption of the
// shared dialogs and message boxes.
QString App_Title();
// The owner of the shared windows: the main window while it exists, else none.
QWidget* App_Owner();
// The main window names itself the owner when it is made and takes that back when it goes
// (nullptr).
void Set_App_Owner(QWidget* owner);
// Every "<br>" (in any letter case) becomes a line feed.
QString Replace_Br(const QString& text);

// A standard message box with Yes and No under the application title; 6 (Yes) or 7 (No).
int Dlg_YesNo_Box(const std::string& text);
// A standard message box with OK under the application title; 1.
int Dlg_OK_Box(const std::string& text);
