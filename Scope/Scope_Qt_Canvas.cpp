// The QImage canvas of the scope plots (see Scope_Qt_Canvas.h).
#include "Scope/Scope_Qt_Canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {

QColor To_QColor(int32_t c)
{
    const auto u = uint32_t(c);
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// DejaVu Sans from the system's fonts, loaded once so that no substitute is chosen.
QString Plot_Font_Family()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const QStringList f = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return f.isEmpty() ? QString("DejaVu Sans") : f.first();
    }();
    return family;
}

// Clips the segment to the box [lo_x, hi_x] x [lo_y, hi_y] in double (Liang-Barsky);
// false when nothing of it is inside.
bool Clip_Segment(double& x1, double& y1, double& x2, double& y2, double lo_x, double lo_y, double hi_x,
                  double hi_y)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo_x, hi_x - x1, y1 - lo_y, hi_y - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const double ox = x1, oy = y1;
    x1 = ox + t0 * dx;
    y1 = oy + t0 * dy;
    x2 = ox + t1 * dx;
    y2 = oy + t1 * dy;
    return true;
}

int32_t Sat_Add(int32_t a, int32_t b)
{
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

QRgb Canvas_Rgb(int32_t c)
{
    const auto u = uint32_t(c);
    return qRgb(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// The pixels of a line between two whole-pixel points as QPainter's raster engine paints it
// with a cosmetic pen, not antialiased, with square caps: one pixel a row (or a column)
// along the longer side, both end rows (columns) included, the other coordinate stepped in
// 16.16 fixed point by the slope cut toward zero, its start set half a step back and then
// one step (a rising slope) or half a step (otherwise) on, as the engine does from the ends
// given in 26.6 fixed point less half a pixel at the start. put(x, y) gets each pixel.
template <class Put>
void For_Cosmetic_Line_Pixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Put&& put)
{
    const auto start_of = [](int32_t from, int32_t step) {
        return int32_t(from * 65536) - (step >> 1) + (((step > 0 ? 32 : 0) + 32) * step >> 6);
    };
    if (std::abs(int64_t(x2) - x1) < std::abs(int64_t(y2) - y1)) {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t step = int32_t(int64_t(x2 - x1) * 65536 / int64_t(y2 - y1));
        int32_t x = start_of(x1, step);
        for (int32_t y = y1; y <= y2; ++y, x += step) put(x >> 16, y);
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int32_t step = int32_t(int64_t(y2 - y1) * 65536 / int64_t(x2 - x1));
        int32_t y = start_of(y1, step);
        for (int32_t x = x1; x <= x2; ++x, y += step) put(x, y >> 16);
    }
}

// The bytes of a picture row: whole cache lines and a quarter of one more. A curve writes
// its upright strokes down a column, one row after another; rows a multiple of 64 lines
// apart (1024 pixels) or of any large power of two fall into a few of the first-level
// cache's sets, which then hold only a few hundred of a column's rows and refetch each
// of them for every stroke. Rows that start a quarter of a line later each time spread
// over all of its sets.
qsizetype Padded_Row_Bytes(int32_t w) { return ((qsizetype(w) * qsizetype(sizeof(QRgb)) + 63) & ~qsizetype(63)) + 16; }

void Free_Rows(void* p) { ::operator delete(p, std::align_val_t(64)); }

// A picture of w x h with padded rows, black unless `fill` is false (a plain one when it has
// no pixels or the memory cannot be had).
QImage Padded_Picture(int32_t w, int32_t h, bool fill = true)
{
    if (w <= 0 || h <= 0) return QImage(w, h, QImage::Format_RGB32);
    const qsizetype stride = Padded_Row_Bytes(w);
    auto* bits = static_cast<uchar*>(::operator new(size_t(stride) * size_t(h), std::align_val_t(64), std::nothrow));
    if (!bits) return QImage(w, h, QImage::Format_RGB32);
    QImage img(bits, w, h, stride, QImage::Format_RGB32, Free_Rows, bits);
    if (fill) img.fill(Qt::black);
    return img;
}

} // namespace

Scope_Qt_Canvas::Scope_Qt_Canvas()
    : img_(0, 0, QImage::Format_RGB32)
{
    font_.setFamily(Plot_Font_Family());
    font_.setStyleStrategy(QFont::NoAntialias);
    font_.setHintingPreference(QFont::PreferFullHinting);
    Set_Font_Size(8);
}

void Scope_Qt_Canvas::Install_Factory()
{
    Set_Scope_Canvas_Factory([] { return std::make_unique<Scope_Qt_Canvas>(); });
}

void Scope_Qt_Canvas::Set_Size(int32_t w, int32_t h)
{
    End_Lines();
    column_.valid = false;
    w = std::max(0, w);
    h = std::max(0, h);
    if (w == img_.width() && h == img_.height()) return;
    QImage next = Padded_Picture(w, h);
    if (!img_.isNull() && w > 0 && h > 0) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, img_);
    }
    img_ = std::move(next);
}

void Scope_Qt_Canvas::Own_Picture()
{
    // (Never under the open line painter, which paints on the picture it was opened on.)
    if (img_.isNull() || lines_.painter ||
        (img_.isDetached() && img_.bytesPerLine() == Padded_Row_Bytes(img_.width())))
        return;
    // Shared with a copy (the window's pixmap) or loaded with plain rows: Qt would detach it
    // into plain rows, so the canvas makes its own padded copy first.
    QImage own = Padded_Picture(img_.width(), img_.height(), false);
    if (own.bytesPerLine() != Padded_Row_Bytes(img_.width())) return;
    const size_t bytes = size_t(img_.width()) * sizeof(QRgb);
    for (int y = 0; y < img_.height(); ++y) std::memcpy(own.scanLine(y), img_.constScanLine(y), bytes);
    img_ = std::move(own);
}

bool Scope_Qt_Canvas::Load_From_File(const std::string& path)
{
    End_Lines();
    column_.valid = false;
    QImage loaded;
    if (!loaded.load(QString::fromStdString(path))) return false;
    img_ = loaded.convertToFormat(QImage::Format_RGB32);
    texts_.clear();
    return true;
}

void Scope_Qt_Canvas::Forget_Texts_Under(const Scope_Rect& area)
{
    const auto clip = [this](const Scope_Rect& r) {
        return Scope_Rect{std::max(r.L, 0), std::max(r.T, 0), std::min(r.R, int32_t(img_.width())),
                          std::min(r.B, int32_t(img_.height()))};
    };
    const Scope_Rect a = clip(area);
    const bool whole = a.L <= 0 && a.T <= 0 && a.R >= img_.width() && a.B >= img_.height();
    std::erase_if(texts_, [&](const Scope_Drawn_Text& t) {
        const Scope_Rect in = clip(t.cell);
        if (in.R <= in.L || in.B <= in.T) return whole;
        return in.L >= a.L && in.T >= a.T && in.R <= a.R && in.B <= a.B;
    });
}

void Scope_Qt_Canvas::Show_On(QLabel* label) const
{
    if (!label) return;
    label->setPixmap(QPixmap::fromImage(Image()));
    QVariantList texts;
    for (const Scope_Drawn_Text& t : texts_) {
        QVariantMap m;
        m["text"] = QString::fromStdString(t.text);
        m["cell"] = QRect(QPoint(t.cell.L, t.cell.T), QPoint(t.cell.R - 1, t.cell.B - 1));
        texts.push_back(m);
    }
    label->setProperty("plotTexts", texts);
}

void Scope_Qt_Canvas::Set_Font_Size(int32_t points)
{
    font_.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
}

void Scope_Qt_Canvas::Set_Pen_Width(int32_t pixels)
{
    // No plot asks for more than a few pixels; a width far beyond that is a fault, not a
    // wish to fill the picture.
    width_ = std::clamp(pixels, 1, 16);
}

void Scope_Qt_Canvas::Line_To(int32_t x, int32_t y)
{
    double x1 = pen_x_, y1 = pen_y_, x2 = x, y2 = y;
    pen_x_ = x;
    pen_y_ = y;
    if (img_.isNull()) return;
    // Ends far off the picture (a NaN sample's pixel is the lowest integer) would overflow
    // QPainter's fixed-point coordinates: such a segment is clipped in double to a box a
    // good margin around the picture, and QPainter clips the rest as for any line.
    Pixels();
    const double lo_x = -1024.0, lo_y = -1024.0, hx = w_ + 1024.0, hy = h_ + 1024.0;
    const bool inside = x1 >= lo_x && x1 <= hx && y1 >= lo_y && y1 <= hy && x2 >= lo_x && x2 <= hx && y2 >= lo_y && y2 <= hy;
    if (!inside && !Clip_Segment(x1, y1, x2, y2, lo_x, lo_y, hx, hy)) return;
    // QPainter gets whole pixels: its integer lines are exact, and a clipped end lies on
    // the box, far outside the picture.
    const QPoint a = inside ? QPoint(int(x1), int(y1)) : QPoint(int(std::lround(x1)), int(std::lround(y1)));
    const QPoint b = inside ? QPoint(int(x2), int(y2)) : QPoint(int(std::lround(x2)), int(std::lround(y2)));
    if (a == b) return;   // a line to its own start paints nothing
    if (width_ == 1 && style_ == Scope_Pen_Style::Solid) {
        if (a.x() == b.x() || a.y() == b.y()) {
            // A live curve is mostly runs of short upright strokes; a QPainter for each of
            // them costs far more than the few pixels. An upright or level solid line covers
            // exactly the pixels from its start to its end, less the end pixel, so they are
            // written straight into the picture.
            Solid_Straight_Line(a.x(), a.y(), b.x(), b.y());
            return;
        }
        if (uint32_t(a.x()) < uint32_t(w_) && uint32_t(b.x()) < uint32_t(w_) && uint32_t(a.y()) < uint32_t(h_) &&
            uint32_t(b.y()) < uint32_t(h_)) {
            // Inside the picture QPainter clips nothing, and its pixels follow from the ends.
            Solid_Sloping_Line(a.x(), a.y(), b.x(), b.y());
            return;
        }
    }
    column_.valid = false;
    pixels_ = nullptr;   // the painter may detach a picture read since
    QPainter& p = Line_Painter();
    // QPainter's flat cap leaves out the last pixel in its own drawing order, which is the
    // start for some directions; so both ends are painted (Line_Painter's square cap) and
    // the end pixel, which a line passes only once, gets its colour back.
    QRgb* const end_at = width_ == 1 && img_.rect().contains(b)
                             ? reinterpret_cast<QRgb*>(img_.scanLine(b.y())) + b.x()
                             : nullptr;
    const QRgb end_was = end_at ? *end_at : 0;
    p.drawLine(a, b);
    if (end_at) *end_at = end_was;
}

QPainter& Scope_Qt_Canvas::Line_Painter()
{
    Kept_Painter& k = lines_;
    if (!k.painter) {
        Own_Picture();
        k.painter = std::make_unique<QPainter>(&img_);
        k.painter->setRenderHint(QPainter::Antialiasing, false);
    }
    if (!k.pen_set || k.colour != pen_ || k.width != width_ || k.style != style_) {
        QPen pen(To_QColor(pen_));
        pen.setWidth(width_ == 1 ? 0 : width_);   // 0: cosmetic, one pixel
        // A wide line keeps its square ends: they fill the corners between the lines of a
        // chain.
        pen.setCapStyle(Qt::SquareCap);
        switch (style_) {
        case Scope_Pen_Style::Solid: pen.setStyle(Qt::SolidLine); break;
        case Scope_Pen_Style::Dot: pen.setStyle(Qt::DotLine); break;
        case Scope_Pen_Style::Dash: pen.setStyle(Qt::DashLine); break;
        }
        k.painter->setPen(pen);
        k.pen_set = true;
        k.colour = pen_;
        k.width = width_;
        k.style = style_;
    }
    return *k.painter;
}

void Scope_Qt_Canvas::Solid_Sloping_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    column_.valid = false;
    const QRgb colour = Canvas_Rgb(pen_);
    uchar* const bits = Pixels();
    const qsizetype stride = stride_;
    const uint32_t w = uint32_t(w_), h = uint32_t(h_);
    // Every pixel but the end pixel, which the line passes once (so leaving it out is giving
    // it back its colour).
    For_Cosmetic_Line_Pixels(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if ((x == x2 && y == y2) || uint32_t(x) >= w || uint32_t(y) >= h) return;
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
    });
}

void Scope_Qt_Canvas::Solid_Straight_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const QRgb colour = Canvas_Rgb(pen_);
    uchar* const bits = Pixels();
    const int32_t w = w_, h = h_;
    if (x1 == x2) {
        if (x1 < 0 || x1 >= w) return;
        // The pixels y1 .. y2 without y2, in whichever direction the line runs.
        int32_t lo = y1 < y2 ? y1 : y2 + 1, hi = y1 < y2 ? y2 - 1 : y1;
        lo = std::max(lo, 0);
        hi = std::min(hi, h - 1);
        if (lo > hi) return;
        // A curve's strokes in one column overlap; the part of the column this run has
        // already painted in this colour, with nothing painted since, needs no second write.
        int32_t from = lo, to = hi;
        const bool joins = column_.valid && column_.x == x1 && column_.colour == colour && lo <= column_.hi + 1 &&
                           hi >= column_.lo - 1;
        if (joins) {
            // A stroke past both ends of the run is written whole.
            if (lo >= column_.lo) from = std::max(lo, column_.hi + 1);
            else if (hi <= column_.hi) to = column_.lo - 1;
        }
        if (from <= to) {
            // Four rows a step: a long curve's strokes run through most of the picture's rows.
            const qsizetype stride = stride_;
            uchar* at = bits + from * stride + qsizetype(x1) * sizeof(QRgb);
            int32_t y = from;
            for (; y + 3 <= to; y += 4, at += 4 * stride) {
                *reinterpret_cast<QRgb*>(at) = colour;
                *reinterpret_cast<QRgb*>(at + stride) = colour;
                *reinterpret_cast<QRgb*>(at + 2 * stride) = colour;
                *reinterpret_cast<QRgb*>(at + 3 * stride) = colour;
            }
            for (; y <= to; ++y, at += stride) *reinterpret_cast<QRgb*>(at) = colour;
        }
        if (joins) {
            column_.lo = std::min(column_.lo, lo);
            column_.hi = std::max(column_.hi, hi);
        } else {
            column_ = {true, x1, lo, hi, colour};
        }
        return;
    }
    column_.valid = false;
    if (y1 < 0 || y1 >= h) return;
    int32_t lo = x1 < x2 ? x1 : x2 + 1, hi = x1 < x2 ? x2 - 1 : x1;
    lo = std::max(lo, 0);
    hi = std::min(hi, w - 1);
    if (lo > hi) return;
    QRgb* row = reinterpret_cast<QRgb*>(bits + y1 * stride_);
    std::fill(row + lo, row + hi + 1, colour);
}

void Scope_Qt_Canvas::Fill_Rect(const Scope_Rect& r)
{
    End_Lines();
    column_.valid = false;
    const int64_t l = std::max<int64_t>(r.L, 0), t = std::max<int64_t>(r.T, 0);
    const int64_t rr = std::min<int64_t>(r.R, img_.width()), b = std::min<int64_t>(r.B, img_.height());
    if (rr <= l || b <= t) return;
    Forget_Texts_Under(r);
    Own_Picture();
    QPainter p(&img_);
    p.fillRect(QRect(int(l), int(t), int(rr - l), int(b - t)), To_QColor(brush_));
}

void Scope_Qt_Canvas::Text_Out(int32_t x, int32_t y, const std::string& text)
{
    End_Lines();
    column_.valid = false;
    if (img_.isNull()) return;
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(font_);
    const int64_t w = fm.horizontalAdvance(s);
    const Scope_Rect cell{x, y, int32_t(std::min<int64_t>(x + w, INT32_MAX)), int32_t(std::min<int64_t>(int64_t(y) + fm.height(), INT32_MAX))};
    Fill_Rect(cell);
    texts_.push_back({text, cell});
    if (x > img_.width() || y > img_.height() || x + w < 0 || int64_t(y) + fm.height() < 0) return;
    Own_Picture();
    QPainter p(&img_);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font_);
    p.setPen(To_QColor(font_color_));
    p.drawText(QPoint(x, y + fm.ascent()), s);
}

int32_t Scope_Qt_Canvas::Text_Height(const std::string&)
{
    return QFontMetrics(font_).height();
}

void Scope_Qt_Canvas::Draw(int32_t x, int32_t y, const IScope_Canvas& src)
{
    End_Lines();
    column_.valid = false;
    const auto* q = dynamic_cast<const Scope_Qt_Canvas*>(&src);
    if (!q || q->img_.isNull() || img_.isNull()) return;
    if (mode_ == Scope_Copy_Mode::SrcCopy) {
        // The area takes the other picture's pixels, its texts with them (the list copied
        // first: a canvas may be drawn onto itself).
        const std::vector<Scope_Drawn_Text> theirs = q->texts_;
        Forget_Texts_Under({x, y, int32_t(std::min<int64_t>(int64_t(x) + q->img_.width(), INT32_MAX)),
                            int32_t(std::min<int64_t>(int64_t(y) + q->img_.height(), INT32_MAX))});
        for (Scope_Drawn_Text t : theirs) {
            t.cell = {Sat_Add(t.cell.L, x), Sat_Add(t.cell.T, y), Sat_Add(t.cell.R, x), Sat_Add(t.cell.B, y)};
            texts_.push_back(std::move(t));
        }
    }
    q->End_Lines();
    Own_Picture();
    QPainter p(&img_);
    p.setCompositionMode(mode_ == Scope_Copy_Mode::SrcInvert ? QPainter::RasterOp_SourceXorDestination
                                                             : QPainter::CompositionMode_Source);
    p.drawImage(x, y, q->img_);
}

void Scope_Qt_Canvas::Copy_Rect(const Scope_Rect& dst, const Scope_Rect& src)
{
    End_Lines();
    column_.valid = false;
    if (img_.isNull()) return;
    const QRect s(src.L, src.T, src.R - src.L, src.B - src.T);
    const QRect d(dst.L, dst.T, dst.R - dst.L, dst.B - dst.T);
    if (s.isEmpty() || d.isEmpty()) return;
    {
        // The texts wholly inside the copied area move with it.
        std::vector<Scope_Drawn_Text> moved;
        for (const Scope_Drawn_Text& t : texts_)
            if (t.cell.L >= src.L && t.cell.T >= src.T && t.cell.R <= src.R && t.cell.B <= src.B)
                moved.push_back({t.text, {t.cell.L + dst.L - src.L, t.cell.T + dst.T - src.T, t.cell.R + dst.L - src.L,
                                          t.cell.B + dst.T - src.T}});
        Forget_Texts_Under(dst);
        for (Scope_Drawn_Text& t : moved) texts_.push_back(std::move(t));
    }
    if (s.size() == d.size() && img_.rect().contains(s) && img_.rect().contains(d)) {
        // Live scrolling moves most of the picture by a few pixels every notice: the rows
        // are moved in place (memmove allows the overlap), in the order that reads each
        // row before it is overwritten.
        const qsizetype stride = img_.bytesPerLine();
        Own_Picture();
        uchar* const bits = img_.bits();
        const size_t bytes = size_t(s.width()) * sizeof(QRgb);
        const auto row = [&](int k) {
            std::memmove(bits + (d.top() + k) * stride + qsizetype(d.left()) * qsizetype(sizeof(QRgb)),
                         bits + (s.top() + k) * stride + qsizetype(s.left()) * qsizetype(sizeof(QRgb)), bytes);
        };
        if (d.top() <= s.top())
            for (int k = 0; k < s.height(); ++k) row(k);
        else
            for (int k = s.height() - 1; k >= 0; --k) row(k);
        return;
    }
    const QImage part = img_.copy(s);   // copied first: the two may overlap
    Own_Picture();
    QPainter p(&img_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(d, part);
}

void Scope_Qt_Canvas::Draw_Focus_Rect(const Scope_Rect& r)
{
    End_Lines();
    column_.valid = false;
    // Every other pixel of the outline inverted (NOT destination); each pixel is visited
    // once, so a second call restores the picture.
    if (r.R <= r.L || r.B <= r.T) return;
    Own_Picture();
    const int64_t W = img_.width(), H = img_.height();
    auto flip = [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= W || y >= H || (x + y) % 2) return;
        auto* line = reinterpret_cast<QRgb*>(img_.scanLine(int(y)));
        line[x] ^= 0x00FFFFFFu;
    };
    const int64_t l = r.L, t = r.T, rr = int64_t(r.R) - 1, b = int64_t(r.B) - 1;
    for (int64_t x = std::max<int64_t>(l, -1); x <= std::min(rr, W); ++x) {
        flip(x, t);
        if (b != t) flip(x, b);
    }
    for (int64_t y = std::max<int64_t>(t + 1, -1); y <= std::min(b - 1, H); ++y) {
        flip(l, y);
        if (rr != l) flip(rr, y);
    }
}

void Scope_Qt_Canvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                          int32_t y4)
{
    End_Lines();
    column_.valid = false;
    if (img_.isNull()) return;
    const double cx = (double(x1) + x2) / 2.0, cy = (double(y1) + y2) / 2.0;
    // Angles counter-clockwise on the screen (y grows downward).
    const double a0 = std::atan2(-(y3 - cy), x3 - cx) * 180.0 / M_PI;
    const double a1 = std::atan2(-(y4 - cy), x4 - cx) * 180.0 / M_PI;
    double span = std::fmod(a1 - a0 + 720.0, 360.0);
    if (span == 0.0) span = 360.0;
    const QRectF box(std::min(x1, x2), std::min(y1, y2), std::abs(double(x2) - x1) - 1, std::abs(double(y2) - y1) - 1);
    if (box.width() > 1e6 || box.height() > 1e6 || box.width() < 0 || box.height() < 0) return;
    column_.valid = false;
    Own_Picture();
    QPainter p(&img_);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(To_QColor(pen_));
    pen.setWidth(width_ == 1 ? 0 : width_);
    p.setPen(pen);
    p.drawArc(box, int(std::lround(a0 * 16)), int(std::lround(span * 16)));
}
