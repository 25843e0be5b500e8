#include "app/Form_Size.h"

#include <QMdiArea>
#include <QEvent>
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

namespace {
// Watches the work area's view for its form; a child of the form, so it goes with it.
class Area_Fitter : public QObject {
public:
    Area_Fitter(QWidget* form, QWidget* view) : QObject(form), form_(form)
    {
        setObjectName("Area_Fitter");
        view->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && form_->isVisible()) Fit_Frame_Into_Area(form_);
        return false;
    }

private:
    QWidget* form_;   // the parent: alive for as long as this is
};
} // namespace

void Keep_Frame_In_Area(QWidget* form)
{
    auto* frame = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area) return;
    if (!form->findChild<Area_Fitter*>("Area_Fitter", Qt::FindDirectChildrenOnly))
        new Area_Fitter(form, area->viewport());
    Fit_Frame_Into_Area(form);
}
