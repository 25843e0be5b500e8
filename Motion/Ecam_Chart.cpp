// The E-CAM window's charts: the cam curves with their labels and markers, the circuit, and
// the mouse on the chart.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "device/Ecam_util.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <cmath>
#include <cstring>
#include <vector>

using namespace ecam_local;

namespace {

constexpr double kPi = 3.141592653589793;
const QColor kBandEven(218, 219, 235), kBandOdd(222, 231, 226);
const QColor kDisc(225, 240, 234), kSectorLast(217, 236, 223);
const QColor kRimEven(125, 129, 185), kRimOdd(139, 171, 154), kRimLast(138, 99, 148), kSection(255, 255, 2);
const QColor kSilver(192, 192, 192), kGray(128, 128, 128);

// Truncated toward zero and held within +-1e6; not a number and infinities give 0. The
// in-range test comes first: the charts call this for every sample, and a conversion is
// far cheaper than a call to trunc.
int pixel(double v)
{
    if (v >= -1.0e6 && v <= 1.0e6) return int(v);
    if (!std::isfinite(v)) return 0;
    return v > 0 ? 1000000 : -1000000;
}

std::string fmt(const char* f, double v) { return ecam::C_Fmt(f, v); }

// A painter clipped to its whole image draws the same pixels, but its one-pixel lines go
// straight into the image instead of through a span per pixel: the curves of a Draw are
// some thousand short vertical strokes, which costs half as much.
void Clip_To_Image(QPainter& p, const QImage& img) { p.setClipRect(img.rect()); }

// Two doubles a time: the sample loops of a Draw run over some 100,000 samples a curve.
typedef double Lanes __attribute__((vector_size(16)));
typedef long long Lane_Masks __attribute__((vector_size(16)));

Lanes load2(const double* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The smallest and largest of x[0 .. n), n >= 1; false when one of them is not a number,
// which orders against nothing.
bool extremes(const double* x, int n, double& lo, double& hi)
{
    Lanes mx0 = {x[0], x[0]}, mn0 = mx0, mx1 = mx0, mn1 = mx0;
    Lane_Masks nan = {0, 0};
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const Lanes a = load2(x + j), b = load2(x + j + 2);
        nan |= (a != a) | (b != b);
        mx0 = a > mx0 ? a : mx0;
        mn0 = a < mn0 ? a : mn0;
        mx1 = b > mx1 ? b : mx1;
        mn1 = b < mn1 ? b : mn1;
    }
    mx0 = mx1 > mx0 ? mx1 : mx0;
    mn0 = mn1 < mn0 ? mn1 : mn0;
    double h = mx0[1] > mx0[0] ? mx0[1] : mx0[0], l = mn0[1] < mn0[0] ? mn0[1] : mn0[0];
    bool bad = (nan[0] | nan[1]) != 0;
    for (; j < n; ++j) {
        bad = bad || x[j] != x[j];
        if (x[j] > h) h = x[j];
        if (x[j] < l) l = x[j];
    }
    lo = l;
    hi = h;
    return !bad;
}

// `to` takes the pixels of `from`: into its own buffer when the two are alike, since a
// new buffer (what sharing `from` and then painting on it comes to) costs a first touch of
// every page on top of the copy; a copy of `from` otherwise.
void copy_pixels(const QImage& from, QImage& to)
{
    if (!from.isNull() && to.size() == from.size() && to.format() == from.format() &&
        to.bytesPerLine() == from.bytesPerLine() && to.devicePixelRatio() == from.devicePixelRatio())
        std::memcpy(to.bits(), from.constBits(), size_t(from.sizeInBytes()));
    else
        to = from.copy();
}

} // namespace

// ---------------- chart ----------------
QColor TECAM_F::Curve_Colour(int which) const
{
    QWidget* p[] = {paPosLine, paPosY1Line, paPosY2Line, paPosY1_0Line};
    return p[which]->palette().color(QPalette::Window);
}

void TECAM_F::Repaint_Images()
{
    imgCAM->update();
    imgCircuit->update();
}

bool TECAM_F::DrawCamBackground(int)
{
    try {
        double spanY = pCurTable ? pCurTable->curPos.dMax - pCurTable->curPos.dMin : 0;
        nGridDiv = int(std::clamp(std::isfinite(spanY) ? std::trunc(spanY) : 4.0, 4.0, 10.0));
        const bool marks = pCurTable && pCurTable->bArray;
        const size_t points = marks ? std::min(size_t(std::max(pCurTable->nPoints, 0)), pCurTable->pDeg.size()) : 0;
        // The background covers the whole image from a plain fill on: the same marks and
        // grid give the same picture, which is kept rather than painted again.
        if (marks == bBackgroundMarks && nGridDiv == nBackgroundGridDiv &&
            imgCAMBackground.size() == imgCAM_bmp.size() && imgCAMBackground.format() == imgCAM_bmp.format() &&
            imgCAMBackground.devicePixelRatio() == imgCAM_bmp.devicePixelRatio() &&
            (!marks || std::equal(pCurTable->pDeg.begin(), pCurTable->pDeg.begin() + std::ptrdiff_t(points),
                                  vBackgroundDegs.begin(), vBackgroundDegs.end()))) {
            copy_pixels(imgCAMBackground, imgCAM_bmp);
            bDrawn = false;
            imgCAM->update();
            return true;
        }
        QPainter p(&imgCAM_bmp);
        p.fillRect(imgCAM_bmp.rect(), kBackground);
        for (int i = 0; i < 36; ++i) {
            const int x = nLeft + 13 * i;
            p.fillRect(QRect(x, nTop, 13, 220), i % 2 ? kBandOdd : kBandEven);
            p.setPen(QPen(kSilver, 1, Qt::DotLine));
            p.drawLine(x, nTop, x, nTop + 220);
        }
        p.setPen(QPen(kGray, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(nLeft, nTop, 468, 220);
        for (int i = 1; i <= 12; ++i) p.drawLine(nLeft + 39 * i, nTop, nLeft + 39 * i, nTop + 220);
        if (pCurTable && pCurTable->bArray) {
            double span = 360.0;
            p.setBrush(kBackground);
            // Every mark is the same triangle moved by whole pixels, drawn over the marks
            // before it: drawn once onto a clear picture, which then goes down at each
            // mark, it leaves the very pixels a polygon a mark gives, at a fraction of the
            // cost (up to 721 marks a table). A mark not wholly inside the chart is drawn
            // as a polygon, its edges cut where the chart's image ends.
            constexpr int kMargin = 2;
            QImage mark(11 + 2 * kMargin, 6 + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
            mark.fill(Qt::transparent);
            {
                QPainter m(&mark);
                m.setPen(p.pen());
                m.setBrush(p.brush());
                const QPoint tri[3] = {{kMargin + 5, kMargin + 5}, {kMargin, kMargin}, {kMargin + 10, kMargin}};
                m.drawPolygon(tri, 3);
            }
            const QRect inside = imgCAM_bmp.rect();
            for (int i = 0; i < pCurTable->nPoints; ++i) {
                const int x = pixel(nLeft + pCurTable->pDeg[size_t(i)] / span * 468);
                const QPoint at(x - 5 - kMargin, nTop - 5 - kMargin);
                if (inside.contains(QRect(at, mark.size()))) {
                    p.drawImage(at, mark);
                } else {
                    const QPoint tri[3] = {{x, nTop}, {x - 5, nTop - 5}, {x + 5, nTop - 5}};
                    p.drawPolygon(tri, 3);
                }
            }
        }
        p.setPen(QPen(kGray, 1, Qt::DotLine));
        for (int i = 1; i < nGridDiv; ++i) {
            const int y = nTop + (220 / nGridDiv) * i;
            p.drawLine(nLeft, y, nRight, y);
        }
        p.end();
        copy_pixels(imgCAM_bmp, imgCAMBackground);
        bBackgroundMarks = marks;
        nBackgroundGridDiv = nGridDiv;
        if (marks) vBackgroundDegs.assign(pCurTable->pDeg.begin(), pCurTable->pDeg.begin() + std::ptrdiff_t(points));
        else vBackgroundDegs.clear();
        bDrawn = false;
        imgCAM->update();
        return true;
    } catch (const std::exception& e) {
        strErrMsg = std::string("DrawCamBackground() Failed! \n") + e.what();
        return false;
    }
}

bool TECAM_F::DrawCurve(int first, int last)
{
    try {
        CECAMTABLE* t = pCurTable;
        const int m = last - first + 1;
        QPainter p(&imgCAM_bmp);
        p.setRenderHint(QPainter::Antialiasing, false);
        Clip_To_Image(p, imgCAM_bmp);
        // Samples that fall into one pixel column join by vertical steps, so the column's
        // first, lowest, highest and last points draw the same pixels as all of them: a
        // table of 100,000 samples costs a few points per column.
        //
        // The m samples of the range split into pixel columns at scale sx: `take` gets each
        // column and its samples [k, end). The samples run from k up to the first one of
        // another column. The columns rise with k when the scale is positive; the jump is
        // estimated, then set exactly by the same sum the column uses, so no sample
        // changes column.
        auto split = [&](double sx, auto&& take) {
            auto column = [&](int k) { return pixel(nLeft + k * sx); };
            const bool rising = sx > 0 && std::isfinite(sx);
            for (int k = 0; k < m;) {
                const int col = column(k);
                int end = k + 1;
                if (rising) {
                    const double guess = std::ceil((col + 1 - nLeft) / sx);
                    end = guess > k + 1 && guess < m ? int(guess) : k + 1;
                    while (end > k + 1 && column(end - 1) != col) --end;
                    while (end < m && column(end) == col) ++end;
                } else {
                    while (end < m && column(end) == col) ++end;
                }
                take(col, k, end);
                k = end;
            }
        };
        // The columns depend on the range's length only, so the walk that sets a curve's
        // range (its extremes, as Set_Draw_Range takes them) also splits it and keeps each
        // column's extremes: the samples are read once for both. `ordered`: the column
        // has no sample that is not a number.
        struct Column_Span {
            int col, k, end;
            double smallest, largest;
            bool ordered;
        };
        std::vector<Column_Span> spans;
        double spans_sx = 0;
        bool spans_made = false;
        auto set_range = [&](CURVEINF& c) {
            spans.clear();
            spans_made = false;
            const int32_t n = int32_t(std::min<size_t>(c.pValue.size(), size_t(c.nSize > 0 ? c.nSize : 0)));
            if (first < 0 || first > last || last >= n) {
                c.Set_Draw_Range(first, last);
                return;
            }
            const double xs = double(last) - first;
            const double sx = 468 / (xs < 1.0 ? 1.0 : xs);   // as Calc_Draw_Scale sets it
            const double* v = c.pValue.data() + first;
            bool all_ordered = true;
            double hi = v[0], lo = v[0];
            split(sx, [&](int col, int k, int end) {
                Column_Span span{col, k, end, 0, 0, false};
                span.ordered = extremes(v + k, end - k, span.smallest, span.largest);
                all_ordered = all_ordered && span.ordered;
                if (span.largest > hi) hi = span.largest;
                if (span.smallest < lo) lo = span.smallest;
                spans.push_back(span);
            });
            // Extremes other than zero are single numbers, whichever order finds them; a
            // zero, or a sample that is not a number, is left to the walk in order.
            if (all_ordered && hi != 0 && lo != 0) {
                c.nFirst = first;
                c.nLast = last;
                c.dMax = hi;
                c.dMin = lo;
            } else {
                c.Set_Draw_Range(first, last);
            }
            spans_sx = sx;
            spans_made = true;
        };
        auto poly = [&](CURVEINF& c, QColor colour) {
            QPolygon pts;
            pts.reserve(4 * 600);
            const double* v = c.pValue.data() + first;
            const double top = c.dMax, sy = c.dScaleY, sx = c.dScaleX;
            // With a finite top and a positive finite scale, a sample's pixel row falls as
            // the sample grows (each step of it rounds monotonically, and pixel() too), so
            // the column's highest row is the one of its smallest sample and its lowest
            // row the one of its largest: two rows worked out instead of one a sample.
            const bool ordered = std::isfinite(top) && sy > 0 && std::isfinite(sy);
            auto row = [&](double s) { return pixel((top - s) * sy + nTop); };
            auto put = [&](int col, int k, int end, bool known, double smallest, double largest) {
                const int y0 = row(v[k]);
                int lo = y0, hi = y0, y = y0;
                if (end - k > 1 && ordered && known) {
                    lo = row(largest);
                    hi = row(smallest);
                    y = row(v[end - 1]);
                } else {
                    for (int j = k + 1; j < end; ++j) {
                        y = row(v[j]);
                        lo = std::min(lo, y), hi = std::max(hi, y);
                    }
                }
                pts << QPoint(col, y0) << QPoint(col, lo) << QPoint(col, hi) << QPoint(col, y);
            };
            if (spans_made && sx == spans_sx) {
                for (const Column_Span& s : spans) put(s.col, s.k, s.end, s.ordered, s.smallest, s.largest);
            } else {
                split(sx, [&](int col, int k, int end) {
                    double smallest = 0, largest = 0;
                    const bool known = end - k > 1 && ordered && extremes(v + k, end - k, smallest, largest);
                    put(col, k, end, known, smallest, largest);
                });
            }
            p.setPen(QPen(colour, 1, Qt::SolidLine));
            p.drawPolyline(pts);
        };
        if (ckY->isChecked()) {
            set_range(t->curPos);
            t->curPos.Calc_Draw_Scale(468, 220);
            poly(t->curPos, Curve_Colour(0));
        }
        const int n = t->nDetail;
        if (ckY1->isChecked() && !bMouseDown) {
            dCK = ecam_edit::Velocity_Factor(int_of(edMaster_V), int_of(edAreaNo), int_of(edP583), n, int_of(edP584));
            t->dCK = dCK;
            Label14->setText(QString::fromStdString("dCK=" + ecam_edit::Display_Text(dCK)));
            double r = 0;
            bool ok = false;
            try {
                ok = ecam_edit::Reference_Level(MyStrToFloat(stMaster_V2->text().toStdString()),
                                                MyStrToFloat(edPulseS->text().toStdString()), dCK, r);
            } catch (const std::exception&) {
                ok = false;
            }
            if (!ok) r = 0;
            stVm2_Fnt->setText(ok ? QString::fromStdString(ecam_edit::Display_Text(r)) : "--");
            CURVEINF& v = t->curVel;
            set_range(v);
            if (r > v.dMax) v.dMax = r;
            if (r < v.dMin) v.dMin = r;
            v.dMax += std::fabs(0.1 * v.dMax);
            v.dMin -= std::fabs(0.1 * v.dMin);
            v.Calc_Draw_Scale(468, 220);
            p.setPen(QPen(Curve_Colour(1), 1, Qt::DashDotDotLine));
            const int y = pixel((v.dMax - r) * v.dScaleY + nTop);
            p.drawLine(nLeft, y, nRight, y);
            poly(v, Curve_Colour(1));
        }
        if (ckY2->isChecked() && !bMouseDown) {
            set_range(t->curAcc);
            t->curAcc.Calc_Draw_Scale(468, 220);
            poly(t->curAcc, Curve_Colour(2));
        }
        const int way = cbCreateTable->currentIndex();
        if (ckY_V0->isChecked() && !bMouseDown && (way == 1 || way == 4)) {
            CURVEINF& v0 = t->curV0;
            set_range(v0);
            v0.dMax = t->curVel.dMax;
            v0.dMin = t->curVel.dMin;
            v0.Calc_Draw_Scale(468, 220);
            poly(v0, Curve_Colour(3));
        }
        bDrawn = true;
        return true;
    } catch (const std::exception& e) {
        strErrMsg = std::string("DrawCurve() Failed! : ") + e.what();
        return false;
    }
}

bool TECAM_F::DrawCamLabels()
{
    try {
        QPainter p(&imgCAM_bmp);
        p.fillRect(QRect(nRight + 1, 0, imgCAM_bmp.width() - nRight - 1, imgCAM_bmp.height()), kBackground);
        p.fillRect(QRect(0, nBottom + 1, imgCAM_bmp.width(), imgCAM_bmp.height() - nBottom - 1), kBackground);
        QFont f = font();
        f.setPointSize(std::max(1, int(7 / std::max(0.1, Get_DPI_Scale()))));
        p.setFont(f);
        p.setPen(Qt::black);
        const int th = QFontMetrics(f).ascent();
        for (int i = 0; i <= 12; ++i) p.drawText(nLeft - 3 + 38 * i, nBottom + 5 + th, QString::number(30 * i));
        p.drawText(nRight + 10, nBottom + 15 + th, "(deg)");
        const int d = (nBottom - nTop) / nGridDiv;
        const int checked = int(ckY->isChecked()) + int(ckY1->isChecked()) + int(ckY2->isChecked());
        const int s = std::max(1, checked - 1);
        CECAMTABLE* t = pCurTable;
        for (int h = 0; h <= nGridDiv; h += s) {
            p.setPen(kGray);
            p.drawLine(nRight, nTop + h * d, nRight + 10, nTop + h * d);
            auto text = [&](const CURVEINF& c, double k, const char* unit, int dy, QColor colour) {
                p.setPen(colour);
                const double v = (c.dMax - h * (c.dMax - c.dMin) / nGridDiv) * k;
                p.drawText(nRight + 10, nTop + dy + h * d + th, QString::fromStdString(fmt("%0.3f", v) + unit));
            };
            if (ckY->isChecked()) text(t->curPos, 1, "  (PUU)", -10, Curve_Colour(0));
            if (ckY1->isChecked()) text(t->curVel, dCK, "  (PUU/s)", 0, Curve_Colour(1));
            if (ckY2->isChecked()) text(t->curAcc, 1, "", 10, Curve_Colour(2));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TECAM_F::DrawCircuitBackground()
{
    const int W = imgCircuit_bmp.width(), H = imgCircuit_bmp.height();
    const int R = std::min(W, H) / 2 - 15;
    rcCircuit[0] = W / 2 - R;
    rcCircuit[1] = H / 2 - R;
    rcCircuit[2] = W / 2 + R;
    rcCircuit[3] = H / 2 + R;
    const QRect rc(rcCircuit[0], rcCircuit[1], 2 * R, 2 * R);
    const int cx = (rcCircuit[0] + rcCircuit[2]) / 2, cy = (rcCircuit[1] + rcCircuit[3]) / 2;
    const int areas = pCurTable && pCurTable->nAreas > 0 ? pCurTable->nAreas : 0;
    // The sectors cover the whole image from a plain fill on, so a kept copy of the same
    // size and number of areas is the same picture.
    if (areas == nCircuitSectorsAreas && imgCircuitSectors.size() == imgCircuit_bmp.size() &&
        imgCircuitSectors.format() == imgCircuit_bmp.format() &&
        imgCircuitSectors.devicePixelRatio() == imgCircuit_bmp.devicePixelRatio()) {
        copy_pixels(imgCircuitSectors, imgCircuit_bmp);
    } else {
        QPainter p(&imgCircuit_bmp);
        p.fillRect(imgCircuit_bmp.rect(), kCircuitBack);
        p.setPen(QPen(kSilver, 1, Qt::DotLine));
        p.setBrush(kDisc);
        p.drawEllipse(rc);
        for (int i = 1; i <= areas; ++i) {
            const bool last_odd = i == areas && areas % 2 == 1;
            const QColor fill = last_odd ? kSectorLast : (i % 2 ? kBandOdd : kBandEven);
            const QColor rim = last_odd ? kRimLast : (i % 2 ? kRimOdd : kRimEven);
            // Clockwise from 12 o'clock; Qt counts counter-clockwise from 3 o'clock in 1/16 degrees.
            const double a0 = 360.0 / areas * (i - 1);
            const double start = (90.0 - a0) * 16, span = -360.0 / areas * 16;
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPie(rc, int(start), int(span));
            p.setPen(QPen(rim, 3));
            p.setBrush(Qt::NoBrush);
            p.drawArc(rc, int(start), int(span));
        }
        p.end();
        copy_pixels(imgCircuit_bmp, imgCircuitSectors);
        nCircuitSectorsAreas = areas;
    }
    QPainter p(&imgCircuit_bmp);
    if (cbSecLine->isChecked() && pCurTable) {
        p.setPen(QPen(kSection, 1, Qt::DotLine));
        for (int i = 0; i <= pCurTable->nPoints; ++i) {
            const double a = (areas ? i * 360.0 / areas : 0) * kPi / 180;
            const double len = cx + 10;
            p.drawLine(cx, cy, pixel(cx + std::sin(a) * len), pixel(cy - std::cos(a) * len));
        }
    }
    p.setPen(QPen(kSilver, 1, Qt::DotLine));
    p.drawLine(0, cy, W, cy);
    p.drawLine(cx, 0, cx, H);
    QFont f = font();
    const int fs = std::max(1, int(10 / std::max(0.1, Get_DPI_Scale())));
    f.setPointSize(fs);
    p.setFont(f);
    p.setPen(Qt::black);
    const double rr = (rcCircuit[2] - rcCircuit[0]) / 2.0 + 5;
    for (int k = 0; k <= 12; ++k) {
        const int ang = 30 * k;
        const QString t = QString::number(ang);
        double x = cx + std::sin(ang * kPi / 180) * rr, y = cy - std::cos(ang * kPi / 180) * rr;
        if (ang > 180 && ang < 360) x -= t.size() * fs;
        if (ang == 180 || ang == 360) {
            x -= 10;
            y -= 3;
        }
        if (ang < 90 || ang > 270) y -= 10;
        p.drawText(pixel(x), pixel(y) + QFontMetrics(f).ascent(), t);
    }
    p.drawText(W - 70, H - 30 + QFontMetrics(f).ascent(), "(deg)");
    imgCircuit->update();
}

bool TECAM_F::DrawCircuit()
{
    try {
        CECAMTABLE* t = pCurTable;
        const CURVEINF& y = t->curPos;
        const double o = cbCircuitPlusOffset->isChecked() ? (y.dMax - y.dMin) / 2 : 0;
        const double M = y.dMax > 0 ? y.dMax : 1;
        const double k = ecam::Fdiv((rcCircuit[3] - rcCircuit[1]) / 2.0, M + o);
        const int cx = (rcCircuit[0] + rcCircuit[2]) / 2, cy = (rcCircuit[1] + rcCircuit[3]) / 2;
        int n = t->nCurvePoints;
        // The angles depend on the number of samples only, so their sines and cosines are
        // worked out again only when that number changes.
        if (vPolarSin.size() != size_t(std::max(n, 0))) {
            vPolarSin.resize(size_t(std::max(n, 0)));
            vPolarCos.resize(vPolarSin.size());
            for (int j = 0; j < n; ++j) {
                const double a = j * 360.0 / (n - 1) * kPi / 180;
                vPolarSin[size_t(j)] = std::sin(a);
                vPolarCos[size_t(j)] = std::cos(a);
            }
        }
        // Repeated pixels add nothing to a polyline; the first and last points stay. A
        // sample repeats the last point kept exactly when it repeats the sample before it
        // (every sample between the two was a repeat too), so the points kept are those
        // that differ from their predecessor. The pixels come a block at a time, two
        // samples at once by the very operations of one sample alone.
        QPolygon pts;
        const double* const r = y.pValue.data();
        const double* const sn = vPolarSin.data();
        const double* const cs = vPolarCos.data();
        constexpr int kBlock = 256;
        int X[kBlock], Y[kBlock];
        const Lanes o2 = {o, o}, k2 = {k, k}, cx2 = {double(cx), double(cx)}, cy2 = {double(cy), double(cy)};
        const Lanes low = {-1.0e6, -1.0e6}, high = {1.0e6, 1.0e6};
        int last_x = 0, last_y = 0;
        for (int b = 0; b < n; b += kBlock) {
            const int m = std::min(kBlock, n - b);
            int j = 0;
            for (; j + 2 <= m; j += 2) {
                const Lanes v = (load2(r + b + j) + o2) * k2;
                const Lanes px = cx2 + load2(sn + b + j) * v, py = cy2 - load2(cs + b + j) * v;
                const Lane_Masks in = (px >= low) & (px <= high) & (py >= low) & (py <= high);
                if (in[0] & in[1]) {
                    X[j] = int(px[0]), X[j + 1] = int(px[1]);
                    Y[j] = int(py[0]), Y[j + 1] = int(py[1]);
                } else {
                    X[j] = pixel(px[0]), X[j + 1] = pixel(px[1]);
                    Y[j] = pixel(py[0]), Y[j + 1] = pixel(py[1]);
                }
            }
            for (; j < m; ++j) {
                const double v = (r[b + j] + o) * k;
                X[j] = pixel(cx + sn[b + j] * v);
                Y[j] = pixel(cy - cs[b + j] * v);
            }
            for (j = 0; j < m; ++j) {
                const int at = b + j;
                if (at == 0 || ((X[j] ^ last_x) | (Y[j] ^ last_y)) != 0 || at == n - 1) pts << QPoint(X[j], Y[j]);
                last_x = X[j];
                last_y = Y[j];
            }
        }
        n = int(pts.size());
        QPainter p(&imgCircuit_bmp);
        Clip_To_Image(p, imgCircuit_bmp);
        p.setPen(QPen(Curve_Colour(0), 1, Qt::SolidLine));
        p.drawPolyline(pts);
        if (n > 1) {
            p.setPen(QPen(Curve_Colour(0), 1, Qt::DotLine));
            p.drawLine(pts[n - 1], pts[0]);
        }
        imgCircuit->update();
        return true;
    } catch (const std::exception& e) {
        strErrMsg = std::string("Draw circuit Failed! : ") + e.what();
        return false;
    }
}

void TECAM_F::Draw_Icon(int which)
{
    CURVEINF* c[] = {&pCurTable->curPos, &pCurTable->curVel, &pCurTable->curAcc};
    QPainter p(&imgCAM_bmp);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(c[which]->nIconX, c[which]->nIconY, icons[which]);
}

void TECAM_F::bbDrawClick()
{
    try {
        Get_Table_From_Grid();
        if (!DrawCamBackground(-1)) throw platform::app_error(strErrMsg);
        CECAMTABLE* t = pECAM->Get_ECAM_Table(Current_Axis());
        if (!t) throw platform::app_error(pECAM->strLastErr);
        pCurTable = t;
        const int n = int_of(ed_nDetailY_No);
        if (!(CheckBox3->isChecked() ? t->CaleCurve_II(n) : t->CalcCurve(n))) throw platform::app_error(t->strErr);
        t->nDetail = n;
        if (!DrawCurve(0, t->nCurvePoints - 1)) throw platform::app_error(strErrMsg);
        DrawCircuitBackground();
        if (!DrawCircuit()) throw platform::app_error(strErrMsg);
        DrawCamLabels();
        QCheckBox* boxes[] = {ckY, ckY1, ckY2};
        for (int i = 0; i < 3; ++i)
            if (boxes[i]->isChecked()) Draw_Icon(i);
        if (bShowTableVA) {
            Set_Cell(0, 3, msg(2, "Velocity V"));
            Set_Cell(0, 4, msg(3, "Acceleration A"));
            for (int i = 0; i < t->nPoints; ++i) {
                const size_t s = size_t(i) * size_t(n);
                if (s < t->curVel.pValue.size()) Set_Cell(i + 1, 3, QString::fromStdString(ecam_edit::Number_Text(t->curVel.pValue[s])));
                if (s < t->curAcc.pValue.size()) Set_Cell(i + 1, 4, QString::fromStdString(ecam_edit::Number_Text(t->curAcc.pValue[s])));
            }
        }
        Repaint_Images();
    } catch (const std::exception& e) {
        imgCAM->update();
        MyShowMessage(smsg(71, "Draw failed!") + " : \n" + e.what(), "");
    }
}

void TECAM_F::imgCAMMouseDown(int x, int y)
{
    if (!bDrawn) return;
    bMouseDown = true;
    if (x < nLeft || x > nRight || y < nTop || y > nBottom) return;
    try {
        CECAMTABLE* t = pCurTable;
        const int n = t->nDetail;
        const int s = int(std::trunc((x - nLeft) / t->curPos.dScaleX + 0.5)) + t->curPos.nFirst;
        int p = (s - 1) / (n + 1) + 1;
        p = std::clamp(p, 0, t->nPoints - 1);
        dPressY = MyStrToFloat(Cell(p + 1, 2).toStdString());
        nSmoothNo = MyStrToInt(edSmoothNo->text().toStdString(), 0);
        pSmoothBuf.assign(size_t(std::max(0, 2 * nSmoothNo)), 0.0);
        for (int i = 0; i < nSmoothNo; ++i) {
            if (p + 2 + i < sgCAMtable->columnCount()) pSmoothBuf[size_t(i)] = MyStrToFloat(Cell(p + 2 + i, 2).toStdString());
            if (p - i > 0) pSmoothBuf[size_t(nSmoothNo + i)] = MyStrToFloat(Cell(p - i, 2).toStdString());
        }
        lbNewV->setText("Pos:" + QString::number(p + 1) + ", Y:" + QString::number(t->pPos[size_t(p)]));
        const size_t si = std::min(t->curPos.pValue.size() - 1, size_t(p) * size_t(n));
        const int mx = pixel(nLeft + double(p) * n * t->curPos.dScaleX);
        const int my = pixel((t->curPos.dMax - t->curPos.pValue[si]) * t->curPos.dScaleY + nTop - 4);
        {
            QPainter g(&imgCAM_bmp);
            g.setPen(Curve_Colour(0));
            g.setBrush(Curve_Colour(0));
            const QPoint tri[3] = {{mx, my}, {mx - 5, my - 5}, {mx + 5, my - 5}};
            g.drawPolygon(tri, 3);
        }
        if (sgCAMtable->columnCount() > 10)
            sgCAMtable->horizontalScrollBar()->setValue(std::min(p + 1, sgCAMtable->columnCount() - 9));
        imgCAM->update();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::imgCAMMouseMove(int x, int y)
{
    if (!bDrawn || x < nLeft || x > nRight || y < nTop || y > nBottom) return;
    try {
        CECAMTABLE* t = pCurTable;
        const int last = t->nCurvePoints - 1;
        const int s = std::clamp(int(std::trunc((x - nLeft) / t->curPos.dScaleX + 0.5)) + t->curPos.nFirst, 0, last);
        const auto bracket = [&](const std::string& v) {
            return QString::fromStdString(cbShowPointPos->isChecked() ? "[" + std::to_string(s) + "]=" + v : v);
        };
        const double Y = t->curPos.pValue[size_t(s)], V = t->curVel.pValue[size_t(s)], A = t->curAcc.pValue[size_t(s)];
        const double sp = pECAM->SlaveInf[Current_Axis()].dSlavePulse;
        if (ckY->isChecked()) {
            stY->setText(bracket(fmt("%0.3f", Y)));
            stY2->setText(QString::fromStdString(sp != 0 ? fmt("%0.3f", Y / sp) : std::string("--")));
        } else {
            stY->clear();
        }
        if (ckY1->isChecked()) {
            stV->setText(bracket(fmt("%0.3f", V * dCK)));
            lbNewV->setText(QString::fromStdString(ecam_edit::Number_Text(V)));
            stV2->setText(QString::fromStdString(sp != 0 ? fmt("%0.4f", V * dCK / sp) : std::string("--")));
        } else {
            stV->clear();
        }
        if (ckY2->isChecked()) stA->setText(bracket(fmt("%0.3f", A)));
        else stA->clear();
        stX->setText(QString::fromStdString(fmt("%0.2f", 360.0 / last * s) + IniCfg::Read_SysMsg("Symbol", "1", "deg")));
        auto inf = [&](int row, const std::string& text) {
            if (!sgInf->item(row, 0)) sgInf->setItem(row, 0, new QTableWidgetItem);
            sgInf->item(row, 0)->setText(QString::fromStdString(text));
        };
        inf(12, "Y  [" + std::to_string(s) + "]=" + ecam_edit::Number_Text(Y));
        inf(13, "Y' [" + std::to_string(s) + "]=" + ecam_edit::Number_Text(V));
        inf(14, "Y\" [" + std::to_string(s) + "]=" + ecam_edit::Number_Text(A));
        // Each marker: away from its old place, then drawn at the new one.
        CURVEINF* c[] = {&t->curPos, &t->curVel, &t->curAcc};
        QCheckBox* boxes[] = {ckY, ckY1, ckY2};
        for (int i = 0; i < 3; ++i) {
            if (!boxes[i]->isChecked()) continue;
            Draw_Icon(i);
            c[i]->nIconX = pixel(nLeft + s * c[i]->dScaleX - 4);
            c[i]->nIconY = pixel((c[i]->dMax - c[i]->pValue[size_t(s)]) * c[i]->dScaleY + nTop - 4);
            Draw_Icon(i);
        }
        imgCAM->update();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("imgCAMMouseMove()::Move failed!") + e.what(), "");
    }
}

void TECAM_F::imgCAMMouseUp() { bMouseDown = false; }

void TECAM_F::BitBtn2Click()
{
    try {
        const int N = int_of(edP584);
        if (N < 1 || N > 720) throw platform::app_error("The circle test takes 1 to 720 points!");
        imgCAM_bmp.fill(kBackground);
        sgCAMtable->setColumnCount(N + 2);
        sgCAMtable->setRowCount(6);
        const char* titles[] = {"θ", "sinθ", "R*sinθ", "cosθ", "R*cosθ"};
        for (int r = 0; r < 5; ++r) Set_Cell(0, r, QString::fromUtf8(titles[r]));
        QPolygon pts(N + 1);
        for (int k = 0; k <= N; ++k) {
            const double a = k / 180.0 * kPi / (N / 360.0);
            Set_Cell(k + 1, 0, QString::number(k) + QString::fromUtf8("°"));
            Set_Cell(k + 1, 1, QString::number(std::sin(a)));
            Set_Cell(k + 1, 2, QString::number(100 * std::sin(a)));
            Set_Cell(k + 1, 3, QString::number(std::cos(a)));
            Set_Cell(k + 1, 4, QString::number(100 * std::cos(a)));
            pts[k] = QPoint(pixel(150 + 100 * std::sin(a)), pixel(150 + 100 * std::cos(a)));
            Set_Cell(k + 1, 5, QString::number(pts[k].x()) + ":" + QString::number(pts[k].y()));
        }
        QPainter p(&imgCAM_bmp);
        p.setPen(Qt::black);
        p.drawPolyline(pts);
        imgCAM->update();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
