// The PR editor window: construction and the controls, activation and captions, the
// category buttons and the tabs, the worker thread's whole read behind the wait window,
// and closing. The path panels and the path writes are in TPrMode_F_Path.cpp.
#include "Motion/TPrMode_F.h"

#include "Motion/PR_Path.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/TPrMode_Page_Chart_F.h"
#include "app/Drop_Down_Combo.h"
#include "app/Page_Scroll.h"
#include "app/God_Switches.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "Motion/PrMode_Drive.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TMSG_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "device/Help_Topics.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Thread.h"
#include "param/CParaM_Worker.h"
#include "param/Para_Wizard_Rules.h"
#include "param/ParaM_Messages.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPainter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QUrl>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

const char* const kPrWinSection = "PrMode_F";
constexpr int kPrWinPaths = 3;

QString PrWin_Cap(const char* key, const char* def) { return QString::fromStdString(IniCfg::Get_Caption(kPrWinSection, key, def)); }

const char* const kPrWinGone = "The device of this window is no longer in the project!";

QString PrWin_Path_Text(int path) { return QString("PR#%1").arg(path, 2, 10, QChar('0')); }

} // namespace

// ---------------- construction ----------------

TPrMode_F::TPrMode_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDevice(device)
{
    if (!pDevice) throw platform::app_error("The device is not set!");
    if (!pDevice->Has_Axis()) throw platform::app_error("The device has no DM modules!");
    nDevSerial = pDevice->Get_Serial_No();
    Build();
    Bind_Events();
    Build_Statement_Table();
    Build_Debug_View();
    setAcceptDrops(true);
    pMsgTarget = std::make_unique<platform::Qt_Message_Target>(
        [this](const platform::Message& m) -> intptr_t {
            if (m.msg == WM_PARA_THREAD_NOTIFY) MsgHdlr_ParaThread(intptr_t(m.wparam), intptr_t(m.lparam));
            if (m.msg == WM_TOOL_FORMS_NOTIFY) MsgHdlr_Notify_Function(int(m.wparam));
            return 0;
        },
        this);
    if (!Init_Form()) throw platform::app_error("Failed to initialize the form !");
    pParaThread = std::make_unique<CParaM_Thread>(true);
}

TPrMode_F::~TPrMode_F() { FormClose(); }

TPrMode_F* TPrMode_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TPrMode_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::PrMode));
}

DEVICE_APP* TPrMode_F::Dev() const
{
    if (!currentProject) return pDevice;
    Device* d = currentProject->Get_Device_By_Serial_No(nDevSerial);
    return d && static_cast<const DEVICE_MODULE*>(pDevice) == static_cast<const DEVICE_MODULE*>(d) ? pDevice : nullptr;
}

DEVICE_APP& TPrMode_F::Need_Dev() const
{
    DEVICE_APP* d = Dev();
    if (!d) throw platform::app_error(kPrWinGone);
    return *d;
}

CParaM_Worker* TPrMode_F::Data_Set() const
{
    DEVICE_APP* d = Dev();
    return d ? d->Get_ParaM_Worker() : nullptr;
}

platform::MsgHandle TPrMode_F::Handle() const { return pMsgTarget ? pMsgTarget->handle() : platform::NO_TARGET; }

void TPrMode_F::Report(const std::string& text, const std::source_location& where) const
{
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    char buf[512];
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%s #Line%d", text.c_str(), "Motion/PrMode", method.c_str(),
                  int(where.line()));
    ErrMsg::Log_Trace(buf);
    Add_Msg_Time(buf);
}

namespace {
// A tool button whose caption is its hint, or a shorter caption where the hint is long.
QToolButton* pw_tool(QToolBar* bar, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton(bar);
    vcl::tag(b, "TToolButton", name);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    bar->addWidget(b);
    return b;
}
QPushButton* pw_button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    vcl::tag(b, "TBitBtn", name);
    return b;
}
QLabel* pw_label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", name);
    return l;
}
QComboBox* pw_combo(QWidget* parent, const char* name, const QStringList& items = {})
{
    auto* c = new QComboBox(parent);
    vcl::tag(c, "TComboBox", name);
    c->addItems(items);
    return c;
}
QLineEdit* pw_edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    vcl::tag(e, "TEdit", name);
    return e;
}
QWidget* pw_tab(QTabWidget* pc, const char* name, const QString& text)
{
    auto* w = new QWidget(pc);
    vcl::tag(w, "TTabSheet", name);
    pc->addTab(w, text);
    return w;
}
// A category panel: a header line and a body with a grid for its controls.
Pr_Category_Panel* pw_category_panel(QWidget* parent, const char* name, const QString& caption, QGridLayout*& body)
{
    auto* f = new Pr_Category_Panel(parent, name, caption);
    vcl::tag(f, "TCategoryPanel", name);
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    v->addWidget(f->Caption());
    body = new QGridLayout;
    v->addLayout(body, 1);
    return f;
}
} // namespace

void TPrMode_F::Build()
{
    vcl::tag_form(this, "TPrMode_F", "PrMode_F");
    setWindowTitle("PR Mode");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    ToolBar1 = new QToolBar(this);
    vcl::tag(ToolBar1, "TToolBar", "ToolBar1");
    tbNewEdit = pw_tool(ToolBar1, "tbNewEdit", "New");
    tbOpen = pw_tool(ToolBar1, "tbOpen", "Open");
    tbSave = pw_tool(ToolBar1, "tbSave", "Save");
    // The bar holds every item on the work area of a 1280-pixel screen: an item past its
    // end goes behind the bar's extension button, where the axis tabs of a Vez drive would
    // be out of sight. The read button's caption is short for that; its hint says it all.
    tbLoadFromDrv = pw_tool(ToolBar1, "tbLoadFromDrv", "Read from the drive", "Read all PR parameters from the drive");
    tbWriteToDrv = pw_tool(ToolBar1, "tbWriteToDrv", "Write to the drive");
    tbHelp = pw_tool(ToolBar1, "tbHelp", "Help");
    tbPW = pw_tool(ToolBar1, "tbPW", "Password");
    tbStop = pw_tool(ToolBar1, "tbStop", "Stop Action");
    stVer = pw_label(ToolBar1, "stVer");
    ToolBar1->addWidget(stVer);
    tcAxis = new QTabBar(ToolBar1);
    vcl::tag(tcAxis, "TTabControl", "tcAxis");
    for (const char* t : {"[X]", "[Y]", "[Z]"}) tcAxis->addTab(t);
    tcAxisAction = ToolBar1->addWidget(tcAxis);
    cbRLopt = pw_combo(ToolBar1, "cbRLopt", {"Rotary", "Linear"});
    cbRLoptAction = ToolBar1->addWidget(cbRLopt);
    root->addWidget(ToolBar1);
    palHead = new QWidget(this);
    vcl::tag(palHead, "TPanel", "palHead");
    auto* head = new QHBoxLayout(palHead);
    head->setContentsMargins(0, 0, 0, 0);
    cmbAxisSta = pw_combo(palHead, "cmbAxisSta");
    Button6 = pw_button(palHead, "Button6", "Read all PR parameters of this axis");
    head->addWidget(cmbAxisSta);
    head->addWidget(Button6);
    head->addStretch(1);
    palHead->hide();
    root->addWidget(palHead);

    auto* middle = new QHBoxLayout;
    root->addLayout(middle, 1);
    auto* left = new QScrollArea(this);
    left->setWidgetResizable(true);
    left->setFixedWidth(190);
    cbMain = new Pr_Category_Buttons(left);
    vcl::tag(cbMain, "TCategoryButtons", "cbMain");
    cbMain->Add_Category("ACC/DEC", {"ACC/DEC Time", "Delay Time", "Target Speed"});
    cbMain->Add_Category("Global", {"E-Gear Ratio", "Software Limit", "P5-03", "P5-98, P5-99"});
    cbMain->Add_Category("Homing", {"Homing Speed", "Homing Mode", "Homing Definition"});
    cbMain->Add_Category("PR. Mode", {});
    cbMain->Ensure_Buttons(kPrWinPaths, 63);
    const char* menu_names[] = {"copy1", "paste1", "delete1", "insert1", "moveup1", "movedown1", "CollapAll1",
                                "Collapthis1", "ExpandAll1", "Expandthis1"};
    const char* menu_texts[] = {"copy", "paste", "delete", "insert", "move up", "move down", "Collap All",
                                "Collap this", "Expand All", "Expand this"};
    for (int k = 0; k < 10; ++k) {
        QAction* a = cbMain->PopupMenu1->addAction(menu_texts[k]);
        vcl::tag(a, "TMenuItem", menu_names[k]);
    }
    left->setWidget(cbMain);
    middle->addWidget(left);

    auto* centre = new QVBoxLayout;
    middle->addLayout(centre, 1);
    pcSet = new QTabWidget(this);
    vcl::tag(pcSet, "TPageControl", "pcSet");
    tsSPD_TIME = pw_tab(pcSet, "tsSPD_TIME", "Speed/Time Setting");
    tsGlobal = pw_tab(pcSet, "tsGlobal", "Global");
    tsHome = pw_tab(pcSet, "tsHome", "Homing");
    tsPrMode = pw_tab(pcSet, "tsPrMode", "Pr. Mode");
    tabChart = pw_tab(pcSet, "tabChart", "Chart");
    tabStatements = pw_tab(pcSet, "tabStatements", "Statements");
    tabUserArray = pw_tab(pcSet, "tabUserArray", "User Variable");
    tabDebug = pw_tab(pcSet, "tabDebug", "Debug");
    TabSheet1 = pw_tab(pcSet, "TabSheet1", "TabSheet1");
    (new QVBoxLayout(tsPrMode))->addWidget(Build_Pr_Tab());
    {
        auto* debug = new QHBoxLayout(tabDebug);
        debug->addWidget(pw_label(tabDebug, "lbPrP252", "P2.052"));
        edPrP252 = pw_edit(tabDebug, "edPrP252");
        edPrP252->setFixedWidth(100);
        debug->addWidget(edPrP252);
        DownP252 = pw_button(tabDebug, "DownP252", "Download P252");
        debug->addWidget(DownP252);
        debug->addStretch(1);
    }
    centre->addWidget(pcSet, 1);

    auto* below = new QHBoxLayout;
    bbPre = pw_button(this, "bbPre", "Previous Path");
    bbNext = pw_button(this, "bbNext", "Next Path");
    bbDownload = pw_button(this, "bbDownload", "Download this path to drive");
    bbDownloadAllPr = pw_button(this, "bbDownloadAllPr", "Write all paths to drive");
    btnReadHome = pw_button(this, "btnReadHome", "Read Home parameters");
    stMsg = pw_label(this, "stMsg");
    for (QWidget* w : {static_cast<QWidget*>(bbPre), static_cast<QWidget*>(bbNext), static_cast<QWidget*>(bbDownload),
                       static_cast<QWidget*>(bbDownloadAllPr), static_cast<QWidget*>(btnReadHome),
                       static_cast<QWidget*>(stMsg)})
        below->addWidget(w);
    centre->addLayout(below);
    Panel8 = new QWidget(this);
    vcl::tag(Panel8, "TPanel", "Panel8");
    auto* memo = new QHBoxLayout(Panel8);
    memo->addWidget(pw_label(Panel8, "lbMark", "comment :"));
    edMark = new QPlainTextEdit(Panel8);
    vcl::tag(edMark, "TMemo", "edMark");
    edMark->setFixedHeight(48);
    memo->addWidget(edMark, 1);
    stMarkSize = pw_label(Panel8, "stMarkSize");
    memo->addWidget(stMarkSize);
    centre->addWidget(Panel8);

    panStatus = new QWidget(this);
    vcl::tag(panStatus, "TPanel", "panStatus");
    {
        auto* status = new QHBoxLayout(panStatus);
        status->addWidget(pw_label(panStatus, "lbProcessing", "Processing......"));
        ProgressBar2 = new QProgressBar(panStatus);
        vcl::tag(ProgressBar2, "TProgressBar", "ProgressBar2");
        ProgressBar2->setRange(0, 100);
        status->addWidget(ProgressBar2, 1);
        stPercent = pw_label(panStatus, "stPercent");
        status->addWidget(stPercent);
    }
    panStatus->hide();
    centre->addWidget(panStatus);

    auto* bottom = new QHBoxLayout;
    cbEnablePrMon = new QCheckBox("Enable Monitor PrPath", this);
    vcl::tag(cbEnablePrMon, "TCheckBox", "cbEnablePrMon");
    bbPrIdxPosWizard = pw_button(this, "bbPrIdxPosWizard", "Rotary Axis Position Setting Wizard");
    ckForceSvOn = new QCheckBox("Forced Srv ON", this);
    vcl::tag(ckForceSvOn, "TCheckBox", "ckForceSvOn");
    // Shown by the debug view only.
    btnDelPrStatementType = pw_button(this, "btnDelPrStatementType", "Delete the paths of Statment Type  and statements");
    btnDelPrStatementType->hide();
    edP507 = pw_edit(this, "edP507");
    edP507->setText("1");
    edP507->setFixedWidth(60);
    bbP507Start = pw_button(this, "bbP507Start", "Run Pr. Path");
    bbP507Stop = pw_button(this, "bbP507Stop", "Stop");
    bbReadPrPath = pw_button(this, "bbReadPrPath", "Read Pr Path");
    stNowPrId = pw_label(this, "stNowPrId", "0");
    bottom->addWidget(cbEnablePrMon);
    bottom->addWidget(stNowPrId);
    bottom->addWidget(edP507);
    bottom->addWidget(bbP507Start);
    bottom->addWidget(bbP507Stop);
    bottom->addWidget(bbReadPrPath);
    bottom->addWidget(bbPrIdxPosWizard);
    bottom->addWidget(ckForceSvOn);
    bottom->addStretch(1);
    root->addLayout(bottom);
    // The debug view's long button has a row of its own under the bar: beside the others
    // it would cut their captions in a window as narrow as a 1366-pixel screen leaves.
    auto* debug_row = new QHBoxLayout;
    debug_row->addWidget(btnDelPrStatementType);
    debug_row->addStretch(1);
    root->addLayout(debug_row);
    Panel4 = new QFrame(cbMain);
    vcl::tag(Panel4, "TPanel", "Panel4");
    Panel4->setStyleSheet("background: red;");
    Panel4->setGeometry(2, 0, 8, 8);
    Panel4->hide();
    TimerMonPr = new QTimer(this);
    TimerMonPr->setObjectName("TimerMonPr");
    TimerMonPr->setInterval(int(pr_mode::Pr_Monitor::PERIOD_MS));
    resize(1000, 700);
}

QWidget* TPrMode_F::Build_Pr_Tab()
{
    CategoryPanelGroup1 = new QScrollArea(tsPrMode);
    vcl::tag(CategoryPanelGroup1, "TCategoryPanelGroup", "CategoryPanelGroup1");
    CategoryPanelGroup1->setWidgetResizable(true);
    auto* inner = new QWidget(CategoryPanelGroup1);
    auto* v = new QVBoxLayout(inner);
    stNowPr = pw_label(inner, "stNowPr");
    v->addWidget(stNowPr);
    // The category panels are placed by Relayout_CategoryPanels, not by a layout.
    palCategoryHost = new QWidget(inner);
    palCategoryHost->setObjectName("palCategoryHost");
    palCategoryHost->installEventFilter(this);
    v->addWidget(palCategoryHost, 1);
    inner = palCategoryHost;
    QGridLayout* g = nullptr;

    CatePal_X = pw_category_panel(inner, "CatePal_X", "Type[X]", g);
    cbPathType = pw_combo(CatePal_X, "cbPathType");
    g->addWidget(cbPathType, 0, 0);

    CatePal_Y = pw_category_panel(inner, "CatePal_Y", "OPT [Y]", g);
    rgOPT_INS = new Vcl_Radio_Group("rgOPT_INS", "INS", {"0：NO", "1：YES"}, CatePal_Y);
    rgOPT_AUTO = new Vcl_Radio_Group("rgOPT_AUTO", "AUTO", {"0：NO", "1：YES"}, CatePal_Y);
    rgOPT_UNIT = new Vcl_Radio_Group("rgOPT_UNIT", "Unit", {"0：0.1 rpm", "1：PPS (PUU per sec)"}, CatePal_Y);
    rgOPT_INC = new Vcl_Radio_Group("rgOPT_INC", "INC", {"0：NO", "1：YES"}, CatePal_Y);
    rgOPT_INC_CAP = new Vcl_Radio_Group("rgOPT_INC_CAP", "INC+CAP", {"0 : ABS", "1 : REL", "2 : INC"}, CatePal_Y);
    rgOPT_DIR = new Vcl_Radio_Group("rgOPT_DIR", "DIR",
                                    {"0 : Forward", "1 : Backward", "2 : The Shortest Distance"}, CatePal_Y);
    rgOPT2_SLOW = new Vcl_Radio_Group("rgOPT2_SLOW", "S_LOW", {"0 : 0.1 r/min", "1 : 0.01 r/min"}, CatePal_Y);
    rgOPT2_AUTO = new Vcl_Radio_Group("rgOPT2_AUTO", "AUTO", {"0 : NO", "1 : YES"}, CatePal_Y);
    // The option groups stand one under the other, 5 px apart, as the panel's height counts them.
    g->setVerticalSpacing(5);
    int row = 0;
    for (Vcl_Radio_Group* r : {rgOPT_INS, rgOPT_AUTO, rgOPT_UNIT, rgOPT_INC, rgOPT_INC_CAP, rgOPT_DIR, rgOPT2_SLOW,
                               rgOPT2_AUTO})
    {
        r->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        g->addWidget(r, row++, 0);
    }
    g->setRowStretch(row, 1);
    rgOPT_INC->hide();

    CatePal_ZUAB = pw_category_panel(inner, "CatePal_ZUAB", "ACC[Z}、DEC[U]、SPD[A]、DLY[B]", g);
    g->setVerticalSpacing(0);   // the rows' heights add up to the panel's body
    auto table = [&](const char* pal, const char* lb, const char* text, const char* cb, QWidget*& palOut,
                     QLabel*& lbOut, QComboBox*& cbOut, int row) {
        palOut = new QWidget(CatePal_ZUAB);
        vcl::tag(palOut, "TPanel", pal);
        auto* h = new QHBoxLayout(palOut);
        h->setContentsMargins(0, 0, 0, 0);
        lbOut = pw_label(palOut, lb, text);
        cbOut = pw_combo(palOut, cb);
        h->addWidget(lbOut);
        h->addWidget(cbOut, 1);
        palOut->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        g->addWidget(palOut, row, 0, 1, 2);
    };
    table("palACC", "lbACC", "ACC", "cbPr_ACC", palACC, lbACC, cbPr_ACC, 0);
    table("palDEC", "lbDEC", "DEC", "cbPr_DEC", palDEC, lbDEC, cbPr_DEC, 1);
    table("palSPD", "lbSPD", "SPD", "cbPr_SPD", palSPD, lbSPD, cbPr_SPD, 2);
    table("palDLY", "lbDLY", "DLY", "cbPr_DLY", palDLY, lbDLY, cbPr_DLY, 3);
    stAccT = pw_label(palACC, "stAccT");
    palACC->layout()->addWidget(stAccT);
    stDecT = pw_label(palDEC, "stDecT");
    palDEC->layout()->addWidget(stDecT);
    ckOptBit24 = new QCheckBox(" x 0.1", palSPD);
    vcl::tag(ckOptBit24, "TCheckBox", "ckOptBit24");
    palSPD->layout()->addWidget(ckOptBit24);
    lbOVLP_C = pw_label(CatePal_ZUAB, "lbOVLP_C", "OVLP");
    cbOVLP = pw_combo(CatePal_ZUAB, "cbOVLP",
                   {"[0] : 0%", "[1] : 10%", "[2] : 20%", "[3] : 25%", "[4] : 30%", "[5] : 35%", "[6] : 40%",
                    "[7] : 45%", "[8] : 50%", "[9] : 55%", "[A] : 65%", "[B] : 70%", "[C] : 75%", "[D] : 80%",
                    "[E] : 90%", "[F] : 100%"});
    lbSEL_D = pw_label(CatePal_ZUAB, "lbSEL_D", "SEL");
    cbSEL = pw_combo(CatePal_ZUAB, "cbSEL", {"[0] : ZYX", "[1 ] : YX", "[2 ] : ZY", "[3 ] : ZX"});
    cbFatTableFile = pw_combo(CatePal_ZUAB, "cbFatTableFile");
    g->addWidget(lbOVLP_C, 4, 0);
    g->addWidget(cbOVLP, 4, 1);
    g->addWidget(lbSEL_D, 5, 0);
    g->addWidget(cbSEL, 5, 1);
    g->addWidget(cbFatTableFile, 6, 0, 1, 2);

    CatePal_C = pw_category_panel(inner, "CatePal_C", "Destination of Typ=8 [C]", g);
    cbDestType = pw_combo(CatePal_C, "cbDestType",
                       {"0= Destination to be written : Parameter", "1= Destination to be written : Data Array"});
    lbDestP = pw_label(CatePal_C, "lbDestP", "P");
    cbPR_GP = pw_combo(CatePal_C, "cbPR_GP");
    cbPR_GP->setEditable(true);
    lbDestDot = pw_label(CatePal_C, "lbDestDot", ".");
    cbPR_IX = pw_combo(CatePal_C, "cbPR_IX");
    cbPR_IX->setEditable(true);
    stParDesc_Dest = pw_label(CatePal_C, "stParDesc_Dest");
    g->addWidget(cbDestType, 0, 0, 1, 4);
    g->addWidget(lbDestP, 1, 0);
    g->addWidget(cbPR_GP, 1, 1);
    g->addWidget(lbDestDot, 1, 2);
    g->addWidget(cbPR_IX, 1, 3);
    g->addWidget(stParDesc_Dest, 2, 0, 1, 4);

    CatePal_Data = pw_category_panel(inner, "CatePal_Data", "Data", g);
    auto data_row = [&](const char* lb, const char* text, const char* ed, const char* range, QLabel*& lbOut,
                        QLineEdit*& edOut, QLabel*& rangeOut, int row) {
        lbOut = pw_label(CatePal_Data, lb, text);
        edOut = pw_edit(CatePal_Data, ed);
        g->addWidget(lbOut, row, 0);
        g->addWidget(edOut, row, 1);
        if (range) {
            rangeOut = pw_label(CatePal_Data, range);
            g->addWidget(rangeOut, row, 2);
        }
    };
    QLabel* none = nullptr;
    data_row("lbData", "Data", "edPr_Data", "stRange", lbData, edPr_Data, stRange, 0);
    bbParaHelp = pw_button(CatePal_Data, "bbParaHelp", QString::fromUtf8("？"));
    g->addWidget(bbParaHelp, 0, 3);
    data_row("lbData2", "DATA Y", "edPr_Data2", "stRange2", lbData2, edPr_Data2, stRange2, 1);
    data_row("lbData2_2", "[Y] initial angle", "edPr_Data2_2", nullptr, lbData2_2, edPr_Data2_2, none, 2);
    data_row("lbData3", "DATA Z", "edPr_Data3", "stRange3", lbData3, edPr_Data3, stRange3, 3);
    data_row("lbData4", "DATA", "edPr_Data4", "stRange4", lbData4, edPr_Data4, stRange4, 4);
    cbPr_Path = pw_combo(CatePal_Data, "cbPr_Path");
    g->addWidget(cbPr_Path, 5, 1);
    cbSourType = pw_combo(CatePal_Data, "cbSourType",
                       {"0= Source of data : Value", "1= Source of data  : Parameter",
                        "2= Source of data  : Data Array", "3= Source of data  : Monitor Variable"});
    g->addWidget(cbSourType, 6, 0, 1, 3);
    palParSrc = new QWidget(CatePal_Data);
    vcl::tag(palParSrc, "TPanel", "palParSrc");
    auto* src = new QHBoxLayout(palParSrc);
    src->setContentsMargins(0, 0, 0, 0);
    cbPR_GP_S = pw_combo(palParSrc, "cbPR_GP_S");
    cbPR_GP_S->setEditable(true);
    cbPR_IX_S = pw_combo(palParSrc, "cbPR_IX_S");
    cbPR_IX_S->setEditable(true);
    src->addWidget(new QLabel("P", palParSrc));
    src->addWidget(cbPR_GP_S);
    src->addWidget(new QLabel(".", palParSrc));
    src->addWidget(cbPR_IX_S);
    g->addWidget(palParSrc, 7, 0, 1, 3);
    {
        auto* mon = new Drop_Down_Combo(CatePal_Data);
        vcl::tag(mon, "TComboBox", "cbSourceMon");
        mon->on_open = [this] { cbSourceMonDropDown(); };
        mon->on_close = [this] { cbSourceMonCloseUp(); };
        cbSourceMon = mon;
    }
    cbSourceMon->setEditable(true);
    g->addWidget(cbSourceMon, 8, 0, 1, 3);

    QGridLayout *express = nullptr, *procedure = nullptr, *statement = nullptr;
    CatePal_Express = pw_category_panel(inner, "CatePal_Express", "Expressions", express);
    CatePal_Procedure = pw_category_panel(inner, "CatePal_Procedure", "Procedure", procedure);
    CatePal_Statement = pw_category_panel(inner, "CatePal_Statement", "Statement", statement);
    Build_Statement_Panels(express, procedure, statement);
    // The panels below the options keep the height their controls ask for with all of them shown.
    for (QFrame* f : {CatePal_C, CatePal_Data, CatePal_Express, CatePal_Procedure, CatePal_Statement})
        f->resize(f->width(), f->sizeHint().height());
    CategoryPanelGroup1->setWidget(v->parentWidget());
    Relayout_CategoryPanels();
    return CategoryPanelGroup1;
}

void TPrMode_F::Bind_Events()
{
    Bind_File_Events();
    cbMain->OnSelectedItemChange = [this](int c, int i) { cbMainSelectedItemChange(c, i); };
    cbMain->OnCategoryCollapase = [this](int c) { cbMainCategoryCollapase(c); };
    CatePal_X->OnCollapse = [this] { CatePal_XCollapse(); };
    CatePal_Y->OnCollapse = [this] { CatePal_YCollapse(); };
    CatePal_ZUAB->OnCollapse = [this] { CatePal_ZUABCollapse(); };
    CatePal_C->OnCollapse = [this] { CatePal_CCollapse(); };
    CatePal_Data->OnCollapse = [this] { CatePal_DataCollapse(); };
    CatePal_Express->OnCollapse = [this] { CatePal_ExpressCollapse(); };
    CatePal_Procedure->OnCollapse = [this] { CatePal_ProcedureCollapse(); };
    CatePal_Statement->OnCollapse = [this] { CatePal_StatementCollapse(); };
    connect(pcSet, &QTabWidget::currentChanged, this, [this] {
        if (!bUpdatingUI) pcSetChange();
        // The chart page is made on the first showing of its tab and rebuilt at each one.
        if (pcSet->currentWidget() == tabChart && Open_Page_Form(17)) pPageChart->DisplayGraphivz();
        if (bGod_PRByteCode) actPRDebugExecute();
    });
    connect(tbLoadFromDrv, &QToolButton::clicked, this, [this] { tbLoadFromDrvClick(); });
    connect(cmbAxisSta, &QComboBox::activated, this, [this] { cmbAxisStaChange(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(cbPathType, &QComboBox::activated, this, [this] { cbPathTypeChange(); });
    for (QComboBox* c : {cbPr_ACC, cbPr_DEC, cbPr_SPD, cbPr_DLY, cbPr_Path})
        connect(c, &QComboBox::activated, this, [this] { cbPr_ACCChange(); });
    for (QLineEdit* e : {edPr_Data, edPr_Data2, edPr_Data2_2, edPr_Data3, edPr_Data4})
        connect(e, &QLineEdit::textEdited, this, [this] { edPr_IDX1Change(); });
    for (Vcl_Radio_Group* r : {rgOPT_INS, rgOPT_AUTO, rgOPT_UNIT, rgOPT2_SLOW, rgOPT2_AUTO, rgOPT_INC, rgOPT_INC_CAP})
        r->OnClick = [this] { rgOPT_INSClick(); };
    for (QComboBox* c : {cbOVLP, cbSEL, cbDestType, cbSourType, cbSourceMon})
        connect(c, &QComboBox::activated, this, [this] { rgOPT_INSClick(); });
    // A group or index chosen from the list or typed by the user; the editor's own fills
    // call the handlers themselves.
    for (QComboBox* c : {cbPR_GP, cbPR_GP_S})
        connect(c, &QComboBox::activated, this, [this, c] { cbPR_GPChange(c); });
    for (QComboBox* c : {cbPR_IX, cbPR_IX_S})
        connect(c, &QComboBox::activated, this, [this, c] { cbPR_IXChange(c); });
    connect(cbPR_GP_S->lineEdit(), &QLineEdit::textEdited, this, [this] { cbPR_GPChange(cbPR_GP_S); });
    for (QComboBox* c : {cbPR_IX, cbPR_IX_S})
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, c] { cbPR_IXChange(c); });
    connect(bbParaHelp, &QPushButton::clicked, this, [this] { bbParaHelpClick(); });
    connect(ckOptBit24, &QCheckBox::clicked, this, [this] { cbPr_ACCChange(); });
    connect(bbPre, &QPushButton::clicked, this, [this] { bbPreClick(); });
    connect(bbNext, &QPushButton::clicked, this, [this] { bbNextClick(); });
    connect(bbDownload, &QPushButton::clicked, this, [this] { bbDownloadClick(); });
    connect(bbDownloadAllPr, &QPushButton::clicked, this, [this] { bbDownloadAllPrClick(); });
    connect(btnReadHome, &QPushButton::clicked, this, [this] { btnReadHomeClick(); });
    connect(tbWriteToDrv, &QToolButton::clicked, this, [this] { tbWriteToDrvClick(); });
    connect(btnDelPrStatementType, &QPushButton::clicked, this, [this] { btnDelPrStatementTypeClick(); });
    connect(tbPW, &QToolButton::clicked, this, [this] { tbPWClick(); });
    connect(bbP507Start, &QPushButton::clicked, this, [this] { bbP507StartClick(); });
    connect(bbP507Stop, &QPushButton::clicked, this, [this] { bbP507StopClick(); });
    connect(bbReadPrPath, &QPushButton::clicked, this, [this] { bbReadPrPathClick(); });
    connect(cbEnablePrMon, &QCheckBox::toggled, this, [this] { cbEnablePrMonClick(); });
    connect(TimerMonPr, &QTimer::timeout, this, [this] { TimerMonPrTimer(); });
    connect(tbHelp, &QToolButton::clicked, this, [this] { tbHelpClick(); });
    connect(tbStop, &QToolButton::clicked, this, [this] { tbStopClick(); });
    connect(DownP252, &QPushButton::clicked, this, [this] { DownP252Click(); });
    connect(cbRLopt, &QComboBox::currentIndexChanged, this, [this] { cbRLoptChange(); });
    const QList<QAction*> menu = cbMain->PopupMenu1->actions();
    connect(menu[0], &QAction::triggered, this, [this] { copy1Click(); });
    connect(menu[1], &QAction::triggered, this, [this] { paste1Click(); });
    connect(menu[2], &QAction::triggered, this, [this] { delete1Click(); });
    connect(menu[3], &QAction::triggered, this, [this] { insert1Click(); });
    connect(menu[4], &QAction::triggered, this, [this] { moveup1Click(); });
    connect(menu[5], &QAction::triggered, this, [this] { movedown1Click(); });
    cbMain->OnKeyUp = [this](int key, Qt::KeyboardModifiers m) { cbMainKeyUp(key, m); };
    cbMain->Paint_Button = [this](QPainter& p, const QRect& r, int category, int item) {
        cbMainAfterDrawButton(p, r, category, item);
    };
    cbMain->First_Visible_Told = [this](int top, int first) {
        nCursorTop = top;
        nCursorFirst = first;
    };
    connect(tcAxis, &QTabBar::currentChanged, this, [this] {
        if (bUpdatingUI) return;
        tcAxisChanging();
        tcAxisChange();
    });
    connect(edMark, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = edMark->toPlainText();
        if (text.size() > pr_mode::PR_MEMO_MAX) {
            // The comment holds at most 140 characters; what is typed beyond is dropped.
            QSignalBlocker block(edMark);
            edMark->setPlainText(text.left(pr_mode::PR_MEMO_MAX));
            edMark->moveCursor(QTextCursor::End);
        }
        if (!bUpdatingUI && !bMemoEmpty) bCateModified[3] = true;
        stMarkSize->setText(QString::fromStdString(pr_mode::Memo_Size_Text(edMark->toPlainText().toStdString())));
    });
    edMark->installEventFilter(this);
}

bool TPrMode_F::eventFilter(QObject* o, QEvent* e)
{
    // The category panels take the whole width of their column.
    if (o == palCategoryHost && e->type() == QEvent::Resize) {
        for (QFrame* f : {CatePal_X, CatePal_Y, CatePal_ZUAB, CatePal_C, CatePal_Data, CatePal_Express,
                          CatePal_Procedure, CatePal_Statement})
            f->resize(palCategoryHost->width(), f->height());
    }
    // Entering the comment box takes the placeholder away.
    if (o == edMark && e->type() == QEvent::FocusIn && bMemoEmpty) {
        bMemoEmpty = false;
        QSignalBlocker block(edMark);
        edMark->clear();
        edMark->setStyleSheet("color: black;");
    }
    return QWidget::eventFilter(o, e);
}

// ---------------- Pr_Editor_Lists ----------------

std::vector<std::string> TPrMode_F::Pr_List_Items(List which) const
{
    const QComboBox* c = which == List::Acc ? cbPr_ACC : which == List::Dec ? cbPr_DEC : which == List::Spd ? cbPr_SPD
                                                                                                      : cbPr_DLY;
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

// ---------------- set-up ----------------

bool TPrMode_F::Init_Form()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        nAxisSta = 0;
        if (dev.DevInf.Is_Kip_Family()) {
            palHead->show();
            Show_AxisStationList();
        }
        Select_Active_Unit();
        pcSet->setTabVisible(pcSet->indexOf(TabSheet1), false);
        bUpdatingUI = true;
        cbPr_Path->clear();
        cbPr_Path->addItem("PR#00");
        nHotPath = -1;
        nPathType = 0;
        bTypeChanging = false;
        nPathCount = dev.PR_Path_Max_Size;
        cbMain->Ensure_Buttons(kPrWinPaths, nPathCount);
        for (int i = 0; i < cbMain->Button_Count(kPrWinPaths); ++i) {
            cbMain->Set_Button_Caption(kPrWinPaths, i, PrWin_Path_Text(i + 1));
            cbPr_Path->addItem(PrWin_Path_Text(i + 1));
        }
        bCateModified = {};
        Open_Page_Form(11);
        Open_Page_Form(12);
        Open_Page_Form(13);
        InitialStep();
        nPathNo = 1;
        bUpdatingUI = false;
        bMemoEmpty = false;
        pPathMap = pr_mode::Mapping_Identity(nPathCount);
        nCursorTop = 10000;
        nCursorFirst = 0;
        bStatementUIBusy = false;
        nLangIndex = -1;
        // The statement pages, the chart and the debug tab come with the statement editor.
        for (QWidget* t : {tabChart, tabStatements, tabUserArray, tabDebug}) pcSet->setTabVisible(pcSet->indexOf(t), false);
        pcSet->setTabVisible(pcSet->indexOf(tabChart), true);
        return true;
    } catch (const std::exception& e) {
        bUpdatingUI = false;
        Report(e.what());
        return false;
    }
}

void TPrMode_F::InitialStep()
{
    bUpdatingUI = true;
    UI_Show_PathType();
    Show_Setting_Tab(tsSPD_TIME);
    DEVICE_APP& dev = Need_Dev();
    stVer->setText(QString::fromStdString(dev.DevInf.Get_Version_Text()));
    Show_Active_ParaM_Unit();
    bUpdatingUI = true;
    cbMain->Select(0, 0);
    bCateModified[0] = false;
    bUpdatingUI = false;
}

bool TPrMode_F::Select_Active_Unit()
{
    Get_AxisStation();
    return Fetch_PrStatements();
}

int TPrMode_F::Show_AxisStationList()
{
    const bool was = bUpdatingUI;
    try {
        DEVICE_APP& dev = Need_Dev();
        bUpdatingUI = true;
        cmbAxisSta->clear();
        std::vector<std::string> axes;
        dev.HWC_Get_All_DM_Axis_Text_List(axes, false, false);   // the drive modules' axes only
        for (const std::string& a : axes) cmbAxisSta->addItem(QString::fromStdString(a));
        const int tree = dev.Get_Selected_Tree_Axis() - 1;
        cmbAxisSta->setCurrentIndex(tree >= 0 && tree < cmbAxisSta->count() ? tree : (cmbAxisSta->count() ? 0 : -1));
        bUpdatingUI = was;
        return 1;
    } catch (const std::exception&) {
        bUpdatingUI = was;
        MyShowMessage("Showing device station failed!", "");
        return 0;
    }
}

int TPrMode_F::Get_AxisStation()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (dev.DevInf.Is_Vez_Family())
            nAxisSta = tcAxis->currentIndex() < 0 ? 0 : tcAxis->currentIndex();
        else if (dev.DevInf.Is_Kip_Family())
            nAxisSta = para_wizard::Parse_Station_Text(cmbAxisSta->currentText().toStdString());
        else
            nAxisSta = 0;
    } catch (const std::exception&) {
        // Every drive and data-set access refuses while no station is known.
        nAxisSta = pr_mode::PR_NO_STATION;
        MyShowMessage(pr_mode::PR_NO_STATION_TEXT, "");
    }
    return nAxisSta;
}

void TPrMode_F::tcAxisChanging()
{
    // The tab has moved already, but the active axis is still the one being left: the shown
    // page's entries go to that axis. A refused entry is told and its button selected
    // again; the axis changes all the same.
    const bool was = bUpdatingUI;
    bUpdatingUI = true;
    try {
        const int cat = Active_Setting_Category();
        bool ok = true;
        if (cat == 0 && pPageADSD) ok = pPageADSD->UI_Check_Input_ADSD();
        if (cat == 1 && pPageGlobal) ok = pPageGlobal->UI_Check_Global();
        if (cat == 2 && pPageHome) ok = pPageHome->UI_Check_Homming();
        if (cat == kPrWinPaths) ok = CheckInput_PRmode();
        if (!ok) {
            MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
            cbMain->OnSelectedItemChange = nullptr;
            cbMain->Select(cat, cat == kPrWinPaths ? nPathNo - 1 : 0);
            cbMain->OnSelectedItemChange = [this](int c, int i) { cbMainSelectedItemChange(c, i); };
        }
    } catch (const std::exception& e) {
        Report(e.what());
    }
    bUpdatingUI = was;
}

void TPrMode_F::tcAxisChange()
{
    try {
        Select_Active_Unit();
        Show_Active_ParaM_Unit();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::cmbAxisStaChange()
{
    if (bUpdatingUI) return;
    try {
        StartProgress();
        // The unit's selection looks the station up itself; a second look-up would show a
        // failed one's box twice.
        Select_Active_Unit();
        Show_Active_ParaM_Unit();
        StopProgress();
        // A failed look-up names no axis to select in the tree.
        if (nAxisSta != pr_mode::PR_NO_STATION) Need_Dev().Select_Axis_In_Tree(nAxisSta);
    } catch (const std::exception&) {
        StopProgress();
    }
}

void TPrMode_F::Button6Click()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        struct Run {
            int group, index, count;
        };
        const Run runs[] = {{5, 20, 16}, {5, 40, 16}, {5, 60, 16}, {1, 44, 2}, {5, 8, 2}, {5, 3, 1},  {5, 98, 2},
                            {5, 4, 3},   {6, 0, 1},   {6, 2, 98},  {7, 0, 100}, {2, 52, 1}, {-3, 0, 1}};
        {
            CParaM_DS_Guard guard(dev.Get_ParaM_Worker());
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            std::vector<int32_t> buffer(100);
            for (const Run& r : runs)
                if (!dev.PARA_Read_Sync_DS(nAxisSta, r.group, r.index, buffer.data(), r.count))
                    throw platform::app_error(dev.Get_Last_Error());
        }
        Show_Active_ParaM_Unit();
        Add_Msg_Time("OK!");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TPrMode_F::Fetch_PrStatements()
{
    CParaM_Worker* ds = Data_Set();
    CParaM_DS_Guard guard(ds);
    if (!guard) return false;
    pStatements = ds ? ds->mptr_PrStatements.get() : nullptr;
    return true;
}

void TPrMode_F::Process_Disassemble()
{
    // Maps the paths to their statements; the statement panels come with the statement
    // editor.
    CParaM_Worker* ds = Data_Set();
    CParaM_DS_Guard guard(ds);
    if (!guard || !ds || !ds->mptr_PrStatements) return;
    Need_Dev().Process_Map_Statements_With_Path_ID(nAxisSta, ds->mptr_PrStatements.get());
}

bool TPrMode_F::Show_Active_ParaM_Unit()
{
    Process_Disassemble();
    UI_Show_PathType();
    DEVICE_APP& dev = Need_Dev();
    // Through the bar's action: a widget of a tool bar hidden by itself comes back at the
    // bar's next layout.
    tcAxisAction->setVisible(dev.DevInf.Is_Vez_Family());
    {
        const QSignalBlocker quiet(cbRLopt);
        cbRLopt->setCurrentIndex(Is_Linear_Motor() ? 1 : 0);
    }
    for (int i = 0; i < cbMain->Button_Count(kPrWinPaths) && i < nPathCount; ++i) SetItemChangedMark_T(kPrWinPaths, i, -1);
    if (pPageADSD) {
        pPageADSD->Set_Owner(this, &dev);
        pPageADSD->UI_Show_ADSD();
        pPageADSD->UI_Fresh_ADSD_Caption();
    }
    if (pPageGlobal) {
        pPageGlobal->Set_Owner(this, &dev);
        pPageGlobal->UI_Show_Global();
    }
    if (pPageHome) {
        pPageHome->Set_Owner(this, &dev);
        pPageHome->Set_Station(nAxisSta);
        pPageHome->UI_Show_Homming_Values(false, 0);
    }
    ShowPrPars(1);
    return true;
}

namespace {
// Docks a page into its tab sheet, filling the sheet (scrolled when the sheet is smaller).
template <class Page> Page* PrWin_Dock_Page(QWidget* sheet)
{
    auto* page = new Page(sheet);
    Dock_Page_Scroll(sheet, page, sheet->objectName() + "_Scroll");
    page->show();
    return page;
}
} // namespace

bool TPrMode_F::Open_Page_Form(int code)
{
    try {
        switch (code) {
        case 11:
            if (!pPageADSD) {
                pPageADSD = PrWin_Dock_Page<TPrMode_Page_ADSD_F>(tsSPD_TIME);
                // Its panel captions are the window's: a page docked after the window was
                // captioned takes them now.
                IniCfg_Caption::LoadCaption(pPageADSD, kPrWinSection);
            }
            pPageADSD->Set_Owner(this, &Need_Dev());
            return true;
        case 12:
            if (!pPageGlobal) pPageGlobal = PrWin_Dock_Page<TPrMode_Page_Global_F>(tsGlobal);
            pPageGlobal->Set_Owner(this, &Need_Dev());
            return true;
        case 13: {
            // Made once; later the editor's unit display gives it its station again.
            if (pPageHome) return true;
            DEVICE_APP& dev = Need_Dev();
            pPageHome = PrWin_Dock_Page<TPrMode_Page_Home_F>(tsHome);
            // The page reaches the data set through the device and the station under the
            // guard: a whole read rebuilds the units, so it holds no pointer into them.
            pPageHome->Set_Owner(this, &dev);
            pPageHome->Set_Station(nAxisSta);
            pPageHome->Setup_Homming_Spec();
            return true;
        }
        case 17:
            if (!pPageChart) {
                pPageChart = new TPrMode_Page_Chart_F(tabChart);
                (new QVBoxLayout(tabChart))->addWidget(pPageChart);
                pPageChart->Load_Caption();
            }
            pPageChart->Set_Owner(this, &Need_Dev());
            return true;
        default:
            return true;
        }
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}

void TPrMode_F::Fresh_Modify_Status()
{
    if (bUpdatingUI) return;
    DEVICE_APP* d = Dev();
    CParaM_Worker* ds = d ? d->Get_ParaM_Worker() : nullptr;
    CParaM_DS_Guard guard(ds);
    const CParaM_MUnit* u = guard && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
    auto modified = [&](int g, int i) {
        const CParaM_Item* it = u ? u->Get_Para_By_GPID(g, i) : nullptr;
        return it && it->Is_Modified();
    };
    const bool marks[3] = {modified(5, 4), modified(5, 5) || modified(5, 6), modified(6, 0) || modified(6, 1)};
    guard.Release();
    for (int b = 0; b < 3; ++b) Set_Button_Mark(2, b, marks[b]);
}

void TPrMode_F::btnReadHomeClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (pPageHome && !pPageHome->UI_Show_Homming_Values(false, 2)) throw platform::app_error(pPageHome->sPageErrText);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::Set_Button_Mark(int category, int item, bool marked)
{
    if (category < 0 || category >= kPrWinPaths || item < 0 || item >= cbMain->Button_Count(category)) return;
    static const char* const defaults[3][4] = {{"ACC/DEC Time", "Delay Time", "Target Speed", ""},
                                               {"E-Gear Ratio", "Software Limit", "P5-03", "P5-98, P5-99"},
                                               {"Homing Speed", "Homing Mode", "Homing Definition", ""}};
    const std::string key = "cbMain.Category" + std::to_string(category) + ".Button" + std::to_string(item);
    QString caption = QString::fromStdString(IniCfg::Get_Caption(kPrWinSection, key, defaults[category][item]));
    if (marked) caption += " *";
    cbMain->Set_Button_Caption(category, item, caption);
}

bool TPrMode_F::Write_ADSD(int axis)
{
    DEVICE_APP& dev = Need_Dev();
    if (axis == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
    CParaM_DS_Guard guard(dev.Get_ParaM_Worker());
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    for (int first : {20, 40, 60})
        if (!dev.PARA_Write_DS_To_Device(axis, 5, first, 16)) {
            ErrMsg::Last_Msg_Text = IniCfg::Get_Caption("ParaForm_F", "cbPrWriteTime",
                                                        "Write Speed,Time Setting Paramters Error!") +
                                    "\n" + dev.Get_Last_Error();
            return false;
        }
    guard.Release();
    for (int b = 0; b < 3; ++b) Set_Button_Mark(0, b, false);
    return true;
}

void TPrMode_F::Load_Captions()
{
    if (IniCfg::Get_LangSW() == nLangIndex) return;
    nLangIndex = IniCfg::Get_LangSW();
    IniCfg_Caption::LoadCaption(this, kPrWinSection);
    if (DEVICE_APP* d = Dev())
        setWindowTitle(PrWin_Cap("Cap", "PR Mode") + QString::fromStdString(d->Get_Dev_Title_Text()));
}

void TPrMode_F::FormActivate()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        selectedDevice = &dev;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        const bool was = bUpdatingUI;
        bUpdatingUI = true;
        Load_Captions();
        Select_Active_Unit();
        if (bGod_PRByteCode) actPRDebugExecute();
        {
            const QSignalBlocker quiet(cbRLopt);
            cbRLopt->setCurrentIndex(Is_Linear_Motor() ? 1 : 0);
        }
        UI_Show_PathType();
        UI_Show_Monitor_Lists();
        UI_Show_Type8_Kinds();
        bUpdatingUI = was;
        cbRLoptAction->setVisible(dev.Support_LPM);
        bbPrIdxPosWizard->setVisible(dev.PR_Index_Coord);
        // The whole-program tabs only where the drive runs statements (never on the Kip family).
        const bool statements = dev.PR_Support_Statements && !dev.DevInf.Is_Kip_Family();
        pcSet->setTabVisible(pcSet->indexOf(tabStatements), statements);
        pcSet->setTabVisible(pcSet->indexOf(tabUserArray), statements);
        CParaM_Worker* ds = Data_Set();
        bool loaded = false;
        {
            CParaM_DS_Guard guard(ds);
            loaded = guard && ds && ds->Is_Para_Loaded();
        }
        if (loaded && pcSet->currentWidget() == tsPrMode) {
            bUpdatingUI = true;
            ShowPrPars(nPathNo);
            bUpdatingUI = was;
        }
    } catch (const std::exception& e) {
        bUpdatingUI = false;
        Report(e.what());
    }
}

// ---------------- categories and tabs ----------------

void TPrMode_F::Show_Setting_Tab(QWidget* tab)
{
    const bool was = bUpdatingUI;
    bUpdatingUI = true;
    for (QWidget* t : {tsSPD_TIME, tsGlobal, tsHome, tsPrMode}) pcSet->setTabVisible(pcSet->indexOf(t), t == tab);
    pcSet->setCurrentWidget(tab);
    bUpdatingUI = was;
}

int TPrMode_F::Active_Setting_Category() const
{
    QWidget* t = pcSet->currentWidget();
    if (t == tsSPD_TIME) return 0;
    if (t == tsGlobal) return 1;
    if (t == tsHome) return 2;
    if (t == tsPrMode) return 3;
    return -1;
}

void TPrMode_F::cbMainSelectedItemChange(int category, int item)
{
    if (category < 0) return;
    const bool was = bUpdatingUI;
    bUpdatingUI = true;
    try {
        // Leaving a page or a path takes its entries first; a refused entry keeps the
        // user on it.
        const int leaving = Active_Setting_Category();
        const bool refused = (leaving == 0 && pPageADSD && category != 0 && !pPageADSD->UI_Check_Input_ADSD()) ||
                             (leaving == 1 && pPageGlobal && category != 1 && !pPageGlobal->UI_Check_Global()) ||
                             (leaving == 2 && pPageHome && category != 2 && !pPageHome->UI_Check_Homming());
        if (refused) {
            MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
            cbMain->OnSelectedItemChange = nullptr;
            cbMain->Select(leaving, 0);
            cbMain->OnSelectedItemChange = [this](int c, int i) { cbMainSelectedItemChange(c, i); };
            bUpdatingUI = was;
            return;
        }
        if (Active_Setting_Category() == kPrWinPaths && pcSet->isTabVisible(pcSet->indexOf(tsPrMode)) &&
            !(category == kPrWinPaths && item == nPathNo - 1)) {
            if (!CheckInput_PRmode()) {
                MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
                cbMain->OnSelectedItemChange = nullptr;
                cbMain->Select(kPrWinPaths, nPathNo - 1);
                cbMain->OnSelectedItemChange = [this](int c, int i) { cbMainSelectedItemChange(c, i); };
                bUpdatingUI = was;
                return;
            }
        }
        Panel8->setVisible(category == kPrWinPaths);
        stMarkSize->clear();
        if (category == 0) Show_Setting_Tab(tsSPD_TIME);
        if (category == 1) Show_Setting_Tab(tsGlobal);
        if (category == 2) Show_Setting_Tab(tsHome);
        if (category == kPrWinPaths) {
            ckOptBit24->setChecked(false);
            Show_Setting_Tab(tsPrMode);
            nPrevPathNo = nPathNo;
            nPathNo = item + 1;
            CVT_PathNo_To_GPID(nPathNo, nPathGID, nPathPID);
        }
        pcSetChange();
        cbPr_ACCChange();
    } catch (const std::exception& e) {
        Report(e.what());
    }
    bUpdatingUI = was;
}

void TPrMode_F::cbMainCategoryCollapase(int category)
{
    if (!cbMain->Collapsed(category)) {
        QWidget* tabs[] = {tsSPD_TIME, tsGlobal, tsHome, tsPrMode};
        if (category >= 0 && category < 4) Show_Setting_Tab(tabs[category]);
    }
    cbMain->update();
}

void TPrMode_F::pcSetChange()
{
    try {
        bbDownload->setText(PrWin_Cap("bbDownload", "Download"));
        const int cat = Active_Setting_Category();
        if (cat == 0 && pPageADSD) pPageADSD->UI_Show_ADSD();
        if (cat == 1 && pPageGlobal) pPageGlobal->UI_Show_Global();
        if (cat == 2 && pPageHome) pPageHome->UI_Show_Homming_Values(true, 0);
        if (cat == kPrWinPaths) {
            const bool was = bUpdatingUI;
            bUpdatingUI = true;
            ShowPrPars(nPathNo);
            bUpdatingUI = was;
            bbDownload->setText(PrWin_Cap("bbDownload_PR", "write this path to drive"));
        }
        if (cat >= 0) {
            bbDownloadAllPr->setVisible(cat == kPrWinPaths);
            bool download = true;
            if (cat == kPrWinPaths) {
                const int t = UI_Fetch_PathType_Value();
                if (t < 0) throw platform::app_error("The Pr-Path Type is not correct!");
                download = t != PR_TYPE_STATEMENT;
            }
            bbDownload->setVisible(download);
        } else {
            bbDownloadAllPr->hide();
            bbDownload->hide();
        }
        bbPre->setVisible(cat == kPrWinPaths && nPathNo > 1);
        bbNext->setVisible(cat == kPrWinPaths && nPathNo < nPathCount);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::MsgHdlr_Notify_Function(int code)
{
    if (code != 801) return;
    DEVICE_APP* d = Dev();
    if (d && d->Is_Scope_Running() && cbEnablePrMon->isChecked()) {
        cbEnablePrMon->setChecked(false);
        TimerMonPr->stop();
    }
}

// ---------------- the worker thread ----------------

bool TPrMode_F::Thrd_Resume(int action)
{
    try {
        if (!pParaThread) throw platform::app_error("The parameter thread is not ready!");
        DEVICE_APP& dev = Need_Dev();
        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        if (!ds) throw platform::app_error("The device has no parameter data set!");
        pParaThread->hNotifyWnd = Handle();
        pParaThread->pDevice = &dev;
        if (!pParaThread->Resume_Action(action, ds)) throw platform::app_error(pParaThread->Get_Request_Error());
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}

bool TPrMode_F::Show_Wait_MSG(bool on)
{
    if (!MSG_F) return true;
    if (on) {
        bWaitShown = true;
        MSG_F->Start(4, true);
    } else if (bWaitShown) {
        // Only the window this editor opened is closed: a late note never reopens or
        // closes another one.
        bWaitShown = false;
        MSG_F->Stop();
    }
    return true;
}

void TPrMode_F::tbLoadFromDrvClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (dev.Is_GainControl_Panel_Open())
            throw platform::app_error(IniCfg::Get_Msg("MonState_F", 35,
                                                      "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"));
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (dev.CMD_Is_PW_Protected_Enabled())
            MyShowMessage(IniCfg::Get_Global_Value_Text(28, "Password protection has been enabled!"), "");
        if (cbEnablePrMon->isChecked()) cbEnablePrMon->setChecked(false);
        if (Thrd_Resume(CParaM_Thread::ACT_READ_WHOLE)) Show_Wait_MSG(true);
        else MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::btnDelPrStatementTypeClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (prompt().message_box(this, QMessageBox::Question, QString(),
                                 "Are you sure to delete the paths of Statement Type(0x0B/0x1B) and the statements?",
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (cbEnablePrMon->isChecked()) cbEnablePrMon->setChecked(false);
        if (!Thrd_Resume(CParaM_Thread::ACT_DELETE_PR_STATEMENT_PATHS))
            throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Wait_MSG(true);
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::MsgHdlr_ParaThread(intptr_t wparam, intptr_t lparam)
{
    try {
        if (const auto& f = Qt_Form_Registry::Host().set_status_text)
            f(2, QString("[PrMode] ParaThread Message:%1").arg(qlonglong(wparam)));
        if (wparam == intptr_t(PARA_MSG_PROGRESS)) {
            if (bWaitShown && MSG_F) MSG_F->Set_Progress(int(lparam));
            return;
        }
        if (wparam != intptr_t(PARA_MSG_SUCCESS) && wparam != intptr_t(PARA_MSG_FAILURE)) return;
        CParaM_Thread::Action_Outputs out;
        if (pParaThread && pParaThread->Take_Outputs(out))
            pParaThread->Wait_Action_Ended(out, std::chrono::seconds(30));
        if (lparam == CParaM_Thread::ACT_DELETE_PR_STATEMENT_PATHS) {
            if (wparam == intptr_t(PARA_MSG_SUCCESS)) {
                Show_Wait_MSG(false);
                MyShowMessage("Delete the paths of Statement Type(0x0B/0x1B) and the statements successfully! \n\nPress OK "
                              "to reload the settings!",
                              "");
                // After the wait window's own loop has ended: the reload opens it again.
                QTimer::singleShot(0, this, [this] { tbLoadFromDrvClick(); });
            } else {
                MyShowMessage(out.sErrMsg, "");
                Show_Wait_MSG(false);
            }
            return;
        }
        if (lparam == CParaM_Thread::ACT_READ_WHOLE) {
            if (wparam == intptr_t(PARA_MSG_SUCCESS)) {
                Show_Wait_MSG(false);
                Select_Active_Unit();
                Show_Active_ParaM_Unit();
                if (DEVICE_APP* d = Dev()) d->Refresh_Para_System();
            } else {
                // The failed read has emptied or half filled the device's set: the parameter
                // editor draws its pages again from the set as it stands, as after its own
                // failed read. The box first: the wait window closes once it is answered.
                if (DEVICE_APP* d = Dev()) d->Refresh_Para_System();
                MyShowMessage("Reading all parameters from the drive failed! \n" + out.sErrMsg, "");
                Show_Wait_MSG(false);
            }
            return;
        }
        Show_Wait_MSG(false);
    } catch (const std::exception& e) {
        Show_Wait_MSG(false);
        Report(e.what());
    }
}

// ---------------- closing ----------------

void TPrMode_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted()) {
        FormClose();
        deleteLater();
    }
}

void TPrMode_F::FormClose()
{
    if (bClosed) return;
    bClosed = true;
    try {
        TimerMonPr->stop();
        if (pParaThread) {
            pParaThread->Resume_Action(CParaM_Thread::ACT_END, nullptr);
            pParaThread.reset();
        }
        // A forced servo-on does not outlive the window.
        if (ckForceSvOn->isChecked()) {
            ckForceSvOn->setChecked(false);
            ckForceSvOnClick();
        }
        pPathMap.clear();
        if (DEVICE_APP* d = Dev(); d && Of_Device(d) == this) d->Remove_Form(Device_Form_Kind::PrMode);
    } catch (const std::exception& e) {
        Report(e.what());
    }
    pMsgTarget.reset();
}

// ---------------- help, stop, drops, motor kind, progress ----------------

int TPrMode_F::nProgress = 0;

void TPrMode_F::tbHelpClick() { Show_Help_Topic(1027); }

void TPrMode_F::tbStopClick()
{
    Add_Msg_Time(std::to_string(nAxisSta));
    StopProgress();
}

void TPrMode_F::DownP252Click()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        bool ok = false;
        const int32_t value = edPrP252->text().trimmed().toInt(&ok);
        if (!ok) throw platform::app_error("'" + edPrP252->text().toStdString() + "' is not a valid integer value");
        if (!dev.CMD_write_para_N(nAxisSta, 2, 52, 1, &value)) throw platform::app_error(dev.Get_Last_Error());
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_F::OnDropFiles(const std::vector<std::string>& files)
{
    if (files.empty()) return;
    if (!OpenPrModeFile(files.front())) MyShowMessage(ErrMsg::Last_Err_Text.get_own(), "");
}

void TPrMode_F::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TPrMode_F::dropEvent(QDropEvent* e)
{
    std::vector<std::string> files;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
    OnDropFiles(files);
    e->acceptProposedAction();
}

void TPrMode_F::UI_Show_MotorType()
{
    cbRLoptAction->setVisible(true);
    {
        const QSignalBlocker quiet(cbRLopt);
        cbRLopt->setCurrentIndex(Is_Linear_Motor() ? 1 : 0);
    }
    cbRLoptChange();
}

void TPrMode_F::cbRLoptChange()
{
    try {
        const bool linear = cbRLopt->currentIndex() == 1;
        {
            CParaM_Worker* ds = Data_Set();
            CParaM_DS_Guard guard(ds);
            if (guard && ds && nAxisSta != pr_mode::PR_NO_STATION)
                if (CParaM_MUnit* u = ds->Get_MUnit_By_StationID(nAxisSta)) u->Set_Motor_Type(linear ? 2 : 0);
        }
        if (QRadioButton* first = rgOPT_UNIT->Item(0))
            first->setText(linear ? PrWin_Cap("rgOPT_UNIT0_L", "0：um/s") : PrWin_Cap("rgOPT_UNIT0", "0：0.1 rpm"));
        lbACC->setText(PrWin_Cap(linear ? "cbMode.Category2.Button0_L" : "cbMode.Category2.Button0", "ACC"));
        lbDEC->setText(PrWin_Cap(linear ? "cbMode.Category2.Button1_L" : "cbMode.Category2.Button1", "DEC"));
        if (pPageADSD) pPageADSD->UI_Fresh_ADSD_Caption();
        if (!bUpdatingUI) cbPathTypeChange();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::StartProgress()
{
    stPercent->setText(QString());
    panStatus->show();
    repaint();
}

void TPrMode_F::StopProgress() { panStatus->hide(); }

void TPrMode_F::Set_Progress(int value, int mode)
{
    nProgress = mode == 10 ? value : nProgress + value;
    stPercent->setText(QString::number(nProgress) + "%");
    ProgressBar2->setValue(std::clamp(nProgress, 0, 100));
}

void TPrMode_F::cbMainAfterDrawButton(QPainter& p, const QRect& r, int category, int item)
{
    if (category != kPrWinPaths) return;
    DEVICE_APP* dev = Dev();
    CParaM_Worker* ds = dev ? dev->Get_ParaM_Worker() : nullptr;
    // Painting never waits for the set: a busy set leaves the glyph out until the next paint.
    CParaM_DS_Guard guard(ds);
    if (!guard || !ds || !ds->Is_Para_Loaded() || nAxisSta == pr_mode::PR_NO_STATION) return;
    const CParaM_MUnit* u = ds->Get_MUnit_By_StationID(nAxisSta);
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(item + 1, g, i);
    const CParaM_Item* def = u ? u->Get_Para_By_GPID(g, i) : nullptr;
    const CParaM_Item* data = u ? u->Get_Para_By_GPID(g, i + 1) : nullptr;
    if (!def || !data) return;
    const pr_mode::Path_Glyph glyph = pr_mode::Flow_Glyph(uint32_t(def->Get_Value()), data->Get_Value(),
                                                          def->Is_Modified() || data->Is_Modified(), r.left(),
                                                          r.top(), r.right(), r.bottom());
    p.save();
    p.fillRect(QRect(QPoint(glyph.box_left, glyph.box_top), QPoint(glyph.box_right, glyph.box_bottom)),
               QColor(QRgb(glyph.fill)));
    p.setPen(QColor(Qt::blue));
    for (const auto& line : glyph.lines)
        for (size_t k = 1; k < line.size(); ++k)
            p.drawLine(line[k - 1].first, line[k - 1].second, line[k].first, line[k].second);
    if (!glyph.text.empty()) {
        QFont f = p.font();
        f.setPointSize(7);
        p.setFont(f);
        p.drawText(glyph.text_x, glyph.text_y + f.pointSize(), QString::fromStdString(glyph.text));
        f.setPointSize(8);
        p.setFont(f);
    }
    if (glyph.star) p.drawText(glyph.star_x, glyph.star_y + p.fontMetrics().ascent(), "*");
    p.restore();
}
