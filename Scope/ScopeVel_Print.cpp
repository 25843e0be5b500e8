// The scope window's printed page and its exports besides the scope file: the bitmap of
// the plot, the whole capture as text or as a workbook, and the table of the samples on
// screen. The exports read the queues that the link's receive thread fills, so they do
// nothing while a capture streams; every file is written whole or not at all.
//
// The page is drawn in the printer's device units. A view of millions of samples would
// put one line per sample into the print job; the samples that fall on one device column
// are joined into one vertical span with the lines into and out of it, which covers the
// same points as the line-per-sample drawing, and the spans of all channels are merged
// per column (see the curves of the page below).
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Print.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/Scope_View_Table.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Version_Info.h"
#include "device/DEVICE_APP.h"
#include "param/File_API.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/UiService.h"
#include "stream/Scope_Sample_Range.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <locale.h>
#include <vector>

using namespace scopevel;

namespace {

locale_t c_locale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// printf of one double with "." as the decimal point; the format is one of ours or one
// that CSCP_CHITEM_II::Is_Usable_Format accepted.
std::string format_number(const std::string& format, double v)
{
    char buf[160];
    const locale_t old = uselocale(c_locale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buf, sizeof buf, format.c_str(), v);
#pragma GCC diagnostic pop
    uselocale(old);
    return n < 0 ? std::string() : std::string(buf, size_t(std::min<int>(n, int(sizeof buf) - 1)));
}

// A computed position as a device coordinate: cut toward zero; a value no coordinate holds
// (a sample of NaN or of a huge size) stays far outside the page.
int coord(double v)
{
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -1.0e8, 1.0e8));
}

// A sample of a float channel as the channel item reads it: cut toward zero (saturating),
// the low 32 bits taken as an IEEE-754 single.
double float_view_of(double v)
{
    int64_t i = 0;
    if (v != v) i = 0;
    else if (v >= 9223372036854775807.0) i = INT64_MAX;
    else if (v <= -9223372036854775808.0) i = INT64_MIN;
    else i = int64_t(v);
    const uint32_t bits = uint32_t(uint64_t(i));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
}

// The lowest and highest of n values of a float channel (NaN ones only noted), taken
// as the channel reads them.
void scan_float_values(const double* d, int64_t n, double& lo, double& hi, bool& nan)
{
    bool any_nan = false;
    for (int64_t i = 0; i < n; ++i) {
        const double v = float_view_of(d[i]);
        // A NaN compares false: it leaves lo and hi as they are.
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        any_nan |= v != v;
    }
    nan = nan || any_nan;
}

// Samples of the channel from its view start on (0 for a queue without buffer).
int64_t held_from_start(const CSCP_CHITEM_II& ch)
{
    const CQueue_Short* q = ch.DataQue.get();
    if (!q || !q->bAllocated || q->nSize <= 0 || !q->pData || !q->pTag) return 0;
    const int64_t count = q->nCount.load(std::memory_order_acquire);
    if (ch.start < 0 || ch.start >= count) return 0;
    return count - ch.start;
}

// The text of the cell whose top left corner is (x, y), as the page names positions.
void text_at(QPainter& p, int x, int y, const QString& text)
{
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

void Add_Msg_Date_Time(const std::string& label, double t)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    platform::Decode_DateTime(t, y, mo, d, h, mi, s, ms);
    char buf[400];
    const locale_t old = uselocale(c_locale());
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%d:%d.%d (%f)", y, mo, d, h, mi, s, ms, t);
    uselocale(old);
    Add_Msg_Time(label + ":" + buf);
}

constexpr const char* kTextFilter = "*.txt (*.txt);;ALL (*)";

// ---------------- the curves of the page ----------------
//
// Each channel's curve is, as it always was, one polyline in device units: per device
// column the line into the column, the span of the column's samples and the line out of
// it. Stroked with the 1-unit pen, a polyline paints its segments' bodies, the joins
// between them and a cap at either end. Printed that way, a dense capture puts about four
// points per column and channel into the job, most of them inside what the other channels
// paint anyway.
//
// Joined, the page paints the very same area with far fewer points, and so the same dots
// at any resolution: the vertical segments of all channels in a column are merged and
// filled as rectangles (the body of a vertical segment is exactly such a rectangle), and a
// line between columns is left out where its body and its joins lie inside those
// rectangles. What is left of a polyline (its ends with their caps, the lines that stick
// out) is stroked as pieces of the same polyline; a piece is cut inside a segment, far
// enough from that segment's other end for the cap of the cut to lie inside the segment's
// own body, so that the joins and the caps of the pieces are the polyline's own.
//
// A raster device may snap the edges of a path to its dots when the path has only
// vertical and horizontal lines, which would move them off that area: a channel whose
// polyline has no slanted segment is therefore printed as it always was, the pieces keep
// a slanted segment, and the rectangles go as one path of at least two.

struct Body {
    int x, a, b;   // a vertical segment of column x from row a to row b > a
};

// One channel's curve: the samples in view and its polyline.
struct Channel_Line {
    const double* data = nullptr;
    int size = 0;
    int slot = 0;
    int64_t n = 0;
    bool flt = false;
    double max = 0, xs = 0, ys = 0;
    std::vector<QPoint> points;   // the polyline as drawn per channel
    // For the joined drawing: the polyline without repeated points, whether it has a
    // slanted segment, and its vertical segments.
    std::vector<QPoint> q;
    bool slanted = false;
    std::vector<Body> bodies;
};

// Traces the channel's polyline into c.points or, Joined, straight into c.q without its
// repeated points, with c.bodies and c.slanted: the points of a column follow each other,
// so its vertical segments join end to end into one body from its highest to its lowest
// point, and a segment between two columns is slanted where their rows differ.
template <bool Joined>
void trace_channel(Channel_Line& c, int left, int top)
{
    const double xs = c.xs, ys = c.ys, max = c.max;
    const double* const data = c.data;
    const int size = c.size;
    const int64_t n = c.n;
    const bool flt = c.flt;
    int slot = c.slot;
    const auto x_of = [&](int64_t k) { return coord(left + double(k) * xs); };
    const auto y_of = [&](double v) { return coord((max - v) * ys + top); };
    std::vector<QPoint>& line = Joined ? c.q : c.points;
    line.clear();
    if constexpr (Joined) {
        c.bodies.clear();
        c.slanted = false;
    }
    // A point of the line; Joined, one equal to the point before is left out.
    const auto put = [&line](int x, int y) {
        if (!Joined || line.empty() || line.back().x() != x || line.back().y() != y) line.emplace_back(x, y);
    };
    for (int64_t k = 0; k < n;) {
        // The samples k to k_end - 1 fall on column cx: the end is estimated, then
        // put right by the same computation as each sample's own position.
        const int cx = x_of(k);
        const double past = (double(cx) + 1 - left) / xs;
        int64_t k_end = std::max<int64_t>(k + 1, past < double(n) ? int64_t(past) + 1 : n);
        while (k_end > k + 1 && x_of(k_end - 1) != cx) --k_end;
        while (k_end < n && x_of(k_end) == cx) ++k_end;
        k_end = std::min(k_end, n);
        // Their lowest and highest values (a NaN sample stands at 0 as a coordinate),
        // the first and the last, read in the ring's contiguous runs.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        bool nan = false;
        const double first = flt ? float_view_of(data[slot]) : data[slot];
        double last = first;
        for (int64_t left_over = k_end - k; left_over > 0;) {
            const int64_t run = std::min<int64_t>(left_over, size - slot);
            if (flt) scan_float_values(data + slot, run, lo, hi, nan);
            else Widen_Sample_Range(data + slot, run, lo, hi, nan);
            last = flt ? float_view_of(data[slot + run - 1]) : data[slot + run - 1];
            slot = int(slot + run == size ? 0 : slot + run);
            left_over -= run;
        }
        const int entry = y_of(first), exit = y_of(last);
        int ymin = std::min(entry, exit), ymax = std::max(entry, exit);
        if (lo <= hi) {
            const int a = y_of(lo), b = y_of(hi);
            ymin = std::min({ymin, a, b});
            ymax = std::max({ymax, a, b});
        }
        if (nan) {
            ymin = std::min(ymin, 0);
            ymax = std::max(ymax, 0);
        }
        if constexpr (Joined) {
            c.slanted = c.slanted || (!line.empty() && line.back().y() != entry);
            if (ymin != ymax) c.bodies.push_back({cx, ymin, ymax});
        }
        put(cx, entry);
        if (ymin != ymax) {
            put(cx, entry <= exit ? ymin : ymax);
            put(cx, entry <= exit ? ymax : ymin);
        }
        put(cx, exit);
        k = k_end;
    }
}

// The vertical segments of the joined channels, merged per device column where they
// overlap or touch.
class Column_Spans {
public:
    struct Span {
        int a, b;
    };

    explicit Column_Spans(const std::vector<Channel_Line*>& lines)
    {
        // Each channel's bodies go from column to column, one a column at most.
        bool any = false;
        for (const Channel_Line* c : lines)
            if (!c->bodies.empty()) {
                x0_ = any ? std::min(x0_, c->bodies.front().x) : c->bodies.front().x;
                x1_ = any ? std::max(x1_, c->bodies.back().x) : c->bodies.back().x;
                any = true;
            }
        if (!any) return;
        // Column by column, the channels' bodies by their tops, merged. Neighbouring
        // columns mostly rank the channels alike, so each column takes them in the order
        // of the one before and the insertion sort has little to move.
        struct Item {
            int a, b;
            size_t line;
        };
        std::vector<size_t> next(lines.size(), 0), order(lines.size()), absent;
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::vector<Item> column;
        column.reserve(lines.size());
        absent.reserve(lines.size());
        first_.assign(size_t(x1_ - x0_) + 2, 0);
        for (int x = x0_; x <= x1_; ++x) {
            first_[size_t(x - x0_)] = int(spans_.size());
            column.clear();
            absent.clear();
            for (const size_t i : order) {
                const std::vector<Body>& bodies = lines[i]->bodies;
                size_t& k = next[i];
                if (k < bodies.size() && bodies[k].x == x) {
                    column.push_back({bodies[k].a, bodies[k].b, i});
                    ++k;
                } else absent.push_back(i);
            }
            if (column.empty()) continue;
            for (size_t i = 1; i < column.size(); ++i)
                for (size_t j = i; j > 0 && column[j - 1].a > column[j].a; --j) std::swap(column[j - 1], column[j]);
            const size_t from = spans_.size();
            for (size_t i = 0; i < column.size(); ++i) {
                order[i] = column[i].line;
                if (spans_.size() > from && column[i].a <= spans_.back().b)
                    spans_.back().b = std::max(spans_.back().b, column[i].b);
                else spans_.push_back({column[i].a, column[i].b});
            }
            std::copy(absent.begin(), absent.end(), order.begin() + std::ptrdiff_t(column.size()));
        }
        first_.back() = int(spans_.size());
    }

    bool empty() const { return spans_.empty(); }
    int first_column() const { return x0_; }
    int last_column() const { return x1_; }
    const Span* begin_of(int x) const { return spans_.data() + first_[size_t(x - x0_)]; }
    const Span* end_of(int x) const { return spans_.data() + first_[size_t(x - x0_) + 1]; }

    // Whether the rows lo - 1/2 to hi + 1/2 of column x lie within one merged span.
    bool covers(int x, int lo, int hi) const
    {
        if (spans_.empty() || x < x0_ || x > x1_) return false;
        const Span* in = nullptr;
        for (const Span* s = begin_of(x); s != end_of(x) && s->a < lo; ++s) in = s;
        return in && hi < in->b;
    }

private:
    int x0_ = 0, x1_ = -1;
    std::vector<int> first_;
    std::vector<Span> spans_;
};

// Where a piece that goes on from `join` along the segment to `other` may be cut with a
// square cap: one unit from the join on a vertical or horizontal segment of two units or
// more, else the segment's middle (which keeps the segment's direction exactly as it is);
// the cap then lies inside the segment's own body. A flat end may be cut anywhere: one
// unit from the join on a vertical or horizontal segment, else the middle.
QPointF cut_toward(QPoint join, QPoint other, bool flat)
{
    const int dx = other.x() - join.x(), dy = other.y() - join.y();
    const int least = flat ? 1 : 2;
    if (dx == 0 && std::abs(dy) >= least) return QPointF(join.x(), join.y() + (dy > 0 ? 1 : -1));
    if (dy == 0 && std::abs(dx) >= least) return QPointF(join.x() + (dx > 0 ? 1 : -1), join.y());
    return (QPointF(join) + QPointF(other)) / 2;
}

// The pieces of a joined channel's polyline that the merged spans do not paint. A line
// between columns x and x + 1 from row e to row f stays inside the rectangle of x for
// its part left of x + 1/2 and inside that of x + 1 for the rest, its joins included,
// when both columns' spans hold the rows min(e, f) - 1/2 to max(e, f) + 1/2; any other
// line between columns is kept. Both ends of the polyline with their caps, and
// everything up to the first slanted segment, go to `capped` (stroked with the square
// caps of the page's pen); the other pieces go to `flat` (stroked with flat ends, which
// paint nothing beyond a piece's last point), each from a point whose join lies inside
// the spans, or else from within the segment before it.
void add_uncovered_pieces(const std::vector<QPoint>& q, const Column_Spans& spans, QPainterPath& capped,
                          QPainterPath& flat)
{
    const size_t segments = q.size() - 1;
    std::vector<char> keep(segments, 0);
    bool slanted_seen = false;
    size_t head = 0;   // the segments before it go with the first cap
    for (size_t i = 0; i < segments; ++i) {
        const QPoint a = q[i], b = q[i + 1];
        if (!slanted_seen) {
            keep[i] = 1;
            slanted_seen = a.x() != b.x() && a.y() != b.y();
            head = i + 1;
            continue;
        }
        if (a.x() == b.x()) continue;
        const int lo = std::min(a.y(), b.y()), hi = std::max(a.y(), b.y());
        keep[i] = !(b.x() == a.x() + 1 && spans.covers(a.x(), lo, hi) && spans.covers(b.x(), lo, hi));
    }
    keep[segments - 1] = 1;
    // A single segment left out between two kept ones is cheaper to keep than to cut twice.
    for (size_t i = 1; i + 1 < segments; ++i)
        if (!keep[i] && keep[i - 1] && keep[i + 1]) keep[i] = 1;
    const auto join_covered = [&](QPoint pt) { return spans.covers(pt.x(), pt.y(), pt.y()); };
    for (size_t i = 0; i < segments;) {
        if (!keep[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < segments && keep[j + 1]) ++j;
        // Segments i to j, entered and left so that the joins at both ends are the
        // polyline's own (or lie inside the spans).
        const bool with_cap = i < head || j + 1 == segments;
        QPainterPath& path = with_cap ? capped : flat;
        if (i == 0) path.moveTo(QPointF(q[0]));
        else if (!with_cap && join_covered(q[i])) path.moveTo(QPointF(q[i]));
        else {
            path.moveTo(cut_toward(q[i], q[i - 1], !with_cap));
            path.lineTo(QPointF(q[i]));
        }
        for (size_t k = i + 1; k <= j + 1; ++k) path.lineTo(QPointF(q[k]));
        if (j + 1 < segments && (with_cap || !join_covered(q[j + 1]))) path.lineTo(cut_toward(q[j + 1], q[j + 2], !with_cap));
        i = j + 1;
    }
}

// The merged spans as rectangles in half units across (the page's columns' edges lie
// half way between two device columns), a span that goes on unchanged over the next
// columns joined with them into one.
std::vector<QRectF> span_rectangles(const Column_Spans& spans)
{
    std::vector<QRectF> out;
    if (spans.empty()) return out;
    struct Open {
        Column_Spans::Span s;
        int from;
    };
    std::vector<Open> open, next;
    const auto close = [&](const Open& o, int to) {
        out.emplace_back(2.0 * o.from - 1, double(o.s.a), 2.0 * (to - o.from + 1), double(o.s.b - o.s.a));
    };
    for (int x = spans.first_column(); x <= spans.last_column() + 1; ++x) {
        next.clear();
        size_t k = 0;
        if (x <= spans.last_column())
            for (const Column_Spans::Span* s = spans.begin_of(x); s != spans.end_of(x); ++s) {
                while (k < open.size() && open[k].s.a < s->a) close(open[k++], x - 1);
                if (k < open.size() && open[k].s.a == s->a && open[k].s.b == s->b) next.push_back(open[k++]);
                else next.push_back({*s, x});
            }
        while (k < open.size()) close(open[k++], x - 1);
        open.swap(next);
    }
    if (out.size() == 1) {
        const QRectF r = out.front();
        if (r.width() >= 4) {
            const double half = 2 * std::floor(r.width() / 4);
            out = {QRectF(r.left(), r.top(), half, r.height()), QRectF(r.left() + half, r.top(), r.width() - half, r.height())};
        } else
            out = {QRectF(r.left(), r.top(), r.width(), r.height() / 2),
                   QRectF(r.left(), r.top() + r.height() / 2, r.width(), r.height() / 2)};
    }
    return out;
}

void draw_curves(QPainter& p, const std::vector<CSCP_CHITEM_II*>& used, int left, int top, int PW, int PH,
                 Print_Curves mode)
{
    std::vector<Channel_Line> lines;
    for (CSCP_CHITEM_II* ch : used) {
        if (!ch->Show) continue;
        const int64_t span = int64_t(ch->end) - ch->start;
        const double range = ch->Max - ch->min;
        // A view one sample wide, or a channel without a value range, has no scale.
        if (span <= 0 || !(range != 0.0) || !std::isfinite(range)) continue;
        const int64_t n = std::min<int64_t>(span + 1, held_from_start(*ch));
        if (n <= 0) continue;
        CQueue_Short& q = *ch->DataQue;
        q.Seek(ch->start);
        Channel_Line c;
        c.data = q.pData;
        c.size = q.nSize;
        c.slot = q.nRead;
        c.n = n;
        c.flt = ch->FloatType;
        c.max = ch->Max;
        c.xs = double(PW) / double(span);
        c.ys = double(PH) / range;
        lines.push_back(std::move(c));
    }
    const bool joined = mode == Print_Curves::Joined;
    // The caller holds the capture's queues, so nothing changes the samples meanwhile.
    for (Channel_Line& c : lines) {
        if (!joined) {
            trace_channel<false>(c, left, top);
            continue;
        }
        trace_channel<true>(c, left, top);
        // A polyline without a slanted segment is drawn as it is.
        if (!c.slanted) trace_channel<false>(c, left, top);
    }

    const QPen pen(Qt::black, 1);
    p.setPen(pen);
    std::vector<Channel_Line*> slanted;
    for (Channel_Line& c : lines)
        if (joined && c.slanted) slanted.push_back(&c);
        else p.drawPolyline(c.points.data(), int(c.points.size()));
    if (slanted.empty()) return;

    const Column_Spans spans(slanted);
    const std::vector<QRectF> rects = span_rectangles(spans);
    if (!rects.empty()) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.scale(0.5, 1);
        p.drawRects(rects.data(), int(rects.size()));
        p.restore();
    }
    QPainterPath capped, flat;
    for (const Channel_Line* c : slanted) add_uncovered_pieces(c->q, spans, capped, flat);
    p.drawPath(capped);
    if (flat.isEmpty()) return;
    // The flat pieces need a slanted segment of their own too: the first one of a joined
    // polyline, whose body lies inside what that polyline paints.
    bool flat_slanted = false;
    for (int i = 1; i < flat.elementCount() && !flat_slanted; ++i) {
        const QPainterPath::Element a = flat.elementAt(i - 1), b = flat.elementAt(i);
        flat_slanted = b.isLineTo() && a.x != b.x && a.y != b.y;
    }
    if (!flat_slanted) {
        const std::vector<QPoint>& q = slanted.front()->q;
        for (size_t i = 0; i + 1 < q.size(); ++i)
            if (q[i].x() != q[i + 1].x() && q[i].y() != q[i + 1].y()) {
                flat.moveTo(QPointF(q[i]));
                flat.lineTo(QPointF(q[i + 1]));
                break;
            }
    }
    QPen flat_pen = pen;
    flat_pen.setCapStyle(Qt::FlatCap);
    p.setPen(flat_pen);
    p.drawPath(flat);
}

} // namespace

void TScopeVel_F::Build_Save_Print_Items()
{
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbPrinter, &QAction::triggered, this, [this] { tbPrinterClick(); });
    // The saving commands head the plot menu (made with it); the spreadsheet export, which
    // stays hidden, follows them.
    connect(pmSaveBMP, &QAction::triggered, this, [this] { actSaveBMPExecute(); });
    connect(mpDataTxt, &QAction::triggered, this, [this] { actSaveDataTxtExecute(); });
    connect(acSaveDataOnlyNow, &QAction::triggered, this, [this] { acSaveDataOnlyNowClick(); });
    const QList<QAction*> items = popmuScope->actions();
    const qsizetype at = items.indexOf(acSaveDataOnlyNow) + 1;
    SaveasExcel1 = new QAction("Save as Excel", popmuScope);
    SaveasExcel1->setObjectName("SaveasExcel1");
    popmuScope->insertAction(items.value(at, nullptr), SaveasExcel1);
    connect(SaveasExcel1, &QAction::triggered, this, [this] { SaveasExcel1Click(); });
    SaveasExcel1->setVisible(false);
}

// ---------------- printing ----------------
void TScopeVel_F::tbPrinterClick()
{
    Print_Scope();
    if (!pScope_Worker) return;
    Add_Msg_Date_Time("start time ", pScope_Worker->dtPC_Start);
    Add_Msg_Date_Time("stop  time ", pScope_Worker->dtPC_End);
    Add_Msg_Date_Time("baseX0time ", pScope_Worker->dtPC_TimeBase);
}

void TScopeVel_F::Print_Scope()
{
    if (Is_Scope_Running() || !pScope_Worker || !pScope_Worker->Is_Normal_CH_Data_Exist()) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!prompt().print_dialog(this, printer, true)) return;
    QPainter painter;
    try {
        printer.setPageOrientation(QPageLayout::Landscape);
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        if (!painter.begin(&printer)) fail_with("The print job can't begin!");
        {
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            Draw_Scope_Print_Page(painter, *pScope_Worker, edTitle->text(), page.width(), page.height());
        }
        if (!painter.end()) fail_with("The print job can't end!");
    } catch (const std::exception& e) {
        if (painter.isActive()) {
            printer.abort();
            painter.end();
        }
        ErrMsg::Log_Trace(std::string("TScopeVel_F::Print_Scope(): ") + e.what());
        MyShowMessage(msg(62, "Printer Error!"), "");
    }
}

void Draw_Scope_Print_Page(QPainter& p, CSCOPE_WORKER& wk, const QString& title, int32_t W, int32_t H,
                           Print_Curves curves)
{
    const int left = 300, top = 150, right = W - 300, bottom = H - 450;
    const int PW = W - 600, PH = H - 600;
    p.fillRect(QRect(left, top, PW, PH), QColor(0xF0, 0xF0, 0xB4));

    std::vector<CSCP_CHITEM_II*> used;
    for (int32_t i = 0; i < wk.Get_CH_Count(); ++i)
        if (CSCP_CHITEM_II* ch = wk.Get_CH(i); ch && ch->Used) used.push_back(ch);
    const auto index_of = [&](const CSCP_CHITEM_II* ch) {
        for (int32_t i = 0; i < wk.Get_CH_Count(); ++i)
            if (wk.Get_CH(i) == ch) return i;
        return -1;
    };

    draw_curves(p, used, left, top, PW, PH, curves);

    // Margins: white, over any curve part outside the plot.
    for (const QRect& r : {QRect(0, 0, left, H), QRect(right, 0, W - right, H), QRect(0, 0, W, top),
                           QRect(0, bottom, W, H - bottom)})
        p.fillRect(r, Qt::white);

    QFont font = p.font();
    font.setPointSize(10);
    p.setFont(font);
    p.setPen(Qt::black);
    text_at(p, W / 2 + left, top - 50, title);
    for (const CSCP_CHITEM_II* ch : used) {
        if (!ch->Show) continue;
        const int i = index_of(ch);
        text_at(p, left + (i % 4) * 500, bottom + 150 + (i % 2) * 150, qs(ch->Get_CH_Label()));
    }
    p.drawLine(left, top, left, bottom);
    p.drawLine(left, bottom, right, bottom);
    p.drawLine(right, bottom, right, top);
    p.drawLine(right, top, left, top);

    font.setPointSize(7);
    p.setFont(font);
    // Time divisions: fewer than 10 when a used channel's view is narrower.
    int t = 10;
    for (const CSCP_CHITEM_II* ch : used) {
        const int64_t span = int64_t(ch->end) - ch->start;
        if (span > 0 && span < t) t = int(span);
    }
    double u = double(PW) / t;
    for (int k = 0; k < t; ++k) {
        const int x = coord(left + k * u);
        p.drawLine(x, bottom, x, bottom + 50);
    }
    if (!used.empty()) {
        const CSCP_CHITEM_II* ch = used.front();
        const double step = (double(ch->end) - ch->start) * ch->dHZ_Tms / t;
        const double base = double(ch->start) * ch->dHZ_Tms;
        for (int k = 0; k <= t; ++k)
            text_at(p, coord(left + k * u - 5), bottom + 107, qs(format_number("%4.1f", base + k * step)));
    }

    // Value divisions: fewer than 10 when a used channel's range is smaller.
    t = 10;
    for (const CSCP_CHITEM_II* ch : used) {
        const double r = std::trunc(ch->Max - ch->min);
        if (r > 0 && r < t) t = int(r);
    }
    u = double(PH) / t;
    for (int k = 0; k <= t; ++k) {
        const int y = coord(top + k * u);
        p.drawLine(left - 50, y, left, y);
        p.drawLine(right, y, right + 50, y);
    }
    for (const CSCP_CHITEM_II* ch : used) {
        const int h = index_of(ch);
        const double step = (ch->Max - ch->min) / t;
        const int x = h % 2 == 0 ? left - 200 : right + 50;
        // The channel's format text comes from catalogues and files: it is used only when
        // it is one number's format, and the channel number is put in front apart from it.
        const std::string format = CSCP_CHITEM_II::Is_Usable_Format(ch->asFormat) ? ch->asFormat : "%0.2f";
        const std::string prefix = "[ScpInf->CH" + std::to_string(h + 1) + "]";
        for (int k = 0; k <= t; ++k)
            text_at(p, x, coord(top + k * u + (h / 2) * 10 - 10),
                    qs(prefix + format_number(format, (ch->Max - k * step) * ch->Scaler)));
    }
    text_at(p, left, top - 80, "(value)");
    text_at(p, right, bottom + 150, "(ms)");
}

// ---------------- exports ----------------
void TScopeVel_F::actSaveBMPExecute()
{
    try {
        std::string name = ss(prompt().save_file_name_unconfirmed(this, QString(), QString(),
                                                                  "Bit Map File [ *.bmp ] (*.bmp)"));
        if (name.empty()) return;
        if (std::filesystem::path(name).extension().empty()) name += ".bmp";
        std::error_code ec;
        if (std::filesystem::exists(name, ec) &&
            prompt().message_box(this, QMessageBox::NoIcon, qs(msg(1, "Write BMP file")),
                                 qs(msg(0, "File Existed,Overwrite it ?")),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        Save_Plot_Bitmap(name);
        MyShowMessage(msg(7, "Scope Data File Save OK !"), "");
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

std::string TScopeVel_F::Ask_Text_Name()
{
    const std::string preset = SaveDialog1_FileName.substr(0, SaveDialog1_FileName.find('.'));
    std::string name = ss(prompt().save_file_name_unconfirmed(this, QString(), qs(preset), kTextFilter));
    if (name.empty()) return name;
    if (std::filesystem::path(name).extension().empty()) name += ".txt";
    SaveDialog1_FileName = name;
    return name;
}

void TScopeVel_F::actSaveDataTxtExecute()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        const std::string name = Ask_Text_Name();
        if (name.empty() || !Confirm_Overwrite(name)) return;
        File_API api;
        bool ok = false;
        {
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            ok = api.Save_Scope_As_Txt(pScope_Worker.get(), name);
        }
        MyShowMessage(ok ? msg(7, "Scope Data File Save OK !") : api.strLastErr, "");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save Scope Data Failed! : ") + e.what(), "");
    }
}

void TScopeVel_F::SaveasExcel1Click()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        const std::string name = Ask_Save_Name(dlgSave_Filter, dlgSave_DefExt);
        if (name.empty() || !Confirm_Overwrite(name)) return;
        std::string ext = std::filesystem::path(name).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        File_API api;
        bool ok = false;
        if (ext == ".xls") {
            pScope_Worker->asTitle = ss(edTitle->text());
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            ok = api.Save_Scope_As_Xml(pScope_Worker.get(), name);
        } else if (ext == ".txt") {
            // A text name writes the capture as text.
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            ok = api.Save_Scope_As_Txt(pScope_Worker.get(), name);
        } else {
            MyShowMessage(msg(84, "Don't support this file format!"), "");
            return;
        }
        MyShowMessage(ok ? msg(7, "Scope Data File Save OK !") : api.strLastErr, "");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save Scope Data Failed! : ") + e.what(), "");
    }
}

void TScopeVel_F::acSaveDataOnlyNowClick()
{
    if (Is_Scope_Running() || !pScope_Worker) return;
    try {
        const std::string name = Ask_Text_Name();
        if (name.empty() || !Confirm_Overwrite(name)) return;
        std::string why;
        View_Table_Result r;
        {
            Scope_Queue_Read_Guard guard(pScope_Worker.get(), Link());
            r = Write_Scope_View_Table(pScope_Worker.get(), name,
                                       Get_App_Version_Text() + platform::AppPaths::program_file().filename().string(),
                                       why);
        }
        switch (r) {
        case View_Table_Result::Written: break;
        case View_Table_Result::No_Data_CH: MyShowMessage("No data CH !", ""); break;
        case View_Table_Result::Cant_Open: MyShowMessage("Can't Open for writing file !", ""); break;
        case View_Table_Result::Write_Failed: MyShowMessage("Writing SCP Code Error !", ""); break;
        case View_Table_Result::Failed: MyShowMessage("Save Scope Data Failed! : " + why, ""); break;
        }
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save Scope Data Failed! : ") + e.what(), "");
    }
}
