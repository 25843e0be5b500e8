// What the window gallery reads of the texts and pictures a window draws itself, by
// machine: a combo box's current text and every cell in view of a table is drawn whole, or
// visibly shortened (an ellipsis at its end) with its whole text within a person's reach
// (its tool tip, or the combo box's drop-down showing it whole); no shown range "a~b" or
// "a ~ b" runs from a larger number to a smaller; no chart or picture control is drawn in
// one colour. What a widget draws is taken from its own painting, replayed into a painter
// that keeps each text with the clip it was drawn in and the fills drawn over it, so that
// whatever draws the text (the style, a delegate, a form's drawing hook) is read as the
// person sees it.
#pragma once
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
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
            if (!covered) out.push_back(t);
        }
        return out;
    }
    QPaintEngine* paintEngine() const override { return &engine_; }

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
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawEllipse(const QRectF&) override {}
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

// The tool tip a person gets by resting the mouse at a point of a widget.
inline QString tip_at(QWidget* w, QPoint p)
{
    QToolTip::hideText();
    QTest::mouseMove(w, p);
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

inline std::vector<std::string> combo_faults(QComboBox* c)
{
    const QString whole = c->currentText();
    if (c->isEditable() || whole.trimmed().isEmpty()) return {};
    std::vector<std::string> out;
    const QRectF room = QRectF(shown_part(c));
    for (const Drawn_Text& t : Text_Recorder(c).texts()) {
        if (!shows_whole(t, room)) {
            out.push_back(cut_drawn_fault(c, "", whole, t));
        } else if (ends_elided(t.text, whole) && !tip_holds(c->toolTip(), whole) &&
                   !tip_holds(tip_at(c, c->rect().center()), whole) && !list_shows_whole(c)) {
            out.push_back("shortened text out of reach: " + name_of(c) + " shows '" + t.text.toStdString() + "' of '" +
                          whole.toStdString() + "', neither its tool tip nor its list shows it whole");
        }
    }
    return out;
}

// ---- table cells ----

// Every cell wholly in the view's viewport, with the texts drawn into it.
inline std::vector<std::string> table_faults(QTableView* view)
{
    std::vector<std::string> out;
    QWidget* port = view->viewport();
    const QRect seen = port->rect() & shown_part(port);
    for (const Drawn_Text& t : Text_Recorder(port).texts()) {
        const QModelIndex index = view->indexAt(t.ink.center().toPoint());
        if (!index.isValid()) continue;
        const QRect cell = view->visualRect(index);
        if (!seen.contains(cell)) continue;   // a person scrolls to a cell the view cuts
        const QString whole = index.data(Qt::DisplayRole).toString();
        const std::string where = " cell (" + std::to_string(index.row()) + ", " + std::to_string(index.column()) + ")";
        if (!shows_whole(t, QRectF(cell))) {
            out.push_back(cut_drawn_fault(view, where, whole.isEmpty() ? t.text : whole, t));
        } else if (ends_elided(t.text, whole) && !tip_holds(tip_at(port, cell.center()), whole)) {
            out.push_back("shortened text out of reach: " + name_of(view) + where + " shows '" + t.text.toStdString() +
                          "' of '" + whole.toStdString() + "', and its tool tip does not show it whole");
        }
    }
    return out;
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
        if (auto* c = qobject_cast<QComboBox*>(w)) add(combo_faults(c));
        if (auto* t = qobject_cast<QTableView*>(w)) {
            add(table_faults(t));
            add(range_faults(t, cell_texts(t)));
        }
    }
    return out;
}

} // namespace gallery
