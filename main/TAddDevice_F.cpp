/*
 * Runs the window that adds a drive. Choosing a series fills the model list, series and model
 * together give a DEV_INF identity, and that identity is bound to the link settings frame and
 * decides which motor kinds are offered. The Add button runs UI_Do_Connection_Loop1, which builds
 * a Device from these choices, connects it or leaves it off line, and hands it to currentProject.
 * Until that handover the device is owned locally, so an earlier failure frees it and puts the
 * former selection back. Closing passes through done() to FormClose(), which clears AddDevice_F at
 * once and leaves the deletion to the event loop.
 */
#include "main/TAddDevice_F.h"

#include "device/TComm_Setting_F.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/Help_Service.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Form_Size.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Device_spec_factory.h"
#include "device/Help_Docs.h"
#include "device/SupportDevices.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

// The window now open, or null. The constructor sets it, FormClose() and the destructor clear it,
// and the window registry reads it to decide between reusing a window and making one.
TAddDevice_F* AddDevice_F = nullptr;

namespace {

const char* const SECTION = "AddDevice_F";
const char* const GLOBAL = "Global value";
// Part of the series names shown to the user but not of the names used for lookups;
// UI_Get_Series_Text takes it off.
const char* const SERIES_PREFIX = "Vadoz-";
// Shown for a thrown object that is no std::exception, both by UI_Get_Devive and by the add
// sequence.
const char* const HANDLER_EXCEPTION = "TAddDevice_F::btnAddClick(TObject *Sender) Exception";

// Tags a new widget and hands it back with its own type, so creating, naming and storing fit in
// one expression. Ownership stays with the Qt parent given to the widget's constructor.
template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

std::string sys_msg(int id, const char* def) { return IniCfg::Get_SysMsg(GLOBAL, id, def); }

// A Yes/No question in the standard box under the program's title.
bool ask_yes(QWidget* parent, const std::string& text)
{
    // Any answer other than Yes counts as a refusal.
    return prompt().message_box(parent, QMessageBox::Question, App_Title(), QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

// The order matters: the later calls use the boxes and the link frame that Build() creates, and
// cmbDevSeriesChange() reads the series that Fill_Series_List() selected. The last call is made by
// hand because selecting an entry in code does not emit `activated`.
TAddDevice_F::TAddDevice_F(QWidget* owner) : Vcl_Dialog(owner)
{
    AddDevice_F = this;
    Build();
    Fill_Series_List();
    cmbDevSeriesChange();
}

TAddDevice_F::~TAddDevice_F()
{
    // Deletion is deferred, so a newer window may already be registered when this runs; its
    // pointer must not be wiped.
    if (AddDevice_F == this) AddDevice_F = nullptr;
}

// Creates the widgets and joins them to their handlers. The left column has a fixed width, with
// Memo1 taking the height left over; the right column belongs to the help viewer. Widgets get a Qt
// parent, so they are freed with the window.
void TAddDevice_F::Build()
{
    vcl::tag_form(this, "TAddDevice_F", SECTION);
    setWindowTitle("Add Device");
    setModal(true);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    palLeft = make(new QWidget(this), "TPanel", "palLeft");
    palLeft->setFixedWidth(380);
    auto* left = new QVBoxLayout(palLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(1);

    Panel1 = make(new QWidget(palLeft), "TPanel", "Panel1");
    Panel1->setFixedHeight(99);
    auto* p1 = new QGridLayout(Panel1);
    lbDevName = make(new QLabel("Device Alias", Panel1), "TLabel", "lbDevName");
    edDevName = make(new QLineEdit("edDevName", Panel1), "TEdit", "edDevName");
    edDevName->setEnabled(false);
    stDevAliasHint = make(new QLabel("You can customize Device Alias", Panel1), "TStaticText", "stDevAliasHint");
    // These three are neither shown nor placed in the grid. The name a new device starts with
    // comes from edDeviceCap, not from edDevName.
    lbDevName->hide();
    edDevName->hide();
    stDevAliasHint->hide();
    edDeviceCap = make(new QLineEdit(Panel1), "TEdit", "edDeviceCap");
    edDeviceCap->setEnabled(false);
    lbDevSeries = make(new QLabel("Seletec Device", Panel1), "TLabel", "lbDevSeries");
    cmbDevSeries = make(new QComboBox(Panel1), "TComboBox", "cmbDevSeries");
    // Stands in only until Fill_Series_List() clears the box and loads the supported series.
    cmbDevSeries->addItem("Vadoz-Vel");
    cmbDevServo = make(new QComboBox(Panel1), "TComboBox", "cmbDevServo");
    cmbDevServo->setMaxVisibleItems(16);
    lbMotorType = make(new QLabel("Motor Type", Panel1), "TLabel", "lbMotorType");
    cbMotorType = make(new QComboBox(Panel1), "TComboBox", "cbMotorType");
    // UI_Get_Devive reads this box before UI_Fill_Motor_Types has filled it for the first time.
    // The first entry is then current, which gives the rotary value.
    cbMotorType->addItems({"(SPM) Rotary", "(LM) Linear"});
    p1->addWidget(edDeviceCap, 0, 0, 1, 3);
    p1->addWidget(lbDevSeries, 1, 0);
    p1->addWidget(cmbDevSeries, 1, 1);
    p1->addWidget(cmbDevServo, 1, 2);
    p1->addWidget(lbMotorType, 2, 0);
    p1->addWidget(cbMotorType, 2, 1);
    left->addWidget(Panel1);

    Comm_Setting_F1 = new TComm_Setting_F(palLeft, "Comm_Setting_F1");
    Comm_Setting_F1->setFixedHeight(230);
    left->addWidget(Comm_Setting_F1);

    palL3 = make(new QWidget(palLeft), "TPanel", "palL3");
    palL3->setFixedHeight(100);
    auto* p3 = new QGridLayout(palL3);
    ProgressBar1 = make(new QProgressBar(palL3), "TProgressBar", "ProgressBar1");
    ProgressBar1->hide();
    cbxOffLineOp = make(new QCheckBox("Off-line operation", palL3), "TCheckBox", "cbxOffLineOp");
    btDevMgr = make(new QPushButton("Device Manager", palL3), "TButton", "btDevMgr");
    // The system's device manager has no counterpart here: the kernel brings its own USB
    // serial drivers and names the ports itself.
    btDevMgr->hide();
    btCommHelp = make(new QPushButton("Show hints for communication troubleshooting", palL3), "TButton",
                      "btCommHelp");
    btnAdd = make(new QPushButton("Add", palL3), "TButton", "btnAdd");
    btnCancel = make(new QPushButton("Cancel", palL3), "TButton", "btnCancel");
    p3->addWidget(cbxOffLineOp, 0, 0);
    p3->addWidget(btCommHelp, 1, 0, 1, 3);
    p3->addWidget(btnAdd, 2, 1);
    p3->addWidget(btnCancel, 2, 2);
    left->addWidget(palL3);

    Memo1 = make(new QPlainTextEdit(palLeft), "TMemo", "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    left->addWidget(Memo1, 1);

    // Shown over the lower part of the link settings while connecting; placed by hand.
    stProgress = make(new QLabel("Connecting.................", palLeft), "TStaticText", "stProgress");
    stProgress->setAlignment(Qt::AlignCenter);
    stProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont bold = stProgress->font();
    bold.setBold(true);
    stProgress->setFont(bold);
    // A label does not paint its own background by default, so without this the green set in the
    // palette below would not show.
    stProgress->setAutoFillBackground(true);
    QPalette pal = stProgress->palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    stProgress->setPalette(pal);
    stProgress->setFixedWidth(360);
    stProgress->hide();

    palRight = make(new QWidget(this), "TPanel", "palRight");
    auto* right = new QVBoxLayout(palRight);
    right->setContentsMargins(0, 0, 0, 0);
    StaticText1 = make(new QLabel(palRight), "TStaticText", "StaticText1");
    StaticText1->setStyleSheet("color: teal;");
    WebBrowser1 = make(new QTextBrowser(palRight), "TWebBrowser", "WebBrowser1");
    WebBrowser1->setOpenExternalLinks(true);
    palRBtm = make(new QWidget(palRight), "TPanel", "palRBtm");
    palRBtm->setFixedHeight(10);
    right->addWidget(StaticText1);
    right->addWidget(WebBrowser1, 1);
    right->addWidget(palRBtm);

    top->addWidget(palLeft);
    top->addWidget(palRight, 1);

    // Never enabled: nothing in the window runs on a timer.
    Timer1 = new Vcl_Timer(this, 500, false);
    Timer1->setObjectName("Timer1");

    // The asked width of 392 leaves about 12 pixels beside the 380-pixel left panel, so the help
    // viewer is practically out of sight until btCommHelpClick() widens the window.
    Set_Form_Size(this, 392, 480);

    // `activated` comes from the user only: a selection set by the program runs nothing.
    connect(cmbDevSeries, &QComboBox::activated, this, [this] { cmbDevSeriesChange(); });
    connect(cbxOffLineOp, &QCheckBox::clicked, this, [this] { cbxOffLineOpClick(); });
    connect(btDevMgr, &QPushButton::clicked, this, [this] { btDevMgrClick(); });
    connect(btCommHelp, &QPushButton::clicked, this, [this] { btCommHelpClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// ---------------- choice of drive ----------------

void TAddDevice_F::Fill_Series_List()
{
    std::vector<std::string> names;
    SupportDevices_Get_Supported_Series(names);
    cmbDevSeries->clear();
    for (const std::string& n : names) cmbDevSeries->addItem(QString::fromStdString(n));
    cmbDevSeries->setCurrentIndex(0);
    // The stored value is a device code, not a position in the list, hence the translation in the
    // next step. Without an ini file code 0 is looked up.
    const int saved = IniCfg::pAppIni ? IniCfg::pAppIni->ReadInteger("PREVIOUS", "DEF_DEV1", 0) : 0;
    const int at = SupportDevices_Get_Supported_Index(saved);
    // A code that is no longer supported, or an index outside the list, falls back to the first
    // series: with three entries both -1 and 3 give 0.
    cmbDevSeries->setCurrentIndex(at >= 0 && at < cmbDevSeries->count() ? at : 0);
}

// Gives the series name as the device tables know it: "Vadoz-Vel-EP" becomes "Vel-EP". A text
// without the prefix is only trimmed.
QString TAddDevice_F::UI_Get_Series_Text(const QComboBox* box) const
{
    QString s = box->currentText();
    if (s.contains(SERIES_PREFIX)) s.remove(0, int(std::char_traits<char>::length(SERIES_PREFIX)));
    return s.trimmed();
}

// Brings all that depends on the series up to date, in order of dependence: models, first model,
// identity, link settings, motor kinds. Errors end here in a message, since both the constructor
// and a Qt signal call it and neither expects an exception.
void TAddDevice_F::cmbDevSeriesChange()
{
    try {
        const std::string series = UI_Get_Series_Text(cmbDevSeries).toStdString();
        std::vector<std::string> models;
        SupportDevices_Get_Models(series, models);
        cmbDevServo->clear();
        for (const std::string& m : models) cmbDevServo->addItem(QString::fromStdString(m));
        // A series without models has nothing to choose: the list's own index error.
        if (cmbDevServo->count() == 0) throw platform::app_error("List index out of bounds (0)");
        // The model box is visible only for off-line work, so an on-line add normally starts from
        // this first model and relies on the add sequence to accept another model of the same
        // series.
        cmbDevServo->setCurrentIndex(0);
        edDevName->setText(cmbDevSeries->currentText());
        DEV_INF inf;
        UI_Get_Devive(inf);
        frameInf = inf;
        // The frame gets the address of a member, which lives as long as the window, and not that
        // of the local `inf`.
        Comm_Setting_F1->UI_Set_Device(&frameInf);
        // The key is built from the model text, the same way the add sequence builds it when it
        // saves the link settings.
        Comm_Setting_F1->UI_Load_Settings_INI_HLLT("HLLT_COMM_" + frameInf.Get_Model_Text());
        UI_Fill_Motor_Types();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

// Translates the texts in the boxes into the numeric identity. `inf` is written only after the
// lookup has succeeded, so a false return from a failed lookup leaves it as it was. On false the
// user has already seen a message.
bool TAddDevice_F::UI_Get_Devive(DEV_INF& inf)
{
    try {
        const std::string series = UI_Get_Series_Text(cmbDevSeries).toStdString();
        const std::string model = cmbDevServo->currentText().toStdString();
        int16_t type = 0, sub = 0;
        if (!SupportDevices_Get_Dev_ID(series, model, type, sub)) {
            MyShowMessage(IniCfg::Get_Msg("AddDevice_F", 90, "UI_Get_Devive() Faild! UI資訊至內部資訊失敗!"));
            return false;
        }
        inf.nDev0 = 3;
        inf.nDev1 = type;
        inf.nDev2 = sub;
        // "(LM) Linear" gives 2; "(SPM) Rotary" and an empty box give 0, because "SPM" does not
        // contain "LM". The text decides and not the index, since the list may hold one kind or
        // both.
        inf.nRL = cbMotorType->currentText().trimmed().contains("LM") ? 2 : 0;
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    } catch (...) {
        MyShowMessage(HANDLER_EXCEPTION);
    }
    return false;
}

// Rebuilds the motor list from the spec of the current model. It runs on a series change, on the
// off-line box and on activation, and it selects the first entry each time, so an earlier choice
// of the second kind does not survive.
void TAddDevice_F::UI_Fill_Motor_Types()
{
    try {
        DEV_INF inf;
        if (!UI_Get_Devive(inf)) return;
        const DEVICE_SPEC* spec = Get_Device_Spec_By_DevInf(inf);
        if (!spec) throw platform::app_error("Can't find the device spec!");
        cbMotorType->clear();
        if (spec->Support_SPM) cbMotorType->addItem("(SPM) Rotary");
        if (spec->Support_LPM) cbMotorType->addItem("(LM) Linear");
        // The choice appears only when there is one to make and no drive to ask. The hidden box
        // still counts: for a spec with linear support alone it holds "(LM) Linear", and
        // UI_Get_Devive then gives nRL 2.
        const bool shown = cbMotorType->count() >= 2 && cbxOffLineOp->isChecked();
        lbMotorType->setVisible(shown);
        cbMotorType->setVisible(shown);
        cbMotorType->setCurrentIndex(0);
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

// The model is chosen by hand only for an off-line device; on line, the connected drive reports
// its own.
void TAddDevice_F::cbxOffLineOpClick()
{
    UI_Fill_Motor_Types();
    cmbDevServo->setVisible(cbxOffLineOp->isChecked());
}

void TAddDevice_F::UI_Trace(const std::string& text) { Memo1->appendPlainText(QString::fromStdString(text)); }

std::string TAddDevice_F::Device_Caption()
{
    // The same highest-ID-plus-one rule gives the device its number in the add sequence, so
    // caption and number agree as long as no device is added in between. With highest ID 4 the
    // caption carries "#05", without a project "#01", and from 100 on the number simply grows to
    // three digits.
    const int next = (currentProject ? currentProject->Get_Max_Device_List_ID() : 0) + 1;
    char number[16];
    std::snprintf(number, sizeof number, "#%02d", next);
    return "[" + IniCfg::Get_Msg("ALL", 52, "Device") + number + "] ";
}

// ---------------- window events ----------------

void TAddDevice_F::FormActivate()
{
    try {
        IniCfg_Caption::LoadCaption(this, SECTION);
        cmbDevServo->setVisible(cbxOffLineOp->isChecked());
        UI_Fill_Motor_Types();
        // Worked out again on activation, because the project may have gained or lost devices
        // since the window was built.
        edDeviceCap->setText(QString::fromStdString(Device_Caption()));
        Comm_Setting_F1->UI_Load_Captions();
        Comm_Setting_F1->UI_Load_Settings_INI_HLLT("HLLT_COMM_Kip");
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TAddDevice_F::done(int r)
{
    // The base class finishes the dialog first, then the window is taken out of use. accept() and
    // reject() of a Qt dialog both end in done(), so this one override serves both.
    Vcl_Dialog::done(r);
    FormClose();
}

void TAddDevice_F::FormClose()
{
    // FormClose() is public and can be reached more than once; the flag keeps the menu rebuild and
    // the deletion from being repeated.
    if (bClosed) return;
    bClosed = true;
    if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
    if (Main_F) Main_F->Rebuild_Tools_Menu();
    // Cleared here and not left to the destructor: until the event loop deletes the window, the
    // registry would otherwise hand out one that is already closed.
    if (AddDevice_F == this) AddDevice_F = nullptr;
    // Freed once the caller of the closing has returned.
    deleteLater();
}

void TAddDevice_F::btnCancelClick() { close(); }

void TAddDevice_F::btDevMgrClick() {}

std::string TAddDevice_F::Comm_Trouble_Doc()
{
    namespace fs = std::filesystem;
    const fs::path prog = platform::AppPaths::program_dir();
    // Tested in this order: the Vel-EP series has its own document whatever the link, then link
    // type 4 has one, and the rest share the general USB page.
    if (cmbDevSeries->currentText().contains("Vel-EP")) {
        const int lang = IniCfg::LangSW.load();
        // Languages 1 and 2 get the CHT document, any other value the ENG one.
        return (prog / "Document" /
                (lang == 1 || lang == 2 ? "Vel_EP_COMM_Trouble_CHT.pdf" : "Vel_EP_COMM_Trouble_ENG.pdf"))
            .string();
    }
    if (Comm_Setting_F1->UI_Get_Com_Type() == 4) return (prog / "Document" / "Kip_COMM_Guide.pdf").string();
    // Required by the call as an output; the answer is not needed here.
    bool used = false;
    return Help_Get_Lang_Suffix(true, used) + "USB_Trouble_Shooting.html";
}

void TAddDevice_F::btCommHelpClick()
{
    try {
        // Widens only when the viewer has less than 80 pixels: beside the 380-pixel panel the
        // limit is 460, so a 392-pixel window goes to 900, while one the user has already enlarged
        // keeps its size.
        if (width() < palLeft->width() + 80) Set_Form_Size(this, 900, height());
        Help_Service::Show_In(WebBrowser1, Comm_Trouble_Doc());
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

// ---------------- the add sequence ----------------

void TAddDevice_F::btnAddClick()
{
    ErrMsg::Log_Err(300, "Add a new device clicking.", "", "TAddDevice_F::btnAddClick()", __LINE__);
    // The result is dropped on purpose: the sequence shows its own errors and closes the window
    // itself.
    UI_Do_Connection_Loop1();
}

void TAddDevice_F::Place_Progress()
{
    // The height has to be settled first, because the final position is computed from it.
    stProgress->adjustSize();
    stProgress->move(stProgress->x(), 170);
    // Puts the label's lower edge 10 pixels above that of the link frame. With the frame at y 100,
    // 230 high, and a label 20 high, y is 100 + 230 - 20 - 10 = 300.
    stProgress->move(10, Comm_Setting_F1->y() + Comm_Setting_F1->height() - stProgress->height() - 10);
    stProgress->raise();
}

// Works in stages: read the choices, release the port, connect or prepare off line, compare the
// answering drive with the chosen one, then hand the device over. Errors are thrown and meet in
// the common ending at the bottom; a refused off-line question returns directly.
bool TAddDevice_F::UI_Do_Connection_Loop1()
{
    static const char* const METHOD = "TAddDevice_F::UI_Do_Connection_Loop1()";
    std::unique_ptr<Device> dev;   // ours until the project takes it
    bool handed_over = false;      // hidden for the parameter windows
    // The device chosen before: an add that does not go through leaves it chosen again, as
    // long as the project still holds it.
    DEVICE_APP* const chosen_before = selectedDevice;
    // Compares addresses only and does not look into the earlier device, which may have left the
    // project meanwhile. A selection made since then is left alone.
    const auto choose_again = [&] {
        if (selectedDevice || !chosen_before || !currentProject) return;
        for (Device* d : currentProject->DevVector)
            if (static_cast<DEVICE_APP*>(d) == chosen_before) selectedDevice = chosen_before;
    };
    try {
        UI_Trace("Funct: start");
        ErrMsg::Log_Err(200, "[AddDev]", "", METHOD, __LINE__);
        const bool off_line = cbxOffLineOp->isChecked();
        if (!off_line) {
            stProgress->show();
            Place_Progress();
            // Painted at once, because the connection work below keeps this thread from returning
            // to the event loop, where show() alone would get its paint.
            repaint();
        }
        dev = std::make_unique<Device>();
        if (!UI_Get_Devive(dev->DevInf)) throw platform::app_error("Getting the device information failed!");
        // A reference into the device, so the settings read next land directly in it.
        CCOMINF& link = dev->ComInf;
        if (!Comm_Setting_F1->UI_Get_Com_Settings(link)) throw platform::app_error("Getting COMM setting failed!");
        // Only this link type has its address and port kept; cmbDevSeriesChange() loads them again
        // under the same model key.
        if (link.nCOMM_Type == 10)
            Comm_Setting_F1->UI_Save_Settings_INI_HLLT("HLLT_COMM_" + dev->DevInf.Get_Model_Text(), link.tcp_ip,
                                                       std::to_string(link.nPort));
        dev->ReadDevInf = dev->DevInf;
        // A copy by value, used both to judge which drive answered and to restore the choice when
        // the user refuses that drive.
        const DEV_INF selectedIdentity = dev->DevInf;

        // The companion program lets go of the port, also before an off-line add.
        selectedDevice = nullptr;
        if (const auto& f = Qt_Form_Registry::Host().notify_companion) f();
        dev->SetDevInf(dev->DevInf);
        dev->Set_Dev_Name(edDeviceCap->text().toStdString());

        if (off_line) {
            // The link object is made for the chosen type, but no connect call follows on this
            // path.
            dev->CreateComm(link.nCOMM_Type);
        } else {
            // The scan comes before the connection, as it finds the baud rate and protocol; they
            // are written to the ini file only after it succeeds.
            if (Comm_Setting_F1->Is_Auto_Scan()) {
                int baud = 0, ptrl = 0;
                if (!dev->Connect_Scan_Modbus_DovL(link.nPort, baud, ptrl, true)) {
                    // The scan names its own reason; the general text only when it has none.
                    std::string why = dev->Get_Last_Error();
                    if (why.empty())
                        why = IniCfg::Get_Msg("ALL", 1116, "Auto scan and setup the communication failed!");
                    throw platform::app_error(why);
                }
                if (IniCfg::pAppIni) {
                    IniCfg::pAppIni->WriteInteger("WikB_COMM", "baud_idx", baud);
                    IniCfg::pAppIni->WriteInteger("WikB_COMM", "protocol_idx", ptrl);
                    IniCfg::pAppIni->UpdateFile();
                }
            }
            const bool connected = dev->Connect_Via_App();
            UI_Trace("Funct: do done!");
            const DEV_INF& read = dev->Get_Read_DevInf();
            // The outcomes run from best to worst: the chosen series, another supported one, an
            // unrecognized drive, no connection at all.
            if (connected && read.Get_Dev01_Code() == selectedIdentity.Get_Dev01_Code()) {
                // Another model of the chosen series is taken over as it answered.
            } else if (connected && SupportDevices_Is_Supported(read.nDev1)) {
                // Yes keeps the live link and names the device after the drive that answered. No
                // does not cancel the add: the link is dropped and the device goes on off line
                // with the chosen identity.
                if (ask_yes(this, sys_msg(202, "The selected device is different with connected device. It will "
                                                "switch to the connected device type!"))) {
                    dev->Set_Dev_Name(read.Get_Model_Text());
                } else {
                    dev->DisConnect(discon_caller::Add_Device_2);
                    dev->SetDevInf(selectedIdentity);
                    dev->Set_Dev_Name(selectedIdentity.Get_Model_Text());
                }
            } else if (connected) {
                // Disconnected before the question, so the link is not held while the user
                // decides. No ends in the common error ending, Yes continues off line.
                dev->DisConnect(discon_caller::Add_Device_1);
                if (!ask_yes(this, sys_msg(203, "The connected drive is unrecognized!") + "\n\n" +
                                       sys_msg(204, "Off-line operation?")))
                    throw platform::app_error(sys_msg(210, "Undefined Drive!") + "\n\n" +
                                              sys_msg(211, "Unable to create this device!"));
                dev->SetDevInf(selectedIdentity);
                dev->Set_Dev_Name(selectedIdentity.Get_Model_Text());
            } else {
                stProgress->hide();
                Comm_Setting_F1->UI_Show_Auto_Panel(dev->DevInf.Get_Dev12_Code() == 0x100003);
                // Opens the trouble-shooting page first, so the user can read it beside the
                // question that follows.
                btCommHelpClick();
                const int answer = Dlg_Msg_Detail_YesNo(sys_msg(103, "Failed to connect to the device.") +
                                                            "<br><br>" + sys_msg(204, "Off-line operation?"),
                                                        dev->Get_Last_Error());
                // Returns without throwing, because the dialog has already given the reason and a
                // second message would only repeat it. Yes falls through and adds the device
                // without a connection.
                if (answer != mr::Yes) {
                    choose_again();
                    return false;   // the device goes with `dev`
                }
            }
            stProgress->hide();
        }

        // Whichever branch was taken, the read identity and the device's own agree from here on.
        dev->ReadDevInf = dev->DevInf;
        // Checked before the window is hidden, so a failure here leaves it open for another
        // attempt.
        if (!currentProject) throw platform::app_error("No project is open!");
        // The number first: the parameter windows made next take their titles from it.
        dev->Set_Dev_No(currentProject->Get_Max_Device_List_ID() + 1);
        // This window's work is done: the load question and the editor come up in front of
        // the main window, not behind a dialog that still waits for its own answer.
        hide();
        handed_over = true;
        // Still under the unique_ptr, so an exception in here frees the device.
        dev->Create_Para_System(2);
        Device* added = dev.release();
        // The project holds the device from here on and `dev` is empty, so the reset in the error
        // ending no longer touches it. The push comes before the tree hook, which then finds the
        // device in the project.
        currentProject->DevVector.push_back(added);
        const Form_Host& main = Qt_Form_Registry::Host();
        if (main.reconstruct_tree) main.reconstruct_tree();
        DEVICE_APP::DevTreeNodeClick(added);
        selectedDevice = added;
        if (main.hide_sp_tool_panel) main.hide_sp_tool_panel(added);
        ErrMsg::Log_Err(200, "[/AddDev]", "", METHOD, __LINE__);
        // Hidden already, the window ends as its close box would end it.
        reject();
        return true;
    } catch (const std::exception& e) {
        // Hidden before the box opens, or "Connecting" would stay in view behind the error.
        stProgress->hide();
        MyShowMessage(e.what());
    } catch (...) {
        MyShowMessage(HANDLER_EXCEPTION);
    }
    stProgress->hide();
    // A window hidden for the parameter system ends with the failure: a hidden window
    // left open would keep the File menu from opening a new one.
    if (handed_over) reject();
    // The failed device is gone before the earlier one is selected again.
    dev.reset();
    choose_again();
    UI_Trace("Funct: stop for exception");
    return false;
}
