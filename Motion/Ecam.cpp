#include "Motion/Ecam.h"
#include "app/Form_Size.h"

#include "Motion/ECAM_DS.h"
#include "Motion/Ecam_Edit_Rules.h"
#include "Motion/Ecam_fastinput.h"
#include "Motion/Ecam_util.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "main/Help_Topics.h"
#include "main/Qt_Form_Registry.h"
#include "main/Selected_Device.h"
#include "platform/Error.h"
#include "app/App_Dialogs.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"
#include "Communication/BASE_COMM.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QScrollArea>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFrame>
#include <QVBoxLayout>

#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const SECTION = "E_CAM_F";
constexpr double kPi = 3.141592653589793;
constexpr int kChartW = 600, kChartH = 265, kCircuitW = 300, kCircuitH = 300;
const QColor kBackground(223, 230, 224), kBandEven(218, 219, 235), kBandOdd(222, 231, 226);
const QColor kCircuitBack(169, 197, 205), kDisc(225, 240, 234), kSectorLast(217, 236, 223);
const QColor kRimEven(125, 129, 185), kRimOdd(139, 171, 154), kRimLast(138, 99, 148), kSection(255, 255, 2);
const QColor kSilver(192, 192, 192), kGray(128, 128, 128);

// The axis change runs once at a time in the whole program.
std::atomic<bool> axis_change_running{false};

template <class W> W* make(W* w, const char* cls, const char* name)
{
    vcl::tag(w, cls, name);
    return w;
}

QString msg(int id, const char* def) { return QString::fromStdString(IniCfg::Get_Msg(SECTION, id, def)); }
std::string smsg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

// The trimmed text as a whole number; raises "Input error! " with the text otherwise.
int int_of(const QLineEdit* e)
{
    const std::string t = e->text().trimmed().toStdString();
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw platform::app_error("Input error! " + t);
    return v;
}

// Truncated toward zero and held within +-1e6; not a number and infinities give 0. The
// in-range test comes first: the charts call this for every sample, and a conversion is
// far cheaper than a call to trunc.
int pixel(double v)
{
    if (v >= -1.0e6 && v <= 1.0e6) return int(v);
    if (!std::isfinite(v)) return 0;
    return v > 0 ? 1000000 : -1000000;
}

std::string fmt(const char* f, double v) { return ecam::C_Fmt(f, v); }

// An image that paints the window's bitmap and reports the mouse.
class Image_View : public QWidget {
public:
    Image_View(QWidget* parent, const QImage& bmp) : QWidget(parent), bmp_(bmp)
    {
        setMouseTracking(true);
        setFixedSize(bmp.size());
    }
    std::function<void(int, int)> on_press, on_move;
    std::function<void()> on_release;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, bmp_);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && on_press) on_press(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (on_move) on_move(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (on_release) on_release();
    }

private:
    const QImage& bmp_;
};

QWidget* colour_panel(QWidget* parent, const char* name, QColor c)
{
    auto* w = make(new QWidget(parent), "TPanel", name);
    w->setFixedSize(16, 12);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    return w;
}

// The marker of a curve: a small diamond in its colour, black elsewhere, so that drawing
// it twice by XOR leaves the chart as it was.
QImage make_icon(QColor c)
{
    QImage img(9, 9, QImage::Format_RGB32);
    img.fill(Qt::black);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (std::abs(x - 4) + std::abs(y - 4) <= 4) img.setPixel(x, y, c.rgb());
    return img;
}

} // namespace

template <class F> void TECAM_F::Guarded(const char* what, F body)
{
    try {
        body();
    } catch (const std::exception& e) {
        MyShowMessage(std::string(what) + e.what(), "");
    }
}

// ---------------- construction ----------------
TECAM_F::TECAM_F(QWidget* owner, DEVICE_APP* device)
    : QWidget(owner), pDevice(device), imgCAM_bmp(kChartW, kChartH, QImage::Format_RGB32),
      imgCircuit_bmp(kCircuitW, kCircuitH, QImage::Format_RGB32)
{
    if (!device) throw platform::app_error("TECAM_F: no device!");
    nDeviceSerial = device->Get_Serial_No();
    pECAM = device->Get_ECAM_DS();
    if (!pECAM) throw platform::app_error("TECAM_F: the device has no E-CAM store!");
    pECAM->Set_Device(device);
    imgCAM_bmp.fill(kBackground);
    imgCircuit_bmp.fill(kCircuitBack);
    Build();
    resize(1036, 720);
    Hide_Setting_Pages();
    nLeft = 30, nTop = 15, nRight = 498, nBottom = 235;
    const int detail = std::max(1, MyStrToInt(ed_nDetailY_No->text().toStdString(), 145));
    for (auto& t : pECAM->Tables) t.nDetail = detail;
    bDrawn = bShowTableVA = bShowing = false;
    Show_ECAM_Switch(false);
    ProgressBar1->hide();
    Button1->hide();
    stSizeHint->clear();
    nSmoothNo = 0;
    try {
        pECAM->SlaveInf[0].dSlavePulse = MyStrToFloat(edPulseS->text().toStdString());
        pECAM->SlaveInf[0].dMasterV1 = MyStrToFloat(edMaster_V->text().toStdString());
    } catch (const std::exception&) {
    }
    for (int a = 1; a < 3; ++a) {
        pECAM->SlaveInf[a].dSlavePulse = pECAM->SlaveInf[0].dSlavePulse;
        pECAM->SlaveInf[a].dMasterV1 = pECAM->SlaveInf[0].dMasterV1;
    }
    pECAM->DevInf = device->DevInf;
    Fill_PR_Choices();
    tbNewEditClick();
    nP3Row = 1;
    Make_Icons();
}

void TECAM_F::Make_Icons()
{
    for (int i = 0; i < 3; ++i) icons[i] = make_icon(Curve_Colour(i));
}

TECAM_F::~TECAM_F() = default;

TECAM_F* TECAM_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TECAM_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::ECAM));
}

void TECAM_F::Build()
{
    vcl::tag_form(this, "TECAM_F", "E_CAM_F");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    // The window keeps the size it is given; what does not fit is cut, not grown into.
    top->setSizeConstraint(QLayout::SetNoConstraint);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    auto tool = [this](const char* name, const char* text) {
        auto* b = make(new QToolButton(ToolBar1), "TToolButton", name);
        b->setText(text);
        ToolBar1->addWidget(b);
        return b;
    };
    tbOpen = tool("tbOpen", "Open File");
    tbSave = tool("tbSave", "Save as Files");
    tbNewEdit = tool("tbNewEdit", "New Edit");
    tbReadDrv = tool("tbReadDrv", "Read from Drive");
    ToolButton1 = tool("ToolButton1", "Help");
    tbPW = tool("tbPW", "Password");
    // ToolButton6 has no caption and no work of its own: it stands for the tool bar's
    // separator before the axis tabs, drawn as one instead of an empty button.
    ToolButton6 = make(new QToolButton(ToolBar1), "TToolButton", "ToolButton6");
    ToolButton6->hide();
    ToolBar1->addSeparator();
    tcAxis = new QTabBar(ToolBar1);
    tcAxis->setObjectName("tcAxis");
    tcAxis->addTab("Axis 1");
    tcAxis->addTab("Axis 2");
    tcAxis->addTab("Axis 3");
    ToolBar1->addWidget(tcAxis);
    top->addWidget(ToolBar1);
    connect(tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
    connect(ToolButton1, &QToolButton::clicked, this, [] { Show_Help_Topic(523); });
    connect(tbReadDrv, &QToolButton::clicked, this, [this] { tbReadDrvClick(); });
    connect(tbOpen, &QToolButton::clicked, this, [this] { tbOpenClick(); });
    connect(tbNewEdit, &QToolButton::clicked, this, [this] { Guarded("", [this] { tbNewEditClick(); }); });
    // The tab bar has moved to the new tab when it says so (by a click, a key or the wheel):
    // the axis being left is checked with its own tab current, and a refusal keeps it.
    connect(tcAxis, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0 || index == nCurAxis) return;
        {
            const QSignalBlocker b(tcAxis);
            tcAxis->setCurrentIndex(nCurAxis);
            if (!tcAxisChanging()) return;
            tcAxis->setCurrentIndex(index);
        }
        nCurAxis = index;
        tcAxisChange();
    });

    auto* body = new QHBoxLayout;
    auto* Panel1 = make(new QWidget(this), "TPanel", "Panel1");
    Panel1->setFixedWidth(400);
    Build_Setting_Area(Panel1);
    body->addWidget(Panel1);
    auto* Panel2 = make(new QWidget(this), "TPanel", "Panel2");
    Build_Chart_Area(Panel2);
    body->addWidget(Panel2, 1);
    top->addLayout(body, 1);

    // Actions and menus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    auto item = [this](QMenu* m, const char* name, const char* text) {
        QAction* a = m->addAction(text);
        vcl::tag(a, "TMenuItem", name);
        return a;
    };
    puFastInput = item(PopupMenu1, "puFastInput", "Fast Input Y");
    puInser1point1 = item(PopupMenu1, "puInser1point1", "Insert 1 point");
    puDelete1 = item(PopupMenu1, "puDelete1", "Delete");
    ImportPoint1 = item(PopupMenu1, "ImportPoint1", "Import Points");
    ExportPoints1 = item(PopupMenu1, "ExportPoints1", "Export Points");
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    connect(puFastInput, &QAction::triggered, this, [this] { puFastInputClick(); });
    connect(puInser1point1, &QAction::triggered, this, [this] { puInser1point1Click(); });
    connect(puDelete1, &QAction::triggered, this, [this] { puDelete1Click(); });
    connect(ImportPoint1, &QAction::triggered, this, [this] { ImportPoint1Click(); });
    connect(ExportPoints1, &QAction::triggered, this, [this] { ExportPoints1Click(); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    item(PopupMenu2, "Insert2", "Insert");
    item(PopupMenu2, "Delete2", "Delete");
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    item(PopupMenu3, "Insert3", "Insert");
    item(PopupMenu3, "Delete3", "Delete");
    actShowDebugVCL = new QAction(this);
    actShowDebugVCL->setObjectName("actShowDebugVCL");
    ActionShowTableVA = new QAction(this);
    ActionShowTableVA->setObjectName("ActionShowTableVA");
    connect(ActionShowTableVA, &QAction::triggered, this, [this] {
        bShowTableVA = !bShowTableVA;
        cbShowTableVals->setChecked(bShowTableVA);
    });
    ActUnMark = new QAction(this);
    ActUnMark->setObjectName("ActUnMark");
    ActUnMark->setShortcut(QKeySequence("Ctrl+D"));
    addActions({actShowDebugVCL, ActionShowTableVA, ActUnMark});
    Timer2 = new Vcl_Timer(this);
    Timer2->setObjectName("Timer2");
    Timer2->Set_Interval(800);
    Timer2->Set_Enabled(false);
    connect(Timer2, &Vcl_Timer::Timer, this, [this] { Timer2Timer(); });
    Build_Way_Pages();
}

void TECAM_F::Build_Setting_Area(QWidget* parent)
{
    auto* l = new QVBoxLayout(parent);
    pcSetting = new QStackedWidget(parent);
    pcSetting->setObjectName("pcSetting");
    auto page = [this](const char* name) {
        auto* w = make(new QWidget, "TTabSheet", name);
        pcSetting->addWidget(w);
        return w;
    };
    tsBlank = page("tsBlank");
    {
        auto* v = new QVBoxLayout(tsBlank);
        v->addWidget(make(new QLabel("Please select one way to create E-CAM Table.", tsBlank), "TStaticText", "stSelWay"));
        cbCreateTable = make(new QComboBox(tsBlank), "TComboBox", "cbCreateTable");
        cbCreateTable->addItems({"Mannually", "Profile1", "Cutting", "Cutting II", "Cutting : Dynamic Sync.", "3-Polynomial",
                                 "Cutting : Printer", "3-Polynomial (*.ecm)"});
        cbCreateTable->setCurrentIndex(-1);
        connect(cbCreateTable, &QComboBox::activated, this, [this] { cbCreateTableChange(); });
        v->addWidget(cbCreateTable);
        v->addStretch();
    }
    tsTable = page("tsTable");
    {
        auto* v = new QVBoxLayout(tsTable);
        paTable = make(new QWidget(tsTable), "TPanel", "paTable");
        auto* g = new QGridLayout(paTable);
        auto label = [this](const char* name, const char* text) { return make(new QLabel(text, paTable), "TLabel", name); };
        edP581 = make(new QLineEdit("100", paTable), "TEdit", "edP581");
        g->addWidget(edP581, 0, 0);
        g->addWidget(label("stP581", "P5-81 Start address of the table"), 0, 1);
        edAreaNo = make(new QLineEdit("5", paTable), "TEdit", "edAreaNo");
        g->addWidget(edAreaNo, 1, 0);
        g->addWidget(label("stP582", "P5-82 Area size"), 1, 1);
        bbCreatTable = make(new QPushButton("Create", paTable), "TBitBtn", "bbCreatTable");
        g->addWidget(bbCreatTable, 1, 2);
        connect(bbCreatTable, &QPushButton::clicked, this, [this] { bbCreatTableClick(); });
        stSizeHint = make(new QLabel(paTable), "TStaticText", "stSizeHint");
        g->addWidget(stSizeHint, 2, 0, 1, 3);
        sgCAMtable = make(new QTableWidget(5, 2, paTable), "TStringGrid", "sgCAMtable");
        sgCAMtable->horizontalHeader()->hide();
        sgCAMtable->verticalHeader()->hide();
        sgCAMtable->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(sgCAMtable, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& p) {
            sgCAMtableMouseDown(p.x(), p.y());
            PopupMenu1->popup(sgCAMtable->viewport()->mapToGlobal(p));
        });
        g->addWidget(sgCAMtable, 3, 0, 1, 3);
        stEditTableHint =
            make(new QLabel("Right click on the table to edit or import/export data", paTable), "TStaticText", "stEditTableHint");
        g->addWidget(stEditTableHint, 4, 0, 1, 3);
        v->addWidget(paTable);
    }
    tsProfile1 = page("tsProfile1");
    tsCutting = page("tsCutting");
    tsCubic = page("tsCubic");
    tbCutPrint = page("tbCutPrint");
    tsStep2 = page("tsStep2");
    {
        auto* g = new QGridLayout(tsStep2);
        int row = 0;
        auto field = [&](QLineEdit*& e, const char* name, const char* label, const char* def) {
            g->addWidget(make(new QLabel(label, tsStep2), "TLabel", (std::string("lb") + name).c_str()), row, 0);
            e = make(new QLineEdit(def, tsStep2), "TEdit", name);
            g->addWidget(e, row++, 1);
        };
        field(edP585, "edP585", "P5-85", "0");
        field(edP586, "edP586", "P5-86", "0");
        field(edP587, "edP587", "P5-87", "0");
        field(edP590, "edP590", "P5-90", "0");
        field(edP591, "edP591", "P5-91", "1");
        field(edP519, "edP519", "P5-19", "1.000");
        cbP519 = make(new QComboBox(tsStep2), "TComboBox", "cbP519");
        cbP519->addItems({"1", "0.1", "0.01", "0.001", "0.0001", "0.00001", "0.000001"});
        g->addWidget(cbP519, row++, 1);
        field(edP583, "edP583", "P5-83", "1");
        field(edP584, "edP584", "P5-84", "3600");
        bbDownloadStep2 = make(new QPushButton("Download", tsStep2), "TBitBtn", "bbDownloadStep2");
        g->addWidget(bbDownloadStep2, row++, 0, 1, 2);
    }
    tsStep3 = page("tsStep3");
    {
        auto* g = new QGridLayout(tsStep3);
        gbP588_Y = make(new QComboBox(tsStep3), "TComboBox", "gbP588_Y");
        gbP588_Z = make(new QComboBox(tsStep3), "TComboBox", "gbP588_Z");
        gbP588_Z->addItems({"0", "1", "2"});
        cbP588_BA = make(new QComboBox(tsStep3), "TComboBox", "cbP588_BA");
        g->addWidget(new QLabel("P5.088.Y", tsStep3), 0, 0);
        g->addWidget(gbP588_Y, 0, 1);
        g->addWidget(new QLabel("P5.088.Z", tsStep3), 1, 0);
        g->addWidget(gbP588_Z, 1, 1);
        cbP588_U_0 = make(new QCheckBox("0", tsStep3), "TCheckBox", "cbP588_U_0");
        cbP588_U_1 = make(new QCheckBox("1", tsStep3), "TCheckBox", "cbP588_U_1");
        cbP588_U_2 = make(new QCheckBox("U : The E-Cam system will disengage when this distance retched :", tsStep3),
                          "TCheckBox", "cbP588_U_2");
        cbP588_U_8 = make(new QCheckBox("8", tsStep3), "TCheckBox", "cbP588_U_8");
        g->addWidget(cbP588_U_0, 2, 0);
        g->addWidget(cbP588_U_1, 2, 1);
        g->addWidget(cbP588_U_8, 3, 0);
        g->addWidget(cbP588_U_2, 4, 0, 1, 2);
        edP589 = make(new QLineEdit("0", tsStep3), "TEdit", "edP589");
        g->addWidget(edP589, 5, 1);
        rgP588_U2 = new QButtonGroup(tsStep3);
        rgP588_U2->setObjectName("rgP588_U2");
        const char* u2[] = {"2: Escap to stop status. Stop position is  precise!",
                            "4: Disengage and stop for LEAD PULSE assigned. Lead Pulse=",
                            "6: Escap to stop status, and keep velocity continually."};
        for (int i = 0; i < 3; ++i) {
            auto* rb = new QRadioButton(u2[i], tsStep3);
            rgP588_U2->addButton(rb, i);
            g->addWidget(rb, 6 + i, 0, 1, 2);
        }
        edP592V = make(new QLineEdit("0", tsStep3), "TEdit", "edP592V");
        g->addWidget(edP592V, 9, 1);
        g->addWidget(new QLabel("P5.088.BA", tsStep3), 10, 0);
        g->addWidget(cbP588_BA, 10, 1);
        bbDownloadStep3 = make(new QPushButton("Download", tsStep3), "TBitBtn", "bbDownloadStep3");
        bbECAM_ON_OFF = make(new QPushButton("Start E-CAM", tsStep3), "TBitBtn", "bbECAM_ON_OFF");
        g->addWidget(bbDownloadStep3, 11, 0);
        g->addWidget(bbECAM_ON_OFF, 11, 1);
        connect(bbDownloadStep2, &QPushButton::clicked, this, [this] { bbDownloadStep2Click(); });
        connect(bbDownloadStep3, &QPushButton::clicked, this, [this] { bbDownloadStep3Click(); });
        connect(bbECAM_ON_OFF, &QPushButton::clicked, this, [this] { bbECAM_ON_OFFClick(); });
        connect(cbP588_U_0, &QCheckBox::clicked, this, [this] { cbP588_U_0Click(); });
        for (QCheckBox* c : {cbP588_U_1, cbP588_U_2, cbP588_U_8})
            connect(c, &QCheckBox::clicked, this, [this, c] { cbP588_U_1Click(c); });
    }
    TabSheet6 = page("TabSheet6");
    {
        auto* v = new QVBoxLayout(TabSheet6);
        cbSecLine = make(new QCheckBox("Show Section Line", TabSheet6), "TCheckBox", "cbSecLine");
        cbCircuitPlusOffset = make(new QCheckBox("Circuit + Offset", TabSheet6), "TCheckBox", "cbCircuitPlusOffset");
        v->addWidget(cbSecLine);
        v->addWidget(cbCircuitPlusOffset);
    }
    TabSheet2 = page("TabSheet2");
    // The steps scroll inside the column, so that the step buttons below them stay in
    // view on a small screen.
    auto* settingScroll = new QScrollArea(parent);
    settingScroll->setObjectName("sbSetting");
    settingScroll->setFrameShape(QFrame::NoFrame);
    settingScroll->setWidgetResizable(true);
    settingScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As wide as the column, never wider: only the height scrolls.
    pcSetting->setMinimumWidth(1);
    settingScroll->setWidget(pcSetting);
    l->addWidget(settingScroll, 1);

    auto* Panel7 = make(new QWidget(parent), "TPanel", "Panel7");
    auto* h = new QHBoxLayout(Panel7);
    bbPrev = make(new QPushButton("Previous", Panel7), "TBitBtn", "bbPrev");
    bbNext = make(new QPushButton("Next", Panel7), "TBitBtn", "bbNext");
    stStepInf = make(new QLabel(Panel7), "TStaticText", "stStepInf");
    h->addWidget(bbPrev);
    h->addWidget(bbNext);
    h->addWidget(stStepInf, 1);
    connect(bbPrev, &QPushButton::clicked, this, [this] { bbPrevClick(); });
    connect(bbNext, &QPushButton::clicked, this, [this] { bbNextClick(); });
    l->addWidget(Panel7);
}

void TECAM_F::Build_Chart_Area(QWidget* parent)
{
    // The chart and its information tabs scroll inside the column; the download and burn
    // buttons below them stay in view on a small screen.
    auto* outer = new QVBoxLayout(parent);
    auto* chartScroll = new QScrollArea(parent);
    chartScroll->setObjectName("sbChart");
    chartScroll->setFrameShape(QFrame::NoFrame);
    chartScroll->setWidgetResizable(true);
    auto* chartContent = new QWidget;
    auto* l = new QVBoxLayout(chartContent);
    l->setContentsMargins(0, 0, 0, 0);
    auto* chart = new Image_View(parent, imgCAM_bmp);
    vcl::tag(chart, "TImage", "imgCAM");
    chart->on_press = [this](int x, int y) { imgCAMMouseDown(x, y); };
    chart->on_move = [this](int x, int y) { imgCAMMouseMove(x, y); };
    chart->on_release = [this] { imgCAMMouseUp(); };
    imgCAM = chart;
    l->addWidget(imgCAM);

    auto* Panel3 = make(new QWidget(parent), "TPanel", "Panel3");
    auto* p3 = new QHBoxLayout(Panel3);
    CheckBox3 = make(new QCheckBox("II", Panel3), "TCheckBox", "CheckBox3");
    BitBtn11 = make(new QPushButton(Panel3), "TBitBtn", "BitBtn11");
    Button1 = make(new QPushButton("Test API", Panel3), "TButton", "Button1");
    p3->addWidget(CheckBox3);
    p3->addWidget(BitBtn11);
    p3->addWidget(Button1);
    p3->addStretch();
    l->addWidget(Panel3);

    PageControl2 = new QTabWidget(parent);
    PageControl2->setObjectName("PageControl2");
    tsInfo = make(new QWidget, "TTabSheet", "tsInfo");
    {
        auto* g = new QGridLayout(tsInfo);
        ckY = make(new QCheckBox("Y", tsInfo), "TCheckBox", "ckY");
        ckY1 = make(new QCheckBox("Y'", tsInfo), "TCheckBox", "ckY1");
        ckY2 = make(new QCheckBox("Y\"", tsInfo), "TCheckBox", "ckY2");
        ckY_V0 = make(new QCheckBox("V0(S curve)", tsInfo), "TCheckBox", "ckY_V0");
        for (QCheckBox* c : {ckY, ckY1, ckY2, ckY_V0}) c->setChecked(true);
        paPosLine = colour_panel(tsInfo, "paPosLine", QColor(0, 0, 255));
        paPosY1Line = colour_panel(tsInfo, "paPosY1Line", QColor(255, 0, 0));
        paPosY2Line = colour_panel(tsInfo, "paPosY2Line", QColor(0, 128, 0));
        paPosY1_0Line = colour_panel(tsInfo, "paPosY1_0Line", QColor(128, 0, 128));
        stX = make(new QLabel(tsInfo), "TStaticText", "stX");
        stY = make(new QLabel(tsInfo), "TStaticText", "stY");
        stV = make(new QLabel(tsInfo), "TStaticText", "stV");
        stA = make(new QLabel(tsInfo), "TStaticText", "stA");
        stY2 = make(new QLabel(tsInfo), "TStaticText", "stY2");
        stV2 = make(new QLabel(tsInfo), "TStaticText", "stV2");
        lbNewV = make(new QLabel(tsInfo), "TLabel", "lbNewV");
        Label14 = make(new QLabel(tsInfo), "TLabel", "Label14");
        stVm2_Fnt = make(new QLabel(tsInfo), "TStaticText", "stVm2_Fnt");
        stMaster_V2 = make(new QLabel(tsInfo), "TStaticText", "stMaster_V2");
        edUnit = make(new QLineEdit("mm", tsInfo), "TEdit", "edUnit");
        edPulseS = make(new QLineEdit("100000", tsInfo), "TEdit", "edPulseS");
        edPulseM = make(new QLineEdit("100000", tsInfo), "TEdit", "edPulseM");
        edMaster_V = make(new QLineEdit("100", tsInfo), "TEdit", "edMaster_V");
        int r = 0;
        for (auto [c, p, s] : {std::tuple{ckY, paPosLine, stY}, std::tuple{ckY1, paPosY1Line, stV},
                               std::tuple{ckY2, paPosY2Line, stA}, std::tuple{ckY_V0, paPosY1_0Line, stX}}) {
            g->addWidget(c, r, 0);
            g->addWidget(p, r, 1);
            g->addWidget(s, r++, 2);
        }
        g->addWidget(stY2, 0, 3);
        g->addWidget(stV2, 1, 3);
        g->addWidget(lbNewV, 2, 3);
        g->addWidget(Label14, 3, 3);
        g->addWidget(edUnit, 4, 0);
        g->addWidget(edPulseS, 4, 1);
        g->addWidget(edPulseM, 4, 2);
        g->addWidget(edMaster_V, 4, 3);
        g->addWidget(stMaster_V2, 5, 0);
        g->addWidget(stVm2_Fnt, 5, 1);
        for (QCheckBox* c : {ckY, ckY1, ckY2})
            connect(c, &QCheckBox::clicked, this, [this] { bbDrawClick(); });
    }
    PageControl2->addTab(tsInfo, "Information");
    tsCircuitPic = make(new QWidget, "TTabSheet", "tsCircuitPic");
    {
        auto* v = new QVBoxLayout(tsCircuitPic);
        imgCircuit = new Image_View(tsCircuitPic, imgCircuit_bmp);
        vcl::tag(imgCircuit, "TImage", "imgCircuit");
        v->addWidget(imgCircuit);
    }
    PageControl2->addTab(tsCircuitPic, "Circuit");
    TabSheet3 = make(new QWidget, "TTabSheet", "TabSheet3");
    {
        auto* v = new QVBoxLayout(TabSheet3);
        sgInf = make(new QTableWidget(15, 2, TabSheet3), "TStringGrid", "sgInf");
        btInfReflash = make(new QPushButton("Reflash", TabSheet3), "TButton", "btInfReflash");
        v->addWidget(sgInf);
        v->addWidget(btInfReflash);
    }
    PageControl2->addTab(TabSheet3, "");
    TabSheet4 = make(new QWidget, "TTabSheet", "TabSheet4");
    {
        auto* g = new QGridLayout(TabSheet4);
        cbDrawSmooth = make(new QCheckBox("Use Smooth", TabSheet4), "TCheckBox", "cbDrawSmooth");
        edSmoothNo = make(new QLineEdit("5", TabSheet4), "TEdit", "edSmoothNo");
        ed_nDetailY_No = make(new QLineEdit("145", TabSheet4), "TEdit", "ed_nDetailY_No");
        cbShowPointPos = make(new QCheckBox("Show Point Pos []", TabSheet4), "TCheckBox", "cbShowPointPos");
        cbShowTableVals = make(new QCheckBox("Show Table Values", TabSheet4), "TCheckBox", "cbShowTableVals");
        cbCutPtrModifyY = make(new QCheckBox(TabSheet4), "TCheckBox", "cbCutPtrModifyY");
        g->addWidget(cbDrawSmooth, 0, 0);
        g->addWidget(edSmoothNo, 0, 1);
        g->addWidget(ed_nDetailY_No, 1, 1);
        g->addWidget(cbShowPointPos, 2, 0);
        g->addWidget(cbShowTableVals, 3, 0);
        g->addWidget(cbCutPtrModifyY, 4, 0);
        connect(cbShowTableVals, &QCheckBox::toggled, this, [this] { cbShowTableValsClick(); });
    }
    PageControl2->addTab(TabSheet4, "Setting");
    l->addWidget(PageControl2, 1);
    chartScroll->setWidget(chartContent);
    outer->addWidget(chartScroll, 1);

    ProgressBar1 = new QProgressBar(parent);
    ProgressBar1->setObjectName("ProgressBar1");
    outer->addWidget(ProgressBar1);
    auto* Panel4 = make(new QWidget(parent), "TPanel", "Panel4");
    auto* p4 = new QHBoxLayout(Panel4);
    gbK = make(new QWidget(Panel4), "TGroupBox", "gbK");
    {
        auto* k = new QHBoxLayout(gbK);
        tbK = new QSlider(Qt::Horizontal, gbK);
        tbK->setObjectName("tbK");
        k->addWidget(tbK);
    }
    bbDraw = make(new QPushButton("Draw", Panel4), "TBitBtn", "bbDraw");
    BitBtn2 = make(new QPushButton(Panel4), "TBitBtn", "BitBtn2");
    BitBtn2->hide();
    palRAM_act = make(new QWidget(Panel4), "TPanel", "palRAM_act");
    {
        auto* r = new QVBoxLayout(palRAM_act);
        bbDownloadStep1 = make(new QPushButton("Download Table (without persistent)", palRAM_act), "TBitBtn", "bbDownloadStep1");
        bbBurnToROM = make(new QPushButton("Make Table data in Servo be persistent", palRAM_act), "TBitBtn", "bbBurnToROM");
        connect(bbBurnToROM, &QPushButton::clicked, this, [this] { bbBurnToROMClick(); });
        connect(bbDownloadStep1, &QPushButton::clicked, this, [this] { bbDownloadStep1Click(); });
        r->addWidget(bbDownloadStep1);
        r->addWidget(bbBurnToROM);
        r->addWidget(make(new QLabel("(Download Table to RAM before Burn RAM Table to EEPROM will work)", palRAM_act),
                          "TLabel", "lbBurnHint"));
    }
    p4->addWidget(gbK);
    p4->addWidget(bbDraw);
    p4->addWidget(BitBtn2);
    p4->addWidget(palRAM_act, 1);
    connect(bbDraw, &QPushButton::clicked, this, [this] { bbDrawClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    outer->addWidget(Panel4);
}

void TECAM_F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Inside the main window's window area the window is kept within what the area shows,
    // so that its step, download and burn buttons never lie beyond the area (the columns
    // scroll instead).
    Fit_Frame_Into_Area(this);
}

void TECAM_F::Hide_Setting_Pages()
{
    // The wizard shows its pages one at a time; no tab of them is shown.
    pcSetting->setCurrentWidget(tsBlank);
    PageControl2->setTabVisible(PageControl2->indexOf(TabSheet3), false);
    PageControl2->setTabVisible(PageControl2->indexOf(TabSheet4), false);
}

int TECAM_F::Current_Axis() const { return tcAxis->isVisible() || tcAxis->currentIndex() > 0 ? tcAxis->currentIndex() : 0; }

// ---------------- life cycle ----------------
void TECAM_F::FormActivate()
{
    try {
        selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        setWindowTitle(QString::fromStdString(IniCfg::Get_Caption(SECTION, "Cap", "E-Cam") + pDevice->Get_Dev_Title_Text()));
        Set_Cell(0, 2, msg(1, "Postion Y"));
        if (bShowTableVA) {
            Set_Cell(0, 3, msg(2, "Velocity V"));
            Set_Cell(0, 4, msg(3, "Acceleration A"));
        }
        const bool three = pECAM->DevInf.Get_Dev01_Code() == 0x30006;
        tcAxis->setVisible(three);
        if (!three && tcAxis->currentIndex() != 0) {
            QSignalBlocker b(tcAxis);
            tcAxis->setCurrentIndex(0);
            nCurAxis = 0;
        }
        Show_Step(nWizardStep);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::closeEvent(QCloseEvent* e)
{
    try {
        if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::ECAM);
    } catch (const std::exception& ex) {
        ErrMsg::Log_Err(400, ex.what(), "TECAM_F", "FormClose", __LINE__);
    }
    QWidget::closeEvent(e);
}

bool TECAM_F::tcAxisChanging()
{
    if (bShowing) return true;
    try {
        if (!CheckECAM(Current_Axis())) {
            MyShowMessage(strErrMsg, "");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string(" : ") + e.what());
        return false;
    }
}

void TECAM_F::tcAxisChange()
{
    if (axis_change_running.exchange(true)) return;
    try {
        if (!ShowECAM(tcAxis->currentIndex())) MyShowMessage(strErrMsg, "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    axis_change_running = false;
}

// ---------------- window and store ----------------
namespace {

int int_text(const QString& text)
{
    const std::string t = text.trimmed().toStdString();
    int v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
        throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

} // namespace

bool TECAM_F::CheckECAM(int a)
{
    std::string label;
    try {
        if (a < 0 || a >= ECAM_DS::kAxes) throw platform::app_error("Axis out of range!");
        pECAM->DevInf = pDevice->DevInf;
        pECAM->nAxisCount = pECAM->DevInf.Get_Axis_Count();
        pECAM->nCreateType[a] = cbCreateTable->currentIndex();
        pECAM->nStep[a] = nWizardStep;
        ECAM_PARA& p = pECAM->Para[a];
        label = "P5-19";
        p.dP5_19 = MyStrToFloat(edP519->text().toStdString());
        const std::pair<const char*, QLineEdit*> ints[] = {
            {"P5-81", edP581}, {"P5-82", edAreaNo}, {"P5-83", edP583}, {"P5-84", edP584}, {"P5-85", edP585},
            {"P5-86", edP586}, {"P5-87", edP587}, {"P5-89", edP589}, {"P5-90", edP590}, {"P5-91", edP591},
            {"P5-92", edP592V}};
        int32_t* fields[] = {&p.nP5_81, &p.nP5_82, &p.nP5_83, &p.nP5_84, &p.nP5_85, &p.nP5_86,
                             &p.nP5_87, &p.nP5_89, &p.nP5_90, &p.nP5_91, &p.nP5_92};
        for (size_t i = 0; i < std::size(ints); ++i) {
            label = ints[i].first;
            *fields[i] = int_text(ints[i].second->text());
        }
        CSLAVEINF& si = pECAM->SlaveInf[a];
        si.asUnitSlave = UStr_To_StdStr(edUnit->text().toStdString());
        label = "Slave Pulse";
        si.dSlavePulse = MyStrToFloat(edPulseS->text().toStdString());
        label = "Master Pulse";
        si.dMasterPulse = MyStrToFloat(edPulseM->text().toStdString());
        label = "Master Velocity";
        si.dMasterV1 = MyStrToFloat(edMaster_V->text().toStdString());
        try {
            p.nP5_88 = Engage_Word();
        } catch (const std::exception& e) {
            Add_Msg_Time(std::string("<CL#5572>: ") + e.what());
        }
        Check_Way_Inputs(a, pECAM->nCreateType[a], label);
        CECAMTABLE& t = pECAM->Tables[a];
        if (!Cell(1, 2).trimmed().isEmpty()) {
            if (!t.Check_Area_Size(p.nP5_82 + 1)) throw platform::app_error(t.strErr);
            for (int i = 0; i < t.nPoints; ++i) {
                label = "Table Value [" + std::to_string(i) + "]";
                t.pPos[size_t(i)] = ecam::Trunc32(MyStrToFloat(Cell(i + 1, 2).toStdString()));
            }
        } else {
            t.bArray = false;
        }
        return true;
    } catch (const std::exception& e) {
        strErrMsg = "CheckECAM() Failed! at Axis=" + std::to_string(a) + ":\n" + label + " : " + e.what();
        Add_Msg_Time(strErrMsg);
        return false;
    }
}

bool TECAM_F::ShowECAM(int axis)
{
    bShowing = true;
    int a = axis;
    try {
        {
            QSignalBlocker b(tcAxis);
            tcAxis->setCurrentIndex(axis);
        }
        a = std::max(0, tcAxis->currentIndex());
        nCurAxis = a;
        pCurTable = &pECAM->Tables[a];
        if (pECAM->nCreateType[a] == -1) {
            nWizardStep = 1;
            Show_Step(1);
            bShowing = false;
            return true;
        }
        nWizardStep = pECAM->nStep[a];
        Show_Step(nWizardStep);
        const int step = nWizardStep;
        cbCreateTable->setCurrentIndex(pECAM->nCreateType[a]);
        cbCreateTableChange();
        const ECAM_PARA& p = pECAM->Para[a];
        edP519->setText(QString::fromStdString(ecam_edit::Number_Text(p.dP5_19)));
        QLineEdit* edits[] = {edP581, edAreaNo, edP583, edP584, edP585, edP586, edP587, edP589, edP590, edP591, edP592V};
        const int32_t values[] = {p.nP5_81, p.nP5_82, p.nP5_83, p.nP5_84, p.nP5_85, p.nP5_86,
                                  p.nP5_87, p.nP5_89, p.nP5_90, p.nP5_91, p.nP5_92};
        for (size_t i = 0; i < std::size(edits); ++i) edits[i]->setText(QString::number(values[i]));
        Show_Engage_Word(p.nP5_88);
        const CSLAVEINF& si = pECAM->SlaveInf[a];
        edUnit->setText(QString::fromStdString(StdStr_To_UStr(si.asUnitSlave)));
        edPulseS->setText(QString::fromStdString(ecam_edit::Number_Text(si.dSlavePulse)));
        edPulseM->setText(QString::fromStdString(ecam_edit::Number_Text(si.dMasterPulse)));
        edMaster_V->setText(QString::fromStdString(ecam_edit::Number_Text(si.dMasterV1)));
        const int way = pECAM->nCreateType[a];
        gbK->setVisible(way == 2 || way == 3);
        const CECAMTABLE& t = pECAM->Tables[a];
        // The table as the store holds it, kept through the grid's rebuild.
        const std::vector<int32_t> stored = t.bArray ? t.pPos : std::vector<int32_t>{};
        Show_Way_Inputs(a, way);
        pECAM->Tables[a].pPos = stored.empty() ? pECAM->Tables[a].pPos : stored;
        pECAM->Tables[a].bArray = !stored.empty() || pECAM->Tables[a].bArray;
        const std::vector<int32_t> kept = t.bArray ? t.pPos : std::vector<int32_t>{};
        if (way == 0) {
            sgCAMtable->setColumnCount(1);
            Start_Manual_Table();
        }
        if (!kept.empty()) {
            if (sgCAMtable->columnCount() < int(kept.size()) + 1) {
                edAreaNo->setText(QString::number(kept.size() - 1));
                Init_Table_Grid(a);
            }
            for (size_t i = 0; i < kept.size(); ++i) Set_Cell(int(i) + 1, 2, QString::number(kept[i]));
            pECAM->Tables[a].InitTableArray(int32_t(kept.size()));
            pECAM->Tables[a].pPos = kept;
        }
        if (way == 0 && !kept.empty()) bbDrawClick();
        nWizardStep = step;
        Show_Step(step);
        bShowing = false;
        return true;
    } catch (const std::exception& e) {
        bShowing = false;
        strErrMsg = "ShowECAM() Failed! at Axis=" + std::to_string(a) + " : \n" + e.what();
        return false;
    }
}

// ---------------- files ----------------
namespace {

std::string lower_ext(const std::string& name)
{
    std::string e = std::filesystem::path(name).extension().string();
    for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

} // namespace

void TECAM_F::tbSaveClick()
{
    try {
        const bool ecm = cbCreateTable->currentIndex() == 7;
        const QString chosen =
            prompt().save_file_name_unconfirmed(this, QString(), QString(), ecm ? kSave_Filter_Ecm : kSave_Filter);
        if (chosen.isEmpty()) return;
        // The name is written as chosen; only its extension is compared in lower case.
        const std::string file = chosen.toStdString();
        const std::string ext = lower_ext(file);
        if (ext != ".ecd" && ext != ".ecm")
            return MyShowMessage(IniCfg::Get_Msg("ScopeALL_F", 33, "Don't support this file format!"), "");
        std::error_code ec;
        if (std::filesystem::exists(file, ec) &&
            prompt().message_box(this, QMessageBox::Question,
                                 QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 6, "Write Parameter file")),
                                 QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 5, "File Existed, Overwrite it ?")),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (!CheckECAM(Current_Axis())) return MyShowMessage(strErrMsg, "");
        const bool ok = ext == ".ecd" ? ECAM_Save_Ini_File(pECAM, file)
                                      : ECAM_Save_Binary_File(pECAM, file, Current_Axis(),
                                                              MyStrToFloat(cbP519->currentText().toStdString()));
        MyShowMessage(ok ? smsg(29, "Save as E-CAM file OK !") : pECAM->strLastErr, "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

bool TECAM_F::Check_File_Device(const std::string& file)
{
    DEV_INF in_file;
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            MyShowMessage("Open File Failed!", "");
            return false;
        }
        platform::IniFile ini(file);
        if (ini.ReadInteger("Header", "FileCode", 0) != 26672) {
            MyShowMessage("Not E-CAM files!", "");
            return false;
        }
        in_file.Set_Dev_ID_By_Code(ini.ReadInteger("Header", "DEV1", 0),
                                   int16_t(ini.ReadInteger("Header", "DEV2", 0)));
    }
    const DEV_INF& mine = pDevice->DevInf;
    if (in_file.Get_Dev01_Code() == mine.Get_Dev01_Code() && in_file.Get_Dev12_Code() == mine.Get_Dev12_Code())
        return true;
    const std::string cap = IniCfg::Get_Caption(SECTION, "Cap", "E-CAM Editor");
    const std::string text = "[" + cap + "]: " +
                             IniCfg::Get_Msg("ALL", 6, "The device in the file is not the same as the connected device!") +
                             "\n\n" + IniCfg::Get_Msg("ALL", 5, "The device in file:") + in_file.Get_Product_Name() + "\n" +
                             IniCfg::Get_Msg("Setting_F", 120, "The connected device type:") + mine.Get_Product_Name() +
                             "\n\n" + IniCfg::Get_Msg("ALL", 4, "Switch to OFF-LINE?") + "\n" +
                             IniCfg::Get_Msg("ALL", 7, "Otherwise it would not be given to open!");
    if (prompt().message_box(this, QMessageBox::Question, QString::fromStdString(cap), QString::fromStdString(text),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return false;
    // This window's own device goes off-line, whichever device the main window shows.
    if (const auto& off = Qt_Form_Registry::Host().disconnect_device) off(pDevice);
    return true;
}

void TECAM_F::tbReadDrvClick()
{
    try {
        Go_On_Line();
        if (!ECAM_Read_From_Drive(pECAM, -1)) return MyShowMessage(pECAM->strLastErr, "");
        for (int a = 0; a < ECAM_DS::kAxes; ++a)
            if (pECAM->nCreateType[a] < 0) pECAM->nCreateType[a] = 0;
        if (!ShowECAM(Current_Axis())) return MyShowMessage(strErrMsg, "");
        MyShowMessage(smsg(70, "Read from Servo Drive OK! Please Reset."), "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::tbOpenClick()
{
    try {
        const QString chosen = prompt().open_file_name(this, QString(), QString(), kOpen_Filter);
        if (chosen.isEmpty()) return;
        const std::string file = chosen.toStdString();
        const std::string ext = lower_ext(file);
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            return MyShowMessage(IniCfg::Get_Msg("ScopeALL_F", 32, "File not Exists !"), "");
        if (ext == ".ecd") {
            if (pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open() && !Check_File_Device(file)) return;
            if (!ECAM_Open_Ini_File(pECAM, file)) return MyShowMessage(pECAM->strLastErr, "");
            tcAxis->setVisible(pECAM->DevInf.Get_Dev01_Code() == 0x30006);
            // The opening's success is told only when the window could show it.
            if (!ShowECAM(Current_Axis())) return MyShowMessage(strErrMsg, "");
            return MyShowMessage("Open File OK!", "");
        }
        if (ext == ".ecm") {
            const int a = Current_Axis();
            if (!ECAM_Open_Binary_File(pECAM, file, a)) return MyShowMessage(pECAM->strLastErr, "");
            cbCreateTable->setCurrentIndex(7);
            cbCreateTableChange();
            nWizardStep = 2;
            Show_Step(2);
            edP519->setText(QString::fromStdString(ecam_edit::Number_Text(pECAM->Para[a].dP5_19)));
            cbP519->setCurrentIndex(ECAM_Scale_Code(pECAM->Para[a].dP5_19) - 1);
            return MyShowMessage("Open File OK!", "");
        }
        MyShowMessage(IniCfg::Get_Msg("ScopeALL_F", 33, "Don't support this file format!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::PopupMenu1Popup()
{
    const int way = cbCreateTable->currentIndex();
    const bool cutter = way == 2 || way == 3;
    puInser1point1->setVisible(!cutter);
    puDelete1->setVisible(!cutter);
}

// ---------------- wizard ----------------
void TECAM_F::cbCreateTableChange()
{
    try {
        const int way = cbCreateTable->currentIndex();
        edAreaNo->setReadOnly(false);
        edAreaNo->setEnabled(true);
        palRAM_act->show();
        gbK->setVisible(way == 2 || way == 3);
        bbDraw->show();
        if (way == 2) edAreaNo->setText("6");
        if (way == 3) edAreaNo->setText("7");
        if (way == 4) edAreaNo->setText("200");
        if (way == 6) edAreaNo->setText("60");
        Lay_Out_Way(way);
        stMark->setVisible(way == 1 || way == 2 || way == 3 || way == 4 || way == 6);
        Show_Way_Figure(way);
        nWizardStep = 1;
        Show_Step(1);
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::Show_Step(int n)
{
    try {
        bbPrev->setEnabled(n != 1);
        bbNext->setEnabled(n != 4);
        palRAM_act->hide();
        bbDraw->hide();
        QString text;
        const int way = cbCreateTable->currentIndex();
        switch (n) {
        case 1:
            pcSetting->setCurrentWidget(tsBlank);
            text = msg(49, "Choose one approach to create E-CAM Table");
            break;
        case 2: {
            QWidget* pages[] = {tsTable, tsProfile1, tsCutting, tsCutting, tsCutting, tsCubic, tbCutPrint, tsCubic};
            if (way >= 0 && way <= 7) pcSetting->setCurrentWidget(pages[way]);
            Show_Way_Tab(way);
            palRAM_act->show();
            bbDraw->show();
            text = cbCreateTable->currentText();
            break;
        }
        case 3:
            pcSetting->setCurrentWidget(tsStep2);
            // The cubic ways scale their samples by the P5-19 list's item.
            if (way == 5 || way == 7)
                edP519->setText(QString::fromStdString(ecam_edit::Number_Text(std::pow(10.0, -std::max(0, cbP519->currentIndex())))));
            text = msg(51, "Parameter Setting");
            break;
        case 4:
            pcSetting->setCurrentWidget(tsStep3);
            text = msg(52, "Engage Setting");
            break;
        default:
            break;
        }
        stStepInf->setText(cbCreateTable->currentText() + "\n\n\nStep " + QString::number(n) + "\n" + text);
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
}

void TECAM_F::bbNextClick()
{
    if (nWizardStep < 4) ++nWizardStep;
    Show_Step(nWizardStep);
}

void TECAM_F::bbPrevClick()
{
    if (nWizardStep > 0) --nWizardStep;
    Show_Step(nWizardStep);
}

void TECAM_F::tbNewEditClick()
{
    edAreaNo->setText("5");
    edP583->setText("1");
    edP584->setText("3600");
    for (QLineEdit* e : {edP585, edP586, edP587, edP590, edP592V, edP589}) e->setText("0");
    edP591->setText("1");
    edP581->setText("100");
    gbP588_Y->clear();
    for (int n = 0; n <= 6; ++n)
        gbP588_Y->addItem(QString::fromStdString(
            IniCfg::Get_Caption(SECTION, "gbP588_Y" + std::to_string(n), std::to_string(n) + ":")));
    gbP588_Y->setCurrentIndex(0);
    gbP588_Z->setCurrentIndex(0);
    cbP588_U_0->setChecked(true);
    cbP588_U_1->setChecked(false);
    cbP588_U_2->setChecked(false);
    cbP588_U_8->setChecked(false);
    Reset_P519_Edit();
    Start_Manual_Table();
    pcSetting->setCurrentWidget(tsTable);
    cbCreateTable->setCurrentIndex(-1);
    Show_Step(nWizardStep);
    bbPrev->setEnabled(false);
    bbNext->setEnabled(false);
    bbDraw->hide();
    pcSetting->setCurrentWidget(tsBlank);
}

void TECAM_F::Reset_P519_Edit() { edP519->setText(IniCfg::Is_Decimal_Comma() ? "1,000" : "1.000"); }

void TECAM_F::Start_Manual_Table()
{
    const int axis = Current_Axis();
    pCurTable = &pECAM->Tables[axis];
    DrawCamBackground(-1);
    DrawCircuitBackground();
    pECAM->nCreateType[axis] = 0;
    if (!Init_Table_Grid(axis)) MyShowMessage(strErrMsg, "");
}

void TECAM_F::Fill_PR_Choices()
{
    cbP588_BA->clear();
    cbP588_BA->addItem("0: N/A");
    for (int n = 1; n <= pDevice->PR_Path_Max_Size; ++n) cbP588_BA->addItem(QString::asprintf("PR%.2d", n));
    cbP588_BA->setCurrentIndex(0);
}

// ---------------- engage settings ----------------
int32_t TECAM_F::Engage_Word() const
{
    ecam_edit::P588_Settings s;
    s.y = std::max(0, gbP588_Y->currentIndex());
    s.z = std::max(0, gbP588_Z->currentIndex());
    s.u0 = cbP588_U_0->isChecked();
    s.u1 = cbP588_U_1->isChecked();
    s.u2 = cbP588_U_2->isChecked();
    s.u8 = cbP588_U_8->isChecked();
    s.u2_item = std::max(0, rgP588_U2->checkedId());
    s.ba = std::max(0, cbP588_BA->currentIndex());
    return ecam_edit::Pack_P588(s);
}

void TECAM_F::Show_Engage_Word(int32_t word)
{
    const ecam_edit::P588_Settings s = ecam_edit::Unpack_P588(word);
    gbP588_Y->setCurrentIndex(s.y < gbP588_Y->count() ? s.y : 0);
    gbP588_Z->setCurrentIndex(s.z < gbP588_Z->count() ? s.z : 0);
    cbP588_U_0->setChecked(s.u0);
    cbP588_U_1->setChecked(s.u1);
    cbP588_U_2->setChecked(s.u2);
    cbP588_U_8->setChecked(s.u8);
    if (s.u2 && rgP588_U2->button(s.u2_item)) rgP588_U2->button(s.u2_item)->setChecked(true);
    cbP588_BA->setCurrentIndex(s.ba < cbP588_BA->count() ? s.ba : 0);
    edP589->setEnabled(s.u2);
    edP592V->setEnabled(s.u2);
}

void TECAM_F::cbP588_U_0Click()
{
    if (cbP588_U_0->isChecked()) {
        cbP588_U_1->setChecked(false);
        cbP588_U_2->setChecked(false);
        cbP588_U_8->setChecked(false);
    } else if (!cbP588_U_1->isChecked() && !cbP588_U_2->isChecked() && !cbP588_U_8->isChecked()) {
        cbP588_U_0->setChecked(true);
    }
}

void TECAM_F::cbP588_U_1Click(QCheckBox* clicked)
{
    edP589->setEnabled(cbP588_U_2->isChecked());
    if (clicked->isChecked()) {
        cbP588_U_0->setChecked(false);
        if (rgP588_U2->checkedId() < 0) rgP588_U2->button(0)->setChecked(true);
    }
    for (QAbstractButton* b : rgP588_U2->buttons()) b->setEnabled(cbP588_U_2->isChecked());
    edP592V->setEnabled(cbP588_U_2->isChecked());
}

// ---------------- point table ----------------
void TECAM_F::Set_Cell(int col, int row, const QString& text)
{
    QTableWidgetItem* it = sgCAMtable->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        sgCAMtable->setItem(row, col, it);
    }
    // Only the positions of row 2 are typed in.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row == 2 && col > 0) f |= Qt::ItemIsEditable;
    it->setFlags(f);
    it->setText(text);
}

QString TECAM_F::Cell(int col, int row) const
{
    const QTableWidgetItem* it = sgCAMtable->item(row, col);
    return it ? it->text() : QString();
}

std::vector<std::string> TECAM_F::Position_Texts() const
{
    std::vector<std::string> out;
    for (int c = 1; c < sgCAMtable->columnCount(); ++c) out.push_back(Cell(c, 2).toStdString());
    return out;
}

void TECAM_F::Set_Position_Texts(const std::vector<std::string>& texts)
{
    for (size_t i = 0; i < texts.size() && int(i) + 1 < sgCAMtable->columnCount(); ++i)
        if (Cell(int(i) + 1, 2).toStdString() != texts[i]) Set_Cell(int(i) + 1, 2, QString::fromStdString(texts[i]));
}

bool TECAM_F::Init_Table_Grid(int axis)
{
    int areas = 0;
    try {
        areas = int_of(edAreaNo);
    } catch (const std::exception&) {
        areas = -1;
    }
    if (areas < 5 || areas > 720) {
        strErrMsg = smsg(11, "Input error, check again please!") + " <br>" + smsg(12, "Area size out of range! Must in 5~720.");
        return false;
    }
    if (!pECAM->Set_Area_Size(axis, areas + 1)) {
        strErrMsg = pECAM->strLastErr;
        return false;
    }
    CECAMTABLE& t = pECAM->Tables[axis];
    const int points = areas + 1;
    sgCAMtable->setColumnCount(points + 1);
    sgCAMtable->setRowCount(5);
    sgCAMtable->setColumnWidth(0, 80);
    const QString theta = QString::fromStdString(IniCfg::Read_SysMsg("Symbol", "2", "theta"));
    const QString deg = QString::fromStdString(IniCfg::Read_SysMsg("Symbol", "1", "deg"));
    Set_Cell(0, 1, theta + "[" + deg + "]");
    Set_Cell(0, 2, msg(1, "Postion Y"));
    Set_Cell(0, 3, bShowTableVA ? msg(2, "Velocity V") : QString());
    Set_Cell(0, 4, bShowTableVA ? msg(3, "Acceleration A") : QString());
    for (int i = 0; i < points; ++i) {
        Set_Cell(i + 1, 0, QString::number(i));
        t.pDeg[size_t(i)] = 360.0 / areas * i;
        Set_Cell(i + 1, 1, QString::fromStdString(ecam_edit::Number_Text(t.pDeg[size_t(i)])));
        if (Cell(i + 1, 2).trimmed().isEmpty()) Set_Cell(i + 1, 2, QString::number(i + 1));
        else Set_Cell(i + 1, 2, Cell(i + 1, 2));
    }
    if (bShowTableVA) {
        Set_Cell(1, 3, "0");
        Set_Cell(1, 4, "0");
    }
    return true;
}

bool TECAM_F::Get_Table_From_Grid()
{
    const int axis = Current_Axis();
    pCurTable = &pECAM->Tables[axis];
    std::vector<std::string> angles;
    for (int c = 1; c < sgCAMtable->columnCount(); ++c) angles.push_back(Cell(c, 1).toStdString());
    const std::string deg = IniCfg::Read_SysMsg("Symbol", "1", "deg");
    if (!ecam_edit::Points_To_Table(angles, Position_Texts(), deg, *pCurTable, strErrMsg))
        throw platform::app_error(strErrMsg);
    if (!ecam_edit::Area_Settings_To_Para(edAreaNo->text().toStdString(), edP583->text().toStdString(),
                                          edP584->text().toStdString(), pECAM->Para[axis], strErrMsg))
        throw platform::app_error(strErrMsg);
    const int way = cbCreateTable->currentIndex();
    pCurTable->nAvgAreas = way == 1 ? MyStrToInt(ed_nS->text().toStdString(), 0)
                           : way == 4 ? MyStrToInt(edNNS->text().toStdString(), 0)
                                      : 0;
    return true;
}

void TECAM_F::bbCreatTableClick()
{
    Reset_P519_Edit();
    Start_Manual_Table();
}

void TECAM_F::sgCAMtableMouseDown(int x, int)
{
    // The column under the mouse, counted from the first scrolled-in column.
    const int col = sgCAMtable->columnAt(x);
    nSelCol = col >= 1 ? col : 0;
}

void TECAM_F::puInser1point1Click()
{
    if (nSelCol <= 0) return;
    try {
        const int axis = Current_Axis();
        const int cols = sgCAMtable->columnCount();
        sgCAMtable->setColumnCount(cols + 1);
        for (int c = cols; c > nSelCol; --c) {
            Set_Cell(c, 1, Cell(c - 1, 1));
            Set_Cell(c, 2, Cell(c - 1, 2));
        }
        Set_Cell(nSelCol, 1, QString());
        Set_Cell(nSelCol, 2, QString());
        for (int c = 1; c <= cols; ++c) Set_Cell(c, 0, QString::number(c - 1));
        CECAMTABLE& t = pECAM->Tables[axis];
        if (!t.InitTableArray(cols)) throw platform::app_error(t.strErr);
        const int areas = cols - 1;
        edAreaNo->setText(QString::number(areas));
        for (int i = 0; i < cols; ++i) {
            t.pDeg[size_t(i)] = 360.0 / areas * i;
            Set_Cell(i + 1, 1, QString::fromStdString(ecam_edit::Number_Text(t.pDeg[size_t(i)])));
        }
        DrawCamBackground(-1);
        DrawCircuitBackground();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Insert 1 point faile! :") + e.what(), "");
    }
}

void TECAM_F::puDelete1Click()
{
    if (nSelCol <= 0) return;
    try {
        const int axis = Current_Axis();
        const int cols = sgCAMtable->columnCount();
        for (int c = nSelCol; c + 1 < cols; ++c) {
            Set_Cell(c, 1, Cell(c + 1, 1));
            Set_Cell(c, 2, Cell(c + 1, 2));
        }
        sgCAMtable->setColumnCount(cols - 1);
        for (int c = 1; c < cols - 1; ++c) Set_Cell(c, 0, QString::number(c - 1));
        const int points = cols - 2;
        CECAMTABLE& t = pECAM->Tables[axis];
        if (!t.InitTableArray(points)) throw platform::app_error(t.strErr);
        const int areas = points - 1;
        edAreaNo->setText(QString::number(areas));
        for (int i = 0; i < points; ++i) {
            t.pDeg[size_t(i)] = 360.0 / areas * i;
            Set_Cell(i + 1, 1, QString::fromStdString(ecam_edit::Number_Text(t.pDeg[size_t(i)])));
        }
        DrawCamBackground(-1);
        DrawCircuitBackground();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::puFastInputClick()
{
    try {
        for (;;) {
            TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(
                pDevice, TECAM_FastInput_F::FastInput,
                QString::fromStdString(IniCfg::Get_Caption(SECTION, "puFastInput", "Fast Input Editor")));
            if (!d || d->result() != mr::Ok) return;
            ecam_edit::Fast_Input in;
            in.op = d->Operation();
            in.start = int_of(d->edStart);
            in.end = int_of(d->edEnd);
            in.value = in.op <= ecam_edit::Decrease ? MyStrToFloat(d->edStartVal->text().toStdString()) : 0;
            in.step = in.op < ecam_edit::Copy ? MyStrToFloat(d->edOffsetVal->text().toStdString()) : 0;
            in.interval = int_of(d->edIntervalPoint);
            std::vector<std::string> row = Position_Texts();
            if (!ecam_edit::Apply_Fast_Input(row, in, strErrMsg)) throw platform::app_error(strErrMsg);
            Set_Position_Texts(row);
            if (!d->cbKeepAct->isChecked()) return;
        }
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Cheack Value Error! \n") + e.what(), "");
    }
}

namespace {

// The range of points the import or export dialog names: all, or its two numbers.
bool dialog_range(const TECAM_FastInput_F* d, int points, int& from, int& to)
{
    if (d->cbAllPoints->isChecked()) {
        from = 0;
        to = points - 1;
        return true;
    }
    try {
        from = int_of(d->edFromP);
        to = int_of(d->edEndP);
    } catch (const std::exception&) {
        return false;
    }
    return from >= 0;
}

} // namespace

void TECAM_F::ImportPoint1Click()
{
    try {
        TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(
            pDevice, TECAM_FastInput_F::InsertPoints,
            QString::fromStdString(IniCfg::Get_Caption(SECTION, "ImportPoint1", "Import points")));
        if (!d || d->result() != mr::Ok) return;
        std::vector<std::string> row = Position_Texts();
        int from = 0, to = 0;
        if (!dialog_range(d, int(row.size()), from, to)) throw platform::app_error("Input Error of From or End Point !");
        const char sep = ecam_edit::Import_Separator(d->cbSeperater->currentIndex(), d->cbSeperater->currentText().toStdString());
        // The user's file is only read, never changed: its end ends the last value.
        std::ifstream f(d->edFPath->text().toStdString(), std::ios::binary);
        if (!f) throw platform::app_error(smsg(73, "Open File Failed!"));
        std::stringstream bytes;
        bytes << f.rdbuf();
        const auto tokens = ecam_edit::Import_Tokens(bytes.str(), sep);
        const auto end = ecam_edit::Place_Tokens(row, tokens, from, to);
        Set_Position_Texts(row);
        if (end == ecam_edit::Import_End::Table_Full)
            MyShowMessage(smsg(6, "The number of points to be imported exceeds the talbe size!") + " \n" +
                              smsg(7, "The remained points would not be imported!"),
                          "");
    } catch (const std::exception& e) {
        MyShowMessage(smsg(72, "Import points failed!") + " \n" + e.what(), "");
    }
}

void TECAM_F::ExportPoints1Click()
{
    try {
        TECAM_FastInput_F* d = TECAM_FastInput_F::Show_Page(
            pDevice, TECAM_FastInput_F::InsertPoints,
            QString::fromStdString(IniCfg::Get_Caption(SECTION, "ExportPoints1", "Export points")));
        if (!d || d->result() != mr::Ok) return;
        const std::string path = d->edFPath->text().toStdString();
        const std::string sep = ecam_edit::Export_Separator(d->cbSeperater->currentIndex(),
                                                            d->cbSeperater->currentText().toStdString(), path);
        const std::vector<std::string> row = Position_Texts();
        int from = 0, to = 0;
        if (!dialog_range(d, int(row.size()), from, to)) throw platform::app_error("Input Error of From or End Point !");
        const std::string text = ecam_edit::Export_Text(row, from, to, sep, d->cbSaveOnlyInt->isChecked());
        std::string err;
        if (!platform::write_whole_file(path, text, &err)) throw platform::app_error(err);
        MyShowMessage(smsg(5, "Export OK!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Export Points Failed! \n") + e.what(), "");
    }
}

void TECAM_F::cbShowTableValsClick()
{
    bShowTableVA = cbShowTableVals->isChecked();
    bbDrawClick();
}

// ---------------- downloads and switch ----------------
bool TECAM_F::Supported() const
{
    const DEV_INF& d = pDevice->DevInf;
    if (d.Get_Series_Type() == 4 && d.Get_Dev2() != 3) return false;
    return pDevice->SW_ECAM_NODE;
}

bool TECAM_F::Go_On_Line()
{
    BASE_COMM* link = pDevice->Get_Comm();
    if (link && link->Is_Open()) return true;
    // This window's own device, whichever device the main window shows.
    if (const auto& on = Qt_Form_Registry::Host().connect_device) on(pDevice);
    link = pDevice->Get_Comm();
    return link && link->Is_Open();
}

int32_t TECAM_F::Read_P(int axis, int group, int index, const std::string& fail)
{
    uint16_t w[2] = {0, 0};
    if (!pDevice->CMD_Read_By_Addr(axis, uint16_t(group * 256 + 2 * index), 2, w))
        throw platform::app_error(fail + "\n" + pDevice->Get_Last_Error());
    return int32_t(uint32_t(w[0]) | uint32_t(w[1]) << 16);
}

void TECAM_F::Write_P(int axis, int group, int index, int count, const int32_t* v, const std::string& fail)
{
    std::vector<uint16_t> w;
    for (int i = 0; i < count; ++i) {
        w.push_back(uint16_t(uint32_t(v[i]) & 0xFFFF));
        w.push_back(uint16_t(uint32_t(v[i]) >> 16));
    }
    if (!pDevice->CMD_Write_By_Addr(axis, uint16_t(group * 256 + 2 * index), uint16_t(w.size()), w.data()))
        throw platform::app_error(fail + "\n" + pDevice->Get_Last_Error());
}

namespace {

std::string unsupported_text()
{
    return IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT Vadoz-Tav device!");
}

} // namespace

void TECAM_F::bbDownloadStep1Click()
{
    const int a = Current_Axis();
    try {
        Go_On_Line();
        const int way = cbCreateTable->currentIndex();
        const bool p583 = way == 1 || way == 2 || way == 3 || way == 4 || way == 6;
        ECAM_PARA& p = pECAM->Para[a];
        // Stage 1: the field that fails is named.
        const char* field = "P5-19";
        try {
            p.dP5_19 = MyStrToFloat(edP519->text().toStdString());
            field = "P5-81";
            p.nP5_81 = int_text(edP581->text());
            field = "P5-82";
            p.nP5_82 = int_text(edAreaNo->text());
            if (p583) {
                field = "P5-83";
                p.nP5_83 = int_text(edP583->text());
                field = "P5-84";
                p.nP5_84 = int_text(edP584->text());
            }
        } catch (const std::exception&) {
            throw platform::app_error(std::string(field) + ": " + smsg(11, "Input error, check again please!"));
        }
        // Stages 2 and 3: the grid's points with their rising angles.
        std::vector<std::string> angles;
        for (int c = 1; c < sgCAMtable->columnCount(); ++c) angles.push_back(Cell(c, 1).toStdString());
        std::string err;
        if (!ecam_edit::Points_To_Table(angles, Position_Texts(), QString::fromUtf8("°").toStdString(), pECAM->Tables[a], err))
            throw platform::app_error(err);
        if (!ECAM_Write_To_Drive(pECAM, a, p583)) throw platform::app_error(pECAM->strLastErr);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::bbDownloadStep2Click()
{
    const int a = Current_Axis();
    try {
        const int way = cbCreateTable->currentIndex();
        const bool p583 = way == 0 || way == 5 || way == 7;
        auto parse = [&](const char* label, QLineEdit* e) {
            try {
                return int_text(e->text());
            } catch (const std::exception&) {
                throw platform::app_error(std::string(label) + smsg(11, "Input error, check again please!"));
            }
        };
        int32_t v83[2] = {0, 0};
        if (p583) {
            v83[0] = parse("P5-83:", edP583);
            v83[1] = parse("P5-84:", edP584);
        }
        const int32_t v85[3] = {parse("P5-85:", edP585), parse("P5-86:", edP586), parse("P5-87:", edP587)};
        const int32_t v90[2] = {parse("P5-90:", edP590), parse("P5-91:", edP591)};
        // Each value within its parameter's range when the data set knows the parameter
        // (32 bits otherwise, which the reading already holds), before anything is written.
        const std::pair<int, int32_t> ranged[] = {{85, v85[0]}, {86, v85[1]}, {87, v85[2]}, {90, v90[0]}, {91, v90[1]}};
        for (const auto& [index, value] : ranged)
            if (!pDevice->PARA_Check_Value_In_Range_Sync_DS(a, 5, index, value))
                throw platform::app_error("P5-" + std::to_string(index) + ": " + std::to_string(value) +
                                          " is out of the parameter's range!");
        double p519 = 0;
        try {
            p519 = MyStrToFloat(edP519->text().toStdString());
        } catch (const std::exception&) {
            throw platform::app_error(std::string("P5-19:") + smsg(11, "Input error, check again please!"));
        }
        if (!Supported()) throw platform::app_error(unsupported_text());
        if (Read_P(a, 5, 88, "Wrtie CAM : Read CAM Parameter P5-88 failed! ") & 0xF)
            throw platform::app_error("E-CAM is ON! Please turn it off, and then download again!");
        // P5-19's conversion is settled before the first write: a scale that does not fit
        // is refused with nothing written; a read-only or unreadable configuration skips it.
        uint16_t cfg[16] = {};
        const bool cfg_ok = pDevice->CMD_read_para_config(a, 5, 19, 16, cfg);
        int32_t raw = 0;
        bool read_only = false;
        bool write_519 = false;
        if (cfg_ok) {
            write_519 = ECAM_P519_To_Raw(p519, cfg, pDevice->Cfg_Fmt_Ver, raw, read_only);
            if (!write_519 && !read_only) throw platform::app_error("P5-19: the scale does not fit the parameter!");
        }
        if (p583) Write_P(a, 5, 83, 2, v83, "Wrtie P5-83~P5-84 failed! ");
        Write_P(a, 5, 85, 3, v85, "Wrtie P5-85~P5-87 failed! ");
        Write_P(a, 5, 90, 2, v90, "Wrtie P5-90~P5-91 failed! ");
        if (write_519) Write_P(a, 5, 19, 1, &raw, "Wrtie P5-19 failed! ");
        std::string ok = smsg(19, "Download OK!");
        if (!write_519) ok += "\nP5-19 was not written (its configuration is read-only or could not be read).";
        MyShowMessage(ok, "");
    } catch (const std::exception& e) {
        MyShowMessage(smsg(20, "Download Failed!") + " : \n" + e.what(), "");
    }
}

void TECAM_F::bbDownloadStep3Click()
{
    const int a = Current_Axis();
    try {
        if (!Supported()) throw platform::app_error(unsupported_text());
        const int32_t word = Read_P(a, 5, 88, smsg(22, "Read CAM Parameter P5-88 failed!") + ": ");
        if (word & 0xF) throw platform::app_error(smsg(23, "E-CAM command now is ON!"));
        try {
            // Every value is read before the first write.
            const bool u2 = cbP588_U_2->isChecked();
            const bool lead = u2 && rgP588_U2->checkedId() == 1;
            const int32_t p589 = u2 ? int_text(edP589->text()) : 0;
            const int32_t p592 = lead ? int_text(edP592V->text()) : 0;
            const int32_t p588 = Engage_Word();
            Write_P(a, 5, 88, 1, &p588, "Wrtie P5-88 failed! ");
            if (u2) Write_P(a, 5, 89, 1, &p589, "Wrtie P5-89 failed! ");
            if (lead) Write_P(a, 5, 92, 1, &p592, "Wrtie P5-92 failed! ");
        } catch (const std::exception& e) {
            throw platform::app_error(std::string("Please cheack step 3 input value again! \n") + e.what());
        }
        MyShowMessage(smsg(19, "Download OK!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(smsg(20, "Download Failed!") + " : \n" + e.what(), "");
    }
}

void TECAM_F::bbBurnToROMClick()
{
    try {
        Go_On_Line();
        if (pDevice->Is_GainControl_Panel_Open())
            throw platform::app_error(
                IniCfg::Get_Msg("MonState_F", 35, "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!"));
        if (prompt().message_box(this, QMessageBox::Question, App_Title(), msg(28, "Burn table data?"),
                                 QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (!Supported()) throw platform::app_error(unsupported_text());
        // P0-46 and P2-08 have no axis part: one servo state, also on a three-axis drive.
        if (Read_P(0, 0, 46, "Check if Servo ON failed! ") & 2)
            throw platform::app_error(IniCfg::Get_Msg("ParaList_F", 101, "Servo is ON now! Please set Servo off!"));
        if (!pDevice->CMD_Enable_Data_Array_Burn_Action())
            throw platform::app_error("Wrtie P2-08 failed! \n" + pDevice->Get_Last_Error());
        nBurnTimeout_Start = nBurnStartTick = platform::tick_count();
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        bBurnDone = false;
        Timer2->Set_Enabled(true);
    } catch (const std::exception& e) {
        MyShowMessage(smsg(27, "Burn E-CAM table Failed!") + " : \n" + e.what(), "");
    }
}

void TECAM_F::Timer2Timer()
{
    static std::atomic<bool> running{false};
    if (running.exchange(true)) return;
    try {
        const uint32_t now = platform::tick_count();
        if (now - nBurnTimeout_Start >= 15000 || bBurnDone) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            Timer2->Set_Enabled(false);
            ProgressBar1->hide();
            setEnabled(true);
            MyShowMessage(bBurnDone ? smsg(26, "Burn E-CAM table OK!") : smsg(27, "Burn E-CAM table Failed!") + " Time out=1", "");
        } else {
            setEnabled(false);
            int v = ProgressBar1->value() + 6;
            if (v > 88) v = 85;
            ProgressBar1->setValue(v);
            if (now - nBurnStartTick > 4999) {
                uint16_t w[2] = {0, 0};
                if (!pDevice->CMD_Read_By_Addr(0, 0x0210, 2, w))
                    ErrMsg::Log_Trace("Read Burn EEPROM result failed! : \n" + pDevice->Get_Last_Error());
                else if (w[0] == 999)
                    bBurnDone = true;
            }
        }
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(e.what());
    }
    running = false;
}

bool TECAM_F::Set_ECAM_On(bool on)
{
    try {
        if (!Supported()) throw platform::app_error(IniCfg::Get_Msg("IniCfg::LoadMessage", 2, "The Servo Drive connected is NOT a Vadoz-Tav!"));
        const int a = Current_Axis();
        uint32_t w = uint32_t(Read_P(a, 5, 88, smsg(22, "Read E-CAM Parameter P5-88 failed!") + ": "));
        w = (w & ~0xF000000Fu) | (on ? 1u : 0u);
        const int32_t v = int32_t(w);
        Write_P(a, 5, 88, 1, &v, "Wrtie E-CAM ON failed! ");
        bEcamOn = !bEcamOn;
        Show_ECAM_Switch(bEcamOn);
        return true;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
        return false;
    }
}

void TECAM_F::bbECAM_ON_OFFClick()
{
    if (!Set_ECAM_On(!bEcamOn)) MyShowMessage(smsg(18, "Set E-CAM ON Failed!"), strErrMsg);
}

void TECAM_F::Show_ECAM_Switch(bool on)
{
    bbECAM_ON_OFF->setText(on ? msg(25, "Stop E-CAM") : msg(24, "Start E-CAM"));
    bbECAM_ON_OFF->setIcon(QIcon(QString::fromStdString(platform::AppPaths::program_dir().string()) +
                                 (on ? "/icons/on_16x16.bmp" : "/icons/off_16x16.bmp")));
}

// ---------------- chart ----------------
QColor TECAM_F::Curve_Colour(int which) const
{
    QWidget* p[] = {paPosLine, paPosY1Line, paPosY2Line, paPosY1_0Line};
    return p[which]->palette().color(QPalette::Window);
}

void TECAM_F::Repaint_Images()
{
    imgCAM->update();
    imgCircuit->update();
}

bool TECAM_F::DrawCamBackground(int)
{
    try {
        double spanY = pCurTable ? pCurTable->curPos.dMax - pCurTable->curPos.dMin : 0;
        nGridDiv = int(std::clamp(std::isfinite(spanY) ? std::trunc(spanY) : 4.0, 4.0, 10.0));
        const bool marks = pCurTable && pCurTable->bArray;
        const size_t points = marks ? std::min(size_t(std::max(pCurTable->nPoints, 0)), pCurTable->pDeg.size()) : 0;
        // The background covers the whole image from a plain fill on: the same marks and
        // grid give the same picture, which is kept rather than painted again.
        if (marks == bBackgroundMarks && nGridDiv == nBackgroundGridDiv &&
            imgCAMBackground.size() == imgCAM_bmp.size() && imgCAMBackground.format() == imgCAM_bmp.format() &&
            imgCAMBackground.devicePixelRatio() == imgCAM_bmp.devicePixelRatio() &&
            (!marks || std::equal(pCurTable->pDeg.begin(), pCurTable->pDeg.begin() + std::ptrdiff_t(points),
                                  vBackgroundDegs.begin(), vBackgroundDegs.end()))) {
            imgCAM_bmp = imgCAMBackground;
            bDrawn = false;
            imgCAM->update();
            return true;
        }
        QPainter p(&imgCAM_bmp);
        p.fillRect(imgCAM_bmp.rect(), kBackground);
        for (int i = 0; i < 36; ++i) {
            const int x = nLeft + 13 * i;
            p.fillRect(QRect(x, nTop, 13, 220), i % 2 ? kBandOdd : kBandEven);
            p.setPen(QPen(kSilver, 1, Qt::DotLine));
            p.drawLine(x, nTop, x, nTop + 220);
        }
        p.setPen(QPen(kGray, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(nLeft, nTop, 468, 220);
        for (int i = 1; i <= 12; ++i) p.drawLine(nLeft + 39 * i, nTop, nLeft + 39 * i, nTop + 220);
        if (pCurTable && pCurTable->bArray) {
            double span = 360.0;
            p.setBrush(kBackground);
            for (int i = 0; i < pCurTable->nPoints; ++i) {
                const int x = pixel(nLeft + pCurTable->pDeg[size_t(i)] / span * 468);
                const QPoint tri[3] = {{x, nTop}, {x - 5, nTop - 5}, {x + 5, nTop - 5}};
                p.drawPolygon(tri, 3);
            }
        }
        p.setPen(QPen(kGray, 1, Qt::DotLine));
        for (int i = 1; i < nGridDiv; ++i) {
            const int y = nTop + (220 / nGridDiv) * i;
            p.drawLine(nLeft, y, nRight, y);
        }
        p.end();
        imgCAMBackground = imgCAM_bmp.copy();
        bBackgroundMarks = marks;
        nBackgroundGridDiv = nGridDiv;
        if (marks) vBackgroundDegs.assign(pCurTable->pDeg.begin(), pCurTable->pDeg.begin() + std::ptrdiff_t(points));
        else vBackgroundDegs.clear();
        bDrawn = false;
        imgCAM->update();
        return true;
    } catch (const std::exception& e) {
        strErrMsg = std::string("DrawCamBackground() Failed! \n") + e.what();
        return false;
    }
}

bool TECAM_F::DrawCurve(int first, int last)
{
    try {
        CECAMTABLE* t = pCurTable;
        const int m = last - first + 1;
        QPainter p(&imgCAM_bmp);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Samples that fall into one pixel column join by vertical steps, so the column's
        // first, lowest, highest and last points draw the same pixels as all of them: a
        // table of 100,000 samples costs a few points per column.
        auto poly = [&](CURVEINF& c, QColor colour) {
            QPolygon pts;
            pts.reserve(4 * 600);
            const double* v = c.pValue.data() + first;
            const double top = c.dMax, sy = c.dScaleY, sx = c.dScaleX;
            auto column = [&](int k) { return pixel(nLeft + k * sx); };
            // The column's samples run from k up to the first one of another column. The
            // columns rise with k when the scale is positive; the jump is estimated, then
            // set exactly by the same sum the column uses, so no sample changes column.
            const bool rising = sx > 0 && std::isfinite(sx);
            for (int k = 0; k < m;) {
                const int col = column(k);
                int end = k + 1;
                if (rising) {
                    const double guess = std::ceil((col + 1 - nLeft) / sx);
                    end = guess > k + 1 && guess < m ? int(guess) : k + 1;
                    while (end > k + 1 && column(end - 1) != col) --end;
                    while (end < m && column(end) == col) ++end;
                } else {
                    while (end < m && column(end) == col) ++end;
                }
                const int y0 = pixel((top - v[k]) * sy + nTop);
                int lo = y0, hi = y0, y = y0;
                for (int j = k + 1; j < end; ++j) {
                    y = pixel((top - v[j]) * sy + nTop);
                    lo = std::min(lo, y), hi = std::max(hi, y);
                }
                pts << QPoint(col, y0) << QPoint(col, lo) << QPoint(col, hi) << QPoint(col, y);
                k = end;
            }
            p.setPen(QPen(colour, 1, Qt::SolidLine));
            p.drawPolyline(pts);
        };
        if (ckY->isChecked()) {
            t->curPos.Set_Draw_Range(first, last);
            t->curPos.Calc_Draw_Scale(468, 220);
            poly(t->curPos, Curve_Colour(0));
        }
        const int n = t->nDetail;
        if (ckY1->isChecked() && !bMouseDown) {
            dCK = ecam_edit::Velocity_Factor(int_of(edMaster_V), int_of(edAreaNo), int_of(edP583), n, int_of(edP584));
            t->dCK = dCK;
            Label14->setText(QString::fromStdString("dCK=" + ecam_edit::Display_Text(dCK)));
            double r = 0;
            bool ok = false;
            try {
                ok = ecam_edit::Reference_Level(MyStrToFloat(stMaster_V2->text().toStdString()),
                                                MyStrToFloat(edPulseS->text().toStdString()), dCK, r);
            } catch (const std::exception&) {
                ok = false;
            }
            if (!ok) r = 0;
            stVm2_Fnt->setText(ok ? QString::fromStdString(ecam_edit::Display_Text(r)) : "--");
            CURVEINF& v = t->curVel;
            v.Set_Draw_Range(first, last);
            if (r > v.dMax) v.dMax = r;
            if (r < v.dMin) v.dMin = r;
            v.dMax += std::fabs(0.1 * v.dMax);
            v.dMin -= std::fabs(0.1 * v.dMin);
            v.Calc_Draw_Scale(468, 220);
            p.setPen(QPen(Curve_Colour(1), 1, Qt::DashDotDotLine));
            const int y = pixel((v.dMax - r) * v.dScaleY + nTop);
            p.drawLine(nLeft, y, nRight, y);
            poly(v, Curve_Colour(1));
        }
        if (ckY2->isChecked() && !bMouseDown) {
            t->curAcc.Set_Draw_Range(first, last);
            t->curAcc.Calc_Draw_Scale(468, 220);
            poly(t->curAcc, Curve_Colour(2));
        }
        const int way = cbCreateTable->currentIndex();
        if (ckY_V0->isChecked() && !bMouseDown && (way == 1 || way == 4)) {
            CURVEINF& v0 = t->curV0;
            v0.Set_Draw_Range(first, last);
            v0.dMax = t->curVel.dMax;
            v0.dMin = t->curVel.dMin;
            v0.Calc_Draw_Scale(468, 220);
            poly(v0, Curve_Colour(3));
        }
        bDrawn = true;
        return true;
    } catch (const std::exception& e) {
        strErrMsg = std::string("DrawCurve() Failed! : ") + e.what();
        return false;
    }
}

bool TECAM_F::DrawCamLabels()
{
    try {
        QPainter p(&imgCAM_bmp);
        p.fillRect(QRect(nRight + 1, 0, imgCAM_bmp.width() - nRight - 1, imgCAM_bmp.height()), kBackground);
        p.fillRect(QRect(0, nBottom + 1, imgCAM_bmp.width(), imgCAM_bmp.height() - nBottom - 1), kBackground);
        QFont f = font();
        f.setPointSize(std::max(1, int(7 / std::max(0.1, Get_DPI_Scale()))));
        p.setFont(f);
        p.setPen(Qt::black);
        const int th = QFontMetrics(f).ascent();
        for (int i = 0; i <= 12; ++i) p.drawText(nLeft - 3 + 38 * i, nBottom + 5 + th, QString::number(30 * i));
        p.drawText(nRight + 10, nBottom + 15 + th, "(deg)");
        const int d = (nBottom - nTop) / nGridDiv;
        const int checked = int(ckY->isChecked()) + int(ckY1->isChecked()) + int(ckY2->isChecked());
        const int s = std::max(1, checked - 1);
        CECAMTABLE* t = pCurTable;
        for (int h = 0; h <= nGridDiv; h += s) {
            p.setPen(kGray);
            p.drawLine(nRight, nTop + h * d, nRight + 10, nTop + h * d);
            auto text = [&](const CURVEINF& c, double k, const char* unit, int dy, QColor colour) {
                p.setPen(colour);
                const double v = (c.dMax - h * (c.dMax - c.dMin) / nGridDiv) * k;
                p.drawText(nRight + 10, nTop + dy + h * d + th, QString::fromStdString(fmt("%0.3f", v) + unit));
            };
            if (ckY->isChecked()) text(t->curPos, 1, "  (PUU)", -10, Curve_Colour(0));
            if (ckY1->isChecked()) text(t->curVel, dCK, "  (PUU/s)", 0, Curve_Colour(1));
            if (ckY2->isChecked()) text(t->curAcc, 1, "", 10, Curve_Colour(2));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TECAM_F::DrawCircuitBackground()
{
    const int W = imgCircuit_bmp.width(), H = imgCircuit_bmp.height();
    const int R = std::min(W, H) / 2 - 15;
    rcCircuit[0] = W / 2 - R;
    rcCircuit[1] = H / 2 - R;
    rcCircuit[2] = W / 2 + R;
    rcCircuit[3] = H / 2 + R;
    const QRect rc(rcCircuit[0], rcCircuit[1], 2 * R, 2 * R);
    const int cx = (rcCircuit[0] + rcCircuit[2]) / 2, cy = (rcCircuit[1] + rcCircuit[3]) / 2;
    const int areas = pCurTable && pCurTable->nAreas > 0 ? pCurTable->nAreas : 0;
    // The sectors cover the whole image from a plain fill on, so a kept copy of the same
    // size and number of areas is the same picture.
    if (areas == nCircuitSectorsAreas && imgCircuitSectors.size() == imgCircuit_bmp.size() &&
        imgCircuitSectors.format() == imgCircuit_bmp.format() &&
        imgCircuitSectors.devicePixelRatio() == imgCircuit_bmp.devicePixelRatio()) {
        imgCircuit_bmp = imgCircuitSectors;
    } else {
        QPainter p(&imgCircuit_bmp);
        p.fillRect(imgCircuit_bmp.rect(), kCircuitBack);
        p.setPen(QPen(kSilver, 1, Qt::DotLine));
        p.setBrush(kDisc);
        p.drawEllipse(rc);
        for (int i = 1; i <= areas; ++i) {
            const bool last_odd = i == areas && areas % 2 == 1;
            const QColor fill = last_odd ? kSectorLast : (i % 2 ? kBandOdd : kBandEven);
            const QColor rim = last_odd ? kRimLast : (i % 2 ? kRimOdd : kRimEven);
            // Clockwise from 12 o'clock; Qt counts counter-clockwise from 3 o'clock in 1/16 degrees.
            const double a0 = 360.0 / areas * (i - 1);
            const double start = (90.0 - a0) * 16, span = -360.0 / areas * 16;
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawPie(rc, int(start), int(span));
            p.setPen(QPen(rim, 3));
            p.setBrush(Qt::NoBrush);
            p.drawArc(rc, int(start), int(span));
        }
        p.end();
        imgCircuitSectors = imgCircuit_bmp.copy();
        nCircuitSectorsAreas = areas;
    }
    QPainter p(&imgCircuit_bmp);
    if (cbSecLine->isChecked() && pCurTable) {
        p.setPen(QPen(kSection, 1, Qt::DotLine));
        for (int i = 0; i <= pCurTable->nPoints; ++i) {
            const double a = (areas ? i * 360.0 / areas : 0) * kPi / 180;
            const double len = cx + 10;
            p.drawLine(cx, cy, pixel(cx + std::sin(a) * len), pixel(cy - std::cos(a) * len));
        }
    }
    p.setPen(QPen(kSilver, 1, Qt::DotLine));
    p.drawLine(0, cy, W, cy);
    p.drawLine(cx, 0, cx, H);
    QFont f = font();
    const int fs = std::max(1, int(10 / std::max(0.1, Get_DPI_Scale())));
    f.setPointSize(fs);
    p.setFont(f);
    p.setPen(Qt::black);
    const double rr = (rcCircuit[2] - rcCircuit[0]) / 2.0 + 5;
    for (int k = 0; k <= 12; ++k) {
        const int ang = 30 * k;
        const QString t = QString::number(ang);
        double x = cx + std::sin(ang * kPi / 180) * rr, y = cy - std::cos(ang * kPi / 180) * rr;
        if (ang > 180 && ang < 360) x -= t.size() * fs;
        if (ang == 180 || ang == 360) {
            x -= 10;
            y -= 3;
        }
        if (ang < 90 || ang > 270) y -= 10;
        p.drawText(pixel(x), pixel(y) + QFontMetrics(f).ascent(), t);
    }
    p.drawText(W - 70, H - 30 + QFontMetrics(f).ascent(), "(deg)");
    imgCircuit->update();
}

bool TECAM_F::DrawCircuit()
{
    try {
        CECAMTABLE* t = pCurTable;
        const CURVEINF& y = t->curPos;
        const double o = cbCircuitPlusOffset->isChecked() ? (y.dMax - y.dMin) / 2 : 0;
        const double M = y.dMax > 0 ? y.dMax : 1;
        const double k = ecam::Fdiv((rcCircuit[3] - rcCircuit[1]) / 2.0, M + o);
        const int cx = (rcCircuit[0] + rcCircuit[2]) / 2, cy = (rcCircuit[1] + rcCircuit[3]) / 2;
        int n = t->nCurvePoints;
        // The angles depend on the number of samples only, so their sines and cosines are
        // worked out again only when that number changes.
        if (vPolarSin.size() != size_t(std::max(n, 0))) {
            vPolarSin.resize(size_t(std::max(n, 0)));
            vPolarCos.resize(vPolarSin.size());
            for (int j = 0; j < n; ++j) {
                const double a = j * 360.0 / (n - 1) * kPi / 180;
                vPolarSin[size_t(j)] = std::sin(a);
                vPolarCos[size_t(j)] = std::cos(a);
            }
        }
        // Repeated pixels add nothing to a polyline; the first and last points stay.
        QPolygon pts;
        for (int j = 0; j < n; ++j) {
            const double v = (y.pValue[size_t(j)] + o) * k;
            const QPoint q(pixel(cx + vPolarSin[size_t(j)] * v), pixel(cy - vPolarCos[size_t(j)] * v));
            if (pts.isEmpty() || pts.back() != q || j == n - 1) pts << q;
        }
        n = int(pts.size());
        QPainter p(&imgCircuit_bmp);
        p.setPen(QPen(Curve_Colour(0), 1, Qt::SolidLine));
        p.drawPolyline(pts);
        if (n > 1) {
            p.setPen(QPen(Curve_Colour(0), 1, Qt::DotLine));
            p.drawLine(pts[n - 1], pts[0]);
        }
        imgCircuit->update();
        return true;
    } catch (const std::exception& e) {
        strErrMsg = std::string("Draw circuit Failed! : ") + e.what();
        return false;
    }
}

void TECAM_F::Draw_Icon(int which)
{
    CURVEINF* c[] = {&pCurTable->curPos, &pCurTable->curVel, &pCurTable->curAcc};
    QPainter p(&imgCAM_bmp);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(c[which]->nIconX, c[which]->nIconY, icons[which]);
}

void TECAM_F::bbDrawClick()
{
    try {
        Get_Table_From_Grid();
        if (!DrawCamBackground(-1)) throw platform::app_error(strErrMsg);
        CECAMTABLE* t = pECAM->Get_ECAM_Table(Current_Axis());
        if (!t) throw platform::app_error(pECAM->strLastErr);
        pCurTable = t;
        const int n = int_of(ed_nDetailY_No);
        if (!(CheckBox3->isChecked() ? t->CaleCurve_II(n) : t->CalcCurve(n))) throw platform::app_error(t->strErr);
        t->nDetail = n;
        if (!DrawCurve(0, t->nCurvePoints - 1)) throw platform::app_error(strErrMsg);
        DrawCircuitBackground();
        if (!DrawCircuit()) throw platform::app_error(strErrMsg);
        DrawCamLabels();
        QCheckBox* boxes[] = {ckY, ckY1, ckY2};
        for (int i = 0; i < 3; ++i)
            if (boxes[i]->isChecked()) Draw_Icon(i);
        if (bShowTableVA) {
            Set_Cell(0, 3, msg(2, "Velocity V"));
            Set_Cell(0, 4, msg(3, "Acceleration A"));
            for (int i = 0; i < t->nPoints; ++i) {
                const size_t s = size_t(i) * size_t(n);
                if (s < t->curVel.pValue.size()) Set_Cell(i + 1, 3, QString::fromStdString(ecam_edit::Number_Text(t->curVel.pValue[s])));
                if (s < t->curAcc.pValue.size()) Set_Cell(i + 1, 4, QString::fromStdString(ecam_edit::Number_Text(t->curAcc.pValue[s])));
            }
        }
        Repaint_Images();
    } catch (const std::exception& e) {
        imgCAM->update();
        MyShowMessage(smsg(71, "Draw failed!") + " : \n" + e.what(), "");
    }
}

void TECAM_F::imgCAMMouseDown(int x, int y)
{
    if (!bDrawn) return;
    bMouseDown = true;
    if (x < nLeft || x > nRight || y < nTop || y > nBottom) return;
    try {
        CECAMTABLE* t = pCurTable;
        const int n = t->nDetail;
        const int s = int(std::trunc((x - nLeft) / t->curPos.dScaleX + 0.5)) + t->curPos.nFirst;
        int p = (s - 1) / (n + 1) + 1;
        p = std::clamp(p, 0, t->nPoints - 1);
        dPressY = MyStrToFloat(Cell(p + 1, 2).toStdString());
        nSmoothNo = MyStrToInt(edSmoothNo->text().toStdString(), 0);
        pSmoothBuf.assign(size_t(std::max(0, 2 * nSmoothNo)), 0.0);
        for (int i = 0; i < nSmoothNo; ++i) {
            if (p + 2 + i < sgCAMtable->columnCount()) pSmoothBuf[size_t(i)] = MyStrToFloat(Cell(p + 2 + i, 2).toStdString());
            if (p - i > 0) pSmoothBuf[size_t(nSmoothNo + i)] = MyStrToFloat(Cell(p - i, 2).toStdString());
        }
        lbNewV->setText("Pos:" + QString::number(p + 1) + ", Y:" + QString::number(t->pPos[size_t(p)]));
        const size_t si = std::min(t->curPos.pValue.size() - 1, size_t(p) * size_t(n));
        const int mx = pixel(nLeft + double(p) * n * t->curPos.dScaleX);
        const int my = pixel((t->curPos.dMax - t->curPos.pValue[si]) * t->curPos.dScaleY + nTop - 4);
        {
            QPainter g(&imgCAM_bmp);
            g.setPen(Curve_Colour(0));
            g.setBrush(Curve_Colour(0));
            const QPoint tri[3] = {{mx, my}, {mx - 5, my - 5}, {mx + 5, my - 5}};
            g.drawPolygon(tri, 3);
        }
        if (sgCAMtable->columnCount() > 10)
            sgCAMtable->horizontalScrollBar()->setValue(std::min(p + 1, sgCAMtable->columnCount() - 9));
        imgCAM->update();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::imgCAMMouseMove(int x, int y)
{
    if (!bDrawn || x < nLeft || x > nRight || y < nTop || y > nBottom) return;
    try {
        CECAMTABLE* t = pCurTable;
        const int last = t->nCurvePoints - 1;
        const int s = std::clamp(int(std::trunc((x - nLeft) / t->curPos.dScaleX + 0.5)) + t->curPos.nFirst, 0, last);
        const auto bracket = [&](const std::string& v) {
            return QString::fromStdString(cbShowPointPos->isChecked() ? "[" + std::to_string(s) + "]=" + v : v);
        };
        const double Y = t->curPos.pValue[size_t(s)], V = t->curVel.pValue[size_t(s)], A = t->curAcc.pValue[size_t(s)];
        const double sp = pECAM->SlaveInf[Current_Axis()].dSlavePulse;
        if (ckY->isChecked()) {
            stY->setText(bracket(fmt("%0.3f", Y)));
            stY2->setText(QString::fromStdString(sp != 0 ? fmt("%0.3f", Y / sp) : std::string("--")));
        } else {
            stY->clear();
        }
        if (ckY1->isChecked()) {
            stV->setText(bracket(fmt("%0.3f", V * dCK)));
            lbNewV->setText(QString::fromStdString(ecam_edit::Number_Text(V)));
            stV2->setText(QString::fromStdString(sp != 0 ? fmt("%0.4f", V * dCK / sp) : std::string("--")));
        } else {
            stV->clear();
        }
        if (ckY2->isChecked()) stA->setText(bracket(fmt("%0.3f", A)));
        else stA->clear();
        stX->setText(QString::fromStdString(fmt("%0.2f", 360.0 / last * s) + IniCfg::Read_SysMsg("Symbol", "1", "deg")));
        auto inf = [&](int row, const std::string& text) {
            if (!sgInf->item(row, 0)) sgInf->setItem(row, 0, new QTableWidgetItem);
            sgInf->item(row, 0)->setText(QString::fromStdString(text));
        };
        inf(12, "Y  [" + std::to_string(s) + "]=" + ecam_edit::Number_Text(Y));
        inf(13, "Y' [" + std::to_string(s) + "]=" + ecam_edit::Number_Text(V));
        inf(14, "Y\" [" + std::to_string(s) + "]=" + ecam_edit::Number_Text(A));
        // Each marker: away from its old place, then drawn at the new one.
        CURVEINF* c[] = {&t->curPos, &t->curVel, &t->curAcc};
        QCheckBox* boxes[] = {ckY, ckY1, ckY2};
        for (int i = 0; i < 3; ++i) {
            if (!boxes[i]->isChecked()) continue;
            Draw_Icon(i);
            c[i]->nIconX = pixel(nLeft + s * c[i]->dScaleX - 4);
            c[i]->nIconY = pixel((c[i]->dMax - c[i]->pValue[size_t(s)]) * c[i]->dScaleY + nTop - 4);
            Draw_Icon(i);
        }
        imgCAM->update();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("imgCAMMouseMove()::Move failed!") + e.what(), "");
    }
}

void TECAM_F::imgCAMMouseUp() { bMouseDown = false; }

void TECAM_F::BitBtn2Click()
{
    try {
        const int N = int_of(edP584);
        if (N < 1 || N > 720) throw platform::app_error("The circle test takes 1 to 720 points!");
        imgCAM_bmp.fill(kBackground);
        sgCAMtable->setColumnCount(N + 2);
        sgCAMtable->setRowCount(6);
        const char* titles[] = {"θ", "sinθ", "R*sinθ", "cosθ", "R*cosθ"};
        for (int r = 0; r < 5; ++r) Set_Cell(0, r, QString::fromUtf8(titles[r]));
        QPolygon pts(N + 1);
        for (int k = 0; k <= N; ++k) {
            const double a = k / 180.0 * kPi / (N / 360.0);
            Set_Cell(k + 1, 0, QString::number(k) + QString::fromUtf8("°"));
            Set_Cell(k + 1, 1, QString::number(std::sin(a)));
            Set_Cell(k + 1, 2, QString::number(100 * std::sin(a)));
            Set_Cell(k + 1, 3, QString::number(std::cos(a)));
            Set_Cell(k + 1, 4, QString::number(100 * std::cos(a)));
            pts[k] = QPoint(pixel(150 + 100 * std::sin(a)), pixel(150 + 100 * std::cos(a)));
            Set_Cell(k + 1, 5, QString::number(pts[k].x()) + ":" + QString::number(pts[k].y()));
        }
        QPainter p(&imgCAM_bmp);
        p.setPen(Qt::black);
        p.drawPolyline(pts);
        imgCAM->update();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- registration ----------------
void Register_ECAM_Form()
{
    Form_Registration r;
    r.create = [](DEVICE_APP& d, QWidget* owner) -> QWidget* { return new TECAM_F(owner, &d); };
    r.activate = [](QWidget* w) { static_cast<TECAM_F*>(w)->FormActivate(); };
    Qt_Form_Registry::Register(Device_Form_Kind::ECAM, std::move(r));
    Register_ECAM_FastInput_Form();
}
