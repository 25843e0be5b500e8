// Acts on a modal dialog from inside its own event loop, once it is on screen.
//
// A zero timer set before the call that opens the dialog is not enough: when that call
// waits for the drive in a nested event loop before the dialog opens (a loaded machine
// makes such waits likely), the timer fires early, finds the dialog hidden and the dialog
// then waits forever. The answer here looks again every few milliseconds until the dialog
// shows. A newer answer on the same `Dialog_Answer` ends an older one that never found its
// dialog, so a case whose dialog was refused leaves nothing behind for the next case.
#pragma once
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui_test {

class Dialog_Answer {
public:
    // `act` runs once `dialog` is visible; the look stops after about a minute.
    void when_shown(QWidget* dialog, std::function<void()> act)
    {
        const int my_turn = ++*turn;
        auto* timer = new QTimer(dialog);
        timer->setInterval(5);
        auto tries = std::make_shared<int>(12000);
        QObject::connect(timer, &QTimer::timeout, dialog, [timer, dialog, act, tries, my_turn, turn = turn] {
            const bool stale = *turn != my_turn || --*tries <= 0;
            if (stale || dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                if (!stale) act();
            }
        });
        timer->start();
    }

private:
    std::shared_ptr<int> turn = std::make_shared<int>(0);
};

} // namespace ui_test
