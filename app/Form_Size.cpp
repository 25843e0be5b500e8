#include "app/Form_Size.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

void Set_Form_Size(QWidget* form, int width, int height)
{
    if (!form) return;
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!frame || frame->widget() != form) return form->resize(width, height);
    const QSize want(width, height);
    frame->resize(frame->size() + (want - form->size()));
    // A frame that could not give the whole difference (its own minimum) still leaves
    // the form at the size asked for.
    if (form->size() != want) form->resize(want);
}

void Fit_Frame_Into_Area(QWidget* form)
{
    auto* frame = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || frame->isMaximized() || frame->isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.width() < 100 || room.height() < 100) return;
    QRect g = frame->geometry();
    g.setSize(g.size().boundedTo(room).expandedTo(frame->minimumSizeHint().expandedTo(frame->minimumSize())));
    if (g.right() >= room.width()) g.moveLeft(std::max(0, room.width() - g.width()));
    if (g.bottom() >= room.height()) g.moveTop(std::max(0, room.height() - g.height()));
    if (g != frame->geometry()) frame->setGeometry(g);
}
