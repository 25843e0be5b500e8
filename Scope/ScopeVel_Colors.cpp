// The scope window's channel colours and show flags: the items, the frames of both frame
// lists and the plot kept in step; the plot's "All CH"/"All VCH" commands, the default
// colours button, the "Enable Arithmetic" switch and the contour channel selection.
//
// A frame is found by the channel it is bound to, never by its place in the list: in the
// used-channel list place i may hold another channel, and a frame's colour setter writes
// into its own item.
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "Scope/Scope_ch_frame.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

#include <exception>

using namespace scopevel;

namespace {
// The fixed colours of the two "Enable Arithmetic" channels (0x00BBGGRR): cyan and red.
constexpr int32_t ARITH_BIT_FIELD_COLOR = 0xFFFF00;
constexpr int32_t ARITH_FORMULA_COLOR = 0x0000FF;
}

void TScopeVel_F::Build_Color_Controls()
{
    popmuScope = named(new QMenu(this), "TPopupMenu", "popmuScope");
    // The inner lambda captures slot by value because the click comes long after this helper has
    // returned; a reference to the parameter would dangle by then.
    auto item = [this](const char* name, const char* text, void (TScopeVel_F::*slot)()) {
        QAction* a = popmuScope->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    muAll_CH_Show = item("muAll_CH_Show", "All CH show", &TScopeVel_F::muAll_CH_ShowClick);
    muAll_CH_Not_Show = item("muAll_CH_Not_Show", "All CH don't show", &TScopeVel_F::muAll_CH_Not_ShowClick);
    muAll_VCH_Show = item("muAll_VCH_Show", "All VCH show", &TScopeVel_F::muAll_VCH_ShowClick);
    muAll_VCH_Not_Show = item("muAll_VCH_Not_Show", "All VCH don't show", &TScopeVel_F::muAll_VCH_Not_ShowClick);
    Build_Popup_Items();
    // With this policy Qt emits customContextMenuRequested instead of handling the event in the
    // widget. The signal's position is in the picture's own coordinates, so it is mapped to the
    // screen before the menu pops up there.
    imgScope->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgScope, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popmuScope->popup(imgScope->mapToGlobal(p)); });

    bbtnSetCH_Def_Color =
        named(new QPushButton("set all CH as default color", tbProper), "TBitBtn", "bbtnSetCH_Def_Color");
    connect(bbtnSetCH_Def_Color, &QPushButton::clicked, this, [this] { bbtnSetCH_Def_ColorClick(); });
    // The button goes into the inner page's layout when that child exists, otherwise into the
    // tab's own. Inserting at count() - 1 puts it ahead of the last layout entry, which stays
    // last. If the layout is not a box layout, the cast yields null and the button remains a plain
    // child of the tab.
    QWidget* props = tbProper->findChild<QWidget*>("tbProper_Inner");
    if (auto* l = qobject_cast<QBoxLayout*>(props ? props->layout() : tbProper->layout()))
        l->insertWidget(l->count() - 1, bbtnSetCH_Def_Color);

    Button2 = named(new QPushButton("Enable Arithmetic", tabProp2), "TButton", "Button2");
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    if (QLayout* l = tabProp2->layout()) l->addWidget(Button2);
}

// Virtual channel j is bound to its frame as -(j + 1), so 0 becomes -1 and 2 becomes -3. The shift
// by one keeps virtual channel 0 apart from real channel 0. Returns null when no frame is bound to
// j, which callers must check.
TCH_Frame* TScopeVel_F::Frame_Of_VCH(int32_t j) const
{
    for (TCH_Frame* f : vVCH_Frame_List)
        if (f && f->Get_CH_Index() == -(j + 1)) return f;
    return nullptr;
}

// Returns true even when no frame is bound to the channel, so the result does not tell whether a
// colour was set.
bool TScopeVel_F::UI_Set_CH_Color(int32_t index, int32_t color)
{
    if (TCH_Frame* f = Frame_Of_CH(index)) f->UI_Set_CH_Color(color);
    return true;
}

bool TScopeVel_F::UI_Apply_Device_CH_Colors(int32_t slot)
{
    for (TCH_Frame* f : vCH_Frame_List) {
        if (!f) continue;
        const int32_t i = f->Get_CH_Index();
        // Colours are stored in blocks of eight per slot: slot 2, channel 3 reads entry 19. Slot 0
        // reads the same entries as the default colours button.
        const int32_t c = IniCfg::Get_Color(8 * slot + i);
        f->UI_Set_CH_Color(c);
        if (pScope_Worker)
            if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i)) ch->nColor = c;
    }
    return true;
}

// Copies from the worker's items to the frames, so an item's colour must be set before this call.
// Without a worker it returns true at once, and nothing is saved or passed on.
bool TScopeVel_F::UI_Sync_CH_Colors()
{
    if (!pScope_Worker) return true;
    for (TCH_Frame* f : vCH_Frame_List)
        if (f)
            if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(f->Get_CH_Index())) f->UI_Set_CH_Color(ch->nColor);
    for (int32_t j = 0; j < int32_t(pScope_Worker->Get_VCH_Count()); ++j)
        if (TCH_Frame* f = Frame_Of_VCH(j))
            if (CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(j)) f->UI_Set_CH_Color(v->nColor);
    // The contour window keeps its colours in the settings file.
    if (nForm_Mode == 2 && pPage_Contour) pPage_Contour->Save_CH_Colors();
    MDS_Pass_On_Colors();
    return true;
}

// The same direction as the colour sync: the item's flag wins over the frame's tick. Only real
// channels are covered; virtual ones are set in Set_All_VCH_Show.
bool TScopeVel_F::UI_Sync_CH_Show()
{
    if (!pScope_Worker) return true;
    for (TCH_Frame* f : vCH_Frame_List)
        if (f)
            if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(f->Get_CH_Index()))
                f->UI_Set_CH_Show_With_Trig_Redraw(ch->Show, false);
    MDS_Pass_On_Show();
    return true;
}

// The items are written first because UI_Sync_CH_Show copies their flags back into the frames;
// with stale items it would undo the new ticks. The plot is redrawn once at the end, not once per
// channel.
void TScopeVel_F::Set_All_CH_Show(bool flag)
{
    if (!pScope_Worker) return;
    for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i)
        if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i)) ch->Show = flag;
    for (TCH_Frame* f : vCH_Frame_List)
        if (f) f->UI_Set_CH_Show_With_Trig_Redraw(flag, false);
    UI_Sync_CH_Show();
    DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::muAll_CH_ShowClick() { Set_All_CH_Show(true); }
void TScopeVel_F::muAll_CH_Not_ShowClick() { Set_All_CH_Show(false); }

void TScopeVel_F::Set_All_VCH_Show(bool flag)
{
    if (!pScope_Worker) return;
    for (int32_t j = 0; j < int32_t(pScope_Worker->Get_VCH_Count()); ++j) {
        if (TCH_Frame* f = Frame_Of_VCH(j)) {
            // The tick is changed with the checkbox's signals blocked, so handlers connected to it
            // do not run for each channel. The blocker lasts until the end of this block. The
            // item's flag is set outside it, so a virtual channel without a frame is switched too.
            const QSignalBlocker quiet(f->cbxCH_Show);
            f->cbxCH_Show->setChecked(flag);
        }
        if (CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(j)) v->Show = flag;
    }
    DrawDSPData(DRAW_ALL);
}

void TScopeVel_F::muAll_VCH_ShowClick() { Set_All_VCH_Show(true); }
void TScopeVel_F::muAll_VCH_Not_ShowClick() { Set_All_VCH_Show(false); }

void TScopeVel_F::bbtnSetCH_Def_ColorClick()
{
    // The colour follows the bound channel: a frame in first place that is bound to channel 3 gets
    // entry 3.
    for (TCH_Frame* f : vCH_Frame_List)
        if (f) f->UI_Set_CH_Color(IniCfg::Get_Color(f->Get_CH_Index()));
}

void TScopeVel_F::Button2Click()
{
    if (!pScope_Worker) return;
    // Two fixed virtual channels are queued in the converter, a bit field over bits 0 to 3 and a
    // formula; for a CH1 value of 2 the formula gives 2300. Nothing is converted until
    // ConvertDataToVCH runs.
    CSCP_VCH_Convert convert;
    SVIRTUALCH bits;
    bits.nType = 1;
    bits.nSrcCH = 1;
    bits.nBitStart = 0;
    bits.nBitEnd = 3;
    bits.nColor = ARITH_BIT_FIELD_COLOR;
    convert.Add_VCH_Setting(bits);
    SVIRTUALCH formula;
    formula.nType = 2;
    formula.nSrcCH = 0;
    formula.nColor = ARITH_FORMULA_COLOR;
    formula.strFormula = "CH1*1000+300";
    convert.Add_VCH_Setting(formula);
    const uint32_t t0 = platform::tick_count();
    bool ok = false;
    // An exception counts as an ordinary failure, so the elapsed time and the error line are still
    // logged.
    try {
        ok = convert.ConvertDataToVCH(pScope_Worker.get());
    } catch (const std::exception&) {
        ok = false;
    }
    const uint32_t t1 = platform::tick_count();
    // The unsigned subtraction stays right when the tick counter wraps once: from 0xFFFFFFF0 to
    // 0x10 gives 32.
    Add_Msg_Time("cost time=" + std::to_string(t1 - t0));
    if (ok) {
        UI_Show_Scope_Settings();
        Add_Msg_Time("OK! ConvertDataToVCH()");
    } else {
        Add_Msg_Time("Error! ConvertDataToVCH()");
    }
}

// Takes real channels as 0 and up and virtual ones as negative numbers, matching the frames'
// binding. An index past either count is ignored. It only sets the flag and the tick; it does not
// call for a redraw itself.
void TScopeVel_F::UI_Make_CH_Selected(int32_t n, bool flag)
{
    try {
        if (!pScope_Worker) return;
        if (n < 0) {
            // Undoes the -(j + 1) coding: -1 gives 0 and -3 gives 2. Adding before negating keeps
            // even the smallest int32_t from overflowing.
            const int32_t j = -(n + 1);
            if (j >= int32_t(pScope_Worker->Get_VCH_Count())) return;
            if (CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(j)) v->Show = flag;
            if (TCH_Frame* f = Frame_Of_VCH(j)) f->UI_Set_CH_Show_With_Trig_Redraw(flag, false);
            return;
        }
        if (n >= pScope_Worker->Get_CH_Count()) return;
        if (CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(n)) ch->Show = flag;
        if (TCH_Frame* f = Frame_Of_CH(n)) {
            const QSignalBlocker quiet(f->cbxCH_Show);
            f->cbxCH_Show->setChecked(flag);
        }
    } catch (const std::exception&) {
        // A channel that cannot be selected is left as it is.
    }
}

// Clears the selection of all channels first, then selects those the contour worker uses, so
// nothing from an earlier selection survives. A channel that throws is handled inside
// UI_Make_CH_Selected and does not stop the loops.
void TScopeVel_F::UI_Make_CH_Selected_By_Contour_Worker()
{
    try {
        if (!pScope_Worker) return;
        for (int32_t n = 0; n < pScope_Worker->Get_CH_Count(); ++n) UI_Make_CH_Selected(n, false);
        for (int32_t j = 0; j < int32_t(pScope_Worker->Get_VCH_Count()); ++j) UI_Make_CH_Selected(-(j + 1), false);
        // Without a contour worker the method ends here with every channel deselected.
        const CSCOPE_CONTOUR_WORKER* contour = Get_Contour_Worker();
        if (!contour) return;
        // A channel the contour worker did not find (-1) selects nothing.
        for (int32_t axis = 0; axis < 2; ++axis)
            if (const int32_t a = contour->Get_CH_Index(0, axis); a >= 0) UI_Make_CH_Selected(a, true);
        // Group 1 holds virtual channel indexes, so each is recoded before the call: index 0 is
        // passed as -1. Two axes on the same channel just select it twice.
        for (int32_t axis = 0; axis < 2; ++axis)
            if (const int32_t c = contour->Get_CH_Index(1, axis); c >= 0) UI_Make_CH_Selected(-(c + 1), true);
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("UI_Make_CH_Selected_By_Contour_Worker() Error! ") + e.what());
    }
}
