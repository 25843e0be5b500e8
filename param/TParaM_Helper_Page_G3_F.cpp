// The communication page of the setting helper.
#include "param/TParaM_Helper_Page_G3_F.h"

#include "app/IniCfg_Caption.h"
#include "param/TParaM_Helper_Page_Scroll.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace helper_g3;

namespace {

// The parent widget owns the label and deletes it, so the members that keep the returned pointer
// need no clean-up.
QLabel* make_label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", QString::fromLatin1(name));
    return l;
}

// QComboBox selects the first item by itself when items are added to an empty list. Setting the
// index to -1 after addItems undoes that, so the list shows no choice until Show_Para_Page sets
// one. In the opposite order the first item would stay selected.
QComboBox* make_list(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    vcl::tag(c, "TComboBox", QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

// The sheet is a child of the stack. The first one added becomes the current page, so the order of
// the builders decides what is up before the first showing.
QWidget* make_sheet(QStackedWidget* pages, const char* name)
{
    auto* w = new QWidget(pages);
    vcl::tag(w, "TTabSheet", QString::fromLatin1(name));
    pages->addWidget(w);
    return w;
}

QStringList baud_items()
{
    return {"0 : 4800", "1 : 9600", "2 : 19200", "3 : 38400", "4 : 57600", "5 : 115200"};
}

QStringList framing_items()
{
    // The comma inside the brackets is the full-width one; the RTU items end in two blanks.
    return {QStringLiteral("0 : 7, N, 2(MODBUS，ASCII)"), QStringLiteral("1 : 7, E, 1(MODBUS，ASCII)"),
            QStringLiteral("2 : 7, O, 1(MODBUS，ASCII)"), QStringLiteral("3 : 8, N, 2(MODBUS，ASCII)"),
            QStringLiteral("4 : 8, E, 1(MODBUS，ASCII)"), QStringLiteral("5 : 8, O, 1(MODBUS，ASCII)"),
            QStringLiteral("6 : 8, N, 2(MODBUS，RTU)  "),  QStringLiteral("7 : 8, E, 1(MODBUS，RTU)  "),
            QStringLiteral("8 : 8, O, 1(MODBUS，RTU)  ")};
}

} // namespace

// The sheets are added to pcPages, so it has to exist before the builders run. The sizing by the
// shown page comes last, when the stack holds its three sheets.
TParaM_Helper_Page_G3_F::TParaM_Helper_Page_G3_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    vcl::tag_form(this, "TForm", QStringLiteral("ParaM_Helper_Page_G3_F"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pcPages = Make_Scrolled_Sheets(this, lay, "pcPages");
    Build_P300();
    Build_P309();
    Build_P318();
    Size_By_Shown_Page(pcPages);
}

TParaM_Helper_Page_G3_F::~TParaM_Helper_Page_G3_F() = default;

// P3.001, P3.002 and P3.003 share this one sheet. Each has its own panel or radio group here, and
// Show_Para_Page makes just the one for the shown index visible.
void TParaM_Helper_Page_G3_F::Build_P300()
{
    tsP300 = make_sheet(pcPages, "tsP300");
    auto* lay = new QVBoxLayout(tsP300);

    palP301 = new QWidget(tsP300);
    vcl::tag(palP301, "TPanel", QStringLiteral("palP301"));
    auto* g301 = new QGridLayout(palP301);
    stP301X = make_label(palP301, "stP301X", QStringLiteral("X : Baud rate"));
    cbP301X = make_list(palP301, "cbP301X", baud_items());
    stP301Y = make_label(palP301, "stP301Y", QStringLiteral("Y : Baud rate"));
    cbP301Y = make_list(palP301, "cbP301Y", baud_items());
    stP301Z = make_label(palP301, "stP301Z", QStringLiteral("Z : Bit rate"));
    cbP301Z = make_list(palP301, "cbP301Z",
                        {"0 : 125 Kbit/s", "1 : 250 Kbit/s", "2 : 500 Kbit/s", "3 : 750 Kbit/s", "4 : 1.0 Mbit/s"});
    int row = 0;
    // The pairs copy the member pointers, so this loop has to come after the labels and lists are
    // made. The row number advances in the second addWidget, once label and list are both in the
    // same row.
    for (auto [l, c] : {std::pair{stP301X, cbP301X}, std::pair{stP301Y, cbP301Y}, std::pair{stP301Z, cbP301Z}}) {
        g301->addWidget(l, row, 0);
        g301->addWidget(c, row++, 1);
        // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the
        // lists does not start a composition. One handler serves all three lists because it
        // composes the whole value from them together.
        connect(c, &QComboBox::activated, this, [this](int) { cbP301XChange(); });
    }
    lay->addWidget(palP301);

    palP302 = new QWidget(tsP300);
    vcl::tag(palP302, "TPanel", QStringLiteral("palP302"));
    auto* g302 = new QGridLayout(palP302);
    stP302 = make_label(palP302, "stP302", QStringLiteral("X : Protocol"));
    cbP302 = make_list(palP302, "cbP302", framing_items());
    stP302Y = make_label(palP302, "stP302Y", QStringLiteral("Y : Protocol"));
    cbP302Y = make_list(palP302, "cbP302Y", framing_items());
    g302->addWidget(stP302, 0, 0);
    g302->addWidget(cbP302, 0, 1);
    g302->addWidget(stP302Y, 1, 0);
    g302->addWidget(cbP302Y, 1, 1);
    for (QComboBox* c : {cbP302, cbP302Y}) connect(c, &QComboBox::activated, this, [this](int) { cbP302Change(); });
    lay->addWidget(palP302);

    rgP303 = new Vcl_Radio_Group(QStringLiteral("rgP303"), QStringLiteral("P3.003"), {"[0]", "[1]"}, tsP300);
    rgP303->OnClick = [this] { rgP303Click(); };
    lay->addWidget(rgP303);
    lay->addStretch(1);
}

void TParaM_Helper_Page_G3_F::Build_P309()
{
    tsP309 = make_sheet(pcPages, "tsP309");
    auto* lay = new QVBoxLayout(tsP309);
    paP309 = new QWidget(tsP309);
    vcl::tag(paP309, "TPanel", QStringLiteral("paP309"));
    auto* g = new QGridLayout(paP309);
    // The pointer members of Row are references to the page's own fields. Assigning r.label,
    // r.edit or r.range in the loop below therefore sets stP309M, edP309M and so on, even though
    // the table itself is const.
    struct Row {
        QLabel*& label;
        const char* label_name;
        const char* caption;
        QLineEdit*& edit;
        const char* edit_name;
        QLabel*& range;
        const char* range_name;
    };
    const Row rows[] = {
        {stP309M, "stP309M", "M :", edP309M, "edP309M", stP309MR, "stP309MR"},
        {stP309D, "stP309D", "D :", edP309D, "edP309D", stP309DR, "stP309DR"},
        {stP309T, "stP309T", "T :", edP309T, "edP309T", stP309TR, "stP309TR"},
        {stP309E, "stP309E", "E :", edP309E, "edP309E", stP309ER, "stP309ER"},
    };
    int row = 0;
    for (const Row& r : rows) {
        r.label = make_label(paP309, r.label_name, QString::fromLatin1(r.caption));
        r.edit = new QLineEdit(paP309);
        vcl::tag(r.edit, "TEdit", QString::fromLatin1(r.edit_name));
        r.range = make_label(paP309, r.range_name, QString());
        g->addWidget(r.label, row, 0);
        g->addWidget(r.edit, row, 1);
        g->addWidget(r.range, row++, 2);
        // Unlike activated of a list, textChanged is also emitted when code calls setText.
        // Show_Para_Page fills these edits, so edP309MChange depends on bUpdating to ignore that.
        connect(r.edit, &QLineEdit::textChanged, this, [this] { edP309MChange(); });
    }
    lay->addWidget(paP309);
    lay->addStretch(1);
}

void TParaM_Helper_Page_G3_F::Build_P318()
{
    tsP318 = make_sheet(pcPages, "tsP318");
    auto* lay = new QVBoxLayout(tsP318);
    // The group pointer is taken by reference so that the new object lands in the page's member.
    // Taken by value, the member would stay null and the loop at the end of this builder would use
    // a null pointer.
    auto group = [&](Vcl_Radio_Group*& g, const char* name, const QString& title, const QStringList& items) {
        g = new Vcl_Radio_Group(QString::fromLatin1(name), title, items, tsP318);
        lay->addWidget(g);
    };
    group(radgrpP318_X, "radgrpP318_X",
          QStringLiteral("P3.018.X : 在 PV ( 速度規劃模式 ) 或 CSV ( 週期同步速度模式 ) 的控制模式下，"
                         "目標速度 (OD 60FFh) 與速度回授 (OD 606Ch) 的單位選擇"),
          {"[0]:0.1 rpm ", "[1]:pulse/sec "});
    // The groups titled as reserved have no items and no click handler, and their state is not
    // passed to Compose_P318. Those digits can come only from the shown value that the composition
    // starts with.
    group(radgrpP318_Y, "radgrpP318_Y", QStringLiteral("P3.018.Y : reserved"), {});
    group(radgrpP318_Z, "radgrpP318_Z", QStringLiteral("P3.018.Z : AL185 通訊斷線檢查機制選擇"), {"[0]:", "[1]:", "[2]"});
    group(radgrpP318_U, "radgrpP318_U", QStringLiteral("P3.018.U : reserved"), {});
    group(radgrpP318_A, "radgrpP318_A",
          QStringLiteral("P3.018. A : 上電後， EtherCAT Station Alias Register 0x0012 載入內容來源設定"), {"[0]:", "[1]:"});
    group(radgrpP318_B, "radgrpP318_B", QStringLiteral("P3.018.B : reserved"), {});
    group(radgrpP318_C, "radgrpP318_C", QStringLiteral("P3.018.C : 最大速度限制 OD 607Fh 、 OD 6080h 的單位選擇  "),
          {"[0]:", "[1]:"});
    group(radgrpP318_D, "radgrpP318_D", QStringLiteral("P3.018.D : reserved"), {});
    for (Vcl_Radio_Group* g : {radgrpP318_X, radgrpP318_Z, radgrpP318_A, radgrpP318_C})
        g->OnClick = [this] { radgrpP318_XClick(); };
    lay->addStretch(1);
}

int32_t TParaM_Helper_Page_G3_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    // While this is set the change handlers return at once, so half-filled controls are never
    // composed. Each way out of the method has to clear it again, including the early return and
    // the catch, or the page would ignore the user from then on.
    bUpdating = 1;
    int32_t state = 1;
    try {
        nStation = station;
        nGroupID = group;
        nParaIndex = index;
        if (!Take_Item(station, group, index)) {
            bUpdating = 0;
            return -1;
        }
        Load_Page_Caption();
        // The low 32 bits are kept as the base of every later composition. They have to be stored
        // before any handler runs, otherwise a choice would be merged into the value of the
        // parameter shown before.
        nShown = helper_page::Low32(pParaItem->Get_Value_Raw());
        // Without a device the kind stays at its defaults. It decides which digits are visible
        // here and goes into the compositions of P3.001 and P3.002, so it must belong to the same
        // showing as nShown.
        oKind = pDevice ? Kind_Of(pDevice->DevInf.Get_Dev01_Code(), pDevice->DevInf.Is_Not_Gen1()) : Drive_Kind{};
        const uint32_t v = nShown;
        if (group != 3) {
            state = 2;
        } else if (index == 1 || index == 2 || index == 3) {
            pcPages->setCurrentWidget(tsP300);
            palP301->setVisible(index == 1);
            palP302->setVisible(index == 2);
            rgP303->setVisible(index == 3);
            if (index == 1) {
                const P301_Items s = Split_P301(v);
                cbP301X->setCurrentIndex(s.x);
                // The casts give the braced list one element type; a QLabel* and a QComboBox*
                // together would not deduce one.
                for (QWidget* w : {static_cast<QWidget*>(stP301Y), static_cast<QWidget*>(cbP301Y)})
                    w->setVisible(oKind.hux);
                for (QWidget* w : {static_cast<QWidget*>(stP301Z), static_cast<QWidget*>(cbP301Z)})
                    w->setVisible(oKind.not_gen1);
                // A hidden list is not set and may still hold the index of an earlier drive.
                // cbP301XChange passes that index on as well, which is why Compose_P301 also gets
                // oKind.
                if (oKind.hux) cbP301Y->setCurrentIndex(s.y);
                if (oKind.not_gen1) cbP301Z->setCurrentIndex(s.z);
            } else if (index == 2) {
                const P302_Items s = Split_P302(v);
                cbP302->setCurrentIndex(s.x);
                stP302Y->setVisible(oKind.hux);
                cbP302Y->setVisible(oKind.hux);
                if (oKind.hux) cbP302Y->setCurrentIndex(s.y);
            } else {
                rgP303->Set_ItemIndex(Split_P303(v));
            }
        } else if (index == 9) {
            pcPages->setCurrentWidget(tsP309);
            // Hux drives have no such digits: the sheet stays empty.
            paP309->setVisible(!oKind.hux);
            const std::array<std::string, 4> texts = Split_P309(v);
            const auto edits = P309_Edits();
            // Each setText that changes the text emits textChanged. Without bUpdating the first
            // one would compose a value from one new digit and three old ones.
            for (size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QString::fromStdString(texts[i]));
        } else if (index == 18) {
            pcPages->setCurrentWidget(tsP318);
            const P318_Items s = Split_P318(v);
            radgrpP318_X->Set_ItemIndex(s.x);
            radgrpP318_Z->Set_ItemIndex(s.z);
            radgrpP318_A->Set_ItemIndex(s.a);
            radgrpP318_C->Set_ItemIndex(s.c);
        } else {
            state = 2;
        }
    } catch (const std::exception&) {
        bUpdating = 0;
        return -1;
    }
    // This has to come before the two calls below, because both handlers return at once while it
    // is set.
    bUpdating = 0;
    // Shown P3.003 and P3.009 leave the value recomposed from their controls in the value
    // edit (the shown value itself) and the digit edits' refused marks cleared.
    if (state == 1 && group == 3 && index == 3) rgP303Click();
    // On a hux drive the handler returns before it reads the edits, so P3.009 is shown there
    // without a composed value.
    if (state == 1 && group == 3 && index == 9) edP309MChange();
    return state;
}

void TParaM_Helper_Page_G3_F::cbP301XChange()
{
    if (bUpdating || nParaIndex != 1) return;
    Show_Value(Compose_P301(nShown, oKind, {cbP301X->currentIndex(), cbP301Y->currentIndex(), cbP301Z->currentIndex()}));
}

void TParaM_Helper_Page_G3_F::cbP302Change()
{
    if (bUpdating || nParaIndex != 2) return;
    Show_Value(Compose_P302(nShown, oKind, {cbP302->currentIndex(), cbP302Y->currentIndex()}));
}

void TParaM_Helper_Page_G3_F::rgP303Click()
{
    if (bUpdating || nParaIndex != 3) return;
    Show_Value(Compose_P303(nShown, rgP303->ItemIndex()));
}

// Runs on every keystroke, so half-typed text is checked too. All four edits are judged together:
// one refused digit means no value at all, while the other three still get their marks updated.
void TParaM_Helper_Page_G3_F::edP309MChange()
{
    if (bUpdating || nParaIndex != 9 || oKind.hux) return;
    const auto edits = P309_Edits();
    std::array<std::string, 4> texts;
    for (size_t i = 0; i < edits.size(); ++i) texts[i] = edits[i]->text().toStdString();
    const P309_Result r = Compose_P309(nShown, {texts[0], texts[1], texts[2], texts[3]});
    // Called for accepted digits as well, since passing false is what removes a mark left by an
    // earlier text.
    for (size_t i = 0; i < edits.size(); ++i) Mark_Refused(edits[i], r.refused[i]);
    // A refused digit leaves the value edit as it was.
    if (r.value) Show_Value(*r.value);
}

void TParaM_Helper_Page_G3_F::radgrpP318_XClick()
{
    if (bUpdating || nParaIndex != 18) return;
    Show_Value(Compose_P318(nShown, {radgrpP318_X->ItemIndex(), radgrpP318_Z->ItemIndex(), radgrpP318_A->ItemIndex(),
                                     radgrpP318_C->ItemIndex()}));
}
