#include "app/Form_Size.h"

#include <QMdiSubWindow>
#include <QWidget>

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
