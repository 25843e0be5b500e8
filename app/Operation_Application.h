// The program's QApplication. Each event the UI thread handles is one operation of the
// failure texts (Guarded_Text::Operation): a handler that reads back the reason of a
// failure (get_own) gets the text stored while the event was handled, or none, never one
// that an earlier event's operation left standing. An event handled inside another (in
// a modal box's loop) is part of that one's operation, so the box shows its failure.
#pragma once
#include "app/ErrMsg.h"

#include <QApplication>

class Operation_Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        Guarded_Text::Operation operation;
        return QApplication::notify(receiver, event);
    }
};
