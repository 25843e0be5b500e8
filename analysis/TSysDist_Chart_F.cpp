/*
 * Paints the magnitude and phase of up to two frequency response lines into two stored images, and
 * turns mouse actions on them into cursor readouts, zooms and moved vibration points. SetWorker
 * supplies the lines and the fit results, and DrawBodeImage then runs a full redraw: limits,
 * shared scales, cleared images, grid, curves and, last, the overlays that belong to line A. The
 * mouse handlers undo the pixel mapping with the same plot rectangle and scales that the drawing
 * used, so both sides must keep to one formula. A zoom changes the first and last shown index of a
 * line and then redraws; the sample arrays are not written here.
 */
#include "analysis/TSysDist_Chart_F.h"

#include "analysis/BODE_DS.h"
#include "analysis/CSysDist_Worker.h"
#include "analysis/FindGainAndPhsMargin.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

constexpr int kImageHeight = 190;
constexpr int kImageWidth = 640;
// Start value for the last drawn pixel of a curve, far off the image, so that the first point is
// not taken for a repeat.
constexpr int kNoPixel = -999;

// A computed coordinate as a pixel, truncated toward zero; none for a value that is not
// finite or lies so far off the image that no pixel could stand for it.
std::optional<int> Pixel(double v)
{
    // The bound also keeps the cast in range: 1e7 fits an int with ample room for the small
    // offsets callers add. The logarithm of zero is minus infinity and ends here as no pixel.
    if (!std::isfinite(v) || v > 1e7 || v < -1e7) return std::nullopt;
    return static_cast<int>(v);
}

// Shifts, adds one half and truncates: 12.346 with n of 2 becomes 1235.1, then 1235, then 12.35.
double RoundDecimals(int n, double v)
{
    const double f = std::trunc(std::pow(10.0, n));
    return std::trunc(f * v + 0.5) / f;
}

// Fifteen significant digits hide the binary remainder of a decimal value, and the g format drops
// trailing zeros, so 12.35 prints as 12.35.
QString General(double v) { return QString::number(v, 'g', 15); }

// A painter on one chart image: no antialiasing of lines or text, opaque text and dotted
// pens whose gaps take the brush colour, as the charts have always been drawn.
struct Chart_Painter : QPainter {
    explicit Chart_Painter(QImage& img) : QPainter(&img)
    {
        setRenderHint(QPainter::Antialiasing, false);
        setRenderHint(QPainter::TextAntialiasing, false);
        setFont(TSysDist_Chart_F::Label_Font());
        setBackgroundMode(Qt::OpaqueMode);
    }
    void Pen(const QColor& c, Qt::PenStyle s)
    {
        QPen p(c);
        p.setStyle(s);
        // Width zero makes a cosmetic pen, one pixel wide under any transformation.
        p.setWidth(0);
        setPen(p);
    }
    // The box is far larger than a label, so just its top left corner matters. Text takes its
    // colour from the pen, so the line pen is put back afterwards: DrawLevelGrid goes on drawing
    // dotted lines after each label.
    void Text(int x, int y, const QString& t, const QColor& font)
    {
        const QPen old = pen();
        setPen(font);
        drawText(QRect(x, y, 2000, 200), Qt::AlignLeft | Qt::AlignTop, t);
        setPen(old);
    }
};

// A pen that moves and draws lines as a canvas does: from the last point to the next.
struct Pen_Path {
    QPainter& p;
    // A path stands at the corner of the image until it is moved, so Move belongs before the first
    // Line.
    int x = 0, y = 0;
    void Move(int nx, int ny) { x = nx, y = ny; }
    void Line(int nx, int ny)
    {
        p.drawLine(x, y, nx, ny);
        x = nx, y = ny;
    }
};

} // namespace

// The widget behind one chart. It holds the picture, copies it to the screen and hands mouse
// events to the frame, with a handler name that goes into the error log. The mag flag selects that
// name and nothing else.
class TSysDist_Chart_F::Chart_Image : public QWidget {
public:
    Chart_Image(TSysDist_Chart_F* frame, const char* name, bool mag) : QWidget(frame), frame_(frame), mag_(mag)
    {
        setObjectName(name);
        setFixedHeight(kImageHeight);
        setMinimumWidth(kImageWidth);
        // Without tracking, move events arrive just while a button is held, and the cursor readout
        // would not follow a free mouse.
        setMouseTracking(true);
        image = QImage(kImageWidth, kImageHeight, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    // The frame paints here outside of paint events, so a repaint is a plain copy. It is drawn
    // unscaled at 0,0, which makes mouse coordinates image coordinates as well.
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, image);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The right button belongs to the context menu and must not start a band or a point drag.
        if (e->button() == Qt::RightButton) return;
        frame_->Chart_Mouse_Down(int(e->position().x()), int(e->position().y()),
                                 mag_ ? "TSysDist_Chart_F::imgMagMouseDown" : "TSysDist_Chart_F::imgPhsMouseDown");
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        frame_->Chart_Mouse_Move(int(e->position().x()), int(e->position().y()),
                                 mag_ ? "TSysDist_Chart_F::imgMagMouseMove" : "TSysDist_Chart_F::imgPhsMouseMove");
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton) return;
        frame_->Chart_Mouse_Up(int(e->position().x()), int(e->position().y()),
                               mag_ ? "TSysDist_Chart_F::imgMagMouseUp" : "TSysDist_Chart_F::imgPhsMouseUp");
    }
    // The base class would treat this as another press. Handling it here keeps a double click from
    // starting a new band.
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        frame_->Chart_Dbl_Click(mag_ ? "TSysDist_Chart_F::imgMagDblClick" : "TSysDist_Chart_F::imgPhsDblClick");
    }
    void contextMenuEvent(QContextMenuEvent* e) override { frame_->PopupMenu4->popup(e->globalPos()); }

private:
    // Kept apart from the Qt parent, which becomes the tab page once the page's layout takes the
    // image in.
    TSysDist_Chart_F* frame_;
    bool mag_;
};

// ---------------------------------------------------------------------------------------
// construction

QFrame* TSysDist_Chart_F::Make_Panel(const char* name, uint32_t color)
{
    auto* f = new QFrame(this);
    f->setObjectName(name);
    f->setFixedSize(24, 18);
    f->setFrameShape(QFrame::Box);
    // The panel shows its colour through the window role of its palette, which is painted just
    // when the background is filled.
    f->setAutoFillBackground(true);
    Set_Panel_Color(f, color);
    return f;
}

namespace {
// A QFrame has no click signal, so this filter turns a mouse release on a colour panel into one.
// It is a child of the frame and is deleted with it.
class Panel_Click_Filter : public QObject {
public:
    Panel_Click_Filter(TSysDist_Chart_F* frame) : QObject(frame), frame_(frame) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            if (auto* f = qobject_cast<QFrame*>(o)) {
                frame_->Color_Panel_Click(f);
                // The release is used up here; other events pass on to the panel.
                return true;
            }
        return false;
    }

private:
    TSysDist_Chart_F* frame_;
};

QLabel* Field(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}
} // namespace

TSysDist_Chart_F::TSysDist_Chart_F(QWidget* parent) : QWidget(parent)
{
    setObjectName("SysDist_Chart_F");
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    pcChart = new QTabWidget(this);
    top->addWidget(pcChart);

    // Made without a parent: addTab takes the page over further down. The layout moves widgets
    // created as children of this frame, such as the two images and the colour panels, onto the
    // page.
    auto* chart = new QWidget;
    auto* cl = new QVBoxLayout(chart);
    imgMag = new Chart_Image(this, "imgMag", true);
    imgPhs = new Chart_Image(this, "imgPhs", false);
    cl->addWidget(imgMag);
    cl->addWidget(imgPhs);

    auto* filter = new Panel_Click_Filter(this);
    // Colours carry red in the low byte, as To_QColor reads them: 0x0000FF is red and 0x00FFFF is
    // yellow.
    paBKColor = Make_Panel("paBKColor", 0x000000);
    paImgColor = Make_Panel("paImgColor", 0x000000);
    paLineColor = Make_Panel("paLineColor", 0x7D7D7D);
    paALineColor = Make_Panel("paALineColor", 0x0000FF);
    paBLineColor = Make_Panel("paBLineColor", 0x00FFFF);
    for (QFrame* f : {paBKColor, paImgColor, paLineColor, paALineColor, paBLineColor}) f->installEventFilter(filter);
    auto* panels = new QHBoxLayout;
    for (QFrame* f : {paBKColor, paImgColor, paLineColor, paALineColor, paBLineColor}) panels->addWidget(f);
    panels->addStretch();
    cl->addLayout(panels);

    // Builds the group of one line and sets the caller's check box member through the reference.
    // The box spans six columns, the room of the three value and unit pairs below it.
    auto make_line_group = [&](const char* name, const QString& title, QCheckBox*& show, const char* show_name,
                               bool checked) {
        auto* g = new QGroupBox(title, chart);
        g->setObjectName(name);
        auto* gl = new QGridLayout(g);
        show = new QCheckBox(title, g);
        show->setObjectName(show_name);
        show->setChecked(checked);
        gl->addWidget(show, 0, 0, 1, 6);
        return std::make_pair(g, gl);
    };
    auto [ga, la] = make_line_group("gbxALine", "A-Line : Analysis Data", cbShowAline, "cbShowAline", true);
    auto [gb, lb] = make_line_group("gbxBLine", "B-Line : Compare Data", cbShowBline, "cbShowBline", false);
    gbxALine = ga;
    gbxBLine = gb;
    // Fills both groups with one body: the flag chooses which members are set. The references and
    // the arrays of addresses point at the member pointers themselves, so the assignments store
    // the new labels in the frame.
    auto fill_line = [&](QGroupBox* g, QGridLayout* gl, bool a) {
        QLabel*& hz = a ? stHz : stHzB;
        QLabel*& db = a ? stDb : stDbB;
        QLabel*& dg = a ? stDg : stDgB;
        hz = Field(g, a ? "stHz" : "stHzB");
        db = Field(g, a ? "stDb" : "stDbB");
        dg = Field(g, a ? "stDg" : "stDgB");
        gl->addWidget(hz, 1, 0), gl->addWidget(new QLabel("Hz", g), 1, 1);
        gl->addWidget(db, 1, 2), gl->addWidget(new QLabel("dB", g), 1, 3);
        gl->addWidget(dg, 1, 4), gl->addWidget(new QLabel("Deg", g), 1, 5);
        QLabel** caps[4] = {a ? &lbGainMarginA : &lbGainMarginB, a ? &lbGainMarginFreqA : &lbGainMarginFreqB,
                            a ? &lbPhsMarginA : &lbPhsMarginB, a ? &lbPhsMarginFreqA : &lbPhsMarginFreqB};
        QLabel** fields[4] = {a ? &stGainMarginA : &stGainMarginB, a ? &stGainMarginFreqA : &stGainMarginFreqB,
                              a ? &stPhsMarginA : &stPhsMarginB, a ? &stPhsMarginFreqA : &stPhsMarginFreqB};
        QLabel** units[4] = {a ? &lbGainMarginDBA : &lbGainMarginDBB, a ? &Label8 : &Label10,
                             a ? &lbPhaseMarginDegA : &lbPhaseMarginDegB, a ? &Label9 : &Label11};
        const char* cap_text[4] = {"Gain Margin", "at", "Phase Margin", "at"};
        const char* unit_text[4] = {"dB", "Hz", "Deg", "Hz"};
        const char* suffix = a ? "A" : "B";
        const char* cap_names[4] = {"lbGainMargin", "lbGainMarginFreq", "lbPhsMargin", "lbPhsMarginFreq"};
        const char* field_names[4] = {"stGainMargin", "stGainMarginFreq", "stPhsMargin", "stPhsMarginFreq"};
        for (int i = 0; i < 4; ++i) {
            *caps[i] = Field(g, (std::string(cap_names[i]) + suffix).c_str(), cap_text[i]);
            *fields[i] = Field(g, (std::string(field_names[i]) + suffix).c_str());
            // Room for the widest margin or frequency from the start: a value set after a
            // run must not widen the panel past the window's edge.
            (*fields[i])->setMinimumWidth((*fields[i])->fontMetrics().horizontalAdvance("-00000.00") + 4);
            *units[i] = new QLabel(unit_text[i], g);
            // Four entries go on two rows, three columns each: i of 0 and 1 take row 2, i of 2 and
            // 3 take row 3, and an odd i starts at column 3. The phase margin frequency (i of 3)
            // so lands in row 3, columns 3 to 5.
            gl->addWidget(*caps[i], 2 + i / 2, (i % 2) * 3);
            gl->addWidget(*fields[i], 2 + i / 2, (i % 2) * 3 + 1);
            gl->addWidget(*units[i], 2 + i / 2, (i % 2) * 3 + 2);
        }
    };
    fill_line(ga, la, true);
    fill_line(gb, lb, false);
    // The unit labels are named here because their names do not follow the prefix and suffix
    // pattern of the loop.
    lbGainMarginDBA->setObjectName("lbGainMarginDBA"), Label8->setObjectName("Label8");
    lbPhaseMarginDegA->setObjectName("lbPhaseMarginDegA"), Label9->setObjectName("Label9");
    lbGainMarginDBB->setObjectName("lbGainMarginDBB"), Label10->setObjectName("Label10");
    lbPhaseMarginDegB->setObjectName("lbPhaseMarginDegB"), Label11->setObjectName("Label11");
    auto* groups = new QHBoxLayout;
    groups->addWidget(ga);
    groups->addWidget(gb);
    cl->addLayout(groups);
    pcChart->addTab(chart, "Chart");

    auto* setting = new QWidget;
    auto* sl = new QVBoxLayout(setting);
    auto box = [&](QCheckBox*& cb, const char* name, const char* text, bool checked, QWidget* parent,
                   QLayout* layout) {
        cb = new QCheckBox(text, parent);
        cb->setObjectName(name);
        cb->setChecked(checked);
        layout->addWidget(cb);
    };
    box(cbGridLine, "cbGridLine", "GridLine", true, setting, sl);
    box(cbCH1_X, "cbCH1_X", "dB (Mag Chart)", true, setting, sl);
    box(cbCH2_Y, "cbCH2_Y", "Deg (Phase Chart)", true, setting, sl);
    box(cbCH1x, "cbCH1x", "CH1 x : Show Original Data Chart", false, setting, sl);
    box(cbCH2y, "cbCH2y", "CH2 y : Show Original Data Chart", false, setting, sl);
    box(ckShowSmoothMag, "ckShowSmoothMag", "Show Smooth Mag", false, setting, sl);
    gbJTotal = new QGroupBox(setting);
    auto* jl = new QVBoxLayout(gbJTotal);
    box(cbJTotalCurve, "cbJTotalCurve", "Enable JTotal Curve", false, gbJTotal, jl);
    sl->addWidget(gbJTotal);
    // Hidden at the start, but DrawJTotalCurve reads the check box inside it whether it is visible
    // or not.
    gbJTotal->hide();
    stState = Field(setting, "stState", "status");
    stState->setAutoFillBackground(true);
    sl->addWidget(stState);
    // This label and stFrqLog start hidden, yet DrawBodeImage and ShowCursor go on writing their
    // texts.
    lbTypeInfo = Field(setting, "lbTypeInfo");
    lbTypeInfo->hide();
    stFrqLog = Field(setting, "stFrqLog");
    stFrqLog->hide();
    sl->addStretch();
    pcChart->addTab(setting, "Setting");

    // The clicked signal comes from the user, not from setChecked, so code that sets one of these
    // boxes has to call DrawBodeImage itself.
    for (QCheckBox* cb : {cbShowAline, cbShowBline, cbGridLine, cbCH1_X, cbCH2_Y, cbCH1x, cbCH2y})
        connect(cb, &QCheckBox::clicked, this, [this] { DrawBodeImage(); });

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName("PopupMenu4");
    SaveasText2 = PopupMenu4->addAction("Save as Text");
    SaveasText2->setObjectName("SaveasText2");
    PopupMenu4->addSeparator();
    SetALinetofront2 = PopupMenu4->addAction("Set A-Line to front");
    SetALinetofront2->setObjectName("SetALinetofront2");
    SetBLinetofront2 = PopupMenu4->addAction("Set B-Line to front");
    SetBLinetofront2->setObjectName("SetBLinetofront2");
    PopupMenu4->addSeparator();
    ViewModifiedPhase2 = PopupMenu4->addAction("View Modified Phase");
    ViewModifiedPhase2->setObjectName("ViewModifiedPhase2");
    ViewModifiedPhase2->setCheckable(true);
    connect(SaveasText2, &QAction::triggered, this, [this] { SaveasText2Click(); });
    connect(SetALinetofront2, &QAction::triggered, this, [this] { SetALinetofront2Click(); });
    connect(SetBLinetofront2, &QAction::triggered, this, [this] { SetBLinetofront2Click(); });
    connect(ViewModifiedPhase2, &QAction::triggered, this, [this] { ViewModifiedPhase2Click(); });

    // Gives the plot area a valid value before the first ClearImage, with the same margins: an
    // image of 640 by 190 gets 60, 20, 600, 140. The left and bottom margins hold the level and
    // frequency labels, so both places must change together.
    const int w = imgMag->image.width(), h = imgMag->image.height();
    PlotRect = {60, 20, w - 40, h - 50};
}

TSysDist_Chart_F::~TSysDist_Chart_F() = default;

// A pixel size, not a point size, keeps the labels in step with the plot margins, which are pixels
// too, at any screen resolution.
QFont TSysDist_Chart_F::Label_Font()
{
    QFont f("DejaVu Sans Mono");
    f.setPixelSize(11);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Red is the low byte and blue the third: 0x4080FF gives red 255, green 128, blue 64.
// Color_Panel_Click packs colours the same way.
QColor TSysDist_Chart_F::To_QColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The colour comes from a property rather than from the palette. A panel without the property
// reads as 0, which is black.
uint32_t TSysDist_Chart_F::Panel_Color(const QFrame* panel) const
{
    return panel->property("color_value").toUInt();
}

// Writes the property that drawing reads and the palette that the user sees. A colour set past
// this method would let the two drift apart.
void TSysDist_Chart_F::Set_Panel_Color(QFrame* panel, uint32_t color)
{
    panel->setProperty("color_value", color);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, To_QColor(color));
    panel->setPalette(pal);
}

QImage& TSysDist_Chart_F::Mag_Image() { return imgMag->image; }
QImage& TSysDist_Chart_F::Phs_Image() { return imgPhs->image; }

void TSysDist_Chart_F::Update_Images()
{
    imgMag->update();
    imgPhs->update();
}

// The gate before the sample arrays are read; a null line is allowed and counts as no data. It
// does not cover the modified phase, the smoothed magnitude or the original data, which are tested
// where they are used.
bool TSysDist_Chart_F::Has_Data(const BODE_DS* line)
{
    return line && line->bReady && line->Is_Data_Array_Ready() && line->nSize > 0 && line->sys_frq_log &&
           line->sys_mag && line->sys_phs;
}

// The shown range of a line kept inside its arrays, whatever a caller left in nS and nE.
static bool Range_Of(const BODE_DS* line, int& s, int& e)
{
    // Both ends are inclusive: nS of 3 and nE of 9000 on a line of 2048 points give 3 and 2047. On
    // an empty range the result is false, but s and e are still set.
    s = std::max(0, line->nS);
    e = std::min(line->nE, line->nSize - 1);
    return s <= e;
}

// ---------------------------------------------------------------------------------------
// drawing

void TSysDist_Chart_F::SetWorker(CSysDist_Worker* worker)
{
    Worker = worker;
    BodeA = worker ? worker->Get_Bode_A() : nullptr;
    BodeB = worker ? worker->Get_Bode_B() : nullptr;
    CurveFitResult = worker ? &worker->CurveFitting : nullptr;
    JTotalResult = worker ? &worker->JtotalCurve : nullptr;
    PhysParaResult = worker ? &worker->PhysicalParaCal : nullptr;
}

// Wipes both pictures, so the caller has to draw grid and curves again. The images follow the
// width of the widget but never get narrower than kImageWidth.
bool TSysDist_Chart_F::ClearImage()
{
    const int w = std::max(imgMag->width(), kImageWidth), h = kImageHeight;
    // Both images are made with one width, so testing the magnitude image is enough. A new image
    // is allocated just when the width has changed.
    if (imgMag->image.width() != w) {
        imgMag->image = QImage(w, h, QImage::Format_RGB32);
        imgPhs->image = QImage(w, h, QImage::Format_RGB32);
    }
    PlotRect = {60, 20, w - 40, h - 50};
    const QRect plot(PlotRect.Left, PlotRect.Top, PlotRect.Right - PlotRect.Left, PlotRect.Bottom - PlotRect.Top);
    for (QImage* img : {&imgMag->image, &imgPhs->image}) {
        img->fill(To_QColor(Panel_Color(paBKColor)));
        QPainter p(img);
        p.fillRect(plot, To_QColor(Panel_Color(paImgColor)));
    }
    Update_Images();
    return true;
}

// Draws n decades starting at 1 Hz on both charts, with ppd pixels per decade. With no data on a
// plot from 60 to 600, ppd is 540 / 3.301 = 163.6, so 10 Hz falls on 60 + 163.6, pixel 223, and
// 100 Hz on pixel 387.
void TSysDist_Chart_F::DrawFreqGrid(int n, double log_max, double log_min, double ppd)
{
    const QColor grid = To_QColor(Panel_Color(paLineColor));
    const QColor bk = To_QColor(Panel_Color(paBKColor));
    const Rect& r = PlotRect;
    // Qt allows one active painter per image, so a caller must not hold its own painter on either
    // image while this runs.
    Chart_Painter pm(imgMag->image), pp(imgPhs->image);
    for (Chart_Painter* p : {&pm, &pp}) {
        p->setBackground(bk);
        p->Pen(grid, Qt::DotLine);
    }
    for (int i = 0; i < n; ++i) {
        const double decade = std::pow(10.0, i);
        const auto first = Pixel(r.Left + (std::log10(std::trunc(decade)) - log_min) * ppd);
        if (first)
            for (Chart_Painter* p : {&pm, &pp})
                p->Text(*first - 5, r.Bottom + 6, QString::number(static_cast<long long>(std::trunc(decade))), grid);
        // One line for each of 1 to 9 times the decade, so j of 1 is the decade itself and the
        // spacing narrows as on logarithmic paper.
        for (int j = 1; j <= 9; ++j) {
            const auto x = Pixel(r.Left + (std::log10(std::trunc(decade * j)) - log_min) * ppd);
            // The number of decades is rounded up by the caller, so the last one can run past the
            // plot; its lines are dropped here.
            if (!x || *x > r.Right) continue;
            for (Chart_Painter* p : {&pm, &pp}) {
                p->drawLine(*x, r.Top + 1, *x, r.Bottom);
                p->drawLine(*x, r.Bottom, *x, r.Bottom + 6);
            }
        }
    }
    // The right edge seldom falls on a decade, so the upper limit gets a label of its own, cut to
    // whole Hz.
    const QString last = QString::number(static_cast<long long>(std::trunc(std::pow(10.0, log_max))));
    for (Chart_Painter* p : {&pm, &pp}) p->Text(r.Right - 5, r.Bottom + 6, last, grid);
}

void TSysDist_Chart_F::DrawLevelGrid(double mag_top, double mag_bottom, double mag_scale, double phs_top,
                                     double phs_bottom, double phs_scale)
{
    const QColor grid = To_QColor(Panel_Color(paLineColor));
    const QColor bk = To_QColor(Panel_Color(paBKColor));
    const QColor plot = To_QColor(Panel_Color(paImgColor));
    const QColor font = To_QColor(Panel_Color(paALineColor));
    const Rect& r = PlotRect;
    for (int chart = 0; chart < 2; ++chart) {
        Chart_Painter p(chart == 0 ? imgMag->image : imgPhs->image);
        const double top = chart == 0 ? mag_top : phs_top;
        const double bottom = chart == 0 ? mag_bottom : phs_bottom;
        const double scale = chart == 0 ? mag_scale : phs_scale;
        p.Pen(grid, Qt::DotLine);
        for (int i = 0; i <= 6; ++i) {
            const double d = (top - bottom) / 6 * i;
            const auto y = Pixel(r.Top + d * scale);
            if (!y) continue;
            // The gaps of dotted lines and the boxes behind text take this colour. It is switched
            // on the way because the tick and label lie in the margin while the line itself
            // crosses the plot.
            p.setBackground(bk);
            p.drawLine(r.Left - 10, *y, r.Left, *y);
            p.setBackground(plot);
            p.drawLine(r.Left, *y, r.Right, *y);
            p.setBackground(bk);
            char text[64];
            std::snprintf(text, sizeof text, "%8.2f", top - d);
            p.Text(0, *y - 6, QString::fromLatin1(text), font);
        }
        if (chart == 0) {
            p.Pen(grid, Qt::SolidLine);
            // 0 dB is a gain of one, the level at which a phase margin is read, so the magnitude
            // chart gets a solid line there.
            if (const auto y0 = Pixel(r.Top + (mag_top - 0) * scale)) {
                p.drawLine(r.Left, *y0, r.Right, *y0);
                p.Text(r.Left - 12, *y0 - 6, "0", font);
            }
        }
    }
}

// Draws grid, titles and labels over cleared images; the curves come later so that they lie on
// top. The titles are drawn even with the grid switched off.
bool TSysDist_Chart_F::DrawScale()
{
    try {
        const Rect& r = PlotRect;
        if (cbGridLine->isChecked()) {
            BODE_DS* active = Worker ? Worker->Get_Active_Bode() : nullptr;
            if (!Has_Data(active)) {
                // With no data the axes still show a default range: 1 to 2000 Hz, and 100 to -100
                // on both charts.
                const double lmax = std::log10(2000.0);
                DrawFreqGrid(5, lmax, 0, (r.Right - r.Left) / lmax);
                const double s = (r.Bottom - r.Top) / 200.0;
                DrawLevelGrid(100, -100, s, 100, -100, s);
            } else {
                int s = 0, e = 0;
                Range_Of(active, s, e);
                const double v = active->sys_frq_log[e];
                // Decades needed to reach the last shown frequency: 2000 Hz has a log of 3.3,
                // which gives 3 + 2 = 5, the decades from 1 to 10000. The test guards the cast and
                // the loop count against a value that is not finite or is absurdly large.
                const int n = std::isfinite(v) && std::fabs(v) < 100 ? int(std::trunc(v)) + 2 : 2;
                DrawFreqGrid(n, LogFreqMax, LogFreqMin, FreqScale);
                DrawLevelGrid(MagMax, MagMin, MagScale, PhsMax, PhsMin, PhsScale);
            }
        }
        const QColor bk = To_QColor(Panel_Color(paBKColor));
        const QColor font = To_QColor(Panel_Color(cbGridLine->isChecked() ? paALineColor : paLineColor));
        for (int chart = 0; chart < 2; ++chart) {
            Chart_Painter p(chart == 0 ? imgMag->image : imgPhs->image);
            p.setBackground(bk);
            p.Text((r.Left + r.Right) / 2 - 30, r.Bottom + 25, "Frequency (Hz)", font);
            p.Text(5, 0, chart == 0 ? "Magnitude (dB)" : "Phase (deg)", font);
        }
        Update_Images();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
        return false;
    }
}

// Finds the log frequency span and the pixels per decade shared by both lines. Line B counts here
// just while it is shown, whereas the two level scales take it in whenever it has data. If neither
// line counts, the former limits stay.
void TSysDist_Chart_F::CalcFreqScale()
{
    const bool a = Has_Data(BodeA), b = Has_Data(BodeB);
    if (b && cbShowBline->isChecked()) {
        if (a) {
            LogFreqMin = std::min(BodeA->dMinFrqLog, BodeB->dMinFrqLog);
            LogFreqMax = std::max(BodeA->dMaxFrqLog, BodeB->dMaxFrqLog);
        } else {
            LogFreqMin = BodeB->dMinFrqLog;
            LogFreqMax = BodeB->dMaxFrqLog;
        }
    } else if (a) {
        LogFreqMin = BodeA->dMinFrqLog;
        LogFreqMax = BodeA->dMaxFrqLog;
    }
    const double d = LogFreqMax - LogFreqMin;
    // From 10 to 1000 Hz the logs are 1 and 3, so a plot 540 pixels wide gets 270 pixels per
    // decade. A span of zero is replaced by 1 to avoid a division by zero.
    FreqScale = (PlotRect.Right - PlotRect.Left) / (d <= 0 ? 1.0 : d);
}

// Sets one dB range for both lines so that their heights can be compared. A range of 20 to -60 dB
// on 120 pixels gives 1.5 pixels per dB, and a flat curve divides by 1 instead of 0.
void TSysDist_Chart_F::CalcMagScale()
{
    const bool a = Has_Data(BodeA), b = Has_Data(BodeB);
    if (b) {
        MagMax = a ? std::max(BodeA->dMaxMag, BodeB->dMaxMag) : BodeB->dMaxMag;
        MagMin = a ? std::min(BodeA->dMinMag, BodeB->dMinMag) : BodeB->dMinMag;
    } else if (a) {
        MagMax = BodeA->dMaxMag;
        MagMin = BodeA->dMinMag;
    }
    const double d = MagMax - MagMin;
    MagScale = (PlotRect.Bottom - PlotRect.Top) / (d == 0 ? 1.0 : d);
}

// The same for the phase, with the limits of its own chart. Drawing and ShowCursor both measure
// downward from PhsMax at the top edge.
void TSysDist_Chart_F::CalcPhsScale()
{
    const bool a = Has_Data(BodeA), b = Has_Data(BodeB);
    if (b) {
        PhsMax = a ? std::max(BodeA->dMaxPhs, BodeB->dMaxPhs) : BodeB->dMaxPhs;
        PhsMin = a ? std::min(BodeA->dMinPhs, BodeB->dMinPhs) : BodeB->dMinPhs;
    } else if (a) {
        PhsMax = BodeA->dMaxPhs;
        PhsMin = BodeA->dMinPhs;
    }
    const double d = PhsMax - PhsMin;
    PhsScale = (PlotRect.Bottom - PlotRect.Top) / (d == 0 ? 1.0 : d);
}

// Draws magnitude and phase of one line in a single pass, with the shared scales, which must be
// set beforehand. The curve starts at the second shown point, so a range of one point draws
// nothing.
void TSysDist_Chart_F::DrawBode(BODE_DS* line, uint32_t color)
{
    try {
        int s = 0, e = 0;
        if (!Range_Of(line, s, e) || s + 1 > e) return;
        const Rect& r = PlotRect;
        // The modified phase is used just when it is asked for and its array exists; otherwise the
        // plain phase is drawn. ShowCursor makes the same choice, so that its readout matches the
        // curve.
        const double* phs = line->bViewModifiedPhase && line->sys_phs_mod ? line->sys_phs_mod.get() : line->sys_phs.get();
        Chart_Painter pm(imgMag->image), pp(imgPhs->image);
        pm.Pen(To_QColor(color), Qt::SolidLine);
        pp.Pen(To_QColor(color), Qt::SolidLine);
        Pen_Path mag{pm}, ph{pp};
        auto x_of = [&](int i) { return Pixel(r.Left + (line->sys_frq_log[i] - LogFreqMin) * FreqScale); };
        // A larger value lies higher: with MagMax 20 and 1.5 pixels per dB, -10 dB falls 45 pixels
        // below the top, at 65.
        auto ym_of = [&](int i) { return Pixel(r.Top + (MagMax - line->sys_mag[i]) * MagScale); };
        auto yp_of = [&](int i) { return Pixel(r.Top + (PhsMax - phs[i]) * PhsScale); };
        const auto x0 = x_of(s + 1);
        if (x0 && ym_of(s + 1)) mag.Move(*x0, *ym_of(s + 1));
        if (x0 && yp_of(s + 1)) ph.Move(*x0, *yp_of(s + 1));
        // Thousands of samples can fall on a few hundred columns, so a point on the same pixel as
        // the last one drawn is left out. Each chart keeps its own last pixel because the heights
        // differ.
        int last_mx = kNoPixel, last_my = kNoPixel, last_px = kNoPixel, last_py = kNoPixel;
        for (int i = s + 1; i <= e; ++i) {
            const auto x = x_of(i);
            // A point that has no pixel is passed over, and the next line segment bridges the gap.
            if (!x) continue;
            if (cbCH1_X->isChecked())
                if (const auto y = ym_of(i); y && !(*x == last_mx && *y == last_my)) {
                    mag.Line(*x, *y);
                    last_mx = *x, last_my = *y;
                }
            if (cbCH2_Y->isChecked())
                if (const auto y = yp_of(i); y && !(*x == last_px && *y == last_py)) {
                    ph.Line(*x, *y);
                    last_px = *x, last_py = *y;
                }
        }
    } catch (const std::exception& ex) {
        ErrMsg::Log_Err(404, ex.what(), ErrMsg::Name_At::First);
        MyShowMessage(ex.what(), "");
    }
}

// Plots the two original channels against the sample index, not the frequency, so these curves do
// not line up with the frequency grid. They use the line's own scales, which Calc_Scale is
// expected to have refreshed, and each needs its check box and its array.
void TSysDist_Chart_F::DrawOriginalData(BODE_DS* line)
{
    int s = 0, e = 0;
    if (!Range_Of(line, s, e)) return;
    const Rect& r = PlotRect;
    for (int ch = 0; ch < 2; ++ch) {
        QCheckBox* box = ch == 0 ? cbCH1x : cbCH2y;
        const double* v = ch == 0 ? line->px_re.get() : line->py_re.get();
        if (!box->isChecked() || !v) continue;
        const double max = ch == 0 ? line->dMaxX : line->dMaxY;
        const double scale = ch == 0 ? line->dScaleX : line->dScaleY;
        Chart_Painter p(ch == 0 ? imgMag->image : imgPhs->image);
        p.Pen(To_QColor(ch == 0 ? nCH1xColor : nCH2yColor), Qt::SolidLine);
        Pen_Path path{p};
        const auto y0 = Pixel(r.Top + (max - v[s]) * scale);
        path.Move(r.Left, y0.value_or(r.Top));
        int lx = kNoPixel, ly = kNoPixel;
        for (int i = s; i <= e; ++i) {
            const auto x = Pixel(r.Left + i * line->dScaleIdx);
            const auto y = Pixel(r.Top + (max - v[i]) * scale);
            if (!x || !y || (*x == lx && *y == ly)) continue;
            path.Line(*x, *y);
            lx = *x, ly = *y;
        }
    }
}

// A polyline of an overlay curve of line A (indexes from..e) on one image.
static void Overlay(QImage& img, const QColor& c, const BODE_DS* line, const double* values, int count, int from,
                    int e, const TSysDist_Chart_F::Rect& r, double log_min, double freq_scale, double top_value,
                    double scale, int start_y_index = -1)
{
    // A curve may hold fewer points than the line, so the end is cut to its length. A missing
    // array or an empty range draws nothing.
    e = std::min(e, count - 1);
    if (!values || from > e || from < 0) return;
    Chart_Painter p(img);
    p.Pen(c, Qt::SolidLine);
    Pen_Path path{p};
    auto x_of = [&](int i) { return Pixel(r.Left + (line->sys_frq_log[i] - log_min) * freq_scale); };
    auto y_of = [&](int i) { return Pixel(r.Top + (top_value - values[i]) * scale); };
    // The starting height can come from another index than the starting column. DrawFittedCurve
    // passes s with a start of s + 1: for s of 10 the path begins in the column of point 11 at the
    // height of point 10.
    const int yi = start_y_index >= 0 ? start_y_index : from;
    if (const auto x = x_of(from), y = y_of(yi); x && y) path.Move(*x, *y);
    for (int i = from; i <= e; ++i)
        if (const auto x = x_of(i), y = y_of(i); x && y) path.Line(*x, *y);
}

void TSysDist_Chart_F::DrawJTotalCurve(BODE_DS* line)
{
    // The flag is cleared by ResetRangeAndRedraw, so after a range reset this curve stays away
    // until a new fit sets it.
    if (!JTotalResult || !cbJTotalCurve->isChecked() || !JTotalResult->bFitted) return;
    int s = 0, e = 0;
    if (!Range_Of(line, s, e)) return;
    Overlay(imgMag->image, To_QColor(0x4080FF), line, JTotalResult->dModelMag.get(), JTotalResult->nCurveLen, s + 1, e,
            PlotRect, LogFreqMin, FreqScale, MagMax, MagScale);
}

// Draws the fitted model in white on both charts with the scales of the measured curves, so that
// the deviation can be read directly.
void TSysDist_Chart_F::DrawFittedCurve(BODE_DS* line)
{
    if (!CurveFitResult || !CurveFitResult->bFitted) return;
    int s = 0, e = 0;
    if (!Range_Of(line, s, e)) return;
    const int n = CurveFitResult->nCurveLen;
    if (s >= n) return;
    Overlay(imgMag->image, Qt::white, line, CurveFitResult->dModelMag.get(), n, s + 1, e, PlotRect, LogFreqMin,
            FreqScale, MagMax, MagScale, s);
    Overlay(imgPhs->image, Qt::white, line, CurveFitResult->dModelPhs.get(), n, s + 1, e, PlotRect, LogFreqMin,
            FreqScale, PhsMax, PhsScale, s);
}

void TSysDist_Chart_F::DrawSmoothMag(BODE_DS* line)
{
    if (!ckShowSmoothMag->isChecked()) return;
    int s = 0, e = 0;
    if (!Range_Of(line, s, e)) return;
    // Has_Data does not vouch for the smoothed array; Overlay returns at once when it is null.
    Overlay(imgMag->image, To_QColor(0x804000), line, line->sys_mag_smooth.get(), line->nSize, s, e, PlotRect,
            LogFreqMin, FreqScale, MagMax, MagScale);
}

// Marks one valley in red and its peak in blue on the magnitude chart. The column comes from the
// active line's own scale, not the shared one, and PickVibrationPoint uses the same formula, so
// the two must change together.
void TSysDist_Chart_F::DrawVibrationPair(QPainter& p, double vf, double vdb, double pf, double pdb)
{
    BODE_DS* active = Worker ? Worker->Get_Active_Bode() : BodeA;
    const Rect& r = PlotRect;
    // This cast is unchecked, so the caller has to pass a Chart_Painter, as DrawVibrationPoints
    // does.
    auto* cp = static_cast<Chart_Painter*>(&p);
    const QColor bk = To_QColor(Panel_Color(paBKColor));
    const QColor font = To_QColor(Panel_Color(paALineColor));
    p.setBackground(bk);
    for (int k = 0; k < 2; ++k) {
        const double f = k == 0 ? vf : pf;
        const double db = k == 0 ? vdb : pdb;
        // Written as a negation so that NaN is rejected along with zero and negative values, none
        // of which has a usable logarithm.
        if (!(f > 0)) continue;
        const auto x = Pixel(r.Left + (std::log10(f) - active->dMinFrqLog) * active->dScaleFrqLog);
        if (!x) continue;
        cp->Pen(k == 0 ? To_QColor(0x0000FF) : To_QColor(0xFF0000), Qt::SolidLine);
        p.drawLine(*x, r.Top, *x, r.Bottom);
        cp->Text(*x, r.Top - 10,
                 "(" + General(RoundDecimals(2, f)) + ", " + General(RoundDecimals(2, db)) + ")", font);
    }
}

void TSysDist_Chart_F::DrawVibrationPoints(const VibrationPoints& points)
{
    if (!points.dValleyFrq || !points.dPeakFrq || !points.dValleyMag || !points.dPeakMag) return;
    Chart_Painter p(imgMag->image);
    // Stops at two pairs, at the count and at the room of the arrays, whichever comes first.
    for (int i = 0; i < points.nCount && i < 2 && i < points.nRoom; ++i)
        DrawVibrationPair(p, points.dValleyFrq[i], points.dValleyMag[i], points.dPeakFrq[i], points.dPeakMag[i]);
    Update_Images();
}

// The one full redraw, used after each change of range, colour, order or visibility. It returns
// false without a worker or without arrays, and in both cases the old picture stays as it is.
bool TSysDist_Chart_F::DrawBodeImage()
{
    try {
        if (!Worker) return false;
        // Comes first because DrawScale and DrawVibrationPair later ask the worker for the active
        // line.
        BODE_DS* active = Worker->Select_Active_Bode();
        lbTypeInfo->setText(QString::fromStdString(Worker->Get_Info_Text()));
        if (!active->Is_Data_Array_Ready()) return false;
        // The limits have to be fresh before the three shared scales are worked out from them.
        // Line B gets its own update just when it is shown and is not already the active line.
        active->Find_MaxMin();
        active->Calc_Scale();
        if (cbShowBline->isChecked() && Has_Data(BodeB) && active != BodeB) {
            BodeB->Find_MaxMin();
            BodeB->Calc_Scale();
        }
        CalcFreqScale();
        CalcMagScale();
        CalcPhsScale();
        ClearImage();
        DrawScale();
        // The cursor heights belong to the old scales, so they are put off the image until the
        // next mouse move sets them.
        for (BODE_DS* l : {BodeA, BodeB}) l->nCursorMagY = l->nCursorPhsY = -100;
        // The digits name the lines in drawing order, and the later one lies on top: 21 draws B,
        // then A, so A is in front; 12 puts B in front.
        for (int digit : {FrontOrder / 10 % 10, FrontOrder % 10}) {
            if (digit == 2) {
                if (cbShowBline->isChecked() && Has_Data(BodeB)) DrawBode(BodeB, Panel_Color(paBLineColor));
            } else if (cbShowAline->isChecked() && Has_Data(BodeA)) {
                DrawOriginalData(BodeA);
                DrawBode(BodeA, Panel_Color(paALineColor));
            }
        }
        // The overlays describe line A, whatever the front order is, and are drawn after both
        // lines so that neither covers them.
        if (Has_Data(BodeA)) {
            DrawJTotalCurve(BodeA);
            if (Worker->Is_CurveFit_Applicable()) {
                DrawFittedCurve(BodeA);
                DrawSmoothMag(BodeA);
                DrawVibrationPoints(BodeA->vibPoints);
            }
        }
        StatusText.clear();
        if (BodeA->bDataBad) StatusText += "A-Line Data is not perfect! Including lost data!";
        if (BodeB->bDataBad) StatusText += "B-Line Data is not perfect! Including lost data!";
        QPalette pal = stState->palette();
        // Green (0x008000) with no message, red (0x0000FF) when a line is marked bad. The text
        // itself appears as a tool tip.
        pal.setColor(QPalette::Window, To_QColor(StatusText.empty() ? 0x008000 : 0x0000FF));
        stState->setPalette(pal);
        stState->setToolTip(QString::fromStdString(StatusText));
        Update_Images();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
        return false;
    }
}

// Ends a zoom: each line with data finds its range again and loses its cursor. The JTotal fit is
// marked as not fitted, so its curve disappears until it is computed anew.
bool TSysDist_Chart_F::ResetRangeAndRedraw()
{
    for (BODE_DS* l : {BodeA, BodeB})
        if (Has_Data(l)) {
            l->nCursorX = l->nCursorMagY = l->nCursorPhsY = -100;
            l->Find_StartEnd();
        }
    if (JTotalResult) JTotalResult->bFitted = false;
    return DrawBodeImage();
}

void TSysDist_Chart_F::ShowMargins(const FindGainAndPhsMargin& result, bool isLineA)
{
    auto put = [](QLabel* value, QLabel* freq, double v, double f) {
        // The value 5555 shows dashes for both the margin and its frequency, whatever the
        // frequency holds. The comparison is exact, so the result has to carry precisely this
        // number.
        if (v == 5555) {
            value->setText("---");
            freq->setText("---");
        } else {
            value->setText(QString::number(v, 'f', 2));
            freq->setText(QString::number(f, 'f', 2));
        }
    };
    put(isLineA ? stGainMarginA : stGainMarginB, isLineA ? stGainMarginFreqA : stGainMarginFreqB, result.dGainMargin,
        result.dGainMarginFrq);
    put(isLineA ? stPhsMarginA : stPhsMarginB, isLineA ? stPhsMarginFreqA : stPhsMarginFreqB, result.dPhsMargin,
        result.dPhsMarginFrq);
}

// Captions, values and units of both lines go together; a label added to the margin rows in the
// constructor has to be listed here too.
void TSysDist_Chart_F::ShowMarginLabels(bool visible)
{
    for (QLabel* l : {lbGainMarginA, lbGainMarginFreqA, lbPhsMarginA, lbPhsMarginFreqA, lbGainMarginB,
                      lbGainMarginFreqB, lbPhsMarginB, lbPhsMarginFreqB, stGainMarginA, stGainMarginFreqA,
                      stPhsMarginA, stPhsMarginFreqA, stGainMarginB, stGainMarginFreqB, stPhsMarginB,
                      stPhsMarginFreqB, Label8, Label9, lbGainMarginDBA, lbPhaseMarginDegA, Label10, Label11,
                      lbGainMarginDBB, lbPhaseMarginDegB})
        l->setVisible(visible);
}

// ---------------------------------------------------------------------------------------
// interaction

bool TSysDist_Chart_F::PickVibrationPoint(int x)
{
    BODE_DS* line = Worker ? Worker->Get_Active_Bode() : BodeA;
    if (!line) return false;
    VibrationPoints& v = line->vibPoints;
    v.bDragging = 0;
    if (!v.dValleyFrq || !v.dPeakFrq) return false;
    for (int i = 0; i < v.nCount && i < v.nRoom && !v.bDragging; ++i)
        for (int k = 0; k < 2; ++k) {
            const double f = k == 0 ? v.dValleyFrq[i] : v.dPeakFrq[i];
            if (!(f > 0)) continue;
            const auto px = Pixel(PlotRect.Left + (std::log10(f) - line->dMinFrqLog) * line->dScaleFrqLog);
            if (px && x >= *px - 2 && x <= *px + 2) {
                v.bDragging = 1;
                v.bDragValley = k == 0 ? 1 : 0;
                v.nDragIdx = i;
                break;
            }
        }
    return v.bDragging != 0;
}

// Turns a column back into a log frequency and finds the closest sample. With LogFreqMin 1 and 270
// pixels per decade, x of 330 gives (330 - 60) / 270 + 1 = 2, which is 100 Hz. The search relies
// on frequencies in rising order.
int TSysDist_Chart_F::NearestIndex(const BODE_DS* line, int x) const
{
    const double v = (x - PlotRect.Left) / FreqScale + LogFreqMin;
    int s = 0, e = 0;
    Range_Of(line, s, e);
    for (int i = s; i <= e; ++i)
        if (line->sys_frq_log[i] > v) {
            if (i == 0) return 0;
            // The first sample above the value is compared with the one before it; on a tie the
            // higher one is taken. Past the last sample the method returns the end of the range.
            return std::fabs(v - line->sys_frq_log[i - 1]) < std::fabs(line->sys_frq_log[i] - v) ? i - 1 : i;
        }
    return e;
}

// Stores the cursor position of one line and fills its readouts. A value that has no pixel puts
// the cursor at -100, off the image.
void TSysDist_Chart_F::ShowCursor(BODE_DS* line, int k)
{
    if (k < 0 || k >= line->nSize) return;
    const double* phs = line->bViewModifiedPhase && line->sys_phs_mod ? line->sys_phs_mod.get() : line->sys_phs.get();
    const Rect& r = PlotRect;
    line->nCursorX = Pixel(r.Left + (line->sys_frq_log[k] - LogFreqMin) * FreqScale - 4).value_or(-100);
    line->nCursorMagY = Pixel(r.Top + (MagMax - line->sys_mag[k]) * MagScale - 4).value_or(-100);
    line->nCursorPhsY = Pixel(r.Top + (PhsMax - phs[k]) * PhsScale - 4).value_or(-100);
    // Cut, not rounded, to two decimals: 12.349 is shown as 12.34. For line A this text is more
    // than a display, because Chart_Mouse_Up reads it back as the frequency of a dropped vibration
    // point.
    const QString hz = General(std::trunc(line->sys_frq[k] * 100) / 100);
    const QString db = General(std::trunc(line->sys_mag[k] * 100) / 100);
    const QString dg = General(std::trunc(phs[k]));
    if (line->nLineID == 1) stHz->setText(hz), stDb->setText(db), stDg->setText(dg);
    else if (line->nLineID == 2) stHzB->setText(hz), stDbB->setText(db), stDgB->setText(dg);
    stFrqLog->setText(General(line->sys_frq_log[k]));
}

void TSysDist_Chart_F::Draw_Band(const Rect& r)
{
    // A focus rectangle drawn twice at the same place leaves the image as it was.
    for (QImage* img : {&imgMag->image, &imgPhs->image}) {
        QPainter p(img);
        // White combined by exclusive or inverts what lies below it, so the band shows on any
        // chart colour.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(Qt::white, 0, Qt::DotLine));
        p.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
    }
    Update_Images();
}

// Decides what a drag will do. Dragging is set in both cases; the flag in the vibration points
// tells a moved point from a zoom band, so the point has to be tested first.
void TSysDist_Chart_F::Chart_Mouse_Down(int x, int y, const char* handler)
{
    try {
        if (PickVibrationPoint(x)) {
            Dragging = true;
            return;
        }
        BandRect = {x, y, x, y};
        AnchorX = x, AnchorY = y;
        Dragging = true;
        for (BODE_DS* l : {BodeA, BodeB})
            if (Has_Data(l)) l->nCursorX = l->nCursorMagY = l->nCursorPhsY = -100;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), handler, "", __LINE__);
    }
}

void TSysDist_Chart_F::Chart_Mouse_Move(int x, int y, const char* handler)
{
    try {
        if (!Worker) return;
        // While a vibration point is dragged no band is drawn. The code falls through to the
        // cursor part, which keeps the frequency text current for the release.
        if (Dragging && BodeA && !BodeA->vibPoints.bDragging) {
            if (!Has_Data(BodeA)) return;
            // Takes the old band off by drawing it again. The press sets a band of no size without
            // painting it, so the first move has nothing to remove.
            if (BandRect.Right != BandRect.Left || BandRect.Bottom != BandRect.Top) Draw_Band(BandRect);
            // Sorted by size, so that Left is the smaller edge when the mouse goes leftward from
            // the anchor; the zoom counts on this order.
            BandRect = {std::min(AnchorX, x), std::min(AnchorY, y), std::max(AnchorX, x), std::max(AnchorY, y)};
            Draw_Band(BandRect);
            return;
        }
        // Outside the plot the last readouts stay.
        if (x < PlotRect.Left || x > PlotRect.Right) return;
        if (Has_Data(BodeA) && cbShowAline->isChecked()) ShowCursor(BodeA, NearestIndex(BodeA, x));
        if (Has_Data(BodeB) && cbShowBline->isChecked()) ShowCursor(BodeB, NearestIndex(BodeB, x));
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), handler, "", __LINE__);
    }
}

// The zoom of one line to the band's edges vL..vR (log frequencies).
static void Zoom_Line(BODE_DS* line, double vL, double vR)
{
    // With logs 1.0, 1.5, 2.0, 2.5, 3.0 and a band from 1.7 to 2.2, sample 2 is the first above
    // the left edge, so nS becomes 1, and sample 3 is the first above the right edge, so nE
    // becomes 3. The curve thus reaches past both edges. An edge that no sample exceeds leaves its
    // index alone.
    bool left_done = false;
    const int e = std::min(line->nE, line->nSize - 1);
    for (int i = std::max(0, line->nS); i < e; ++i) {
        if (!left_done && line->sys_frq_log[i] > vL) {
            line->nS = std::max(0, i - 1);
            left_done = true;
        }
        if (line->sys_frq_log[i] > vR) {
            line->nE = i;
            break;
        }
    }
}

void TSysDist_Chart_F::Chart_Mouse_Up(int x, int y, const char* handler)
{
    (void)x, (void)y;
    try {
        if (BodeA && BodeA->vibPoints.bDragging) {
            Dragging = false;
            bool ok = false;
            // The frequency is the one last shown for line A, not one computed from the release
            // position. Text that is no number, such as an empty readout, ends in the handler
            // below.
            const double f = stHz->text().toDouble(&ok);
            if (!ok) throw platform::app_error("'" + stHz->text().toStdString() + "' is not a valid floating point value");
            double frq = 0, mag = 0;
            BodeA->Find_Freq_Index(f, frq, mag);
            // The point has to be stored before the fit, which reads the vibration arrays; the
            // physical parameters in turn are computed from the fit's result.
            BodeA->vibPoints.Commit_Dragged_Point(frq, mag);
            if (CurveFitResult && Has_Data(BodeA)) {
                const VibrationPoints& v = BodeA->vibPoints;
                CurveFitResult->Do_Curve_Fitting(BodeA->nPM00, BodeA->nP137, BodeA->nSize, BodeA->sys_frq.get(),
                                                 v.nCount, v.dPeakMag.get(), v.dPeakFrq.get(), v.dValleyMag.get(),
                                                 v.dValleyFrq.get(), BodeA->Get_Load_Inertia(), BodeA->nP249);
                if (PhysParaResult)
                    PhysParaResult->Calc_Physical_Para(CurveFitResult->dParams.get(), CurveFitResult->nOrder,
                                                       BodeA->nSize, BodeA->sys_frq.get());
            }
            DrawBodeImage();
            return;
        }
        // A band must exceed 12 pixels in width or height to count as a zoom: 12 by 12 is taken as
        // a click, 13 by 5 zooms. The height matters just for this test, since the zoom itself
        // uses the left and right edges.
        Dragging = std::abs(BandRect.Right - BandRect.Left) > 12 || std::abs(BandRect.Bottom - BandRect.Top) > 12;
        if (!Dragging) return;
        const double vL = (BandRect.Left - PlotRect.Left) / FreqScale + LogFreqMin;
        const double vR = (BandRect.Right - PlotRect.Left) / FreqScale + LogFreqMin;
        // Both lines are cut at the same frequencies, not at the same indexes, so they stay
        // comparable when their samples lie differently.
        for (BODE_DS* l : {BodeA, BodeB})
            if (Has_Data(l)) Zoom_Line(l, vL, vR);
        // Cleared so that a later release without a new band does not zoom again. The redraw wipes
        // the painted band off the images.
        BandRect = {};
        DrawBodeImage();
        Dragging = false;
    } catch (const std::exception& e) {
        Dragging = false;
        ErrMsg::Log_Err(404, e.what(), handler, "", __LINE__);
    }
}

// Zooms out by adding the current width on both sides, which triples the range until a limit stops
// it: 100 to 200 becomes 0 to 300.
void TSysDist_Chart_F::Chart_Dbl_Click(const char* handler)
{
    try {
        for (BODE_DS* l : {BodeA, BodeB}) {
            if (!l || (l == BodeB && !Has_Data(l))) continue;
            const int w = l->nE - l->nS;
            l->nS -= w;
            l->nE += w;
            if (l->nS < 0) l->nS = 0;
            // The upper bound depends on the device code; the line's own length is applied after
            // it, so the smaller of the two decides.
            const int limit = l->devInf.Get_Dev01_Code() == 0x30005 ? 2048 : 8192;
            if (l->nE >= limit) l->nE = limit;
            // A line shorter than the bound ends at its own last point.
            if (l->nE > l->nSize - 1) l->nE = std::max(0, l->nSize - 1);
            l->nCursorX = l->nCursorMagY = l->nCursorPhsY = -10;
        }
        DrawBodeImage();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), handler, "", __LINE__);
    }
}

void TSysDist_Chart_F::Color_Panel_Click(QFrame* panel)
{
    QColorDialog dlg(To_QColor(Panel_Color(panel)), this);
    dlg.setObjectName("ColorDialog1");
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // Any way out of the dialog other than Ok leaves the colour as it was.
    if (prompt().exec_dialog(dlg) != mr::Ok) return;
    const QColor c = dlg.currentColor();
    // Packs red into the low byte, the reverse of To_QColor: 255, 128, 64 gives 0x4080FF.
    Set_Panel_Color(panel, uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
    // DrawBodeImage gives up before painting when there is no worker or no array. Clearing and
    // drawing the scale here lets the new background, plot or grid colour appear in that case too.
    if (panel == paBKColor || panel == paImgColor || panel == paLineColor) {
        ClearImage();
        DrawScale();
    }
    DrawBodeImage();
}

void TSysDist_Chart_F::SetALinetofront2Click()
{
    FrontOrder = 21;
    DrawBodeImage();
}

void TSysDist_Chart_F::SetBLinetofront2Click()
{
    FrontOrder = 12;
    DrawBodeImage();
}

void TSysDist_Chart_F::ViewModifiedPhase2Click()
{
    if (!BodeA || !BodeB) return;
    // Qt has already toggled the checkable action when this runs, so the mark is set again from
    // line A's flag, read before the flag is flipped.
    ViewModifiedPhase2->setChecked(!BodeA->bViewModifiedPhase);
    BodeA->bViewModifiedPhase = !BodeA->bViewModifiedPhase;
    BodeB->bViewModifiedPhase = !BodeB->bViewModifiedPhase;
    // Also returns both lines to their full search for a range, so a zoom is lost when the phase
    // view changes.
    ResetRangeAndRedraw();
}

void TSysDist_Chart_F::SaveasText2Click()
{
    try {
        if (!Worker) return;
        const bool a = Has_Data(BodeA), b = Has_Data(BodeB);
        // With both lines loaded the user first picks one in a parameter dialog; any result other
        // than 1 cancels the save.
        if (a && b) {
            if (!ParaM_Form_F || ParaM_Form_F->OpenParaDlg(401, static_cast<ST_PARA_DLG_OPT*>(nullptr)) != 1) return;
        }
        QString name = prompt().save_file_name(this, "Save as Text", QString(), "*.txt (*.txt);;ALL (*.*)");
        if (name.isEmpty()) return;
        // An extension is added just when the name has none, so one typed by the user is kept.
        if (QFileInfo(name).suffix().isEmpty()) name += ".txt";
        int line = 1;
        // 1 stands for line A and 2 for line B. A single loaded line decides by itself; otherwise
        // the option from the dialog counts, where index 1 means B and anything else, including a
        // missing form, means A.
        if (b && !a) line = 2;
        else if (a && !b) line = 1;
        else line = ParaM_Form_F && ParaM_Form_F->rgDistSaveOption->ItemIndex() == 1 ? 2 : 1;
        if (Worker->Save_SysDist_As_Text(name.toStdString(), line))
            MyShowMessage(IniCfg::Get_Msg("SysDist", 17, "Save as files OK!"), "");
        else
            MyShowMessage(Worker->Get_Axis_Error_Text(), "");
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::First);
    }
}
