// The plots' QImage canvas: the pixel rules every canvas keeps (fills of R - L by B - T,
// lines without their end pixel, clipped in double, the canvas's own pixels of solid lines
// and the kept painter's of the others those of a QPainter for each line, a focus
// rectangle undone by a second call, the XOR of the marker icon, the self-copy that scrolls, the text cell) and golden
// pictures of whole plots, compared pixel for pixel with PNGs under
// tests/fixtures/Scope/plots/. Regenerate them with
//   VADOZ_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen ./bin/ui_tests --gtest_filter='ScopePlot*'
// (every scene: the time plot's, the base square plot, the X-Y plot and the spectrum)
// and look at every changed picture before committing it.
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_FFT_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/IScope_UI_Form_Class.h"
#include "Scope/Scope_FFT_Plot.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_graph_base.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_graph_xy.h"
#include "platform/DateTime.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include <unistd.h>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);

std::filesystem::path golden_path(const std::string& name)
{
    return std::filesystem::path(VADOZ_SOURCE_DIR) / "tests/fixtures/Scope/plots" / name;
}

// The picture against its golden PNG, or the PNG rewritten when asked to.
void expect_golden(const QImage& got, const std::string& name)
{
    const auto path = golden_path(name);
    if (std::getenv("VADOZ_UPDATE_GOLDEN")) {
        ASSERT_TRUE(got.save(QString::fromStdString(path.string()), "PNG"));
    }
    QImage want(QString::fromStdString(path.string()));
    ASSERT_FALSE(want.isNull()) << path;
    want = want.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(want.size(), got.size()) << name;
    int differ = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if ((got.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF)) ++differ;
    EXPECT_EQ(differ, 0) << name << ": pixels differ";
}

// Painted pixels (not black) of a picture.
int painted(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0) ++n;
    return n;
}

Scope_Qt_Canvas canvas(int w, int h)
{
    Scope_Qt_Canvas c;
    c.Set_Size(w, h);
    return c;
}

QColor Colour_Of(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// One line as a QPainter of its own paints it under the canvas rules: a cosmetic pen (or
// the width), both ends painted, then the end pixel of a one-pixel line given back.
void Paint_Line_Alone(QImage& img, QPoint a, QPoint b, int32_t colour, Qt::PenStyle style, int width)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Colour_Of(colour));
    pen.setWidth(width == 1 ? 0 : width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setStyle(style);
    p.setPen(pen);
    const bool end_inside = width == 1 && img.rect().contains(b);
    const QRgb end_was = end_inside ? img.pixel(b) : 0;
    p.drawLine(a, b);
    p.end();
    if (end_inside) img.setPixel(b, end_was);
}

int Differing_Pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(ScopePlotCanvas, FillsPaintRMinusLByBMinusTPixels)
{
    auto c = canvas(40, 30);
    c.Set_Brush_Color(0x0000FF);
    c.Fill_Rect({0, 0, 40, 30});
    EXPECT_EQ(painted(c.Image()), 40 * 30);
    EXPECT_EQ(c.Image().pixel(39, 29), qRgb(255, 0, 0));   // 0x00BBGGRR: red
    c.Set_Brush_Color(0);
    c.Fill_Rect({5, 6, 15, 10});
    EXPECT_EQ(40 * 30 - painted(c.Image()), 10 * 4);
    c.Fill_Rect({20, 20, 20, 25});   // empty
    c.Fill_Rect({-5, -5, 1, 1});     // partly outside
    EXPECT_EQ(40 * 30 - painted(c.Image()), 10 * 4 + 1);
}

TEST(ScopePlotCanvas, LinesLeaveOutTheirEndPixelAndAreClippedInDouble)
{
    struct Case { int x1, y1, x2, y2; int pixels; };
    for (const Case& k : {Case{2, 5, 12, 5, 10}, Case{5, 2, 5, 12, 10}, Case{0, 0, 9, 9, 9}, Case{12, 5, 2, 5, 10},
                          Case{3, 3, 3, 3, 0}}) {
        auto c = canvas(20, 20);
        c.Set_Pen_Color(0xFFFFFF);
        c.Move_To(k.x1, k.y1);
        c.Line_To(k.x2, k.y2);
        EXPECT_EQ(painted(c.Image()), k.pixels) << k.x1 << "," << k.y1 << "-" << k.x2 << "," << k.y2;
        if (k.pixels) {
            EXPECT_NE(c.Image().pixel(k.x1, k.y1), kBlack);
        }
        EXPECT_EQ(c.Image().pixel(k.x2, k.y2), kBlack);
    }
    // A chain leaves out only its last point.
    auto c = canvas(20, 20);
    c.Set_Pen_Color(0xFFFFFF);
    c.Move_To(1, 1);
    c.Line_To(10, 1);
    c.Line_To(10, 10);
    EXPECT_EQ(painted(c.Image()), 18);
    EXPECT_NE(c.Image().pixel(10, 1), kBlack);
    EXPECT_EQ(c.Image().pixel(10, 10), kBlack);
    // Far ends (a NaN sample's pixel is the lowest integer) give the visible part only.
    auto far = canvas(20, 20);
    far.Set_Pen_Color(0xFFFFFF);
    far.Move_To(5, 5);
    far.Line_To(5, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(painted(far.Image()), 6);
    far.Move_To(std::numeric_limits<int32_t>::min(), 15);
    far.Line_To(std::numeric_limits<int32_t>::max(), 15);
    EXPECT_EQ(painted(far.Image()), 6 + 20);
}

// A wide pen paints a band about the line with both ends, in every direction and pen style;
// back at one pixel the lines follow the single-pixel rule again, and a width no plot asks
// for is held to a few pixels.
TEST(ScopePlotCanvas, WideLinesPaintABandWithTheirEndsAndArcsAThickerRing)
{
    const auto column = [](const QImage& img, int x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    const auto row = [](const QImage& img, int y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    struct Case { int x1, y1, x2, y2; Scope_Pen_Style style; };
    for (const Case& k : {Case{4, 10, 16, 10, Scope_Pen_Style::Solid}, Case{16, 10, 4, 10, Scope_Pen_Style::Solid},
                          Case{10, 4, 10, 16, Scope_Pen_Style::Solid}, Case{10, 16, 10, 4, Scope_Pen_Style::Solid},
                          Case{4, 4, 16, 16, Scope_Pen_Style::Solid}, Case{4, 10, 16, 10, Scope_Pen_Style::Dot}}) {
        auto c = canvas(21, 21);
        c.Set_Pen_Color(0xFFFFFF);
        c.Set_Pen_Style(k.style);
        c.Set_Pen_Width(2);
        c.Move_To(k.x1, k.y1);
        c.Line_To(k.x2, k.y2);
        const QImage& img = c.Image();
        const std::string at = std::to_string(k.x1) + "," + std::to_string(k.y1) + "-" + std::to_string(k.x2) + "," +
                               std::to_string(k.y2);
        if (k.style != Scope_Pen_Style::Solid) {
            EXPECT_GT(painted(img), 0) << at;
            continue;
        }
        EXPECT_NE(img.pixel(k.x2, k.y2), kBlack) << at << ": a wide line keeps its end";
        if (k.y1 == k.y2) {
            for (int x = std::min(k.x1, k.x2); x <= std::max(k.x1, k.x2); ++x) EXPECT_EQ(column(img, x), 2) << at << " x=" << x;
        } else if (k.x1 == k.x2) {
            for (int y = std::min(k.y1, k.y2); y <= std::max(k.y1, k.y2); ++y) EXPECT_EQ(row(img, y), 2) << at << " y=" << y;
        } else {
            for (int y = k.y1 + 1; y < k.y2; ++y) EXPECT_GE(row(img, y), 2) << at << " y=" << y;
        }
    }
    struct Width { int32_t asked; int rows; };
    for (const Width& k : {Width{2, 2}, Width{1, 1}, Width{0, 1}, Width{-3, 1}, Width{1000, 16}}) {
        auto c = canvas(40, 40);
        c.Set_Pen_Color(0xFFFFFF);
        c.Set_Pen_Width(k.asked);
        c.Move_To(5, 20);
        c.Line_To(30, 20);
        EXPECT_EQ(column(c.Image(), 15), k.rows) << k.asked;
        if (k.rows == 1) {
            EXPECT_EQ(c.Image().pixel(30, 20), kBlack) << k.asked;
        }
    }
    // A circle two pixels wide covers about twice the pixels of a thin one.
    int ring[2] = {0, 0};
    for (int w = 1; w <= 2; ++w) {
        auto c = canvas(40, 40);
        c.Set_Pen_Color(0xFFFFFF);
        c.Set_Pen_Width(w);
        c.Arc(4, 4, 34, 34, 19, 19, 19, 19);
        ring[w - 1] = painted(c.Image());
    }
    EXPECT_GT(ring[0], 60);
    EXPECT_GT(ring[1], ring[0] * 17 / 10);
}

// Upright and level solid lines are written into the picture without QPainter, and a run
// of upright strokes in one column writes only what it has not painted yet; they must give
// the very pixels QPainter paints for them (cosmetic pen, both ends, end pixel given back),
// in both directions, over a painted background, partly or wholly off the picture, and
// after another colour, a crossing line or a fill has painted over the column.
TEST(ScopePlotCanvas, StraightSolidLinesMatchQPainterPixelForPixel)
{
    struct Seg { int x1, y1, x2, y2; int32_t colour; bool fill = false; };
    const Seg segs[] = {
        // one column's chained strokes: inside, below, above, past both ends
        {4, 5, 4, 9, 0x00FF00},   {4, 9, 4, 3, 0x00FF00},   {4, 3, 4, 12, 0x00FF00}, {4, 12, 4, 11, 0x00FF00},
        {4, 11, 4, 6, 0x00FF00},  {4, 1, 4, 15, 0x00FF00},  {4, 16, 4, 18, 0x00FF00}, {4, 19, 4, 17, 0x00FF00},
        // another colour, then the first again over it
        {4, 6, 4, 9, 0x0000FF},   {4, 2, 4, 14, 0x00FF00},
        // a level line and a fill across the column, then the column's strokes again
        {0, 8, 10, 8, 0xFF0000},  {4, 3, 4, 12, 0x00FF00},  {2, 10, 7, 13, 0x404040, true}, {4, 12, 4, 9, 0x00FF00},
        // a sloping line through the column, then the column again
        {2, 2, 7, 16, 0xFFFFFF},  {4, 1, 4, 17, 0x00FF00},  {4, 17, 4, 1, 0x00FF00},
        // a neighbouring column of the same colour is its own run
        {5, 4, 5, 10, 0x00FF00},  {4, 4, 4, 10, 0x0000FF},  {5, 2, 5, 12, 0x00FF00},
        {3, 2, 3, 17, 0x00FF00},  {3, 17, 3, 2, 0xFF0000},   {0, 0, 0, 19, 0x123456},  {19, 19, 19, 0, 0x0000FF},
        {2, 4, 17, 4, 0xFFFFFF},  {17, 6, 2, 6, 0x808000},   {-30, 8, 40, 8, 0x00FFFF}, {40, 9, -30, 9, 0xFF00FF},
        {7, -50, 7, 60, 0x404040}, {8, 60, 8, -50, 0xC0C0C0}, {-5, 3, 5, 3, 0x0080FF},  {12, 25, 12, 15, 0xFFFF00},
        {25, 5, 25, 15, 0x00FF80}, {5, -3, 15, -3, 0x8000FF}, {10, 10, 11, 10, 0xABCDEF}, {10, 12, 10, 11, 0x654321},
        {19, 1, 20, 1, 0x112233},  {1, 19, 1, 20, 0x332211},
    };
    auto c = canvas(20, 20);
    c.Set_Brush_Color(0x202020);
    c.Fill_Rect({0, 0, 20, 20});
    QImage want = c.Image().copy();
    for (const Seg& s : segs) {
        if (s.fill) {
            c.Set_Brush_Color(s.colour);
            c.Fill_Rect({s.x1, s.y1, s.x2, s.y2});
            QPainter p(&want);
            p.fillRect(QRect(QPoint(s.x1, s.y1), QPoint(s.x2 - 1, s.y2 - 1)), Colour_Of(s.colour));
            continue;
        }
        c.Set_Pen_Color(s.colour);
        c.Move_To(s.x1, s.y1);
        c.Line_To(s.x2, s.y2);
        Paint_Line_Alone(want, {s.x1, s.y1}, {s.x2, s.y2}, s.colour, Qt::SolidLine, 1);
        EXPECT_EQ(Differing_Pixels(c.Image(), want), 0) << s.x1 << "," << s.y1 << "-" << s.x2 << "," << s.y2;
    }
}

// Sloping one-pixel lines are the canvas's own pixels, not QPainter's: from one start to
// every end in a box around it (each slope and direction, both steep and shallow, the
// diagonals), and long lines between random points, over a painted background.
TEST(ScopePlotCanvas, SlopingSolidLinesMatchQPainterPixelForPixel)
{
    Scope_Qt_Canvas c;
    c.Set_Size(61, 61);
    c.Set_Brush_Color(0x202020);
    c.Set_Pen_Color(0x00FF80);
    for (int ex = 0; ex <= 60; ++ex) {
        for (int ey = 0; ey <= 60; ++ey) {
            if (ex == 30 || ey == 30) continue;   // upright and level lines have their own test
            c.Fill_Rect({0, 0, 61, 61});
            QImage want = c.Image().copy();
            c.Move_To(30, 30);
            c.Line_To(ex, ey);
            Paint_Line_Alone(want, {30, 30}, {ex, ey}, 0x00FF80, Qt::SolidLine, 1);
            ASSERT_EQ(Differing_Pixels(c.Image(), want), 0) << "30,30-" << ex << "," << ey;
        }
    }
    std::mt19937 rng(95);
    std::uniform_int_distribution<int> px(0, 1599), py(0, 599);
    Scope_Qt_Canvas big;
    big.Set_Size(1600, 600);
    QImage want = big.Image().copy();
    for (int i = 0; i < 3000; ++i) {
        const QPoint a(px(rng), py(rng)), b(px(rng), py(rng));
        const int32_t colour = int32_t(rng() & 0xFFFFFF);
        big.Set_Pen_Color(colour);
        big.Move_To(a.x(), a.y());
        big.Line_To(b.x(), b.y());
        Paint_Line_Alone(want, a, b, colour, Qt::SolidLine, 1);
    }
    EXPECT_EQ(Differing_Pixels(big.Image(), want), 0);
    EXPECT_GT(painted(want), 100000);
}

// Lines through the kept painter (dashed, dotted, wider, reaching far past the picture)
// paint what a painter of their own paints, between straight solid lines written directly
// and fills; a read of the picture in between keeps what it read.
TEST(ScopePlotCanvas, LinesThroughTheKeptPainterMatchAPainterForEachLine)
{
    struct Seg { int x1, y1, x2, y2; int32_t colour; Scope_Pen_Style style; int width; };
    const Seg segs[] = {
        {3, 4, 150, 90, 0x0000FF, Scope_Pen_Style::Dash, 1},  {150, 90, 10, 95, 0x0000FF, Scope_Pen_Style::Dash, 1},
        {20, -500, 60, 700, 0x00FF00, Scope_Pen_Style::Solid, 1}, {60, 700, 90, 20, 0x00FF00, Scope_Pen_Style::Solid, 1},
        {90, 20, 90, 80, 0x00FF00, Scope_Pen_Style::Solid, 1},  {5, 50, 190, 50, 0xFF0000, Scope_Pen_Style::Dot, 1},
        {5, 60, 190, 110, 0xFF00FF, Scope_Pen_Style::Solid, 3}, {190, 110, 40, 10, 0xFF00FF, Scope_Pen_Style::Solid, 3},
        {-900, 40, 1100, 70, 0xFFFF00, Scope_Pen_Style::Solid, 1}, {100, 5, 120, 115, 0x00FFFF, Scope_Pen_Style::Solid, 1},
        {0, 0, 199, 119, 0x808080, Scope_Pen_Style::Dash, 1},   {199, 0, 0, 119, 0xABCDEF, Scope_Pen_Style::Solid, 1},
    };
    Scope_Qt_Canvas c;
    c.Set_Size(200, 120);
    QImage want = c.Image().copy();
    int k = 0;
    for (const Seg& s : segs) {
        c.Set_Pen_Color(s.colour);
        c.Set_Pen_Style(s.style);
        c.Set_Pen_Width(s.width);
        c.Move_To(s.x1, s.y1);
        c.Line_To(s.x2, s.y2);
        const Qt::PenStyle style = s.style == Scope_Pen_Style::Dash  ? Qt::DashLine
                                   : s.style == Scope_Pen_Style::Dot ? Qt::DotLine
                                                                     : Qt::SolidLine;
        Paint_Line_Alone(want, {s.x1, s.y1}, {s.x2, s.y2}, s.colour, style, s.width);
        if (++k == 6) {
            // A fill between lines, and a copy of the picture read before the next ones.
            c.Set_Brush_Color(0x404040);
            c.Fill_Rect({30, 30, 60, 45});
            QPainter(&want).fillRect(QRect(30, 30, 30, 15), Colour_Of(0x404040));
            const QImage before = c.Image();
            const QImage kept = before.copy();
            c.Set_Pen_Style(Scope_Pen_Style::Dash);
            c.Move_To(0, 119);
            c.Line_To(199, 0);
            EXPECT_EQ(before, kept) << "a picture read earlier changed";
            Paint_Line_Alone(want, {0, 119}, {199, 0}, s.colour, Qt::DashLine, 1);
        }
        ASSERT_EQ(Differing_Pixels(c.Image(), want), 0) << "after line " << k;
    }
}

TEST(ScopePlotCanvas, FocusRectangleInvertsAndASecondCallRestores)
{
    auto c = canvas(50, 40);
    c.Set_Brush_Color(0x804000);
    c.Fill_Rect({10, 10, 40, 30});
    const QImage before = c.Image();
    struct Case { Scope_Rect r; bool visible; };
    for (const auto& [r, visible] : {Case{{12, 12, 30, 25}, true}, Case{{0, 0, 50, 40}, true}, Case{{-3, -3, 60, 44}, false},
                                     Case{{20, 20, 21, 30}, true}, Case{{20, 20, 20, 20}, false}}) {
        c.Draw_Focus_Rect(r);
        EXPECT_EQ(c.Image() != before, visible) << r.L << "," << r.T << "," << r.R << "," << r.B;
        c.Draw_Focus_Rect(r);
        EXPECT_EQ(c.Image(), before) << r.L << "," << r.T << "," << r.R << "," << r.B;
    }
    // Every other pixel of the outline, none inside.
    c.Draw_Focus_Rect({12, 12, 30, 25});
    EXPECT_NE(c.Image().pixel(12, 12), before.pixel(12, 12));
    EXPECT_EQ(c.Image().pixel(13, 12), before.pixel(13, 12));
    EXPECT_NE(c.Image().pixel(29, 25 - 1 - ((29 + 24) % 2)), before.pixel(29, 25 - 1 - ((29 + 24) % 2)));
    EXPECT_EQ(c.Image().pixel(20, 18), before.pixel(20, 18));
}

TEST(ScopePlotCanvas, TheMarkerIconXorsWithoutTouchingItsBlackPixels)
{
    Scope_Qt_Canvas icon;
    ASSERT_TRUE(icon.Load_From_File((std::filesystem::path(VADOZ_SOURCE_DIR) / "data/icons/pos1.bmp").string()));
    ASSERT_EQ(icon.Width(), 9);
    ASSERT_EQ(icon.Height(), 9);
    EXPECT_EQ(icon.Image().pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_GT(painted(icon.Image()), 0);
    auto c = canvas(30, 30);
    c.Set_Brush_Color(0x336699);
    c.Fill_Rect({0, 0, 30, 30});
    const QImage before = c.Image();
    c.Set_Copy_Mode(Scope_Copy_Mode::SrcInvert);
    c.Draw(10, 10, icon);
    EXPECT_EQ(c.Image().pixel(10, 10), before.pixel(10, 10));   // black corner of the icon
    EXPECT_NE(c.Image().pixel(14, 14), before.pixel(14, 14));
    c.Draw(10, 10, icon);
    EXPECT_EQ(c.Image(), before);
    EXPECT_FALSE(icon.Load_From_File("/nonexistent/pos1.bmp"));
}

TEST(ScopePlotCanvas, SelfCopyScrollsAndTextPaintsItsCellFirst)
{
    auto c = canvas(40, 20);
    c.Set_Pen_Color(0x00FF00);
    for (int x = 0; x < 40; x += 4) {
        c.Move_To(x, 0);
        c.Line_To(x, 20);
    }
    const QImage before = c.Image();
    c.Copy_Rect({0, 0, 30, 20}, {10, 0, 40, 20});   // scroll left by 10
    for (int x = 0; x < 30; ++x) EXPECT_EQ(c.Image().pixel(x, 5), before.pixel(x + 10, 5)) << x;
    EXPECT_EQ(c.Image().pixel(35, 5), before.pixel(35, 5));

    auto t = canvas(120, 40);
    t.Set_Font_Size(8);
    t.Set_Brush_Color(0xFF0000);
    t.Set_Font_Color(0xFFFFFF);
    t.Text_Out(2, 3, "1.000");
    EXPECT_EQ(t.Text_Height("1.000"), 13);   // 8 points at 96 pixels per inch, DejaVu Sans
    EXPECT_EQ(t.Image().pixel(2, 3), qRgb(0, 0, 255));
    EXPECT_EQ(t.Image().pixel(1, 3), kBlack);
    int white = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) white += t.Image().pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 10);
}

// The texts a picture holds, as the canvas keeps them: each with its cell; a fill or a new
// text over all of a text's part in the picture takes it away, a fill beside it not; the
// back buffer's picture drawn back brings its texts, scrolling moves those wholly inside the
// scrolled part; a text wholly outside the picture stays until the whole picture is
// painted over; and the label that shows the picture carries them.
TEST(ScopePlotCanvas, ThePictureKeepsTheTextsItHolds)
{
    const auto texts = [](const Scope_Qt_Canvas& c) {
        std::vector<std::string> out;
        for (const Scope_Drawn_Text& t : c.Texts())
            out.push_back(t.text + "@" + std::to_string(t.cell.L) + "," + std::to_string(t.cell.T) + "-" +
                          std::to_string(t.cell.R) + "," + std::to_string(t.cell.B));
        return out;
    };
    auto c = canvas(200, 100);
    c.Set_Font_Size(7);
    const int32_t h = c.Text_Height("0");
    c.Text_Out(10, 10, "35302000");
    const int32_t w = c.Texts().at(0).cell.R - 10;
    EXPECT_GT(w, 0);
    EXPECT_EQ(texts(c), std::vector<std::string>{"35302000@10,10-" + std::to_string(10 + w) + "," + std::to_string(10 + h)});
    c.Text_Out(180, 50, "6291456");   // past the right edge: kept whole, cut there
    c.Text_Out(10, 300, "-1");        // wholly below the picture
    EXPECT_EQ(c.Texts().size(), 3u);
    EXPECT_GT(c.Texts()[1].cell.R, 200);
    c.Fill_Rect({100, 0, 150, 100});   // beside every text
    EXPECT_EQ(c.Texts().size(), 3u);
    auto back = canvas(200, 100);
    back.Draw(0, 0, c);   // the back buffer takes the picture and its texts
    EXPECT_EQ(texts(back), texts(c));
    c.Fill_Rect({0, 0, 200, 100});   // the whole picture painted over
    EXPECT_TRUE(c.Texts().empty());
    c.Draw(0, 0, back);   // restored
    EXPECT_EQ(texts(c), texts(back));
    c.Fill_Rect({180, 40, 200, 100});   // all of the cut text's part in the picture
    EXPECT_EQ(c.Texts().size(), 2u);
    c.Text_Out(10, 10, "7");   // over a part of the first one's cell: both stay
    EXPECT_EQ(c.Texts().size(), 3u);
    c.Copy_Rect({0, 50, 200, 100}, {0, 0, 200, 50});   // scrolled down by 50
    EXPECT_EQ(texts(c).back(), "7@10,60-" + std::to_string(c.Texts().back().cell.R) + "," + std::to_string(60 + h));
    QLabel label;
    c.Show_On(&label);
    const QVariantList shown = label.property("plotTexts").toList();
    ASSERT_EQ(shown.size(), qsizetype(c.Texts().size()));
    EXPECT_EQ(shown.back().toMap().value("text").toString(), "7");
    EXPECT_EQ(shown.back().toMap().value("cell").toRect().topLeft(), QPoint(10, 60));
    EXPECT_EQ(label.pixmap().size(), QSize(200, 100));
}

// The canvas writes its picture in place; a picture read from it and kept (the window's
// pixmap) stays as it was read through every kind of drawing that follows, and the canvas
// goes on from what it held: the same pixels as a canvas whose picture was never read, also
// after a picture loaded from a file.
TEST(ScopePlotCanvas, APictureReadAndKeptStaysAsReadWhileTheCanvasDrawsOn)
{
    using Step = std::function<void(Scope_Qt_Canvas&)>;
    const std::pair<const char*, Step> steps[] = {
        {"an upright solid line", [](Scope_Qt_Canvas& c) { c.Set_Pen_Color(0x00FF00); c.Move_To(7, 2); c.Line_To(7, 55); }},
        {"a level solid line", [](Scope_Qt_Canvas& c) { c.Move_To(1, 30); c.Line_To(70, 30); }},
        {"a sloping solid line", [](Scope_Qt_Canvas& c) { c.Set_Pen_Color(0xFF00FF); c.Move_To(3, 50); c.Line_To(66, 4); }},
        {"a dashed line", [](Scope_Qt_Canvas& c) {
             c.Set_Pen_Style(Scope_Pen_Style::Dash);
             c.Move_To(0, 0);
             c.Line_To(79, 59);
             c.Set_Pen_Style(Scope_Pen_Style::Solid);
         }},
        {"a fill", [](Scope_Qt_Canvas& c) { c.Set_Brush_Color(0x3366CC); c.Fill_Rect({20, 10, 45, 25}); }},
        {"a self-copy", [](Scope_Qt_Canvas& c) { c.Copy_Rect({0, 0, 60, 60}, {5, 0, 65, 60}); }},
        {"a focus rectangle", [](Scope_Qt_Canvas& c) { c.Draw_Focus_Rect({10, 12, 50, 40}); }},
        {"a text", [](Scope_Qt_Canvas& c) { c.Set_Font_Color(0xFFFFFF); c.Text_Out(30, 40, "12.5"); }},
        {"an arc", [](Scope_Qt_Canvas& c) { c.Arc(10, 10, 50, 50, 50, 30, 10, 30); }},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vadoz_canvas_kept_" + std::to_string(::getpid()) + ".png");
    {
        QImage start(80, 60, QImage::Format_RGB32);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) start.setPixel(x, y, qRgb(x * 3, y * 4, (x * y) % 256));
        ASSERT_TRUE(start.save(QString::fromStdString(file.string())));
    }
    for (const bool loaded : {false, true}) {
        Scope_Qt_Canvas read, plain;
        for (Scope_Qt_Canvas* c : {&read, &plain}) {
            if (loaded) ASSERT_TRUE(c->Load_From_File(file.string()));
            else c->Set_Size(80, 60);
        }
        for (const auto& [what, step] : steps) {
            const QImage kept = read.Image();
            const QImage as_read = kept.copy();
            step(read);
            step(plain);
            EXPECT_EQ(kept, as_read) << what << (loaded ? " on a loaded picture" : "");
            EXPECT_EQ(Differing_Pixels(read.Image(), plain.Image()), 0) << what << (loaded ? " on a loaded picture" : "");
        }
    }
    std::filesystem::remove(file);
}

// The scope window as far as the plots ask it.
class Form : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_CONTOUR_WORKER* contour = nullptr;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t) override {}
    void UI_Show_CH_Values(int32_t) override {}
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return contour; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return nullptr; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t) override { return nullptr; }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};

class ScopePlotGolden : public ::testing::Test {
protected:
    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    // The marker icon is read from the program's folder: a temporary one of the test's own.
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    void SetUp() override
    {
        clock_in_use.emplace(clock);
        const auto icons = platform::AppPaths::program_dir() / "icons";
        std::filesystem::create_directories(icons);
        std::filesystem::copy_file(std::filesystem::path(VADOZ_SOURCE_DIR) / "data/icons/pos1.bmp", icons / "pos1.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
        Scope_Qt_Canvas::Install_Factory();
    }
    void TearDown() override
    {
        Set_Scope_Canvas_Factory({});
        clock_in_use.reset();
    }
};

TEST_F(ScopePlotGolden, BaseSquarePlotWithGridScalesAndARubberBandThatErases)
{
    CSCOPE_WORKER w;
    w.InitCH(2);
    for (int i = 0; i < 2; ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        ch.DataQue->Create_Buffer(100);
        for (int k = 0; k < 100; ++k) ch.DataQue->Push(k % 5);
        ch.Used = true;
        ch.start = 0;
        ch.end = 99;
        ch.dHZ_Tms = 0.125;
        ch.asFormat = "%0.1f";
    }
    w.Get_CH(0)->Max = 4;
    w.Get_CH(0)->nColor = 0x00FFFF;
    w.Get_CH(1)->Max = 2000;
    w.Get_CH(1)->min = -2000;
    w.Get_CH(1)->nColor = 0xFF00FF;
    w.nGridDiv = 4;
    Form form;
    form.worker = &w;
    Scope_Qt_Canvas image;
    image.Set_Size(400, 300);
    CSCOPE_GRAPH_Base g;
    g.Attach(&form);
    g.pImage = &image;
    g.Do_Resize();
    g.ClearCanvas();
    ASSERT_TRUE(g.DrawBackGridLine());
    g.Draw_Zero_Line();
    g.Clear_Margins();
    g.DrawTimeScale({});
    g.DrawMaxMinScale({});
    g.Save_Background();
    expect_golden(image.Image(), "base_square.png");
    EXPECT_EQ(static_cast<const Scope_Qt_Canvas&>(*g.pBackBmp).Image(), image.Image());

    const QImage before = image.Image();
    g.OnMouseDown(100, 100);
    g.Do_Drag_Move(200, 180);
    g.Do_Drag_Move(40, 20);   // clipped to the plot area
    EXPECT_NE(image.Image(), before);
    g.Do_Drag_Move(105, 108);
    EXPECT_EQ(g.OnMouseUp(false), 1);   // back within 12 pixels: a click
    EXPECT_EQ(image.Image(), before);
}

// A time plot of 400 x 300 with four channels of a generated capture, gaps included.
class ScopePlotTime : public ScopePlotGolden {
protected:
    testsupport::Recording_Ui ui;   // display scale 1.0
    CSCOPE_WORKER w;
    Form form;
    Scope_Qt_Canvas image;
    std::unique_ptr<CSCOPE_GRAPH_SCOPE> g;

    void SetUp() override
    {
        ScopePlotGolden::SetUp();
        ui.scale = 1.0;
        w.InitCH(4);
        const int32_t colours[4] = {0x00FFFF, 0x00FF00, 0xFF00FF, 0xFFFF00};
        for (int i = 0; i < 4; ++i) {
            CSCP_CHITEM_II& ch = *w.Get_CH(i);
            ch.DataQue->Create_Buffer(1000);
            for (int k = 0; k < 600; ++k) {
                const double v = i == 3 ? (k / 40) % 4 : 1000 * std::sin(k / (20.0 + 15 * i)) + 200 * i;
                ch.DataQue->Push_With_Tag(k % 97 >= 90 ? 0 : 1, v);
            }
            ch.Used = true;
            ch.Show = true;
            ch.start = 0;
            ch.end = 599;
            ch.dHZ_Tms = 0.0625;
            ch.Max = i == 3 ? 4 : 1500;
            ch.min = i == 3 ? 0 : -1500;
            ch.nColor = colours[i];
            ch.asFormat = "%0.0f";
        }
        w.nGridDiv = 5;
        form.worker = &w;
        image.Set_Size(400, 300);
        g = std::make_unique<CSCOPE_GRAPH_SCOPE>();
        g->Attach(&form);
        g->pImage = &image;
        g->Do_Resize();
    }
    // The window's full redraw: clear, grid, curves, scales, zero line, back buffer.
    void redraw()
    {
        w.Calc_Draw_Range(g->SCRLOC.L, g->SCRLOC.T, g->SCRLOC.R, g->SCRLOC.B);
        g->ClearCanvas();
        g->DrawBackGridLine();
        g->DrawDSPData_StdContinue_modify_By_ScopeWorker(&w);
        g->DrawTimeScale({});
        g->DrawMaxMinScale({});
        g->Draw_Zero_Line();
        g->Save_Background();
    }
};

TEST_F(ScopePlotTime, FourChannelsWithGridMillisecondScaleAndFormatOneForEachGapWay)
{
    for (int way = 0; way < 3; ++way) {
        w.GapDrawOpt = {true, way, 0x0000FF};
        redraw();
        expect_golden(image.Image(), "time_format1_gap" + std::to_string(way) + ".png");
    }
}

TEST_F(ScopePlotTime, FormatTwoWithAPcTimeAxis)
{
    w.bShowInPCtime = true;
    ASSERT_TRUE(platform::Encode_DateTime(2026, 12, 19, 23, 59, 59, 980, w.dtPC_TimeBase));
    g->Set_Value_Axis_Format(1);
    redraw();
    expect_golden(image.Image(), "time_format2_pctime.png");
}

TEST_F(ScopePlotTime, CursorMarkersAndBaseLineOverTheBackBuffer)
{
    redraw();
    const QImage saved = image.Image();
    for (int i = 0; i < 4; ++i) {
        CSCP_CHITEM_II& ch = *w.Get_CH(i);
        ch.nCurIndex = 300;
        ch.nCurX = Trunc_To_Int32(g->SCRLOC.L + 300 * ch.dx, INT32_MIN) - 4;
        ch.nCurY = 40 + 50 * i;
        ch.nBaseIndex = 150;
    }
    EXPECT_FALSE(g->Draw_CH_Marker());
    expect_golden(image.Image(), "time_cursor.png");
    // The next cursor starts from the back buffer: nothing of the first stays.
    for (int i = 0; i < 4; ++i) w.Get_CH(i)->nCurX -= 20;
    g->Draw_CH_Marker();
    w.Get_CH(0)->nCurX += 20;
    for (int i = 1; i < 4; ++i) w.Get_CH(i)->nCurX += 20;
    g->Draw_CH_Marker();
    expect_golden(image.Image(), "time_cursor.png");
    EXPECT_EQ(static_cast<const Scope_Qt_Canvas&>(*g->pBackBmp).Image(), saved);
}

TEST_F(ScopePlotTime, LiveScrollingAfterTwoNotifications)
{
    redraw();
    for (int step = 0; step < 2; ++step) {
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 40; ++k) w.Get_CH(i)->DataQue->Push(500.0 * (step + 1) * (i % 2 ? -1 : 1));
        g->Draw_Dynamic_Area(40, nullptr);
    }
    expect_golden(image.Image(), "time_live.png");
}

// A live block draws the curve from point to point leftwards from the newest sample; many
// samples in one pixel column are drawn as the one stroke that paints the same rows. The
// picture is the stroke-by-stroke drawing's, pixel for pixel, for dense and sparse
// columns, repeated rows, NaN and huge samples, a float channel and a block that crosses
// the ring's end.
TEST_F(ScopePlotTime, LiveBlockPaintsThePixelsOfItsStrokesDrawnOneByOne)
{
    struct Case {
        const char* what;
        int samples;
        double dx;
        double (*value)(int k);
        bool is_float = false;
        int ring = 20000;
        int older = 0;   // samples pushed before the block
    };
    const Case cases[] = {
        {"noise, hundreds of samples a column", 9000, 0.013, [](int k) { return 1200 * std::sin(k / 30.0) + (k * 7919) % 500; }},
        {"a slow ramp, rows repeated", 9000, 0.02, [](int k) { return double(k / 7); }},
        {"steps between two rows", 4000, 0.05, [](int k) { return (k / 3) % 2 ? 700.0 : -700.0; }},
        {"about two samples a column", 600, 0.47, [](int k) { return 900 * std::cos(k / 9.0); }},
        {"NaN and huge samples", 5000, 0.03, [](int k) {
             return k % 211 == 5 ? std::numeric_limits<double>::quiet_NaN() : k % 97 == 3 ? 1e12 * (k % 2 ? 1 : -1) : 300.0 * (k % 13);
         }},
        {"a float channel", 5000, 0.03, [](int k) {
             const float f = float(1000 * std::sin(k / 25.0));
             uint32_t bits;
             std::memcpy(&bits, &f, sizeof bits);
             return double(bits);
         }, true},
        {"a block across the ring's end", 6000, 0.021, [](int k) { return 1400 * std::sin(k / 17.0) + (k * 31) % 200; }, false, 7000, 4000},
    };
    for (const Case& c : cases) {
        CSCP_CHITEM_II& ch = *w.Get_CH(0);
        ch.DataQue->Create_Buffer(c.ring);
        for (int k = 0; k < c.older + c.samples; ++k) ch.DataQue->Push(c.value(k));
        ch.FloatType = c.is_float;
        ch.Max = 1500;
        ch.dY = 0.09;
        ch.dx = c.dx;
        const double x0 = g->SCRLOC.R - 0.5;
        Scope_Qt_Canvas ref;
        ref.Set_Size(400, 300);
        image.Set_Size(1, 1);
        image.Set_Size(400, 300);   // black again
        image.Set_Pen_Color(0x00FF00);
        ref.Set_Pen_Color(0x00FF00);
        g->Draw_CH_Curve_Reverse(&ch, 0, c.samples - 1, x0);

        CQueue_Short& q = *ch.DataQue;
        q.Seek_From_Newest(0);
        double x = x0;
        const auto row = [&](double raw) {
            return Trunc_To_Int32((ch.Max - CSCOPE_GRAPH_SCOPE::Shown_Value(ch, raw)) * ch.dY + g->SCRLOC.T, INT32_MIN);
        };
        ref.Move_To(Trunc_To_Int32(x, INT32_MIN), row(q.Read_Prev()));
        int32_t px = -999, py = -999;
        for (int i = 1; i < c.samples; ++i) {
            x -= ch.dx;
            const int32_t xi = Trunc_To_Int32(x, INT32_MIN), yi = row(q.Read_Prev());
            if (xi != px || yi != py) ref.Line_To(xi, yi);
            px = xi;
            py = yi;
        }
        int differ = 0;
        for (int y = 0; y < 300; ++y)
            for (int xx = 0; xx < 400; ++xx) differ += image.Image().pixel(xx, y) != ref.Image().pixel(xx, y);
        EXPECT_EQ(differ, 0) << c.what;
        int painted = 0;
        for (int y = 0; y < 300; ++y)
            for (int xx = 0; xx < 400; ++xx) painted += ref.Image().pixel(xx, y) != kBlack;
        EXPECT_GT(painted, 100) << c.what;
        ch.FloatType = false;
    }
}

// The X-Y chart frame's picture: two sets (a command path and the path followed), the
// enlarged contour between them, the grid and scale labels, one on-line step with its
// arrow head, then the angle line and an arc arrow over the back buffer.
TEST_F(ScopePlotGolden, XYPlotWithTwoSetsContourScaleArrowsAndAngleLine)
{
    CSCOPE_WORKER w;
    w.InitCH(4);
    for (int i = 0; i < 4; ++i) w.Get_CH(i)->DataQue->Create_Buffer(500);
    CSCOPE_CONTOUR_WORKER contour;
    Form form;
    form.worker = &w;
    form.contour = &contour;
    Scope_Qt_Canvas image;
    image.Set_Size(400, 400);
    CSCOPE_GRAPH_XY g;
    g.Attach(&form);
    g.pImage = &image;
    g.Do_Resize();
    // A circle of radius 1000 commanded; the feedback runs 3 % outside it, shaking.
    const int n = 300;
    ASSERT_TRUE(contour.Contour.Create_Arrays(n));
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / 320;
        const double r = 1000 * (1.03 + 0.01 * std::sin(9 * a));
        const double ax = 1000 * std::cos(a), ay = 1000 * std::sin(a), bx = r * std::cos(a), by = r * std::sin(a);
        w.Get_CH(0)->DataQue->Push(ax);
        w.Get_CH(1)->DataQue->Push(ay);
        w.Get_CH(2)->DataQue->Push(bx);
        w.Get_CH(3)->DataQue->Push(by);
        contour.Contour.Set_Point(k, ax, bx, ay, by);
    }
    ASSERT_TRUE(contour.Contour.Calc_Diff(3, 1));
    const int32_t colours[2] = {0x00FFFF, 0xFF00FF};
    for (int i = 0; i < 2; ++i) {
        CCXYCHART& set = *contour.Get_XY_Chart(i);
        set.pCH_X = w.Get_CH(2 * i);
        set.pCH_Y = w.Get_CH(2 * i + 1);
        set.bLinked = set.bShow = true;
        set.clrLine = colours[i];
        set.x_end = set.y_end = n - 1;
        set.Set_Max_Min(1500, -1500, 1500, -1500);
    }
    contour.Contour.Set_Max_Min(1500, -1500, 1500, -1500);
    g.Do_Resize();   // as the frame sizes it before each whole drawing: room for the sets' numbers
    g.ClearCanvas();
    ASSERT_TRUE(g.DrawBackGridLine());
    g.Draw_XY_Contour();
    g.Draw_XY_Chart();
    g.DrawXYchartScale();
    g.Save_Background();
    EXPECT_TRUE(contour.Contour.bDrawn);
    // One on-line step of ten samples on set 1: the segment is saved, the arrow head not.
    CCXYCHART& set = contour.XYChart1;
    set.nQueAbsPos = w.Get_CH(0)->DataQue->nWrite.load();
    set.ptLast = {set.Pixel_X(1000 * std::cos(2 * M_PI * (n - 1) / 320)), set.Pixel_Y(1000 * std::sin(2 * M_PI * (n - 1) / 320))};
    set.bFirstDrawPT = false;
    contour.XYChart2.bShow = false;
    for (int k = n; k < n + 10; ++k) {
        w.Get_CH(0)->DataQue->Push(1000 * std::cos(2 * M_PI * k / 320));
        w.Get_CH(1)->DataQue->Push(1000 * std::sin(2 * M_PI * k / 320));
    }
    g.Draw_Dynamic_Area(10);
    ASSERT_EQ(g.vArrows.size(), 1u);
    const QImage& back = static_cast<const Scope_Qt_Canvas&>(*g.pBackBmp).Image();
    EXPECT_NE(image.Image(), back);
    contour.XYChart2.bShow = true;
    g.Draw_Angle_Line(300, 120);
    g.Draw_Arc_Arrow(60, 200, 80, 330);
    expect_golden(image.Image(), "xy_plot.png");
}

// The FFT window's picture of two sines: amplitude 3 on bin 12 of 128 (blue) and 1.5 on
// bin 30 over an offset of 40 (yellow), on the teal plot with both tick rows. Each
// spectrum peaks at its own bin; the offset leaves no trace at bin 0.
TEST_F(ScopePlotGolden, SpectrumOfTwoSinesWithFrequencyAndAmplitudeTicks)
{
    CSCOPE_WORKER w;
    w.InitCH(2);
    w.ScpType = 503;
    const double bin[2] = {12, 30}, amp[2] = {3, 1.5}, offset[2] = {0, 40};
    const int32_t colour[2] = {0xFF0000, 0x00FFFF};
    for (int c = 0; c < 2; ++c) {
        CSCP_CHITEM_II& ch = *w.Get_CH(c);
        ch.Used = ch.Show = true;
        ch.nColor = colour[c];
        ch.DataQue->Create_Buffer(130);
        for (int i = 0; i < 130; ++i) ch.DataQue->Push(offset[c] + amp[c] * std::sin(2 * M_PI * bin[c] * i / 128));
        ch.FFT_start = 0;
        ch.FFT_end = 129;
    }
    CScopeFFT_Worker fft;
    Scope_Qt_Canvas image;
    image.Set_Size(300, 200);
    CScope_FFT_Plot plot(fft, image);
    plot.Setup_Rect();
    ASSERT_TRUE(fft.Init_Array(&w));
    ASSERT_EQ(fft.nFFTDataSize, 64);
    ASSERT_TRUE(fft.DO_FFT());
    plot.Clear_Plot();
    ASSERT_TRUE(plot.Draw_FFT(0, fft.nFFTDataSize - 1, fft.FFTV_Max, fft.FFTV_Min));

    // The topmost pixel of each curve stands over its sine's bin.
    const double per_bin = (fft.nRight - fft.nLeft) / 63.0;
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const QRgb want = qRgb(colour[c] & 0xFF, (colour[c] >> 8) & 0xFF, (colour[c] >> 16) & 0xFF) & 0xFFFFFF;
        int top_x = -1;
        for (int y = 0; y <= fft.nBottom && top_x < 0; ++y)
            for (int x = fft.nLeft; x < image.Image().width() && top_x < 0; ++x)
                if ((image.Image().pixel(x, y) & 0xFFFFFF) == want) top_x = x;
        ASSERT_GE(top_x, 0);
        EXPECT_NEAR(top_x, fft.nLeft + bin[c] * per_bin, per_bin);
    }
    expect_golden(image.Image(), "fft_spectrum.png");
}

} // namespace
