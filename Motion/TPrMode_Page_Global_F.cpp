/*
 * Builds four panels of widgets and moves seven settings between them and the data set. Showing
 * reads the data set under a guard with bFilling raised, so the change signals of the widgets are
 * not taken for edits. A real edit ends in Changed, which flags the page unsaved and marks the
 * editor button that belongs to the panel. The check runs the other way: it packs the list
 * selections into words on top of the words held and passes them with the typed texts to
 * Store_Page_Values in one call. Both directions turn an exception into a report and a failure
 * result.
 */
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/Pr_Combo_Items.h"

#include "Motion/PrMode_Drive.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/TPrMode_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The line names the calling function and the line of the call.
void Global_Report(const std::string& text, const std::source_location& where = std::source_location::current())
{
    const std::string method(ErrMsg::Function_Name(where.function_name()));
    // A longer text is cut at 511 characters, because snprintf keeps within the buffer and ends it
    // with a null.
    char buf[512];
    std::snprintf(buf, sizeof buf, "LogErr: %s in [%s]::%s #Line%d", text.c_str(), "Motion/PrMode_Page_Global",
                  method.c_str(), int(where.line()));
    ErrMsg::Log_Trace(buf);
    Add_Msg_Time(buf);
}
// The grid comes back through the reference, already owned by the panel's layout. The constructor
// passes the same variable for every panel, so the rows of one panel must be added before the next
// call replaces it.
QFrame* Global_Panel(QWidget* parent, const char* name, const QString& caption, QGridLayout*& grid)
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
QLabel* Global_Label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TLabel", name);
    return l;
}
// The index of an item is the event digit itself: 0 does nothing and 1 to 13 stand for PR #51 to
// PR #63, so digit 3 is "PR #53". UI_Show_Global depends on this order and on the count of 14.
QStringList Event_Items()
{
    QStringList items{"Do nothing "};
    // The two loops differ only in the blank that ends the texts of PR #51 to PR #59.
    for (int n = 1; n <= 9; ++n) items << QString("PR #%1 ").arg(50 + n);
    for (int n = 10; n <= 13; ++n) items << QString("PR #%1").arg(50 + n);
    return items;
}
} // namespace

TPrMode_Page_Global_F::TPrMode_Page_Global_F(QWidget* owner) : TPrMode_Page_Base_F(owner)
{
    vcl::tag_form(this, "TPrMode_Page_Global_F", "PrMode_Page_Global_F");
    auto* v = new QVBoxLayout(this);
    QGridLayout* g = nullptr;
    auto edit = [](QWidget* p, const char* name) {
        auto* e = new QLineEdit(p);
        vcl::tag(e, "TEdit", name);
        return e;
    };
    CatePal_Glb_Gear = Global_Panel(this, "CatePal_Glb_Gear", "E-Gear Ratio", g);
    edP1_44 = edit(CatePal_Glb_Gear, "edP1_44");
    edP1_45 = edit(CatePal_Glb_Gear, "edP1_45");
    stP144 = Global_Label(CatePal_Glb_Gear, "stP144");
    stP145 = Global_Label(CatePal_Glb_Gear, "stP145");
    g->addWidget(Global_Label(CatePal_Glb_Gear, "lbP1_44", "P1.044"), 0, 0);
    g->addWidget(edP1_44, 0, 1);
    g->addWidget(stP144, 0, 2);
    g->addWidget(Global_Label(CatePal_Glb_Gear, "lbP1_45", "P1.045"), 1, 0);
    g->addWidget(edP1_45, 1, 1);
    g->addWidget(stP145, 1, 2);

    CatePal_Glb_P5003 = Global_Panel(this, "CatePal_Glb_P5003", "Software Limit", g);
    edP5_08 = edit(CatePal_Glb_P5003, "edP5_08");
    edP5_09 = edit(CatePal_Glb_P5003, "edP5_09");
    ckP5_08 = new QCheckBox("Enable", CatePal_Glb_P5003);
    vcl::tag(ckP5_08, "TCheckBox", "ckP5_08");
    ckP5_09 = new QCheckBox("Enable", CatePal_Glb_P5003);
    vcl::tag(ckP5_09, "TCheckBox", "ckP5_09");
    stP508 = Global_Label(CatePal_Glb_P5003, "stP508");
    stP509 = Global_Label(CatePal_Glb_P5003, "stP509");
    g->addWidget(Global_Label(CatePal_Glb_P5003, "lbP5_08", "P5.08"), 0, 0);
    g->addWidget(edP5_08, 0, 1);
    g->addWidget(ckP5_08, 0, 2);
    g->addWidget(stP508, 0, 3);
    g->addWidget(Global_Label(CatePal_Glb_P5003, "lbP5_09", "P5.09"), 1, 0);
    g->addWidget(edP5_09, 1, 1);
    g->addWidget(ckP5_09, 1, 2);
    g->addWidget(stP509, 1, 3);

    // These six lists stay empty here; UI_Show_Global fills them, since their choices depend on
    // the station.
    CategoryPanel3 = Global_Panel(this, "CategoryPanel3", "P5-03", g);
    const char* names03[] = {"cbP5_03_PL", "cbP5_03_NL", "cbP5_03_SPL", "cbP5_03_SNL", "cbP5_03_OVF", "cbP5_03_STP"};
    const char* labels03[] = {"PL", "NL", "SPL", "SNL", "OVF", "STP"};
    for (int k = 0; k < 6; ++k) {
        auto* c = new QComboBox(CategoryPanel3);
        vcl::tag(c, "TComboBox", names03[k]);
        cbP5_03[size_t(k)] = c;
        g->addWidget(Global_Label(CategoryPanel3, (std::string("lb") + names03[k]).c_str(), labels03[k]), k, 0);
        g->addWidget(c, k, 1);
        // The number passed to Changed is the button of the panel: 0 gear, 1 limits, 2 P5-03, 3
        // events. The marks array in UI_Show_Global uses the same order.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Changed(2); });
    }

    CatePal_Glb_Event = Global_Panel(this, "CatePal_Glb_Event", "P5-98, P5-99", g);
    const char* axes[] = {"X", "Y", "Z", "U"};
    for (int k = 0; k < 4; ++k) {
        auto* on = new QComboBox(CatePal_Glb_Event);
        vcl::tag(on, "TComboBox", QString("cbP5_98_%1").arg(axes[k]));
        on->addItems(Event_Items());
        auto* off = new QComboBox(CatePal_Glb_Event);
        vcl::tag(off, "TComboBox", QString("cbP5_99_%1").arg(axes[k]));
        off->addItems(Event_Items());
        cbP5_98[size_t(k)] = on;
        cbP5_99[size_t(k)] = off;
        g->addWidget(new QLabel(QString("P5.098.X EV%1 ON").arg(k + 1), CatePal_Glb_Event), k, 0);
        g->addWidget(on, k, 1);
        g->addWidget(new QLabel(QString("P5.098.X EV%1 OFF").arg(k + 1), CatePal_Glb_Event), k, 2);
        g->addWidget(off, k, 3);
        // Connected after addItems, because filling an empty list selects its first item and would
        // otherwise count as an edit.
        connect(on, &QComboBox::currentIndexChanged, this, [this] { Changed(3); });
        connect(off, &QComboBox::currentIndexChanged, this, [this] { Changed(3); });
    }
    for (QFrame* f : {CatePal_Glb_Gear, CatePal_Glb_P5003, CategoryPanel3, CatePal_Glb_Event}) v->addWidget(f);
    v->addStretch(1);

    // textChanged also fires when code sets a different text, so a ratio put in by Set_Gear_Text
    // counts as an edit, while UI_Show_Global has to hold the signal off with bFilling.
    connect(edP1_44, &QLineEdit::textChanged, this, [this] { Changed(0); });
    connect(edP1_45, &QLineEdit::textChanged, this, [this] { Changed(0); });
    connect(edP5_08, &QLineEdit::textChanged, this, [this] { Changed(1); });
    connect(edP5_09, &QLineEdit::textChanged, this, [this] { Changed(1); });
    // clicked fires for the user only. The setChecked calls in UI_Show_Global therefore never run
    // ckClick, which would overwrite the limit just shown. The two texts are the ends of the
    // signed 32-bit range.
    connect(ckP5_08, &QCheckBox::clicked, this, [this] { ckClick(ckP5_08, edP5_08, "2147483647"); });
    connect(ckP5_09, &QCheckBox::clicked, this, [this] { ckClick(ckP5_09, edP5_09, "-2147483648"); });
}

void TPrMode_Page_Global_F::Load_Captions() { IniCfg_Caption::LoadCaption(this, "PrMode_F"); }

// Ignores changes made while the page is being filled. While the editor itself updates its UI the
// page still becomes unsaved, but the button mark is left alone.
void TPrMode_Page_Global_F::Changed(int button)
{
    if (bFilling) return;
    Set_Unsaved(1, true);
    if (pPrEditor && !pPrEditor->bUpdatingUI) pPrEditor->Set_Button_Mark(1, button, true);
}

// Writes the extreme value both when the box is ticked and when it is cleared; ticking only
// unlocks the field, so that the user can type a limit over it. The call of Changed at the end
// covers the case where the field already held this text and setText gives no signal.
void TPrMode_Page_Global_F::ckClick(QCheckBox* box, QLineEdit* edit, const char* text)
{
    edit->setEnabled(box->isChecked());
    edit->setText(text);
    Changed(1);
}

// Touches the fields only; the ratio reaches the data set with the next UI_Check_Global.
bool TPrMode_Page_Global_F::Set_Gear_Text(int64_t numerator, int64_t denominator)
{
    edP1_44->setText(QString::number(numerator));
    edP1_45->setText(QString::number(denominator));
    return true;
}

// Returns 1 after showing and 0 after a reported failure. A station without a unit in the data set
// also gives 1, and the widgets then keep what they had.
int TPrMode_Page_Global_F::UI_Show_Global()
{
    try {
        Load_Owner_Data();
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        std::vector<std::string> choices;
        pDevice->Get_ACCDEC_Item_List(choices, nAxisSta, true);
        CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        const CParaM_MUnit* u = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        if (!u) return 1;
        if (choices.empty()) {
            // Without a description of the time field the table itself gives the choices.
            for (int j = 0; j < 16; ++j) {
                // The sixteen choices come from P5.020 to P5.035, so j = 3 reads P5.023. A
                // parameter that is absent gives an item with an empty value text.
                const CParaM_Item* it = u->Get_Para_By_GPID(5, 20 + j);
                choices.push_back(pr_mode::Table_Item_Text("AC", j, it ? it->Get_Value_Text() : "", 20 + j));
            }
        }
        auto item = [&](int g, int i) { return u->Get_Para_By_GPID(g, i); };
        auto text = [&](int g, int i) {
            const CParaM_Item* it = item(g, i);
            return it ? QString::fromStdString(it->Get_Value_Text()) : QString();
        };
        // Unsigned on purpose: the shifts below then bring in zeros, and the top digit comes out
        // as 0 to 15 even with the sign bit set. An absent parameter reads as 0.
        auto word = [&](int g, int i) -> uint32_t {
            const CParaM_Item* it = item(g, i);
            return it ? uint32_t(it->Get_Value()) : 0u;
        };
        auto modified = [&](std::initializer_list<int> indexes, int g) {
            for (int i : indexes)
                if (const CParaM_Item* it = item(g, i); it && it->Is_Modified()) return true;
            return false;
        };
        auto range = [&](int g, int i) {
            const CParaM_Item* it = item(g, i);
            return it ? QString::fromStdString(it->Get_Range_Text(false)) : QString();
        };
        // From here until it is cleared, no exit may leave the flag set, or Changed would ignore
        // later edits; the handler at the end clears it for the failing path.
        bFilling = true;
        edP1_44->setText(text(1, 44));
        edP1_45->setText(text(1, 45));
        edP5_08->setText(text(5, 8));
        edP5_09->setText(text(5, 9));
        // A limit at the end of the range shows as a cleared box and a locked field, the same
        // state ckClick leaves after clearing.
        if (edP5_08->text() == "2147483647") {
            ckP5_08->setChecked(false);
            edP5_08->setEnabled(false);
        }
        if (edP5_09->text() == "-2147483648") {
            ckP5_09->setChecked(false);
            edP5_09->setEnabled(false);
        }
        const uint32_t p98 = word(5, 98), p99 = word(5, 99), p03 = word(5, 3);
        for (int k = 0; k < 4; ++k) {
            // Digit k, counted from the low end, belongs to event k + 1: with P5.098 at 0x21 the
            // first list shows item 1 (PR #51) and the second item 2 (PR #52). Digits 14 and 15
            // have no item and leave the list without a selection.
            cbP5_98[size_t(k)]->setCurrentIndex(int((p98 >> (4 * k)) & 0xF) < 14 ? int((p98 >> (4 * k)) & 0xF) : -1);
            cbP5_99[size_t(k)]->setCurrentIndex(int((p99 >> (4 * k)) & 0xF) < 14 ? int((p99 >> (4 * k)) & 0xF) : -1);
        }
        for (int k = 0; k < 6; ++k) {
            QComboBox* c = cbP5_03[size_t(k)];
            Pr_Set_Items(c, choices);
            // The first five events lie in bits 0 to 19, but STP sits in the top digit, bits 28 to
            // 31. For 0x20000003 PL shows item 3 and STP item 2.
            const int nibble = k < 5 ? int((p03 >> (4 * k)) & 0xF) : int(p03 >> 28);
            c->setCurrentIndex(nibble < c->count() ? nibble : -1);
        }
        stP144->setText(range(1, 44));
        stP145->setText(range(1, 45));
        stP508->setText(range(5, 8));
        stP509->setText(range(5, 9));
        // The modified flags are collected while the guard is held and handed to the editor after
        // Release, so the editor is called without it.
        const std::array<bool, 4> marks{modified({44, 45}, 1), modified({8, 9}, 5), modified({3}, 5),
                                        modified({98, 99}, 5)};
        bFilling = false;
        guard.Release();
        if (pPrEditor)
            for (int b = 0; b < 4; ++b) pPrEditor->Set_Button_Mark(1, b, marks[size_t(b)]);
        return 1;
    } catch (const std::exception& e) {
        bFilling = false;
        Global_Report(e.what());
        return 0;
    }
}

// Works from the words in the data set at this moment, not from those read at the last showing,
// and reports the first failure met.
bool TPrMode_Page_Global_F::UI_Check_Global()
{
    try {
        Load_Owner_Data();
        if (!pDevice) throw platform::app_error("Failed to get the ParaM objects!");
        CParaM_Worker* ds = pDevice->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        const CParaM_MUnit* u = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        // The base for composing a word. It matters because not every bit has a list: bits 20 to
        // 27 of P5.003 are not on the page.
        auto held = [&](int i) -> uint32_t {
            const CParaM_Item* it = u ? u->Get_Para_By_GPID(5, i) : nullptr;
            return it ? uint32_t(it->Get_Value()) : 0u;
        };
        using pr_mode::Sel;
        const uint32_t p03 = pr_mode::Compose_P5_003(held(3), Sel(cbP5_03[0]->currentIndex()),
                                                     Sel(cbP5_03[1]->currentIndex()), Sel(cbP5_03[2]->currentIndex()),
                                                     Sel(cbP5_03[3]->currentIndex()), Sel(cbP5_03[4]->currentIndex()),
                                                     Sel(cbP5_03[5]->currentIndex()));
        auto events = [&](uint32_t h, const std::array<QComboBox*, 4>& c) {
            return pr_mode::Compose_P5_098(h, Sel(c[0]->currentIndex()), Sel(c[1]->currentIndex()),
                                           Sel(c[2]->currentIndex()), Sel(c[3]->currentIndex()));
        };
        const uint32_t p98 = events(held(98), cbP5_98), p99 = events(held(99), cbP5_99);
        // A word's own text: an unsigned word keeps STP 8 and above, a signed one its sign.
        auto word_text = [&](int i, uint32_t w) {
            const CParaM_Item* it = u ? u->Get_Para_By_GPID(5, i) : nullptr;
            std::string t;
            // The word passes through int32_t so that its top bit becomes a sign: STP 8 with all
            // else 0 is 0x80000000 and is handed over as -2147483648. The same signed number is
            // the fallback when the conversion fails.
            if (it && pDevice->PARA_FMT_CVT_Value_To_Text(nAxisSta, 5, i, int64_t(int32_t(w)), t)) return t;
            return std::to_string(int32_t(w));
        };
        // Typed texts go in as they stand, without parsing here; a refusal comes back from
        // Store_Page_Values with its reason in failure.
        const std::vector<pr_mode::Page_Value> values{
            {1, 44, edP1_44->text().toStdString()}, {1, 45, edP1_45->text().toStdString()},
            {5, 8, edP5_08->text().toStdString()},  {5, 9, edP5_09->text().toStdString()},
            {5, 3, word_text(3, p03)},              {5, 98, word_text(98, p98)},
            {5, 99, word_text(99, p99)}};
        std::string failure;
        if (!pr_mode::Store_Page_Values(*pDevice, nAxisSta, values, failure)) throw platform::app_error(failure);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Global_Report(e.what());
        return false;
    }
}
