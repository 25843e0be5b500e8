// Opens the user documentation: a help address of a model's help file or a document of
// the program folder (see app/Help_Address.h for the addresses, device/Help_Docs.h for
// the folders). HTML pages show in a browser: the shared help window, or a browser that a
// window embeds; any other document (the PDF guides) opens with the desktop's viewer. The help files are not part
// of the program: where one is missing, the browser says so. User-interface thread only;
// the core reaches it through the UI service's open_help.
#pragma once
#include <QUrl>

#include <functional>
#include <string>

class QTextBrowser;
class QWidget;

namespace Help_Service {

// Shows a help address or document in the shared help window (created on first use,
// owned by the main window while it exists) and brings the window forward; a document
// that is no HTML page, and a web address (http, https), goes to the desktop's viewer.
void Open(const std::string& target);

// The same for a browser that a window embeds: an HTML page shows in it; for any other
// document the browser names the document it handed to the desktop's viewer.
void Show_In(QTextBrowser* browser, const std::string& target);

// The shared help window and its browser (null before the first Open).
QWidget* Window();
QTextBrowser* Window_Browser();

// Opens a document with the desktop's viewer; true when that started. Tests replace it.
extern std::function<bool(const QUrl&)> Desktop_Open;

} // namespace Help_Service
