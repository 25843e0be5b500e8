// The group-5 page of the setting helper: its sheets and controls.
#include "param/TParaM_Helper_Page_G5_F.h"

#include "app/IniCfg_Caption.h"
#include "param/TParaM_Helper_Page_Scroll.h"
#include "app/Vcl_Radio_Group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The sheet becomes a child of the stack and is deleted with it. The same holds for the other
// makers here: the parent owns the control, and the returned pointer is just for access.
QWidget* make_sheet(QStackedWidget* pages, const char* name)
{
    auto* w = new QWidget(pages);
    vcl::tag(w, "TTabSheet", QString::fromLatin1(name));
    pages->addWidget(w);
    return w;
}

QLabel* make_label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", QString::fromLatin1(name));
    return l;
}

// The name is a QString because several callers build it from a prefix and a digit letter. The
// index is reset after the items are added, since QComboBox selects the first item by itself when
// it gets its first items.
QComboBox* make_list(QWidget* parent, const QString& name, const QStringList& items = {})
{
    auto* c = new QComboBox(parent);
    vcl::tag(c, "TComboBox", name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QCheckBox* make_box(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QCheckBox(text, parent);
    vcl::tag(b, "TCheckBox", QString::fromLatin1(name));
    return b;
}

QLineEdit* make_edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    vcl::tag(e, "TEdit", QString::fromLatin1(name));
    return e;
}

QGroupBox* make_group(QWidget* parent, const char* name, const QString& title)
{
    auto* g = new QGroupBox(title, parent);
    vcl::tag(g, "TGroupBox", QString::fromLatin1(name));
    return g;
}

// Used for the Y groups of both P5.039 and P5.059, so a changed text or order affects the two
// sheets alike. Each text starts with its own position in the list.
QStringList capture_sources() { return {"0 : Capture Disable", "1 : AUX ENC", "2 : Pulse Cmd", "3 : Main ENC"}; }

// The list has 14 items: "Do nothing" at index 0, then PR 51 to 63, so index n stands for PR 50 +
// n. Index 9 is PR #59 and index 13 is PR #63. The two loops differ in the blank at the end of the
// text, so joining them would change some of the texts.
QStringList pr_path_items()
{
    QStringList items{"Do nothing "};
    for (int n = 51; n <= 59; ++n) items << QStringLiteral("PR #%1 ").arg(n);
    for (int n = 60; n <= 63; ++n) items << QStringLiteral("PR #%1").arg(n);
    return items;
}

} // namespace

// The builders add their sheets to pcPages, so it has to be made first. Size_By_Shown_Page follows
// when the stack is complete.
TParaM_Helper_Page_G5_F::TParaM_Helper_Page_G5_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    vcl::tag_form(this, "TForm", QStringLiteral("ParaM_Helper_Page_G5_F"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pcPages = Make_Scrolled_Sheets(this, lay, "pcPages");
    Build_P503();
    Build_P504();
    Build_P515();
    Build_P539();
    Build_P559();
    Build_P588();
    Build_P593();
    Build_P598();
    Size_By_Shown_Page(pcPages);
}

TParaM_Helper_Page_G5_F::~TParaM_Helper_Page_G5_F() = default;

// Makes eight rows, one for each digit of the value, with the label and list names formed from the
// digit's letter. The lists get no items here, so they have nothing to choose until they are
// filled.
void TParaM_Helper_Page_G5_F::Build_P503()
{
    tsP503 = make_sheet(pcPages, "tsP503");
    auto* g = new QGridLayout(tsP503);
    // The letters and the captions run in parallel: position i gives the object names, the
    // caption, the grid row and the place in the cbP503 array. For i = 3 that is W, "lbP503W",
    // "cbP503W" and "W : SNL". A change of order has to be made in both, and in the named pointers
    // below.
    const char* digits = "XYZWABCD";
    const char* captions[] = {"X : PL", "Y : NL", "Z : SPL", "W : SNL", "A : OVF", "B : CTO", "C : PFQS", "D : STP"};
    for (int i = 0; i < 8; ++i) {
        const QString d(QChar::fromLatin1(digits[i]));
        auto* l = new QLabel(QString::fromLatin1(captions[i]), tsP503);
        vcl::tag(l, "TLabel", QStringLiteral("lbP503") + d);
        cbP503[size_t(i)] = make_list(tsP503, QStringLiteral("cbP503") + d);
        g->addWidget(l, i, 0);
        g->addWidget(cbP503[size_t(i)], i, 1);
        // activated reports a choice by the user and not setCurrentIndex, so filling the lists
        // does not call the handler.
        connect(cbP503[size_t(i)], &QComboBox::activated, this, [this](int) { cbP503XChange(); });
    }
    // Rows 0 to 7 hold the digits. The empty row 8 takes the spare height and keeps them together
    // at the top.
    g->setRowStretch(8, 1);
    // These are second names for the lists already in the array, not further controls, so they can
    // be set only after the loop. Array and names must keep pointing at the same objects.
    cbP503X = cbP503[0];
    cbP503Y = cbP503[1];
    cbP503Z = cbP503[2];
    cbP503W = cbP503[3];
    cbP503A = cbP503[4];
    cbP503B = cbP503[5];
    cbP503C = cbP503[6];
    cbP503D = cbP503[7];
}

// The items are in the order of the digit each text names, so the list index equals the digit. The
// X list runs from 0 to A, which puts A at index 10.
void TParaM_Helper_Page_G5_F::Build_P504()
{
    tsP504 = make_sheet(pcPages, "tsP504");
    auto* lay = new QVBoxLayout(tsP504);
    cbP5_04_X = make_list(tsP504, QStringLiteral("cbP5_04_X"),
                          {QStringLiteral("X=0： 正轉方向原點復歸PL做為復歸原點"),
                           QStringLiteral("X=1： 反轉方向原點復歸NL做為復歸原點"),
                           QStringLiteral("X=2： 正轉方向原點復歸ORG：ＯＦＦ－＞ＯＮ做為復歸原點"),
                           QStringLiteral("X=3： 反轉方向原點復歸ORG：ＯＦＦ－＞ＯＮ做為復歸原點"),
                           QStringLiteral("X=4： 正轉直接尋找Z脈波作為復歸原點"),
                           QStringLiteral("X=5： 反轉直接尋找Z脈波作為復歸原點"),
                           QStringLiteral("X=6： 正轉方向原點復歸ORG：ＯＮ－＞ＯＦＦ做為復歸原點"),
                           QStringLiteral("X=7： 反轉方向原點復歸ORG：ＯＮ－＞ＯＦＦ做為復歸原點"),
                           QStringLiteral("X=8： 直接定義原點以目前位置當作原點"),
                           QStringLiteral("X=9： 正轉方向找碰撞點當作原點"),
                           QStringLiteral("X=A：反轉方向找碰撞點當作原點")});
    cbP5_04_Y = make_list(tsP504, QStringLiteral("cbP5_04_Y"),
                          {QStringLiteral("Y=0：返回找Z "), QStringLiteral("Y=1：不返回找Z(往前找Z)"),
                           QStringLiteral("Y=2：一律不找Z")});
    cbP5_04_Z = make_list(tsP504, QStringLiteral("cbP5_04_Z"),
                          {QStringLiteral("Z=0：顯示錯誤"), QStringLiteral("Z=1：方向反轉")});
    // The three lists share a handler, as they are digits of one value.
    for (QComboBox* c : {cbP5_04_X, cbP5_04_Y, cbP5_04_Z}) {
        lay->addWidget(c);
        connect(c, &QComboBox::activated, this, [this](int) { cbP5_04_XChange(); });
    }
    lay->addStretch(1);
}

// Both groups are set to the same handler, so a click in either reports through the same path.
void TParaM_Helper_Page_G5_F::Build_P515()
{
    tsP515 = make_sheet(pcPages, "tsP515");
    auto* lay = new QVBoxLayout(tsP515);
    rgP515X = new Vcl_Radio_Group(QStringLiteral("rgP515X"), QStringLiteral("P5.015 X"), {"[0]", "[1]"}, tsP515);
    rgP515Y = new Vcl_Radio_Group(QStringLiteral("rgP515Y"), QStringLiteral("P5.015 Y"), {"[0]", "[1]"}, tsP515);
    for (Vcl_Radio_Group* g : {rgP515X, rgP515Y}) {
        lay->addWidget(g);
        g->OnClick = [this] { rgP515XClick(); };
    }
    lay->addStretch(1);
}

// Builds the controls for the digits of P5.039: check boxes for the single bits of X, radio groups
// for Y and Z, and an edit for U. They all end in cbP539X0Click, whichever of them changed.
void TParaM_Helper_Page_G5_F::Build_P539()
{
    tsP539 = make_sheet(pcPages, "tsP539");
    auto* lay = new QVBoxLayout(tsP539);
    gbP539X = make_group(tsP539, "gbP539X", QStringLiteral("X : Capture Options"));
    auto* gx = new QGridLayout(gbP539X);
    cbP539X0 = make_box(gbP539X, "cbP539X0", QStringLiteral("X0 : "));
    cbP539X1 = make_box(gbP539X, "cbP539X1", QStringLiteral("X1 : "));
    cbP539X2 = make_box(gbP539X, "cbP539X2", QStringLiteral("X2 : "));
    cbP539X3 = make_box(gbP539X, "cbP539X3", QStringLiteral("X3 : "));
    edP576 = make_edit(gbP539X, "edP576");
    // This edit is for display beside the X1 box. It is read-only and has no connection to the
    // handler, so its text does not start a composition.
    edP576->setReadOnly(true);
    gx->addWidget(cbP539X0, 0, 0);
    gx->addWidget(cbP539X1, 1, 0);
    gx->addWidget(edP576, 1, 1);
    gx->addWidget(cbP539X2, 2, 0);
    gx->addWidget(cbP539X3, 3, 0);
    lay->addWidget(gbP539X);
    rgP539Y = new Vcl_Radio_Group(QStringLiteral("rgP539Y"), QStringLiteral("P5-39 Y : axle source"), capture_sources(),
                                  tsP539);
    rgP539Z = new Vcl_Radio_Group(QStringLiteral("rgP539Z"), QStringLiteral("P5-39 Z : Trigger Logic"),
                                  {"0 : NO", "1 : NC"}, tsP539);
    lay->addWidget(rgP539Y);
    lay->addWidget(rgP539Z);
    // The row is made without a parent; addLayout below gives it to the sheet's layout, which then
    // owns it.
    auto* row = new QHBoxLayout;
    stP539U = make_label(tsP539, "stP539U", QStringLiteral("P5-39 U : Trigger Time Interval "));
    edP539U = make_edit(tsP539, "edP539U");
    stP539UR = make_label(tsP539, "stP539UR", QStringLiteral("(0~15ms)"));
    row->addWidget(stP539U);
    row->addWidget(edP539U);
    row->addWidget(stP539UR);
    lay->addLayout(row);
    lay->addStretch(1);
    // toggled is emitted for setChecked as well as for a click, and textChanged for setText as
    // well as for typing. Code that fills this sheet therefore sets off the handler too, unlike on
    // the sheets made up of lists.
    for (QCheckBox* b : {cbP539X0, cbP539X1, cbP539X2, cbP539X3})
        connect(b, &QCheckBox::toggled, this, [this](bool) { cbP539X0Click(); });
    rgP539Y->OnClick = rgP539Z->OnClick = [this] { cbP539X0Click(); };
    connect(edP539U, &QLineEdit::textChanged, this, [this] { cbP539X0Click(); });
}

// Laid out like the sheet of P5.039, with two differences: U is a check box that needs its own
// connection, and the last three digits C, B and A are entered together as one number in a single
// edit.
void TParaM_Helper_Page_G5_F::Build_P559()
{
    tsP559 = make_sheet(pcPages, "tsP559");
    auto* lay = new QVBoxLayout(tsP559);
    gbP559X = make_group(tsP559, "gbP559X", QStringLiteral("P5-59 X : Compare Options"));
    auto* gx = new QVBoxLayout(gbP559X);
    cbP559X0 = make_box(gbP559X, "cbP559X0", QStringLiteral("X0 : "));
    cbP559X1 = make_box(gbP559X, "cbP559X1", QStringLiteral("X1 : "));
    cbP559X2 = make_box(gbP559X, "cbP559X2", QStringLiteral("X2 : "));
    cbP559X3 = make_box(gbP559X, "cbP559X3", QStringLiteral("X3 : "));
    for (QCheckBox* b : {cbP559X0, cbP559X1, cbP559X2, cbP559X3}) gx->addWidget(b);
    lay->addWidget(gbP559X);
    rgP559Y = new Vcl_Radio_Group(QStringLiteral("rgP559Y"), QStringLiteral("P5-59 Y : axle source"), capture_sources(),
                                  tsP559);
    rgP559Z = new Vcl_Radio_Group(QStringLiteral("rgP559Z"), QStringLiteral("P5-59 Z : Trigger Logic"),
                                  {"0 : NO", "1 : NC"}, tsP559);
    lay->addWidget(rgP559Y);
    lay->addWidget(rgP559Z);
    gbP559U = make_group(tsP559, "gbP559U", QStringLiteral("P5.059 U"));
    cbP559U1 = make_box(gbP559U, "cbP559U1", QStringLiteral("U1 : "));
    (new QVBoxLayout(gbP559U))->addWidget(cbP559U1);
    lay->addWidget(gbP559U);
    auto* row = new QHBoxLayout;
    stP559CBA = make_label(tsP559, "stP559CBA", QStringLiteral("P5-59 CBA :  Output pulse (ms)"));
    edP559CBA = make_edit(tsP559, "edP559CBA");
    stP559CBAR = make_label(tsP559, "stP559CBAR", QStringLiteral("(1~4095)"));
    row->addWidget(stP559CBA);
    row->addWidget(edP559CBA);
    row->addWidget(stP559CBAR);
    lay->addLayout(row);
    lay->addStretch(1);
    // The U box is left out of this loop because its handler has to do something more first; see
    // its own connection below.
    for (QCheckBox* b : {cbP559X0, cbP559X1, cbP559X2, cbP559X3})
        connect(b, &QCheckBox::toggled, this, [this](bool) { cbP559X1Click(); });
    rgP559Y->OnClick = rgP559Z->OnClick = [this] { cbP559X1Click(); };
    connect(edP559CBA, &QLineEdit::textChanged, this, [this] { cbP559X1Click(); });
    // A U above 1, which the box cannot show, is kept until the user changes the box.
    connect(cbP559U1, &QCheckBox::toggled, this, [this](bool) {
        // The flag has to be cleared before the handler is called, so that the composition already
        // sees the user's choice. A toggle caused by filling the page happens with bUpdating set
        // and leaves the flag as it is. If U is 3 and the page is only shown, the flag survives;
        // the first click on the box drops it.
        if (!bUpdating) bP559U_Kept = false;
        cbP559X1Click();
    });
}

// The parameter has too many digits for one view, so its controls are spread over two tabs inside
// the sheet. They still form one value: the controls of both tabs call gbP588_YClick.
void TParaM_Helper_Page_G5_F::Build_P588()
{
    tsP588 = make_sheet(pcPages, "tsP588");
    auto* lay = new QVBoxLayout(tsP588);
    pcP588 = new QTabWidget(tsP588);
    vcl::tag(pcP588, "TPageControl", QStringLiteral("pcP588"));
    lay->addWidget(pcP588);
    const QStringList no_nc{"0 : NO", "1 : NC"};

    tsP588XY = new QWidget(pcP588);
    vcl::tag(tsP588XY, "TTabSheet", QStringLiteral("tsP588XY"));
    pcP588->addTab(tsP588XY, QStringLiteral("P5-88.XY"));
    auto* xy = new QVBoxLayout(tsP588XY);
    // The seven items are numbered from 0 in the order they stand, so the item index equals the
    // number in the text.
    gbP588_Y = new Vcl_Radio_Group(QStringLiteral("gbP588_Y"), QStringLiteral("P5-88 Y : "),
                                   {"0 : CAP Axle", "1 : AUX  ENC", "2 : Pulse Cmd", "3 : PR Cmd", "4 : Time axis(1ms)",
                                    "5 : Synchronous axis",
                                    "6: Analog channel 1 (Virtual axis, unit: each 10V corresponds to frequency "
                                    "1Mpulse/s)"},
                                   tsP588XY);
    gbP588_X0 = new Vcl_Radio_Group(QStringLiteral("gbP588_X0"), QStringLiteral("P5-88 X0 : "), no_nc, tsP588XY);
    gbP588_X1 = new Vcl_Radio_Group(QStringLiteral("gbP588_X1"), QStringLiteral("P5-88 X1 : "), no_nc, tsP588XY);
    gbP588_X2 = new Vcl_Radio_Group(QStringLiteral("gbP588_X2"), QStringLiteral("P5-88 X2 : "), no_nc, tsP588XY);
    for (Vcl_Radio_Group* g : {gbP588_Y, gbP588_X0, gbP588_X1, gbP588_X2}) xy->addWidget(g);
    xy->addStretch(1);

    tsP588ZU = new QWidget(pcP588);
    vcl::tag(tsP588ZU, "TTabSheet", QStringLiteral("tsP588ZU"));
    pcP588->addTab(tsP588ZU, QStringLiteral("P5-88.ZU"));
    auto* zu = new QVBoxLayout(tsP588ZU);
    // U is shown by four check boxes, with a radio group for the case that has three variants. The
    // group's title covers them all, while the radio group and the two value edits sit in an inner
    // box of their own.
    gbP588_U_2 = make_group(tsP588ZU, "gbP588_U_2", QStringLiteral("P5-88 U : "));
    auto* ul = new QVBoxLayout(gbP588_U_2);
    cbP588_U_0 = make_box(gbP588_U_2, "cbP588_U_0", QStringLiteral("0 : Do not disengage"));
    cbP588_U_1 = make_box(gbP588_U_2, "cbP588_U_1", QStringLiteral("1 : DI-CAM disabled"));
    // The offset group sits directly below the DI-CAM box, without a caption of its own.
    gbP588_U = make_group(gbP588_U_2, "gbP588_U", QString());
    auto* inner = new QGridLayout(gbP588_U);
    cbP588_U_2 = make_box(gbP588_U, "cbP588_U_2", QStringLiteral("2,4,6 : Master axle exceeds specified offset"));
    // The item index is not the number in the text here: items 0, 1 and 2 stand for 2, 4 and 6,
    // that is 2 * index + 2. Item 1, for example, is the one marked 4. Inserting or reordering
    // items breaks this relation.
    rgP588_U2 = new Vcl_Radio_Group(QStringLiteral("rgP588_U2"),
                                    QStringLiteral("ECRD(increment)[sign means direction], and then"),
                                    {"2: Escap to stop status. Stop position is  precise!",
                                     "4: Escap to lead state, lead value is",
                                     "6: Escap to stop status, and keep velocity continually."},
                                    gbP588_U);
    edP589 = make_edit(gbP588_U, "edP589");
    edP592V = make_edit(gbP588_U, "edP592V");
    // Both edits are for display and belong to other parameters, named by the labels beside them.
    // They are left out of the connections at the end, so a text set in them does not call the
    // handler.
    for (QLineEdit* e : {edP589, edP592V}) e->setReadOnly(true);
    inner->addWidget(cbP588_U_2, 0, 0, 1, 3);
    inner->addWidget(rgP588_U2, 1, 0, 1, 3);
    inner->addWidget(edP589, 2, 0);
    // The page keeps no pointer to this label; it can be reached by its name, and its parent
    // deletes it.
    inner->addWidget(make_label(gbP588_U, "stP589", QStringLiteral("(P5-89)")), 2, 1);
    inner->addWidget(edP592V, 3, 0);
    inner->addWidget(make_label(gbP588_U, "stP592V", QStringLiteral("(P5-92)")), 3, 1);
    cbP588_U_8 = make_box(gbP588_U_2, "cbP588_U_8", QStringLiteral("8 : Shut down E-Cam function after disengaging"));
    // The order of these calls is the order on the screen: the inner box has to follow the DI-CAM
    // box, and the box marked 8 comes after it.
    ul->addWidget(cbP588_U_0);
    ul->addWidget(cbP588_U_1);
    ul->addWidget(gbP588_U);
    ul->addWidget(cbP588_U_8);
    zu->addWidget(gbP588_U_2);
    auto* ba = new QHBoxLayout;
    ba->addWidget(make_label(tsP588ZU, "stP588_BA", QStringLiteral("P5-88 BA : ")));
    // Made without items, so it has no choice to offer until it is filled.
    cbP588_BA = make_list(tsP588ZU, QStringLiteral("cbP588_BA"));
    ba->addWidget(cbP588_BA, 1);
    zu->addLayout(ba);
    gbP588_Z = new Vcl_Radio_Group(QStringLiteral("gbP588_Z"), QStringLiteral("P5-88 Z : "),
                                   {"0 : Engage Immediately", "1 : DI -CAM enabled", "2 : Any action of Capture function"},
                                   tsP588ZU);
    zu->addWidget(gbP588_Z);
    zu->addStretch(1);

    // Any change on either tab leads to the same handler. The check boxes emit toggled when code
    // sets them too, whereas the BA list reports just the user's choices.
    for (Vcl_Radio_Group* g : {gbP588_Y, gbP588_X0, gbP588_X1, gbP588_X2, gbP588_Z, rgP588_U2})
        g->OnClick = [this] { gbP588_YClick(); };
    for (QCheckBox* b : {cbP588_U_0, cbP588_U_1, cbP588_U_2, cbP588_U_8})
        connect(b, &QCheckBox::toggled, this, [this](bool) { gbP588_YClick(); });
    connect(cbP588_BA, &QComboBox::activated, this, [this](int) { gbP588_YClick(); });
}

// The sheet holds one text and no input. The label starts empty and wraps its lines, so a long
// text grows in height instead of widening the page.
void TParaM_Helper_Page_G5_F::Build_P593()
{
    tsP593 = make_sheet(pcPages, "tsP593");
    auto* lay = new QVBoxLayout(tsP593);
    stP593 = make_label(tsP593, "stP593", QString());
    stP593->setWordWrap(true);
    lay->addWidget(stP593);
    lay->addStretch(1);
}

// P5.098 and P5.099 share this sheet. Each has a panel with four lists of the same items, and the
// two differ in their name prefix, their members and their handler.
void TParaM_Helper_Page_G5_F::Build_P598()
{
    tsP598 = make_sheet(pcPages, "tsP598");
    auto* lay = new QVBoxLayout(tsP598);
    const char* digits = "XYZU";
    // Builds one panel. The lists are passed as addresses of the page's members, so storing
    // through them sets cbP5_98_X and the others directly. The array order has to match the
    // letters X, Y, Z, U: with i = 3 the list named with U goes into the fourth member.
    auto panel = [&](QWidget*& pal, const char* pal_name, const char* prefix, std::array<QComboBox**, 4> lists,
                     auto handler) {
        pal = new QWidget(tsP598);
        vcl::tag(pal, "TPanel", QString::fromLatin1(pal_name));
        auto* g = new QGridLayout(pal);
        for (int i = 0; i < 4; ++i) {
            const QString d(QChar::fromLatin1(digits[i]));
            g->addWidget(new QLabel(d + QStringLiteral(" : "), pal), i, 0);
            *lists[size_t(i)] = make_list(pal, QString::fromLatin1(prefix) + d, pr_path_items());
            g->addWidget(*lists[size_t(i)], i, 1);
            // The handler is captured by value because this connection outlives the call of panel.
            // A reference to the parameter would be dangling by the time the user makes a choice.
            connect(*lists[size_t(i)], &QComboBox::activated, this, [this, handler](int) { (this->*handler)(); });
        }
        lay->addWidget(pal);
    };
    panel(palP598, "palP598", "cbP5_98_", {&cbP5_98_X, &cbP5_98_Y, &cbP5_98_Z, &cbP5_98_U},
          &TParaM_Helper_Page_G5_F::cbP5_98_XChange);
    // Passing the handler of the other panel here would compile just as well, since both have the
    // same type, so the prefix, the members and the handler have to be kept in step by hand.
    panel(palP599, "palP599", "cbP5_99_", {&cbP5_99_X, &cbP5_99_Y, &cbP5_99_Z, &cbP5_99_U},
          &TParaM_Helper_Page_G5_F::cbP5_99_XChange);
    lay->addStretch(1);
}
