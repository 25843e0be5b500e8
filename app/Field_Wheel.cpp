// The wheel over fields: focused fields take it, the others hand it to their scrolled area.
#include "app/Field_Wheel.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QTabBar>
#include <QVariant>
#include <QWheelEvent>
#include <QWidget>

namespace {

constexpr const char* kInPlaceEditor = "inPlaceEditor";

bool Is_Choice_Field(const QWidget* w) { return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w); }

// A tab bar changes its tab on a wheel turn as a combo box changes its choice.
bool Is_Field(const QWidget* w)
{
    return Is_Choice_Field(w) || qobject_cast<const QTabBar*>(w) || w->property(kInPlaceEditor).toBool();
}

bool Is_Viewport(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

// The field a widget is or is part of (the line edit of a spin box or of an editable combo
// box, a tab bar's scroll arrow), looked for up to the widget's window or the scrolled area
// it lies in.
QWidget* Field_Of(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (Is_Field(w)) return w;
        if (w->isWindow() || Is_Viewport(w) || qobject_cast<QAbstractScrollArea*>(w)) return nullptr;
    }
    return nullptr;
}

bool Has_Focus(const QWidget* field)
{
    const QWidget* focus = QApplication::focusWidget();
    return field->hasFocus() || (focus && field->isAncestorOf(focus));
}

// The scrolled area that holds a widget, inside the widget's window: the grid an in-place
// editor lies over is its parent, a field on a page lies in the area's viewport.
QAbstractScrollArea* Area_Of(const QWidget* w)
{
    if (w->isWindow()) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) return area;
        if (p->isWindow()) break;
    }
    return nullptr;
}

} // namespace

void Field_Wheel_Filter::Mark_In_Place_Editor(QWidget* editor)
{
    if (editor) editor->setProperty(kInPlaceEditor, true);
}

bool Field_Wheel_Filter::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        // Qt gives these fields the focus on a wheel turn over them, before any filter
        // sees the turn; a click or Tab still does.
        if (Is_Choice_Field(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    QWidget* field = Field_Of(w);
    if (!field || Has_Focus(field)) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    // As a wheel turn over the area itself: an area that scrolls no further in that
    // direction leaves it to the area that holds it. (A turn sent on is the toolkit's own
    // and goes to its receiver alone.)
    for (QAbstractScrollArea* area = Area_Of(field); area; area = Area_Of(area)) {
        QWidget* vp = area->viewport();
        QWheelEvent passed(vp->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                           wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                           wheel->source(), wheel->pointingDevice());
        QApplication::sendEvent(vp, &passed);
        if (passed.isAccepted()) break;
    }
    // The field never sees the turn.
    event->accept();
    return true;
}
