// The scope window's pages, their actions on a capture: the fine-tune page's read-back,
// alignment and range grid, the gap-patching page's redraw, patch-point list and
// differences, the stop-condition page's test aids, the low-rate page's layout switch and
// timer poll, and the two developer pages (the linker map's lists, the debug tools). The
// pages' controls are built in ScopeVel_Pages.cpp and ScopeVel_Pages_Capture.cpp.
#include "Scope/ScopeVel_Pages.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/Scope_Addr_Map_Hash.h"
#include "Scope/Scope_File_FV1.h"
#include "Scope/Scope_Gap_Points.h"
#include "Scope/Scope_Queue_Read_Guard.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "param/ParaM_Action_Options.h"
#include "param/TParaM_Form_F.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MessageTarget.h"
#include "stream/CQueue_Short.h"
#include "stream/CScope_Decoder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <limits>
#include <source_location>

using namespace scopevel;

// Carries out the pages' actions on a capture: it reads settings back, changes channel ranges,
// walks the sample queues and polls the low-rate link, and it also builds the address map and
// debug pages. Range changes follow one order: push a view record, write the channels, then ask
// the scope window to redraw. The gap page's buttons hold a read guard while they go through the
// queues. The state below is shared between timer ticks and carries the packet label, the sample
// count and the busy flag from one tick to the next.
LOW_SCOPE_TIMER_STATE Low_Scope_Timer_State;

// Named: the window's files are compiled in batches, next to each other's helpers.
namespace scope_pages_tools {

// Surrounding spaces are ignored, and text that does not parse raises an exception.
// UI_Get_Fine_Tune_Settings does not catch it, so it reaches that function's caller.
int integer_of(const QLineEdit* e)
{
    const std::string t = ss(e->text().trimmed());
    int v = 0;
    if (!platform::parse_int_text(t, v)) fail_with("'" + t + "' is not a valid integer value");
    return v;
}

// A cell that was not written has no item; it reads as empty text instead of a null pointer.
QString cell_text(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}

// A grid value divided by a channel's period or scale: no number, a zero divisor or a
// quotient that is not finite is refused.
bool quotient(const QString& text, double divisor, double& out)
{
    // The result in out may be used only when the function returns true. The text "200" with a
    // divisor of 0.5 gives 400.
    double v = 0.0;
    try {
        v = MyStrToFloat(ss(text));
    } catch (const std::exception&) {
        return false;
    }
    // An infinite divisor has to be refused here, because it would give a quotient of 0 that
    // passes the finite test below.
    if (divisor == 0.0 || !std::isfinite(divisor)) return false;
    out = v / divisor;
    // Catches overflow in the division itself: 1e300 divided by 1e-300 is infinite and is refused.
    return std::isfinite(out);
}

// The same, truncated toward zero to a sample index that fits 32 bits.
bool index_quotient(const QString& text, double divisor, int32_t& out)
{
    double q = 0.0;
    if (!quotient(text, divisor, q)) return false;
    // Truncated before the range test, so a fraction just above the largest index is still
    // accepted: 2147483647.5 becomes 2147483647. A cell of 100.3 ms at a period of 0.5 ms gives
    // 200.6 and so index 200.
    q = std::trunc(q);
    // The test is made in double, where both limits are exact. Converting a value outside the
    // range to int32_t would be undefined behaviour.
    if (q < double(std::numeric_limits<int32_t>::min()) || q > double(std::numeric_limits<int32_t>::max()))
        return false;
    out = int32_t(q);
    return true;
}

// Rebuilds a grid from one of the address map's lists. Row 0 stays blank as the heading row, and a
// null list leaves that row alone.
void fill_map_grid(QTableWidget* g, const Scope_Hashed_List* list)
{
    // The conditional gives a temporary vector, and binding it to a const reference keeps it alive
    // until the function ends.
    const auto& entries = list ? list->Entries() : std::vector<std::pair<std::string, std::string>>{};
    // Drops the items of the previous fill but not the grid's size, which is why rows and columns
    // are set again next.
    g->clear();
    g->setColumnCount(3);
    g->setRowCount(int(entries.size()) + 1);
    g->setColumnWidth(0, 30);
    g->setColumnWidth(1, 100);
    g->setColumnWidth(2, 130);
    for (int r = 1; r <= int(entries.size()); ++r) {
        // The first column shows the entry's zero-based number, one less than its row: row 1 shows
        // 0.
        g->setItem(r, 0, new QTableWidgetItem(QString::number(r - 1)));
        g->setItem(r, 1, new QTableWidgetItem(qs(entries[size_t(r - 1)].first)));
        g->setItem(r, 2, new QTableWidgetItem(qs(entries[size_t(r - 1)].second)));
    }
}

// Makes a tab holding a single grid and returns the grid. It starts with one row; fill_map_grid
// sets the size again when there is something to show.
QTableWidget* map_grid(QTabWidget* tabs, const char* sheet, const char* caption, const char* name, int cols)
{
    auto* w = named(new QWidget(tabs), "TTabSheet", sheet);
    tabs->addTab(w, caption);
    auto* g = named(new QTableWidget(1, cols, w), "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    (new QVBoxLayout(w))->addWidget(g);
    return g;
}

// A control on a tool bar is shown and hidden through its action: the bar shows the
// widget of a visible action again at its next layout.
void set_tool_control_visible(QToolBar* bar, QWidget* w, bool on)
{
    // Searches the bar for the action that carries this widget. A widget that is not on the bar
    // falls through to the last line and is shown or hidden directly.
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == w) {
            a->setVisible(on);
            return;
        }
    w->setVisible(on);
}

} // namespace scope_pages_tools

using namespace scope_pages_tools;

// ---------------- fine tune ----------------

bool TScope_Page_FineTune_F::UI_Get_Fine_Tune_Settings()
{
    // Stores the page's settings in the worker's FineTune. It reports trouble by exception and not
    // by returning false, and settings read before the bad one have been stored by then.
    if (!pScope_Worker) fail_with("The fine-tune page is not bound to a capture!");
    DRAW_FINE_TUNE_PROPERTY& ft = pScope_Worker->FineTune;
    ft.bEnable = cbFineTune->isChecked();
    // The offset is taken even when fine tuning is off, so a bad offset is refused in that state
    // too.
    ft.nMoveOffset = integer_of(edShiftOffset);
    // With fine tuning off, the zoom settings and the channel selection keep their earlier values.
    if (!ft.bEnable) return true;
    ft.nZoomMultiple = integer_of(edZoomMultiple);
    ft.bOnlyZoomTime = ckByTime->isChecked();
    ft.bOnlyZoomValue = ckByValue->isChecked();
    for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
        // The list and CH_Props are sized elsewhere, by UI_Show_Fine_Tune_CH_CheckBox_Items and
        // Ensure_Fine_Tune_Items, so both are checked against the channel count before use. With 8
        // channels and a list of 4, the loop stops at index 4.
        if (size_t(i) >= ft.CH_Props.size() || i >= chklistFineTune->count())
            fail_with("List index out of bounds (" + std::to_string(i) + ")");
        ft.CH_Props[size_t(i)].bSelected = chklistFineTune->item(i)->checkState() == Qt::Checked;
    }
    return true;
}

// Gives 200 for text that is not a number, where UI_Get_Fine_Tune_Settings would raise an
// exception.
int32_t TScope_Page_FineTune_F::UI_Get_Shift_Offset() const { return MyStrToInt(ss(edShiftOffset->text()), 200); }

// Gives the channels the same sample range as a base channel, which is the first one ticked in the
// list. Further ticks have no effect.
void TScope_Page_FineTune_F::btTimeTuneClick()
{
    int32_t base = -1;
    for (int i = 0; i < chklistFineTune->count(); ++i)
        if (chklistFineTune->item(i)->checkState() == Qt::Checked) {
            base = i;
            break;
        }
    // The worker is tested first because the later tests use it. Having nothing ticked, a tick
    // beyond the channel count and an empty channel slot lead to the same message.
    if (!pScope_Worker || base < 0 || base >= pScope_Worker->Get_CH_Count() || !pScope_Worker->Get_CH(base)) {
        MyShowMessage(msg(121, "Please select one Channel to be a base!"), "");
        return;
    }
    CSCOPE_WORKER& w = *pScope_Worker;
    // Comes before the first change, while the channels still hold the ranges about to be
    // replaced.
    w.Push_View_Record();
    const CSCP_CHITEM_II& b = *w.Get_CH(base);
    // Copied to locals because b refers to one of the channels that the loop below writes to.
    const int32_t start = b.start, end = b.end;
    for (int32_t i = 0; i < w.Get_CH_Count(); ++i)
        if (CSCP_CHITEM_II* ch = w.Get_CH(i)) {
            ch->start = start;
            ch->end = end;
        }
    if (pScope_Form) pScope_Form->DrawDSPData(DRAW_ALL);
}

// Takes the ranges typed into the grid, undoing the conversion made by UI_Show_Fine_Tune_Settings.
// At a period of 0.5 ms, a start cell of 200 becomes index 400; with a Scaler of 0.25, a max cell
// of 100 becomes 400.
void TScope_Page_FineTune_F::btnAssignRange1Click()
{
    if (!pScope_Worker) return;
    CSCOPE_WORKER& w = *pScope_Worker;
    w.Push_View_Record();
    for (int32_t i = 0; i < w.Get_CH_Count(); ++i) {
        CSCP_CHITEM_II* ch = w.Get_CH(i);
        if (!ch) continue;
        // Row 0 is the heading row, so channel 0 is read from row 1.
        const int r = i + 1;
        // The four values are collected in locals first, so a channel is not touched until its
        // entire row has been read.
        int32_t start = 0, end = 0;
        double hi = 0.0, lo = 0.0;
        // The row is taken whole or not at all; the rows before a refused one stay taken.
        if (r >= strgFineTune->rowCount() || !index_quotient(cell_text(strgFineTune, r, 1), ch->dHZ_Tms, start) ||
            !index_quotient(cell_text(strgFineTune, r, 2), ch->dHZ_Tms, end) ||
            !quotient(cell_text(strgFineTune, r, 3), ch->Scaler, hi) ||
            !quotient(cell_text(strgFineTune, r, 4), ch->Scaler, lo)) {
            MyShowMessage(msg(39, "Input error!"), "");
            return;
        }
        ch->start = start;
        ch->end = end;
        ch->Max = hi;
        ch->min = lo;
    }
    if (pScope_Form) pScope_Form->DrawDSPData(DRAW_ALL);
}

// ---------------- gap patching ----------------

void TScope_Page_Interpolation_F::rgRepDrawWayClick()
{
    // The settings have to reach the worker before the redraw uses them. The result is not needed
    // here: the drawing option is stored even when the fill value cannot be read.
    UI_Get_Gap_Draw_Info();
    if (pScope_Form) pScope_Form->DrawDSPData(DRAW_ALL);
}

// Lists the patched points of the first four channels in the memo. Lines are appended, so the
// output of earlier clicks stays above the new one.
void TScope_Page_Interpolation_F::bbFindRepPointClick()
{
    if (!pScope_Worker) return;
    std::vector<std::string> lines;
    {
        // The guard lives only in this inner block. The lines are gathered while it is held, and
        // the slower work of filling the memo happens after its release.
        Scope_Queue_Read_Guard guard(pScope_Worker, pDevice ? pDevice->Get_Comm() : nullptr);
        for (int32_t c = 0; c < 4; ++c) {
            const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(c);
            // Only channels that are shown count here, whereas the other two buttons of this page
            // go by Used.
            if (!ch || !ch->Show || !ch->DataQue) continue;
            for (std::string& l : Scope_Patch_Point_Lines(*ch->DataQue, c + 1, ch->dHZ_Tms)) lines.push_back(std::move(l));
        }
    }
    for (const std::string& l : lines) Memo3->appendPlainText(qs(l));
}

// Replaces the samples of the used channels among the first four by differences. The queues are
// changed in place, as the stMinusInf label tells the user, so a second click works on the result
// of the first.
void TScope_Page_Interpolation_F::bbMinusPointClick()
{
    // The receive thread writes these queues while a capture runs.
    if (!pScope_Worker || (pScope_Form && pScope_Form->Is_Scope_Running())) return;
    Scope_Queue_Read_Guard guard(pScope_Worker, pDevice ? pDevice->Get_Comm() : nullptr);
    for (int32_t c = 0; c < 4; ++c) {
        CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(c);
        if (ch && ch->Used && ch->DataQue) Scope_Forward_Differences(*ch->DataQue);
    }
}

void TScope_Page_Interpolation_F::bbShowPointsClick()
{
    if (!pScope_Worker) return;
    // Held for the length of the walk, since the channel queues are read directly.
    Scope_Queue_Read_Guard guard(pScope_Worker, pDevice ? pDevice->Get_Comm() : nullptr);
    for (int32_t c = 0; c < 4; ++c) {
        const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(c);
        if (!ch || !ch->Used || !ch->DataQue) continue;
        // The lines went to a developer trace that keeps nothing; only the walk remains.
        (void)Scope_View_Point_Lines(*ch->DataQue, c + 1, ch->start, ch->end);
    }
}

// ---------------- stop condition ----------------

void TScope_Page_StopCondition_F::rgbB3BClick()
{
    // Entry 1 selects type 552; entry 0, or no entry at all, selects 551.
    if (pScope_Worker) pScope_Worker->SetScpType(rgbB3B->ItemIndex() == 1 ? 552 : 551);
}

void TScope_Page_StopCondition_F::btnLostPackClick()
{
    // The number is assigned and not added, so this line leaves it at 1 however often the button
    // is clicked.
    if (pScope_Worker && pScope_Worker->pDecoder) pScope_Worker->pDecoder->nDropPktNum = 1;
}

// ---------------- low-rate scope ----------------

void TScope_Page_SP_Funt_F::cbxLowScpClick()
{
    // Ticking the box leads to the low-rate layout only if the device can run it; otherwise the
    // tick is taken back and the reason shown. Unticking restores the normal layout. Without a
    // scope window only the group box follows the tick.
    const bool on = cbxLowScp->isChecked();
    gbxLowScp->setVisible(on);
    if (!pScope_Form) return;
    if (!on) {
        pScope_Form->UI_Form_View_None_LowRateScope();
        return;
    }
    if (pDevice && pDevice->Can_Run_Low_Scope()) {
        pScope_Form->UI_Form_View_LowRateScope();
        return;
    }
    // setChecked does not emit clicked, so this handler is not entered again, and the group box
    // has to be hidden by hand.
    cbxLowScp->setChecked(false);
    gbxLowScp->setVisible(false);
    MyShowMessage(IniCfg::Get_Msg("Global value", 111,
                                  "It doesn't support the Scope function for the currently connected COM port!") +
                      "   \n" + "The Baud of Low-rate Scope must be 115200!",
                  "");
}

// Handles one timer tick: it reads a frame from the device, checks its label, puts the samples
// into the channel queues and tells the window once enough have arrived. An exception ends only
// the current tick; it is logged, and the next tick tries again.
void TScope_Page_SP_Funt_F::Timer_LOW_SCPTimer()
{
    LOW_SCOPE_TIMER_STATE& st = Low_Scope_Timer_State;
    // A tick that arrives while an earlier one is still being handled only logs a line. Reading
    // twice at once would mix up the label and sample counters.
    if (st.bBusy) {
        Add_Msg_Time("Reading...");
        return;
    }
    // Must be cleared on the way out, or later ticks would do nothing. That is why everything
    // after it runs inside the try block and the flag is reset behind the handler.
    st.bBusy = true;
    try {
        // Done on the first tick only, so both times start from the same value.
        if (!st.bStamped) {
            st.nFirstTick = st.nSecondTick = platform::tick_count();
            st.bStamped = true;
        }
        // Checked inside the try block, so a missing object is logged and the busy flag is still
        // cleared.
        if (!pDevice || !pScope_Worker || !pScope_Form) fail_with("The low-rate Scope page is not bound to a device!");
        BASE_COMM* link = pDevice->Get_Comm();
        if (!link) fail_with("COM object is not set!");
        uint8_t frame[LOW_SCOPE_FRAME_SIZE] = {};
        if (link->Read_Low_Scope(uint8_t(link->ComInf.nStat & 0xFF), 0, LOW_SCOPE_FRAME_SIZE, frame)) {
            ++st.nRecvCount;
            const uint8_t label = frame[0];
            // The label is one byte and wraps, so the expected value is cut to a byte as well:
            // after 255 comes uint8_t(256), which is 0. After 7, a label of 9 is reported as a
            // loss.
            if (label != uint8_t(st.nPrevLabel + 1))
                Add_Msg_Time("Data Packet Lost! Pre_Label=" + std::to_string(st.nPrevLabel) +
                             ", Now_Label=" + std::to_string(label));
            // Stored even after a loss, so a gap is reported once and counting goes on from the
            // new label.
            st.nPrevLabel = label;
            CSCP_CHITEM_II* ch[LOW_SCOPE_CHANNELS] = {};
            bool used[LOW_SCOPE_CHANNELS] = {}, b32[LOW_SCOPE_CHANNELS] = {};
            for (int c = 0; c < LOW_SCOPE_CHANNELS; ++c) {
                ch[c] = pScope_Worker->Get_CH(c);
                // A channel takes part only if it exists, is in use and has a queue. The push loop
                // below relies on this and does not test the pointers again.
                used[c] = ch[c] && ch[c]->Used && ch[c]->DataQue;
                b32[c] = used[c] && ch[c]->Is_32bit();
            }
            double v[LOW_SCOPE_SETS * LOW_SCOPE_CHANNELS];
            const int n = TLowScopeThread::Unpack_Timer_Frame(frame, sizeof frame, used, b32, v);
            // The values lie packed, set after set, with no places for unused channels, so k moves
            // on only for used ones. With channels 0 and 2 in use, v[0] goes to channel 0, v[1] to
            // channel 2 and v[2] to channel 0 again.
            int k = 0;
            for (int set = 0; set < LOW_SCOPE_SETS && k < n; ++set)
                for (int c = 0; c < LOW_SCOPE_CHANNELS; ++c)
                    if (used[c]) ch[c]->DataQue->Push(v[k++]);
            st.bDataStarted = true;
            // Counts sample sets and not single values: a frame adds the same amount whether one
            // channel is in use or several.
            st.nSampleCount += LOW_SCOPE_SETS;
        } else if (pScope_Form->StatusPanel[1]) {
            // A failed read shows the link's error text in the status panel. The sample count
            // stays as it was, so samples from earlier frames are still announced.
            pScope_Form->StatusPanel[1]->setText(status_line(link->Get_Err_Words()));
        }
        // A notice only with samples to tell of, whatever threshold the capture set.
        if (st.nSampleCount > 0 && st.nSampleCount >= pScope_Worker->nLowRateNotifySize) {
            platform::post(pScope_Form->Handle(), WM_COMM_SCOPE_MSG, LOW_SCOPE_DATA_NOTICE, st.nSampleCount);
            // Starts again from zero, so a notice covers only the samples since the one before it.
            // With a threshold of 0, each frame that is read leads to a notice.
            st.nSampleCount = 0;
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
    st.bBusy = false;
}

// Switches the window to the low-rate layout; UI_Form_View_None_LowRateScope switches it back.
void TScopeVel_F::UI_Form_View_LowRateScope()
{
    // Selected before the other page is hidden, so the page about to disappear is not the current
    // one.
    PageControl2->setCurrentWidget(tbProper);
    UI_Hide_CH5_8_Page();
    set_tool_control_visible(ToolBar1, cmbSampleRate, false);
    if (pPage_SP_Funt) pPage_SP_Funt->gbxLowScp->show();
}

void TScopeVel_F::UI_Form_View_None_LowRateScope()
{
    // Captures this function's name and this very line, which the log message below prints. Moved
    // into a helper, it would report the helper instead.
    const std::source_location here = std::source_location::current();
    Add_Msg_Time(std::string("Enter ") + std::string(ErrMsg::Function_Name(here.function_name())) + "():#L" +
                 std::to_string(here.line()));
    ErrMsg::Log_Err(200, "Enter ", ErrMsg::Name_At::First);
    // Both the page and its tab are made visible again, and the sample rate box returns through
    // its tool bar action.
    tsCH5_8->setVisible(true);
    PageControl2->setTabVisible(PageControl2->indexOf(tsCH5_8), true);
    set_tool_control_visible(ToolBar1, cmbSampleRate, true);
    if (pPage_SP_Funt) pPage_SP_Funt->gbxLowScp->hide();
    // One pixel wider, so that the tool bar lays its items out again.
    ToolBar1->resize(ToolBar1->width() + 1, ToolBar1->height());
}

// Opens the XY chart's tool form and then the parameter dialog for the linked device. An exception
// from a step ends the sequence and is logged without a message box.
void TScopeVel_F::tbXY_ChartClick()
{
    try {
        UI_Set_XY_Chart_Tab_Visible(false);
        Open_Scope_Tool_Form(3);
        // Tested only now, after the tool form has been opened, so the form is already there when
        // a missing dialog is reported.
        if (!ParaM_Form_F) fail_with("The parameter dialog is not ready!");
        // Lives on the stack and is passed by address, so it is valid only until OpenParaDlg
        // returns.
        ST_PARA_DLG_OPT opt;
        opt.pDevice = Dev();
        // What the dialog's file page answers is its own business; the window goes on.
        (void)ParaM_Form_F->OpenParaDlg(702, &opt);
    } catch (const std::exception& e) {
        // Whichever step failed, drawing is enabled again before the error is logged.
        bEnable_Draw = true;
        Add_Msg_Time(std::string("XY failed! :") + e.what());
    }
}

// The tool form is opened before the channel frames are created. A failure in either step is shown
// to the user in the detail dialog.
void TScopeVel_F::btnCHSettingsClick()
{
    try {
        Open_Scope_Tool_Form(5);
        UI_Create_CH_Frame_List_Horizontally();
    } catch (const std::exception& e) {
        Dlg_Msg_Detail_Info(e.what(), "");
    }
}

// ---------------- address map ----------------

TScope_Page_MapAdr_F::TScope_Page_MapAdr_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_MapAdr_F", "Scope_Page_MapAdr_F");
    auto* l = new QVBoxLayout(this);
    Button14 = named(new QPushButton("Show", this), "TButton", "Button14");
    l->addWidget(Button14);
    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    strgListByName = map_grid(PageControl1, "TabSheet1", "ListByName", "strgListByName", 3);
    strgListByAddr = map_grid(PageControl1, "TabSheet2", "ListByAddr", "strgListByAddr", 3);
    StrGridPara = map_grid(PageControl1, "TabSheet3", "TabPara", "StrGridPara", 2);
    l->addWidget(PageControl1, 1);
    connect(Button14, &QPushButton::clicked, this, [this] { Button14Click(); });
}

// Extends the base linking by picking up the window's address map. The page does not own the map:
// the pointer is valid only as long as the window, and linking with a null window clears it.
bool TScope_Page_MapAdr_F::Setup_Link_Device(DEVICE_APP* device, TScopeVel_F* form)
{
    TScope_Page_Base_F::Setup_Link_Device(device, form);
    pAddr_Map = form ? &form->Get_Addr_Map() : nullptr;
    return true;
}

// Fills the name and address lists from the map. They are rebuilt on each click, so a map loaded
// later appears after the next one.
void TScope_Page_MapAdr_F::Button14Click()
{
    // The map object can exist before its contents are loaded, so both the pointer and the flag
    // are tested.
    if (!pAddr_Map || !pAddr_Map->bMapLoaded) {
        MyShowMessage("Not exist the MAP!", "");
        return;
    }
    fill_map_grid(strgListByName, pAddr_Map->pNameList.get());
    fill_map_grid(strgListByAddr, pAddr_Map->pAddrList.get());
}

// ---------------- debug ----------------

TScope_Page_Debug_F::TScope_Page_Debug_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_Debug_F", "Scope_Page_Debug_F");
    auto* l = new QVBoxLayout(this);
    // Creates a button and adds it to the layout at once, so the order of the calls is the order
    // on the page. The lambda refers to the constructor's locals and is used only within it.
    auto button = [&](const char* name, const char* text) {
        auto* b = named(new QPushButton(text, this), "TButton", name);
        l->addWidget(b);
        return b;
    };
    Button9 = button("Button9", "Show CH List");
    Button12 = button("Button12", "clear all VCH");
    Button15 = button("Button15", "...");
    Button16 = button("Button16", "Show File Content");
    Button1 = button("Button1", "Convert SCP FV2 files to text fiels");
    Button3 = button("Button3", "Convert SCP FV1 files to text fiels");
    Edit5 = named(new QLineEdit(this), "TEdit", "Edit5");
    l->addWidget(Edit5);
    l->addStretch();
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Logs the graph rectangle and the worker's debug text, then offers to save the configuration as
// CSV. The logging comes first, so cancelling the file prompt loses only the file.
void TScope_Page_Debug_F::Button9Click()
{
    if (!pScope_Form || !pScope_Worker) return;
    const Scope_Rect& rc = pScope_Form->Graph_Scope.SCRLOC;
    char buf[160];
    std::snprintf(buf, sizeof buf, "graphScp.SCRLOC(L, R, T, B)=(%d, %d, %d, %d)", int(rc.L), int(rc.R), int(rc.T),
                  int(rc.B));
    Add_Msg_Time(buf);
    ErrMsg::Log_Trace(pScope_Worker->Show_Debug_Info());
    const QString file = prompt().save_file_name(pScope_Form, QString(), "MyScopeConfig.csv", QString());
    if (file.isEmpty()) return;
    if (!pScope_Worker->HLT_Config.save_as_csv_file(std::filesystem::path(ss(file))))
        MyShowMessage("Failed to save the file!", ss(file));
}

void TScope_Page_Debug_F::Button12Click()
{
    if (!pScope_Worker) return;
    // The channels are freed before the frame list is shown again, so that the list is built from
    // what remains.
    pScope_Worker->Free_All_VCH();
    if (pScope_Form) pScope_Form->UI_Show_VCH_Frame_List();
}

void TScope_Page_Debug_F::Button1Click()
{
    // The scope window is the parent of the prompt when there is one, otherwise this page. The
    // cast gives both branches the same pointer type.
    const QString file = prompt().open_file_name(pScope_Form ? static_cast<QWidget*>(pScope_Form) : this, QString(),
                                                 QString(), "Scope File [ *.scp ] (*.scp);;All (*)");
    if (file.isEmpty()) return;
    CScope_File_FV2001 f;
    const std::string name = ss(file);
    // The output lies beside the source, with the suffix added to the complete name: run1.scp
    // becomes run1.scp-fmt.txt.
    MyShowMessage(f.Convert_Scope_FV2001_To_Text(name, name + "-fmt.txt") ? "OK"
                                                                          : "Convert_Scope_FV2001_To_Text() failed!",
                  "");
}

// Works like Button1Click but reads the file with the FV1 class; the output name is formed in the
// same way.
void TScope_Page_Debug_F::Button3Click()
{
    const QString file = prompt().open_file_name(pScope_Form ? static_cast<QWidget*>(pScope_Form) : this, QString(),
                                                 QString(), "Scope File [ *.scp ] (*.scp);;All (*)");
    if (file.isEmpty()) return;
    Scope_File_FV1 f;
    const std::string name = ss(file);
    MyShowMessage(f.Convert_Scope_FV1002_To_Text(name, name + "-fmt.txt") ? "OK"
                                                                          : "Convert_Scope_FV1002_To_Text() failed!",
                  "");
}
