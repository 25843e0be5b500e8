#include "app/Form_Size.h"

#include <QChildEvent>
#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

QMdiSubWindow* frame_of(QWidget* w)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) return frame;
    auto* frame = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    return frame && frame->widget() == w ? frame : nullptr;
}

// The least size a frame's window can be shown at whole: its layout's minimum, with the
// frame's own edges and title bar. A form placed by hand (no layout and no least size of its
// own) needs all the room it has.
QSize least_size(const QMdiSubWindow* frame)
{
    QSize least = frame->minimumSizeHint().expandedTo(frame->minimumSize());
    const QWidget* form = frame->widget();
    if (form && !form->layout() && !form->minimumSizeHint().isValid()) least = least.expandedTo(frame->size());
    return least;
}

// A position along one edge of the area's view: inside it where the frame is no larger than
// the view; else no further in than the view's edge on either side (where the person
// scrolled the area to, nearest the view).
int clamp_into(int at, int size, int room)
{
    return std::clamp(at, std::min(0, room - size), std::max(0, room - size));
}

// The area's own watcher: its view's size, and each frame's showing, restoring and layout
// requests. A child of the area, so it goes with it.
class Area_Keeper : public QObject {
public:
    explicit Area_Keeper(QMdiArea* area) : QObject(area), area_(area)
    {
        setObjectName("Area_Keeper");
        area->viewport()->installEventFilter(this);
        Watch_Frames();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == area_->viewport()) {
            // The area itself changed size, not only its view for its own scroll bars: a
            // frame a person dragged past the area's edge stays where it was dragged.
            if (e->type() == QEvent::Resize && area_->size() != area_size_) {
                area_size_ = area_->size();
                Fit_All();
            }
            // A frame new to the area is polished before it first shows.
            else if (e->type() == QEvent::ChildPolished)
                if (auto* s = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(e)->child())) s->installEventFilter(this);
            return false;
        }
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::LayoutRequest:
        case QEvent::WindowStateChange:
            // After the frame has taken the event itself: its layout's new hint, the
            // geometry it is restored to. The frame's own destructor still sends events
            // once it has stopped being a frame; the cast then fails.
            if (auto* s = qobject_cast<QMdiSubWindow*>(o))
                QTimer::singleShot(0, this, [s = QPointer<QMdiSubWindow>(s)] {
                    if (s) Fit_Frame_Into_Area(s);
                });
            break;
        default: break;
        }
        return false;
    }

private:
    void Watch_Frames()
    {
        for (QMdiSubWindow* s : area_->subWindowList()) s->installEventFilter(this);
    }
    void Fit_All()
    {
        // Fitting may hide the area's scroll bars, which changes the view again.
        if (fitting_) return;
        fitting_ = true;
        Watch_Frames();
        for (int pass = 0; pass < 3; ++pass) {
            const QSize room = area_->viewport()->size();
            Fit_Frames_Into_Area(area_);
            if (area_->viewport()->size() == room) break;
        }
        fitting_ = false;
    }

    QMdiArea* area_;   // the parent: alive for as long as this is
    QSize area_size_;
    bool fitting_ = false;
};

} // namespace

void Set_Form_Size(QWidget* form, int width, int height)
{
    if (!form) return;
    QMdiSubWindow* frame = frame_of(form);
    if (!frame || frame == form) return form->resize(width, height);
    const QSize want(width, height);
    frame->resize(frame->size() + (want - form->size()));
    // A frame that could not give the whole difference (its own minimum) still leaves
    // the form at the size asked for.
    if (form->size() != want) form->resize(want);
    Fit_Frame_Into_Area(frame);
}

void Fit_Frame_Into_Area(QWidget* form_or_frame)
{
    QMdiSubWindow* frame = frame_of(form_or_frame);
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area || !frame->isVisible() || frame->isMaximized() || frame->isMinimized()) return;
    const QSize room = area->viewport()->size();
    if (room.width() < 100 || room.height() < 100) return;   // the main window still being laid out
    const QSize least = least_size(frame);
    QSize size = frame->size();
    if (least.width() <= room.width() && least.height() <= room.height()) size = size.expandedTo(least).boundedTo(room);
    else size = size.boundedTo(room.expandedTo(least));
    QRect g(frame->pos(), size);
    g.moveTo(clamp_into(g.x(), g.width(), room.width()), clamp_into(g.y(), g.height(), room.height()));
    if (g != frame->geometry()) frame->setGeometry(g);
}

void Fit_Frames_Into_Area(QMdiArea* area)
{
    if (!area) return;
    for (QMdiSubWindow* s : area->subWindowList()) Fit_Frame_Into_Area(s);
}

void Keep_Frames_In_Area(QMdiArea* area)
{
    if (!area || area->findChild<Area_Keeper*>("Area_Keeper", Qt::FindDirectChildrenOnly)) return;
    new Area_Keeper(area);
    Fit_Frames_Into_Area(area);
}
