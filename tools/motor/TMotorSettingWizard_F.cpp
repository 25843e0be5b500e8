#include "tools/motor/TMotorSettingWizard_F.h"

#include "Communication/BASE_COMM.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "device/DEVICE_APP.h"
#include "main/Qt_Form_Registry.h"
#include "main/Selected_Device.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/UiService.h"
#include "tools/motor/Motor_Profile_Library.h"
#include "tools/motor/MotorParaSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

namespace {

const QString SECTION = "MotorSettingWizard_F";
const char* const kAxisRefused = "Please select an axis to action!";

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string msg(int n, const char* def) { return IniCfg::Get_Msg(SECTION.toStdString(), n, def); }
std::string clk() { return std::to_string(platform::tick_count()); }
void trace(const std::string& t) { ErrMsg::Log_Trace(t); }

QComboBox* unit_box(QWidget* parent, const char* name, std::initializer_list<const char*> items, bool enabled)
{
    auto* c = make(new QComboBox(parent), "TComboBox", name);
    for (const char* i : items) c->addItem(i);
    c->setEnabled(enabled);
    return c;
}

QLabel* mark(QWidget* parent, const char* name)
{
    auto* l = make(new QLabel(QString::fromUtf8("✓"), parent), "TImage", name);
    l->setVisible(false);
    return l;
}

// A row of a parameter: its label, its edit, its unit (a label or a unit box).
QLineEdit* para_row(QGridLayout* g, int row, QWidget* parent, const char* lb_name, const char* ed_name,
                    const char* caption, QWidget* unit)
{
    g->addWidget(make(new QLabel(caption, parent), "TLabel", lb_name), row, 0);
    auto* ed = make(new QLineEdit(parent), "TEdit", ed_name);
    g->addWidget(ed, row, 1);
    if (unit) g->addWidget(unit, row, 2);
    return ed;
}

QPixmap picture(const char* stored_name)
{
    // The stored names end with a blank; the file is the name without it.
    std::string name = stored_name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::filesystem::path p = platform::AppPaths::program_dir() / "icons" / name;
    QPixmap pm;
    if (std::filesystem::exists(p)) pm.load(QString::fromStdString(p.string()));
    return pm;
}

} // namespace

// ---------------- construction ----------------
TMotorSettingWizard_F::TMotorSettingWizard_F(QWidget* owner, DEVICE_APP* device) : QDialog(owner), pDevice(device)
{
    Build();
    setMinimumSize(800, 675);
    // Opened at the size its pages need (an unsized dialog takes at most two thirds of the
    // screen's width, narrower than its step pages), within the screen's work area.
    QSize want = sizeHint().expandedTo(minimumSizeHint());
    if (const QScreen* sc = owner ? owner->screen() : QGuiApplication::primaryScreen())
        want = want.boundedTo(sc->availableGeometry().size());
    resize(want);
    nAxis = 0;
    palHead->setVisible(pDevice && pDevice->DevInf.Is_Kip_Family());
    if (palHead->isVisibleTo(this)) Fill_Axis_List();
    pProvider = std::make_unique<MotorProfileProviderFromXML>();
    pManager = std::make_unique<MotorProfileManager>(pProvider.get());
    pMotorPara = std::make_unique<MotorParaSetting>(pDevice);
    pMotorPara->Set_Log_ListBox([this](const std::string& l) { Add_Step_Log(l); });
    pMotorPara->Set_Device(pDevice);
    pMotorPara->nAxis = nAxis;
    nStep = 0;
    pageCtrlSettingStep->setCurrentIndex(0);
    pageCtrlMotorParaGroup->setCurrentWidget(tabLinearParameter);
    picCurrent = picture("blueButton.bmp ");
    picNext = picture("grayButton.bmp ");
    picArrowReached = picture("blueArrow.bmp ");
    picArrowNext = picture("grayArrow.bmp ");
    Timer1->stop();
    Show_Step();
    btnOpenFromFile->setVisible(true);
    rbFromFile->setVisible(true);
    palFileOP->setVisible(true);
    btnSaveANewMotorProfile->setVisible(true);
    // The keep-alive's reads would cross the wizard's sequences; the windows that had it
    // running get it back when the wizard closes.
    if (pDevice) vKeepAliveClaims = pDevice->Pause_Clear_Timeout_Thread();
}

TMotorSettingWizard_F::~TMotorSettingWizard_F() = default;

TMotorSettingWizard_F* TMotorSettingWizard_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TMotorSettingWizard_F*>(
        Qt_Form_Registry::Window_Of(device, Device_Form_Kind::MotorSettingWizard));
}

void TMotorSettingWizard_F::Build()
{
    vcl::tag_form(this, "TMotorSettingWizard_F", "MotorSettingWizard_F");
    setWindowTitle("Motor Setting Wizard");
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // The step indicator.
    Panel1 = make(new QWidget(this), "TPanel", "Panel1");
    auto* ind = new QVBoxLayout(Panel1);
    struct Box {
        QLabel** img;
        QLabel** lb;
        const char* img_name;
        const char* lb_name;
        const char* caption;
    };
    const Box boxes[] = {
        {&imgMotorTypeSelect, &lbMotorTypeSelect, "imgMotorTypeSelect", "lbMotorTypeSelect", "Motor type selection"},
        {&imgMotorParameterSetting, &lbMotorParameterSetting, "imgMotorParameterSetting", "lbMotorParameterSetting",
         "Motor parameter setting"},
        {&imgMotorFeedbackSetting, &lbMotorFeedbackSetting, "imgMotorFeedbackSetting", "lbMotorFeedbackSetting",
         "Motor feedback setting"},
        {&imgMotorIdentify, &lbMotorIdentify, "imgMotorIdentify", "lbMotorIdentify", "Motor identification"},
        {&imgMotorDirectionSetting, &lbMotorDirectionSetting, "imgMotorDirectionSetting", "lbMotorDirectionSetting",
         "Motor direction setting"},
        {&imgFlowFinsh, &lbFlowFinsh, "imgFlowFinsh", "lbFlowFinsh", "Setup finished"},
    };
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            const std::string n = "imgArrow" + std::to_string(i);
            imgArrow[i - 1] = make(new QLabel(QString::fromUtf8("↓"), Panel1), "TImage", n.c_str());
            imgArrow[i - 1]->setAlignment(Qt::AlignCenter);
            ind->addWidget(imgArrow[i - 1]);
        }
        auto* row = new QHBoxLayout;
        *boxes[i].img = make(new QLabel(Panel1), "TImage", boxes[i].img_name);
        (*boxes[i].img)->setFixedSize(24, 24);
        *boxes[i].lb = make(new QLabel(boxes[i].caption, Panel1), "TLabel", boxes[i].lb_name);
        row->addWidget(*boxes[i].img);
        row->addWidget(*boxes[i].lb, 1);
        ind->addLayout(row);
    }
    ind->addStretch();
    // The direction step is not part of the flow.
    imgMotorDirectionSetting->setVisible(false);
    lbMotorDirectionSetting->setVisible(false);
    imgArrow[3]->setVisible(false);
    body->addWidget(Panel1);

    pageCtrlSettingStep = make(new QStackedWidget(this), "TPageControl", "pageCtrlSettingStep");
    const char* names[] = {"tabMotorTypeSelect", "tabMotorParameterSetting", "tabMotorFeedbackSettingPage1",
                           "tabMotorFeedbackSettingPage2", "tabMotorIdentify", "tabDecideMotorDirection",
                           "tabFinish"};
    for (int i = 0; i < 7; ++i) {
        tabs[i] = make(new QWidget, "TTabSheet", names[i]);
        pageCtrlSettingStep->addWidget(tabs[i]);
    }
    body->addWidget(pageCtrlSettingStep, 1);
    Build_Step0(tabs[0]);
    Build_Step1(tabs[1]);
    Build_Step2(tabs[2]);
    Build_Step3(tabs[3]);
    Build_Step4(tabs[4]);
    Build_Step5(tabs[5]);
    Build_Step6(tabs[6]);

    // The bottom panel, right to left.
    auto* bottom = new QHBoxLayout;
    ListBox1 = make(new QListWidget(this), "TListBox", "ListBox1");
    ListBox1->setMaximumHeight(90);
    btnPrevStep = make(new QPushButton("Previous step", this), "TButton", "btnPrevStep");
    btnNextStep = make(new QPushButton("Next step", this), "TButton", "btnNextStep");
    btnExit = make(new QPushButton("Exit", this), "TButton", "btnExit");
    btnPrevStep->setVisible(false);
    btnNextStep->setVisible(false);
    bottom->addWidget(ListBox1, 1);
    bottom->addWidget(btnPrevStep);
    bottom->addWidget(btnNextStep);
    bottom->addWidget(btnExit);
    root->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    BalloonHint1 = new Balloon_Hint(this);
    BalloonHint1->setObjectName("BalloonHint1");

    connect(btnNextStep, &QPushButton::clicked, this, [this] { btnNextStepClick(); });
    connect(btnPrevStep, &QPushButton::clicked, this, [this] { btnPrevStepClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
}

void TMotorSettingWizard_F::Build_Step0(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    palHead = make(new QWidget(page), "TPanel", "palHead");
    auto* h = new QHBoxLayout(palHead);
    cmbAxisSta = make(new QComboBox(palHead), "TComboBox", "cmbAxisSta");
    h->addWidget(new QLabel("Axis", palHead));
    h->addWidget(cmbAxisSta, 1);
    l->addWidget(palHead);
    bbRotateMotor = make(new QPushButton("Permanent-magnet synchronous rotary motor", page), "TBitBtn", "bbRotateMotor");
    bbLinearMotor = make(new QPushButton("Permanent-magnet synchronous linear motor", page), "TBitBtn", "bbLinearMotor");
    bbIMMotor = make(new QPushButton("Induction motor", page), "TBitBtn", "bbIMMotor");
    bbIMMotor->setVisible(false);
    btnOpenFromFile = make(new QPushButton("Load from file", page), "TButton", "btnOpenFromFile");
    for (QWidget* w : {static_cast<QWidget*>(bbRotateMotor), static_cast<QWidget*>(bbLinearMotor),
                       static_cast<QWidget*>(bbIMMotor), static_cast<QWidget*>(btnOpenFromFile)})
        l->addWidget(w);
    l->addStretch();
    connect(cmbAxisSta, qOverload<int>(&QComboBox::activated), this, [this] {
        try {
            cmbAxisStaChange();
        } catch (const std::exception& e) {
            platform::ui().show_error_box(e.what());
        }
    });
    connect(bbRotateMotor, &QPushButton::clicked, this, [this] { bbRotateMotorClick(); });
    connect(bbLinearMotor, &QPushButton::clicked, this, [this] { bbLinearMotorClick(); });
    connect(bbIMMotor, &QPushButton::clicked, this, [this] { bbIMMotorClick(); });
    connect(btnOpenFromFile, &QPushButton::clicked, this, [this] { btnOpenMotorParaFileClick(); });
}

void TMotorSettingWizard_F::Build_Step1(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* gbxParaSource = make(new QGroupBox("Parameter source", page), "TGroupBox", "gbxParaSource");
    auto* src = new QHBoxLayout(gbxParaSource);
    rbManualSetting = make(new QRadioButton("Manual setting", gbxParaSource), "TRadioButton", "rbManualSetting");
    rbMotorParameterFromDB =
        make(new QRadioButton("From database", gbxParaSource), "TRadioButton", "rbMotorParameterFromDB");
    rbFromFile = make(new QRadioButton("From file", gbxParaSource), "TRadioButton", "rbFromFile");
    grpSource = new QButtonGroup(this);
    for (QRadioButton* r : {rbManualSetting, rbMotorParameterFromDB, rbFromFile}) {
        grpSource->addButton(r);
        src->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { rbMotorParameterSourceClick(); });
    }
    pnlFromDB = make(new QWidget(gbxParaSource), "TPanel", "pnlFromDB");
    auto* db = new QHBoxLayout(pnlFromDB);
    cmbMotorSeries = make(new QComboBox(pnlFromDB), "TComboBox", "cmbMotorSeries");
    cmbMotorSeries->addItems({"Norvik", "User"});
    cmbMotorModel = make(new QComboBox(pnlFromDB), "TComboBox", "cmbMotorModel");
    btnNewMotor = make(new QPushButton("New", pnlFromDB), "TButton", "btnNewMotor");
    btnNewMotor->setVisible(false);
    db->addWidget(cmbMotorSeries);
    db->addWidget(cmbMotorModel, 1);
    db->addWidget(btnNewMotor);
    pnlFromDB->setVisible(false);
    src->addWidget(pnlFromDB, 1);
    pnlFromFile = make(new QWidget(gbxParaSource), "TPanel", "pnlFromFile");
    auto* ff = new QHBoxLayout(pnlFromFile);
    btnOpenMotorParaFile = make(new QPushButton("...", pnlFromFile), "TButton", "btnOpenMotorParaFile");
    edFilePath = make(new QLineEdit(pnlFromFile), "TEdit", "edFilePath");
    edFilePath->setReadOnly(true);
    ff->addWidget(btnOpenMotorParaFile);
    ff->addWidget(edFilePath, 1);
    pnlFromFile->setVisible(false);
    src->addWidget(pnlFromFile, 1);
    btnShowSettings = make(new QPushButton("Show current settings", gbxParaSource), "TButton", "btnShowSettings");
    btnShowSettings->setVisible(false);
    src->addWidget(btnShowSettings);
    l->addWidget(gbxParaSource);

    auto* row = new QHBoxLayout;
    auto* gbxServoParameters = make(new QGroupBox("Drive Parameters", page), "TGroupBox", "gbxServoParameters");
    auto* sg = new QGridLayout(gbxServoParameters);
    lbServoRatedCurrent = make(new QLabel("H1-20 servo rated current", gbxServoParameters), "TLabel", "lbServoRatedCurrent");
    edServoRatedCurrent = make(new QLineEdit(gbxServoParameters), "TEdit", "edServoRatedCurrent");
    edServoMaxCurrent = make(new QLineEdit(gbxServoParameters), "TEdit", "edServoMaxCurrent");
    for (QLineEdit* e : {edServoRatedCurrent, edServoMaxCurrent}) {
        e->setReadOnly(true);
        e->setFrame(false);
    }
    cmbServoRatedCurrent = unit_box(gbxServoParameters, "cmbServoRatedCurrent", {"Ampere RMS", "Ampere peak"}, false);
    cmbServoMaxCurrent = unit_box(gbxServoParameters, "cmbServoMaxCurrent", {"Ampere RMS", "Ampere peak"}, false);
    sg->addWidget(lbServoRatedCurrent, 0, 0);
    sg->addWidget(edServoRatedCurrent, 0, 1);
    sg->addWidget(cmbServoRatedCurrent, 0, 2);
    sg->addWidget(new QLabel("H1-33 servo max current", gbxServoParameters), 1, 0);
    sg->addWidget(edServoMaxCurrent, 1, 1);
    sg->addWidget(cmbServoMaxCurrent, 1, 2);
    row->addWidget(gbxServoParameters);
    gbxInertia = make(new QGroupBox("Inertia", page), "TGroupBox", "gbxInertia");
    auto* ig = new QHBoxLayout(gbxInertia);
    edP1_037 = make(new QLineEdit(gbxInertia), "TEdit", "edP1_037");
    ig->addWidget(edP1_037);
    gbxInertia->setVisible(false);
    row->addWidget(gbxInertia);

    gbxMotorTemperatureDetect =
        make(new QGroupBox("PM.022 Motor temperature detection", page), "TGroupBox", "gbxMotorTemperatureDetect");
    auto* tg = new QGridLayout(gbxMotorTemperatureDetect);
    rbNoTemperatureDetect = make(new QRadioButton("None", gbxMotorTemperatureDetect), "TRadioButton", "rbNoTemperatureDetect");
    rbNorvikNTC = make(new QRadioButton("Norvik NTC", gbxMotorTemperatureDetect), "TRadioButton", "rbNorvikNTC");
    rbNormalNTC = make(new QRadioButton("General NTC", gbxMotorTemperatureDetect), "TRadioButton", "rbNormalNTC");
    rbNormalPTC = make(new QRadioButton("General PTC", gbxMotorTemperatureDetect), "TRadioButton", "rbNormalPTC");
    rbNormalKTY = make(new QRadioButton("General KTY", gbxMotorTemperatureDetect), "TRadioButton", "rbNormalKTY");
    rbNormalKTY->setVisible(false);
    grpTemperature = new QButtonGroup(this);
    int k = 0;
    for (QRadioButton* r : {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC, rbNormalKTY}) {
        grpTemperature->addButton(r, k);
        tg->addWidget(r, k / 3, k % 3);
        ++k;
        connect(r, &QRadioButton::clicked, this, [this] { rbTemperatureDetectClick(); });
    }
    lbPM_024 = make(new QLabel("PM.024", gbxMotorTemperatureDetect), "TLabel", "lbPM_024");
    edPM_024 = make(new QLineEdit(gbxMotorTemperatureDetect), "TEdit", "edPM_024");
    lbPM_024_Unit = make(new QLabel("Ohm", gbxMotorTemperatureDetect), "TLabel", "lbPM_024_Unit");
    tg->addWidget(lbPM_024, 2, 0);
    tg->addWidget(edPM_024, 2, 1);
    tg->addWidget(lbPM_024_Unit, 2, 2);
    row->addWidget(gbxMotorTemperatureDetect, 1);
    l->addLayout(row);

    pageCtrlMotorParaGroup = make(new QStackedWidget(page), "TPageControl", "pageCtrlMotorParaGroup");
    tabLinearParameter = make(new QWidget, "TTabSheet", "tabLinearParameter");
    tabRotateParameter = make(new QWidget, "TTabSheet", "tabRotateParameter");
    tabIMParameter = make(new QWidget, "TTabSheet", "tabIMParameter");
    pageCtrlMotorParaGroup->addWidget(tabLinearParameter);
    pageCtrlMotorParaGroup->addWidget(tabRotateParameter);
    pageCtrlMotorParaGroup->addWidget(tabIMParameter);
    l->addWidget(pageCtrlMotorParaGroup, 1);

    // Rotary data.
    auto* rl = new QVBoxLayout(tabRotateParameter);
    gbxRotatedPara = make(new QGroupBox("Rotation Motor", tabRotateParameter), "TGroupBox", "gbxRotatedPara");
    auto* rg = new QGridLayout(gbxRotatedPara);
    QWidget* g = gbxRotatedPara;
    edPM_028 = para_row(rg, 0, g, "lbPM_028", "edPM_028", "PM.028 Poles", new QLabel("pole(s)", g));
    cmbPM_029_Unit = unit_box(g, "cmbPM_029_Unit", {"Ampere RMS", "Ampere peak"}, true);
    edPM_029 = para_row(rg, 1, g, "lbPM_029", "edPM_029", "PM.029 Rated Current", cmbPM_029_Unit);
    cmbPM_030_Unit = unit_box(g, "cmbPM_030_Unit", {"Ampere RMS", "Ampere peak"}, false);
    edPM_030 = para_row(rg, 2, g, "lbPM_030", "edPM_030", "PM.030 Max Current", cmbPM_030_Unit);
    edPM_031 = para_row(rg, 3, g, "lbPM_031", "edPM_031", "PM.031 Rated Speed", new QLabel("rpm", g));
    edPM_032 = para_row(rg, 4, g, "lbPM_032", "edPM_032", "PM.032 Max Speed", new QLabel("rpm", g));
    cmbPM_033_Unit = unit_box(g, "cmbPM_033_Unit", {"N.m / Ampere RMS", "N.m / Ampere peak"}, false);
    edPM_033 = para_row(rg, 5, g, "lbPM_033", "edPM_033", "PM.033 Torque Constant", cmbPM_033_Unit);
    cmbPM_034_Unit = unit_box(g, "cmbPM_034_Unit", {"kg * m^2 * 10^-4", "kg * m^2"}, false);
    edPM_034 = para_row(rg, 6, g, "lbPM_034", "edPM_034", "PM.034 Rotor Inertia", cmbPM_034_Unit);
    palPM040 = make(new QWidget(g), "TPanel", "palPM040");
    auto* p40 = new QHBoxLayout(palPM040);
    p40->setContentsMargins(0, 0, 0, 0);
    lbPM_040 = make(new QLabel("PM.040 Stall Current", palPM040), "TLabel", "lbPM_040");
    edPM_040 = make(new QLineEdit(palPM040), "TEdit", "edPM_040");
    cmbPM_040_Unit = unit_box(palPM040, "cmbPM_040_Unit", {"Ampere RMS", "Ampere peak"}, false);
    p40->addWidget(lbPM_040);
    p40->addWidget(edPM_040);
    p40->addWidget(cmbPM_040_Unit);
    rg->addWidget(palPM040, 7, 0, 1, 3);
    palPM035 = make(new QWidget(g), "TPanel", "palPM035");
    palPM036 = make(new QWidget(g), "TPanel", "palPM036");
    palPM035->setVisible(false);
    palPM036->setVisible(false);
    auto* lbPM029_Hint = make(new QLabel("A wrong PM.029 may burn the motor: mind the value and its unit!", g),
                              "TLabel", "lbPM029_Hint");
    rg->addWidget(lbPM029_Hint, 8, 0, 1, 3);
    btnWriteRotateParameters = make(new QPushButton("Write", g), "TButton", "btnWriteRotateParameters");
    imgWriteRotateParaOk = mark(g, "imgWriteRotateParaOk");
    rg->addWidget(btnWriteRotateParameters, 9, 1);
    rg->addWidget(imgWriteRotateParaOk, 9, 2);
    rl->addWidget(gbxRotatedPara);

    // Linear data.
    auto* ll = new QVBoxLayout(tabLinearParameter);
    gbxLinearPara = make(new QGroupBox("Linear Motor", tabLinearParameter), "TGroupBox", "gbxLinearPara");
    auto* lg = new QGridLayout(gbxLinearPara);
    g = gbxLinearPara;
    cmbPM_046_Unit = unit_box(g, "cmbPM_046_Unit", {"Ampere RMS", "Ampere peak"}, true);
    edPM_046 = para_row(lg, 0, g, "lbPM_046", "edPM_046", "PM.046 Rated Current", cmbPM_046_Unit);
    cmbPM_047_Unit = unit_box(g, "cmbPM_047_Unit", {"Ampere RMS", "Ampere peak"}, false);
    edPM_047 = para_row(lg, 1, g, "lbPM_047", "edPM_047", "PM.047 Max Current", cmbPM_047_Unit);
    edPM_048 = para_row(lg, 2, g, "lbPM_048", "edPM_048", "PM.048 Max Speed", new QLabel("mm/s", g));
    cmbPM_049_Unit = unit_box(g, "cmbPM_049_Unit", {"N / Ampere RMS", "N / Ampere peak"}, false);
    edPM_049 = para_row(lg, 3, g, "lbPM_049", "edPM_049", "PM.049 Force Constant", cmbPM_049_Unit);
    palPM050 = make(new QWidget(g), "TPanel", "palPM050");
    palPM051 = make(new QWidget(g), "TPanel", "palPM051");
    palPM050->setVisible(false);
    palPM051->setVisible(false);
    lg->addWidget(make(new QLabel("A wrong PM.046 may burn the motor: mind the value and its unit!", g), "TLabel",
                       "lbPM046_Hint"),
                  4, 0, 1, 3);
    btnWriteLinearParameters = make(new QPushButton("Write", g), "TButton", "btnWriteLinearParameters");
    imgWriteLinearParaOk = mark(g, "imgWriteLinearParaOk");
    lg->addWidget(btnWriteLinearParameters, 5, 1);
    lg->addWidget(imgWriteLinearParaOk, 5, 2);
    ll->addWidget(gbxLinearPara);

    auto* iml = new QVBoxLayout(tabIMParameter);
    strgIM_Paras = make(new QTableWidget(9, 4, tabIMParameter), "TStringGrid", "strgIM_Paras");
    iml->addWidget(strgIM_Paras);

    connect(cmbMotorSeries, qOverload<int>(&QComboBox::activated), this, [this] { cmbMotorSeriesChange(); });
    connect(cmbMotorModel, qOverload<int>(&QComboBox::activated), this, [this] { cmbMotorModelChange(); });
    connect(cmbPM_029_Unit, qOverload<int>(&QComboBox::activated), this, [this] { cmbRotateMotorCurrentUnitChange(); });
    for (QComboBox* c : {cmbPM_046_Unit, cmbPM_047_Unit, cmbPM_049_Unit})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, c] { cmbLinearMotorCurrentUnitChange(c); });
    for (QComboBox* c : {cmbServoRatedCurrent, cmbServoMaxCurrent})
        connect(c, qOverload<int>(&QComboBox::activated), this, [this, c] { cmbServoCurrentUnitChange(c); });
    connect(btnShowSettings, &QPushButton::clicked, this, [this] { btnShowSettingsClick(); });
    connect(btnOpenMotorParaFile, &QPushButton::clicked, this, [this] { btnOpenMotorParaFileClick(); });
    connect(btnWriteRotateParameters, &QPushButton::clicked, this, [this] { btnWriteRotateParametersClick(); });
    connect(btnWriteLinearParameters, &QPushButton::clicked, this, [this] { btnWriteLinearParametersClick(); });

    // Change tracking.
    auto next_off = [this] { btnNextStep->setEnabled(false); };
    for (QLineEdit* e : {edPM_028, edPM_029})
        connect(e, &QLineEdit::textEdited, this, [this, next_off] {
            next_off();
            imgWriteRotateParaOk->setVisible(false);
        });
    for (QLineEdit* e : {edPM_046, edPM_047, edPM_048, edPM_049, edPM_040})
        connect(e, &QLineEdit::textEdited, this, [this, next_off] {
            next_off();
            imgWriteLinearParaOk->setVisible(false);
        });
    for (QLineEdit* e : {edP1_037, edPM_024})
        connect(e, &QLineEdit::textEdited, this, [this, next_off] {
            next_off();
            Written_Marks_Hidden();
        });
    for (QLineEdit* e : {edP1_037, edPM_024, edPM_028, edPM_029, edPM_030, edPM_031, edPM_032, edPM_033, edPM_034,
                         edPM_040, edPM_046, edPM_047, edPM_048, edPM_049})
        e->installEventFilter(this);
}

void TMotorSettingWizard_F::Build_Step2(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* gbxSingalSource = make(new QGroupBox("Signal source (PM03.U)", page), "TGroupBox", "gbxSingalSource");
    auto* sl = new QHBoxLayout(gbxSingalSource);
    rbCN2 = make(new QRadioButton("CN2", gbxSingalSource), "TRadioButton", "rbCN2");
    rbCN5 = make(new QRadioButton("CN5", gbxSingalSource), "TRadioButton", "rbCN5");
    rbCN2_2 = make(new QRadioButton("CN2-2", gbxSingalSource), "TRadioButton", "rbCN2_2");
    imgCN2_2 = make(new QLabel("CN2-2", gbxSingalSource), "TImage", "imgCN2_2");
    grpSignalSource = new QButtonGroup(this);
    for (QRadioButton* r : {rbCN2, rbCN5, rbCN2_2}) {
        grpSignalSource->addButton(r);
        sl->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { rbSignalSourceClick(); });
    }
    sl->addWidget(imgCN2_2);
    l->addWidget(gbxSingalSource);
    gbxSignalType = make(new QGroupBox("Feedback signal type (PM03.X)", page), "TGroupBox", "gbxSignalType");
    auto* tl = new QHBoxLayout(gbxSignalType);
    cmbSignalType = make(new QComboBox(gbxSignalType), "TComboBox", "cmbSignalType");
    cmbSignalType->addItems({"[0] : A/B pulse", "[1] : sin/cos"});
    imgSquareWave = make(new QLabel("A/B", gbxSignalType), "TImage", "imgSquareWave");
    imgSineWave = make(new QLabel("sin/cos", gbxSignalType), "TImage", "imgSineWave");
    tl->addWidget(cmbSignalType);
    tl->addWidget(imgSquareWave);
    tl->addWidget(imgSineWave);
    l->addWidget(gbxSignalType);
    gbxHallSensor = make(new QGroupBox("Hall sensor (PM.003.Y)", page), "TGroupBox", "gbxHallSensor");
    auto* hl = new QHBoxLayout(gbxHallSensor);
    rbHaveHallSensor = make(new QRadioButton("Yes", gbxHallSensor), "TRadioButton", "rbHaveHallSensor");
    rbNoHallSensor = make(new QRadioButton("No", gbxHallSensor), "TRadioButton", "rbNoHallSensor");
    grpHall = new QButtonGroup(this);
    for (QRadioButton* r : {rbHaveHallSensor, rbNoHallSensor}) {
        grpHall->addButton(r);
        hl->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { rbHallSensorClick(); });
    }
    l->addWidget(gbxHallSensor);
    gbxPM009_Bit5 = make(new QGroupBox("PM.009 bit 5 (Hall sensor source)", page), "TRadioGroup", "gbxPM009_Bit5");
    auto* bl = new QHBoxLayout(gbxPM009_Bit5);
    rbHallCN2 = new QRadioButton("0 : CN2", gbxPM009_Bit5);
    rbHallCN5 = new QRadioButton("1 : CN5", gbxPM009_Bit5);
    grpHallSource = new QButtonGroup(this);
    grpHallSource->addButton(rbHallCN2, 0);
    grpHallSource->addButton(rbHallCN5, 1);
    bl->addWidget(rbHallCN2);
    bl->addWidget(rbHallCN5);
    gbxPM009_Bit5->setVisible(false);
    l->addWidget(gbxPM009_Bit5);
    auto* wr = new QHBoxLayout;
    btnWriteSignalParameters = make(new QPushButton("Write", page), "TButton", "btnWriteSignalParameters");
    imgWriteSignalParaOk = mark(page, "imgWriteSignalParaOk");
    wr->addWidget(btnWriteSignalParameters);
    wr->addWidget(imgWriteSignalParaOk);
    wr->addStretch();
    l->addLayout(wr);
    l->addStretch();
    connect(cmbSignalType, qOverload<int>(&QComboBox::activated), this, [this] { cmbSignalTypeChange(); });
    connect(btnWriteSignalParameters, &QPushButton::clicked, this, [this] { btnWriteSignalParametersClick(); });
}

void TMotorSettingWizard_F::Build_Step3(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* gbx = make(new QGroupBox("Encoder raw resolution setting", page), "TGroupBox", "gbxEncoderResolution");
    auto* g = new QGridLayout(gbx);
    g->addWidget(make(new QLabel("PM.004 Encoder resolution", gbx), "TLabel", "lbPM_004"), 0, 0);
    edPM_004 = make(new QLineEdit(gbx), "TEdit", "edPM_004");
    lbPM_004_Unit = make(new QLabel("periods/rev(before quadruple frequency)", gbx), "TLabel", "lbPM_004_Unit");
    g->addWidget(edPM_004, 0, 1);
    g->addWidget(lbPM_004_Unit, 0, 2);
    g->addWidget(make(new QLabel("==> Resolution=", gbx), "TLabel", "lbPM_004_Hint"), 1, 0);
    edPM04_relatedValue = make(new QLineEdit(gbx), "TEdit", "edPM04_relatedValue");
    edPM04_relatedValue->setReadOnly(true);
    edPM04_relatedValue->setEnabled(false);
    edPM04_relatedValue->setFrame(false);
    lbBits = make(new QLabel("pulse/rev", gbx), "TLabel", "lbBits");
    g->addWidget(edPM04_relatedValue, 1, 1);
    g->addWidget(lbBits, 1, 2);
    palPM05 = make(new QWidget(gbx), "TPanel", "palPM05");
    auto* p5 = new QHBoxLayout(palPM05);
    p5->addWidget(new QLabel("PM.005 Position signal converter box interpolation magnification", palPM05));
    edPM_005 = make(new QLineEdit(palPM05), "TEdit", "edPM_005");
    p5->addWidget(edPM_005);
    g->addWidget(palPM05, 2, 0, 1, 3);
    panPM45 = make(new QWidget(gbx), "TPanel", "panPM45");
    auto* p45 = new QHBoxLayout(panPM45);
    p45->addWidget(new QLabel("PM.045 Linear motor magnetic pole pitch", panPM45));
    edPM_045 = make(new QLineEdit(panPM45), "TEdit", "edPM_045");
    p45->addWidget(edPM_045);
    p45->addWidget(new QLabel(QString::fromUtf8("mm/360°"), panPM45));
    g->addWidget(panPM45, 3, 0, 1, 3);
    btnWriteEncoderResolution = make(new QPushButton("Write", gbx), "TButton", "btnWriteEncoderResolution");
    imgWriteEncoderResolutionOk = mark(gbx, "imgWriteEncoderResolutionOk");
    g->addWidget(btnWriteEncoderResolution, 4, 1);
    g->addWidget(imgWriteEncoderResolutionOk, 4, 2);
    l->addWidget(gbx);
    l->addStretch();
    for (QLineEdit* e : {edPM_004, edPM_005, edPM_045}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e] { edEncoderResolutionChange(e); });
    }
    connect(btnWriteEncoderResolution, &QPushButton::clicked, this, [this] { btnWriteEncoderResolutionClick(); });
}

void TMotorSettingWizard_F::Build_Step4(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    btnStartIdentify = make(new QPushButton("Start identification", page), "TButton", "btnStartIdentify");
    btnStopIdentify = make(new QPushButton("Stop", page), "TButton", "btnStopIdentify");
    btnAlarmReset = make(new QPushButton("Alarm reset", page), "TButton", "btnAlarmReset");
    row->addWidget(btnStartIdentify);
    row->addWidget(btnStopIdentify);
    row->addWidget(btnAlarmReset);
    l->addLayout(row);
    ProgressBar1 = make(new QProgressBar(page), "TProgressBar", "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    lbIdentifiedStatus = make(new QLabel("0 %", page), "TLabel", "lbIdentifiedStatus");
    lbProcessingStr = make(new QLabel(page), "TLabel", "lbProcessingStr");
    l->addWidget(ProgressBar1);
    l->addWidget(lbIdentifiedStatus);
    l->addWidget(lbProcessingStr);
    const std::pair<QWidget**, const char*> marks[] = {
        {&pnlElectricOK, "pnlElectricOK"}, {&pnlUvwPhase, "pnlUvwPhase"},
        {&pnlHallSensorPhaseSequence, "pnlHallSensorPhaseSequence"}, {&pnlHallSensorPara, "pnlHallSensorPara"},
        {&pnlIdentifySuccess, "pnlIdentifySuccess"}};
    const char* texts[] = {"Electrical parameters detected", "Motor pole pairs and UVW phase order detected",
                           "Hall sensor phase order confirmed", "Hall sensor parameters confirmed",
                           "Motor parameter identification complete"};
    int i = 0;
    for (const auto& [w, name] : marks) {
        *w = make(new QLabel(QString::fromUtf8("✓ ") + texts[i++], page), "TPanel", name);
        (*w)->setVisible(false);
        l->addWidget(*w);
    }
    RichEdit1 = make(new QPlainTextEdit(page), "TRichEdit", "RichEdit1");
    RichEdit1->setReadOnly(true);
    l->addWidget(RichEdit1, 1);
    connect(btnStartIdentify, &QPushButton::clicked, this, [this] { btnStartIdentifyClick(); });
    connect(btnStopIdentify, &QPushButton::clicked, this, [this] { btnStopIdentifyClick(); });
    connect(btnAlarmReset, &QPushButton::clicked, this, [this] { btnAlarmResetClick(); });
}

void TMotorSettingWizard_F::Build_Step5(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    meDirection = make(new QPlainTextEdit(page), "TMemo", "meDirection");
    meDirection->setReadOnly(true);
    bbNegetive = make(new QPushButton("Counterclockwise", page), "TBitBtn", "bbNegetive");
    bbPositive = make(new QPushButton("Clockwise", page), "TBitBtn", "bbPositive");
    cbInverseDirection = make(new QCheckBox("Reverse Polarity", page), "TCheckBox", "cbInverseDirection");
    btnApproveDirection = make(new QPushButton("Confirm", page), "TButton", "btnApproveDirection");
    l->addWidget(meDirection);
    for (QWidget* w : {static_cast<QWidget*>(bbNegetive), static_cast<QWidget*>(bbPositive),
                       static_cast<QWidget*>(cbInverseDirection), static_cast<QWidget*>(btnApproveDirection)})
        l->addWidget(w);
}

void TMotorSettingWizard_F::Build_Step6(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    l->addWidget(make(new QLabel("The identification is complete. Power the drive off and on; after the restart check "
                                 "the alarm condition of P2.035 (position error too large, AL009) before tuning.",
                                 page),
                      "TLabel", "lbSetupComplete"));
    btnSaveANewMotorProfile = make(new QPushButton("Save as file", page), "TButton", "btnSaveANewMotorProfile");
    l->addWidget(btnSaveANewMotorProfile);
    palFileOP = make(new QWidget(page), "TPanel", "palFileOP");
    auto* fl = new QVBoxLayout(palFileOP);
    fl->addWidget(make(new QLabel("Current parameter values after the identification", palFileOP), "TLabel", "stCapPCM"));
    strgParaList = make(new QTableWidget(1, 4, palFileOP), "TStringGrid", "strgParaList");
    strgParaList->verticalHeader()->setDefaultSectionSize(20);
    strgParaList->setVisible(false);
    fl->addWidget(strgParaList, 1);
    palFile = make(new QWidget(palFileOP), "TPanel", "palFile");
    auto* pf = new QHBoxLayout(palFile);
    btnOpen = make(new QPushButton("File...", palFile), "TButton", "btnOpen");
    bbtnWriteToServo = make(new QPushButton("Write", palFile), "TBitBtn", "bbtnWriteToServo");
    pf->addWidget(btnOpen);
    pf->addWidget(bbtnWriteToServo);
    palFile->setVisible(false);
    fl->addWidget(palFile);
    l->addWidget(palFileOP, 1);
    connect(btnSaveANewMotorProfile, &QPushButton::clicked, this, [this] { btnSaveANewMotorProfileClick(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { btnOpenMotorParaFileClick(); });
    connect(bbtnWriteToServo, &QPushButton::clicked, this, [this] { bbtnWriteToServoClick(); });
}

// ---------------- frame ----------------
void TMotorSettingWizard_F::Fill_Axis_List()
{
    try {
        cmbAxisSta->clear();
        std::vector<std::string> list;
        if (pDevice) pDevice->HWC_Get_All_DM_Axis_Text_List(list, false, false);
        for (const std::string& t : list) cmbAxisSta->addItem(qs(t));
        cmbAxisSta->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Showing device station failed! \n") + e.what());
    }
}

int TMotorSettingWizard_F::Get_Selected_Axis()
{
    if (!pDevice || pDevice->DevInf.Is_Vez_Family() || !pDevice->DevInf.Is_Kip_Family()) return nAxis = 0;
    if (!pDevice->Is_ParaM_Worker_Ready()) return nAxis = -2;
    return nAxis = motor_wizard::Axis_From_Text(cmbAxisSta->currentIndex() < 0 ? std::string()
                                                                              : cmbAxisSta->currentText().toStdString());
}

void TMotorSettingWizard_F::cmbAxisStaChange()
{
    if (Get_Selected_Axis() == -2) throw platform::app_error(kAxisRefused);
    pMotorPara->nAxis = nAxis;
}

void TMotorSettingWizard_F::FormActivate()
{
    try {
        if (pDevice) selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        bbRotateMotor->setVisible(pDevice && pDevice->Support_SPM);
        bbLinearMotor->setVisible(pDevice && pDevice->Support_LPM);
        const int lang = IniCfg::LangSW;
        lbPM_040->setText(lang == 1 || lang == 2 ? QString::fromUtf8("PM.040 旋轉馬達堵轉電流 ") : "PM.040 Stall Current");
        setWindowTitle(qs(IniCfg::Get_Caption(SECTION.toStdString(), "Cap", "Motor Setting Wizard")) +
                       (pDevice ? qs(pDevice->Get_Dev_Title_Text()) : QString()));
        Fill_Direction_Texts();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMotorSettingWizard_F::Fill_Direction_Texts()
{
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    meDirection->clear();
    const std::string keep = "2. If needed to change the polarity, please check “Reverse the polarity” and press “Confirm”.";
    if (kind == 0) {
        meDirection->setPlainText(qs(msg(23, "1. Before using CW/CCW buttons to run the motor and define the polarity, please "
                                             "make sure all personnel keep a safe distance from the machine.") +
                                     "\n" + msg(24, keep.c_str())));
        bbNegetive->setText(qs(msg(28, "Counterclockwise")));
        bbPositive->setText(qs(msg(29, "Clockwise")));
        cbInverseDirection->setText(qs(msg(32, "Reverse Polarity")));
    } else if (kind == 2) {
        meDirection->setPlainText(qs(msg(25, "1. Before using Forward/Backward buttons to run the motor and define the "
                                             "polarity, please make sure all personnel keep a safe distance from the "
                                             "machine.") +
                                     "\n" + msg(26, keep.c_str())));
        bbNegetive->setText(qs(msg(30, "Backward")));
        bbPositive->setText(qs(msg(31, "Forward")));
        cbInverseDirection->setText(qs(msg(33, "Reverse Polarity")));
    }
}

void TMotorSettingWizard_F::Set_Indicator(QLabel* box, QLabel* arrow, bool reached)
{
    if (box) {
        box->setPixmap(reached ? picCurrent : picNext);
        box->setProperty("reached", reached);
    }
    if (arrow) {
        if (!(reached ? picArrowReached : picArrowNext).isNull()) arrow->setPixmap(reached ? picArrowReached : picArrowNext);
        arrow->setProperty("reached", reached);
    }
}

// The boxes mark every step reached so far alike; the caption of the step the user is on
// stands out from them, bold in the boxes' blue.
void TMotorSettingWizard_F::Mark_Current_Step()
{
    QLabel* const captions[] = {lbMotorTypeSelect, lbMotorParameterSetting, lbMotorFeedbackSetting,
                                lbMotorFeedbackSetting, lbMotorIdentify, lbMotorDirectionSetting, lbFlowFinsh};
    QLabel* const current = nStep >= 0 && nStep < 7 ? captions[nStep] : nullptr;
    for (QLabel* l : captions) {
        QFont f = l->font();
        f.setBold(l == current);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, l == current ? QColor(0, 0, 160) : palette().color(QPalette::WindowText));
        l->setPalette(p);
    }
}

void TMotorSettingWizard_F::Written_Marks_Hidden()
{
    imgWriteLinearParaOk->setVisible(false);
    imgWriteRotateParaOk->setVisible(false);
}

void TMotorSettingWizard_F::Add_Step_Log(const std::string& text)
{
    trace("MMMID SHS :" + text);
    ListBox1->addItem(qs(text));
    ListBox1->scrollToBottom();
}

void TMotorSettingWizard_F::Show_Step()
{
    try {
        Add_Step_Log("Switch to Step=" + std::to_string(nStep) + "--------------------------");
        Panel1->setVisible(true);
        Mark_Current_Step();
        Set_Indicator(imgMotorTypeSelect, nullptr, true);
        switch (nStep) {
        case 0:
            btnPrevStep->setVisible(false);
            btnNextStep->setVisible(false);
            Set_Indicator(imgMotorParameterSetting, imgArrow[0], false);
            for (QRadioButton* r : {rbManualSetting, rbMotorParameterFromDB, rbFromFile}) {
                grpSource->setExclusive(false);
                r->setChecked(false);
                grpSource->setExclusive(true);
            }
            bParaSourceSelected = false;
            bMotorParaWritten = false;
            imgWriteLinearParaOk->setVisible(false);
            imgWriteRotateParaOk->setVisible(false);
            imgWriteSignalParaOk->setVisible(false);
            break;
        case 1: {
            btnPrevStep->setVisible(true);
            btnPrevStep->setEnabled(true);
            btnNextStep->setVisible(true);
            btnNextStep->setEnabled(bMotorParaWritten);
            Set_Indicator(imgMotorParameterSetting, imgArrow[0], true);
            Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], false);
            const bool on = bParaSourceSelected && bMotorParaWritten;
            gbxMotorTemperatureDetect->setVisible(on);
            gbxLinearPara->setVisible(on);
            gbxRotatedPara->setVisible(on);
            btnWriteLinearParameters->setEnabled(on);
            btnWriteRotateParameters->setEnabled(on);
            pageCtrlSettingStep->setCurrentIndex(1);
            Fill_Motor_Series();
            if (on) Show_Motor_Para_Groups(true);
            break;
        }
        case 2:
            btnNextStep->setEnabled(bFeedbackWritten);
            Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], true);
            Set_Indicator(imgMotorIdentify, imgArrow[2], false);
            pageCtrlSettingStep->setCurrentIndex(2);
            rbSignalSourceClick();
            btnNextStep->setEnabled(bFeedbackWritten);
            Layout_Feedback_Page();
            lbProcessingStr->clear();
            break;
        case 3:
            Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], true);
            Set_Indicator(imgMotorIdentify, imgArrow[2], false);
            pageCtrlSettingStep->setCurrentIndex(3);
            lbProcessingStr->clear();
            pMotorPara->Read_PM004_Value();
            Show_Resolution_Paras();
            Layout_Resolution_Page();
            break;
        case 4:
            btnPrevStep->setEnabled(!bIdentified);
            btnNextStep->setVisible(true);
            btnNextStep->setEnabled(bIdentified);
            Set_Indicator(imgMotorIdentify, imgArrow[2], true);
            pageCtrlSettingStep->setCurrentIndex(4);
            lbIdentifiedStatus->setVisible(false);
            Read_Alarm();
            break;
        case 6:
            btnNextStep->setVisible(false);
            Set_Indicator(imgFlowFinsh, imgArrow[4], true);
            pageCtrlSettingStep->setCurrentIndex(6);
            btnSaveANewMotorProfile->setVisible(true);
            palFileOP->setVisible(true);
            if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 2)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
            Show_Para_List(PMC);
            break;
        default:
            pageCtrlSettingStep->setCurrentIndex(nStep);
            break;
        }
        if (nStep == 0) pageCtrlSettingStep->setCurrentIndex(0);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::btnNextStepClick()
{
    if (pMotorPara->Is_Vel_EP_Drive() && nStep == 2 && !btnWriteSignalParameters->isVisibleTo(this) &&
        !pMotorPara->Is_Hall_Sensor_Selectable()) {
        if (!pMotorPara->SetAndWriteHallSenser(false)) MyShowMessage("Failed to set without hallsenseser ! ");
    }
    nStep = motor_wizard::Next_Step(nStep);
    Show_Step();
}

void TMotorSettingWizard_F::btnPrevStepClick()
{
    nStep = motor_wizard::Prev_Step(nStep);
    Show_Step();
}

void TMotorSettingWizard_F::btnExitClick()
{
    trace("MMMID " + clk() + " close ");
    close();
}

void TMotorSettingWizard_F::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TMotorSettingWizard_F::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
    if (e->isAccepted()) FormClose();
}

void TMotorSettingWizard_F::FormClose()
{
    if (bClosed) return;
    bClosed = true;
    Timer1->stop();
    if (bIdentifying) pMotorPara->Disable_Motor_IdentifyTuning();
    // The identification request goes back to 0 whenever it reached the drive, also when a
    // later writer failed and the motor data counts as not written.
    if (bMotorParaWritten || bIdentifyRequested) pMotorPara->WriteIdentifyPara(0);
    BalloonHint1->hide();
    if (pDevice) pDevice->Resume_Clear_Timeout_Thread(vKeepAliveClaims);
    vKeepAliveClaims.clear();
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::MotorSettingWizard);
    deleteLater();
}

bool TMotorSettingWizard_F::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* ed = qobject_cast<QLineEdit*>(o);
        if (!ed) return QDialog::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        // Moving and selecting keys are no typing.
        if (k->text().isEmpty() && k->key() != Qt::Key_Backspace) return QDialog::eventFilter(o, e);
        const char32_t key = k->key() == Qt::Key_Backspace ? 8 : char32_t(k->text().toUcs4().value(0));
        if (!motor_wizard::Key_Passes(key, ed->text().toStdString(), IniCfg::Is_Decimal_Comma())) return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------- step 0 and 1 ----------------
void TMotorSettingWizard_F::bbRotateMotorClick() { Motor_Kind_Click(false); }
void TMotorSettingWizard_F::bbLinearMotorClick() { Motor_Kind_Click(true); }

void TMotorSettingWizard_F::Motor_Kind_Click(bool linear)
{
    try {
        trace(std::string("MMMID ") + (linear ? "LM " : "RM ") + clk() + " enter");
        if (Get_Selected_Axis() == -2) throw platform::app_error(kAxisRefused);
        if (!Is_Control_Mode_Allowed()) {
            MyShowMessage(IniCfg::Get_Global_Value_Text(206, "It's forbidden to use this function in this control mode! "), "");
            return;
        }
        if (!Read_Motor_Paras()) {
            MyShowMessage("Reading Motor parameters failed  \n\n" + ErrMsg::Last_Err_Text.get_own());
            return;
        }
        bMotorParaWritten = bFeedbackWritten = bParaSourceSelected = bIdentified = bResolutionWritten = false;
        btnNextStep->setEnabled(false);
        rbNorvikNTC->setVisible(linear);
        pMotorPara->Items[MotorParaSetting::PM_000].Set_Value(linear ? 2 : 0);
        Show_Motor_Paras();
        nStep += 1;
        pageCtrlMotorParaGroup->setCurrentWidget(linear ? tabLinearParameter : tabRotateParameter);
        Show_Step();
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

void TMotorSettingWizard_F::bbIMMotorClick()
{
    try {
        bMotorParaWritten = bFeedbackWritten = bParaSourceSelected = bIdentified = bResolutionWritten = false;
        btnNextStep->setEnabled(false);
        rbNorvikNTC->setVisible(true);
        if (!pMotorPara->Setup_IM_Motor_Para_List())
            throw platform::app_error("Setup IM Moter Parameters failed!  \n\n" + pMotorPara->strLastError);
        if (!pMotorPara->ReadIMPara())
            throw platform::app_error("Read values for IM Moter Parameters failed!  \n\n" + pMotorPara->strLastError);
        pMotorPara->Items[MotorParaSetting::PM_000].Set_Value(3);
        Show_Motor_Paras();
        nStep = 1;
        pageCtrlMotorParaGroup->setCurrentWidget(tabIMParameter);
        Show_Step();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TMotorSettingWizard_F::Is_Control_Mode_Allowed()
{
    try {
        if (pMotorPara->Is_Vel_EP_Drive()) return true;
        int32_t mode = 0;
        // A read that fails without raising counts as not allowed: the mode is unknown.
        if (!pDevice || !pDevice->CMD_read_para(nAxis, 1, 1, mode)) return false;
        const int low = mode & 0xF;
        return low != 0xB && low != 0xC;
    } catch (...) {
        return false;
    }
}

bool TMotorSettingWizard_F::Read_Motor_Paras()
{
    try {
        if (!pDevice->DevInf.Is_Kip_Family()) nAxis = 0;
        else if (Get_Selected_Axis() == -2) throw platform::app_error(kAxisRefused);
        pMotorPara->Set_Device(pDevice);
        pMotorPara->nAxis = nAxis;
        if (!pMotorPara->ReadMotorPara())
            throw platform::app_error("Read Motor Parameters Error. Please Check the communication is OK! \n\n" +
                                      pMotorPara->strLastError);
        if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 1)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = std::string(e.what());
        return false;
    }
}

void TMotorSettingWizard_F::btnShowSettingsClick()
{
    if (!Read_Motor_Paras()) {
        MyShowMessage("Reading Motor parameters failed  \n\n" + ErrMsg::Last_Err_Text.get_own());
        return;
    }
    Show_Motor_Paras();
}

void TMotorSettingWizard_F::Show_Motor_Paras()
{
    MotorParaSetting& s = *pMotorPara;
    std::string t;
    s.Get_Servo_Rated_Current_Text(t);
    edServoRatedCurrent->setText(qs(t));
    s.Get_Servo_Max_Current_Text(t);
    edServoMaxCurrent->setText(qs(t));
    edP1_037->setText(qs(s.Get_P1037_Value_Text()));
    Show_Resolution_Paras();
    edPM_045->setText(qs(s.Get_PM045_Value_Text()));
    edPM_046->setText(qs(s.Get_PM046_Value_Text()));
    edPM_047->setText(qs(s.Get_PM047_Value_Text()));
    edPM_048->setText(qs(s.Get_PM048_Value_Text()));
    edPM_049->setText(qs(s.Get_PM049_Value_Text()));
    edPM_028->setText(qs(s.Get_PM028_Value_Text()));
    edPM_029->setText(qs(s.Get_PM029_Value_Text()));
    edPM_030->setText(qs(s.Get_PM030_Value_Text()));
    edPM_031->setText(qs(s.Get_PM031_Value_Text()));
    edPM_032->setText(qs(s.Get_PM032_Value_Text()));
    edPM_033->setText(qs(s.Get_PM033_Value_Text()));
    edPM_034->setText(qs(s.Get_PM034_Value_Text()));
    if (s.Is_Vel_EP_Drive()) {
        palPM040->setVisible(s.Is_PM040_Writable());
        edPM_040->setText(qs(s.Get_PM040_Value_Text()));
    } else {
        palPM040->setVisible(false);
    }
    for (QWidget* w : {palPM035, palPM036, palPM050, palPM051}) w->setVisible(false);
    QRadioButton* temps[] = {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC, rbNormalKTY};
    const int64_t t22 = s.Get_PM022_Value();
    grpTemperature->setExclusive(false);
    for (int i = 0; i < 5; ++i) temps[i]->setChecked(i == t22);
    grpTemperature->setExclusive(true);
    if (s.Is_Orb_Drive()) Enable_Temperature_Options();
    edPM_024->setText(qs(s.Get_PM024_Value_Text()));
    rbNormalKTY->setVisible(s.Is_Bry_Drive());
    // The feedback page.
    const int u = s.Get_PM003_U();
    rbCN2->setChecked(u == 0);
    rbCN5->setChecked(u == 1);
    rbCN2_2->setChecked(u == 2);
    bool p0_080_zero = false;
    try {
        p0_080_zero = pDevice->Is_P0_080_Zero();
    } catch (...) {
    }
    if (p0_080_zero) {
        rbCN2->setText("CN2-1");
        rbCN2_2->setVisible(true);
        imgCN2_2->setVisible(true);
    } else {
        rbCN2->setText("CN2");
        rbCN2_2->setVisible(false);
        imgCN2_2->setVisible(false);
        if (rbCN2_2->isChecked()) {
            grpSignalSource->setExclusive(false);
            rbCN2_2->setChecked(false);
            grpSignalSource->setExclusive(true);
        }
    }
    cmbSignalType->setCurrentIndex(s.Get_PM003_X());
    cmbSignalTypeChange();
    (s.Is_PM003_Y_Set() ? rbHaveHallSensor : rbNoHallSensor)->setChecked(true);
    (s.Get_PM009_Bit5() ? rbHallCN5 : rbHallCN2)->setChecked(true);
    Layout_Hall_Source();
    if (s.Items[MotorParaSetting::PM_000].Get_Value_Raw() == 3) Fill_IM_Grid();
}

void TMotorSettingWizard_F::Fill_IM_Grid()
{
    const int widths[] = {80, 80, 80, 180};
    for (int c = 0; c < 4; ++c) strgIM_Paras->setColumnWidth(c, widths[c]);
    const char* heads[] = {"", "value", "Unit", "Description"};
    for (int c = 1; c < 4; ++c) strgIM_Paras->setItem(0, c, new QTableWidgetItem(heads[c]));
    for (int i = 65; i <= 72; ++i) {
        CParaM_Item* it = pMotorPara->Get_Para_By_GPID(-3, i);
        if (!it) continue;
        const int row = i - 64;
        strgIM_Paras->setItem(row, 0, new QTableWidgetItem(qs(pDevice->Get_Para_Name_Text(-3, i))));
        strgIM_Paras->setItem(row, 1, new QTableWidgetItem(qs(it->Get_Value_Text())));
        strgIM_Paras->setItem(row, 2, new QTableWidgetItem(qs(it->Get_Unit_Text())));
        strgIM_Paras->setItem(row, 3, new QTableWidgetItem(qs(pDevice->PARA_Get_Desc_Text(nAxis, -3, i))));
    }
}

void TMotorSettingWizard_F::Enable_Temperature_Options()
{
    for (QRadioButton* r : {rbNorvikNTC, rbNormalNTC, rbNormalPTC}) r->setEnabled(true);
}

void TMotorSettingWizard_F::rbMotorParameterSourceClick()
{
    bParaSourceSelected = true;
    if (rbMotorParameterFromDB->isChecked()) {
        Enable_Motor_Para_Edits(false);
        cmbMotorSeries->setCurrentIndex(cmbMotorSeries->count() > 0 ? 0 : -1);
        cmbMotorSeriesChange();
        cmbMotorModel->setCurrentIndex(-1);
        pnlFromDB->setVisible(true);
        pnlFromFile->setVisible(false);
        Show_Motor_Para_Groups(false);
        // No motor library for this kind beside the program: the empty lists say where
        // the library is looked for, and the step log what else can be done.
        if (cmbMotorSeries->count() == 0) {
            const bool linear = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw() == 2;
            const std::string folder =
                platform::AppPaths::program_path(std::string("Data/MotorProfile/") + (linear ? "Linear" : "Rotate"))
                    .string();
            cmbMotorSeries->setPlaceholderText("No motor data");
            cmbMotorModel->setPlaceholderText("No motor data");
            Add_Step_Log("No motor data in the database (" + folder +
                         "): enter the motor data by hand or take it from a motor parameter file.");
        }
    } else {
        Enable_Motor_Para_Edits(true);
        pnlFromDB->setVisible(false);
        pnlFromFile->setVisible(rbFromFile->isChecked());
        Show_Motor_Para_Groups(rbManualSetting->isChecked());
        for (QRadioButton* r : {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC}) r->setEnabled(true);
    }
    btnShowSettings->setVisible(rbManualSetting->isChecked());
}

void TMotorSettingWizard_F::Enable_Motor_Para_Edits(bool on)
{
    for (const char* n : {"PM_029", "PM_030", "PM_031", "PM_032", "PM_033", "PM_034", "PM_046", "PM_047", "PM_048",
                          "PM_049", "PM_045"})
        if (auto* e = findChild<QLineEdit*>(QString("ed") + n)) e->setEnabled(on);
}

void TMotorSettingWizard_F::Show_Motor_Para_Groups(bool on)
{
    gbxMotorTemperatureDetect->setVisible(on);
    gbxLinearPara->setVisible(on);
    gbxRotatedPara->setVisible(on);
    btnWriteLinearParameters->setEnabled(on);
    btnWriteRotateParameters->setEnabled(on);
}

void TMotorSettingWizard_F::Fill_Motor_Series()
{
    cmbMotorSeries->clear();
    cmbMotorModel->clear();
    Show_Motor_Para_Groups(false);
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    if (kind == 0) {
        for (const auto& s : *pManager->Get_Rotate_Series_List()) cmbMotorSeries->addItem(qs(s.Name));
    } else if (kind == 2) {
        for (const auto& s : *pManager->Get_Linear_Series_List()) cmbMotorSeries->addItem(qs(s.Name));
    }
}

void TMotorSettingWizard_F::cmbMotorSeriesChange()
{
    if (cmbMotorSeries->currentIndex() < 0) return;
    const std::string name = cmbMotorSeries->currentText().toStdString();
    rbNoTemperatureDetect->setEnabled(true);
    rbNorvikNTC->setEnabled(name == "Norvik");
    rbNormalNTC->setEnabled(name != "Norvik" && name != "PBA");
    rbNormalPTC->setEnabled(name != "Norvik");
    if (pMotorPara->Is_Orb_Drive()) Enable_Temperature_Options();
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    Show_Motor_Para_Groups(false);
    cmbMotorModel->clear();
    if (kind == 0) {
        if (Rotate_Profile_List* l = pManager->Find_Rotate_Series(name))
            for (auto& p : *l)
                cmbMotorModel->addItem(qs(p->ModelName), QVariant::fromValue(static_cast<void*>(p.get())));
    } else if (kind == 2) {
        if (Linear_Profile_List* l = pManager->Find_Linear_Series(name))
            for (auto& p : *l)
                cmbMotorModel->addItem(qs(p->ModelName), QVariant::fromValue(static_cast<void*>(p.get())));
    }
}

void TMotorSettingWizard_F::cmbMotorModelChange()
{
    if (cmbMotorModel->currentIndex() < 0) return;
    const int64_t kind = pMotorPara->Items[MotorParaSetting::PM_000].Get_Value_Raw();
    void* p = cmbMotorModel->currentData().value<void*>();
    if (kind == 0) {
        if (!p) return;
        Show_Rotate_Profile(*static_cast<RotateMotorProfile*>(p));
    } else if (kind == 2) {
        if (!p) return;
        Show_Linear_Profile(*static_cast<LinearMotorProfile*>(p));
    }
    Show_Motor_Para_Groups(true);
}

namespace {
void unit_into(QComboBox* c, const MP_PARA_ITEM& it) { c->setCurrentIndex(it.nUnit < 0 ? -1 : it.nUnit); }
} // namespace

void TMotorSettingWizard_F::Show_Rotate_Profile(const RotateMotorProfile& p)
{
    edPM_029->setText(qs(p.ContinuousCurrent.Get_Text()));
    unit_into(cmbPM_029_Unit, p.ContinuousCurrent);
    edPM_030->setText(qs(p.PeakCurrent.Get_Text()));
    unit_into(cmbPM_030_Unit, p.PeakCurrent);
    edPM_031->setText(qs(p.RatedRPM.Get_Text()));
    edPM_032->setText(qs(p.MaxRPM.Get_Text()));
    edPM_033->setText(qs(p.TorqueConstant.Get_Text()));
    unit_into(cmbPM_033_Unit, p.TorqueConstant);
    edPM_034->setText(qs(p.RotorInertia.Get_Text()));
    unit_into(cmbPM_034_Unit, p.RotorInertia);
    edPM_028->setText(qs(p.PitchHole.Get_Text()));
    if (pMotorPara->Is_Orb_Drive() && p.ThermalResistance.bValid) {
        edPM_024->setText(qs(p.ThermalResistance.Get_Text()));
        QRadioButton* opts[] = {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC};
        grpTemperature->setExclusive(false);
        for (int i = 0; i < 4; ++i) opts[i]->setChecked(i == p.ThermalResistance.nUnit);
        grpTemperature->setExclusive(true);
    }
}

void TMotorSettingWizard_F::Show_Linear_Profile(const LinearMotorProfile& p)
{
    edPM_046->setText(qs(p.ContinuousCurrent.Get_Text()));
    unit_into(cmbPM_046_Unit, p.ContinuousCurrent);
    edPM_047->setText(qs(p.PeakCurrent.Get_Text()));
    unit_into(cmbPM_047_Unit, p.PeakCurrent);
    edPM_048->setText(qs(p.MaxSpeed.Get_Text()));
    edPM_049->setText(qs(p.ForceConstant.Get_Text()));
    unit_into(cmbPM_049_Unit, p.ForceConstant);
    edPM_045->setText(qs(p.PitchHole.Get_Text()));
    if (p.PitchHole.bValid) pMotorPara->Set_PM045_Value(p.PitchHole.dValue);
    if (pMotorPara->Is_Orb_Drive() && p.ThermalResistance.bValid) {
        edPM_024->setText(qs(p.ThermalResistance.Get_Text()));
        QRadioButton* opts[] = {rbNoTemperatureDetect, rbNorvikNTC, rbNormalNTC, rbNormalPTC};
        grpTemperature->setExclusive(false);
        for (int i = 0; i < 4; ++i) opts[i]->setChecked(i == p.ThermalResistance.nUnit);
        grpTemperature->setExclusive(true);
    }
}

void TMotorSettingWizard_F::Show_Servo_Currents(int index)
{
    cmbServoRatedCurrent->setCurrentIndex(index);
    cmbServoMaxCurrent->setCurrentIndex(index);
    std::string t;
    try {
        pMotorPara->Get_Servo_Rated_Current_Text(t);
        edServoRatedCurrent->setText(qs(motor_wizard::Drive_Current_Text(MyStrToFloat(t), index)));
        pMotorPara->Get_Servo_Max_Current_Text(t);
        edServoMaxCurrent->setText(qs(motor_wizard::Drive_Current_Text(MyStrToFloat(t), index)));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::cmbRotateMotorCurrentUnitChange()
{
    const int i = cmbPM_029_Unit->currentIndex();
    for (QComboBox* c : {cmbPM_029_Unit, cmbPM_030_Unit, cmbPM_033_Unit, cmbPM_040_Unit}) c->setCurrentIndex(i);
    btnNextStep->setEnabled(false);
    Show_Servo_Currents(i);
}

void TMotorSettingWizard_F::cmbLinearMotorCurrentUnitChange(QComboBox* sender)
{
    const int i = sender->currentIndex();
    for (QComboBox* c : {cmbPM_046_Unit, cmbPM_047_Unit, cmbPM_049_Unit}) c->setCurrentIndex(i);
    btnNextStep->setEnabled(false);
    Show_Servo_Currents(i);
}

void TMotorSettingWizard_F::cmbServoCurrentUnitChange(QComboBox* sender) { Show_Servo_Currents(sender->currentIndex()); }

void TMotorSettingWizard_F::rbTemperatureDetectClick()
{
    const bool shown = !rbNoTemperatureDetect->isChecked() && !rbNorvikNTC->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lbPM_024), static_cast<QWidget*>(edPM_024),
                       static_cast<QWidget*>(lbPM_024_Unit)})
        w->setVisible(shown);
    btnNextStep->setEnabled(false);
    Written_Marks_Hidden();
}

// ---------------- the checks and the write of the motor data ----------------
bool TMotorSettingWizard_F::Parse_Real(QLineEdit* ed, const char* name, double& v)
{
    try {
        v = MyStrToFloat(ed->text().toStdString());
        return true;
    } catch (const std::exception&) {
        MyShowMessage(std::string(name) + ": " + msg(16, "The input data is incorrect!"), "");
        return false;
    }
}

void TMotorSettingWizard_F::Show_Bound_Hint(QLineEdit* ed, const std::string& text)
{
    const std::string title = IniCfg::Get_Global_Value_Text(110, "Warning");
    BalloonHint1->setProperty("title", qs(title));
    BalloonHint1->Show_Below(ed,
                             qs(title + "\n" + IniCfg::Get_Global_Value_Text(200, "the input value is out of bound!!") +
                                "\n" + text + "\n"),
                             0, 3000);
}

void TMotorSettingWizard_F::Show_Range_Hint(QLineEdit* ed, const std::string& min, const std::string& max)
{
    Show_Bound_Hint(ed, IniCfg::Get_Global_Value_Text(201, "value range :") + min + "~" + max);
}

bool TMotorSettingWizard_F::Check_P1_037()
{
    double v = 0;
    if (!Parse_Real(edP1_037, "P1.037", v)) return false;
    if (!pMotorPara->Set_P1037_Value(v)) {
        Show_Range_Hint(edP1_037, pMotorPara->Get_P1037_Min_Text(), pMotorPara->Get_P1037_Max_Text());
        return false;
    }
    return true;
}

bool TMotorSettingWizard_F::Check_Temperature_Detect()
{
    if (rbNoTemperatureDetect->isChecked()) return pMotorPara->Set_PM022_Value(0), true;
    if (rbNorvikNTC->isChecked()) return pMotorPara->Set_PM022_Value(1), true;
    if (rbNormalNTC->isChecked()) pMotorPara->Set_PM022_Value(2);
    if (rbNormalPTC->isChecked()) pMotorPara->Set_PM022_Value(3);
    if (rbNormalKTY->isChecked()) pMotorPara->Set_PM022_Value(4);
    double v = 0;
    if (!Parse_Real(edPM_024, "PM.024", v)) return false;
    if (!pMotorPara->Set_PM024_Value(v)) {
        Show_Range_Hint(edPM_024, pMotorPara->Get_PM024_Min_Text(), pMotorPara->Get_PM024_Max_Text());
        return false;
    }
    return true;
}

#define CHECK_REAL(ED, NAME, CODE, CONV_BOX, KIND)                                                                  \
    do {                                                                                                            \
        double v = 0;                                                                                               \
        if (!Parse_Real(ED, NAME, v)) return false;                                                                 \
        v = motor_wizard::To_Stored(v, CONV_BOX ? CONV_BOX->currentIndex() : 0, motor_wizard::Unit_Kind::KIND);     \
        if (!s.Set_##CODE##_Value(v)) {                                                                             \
            Show_Range_Hint(ED, s.Get_##CODE##_Min_Text(), s.Get_##CODE##_Max_Text());                              \
            return false;                                                                                           \
        }                                                                                                           \
    } while (0)

// A current the motor is rated for: besides its own range, it may not pass the drive's.
#define CHECK_RATED_CURRENT(ED, NAME, CODE, CONV_BOX)                                                               \
    do {                                                                                                            \
        double v = 0;                                                                                               \
        if (!Parse_Real(ED, NAME, v)) return false;                                                                 \
        v = motor_wizard::To_Stored(v, CONV_BOX->currentIndex(), motor_wizard::Unit_Kind::Current);                 \
        if (!motor_wizard::Within_Drive_Current(v, s.Get_Servo_Rated_Current())) {                                  \
            Show_Bound_Hint(ED, motor_wizard::Drive_Current_Bound_Text(lbServoRatedCurrent->text().toStdString())); \
            return false;                                                                                           \
        }                                                                                                           \
        if (!s.Set_##CODE##_Value(v)) {                                                                             \
            Show_Range_Hint(ED, s.Get_##CODE##_Min_Text(), s.Get_##CODE##_Max_Text());                              \
            return false;                                                                                           \
        }                                                                                                           \
    } while (0)

bool TMotorSettingWizard_F::Check_Rotate_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        bool ok = false;
        const int poles = edPM_028->text().trimmed().toInt(&ok);
        if (!ok) {
            MyShowMessage("PM.028: " + msg(16, "The input data is incorrect!"), "");
            return false;
        }
        if (!s.Set_PM028_Value(poles)) {
            Show_Range_Hint(edPM_028, s.Get_PM028_Min_Text(), s.Get_PM028_Max_Text());
            return false;
        }
        CHECK_RATED_CURRENT(edPM_029, "PM.029", PM029, cmbPM_029_Unit);
        QComboBox* none = nullptr;
        CHECK_REAL(edPM_030, "PM.030", PM030, cmbPM_030_Unit, Current);
        CHECK_REAL(edPM_031, "PM.031", PM031, none, Current);
        CHECK_REAL(edPM_032, "PM.032", PM032, none, Current);
        CHECK_REAL(edPM_033, "PM.033", PM033, cmbPM_033_Unit, Constant);
        CHECK_REAL(edPM_034, "PM.034", PM034, cmbPM_034_Unit, Inertia);
        if (s.Is_PM040_Writable()) CHECK_REAL(edPM_040, "PM.040", PM040, cmbPM_040_Unit, Current);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

bool TMotorSettingWizard_F::Check_Linear_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        CHECK_RATED_CURRENT(edPM_046, "PM.046", PM046, cmbPM_046_Unit);
        QComboBox* none = nullptr;
        CHECK_REAL(edPM_047, "PM.047", PM047, cmbPM_047_Unit, Current);
        CHECK_REAL(edPM_048, "PM.048", PM048, none, Current);
        CHECK_REAL(edPM_049, "PM.049", PM049, cmbPM_049_Unit, Constant);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

#undef CHECK_REAL
#undef CHECK_RATED_CURRENT

void TMotorSettingWizard_F::btnWriteRotateParametersClick()
{
    try {
        if (!Check_Temperature_Detect() || !Check_Rotate_Paras() || !Check_P1_037()) return;
        MotorParaSetting& s = *pMotorPara;
        const bool asked = s.WriteIdentifyPara(1);
        // Even a failed write may have reached the drive: it is put back at close.
        bIdentifyRequested = true;
        if (!asked) return MyShowMessage(s.strLastError, s.strLastError);
        if (!s.WriteMotorType()) return MyShowMessage(msg(10, "Write Motor Type Error!!"), s.strLastError);
        if (!s.WriteIsThirdPartyMotorPara()) return MyShowMessage(s.strLastError, s.strLastError);
        if (!s.WriteTemperatureDetecPara())
            MyShowMessage(msg(11, "Write Temperature Detected Parameters Error!!"), s.strLastError);
        if (!s.WriteRotatePara()) return MyShowMessage(msg(15, "Write Rotate Motor Parameters Error!!"), s.strLastError);
        s.Read_PM004_Config();
        bMotorParaWritten = true;
        btnNextStep->setEnabled(true);
        imgWriteRotateParaOk->setVisible(true);
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

void TMotorSettingWizard_F::btnWriteLinearParametersClick()
{
    try {
        if (!Check_Temperature_Detect() || !Check_Linear_Paras() || !Check_P1_037()) return;
        MotorParaSetting& s = *pMotorPara;
        const bool asked = s.WriteIdentifyPara(1);
        bIdentifyRequested = true;
        if (!asked) return MyShowMessage(s.strLastError, "");
        if (!s.WriteMotorType()) return MyShowMessage(msg(10, "Write Motor Type Error!!"), "");
        if (!s.WriteIsThirdPartyMotorPara()) return MyShowMessage(s.strLastError, "");
        if (!s.WriteTemperatureDetecPara()) MyShowMessage(msg(11, "Write Temperature Detected Parameters Error!!"), "");
        if (!s.WriteLinearPara()) return MyShowMessage(msg(13, "Write Linear Motor Parameters Error!!"), "");
        s.Read_PM004_Config();
        bMotorParaWritten = true;
        btnNextStep->setEnabled(true);
        imgWriteLinearParaOk->setVisible(true);
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}

// ---------------- steps 2 and 3 ----------------
void TMotorSettingWizard_F::Layout_Feedback_Page()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        if (rbCN2->isChecked() && s.Is_Signal_Type_Selectable()) gbxSignalType->setVisible(true);
        else {
            cmbSignalType->setCurrentIndex(0);
            gbxSignalType->setVisible(false);
        }
        if (s.Is_Vel_EP_Drive()) {
            rbCN2->setEnabled(false);
            rbCN5->setEnabled(false);
            gbxSignalType->setVisible(false);
            const bool hall = s.Is_Hall_Sensor_Selectable();
            gbxHallSensor->setVisible(hall);
            btnNextStep->setEnabled(!hall);
            btnWriteSignalParameters->setVisible(hall);
            gbxPM009_Bit5->setVisible(false);
        }
    } catch (...) {
    }
}

void TMotorSettingWizard_F::Layout_Hall_Source()
{
    gbxPM009_Bit5->setVisible(rbCN2->isChecked() && rbHaveHallSensor->isChecked());
}

void TMotorSettingWizard_F::rbSignalSourceClick()
{
    Layout_Feedback_Page();
    btnNextStep->setEnabled(false);
    imgWriteSignalParaOk->setVisible(false);
    Layout_Hall_Source();
}

void TMotorSettingWizard_F::cmbSignalTypeChange()
{
    const bool sine = cmbSignalType->currentIndex() == 1;
    imgSquareWave->setVisible(!sine);
    imgSineWave->setVisible(sine);
    btnNextStep->setEnabled(false);
    imgWriteSignalParaOk->setVisible(false);
}

void TMotorSettingWizard_F::rbHallSensorClick()
{
    btnNextStep->setEnabled(false);
    imgWriteSignalParaOk->setVisible(false);
    Layout_Hall_Source();
}

bool TMotorSettingWizard_F::Collect_Feedback_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        int source = -1;
        if (rbCN2->isChecked()) source = 0;
        else if (rbCN5->isChecked()) source = 1;
        else if (rbCN2_2->isChecked()) source = 2;
        if (source < 0) throw platform::app_error("PM.003.U is not selected!");
        s.Set_PM003_U(source);
        if (gbxSignalType->isVisibleTo(this)) s.Set_PM003_X(cmbSignalType->currentIndex());
        if (!s.Is_Vel_EP_Drive() || gbxHallSensor->isVisibleTo(this)) {
            if (rbHaveHallSensor->isChecked()) s.Set_PM003_Y(true);
            else if (rbNoHallSensor->isChecked()) s.Set_PM003_Y(false);
        } else {
            s.Set_PM003_Y(false);
        }
        if (gbxPM009_Bit5->isVisibleTo(this)) s.Set_PM009_Bit5(grpHallSource->checkedId() == 1);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TMotorSettingWizard_F::btnWriteSignalParametersClick()
{
    if (!Collect_Feedback_Paras()) return;
    const std::string fail = msg(17, "Write Feedback Parameters Error!");
    if (!pMotorPara->WriteFeedbackPara()) return MyShowMessage(fail, "");
    if (gbxPM009_Bit5->isVisibleTo(this) && !pMotorPara->WriteFeedbackPara_Opt()) return MyShowMessage(fail, "");
    bFeedbackWritten = true;
    btnNextStep->setEnabled(true);
    imgWriteSignalParaOk->setVisible(true);
}

void TMotorSettingWizard_F::Show_Resolution_Paras()
{
    MotorParaSetting& s = *pMotorPara;
    edPM_004->setText(qs(s.Get_PM004_Value_Text()));
    edPM_005->setText(qs(s.Get_PM005_Value_Text()));
    Show_Resolution_Units(std::llround(s.Get_PM004_Value()), std::llround(s.Get_PM005_Value()));
    edPM_045->setText(qs(s.Get_PM045_Value_Text()));
}

void TMotorSettingWizard_F::Layout_Resolution_Page()
{
    MotorParaSetting& s = *pMotorPara;
    const bool p4 = s.Is_PM004_Applicable(), p5 = s.Is_PM005_Applicable(), p45 = s.Is_Linear_Motor_Type();
    edPM_004->setEnabled(p4);
    palPM05->setVisible(p5);
    panPM45->setVisible(p45);
    // The linear pole pitch is typed here whatever the source of the motor data.
    edPM_045->setEnabled(true);
    btnWriteEncoderResolution->setVisible(p4 || p5 || p45);
    imgWriteEncoderResolutionOk->setVisible(false);
    btnNextStep->setEnabled(bResolutionWritten || !(p4 || p5 || p45));
}

void TMotorSettingWizard_F::Show_Resolution_Units(int64_t a, int64_t b)
{
    MotorParaSetting& s = *pMotorPara;
    motor_wizard::Resolution_Input in;
    in.vel_ep = s.Is_Vel_EP_Drive();
    in.bry = s.Is_Bry_Drive();
    in.motor_kind = s.Items[MotorParaSetting::PM_000].Get_Value_Raw();
    in.u_digit = s.Get_PM003_U();
    in.x_digit = s.Get_PM003_X();
    in.signal_selectable = s.Is_Signal_Type_Selectable();
    in.pulse_option = s.Is_Pulse_Signal_Option();
    in.sincos_option = s.Is_SinCos_Signal_Option();
    in.serial_resolution = s.Has_Serial_Resolution();
    in.a = a;
    in.b = b;
    in.single_phase = msg(75, "(single phase)");
    const motor_wizard::Resolution_Texts t = motor_wizard::Resolution_Units(in);
    lbPM_004_Unit->setText(qs(t.unit));
    edPM04_relatedValue->setText(qs(t.value));
    lbBits->setText(qs(t.bits));
}

void TMotorSettingWizard_F::edEncoderResolutionChange(QLineEdit* sender)
{
    btnNextStep->setEnabled(false);
    imgWriteEncoderResolutionOk->setVisible(false);
    if (sender != edPM_004 && sender != edPM_005) return;
    bool ok4 = false, ok5 = false;
    const qlonglong a = edPM_004->text().trimmed().toLongLong(&ok4), b = edPM_005->text().trimmed().toLongLong(&ok5);
    if (!ok4 || !ok5) {
        edPM04_relatedValue->setText("---???");
        Add_Msg_Time(msg(16, "The input data is incorrect!") + ": PM.004 or PM.005 is null!");
        return;
    }
    Show_Resolution_Units(a, b);
}

bool TMotorSettingWizard_F::Check_Resolution_Paras()
{
    try {
        MotorParaSetting& s = *pMotorPara;
        if (s.Is_PM004_Applicable()) {
            const double v = MyStrToFloat(edPM_004->text().toStdString());
            if (!s.Set_PM004_Value(v)) {
                Show_Bound_Hint(edPM_004, "");
                return false;
            }
        }
        if (s.Is_PM005_Applicable()) {
            const double v = MyStrToFloat(edPM_005->text().toStdString());
            if (!s.Set_PM005_Value(v)) {
                Show_Range_Hint(edPM_005, s.Get_PM005_Min_Text(), s.Get_PM005_Max_Text());
                return false;
            }
        }
        if (s.Is_Linear_Motor_Type()) {
            const double v = MyStrToFloat(edPM_045->text().toStdString());
            if (!s.Set_PM045_Value(v)) {
                Show_Range_Hint(edPM_045, s.Get_PM045_Min_Text(), s.Get_PM045_Max_Text());
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TMotorSettingWizard_F::btnWriteEncoderResolutionClick()
{
    if (!Check_Resolution_Paras()) return;
    if (!pMotorPara->WriteResolutionPara()) return MyShowMessage("Write Resoulution Parameters fail", "");
    btnNextStep->setEnabled(true);
    imgWriteEncoderResolutionOk->setVisible(true);
    bResolutionWritten = true;
}

// ---------------- step 4: the identification run ----------------
std::string TMotorSettingWizard_F::Alarm_Line(int32_t code)
{
    const std::string key = motor_wizard::Alarm_Key(code);
    return key + " : " + IniCfg::Get_SysMsg_By_Key(pDevice ? pDevice->Alarm_Lang_Section_Name : "", key, key);
}

void TMotorSettingWizard_F::Show_Alarm_Text(int32_t code)
{
    if (code < 1) return;
    RichEdit1->appendPlainText(qs(Alarm_Line(code)));
}

void TMotorSettingWizard_F::Read_Alarm()
{
    try {
        int32_t code = 0;
        nAlarmCode = pDevice && pDevice->CMD_read_alarm_code(nAxis, code) ? code : -1;
        btnStartIdentify->setEnabled(nAlarmCode == 0);
        Show_Alarm_Text(nAlarmCode);
    } catch (...) {
        nAlarmCode = -2;
    }
}

void TMotorSettingWizard_F::Hide_Identify_Marks()
{
    for (QWidget* w : {pnlElectricOK, pnlUvwPhase, pnlHallSensorPhaseSequence, pnlHallSensorPara, pnlIdentifySuccess})
        w->setVisible(false);
}

void TMotorSettingWizard_F::btnStartIdentifyClick()
{
    trace("MMMID " + clk() + " ID start click");
    RichEdit1->clear();
    Read_Alarm();
    if (nAlarmCode != 0) {
        MyShowMessage(nAlarmCode < 0 ? std::string("Reading alarm code failed!") : Alarm_Line(nAlarmCode), "");
        return;
    }
    const std::string t70 = msg(70, "Servo On?");
    const std::string text = t70 + "\n" + msg(71, "1. Confirm the emergency brake is effective") + "\n" +
                             msg(72, "2.Please check there are no people in the working area of the machine!");
    if (prompt().message_box(this, QMessageBox::Warning, qs(t70), qs(text), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    Hide_Identify_Marks();
    if (!pMotorPara->Enable_Motor_IdentifyTuning()) return;
    btnStartIdentify->setEnabled(false);
    btnStopIdentify->setEnabled(true);
    nIdentifyProgress = 0;
    FailedTicks.Start();
    Timer1->start();
    bIdentifying = true;
    lbIdentifiedStatus->setVisible(true);
    lbProcessingStr->setText(qs(msg(18, "Processing")));
    btnPrevStep->setEnabled(false);
    btnNextStep->setEnabled(false);
}

void TMotorSettingWizard_F::Complete_Identification()
{
    Timer1->stop();
    pnlIdentifySuccess->setVisible(true);
    btnStartIdentify->setEnabled(true);
    btnStopIdentify->setEnabled(false);
    btnNextStep->setEnabled(true);
    btnPrevStep->setEnabled(false);
    bIdentifying = false;
    bIdentified = true;
    const std::string done_text = msg(22, "Identification process completed");
    lbProcessingStr->setText(qs(done_text));
    pMotorPara->Disable_Motor_IdentifyTuning();
    MyShowMessage(done_text, "");
    if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 2)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
    Show_Para_List(PMC);
}

void TMotorSettingWizard_F::Timer1Timer()
{
    bool failed = false;
    try {
        Read_Alarm();
        if (nAlarmCode > 0) {
            Add_Step_Log("Alarm Occurse:" + std::to_string(nAlarmCode));
            btnStopIdentifyClick();
        }
        int32_t progress = 0;
        if (!pDevice->CMD_read_monitor_data(nAxis, -160, progress)) throw platform::app_error(pDevice->Get_Last_Error());
        nIdentifyProgress = progress;
        ProgressBar1->setValue(std::clamp(progress, 0, 100));
        lbIdentifiedStatus->setText(QString::number(progress) + " %");
        const unsigned marks = motor_wizard::Stage_Marks(progress);
        if (marks & motor_wizard::Mark_Electric) pnlElectricOK->setVisible(true);
        if (marks & motor_wizard::Mark_Uvw_Phase) pnlUvwPhase->setVisible(true);
        if (marks & motor_wizard::Mark_Hall_Phase) pnlHallSensorPhaseSequence->setVisible(true);
        if (marks & motor_wizard::Mark_Hall_Para) pnlHallSensorPara->setVisible(true);
        FailedTicks.Good();
        if (motor_wizard::Is_Complete(progress) && bIdentifying) Complete_Identification();
    } catch (const platform::app_error& e) {
        const std::string line = std::string("Timer1Timer() :") + e.what();
        Add_Step_Log(line);
        Add_Msg_Time(line);
        failed = true;
    } catch (...) {
        Add_Step_Log("Timer1Timer() unknown exception!");
        Add_Msg_Time("Timer1Timer() unknown exception!");
        failed = true;
    }
    // A drive that stops answering does not keep the run going for ever: after a second of
    // failed ticks the run is stopped as the Stop button stops it.
    if (failed && Timer1->isActive() && FailedTicks.Failed()) {
        const std::string line = motor_wizard::Failed_Ticks_Stop_Text(FailedTicks.Count());
        Add_Step_Log(line);
        Add_Msg_Time(line);
        btnStopIdentifyClick();
    }
}

void TMotorSettingWizard_F::btnStopIdentifyClick()
{
    try {
        trace("MMMID " + clk() + " ID stop click");
        Timer1->stop();
        if (pMotorPara->Disable_Motor_IdentifyTuning()) {
            btnStartIdentify->setEnabled(true);
            lbProcessingStr->setText(qs(msg(34, "Stop Identification")));
            btnPrevStep->setEnabled(true);
            bIdentifying = false;
        }
        Read_Alarm();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::btnAlarmResetClick()
{
    try {
        trace("MMMID " + clk() + " reset ale click");
        pDevice->CMD_reset_alarm(nAxis);
        RichEdit1->clear();
        Read_Alarm();
    } catch (...) {
    }
}

// ---------------- step 6 ----------------
bool TMotorSettingWizard_F::Show_Para_List(MotorProfile_PMC& pmc)
{
    try {
        strgParaList->setVisible(true);
        const double scale = Get_DPI_Scale();
        const int widths[] = {60, 80, 60, 360};
        for (int c = 0; c < 4; ++c) strgParaList->setColumnWidth(c, int(std::lround(widths[c] * scale)));
        strgParaList->clearContents();
        strgParaList->setRowCount(1);
        strgParaList->setItem(0, 1, new QTableWidgetItem("Before"));
        strgParaList->setItem(0, 2, new QTableWidgetItem("After"));
        int32_t kind = 0;
        if (!pmc.Get_Value(2, -3, 0, kind)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        const int lang = IniCfg::LangSW;
        for (int i : motor_wizard::Para_List_Indexes(kind, pMotorPara->Is_PM040_Writable())) {
            CParaM_Item* it = pDevice->PARA_Get_Para_ByGPID(nAxis, -3, i);
            if (!it || it->Is_Read_Only()) continue;
            const int row = strgParaList->rowCount();
            strgParaList->setRowCount(row + 1);
            strgParaList->setItem(row, 0, new QTableWidgetItem(qs(it->Get_Name_Text(true, 0))));
            strgParaList->setItem(row, 1, new QTableWidgetItem(qs(pmc.Get_Value_Text(pDevice, 1, -3, i))));
            strgParaList->setItem(row, 2, new QTableWidgetItem(qs(pmc.Get_Value_Text(pDevice, 2, -3, i))));
            std::string desc = pDevice->PARA_Get_Desc_Text(nAxis, -3, i);
            if (i == 40) desc = lang == 1 || lang == 2 ? "旋轉馬達堵轉電流 " : "Stall Current";
            strgParaList->setItem(row, 3, new QTableWidgetItem(qs(desc)));
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Show parameter list failed! \n\n") + e.what(), "");
        return false;
    }
}

void TMotorSettingWizard_F::btnSaveANewMotorProfileClick()
{
    try {
        const QString chosen = prompt().save_file_name(this, {}, {}, "*.pmc|*pmc");
        if (chosen.isEmpty()) return;
        const std::string name = motor_wizard::Pmc_Save_Name(chosen.toStdString());
        if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 2)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        if (!PMC.Save_As_PMC_File(name)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        Show_Para_List(PMC);
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save as files failed! \n\n") + e.what(), "");
    }
}

void TMotorSettingWizard_F::btnOpenMotorParaFileClick()
{
    try {
        trace("MMMID FILE enter");
        const QString chosen = prompt().open_file_name(this, {}, {}, "*.pmc|*.pmc");
        if (chosen.isEmpty()) return;
        if (!QFileInfo::exists(chosen)) return MyShowMessage(msg(19, "File is not exists."), "");
        btnSaveANewMotorProfile->setVisible(true);
        palFileOP->setVisible(true);
        palFile->setVisible(true);
        edFilePath->setText(chosen);
        if (!PMC.Load_From_PMC_File(chosen.toStdString()))
            throw platform::app_error("Failed to load the file! \n\n" + ErrMsg::Last_Err_Text.get_own());
        pageCtrlSettingStep->setCurrentIndex(6);
        Show_Para_List(PMC);
        Panel1->setVisible(false);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::bbtnWriteToServoClick()
{
    try {
        trace("MMMID " + clk() + " write from file");
        if (!PMC.Is_Target_Ready()) throw platform::app_error("The data is not ready! :");
        if (!pDevice->CMD_enable_hidden_par(nAxis))
            throw platform::app_error("Unable to enable hidden : \n\n" + pDevice->Get_Last_Error());
        int32_t kind = 0;
        if (!PMC.Get_Value(2, -3, 0, kind))
            throw platform::app_error("Get Motor type error! : \n\n" + ErrMsg::Last_Err_Text.get_own());
        if (kind == 2) {
            if (!PMC.Write_Paras_To_Device_Linear(pDevice, nAxis))
                throw platform::app_error("Write linear parameters failed! : \n\n" + ErrMsg::Last_Err_Text.get_own());
        } else if (!PMC.Write_Paras_To_Device_Rotate(pDevice, nAxis)) {
            throw platform::app_error("Write rotary parameters failed! : \n\n" + ErrMsg::Last_Err_Text.get_own());
        }
        MyShowMessage(IniCfg::Get_Msg("ParaList_F", 28, "Write Parameters to Device OK !") + "\n\n" +
                          IniCfg::Get_Msg("ParaList_F", 250, "Suggest to Reboot the driver! "),
                      "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- registration ----------------
void Register_MotorSettingWizard_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TMotorSettingWizard_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TMotorSettingWizard_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::MotorSettingWizard, std::move(r));
}
