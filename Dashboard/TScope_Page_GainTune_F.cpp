/*
 * Shows and changes the tuning parameters of one axis. The member model GainJog holds the values
 * by axis and slot: reads from the drive fill it, UI_Show_Drive_Panel draws the controls from it,
 * and the write handlers send a value through it to the drive. A gain mode is only proposed by a
 * click on an item and is written when Confirm is pressed. Helper rules decide which controls a
 * mode enables, and an optional host window is told of changes. The level steps hold the model's
 * lock from the change of the value to the redraw.
 */
#include "Dashboard/TScope_Page_GainTune_F.h"

#include "Communication/BASE_COMM.h"
#include "Dashboard/Digits_Only_Filter.h"
#include "Dashboard/GainTune_Rules.h"
#include "GainTuning/TGainControl_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_APP.h"
#include "device/Device_Form_Registry.h"
#include "device/Qt_Form_Registry.h"
#include "platform/Error.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <source_location>
#include <string_view>

// One flag for each direction, shared by all pages of this class: while one page is stepping down,
// a step down on another returns at once.
bool TScope_Page_GainTune_F::bInFreqResDec = false;
bool TScope_Page_GainTune_F::bInFreqResInc = false;

namespace {

// Section for the page's captions and messages; the constructor also puts it on the page as its
// captionSection.
const char* const gt_kSec = "Gain_Jog_Vel_F";
const char* const gt_kCls = "TScope_Page_GainTune_F";
// Drive gt_panel slots the page reads.
constexpr int gt_kSlotP1_037 = 11, gt_kSlotP2_031 = 17, gt_kSlotP2_047 = 18, gt_kSlotP2_089 = 19, gt_kSlotP2_094 = 25,
              gt_kSlotP2_032 = 27, gt_kSlotP2_126 = 28, gt_kSlotP2_125 = 29;

QString gt_qs(const std::string& s) { return QString::fromStdString(s); }
std::string gt_ss(const QString& s) { return s.toStdString(); }
std::string gt_msg(int id, const std::string& def) { return IniCfg::Get_Msg(gt_kSec, id, def); }

void gt_log_400(const std::string& text, const char* method)
{
    ErrMsg::Log_Err(400, text, gt_kCls, std::string(gt_kCls) + "::" + method, 0);
}

// The record names the calling method without its class, and the line of the call.
void gt_log_trace(const std::string& text, const std::source_location& where = std::source_location::current())
{
    std::string_view method = ErrMsg::Function_Name(where.function_name());
    if (const size_t colons = method.rfind("::"); colons != std::string_view::npos) method.remove_prefix(colons + 2);
    // A longer text is cut to 511 characters; snprintf still ends the string.
    char buf[512];
    // The method name is printed with an explicit length because a string_view need not end in a
    // null character.
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%.*s #Line%d", text.c_str(), "Dashboard/Scope_Page_GainTune",
                  static_cast<int>(method.size()), method.data(), static_cast<int>(where.line()));
    ErrMsg::Log_Trace(buf);
}

void gt_set_last_err(const std::string& text) { ErrMsg::Last_Err_Text = text; }

// The standard integer conversion error.
std::string gt_not_integer(const QString& text) { return "'" + gt_ss(text) + "' is not a valid integer value"; }

// Sets the object name only, for controls that have no caption to be loaded, such as edits and
// lists.
template <class W>
W* gt_named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// A control the caption loader re-captions from the page's section on a language change.
template <class W>
W* gt_named(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// A hidden tick that a write handler shows once the drive has taken the value; editing the field
// hides it again.
QLabel* gt_mark(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QString::fromUtf8("\u2714"), parent);
    l->setObjectName(name);
    l->setStyleSheet("color: green");
    l->hide();
    return l;
}

QWidget* gt_panel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

void gt_colour(QLabel* l, const char* c) { l->setStyleSheet(QString("color: ") + c); }

} // namespace

// ---------------- the radio group ----------------
Gain_Radio_Group::Gain_Radio_Group(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    group_ = new QButtonGroup(this);
    new QVBoxLayout(this);
    // idClicked comes from a user's click and not from setChecked, which is why Set_Item_Index
    // calls onClick itself.
    connect(group_, &QButtonGroup::idClicked, this, [this](int) {
        if (onClick) onClick();
    });
}

// Replaces all items. The index of a caption becomes the button's id, so Item, Item_Index and
// Set_Item_Index all count from 0 in this order.
void Gain_Radio_Group::Set_Items(const QStringList& captions)
{
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    // The plain captions are kept so that a mark added to an item's text can be taken off again.
    base_ = captions;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        // Built from the group's name at this moment, for example radGrpP232GainMode2 for the
        // third item, so the group has to be named before its items are set.
        b->setObjectName(objectName() + QString::number(i));
        group_->addButton(b, i);
        layout()->addWidget(b);
    }
}

int Gain_Radio_Group::Count() const { return int(group_->buttons().size()); }
// Null for an index without a button. The cast holds because Set_Items adds nothing but radio
// buttons.
QRadioButton* Gain_Radio_Group::Item(int i) const { return static_cast<QRadioButton*>(group_->button(i)); }
// Returns -1 when no item is checked.
int Gain_Radio_Group::Item_Index() const { return group_->checkedId(); }
QString Gain_Radio_Group::Base_Caption(int i) const { return i >= 0 && i < base_.size() ? base_[i] : QString(); }

// Selecting by code acts like a click: a new valid index runs onClick, while the index already
// selected does nothing. An index outside the items clears the choice without running onClick.
void Gain_Radio_Group::Set_Item_Index(int i)
{
    if (i < 0 || i >= Count()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the loop and then restored.
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    if (i == Item_Index()) return;
    Item(i)->setChecked(true);
    if (onClick) onClick();
}

// ---------------- construction ----------------
TScope_Page_GainTune_F::TScope_Page_GainTune_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner)
{
    // The page captions its own controls: the walks of its hosts (other sections) stay out.
    vcl::tag_form(this, "TScope_Page_GainTune_F", "Scope_Page_GainTune_F");
    setProperty("captionSection", QString(gt_kSec));
    pDevice = device;
    // Thrown before any control is built, since the methods below use pDevice without testing it
    // in many places.
    if (!device) throw platform::app_error("The device is null!");
    Build_Form();
    pGainModeUI = nullptr;
    nAxis = 0;
    UI_Fill_Axis_List();
    GainJog.Set_Device(device);
    pGainJog = &GainJog;
    // The generation is asked of the model, so the device has to be given to it first.
    if (GainJog.Is_Tav_Generation()) UI_Tav_Mode_Layout();
}

TScope_Page_GainTune_F::~TScope_Page_GainTune_F() = default;

// Builds both tabs once for all drives; what a drive lacks is hidden later. The P2.094 and inertia
// panels exist only once and move between a dock on each tab, and the signals are connected at the
// end.
void TScope_Page_GainTune_F::Build_Form()
{
    auto* top = new QVBoxLayout(this);
    palAX = gt_panel(this, "palAX");
    auto* ax = new QGridLayout(palAX);
    // The panel's prompt, as a label of its own (a panel shows no caption here).
    lbAxisStation = gt_named(new QLabel("   Choose the axis to operate", palAX), "TLabel", "lbAxisStation");
    cmbAxisSta = gt_named(new QComboBox(palAX), "cmbAxisSta");
    stP101Type = gt_named(new QLabel("-", palAX), "TStaticText", "stP101Type");
    // The axis's control mode under the prompt and its list: the page is too narrow for
    // the three on one line.
    ax->addWidget(lbAxisStation, 0, 0);
    ax->addWidget(cmbAxisSta, 0, 1);
    ax->addWidget(stP101Type, 1, 0, 1, 3);
    ax->setColumnStretch(2, 1);
    top->addWidget(palAX);
    palAX->hide();

    PageControl1 = gt_named(new QTabWidget(this), "PageControl1");
    PageControl1->setDocumentMode(true);
    top->addWidget(PageControl1);

    // ---- tab "Level adjustment" ----
    tbsNormal = gt_panel(nullptr, "tbsNormal");
    vcl::tag(tbsNormal, "TTabSheet", "tbsNormal");
    auto* n = new QVBoxLayout(tbsNormal);
    PageControl1->addTab(tbsNormal, "Level adjustment");
    palP2_94_Dock1 = gt_panel(tbsNormal, "palP2_94_Dock1");
    new QVBoxLayout(palP2_94_Dock1);
    n->addWidget(palP2_94_Dock1);

    palP2_94 = gt_panel(palP2_94_Dock1, "palP2_94");
    auto* u = new QGridLayout(palP2_94);
    lbP294U = gt_named(new QLabel("P2.094.U: 2 Dim Control", palP2_94), "TLabel", "lbP294U");
    lbP294U_Info = gt_named(new QLabel("Takes effect at once", palP2_94), "TLabel", "lbP294U_Info");
    rbtP294U_0 = gt_named(new QRadioButton("[0]Disable", palP2_94), "TRadioButton", "rbtP294U_0");
    rbtP294U_1 = gt_named(new QRadioButton("[1] Enable", palP2_94), "TRadioButton", "rbtP294U_1");
    u->addWidget(lbP294U, 0, 0);
    u->addWidget(lbP294U_Info, 0, 1);
    u->addWidget(rbtP294U_0, 1, 0);
    u->addWidget(rbtP294U_1, 1, 1);
    palP2_94_Dock1->layout()->addWidget(palP2_94);

    Panel20 = gt_panel(tbsNormal, "Panel20");
    new QVBoxLayout(Panel20);
    radGrpP232GainMode = new Gain_Radio_Group("P2.032  Gain Adjust Mode", Panel20);
    vcl::tag(radGrpP232GainMode, "TRadioGroup", "radGrpP232GainMode");
    // On this tab the item index is the P2.032 value itself, 0 to 3.
    radGrpP232GainMode->Set_Items({"Manual", "Tuning Mode 1", "Tuning Mode 2", "Tuning Mode 3"});
    Panel20->layout()->addWidget(radGrpP232GainMode);
    // A drive gain mode that no item stands for is named, so the empty choice says why.
    lbP232Unknown = gt_named(new QLabel(Panel20), "lbP232Unknown");
    lbP232Unknown->setStyleSheet("color: red");
    lbP232Unknown->hide();
    Panel20->layout()->addWidget(lbP232Unknown);
    bbChangeMode = gt_named(new QPushButton("Confirm", Panel20), "TBitBtn", "bbChangeMode");
    bbChangeMode->hide();
    palRigid = gt_panel(Panel20, "palRigid");
    auto* rg = new QHBoxLayout(palRigid);
    lbRigid = gt_named(new QLabel("Rigid", palRigid), "TLabel", "lbRigid");
    lbRigidRange = gt_named(new QLabel("(0~10)", palRigid), "TLabel", "lbRigidRange");
    cbxRigid = gt_named(new QComboBox(palRigid), "cbxRigid");
    cbxRigid->setEditable(true);
    cbxRigid->addItems({"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4"});
    cbxRigid->setCurrentText("0.5");
    rg->addWidget(lbRigid);
    rg->addWidget(lbRigidRange);
    rg->addWidget(cbxRigid);
    Panel20->layout()->addWidget(palRigid);
    palRigid->hide();
    n->addWidget(Panel20);
    // The Confirm button lies over the mode group outside any layout, so the page watches this
    // panel's size to move it.
    Panel20->installEventFilter(this);

    palP1_37_Dock1 = gt_panel(tbsNormal, "palP1_37_Dock1");
    new QVBoxLayout(palP1_37_Dock1);
    n->addWidget(palP1_37_Dock1);
    pnlP1_37 = gt_panel(palP1_37_Dock1, "pnlP1_37");
    auto* j = new QGridLayout(pnlP1_37);
    lbJR2 = gt_named(new QLabel("P1-37 Inertia Ratio", pnlP1_37), "TLabel", "lbJR2");
    edJR = gt_named(new QLineEdit("0", pnlP1_37), "edJR");
    btnWriteJR = gt_named(new QPushButton("Write", pnlP1_37), "TButton", "btnWriteJR");
    imgDnJROk = gt_mark(pnlP1_37, "imgDnJROk");
    btnOpenCtrlPanel = gt_named(new QPushButton("Inertia Estimation", pnlP1_37), "TButton", "btnOpenCtrlPanel");
    j->addWidget(lbJR2, 0, 0);
    j->addWidget(edJR, 0, 1);
    j->addWidget(btnWriteJR, 0, 2);
    j->addWidget(imgDnJROk, 0, 3);
    j->addWidget(btnOpenCtrlPanel, 0, 4);
    PanelCalc = gt_panel(pnlP1_37, "PanelCalc");
    auto* c = new QHBoxLayout(PanelCalc);
    lbBW = gt_named(new QLabel("Bandwidth", PanelCalc), "TLabel", "lbBW");
    edBW = gt_named(new QLineEdit("100", PanelCalc), "edBW");
    Label1 = gt_named(new QLabel("Hz (1~1300)", PanelCalc), "TLabel", "Label1");
    bbCompute = gt_named(new QPushButton("Compute", PanelCalc), "TBitBtn", "bbCompute");
    // The filter is a child of the edit it serves and is deleted with it.
    edBW->installEventFilter(new dashpage::Digits_Only_Filter(edBW));
    c->addWidget(lbBW);
    c->addWidget(edBW);
    c->addWidget(Label1);
    c->addWidget(bbCompute);
    j->addWidget(PanelCalc, 1, 0, 1, 5);
    palP1_37_Dock1->layout()->addWidget(pnlP1_37);

    pnlP2_31 = gt_panel(tbsNormal, "pnlP2_31");
    // The level's caption and its note on a line of their own, so that the bar's column
    // between the two arrow buttons keeps the room the bar and the level's text need.
    auto* level = new QVBoxLayout(pnlP2_31);
    auto* head = new QHBoxLayout;
    auto* l = new QGridLayout;
    level->addLayout(head);
    level->addLayout(l);
    lbLevel = gt_named(new QLabel("P2-31 Response Level", pnlP2_31), "TLabel", "lbLevel");
    Label3 = gt_named(new QLabel("Takes effect at once", pnlP2_31), "TLabel", "Label3");
    bbtnFreqResDec = gt_named(new QPushButton("<", pnlP2_31), "TBitBtn", "bbtnFreqResDec");
    bbtnFreqResInc = gt_named(new QPushButton(">", pnlP2_31), "TBitBtn", "bbtnFreqResInc");
    palBar = gt_panel(pnlP2_31, "palBar");
    // The bar, the limit marker and its number are placed by coordinates inside this panel, so it
    // needs a fixed minimum size: the bar covers 10 to 210 of the 220 pixels.
    palBar->setMinimumSize(220, 40);
    ProgressBar_GainFrqRes = gt_named(new QProgressBar(palBar), "ProgressBar_GainFrqRes");
    ProgressBar_GainFrqRes->setRange(0, 50);
    ProgressBar_GainFrqRes->setValue(20);
    ProgressBar_GainFrqRes->setTextVisible(false);
    ProgressBar_GainFrqRes->setGeometry(10, 0, 200, 20);
    parBar = gt_panel(palBar, "parBar");
    parBar->setGeometry(0, 0, 2, 24);
    parBar->setStyleSheet("background: red");
    parBar->hide();
    lbFreqResUpLimit = gt_named(new QLabel("50", palBar), "TLabel", "lbFreqResUpLimit");
    lbFreqResUpLimit->hide();
    StaticText1 = gt_named(new QLabel("1", pnlP2_31), "TStaticText", "StaticText1");
    stGainUpLimit = gt_named(new QLabel("50", pnlP2_31), "TStaticText", "stGainUpLimit");
    stP231_Level_Val = gt_named(new QLabel("-", pnlP2_31), "TStaticText", "stP231_Level_Val");
    ckbP2125_B3 = gt_named(new QCheckBox("P2.125.Bit3 Level Upper Limit", pnlP2_31), "TCheckBox", "ckbP2125_B3");
    ckbP2125_B3->hide();
    UpDownLevel = gt_named(new QSpinBox(pnlP2_31), "UpDownLevel");
    UpDownLevel->hide();
    head->addWidget(lbLevel);
    head->addStretch(1);
    head->addWidget(Label3);
    for (QPushButton* b : {bbtnFreqResDec, bbtnFreqResInc}) b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    l->addWidget(StaticText1, 0, 0);
    l->addWidget(palBar, 0, 1);
    l->addWidget(stGainUpLimit, 0, 2);
    l->addWidget(bbtnFreqResDec, 1, 0);
    l->addWidget(stP231_Level_Val, 1, 1);
    l->addWidget(bbtnFreqResInc, 1, 2);
    l->addWidget(ckbP2125_B3, 2, 0, 1, 3);
    n->addWidget(pnlP2_31);

    pnlP2_89 = gt_panel(tbsNormal, "pnlP2_89");
    auto* p89 = new QHBoxLayout(pnlP2_89);
    lbCmdResponse = gt_named(new QLabel("P2-89 Command Response Gain", pnlP2_89), "TLabel", "lbCmdResponse");
    edCmdResponse = gt_named(new QLineEdit("16", pnlP2_89), "edCmdResponse");
    btnWriteCmdReps = gt_named(new QPushButton("Write", pnlP2_89), "TButton", "btnWriteCmdReps");
    imgDnCmdRspOK = gt_mark(pnlP2_89, "imgDnCmdRspOK");
    edCmdResponse->installEventFilter(new dashpage::Digits_Only_Filter(edCmdResponse));
    p89->addWidget(lbCmdResponse);
    p89->addWidget(edCmdResponse);
    p89->addWidget(btnWriteCmdReps);
    p89->addWidget(imgDnCmdRspOK);
    n->addWidget(pnlP2_89);
    n->addStretch(1);

    // ---- tab "Bandwidth adjustment" ----
    tbsMode56 = gt_panel(nullptr, "tbsMode56");
    vcl::tag(tbsMode56, "TTabSheet", "tbsMode56");
    auto* b = new QVBoxLayout(tbsMode56);
    PageControl1->addTab(tbsMode56, "Bandwidth adjustment");
    palP2_94_Dock2 = gt_panel(tbsMode56, "palP2_94_Dock2");
    new QVBoxLayout(palP2_94_Dock2);
    b->addWidget(palP2_94_Dock2);
    radgrpP232_Mode56 = new Gain_Radio_Group("P2.032  Gain Adjust Mode", tbsMode56);
    vcl::tag(radgrpP232_Mode56, "TRadioGroup", "radgrpP232_Mode56");
    // Item and mode differ here: items 0, 1 and 2 stand for modes 0, 5 and 6. Band_Item_Index
    // turns an item into its mode.
    radgrpP232_Mode56->Set_Items({"Manual Mode", "Tuning Mode 5", "Tuning Mode 6"});
    b->addWidget(radgrpP232_Mode56);
    bbChangeMode_Dock2 = gt_named(new QPushButton("Confirm", tbsMode56), "TBitBtn", "bbChangeMode_Dock2");
    bbChangeMode_Dock2->hide();
    palP1_37_Dock2 = gt_panel(tbsMode56, "palP1_37_Dock2");
    new QVBoxLayout(palP1_37_Dock2);
    b->addWidget(palP1_37_Dock2);
    pnlP2_126 = gt_panel(tbsMode56, "pnlP2_126");
    auto* p126 = new QHBoxLayout(pnlP2_126);
    lbP2_126 = gt_named(new QLabel("P2-126", pnlP2_126), "TLabel", "lbP2_126");
    edP2_126 = gt_named(new QLineEdit("16", pnlP2_126), "edP2_126");
    btWrite_P2_126 = gt_named(new QPushButton("Write", pnlP2_126), "TButton", "btWrite_P2_126");
    imgP2_126_OK = gt_mark(pnlP2_126, "imgP2_126_OK");
    edP2_126->installEventFilter(new dashpage::Digits_Only_Filter(edP2_126));
    p126->addWidget(lbP2_126);
    p126->addWidget(edP2_126);
    p126->addWidget(btWrite_P2_126);
    p126->addWidget(imgP2_126_OK);
    b->addWidget(pnlP2_126);
    b->addStretch(1);

    // ---- the hint ----
    BalloonHint1 = new QWidget(this, Qt::ToolTip | Qt::FramelessWindowHint);
    BalloonHint1->setObjectName("BalloonHint1");
    auto* h = new QVBoxLayout(BalloonHint1);
    BalloonHint1_Title = new QLabel(BalloonHint1);
    BalloonHint1_Text = new QLabel(BalloonHint1);
    BalloonHint1_Text->setWordWrap(true);
    h->addWidget(BalloonHint1_Title);
    h->addWidget(BalloonHint1_Text);
    BalloonHint1->hide();
    BalloonHint1_Timer = new QTimer(this);
    BalloonHint1_Timer->setSingleShot(true);
    BalloonHint1_Timer->setInterval(8000);
    connect(BalloonHint1_Timer, &QTimer::timeout, BalloonHint1, &QWidget::hide);

    // ---- wiring ----
    connect(bbtnFreqResDec, &QPushButton::clicked, this, [this] { bbtnFreqResDecClick(); });
    connect(bbtnFreqResInc, &QPushButton::clicked, this, [this] { bbtnFreqResIncClick(); });
    connect(ckbP2125_B3, &QCheckBox::clicked, this, [this] { ckbP2125_B3Click(); });
    connect(btnWriteCmdReps, &QPushButton::clicked, this, [this] { btnWriteCmdRepsClick(); });
    connect(btWrite_P2_126, &QPushButton::clicked, this, [this] { btWrite_P2_126Click(); });
    connect(btnWriteJR, &QPushButton::clicked, this, [this] { btnWriteJRClick(); });
    connect(btnOpenCtrlPanel, &QPushButton::clicked, this, [this] { btnOpenCtrlPanelClick(); });
    connect(rbtP294U_0, &QRadioButton::clicked, this, [this] { rbtP294U_0Click(rbtP294U_0); });
    connect(rbtP294U_1, &QRadioButton::clicked, this, [this] { rbtP294U_0Click(rbtP294U_1); });
    // These callbacks also run when code selects another item through Set_Item_Index, not only on
    // a click.
    radGrpP232GainMode->onClick = [this] { radGrpP232GainModeClick(); };
    radgrpP232_Mode56->onClick = [this] { radgrpP232_Mode56Click(); };
    connect(bbChangeMode, &QPushButton::clicked, this, [this] { bbChangeModeClick(); });
    connect(bbChangeMode_Dock2, &QPushButton::clicked, this, [this] { bbChangeMode_Dock2Click(); });
    connect(bbCompute, &QPushButton::clicked, this, [this] { bbComputeClick(); });
    connect(cmbAxisSta, &QComboBox::activated, this, [this] { cmbAxisStaChange(); });
    // Unlike activated, currentChanged also fires for changes made by code, the first addTab among
    // them. It is connected after the tabs and the hint exist because its handler uses both.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // textChanged fires for setText as well, so a refresh that brings a different value hides the
    // tick too.
    connect(edJR, &QLineEdit::textChanged, imgDnJROk, &QWidget::hide);
    connect(edCmdResponse, &QLineEdit::textChanged, imgDnCmdRspOK, &QWidget::hide);
    connect(edP2_126, &QLineEdit::textChanged, imgP2_126_OK, &QWidget::hide);
}

// Only observes the resize; the event still goes on to the panel.
bool TScope_Page_GainTune_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == Panel20 && e->type() == QEvent::Resize) Panel20Resize();
    return QWidget::eventFilter(o, e);
}

// Each time the page is shown it reads the drive again, if on line.
void TScope_Page_GainTune_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Refresh_Page();
}

// ---------------- helpers ----------------
bool TScope_Page_GainTune_F::On_Line() const
{
    // A missing device or a missing link counts as off line.
    BASE_COMM* link = pDevice ? pDevice->Get_Comm() : nullptr;
    return link && link->Is_Open();
}

// Guards the calls that address the drive by nAxis. The axis can be -1 after Get_Selected_AXID
// found no station. The user has already been told when this returns false.
bool TScope_Page_GainTune_F::Axis_Usable()
{
    if (nAxis >= 0 && nAxis < C_GAINJOG::kAxes) return true;
    MyShowMessage("Getting device station failed!", "");
    return false;
}

// Takes the value last read into the model and does not contact the drive. The fraction is cut
// toward zero: 2.9 gives 2.
int TScope_Page_GainTune_F::Drive(int slot) const
{
    return int(std::trunc(pGainJog->Get_Drive_Panel_Para_Value(nAxis, slot)));
}

// ---------------- what hosts call ----------------
bool TScope_Page_GainTune_F::Setup_Link_Device(Gain_Tune_Host* host, DEVICE_APP* device, int width)
{
    if (width > 0) {
        resize(width, height());
        setMinimumWidth(width);
    }
    // The host may be null, so every use of it is tested first.
    pGainModeUI = host;
    pDevice = device;
    pGainJog = &GainJog;
    // Off line, or with an axis outside the model, nothing is read and the page shows what the
    // model already holds.
    if (On_Line() && nAxis >= 0 && nAxis < C_GAINJOG::kAxes) {
        pGainJog->Read_Paras_For_Status(nAxis);
        pGainJog->Read_Paras_For_Drive_Panel(nAxis);
    }
    UI_Show_Drive_Panel();
    // Has to follow UI_Show_Drive_Panel, which selects the mode and sets bCmd_Response_Editable,
    // both of which decide what is enabled.
    UI_Enable_By_Gain_Mode(radGrpP232GainMode->Item_Index());
    return true;
}

bool TScope_Page_GainTune_F::Set_Acive_AXID(int axis)
{
    nAxis = axis;
    // Compares the station in each entry's text, not its position. Selecting the entry here does
    // not run cmbAxisStaChange, since only a user's choice emits activated.
    for (int i = 0; i < cmbAxisSta->count(); ++i)
        if (gaintune::Station_Of_Axis_Text(gt_ss(cmbAxisSta->itemText(i))) == axis) cmbAxisSta->setCurrentIndex(i);
    if (On_Line()) Do_Upload_Pars_To_Control_Panel();
    return true;
}

void TScope_Page_GainTune_F::Hide_Axis_Selector()
{
    palAX->hide();
    stP101Type->hide();
}

bool TScope_Page_GainTune_F::Lang_Update()
{
    IniCfg_Caption::LoadCaption(this, gt_kSec);
    // The loader gives the mode items their plain captions: mark the drive's mode again.
    UI_Update_Gain_Mode_Items(true);
    return true;
}

// False only without a device. Off line the page stays as it is and the result is still true.
bool TScope_Page_GainTune_F::Refresh_Page()
{
    if (!pDevice) return false;
    if (On_Line()) {
        Do_Upload_Pars_To_Control_Panel();
        // The Tav layout hides the tab bar and the P2.094 panel, so there is no page to select and
        // nothing to lock.
        if (!pGainJog->Is_Tav_Generation()) {
            UI_Select_Mode_Page();
            Check_P2_94_Editable();
        }
    }
    return true;
}

bool TScope_Page_GainTune_F::Do_Upload_Pars_To_Control_Panel()
{
    if (!pGainJog) return false;
    try {
        // The axis is tested first, so an axis outside the model is not read. Both cases give the
        // same message, after which the page is still drawn from the values the model holds.
        if (nAxis < 0 || nAxis >= C_GAINJOG::kAxes || !pGainJog->Read_Paras_For_Status(nAxis))
            MyShowMessage("Failed to read the parameters of tuning!", "");
        UI_Show_Drive_Panel();
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        Add_Msg_Time(" TGain_Jog_Vel_F::Do_Upload_Pars_To_Control_Panel() Unknown Exception!");
    }
    return false;
}

// Marks the drive's present mode with a suffix, names a mode no item stands for, and shows or
// hides what depends on two-dimensional control. The captions are rebuilt if forced or if the
// selected item differs from the drive's mode; the rest is done on each call.
void TScope_Page_GainTune_F::UI_Update_Gain_Mode_Items(bool force)
{
    const int m = Drive(gt_kSlotP2_032);
    if (force || radGrpP232GainMode->Item_Index() != m) {
        // Looks up a key such as radGrpP232GainMode2 and falls back on the item's plain caption,
        // so an earlier mark cannot get into the new text.
        auto caption = [](Gain_Radio_Group* g, const char* key, int i) {
            return gt_qs(IniCfg::Get_Caption(gt_kSec, key + std::to_string(i), gt_ss(g->Base_Caption(i))));
        };
        // All items get their plain captions back first, which removes the mark from the mode that
        // was current before.
        for (int i = 0; i < radGrpP232GainMode->Count(); ++i)
            radGrpP232GainMode->Item(i)->setText(caption(radGrpP232GainMode, "radGrpP232GainMode", i));
        for (int i = 0; i < radgrpP232_Mode56->Count(); ++i)
            radgrpP232_Mode56->Item(i)->setText(caption(radgrpP232_Mode56, "radgrpP232_Mode56", i));
        const QString now = "  " + gt_qs(gt_msg(85, "(Now Mode)"));
        auto marked = [&](Gain_Radio_Group* g, const char* key, int i) {
            // The test is needed on Tav, whose group has items 0 to 2, so a mode of 3 has nothing
            // to mark there.
            if (i < g->Count()) g->Item(i)->setText(caption(g, key, i) + now);
        };
        // Mode 0 is on both tabs and is marked on both. Modes 5 and 6 are items 1 and 2 of the
        // second group, hence the subtraction of 4.
        if (m == 0) {
            marked(radGrpP232GainMode, "radGrpP232GainMode", 0);
            marked(radgrpP232_Mode56, "radgrpP232_Mode56", 0);
        } else if (m >= 1 && m <= 3) {
            marked(radGrpP232GainMode, "radGrpP232GainMode", m);
        } else if (m == 5 || m == 6) {
            marked(radgrpP232_Mode56, "radgrpP232_Mode56", m - 4);
        }
    }
    // A mode no item stands for is named, at every refresh of the drive's mode.
    const QString unknown = gt_qs(gaintune::Unknown_Mode_Text(m));
    if (lbP232Unknown->text() != unknown) lbP232Unknown->setText(unknown);
    lbP232Unknown->setVisible(!unknown.isEmpty());
    bool two_dim = false;
    pDevice->Is_Support_2_DIM_Control(two_dim);
    if (radGrpP232GainMode->Count() > 3) radGrpP232GainMode->Item(3)->setVisible(two_dim);
    pnlP2_89->setVisible(two_dim && !pGainJog->Is_Tav_Generation());
}

// The step handlers pass false because they already hold the model's lock; UI_Show_Drive_Panel
// passes true. Exceptions end in this method, so the unlock at its end is reached after a failure
// as well.
void TScope_Page_GainTune_F::UI_Show_Frequency_Response_Level(bool take_lock)
{
    if (take_lock) pGainJog->Lock();
    try {
        const int level = Drive(gt_kSlotP2_031);
        const int limit = pGainJog->Get_Gain_Up_Limit();
        // A limit of 0 or less means none: the marker, its number and the box for the limit bit
        // are then hidden.
        if (limit > 0) {
            const QRect bar = ProgressBar_GainFrqRes->geometry();
            const int left = gaintune::Level_Marker_Left(bar.width(), limit, bar.left());
            parBar->move(left, parBar->y());
            // The number stands 3 pixels to the right of the marker.
            lbFreqResUpLimit->move(left + parBar->width() + 3, lbFreqResUpLimit->y());
            lbFreqResUpLimit->setText(QString::number(limit));
            parBar->show();
            lbFreqResUpLimit->show();
            ckbP2125_B3->show();
        } else {
            parBar->hide();
            lbFreqResUpLimit->hide();
            ckbP2125_B3->hide();
        }
        // A level the bar cannot show is shown as its number, marked, the bar at its end.
        const gaintune::Bar_Reading r = gaintune::Bar_Of(level, gaintune::kLevelMin, gaintune::kLevelMax);
        stP231_Level_Val->setText(gt_qs(r.text));
        // The steps colour the level (green taken, red at a limit); a level out of range is
        // red too, and once back in range loses only the red this set.
        const bool marked = stP231_Level_Val->property("outOfRange").toBool();
        // The property records that the red colour was set here. Without it, a level back in range
        // would also wipe the green or red that a step handler has just set.
        if (!r.in_range && !marked) {
            gt_colour(stP231_Level_Val, "red");
            stP231_Level_Val->setProperty("outOfRange", true);
        } else if (r.in_range && marked) {
            stP231_Level_Val->setStyleSheet(QString());
            stP231_Level_Val->setProperty("outOfRange", false);
        }
        ProgressBar_GainFrqRes->setValue(r.position);
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
    if (take_lock) pGainJog->Unlock();
}

// Brings the edit in line with the model's P2.089, but only while it is disabled: an enabled edit
// may hold a value the user is typing.
bool TScope_Page_GainTune_F::Refresh_Cmd_Response()
{
    // Set only when it changed: a line edit repaints on every setText.
    const QString now = QString::number(Drive(gt_kSlotP2_089));
    if (!edCmdResponse->isEnabled() && edCmdResponse->text() != now) edCmdResponse->setText(now);
    return true;
}

void TScope_Page_GainTune_F::Check_P2_94_Editable()
{
    try {
        bool on = false;
        if (On_Line()) {
            // A failed query counts as servo off and leaves the buttons usable; rbtP294U_0Click
            // asks the drive again before it writes.
            if (!pDevice->CMD_is_servo_on(nAxis, on)) on = false;
        }
        Show_P2_94_Editable(on);
    } catch (const std::exception& e) {
        gt_log_trace(e.what());
        Add_Msg_Time(e.what());
    }
}

// P2.094.U cannot be set while the servo is on, so the two buttons are disabled for that time.
void TScope_Page_GainTune_F::Show_P2_94_Editable(bool servo_on)
{
    rbtP294U_0->setEnabled(!servo_on);
    rbtP294U_1->setEnabled(!servo_on);
}

bool TScope_Page_GainTune_F::Show_JR_Value(int32_t raw)
{
    // The raw value is in tenths: 125 is shown as 12.5.
    edJR->setText(QString::number(raw / 10.0));
    // Red marks a ratio that has not been written; btnWriteJRClick turns it navy once the drive
    // has taken it.
    edJR->setStyleSheet("color: red");
    // Hidden explicitly because setText emits no textChanged when the text stays the same.
    imgDnJROk->hide();
    return true;
}

void TScope_Page_GainTune_F::Set_JR_Text(const QString& text) { edJR->setText(text); }

// Returns the axis and also stores it in nAxis: 0 outside the Kip family, -1 when the selected
// text yields no station, and the former axis when the model refuses the station.
int TScope_Page_GainTune_F::Get_Selected_AXID()
{
    if (!pDevice->DevInf.Is_Kip_Family()) {
        nAxis = 0;
        return nAxis;
    }
    const auto station = gaintune::Station_Of_Axis_Text(gt_ss(cmbAxisSta->currentText()));
    if (!station) {
        nAxis = -1;
        MyShowMessage("Getting device station failed!", "");
        return nAxis;
    }
    // The model's 16 axes are stations 0..15: a higher station is refused and the page
    // stays on the axis it had.
    if (!pGainJog->Set_Active_Axis(*station)) {
        MyShowMessage(pGainJog->Get_Err_Msg(), "");
        // Puts the list back on the entry of the axis the page still uses, so that the list and
        // nAxis agree after a refusal.
        for (int i = 0; i < cmbAxisSta->count(); ++i)
            if (gaintune::Station_Of_Axis_Text(gt_ss(cmbAxisSta->itemText(i))) == nAxis) cmbAxisSta->setCurrentIndex(i);
        return nAxis;
    }
    // Stored only after the model has accepted the station, and before the host is told of it.
    nAxis = *station;
    if (pGainModeUI) pGainModeUI->Use_Monitor_Axis(nAxis);
    return nAxis;
}

bool TScope_Page_GainTune_F::Show_UI_OffLine_Compute_Result(int axis)
{
    int bw = 0;
    double jr = 0, rigid = 0;
    // Without a result the fields keep what the user typed.
    if (!pGainJog->Get_Offline_Compute_Attributes(axis, bw, jr, rigid)) return false;
    edBW->setText(QString::number(bw));
    // This ratio is shown as it comes, while Show_JR_Value divides its tenths by 10.
    edJR->setText(QString::number(jr));
    if (pGainModeUI) pGainModeUI->Show_User_Panel();
    return true;
}

// ---------------- layouts ----------------
void TScope_Page_GainTune_F::UI_Fill_Axis_List()
{
    try {
        // With a single axis there is nothing to choose, so the selector is hidden and the axis is
        // 0.
        if (!pDevice->DevInf.Is_Kip_Family()) {
            palAX->hide();
            nAxis = 0;
            return;
        }
        palAX->show();
        nAxis = pDevice->Get_Selected_Tree_Axis();
        std::vector<std::string> list;
        pDevice->HWC_Get_All_DM_Axis_Text_List(list, true, false);
        cmbAxisSta->clear();
        for (const std::string& t : list) cmbAxisSta->addItem(gt_qs(t));
        // The entry whose station is the tree's axis: stations need not be 1..n.
        for (int i = 0; i < cmbAxisSta->count(); ++i)
            if (gaintune::Station_Of_Axis_Text(gt_ss(cmbAxisSta->itemText(i))) == nAxis) cmbAxisSta->setCurrentIndex(i);
        pGainJog->Set_Active_Axis(nAxis);
    } catch (const std::exception&) {
        MyShowMessage("Showing device station failed!", "");
    }
}

// Reduces the page to the first tab with the mode group, the rigidity choice and the inertia
// panel.
void TScope_Page_GainTune_F::UI_Tav_Mode_Layout()
{
    PageControl1->setCurrentWidget(tbsNormal);
    PageControl1->tabBar()->hide();
    palAX->hide();
    palP2_94_Dock1->hide();
    pnlP2_31->hide();
    pnlP2_89->hide();
    palRigid->show();   // directly below the mode group in its gt_panel
    // Leaves three items, so code that can run on Tav has to check the count before it uses item
    // 3.
    radGrpP232GainMode->Set_Items({"Mode[0]", "Mode[1]", "Mode[2]"});
}

void TScope_Page_GainTune_F::UI_Normal_Mode_Layout()
{
    // Adding a widget to another layout takes it out of the old one and gives it the new parent,
    // so the same controls and their values serve both tabs.
    palP2_94_Dock1->layout()->addWidget(palP2_94);
    palP1_37_Dock1->layout()->addWidget(pnlP1_37);
}

void TScope_Page_GainTune_F::UI_SameTavHux_Mode_Layout()
{
    palP2_94_Dock2->layout()->addWidget(palP2_94);
    palP1_37_Dock2->layout()->addWidget(pnlP1_37);
}

void TScope_Page_GainTune_F::PageControl1Change()
{
    // Index 1 is the bandwidth tab, the second one added.
    if (PageControl1->currentIndex() == 1)
        UI_SameTavHux_Mode_Layout();
    else
        UI_Normal_Mode_Layout();
    UI_Show_2_Dim_Control_Hint();
}

// Chooses the tab that holds the drive's mode and hides the tab bar if the drive lacks modes 5 and
// 6. A mode on neither tab, such as 4, leaves the tab as it is.
void TScope_Page_GainTune_F::UI_Select_Mode_Page()
{
    bool two_dim = false;
    pDevice->Is_Support_2_DIM_Control(two_dim);
    // Item 3 exists here because both callers leave this method out on Tav, whose group has only
    // three items.
    radGrpP232GainMode->Item(3)->setVisible(two_dim);
    pnlP2_89->setVisible(two_dim);
    const bool mode56 = pGainJog->Is_Support_Mode_5_6();
    if (!mode56) PageControl1->setCurrentWidget(tbsNormal);
    PageControl1->tabBar()->setVisible(mode56);
    const int m = Drive(gt_kSlotP2_032);
    if (m >= 0 && m <= 3)
        PageControl1->setCurrentWidget(tbsNormal);
    else if ((m == 5 || m == 6) && mode56)
        PageControl1->setCurrentWidget(tbsMode56);
    // Called directly because currentChanged stays silent when the tab did not change, and the
    // shared panels still have to be in the right dock.
    PageControl1Change();
}

// Copies the model's values for the axis into the controls without reading the drive. Callers that
// want fresh values read them into the model first.
bool TScope_Page_GainTune_F::UI_Show_Drive_Panel()
{
    // The host program may have set no callback, so it is tested before the call.
    if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
    stP101Type->setText(gt_qs(pDevice->GetControlModeString(nAxis < 0 ? 0 : nAxis, 0)));
    const gaintune::Mode_Items items = gaintune::Items_For_Drive_Mode(Drive(gt_kSlotP2_032));
    // If this changes the selection, the group's click handler runs too and updates the enabled
    // controls and the Confirm button.
    radGrpP232GainMode->Set_Item_Index(items.normal);
    radgrpP232_Mode56->Set_Item_Index(items.band);
    UI_Update_Gain_Mode_Items(true);
    if (!pGainJog->Is_Tav_Generation()) UI_Select_Mode_Page();
    edJR->setText(gt_qs(pGainJog->Get_Drive_Panel_Para_Value_String(nAxis, gt_kSlotP1_037)));
    // The controls filled below are not part of the Tav layout.
    if (pGainJog->Is_Tav_Generation()) return true;
    const int u = gaintune::P294_U_Digit(Drive(gt_kSlotP2_094));
    Set_Two_Dim_Buttons(u);
    // Set before the caller enables controls, because UI_Enable_By_Gain_Mode reads it for the
    // P2.089 field.
    bCmd_Response_Editable = u != 0;
    if (pGainModeUI) pGainModeUI->Show_User_Fields_Of_Mode(radGrpP232GainMode->Item_Index());
    UI_Show_Frequency_Response_Level(true);
    edCmdResponse->setText(QString::number(Drive(gt_kSlotP2_089)));
    if (pGainModeUI) pGainModeUI->Take_Drive_P2_047(Drive(gt_kSlotP2_047));
    edP2_126->setText(QString::number(Drive(gt_kSlotP2_126)));
    {
        const QSignalBlocker block(ckbP2125_B3);
        // Bit 3 has the value 8: a P2.125 of 10 (binary 1010) checks the box, 6 (binary 0110)
        // leaves it clear.
        ckbP2125_B3->setChecked((Drive(gt_kSlotP2_125) & 8) != 0);
    }
    return true;
}

// Shows a digit without any signal from the buttons. Any digit other than 0 selects the enabled
// choice.
void TScope_Page_GainTune_F::Set_Two_Dim_Buttons(int digit)
{
    const QSignalBlocker b0(rbtP294U_0), b1(rbtP294U_1);
    (digit != 0 ? rbtP294U_1 : rbtP294U_0)->setChecked(true);
}

// Takes a mode number, not an item index, so the second group's index has to go through
// Band_Item_Index first. The command response also depends on bCmd_Response_Editable, which
// callers bring up to date beforehand.
void TScope_Page_GainTune_F::UI_Enable_By_Gain_Mode(int index)
{
    const bool tav = pGainJog->Is_Tav_Generation();
    const gaintune::Mode_Enables e = gaintune::Enables_For_Mode(index, tav, bCmd_Response_Editable);
    if (tav) {
        cbxRigid->setEnabled(e.compute);
        edBW->setEnabled(e.compute);
        bbCompute->setEnabled(e.compute);
        edJR->setEnabled(e.jr_edit);
        return;
    }
    edJR->setEnabled(e.jr_edit);
    btnOpenCtrlPanel->setEnabled(e.jr_edit);
    // The write button is hidden, not greyed, in modes that do not let the ratio be written.
    btnWriteJR->setVisible(e.jr_write);
    edBW->setEnabled(e.compute);
    bbCompute->setEnabled(e.compute);
    bbtnFreqResInc->setEnabled(e.level_steps);
    bbtnFreqResDec->setEnabled(e.level_steps);
    edCmdResponse->setEnabled(e.cmd_response);
    btnWriteCmdReps->setEnabled(e.cmd_response);
    edP2_126->setEnabled(e.p2_126);
    btWrite_P2_126->setEnabled(e.p2_126);
    UI_Show_2_Dim_Control_Hint();
}

// Derives the two flags from the buttons and the selected mode. It has to run before
// UI_Enable_By_Gain_Mode, which reads one of them, and bbComputeClick later passes the other to
// the computation.
void TScope_Page_GainTune_F::Update_2_Dim_Control_Flags()
{
    if (pGainJog->Is_Tav_Generation()) return;
    bool two_dim = false;
    pDevice->Is_Support_2_DIM_Control(two_dim);
    // Without support in the drive both docks disappear, and with them the P2.094 buttons wherever
    // the panel is at the moment.
    if (!two_dim) {
        palP2_94_Dock1->hide();
        palP2_94_Dock2->hide();
        bTwo_Dim_Control = false;
        bCmd_Response_Editable = false;
        return;
    }
    bTwo_Dim_Control = rbtP294U_1->isChecked();
    // Needs both the enabled choice of P2.094.U and mode 3.
    bCmd_Response_Editable = bTwo_Dim_Control && radGrpP232GainMode->Item_Index() == 3;
    // An axis in speed or torque mode has both flags off, whatever the buttons show.
    if (nAxis >= 0 && (pDevice->IsSpeedMode(nAxis) || pDevice->IsTorqueMode(nAxis))) {
        bTwo_Dim_Control = false;
        bCmd_Response_Editable = false;
    }
}

void TScope_Page_GainTune_F::UI_Show_2_Dim_Control_Hint()
{
    const bool shown = gaintune::Two_Dim_Hint_Shown(rbtP294U_0->isChecked(), radGrpP232GainMode->Item_Index(),
                                                    pDevice->DevInf.Get_Dev12_Code(),
                                                    PageControl1->currentWidget() == tbsNormal);
    // Called after each change of mode or tab, so a hint that no longer applies goes at once and
    // does not wait for its timer.
    if (!shown) {
        BalloonHint1->hide();
        BalloonHint1_Timer->stop();
        return;
    }
    BalloonHint1_Title->setText(gt_qs(IniCfg::Get_Global_Value_Text(112, "Hint!")));
    BalloonHint1_Text->setText(gt_qs(gt_msg(130, "When the two dimensional control function is turned off, the effect of "
                                           "gain adjustment mode 3 is equivalent to gain adjustment mode 2.")));
    // The hint is a separate window and is moved in screen coordinates, to just below the mode
    // group.
    const QPoint at = radGrpP232GainMode->mapToGlobal(QPoint(0, 0));
    BalloonHint1->setFixedWidth(300);
    BalloonHint1->move(at.x(), at.y() + radGrpP232GainMode->height());
    BalloonHint1->show();
    // Starting a running timer begins the eight seconds anew.
    BalloonHint1_Timer->start();
}

// ---------------- the response level ----------------
void TScope_Page_GainTune_F::Level_Failure(const std::string& text, const char* method)
{
    // A failed step goes to the last-error text, the error record and the message pane; no message
    // box is opened here.
    gt_set_last_err(text);
    gt_log_400(text, method);
    Add_Msg_Time(text);
}

void TScope_Page_GainTune_F::bbtnFreqResDecClick()
{
    if (bInFreqResDec) return;
    bInFreqResDec = true;
    // Held over the change of the model, the write and the redraw. Both ways out of this method
    // have to release the lock and the flag, or later steps would be blocked.
    pGainJog->Lock();
    try {
        // Thrown although the user has already seen the message, so that the handler below
        // releases the flag and the lock.
        if (!Axis_Usable()) throw platform::app_error("Getting device station failed!");
        if (On_Line()) {
            // A step down starts from the bar and not from the drive's value, so a level the bar
            // cannot show steps from the bar's end.
            const int p = ProgressBar_GainFrqRes->value();
            const int min = ProgressBar_GainFrqRes->minimum();
            const int32_t old = Drive(gt_kSlotP2_031);
            if (p > min) {
                // The model takes the new level before the write; if the drive refuses it, the old
                // level is put back and redrawn.
                pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_031, p - 1);
                gt_colour(stP231_Level_Val, "green");
                if (!pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 2, 31, p - 1)) {
                    // The drive keeps its level: so does the drive gt_panel.
                    pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_031, old);
                    UI_Show_Frequency_Response_Level(false);
                    throw platform::app_error("Write P2-31 Error");
                }
            } else {
                // At the lowest level nothing is written to the drive; the red number tells the
                // user that the end is reached.
                ProgressBar_GainFrqRes->setValue(min);
                pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_031, min);
                stP231_Level_Val->setText(QString::number(min));
                gt_colour(stP231_Level_Val, "red");
            }
        }
        UI_Show_Frequency_Response_Level(false);
        pGainJog->Unlock();
        bInFreqResDec = false;
    } catch (const std::exception& e) {
        bInFreqResDec = false;
        Level_Failure(e.what(), "bbtnFreqResDecClick");
        pGainJog->Unlock();
    }
}

void TScope_Page_GainTune_F::bbtnFreqResIncClick()
{
    if (bInFreqResInc) return;
    bInFreqResInc = true;
    pGainJog->Lock();
    try {
        if (!Axis_Usable()) throw platform::app_error("Getting device station failed!");
        if (On_Line()) {
            const int level = Drive(gt_kSlotP2_031);
            // Without a positive limit from the model the step stops at 50, the end of the bar.
            const int limit = pGainJog->Get_Gain_Up_Limit() > 0 ? pGainJog->Get_Gain_Up_Limit() : 50;
            // With a limit of 30, a level of 29 is raised to 30 and written; at 30 nothing is sent
            // and the number turns red.
            if (level < limit) {
                ProgressBar_GainFrqRes->setValue(level + 1);
                // Painted at once because the write below runs in this same handler, before the
                // event loop could repaint the bar.
                ProgressBar_GainFrqRes->repaint();
                pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_031, level + 1);
                if (!pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 2, 31, level + 1)) {
                    pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_031, level);
                    UI_Show_Frequency_Response_Level(false);
                    throw platform::app_error("Write P2-31 Error");
                }
                gt_colour(stP231_Level_Val, "green");
            } else {
                ProgressBar_GainFrqRes->setValue(limit);
                pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_031, limit);
                stP231_Level_Val->setText(QString::number(limit));
                gt_colour(stP231_Level_Val, "red");
            }
        }
        UI_Show_Frequency_Response_Level(false);
        pGainJog->Unlock();
        bInFreqResInc = false;
    } catch (const std::exception& e) {
        bInFreqResInc = false;
        Level_Failure(e.what(), "bbtnFreqResIncClick");
        pGainJog->Unlock();
    }
}

void TScope_Page_GainTune_F::ckbP2125_B3Click()
{
    const bool checked = ckbP2125_B3->isChecked();
    // The click has already toggled the box, so each failure path calls this to turn it back.
    auto restore = [&] {
        const QSignalBlocker block(ckbP2125_B3);
        ckbP2125_B3->setChecked(!checked);
    };
    if (!Axis_Usable()) return restore();
    int32_t v = 0;
    // The other bits of P2.125 must survive, so the value is read from the drive first and only
    // bit 3 is changed: 5 becomes 13 when checked, and 13 becomes 5 when unchecked.
    if (!pGainJog->Read_Para_Of_User_Panel_From_Servo(nAxis, 2, 125, v)) {
        restore();
        MyShowMessage("Read P2.125 failed! :" + pDevice->Get_Last_Error(), "");
        return;
    }
    v = checked ? (v | 8) : (v & ~8);
    if (!pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 2, 125, v)) {
        restore();
        MyShowMessage("Write P2.125 failed! :" + pDevice->Get_Last_Error(), "");
    }
}

// ---------------- command response, P2.126, inertia ratio ----------------
void TScope_Page_GainTune_F::btnWriteCmdRepsClick()
{
    // Text that is not an integer is refused and the focus goes back to the field, before the axis
    // is checked or anything is sent.
    const auto v = gaintune::Parse_Int32(gt_ss(edCmdResponse->text()));
    if (!v) {
        MyShowMessage(gt_not_integer(edCmdResponse->text().trimmed()), "");
        edCmdResponse->setFocus();
        return;
    }
    if (!Axis_Usable()) return;
    // The tick appears only if the write succeeded, and stays until the text changes.
    if (pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 2, 89, *v))
        imgDnCmdRspOK->show();
    else
        MyShowMessage("Write P2-89 Error", "");
}

void TScope_Page_GainTune_F::btWrite_P2_126Click()
{
    // Follows the same steps as btnWriteCmdRepsClick, for P2.126 and its own tick.
    const auto v = gaintune::Parse_Int32(gt_ss(edP2_126->text()));
    if (!v) {
        MyShowMessage(gt_not_integer(edP2_126->text().trimmed()), "");
        edP2_126->setFocus();
        return;
    }
    if (!Axis_Usable()) return;
    if (pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 2, 126, *v))
        imgP2_126_OK->show();
    else
        MyShowMessage("Write P2-126 Error", "");
}

void TScope_Page_GainTune_F::btnWriteJRClick()
{
    try {
        const double x = MyStrToFloat(gt_ss(edJR->text()));
        // Gives the ratio in the tenths that P1.037 uses, so 12.5 is written as 125. An empty
        // result means that the ratio is outside the range named in the message.
        const auto v = gaintune::JR_Write_Tenths(x);
        if (!v) {
            MyShowMessage(gt_ss(lbJR2->text()) + ": 0~200", "");
            edJR->setFocus();
            return;
        }
        if (!Axis_Usable()) return;
        pGainJog->Set_User_Panel_Para_Value(nAxis, gt_kSlotP1_037, *v);
        if (!pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 1, 37, *v)) throw platform::app_error("Write P1-37 Error");
        imgDnJROk->show();
        // Replaces the red with which Show_JR_Value marks a ratio that is not yet written.
        edJR->setStyleSheet("color: navy");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        edJR->setFocus();
    }
}

void TScope_Page_GainTune_F::btnOpenCtrlPanelClick()
{
    try {
        Device_Form_Registry* forms = pDevice->Get_Form_Registry();
        if (!forms) return;
        // The inertia estimation is not started while the auto-tuning window of the same device is
        // open.
        if (forms->Is_Open(Device_Form_Kind::GainAutoTuning)) {
            MyShowMessage(IniCfg::Get_Msg("ALL", 58, "Please close the Gain Tuning window!"), "");
            return;
        }
        // The device's own gt_panel (kind 0), so its tree node and the registry see it.
        const bool was_open = forms->Is_Open(Device_Form_Kind::GainControl);
        // A panel that is already open is reused; only a closed one is opened through the
        // registry.
        if (!was_open && !forms->Open(Device_Form_Kind::GainControl)) return;
        auto* p = TGainControl_F::Of_Device(pDevice);
        if (!p) return;
        p->Attach_Gain_Mode_UI(pGainModeUI ? pGainModeUI->Host_Window() : nullptr);
        // The panel works on the axis chosen on this page.
        p->Set_Fixed_Axis_Opt(nAxis);
        // A panel that was open may be minimised and has to be restored before it is run as a
        // dialog.
        if (was_open && p->isMinimized()) p->showNormal();
        prompt().exec_dialog(*p);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- two-dimensional control ----------------
void TScope_Page_GainTune_F::rbtP294U_0Click(QObject* sender)
{
    try {
        int digit = 0;
        // Both buttons share this handler and the object name tells which digit is meant, so
        // renaming a button in Build_Form has to be followed here.
        const QString name = sender ? sender->objectName() : QString();
        if (name == "rbtP294U_0") {
            digit = 0;
            radGrpP232GainMode->Item(3)->setEnabled(false);
        } else if (name == "rbtP294U_1") {
            digit = 1;
            radGrpP232GainMode->Item(3)->setEnabled(true);
        } else {
            throw platform::app_error("Please select the correct one!");
        }
        // The flags come before the enables that read them, and the host is told last.
        // back_to_drive below keeps the same order.
        Update_2_Dim_Control_Flags();
        UI_Enable_By_Gain_Mode(radGrpP232GainMode->Item_Index());
        if (pGainModeUI) pGainModeUI->Show_User_Fields_Of_Mode(radGrpP232GainMode->Item_Index());
        // Off line the choice changes only the page and nothing is written.
        if (On_Line()) {
            // A refused change leaves the page on the digit the drive holds, so the choices
            // that follow from it (the download's P2.026 or P2.089) stay the drive's.
            auto back_to_drive = [&] {
                const int u = gaintune::P294_U_Digit(Drive(gt_kSlotP2_094));
                Set_Two_Dim_Buttons(u);
                radGrpP232GainMode->Item(3)->setEnabled(u != 0);
                Update_2_Dim_Control_Flags();
                UI_Enable_By_Gain_Mode(radGrpP232GainMode->Item_Index());
                if (pGainModeUI) pGainModeUI->Show_User_Fields_Of_Mode(radGrpP232GainMode->Item_Index());
            };
            if (!Axis_Usable()) return back_to_drive();
            bool on = false;
            // A failed query counts as servo off, and the result of the write then decides.
            if (!pDevice->CMD_Is_ServoON(nAxis, on)) on = false;
            if (on) {
                back_to_drive();
                throw platform::app_error(gt_msg(129, "Can't set this parameter when Servo ON!"));
            }
            if (!pGainJog->Write_P294_U_Value(nAxis, digit)) {
                back_to_drive();
                throw platform::app_error("Wirte P2.94.U failed!");
            }
            // The U digit is the fourth hexadecimal digit, bits 12 to 15. The model's value is
            // patched to match the write: 0x0123 with digit 1 becomes 0x1123. Bits above 15 are
            // cleared.
            const int32_t p294 = Drive(gt_kSlotP2_094);
            pGainJog->Set_Drive_Panel_Para_Value(nAxis, gt_kSlotP2_094,
                                                 int32_t((uint32_t(p294) & 0x0FFFu) | (uint32_t(digit) << 12)));
        }
        if (pGainModeUI) pGainModeUI->Grey_Status_Shapes();
    } catch (const platform::app_error& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        MyShowMessage("Exception!", "");
    }
}

// ---------------- mode choice ----------------
void TScope_Page_GainTune_F::Place_Confirm(Gain_Radio_Group* group, QPushButton* button, bool horizontal)
{
    // Moves the Confirm button level with the selected item. With nothing selected it stays where
    // it is.
    const int i = group->Item_Index();
    if (i < 0) return;
    // mapTo needs the button's parent to be an ancestor of the item, so a Confirm button has to be
    // a child of a widget that contains its group.
    const QPoint at = group->Item(i)->mapTo(button->parentWidget(), QPoint(0, 0));
    // The right edge less 5 pixels: a group at 10 that is 400 wide and a button 80 wide give 325.
    // The second tab's button keeps its x.
    const int x = horizontal ? group->x() + group->width() - button->width() - 5 : button->x();
    button->move(x, at.y());
    // The button overlaps the group and would otherwise be hidden behind it.
    button->raise();
}

// A click writes nothing. It adapts the page and the host to the chosen mode and offers Confirm as
// long as the choice differs from the drive's P2.032.
void TScope_Page_GainTune_F::radGrpP232GainModeClick()
{
    Update_2_Dim_Control_Flags();
    const int index = radGrpP232GainMode->Item_Index();
    UI_Enable_By_Gain_Mode(index);
    if (pGainModeUI) pGainModeUI->Show_User_Fields_Of_Mode(index);
    bbChangeMode->setVisible(index != Drive(gt_kSlotP2_032));
    Place_Confirm(radGrpP232GainMode, bbChangeMode, true);
}

void TScope_Page_GainTune_F::radgrpP232_Mode56Click()
{
    Update_2_Dim_Control_Flags();
    // From here on the index is a mode number, with item 1 as mode 5, so it can be compared with
    // P2.032.
    const int index = gaintune::Band_Item_Index(radgrpP232_Mode56->Item_Index());
    UI_Enable_By_Gain_Mode(index);
    if (pGainModeUI) pGainModeUI->Show_User_Fields_Of_Mode(index);
    bbChangeMode_Dock2->setVisible(index != Drive(gt_kSlotP2_032));
    Place_Confirm(radgrpP232_Mode56, bbChangeMode_Dock2, false);
}

void TScope_Page_GainTune_F::Panel20Resize()
{
    // Keeps the button 5 pixels from the right edge but not left of 305: with a button 80 wide, a
    // panel of 500 gives 415, while a panel of 300 would give 215 and so gives 305.
    bbChangeMode->move(std::max(305, Panel20->width() - bbChangeMode->width() - 5), bbChangeMode->y());
}

// Writes the mode and then brings both groups, the host and the enabled controls in line with it.
// The index is a P2.032 value; a negative one, meaning that nothing is selected, is ignored.
void TScope_Page_GainTune_F::Change_Mode(int index, bool band_group)
{
    try {
        if (index < 0 || !Axis_Usable()) return;
        pGainJog->Set_User_Panel_Para_Value(nAxis, gt_kSlotP2_032, index);
        if (!pGainJog->Write_Para_Of_User_Panel_To_Servo(nAxis, 2, 32, index))
            throw platform::app_error("Write P2-32 = 0 Error");
        if (band_group) {
            // The two groups stand for the same drive parameter, so a mode confirmed in one clears
            // the other, except mode 0, which both contain.
            radGrpP232GainMode->Set_Item_Index(index == 0 ? 0 : -1);
            pGainJog->Read_Paras_For_Status(nAxis);
        } else {
            pGainJog->Read_Paras_For_Status(nAxis);
        }
        // Done after the first group was set above, because its click handler may have shown a
        // Confirm button again.
        bbChangeMode->hide();
        bbChangeMode_Dock2->hide();
        // Comes after the status read: selecting item 0 runs the click handler, which compares the
        // choice with the P2.032 held in the model and would offer Confirm again on an old value.
        if (!band_group) radgrpP232_Mode56->Set_Item_Index(index == 0 ? 0 : -1);
        if (pGainModeUI) pGainModeUI->Take_Gain_Mode(index);
        UI_Update_Gain_Mode_Items(true);
        UI_Enable_By_Gain_Mode(index);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// On the first tab the item index is already the mode number; the second tab's handler has to
// convert it.
void TScope_Page_GainTune_F::bbChangeModeClick() { Change_Mode(radGrpP232GainMode->Item_Index(), false); }

void TScope_Page_GainTune_F::bbChangeMode_Dock2Click()
{
    Change_Mode(gaintune::Band_Item_Index(radgrpP232_Mode56->Item_Index()), true);
}

// ---------------- off-line computation ----------------
bool TScope_Page_GainTune_F::CheckInput_OffLineCompute()
{
    // Checks the device, the bandwidth, the ratio, the rigidity and the axis in turn, and stops at
    // the first one refused. Its error text is left in Last_Err_Text, from which bbComputeClick
    // shows it.
    try {
        if (!pDevice->Get_Read_DevInf().Is_Not_Gen1())
            throw platform::app_error(gt_msg(36, "This type of Device does NOT support Gain computation!"));
        const auto bw = gaintune::Parse_Int32(gt_ss(edBW->text()));
        if (!bw || !gaintune::Bandwidth_In_Range(*bw)) throw platform::app_error("Bandwidth out of range!");
        const double jr = MyStrToFloat(gt_ss(edJR->text()));
        // The accepted range of the ratio depends on whether the motor is linear.
        if (!gaintune::JR_Compute_In_Range(jr, pDevice->DevInf.Is_Linear_Motor()))
            throw platform::app_error("JR out of range!");
        // Only the Tav layout shows the rigidity box; other drives are computed with 1.
        double rigid = 1.0;
        if (pGainJog->Is_Tav_Generation()) rigid = MyStrToFloat(gt_ss(cbxRigid->currentText()));
        if (!Axis_Usable()) throw platform::app_error("Getting device station failed!");
        // Reached only when all checks have passed, so a refused input leaves the model's former
        // attributes in place.
        pGainJog->Set_Offline_Compute_Attributes(nAxis, *bw, jr, rigid);
        return true;
    } catch (const std::exception& e) {
        gt_set_last_err(e.what());
        gt_log_trace(e.what());
        Add_Msg_Time(e.what());
        return false;
    }
}

void TScope_Page_GainTune_F::bbComputeClick()
{
    try {
        // A refused input computes nothing: the proposal must come from what the user typed.
        if (!CheckInput_OffLineCompute()) {
            MyShowMessage(ErrMsg::Last_Err_Text.get_own(), "");
            return;
        }
        // Uses the flag last set by Update_2_Dim_Control_Flags, not the state of the buttons at
        // this moment.
        if (!pGainJog->OffLineCompute(nAxis, bTwo_Dim_Control)) throw platform::app_error(pGainJog->Get_Err_Msg());
        // The result goes into the bandwidth and ratio fields as a proposal; nothing is written to
        // the drive here.
        Show_UI_OffLine_Compute_Result(nAxis);
    } catch (const std::exception& e) {
        MyShowMessage(std::string("SErr#220000001:") + e.what(), "");
    }
}

// ---------------- axis ----------------
void TScope_Page_GainTune_F::cmbAxisStaChange()
{
    try {
        Get_Selected_AXID();
        // Without a usable station there is nothing to read or to select in the tree;
        // Get_Selected_AXID has already told the user.
        if (nAxis < 0 || nAxis >= C_GAINJOG::kAxes) return;
        // After a refused station nAxis is still the former axis, so that axis is read and shown
        // again.
        if (On_Line()) Do_Upload_Pars_To_Control_Panel();
        // Makes the device's tree follow the page's axis, the opposite direction to
        // UI_Fill_Axis_List, which starts from the tree's axis.
        pDevice->Select_Axis_In_Tree(nAxis);
    } catch (const std::exception& e) {
        gt_set_last_err(e.what());
        gt_log_400(e.what(), "cmbAxisStaChange");
        Add_Msg_Time(e.what());
    }
}
