// The ball-bar window: construction, binding, colours, layout and resize, drawing, the
// evaluation and its result labels (see TBallBar_F.h). Pointer handling and point
// inspection are in TBallBar_F_Pointer.cpp.
#include "Scope/TBallBar_F.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

using scopevel::named;
using scopevel::qs;
using scopevel::ss;

namespace ballbar_form {

const char* const FORM = "BallBar_F";

// A rate limit shared by every ball-bar window: re-entry is refused while busy, and an
// event within 300 ms of the last handled one is dropped.
struct Guard {
    // Held for the whole of a handler's work, so a call that comes in from inside that work (a
    // nested event, a modal dialog's loop) returns at once. The handlers clear it on their last
    // line, after their catch blocks, so that a failure cannot leave the limit shut.
    bool busy = false;
    // The tick count in milliseconds of the last event that was carried through. FormResize stores
    // the time its work began, TrackBar1Change the time its work ended.
    uint32_t tick = 0;
    // The unsigned subtraction stays right when the tick counter wraps: with tick = 0xFFFFFFF0 and
    // now = 50 the difference is 66, which is still too soon. A plain comparison of the two values
    // would fail there.
    bool Too_Soon(uint32_t now) const { return now - tick < 300; }
};
// Resizing and the slider have separate limits, so a redraw from the slider does not use up the
// time slot of a resize.
Guard g_resize;
Guard g_trackbar;

// Colours are held as 0x00BBGGRR, with red in the lowest byte. 0xFF8000 is therefore red 0, green
// 128, blue 255: a light blue, not an orange. plColorClick packs the chosen colour the same way
// round.
QColor qcolor_of(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The platform's default text of a real number.
std::string General(double v) { return Str_Printf("%.15g", v); }

// The integer part of a real as text; "--" for one that has none.
std::string Trunc_Text(double v)
{
    // The bound lies just under 2^63 (about 9.22e18); converting a larger real, an infinity or a
    // NaN to long long is undefined. Within it the fraction is cut towards zero, so -3.7 gives
    // "-3".
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return "--";
    return std::to_string(static_cast<long long>(std::trunc(v)));
}

// A colour panel: its colour in the property "color", a click opens the colour dialog.
class Color_Panel : public QLabel {
public:
    // The form is the first parent and also the target of the click. The layout later moves the
    // panel into its group box, which is still inside the form, so form_ stays valid for as long
    // as the panel lives.
    Color_Panel(TBallBar_F* form, const char* name, int32_t color) : QLabel(form), form_(form)
    {
        named(this, "TPanel", name);
        setProperty("color", color);
        // Without this a plain label does not paint the palette's Window colour, and the panel
        // would show no colour at all.
        setAutoFillBackground(true);
        setMinimumSize(40, 18);
        Show();
    }
    // Copies the property "color" into the palette. Setting the property alone changes nothing on
    // the screen, so whoever sets it calls this afterwards, as the constructor and plColorClick
    // do.
    void Show()
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, qcolor_of(property("color").toInt()));
        setPalette(p);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { form_->plColorClick(this); }

private:
    TBallBar_F* form_;
};

// The small swatch put in front of a grid heading to tell which curve the column belongs to.
QPixmap Square(int32_t c)
{
    QPixmap p(10, 10);
    p.fill(qcolor_of(c));
    return p;
}

} // namespace ballbar_form

using ballbar_form::FORM;
using ballbar_form::General;
using ballbar_form::Trunc_Text;

// Spaces around the number are allowed; empty text, "1.5" or a value beyond the range of int
// throws. The caller needs a handler for it: bbDrawBallBarClick turns the exception into its error
// message.
int32_t TBallBar_F::Int_Of(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw platform::app_error("'" + text.toStdString() + "' is not a valid integer value");
    return v;
}

// ---------------------------------------------------------------- the image

TBallBar_Image::TBallBar_Image(TBallBar_F* form) : QLabel(form), form_(form)
{
    // Without tracking Qt sends move events only while a button is held, and imgBallBarMouseMove
    // would not hear of a pointer that merely passes over the picture.
    setMouseTracking(true);
    // With the picture in the top left corner, the label coordinates handed to the mouse handlers
    // are also the picture's pixel coordinates.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The picture follows the label's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // An ignored size policy takes no account of the size hint, so this minimum is what keeps the
    // layout from squeezing the picture to nothing.
    setMinimumSize(200, 150);
}
void TBallBar_Image::mousePressEvent(QMouseEvent* e) { form_->imgBallBarMouseDown(e->pos().x(), e->pos().y()); }
void TBallBar_Image::mouseMoveEvent(QMouseEvent* e) { form_->imgBallBarMouseMove(e->pos().x(), e->pos().y()); }
void TBallBar_Image::mouseReleaseEvent(QMouseEvent* e) { form_->imgBallBarMouseUp(e->pos().x(), e->pos().y()); }
void TBallBar_Image::mouseDoubleClickEvent(QMouseEvent*) { form_->imgBallBarDblClick(); }
// The layout can change the label's size without a change of the window's, so the redraw hangs on
// the label's own event. FormResize decides whether the event is handled or dropped.
void TBallBar_Image::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    form_->FormResize();
}

// ---------------------------------------------------------------- construction

TBallBar_F::TBallBar_F(QWidget* owner) : TBallBar_F(owner, nullptr) {}

// The plot is built on the two canvases, and Plot and the two sets are bound to what lies inside
// the plot, so the canvases have to come first and the plot before its parts. In the body Build
// must run before everything that touches a control.
TBallBar_F::TBallBar_F(QWidget* owner, DEVICE_APP* device)
    : QWidget(owner, Qt::Window),
      canvas_(std::make_unique<Scope_Qt_Canvas>()),
      bmpBackground(std::make_unique<Scope_Qt_Canvas>()),
      plot_(std::make_unique<CBallBar_Plot>(*canvas_, *bmpBackground)),
      Plot(*plot_),
      pDevice(device),
      BallBar_Set1(plot_->BallBar_Set1),
      BallBar_Set2(plot_->BallBar_Set2)
{
    // Closing destroys the window, so a pointer to it must not be kept past the close. closeEvent
    // takes the window off its device before that happens.
    setAttribute(Qt::WA_DeleteOnClose);
    Build();
    Plot.dDisplayScale = Get_DPI_Scale();
    Plot.nCursorIndex = Plot.nBaseIndex = 0;
    PageControl1->setCurrentWidget(tabSettings);
    UI_Show_Debug_Tabs(false);
    bmpBackground->Set_Size(imgBallBar->width(), imgBallBar->height());
    UI_Init_Controls();
    // The rate limit is shared by every window: a window opened just after another one
    // still gets its picture laid out and cleared.
    Calc_Draw_Rect();
    Clear_Canvas();
    FormResize();
}

TBallBar_F::~TBallBar_F() = default;

// Gives null when the device has no ball-bar window registered, or when the registered window is
// of another class.
TBallBar_F* TBallBar_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TBallBar_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::BallBar));
}

// The order counts: the tab control has to exist before its pages, and the settings tab before the
// point tabs, because Build_Point_Tabs moves some controls made for the settings tab onto pages of
// its own.
void TBallBar_F::Build()
{
    vcl::tag_form(this, "TBallBar_F", "BallBar");
    setWindowTitle("BallBar");
    resize(1000, 620);
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* bar = named(new QToolBar(this), "TToolBar", "ToolBar1");
    // Takes the member pointer by reference and fills it, so each call both creates the button and
    // sets the field. With the form as the connection's context, the action cannot run after the
    // form is gone.
    const auto tool = [&](QToolButton*& b, const char* name, const char* hint, auto act) {
        b = named(new QToolButton(bar), "TToolButton", name);
        b->setToolTip(hint);
        b->setText(hint);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, act);
    };
    tool(tbShowAll, "tbShowAll", "Show all", [this] { Tool_Move(0, 0, true); });
    // This button and the drag button only choose what the next mouse action on the picture means:
    // nMouseMode 1 selects a zoom area, 2 drags the display. The mode stays until something sets
    // another, and the cursor shows which is in force.
    tool(tbSelDrawArea, "tbSelDrawArea", "Select zoom area", [this] {
        nMouseMode = 1;
        imgBallBar->setCursor(Qt::ArrowCursor);
    });
    tool(tbDragMove, "tbDragMove", "Using drag to move display area", [this] {
        nMouseMode = 2;
        imgBallBar->setCursor(Qt::OpenHandCursor);
    });
    // Left is +30 in x and up is -30 in y; the diagonal buttons combine these signs, so left-up is
    // (30, -30).
    tool(tbMoveLeft, "tbMoveLeft", "Move Left", [this] { Tool_Move(30, 0); });
    tool(tbMoveRight, "tbMoveRight", "Move Right", [this] { Tool_Move(-30, 0); });
    tool(tbMoveUp, "tbMoveUp", "Move up", [this] { Tool_Move(0, -30); });
    tool(tbMoveDown, "tbMoveDown", "Move down", [this] { Tool_Move(0, 30); });
    tool(tbMoveLeftUp, "tbMoveLeftUp", "move left-up", [this] { Tool_Move(30, -30); });
    tool(tbMoveLeftDown, "tbMoveLeftDown", "move left-down", [this] { Tool_Move(30, 30); });
    tool(tbMoveRightUp, "tbMoveRightUp", "move right up", [this] { Tool_Move(-30, -30); });
    tool(tbMoveRightDown, "tbMoveRightDown", "move right-down", [this] { Tool_Move(-30, 30); });
    tool(ToolButton7, "ToolButton7", "previsou screen", [] {});
    left->addWidget(bar);
    imgBallBar = named(new TBallBar_Image(this), "TImage", "imgBallBar");
    // The constructor measures this label before the window has been shown, so it needs a sensible
    // size now; the layout replaces it later.
    imgBallBar->resize(600, 450);
    left->addWidget(imgBallBar, 1);
    lbMousePos = named(new QLabel(this), "TLabel", "lbMousePos");
    left->addWidget(lbMousePos);
    top->addLayout(left, 1);

    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    // A fixed width here leaves the picture with all the width gained when the window grows.
    PageControl1->setFixedWidth(430);
    top->addWidget(PageControl1);
    Build_Settings_Tab();
    Build_Point_Tabs();
}

// Fills a two-column grid from top to bottom, with row as the next free line: a control that ends
// a line uses row++, one that shares its line uses row. Controls made here but not added to the
// grid stay direct children of the tab, outside the scrolling column.
void TBallBar_F::Build_Settings_Tab()
{
    using ballbar_form::Color_Panel;
    tabSettings = named(new QWidget(PageControl1), "TTabSheet", "tabSettings");
    PageControl1->addTab(tabSettings, "Settings");
    // The settings column is taller than a small screen's work area: it scrolls in its
    // tab, so that the window fits the area and every setting can still be reached.
    auto* sheet = new QVBoxLayout(tabSettings);
    sheet->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(tabSettings);
    scroll->setObjectName("sbSettings");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sheet->addWidget(scroll);
    auto* column = new QWidget(scroll);
    column->setObjectName("paSettings");
    scroll->setWidget(column);
    auto* g = new QGridLayout(column);
    int row = 0;
    // The new widgets start as children of the tab; adding them to the grid moves them into the
    // scrolling column. row advances only with the second widget, so label and field share a line.
    const auto edit = [&](QLineEdit*& e, const char* name, const char* label, const char* text) {
        g->addWidget(new QLabel(label, tabSettings), row, 0);
        e = named(new QLineEdit(text, tabSettings), "TEdit", name);
        g->addWidget(e, row++, 1);
    };
    edit(edPUU_per_um, "edPUU_per_um", "1um=  (PUU)", "1");
    edit(edDiffZoomPercentage, "edDiffZoomPercentage", "Multiple:", "20");
    TrackBar1 = named(new QSlider(Qt::Horizontal, tabSettings), "TTrackBar", "TrackBar1");
    TrackBar1->setRange(1, 200);
    // Set before the signal is connected, so that building the window does not start a calculation
    // through TrackBar1Change.
    TrackBar1->setValue(100);
    g->addWidget(TrackBar1, row++, 0, 1, 2);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    edDiffRatioPercent = named(new QLineEdit("100", tabSettings), "TEdit", "edDiffRatioPercent");
    stRltRatio = named(new QLabel("ratio", tabSettings), "TStaticText", "stRltRatio");
    g->addWidget(stRltRatio, row, 0);
    g->addWidget(edDiffRatioPercent, row++, 1);
    lbMaxRatio = named(new QLabel(tabSettings), "TLabel", "lbMaxRatio");
    g->addWidget(lbMaxRatio, row++, 0, 1, 2);

    grbxCenterSet = new Vcl_Radio_Group("grbxCenterSet", "Center", {"Manually Setting", "Auto Setting"}, tabSettings);
    // Chosen before OnClick is assigned. UI_Init_Controls later calls the handler itself, which
    // brings the three centre fields into line with this choice.
    grbxCenterSet->Set_ItemIndex(1);
    grbxCenterSet->OnClick = [this] { grbxCenterSetClick(); };
    g->addWidget(grbxCenterSet, row++, 0, 1, 2);
    edit(Edit1, "Edit1", "X(um)", "0");
    edit(Edit2, "Edit2", "Y(um)", "0");
    edit(Edit3, "Edit3", "R(um)", "20000");
    lbNowCenter = named(new QLabel(tabSettings), "TLabel", "lbNowCenter");
    lbNowRadius = named(new QLabel(tabSettings), "TLabel", "lbNowRadius");
    lbONRadius = named(new QLabel("Radius(um)", tabSettings), "TLabel", "lbONRadius");
    g->addWidget(lbNowCenter, row, 0);
    g->addWidget(lbNowRadius, row++, 1);
    g->addWidget(lbONRadius, row++, 0);

    cbxMD_Rate = named(new QCheckBox("Manual sample rate (Hz)", tabSettings), "TCheckBox", "cbxMD_Rate");
    edMD_Rate = named(new QLineEdit("200", tabSettings), "TEdit", "edMD_Rate");
    // Matches the unticked box. From then on cbxMD_RateClick keeps the field enabled only while
    // the box is ticked.
    edMD_Rate->setEnabled(false);
    connect(cbxMD_Rate, &QCheckBox::clicked, this, [this] { cbxMD_RateClick(); });
    cmbxCurveMagni = named(new QComboBox(tabSettings), "TComboBox", "cmbxCurveMagni");
    cmbxCurveMagni->addItems({QString::fromUtf8("0=自動產生(同R1)"), QString::fromUtf8("1=輸入R2"),
                              QString::fromUtf8("2=指定放大比例")});
    // The item's index is also the value written to dDiffRatioType, so the order of the items must
    // not change. Index 2 is the only one the drawing uses, as bbDrawBallBarClick selects it again
    // on each run.
    cmbxCurveMagni->setCurrentIndex(2);
    // activated is sent for a choice made by the user, not for setCurrentIndex, so the selection
    // made in code by bbDrawBallBarClick does not run this handler.
    connect(cmbxCurveMagni, &QComboBox::activated, this, [this] { cmbxCurveMagniChange(); });
    g->addWidget(cmbxCurveMagni, row++, 0, 1, 2);
    // One page for each item of the combo box above and in the same order, because
    // cmbxCurveMagniChange uses the item's index as the page's index.
    PageControl3 = named(new QTabWidget(tabSettings), "TPageControl", "PageControl3");
    for (const char* n : {"tsMagni0", "tsMagni1", "tsMagni2"})
        PageControl3->addTab(named(new QWidget(PageControl3), "TTabSheet", n), n);
    g->addWidget(PageControl3, row++, 0, 1, 2);
    cbFindCeterType1 = named(new QComboBox(tabSettings), "TComboBox", "cbFindCeterType1");
    cbFindCeterType1->addItems({"0=Manual", "1=By Max-Min", "2=By Range Max-Min", "3=By Setting", "By Ret-Angle"});
    cbFindCeterType1->setEnabled(false);
    // The box is in no layout, so if visible it would lie over the tab's first row. It only
    // mirrors the way the centre is found; the calculation takes nFindCenterType instead.
    cbFindCeterType1->hide();

    bbDrawBallBar = named(new QPushButton("Draw BallBar", tabSettings), "TBitBtn", "bbDrawBallBar");
    connect(bbDrawBallBar, &QPushButton::clicked, this, [this] { bbDrawBallBarClick(); });
    Button2 = named(new QPushButton("D", tabSettings), "TButton", "Button2");
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    btnSetBallBarOnlineDraw = named(new QPushButton("Online Draw", tabSettings), "TButton", "btnSetBallBarOnlineDraw");
    connect(btnSetBallBarOnlineDraw, &QPushButton::clicked, this, [this] { btnSetBallBarOnlineDrawClick(); });
    g->addWidget(bbDrawBallBar, row, 0);
    g->addWidget(Button2, row++, 1);
    cbxEraseOutside = named(new QCheckBox("Erase outside", tabSettings), "TCheckBox", "cbxEraseOutside");
    cbxEraseOutside->setChecked(true);
    g->addWidget(cbxEraseOutside, row++, 0, 1, 2);
    // Goes through the addresses of the members, so that the loop can store each new label in its
    // field; the names are given afterwards.
    for (QLabel** l : {&stSugestR, &stOG_Rate, &stSize_Set1, &stSize_Set2}) {
        *l = new QLabel(tabSettings);
        g->addWidget(*l, row++, 0, 1, 2);
    }
    named(stSugestR, "TStaticText", "stSugestR");
    named(stOG_Rate, "TStaticText", "stOG_Rate");
    named(stSize_Set1, "TStaticText", "stSize_Set1");
    named(stSize_Set2, "TStaticText", "stSize_Set2");

    GroupBox2 = named(new QWidget(tabSettings), "TGroupBox", "GroupBox2");
    auto* cg = new QGridLayout(GroupBox2);
    // The panel gets the form, not the group box, as its constructor argument because its click
    // calls the form's plColorClick. The layout then moves it into GroupBox2.
    const auto panel = [&](QLabel*& p, const char* name, const char* label, int32_t c, int r) {
        p = new Color_Panel(this, name, c);
        cg->addWidget(new QLabel(label, GroupBox2), r, 0);
        cg->addWidget(p, r, 1);
    };
    panel(palStdCirColr, "palStdCirColr", "Standard circle", 0x008000, 0);
    panel(plBallBarBackColor, "plBallBarBackColor", "Background", 0xFFFFFF, 1);
    panel(plGridLineColor, "plGridLineColor", "Grid", 0x000000, 2);
    panel(palROCcolor, "palROCcolor", "Area color", 0xFFFFFF, 3);
    panel(plBallBarLineColor1, "plBallBarLineColor1", "Set#1", 0xFF00FF, 4);
    panel(plBallBarLineColor2, "plBallBarLineColor2", "Set#2", 0xFF8000, 5);
    g->addWidget(GroupBox2, row++, 0, 1, 2);

    // The 35 rows match the table that UI_Show_BallBar_Info builds. That method also widens the
    // grid to one column of names and one for each data set.
    strgBall = named(new QTableWidget(35, 1, tabSettings), "TStringGrid", "strgBall");
    strgBall->setObjectName("strgBall");
    strgBall->horizontalHeader()->hide();
    strgBall->verticalHeader()->hide();
    strgBall->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(strgBall, row++, 0, 1, 2);
}

// Runs after Build_Settings_Tab, since the end of this method moves the manual rate controls and
// the on-line button, which that method creates.
void TBallBar_F::Build_Point_Tabs()
{
    tabDataPoint = named(new QWidget(PageControl1), "TTabSheet", "tabDataPoint");
    PageControl1->addTab(tabDataPoint, "Data point");
    auto* v = new QVBoxLayout(tabDataPoint);
    StringGrid3 = named(new QTableWidget(1, 5, tabDataPoint), "TStringGrid", "StringGrid3");
    StringGrid3->horizontalHeader()->hide();
    StringGrid3->verticalHeader()->hide();
    StringGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(StringGrid3, 1);
    auto* h = new QHBoxLayout;
    BitBtn1 = named(new QPushButton("<<", tabDataPoint), "TBitBtn", "BitBtn1");
    edPT_idx = named(new QLineEdit("0", tabDataPoint), "TEdit", "edPT_idx");
    BitBtn2 = named(new QPushButton(">>", tabDataPoint), "TBitBtn", "BitBtn2");
    h->addWidget(new QLabel("Assign Point", tabDataPoint));
    h->addWidget(BitBtn1);
    h->addWidget(edPT_idx);
    h->addWidget(BitBtn2);
    v->addLayout(h);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    tabData2 = named(new QWidget(PageControl1), "TTabSheet", "tabData2");
    PageControl1->addTab(tabData2, "Data");
    tabDaraArray = named(new QWidget(PageControl1), "TTabSheet", "tabDaraArray");
    PageControl1->addTab(tabDaraArray, "Data Array");
    auto* a = new QVBoxLayout(tabDaraArray);
    auto* ah = new QHBoxLayout;
    Button1 = named(new QPushButton("show Ball DS", tabDaraArray), "TButton", "Button1");
    BitBtn4 = named(new QPushButton("<<500", tabDaraArray), "TBitBtn", "BitBtn4");
    Edit4 = named(new QLineEdit("0", tabDaraArray), "TEdit", "Edit4");
    BitBtn3 = named(new QPushButton("500>>", tabDaraArray), "TBitBtn", "BitBtn3");
    Label7 = named(new QLabel(tabDaraArray), "TLabel", "Label7");
    // The list needs its type spelled out: the pointers are of different widget classes, and the
    // loop cannot deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, BitBtn4, Edit4, BitBtn3, Label7}) ah->addWidget(w);
    a->addLayout(ah);
    StringGrid2 = named(new QTableWidget(2, 5, tabDaraArray), "TStringGrid", "StringGrid2");
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    a->addWidget(StringGrid2, 1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(StringGrid2, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { StringGrid2SelectCell(row); });

    tabProperty = named(new QWidget(PageControl1), "TTabSheet", "tabProperty");
    PageControl1->addTab(tabProperty, "Property");
    tabOnlineDraw = named(new QWidget(PageControl1), "TTabSheet", "tabOnlineDraw");
    PageControl1->addTab(tabOnlineDraw, "Online Draw");
    TabSheet1 = named(new QWidget(PageControl1), "TTabSheet", "TabSheet1");
    PageControl1->addTab(TabSheet1, "Old");
    tabRate = named(new QWidget(PageControl1), "TTabSheet", "tabRate");
    PageControl1->addTab(tabRate, "Rate");
    // The manual sample rate and the on-line drawing's button live on their own tabs,
    // which the window never shows; left on the settings tab outside its layout they lay
    // over its first row.
    auto* rate = new QHBoxLayout(tabRate);
    for (QWidget* w : std::initializer_list<QWidget*>{cbxMD_Rate, edMD_Rate}) {
        w->setParent(tabRate);
        rate->addWidget(w);
    }
    rate->addStretch(1);
    auto* online = new QVBoxLayout(tabOnlineDraw);
    btnSetBallBarOnlineDraw->setParent(tabOnlineDraw);
    online->addWidget(btnSetBallBarOnlineDraw);
    online->addStretch(1);
}

// Handlers are called by hand at the end because the starting values were set without a signal.
// The colour panels must exist by now, as Get_Line_Color reads the heading swatches' colours from
// them.
void TBallBar_F::UI_Init_Controls()
{
    const int widths[] = {35, 80, 80, 120, 120};
    for (int c = 0; c < 5; ++c) StringGrid3->setColumnWidth(c, widths[c]);
    const char* heads[] = {"", "", "", "   #Set1(um)", "   #Set2(um)"};
    // Creates the cells that the next two statements decorate; item() gives null for a cell that
    // was never set.
    for (int c = 0; c < 5; ++c) StringGrid3->setItem(0, c, new QTableWidgetItem(heads[c]));
    StringGrid3->item(0, 3)->setData(Qt::DecorationRole, ballbar_form::Square(Get_Line_Color(0)));
    StringGrid3->item(0, 4)->setData(Qt::DecorationRole, ballbar_form::Square(Get_Line_Color(1)));
    cmbxCurveMagniChange();
    grbxCenterSetClick();
}

// Besides showing pages, this picks the form of the result table: UI_Show_BallBar_Info takes a
// visible tabDaraArray as the sign to list the detailed figures.
void TBallBar_F::UI_Show_Debug_Tabs(bool show)
{
    for (QWidget* t : {tabData2, tabDaraArray, tabProperty}) PageControl1->setTabVisible(PageControl1->indexOf(t), show);
    // These three pages stay hidden whatever is passed in.
    for (QWidget* t : {tabOnlineDraw, TabSheet1, tabRate}) PageControl1->setTabVisible(PageControl1->indexOf(t), false);
    edDiffRatioPercent->setVisible(show);
    stRltRatio->setVisible(show);
}

void TBallBar_F::grbxCenterSetClick()
{
    const bool manual = grbxCenterSet->ItemIndex() == 0;
    for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setEnabled(manual);
}

void TBallBar_F::cbxMD_RateClick() { edMD_Rate->setEnabled(cbxMD_Rate->isChecked()); }

// The index is -1 when nothing is selected, and the page is then left as it is.
void TBallBar_F::cmbxCurveMagniChange()
{
    const int i = cmbxCurveMagni->currentIndex();
    if (i >= 0 && i < PageControl3->count()) PageControl3->setCurrentIndex(i);
}

// ---------------------------------------------------------------- lifecycle

void TBallBar_F::FormActivate()
{
    GroupBox2->setProperty("caption", QString());
    UI_Load_Language();
}

// The general captions are loaded first, then the four row names of the result grid, under the
// keys "strgBall.0.1" to "strgBall.0.4" with English defaults. UI_Show_BallBar_Info reads the same
// keys, because it rebuilds the grid.
void TBallBar_F::UI_Load_Language()
{
    IniCfg_Caption::LoadCaption(this, FORM);
    static const char* const defs[] = {"Center X", "Center Y", "Standard R", "Curve R"};
    for (int r = 1; r <= 4; ++r) {
        const std::string t = IniCfg::Get_Caption(FORM, "strgBall.0." + std::to_string(r), defs[r - 1]);
        strgBall->setItem(r, 0, new QTableWidgetItem(qs(t)));
    }
    const QString cap = lbONRadius->text();
    const int cut = cap.indexOf('(');
    // Drops the unit from the caption: "Radius(um)" becomes "Radius". A caption without a bracket
    // gives -1 and stays whole, so running this on every activation does no harm.
    if (cut >= 0) lbONRadius->setText(cap.left(cut));
}

// The window leaves the device's list before Qt deletes it. Clearing pDevice also makes
// Is_BallBar_Ready and Is_Scope_Running answer false from here on.
void TBallBar_F::closeEvent(QCloseEvent* e)
{
    if (pDevice) pDevice->Remove_Form(Device_Form_Kind::BallBar);
    pDevice = nullptr;
    e->accept();
}


// ---------------------------------------------------------------- binding

bool TBallBar_F::Setup_LinkObj(DEVICE_APP* device, TScopeVel_F* scope)
{
    try {
        pDevice = device;
        pScopeForm = scope;
        pScopeWorker = scope ? scope->Get_Scope_Worker() : nullptr;
        Plot.pScopeForm = scope;
        // Drops the watch on the scope bound before. Otherwise the end of that older window would
        // clear the pointers that now belong to the new one.
        disconnect(scope_gone_);
        if (scope) {
            // A scope window gone without a word leaves no pointer behind.
            scope_gone_ = connect(scope, &QObject::destroyed, this, [this] {
                Plot.pScopeForm = nullptr;
                pScopeWorker = nullptr;
            });
        }
        CSCOPE_CONTOUR_WORKER* cw = scope ? scope->Get_Contour_Worker() : nullptr;
        // Without a scope or a contour worker the result is false, but the device and scope
        // pointers above have already been replaced; the data sets keep their former binding.
        if (!cw) return false;
        // Chart 0 feeds the first set and chart 1 the second; further charts are ignored. A
        // missing chart leaves its set as it was.
        for (int32_t i = 0; i < cw->Get_XY_Chart_Count() && i < 2; ++i) {
            CCBALLBAR& set = i == 1 ? BallBar_Set2 : BallBar_Set1;
            const CCXYCHART* chart = cw->Get_XY_Chart(i);
            if (!chart) continue;
            // A set counts as used only if its chart is shown. The calculation and redraw loops
            // skip unused sets.
            set.bUsed = chart->bShow;
            set.pCH_X = chart->pCH_X;
            set.pCH_Y = chart->pCH_Y;
            set.nStart = chart->x_start;
            set.nEnd = chart->x_end;
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::First);
        return false;
    }
}

// Works on the window registered for the device, which need not be this object, and gives false
// when there is none.
bool TBallBar_F::Clear_BallBar_Data()
{
    TBallBar_F* w = Of_Device(pDevice);
    if (!w) return false;
    const int32_t n = w->Get_BallBar_Count();
    for (int32_t i = 0; i < n; ++i)
        if (CCBALLBAR* s = w->Get_BallBar_Set(i)) s->Clear();
    return true;
}

bool TBallBar_F::Is_BallBar_Ready() { return pDevice && Get_BallBar_Set(BALLBAR_SET_ANY); }

// Each test guards the next: a device, its link, the link open, and only then the question whether
// the scope is running. bbDrawBallBarClick uses the answer to choose between on-line and off-line
// drawing.
bool TBallBar_F::Is_Scope_Running() const
{
    if (!pDevice) return false;
    BASE_COMM* link = pDevice->Get_Comm();
    return link && link->Is_Open() && pDevice->Is_Comm_Scope_Running();
}

// ---------------------------------------------------------------- colours and drawing

int32_t TBallBar_F::Get_Line_Color(int32_t index) const
{
    // Index 1 is the second set; every other index gives the first set's colour.
    return (index == 1 ? plBallBarLineColor2 : plBallBarLineColor1)->property("color").toInt();
}

// The controls are where the colours and the erase option are kept; the plot holds a copy. The
// clearing and drawing methods here call this first, so a changed panel takes effect with the next
// picture.
void TBallBar_F::Apply_Colors()
{
    BallBar_Colors& c = Plot.Colors;
    c.StdCircle = palStdCirColr->property("color").toInt();
    c.Back = plBallBarBackColor->property("color").toInt();
    c.Grid = plGridLineColor->property("color").toInt();
    c.Area = palROCcolor->property("color").toInt();
    c.Line1 = Get_Line_Color(0);
    c.Line2 = Get_Line_Color(1);
    Plot.bEraseOutside = cbxEraseOutside->isChecked();
}

// Cancelling leaves panel and picture untouched. Otherwise the colour is packed with red lowest,
// so (0, 128, 255) becomes 0xFF8000, and the curves are redrawn without being calculated again.
void TBallBar_F::plColorClick(QLabel* panel)
{
    const int32_t c = panel->property("color").toInt();
    QColorDialog dlg(ballbar_form::qcolor_of(c), this);
    dlg.setObjectName("ColorDialog1");
    if (prompt().exec_dialog(dlg) != QDialog::Accepted) return;
    const QColor x = dlg.currentColor();
    panel->setProperty("color", x.red() | x.green() << 8 | x.blue() << 16);
    // The cast holds because the caller is Color_Panel's own mouse handler, which passes itself. A
    // label of another class must not be handed to this method.
    static_cast<ballbar_form::Color_Panel*>(panel)->Show();
    DrawBallBar();
}

// The plot draws into canvas_, and the label shows a copy of it. Until this runs the screen keeps
// the previous picture, so each change of the canvas has to end here.
void TBallBar_F::Refresh_Image() { imgBallBar->setPixmap(QPixmap::fromImage(canvas_->Image())); }

const QImage& TBallBar_F::Plot_Image() const { return canvas_->Image(); }

void TBallBar_F::Save_Background() { Plot.Save_Background(); }

void TBallBar_F::Clear_Canvas()
{
    Apply_Colors();
    Plot.Clear_Canvas();
    Refresh_Image();
}

// The size is the label's, not the window's: the toolbar and the tabs take their share of the
// window.
void TBallBar_F::Calc_Draw_Rect() { Plot.Calc_Draw_Rect(imgBallBar->width(), imgBallBar->height()); }

void TBallBar_F::DrawBallBar()
{
    Apply_Colors();
    Plot.DrawBallBar();
    Refresh_Image();
}

void TBallBar_F::DrawBallBar_Online(int32_t count)
{
    Apply_Colors();
    Plot.DrawBallBar_Online(count);
    // When the scope window has gone, the curve is still drawn into the canvas, but neither the
    // result labels nor the visible picture are renewed.
    if (!Plot.pScopeForm) return;
    UI_Show_BallBar_Info();
    Refresh_Image();
}

// Fits the drawing area to the label, recalculates the sets for it and redraws. An event refused
// by the limit is dropped, not postponed: after one handled at 0 ms, one at 100 ms does nothing
// and one at 320 ms is handled.
void TBallBar_F::FormResize()
{
    using ballbar_form::g_resize;
    if (!imgBallBar || g_resize.busy) return;
    const uint32_t now = platform::tick_count();
    if (g_resize.Too_Soon(now)) return;
    g_resize.busy = true;
    try {
        Calc_Draw_Rect();
        // The calculation follows the new drawing area, so it must come after Calc_Draw_Rect and
        // before the drawing. Sets that are unused or have no data range are passed over.
        for (CCBALLBAR* s : {&BallBar_Set1, &BallBar_Set2})
            if (s->Has_Data_Range() && s->bUsed) s->CalcBallBar();
        DrawBallBar();
        // Reached only on success, so after an exception the next resize is not held back by the
        // time limit.
        g_resize.tick = now;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::First);
    } catch (...) {
        ErrMsg::Log_Err(400, "UNKE", ErrMsg::Name_At::First);
    }
    g_resize.busy = false;
}

// ---------------------------------------------------------------- results

void TBallBar_F::Fill_Grid(QTableWidget* g, const std::vector<std::vector<std::string>>& cells)
{
    // The column count comes from the first row, so the rows should be of equal length; an empty
    // table gives no columns. setItem deletes the item it replaces, swatch included, so
    // decorations have to be set again after each fill.
    g->setRowCount(int(cells.size()));
    g->setColumnCount(cells.empty() ? 0 : int(cells.front().size()));
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) g->setItem(int(r), int(c), new QTableWidgetItem(qs(cells[r][c])));
}

void TBallBar_F::UI_Show_BallBar_Info()
{
    const int32_t n = Get_BallBar_Count();
    const CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
    // Shows the centre and radius found by the calculation; they mean something only with
    // automatic centring, and in manual mode the labels are emptied. With automatic centring but
    // no data set the previous text stays.
    if (grbxCenterSet->ItemIndex() == 1 && q) {
        const double puu = q->dPUU_per_um;
        // Lengths in a set are in PUU, and dividing by PUU per um gives micrometres, cut to whole
        // numbers: 2507 at 10 PUU per um shows as 250.
        lbNowCenter->setText(qs("(" + Trunc_Text(q->dCX / puu) + ", " + Trunc_Text(q->dCY / puu) + ")(um)"));
        lbNowRadius->setText(qs("(" + Trunc_Text(q->dRadius1 / puu) + " um)"));
    } else if (grbxCenterSet->ItemIndex() == 0) {
        lbNowCenter->clear();
        lbNowRadius->clear();
    }
    // Row 0 holds the headings and column 0 the names. The detailed list needs 23 rows below the
    // heading, so 35 is enough; a longer list than 34 would need this number raised.
    std::vector<std::vector<std::string>> cells(35, std::vector<std::string>(size_t(n + 1)));
    if (n >= 1) cells[0][1] = "  Ballbar1";
    if (n >= 2) cells[0][2] = "  Ballbar2";
    const bool engineering = PageControl1->isTabVisible(PageControl1->indexOf(tabDaraArray));
    for (int32_t i = 0; i < n; ++i) {
        const CCBALLBAR* s = Get_BallBar_Set(i);
        const size_t c = size_t(i + 1);
        if (engineering) {
            // These figures go out exactly as stored, without conversion to micrometres, unlike
            // those of the plain table. The order of the pairs is the order of the rows.
            const std::pair<const char*, double> rows[] = {
                {"Center dCX", s->dCX},         {"Center dCY", s->dCY},         {"R1", s->dRadius1},
                {"R2", s->dRadius2},            {"dDiffZoomRatio", s->dDiffZoomRatio},
                {"dR2MinRVal", s->dR2MinRVal},  {"dR2MaxRVal", s->dR2MaxRVal},  {"dR2MinRDiff", s->dR2MinRDiff},
                {"dR2MaxRDiff", s->dR2MaxRDiff}, {"dR2_MinRX", s->dR2_MinRX},   {"dR2_MaxRX", s->dR2_MaxRX},
                {"dR2_MinRY", s->dR2_MinRY},    {"dR2_MaxRY", s->dR2_MaxRY},    {"dR2_MinOGX", s->dR2_MinOGX},
                {"dR2_MaxOGX", s->dR2_MaxOGX},  {"dR2_MinOGY", s->dR2_MinOGY},  {"dR2_MaxOGY", s->dR2_MaxOGY},
                {"dMinDrawX", s->dMinDrawX},    {"dMaxDrawX", s->dMaxDrawX},    {"dMinDrawY", s->dMinDrawY},
                {"dMaxDrawY", s->dMaxDrawY},    {"dSumDiffX", s->dSumDiffX},    {"dSumDiffY", s->dSumDiffY}};
            for (size_t r = 0; r < std::size(rows); ++r) {
                cells[r + 1][0] = rows[r].first;
                cells[r + 1][c] = General(rows[r].second);
            }
        } else {
            const double puu = s->dPUU_per_um;
            const double v[] = {s->dCX, s->dCY, s->dRadius1, s->dRadius2};
            // A radius of 200000 at 10 PUU per um appears as "20000.0000 um".
            for (int r = 0; r < 4; ++r) cells[size_t(r + 1)][c] = Str_Printf("%0.4f um", v[r] / puu);
        }
    }
    if (!engineering) {
        static const char* const defs[] = {"Center X", "Center Y", "Standard R", "Curve R"};
        for (int r = 1; r <= 4; ++r)
            cells[size_t(r)][0] = IniCfg::Get_Caption(FORM, "strgBall.0." + std::to_string(r), defs[r - 1]);
    }
    Fill_Grid(strgBall, cells);
    // Done after Fill_Grid, which has just replaced the heading cells. Column 1 belongs to colour
    // index 0, and only two line colours exist.
    for (int32_t c = 1; c <= n && c <= 2; ++c)
        strgBall->item(0, c)->setData(Qt::DecorationRole, ballbar_form::Square(Get_Line_Color(c - 1)));
}

void TBallBar_F::Show_Error(const std::string& main, const std::string& detail) { MyShowMessage(main, detail); }

// Reads and checks the settings, hands them to each used set, calculates, draws and then fills in
// the result labels. Every entry is parsed before the first set is changed, so a bad one throws
// with the sets still as they were.
void TBallBar_F::bbDrawBallBarClick()
{
    try {
        const bool online = Is_Scope_Running();
        Button2->setText(online ? "on line draw" : "off line draw");
        const int32_t n = Get_BallBar_Count();
        const double puu = MyStrToFloat(ss(edPUU_per_um->text()));
        // A scale that is no positive number would turn every length into no number.
        if (!std::isfinite(puu) || puu <= 0) throw platform::app_error("The PUU per um must be a number above 0!");
        double cx = 0, cy = 0, radius = 0;
        // -1 tells the sets that no rate was entered by hand. The field is parsed only if the box
        // is ticked, so leftover text in it cannot cause an error otherwise.
        const int32_t manual_rate = cbxMD_Rate->isChecked() ? Int_Of(edMD_Rate->text()) : -1;
        cmbxCurveMagni->setCurrentIndex(2);
        const double m = MyStrToFloat(ss(edDiffZoomPercentage->text()));
        if (!std::isfinite(m) || m == 0) throw platform::app_error("The multiple must be a number other than 0!");
        // The sets take the inverse of the multiple: 20 gives 0.05. This is why a multiple of zero
        // is refused above.
        const double ratio = 1.0 / m;
        edDiffRatioPercent->setText(qs(General(ratio)));
        const bool manual_centre = grbxCenterSet->ItemIndex() == 0;
        if (manual_centre) {
            // The fields are in micrometres and the sets in PUU: the default radius of 20000 at 10
            // PUU per um becomes 200000.
            cx = MyStrToFloat(ss(Edit1->text())) * puu;
            cy = MyStrToFloat(ss(Edit2->text())) * puu;
            radius = MyStrToFloat(ss(Edit3->text())) * puu;
        } else {
            cbFindCeterType1->setCurrentIndex(4);
        }
        for (int32_t i = 0; i < n; ++i) {
            CCBALLBAR* set = Get_BallBar_Set(i);
            if (!set || !set->bUsed) continue;
            set->dPUU_per_um = puu;
            set->dDiffRatioType = cmbxCurveMagni->currentIndex();
            set->dDiffZoomRatio = ratio;
            set->nRateHz = manual_rate;
            if (manual_centre) {
                // 0 uses the centre and radius entered, 4 has the set find its own; both numbers
                // are the positions of the matching entries in cbFindCeterType1.
                set->nFindCenterType = 0;
                set->Set_Center_Radius(cx, cy, radius);
            } else {
                set->nFindCenterType = 4;
            }
            // The on-line set-up gets the current drawing area and has to come before CalcBallBar.
            // With automatic centring the centre and radius passed are all zero.
            if (online)
                set->Setup_Online_Draw(cx, cy, radius, Plot.nDrawWidth, Plot.nDrawHeight, Plot.rcDraw.L, Plot.rcDraw.T,
                                       Plot.rcDraw.R, Plot.rcDraw.B);
            set->CalcBallBar();
            // Called after each set's calculation, so the last call comes when every used set has
            // its new figures. The drawing after the loop relies on that.
            Calc_Common_Draw_Range();
        }
        DrawBallBar();
        CCBALLBAR* q = Get_BallBar_Set(BALLBAR_SET_ANY);
        // Thrown only after drawing, so without data the picture is still renewed before the
        // message appears. Below this point q is not null.
        if (!q) throw platform::app_error("No data set holds ball-bar data!");
        // Without an inward deviation every multiple keeps the curve clear of the centre.
        lbMaxRatio->setText(q->dR2MinRDiff == 0 ? QString("(max:--)")
                                                : qs("(max:" + Trunc_Text(q->Calc_Max_Zoom_Ratio()) + ")"));
        stSugestR->setText(qs("Recommend R=" + Trunc_Text(q->dRadius1)));
        UI_Show_BallBar_Info();
        stOG_Rate->setText(qs(std::to_string(q->nOrigRateHz) + " : data sample rate."));
        stSize_Set1->setText(qs("[" + std::to_string(q->nSamples) + "] : original data size.  [" +
                                std::to_string(q->nPoints) + "] : filtered data size"));
    } catch (const std::exception& e) {
        Show_Error("Draw Ballbar error!", e.what());
    }
}

// Turns the slider into a multiple, writes it into the field and runs the draw button's handler,
// which reads it back from there. A change refused by the limit alters neither the field nor the
// picture.
void TBallBar_F::TrackBar1Change()
{
    using ballbar_form::g_trackbar;
    if (g_trackbar.busy) return;
    if (g_trackbar.Too_Soon(platform::tick_count())) return;
    g_trackbar.busy = true;
    try {
        const int p = TrackBar1->value();
        // The lower half gives fractions and the upper half whole multiples: 50 is 0.5, 100 is 1,
        // 101 is also 1, and 120 is 20. The slider starts at 1, so the result is never zero.
        const double m = p <= 100 ? p / 100.0 : double(p - 100);
        cmbxCurveMagni->setCurrentIndex(2);
        edDiffZoomPercentage->setText(qs(General(m)));
        const uint32_t t0 = platform::tick_count();
        bbDrawBallBarClick();
        const uint32_t t1 = platform::tick_count();
        Add_Msg_Time("BB time=" + std::to_string(t1 - t0));
        // Taken after the redraw, so a slow calculation is followed by a full 300 ms of rest
        // rather than at once by the next change waiting in the queue.
        g_trackbar.tick = t1;
    } catch (...) {
    }
    g_trackbar.busy = false;
}

void TBallBar_F::btnSetBallBarOnlineDrawClick()
{
    // Cleared first, so that the old curve is gone even if an entry is refused and nothing new is
    // drawn.
    Clear_Canvas();
    bbDrawBallBarClick();
}

// Reports the first set's figures as stored, in PUU, whereas the labels beside the picture show
// micrometres.
void TBallBar_F::Button2Click()
{
    const CCBALLBAR& s = BallBar_Set1;
    Add_Msg_Time("Center=(dCX, dCY)=(" + General(s.dCX) + ", " + General(s.dCY) + ") R=" + General(s.dRadius1) + ":%i" +
                 s.Get_Roundness_Text(0));
}
