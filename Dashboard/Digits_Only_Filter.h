// An event filter for the pages' digits-only edits: only the digits, backspace and the
// keys that carry no text (the navigation keys) reach the edit.
#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace dashpage {

class Digits_Only_Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Backspace) return false;
        const QString t = k->text();
        if (t.isEmpty()) return false;
        return !(t.size() == 1 && t[0] >= '0' && t[0] <= '9');
    }
};

} // namespace dashpage
