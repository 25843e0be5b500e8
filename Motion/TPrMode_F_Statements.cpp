// The statement editor of the "Pr. Mode" tab: the expression grid with the editors laid
// over its cells, the condition panel and the statement panel. Every edit writes the grid
// or the panel first and then rebuilds the statement through the core
// (Motion/PrMode_Statements), which applies a rebuild whole or not at all; the window
// reaches the statements and the unit under the data-set guard only.
#include "Motion/TPrMode_F.h"
#include "Motion/Pr_Combo_Items.h"

#include "Motion/Pr_Category_Buttons.h"
#include "Motion/PrMode_Statements.h"
#include "Motion/Pr_Category_Buttons.h"
#include "PrEncode/KvrStatements.h"
#include "app/Cut_Text.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include <source_location>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Items go in before the box is made editable, and Qt selects the first item added to an empty
// box. A box with entries therefore starts on its first one, and a box built with an empty list
// starts with no selection until it is filled later.
QComboBox* st_combo(QWidget* parent, const char* name, const std::vector<std::string>& items, bool editable)
{
    auto* c = new QComboBox(parent);
    vcl::tag(c, "TComboBox", name);
    for (const auto& i : items) c->addItem(q(i));
    c->setEditable(editable);
    // Qt's default policy would append a typed text to the list when Return is pressed. NoInsert
    // keeps the list to the entries given here, while the typed text still stands in the edit
    // field for the handlers to read.
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
QLineEdit* st_edit(QWidget* parent, const char* name, const char* text = "")
{
    auto* e = new QLineEdit(text, parent);
    vcl::tag(e, "TEdit", name);
    return e;
}

// Keeps the editor's own filling of its controls from rebuilding the statement.
struct Busy {
    // A reference to the window's own flag, so the object must not outlive the window it was made
    // for.
    bool& flag;
    // The value found on entry is put back instead of false. ClearIfStatement runs inside
    // DisplayStatement with a Busy of its own, and when the inner one ends the flag must stay set
    // for the rest of the outer filling.
    bool was;
    explicit Busy(bool& f) : flag(f), was(f) { flag = true; }
    ~Busy() { flag = was; }
};

// The grid's cell colours: every cell filled by its rule, its text in black 2 pixels in.
class Expression_Cell_Delegate : public Cut_Text_Delegate {
public:
    // The highlighted row comes in as a pointer to nExprRow, which is read again at each paint.
    // Changing the row therefore needs no call to the delegate, just a repaint of the viewport.
    // Both pointers must stay valid as long as the delegate paints.
    Expression_Cell_Delegate(QTableWidget* grid, const int* highlighted)
        : Cut_Text_Delegate(grid), grid_(grid), highlighted_(highlighted) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The fill rule gets the texts of the whole row, since a cell's colour may depend on its
        // neighbours. A cell without an item stays an empty string in the array, so a row not yet
        // filled can be painted too.
        pr_mode::Grid_Row cells;
        for (int c = 0; c < 10; ++c)
            if (const QTableWidgetItem* it = grid_->item(index.row(), c)) cells[size_t(c)] = it->text().toStdString();
        const auto fill = pr_mode::Expression_Cell_Fill(index.row(), index.column(), cells, *highlighted_);
        QColor colour(Qt::white);
        switch (fill) {
        case pr_mode::Cell_Fill::Fixed: colour = QColor(0xC0, 0xDC, 0xC0); break;   // clMoneyGreen
        case pr_mode::Cell_Fill::Zero_Divisor: colour = QColor(Qt::red); break;
        case pr_mode::Cell_Fill::Highlight: colour = QColor(0xD7, 0xE4, 0xF2); break;   // clGradientInactiveCaption
        case pr_mode::Cell_Fill::Empty: colour = QColor(0x80, 0x80, 0x80); break;   // clGray
        case pr_mode::Cell_Fill::Plain: break;
        }
        p->fillRect(option.rect, colour);
        // The grey cell ends here, before the text is drawn, so a text left in such a cell is not
        // visible although the grid still holds it.
        if (fill == pr_mode::Cell_Fill::Empty) return;
        p->setPen(Qt::black);
        Draw_Text(*p, index, option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }

private:
    QTableWidget* grid_;
    const int* highlighted_;
};

} // namespace

// Creates the controls first and connects them at the end, so that nothing set up here starts a
// handler. Most connections use signals that Qt emits for the user's actions alone (activated,
// textActivated, textEdited, clicked), which lets the handlers write into the controls without
// calling themselves. The CatePal_ panels and palCategoryHost must exist before the call.
void TPrMode_F::Build_Statement_Panels(QGridLayout* express, QGridLayout* procedure, QGridLayout* statement)
{
    // ---- expressions ----
    sgOperatorExpressionGrid = new QTableWidget(2, 10, CatePal_Express);
    vcl::tag(sgOperatorExpressionGrid, "TStringGrid", "sgOperatorExpressionGrid");
    sgOperatorExpressionGrid->horizontalHeader()->hide();
    // Rows are dragged by their vertical header.
    sgOperatorExpressionGrid->verticalHeader()->setSectionsMovable(true);
    sgOperatorExpressionGrid->verticalHeader()->setFixedWidth(10);
    // The delegate gets the address of nExprRow, not its present value, so it follows the row
    // chosen later.
    sgOperatorExpressionGrid->setItemDelegate(new Expression_Cell_Delegate(sgOperatorExpressionGrid, &nExprRow));
    sgOperatorExpressionGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgOperatorExpressionGrid->verticalHeader()->setDefaultSectionSize(20);
    sgOperatorExpressionGrid->setMinimumHeight(160);
    const int widths[10] = {24, 62, 64, 16, 62, 64, 32, 62, 64, 28};
    int total = 0;
    // The widths add up to 478, which makes the grid at least 492 pixels wide and the host column
    // at least 508. The 10 pixel row header has to fit into the 14 added for the grid.
    for (int c = 0; c < 10; ++c) sgOperatorExpressionGrid->setColumnWidth(c, widths[c]), total += widths[c];
    // Every column stays reachable: the panel column is at least as wide as the grid's columns.
    sgOperatorExpressionGrid->setMinimumWidth(total + 14);
    palCategoryHost->setMinimumWidth(total + 30);
    const char* header[10] = {"", "Type", "Value", "=", "Type", "Value", "Opr", "Type", "Value", "Hex"};
    for (int c = 0; c < 10; ++c) sgOperatorExpressionGrid->setItem(0, c, new QTableWidgetItem(header[c]));
    Set_Cell(1, 3, "=");
    express->addWidget(sgOperatorExpressionGrid, 0, 0, 1, 2);
    txtExpressionDescript = new QLabel(CatePal_Express);
    vcl::tag(txtExpressionDescript, "TStaticText", "txtExpressionDescript");
    txtExpressionDescript->setAutoFillBackground(true);
    express->addWidget(txtExpressionDescript, 1, 0);
    btnDeleteAItem = new QPushButton("Delete a item", CatePal_Express);
    vcl::tag(btnDeleteAItem, "TBitBtn", "btnDeleteAItem");
    express->addWidget(btnDeleteAItem, 1, 1);

    // The editors are children of the viewport, not of the grid. visualRect returns viewport
    // coordinates, so a cell's rectangle can be used as an editor's geometry without conversion.
    QWidget* over = sgOperatorExpressionGrid->viewport();
    cmbOpA = st_combo(over, "cmbOpA", pr_mode::Slot_Entries(pr_mode::Operand_Slot::A), true);
    cmbOpB = st_combo(over, "cmbOpB", pr_mode::Slot_Entries(pr_mode::Operand_Slot::B), true);
    cmbOpC = st_combo(over, "cmbOpC", pr_mode::Slot_Entries(pr_mode::Operand_Slot::C), true);
    cmbOperator = st_combo(over, "cmbOperator", pr_mode::Slot_Entries(pr_mode::Operand_Slot::Operator), true);
    // The group and monitor boxes start empty because their entries depend on the unit and on the
    // monitor list. DisplayStatement fills them, and cmbPt_Change fills cmbPv whenever the group
    // changes.
    cmbPt = st_combo(over, "cmbPt", {}, false);
    cmbPv = st_combo(over, "cmbPv", {}, false);
    cmbMonitorIndex = st_combo(over, "cmbMonitorIndex", {}, true);
    txtValue = st_edit(over, "txtValue");
    chkHex = new QCheckBox(over);
    vcl::tag(chkHex, "TCheckBox", "chkHex");
    txtVariableComment = st_edit(CatePal_Express, "txtVariableComment");
    express->addWidget(txtVariableComment, 2, 0, 1, 2);
    Hide_Grid_Editors();

    // ---- condition ----
    int col = 0;
    procedure->addWidget(new QLabel("If", CatePal_Procedure), 0, col++);
    cmbIfOpAType = st_combo(CatePal_Procedure, "cmbIfOpAType", pr_mode::Slot_Entries(pr_mode::Operand_Slot::If_A), true);
    procedure->addWidget(cmbIfOpAType, 0, col++);
    txtIfOpA = st_edit(CatePal_Procedure, "txtIfOpA", "0");
    procedure->addWidget(txtIfOpA, 0, col++);
    cmbIfPt = st_combo(CatePal_Procedure, "cmbIfPt", {}, false);
    procedure->addWidget(cmbIfPt, 0, col++);
    cmbIfPv = st_combo(CatePal_Procedure, "cmbIfPv", {}, false);
    procedure->addWidget(cmbIfPv, 0, col++);
    cmbIfMonitorIndex = st_combo(CatePal_Procedure, "cmbIfMonitorIndex", {}, true);
    procedure->addWidget(cmbIfMonitorIndex, 0, col++);
    cmbCompareOperator = st_combo(CatePal_Procedure, "cmbCompareOperator", {">", ">=", "<", "<=", "==", "!="}, false);
    procedure->addWidget(cmbCompareOperator, 0, col++);
    cmbIfOpBType = st_combo(CatePal_Procedure, "cmbIfOpBType", pr_mode::Slot_Entries(pr_mode::Operand_Slot::If_B), true);
    procedure->addWidget(cmbIfOpBType, 0, col++);
    txtIfOpB = st_edit(CatePal_Procedure, "txtIfOpB", "0");
    procedure->addWidget(txtIfOpB, 0, col++);
    procedure->addWidget(new QLabel("jump to", CatePal_Procedure), 1, 0);
    cmbIfTrueGotoPr = st_combo(CatePal_Procedure, "cmbIfTrueGotoPr", pr_mode::Target_Entries(), false);
    procedure->addWidget(cmbIfTrueGotoPr, 1, 1);
    procedure->addWidget(new QLabel("Else              jump to", CatePal_Procedure), 1, 2, 1, 2);
    cmbIfFalseGotoPr = st_combo(CatePal_Procedure, "cmbIfFalseGotoPr", pr_mode::Target_Entries(), false);
    procedure->addWidget(cmbIfFalseGotoPr, 1, 4);
    btnStatementIfNext = new QPushButton("Next", CatePal_Procedure);
    vcl::tag(btnStatementIfNext, "TButton", "btnStatementIfNext");
    btnStatementIfStop = new QPushButton("Stop", CatePal_Procedure);
    vcl::tag(btnStatementIfStop, "TButton", "btnStatementIfStop");
    procedure->addWidget(btnStatementIfNext, 1, 5);
    procedure->addWidget(btnStatementIfStop, 1, 6);
    // These three stand in for the plain value field when operand A is a parameter or a monitor
    // item. They stay hidden until cmbIfOpATypeChange or DisplayStatement finds such a kind.
    for (QWidget* w : {static_cast<QWidget*>(cmbIfPt), static_cast<QWidget*>(cmbIfPv),
                       static_cast<QWidget*>(cmbIfMonitorIndex)})
        w->hide();

    // ---- statement ----
    statement->addWidget(new QLabel("Statement Number :", CatePal_Statement), 0, 0);
    cmbStatementIndex = st_combo(CatePal_Statement, "cmbStatementIndex", {}, false);
    statement->addWidget(cmbStatementIndex, 0, 1);
    statement->addWidget(new QLabel("from", CatePal_Statement), 0, 2);
    cmbCopyFromStatementIndex = st_combo(CatePal_Statement, "cmbCopyFromStatementIndex", {}, false);
    statement->addWidget(cmbCopyFromStatementIndex, 0, 3);
    btnCopyFromStatementIndex = new QPushButton("Copy", CatePal_Statement);
    vcl::tag(btnCopyFromStatementIndex, "TButton", "btnCopyFromStatementIndex");
    statement->addWidget(btnCopyFromStatementIndex, 0, 4);
    // The table holds the addresses of the member pointers, so the loop below both creates each
    // field and stores it in its member. The comparison with those addresses picks the object name
    // that belongs to the field.
    const std::pair<const char*, QLineEdit**> fields[] = {{"Address :", &txtBinaryAddress},
                                                          {"Length :", &txtStatementDataLength},
                                                          {"Spend time :", &txtSpendTime}};
    int row = 1;
    for (const auto& f : fields) {
        statement->addWidget(new QLabel(f.first, CatePal_Statement), row, 0);
        *f.second = st_edit(CatePal_Statement,
                            f.second == &txtBinaryAddress ? "txtBinaryAddress"
                            : f.second == &txtStatementDataLength ? "txtStatementDataLength" : "txtSpendTime");
        (*f.second)->setReadOnly(true);
        statement->addWidget(*f.second, row++, 1);
    }
    statement->addWidget(new QLabel("PR-", CatePal_Statement), row, 0);
    lstPrNumList = new QListWidget(CatePal_Statement);
    vcl::tag(lstPrNumList, "TListBox", "lstPrNumList");
    lstPrNumList->setMaximumHeight(60);
    statement->addWidget(lstPrNumList, row++, 1);
    statement->addWidget(new QLabel("Comment :", CatePal_Statement), row, 0);
    txtStatementComment = st_edit(CatePal_Statement, "txtStatementComment");
    statement->addWidget(txtStatementComment, row, 1);
    // The row counter already stands on the comment line, so the counter display goes one row
    // below it.
    Build_Byte_Code_Count(statement, row + 1);

    // ---- events ----
    connect(sgOperatorExpressionGrid, &QTableWidget::cellClicked, this,
            [this](int r, int c) { sgOperatorExpressionGrid_Click(r, c); });
    for (QComboBox* c : {cmbOpA, cmbOpB, cmbOpC, cmbOperator}) {
        connect(c, &QComboBox::textActivated, this, [this, c] { cmbOperation_Change(c); });
        // A typed text is confirmed by Return, also when it names the entry already chosen
        // (the chooser itself reports only a change of entry).
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this, c] { cmbOperation_Change(c); });
    }
    connect(cmbPt, &QComboBox::activated, this, [this] { cmbPt_Change(); });
    connect(cmbPv, &QComboBox::activated, this, [this] { cmbPtPv_Click(); });
    connect(cmbMonitorIndex, &QComboBox::textActivated, this, [this] { cmbMonitorIndexChange(); });
    connect(txtValue, &QLineEdit::textEdited, this, [this] { txtValue_Change(); });
    connect(chkHex, &QCheckBox::clicked, this, [this] { chkHexClick(); });
    // Unlike textEdited, textChanged is also emitted when the program sets the text. That is why
    // sgOperatorExpressionGrid_Click raises bVarCommentByCode around its own setText.
    connect(txtVariableComment, &QLineEdit::textChanged, this, [this] { txtVariableCommentChange(); });
    connect(btnDeleteAItem, &QPushButton::clicked, this, [this] { btnDeleteAItemClick(); });
    connect(sgOperatorExpressionGrid->verticalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) {
                // The grid is shown again from the statement, so the header's own order is put back first.
                static bool restoring = false;
                // Moving the section back emits sectionMoved again, inside the moveSection call.
                // The flag swallows that second signal, which would otherwise move the row back
                // and forth without end.
                if (restoring) return;
                restoring = true;
                // from and to are visual positions. As the header's order is restored after each
                // drag, visual and logical positions stay equal, and from and to can be used as
                // grid row numbers. After a drag from 1 to 3, moveSection(3, 1) undoes the move
                // before the statement itself is changed.
                sgOperatorExpressionGrid->verticalHeader()->moveSection(to, from);
                restoring = false;
                sgOperatorExpressionGridRowMoved(from, to);
            });
    popExpressionMenu = new QMenu(sgOperatorExpressionGrid);
    popExpressionMenu->setObjectName("popExpressionMenu");
    Delete2 = popExpressionMenu->addAction("Delete");
    Delete2->setObjectName("Delete2");
    popMoveToSubItem = popExpressionMenu->addMenu("Move");
    popMoveToSubItem->setObjectName("popMoveToSubItem");
    connect(Delete2, &QAction::triggered, this, [this] { btnDeleteAItemClick(); });
    // The Move submenu depends on the row count and the highlighted row, so its entries are made
    // afresh each time the menu opens.
    connect(popExpressionMenu, &QMenu::aboutToShow, this, [this] { popExpressionMenuPopup(); });
    sgOperatorExpressionGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgOperatorExpressionGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // For a scroll area Qt reports the position in viewport coordinates, so it is the viewport
        // that maps it to the screen.
        popExpressionMenu->popup(sgOperatorExpressionGrid->viewport()->mapToGlobal(at));
    });
    // The order matters: cmbIfOpATypeChange first gives the new kind a fitting start value, and
    // StatementChange then rebuilds once with kind and value in step. The other way round, the new
    // kind would be compiled with the value of the old one.
    connect(cmbIfOpAType, &QComboBox::textActivated, this, [this] {
        cmbIfOpATypeChange();
        StatementChange(cmbIfOpAType);
    });
    connect(cmbIfOpBType, &QComboBox::textActivated, this, [this] {
        // A kind chosen from the list starts with the value 0, because the old value belonged to
        // another kind. A typed text that matches no entry has no index and keeps its value.
        if (cmbIfOpBType->currentIndex() >= 0) txtIfOpB->setText("0");
        StatementChange(cmbIfOpBType);
    });
    // The condition's kinds may be typed; the compiler decides whether it can place them.
    for (QComboBox* c : {cmbIfOpAType, cmbIfOpBType})
        connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this, c] { StatementChange(c); });
    connect(cmbIfPt, &QComboBox::activated, this, [this] { cmbIfPtPvChange(); });
    connect(cmbIfPv, &QComboBox::activated, this, [this] { cmbIfPtPvChange(); });
    connect(cmbIfMonitorIndex, &QComboBox::textActivated, this, [this] { cmbIfMonitorIndexChange(); });
    // textEdited is not emitted by setText, so StatementChange may correct these fields without
    // being called again for its own correction.
    for (QLineEdit* e : {txtIfOpA, txtIfOpB})
        connect(e, &QLineEdit::textEdited, this, [this, e] { StatementChange(e); });
    for (QComboBox* c : {cmbCompareOperator, cmbIfTrueGotoPr, cmbIfFalseGotoPr})
        connect(c, &QComboBox::activated, this, [this, c] { StatementChange(c); });
    connect(btnStatementIfNext, &QPushButton::clicked, this, [this] { btnStatementIfNextClick(); });
    connect(btnStatementIfStop, &QPushButton::clicked, this, [this] { btnStatementIfStopClick(); });
    connect(cmbStatementIndex, &QComboBox::activated, this, [this] { cmbStatementIndexChange(); });
    connect(btnCopyFromStatementIndex, &QPushButton::clicked, this, [this] { btnCopyFromStatementIndexClick(); });
    connect(txtStatementComment, &QLineEdit::textEdited, this, [this] { txtStatementCommentChange(); });
}

// ---- grid texts ----

std::string TPrMode_F::Cell(int row, int column) const
{
    // A table cell has no item until one is set. Such a cell reads as an empty text, and the
    // callers need not tell the two apart.
    const QTableWidgetItem* it = sgOperatorExpressionGrid->item(row, column);
    return it ? it->text().toStdString() : std::string();
}

void TPrMode_F::Set_Cell(int row, int column, const std::string& text)
{
    QTableWidgetItem* it = sgOperatorExpressionGrid->item(row, column);
    // The item is made on the first write, and the table takes ownership of it. Later writes
    // change the text of the same item.
    if (!it) sgOperatorExpressionGrid->setItem(row, column, it = new QTableWidgetItem);
    it->setText(q(text));
}

std::vector<std::array<std::string, 10>> TPrMode_F::Grid_Texts() const
{
    // Entry 0 is left with ten empty texts instead of the captions, which keeps the index in the
    // result equal to the grid row. Set_Grid_Texts relies on the same numbering and skips entry 0
    // as well.
    std::vector<std::array<std::string, 10>> rows(size_t(sgOperatorExpressionGrid->rowCount()));
    for (int r = 1; r < int(rows.size()); ++r)
        for (int c = 0; c < 10; ++c) rows[size_t(r)][size_t(c)] = Cell(r, c);
    return rows;
}

void TPrMode_F::Set_Grid_Texts(const std::vector<std::array<std::string, 10>>& rows)
{
    // The grid keeps at least the caption row and one operation row, even for an empty list. A
    // smaller count removes the surplus rows with their items, so nothing of a longer statement
    // shown before remains below the new one.
    sgOperatorExpressionGrid->setRowCount(std::max<int>(int(rows.size()), 2));
    for (int r = 1; r < int(rows.size()); ++r)
        for (int c = 0; c < 10; ++c) Set_Cell(r, c, rows[size_t(r)][size_t(c)]);
}

void TPrMode_F::Hide_Grid_Editors()
{
    for (QWidget* w : {static_cast<QWidget*>(cmbOpA), static_cast<QWidget*>(cmbOpB), static_cast<QWidget*>(cmbOpC),
                       static_cast<QWidget*>(cmbOperator), static_cast<QWidget*>(cmbPt), static_cast<QWidget*>(cmbPv),
                       static_cast<QWidget*>(cmbMonitorIndex), static_cast<QWidget*>(txtValue),
                       static_cast<QWidget*>(txtVariableComment), static_cast<QWidget*>(chkHex)})
        w->hide();
}

// Shows count statements as S0 to S(count - 1), so the number after the S is also the position in
// the list. The position argument is the statement of the path shown, and -1 leaves the box
// without a selection.
void TPrMode_F::Fill_Statement_Lists(int count, int position, const std::vector<std::string>& paths)
{
    // The copy source is the user's own choice and has to survive a refill, so it is read before
    // the lists change.
    const int copy_from = cmbCopyFromStatementIndex->currentIndex();
    QStringList names;
    for (int i = 0; i < count; ++i) names.push_back(QString("S%1").arg(i));
    Pr_Set_Items(cmbStatementIndex, names);
    Pr_Set_Items(cmbCopyFromStatementIndex, names);
    cmbStatementIndex->setCurrentIndex(position);
    // A source that no longer exists is dropped. With 3 statements, position 2 is kept and
    // position 3 becomes -1; a missing choice (-1) passes the comparison and stays -1.
    cmbCopyFromStatementIndex->setCurrentIndex(copy_from < count ? copy_from : -1);
    lstPrNumList->clear();
    for (const auto& p : paths) lstPrNumList->addItem(q(p));
    Fill_Zoom_Entries(count);
}

void TPrMode_F::Describe(const QString& text, bool warn)
{
    txtExpressionDescript->setText(text);
    QPalette p = txtExpressionDescript->palette();
    // The label shows this colour because Build_Statement_Panels switched on its automatic
    // background. Yellow marks a text that was refused or corrected, blue an ordinary description.
    p.setColor(QPalette::Window, warn ? QColor(Qt::yellow) : QColor(0xA6, 0xCA, 0xF0));   // clYellow, clSkyBlue
    txtExpressionDescript->setPalette(p);
}

// ---- rebuild, compile, display ----

bool TPrMode_F::GuiToStatements()
{
    // While the program fills the controls they hold a mixture of old and new values, and a
    // rebuild then would write that mixture into the statement. The result is false, as for a
    // failed rebuild, but without a message. A handler that fills controls itself must let its
    // Busy end before it calls this.
    if (bStatementUIBusy) return false;
    try {
        DEVICE_APP& dev = Need_Dev();
        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        KvrStatements* program = ds ? ds->mptr_PrStatements.get() : nullptr;
        if (!program) return false;
        // The texts of the grid and of the condition panel are the whole input of the rebuild. A
        // handler therefore has to write its cell or field first, and an editor's text that has
        // not reached the grid is not taken into account.
        auto rows = Grid_Texts();
        const pr_mode::Condition_Texts cond{cmbIfOpAType->currentText().toStdString(), txtIfOpA->text().toStdString(),
                                            cmbIfOpBType->currentText().toStdString(), txtIfOpB->text().toStdString(),
                                            cmbCompareOperator->currentText().toStdString(),
                                            cmbIfTrueGotoPr->currentText().toStdString(),
                                            cmbIfFalseGotoPr->currentText().toStdString()};
        std::string why;
        // A refusal comes back as a text in why and goes to the user, and the function leaves the
        // grid as the user typed it, so that the entry can be corrected.
        if (!pr_mode::Rebuild_Statement(*program, ds->Get_MUnit_By_StationID(nAxisSta), nPathNo, dev.PR_Path_Max_Size,
                                        rows, cond, why)) {
            Report(why);
            return false;
        }
        const KvrStatement* st = program->GetStatement(nPathNo, false);
        // What the window will show is gathered into local copies while the guard is held: the
        // view, the number of statements and the position of this one. After the release neither
        // the program nor the statement is touched again.
        const pr_mode::Statement_View v = pr_mode::Display_Statement(*st);
        const int count = int(program->statementsList->size());
        const int position = program->GetStatementIndex(nPathNo);
        guard.Release();
        // Declared before the first control is refilled. Handlers started by the refill find the
        // flag set and do not begin another rebuild.
        Busy busy(bStatementUIBusy);
        // The rows handed to the rebuild are written back, so the grid shows them in the form they
        // have after it.
        Set_Grid_Texts(rows);
        // The first edit of a path may have made its statement.
        Fill_Statement_Lists(count, position, v.paths);
        txtBinaryAddress->setText(q(v.address));
        txtStatementDataLength->setText(q(v.length));
        txtSpendTime->setText(q(v.time));
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

bool TPrMode_F::CompileStatementsAndMappingToPr()
{
    // Used where the statements were changed directly, by moving an operation or copying a
    // statement. The grid still shows the old state then, so GuiToStatements would overwrite the
    // change. The callers follow with DisplayStatement to bring the grid up to date.
    try {
        DEVICE_APP& dev = Need_Dev();
        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        if (!ds || !ds->mptr_PrStatements) return false;
        return pr_mode::Compile_And_Map(*ds->mptr_PrStatements, ds->Get_MUnit_By_StationID(nAxisSta),
                                        dev.PR_Path_Max_Size);
    } catch (const std::exception& e) {
        char b[512];
        // The line number in the log is that of this statement in the handler, not of the place
        // that threw. The exception's own text has to tell what went wrong.
        const std::source_location here = std::source_location::current();
        const std::string method(ErrMsg::Function_Name(here.function_name()));
        // snprintf cuts the message at the size of the buffer, so a long exception text is
        // shortened instead of running over.
        std::snprintf(b, sizeof b, "LogMsg: %s in [%s]::%s #Line%d", e.what(), "Motion/PrMode",
                      method.c_str(), static_cast<int>(here.line()));
        Add_Msg_Time(b);
        return false;
    }
}

void TPrMode_F::ClearIfStatement()
{
    Busy busy(bStatementUIBusy);
    // Every path shown clears the panel: a control already clear is left alone.
    auto clear = [](QComboBox* box) {
        if (box->currentIndex() != -1) box->setCurrentIndex(-1);
        // An editable box can hold a typed text while its index is already -1. Changing the index
        // would not remove that text, so it is cleared separately.
        if (box->isEditable() && !box->currentText().isEmpty()) box->setEditText("");
    };
    for (QComboBox* box : {cmbIfTrueGotoPr, cmbIfFalseGotoPr, cmbIfOpAType, cmbIfOpBType, cmbCompareOperator}) clear(box);
    Pr_Set_Text(txtIfOpA, "0");
    Pr_Set_Text(txtIfOpB, "0");
}

void TPrMode_F::DisplayStatement(int mode)
{
    // May be called before the panels are built or while no device is there, and does nothing
    // then.
    if (!sgOperatorExpressionGrid || !Dev()) return;
    Busy busy(bStatementUIBusy);
    try {
        DEVICE_APP& dev = Need_Dev();
        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        KvrStatements* program = ds ? ds->mptr_PrStatements.get() : nullptr;
        if (!program) return;
        // The callers in this code pass mode 0, which asks for the statement with the same second
        // argument, false, as the other handlers use. A null result is allowed for and shown as an
        // empty statement.
        const KvrStatement* st = program->GetStatement(nPathNo, mode != 0);
        // A path without a statement shows an empty grid rather than the previous path's.
        const pr_mode::Statement_View v = st ? pr_mode::Display_Statement(*st) : pr_mode::Display_Statement(KvrStatement());
        const int count = program->statementsList ? int(program->statementsList->size()) : 0;
        const int position = program->GetStatementIndex(nPathNo);
        // Without a unit for this station the number of groups is 0, and the group boxes are
        // emptied below instead of offering groups of another unit.
        const int groups = ds->Get_MUnit_By_StationID(nAxisSta) ? ds->Get_MUnit_By_StationID(nAxisSta)->Get_Normal_Group_Num() : 0;
        guard.Release();

        // For a path without a statement -1 is passed, whatever GetStatementIndex returned, so
        // that no statement number appears as chosen.
        Fill_Statement_Lists(count, st ? position : -1, v.paths);
        // Both group boxes are filled together, so the count of one speaks for both. They are
        // rebuilt when the number differs: 3 groups give P0, P1 and P2.
        if (cmbIfPt->count() != groups) {
            cmbIfPt->clear(), cmbPt->clear();
            for (int g = 0; g < groups; ++g) cmbIfPt->addItem(QString("P%1").arg(g)), cmbPt->addItem(QString("P%1").arg(g));
        }
        // The monitor entries are filled once and then kept. The entry is the text between the
        // first pair of square brackets: "[12] Speed" has its brackets at 0 and 3 and gives "12".
        // An item without such a pair is left out.
        if (cmbMonitorIndex->count() == 0)
            for (const auto& m : pMonItemList) {
                const auto open = m.find('['), close = m.find(']');
                if (open != std::string::npos && close != std::string::npos && close > open) {
                    cmbMonitorIndex->addItem(q(m.substr(open + 1, close - open - 1)));
                    cmbIfMonitorIndex->addItem(q(m.substr(open + 1, close - open - 1)));
                }
            }
        Set_Grid_Texts(v.rows);
        // Hidden first and shown again below if the condition needs them, so that the boxes of the
        // path shown before do not remain.
        cmbIfPt->hide(), cmbIfPv->hide(), cmbIfMonitorIndex->hide();
        if (v.condition.present) {
            const auto& c = v.condition;
            cmbIfTrueGotoPr->setCurrentIndex(c.trueItem);
            cmbIfFalseGotoPr->setCurrentIndex(c.falseItem);
            cmbIfOpAType->setEditText(q(c.kindA));
            txtIfOpA->setText(q(c.valueA));
            if (c.showParameter) {
                cmbIfPt->setCurrentText(q(c.groupText));
                cmbIfPv->setCurrentText(q(c.indexText));
                cmbIfPt->show(), cmbIfPv->show();
            }
            if (c.showMonitor) {
                cmbIfMonitorIndex->setEditText(q(c.valueA));
                cmbIfMonitorIndex->show();
            }
            cmbIfOpBType->setEditText(q(c.kindB));
            txtIfOpB->setText(q(c.valueB));
            const int cmp = cmbCompareOperator->findText(q(c.compare));
            if (cmp >= 0) cmbCompareOperator->setCurrentIndex(cmp);
        } else {
            ClearIfStatement();
        }
        txtBinaryAddress->setText(q(v.address));
        txtStatementDataLength->setText(q(v.length));
        txtSpendTime->setText(q(v.time));
        // The comment is set here and not in GuiToStatements, which shows the other fields of this
        // panel after an edit.
        txtStatementComment->setText(q(v.comment));
        // The rows under the open editors may have changed or gone, so the editors are closed and
        // reopen with the next click on a cell.
        Hide_Grid_Editors();
    } catch (const std::exception& e) {
        Report(e.what());
        Add_Msg_Time(e.what());
    }
}

// ---- the grid's editors ----

bool TPrMode_F::StatementComment(const std::string& kind, const std::string& value)
{
    // Shows a description of an operand under the grid. The result tells the caller whether the
    // value may be used: false for a monitor item that is not in the list and after an exception,
    // true otherwise. A kind not handled here leaves the label as it is and returns true.
    try {
        int data = 0, user = 0;
        std::string param_text;
        {
            DEVICE_APP& dev = Need_Dev();
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (ds && ds->mptr_PrStatements) {
                data = ds->mptr_PrStatements->Get_Data_Array_Size();
                user = ds->mptr_PrStatements->Get_User_Array_Size();
            }
            if (kind == "Px.xxx") {
                const auto parts = pr_split_delimited(value, '.');
                // An incomplete parameter address is no error here; the old description stays.
                // "P5.007" splits into "P5" and "007", and with the letter dropped this gives
                // group 5 and parameter 7, since stoi reads decimal and ignores the leading zeros.
                if (parts.size() != 2 || parts[0].size() < 2) return true;
                const int g = std::stoi(parts[0].substr(1)), i = std::stoi(parts[1]);
                const CParaM_MUnit* unit = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
                const CParaM_Item* item = unit ? unit->Get_Para_By_GPID(g, i) : nullptr;
                // The range is read while the guard is held. An address the unit does not know
                // gives an empty range, and the description is still put together.
                std::string range = item ? item->Get_Range_Text(false) : std::string();
                guard.Release();
                param_text = "[" + dev.Get_Para_Name_Text(g, i) + "](" + range + "): " + dev.PARA_Get_Desc_Text(nAxisSta, g, i);
                if (item && item->Is_Read_Only()) param_text += "   " + IniCfg::Get_Msg("PrMode_F", 17, "Read Only Parameter!");
            }
        }
        if (kind == "Arr[*]" || kind == "User[*]") {
            // Index 0 is passed because the description alone is wanted here. The index really
            // typed is checked against the array sizes in txtValue_Change.
            Describe(q(pr_mode::Check_Element_Index(kind, 0, data, user).description), false);
        } else if (kind == "Constant") {
            Describe("Constant : 32 bit", false);
        } else if (kind == "Mon[*]") {
            bool found = false;
            Describe(q(pr_mode::Monitor_Description(pMonItemList, value, found)), false);
            // Both monitor handlers take over the chosen text on true alone, so an unknown item
            // does not replace the value that was there.
            return found;
        } else if (kind == "Px.xxx") {
            Describe(q(param_text), false);
        }
        return true;
    } catch (const std::exception& e) {
        Report(e.what());
        return false;
    }
}

void TPrMode_F::sgOperatorExpressionGrid_Click(int row, int column)
{
    try {
        // One cell is edited at a time. The editors of the previous cell go first, also when the
        // new cell has none of its own, as in columns 0 and 3.
        Hide_Grid_Editors();
        // The highlight concerns whole rows, so the viewport is repainted, not just the clicked
        // cell. A click on the captions moves the highlight to row 0 and then ends, as there is
        // nothing to edit.
        if (row != nExprRow) {
            nExprRow = row;
            sgOperatorExpressionGrid->viewport()->update();
        }
        if (row <= 0) return;
        const QRect cell = sgOperatorExpressionGrid->visualRect(sgOperatorExpressionGrid->model()->index(row, column));
        const std::string text = Cell(row, column);
        // Opening an editor fills it with the cell's text, which is no edit. With the flag set,
        // cmbPt_Change below refills the parameter list but does not go on to write the cell and
        // rebuild.
        Busy busy(bStatementUIBusy);
        switch (column) {
        case 1:
        case 4:
        case 6:
        case 7: {
            QComboBox* c = column == 1 ? cmbOpC : column == 4 ? cmbOpA : column == 6 ? cmbOperator : cmbOpB;
            // The rows are 20 pixels high, which may be less than a combo box needs. It then
            // extends below its cell instead of being cut off.
            c->setGeometry(cell.x(), cell.y(), cell.width(), std::max(cell.height(), c->sizeHint().height()));
            c->setEditText(q(text));
            c->show();
            c->setFocus();
            return;
        }
        case 9:
            chkHex->move(cell.x() + 11, cell.y() + 2);
            chkHex->setChecked(text == "v");
            chkHex->show();
            return;
        case 2:
        case 5:
        case 8: break;
        default: return;
        }
        // The kind of a value stands in the column to its left: 1 for 2, 4 for 5 and 7 for 8. It
        // decides which editor opens, and without a kind there is no value to edit.
        const std::string kind = Cell(row, column - 1);
        if (kind.empty()) return;
        if (kind == "Px.xxx") {
            const auto parts = pr_split_delimited(text, '.');
            if (parts.size() == 2) {
                cmbPt->setCurrentText(q(parts[0]));
                // The numbers offered depend on the group, so the list has to be refilled for the
                // group just set before the number can be chosen from it.
                cmbPt_Change();
                cmbPv->setCurrentText(q(parts[1]));
            }
            cmbPt->setGeometry(cell.x(), cell.y(), cell.width() / 2, cell.height());
            // The two boxes share the cell, and the right one takes the odd pixel: a width of 64
            // gives 32 and 32, a width of 65 gives 32 and 33.
            cmbPv->setGeometry(cell.x() + cell.width() / 2, cell.y(), cell.width() - cell.width() / 2, cell.height());
            cmbPt->show(), cmbPv->show();
        } else if (kind == "Mon[*]") {
            cmbMonitorIndex->setGeometry(cell);
            cmbMonitorIndex->setEditText(q(text));
            cmbMonitorIndex->show();
        } else {
            txtValue->setGeometry(cell);
            // An empty value is offered as 0 in the editor, while the cell itself stays empty
            // until the user types.
            txtValue->setText(q(text.empty() ? "0" : text));
            txtValue->show();
            txtValue->setFocus();
            if (kind == "User[*]") {
                std::string comment;
                {
                    CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
                    CParaM_DS_Guard guard(ds);
                    const auto v = pr_mode::Read_Typed_Value(txtValue->text().toStdString());
                    if (guard && ds && ds->mptr_PrStatements && ds->mptr_PrStatements->UserData)
                        comment = ds->mptr_PrStatements->UserData->Get_Comment(v.value);
                }
                // Raised just around setText, whose textChanged signal would otherwise make
                // txtVariableCommentChange store the comment that was just read.
                bVarCommentByCode = true;
                txtVariableComment->setText(q(comment));
                bVarCommentByCode = false;
                txtVariableComment->show();
            }
        }
        StatementComment(kind, text);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cmbOperation_Change(QComboBox* sender)
{
    try {
        // The box that sent the event decides which set of entries applies; the current cell of
        // the grid decides where the result is written. sgOperatorExpressionGrid_Click lays a box
        // over the cell clicked, which keeps the two together.
        const pr_mode::Operand_Slot slot = sender == cmbOpA   ? pr_mode::Operand_Slot::A
                                           : sender == cmbOpB ? pr_mode::Operand_Slot::B
                                           : sender == cmbOpC ? pr_mode::Operand_Slot::C
                                                              : pr_mode::Operand_Slot::Operator;
        const std::string typed = sender->currentText().toStdString();
        const std::string t = pr_mode::Slot_Choice(slot, typed);
        // The slot's rule may answer with another text than the one typed. The box is then
        // corrected, so that it shows what the cell receives.
        if (t != typed) sender->setEditText(q(t));
        const int row = sgOperatorExpressionGrid->currentRow(), col = sgOperatorExpressionGrid->currentColumn();
        if (row <= 0) return;
        Set_Cell(row, col, t);
        if (t.size() > 1) {
            Set_Cell(row, col + 1, pr_mode::Fresh_Value(t));
            GuiToStatements();
        }
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cmbPt_Change()
{
    try {
        const std::string text = cmbPt->currentText().toStdString();
        // The text must be a P followed by a number. Anything else, such as an empty box, falls
        // back to the first group and changes nothing further.
        if (text.size() < 2 || text[0] != 'P') {
            cmbPt->setCurrentIndex(0);
            return;
        }
        int g = std::stoi(text.substr(1));
        // A group the unit does not have falls back to group 0. The index and g change together,
        // so the list below belongs to the group shown.
        if (g >= cmbPt->count()) cmbPt->setCurrentIndex(0), g = 0;
        int capacity = 0;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            const CParaM_MUnit* unit = guard && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
            capacity = unit ? unit->Get_Group_Capacity_by_Index(g) : 0;
        }
        cmbPv->clear();
        // No statement may write the PR command parameter P5.007.
        const bool destination = sgOperatorExpressionGrid->currentColumn() == 2;
        // With number 7 left out, positions and numbers part: entry 7 reads "8". Code that needs
        // the number must take the text of the box and not its index, as cmbPtPv_Click does.
        for (int i = 0; i < capacity; ++i)
            if (!(destination && g == 5 && i == 7)) cmbPv->addItem(QString::number(i));
        cmbPv->setCurrentIndex(0);
        // After a choice by the user the first number of the new group is written and compiled at
        // once. While a click fills the editors the flag is set, and the statement stays as it is.
        if (!bStatementUIBusy) cmbPtPv_Click();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cmbPtPv_Click()
{
    try {
        const int row = sgOperatorExpressionGrid->currentRow(), col = sgOperatorExpressionGrid->currentColumn();
        // A box without an entry has no number to convert, and stoi would throw on the empty text.
        // The cell is then left alone.
        if (row > 0 && !cmbPt->currentText().isEmpty() && !cmbPv->currentText().isEmpty())
            Set_Cell(row, col, pr_mode::Parameter_Value_Text(cmbPt->currentText().toStdString(),
                                                             std::stoi(cmbPv->currentText().trimmed().toStdString())));
        GuiToStatements();
        StatementComment("Px.xxx", (cmbPt->currentText() + "." + cmbPv->currentText()).toStdString());
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cmbMonitorIndexChange()
{
    const std::string text = cmbMonitorIndex->currentText().toStdString();
    const int row = sgOperatorExpressionGrid->currentRow(), col = sgOperatorExpressionGrid->currentColumn();
    // The description is shown first because its result decides about the cell. The rebuild that
    // follows uses the cells, so an item that was refused leaves the old value in force.
    if (StatementComment("Mon[*]", text) && row > 0) Set_Cell(row, col, text);
    GuiToStatements();
}

void TPrMode_F::txtValue_Change()
{
    try {
        const int row = sgOperatorExpressionGrid->currentRow(), col = sgOperatorExpressionGrid->currentColumn();
        if (row <= 0) return;
        const std::string kind = Cell(row, col - 1);
        const pr_mode::Typed_Value v = pr_mode::Read_Typed_Value(txtValue->text().toStdString());
        // A text not yet complete is no mistake. Cell, statement and description stay as they are
        // until more is typed.
        if (v.state == pr_mode::Typed_State::Typing) return;
        if (v.state == pr_mode::Typed_State::Not_Number) {
            // Neither the cell nor the statement takes a text that is no number.
            Describe(txtExpressionDescript->text(), true);
            return;
        }
        std::string text = txtValue->text().toStdString();
        // StatementComment comes first and the index check after it: for arrays the second
        // description replaces the first and adds the warning colour if the index had to be
        // corrected.
        StatementComment(kind, text);
        if (kind == "Arr[*]" || kind == "User[*]") {
            int data = 0, user = 0;
            {
                CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
                CParaM_DS_Guard guard(ds);
                if (guard && ds && ds->mptr_PrStatements)
                    data = ds->mptr_PrStatements->Get_Data_Array_Size(), user = ds->mptr_PrStatements->Get_User_Array_Size();
            }
            const pr_mode::Index_Check c = pr_mode::Check_Element_Index(kind, v.value, data, user);
            Describe(q(c.description), c.corrected);
            // Field and cell both receive the corrected index, so they do not disagree. setText
            // does not emit textEdited, and the handler is not entered again.
            if (c.corrected) {
                text = c.text;
                txtValue->setText(q(text));
            }
        }
        // The cell gets the value in the row's number format, while the field keeps what the user
        // typed. Writing the formatted text back into the field would disturb the typing.
        Set_Cell(row, col, pr_mode::ValueFormat(text, Cell(row, 9) == "v"));
        GuiToStatements();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::chkHexClick()
{
    const int row = sgOperatorExpressionGrid->currentRow();
    if (row <= 0) return;
    const bool hex = chkHex->isChecked();
    Set_Cell(row, 9, hex ? "v" : "");
    // The three value columns change their format with the mark in column 9, which applies to the
    // whole row. A text starting with P is a parameter address such as P5.007 and not a number, so
    // it is left out, as is an empty cell.
    for (int c : {2, 5, 8}) {
        const std::string t = Cell(row, c);
        if (!t.empty() && t[0] != 'P') Set_Cell(row, c, pr_mode::ValueFormat(t, hex));
    }
    GuiToStatements();
}

void TPrMode_F::txtVariableCommentChange()
{
    if (bVarCommentByCode) return;
    try {
        CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const auto v = pr_mode::Read_Typed_Value(txtValue->text().toStdString());
        // The comment belongs to the array element whose index stands in txtValue, so it is stored
        // when that text is a complete number. It is no part of the grid texts, and no rebuild
        // follows.
        if (guard && ds && ds->mptr_PrStatements && ds->mptr_PrStatements->UserData && v.state == pr_mode::Typed_State::Number)
            ds->mptr_PrStatements->UserData->Set_Comment(v.value, txtVariableComment->text().toStdString());
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::DeleteOperatorRow(int row)
{
    const int rows = sgOperatorExpressionGrid->rowCount();
    // The caption row and rows outside the grid are refused, which also covers nExprRow when it
    // points to no row.
    if (row <= 0 || row >= rows) return;
    sgOperatorExpressionGrid->removeRow(row);
    // The grid ends in an empty row in which the next operation is entered. With rows 1 and 2
    // filled and row 3 empty, deleting row 3 makes the filled row 2 the last one, and a new row 3
    // is added. Deleting row 2 moves the empty row up and nothing is added. A row counts as empty
    // when the kinds in columns 1 and 4 are.
    const int last = sgOperatorExpressionGrid->rowCount() - 1;
    if (last >= 1 && !(Cell(last, 1).empty() && Cell(last, 4).empty())) {
        sgOperatorExpressionGrid->setRowCount(last + 2);
        for (int c = 0; c < 10; ++c) Set_Cell(last + 1, c, pr_mode::Empty_Grid_Row()[size_t(c)]);
    }
}

void TPrMode_F::btnDeleteAItemClick()
{
    // With fewer than three rows there is the caption row and at most one row for entry, which has
    // to stay.
    if (sgOperatorExpressionGrid->rowCount() < 3) return;
    DeleteOperatorRow(nExprRow);
    GuiToStatements();
    // Shows the statement as it is stored. If the rebuild was refused, this brings the deleted row
    // back, so that grid and statement agree again.
    DisplayStatement(0);
}

void TPrMode_F::sgOperatorExpressionGridRowMoved(int from, int to)
{
    try {
        // The last row is the empty one and not an operation, so the operations occupy rows 1 to
        // last - 1.
        const int last = sgOperatorExpressionGrid->rowCount() - 1;
        if (from <= 0 || to <= 0) return;   // the header row stays
        nExprRow = to;
        // A row dropped on or below the empty row goes to the last operation. With 5 rows last is
        // 4, and dragging row 1 to 4 gives to = 3, that is MoveOperation(0, 2). In a grid without
        // operations to becomes 0 and the next test ends the call.
        if (to >= last) nExprRow = to = last - 1;
        // The empty row dragged elsewhere stays the last row.
        if (from >= last || to < 1 || from == to) return;
        {
            DEVICE_APP& dev = Need_Dev();
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            KvrStatement* st = ds && ds->mptr_PrStatements ? ds->mptr_PrStatements->GetStatement(nPathNo, false) : nullptr;
            // The operations are counted from 0 and the grid rows from 1, hence the minus 1 on
            // both. A refused move ends here, before anything is compiled. The grid still shows
            // the old order, as the header was put back before the call.
            if (!st || !st->MoveOperation(from - 1, to - 1)) return;
        }
        CompileStatementsAndMappingToPr();
        DisplayStatement(0);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::popExpressionMenuPopup()
{
    popMoveToSubItem->clear();
    // The targets are the operation rows without the empty last one: 5 rows offer 1 to 3. The
    // highlighted row is skipped, since moving it onto itself changes nothing.
    for (int i = 1; i <= sgOperatorExpressionGrid->rowCount() - 2; ++i) {
        if (i == nExprRow) continue;
        QAction* a = popMoveToSubItem->addAction(QString::number(i));
        // The row is captured by value, because i has moved on by the time an entry is chosen.
        connect(a, &QAction::triggered, this, [this, i] { popMoveToSubItemClick(i); });
    }
}

void TPrMode_F::popMoveToSubItemClick(int to) { sgOperatorExpressionGridRowMoved(nExprRow, to); }

// ---- condition ----

void TPrMode_F::cmbIfOpATypeChange()
{
    // The fields get start values here without a rebuild. The caller runs StatementChange
    // afterwards, when the flag has its former value again.
    Busy busy(bStatementUIBusy);
    const QString kind = cmbIfOpAType->currentText();
    cmbIfPt->setVisible(kind == "Px.xxx");
    cmbIfPv->setVisible(kind == "Px.xxx");
    cmbIfMonitorIndex->setVisible(kind == "Mon[*]");
    if (kind == "Px.xxx") {
        cmbIfPt->setCurrentIndex(0);
        cmbIfPv->clear();
        int capacity = 0;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            const CParaM_MUnit* unit = guard && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
            capacity = unit ? unit->Get_Group_Capacity_by_Index(0) : 0;
        }
        for (int i = 0; i < capacity; ++i) cmbIfPv->addItem(QString::number(i));
        cmbIfPv->setCurrentIndex(0);
        // The parameter's address is kept in the plain text field, which the rebuild reads; the
        // two boxes are just a way to enter it. The start value for a group with parameters is
        // "P0.0".
        txtIfOpA->setText(cmbIfPt->currentText() + "." + cmbIfPv->currentText());
    } else {
        txtIfOpA->setText("0");
        if (kind == "Mon[*]") cmbIfMonitorIndex->setEditText("0");
    }
}

void TPrMode_F::cmbIfPtPvChange()
{
    // setText does not emit textEdited, so the rebuild has to be started by the call below.
    txtIfOpA->setText(cmbIfPt->currentText() + "." + QString::number(cmbIfPv->currentText().toInt()));
    StatementChange(cmbIfPv);
}

void TPrMode_F::cmbIfMonitorIndexChange()
{
    const std::string text = cmbIfMonitorIndex->currentText().toStdString();
    // An unknown monitor item leaves the field at its last value, and the rebuild below then works
    // with that value.
    if (StatementComment("Mon[*]", text)) txtIfOpA->setText(q(text));
    StatementChange(cmbIfMonitorIndex);
}

void TPrMode_F::StatementChange(QObject* sender)
{
    // DisplayStatement and the two buttons fill this panel themselves, and their own changes must
    // not be checked and compiled halfway.
    if (bStatementUIBusy) return;
    try {
        int data = 0, user = 0;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (guard && ds && ds->mptr_PrStatements)
                data = ds->mptr_PrStatements->Get_Data_Array_Size(), user = ds->mptr_PrStatements->Get_User_Array_Size();
        }
        // Both operands are checked whichever one was edited, because the rebuild reads them
        // together. If one is still being typed, the function ends without a rebuild and the
        // stored condition stays in force. A changed value is put into its field first, so that
        // the rebuild reads the corrected text.
        for (auto [kind, edit] : {std::pair{cmbIfOpAType, txtIfOpA}, std::pair{cmbIfOpBType, txtIfOpB}}) {
            const auto c = pr_mode::Check_Condition_Value(kind->currentText().toStdString(), edit->text().toStdString(),
                                                          data, user);
            if (c.typing) return;
            if (c.changed) edit->setText(q(c.text));
        }
        GuiToStatements();
        QComboBox* kind = sender == txtIfOpB ? cmbIfOpBType : cmbIfOpAType;
        QLineEdit* edit = sender == txtIfOpB ? txtIfOpB : txtIfOpA;
        const QString k = kind->currentText();
        if (k == "Constant" || k == "Arr[*]" || k == "User[*]") StatementComment(k.toStdString(), edit->text().toStdString());
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::btnStatementIfNextClick()
{
    {
        // The flag holds for this block alone. It has to be back before GuiToStatements, which
        // would otherwise return without doing anything.
        Busy busy(bStatementUIBusy);
        cmbIfOpAType->setEditText("Constant");
        cmbIfOpBType->setEditText("Constant");
        cmbCompareOperator->setCurrentIndex(cmbCompareOperator->findText("=="));
        // Both branches get the same target entry, so the path goes on the same way whatever the
        // comparison yields. The comparison itself is 0 == 0, which holds in any case; it is there
        // to give the condition two complete operands.
        cmbIfTrueGotoPr->setCurrentIndex(1);
        cmbIfFalseGotoPr->setCurrentIndex(1);
        txtIfOpB->setText("0");
        txtIfOpA->setText("0");
        cmbIfPt->hide(), cmbIfPv->hide(), cmbIfMonitorIndex->hide();
    }
    GuiToStatements();
}

void TPrMode_F::btnStatementIfStopClick()
{
    {
        Busy busy(bStatementUIBusy);
        // Empty kinds and selections make the condition texts empty, and with these
        // GuiToStatements rebuilds the statement. The values in txtIfOpA and txtIfOpB stay as they
        // are.
        cmbIfOpAType->setEditText("");
        cmbIfOpBType->setEditText("");
        cmbCompareOperator->setCurrentIndex(-1);
        cmbIfTrueGotoPr->setCurrentIndex(-1);
        cmbIfFalseGotoPr->setCurrentIndex(-1);
    }
    GuiToStatements();
}

// ---- statement panel ----

void TPrMode_F::cmbStatementIndexChange()
{
    try {
        // The entries are named by Fill_Statement_Lists, so dropping the S leaves the number:
        // "S12" gives 12.
        const int n = cmbStatementIndex->currentText().mid(1).toInt();
        bool moved = false;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (guard && ds && ds->mptr_PrStatements) moved = ds->mptr_PrStatements->ChangeStatementIndex(nPathNo, n);
        }
        // Reads the statement again after a successful change, so that the lists and the address,
        // length and time fields fit the new position.
        if (moved) DisplayStatement(0);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::btnCopyFromStatementIndexClick()
{
    try {
        // Positions in the two lists serve as statement numbers, as both were filled in order from
        // S0. The target is the statement selected for the path shown, and without a source or a
        // target there is nothing to copy.
        const int from = cmbCopyFromStatementIndex->currentIndex(), to = cmbStatementIndex->currentIndex();
        if (from < 0 || to < 0) return;
        {
            CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            // The guard's block ends after the copy, since CompileStatementsAndMappingToPr takes a
            // guard of its own. A refused copy returns before compile and display.
            if (!ds || !ds->mptr_PrStatements || !ds->mptr_PrStatements->CopyStatement(from, to)) return;
        }
        CompileStatementsAndMappingToPr();
        DisplayStatement(0);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::txtStatementCommentChange()
{
    try {
        CParaM_Worker* ds = Need_Dev().Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        KvrStatement* st = guard && ds && ds->mptr_PrStatements ? ds->mptr_PrStatements->GetStatement(nPathNo, false) : nullptr;
        // The comment goes straight into the statement under the guard, without a rebuild, because
        // it does not affect the compiled code. A path without a statement has no place for it,
        // and the text is not stored.
        if (st) st->strDescription = txtStatementComment->text().toStdString();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}
