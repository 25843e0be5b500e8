/*
 * Shows and stores the homing settings P5.004 to P5.006, P6.000 and P6.001. The choice in the X
 * list decides the texts of the Y list and which of Y and Z can be used, so X is handled before
 * the other two, both when showing and after a click. A choice in a list or the boot group is
 * stored in the data set at once, while typed numbers wait for UI_Check_Homming, which stores the
 * five values together. The two buttons add the drive: one reads from it before showing, the other
 * stores the page and then writes the data set to it. Failures leave their text in sPageErrText
 * for the caller to show.
 */
#include "Motion/TPrMode_Page_Home_F.h"
#include "Motion/Pr_Combo_Items.h"

#include "Motion/PrMode_Drive.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/TPrMode_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ListItemUtil.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The remembered Y and Z choices, one pair for every homing page of the program.
pr_mode::Homing_Memory Home_Memory;

// Hands back the panel's new grid through the reference; the constructor reuses one variable, so a
// panel's rows must be added before the next panel is made.
QFrame* Home_Panel(QWidget* parent, const char* name, const QString& caption, QGridLayout*& grid)
{
    auto* f = new QFrame(parent);
    vcl::tag(f, "TCategoryPanel", name);
    f->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(f);
    auto* head = new QLabel(caption, f);
    head->setObjectName(QString(name) + "_Caption");
    v->addWidget(head);
    grid = new QGridLayout;
    v->addLayout(grid);
    return f;
}
QComboBox* Home_Combo(QWidget* p, const char* name)
{
    auto* c = new QComboBox(p);
    vcl::tag(c, "TComboBox", name);
    return c;
}
QLineEdit* Home_Edit(QWidget* p, const char* name)
{
    auto* e = new QLineEdit(p);
    vcl::tag(e, "TEdit", name);
    return e;
}
QLabel* Home_Label(QWidget* p, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, p);
    vcl::tag(l, "TLabel", name);
    return l;
}
// The method texts when the drive's field descriptions give none.
const char* const kHomeX[] = {"0: forward, PL is the origin",       "1: reverse, NL is the origin",
                              "2: forward, ORG OFF->ON",             "3: reverse, ORG OFF->ON",
                              "4: forward, search the Z pulse",      "5: reverse, search the Z pulse",
                              "6: forward, ORG ON->OFF",             "7: reverse, ORG ON->OFF",
                              "8: the current position is the origin", "9: forward, the collision point",
                              "A: reverse, the collision point"};
// The index in both tables is the digit stored in P5.004, as the texts show ("A" is index 10).
// Their lengths, 11 and 2, are passed by hand in Setup_Homming_Spec and must follow a change here.
const char* const kHomeZ[] = {"0: report an error", "1: reverse the direction"};

} // namespace

TPrMode_Page_Home_F::TPrMode_Page_Home_F(QWidget* owner) : TPrMode_Page_Base_F(owner)
{
    vcl::tag_form(this, "TPrMode_Page_Home_F", "PrMode_Page_Home_F");
    auto* v = new QVBoxLayout(this);
    QGridLayout* g = nullptr;
    CatePal_Home_P5004 = Home_Panel(this, "CatePal_Home_P5004", "Homing Mode (P5.004)", g);
    cbP5_04_X = Home_Combo(CatePal_Home_P5004, "cbP5_04_X");
    cbP5_04_Y = Home_Combo(CatePal_Home_P5004, "cbP5_04_Y");
    cbP5_04_Z = Home_Combo(CatePal_Home_P5004, "cbP5_04_Z");
    // Hidden field that carries the text of the whole word; it is set on showing and after a
    // successful store. edP6_000_Val does the same for P6.000.
    edP5_004_Val = Home_Edit(CatePal_Home_P5004, "edP5_004_Val");
    edP5_004_Val->hide();
    g->addWidget(Home_Label(CatePal_Home_P5004, "lbHomeP5004_X", "X"), 0, 0);
    g->addWidget(cbP5_04_X, 0, 1);
    g->addWidget(Home_Label(CatePal_Home_P5004, "lbHomeP5004_Y", "Y"), 1, 0);
    g->addWidget(cbP5_04_Y, 1, 1);
    g->addWidget(Home_Label(CatePal_Home_P5004, "lbHomeP5004_Z", "Z"), 2, 0);
    g->addWidget(cbP5_04_Z, 2, 1);

    CatePal_Home_P5005 = Home_Panel(this, "CatePal_Home_P5005", "Homing Speed", g);
    edP5_05 = Home_Edit(CatePal_Home_P5005, "edP5_05");
    edP5_06 = Home_Edit(CatePal_Home_P5005, "edP5_06");
    stP505 = Home_Label(CatePal_Home_P5005, "stP505");
    stP506 = Home_Label(CatePal_Home_P5005, "stP506");
    g->addWidget(Home_Label(CatePal_Home_P5005, "lbHomeP5005", "P5.005"), 0, 0);
    g->addWidget(edP5_05, 0, 1);
    g->addWidget(stP505, 0, 2);
    g->addWidget(Home_Label(CatePal_Home_P5005, "lbHomeP5006", "P5.006"), 1, 0);
    g->addWidget(edP5_06, 1, 1);
    g->addWidget(stP506, 1, 2);

    CatePal_Home_P6000 = Home_Panel(this, "CatePal_Home_P6000", "Homing Definition (P6.000, P6.001)", g);
    cbP6_00_Path = Home_Combo(CatePal_Home_P6000, "cbP6_00_Path");
    // The only path until Setup_Homming_Spec knows the device and its number of paths.
    cbP6_00_Path->addItem("0:STOP");
    cbP6_00_Acc = Home_Combo(CatePal_Home_P6000, "cbP6_00_Acc");
    cbP6_00_Dec1 = Home_Combo(CatePal_Home_P6000, "cbP6_00_Dec1");
    cbP6_00_Dec2 = Home_Combo(CatePal_Home_P6000, "cbP6_00_Dec2");
    cbP6_00_Dly = Home_Combo(CatePal_Home_P6000, "cbP6_00_Dly");
    edP6_000_Val = Home_Edit(CatePal_Home_P6000, "edP6_000_Val");
    edP6_000_Val->hide();
    rgP6_00_Boot = new Vcl_Radio_Group("rgP6_00_Boot", "P6.000.D : Boot", {"0 : No homing", "1 : Homing"},
                                       CatePal_Home_P6000);
    edP6_01 = Home_Edit(CatePal_Home_P6000, "edP6_01");
    stP601 = Home_Label(CatePal_Home_P6000, "stP601");
    const char* names[] = {"lbHomeP6000_XY", "lbHomeP6000_Z", "lbHomeP6000_U", "lbHomeP6000_A", "lbHomeP6000_B"};
    const char* texts[] = {"lbHomeP6000_XY : PATH", "lbHomeP6000_Z : ACC", "lbHomeP6000_U : DEC1",
                           "lbHomeP6000_A : DEC2", "lbHomeP6000_B : DLY"};
    // Must stay in the order of names and texts, since row k takes its label and its list from the
    // same index.
    QComboBox* lists[] = {cbP6_00_Path, cbP6_00_Acc, cbP6_00_Dec1, cbP6_00_Dec2, cbP6_00_Dly};
    for (int k = 0; k < 5; ++k) {
        g->addWidget(Home_Label(CatePal_Home_P6000, names[k], texts[k]), k, 0);
        g->addWidget(lists[k], k, 1);
        // activated fires only for a choice of the user. Filling the lists or setting an index
        // from code therefore stores nothing.
        connect(lists[k], &QComboBox::activated, this, [this] { cbP6_00_PathChange(); });
    }
    g->addWidget(rgP6_00_Boot, 5, 0, 1, 2);
    g->addWidget(Home_Label(CatePal_Home_P6000, "lbHomeP6001", "P6.001"), 6, 0);
    g->addWidget(edP6_01, 6, 1);
    g->addWidget(stP601, 6, 2);

    palSingle = new QWidget(this);
    vcl::tag(palSingle, "TPanel", "palSingle");
    auto* h = new QHBoxLayout(palSingle);
    btnReadHome = new QPushButton("Read Home parameters", palSingle);
    vcl::tag(btnReadHome, "TButton", "btnReadHome");
    bbDownload = new QPushButton("Download this path to drive", palSingle);
    vcl::tag(bbDownload, "TBitBtn", "bbDownload");
    // The buttons stay hidden until UI_Show_Single_Buttons, which Show_Page calls.
    btnReadHome->hide();
    bbDownload->hide();
    h->addWidget(btnReadHome);
    h->addWidget(bbDownload);
    h->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(CatePal_Home_P5004), static_cast<QWidget*>(CatePal_Home_P5005),
                       static_cast<QWidget*>(CatePal_Home_P6000), palSingle})
        v->addWidget(w);
    v->addStretch(1);

    connect(btnReadHome, &QPushButton::clicked, this, [this] { btnReadHomeClick(); });
    connect(bbDownload, &QPushButton::clicked, this, [this] { bbDownloadClick(); });
    connect(cbP5_04_X, &QComboBox::activated, this, [this] { cbP5_04_XChange(); });
    connect(cbP5_04_Y, &QComboBox::activated, this, [this] { cbP5_04_YChange(); });
    // Y and Z share one handler, because both only change a digit of P5.004 and neither alters the
    // other lists.
    connect(cbP5_04_Z, &QComboBox::activated, this, [this] { cbP5_04_YChange(); });
    // The flag keeps a call that arrives while the page is being filled from storing P6.000.
    rgP6_00_Boot->OnClick = [this] {
        if (!bFilling) cbP6_00_PathChange();
    };
    // textEdited reports typing but not setText, so showing values does not mark the page. Typed
    // numbers are only marked here and are stored by UI_Check_Homming.
    for (QLineEdit* e : {edP5_05, edP5_06, edP6_01})
        connect(e, &QLineEdit::textEdited, this, [this] { Mark_Unsaved(); });
}

void TPrMode_Page_Home_F::UI_Load_Caption() { IniCfg_Caption::LoadCaption(this, "PrMode_F"); }

void TPrMode_Page_Home_F::UI_Show_Single_Buttons()
{
    btnReadHome->show();
    bbDownload->show();
}

// Shows what the data set holds, without reading the drive and without fetching the owner's data
// again. The result is not passed on; a failure remains in sPageErrText.
void TPrMode_Page_Home_F::Show_Page()
{
    UI_Show_Single_Buttons();
    UI_Show_Homming_Values(false, 0);
    UI_Load_Caption();
}

// Refills the lists for the current station and keeps each selection by its index, not by its
// text. Without a device the lists stay as they are.
void TPrMode_Page_Home_F::Setup_Homming_Spec()
{
    if (!pDevice) return;
    // The former value is put back at the end, so a caller that had already raised the flag does
    // not lose it.
    const bool was = bFilling;
    bFilling = true;
    // Takes the drive's own descriptions of a P5.004 field and uses the built-in texts when there
    // are none. An index beyond the new list becomes -1; an old -1 passes the test and stays "no
    // selection".
    auto fill = [&](QComboBox* c, const char* field, const char* const* fallback, int n) {
        const int keep = c->currentIndex();
        std::vector<std::string> items;
        if (CPARA_FIELD_WORKER* w = pDevice->Get_Para_Field_Worker())
            w->Get_PFDD_Para_Field_Text_List(nAxisSta, 5, 4, field, items);
        if (items.empty()) items.assign(fallback, fallback + n);
        Pr_Set_Items(c, items);
        c->setCurrentIndex(keep < c->count() ? keep : -1);
    };
    fill(cbP5_04_X, "X", kHomeX, 11);
    // Runs after X is filled, because the Y texts are chosen by the index of X.
    ReconsturctP504Y();
    fill(cbP5_04_Z, "Z", kHomeZ, 2);
    {
        const int keep = cbP6_00_Path->currentIndex();
        QStringList paths{"0:STOP"};
        // The index of an item equals its path number, as UI_Show_Homming_Values and the stored
        // word need: index 7 is "PR#07", and index 0 is the stop entry.
        for (int n = 1; n <= pDevice->PR_Path_Max_Size; ++n) paths.push_back(QString("PR#%1").arg(n, 2, 10, QChar('0')));
        Pr_Set_Items(cbP6_00_Path, paths);
        cbP6_00_Path->setCurrentIndex(keep);
    }
    std::vector<std::string> acc, dly;
    pDevice->Get_ACCDEC_Item_List(acc, nAxisSta, true);
    pDevice->Get_DLY_Item_List(dly, nAxisSta, true);
    // Without a description of the time fields the tables themselves give the choices.
    CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
    {
        // The guard covers only this block. If the data set is busy, u stays null and a list
        // without descriptions is left empty; the function goes on instead of failing.
        CParaM_DS_Guard guard(ds);
        const CParaM_MUnit* u = guard && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        // Builds the sixteen choices from the parameters of group 5 starting at first, for a list
        // that is still empty. For DLY with first = 40, j = 2 gives the item of P5.042.
        auto table = [&](std::vector<std::string>& list, const char* prefix, int first) {
            if (!list.empty() || !u) return;
            for (int j = 0; j < 16; ++j) {
                const CParaM_Item* it = u->Get_Para_By_GPID(5, first + j);
                list.push_back(pr_mode::Table_Item_Text(prefix, j, it ? it->Get_Value_Text() : "", first + j));
            }
        };
        table(acc, "AC", 20);
        table(dly, "DLY", 40);
    }
    // The three ramps choose from one table, so they get the same items.
    for (QComboBox* c : {cbP6_00_Acc, cbP6_00_Dec1, cbP6_00_Dec2}) {
        const int keep = c->currentIndex();
        Pr_Set_Items(c, acc);
        c->setCurrentIndex(keep < c->count() ? keep : -1);
    }
    const int keep = cbP6_00_Dly->currentIndex();
    Pr_Set_Items(cbP6_00_Dly, dly);
    cbP6_00_Dly->setCurrentIndex(keep < cbP6_00_Dly->count() ? keep : -1);
    bFilling = was;
}

// Rebuilds the Y list for the method selected in X. A method without a section empties the list,
// which also drops its selection; otherwise the index is kept as far as the new list reaches.
void TPrMode_Page_Home_F::ReconsturctP504Y()
{
    const int keep = cbP5_04_Y->currentIndex();
    const std::string section = pr_mode::Homing_Y_Section(cbP5_04_X->currentIndex());
    if (section.empty()) {
        cbP5_04_Y->clear();
        return;
    }
    std::vector<std::string> items;
    ListItemUtil list(section, false, true);
    int number = 0;
    // The loop leaves number alone and relies on Get_Text to deliver the next text at each call.
    // The text "0" marks the end and does not become an item.
    for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) items.push_back(t);
    Pr_Set_Items(cbP5_04_Y, items);
    cbP5_04_Y->setCurrentIndex(keep < cbP5_04_Y->count() ? keep : -1);
}

// Lets Homing_X_Change work out Y, Z and their enabled state from the current selections and the
// choices in Home_Memory, then writes the outcome to the lists. X is only read. Setting the
// indexes from code does not fire activated, so this stores nothing and cannot call itself.
void TPrMode_Page_Home_F::Apply_X_Rule()
{
    pr_mode::Homing_Lists l;
    l.x = cbP5_04_X->currentIndex();
    l.y = cbP5_04_Y->currentIndex();
    l.z = cbP5_04_Z->currentIndex();
    pr_mode::Homing_X_Change(l, Home_Memory);
    cbP5_04_Y->setCurrentIndex(l.y < cbP5_04_Y->count() ? l.y : -1);
    cbP5_04_Z->setCurrentIndex(l.z < cbP5_04_Z->count() ? l.z : -1);
    cbP5_04_Y->setEnabled(l.yEnabled);
    cbP5_04_Z->setEnabled(l.zEnabled);
}

// With reload the owner's data are fetched first; with source 2 the values are read from the drive
// before they are shown. A station without a unit gives true with its lists refilled but no values
// set. Nothing is shown to the user on failure: the text goes to sPageErrText and the caller
// decides.
bool TPrMode_Page_Home_F::UI_Show_Homming_Values(bool reload, int source)
{
    try {
        if (reload) Load_Owner_Data();
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        // Comes before the guard below, since it takes a guard of its own, and before any
        // selection, since an index can only be set once the items exist.
        Setup_Homming_Spec();
        CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (source == 2) {
            // Receives the values of both reads, P5.004 to P5.006 and then P6.000 and P6.001, but
            // is not used further: the widgets are filled from the data set below.
            int32_t b[3] = {0, 0, 0};
            if (!pDevice->PARA_Read_Sync_DS(nAxisSta, 5, 4, b, 3)) throw platform::app_error(pDevice->Get_Last_Error());
            if (!pDevice->PARA_Read_Sync_DS(nAxisSta, 6, 0, b, 2)) throw platform::app_error(pDevice->Get_Last_Error());
        }
        const CParaM_MUnit* u = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        if (!u) return true;
        auto it = [&](int g, int i) { return u->Get_Para_By_GPID(g, i); };
        auto text = [&](int g, int i) { return it(g, i) ? QString::fromStdString(it(g, i)->Get_Value_Text()) : QString(); };
        auto word = [&](int g, int i) { return it(g, i) ? uint32_t(it(g, i)->Get_Value()) : 0u; };
        auto range = [&](int g, int i) {
            return it(g, i) ? QString::fromStdString(it(g, i)->Get_Range_Text(false)) : QString();
        };
        // Both words are copied here under the guard, so their digits can still be taken apart
        // after it is released.
        const uint32_t p504 = word(5, 4), p600 = word(6, 0);
        bFilling = true;
        edP5_004_Val->setText(text(5, 4));
        edP6_000_Val->setText(text(6, 0));
        auto pick = [](QComboBox* c, int v) { c->setCurrentIndex(v < c->count() ? v : -1); };
        // X has to be selected first: ReconsturctP504Y reads its index to choose the Y texts. With
        // P5.004 at 0x123 the lists get X = 3, Y = 2 and Z = 1.
        pick(cbP5_04_X, int(p504 & 0xF));
        guard.Release();
        ReconsturctP504Y();
        pick(cbP5_04_Y, int((p504 >> 4) & 0xF));
        pick(cbP5_04_Z, int((p504 >> 8) & 0xF));
        // Which lists the method uses; showing stores nothing.
        Apply_X_Rule();
        // The guard is taken again because text and range read the data set once more. If it is
        // busy now, the function fails with the P5.004 lists already set and the rest of the page
        // unchanged.
        if (!guard.Try()) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        edP5_05->setText(text(5, 5));
        edP5_06->setText(text(5, 6));
        edP6_01->setText(text(6, 1));
        // The path takes the low eight bits and the other lists one digit each. For 0x00512307
        // this gives path 7, ACC 3, DEC1 2, DEC2 1 and DLY 5.
        pick(cbP6_00_Path, int(p600 & 0xFF));
        pick(cbP6_00_Acc, int((p600 >> 8) & 0xF));
        pick(cbP6_00_Dec1, int((p600 >> 12) & 0xF));
        pick(cbP6_00_Dec2, int((p600 >> 16) & 0xF));
        pick(cbP6_00_Dly, int((p600 >> 20) & 0xF));
        rgP6_00_Boot->Set_ItemIndex(pr_mode::Boot_Item(p600));
        stP505->setText(range(5, 5));
        stP506->setText(range(5, 6));
        stP601->setText(range(6, 1));
        bFilling = false;
        guard.Release();
        // Called after the flag is cleared and the guard released, so the editor refreshes its
        // marks without this page holding the data set.
        if (pPrEditor) pPrEditor->Fresh_Modify_Status();
        return true;
    } catch (const std::exception& e) {
        // Without this a failure halfway would leave Mark_Unsaved ignoring later edits.
        bFilling = false;
        sPageErrText = e.what();
        ErrMsg::Last_Msg_Text = sPageErrText;
        return false;
    }
}

// Stores one value and returns false with the reason in sPageErrText and the shared last-error
// text. The device is dereferenced once the guard is held, so a caller must have checked pDevice,
// as UI_Check_P5_04 and UI_Check_P6_00 do.
bool TPrMode_Page_Home_F::Store(int group, int index, const std::string& text)
{
    std::string failure;
    CParaM_DS_Guard guard(pDevice ? pDevice->Get_ParaM_Worker() : nullptr);
    if (!guard) failure = CParaM_DS_Guard::Busy_Text;
    else if (pr_mode::Store_Page_Values(*pDevice, nAxisSta, {{group, index, text}}, failure)) return true;
    sPageErrText = failure;
    ErrMsg::Last_Msg_Text = failure;
    return false;
}

// The word held in the data set, or 0.
static uint32_t Home_Held(DEVICE_APP* dev, int axis, int g, int i)
{
    CParaM_Worker* ds = dev ? dev->Get_ParaM_Worker() : nullptr;
    CParaM_DS_Guard guard(ds);
    const CParaM_MUnit* u = guard && ds ? ds->Get_MUnit_By_StationID(axis) : nullptr;
    const CParaM_Item* it = u ? u->Get_Para_By_GPID(g, i) : nullptr;
    return it ? uint32_t(it->Get_Value()) : 0u;
}

// Gives the word in the parameter's own format, or as a signed decimal number when the conversion
// fails: 0xFFFFFFFF then becomes "-1".
static std::string Home_Word_Text(DEVICE_APP& dev, int axis, int g, int i, uint32_t w)
{
    std::string t;
    if (dev.PARA_FMT_CVT_Value_To_Text(axis, g, i, int64_t(int32_t(w)), t)) return t;
    return std::to_string(int32_t(w));
}

// Composes P5.004 from the word held and the three lists and stores it. The enabled states set by
// Apply_X_Rule go along with the indexes, so that a list the method does not use can be told from
// one in use.
bool TPrMode_Page_Home_F::UI_Check_P5_04()
{
    if (!pDevice) return false;
    pr_mode::Homing_Lists l;
    l.x = cbP5_04_X->currentIndex();
    l.y = cbP5_04_Y->currentIndex();
    l.z = cbP5_04_Z->currentIndex();
    l.yEnabled = cbP5_04_Y->isEnabled();
    l.zEnabled = cbP5_04_Z->isEnabled();
    const uint32_t w = pr_mode::Compose_Homing_P5_004(Home_Held(pDevice, nAxisSta, 5, 4), l);
    if (!Store(5, 4, Home_Word_Text(*pDevice, nAxisSta, 5, 4, w))) return false;
    // Set only after the store succeeded, so the hidden field does not run ahead of the data set.
    edP5_004_Val->setText(QString::fromStdString(Home_Word_Text(*pDevice, nAxisSta, 5, 4, w)));
    return true;
}

// Serves the five lists and the boot group alike: whichever changed, the whole word is composed
// again from the word held.
bool TPrMode_Page_Home_F::UI_Check_P6_00()
{
    if (!pDevice) return false;
    using pr_mode::Sel;
    const uint32_t held = Home_Held(pDevice, nAxisSta, 6, 0);
    // A boot digit above 1 shows as item 1 and keeps its digit until the user clicks.
    const int boot = rgP6_00_Boot->ItemIndex();
    // An empty Field leaves the boot digit as it is. With a held digit of 3 the group shows item
    // 1; while it stays there the digit remains 3, and choosing item 0 differs from the shown item
    // and replaces it by 0.
    const pr_mode::Field boot_field = boot == pr_mode::Boot_Item(held) ? pr_mode::Field{} : Sel(boot);
    const uint32_t w = pr_mode::Compose_P6_000(held, Sel(cbP6_00_Path->currentIndex()), Sel(cbP6_00_Acc->currentIndex()),
                                               Sel(cbP6_00_Dec1->currentIndex()), Sel(cbP6_00_Dec2->currentIndex()),
                                               Sel(cbP6_00_Dly->currentIndex()), boot_field);
    if (!Store(6, 0, Home_Word_Text(*pDevice, nAxisSta, 6, 0, w))) return false;
    edP6_000_Val->setText(QString::fromStdString(Home_Word_Text(*pDevice, nAxisSta, 6, 0, w)));
    return true;
}

// Composes both words in the same way as the single checks, but stores them together with the
// typed speeds and offset text in one call. It fetches the owner's data first, so the device and
// station are current.
bool TPrMode_Page_Home_F::UI_Check_Homming()
{
    try {
        Load_Owner_Data();
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        using pr_mode::Sel;
        pr_mode::Homing_Lists l;
        l.x = cbP5_04_X->currentIndex();
        l.y = cbP5_04_Y->currentIndex();
        l.z = cbP5_04_Z->currentIndex();
        l.yEnabled = cbP5_04_Y->isEnabled();
        l.zEnabled = cbP5_04_Z->isEnabled();
        const uint32_t p504 = pr_mode::Compose_Homing_P5_004(Home_Held(pDevice, nAxisSta, 5, 4), l);
        // Read once, because the word serves both as the base for composing and for telling
        // whether the boot item was changed.
        const uint32_t held600 = Home_Held(pDevice, nAxisSta, 6, 0);
        const int boot = rgP6_00_Boot->ItemIndex();
        const uint32_t p600 = pr_mode::Compose_P6_000(
            held600, Sel(cbP6_00_Path->currentIndex()), Sel(cbP6_00_Acc->currentIndex()),
            Sel(cbP6_00_Dec1->currentIndex()), Sel(cbP6_00_Dec2->currentIndex()), Sel(cbP6_00_Dly->currentIndex()),
            boot == pr_mode::Boot_Item(held600) ? pr_mode::Field{} : Sel(boot));
        const std::vector<pr_mode::Page_Value> values{{5, 4, Home_Word_Text(*pDevice, nAxisSta, 5, 4, p504)},
                                                      {5, 5, edP5_05->text().toStdString()},
                                                      {5, 6, edP5_06->text().toStdString()},
                                                      {6, 0, Home_Word_Text(*pDevice, nAxisSta, 6, 0, p600)},
                                                      {6, 1, edP6_01->text().toStdString()}};
        // Taken only now, after the calls of Home_Held, which each take a guard for themselves.
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        std::string failure;
        if (!pr_mode::Store_Page_Values(*pDevice, nAxisSta, values, failure)) throw platform::app_error(failure);
        return true;
    } catch (const std::exception& e) {
        sPageErrText = e.what();
        ErrMsg::Last_Msg_Text = sPageErrText;
        return false;
    }
}

// Flags this page, number 2, as unsaved and lets the editor refresh its marks; changes made while
// filling are ignored.
void TPrMode_Page_Home_F::Mark_Unsaved()
{
    if (bFilling) return;
    Set_Unsaved(2, true);
    if (pPrEditor) pPrEditor->Fresh_Modify_Status();
}

// The order matters: the Y list is rebuilt for the new method, the rule then picks Y and Z within
// the new items, and only after that is the word composed from the lists. If the store fails, the
// reason is shown and the page is not marked; the lists keep the user's choice.
void TPrMode_Page_Home_F::cbP5_04_XChange()
{
    ReconsturctP504Y();
    Apply_X_Rule();
    if (!UI_Check_P5_04()) return MyShowMessage(sPageErrText, "");
    Mark_Unsaved();
}

void TPrMode_Page_Home_F::cbP5_04_YChange()
{
    if (!UI_Check_P5_04()) return MyShowMessage(sPageErrText, "");
    Mark_Unsaved();
}

// Runs for the boot group as well as for the five lists of P6.000.
void TPrMode_Page_Home_F::cbP6_00_PathChange()
{
    if (!UI_Check_P6_00()) return MyShowMessage(sPageErrText, "");
    Mark_Unsaved();
}

void TPrMode_Page_Home_F::btnReadHomeClick()
{
    try {
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        if (!pDevice->Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        // Source 2 makes the drive's values replace those on the page, including typed numbers not
        // stored yet.
        if (!UI_Show_Homming_Values(false, 2)) throw platform::app_error(sPageErrText);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TPrMode_Page_Home_F::bbDownloadClick()
{
    try {
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        if (!pDevice->Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        // The page must reach the data set first, because the writes below send what the data set
        // holds and not the widgets.
        if (!UI_Check_Homming()) throw platform::app_error(sPageErrText);
        CParaM_DS_Guard guard(pDevice->Get_ParaM_Worker());
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        // Sends P5.004 to P5.006, then P6.000 and P6.001. The second write is skipped when the
        // first fails; when only the second fails, the three words of group 5 have already been
        // written.
        if (!pDevice->PARA_Write_DS_To_Device(nAxisSta, 5, 4, 3) || !pDevice->PARA_Write_DS_To_Device(nAxisSta, 6, 0, 2))
            throw platform::app_error(pDevice->Get_Last_Error());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
