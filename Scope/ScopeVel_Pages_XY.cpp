// The "X-Y Chart" tool page.
#include "Scope/ScopeVel_XY.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"
#include "Scope/Scope_ds_2d.h"
#include "Scope/TBallBar_F.h"
#include "device/DEVICE_APP.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace scopevel;

// Builds the tool page on which two X-Y chart sets and a ball-bar plot are switched on, and
// implements the scope window's side of the same feature. Ticking the X-Y box notifies the window,
// which creates and shows the chart pane, and then the page creates its settings frames. A later
// notification copies the settings from those frames into the chart sets held by the pane's
// contour worker, redraws, and runs the ball-bar step if its box is ticked. Page and window share
// the set index, so frame n must describe chart set n.
TScope_Page_XYchart_F::TScope_Page_XYchart_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    setObjectName("Scope_Page_XYchart_F");
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* boxes = new QHBoxLayout;
    cbxEnableXY = named(new QCheckBox("Enable XY-Chart", this), "TCheckBox", "cbxEnableXY");
    cbxEnableBallbar = named(new QCheckBox("Enable Ballbar", this), "TCheckBox", "cbxEnableBallbar");
    boxes->addWidget(cbxEnableXY);
    boxes->addWidget(cbxEnableBallbar);
    top->addLayout(boxes);
    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    top->addWidget(PageControl1, 1);

    // The page widget is created without a parent because addTab hands it to the tab widget. The
    // order of these calls is the order of the tabs.
    auto sheet = [this](const char* name, const char* caption) {
        auto* w = named(new QWidget, "TTabSheet", name);
        PageControl1->addTab(w, caption);
        return w;
    };
    tsSet1 = sheet("tsSet1", "Set#1");
    tsSet2 = sheet("tsSet2", "Set#2");
    // Create_One_XY_Set_UI_Frame adds its frame through tab->layout(), so both set tabs need a
    // layout before the first tick of the X-Y box.
    for (QWidget* s : {tsSet1, tsSet2}) new QVBoxLayout(s);
    QWidget* settings = sheet("tsSettings", "Settings");
    FlowPanel1 = named(new QWidget(settings), "TFlowPanel", "FlowPanel1");
    (new QVBoxLayout(settings))->addWidget(FlowPanel1);

    QWidget* ball = sheet("tsBallbar", "Ballbar");
    auto* bl = new QVBoxLayout(ball);
    auto* group = new QGroupBox("BallBar", ball);
    auto* gl = new QVBoxLayout(group);
    bbRrawBallBar = named(new QPushButton("Draw BallBar", group), "TBitBtn", "bbRrawBallBar");
    // Starts disabled to match the unticked Ballbar box; cbxEnableBallbarClick then makes it
    // follow the box.
    bbRrawBallBar->setEnabled(false);
    gl->addWidget(bbRrawBallBar);
    bl->addWidget(group);
    for (const char* n : {"stBallBar1", "stBallBarInf"}) {
        // The std::string on the right makes this compare the text; two bare const char* values
        // would compare addresses.
        auto* t = named(new QLabel(n == std::string("stBallBarInf") ? QString::fromUtf8("BallBar相關資訊：") : QString(),
                                   ball),
                        "TStaticText", n);
        t->hide();
        bl->addWidget(t);
    }
    cbxOnlyShowSelectedCH = named(new QCheckBox("Only show selected CH", ball), "TCheckBox", "cbxOnlyShowSelectedCH");
    cbxOnlyShowSelectedCH->hide();
    bl->addWidget(cbxOnlyShowSelectedCH);
    bl->addStretch();

    QWidget* info = sheet("tsInformation", "Information");
    StringGrid1 = named(new QTableWidget(info), "TStringGrid", "StringGrid1");
    (new QVBoxLayout(info))->addWidget(StringGrid1);

    // The simulator sheet's values and buttons have no action.
    tsSimulator = sheet("tsSimulator", "Simulator");
    auto* sl = new QVBoxLayout(tsSimulator);
    for (const char* v : {"0", "0.0001", "20000", "0", "0", "20000", "0"}) sl->addWidget(new QLineEdit(v, tsSimulator));
    for (const char* b : {"setup circle", "setup ellipse", "Set Sawtooth Type"})
        sl->addWidget(new QPushButton(b, tsSimulator));

    // An engineering sheet: the window's Alt+D shows it.
    UI_Show_Simulator_Tab(false);

    // QCheckBox::clicked is not emitted by setChecked, so code that ticks a box itself must also
    // call the handler, as UI_Show_XY_Chart_Page does.
    connect(cbxEnableXY, &QCheckBox::clicked, this, [this] { cbxEnableXYClick(); });
    connect(cbxEnableBallbar, &QCheckBox::clicked, this, [this] { cbxEnableBallbarClick(); });
    connect(bbRrawBallBar, &QPushButton::clicked, this, [this] { bbRrawBallBarClick(); });
}

// The frames are deleted here, ahead of the QWidget base destructor. A deleted child removes
// itself from its parent, so Qt does not delete it a second time.
TScope_Page_XYchart_F::~TScope_Page_XYchart_F() { Free_XY_Set_UI_Frame(); }

void TScope_Page_XYchart_F::cbxEnableXYClick()
{
    // Type 1 makes the window build and show the chart pane, without which Get_XY_Set_DS fails.
    // The frames are created once: with none, sets 0 and 1 are made; with one, just set 1; with
    // two, nothing. So frames_[0] exists below in every case.
    if (pScope_Form) pScope_Form->Notify_XY_Chart_Action(0, 1);
    if (frames_.empty()) {
        Create_One_XY_Set_UI_Frame(0);
        Create_One_XY_Set_UI_Frame(1);
    } else if (frames_.size() == 1) {
        Create_One_XY_Set_UI_Frame(1);
    }
    // The first set is enabled with the page and its frame opens (its range is left as
    // it is: a stop spans a range still empty over the capture).
    frames_[0]->cbxEnable->setChecked(true);
    frames_[0]->Fold(false);
}

void TScope_Page_XYchart_F::cbxEnableBallbarClick() { bbRrawBallBar->setEnabled(cbxEnableBallbar->isChecked()); }
bool TScope_Page_XYchart_F::Is_XY_Chart_Enabled() const { return cbxEnableXY->isChecked(); }
bool TScope_Page_XYchart_F::Is_Ballbar_Enabled() const { return cbxEnableBallbar->isChecked(); }

// The new frame goes to the end of frames_ whatever n is, so callers must create sets in order 0,
// 1 for n to stay a valid index into the list.
bool TScope_Page_XYchart_F::Create_One_XY_Set_UI_Frame(int32_t n)
{
    auto* f = new TScope_XYChart_CH_UI_Frame(FlowPanel1);
    f->setObjectName(qs("XYChart_ch_ui_" + std::to_string(n)));
    f->move(1, n * 220);
    f->Set_XY_Set_Index(n);
    f->Adjust_UI_XY_Layout();
    f->Set_Scope_Form(pScope_Form);
    f->UI_Show_CH_Source();
    if (n == 0 || n == 1) {
        f->Set_Set_Color(n == 0 ? 0xFF00FF : 0xFF8000);
        QWidget* tab = n == 0 ? tsSet1 : tsSet2;
        // setParent hides the widget as it moves it to the tab, so show() has to follow.
        f->setParent(tab);
        tab->layout()->addWidget(f);
        f->show();
    }
    frames_.push_back(f);
    return true;
}

bool TScope_Page_XYchart_F::Free_XY_Set_UI_Frame()
{
    for (TScope_XYChart_CH_UI_Frame* f : frames_) delete f;
    // The list must be emptied with the deletion, since the lookups below test an index against
    // its size alone.
    frames_.clear();
    return true;
}

// An index outside the list raises an error instead of returning null: with two frames, 0 and 1
// pass and 2 fails. The window's method of the same name checks the range first and returns null.
TScope_XYChart_CH_UI_Frame* TScope_Page_XYchart_F::Get_XY_Set_UI_Frame(int32_t n) const
{
    if (n < 0 || n >= int32_t(frames_.size())) fail_with("out of index!");
    return frames_[size_t(n)];
}

// The chart set belongs to the pane's contour worker, not to this page. A missing pane is an
// error, but the returned pointer may itself be null, so callers that use it must test it.
CCXYCHART* TScope_Page_XYchart_F::Get_XY_Set_DS(int32_t n) const
{
    TScopr_XY_Chart_Frame* f = pScope_Form ? pScope_Form->XY_Chart_Frame() : nullptr;
    if (!f) fail_with("The XY-Chart graph frame is NULL!");
    return f->Contour_Worker().Get_XY_Chart(n);
}

int32_t TScope_Page_XYchart_F::Get_XY_Set_Color(int32_t n) const { return Get_XY_Set_UI_Frame(n)->Get_Set_Color(); }

// Either returns true or raises an error. The text of the last failure is compared in
// Fetch_All_Settings, so the two strings must be changed together.
bool TScope_Page_XYchart_F::Get_XY_Set_Settings(int32_t n)
{
    TScope_XYChart_CH_UI_Frame* f = n >= 0 && n < int32_t(frames_.size()) ? frames_[size_t(n)] : nullptr;
    if (!f) fail_with("The XY-chart UI object is NULL!");
    CCXYCHART* ds = Get_XY_Set_DS(n);
    if (!ds) fail_with("The XY-Chart DS object is NULL!");
    if (!f->UI_Get_Setting_To_XYCHART(ds)) fail_with("Getting XY-chart settings failed!");
    return true;
}

bool TScope_Page_XYchart_F::Fetch_All_Settings()
{
    for (size_t i = 0; i < frames_.size(); ++i) {
        // Stays false when the refusal is caught below, which leads to the error that names the
        // set: a refusal by the second one gives "Fetching XY-Chart[1] setting failed!". Sets
        // before it have already been updated by then.
        bool ok = false;
        try {
            ok = Get_XY_Set_Settings(int32_t(i));
        } catch (const platform::app_error& e) {
            // A missing frame or chart set is reported as it is; a refused set by its index.
            if (std::string(e.what()) != "Getting XY-chart settings failed!") throw;
        }
        if (!ok) fail_with("Fetching XY-Chart[" + std::to_string(i) + "] setting failed!");
    }
    return true;
}

void TScope_Page_XYchart_F::Span_Empty_Ranges_Over_Capture()
{
    for (TScope_XYChart_CH_UI_Frame* f : frames_) f->Span_Empty_Range_Over_Capture();
}

void TScope_Page_XYchart_F::Update_OnlineDraw_Info()
{
    for (size_t i = 0; i < frames_.size(); ++i) Get_XY_Set_DS(int32_t(i));
}

void TScope_Page_XYchart_F::Show_XYchart_Info()
{
    // Column 0 holds the names and column i + 1 the values of set i, so two frames give three
    // columns. Rows 1 to 12 are filled; rows 13 and 14 stay blank.
    const int cols = int(frames_.size()) + 1;
    StringGrid1->clear();
    StringGrid1->setColumnCount(cols);
    StringGrid1->setRowCount(15);
    auto put = [this](int r, int c, const QString& t) { StringGrid1->setItem(r, c, new QTableWidgetItem(t)); };
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < cols; ++c) put(r, c, QString());
    if (cols > 1) put(0, 1, "XY-Chart#1");
    if (cols > 2) put(0, 2, "XY-Chart#2");
    // These names and the values in v below are matched by position alone, so an entry added or
    // moved in one must be changed likewise in the other.
    const char* names[12] = {"bFirstDrawPT", "nQueAbsPos", "bFirstDataIn", "dMaxXF", "dMinXF", "dMaxYF",
                             "dMinYF",       "nDiffBig",   "dMinX",        "dMaxX",  "dMinY",  "dMaxY"};
    for (int r = 0; r < 12; ++r) put(r + 1, 0, names[r]);
    TScopr_XY_Chart_Frame* f = pScope_Form ? pScope_Form->XY_Chart_Frame() : nullptr;
    // Without a chart pane the grid keeps its headings and names, with empty value cells.
    if (!f) return;
    for (int i = 0; i + 1 < cols; ++i) {
        const CCXYCHART* x = f->Contour_Worker().Get_XY_Chart(i);
        if (!x) continue;
        const auto n = [](long long v) { return QString::number(v); };
        const auto d = [](double v) { return QString::number(v, 'g', 15); };
        const QString v[12] = {n(x->bFirstDrawPT), n(x->nQueAbsPos), n(x->bFirstDataIn), d(x->dMaxXF),
                               d(x->dMinXF),       d(x->dMaxYF),     d(x->dMinYF),       n(x->nDiffBig),
                               d(x->dMinX),        d(x->dMaxX),      d(x->dMinY),        d(x->dMaxY)};
        for (int r = 0; r < 12; ++r) put(r + 1, i + 1, v[r]);
    }
}

// Unlike Get_XY_Set_DS, this passes quietly over a missing pane or chart set, so it can be called
// before the X-Y chart was ever shown.
void TScope_Page_XYchart_F::Reset_XY_Charts()
{
    TScopr_XY_Chart_Frame* f = pScope_Form ? pScope_Form->XY_Chart_Frame() : nullptr;
    if (!f) return;
    for (int32_t i = 0; i < int32_t(frames_.size()); ++i)
        if (CCXYCHART* x = f->Contour_Worker().Get_XY_Chart(i)) x->Unlink_CH();
}

void TScope_Page_XYchart_F::UI_Show_Simulator_Tab(bool shown)
{
    // The tab is found by its widget, so its position may change. Hiding it keeps the sheet and
    // its contents.
    PageControl1->setTabVisible(PageControl1->indexOf(tsSimulator), shown);
}

// The device's ball-bar window, bound to this scope window's charts, evaluates them.
void TScope_Page_XYchart_F::bbRrawBallBarClick()
{
    // This call comes before the lookup, and the window is looked up afresh on each click. If
    // there is still none, nothing is drawn; otherwise it is linked to this scope window before it
    // draws.
    DEVICE_APP::BallbarNodeClick(pDevice);
    TBallBar_F* b = TBallBar_F::Of_Device(pDevice);
    if (!b) return;
    b->Setup_LinkObj(pDevice, pScope_Form);
    b->show();
    b->bbDrawBallBarClick();
}

// ---------------- the scope window's side of the X-Y charts ----------------

CSCOPE_CONTOUR_WORKER* TScopeVel_F::Get_Contour_Worker()
{
    // Null until UI_Show_XY_Chart_Frame has created the pane.
    return pXY_Chart_Frame ? &pXY_Chart_Frame->Contour_Worker() : nullptr;
}

IScope_XY_Chart_Frame* TScopeVel_F::Get_XY_Chart_Frame() { return pXY_Chart_Frame; }

IScope_XY_Set_UI_Frame* TScopeVel_F::Get_XY_Set_UI_Frame(int32_t n)
{
    if (!pPage_XYchart || n < 0 || n >= pPage_XYchart->XY_Set_UI_Frame_Count()) return nullptr;
    return pPage_XYchart->Get_XY_Set_UI_Frame(n);
}

int32_t TScopeVel_F::Get_XY_Chart_Color(int32_t n)
{
    // The range is tested here because the page's own getter raises an error for a bad index;
    // callers get white instead.
    if (!pPage_XYchart || n < 0 || n >= pPage_XYchart->XY_Set_UI_Frame_Count()) return 0xFFFFFF;
    return pPage_XYchart->Get_XY_Set_Color(n);
}

bool TScopeVel_F::Is_XY_Chart_Enabled() const { return pPage_XYchart && pPage_XYchart->Is_XY_Chart_Enabled(); }

bool TScopeVel_F::Is_Ballbar_Enabled() const
{
    // The first test also proves that pPage_XYchart is not null, so it must stay ahead of the last
    // one. The result can be false while the page's box is ticked, namely when the device has no
    // ball-bar window.
    return Is_XY_Chart_Enabled() && TBallBar_F::Of_Device(pDevice) && pPage_XYchart->Is_Ballbar_Enabled();
}

bool TScopeVel_F::UI_Show_XY_Chart_Frame(int32_t mode)
{
    paRight->show();
    // Beside the plot the X-Y pane would get only what its contents ask for, too narrow for
    // a chart and its scale numbers; the contour window sets its own width.
    if (mode != 2) paRight->setMinimumWidth(300);
    // Created once and reused, so the mode reaches the constructor on the first call only; a later
    // call with another mode can still raise the minimum width above.
    if (!pXY_Chart_Frame) pXY_Chart_Frame = new TScopr_XY_Chart_Frame(paRight, mode);
    auto* l = paRight->layout() ? paRight->layout() : new QVBoxLayout(paRight);
    l->setContentsMargins(0, 0, 0, 0);
    // The method may run many times, and this test keeps the pane from being added to the layout
    // again.
    if (l->indexOf(pXY_Chart_Frame) < 0) l->addWidget(pXY_Chart_Frame);
    pXY_Chart_Frame->move(0, 0);
    pXY_Chart_Frame->show();
    pXY_Chart_Frame->Setup(pDevice, this);
    pXY_Chart_Frame->Do_Resize();
    pXY_Chart_Frame->Graph_XY().ClearCanvas();
    pXY_Chart_Frame->ClearCanvas(DRAW_XY_CHART);
    return true;
}

void TScopeVel_F::UI_Show_XY_Chart_Page(bool enable_xy, bool enable_ballbar)
{
    // The tool form is opened before the page pointer is tested. The flags only switch on: false
    // leaves a ticked box as it is, and a box already ticked does not run its handler again.
    if (!Open_Scope_Tool_Form(3) || !pPage_XYchart) return;
    if (enable_xy && !pPage_XYchart->cbxEnableXY->isChecked()) {
        pPage_XYchart->cbxEnableXY->setChecked(true);
        pPage_XYchart->cbxEnableXYClick();
    }
    if (enable_ballbar && !pPage_XYchart->cbxEnableBallbar->isChecked()) {
        // Ticked before the handler runs, because the handler reads the box to enable the draw
        // button.
        pPage_XYchart->cbxEnableBallbar->setChecked(true);
        pPage_XYchart->cbxEnableBallbarClick();
    }
    PageControl2->setCurrentWidget(tsXYChart);
}

void TScopeVel_F::Notify_XY_Chart_Action(int32_t, int32_t type)
{
    // Type 1 shows the pane even when the X-Y box is not ticked. Types 11 and 13 need the box
    // ticked, and any other type is ignored.
    if (type == 1) {
        UI_Show_XY_Chart_Frame(1);
        return;
    }
    if (type != 11 && type != 13) return;
    if (!pPage_XYchart || !pPage_XYchart->Is_XY_Chart_Enabled()) return;
    // Settings are fetched before drawing so that the redraw uses what the frames now hold. If a
    // set is refused, the error leaves this method and neither the chart nor the ball-bar is
    // drawn.
    pPage_XYchart->Fetch_All_Settings();
    DrawDSPData(DRAW_XY_CHART);
    if (pPage_XYchart->Is_Ballbar_Enabled()) pPage_XYchart->bbRrawBallBarClick();
}
