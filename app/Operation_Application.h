// The program's QApplication. Each event the UI thread handles is one operation of the
// failure texts (Guarded_Text::Operation): a handler that reads back the reason of a
// failure (get_own) gets the text stored while the event was handled, or none, never one
// that an earlier event's operation left standing. An event handled inside another (in
// a modal box's loop) is part of that one's operation, so the box shows its failure.
//
// It also carries the manners every field of the program shares, whichever form made it:
// the wheel over a field that has no focus scrolls the area instead (Field_Wheel.h), and a
// combo box draws a current text it cuts with an ellipsis where it is cut, and such a box or
// a plain table's cell shortened so gives the whole text as its tool tip (Cut_Text.h).
// The window tests run on this same application, so their windows behave as the program's.
#pragma once
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/Field_Wheel.h"

#include <QApplication>

class Operation_Application : public QApplication {
public:
    Operation_Application(int& argc, char** argv) : QApplication(argc, argv)
    {
        // The platform's style as the base: the program looks as before, its cut combo
        // texts ended by an ellipsis. The application owns the style.
        setStyle(new Cut_Text_Style(style()->name()));
        installEventFilter(&field_wheel_);
        installEventFilter(&cut_tips_);
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        Guarded_Text::Operation operation;
        return QApplication::notify(receiver, event);
    }

private:
    Field_Wheel_Filter field_wheel_;
    Cut_Text_Tips cut_tips_;
};
