#include "app/Page_Scroll.h"

#include "app/Whole_Scroll_Area.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSizePolicy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void size_by_current(QStackedWidget* pages)
{
    for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        const QSizePolicy::Policy p = page == pages->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(p, p);
    }
}

// A scroll area that scrolls its page only up and down: the page takes the area's width, as
// it would in the sheet itself, and the height it needs at that width (a page whose texts
// wrap is as high as they are at that width, not at their narrowest), at least the area's,
// so that what lies below the sheet's end stays in reach and nothing below the page's end
// is scrolled to.
class Upright_Scroll_Area : public QScrollArea {
public:
    explicit Upright_Scroll_Area(QWidget* parent) : QScrollArea(parent)
    {
        setWidgetResizable(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    void Hold(QWidget* page)
    {
        setWidget(page);
        page->installEventFilter(this);
        Fit();
    }

protected:
    // Called for the viewport's resizes too, a scroll bar shown or hidden among them.
    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        Fit();
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const bool done = QScrollArea::eventFilter(o, e);
        // A panel folded or opened, a tab chosen, a list filled: the page's height changes.
        if (o == widget() && e->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, [this] { Fit(); });
        return done;
    }

private:
    void Fit()
    {
        QWidget* page = widget();
        if (!page) return;
        const int w = viewport()->width();
        const int need = page->hasHeightForWidth() ? page->heightForWidth(w) : page->minimumSizeHint().height();
        const QSize size(w, std::max(need, viewport()->height()));
        if (page->size() != size) page->resize(size);
    }
};

} // namespace

QScrollArea* Make_Page_Scroll(QWidget* parent, QWidget* page, const QString& name, Page_Hint hint)
{
    QScrollArea* area = nullptr;
    if (hint == Page_Hint::Upright) {
        auto* upright = new Upright_Scroll_Area(parent);
        if (page) upright->Hold(page);
        area = upright;
    } else {
        area = hint == Page_Hint::Whole ? new Whole_Scroll_Area(parent) : new QScrollArea(parent);
        area->setWidgetResizable(true);
        if (page) area->setWidget(page);
    }
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

QScrollArea* Dock_Page_Scroll(QWidget* sheet, QWidget* page, const QString& name, Page_Hint hint)
{
    if (auto* area = sheet->findChild<QScrollArea*>(name, Qt::FindDirectChildrenOnly)) {
        if (auto* upright = dynamic_cast<Upright_Scroll_Area*>(area)) upright->Hold(page);
        else area->setWidget(page);
        return area;
    }
    QLayout* l = sheet->layout() ? sheet->layout() : new QVBoxLayout(sheet);
    l->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = Make_Page_Scroll(sheet, page, name, hint);
    l->addWidget(area);
    return area;
}

void Size_By_Shown_Page(QStackedWidget* pages)
{
    size_by_current(pages);
    QObject::connect(pages, &QStackedWidget::currentChanged, pages, [pages] { size_by_current(pages); });
}

Shown_Page_Tabs::Shown_Page_Tabs(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
}

// The tab widget's own hint, lowered by what its tallest shown tab's page asks beyond the
// current page; the width stays that of the widest. Its least size is left as it is: no
// page is ever squeezed below its own least size.
QSize Shown_Page_Tabs::sizeHint() const
{
    QSize whole = QTabWidget::sizeHint();
    int tallest = 0, current = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        const int h = std::max(0, widget(i)->sizeHint().height());
        tallest = std::max(tallest, h);
        if (widget(i) == currentWidget()) current = h;
    }
    whole.setHeight(std::max(0, whole.height() - (tallest - current)));
    return whole;
}
