// The screen as a person sees it. The offscreen display draws its windows in the order they
// were made, whatever the program raised; a window system stacks them as they are shown and
// raised. The gallery keeps that order itself: a top-level window goes to the top when it
// is shown or raised. A picture of the screen is each shown window's own image laid in that
// order, so a dialog raised over the window it belongs to shows in front of it, and a
// window that a later one covers is named with the window over it.
#pragma once
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <string>
#include <vector>

#include "Gallery_Checks.h"

namespace gallery {

class Window_Stack : public QObject {
public:
    Window_Stack() { qApp->installEventFilter(this); }
    ~Window_Stack() override { qApp->removeEventFilter(this); }
    Window_Stack(const Window_Stack&) = delete;
    Window_Stack& operator=(const Window_Stack&) = delete;

    // The shown top-level windows, the lowest first: those shown before the stack was made
    // lie below the others, in the order they were made.
    std::vector<QWidget*> bottom_to_top() const
    {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (shown(w) && std::find(order_.begin(), order_.end(), w) == order_.end()) out.push_back(w);
        for (const QPointer<QWidget>& w : order_)
            if (w && shown(w)) out.push_back(w);
        return out;
    }

    // The screen: the shown windows, each its own image where it lies, the highest last.
    QImage picture(QScreen* screen) const
    {
        QImage out(screen->geometry().size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        QPainter p(&out);
        for (QWidget* w : bottom_to_top()) {
            const QPixmap image = screen->grabWindow(w->winId());
            p.drawPixmap(w->geometry().topLeft() - screen->geometry().topLeft(), image);
        }
        return out;
    }

    // A window's faults of the windows above it: each shown window higher in the stack
    // whose frame overlaps its frame (a tool tip or an open menu is the window's own, and
    // passes).
    std::vector<std::string> covered_faults(QWidget* window) const
    {
        std::vector<std::string> out;
        const std::vector<QWidget*> stack = bottom_to_top();
        const auto at = std::find(stack.begin(), stack.end(), window);
        if (at == stack.end()) return out;
        for (auto it = at + 1; it != stack.end(); ++it) {
            QWidget* over = *it;
            if (over->windowType() == Qt::ToolTip || over->windowType() == Qt::Popup) continue;
            const QRect both = window->frameGeometry() & over->frameGeometry();
            if (!both.isEmpty())
                out.push_back("covered: " + name_of(window) + " '" + window->windowTitle().toStdString() +
                              "' lies under " + name_of(over) + " '" + over->windowTitle().toStdString() + "' (" +
                              size_text(both.size()) + ")");
        }
        return out;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A raise sends the window its change of order (so does a lower, which the
        // program's top-level windows never call).
        if (e->type() == QEvent::Show || e->type() == QEvent::ZOrderChange) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->isWindow()) {
                order_.erase(std::remove_if(order_.begin(), order_.end(),
                                            [w](const QPointer<QWidget>& x) { return !x || x == w; }),
                             order_.end());
                order_.emplace_back(w);
            }
        }
        return false;
    }

private:
    static bool shown(const QWidget* w)
    {
        return w->isVisible() && !w->isMinimized() && w->windowHandle() && w->windowType() != Qt::Desktop;
    }
    std::vector<QPointer<QWidget>> order_;
};

} // namespace gallery
