// What the window gallery reads of the texts and pictures a window draws itself, by
// machine: a combo box's current text (an editable box's in its field) and every cell in
// view of an item view (a table, a tree, a list) is drawn whole, or visibly shortened (an
// ellipsis at its end, or cut at the side of an editable field) with its whole text within
// a person's reach (its tool tip; a combo box's open list only where the window's design
// widens that list, and never of a disabled box); every other text a widget draws itself
// (a grid's lamps and numbers, a chart's labels) shows whole, and no two texts a widget
// draws lie over each other; a widget that says it paints all of itself (opaque) leaves no
// pixel unpainted, where an old text would show under the new one; no shown range "a~b" or
// "a ~ b" runs from a larger number to a smaller; no chart or picture control is drawn in
// one colour; a widget filling its background with a colour its code set shows that
// colour (Gallery_Colours.h). What a widget draws is taken from its own painting,
// replayed into a painter that keeps each text with the clip it was drawn in and the fills
// drawn over it, so that whatever draws the text (the style, a delegate, a form's drawing
// hook) is read as the person sees it.
#pragma once
#include <QAbstractItemView>
#include <QTabBar>
#include <QLineEdit>
#include <QGroupBox>
#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QTableView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Gallery_Checks.h"
#include "Gallery_Colours.h"

namespace gallery {

// ---- what a widget draws ----

struct Drawn_Text {
    QString text;
    QRectF ink;     // where its glyphs lie, in the widget's coordinates
    QRectF shown;   // the part of the widget it was drawn into: its clip, within the widget
};

class Text_Recorder : public QPaintDevice {
public:
    // Replays the widget's own painting (not its children's).
    explicit Text_Recorder(QWidget* w) : size_(w->size()), dpi_x_(w->logicalDpiX()), dpi_y_(w->logicalDpiY())
    {
        engine_.area = QRectF(QPointF(0, 0), QSizeF(size_));
        w->render(this, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }
    // The texts a person sees: those no opaque fill drawn later lies over.
    std::vector<Drawn_Text> texts() const
    {
        std::vector<Drawn_Text> out;
        for (size_t i = 0; i < engine_.texts.size(); ++i) {
            const Drawn_Text& t = engine_.texts[i].first;
            const QRectF seen = t.ink & t.shown;
            bool covered = seen.isEmpty();
            for (const auto& [fill, after] : engine_.fills)
                if (after > engine_.texts[i].second && fill.contains(seen)) covered = true;
            for (const auto& [shape, after] : engine_.shapes)
                if (after > engine_.texts[i].second && mostly_inside(shape, seen)) covered = true;
            if (!covered) out.push_back(t);
        }
        return out;
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    // A text lies under an opaque shape drawn after it (a lamp's disc over a cell's plain
    // number) when nine tenths of its ink's points lie inside the shape.
    static bool mostly_inside(const QPainterPath& shape, const QRectF& ink)
    {
        int inside = 0;
        constexpr int n = 5;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                inside += shape.contains(QPointF(ink.left() + ink.width() * (i + 0.5) / n, ink.top() + ink.height() * (j + 0.5) / n));
        return inside * 10 >= n * n * 9;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / (10 * std::max(1, dpi_x_));
        case PdmHeightMM: return size_.height() * 254 / (10 * std::max(1, dpi_y_));
        case PdmNumColors: return 1 << 24;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return dpi_x_;
        case PdmDpiY:
        case PdmPhysicalDpiY: return dpi_y_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath& path) override { shape(path); }
        void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override
        {
            if (mode == PolylineMode) return;
            QPolygonF poly;
            for (int i = 0; i < n; ++i) poly << points[i];
            QPainterPath path;
            path.addPolygon(poly);
            shape(path);
        }
        void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override
        {
            if (mode == PolylineMode) return;
            QPolygonF poly;
            for (int i = 0; i < n; ++i) poly << QPointF(points[i]);
            QPainterPath path;
            path.addPolygon(poly);
            shape(path);
        }
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawEllipse(const QRectF& r) override
        {
            QPainterPath path;
            path.addEllipse(r);
            shape(path);
        }
        void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
        void drawRects(const QRect* r, int n) override
        {
            for (int i = 0; i < n; ++i) fill(QRectF(r[i]));
        }
        void drawRects(const QRectF* r, int n) override
        {
            for (int i = 0; i < n; ++i) fill(r[i]);
        }
        void drawTextItem(const QPointF& p, const QTextItem& ti) override
        {
            const QString text = ti.text();
            if (text.trimmed().isEmpty()) return;
            const QTransform t = painter()->deviceTransform();
            QRectF ink = QFontMetricsF(ti.font()).tightBoundingRect(text).translated(p);
            ink.setWidth(std::min(ink.width(), qreal(ti.width())));   // the ink inside the text's advance
            texts.emplace_back(Drawn_Text{text, t.mapRect(ink), clip()}, ++counter);
        }
        Type type() const override { return QPaintEngine::User; }

        QRectF area;
        std::vector<std::pair<Drawn_Text, int>> texts;   // each with the order it came in
        std::vector<std::pair<QRectF, int>> fills;
        std::vector<std::pair<QPainterPath, int>> shapes;   // opaque fills other than rectangles

    private:
        QRectF clip() const
        {
            QPainter* p = painter();
            return p->hasClipping() ? p->deviceTransform().mapRect(p->clipBoundingRect()) & area : area;
        }
        void fill(const QRectF& r)
        {
            QPainter* p = painter();
            const QBrush& b = p->brush();
            if (b.style() != Qt::SolidPattern || b.color().alpha() < 255 || p->opacity() < 1.0) return;
            fills.emplace_back(p->deviceTransform().mapRect(r) & clip(), ++counter);
        }
        void shape(const QPainterPath& path)
        {
            QPainter* p = painter();
            const QBrush& b = p->brush();
            if (b.style() != Qt::SolidPattern || b.color().alpha() < 255 || p->opacity() < 1.0) return;
            QPainterPath clipped;
            clipped.addRect(clip());
            shapes.emplace_back(p->deviceTransform().map(path).intersected(clipped), ++counter);
        }
        int counter = 0;
    };
    mutable Engine engine_;
    QSize size_;
    int dpi_x_, dpi_y_;
};

// A drawn text shows whole: its glyphs lie in the part it was drawn into, less a pixel of
// rounding at each side.
inline bool shows_whole(const Drawn_Text& t, const QRectF& room)
{
    return (room & t.shown).adjusted(-1, -1, 1, 1).contains(t.ink);
}

inline bool ends_elided(const QString& drawn, const QString& whole)
{
    return drawn != whole && (drawn.endsWith(QChar(0x2026)) || drawn.endsWith("..."));
}

// Whether a text is in a tool tip: as the tool tip shows it (a rich one as its plain text).
inline bool tip_holds(const QString& tip, const QString& whole)
{
    const auto simple = [](const QString& s) { return s.simplified(); };
    return simple(tip).contains(simple(whole)) ||
           simple(QTextDocumentFragment::fromHtml(tip).toPlainText()).contains(simple(whole));
}

// The tool tip a person gets by resting the mouse at a point of a widget. The hand rests
// with no button down, whatever the step still holds (a dialog pictured inside the click
// that opened it): a move with the button down would be a drag over the widget, and a
// tree would take it as a person choosing the node there.
inline QString tip_at(QWidget* w, QPoint p)
{
    QToolTip::hideText();
    QMouseEvent rest(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier,
                     QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(w, &rest);
    QHelpEvent help(QEvent::ToolTip, p, w->mapToGlobal(p));
    QCoreApplication::sendEvent(w, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

inline std::string cut_drawn_fault(const QWidget* w, const std::string& what, const QString& whole, const Drawn_Text& t)
{
    const QRectF seen = t.ink & t.shown;
    return "text cut: " + name_of(w) + what + " '" + whole.left(60).toStdString() + "' needs " +
           size_text(t.ink.toAlignedRect().size()) + ", shows " + size_text(seen.toAlignedRect().size()) + " of it";
}

// ---- combo boxes ----

// The current item shows whole in the combo box's open list.
inline bool list_shows_whole(QComboBox* c)
{
    QAbstractItemView* view = c->view();
    const QModelIndex current = c->model()->index(c->currentIndex(), c->modelColumn(), c->rootModelIndex());
    if (!view || !current.isValid()) return false;
    c->showPopup();
    bool whole = false;
    view->scrollTo(current);
    const QRect cell = view->visualRect(current);
    for (const Drawn_Text& t : Text_Recorder(view->viewport()).texts())
        if (cell.contains(t.ink.center().toPoint()) && t.text == c->currentText()) whole = shows_whole(t, cell);
    c->hidePopup();
    return whole;
}

inline std::string out_of_reach(const QWidget* w, const std::string& where, const QString& drawn, const QString& whole,
                                const std::string& reach)
{
    return "shortened text out of reach: " + name_of(w) + where + " shows '" + drawn.toStdString() + "' of '" +
           whole.toStdString() + "', " + reach;
}

// A combo box's current text: a closed box's as its label is drawn, an editable box's as its
// field draws it. A text cut at its top or bottom fails, whatever reaches it. A closed box
// ends a text it shortens in an ellipsis, an editable field shows part of a text wider than
// itself: either needs its whole text in the tool tip. The open list reaches it only where
// the window's design widens that list (the expected reports name such a box, under the
// kind "list"), and never while the box is disabled and its list cannot open.
inline std::vector<std::string> combo_faults(QComboBox* c)
{
    const QString whole = c->currentText();
    if (whole.trimmed().isEmpty()) return {};
    QWidget* field = c->isEditable() && c->lineEdit() ? static_cast<QWidget*>(c->lineEdit()) : c;
    const auto tip_shows = [&] {
        return tip_holds(c->toolTip(), whole) || tip_holds(tip_at(field, field->rect().center()), whole);
    };
    std::vector<std::string> out;
    const QRectF room = QRectF(shown_part(field));
    for (const Drawn_Text& t : Text_Recorder(field).texts()) {
        const QRectF seen = room & t.shown;
        const bool cut_across = t.ink.top() < seen.top() - 1 || t.ink.bottom() > seen.bottom() + 1;
        if (c->isEditable()) {
            if (cut_across) out.push_back(cut_drawn_fault(c, "", whole, t));
            else if (!shows_whole(t, room) && !tip_shows())
                out.push_back(out_of_reach(c, "", t.text, whole, "cut at the side of its field, and its tool tip does not show it whole"));
        } else if (!shows_whole(t, room)) {
            out.push_back(cut_drawn_fault(c, "", whole, t));
        } else if (ends_elided(t.text, whole) && !tip_shows()) {
            if (c->isEnabled() && list_shows_whole(c))
                out.push_back("shortened text shown whole only in its list: " + name_of(c) + " shows '" +
                              t.text.toStdString() + "' of '" + whole.toStdString() + "', its tool tip does not show it whole");
            else
                out.push_back(out_of_reach(c, "", t.text, whole,
                                           c->isEnabled() ? "neither its tool tip nor its list shows it whole"
                                                          : "its tool tip does not show it whole (its list cannot open: the box is disabled)"));
        }
    }
    return out;
}

// ---- texts over texts ----

// Two texts one widget draws over each other (neither lying under a fill drawn after it).
inline std::vector<std::string> drawn_overlap_faults(const QWidget* w, const std::vector<Drawn_Text>& texts)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF both = (texts[i].ink & texts[i].shown) & (texts[j].ink & texts[j].shown);
            if (both.width() < 2 || both.height() < 2) continue;
            out.push_back("texts overlap: " + name_of(w) + " draws '" + texts[i].text.left(40).toStdString() + "' over '" +
                          texts[j].text.left(40).toStdString() + "' (" + size_text(both.toAlignedRect().size()) + ")");
        }
    return out;
}

// ---- item views: tables, trees, lists ----

// Every cell wholly in the view's viewport, with the texts drawn into it: whole, or
// shortened with its whole text in the tool tip; and no two texts over each other.
inline std::vector<std::string> item_view_faults(QAbstractItemView* view)
{
    std::vector<std::string> out;
    QWidget* port = view->viewport();
    const QRect seen = port->rect() & shown_part(port);
    const std::vector<Drawn_Text> texts = Text_Recorder(port).texts();
    for (const Drawn_Text& t : texts) {
        const QModelIndex index = view->indexAt(t.ink.center().toPoint());
        if (!index.isValid()) continue;
        const QRect cell = view->visualRect(index);
        if (!seen.contains(cell)) continue;   // a person scrolls to a cell the view cuts
        const QString whole = index.data(Qt::DisplayRole).toString();
        const std::string where = " cell (" + std::to_string(index.row()) + ", " + std::to_string(index.column()) + ")";
        if (!shows_whole(t, QRectF(cell))) {
            out.push_back(cut_drawn_fault(view, where, whole.isEmpty() ? t.text : whole, t));
        } else if (ends_elided(t.text, whole) && !tip_holds(tip_at(port, cell.center()), whole)) {
            out.push_back(out_of_reach(view, where, t.text, whole, "and its tool tip does not show it whole"));
        }
    }
    for (std::string& f : drawn_overlap_faults(view, texts)) out.push_back(std::move(f));
    return out;
}

// The old name: a table is an item view like the others.
inline std::vector<std::string> table_faults(QTableView* view) { return item_view_faults(view); }

// ---- what other widgets draw themselves ----

// A widget whose texts the other checks read (a label's, a button's, a field's, a box's, a
// tab's, a cell's), or whose own drawing of a text shortens it by design (a window's title
// bar, a menu), is not read here.
inline bool texts_read_elsewhere(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QMdiSubWindow*>(w) || w->inherits("QMenuBar") || w->inherits("QMenu") ||
           w->inherits("QDockWidget") || w->inherits("QProgressBar");
}

// The viewport of a scrolled area that is not an item view: what it draws scrolls, and a
// text cut at its side is scrolled to.
inline bool scrolled_viewport(const QWidget* w)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area && area->viewport() == w;
}

// The texts a widget draws itself (a grid's lamps and their numbers drawn by the grid, a
// chart's labels): each whole in the part of the widget a person sees, none over another.
inline std::vector<std::string> drawn_text_faults(QWidget* w)
{
    if (texts_read_elsewhere(w)) return {};
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
        area && area->viewport() == w && qobject_cast<const QAbstractItemView*>(area))
        return {};   // its cells are read as the view's
    const std::vector<Drawn_Text> texts = Text_Recorder(w).texts();
    std::vector<std::string> out;
    if (!scrolled_viewport(w)) {
        const QRectF room = QRectF(shown_part(w));
        for (const Drawn_Text& t : texts)
            if (!shows_whole(t, room)) out.push_back(cut_drawn_fault(w, "", t.text, t));
    }
    for (std::string& f : drawn_overlap_faults(w, texts)) out.push_back(std::move(f));
    return out;
}

// ---- painting that leaves old pixels ----

// A widget that tells Qt it paints every pixel of itself (Qt then draws no background under
// it) and leaves some as they were: what it drew before shows there, an old number under
// the new one.
inline std::vector<std::string> opaque_faults(QWidget* w)
{
    if (!w->testAttribute(Qt::WA_OpaquePaintEvent) || w->size().isEmpty()) return {};
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect part = shown_part(w) & w->rect();
    int left = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) left += qAlpha(image.pixel(x, y)) == 0;
    if (left == 0) return {};
    return {"paints over old pixels: " + name_of(w) + " leaves " + std::to_string(left) + " of its " +
            std::to_string(part.width() * part.height()) +
            " pixels unpainted though it says it paints them all, so what it drew before shows through"};
}

// ---- values ----

// A range shown from a larger number to a smaller ("(0~-1)", "100 ~ -100").
inline std::optional<std::string> reversed_range(const QString& text)
{
    static const std::regex range(R"((^|[^\w.])(-?\d+(\.\d+)?)\s*~\s*(-?\d+(\.\d+)?)(?![\w.]))");
    const std::string s = text.toStdString();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), range); it != std::sregex_iterator(); ++it)
        if (std::stod((*it)[2].str()) > std::stod((*it)[4].str())) return (*it)[0].str().substr((*it)[1].length());
    return std::nullopt;
}

inline std::vector<std::string> range_faults(const QWidget* w, const QStringList& texts)
{
    std::vector<std::string> out;
    for (const QString& t : texts)
        if (const auto r = reversed_range(t))
            out.push_back("reversed range: " + name_of(w) + " '" + *r + "' in '" + t.left(60).toStdString() + "'");
    return out;
}

// The texts of the cells in a table's view.
inline QStringList cell_texts(const QTableView* view)
{
    QStringList out;
    const QAbstractItemModel* m = view->model();
    if (!m) return out;
    const QRect port = view->viewport()->rect();
    for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        for (int c = 0; c < m->columnCount(view->rootIndex()); ++c) {
            const QModelIndex i = m->index(r, c, view->rootIndex());
            if (port.intersects(view->visualRect(i))) out << i.data(Qt::DisplayRole).toString();
        }
    return out;
}

// A chart or picture control: the forms' picture boxes and the charts they draw into.
inline bool is_picture_control(const QWidget* w)
{
    if (w->property("vclClass").toString() == "TImage") return true;
    const QString n = w->objectName();
    return n.startsWith("img") && n.size() > 3 && n[3].isUpper() && !qobject_cast<const QAbstractButton*>(w);
}

// The form a widget belongs to: the window inside the main window's work area that holds
// it, else its own window.
inline const QWidget* form_of(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p->parentWidget())) return p;
    return w;
}

// A picture control that draws nothing, or draws every pixel it draws in one colour.
inline std::vector<std::string> one_colour_faults(QWidget* w)
{
    if (!is_picture_control(w) || w->width() < 8 || w->height() < 8) return {};
    // Its own painting and its children's on a clear image: what lies under it is not its.
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    std::optional<QRgb> colour;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            if (!colour) colour = line[x];
            else if (line[x] != *colour) return {};
        }
    }
    return {"drawn in one colour: " + name_of(w) + " " + size_text(w->size()) + " of " + name_of(form_of(w)) + " " +
            (colour ? "all " + QColor::fromRgba(*colour).name().toStdString() : std::string("draws nothing"))};
}

// The faults of what one top-level window and everything of it draws itself.
inline std::vector<std::string> reading_faults(QWidget* window)
{
    std::vector<std::string> out;
    std::vector<QWidget*> all{window};
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window->window()) all.push_back(w);
    const auto add = [&](std::vector<std::string> faults) {
        for (std::string& f : faults) out.push_back(std::move(f));
    };
    for (QWidget* w : all) {
        if (!seen(w)) continue;
        add(range_faults(w, own_texts(w)));
        add(one_colour_faults(w));
        add(opaque_faults(w));
        add(colour_faults(w));
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            add(combo_faults(c));
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !qobject_cast<QHeaderView*>(v)) {
            add(item_view_faults(v));
            if (auto* t = qobject_cast<QTableView*>(v)) {
                add(range_faults(t, cell_texts(t)));
            } else {
                QStringList drawn;
                for (const Drawn_Text& d : Text_Recorder(v->viewport()).texts()) drawn << d.text;
                add(range_faults(v, drawn));
            }
        } else {
            add(drawn_text_faults(w));
        }
    }
    return out;
}

} // namespace gallery
