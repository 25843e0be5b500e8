// The capture/compare window: construction, the pages' controls, activation, closing, the
// status line and the tool bar. The pages' commands are in TCapCmp_F_Pages.cpp.
#include "Motion/TCapCmp_F.h"

#include "Communication/BASE_COMM.h"
#include "Motion/Capcmp_ds.h"
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Page_Scroll.h"
#include "device/DEVICE_APP.h"
#include "device/Qt_Form_Registry.h"
#include "device/Help_Topics.h"
#include "device/Selected_Device.h"
#include "param/CPARA_FIELD_WORKER.h"
#include "param/CParaM_DS_Guard.h"
#include "param/ParaM_Action_Options.h"
#include "param/TParaM_Form_F.h"
#include "param/TPara_Field_Container_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_Frame_RadioGroup_F.h"
#include "device/Device.h"
#include "platform/Error.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {
// Section used for this window's messages and, in FormActivate, for its captions, so both are
// looked up under one name.
const char* const SECTION = "CapCmp_F";

std::string msg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

bool ends_with_cac(const std::string& path)
{
    // suffix() is the text after the last dot, so "a.b.CAC" passes and a bare "cac" without a dot
    // does not.
    return QFileInfo(QString::fromStdString(path)).suffix().compare("cac", Qt::CaseInsensitive) == 0;
}
} // namespace

// ---------------- radio groups ----------------
int CapCmp_Radio_Group::index() const { return group ? group->checkedId() : -1; }
// An index without a button leaves the present choice alone, because button(i) is then null.
// Setting the choice from code does not emit idClicked, so showing a value does not start the
// handlers that write the inputs back.
void CapCmp_Radio_Group::set_index(int i)
{
    if (!group) return;
    if (QAbstractButton* b = group->button(i)) b->setChecked(true);
}
QString CapCmp_Radio_Group::item_text(int i) const
{
    QAbstractButton* b = group ? group->button(i) : nullptr;
    return b ? b->text() : QString();
}

// ---------------- construction ----------------
TCapCmp_F::TCapCmp_F(QWidget* owner, DEVICE_APP* device) : QWidget(owner, Qt::Window), pDev(device)
{
    // Both checks come before anything is built, so a device that cannot be served fails the
    // construction with a text for the caller.
    if (!pDev) throw platform::app_error("The device is not set!");
    if (!pDev->Has_Axis()) throw platform::app_error("The device has no DM modules!");
    nDevSerial = pDev->Get_Serial_No();
    // Build makes the controls and Init_Form then creates the worker and fills them. The lines
    // below need both: they change the controls and ask pWorker about the second capture.
    Build();
    Init_Form();
    pcPage->setTabVisible(pcPage->indexOf(TabSheet1), false);
    Fill_Trigger_PR_Lists();
    // Addresses count from 0, so the last one is the size less one: 800 elements show as
    // "(0~799)". This replaces the fixed texts that Build gave the three labels.
    const int n = pDev->GetDataArraySize();
    const QString range = QString("(0~%1)").arg(n - 1);
    stP536_range->setText(range);
    stP556_range->setText(range);
    stP5107_range->setText(range);
    pcPage->setTabVisible(pcPage->indexOf(tbsCAP_2), pWorker->Is_Exist_CAP2());
    // Connected once the worker holds a data set: adding the pages changes the page too.
    connect(pcPage, &QTabWidget::currentChanged, this, [this] { pcPageChange(); });
}

TCapCmp_F::~TCapCmp_F()
{
    // The timer must not fire into a window whose worker is going.
    if (tmrUpgrade) tmrUpgrade->stop();
    if (Timer2) Timer2->stop();
}

// Gives null when the registry has no window for the device or when the window found is of another
// class, so callers have to test the result.
TCapCmp_F* TCapCmp_F::Of_Device(const DEVICE_APP* device)
{
    return qobject_cast<TCapCmp_F*>(Qt_Form_Registry::Window_Of(device, Device_Form_Kind::CapCmp));
}

namespace {
QLineEdit* edit(QWidget* parent, const char* name, bool digits = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    vcl::tag(e, "TEdit", name);
    if (digits) e->setValidator(nullptr);
    return e;
}
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    vcl::tag(l, "TStaticText", name);
    return l;
}
QCheckBox* check(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    vcl::tag(c, "TCheckBox", name);
    return c;
}
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    vcl::tag(b, "TBitBtn", name);
    return b;
}
QTableWidget* grid(QWidget* parent, const char* name, int cols)
{
    auto* g = new QTableWidget(0, cols, parent);
    g->setObjectName(name);
    vcl::tag(g, "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    return g;
}
// Each button's id is its position in items, and that id is the number index() and set_index()
// exchange. The order of kSources and kLogic is therefore part of the value: choosing "2 : Pulse
// Cmd" yields 2, and inserting an entry would shift those after it.
CapCmp_Radio_Group radios(QWidget* parent, const char* name, const QString& caption, const QStringList& items)
{
    CapCmp_Radio_Group r;
    r.box = new QGroupBox(caption, parent);
    r.box->setObjectName(name);
    vcl::tag(r.box, "TRadioGroup", name);
    r.group = new QButtonGroup(r.box);
    auto* lay = new QVBoxLayout(r.box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], r.box);
        r.group->addButton(b, i);
        lay->addWidget(b);
    }
    return r;
}
// The "X" option box of a capture or compare page: three check boxes X1..X3 one under another.
QGroupBox* x_options(QWidget* page, const char* name, const QString& caption, QCheckBox*& x1, const char* n1,
                     QCheckBox*& x2, const char* n2, QCheckBox*& x3, const char* n3)
{
    // The check boxes are returned through the pointer references, so the caller's members are
    // filled while the box is being laid out.
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(name);
    auto* xl = new QVBoxLayout(box);
    xl->addWidget(x1 = check(box, n1, "X1"));
    xl->addWidget(x2 = check(box, n2, "X2"));
    xl->addWidget(x3 = check(box, n3, "X3"));
    return box;
}
// A page's body in a scroll area of its own: the tabs stay in view, and a page that needs
// more height than a small screen's work area gives scrolls to every control.
QWidget* Scrolled_Body(QWidget* page)
{
    // The body and scroll names are derived from the page's, for example "tsCAC_Body" and
    // "tsCAC_Scroll", so the page must have its object name before this is called.
    auto* body = new QWidget;
    body->setObjectName(page->objectName() + "_Body");
    Dock_Page_Scroll(page, body, page->objectName() + "_Scroll", Page_Hint::Whole);
    return body;
}
QTabBar* axis_tabs(QWidget* parent, const char* name)
{
    auto* t = new QTabBar(parent);
    t->setObjectName(name);
    vcl::tag(t, "TTabControl", name);
    // The tab's position is the axis number, 0 to 2, which Axis_Tab_Rule compares with the
    // worker's axis count.
    for (const char* s : {"[X]", "[Y]", "[Z]"}) t->addTab(s);
    return t;
}
// Paints the value column of the data array grid in the colour of the run an address lies
// in, pure red where two or three runs meet.
class Array_Cell_Delegate : public Cut_Text_Delegate {
public:
    explicit Array_Cell_Delegate(TCapCmp_F* w) : Cut_Text_Delegate(w), w_(w) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        // Grid row 0 holds the headings, so grid row 5 shows address 4. Other columns and the
        // heading row get mark 0 and are painted in the standard way.
        const int mark = index.column() == 1 && index.row() > 0 ? w_->Array_Run_Mark(index.row() - 1) : 0;
        if (mark == 0) return Paint_Standard(p, opt, index);
        // The marks 1, 2 and 4 stand for one run each and add up where runs meet: 1 + 4 = 5
        // matches none of the three and comes out red.
        QColor fill = mark == 1 ? QColor(220, 222, 135) : mark == 2 ? QColor(209, 217, 187)
                    : mark == 4 ? QColor(202, 206, 244) : QColor(255, 0, 0);
        p->fillRect(opt.rect, fill);
        Draw_Text(*p, index, opt.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    // The window hears the keys released in a cell's editor: they mark the row as edited.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        // The view passes its viewport as the parent, and eventFilter relies on that: it
        // recognises a cell editor by its parent being the grid's viewport.
        QWidget* e = QStyledItemDelegate::createEditor(parent, opt, index);
        if (e) e->installEventFilter(w_);
        return e;
    }

private:
    TCapCmp_F* w_;
};

// These two lists serve the first capture, the compare and the second capture page alike, so an
// edit here changes all three.
const QStringList kSources = {"0 : Capture Disable", "1 : AUX ENC", "2 : Pulse Cmd", "3 : Main ENC"};
const QStringList kLogic = {"0 : NO", "1 : NC"};
} // namespace

// Controls are created page by page and their signals are connected at the end, so what the
// construction itself sets off reaches no handler. No worker exists yet at this point, and nothing
// here may use pWorker.
void TCapCmp_F::Build()
{
    vcl::tag_form(this, "TCapCmp_F", "CapCmp_F");
    setWindowTitle("CAP/CMP");
    resize(900, 640);
    auto* top = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    auto act = [&](QAction*& a, const char* name, const char* text) {
        a = ToolBar1->addAction(text);
        a->setObjectName(name);
    };
    act(tbSave, "tbSave", "Save");
    act(tbOpen, "tbOpen", "Open");
    act(tbNewEdit, "tbNewEdit", "New");
    act(tbLoadFromDrv, "tbLoadFromDrv", "Load From Drive");
    act(tbWriteToDrv, "tbWriteToDrv", "Write To Drive");
    act(tbHelp, "tbHelp", "Help");
    act(tbPW, "tbPW", "Password");
    // The button is hidden, but its handler is still needed: Init_Form calls it directly to load
    // the first data set.
    tbNewEdit->setVisible(false);
    tbWriteToDrv->setVisible(false);
    tbHelp->setEnabled(false);
    top->addWidget(ToolBar1);

    pcPage = new QTabWidget(this);
    pcPage->setObjectName("pcPage");
    vcl::tag(pcPage, "TPageControl", "pcPage");
    top->addWidget(pcPage, 1);
    stInfo = label(this, "stInfo", "=");
    stInfo->setStyleSheet("color: #ff0000;");
    top->addWidget(stInfo);

    // First capture.
    tsCAC = new QWidget;
    tsCAC->setObjectName("tsCAC");
    {
        // The controls are created with the page as parent, but adding them to this grid moves
        // them under the scrolled body. Code that later asks for a control's parentWidget() gets
        // the body, not tsCAC.
        auto* g = new QGridLayout(Scrolled_Body(tsCAC));
        tcCAPAxis = axis_tabs(tsCAC, "tcCAPAxis");
        g->addWidget(tcCAPAxis, 0, 0, 1, 4);
        g->addWidget(new QLabel("P5-36", tsCAC), 1, 0);
        g->addWidget(edP5_36 = edit(tsCAC, "edP5_36"), 1, 1);
        g->addWidget(stP536_range = label(tsCAC, "stP536_range", "(0~799)"), 1, 2);
        g->addWidget(new QLabel("P5-37", tsCAC), 2, 0);
        g->addWidget(edP5_37 = edit(tsCAC, "edP5_37"), 2, 1);
        g->addWidget(lbP538 = label(tsCAC, "lbP538", "P5-38"), 3, 0);
        g->addWidget(edP5_38 = edit(tsCAC, "edP5_38"), 3, 1);
        g->addWidget(stP538 = label(tsCAC, "stP538", "0"), 3, 2);
        gbP539X = x_options(tsCAC, "gbP539X", "X : Capture Options",
                            cbP539X1, "cbP539X1", cbP539X2, "cbP539X2", cbP539X3, "cbP539X3");
        g->addWidget(gbP539X, 4, 0);
        rgP539Y = radios(tsCAC, "rgP539Y", "P5-39 Y : axle source", kSources);
        rgP539Z = radios(tsCAC, "rgP539Z", "P5-39 Z : Trigger Logic", kLogic);
        g->addWidget(rgP539Y.box, 4, 1);
        g->addWidget(rgP539Z.box, 4, 2);
        g->addWidget(stP539U = label(tsCAC, "stP539U", "P5-39 U : Trigger Time Interval "), 5, 0);
        g->addWidget(edP539U = edit(tsCAC, "edP539U", true), 5, 1);
        g->addWidget(new QLabel("(0~15ms)", tsCAC), 5, 2);
        g->addWidget(new QLabel("P5-76", tsCAC), 6, 0);
        g->addWidget(edP5_76 = edit(tsCAC, "edP5_76"), 6, 1);
        // Starts disabled and follows the X1 box: the click handler connected below enables it
        // when X1 is ticked and disables it again when the tick goes.
        edP5_76->setEnabled(false);
        g->addWidget(cmbCaptureTriggerPR = new QComboBox(tsCAC), 6, 2);
        cmbCaptureTriggerPR->setObjectName("cmbCaptureTriggerPR");
        g->addWidget(bbCAPon = button(tsCAC, "bbCAPon", "CAP ON/OFF"), 7, 0);
        g->addWidget(stCapStatus = label(tsCAC, "stCapStatus", "CAP Disabled"), 7, 1);
        g->addWidget(cbCAPonline = check(tsCAC, "cbCAPonline", "Eable CAP ON-Line Operation"), 7, 2);
        g->addWidget(bbReadCAP = button(tsCAC, "bbReadCAP", "Read CAP Pars"), 8, 0);
        g->addWidget(bbWriteCAP = button(tsCAC, "bbWriteCAP", "Write CAP Pars"), 8, 1);
        g->addWidget(bbRefeshCapAry = button(tsCAC, "bbRefeshCapAry", "Reflash"), 8, 2);
        g->addWidget(new QLabel("CAP Data Array", tsCAC), 9, 0);
        g->addWidget(sgCAP = grid(tsCAC, "sgCAP", 3), 10, 0, 1, 4);
        // Captured data can be looked at but not typed over; the compare grid keeps the table's
        // default edit triggers.
        sgCAP->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    pcPage->addTab(tsCAC, "Capture");

    // Compare.
    tbsCMP = new QWidget;
    tbsCMP->setObjectName("tbsCMP");
    {
        auto* g = new QGridLayout(Scrolled_Body(tbsCMP));
        tcCMPAxis = axis_tabs(tbsCMP, "tcCMPAxis");
        g->addWidget(tcCMPAxis, 0, 0, 1, 4);
        g->addWidget(new QLabel("P5-56", tbsCMP), 1, 0);
        g->addWidget(edP5_56 = edit(tbsCMP, "edP5_56"), 1, 1);
        g->addWidget(stP556_range = label(tbsCMP, "stP556_range", "(0~799)"), 1, 2);
        g->addWidget(new QLabel("P5-57", tbsCMP), 2, 0);
        g->addWidget(edP5_57 = edit(tbsCMP, "edP5_57"), 2, 1);
        g->addWidget(new QLabel("P5-58", tbsCMP), 3, 0);
        g->addWidget(edP5_58 = edit(tbsCMP, "edP5_58"), 3, 1);
        g->addWidget(stP558 = label(tbsCMP, "stP558", "0"), 3, 2);
        gbP559X = x_options(tbsCMP, "gbP559X", "P5-59 X : Compare Options",
                            cbP559X1, "cbP559X1", cbP559X2, "cbP559X2", cbP559X3, "cbP559X3");
        g->addWidget(gbP559X, 4, 0);
        rgP559Y = radios(tbsCMP, "rgP559Y", "P5-59 Y : axle source", kSources);
        rgP559Z = radios(tbsCMP, "rgP559Z", "P5-59 Z : Trigger Logic", kLogic);
        g->addWidget(rgP559Y.box, 4, 1);
        g->addWidget(rgP559Z.box, 4, 2);
        gbP559U = new QGroupBox("P5-59 U : ", tbsCMP);
        gbP559U->setObjectName("gbP559U");
        (new QVBoxLayout(gbP559U))->addWidget(cbP559U1 = check(gbP559U, "cbP559U1", "U"));
        g->addWidget(gbP559U, 5, 0);
        g->addWidget(new QLabel("P5-59 CBA :  Output pulse (ms)", tbsCMP), 5, 1);
        g->addWidget(edP559CBA = edit(tbsCMP, "edP559CBA", true), 5, 2);
        g->addWidget(cmbCompareTriggerPR = new QComboBox(gbP559U), 5, 3);
        cmbCompareTriggerPR->setObjectName("cmbCompareTriggerPR");
        g->addWidget(bbCMP_Creake = button(tbsCMP, "bbCMP_Creake", "Create"), 3, 3);
        g->addWidget(bbCMPon = button(tbsCMP, "bbCMPon", "CMP ON/OFF"), 6, 0);
        g->addWidget(stCmpStatus = label(tbsCMP, "stCmpStatus", "CMP Disabled"), 6, 1);
        g->addWidget(cbCMPonline = check(tbsCMP, "cbCMPonline", "Enable Immediately Upgrade"), 6, 2);
        g->addWidget(bbReadCMP = button(tbsCMP, "bbReadCMP", "Read CMP Pars"), 7, 0);
        g->addWidget(bbWriteCMP = button(tbsCMP, "bbWriteCMP", "Write CMP Pars"), 7, 1);
        g->addWidget(bbRefeshCmpAry = button(tbsCMP, "bbRefeshCmpAry", "Refresh"), 7, 2);
        g->addWidget(bbWriteCMPary = button(tbsCMP, "bbWriteCMPary", "Write CMP array"), 7, 3);
        g->addWidget(new QLabel("CMP Data Array", tbsCMP), 8, 0);
        g->addWidget(sgCMP = grid(tbsCMP, "sgCMP", 3), 9, 0, 1, 4);
    }
    pcPage->addTab(tbsCMP, "Compare");

    // Data array.
    tsAry = new QWidget;
    tsAry->setObjectName("tsAry");
    {
        auto* g = new QGridLayout(Scrolled_Body(tsAry));
        tcAxis = axis_tabs(tsAry, "tcAxis");
        g->addWidget(tcAxis, 0, 0, 1, 3);
        Build_Array_Fields(g);
        g->addWidget(sgDataAry = grid(tsAry, "sgDataAry", 4), 4, 0, 1, 3);
        // A view does not take ownership of its delegate, so the delegate is given the window,
        // which it also needs for asking the run marks and hearing the editors.
        sgDataAry->setItemDelegate(new Array_Cell_Delegate(this));
        Build_Array_Page(g);
    }
    pcPage->addTab(tsAry, "Data Array Editor");

    // Second capture.
    tbsCAP_2 = new QWidget;
    tbsCAP_2->setObjectName("tbsCAP_2");
    {
        auto* g = new QGridLayout(Scrolled_Body(tbsCAP_2));
        tcCAPAxis_B = axis_tabs(tbsCAP_2, "tcCAPAxis_B");
        g->addWidget(tcCAPAxis_B, 0, 0, 1, 4);
        g->addWidget(new QLabel("P5-107", tbsCAP_2), 1, 0);
        g->addWidget(edP5_107 = edit(tbsCAP_2, "edP5_107"), 1, 1);
        g->addWidget(stP5107_range = label(tbsCAP_2, "stP5107_range", "(0~799)"), 1, 2);
        g->addWidget(new QLabel("P5-108", tbsCAP_2), 2, 0);
        g->addWidget(edP5_108 = edit(tbsCAP_2, "edP5_108"), 2, 1);
        g->addWidget(new QLabel("P5-109", tbsCAP_2), 3, 0);
        g->addWidget(edP5_109 = edit(tbsCAP_2, "edP5_109"), 3, 1);
        g->addWidget(stP5109 = label(tbsCAP_2, "stP5109", "0"), 3, 2);
        gbP5110X = x_options(tbsCAP_2, "gbP5110X", "P5.110 X : Capture Options",
                            cbP5110X1, "cbP5110X1", cbP5110X2, "cbP5110X2", cbP5110X3, "cbP5110X3");
        g->addWidget(gbP5110X, 4, 0);
        rgP5110Y = radios(tbsCAP_2, "rgP5110Y", "P5.110 Y : axle source", kSources);
        rgP5110Z = radios(tbsCAP_2, "rgP5110Z", "P5.110 Z : Trigger Logic", kLogic);
        g->addWidget(rgP5110Y.box, 4, 1);
        g->addWidget(rgP5110Z.box, 4, 2);
        g->addWidget(new QLabel("U", tbsCAP_2), 5, 0);
        g->addWidget(edP5110U = edit(tbsCAP_2, "edP5110U", true), 5, 1);
        g->addWidget(new QLabel("(0~15ms)", tbsCAP_2), 5, 2);
        g->addWidget(new QLabel("P5-111", tbsCAP_2), 6, 0);
        g->addWidget(edP5_111 = edit(tbsCAP_2, "edP5_111"), 6, 1);
        g->addWidget(cmbCaptureTriggerPR_B = new QComboBox(tbsCAP_2), 6, 2);
        cmbCaptureTriggerPR_B->setObjectName("cmbCaptureTriggerPR_B");
        g->addWidget(bbCAPon_B = button(tbsCAP_2, "bbCAPon_B", "CAP#2 ON/OFF"), 7, 0);
        g->addWidget(stCapStatus_B = label(tbsCAP_2, "stCapStatus_B", "CAP#2 Disabled"), 7, 1);
        g->addWidget(cbCAPonline_B = check(tbsCAP_2, "cbCAPonline_B", "Eable CAP ON-Line Operation"), 7, 2);
        g->addWidget(bbReadCAP_B = button(tbsCAP_2, "bbReadCAP_B", "Read CAP Pars"), 8, 0);
        g->addWidget(bbWriteCAP_B = button(tbsCAP_2, "bbWriteCAP_B", "Write CAP Pars"), 8, 1);
        g->addWidget(bbRefeshCapAry_B = button(tbsCAP_2, "bbRefeshCapAry_B", "Reflash"), 8, 2);
        g->addWidget(sgCAP_B = grid(tbsCAP_2, "sgCAP_B", 3), 9, 0, 1, 4);
        sgCAP_B->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    pcPage->addTab(tbsCAP_2, "CAP#2");

    // The hidden page: the field frames (set up by Setup_Para_Field_Frames) and the font test.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    {
        auto* g = new QGridLayout(TabSheet1);
        auto group = [&](const char* caption, int row, int col) {
            auto* box = new QGroupBox(caption, TabSheet1);
            g->addWidget(box, row, col);
            return box;
        };
        auto frame = [](QGroupBox* box, TPara_Field_Frame_Edit_F*& f, const char* name) {
            f = new TPara_Field_Frame_Edit_F(box);
            f->setObjectName(name);
            // Several frames share one box, and a widget can have just one layout, so the first
            // frame creates it and the following ones are added to it.
            if (!box->layout()) new QVBoxLayout(box);
            box->layout()->addWidget(f);
        };
        QGroupBox* ary = group("ARRAY", 0, 0);
        frame(ary, pfedP5_10, "pfedP5_10");
        frame(ary, pfedP5_11, "pfedP5_11");
        frame(ary, pfedP5_12, "pfedP5_12");
        frame(ary, pfedP5_13, "pfedP5_13");
        QGroupBox* cap = group("CAP", 0, 1);
        frame(cap, pfedP5_36, "pfedP5_36");
        frame(cap, pfedP5_38, "pfedP5_38");
        QGroupBox* cmp = group("CMP", 1, 0);
        frame(cmp, pfedP5_56, "pfedP5_56");
        frame(cmp, pfedP5_58, "pfedP5_58");
        QGroupBox* ecam = group("E-CAM", 1, 1);
        frame(ecam, pfedP5_81, "pfedP5_81");
        frame(ecam, pfedP5_82, "pfedP5_82");
        QGroupBox* ecam2 = group("E-CAM", 2, 0);
        frame(ecam2, pfedP5_107, "pfedP5_107");
        frame(ecam2, pfedP5_109, "pfedP5_109");
        pfFP5_59 = new TPara_Field_Container_F(TabSheet1);
        pfFP5_59->setObjectName("pfFP5_59");
        g->addWidget(pfFP5_59, 2, 1);
        pfrgP5_59_Y = new TPara_Field_Frame_RadioGroup_F(TabSheet1);
        pfrgP5_59_Y->setObjectName("pfrgP5_59_Y");
        g->addWidget(pfrgP5_59_Y, 3, 0);
        g->addWidget(CheckBox1 = check(TabSheet1, "CheckBox1", "CheckBox1"), 4, 0);
        g->addWidget(Edit1 = edit(TabSheet1, "Edit1"), 4, 1);
        g->addWidget(Edit2 = edit(TabSheet1, "Edit2"), 5, 1);
        Edit2->setText("9");
        g->addWidget(Button1 = button(TabSheet1, "Button1", "Button1"), 5, 0);
    }
    pcPage->addTab(TabSheet1, "TabSheet1");

    // The balloon over a start-address edit whose value leaves the data array.
    BalloonHint1 = new Balloon_Hint(this);
    BalloonHint1->setObjectName("BalloonHint1");

    tmrUpgrade = new QTimer(this);
    tmrUpgrade->setObjectName("tmrUpgrade");
    // Five ticks a second once the timer is started; Build leaves it stopped.
    tmrUpgrade->setInterval(200);

    // Wiring: every handler catches at its own boundary.
    connect(tbSave, &QAction::triggered, this, [this] { tbSaveClick(); });
    connect(tbOpen, &QAction::triggered, this, [this] { tbOpenClick(); });
    connect(tbNewEdit, &QAction::triggered, this, [this] { tbNewEditClick(); });
    connect(tbLoadFromDrv, &QAction::triggered, this, [this] { tbLoadFromDrvClick(); });
    connect(bbCAPon, &QPushButton::clicked, this, [this] { bbCAPonClick(); });
    connect(bbCMPon, &QPushButton::clicked, this, [this] { bbCMPonClick(); });
    // One handler serves the three boxes and gets no argument, so it has to read their states
    // itself. toggled also fires when code changes a box, unlike the clicked signal used for the
    // mode options below.
    for (QCheckBox* c : {cbCAPonline, cbCMPonline, cbCAPonline_B})
        connect(c, &QCheckBox::toggled, this, [this] { cbCAPonlineClick(); });
    connect(tmrUpgrade, &QTimer::timeout, this, [this] { tmrUpgradeTimer(); });
    connect(bbReadCAP, &QPushButton::clicked, this, [this] { bbReadCAPClick(); });
    connect(bbReadCMP, &QPushButton::clicked, this, [this] { bbReadCMPClick(); });
    connect(bbRefeshCapAry, &QPushButton::clicked, this, [this] { bbRefeshCapAryClick(); });
    connect(bbRefeshCmpAry, &QPushButton::clicked, this, [this] { bbRefeshCmpAryClick(); });
    connect(bbWriteCAP, &QPushButton::clicked, this, [this] { bbWriteCAPClick(); });
    connect(bbWriteCMP, &QPushButton::clicked, this, [this] { bbWriteCMPClick(); });
    connect(bbWriteCMPary, &QPushButton::clicked, this, [this] { bbWriteCMParyClick(); });
    // Leaving an axis tab takes the page's inputs into the axis left; the tab still changes.
    connect(tcCAPAxis, &QTabBar::currentChanged, this, [this](int now) {
        try {
            // currentChanged delivers just the new tab, so the axis being left is remembered in
            // nPrevCapAxis. Going from X to Z arrives as now = 2 with 0 remembered: the inputs are
            // taken for axis 0 before ShowCAP fills the same controls for the new axis. In the
            // other order the typed values would be lost.
            if (nPrevCapAxis != now && !UI_Get_CAP_Settings(nPrevCapAxis)) MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
            nPrevCapAxis = now;
            // When ShowCAP fails the array is not redrawn, so the text shown is that of the first
            // failure.
            if (!ShowCAP(3) || !ShowDataArray(false)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        } catch (const std::exception& e) {
            MyShowMessage(e.what(), "");
        }
    });
    connect(tcCMPAxis, &QTabBar::currentChanged, this, [this](int now) {
        try {
            // The compare page remembers its axis separately from the capture page, since the two
            // tab bars are switched independently.
            if (nPrevCmpAxis != now && !UI_Get_CMP_Settings(nPrevCmpAxis)) MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
            nPrevCmpAxis = now;
            if (!ShowCMP(3) || !ShowDataArray(false)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        } catch (const std::exception& e) {
            MyShowMessage(e.what(), "");
        }
    });
    // The mode-word editors keep the parameter data set current.
    connect(cbP539X1, &QCheckBox::clicked, this, [this] {
        // clicked, idClicked and textEdited come from the user's actions and not from values set
        // by code. Filling these controls from the worker therefore does not write the half-filled
        // page back through the Sync methods.
        edP5_76->setEnabled(cbP539X1->isChecked());
        Sync_P539_To_DS();
    });
    for (QCheckBox* c : {cbP539X2, cbP539X3}) connect(c, &QCheckBox::clicked, this, [this] { Sync_P539_To_DS(); });
    connect(rgP539Y.group, &QButtonGroup::idClicked, this, [this] { rgP539YClick(); });
    connect(rgP539Z.group, &QButtonGroup::idClicked, this, [this] { Sync_P539_To_DS(); });
    connect(edP539U, &QLineEdit::textEdited, this, [this] { Sync_P539_To_DS(); });
    for (QCheckBox* c : {cbP559X1, cbP559X2, cbP559X3, cbP559U1})
        connect(c, &QCheckBox::clicked, this, [this] { Sync_P559_To_DS(); });
    connect(rgP559Y.group, &QButtonGroup::idClicked, this, [this] { Sync_P559_To_DS(); });
    connect(rgP559Z.group, &QButtonGroup::idClicked, this, [this] { Sync_P559_To_DS(); });
    connect(edP559CBA, &QLineEdit::textEdited, this, [this] { Sync_P559_To_DS(); });
    connect(cbP5110X1, &QCheckBox::clicked, this, [this] {
        edP5_111->setEnabled(cbP5110X1->isChecked());
        Sync_P5110_To_DS();
    });
    for (QCheckBox* c : {cbP5110X2, cbP5110X3}) connect(c, &QCheckBox::clicked, this, [this] { Sync_P5110_To_DS(); });
    connect(rgP5110Y.group, &QButtonGroup::idClicked, this, [this] { rgP5110YClick(); });
    connect(rgP5110Z.group, &QButtonGroup::idClicked, this, [this] { Sync_P5110_To_DS(); });
    connect(edP5110U, &QLineEdit::textEdited, this, [this] { Sync_P5110_To_DS(); });
    connect(bbCMP_Creake, &QPushButton::clicked, this, [this] { bbCMP_CreakeClick(); });
    connect(bbRefeshCapAry_B, &QPushButton::clicked, this, [this] { bbRefeshCapAry_BClick(); });
    connect(bbReadCAP_B, &QPushButton::clicked, this, [this] { bbReadCAP_BClick(); });
    connect(bbWriteCAP_B, &QPushButton::clicked, this, [this] { bbWriteCAP_BClick(); });
    connect(bbCAPon_B, &QPushButton::clicked, this, [this] { bbCAPon_BClick(); });
    connect(tcCAPAxis_B, &QTabBar::currentChanged, this, [this] { ShowCAP_B(3); });
    connect(tbHelp, &QAction::triggered, this, [this] { tbHelpClick(); });
    connect(tbPW, &QAction::triggered, this, [this] { tbPWClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Labels have no click signal, so their mouse events are caught in eventFilter. The edits are
    // watched there too, for the moment they lose the focus and for released keys.
    stInfo->installEventFilter(this);
    stP538->installEventFilter(this);
    stP558->installEventFilter(this);
    for (QLineEdit* e : {edP5_36, edP5_76, edP5_56, edP5_107, edP5_111}) e->installEventFilter(this);
}

void TCapCmp_F::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // ActivationChange arrives both on gaining and on losing activation, so isActiveWindow() picks
    // out the loss. The pointer test covers events that come before Build has made the balloon.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && BalloonHint1) BalloonHint1->hide();
}

bool TCapCmp_F::eventFilter(QObject* watched, QEvent* e)
{
    // A double click here and a click on the two value labels are consumed by returning true. The
    // edits and the grid below get false, so they still handle their own events after the filter
    // has seen them.
    if (watched == stInfo && e->type() == QEvent::MouseButtonDblClick) {
        stInfoDblClick();
        return true;
    }
    if ((watched == stP538 || watched == stP558) && e->type() == QEvent::MouseButtonRelease) {
        watched == stP538 ? stP538Click() : stP558Click();
        return true;
    }
    // Only a line edit for which Start_Address_Index gives a result is treated as a start address;
    // another watched edit falls through to the tests below.
    if (auto* ed = qobject_cast<QLineEdit*>(watched); ed && Start_Address_Index(ed)) {
        if (e->type() == QEvent::FocusOut) edParaExit(ed);
        else if (e->type() == QEvent::KeyRelease) edParaKeyUp(ed);
        return false;
    }
    // Mouse events of a table arrive at its viewport, not at the table itself, hence the
    // comparison with viewport(). The flag records whether a button is held down over the cells.
    if (sgDataAry && watched == sgDataAry->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) bGridMouseDown = true;
        else if (e->type() == QEvent::MouseButtonRelease) bGridMouseDown = false;
        return false;
    }
    // Keys released in a cell's editor: a value of that row is being edited. Keys on a cell
    // only selected (clicked) edit nothing and mark nothing.
    if (e->type() == QEvent::KeyRelease && sgDataAry && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->parentWidget() == sgDataAry->viewport())
        sgDataAryKeyUp();
    return QWidget::eventFilter(watched, e);
}

void TCapCmp_F::Init_Form()
{
    pWorker = std::make_unique<CCAPCMP_WORKER>();
    // A modular drive's data set and commands reach a drive module's axis by its station:
    // the station chosen in the project tree when it is such an axis, else the first; never
    // the control or the power module.
    if (pDev->DevInf.Is_Kip_Family()) {
        std::vector<int> stations;
        pDev->HWC_Get_All_DM_Axis_ID_List(stations);
        const int tree = pDev->Get_Selected_Tree_Axis();
        // With stations 2 and 3, a tree choice of 3 is taken, while 1 falls back to the first, 2.
        // An empty list leaves nStation as the worker set it.
        if (std::find(stations.begin(), stations.end(), tree) != stations.end()) pWorker->nStation = tree;
        else if (!stations.empty()) pWorker->nStation = stations.front();
    }
    // Read after the station has been settled. The field frames set up at the end of this method
    // use this axis for their parameters.
    nDsAxis = pWorker->Axis_Ref(0);
    move(0, 0);
    // Called directly to give the worker its first data set. The handler catches its own errors,
    // so a failure here shows a message and construction goes on, unlike the field frames below,
    // whose errors leave the constructor.
    tbNewEditClick();
    sgCAP->setColumnWidth(0, 40);
    sgCAP->setColumnWidth(1, 30);
    sgCAP->setColumnWidth(2, 120);
    sgCAP_B->setColumnWidth(0, 30);
    sgCAP_B->setColumnWidth(1, 30);
    sgCAP_B->setColumnWidth(2, 120);
    sgCMP->setColumnWidth(0, 40);
    sgCMP->setColumnWidth(1, 30);
    sgCMP->setColumnWidth(2, 120);
    sgDataAry->setColumnWidth(0, 50);
    sgDataAry->setColumnWidth(1, 110);
    sgDataAry->setColumnWidth(2, 110);
    // Row 0 is the heading row, so the first cell that holds data is row 1.
    nEditRow = 1;
    nEditCol = 1;
    bEditCell = false;
    Setup_Para_Field_Frames();
}

// Each frame shows its parameter's first field; a parameter whose description cannot be
// loaded, or has no field, fails the window's construction.
void TCapCmp_F::Setup_Para_Field_Frames()
{
    CPARA_FIELD_WORKER* worker = pDev->Get_Para_Field_Worker();
    if (!worker) throw platform::app_error(pDev->Get_Last_Error());
    // Pairs each frame with its parameter number in group 5. Build creates the frames, so a new
    // one needs a line there and an entry here; without the entry it would stay without a field.
    const std::pair<TPara_Field_Frame_Edit_F*, int> frames[] = {
        {pfedP5_10, 10}, {pfedP5_11, 11}, {pfedP5_12, 12}, {pfedP5_13, 13}, {pfedP5_36, 36},   {pfedP5_38, 38},
        {pfedP5_56, 56}, {pfedP5_58, 58}, {pfedP5_81, 81}, {pfedP5_82, 82}, {pfedP5_107, 107}, {pfedP5_109, 109}};
    for (const auto& [frame, index] : frames) {
        CPARA_FIELD field;
        if (!worker->Parse_Field_Config(nDsAxis, 5, index, field)) throw platform::app_error(worker->Get_Last_Error());
        // Tested before front() below, which must not be called on an empty list.
        if (field.Field_List.empty())
            throw platform::app_error("P5-" + std::to_string(index) + ": the field description has no field!");
        PARA_FIELD_OBJ obj;
        obj.pDevice = pDev;
        obj.pParaM_Worker = pDev->Get_ParaM_Worker();
        obj.Field_Item.Copy(field.Field_List.front());
        // The guard lives until the end of one pass, so it covers a single Setup_Field and is
        // given up between frames. If the data set is busy, the throw ends the whole construction.
        CParaM_DS_Guard guard(obj.pParaM_Worker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        frame->Setup_Field(obj);
    }
    CPARA_FIELD p559;
    // Parsed ahead of the container for the worker's own error text; p559 is not read afterwards,
    // and Show_Para_Field below can only report a fixed text.
    if (!worker->Parse_Field_Config(nDsAxis, 5, 59, p559)) throw platform::app_error(worker->Get_Last_Error());
    if (!pfFP5_59->Show_Para_Field(pDev, nDsAxis, 5, 59)) throw platform::app_error("failed to Create_Para_Field_Frame()!");
}

// The order of the tests matters: each pointer is checked before the next call goes through it, so
// a device without a communication object counts as off line.
bool TCapCmp_F::Is_On_Line() const { return pDev && pDev->Get_Comm() && pDev->Get_Comm()->Is_Open(); }

// Returns no result: when the host has no connect function, or connecting fails, the caller learns
// it from its next access to the drive or by asking Is_On_Line. selectedDevice is set first, so it
// already names this device when the host's function runs.
void TCapCmp_F::Go_On_Line()
{
    if (Is_On_Line()) return;
    selectedDevice = pDev;
    if (const auto& f = Qt_Form_Registry::Host().connect_device) f(pDev);
}

// The axis tabs: shown on Vadoz-Vez drives, where a tab of an axis the worker does not
// hold is disabled (nothing indexes past the worker's axes); hidden elsewhere.
void TCapCmp_F::Axis_Tab_Rule()
{
    const bool vez = pDev->DevInf.Get_Dev01_Code() == 0x30006;
    for (QTabBar* t : {tcAxis, tcCAPAxis, tcCMPAxis, tcCAPAxis_B}) {
        // With two axes held, [X] and [Y] stay enabled and [Z] is greyed. Since nAxis can change
        // when data is created, opened or loaded, this method has to run again after each of
        // those.
        for (int i = 0; i < t->count(); ++i) t->setTabEnabled(i, i < pWorker->nAxis);
        if (!vez && t != tcCAPAxis_B) t->setCurrentIndex(0);
        // Catches a current tab that the new data no longer covers: tab 2 with two axes goes back
        // to 0. If the index changes, the bar emits currentChanged and the handler connected in
        // Build redraws its page.
        if (t->currentIndex() >= pWorker->nAxis) t->setCurrentIndex(0);
        t->setVisible(vez);
    }
}

// Kind 2 is shown in red and any other kind in blue. The colour applies to the whole label, so
// appending an error turns the earlier text red too.
bool TCapCmp_F::Show_Info(int kind, bool append, const std::string& text)
{
    stInfo->setStyleSheet(kind == 2 ? "color: #ff0000;" : "color: #0000ff;");
    const QString t = QString::fromStdString(text);
    stInfo->setText(append ? stInfo->text() + " \n" + t : t);
    return true;
}

void TCapCmp_F::FormActivate()
{
    try {
        selectedDevice = pDev;
        if (const auto& f = Qt_Form_Registry::Host().update_tool_bar) f();
        IniCfg_Caption::LoadCaption(this, SECTION);
        // Has to follow LoadCaption, which sets the texts of these controls and would otherwise
        // replace the word put here. Button 1 is the second entry of the source list.
        if (pDev->P_5_39_Y_RESERVED) {
            const QString reserved = QString::fromStdString(msg(51, "Reserved"));
            if (QAbstractButton* b = rgP539Y.group->button(1)) b->setText(reserved);
            cbP539X2->setText(reserved);
        }
        // The caption names the device's capture/compare kind, without the device.
        setWindowTitle(QString::fromStdString(
            IniCfg::Get_Caption("General", "CAPCMP_" + std::to_string(pDev->SW_CAPCMP_NODE), "CAP/CMP")));
        // Runs on each activation, so the visible pages follow what the device reports now, for
        // example after a load from the drive.
        Show_Supported_Pages();
        const bool cap2 = pWorker->Is_Exist_CAP2();
        for (QWidget* c : std::initializer_list<QWidget*>{edPP5107, edPP5109, bbGo4}) c->setVisible(cap2);
        // The rows are blanked and not removed, so the fixed indexes used for the other rows keep
        // pointing at the same ones. Show_Supported_Pages does the same for the capture and
        // compare rows.
        if (!cap2)
            for (int i : {14, 15}) Ary_Item(i)->setText(0, QString());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TCapCmp_F::Show_Supported_Pages()
{
    const bool cap = pDev->Is_Support_Capture(), cmp = pDev->Is_Support_Compare();
    // A hidden tab keeps its place in the tab widget, so indexOf still finds the page and a later
    // call can show it again.
    pcPage->setTabVisible(pcPage->indexOf(tsCAC), cap);
    pcPage->setTabVisible(pcPage->indexOf(tbsCMP), cmp);
    pcPage->setTabVisible(pcPage->indexOf(tsAry), pDev->Is_Support_Data_Array());
    if (isMaximized()) {   // the page control lays itself out again
        showNormal();
        showMaximized();
    }
    // The compare rows and the E-CAM rows go together.
    for (QWidget* c : std::initializer_list<QWidget*>{edPP556, edPP558, bbGo2, edPP581, edPP582, bbGo3}) c->setVisible(cmp);
    if (!cmp)
        for (int i : {8, 9, 11, 12}) Ary_Item(i)->setText(0, QString());
    for (QWidget* c : std::initializer_list<QWidget*>{edPP536, edPP538, bbGo1}) c->setVisible(cap);
    if (!cap)
        for (int i : {5, 6}) Ary_Item(i)->setText(0, QString());
}

void TCapCmp_F::closeEvent(QCloseEvent* e)
{
    // The base class decides first whether the window closes; the clean-up runs just for an
    // accepted close, because it destroys the worker and cannot be undone.
    QWidget::closeEvent(e);
    if (e->isAccepted()) FormClose();
}

void TCapCmp_F::FormClose()
{
    // A further close event can arrive before deleteLater takes effect; the flag lets the clean-up
    // run once.
    if (bClosed) return;
    bClosed = true;
    try {
        tmrUpgrade->stop();   // the timers stop before the worker goes
        Timer2->stop();
        setEnabled(true);
        // The entry is removed only if it is still this window, so another window registered for
        // the same device is not dropped by mistake.
        if (Of_Device(pDev) == this) pDev->Remove_Form(Device_Form_Kind::CapCmp);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
    // Stands outside the try block, so the worker is released and the window deleted even if
    // leaving the registry threw. The window object lives on until the event loop deletes it, now
    // with a null pWorker, so nothing may use the worker in between.
    pWorker.reset();
    deleteLater();
}

// ---------------- tool bar ----------------
void TCapCmp_F::tbNewEditClick()
{
    try {
        if (!pWorker->Init_CAPCMP(pDev, pDev->GetDataArraySize()))
            throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        // Comes after Init_CAPCMP, since it reads the worker's axis count, and before the pages
        // are shown, so that no tab points past the axes.
        Axis_Tab_Rule();
        std::string err;
        // A page that fails does not stop the ones after it; what is gathered in err is thrown at
        // the end and shown as one message. Last_Msg_Text is read right after each call, before
        // the next failure can replace it.
        if (!ShowCAP(3)) err = ErrMsg::Last_Msg_Text.get_own();
        if (!ShowCAP_B(3)) err = ErrMsg::Last_Msg_Text.get_own();
        if (!ShowCMP(3)) err += ErrMsg::Last_Msg_Text.get_own() + " \n";
        if (!ShowDataArray(false)) err += ErrMsg::Last_Msg_Text.get_own() + " \n";
        if (!err.empty()) throw platform::app_error(err);
    } catch (const std::exception& e) {
        MyShowMessage(std::string("tbNewEditClick() Error! :\n ") + e.what(), "");
    }
}

void TCapCmp_F::tbSaveClick()
{
    try {
        const QString name = prompt().save_file_name_unconfirmed(this, "Save", {},
                                                                 "CAP/CMP Files(*.cac);;ALL Files(*.*)");
        if (name.isEmpty()) return;
        const std::string path = name.toStdString();
        // With an error_code, exists() does not throw; if the path cannot be examined it returns
        // false, no overwrite question appears, and the writing itself has to report the trouble.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            const auto r = prompt().message_box(
                this, QMessageBox::Question, QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 6, "Write Parameter file")),
                QString::fromStdString(IniCfg::Get_Msg("ParaList_F", 5, "File Existed, Overwrite it ?")),
                QMessageBox::Yes | QMessageBox::No);
            // The answer No ends the command before the worker has touched the existing file.
            if (r != QMessageBox::Yes) return;
        }
        if (!ends_with_cac(path)) return;   // another extension ends the command without a message
        if (!pWorker->Save_CAPCMP_File(path)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        MyShowMessage(msg(38, "Save as Files OK!"), "");
    } catch (const std::exception& e) {
        MyShowMessage(msg(39, "Save as Files Failed!") + " \n\n" + e.what(), "");
    }
}

void TCapCmp_F::tbOpenClick()
{
    try {
        const QString name = prompt().open_file_name(this, "Open", {}, "CAP/CMP Files(*.cac);;All(*.*)");
        if (name.isEmpty()) return;
        const std::string path = name.toStdString();
        // The comparison makes sense only with a drive connected; off line a file of another
        // device is opened without a question. The check itself may take the device off line if
        // the user agrees.
        if (Is_On_Line() && !Check_File_Device(path, pDev->Get_Read_DevInf())) return;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            MyShowMessage(msg(37, "File Not Exists!"), "");
            return;
        }
        Open_CAC_File(path);
    } catch (const std::exception& e) {
        MyShowMessage(msg(41, "Open Files Failed!") + " \n\n" + e.what(), "");
    }
}

bool TCapCmp_F::Open_CAC_File(const std::string& path)
{
    try {
        if (!ends_with_cac(path)) throw platform::app_error(msg(40, "Only Support CAP/CMP Files(*.cac)!"));
        if (!pWorker->Open_CAPCMP_File(path)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        // The file may hold another number of axes than the data before it, so the tabs are put
        // right before the pages read the current axis.
        Axis_Tab_Rule();
        // Starts as the success text, and failures of the pages change it. The result is still
        // true then: it says that the file was loaded, not that each page could be shown.
        std::string report = msg(36, "Open File Ok!");
        if (!ShowCAP(3)) report = ErrMsg::Last_Msg_Text.get_own();
        if (!ShowCAP_B(3)) report = ErrMsg::Last_Msg_Text.get_own();
        if (!ShowCMP(3)) report += ErrMsg::Last_Msg_Text.get_own() + " \n";
        if (!ShowDataArray(false)) report += ErrMsg::Last_Msg_Text.get_own() + " \n";
        MyShowMessage(report, "");
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(msg(41, "Open Files Failed!") + " \n\n" + e.what(), "");
        return false;
    }
}

bool TCapCmp_F::Check_File_Device(const std::string& path, const DEV_INF& d)
{
    try {
        DEV_INF f;
        if (!pWorker->Read_CAPCMP_File_DevInf(path, f)) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        // One matching code out of the two is enough, so devices that differ in just one of them
        // open each other's files without a question.
        if (f.Get_Dev01_Code() == d.Get_Dev01_Code() || f.Get_Dev12_Code() == d.Get_Dev12_Code()) return true;
        const std::string cap = IniCfg::Get_Caption(SECTION, "Cap", "Capture(CAP)/Compare(CMP)");
        const std::string text =
            "[" + cap + "]: " +
            IniCfg::Get_Msg("ALL", 6, "The device in the file is not the same as the connected device!") + "\n\n" +
            IniCfg::Get_Msg("ALL", 5, "The device in file:") + f.Get_Product_Name() + "\n" +
            IniCfg::Get_Msg("Setting_F", 120, "The connected device type:") + d.Get_Product_Name() + "\n\n" +
            IniCfg::Get_Msg("ALL", 4, "Switch to OFF-LINE?") + "\n" +
            IniCfg::Get_Msg("ALL", 7, "Otherwise it would not be given to open!");
        const auto r = prompt().message_box(this, QMessageBox::Question, QString::fromStdString(cap),
                                            QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No);
        // Refusing makes tbOpenClick give up the file. Agreeing disconnects the device first, so
        // the foreign data is opened off line.
        if (r != QMessageBox::Yes) return false;
        selectedDevice = pDev;
        if (const auto& off = Qt_Form_Registry::Host().disconnect_device) off(pDev);
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
        (void)e;
        // If the device record cannot be read from the file, the answer is the same as for a
        // refusal and the file is not opened.
        return false;
    }
}

void TCapCmp_F::tbLoadFromDrvClick()
{
    try {
        // Does nothing when the device is already connected. It comes before the support check,
        // which is about the connected device.
        Go_On_Line();
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        if (!pDev->Is_Support_CapCmp())
            throw platform::app_error(IniCfg::Get_Msg("PrMode_F", 14, "The connected device is NOT supported!"));
        Axis_Tab_Rule();
        if (!pWorker->Load_From_Drive()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        // Repeated after the load, because the worker's axis count may have changed with the data
        // read from the drive.
        Axis_Tab_Rule();
        // From here on a page that cannot be shown is noted in the status line and the rest goes
        // on, while a failed load above ends the command with a message.
        if (!ShowCAP(3)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        if (!ShowCAP_B(3)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        if (pDev->Is_Support_Compare() && !ShowCMP(3)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        if (!ShowDataArray(true)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(12, "Read from Servo OK!"));
        // Applies the captions, the visible pages and the blanked rows again, as the window would
        // on being activated.
        FormActivate();
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
        MyShowMessage(msg(41, "Open Files Failed!") + " \n" + e.what(), "");
    }
}

void TCapCmp_F::tbHelpClick() { Show_Help_Topic(525); }

void TCapCmp_F::tbPWClick()
{
    try {
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        ST_PARA_DLG_OPT opt;
        // Gives null if the object behind pDev is not also a Device, and that null is handed on in
        // the record.
        opt.pDevice = dynamic_cast<Device*>(pDev);
        opt.pParaMWorker = pDev->Get_ParaM_Worker();
        // The record's one number: the compare page's axis (the password page reads none).
        opt.nLayoutID = Cmp_Axis();
        // The record is a local variable, so the pointer passed here is valid only until this
        // method returns.
        ParaM_Form_F->OpenParaDlg(110, &opt);
    } catch (const std::exception& e) {
        // The text is also put in the shared error message, where this window's other methods look
        // for the reason of a failure.
        ErrMsg::Last_Msg_Text = std::string(e.what());
        MyShowMessage(e.what(), "");
    }
}

// Shows whether the cyclic timer is running, as 1 or 0; it is reached by a double click on the
// status line through eventFilter.
void TCapCmp_F::stInfoDblClick()
{
    MyShowMessage(std::string("tmrUpgrade=") + (tmrUpgrade->isActive() ? "1" : "0"), "");
}
