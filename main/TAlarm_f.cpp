/*
 * Shows a device's current alarm, its five stored history alarms and the help page for a typed
 * code. Each axis has an ST_AXIS_ALARM record in vAxisAlarm, and pActiveAlarm points at the one
 * the pages work with; Kip devices get a record per listed axis, others a single one. A code from
 * the drive or the search field becomes a text such as "AL011", which names the help page and is
 * the key of the alarm's name. A single viewer, PageControl2, moves between the Alarm and Search
 * pages. bFillingList and bSettingPage keep signal handlers quiet while the code itself changes
 * the list or the page.
 */
#include "main/TAlarm_f.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/Help_Service.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Docs.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/UiService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <source_location>

// Shared by the alarm windows of all devices: the first activation clears it, and later ones skip
// the axis selection in FormActivate().
bool bAlarmFirstActivate = true;
// Number put before the next status message, shared between alarm windows; Show_Status_Msg(3) sets
// it back to 0.
int nStatusMsgNo = 0;

namespace {

const char* const SECTION = "Alarm_F";   // captions
const char* const MSG = "Alarm_f";       // messages

template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

// Upper-case hexadecimal with at least three digits: 0x11 gives "AL011" and 0x1234 gives "AL1234".
// Callers mask the code when they want 16 bits only. A different format has to take exactly one
// unsigned value.
std::string al_text(uint32_t code, const char* format = "AL%03X")
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, code);
    return buf;
}

// Column comes before row here, the reverse of Qt's own item(row, col). Positions outside the
// table are ignored, and a cell gets its item on the first write; the table then owns it.
void set_cell(QTableWidget* t, int col, int row, const QString& text)
{
    if (!t || row < 0 || col < 0 || row >= t->rowCount() || col >= t->columnCount()) return;
    if (QTableWidgetItem* it = t->item(row, col)) it->setText(text);
    else t->setItem(row, col, new QTableWidgetItem(text));
}

// Gives an empty text for a null table as well as for a cell that was never written. Column comes
// first, as in set_cell.
QString cell(const QTableWidget* t, int col, int row)
{
    const QTableWidgetItem* it = t ? t->item(row, col) : nullptr;
    return it ? it->text() : QString();
}

QString msg(int id, const char* def) { return QString::fromStdString(IniCfg::Get_Msg(MSG, id, def)); }

// Adding 0.5 rounds to the nearest pixel: at a scale of 1.25, 75 becomes 94 and 185 becomes 231.
int scaled(int width) { return int(width * Get_DPI_Scale() + 0.5); }

// The logged record of an error a handler caught: its text, or "UNKE" for a thrown object
// that is no exception, with the handler's name and the line of the call.
void log_400(const std::string& text, const std::source_location& at = std::source_location::current())
{
    // The default argument is evaluated where log_400 is called, which is how the handler's
    // position gets here. A helper put in between would log its own position instead.
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, at);
}

// The code of "0x" + the trimmed text; a text that is no hexadecimal number raises the
// conversion error.
int hex_code(const QString& text)
{
    // The field holds bare digits, so "1F" is read as "0x1F", which is 31. Callers need a handler
    // for the error thrown on anything else.
    const std::string s = "0x" + text.trimmed().toStdString();
    int v = 0;
    if (!platform::parse_int_text(s, v)) throw platform::app_error("'" + s + "' is not a valid integer value");
    return v;
}

// The headers are hidden because titles are ordinary cells in row 0 and column 0; data therefore
// starts at index 1. Columns come before rows here, while the QTableWidget constructor takes rows
// first.
QTableWidget* make_grid(QWidget* parent, const char* name, int cols, int rows)
{
    auto* g = make(new QTableWidget(rows, cols, parent), "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

} // namespace

// ---------------- construction ----------------
TAlarm_f::TAlarm_f(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDevice(device)
{
    // Init_Form() fills the widgets made here, so the order is fixed.
    Build();
    Init_Form();
}

TAlarm_f::~TAlarm_f() = default;

// Null when the device has no alarm window, since qobject_cast passes a null on and also rejects a
// window of another class.
TAlarm_f* TAlarm_f::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TAlarm_f*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::Alarm));
}

// Creates the pages and connects the signals last, so that adding tabs and writing cells here sets
// off no handler.
void TAlarm_f::Build()
{
    vcl::tag_form(this, "TAlarm_f", "Alarm_F");
    // Closing frees the window, which is why closeEvent() has to take it out of the device first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Drive Alarm Information");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    Panel2 = make(new QWidget(this), "TPanel", "Panel2");
    auto* p2 = new QHBoxLayout(Panel2);
    lbAxisSta = make(new QLabel("statation", Panel2), "TLabel", "lbAxisSta");
    BitBtn1 = make(new QPushButton("Help", Panel2), "TBitBtn", "BitBtn1");
    BitBtn1->setEnabled(false);
    p2->addWidget(lbAxisSta);
    p2->addStretch(1);
    p2->addWidget(BitBtn1);
    root->addWidget(Panel2);

    auto* body = new QHBoxLayout;
    palLeft = make(new QWidget(this), "TPanel", "palLeft");
    palLeft->setFixedWidth(scaled(185));
    auto* pl = new QVBoxLayout(palLeft);
    pl->setContentsMargins(0, 0, 0, 0);
    btnRefreshAllAxisAlarm = make(new QPushButton("Refresh", palLeft), "TButton", "btnRefreshAllAxisAlarm");
    // Starts with the title row alone; a refresh adds one row per axis below it.
    strgDevList = make_grid(palLeft, "strgDevList", 3, 1);
    for (int c = 0; c < 3; ++c) strgDevList->setColumnWidth(c, scaled(75));
    strgDevList->setSelectionBehavior(QAbstractItemView::SelectRows);
    strgDevList->setSelectionMode(QAbstractItemView::SingleSelection);
    pl->addWidget(btnRefreshAllAxisAlarm);
    pl->addWidget(strgDevList, 1);
    body->addWidget(palLeft);

    PageControl1 = make(new QTabWidget(this), "TPageControl", "PageControl1");
    PageControl1->setStyleSheet("QTabBar::tab { width: 150px; }");
    tbAlarm = make(new QWidget, "TTabSheet", "tbAlarm");
    tbHistory = make(new QWidget, "TTabSheet", "tbHistory");
    TabSheet1 = make(new QWidget, "TTabSheet", "TabSheet1");
    tbsSearchAlarm = make(new QWidget, "TTabSheet", "tbsSearchAlarm");
    PageControl1->addTab(tbAlarm, "Alarm");
    PageControl1->addTab(tbHistory, "History Alarm");
    PageControl1->addTab(TabSheet1, "Alarm");
    PageControl1->addTab(tbsSearchAlarm, "Search");
    // The hidden tab still takes index 2, so Search is at index 3. The code finds Search through
    // its widget and not through a number.
    PageControl1->setTabVisible(2, false);
    body->addWidget(PageControl1, 1);
    root->addLayout(body, 1);

    // "Alarm": the buttons and the page viewer.
    auto* al = new QVBoxLayout(tbAlarm);
    al->setContentsMargins(0, 0, 0, 0);
    Panel3 = make(new QWidget(tbAlarm), "TPanel", "Panel3");
    auto* p3 = new QHBoxLayout(Panel3);
    bbShow = make(new QPushButton("Show", Panel3), "TBitBtn", "bbShow");
    btAlarmReset = make(new QPushButton("Reset", Panel3), "TButton", "btAlarmReset");
    p3->addWidget(bbShow);
    p3->addWidget(btAlarmReset);
    p3->addStretch(1);
    al->addWidget(Panel3);

    PageControl2 = make(new QTabWidget(tbAlarm), "TPageControl", "PageControl2");
    // The inner pages are switched by the program alone.
    PageControl2->tabBar()->hide();
    tabHtml = make(new QWidget, "TTabSheet", "tabHtml");
    tabINI = make(new QWidget, "TTabSheet", "tabINI");
    PageControl2->addTab(tabHtml, "tabHtml");
    PageControl2->addTab(tabINI, "tabINI");
    auto* hl = new QVBoxLayout(tabHtml);
    hl->setContentsMargins(0, 0, 0, 0);
    WebBrowser1 = make(new QTextBrowser(tabHtml), "TWebBrowser", "WebBrowser1");
    WebBrowser1->setOpenExternalLinks(true);
    hl->addWidget(WebBrowser1);
    // The information page: captioned and emptied, never shown.
    auto* il = new QVBoxLayout(tabINI);
    // Builds one captioned line of the information page and returns its edit field; the label is
    // owned by the page and needs no variable.
    auto field = [&](const char* label_name, const char* label, const char* name) {
        auto* row = new QHBoxLayout;
        row->addWidget(make(new QLabel(label, tabINI), "TLabel", label_name));
        auto* e = make(new QLineEdit(tabINI), "TEdit", name);
        row->addWidget(e, 1);
        il->addLayout(row);
        return e;
    };
    edCode = field("lbCode", "GS", "edCode");
    edName = field("lbName", "Alarm Name", "edName");
    edContent = field("lbContent", "Alarm Content", "edContent");
    // One title row and ten rows that Init_Grids() letters A to J.
    sgAlarm = make_grid(tabINI, "sgAlarm", 4, 11);
    il->addWidget(sgAlarm, 1);
    al->addWidget(PageControl2, 1);

    // "History Alarm".
    auto* hv = new QVBoxLayout(tbHistory);
    btnShowHistoryAlarm = make(new QPushButton("Show history alarm", tbHistory), "TButton", "btnShowHistoryAlarm");
    // One title row and five rows for the history entries, numbered in column 0.
    sgALMhistory = make_grid(tbHistory, "sgALMhistory", 4, 6);
    for (int r = 1; r <= 5; ++r) set_cell(sgALMhistory, 0, r, QString::number(r));
    Panel4 = make(new QWidget(tbHistory), "TPanel", "Panel4");
    auto* p4 = new QHBoxLayout(Panel4);
    Label1 = make(new QLabel("AL : 0x", Panel4), "TLabel", "Label1");
    Edit2 = make(new QLineEdit("0", Panel4), "TEdit", "Edit2");
    Edit2->setMaxLength(6);
    BitBtn2 = make(new QPushButton("Search", Panel4), "TBitBtn", "BitBtn2");
    p4->addWidget(Label1);
    p4->addWidget(Edit2);
    p4->addWidget(BitBtn2);
    Panel4->hide();
    hv->addWidget(btnShowHistoryAlarm);
    hv->addWidget(sgALMhistory, 1);
    hv->addWidget(Panel4);

    // "Search".
    auto* sv = new QVBoxLayout(tbsSearchAlarm);
    sv->setContentsMargins(0, 0, 0, 0);
    Panel1 = make(new QWidget(tbsSearchAlarm), "TPanel", "Panel1");
    auto* p1 = new QHBoxLayout(Panel1);
    lb0x = make(new QLabel("AL : 0x", Panel1), "TLabel", "lb0x");
    Edit1 = make(new QLineEdit("0", Panel1), "TEdit", "Edit1");
    Edit1->setMaxLength(6);
    bbtSearch = make(new QPushButton("Search", Panel1), "TBitBtn", "bbtSearch");
    p1->addWidget(lb0x);
    p1->addWidget(Edit1);
    p1->addWidget(bbtSearch);
    p1->addStretch(1);
    // An empty host: its layout receives the viewer when the Search page is opened.
    palDock3 = make(new QWidget(tbsSearchAlarm), "TPanel", "palDock3");
    auto* dl = new QVBoxLayout(palDock3);
    dl->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(Panel1);
    sv->addWidget(palDock3, 1);

    StatusBar1 = make(new QStatusBar(this), "TStatusBar", "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // Only the last panel stretches, and it is the one Show_Status_Msg writes to.
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar1);
        StatusPanel[i]->setMinimumWidth(50);
        StatusBar1->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    root->addWidget(StatusBar1);
    resize(918, 554);

    connect(bbShow, &QPushButton::clicked, this, [this] { bbShowClick(); });
    connect(btAlarmReset, &QPushButton::clicked, this, [this] { btAlarmResetClick(); });
    connect(btnRefreshAllAxisAlarm, &QPushButton::clicked, this, [this] { btnRefreshAllAxisAlarmClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Qt reports row before column, the handler takes column before row. While the list is being
    // rebuilt its rows and the records do not match yet, so changes are ignored.
    connect(strgDevList, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        if (!bFillingList) strgDevListSelectCell(col, row);
    });
    // Ignores page changes made through Set_Page().
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (!bSettingPage) PageControl1Change();
    });
    connect(btnShowHistoryAlarm, &QPushButton::clicked, this, [this] { btnShowHistoryAlarmClick(); });
    // The cell is stored first, because the click handler works from the stored position.
    connect(sgALMhistory, &QTableWidget::cellClicked, this, [this](int row, int col) {
        sgALMhistorySelectCell(col, row);
        sgALMhistoryClick();
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(bbtSearch, &QPushButton::clicked, this, [this] { bbtSearchClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TAlarm_f::Init_Form()
{
    move(10, 10);
    pActiveAlarm = nullptr;
    // Row 0 holds titles, so the first axis is row 1. Set before the refresh below, which picks
    // the active record by it.
    nActiveRow = 1;
    if (Is_Kip()) {
        btnRefreshAllAxisAlarmClick();
        Select_Axis_Row(1);
    } else {
        // A device without an axis list still needs one record, or the reading and reset functions
        // would find no active alarm.
        vAxisAlarm.push_back(std::make_unique<ST_AXIS_ALARM>());
        pActiveAlarm = vAxisAlarm.back().get();
    }
    lbAxisSta->setVisible(Is_Kip());
    palLeft->setVisible(Is_Kip());
    // Goes through the guarded setter, so PageControl1Change() and its read from the drive do not
    // run during construction.
    Set_Page(0);
    Dock_Viewer(tbAlarm);
    Set_Search_Label();
    // Shows the page of the search field's initial "0", which is AL000.
    Edit1Change();
}

void TAlarm_f::closeEvent(QCloseEvent* e)
{
    // Takes the window out of the device before it is freed, or the device would keep a pointer to
    // a deleted window. The comparison protects the entry of another window registered meanwhile.
    if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::Alarm);
    QWidget::closeEvent(e);
}

// True also means that pDevice is not null; callers use the device without a further check once
// this has passed.
bool TAlarm_f::Is_On_Line() const { return pDevice && pDevice->Get_Comm() && pDevice->Get_Comm()->Is_Open(); }

bool TAlarm_f::Is_Kip() const { return pDevice && pDevice->DevInf.Is_Kip_Family(); }

void TAlarm_f::Dock_Viewer(QWidget* page)
{
    // Nothing to do when the viewer is already on that page.
    if (PageControl2->parentWidget() == page) return;
    // Adding the viewer to a layout also moves it out of its former page. On the Alarm page it
    // goes in at position 1, below the button row.
    if (page == palDock3) palDock3->layout()->addWidget(PageControl2);
    else static_cast<QVBoxLayout*>(tbAlarm->layout())->insertWidget(1, PageControl2, 1);
    // Qt hides a widget that changes its parent, so it has to be shown again.
    PageControl2->show();
}

// Changes the page without running its handler. The signal is sent inside setCurrentIndex, so the
// flag needs to be up only around that call. A caller that wants the page's reaction calls
// PageControl1Change() itself, as sgALMhistoryClick() does.
void TAlarm_f::Set_Page(int index)
{
    bSettingPage = true;
    PageControl1->setCurrentIndex(index);
    bSettingPage = false;
}

// ---------------- activation ----------------
void TAlarm_f::FormActivate()
{
    try {
        palLeft->setVisible(Is_Kip());
        // Set before the tool bar hook, so that the hook finds this window's device selected.
        selectedDevice = pDevice;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        QString title = QString::fromStdString(IniCfg::Get_Caption(SECTION, "Cap", "Alarm")) + " : ";
        if (pDevice) title += QString::fromStdString(pDevice->Get_Dev_Title_Text());
        setWindowTitle(title);
        // Empties the tables too, so history entries shown earlier are gone after a new activation
        // until they are read again.
        Init_Grids();
        GetCurrentAlarm();
        if (bAlarmFirstActivate) {
            bAlarmFirstActivate = false;
            // Calls up the axis row and sets its ">>>" marker, once in the program's run.
            Select_Axis_Row(nActiveRow);
        }
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

// ---------------- the tables ----------------
void TAlarm_f::Init_Grids()
{
    sgAlarm->setColumnWidth(0, 12);
    // Shares the width between the three text columns after 50 pixels are set aside: a table 650
    // wide gives 200 each.
    const int w = (sgAlarm->width() - 50) / 3;
    for (int c = 1; c <= 3; ++c) sgAlarm->setColumnWidth(c, w);
    set_cell(sgAlarm, 1, 0, msg(201, "Alarm Reason"));
    set_cell(sgAlarm, 2, 0, msg(202, "Alarm Check"));
    set_cell(sgAlarm, 3, 0, msg(203, "Alarm Handle"));
    // Row 1 becomes "A" and row 10 "J".
    for (int r = 1; r < sgAlarm->rowCount(); ++r) set_cell(sgAlarm, 0, r, QString(QChar('A' + r - 1)));

    // The page may be narrower than the margin before it has been laid out; the limit keeps the
    // width from going negative.
    sgALMhistory->setFixedWidth(std::max(0, tbHistory->width() - 5));
    sgALMhistory->setColumnWidth(0, 20);
    sgALMhistory->setColumnWidth(1, 160);
    // The other columns take 20 + 160 + 5 = 185 pixels, so the 200 set aside leave 15 spare.
    sgALMhistory->setColumnWidth(2, std::max(0, sgALMhistory->width() - 200));
    sgALMhistory->setColumnWidth(3, 5);
    set_cell(sgALMhistory, 1, 0, msg(204, "Alarm Code"));
    set_cell(sgALMhistory, 2, 0, msg(205, "Alarm Name"));
    Clear_Alarm_Grid();
    Clear_History_Grid();
}

// Starts at 1 in both directions, which keeps the titles and the row letters.
void TAlarm_f::Clear_Alarm_Grid()
{
    for (int r = 1; r < sgAlarm->rowCount(); ++r)
        for (int c = 1; c < sgAlarm->columnCount(); ++c) set_cell(sgAlarm, c, r, {});
}

void TAlarm_f::Clear_History_Grid()
{
    for (int r = 1; r < sgALMhistory->rowCount(); ++r)
        for (int c = 1; c < sgALMhistory->columnCount(); ++c) set_cell(sgALMhistory, c, r, {});
}

// Used on the error paths, so that no details of an earlier alarm stay beside an error message.
// The page in the viewer is left as it is.
void TAlarm_f::Clear_Alarm_Info()
{
    Clear_Alarm_Grid();
    Clear_History_Grid();
    edCode->clear();
    edName->clear();
    edContent->clear();
}

void TAlarm_f::PageControl1Resize()
{
    const int w = (sgAlarm->width() - sgAlarm->columnWidth(0) - 50) / 3;
    for (int c = 1; c <= 3; ++c) sgAlarm->setColumnWidth(c, w);
}

// ---------------- the axis list ----------------
void TAlarm_f::btnRefreshAllAxisAlarmClick()
{
    try {
        // Raised first, because clearing and growing the list can move its current cell and so
        // call the selection handler. Every way out below lowers it again; left up, it would make
        // the list ignore the user's clicks.
        bFillingList = true;
        vAxisAlarm.clear();
        // The records have just been freed, so the old pointer must not outlive them.
        pActiveAlarm = nullptr;
        strgDevList->setColumnWidth(2, scaled(30));
        strgDevList->clearContents();
        strgDevList->setRowCount(1);
        std::string errors;
        // Without a device or a worker the list stays empty, and that is not reported as an error.
        if (HWconfig_Worker* hwc = pDevice ? pDevice->Get_HWC_Worker() : nullptr) {
            // Goes from the last module to the first. The test comes before the decrement, so an
            // unsigned index is no problem: three modules give 2, 1, 0, and none gives no pass.
            for (size_t m = hwc->moduleList.size(); m-- > 0;) {
                Module_Base* mod = hwc->GetModule(uint32_t(m));
                if (!mod || mod->moduleID == 6) continue;
                for (size_t u = 0; u < mod->unitList.size(); ++u) {
                    const Unit_Info* unit = mod->GetUnit(int(u));
                    // A unit without a table gets neither a row nor a record, which keeps the two
                    // in step.
                    if (!unit || unit->tableID < 0) continue;
                    // Each new row is matched by one record added at the end of this pass, so row
                    // r belongs to vAxisAlarm[r - 1]. The selection code relies on this.
                    const int r = strgDevList->rowCount();
                    strgDevList->setRowCount(r + 1);
                    set_cell(strgDevList, 0, r, QString::fromStdString(unit->Get_Axis_Name()));
                    set_cell(strgDevList, 2, r, {});
                    auto rec = std::make_unique<ST_AXIS_ALARM>();
                    rec->nStation = unit->stationID;
                    int32_t code = 0;
                    if (pDevice->CMD_read_alarm_code(unit->stationID, code)) {
                        // The alarm is in the low 16 bits: 0x10011 becomes 0x11 and is listed as
                        // "AL011".
                        code &= 0xFFFF;
                        set_cell(strgDevList, 1, r,
                                 code == 0 ? QString("No Alarm") : QString::fromStdString(al_text(uint32_t(code))));
                        rec->nAlarmCode = code;
                        rec->bReadOK = true;
                    } else {
                        set_cell(strgDevList, 1, r, "--Error--");
                        // Failures are collected and not thrown here, so one silent axis does not
                        // stop the others from being read. Its record is still added, with code
                        // -1, to keep rows and records matched.
                        errors += unit->Get_Axis_Name() + " :reading ALARM failed! \n";
                        rec->nAlarmCode = -1;
                    }
                    vAxisAlarm.push_back(std::move(rec));
                }
            }
        }
        // The active record is the new one at the active row, if that row is still there.
        if (nActiveRow >= 1 && nActiveRow <= int(vAxisAlarm.size()))
            pActiveAlarm = vAxisAlarm[size_t(nActiveRow - 1)].get();
        bFillingList = false;
        // Thrown only when the list is complete and the active record is set, so the user gets one
        // message for all failed axes and a usable list behind it.
        if (!errors.empty()) throw platform::app_error(errors);
        Select_Axis_Row(nActiveRow);
    } catch (const std::exception& e) {
        bFillingList = false;
        log_400(e.what());
        MyShowMessage(e.what());
    } catch (...) {
        bFillingList = false;
        log_400("UNKE");
        MyShowMessage("UNKE");
    }
}

// Calls the handler directly and leaves the table's current cell alone, so it works even when that
// row is already current.
void TAlarm_f::Select_Axis_Row(int row) { strgDevListSelectCell(1, row); }

void TAlarm_f::strgDevListSelectCell(int, int row)
{
    // The title row and rows without a record are ignored, which makes it harmless to ask for row
    // 1 of an empty list.
    if (row <= 0 || row >= strgDevList->rowCount() || row > int(vAxisAlarm.size())) return;
    nActiveRow = row;
    pActiveAlarm = vAxisAlarm[size_t(row - 1)].get();
    Show_Axis_Alarm(*pActiveAlarm);
    // The marker column is emptied in full first, so one row at most carries ">>>".
    for (int r = 0; r < strgDevList->rowCount(); ++r) set_cell(strgDevList, 2, r, {});
    set_cell(strgDevList, 2, row, ">>>");
}

// Shows the code stored in the record; nothing is read from the drive here.
void TAlarm_f::Show_Axis_Alarm(ST_AXIS_ALARM& rec)
{
    lbAxisSta->setText(QString::asprintf("AXIS[%d]", rec.nStation));
    Show_Alarm_From_HTML(rec.nAlarmCode);
}

// ---------------- the current alarm ----------------
void TAlarm_f::GetCurrentAlarm()
{
    try {
        // Off line the page of code 0 is shown, and the active record is not needed.
        if (!Is_On_Line()) {
            Show_Alarm_From_HTML(0);
            return;
        }
        if (!pActiveAlarm) return;
        Show_Status_Msg(3, {});
        // Reset before the read, so the code of an earlier read is not kept as if it were new.
        pActiveAlarm->nAlarmCode = 0;
        if (!pDevice->CMD_read_alarm_code(pActiveAlarm->nStation, pActiveAlarm->nAlarmCode))
            throw platform::app_error(pDevice->Get_Last_Error());
        // The record keeps the value as read and only the page lookup is cut to 16 bits, so
        // 0x10011 opens AL011.
        Show_Alarm_From_HTML(pActiveAlarm->nAlarmCode & 0xFFFF);
    } catch (const std::exception& e) {
        log_400(e.what());
        Clear_Alarm_Info();
        MyShowMessage(e.what());
    }
}

// Prefers the page in the program's own folder, so code 0x11 looks for HTML/SF_AL_ENG/AL011.html,
// and asks the help service for an address when there is none. Returns 1 in all cases.
int TAlarm_f::Show_Alarm_From_HTML(int code)
{
    PageControl2->setTabVisible(1, false);
    PageControl2->setCurrentWidget(tabHtml);
    namespace fs = std::filesystem;
    const fs::path file = platform::AppPaths::program_dir() / "HTML" / "SF_AL_ENG" / (al_text(uint32_t(code)) + ".html");
    std::string address = file.string();
    std::error_code ec;
    // The form with an error code does not throw: a folder that cannot be read counts as a missing
    // page.
    if (!fs::exists(file, ec)) {
        bool used = false;
        address = Help_Get_Alarm_URL(pDevice ? pDevice->DevInf : DEV_INF{}, code, true, used);
    }
    // Asking for the page already shown loads nothing, so refreshing an unchanged alarm does not
    // throw the reader back to the top.
    if (address != sLastAlarmPage) {
        Help_Service::Show_In(WebBrowser1, address);
        sLastAlarmPage = address;
    }
    return 1;
}

void TAlarm_f::bbShowClick()
{
    sgAlarm->verticalHeader()->setDefaultSectionSize(20);
    switch (PageControl1->currentIndex()) {
    case 0:
        // A Kip device without an active record gets its axis list read again first, as
        // GetCurrentAlarm() does nothing on line without one.
        if (Is_Kip() && !pActiveAlarm) btnRefreshAllAxisAlarmClick();
        GetCurrentAlarm();
        break;
    case 1: GetHistoryAlarm(); break;
    default: break;
    }
}

void TAlarm_f::btAlarmResetClick()
{
    try {
        // Checked first, because everything after it uses the device and its link.
        if (!Is_On_Line()) {
            MyShowMessage(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"));
            return;
        }
        // Without an axis there is nothing to reset: nothing goes to the drive.
        if (!pActiveAlarm) {
            Show_Status_Msg(1, No_Active_Axis_Text);
            return;
        }
        // The device's own last error carries the link's error number and text; the
        // program-wide last message is cleared by the link and stays empty after a
        // refused write on the plain Modbus links.
        if (!pDevice->CMD_reset_alarm(pActiveAlarm->nStation))
            throw platform::app_error(msg(33, "Alarm reset failed!").toStdString() + "\n" + pDevice->Get_Last_Error());
        // Reads the alarm again, so the page shows what the drive reports after the reset and does
        // not assume that it has cleared.
        bbShowClick();
    } catch (const std::exception& e) {
        log_400(e.what());
        Clear_Alarm_Info();
        MyShowMessage(e.what());
    }
}

void TAlarm_f::PageControl1Change()
{
    Clear_Alarm_Grid();
    // Forgets the stored code on a page change; -1 stands until the next successful read.
    if (pActiveAlarm) pActiveAlarm->nAlarmCode = -1;
    const int page = PageControl1->currentIndex();
    // The viewer is fetched only by the pages that use it. During a visit to the history it stays
    // where it was.
    if (page == 0) {
        Dock_Viewer(tbAlarm);
        GetCurrentAlarm();
    } else if (page == 1) {
        Clear_History_Grid();
        GetHistoryAlarm();
    } else if (PageControl1->currentWidget() == tbsSearchAlarm) {
        Dock_Viewer(palDock3);
        // The viewer may arrive with the current alarm's page in it, so the page for the search
        // field is called up again.
        Edit1Change();
    }
}

// Kind 1 writes a numbered message, kind 3 clears the panel and restarts the numbering, other
// kinds do nothing. After a clear the first message starts with "[0] " and the next with "[1] ".
void TAlarm_f::Show_Status_Msg(int kind, const std::string& text)
{
    if (kind == 1) {
        StatusPanel[2]->setText(QString("[%1] ").arg(nStatusMsgNo) + QString::fromStdString(text));
        ++nStatusMsgNo;
    } else if (kind == 3) {
        nStatusMsgNo = 0;
        StatusPanel[2]->clear();
    }
}

void TAlarm_f::BitBtn1Click() { Show_Help_Topic(770); }

// ---------------- the history ----------------
std::string TAlarm_f::Alarm_Name(const std::string& key) const
{
    // The section belongs to the device, so the same code can have different names on different
    // drives. A single blank is given as the default text.
    return IniCfg::Get_SysMsg_By_Key(pDevice ? pDevice->Alarm_Lang_Section_Name : std::string(), key, " ");
}

void TAlarm_f::GetHistoryAlarm()
{
    // Alarm texts looked up on other threads wait until the five reads are done.
    std::lock_guard lk(IniCfg::csAlarm);
    try {
        if (!Is_On_Line()) return;
        if (!pActiveAlarm) {
            Show_Status_Msg(1, No_Active_Axis_Text);
            return;
        }
        Show_Status_Msg(3, {});
        for (int i = 0; i < 5; ++i) {
            int32_t v = 0;
            // An entry that cannot be read is skipped without a message and its row is not
            // written; the other entries are still read.
            if (!pDevice->CMD_read_para(pActiveAlarm->nStation, 4, i, v)) continue;
            v &= 0xFFFF;
            pActiveAlarm->nHistory[i] = v;
            const std::string text = al_text(uint32_t(v));
            // Entry i goes to row i + 1, below the titles: the third entry, i = 2, lands in row 3.
            set_cell(sgALMhistory, 1, i + 1, QString::fromStdString(text));
            set_cell(sgALMhistory, 2, i + 1, QString::fromStdString(Alarm_Name(text)));
        }
    } catch (const std::exception& e) {
        log_400(e.what());
        MyShowMessage(e.what());
    }
}

void TAlarm_f::btnShowHistoryAlarmClick()
{
    // Cleared first, because a failed read leaves its row untouched and an old entry would then
    // pass for a new one.
    Clear_History_Grid();
    GetHistoryAlarm();
}

// ---------------- the search ----------------
void TAlarm_f::Edit1Change()
{
    // Runs on every keystroke, so a half-typed or empty code is normal here: the error is logged
    // and no box interrupts the typing. The page shown before stays.
    try {
        sgAlarm->verticalHeader()->setDefaultSectionSize(20);
        Show_Alarm_From_HTML(hex_code(Edit1->text()));
    } catch (const std::exception& e) {
        log_400(e.what());
    }
}

void TAlarm_f::Set_Search_Label()
{
    const bool gen = pDevice && pDevice->Get_Read_DevInf().Is_Not_Gen1();
    lb0x->setText(gen ? "AL : 0x" : "ALE : ");
    PageControl2->setCurrentWidget(tabHtml);
    PageControl2->setTabVisible(1, false);
}

void TAlarm_f::cbTypeChange()
{
    const bool gen = pDevice && pDevice->Get_Read_DevInf().Is_Not_Gen1();
    lb0x->setText(gen ? "ALE : 0x" : "ALE : ");
    Edit1Change();
}

// Only remembers the cell; sgALMhistoryClick() acts on it.
void TAlarm_f::sgALMhistorySelectCell(int col, int row)
{
    nHisCol = col;
    nHisRow = row;
}

void TAlarm_f::sgALMhistoryClick()
{
    // Reacts to the code column alone, and not to its title.
    if (nHisCol != 1 || nHisRow <= 0) return;
    // Drops the leading "AL", so "AL011" puts "011" into the search field.
    Edit1->setText(cell(sgALMhistory, 1, nHisRow).mid(2));
    // Called as well as the text signal, which Qt does not send when the field already held the
    // same text.
    Edit1Change();
    Set_Page(PageControl1->indexOf(tbsSearchAlarm));
    // Set_Page() has kept the page handler quiet, so it is called here to bring the viewer over to
    // the Search page.
    PageControl1Change();
}

void TAlarm_f::BitBtn2Click()
{
    // What it raises would otherwise leave the handler: it goes to the standard error box.
    try {
        // This search runs on a button press and not while typing, so a wrong code is shown to the
        // user and not just logged.
        const int code = hex_code(Edit2->text());
        const std::string text = al_text(uint32_t(code)).substr(0, 300);
        Add_Msg_Time(text + ":" + Alarm_Name(text));
    } catch (const std::exception& e) {
        platform::ui().show_error_box(e.what());
    }
}
