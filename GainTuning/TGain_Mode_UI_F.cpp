/*
 * Runs the gain tuning window, which shows two views of one model held by the tuning page: the
 * values in the drive and the values the user edits. While the window is active and on line, a
 * timer asks the monitor thread for a cycle, and the notice posted back redraws the drive area and
 * the status fields on the user-interface thread. Upload copies the drive area into the user area;
 * download checks the user's fields, stores them in the model, writes them to the drive and reads
 * the drive area back. The page must exist before anything reads the model, and the thread must
 * end before the page is deleted.
 */
#include "GainTuning/TGain_Mode_UI_F.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/GainTuning_Messages.h"
#include "GainTuning/Gain_Area_Rules.h"
#include "GainTuning/TGainControl_F.h"
#include "GainTuning/TGain_Mode_UI_F_Value_Label.h"
#include "app/Drop_Down_Combo.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "Dashboard/GainTune_Rules.h"
#include "param/ParaM_Action_Options.h"
#include "param/TParaM_Form_F.h"
#include "platform/Clock.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "param/TFilter_F.h"
#include "platform/Error.h"
#include "platform/Qt_Message_Target.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <functional>
#include <cstring>

// The counters and the two colour flags are static, so windows of several devices share them: a
// refresh in one also flips the colour the next refresh in another will use.
int32_t TGain_Mode_UI_F::nMsg100_Count = 0;
int32_t TGain_Mode_UI_F::nMsg101_Count = 0;
int32_t TGain_Mode_UI_F::nShow_Count = 0;
int32_t TGain_Mode_UI_F::nTick_Count = 0;
bool TGain_Mode_UI_F::bUserAreaGreen = false;
bool TGain_Mode_UI_F::bDriveAreaGreen = false;

namespace {

const char* const gw_kSec = "Gain_Jog_Vel_F";
const char* const gw_kCls = "TGain_Mode_UI_F";
// The turning pictures are 0 to 7, stepped by (index + 1) % 8, so 8 and 9 lie outside the cycle.
// The next step leaves them by itself: 8 goes to 1 and 9 goes to 2.
constexpr int gw_kImageOff = 8;
constexpr int gw_kImageUnexpected = 9;

QString gw_qs(const std::string& s) { return QString::fromStdString(s); }

const QColor gw_kAreaGreen(0, 128, 0);
const QColor gw_kAreaBlue(0, 0, 255);

// A line edit repaints on every setText, also of the text it holds: the monitor's
// refreshes set only what changed.
void gw_renew_text(QLineEdit* e, const QString& text)
{
    if (e->text() != text) e->setText(text);
}

// An out-of-range reading is drawn red; its style sheet is renewed only when that changes.
void gw_renew_ink(QLabel* l, bool in_range)
{
    const QString ink = in_range ? QString() : QString("color: red");
    if (l->styleSheet() != ink) l->setStyleSheet(ink);
}

// setColor without a colour group sets the active, inactive and disabled groups alike, so the
// notch fields keep their ink while they are disabled.
void gw_set_ink(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// The drive area's values flip between green and blue on every monitor notice. Each of
// its labels holds both inks, in roles its plain text never uses otherwise, and a flip only
// chooses the role the text is drawn in: a palette set on every label at every notice cost
// more than painting them.
constexpr QPalette::ColorRole gw_kGreenInk = QPalette::Link;
constexpr QPalette::ColorRole gw_kBlueInk = QPalette::LinkVisited;

// Must run on a label before gw_choose_ink picks a role for it; otherwise the text would be drawn
// in the palette's ordinary link colours.
void gw_hold_inks(QLabel* l)
{
    QPalette p = l->palette();
    p.setColor(gw_kGreenInk, gw_kAreaGreen);
    p.setColor(gw_kBlueInk, gw_kAreaBlue);
    l->setPalette(p);
}

void gw_choose_ink(QLabel* l, QPalette::ColorRole ink)
{
    if (l->foregroundRole() == ink) return;
    l->setForegroundRole(ink);
    l->update();
}

void gw_log_400(const std::string& text, const char* method)
{
    ErrMsg::Log_Err(400, text, gw_kCls, std::string(gw_kCls) + "::" + method, 0);
}

// One row of the gain table: caption, the object names of the user's and the drive's field, and
// the slot that holds the value in the model. The row's position is also its index in lbGain,
// edGain and stGain. Other methods use fixed positions (3 is P2-04, 6 is P2-26, 7 is P2-49, 8 is
// P2-89), so rows can't be reordered or inserted without changing those too.
struct gw_Gain_Row {
    const char* label;
    const char* user;
    const char* drive;
    int slot;
};
constexpr gw_Gain_Row gw_kRows[] = {
    {"P1-37 :   =", "edP1_37", "stC1_37", 11}, {"P2-00 :   =", "edP2_00", "stC2_00", 0},
    {"P2-02 :   =", "edP2_02", "stC2_02", 2},  {"P2-04 :   =", "edP2_04", "stC2_04", 4},
    {"P2-06 :   =", "edP2_06", "stC2_06", 6},  {"P2-25 :   =", "edP2_25", "stC2_25", 9},
    {"P2-26 :   =", "edP2_26", "stC2_26", 10}, {"P2-49 :   =", "edP2_49", "stC2_49", 16},
    {"P2-89 :   =", "edP2_89", "stC2_89", 19},
};
// One notch filter: its panel's name, then parameter index and model slot for the frequency and
// for the depth. In each row the depth index follows the frequency index directly (23 and 24, 101
// and 102). Read_Drive_Panel_Initial_Pars relies on that when it fetches a pair with one read.
struct gw_Notch_Row {
    const char* panel;
    int freq_index, freq_slot, depth_index, depth_slot;
};
constexpr gw_Notch_Row gw_kNotchRows[] = {
    {"palNotch1", 23, 7, 24, 8},   {"palNotch2", 43, 12, 44, 13}, {"palNotch3", 45, 14, 46, 15},
    {"palNotch4", 98, 21, 99, 22}, {"palNotch5", 101, 23, 102, 24},
};

// Returns the widget in its own type, so a control can be made, named and stored in one
// expression.
template <class W>
W* gw_named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A control the caption loader re-captions from the window's section when it is activated.
template <class W>
W* gw_named(W* w, const char* vcl_class, const QString& name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// Before the drive panel takes its values from the device's parameter set: the set must
// have been read from the drive, and its group must hold the whole run. Otherwise the
// window says what it lacks in words, not as a bare capacity fault.
void gw_need_run(DEVICE_APP& dev, int axis, int group, int first, int count)
{
    if (!dev.Get_ParaM_MUnit(axis))
        throw platform::app_error("The drive's parameters have not been read yet! Read them with the Parameter Editor "
                                  "first: the gain window shows the drive's gains from them.");
    const int32_t capacity = dev.PARA_Get_Group_Capacity(axis, group);
    // The sum is taken in 64 bits so that it can't overflow. With a capacity of 90, a run of 95
    // from index 0 is refused, and the message names indexes 90 to 94, the part that is lacking. A
    // run that just fits, 95 of 95, passes.
    if (int64_t(first) + count > capacity) {
        // Only the part before the first dot or dash is shown, so a name like P2-00 becomes P2. A
        // name with neither is shown whole.
        const std::string group_name = dev.Get_Para_Name_Text(group, 0);
        throw platform::app_error("The drive has no " + dev.Get_Para_Name_Text(group, std::max(first, capacity)) +
                                  (count > 1 ? " to " + dev.Get_Para_Name_Text(group, first + count - 1) : "") +
                                  ": its group " + group_name.substr(0, group_name.find_first_of(".-")) + " holds " +
                                  std::to_string(capacity) + " parameters.");
    }
}
} // namespace

// ---------------- construction ----------------
TGain_Mode_UI_F::TGain_Mode_UI_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner)
{
    vcl::tag_form(this, "TGain_Mode_UI_F", "Gain_Mode_UI_F");
    setProperty("captionSection", QString(gw_kSec));
    // Qt deletes the window once a close is accepted, so it must be created with new and not be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    Build_Form();
    // Stays false until the last line, so an activation that arrives during construction returns
    // at once from FormActivate instead of using a page or thread that isn't there yet.
    bReady = false;
    move(10, 10);
    // A throw from the constructor skips the destructor's body. The members made so far are still
    // destroyed, and the QWidget base deletes the child widgets.
    if (!device) throw platform::app_error("The device is null!");
    pDevice = device;
    if (!device->Has_Axis()) throw platform::app_error("The device has no DM modules!");
    // Notices from the monitor and from other windows arrive here as platform messages. A message
    // number that is neither of the two is answered with 0 and has no effect.
    target_ = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
        if (m.msg == gaintuning::WM_GAIN_JOG) return MsgHdlr_GainJog(m.wparam, m.lparam);
        if (m.msg == WM_TOOL_FORMS_NOTIFY) return MsgHdlr_Notify_Function(m.wparam);
        return 0;
    });
    MonItem.Set_Device(device);
    // Makes the page that owns the model. The next call writes the drive's values into that model,
    // so the two can't change places.
    Create_GainTune_Page();
    Read_Drive_Panel_Initial_Pars();
    if (Get_Selected_AXID() < 0) throw platform::app_error("Getting device station failed!");
    Show_Drive_Panel_Pars();
    // The thread starts running at once, but its loop waits for the first request, and none is
    // made before the two pointers below are set.
    pMonThrd = std::make_unique<TGainMonThrd>(false);
    pMonThrd->pGainJog = pGainTunePage->pGainJog;
    pMonThrd->pMonItem = &MonItem;
    bReady = true;
}

// After a normal close the thread and the page are already gone. Both steps bear repeating:
// Stop_Monitor_Thread returns when there is no thread, and deleting a null pointer does nothing.
TGain_Mode_UI_F::~TGain_Mode_UI_F()
{
    // The thread reads the page's model: it ends before the page goes.
    Stop_Monitor_Thread();
    delete pGainTunePage;
    pGainTunePage = nullptr;
}

// Builds the widgets and connects their signals without touching the device, which the constructor
// checks only afterwards. Values that depend on the drive, such as the notch ranges, are
// placeholders here and are filled in later.
void TGain_Mode_UI_F::Build_Form()
{
    resize(1120, 735);
    setProperty("openSize", QSize(1120, 735));   // the main window's frame opens at it
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    // The panels need more height than a small screen's work area: they scroll.
    auto* scroll = gw_named(new QScrollArea(this), "scrGainPanels");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    top->addWidget(scroll);
    Splitter1 = gw_named(new QSplitter, "Splitter1");
    scroll->setWidget(Splitter1);
    Panel1 = gw_named(new QWidget(Splitter1), "Panel1");
    Panel1->setFixedWidth(370);
    // The layout is left empty for now: Create_GainTune_Page adds its page through
    // Panel1->layout(). The layout of tabSetting below serves the filter page in the same way.
    new QVBoxLayout(Panel1);
    auto* right = new QWidget(Splitter1);
    auto* rv = new QVBoxLayout(right);
    btnStatusBar = Image_Lists::Activity_Button(right, "btnStatusBar", "Turns while the drive is read");
    rv->addWidget(btnStatusBar);
    pgctlMethod = gw_named(new QTabWidget(right), "pgctlMethod");
    rv->addWidget(pgctlMethod);
    Splitter1->addWidget(Panel1);
    Splitter1->addWidget(right);

    tabOff_Line = gw_named(new QWidget, "TTabSheet", "tabOff_Line");
    tabSetting = gw_named(new QWidget, "TTabSheet", "tabSetting");
    new QVBoxLayout(tabSetting);
    tabTuningResult = gw_named(new QWidget, "TTabSheet", "tabTuningResult");
    pgctlMethod->addTab(tabOff_Line, "Off - line Computation");
    pgctlMethod->addTab(tabSetting, "Setting");
    pgctlMethod->addTab(tabTuningResult, "Tuning Result");
    pgctlMethod->setTabVisible(2, false);

    auto* off = new QVBoxLayout(tabOff_Line);
    // The transfers head the tab: below the areas and the notches they lay beyond a small
    // screen's work area, where only scrolling reached them.
    auto* buttons = new QHBoxLayout;
    bbDownloadUserArea = gw_named(new QPushButton("Download", tabOff_Line), "TBitBtn", "bbDownloadUserArea");
    bbUploadDriveArea = gw_named(new QPushButton("Upload", tabOff_Line), "TBitBtn", "bbUploadDriveArea");
    bbHelp = gw_named(new QPushButton("HELP", tabOff_Line), "TBitBtn", "bbHelp");
    bbHelp->setEnabled(false);
    buttons->addWidget(bbDownloadUserArea);
    buttons->addWidget(bbUploadDriveArea);
    buttons->addWidget(bbHelp);
    // The download's success is said where it was asked for, until the user area changes.
    imgDownloadOK = gw_named(new QLabel(QString::fromUtf8("\u2714 ") + "Downloaded to the drive", tabOff_Line),
                             "imgDownloadOK");
    imgDownloadOK->setStyleSheet("color: green");
    imgDownloadOK->hide();
    buttons->addWidget(imgDownloadOK);
    buttons->addStretch(1);
    off->addLayout(buttons);
    GridPanel1 = gw_named(new QWidget(tabOff_Line), "GridPanel1");
    auto* g1 = new QGridLayout(GridPanel1);
    stCalRlt = gw_named(new QLabel("Calculation", GridPanel1), "TStaticText", "stCalRlt");
    stDrvArea = gw_named(new QLabel("In Drive", GridPanel1), "TStaticText", "stDrvArea");
    g1->addWidget(stCalRlt, 0, 1);
    g1->addWidget(stDrvArea, 0, 2);
    // Grid row 0 holds the two headings, so gain i goes to row i + 1 and the bandwidth to the row
    // after the last gain.
    for (int i = 0; i < kGainRows; ++i) {
        lbGain[i] = new QLabel(gw_kRows[i].label, GridPanel1);
        g1->addWidget(lbGain[i], i + 1, 0);
        edGain[i] = gw_named(new QLineEdit(GridPanel1), gw_kRows[i].user);
        stGain[i] = gw_named(new Gain_Value_Label("---", GridPanel1), gw_kRows[i].drive);
        gw_hold_inks(stGain[i]);
        g1->addWidget(edGain[i], i + 1, 1);
        g1->addWidget(stGain[i], i + 1, 2);
    }
    g1->addWidget(new QLabel("Bandwidth", GridPanel1), kGainRows + 1, 0);
    stBW_P = gw_named(new QLabel("0", GridPanel1), "stBW_P");
    stBW_C = gw_named(new QLabel("0", GridPanel1), "stBW_C");
    g1->addWidget(stBW_P, kGainRows + 1, 1);
    g1->addWidget(stBW_C, kGainRows + 1, 2);
    // The two lists share grid row 8 with the text fields of P2-49 (gain 7, plus 1 for the
    // headings). Show_User_Panel_P249 decides which of the two kinds is visible.
    cbP249 = gw_named(new QComboBox(GridPanel1), "cbP249");
    cbCP249 = gw_named(new QComboBox(GridPanel1), "cbCP249");
    for (int n = 0; n < gainarea::kP249Items; ++n) {
        cbP249->addItem(gw_qs(gainarea::P2_049_Item_Text(n)));
        cbCP249->addItem(gw_qs(gainarea::P2_049_Item_Text(n)));
    }
    cbP249->hide();
    cbCP249->hide();
    g1->addWidget(cbP249, 8, 1);
    g1->addWidget(cbCP249, 8, 2);
    off->addWidget(GridPanel1);
    auto* p247 = new QGridLayout;
    p247->addWidget(new QLabel("P2.047.X :", tabOff_Line), 0, 0);
    auto* p247_list = gw_named(new Drop_Down_Combo(tabOff_Line), "TComboBox", "cbP247");
    p247_list->on_open = [this] { cbP247DropDown(); };
    p247_list->on_close = [this] { cbP247CloseUp(); };
    cbP247 = p247_list;
    // Called once by hand to give the list its closed width before it has ever been opened.
    cbP247CloseUp();
    // An item's position is its value: Show_User_Panel_P247 selects by the low four bits of P2-47,
    // and the download passes currentIndex back. New items must keep that order.
    cbP247->addItems({"0: Disable Auto Resonance Suppression Mode",
                      "1: Auto Resonance Suppression Mode 1[Non-continuous adjustment]", "2"});
    p247->addWidget(cbP247, 0, 1);
    lbP247_U = gw_named(new QLabel("P2.047.U :", tabOff_Line), "TLabel", "lbP247_U");
    cmbxP247_U = gw_named(new QComboBox(tabOff_Line), "TComboBox", "cmbxP247_U");
    // Here the position is not the value. CheckInput_User_Panel_Pars parses the number out of the
    // selected item's text, so the bracketed prefix must survive any rewording.
    cmbxP247_U->addItems({"[0]: Fast automatic resonance suppression, up to five notch filters",
                          "[2]: Slower but robust resonance suppression, up to two notch filters"});
    p247->addWidget(lbP247_U, 1, 0);
    p247->addWidget(cmbxP247_U, 1, 1);
    off->addLayout(p247);

    GridPanel2 = gw_named(new QWidget(tabOff_Line), "GridPanel2");
    auto* g2 = new QVBoxLayout(GridPanel2);
    for (int n = 0; n < kNotches; ++n) {
        palNotch[n] = gw_named(new QWidget(GridPanel2), gw_kNotchRows[n].panel);
        auto* g = new QGridLayout(palNotch[n]);
        const int idx[2] = {gw_kNotchRows[n].freq_index, gw_kNotchRows[n].depth_index};
        cbManualNF[n] = gw_named(new QCheckBox("Manual", palNotch[n]), "TCheckBox", "cbManualNF" + QString::number(n + 1));
        g->addWidget(cbManualNF[n], 0, 3);
        // clicked comes from the user only, not from setChecked. Code that ticks the box must
        // therefore call cbManualNFClick itself, as Show_User_Panel_P247 does.
        connect(cbManualNF[n], &QCheckBox::clicked, this, [this, n] { cbManualNFClick(n + 1); });
        for (int k = 0; k < 2; ++k) {
            // Index 23 gives P2_23, from which come the names edP2_23 for the user's field and,
            // with the leading P dropped, stC2_23 for the drive's.
            const QString p = QString("P2_%1").arg(idx[k], 2, 10, QChar('0'));
            edNotch[n][k] = gw_named(new QLineEdit(k == 0 ? "1000" : "0", palNotch[n]), "ed" + p);
            edNotch[n][k]->setEnabled(false);
            stNotch[n][k] = gw_named(new Gain_Value_Label("---", palNotch[n]), "stC" + p.mid(1));
            gw_hold_inks(stNotch[n][k]);
            lbNotchRange[n][k] = gw_named(new QLabel(k == 0 ? "Hz(50~5000)" : "dB(0~32)", palNotch[n]),
                                       "lbP2" + QString::number(idx[k]));
            g->addWidget(edNotch[n][k], k, 0);
            g->addWidget(stNotch[n][k], k, 1);
            g->addWidget(lbNotchRange[n][k], k, 2);
        }
        g2->addWidget(palNotch[n]);
    }
    off->addWidget(GridPanel2);

    grpbxStatusMonitor = gw_named(new QGroupBox("Status Monitoring", tabOff_Line), "TGroupBox", "grpbxStatusMonitor");
    auto* s = new QGridLayout(grpbxStatusMonitor);
    auto field = [&](int row, const char* label_name, const char* label, const char* unit, const char* name) {
        s->addWidget(gw_named(new QLabel(label, grpbxStatusMonitor), "TLabel", label_name), row, 0);
        auto* e = gw_named(new QLineEdit(grpbxStatusMonitor), name);
        e->setEnabled(false);
        s->addWidget(e, row, 1);
        s->addWidget(new QLabel(unit, grpbxStatusMonitor), row, 2);
        return e;
    };
    edSettingTime = field(0, "lbGainTime", "Settling Time", "ms", "edSettingTime");
    edMaxOvershoot = field(1, "lbMaxExPulse", "Max Overshoot", "PUU", "edMaxOvershoot");
    edMaxMotorCurrent = field(2, "lbMotorMaxCurrent", "Max Motor Current", "%", "edMaxMotorCurrent");
    s->addWidget(gw_named(new QLabel("Overload", grpbxStatusMonitor), "TLabel", "lbOverLoadFlag"), 3, 0);
    prgBarOverloadLevel = gw_named(new QProgressBar(grpbxStatusMonitor), "prgBarOverloadLevel");
    prgBarOverloadLevel->setRange(0, 100);
    prgBarOverloadLevel->setValue(0);
    s->addWidget(prgBarOverloadLevel, 3, 1);
    lbBarOverloadLevel = gw_named(new QLabel("0%", grpbxStatusMonitor), "lbBarOverloadLevel");
    s->addWidget(lbBarOverloadLevel, 3, 2);
    s->addWidget(gw_named(new QLabel("Servo Status", grpbxStatusMonitor), "TLabel", "lbServoStatus"), 4, 0);
    stServoStatus = gw_named(new QLabel("-----", grpbxStatusMonitor), "stServoStatus");
    stServoStatus->setAutoFillBackground(true);
    s->addWidget(stServoStatus, 4, 1);
    btnStatusBar2 = Image_Lists::Activity_Button(grpbxStatusMonitor, "btnStatusBar2", "Turns while the drive is read");
    s->addWidget(btnStatusBar2, 4, 2);
    Label2 = gw_named(new QLabel(grpbxStatusMonitor), "Label2");
    Label6 = gw_named(new QLabel(grpbxStatusMonitor), "Label6");
    Label8 = gw_named(new QLabel(grpbxStatusMonitor), "Label8");
    // columnCount is asked anew for each label and grows with each one added, so the three debug
    // labels land in columns 3, 4 and 5 and don't cover one another.
    for (QLabel* l : {Label2, Label6, Label8}) {
        s->addWidget(l, 5, s->columnCount());
        l->hide();
    }
    off->addWidget(grpbxStatusMonitor);
    off->addStretch(1);

    connect(bbDownloadUserArea, &QPushButton::clicked, this, [this] { bbDownloadUserAreaClick(); });
    connect(bbUploadDriveArea, &QPushButton::clicked, this, [this] { bbUploadDriveAreaClick(); });
    // textEdited fires for typing but not for setText. Refreshes from the monitor or the model
    // thus neither recompute the bandwidth here nor hide the download mark below.
    connect(edGain[3], &QLineEdit::textEdited, this, [this] { edP2_04Change(); });
    for (QLineEdit* e : edGain) connect(e, &QLineEdit::textEdited, imgDownloadOK, &QWidget::hide);
    for (int n = 0; n < kNotches; ++n)
        for (QLineEdit* e : edNotch[n]) connect(e, &QLineEdit::textEdited, imgDownloadOK, &QWidget::hide);
    // Created stopped, with a period of one second. Enable_Background_Monitor alone starts and
    // stops it.
    TimerServoStatus = new Vcl_Timer(this, 1000, false);
    connect(TimerServoStatus, &Vcl_Timer::Timer, this, [this] { TimerServoStatusTimer(); });
    connect(pgctlMethod, &QTabWidget::currentChanged, this, [this] { pgctlMethodChange(); });
}

TGain_Mode_UI_F* TGain_Mode_UI_F::Of_Device(const DEVICE_APP* device)
{
    // The cast gives null both when the registry returns no window and when it returns one of
    // another type, so callers must test the result.
    return dynamic_cast<TGain_Mode_UI_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::Gain_Mode_UI));
}

// Before the constructor has made the target there is nothing to post to, and the answer is
// NO_TARGET.
platform::MsgHandle TGain_Mode_UI_F::Handle() const { return target_ ? target_->handle() : platform::NO_TARGET; }

// False without a device, without a link or with a closed link, so callers need no null tests of
// their own.
bool TGain_Mode_UI_F::On_Line() const
{
    BASE_COMM* link = pDevice ? pDevice->Get_Comm() : nullptr;
    return link && link->Is_Open();
}

// The index comes by reference because each of the two activity buttons counts its own picture;
// the next step is worked out from the stored value.
void TGain_Mode_UI_F::Set_Status_Image(QToolButton* button, int& index, int value)
{
    index = value;
    imgStatus_.Show(button, value);
}

// ---------------- pages ----------------
bool TGain_Mode_UI_F::Create_GainTune_Page()
{
    try {
        // The page is made once and kept; a later call only links it to the device again and shows
        // it.
        if (!pGainTunePage) {
            pGainTunePage = new TScope_Page_GainTune_F(Panel1, pDevice);
            Panel1->layout()->addWidget(pGainTunePage);
        }
        pGainTunePage->Setup_Link_Device(this, pDevice, Panel1->width());
        pGainTunePage->show();
        return true;
    } catch (const platform::app_error&) {
        MyShowMessage("Showing device station failed!", "");
    } catch (...) {
        gw_log_400("UNKE", "Create_GainTune_Page");
    }
    return false;
}

bool TGain_Mode_UI_F::Create_Filter_Page()
{
    try {
        if (!pFilterPage) {
            // Made on the first visit to the Setting tab, with the axis selected at that moment.
            // Later visits reuse the same page and only activate it again.
            pFilterPage = new TFilter_F(tabSetting, pDevice, Get_Selected_AXID());
            tabSetting->layout()->addWidget(pFilterPage);
        }
        if (pGainTunePage) pGainTunePage->Setup_Link_Device(this, pDevice, Panel1->width());
        pFilterPage->show();
        pFilterPage->FormActivate();
        return true;
    } catch (const platform::app_error&) {
        MyShowMessage("Showing device station failed!", "");
    } catch (...) {
        gw_log_400("UNKE", "Create_Filter_Page");
    }
    return false;
}

void TGain_Mode_UI_F::pgctlMethodChange()
{
    if (pgctlMethod->currentWidget() == tabSetting) Create_Filter_Page();
}

// Without a page the answer is 0, not a negative number, which the constructor treats as a failure
// to find the station.
int TGain_Mode_UI_F::Get_Selected_AXID() { return pGainTunePage ? pGainTunePage->Get_Selected_AXID() : 0; }

// ---------------- what other windows call ----------------
bool TGain_Mode_UI_F::Read_Status_Paras()
{
    if (pGainTunePage) pGainTunePage->Do_Upload_Pars_To_Control_Panel();
    return true;
}

void TGain_Mode_UI_F::Set_JR_Text(const QString& text)
{
    if (pGainTunePage) pGainTunePage->Set_JR_Text(text);
}

bool TGain_Mode_UI_F::Set_Monitor_Axis(int axis)
{
    MonItem.Set_Axis(axis);
    // Asks for a cycle right away, so the new axis needn't wait for the next timer tick.
    if (pMonThrd) pMonThrd->Set_Read_Event();
    return true;
}

bool TGain_Mode_UI_F::Set_Monitor_Gain_Mode(int index)
{
    // Holds only until the monitor's next read of P2-32 replaces it.
    MonItem.nGainMode = index;
    return true;
}

// ---------------- activation and the monitor ----------------
void TGain_Mode_UI_F::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Qt sends this event on both gaining and losing activation, so isActiveWindow tells which of
    // the two it was. The monitor's timer is started on the one and stopped on the other.
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

void TGain_Mode_UI_F::FormActivate()
{
    if (!bReady) return;
    try {
        selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, gw_kSec);
        setWindowTitle(gw_qs(IniCfg::Get_Caption(gw_kSec, "Cap", "Gain Tuning") + pDevice->Get_Dev_Title_Text()));
        Enable_Background_Monitor(true);
        if (pGainTunePage) {
            pGainTunePage->Refresh_Page();
            pGainTunePage->Lang_Update();
        }
        if (pFilterPage) pFilterPage->FormActivate();
    } catch (const std::exception&) {
        const int err = errno;
        MyShowMessage("Gain Form init. fail!<br>GetLastError()=" + std::to_string(err) + ":" + std::strerror(err), "");
    }
}

void TGain_Mode_UI_F::FormDeactivate()
{
    try {
        Enable_Background_Monitor(false);
    } catch (const std::exception& e) {
        gw_log_400(e.what(), "FormDeactivate");
    }
}

// Switches the timer only. The thread stays alive waiting for requests, and a cycle already asked
// for still runs to its end and posts its notice after the monitor was switched off.
void TGain_Mode_UI_F::Enable_Background_Monitor(bool on)
{
    try {
        if (!on) {
            TimerServoStatus->Set_Enabled(false);
        } else if (pDevice->Is_Scope_Running()) {
            TimerServoStatus->Set_Enabled(false);
            Add_Msg_Time("Background monitor is not enabled due to Scope is running!");
        } else {
            // With the link closed the timer isn't started, so a window activated off line stays
            // idle until something enables the monitor again.
            TimerServoStatus->Set_Enabled(On_Line());
        }
        Set_Status_Image(btnStatusBar, nStatusImage, gw_kImageOff);
        Set_Status_Image(btnStatusBar2, nStatusImage2, gw_kImageOff);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TGain_Mode_UI_F::TimerServoStatusTimer()
{
    try {
        // The timer is left running when the link closes: each tick clears the servo field and
        // returns, and the first tick after the link reopens asks for a cycle again.
        if (!On_Line()) {
            Set_Status_Image(btnStatusBar, nStatusImage, gw_kImageOff);
            Set_Status_Image(btnStatusBar2, nStatusImage2, gw_kImageOff);
            stServoStatus->setStyleSheet("");
            stServoStatus->setText("");
            return;
        }
        if (bDetailDebug) {
            Label6->show();
            Label6->setText(QString::asprintf("Ax[%d] %d", int(MonItem.nAxis.load()), int(nTick_Count)));
            ++nTick_Count;
        }
        if (pMonThrd) {
            // This window needs the servo state, P1-44, P1-45 and P2-32, which the second flag
            // turns on. The first flag leaves out the notch, vibration and tuning progress reads,
            // which it doesn't show.
            pMonThrd->Set_Read_Items(false, true);
            // The notice's target and number are stored before the request, so the cycle it starts
            // already knows where to post.
            pMonThrd->hNotifyWnd = Handle();
            pMonThrd->nNotifyMsg = gaintuning::WM_GAIN_JOG;
            pMonThrd->nState = TGainMonThrd::kRun;
            pMonThrd->Set_Read_Event();
        }
        Set_Status_Image(btnStatusBar2, nStatusImage2, (nStatusImage2 + 1) % 8);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Scales a reading by P1-45 / P1-44: 50 with 128 and 10 gives 6400 / 10 = 640. The first factor is
// widened before the multiplication, since 100000 x 100000 doesn't fit 32 bits. The division drops
// the fraction, so 5 x 1 / 2 gives 2. A divisor of 0 counts as 1.
int64_t TGain_Mode_UI_F::Overshoot_PUU(int32_t overshoot, int32_t p1_045, int32_t p1_044)
{
    if (p1_044 == 0) p1_044 = 1;
    return int64_t(overshoot) * p1_045 / p1_044;
}

// Draws what the worker left in the status record and in the model. The fields are loaded one at a
// time, so a cycle that runs meanwhile can make a single refresh show values of two cycles.
void TGain_Mode_UI_F::Show_Thread_Mon_Gain_Data()
{
    try {
        if (bDetailDebug) {
            ++nShow_Count;
            Label2->show();
            Label2->setText(QString::number(nShow_Count) + ": ");
        }
        Show_Drive_Panel_Pars();
        if (pGainTunePage) pGainTunePage->Refresh_Cmd_Response();
        gw_renew_text(edSettingTime, QString::number(MonItem.nSettlingTime.load()));
        gw_renew_text(edMaxOvershoot,
                      QString::number(Overshoot_PUU(MonItem.nMaxOvershoot, MonItem.nP1_045, MonItem.nP1_044)));
        gw_renew_text(edMaxMotorCurrent, QString::number(MonItem.nMaxMotorCurrent.load()));
        const gaintune::Bar_Reading overload = gaintune::Bar_Of(MonItem.nOverloadLevel.load(), 0, 100, "%");
        prgBarOverloadLevel->setValue(overload.position);
        if (lbBarOverloadLevel->text() != gw_qs(overload.text)) lbBarOverloadLevel->setText(gw_qs(overload.text));
        gw_renew_ink(lbBarOverloadLevel, overload.in_range);
        // A style sheet is costly to apply: only a change of the servo state renews it.
        const bool on = MonItem.bServoOn;
        const QString servo = on ? "Servo ON" : "Servo OFF";
        // The shown text serves as the remembered state. An off-line tick sets it to empty, so the
        // first notice after reconnecting differs from it and applies text and colour again.
        if (stServoStatus->text() != servo) {
            stServoStatus->setText(servo);
            stServoStatus->setStyleSheet(on ? "color: white; background-color: green"
                                            : "color: white; background-color: red");
        }
        if (pGainTunePage) {
            pGainTunePage->UI_Update_Gain_Mode_Items(false);
            pGainTunePage->UI_Show_Frequency_Response_Level(true);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    } catch (...) {
        gw_log_400("Fatal Error!", "Show_Thread_Mon_Gain_Data");
    }
}

// Handles what the monitor and the panel post. kMonCycleDone redraws from the record; kPanelJLText
// carries a value in tenths in lparam, so 125 is shown as 12.5 in the P1-37 field, while the page
// gets the whole number.
intptr_t TGain_Mode_UI_F::MsgHdlr_GainJog(uintptr_t wparam, intptr_t lparam)
{
    try {
        Set_Status_Image(btnStatusBar, nStatusImage, (nStatusImage + 1) % 8);
        if (wparam == gaintuning::kMonCycleDone) {
            ++nMsg100_Count;
            // A notice posted before the thread was stopped can still be in the queue when the
            // thread is gone; it is counted but draws nothing.
            if (pMonThrd) Show_Thread_Mon_Gain_Data();
        } else if (wparam == gaintuning::kPanelJLText) {
            ++nMsg101_Count;
            edGain[0]->setText(QString::number(lparam / 10.0));
            // repaint draws at once, where update would wait for the event loop to come round.
            edGain[0]->repaint();
            if (pGainTunePage) pGainTunePage->Show_JR_Value(int32_t(lparam));
        } else {
            // Any code not handled above ends here, the monitor's kMonPaused among them.
            Set_Status_Image(btnStatusBar, nStatusImage, gw_kImageUnexpected);
        }
        // The servo state the monitor last recorded for the page's axis: a notice comes
        // once a cycle, and asking the drive here would keep the UI thread on the link.
        if (pGainTunePage) {
            // Off line the field is closed for editing. On line the recorded servo state counts
            // only if it was read for the page's axis: with the page on axis 1 and a record of
            // axis 0, the field stays as it was until a cycle has read axis 1.
            if (!On_Line())
                pGainTunePage->Show_P2_94_Editable(false);
            else if (MonItem.nServoAxis.load(std::memory_order_acquire) == pGainTunePage->nAxis)
                pGainTunePage->Show_P2_94_Editable(MonItem.bServoOn.load());
        }
        // Visibility is applied anew on each notice, with the mode last given to
        // Show_User_Fields_Of_Mode, so changes in the model or the page's control type show up
        // without a call of their own.
        Show_User_Fields_Of_Mode(nLastGainMode);
        if (bDetailDebug) {
            Label8->show();
            Label8->setText(QString("MsgHdlr Cnt(A, B)=%1, %2").arg(nMsg100_Count).arg(nMsg101_Count));
        }
    } catch (const std::exception& e) {
        gw_log_400(e.what(), "MsgHdlr_GainJog");
    }
    return 0;
}

intptr_t TGain_Mode_UI_F::MsgHdlr_Notify_Function(uintptr_t wparam)
{
    try {
        Add_Msg_Time("TGain_Mode_UI_F Got NOTIFY");
        // Only code 801, and only while the scope is running, stops the monitor; any other code is
        // just logged.
        if (wparam == 801 && pDevice->Is_Scope_Running()) Enable_Background_Monitor(false);
    } catch (const std::exception& e) {
        gw_log_400(e.what(), "MsgHdlr_Notify_Function");
    }
    return 0;
}

// ---------------- closing ----------------
void TGain_Mode_UI_F::Stop_Monitor_Thread()
{
    if (!pMonThrd) return;
    // No cycle still running may post to a window that is going.
    pMonThrd->hNotifyWnd = platform::NO_TARGET;
    pMonThrd->nNotifyMsg = 0;
    // Joins the worker, so the calling thread waits for a cycle in progress. Once it returns,
    // nothing on the worker uses the model or MonItem any more.
    pMonThrd->Stop();
    pMonThrd.reset();
}

void TGain_Mode_UI_F::closeEvent(QCloseEvent* e)
{
    // Qt can deliver more than one close event, and the flag makes the teardown run once. The
    // order matters: the timer stops so that no new cycle is requested, the thread ends, and only
    // then does the page go, with the model the thread was reading.
    if (!bClosed) {
        bClosed = true;
        Enable_Background_Monitor(false);
        Stop_Monitor_Thread();
        delete pGainTunePage;
        pGainTunePage = nullptr;
        delete pFilterPage;
        pFilterPage = nullptr;
        // The device's registry must drop the window here, because accepting the event lets Qt
        // delete it.
        if (pDevice) pDevice->Remove_Form(Device_Form_Kind::Gain_Mode_UI);
    }
    e->accept();
}

// ---------------- the areas ----------------
void TGain_Mode_UI_F::Read_Drive_Panel_Initial_Pars()
{
    C_GAINJOG& m = *pGainTunePage->pGainJog;
    // A negative axis, meaning none is selected, is read as axis 0.
    const int ax = std::max(0, pGainTunePage->nAxis);
    int32_t v = 0;
    gw_need_run(*pDevice, ax, 1, 37, 1);
    if (!pDevice->PARA_Get_Value_N_Sync_DS(ax, 1, 37, 1, &v, nullptr)) throw platform::app_error(pDevice->Get_Last_Error());
    m.Set_Drive_Panel_Para_Value(ax, 11, v);
    // Room for P2-00 to P2-94, fetched in one read. Every index in the table below must therefore
    // stay under 95.
    int32_t p2[95] = {};
    gw_need_run(*pDevice, ax, 2, 0, 95);
    if (!pDevice->PARA_Get_Value_N_Sync_DS(ax, 2, 0, 95, p2, nullptr)) throw platform::app_error(pDevice->Get_Last_Error());
    // Pairs of parameter index and model slot: {32, 27} puts P2-32 into slot 27. The first two
    // notch filters (23, 24, 43, 44) are included, which is why the loop after it starts with the
    // third.
    const std::pair<int, int> take[] = {{32, 27}, {0, 0}, {2, 2}, {4, 4}, {6, 6}, {25, 9}, {26, 10}, {49, 16},
                                        {89, 19}, {94, 25}, {23, 7}, {24, 8}, {43, 12}, {44, 13}};
    for (auto [index, slot] : take) m.Set_Drive_Panel_Para_Value(ax, slot, p2[index]);
    // The low four bits give the number of filters: 0x14 means 4, which shows the third and fourth
    // panel and hides the fifth. The first two panels are not touched, whatever the count.
    const int notches = pDevice->Spec_Tune.Notch_Size & 0xF;
    for (int n = 2; n < kNotches; ++n) {
        palNotch[n]->setVisible(notches > n);
        if (notches <= n) continue;
        // A failed read here is only logged and the loop goes on to the next filter, while a
        // failure of the reads above ends the method with an exception.
        int32_t pair[2] = {};
        if (pDevice->PARA_Get_Value_N_Sync_DS(ax, 2, gw_kNotchRows[n].freq_index, 2, pair, nullptr)) {
            m.Set_Drive_Panel_Para_Value(ax, gw_kNotchRows[n].freq_slot, pair[0]);
            m.Set_Drive_Panel_Para_Value(ax, gw_kNotchRows[n].depth_slot, pair[1]);
        } else {
            Add_Msg_Time(pDevice->Get_Last_Error());
        }
    }
    // The user's half of the model starts out equal to the drive's half. The edit fields
    // themselves are filled by Show_User_Panel_Pars.
    m.Copy_Paras_From_Drive_To_User_Panel(ax);
    Show_Notch_Range_Labels();
}

void TGain_Mode_UI_F::Show_Notch_Range_Labels()
{
    const int ax = std::max(0, pGainTunePage ? pGainTunePage->nAxis : 0);
    for (int n = 0; n < kNotches; ++n) {
        // The device's own limits replace the range texts that Build_Form put in as placeholders.
        lbNotchRange[n][0]->setText(gw_qs("Hz(" + pDevice->PARA_Get_Value_Range_Text(ax, 2, gw_kNotchRows[n].freq_index) + ")"));
        lbNotchRange[n][1]->setText(
            gw_qs("-dB(" + pDevice->PARA_Get_Value_Range_Text(ax, 2, gw_kNotchRows[n].depth_index) + ")"));
    }
}

void TGain_Mode_UI_F::Toggle_User_Panel_Color()
{
    // The ink changes at every fill, so a refresh can be seen even when all the values stayed the
    // same.
    bUserAreaGreen = !bUserAreaGreen;
    const QColor& c = bUserAreaGreen ? gw_kAreaGreen : gw_kAreaBlue;
    for (QLineEdit* e : edGain) gw_set_ink(e, QPalette::Text, c);
    for (auto& pair : edNotch)
        for (QLineEdit* e : pair) gw_set_ink(e, QPalette::Text, c);
}

void TGain_Mode_UI_F::Toggle_Drive_Panel_Color()
{
    bDriveAreaGreen = !bDriveAreaGreen;
    const QPalette::ColorRole ink = bDriveAreaGreen ? gw_kGreenInk : gw_kBlueInk;
    for (QLabel* l : stGain) gw_choose_ink(l, ink);
    for (auto& pair : stNotch)
        for (QLabel* l : pair) gw_choose_ink(l, ink);
}

// Redraws the drive area from the model without asking the drive, so the model must have been
// refreshed first, by the monitor or by Read_Drive_Panel_Pars. Without a page it draws nothing and
// returns false.
bool TGain_Mode_UI_F::Show_Drive_Panel_Pars()
{
    if (!pGainTunePage) return false;
    Toggle_Drive_Panel_Color();
    C_GAINJOG& m = *pGainTunePage->pGainJog;
    const int ax = pGainTunePage->nAxis;
    for (int i = 0; i < kGainRows; ++i) stGain[i]->setText(gw_qs(m.Get_Drive_Panel_Para_Value_String(ax, gw_kRows[i].slot)));
    stBW_C->setText(QString::number(m.Get_Drive_Panel_Para_Bandwith(ax)));
    for (int n = 0; n < kNotches; ++n) {
        stNotch[n][0]->setText(gw_qs(m.Get_Drive_Panel_Para_Value_String(ax, gw_kNotchRows[n].freq_slot)));
        stNotch[n][1]->setText(gw_qs(m.Get_Drive_Panel_Para_Value_String(ax, gw_kNotchRows[n].depth_slot)));
    }
    // The value of P2-49 is the item's position. The list is kept current even while hidden, since
    // Copy_Drive_Panel_Gains_To_User_Panel copies its selection.
    cbCP249->setCurrentIndex(int(m.Get_Drive_Panel_Para_Value(ax, 16)));
    // The user area follows the drive for every notch filter not set by hand.
    for (int n = 0; n < kNotches; ++n)
        if (!cbManualNF[n]->isChecked())
            for (int k = 0; k < 2; ++k) gw_renew_text(edNotch[n][k], stNotch[n][k]->text());
    // Rows 0, 5 and 7 are P1-37, P2-25 and P2-49, the gains entered with a decimal place: 12.5
    // becomes 12,5. The other rows are whole numbers and have no point to replace.
    if (IniCfg::Is_Decimal_Comma())
        for (int i : {0, 5, 7}) stGain[i]->setText(stGain[i]->text().replace('.', ','));
    return true;
}

bool TGain_Mode_UI_F::Show_User_Panel_Pars(C_GAINJOG* model)
{
    if (!model || !pGainTunePage) return false;
    Toggle_User_Panel_Color();
    const int ax = pGainTunePage->nAxis;
    for (int i = 0; i < kGainRows; ++i) edGain[i]->setText(gw_qs(model->Get_User_Panel_Para_Value_String(ax, gw_kRows[i].slot)));
    stBW_P->setText(QString::number(model->Get_User_Panel_Para_Bandwith(ax)));
    // Must come before the comma step, because it writes the text of row 7 again and would bring
    // the decimal point back.
    Show_User_Panel_P249(model);
    if (IniCfg::Is_Decimal_Comma())
        for (int i : {0, 5, 7}) edGain[i]->setText(edGain[i]->text().replace('.', ','));
    for (int n = 0; n < kNotches; ++n) {
        edNotch[n][0]->setText(gw_qs(model->Get_User_Panel_Para_Value_String(ax, gw_kNotchRows[n].freq_slot)));
        edNotch[n][1]->setText(gw_qs(model->Get_User_Panel_Para_Value_String(ax, gw_kNotchRows[n].depth_slot)));
    }
    return true;
}

void TGain_Mode_UI_F::Show_User_Fields_Of_Mode(int index)
{
    // Remembered so that the message handler can apply the same mode again on the next notice.
    nLastGainMode = index;
    Update_User_Panel_Layout(index);
}

void TGain_Mode_UI_F::Update_User_Panel_Layout(int mode)
{
    if (!pGainTunePage) return;
    C_GAINJOG& m = *pGainTunePage->pGainJog;
    // On these drives P2-49 is chosen from a list, so its text fields are hidden along with the
    // whole P2-89 row. The mode and the control type are not looked at.
    if (m.Is_Tav_Generation()) {
        for (QWidget* c : {static_cast<QWidget*>(lbGain[8]), static_cast<QWidget*>(edGain[8]),
                           static_cast<QWidget*>(stGain[8]), static_cast<QWidget*>(edGain[7]),
                           static_cast<QWidget*>(stGain[7])})
            c->hide();
    } else {
        // P2-26 and P2-89 exclude each other: two-dimensional control enables the P2-89 row and
        // disables the P2-26 row, and otherwise the reverse. This is more than looks, because
        // CheckInput_User_Panel_Pars reads the labels' enabled state to mark which parameters are
        // in use.
        const bool two_dim = pGainTunePage->bTwo_Dim_Control;
        for (QWidget* c : {static_cast<QWidget*>(lbGain[6]), static_cast<QWidget*>(edGain[6]),
                           static_cast<QWidget*>(stGain[6])})
            c->setEnabled(!two_dim);
        for (QWidget* c : {static_cast<QWidget*>(lbGain[8]), static_cast<QWidget*>(edGain[8]),
                           static_cast<QWidget*>(stGain[8])})
            c->setEnabled(two_dim);
        // Mode 0 shows the user area and the transfer buttons, and modes 1 to 4 hide them. Any
        // other number, such as -1, leaves them as they are.
        if (mode >= 0 && mode <= 4) {
            const bool shown = mode == 0;
            // The download mark is not in this list: it may be hidden with the area but must not
            // appear just because the area does.
            QList<QWidget*> area = {stCalRlt, bbDownloadUserArea, bbUploadDriveArea, cbP247, stBW_P};
            for (QCheckBox* b : cbManualNF) area << b;
            for (QLineEdit* e : edGain) area << e;
            for (int n = 0; n < kNotches; ++n) area << edNotch[n][0] << edNotch[n][1];
            for (QWidget* c : area) c->setVisible(shown);
            if (!shown) imgDownloadOK->hide();
        }
        // Has to follow the mode step, which shows every user field in mode 0, the one of P2-89
        // included. A drive without that parameter gets the row hidden again here.
        const bool hidden89 = pDevice->Spec_Tune.P2_89_Hidden;
        lbGain[8]->setVisible(!hidden89);
        stGain[8]->setVisible(!hidden89);
        edGain[8]->setVisible(!hidden89 && mode == 0);
    }
    lbP247_U->setVisible(m.Is_Kip_Drive());
    cmbxP247_U->setVisible(m.Is_Kip_Drive());
}

void TGain_Mode_UI_F::Take_Drive_P2_047(int32_t value) { Show_User_Panel_P247(value); }

void TGain_Mode_UI_F::Show_User_Panel()
{
    if (pGainTunePage) Show_User_Panel_Pars(pGainTunePage->pGainJog);
}

void TGain_Mode_UI_F::Grey_Status_Shapes()
{
    Set_Status_Image(btnStatusBar, nStatusImage, gw_kImageOff);
    Set_Status_Image(btnStatusBar2, nStatusImage2, gw_kImageOff);
}

// Shows P2-49 either as lists or as text fields, never both, since they share a grid cell, and
// then fills the one in use from slot 16. The page must exist; the caller has checked that.
void TGain_Mode_UI_F::Show_User_Panel_P249(C_GAINJOG* model)
{
    const int ax = pGainTunePage->nAxis;
    const bool tav = model->Is_Tav_Generation();
    cbP249->setVisible(tav);
    cbCP249->setVisible(tav);
    edGain[7]->setVisible(!tav);
    stGain[7]->setVisible(!tav);
    if (tav)
        cbP249->setCurrentIndex(int(model->Get_User_Panel_Para_Value(ax, 16)));
    else
        edGain[7]->setText(gw_qs(model->Get_User_Panel_Para_Value_String(ax, 16)));
}

// Spreads P2-47 over its controls. For 0x2031 the low digit 1 selects the second mode, bits 4 and
// 5 tick the first two manual boxes, and the nonzero top digit selects the second item of
// cmbxP247_U. The five boxes use bits 4 to 8.
void TGain_Mode_UI_F::Show_User_Panel_P247(int32_t value)
{
    const int x = value & 0xF;
    // A digit beyond the list, such as 3 with three items, clears the selection instead of showing
    // a wrong mode.
    cbP247->setCurrentIndex(x < cbP247->count() ? x : -1);
    for (int n = 0; n < kNotches; ++n) {
        cbManualNF[n]->setChecked((value >> (4 + n)) & 1);
        cbManualNFClick(n + 1);
    }
    cmbxP247_U->setCurrentIndex((value & 0xF000) ? 1 : 0);
}

// The items' texts are long: the list is wider while it is open.
void TGain_Mode_UI_F::cbP247DropDown() { cbP247->setFixedWidth(360); }

void TGain_Mode_UI_F::cbP247CloseUp() { cbP247->setFixedWidth(290); }

// The tag counts from 1, the arrays from 0, and a tag outside 1 to 5 is ignored. Clearing a box
// disables its two fields, and the next refresh of the drive area overwrites what was typed in
// them.
void TGain_Mode_UI_F::cbManualNFClick(int tag)
{
    if (tag < 1 || tag > kNotches) return;
    const bool on = cbManualNF[tag - 1]->isChecked();
    edNotch[tag - 1][0]->setEnabled(on);
    edNotch[tag - 1][1]->setEnabled(on);
}

void TGain_Mode_UI_F::edP2_04Change()
{
    // No exception leaves a slot: a text that is no integer shows the standard error box.
    const QString t = edGain[3]->text().trimmed();
    // An empty field is no error, since it occurs in the middle of typing; the bandwidth is just
    // blanked. With text that is not a number the last bandwidth stays on show.
    if (t.isEmpty()) {
        stBW_P->clear();
        return;
    }
    const auto v = gaintune::Parse_Int32(t.toStdString());
    if (!v) {
        MyShowMessage_Dlg("'" + t.toStdString() + "' is not a valid integer value");
        return;
    }
    // Divides by roughly two pi and adds 0.5 before cutting off the fraction, which rounds a
    // positive value: 100 / 6.28 = 15.92, plus 0.5 is 16.42, shown as 16.
    stBW_P->setText(QString::number(int32_t(*v / 6.28 + 0.5)));
}

// Reads over the link on the calling thread, then draws. A failure is shown to the user here and
// returned as false, so callers neither catch an exception nor report it again.
bool TGain_Mode_UI_F::Read_Drive_Panel_Pars()
{
    try {
        C_GAINJOG& m = *pGainTunePage->pGainJog;
        if (!m.Read_Paras_For_Drive_Panel(pGainTunePage->nAxis))
            throw platform::app_error("Failed to read parameters from Servo! : <br> " + m.Get_Err_Msg());
        if (!Show_Drive_Panel_Pars()) throw platform::app_error("Failed to show parameters to the Drive Panel !");
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

// Copies the texts as displayed, so a decimal comma is carried over unchanged. Only the widgets
// are filled; the caller copies the model's values separately. An empty first field counts as an
// empty drive area and nothing is copied.
bool TGain_Mode_UI_F::Copy_Drive_Panel_Gains_To_User_Panel()
{
    if (stGain[0]->text().isEmpty()) return false;
    Toggle_User_Panel_Color();
    for (int i = 0; i < kGainRows; ++i) edGain[i]->setText(stGain[i]->text());
    cbP249->setCurrentIndex(cbCP249->currentIndex());
    stBW_P->setText(stBW_C->text());
    return true;
}

bool TGain_Mode_UI_F::Copy_Drive_Panel_Notches_To_User_Panel()
{
    // Slot 18 holds P2-47. Its manual ticks are set first, and then both fields of every notch
    // filter are copied, whether its box is ticked or not.
    Show_User_Panel_P247(int32_t(pGainTunePage->pGainJog->Get_Drive_Panel_Para_Value(pGainTunePage->nAxis, 18)));
    if (stNotch[0][0]->text().isEmpty()) return false;
    for (int n = 0; n < kNotches; ++n)
        for (int k = 0; k < 2; ++k) edNotch[n][k]->setText(stNotch[n][k]->text());
    return true;
}

void TGain_Mode_UI_F::bbUploadDriveAreaClick()
{
    if (!On_Line()) return MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now!"), "");
    imgDownloadOK->hide();
    try {
        // Keeps the timer from asking for more cycles while this thread uses the link. Every path
        // out of the block below turns the monitor on again.
        Enable_Background_Monitor(false);
        if (On_Line()) Read_Drive_Panel_Pars();
        // The model is copied as well as the widgets, so that drawing the user area from the model
        // later gives the same values.
        pGainTunePage->pGainJog->Copy_Paras_From_Drive_To_User_Panel(pGainTunePage->nAxis);
        if (!Copy_Drive_Panel_Gains_To_User_Panel() || !Copy_Drive_Panel_Notches_To_User_Panel())
            throw platform::app_error(IniCfg::Get_Msg(gw_kSec, 55, "In Drive area is empty!"));
        Enable_Background_Monitor(true);
    } catch (const std::exception& e) {
        Enable_Background_Monitor(true);
        MyShowMessage(e.what(), "");
    }
}

void TGain_Mode_UI_F::bbDownloadUserAreaClick()
{
    if (!On_Line()) return MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now!"), "");
    const auto answer = prompt().message_box(this, QMessageBox::Question, windowTitle(),
                                             gw_qs(IniCfg::Get_Msg(gw_kSec, 14, "Download to Drive?")),
                                             QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    imgDownloadOK->hide();
    Enable_Background_Monitor(false);
    const bool done = Download_User_Panel_Pars();
    // Read back even after a failed download, because some values may have reached the drive
    // before it stopped; the drive area then shows what is really there.
    Read_Drive_Panel_Pars();
    Enable_Background_Monitor(true);
    imgDownloadOK->setVisible(done);
}

// Returns 1 when every field was accepted and stored in the model. Otherwise it returns 0 with
// sInputError holding the name and range of the first refused parameter, which
// Download_User_Panel_Pars puts in its message.
int TGain_Mode_UI_F::CheckInput_User_Panel_Pars(C_GAINJOG* model)
{
    const int ax = pGainTunePage->nAxis;
    struct Value {
        int group, index, slot;
        int32_t v;
    };
    std::vector<Value> values;
    // Each value is converted and checked against its parameter's range before any is
    // stored: a refused field leaves the user panel and the drive as they were.
    auto refuse = [&](int group, int index) -> int {
        sInputError = pDevice->Get_Para_Name_Text(group, index) + " (" +
                      pDevice->PARA_Get_Value_Range_Text(ax, group, index) + ")";
        ErrMsg::Log_Err(400, sInputError, gw_kCls, "TGain_Mode_UI_F::CheckInput_User_Panel_Pars", 0);
        return 0;
    };
    // A text that could not be converted arrives as an empty optional and is refused in the same
    // way as a number out of range. An accepted value is only collected here, not yet stored.
    auto take = [&](int group, int index, int slot, std::optional<int32_t> v) {
        if (!v || !pDevice->PARA_Check_Value_In_Range_Sync_DS(ax, group, index, *v)) return false;
        values.push_back({group, index, slot, *v});
        return true;
    };
    // Turns a conversion exception into an empty optional, so a bad text names its parameter and
    // range like any other refusal.
    auto tenths = [](QLineEdit* e) -> std::optional<int32_t> {
        try {
            return gainarea::Tenths(MyStrToFloat(e->text().toStdString()));
        } catch (const platform::app_error&) {
            return std::nullopt;
        }
    };
    auto integer = [](QLineEdit* e) { return gaintune::Parse_Int32(e->text().toStdString()); };
    const bool tav = model->Is_Tav_Generation();
    // Repeats the order of gw_kRows, because row i is read from edGain[i]; the two tables must be
    // changed together. The last member marks the gains entered with a decimal place.
    const struct {
        int group, index, slot;
        bool tenths;
    } rows[kGainRows] = {{1, 37, 11, true}, {2, 0, 0, false},  {2, 2, 2, false},  {2, 4, 4, false}, {2, 6, 6, false},
                         {2, 25, 9, true},  {2, 26, 10, false}, {2, 49, 16, true}, {2, 89, 19, false}};
    for (int i = 0; i < kGainRows; ++i) {
        const auto& r = rows[i];
        std::optional<int32_t> v;
        // The list's position is the value here. With nothing selected v stays empty, and the
        // parameter is refused.
        if (i == 7 && tav) {
            if (cbP249->currentIndex() >= 0) v = cbP249->currentIndex();
        } else {
            v = r.tenths ? tenths(edGain[i]) : integer(edGain[i]);
        }
        if (!take(r.group, r.index, r.slot, v)) return refuse(r.group, r.index);
    }
    for (int n = 0; n < kNotches; ++n) {
        const auto& nr = gw_kNotchRows[n];
        if (!take(2, nr.freq_index, nr.freq_slot, integer(edNotch[n][0]))) return refuse(2, nr.freq_index);
        if (!take(2, nr.depth_index, nr.depth_slot, integer(edNotch[n][1]))) return refuse(2, nr.depth_index);
    }
    bool manual[kNotches];
    for (int n = 0; n < kNotches; ++n) manual[n] = cbManualNF[n]->isChecked();
    const bool kip = model->Is_Kip_Drive();
    int u = 0;
    // Only these drives show cmbxP247_U. For the others u stays 0 and the hidden list is not read.
    if (kip) {
        const auto d = gaintune::Station_Of_Axis_Text(cmbxP247_U->currentText().toStdString());
        if (!d) return refuse(2, 47);
        u = *d;
    }
    // Starts from the drive's value of P2-47 in slot 18, not from zero, and lays the user's
    // choices over it. The result goes through the same range check as the typed fields.
    const int32_t p247 = gainarea::Compose_P2_047(int32_t(model->Get_Drive_Panel_Para_Value(ax, 18)),
                                                  cbP247->currentIndex(), manual, kip, u);
    if (!take(2, 47, 18, p247)) return refuse(2, 47);
    for (const Value& v : values) model->Set_User_Panel_Para_Value(ax, v.slot, v.v);
    // The labels' enabled state set by Update_User_Panel_Layout becomes the enable flag of slots
    // 2, 10 and 19 (P2-02, P2-26, P2-89). With two-dimensional control slot 10 is off and slot 19
    // on. isEnabled is also false when a parent widget is disabled, so the panel itself must be
    // enabled at this point.
    model->Set_User_Panel_Para_Enable(ax, 2, lbGain[2]->isEnabled());
    model->Set_User_Panel_Para_Enable(ax, 10, lbGain[6]->isEnabled());
    model->Set_User_Panel_Para_Enable(ax, 19, lbGain[8]->isEnabled());
    return 1;
}

// Goes from the checks that write nothing to the writes: same drive, valid input, manual mode, and
// only then the gains. Each failure throws to the one handler at the end, which shows the reason
// and returns false.
bool TGain_Mode_UI_F::Download_User_Panel_Pars()
{
    try {
        C_GAINJOG& m = *pGainTunePage->pGainJog;
        const int ax = pGainTunePage->nAxis;
        // Comes first, so that values prepared for one drive are not written to another that was
        // connected since.
        if (!m.Check_Connected_Servo_Same(pDevice->DevInf))
            throw platform::app_error(IniCfg::Get_Msg(gw_kSec, 32, "The device is not the same! Can NOT download!") +
                                      "<br><br>" + IniCfg::Get_Msg(gw_kSec, 33, "The current device :") +
                                      pDevice->DevInf.Get_Product_Name() + "<br>");
        if (CheckInput_User_Panel_Pars(&m) != 1)
            throw platform::app_error(IniCfg::Get_Msg("PrMode_F", 16, "Input Error!") + "<br>" + sInputError);
        int32_t p232 = 0;
        // P2-32 is read from the drive at this moment, since the monitor's copy may be from an
        // earlier cycle and the timer is stopped during a download.
        if (!m.Read_Para_Of_User_Panel_From_Servo(ax, 2, 32, p232)) throw platform::app_error(m.Get_Err_Msg());
        const bool gen1 = !pDevice->DevInf.Is_Not_Gen1();
        const gainarea::Manual_Switch sw = gainarea::Manual_Mode_Switch(p232, gen1);
        if (sw.needed) {
            ST_PARA_DLG_OPT opt;
            // Any answer but yes ends the download before anything is written, and so does a
            // missing parameter form, because the question can't be asked without it.
            if (!ParaM_Form_F || ParaM_Form_F->OpenParaDlg(211, &opt) != mr::Yes)
                throw platform::app_error(IniCfg::Get_Msg(gw_kSec, 16, "Set Manual to download values!"));
            if (!m.Write_Para_Of_User_Panel_To_Servo(ax, 2, 32, sw.value)) throw platform::app_error(m.Get_Err_Msg());
            // Gives the drive time to take the new mode before the gains follow: 200 ms for the
            // first generation, 10 ms for the others.
            platform::sleep_ms(gen1 ? 200 : 10);
        }
        if (!m.Write_User_Panel_Paras_To_Servo(ax))
            throw platform::app_error("Failed to write parameter values to the Servo!");
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(IniCfg::Get_Msg(gw_kSec, 1, "Download Abort !") + "<br><br>" + e.what(), "");
        return false;
    }
}
