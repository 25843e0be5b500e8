// The option dialog's copy between axes: a small wizard in three panels. The user picks the
// source (the work area or a parameter file, loaded into the dialog's local copy by
// "Next"), then for every drive axis of the work area its source axis (a drop-down over
// the grid's second column) and its groups (the group list, written into the third).
#include "param/TParaM_Setting_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Action_Options.h"
#include "param/ParaM_Option_Fill.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Tags a new widget with its class and object name and returns the same pointer with its own type,
// so a member can be created, named and assigned in one expression. It takes no ownership: the Qt
// parent keeps the widget, and a page built without a parent gets one when the stack takes it in.
template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

constexpr const char* Busy_Text = CParaM_DS_Guard::Busy_Text;

// The grid's column widths, without their lines (the grid adds one line to each).
constexpr int Col_Widths[3] = {100, 100, 200};

// A cell that never got an item, or lost it through clearContents(), reads as an empty string. For
// the groups column that matters, because all_groups_cell() takes empty text as all groups.
QString cell(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

// Creates the item on first use and reuses it afterwards; the table owns what setItem() receives,
// so nothing here has to be freed.
void set_cell(QTableWidget* g, int row, int col, const QString& text)
{
    QTableWidgetItem* it = g->item(row, col);
    if (!it) g->setItem(row, col, it = new QTableWidgetItem);
    it->setText(text);
}

// The cell means every group: it holds "All", is the all-groups caption (whatever the
// language) or is empty.
bool all_groups_cell(const QString& text)
{
    // Blanks around the text don't count and the search for "All" is case-sensitive: " All " and a
    // cell of spaces both mean every group, while a list such as "A, B, " does not.
    const QString t = text.trimmed();
    return t.isEmpty() || t.contains("All") || t == TParaM_Setting_F::All_Groups_Caption().trimmed();
}

} // namespace

// Only builds and wires the widgets, and needs pgcSetType to exist. The rows of the grid come
// later from UI_Init_Copy_Grid(), and the entries of the drop-down from btnCpyNextClick().
void TParaM_Setting_F::Build_Copy_Pages()
{
    // The same-area copy page: never shown by an action, the home of the target-axis panel.
    tbsCpySet = make(new QWidget, "TTabSheet", "tbsCpySet");
    pgcSetType->addWidget(tbsCpySet);
    auto* same = new QVBoxLayout(tbsCpySet);
    same->addWidget(make(new QLabel("Axis Selection", tbsCpySet), "TLabel", "stCpyHeadAxSel"));
    palCopyAxSelection = make(new QWidget(tbsCpySet), "TPanel", "palCopyAxSelection");
    palCopyAxSelection->setMinimumHeight(360);
    stCpyHeadAx_Src = make(new QLabel("Source Axis", palCopyAxSelection), "TStaticText", "stCpyHeadAx_Src");
    stCpyHeadAx_Src->setGeometry(10, 10, 150, 20);
    lstbxCpySrcSta = make(new QListWidget(palCopyAxSelection), "TListBox", "lstbxCpySrcSta");
    lstbxCpySrcSta->setGeometry(10, 32, 150, 300);
    connect(lstbxCpySrcSta, &QListWidget::itemClicked, this, [this] { lstbxCpySrcStaClick(); });
    same->addWidget(palCopyAxSelection, 1);
    palWirteOpt1 = make(new QWidget(tbsCpySet), "TPanel", "palWirteOpt1");
    // pgcSetTypeChange() adds the write-to-device choice through this panel's layout(), which
    // would be null without this line.
    new QVBoxLayout(palWirteOpt1);
    same->addWidget(palWirteOpt1);

    // Copy between axes.
    tbsCpySet2 = make(new QWidget, "TTabSheet", "tbsCpySet2");
    pgcSetType->addWidget(tbsCpySet2);
    auto* lay = new QVBoxLayout(tbsCpySet2);

    catPalCpy_Opt1 = new Vcl_Category_Panel(tbsCpySet2, "catPalCpy_Opt1", QString::fromUtf8("選擇複製來源"));
    auto* p1 = new QVBoxLayout(catPalCpy_Opt1->Body());
    radgrpCpySrc = new Option_Radio_Group(catPalCpy_Opt1->Body(), "radgrpCpySrc", "",
                                       {QString::fromUtf8("目前工作區"), QString::fromUtf8("來自檔案")}, 0);
    radgrpCpySrc->on_click = [this] { radgrpCpySrcClick(); };
    palCpy = make(new QWidget(catPalCpy_Opt1->Body()), "TPanel", "palCpy");
    auto* file_row = new QHBoxLayout(palCpy);
    bbtnFile = make(new QPushButton("file...", palCpy), "TBitBtn", "bbtnFile");
    edCpyFile = make(new QLineEdit(palCpy), "TEdit", "edCpyFile");
    file_row->addWidget(bbtnFile);
    file_row->addWidget(edCpyFile, 1);
    // The choice above starts at index 0, the work area, so the file row stays hidden until
    // radgrpCpySrcClick() sees index 1.
    palCpy->hide();
    btnCpyNext = make(new QPushButton("Next", catPalCpy_Opt1->Body()), "TButton", "btnCpyNext");
    p1->addWidget(radgrpCpySrc);
    p1->addWidget(palCpy);
    p1->addWidget(btnCpyNext, 0, Qt::AlignRight);
    connect(bbtnFile, &QPushButton::clicked, this, [this] { bbtnFileClick(); });
    connect(btnCpyNext, &QPushButton::clicked, this, [this] { btnCpyNextClick(); });

    catPalCpy_Opt2 = new Vcl_Category_Panel(tbsCpySet2, "catPalCpy_Opt2", QString::fromUtf8("指定複製軸來源"));
    auto* p2 = new QVBoxLayout(catPalCpy_Opt2->Body());
    strgCopyFile = make(new QTableWidget(1, 3, catPalCpy_Opt2->Body()), "TStringGrid", "strgCopyFile");
    strgCopyFile->horizontalHeader()->hide();
    strgCopyFile->verticalHeader()->hide();
    strgCopyFile->setEditTriggers(QAbstractItemView::NoEditTriggers);
    strgCopyFile->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row 0 is the grid's fixed header row; a row's place includes its line.
    strgCopyFile->verticalHeader()->setMinimumSectionSize(1);
    // strgCopyFileSelectCell() computes the drop-down's position from the same row height plus
    // line width, so the two places must change together.
    strgCopyFile->verticalHeader()->setDefaultSectionSize(Copy_Grid_Row_Height + Copy_Grid_Line_Width);
    for (int c = 0; c < 3; ++c) strgCopyFile->setColumnWidth(c, Col_Widths[c] + Copy_Grid_Line_Width);
    // Being a child of the viewport, the drop-down is placed in the coordinates of the cells and
    // is clipped to the grid's visible area.
    cmbxCopyAxFile = make(new QComboBox(strgCopyFile->viewport()), "TComboBox", "cmbxCopyAxFile");
    cmbxCopyAxFile->hide();
    p2->addWidget(strgCopyFile);
    // Qt reports row before column, while the handler takes column before row; the lambda swaps
    // them.
    connect(strgCopyFile, &QTableWidget::cellClicked, this, [this](int row, int col) { strgCopyFileSelectCell(col, row); });
    // activated() comes only from a choice by the user. Setting the index in code while a row is
    // selected therefore doesn't write back into the grid.
    connect(cmbxCopyAxFile, &QComboBox::activated, this, [this] { cmbxCopyAxFileCloseUp(); });

    catPalCpy_Opt3 = new Vcl_Category_Panel(tbsCpySet2, "catPalCpy_Opt3", QString::fromUtf8("選擇複製群組"));
    auto* p3 = new QVBoxLayout(catPalCpy_Opt3->Body());
    cbxCpy_Sel_All_Grp = make(new QCheckBox("all group", catPalCpy_Opt3->Body()), "TCheckBox", "cbxCpy_Sel_All_Grp");
    chkbxCpyDetGrp = make(new QListWidget(catPalCpy_Opt3->Body()), "TCheckListBox", "chkbxCpyDetGrp");
    p3->addWidget(cbxCpy_Sel_All_Grp);
    p3->addWidget(chkbxCpyDetGrp);
    // toggled() also fires when code changes the box, and strgCopyFileSelectCell() relies on that
    // to have the group list checked or cleared.
    connect(cbxCpy_Sel_All_Grp, &QCheckBox::toggled, this, [this] { cbxCpy_Sel_All_GrpClick(); });
    connect(chkbxCpyDetGrp, &QListWidget::itemClicked, this, [this] { chkbxCpyDetGrpClick(); });

    palWirteOpt2 = make(new QWidget(tbsCpySet2), "TPanel", "palWirteOpt2");
    new QVBoxLayout(palWirteOpt2);
    // One radio group serves both copy pages. It starts here, and pgcSetTypeChange() moves it to
    // the bottom panel of the page shown.
    ragpCopyTarget = new Option_Radio_Group(palWirteOpt2, "ragpCopyTarget", QString::fromUtf8("是否同時寫入到裝置?"),
                                         {QString::fromUtf8("只複製不寫入裝置"), QString::fromUtf8("複製後並寫入到裝置")}, 0);
    palWirteOpt2->layout()->addWidget(ragpCopyTarget);

    lay->addWidget(catPalCpy_Opt1);
    lay->addWidget(catPalCpy_Opt2, 1);
    lay->addWidget(catPalCpy_Opt3, 1);
    lay->addWidget(palWirteOpt2);
    // Opening the second panel before a source is loaded shows a message and closes it again.
    catPalCpy_Opt2->on_expand = [this] { catPalCpy_Opt2Expand(); };
}

// Made on first use and then kept, so each later "Next" loads into the same object.
bool TParaM_Setting_F::Create_Local_Worker()
{
    if (!pLocalWorker) pLocalWorker = new CParaM_Worker();
    return true;
}

// Resets the grid to one row per drive axis of the work area plus the header: 4 axes give 5 rows,
// and grid row r belongs to axis r. Each axis starts with no source and all groups. A failure,
// such as a busy work area, is logged and returned as false.
bool TParaM_Setting_F::UI_Init_Copy_Grid()
{
    try {
        int32_t n = 0;
        {
            // The inner block gives the lock back as soon as the count is read, so the grid is
            // filled without holding it.
            CParaM_DS_Guard guard(pWorker);
            if (!guard) throw platform::app_error(Busy_Text);
            n = pWorker ? pWorker->Get_ParaUnit_DM_Size() : 0;
        }
        cmbxCopyAxFile->hide();
        strgCopyFile->clearContents();
        strgCopyFile->setColumnCount(3);
        strgCopyFile->setRowCount(n + 1);
        for (int c = 0; c < 3; ++c) strgCopyFile->setColumnWidth(c, Col_Widths[c] + Copy_Grid_Line_Width);
        set_cell(strgCopyFile, 0, 0, "DM");
        set_cell(strgCopyFile, 0, 1, "Copy source");
        set_cell(strgCopyFile, 0, 2, "Groups");
        const QString all = All_Groups_Caption();
        for (int r = 1; r <= n; ++r) {
            set_cell(strgCopyFile, r, 0, QString("DM Axis[%1]").arg(r));
            set_cell(strgCopyFile, r, 1, "N/A");
            set_cell(strgCopyFile, r, 2, all);
        }
        // Selects the source cell of the first axis, which also places the drop-down and sets
        // nCopyRow. With no axes row 1 doesn't exist and the call returns at once, leaving the
        // drop-down hidden.
        strgCopyFileSelectCell(1, 1);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Second);
        return false;
    }
}

void TParaM_Setting_F::radgrpCpySrcClick() { palCpy->setVisible(radgrpCpySrc->Item_Index() == 1); }

void TParaM_Setting_F::bbtnFileClick()
{
    try {
        const QString name = prompt().open_file_name(this, QString(), QString(), QString());
        // An empty name means nothing was picked, and the name entered before stays.
        if (!name.isEmpty()) edCpyFile->setText(name);
    } catch (...) {
    }
}

// Loads the chosen source into the local copy, refills the drop-down from it and moves on to the
// next two panels. If loading fails, the exception skips the rest: the drop-down keeps its old
// entries and the panels stay as they are.
void TParaM_Setting_F::btnCpyNextClick()
{
    try {
        Create_Local_Worker();
        if (radgrpCpySrc->Item_Index() == 1) {
            CParaM_Function function;
            if (!function.API_Load_Para_From_File(pLocalWorker, edCpyFile->text().toStdString()))
                throw platform::app_error(function.Get_Last_Error());
        } else {
            // Any action that reads the local copy runs on the work area and holds its lock.
            CParaM_DS_Guard guard(pWorker);
            if (!guard) throw platform::app_error(Busy_Text);
            if (!pWorker || !pLocalWorker->Copy_Whole(*pWorker))
                throw platform::app_error("Copy from the work area failed!");
        }
        cmbxCopyAxFile->clear();
        cmbxCopyAxFile->addItem(QString::fromStdString(IniCfg::Get_Caption("General", "NoAct", "N/A")));
        // The drop-down follows the axis count of the source, while the grid's rows follow the
        // work area, so the two counts can differ.
        const int32_t n = pLocalWorker->Get_ParaUnit_DM_Size();
        // Entry 0 is the no-action caption, so entry k is source axis k.
        for (int32_t k = 1; k <= n; ++k) cmbxCopyAxFile->addItem(QString("DM Axis[%1]").arg(k));
        cmbxCopyAxFile->setCurrentIndex(0);
        catPalCpy_Opt1->Collapse();
        // This must come after the load, because catPalCpy_Opt2Expand() closes the panel again as
        // long as no parameters are loaded.
        catPalCpy_Opt2->Expand();
        catPalCpy_Opt3->Expand();
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Open file failed! :") + e.what());
    }
}

void TParaM_Setting_F::catPalCpy_Opt2Expand()
{
    // The pointer is null until the first "Next", and a worker whose load failed may exist without
    // parameters, so both are tested.
    if (pLocalWorker && pLocalWorker->Is_Para_Loaded()) return;
    MyShowMessage("Please select the source and click the next!");
    catPalCpy_Opt2->Collapse();
}

// Makes a row the current one: puts the drop-down over its source cell, then brings the group
// controls in line with its groups cell. Clicks on the header row or the axis column are ignored.
void TParaM_Setting_F::strgCopyFileSelectCell(int col, int row)
{
    if (row < 1 || row >= strgCopyFile->rowCount() || (col != 1 && col != 2)) return;
    // The drop-down floats over the copy-source column of the row.
    const int top_row = std::max(1, strgCopyFile->rowAt(0));
    const int left = Col_Widths[0] + Copy_Grid_Line_Width;
    const int top = (Copy_Grid_Row_Height + Copy_Grid_Line_Width) * (row - top_row + 1);
    cmbxCopyAxFile->setGeometry(left, top, Col_Widths[1], Copy_Grid_Row_Height);
    cmbxCopyAxFile->show();
    // Has to be set before the group controls change, because their handlers write to the row held
    // here.
    nCopyRow = row;
    // UI_Init_Copy_Grid() writes a literal "N/A", while entry 0 carries a caption that may be
    // worded differently. Text that isn't found falls back to entry 0, so such a row still shows
    // no action.
    const int found = cmbxCopyAxFile->findText(cell(strgCopyFile, row, 1), Qt::MatchExactly);
    cmbxCopyAxFile->setCurrentIndex(found >= 0 ? found : 0);

    const QString groups = cell(strgCopyFile, row, 2);
    if (all_groups_cell(groups)) {
        // Checking the box runs its handler: every group checked, the cell rewritten.
        if (!cbxCpy_Sel_All_Grp->isChecked()) cbxCpy_Sel_All_Grp->setChecked(true);
        return;
    }
    // Both branches clear the whole list. Unchecking the box runs its handler through toggled(); a
    // box that is already unchecked sends no signal, so the handler is called directly.
    if (cbxCpy_Sel_All_Grp->isChecked()) cbxCpy_Sel_All_Grp->setChecked(false);
    else cbxCpy_Sel_All_GrpClick();
    bGroupClicksDetached = true;
    // Reverses the text built by chkbxCpyDetGrpClick(): "A, B, " splits into "A", "B" and a blank
    // last part, which is skipped. Each name checks the first list entry that contains it.
    for (const QString& raw : groups.split(',')) {
        const QString part = raw.trimmed();
        if (part.isEmpty()) continue;
        for (int i = 0; i < chkbxCpyDetGrp->count(); ++i)
            if (chkbxCpyDetGrp->item(i)->text().contains(part)) {
                chkbxCpyDetGrp->item(i)->setCheckState(Qt::Checked);
                break;
            }
    }
    bGroupClicksDetached = false;
}

void TParaM_Setting_F::cmbxCopyAxFileCloseUp()
{
    // nCopyRow may be unset or left from a longer grid, so it is checked against the present rows
    // before writing.
    if (nCopyRow >= 1 && nCopyRow < strgCopyFile->rowCount())
        set_cell(strgCopyFile, nCopyRow, 1, cmbxCopyAxFile->currentText());
}

// Copies the box's state to every group mark. Only checking writes the caption into the row;
// unchecking leaves the cell alone, so strgCopyFileSelectCell() can clear the marks without losing
// the row's groups.
void TParaM_Setting_F::cbxCpy_Sel_All_GrpClick()
{
    if (bAllGroupClickDetached) return;
    const bool on = cbxCpy_Sel_All_Grp->isChecked();
    Check_All(chkbxCpyDetGrp, on);
    if (on && nCopyRow >= 1 && nCopyRow < strgCopyFile->rowCount())
        set_cell(strgCopyFile, nCopyRow, 2, All_Groups_Caption());
}

// Rewrites the current row's groups cell from the marks, in list order and with ", " after each
// name. With no mark left the cell becomes empty, which all_groups_cell() reads as all groups.
void TParaM_Setting_F::chkbxCpyDetGrpClick()
{
    if (bGroupClicksDetached) return;
    QString text;
    for (int i = 0; i < chkbxCpyDetGrp->count(); ++i) {
        if (chkbxCpyDetGrp->item(i)->checkState() == Qt::Checked) {
            text += chkbxCpyDetGrp->item(i)->text() + ", ";
        } else if (cbxCpy_Sel_All_Grp->isChecked()) {
            // The other marks stay: the box alone is unchecked.
            bAllGroupClickDetached = true;
            cbxCpy_Sel_All_Grp->setChecked(false);
            bAllGroupClickDetached = false;
        }
    }
    if (nCopyRow >= 1 && nCopyRow < strgCopyFile->rowCount()) set_cell(strgCopyFile, nCopyRow, 2, text);
}

// Moves the shared write-to-device choice to the copy page now shown, so its setting carries over
// between the pages. Other pages, or a page that already holds it, need no change.
void TParaM_Setting_F::pgcSetTypeChange()
{
    QWidget* page = pgcSetType->currentWidget();
    QWidget* bottom = page == tbsCpySet2 ? palWirteOpt2 : page == tbsCpySet ? palWirteOpt1 : nullptr;
    if (!bottom || ragpCopyTarget->parentWidget() == bottom) return;
    // Adding the group to the other layout also gives it a new parent, which is what the test
    // above looks at on the next change.
    bottom->layout()->addWidget(ragpCopyTarget);
    ragpCopyTarget->setFixedHeight(std::max(bottom->height(), ragpCopyTarget->sizeHint().height()));
}

// Takes the state of the page into a plain input record and lets ParaM_Fill_Copy_Opt() turn it
// into the options. On failure the text is logged, shown and kept as the last message, and false
// tells the caller not to rely on rec.
bool TParaM_Setting_F::Get_Copy_Opt(CPARAM_COPY_AXIS_OPT& rec)
{
    try {
        ParaM_Copy_Page_Input in;
        in.write_to_drive = ragpCopyTarget->Item_Index() != 0;
        in.page_active = pgcSetType->currentWidget() == tbsCpySet2;
        in.from_work_area = radgrpCpySrc->Item_Index() == 0;
        in.all_groups_caption = All_Groups_Caption().toStdString();
        // The header row is left out, so in.rows[0] belongs to axis 1.
        for (int r = 1; r < strgCopyFile->rowCount(); ++r)
            in.rows.push_back({cell(strgCopyFile, r, 1).toStdString(), cell(strgCopyFile, r, 2).toStdString()});
        // The lock covers only the filling. An exception leaves the try block and releases it
        // before the handler opens its message box.
        CParaM_DS_Guard guard(pWorker);
        if (!guard) throw platform::app_error(Busy_Text);
        ParaM_Fill_Copy_Opt(in, pDevice, pWorker, pLocalWorker, rec);
        return true;
    } catch (const std::exception& e) {
        const std::string text = e.what();
        ErrMsg::Log_Err(404, text, ErrMsg::Name_At::Second);
        MyShowMessage("Open file failed! :" + text);
        ErrMsg::Last_Msg_Text = text;
        return false;
    }
}
