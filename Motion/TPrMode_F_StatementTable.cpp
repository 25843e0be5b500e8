// The PR editor's whole-program views: the "Statements" tab (the statement table with its
// display marks and comments, Add/Delete/Copy To, the expression overview) and the "User
// Variable" tab (the user array's comments), and the "Forced Srv ON" box. The texts come
// from the core (pr_mode::Statement_Table_Rows, Overview_Rows); the statements are only
// read and changed under the data-set guard.
#include "Motion/TPrMode_F.h"
#include "app/Page_Scroll.h"
#include "Motion/Pr_Combo_Items.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/PrMode_Statements.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Communication/BASE_COMM.h"
#include "PrEncode/CUserArray.h"
#include "PrEncode/KvrStatements.h"
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QEvent>
#include <QVBoxLayout>

#include <functional>

#include <algorithm>

namespace {

QString tq(const std::string& s) { return QString::fromStdString(s); }

struct Table_Flag {
    bool& flag;
    bool was;
    explicit Table_Flag(bool& f) : flag(f), was(f) { flag = true; }
    ~Table_Flag() { flag = was; }
};

void table_set(QTableWidget* g, int row, int column, const std::string& text)
{
    QTableWidgetItem* it = g->item(row, column);
    if (!it) g->setItem(row, column, it = new QTableWidgetItem);
    it->setText(tq(text));
}

std::string table_text(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* it = g->item(row, column);
    return it ? it->text().toStdString() : std::string();
}

QTableWidget* table_new(QWidget* parent, const char* name, int rows, int columns)
{
    auto* g = new QTableWidget(rows, columns, parent);
    vcl::tag(g, "TStringGrid", name);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// The overview's rows: the number column and start rows in money green, condition rows
// in the active caption colour, the others in the inactive caption gradient; black text.
class Overview_Delegate : public Cut_Text_Delegate {
public:
    using Cut_Text_Delegate::Cut_Text_Delegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        const auto* g = static_cast<const QTableWidget*>(parent());
        QColor fill(0xA6, 0xCA, 0xF0);   // gradient inactive caption
        if (i.column() == 0 || table_text(g, i.row(), 2) == "START")
            fill = QColor(0xC0, 0xDC, 0xC0);   // money green
        else if (table_text(g, i.row(), 1) == "IF")
            fill = QColor(0x99, 0xB4, 0xD1);   // active caption
        p->fillRect(o.rect, fill);
        p->setPen(Qt::black);
        Draw_Text(*p, i, o.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, i.data().toString());
    }
};

// Runs a handler when its control is entered (and, for a chooser, clicked).
class Enter_Watch : public QObject {
public:
    Enter_Watch(QObject* parent, std::function<void()> f, bool clicks) : QObject(parent), fn(std::move(f)), click(clicks) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || (click && e->type() == QEvent::MouseButtonPress)) fn();
        return false;
    }

private:
    std::function<void()> fn;
    bool click;
};

void on_enter(QWidget* w, std::function<void()> f, bool clicks = false)
{
    w->installEventFilter(new Enter_Watch(w, std::move(f), clicks));
}

} // namespace


void TPrMode_F::Build_Statement_Table()
{
    // The tab's body scrolls: on a short screen the grids keep their least height and the
    // developer's byte-code panel below them is scrolled to, never squeezed over them.
    auto* body = new QWidget;
    body->setObjectName("tabStatements_Body");
    QScrollArea* scroll = Dock_Page_Scroll(tabStatements, nullptr, "tabStatements_Scroll");
    auto* page = new QVBoxLayout(body);
    gridExpressionsInformation = table_new(body, "gridExpressionsInformation", 2, 8);
    gridExpressionsInformation->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridExpressionsInformation->setSelectionMode(QAbstractItemView::SingleSelection);
    const char* header[8] = {"", "S", "V", "Address", "Length", "Time", "PR", "Comment"};
    for (int c = 0; c < 8; ++c) table_set(gridExpressionsInformation, 0, c, header[c]);
    page->addWidget(gridExpressionsInformation, 2);
    chkDisplay = new QCheckBox(gridExpressionsInformation->viewport());
    vcl::tag(chkDisplay, "TCheckBox", "chkDisplay");
    chkDisplay->hide();
    txtStatementTableComment = new QLineEdit(gridExpressionsInformation->viewport());
    vcl::tag(txtStatementTableComment, "TEdit", "txtStatementTableComment");
    txtStatementTableComment->hide();

    auto* group = new QGroupBox(body);
    grpStatementsFunction = group;
    vcl::tag(group, "TGroupBox", "grpStatementsFunction");
    auto* row = new QHBoxLayout(group);
    labStatementRowIndex = new QLabel(QString::fromUtf8("Select\u300cS\u300d"), group);
    vcl::tag(labStatementRowIndex, "TLabel", "labStatementRowIndex");
    btnAdd = new QPushButton("Add", group);
    vcl::tag(btnAdd, "TButton", "btnAdd");
    btnDelete = new QPushButton("Delete", group);
    vcl::tag(btnDelete, "TButton", "btnDelete");
    btnCopy = new QPushButton("Copy To", group);
    vcl::tag(btnCopy, "TButton", "btnCopy");
    cmbStattementIdA = new QComboBox(group);
    vcl::tag(cmbStattementIdA, "TComboBox", "cmbStattementIdA");
    auto* to = new QLabel("To", group);
    vcl::tag(to, "TLabel", "lbStatementTo");
    cmbStattementIdB = new QComboBox(group);
    vcl::tag(cmbStattementIdB, "TComboBox", "cmbStattementIdB");
    chkSelectAll = new QCheckBox("Select All", group);
    vcl::tag(chkSelectAll, "TCheckBox", "chkSelectAll");
    chkSelectAll->setTristate(true);
    for (QWidget* w : std::initializer_list<QWidget*>{labStatementRowIndex, btnAdd, btnDelete, btnCopy,
                                                      cmbStattementIdA, to, cmbStattementIdB, chkSelectAll})
        row->addWidget(w);
    row->addStretch(1);
    page->addWidget(group);

    gridExpressionsOfStatement = table_new(body, "gridExpressionsOfStatement", 1, 10);
    gridExpressionsOfStatement->setItemDelegate(new Overview_Delegate(gridExpressionsOfStatement));
    page->addWidget(gridExpressionsOfStatement, 3);
    scroll->setWidget(body);

    auto* users = new QVBoxLayout(tabUserArray);
    gridUserArrayTable = table_new(tabUserArray, "gridUserArrayTable", 2, 4);
    table_set(gridUserArrayTable, 0, 1, "User");
    table_set(gridUserArrayTable, 0, 3, "Comment");
    users->addWidget(gridUserArrayTable);
    txtUserTableComment = new QLineEdit(gridUserArrayTable->viewport());
    vcl::tag(txtUserTableComment, "TEdit", "txtUserTableComment");
    txtUserTableComment->hide();

    connect(gridExpressionsInformation, &QTableWidget::cellClicked, this,
            [this] { gridExpressionsInformationClick(); });
    connect(chkDisplay, &QCheckBox::clicked, this, [this] { chkDisplayClick(); });
    connect(chkSelectAll, &QCheckBox::clicked, this, [this] { chkSelectAllClick(); });
    connect(txtStatementTableComment, &QLineEdit::textChanged, this, [this] { txtStatementTableCommentChange(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    connect(gridUserArrayTable, &QTableWidget::cellClicked, this, [this] { gridUserArrayTableClick(); });
    connect(txtUserTableComment, &QLineEdit::textChanged, this, [this] { txtUserTableCommentChange(); });
    connect(ckForceSvOn, &QCheckBox::clicked, this, [this] { ckForceSvOnClick(); });
    on_enter(txtIfOpA, [this] { txtIfOpAEnter(); });
    on_enter(txtIfOpB, [this] { txtIfOpBEnter(); });
    on_enter(cmbIfMonitorIndex, [this] { cmbIfMonitorIndexEnter(); }, true);
    on_enter(cmbIfPt, [this] { cmbIfPtPvEnter(); });
    on_enter(cmbIfPv, [this] { cmbIfPtPvEnter(); });
    connect(pcSet, &QTabWidget::currentChanged, this, [this] {
        if (pcSet->currentWidget() == tabStatements) Show_Statements_Tab();
        if (pcSet->currentWidget() == tabUserArray) Show_User_Array_Tab();
    });
}

// ---------------- the "Statements" tab ----------------

void TPrMode_F::Show_Statements_Tab()
{
    txtStatementTableComment->hide();
    const int info[8] = {20, 35, 32, 50, 43, 45, 50, 220};
    for (int c = 0; c < 8; ++c) gridExpressionsInformation->setColumnWidth(c, info[c]);
    const int over[10] = {20, 50, 80, 15, 50, 80, 35, 50, 80, 30};
    for (int c = 0; c < 10; ++c) gridExpressionsOfStatement->setColumnWidth(c, over[c]);
    chkDisplay->hide();
    DisplayAllExpressionStatement(true);
}

void TPrMode_F::DisplayAllExpressionStatement(bool select_total)
{
    Table_Flag busy(bStatementUIBusy);
    if (select_total && cmbBinaryCodeZoomIndex) {
        const QSignalBlocker quiet(cmbBinaryCodeZoomIndex);
        cmbBinaryCodeZoomIndex->setCurrentIndex(cmbBinaryCodeZoomIndex->findText("Total"));
    }
    try {
        chkDisplay->hide();
        cmbStattementIdA->clear();
        cmbStattementIdB->clear();
        QTableWidget* t = gridExpressionsInformation;
        // The marks live in column 2 and outlast the refill for every row that stays.
        std::vector<std::string> marks;
        for (int r = 1; r < t->rowCount(); ++r) marks.push_back(table_text(t, r, 2));
        t->setRowCount(2);
        CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (!ds || !ds->mptr_PrStatements) return;
        const KvrStatements& program = *ds->mptr_PrStatements;
        const std::vector<pr_mode::Table_Row> rows = pr_mode::Statement_Table_Rows(program);
        if (rows.empty())
            for (int c = 0; c <= 6; ++c) table_set(t, 1, c, "");
        std::vector<bool> shown;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int r = int(i) + 1;
            if (t->rowCount() < r + 1) t->setRowCount(r + 1);
            table_set(t, r, 0, std::to_string(r));
            for (int c = 1; c < 8; ++c)
                if (c != 2) table_set(t, r, c, rows[i][size_t(c)]);
            // A mark that is there stays; a new row starts hidden.
            const std::string mark = i < marks.size() ? marks[i] : std::string();
            table_set(t, r, 2, mark.empty() ? "X" : mark);
            shown.push_back(table_text(t, r, 2) != "X");
            cmbStattementIdA->addItem(tq(rows[i][1]));
            cmbStattementIdB->addItem(tq(rows[i][1]));
        }
        cmbStattementIdA->setCurrentIndex(-1);
        cmbStattementIdB->setCurrentIndex(-1);

        QTableWidget* o = gridExpressionsOfStatement;
        const std::vector<pr_mode::Grid_Row> lines = pr_mode::Overview_Rows(program, shown);
        o->setRowCount(std::max<int>(1, int(lines.size())));
        for (int c = 0; c < 10; ++c) table_set(o, 0, c, "");
        for (size_t r = 0; r < lines.size(); ++r)
            for (int c = 0; c < 10; ++c) table_set(o, int(r), c, lines[r][size_t(c)]);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::gridExpressionsInformationClick()
{
    try {
        QTableWidget* t = gridExpressionsInformation;
        nStatementRow = t->currentRow();
        chkDisplay->hide();
        txtStatementTableComment->hide();
        if (nStatementRow <= 0) return;
        const int position = nStatementRow - 1;
        std::string comment;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            const KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
            if (!p || !p->statementsList || position >= int(p->statementsList->size()))
                throw platform::app_error("List index out of bounds (" + std::to_string(position) + ")");
            comment = (*p->statementsList)[size_t(position)]->strDescription;
        }
        labStatementRowIndex->setText(tq("Select [S" + std::to_string(position) + "]"));
        const QRect mark = t->visualRect(t->model()->index(nStatementRow, 2));
        chkDisplay->setText("");
        chkDisplay->move(mark.left() + 11, mark.top() + 2);
        chkDisplay->resize(chkDisplay->sizeHint());
        const bool ticked = table_text(t, nStatementRow, 2) == "V";
        if (chkDisplay->isChecked() != ticked) {
            Table_Flag by_code(bMarkByCode);
            chkDisplay->setChecked(ticked);
        }
        chkDisplay->show();
        // A statement that runs a path cannot be deleted.
        btnDelete->setEnabled(table_text(t, nStatementRow, 6).empty());
        txtStatementTableComment->setGeometry(t->visualRect(t->model()->index(nStatementRow, 7)));
        {
            Table_Flag by_code(bCommentByCode);
            txtStatementTableComment->setText(tq(comment));
        }
        txtStatementTableComment->show();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::chkDisplayClick()
{
    if (bMarkByCode) return;
    if (nStatementRow <= 0 || nStatementRow >= gridExpressionsInformation->rowCount()) return;
    table_set(gridExpressionsInformation, nStatementRow, 2, chkDisplay->isChecked() ? "V" : "X");
    {
        const QSignalBlocker quiet(chkSelectAll);
        chkSelectAll->setCheckState(Qt::PartiallyChecked);
    }
    DisplayAllExpressionStatement(false);
}

void TPrMode_F::chkSelectAllClick()
{
    if (chkSelectAll->checkState() == Qt::PartiallyChecked) return;
    const char* mark = chkSelectAll->checkState() == Qt::Checked ? "V" : "X";
    for (int r = 1; r < gridExpressionsInformation->rowCount(); ++r) table_set(gridExpressionsInformation, r, 2, mark);
    DisplayAllExpressionStatement(false);
}

void TPrMode_F::txtStatementTableCommentChange()
{
    if (bCommentByCode) return;
    try {
        const int row = gridExpressionsInformation->currentRow();
        if (row <= 0) return;
        const std::string text = txtStatementTableComment->text().toStdString();
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
            if (!p || !p->statementsList || row - 1 >= int(p->statementsList->size())) return;
            (*p->statementsList)[size_t(row - 1)]->strDescription = text;
        }
        table_set(gridExpressionsInformation, row, 7, text);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

namespace {

// Runs a change of the statement list under the guard; false when the set is busy or holds
// no statements.
template <typename F>
bool table_change(DEVICE_APP& dev, F&& f)
{
    CParaM_Worker* ds = dev.Get_ParaM_Worker();
    CParaM_DS_Guard guard(ds);
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    if (!ds || !ds->mptr_PrStatements) return false;
    return f(*ds->mptr_PrStatements);
}

} // namespace

void TPrMode_F::btnAddClick()
{
    chkDisplay->hide();
    try {
        table_change(Need_Dev(), [](KvrStatements& p) { return p.AddNewStatement(); });
        CompileStatementsAndMappingToPr();
        DisplayAllExpressionStatement(true);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::btnDeleteClick()
{
    chkDisplay->hide();
    try {
        const int position = gridExpressionsInformation->currentRow() - 1;
        if (position < 0) return;
        table_change(Need_Dev(), [position](KvrStatements& p) { return p.DeleteStatement(position); });
        CompileStatementsAndMappingToPr();
        DisplayAllExpressionStatement(true);
        gridExpressionsInformationClick();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::btnCopyClick()
{
    chkDisplay->hide();
    try {
        const int from = cmbStattementIdA->currentIndex(), to = cmbStattementIdB->currentIndex();
        if (from < 0 || to < 0) return;
        table_change(Need_Dev(), [from, to](KvrStatements& p) { return p.CopyStatement(from, to); });
        CompileStatementsAndMappingToPr();
        DisplayAllExpressionStatement(true);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

// ---------------- the "User Variable" tab ----------------

void TPrMode_F::Show_User_Array_Tab()
{
    try {
        txtUserTableComment->hide();
        const int widths[4] = {20, 50, 1, 400};
        for (int c = 0; c < 4; ++c) gridUserArrayTable->setColumnWidth(c, widths[c]);
        int count = 0;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            const KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
            if (p && p->UserData) count = p->UserData->arrayLength;
        }
        gridUserArrayTable->setRowCount(std::max(2, count + 1));
        for (int i = 0; i < count; ++i) table_set(gridUserArrayTable, i + 1, 1, "User[" + std::to_string(i) + "]");
        tabUserArrayEnter();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::tabUserArrayEnter()
{
    try {
        CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        const KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
        if (!p || !p->UserData) return;
        for (int i = 0; i < p->UserData->arrayLength && i + 1 < gridUserArrayTable->rowCount(); ++i)
            table_set(gridUserArrayTable, i + 1, 3, p->UserData->Get_Comment(i));
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::gridUserArrayTableClick()
{
    try {
        QTableWidget* t = gridUserArrayTable;
        const int row = t->currentRow();
        if (row <= 0) return;
        std::string comment;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            const KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
            if (p && p->UserData) comment = p->UserData->Get_Comment(row - 1);
        }
        txtUserTableComment->setGeometry(t->visualRect(t->model()->index(row, 3)).adjusted(1, 1, -1, -1));
        {
            Table_Flag by_code(bCommentByCode);
            txtUserTableComment->setText(tq(comment));
        }
        txtUserTableComment->show();
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

void TPrMode_F::txtUserTableCommentChange()
{
    if (bCommentByCode) return;
    try {
        const int row = gridUserArrayTable->currentRow();
        if (row <= 0) return;
        const std::string text = txtUserTableComment->text().toStdString();
        bool stored = false;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
            stored = p && p->UserData && p->UserData->Set_Comment(row - 1, text);
        }
        if (stored) table_set(gridUserArrayTable, row, 3, text);
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

// ---------------- forced servo-on ----------------

void TPrMode_F::ckForceSvOnClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        BASE_COMM* link = dev.Get_Comm();
        if (!link || !link->Is_Open()) {
            {
                const QSignalBlocker quiet(ckForceSvOn);
                ckForceSvOn->setChecked(false);
            }
            bServoForced = false;
            MyShowMessage(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"), "");
            return;
        }
        const bool on = ckForceSvOn->isChecked();
        const bool done = on ? dev.CMD_set_servo_on(nAxisSta) : dev.CMD_set_servo_off(nAxisSta);
        if (!done) {
            // The box shows what the drive last accepted, not what was refused.
            const QSignalBlocker quiet(ckForceSvOn);
            ckForceSvOn->setChecked(bServoForced);
            throw platform::app_error(dev.Get_Last_Error());
        }
        bServoForced = on;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// ---------------- the byte-code list ----------------

namespace {
constexpr int kByteCodeBarMaximum = 1150;
}

void TPrMode_F::Build_Byte_Code_Count(QGridLayout* statement, int row)
{
    labBinaryCapacity = new QLabel("Total Capacity :", CatePal_Statement);
    vcl::tag(labBinaryCapacity, "TLabel", "labBinaryCapacity");
    barBinaryCount = new QProgressBar(CatePal_Statement);
    vcl::tag(barBinaryCount, "TProgressBar", "barBinaryCount");
    barBinaryCount->setRange(1, kByteCodeBarMaximum);
    barBinaryCount->setTextVisible(false);
    labBinaryCount = new QLabel("Count / Length", CatePal_Statement);
    vcl::tag(labBinaryCount, "TLabel", "labBinaryCount");
    statement->addWidget(labBinaryCapacity, row, 0);
    statement->addWidget(barBinaryCount, row, 1);
    statement->addWidget(labBinaryCount, row + 1, 1);
}

void TPrMode_F::Build_Byte_Code_List(QGridLayout* panel)
{
    QWidget* host = pnlStatementByteCode;
    Button5 = new QPushButton("DisplayStatementBinary", host);
    vcl::tag(Button5, "TButton", "Button5");
    cmbBinaryCodeZoomIndex = new QComboBox(host);
    vcl::tag(cmbBinaryCodeZoomIndex, "TComboBox", "cmbBinaryCodeZoomIndex");
    lstBinaryCode = new QListWidget(host);
    vcl::tag(lstBinaryCode, "TListBox", "lstBinaryCode");
    const int row = panel->rowCount();
    panel->addWidget(new QLabel("Binary Code :", host), row, 0);
    panel->addWidget(cmbBinaryCodeZoomIndex, row, 1);
    panel->addWidget(Button5, row, 2);
    panel->addWidget(lstBinaryCode, row + 1, 0, 1, 3);
    Fill_Zoom_Entries(0);
    connect(Button5, &QPushButton::clicked, this, [this] { DisplayStatementBinary(); });
    connect(cmbBinaryCodeZoomIndex, &QComboBox::activated, this, [this] { DisplayStatementBinary(); });
}

void TPrMode_F::Fill_Zoom_Entries(int statement_count)
{
    if (!cmbBinaryCodeZoomIndex) return;
    const QSignalBlocker quiet(cmbBinaryCodeZoomIndex);
    Pr_Set_Items(cmbBinaryCodeZoomIndex, pr_mode::Zoom_Entries(statement_count));
    cmbBinaryCodeZoomIndex->setCurrentIndex(0);
}

void TPrMode_F::DisplayStatementBinary()
{
    try {
        std::vector<std::string> lines;
        std::string count;
        int used = 0;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            KvrStatements* p = ds ? ds->mptr_PrStatements.get() : nullptr;
            if (!p) return;
            used = p->iCompilerIndex;
            count = pr_mode::Byte_Code_Count_Text(*p, kByteCodeBarMaximum);
            // Looking at the list never makes a statement for the shown path.
            lines = pr_mode::Byte_Code_Lines(*p, cmbBinaryCodeZoomIndex->currentText().toStdString(),
                                             p->GetStatement(nPathNo, false));
        }
        barBinaryCount->setValue(std::clamp(used, barBinaryCount->minimum(), barBinaryCount->maximum()));
        labBinaryCount->setText(tq(count));
        lstBinaryCode->clear();
        for (const std::string& l : lines) lstBinaryCode->addItem(tq(l));
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}

// ---------------- the condition panel's descriptions ----------------

namespace {
bool described_by_entry(const std::string& kind)
{
    return kind == "Constant" || kind == "Arr[*]" || kind == "User[*]";
}
} // namespace

void TPrMode_F::txtIfOpAEnter()
{
    const std::string kind = cmbIfOpAType->currentText().toStdString();
    if (described_by_entry(kind)) StatementComment(kind, txtIfOpA->text().toStdString());
}

void TPrMode_F::txtIfOpBEnter()
{
    const std::string kind = cmbIfOpBType->currentText().toStdString();
    if (described_by_entry(kind)) StatementComment(kind, txtIfOpB->text().toStdString());
}

void TPrMode_F::cmbIfMonitorIndexEnter() { StatementComment("Mon[*]", cmbIfMonitorIndex->currentText().toStdString()); }

void TPrMode_F::cmbIfPtPvEnter()
{
    StatementComment("Px.xxx", (cmbIfPt->currentText() + "." + cmbIfPv->currentText()).toStdString());
}

// ---------------- PR parameters back to their defaults ----------------

void TPrMode_F::PRParaInitial()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        int paths6 = 0, paths7 = 0;
        {
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            const CParaM_MUnit* unit = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
            if (unit) paths6 = unit->Get_Group_Capacity_by_GID(6), paths7 = unit->Get_Group_Capacity_by_GID(7);
        }
        using Block = std::vector<std::pair<int, int>>;
        const auto range = [](int g, int first, int last) {
            Block b;
            for (int i = first; i <= last; ++i) b.emplace_back(g, i);
            return b;
        };
        Block base = range(5, 3, 9);
        base.erase(std::remove(base.begin(), base.end(), std::pair{5, 7}), base.end());
        Block paths = range(6, 0, paths6 - 1);
        for (const auto& p : range(7, 0, paths7 - 1)) paths.push_back(p);
        const Block blocks[] = {range(5, 20, 35), range(5, 40, 55), range(5, 60, 75), {{1, 44}, {1, 45}},
                                base,            {{5, 99}, {5, 98}}, paths};
        for (const Block& block : blocks) {
            std::string report;
            for (const auto& [g, i] : block)
                if (!dev.PARA_Set_Value_As_Def_Sync_DS(nAxisSta, g, i, false)) report += dev.Get_Last_Error() + "\n";
            if (!report.empty()) MyShowMessage(report, "");
        }
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        Report(e.what());
    }
}
