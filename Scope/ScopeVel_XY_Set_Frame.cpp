// The settings frame of one X-Y chart set.
#include "Scope/ScopeVel_XY.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

using namespace scopevel;
using namespace scopevel_xy;

namespace {

// A colour panel's click: the frame watches its release.
class Click_Filter : public QObject {
public:
    // The filter is a child of the QObject passed as parent, so it and the captures in fn_ last
    // until that parent is destroyed and need no delete of their own.
    Click_Filter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The release of any mouse button counts as a click. Returning true consumes that event,
        // so the watched widget does not get it; every other event passes on untouched.
        if (e->type() != QEvent::MouseButtonRelease) return false;
        fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

} // namespace

// Builds the rows from top to bottom, connects the handlers, then runs the enable handler once so
// that the rows agree with the unchecked box. The widgets are owned by their Qt parents, and the
// members are plain pointers into that tree.
TScope_XYChart_CH_UI_Frame::TScope_XYChart_CH_UI_Frame(QWidget* owner) : QWidget(owner)
{
    // The rows follow the frame's width (the tab's), and the frame is as high as its
    // shown rows want.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FlowPanel1 = named(new QWidget(this), "TFlowPanel", "FlowPanel1");
    outer->addWidget(FlowPanel1);
    auto* flow = new QVBoxLayout(FlowPanel1);
    flow->setContentsMargins(1, 1, 1, 1);
    flow->setSpacing(1);
    flow->setAlignment(Qt::AlignTop);
    // Each row is a direct child of FlowPanel1. Fold relies on this, as it walks those children to
    // find what to hide.
    auto row = [&](const char* name) {
        auto* r = named(new QWidget(FlowPanel1), "TPanel", name);
        auto* l = new QHBoxLayout(r);
        l->setContentsMargins(0, 0, 0, 0);
        flow->addWidget(r);
        return r;
    };
    // Fields narrow enough that the two of a range row share the tab's width.
    auto edit = [](QWidget* parent, const char* name, const char* text) {
        auto* e = named(new QLineEdit(text, parent), "TEdit", name);
        e->setMinimumWidth(40);
        // Ignored makes the layout disregard the text's own width, so a long number cannot push
        // the row wider than the tab.
        e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        return e;
    };
    auto value = [](QWidget* parent, const char* name) {
        auto* l = named(new QLabel("0", parent), "TStaticText", name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Colours here hold red in the lowest byte, then green, then blue, so 0x808000 is red 0,
        // green 128, blue 128: a teal.
        Paint_Panel(l, 0x808000);
        return l;
    };
    QWidget* r1 = row("palRow1");
    // Kept as a member because Fold must leave this row showing; otherwise the enable box itself
    // would vanish with the others.
    palRow1 = r1;
    cbxEnable = named(new QCheckBox("Enable Set##", r1), "TCheckBox", "cbxEnable");
    paXYChart = named(new QLabel(r1), "TPanel", "paXYChart");
    paXYChart->setFixedSize(40, 18);
    // With red in the lowest byte, 0x00FFFF is red 255, green 255, blue 0, so a new set starts out
    // yellow.
    Paint_Panel(paXYChart, 0x00FFFF);
    paXYChart->installEventFilter(new Click_Filter(this, [this] { paXYChartClick(); }));
    r1->layout()->addWidget(cbxEnable);
    r1->layout()->addWidget(paXYChart);

    const QStringList items{"CH[1]", "CH[2]", "CH[3]", "CH[4]"};
    // Builds a channel row and the range row below it for one axis. The widget pointers come in by
    // reference so that the members themselves are filled, and the range row is returned for a
    // caller that has to hide it later.
    auto axis_rows = [&](const char* row_ch, const char* row_range, QComboBox*& cmb, const char* cmb_name,
                         QLabel*& val, const char* val_name, QLineEdit*& start, const char* start_name,
                         QLineEdit*& end, const char* end_name, int sel, const char* label) {
        QWidget* r = row(row_ch);
        cmb = named(new QComboBox(r), "TComboBox", cmb_name);
        cmb->addItems(items);
        cmb->setCurrentIndex(sel);
        val = value(r, val_name);
        r->layout()->addWidget(new QLabel(label, r));
        r->layout()->addWidget(cmb);
        r->layout()->addWidget(val);
        QWidget* rr = row(row_range);
        // The exact text "0" also marks an end field as not yet filled: cbxEnableClick replaces it
        // with the capture length, while a text such as "0.0" would be left alone.
        start = edit(rr, start_name, "0");
        end = edit(rr, end_name, "0");
        rr->layout()->addWidget(new QLabel("range", rr));
        rr->layout()->addWidget(start);
        rr->layout()->addWidget(new QLabel("~", rr));
        rr->layout()->addWidget(end);
        rr->layout()->addWidget(new QLabel("ms", rr));
        return rr;
    };
    // Only the X range row is kept, because Adjust_UI_XY_Layout takes it away; the Y range then
    // serves both axes.
    palRow3 = axis_rows("palRow2", "palRow3", cmbCH_X, "cmbCH_X", stCH_Val_X, "stCH_Val_X", edChartStart_X,
                        "edChartStart_X", edChartEnd_X, "edChartEnd_X", 0, "X : ");
    // Index 1 preselects CH[2], so a new set plots CH[2] against CH[1] rather than a channel
    // against itself.
    axis_rows("palRow4", "palRow5", cmbCH_Y, "cmbCH_Y", stCH_Val_Y, "stCH_Val_Y", edChartStart_Y, "edChartStart_Y",
              edChartEnd_Y, "edChartEnd_Y", 1, "Y : ");

    PageControl1 = named(new QTabWidget(FlowPanel1), "TPageControl", "PageControl1");
    flow->addWidget(PageControl1);
    // The page is created without a parent; addTab hands it to the tab widget, which owns it from
    // then on.
    auto* off = new QWidget;
    auto* lo = new QHBoxLayout(off);
    btAlignStartEnd = named(new QPushButton("Align", off), "TButton", "btAlignStartEnd");
    bbSetXYchatSE = named(new QPushButton("Draw", off), "TBitBtn", "bbSetXYchatSE");
    lo->addWidget(btAlignStartEnd);
    lo->addWidget(bbSetXYchatSE);
    PageControl1->addTab(off, "Offline draw");
    auto* on = new QWidget;
    auto* lon = new QVBoxLayout(on);
    auto range_row = [&](const char* caption, QLineEdit*& a, const char* an, const char* at, QLineEdit*& b,
                         const char* bn, const char* bt) {
        auto* r = new QWidget(on);
        auto* l = new QHBoxLayout(r);
        l->setContentsMargins(0, 0, 0, 0);
        a = edit(r, an, at);
        b = edit(r, bn, bt);
        l->addWidget(new QLabel(caption, r));
        l->addWidget(a);
        l->addWidget(new QLabel("~", r));
        l->addWidget(b);
        lon->addWidget(r);
    };
    // The preset limits are the full span of a signed 16-bit value, for both axes.
    range_row("X range", Edit1, "Edit1", "-32768", Edit2, "Edit2", "32767");
    range_row("Y range", Edit3, "Edit3", "-32768", Edit4, "Edit4", "32767");
    auto* rb = new QWidget(on);
    auto* lb = new QHBoxLayout(rb);
    lb->setContentsMargins(0, 0, 0, 0);
    cbxDrawArrow = named(new QCheckBox("Draw arrow", rb), "TCheckBox", "cbxDrawArrow");
    cbxDrawArrow->setChecked(true);
    // Despite its name this is the button that fits the on-line range. The arrow option is the
    // check box cbxDrawArrow, and the two click handlers are named after the widgets in the same
    // way.
    ckbxDrawArrow = named(new QPushButton("Auto Adjust", rb), "TButton", "ckbxDrawArrow");
    btnSetOnlineDraw = named(new QPushButton("set draw", rb), "TButton", "btnSetOnlineDraw");
    lb->addWidget(cbxDrawArrow);
    lb->addWidget(ckbxDrawArrow);
    lb->addWidget(btnSetOnlineDraw);
    lon->addWidget(rb);
    PageControl1->addTab(on, "Online draw");

    // Qt emits clicked for a user's click but not for setChecked. Code that changes the enable box
    // itself must call cbxEnableClick as well, or the rows stay folded or open as they were.
    connect(cbxEnable, &QCheckBox::clicked, this, [this] { cbxEnableClick(); });
    connect(bbSetXYchatSE, &QPushButton::clicked, this, [this] { bbSetXYchatSEClick(); });
    connect(btnSetOnlineDraw, &QPushButton::clicked, this, [this] { btnSetOnlineDrawClick(); });
    connect(ckbxDrawArrow, &QPushButton::clicked, this, [this] { ckbxDrawArrowClick(); });
    connect(cbxDrawArrow, &QCheckBox::clicked, this, [this] { cbxDrawArrowClick(); });

    // The box starts unchecked, so this folds the new frame to its first row and gives it its
    // first height.
    cbxEnableClick();
}

// Recomputes the fixed height from the rows that are showing. It has to run after each change of
// row visibility, since a fixed height does not follow the layout by itself.
void TScope_XYChart_CH_UI_Frame::Fit_Height()
{
    // Drops the cached size hint first; the old one could still count rows that have just been
    // hidden or shown.
    FlowPanel1->layout()->invalidate();
    FlowPanel1->layout()->activate();
    const int h = FlowPanel1->layout()->sizeHint().height();
    FlowPanel1->setFixedHeight(h);
    setFixedHeight(h);
}

// Common end of the catch blocks: the text goes to the error log, the message pane and the
// last-message text. It opens no box, so a caller that wants one shows it separately.
void TScope_XYChart_CH_UI_Frame::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(404, text, ErrMsg::Name_At::First, where);
    Add_Msg_Time(text);
    ErrMsg::Last_Msg_Text = text;
}

void TScope_XYChart_CH_UI_Frame::Set_XY_Set_Index(int32_t n)
{
    // The index counts from 0 and the caption from 1, so index 0 reads "Enable Set[1]". The sum is
    // made in 64 bits so that the largest index cannot overflow.
    nSetIdx = n;
    cbxEnable->setText(qs("Enable Set[" + std::to_string(int64_t(n) + 1) + "]"));
}

// Takes the X range row and the Align button out of the frame for layouts where one time range
// serves both axes. The hidden fields still exist and are still read and written by the range
// methods.
bool TScope_XYChart_CH_UI_Frame::Adjust_UI_XY_Layout()
{
    palRow3->hide();
    btAlignStartEnd->hide();
    // Hidden for good: a folded frame does not bring them back when it opens.
    std::erase(vFolded_Rows, palRow3);
    Fit_Height();
    return true;
}

CSCOPE_WORKER* TScope_XYChart_CH_UI_Frame::Get_Scope_Worker() const
{
    return pScope_Form ? pScope_Form->Get_Scope_Worker() : nullptr;
}

// Refills both channel lists from the worker: real channels first, then the virtual ones. The
// captions matter beyond display, because UI_Get_CH finds the channel again by parsing them.
bool TScope_XYChart_CH_UI_Frame::UI_Show_CH_Source()
{
    try {
        CSCOPE_WORKER* w = Get_Scope_Worker();
        if (!w) throw platform::app_error("The scope worker is NULL!");
        // Saved before clear, which resets the current index. The choice is restored by position,
        // not by caption; a position past the end of the new list leaves nothing selected.
        const int sx = cmbCH_X->currentIndex(), sy = cmbCH_Y->currentIndex();
        cmbCH_X->clear();
        cmbCH_Y->clear();
        QStringList names;
        // A used channel without samples beside channels that hold some (a file that holds
        // fewer channels than its scope type) is no source: a set on it would draw nothing.
        const auto held = [](const CSCP_CHITEM_II* ch) {
            return ch->DataQue && ch->DataQue->bAllocated ? ch->DataQue->nCount.load(std::memory_order_acquire) : 0;
        };
        // First pass: does any used channel hold samples? If CH[1] and CH[2] do and CH[3] does
        // not, only the first two are listed. Before a run, when none does, every used channel is
        // listed so that a set can still be prepared.
        bool any_held = false;
        for (int32_t i = 0; i < w->Get_CH_Count(); ++i)
            if (const CSCP_CHITEM_II* ch = w->Get_CH(i); ch && ch->Used && held(ch) > 0) any_held = true;
        for (int32_t i = 0; i < w->Get_CH_Count(); ++i)
            if (const CSCP_CHITEM_II* ch = w->Get_CH(i); ch && ch->Used && (!any_held || held(ch) > 0))
                names << qs("CH[" + std::to_string(i + 1) + "]");
        // Virtual channels are listed whenever they are in use; the sample test above is not
        // applied to them.
        for (uint32_t i = 0; i < w->Get_VCH_Count(); ++i)
            if (const CSCP_CHITEM_II* ch = w->Get_VCH(int32_t(i)); ch && ch->Used)
                names << qs("VCH[" + std::to_string(i + 1) + "]");
        cmbCH_X->addItems(names);
        cmbCH_Y->addItems(names);
        cmbCH_X->setCurrentIndex(sx);
        cmbCH_Y->setCurrentIndex(sy);
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
        MyShowMessage("Showing XY-Axis List failed!", e.what());
    }
    return false;
}

// Turns the selected caption back into a channel; axis 0 is X and 1 is Y. Returns null after a
// message when the caption names no channel, so callers have to test the result.
CSCP_CHITEM_II* TScope_XYChart_CH_UI_Frame::UI_Get_CH(int32_t axis)
{
    try {
        if (axis != 0 && axis != 1) throw platform::app_error("Please select a correct CH!");
        const std::string text = ss((axis == 0 ? cmbCH_X : cmbCH_Y)->currentText());
        const size_t open = text.find('['), close = text.find(']');
        CSCP_CHITEM_II* ch = nullptr;
        CSCOPE_WORKER* w = Get_Scope_Worker();
        if (w && open != std::string::npos && close != std::string::npos && close > open) {
            // Captions count from 1 and the worker from 0: "CH[3]" gives index 2. Text that is no
            // number yields 0, hence -1, which the next test rejects.
            const int index = MyStrToInt(text.substr(open + 1, close - open - 1), 0) - 1;
            // The search is for "VCH" because "CH" occurs in both kinds of caption: "VCH[2]" goes
            // to Get_VCH(1), "CH[2]" to Get_CH(1).
            if (index >= 0) ch = text.find("VCH") != std::string::npos ? w->Get_VCH(index) : w->Get_CH(index);
        }
        if (!ch) MyShowMessage("Find CH-X is NULL!", "");
        return ch;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return nullptr;
}

// Writes a range in ms into the fields of one axis. Fifteen significant digits keep the text close
// enough to the double that reading it back loses nothing visible.
bool TScope_XYChart_CH_UI_Frame::UI_Set_Start_End_Time(int32_t axis, double start, double end)
{
    try {
        if (axis != 0 && axis != 1) throw platform::app_error("Please select a correct CH!");
        (axis == 0 ? edChartStart_X : edChartStart_Y)->setText(QString::number(start, 'g', 15));
        (axis == 0 ? edChartEnd_X : edChartEnd_Y)->setText(QString::number(end, 'g', 15));
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

// Reads a range in ms from the fields of one axis. The values count only when it returns true: if
// the end field fails to convert, start has already been overwritten.
bool TScope_XYChart_CH_UI_Frame::UI_Get_Start_End_Time(int32_t axis, double& start, double& end)
{
    try {
        if (axis != 0 && axis != 1) throw platform::app_error("Please select a correct CH!");
        start = MyStrToFloat(ss((axis == 0 ? edChartStart_X : edChartStart_Y)->text()));
        end = MyStrToFloat(ss((axis == 0 ? edChartEnd_X : edChartEnd_Y)->text()));
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

void TScope_XYChart_CH_UI_Frame::UI_Show_XY_Values(int32_t x, int32_t y)
{
    stCH_Val_X->setText(QString::number(double(x), 'g', 15));
    stCH_Val_Y->setText(QString::number(double(y), 'g', 15));
}

// Copies the frame's settings into a chart: channels, time range, extremes, link state and colour.
// Both channels must resolve and all four range fields must convert, the X ones too even when
// their row is hidden; otherwise it reports the error and returns false.
bool TScope_XYChart_CH_UI_Frame::UI_Get_Setting_To_XYCHART(CCXYCHART* chart)
{
    try {
        if (!chart) throw platform::app_error("XY-Chart object is NULL!");
        chart->bShow = chart->bLinked;
        CSCP_CHITEM_II* x = UI_Get_CH(0);
        CSCP_CHITEM_II* y = UI_Get_CH(1);
        if (!x) throw platform::app_error("CH-X  is NULL");
        if (!y) throw platform::app_error("CH-Y is NULL");
        chart->pCH_X = x;
        chart->pCH_Y = y;
        // The chart is marked as not drawn because its sources may just have changed.
        chart->bDrawn = false;
        double start = 0, end = 0;
        if (!UI_Get_Start_End_Time(0, start, end)) throw platform::app_error("CH-X start/end time error!");
        chart->Set_X_StartEnd_by_ms(start, end);
        // This overwrites start and end, so from here on the Y range is the one that counts.
        if (!UI_Get_Start_End_Time(1, start, end)) throw platform::app_error("CH-Y start/end time error!");
        // Negative limits stand for the whole capture: with a 250 ms capture, -1 ~ -1 becomes 0 ~
        // 250. Without a worker the end becomes 0.
        if (start < 0) start = 0;
        if (end < 0) end = Get_Scope_Worker() ? Get_Scope_Worker()->Get_CH_Time_Length(-1) : 0;
        // The corrected range goes back into the fields of both axes, so what the person sees is
        // what the chart uses.
        UI_Set_Start_End_Time(0, start, end);
        UI_Set_Start_End_Time(1, start, end);
        chart->Set_Y_StartEnd_by_ms(start, end);
        chart->Set_X_StartEnd_by_ms(start, end);
        // Comes after both ranges are set, so that the extremes are looked for with the new limits
        // in place.
        chart->FindMaxMin(false);
        chart->bLinked = chart->bShow = cbxEnable->isChecked();
        chart->clrLine = Get_Set_Color();
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
        MyShowMessage("Failed to get the input of XY-Chart setting!", e.what());
    }
    return false;
}

// Replaces an empty or reversed Y range by one that runs to the end of the capture. With a 250 ms
// capture, 0 ~ 0 becomes 0 ~ 250 and 40 ~ 10 becomes 40 ~ 250. Returns true only when it changed
// the fields; a disabled set is left alone.
bool TScope_XYChart_CH_UI_Frame::Span_Empty_Range_Over_Capture()
{
    CSCOPE_WORKER* w = Get_Scope_Worker();
    if (!w || !cbxEnable->isChecked()) return false;
    double start = 0, end = 0;
    try {
        start = MyStrToFloat(ss(edChartStart_Y->text()));
        end = MyStrToFloat(ss(edChartEnd_Y->text()));
    } catch (const std::exception&) {
        return false;   // a range that is no number is left to the fetch, which reports it
    }
    if (end > start) return false;
    const double length = w->Get_CH_Time_Length(-1);
    // No capture, or a start at or beyond its end, leaves no span to offer, so the fields stay as
    // typed.
    if (!(length > start)) return false;
    return UI_Set_Start_End_Time(1, start, length);
}

// The panel's "color" property is the set's colour store; there is no separate member to keep in
// step. A panel without that property would read as 0, black.
int32_t TScope_XYChart_CH_UI_Frame::Get_Set_Color() const { return paXYChart->property("color").toInt(); }
void TScope_XYChart_CH_UI_Frame::Set_Set_Color(int32_t color) { Paint_Panel(paXYChart, color); }

void TScope_XYChart_CH_UI_Frame::Fold(bool folded)
{
    // Folded, the frame shows its first row alone; opened, the rows it folded come back
    // (rows the layout hides for good stay hidden) and the frame is as high as they want.
    if (!folded) {
        // Only rows that an earlier fold hid are shown again, and the list is then emptied so that
        // the next fold starts afresh.
        for (QWidget* r : vFolded_Rows) r->show();
        vFolded_Rows.clear();
    } else {
        // isHidden asks about the row itself, not whether its parents are on screen, so folding
        // also works while the frame's tab is not visible. Rows already hidden are not recorded,
        // which makes a second fold in a row harmless.
        for (QObject* o : FlowPanel1->children())
            if (auto* r = qobject_cast<QWidget*>(o); r && r != palRow1 && !r->isHidden()) {
                r->hide();
                vFolded_Rows.push_back(r);
            }
    }
    Fit_Height();
}

void TScope_XYChart_CH_UI_Frame::cbxEnableClick()
{
    // Enabled means open, so the fold state is the opposite of the box.
    Fold(!cbxEnable->isChecked());
    if (cbxEnable->isChecked()) {
        if (CSCOPE_WORKER* w = Get_Scope_Worker()) {
            // Fills in the capture length only where the end still reads "0"; an end the person
            // typed survives switching the set off and on.
            const QString len = QString::number(w->Get_CH_Time_Length(-1), 'g', 15);
            for (QLineEdit* e : {edChartEnd_X, edChartEnd_Y})
                if (e->text() == "0") e->setText(len);
        }
    }
    // Sent last, once the fields are filled, so that whatever handles the action finds the
    // finished settings.
    if (pScope_Form) pScope_Form->Notify_XY_Chart_Action(nSetIdx, 11);
}

void TScope_XYChart_CH_UI_Frame::paXYChartClick()
{
    QColorDialog dlg(QColor(Rgb_Of(Get_Set_Color())), this);
    dlg.setObjectName("ColorDialog1");
    // Cancelling the dialog leaves the colour as it was and sends no notice.
    if (prompt().exec_dialog(dlg) != QDialog::Accepted) return;
    const QColor c = dlg.currentColor();
    // Packs the colour with red lowest: red 255, green 128, blue 0 gives 0x0080FF. Get_Set_Color
    // and Rgb_Of work with this same order.
    Set_Set_Color(c.red() | c.green() << 8 | c.blue() << 16);
    if (pScope_Form) pScope_Form->Notify_XY_Chart_Action(nSetIdx, 13);
}

bool TScope_XYChart_CH_UI_Frame::bbSetXYchatSEClick()
{
    try {
        if (pScope_Form) pScope_Form->Notify_XY_Chart_Action(nSetIdx, 11);
        // A range that holds no samples draws nothing: the message pane says why instead
        // of leaving the person at an empty chart (no box: a set is also linked before a
        // run, for its on-line drawing).
        double start = 0, end = 0;
        // Only an enabled set is checked for an empty range, and the Y fields are used because
        // they hold the range for both axes.
        if (cbxEnable->isChecked() && UI_Get_Start_End_Time(1, start, end)) {
            CSCOPE_WORKER* w = Get_Scope_Worker();
            // A length of 0 covers both a missing worker and a worker without data, so one test
            // below handles the two.
            const double length = w && w->Is_CH_Data_Exist() ? w->Get_CH_Time_Length(-1) : 0.0;
            const std::string set = "Set[" + std::to_string(nSetIdx + 1) + "] draws nothing: ";
            const std::string range = Str_Printf("the range %g ~ %g ms", start, end);
            if (!(length > 0.0))
                Add_Msg_Time(set + "there is no capture yet (" + range + "); run the scope or open a scope file.");
            else if (!(end > start) || !(start < length))
                Add_Msg_Time(set + range + " holds no samples of the " + Str_Printf("%g", length) + " ms capture.");
        }
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
        MyShowMessage("Setting error for XY-Chart of Set" + std::to_string(nSetIdx), e.what());
    }
    return false;
}

// Finds the contour worker's chart for this set. It is null without a form, a chart frame or a
// contour worker, so each on-line handler tests it before use.
CCXYCHART* TScope_XYChart_CH_UI_Frame::Online_Chart() const
{
    if (!pScope_Form || !pScope_Form->XY_Chart_Frame()) return nullptr;
    CSCOPE_CONTOUR_WORKER* cw = pScope_Form->Get_Contour_Worker();
    return cw ? cw->Get_XY_Chart(nSetIdx) : nullptr;
}

void TScope_XYChart_CH_UI_Frame::btnSetOnlineDrawClick()
{
    if (!pScope_Form || !pScope_Form->XY_Chart_Frame()) return;
    try {
        // Every field is read before anything changes: a bad one leaves the set as it was.
        const double min_x = MyStrToFloat(ss(Edit1->text().trimmed()));
        const double max_x = MyStrToFloat(ss(Edit2->text().trimmed()));
        const double min_y = MyStrToFloat(ss(Edit3->text().trimmed()));
        const double max_y = MyStrToFloat(ss(Edit4->text().trimmed()));
        CCXYCHART* set = Online_Chart();
        if (!set) return;
        CSCOPE_GRAPH_XY& g = pScope_Form->XY_Chart_Frame()->Graph_XY();
        const Scope_Rect& r = g.SCRLOC;
        // The limits are passed maximum first, the reverse of the order in which the fields are
        // read; swapping them would exchange the ends of an axis.
        set->Setup_Online_Draw(g.nPlotWidth, g.nPlotHeight, r.L, r.T, r.R, r.B, max_x, min_x, max_y, min_y);
        set->bDrawArrow = cbxDrawArrow->isChecked();
        pScope_Form->XY_Chart_Frame()->DrawBackGridLine();
    } catch (const std::exception& e) {
        MyShowMessage_Dlg(e.what());
    }
}

void TScope_XYChart_CH_UI_Frame::ckbxDrawArrowClick()
{
    if (!pScope_Form || !pScope_Form->XY_Chart_Frame()) return;
    try {
        TScopr_XY_Chart_Frame* f = pScope_Form->XY_Chart_Frame();
        CSCOPE_GRAPH_XY& g = f->Graph_XY();
        g.ClearCanvas();
        f->DrawBackGridLine();
        CCXYCHART* set = Online_Chart();
        if (!set) return;
        const Scope_Rect& r = g.SCRLOC;
        // The chart works out its own limits for the current plot size and area; the fields below
        // are then filled from those results.
        set->Auto_Adjust_Online_Range(g.nPlotWidth, g.nPlotHeight, r.L, r.T, r.R, r.B);
        set->bDrawArrow = cbxDrawArrow->isChecked();
        // Cuts toward zero, so 12.7 shows as 12 and -12.7 as -12. Only the text is shortened here;
        // the chart's own limits are not touched.
        auto trunc = [](double v) { return QString::number(static_cast<long long>(std::trunc(v))); };
        Edit1->setText(trunc(set->dMinX));
        Edit2->setText(trunc(set->dMaxX));
        Edit3->setText(trunc(set->dMinY));
        Edit4->setText(trunc(set->dMaxY));
        if (CSCOPE_WORKER* w = Get_Scope_Worker()) {
            const QString len = QString::number(w->Get_CH_Time_Length(-1), 'g', 15);
            edChartEnd_X->setText(len);
            edChartEnd_Y->setText(len);
        }
    } catch (...) {
        // Fitting the range is a convenience; a failure leaves the fields as they were.
    }
}

void TScope_XYChart_CH_UI_Frame::cbxDrawArrowClick()
{
    // Applies the arrow option at once, without "set draw". If there is no chart yet, the box
    // keeps the choice and the other two on-line handlers copy it later.
    if (CCXYCHART* set = Online_Chart()) set->bDrawArrow = cbxDrawArrow->isChecked();
}
