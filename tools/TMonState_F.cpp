// The status monitor window: construction, the two pages, activation and closing; the
// run/stop button and the thread's messages; the mapping and status parameters; the
// quick setups and the thread's waits.
#include "tools/TMonState_F.h"

#include "Communication/BASE_COMM.h"
#include "app/App_Dialogs.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Topics.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Qt_Message_Target.h"
#include "platform/UiService.h"
#include "device/TMonThread.h"
#include "tools/TMon_Item_Frames.h"

#include <memory>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

// Grid row that last received the "V" marker, so the next value can turn it back into "#". It is
// -1 until a first value has arrived.
int TMonState_F::nLastMarkerRow = -1;

namespace {
const char* const MS_SECTION = "MonState_F";
QString ms_qs(const std::string& s) { return QString::fromStdString(s); }
std::string ms_msg(int id, const char* def) { return IniCfg::Get_Msg(MS_SECTION, id, def); }

const QColor kMsPlainColour(0xFF, 0xE4, 0xE1);    // pink tint
const QColor kMsMapColour(0xDD, 0xEE, 0xFF);      // blue tint
const QColor kMsStatusColour(0xFF, 0xFF, 0xDD);   // yellow tint

// Gives the control its object name and its tag, and returns it with its own type for direct
// assignment to a member. Build_Selection_Page finds its header panels again by this object name.
template <class W>
W* ms_named(W* w, const char* name, const char* vcl_class)
{
    w->setObjectName(name);
    vcl::tag(w, vcl_class, name);
    return w;
}
QPushButton* ms_button(QWidget* parent, const char* name, const QString& text)
{
    return ms_named(new QPushButton(text, parent), name, "TButton");
}
QCheckBox* ms_check(QWidget* parent, const char* name, const QString& text)
{
    return ms_named(new QCheckBox(text, parent), name, "TCheckBox");
}
void ms_paint(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}
// The whole part of the display scale times a design height.
int ms_scaled(int h) { return int(Get_DPI_Scale() * h); }

// Four letters only; the grid limits the index to 3, so an axis beyond the fourth would also be
// headed "U".
const char* const kMsAxisLetters[] = {"X", "Y", "Z", "U"};

// The entry's format applied to the scaled value; an empty format gives an empty text.
std::string ms_format_value(const CMonItemSel& e, int32_t raw)
{
    // snprintf is not reached with an empty format, so such an item shows a blank decimal cell
    // while its hexadecimal cell is still filled.
    if (e.strFormat.empty()) return {};
    char buf[128];
    // The raw value is scaled as a double: raw 1234 with a scale of 0.1 and the format "%0.1f"
    // shows 123.4.
    const double v = double(raw) * double(e.fScale);
    // The table's formats are the program's own ("%0.Nf"): one double conversion each.
    std::snprintf(buf, sizeof buf, e.strFormat.c_str(), v);
    return buf;
}
// True for a thread that is waiting and for one that has ended. Callers use it to decide whether a
// stop request is needed at all.
bool ms_idle(const TMonThread* t) { return t->suspended() || t->finished(); }

// The value grid scrolls up and down only, so its value columns must fit its width: the
// caption column gives up what they lack, down to a width that still names the item, and
// takes its designed 500 pixels back when the grid is wide enough. Where even that leaves
// value columns beyond the right edge (several axes in a narrow window), the grid scrolls
// sideways too, so that no column is cut out of a person's reach.
constexpr int kMsCaptionWidth = 500, kMsLeastCaptionWidth = 160;
void ms_fit_caption_column(QTableWidget* grid)
{
    // Column 1 is the caption column, so a grid with fewer than two columns has nothing to fit.
    if (grid->columnCount() < 2) return;
    int others = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (c != 1) others += grid->columnWidth(c);
    const int room = grid->viewport()->width() - others;
    // With one axis the other columns take 20 + 120 + 120 = 260 pixels; a viewport of 860 leaves
    // 600, and the caption gets its full 500. With three axes they take 740, which leaves 120, so
    // the caption stays at 160 and the sideways scroll bar is allowed.
    grid->setColumnWidth(1, std::clamp(room, kMsLeastCaptionWidth, kMsCaptionWidth));
    grid->setHorizontalScrollBarPolicy(room < kMsLeastCaptionWidth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
// The fitter is the grid's child: the grid's own destructor still sends its viewport events
// once the grid is a grid no more, so the filter compares only pointers taken while it was
// whole and reaches the grid only on a resize, which no destructor sends.
class Ms_Grid_Fit : public QObject {
public:
    explicit Ms_Grid_Fit(QTableWidget* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport())
    {
        viewport_->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == viewport_ && e->type() == QEvent::Resize) ms_fit_caption_column(grid_);
        // False lets the viewport handle the event itself as well; true would swallow its painting
        // and resizing.
        return false;
    }

private:
    QTableWidget* grid_;
    QObject* viewport_;
};
} // namespace

// Gives the model's item table, or an empty list that stands in for it. The list is a shared
// static, so it must stay empty. Callers compare their index with size() instead of testing for a
// model.
std::vector<CMonItemSel>& TMonState_F::Items()
{
    // A model that never set up (a first-generation drive) has no table: no rows.
    static std::vector<CMonItemSel> none;
    return MonInf.pItems ? *MonInf.pItems : none;
}

// Wraps the button and chooser handlers, which throw an error to report a problem. The exception
// is caught, logged and shown here, because it must not pass through Qt's event loop. Calls may be
// nested: an inner one deals with its own failure, and the outer handler carries on.
template <class F>
void TMonState_F::guarded(const char* where, F&& f)
{
    try {
        // When the device has left the project the window closes itself and f is not run, since f
        // may use pDev.
        if (!Device_Alive()) {
            close();
            return;
        }
        f();
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), std::string("TMonState_F::") + where, "", 0);
        MyShowMessage(e.what(), "");
    }
}

// ---------------- construction ----------------
TMonState_F::TMonState_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDev(device)
{
    setObjectName("MonState_F");
    // Refused before the thread or the message target is touched, so there is nothing to undo yet.
    if (!pDev) throw platform::app_error("Mon State Error!\nThe device is null!");
    // The number is kept apart from the pointer so that Device_Alive can look the device up
    // without reading through pDev.
    nDevSerial = pDev->Get_Serial_No();
    // The thread and other senders reach the window through this target's handle. Messages other
    // than these two are ignored.
    target_ = std::make_unique<platform::Qt_Message_Target>([this](const platform::Message& m) -> intptr_t {
        if (m.msg == WM_MON_THREAD) MsgHdlr_MonThread(m.wparam, m.lparam);
        else if (m.msg == WM_TOOL_FORMS_NOTIFY) MsgHdlr_Notify_Function(m.wparam);
        return 0;
    });
    try {
        Build();
        move(10, 10);
        pcMonSet->setCurrentWidget(tsItemShow);
        MonInf.Setup_By_Device(pDev, false);   // a failure leaves the model not ready
        if (Is_On_Line()) {
            // A read the drive does not answer leaves its rows at zero; the message pane
            // says which parameters the drive lacks.
            if (!MonInf.Read_MapPara_Values()) Add_Msg_Time(ErrMsg::Last_Msg_Text.get_own());
            if (!MonInf.Read_MonPara_Values()) Add_Msg_Time(ErrMsg::Last_Msg_Text.get_own());
            if (!MonInf.Read_Group_Capacity()) Add_Msg_Time(ErrMsg::Last_Msg_Text.get_own());
        }
        bbStop->setText(ms_qs(ms_msg(36, "Run")));
        // The thread gets the model and the address for its messages here, but is not started;
        // bbStopClick does that.
        if (TMonThread* t = pDev->Get_Mon_Thread()) {
            t->Bind_Model(spMonInf);
            t->pDev = pDev;
            t->hNotifyWnd = Handle();
        }
        // The rows are made after the reads above, so they show the values just fetched from the
        // drive.
        if (!UI_Create_Item_Frame_List()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        MonQuickSetupMgr.ReLoadQuickSetupList();
        // The empty name matches no listed setup, so the chooser starts without a selection.
        Show_MQS_List_To_UI("");
    } catch (const std::exception& e) {
        // The destructor does not run for an object whose constructor throws. The thread may
        // already hold this window's handle and model, so the binding has to be undone here.
        Unbind_Thread();
        throw platform::app_error(std::string("Mon State Error!\n") + e.what());
    }
}

// Covers a window that is deleted without being closed. After FormClose both calls find nothing
// left to do. The rows were given the address of MonInf, so they are deleted here, before the
// members go; the QWidget base would delete its children only after that.
TMonState_F::~TMonState_F()
{
    Unbind_Thread();
    UI_Clear_Item_Frame_List();
}

void TMonState_F::Unbind_Thread()
{
    // The thread must never read a model or post to a window that is gone: it is stopped
    // (FormClose waits for that) before the binding is cleared.
    if (!Device_Alive() || !pDev) return;
    if (TMonThread* t = pDev->Get_Mon_Thread()) {
        // The binding is cleared only if it is this window's own. If another model has been bound
        // since, that thread and its receiver are left alone.
        if (t->Bound_Model() == spMonInf) {
            if (!ms_idle(t)) {
                t->Set_Run_State(TMonThread::kStop);
                t->wait_idle(DEVICE_APP::Thread_Idle_Wait_Ms);
            }
            t->Bind_Model(nullptr);
            t->hNotifyWnd = platform::NO_TARGET;
        }
    }
}

// Null when the registry has no monitor window for the device, or when the window found is of
// another class.
TMonState_F* TMonState_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TMonState_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::MonState));
}

platform::MsgHandle TMonState_F::Handle() const { return target_ ? target_->handle() : platform::NO_TARGET; }

bool TMonState_F::Is_On_Line() const { return pDev && pDev->Get_Comm() && pDev->Get_Comm()->Is_Open(); }

// Looks the device up by serial number and never reads through pDev, which may already point to a
// deleted device. Without a project, or with serial number 0, there is nothing to check against,
// and the device counts as alive.
bool TMonState_F::Device_Alive() const
{
    return !currentProject || nDevSerial == 0 || currentProject->Get_Device_By_Serial_No(nDevSerial) != nullptr;
}

void TMonState_F::Build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);

    // top bar
    auto* Panel2 = ms_named(new QWidget(this), "Panel2", "TPanel");
    auto* top = new QHBoxLayout(Panel2);
    bbStop = ms_named(new QPushButton("Run", Panel2), "bbStop", "TBitBtn");
    connect(bbStop, &QPushButton::clicked, this, [this] { bbStopClick(); });
    shRunStop = ms_named(new QFrame(Panel2), "shRunStop", "TShape");
    shRunStop->setFixedSize(16, 16);
    shRunStop->hide();
    btnStatusBar = ms_named(new QToolButton(Panel2), "btnStatusBar", "TSpeedButton");
    btnStatusBar->hide();
    stDevMon = ms_named(new QLabel("Device", Panel2), "stDevMon", "TStaticText");
    gbxMonQuick = ms_named(new QGroupBox("Monitor setting Quick Setup", Panel2), "gbxMonQuick", "TGroupBox");
    auto* q = new QHBoxLayout(gbxMonQuick);
    cbxMonQuickList = ms_named(new QComboBox(gbxMonQuick), "cbxMonQuickList", "TComboBox");
    cbxMonQuickList->setMinimumWidth(160);
    // The activated signal comes from a choice by the user and not from filling the list in code,
    // so refreshing the names does not load a setup.
    connect(cbxMonQuickList, qOverload<int>(&QComboBox::activated), this,
            [this] { guarded("cbxMonQuickListChange", [this] { cbxMonQuickListChange(); }); });
    btnQuickAdd = ms_button(gbxMonQuick, "btnQuickAdd", "Add");
    btnQuickDelete = ms_button(gbxMonQuick, "btnQuickDelete", "Delete");
    btnQuickModify = ms_button(gbxMonQuick, "btnQuickModify", "Modify");
    connect(btnQuickAdd, &QPushButton::clicked, this, [this] { guarded("btnQuickAddClick", [this] { btnQuickAddClick(); }); });
    connect(btnQuickDelete, &QPushButton::clicked, this,
            [this] { guarded("btnQuickDeleteClick", [this] { btnQuickDeleteClick(); }); });
    connect(btnQuickModify, &QPushButton::clicked, this,
            [this] { guarded("btnQuickModifyClick", [this] { btnQuickModifyClick(); }); });
    q->addWidget(cbxMonQuickList);
    q->addWidget(btnQuickAdd);
    q->addWidget(btnQuickDelete);
    q->addWidget(btnQuickModify);
    bbHelp = ms_button(Panel2, "bbHelp", "Help");
    bbHelp->setEnabled(false);
    connect(bbHelp, &QPushButton::clicked, this, [this] { bbHelpClick(); });
    Button1 = ms_button(Panel2, "Button1", "Button1");
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    for (QWidget* w : std::initializer_list<QWidget*>{bbStop, shRunStop, btnStatusBar, stDevMon, gbxMonQuick})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(bbHelp);
    top->addWidget(Button1);
    root->addWidget(Panel2);

    // pages
    pcMonSet = ms_named(new QTabWidget(this), "pcMonSet", "TPageControl");
    tsItemShow = ms_named(new QWidget, "tsItemShow", "TTabSheet");
    auto* show = new QVBoxLayout(tsItemShow);
    auto* Panel3 = ms_named(new QWidget(tsItemShow), "Panel3", "TPanel");
    auto* p3 = new QHBoxLayout(Panel3);
    stMonDev = ms_named(new QLabel("The monitored device:", Panel3), "stMonDev", "TStaticText");
    QFont bold = stMonDev->font();
    bold.setBold(true);
    stMonDev->setFont(bold);
    stMonDev->setAlignment(Qt::AlignCenter);
    cbConvertDecHex = ms_named(new QComboBox(Panel3), "cbConvertDecHex", "TComboBox");
    p3->addWidget(stMonDev, 1);
    p3->addWidget(cbConvertDecHex);
    show->addWidget(Panel3);
    sgMon = ms_named(new QTableWidget(2, 4, tsItemShow), "sgMon", "TStringGrid");
    sgMon->horizontalHeader()->hide();
    sgMon->verticalHeader()->hide();
    sgMon->horizontalHeader()->setDefaultSectionSize(60);
    sgMon->verticalHeader()->setDefaultSectionSize(17);
    sgMon->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgMon->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgMon->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No pointer is kept because the grid is the fitter's parent and deletes it.
    new Ms_Grid_Fit(sgMon);
    show->addWidget(sgMon, 1);
    pcMonSet->addTab(tsItemShow, "Monitor");
    tsSelItem = Build_Selection_Page();
    pcMonSet->addTab(tsSelItem, "Select Items");
    root->addWidget(pcMonSet, 1);

    auto* StatusBar1 = ms_named(new QLabel(this), "StatusBar1", "TStatusBar");
    root->addWidget(StatusBar1);

    actDebug = new QAction(this);
    actDebug->setObjectName("actDebug");
    actDebug->setShortcut(QKeySequence("Ctrl+Alt+T"));
    actDebug->setShortcutContext(Qt::WindowShortcut);
    connect(actDebug, &QAction::triggered, this, [this] { Add_Msg_Time(actDebugExecute()); });
    addAction(actDebug);
    resize(900, 640);
}

// The page is made without a parent; addTab in Build puts it into the tab widget, which owns it
// from then on.
QWidget* TMonState_F::Build_Selection_Page()
{
    auto* page = ms_named(new QWidget, "tsSelItem", "TTabSheet");
    auto* v = new QVBoxLayout(page);
    auto* Panel1 = ms_named(new QWidget(page), "Panel1", "TPanel");
    auto* p1 = new QHBoxLayout(Panel1);
    btOkChange = ms_button(Panel1, "btOkChange", "Apply");
    connect(btOkChange, &QPushButton::clicked, this, [this] { guarded("btOkChangeClick", [this] { btOkChangeClick(); }); });
    auto* GroupBox2 = ms_named(new QGroupBox(Panel1), "GroupBox2", "TGroupBox");
    auto* g2 = new QHBoxLayout(GroupBox2);
    cbSelAll = ms_named(new QRadioButton("Select all", GroupBox2), "cbSelAll", "TRadioButton");
    cbCanAll = ms_named(new QRadioButton("Cancel all", GroupBox2), "cbCanAll", "TRadioButton");
    cbSelAll->setChecked(true);
    // The clicked signal is used because it does not fire for setChecked, nor for the radio that
    // loses its mark. One click therefore runs the handler once.
    connect(cbSelAll, &QRadioButton::clicked, this, [this] { guarded("cbSelAllClick", [this] { cbSelAllClick(true); }); });
    connect(cbCanAll, &QRadioButton::clicked, this, [this] { guarded("cbSelAllClick", [this] { cbSelAllClick(false); }); });
    g2->addWidget(cbSelAll);
    g2->addWidget(cbCanAll);
    p1->addWidget(btOkChange);
    p1->addWidget(GroupBox2);
    p1->addStretch();
    v->addWidget(Panel1);

    ScrollBox1 = ms_named(new QScrollArea(page), "ScrollBox1", "TScrollBox");
    ScrollBox1->setWidgetResizable(true);
    auto* group = ms_named(new QWidget, "CategoryPanelGroup1", "TCategoryPanelGroup");
    auto* gv = new QVBoxLayout(group);
    gv->setSpacing(0);
    gv->setContentsMargins(0, 0, 0, 0);
    // A category panel: a caption bar that folds it and the panel itself.
    auto category = [&](const char* name, const QString& caption) {
        auto* bar = ms_named(new QToolButton(group), (std::string(name) + "_Caption").c_str(), "TCategoryPanelCaption");
        bar->setText(caption);
        bar->setCheckable(true);
        bar->setChecked(true);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* panel = ms_named(new QWidget(group), name, "TCategoryPanel");
        // The bar is checkable and starts checked, matching a visible panel; unchecking it folds
        // the panel away.
        connect(bar, &QToolButton::toggled, panel, &QWidget::setVisible);
        gv->addWidget(bar);
        gv->addWidget(panel);
        return panel;
    };
    CategoryPanel4 = category("CategoryPanel4", "Settings");
    {
        auto* l = new QGridLayout(CategoryPanel4);
        cbxKeepBkgrdRun = ms_check(CategoryPanel4, "cbxKeepBkgrdRun", "Enable background monitoring");
        Edit1 = ms_named(new QLineEdit("10", CategoryPanel4), "Edit1", "TEdit");
        Edit2 = ms_named(new QLineEdit("10", CategoryPanel4), "Edit2", "TEdit");
        auto* lbRound = ms_named(new QLabel("(ms) wait interval between rounds", CategoryPanel4), "lbRoundInterval", "TLabel");
        auto* lbItem = ms_named(new QLabel("(ms) wait interval between items", CategoryPanel4), "lbItemInterval", "TLabel");
        btnSetTimer = ms_button(CategoryPanel4, "btnSetTimer", "Set interval");
        connect(btnSetTimer, &QPushButton::clicked, this, [this] { btnSetTimerClick(); });
        l->addWidget(cbxKeepBkgrdRun, 0, 0, 1, 2);
        l->addWidget(Edit1, 1, 0);
        l->addWidget(lbRound, 1, 1);
        l->addWidget(Edit2, 2, 0);
        l->addWidget(lbItem, 2, 1);
        l->addWidget(btnSetTimer, 3, 0);
    }
    // Gives the panel its vertical layout with a fixed-height header as item 0, and returns the
    // header's own row layout for the buttons. UI_Create_Item_Frame_List later casts the panel's
    // layout to QVBoxLayout and adds rows below the header, so the layout's type and the header's
    // place must stay.
    auto header = [&](QWidget* panel, const char* name, int height) {
        auto* h = ms_named(new QWidget(panel), name, "TPanel");
        h->setFixedHeight(height);
        auto* l = new QVBoxLayout(panel);
        l->setSpacing(1);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(h);
        auto* hl = new QHBoxLayout(h);
        hl->setContentsMargins(4, 0, 4, 0);
        return hl;
    };
    CategoryPanel1 = category("CategoryPanel1", "CategoryPanel1(Mon List)");
    {
        auto* hl = header(CategoryPanel1, "Panel11", 25);
        // The helper returns only the layout, so the header widget is fetched by the name it was
        // just given.
        Panel11 = CategoryPanel1->findChild<QWidget*>("Panel11");
        cbSec1 = ms_check(Panel11, "cbSec1", "");
        // Set before the toggled signal is connected further down, so it marks the box alone. The
        // rows get their ticks from the model in Show_MonSel_To_UI.
        cbSec1->setChecked(true);
        hl->addWidget(cbSec1);
        hl->addStretch();
    }
    CategoryPanel2 = category("CategoryPanel2", "CategoryPanel2(Mapping Paras P0.025~P0.032)");
    {
        auto* hl = header(CategoryPanel2, "Panel12", 33);
        Panel12 = CategoryPanel2->findChild<QWidget*>("Panel12");
        btnReadAllMapPar = ms_button(Panel12, "btnReadAllMapPar", "Read all mappings");
        bbUpdateMap = ms_button(Panel12, "bbUpdateMap", "Change all mappings");
        btnWirteSelectedMapPar = ms_button(Panel12, "btnWirteSelectedMapPar", "Change selected mappings");
        cbSec2 = ms_check(Panel12, "cbSec2", "");
        for (QWidget* w : std::initializer_list<QWidget*>{btnReadAllMapPar, bbUpdateMap, btnWirteSelectedMapPar, cbSec2})
            hl->addWidget(w);
        hl->addStretch();
        connect(btnReadAllMapPar, &QPushButton::clicked, this,
                [this] { guarded("btnReadAllMapParClick", [this] { btnReadAllMapParClick(); }); });
        connect(bbUpdateMap, &QPushButton::clicked, this,
                [this] { guarded("bbUpdateMapClick", [this] { bbUpdateMapClick(); }); });
        connect(btnWirteSelectedMapPar, &QPushButton::clicked, this,
                [this] { guarded("btnWirteSelectedMapParClick", [this] { btnWirteSelectedMapParClick(); }); });
    }
    CategoryPanel3 = category("CategoryPanel3", "CategoryPanel3 (Status Para P0.009~P0.013)");
    {
        auto* hl = header(CategoryPanel3, "Panel13", 33);
        Panel13 = CategoryPanel3->findChild<QWidget*>("Panel13");
        bbReadAllMonItem = ms_button(Panel13, "bbReadAllMonItem", "Read all Items");
        bbWriteP017s = ms_button(Panel13, "bbWriteP017s", "Change all items");
        cbSec3 = ms_check(Panel13, "cbSec3", "");
        for (QWidget* w : std::initializer_list<QWidget*>{bbReadAllMonItem, bbWriteP017s, cbSec3}) hl->addWidget(w);
        hl->addStretch();
        connect(bbReadAllMonItem, &QPushButton::clicked, this,
                [this] { guarded("bbReadAllMonItemClick", [this] { bbReadAllMonItemClick(); }); });
        connect(bbWriteP017s, &QPushButton::clicked, this,
                [this] { guarded("bbWriteP017sClick", [this] { bbWriteP017sClick(); }); });
    }
    // A section box's change (a click or the select-all radios) ticks or clears its rows.
    connect(cbSec1, &QCheckBox::toggled, this, [this] { cbSecClick(1); });
    connect(cbSec2, &QCheckBox::toggled, this, [this] { cbSecClick(2); });
    connect(cbSec3, &QCheckBox::toggled, this, [this] { cbSecClick(3); });
    gv->addStretch();
    ScrollBox1->setWidget(group);
    v->addWidget(ScrollBox1, 1);

    tcAx = ms_named(new QTabBar(page), "tcAx", "TTabControl");
    for (const char* t : {"[1]", "[2]", "[3]"}) tcAx->addTab(t);
    tcAx->setShape(QTabBar::RoundedSouth);
    // While this bar is hidden, UI_Create_Item_Frame_List puts it back on its first tab and so
    // works with axis 0.
    tcAx->hide();
    v->addWidget(tcAx);
    auto* Label2 = ms_named(new QLabel(page), "Label2", "TLabel");
    v->addWidget(Label2);
    return page;
}

// Numbers follow the panels' names, not their order on the page: 4 is the settings panel at the
// top. Other numbers give null.
QWidget* TMonState_F::Category_Panel(int n) const
{
    switch (n) {
    case 1: return CategoryPanel1;
    case 2: return CategoryPanel2;
    case 3: return CategoryPanel3;
    case 4: return CategoryPanel4;
    default: return nullptr;
    }
}

// ---------------- pages and grid ----------------
bool TMonState_F::UI_Create_Item_Frame_List()
{
    // Builds every row anew from the model, then the grid, then the ticks and values. It can be
    // called repeatedly: at construction, when the device's code has changed, and on the thread's
    // message 5. A failure is shown, left in Last_Msg_Text and returned as false.
    try {
        if (tcAx->isHidden()) tcAx->setCurrentIndex(0);
        const int axis = tcAx->currentIndex() < 0 ? 0 : tcAx->currentIndex();
        stDevMon->setText(ms_qs(MonInf.DevInf.Get_Product_Name()));
        // Old rows go first; otherwise a second call would add the new ones below them.
        UI_Clear_Item_Frame_List();
        auto* l1 = static_cast<QVBoxLayout*>(CategoryPanel1->layout());
        for (int k = 0; k < MonInf.nDefaultItems; ++k) {
            auto* f = new TMon_Normal_Item_Frame(CategoryPanel1);
            f->setObjectName("Normal" + QString::number(k));
            f->Setup_Item(k, &MonInf);
            f->Set_Colour(kMsPlainColour);
            f->Set_Item_Caption(MonInf.Get_Item_Text(k, axis));
            l1->addWidget(f);
            vNormalFrames.push_back(f);
        }
        // The stretch takes up spare height so the rows stay together under the header.
        // UI_Clear_Item_Frame_List removes it again before the next build.
        l1->addStretch();
        // The panel's height is fixed because it stands in a scroll area: header, 23 per row and 5
        // spare. Ten rows give 25 + 230 + 5 = 260, or 390 at a display scale of 1.5.
        CategoryPanel1->setFixedHeight(ms_scaled(Panel11->height() + 23 * MonInf.nDefaultItems + 5));
        ms_paint(CategoryPanel1, kMsPlainColour);
        ms_paint(Panel11, kMsPlainColour);

        auto* l2 = static_cast<QVBoxLayout*>(CategoryPanel2->layout());
        for (int k = 0; k < MON_MAP_COUNT; ++k) {
            auto* f = new TMon_MapPara_Item_Frame(CategoryPanel2);
            f->setObjectName("MapParItem" + QString::number(k));
            f->Setup_Item(k, &MonInf);
            f->Set_Colour(kMsMapColour);
            l2->addWidget(f);
            vMapParFrames.push_back(f);
        }
        l2->addStretch();
        CategoryPanel2->setFixedHeight(ms_scaled(Panel12->height() + 209));
        ms_paint(CategoryPanel2, kMsMapColour);
        ms_paint(Panel12, kMsMapColour);

        auto* l3 = static_cast<QVBoxLayout*>(CategoryPanel3->layout());
        for (int k = 0; k < MON_STATUS_COUNT; ++k) {
            auto* f = new TMon_MonPara_Item_Frame(CategoryPanel3);
            f->setObjectName("MonParItem" + QString::number(k));
            f->Setup_Item(k, &MonInf);
            f->Set_Colour(kMsStatusColour);
            l3->addWidget(f);
            vMonParFrames.push_back(f);
        }
        l3->addStretch();
        CategoryPanel3->setFixedHeight(ms_scaled(Panel13->height() + 140));
        ms_paint(CategoryPanel3, kMsStatusColour);
        ms_paint(Panel13, kMsStatusColour);

        // Goes before the next call because it also fills the choosers of the status rows, in
        // which Show_MonSel_To_UI then sets the selected codes.
        UI_Init_Mon_Grid();
        Show_MonSel_To_UI();
        ScrollBox1->update();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        MyShowMessage(e.what(), "");
        return false;
    }
}

bool TMonState_F::UI_Clear_Item_Frame_List()
{
    try {
        // The stretch that closed each panel's rows goes with them.
        auto drop = [](auto& list, QWidget* panel) {
            // Deleting a widget also takes it out of its layout, so afterwards the panel's layout
            // holds the header and the stretch.
            for (auto it = list.rbegin(); it != list.rend(); ++it) delete *it;
            list.clear();
            if (!panel) return;
            auto* l = panel->layout();
            // Runs from the end because takeAt moves the later items down. It stops before item 0,
            // the header. A panel without a layout starts at -1 and the loop is skipped.
            for (int i = l ? l->count() - 1 : -1; i > 0; --i)
                if (l->itemAt(i)->spacerItem()) delete l->takeAt(i);
        };
        drop(vNormalFrames, CategoryPanel1);
        drop(vMapParFrames, CategoryPanel2);
        drop(vMonParFrames, CategoryPanel3);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(e.what());
        return false;
    }
}

// Lays the grid out for the items in use and stores in every item the row it got;
// MsgHdlr_MonThread places values by that number. It must therefore run after a change to the
// items' bUsed flags. It also refreshes the captions of the selection rows and the status rows'
// choosers.
bool TMonState_F::UI_Init_Mon_Grid()
{
    try {
        const int axis = 0;
        stMonDev->setText(ms_qs(IniCfg::Get_Caption(MS_SECTION, "stMonDev", "The monitored device:") +
                             MonInf.DevInf.Get_Product_Name()));
        // The device's name is set before this test, so the window still names its device when the
        // model could not be set up.
        if (!MonInf.bReady) throw platform::app_error("Not yet init ok!");
        cbConvertDecHex->clear();
        cbConvertDecHex->addItem(ms_qs(ms_msg(3, "Decimal")));
        cbConvertDecHex->addItem(ms_qs(ms_msg(4, "Hexadecimal")));
        cbConvertDecHex->setCurrentIndex(0);

        const int axes = std::max<int>(1, MonInf.nAxis);
        // Column 0 is the marker, column 1 the caption, and every axis adds a decimal and a
        // hexadecimal column. Three axes make 8 columns, with the second axis in columns 4 and 5.
        sgMon->setColumnCount(2 * axes + 2);
        sgMon->setColumnWidth(0, 20);
        sgMon->setColumnWidth(1, kMsCaptionWidth);
        // Writes one cell and ignores a position outside the grid. An existing item is reused; a
        // new one belongs to the table.
        auto set = [this](int c, int r, const QString& t) {
            if (c >= sgMon->columnCount() || r >= sgMon->rowCount()) return;
            if (auto* it = sgMon->item(r, c)) it->setText(t);
            else sgMon->setItem(r, c, new QTableWidgetItem(t));
        };
        if (sgMon->rowCount() < 1) sgMon->setRowCount(1);
        for (int a = 0; a < axes; ++a) {
            const QString letter = kMsAxisLetters[std::min(a, 3)];
            set(2 + 2 * a, 0, "[" + letter + "] " + ms_qs(ms_msg(3, "Decimal")));
            set(3 + 2 * a, 0, "[" + letter + "] " + ms_qs(ms_msg(4, "Hexadecimal")));
            sgMon->setColumnWidth(2 + 2 * a, 120);
            sgMon->setColumnWidth(3 + 2 * a, 120);
        }
        // Comes after the value columns have their widths, since the caption column gets what they
        // leave over.
        ms_fit_caption_column(sgMon);
        for (int r = 1; r < sgMon->rowCount(); ++r)
            for (int c = 0; c < sgMon->columnCount(); ++c) set(c, r, "");
        // Cuts the grid back to the heading and one blank row; the loop below adds a row for each
        // item in use.
        sgMon->setRowCount(2);
        auto& items = Items();
        int r = 1;
        for (int i = 0; i < MonInf.nItemCount && size_t(i) < items.size(); ++i) {
            if (i + 1 < sgMon->rowCount()) set(0, i + 1, "#");
            if (items[size_t(i)].bUsed) {
                // Rows count only the items in use. If items 0 and 2 are used and item 1 is not,
                // they get rows 1 and 2, and item 1 gets -1, which makes the message handler drop
                // its values.
                items[size_t(i)].Row = r;
                set(0, r, "#");
                set(1, r, ms_qs(MonInf.Get_Item_Text(i, axis)));
                ++r;
                // One row is added after each item, so a blank row always follows the last one.
                // Three items in use end with 5 rows: heading, three items, blank.
                sgMon->setRowCount(sgMon->rowCount() + 1);
                for (int c = 2; c < sgMon->columnCount(); ++c) set(c, r - 1, "");
            } else {
                items[size_t(i)].Row = -1;
            }
        }
        for (int c = 0; c < sgMon->columnCount(); ++c) set(c, sgMon->rowCount() - 1, "");
        for (size_t k = 0; k < vNormalFrames.size(); ++k) vNormalFrames[k]->Set_Item_Caption(MonInf.Get_Item_Text(int(k), axis));
        for (size_t k = 0; k < vMapParFrames.size(); ++k) {
            auto* f = vMapParFrames[k];
            // The item table holds the default items first, then the mapping rows, then the status
            // rows. With 20 default items, mapping row 2 is at position 22.
            f->Set_Item_Caption(MonInf.Get_Item_Text(MonInf.nDefaultItems + int(k), axis));
            f->stCap_H->setText(ms_qs(IniCfg::Get_Caption(MS_SECTION, "stMap1H", f->stCap_H->text().toStdString())));
            f->stCap_L->setText(ms_qs(IniCfg::Get_Caption(MS_SECTION, "stMap1L", f->stCap_L->text().toStdString())));
        }
        std::vector<std::string> list;
        pDev->Get_MON_Item_List(list);
        for (size_t k = 0; k < vMonParFrames.size(); ++k) {
            const size_t pos = size_t(MonInf.nDefaultItems) + MON_MAP_COUNT + k;
            // A position beyond the table falls back to code 0 rather than reading past its end.
            const int c = pos < items.size() ? items[pos].nIdx : 0;
            vMonParFrames[k]->Set_Item_Caption("[" + std::to_string(c) + "]" +
                                               IniCfg::Get_Msg(MonInf.strSection, c, "< Empty Item >"));
            vMonParFrames[k]->Fill_MonItem_List(list);
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        Add_Msg_Time(e.what());
        return false;
    }
}

void TMonState_F::Load_Captions_Keeping_Map_Rows()
{
    // The caption loader rebuilds the entries of every chooser. The mapping rows' group and
    // index choosers would take the emptied chooser as a group the user typed ("Out of the
    // group range!") and could lose a number that is not among their entries, so they keep
    // quiet meanwhile and get their texts back.
    struct Kept {
        QComboBox* box;
        QString text;
    };
    std::vector<Kept> kept;
    for (TMon_MapPara_Item_Frame* f : vMapParFrames)
        for (QComboBox* c : {f->cmbGID_H, f->cmbPID_H, f->cmbGID_L, f->cmbPID_L}) kept.push_back({c, c->currentText()});
    // The blockers live until the function returns, so the choosers stay silent while their texts
    // are put back, too.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const Kept& k : kept) quiet.push_back(std::make_unique<QSignalBlocker>(k.box));
    IniCfg_Caption::LoadCaption(this, MS_SECTION);
    for (const Kept& k : kept) {
        if (k.box->currentText() == k.text) continue;
        // A text among the new entries is selected by its index; any other text is put back as
        // typed.
        const int i = k.box->findText(k.text);
        if (i >= 0) k.box->setCurrentIndex(i);
        else k.box->setEditText(k.text);
    }
}

void TMonState_F::FormActivate()
{
    try {
        if (!Device_Alive()) return void(close());
        // Set before the tool bar is refreshed, so that the refresh finds this window's device
        // selected.
        selectedDevice = pDev;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        // A changed device code is taken over only while off-line. On-line, the model stays as it
        // was set up together with the values read from the drive.
        if (pDev->DevInf.Get_Dev12_Code() != MonInf.DevInf.Get_Dev12_Code() && !Is_On_Line()) {
            MonInf.DevInf = pDev->DevInf;
            if (!UI_Create_Item_Frame_List()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        }
        Load_Captions_Keeping_Map_Rows();
        // Follows the caption loader, so the headings, row captions and chooser entries written
        // here are the ones that remain.
        UI_Init_Mon_Grid();
        setWindowTitle(ms_qs(IniCfg::Get_Caption(MS_SECTION, "Cap", "Monitor") + pDev->Get_Dev_Title_Text()));
        TMonThread* t = pDev->Get_Mon_Thread();
        // The thread may have gone on or stopped while the window was inactive, so the button's
        // caption is taken from its present state.
        Set_Run_Caption(t && !ms_idle(t));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        close();
    }
}

// Leaving the window stops the thread unless background monitoring is ticked. This is only a
// request and does not wait; the button and lamp change when the thread's stop message arrives.
void TMonState_F::FormDeactivate()
{
    if (!Device_Alive()) return;
    TMonThread* t = pDev->Get_Mon_Thread();
    if (t && !ms_idle(t) && !cbxKeepBkgrdRun->isChecked()) {
        Add_Msg_Time("MMMON (1) stop!");
        t->Set_Run_State(TMonThread::kStop);
    }
}

void TMonState_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // The base class runs first, and an event it did not accept leaves the thread and the rows as
    // they are.
    if (e->isAccepted()) FormClose();
}

// Takes the window down in a fixed order: stop the thread and wait, clear its binding, delete the
// rows, leave the registry, and delete the window last. An exception on the way is logged and the
// deletion still follows.
void TMonState_F::FormClose()
{
    // A second close request finds the flag set and does nothing, so the window is not taken down
    // twice.
    if (bClosed) return;
    bClosed = true;
    try {
        if (Device_Alive()) {
            if (TMonThread* t = pDev->Get_Mon_Thread(); t && !ms_idle(t)) {
                t->Set_Run_State(TMonThread::kStop);
                // A bounded wait on the thread's own idle signal; a thread that never gets
                // there (ended, or stuck in a drive exchange) does not hold the window.
                if (!t->wait_idle(DEVICE_APP::Thread_Idle_Wait_Ms))
                    Add_Msg_Time("TMonState_F: the monitor thread did not stop; the window closes anyway.");
            }
            Unbind_Thread();
        }
        UI_Clear_Item_Frame_List();
        // The entry is removed only if it still names this window; a different window registered
        // for the device keeps its place.
        if (Device_Alive() && Of_Device(pDev) == this) pDev->Remove_Form(Device_Form_Kind::MonState);
    } catch (const std::exception& e) {
        Add_Msg_Time(e.what());
    }
    // Deletion is put off to the event loop because this runs inside the window's own close event,
    // and its callers still return through the object.
    deleteLater();
}

void TMonState_F::cbSelAllClick(bool select)
{
    // A box already in that state keeps its rows (setChecked of the same state emits nothing).
    cbSec1->setChecked(select);
    cbSec2->setChecked(select);
    cbSec3->setChecked(select);
}

void TMonState_F::bbHelpClick() { Show_Help_Topic(516); }

// ---------------- run, stop, display ----------------
void TMonState_F::Set_Run_Caption(bool running) { bbStop->setText(ms_qs(running ? ms_msg(37, "Stop") : ms_msg(36, "Run"))); }

// The colour is given as 0x00BBGGRR, with red in the lowest byte. The value 0x00FFFF thus has red
// 255, green 255 and blue 0, which is yellow.
void TMonState_F::Set_Lamp(uint32_t bgr)
{
    nLampColour = bgr;
    const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    shRunStop->setStyleSheet(QString("background-color: %1; border-radius: 8px;").arg(c.name()));
}

void TMonState_F::Show_Stopped()
{
    Set_Run_Caption(false);
    Set_Lamp(0x00FFFF);   // yellow
    // Image 8 lies outside the running cycle of 0 to 7, so the stopped picture never appears while
    // values come in.
    nImageIndex = 8;
    btnStatusBar->setProperty("ImageIndex", 8);
    bbStop->setProperty("ImageIndex", 8);
    Add_Msg_Time("MON_WH_STOP: (2)" + ErrMsg::Last_Msg_Text.get());
}

void TMonState_F::Step_Image()
{
    // Cycles through 0 to 7. From the stopped image 8 the next is (8 + 1) % 8 = 1.
    nImageIndex = (nImageIndex + 1) % 8;
    btnStatusBar->setProperty("ImageIndex", nImageIndex);
    bbStop->setProperty("ImageIndex", nImageIndex);
}

// One button both stops and starts. A click on a running thread stops it, a click while off-line
// only tries to connect, and a click while on-line and idle prepares the grid and starts the
// thread.
void TMonState_F::bbStopClick()
{
    guarded("bbStopClick", [this] {
        TMonThread* t = pDev->Get_Mon_Thread();
        if (!t) throw platform::app_error("The device has no monitor thread!");
        if (!ms_idle(t)) {
            // The caption is not changed here; Show_Stopped does that when the thread reports its
            // stop.
            t->Set_Run_State(TMonThread::kStop);
            return;
        }
        if (!Is_On_Line()) {
            selectedDevice = pDev;
            if (const auto& f = Qt_Form_Registry::Host().connect_device) f(pDev);
            if (Is_On_Line()) return;   // the user starts with a second click
            MyShowMessage(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"), "");
            return;
        }
        // Clears the old values and assigns the rows afresh before the first value of the new run
        // can arrive.
        UI_Init_Mon_Grid();
        // The monitor is not started during a scope run. MsgHdlr_Notify_Function handles the
        // opposite order by stopping the monitor when a capture starts.
        if (pDev->Is_Scope_Running()) {
            MyShowMessage("Backgroun monitor is not enabled due to Scope is running!", "");
            return;
        }
        // Bound again at every start, because the thread may have lost its binding or been given
        // another model since the constructor ran.
        t->Bind_Model(spMonInf);
        t->hNotifyWnd = Handle();
        // The state is set before the thread is woken, so that it finds the request to run when it
        // looks.
        t->Set_Run_State(TMonThread::kRun);
        t->resume();
        Set_Run_Caption(true);
    });
}

// Receives what the monitor thread posts. The value is packed as item position in the low byte,
// axis in the next byte and a signed kind in the upper 16 bits: 0x00020105 means position 5, axis
// 1, kind 2. Positions therefore end at 255.
void TMonState_F::MsgHdlr_MonThread(uintptr_t wparam, intptr_t lparam)
{
    try {
        const int position = int(wparam & 0xFF);
        const int axis = int((wparam >> 8) & 0xFF);
        const int kind = int(int16_t(uint16_t(wparam >> 16)));
        auto& items = Items();
        auto cell = [this](int c, int r, const QString& t) {
            // A message can still be waiting when the grid has been rebuilt with fewer rows, so a
            // cell that no longer exists is skipped.
            if (c >= sgMon->columnCount() || r < 0 || r >= sgMon->rowCount()) return;
            if (auto* it = sgMon->item(r, c)) it->setText(t);
            else sgMon->setItem(r, c, new QTableWidgetItem(t));
        };
        switch (kind) {
        case 1: bbStop->setText(ms_qs(ms_msg(37, "Stop"))); break;
        case MON_WH_STOP:
            Add_Msg_Time("MON_WH_STOP: (1)" + ErrMsg::Last_Msg_Text.get());
            Show_Stopped();
            break;
        case MON_WH_ITEM: {
            if (size_t(position) >= items.size()) break;
            const CMonItemSel& e = items[size_t(position)];
            const int r = e.Row;
            // Row 0 holds the headings, and an item that is not displayed has row -1; neither may
            // take a value.
            if (r < 1) break;
            const int c = 2 * axis + 2;
            const int32_t raw = int32_t(lparam);
            cell(c, r, ms_qs(ms_format_value(e, raw)));
            // The decimal cell shows the scaled value and this one the unscaled raw word, so a raw
            // -1 reads 0xFFFFFFFF here.
            cell(c + 1, r, QString::asprintf("0x%08X", uint32_t(raw)));
            cell(0, r, "V");
            if (nLastMarkerRow >= 1) cell(0, nLastMarkerRow, "#");
            nLastMarkerRow = r;
            // Odd and even positions give two different lamp colours, so the lamp visibly changes
            // as values for successive items come in.
            Set_Lamp(position % 2 ? 0x00FF00 : 0x00FF80);
            Step_Image();
            break;
        }
        case MON_WH_ITEM_ER: {
            if (size_t(position) < items.size() && items[size_t(position)].bUsed) cell(2, items[size_t(position)].Row, "- - -");
            // The thread is reached only through a device that still exists; without it the last
            // global message text is logged.
            TMonThread* t = Device_Alive() ? pDev->Get_Mon_Thread() : nullptr;
            Add_Msg_Time("MON_WH_ITEM_ER (A):  " + (t ? t->Get_Last_Failure() : ErrMsg::Last_Msg_Text.get()));
            break;
        }
        case 5: UI_Create_Item_Frame_List(); break;
        case 6: Show_Stopped(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // Messages do not come through guarded, so exceptions are caught here. They go to the
        // message pane only, as a failing item could otherwise raise one dialog after another.
        Add_Msg_Time(std::string("Monitor Status Error! \n") + e.what());
    }
}

void TMonState_F::MsgHdlr_Notify_Function(uintptr_t wparam)
{
    try {
        Add_Msg_Time("TMonState_F Got NOTIFY");
        if (!Device_Alive()) return;
        TMonThread* t = pDev->Get_Mon_Thread();
        // Acts only if the message names a capture start, the scope is really running and the
        // monitor thread is busy. The stop is requested without waiting for it.
        if (wparam == NOTIFY_SCOPE_CAPTURE_STARTED && pDev->Is_Scope_Running() && t && !ms_idle(t)) {
            Add_Msg_Time("MMMON (2) stop!");
            t->Set_Run_State(TMonThread::kStop);
        }
    } catch (const std::exception& e) {
        Add_Msg_Time(std::string("Monitor Status Error! \n") + e.what());
    }
}

// Describes the thread in one line for the message pane. A last state other than 0 or 1 replaces
// the whole text instead of being added to it.
std::string TMonState_F::actDebugExecute()
{
    TMonThread* t = Device_Alive() ? pDev->Get_Mon_Thread() : nullptr;
    if (!t) return "No monitor thread!";
    std::string s = ms_idle(t) ? "Suspended!" : "Not Suspended!";
    const int last = t->nLastState.load();
    if (last == 0) s += ":MON_THREAD_STOP";
    else if (last == 1) s += ":MON_THREAD_RUN";
    else s = "Unknown:" + std::to_string(last);
    return s;
}

// ---------------- mapping and status parameters ----------------
void TMonState_F::btnReadAllMapParClick()
{
    // The throw leaves the rows untouched and reaches the user through the guarded call that wraps
    // the button.
    if (!MonInf.Read_MapPara_Values()) throw platform::app_error("Reading the mapping parameters failed!");
    // Row j shows entry j of the first axis's list, the same list that Write_Mappings updates.
    for (size_t j = 0; j < vMapParFrames.size(); ++j) vMapParFrames[j]->Set_Value(MonInf.pMapTarget[0][j]);
}

void TMonState_F::Write_Mappings(bool selected_only)
{
    // Every row's word first: a row that cannot give one stops the change before anything
    // reaches the drive.
    std::vector<std::pair<size_t, int32_t>> words;
    for (size_t j = 0; j < vMapParFrames.size() && j < size_t(MON_MAP_COUNT); ++j) {
        if (selected_only && !vMapParFrames[j]->Is_Selected()) continue;
        int32_t v = 0;
        vMapParFrames[j]->Get_Value(v);
        words.push_back({j, v});
    }
    for (const auto& [j, v] : words) {
        // Row 0 is written to parameter 35, row 3 to parameter 38. The first refused write ends
        // the loop; the rows before it stay written, and the model already holds their values.
        if (!pDev->CMD_write_para(0, 0, 35 + int(j), v)) throw platform::app_error(pDev->Get_Last_Error());
        MonInf.pMapTarget[0][j] = v;   // the model follows what the drive accepted
    }
}

void TMonState_F::bbUpdateMapClick() { Write_Mappings(false); }
void TMonState_F::btnWirteSelectedMapParClick() { Write_Mappings(true); }

void TMonState_F::bbReadAllMonItemClick()
{
    // Nothing in the rows changes unless the read succeeded.
    if (!MonInf.Read_MonPara_Values())
        throw platform::app_error(ms_msg(48, "Reading the status monitor selections failed!"));
    for (size_t k = 0; k < vMonParFrames.size(); ++k) vMonParFrames[k]->Set_Value(MonInf.pMonSelect[0][k]);
}

// Collects the codes first and names every faulty row in a single message; with one bad row
// nothing is sent to the drive.
void TMonState_F::bbWriteP017sClick()
{
    std::string errors;
    std::vector<std::pair<size_t, int32_t>> codes;
    for (size_t k = 0; k < vMonParFrames.size() && k < size_t(MON_STATUS_COUNT); ++k) {
        int32_t v = 0;
        if (vMonParFrames[k]->Get_Value(v)) codes.push_back({k, v});
        else errors += vMonParFrames[k]->Get_Item_Caption() + " Error! \n";
    }
    if (!errors.empty()) throw platform::app_error(errors);
    for (const auto& [k, v] : codes) {
        // Row 0 goes to parameter 17 and row 4 to parameter 21. As with the mappings, the model is
        // updated one accepted write at a time.
        if (!pDev->CMD_write_para(0, 0, 17 + int(k), v)) throw platform::app_error(pDev->Get_Last_Error());
        MonInf.pMonSelect[0][k] = v;
    }
}

// Copies the ticks into the model and, if there is a settings file, stores them there. Default
// items use their position as the key, mapping rows 200 and up, status rows 300 and up; the quick
// setups use the same numbers.
void TMonState_F::btOkChangeClick()
{
    auto& items = Items();
    platform::IniFile* ini = IniCfg::pAppIni;
    auto apply = [&](size_t pos, const TMon_Item_Frame* f, int key) {
        if (pos >= items.size()) return;
        items[pos].bUsed = f->Is_Selected();
        if (ini) ini->WriteInteger("MON Item", std::to_string(key), f->Is_Selected() ? 1 : 0);
    };
    for (size_t i = 0; i < vNormalFrames.size(); ++i) apply(i, vNormalFrames[i], int(i));
    const size_t base = size_t(MonInf.nDefaultItems);
    for (size_t j = 0; j < vMapParFrames.size(); ++j) apply(base + j, vMapParFrames[j], 200 + int(j));
    for (size_t k = 0; k < vMonParFrames.size(); ++k) apply(base + MON_MAP_COUNT + k, vMonParFrames[k], 300 + int(k));
    if (ini && !ini->UpdateFile()) throw platform::app_error("Saving APP.ini failed!");
    // The set of used items may have changed, so rows are assigned again; otherwise values would
    // land in rows of the old selection.
    UI_Init_Mon_Grid();
}

// Only the rows' boxes change here. The model and the grid follow when the user applies the
// selection.
void TMonState_F::cbSecClick(int section)
{
    QCheckBox* box = section == 1 ? cbSec1 : section == 2 ? cbSec2 : cbSec3;
    const bool on = box->isChecked();
    if (section == 1)
        for (auto* f : vNormalFrames) f->Set_Selected(on);
    if (section == 2)
        for (auto* f : vMapParFrames) f->Set_Selected(on);
    if (section == 3)
        for (auto* f : vMonParFrames) f->Set_Selected(on);
}

// Brings the model's state to the selection page, the opposite direction of btOkChangeClick.
bool TMonState_F::Show_MonSel_To_UI()
{
    try {
        const auto& items = Items();
        // A position the table does not have counts as not used, so a model without a table leaves
        // the rows unticked.
        auto used = [&](size_t pos) { return pos < items.size() && items[pos].bUsed; };
        for (size_t i = 0; i < vNormalFrames.size(); ++i) vNormalFrames[i]->Set_Selected(used(i));
        const size_t base = size_t(MonInf.nDefaultItems);
        for (size_t j = 0; j < vMapParFrames.size(); ++j) {
            vMapParFrames[j]->Set_Selected(used(base + j));
            // The list is empty when the model was never set up; reading its first axis would then
            // be out of bounds.
            if (!MonInf.pMapTarget.empty()) vMapParFrames[j]->Set_Value(MonInf.pMapTarget[0][j]);
        }
        for (size_t k = 0; k < vMonParFrames.size(); ++k) {
            vMonParFrames[k]->Set_Selected(used(base + MON_MAP_COUNT + k));
            if (!MonInf.pMonSelect.empty()) vMonParFrames[k]->Set_Value(MonInf.pMonSelect[0][k]);
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

// ---------------- quick setups and intervals ----------------
bool TMonState_F::Show_MQS_List_To_UI(const std::string& name)
{
    try {
        if (MonQuickSetupMgr.Names.empty()) MonQuickSetupMgr.ReLoadQuickSetupList();
        // Keeps the chooser quiet while its entries are cleared and added again.
        QSignalBlocker block(cbxMonQuickList);
        cbxMonQuickList->clear();
        // Stays at -1 when no name matches, which leaves the chooser without a selection; the
        // first match wins.
        int pick = -1;
        for (size_t i = 0; i < MonQuickSetupMgr.Names.size(); ++i) {
            cbxMonQuickList->addItem(ms_qs(MonQuickSetupMgr.Names[i]));
            if (pick < 0 && MonQuickSetupMgr.Names[i] == name) pick = int(i);
        }
        cbxMonQuickList->setCurrentIndex(pick);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

// Fills the manager's Setup from the rows, ready for a save or modify call, which is given only
// the name. Entries are numbered like the keys in btOkChangeClick. A row without a valid value
// throws, so the calling handler never gets as far as saving.
void TMonState_F::Get_MQS_Setup_From_UI()
{
    auto& setup = MonQuickSetupMgr.Setup;
    setup.clear();
    const auto& items = Items();
    for (size_t i = 0; i < vNormalFrames.size(); ++i)
        setup.push_back({vNormalFrames[i]->Is_Selected(), int32_t(i), i < items.size() ? items[i].nIdx : 0});
    for (size_t j = 0; j < vMapParFrames.size(); ++j) {
        int32_t v = 0;
        vMapParFrames[j]->Get_Value(v);   // raises the row's own text
        setup.push_back({vMapParFrames[j]->Is_Selected(), 200 + int32_t(j), v});
    }
    for (size_t k = 0; k < vMonParFrames.size(); ++k) {
        int32_t v = 0;
        if (!vMonParFrames[k]->Get_Value(v)) throw platform::app_error(strErr);
        setup.push_back({vMonParFrames[k]->Is_Selected(), 300 + int32_t(k), v});
    }
}

// Puts a loaded setup on the rows by its entry numbers: 205 is mapping row 5 and 301 is status row
// 1. Numbers without a row are skipped, so a setup from a device with more default items still
// loads what fits. The model and the drive are not changed here.
bool TMonState_F::Show_MQS_Setup_To_UI()
{
    try {
        for (const Mon_QS_Entry& e : MonQuickSetupMgr.Setup) {
            if (e.ItemID < 0) continue;
            if (e.ItemID < 200) {
                if (e.ItemID < MonInf.nDefaultItems && size_t(e.ItemID) < vNormalFrames.size())
                    vNormalFrames[size_t(e.ItemID)]->Set_Selected(e.Show);
            } else if (e.ItemID < 300) {
                const size_t j = size_t(e.ItemID - 200);
                if (j < vMapParFrames.size()) {
                    vMapParFrames[j]->Set_Selected(e.Show);
                    vMapParFrames[j]->Set_Value(e.Setting);
                }
            } else if (e.ItemID < 400) {
                const size_t k = size_t(e.ItemID - 300);
                if (k < vMonParFrames.size()) {
                    vMonParFrames[k]->Set_Selected(e.Show);
                    vMonParFrames[k]->Set_Value(e.Setting);
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        return false;
    }
}

void TMonState_F::cbxMonQuickListChange()
{
    const std::string name = cbxMonQuickList->currentText().trimmed().toStdString();
    if (!MonQuickSetupMgr.LoadQuickSetup(name)) throw platform::app_error(MonQuickSetupMgr.strLastErr);
    const uint32_t t0 = platform::tick_count();
    Show_MQS_Setup_To_UI();
    Add_Msg_Time("Show_MQS_Setup_To_UI() time=" + std::to_string(platform::tick_count() - t0));
    const std::string q = ms_msg(42, "Do you want to write the values to the mapping and monitor parameters?") + "\n\n " +
                          ms_msg(43, "If you don't write the values to Servo, the values won't mathch the settings!");
    // The answer 6 means yes; the other handlers compare with the same value.
    if (Dlg_YesNo_Box(q) == 6) {
        if (!Is_On_Line())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        // Each write has a guard of its own, so a failure in the mappings is shown and the status
        // parameters and the display selection are still dealt with.
        guarded("bbUpdateMapClick", [this] { bbUpdateMapClick(); });
        guarded("bbWriteP017sClick", [this] { bbWriteP017sClick(); });
    }
    // Reached after a no and after the write attempts, so the new ticks take effect on the grid
    // without a click on Apply.
    btOkChangeClick();
}

void TMonState_F::btnQuickAddClick()
{
    std::string name;
    // A result other than 1 means that the user gave no name, and nothing is changed.
    if (platform::ui().input_text(ms_msg(44, "Please input quick setup name: "), "", false, name) != 1) return;
    if (MonQuickSetupMgr.IsQuickSetupExist(name) &&
        Dlg_YesNo_Box(ms_msg(45, "The setup name exists!\n Do you want to replace?")) != 6)
        return;
    // Has to come before the save, which takes the settings from the manager's Setup.
    Get_MQS_Setup_From_UI();
    if (!MonQuickSetupMgr.SaveQuickSetup(name)) throw platform::app_error(MonQuickSetupMgr.strLastErr);
    MonQuickSetupMgr.ReLoadQuickSetupList();
    // The manager lists the trimmed name it saved under.
    Show_MQS_List_To_UI(QString::fromStdString(name).trimmed().toStdString());
}

void TMonState_F::btnQuickDeleteClick()
{
    const std::string name = cbxMonQuickList->currentText().trimmed().toStdString();
    if (name.empty()) throw platform::app_error(ms_msg(46, "Please select a quick setup to delete!"));
    if (Dlg_YesNo_Box(ms_msg(47, "Are you sure to delete the quick setup?")) != 6) return;
    if (MonQuickSetupMgr.DeleteQuickSetup(name)) MyShowMessage("OK!", "");
    else MyShowMessage(ms_msg(38, "Failed to delete the quick setup!") + ": \n\n" + MonQuickSetupMgr.strLastErr, "");
    // Done after a failure too, so the chooser shows what the manager really still has.
    MonQuickSetupMgr.ReLoadQuickSetupList();
    Show_MQS_List_To_UI("");
}

void TMonState_F::btnQuickModifyClick()
{
    const std::string name = cbxMonQuickList->currentText().trimmed().toStdString();
    if (name.empty()) throw platform::app_error(ms_msg(39, "No quick setup is not selected! \n\nPlease use 'Add' button!"));
    if (Dlg_YesNo_Box(ms_msg(40, "Are you sure to modify the quick setup?")) != 6) return;
    // The rows are read only after the confirmation, so a refusal leaves the manager's Setup as it
    // was.
    Get_MQS_Setup_From_UI();
    if (MonQuickSetupMgr.ModifyQuickSetup(name)) MyShowMessage("OK!", "");
    else MyShowMessage(ms_msg(41, "Failed to modify the quick setup!") + ": \n\n" + MonQuickSetupMgr.strLastErr, "");
}

void TMonState_F::btnSetTimerClick()
{
    int round = 0, item = 0;
    // Both texts must be whole numbers, otherwise neither interval is changed and no message
    // appears.
    if (!platform::parse_int_text(Edit1->text().trimmed().toStdString(), round) ||
        !platform::parse_int_text(Edit2->text().trimmed().toStdString(), item))
        return;
    // This handler is connected without guarded, so it has to check the device itself before it
    // uses pDev.
    if (!Device_Alive()) return;
    if (TMonThread* t = pDev->Get_Mon_Thread()) {
        t->Set_Round_Interval(round);
        t->Set_Item_Interval(item);
    }
}

// Lists the used flag, grid row and index of the items in the message pane. Its button is hidden
// by Build, so it serves for tracing only.
void TMonState_F::Button1Click()
{
    const auto& items = Items();
    for (int i = 0; i < MonInf.nItemCount && size_t(i) < items.size(); ++i) {
        const auto& e = items[size_t(i)];
        Add_Msg_Time("[" + std::to_string(i) + "] :bUsed=" + std::to_string(e.bUsed ? 1 : 0) +
                     ", Row=" + std::to_string(e.Row) + ", nIdx=" + std::to_string(e.nIdx));
    }
}
