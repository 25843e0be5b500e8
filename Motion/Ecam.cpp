// The E-CAM window: its construction, its life cycle and its registration with the form registry.
#include "Motion/Ecam.h"
#include "Motion/Ecam_Local.h"

#include "device/ECAM_DS.h"
#include "Motion/Ecam_fastinput.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "app/Vcl_Timer.h"
#include "app/Wrapped_Button.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Error.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <cmath>

using namespace ecam_local;

namespace {

// Builds the cam window around a store that belongs to the device, and connects its controls to
// their handlers. The left column is a stack of step pages, the right one a chart and information
// tabs; both scroll while their buttons stay put. Chart and circuit are bitmaps owned by the
// window and painted by Image_View, which hands mouse positions back through callbacks. The
// constructor builds the controls first, because it then seeds the store from their default texts.
// An axis change passes from the tab bar through tcAxisChanging, which may refuse it, to
// tcAxisChange, which shows the new axis.
constexpr int kChartW = 600, kChartH = 265, kCircuitW = 300, kCircuitH = 300;

// The axis change runs once at a time in the whole program.
std::atomic<bool> axis_change_running{false};

// An image that paints the window's bitmap and reports the mouse.
class Image_View : public QWidget {
public:
    // Keeps a reference to the bitmap, not a copy, so what the window draws into it appears at the
    // next repaint. The bitmap must therefore exist for as long as the view can paint.
    Image_View(QWidget* parent, const QImage& bmp) : QWidget(parent), bmp_(bmp)
    {
        // Without tracking, Qt sends move events just while a button is held, and on_move would
        // miss plain hovering.
        setMouseTracking(true);
        // View and bitmap have the same size and the bitmap is painted at 0,0, so a mouse position
        // is a bitmap pixel without conversion. The size is taken once; a bitmap of another size
        // would need a new call.
        setFixedSize(bmp.size());
    }
    // Any of these may stay empty, as they do for the circuit picture. Each handler tests its
    // callback first, because calling an empty std::function throws.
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
        // Unlike the press, the release is reported for whichever button went up, so on_release
        // can arrive with no on_press before it.
        if (on_release) on_release();
    }

private:
    const QImage& bmp_;
};

QWidget* colour_panel(QWidget* parent, const char* name, QColor c)
{
    auto* w = make(new QWidget(parent), "TPanel", name);
    w->setFixedSize(16, 12);
    // Qt does not paint a plain child widget's Window colour by itself; without this the panel
    // would show its parent's background.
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
    // A new QImage holds undefined pixels. Black is 0 in the colour bits, and XOR with 0 changes
    // nothing, so the corners around the diamond leave the chart untouched.
    img.fill(Qt::black);
    // The centre is (4,4) and the reach 4: row 0 sets just x = 4, row 2 sets x = 2 to 6, and row 4
    // sets the full width 0 to 8.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (std::abs(x - 4) + std::abs(y - 4) <= 4) img.setPixel(x, y, c.rgb());
    return img;
}

} // namespace

// Keeps a std::exception from leaving a Qt slot, which Qt does not support, and shows it with
// `what` in front. Exceptions of other types still pass through.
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
    // The checks throw before any control exists. A caller that creates the window must be ready
    // for platform::app_error, both for a missing device and for a device without a store.
    if (!device) throw platform::app_error("TECAM_F: no device!");
    nDeviceSerial = device->Get_Serial_No();
    pECAM = device->Get_ECAM_DS();
    if (!pECAM) throw platform::app_error("TECAM_F: the device has no E-CAM store!");
    // The store is the device's, not the window's: what is set in it here and below outlives this
    // window.
    pECAM->Set_Device(device);
    // Both images have undefined pixels until they are filled, and the views made in Build paint
    // them as they are.
    imgCAM_bmp.fill(kBackground);
    imgCircuit_bmp.fill(kCircuitBack);
    // Everything below that touches a control depends on this call, since the control pointers are
    // set in it.
    Build();
    resize(1036, 720);
    Hide_Setting_Pages();
    nLeft = 30, nTop = 15, nRight = 498, nBottom = 235;
    // Build has just given the edit the text "145", so this yields 145. The lower limit turns a 0
    // or a negative default into 1.
    const int detail = std::max(1, MyStrToInt(ed_nDetailY_No->text().toStdString(), 145));
    for (auto& t : pECAM->Tables) t.nDetail = detail;
    bDrawn = bShowTableVA = bShowing = false;
    Show_ECAM_Switch(false);
    ProgressBar1->hide();
    // The chart's developer controls: the generator test, the second curve method (shown
    // by the developer view) and a button that does nothing. A person never meets them.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, CheckBox3, BitBtn11}) w->hide();
    stSizeHint->clear();
    nSmoothNo = 0;
    // Reads the default texts "100000" and "100" set in Build_Chart_Area. A text that is no number
    // ends the block quietly, and the value not yet assigned stays as the store had it.
    try {
        pECAM->SlaveInf[0].dSlavePulse = MyStrToFloat(edPulseS->text().toStdString());
        pECAM->SlaveInf[0].dMasterV1 = MyStrToFloat(edMaster_V->text().toStdString());
    } catch (const std::exception&) {
    }
    // Axes 2 and 3 start with the values of the first, whether the block above succeeded or not.
    for (int a = 1; a < 3; ++a) {
        pECAM->SlaveInf[a].dSlavePulse = pECAM->SlaveInf[0].dSlavePulse;
        pECAM->SlaveInf[a].dMasterV1 = pECAM->SlaveInf[0].dMasterV1;
    }
    // FormActivate decides from this copy whether the axis tabs are shown, so it has to be set
    // before the first activation.
    pECAM->DevInf = device->DevInf;
    Fill_PR_Choices();
    // The New Edit button reaches the same method through Guarded. Here nothing catches, so an
    // exception from it ends the construction.
    tbNewEditClick();
    nP3Row = 1;
    Make_Icons();
}

void TECAM_F::Make_Icons()
{
    for (int i = 0; i < 3; ++i) icons[i] = make_icon(Curve_Colour(i));
}

TECAM_F::~TECAM_F() = default;

// Null when the registry holds no window for the device or one of another class, because
// qobject_cast yields null in both cases. Callers have to test the result.
TECAM_F* TECAM_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TECAM_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::ECAM));
}

void TECAM_F::Build()
{
    vcl::tag_form(this, "TECAM_F", "E_CAM_F");
    // Closing destroys the window, so a pointer to it must not be kept past a close; Of_Device
    // looks it up afresh.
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
    // The tabs are added before currentChanged is connected below, so the signal Qt sends when the
    // first tab becomes current does not start an axis change during the build.
    tcAxis->addTab("Axis 1");
    tcAxis->addTab("Axis 2");
    tcAxis->addTab("Axis 3");
    // The action is kept because FormActivate shows and hides the tabs through it.
    tcAxisAction = ToolBar1->addWidget(tcAxis);
    top->addWidget(ToolBar1);
    connect(tbSave, &QToolButton::clicked, this, [this] { tbSaveClick(); });
    connect(ToolButton1, &QToolButton::clicked, this, [] { Show_Help_Topic(523); });
    connect(tbReadDrv, &QToolButton::clicked, this, [this] { tbReadDrvClick(); });
    connect(tbOpen, &QToolButton::clicked, this, [this] { tbOpenClick(); });
    connect(tbNewEdit, &QToolButton::clicked, this, [this] { Guarded("", [this] { tbNewEditClick(); }); });
    // The tab bar has moved to the new tab when it says so (by a click, a key or the wheel):
    // the axis being left is checked with its own tab current, and a refusal keeps it.
    connect(tcAxis, &QTabBar::currentChanged, this, [this](int index) {
        // Qt reports -1 when no tab is current, and the axis already shown needs no change.
        if (index < 0 || index == nCurAxis) return;
        {
            // The two setCurrentIndex calls in this block would otherwise send currentChanged and
            // enter this same function again.
            const QSignalBlocker b(tcAxis);
            // Going from tab 0 to tab 2: the bar is put back to 0, tcAxisChanging checks axis 0,
            // and a refusal returns with the bar and nCurAxis both at 0. On approval the bar moves
            // to 2 and nCurAxis follows.
            tcAxis->setCurrentIndex(nCurAxis);
            if (!tcAxisChanging()) return;
            tcAxis->setCurrentIndex(index);
        }
        // Set before tcAxisChange so that the handlers it leads to find the new axis number here.
        nCurAxis = index;
        tcAxisChange();
    });

    auto* body = new QHBoxLayout;
    auto* Panel1 = make(new QWidget(this), "TPanel", "Panel1");
    // The settings column keeps 400 pixels; the chart column has the stretch and takes the rest of
    // the width.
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
    auto item = [](QMenu* m, const char* name, const char* text) {
        QAction* a = m->addAction(text);
        vcl::tag(a, "TMenuItem", name);
        return a;
    };
    puFastInput = item(PopupMenu1, "puFastInput", "Fast Input Y");
    puInser1point1 = item(PopupMenu1, "puInser1point1", "Insert 1 point");
    puDelete1 = item(PopupMenu1, "puDelete1", "Delete");
    ImportPoint1 = item(PopupMenu1, "ImportPoint1", "Import Points");
    ExportPoints1 = item(PopupMenu1, "ExportPoints1", "Export Points");
    // aboutToShow comes before the menu appears, so PopupMenu1Popup can still change its entries
    // for the cell that was clicked.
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
        // The flag changes first and the check box follows. When that alters the box, its toggled
        // signal runs cbShowTableValsClick, so the action and a click on the box end in the same
        // handler.
        bShowTableVA = !bShowTableVA;
        cbShowTableVals->setChecked(bShowTableVA);
    });
    ActUnMark = new QAction(this);
    ActUnMark->setObjectName("ActUnMark");
    ActUnMark->setShortcut(QKeySequence("Ctrl+D"));
    // A shortcut works only for an action that belongs to a widget; without this, Ctrl+D would do
    // nothing.
    addActions({actShowDebugVCL, ActionShowTableVA, ActUnMark});
    Timer2 = new Vcl_Timer(this);
    Timer2->setObjectName("Timer2");
    Timer2->Set_Interval(800);
    // The timer is prepared with 800 ms but left off; building the window does not start it.
    Timer2->Set_Enabled(false);
    connect(Timer2, &Vcl_Timer::Timer, this, [this] { Timer2Timer(); });
    Build_Way_Pages();
}

void TECAM_F::Build_Setting_Area(QWidget* parent)
{
    auto* l = new QVBoxLayout(parent);
    pcSetting = new QStackedWidget(parent);
    pcSetting->setObjectName("pcSetting");
    // The page is made without a parent; adding it to the stack gives it one and with it an owner.
    // Pages are chosen by pointer, as in Hide_Setting_Pages, so their order here carries no
    // meaning for that.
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
        // addItems makes the first entry current. Clearing the selection shows an empty box until
        // the user picks a way.
        cbCreateTable->setCurrentIndex(-1);
        // activated comes from a user's choice alone, also when the same entry is picked again.
        // Setting the index in code, as in the line above, does not trigger it.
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
        // The grid runs sideways: row titles stand in column 0, where FormActivate fills rows 2, 3
        // and 4. The headers are hidden because these cells take their place.
        sgCAMtable = make(new QTableWidget(5, 2, paTable), "TStringGrid", "sgCAMtable");
        sgCAMtable->horizontalHeader()->hide();
        sgCAMtable->verticalHeader()->hide();
        sgCAMtable->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(sgCAMtable, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& p) {
            // The click position goes to sgCAMtableMouseDown before the menu opens, so the
            // handlers behind the menu entries can work on the cell under the mouse. The position
            // is relative to the viewport, which is why the viewport maps it to the screen.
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
        // Takes the member pointer by reference and sets it, then moves on one grid row. The
        // label's object name is "lb" plus the edit's name, so edP585 gets a label called
        // lbedP585.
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
        // Entry i is ten to the power of minus i: index 0 is 1 and index 3 is 0.001. The box takes
        // row 6, below the six fields in rows 0 to 5, and the next field continues at row 7.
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
        // The entries equal their index, so the selected index can be read as the digit itself.
        gbP588_Z->addItems({"0", "1", "2"});
        cbP588_BA = make(new QComboBox(tsStep3), "TComboBox", "cbP588_BA");
        g->addWidget(new QLabel("P5.088.Y", tsStep3), 0, 0);
        g->addWidget(gbP588_Y, 0, 1);
        g->addWidget(new QLabel("P5.088.Z", tsStep3), 1, 0);
        g->addWidget(gbP588_Z, 1, 1);
        cbP588_U_0 = make(new QCheckBox("0", tsStep3), "TCheckBox", "cbP588_U_0");
        cbP588_U_1 = make(new QCheckBox("1", tsStep3), "TCheckBox", "cbP588_U_1");
        // The step's long captions wrap in the narrow column of steps instead of being cut
        // at its edge.
        cbP588_U_2 = make(new Wrapped_Check_Box("U : The E-Cam system will disengage when this distance retched :", tsStep3),
                          "TCheckBox", "cbP588_U_2");
        cbP588_U_8 = make(new QCheckBox("8", tsStep3), "TCheckBox", "cbP588_U_8");
        g->addWidget(cbP588_U_0, 2, 0);
        g->addWidget(cbP588_U_1, 2, 1);
        g->addWidget(cbP588_U_8, 3, 0);
        g->addWidget(cbP588_U_2, 4, 0, 1, 2);
        edP589 = make(new QLineEdit("0", tsStep3), "TEdit", "edP589");
        g->addWidget(edP589, 5, 1);
        // A button group is exclusive by default, so choosing one of the three radio buttons
        // releases the others. It is no widget and has no place in the grid.
        rgP588_U2 = new QButtonGroup(tsStep3);
        rgP588_U2->setObjectName("rgP588_U2");
        const char* u2[] = {"2: Escap to stop status. Stop position is  precise!",
                            "4: Disengage and stop for LEAD PULSE assigned. Lead Pulse=",
                            "6: Escap to stop status, and keep velocity continually."};
        for (int i = 0; i < 3; ++i) {
            auto* rb = new Wrapped_Radio_Button(u2[i], tsStep3);
            // The id is the position 0, 1 or 2, while the captions begin with 2, 4 and 6. Code
            // that needs the caption's digit has to compute 2 * (id + 1): id 1 gives 4.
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
        // clicked is not sent by setChecked, so these handlers can set or clear the other boxes
        // without calling one another.
        connect(cbP588_U_0, &QCheckBox::clicked, this, [this] { cbP588_U_0Click(); });
        // The three boxes share one handler, which learns from its argument which was clicked. The
        // pointer is captured by value, because the loop variable is gone by the time of a click.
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
    // Lets the page stack follow the width of the scroll area. With it off, the stack would keep
    // its own size and the small minimum width below would have no effect.
    settingScroll->setWidgetResizable(true);
    settingScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As wide as the column, never wider: only the height scrolls.
    pcSetting->setMinimumWidth(1);
    // The scroll area takes the stack over as its child, although it was created with the column
    // as its parent.
    settingScroll->setWidget(pcSetting);
    l->addWidget(settingScroll, 1);

    auto* Panel7 = make(new QWidget(parent), "TPanel", "Panel7");
    auto* h = new QHBoxLayout(Panel7);
    bbPrev = make(new QPushButton("Previous", Panel7), "TBitBtn", "bbPrev");
    bbNext = make(new QPushButton("Next", Panel7), "TBitBtn", "bbNext");
    stStepInf = make(new QLabel(Panel7), "TStaticText", "stStepInf");
    // The way's name and the step's text share the room beside the step buttons: they wrap.
    stStepInf->setWordWrap(true);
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
    // Kept in a variable of its own type while the callbacks are attached, since on_press, on_move
    // and on_release are members of Image_View.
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
        // setChecked does not send clicked, and the connections come later in this block, so
        // ticking the boxes here causes no drawing.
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
        // This text and that of edMaster_V are parsed by the constructor to seed the slave data,
        // so both defaults have to remain numbers.
        edPulseS = make(new QLineEdit("100000", tsInfo), "TEdit", "edPulseS");
        edPulseM = make(new QLineEdit("100000", tsInfo), "TEdit", "edPulseM");
        edMaster_V = make(new QLineEdit("100", tsInfo), "TEdit", "edMaster_V");
        int r = 0;
        // One grid row for each curve: check box, colour panel, readout. The last row pairs ckY_V0
        // with stX. All the tuples must have the same types, or the list could not be deduced.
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
        // No callbacks are set on this view, so mouse events over the circuit picture have no
        // effect.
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
        // The constructor reads this text for the detail of every table, even though the tab
        // holding it is hidden afterwards.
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
        // toggled also reports changes made by setChecked, which ActionShowTableVA relies on;
        // clicked would miss them.
        connect(cbShowTableVals, &QCheckBox::toggled, this, [this] { cbShowTableValsClick(); });
    }
    PageControl2->addTab(TabSheet4, "Setting");
    l->addWidget(PageControl2, 1);
    // Qt wants the content's layout in place before setWidget, so this comes after the last widget
    // has been added to it.
    chartScroll->setWidget(chartContent);
    outer->addWidget(chartScroll, 1);

    ProgressBar1 = new QProgressBar(parent);
    ProgressBar1->setObjectName("ProgressBar1");
    // Placed outside the scroll area, above the buttons; the constructor hides it until there is
    // progress to show.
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

void TECAM_F::Hide_Setting_Pages()
{
    // The wizard shows its pages one at a time; no tab of them is shown.
    pcSetting->setCurrentWidget(tsBlank);
    // The tab is looked up by its page, so adding or moving tabs does not hide the wrong one.
    // Hidden tabs keep their controls alive, and the edits and boxes on them can still be read and
    // set.
    PageControl2->setTabVisible(PageControl2->indexOf(TabSheet3), false);
    PageControl2->setTabVisible(PageControl2->indexOf(TabSheet4), false);
}

// Gives the bar's current index, except that a hidden bar with no current tab yields 0 instead of
// -1. A hidden bar standing at 2 still gives 2.
int TECAM_F::Current_Axis() const { return tcAxis->isVisible() || tcAxis->currentIndex() > 0 ? tcAxis->currentIndex() : 0; }

// ---------------- life cycle ----------------
void TECAM_F::FormActivate()
{
    try {
        // Activating the window makes its device the program's selected one, before the tool bar
        // update that follows.
        selectedDevice = pDevice;
        // The host's callback may be unset, and calling it then would throw.
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        setWindowTitle(QString::fromStdString(IniCfg::Get_Caption(SECTION, "Cap", "E-Cam") + pDevice->Get_Dev_Title_Text()));
        Set_Cell(0, 2, msg(1, "Postion Y"));
        // Rows 3 and 4 get their titles just while the velocity and acceleration values are shown.
        if (bShowTableVA) {
            Set_Cell(0, 3, msg(2, "Velocity V"));
            Set_Cell(0, 4, msg(3, "Acceleration A"));
        }
        const bool three = pECAM->DevInf.Get_Dev01_Code() == 0x30006;
        // Through the bar's action: a tab bar hidden by itself comes back at the bar's next layout.
        tcAxisAction->setVisible(three);
        // Where the tabs are hidden the window has to stand on the first axis. The blocker keeps
        // the change from running the axis check and reload, which is why nCurAxis is set by hand
        // here.
        if (!three && tcAxis->currentIndex() != 0) {
            QSignalBlocker b(tcAxis);
            tcAxis->setCurrentIndex(0);
            nCurAxis = 0;
        }
        // Shows the step the wizard already stood on, so coming back to the window does not lose
        // the user's place.
        Show_Step(nWizardStep);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TECAM_F::closeEvent(QCloseEvent* e)
{
    try {
        // The entry is removed only when the registry names this very window for the device;
        // otherwise closing it could take out the entry of another one.
        if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::ECAM);
    } catch (const std::exception& ex) {
        ErrMsg::Log_Err(400, ex.what(), "TECAM_F", "FormClose", __LINE__);
    }
    // Reached after a failed removal too: the error is logged and the window still closes, which
    // also deletes it.
    QWidget::closeEvent(e);
}

bool TECAM_F::tcAxisChanging()
{
    // While bShowing is set the change is let through without a check.
    if (bShowing) return true;
    try {
        // Current_Axis gives the axis being left, because the tab handler has put the bar back to
        // it before calling. CheckECAM leaves its reason in strErrMsg.
        if (!CheckECAM(Current_Axis())) {
            MyShowMessage(strErrMsg, "");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // An exception counts as a refusal, so the bar stays on the old axis. It goes to
        // Add_Msg_Time and no message box opens.
        Add_Msg_Time(std::string(" : ") + e.what());
        return false;
    }
}

void TECAM_F::tcAxisChange()
{
    // exchange sets the flag and returns its former value in one step. A call that arrives while
    // another is under way, for example from events handled during a message box, finds true and
    // leaves without doing anything.
    if (axis_change_running.exchange(true)) return;
    try {
        if (!ShowECAM(tcAxis->currentIndex())) MyShowMessage(strErrMsg, "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    // Success, a false result and a std::exception all arrive here. A return added inside the try
    // block would skip this line and block every later axis change in the program.
    axis_change_running = false;
}
