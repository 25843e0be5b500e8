// The analog I/O page: its form, the showing of its parameters, the radio buttons and
// lists that store in the data set, the live readings, the calculator and the buttons.
#include "param/TAnalogIO_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "param/Analog_IO_Rules.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/ListItemUtil.h"
#include "param/Setting_Page_Build.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include <string>
#include <vector>

namespace {

using page_build::Offline_Text;
using page_build::Make_Button;
using page_build::Make_Label;
using page_build::Make_Radio;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Read-only edit for a live reading. It gets no Bind_Para_Edit and no modified mark, because its
// text comes from Timer1Timer and not from a parameter of the data set.
QLineEdit* Make_Display(QWidget* parent, const QString& name, int x, int y)
{
    auto* e = new QLineEdit(parent);
    vcl::tag(e, "TEdit", name);
    e->setGeometry(x, y, 100, 21);
    e->setReadOnly(true);
    return e;
}

// The page widget is made without a parent because addTab hands it to the tab widget, which then
// owns it. Adding the first tab also makes it the current one, so currentChanged can fire while
// the form is still being built.
QWidget* Make_Tab(QTabWidget* tabs, const QString& name, const QString& caption)
{
    auto* t = new QWidget;
    vcl::tag(t, "TTabSheet", name);
    tabs->addTab(t, caption);
    return t;
}

// The size goes in twice: the diagram takes it at construction, and setGeometry places it.
// Draw_Curve reads width() and height() afterwards, so the geometry has to be set before a curve
// is drawn.
DiagramImage* Make_Picture(QWidget* parent, const QString& name, const QRect& r, const QString& title)
{
    auto* d = new DiagramImage(parent, name, r.width(), r.height());
    d->setGeometry(r);
    d->Set_Title(title);
    return d;
}

// A signal curve drawn by the diagram itself until a picture is loaded: an input axis,
// an output axis and the line between them.
void Draw_Curve(DiagramImage* d, bool inverse)
{
    // Widget y grows downwards, so the normal curve starts low on the left and ends high on the
    // right. For a 680 x 250 picture the axes run (20,125)-(660,125) and (340,24)-(340,240), the
    // normal line (40,230)-(640,34) and the inverse one (40,34)-(640,230).
    const int w = d->width(), h = d->height();
    d->Add_Line(QPoint(20, h / 2), QPoint(w - 20, h / 2));
    d->Add_Line(QPoint(w / 2, 24), QPoint(w / 2, h - 10));
    if (inverse)
        d->Add_Line(QPoint(40, 34), QPoint(w - 40, h - 20));
    else
        d->Add_Line(QPoint(40, h - 20), QPoint(w - 40, 34));
}

} // namespace

// Without a device the form is built but filled with nothing; the methods that need pDevice test
// it and return.
TAnalogIO_F::TAnalogIO_F(QWidget* owner) : TPara_Wizard_Base_F(owner, Qt::Window)
{
    Build();
}

// Builds the same form for one device, then opens the MON1 tab and enables the controls. A failure
// in these last steps is shown as a message and does not leave the constructor, so the window
// still comes into being.
TAnalogIO_F::TAnalogIO_F(QWidget* owner, DEVICE_APP* device) : TPara_Wizard_Base_F(owner, device)
{
    Build();
    try {
        pageCtrlMon->setCurrentWidget(tabMon1);
        UI_Enable_Controls(true, nullptr);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

TAnalogIO_F::~TAnalogIO_F() = default;

// ---------------- the form ----------------
QGroupBox* TAnalogIO_F::Box(QWidget* parent, const QString& name, const QString& title, const QRect& r, bool bound)
{
    // mid(3) drops "gbx", so "gbxP1_064" gets the shape "shpP1_064". The shape is made before the
    // box because later siblings lie on top in Qt. Being 3 pixels larger on every side it shows as
    // a frame: a box at (10,10) of 340 x 86 gets a shape at (7,7) of 346 x 92. An unbound box gets
    // neither the shape nor the binding.
    if (bound) {
        auto* shape = new Highlight_Shape(parent, "shp" + name.mid(3), QColor(0, 0, 255));
        shape->setGeometry(r.adjusted(-3, -3, 3, 3));
    }
    auto* box = new QGroupBox(title, parent);
    vcl::tag(box, "TGroupBox", name);
    box->setGeometry(r);
    if (bound) Bind_GroupBox(box);
    return box;
}

// Makes one parameter row whose control names all derive from p: "P1_040" gives "lbP1_040",
// "edP1_040", "lbP1_040_unit" and "lbP1_040_modify". Other code looks up the unit label by this
// name, so the pattern must stay as it is.
QLineEdit* TAnalogIO_F::Para_Edit(QGroupBox* box, const QString& p, const QString& label, const QString& unit, int y,
                                  bool digits)
{
    Bind_GroupBox_Label(Make_Label(box, "lb" + p, label, 8, y + 2, 170));
    auto* e = new QLineEdit(box);
    vcl::tag(e, "TEdit", "ed" + p);
    e->setGeometry(180, y, 90, 21);
    e->setMaxLength(10);
    // The pattern accepts digits and an empty text but no sign or decimal point, so a parameter
    // with decimals has to pass digits = false. The validator is a child of the edit and is
    // deleted with it.
    if (digits) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    Bind_Para_Edit(e);
    Bind_GroupBox_Label(Make_Label(box, "lb" + p + "_unit", unit, 276, y + 2, 40));
    // The mark starts hidden; ShowParaData and DS_Store turn it on when the data set reports the
    // parameter as modified.
    Make_Label(box, "lb" + p + "_modify", QStringLiteral("*"), 318, y + 2, 10)->hide();
    return e;
}

void TAnalogIO_F::Build()
{
    vcl::tag_form(this, "TAnalogIO_F", QStringLiteral("AnalogIO_F"));
    strDefault_Title = QStringLiteral("Analog I/O");
    nHelp_ID = 1056;

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 30, 742, 40);
    Make_Label(Panel1, "lbTitle", QStringLiteral("Analog I/O"), 10, 10, 180, 20);
    btnWriteSelectedItem = Make_Button(Panel1, "btnWriteSelectedItem", QStringLiteral("Write Selected Item"), 200, 8, 150);
    btnWriteAllItem = Make_Button(Panel1, "btnWriteAllItem", QStringLiteral("Write all item in this page"), 355, 8, 180);
    btnReadAll = Make_Button(Panel1, "btnReadAll", QStringLiteral("Read Parameter"), 540, 8, 120);
    bbHelp = Make_Button(Panel1, "bbHelp", QStringLiteral("Help"), 665, 8, 70);
    bbHelp->hide();
    connect(btnWriteSelectedItem, &QPushButton::clicked, this, [this] { btnWriteSelectedItemClick(); });
    connect(btnWriteAllItem, &QPushButton::clicked, this, [this] { btnWriteAllItemClick(); });
    connect(btnReadAll, &QPushButton::clicked, this, [this] { btnReadAllClick(); });
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });

    PageControl1 = new QTabWidget(this);
    vcl::tag(PageControl1, "TPageControl", QStringLiteral("PageControl1"));
    // The tabs and their pictures within the height a work area of a 1366 x 768 screen
    // gives the page.
    PageControl1->setGeometry(8, 75, 726, 433);
    tabAnalogInput = Make_Tab(PageControl1, "tabAnalogInput", QStringLiteral("Input"));
    tabMonProportion = Make_Tab(PageControl1, "tabMonProportion", QStringLiteral("Monitor Output"));
    Build_Input_Tabs();
    Build_Mon_Tabs();
    // Connected after both tab builders have run, because the tab changes fired while pages are
    // added would otherwise reach a handler that uses controls not yet made.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });

    // Enabled from the start; activation starts it again and deactivation stops it.
    Timer1 = new Vcl_Timer(this, 1000, true);
    // The timer may keep running on any tab or off line, since Timer1Timer decides itself whether
    // a tick reads anything.
    connect(Timer1, &Vcl_Timer::Timer, this, [this] { Timer1Timer(); });
}

void TAnalogIO_F::Build_Input_Tabs()
{
    pageCtrlAnalogInput = new QTabWidget(tabAnalogInput);
    vcl::tag(pageCtrlAnalogInput, "TPageControl", QStringLiteral("pageCtrlAnalogInput"));
    pageCtrlAnalogInput->setGeometry(4, 4, 712, 398);
    tabSpeedInput = Make_Tab(pageCtrlAnalogInput, "tabSpeedInput", QStringLiteral("Speed Input"));
    tabTorqueInput = Make_Tab(pageCtrlAnalogInput, "tabTorqueInput", QStringLiteral("Torque Input"));
    tabPositionInput = Make_Tab(pageCtrlAnalogInput, "tabPositionInput", QStringLiteral("Position Input"));

    gbxMaxAnalogSpdCmd = Box(tabSpeedInput, "gbxMaxAnalogSpdCmd", QStringLiteral("Max. Analog Speed Command"), {10, 10, 340, 86});
    edP1_040 = Para_Edit(gbxMaxAnalogSpdCmd, "P1_040", QStringLiteral("P1.040 Max. Speed Command 1"), "r/min", 24);
    edP1_081 = Para_Edit(gbxMaxAnalogSpdCmd, "P1_081", QStringLiteral("P1.081 Max. Speed Command 2"), "r/min", 52);
    // Para_Edit returns just the edit, so the two unit labels are fetched by name. UpdateUnit uses
    // both pointers without a null test, so the names here must match the ones Para_Edit builds.
    lbP1_040_unit = findChild<QLabel*>("lbP1_040_unit");
    lbP1_081_unit = findChild<QLabel*>("lbP1_081_unit");
    // Unbound: the box shows readings and holds nothing to write, so it gets no highlight shape.
    QGroupBox* spd = Box(tabSpeedInput, "gbxSpdInputMonitor", QStringLiteral("Speed Input Monitor"), {362, 10, 330, 86}, false);
    edVref = Make_Display(spd, "edVref", 10, 24);
    Bind_GroupBox_Label(Make_Label(spd, "lbVrefUnit", "V", 114, 26, 20));
    edVrpm = Make_Display(spd, "edVrpm", 10, 52);
    lbVrpmUnit = Make_Label(spd, "lbVrpmUnit", "r/min", 114, 54, 60);
    imgP1_040 = Make_Picture(tabSpeedInput, "imgP1_040", {10, 110, 680, 250}, QStringLiteral("Analog speed command"));
    Draw_Curve(imgP1_040, false);

    gbxMaxAnalogTorqueCmd = Box(tabTorqueInput, "gbxMaxAnalogTorqueCmd", QStringLiteral("Max. Analog Torque Command"), {10, 10, 340, 60});
    edP1_041 = Para_Edit(gbxMaxAnalogTorqueCmd, "P1_041", QStringLiteral("P1.041 Max. Torque Command"), "%", 24);
    QGroupBox* trq = Box(tabTorqueInput, "gbxTrqInputMonitor", QStringLiteral("Torque Input Monitor"), {362, 10, 330, 86}, false);
    edTref = Make_Display(trq, "edTref", 10, 24);
    Make_Label(trq, "lbTrefUnit", "V", 114, 26, 20);
    edTpercent = Make_Display(trq, "edTpercent", 10, 52);
    Make_Label(trq, "lbTpercentUnit", "%", 114, 54, 20);
    imgP1_041 = Make_Picture(tabTorqueInput, "imgP1_041", {10, 110, 680, 250}, QStringLiteral("Analog torque command"));
    Draw_Curve(imgP1_041, false);

    gbxMaxAnalogPositionCmd = Box(tabPositionInput, "gbxMaxAnalogPositionCmd", QStringLiteral("Analog Position Command"), {10, 10, 340, 86});
    // The rotation number may need a decimal point, so this edit goes without the digits-only
    // validator.
    edP1_066 = Para_Edit(gbxMaxAnalogPositionCmd, "P1_066", QStringLiteral("P1.066 Max. Rotation Number"), "rev", 24, false);
    edP1_065 = Para_Edit(gbxMaxAnalogPositionCmd, "P1_065", QStringLiteral("P1.065 Smooth Constant"), "10ms", 52);
    gbxP1_064 = Box(tabPositionInput, "gbxP1_064", QStringLiteral("P1.064"), {362, 10, 330, 150});
    // Radio buttons exclude each other within one parent widget. The X and Y choices therefore
    // each need an inner group box; placed directly in gbxP1_064, choosing a Y button would clear
    // the X choice.
    auto* x = new QGroupBox(QStringLiteral("X: Analog Position Command"), gbxP1_064);
    vcl::tag(x, "TGroupBox", QStringLiteral("gbxP1_064_X"));
    x->setGeometry(8, 18, 314, 56);
    // The inner box is not bound itself, so its clicks go through eventFilter, which passes them
    // on as a click on a group box.
    x->installEventFilter(this);
    rbDisableAnalogPosCmd = Make_Radio(x, "rbDisableAnalogPosCmd", QStringLiteral("0: Disable"), 8, 18, 140);
    rbEnableAnalogPosCmd = Make_Radio(x, "rbEnableAnalogPosCmd", QStringLiteral("1: Enable"), 150, 18, 140);
    auto* y = new QGroupBox(QStringLiteral("Y: Initial Position"), gbxP1_064);
    vcl::tag(y, "TGroupBox", QStringLiteral("gbxP1_064_Y"));
    y->setGeometry(8, 80, 314, 62);
    y->installEventFilter(this);
    rbInitialPos = Make_Radio(y, "rbInitialPos", QStringLiteral("0: Standing position at Servo On is 0 V"), 8, 18, 300);
    rbSamePos = Make_Radio(y, "rbSamePos", QStringLiteral("1: Standing position follows the command level"), 8, 38, 300);
    // clicked comes from the user and not from setChecked, so filling the page from the data set
    // does not store the values back. All four buttons share one handler because X and Y are
    // stored together in P1.064.
    for (QRadioButton* r : {rbDisableAnalogPosCmd, rbEnableAnalogPosCmd, rbInitialPos, rbSamePos})
        connect(r, &QRadioButton::clicked, this, [this] { rbP1_064Click(); });
    // imgPos1 and imgPos2 occupy the same rectangle; the Y choice of P1.064 decides which one is
    // visible, and they start with the 0 V picture.
    imgPos1 = Make_Picture(tabPositionInput, "imgPos1", {10, 170, 440, 190}, QStringLiteral("Initial position: 0 V"));
    Draw_Curve(imgPos1, false);
    imgPos2 = Make_Picture(tabPositionInput, "imgPos2", {10, 170, 440, 190}, QStringLiteral("Initial position: command level"));
    Draw_Curve(imgPos2, true);
    imgPos2->hide();
    imgPosFilter = Make_Picture(tabPositionInput, "imgPosFilter", {460, 170, 230, 190}, QStringLiteral("Smoothing"));
}

void TAnalogIO_F::Build_Mon_Tabs()
{
    pageCtrlMon = new QTabWidget(tabMonProportion);
    vcl::tag(pageCtrlMon, "TPageControl", QStringLiteral("pageCtrlMon"));
    pageCtrlMon->setGeometry(4, 4, 460, 398);
    tabMon1 = Make_Tab(pageCtrlMon, "tabMon1", QStringLiteral("MON1"));
    tabMon2 = Make_Tab(pageCtrlMon, "tabMon2", QStringLiteral("MON2"));
    // Both output tabs are built alike from n, the output number. Their parameters are P1.004 and
    // P1.005, which is why the label uses m + 3: output 1 gives "P1.004 MON1", output 2 gives
    // "P1.005 MON2".
    for (int m = 1; m <= 2; ++m) {
        QWidget* tab = m == 1 ? tabMon1 : tabMon2;
        const QString n = QString::number(m);
        QGroupBox* box = Box(tab, "gbxMonitor" + n, "MON" + n, {10, 10, 436, 150});
        QLineEdit* e = Para_Edit(box, m == 1 ? "P1_004" : "P1_005",
                                 QStringLiteral("P1.00%1 MON%2 Output Proportion").arg(m + 3).arg(m), "%", 24);
        Bind_GroupBox_Label(Make_Label(box, m == 1 ? "lbP0_003_Y" : "lbP0_003_X",
                                       QStringLiteral("P0.003 MON%1 item").arg(m), 8, 54, 170));
        auto* list = new QComboBox(box);
        vcl::tag(list, "TComboBox", "cbMON" + n);
        list->setGeometry(180, 52, 240, 22);
        // activated is emitted when the user picks an entry, not on setCurrentIndex, so selecting
        // the stored item in ShowParaData does not call the handler.
        connect(list, &QComboBox::activated, this, [this] { cbMONChange(); });
        list->installEventFilter(this);
        // The polarity bits run opposite to the output numbers: MON1 is bit 1 and MON2 is bit 0.
        // ShowParaData tests them with the masks 0x2 and 0x1 to match.
        auto* pol = new QGroupBox(QStringLiteral("P1.003 bit %1").arg(m == 1 ? 1 : 0), box);
        vcl::tag(pol, "TGroupBox", m == 1 ? QStringLiteral("gbxP1_003_bit1") : QStringLiteral("gbxP1_003_bit0"));
        pol->setGeometry(8, 82, 420, 60);
        pol->installEventFilter(this);
        QRadioButton* pos = Make_Radio(pol, "rbMon" + n + "Positive", QStringLiteral("0 : MON%1(+)").arg(m), 8, 24, 160);
        QRadioButton* inv = Make_Radio(pol, "rbMon" + n + "Inverse", QStringLiteral("1 : MON%1(-)").arg(m), 200, 24, 160);
        // r is captured by value, as the loop variable is gone when the click arrives. The handler
        // needs the button to find the boxes around it.
        for (QRadioButton* r : {pos, inv}) connect(r, &QRadioButton::clicked, this, [this, r] { rbMonPolarityClick(r); });
        DiagramImage* img = Make_Picture(tab, "imgMonOutput" + n, {10, 170, 436, 190}, "MON" + n + "(+)");
        Draw_Curve(img, false);
        DiagramImage* img_inv = Make_Picture(tab, "imgMonOutput" + n + "Inverse", {10, 170, 436, 190}, "MON" + n + "(-)");
        Draw_Curve(img_inv, true);
        img_inv->hide();
        // The loop works on locals; here they go to the fields of the output they were made for,
        // which the handlers use afterwards.
        if (m == 1) {
            gbxMonitor1 = box, edP1_004 = e, cbMON1 = list, rbMon1Positive = pos, rbMon1Inverse = inv;
            imgMonOutput1 = img, imgMonOutput1Inverse = img_inv;
        } else {
            gbxMonitor2 = box, edP1_005 = e, cbMON2 = list, rbMon2Positive = pos, rbMon2Inverse = inv;
            imgMonOutput2 = img, imgMonOutput2Inverse = img_inv;
        }
    }
    // Connected after the loop so that adding tabs does not call pageCtrlMonChange before the
    // boxes, lists and pictures of both outputs exist.
    connect(pageCtrlMon, &QTabWidget::currentChanged, this, [this] { pageCtrlMonChange(); });

    // The output range: not shown, but it decides the calculator's full scale and is read
    // and written with the other parameters.
    gbxP2_112_bit0 = Box(tabMonProportion, "gbxP2_112_bit0", QStringLiteral("P2.112 bit 0"), {474, 10, 236, 56});
    rbEightVoltage = Make_Radio(gbxP2_112_bit0, "rbEightVoltage", QStringLiteral("+- 8V"), 8, 24, 100);
    rbTenVoltage = Make_Radio(gbxP2_112_bit0, "rbTenVoltage", QStringLiteral("+- 10V"), 120, 24, 100);
    for (QRadioButton* r : {rbEightVoltage, rbTenVoltage})
        connect(r, &QRadioButton::clicked, this, [this, r] { rbOutputVoltageClick(r); });
    gbxP2_112_bit0->hide();
    // The highlight shape is a sibling of the box, not its child, so hiding the box does not hide
    // it.
    findChild<Highlight_Shape*>("shpP2_112_bit0")->hide();

    gbxMonCalculator = Box(tabMonProportion, "gbxMonCalculator", QStringLiteral("Mon Calculator"), {474, 72, 236, 330}, false);
    // One calculator row. mid(2) drops "ed", so "edMonMaxVal" gets the label "lbMonMaxVal". Rows
    // that are not input are read-only and are filled by Show_Mon_Max_Value or btnCalcClick.
    auto row = [this](const QString& name, const QString& label, int y, bool input) {
        Make_Label(gbxMonCalculator, "lb" + name.mid(2), label, 8, y + 2, 110);
        auto* e = new QLineEdit(gbxMonCalculator);
        vcl::tag(e, "TEdit", name);
        e->setGeometry(120, y, 70, 21);
        e->setReadOnly(!input);
        return e;
    };
    lbMonPara = Make_Label(gbxMonCalculator, "lbMonPara", QStringLiteral("P1.004"), 8, 20, 100);
    edRequireMonVal = row("edRequireMonVal", QStringLiteral("Required value"), 44, true);
    edRequireMonVal->setText("0");
    lbMonUnit = Make_Label(gbxMonCalculator, "lbMonUnit", QString(), 194, 46, 40);
    edMappingVoltage = row("edMappingVoltage", QStringLiteral("Mapping voltage"), 72, true);
    edMappingVoltage->setText("0");
    Make_Label(gbxMonCalculator, "lbMappingVoltageUnit", "V", 194, 74, 40);
    edMonMaxVal = row("edMonMaxVal", QStringLiteral("Maximum"), 100, false);
    lbMaxMonUnit = Make_Label(gbxMonCalculator, "lbMaxMonUnit", QString(), 194, 102, 40);
    edOutputMaxVoltage = row("edOutputMaxVoltage", QStringLiteral("Output max. voltage"), 128, false);
    Make_Label(gbxMonCalculator, "lbOutputMaxVoltageUnit", "V", 194, 130, 40);
    edMonResultPercent = row("edMonResultPercent", QStringLiteral("Proportion"), 156, false);
    Make_Label(gbxMonCalculator, "lbMonResultPercentUnit", "%", 194, 158, 40);
    btnCalc = Make_Button(gbxMonCalculator, "btnCalc", QStringLiteral("Calculate"), 8, 188, 90);
    connect(btnCalc, &QPushButton::clicked, this, [this] { btnCalcClick(); });
    lbWarning = Make_Label(gbxMonCalculator, "lbWarning", QString(), 8, 220, 220, 90);
    lbWarning->setWordWrap(true);
    lbWarning->setStyleSheet(QStringLiteral("color: red"));
    // Stays hidden until a calculation that yields a percentage also reports a warning.
    lbWarning->hide();
}

bool TAnalogIO_F::eventFilter(QObject* watched, QEvent* e)
{
    // The base class handles the event first and its result is returned unchanged; the steps below
    // add a selection but do not consume the event.
    const bool r = TPara_Wizard_Base_F::eventFilter(watched, e);
    const QString name = watched->objectName();
    // The event type is tested before the cast, so button() is read on a mouse event and on
    // nothing else.
    const bool release = e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    if (release && (name == QLatin1String("gbxP1_003_bit1") || name == QLatin1String("gbxP1_003_bit0"))) {
        // A polarity box lies inside its MON box, and the MON box is the unit that is selected and
        // written, so the click goes to the parent.
        UI_GroupBox_OnClick(static_cast<QWidget*>(watched)->parentWidget());
    } else if (release && (name == QLatin1String("gbxP1_064_X") || name == QLatin1String("gbxP1_064_Y"))) {
        CtrlOfGroupBoxClick(watched);
    } else if (e->type() == QEvent::FocusIn && (watched == cbMON1 || watched == cbMON2) && !bRange_Lock &&
               static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        // Moving the focus into an item list selects its MON box. Focus that comes back when the
        // drop-down closes has the popup reason and is left out, as is focus gained while
        // bRange_Lock is set.
        Select_Box(static_cast<QWidget*>(watched)->parentWidget());
    }
    return r;
}

// ---------------- activation ----------------
void TAnalogIO_F::FormActivate()
{
    TPara_Wizard_Base_F::FormActivate();
    try {
        // The pictures are loaded on every activation and take the place of the drawn curves.
        UI_Img_Load_Picture(imgP1_040, QStringLiteral("P1.040.png"));
        UI_Img_Load_Picture(imgP1_041, QStringLiteral("P1.041.png"));
        UI_Img_Load_Picture(imgPos1, QStringLiteral("P1.066-Pos1.png"));
        UI_Img_Load_Picture(imgPos2, QStringLiteral("P1.066-Pos2.png"));
        UI_Img_Load_Picture(imgPosFilter, QStringLiteral("P1.065.png"));
        // Released after the pictures are loaded; from here on, focus on the MON lists selects
        // their box.
        bRange_Lock = false;
        Timer1->Set_Enabled(true);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Ends the polling of the drive while another window is active; FormActivate starts it again.
void TAnalogIO_F::FormDeactivate() { Timer1->Set_Enabled(false); }

// ---------------- data set access ----------------
int32_t TAnalogIO_F::DS_Value(int32_t group, int32_t index)
{
    // Turns a failed data-set read into an exception with the device's own error text, so callers
    // can use the value directly in expressions. The modified flag is dropped here. The click
    // handlers take the data-set guard before they call this.
    int32_t v = 0;
    bool modified = false;
    if (!pDevice->PARA_Get_Value_Sync_DS(nStation, group, index, v, modified))
        throw platform::app_error(pDevice->Get_Last_Error());
    return v;
}

// Changes the data set but sends nothing to the drive; Write_DS does that later. The mark follows
// the data set's own modified state. P0.003, P1.003, P1.064 and P2.112 have no mark label on this
// page, so Find_Mark may give null.
void TAnalogIO_F::DS_Store(int32_t group, int32_t index, int32_t value)
{
    if (!pDevice->PARA_Set_Value_Sync_DS_By_Opt(nStation, group, index, value, 3))
        throw platform::app_error(pDevice->Get_Last_Error());
    if (QLabel* mark = Find_Mark(group, index)) mark->setVisible(pDevice->PARA_Is_Modify_Sync_DS(nStation, group, index));
}

void TAnalogIO_F::Write_DS(int32_t group, int32_t index)
{
    if (!Write_Held_Para(group, index, 1)) throw platform::app_error(pDevice->Get_Last_Error());
}

// Runs a button's command with the live readings paused, so a tick's monitor reads do not fall
// between its parameter transfers. The timer returns to its earlier state, not simply to on, so a
// stopped timer stays stopped. A return inside f and a caught exception both reach the restore,
// and the error message is shown before it.
template <class F> void TAnalogIO_F::With_Timer_Stopped(F f)
{
    const bool was = Timer1->Enabled();
    Timer1->Set_Enabled(false);
    try {
        f();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    Timer1->Set_Enabled(was);
}

// Keeps the highlight and pSelected_GroupBox in step; the latter is what btnWriteSelectedItemClick
// writes.
void TAnalogIO_F::Select_Box(QWidget* box)
{
    UI_Highlight_GroupBox(box);
    pSelected_GroupBox = box;
}

// ---------------- showing ----------------
void TAnalogIO_F::ShowParaData()
{
    if (!pDevice) return;
    // While this is set, the list and radio handlers return at once, so filling the controls
    // cannot be taken for an edit. The catch below swallows exceptions derived from
    // std::exception, so the flag is cleared after a failure too.
    bShowing = true;
    try {
        Check_Station();
        auto text = [this](int32_t g, int32_t i, QLineEdit* e) {
            bool modified = false;
            e->setText(qs(pDevice->PARA_Get_Val_Text(nStation, g, i, modified)));
            if (QLabel* mark = Find_Mark(g, i)) mark->setVisible(modified);
        };
        text(1, 40, edP1_040);
        text(1, 81, edP1_081);
        text(1, 4, edP1_004);
        text(1, 5, edP1_005);
        text(1, 41, edP1_041);
        // Bit 1 is MON1's polarity and bit 0 is MON2's, set meaning inverse. A value of 2 checks
        // MON1(-) and MON2(+). The radios are set before Show_Mon_Output_Image, which picks the
        // picture from them.
        const uint32_t p1003 = uint32_t(DS_Value(1, 3));
        (p1003 & 0x2 ? rbMon1Inverse : rbMon1Positive)->setChecked(true);
        (p1003 & 0x1 ? rbMon2Inverse : rbMon2Positive)->setChecked(true);
        Show_Mon_Output_Image();

        cbMON1->clear();
        cbMON2->clear();
        const analog_page::Mon_Items items = analog_page::Split_P003(uint32_t(DS_Value(0, 3)));
        ListItemUtil list("Vel_P0-03", false, true);
        std::vector<int> numbers;
        int number = 0;
        // Get_Text gives the item's text and updates number; the text "0" ends the list and is not
        // added. numbers remembers the item number behind each list position, since the two need
        // not be equal.
        for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) {
            cbMON1->addItem(qs(t));
            cbMON2->addItem(qs(t));
            numbers.push_back(number);
        }
        // An item number that is not in the list leaves the box without a selection (-1) instead
        // of showing a wrong item.
        cbMON1->setCurrentIndex(analog_page::Position_Of(numbers, items.mon1).value_or(-1));
        cbMON2->setCurrentIndex(analog_page::Position_Of(numbers, items.mon2).value_or(-1));

        (DS_Value(2, 112) & 0x1 ? rbTenVoltage : rbEightVoltage)->setChecked(true);
        text(1, 65, edP1_065);
        text(1, 66, edP1_066);
        const uint32_t p1064 = uint32_t(DS_Value(1, 64));
        (p1064 & 0x1 ? rbEnableAnalogPosCmd : rbDisableAnalogPosCmd)->setChecked(true);
        // X is bit 0 and Y is bit 4, the lowest bit of the second hex digit. 0x11 therefore means
        // enabled with the position following the command level, and 0x10 disabled with the same Y
        // choice.
        const bool same = p1064 & 0x10;
        (same ? rbSamePos : rbInitialPos)->setChecked(true);
        imgPos1->setVisible(!same);
        imgPos2->setVisible(same);
        // Runs after the lists have been filled and positioned, because the maximum depends on the
        // selected entry.
        Show_Mon_Max_Value();
        UpdateUnit();
        Data_Shown();
    } catch (const std::exception& e) {
        Show_Data_Failure(e.what());
    }
    bShowing = false;
}

// The live speed reading takes its unit from P1.040, so both change together when the unit of the
// parameter does.
void TAnalogIO_F::UpdateUnit()
{
    lbP1_040_unit->setText(qs(pDevice->PARA_Get_Unit(nStation, 1, 40)));
    lbVrpmUnit->setText(lbP1_040_unit->text());
    lbP1_081_unit->setText(qs(pDevice->PARA_Get_Unit(nStation, 1, 81)));
}

// keep names one edit that stays enabled while the others are disabled; with enable true it has no
// effect.
void TAnalogIO_F::UI_Enable_Controls(bool enable, QWidget* keep)
{
    for (QLineEdit* e : {edP1_040, edP1_081, edP1_004, edP1_005, edP1_041}) e->setEnabled(enable || e == keep);
    for (QWidget* w : std::initializer_list<QWidget*>{rbMon1Positive, rbMon1Inverse, rbMon2Positive, rbMon2Inverse,
                                                      rbEightVoltage, rbTenVoltage, cbMON1, cbMON2, btnWriteSelectedItem,
                                                      btnWriteAllItem, btnReadAll})
        w->setEnabled(enable);
    // Runs last because the control mode overrides what the loops set for P1.040 and P1.081, and
    // it alone decides on the position controls, which the loops leave out.
    UI_Enable_By_Control_Mode();
}

// Enables the speed edits in the speed and torque modes and the analog position controls in the PT
// group. With no device, no station or a busy data set, the enabled states stay as they are.
// Disabling an edit also takes it out of Precheck_Edits, which looks at enabled, shown edits.
void TAnalogIO_F::UI_Enable_By_Control_Mode()
{
    if (!pDevice || nStation == -1) return;
    CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
    if (!guard) return;
    const bool speed_torque = pDevice->IsSGroupMode(nStation) || pDevice->IsSzMode(nStation) ||
                              pDevice->IsTGroupMode(nStation) || pDevice->IsTzMode(nStation);
    edP1_040->setEnabled(speed_torque);
    edP1_081->setEnabled(speed_torque);
    const bool position = pDevice->IsPTGroupMode(nStation);
    for (QWidget* w : std::initializer_list<QWidget*>{edP1_066, edP1_065, rbDisableAnalogPosCmd, rbEnableAnalogPosCmd,
                                                      rbInitialPos, rbSamePos})
        w->setEnabled(position);
}

// Of the four pictures at most one is visible: the one for the open output tab and its checked
// polarity. If neither polarity is checked, none is shown.
void TAnalogIO_F::Show_Mon_Output_Image()
{
    const bool mon1 = pageCtrlMon->currentWidget() == tabMon1;
    imgMonOutput1->setVisible(mon1 && rbMon1Positive->isChecked());
    imgMonOutput1Inverse->setVisible(mon1 && rbMon1Inverse->isChecked());
    imgMonOutput2->setVisible(!mon1 && rbMon2Positive->isChecked());
    imgMonOutput2Inverse->setVisible(!mon1 && rbMon2Inverse->isChecked());
}

// Fills the calculator's maximum and unit for the output whose tab is open, from the entry
// selected in that output's list. It takes its own guard and gives up silently when the data set
// is busy, since it runs as a side effect of tab and list changes.
void TAnalogIO_F::Show_Mon_Max_Value()
{
    if (!pDevice) return;
    try {
        const bool mon1 = pageCtrlMon->currentIndex() == 0;
        lbMonPara->setText(QString::fromLatin1(analog_page::Mon_Para_Name(mon1)));
        const analog_page::Mon_Max_Entry entry = analog_page::Mon_Max_Of((mon1 ? cbMON1 : cbMON2)->currentIndex());
        if (entry.source == analog_page::Max_Source::None) return;
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return;
        Check_Station();
        bool modified = false;
        QString max;
        switch (entry.source) {
        case analog_page::Max_Source::Speed: max = qs(pDevice->PARA_Get_Val_Text(nStation, -3, 32, modified)); break;
        // The torque maximum is not a stored value; it is computed from three values of the data
        // set.
        case analog_page::Max_Source::Torque:
            max = QString::number(analog_page::Torque_Max(DS_Value(-3, 30), DS_Value(-1, 33), DS_Value(-3, 29)));
            break;
        case analog_page::Max_Source::Fixed: max = QString::fromLatin1(entry.fixed); break;
        // For the two pulse entries the parameter's upper limit is wanted, not its present value,
        // hence the maximum text.
        case analog_page::Max_Source::P1_101_Max: max = qs(pDevice->PARA_Get_Max_Text(nStation, 1, 101)); break;
        case analog_page::Max_Source::P1_102_Max: max = qs(pDevice->PARA_Get_Max_Text(nStation, 1, 102)); break;
        case analog_page::Max_Source::None: return;
        }
        // Units and maximum are set after the value was obtained, so a failure above leaves the
        // earlier set together instead of pairing a new unit with an old number.
        lbMonUnit->setText(QString::fromLatin1(entry.unit));
        lbMaxMonUnit->setText(QString::fromLatin1(entry.unit));
        edMonMaxVal->setText(max);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the live readings ----------------
void TAnalogIO_F::Timer1Timer()
{
    // Polls the drive just for what can be seen: on line, with a station, and with the Input tab
    // open. The speed tab reads monitor items 8 and 9, the torque tab 10 and 11; the position tab
    // has no displays and returns.
    if (!Is_On_Line() || PageControl1->currentWidget() != tabAnalogInput || nStation == -1) return;
    QLineEdit *volts = nullptr, *value = nullptr;
    int32_t item = 0;
    if (pageCtrlAnalogInput->currentWidget() == tabSpeedInput) {
        volts = edVref, value = edVrpm, item = 8;
    } else if (pageCtrlAnalogInput->currentWidget() == tabTorqueInput) {
        volts = edTref, value = edTpercent, item = 10;
    } else {
        return;
    }
    int32_t v = 0;
    // A silent drive costs one time-out a tick: the second item is not tried.
    if (!pDevice->CMD_read_monitor_data(nStation, item, v)) {
        volts->setText("0.0");
        value->setText("0");
        return;
    }
    volts->setText(qs(analog_page::Monitor_Text(v, 100.0f, 2)));
    // The voltage was already read and stays on show; a failure here clears the second value
    // alone.
    if (!pDevice->CMD_read_monitor_data(nStation, item + 1, v)) {
        value->setText("0");
        return;
    }
    value->setText(qs(analog_page::Monitor_Text(v, 10.0f, 1)));
}

// ---------------- the radio buttons and lists ----------------
void TAnalogIO_F::cbMONChange()
{
    if (!pDevice || bShowing) return;
    try {
        Check_Station();
        {
            // The inner block ends the guard before Show_Mon_Max_Value, which asks for a guard of
            // its own.
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
            // P0.003 holds the items of both outputs, so the new value is composed from its
            // present value and both list positions, whichever list was changed. Without a value
            // the error is thrown and nothing is stored.
            const analog_page::P003_Compose c =
                analog_page::Compose_P003(uint32_t(DS_Value(0, 3)), cbMON1->currentIndex(), cbMON2->currentIndex());
            if (!c.value) throw platform::app_error(c.error);
            DS_Store(0, 3, int32_t(*c.value));
        }
        Show_Mon_Max_Value();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TAnalogIO_F::rbMonPolarityClick(QRadioButton* sender)
{
    if (!pDevice || bShowing) return;
    try {
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
        // Gives 1 for inverse, 0 for positive and -1 when neither button is checked. Both pairs
        // are passed on because they share P1.003.
        const auto index = [](QRadioButton* pos, QRadioButton* inv) { return inv->isChecked() ? 1 : pos->isChecked() ? 0 : -1; };
        DS_Store(1, 3, int32_t(analog_page::Compose_P1003(uint32_t(DS_Value(1, 3)), index(rbMon1Positive, rbMon1Inverse),
                                                          index(rbMon2Positive, rbMon2Inverse))));
        // The data set is needed no longer, so it is freed before the display work.
        guard.Release();
        QWidget* inner = sender->parentWidget();
        // The sender's parent is the polarity box and the next one up the MON box. The display is
        // updated only when both levels are group boxes, and the outer one is selected.
        if (inner && qobject_cast<QGroupBox*>(inner) && qobject_cast<QGroupBox*>(inner->parentWidget())) {
            Show_Mon_Output_Image();
            Select_Box(inner->parentWidget());
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TAnalogIO_F::rbP1_064Click()
{
    if (!pDevice || bShowing) return;
    try {
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
        // As with the polarity, -1 stands for a pair with no button checked; both choices go into
        // one P1.064 value.
        const int x = rbEnableAnalogPosCmd->isChecked() ? 1 : rbDisableAnalogPosCmd->isChecked() ? 0 : -1;
        const int y = rbSamePos->isChecked() ? 1 : rbInitialPos->isChecked() ? 0 : -1;
        // The picture follows the Y choice alone and is left as it is when neither Y button is
        // checked.
        if (y >= 0) {
            imgPos1->setVisible(y == 0);
            imgPos2->setVisible(y == 1);
        }
        DS_Store(1, 64, int32_t(analog_page::Compose_P1064(uint32_t(DS_Value(1, 64)), x, y)));
        guard.Release();
        Select_Box(gbxP1_064);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TAnalogIO_F::rbOutputVoltageClick(QRadioButton* sender)
{
    if (!pDevice || bShowing) return;
    try {
        Check_Station();
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) return MyShowMessage(Data_Set_Busy_Text(), "");
        // 1 stands for the 10 V range and 0 for 8 V, the same meaning ShowParaData and
        // btnCalcClick give to bit 0 of P2.112.
        const int ten = rbTenVoltage->isChecked() ? 1 : rbEightVoltage->isChecked() ? 0 : -1;
        DS_Store(2, 112, int32_t(analog_page::Compose_P2112(uint32_t(DS_Value(2, 112)), ten)));
        guard.Release();
        Select_Box(sender->parentWidget());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TAnalogIO_F::pageCtrlMonChange()
{
    // Changing the tab also changes the selection, so "Write Selected Item" acts on the output now
    // in view. The picture and the calculator's maximum follow.
    Select_Box(pageCtrlMon->currentWidget() == tabMon1 ? gbxMonitor1 : gbxMonitor2);
    Show_Mon_Output_Image();
    Show_Mon_Max_Value();
}

void TAnalogIO_F::PageControl1Change()
{
    // Opening the Monitor Output tab counts as choosing the output tab inside it; going back to
    // the Input tab leaves the selection where it was.
    if (PageControl1->currentWidget() == tabMonProportion) pageCtrlMonChange();
}

// ---------------- the calculator ----------------
void TAnalogIO_F::btnCalcClick()
{
    // The calculator also works without a device. ten stays false, the 8 V choice, when there is
    // no station, the data set is busy or P2.112 cannot be read.
    bool ten = false;
    if (pDevice && nStation != -1) {
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        int32_t v = 0;
        bool modified = false;
        if (guard && pDevice->PARA_Get_Value_Sync_DS(nStation, 2, 112, v, modified)) ten = v & 0x1;
    }
    const analog_page::Mon_Calc c = analog_page::Calculate(edRequireMonVal->text().toStdString(),
                                                           edMappingVoltage->text().toStdString(),
                                                           edMonMaxVal->text().toStdString(), ten);
    // Each part of the result is optional and shown when present, so a failed calculation leaves
    // the earlier percentage and warning standing.
    if (c.vmax_text) edOutputMaxVoltage->setText(qs(*c.vmax_text));
    if (c.percent) {
        edMonResultPercent->setText(QString::number(*c.percent));
        lbWarning->setText(qs(IniCfg::Get_Msg("AnalogIO_F", 1, analog_page::Over_100_Warning)));
        lbWarning->setVisible(c.warning);
    }
    // A calculation error goes to the log and the message list, without a message box.
    if (c.error) {
        ErrMsg::Log_Err(400, *c.error, analog_page::Calc_Log_Place, "", __LINE__);
        Add_Msg_Time(*c.error);
    }
}

// ---------------- the three buttons ----------------
void TAnalogIO_F::btnWriteSelectedItemClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    if (!pSelected_GroupBox)
        return MyShowMessage(page_build::Select_Item_Text(), "");
    With_Timer_Stopped([this] {
        Check_Station();
        // The selection is copied so that the whole command works on one box, even if the field
        // changes meanwhile.
        QWidget* box = pSelected_GroupBox;
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            // The check comes before the first write. This return leaves just the lambda, so the
            // timer is still restored and nothing has been sent.
            if (!page_build::Precheck_Edits(*this, {box}, guard)) return;
            if (box == gbxP2_112_bit0) {
                Write_DS(2, 112);
            } else if (box == gbxMonitor1 || box == gbxMonitor2) {
                // P0.003 and P1.003 serve both outputs, so writing either MON box also sends the
                // other output's item and polarity as they stand in the data set. The box's own
                // proportion edit follows below.
                Write_DS(0, 3);
                Write_DS(1, 3);
            } else if (box == gbxP1_064) {
                Write_DS(1, 64);
            }
        }
        // P2.112 and P1.064 consist of radio buttons and were written above; the other boxes have
        // edits, which are written here after the guard was released.
        if (box != gbxP2_112_bit0 && box != gbxP1_064) UI_Write_GroupBox_With_Edit(box, true);
        Show_Para_Data_Guarded();
    });
}

void TAnalogIO_F::btnWriteAllItemClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    With_Timer_Stopped([this] {
        Check_Station();
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            // All five boxes with edits are checked before anything is sent, so a bad entry in the
            // last one stops the first from being written. P1.064 and P2.112 have no edits to
            // check.
            if (!page_build::Precheck_Edits(*this, {gbxMaxAnalogSpdCmd, gbxMaxAnalogTorqueCmd, gbxMaxAnalogPositionCmd,
                                                  gbxMonitor1, gbxMonitor2},
                                          guard))
                return;
        }
        UI_Write_GroupBox_With_Edit(gbxMaxAnalogSpdCmd, true);
        UI_Write_GroupBox_With_Edit(gbxMaxAnalogTorqueCmd, true);
        UI_Write_GroupBox_With_Edit(gbxMaxAnalogPositionCmd, true);
        {
            // The guard is taken anew for each group of direct writes and is not held across the
            // UI_Write_GroupBox_With_Edit calls. A busy data set at this point throws and ends the
            // command; the boxes written before it stay written.
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            Write_DS(1, 64);
            Write_DS(0, 3);
            Write_DS(1, 3);
        }
        UI_Write_GroupBox_With_Edit(gbxMonitor1, true);
        UI_Write_GroupBox_With_Edit(gbxMonitor2, true);
        {
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            Write_DS(2, 112);
        }
        Show_Para_Data_Guarded();
    });
}

void TAnalogIO_F::btnReadAllClick()
{
    if (!Is_On_Line()) return MyShowMessage(Offline_Text(), "");
    With_Timer_Stopped([this] {
        Check_Station();
        try {
            // Held over all the reads, so no other holder of the guard can change the data set
            // between them. It ends with the try block, before the page is shown again.
            CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
            if (!guard) throw platform::app_error(Data_Set_Busy_Text());
            // These eleven are the parameters ShowParaData displays. One added to the page has to
            // be added here as well, with the array size raised, or "Read Parameter" would leave
            // it at its old value.
            static const int32_t paras[11][2] = {{0, 3},  {1, 3},   {1, 4},  {1, 5},  {1, 40}, {1, 81},
                                                 {1, 41}, {2, 112}, {1, 64}, {1, 65}, {1, 66}};
            for (const auto& p : paras) {
                int32_t scratch = 0;
                if (!Read_Para(p[0], p[1], &scratch, 1))
                    throw platform::app_error(pDevice->Get_Last_Error());
            }
        } catch (const std::exception& e) {
            // The busy message is passed on as it is, and other failures get the "Read Para Fail :
            // " prefix. The two are told apart by their text, so the throw above must use exactly
            // Data_Set_Busy_Text().
            if (std::string(e.what()) == Data_Set_Busy_Text()) throw;
            throw platform::app_error(std::string("Read Para Fail : ") + e.what());
        }
        // Reached when all reads succeeded; after a failure the exception skips this and the page
        // keeps what it showed before.
        Show_Para_Data_Guarded();
    });
}
