/*
 * Shows one drive's EtherCAT diagnosis: panels with grids on the left, and on the right a detail
 * side that switches between lists, PDO entries and help pages. A run reads the drive into
 * Diagnosis_DS; Show_Diagnosis then writes the texts, opens the panels of the first problem found
 * and picks its detail view. Icons are not stored in cells: Icon_Delegate asks Cell_Picture at
 * paint time, which judges the current snapshot, so changed data needs a viewport update. Choosing
 * a row leads through Select_Row to its view. A timer repeats the run while auto diagnosis is
 * ticked.
 */
#include "tools/ecat/TEtherCAT_Diagnosis_F.h"

#include "Communication/BASE_COMM.h"
#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Docs.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/UiService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr const char* kSection = "EtherCAT_Diagnosis_F";
const QColor kFixed(0xD7, 0xE4, 0xF2);       // the label column
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);  // the detail grids' fixed cells

QString q(const std::string& s) { return QString::fromStdString(s); }

// The window's six pictures, drawn rather than loaded: 16 x 16.
QPixmap picture(int kind)
{
    // The pixmap starts transparent, so the cell's own background shows around the drawing. A kind
    // without a case returns it empty.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0:   // OK: a green check mark
        g.setPen(QPen(QColor(0, 160, 0), 3));
        g.drawLine(2, 8, 6, 13);
        g.drawLine(6, 13, 14, 3);
        break;
    case 1:   // fault: a red no-entry sign
        g.setBrush(QColor(220, 0, 0));
        g.setPen(Qt::NoPen);
        g.drawEllipse(0, 0, 16, 16);
        g.setBrush(Qt::white);
        g.drawRect(3, 6, 10, 4);
        break;
    case 2: {   // warning: a yellow triangle
        QPainterPath t;
        t.moveTo(8, 0);
        t.lineTo(16, 15);
        t.lineTo(0, 15);
        t.closeSubpath();
        g.fillPath(t, QColor(240, 200, 0));
        g.setPen(QPen(Qt::black, 2));
        g.drawLine(8, 5, 8, 10);
        g.drawPoint(8, 13);
        break;
    }
    case 3: {   // detail: a blue arrow
        QPainterPath a;
        a.moveTo(2, 5);
        a.lineTo(8, 5);
        a.lineTo(8, 1);
        a.lineTo(15, 8);
        a.lineTo(8, 15);
        a.lineTo(8, 11);
        a.lineTo(2, 11);
        a.closeSubpath();
        g.fillPath(a, QColor(0, 80, 220));
        break;
    }
    case 5:   // help: a blue question mark
        g.setBrush(QColor(0, 80, 220));
        g.setPen(Qt::NoPen);
        g.drawEllipse(0, 0, 16, 16);
        g.setPen(Qt::white);
        g.setFont(QFont("Tahoma", 9, QFont::Bold));
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "?");
        break;
    case 6:   // a bit that is on: a white one on green
        g.fillRect(0, 0, 16, 16, QColor(0, 150, 0));
        g.setPen(Qt::white);
        g.setFont(QFont("Tahoma", 9, QFont::Bold));
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "1");
        break;
    }
    return p;
}

// Draws the window's icon of a cell after the cell itself, 2 pixels right of and `dy`
// pixels below its corner.
class Icon_Delegate : public QStyledItemDelegate {
public:
    // The grid becomes the delegate's parent and so deletes it; setItemDelegate alone takes no
    // ownership.
    Icon_Delegate(TEtherCAT_Diagnosis_F* w, QTableWidget* grid, int dy) : QStyledItemDelegate(grid), w_(w), grid_(grid), dy_(dy) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The base class paints first, so the icon lies over the cell's text. In the bit list it
        // thereby covers the digit of a set bit.
        QStyledItemDelegate::paint(p, o, i);
        if (const QPixmap* pm = w_->Cell_Picture(grid_, i.row(), i.column()))
            p->drawPixmap(o.rect.topLeft() + QPoint(2, dy_), *pm);
    }

private:
    TEtherCAT_Diagnosis_F* w_;
    QTableWidget* grid_;
    int dy_;
};

// Writes a cell and creates its item when there is none yet, which is the case after clearContents
// or for added rows. New items lack the editable flag; once set, the table owns them.
void set_text(QTableWidget* g, int r, int c, const QString& t)
{
    auto* it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(r, c, it);
    }
    it->setText(t);
}

// Builds the grid of one panel with four columns: label, state icon, value, and help or detail
// icon. Show_Diagnosis, Cell_Picture and Select_Row rely on this column order. The scroll bars are
// off because Arrange_Grids makes the grid tall enough for its rows.
QTableWidget* panel_grid(QWidget* parent, const char* name, int rows)
{
    auto* g = new QTableWidget(rows, 4, parent);
    g->setObjectName(name);
    vcl::tag(g, "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setShowGrid(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont f("Tahoma");
    f.setPixelSize(13);
    f.setBold(true);
    g->setFont(f);
    for (int r = 0; r < rows; ++r) {
        // Creating the items up front lets the next line use item(r, 0) without a null test.
        for (int c = 0; c < 4; ++c) set_text(g, r, c, QString());
        g->item(r, 0)->setBackground(kFixed);
    }
    return g;
}

// Starts with no rows; the views set the number they need. The header row of these lists is the
// ordinary row 0, as Qt's own headers are hidden.
QTableWidget* detail_grid(QWidget* parent, const char* name, int cols)
{
    auto* g = new QTableWidget(0, cols, parent);
    g->setObjectName(name);
    vcl::tag(g, "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

QLabel* static_text(QWidget* parent, const char* name, const QString& text, int px, bool bold)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", name);
    vcl::tag(l, "TStaticText", name);
    QFont f("Tahoma");
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet("color: red;");
    l->setWordWrap(true);
    return l;
}

// An interval text as an integer; hexadecimal with 0x allowed.
bool read_int(const QString& text, int& out)
{
    bool ok = false;
    const QString t = text.trimmed();
    out = t.startsWith("0x", Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16) : t.toInt(&ok, 10);
    return ok;
}

// For the test buttons, which catch the exception and show its text.
int read_int_or_raise(const QString& text)
{
    int v = 0;
    if (!read_int(text, v)) throw platform::app_error("'" + text.trimmed().toStdString() + "' is not a valid integer value");
    return v;
}

// Readies the detail grid for a table of four address ranges: three columns at the given
// widths and a header row naming the two range columns.
void start_range_grid(QTableWidget* g, const int (&widths)[3], const char* first, const char* second)
{
    // The grid is shared with the bit and mode lists, so their cells must go first. Five rows are
    // the header and four ranges.
    g->clearContents();
    g->setColumnCount(3);
    g->setRowCount(5);
    for (int c = 0; c < 3; ++c) g->setColumnWidth(c, widths[c]);
    set_text(g, 0, 1, first);
    set_text(g, 0, 2, second);
}

} // namespace

// ---------------- the panel ----------------
ECAT_Panel::ECAT_Panel(QWidget* parent, const char* name, const QString& caption, QTableWidget* g)
    : QWidget(parent), grid(g)
{
    setObjectName(name);
    vcl::tag(this, "TCategoryPanel", name);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    header = new QToolButton(this);
    header->setText(caption);
    header->setToolTip("Show or hide " + caption);
    setProperty("caption", caption);
    header->setCheckable(true);
    header->setChecked(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(Qt::DownArrow);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setStyleSheet("QToolButton { color: navy; font: bold 13px Tahoma; text-align: left;"
                          " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #87CEEB, stop:1 #D7E4F2); }");
    lay->addWidget(header);
    // The grid was made as a child of the panel group; from here it belongs to the panel and is
    // hidden and deleted with it.
    g->setParent(this);
    lay->addWidget(g);
    // A click on the heading has already switched the checked state when this runs, so
    // Set_Collapsed just brings the arrow and the grid in line with it.
    connect(header, &QToolButton::toggled, this, [this](bool on) { Set_Collapsed(!on); });
}

bool ECAT_Panel::event(QEvent* e)
{
    // The caption loader sets the panel's caption as a property; the heading shows it.
    if (e->type() == QEvent::DynamicPropertyChange && header) {
        // Runs for a change of any dynamic property, not just the caption; reading the caption
        // again is then without effect on the heading.
        header->setText(property("caption").toString());
        header->setToolTip("Show or hide " + property("caption").toString());
    }
    return QWidget::event(e);
}

// Used both for clicks and from Show_Diagnosis, so it sets the button as well as the grid. The
// signals are blocked around setChecked, as toggled would otherwise call this method again from
// inside itself.
void ECAT_Panel::Set_Collapsed(bool collapsed)
{
    header->blockSignals(true);
    header->setChecked(!collapsed);
    header->blockSignals(false);
    header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    grid->setVisible(!collapsed);
}

// The button's checked state is the one record of whether the panel is open, so there is no second
// flag to keep in step.
bool ECAT_Panel::Is_Expanded() const { return header->isChecked(); }

// ---------------- the window ----------------
TEtherCAT_Diagnosis_F::TEtherCAT_Diagnosis_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDevice(device)
{
    setObjectName("EtherCAT_Diagnosis_F");
    vcl::tag_form(this, "TEtherCAT_Diagnosis_F", "EtherCAT_Diagnosis_F");
    setWindowTitle("EtherCAT Diagnosis");
    resize(1145, 824);
    QFont f("Tahoma");
    f.setPixelSize(11);
    setFont(f);
    // The snapshot needs its device before the first run; until then it holds zeros.
    Diagnosis_DS.Set_Device(device);

    Bmp_OK = picture(0);
    Bmp_Fault = picture(1);
    Bmp_Warning = picture(2);
    Bmp_Detail = picture(3);
    Bmp_Help = picture(5);
    Bmp_Bit_On = picture(6);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* Panel1 = new QWidget(this);
    Panel1->setFixedHeight(33);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(4, 1, 4, 1);
    btDiagnosis = new QPushButton("Diagnosis", Panel1);
    btDiagnosis->setObjectName("btDiagnosis");
    vcl::tag(btDiagnosis, "TBitBtn", "btDiagnosis");
    btnStatusBar = new QToolButton(Panel1);
    btnStatusBar->setObjectName("btnStatusBar");
    btnStatusBar->setFixedSize(30, 30);
    btnStatusBar->setToolTip("Diagnosis status");
    ckEnableAutoRun = new QCheckBox("Enable Auto Diagnosis", Panel1);
    ckEnableAutoRun->setObjectName("ckEnableAutoRun");
    vcl::tag(ckEnableAutoRun, "TCheckBox", "ckEnableAutoRun");
    edTimer = new QLineEdit("2000", Panel1);
    edTimer->setObjectName("edTimer");
    edTimer->setFixedWidth(60);
    btnSetInterval = new QPushButton("Set auto diagnosis interval (ms)", Panel1);
    btnSetInterval->setObjectName("btnSetInterval");
    vcl::tag(btnSetInterval, "TButton", "btnSetInterval");
    for (QWidget* w : std::initializer_list<QWidget*>{btDiagnosis, btnStatusBar, ckEnableAutoRun, edTimer, btnSetInterval})
        bar->addWidget(w);
    // The hidden test controls.
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName("Edit1");
    Button1 = new QPushButton("Button1", Panel1);
    Button1->setObjectName("Button1");
    Edit2 = new QLineEdit("0x200", Panel1);
    Edit2->setObjectName("Edit2");
    Edit3 = new QLineEdit("0", Panel1);
    Edit3->setObjectName("Edit3");
    Button3 = new QPushButton("set value", Panel1);
    Button3->setObjectName("Button3");
    // These controls sit in the bar but stay hidden; their buttons change the snapshot without a
    // drive.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Button1, Edit2, Edit3, Button3}) {
        bar->addWidget(w);
        w->hide();
    }
    bar->addStretch(1);
    top->addWidget(Panel1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    top->addWidget(Splitter1, 1);
    pglMainItem = new QStackedWidget(Splitter1);
    pglMainItem->setObjectName("pglMainItem");
    pglMainItem->setMinimumWidth(520);
    // Resizing the left side reaches pglMainItemResize through this filter, which sets the column
    // widths again.
    pglMainItem->installEventFilter(this);
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName("TabSheet5");
    pglMainItem->addWidget(TabSheet5);
    auto* sl = new QVBoxLayout(TabSheet5);
    sl->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(TabSheet5);
    scroll->setWidgetResizable(true);
    sl->addWidget(scroll);
    auto* CategoryPanelGroup1 = new QWidget;
    CategoryPanelGroup1->setObjectName("CategoryPanelGroup1");
    scroll->setWidget(CategoryPanelGroup1);
    auto* group = new QVBoxLayout(CategoryPanelGroup1);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(1);

    // One row per panel, in the order shown on screen. The number of rows must agree with the
    // values Show_Diagnosis fills in and with the row numbers in Cell_Picture and Select_Row. The
    // double pointers let the loop below store the new widgets in the window's members.
    struct Def {
        ECAT_Panel** panel;
        const char* panel_name;
        const char* caption;
        QTableWidget** grid;
        const char* grid_name;
        int rows;
    } defs[] = {
        {&CategoryPanel_ServerMode, "CategoryPanel_ServerMode", "伺服模式", &strgServoMode, "strgServoMode", 1},
        {&CategoryPanel_Port, "CategoryPanel_Port", "Port 硬體偵測", &strgPortHW, "strgPortHW", 2},
        {&CategoryPanel_Time, "CategoryPanel_Time", "對時狀態診斷", &strgTimingStatus, "strgTimingStatus", 3},
        {&CategoryPanel_PDO, "CategoryPanel_PDO", "PDO mapping", &strgPDO, "strgPDO", 4},
        {&CategoryPanel_SyncMgr, "CategoryPanel_SyncMgr", "Sync Manager", &strgSyncMgr, "strgSyncMgr", 1},
        {&CategoryPanel_FMMU, "CategoryPanel_FMMU", "FMMU Mapping", &strgFMMU, "strgFMMU", 1},
        {&CategoryPanel_Status, "CategoryPanel_Status", "伺服狀態資訊", &strgServoStatus, "strgServoStatus", 9},
        {&CategoryPanel_Motion, "CategoryPanel_Motion", "運動模式設定診斷", &strgMotionStatus, "strgMotionStatus", 9},
    };
    for (const Def& d : defs) {
        *d.grid = panel_grid(CategoryPanelGroup1, d.grid_name, d.rows);
        *d.panel = new ECAT_Panel(CategoryPanelGroup1, d.panel_name, QString::fromUtf8(d.caption), *d.grid);
        group->addWidget(*d.panel);
        // A local copy of the pointer, so the lambdas below capture the grid itself and not the
        // loop's table entry, which is gone after the constructor.
        QTableWidget* g = *d.grid;
        g->setItemDelegate(new Icon_Delegate(this, g, 2));
        // Both signals are needed: cellClicked also fires on the row that is already current, and
        // currentCellChanged follows the arrow keys. A click on a new row runs Select_Row twice,
        // which just builds the same view again.
        connect(g, &QTableWidget::cellClicked, this, [this, g](int r, int) { Select_Row(g, r); });
        connect(g, &QTableWidget::currentCellChanged, this, [this, g](int r, int, int pr, int) {
            // The row is -1 when no cell is current, and a move within a row needs no new view.
            if (r >= 0 && r != pr) Select_Row(g, r);
        });
    }
    group->addStretch(1);

    pglDetail = new QStackedWidget(Splitter1);
    pglDetail->setObjectName("pglDetail");
    // tsbDetail: the bit, mode, sync-manager and FMMU lists
    tsbDetail = new QWidget;
    tsbDetail->setObjectName("tsbDetail");
    auto* dl = new QVBoxLayout(tsbDetail);
    strgDetail = detail_grid(tsbDetail, "strgDetail", 3);
    strgDetail->setItemDelegate(new Icon_Delegate(this, strgDetail, 2));
    // Hidden until a view fills it; up to then the page shows just the note below.
    strgDetail->hide();
    dl->addWidget(strgDetail, 1);
    palDetail = new QWidget(tsbDetail);
    palDetail->setObjectName("palDetail");
    palDetail->setFixedHeight(101);
    auto* pl = new QVBoxLayout(palDetail);
    stDetailInfo = static_text(palDetail, "stDetailInfo",
                               QString::fromUtf8("伺服狀態目前尚未設置任何運動模式，伺服馬達不會做動。"), 16, true);
    pl->addWidget(stDetailInfo);
    dl->addWidget(palDetail);
    pglDetail->addWidget(tsbDetail);
    // tbsErrList
    tbsErrList = new QWidget;
    tbsErrList->setObjectName("tbsErrList");
    auto* el = new QVBoxLayout(tbsErrList);
    strgECAT_ErrorList = detail_grid(tbsErrList, "strgECAT_ErrorList", 3);
    strgECAT_ErrorList->setItemDelegate(new Icon_Delegate(this, strgECAT_ErrorList, 3));
    el->addWidget(strgECAT_ErrorList, 1);
    stErrInfo = static_text(tbsErrList, "stErrInfo",
                            QString::fromUtf8("*若遇到Error code顯示當下，伺服並無其他報警且無法立即解決時，請與當地經銷商或技術人員連繫。"),
                            16, true);
    el->addWidget(stErrInfo);
    pglDetail->addWidget(tbsErrList);
    // tbsPDO
    tbsPDO = new QWidget;
    tbsPDO->setObjectName("tbsPDO");
    auto* ol = new QVBoxLayout(tbsPDO);
    strgPDO_Detail = detail_grid(tbsPDO, "strgPDO_Detail", 4);
    strgPDO_Detail->setFixedHeight(337);
    strgPDO_Detail->hide();
    ol->addWidget(strgPDO_Detail);
    palPDO_Help = new QWidget(tbsPDO);
    palPDO_Help->setObjectName("palPDO_Help");
    auto* hl = new QVBoxLayout(palPDO_Help);
    WebBrowser2 = new QTextBrowser(palPDO_Help);
    WebBrowser2->setObjectName("WebBrowser2");
    hl->addWidget(WebBrowser2);
    ol->addWidget(palPDO_Help, 1);
    pglDetail->addWidget(tbsPDO);
    // tbsHelp
    tbsHelp = new QWidget;
    tbsHelp->setObjectName("tbsHelp");
    auto* bl = new QVBoxLayout(tbsHelp);
    WebBrowser1 = new QTextBrowser(tbsHelp);
    WebBrowser1->setObjectName("WebBrowser1");
    bl->addWidget(WebBrowser1);
    pglDetail->addWidget(tbsHelp);

    stPDORX_Hint = static_text(tbsPDO, "stPDORX_Hint",
                               "Error!  The total OD length of RxPDO mapping index is not the as the synchronous "
                               "manager's SM[2] length!",
                               11, false);
    stPDOTX_Hint = static_text(tbsPDO, "stPDOTX_Hint",
                               "Error!  The total OD length of TxPDO mapping index is not the as the synchronous "
                               "manager's SM[3] length!",
                               11, false);
    // The hints stand in no layout. They are placed by hand and change their parent between the
    // PDO page and the list page, so they need a fixed size and one line of text.
    for (QLabel* h : {stPDORX_Hint, stPDOTX_Hint}) {
        h->setWordWrap(false);
        h->setFixedSize(550, 17);
        h->setStyleSheet("color: red; background: white;");
        h->hide();
    }
    stPDORX_Hint->move(16, 279);
    stPDOTX_Hint->move(16, 302);
    Splitter1->setStretchFactor(1, 1);

    TimerAutoDiagnosis = new QTimer(this);
    // The same 2000 that edTimer starts with. The timer does not run until auto diagnosis is
    // ticked.
    TimerAutoDiagnosis->setInterval(2000);

    connect(btDiagnosis, &QPushButton::clicked, this, [this] { btDiagnosisClick(); });
    connect(ckEnableAutoRun, &QCheckBox::clicked, this, [this] { ckEnableAutoRunClick(); });
    connect(btnSetInterval, &QPushButton::clicked, this, [this] { btnSetIntervalClick(); });
    connect(TimerAutoDiagnosis, &QTimer::timeout, this, [this] { TimerAutoDiagnosisTimer(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    // Picture 8 is the resting state; 0 to 7 are the steps shown during auto diagnosis.
    Set_Status_Image(8);
    // The list has to be there before Show_Diagnosis, which looks up the row of the current error
    // code in it. As the snapshot is still zero, that first call ends at the help page for the
    // servo mode.
    Load_Error_List();
    Show_Diagnosis();
}

TEtherCAT_Diagnosis_F::~TEtherCAT_Diagnosis_F()
{
    if (TimerAutoDiagnosis) TimerAutoDiagnosis->stop();
}

TEtherCAT_Diagnosis_F* TEtherCAT_Diagnosis_F::Of_Device(const DEVICE_APP* device)
{
    // The cast gives null when the device has no such window registered or when it is of another
    // class.
    return qobject_cast<TEtherCAT_Diagnosis_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::EtherCAT_Diagnosis));
}

void TEtherCAT_Diagnosis_F::Set_Status_Image(int index) { Image_Lists::Set_Picture(btnStatusBar, Image_Lists::Status, index); }

bool TEtherCAT_Diagnosis_F::Is_On_Line() const
{
    // A missing device or link counts as off-line.
    BASE_COMM* link = pDevice ? pDevice->Get_Comm() : nullptr;
    return link && link->Is_Open();
}

// ---------------- life ----------------
void TEtherCAT_Diagnosis_F::FormActivate()
{
    // Captions come first; Setup_Grids then sets the widths and writes the two "See the table"
    // texts.
    IniCfg_Caption::LoadCaption(this, kSection);
    Setup_Grids();
}

void TEtherCAT_Diagnosis_F::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    // An ignored close event leaves the window in use, so the clean-up waits for an accepted one.
    if (e->isAccepted()) FormClose();
}

void TEtherCAT_Diagnosis_F::FormClose()
{
    // Makes a second call do nothing, so the registry entry is removed and the deletion requested
    // just once.
    if (bClosed) return;
    bClosed = true;
    TimerAutoDiagnosis->stop();
    try {
        // Removes the entry only if it still names this window; another window registered for the
        // same device keeps its place.
        if (pDevice && Of_Device(pDevice) == this) pDevice->Remove_Form(Device_Form_Kind::EtherCAT_Diagnosis);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    // The call can come from inside closeEvent, so the object must outlive the handler;
    // deleteLater waits for the event loop.
    deleteLater();
}

bool TEtherCAT_Diagnosis_F::eventFilter(QObject* o, QEvent* e)
{
    if (o == pglMainItem && e->type() == QEvent::Resize) pglMainItemResize();
    // The event is only observed and passed on, so the stacked widget still handles its own
    // resize.
    return QWidget::eventFilter(o, e);
}

void TEtherCAT_Diagnosis_F::pglMainItemResize() { Arrange_Grids(); }

// ---------------- runs ----------------
void TEtherCAT_Diagnosis_F::btDiagnosisClick()
{
    if (!Is_On_Line()) {
        MyShowMessage("It's off-line!", "");
        Set_Status_Image(8);
        return;
    }
    if (!Diagnosis_DS.Read_All_Diagnosis_Data()) {
        // With the mode at 0, Show_Diagnosis below takes its first branch, opens just the servo
        // mode panel and shows that help page, rather than judging the remains of an earlier run.
        Diagnosis_DS.Reset_Servo_Mode();
        if (TimerAutoDiagnosis->isActive()) {
            // Auto diagnosis ends before the messages appear, so a drive that can't answer is not
            // asked again at each tick.
            TimerAutoDiagnosis->stop();
            ckEnableAutoRun->setChecked(false);
            // setChecked does not emit clicked, so the handler has to be called by hand to set the
            // resting picture.
            ckEnableAutoRunClick();
        }
        platform::ui().show_msg_window();
        platform::ui().add_msg("Read EtherCAT diagnosis data failed!");
        MyShowMessage(IniCfg::Get_Msg(kSection, 10, "Unable to read the EtherCat diagnosis data! ") + "\n\n" +
                          IniCfg::Get_Msg(kSection, 11, "The connected Servo is not support EtherCAT diagnosis!"),
                      "");
    }
    // Runs after a failure too, so the grids and panels follow the cleared mode.
    Show_Diagnosis();
}

// Returns an interval that can be used whatever was typed. Text that is no number gives 2000, and
// reset_unreadable decides whether the field shows that as well. A value below 500 gives 500 and
// is corrected in the field in either case: "300" becomes 500, "0x3E8" is taken as 1000.
int TEtherCAT_Diagnosis_F::Read_Interval(bool reset_unreadable)
{
    int ms = 0;
    if (!read_int(edTimer->text(), ms)) {
        MyShowMessage("Input error for the interval time of Timer !", "");
        if (reset_unreadable) edTimer->setText("2000");
        return 2000;
    }
    if (ms < 500) {
        MyShowMessage("The time interval must be >=500!", "");
        edTimer->setText("500");
        return 500;
    }
    return ms;
}

void TEtherCAT_Diagnosis_F::ckEnableAutoRunClick()
{
    const bool on = ckEnableAutoRun->isChecked();
    if (on)
        TimerAutoDiagnosis->start();
    else
        TimerAutoDiagnosis->stop();
    if (!on) Set_Status_Image(8);
    // Comes after the start: setInterval on a running QTimer restarts it with the new period, and
    // on a stopped one it just stores the value. The field is read when switching off too, so a
    // wrong entry is reported then as well.
    TimerAutoDiagnosis->setInterval(Read_Interval(false));
}

// Unlike the tick box, this also replaces unreadable text by 2000. A running timer goes on with
// the new period at once.
void TEtherCAT_Diagnosis_F::btnSetIntervalClick() { TimerAutoDiagnosis->setInterval(Read_Interval(true)); }

void TEtherCAT_Diagnosis_F::TimerAutoDiagnosisTimer()
{
    if (Is_On_Line()) {
        // Steps through the pictures 0 to 7: from 7 to 0, and from the resting 8 to (8 + 1) % 8 =
        // 1. The lower bound of 0 covers a negative index.
        Set_Status_Image((std::max(0, Image_Lists::Picture_Index(btnStatusBar)) + 1) % 8);
        btDiagnosisClick();
        return;
    }
    // Switched off before the message, so later ticks don't add more of them. The handler is
    // called directly because setChecked does not emit clicked.
    ckEnableAutoRun->setChecked(false);
    ckEnableAutoRunClick();
    Set_Status_Image(8);
    MyShowMessage("It's off-line!", "");
}

void TEtherCAT_Diagnosis_F::Button1Click()
{
    try {
        // Puts an AL code with its error bit into the snapshot, so the error display can be tried
        // without a drive. Bad input throws before anything is changed.
        Diagnosis_DS.Set_AL_Code(read_int_or_raise(Edit1->text()));
        Show_Diagnosis();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TEtherCAT_Diagnosis_F::Button3Click()
{
    try {
        // Edit2 is an address and Edit3 the value for it: 0x200 with 8 makes the snapshot report
        // mode 8. The address is cut to 16 bits, and one without an item changes nothing. The next
        // successful run overwrites the entry.
        Diagnosis_DS.Set_Value(uint16_t(read_int_or_raise(Edit2->text())), read_int_or_raise(Edit3->text()));
        Show_Diagnosis();
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the grids ----------------
void TEtherCAT_Diagnosis_F::Show_Diagnosis()
{
    const ECAT_DIAGNOSIS_DS& d = Diagnosis_DS;
    // Writes the values into column 2 from the top row down, so their order has to match the row
    // labels. The update is needed for the icons, which depend on the snapshot and not on the
    // cells.
    auto fill = [](QTableWidget* g, std::initializer_list<std::string> values) {
        int r = 0;
        for (const std::string& v : values) set_text(g, r++, 2, q(v));
        g->viewport()->update();
    };
    fill(strgServoMode, {d.Get_Servo_Mode_Text()});
    fill(strgPortHW, {d.Get_Port0_Text(), d.Get_Port1_Text()});
    fill(strgTimingStatus, {d.Get_Sync_State_Text(), d.Get_Timing1_Text(), d.Get_Timing2_Text()});
    fill(strgPDO, {d.Get_RxPDO_Object_Text(), d.Get_RxPDO_Count_Text(), d.Get_TxPDO_Object_Text(), d.Get_TxPDO_Count_Text()});
    fill(strgServoStatus, {d.Get_Station_ID_Text(), d.Get_Station_Alias_Text(), d.Get_ESM_State_Text(),
                           d.Get_AL_Error_Text(), d.Get_AL_Code_Text(), d.Get_Comm_Error_Text(),
                           d.Get_ControlWord_Text(), d.Get_StatusWord_Text(), d.Get_Quick_Stop_Text()});
    fill(strgMotionStatus, {d.Get_Mode_Text(), d.Get_Mode_Display_Text(), d.Get_Max_Torque_Text(),
                            d.Get_Torque_Cmd_Text(), d.Get_Max_Speed_Text(), d.Get_Speed_Cmd_Text(),
                            d.Get_Motion_Item6_Text(), d.Get_Motion_Item7_Text(), d.Get_Motion_Item8_Text()});
    // Must precede the views below: Show_Error_List scrolls to the row found here.
    Find_Error_Row();
    const QString see = q(IniCfg::Get_Caption(kSection, "strgSyncMgr.1.0", "See the table"));
    set_text(strgSyncMgr, 0, 2, see);
    set_text(strgFMMU, 0, 2, see);
    strgSyncMgr->viewport()->update();
    strgFMMU->viewport()->update();

    ECAT_Panel* const all[] = {CategoryPanel_ServerMode, CategoryPanel_Port, CategoryPanel_Time, CategoryPanel_PDO,
                               CategoryPanel_SyncMgr, CategoryPanel_FMMU, CategoryPanel_Status, CategoryPanel_Motion};
    auto expand_only = [&](std::initializer_list<ECAT_Panel*> open) {
        // Closes the panels not named as well as opening the named ones, so nothing stays open
        // from the last display.
        for (ECAT_Panel* p : all) p->Set_Collapsed(std::find(open.begin(), open.end(), p) == open.end());
    };
    // The first matching case wins, and the order runs from the basic conditions to the later
    // ones: mode, link at port 0, PDO lengths, AL error, limits of zero. With no link and a
    // maximum torque of 0, just the link is shown. When no case applies, the panels all open.
    if (!d.Is_ECAT_Mode()) {
        expand_only({CategoryPanel_ServerMode});
        Show_Help_Page(1);
    } else if (!d.Is_Port0_Link()) {
        expand_only({CategoryPanel_ServerMode, CategoryPanel_Port});
        Show_Help_Page(2);
    } else if (!d.Is_RxPDO_Length_OK()) {
        expand_only({CategoryPanel_ServerMode, CategoryPanel_PDO});
        Show_RxPDO_Detail();
    } else if (!d.Is_TxPDO_Length_OK()) {
        expand_only({CategoryPanel_ServerMode, CategoryPanel_PDO});
        Show_TxPDO_Detail();
    } else if (d.Is_AL_Error()) {
        expand_only({CategoryPanel_ServerMode, CategoryPanel_Port, CategoryPanel_Status});
        Show_Error_List();
    } else if (d.Is_Max_Torque_Zero() || d.Is_Max_Speed_Zero()) {
        expand_only({CategoryPanel_ServerMode, CategoryPanel_Port, CategoryPanel_Status, CategoryPanel_Motion});
        Show_Help_Page(7);
    } else {
        Collapse_All_Panels(false);
        Show_State_Machine_Help();
    }
}

void TEtherCAT_Diagnosis_F::Collapse_All_Panels(bool collapsed)
{
    for (ECAT_Panel* p : {CategoryPanel_ServerMode, CategoryPanel_Port, CategoryPanel_Time, CategoryPanel_PDO,
                          CategoryPanel_SyncMgr, CategoryPanel_FMMU, CategoryPanel_Status, CategoryPanel_Motion})
        p->Set_Collapsed(collapsed);
}

// Decides the icon for one cell at paint time; null means none. Column 1 shows the state, column 3
// offers help or details. The result points to a picture owned by the window, so the caller must
// not keep it beyond the window's life.
const QPixmap* TEtherCAT_Diagnosis_F::Cell_Picture(const QTableWidget* g, int r, int c) const
{
    const ECAT_DIAGNOSIS_DS& d = Diagnosis_DS;
    // Takes the picture by reference on purpose: the address handed back is that of the window's
    // member, not of a copy.
    auto pick = [](bool when, const QPixmap& p) { return when ? &p : nullptr; };
    if (g == strgDetail) {
        if (c != 1 || r < 1) return nullptr;
        // Row r stands for bit r - 1, below the header. The status word 0x0237 has bits 0, 1, 2,
        // 4, 5 and 9 set and so marks rows 1, 2, 3, 5, 6 and 10. A negative mark value switches
        // this off.
        if (Bit_Mark_Value >= 0 && r - 1 < 32 && (uint32_t(Bit_Mark_Value) >> (r - 1) & 1)) return &Bmp_Bit_On;
        // Modes start at 0 in row 1, so mode 8 is ticked in row 9.
        if (Mode_Mark_Value >= 0 && r == Mode_Mark_Value + 1) return &Bmp_OK;
        return nullptr;
    }
    if (g == strgECAT_ErrorList) return pick(c == 1 && Error_Row > 1 && r == Error_Row, Bmp_Fault);
    if (c != 1 && c != 3) return nullptr;
    const bool status = c == 1;
    if (g == strgServoMode) return status ? (d.Is_ECAT_Mode() ? &Bmp_OK : &Bmp_Fault) : pick(!d.Is_ECAT_Mode(), Bmp_Help);
    if (g == strgPortHW) {
        if (r == 0) return status ? (d.Is_Port0_Link() ? &Bmp_OK : &Bmp_Fault) : pick(!d.Is_Port0_Link(), Bmp_Help);
        // Port 1 without a link gets the help icon but no fault icon, unlike port 0.
        return status ? nullptr : pick(!d.Is_Port1_Link(), Bmp_Help);
    }
    if (g == strgTimingStatus) {
        if (r != 0) return nullptr;
        return status ? (d.Is_Sync_Active() ? &Bmp_OK : &Bmp_Fault) : pick(!d.Is_Sync_Active(), Bmp_Help);
    }
    if (g == strgPDO) {
        switch (r) {
        case 0: return status ? pick(!d.Is_RxPDO_Length_OK(), Bmp_Fault) : &Bmp_Detail;
        case 1: return status ? pick(d.Is_RxPDO_Empty(), Bmp_Warning) : nullptr;
        case 2: return status ? pick(!d.Is_TxPDO_Length_OK(), Bmp_Fault) : &Bmp_Detail;
        case 3: return status ? pick(d.Is_TxPDO_Empty(), Bmp_Warning) : nullptr;
        }
        return nullptr;
    }
    // One icon stands for both directions, so a wrong length in either marks the row.
    if (g == strgSyncMgr) return status ? pick(!d.Is_RxPDO_Length_OK() || !d.Is_TxPDO_Length_OK(), Bmp_Fault) : &Bmp_Detail;
    if (g == strgFMMU) return status ? nullptr : &Bmp_Detail;
    if (g == strgServoStatus) {
        switch (r) {
        case 2: return status ? nullptr : &Bmp_Detail;
        case 3: return status ? pick(d.Is_AL_Error(), Bmp_Fault) : nullptr;
        // The arrow to the error list appears only together with the fault.
        case 4: return status ? pick(d.Is_AL_Error(), Bmp_Fault) : pick(d.Is_AL_Error(), Bmp_Detail);
        case 5: return status ? nullptr : &Bmp_Help;
        case 6:
        case 7: return status ? nullptr : &Bmp_Detail;
        case 8: return status ? pick(d.Is_Quick_Stop(), Bmp_Warning) : nullptr;
        }
        return nullptr;
    }
    if (g == strgMotionStatus) {
        switch (r) {
        case 0:
        case 1: return status ? nullptr : &Bmp_Detail;
        // A limit of 0 sets both icons of the row: the fault in column 1 and the help in column 3.
        case 2: return pick(d.Is_Max_Torque_Zero(), status ? Bmp_Fault : Bmp_Help);
        case 4: return pick(d.Is_Max_Speed_Zero(), status ? Bmp_Fault : Bmp_Help);
        }
    }
    return nullptr;
}

// Maps a grid row to its detail view. The rows must stay in step with the icons of Cell_Picture; a
// row without a case leaves the detail side on the view it had.
void TEtherCAT_Diagnosis_F::Select_Row(QTableWidget* g, int r)
{
    if (g == strgServoMode) return Show_Help_Page(1);
    if (g == strgPortHW) return Show_Help_Page(2);
    if (g == strgTimingStatus) return Show_Help_Page(3);
    // Rows 0 and 1 belong to Rx, rows 2 and 3 to Tx.
    if (g == strgPDO) return r < 2 ? Show_RxPDO_Detail() : Show_TxPDO_Detail();
    if (g == strgSyncMgr) return Show_SyncMgr_Detail();
    if (g == strgFMMU) return Show_FMMU_Detail();
    if (g == strgServoStatus || g == strgMotionStatus) {
        // Show_SyncMgr_Detail may have moved the hints onto the list page, which the bit and mode
        // lists use too; there they would lie over the wrong table.
        stPDORX_Hint->hide();
        stPDOTX_Hint->hide();
    }
    if (g == strgServoStatus) {
        switch (r) {
        case 2: return Show_State_Machine_Help();
        case 3:
        case 4: return Show_Error_List();
        case 5: return Show_Help_Page(6);
        case 6: return Show_Detail_Of(ECAT_DIAGNOSIS_DS::Addr_ControlWord);
        case 7: return Show_Detail_Of(ECAT_DIAGNOSIS_DS::Addr_StatusWord);
        }
        return;
    }
    if (g == strgMotionStatus) {
        switch (r) {
        case 0: return Show_Detail_Of(ECAT_DIAGNOSIS_DS::Addr_Mode);
        case 1: return Show_Detail_Of(ECAT_DIAGNOSIS_DS::Addr_Mode_Display);
        case 2:
        case 4: return Show_Help_Page(7);
        }
    }
}

// ---------------- layout ----------------
void TEtherCAT_Diagnosis_F::Arrange_Grids()
{
    const double s = Get_DPI_Scale();
    // Adding 0.5 rounds to the nearest pixel. Of the four columns, just the label column follows
    // the screen scale.
    const int w = int(300 * s + 0.5);
    for (ECAT_Panel* p : {CategoryPanel_ServerMode, CategoryPanel_Port, CategoryPanel_Time, CategoryPanel_PDO,
                          CategoryPanel_SyncMgr, CategoryPanel_FMMU, CategoryPanel_Status, CategoryPanel_Motion}) {
        QTableWidget* g = p->grid;
        const int widths[] = {w, 20, 200, 20};
        for (int c = 0; c < 4; ++c) g->setColumnWidth(c, widths[c]);
        // Room for one row more than there is: nine rows of 20 pixels give 200. Without scroll
        // bars, a lower height would hide rows.
        g->setFixedHeight((g->rowCount() + 1) * g->verticalHeader()->defaultSectionSize());
    }
    // Done once, as this method runs again at each resize of the left side. At scale 1 the columns
    // ask for 300 + 20 + 200 + 20 = 540 pixels, and 50 more make a minimum width of 590.
    if (!Layout_Done) {
        int sum = 0;
        for (int c = 0; c < strgServoMode->columnCount(); ++c) sum += strgServoMode->columnWidth(c);
        const int grid_line = 0;   // the grids draw no lines
        const int width = int(grid_line * strgServoMode->columnCount() + 50 * s) + sum;
        pglMainItem->setMinimumWidth(width);
        Add_Msg_Time("New Width=" + std::to_string(width));
        Layout_Done = true;
    }
}

void TEtherCAT_Diagnosis_F::Setup_Grids()
{
    Arrange_Grids();
    const QString see = q(IniCfg::Get_Caption(kSection, "strgSyncMgr.1.0", "See the table"));
    set_text(strgSyncMgr, 0, 2, see);
    set_text(strgFMMU, 0, 2, see);
}

// ---------------- the error list ----------------
void TEtherCAT_Diagnosis_F::Load_Error_List()
{
    try {
        std::vector<std::pair<std::string, std::string>> rows;
        {
            // The lock guards the shared message file while its section is copied; the grid is
            // filled from the copy after the lock is released. Without a file the list has just
            // its header.
            std::lock_guard lk(IniCfg::csSysMsg);
            if (IniCfg::pSysMessageIni) rows = IniCfg::pSysMessageIni->ReadSectionValues("EtherCAT_Err_Code");
        }
        QTableWidget* g = strgECAT_ErrorList;
        g->setRowCount(int(rows.size()) + 1);
        g->setColumnWidth(1, 20);
        g->setColumnWidth(2, 600);
        set_text(g, 0, 0, "Code");
        set_text(g, 0, 2, "Error Description");
        set_text(g, 0, 1, QString());
        for (int c = 0; c < 3; ++c) g->item(0, c)->setBackground(kMoneyGreen);
        // Entry i goes to row i + 1, below the header, in the order delivered. Column 1 stays
        // empty for the fault icon.
        for (size_t i = 0; i < rows.size(); ++i) {
            set_text(g, int(i) + 1, 0, q(rows[i].first));
            set_text(g, int(i) + 1, 1, QString());
            set_text(g, int(i) + 1, 2, q(rows[i].second));
        }
    } catch (...) {
        // the list ends where it got
    }
}

// Looks for the code as text, so the keys must read like Get_AL_Code_Hex writes them, such as
// 0x001B; the comparison heeds upper and lower case. The first match wins, and -1 stays when there
// is none.
void TEtherCAT_Diagnosis_F::Find_Error_Row()
{
    Error_Row = -1;
    const QString h = q(Diagnosis_DS.Get_AL_Code_Hex());
    for (int r = 1; r < strgECAT_ErrorList->rowCount(); ++r) {
        auto* it = strgECAT_ErrorList->item(r, 0);
        if (it && it->text() == h) {
            Error_Row = r;
            break;
        }
    }
    // Needed even without a match, so that the mark of the previous error disappears.
    strgECAT_ErrorList->viewport()->update();
}

void TEtherCAT_Diagnosis_F::Show_Error_List()
{
    pglDetail->setCurrentWidget(tbsErrList);
    // Leaves two rows visible above the error when the list scrolls by rows: row 20 puts row 18 at
    // the top. An unknown code leaves the list where it was.
    if (Error_Row > 0) strgECAT_ErrorList->verticalScrollBar()->setValue(std::max(1, Error_Row - 2));
}

// ---------------- detail views ----------------
void TEtherCAT_Diagnosis_F::Show_Detail_Of(uint16_t addr)
{
    if (addr == ECAT_DIAGNOSIS_DS::Addr_ControlWord || addr == ECAT_DIAGNOSIS_DS::Addr_StatusWord) {
        // The two marks exclude each other, since both act on strgDetail: setting one for a new
        // view has to clear the other, or icons of the last view would appear.
        Bit_Mark_Value = Diagnosis_DS.Get_Value(addr);
        Mode_Mark_Value = -1;
        // Rows 6 and 7 of the status grid are the control word and the status word; their label
        // becomes the heading of the bit list.
        auto* label = strgServoStatus->item(addr == ECAT_DIAGNOSIS_DS::Addr_ControlWord ? 6 : 7, 0);
        Show_Word_Bits(addr, label ? label->text() : QString());
    } else if (addr == ECAT_DIAGNOSIS_DS::Addr_Mode || addr == ECAT_DIAGNOSIS_DS::Addr_Mode_Display) {
        Mode_Mark_Value = Diagnosis_DS.Get_Value(addr);
        Bit_Mark_Value = -1;
        addr == ECAT_DIAGNOSIS_DS::Addr_Mode ? Show_Mode_List() : Show_Mode_Display_List();
    }
}

void TEtherCAT_Diagnosis_F::Show_Word_Bits(uint16_t addr, const QString& label)
{
    pglDetail->setCurrentWidget(tsbDetail);
    QTableWidget* g = strgDetail;
    g->clearContents();
    g->setColumnCount(3);
    // A header and 16 bits. The heading shows the whole value, while bits above 15 have no row.
    g->setRowCount(17);
    g->setColumnWidth(1, 20);
    g->setColumnWidth(2, 400);
    const int32_t v = Diagnosis_DS.Get_Value(addr);
    set_text(g, 0, 2, label + " : " + QString::number(v));
    for (int b = 0; b < 16; ++b) {
        set_text(g, b + 1, 0, QString("Bit[%1]").arg(b));
        // The shift binds before the mask, so this is bit b alone: for 0x0237 and b = 5 it is 1.
        // The cast keeps the shift on an unsigned value.
        set_text(g, b + 1, 1, QString::number(uint32_t(v) >> b & 1));
        set_text(g, b + 1, 2, q(ECAT_DIAGNOSIS_DS::Get_Bit_Text(addr, b)));
    }
    g->show();
    palDetail->hide();
    g->viewport()->update();
}

// Lists the modes 0 to 15 in the grid the bits use. Column 1 stays empty, as Cell_Picture draws
// the tick there from Mode_Mark_Value; Show_Detail_Of has to set that first. A mode outside the
// list is ticked nowhere.
void TEtherCAT_Diagnosis_F::Show_Mode_Of(uint16_t addr, int label_row)
{
    pglDetail->setCurrentWidget(tsbDetail);
    QTableWidget* g = strgDetail;
    g->clearContents();
    g->setColumnCount(3);
    g->setRowCount(17);
    g->setColumnWidth(1, 20);
    g->setColumnWidth(2, 400);
    auto* label = strgMotionStatus->item(label_row, 0);
    set_text(g, 0, 2, label ? label->text() : QString());
    for (int m = 0; m < 16; ++m) {
        set_text(g, m + 1, 0, QString("[%1]").arg(m));
        set_text(g, m + 1, 1, QString());
        set_text(g, m + 1, 2, q(ECAT_DIAGNOSIS_DS::Get_Bit_Text(addr, m)));
    }
    g->show();
    // Shows the note about the missing motion mode for numbers such as 0 or 11, judged on the same
    // item the list is about.
    palDetail->setVisible(addr == ECAT_DIAGNOSIS_DS::Addr_Mode ? Diagnosis_DS.Is_Mode_Not_Set()
                                                               : Diagnosis_DS.Is_Mode_Display_Not_Set());
    g->viewport()->update();
}

void TEtherCAT_Diagnosis_F::Show_Mode_List() { Show_Mode_Of(ECAT_DIAGNOSIS_DS::Addr_Mode, 0); }
void TEtherCAT_Diagnosis_F::Show_Mode_Display_List() { Show_Mode_Of(ECAT_DIAGNOSIS_DS::Addr_Mode_Display, 1); }

// Starts at row 1 to keep the header; on a grid without rows it does nothing.
void TEtherCAT_Diagnosis_F::Clear_PDO_Detail()
{
    for (int r = 1; r < strgPDO_Detail->rowCount(); ++r)
        for (int c = 0; c < strgPDO_Detail->columnCount(); ++c) set_text(strgPDO_Detail, r, c, QString());
}

// Fills the entry table for one direction, then the hint and the help text below it.
void TEtherCAT_Diagnosis_F::Show_PDO_Detail(bool rx)
{
    const ECAT_DIAGNOSIS_DS& d = Diagnosis_DS;
    pglDetail->setCurrentWidget(tbsPDO);
    Clear_PDO_Detail();
    QTableWidget* g = strgPDO_Detail;
    // The same limit the snapshot uses for its sums, so the rows shown are the entries that were
    // added up.
    const int count = std::clamp<int32_t>(rx ? d.Get_RxPDO_Count() : d.Get_TxPDO_Count(), 0, ECAT_DIAGNOSIS_DS::Max_PDO_Entries);
    g->setColumnCount(4);
    // At least one row stays under the header: a count of 0 gives 2 rows, a count of 4 gives 5.
    g->setRowCount(std::max(2, count + 1));
    const int widths[] = {100, 150, 150, 150};
    for (int c = 0; c < 4; ++c) g->setColumnWidth(c, widths[c]);
    set_text(g, 0, 0, QString());
    set_text(g, 0, 1, "OD Code");
    set_text(g, 0, 2, "Sub Index");
    set_text(g, 0, 3, "OD Length");
    // Repeated because the grid may just have grown, so the new rows get their empty cells.
    Clear_PDO_Detail();
    for (int n = 1; n <= count; ++n) {
        set_text(g, n, 0, q(rx ? d.Get_RxPDO_Name(n) : d.Get_TxPDO_Name(n)));
        set_text(g, n, 1, q(rx ? d.Get_RxPDO_OD_Text(n) : d.Get_TxPDO_OD_Text(n)));
        set_text(g, n, 2, q(rx ? d.Get_RxPDO_Sub_Text(n) : d.Get_TxPDO_Sub_Text(n)));
        set_text(g, n, 3, q(rx ? d.Get_RxPDO_Len_Text(n) : d.Get_TxPDO_Len_Text(n)));
    }
    g->show();
    // Show_SyncMgr_Detail may have taken the hints to its page. Qt hides a widget that changes its
    // parent, so setVisible has to come later.
    for (QLabel* h : {stPDORX_Hint, stPDOTX_Hint}) h->setParent(tbsPDO);
    stPDORX_Hint->move(16, 279);
    stPDOTX_Hint->move(16, 302);
    QLabel* hint = rx ? stPDORX_Hint : stPDOTX_Hint;
    hint->setVisible(!(rx ? d.Is_RxPDO_Length_OK() : d.Is_TxPDO_Length_OK()));
    hint->raise();
    const std::string page = (platform::AppPaths::program_dir() / "HTML" / IniCfg::Get_Lang_Code() / "ECAT" /
                              "ECAT_PDO_Help.html").string();
    // The help page is a local file chosen by language code and is loaded again for each display.
    WebBrowser2->setSource(QUrl::fromLocalFile(q(page)));
}

void TEtherCAT_Diagnosis_F::Show_RxPDO_Detail() { Show_PDO_Detail(true); }
void TEtherCAT_Diagnosis_F::Show_TxPDO_Detail() { Show_PDO_Detail(false); }

void TEtherCAT_Diagnosis_F::Show_SyncMgr_Detail()
{
    const ECAT_DIAGNOSIS_DS& d = Diagnosis_DS;
    // The bit and mode lists paint their icons in this same grid; without the reset, their marks
    // would show up between the address ranges.
    Bit_Mark_Value = Mode_Mark_Value = -1;
    pglDetail->setCurrentWidget(tsbDetail);
    QTableWidget* g = strgDetail;
    start_range_grid(g, {180, 200, 200}, "Physical Start Address", "Length");
    for (int i = 0; i < 4; ++i) {
        // SM[2] carries the Rx data and SM[3] the Tx data, the two that the length tests compare
        // with the mapping.
        const char* tail = i == 2 ? "] (Master to Slave)" : i == 3 ? "] (Slave to Master)" : "]";
        set_text(g, i + 1, 0, QString("SM[%1").arg(i) + tail);
        set_text(g, i + 1, 1, q(d.Get_SM_Start_Text(i)));
        set_text(g, i + 1, 2, q(d.Get_SM_Length_Text(i)));
    }
    g->show();
    palDetail->hide();
    // The hints move to this page, as a wrong length concerns the sync managers too. Visibility is
    // set after the move because a change of parent hides them, and raise puts them above the
    // grid.
    stPDORX_Hint->setParent(tsbDetail);
    stPDOTX_Hint->setParent(tsbDetail);
    stPDORX_Hint->move(16, 279);
    stPDOTX_Hint->move(16, 302);
    stPDORX_Hint->setVisible(!d.Is_RxPDO_Length_OK());
    stPDOTX_Hint->setVisible(!d.Is_TxPDO_Length_OK());
    stPDORX_Hint->raise();
    stPDOTX_Hint->raise();
    g->viewport()->update();
}

void TEtherCAT_Diagnosis_F::Show_FMMU_Detail()
{
    const ECAT_DIAGNOSIS_DS& d = Diagnosis_DS;
    // No icons belong in this table, so both marks are switched off as for the sync managers.
    Bit_Mark_Value = Mode_Mark_Value = -1;
    pglDetail->setCurrentWidget(tsbDetail);
    QTableWidget* g = strgDetail;
    start_range_grid(g, {80, 200, 200}, "Logical Start Address", "Physical Start Address");
    const char* names[] = {"1st", "2nd", "3rd", "4th"};
    for (int i = 0; i < 4; ++i) {
        set_text(g, i + 1, 0, QString(names[i]) + " FMMU");
        set_text(g, i + 1, 1, q(d.Get_FMMU_Logical_Text(i)));
        set_text(g, i + 1, 2, q(d.Get_FMMU_Physical_Text(i)));
    }
    g->show();
    palDetail->hide();
    // They may still sit on this page from Show_SyncMgr_Detail and say nothing about FMMUs.
    stPDORX_Hint->hide();
    stPDOTX_Hint->hide();
    g->viewport()->update();
}

void TEtherCAT_Diagnosis_F::Show_Help_Page(int page)
{
    const char* file = nullptr;
    switch (page) {
    case 1: file = "ECAT_P101_Help.html"; break;
    case 2: file = "ECAT_Port0_Help.html"; break;
    case 3: file = "ECAT_Syn0_Help.html"; break;
    case 6: file = "ECAT_Comm_Error_Help.html"; break;
    case 7: file = "ECAT_Motion_Limit0_Help.html"; break;
    case 8: file = "ECAT_Servo_StateMachine.html"; break;
    // Leaves before anything is touched, so an unknown number keeps the current view and
    // Help_Page.
    default: return;
    }
    stPDORX_Hint->hide();
    stPDOTX_Hint->hide();
    pglDetail->setCurrentWidget(tbsHelp);
    Help_Page = page;
    // The file name is appended directly, with no separator added here.
    WebBrowser1->setSource(QUrl::fromLocalFile(q(Help_Get_ECAT_Page(false) + file)));
}
