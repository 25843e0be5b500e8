// The scope window: construction and set-up, the form's controls, activation, closing and
// destruction, its registrations with the device's window registry, and the service
// interface its plots use.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/Scope_UI_Page/TScope_MultiDeviceCH_F.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "Scope/Scope_CH_Settings.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/TLowScopeThread.h"
#include "app/Page_Scroll.h"
#include "Scope/Scopequicksetup.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "param/CParaM_Thread.h"
#include "param/ParaM_Messages.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <source_location>

using namespace scopevel;

namespace {

QWidget* sheet(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* w = named(new QWidget(tabs), "TTabSheet", name);
    tabs->addTab(w, caption);
    return w;
}
// A colour panel of the Color tab: a click opens the colour dialog for it.
class Color_Panel : public QLabel {
public:
    Color_Panel(QWidget* p, TScopeVel_F* w) : QLabel(p), w_(w) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) w_->paColorClick(this);
    }

private:
    TScopeVel_F* w_;
};

QLabel* color_panel(QWidget* p, TScopeVel_F* w, const char* name, int32_t color)
{
    auto* l = named(new Color_Panel(p, w), "TPanel", name);
    l->setFixedSize(40, 18);
    l->setAutoFillBackground(true);
    l->setProperty("color", color);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    l->setPalette(pal);
    return l;
}
// A scroll box: its inner widget holds the frames at the places the lists give them.
QScrollArea* scroll_box(QWidget* p, const char* name)
{
    auto* s = named(new QScrollArea(p), "TScrollBox", name);
    auto* inner = new QWidget(s);
    inner->setObjectName(QString(name) + "_Inner");
    s->setWidget(inner);
    s->setWidgetResizable(false);
    return s;
}
} // namespace

// The view-history menu as the capture controller sees it: the items of pmBackNext.
class TScopeVel_F::Rec_Menu : public IScope_View_Rec_Menu {
public:
    explicit Rec_Menu(QMenu* m) : menu_(m) {}
    void Clear_Items() override { menu_->clear(); }
    void Add_Item(const std::string& caption) override { menu_->addAction(qs(caption)); }

private:
    QMenu* menu_;
};

// ---------------- construction ----------------
TScopeVel_F::TScopeVel_F(QWidget* owner) : TScopeVel_F(owner, 1, nullptr) {}

TScopeVel_F::TScopeVel_F(QWidget* owner, int32_t form_mode, DEVICE_APP* device) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    vcl::tag_form(this, "TScopeVel_F", "ScopeVel_F");
    setWindowTitle("ScopeVel_F");
    target_ = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) { return Dispatch(m); });
    Build_Form();
    Init_Members();
    nForm_Mode = form_mode;
    pDevice = device;
    nDevSerial = device ? device->Get_Serial_No() : 0;
    // The caption names the window and its device from the start: the main window's tab
    // takes it when the window is first shown, before any activation.
    strCaption = Window_Caption();
    setWindowTitle(qs(strCaption));
    try {
        Init_Scope_Form();
        if (nForm_Mode == 1) {
            UI_Setup_Sample_Rate_List();
            UI_Show_Scope_Settings();
        }
        Init_UI_Layout();
        // The tool buttons' tips from the start, before any activation.
        UI_Load_Hints();
        connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(); });
    } catch (const std::exception& e) {
        // A set-up that failed this far leaves no usable window: the opener shows the text
        // and keeps nothing.
        Free_CH_UI_Frame();
        Free_VCH_UI_Frame();
        pScope_Worker.reset();
        throw platform::app_error(std::string("Scope form init fail!\n Error = ") + e.what());
    }
}

TScopeVel_F::~TScopeVel_F()
{
    // A window freed after a refused close (the registry frees its windows anyway) still
    // holds its poller, frames and worker: the poller goes first, then what it fills.
    if (pLowScopeThread) {
        pLowScopeThread->Set_State(3);
        pLowScopeThread->join();
        delete pLowScopeThread;
        pLowScopeThread = nullptr;
    }
    Free_Motion_Page();
    Free_BufferScp_Page();
    Free_Scope_Tool_Form();
    // The X-Y chart frame after the page whose settings frames write into it.
    delete pXY_Chart_Frame;
    pXY_Chart_Frame = nullptr;
    Free_CH_UI_Frame();
    Free_VCH_UI_Frame();
    if (BASE_COMM* link = Link()) {
        // The link drops the decoder only while it is this window's worker's; the
        // worker's own destructor gives the device's decoder back.
        if (pScope_Worker && link->Get_Scope_Decoder() == pScope_Worker->pDecoder) link->Set_Scope_Decoder(nullptr);
    }
    pScope_Worker.reset();
}

void TScopeVel_F::Init_Members()
{
    bDashboard_First_Show = true;
    bEnable_Draw = true;
    nLoaded_LangSW = -1;
    nForm_Mode = 1;
    nDraw_Flags = 0;
    nRun_Click_Tick = 0;
    strCaption.clear();
    pDevice = nullptr;
    pMDS_Worker = nullptr;
    pLowScopeThread = nullptr;
    pClipboard = nullptr;
    if (!VCH_Convert) VCH_Convert = std::make_unique<CSCP_VCH_Convert>();
}

Device* TScopeVel_F::Dev() const { return dynamic_cast<Device*>(pDevice); }

BASE_COMM* TScopeVel_F::Link() const { return pDevice ? pDevice->Get_Comm() : nullptr; }

std::string TScopeVel_F::Section() const { return pDevice ? Scope_Settings_Section(pDevice->DevInf) : "ScopePVel"; }

void TScopeVel_F::Init_Scope_Form()
{
    try {
        pScope_Worker = std::make_unique<CSCOPE_WORKER>();
        if (!pScope_Worker->Setup_default_with_Device(Dev())) MyShowMessage("Failed to setup default Scope !", "");
        if (nForm_Mode == 2) {
            Open_Scope_Tool_Form(7);
            Open_Scope_Tool_Form(9);
            if (!pScope_Worker->Load_From_MyScopeConfig(pDevice ? &pDevice->DevInf : nullptr, Get_MyScopeConfig_Path()))
                MyShowMessage("Loading new settings error! :" + pScope_Worker->asLastErr, "");
        } else {
            rec_menu_ = std::make_unique<Rec_Menu>(pmBackNext);
            pScope_Worker->pViewRecMenu = rec_menu_.get();
            pClipboard = QGuiApplication::clipboard();
            // The map box shows, ticked, only when a linker map was read.
            Addr_Map.Construct_Map_Hash();
            cbMemMap->setVisible(Addr_Map.bMapLoaded);
            cbMemMap->setChecked(Addr_Map.bMapLoaded);
            UI_Create_CH_Frame_List_Vertically();
            Prop_Read_Colors();
            Prop_Read_CH_Settings();
            for (const int32_t page : {7, 8, 9, 10}) Open_Scope_Tool_Form(page);
            pQuickSetupList = std::make_unique<ScopeQuickSetupList>();
            UI_Show_Quick_Setup_List();
        }
        Init_Graph();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Scope Form initial failed:  ") + e.what(), "");
    }
}

void TScopeVel_F::Init_Graph()
{
    canvas_ = std::make_unique<Scope_Qt_Canvas>();
    Graph_Scope.Attach(this);
    Graph_Scope.pImage = canvas_.get();
    UI_Resize_Draw_Area();
}

void TScopeVel_F::Init_UI_Layout()
{
    // The long-term capture's folder and name: a setting, by default under the user data
    // folder.
    const std::string lt_default = (platform::AppPaths::user_dir() / "LT" / "9" / "T9").string();
    edLTSCP_Dir->setText(qs(IniCfg::pAppIni ? IniCfg::pAppIni->ReadString("Scope", "LTSCP_Path", lt_default) : lt_default));
    if (nForm_Mode == 1) {
        Adjust_UI_Layout_Normal_Mode();
        // The hint on the value display, shown once near the plot and hidden by its timer.
        hint_->setText(qs(msg(300, "Double click to display value in bits  HEX")));
        hint_->adjustSize();
        hint_->move(20, 20);
        hint_->raise();
        hint_->show();
        hint_timer_->start(5000);
        if (pDevice && pDevice->ComInf.nCOMM_Type == 1) PageControl2->setCurrentWidget(tbProper);
        cbScopeSaveOptionFlag->setChecked(IniCfg::pAppIni &&
                                          IniCfg::pAppIni->ReadInteger("ScopePVel", "AskScopeSaveOption", 1) != 0);
    } else {
        Adjust_UI_Layout_Contour_Mode();
    }
    move(10, 10);
    PageControl2->setTabVisible(PageControl2->indexOf(tabBufferScp), false);
    PageControl1->setCurrentWidget(tabLTScp);
    PageControl1->setTabVisible(PageControl1->indexOf(tabLTScp), true);
    PageControl1->setTabVisible(PageControl1->indexOf(tabLongBuffer), false);
    PageControl1->setTabVisible(PageControl1->indexOf(tabProp2), false);
    ChangeUiChNo();
    resize(width() + 1, height());
}

void TScopeVel_F::Adjust_UI_Layout_Normal_Mode()
{
    nForm_Mode = 1;
    auto tab = [](QTabWidget* t, QWidget* p, bool on) { t->setTabVisible(t->indexOf(p), on); };
    for (QWidget* p : {tbsContour, tbMsg, tabDebug, tabMap}) tab(PageControl2, p, false);
    tab(PageControl3, tbsCH_UI_List, false);
    tbXY_Chart->setVisible(false);
    for (QWidget* p : {tsCH5_8, tbTrigSetting, tbFineTune, tbProper, tsXYChart}) tab(PageControl2, p, true);
    // The bottom panel's first four frames and the CH5~CH8 frames: their sheets show, only
    // the tabs are hidden.
    set_tab_only_visible(PageControl3, tbsVCH_UI_List, false);
    show_sheet(PageControl3, tbsCH_F1);
    set_tab_only_visible(PageControl3, tbsCH_F1, false);
    show_sheet(PageControl4, TabSheet6);
    set_tab_only_visible(PageControl4, TabSheet6, false);
    tab(PageControl2, tabSPFunt, false);
    tab(PageControl2, tbsHLLT, false);
    PageControl2->setCurrentWidget(tsCH5_8);
}

// ---------------- the form ----------------
void TScopeVel_F::Build_Form()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    // The tool row: the tool bar's buttons, then the controls that must stay in reach
    // whatever the window's width (the buffer length, the rate, the quick setups and the
    // Run/Stop button). Buttons of the tool bar that do not fit go into the menu of its
    // extension button; a control cannot be a menu item, so none lies on the tool bar.
    auto* tool_row = named(new QWidget(this), "TPanel", "paToolRow");
    auto* tool_row_l = new QHBoxLayout(tool_row);
    tool_row_l->setContentsMargins(0, 0, 2, 0);
    tool_row_l->setSpacing(2);
    ToolBar1 = named(new QToolBar(tool_row), "TToolBar", "ToolBar1");
    tool_row_l->addWidget(ToolBar1, 1);
    pmBackNext = named(new QMenu(this), "TPopupMenu", "pmBackNext");
    connect(pmBackNext, &QMenu::triggered, this, [this](QAction* a) { Show_Draw_Record_Click(a->text().toStdString()); });
    ToolButton1 = named(new QToolButton(ToolBar1), "TToolButton", "ToolButton1");
    ToolButton1->setMenu(pmBackNext);
    ToolButton1->setPopupMode(QToolButton::InstantPopup);
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    ToolBar1->addWidget(ToolButton1);
    auto act = [this](const char* name, const char* text) {
        QAction* a = ToolBar1->addAction(text);
        a->setObjectName(name);
        vcl::tag(a, "TToolButton", name);
        return a;
    };
    tbOpen = act("tbOpen", "Open");
    tbSave = act("tbSave", "Save");
    connect(tbOpen, &QAction::triggered, this, [this] { tbOpenClick(); });
    tbZoomIn = act("tbZoomIn", "Zoom In");
    tbZoomOut = act("tbZoomOut", "Zoom Out");
    tbShiftUp = act("tbShiftUp", "Up");
    tbShiftDown = act("tbShiftDown", "Down");
    tbShiftLeft = act("tbShiftLeft", "Left");
    tbShiftRight = act("tbShiftRight", "Right");
    tbPrivous = act("tbPrivous", "Previous");
    tbShowALL = act("tbShowALL", "Show All");
    tbShowALLAdjust = act("tbShowALLAdjust", "Show All Adjust");
    tbAdjustYScale = act("tbAdjustYScale", "Adjust Y");
    tbClear = act("tbClear", "Clear");
    tbPrinter = act("tbPrinter", "Print");
    tbHelp = act("tbHelp", "Help");
    popmuMonitorSec = named(new QMenu(this), "TPopupMenu", "popmuMonitorSec");
    auto* secs = new QActionGroup(popmuMonitorSec);
    for (int tag = 1; tag <= 6; ++tag) {
        QAction* a = popmuMonitorSec->addAction(QString("%1 sec").arg(tag * 20));
        a->setObjectName(QString("mu%1Sec").arg(tag * 20));
        a->setCheckable(true);
        a->setChecked(tag == 1);
        secs->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { muMonitorSecClick(tag); });
    }
    tbXY_Chart = act("tbXY_Chart", "XY");
    tbCHSetting = act("tbCHSetting", "CH");
    tbSecBuff = named(new QToolButton(tool_row), "TToolButton", "tbSecBuff");
    tbSecBuff->setMenu(popmuMonitorSec);
    tbSecBuff->setPopupMode(QToolButton::InstantPopup);
    tbSecBuff->setText("Sec");
    tbSecBuff->setAutoRaise(true);
    tool_row_l->addWidget(tbSecBuff);
    cmbSampleRate = named(new QComboBox(tool_row), "TComboBox", "cmbSampleRate");
    cmbSampleRate->addItems({"10K", "20K"});
    cmbSampleRate->setCurrentIndex(0);
    tool_row_l->addWidget(cmbSampleRate);
    connect(cmbSampleRate, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSampleRateChange(); });
    Build_Quick_Setup_Panel(tool_row);
    tool_row_l->addWidget(palQuickSetup);
    bbRun = named(new QToolButton(tool_row), "TBitBtn", "bbRun");
    bbRun->setText("Run");
    bbRun->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Alt+R is the window's own key: a button's text sets its mnemonic as its shortcut, so
    // the button's captions "Run" and "Stop" would clear a shortcut given to the button.
    auto* run_key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    run_key->setObjectName("scRunStop");
    run_key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(run_key, &QShortcut::activated, this, [this] {
        if (bbRun->isVisible() && bbRun->isEnabled()) bbRun->click();
    });
    connect(bbRun, &QToolButton::clicked, this, [this] { bbRunClick(); });
    Set_Run_Image(8);
    // The keys of the navigation actions.
    const std::pair<QAction*, QKeySequence> keys[] = {
        {tbZoomIn, QKeySequence(Qt::Key_F5)},          {tbZoomOut, QKeySequence(Qt::Key_F6)},
        {tbPrivous, QKeySequence(Qt::Key_F7)},         {tbShiftLeft, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {tbShiftRight, QKeySequence(Qt::SHIFT | Qt::Key_F6)}, {tbShiftUp, QKeySequence(Qt::SHIFT | Qt::Key_F7)},
        {tbShiftDown, QKeySequence(Qt::SHIFT | Qt::Key_F8)}};
    for (const auto& [a, k] : keys) a->setShortcut(k);
    // The engineering views, reached only by their keys.
    actDataInf = new QAction(this);
    actDataInf->setObjectName("actDataInf");
    actDataInf->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    connect(actDataInf, &QAction::triggered, this, [this] { actDataInfExecute(); });
    actDebugFunc = new QAction(this);
    actDebugFunc->setObjectName("actDebugFunc");
    actDebugFunc->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));
    connect(actDebugFunc, &QAction::triggered, this, [this] { actDebugFuncExecute(); });
    addAction(actDataInf);
    addAction(actDebugFunc);
    connect(tbXY_Chart, &QAction::triggered, this, [this] { tbXY_ChartClick(); });
    connect(tbShowALL, &QAction::triggered, this, [this] { tbShowALLClick(); });
    connect(tbShowALLAdjust, &QAction::triggered, this, [this] { tbShowALLAdjustClick(); });
    connect(tbAdjustYScale, &QAction::triggered, this, [this] { tbAdjustYScaleClick(); });
    connect(tbCHSetting, &QAction::triggered, this, [this] { tbCHSettingClick(); });
    // The tool button clears Max and min too.
    connect(tbClear, &QAction::triggered, this, [this] { Clear_Scope(false); });
    tool_row_l->addWidget(bbRun);
    top->addWidget(tool_row);

    QWidget* main_all = Build_Main_Panels(this);
    auto* screen = new QHBoxLayout(paScreen);
    screen->setContentsMargins(0, 0, 0, 0);
    paLeft = named(new QWidget(paScreen), "TPanel", "paLeft");
    auto* left = new QVBoxLayout(paLeft);
    left->setContentsMargins(0, 0, 0, 0);
    paImg = named(new QWidget(paLeft), "TPanel", "paImg");
    // Low enough that the window, its channel frames below the plot included, fits the
    // work area of a 768-pixel screen; narrow enough that with the X-Y pane beside the plot
    // and the side panel it fits the work area of a 1280-pixel screen (about 976 pixels
    // beside the project tree): wider, its right part, the Run button with it, lay past the
    // area's edge.
    paImg->setMinimumSize(340, 200);
    imgScope = named(new QLabel(paImg), "TImage", "imgScope");
    imgGrid = named(new QLabel(paImg), "TImage", "imgGrid");
    imgGrid->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgGrid->hide();
    cbSCP = named(new QCheckBox(paImg), "TCheckBox", "cbSCP");
    cbSCP->setChecked(true);
    cbSCP->hide();
    connect(cbSCP, &QCheckBox::clicked, this, [this] { cbSCPClick(); });
    paImg->installEventFilter(this);
    // Alt+D pressed on any of the window's controls (see Take_Debug_Key).
    qApp->installEventFilter(this);
    left->addWidget(paImg, 1);
    screen->addWidget(paLeft, 1);
    paRight = named(new QWidget(paScreen), "TPanel", "paRight");
    paRight->hide();
    screen->addWidget(Build_Screen_Splitter());
    screen->addWidget(paRight);
    paLeft->installEventFilter(this);
    Panel1 = named(new QFrame(paScreen), "TPanel", "Panel1");
    Panel1->setFrameShape(QFrame::Box);
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(new QLabel("Processing......", Panel1));
    ProgressBar1 = named(new QLabel("0", Panel1), "TProgressBar", "ProgressBar1");
    p1->addWidget(ProgressBar1);
    Panel1->hide();

    QWidget* side = paSCPfnt;
    auto* side_l = new QVBoxLayout(side);
    side_l->setContentsMargins(0, 0, 0, 0);
    // The header, the pages and the read-outs abut: the pages keep every pixel of the
    // column's height (a channel frame needs all a 768-pixel screen leaves them).
    side_l->setSpacing(0);
    side_l->addWidget(hcSCP_Head);
    PageControl2 = named(new QTabWidget(side), "TPageControl", "PageControl2");
    side_l->addWidget(PageControl2);
    Build_Navigation_Controls(side);
    tsCH5_8 = sheet(PageControl2, "tsCH5_8", "CH5~CH8");
    PageControl4 = named(new QTabWidget(tsCH5_8), "TPageControl", "PageControl4");
    // Its one tab is hidden: no frame of its own around the frames' box either.
    PageControl4->setDocumentMode(true);
    TabSheet6 = sheet(PageControl4, "TabSheet6", "");
    ScrollBox_CH_Frame_P2 = scroll_box(TabSheet6, "ScrollBox_CH_Frame_P2");
    // The frames' box fills its pages to their edges, so that a whole channel frame fits
    // the column a 768-pixel screen leaves.
    for (auto [sheet_of, child] :
         {std::pair<QWidget*, QWidget*>{TabSheet6, ScrollBox_CH_Frame_P2}, {tsCH5_8, PageControl4}}) {
        auto* l = new QVBoxLayout(sheet_of);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(child);
    }
    tbTrigSetting = sheet(PageControl2, "tbTrigSetting", "Condition");
    tsRep = sheet(PageControl2, "tsRep", "補差點設定");
    tbMsg = sheet(PageControl2, "tbMsg", "Message");
    Memo1 = named(new QPlainTextEdit(tbMsg), "TMemo", "Memo1");
    (new QVBoxLayout(tbMsg))->addWidget(Memo1);
    tbFineTune = sheet(PageControl2, "tbFineTune", "Fine Tunning");
    tbProper = sheet(PageControl2, "tbProper", "Properties");
    tbsContour = sheet(PageControl2, "tbsContour", "Contour");
    tsXYChart = sheet(PageControl2, "tsXYChart", "X-Y Chart");
    tabMap = sheet(PageControl2, "tabMap", "Map");
    {
        auto* ml = new QVBoxLayout(tabMap);
        BitBtn1 = named(new QPushButton("Open Scope Tool", tabMap), "TBitBtn", "BitBtn1");
        ml->addWidget(BitBtn1);
        Panel7 = named(new QWidget(tabMap), "TPanel", "Panel7");
        Panel7->setToolTip("Container of Scope_UI_Tool_Page");
        ml->addWidget(Panel7, 1);
        connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    }
    tabDebug = sheet(PageControl2, "tabDebug", "Debug");
    tbsHLLT = sheet(PageControl2, "tbsHLLT", "HLLT SCOPE");
    tabSPFunt = sheet(PageControl2, "tabSPFunt", "SP Funct");
    // The buffered-capture sheet, hidden until Alt+D, comes before the last two: a tab bar
    // whose last tab is hidden cannot scroll to its other tabs with its arrows.
    tabBufferScp = sheet(PageControl2, "tabBufferScp", "Bufferer Scope");
    tabDashboard = sheet(PageControl2, "tabDashboard", "Dashboard");
    tabSCPMDS = sheet(PageControl2, "tabSCPMDS", "Multi-Scope");
    Build_Properties_Page();
    Build_Color_Controls();
    Build_Save_Print_Items();
    top->addWidget(main_all, 1);

    auto* bottom = named(new QWidget(this), "TPanel", "paButton");
    auto* bottom_l = new QVBoxLayout(bottom);
    bottom_l->setContentsMargins(0, 0, 0, 0);
    PageControl3 = named(new QTabWidget(bottom), "TPageControl", "PageControl3");
    tbsCH_UI_List = sheet(PageControl3, "tbsCH_UI_List", "CH VCL");
    cbMemMap = named(new QCheckBox("Map", tbsCH_UI_List), "TCheckBox", "cbMemMap");
    tbsCH_F1 = sheet(PageControl3, "tbsCH_F1", "File1 : CH");
    ScrollBox_CH_Frame_P1 = scroll_box(tbsCH_F1, "ScrollBox_CH_Frame_P1");
    (new QVBoxLayout(tbsCH_F1))->addWidget(ScrollBox_CH_Frame_P1);
    tbsVCH_UI_List = sheet(PageControl3, "tbsVCH_UI_List", "VCH");
    ScrollBox_VCH_Frame_P1 = scroll_box(tbsVCH_UI_List, "ScrollBox_VCH_Frame_P1");
    (new QVBoxLayout(tbsVCH_UI_List))->addWidget(ScrollBox_VCH_Frame_P1);
    bottom_l->addWidget(PageControl3);
    btnCHSettings = named(new QPushButton("CH Setting", bottom), "TButton", "btnCHSettings");
    btnCHSettings->hide();
    connect(btnCHSettings, &QPushButton::clicked, this, [this] { btnCHSettingsClick(); });
    Build_Bottom_Controls(bottom);
    top->addWidget(bottom);

    panWarn = named(new QFrame(this), "TPanel", "panWarn");
    auto* warn = new QHBoxLayout(panWarn);
    panWarnText = new QLabel("No data coming over 3 seconds", panWarn);
    lbNoDataTime = named(new QLabel(panWarn), "TLabel", "lbNoDataTime");
    Button1 = named(new QPushButton("X", panWarn), "TButton", "Button1");
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    warn->addWidget(panWarnText);
    warn->addWidget(lbNoDataTime);
    warn->addWidget(Button1);
    panWarn->hide();
    top->addWidget(panWarn);

    StatusBar_Scope = named(new QStatusBar(this), "TStatusBar", "StatusBar_Scope");
    for (QLabel*& p : StatusPanel) {
        p = new QLabel(StatusBar_Scope);
        // Texts of the drive and the link, shown as they are: no markup.
        p->setTextFormat(Qt::PlainText);
        StatusBar_Scope->addWidget(p, 1);
    }
    top->addWidget(StatusBar_Scope);

    // The value display's hint lies on the plot, inside this window: a window of its own
    // placed before this one has its place would sit over whatever is at the screen's corner.
    hint_ = new QLabel(paImg);
    hint_->setObjectName("BalloonHint3");
    hint_->setFrameShape(QFrame::Box);
    hint_->setAutoFillBackground(true);
    hint_->setBackgroundRole(QPalette::ToolTipBase);
    hint_->setForegroundRole(QPalette::ToolTipText);
    hint_->setMargin(2);
    // Only a hint: the plot beneath it keeps the mouse (a drag or click that starts there).
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint_->hide();
    hint_timer_ = new QTimer(this);
    hint_timer_->setSingleShot(true);
    connect(hint_timer_, &QTimer::timeout, hint_, &QWidget::hide);
}

QWidget* TScopeVel_F::Build_Properties_Page()
{
    // The properties lie in a scroll box, like the tool pages of the side panel.
    auto* outer = new QVBoxLayout(tbProper);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* box = named(new QScrollArea(tbProper), "TScrollBox", "tbProper_Box");
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    auto* inner = new QWidget(box);
    inner->setObjectName("tbProper_Inner");
    box->setWidget(inner);
    outer->addWidget(box);
    auto* l = new QVBoxLayout(inner);
    cbKeepSameSize = named(new QCheckBox("Keep current Max/Min, while running", tbProper), "TCheckBox", "cbKeepSameSize");
    cbImgRamge = named(new QCheckBox("Auto adjust Scope range", tbProper), "TCheckBox", "cbImgRamge");
    cbImgRamge->setChecked(true);
    cbScopeSaveOptionFlag = named(new QCheckBox("Ask save option", tbProper), "TCheckBox", "cbScopeSaveOptionFlag");
    ckbShowInPCtime = named(new QCheckBox("Show time-axis in PC time", tbProper), "TCheckBox", "ckbShowInPCtime");
    rdgrpValueAxisOpt = new Vcl_Radio_Group("rdgrpValueAxisOpt", "Format of value axis", {"Format 1", "Format 2"}, tbProper);
    rdgrpValueAxisOpt->Set_ItemIndex(0);
    rdgrpValueAxisOpt->OnClick = [this] { rdgrpValueAxisOptClick(); };
    connect(cbImgRamge, &QCheckBox::clicked, this, [this] { cbImgRamgeClick(); });
    connect(ckbShowInPCtime, &QCheckBox::clicked, this, [this] { ckbShowInPCtimeClick(); });
    connect(cbScopeSaveOptionFlag, &QCheckBox::clicked, this, [this] { cbScopeSaveOptionFlagClick(); });
    btSaveFV1 = named(new QPushButton("save files as V6 version format", tbProper), "TButton", "btSaveFV1");
    connect(btSaveFV1, &QPushButton::clicked, this, [this] { btSaveFV1Click(); });
    l->addWidget(btSaveFV1);
    for (QWidget* w : std::initializer_list<QWidget*>{cbKeepSameSize, cbImgRamge, cbScopeSaveOptionFlag, rdgrpValueAxisOpt,
                                                      ckbShowInPCtime})
        l->addWidget(w);
    PageControl1 = named(new QTabWidget(tbProper), "TPageControl", "PageControl1");
    l->addWidget(PageControl1);
    tabLongBuffer = sheet(PageControl1, "tabLongBuffer", "Long Buffer");
    auto* lb = new QHBoxLayout(tabLongBuffer);
    edScpQueFactor = named(new QLineEdit("1", tabLongBuffer), "TEdit", "edScpQueFactor");
    Button4 = named(new QPushButton("*20sec", tabLongBuffer), "TButton", "Button4");
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    cbxEnableCommCB =
        named(new QCheckBox("enable debug callback function", tabLongBuffer), "TCheckBox", "cbxEnableCommCB");
    connect(cbxEnableCommCB, &QCheckBox::clicked, this, [this] { cbxEnableCommCBClick(); });
    lb->addWidget(edScpQueFactor);
    lb->addWidget(Button4);
    lb->addWidget(cbxEnableCommCB);
    tabLTScp = sheet(PageControl1, "tabLTScp", "Long Term");
    auto* lt = new QVBoxLayout(tabLTScp);
    cbxEnableLTSCP = named(new QCheckBox("Enable", tabLTScp), "TCheckBox", "cbxEnableLTSCP");
    edLTSCP_Time = named(new QLineEdit("120", tabLTScp), "TEdit", "edLTSCP_Time");
    edLTSCP_Dir = named(new QLineEdit(tabLTScp), "TEdit", "edLTSCP_Dir");
    btnLTSCP_DIr = named(new QPushButton("Save directory", tabLTScp), "TButton", "btnLTSCP_DIr");
    connect(btnLTSCP_DIr, &QPushButton::clicked, this, [this] { btnLTSCP_DIrClick(); });
    for (QWidget* w : std::initializer_list<QWidget*>{cbxEnableLTSCP, edLTSCP_Time, edLTSCP_Dir, btnLTSCP_DIr})
        lt->addWidget(w);
    tabProp2 = sheet(PageControl1, "tabProp2", "Properties 2");
    auto* p2 = new QVBoxLayout(tabProp2);
    cbxUse25K = named(new QCheckBox("SP Use 25K", tabProp2), "TCheckBox", "cbxUse25K");
    stState = named(new QLabel("0", tabProp2), "TStaticText", "stState");
    stState->setAutoFillBackground(true);
    edTitle = named(new QLineEdit(tabProp2), "TEdit", "edTitle");
    for (QWidget* w : std::initializer_list<QWidget*>{cbxUse25K, stState, edTitle}) p2->addWidget(w);
    TabSheet1 = sheet(PageControl1, "TabSheet1", "Color");
    // The colour panels and the grid tick in a row, the colour sets below them: side by
    // side the sheet is wider than the side panel and the sets lie out of sight.
    auto* cl = new QVBoxLayout(TabSheet1);
    auto* colors = new QHBoxLayout;
    cl->addLayout(colors);
    paBKclr = color_panel(TabSheet1, this, "paBKclr", 0x000000);
    paIMGclr = color_panel(TabSheet1, this, "paIMGclr", 0x000000);
    paGridLine = color_panel(TabSheet1, this, "paGridLine", 0xC0C0C0);
    cbShowGridLine = named(new QCheckBox("Show Grid Line", TabSheet1), "TCheckBox", "cbShowGridLine");
    cbShowGridLine->setChecked(true);
    connect(cbShowGridLine, &QCheckBox::clicked, this, [this] { cbShowGridLineClick(); });
    RadioGroup1 = new Vcl_Radio_Group("RadioGroup1", "Color set", {"Dark color set", "Light color set"}, TabSheet1);
    RadioGroup1->Set_ItemIndex(0);
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    for (QWidget* w : std::initializer_list<QWidget*>{paBKclr, paIMGclr, paGridLine, cbShowGridLine}) colors->addWidget(w);
    colors->addStretch(1);
    cl->addWidget(RadioGroup1);
    l->addStretch(1);
    return tbProper;
}

// ---------------- activation and closing ----------------
platform::MsgHandle TScopeVel_F::Handle() const { return target_->handle(); }

intptr_t TScopeVel_F::Dispatch(const platform::Message& m)
{
    if (m.msg == WM_COMM_SCOPE_MSG) MsgHdlr_ScopeCom(int32_t(m.wparam), int32_t(m.lparam));
    else if (m.msg == WM_PARA_THREAD_NOTIFY) Para_Thread_Notice(m.wparam, m.lparam);
    return 0;
}

void TScopeVel_F::FormActivate()
{
    try {
        if (pDevice) selectedDevice = pDevice;
        StatusPanel[2]->setText(" (Graph)");
        if (Is_Scope_Running()) bbRun->setText(qs(msg(208, "Stop")));
        UI_Show_Progress(-1);
        UI_Adjust_CH_Frame_Pos();
        UI_Reload_Captions();
        // After the captions: the caption walk gives a tool button the language file's tip,
        // which is empty for the buttons whose tips are messages.
        UI_Load_Hints();
        UI_Show_Quick_Setup_List();
        strCaption = Window_Caption();
        if (nForm_Mode == 2) setWindowTitle(qs(strCaption));
        else setWindowTitle(qs(strCaption + "  " + (pScope_Worker ? pScope_Worker->asTitle : std::string())));
        if (pDevice && nForm_Mode == 1) {
            const int32_t code = pDevice->DevInf.Get_Dev12_Code();
            PageControl2->setTabVisible(PageControl2->indexOf(tabDashboard), code != 0x100003 && code != 0x180003);
        }
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Scope Vel Contine Error in OnActivate()\n") + e.what(), "");
    }
}

std::string TScopeVel_F::Window_Caption() const
{
    const std::string title = pDevice ? pDevice->Get_Dev_Title_Text() : std::string();
    if (nForm_Mode == 2) return IniCfg::Get_Caption(SECTION, "Contour_Cap", "Scope Contour") + title;
    return IniCfg::Get_Caption(SECTION, "Cap", "Scope") + title;
}

std::string TScopeVel_F::File_Caption() const
{
    const std::string file = pScope_Worker ? pScope_Worker->asScpFileName : std::string();
    return file.empty() ? strCaption : strCaption + " : " + file;
}

void TScopeVel_F::FormDeactivate() { hint_->hide(); }

bool TScopeVel_F::UI_Reload_Captions()
{
    if (IniCfg::Get_LangSW() == nLoaded_LangSW) return true;
    nLoaded_LangSW = IniCfg::Get_LangSW();
    IniCfg_Caption::LoadCaption(this, SECTION);
    if (pPage_Motion) pPage_Motion->Language_Change();
    if (pPage_MultiDeviceCH) pPage_MultiDeviceCH->Load_Caption();
    // The pages own their controls: each is captioned from the window's section itself.
    for (QWidget* page : std::initializer_list<QWidget*>{pPage_FineTune, pPage_Interpolation, pPage_StopCondition})
        if (page) IniCfg_Caption::LoadCaption(page, SECTION);
    if (pPage_Contour) pPage_Contour->Load_Caption();
    return true;
}

void TScopeVel_F::UI_Load_Hints()
{
    const struct {
        QAction* a;
        int id;
        const char* def;
    } hints[] = {
        {tbOpen, 101, "Open a SCP file"}, {tbSave, 102, "Save as a SCP file"},
        {tbShowALL, 103, "Show All Screen with same coordinate"},
        {tbShowALLAdjust, 115, "Show All Screen with different coordinate"},
        {tbAdjustYScale, 140, "Optimize the current view"}, {tbZoomIn, 104, "Zoom in"}, {tbZoomOut, 105, "Zoom out"},
        {tbPrivous, 106, "Privous Screen"}, {tbShiftLeft, 107, "Shift Left"}, {tbShiftRight, 108, "Shift Right"},
        {tbShiftUp, 109, "Shift Up"}, {tbShiftDown, 110, "Shift Down"}, {tbPrinter, 111, "Print Screen"},
        {tbClear, 113, "Clear Sreen"}, {tbHelp, 114, "Help"},
    };
    for (const auto& h : hints) h.a->setToolTip(qs(msg(h.id, h.def)));
    tbSecBuff->setToolTip(qs(msg(112, "Max. Duration")));
    ToolButton1->setToolTip(qs(msg(148, "Go back to a recorded view")));
    tbXY_Chart->setToolTip(qs(msg(149, "X-Y chart")));
    tbCHSetting->setToolTip(qs(msg(150, "Virtual channel settings")));
    cmbSampleRate->setToolTip(qs(msg(151, "Sample rate")));
    bbRun->setToolTip(qs(msg(152, "Run or stop the capture (Alt+R)")));
}

void TScopeVel_F::Clipboard_Set_Text(const std::string& text)
{
    if (pClipboard) pClipboard->setText(qs(text));
}

std::string TScopeVel_F::Clipboard_Get_Text() const { return pClipboard ? ss(pClipboard->text()) : std::string(); }

void TScopeVel_F::actDataInfExecute()
{
    const bool on = !PageControl2->isTabVisible(PageControl2->indexOf(tabDebug));
    for (QWidget* t : {tabDebug, tabMap, tsXYChart}) PageControl2->setTabVisible(PageControl2->indexOf(t), on);
    tabMap->setVisible(on);
    tbsCH_UI_List->setVisible(true);
    PageControl3->setTabVisible(PageControl3->indexOf(tbsCH_UI_List), true);
    PageControl2->setTabVisible(PageControl2->indexOf(tbsContour), true);
}

void TScopeVel_F::actDebugFuncExecute()
{
    // What the normal layout hides; pages never opened are skipped.
    // The tab of the stop page's test aids, not only its sheet: a sheet shown under a hidden
    // tab stays out of reach.
    if (pPage_StopCondition && pPage_StopCondition->TabSheet3 && pPage_StopCondition->PageControl1)
        pPage_StopCondition->PageControl1->setTabVisible(
            pPage_StopCondition->PageControl1->indexOf(pPage_StopCondition->TabSheet3), true);
    for (int i = 0; i < PageControl2->count(); ++i) PageControl2->setTabVisible(i, true);
    if (pPage_Contour) pPage_Contour->btnSaveContourText->setVisible(true);
    if (pPage_XYchart) pPage_XYchart->UI_Show_Simulator_Tab(true);
    BallBar_Show_Debug_Tabs();
    PageControl1->setVisible(true);
    for (QWidget* t : {tabLTScp, tabLongBuffer, tabProp2}) PageControl1->setTabVisible(PageControl1->indexOf(t), true);
}

bool TScopeVel_F::Is_Debug_Key(const QKeyEvent* k)
{
    return k->key() == Qt::Key_D && (k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

bool TScopeVel_F::Take_Debug_Key(QObject* o, QEvent* e)
{
    // The key reaches the window from whichever of its controls has the focus: a list box
    // or a field would take it as typed text (a list's search) before it came up here.
    if (e->type() != QEvent::KeyPress || o == this || !o->isWidgetType()) return false;
    if (!Is_Debug_Key(static_cast<QKeyEvent*>(e)) || !isAncestorOf(static_cast<QWidget*>(o))) return false;
    actDebugFuncExecute();
    return true;
}

bool TScopeVel_F::event(QEvent* e)
{
    // Alt+D pressed in this window is this window's key. Sitting in the main window, whose
    // own Alt+D switches the detailed log, the two would make the key ambiguous and neither
    // would act: the window claims the key before any shortcut is looked up and acts on it.
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        if (Is_Debug_Key(static_cast<QKeyEvent*>(e))) {
            e->accept();
            if (e->type() == QEvent::KeyPress) actDebugFuncExecute();
            return true;
        }
    }
    return QWidget::event(e);
}

bool TScopeVel_F::Is_Scope_Running() const { return pDevice && pDevice->Is_Comm_Scope_Running(); }

bool TScopeVel_F::FormClose()
{
    const std::source_location here = std::source_location::current();
    Add_Msg_Time("Enter " + std::string(ErrMsg::Function_Name(here.function_name())) + "():#L" +
                 std::to_string(here.line()));
    ErrMsg::Log_Err(200, "Enter", ErrMsg::Name_At::First);
    // The ball-bar window reads this window's capture: it goes first, even when the close
    // is refused below.
    Close_BallBar_Form();
    if (Is_Scope_Running()) {
        MyShowMessage(msg(3, "Please Stop The Scope before Exit !"), "");
        return false;
    }
    try {
        Free_Motion_Page();
        if (pLowScopeThread) {
            pLowScopeThread->Set_State(3);
            pLowScopeThread->join();
            delete pLowScopeThread;
            pLowScopeThread = nullptr;
        }
        if (nForm_Mode == 1) Prop_Save_CH_Settings();
        else if (pPage_Contour) pPage_Contour->Save_CH_Colors();
        // The pages keep the worker: they go before it.
        Free_BufferScp_Page();
        Free_Scope_Tool_Form();
        Free_CH_UI_Frame();
        Free_VCH_UI_Frame();
        if (BASE_COMM* link = Link())
            if (pScope_Worker && link->Get_Scope_Decoder() == pScope_Worker->pDecoder) link->Set_Scope_Decoder(nullptr);
        pScope_Worker.reset();
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("TScopeVel_F::FormClose() exception: ") + e.what());
    }
    if (pDevice) pDevice->Remove_Form(nForm_Mode == 2 ? Device_Form_Kind::ScopeContour : Device_Form_Kind::Scope);
    return true;
}

void TScopeVel_F::closeEvent(QCloseEvent* e)
{
    if (!FormClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

void TScopeVel_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The compact window opens as tall as its content asks: the hints on the way up from the
    // contour page's first step panel are taken anew, since it opened after they were taken.
    if (const QVariant open = property("openSize"); open.isValid() && paScreen->isHidden()) {
        if (pPage_Contour)
            for (QWidget* w = pPage_Contour->CategoryPanel_Step1; w && w != this; w = w->parentWidget())
                w->updateGeometry();
        setProperty("openSize", QSize(open.toSize().width(), sizeHint().height()));
    }
}

void TScopeVel_F::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    StatusPanel[2]->setFixedWidth(200);
    UI_Adjust_CH_Frame_Pos();
}

// ---------------- the service interface ----------------
CSCOPE_WORKER* TScopeVel_F::Get_Scope_Worker() { return pScope_Worker.get(); }
void TScopeVel_F::UI_Reserved() {}

void TScopeVel_F::UI_Show_Progress(int32_t n)
{
    if (n == -2) {
        Panel1->move((paScreen->width() - Panel1->width()) / 2, paImg->height() / 2);
        nProgressMax = 100 * (pScope_Worker ? pScope_Worker->Get_CH_Count() : 0);
        nProgress = 0;
        Panel1->show();
        Panel1->raise();
    } else if (n == -1) {
        Panel1->hide();
    }
    nProgress = std::clamp(nProgress + n, 0, std::max(0, nProgressMax));
    if (nProgress >= 85) nProgress = 30;
    ProgressBar1->setText(QString::number(nProgress));
    Panel1->repaint();
}

// ---------------- registration ----------------
TScopeVel_F* TScopeVel_F::Of_Device(const DEVICE_APP* device, int32_t form_mode)
{
    return qobject_cast<TScopeVel_F*>(Qt_Form_Registry::Window_Of(
        device, form_mode == 2 ? Device_Form_Kind::ScopeContour : Device_Form_Kind::Scope));
}

// ---------------- tool pages ----------------

bool TScopeVel_F::Open_Scope_Tool_Form(int32_t code)
{
    // A page is made once, docked to fill its sheet, and bound to the device and this
    // window: the HLLT page on every call (it reloads its file), the others when made.
    // A page of the side panel lies in a scroll box filling its sheet: the panel is as high
    // as the window leaves it, and a page taller than that scrolls instead of being cut off.
    auto dock = [](QWidget* page, QWidget* sheet, Page_Hint hint = Page_Hint::Own) {
        if (sheet->objectName() == "Panel7") {
            auto* l = sheet->layout() ? sheet->layout() : new QVBoxLayout(sheet);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(page);
        } else {
            Dock_Page_Scroll(sheet, page, sheet->objectName() + "_Box", hint);
        }
        page->move(0, 0);
        page->show();
    };
    try {
        switch (code) {
        case 1:
            if (!pPage_MapAdr) {
                auto* page = new TScope_Page_MapAdr_F(Panel7);
                pPage_MapAdr = page;
                dock(page, Panel7);
            }
            pPage_MapAdr->Setup_Link_Device(pDevice, this);
            break;
        case 6:
            if (!pPage_Debug) {
                auto* page = new TScope_Page_Debug_F(tabDebug);
                pPage_Debug = page;
                dock(page, tabDebug);
            }
            pPage_Debug->Setup_Link_Device(pDevice, this);
            break;
        case 3:
            if (!pPage_XYchart) {
                auto* page = new TScope_Page_XYchart_F(tsXYChart);
                pPage_XYchart = page;
                dock(page, tsXYChart);
                page->Setup_Link_Device(pDevice, this);
                IniCfg_Caption::LoadCaption(page, SECTION);
            }
            break;
        case 4:
            // Captioned before and after docking, as the form does; bound at every call.
            if (!pPage_Contour) {
                auto* page = new TScope_Page_Contour_F(tbsContour);
                pPage_Contour = page;
                page->Load_Caption();
                // The contour window opens as tall as this page asks (see showEvent).
                dock(page, tbsContour, Page_Hint::Whole);
                page->Load_Caption();
            }
            pPage_Contour->Setup_Link_Device(pDevice, this);
            break;
        case 13:
            if (!pPage_BufferScp) {
                auto* page = new TTScope_Page_BufferScp_F(tabBufferScp);
                pPage_BufferScp = page;
                dock(page, tabBufferScp);
                page->Setup_Link_Device(pDevice, this);
                page->UI_Refresh_CH_Frames();
            }
            break;
        case 5:
            if (!pPage_HLLT) {
                auto* page = new TScope_Page_HLLT_F(tbsHLLT);
                pPage_HLLT = page;
                dock(page, tbsHLLT);
            }
            pPage_HLLT->Setup_Link_Device(pDevice, this);
            break;
        case 7:
            if (!pPage_FineTune) {
                auto* page = new TScope_Page_FineTune_F(tbFineTune);
                pPage_FineTune = page;
                dock(page, tbFineTune);
                page->Setup_Link_Device(pDevice, this);
                page->UI_Show_Fine_Tune_CH_CheckBox_Items();
                page->cbFineTuneClick();
                IniCfg_Caption::LoadCaption(page, SECTION);
            }
            break;
        case 8:
            if (!pPage_Interpolation) {
                auto* page = new TScope_Page_Interpolation_F(tsRep);
                pPage_Interpolation = page;
                dock(page, tsRep);
                page->Setup_Link_Device(pDevice, this);
                IniCfg_Caption::LoadCaption(page, SECTION);
            }
            break;
        case 9:
            if (!pPage_StopCondition) {
                auto* page = new TScope_Page_StopCondition_F(tbTrigSetting);
                pPage_StopCondition = page;
                dock(page, tbTrigSetting);
                page->Setup_Link_Device(pDevice, this);
                page->UI_Show_Stop_Condition();
                IniCfg_Caption::LoadCaption(page, SECTION);
            }
            break;
        case 10:
            if (!pPage_SP_Funt) {
                auto* page = new TScope_Page_SP_Funt_F(tabSPFunt);
                pPage_SP_Funt = page;
                dock(page, tabSPFunt);
                page->Setup_Link_Device(pDevice, this);
            }
            break;
        case 11:
            if (!pPage_Motion) {
                const IScope_Motion_Page::Maker& make = IScope_Motion_Page::Installed_Maker();
                if (!make) fail_with("The tool page 11 is not available!");
                IScope_Motion_Page* page = make(this);
                pPage_Motion = page;
                QWidget* w = page->Page_Widget();
                // In a scroll box as the other side-panel pages: on a short screen the
                // sheet is lower than the page, whose jog buttons would else be squeezed
                // over one another. A page made again after the device's switches changed
                // takes the same box.
                Dock_Page_Scroll(tabDashboard, w, "tabDashboard_Box", Page_Hint::Upright);
                w->move(0, 0);
                page->Language_Change();
                w->show();
                page->Setup_Link_Device(pDevice);
                page->Language_Change();
            }
            break;
        case 12:
            if (!pPage_MultiDeviceCH) {
                auto* page = new TScope_MultiDeviceCH_F(this, tabSCPMDS);
                pPage_MultiDeviceCH = page;
                // Its open panels are taller than the sheet at the work area's size: the
                // page scrolls, so that the panels' lower controls stay in reach.
                Dock_Page_Scroll(tabSCPMDS, page, "tabSCPMDS_Box", Page_Hint::Upright);
                page->move(0, 0);
                page->Load_Caption();
                page->show();
                page->Set_Device(pDevice);
            }
            break;
        default:
            // No page has another code.
            break;
        }
        return true;
    } catch (const std::exception& e) {
        char buf[512];
        const std::source_location here = std::source_location::current();
        const std::string method(ErrMsg::Function_Name(here.function_name()));
        std::snprintf(buf, sizeof buf, "LogMsg: %s in [%s]::%s #Line%d", e.what(), "ScopeVel.cpp",
                      method.c_str(), static_cast<int>(here.line()));
        MyShowMessage(buf, "");
    }
    return false;
}

bool TScopeVel_F::Free_Scope_Tool_Form()
{
    auto free_page = [](auto*& page) {
        delete page;
        page = nullptr;
    };
    // The multi-device page first: it takes the windows out of its capture while this
    // window and its worker are whole.
    free_page(pPage_MultiDeviceCH);
    free_page(pPage_Contour);
    free_page(pPage_XYchart);
    free_page(pPage_HLLT);
    free_page(pPage_MapAdr);
    free_page(pPage_Debug);
    free_page(pPage_FineTune);
    free_page(pPage_Interpolation);
    free_page(pPage_StopCondition);
    free_page(pPage_SP_Funt);
    return true;
}

void TScopeVel_F::Free_BufferScp_Page()
{
    if (!pPage_BufferScp) return;
    TTScope_Page_BufferScp_F* page = pPage_BufferScp;
    pPage_BufferScp = nullptr;
    page->FormClose();
    delete page;
}

void TScopeVel_F::Free_Motion_Page()
{
    if (!pPage_Motion) return;
    // The page's close frees its sub-pages (a held jog stops there) before the page goes.
    IScope_Motion_Page* page = pPage_Motion;
    pPage_Motion = nullptr;
    page->FormClose();
    delete page->Page_Widget();
}

void TScopeVel_F::BitBtn1Click() { Open_Scope_Tool_Form(1); }

void TScopeVel_F::UI_Set_XY_Chart_Tab_Visible(bool visible)
{
    tsXYChart->setVisible(visible);
    PageControl2->setTabVisible(PageControl2->indexOf(tsXYChart), visible);
    PageControl3->setTabVisible(PageControl3->indexOf(tbsCH_UI_List), visible);
    if (!visible) PageControl3->setCurrentWidget(tbsCH_UI_List);
}

void TScopeVel_F::PageControl2Change()
{
    QWidget* tab = PageControl2->currentWidget();
    if (tab == tbsHLLT) Open_Scope_Tool_Form(5);
    else if (tab == tabMap) Open_Scope_Tool_Form(1);
    else if (tab == tabDebug) Open_Scope_Tool_Form(6);
    else if (tab == tabSPFunt) Open_Scope_Tool_Form(10);
    else if (tab == tsXYChart) Open_Scope_Tool_Form(3);
    else if (tab == tbsContour) Open_Scope_Tool_Form(4);
    else if (tab == tabBufferScp) Open_Scope_Tool_Form(13);
    else if (tab == tabSCPMDS) {
        // A client's data is run and drawn by its master's page.
        if (!pScope_Worker || pScope_Worker->nMDS_Role != MDS_ROLE_CLIENT) Open_Scope_Tool_Form(12);
    }
    else if (tab == tabDashboard) {
        if (bDashboard_First_Show) {
            bDashboard_First_Show = false;
            // The dashboard's pages want a wider side panel.
            Set_Side_Width(400);
        }
        Open_Scope_Tool_Form(11);
    }
}
