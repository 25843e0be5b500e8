// The digital I/O window: construction, rows, activation and closing; software switching
// and monitoring; function assignment; control status, the function editor, the station
// and the physical table. The refresh tick, jog and servo are in TDIO_F_Jog.cpp.
#include "tools/TDIO_F.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Settings.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/C_DIO_DS_CAN.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "param/CParaM_Item.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/MessageTarget.h"
#include "platform/Qt_Message_Target.h"
#include "platform/UiService.h"
#include "tools/Mon_Codec.h"
#include "tools/TDIO_Item_Frame_Frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdio>

#include "tools/TDIO_F_Shared.h"

// ---------------- construction ----------------
TDIO_F::TDIO_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDev(device)
{
    setObjectName("DIO_F");
    // Leaves before a single child exists, so the methods below use pDev without a null test.
    // Whether the device still exists later is a separate question, which Device_Alive answers.
    if (!pDev) throw platform::app_error("The device is null!");
    pDevice = dynamic_cast<Device*>(pDev);
    // Kept apart from the pointer so that Device_Alive can ask the project for the device without
    // touching an object that may be gone.
    nDevSerial = pDev->Get_Serial_No();
    // Messages sent to Handle() end here and are handed on by number; other messages are ignored
    // with 0.
    target_ = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
        if (m.msg == WM_CLEAR_TIMEOUT_FAILED) MsgHdlr_Jog_Link_Lost(m.wparam);
        else if (m.msg == WM_JOG_WATCH_READ_DONE) Jog_Watch_Read_Done(uint64_t(m.wparam));
        else if (m.msg == WM_TOOL_FORMS_NOTIFY) MsgHdlr_Notify_Function(m.wparam);
        return 0;
    });
    JogDS.nJogSpeed = 100;
    // The widgets must exist before the start steps below, which fill the station chooser and
    // create the rows inside the panels made here.
    Build();
    guarded("TDIO_F", [this] {
        UI_Show_Device_Station();
        if (!Init_Form()) MyShowMessage("initial form failed!", "");
        // Devices with the jog panel show a notice once per opened window. For the one device code
        // tested here, the advice on P3-03 and P3-04 comes in front of the common text.
        if (pDev->SW_DIO_JOG_PANEL) {
            const std::string second =
                dio_msg(11, "While applying software jogging control, the motor will STOP automatically after one "
                            "second if communication disconnected.");
            if (pDev->DevInf.Get_Dev01_Code() == kDioHuxDev01)
                MyShowMessage(dio_msg(30, "Please look out the current parameter values of P3-03 and P3-04. If the "
                                          "communication become abnormal, you have to manually recover P3-03 and "
                                          "P3-04.") +
                                  " \n" + second,
                              "");
            else MyShowMessage(second, "");
        }
    });
}

TDIO_F::~TDIO_F()
{
    // A window deleted without being closed has not been through FormClose, so the timers are
    // stopped here as well.
    if (tmr1) tmr1->Set_Enabled(false);
    for (QTimer* t : {jogTimeoutTimer, correctedToStoptTimer, heartbeatTimer})
        if (t) t->stop();
}

TDIO_F* TDIO_F::Of_Device(const DEVICE_APP* device)
{
    // The cast gives null when no window is registered for the device, or when the registered one
    // is of another class.
    return qobject_cast<TDIO_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::DIO));
}

platform::MsgHandle TDIO_F::Handle() const { return target_ ? target_->handle() : platform::NO_TARGET; }
bool TDIO_F::Is_On_Line() const { return pDev && pDev->Get_Comm() && pDev->Get_Comm()->Is_Open(); }
bool TDIO_F::Device_Alive() const
{
    // With no project to ask, or with serial number 0, the device counts as alive. Otherwise the
    // look-up goes by number, so a dangling pDev is not dereferenced.
    return !currentProject || nDevSerial == 0 || currentProject->Get_Device_By_Serial_No(nDevSerial) != nullptr;
}
// 22 pixels at scale 1, with the fraction cut off: a scale of 1.25 gives 27.
int TDIO_F::Row_Height() const { return int(Get_DPI_Scale() * 22); }
// A tab bar without tabs reports -1; this makes it 0, so that the result can index bDOEnabled.
int TDIO_F::Axis_Tab() const { return std::max(0, tcDIO_ValueAxis->currentIndex()); }

void TDIO_F::Set_Images(int index)
{
    nImageIndex = index;
    btnStatusBar->setProperty("ImageIndex", index);
    bbStart->setProperty("ImageIndex", index);
}

void TDIO_F::Build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    auto* bar = dio_named(new QWidget(this), "ToolBar2", "TToolBar");
    auto* bl = new QHBoxLayout(bar);
    cbEditDIO = dio_check(bar, "cbEditDIO", "Edit");
    stServoOnStatus = dio_label(bar, "stServoOnStatus", "----");
    bbStart = dio_button(bar, "bbStart", "Start");
    btnStatusBar = dio_named(new QToolButton(bar), "btnStatusBar", "TSpeedButton");
    btnStatusBar->hide();
    BitBtn1 = dio_button(bar, "BitBtn1", "Help");
    BitBtn1->setEnabled(false);
    bbOK = dio_button(bar, "bbOK", "OK");
    bbOK->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{cbEditDIO, stServoOnStatus, bbStart, btnStatusBar, BitBtn1, bbOK})
        bl->addWidget(w);
    bl->addStretch();
    root->addWidget(bar);
    connect(cbEditDIO, &QCheckBox::toggled, this, [this] { cbEditDIOClick(); });
    connect(bbStart, &QPushButton::clicked, this, [this] { bbStartClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [] { Show_Help_Topic(515); });
    // tmr1 is created further down. That is fine, because the lambda reads the member at the click
    // and not here.
    auto ok = [this] { bbOK->setText(tmr1->Enabled() ? "tmr1 is ON" : "tmr1 is OFF"); };
    connect(bbOK, &QPushButton::clicked, this, ok);
    connect(btnStatusBar, &QToolButton::clicked, this, ok);

    Panel2 = dio_named(new QWidget(this), "Panel2", "TPanel");
    auto* p2 = new QHBoxLayout(Panel2);
    tcDIO_ValueAxis = dio_named(new QTabBar(Panel2), "tcDIO_ValueAxis", "TTabControl");
    // Starting tabs; for the Vez family UI_Init_Axis_VCL replaces them with one tab per axis, up
    // to four.
    for (const char* t : {"[X]", "[Y]", "[Z]"}) tcDIO_ValueAxis->addTab(t);
    tcDIO_ValueAxis->setShape(QTabBar::RoundedSouth);
    tcDIO_ValueAxis->hide();
    Panel11 = dio_named(new QWidget(Panel2), "Panel11", "TPanel");
    auto* p11 = new QHBoxLayout(Panel11);
    cmbAxisSta = dio_named(new QComboBox(Panel11), "cmbAxisSta", "TComboBox");
    btnUpdateAxes = dio_button(Panel11, "btnUpdateAxes", "Update axes");
    p11->addWidget(cmbAxisSta);
    p11->addWidget(btnUpdateAxes);
    p2->addWidget(tcDIO_ValueAxis);
    p2->addWidget(Panel11);
    p2->addStretch();
    root->addWidget(Panel2);
    // Connected after the tabs were added: the first addTab moves the current index from -1 to 0
    // and would run the handler before the DI and DO pages exist.
    connect(tcDIO_ValueAxis, &QTabBar::currentChanged, this, [this] { tcDIO_ValueAxisChange(); });
    // activated fires for a choice by the user, not for setCurrentIndex. Filling the chooser in
    // UI_Show_Device_Station therefore doesn't start a read from the drive.
    connect(cmbAxisSta, qOverload<int>(&QComboBox::activated), this, [this] { cmbAxisStaChange(); });
    connect(btnUpdateAxes, &QPushButton::clicked, this, [this] { btnUpdateAxesClick(); });

    pgcMainDIO = dio_named(new QTabWidget(this), "pgcMainDIO", "TPageControl");
    tabDIO = Build_DIO_Page();
    pgcMainDIO->addTab(tabDIO, "DIO");
    tabPhysical = Build_Physical_Page();
    pgcMainDIO->addTab(tabPhysical, "Physical DI/DO table");
    root->addWidget(pgcMainDIO, 1);
    auto* sb = dio_named(new QWidget(this), "StatusBar1", "TStatusBar");
    auto* sbl = new QHBoxLayout(sb);
    sbl->setContentsMargins(0, 0, 0, 0);
    const int widths[3] = {200, 650, 250};
    // The panels keep their widths where the window has room and share a narrower one
    // (a small screen's work area), so the bar never makes the window wider.
    for (int i = 0; i < 3; ++i) {
        StatusBar1[i] = new QLabel(sb);
        StatusBar1[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusBar1[i]->setMaximumWidth(widths[i]);
        // The widths double as stretch factors, so a bar narrower than their sum of 1100 is shared
        // in the ratio 200 : 650 : 250.
        sbl->addWidget(StatusBar1[i], widths[i]);
    }
    sbl->addStretch(0);
    root->addWidget(sb);
    for (int i = 0; i < 3; ++i) StatusBar1[i]->setObjectName(QString("StatusBar1_%1").arg(i));
    BalloonHint1 = new Balloon_Hint(this);
    BalloonHint1->setObjectName("BalloonHint1");

    tmr1 = new Vcl_Timer(this, 250, false);
    connect(tmr1, &Vcl_Timer::Timer, this, [this] { tmr1Timer(); });
    jogTimeoutTimer = new QTimer(this);
    jogTimeoutTimer->setInterval(1000);
    // Neither one-second timer is started here, and both repeat until they are stopped.
    // MsgHdlr_Jog_Link_Lost starts the correcting one; FormClose stops both.
    connect(jogTimeoutTimer, &QTimer::timeout, this, [this] { jogTimeoutTimerTimer(); });
    correctedToStoptTimer = new QTimer(this);
    correctedToStoptTimer->setInterval(1000);
    connect(correctedToStoptTimer, &QTimer::timeout, this, [this] { correctedToStoptTimerTimer(); });
    heartbeatTimer = new QTimer(this);
    heartbeatTimer->setInterval(kDioJogHeartbeatMs);
    connect(heartbeatTimer, &QTimer::timeout, this, [this] {
        // The stamp is given just while a jog button is held. The alive test must stay in front of
        // the call, since this timer can outlast the device.
        if (bJogHeld && Device_Alive()) pDev->Stamp_Clear_Timeout_Heartbeat();
    });
    resize(1010, 533);
}

namespace {
// The physical-terminal chooser is narrow in the editor row; its names ("DI-12 in CN1")
// need room only while its list is open, so it widens to 200 for that and settles at 50.
class Dio_Terminal_Combo : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // Widened before the base class opens the list, because the list takes its width from the
        // box.
        setFixedWidth(200);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // The list is closed first and the box narrowed afterwards, the reverse of the opening.
        QComboBox::hidePopup();
        setFixedWidth(50);
    }
};
} // namespace

QWidget* TDIO_F::Build_DIO_Page()
{
    auto* page = dio_named(new QWidget, "tabDIO", "TTabSheet");
    auto* outer = new QVBoxLayout(page);
    auto* scroll = sbDIO = new QScrollArea(page);
    // The body follows the viewport's size but not below its minimum. UI_Fresh_VCL_Caption sets
    // the minimum height and so decides when the page scrolls.
    scroll->setWidgetResizable(true);
    auto* body = palDIOBody = new QWidget;
    auto* h = new QHBoxLayout(body);
    palDI = dio_named(new QWidget(body), "palDI", "TPanel");
    palDI->setMinimumWidth(480);
    auto* right = new QWidget(body);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    palDO = dio_named(new QWidget(right), "palDO", "TPanel");
    palDO->setMinimumWidth(480);
    palJog = dio_named(new QWidget(right), "palJog", "TPanel");
    rv->addWidget(palDO);
    rv->addWidget(palJog);
    rv->addStretch();
    // Both columns are kept at the top: the panels have fixed heights and would otherwise be
    // centred against a taller neighbour.
    h->addWidget(palDI, 0, Qt::AlignTop);
    h->addWidget(right, 0, Qt::AlignTop);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    HeaderControlDI = dio_named(new QHeaderView(Qt::Horizontal, palDI), "HeaderControlDI", "THeaderControl");
    HeaderControlDI->setModel(new QStandardItemModel(0, 4, HeaderControlDI));
    HeaderControlDI->hide();
    // The capture and compare notices mask the texts of their row (the refresh places them).
    stDI7Mask = dio_label(palDI, "stDI7Mask", "  DI7 : Only for CAP Signal function (CAP is Enabled)");
    stDO4Mask = dio_label(palDO, "stDO4Mask", "  DO4 : HSCMP(High Speed Compare function) only");
    for (QLabel* note : {stDI7Mask, stDO4Mask}) {
        note->setAutoFillBackground(true);
        note->hide();
    }

    // the function editor, placed over the row it edits
    palEditor = dio_named(new QWidget(palDI), "palEditor", "TPanel");
    // The editor lies over a row that stays visible beneath it, so it needs a filled background to
    // hide that row's texts.
    palEditor->setAutoFillBackground(true);
    auto* el = new QHBoxLayout(palEditor);
    el->setContentsMargins(1, 0, 1, 0);
    lbEditName = dio_label(palEditor, "lbEditName", "");
    palHiWord = dio_named(new QWidget(palEditor), "palHiWord", "TPanel");
    auto* hw = new QHBoxLayout(palHiWord);
    hw->setContentsMargins(0, 0, 0, 0);
    cbxDIO_DC = dio_named(new QComboBox(palHiWord), "cbxDIO_DC", "TComboBox");
    cbxDIO_DC->addItem("CM");
    cbxDIO_DC->setCurrentIndex(0);
    cbxDIO_BA = dio_named(new Dio_Terminal_Combo(palHiWord), "cbxDIO_BA", "TComboBox");
    cbxDIO_BA->setFixedWidth(35);
    hw->addWidget(cbxDIO_DC);
    hw->addWidget(cbxDIO_BA);
    cbDIOItem = dio_named(new QComboBox(palEditor), "cbDIOItem", "TComboBox");
    cbDIOItem->setMinimumWidth(180);
    auto* gpAB = dio_named(new QGroupBox(palEditor), "gpAB", "TGroupBox");
    auto* ab = new QHBoxLayout(gpAB);
    ab->setContentsMargins(2, 0, 2, 0);
    rbA = dio_named(new QRadioButton("A", gpAB), "rbA", "TRadioButton");
    rbB = dio_named(new QRadioButton("B", gpAB), "rbB", "TRadioButton");
    ab->addWidget(rbA);
    ab->addWidget(rbB);
    cbDIaxis = dio_named(new QComboBox(palEditor), "cbDIaxis", "TComboBox");
    for (const char* t : {"[1] : X", "[2] : Y", "[3] : Z"}) cbDIaxis->addItem(t);
    bbWrite = dio_button(palEditor, "bbWrite", "OK");
    for (QWidget* w : std::initializer_list<QWidget*>{lbEditName, palHiWord, cbDIOItem, gpAB, cbDIaxis, bbWrite})
        el->addWidget(w);
    palEditor->hide();
    // Like the station chooser, this one reacts to the user alone: UI_DIO_Item_OnClick sets the
    // index itself and fills the axis list on its own.
    connect(cbDIOItem, qOverload<int>(&QComboBox::activated), this, [this] { guarded("cbDIOItemChange", [this] { cbDIOItemChange(); }); });
    connect(bbWrite, &QPushButton::clicked, this, [this] { bbWriteClick(); });

    // jog panel
    auto* jl = new QVBoxLayout(palJog);
    grpbxJog = dio_named(new QGroupBox("Jog : ", palJog), "grpbxJog", "TGroupBox");
    auto* gl = new QGridLayout(grpbxJog);
    lbJogSpd = dio_label(grpbxJog, "lbJogSpd", "Speed");
    edJogSpd = dio_named(new QLineEdit("100", grpbxJog), "edJogSpd", "TEdit");
    lbJogUnit = dio_label(grpbxJog, "lbJogUnit", "rpm");
    ckJogINV = dio_check(grpbxJog, "ckJogINV", "Invert");
    bbJogP = dio_button(grpbxJog, "bbJogP", "JOG +");
    bbJogN = dio_button(grpbxJog, "bbJogN", "JOG -");
    cbCH1 = dio_check(grpbxJog, "cbCH1", "X");
    cbCH2 = dio_check(grpbxJog, "cbCH2", "Y");
    cbCH3 = dio_check(grpbxJog, "cbCH3", "Z");
    cbCH4 = dio_check(grpbxJog, "cbCH4", "U");
    bbtSetServoON = dio_button(grpbxJog, "bbtSetServoON", "Servo ON");
    bbtSetServoOFF = dio_button(grpbxJog, "bbtSetServoOFF", "Servo OFF");
    gl->addWidget(lbJogSpd, 0, 0);
    gl->addWidget(edJogSpd, 0, 1);
    gl->addWidget(lbJogUnit, 0, 2);
    gl->addWidget(ckJogINV, 0, 3);
    gl->addWidget(bbJogP, 1, 0);
    gl->addWidget(bbJogN, 1, 1);
    gl->addWidget(cbCH1, 2, 0);
    gl->addWidget(cbCH2, 2, 1);
    gl->addWidget(cbCH3, 2, 2);
    gl->addWidget(cbCH4, 2, 3);
    gl->addWidget(bbtSetServoON, 3, 0);
    gl->addWidget(bbtSetServoOFF, 3, 1);
    stPWStatus = dio_label(palJog, "stPWStatus", "Warning! Parameter password is enabled!");
    stPWStatus->hide();
    jl->addWidget(grpbxJog);
    jl->addWidget(stPWStatus);
    connect(edJogSpd, &QLineEdit::editingFinished, this, [this] { edJogSpd_NOExit(); });
    connect(ckJogINV, &QCheckBox::toggled, this, [this] { JogDS.bJogINV = ckJogINV->isChecked(); });
    // A jog lasts as long as the button is down, hence pressed and released instead of clicked.
    // Direction 1 belongs to "JOG +" and 2 to "JOG -".
    connect(bbJogP, &QPushButton::pressed, this, [this] { bbJogMouseDown(1); });
    connect(bbJogN, &QPushButton::pressed, this, [this] { bbJogMouseDown(2); });
    connect(bbJogP, &QPushButton::released, this, [this] { End_Jog("bbJogMouseUp"); });
    connect(bbJogN, &QPushButton::released, this, [this] { End_Jog("bbJogMouseUp"); });
    bbJogP->installEventFilter(this);
    bbJogN->installEventFilter(this);
    connect(bbtSetServoON, &QPushButton::clicked, this, [this] { bbtSetServoONClick(); });
    connect(bbtSetServoOFF, &QPushButton::clicked, this, [this] { bbtSetServoOFFClick(); });

    lbHintAB = dio_label(page, "lbHintAB", "* A= Normally Open(N.O.) and  * B=Normally Closed Contact(N.C.)");
    cbKeepDIO = dio_check(page, "cbKeepDIO", "Keep DIO control status when closing this form");
    cbEnableDO = dio_check(page, "cbEnableDO", "Enable DO forcing");
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbHintAB);
    bottom->addWidget(cbKeepDIO);
    bottom->addWidget(cbEnableDO);
    bottom->addStretch();
    outer->addLayout(bottom);
    // toggled also fires when code changes the tick. Init_Form blocks the signal while it loads
    // the stored value, and tcDIO_ValueAxisChange relies on the signal of cbEnableDO to send the
    // mode for the new axis.
    connect(cbKeepDIO, &QCheckBox::toggled, this, [this] { guarded("cbKeepDIOClick", [this] { cbKeepDIOClick(); }); });
    connect(cbEnableDO, &QCheckBox::toggled, this, [this] { guarded("cbEnableDOClick", [this] { cbEnableDOClick(); }); });
    return page;
}

namespace {
// A mapping cell lists one "Axis[a]-DI#kk" per line: its text is cut at every comma.
class Dio_Mapping_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& ix) const override
    {
        const QString text = ix.data().toString();
        if (ix.column() != 1 || !text.contains(',')) return QStyledItemDelegate::paint(p, opt, ix);
        // Qt doesn't support exceptions that pass through its event handling, so a failure while
        // painting ends here as a log line.
        try {
            p->fillRect(opt.rect, opt.palette.base());
            const auto* grid = qobject_cast<const QTableWidget*>(opt.widget);
            // This is the same section size btnFreshPhyDIOClick multiplies by the number of
            // entries, so the lines drawn here fill the row height set there.
            const int step = grid ? grid->verticalHeader()->defaultSectionSize() : 20;
            // Entries end in ", ", so even a single one contains a comma and is painted here. The
            // part behind the last comma is blank and draws nothing.
            const QStringList parts = text.split(',');
            for (int i = 0; i < parts.size(); ++i)
                p->drawText(opt.rect.left() + 5, opt.rect.top() + 2 + i * step + opt.fontMetrics.ascent(),
                            parts[i].trimmed());
        } catch (const std::exception& e) {
            Add_Msg_Time(e.what());
        }
    }
};
} // namespace

QWidget* TDIO_F::Build_Physical_Page()
{
    auto* page = dio_named(new QWidget, "tabPhysical", "TTabSheet");
    auto* v = new QVBoxLayout(page);
    btnFreshPhyDIO = dio_button(page, "btnFreshPhyDIO", "Fresh Physical DI/DO");
    v->addWidget(btnFreshPhyDIO, 0, Qt::AlignLeft);
    auto* h = new QHBoxLayout;
    // One loop builds both grids through the addresses of their member pointers; comparing the
    // address tells which grid is being made.
    for (auto** g : {&strdPhysicalDI_List, &strdPhysicalDO_List}) {
        *g = new QTableWidget(1, 2, page);
        (*g)->setObjectName(g == &strdPhysicalDI_List ? "strdPhysicalDI_List" : "strdPhysicalDO_List");
        (*g)->horizontalHeader()->hide();
        (*g)->verticalHeader()->hide();
        (*g)->horizontalHeader()->setDefaultSectionSize(100);
        (*g)->verticalHeader()->setDefaultSectionSize(20);
        (*g)->verticalHeader()->setMinimumSectionSize(1);
        (*g)->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (*g)->setSelectionMode(QAbstractItemView::SingleSelection);
        (*g)->setItemDelegate(new Dio_Mapping_Delegate(*g));
        // The grids are for reading, so a click gives up the selection again in both of them.
        connect(*g, &QTableWidget::cellClicked, this, [this] { Clear_Physical_Selection(); });
        h->addWidget(*g);
    }
    v->addLayout(h, 1);
    connect(btnFreshPhyDIO, &QPushButton::clicked, this, [this] { guarded("btnFreshPhyDIOClick", [this] { btnFreshPhyDIOClick(); }); });
    return page;
}

void TDIO_F::Clear_Physical_Selection()
{
    for (QTableWidget* g : {strdPhysicalDI_List, strdPhysicalDO_List}) {
        g->clearSelection();
        // clearSelection leaves the current cell in place, and its focus mark with it; setting the
        // cell to -1, -1 removes that too.
        g->setCurrentCell(-1, -1);
    }
}

void TDIO_F::btnFreshPhyDIOClick()
{
    // A data set of its own, covering the axes of the device, so DIO_DS keeps the station the DIO
    // page is working on. After a failed read the tables are still filled, from whatever `all`
    // holds.
    C_DIO_DS_CAN all;
    if (!all.Reload_DIO(pDev)) Add_Msg_Time("Failed to read DI/O items!");
    auto fill = [&](QTableWidget* g, bool di, int n) {
        // Row 0 stays blank, so that row r stands for physical terminal r.
        g->setRowCount(n + 1);
        g->setColumnWidth(1, 600);
        const int step = g->verticalHeader()->defaultSectionSize();
        for (int r = 1; r <= n; ++r) {
            char name[40];
            std::snprintf(name, sizeof name, di ? "Physical DI#%02d" : "Physical DO#%02d", r);
            std::string text;
            int count = 0;
            for (int a = 0; a < all.Get_Count(); ++a) {
                C_DIO_DS* ds = all.Get_DIO(a);
                if (!ds) continue;
                const auto& words = di ? ds->pDI_Value : ds->pDO_Value;
                const int items = di ? ds->nDI_Size : ds->nDO_Size;
                for (int k = 0; k < items && size_t(k) < words.size(); ++k) {
                    // Dio_Setting_Word puts the terminal in bits 16..23 and the module choice in
                    // bits 24..31. 0x00050101 therefore belongs to row 5. Terminal 0, "N/A" in the
                    // editor, matches no row, and neither does a module choice other than 0.
                    if ((uint32_t(words[size_t(k)]) >> 16) != uint32_t(r)) continue;
                    char entry[48];
                    std::snprintf(entry, sizeof entry, di ? "Axis[%d]-DI#%02d, " : "Axis[%d]-DO#%02d, ", a + 1, k + 1);
                    text += entry;
                    ++count;
                }
            }
            g->setItem(r, 0, new QTableWidgetItem(name));
            g->setItem(r, 1, new QTableWidgetItem(dio_qs(text)));
            // Three mappings at a section size of 20 give a row of 60 pixels; the lower bound of 1
            // keeps an unused terminal visible.
            g->setRowHeight(r, step * std::max(1, count));
        }
    };
    fill(strdPhysicalDI_List, true, pDev->HWC_Get_Max_DI_Count());
    fill(strdPhysicalDO_List, false, pDev->HWC_Get_Max_DO_Count());
    Clear_Physical_Selection();
}

bool TDIO_F::Init_Form()
{
    try {
        nStation = 0;
        pEditFrame = nullptr;
        strSharedDISection = "DI_Function_MultiaxialShared";
        // pDIO_DS is set after Init_DS has succeeded. The handlers that test the pointer thus do
        // nothing on a data set that could not be prepared.
        if (!DIO_DS.Init_DS(pDev)) throw platform::app_error("Failed to initialize DIO object!");
        pDIO_DS = &DIO_DS;
        JogDS.Set_Device(pDevice);
        JogDS.nJogSpeed = 100;
        edJogSpd->setText("100");
        bStoppedByUser = bSWClickBusy = bStatusShown = bCaptionReady = bMonitoring = false;
        bDOEnabled.fill(false);
        {
            // Loading the stored value is not a change by the user, so the handler must not run
            // from setChecked. Without an open APP.ini the tick starts off.
            QSignalBlocker block(cbKeepDIO);
            cbKeepDIO->setChecked(IniCfg::pAppIni && IniCfg::pAppIni->ReadInteger("DIO", "KeepDIO", 0) != 0);
        }
        cbKeepDIOClick();   // stores the value back, as the tick's own handler does
        UI_Init_Axis_VCL();
        move(10, 10);
        Init_DIOVCL();
        // The terminal field of a setting word is filled for the Kip family alone, so the table of
        // physical terminals would have nothing to show for other drives.
        pgcMainDIO->setTabVisible(pgcMainDIO->indexOf(tabPhysical), pDev->DevInf.Is_Kip_Family());
        pgcMainDIO->setCurrentWidget(tabDIO);
        palJog->setVisible(pDev->SW_DIO_JOG_PANEL);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "TDIO_F::Init_Form", "", 0);
        Add_Msg_Time(e.what());
        MyShowMessage(std::string("DIO form init fail!\n") + e.what(), "");
        return false;
    }
}

bool TDIO_F::UI_Load_Captions()
{
    try {
        IniCfg_Caption::LoadCaption(this, DIO_SECTION);
        const std::string cap = pDev->SW_DIO_JOG_PANEL ? IniCfg::Get_Caption(DIO_SECTION, "Cap", "Digital I/O")
                                                       : IniCfg::Get_Caption("ProjectTreeNode", "DIONode_A", "Digital IO");
        setWindowTitle(dio_qs(cap + pDev->Get_Dev_Title_Text()));
        return true;
    } catch (...) {
        // FormActivate ignores this result: the window stays usable with the captions it was built
        // with.
        return false;
    }
}

bool TDIO_F::UI_Init_DI_VCL()
{
    return guarded("UI_Init_DI_VCL", [this] {
        // The old rows go first, so a second call replaces them and doesn't stack a second set on
        // top. The header row is kept and built once.
        UI_Free_DI_VCL();
        const int H = Row_Height();
        if (!pDI_Header) {
            pDI_Header = new TDIO_Item_Frame_Frame(palDI);
            pDI_Header->setObjectName("DI_UI_Header");
            // The first argument is the kind that comes back as nIOType, 1 for DI and 2 for DO. A
            // negative index marks a header row.
            pDI_Header->Setup_Item(1, -1, &DIO_DS, this);
            pDI_Header->Setup_Header(false);
            pDI_Header->move(0, 0);
            pDI_Header->setFixedWidth(480);
            pDI_Header->show();
        }
        const int hH = pDI_Header->height();
        const int n = pDev->Get_DI_Para_List_Size();
        for (int i = 0; i < n; ++i) {
            auto* row = new TDIO_Item_Frame_Frame(palDI);
            row->setObjectName("DI_UI_" + QString::number(i));
            // Rows are placed by hand, not by a layout: with a height of 22 and a header of 22,
            // the row with index 2 starts at 66.
            row->setGeometry(0, H * i + hH, 480, H);
            row->setFixedHeight(H);
            row->Setup_Item(1, i, &DIO_DS, this);
            // The lambdas hold the bare row pointer. The connections end with the row itself when
            // UI_Free_DI_VCL deletes it, so no click can arrive for a deleted row.
            connect(row->cbxSWControl, &QCheckBox::clicked, this, [this, row] { ckDIClick(row); });
            connect(row->btnSWControl, &QPushButton::clicked, this, [this, row] { bbDIClick(row); });
            row->On_Item_Click = [this](TDIO_Item_Frame_Frame* r) {
                guarded("UI_DIO_Item_OnClick", [this, r] { UI_DIO_Item_OnClick(r); });
            };
            row->show();
            vDI_Frames.push_back(row);
        }
        // No layout knows the rows' extent, so the panel's height is fixed here; the scroll area
        // takes its range from it.
        palDI->setFixedHeight(H * n + hH + 8);
    });
}

bool TDIO_F::UI_Init_DO_VCL()
{
    return guarded("UI_Init_DO_VCL", [this] {
        UI_Free_DO_VCL();
        const int H = Row_Height();
        if (!pDO_Header) {
            pDO_Header = new TDIO_Item_Frame_Frame(palDO);
            pDO_Header->setObjectName("DO_UI_Header");
            pDO_Header->Setup_Item(2, -2, &DIO_DS, this);
            pDO_Header->Setup_Header(false);
            pDO_Header->move(0, 0);
            pDO_Header->setFixedWidth(480);
            pDO_Header->show();
        }
        const int n = pDev->Get_DO_Para_List_Size();
        // Below the list's header control and below the header row, which is taller: from
        // the control's 19 pixels the first output's row would cover the headings' lower
        // part.
        const int t0 = std::max(17 + 2, pDO_Header->height());
        for (int j = 0; j < n; ++j) {
            auto* row = new TDIO_Item_Frame_Frame(palDO);
            row->setObjectName("DO_UI_" + QString::number(j));
            row->setGeometry(0, H * j + t0, 480, H);
            row->setFixedHeight(H);
            row->Setup_Item(2, j, &DIO_DS, this);
            connect(row->btnSWControl, &QPushButton::clicked, this, [this, row] { bbDOClick(row); });
            row->show();
            vDO_Frames.push_back(row);
        }
        palDO->setFixedHeight(H * n + t0 + 5);
    });
}

bool TDIO_F::UI_Free_DI_VCL()
{
    for (auto*& r : vDI_Frames) {
        // The editor's target is dropped before its row is deleted. bbWriteClick then refuses with
        // a message and doesn't write through a dangling pointer.
        if (r == pEditFrame) pEditFrame = nullptr;
        delete r;
        r = nullptr;
    }
    vDI_Frames.clear();
    return true;
}

bool TDIO_F::UI_Free_DO_VCL()
{
    for (auto*& r : vDO_Frames) {
        if (r == pEditFrame) pEditFrame = nullptr;
        delete r;
        r = nullptr;
    }
    vDO_Frames.clear();
    return true;
}

bool TDIO_F::Init_DIOVCL()
{
    UI_Init_DI_VCL();
    UI_Init_DO_VCL();
    // The taller column decides. With 300 for the inputs against 200 + 150 + 20 for outputs and
    // jog panel, the height is 370 + 180 = 550.
    const QSize want(1010, std::max(palDI->height(), palDO->height() + palJog->sizeHint().height() + 20) + 180);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The frame's border and title are measured before the resize below, while the two sizes still
    // belong together.
    const QSize chrome = sub ? sub->size() - size() : QSize();
    resize(want);
    // The page scrolls, so its hint is far smaller than the rows it holds: the main window's
    // frame opens at this size (bounded by the work area), never at one row of DI and DO.
    setProperty("openSize", want);
    // Inside the main window the frame carries the size, within the work area (the page
    // scrolls for the rest).
    if (sub) {
        QSize frame = want + chrome;
        // Bounded by the work area first and then by the present frame size from below, so the
        // frame can grow here but is not made smaller.
        if (QMdiArea* area = sub->mdiArea()) frame = frame.boundedTo(area->viewport()->size());
        sub->resize(frame.expandedTo(sub->size()));
    }
    return true;
}

bool TDIO_F::Free_DIOVCL()
{
    UI_Free_DI_VCL();
    UI_Free_DO_VCL();
    if (pDIO_DS) {
        // With both counts at 0, the loops over inputs and outputs do nothing once the rows are
        // gone.
        pDIO_DS->nDI_Size = 0;
        pDIO_DS->nDO_Size = 0;
    }
    return true;
}

void TDIO_F::FormActivate()
{
    try {
        // Asked before the first use of pDev: the window can be activated after its device has
        // left the project.
        if (!Device_Alive()) return void(close());
        nReadCnt = 0;
        // Set before the tool bar hook runs, so that the hook finds this window's device as the
        // selected one.
        selectedDevice = pDev;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        UI_Load_Captions();
        bSWClickBusy = false;
        UI_Enable_Jog_VCL(Is_On_Line());
        // While the gain tuning control panel is open, activation ends here: the catch shows the
        // text and closes the window before monitoring can start.
        if (pDev->Is_GainControl_Panel_Open())
            throw platform::app_error(IniCfg::Get_Msg(
                "MonState_F", 35, "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"));
        nReadCnt = 40;
        // Monitoring that the user ended with the Stop button stays off when the window is merely
        // activated again; bbStartClick clears the flag.
        if (Is_On_Line() && !bStoppedByUser) {
            pDev->ReadDeviceInformation();
            Start_DIO_Monitoring();
            // isHidden asks whether the panel itself was hidden. isVisible would also be false
            // while a parent isn't on screen yet.
            if (!Panel2->isHidden()) cmbAxisStaChange();
        } else {
            // Offline the texts come from the parameter table through CopyDiValueFromPara, and the
            // status cells are set to "- - -".
            UI_Fresh_VCL_Caption();
            Stop_DIO_Monitoring();
        }
        grpbxJog->setVisible(pDev->FW_GAIN_JOG);
        Check_PW_Status();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        // The close waits for the next turn of the event loop, so the window isn't closed in the
        // middle of its own activation. With `this` as the context, the call is dropped if the
        // window is deleted first.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TDIO_F::FormDeactivate()
{
    guarded("FormDeactivate", [this] {
        // A held jog button may not get its release once the window has lost activation, so the
        // jog is ended here, before monitoring stops.
        End_Jog("FormDeactivate");
        Stop_DIO_Monitoring();
    });
}

void TDIO_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // The base class decides first; a refused close leaves the device and the rows untouched.
    if (e->isAccepted()) FormClose();
}

void TDIO_F::FormClose()
{
    // The window lives on until deleteLater takes effect, and a second close event in that time
    // must not write to the drive or free the rows again.
    if (bClosed) return;
    bClosed = true;
    // The tick and the heartbeat are stopped before the alive test, as that path returns early.
    tmr1->Set_Enabled(false);
    heartbeatTimer->stop();
    if (!Device_Alive()) {
        // The device is gone: nothing of it may be touched.
        deleteLater();
        return;
    }
    // The jog is ended before the writes below change the station's control words.
    if (bJogHeld) End_Jog("FormClose");
    jogTimeoutTimer->stop();
    correctedToStoptTimer->stop();
    // The backup is still marked valid after the jog has ended, so the user is told how to get the
    // settings back. The writes further down concern other parameters.
    if (JogDS.bTMO_Backup_Valid) {
        if (pDev->DevInf.Get_Dev01_Code() == kDioHuxDev01)
            MyShowMessage(dio_msg(31, "Please look out the current parameter values of P3-03 and P3-04. If the "
                                      "communication become abnormal, you have to manually recover P3-03 and P3-04."),
                          "");
        else
            MyShowMessage(dio_msg(70, "Servo Connection Timeout. In order to ensure the safety during operation, the "
                                      "Servo has stopped the motor operation. Please re-power on the Servo to recover "
                                      "the previous parameters setting."),
                          "");
    }
    // Every restore step is tried, in order, whatever an earlier one did: a refused P4-07
    // must not leave the drive's outputs forced.
    const int st = pDIO_DS ? pDIO_DS->nAXID : 0;
    auto restore = [&](int group, int index, int32_t value) {
        if (!pDev->CMD_write_para(st, group, index, value)) {
            const std::string t = "P" + std::to_string(group) + "-" + std::to_string(index) + " = " +
                                  std::to_string(value) + " failed: " + ErrMsg::Last_Msg_Text.get_own();
            ErrMsg::Log_Err(400, t, "TDIO_F::FormClose", "", 0);
            Add_Msg_Time(t);
        }
    };
    try {
        // With the tick off, software control is given back in order: the levels in P4-07 are
        // cleared while P3-06 still selects them, then P3-06 returns the inputs to their
        // terminals. bCaptionReady keeps this from running before a refresh has succeeded.
        if (!cbKeepDIO->isChecked() && Is_On_Line() && bCaptionReady) {
            restore(4, 7, 0);
            restore(3, 6, 0);
        }
        // Not tied to the tick for keeping the control status: closing ends the forcing mode of
        // the outputs, which cbEnableDOClick may have set in P2-08.
        if (pDev->DevInf.Is_Not_Gen1() && Is_On_Line()) restore(2, 8, kDioNormalMode);
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "TDIO_F::FormClose", "", 0);
        Add_Msg_Time(e.what());
    }
    // Free_DIOVCL deletes the rows but not the two header rows, so these go here, and their
    // pointers are cleared.
    delete pDI_Header;
    pDI_Header = nullptr;
    delete pDO_Header;
    pDO_Header = nullptr;
    Free_DIOVCL();
    // Paused while Handle() still names a live target; the target goes with the window.
    pDev->Pause_Clear_Timeout_Thread(Handle());
    // The registry entry is removed just if it still names this window, so another window
    // registered for the device keeps its entry.
    if (Of_Device(pDev) == this) pDev->Remove_Form(Device_Form_Kind::DIO);
    // FormClose runs inside the window's own close event, where an immediate delete would pull the
    // object from under Qt.
    deleteLater();
}

void TDIO_F::tcDIO_ValueAxisChange()
{
    guarded("tcDIO_ValueAxisChange", [this] {
        if (!pDIO_DS) return;
        bCaptionReady = false;
        // The station comes first: the refreshes below and the write in cbEnableDOClick work on
        // the station of the new tab.
        Get_Device_Station();
        UI_Fresh_DI_VCL();
        // Each axis tab remembers its own forcing state. Going from a ticked axis to an unticked
        // one changes the tick and sends normal mode; between two axes with the same state nothing
        // is sent.
        const bool want = bDOEnabled[size_t(Axis_Tab())];
        if (cbEnableDO->isChecked() != want) cbEnableDO->setChecked(want);   // sends the mode for the new axis
        UI_Fresh_DO_VCL();
        // The editor is opened again on the same row, so that its function, contact and axis are
        // those of the new axis.
        if (cbEditDIO->isChecked() && pEditFrame) UI_DIO_Item_OnClick(pEditFrame);
    });
}

void TDIO_F::MsgHdlr_Jog_Link_Lost(uintptr_t wparam)
{
    try {
        // Just the value 1 is acted on. The time-out thread is paused for this window first, and
        // the one-second correcting timer takes over from there.
        if (wparam != 1 || !Device_Alive()) return;
        pDev->Pause_Clear_Timeout_Thread(Handle());
        correctedToStoptTimer->start();
    } catch (...) {
    }
}

void TDIO_F::MsgHdlr_Notify_Function(uintptr_t wparam)
{
    try {
        Add_Msg_Time("TDIO_F Got NOTIFY");
        if (!Device_Alive()) return;
        // The start of a scope capture on this device ends monitoring. bStoppedByUser stays as it
        // was, so the next activation may start monitoring again.
        if (wparam == NOTIFY_SCOPE_CAPTURE_STARTED && pDev->Is_Scope_Running() && bMonitoring) Stop_DIO_Monitoring();
    } catch (...) {
    }
}

// ---------------- switching and monitoring ----------------
void TDIO_F::ckDIClick(TDIO_Item_Frame_Frame* row)
{
    // Cleared on every way out, so a failed click never leaves the refresh paused.
    struct Busy {
        bool& b;
        explicit Busy(bool& f) : b(f) { b = true; }
        ~Busy() { b = false; }
    };
    guarded("ckDIClick", [this, row] {
        if (pgcMainDIO->currentWidget() != tabDIO || !pDIO_DS) return;
        // The index is found by comparing pointers, within both the data set's count and the built
        // rows. A row that is not in the list leaves -1, and the click does nothing.
        int i = -1;
        for (int k = 0; k < pDIO_DS->nDI_Size && size_t(k) < vDI_Frames.size(); ++k)
            if (vDI_Frames[size_t(k)] == row) i = k;
        if (i < 0) return;
        // Held to the end of the click, the question box included, so the refresh can't show old
        // bits over the change being made.
        Busy busy(bSWClickBusy);
        if (!pDIO_DS->Switch_DI_P306_Bit(uint8_t(i), row->cbxSWControl->isChecked()))
            throw platform::app_error("Switch DI P3-06 failed!");
        bool on = false;
        if (!pDIO_DS->Is_DI_P407_Bit_On(uint8_t(i), on)) throw platform::app_error("Checking DI P4-07 failed!");
        if (bDetailDebug)
            StatusBar1[2]->setText(QString::asprintf("CHK[%d], P3.06=%d, P4.07=%d", i, int(int32_t(pDIO_DS->nP306)),
                                                     int(int32_t(pDIO_DS->nP407))));
        // Asked when the input's software level is already on, so that taking over control doesn't
        // switch it on unnoticed. Index 2 is shown as DI3, and 6 is the Yes answer.
        if (on && bStatusShown &&
            Dlg_YesNo_Box("DI" + std::to_string(i + 1) + " " + dio_msg(100, " is ON. Turn off?")) == 6) {
            if (!pDIO_DS->Switch_DI_P407_Bit(uint8_t(i), false)) throw platform::app_error("Checking DI P4-07 failed!");
        }
        const int st = pDIO_DS->nAXID;
        // The order counts: P2-08 is written first, then the levels in P4-07, then P3-06, which
        // selects software control. The level is thus in place before the input begins to follow
        // it.
        if (!pDev->CMD_write_para(st, 2, 8, Comm_Settings::Soft_Input_Code())) throw platform::app_error("DI write error");
        if (!pDev->CMD_write_para(st, 4, 7, int32_t(pDIO_DS->nP407)))
            throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        if (!pDev->CMD_write_para(st, 3, 6, int32_t(pDIO_DS->nP306)))
            throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
    });
}

void TDIO_F::bbDIClick(TDIO_Item_Frame_Frame* row)
{
    guarded("bbDIClick", [this, row] {
        if (pgcMainDIO->currentWidget() != tabDIO || !pDIO_DS) return;
        int i = -1;
        for (int k = 0; k < pDIO_DS->nDI_Size && size_t(k) < vDI_Frames.size(); ++k)
            if (vDI_Frames[size_t(k)] == row) i = k;
        if (i < 0) return;
        // One bit is flipped in the data set and the whole word is sent, so the other inputs keep
        // their levels: switching index 2 turns 1 into 5.
        if (!pDIO_DS->Switch_Auto_DI_P407_Bit(uint8_t(i))) throw platform::app_error("Switching DI P4-07 failed!");
        if (!pDev->CMD_write_para(pDIO_DS->nAXID, 4, 7, int32_t(pDIO_DS->nP407)))
            throw platform::app_error("DI write error!:" + pDev->Get_Last_Error());
    });
}

void TDIO_F::bbDOClick(TDIO_Item_Frame_Frame* row)
{
    guarded("bbDOClick", [this, row] {
        if (pgcMainDIO->currentWidget() != tabDIO || !pDIO_DS) return;
        int j = -1;
        for (int k = 0; k < pDIO_DS->nDO_Size && size_t(k) < vDO_Frames.size(); ++k)
            if (vDO_Frames[size_t(k)] == row) j = k;
        if (j < 0) return;
        // P4-06 forces DO1..DO16 only; a higher output has no bit to switch.
        if (j >= 16) throw platform::app_error("DO" + std::to_string(j + 1) + " cannot be forced: only DO1..DO16 can.");
        // The bit is flipped in the stored word and the word is sent whole, so the other forced
        // outputs keep their state.
        if (!pDIO_DS->Switch_Auto_DO_P406_Bit(uint8_t(j))) throw platform::app_error("Switching DO P4-06 failed!");
        if (!pDev->CMD_write_para(pDIO_DS->nAXID, 4, 6, int32_t(pDIO_DS->nP406)))
            throw platform::app_error(pDev->Get_Last_Error());
    });
}

void TDIO_F::bbStartClick()
{
    // The flag notes who ended the monitoring: FormActivate restarts it after other stops, but not
    // after this button.
    if (bMonitoring) {
        bStoppedByUser = true;
        Stop_DIO_Monitoring();
        bbStart->setText(dio_qs(dio_msg(67, "Start")));
    } else {
        bStoppedByUser = false;
        nReadCnt = 40;
        Start_DIO_Monitoring();
        bbStart->setText(dio_qs(dio_msg(68, "Stop")));
    }
    Set_Images(8);
}

bool TDIO_F::Start_DIO_Monitoring()
{
    // Set before the test of the Edit tick: while editing, monitoring counts as on although the
    // tick timer stays off. Unticking Edit calls this method again, which then starts the timer.
    bMonitoring = true;
    nTmr1_Cnt = 0;
    nCOMM_Err_Cnt = 0;
    for (auto* r : vDI_Frames) {
        r->stStatus->setEnabled(true);
        r->cbxSWControl->setEnabled(true);
        r->btnSWControl->setEnabled(true);
    }
    if (cbEditDIO->isChecked()) return true;
    tmr1->Set_Enabled(true);
    bbStart->setText(dio_qs(dio_msg(68, "Stop")));
    return true;
}

bool TDIO_F::Stop_DIO_Monitoring()
{
    tmr1->Set_Enabled(false);
    bMonitoring = false;
    bbStart->setText(dio_qs(dio_msg(67, "Start")));
    // The cells are overwritten with "- - -", so that the last levels read are not taken for
    // present ones. The switching controls stay disabled until Start_DIO_Monitoring enables them.
    for (auto* r : vDI_Frames) {
        dio_status(r->stStatus, "- - -", kDioNavy, kDioAqua);
        r->stStatus->setEnabled(false);
        r->cbxSWControl->setEnabled(false);
        r->btnSWControl->setEnabled(false);
        r->stDIHW->setText("- - -");
    }
    for (auto* r : vDO_Frames) dio_status(r->stStatus, "- - -", kDioNavy, kDioAqua);
    Set_Images(8);
    return true;
}

// A hook called first inside the try of UI_Fresh_VCL_Caption. A function that throws takes the
// refresh down its error path; null leaves the refresh alone.
void (*TDIO_F::Fresh_Caption_Fault)() = nullptr;

bool TDIO_F::UI_Fresh_VCL_Caption()
{
    try {
        if (Fresh_Caption_Fault) Fresh_Caption_Fault();
        // False until both lists have been refreshed. An exception on the way leaves it false, and
        // FormClose then doesn't clear P4-07 and P3-06.
        bCaptionReady = false;
        // Without a link the data set can't be read from the drive, so its words are taken from
        // the parameter table.
        if (!Is_On_Line()) CopyDiValueFromPara();
        UI_Fresh_DI_VCL();
        UI_Fresh_DO_VCL();
        bCaptionReady = true;
        lbJogUnit->setText(pDev->Is_Linear_Motor_Axis(nStation) ? "0.01mm/s" : "rpm");
        // The page scrolls down to 20 pixels below the jog group (and never cuts off the
        // DI rows, which may reach further).
        palDIOBody->layout()->activate();
        // Positions are valid once the layout has been activated. A jog group at 300 with a height
        // of 160 asks for 480 pixels, unless the layout itself needs more.
        const int jog_bottom = grpbxJog->mapTo(palDIOBody, QPoint(0, 0)).y() + grpbxJog->height();
        palDIOBody->setMinimumHeight(std::max(jog_bottom + 20, palDIOBody->layout()->minimumSize().height()));
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "TDIO_F::UI_Fresh_VCL_Caption", "", 0);
        Add_Msg_Time(e.what());
        // An exception with a blank text is logged but opens no box.
        if (!QString(e.what()).trimmed().isEmpty()) {
            const std::string box = std::string("UI_Fresh_VCL_Caption() Failed!:\n") + e.what();
            if (bTickHolds) strBoxAfterHold = box;   // the tick shows it once its hold has ended
            else MyShowMessage(box, "");
        }
        return false;
    }
}

// ---------------- function assignment ----------------
void TDIO_F::cbEditDIOClick()
{
    const bool e = cbEditDIO->isChecked();
    try {
        palEditor->setVisible(e);
        palHiWord->setVisible(pDev->DevInf.Is_Kip_Family());
        // Leaving edit mode forgets the row, so a later write has no target until a row is chosen
        // again.
        if (!e) pEditFrame = nullptr;
        for (auto* r : vDI_Frames) r->Set_Edit_Mode(e);
        for (auto* r : vDO_Frames) r->Set_Edit_Mode(e);
        // The guard is off when the catch below has put the tick back and so run this handler a
        // second time. That run lets the widgets follow the tick, sets the guard again and leaves
        // monitoring alone.
        if (!bEditGuard) {
            bEditGuard = true;
            return;
        }
        if (!e) {
            const bool ok = Start_DIO_Monitoring();
            bbStart->setText(dio_qs(ok ? dio_msg(68, "Stop") : dio_msg(67, "Start")));
            return;
        }
        // Monitoring is stopped while editing, so that the refresh doesn't change the rows under
        // the editor; unticking starts it again.
        const bool ok = Stop_DIO_Monitoring();
        bbStart->setText(dio_qs(ok ? dio_msg(67, "Start") : dio_msg(68, "Stop")));
        UI_Fresh_VCL_Caption();
        if (vDI_Frames.empty()) throw platform::app_error("The drive has no DI items to edit!");
        UI_DIO_Item_OnClick(vDI_Frames.front());
    } catch (const std::exception& ex) {
        // Cleared before setChecked, which runs this handler at once and needs to find the guard
        // off.
        bEditGuard = false;
        ErrMsg::Log_Err(400, ex.what(), "TDIO_F::cbEditDIOClick", "", 0);
        Add_Msg_Time(ex.what());
        cbEditDIO->setChecked(!e);   // runs this handler again, which sets the guard
        // The box comes last: by then the tick, the rows and the guard agree again, and events
        // handled while it is open meet a settled window.
        MyShowMessage(ex.what(), "");
    }
}

void TDIO_F::cbDIOItemChange()
{
    UI_Fill_DI_Axis_List();
    // The shown axis is proposed as the target, limited to the last entry of the list; an empty
    // list gives -1, no choice.
    cbDIaxis->setCurrentIndex(std::min(Axis_Tab(), cbDIaxis->count() - 1));
}

void TDIO_F::UI_Reset_DI_Axis_List()
{
    const int n = pDev->DevInf.Get_Axis_Count();
    std::vector<std::string> kept;
    // The present texts are saved before clear() and serve as the defaults for captions the
    // language file doesn't have.
    for (int k = 0; k < n && k < cbDIaxis->count(); ++k) kept.push_back(cbDIaxis->itemText(k).toStdString());
    cbDIaxis->clear();
    for (int k = 0; k < n; ++k) {
        // A drive with more axes than the list had texts gets a plain number: the fourth one
        // becomes "[4]".
        const std::string def = size_t(k) < kept.size() ? kept[size_t(k)] : "[" + std::to_string(k + 1) + "]";
        cbDIaxis->addItem(dio_qs(IniCfg::Get_Caption(DIO_SECTION, "cbDIaxis." + std::to_string(k) + ".Cap." +
                                                                      std::to_string(IniCfg::LangSW),
                                                     def)));
    }
}

void TDIO_F::UI_Fill_DI_Axis_List()
{
    // The axis field belongs to DI words of this one device code, so output rows and other drives
    // keep the list as it is.
    if (pDev->DevInf.Get_Dev01_Code() != kDioVezDev01 || !pEditFrame || pEditFrame->nIOType != 1) return;
    UI_Reset_DI_Axis_List();
    int code = 0;
    if (!Mon_Parse_Bracket_Code(cbDIOItem->currentText().toStdString(), code)) return;
    // These functions can be shared by the axes. The added entry stands behind the real axes, so
    // its index equals the axis count, which Dio_Setting_Word turns into axis 0.
    if (code == 1 || code == 2 || code == 0x21)
        cbDIaxis->addItem(dio_qs(IniCfg::Get_Caption(DIO_SECTION, "cbDIaxis3.Cap." + std::to_string(IniCfg::LangSW),
                                                     "[0] : Triaxial shared")));
}

void TDIO_F::bbWriteClick()
{
    try {
        // Before the first use of pDev: a click can still arrive after the device has been
        // removed.
        if (!Device_Alive()) return void(close());
        if (!pEditFrame) throw platform::app_error("The selected item of DI/DO is NULL!");
        TDIO_Item_Frame_Frame* row = pEditFrame;
        row->stCaption->setText(cbDIOItem->currentText());
        const int idx = row->nIOIndex;
        Dio_Setting_Input in;
        if (!Mon_Parse_Bracket_Code(cbDIOItem->currentText().toStdString(), in.code))
            throw platform::app_error("The chosen function has no code!");
        in.contact_a = rbA->isChecked();
        // An empty chooser reports -1, which counts as item 0: "CM" for the module and "N/A" for
        // the terminal.
        in.module_field = std::max(0, cbxDIO_DC->currentIndex());
        in.terminal = std::max(0, cbxDIO_BA->currentIndex());
        // Passed on unclamped: Dio_Setting_Word understands -1 and the entry behind the last axis
        // as shared by the axes.
        in.axis_item = cbDIaxis->currentIndex();
        in.axis_count = pDev->DevInf.Get_Axis_Count();
        const int32_t w = Dio_Setting_Word(in, pDev->DevInf);

        // The duplicates are looked for among words read afresh for the axes, not in the window's
        // own data set. When that read fails, the comparison is left out and the write goes on.
        C_DIO_DS_CAN all;
        if (all.Reload_DIO(pDev)) {
            bool found = false;
            std::vector<std::string> lines;
            bool checked = false;
            if (row->nIOType == 1) {
                checked = all.Check_All_DI_Value_Duplicate(pDev, nStation, idx, w, found, lines);
                if (!checked) MyShowMessage("Check DI item duplications failed!", "");
            } else if (row->nIOType == 2) {
                checked = all.Check_All_DO_Value_Duplicate(pDev, nStation, idx, w, found, lines);
                if (!checked) MyShowMessage("Check DO item duplications failed!", "");
            } else {
                MyShowMessage("Unknown DI/O type to check!", "");
            }
            if (checked && found) {
                std::string text;
                for (const auto& l : lines) {
                    text += l + "\n";
                    Add_Msg_Time(l);
                }
                if (Dlg_Msg_Detail_YesNo(IniCfg::Get_Msg("ALL", 90, "Do you want to continue?") + "\n" + text, "") != 6) {
                    // The caption was changed before the question. DIO_DS still holds the old
                    // word, so showing its texts again undoes that, and nothing has been sent to
                    // the drive.
                    if (row->nIOType == 1) row->Show_DI_Texts();
                    else row->Show_DO_Texts();
                    return;
                }
            }
        }
        int group = 2, index = 0;
        if (row->nIOType == 2) pDev->Get_DO_Para(idx, group, index);
        else pDev->Get_DI_Para(idx, group, index);
        // A warning, not a refusal: the write goes on after the box. The low byte of the word is
        // the function code.
        if (pDev->DIO_Check_DI_0x45(group, index, uint8_t(w & 0xFF))) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "DI Item-0x45 has to be set to DI%d to ensure immediate pulse inhibition.",
                          pDev->DI_ITEM_0x45_DI_IDX);
            // The number is put into the translated text by replacement, so that other percent
            // signs in a language file are not read as formats. A translation without "%d" gives
            // way to the English text.
            const std::string t = IniCfg::Get_Msg("ALL", 30, "DI Item-0x45 has to be set to DI%d to ensure immediate pulse inhibition.");
            std::string shown = buf;
            if (const size_t at = t.find("%d"); at != std::string::npos)
                shown = t.substr(0, at) + std::to_string(pDev->DI_ITEM_0x45_DI_IDX) + t.substr(at + 2);
            Dlg_Msg_Detail_Warning(shown, "");
        }
        const int st = pDIO_DS->nAXID;
        if (row->nIOType == 1) {
            // The drive comes first and the data set after it has accepted, so a refused write
            // doesn't leave the window showing a setting the drive lacks.
            if (!pDev->CMD_Write_DI_Value(st, idx, w))
                throw platform::app_error("Writting DI settings failed! :" + pDev->Get_Last_Error());
            pDIO_DS->Set_DI_Item(idx, w);
        } else if (row->nIOType == 2) {
            if (!pDev->CMD_Write_DO_Value(st, idx, w))
                throw platform::app_error("Writting DO settings failed! :" + pDev->Get_Last_Error());
            pDIO_DS->Set_DO_Item(idx, w);
        } else {
            throw platform::app_error("Unknown DIO type!");
        }
        // The parameter table gets the same word; CopyDiValueFromPara takes it from there when the
        // link is closed.
        pDev->PARA_Set_Value_Sync_DS(st, group, index, w, false);
        UI_Fresh_VCL_Caption();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "TDIO_F::bbWriteClick", "", 0);
        Add_Msg_Time(e.what());
        MyShowMessage(dio_msg(55, "Write Faled!") + " : \n\n" + e.what(), "");
    }
}

void TDIO_F::cbEnableDOClick()
{
    if (!pDev->DevInf.Is_Not_Gen1()) return;
    const bool t = cbEnableDO->isChecked();
    // The buttons follow the tick before the write, so they are already disabled if ending the
    // forcing fails.
    for (auto* r : vDO_Frames) r->btnSWControl->setEnabled(t);
    const size_t tab = size_t(Axis_Tab());
    if (t) {
        if (!pDev->CMD_write_para(nStation, 2, 8, kDioForcedMode)) throw platform::app_error(pDev->Get_Last_Error());
        // Noted after the drive has accepted forcing; when forcing ends, the note is cleared
        // before the write. A failed write in either direction leaves the axis noted as not
        // forced.
        bDOEnabled[tab] = true;
    } else {
        bDOEnabled[tab] = false;
        if (!pDev->CMD_write_para(nStation, 2, 8, kDioNormalMode)) throw platform::app_error(pDev->Get_Last_Error());
    }
}

void TDIO_F::cbKeepDIOClick()
{
    // Without an open APP.ini there is nowhere to keep the choice, and the tick works for this
    // window alone.
    if (!IniCfg::pAppIni) return;
    IniCfg::pAppIni->WriteInteger("DIO", "KeepDIO", cbKeepDIO->isChecked() ? 1 : 0);
    if (!IniCfg::pAppIni->UpdateFile()) throw platform::app_error("Saving APP.ini failed!");
}

void TDIO_F::CopyDiValueFromPara()
{
    if (!pDIO_DS) return;
    for (int i = 0; i < pDIO_DS->nDI_Size; ++i) {
        int g = 0, x = 0;
        if (!pDev->Get_DI_Para(i, g, x)) continue;
        // An item whose parameter can't be found keeps the word it had.
        if (auto* item = pDev->PARA_Get_Para_ByGPID(nStation, g, x)) pDIO_DS->pDI_Value[size_t(i)] = item->Get_Value_Raw();
    }
    for (int i = 0; i < pDIO_DS->nDO_Size; ++i) {
        int g = 0, x = 0;
        if (!pDev->Get_DO_Para(i, g, x)) continue;
        if (auto* item = pDev->PARA_Get_Para_ByGPID(nStation, g, x)) pDIO_DS->pDO_Value[size_t(i)] = item->Get_Value_Raw();
    }
}

void TDIO_F::UI_Fresh_DI_VCL()
{
    if (pDI_Header) {
        pDI_Header->Setup_Header(pDIO_DS && pDIO_DS->Get_DI_HW_Flag());
        // The level heading makes the header taller than at the rows' building: the rows
        // move below it, so the first one does not cover its lower line.
        const int H = Row_Height(), hH = pDI_Header->height();
        for (size_t i = 0; i < vDI_Frames.size(); ++i) vDI_Frames[i]->move(0, H * int(i) + hH);
        palDI->setFixedHeight(H * int(vDI_Frames.size()) + hH + 8);
    }
    // Bounded by both the data set's count and the built rows, as the two can differ while rows
    // are being freed or rebuilt.
    for (int i = 0; pDIO_DS && i < pDIO_DS->nDI_Size && size_t(i) < vDI_Frames.size(); ++i)
        vDI_Frames[size_t(i)]->Show_DI_Texts();
}

void TDIO_F::UI_Fresh_DO_VCL()
{
    for (int i = 0; pDIO_DS && i < pDIO_DS->nDO_Size && size_t(i) < vDO_Frames.size(); ++i)
        vDO_Frames[size_t(i)]->Show_DO_Texts();
}

void TDIO_F::UI_Init_Axis_VCL()
{
    // Other drives have no choice of axes here, so the tabs and the jog's axis ticks are put away.
    if (!pDev->DevInf.Is_Vez_Family()) {
        tcDIO_ValueAxis->hide();
        for (QCheckBox* c : {cbCH1, cbCH2, cbCH3, cbCH4}) c->hide();
        return;
    }
    const int n = pDev->DevInf.Get_Axis_Count();
    // With two axes X and Y appear, with three also Z, and with four U. A single axis needs no
    // ticks.
    cbCH1->setVisible(n > 1);
    cbCH2->setVisible(n > 1);
    cbCH3->setVisible(n > 2);
    cbCH4->setVisible(n > 3);
    // Removing and adding tabs moves the current index. Unblocked, that would run
    // tcDIO_ValueAxisChange on a half-built tab bar.
    QSignalBlocker block(tcDIO_ValueAxis);
    tcDIO_ValueAxis->show();
    while (tcDIO_ValueAxis->count()) tcDIO_ValueAxis->removeTab(0);
    const char* letters[] = {"X", "Y", "Z", "U"};
    // There are letters for four axes; the second bound keeps a larger count from reading past
    // them.
    for (int k = 0; k < n && k < 4; ++k) tcDIO_ValueAxis->addTab(QString("[") + letters[k] + "]");
}

void TDIO_F::UI_Enable_Jog_VCL(bool enable)
{
    // The tick for keeping the control status is switched along with the jog controls, so it can't
    // be changed without a link.
    for (QWidget* w : std::initializer_list<QWidget*>{edJogSpd, ckJogINV, bbJogP, bbJogN, cbKeepDIO, bbtSetServoON,
                                                       bbtSetServoOFF})
        w->setEnabled(enable);
}

// ---------------- control status, editor, station ----------------
bool TDIO_F::UI_Show_DIO_Control_Status()
{
    return guarded("UI_Show_DIO_Control_Status", [this] {
        for (int i = 0; i < pDIO_DS->nDI_Size && size_t(i) < vDI_Frames.size(); ++i) {
            auto* r = vDI_Frames[size_t(i)];
            // The status cell shows the software level from P4-07. It says nothing about the
            // terminal, whose level has its own cell further down.
            const bool on = pDIO_DS->Get_DI_P407_Bit(uint8_t(i));
            dio_status(r->stStatus, on ? "ON" : "Off", on ? kDioOnColour : kDioOffColour, on ? QColor(Qt::red) : kDioAqua);
            // P3-06 says whether the software controls this input. The switch button is usable
            // just then, since flipping a P4-07 bit has no effect on an input that follows its
            // terminal.
            const bool sw = pDIO_DS->Is_DI_P306_Bit_On(uint8_t(i));
            r->btnSWControl->setEnabled(sw);
            {
                QSignalBlocker block(r->cbxSWControl);   // the mark never runs the switching handler
                r->cbxSWControl->setChecked(sw);
            }
            if (pDIO_DS->Get_DI_HW_Flag()) {
                r->stDIHW->show();
                // The terminal's own level, shown for drives that report it; it can differ from
                // the status cell.
                const bool hi = pDIO_DS->Is_DI_HW_Bit_On(uint8_t(i));
                r->stDIHW->setText(hi ? "HIGHT" : "LOW");
                QPalette p = r->stDIHW->palette();
                p.setColor(QPalette::WindowText, hi ? QColor(Qt::darkGreen) : QColor(128, 0, 0));
                r->stDIHW->setPalette(p);
            }
        }
        for (int j = 0; j < pDIO_DS->nDO_Size && size_t(j) < vDO_Frames.size(); ++j) {
            auto* r = vDO_Frames[size_t(j)];
            // Outputs are shown from P4-09, while a click on their button changes P4-06, so the
            // cell shows what the drive reports and not what was asked for.
            const bool on = pDIO_DS->Is_DO_P409_Bit_On(uint8_t(j));
            dio_status(r->stStatus, on ? "ON" : "Off", on ? kDioOnColour : kDioOffColour, on ? QColor(Qt::red) : kDioAqua);
            // The buttons follow the forcing state noted for the axis on show, not that of the
            // other axes.
            r->btnSWControl->setEnabled(bDOEnabled[size_t(Axis_Tab())]);
        }
    });
}

void TDIO_F::UI_DIO_Item_OnClick(TDIO_Item_Frame_Frame* row)
{
    if (!cbEditDIO->isChecked() || !row) return;
    palEditor->raise();
    pEditFrame = row;
    const bool di = row->nIOType == 1;
    int count = 0;
    if (di) {
        palEditor->setParent(palDI);
        palEditor->setGeometry(0, row->y(), palDI->width(), row->height() + 3);
        lbEditName->setText("DI" + QString::number(row->nIOIndex + 1));
        count = pDev->HWC_Get_Max_DI_Count();
    } else {
        palEditor->setParent(palDO);
        palEditor->setGeometry(0, row->y(), palDO->width(), row->height());
        lbEditName->setText("DO" + QString::number(row->nIOIndex + 1));
        count = pDev->HWC_Get_Max_DO_Count();
    }
    // setParent hides a widget, so the editor has to be shown and raised again after it has moved
    // to the panel of its row.
    palEditor->show();
    palEditor->raise();
    palHiWord->setVisible(pDev->DevInf.Is_Kip_Family());
    // The window may not be on screen yet, so the panel's own hidden flag is asked, not isVisible.
    if (!palHiWord->isHidden()) {
        cbxDIO_BA->clear();
        // "N/A" takes index 0, so the index of an entry equals its terminal number. bbWriteClick
        // relies on this when it passes the index on as the terminal.
        cbxDIO_BA->addItem("N/A");
        for (int n = 1; n <= count; ++n)
            cbxDIO_BA->addItem(QString(di ? "DI" : "DO") + "-" + QString::number(n) + " in CN1");
        // A stored terminal beyond the drive's list shows as "N/A".
        const int b = pDIO_DS->Get_DIO_BA_Field(di ? 1 : 2, row->nIOIndex);
        cbxDIO_BA->setCurrentIndex(b >= 0 && b < cbxDIO_BA->count() ? b : 0);
    }
    cbDIOItem->clear();
    std::vector<std::string> list;
    if (di ? !pDev->Get_DI_Item_List(list) : !pDev->Get_DO_Item_List(list))
        ErrMsg::Log_Trace(di ? "Getting DI List failed" : "Getting DO List failed");
    for (const auto& t : list) cbDIOItem->addItem(dio_qs(t));
    const auto& words = di ? pDIO_DS->pDI_Value : pDIO_DS->pDO_Value;
    // A list shorter than the row's index counts as the word 0.
    const int32_t word = size_t(row->nIOIndex) < words.size() ? words[size_t(row->nIOIndex)] : 0;
    const bool g2 = pDev->DevInf.Is_Not_Gen1();
    const int code = g2 ? (word & 0xFF) : word % 100;
    // 0x2101 reads as axis 2, contact 1 and function 1; the first generation's 112 as contact 1
    // and function 12. Contact 1 is A, and other values show as B.
    const int contact = g2 ? (word >> 8) & 0xF : word / 100;
    const int axis = g2 ? (word >> 12) & 0xF : 0;
    (contact == 1 ? rbA : rbB)->setChecked(true);
    // Set to none first: after addItem the first entry is current, and a code that is not in the
    // list would look like that function.
    cbDIOItem->setCurrentIndex(-1);
    for (int k = 0; k < cbDIOItem->count(); ++k) {
        int c = 0;
        if (Mon_Parse_Bracket_Code(cbDIOItem->itemText(k).toStdString(), c) && c == code) {
            cbDIOItem->setCurrentIndex(k);
            break;
        }
    }
    if (pDev->DevInf.Get_Dev01_Code() == kDioVezDev01) {
        // Filled after the function has been chosen, because it reads the code from the chooser's
        // text to decide on the shared entry.
        UI_Fill_DI_Axis_List();
        // Axis 2 is item 1. Axis 0 stands for the shared setting and picks the last item, where
        // the shared entry is placed.
        cbDIaxis->setCurrentIndex(axis == 0 ? cbDIaxis->count() - 1 : axis - 1);
    }
}

bool TDIO_F::UI_Show_Device_Station()
{
    try {
        // The panel has two uses: tabs for the axes of the Vez family, and a station chooser for
        // the Kip family. Other drives hide it.
        if (pDev->DevInf.Is_Vez_Family()) {
            Panel2->show();
            Panel11->hide();
            return true;
        }
        if (!pDev->DevInf.Is_Kip_Family()) {
            Panel2->hide();
            return true;
        }
        Panel2->show();
        Panel11->show();
        cmbAxisSta->clear();
        std::vector<std::string> list;
        pDev->HWC_Get_All_DM_Axis_Text_List(list, false, false);
        for (const auto& t : list) cmbAxisSta->addItem(dio_qs(t));
        // The tree counts axes from 1 and the chooser from 0. A selection outside the list falls
        // back to the first entry.
        const int sel = pDev->Get_Selected_Tree_Axis() - 1;
        cmbAxisSta->setCurrentIndex(sel >= 0 && sel < cmbAxisSta->count() ? sel : 0);
        return true;
    } catch (...) {
        MyShowMessage("Showing device station failed!", "");
        return false;
    }
}

int32_t TDIO_F::Get_Device_Station()
{
    try {
        // Drives without axis tabs or a station chooser work on station 0. The Kip family takes
        // the number in brackets from the chosen text.
        int32_t st = 0;
        if (pDev->DevInf.Is_Vez_Family()) st = Axis_Tab();
        else if (pDev->DevInf.Is_Kip_Family() && !Mon_Parse_Bracket_Code(cmbAxisSta->currentText().toStdString(), st))
            throw platform::app_error("no station");
        // The window, the data set and the jog data must name the same station, so they change
        // together, after the look-up has succeeded.
        nStation = st;
        if (pDIO_DS) pDIO_DS->nAXID = st;
        JogDS.Set_AXID(st);
    } catch (...) {
        // A negative value for the callers to test. The data set and the jog data keep their
        // former station.
        nStation = -2;
        MyShowMessage("Getting device station failed!", "");
    }
    return nStation;
}

void TDIO_F::cmbAxisStaChange()
{
    guarded("cmbAxisStaChange", [this] {
        // A failed look-up reads nothing: the data set keeps its station.
        if (Get_Device_Station() < 0) return;
        // The two reads are tried one after the other: a failure of the first is reported and
        // doesn't keep the second or the refresh from running.
        if (!pDIO_DS->Read_DIO_Items()) MyShowMessage("Reading DI/DO parameters failed!", "");
        if (!pDIO_DS->Read_DIO_Control_Paras()) MyShowMessage("Reading DI/DO parameters failed!", "");
        pDev->Select_Axis_In_Tree(nStation);
        UI_Fresh_VCL_Caption();
    });
}

void TDIO_F::btnUpdateAxesClick()
{
    // Fills the chooser again and takes over the station it lands on. The DI/DO words are not read
    // here; that happens when the user picks an entry or activates the window.
    UI_Show_Device_Station();
    Get_Device_Station();
}
