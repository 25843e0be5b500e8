/*
 * Guides a servo axis through an inertia estimate: the user picks the axis, switches the servo on,
 * jogs to two points, lets the motor travel between them and downloads the result to P1.037.
 * btnOKClick opens the control page and ticks the hidden cbxEnabelPanel, whose handler makes the
 * jog object pJog enter the tuning mode and then starts tmrMonitor. Each tick that is not skipped
 * reads the drive into pJog on a worker and redraws the page from it, while the buttons write
 * through pJog or pDev. bTick_Busy marks the time the worker holds pJog; closing and the
 * focus-loss stop wait for it. Closing ends a held jog, leaves the tuning mode and then frees
 * pJog, in that order.
 */
#include "GainTuning/TGainControl_F.h"
#include "GainTuning/Gain_Off_UI.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"
#include "GainTuning/GainPanelNotify.h"
#include "GainTuning/GainTuning_Messages.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/Image_Lists.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <limits>

// Static, so panels open for different devices advance one common count. A tick that is skipped or
// ends early does not count; the number is written to the hidden Edit1.
int32_t TGainControl_F::nTick_Count = 0;

namespace {

// Names the section of the captions and messages and also the picture folder below icons, so a new
// value here moves the texts and the pictures together.
const char* const kSec = "GainControl_F";
const char* const kCls = "TGainControl_F";

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

std::string msg(int id, const std::string& def) { return IniCfg::Get_Msg(kSec, id, def); }
std::string device_abnormal() { return IniCfg::Get_Msg("ALL", 73, "Device abnormal!"); }
std::string off_line_text()
{
    return IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!");
}

// The callers here pass 300 for a click trace and 404 for a failure, and give the bare method
// name, which gets the class name put in front.
void log_err(int code, const std::string& text, const char* method)
{
    ErrMsg::Log_Err(code, text, kCls, std::string(kCls) + "::" + method, 0);
}

// The standard integer conversion: the whole text, or the conversion error.
int32_t to_int(const QString& text)
{
    // An empty text ends with ok false just like "12a" or a number too large for an int, so
    // callers that accept an empty field must test for it first.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok) throw platform::app_error("'" + ss(text) + "' is not a valid integer value");
    return v;
}

// Makes a green check mark that starts hidden. It is shown after a finished estimate or a
// successful download and hidden again when the values it stands for change.
QLabel* mark(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QString::fromUtf8("\u2714"), parent);
    l->setObjectName(name);
    l->setStyleSheet("color: green");
    l->hide();
    return l;
}

// Returns the pointer in its own type, so that creating, naming and assigning a widget fit into
// one expression without a cast.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

// A picture control of the form with its design picture, "icons/GainControl_F/<name>.png"
// beside the program; a missing file leaves it empty.
QLabel* picture(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    const auto file = platform::AppPaths::program_path(std::string("icons/") + kSec + "/" + name + ".png");
    // With an error code the existence test does not throw: a path that cannot be examined counts
    // as a missing picture instead of stopping the construction of the form.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) l->setPixmap(QPixmap(qs(file.string())));
    return l;
}

// The distance between the two points, beside both positions: its leading brace is drawn
// as tall as the label, which spans the two rows, so that it joins them; the distance
// after it keeps the text's own size.
class Brace_Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // A text without a leading brace is painted as an ordinary label. For "} 1500" the brace is
    // painted stretched and the rest, " 1500" with its blank, at normal size.
    void paintEvent(QPaintEvent* e) override
    {
        const QString t = text();
        if (!t.startsWith('}')) return QLabel::paintEvent(e);
        QPainter p(this);
        // Hand painting bypasses the label's own colour handling, so the disabled look has to be
        // taken from the palette here.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        const QRectF r = contentsRect();
        const QFontMetricsF fm(font());
        // The ink rectangle, not the font height, is the measure, because the blank space above
        // and below the glyph would otherwise keep the brace from reaching the label's edges.
        const QRectF ink = fm.tightBoundingRect("}");
        if (ink.height() > 0) {
            p.save();
            // The origin moves to the label's top left corner before scaling, so only the glyph is
            // stretched. With ink from -10 to 2 (height 12) and a label 48 high the factor is 4:
            // the baseline offset of 10 puts the ink at 0 to 12, which becomes 0 to 48. The
            // restore afterwards keeps the factor away from the distance text.
            p.translate(r.left(), r.top());
            p.scale(1.0, r.height() / ink.height());
            p.drawText(QPointF(-ink.left(), -ink.top()), "}");
            p.restore();
        }
        p.drawText(r.adjusted(fm.horizontalAdvance("}"), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, t.mid(1));
    }
};

} // namespace

// ---------------- construction ----------------
TGainControl_F::TGainControl_F(QWidget* owner, int openKind, DEVICE_APP* device) : QDialog(owner)
{
    setObjectName("GainControl_F");
    // An accepted close also deletes the dialog, so a pointer kept across a close or across a
    // nested event loop has to be a guarded one, as in tmrMonitorTimer.
    setAttribute(Qt::WA_DeleteOnClose);
    pDev = device;
    // Both refusals come before the device is first used. A throw from the constructor reaches the
    // creator, which then gets no window at all.
    if (!device) throw platform::app_error("The device is null!");
    if (!device->Has_Axis()) throw platform::app_error("The device has no DM modules!");
    // The serial number is kept by value so that Device_Alive can look the device up later without
    // going through pDev, which may no longer be valid by then.
    nDevSerial = device->Get_Serial_No();
    nOpenKind = openKind;
    // The device information decides which jog object is made. It has to exist before
    // Set_Panel_Mode and Language_Change below, which write and read its fields.
    pJog = CGAIN_JOG_2_POINT_BASE::Create_By_Device(device->DevInf);
    pJog->pDevice = device;
    // The callback answers every message with 0. In this class the target supplies the handle
    // under which the panel starts and pauses the device's time-out thread.
    target_ = std::make_unique<platform::Qt_Message_Target>([](const platform::Message&) -> intptr_t { return 0; });
    Build_Form();
    bSkipNextClose = false;
    PageControl1->setCurrentWidget(tabMemo);
    bbPrStart->setText(qs(msg(80, "Start Moving")));
    Set_Panel_Mode(0);
    resize(width(), 580);
    pJog->bTuneLevelMode = false;
    palTuneLevel->hide();
    // The axis list is filled for a Kip device opened with kind 0, where the user chooses. For
    // other kinds on such a device btnOKClick does not read the list, so the opener has to set the
    // axis through Set_Fixed_Axis_Opt or Select_Axis_Station.
    if (pDev->DevInf.Is_Kip_Family() && nOpenKind == 0) {
        palAxisUnit->show();
        cmbxAxUnit->clear();
        std::vector<std::string> list;
        pDev->HWC_Get_All_DM_Axis_Text_List(list, true, false);
        for (const std::string& t : list) cmbxAxUnit->addItem(qs(t));
    } else if (!pDev->DevInf.Is_Kip_Family()) {
        palAxisUnit->hide();
    }
    Language_Change();
    // Comes last because it hides widgets that the steps before it show, for example panHint,
    // which Set_Panel_Mode(0) has just made visible.
    if (nOpenKind == 4) Layout_Dashboard_Mode();
}

TGainControl_F::~TGainControl_F() = default;

// Builds both pages. The groups for later steps start hidden and are revealed by the handlers as
// the work proceeds. The signals are connected at the end, so the initial values set here run no
// handler.
void TGainControl_F::Build_Form()
{
    setWindowTitle("GainControlPanel");
    auto* top = new QVBoxLayout(this);
    PageControl1 = named(new QStackedWidget(this), "PageControl1");
    top->addWidget(PageControl1);

    // The introduction page.
    tabMemo = named(new QWidget, "tabMemo");
    auto* ml = new QVBoxLayout(tabMemo);
    Memo1 = named(new QLabel(tabMemo), "Memo1");
    Memo1->setWordWrap(true);
    ml->addWidget(Memo1, 1);
    palAxisUnit = named(new QWidget(tabMemo), "palAxisUnit");
    auto* al = new QHBoxLayout(palAxisUnit);
    StaticText1 = vcl::captioned(new QLabel(QString::fromUtf8("   請選操作軸"), palAxisUnit), "StaticText1");
    cmbxAxUnit = named(new QComboBox(palAxisUnit), "cmbxAxUnit");
    al->addWidget(StaticText1);
    al->addWidget(cmbxAxUnit, 1);
    ml->addWidget(palAxisUnit);
    auto* p1 = named(new QWidget(tabMemo), "Panel1");
    auto* pl = new QHBoxLayout(p1);
    btnOK = named(new QPushButton("OK", p1), "btnOK");
    btnCancel = named(new QPushButton("Cancel", p1), "btnCancel");
    bbHelp = named(new QPushButton("HELP", p1), "bbHelp");
    bbHelp->setEnabled(false);
    pl->addWidget(btnOK);
    pl->addWidget(btnCancel);
    pl->addWidget(bbHelp);
    ml->addWidget(p1);
    PageControl1->addWidget(tabMemo);

    // The control page.
    tabControl = named(new QWidget, "tabControl");
    auto* cl = new QVBoxLayout(tabControl);
    // Stays hidden from the user but is the switch of the tuning mode: ticking it enters the mode
    // and unticking it leaves, both through the toggled signal. btnOKClick and FormClose operate
    // it from code.
    cbxEnabelPanel = named(new QCheckBox("Enable Control Panel", tabControl), "cbxEnabelPanel");
    cbxEnabelPanel->hide();
    cl->addWidget(cbxEnabelPanel);

    grpStep1 = named(new QGroupBox(tabControl), "grpStep1");
    auto* g1 = new QHBoxLayout(grpStep1);
    lbEnabelPanel = named(new QPushButton(grpStep1), "lbEnabelPanel");
    lbEnabelPanel->setFlat(true);
    bbServoON = named(new QPushButton("&ServoON", grpStep1), "bbServoON");
    stServoON = named(new QLabel("Servo Off", grpStep1), "stServoON");
    bbAlmRst = named(new QPushButton("&Alarm Reset", grpStep1), "bbAlmRst");
    stAlarm = named(new QLabel("No Alarm", grpStep1), "stAlarm");
    for (QWidget* w : std::initializer_list<QWidget*>{lbEnabelPanel, bbServoON, stServoON, bbAlmRst, stAlarm})
        g1->addWidget(w);
    cl->addWidget(grpStep1);
    stInfoServoOn = named(new QLabel("It must be Servo-ON to operate.", tabControl), "stInfoServoOn");
    cl->addWidget(stInfoServoOn);
    lbNoAnswer = named(new QLabel(QString::fromUtf8(gain_off_ui::No_Answer_Text()), tabControl), "lbNoAnswer");
    lbNoAnswer->setStyleSheet("color: red; font-weight: bold");
    lbNoAnswer->hide();
    cl->addWidget(lbNoAnswer);

    grpStep2 = named(new QGroupBox(tabControl), "grpStep2");
    auto* g2 = new QGridLayout(grpStep2);
    imgStep2 = picture(grpStep2, "imgStep2");
    imgRotateMotor = picture(grpStep2, "imgRotateMotor");
    imgLinearMotor = picture(grpStep2, "imgLinearMotor");
    lbJogSpeed = named(new QLabel("Jog Speed()", grpStep2), "lbJogSpeed");
    edJogSpd2 = named(new QLineEdit("20", grpStep2), "edJogSpd2");
    lbJogSpeedUnit = named(new QLabel("rpm (1~5000)", grpStep2), "lbJogSpeedUnit");
    bbJogNegetive = named(new QPushButton("<<", grpStep2), "bbJogNegetive");
    bbJogPositve = named(new QPushButton(">>", grpStep2), "bbJogPositve");
    bbPt1 = named(new QPushButton("Point 1", grpStep2), "bbPt1");
    bbPt2 = named(new QPushButton("Point 2", grpStep2), "bbPt2");
    stRev1 = vcl::captioned(new QLabel(QString::fromUtf8("－－－"), grpStep2), "stRev1");
    stRev2 = vcl::captioned(new QLabel(QString::fromUtf8("－－－"), grpStep2), "stRev2");
    stNowRev = named(new QLabel("0", grpStep2), "stNowRev");
    lbDiff = named(new Brace_Label("}", grpStep2), "lbDiff");
    // The step's number on the left; the motor over the jog; the positions end where the
    // brace of their distance joins them.
    g2->addWidget(imgStep2, 0, 0, 5, 1, Qt::AlignTop);
    auto* motors = new QHBoxLayout;
    motors->addWidget(imgRotateMotor);
    motors->addWidget(imgLinearMotor);
    motors->addStretch(1);
    g2->addLayout(motors, 0, 1, 1, 3);
    g2->addWidget(lbJogSpeed, 1, 1);
    g2->addWidget(edJogSpd2, 1, 2);
    g2->addWidget(lbJogSpeedUnit, 1, 3);
    g2->addWidget(bbJogNegetive, 2, 1);
    g2->addWidget(stNowRev, 2, 2);
    g2->addWidget(bbJogPositve, 2, 3);
    g2->addWidget(bbPt1, 3, 1);
    g2->addWidget(stRev1, 3, 2);
    g2->addWidget(bbPt2, 4, 1);
    g2->addWidget(stRev2, 4, 2);
    g2->addWidget(lbDiff, 3, 3, 2, 1);
    for (QLabel* l : {stNowRev, stRev1, stRev2}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grpStep2->hide();
    cl->addWidget(grpStep2);
    // Any mouse button holds a jog; the release reaches the button that took the press,
    // wherever the pointer is then.
    bbJogNegetive->installEventFilter(this);
    bbJogPositve->installEventFilter(this);

    gpbxRemider = vcl::captioned(new QGroupBox(QString::fromUtf8("提醒!!"), tabControl), "gpbxRemider");
    auto* gr = new QHBoxLayout(gpbxRemider);
    stRemiderMsg = named(new QLabel(gpbxRemider), "stRemiderMsg");
    btnRestore = vcl::captioned(new QPushButton(QString::fromUtf8("我已經復原"), gpbxRemider), "btnRestore");
    gr->addWidget(stRemiderMsg, 1);
    gr->addWidget(btnRestore);
    gpbxRemider->hide();
    cl->addWidget(gpbxRemider);

    grpStep3 = named(new QGroupBox(tabControl), "grpStep3");
    auto* g3 = new QGridLayout(grpStep3);
    palPrSpd = named(new QWidget(grpStep3), "palPrSpd");
    auto* ps = new QGridLayout(palPrSpd);
    lbEstiSpeed = named(new QLabel("Estimation Speed", palPrSpd), "lbEstiSpeed");
    edEstiSpd = named(new QLineEdit("20", palPrSpd), "edEstiSpd");
    lbEstimateSpeedUnit = named(new QLabel("rpm", palPrSpd), "lbEstimateSpeedUnit");
    lbAccDec = named(new QLabel("Acc/Dec Time ", palPrSpd), "lbAccDec");
    edAccDec = named(new QLineEdit("200", palPrSpd), "edAccDec");
    // The range 20 to 1100 and the value 200 hold until the tuning mode is entered;
    // Reset_Mode_Display then replaces them with the jog object's own limits and default.
    UpDownAccDec = named(new QSpinBox(palPrSpd), "UpDownAccDec");
    UpDownAccDec->setRange(20, 1100);
    UpDownAccDec->setSingleStep(20);
    UpDownAccDec->setValue(200);
    lbmsUnit = named(new QLabel("ms", palPrSpd), "lbmsUnit");
    lbP1_036 = named(new QLabel("S-curve", palPrSpd), "lbP1_036");
    edSCurve = named(new QLineEdit("0", palPrSpd), "edSCurve");
    bbDnPara = named(new QPushButton("Download ", palPrSpd), "bbDnPara");
    bbDnPara->setDefault(true);
    imgDnOk = mark(palPrSpd, "imgDnOk");
    ps->addWidget(lbEstiSpeed, 0, 0);
    ps->addWidget(edEstiSpd, 0, 1);
    ps->addWidget(lbEstimateSpeedUnit, 0, 2);
    ps->addWidget(lbAccDec, 1, 0);
    ps->addWidget(edAccDec, 1, 1);
    ps->addWidget(UpDownAccDec, 1, 2);
    ps->addWidget(lbmsUnit, 1, 3);
    ps->addWidget(lbP1_036, 2, 0);
    ps->addWidget(edSCurve, 2, 1);
    ps->addWidget(bbDnPara, 3, 0);
    ps->addWidget(imgDnOk, 3, 1);
    imgStep3 = picture(grpStep3, "imgStep3");
    imgStep4 = picture(grpStep3, "imgStep4");
    // The steps' numbers beside the speed settings and beside the run.
    g3->addWidget(imgStep3, 0, 0, Qt::AlignTop);
    g3->addWidget(palPrSpd, 0, 1, 1, 3);
    edPrDelay = named(new QLineEdit("1000", grpStep3), "edPrDelay");
    bbPrStart = named(new QPushButton(grpStep3), "bbPrStart");
    // Stays disabled until two points exist; the monitor tick also asks for the servo to be on.
    bbPrStart->setEnabled(false);
    bbExp_J = named(new QPushButton("J", grpStep3), "bbExp_J");
    g3->addWidget(imgStep4, 1, 0, Qt::AlignVCenter);
    g3->addWidget(edPrDelay, 1, 1);
    g3->addWidget(bbPrStart, 1, 2);
    g3->addWidget(bbExp_J, 1, 3);
    grpStep3->hide();
    cl->addWidget(grpStep3);

    gbJm = named(new QGroupBox(tabControl), "gbJm");
    auto* gj = new QHBoxLayout(gbJm);
    lbJL_Jm = named(new QLabel("Estimated total weight:", gbJm), "lbJL_Jm");
    stJL = named(new QLabel("0", gbJm), "stJL");
    imgInertiaOK = mark(gbJm, "imgInertiaOK");
    lbComplete = named(new QLabel("Complete", gbJm), "lbComplete");
    lbComplete->hide();
    ProgressBar1 = named(new QProgressBar(gbJm), "ProgressBar1");
    ProgressBar1->setRange(0, 0);   // a marquee
    ProgressBar1->hide();
    imgDownloadJLOK = mark(gbJm, "imgDownloadJLOK");
    btnWriteJL = named(new QPushButton("Download", gbJm), "btnWriteJL");
    btnWriteJL->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{lbJL_Jm, stJL, imgInertiaOK, lbComplete, ProgressBar1,
                                                      imgDownloadJLOK, btnWriteJL})
        gj->addWidget(w);
    gbJm->hide();
    cl->addWidget(gbJm);

    GroupBox1 = named(new QGroupBox(tabControl), "GroupBox1");
    auto* gb = new QHBoxLayout(GroupBox1);
    lbAutoTuningRedmine = vcl::captioned(new QLabel(QString::fromUtf8("請按下一步，開始自動增益調整"), GroupBox1),
                                "lbAutoTuningRedmine");
    gb->addWidget(lbAutoTuningRedmine);
    GroupBox1->hide();
    cl->addWidget(GroupBox1);
    panHint = named(new QWidget(tabControl), "panHint");
    cl->addWidget(panHint);

    palTuneLevel = named(new QWidget(tabControl), "palTuneLevel");
    auto* tl = new QGridLayout(palTuneLevel);
    stP2_105 = named(new QLabel("P2.105", palTuneLevel), "stP2_105");
    edP2_105 = named(new QLineEdit("11", palTuneLevel), "edP2_105");
    UpDown1 = named(new QSpinBox(palTuneLevel), "UpDown1");
    UpDown1->setRange(1, 21);
    UpDown1->setValue(11);
    stP2_106 = named(new QLabel("P2.106", palTuneLevel), "stP2_106");
    edP2_106 = named(new QLineEdit("50331468", palTuneLevel), "edP2_106");
    btnWriteLevel = named(new QPushButton("Download", palTuneLevel), "btnWriteLevel");
    imgOnTuneLevel = mark(palTuneLevel, "imgOnTuneLevel");
    tl->addWidget(stP2_105, 0, 0);
    tl->addWidget(edP2_105, 0, 1);
    tl->addWidget(UpDown1, 0, 2);
    tl->addWidget(stP2_106, 1, 0);
    tl->addWidget(edP2_106, 1, 1);
    tl->addWidget(btnWriteLevel, 2, 0);
    tl->addWidget(imgOnTuneLevel, 2, 1);
    cl->addWidget(palTuneLevel);

    palPara = named(new QWidget(tabControl), "palPara");
    auto* pp = new QVBoxLayout(palPara);
    strdPara = named(new QTableWidget(2, 4, palPara), "strdPara");
    strdPara->horizontalHeader()->hide();
    strdPara->verticalHeader()->hide();
    strdPara->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pp->addWidget(strdPara);
    cl->addWidget(palPara);
    Button1 = named(new QPushButton("Test Auto Set", tabControl), "Button1");
    Button1->hide();
    Edit1 = named(new QLineEdit(tabControl), "Edit1");
    Edit1->hide();

    Panel2 = named(new QWidget(tabControl), "Panel2");
    auto* p2 = new QHBoxLayout(Panel2);
    btnExit = vcl::captioned(new QPushButton(QString::fromUtf8("離開"), Panel2), "btnExit");
    btnStatusBar = Image_Lists::Activity_Button(Panel2, "btnStatusBar", "Turns while the drive is read");
    imgActivity_.Show(btnStatusBar, nStatusImage);
    p2->addWidget(btnExit);
    p2->addWidget(btnStatusBar);
    cl->addWidget(Panel2);
    PageControl1->addWidget(tabControl);

    // cbxEnabelPanelClick switches the timer on once the mode is entered. Disable_ControlPanel and
    // FormClose switch it off before the jog object is told to leave.
    tmrMonitor = new Vcl_Timer(this, 500, false);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(lbEnabelPanel, &QPushButton::clicked, this, [this] { lbEnabelPanelClick(); });
    connect(cbxEnabelPanel, &QCheckBox::toggled, this, [this] { cbxEnabelPanelClick(); });
    connect(bbServoON, &QPushButton::clicked, this, [this] { bbServoONClick(); });
    connect(bbAlmRst, &QPushButton::clicked, this, [this] { bbAlmRstClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { btnRestoreClick(); });
    connect(bbPt1, &QPushButton::clicked, this, [this] { bbPt1Click(); });
    connect(bbPt2, &QPushButton::clicked, this, [this] { bbPt2Click(); });
    connect(bbPrStart, &QPushButton::clicked, this, [this] { bbPrStartClick(); });
    connect(bbDnPara, &QPushButton::clicked, this, [this] { bbDnParaClick(); });
    connect(btnWriteJL, &QPushButton::clicked, this, [this] { btnWriteJLClick(); });
    connect(btnWriteLevel, &QPushButton::clicked, this, [this] { btnWriteLevelClick(); });
    connect(tmrMonitor, &Vcl_Timer::Timer, this, [this] { tmrMonitorTimer(); });
    // textEdited reports typing but not setText, so the correction to "200" inside ChangeSpendTime
    // does not call the handler again.
    connect(edAccDec, &QLineEdit::textEdited, this, [this] { ChangeSpendTime(); });
    connect(edAccDec, &QLineEdit::editingFinished, this, [this] { edAccDecExit(); });
    connect(UpDownAccDec, &QSpinBox::valueChanged, this, [this] { UpDownAccDecClick(); });
    // textChanged, unlike textEdited, also reports values set by code: the mark stands for the
    // values last downloaded, so a new text from either source takes it away.
    connect(edEstiSpd, &QLineEdit::textChanged, imgDnOk, &QWidget::hide);
    connect(edSCurve, &QLineEdit::textChanged, imgDnOk, &QWidget::hide);
    // The spin box drives the text field, not the other way round. btnWriteLevelClick reads the
    // text, so a value typed there is the one written even when the box shows another.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int v) {
        edP2_105->setText(QString::number(v));
        imgOnTuneLevel->hide();
    });
    connect(edP2_106, &QLineEdit::textChanged, imgOnTuneLevel, &QWidget::hide);
}

// Gives null when the registry holds no such window for the device or holds one of another class.
// A panel docked in a host is not found this way.
TGainControl_F* TGainControl_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TGainControl_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::GainControl));
}

platform::MsgHandle TGainControl_F::Handle() const { return target_ ? target_->handle() : platform::NO_TARGET; }

// Looks the device up by its serial number and leaves pDev untouched. With no open project, or
// with serial number 0, there is nothing to look up and the device counts as present.
bool TGainControl_F::Device_Alive() const
{
    return !currentProject || nDevSerial == 0 || currentProject->Get_Device_By_Serial_No(nDevSerial) != nullptr;
}

// A link object that exists but is not open counts as no link.
bool TGainControl_F::Has_Link() const
{
    BASE_COMM* link = pDev->Get_Comm();
    return link && link->Is_Open();
}

// Does nothing when no host window has been set, so callers such as FormClose may call it without
// a test.
void TGainControl_F::Post_Host(uintptr_t code)
{
    if (hNotifyWnd != platform::NO_TARGET) platform::post(hNotifyWnd, nNotifyMsg, code, 0);
}

// ---------------- modes, axis, texts ----------------
bool TGainControl_F::Set_Panel_Mode(int mode)
{
    // Mode 0 offers the inertia download together with the hint area, mode 1 replaces both with
    // the tuning-level fields, and mode 2 shows the hint area alone.
    nPanelMode = mode;
    btnWriteJL->setVisible(mode == 0);
    palTuneLevel->setVisible(mode == 1);
    panHint->setVisible(mode != 1);
    // The jog object keeps its own flag for the tuning-level mode. The test is needed because pJog
    // is gone after a successful FormClose.
    if (pJog) pJog->bTuneLevelMode = mode == 1;
    return true;
}

// Mode 2 takes the inertia download button away. In its place btnExitClick asks the attached
// window, through the device's form registry, to take over the result.
void TGainControl_F::Attach_Gain_Mode_UI(QWidget* gainWindow)
{
    Set_Panel_Mode(2);
    pGainModeUI = gainWindow;
}

// Station -1 gives the choice back to the user and leaves the current axis as it is; any other
// number selects that axis and locks the list.
void TGainControl_F::Set_Fixed_Axis_Opt(int station)
{
    if (station == -1) {
        cmbxAxUnit->setEnabled(true);
        return;
    }
    cmbxAxUnit->setEnabled(false);
    Select_Axis_Station(station);
}

// Sets the axis in two places that must agree, because calls on pDev use nAxis while the jog
// object works from its own copy. A station that is not in the list is still set; just the shown
// entry stays as it was.
bool TGainControl_F::Select_Axis_Station(int station)
{
    nAxis = station;
    pJog->nAxis = station;
    for (int i = 0; i < cmbxAxUnit->count(); ++i) {
        const QString t = cmbxAxUnit->itemText(i).trimmed();
        // Two characters cannot hold a number between two brackets, so such entries are passed
        // over instead of raising a conversion error.
        if (t.size() <= 2) continue;
        const int a = t.indexOf('['), b = t.indexOf(']');
        // For "X [3]" the brackets are at 2 and 4, so one character from position 3 is taken, "3".
        // The loop ends at the first entry whose number matches.
        if (to_int(t.mid(a + 1, b - a - 1).trimmed()) == station) {
            cmbxAxUnit->setCurrentIndex(i);
            break;
        }
    }
    return true;
}

// Turns the chosen list entry into the axis. It does not throw: on false the reason is in
// sLastErr, which btnOKClick passes on as its own error.
bool TGainControl_F::Fetch_AxisUnit_Station()
{
    try {
        // With no current entry the text is made empty, so that an empty list and a blank entry
        // end in the same message.
        const QString t = cmbxAxUnit->currentIndex() >= 0 ? cmbxAxUnit->currentText().trimmed() : QString();
        if (t.isEmpty()) throw platform::app_error("No axis is selected!");
        const int a = t.indexOf('['), b = t.indexOf(']');
        Select_Axis_Station(to_int(t.mid(a + 1, b - a - 1).trimmed()));
        return true;
    } catch (const std::exception& e) {
        sLastErr = std::string("Please select one axis to operate ! :<br><br>") + e.what();
        log_err(404, sLastErr, "Fetch_AxisUnit_Station");
        return false;
    }
}

// Loads the stored captions first and then writes the texts that depend on the device.
// Layout_Motor_Type has to follow the loading, since it overwrites some captions with the wording
// for the motor at hand.
void TGainControl_F::Language_Change()
{
    IniCfg_Caption::LoadCaption(this, kSec);
    QStringList lines;
    // The introduction is put together from messages 101 to 118, one line each. The empty default
    // lets a translation leave a line out without a placeholder appearing.
    for (int i = 101; i <= 118; ++i) lines << qs(msg(i, ""));
    Memo1->setText(lines.join('\n'));
    setWindowTitle(qs(IniCfg::Get_Caption(kSec, "Cap", "Inertia Evaluation") + pDev->Get_Dev_Title_Text()));
    if (pDev->PARA_Get_Group_Capacity(pJog->nAxis, 2) > 105) {
        for (auto [label, index] : {std::pair{stP2_105, 105}, std::pair{stP2_106, 106}})
            label->setText(qs(pDev->Get_Para_Name_Text(2, index) + pDev->PARA_Get_Desc_Text(pJog->nAxis, 2, index) +
                              " (" + pDev->PARA_Get_Value_Range_Text(pJog->nAxis, 2, index) + ")"));
    }
    Layout_Motor_Type();
    lbEnabelPanel->setText({});
}

void TGainControl_F::Layout_Motor_Type()
{
    // Until an axis is chosen there is no station to ask for parameters, so the layout keeps its
    // present state and just a message is added.
    if (nAxis < 0) {
        Add_Msg_Time("MMGT : nAxis <0 !");
        return;
    }
    // Motor type 2 selects the linear wording, pictures and icons; any other value is shown as a
    // rotary motor.
    const bool linear = pJog->nMotorType == 2;
    lbJL_Jm->setText(qs(linear ? IniCfg::Get_Form_Caption(kSec, "lbJL_Jm_L", "Est. totoal weight :")
                               : IniCfg::Get_Form_Caption(kSec, "lbJL_Jm_R", "Est. JL/Jm :")));
    // A missing picture leaves the button without a glyph.
    const auto icon = [](const char* name) {
        return QIcon(QPixmap(qs(platform::AppPaths::program_path(std::string("icons/") + name).string())));
    };
    bbJogNegetive->setIcon(icon(linear ? "moveNegetive.bmp" : "rotateNegetive.bmp"));
    bbJogPositve->setIcon(icon(linear ? "movePositive.bmp" : "rotatePositive.bmp"));
    imgRotateMotor->setVisible(!linear);
    imgLinearMotor->setVisible(linear);
    lbEstimateSpeedUnit->setText(qs(pJog->Get_Speed_Unit_Text()));
    lbJogSpeedUnit->setText(qs(pJog->Get_Jog_Speed_Unit_Text()));
    lbmsUnit->setText(qs(pJog->Get_AccDec_Unit_Text()));
    bool any = false;
    const std::pair<int, const char*> rows[] = {{55, "P1.055"}, {111, "P1.111"}};
    for (int r = 0; r < 2; ++r) {
        const int index = rows[r].first;
        // A drive without this parameter leaves its row unfilled. When neither P1.055 nor P1.111
        // exists, the flag stays false and the table is hidden as a whole.
        if (!pDev->PARA_Get_Para_ByGPID(nAxis, 1, index)) continue;
        int32_t v = 0;
        // The number in v is not used further. The read stands before PARA_Get_Val_Text so that
        // the text is asked for after the drive has been queried.
        pDev->PARA_Read_Sync_DS(nAxis, 1, index, &v, 1);
        bool modified = false;
        const std::string texts[] = {rows[r].second, pDev->PARA_Get_Val_Text(nAxis, 1, index, modified),
                                     pDev->PARA_Get_Unit(nAxis, 1, index), pDev->PARA_Get_Desc_Text(nAxis, 1, index)};
        for (int c = 0; c < 4; ++c) strdPara->setItem(r, c, new QTableWidgetItem(qs(texts[c])));
        any = true;
    }
    strdPara->setColumnWidth(2, 80);
    strdPara->setColumnWidth(3, 200);
    strdPara->setVisible(any);
}

// Shows the jog group just when the drive reports the servo on. If the status cannot be read, the
// group keeps the visibility it had.
void TGainControl_F::Update_Servo_Status()
{
    if (nAxis < 0) {
        Add_Msg_Time("MMGT : nAxis <0 !");
        return;
    }
    bool on = false;
    if (pDev->CMD_is_servo_on(nAxis, on)) grpStep2->setVisible(on);
}

// Turns the panel into the reduced form for the dashboard: the servo and alarm step, the hints and
// the step pictures go, while jog, run and result are visible from the start.
bool TGainControl_F::Layout_Dashboard_Mode()
{
    try {
        // btnOKClick reads this to decide which other inertia window must be closed first.
        nLayoutMode = 4;
        btnCancel->show();
        grpStep1->hide();
        grpStep2->show();
        gbJm->show();
        btnWriteLevel->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{imgOnTuneLevel, palTuneLevel, panHint, GroupBox1, imgStep2})
            w->hide();
        palPrSpd->move(0, palPrSpd->y());
        grpStep3->show();
        imgStep3->hide();
        imgStep4->hide();
        btnExit->move(100, btnExit->y());
        return true;
    } catch (const std::exception& e) {
        sLastErr = std::string("Show as the Dashboard mode failed! <br><br>") + e.what();
        log_err(404, sLastErr, "Layout_Dashboard_Mode");
        Dlg_Msg_Detail_Info("Show as the Dashboard mode failed! <br><br>", e.what());
        return false;
    }
}

// Once FormClose has succeeded pJog is null although the window may still exist for a moment, so
// these queries test the pointer and then answer false.
bool TGainControl_F::Is_Panel_Active() const { return pJog && pJog->bInMode; }

std::string TGainControl_F::Get_JL_Text() const { return ss(stJL->text()); }

bool TGainControl_F::Is_Estimate_Complete() const { return pJog && pJog->Is_Estimate_Complete(); }

// Runs at every show and whenever the registry activates the window, so it must bear repetition.
// It makes this device the selected one, refreshes the texts and, if the link is open, the servo
// status.
void TGainControl_F::FormActivate()
{
    try {
        // The device is selected before the tool bar is updated, so that the update finds the new
        // selection.
        selectedDevice = pDev;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        if (pDev->Is_DIO_Form_Open())
            throw platform::app_error(msg(90, "Digital I/O window is opened. Please close it before proceeding."));
        Language_Change();
        lbEnabelPanel->setVisible(pDev->DevInf.Is_Kip_Family());
        if (Has_Link()) Update_Servo_Status();
    } catch (const std::exception& e) {
        log_err(404, e.what(), "FormActivate");
        sLastErr = e.what();
        MyShowMessage(sLastErr, "");
        // This can run inside showEvent. The queued call lets the showing finish before the window
        // closes, and it is dropped if the dialog is deleted first.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }
}

// The request goes out before close, because it depends on the estimate held by pJog, which
// FormClose releases. Without an attached window or a complete estimate the panel just closes.
void TGainControl_F::btnExitClick()
{
    if (pGainModeUI && pJog && pJog->Is_Estimate_Complete()) {
        if (Device_Form_Registry* forms = pDev->Get_Form_Registry())
            forms->Request(Device_Form_Kind::Gain_Mode_UI, Form_Request::Gain_Set_JL_Text);
    }
    close();
}

void TGainControl_F::btnCancelClick() { close(); }

void TGainControl_F::bbHelpClick()
{
    bSkipNextClose = true;
    Show_Help_Topic(1283);
}

void TGainControl_F::lbEnabelPanelClick() { lbEnabelPanel->setText("AXIS[" + QString::number(nAxis) + "]"); }

// ---------------- enabling, servo, closing ----------------
void TGainControl_F::btnOKClick()
{
    log_err(300, "<CLK>btnOKClick()", "btnOKClick");
    try {
        if (!Has_Link()) {
            sLastErr = off_line_text();
            throw platform::app_error(sLastErr);
        }
        // The panel and the scope's dashboard page can both estimate the inertia of the same
        // drive. Each form refuses to start while the other is open: this test serves the
        // dashboard layout, the next one the separate window.
        if (nLayoutMode == 4 && pDev->Is_GainControl_Form_Open()) {
            MyShowMessage("Inertia estimation form is opne! <br>Please close it before open this form!", "");
            return;
        }
        if (nLayoutMode != 4 && pDev->Is_Scope_Inertia_Page_Open()) {
            MyShowMessage("Inertia estimation form in Scope's dashboard page is opne! <br>Please close it before open "
                          "this form!",
                          "");
            return;
        }
        if (pDev->DevInf.Is_Kip_Family()) {
            if (nOpenKind == 0) {
                if (!Fetch_AxisUnit_Station()) throw platform::app_error(sLastErr);
                pDev->Select_Axis_In_Tree(nAxis);
            }
        } else {
            // Devices outside the Kip family are operated as station 0, and their information must
            // be read successfully before the control page opens.
            Select_Axis_Station(0);
            if (!pDev->ReadDeviceInformation()) throw platform::app_error(pDev->Get_Last_Error());
        }
        Update_Servo_Status();
        Layout_Motor_Type();
        PageControl1->setCurrentWidget(tabControl);
        // The toggled handler runs within this call and enters the tuning mode, so the axis,
        // layout and page must be ready before it. It catches its own errors and unticks the box,
        // so a failed entry does not reach the catch below.
        cbxEnabelPanel->setChecked(true);
    } catch (const std::exception& e) {
        cbxEnabelPanel->setChecked(false);
        sLastErr = std::string("Enter Gain Jog Mode Failed! :<br>") + device_abnormal() + e.what();
        log_err(404, sLastErr, "btnOKClick");
        MyShowMessage(sLastErr, "");
    }
}

// Ticking enters the tuning mode and starts the monitor; unticking leaves it through
// Disable_ControlPanel. The result of a leave is kept in nDisablePanelResult for FormClose.
void TGainControl_F::cbxEnabelPanelClick()
{
    log_err(300, "<CLK>cbxEnabelPanelClick()", "cbxEnabelPanelClick");
    const bool checked = cbxEnabelPanel->isChecked();
    // The error path below unticks the box, which fires toggled again while this call is still
    // running. The guard stops that inner call, which would otherwise start a second leave after a
    // failed entry.
    if (bInEnablePanelClick) return;
    bInEnablePanelClick = true;
    // Clears the guard on whatever way the function is left. A flag that stayed set would make the
    // box ignore later clicks.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{bInEnablePanelClick};
    // 0 means that no leave has been decided, 1 that the original mode was restored and 2 that
    // restoring it failed.
    nDisablePanelResult = 0;
    try {
        if (checked) {
            if (!Has_Link()) {
                sLastErr = off_line_text();
                throw platform::app_error("(GCERR#00021)" + sLastErr);
            }
            // Started before the mode is entered and paused again by the error path or by
            // Disable_ControlPanel, under the same handle.
            pDev->Run_Clear_Timeout_Thread(Handle());
            if (!pJog->Enter_Gain_Jog_2_Point_Mode()) {
                std::string text = "(GCERR#00022)Unable to enter Gain/Jog Mode! :\n" + pJog->sErrText;
                // An entry that failed after it began to change the drive must not leave
                // the drive switched over: the box is unchecked below, so no later close
                // would put it back.
                if (pJog->Is_Drive_Switched()) {
                    if (pJog->Leave_Gain_Jog_2_Point_Mode()) {
                        text += "\nThe original mode and parameters were restored.";
                    } else {
                        // Records the failed restore for FormClose, which otherwise would see an
                        // unticked box and take the drive as left in order.
                        nDisablePanelResult = 2;
                        text += "\n" + msg(2, "Fail to recover the original mode and parameters!") + " " +
                                pJog->sErrText;
                    }
                }
                throw platform::app_error(text);
            }
            Reset_Mode_Display();
            Layout_Motor_Type();
            edP2_105->setText(QString::number(pJog->Get_Monitor_Value(2, 105)));
            edP2_106->setText(QString::number(pJog->Get_Monitor_Value(2, 106)));
            {
                // The box holds 1 to 21 and would pass its limited value on to the text field. If
                // the drive reports 0, the box moves to 1, and without the blocker the text would
                // change from the true 0 to 1.
                QSignalBlocker b(UpDown1);
                UpDown1->setValue(pJog->Get_Monitor_Value(2, 105));
            }
            // Started last, so that the first tick finds the mode entered and the fields reset.
            tmrMonitor->Set_Enabled(true);
        } else {
            Disable_ControlPanel();
        }
    } catch (const std::exception& e) {
        pDev->Pause_Clear_Timeout_Thread(Handle());
        cbxEnabelPanel->setChecked(false);
        sLastErr = device_abnormal() + e.what();
        log_err(404, sLastErr, "cbxEnabelPanelClick");
        Dlg_Msg_Detail_Info(device_abnormal(), e.what());
    }
}

// Leaves the tuning mode. The return value is true in either case; callers learn the outcome from
// nDisablePanelResult. Called when the box is unticked and again by FormClose when an earlier
// leave was refused.
bool TGainControl_F::Disable_ControlPanel()
{
    ErrMsg::Log_Trace("TGainControl_F::Disable_ControlPanel() >>>>>>");
    nDisablePanelResult = 0;
    // The timer stops before the worker takes the jog object, so no new monitor read starts while
    // the leave is running.
    tmrMonitor->Set_Enabled(false);
    pDev->Pause_Clear_Timeout_Thread(Handle());
    // The leave writes several parameters; a silent drive holds each for the link's
    // whole wait, so it runs off the user-interface thread behind the wait window.
    bool left = false;
    bLeaving = true;
    // The lambda writes to the local variable by reference, and the result is read on the next
    // lines, so this relies on Run returning after the work has ended.
    gain_off_ui::Run([&] { left = pJog->Leave_Gain_Jog_2_Point_Mode(); },
                     "Restoring the original mode and parameters...");
    bLeaving = false;
    if (left) {
        nDisablePanelResult = 1;
        bLeaveRefused = false;
    } else {
        nDisablePanelResult = 2;
        // With bGainTuning_COM_SP set, the reason goes to the trace alone and no dialog holds up
        // the close.
        if (pDev->bGainTuning_COM_SP) ErrMsg::Log_Trace(pJog->sErrText);
        else Dlg_Msg_Detail_Info(msg(2, "Fail to recover the original mode and parameters!"), pJog->sErrText);
    }
    ErrMsg::Log_Trace("TGainControl_F::Disable_ControlPanel() >>>>>>  ok");
    return true;
}

// Toggles the servo according to the state just read from the drive, not according to the button's
// caption, which can be as old as the last tick.
void TGainControl_F::bbServoONClick()
{
    try {
        // Servo state and alarm code are both read before anything is written; if either read
        // fails, the servo is left as it is.
        bool on = false;
        if (!pDev->CMD_is_servo_on(nAxis, on))
            throw platform::app_error("Unable to read Seron-On status! :" + pDev->Get_Last_Error());
        int32_t alarm = 0;
        if (!pDev->CMD_read_alarm_code(nAxis, alarm))
            throw platform::app_error("Unable to read the alarm code! :" + pDev->Get_Last_Error());
        if (on) {
            if (!pDev->CMD_set_servo_off(nAxis)) throw platform::app_error(pDev->Get_Last_Error());
            grpStep3->show();
        } else {
            if (alarm == 0 && MSG_F) {
                const std::string q = msg(71, "1. Confirm the emergency brake is effective") + "<br>" +
                                      msg(72, "2.Please check there are no people in the working area of the machine!") +
                                      "<br><br>" + msg(82, "Set Servo On?");
                // The answer 7 ends the handler before the servo is switched on; any other answer
                // goes on.
                if (MSG_F->Ask_Msg(ss(Replace_Br(qs(q)))) == 7) return;
            }
            if (!pDev->CMD_set_servo_on(nAxis)) throw platform::app_error(pDev->Get_Last_Error());
            grpStep2->show();
            stInfoServoOn->hide();
        }
    } catch (const std::exception& e) {
        sLastErr = std::string("Unable to set Servo-ON!") + e.what();
        log_err(404, sLastErr, "bbServoONClick");
        Dlg_Msg_Detail_Info("Unable to set Servo-ON!", e.what());
    }
}

void TGainControl_F::bbAlmRstClick()
{
    try {
        if (!pDev->CMD_reset_alarm(nAxis)) throw platform::app_error(pDev->Get_Last_Error());
    } catch (const std::exception& e) {
        sLastErr += e.what();
        log_err(404, sLastErr, "bbAlmRstClick");
        Dlg_Msg_Detail_Info("unable to reset the Alarm!", e.what());
    }
}

void TGainControl_F::btnRestoreClick()
{
    try {
        // One call writes three consecutive parameters starting at P0.018: 0, 15 and 41 go to
        // P0.018, P0.019 and P0.020. The count passed must match the array.
        const int32_t v[3] = {0, 15, 41};
        if (!pDev->CMD_write_para_N(nAxis, 0, 18, 3, v)) throw platform::app_error("Write P0-18~P0.020 failed!");
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("Failed to recover settings! <br><br>") + e.what());
    }
}

// The label names the present state and the button the action that a click would take, so their
// words are opposite. The servo-on hint is hidden here but not brought back when the servo goes
// off.
void TGainControl_F::Show_Servo_State(bool on)
{
    if (on) {
        stServoON->setText("Servo ON");
        stServoON->setStyleSheet("background: green; color: white");
        bbServoON->setText(qs(IniCfg::Get_Caption(kSec, "bbServoOff", "Servo Off")));
        stInfoServoOn->hide();
    } else {
        stServoON->setText("Servo Off");
        stServoON->setStyleSheet("background: black; color: white");
        bbServoON->setText(qs(IniCfg::Get_Caption(kSec, "bbServoON", "Servo On")));
    }
}

// Zero and negative codes are shown as no alarm.
void TGainControl_F::Show_Alarm(QLabel* control, int32_t code)
{
    if (code <= 0) {
        control->setText("No Alarm");
        control->setStyleSheet("background: black; color: white");
    } else {
        // The code appears as at least three hexadecimal digits: 19 becomes AL013.
        control->setText(QString::asprintf("AL%03X", unsigned(code)));
        control->setStyleSheet("background: red; color: white");
    }
}

// With false it locks the inputs that must not change while the motor travels and takes the jog
// buttons away; with true it gives them back. The start button is left alone, since it also serves
// to stop.
void TGainControl_F::Set_Run_Controls(bool on)
{
    // isHidden looks at the group's own state even when its parent is not visible. Outside the
    // dashboard the result group first appears here, unless the auto-tuning window is open.
    if (nOpenKind != 4 && gbJm->isHidden()) {
        Device_Form_Registry* forms = pDev->Get_Form_Registry();
        gbJm->setVisible(!(forms && forms->Is_Open(Device_Form_Kind::GainAutoTuning)));
    }
    edPrDelay->setEnabled(on);
    bbExp_J->setEnabled(on);
    cbxEnabelPanel->setEnabled(on);
    bbJogPositve->setVisible(on);
    bbJogNegetive->setVisible(on);
}

// Brings the page to a known state after the mode has been entered, with speed, times and limits
// taken from the jog object. The S-curve fields are shown just when its state flag is set, the
// same condition under which Download_Speed reads them.
void TGainControl_F::Reset_Mode_Display()
{
    stRev1->setText("---");
    stRev2->setText("---");
    int speed = 0, acc = 0, scurve = 0;
    pJog->Get_Default_Values(&speed, &acc, &scurve);
    edEstiSpd->setText(QString::number(speed));
    edAccDec->setText(QString::number(acc));
    edSCurve->setText(QString::number(scurve));
    lbP1_036->setVisible(pJog->Get_State_Flag());
    edSCurve->setVisible(pJog->Get_State_Flag());
    int mn = 0, mx = 0;
    pJog->Get_AccDec_Range(&mn, &mx);
    // A new range can push the old value to a limit and emit a change. With the box at 1100 and a
    // new maximum of 1000, UpDownAccDecClick would write 1000 over the default set above.
    QSignalBlocker b(UpDownAccDec);
    UpDownAccDec->setRange(mn, mx);
    UpDownAccDec->setValue(acc);
    // Servo off and no alarm are starting values; the first completed tick replaces them with what
    // the drive reports.
    Show_Servo_State(false);
    Update_Servo_Status();
    Show_Alarm(stAlarm, 0);
}

// Returns true when the panel may go and false when the window has to stay. The order matters:
// wait for the worker, stop the timer, stop a held jog, hand over the result, leave the mode, and
// only then free the jog object.
bool TGainControl_F::FormClose()
{
    // Works once: the first close after the help button is swallowed and the next one is handled
    // normally.
    if (bSkipNextClose) {
        bSkipNextClose = false;
        return false;
    }
    // This close is refused and tried again after 50 ms, as often as needed until the worker has
    // ended. The timer is bound to the dialog, so a window that is gone receives no late call.
    if (bTick_Busy) {
        // The tick's worker still uses the jog object: the close comes once it is done.
        QTimer::singleShot(50, this, [this] { close(); });
        return false;
    }
    tmrMonitor->Set_Enabled(false);
    // A jog still held must end before the mode is left.
    Stop_Pressed_Jog();
    if (Device_Form_Registry* forms = pDev->Get_Form_Registry(); forms && forms->Is_Open(Device_Form_Kind::Gain_Mode_UI)) {
        intptr_t v = 0;
        try {
            // The value travels as an integer in tenths: a shown 2.5 is sent as 25. A text that is
            // not a finite number is logged and sent as 0, and the close goes on.
            const double d = MyStrToFloat(ss(stJL->text())) * 10;
            if (!std::isfinite(d)) throw platform::app_error("not a number");
            v = intptr_t(std::trunc(d));
        } catch (const std::exception&) {
            log_err(404, "inertia input error!", "FormClose");
            sLastErr = "inertia input error!";
            v = 0;
        }
        platform::send(forms->Handle(Device_Form_Kind::Gain_Mode_UI), gaintuning::WM_GAIN_JOG, gaintuning::kPanelJLText,
                       v);
    }
    // Unticking runs Disable_ControlPanel through the toggled signal before setChecked returns, so
    // nDisablePanelResult is valid right after it. This also works while a run has disabled the
    // box, because disabling blocks just the user.
    if (cbxEnabelPanel->isChecked()) {
        ErrMsg::Log_Trace("             <<");
        cbxEnabelPanel->setChecked(false);
        ErrMsg::Log_Trace("             >> nDisablePanelResult=" + std::to_string(nDisablePanelResult));
    } else if (bLeaveRefused) {
        // The close before this one found the drive refusing the leave and unticked the
        // box: the drive is still in the tuning mode, so this close tries the leave again.
        Disable_ControlPanel();
    }
    // A failed leave (here or after a failed entry) keeps a hosting wizard's panel open.
    if (nDisablePanelResult == 2 && pPanelNotify) {
        bLeaveRefused = true;
        ErrMsg::Log_Trace("TGainControl_F::FormClose  DISABLE_PANEL_RLT failed......... nDisablePanelResult=" +
                          std::to_string(nDisablePanelResult));
        pPanelNotify->Signal_Event(GainPanelNotify::PANEL_FORM_CLOSE_FAIL);
        ErrMsg::Log_Trace("TGainControl_F::FormClose  return of loop not done");
        // Reset so that the next close judges its own attempt; bLeaveRefused is what carries the
        // open leave over to it.
        nDisablePanelResult = 0;
        return false;
    }
    ErrMsg::Log_Trace("TGainControl_F::FormClose  in middle");
    // The registry holds the tree's panel; a panel docked in a host (the dashboard's) is
    // not it and must not make the registry forget a tree panel open beside it.
    if (Of_Device(pDev) == this) pDev->Remove_Form(Device_Form_Kind::GainControl);
    tmrMonitor->Set_Enabled(false);
    if (pPanelNotify) pPanelNotify->Signal_Event(GainPanelNotify::PANEL_FORM_CLOSE_SUCCESS);
    // From here on the null pointer tells closeEvent and done that the leave is finished, and both
    // let the window go without calling FormClose again.
    pJog.reset();
    Post_Host(gaintuning::kPanelClosed);
    ErrMsg::Log_Trace("TGainControl_F::FormClose >>>>>>>>>>>>>>>>>>>>>>>>>>> OK (caFree)");
    return true;
}

// Every close (close box, Esc, done, the hosts' close) goes through FormClose, which may
// refuse it.
void TGainControl_F::closeEvent(QCloseEvent* e)
{
    // bClosing is set after a completed FormClose or when the device is gone. In both cases the
    // leave must not run, since the jog object or the device may no longer be usable.
    if (bClosing || !pJog) {
        e->accept();
        return;
    }
    if (!FormClose()) {
        e->ignore();
        return;
    }
    bClosing = true;
    e->accept();
}

// Serves the ways out that do not begin with a close event, such as Esc through reject. If
// FormClose refuses, the dialog stays open and no result is set.
void TGainControl_F::done(int r)
{
    if (!bClosing && pJog && !FormClose()) return;
    // Set before the base class runs, so that a close event raised from there is accepted at once.
    bClosing = true;
    QDialog::done(r);
}

void TGainControl_F::reject() { done(QDialog::Rejected); }

void TGainControl_F::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// A hidden button may get no mouse release, so a jog held at this moment is ended here.
void TGainControl_F::hideEvent(QHideEvent* e)
{
    Stop_Pressed_Jog();
    QDialog::hideEvent(e);
}

void TGainControl_F::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) Stop_Pressed_Jog();
    QDialog::changeEvent(e);
}

// Watches the two jog buttons and returns false for press and release, so that the buttons still
// get the events and draw themselves as pressed. Direction -1 is counter-clockwise and 1
// clockwise.
bool TGainControl_F::eventFilter(QObject* o, QEvent* e)
{
    const int dir = o == bbJogNegetive ? -1 : o == bbJogPositve ? 1 : 0;
    if (dir != 0) {
        if (e->type() == QEvent::MouseButtonPress) {
            // The press is tested for an enabled button but the release below is not: a button
            // disabled while it is held must not suppress the stop.
            if (static_cast<QWidget*>(o)->isEnabled()) Jog_Press(dir);
            return false;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            Jog_Release(dir);
            return false;
        }
        // The panel usually sits in the main window's work area, where no activation change
        // reaches it: the pressed button losing the keyboard (another program's window,
        // another window of the work area) is the focus loss that ends a held jog.
        if (e->type() == QEvent::FocusOut && nJogDir == dir) Stop_Pressed_Jog();
    }
    return QDialog::eventFilter(o, e);
}

// ---------------- jog, points, run, tick ----------------
namespace {
// The two wordings of a jog failure: log opens the text kept in sLastErr, and dialog is the
// heading of the message box.
struct Jog_Texts {
    const char* log;
    const char* dialog;
};
// Picks the pair by direction and by what failed: -1 with run true gives the counter-clockwise
// start texts, 1 with run false the clockwise stop texts.
Jog_Texts jog_texts(int dir, bool run)
{
    if (dir < 0) return run ? Jog_Texts{"Set CCW run failed!", "Set CCW run failed!"}
                            : Jog_Texts{"Set CCW stop failed!! :", "Set CCW stop failed!!"};
    return run ? Jog_Texts{"Set CW run failed!! :", "Set CW run failed!"}
               : Jog_Texts{"Set CW stop failed!! :", "Set CW stop failed!"};
}
} // namespace

void TGainControl_F::Jog_Press(int dir)
{
    const char* method = dir < 0 ? "bbJogNegetiveMouseDown" : "bbJogPositveMouseDown";
    try {
        // Converted before the direction is recorded, so a speed that is not a number leaves no
        // jog to be stopped.
        const int speed = to_int(edJogSpd2->text());
        // Recorded before the write on purpose: the drive may have started although the write
        // reported a failure, and with the direction known a focus loss or a close still sends the
        // stop.
        nJogDir = dir;
        const bool ok = dir < 0 ? pJog->Write_CCW_Run(speed) : pJog->Write_CW_Run(speed);
        if (!ok) throw platform::app_error(pJog->sErrText);
    } catch (const std::exception& e) {
        const Jog_Texts t = jog_texts(dir, true);
        log_err(404, e.what(), method);
        sLastErr = std::string(t.log) + e.what();
        Dlg_Msg_Detail_Info(t.dialog, e.what());
    }
}

// Sends the stop for the released button. If it fails, the direction is kept and the user sees a
// dialog, while later attempts go through Send_Jog_Stop from the tick.
void TGainControl_F::Jog_Release(int dir)
{
    const char* method = dir < 0 ? "bbJogNegetiveMouseUp" : "bbJogPositveMouseUp";
    try {
        const bool ok = dir < 0 ? pJog->Write_CCW_Stop() : pJog->Write_CW_Stop();
        if (!ok) {
            nJogDir = dir;
            // Hands the stop over to the monitor tick, which repeats it until it succeeds. Until
            // then both buttons stay disabled, so that no new jog starts on top of the unfinished
            // stop.
            bJogStopPending = true;
            bbJogNegetive->setEnabled(false);
            bbJogPositve->setEnabled(false);
            throw platform::app_error(pJog->sErrText);
        }
        nJogDir = 0;
        bJogStopPending = false;
    } catch (const std::exception& e) {
        const Jog_Texts t = jog_texts(dir, false);
        log_err(404, e.what(), method);
        sLastErr = std::string(t.log) + e.what();
        Dlg_Msg_Detail_Info(t.dialog, e.what());
    }
}

// Ends a held jog when the panel loses focus, is hidden or closes. True means that nothing is held
// or that the stop went through; false means that it is left to the tick, either because the
// worker is busy or because the write failed.
bool TGainControl_F::Stop_Pressed_Jog()
{
    if (!pJog || nJogDir == 0) return true;
    if (bTick_Busy) {
        // The tick's worker holds the jog object: the tick sends the stop when it is done.
        bJogStopPending = true;
        return false;
    }
    return Send_Jog_Stop();
}

// The caller must make sure that the worker is not using the jog object. It shows no dialog, since
// the tick may repeat it many times against a silent drive.
bool TGainControl_F::Send_Jog_Stop()
{
    if (!pJog || nJogDir == 0) return true;
    const bool ok = nJogDir < 0 ? pJog->Write_CCW_Stop() : pJog->Write_CW_Stop();
    if (ok) {
        nJogDir = 0;
        bJogStopPending = false;
    } else {
        bJogStopPending = true;
        bbJogNegetive->setEnabled(false);
        bbJogPositve->setEnabled(false);
    }
    return ok;
}

void TGainControl_F::bbPt1Click()
{
    // Takes the position from the last monitor read rather than asking the drive anew, so the
    // point equals the number the user saw in stNowRev.
    pJog->nPt1Pos = pJog->nCurPos;
    pJog->bPt1Set = true;
    stRev1->setText(QString::number(pJog->nCurPos));
    if (pJog->bPt1Set && pJog->bPt2Set) {
        grpStep3->show();
        // Point 2 minus point 1, so it is negative when the second point lies lower. The widening
        // comes before the subtraction: 2000000000 - (-2000000000) gives 4000000000, which 32 bits
        // cannot hold.
        lbDiff->setText("} " + QString::number(int64_t(pJog->nPt2Pos) - pJog->nPt1Pos));
    }
}

void TGainControl_F::bbPt2Click()
{
    pJog->nPt2Pos = pJog->nCurPos;
    pJog->bPt2Set = true;
    stRev2->setText(QString::number(pJog->nCurPos));
    if (pJog->bPt1Set && pJog->bPt2Set) {
        grpStep3->show();
        lbDiff->setText("} " + QString::number(int64_t(pJog->nPt2Pos) - pJog->nPt1Pos));
    }
}

// One button starts and stops the travel, depending on bRunning. The monitor tick calls it as
// well, to stop a run when an alarm appears.
void TGainControl_F::bbPrStartClick()
{
    try {
        if (!pJog->bRunning) {
            imgInertiaOK->hide();
            lbComplete->hide();
            imgDownloadJLOK->hide();
            btnWriteJL->setEnabled(false);
            ProgressBar1->show();
            if (!(pJog->bPt1Set && pJog->bPt2Set))
                throw platform::app_error(IniCfg::Get_Msg("ALL", 2, "Position in PR mode has not been setup yet!"));
            // An input outside the recommended range is not refused but put to the user; with No
            // the handler ends before anything is written to the drive.
            if (!pJog->Check_Input_Range()) {
                const std::string q = msg(130, "Hint!") + pJog->sErrText + "<br><br><br>" + msg(134, "Continue?");
                if (Dlg_YesNo_Box(q) == mr::No) return;
            }
            const int delay = to_int(edPrDelay->text().trimmed());
            if (!pJog->Write_Gain_Jog_2_Point_Start(delay)) throw platform::app_error("Failed to start Pr_Path running!");
            bbPrStart->setText(qs(msg(81, "Stop Moving")));
            Set_Run_Controls(false);
            // With a host window the panel is one step of a larger procedure: the host is told
            // about start and stop, and outside the dashboard the hint for its next step is shown.
            if (hNotifyWnd != platform::NO_TARGET) {
                if (nOpenKind != 4) GroupBox1->show();
                Post_Host(gaintuning::kJogStarted);
            }
        } else {
            if (!pJog->Write_Gain_Jog_2_Point_Stop()) throw platform::app_error("Failed to stop Pr_Path running!");
            bbPrStart->setText(qs(msg(80, "Start Moving")));
            Set_Run_Controls(true);
            if (hNotifyWnd != platform::NO_TARGET) {
                GroupBox1->hide();
                Post_Host(gaintuning::kJogStopped);
            }
            // After a stop the download is offered just in mode 0 and with a complete estimate, so
            // a run broken off early does not enable it here.
            if (nPanelMode == 0 && pJog->Is_Estimate_Complete()) btnWriteJL->setEnabled(true);
        }
    } catch (const std::exception& e) {
        sLastErr = msg(17, "Pr Mode Running Error:") + "<br>" + e.what();
        log_err(404, sLastErr, "bbPrStartClick");
        MyShowMessage(sLastErr, "");
    }
}

void TGainControl_F::tmrMonitorTimer()
{
    if (!Device_Alive()) {
        // The device went: nothing of it may be touched, the window just goes.
        tmrMonitor->Set_Enabled(false);
        // Set before close so that closeEvent accepts at once; FormClose would use the device and
        // the jog object.
        bClosing = true;
        close();
        return;
    }
    // The index wraps at the number of pictures. This stands before the busy test, so the picture
    // keeps turning while a slow read makes ticks skip.
    nStatusImage = (nStatusImage + 1) % imgActivity_.Count();
    imgActivity_.Show(btnStatusBar, nStatusImage);
    lbEnabelPanel->setText("AXIS[" + QString::number(nAxis) + "]");
    // A tick whose reads still wait for the drive, or another tuning window's drive work,
    // makes this tick skip.
    if (bTick_Busy || gain_off_ui::Busy()) return;
    // Set before the worker starts, because events keep running meanwhile: a second tick, a close
    // or a focus loss that arrives then finds the flag and stays away from the jog object.
    bTick_Busy = true;
    try {
        // The monitor reads wait on the link's time-outs when the drive is silent: they run
        // off the user-interface thread, which keeps its events going meanwhile.
        bool read_ok = false;
        int32_t p4005 = 0;
        // The dialog can be deleted while Run keeps the events going. The guarded pointer turns
        // null in that case, and the function returns without touching a member.
        const QPointer<TGainControl_F> self(this);
        gain_off_ui::Run([&] {
            read_ok = pJog->Read_Monitor_Paras();
            // -1 marks a failed read in the diagnostic text of Edit1; it does not make the tick
            // count as unanswered.
            if (!pDev->CMD_read_para_N(nAxis, 4, 5, 1, &p4005)) p4005 = -1;
        });
        if (!self) return;
        if (!Device_Alive()) {
            // The device can disappear during the read, so it is checked a second time. The flag
            // is cleared before the close, which again skips FormClose.
            bTick_Busy = false;
            tmrMonitor->Set_Enabled(false);
            bClosing = true;
            close();
            return;
        }
        lbNoAnswer->setVisible(!read_ok);
        if (!read_ok) {
            stJL->setText("--");
            stNowRev->setText("Error");
            ErrMsg::Log_Trace(pJog->sErrText);
        }
        setWindowTitle(qs(IniCfg::Get_Caption(kSec, "Cap", "Inertia Evaluation") + pDev->Get_Dev_Title_Text() +
                          " : AX" + std::to_string(pJog->nAxis) + " MT" + std::to_string(pJog->nMotorType)));
        Edit1->setText("P4.005=" + QString::number(p4005) + ", cnt=" + QString::number(nTick_Count));
        ++nTick_Count;
        // A stop that failed is sent again until the drive takes it.
        // The tick's own reads have ended here, so the jog object is free although the tick
        // still counts as busy.
        if (bJogStopPending) Send_Jog_Stop();
        const int32_t alarm = pJog->nAlarmCode;
        Show_Alarm(stAlarm, alarm);
        if (alarm != 0) {
            // bRunning is true here, so the call takes the stop branch and also brings the button
            // text and the locked controls back.
            if (pJog->bRunning) bbPrStartClick();
            if (!pDev->CMD_write_para(nAxis, 4, 5, 0)) Add_Msg_Time("failed Write P4.005=0 to stop jog!");
        }
        Show_Servo_State(pJog->bServoOn);
        // The servo state was read with the monitor values off this thread; a second read
        // here would hold the window for the link's time-outs when the drive is silent.
        if ((pJog->nMonFlags & 1) == 0) grpStep2->setVisible(pJog->bServoOn);
        // The three bits together are 0x1C: flags of 0x05 contain 0x04 and show the reminder,
        // flags of 0x03 contain none of them and hide it.
        gpbxRemider->setVisible((pJog->nMonFlags & (0x04 | 0x08 | 0x10)) != 0);
        stNowRev->setText(QString::number(pJog->nCurPos));
        // The drive's value is in tenths. Fifteen digits hide the binary remainder: 3 * 0.1 is
        // 0.30000000000000004 and is shown as 0.3.
        stJL->setText(QString::number(pJog->nJL_x10 * 0.1, 'g', 15));
        // When the jog object has a completion flag, the progress bar runs until the estimate is
        // complete and the mark then replaces it.
        if (pJog->Has_Complete_Flag()) {
            if (pJog->Is_Estimate_Complete()) {
                imgInertiaOK->show();
                lbComplete->show();
                ProgressBar1->hide();
            }
        } else {
            // Without such a flag there is no completion to wait for, so neither bar nor mark is
            // shown and the download is enabled.
            ProgressBar1->hide();
            imgInertiaOK->hide();
            lbComplete->hide();
            btnWriteJL->setEnabled(true);
        }
        // Jogging and setting points need the servo on and no travel between the points; a jog
        // also waits until an outstanding stop has been accepted.
        const bool jog_ok = pJog->bServoOn && !pJog->bRunning;
        bbJogNegetive->setEnabled(jog_ok && !bJogStopPending);
        bbJogPositve->setEnabled(jog_ok && !bJogStopPending);
        bbPt1->setEnabled(jog_ok);
        bbPt2->setEnabled(jog_ok);
        // Not tied to bRunning, because the same button must stay usable for stopping the travel.
        bbPrStart->setEnabled(pJog->bPt1Set && pJog->bPt2Set && pJog->bServoOn);
        // Exactly one of these two buttons is enabled: an alarm has to be reset before the servo
        // button becomes available again.
        bbAlmRst->setEnabled(alarm != 0);
        bbServoON->setEnabled(alarm == 0);
        bTick_Busy = false;
    } catch (const std::exception& e) {
        // After a failed tick the shown state is not reliable, so the motion and point buttons are
        // locked until a later tick completes and sets them anew.
        for (QWidget* w : std::initializer_list<QWidget*>{bbJogNegetive, bbJogPositve, bbPt1, bbPt2})
            w->setEnabled(false);
        // Has to be cleared on this path too, otherwise later ticks would skip and FormClose would
        // keep postponing the close.
        bTick_Busy = false;
        log_err(404, e.what(), "tmrMonitorTimer");
        sLastErr = e.what();
    }
}

// Runs while the user types, so an empty field is accepted as a step on the way to a new number.
// It does not compare with the limits, since the "1" of an intended "150" may lie below the
// minimum; edAccDecExit does that.
void TGainControl_F::ChangeSpendTime()
{
    if (edAccDec->text().isEmpty()) return;
    if (!CheckInputPInteger(edAccDec)) {
        // The replacement is selected so that the next key typed overwrites it.
        edAccDec->setText("200");
        edAccDec->selectAll();
    }
}

// Copies from the spin box to the text. A typed text is not copied back, and Download_Speed takes
// the text.
void TGainControl_F::UpDownAccDecClick()
{
    edAccDec->setText(QString::number(UpDownAccDec->value()));
    imgDnOk->hide();
}

// Checks the finished entry against the jog object's limits, with 0 and 5000 as starting values
// for the call. Both ends belong to the range.
void TGainControl_F::edAccDecExit()
{
    int mn = 0, mx = 5000;
    pJog->Get_AccDec_Range(&mn, &mx);
    const QString t = edAccDec->text();
    bool ok = false;
    const int v = t.toInt(&ok);
    // A text that is not a whole number is left as it stands here; Download_Speed refuses it
    // through to_int.
    if (t.isEmpty() || (ok && (v > mx || v < mn))) {
        edAccDec->setText("1100");
        QSignalBlocker b(UpDownAccDec);
        UpDownAccDec->setValue(1100);
    }
    UpDownAccDec->update();
}

// ---------------- downloads ----------------
void TGainControl_F::bbDnParaClick() { Download_Speed(); }

// Checks all inputs before the one write, so a rejected value leaves the drive's speed settings as
// they were. False means that the reason has been shown and stored in sLastErr.
bool TGainControl_F::Download_Speed()
{
    try {
        const int acc = to_int(edAccDec->text().trimmed());
        const int speed = to_int(edEstiSpd->text().trimmed());
        // Starting values for the limits; the jog object then puts in those of its own device.
        int smin = 1, smax = 5000, amin = 0, amax = 5000, cmin = 0, cmax = 5000;
        pJog->Get_Speed_Range(&smin, &smax);
        pJog->Get_AccDec_Range(&amin, &amax);
        const std::string no_dl = msg(26, "The value did not download!");
        if (speed > smax || speed < smin)
            throw platform::app_error(msg(139, "Estimation speed is out of range !") + " : (" + std::to_string(smin) +
                                      "~" + std::to_string(smax) + ")" + " <br><br>" + no_dl);
        if (acc > amax || acc < amin)
            throw platform::app_error("ACC/DEC range : " + std::to_string(amin) + "~" + std::to_string(amax) +
                                      ") <br><br>" + no_dl);
        int scurve = 0;
        // Without the state flag the S-curve field is hidden, so its text is not read and 0 is
        // passed on.
        if (pJog->Get_State_Flag()) {
            bool ok = false;
            scurve = edSCurve->text().trimmed().toInt(&ok);
            // Unlike speed and time, an unreadable S-curve text is not an error but counts as 0,
            // which must still lie within the limits below.
            if (!ok) scurve = 0;
            pJog->Get_SCurve_Range(&cmin, &cmax);
            if (scurve > cmax || scurve < cmin)
                throw platform::app_error("S-Curve range : (" + std::to_string(cmin) + "~" + std::to_string(cmax) +
                                          ") <br><br>" + no_dl);
        }
        if (!pJog->Write_Velocity(speed, acc, scurve))
            throw platform::app_error(msg(136, "Writing speed-related parameters failed!") + " <br>" + pJog->sErrText);
        // Enables the start at once when both points are set; the next completed tick adds the
        // condition that the servo is on.
        bbPrStart->setEnabled(pJog->bPt1Set && pJog->bPt2Set);
        imgDnOk->show();
        return true;
    } catch (const std::exception& e) {
        log_err(404, e.what(), "bbDnParaClick");
        sLastErr = e.what();
        MyShowMessage(sLastErr, "");
        return false;
    }
}

// Accepts whole numbers from 1 upwards. A failure is logged and kept in sLastErr without a dialog,
// so that typing is not interrupted.
bool TGainControl_F::CheckInputPInteger(QLineEdit* control)
{
    try {
        const int v = to_int(control->text());
        if (v <= 0) throw platform::app_error(msg(48, "Input Value must be greater than zero."));
        return true;
    } catch (const std::exception& e) {
        log_err(404, e.what(), "CheckInputPInteger");
        sLastErr = e.what();
        return false;
    }
}

// Returns quietly when the value fits and otherwise throws a text with the parameter's name and
// allowed range, which the download handlers show in their own catch.
void TGainControl_F::Check_Range(int group, int index, int64_t value)
{
    if (pDev->PARA_Check_Value_In_Range_Sync_DS(nAxis, group, index, value)) return;
    throw platform::app_error("Value out of range: " + pDev->Get_Para_Name_Text(group, index) + " (" +
                              pDev->PARA_Get_Value_Range_Text(nAxis, group, index) + ")");
}

// Writes the displayed inertia to P1.037 after a range check and a confirmation. The value is
// taken from the label, so the number the user sees is the one written.
void TGainControl_F::btnWriteJLClick()
{
    try {
        // The parameter holds tenths, the reverse of the scaling in the tick: a shown 0.3 becomes
        // 3. Digits beyond the first decimal place are cut off, not rounded.
        const double d = MyStrToFloat(ss(stJL->text())) * 10;
        // A value that no 32-bit parameter holds is refused before anything is asked.
        if (!std::isfinite(d) || std::trunc(d) > double(std::numeric_limits<int32_t>::max()) ||
            std::trunc(d) < double(std::numeric_limits<int32_t>::min()))
            throw platform::app_error("Value out of range: " + pDev->Get_Para_Name_Text(1, 37) + " (" +
                                      pDev->PARA_Get_Value_Range_Text(nAxis, 1, 37) + ")");
        // Converting a double that an int32_t cannot hold is undefined in C++, so this line
        // depends on the limits tested just above.
        const int32_t value = int32_t(std::trunc(d));
        Check_Range(1, 37, value);
        const std::string q = msg(137,
                                  "Resonance of the system can occur when you write the new estimated inertia ratio "
                                  "(mass), which changes the equivalent bandwidth. ") +
                              "<br><br>" + msg(138, "Continue to download to P1.037?");
        // Asked after the range check, so the user is not asked to confirm a value that would be
        // refused anyway. Any answer but Yes leaves the drive unchanged.
        if (Dlg_Msg_Detail_YesNo(q, "") != mr::Yes) return;
        if (pDev->CMD_write_para(nAxis, 1, 37, value)) imgDownloadJLOK->show();
        else Dlg_Msg_Detail_Info("Dowload JL to P1.037 failed!", pDev->Get_Last_Error());
    } catch (const std::exception& e) {
        sLastErr = device_abnormal() + e.what();
        log_err(404, sLastErr, "btnWriteJLClick");
        Dlg_Msg_Detail_Info(device_abnormal(), e.what());
    }
}

void TGainControl_F::btnWriteLevelClick()
{
    try {
        // Both texts are converted and checked before the write. P2.105 and P2.106 are neighbours,
        // so one call with a count of 2 writes both, and a bad second value also keeps the first
        // from being written.
        const int32_t v[2] = {to_int(edP2_105->text().trimmed()), to_int(edP2_106->text().trimmed())};
        Check_Range(2, 105, v[0]);
        Check_Range(2, 106, v[1]);
        if (!pDev->CMD_write_para_N(nAxis, 2, 105, 2, v))
            throw platform::app_error("Write P2.105~P2.106 failed!" + pDev->Get_Last_Error());
        imgOnTuneLevel->show();
    } catch (const std::exception& e) {
        sLastErr = device_abnormal() + e.what();
        log_err(404, sLastErr, "btnWriteLevelClick");
        Dlg_Msg_Detail_Info(device_abnormal(), e.what());
    }
}
