// The group-1 helper page: its sheets, showing a parameter and composing its value. The
// gear sheet's edits and the gear set are in TParaM_Helper_Page_G1_F_Gear.cpp.
#include "param/TParaM_Helper_Page_G1_F.h"

#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/Helper_Page_G1_Rules.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

using namespace helper_g1;

namespace {

// A picture that answers a click, as the form's images of the X/Z choices do.
class Click_Picture : public QLabel {
public:
    // The callback is moved into the label and lives as long as it does. A callback that captures
    // the page is fine here because the picture is a child widget of that page and goes with it.
    Click_Picture(QWidget* parent, std::function<void()> on_click) : QLabel(parent), click_(std::move(on_click)) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Reacts to the press, not the release, and to the left button alone. The test of click_
        // matters because calling an empty std::function throws std::bad_function_call.
        if (e->button() == Qt::LeftButton && click_) click_();
        QLabel::mousePressEvent(e);
    }

private:
    std::function<void()> click_;
};

// The drawing of an X/Z choice: the pulse input's X (the command form) and Z (the logic)
// as a small sketch of the two pulse lines.
QPixmap Xz_Picture(uint32_t code)
{
    // X sits in bits 0 to 3 and Z in bits 8 to 11; the Y digit between them is ignored. A code of
    // 0x102 gives x = 2 and z = 1.
    const uint32_t x = code & 0xF, z = (code >> 8) & 0xF;
    QPixmap pm(96, 44);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
    p.setPen(QPen(z == 0 ? Qt::darkBlue : Qt::darkRed, 2));
    // Two lines of pulses; the shape differs by X, the level by Z.
    for (int line = 0; line < 2; ++line) {
        const int base = line == 0 ? 18 : 38, top = base - 12;
        // Z mirrors the wave: with z = 0 the line rests at its base and pulses upward, otherwise
        // it rests at the top and pulses downward. For the first line that means resting at y = 18
        // and pulsing to 6, or the reverse.
        const int hi = z == 0 ? top : base, lo = z == 0 ? base : top;
        QPolygon wave;
        int xpos = 4;
        wave << QPoint(xpos, lo);
        for (int k = 0; k < 4; ++k) {
            // X = 0 pulses on the first line and leaves the second flat, X = 1 alternates the four
            // pulses between the lines, and other values pulse both. For X = 2 the second line is
            // also shifted by 5 pixels, so the two lines look out of phase.
            const bool pulse = x == 0 ? (line == 0) : x == 1 ? (k % 2 == line) : true;
            const int step = x == 2 && line == 1 ? 5 : 0;
            if (pulse) wave << QPoint(xpos + step, lo) << QPoint(xpos + step, hi) << QPoint(xpos + step + 10, hi)
                            << QPoint(xpos + step + 10, lo);
            // Four slots of 22 pixels from x = 4 end at 92, which is also where the closing point
            // at width - 4 lies. The shifted last pulse ends at 4 + 66 + 5 + 10 = 85, so it still
            // fits before that point.
            xpos += 22;
        }
        wave << QPoint(pm.width() - 4, lo);
        p.drawPolyline(wave);
    }
    return pm;
}

// Appends an empty sheet to the stack and returns it for the caller to fill. The stack owns the
// sheet, so the member pointers that keep it must not delete it.
QWidget* Sheet(QStackedWidget* pages, const char* name)
{
    auto* w = new QWidget(pages);
    vcl::tag(w, "TTabSheet", QString::fromLatin1(name));
    pages->addWidget(w);
    return w;
}

Vcl_Radio_Group* Group(QWidget* parent, const char* name, const QString& title, const QStringList& items)
{
    return new Vcl_Radio_Group(QString::fromLatin1(name), title, items, parent);
}

// Makes captions whose number equals the item's position: a count of 3 gives [0], [1], [2] with
// brackets and 0, 1, 2 without. It suits only digits whose values run from 0 without a gap.
QStringList Numbered(int count, bool brackets)
{
    QStringList l;
    for (int i = 0; i < count; ++i) l << (brackets ? QStringLiteral("[%1]").arg(i) : QString::number(i));
    return l;
}

// The filter list of P1.000 as the form holds it, and the lists its U chooses.
const QStringList& Filter_Items_Form()
{
    // The hexadecimal digit opening each text equals the item's position, so the list index can
    // serve directly as the Y digit. Keep the order when changing texts. This list has 16 entries,
    // while the two lists chosen by U have 15.
    static const QStringList l = {
        "0: By Pass",          "1: 5MHz (200 ns)",    "2: 3.33MHz (300 ns)", "3: 2.5MHz (400 ns)",
        "4: 2MHz (500 ns)",    "5: 1.6MHz (600 ns)",  "6: 1.42MHz (700 ns)", "7: 1.25MHz (800 ns)",
        "8: 1Mhz (1 \u00b5s)", "9: 666kHz (1.5 \u00b5s)", "A: 500kHz (2 \u00b5s)", "B: 333kHz (3 \u00b5s)",
        "C: 250kHz (4 \u00b5s)", "D: 166kHz (6 \u00b5s)", "E: 143kHz (7 \u00b5s)", "F: 125kHz (8 \u00b5s)"};
    return l;
}

// The filter list for U = 0. It stops at E, so a Y digit of F has no entry here.
const QStringList& Filter_Items_U0()
{
    static const QStringList l = {
        "0: By Pass (4 MHz)",    "1: 2\u00b5s (250 kHz)",  "2: 3\u00b5s (166 kHz)",  "3: 4\u00b5s (125 kHz)",
        "4: 5\u00b5s (100 kHz)", "5: 6\u00b5s (83 kHz)",   "6: 7\u00b5s (71 kHz)",   "7: 8\u00b5s (62 kHz)",
        "8: 9\u00b5s (55 kHz)",  "9: 10\u00b5s (50 kHz)",  "A: 11\u00b5s (45 kHz)",  "B: 12\u00b5s (41 kHz)",
        "C: 13\u00b5s (38 kHz)", "D: 14\u00b5s (35 kHz)",  "E: 15\u00b5s (33 kHz)"};
    return l;
}

// The filter list for U = 1, with the same 15 positions as the one for U = 0 but other times:
// position 3 is 4 µs there and 0.4 µs here.
const QStringList& Filter_Items_U1()
{
    static const QStringList l = {
        "0: By Pass (4 MHz)",       "1: 0.2\u00b5s (2500 kHz)", "2: 0.3\u00b5s (1666 kHz)", "3: 0.4\u00b5s (1250 kHz)",
        "4: 0.5\u00b5s (1000 kHz)", "5: 0.6\u00b5s (833 kHz)",  "6: 0.7\u00b5s (714 kHz)",  "7: 0.8\u00b5s (625 kHz)",
        "8: 0.9\u00b5s (555 kHz)",  "9: 1\u00b5s (500 kHz)",    "A: 1.1\u00b5s (454 kHz)",  "B: 1.2\u00b5s (416 kHz)",
        "C: 1.3\u00b5s (384 kHz)",  "D: 1.4\u00b5s (357 kHz)",  "E: 1.5\u00b5s (333 kHz)"};
    return l;
}

// Covers the 16 values of a hexadecimal digit, 0 to F in order, so the list index is the U digit
// itself.
const QStringList& P174_U_Texts()
{
    static const QStringList l = {
        "0: By Pass",               "1: 0.2 \u00b5s (2500 kHz)", "2: 0.3 \u00b5s (1666 kHz)", "3: 0.4 \u00b5s (1250 kHz)",
        "4: 0.5 \u00b5s (1000 kHz)", "5: 0.6 \u00b5s (833 kHz)",  "6: 0.7 \u00b5s (714 kHz)",  "7: 0.8 \u00b5s (625 kHz)",
        "8: 0.9 \u00b5s (555 kHz)",  "9: 1.0 \u00b5s (500 kHz)",  "A: 1.1 \u00b5s (454 kHz)",  "B: 1.2 \u00b5s (416 kHz)",
        "C: 1.4 \u00b5s (357 kHz)",  "D: 1.6 \u00b5s (312 kHz)",  "E: 2.0 \u00b5s (250 kHz)",  "F: 3.0 \u00b5s (166 kHz)"};
    return l;
}

// Turns a missing item into -1, the index Qt's combo box takes as no selection. The radio groups
// and Check_Only are given the same -1, so a value without a matching choice is shown as nothing
// chosen and not as the first item.
int Index_Or_None(const std::optional<int>& item) { return item ? *item : -1; }

// Checks one button and clears the others of a set of auto-exclusive buttons; none is
// checked for -1. Clearing runs no handler (only a checked button composes).
void Check_Only(const std::vector<QRadioButton*>& buttons, int index)
{
    // Qt refuses to uncheck the checked button of an auto-exclusive set, so exclusivity has to be
    // off while the states are set. Without this, index -1 would leave the old button checked.
    for (QRadioButton* b : buttons) b->setAutoExclusive(false);
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setChecked(int(i) == index);
    for (QRadioButton* b : buttons) b->setAutoExclusive(true);
}

} // namespace

TParaM_Helper_Page_G1_F::TParaM_Helper_Page_G1_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    vcl::tag_form(this, "TParaM_Helper_Page_G1_F", QStringLiteral("ParaM_Helper_Page_G1_F"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    pcPages = new QStackedWidget(this);
    vcl::tag(pcPages, "TPageControl", QStringLiteral("pcPages"));
    root->addWidget(pcPages);

    tsNone = Sheet(pcPages, "tsNone");
    auto* none = new QVBoxLayout(tsNone);
    sstDes = new QLabel(tsNone);
    vcl::tag(sstDes, "TStaticText", QStringLiteral("sstDes"));
    sstDes->setWordWrap(true);
    none->addWidget(sstDes);
    none->addStretch(1);

    Build_P100();
    Build_P101();
    Build_Digit_Sheets();
    Build_P144();
    // The plain text sheet is the starting state until Show_Para_Page selects the sheet of a
    // parameter.
    pcPages->setCurrentWidget(tsNone);
}

TParaM_Helper_Page_G1_F::~TParaM_Helper_Page_G1_F() = default;

void TParaM_Helper_Page_G1_F::Build_P100()
{
    tsP100 = Sheet(pcPages, "tsP100");
    auto* lay = new QVBoxLayout(tsP100);
    auto* xz = new QGroupBox(QStringLiteral("P1.000.X / Z"), tsP100);
    vcl::tag(xz, "TGroupBox", QStringLiteral("gbP100X"));
    auto* grid = new QGridLayout(xz);
    // The arrays count from 0, while the object names and the number given to imgP100X1Click count
    // from 1. Pictures take grid rows 0 and 2 with their buttons right below in rows 1 and 3: i =
    // 4 puts the picture at row 2, column 1 and its button at row 3, column 1.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        const uint32_t code = P100_Codes[size_t(i)];
        rbP100X[size_t(i)] = new QRadioButton(QStringLiteral("X=%1, Z=%2").arg(code & 0xF).arg(code >> 8), xz);
        vcl::tag(rbP100X[size_t(i)], "TRadioButton", "rbP100X_" + n);
        auto* pic = new Click_Picture(xz, [this, i] { imgP100X1Click(i + 1); });
        vcl::tag(pic, "TImage", "imgP100X" + n);
        pic->setPixmap(Xz_Picture(code));
        imgP100X[size_t(i)] = pic;
        grid->addWidget(pic, (i / 3) * 2, i % 3);
        grid->addWidget(rbP100X[size_t(i)], (i / 3) * 2 + 1, i % 3);
        // Switching buttons emits toggled twice, once for the button going off and once for the
        // one going on; reacting only to the latter composes once. The signal also comes from
        // setChecked in code, so the handler depends on bUpdating to stay quiet while the sheet is
        // filled.
        connect(rbP100X[size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on) rbP100X_1Click();
        });
    }
    lay->addWidget(xz);

    auto* row = new QHBoxLayout;
    auto* yBox = new QGroupBox(QStringLiteral("P1.000.Y"), tsP100);
    vcl::tag(yBox, "TGroupBox", QStringLiteral("gbP100Y"));
    auto* yl = new QVBoxLayout(yBox);
    rgP100Y = Group(yBox, "rgP100Y", QString(), {});
    rgP100Y->setVisible(false);
    rgP100Y->OnClick = [this] { rbP100X_1Click(); };
    cmbP100Y = new QComboBox(yBox);
    vcl::tag(cmbP100Y, "TComboBox", QStringLiteral("cmbP100Y"));
    cmbP100Y->addItems(Filter_Items_Form());
    // The activated signal comes only from a choice by the user. Refilling the list or calling
    // setCurrentIndex does not trigger it.
    connect(cmbP100Y, &QComboBox::activated, this, [this](int) { cmbP100YChange(); });
    stP100_Y_2 = new QLabel(QStringLiteral(" Y has to be 0 (no filter function)."), yBox);
    vcl::tag(stP100_Y_2, "TStaticText", QStringLiteral("stP100_Y_2"));
    stP100_Y_2->setVisible(false);
    yl->addWidget(rgP100Y);
    yl->addWidget(cmbP100Y);
    yl->addWidget(stP100_Y_2);
    yl->addStretch(1);
    row->addWidget(yBox, 1);
    rgP100U = Group(tsP100, "rgP100U", QStringLiteral("P1.000.U"), Numbered(P100_U_Items, true));
    rgP100U->OnClick = [this] { rgP100UClick(); };
    row->addWidget(rgP100U);
    lay->addLayout(row);
    lay->addStretch(1);
}

void TParaM_Helper_Page_G1_F::Build_P101()
{
    tsP101 = Sheet(pcPages, "tsP101");
    auto* lay = new QVBoxLayout(tsP101);
    // Left empty here because the modes depend on the drive series; Show_P101 fills it whenever
    // the parameter is shown.
    cbP101X = new QComboBox(tsP101);
    vcl::tag(cbP101X, "TComboBox", QStringLiteral("cbP101X"));
    connect(cbP101X, &QComboBox::activated, this, [this](int) { cbP101XChange(); });
    lay->addWidget(cbP101X);
    auto* zBox = new QGroupBox(QStringLiteral("P1.001.Z"), tsP101);
    vcl::tag(zBox, "TGroupBox", QStringLiteral("gbP101Z"));
    auto* zl = new QVBoxLayout(zBox);
    rbP101Z_0 = new QRadioButton(QStringLiteral("[0]"), zBox);
    vcl::tag(rbP101Z_0, "TRadioButton", QStringLiteral("rbP101Z_0"));
    rbP101Z_1 = new QRadioButton(QStringLiteral("[1]"), zBox);
    vcl::tag(rbP101Z_1, "TRadioButton", QStringLiteral("rbP101Z_1"));
    // Both buttons share zBox as parent, which makes them exclusive to each other and independent
    // of other radio buttons on the sheet.
    for (QRadioButton* b : {rbP101Z_0, rbP101Z_1}) {
        zl->addWidget(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on) cbP101XChange();
        });
    }
    lay->addWidget(zBox);
    rgP101U = Group(tsP101, "rgP101U", QStringLiteral("P1.001.U"), Numbered(P101_U_Items, true));
    rgP101U->OnClick = [this] { cbP101XChange(); };
    lay->addWidget(rgP101U);
    lay->addStretch(1);
}

void TParaM_Helper_Page_G1_F::Build_Digit_Sheets()
{
    // Builds a sheet for a parameter with two digits and stores the sheet and its groups through
    // the references passed in. Both groups get the same handler, because the value is composed
    // from the two digits together whichever one changed.
    auto pair_sheet = [&](QWidget*& sheet, const char* name, Vcl_Radio_Group*& x, const char* x_name,
                          const QString& x_title, const QStringList& x_items, Vcl_Radio_Group*& y, const char* y_name,
                          const QString& y_title, const QStringList& y_items, void (TParaM_Helper_Page_G1_F::*h)()) {
        sheet = Sheet(pcPages, name);
        auto* lay = new QVBoxLayout(sheet);
        x = Group(sheet, x_name, x_title, x_items);
        y = Group(sheet, y_name, y_title, y_items);
        // The handler pointer is captured by value: this callback outlives the call to pair_sheet,
        // so a reference to the parameter h would dangle.
        x->OnClick = y->OnClick = [this, h] { (this->*h)(); };
        lay->addWidget(x);
        lay->addWidget(y);
        lay->addStretch(1);
    };
    pair_sheet(tsP102, "tsP102", rgP102X, "rgP102X", QStringLiteral("P1.002.X"), Numbered(P102_X_Items, true), rgP102Y,
               "rgP102Y", QStringLiteral("P1.002.Y"), Numbered(P102_Y_Items, true),
               &TParaM_Helper_Page_G1_F::rgP102XClick);
    pair_sheet(tsP103, "tsP103", rgP103X, "rgP103X", QStringLiteral("P1.003.X"),
               {QStringLiteral("[0] : GMON1(+),AMON2(+)"), QStringLiteral("[1] : GMON1(+),AMON2(-)"),
                QStringLiteral("[2] : GMON1(-),AMON2(+)"), QStringLiteral("[3] : GMON1(-),AMON2(-)")},
               rgP103Y, "rgP103Y", QStringLiteral("P1.003.Y"), Numbered(P103_Y_Items, false),
               &TParaM_Helper_Page_G1_F::rgP103XClick);
    pair_sheet(tsP148, "tsP148", rgP148X, "rgP148X", QStringLiteral("P1.048.X"), Numbered(P148_X_Items, false), rgP148Y,
               "rgP148Y", QStringLiteral("P1.048.Y"), Numbered(P148_Y_Items, false),
               &TParaM_Helper_Page_G1_F::rgP148XClick);

    tsP132 = Sheet(pcPages, "tsP132");
    auto* l132 = new QVBoxLayout(tsP132);
    rgP132X = Group(tsP132, "rgP132X", QStringLiteral("P1.032.X"), Numbered(P132_X_Items, true));
    rgP132Y = Group(tsP132, "rgP132Y", QStringLiteral("P1.032.Y"), Numbered(P132_Y_Items, true));
    // Bit 6 (0x40) lies inside the Y digit, which spans bits 4 to 7, so that digit is split
    // between this group and rgP132Y.
    rgP132Y_Bit6 = Group(tsP132, "rgP132Y_Bit6",
                         QStringLiteral("P1.032.Y.Bit6:Trigger stop command when RST power error(AL022) occurs"),
                         Numbered(P132_Bit6_Items, true));
    for (Vcl_Radio_Group* g : {rgP132X, rgP132Y, rgP132Y_Bit6}) {
        g->OnClick = [this] { rgP132YClick(); };
        l132->addWidget(g);
    }
    l132->addStretch(1);

    tsP174 = Sheet(pcPages, "tsP174");
    auto* l174 = new QVBoxLayout(tsP174);
    rgP174X = Group(tsP174, "rgP174X", QStringLiteral("P1.074.X"), Numbered(P174_X_Items, false));
    // The captions skip 2, so position and digit differ: the third button has index 2 but stands
    // for digit 3. Showing therefore goes through P174_Y_Item and not the plain Item_Of.
    rgP174Y = Group(tsP174, "rgP174Y", QStringLiteral("P1.074.Y"),
                    {QStringLiteral("[0]"), QStringLiteral("[1]"), QStringLiteral("[3]")});
    rgP174Z = Group(tsP174, "rgP174Z", QStringLiteral("P1.074.Z"), Numbered(P174_Z_Items, false));
    for (Vcl_Radio_Group* g : {rgP174X, rgP174Y, rgP174Z}) {
        g->OnClick = [this] { rgP174XClick(); };
        l174->addWidget(g);
    }
    gbP174U = new QGroupBox(QStringLiteral("P1.074.U"), tsP174);
    vcl::tag(gbP174U, "TGroupBox", QStringLiteral("gbP174U"));
    auto* ul = new QVBoxLayout(gbP174U);
    cmbP174U = new QComboBox(gbP174U);
    vcl::tag(cmbP174U, "TComboBox", QStringLiteral("cmbP174U"));
    cmbP174U->addItems(P174_U_Texts());
    connect(cmbP174U, &QComboBox::activated, this, [this](int) { cmbP174UChange(); });
    ul->addWidget(cmbP174U);
    l174->addWidget(gbP174U);
    l174->addStretch(1);
}

// Gives 0 when no device is attached, so callers can compare the result with a series code without
// testing pDevice.
int32_t TParaM_Helper_Page_G1_F::Series() const { return pDevice ? pDevice->DevInf.Get_Dev01_Code() : 0; }

// ---- showing ----

int32_t TParaM_Helper_Page_G1_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    try {
        nStation = station;
        nGroupID = group;
        nParaIndex = index;
        // Reset for each parameter, because update mode 1 belongs to the gear sheet and must not
        // carry over to a parameter that the window applies itself.
        nUpdateMode = 0;
        // pParaItem is read right below, so nothing may go on without a successful Take_Item.
        if (!Take_Item(station, group, index)) return -1;
        // Taken once per showing. Compositions start from this value and not from the last
        // composed one, so trying several choices in a row does not pile up their effects.
        nShown = helper_page::Low32(pParaItem->Get_Value_Raw());
        Load_Page_Caption();
        Set_Host_Height(600);
        const bool hux = Series() == Dev_Hux;

        // The controls are filled quietly; the value is composed once they all show it.
        bUpdating = 1;
        // Clears the flag on any way out of the block, including the early returns and an
        // exception. A flag left set would make the handlers ignore the user's changes from then
        // on.
        struct Quiet {
            uint8_t& flag;
            ~Quiet() { flag = 0; }
        } quiet{bUpdating};

        // P1.044, P1.045 and P2.060 to P2.062 open the same sheet. This has to be tested before
        // the check for group 1, which would turn the three group-2 parameters away.
        const bool gear = (group == 1 && (index == 44 || index == 45)) || (group == 2 && index >= 60 && index <= 62);
        if (gear) {
            Show_Gear();
            return 1;
        }
        if (group != 1) return 2;
        switch (index) {
        case 0:
            pcPages->setCurrentWidget(tsP100);
            Show_P100();
            bUpdating = 0;
            Compose_P100();
            return 1;
        case 1:
            pcPages->setCurrentWidget(tsP101);
            // Replaces the height of 600 set above for all parameters.
            Set_Host_Height(550);
            Show_P101();
            bUpdating = 0;
            Compose_P101();
            return 1;
        case 2:
        case 3: {
            pcPages->setCurrentWidget(index == 2 ? tsP102 : tsP103);
            Vcl_Radio_Group* x = index == 2 ? rgP102X : rgP103X;
            Vcl_Radio_Group* y = index == 2 ? rgP102Y : rgP103Y;
            // X is the lowest hexadecimal digit and Y the next one: 0x0012 asks for item 2 in X
            // and item 1 in Y. The group's own item count is the limit, so captions and accepted
            // digits stay in step.
            x->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(0)), x->Count())));
            y->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(1)), y->Count())));
            // Must come before the handler call, since the handler returns at once while bUpdating
            // is set and the value edit would not be filled.
            bUpdating = 0;
            index == 2 ? rgP102XClick() : rgP103XClick();
            return 1;
        }
        case 6:
        case 7:
        case 8:
        case 55:
            // These parameters are plain numbers without digits to choose from, so the user types
            // into the window's value edit and nothing is composed here.
            pcPages->setCurrentWidget(tsNone);
            Host_Value_Editable();
            sstDes->setText(index == 55 ? QString()
                                        : QString::fromStdString(IniCfg::Get_Msg("ParaSet_F", 1,
                                                                                 "Set 0 to disable this function.")));
            return 1;
        case 32:
            pcPages->setCurrentWidget(tsP132);
            // The X digit is offered on the Hux series only. rgP132YClick passes the same series
            // test to the composition, so the two have to change together.
            rgP132X->setVisible(hux);
            rgP132X->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(0)), P132_X_Items)));
            // Y and bit 6 are read through their own fields, not through Digit(1), because they
            // share that digit.
            rgP132Y->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, P132_Y), P132_Y_Items)));
            rgP132Y_Bit6->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, P132_Bit6), P132_Bit6_Items)));
            bUpdating = 0;
            rgP132YClick();
            return 1;
        case 48: {
            pcPages->setCurrentWidget(tsP148);
            QFont f = rgP148X->font();
            f.setPointSize(IniCfg::Get_LangSW() == 3 ? 7 : 8);
            rgP148X->setFont(f);
            // On the Hux series both groups are hidden, and rgP148XClick hands the matching
            // condition to Compose_XY. Changing one without the other would let hidden controls
            // and the composed value disagree.
            rgP148X->setVisible(!hux);
            rgP148Y->setVisible(!hux);
            rgP148X->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(0)), P148_X_Items)));
            rgP148Y->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(1)), P148_Y_Items)));
            bUpdating = 0;
            rgP148XClick();
            return 1;
        }
        case 74:
            pcPages->setCurrentWidget(tsP174);
            for (Vcl_Radio_Group* g : {rgP174X, rgP174Y, rgP174Z}) g->setVisible(!hux);
            gbP174U->setVisible(true);
            // Off Vel and Wik the drive has no U of its own here: the list shows it but
            // cannot change it.
            cmbP174U->setEnabled(P174_U_Composed(Series()));
            resize(width(), 520);
            rgP174X->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(0)), P174_X_Items)));
            rgP174Y->Set_ItemIndex(Index_Or_None(P174_Y_Item(helper_page::Get(nShown, helper_page::Digit(1)))));
            rgP174Z->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(2)), P174_Z_Items)));
            // The list holds 16 entries, one for each value of the digit. The selection is set on
            // every series, even where the list is disabled, so the current U stays readable.
            cmbP174U->setCurrentIndex(
                Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(3)), cmbP174U->count())));
            bUpdating = 0;
            rgP174XClick();
            return 1;
        default: return 2;
        }
    } catch (const std::exception&) {
        // By now unwinding has run the guard, so bUpdating is already cleared when the failure is
        // reported.
        return -1;
    }
}

void TParaM_Helper_Page_G1_F::Show_P100()
{
    // Works under bUpdating, so the clicks caused by filling the controls change the sheet but
    // compose nothing. U goes first because its handler replaces the filter list and sets the
    // visibility of the controls around it.
    const P100_Split s = Split_P100(nShown);
    rgP100U->Set_ItemIndex(Index_Or_None(s.u));   // puts the filter list of that U in place
    rgP100U->setVisible(true);
    cmbP100Y->setVisible(!(s.u && *s.u == 2));
    // The limit is the length of the list now in place, 15 entries after U = 0 or 1, which is why
    // this cannot run before U is set.
    cmbP100Y->setCurrentIndex(Index_Or_None(Item_Of(s.y, cmbP100Y->count())));
    while (rgP100Y->Count() > 0) rgP100Y->Delete_Item(0);
    Check_Only({rbP100X.begin(), rbP100X.end()}, Index_Or_None(s.button));
}

void TParaM_Helper_Page_G1_F::Show_P101()
{
    // Section and length of the mode list both follow from the series, so an item's position has
    // no fixed meaning across drives.
    const Mode_List list = P101_Mode_List(Series());
    cbP101X->clear();
    // A mode's code is carried by its text, not by its position. The texts are collected to find
    // the item matching nShown, and Compose_P101 later reads the code back out of the selected
    // text. Editing these language texts can therefore change the value that is composed.
    std::vector<std::string> texts;
    for (int i = 0; i < list.count; ++i) {
        texts.push_back(IniCfg::Get_SysMsg(list.section, i, "[" + std::to_string(i) + "]"));
        cbP101X->addItem(QString::fromStdString(texts.back()));
    }
    // Without a matching mode the list shows no selection, and Compose_P101 then passes on no code
    // instead of that of the first mode.
    cbP101X->setCurrentIndex(Index_Or_None(P101_Item_Of(texts, nShown)));
    (helper_page::Get(nShown, helper_page::Digit(2)) != 0 ? rbP101Z_1 : rbP101Z_0)->setChecked(true);
    const bool hux = Series() == Dev_Hux;
    rgP101U->setVisible(!hux);
    if (!hux) rgP101U->Set_ItemIndex(Index_Or_None(Item_Of(helper_page::Get(nShown, helper_page::Digit(3)), P101_U_Items)));
}

// ---- composing ----

void TParaM_Helper_Page_G1_F::Compose_P100()
{
    // Stays -1 when no button is checked, as happens when the shown value matches none of the six
    // X/Z pairs.
    int button = -1;
    for (size_t i = 0; i < rbP100X.size(); ++i)
        if (rbP100X[i]->isChecked()) button = int(i);
    // The item count goes along with the index because the filter list changes its length with U.
    Show_Value(helper_g1::Compose_P100(nShown, button, cmbP100Y->currentIndex(), cmbP100Y->count(),
                                       rgP100U->ItemIndex()));
}

void TParaM_Helper_Page_G1_F::Compose_P101()
{
    std::optional<uint32_t> code;
    if (cbP101X->currentIndex() >= 0) code = P101_Code(cbP101X->currentText().toStdString());
    // Three states: 1, 0, or -1 when neither button is checked.
    const int z = rbP101Z_1->isChecked() ? 1 : rbP101Z_0->isChecked() ? 0 : -1;
    Show_Value(helper_g1::Compose_P101(nShown, code, z, rgP101U->ItemIndex(), Series() == Dev_Hux));
}

void TParaM_Helper_Page_G1_F::rbP100X_1Click()
{
    // Composes only for P1.000 and only outside filling. The sheets write to the same value edit,
    // so a late signal from this one must not overwrite the value of another parameter.
    if (bUpdating || nGroupID != 1 || nParaIndex != 0) return;
    Compose_P100();
}

void TParaM_Helper_Page_G1_F::imgP100X1Click(int picture)
{
    // The picture number counts from 1, so 1 to 6 are valid and picture 1 maps to array element 0.
    if (picture < 1 || picture > int(rbP100X.size())) return;
    QRadioButton* b = rbP100X[size_t(picture - 1)];
    // Checking a button that is already checked emits no toggled signal, so the handler is called
    // directly; otherwise a click on the picture of the current choice would not compose.
    if (b->isChecked())
        rbP100X_1Click();
    else
        b->setChecked(true);   // its handler composes
}

void TParaM_Helper_Page_G1_F::cmbP100YChange() { rbP100X_1Click(); }

// Swaps the filter list for the chosen U, then composes. It has no guard of its own: Show_P100
// needs the swap to happen while bUpdating is set, and only the composing at the end is held back.
void TParaM_Helper_Page_G1_F::rgP100UClick()
{
    // Read before clear(), which drops the selection.
    const int remembered = cmbP100Y->currentIndex();
    cmbP100Y->setVisible(true);
    stP100_Y_2->setVisible(false);
    const int u = rgP100U->ItemIndex();
    if (u == 0 || u == 1) {
        cmbP100Y->clear();
        cmbP100Y->addItems(u == 0 ? Filter_Items_U0() : Filter_Items_U1());
        // Keeps the digit, not the filter time: position 3 means 4 µs under U = 0 and 0.4 µs under
        // U = 1. Position 15, possible in the 16-entry list, does not exist in the 15-entry ones
        // and becomes no selection.
        cmbP100Y->setCurrentIndex(remembered < cmbP100Y->count() ? remembered : -1);
    } else if (u == 2) {
        // With U = 2 there is no filter to choose, so a note saying Y has to be 0 takes the place
        // of the list.
        cmbP100Y->setVisible(false);
        stP100_Y_2->setVisible(true);
    }
    rbP100X_1Click();
}

// Shared by the mode list, the Z buttons and the U group, as any of them changes the same packed
// value.
void TParaM_Helper_Page_G1_F::cbP101XChange()
{
    if (bUpdating || nGroupID != 1 || nParaIndex != 1) return;
    Compose_P101();
}

void TParaM_Helper_Page_G1_F::rgP102XClick()
{
    if (bUpdating || nGroupID != 1 || nParaIndex != 2) return;
    Show_Value(Compose_XY(nShown, rgP102X->ItemIndex(), P102_X_Items, rgP102Y->ItemIndex(), P102_Y_Items));
}

void TParaM_Helper_Page_G1_F::rgP103XClick()
{
    if (bUpdating || nGroupID != 1 || nParaIndex != 3) return;
    Show_Value(Compose_XY(nShown, rgP103X->ItemIndex(), P103_X_Items, rgP103Y->ItemIndex(), P103_Y_Items));
}

void TParaM_Helper_Page_G1_F::rgP132YClick()
{
    if (bUpdating || nGroupID != 1 || nParaIndex != 32) return;
    Show_Value(helper_g1::Compose_P132(nShown, rgP132X->ItemIndex(), rgP132Y->ItemIndex(), rgP132Y_Bit6->ItemIndex(),
                                       Series() == Dev_Hux));
}

void TParaM_Helper_Page_G1_F::rgP148XClick()
{
    if (bUpdating || nGroupID != 1 || nParaIndex != 48) return;
    // The last argument is false on the Hux series, where both groups are hidden.
    Show_Value(Compose_XY(nShown, rgP148X->ItemIndex(), P148_X_Items, rgP148Y->ItemIndex(), P148_Y_Items,
                          Series() != Dev_Hux));
}

void TParaM_Helper_Page_G1_F::rgP174XClick()
{
    if (bUpdating || nGroupID != 1 || nParaIndex != 74) return;
    // The Y argument is a button index, not the digit: the button captioned [3] arrives as 2. The
    // series goes along because it decides whether U may be changed, the same rule that enables
    // cmbP174U.
    Show_Value(helper_g1::Compose_P174(nShown, rgP174X->ItemIndex(), rgP174Y->ItemIndex(), rgP174Z->ItemIndex(),
                                       cmbP174U->currentIndex(), Series()));
}

void TParaM_Helper_Page_G1_F::cmbP174UChange() { rgP174XClick(); }
