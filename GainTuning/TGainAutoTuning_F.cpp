#include "GainTuning/TGainAutoTuning_F.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/CGAIN_JOG_2_POINT_BASE.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/Gain_Off_UI.h"
#include "GainTuning/TGainControl_F.h"
#include "GainTuning/TGainMonThrd.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/Image_Lists.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "app/Vcl_Timer.h"
#include "app/Version_Info.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"
#include "platform/UiService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

int32_t TGainAutoTuning_F::nMsgCount = 0;

namespace {

const char* const kSec = "GainAutoTuning_F";
const char* const kCls = "TGainAutoTuning_F";

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string msg(int id, const std::string& def) { return IniCfg::Get_Msg(kSec, id, def); }

void log_err(int code, const std::string& text, const char* method)
{
    ErrMsg::Log_Err(code, text, kCls, std::string(kCls) + "::" + method, 0);
}

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

const char* step_name(int s)
{
    static const char* const names[] = {"StepSelection", "StepSelfServoOn", "StepCtrlServoOn",
                                        "StepProgress",  "StepFinish",      "StepExit"};
    return s >= 0 && s <= 5 ? names[s] : "?";
}

// A value divided by ten, in its shortest text with the user's decimal separator.
std::string tenths(int32_t v)
{
    std::string t = QString::number(v / 10.0, 'g', 15).toStdString();
    if (IniCfg::Is_Decimal_Comma()) std::replace(t.begin(), t.end(), '.', ',');
    return t;
}

std::string hex4(int32_t v) { return QString::asprintf("0x%04X", unsigned(v)).toStdString(); }

} // namespace

void Result_Cell_Delegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const
{
    if (index.row() == 0 || index.column() == 0) return Paint_Standard(p, opt, index);
    try {
        const QRect r = opt.rect;
        p->save();
        p->fillRect(r, index.row() % 2 ? QColor(223, 223, 223) : QColor(239, 239, 239));
        p->setPen(QColor(159, 159, 159));
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.topRight(), r.bottomRight());
        p->drawLine(r.bottomRight(), r.bottomLeft());
        p->drawLine(r.bottomLeft(), r.topLeft());
        p->setPen(Qt::black);
        p->setFont(opt.font);
        p->setClipRect(r);
        Draw_Text(*p, index, r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, index.data().toString());
        p->restore();
    } catch (...) {
        log_err(404, "UNKE", "strGridGainDrawCell");
    }
}

// ---------------- construction ----------------
TGainAutoTuning_F::TGainAutoTuning_F(QWidget* owner, DEVICE_APP* device) : QDialog(owner)
{
    setObjectName("GainAutoTuning_F");
    setAttribute(Qt::WA_DeleteOnClose);
    if (!device) throw platform::app_error("The device is null!");
    MonItem = std::make_unique<CGainMonItem>();
    target_ = std::make_unique<platform::Qt_Message_Target>(
        [this](const platform::Message& m) { return MsgHdlr_AutoTuning(m); }, this);
    pDevice = device;
    nDevSerial = device->Get_Serial_No();
    Build_Form();
    Show_AxisStationList();
    init_form();
    Tune.pDevice = device;
    bIgnoreNextClose = false;
}

TGainAutoTuning_F::~TGainAutoTuning_F()
{
    if (MonThrd) MonThrd->Stop();
    MonThrd.reset();
    for (QPixmap* p : pics_) delete p;
}

void TGainAutoTuning_F::Build_Form()
{
    setWindowTitle("Gain Auto Tuning");
    auto* top = new QGridLayout(this);
    auto* steps = named(new QWidget(this), "pnlProcessStep");
    auto* sl = new QVBoxLayout(steps);
    stAlarmStatus = named(new QLabel("AL000", steps), "stAlarmStatus");
    stAlarmStatus->setStyleSheet("background: #c8c8c8; color: white; font-weight: bold");
    sl->addWidget(stAlarmStatus);
    const auto stage = [&](QLabel*& img, const char* iname, QLabel*& lb, const char* lname, const char* text) {
        img = named(new QLabel(steps), iname);
        lb = vcl::captioned(new QLabel(QString::fromUtf8(text), steps), lname);
        sl->addWidget(img);
        sl->addWidget(lb);
    };
    stage(imgSelCmdSrc, "imgSelCmdSrc", lbSelCmdSrc, "lbSelCmdSrc", "選擇命令來源");
    Image2 = named(new QLabel(steps), "Image2");
    sl->addWidget(Image2);
    stage(imgSetPath, "imgSetPath", lbSetPath, "lbSetPath", "設定調整路徑");
    Image3 = named(new QLabel(steps), "Image3");
    sl->addWidget(Image3);
    stage(imgTuneProcess, "imgTuneProcess", lbTuneProcess, "lbTuneProcess", "開始調機流程");
    Image4 = named(new QLabel(steps), "Image4");
    sl->addWidget(Image4);
    stage(imgUpdateData, "imgUpdateData", lbUpdateData, "lbUpdateData", "參數更新");
    GroupBox1 = named(new QGroupBox("For test", steps), "GroupBox1");
    auto* gl = new QVBoxLayout(GroupBox1);
    Button1 = named(new QPushButton("Button1", GroupBox1), "Button1");
    Button2 = named(new QPushButton("P3.004", GroupBox1), "Button2");
    Edit1 = named(new QLineEdit("20", GroupBox1), "Edit1");
    gl->addWidget(Button1);
    gl->addWidget(Button2);
    gl->addWidget(Edit1);
    GroupBox1->hide();
    Button3 = named(new QPushButton("log", steps), "Button3");
    Button3->hide();
    sl->addWidget(GroupBox1);
    sl->addStretch(1);
    top->addWidget(steps, 0, 0);

    PageControl1 = named(new QStackedWidget(this), "PageControl1");
    // The steps' pages share one area of the window's one size: a page taller than it
    // scrolls instead of growing the window off a small screen.
    auto* pages = named(new QScrollArea(this), "scrlPages");
    pages->setWidgetResizable(true);
    pages->setFrameShape(QFrame::NoFrame);
    pages->setWidget(PageControl1);
    top->addWidget(pages, 0, 1);

    tabSelection = named(new QWidget, "tabSelection");
    auto* l0 = new QVBoxLayout(tabSelection);
    bbCtrlServo = vcl::captioned(new QPushButton(QString::fromUtf8("Controller: 馬達驅動命令由上位控制器下達"), tabSelection),
                        "bbCtrlServo");
    bbSelfServo = vcl::captioned(new QPushButton(QString::fromUtf8("No Controller: 馬達驅動命令由驅動器下達"), tabSelection),
                        "bbSelfServo");
    palAxisStation = named(new QWidget(tabSelection), "palAxisStation");
    auto* al = new QHBoxLayout(palAxisStation);
    al->addWidget(vcl::captioned(new QLabel(QString::fromUtf8("   請選操作軸"), palAxisStation), "lbAxisSta"));
    cmbAxisSta = named(new QComboBox(palAxisStation), "cmbAxisSta");
    al->addWidget(cmbAxisSta, 1);
    l0->addWidget(bbCtrlServo);
    l0->addWidget(bbSelfServo);
    l0->addWidget(palAxisStation);
    PageControl1->addWidget(tabSelection);

    tabSelfServo = named(new QWidget, "tabSelfServo");
    auto* l1 = new QVBoxLayout(tabSelfServo);
    Panel1 = named(new QWidget(tabSelfServo), "Panel1");
    new QVBoxLayout(Panel1);
    l1->addWidget(Panel1);
    PageControl1->addWidget(tabSelfServo);

    tabCtrlServo = named(new QWidget, "tabCtrlServo");
    auto* l2 = new QVBoxLayout(tabCtrlServo);
    lbCtrlMsg = vcl::captioned(new QLabel(QString::fromUtf8("請由上位機啟動伺服，接著按下一步，進入自動調機流程"), tabCtrlServo),
                      "lbCtrlMsg");
    l2->addWidget(lbCtrlMsg);
    PageControl1->addWidget(tabCtrlServo);

    tabProgress = named(new QWidget, "tabProgress");
    auto* l3 = new QGridLayout(tabProgress);
    lbProcessing = vcl::captioned(new QLabel(QString::fromUtf8("診斷中"), tabProgress), "lbProcessing");
    // The run's notices (the emergency stop's is a long sentence) wrap: on one line the page
    // grew wider than its area, the notice's end and the emergency stop beside it out of view.
    lbProcessing->setWordWrap(true);
    prgBarTuning = named(new QProgressBar(tabProgress), "prgBarTuning");
    prgBarTuning->setRange(0, 100);
    lbPercent = named(new QLabel("0 %", tabProgress), "lbPercent");
    btnStatusBar = Image_Lists::Activity_Button(tabProgress, "btnStatusBar", "Turns while the tuning runs");
    imgActivity_.Show(btnStatusBar, nStatusImage);
    Label1 = named(new QLabel(tabProgress), "Label1");
    btnEmergecyStop = vcl::captioned(new QPushButton(QString::fromUtf8("緊急停止"), tabProgress), "btnEmergecyStop");
    auto* grp = named(new QGroupBox("Servo Status", tabProgress), "grpbxSevroStatus");
    auto* gs = new QGridLayout(grp);
    const auto edit = [&](const char* name, const char* label_name, const char* label, int row) {
        auto* e = named(new QLineEdit(grp), name);
        e->setEnabled(false);
        gs->addWidget(vcl::captioned(new QLabel(QString::fromUtf8(label), grp), label_name), row, 0);
        gs->addWidget(e, row, 1);
        return e;
    };
    edSettingTime = edit("edSettingTime", "lbSettingTime", "整定時間", 0);
    edMaxOvershoot = edit("edMaxOvershoot", "lbMaxOvershoot", "最大超越量", 1);
    edMaxMotorCurrent = edit("edMaxMotorCurrent", "lbMaxMotorCurrent", "馬達最大電流", 2);
    prgBarOverloadLevel = named(new QProgressBar(grp), "prgBarOverloadLevel");
    Label9 = named(new QLabel(grp), "Label9");
    gs->addWidget(vcl::captioned(new QLabel(QString::fromUtf8("過載指標"), grp), "lbOverloadLevel"), 3, 0);
    gs->addWidget(prgBarOverloadLevel, 3, 1);
    gs->addWidget(Label9, 3, 2);
    imgNotchOn = named(new QLabel(grp), "imgNotchOn");
    lbNotchOn = named(new QLabel("Notch", grp), "lbNotchOn");
    imgVibrationOn = named(new QLabel(grp), "imgVibrationOn");
    lbVibrationOn = named(new QLabel("Vibration", grp), "lbVibrationOn");
    for (QWidget* w : std::initializer_list<QWidget*>{imgNotchOn, lbNotchOn, imgVibrationOn, lbVibrationOn}) w->hide();
    gs->addWidget(lbNotchOn, 4, 0);
    gs->addWidget(lbVibrationOn, 4, 1);
    l3->addWidget(lbProcessing, 0, 0);
    l3->addWidget(prgBarTuning, 1, 0);
    l3->addWidget(lbPercent, 1, 1);
    l3->addWidget(btnStatusBar, 1, 2);
    l3->addWidget(Label1, 2, 0);
    l3->addWidget(btnEmergecyStop, 2, 1);
    l3->addWidget(grp, 3, 0, 1, 3);
    PageControl1->addWidget(tabProgress);

    tabFinish = named(new QWidget, "tabFinish");
    auto* l4 = new QVBoxLayout(tabFinish);
    lbGainParaGroup = vcl::captioned(new QLabel(QString::fromUtf8("增益相關參數"), tabFinish), "lbGainParaGroup");
    lbFilterGroup = vcl::captioned(new QLabel(QString::fromUtf8("抑振濾波器相關參數"), tabFinish), "lbFilterGroup");
    const auto grid = [&](const char* name) {
        auto* g = named(new QTableWidget(2, 4, tabFinish), name);
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->horizontalHeader()->setDefaultSectionSize(64);
        g->verticalHeader()->setMinimumSectionSize(1);
        g->verticalHeader()->setDefaultSectionSize(24);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setShowGrid(false);
        g->setWordWrap(true);
        g->setItemDelegate(new Result_Cell_Delegate(g));
        return g;
    };
    strGridGain = grid("strGridGain");
    strGridGain->setFixedHeight(177);
    strGridFilter = grid("strGridFilter");
    l4->addWidget(lbGainParaGroup);
    l4->addWidget(strGridGain);
    l4->addWidget(lbFilterGroup);
    l4->addWidget(strGridFilter, 1);
    PageControl1->addWidget(tabFinish);

    auto* flow = named(new QWidget(this), "FlowPanel1");
    auto* fl = new QHBoxLayout(flow);
    fl->addStretch(1);
    bbHelp = named(new QPushButton("HELP", flow), "bbHelp");
    bbHelp->setEnabled(false);
    btnSetOnLine = named(new QPushButton("Set On-Line", flow), "btnSetOnLine");
    btnPrev = vcl::captioned(new QPushButton(QString::fromUtf8("上一步"), flow), "btnPrev");
    btnNext = vcl::captioned(new QPushButton(QString::fromUtf8("下一步"), flow), "btnNext");
    btnExit = vcl::captioned(new QPushButton(QString::fromUtf8("離開"), flow), "btnExit");
    for (QPushButton* b : {bbHelp, btnSetOnLine, btnPrev, btnNext, btnExit}) fl->addWidget(b);
    btnSetOnLine->hide();
    btnPrev->hide();
    btnNext->hide();
    top->addWidget(flow, 1, 0, 1, 2);
    RichEdit4 = named(new QLabel(this), "RichEdit4");
    RichEdit4->setStyleSheet("color: red");
    top->addWidget(RichEdit4, 2, 0, 1, 2);
    lbNoAnswer = named(new QLabel(QString::fromUtf8(gain_off_ui::No_Answer_Text()), this), "lbNoAnswer");
    lbNoAnswer->setStyleSheet("color: red; font-weight: bold");
    lbNoAnswer->hide();
    top->addWidget(lbNoAnswer, 3, 0, 1, 2);

    TimerMonitor = new Vcl_Timer(this, 800, false);
    // One size for every step, within a 1366 x 768 screen with its task bar and the
    // window's frame.
    setFixedSize(kFormWidth, kFormHeight);

    connect(bbSelfServo, &QPushButton::clicked, this, [this] { bbSelfServoClick(); });
    connect(bbCtrlServo, &QPushButton::clicked, this, [this] { bbCtrlServoClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnEmergecyStop, &QPushButton::clicked, this, [this] { btnEmergecyStopClick(); });
    connect(btnSetOnLine, &QPushButton::clicked, this, [this] { btnSetOnLineClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] {
        bbHelpClick();
        done(mr::Yes);   // the help button carries a modal result
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(TimerMonitor, &Vcl_Timer::Timer, this, [this] { TimerMonitorTimer(); });
}

TGainAutoTuning_F* TGainAutoTuning_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TGainAutoTuning_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::GainAutoTuning));
}

platform::MsgHandle TGainAutoTuning_F::Handle() const { return target_ ? target_->handle() : platform::NO_TARGET; }

bool TGainAutoTuning_F::Is_Online() const
{
    BASE_COMM* link = pDevice->Get_Comm();
    return link && link->Is_Open();
}

// The main window's on/off-line switch for this device (the selected one).
void TGainAutoTuning_F::Go_Online()
{
    const Form_Host& host = Qt_Form_Registry::Host();
    if (host.connect_device) host.connect_device(pDevice);
    else if (host.switch_on_off) host.switch_on_off();
}

void TGainAutoTuning_F::Add_Line(const std::string& text) { RichEdit4->setText(RichEdit4->text() + qs(text)); }

TGainControl_F* TGainAutoTuning_F::Panel() const { return TGainControl_F::Of_Device(pDevice); }

void TGainAutoTuning_F::Stage(QLabel* button, QLabel* arrow, bool reached)
{
    QPixmap* b = pics_[reached ? 0 : 1];
    QPixmap* a = pics_[reached ? 2 : 3];
    button->setPixmap(b ? *b : QPixmap());
    if (arrow) arrow->setPixmap(a ? *a : QPixmap());
}

void TGainAutoTuning_F::init_form()
{
    try {
        PageControl1->setCurrentWidget(tabSelection);
        nowTuneStep = StepSelection;
        bAlarmShown = false;
        nAxisStation = 0;
        bIgnoreNextClose = false;
        MonItem->Set_Device(pDevice);
        MonThrd = std::make_unique<TGainMonThrd>(false);
        MonThrd->pGainJog = nullptr;
        MonThrd->pMonItem = MonItem.get();
        const char* files[] = {"blueButton.bmp", "grayButton.bmp", "blueArrow.bmp", "grayArrow.bmp"};
        for (int i = 0; i < 4; ++i) {
            const auto path = platform::AppPaths::program_path(std::string("icons/") + files[i]);
            pics_[i] = new QPixmap;
            if (std::filesystem::exists(path)) pics_[i]->load(qs(path.string()));
        }
        // The step panel as the wizard opens: the person stands at its first stage, and the
        // stages after the path's are still to come (the step machine marks the path's).
        Stage(imgSelCmdSrc, nullptr, true);
        Stage(imgTuneProcess, Image3, false);
        Stage(imgUpdateData, Image4, false);
        Switch_Tune_Step();
        RichEdit4->clear();
    } catch (const std::exception& e) {
        log_err(404, e.what(), "init_form");
    }
}

void TGainAutoTuning_F::FormActivate()
{
    selectedDevice = pDevice;
    if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
    IniCfg_Caption::LoadCaption(this, kSec);
    setWindowTitle(qs(IniCfg::Get_Caption(kSec, "Cap", "Gain Auto Tuning") + pDevice->Get_Dev_Title_Text()));
    lbSetPath->setText(qs(msg(2, "Set Adjust Path")));
}

bool TGainAutoTuning_F::Show_AxisStationList()
{
    try {
        if (!pDevice->DevInf.Is_Kip_Family()) {
            palAxisStation->hide();
            nAxisStation = 0;
            return true;
        }
        palAxisStation->show();
        cmbAxisSta->clear();
        std::vector<std::string> list;
        pDevice->HWC_Get_All_DM_Axis_Text_List(list, true, false);
        for (const std::string& t : list) cmbAxisSta->addItem(qs(t));
        cmbAxisSta->setCurrentIndex(-1);
        return true;
    } catch (const std::exception& e) {
        log_err(404, e.what(), "Show_AxisStationList");
        MyShowMessage("Showing device station failed!", "");
        return false;
    }
}

int TGainAutoTuning_F::Get_AxisStation()
{
    try {
        if (pDevice->DevInf.Is_Kip_Family()) {
            const QString t = cmbAxisSta->currentIndex() >= 0 ? cmbAxisSta->currentText() : QString();
            const int a = t.indexOf('['), b = t.indexOf(']');
            if (a < 0 || b < a) throw platform::app_error("no axis chosen");
            bool ok = false;
            const int n = t.mid(a + 1, b - a - 1).trimmed().toInt(&ok);
            if (!ok) throw platform::app_error("no axis number");
            nAxisStation = n;
            MonItem->nAxis = n;
            Tune.Set_Active_AxisStation(n);
        } else {
            nAxisStation = 0;
        }
        Tune.Set_Active_AxisStation(nAxisStation);
    } catch (const std::exception& e) {
        nAxisStation = -1;
        log_err(404, e.what(), "Get_AxisStation");
    }
    return nAxisStation;
}

void TGainAutoTuning_F::bbSelfServoClick()
{
    platform::ui().save_msg_auto();
    log_err(300,
            "<CLK> Auto Tune: Start from self  ..........." + platform::AppPaths::program_file().string() + ":" +
                Get_App_Version_Text() + ":" + Get_App_Build_Date(),
            "bbSelfServoClick");
    if (Get_AxisStation() < 0)
        return MyShowMessage("Please select one axis to operate! \n\n Getting device station failed!", "");
    if (!Is_Online()) {
        const std::string t = IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!");
        if (MSG_F) MSG_F->Show_Msg(t);
        else MyShowMessage(t, "");
        return;
    }
    if (pDevice->Is_DIO_Form_Open())
        return MyShowMessage(
            IniCfg::Get_Msg("GainControl_F", 90, "Digital I/O window is opened. Please close it before proceeding."), "");
    const std::string notice = IniCfg::Get_Msg("GainControl_F", 71, "1.Make sure the emergency brake works properly") +
                               "\n" +
                               IniCfg::Get_Msg("GainControl_F", 72,
                                               "2.Make sure all personnel keep a safe distance from the machine.") +
                               "\n" + msg(20, "3. It may have the resonance during tuning process!");
    if (MSG_F) MSG_F->Show_Msg(notice);
    btnEmergecyStop->show();
    nowTuneStep = StepSelfServoOn;
    Tune.bCtrlServoOn = false;
    Switch_Tune_Step();
}

void TGainAutoTuning_F::bbCtrlServoClick()
{
    log_err(300,
            "<CLK> Auto Tune: Start from other controler ........." + platform::AppPaths::program_file().string() + ":" +
                Get_App_Version_Text() + ":" + Get_App_Build_Date(),
            "bbCtrlServoClick");
    if (Get_AxisStation() < 0)
        return MyShowMessage("Please select one axis to operate! \n\n Getting device station failed!", "");
    if (!Is_Online()) return MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"), "");
    if (pDevice->Is_DIO_Form_Open())
        return MyShowMessage(
            IniCfg::Get_Msg("GainControl_F", 90, "Digital I/O window is opened. Please close it before proceeding."), "");
    const std::string notice =
        IniCfg::Get_Msg("GainControl_F", 71, "1.Confirm the emergency brake is effective") + "\n" +
        IniCfg::Get_Msg("GainControl_F", 72, "2.Please check there are no people in the working area of the machine!") +
        "\n" + msg(20, "3. It may have the resonance during tuning process!");
    prompt().message_box(this, QMessageBox::Warning, QString(), qs(notice), QMessageBox::Ok);
    btnEmergecyStop->hide();
    Tune.bCtrlServoOn = true;
    nowTuneStep = StepCtrlServoOn;
    Switch_Tune_Step();
}

void TGainAutoTuning_F::Switch_Tune_Step()
{
    ErrMsg::Log_Trace(std::string("switch______ ") + step_name(nowTuneStep) + "=" + std::to_string(nowTuneStep) +
                      (nowTuneStep >= 4 ? "===================" : ""));
    // The preparation of a command-source step; the code of the first failing call.
    const auto prepare = [this](bool with8) -> const char* {
        if (!Tune.Read_Paras_Backup()) return "GAERR#00011";
        if (with8) {
            bTuneCmdWritten = true;
            if (!Tune.Write_AutoTunePara_Cmd(8)) return "GAERR#00012";
            platform::sleep_ms(2);
        }
        bTuneCmdWritten = true;
        if (!Tune.Write_AutoTunePara_Cmd(2)) return "GAERR#00013";
        platform::sleep_ms(2);
        if (!Tune.Read_GearRatio()) return "GAERR#00014";
        return nullptr;
    };
    switch (nowTuneStep) {
    case StepSelection:
        Stage(imgSetPath, Image2, false);
        Image2->show();
        PageControl1->setCurrentWidget(tabSelection);
        btnPrev->hide();
        break;
    case StepSelfServoOn: {
        Tune.bCtrlServoOn = false;
        if (const char* code = prepare(true)) {
            nowTuneStep = StepSelection;
            Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ALL", 73, "Device abnormal!"), std::string(code) + "\n" + Tune.strLastErr);
            break;
        }
        setCursor(Qt::BusyCursor);
        Embed_Control_Panel();
        if (TGainControl_F* p = Panel()) p->Set_Panel_Mode(1);
        unsetCursor();
        Stage(imgSetPath, Image2, true);
        lbSetPath->setText(qs(msg(2, "Set Adjust Path")));
        PageControl1->setCurrentWidget(tabSelfServo);
        btnNext->show();
        btnNext->setEnabled(false);
        btnPrev->show();
        break;
    }
    case StepCtrlServoOn: {
        Tune.bCtrlServoOn = true;
        if (const char* code = prepare(false)) {
            // The controller path says why it stays at the selection, as the drive path does.
            nowTuneStep = StepSelection;
            Dlg_Msg_Detail_Info(IniCfg::Get_Msg("ALL", 73, "Device abnormal!"), std::string(code) + "\n" + Tune.strLastErr);
            break;
        }
        Stage(imgSetPath, Image2, true);
        lbSetPath->setText(qs(msg(3, "The Controller Controls Servo")));
        btnNext->show();
        btnNext->setEnabled(true);
        PageControl1->setCurrentWidget(tabCtrlServo);
        btnPrev->show();
        break;
    }
    case StepProgress:
        PageControl1->setCurrentWidget(tabProgress);
        btnPrev->hide();
        Stage(imgTuneProcess, Image3, true);
        bTuneCmdWritten = true;
        if (Tune.Write_AutoTunePara_Cmd(1)) {
            nStartClock = platform::tick_count();
            platform::sleep_ms(1);
            TimerMonitor->Set_Enabled(true);
            btnNext->setEnabled(false);
        } else {
            MyShowMessage("Writting start tuning cmd failed!", "");
        }
        break;
    case StepFinish:
        TimerMonitor->Set_Enabled(false);
        Stage(imgUpdateData, Image4, true);
        PageControl1->setCurrentWidget(tabFinish);
        if (Tune.Read_Paras_Result()) {
            ShowGainParas();
        } else {
            ShowGainParas();
            // The tuned values are unknown: the grid must not show the old ones as such.
            for (QTableWidget* g : {strGridGain, strGridFilter})
                for (int r = 1; r < g->rowCount(); ++r) g->setItem(r, 2, new QTableWidgetItem("---"));
            Add_Line("Reading the tuned values failed! " + Tune.strLastErr);
        }
        btnNext->setText(qs(msg(1, "Update")));
        btnNext->setEnabled(true);
        btnNext->show();
        pDevice->bGainTuning_COM_SP = true;
        Do_Set_Servo_Off_SP();
        if (Is_Online()) {
            btnSetOnLine->hide();
        } else {
            Add_Line("Now is off-line! Call for auto on-line again!");
            btnSetOnLine->show();
            Go_Online();
        }
        break;
    case StepExit:
        btnSetOnLine->setVisible(!Is_Online());
        Process_Finish_Action();
        close();
        break;
    }
}

bool TGainAutoTuning_F::Do_Set_Servo_Off_SP()
{
    try {
        bool on = false;
        if (!pDevice->CMD_is_servo_on(nAxisStation, on)) throw platform::app_error("read");
        if (on) {
            ErrMsg::Log_Trace("      Do Servo off first");
            ErrMsg::Log_Trace(pDevice->CMD_set_servo_off(nAxisStation) ? "      servo off ok!" : "      servo off failed");
        }
    } catch (...) {
        log_err(404, "UNKE", "Do_Set_Servo_Off_SP");
    }
    return true;
}

void TGainAutoTuning_F::btnNextClick()
{
    ErrMsg::Log_Trace(" btnNextClick()  nowTuneStep=" + std::to_string(nowTuneStep));
    Notify.Reset_Events();
    if (nowTuneStep == StepSelfServoOn || nowTuneStep == StepCtrlServoOn) {
        if (!Tune.Is_Now_Servo_On()) {
            prompt().message_box(this, QMessageBox::Information, qs(msg(13, "Please Servo On")),
                                 qs(msg(14, "Please switch the drive to servo on state before proceeding auto tuning.")),
                                 QMessageBox::Ok);
            return;
        }
        if (nowTuneStep == StepSelfServoOn) {
            TGainControl_F* p = Panel();
            if (!p || !p->pJog) return;
            // The speed the user typed is the one checked; one not yet on the drive is
            // downloaded first, so the run goes at the speed that passed the check.
            bool ok = false;
            const int typed = p->edEstiSpd->text().trimmed().toInt(&ok);
            if (!ok || typed < 200) {
                prompt().message_box(this, QMessageBox::Information, App_Title(),
                                     qs(msg(23, "It is suggested to set the speed to 500 rpm or higher. The lowest "
                                                "speed should be no less than 200 rpm.")),
                                     QMessageBox::Ok);
                return;
            }
            if (typed != p->pJog->nEstiSpd && !p->Download_Speed()) return;   // the panel said why
        }
        prompt().message_box(this, QMessageBox::Information, App_Title(),
                             qs(msg(16, "It will start auto tuning process, Please check there are no people in the "
                                        "working area of the machine!")),
                             QMessageBox::Ok);
        nowTuneStep = StepProgress;
    } else {
        nowTuneStep = std::min(nowTuneStep + 1, int32_t(StepExit));
    }
    Switch_Tune_Step();
}

void TGainAutoTuning_F::btnPrevClick()
{
    if (nowTuneStep == StepSelfServoOn)
        if (TGainControl_F* p = Panel()) p->close();
    nowTuneStep = StepSelection;
    Switch_Tune_Step();
}

// ---------------- the panel, the message, the run ----------------
void TGainAutoTuning_F::Embed_Control_Panel()
{
    TGainControl_F* p = Panel();
    auto* reg = Qt_Form_Registry::Of(pDevice);
    if (p) {
        p->Select_Axis_Station(nAxisStation);
        p->setParent(Panel1, Qt::Widget);
        p->Panel2->hide();
        p->PageControl1->setCurrentIndex(0);
        p->cbxEnabelPanel->setChecked(true);
        p->gbJm->hide();
        p->GroupBox1->setVisible(p->pJog && p->pJog->bRunning);
    } else {
        p = new TGainControl_F(this, 1, pDevice);
        if (reg) reg->Adopt(Device_Form_Kind::GainControl, p);
        p->Select_Axis_Station(nAxisStation);
        p->setParent(Panel1, Qt::Widget);
        p->Panel2->hide();
        p->btnOKClick();
        p->PageControl1->setCurrentIndex(p->cbxEnabelPanel->isChecked() ? 1 : 0);
    }
    Panel1->layout()->addWidget(p);
    Notify.Reset_Events();
    p->pPanelNotify = &Notify;
    p->hNotifyWnd = Handle();
    p->nNotifyMsg = WM_GAIN_AUTOTUNING;
    p->Set_Panel_Mode(1);
    p->show();
    p->edPrDelay->setReadOnly(true);
    p->edPrDelay->setEnabled(false);
    p->Language_Change();
    p->Update_Servo_Status();
}

intptr_t TGainAutoTuning_F::MsgHdlr_AutoTuning(const platform::Message& m)
{
    if (m.msg != WM_GAIN_AUTOTUNING) return 0;
    try {
        ++nMsgCount;
        if (gain_off_ui::Busy() && m.wparam != gaintuning::kLinkLost) {
            // Drive work of a tuning window runs on a worker: the message waits for it.
            const platform::Message later = m;
            QTimer::singleShot(20, this, [this, later] { MsgHdlr_AutoTuning(later); });
            return 0;
        }
        switch (m.wparam) {
        case gaintuning::kMonCycleDone:
            if (!bEmergencyStopped) Show_Tuning_Progress();
            break;
        case gaintuning::kJogStarted: btnNext->setEnabled(true); break;
        case gaintuning::kJogStopped: btnNext->setEnabled(false); break;
        case gaintuning::kLinkLost:
            ErrMsg::Log_Trace(" TGainAutoTuning_F::MsgHdlr_AutoTuning() got GAIN_COM_DISCONNECT");
            Add_Line("Got Auto-OnLine Message! Now Online=" + std::to_string(Is_Online() ? 1 : 0) +
                     ", Cnt=" + std::to_string(nMsgCount));
            ErrMsg::Log_Trace("   Sleep(3000)");
            platform::sleep_ms(3000);
            if (Is_Online()) break;
            ErrMsg::Log_Trace("     call Main_F->imgOnOffClick(NULL) ");
            Go_Online();
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        log_err(404, e.what(), "MsgHdlr_AutoTuning");
    }
    return 0;
}

void TGainAutoTuning_F::TimerMonitorTimer()
{
    if (currentProject && nDevSerial != 0 && !currentProject->Get_Device_By_Serial_No(nDevSerial)) {
        // The device went: nothing of it may be touched any more, the window just goes.
        TimerMonitor->Set_Enabled(false);
        bClosing = true;
        QDialog::done(QDialog::Rejected);
        return;
    }
    if (!Is_Online()) return;
    // A tick whose read still waits for the drive, or the panel's, makes this one skip.
    if (bTick_Busy || gain_off_ui::Busy()) return;
    bTick_Busy = true;
    int32_t alarm = 0;
    bool answered = false;
    const QPointer<TGainAutoTuning_F> self(this);
    gain_off_ui::Run([&] { answered = pDevice->CMD_read_para(nAxisStation, 0, 1, alarm); });
    if (!self) return;
    bTick_Busy = false;
    lbNoAnswer->setVisible(!answered);
    // The run ended, or the window began to close, while the read waited.
    if (!TimerMonitor->Enabled() || nowTuneStep != StepProgress || !MonThrd || bClosing) return;
    if (answered && alarm > 0 && !bAlarmShown) Show_Alarm_Status(alarm);
    MonThrd->Set_Read_Items(true, false);
    MonThrd->hNotifyWnd = Handle();
    MonThrd->nNotifyMsg = WM_GAIN_AUTOTUNING;
    MonThrd->nState = TGainMonThrd::kRun;
    MonThrd->Set_Read_Event();
}

void TGainAutoTuning_F::Show_Alarm_Status(int32_t code)
{
    const std::string al = QString::asprintf("AL%03X", unsigned(code)).toStdString();
    const std::string text = IniCfg::Get_SysMsg_By_Key(pDevice->Alarm_Lang_Section_Name, al, al);
    Add_Line(al + " : " + text);
    bAlarmShown = true;
    if (code < 1) {
        stAlarmStatus->setText("AL000");
        stAlarmStatus->setStyleSheet("background: #c8c8c8; color: white; font-weight: bold");
    } else {
        stAlarmStatus->setText(qs(al));
        stAlarmStatus->setStyleSheet("background: red; color: white; font-weight: bold");
    }
}

void TGainAutoTuning_F::Show_Tuning_Progress()
{
    nStatusImage = (nStatusImage + 1) % imgActivity_.Count();
    imgActivity_.Show(btnStatusBar, nStatusImage);
    edSettingTime->setText(QString::number(MonItem->nSettlingTime.load()));
    edMaxMotorCurrent->setText(QString::number(MonItem->nMaxMotorCurrent.load()));
    edMaxOvershoot->setText(QString::number(int64_t(MonItem->nMaxOvershoot.load() * Tune.Get_GearRatio())));
    const int overload = MonItem->nOverloadLevel.load();
    prgBarOverloadLevel->setValue(std::clamp(overload, 0, 100));
    Label9->setText(QString::number(overload) + "%");
    const int progress = MonItem->nTuneProgress.load();
    prgBarTuning->setValue(std::clamp(progress, 0, 100));
    lbPercent->setText(QString::number(progress) + "%");
    if (MonItem->bNotchOn) {
        imgNotchOn->show();
        lbNotchOn->show();
    }
    if (MonItem->bVibrationOn) {
        imgVibrationOn->show();
        lbVibrationOn->show();
    }
    Label1->setText(QString::number((platform::tick_count() - nStartClock) / 1000.0, 'f', 2) + " s ");
    platform::sleep_ms(1);
    if (progress != 100 || nowTuneStep != StepProgress) return;
    MonThrd->nState = TGainMonThrd::kEnd;
    TimerMonitor->Set_Enabled(false);
    if (!Tune.bCtrlServoOn) {
        if (TGainControl_F* p = Panel()) {
            p->Set_Panel_Mode(1);
            if (p->pJog && p->pJog->bRunning) p->bbPrStartClick();
            p->tmrMonitor->Set_Enabled(false);
        }
    }
    lbProcessing->setText(qs(msg(18, "調整完成")));
    if (MSG_F) MSG_F->Show_Msg(msg(19, "自動增益調整完成"));
    btnNext->setEnabled(true);
    btnNextClick();
}

void TGainAutoTuning_F::ShowGainParas()
{
    try {
        const bool hide89 = pDevice->Spec_Tune.P2_89_Hidden;
        const auto fill = [&](QTableWidget* g, const C_PARA_STORAGE& before, const C_PARA_STORAGE& after, bool gain) {
            g->setItem(0, 1, new QTableWidgetItem(qs(msg(4, "Before"))));
            g->setItem(0, 2, new QTableWidgetItem(qs(msg(5, "After"))));
            g->setItem(0, 3, new QTableWidgetItem(qs(msg(6, "Parameter Description"))));
            int rows = 1 + before.Get_Para_Count();
            for (const ST_PARA_BED& b : before.vBeds)
                if (hide89 && b.nGID == 2 && b.nPID <= 89 && 89 < b.nPID + b.nSize) --rows;
            g->setRowCount(rows);
            g->setRowHeight(0, 20);
            for (int r = 1; r < rows; ++r) g->setRowHeight(r, 24);
            g->setColumnWidth(3, 400);
            int r = 1;
            for (size_t i = 0; i < before.vBeds.size(); ++i) {
                const ST_PARA_BED& b = before.vBeds[i];
                for (int j = 0; j < b.nSize; ++j) {
                    const int grp = b.nGID, idx = b.nPID + j;
                    if (grp == 2 && idx == 89 && hide89) continue;
                    const int32_t v0 = b.nValue[j];
                    const int32_t v1 = i < after.vBeds.size() ? after.vBeds[i].nValue[j] : 0;
                    std::string t0 = std::to_string(v0), t1 = std::to_string(v1);
                    if (gain && grp == 1 && idx == 37) t0 = tenths(v0), t1 = tenths(v1);
                    if (!gain && grp == 2 && (idx == 25 || idx == 49)) t0 = tenths(v0), t1 = tenths(v1);
                    if (!gain && grp == 2 && idx == 84) t0 = hex4(v0), t1 = hex4(v1);
                    const std::string cells[] = {pDevice->Get_Para_Name_Text(grp, idx), t0, t1,
                                                 pDevice->PARA_Get_Desc_Text(nAxisStation, grp, idx)};
                    for (int c = 0; c < 4; ++c) g->setItem(r, c, new QTableWidgetItem(qs(cells[c])));
                    ++r;
                }
            }
        };
        fill(strGridGain, Tune.Gain_Backup, Tune.Gain_Result, true);
        fill(strGridFilter, Tune.Notch_Backup, Tune.Notch_Result, false);
    } catch (const std::exception& e) {
        log_err(404, e.what(), "ShowGainParas");
    }
}

// ---------------- finishing and closing ----------------
bool TGainAutoTuning_F::Process_Finish_Action()
{
    try {
        if (!Is_Online()) {
            Go_Online();
            if (!Is_Online())
                throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        }
        bool stopped = false;
        gain_off_ui::Run([&] { stopped = Tune.Write_AutoTune_Stop(); }, "Keeping the tuned gains...");
        if (!stopped) throw platform::app_error("Stop Auto-Tuning failed!");
        bTuneCmdWritten = false;
        // The wizard closes at once: the message pane keeps the word that it went through.
        Add_Msg_Time("Auto-tuning finished: the tuned gains are kept on the drive.");
        return true;
    } catch (const std::exception& e) {
        log_err(404, e.what(), "Process_Finish_Action");
        MyShowMessage(e.what(), "");
        return false;
    } catch (...) {
        ErrMsg::Log_Trace("TGainAutoTuning_F::Process_Finish_Action() finally exception !");
        return false;
    }
}

bool TGainAutoTuning_F::Process_Close_Action_With_Restore_Paras()
{
    try {
        if (!Is_Online()) {
            Go_Online();
            if (!Is_Online())
                throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        }
        // Several writes, each of which a silent drive holds for the link's whole wait.
        bool restored = false;
        bRestoring = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{bRestoring};
        gain_off_ui::Run(
            [&] {
                Tune.Write_AutoTunePara_Cmd(0);
                restored = Tune.Do_AutoTune_Close_With_Restore_Paras();
            },
            "Restoring the original gains...");
        if (restored) {
            bTuneCmdWritten = false;
            return true;
        }
        throw platform::app_error("Stop Auto-Tuning failed! :" + Tune.strLastErr);
    } catch (const std::exception& e) {
        log_err(404, e.what(), "Process_Close_Action_With_Restore_Paras");
        MyShowMessage(e.what(), "");
        return false;
    } catch (...) {
        log_err(404, "UNKE", "Process_Close_Action_With_Restore_Paras");
        return false;
    }
}

bool TGainAutoTuning_F::FormClose()
{
    ErrMsg::Log_Trace("TGainAutoTuning_F::FormClose >>>>>>>>>>>>>>>>>>>>>>>>>>> nowTuneStep=" +
                      std::to_string(nowTuneStep));
    if (bIgnoreNextClose) {
        bIgnoreNextClose = false;
        return false;
    }
    ErrMsg::Log_Trace("  Try section 1>>>>>>");
    try {
        if (nowTuneStep >= StepSelfServoOn && nowTuneStep <= StepProgress) {
            ErrMsg::Log_Trace("  Section A >>>>>>");
            Process_Close_Action_With_Restore_Paras();
        } else if (nowTuneStep == StepFinish) {
            ErrMsg::Log_Trace("  Section B >>>>>>");
            Process_Close_Action_With_Restore_Paras();
            ErrMsg::Log_Trace("  Section B >>>>>> over");
        } else if (nowTuneStep == StepSelection && bTuneCmdWritten) {
            // A tuning command is armed on the drive although the wizard is back at the
            // selection: it is taken back as from the steps that wrote it.
            ErrMsg::Log_Trace("  Section A >>>>>> (armed at the selection)");
            Process_Close_Action_With_Restore_Paras();
        }
    } catch (const std::exception& e) {
        log_err(404, e.what(), "FormClose");
        MyShowMessage("Recovery Gain Parameters fail, please repower on the driver", "");
    }
    ErrMsg::Log_Trace("  Try section 1>>>>>> over");
    ErrMsg::Log_Trace("  Section C >>>>>>");
    if (TGainControl_F* p = Panel()) {
        // A panel the wizard never embedded gets its notifier now: its close is then seen
        // at once instead of after the whole wait.
        if (!p->pPanelNotify) {
            Notify.Reset_Events();
            p->pPanelNotify = &Notify;
        }
        p->close();
        const int result = Notify.Wait_Event();
        if (result != GainPanelNotify::PANEL_FORM_CLOSE_SUCCESS) {
            ErrMsg::Log_Trace("   Wait for Panel form colse result= failed! result=" + std::to_string(result));
            ErrMsg::Log_Trace(std::string("   is online:") + (Is_Online() ? "1" : "0"));
            if (!Is_Online()) {
                ErrMsg::Log_Trace("   call Main_F->imgOnOffClick(NULL)");
                Go_Online();
                ErrMsg::Log_Trace(Is_Online() ? "   \t  auto on-line again OK!" : "   \t  auto on-line again failed!");
            }
            ErrMsg::Log_Trace("TGainAutoTuning_F::FormClose >>>>>>>>>>>>>>>>>>>>>>>>>>>  over of un-suceess");
            return false;
        }
    }
    if (MonThrd) MonThrd->Stop();
    MonThrd.reset();
    pDevice->bGainTuning_COM_SP = false;
    ErrMsg::Log_Trace("TGainAutoTuning_F::FormClose >>>>>>>>>>>>>>>>>>>>>>>>>>>  OK");
    pDevice->Remove_Form(Device_Form_Kind::GainAutoTuning);
    return true;
}

void TGainAutoTuning_F::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TGainAutoTuning_F::closeEvent(QCloseEvent* e)
{
    if (bClosing) return e->accept();
    if (!FormClose()) return e->ignore();
    bClosing = true;
    e->accept();
    QDialog::done(QDialog::Rejected);   // ends the modal loop
}

// done() does not pass closeEvent: it must take the same path.
void TGainAutoTuning_F::done(int r)
{
    if (!bClosing && !FormClose()) return;
    bClosing = true;
    QDialog::done(r);
}

void TGainAutoTuning_F::reject() { done(QDialog::Rejected); }

void TGainAutoTuning_F::btnExitClick()
{
    ErrMsg::Log_Trace("  ");
    ErrMsg::Log_Trace("  btnExitClick  nowTuneStep=" + std::to_string(nowTuneStep));
    try {
        if (nowTuneStep == StepFinish) {
            if (prompt().message_box(this, QMessageBox::Question, qs(msg(22, "Exit?")),
                                     qs(msg(21, "Exit without saving parameters?")),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                close();
        } else if (nowTuneStep == StepProgress && !bEmergencyStopped) {
            if (prompt().message_box(this, QMessageBox::Question, qs(msg(15, "Warning")),
                                     qs(msg(17, "The parameters of gain wiil be recover, you want to stop and exit?")),
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::No)
                close();
        } else {
            close();
        }
    } catch (const std::exception& e) {
        log_err(404, e.what(), "btnExitClick");
        MyShowMessage(e.what(), "");
    }
}

void TGainAutoTuning_F::btnEmergecyStopClick()
{
    try {
        if (!Tune.Do_Emergecy_Stop()) throw platform::app_error("Failed to Emergecy Stop!");
        // The run is over: nothing is watched any more, and the window says what happened
        // and that Exit (which puts the original gains back) is the way on.
        bEmergencyStopped = true;
        TimerMonitor->Set_Enabled(false);
        if (MonThrd) MonThrd->nState = TGainMonThrd::kEnd;
        btnEmergecyStop->setEnabled(false);
        lbProcessing->setText(qs(kEmergencyStopText));
        btnExit->show();
        btnExit->setEnabled(true);
        btnExit->setFocus();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        log_err(404, e.what(), "btnEmergecyStopClick");
    }
}

void TGainAutoTuning_F::btnSetOnLineClick()
{
    if (Is_Online()) return;
    pDevice->bGainTuning_COM_SP = false;
    Go_Online();
}

void TGainAutoTuning_F::bbHelpClick()
{
    bIgnoreNextClose = true;
    Show_Help_Topic(1282);
}

void TGainAutoTuning_F::Button1Click()
{
    Device_Form_Registry* forms = selectedDevice ? selectedDevice->Get_Form_Registry() : nullptr;
    const bool wiz = forms && forms->Is_Open(Device_Form_Kind::GainAutoTuning);
    const bool pan = forms && forms->Is_Open(Device_Form_Kind::GainControl);
    Add_Msg_Time(wiz ? "GainAutoTuning_F is NOT NULL" : "GainAutoTuning_F is NULL");
    Add_Msg_Time(pan ? "GainControl_F is NOT NULL" : "GainControl_F is NULL");
    ErrMsg::Log_Trace("bGainTuning_COM_SP=" + std::to_string(pDevice->bGainTuning_COM_SP ? 1 : 0));
}

void TGainAutoTuning_F::Button2Click()
{
    bool ok = false;
    const int v = Edit1->text().trimmed().toInt(&ok);
    if (!ok) return Add_Msg_Time("Set P3.004 failed!");
    if (!pDevice->PARA_Enable_Private_Config(nAxisStation, true))
        Add_Msg_Time("Enable Private Cfg failed! :" + pDevice->Get_Last_Error());
    Add_Msg_Time(pDevice->CMD_write_para(nAxisStation, 3, 4, v) ? "Set P3.004 OK!" : "Set P3.004 failed!");
}

void TGainAutoTuning_F::Button3Click() { pDevice->DO_Print_CS(); }
