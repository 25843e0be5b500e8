// The scope window's pages that set up a capture before it runs: fine tuning of the zoom
// and shift actions, the patching of lost packets, and the stop condition.
#include "Scope/ScopeVel_Pages.h"

#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/TScopeFFT_F.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/Str_Utils.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Qt_Form_Registry.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace scopevel;

// Builds the controls of three option pages and carries their settings between the widgets and the
// capture worker they are linked to. The UI_Show functions fill widgets from the worker, the
// UI_Get functions store widget input in it, and clicks are wired up in the constructors. The
// worker pointer can be null, so it is tested before use. Input that cannot be read is raised as
// an exception, which the two UI_Get functions here catch and turn into a log line or a message.
// The stop condition is also passed on to the worker's decoder when there is one, so the two
// copies have to change together.
QPointer<TScope_Page_FineTune_F> Scope_Page_FineTune_F;
QPointer<TScope_Page_Interpolation_F> Scope_Page_Interpolation_F;
QPointer<TScope_Page_StopCondition_F> Scope_Page_StopCondition_F;

namespace {

// A real number as the pages show one: up to 15 significant digits, no trailing zeros.
QString real_text(double v)
{
    // Fifteen digits hide binary rounding: 0.1 is shown as 0.1, where seventeen digits would give
    // 0.10000000000000001. Very large or very small values switch to exponent form, which still
    // fits the buffer easily.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return QString::fromLatin1(buf);
}

// Reads a whole number from an edit, ignoring spaces around it. Text that does not parse raises an
// exception naming the text, so a caller needs a handler; UI_Get_Stop_Condition has one.
int integer_of(const QLineEdit* e)
{
    const std::string t = ss(e->text().trimmed());
    int v = 0;
    if (!platform::parse_int_text(t, v)) fail_with("'" + t + "' is not a valid integer value");
    return v;
}

QLabel* label(QWidget* p, const char* name, const char* text)
{
    return named(new QLabel(text, p), "TLabel", name);
}

// Adds an empty sheet as the last tab, so the order of the calls is the order of the tabs. The
// returned widget is the parent for the controls placed on that sheet, and the tab widget owns it.
QWidget* page_sheet(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* w = named(new QWidget(tabs), "TTabSheet", name);
    tabs->addTab(w, caption);
    return w;
}

} // namespace

// ---------------- fine tune ----------------

TScope_Page_FineTune_F::TScope_Page_FineTune_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_FineTune_F", "Scope_Page_FineTune_F");
    auto* l = new QVBoxLayout(this);
    cbFineTune = named(new QCheckBox("cbFineTune", this), "TCheckBox", "cbFineTune");
    l->addWidget(cbFineTune);
    auto* g = new QGridLayout;
    g->addWidget(label(this, "Label1", "Move Offset:"), 0, 0);
    // The starting text equals the fallback that UI_Get_Shift_Offset uses for text it cannot read,
    // so the two numbers belong together.
    edShiftOffset = named(new QLineEdit("200", this), "TEdit", "edShiftOffset");
    g->addWidget(edShiftOffset, 0, 1);
    g->addWidget(label(this, "Label2", "Zoom Multiple:"), 1, 0);
    edZoomMultiple = named(new QLineEdit("120", this), "TEdit", "edZoomMultiple");
    g->addWidget(edZoomMultiple, 1, 1);
    g->addWidget(label(this, "Label3", "%"), 1, 2);
    l->addLayout(g);
    ckByTime = named(new QCheckBox("Only Zoom Time", this), "TCheckBox", "ckByTime");
    ckByValue = named(new QCheckBox("Only Zoom Value", this), "TCheckBox", "ckByValue");
    chklistFineTune = named(new QListWidget(this), "TCheckListBox", "chklistFineTune");
    // Two columns of channels, as the form lays them out.
    chklistFineTune->setFlow(QListView::TopToBottom);
    // Wrapping is what produces the second column: items run downward and continue at the top of
    // the next column when the height is used up. The "Columns" property below is only stored on
    // the widget; Qt's list layout does not read it.
    chklistFineTune->setWrapping(true);
    chklistFineTune->setProperty("Columns", 2);
    // Eight entries are a starting set. UI_Show_Fine_Tune_CH_CheckBox_Items later adds or removes
    // entries to match the capture's channel count.
    for (int n = 1; n <= 8; ++n) {
        // Passing the list as parent also inserts the item and gives the list ownership of it.
        auto* it = new QListWidgetItem(QString("CH%1").arg(n), chklistFineTune);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // A check box is drawn only for an item that has a check state, so the state has to be set
        // even though unchecked looks like a default.
        it->setCheckState(Qt::Unchecked);
    }
    btTimeTune = named(new QPushButton("match Time by this CH", this), "TButton", "btTimeTune");
    // These four start disabled because cbFineTune starts unchecked; cbFineTuneClick enables the
    // same four. The two edits above stay usable in either state.
    for (QWidget* w : {static_cast<QWidget*>(ckByTime), static_cast<QWidget*>(ckByValue),
                       static_cast<QWidget*>(chklistFineTune), static_cast<QWidget*>(btTimeTune)}) {
        w->setEnabled(false);
        l->addWidget(w);
    }
    GroupBox1 = named(new QGroupBox("Assign Range", this), "TGroupBox", "GroupBox1");
    auto* gl = new QVBoxLayout(GroupBox1);
    // Nine rows are one heading row and eight channels; five columns are the channel name and four
    // values. Row 0 of the grid carries the headings, which is why Qt's own headers are hidden.
    strgFineTune = named(new QTableWidget(9, 5, GroupBox1), "TStringGrid", "strgFineTune");
    strgFineTune->horizontalHeader()->hide();
    strgFineTune->verticalHeader()->hide();
    gl->addWidget(strgFineTune);
    btnAssignRange1 = named(new QPushButton("OK", GroupBox1), "TButton", "btnAssignRange1");
    gl->addWidget(btnAssignRange1);
    l->addWidget(GroupBox1, 1);
    // The clicked signal comes from the user and not from setChecked, so code that fills the page
    // does not run these handlers.
    connect(cbFineTune, &QCheckBox::clicked, this, [this] { cbFineTuneClick(); });
    connect(btTimeTune, &QPushButton::clicked, this, [this] { btTimeTuneClick(); });
    connect(btnAssignRange1, &QPushButton::clicked, this, [this] { btnAssignRange1Click(); });
}

// Passes the new state to the worker, when there is one, and brings the dependent controls in line
// with it.
void TScope_Page_FineTune_F::cbFineTuneClick()
{
    const bool on = cbFineTune->isChecked();
    if (pScope_Worker) pScope_Worker->Enable_Fine_Tune(on);
    // The value-only box follows the main switch in both directions, which replaces an earlier
    // choice by the user. The time-only box keeps its tick and is merely enabled or disabled.
    ckByValue->setChecked(on);
    for (QWidget* w : {static_cast<QWidget*>(ckByTime), static_cast<QWidget*>(ckByValue),
                       static_cast<QWidget*>(btTimeTune), static_cast<QWidget*>(chklistFineTune)})
        w->setEnabled(on);
}

// Fits the list to the channel count by changing only its end, so the entries that remain keep
// their ticks. With 8 entries and 4 channels, CH8 down to CH5 go; with 10 channels, CH9 and CH10
// are added. Returns false, with the list untouched, when no worker is linked.
bool TScope_Page_FineTune_F::UI_Show_Fine_Tune_CH_CheckBox_Items()
{
    if (!pScope_Worker) return false;
    const int n = std::max(0, int(pScope_Worker->Get_CH_Count()));
    // The label is taken from the current count before the item is inserted: a list of 8 gets
    // "CH9". When shrinking, takeItem hands the item over to the caller, so it has to be deleted
    // here.
    while (chklistFineTune->count() < n) {
        auto* it = new QListWidgetItem(QString("CH%1").arg(chklistFineTune->count() + 1), chklistFineTune);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    while (chklistFineTune->count() > n) delete chklistFineTune->takeItem(chklistFineTune->count() - 1);
    return true;
}

// Fills the page from the worker: the zoom and shift settings first, then a grid row per channel.
// The grid values are converted to display units here, and btnAssignRange1Click converts them
// back, so the two must use the same factors. Returns false without a worker.
bool TScope_Page_FineTune_F::UI_Show_Fine_Tune_Settings()
{
    if (!pScope_Worker) return false;
    CSCOPE_WORKER& w = *pScope_Worker;
    const int n = std::max(0, int(w.Get_CH_Count()));
    DRAW_FINE_TUNE_PROPERTY& ft = w.FineTune;
    // Runs with the current channel count before the settings are shown. UI_Get_Fine_Tune_Settings
    // later refuses a channel that has no entry in CH_Props.
    Ensure_Fine_Tune_Items(ft, n);
    edShiftOffset->setText(QString::number(ft.nMoveOffset));
    edZoomMultiple->setText(QString::number(ft.nZoomMultiple));
    ckByTime->setChecked(ft.bOnlyZoomTime);
    ckByValue->setChecked(ft.bOnlyZoomValue);

    // A table cell has no item until one is set, so the first write creates it and later writes
    // only replace its text. The table owns the items.
    auto cell = [this](int r, int c, const QString& t) {
        QTableWidgetItem* it = strgFineTune->item(r, c);
        if (!it) strgFineTune->setItem(r, c, it = new QTableWidgetItem);
        it->setText(t);
    };
    // One row more than there are channels, because row 0 holds the headings. Channel index r - 1
    // therefore belongs to row r.
    strgFineTune->setRowCount(n + 1);
    strgFineTune->setColumnWidth(0, 30);
    const char* heads[] = {"start(ms)", "end(ms)", "max", "min"};
    for (int c = 1; c <= 4; ++c) cell(0, c, heads[c - 1]);
    for (int r = 1; r <= n; ++r) {
        const CSCP_CHITEM_II* ch = w.Get_CH(r - 1);
        cell(r, 0, QString("CH%1").arg(r));
        // A channel slot without an object gets its name only, since there is no period or scale
        // to convert with.
        if (!ch) continue;
        // The sample index times the channel's sample period gives milliseconds: index 400 at 0.5
        // ms is shown as 200.
        cell(r, 1, real_text(ch->start * ch->dHZ_Tms));
        cell(r, 2, real_text(ch->end * ch->dHZ_Tms));
        // The limits are held unscaled and shown times the channel's scale: a Max of 400 with a
        // Scaler of 0.25 appears as 100.
        cell(r, 3, real_text(ch->Max * ch->Scaler));
        cell(r, 4, real_text(ch->min * ch->Scaler));
    }
    return true;
}

// ---------------- gap patching ----------------

TScope_Page_Interpolation_F::TScope_Page_Interpolation_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_Interpolation_F", "Scope_Page_Interpolation_F");
    auto* l = new QVBoxLayout(this);
    // The position of an entry is the number stored in nGapDrawWay: 0 for blank, 1 for coloured, 2
    // for not shown. Reordering the entries would change what a stored number means.
    rgRepDrawWay = new Vcl_Radio_Group("rgRepDrawWay", "Drawing options",
                                       {"Patch Points drawn in blank", "Patch points drawn by this color", "Don't Show"},
                                       this);
    rgRepDrawWay->Set_ItemIndex(1);
    l->addWidget(rgRepDrawWay);
    auto* colour = new QHBoxLayout;
    paClRep = named(new QLabel(this), "TPanel", "paClRep");
    paClRep->setFixedSize(40, 18);
    paClRep->setAutoFillBackground(true);
    // The colour is held twice: this property is what UI_Get_Gap_Draw_Info reads, and the palette
    // below is what the user sees. The property has red in its lowest byte, so 0x0000FF matches
    // QColor(255, 0, 0). A change of colour has to set both.
    paClRep->setProperty("color", 0x0000FF);
    QPalette pal = paClRep->palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    paClRep->setPalette(pal);
    colour->addWidget(paClRep);
    colour->addStretch(1);
    l->addLayout(colour);
    cbEnableRep = named(new QCheckBox("啟用自動補點", this), "TCheckBox", "cbEnableRep");
    cbEnableRep->setChecked(true);
    l->addWidget(cbEnableRep);
    // Index 0 fills a gap with the fixed value from edRepV, index 1 with the average of the two
    // points around it. The index is passed to Setup_Interpolation as it is.
    rgRep = new Vcl_Radio_Group("rgRep", "", {"補固定值", "補兩點間的平均值"}, this);
    rgRep->Set_ItemIndex(0);
    l->addWidget(rgRep);
    edRepV = named(new QLineEdit("0", this), "TEdit", "edRepV");
    l->addWidget(edRepV);
    lbLostPacket = label(this, "lbLostPacket", "Lost Packet=");
    lbLostPacket->setText("");
    l->addWidget(lbLostPacket);
    bbFindRepPoint = named(new QPushButton("找出插補點", this), "TBitBtn", "bbFindRepPoint");
    l->addWidget(bbFindRepPoint);
    Memo3 = named(new QPlainTextEdit(this), "TMemo", "Memo3");
    l->addWidget(Memo3, 1);
    bbMinusPoint = named(new QPushButton("下一點減前一點", this), "TBitBtn", "bbMinusPoint");
    stMinusInf = named(new QLabel("原本的值會被相減後的值所取代", this), "TStaticText", "stMinusInf");
    bbShowPoints = named(new QPushButton("Show Val", this), "TBitBtn", "bbShowPoints");
    cbNotSendP308 = named(new QCheckBox("Not Send P3-08", this), "TCheckBox", "cbNotSendP308");
    // An explicit hide() survives the page being shown later, and a hidden widget takes no room in
    // the layout. The two buttons among these are still connected below.
    for (QWidget* w : {static_cast<QWidget*>(bbMinusPoint), static_cast<QWidget*>(stMinusInf),
                       static_cast<QWidget*>(bbShowPoints), static_cast<QWidget*>(cbNotSendP308)}) {
        l->addWidget(w);
        w->hide();
    }
    // Attached after the default entry was selected above, so building the page cannot start a
    // redraw.
    rgRepDrawWay->OnClick = [this] { rgRepDrawWayClick(); };
    connect(bbFindRepPoint, &QPushButton::clicked, this, [this] { bbFindRepPointClick(); });
    connect(bbMinusPoint, &QPushButton::clicked, this, [this] { bbMinusPointClick(); });
    connect(bbShowPoints, &QPushButton::clicked, this, [this] { bbShowPointsClick(); });
}

// Copies the page's gap settings to the worker and returns 1, or returns 0 after logging the
// reason. The drawing options are stored before the fill value is read, so they take effect even
// when edRepV cannot be read.
int32_t TScope_Page_Interpolation_F::UI_Get_Gap_Draw_Info()
{
    try {
        if (!pScope_Worker) fail_with("The gap page is not bound to a capture!");
        CSCOPE_GAP_DRAW_OPT& opt = pScope_Worker->GapDrawOpt;
        opt.bGapFill = cbEnableRep->isChecked();
        opt.nGapDrawWay = rgRepDrawWay->ItemIndex();
        opt.nGapColor = paClRep->property("color").toInt();
        // The fill value is converted before the call is made, so unreadable text means
        // Setup_Interpolation is not called at all.
        pScope_Worker->Setup_Interpolation(cbEnableRep->isChecked(), rgRep->ItemIndex(), MyStrToFloat(ss(edRepV->text())));
        return 1;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, std::string("UNKE ") + e.what(), ErrMsg::Name_At::First);
    }
    return 0;
}

// ---------------- stop condition ----------------

TScope_Page_StopCondition_F::TScope_Page_StopCondition_F(QWidget* owner) : TScope_Page_Base_F(owner)
{
    vcl::tag_form(this, "TScope_Page_StopCondition_F", "Scope_Page_StopCondition_F");
    auto* l = new QVBoxLayout(this);
    cbEnableStopMode = named(new QCheckBox("Enable Stop Condition", this), "TCheckBox", "cbEnableStopMode");
    l->addWidget(cbEnableStopMode);
    cbCH_List = named(new QComboBox(this), "TComboBox", "cbCH_List");
    // The position in this list is the zero-based channel index that UI_Get_Stop_Condition hands
    // to Get_CH: CH3 is index 2.
    for (int n = 1; n <= 8; ++n) cbCH_List->addItem(QString("CH%1").arg(n));
    cbCH_List->setCurrentIndex(0);
    l->addWidget(cbCH_List);
    // The selected position goes to the record and to the decoder as the operation code: 0 for >=,
    // 1 for =, 2 for <=. The order of the entries is therefore part of the stored setting.
    rdgpOperation = new Vcl_Radio_Group("rdgpOperation", "Operation : ", {">=", "=", "<="}, this);
    rdgpOperation->Set_ItemIndex(0);
    rdgpOperation->setEnabled(false);
    l->addWidget(rdgpOperation);
    GroupBox1 = named(new QGroupBox("Condition Value", this), "TGroupBox", "GroupBox1");
    edStopCheckVal = named(new QLineEdit("0", GroupBox1), "TEdit", "edStopCheckVal");
    edStopCheckVal->setEnabled(false);
    (new QHBoxLayout(GroupBox1))->addWidget(edStopCheckVal);
    l->addWidget(GroupBox1);
    auto* last = new QHBoxLayout;
    last->addWidget(label(this, "Label1", "When reach value, last "));
    // This default remains on the page until a lasting time has been accepted;
    // UI_Show_Stop_Condition replaces it only when bLastMsSet is true.
    edLastingTime = named(new QLineEdit("2000", this), "TEdit", "edLastingTime");
    edLastingTime->setEnabled(false);
    last->addWidget(edLastingTime);
    last->addWidget(label(this, "Label2", "ms"));
    l->addLayout(last);
    btnCondiSet = named(new QPushButton("Set", this), "TButton", "btnCondiSet");
    l->addWidget(btnCondiSet);
    btnCondiReset = named(new QPushButton("Reset", this), "TButton", "btnCondiReset");
    edValue = named(new QLineEdit(this), "TEdit", "edValue");
    lbValue = label(this, "lbValue", "Stop Value :");
    // The casts give the braces a single element type, which the range loop needs to deduce the
    // list. The widgets are hidden but stay in the layout.
    for (QWidget* w : {static_cast<QWidget*>(btnCondiReset), static_cast<QWidget*>(edValue),
                       static_cast<QWidget*>(lbValue)}) {
        l->addWidget(w);
        w->hide();
    }
    ckFFT = named(new QCheckBox("顯示頻譜資訊(FFT)", this), "TCheckBox", "ckFFT");
    ckRMS = named(new QCheckBox("顯示均方根資訊(RMS)", this), "TCheckBox", "ckRMS");
    l->addWidget(ckFFT);
    l->addWidget(ckRMS);
    rgbB3B = new Vcl_Radio_Group("rgbB3B", "B3B", {"2K", "4K"}, this);
    rgbB3B->hide();
    l->addWidget(rgbB3B);

    PageControl1 = named(new QTabWidget(this), "TPageControl", "PageControl1");
    TabSheet1 = page_sheet(PageControl1, "TabSheet1", "Info");
    Button1 = named(new QPushButton("Button1", TabSheet1), "TButton", "Button1");
    Button1->hide();
    TabSheet3 = page_sheet(PageControl1, "TabSheet3", "Pack Info");
    auto* pack = new QVBoxLayout(TabSheet3);
    btnLostPack = named(new QPushButton("lost pack", TabSheet3), "TButton", "btnLostPack");
    Label4 = label(TabSheet3, "Label4", "lost size=0");
    lbDynamicInf = label(TabSheet3, "lbDynamicInf", "Dynamic Inf");
    lbScpDataComInf = label(TabSheet3, "lbScpDataComInf", "");
    lbDataSize = label(TabSheet3, "lbDataSize", "");
    lbDynamicInf2 = label(TabSheet3, "lbDynamicInf2", "");
    // The list type is spelled out because buttons and labels are different pointer types and
    // could not be deduced as one.
    for (QWidget* w : std::initializer_list<QWidget*>{btnLostPack, Label4, lbDynamicInf, lbScpDataComInf, lbDataSize,
                                                      lbDynamicInf2})
        pack->addWidget(w);
    TabSheet2 = page_sheet(PageControl1, "TabSheet2", "Force");
    auto* force = new QVBoxLayout(TabSheet2);
    const char* force_defaults[4] = {"100000", "50000", "8", "524288"};
    for (int i = 0; i < 4; ++i) {
        // The byte array must stay alive while named() uses its characters, hence a local
        // variable. Control names count from 1 and the array from 0, so edForce[0] is "edForce1".
        const QByteArray name = QString("edForce%1").arg(i + 1).toLatin1();
        edForce[i] = named(new QLineEdit(force_defaults[i], TabSheet2), "TEdit", name.constData());
        force->addWidget(edForce[i]);
    }
    l->addWidget(PageControl1, 1);
    // The statistics and the force ratios are developer views: their tabs stay hidden.
    PageControl1->setCurrentWidget(TabSheet1);
    // The tab is looked up by its widget, so the lines keep working when the order of the sheets
    // changes.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    TabSheet2->setVisible(false);

    connect(cbEnableStopMode, &QCheckBox::clicked, this, [this] { cbEnableStopModeClick(); });
    connect(btnCondiSet, &QPushButton::clicked, this, [this] { btnCondiSetClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btnLostPack, &QPushButton::clicked, this, [this] { btnLostPackClick(); });
    rgbB3B->OnClick = [this] { rgbB3BClick(); };
}

TScope_Page_StopCondition_F::~TScope_Page_StopCondition_F()
{
    // The window reads this page's capture: it must not outlive the scope window.
    if (pFFT_F) {
        // The worker is taken away before closing, because close() may only hide a window: a form
        // that lives on must not keep the pointer. pFFT_F is empty if the form was destroyed
        // earlier, so the test above covers that case.
        pFFT_F->Set_Scope_Worker(nullptr);
        pFFT_F->close();
    }
}

// Returns null when the window was not opened yet or has been destroyed since.
TScopeFFT_F* TScope_Page_StopCondition_F::Online_FFT_Form() const { return pFFT_F.data(); }

// Opens the spectrum window, creating it on the first click and reusing it afterwards. Its owner
// is the application's and not this page, which is why the destructor has to detach it.
void TScope_Page_StopCondition_F::Button1Click()
{
    if (!pFFT_F) {
        auto* form = new TScopeFFT_F(App_Owner());
        pFFT_F = form;
        // A failure here is only reported; the window is still set up and shown.
        if (!form->Set_Scope_Worker(pScope_Worker)) MyShowMessage("Setup FFT ScopeWorker failed!", "");
        form->Set_Mode(1);
    }
    // A host that has registered its own way of showing tool forms takes precedence; otherwise the
    // form is shown directly. The steps after this run in both cases.
    if (const auto& show = Qt_Form_Registry::Host().show_tool_form)
        show(pFFT_F);
    else
        pFFT_F->show();
    // Brings a minimized or maximized window back to its normal size, which matters when an
    // existing window is reused.
    pFFT_F->setWindowState(Qt::WindowNoState);
    pFFT_F->setEnabled(true);
    pFFT_F->show();
}

// Changes only which controls can be used. The worker's stop condition stays as it is until
// UI_Get_Stop_Condition runs.
void TScope_Page_StopCondition_F::cbEnableStopModeClick()
{
    const bool on = cbEnableStopMode->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cbCH_List), static_cast<QWidget*>(rdgpOperation),
                       static_cast<QWidget*>(edStopCheckVal), static_cast<QWidget*>(btnCondiSet),
                       static_cast<QWidget*>(edLastingTime)})
        w->setEnabled(on);
}

void TScope_Page_StopCondition_F::btnCondiSetClick() { UI_Get_Stop_Condition(); }

// Takes the stop condition from the page into the worker's record and the decoder. Returns true
// when the condition was accepted or is switched off, and false after telling the user what was
// wrong. Fields are written as they are read, so a failure can leave new values in the record, but
// the record is then disabled.
bool TScope_Page_StopCondition_F::UI_Get_Stop_Condition()
{
    // Looked up before the try block so that the handler can reach it as well. It is null without
    // a worker or a decoder, and then only the record, if any, is updated.
    CSCOPE_STOP_CONDITION_V2* decoded = pScope_Worker && pScope_Worker->pDecoder
                                            ? &pScope_Worker->pDecoder->Get_Stop_Condition()
                                            : nullptr;
    try {
        if (!pScope_Worker) fail_with("The stop-condition page is not bound to a capture!");
        SCOPE_STOP_CONDITION_DS& rec = pScope_Worker->StopCond;
        // Stored first: when the box is unticked, the function leaves early and the other fields
        // keep their last values, which UI_Show_Stop_Condition can still display.
        rec.bEnable = cbEnableStopMode->isChecked();
        if (!rec.bEnable) {
            // Off in the decoder as well: it would still report the condition it had.
            if (decoded) decoded->bEnable = false;
            return true;
        }
        rec.nSrcCH = cbCH_List->currentIndex();
        rec.nOp = rdgpOperation->ItemIndex();
        rec.dValue = MyStrToFloat(ss(edStopCheckVal->text()));
        rec.nLastMs = integer_of(edLastingTime);
        // Marks the lasting time as entered, so that showing the page again replaces the default
        // text with it.
        rec.bLastMsSet = true;
        const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(rec.nSrcCH);
        double raw = 0.0;
        int32_t samples = 0;
        // The conversion needs the period and scale of the chosen channel, so a missing channel is
        // refused in the same way as a failed conversion.
        if (!ch || !Scope_Stop_Condition_To_Units(rec.dValue, rec.nLastMs, ch->dHZ_Tms, ch->Scaler, raw, samples))
            fail_with("Data unit convertion error!");
        rec.dRawValue = raw;
        rec.nLastPoints = samples;
        // The decoder compares the typed value and counts the lasting time itself.
        if (decoded) decoded->Setup(true, rec.nSrcCH, rec.nOp, rec.dValue, double(rec.nLastMs));
        return true;
    } catch (const std::exception& e) {
        // Whatever was accepted before this input, no run stops on it now.
        if (pScope_Worker) pScope_Worker->StopCond.bEnable = false;
        if (decoded) decoded->bEnable = false;
        MyShowMessage(std::string("Stop Condition Input Error! :") + e.what(), "");
    }
    return false;
}

// Shows the worker's record on the page and returns false without a worker. It changes nothing in
// the record or the decoder.
bool TScope_Page_StopCondition_F::UI_Show_Stop_Condition()
{
    if (!pScope_Worker) return false;
    const SCOPE_STOP_CONDITION_DS& rec = pScope_Worker->StopCond;
    cbEnableStopMode->setChecked(rec.bEnable);
    // Called by hand because setChecked does not emit clicked; without it the controls would keep
    // the enabled state of the previous setting.
    cbEnableStopModeClick();
    cbCH_List->setCurrentIndex(rec.nSrcCH);
    rdgpOperation->Set_ItemIndex(rec.nOp);
    edStopCheckVal->setText(real_text(rec.dValue));
    if (rec.bLastMsSet) edLastingTime->setText(QString::number(rec.nLastMs));
    return true;
}
