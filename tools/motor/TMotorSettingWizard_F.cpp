#include "tools/motor/TMotorSettingWizard_F.h"

#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/UiService.h"
#include "tools/motor/MotorParaSetting.h"
#include "tools/motor/Motor_Profile_Library.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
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

#include <filesystem>

namespace {

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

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
    // Every step is still to come as the wizard opens; each step marks the ones it reaches.
    Set_Indicator(imgMotorParameterSetting, imgArrow[0], false);
    Set_Indicator(imgMotorFeedbackSetting, imgArrow[1], false);
    Set_Indicator(imgMotorIdentify, imgArrow[2], false);
    Set_Indicator(imgFlowFinsh, imgArrow[4], false);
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
