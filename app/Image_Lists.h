// The main window's picture lists. Pictures keep the index they have in their list; each
// is a PNG under "icons/" in the program folder ("icons/<list>/<index>.png"), and the
// on-line and off-line pictures are "icons/ON.png" and "icons/OFF.png". A widget or menu
// item shown with a picture keeps the picture's index in its "ImageIndex" property.
#pragma once
#include <QIcon>
#include <QString>

class QObject;

namespace Image_Lists {

// The main window's menu pictures and the status pictures of the status button and tabs.
constexpr const char* Menu = "ImageList1";
constexpr const char* Status = "ImageList_status";

// The picture of a list at an index (empty when the file is missing).
QIcon Picture(const char* list, int index);
// Gives a widget or an action the picture and notes the index; -1 clears both.
void Set_Picture(QObject* o, const char* list, int index);
// The same with a picture taken before (a window stepping its pictures often loads them once).
void Set_Picture(QObject* o, int index, const QIcon& icon);
int Picture_Index(const QObject* o);
// "icons/ON.png" or "icons/OFF.png" under the program folder.
QString On_Off_File(bool on_line);

} // namespace Image_Lists
