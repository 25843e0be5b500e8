// The X-Y chart frame: its controls, the drawing steps the scope window calls and the
// mouse on the X-Y plot.
#include "Scope/ScopeVel_XY.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace scopevel;
using namespace scopevel_xy;

namespace {

// Makes one sunken, right-aligned number box that reads "0" until a value arrives. The background
// goes through Paint_Panel, which takes red from the low byte: 0x808000 gives red 0, green 128,
// blue 128.
QLabel* Value_Text(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel("0", parent), "TStaticText", name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Paint_Panel(l, 0x808000);   // teal
    l->setMinimumWidth(60);
    return l;
}

} // namespace

// The canvases are made here, but the plots get their pImage pointers only in Setup, so Setup must
// run before anything is drawn. The contour worker is a member of the frame, so its address stays
// valid for the plot as long as the frame lives.
TScopr_XY_Chart_Frame::TScopr_XY_Chart_Frame(QWidget* owner, int32_t mode) : QWidget(owner)
{
    setObjectName("Scopr_XY_Chart_Frame");
    canvas_xy_ = std::make_unique<Scope_Qt_Canvas>();
    canvas_ball_ = std::make_unique<Scope_Qt_Canvas>();
    Build_Form();
    graph_xy_.pContourWorker = &contour_;
    // The mode is not stored. Its lasting effect is whether Panel10 is hidden, which
    // Take_Set_Panel later tests to decide where the sets' show flags and colours come from.
    if (mode == 2) UI_Show_Contour_Panel();
    else UI_Hide_Contour_Panel();
    contour_.Set_Load_File_Ok(true);
}

// The plots go before the contour worker they read.
TScopr_XY_Chart_Frame::~TScopr_XY_Chart_Frame() = default;

// Builds the controls by hand. Each widget is given a Qt parent, which deletes it, so the members
// are plain pointers that must not be deleted here. paALL2 has the stretch factor and takes
// whatever height the fixed-height paALL3 leaves.
void TScopr_XY_Chart_Frame::Build_Form()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    paRight = named(new QWidget(this), "TPanel", "paRight");
    Paint_Panel(paRight, 0x00FFFF);
    top->addWidget(paRight);
    auto* right = new QVBoxLayout(paRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(1);

    paALL2 = named(new QWidget(paRight), "TPanel", "paALL2");
    right->addWidget(paALL2, 1);
    auto* l2 = new QVBoxLayout(paALL2);
    l2->setContentsMargins(0, 0, 0, 0);
    imgALL2 = named(new QLabel(paALL2), "TImage", "imgALL2");
    imgALL2->setMinimumSize(120, 120);
    imgALL2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, Qt reports mouse moves only while a button is held, and the plot would not
    // follow a free pointer.
    imgALL2->setMouseTracking(true);
    imgALL2->installEventFilter(this);
    l2->addWidget(imgALL2, 1);
    // The check box is a child of the picture and in no layout, so it floats over the plot and
    // Do_Resize has to place it.
    cbALL2 = named(new QCheckBox("cbSCP", imgALL2), "TCheckBox", "cbALL2");
    cbALL2->setChecked(true);
    // The clicked signal is used, not toggled, so a setChecked from code does not run the handler.
    connect(cbALL2, &QCheckBox::clicked, this, [this] { cbALL2Click(); });

    Panel10 = named(new QWidget(paALL2), "TPanel", "Panel10");
    Panel10->setFixedHeight(84);
    l2->addWidget(Panel10);
    auto* l10 = new QHBoxLayout(Panel10);
    l10->setContentsMargins(2, 2, 2, 2);
    // Builds one set's group and hands the new widgets back through references to the member
    // pointers. It captures locals by reference, so it must not outlive this function.
    auto set_box = [&](const char* caption, QCheckBox*& show, const char* show_name, QLabel*& color,
                       const char* color_name, int32_t clr, QLabel*& vx, const char* vx_name, QLabel*& vy,
                       const char* vy_name) {
        auto* g = new QGroupBox(caption, Panel10);
        auto* gl = new QHBoxLayout(g);
        show = named(new QCheckBox(caption, g), "TCheckBox", show_name);
        show->setChecked(true);
        color = named(new QLabel(g), "TPanel", color_name);
        color->setFixedSize(20, 20);
        Paint_Panel(color, clr);
        // A QLabel has no clicked signal, so the colour panel's mouse release is caught in
        // eventFilter, which opens the colour dialog.
        color->installEventFilter(this);
        vx = Value_Text(g, vx_name);
        vy = Value_Text(g, vy_name);
        gl->addWidget(show);
        gl->addWidget(color);
        gl->addWidget(new QLabel("X : ", g));
        gl->addWidget(vx);
        gl->addWidget(new QLabel("Y : ", g));
        gl->addWidget(vy);
        l10->addWidget(g);
    };
    // The colours are in 0x00BBGGRR order: 0x000080 is a dark red, and the second set's 0x008080
    // is red and green at 128 each, an olive.
    set_box("Set 1: Command Position [PUU]", cbxXYChartShow1, "cbxXYChartShow1", paXYChart_F1_Color,
            "paXYChart_F1_Color", 0x000080, stF1_Val_X, "stF1_Val_X", stF1_Val_Y, "stF1_Val_Y");
    set_box("Set 2: Feedback Position [PUU]", cbxXYChartShow2, "cbxXYChartShow2", paXYChart_F2_Color,
            "paXYChart_F2_Color", 0x008080, stF2_Val_X, "stF2_Val_X", stF2_Val_Y, "stF2_Val_Y");
    connect(cbxXYChartShow1, &QCheckBox::clicked, this, [this] { cbxXYChartShow1Click(); });
    auto* ge = new QGroupBox("Ec_sim", Panel10);
    auto* gel = new QHBoxLayout(ge);
    auto* pos = new QLabel("Pos:", ge);
    pos->hide();
    stContourErrX = Value_Text(ge, "stContourErrX");
    stContourErrX->hide();
    stContourErrY = Value_Text(ge, "stContourErrY");
    palContourColor = named(new QLabel(ge), "TPanel", "palContourColor");
    palContourColor->setFixedSize(20, 20);
    Paint_Panel(palContourColor, 0x00FF00);
    palContourColor->installEventFilter(this);
    cbxContourErrShow = named(new QCheckBox("Contour Error ", ge), "TCheckBox", "cbxContourErrShow");
    // The tick matters although the box is hidden: DrawXYchart tests it before it draws the
    // contour, so clearing it here would suppress the contour.
    cbxContourErrShow->setChecked(true);
    cbxContourErrShow->hide();
    gel->addWidget(pos);
    gel->addWidget(stContourErrX);
    gel->addWidget(new QLabel("Val : ", ge));
    gel->addWidget(stContourErrY);
    gel->addWidget(palContourColor);
    gel->addWidget(cbxContourErrShow);
    l10->addWidget(ge);

    paALL3 = named(new QWidget(paRight), "TPanel", "paALL3");
    paALL3->setFixedHeight(171);
    right->addWidget(paALL3);
    auto* l3 = new QVBoxLayout(paALL3);
    l3->setContentsMargins(0, 0, 0, 0);
    imgALL3 = named(new QLabel(paALL3), "TImage", "imgALL3");
    imgALL3->installEventFilter(this);
    l3->addWidget(imgALL3);
    cbALL3 = named(new QCheckBox("cbSCP", imgALL3), "TCheckBox", "cbALL3");
    connect(cbALL3, &QCheckBox::clicked, this, [this] { cbALL3Click(); });
    paALL3->hide();

    // The developers' test panel: its buttons drive the plot's arrow drawing by hand.
    paTest = named(new QWidget(this), "TPanel", "paTest");
    paTest->setAccessibleName("test panel");
    auto* lt = new QHBoxLayout(paTest);
    // The four edits are the arguments of the "Arc_Arrow" button, in order. Its handler captures
    // this array by value, which copies the pointers; they stay valid because paTest owns the
    // edits. Text that is not a whole number is read as 0.
    QLineEdit* e[4];
    const char* init[4] = {"20", "222", "120", "66"};
    for (int i = 0; i < 4; ++i) lt->addWidget(e[i] = new QLineEdit(init[i], paTest));
    auto button = [&](const char* caption, auto fn) {
        auto* b = new QPushButton(caption, paTest);
        lt->addWidget(b);
        connect(b, &QPushButton::clicked, this, fn);
    };
    button("clean", [this] { graph_xy_.ClearCanvas(); Show_Images(); });
    button("draw arrow", [this] { graph_xy_.Draw_Arrow(); Show_Images(); });
    button("auto test ", [this] { graph_xy_.Draw_Arrow(); Show_Images(); });
    button("Arc_Arrow", [this, e] {
        graph_xy_.Draw_Arc_Arrow(e[0]->text().toInt(), e[1]->text().toInt(), e[2]->text().toInt(),
                                 e[3]->text().toInt());
        Show_Images();
    });
    paTest->hide();
}

// Connects the frame to its device and window, both of which are borrowed and may be null. The
// owner's scope worker is read once, at this call, so a worker replaced later needs another Setup.
void TScopr_XY_Chart_Frame::Setup(DEVICE_APP* device, IScope_UI_Form_Class* owner)
{
    pDevice = device;
    pOwner = owner;
    contour_.Set_Scope_Worker(owner ? owner->Get_Scope_Worker() : nullptr);
    graph_xy_.Attach(owner);
    graph_ball_.Attach(owner);
    // The plot draws this frame's chart sets whatever the owner answers.
    graph_xy_.pContourWorker = &contour_;
    graph_xy_.pImage = canvas_xy_.get();
    graph_ball_.pImage = canvas_ball_.get();
}

// Sets count from 0: set 0 writes the F1 boxes and set 1 the F2 boxes, while another index is
// ignored. Both labels are chosen by the same tests, so checking vx covers vy too.
void TScopr_XY_Chart_Frame::UI_Show_Set_Values(int32_t set, int32_t x, int32_t y)
{
    QLabel* vx = set == 0 ? stF1_Val_X : set == 1 ? stF2_Val_X : nullptr;
    QLabel* vy = set == 0 ? stF1_Val_Y : set == 1 ? stF2_Val_Y : nullptr;
    if (!vx) return;
    vx->setText(QString::number(x));
    vy->setText(QString::number(y));
}

const QImage& TScopr_XY_Chart_Frame::XY_Image() const { return canvas_xy_->Image(); }

// Copies the canvases to the labels; a drawing step is not seen until this runs. The ball picture
// is skipped while its panel is not on screen.
void TScopr_XY_Chart_Frame::Show_Images()
{
    canvas_xy_->Show_On(imgALL2);
    if (paALL3->isVisible()) canvas_ball_->Show_On(imgALL3);
}

// The default argument is evaluated where Fail is called, so the logged line is the caller's. It
// returns false so that a catch block can log and leave in one statement.
bool TScopr_XY_Chart_Frame::Fail(const char* op, const std::exception& e, const std::source_location& where)
{
    const std::string name = std::string("TScopr_XY_Chart_Frame::") + op;
    ErrMsg::Log_Err(400, e.what(), name, "", int(where.line()));
    ErrMsg::Last_Msg_Text = e.what();
    return false;
}

// Redraws the whole X-Y plot when flags is 0 or contains DRAW_XY_CHART; other flags are a
// successful no-op. The order matters: size, clear, grid, then curves on top. The clear, grid and
// chart steps catch their own exceptions, so a failure in one does not stop the next and is not
// reflected in this return value.
bool TScopr_XY_Chart_Frame::DrawDSPData(int32_t flags)
{
    try {
        if (flags != 0 && !(flags & DRAW_XY_CHART)) return true;
        // The square leaves room for the numbers of the sets it is about to show.
        if (contour_.Is_XY_Data_Ready()) Take_Set_Panel();
        graph_xy_.Do_Resize();
        ClearCanvas(DRAW_XY_CHART);
        DrawBackGridLine();
        DrawXYchart();
        return true;
    } catch (const std::exception& e) {
        return Fail("DrawDSPData", e);
    }
}

bool TScopr_XY_Chart_Frame::DrawXYchart()
{
    try {
        // The contour goes down first, so the sets' curves are drawn over it. The scale is drawn
        // last, even when neither kind of data is ready.
        if (contour_.Is_Contour_Ready() && cbxContourErrShow->isChecked()) graph_xy_.Draw_XY_Contour();
        if (contour_.Is_XY_Data_Ready()) {
            // Taken again because this method is public and can be called without DrawDSPData
            // having done it.
            Take_Set_Panel();
            graph_xy_.Draw_XY_Chart();
        }
        graph_xy_.DrawXYchartScale();
        Show_Images();
        return true;
    } catch (const std::exception& e) {
        // Shows what was drawn before the failure, so the label does not keep an older picture
        // than the canvas.
        Show_Images();
        return Fail("DrawXYchart", e);
    }
}

void TScopr_XY_Chart_Frame::Take_Set_Panel()
{
    // isVisibleTo asks whether the panel itself is hidden within this frame, not whether the
    // window is on screen, so the flags are taken even before the window is shown. With the panel
    // hidden, the sets keep the flags and colours they already have.
    if (!Panel10->isVisibleTo(this)) return;
    contour_.XYChart1.bShow = cbxXYChartShow1->isChecked();
    contour_.XYChart2.bShow = cbxXYChartShow2->isChecked();
    contour_.XYChart1.clrLine = paXYChart_F1_Color->property("color").toInt();
    contour_.XYChart2.clrLine = paXYChart_F2_Color->property("color").toInt();
}

// Adds to the existing picture without clearing it or redrawing the grid. The tool page's grid is
// updated only if the owner really is the scope window and has that page; a null owner simply
// fails the cast.
bool TScopr_XY_Chart_Frame::DrawXYchart_Dynamic(int32_t n)
{
    try {
        graph_xy_.Draw_Dynamic_Area(n);
        Show_Images();
        if (auto* form = dynamic_cast<TScopeVel_F*>(pOwner))
            if (TScope_Page_XYchart_F* page = form->XYchart_Page()) page->Update_OnlineDraw_Info();
        return true;
    } catch (const std::exception& e) {
        return Fail("DrawXYchart_Dynamic", e);
    }
}

bool TScopr_XY_Chart_Frame::DrawBackGridLine()
{
    try {
        graph_xy_.DrawBackGridLine();
        Show_Images();
        return true;
    } catch (const std::exception& e) {
        return Fail("DrawBackGridLine", e);
    }
}

// Recomputes both sets' scaling from the plot's current size and rectangle. It draws nothing, so a
// redraw has to follow for the change to be seen.
bool TScopr_XY_Chart_Frame::ResetDraw()
{
    try {
        const Scope_Rect& r = graph_xy_.SCRLOC;
        for (CCXYCHART* set : {&contour_.XYChart1, &contour_.XYChart2})
            set->Calculate_d_X_d_Y(graph_xy_.nPlotWidth, graph_xy_.nPlotHeight, r.L, r.T, r.R, r.B);
        return true;
    } catch (const std::exception& e) {
        return Fail("ResetDraw", e);
    }
}

// Has no handler of its own: an exception from the cursor drawing reaches the caller.
void TScopr_XY_Chart_Frame::Mouse_Move(int32_t index)
{
    graph_xy_.Draw_XY_Cursor_Line(index);
    Show_Images();
}

bool TScopr_XY_Chart_Frame::Calc_Ec_sim_Value()
{
    try {
        int32_t index = 0;
        double value = 0;
        // When no value is available the labels keep their previous text and the call still
        // succeeds. A value of 1.5 is shown as 1.500000.
        if (contour_.Get_Current_Ec_sim_Value(index, value)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%0.6f", value);
            stContourErrX->setText(QString::number(index));
            stContourErrY->setText(buf);
        }
        return true;
    } catch (const std::exception& e) {
        return Fail("Calc_Ec_sim_Value", e);
    }
}

bool TScopr_XY_Chart_Frame::ClearCanvas(int32_t flags)
{
    try {
        // Flags of 0 clear both plots; otherwise each plot has its own bit, 0x08 being the ball
        // plot's.
        if (flags == 0 || (flags & DRAW_XY_CHART)) graph_xy_.ClearCanvas();
        if (flags == 0 || (flags & 0x08)) graph_ball_.ClearCanvas();
        Show_Images();
        return true;
    } catch (const std::exception& e) {
        return Fail("ClearCanvas", e);
    }
}

bool TScopr_XY_Chart_Frame::Do_Resize()
{
    try {
        // The lower limits keep the canvases usable while the labels are hidden or not yet laid
        // out: a label of 80 by 300 gives a canvas of 120 by 300. The canvases are sized before
        // the plots that point to them.
        const QSize s2 = imgALL2->size().expandedTo(QSize(120, 120));
        canvas_xy_->Set_Size(s2.width(), s2.height());
        const QSize s3 = imgALL3->size().expandedTo(QSize(60, 60));
        canvas_ball_->Set_Size(s3.width(), s3.height());
        graph_xy_.Do_Resize();
        graph_ball_.Do_Resize();
        // The small check box in the plot's top right corner, its caption whole.
        cbALL2->adjustSize();
        // With a picture 400 wide and a box 60 wide, x is 340. The floor of 0 keeps the start of
        // the box visible when the picture is narrower than it.
        cbALL2->move(std::max(0, imgALL2->width() - cbALL2->width()), 0);
        return true;
    } catch (const std::exception& e) {
        return Fail("Do_Resize", e);
    }
}

void TScopr_XY_Chart_Frame::UI_Show_Contour_Panel() { Panel10->show(); }
void TScopr_XY_Chart_Frame::UI_Hide_Contour_Panel() { Panel10->hide(); }

void TScopr_XY_Chart_Frame::imgALL2MouseDown(int32_t x, int32_t y) { graph_xy_.OnMouseDown(x, y); }

void TScopr_XY_Chart_Frame::imgALL2MouseMove(int32_t x, int32_t y)
{
    // While the link streams, the plot belongs to the on-line drawing.
    if (pDevice && pDevice->Is_Comm_Scope_Running()) return;
    graph_xy_.OnMouseMove(x, y);
    Show_Images();
}

void TScopr_XY_Chart_Frame::imgALL2MouseUp()
{
    try {
        // OnMouseUp comes first and bDragging is read after it, so the plot must leave that flag
        // for this method to clear. The zoom rectangle counts only if it was a drag.
        graph_xy_.OnMouseUp(false);
        if (graph_xy_.bDragging) {
            const Scope_Rect& z = graph_xy_.rcZoom;
            // If the worker does not accept the rectangle, nothing is redrawn.
            if (contour_.Calc_Draw_Area(z.L, z.T, z.R, z.B)) {
                graph_xy_.Draw_Contour_Marker(true);
                DrawDSPData(DRAW_XY_CHART);
            }
        }
        graph_xy_.bDragging = false;
    } catch (const std::exception& e) {
        // Cleared on failure too, or the next plain click would be handled as the end of a drag.
        graph_xy_.bDragging = false;
        Fail("imgALL2MouseUp", e);
    }
}

// Qt sends press, release, double-click, release, so imgALL2MouseUp runs both before and after
// this handler.
void TScopr_XY_Chart_Frame::imgALL2DblClick()
{
    try {
        if (contour_.Calc_ZoomIn_Area()) DrawDSPData(DRAW_XY_CHART);
    } catch (const std::exception& e) {
        Fail("imgALL2DblClick", e);
    }
}

void TScopr_XY_Chart_Frame::cbxXYChartShow1Click() { DrawDSPData(DRAW_XY_CHART); }

void TScopr_XY_Chart_Frame::paColorClick(QLabel* panel)
{
    QColorDialog dlg(QColor(Rgb_Of(panel->property("color").toInt())), this);
    dlg.setObjectName("ColorDialog1");
    if (prompt().exec_dialog(dlg) != QDialog::Accepted) return;
    const QColor c = dlg.currentColor();
    // Packs the colour back into 0x00BBGGRR: red 255, green 128, blue 0 gives 255 + 32768 = 33023,
    // or 0x0080FF.
    const int32_t color = c.red() | c.green() << 8 | c.blue() << 16;
    Paint_Panel(panel, color);
    // The contour colour is copied to the plot here; the two set colours stay in the panel's
    // property until the redraw reads them through Take_Set_Panel.
    if (panel == palContourColor) graph_xy_.clrContour = color;
    DrawDSPData(DRAW_XY_CHART);
}

void TScopr_XY_Chart_Frame::palContourColorClick() { paColorClick(palContourColor); }

// Shares the height while cbALL3 is ticked. With paRight 600 high, paALL3 gets 300 if cbALL2 is
// ticked and 540 if not, and the layout gives paALL2 the rest.
void TScopr_XY_Chart_Frame::cbALL2Click()
{
    if (!cbALL3->isChecked()) return;
    paALL3->setFixedHeight(cbALL2->isChecked() ? paRight->height() / 2 : paRight->height() - 60);
}

// The counterpart for the lower panel, acting only while cbALL2 is ticked: of 600, paALL3 gets 300
// when ticked, or a strip of 30 that still holds its check box.
void TScopr_XY_Chart_Frame::cbALL3Click()
{
    if (!cbALL2->isChecked()) return;
    paALL3->setFixedHeight(cbALL3->isChecked() ? paRight->height() / 2 : 30);
}

void TScopr_XY_Chart_Frame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // paALL2Resize. A whole redraw reads every queue: while the link streams, the window's
    // notices draw the new points (under the queue read guard) and a resize waits for them.
    if (pOwner && !(pDevice && pDevice->Is_Comm_Scope_Running())) DrawDSPData(DRAW_ALL);
}

// Receives the events of the pictures and colour panels, which are plain labels. Picture events
// are passed on after handling; a release on a colour panel is consumed. The button is not tested,
// so any mouse button acts.
bool TScopr_XY_Chart_Frame::eventFilter(QObject* o, QEvent* e)
{
    if (o == imgALL2) {
        // Only a mouse event is read as one: the picture gets every other kind too.
        auto* m = dynamic_cast<QMouseEvent*>(e);
        // An event that is not a mouse event is mapped to None and falls to the default case, so m
        // is never used while null.
        switch (m ? e->type() : QEvent::None) {
        case QEvent::MouseButtonPress: imgALL2MouseDown(m->position().toPoint().x(), m->position().toPoint().y()); break;
        case QEvent::MouseMove: imgALL2MouseMove(m->position().toPoint().x(), m->position().toPoint().y()); break;
        case QEvent::MouseButtonRelease: imgALL2MouseUp(); break;
        case QEvent::MouseButtonDblClick: imgALL2DblClick(); break;
        default: break;
        }
    } else if (o == imgALL3 && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        graph_ball_.OnMouseDown(m->position().toPoint().x(), m->position().toPoint().y());
    } else if (e->type() == QEvent::MouseButtonRelease &&
               (o == paXYChart_F1_Color || o == paXYChart_F2_Color || o == palContourColor)) {
        paColorClick(static_cast<QLabel*>(o));
        return true;
    }
    return QWidget::eventFilter(o, e);
}
