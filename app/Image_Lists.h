// The main window's picture lists. Pictures keep the index they have in their list; each
// is a PNG under "icons/" in the program folder ("icons/<list>/<index>.png"), and the
// on-line and off-line pictures are "icons/ON.png" and "icons/OFF.png". A widget or menu
// item shown with a picture keeps the picture's index in its "ImageIndex" property.
#pragma once
#include <QIcon>
#include <QString>

#include <vector>

class QAbstractButton;
class QObject;
class QToolButton;
class QWidget;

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

// The pictures an activity indicator steps through, taken from their list once: a window
// that shows the next picture with every notice reads no file for it.
class Picture_Steps {
public:
    Picture_Steps(const char* list, int count);
    // Shows picture `index` on the button and notes the index; an index outside the list
    // shows none. A button showing only a picture is as large as its icon size whichever
    // picture it shows, yet a new picture would lay its window out again on every notice:
    // held at that size while it shows a picture, it asks for no new layout.
    void Show(QAbstractButton* button, int index) const;
    int Count() const { return int(pictures_.size()); }

private:
    std::vector<QIcon> pictures_;
};

// A flat button for an activity indicator's pictures: it takes no focus, and its tool tip
// says what its turning tells.
QToolButton* Activity_Button(QWidget* parent, const char* name, const QString& tip);

} // namespace Image_Lists
