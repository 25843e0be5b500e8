// The program's QApplication. Each event the UI thread handles is one operation of the
// failure texts (Guarded_Text::Operation): a handler that reads back the reason of a
// failure (get_own) gets the text stored while the event was handled, or none, never one
// that an earlier event's operation left standing. An event handled inside another (in
// a modal box's loop) is part of that one's operation, so the box shows its failure.
//
// It also carries the manners every field of the program shares, whichever form made it:
// the wheel over a field that has no focus scrolls the area instead (Field_Wheel.h), and a
// combo box showing its current text cut gives the whole text as its tool tip (Cut_Text.h).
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
        installEventFilter(&field_wheel_);
        installEventFilter(&combo_tips_);
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        Guarded_Text::Operation operation;
        return QApplication::notify(receiver, event);
    }

private:
    Field_Wheel_Filter field_wheel_;
    Cut_Combo_Tips combo_tips_;
};
