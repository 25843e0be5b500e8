// The data array page of the capture/compare window: the move/copy/swap tool on the
// grid's value texts, "Write Array" and the burn of the data array into the drive's
// EEPROM with its progress and time-out. Every address a tool request touches is checked
// against the array before any cell changes.
#include "Motion/TCapCmp_F.h"

#include "Motion/Capcmp_ds.h"
#include "app/App_Dialogs.h"
#include "app/IniCfg_Caption.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {
const char* const SECTION = "CapCmp_F";
std::string msg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }

// Accepts a whole decimal number with blanks around it. Empty, non-numeric or too large text
// throws with the caller's own message, so each caller decides what the user reads. Parsing into
// 64 bits first lets 2147483648 fail the range test instead of wrapping to a negative value.
int32_t to_int(const QString& text, const std::string& fail)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX) throw platform::app_error(fail);
    return int32_t(v);
}

QLineEdit* small_edit(QWidget* parent, const char* name, const char* text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}
QPushButton* small_button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// One program-wide guard: a burn tick of any window does not run inside another's.
bool burn_tick_running = false;
} // namespace

// Creates the move/copy/swap tool, the write and burn buttons, the progress bar and the burn
// timer, then wires them to their handlers. tsAry, sgDataAry, tcAxis and ToolBar1 must exist
// before the call, because they are used or connected here.
void TCapCmp_F::Build_Array_Page(QGridLayout* g)
{
    QWidget* page = tsAry;
    rgAction.box = new QGroupBox("Action", page);
    rgAction.box->setObjectName("rgAction");
    rgAction.group = new QButtonGroup(rgAction.box);
    auto* al = new QVBoxLayout(rgAction.box);
    // The order fixes the meaning of the action index: the handlers test 0 for Move and 1 for Copy
    // and take what remains as Swap. A new entry in between would change what the existing buttons
    // do.
    const char* items[] = {"Move", "Copy", "Swap"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(items[i], rgAction.box);
        rgAction.group->addButton(b, i);
        al->addWidget(b);
    }
    rgAction.set_index(0);
    g->addWidget(rgAction.box, 1, 2, 3, 1);
    auto* src = new QGroupBox("source", page);
    auto* sl = new QGridLayout(src);
    sl->addWidget(new QLabel("Start", src), 0, 0);
    sl->addWidget(edSrcS = small_edit(src, "edSrcS", "3"), 0, 1);
    sl->addWidget(new QLabel("end", src), 1, 0);
    sl->addWidget(edSrcE = small_edit(src, "edSrcE", "8"), 1, 1);
    g->addWidget(src, 5, 0);
    gbDet = new QGroupBox("destination", page);
    gbDet->setObjectName("gbDet");
    auto* dl = new QGridLayout(gbDet);
    dl->addWidget(new QLabel("Start", gbDet), 0, 0);
    dl->addWidget(edDetS = small_edit(gbDet, "edDetS", "13"), 0, 1);
    dl->addWidget(new QLabel("end", gbDet), 1, 0);
    dl->addWidget(edDetE = small_edit(gbDet, "edDetE", "18"), 1, 1);
    g->addWidget(gbDet, 5, 1);
    g->addWidget(edN = small_edit(page, "edN", "1"), 6, 0);
    g->addWidget(bbUp = small_button(page, "bbUp", "Up"), 6, 1);
    g->addWidget(bbDown = small_button(page, "bbDown", "Down"), 6, 2);
    g->addWidget(bbOk = small_button(page, "bbOk", "Ok"), 7, 0);
    g->addWidget(bbDownAry = small_button(page, "bbDownAry", "Write Array"), 7, 1);
    g->addWidget(bbBurnToROM = small_button(page, "bbBurnToROM", "Burn to  EEPROM"), 7, 2);
    g->addWidget(bbReflashAry = small_button(page, "bbReflashAry", "Reflah"), 8, 0);
    // "Reflash Data Array" has no action: kept as the form has it.
    g->addWidget(bbReadAry = small_button(page, "bbReadAry", "Reflash Data Array   "), 8, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->hide();
    ToolBar1->addWidget(ProgressBar1);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    // The timer is only prepared here. bbBurnToROMClick starts it, and Timer2Timer stops it once
    // the burn has ended or timed out.
    Timer2->setInterval(800);

    connect(rgAction.group, &QButtonGroup::idClicked, this, [this] { rgActionClick(); });
    connect(bbUp, &QPushButton::clicked, this, [this] { bbUpClick(); });
    connect(bbDown, &QPushButton::clicked, this, [this] { bbDownClick(); });
    connect(bbOk, &QPushButton::clicked, this, [this] { bbOkClick(); });
    connect(bbDownAry, &QPushButton::clicked, this, [this] { bbDownAryClick(); });
    connect(bbBurnToROM, &QPushButton::clicked, this, [this] { bbBurnToROMClick(); });
    connect(bbReflashAry, &QPushButton::clicked, this, [this] { bbReflashAryClick(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    connect(tcAxis, &QTabBar::currentChanged, this, [this] { tcAxisChange(); });
    connect(sgDataAry, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { sgDataArySelectCell(row, col); });
    // Qt delivers key events to the table itself but mouse events to its viewport, so the window's
    // filter has to sit on both to see the two kinds.
    sgDataAry->installEventFilter(this);
    sgDataAry->viewport()->installEventFilter(this);
    // The radio group was set to Move before its signal was connected, and idClicked fires on user
    // clicks only. The handler is therefore called by hand, so that the visible controls match the
    // first choice.
    rgActionClick();
}

void TCapCmp_F::sgDataArySelectCell(int row, int col)
{
    // A value cell chosen with the keyboard opens for editing as soon as a key is typed;
    // one clicked with the mouse is only selected.
    const auto typing = QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::DoubleClicked;
    // Row 0 holds no address and column 1 holds the values, so address 0 sits in row 1. The
    // position is remembered for sgDataAryKeyUp, which looks at bEditCell to know whether nEditRow
    // belongs to a value cell.
    if (row > 0 && col == 1) {
        nEditRow = row;
        nEditCol = col;
        bEditCell = true;
        sgDataAry->setEditTriggers(bGridMouseDown ? QAbstractItemView::NoEditTriggers : typing);
    } else {
        sgDataAry->setEditTriggers(bGridMouseDown ? typing : QAbstractItemView::NoEditTriggers);
        bEditCell = false;
    }
}

// Puts an asterisk behind the address label of the row being edited: row 4 holds address 3 and
// becomes "[003]*". The row is compared with the current row count because the table may have
// become shorter since the cell was selected.
void TCapCmp_F::sgDataAryKeyUp()
{
    if (!bEditCell || nEditRow < 1 || nEditRow >= sgDataAry->rowCount()) return;
    char t[24];
    std::snprintf(t, sizeof t, "[%03d]*", nEditRow - 1);
    if (QTableWidgetItem* it = sgDataAry->item(nEditRow, 0)) it->setText(t);
}

// Scrolls the grid so that the start address typed for one run stands at the top. Numbers 1 to 3
// pick their own edit and any other number picks edPP5107. Address 12 brings up row 13, and -1
// still reaches the heading row 0.
void TCapCmp_F::bbGoClick(int which)
{
    try {
        const QLineEdit* e = which == 1 ? edPP536 : which == 2 ? edPP556 : which == 3 ? edPP581 : edPP5107;
        const int32_t s = to_int(e->text(), "'" + e->text().toStdString() + "' is not a valid integer value");
        if (s + 1 >= 0 && s + 1 < sgDataAry->rowCount())
            sgDataAry->scrollTo(sgDataAry->model()->index(s + 1, 0), QAbstractItemView::PositionAtTop);
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

void TCapCmp_F::tcAxisChange()
{
    // Qt does not support exceptions that leave a slot, so the handler ends them here. An ordinary
    // false from ShowDataArray goes to the status line, while an exception gets a message box.
    try {
        if (!ShowDataArray(true)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Returns silently when the device accepts the value for this P5 parameter, otherwise throws a
// text with the parameter name and the permitted range. Callers can thus line up their checks
// ahead of the first write and need no result test.
void TCapCmp_F::Check_Para_Range(int axis, int index, int64_t value) const
{
    if (pDev->PARA_Check_Value_In_Range_Sync_DS(pWorker->Axis_Ref(axis), 5, index, value)) return;
    char name[16];
    std::snprintf(name, sizeof name, "P5-%02d", index);
    throw platform::app_error(std::string(name) + " " + msg(11, "Out of range!") + " (" +
                              pDev->PARA_Get_Value_Range_Text(pWorker->Axis_Ref(axis), 5, index) + ")");
}

// Takes the start addresses and counts from the field list to the drive. It checks the connection
// and the axis, parses and checks the fields, writes them one after another with the worker's copy
// following, reads the runs back and finally repaints the grid marks.
void TCapCmp_F::bbWriteAryClick()
{
    try {
        Go_On_Line();
        Show_Info(1, msg(31, "Downloading!  Please wait ....."));
        if (pDev->SW_CAPCMP_NODE == 0)
            throw platform::app_error(
                IniCfg::Get_Msg("IniCfg::LoadMessage", 2, "Don't support CAP/CMP for the connected device!"));
        const int a = tcAxis->currentIndex();
        // A tab bar without tabs reports index -1. The index goes straight into the worker's
        // parameter arrays below, so it has to be proved within nAxis first.
        if (a < 0 || a >= pWorker->nAxis) throw platform::app_error("The axis is not held!");
        const bool cmp = pDev->Is_Support_Compare(), ecam = pWorker->Is_ECAM_In_Use();
        // Every text is read and checked before the first write: a refused one writes nothing.
        struct Field {
            QLineEdit* edit;
            int index;
            bool count;
            int32_t value = 0;
        };
        // Only the fields the device can use are collected. The compare and E-CAM edits are not
        // even parsed when their function is absent, so a stray text in them cannot block the
        // capture values.
        std::vector<Field> fields = {{edPP536, 36, false}, {edPP538, 38, true}};
        if (cmp) fields.insert(fields.end(), {{edPP556, 56, false}, {edPP558, 58, true}});
        if (ecam) fields.insert(fields.end(), {{edPP581, 81, false}, {edPP582, 82, false}});
        for (Field& f : fields) {
            char name[16];
            std::snprintf(name, sizeof name, "P5-%02d", f.index);
            f.value = to_int(f.edit->text(), std::string(name) + ": '" + f.edit->text().toStdString() +
                                                 "' is not a valid integer value");
            // A count has to satisfy the worker's own limit as well as the device's range. Start
            // addresses skip this test and rely on Check_Para_Range alone.
            if (f.count && (f.value < 0 || f.value > CCAPCMP_WORKER::kMaxValues))
                throw platform::app_error(std::string(name) + " " + msg(11, "Out of range!") + " (0~" +
                                          std::to_string(CCAPCMP_WORKER::kMaxValues) + ")");
            Check_Para_Range(a, f.index, f.value);
        }
        // An index that was not collected yields 0. The writes below avoid that case by asking for
        // the compare and E-CAM values under the same cmp and ecam flags that added them to the
        // list.
        auto value = [&](int index) {
            for (const Field& f : fields)
                if (f.index == index) return f.value;
            return 0;
        };
        std::string report;
        // The result text is taken from Last_Msg_Text straight after the write, since that text is
        // shared and a later call can replace it. The lines gathered in report are shown together
        // at the end.
        auto write = [&](int index) {
            Write_Para_Text(a, 5, index, std::to_string(value(index)));
            report += ErrMsg::Last_Msg_Text.get_own() + "\n";
        };
        write(36);
        pWorker->Cap1Para[a][0] = value(36);
        write(38);
        pWorker->Cap1Para[a][2] = value(38);
        // The run is read back only after both its address and its count have been written, so the
        // read uses the new pair. The prefix "(1)" tells a failed capture read from a failed
        // compare read, which gets "(2)".
        if (!pWorker->Read_CAP(3, true)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
        if (cmp) {
            write(56);
            pWorker->CmpPara[a][0] = value(56);
            write(58);
            pWorker->CmpPara[a][2] = value(58);
            if (!pWorker->Read_CMP(3, true)) throw platform::app_error("(2)" + ErrMsg::Last_Msg_Text.get_own());
        }
        if (ecam) {
            write(81);
            // The E-CAM pair uses slots 0 and 1. The capture and compare pairs use slots 0 and 2,
            // because slot 1 there belongs to P5-37 or P5-57 and slot 3 to the mode word.
            pWorker->EcamPara[a][0] = value(81);
            write(82);
            pWorker->EcamPara[a][1] = value(82);
        }
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        Mark_Overlaps();   // the colours and marks follow the new runs
        Show_Info(1, report);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
        Show_Info(2, e.what());
    }
}

// The page's field list: the items of its one category, each value edit level with its
// item, the Go buttons beside the start addresses. Each pair of edits has the colour of its
// run in the grid.
void TCapCmp_F::Build_Array_Fields(QGridLayout* g)
{
    cbAry = new QTreeWidget(tsAry);
    cbAry->setObjectName("cbAry");
    vcl::tag(cbAry, "TCategoryButtons", "cbAry");
    cbAry->setColumnCount(3);
    cbAry->setHeaderHidden(true);
    cbAry->setRootIsDecorated(false);
    cbAry->setSelectionMode(QAbstractItemView::NoSelection);
    auto* cat = new QTreeWidgetItem(cbAry, {"Data Array"});
    // The position in this list is the item number that field() and go() receive below: "P5-36 CAM
    // ADR" is 5 and "P5-56 CMP ADR" is 8. The blank entries count too, so inserting or removing
    // one moves each later edit and button to another row.
    const char* items[17] = {"P5-10 Data Array No", "P5-11 Array Adr W/R", "P5-12 AYD0", "P5-13 AYD1", "",
                             "P5-36 CAM ADR",       "P5-38 CAM No",        "",           "P5-56 CMP ADR",
                             "P5-58 CMP No",        "",                    "P5-81 E-CAM ADR", "P5-82 E-CAM No ",
                             "",                    "",                    "",           ""};
    for (const char* t : items) new QTreeWidgetItem(cat, {t});
    cbAry->expandAll();
    // Takes the member by reference and fills it in. The edit first has the tree as parent and is
    // then moved into the holder by the layout, and setItemWidget hands the holder over to the
    // tree, so nothing here needs deleting.
    auto field = [&](QLineEdit*& e, const char* name, int item, const char* colour) {
        e = new QLineEdit(cbAry);
        e->setObjectName(name);
        vcl::tag(e, "TEdit", name);
        if (colour) e->setStyleSheet(QString("QLineEdit { background: %1; }").arg(colour));
        // The list shows and hides its item widgets as they scroll; the edit inside keeps
        // its own visibility.
        auto* holder = new QWidget(cbAry);
        auto* lay = new QHBoxLayout(holder);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(e);
        cbAry->setItemWidget(Ary_Item(item), 1, holder);
    };
    field(edPP510, "edPP510", 0, nullptr);
    field(edPP511, "edPP511", 1, nullptr);
    field(edPP512, "edPP512", 2, nullptr);
    field(edPP513, "edPP513", 3, nullptr);
    for (QLineEdit* e : {edPP510, edPP511, edPP512, edPP513}) e->setEnabled(false);   // display only
    field(edPP536, "edPP536", 5, "rgb(220,222,135)");
    field(edPP538, "edPP538", 6, "rgb(220,222,135)");
    field(edPP556, "edPP556", 8, "rgb(209,217,187)");
    field(edPP558, "edPP558", 9, "rgb(209,217,187)");
    field(edPP581, "edPP581", 11, "rgb(202,206,244)");
    field(edPP582, "edPP582", 12, "rgb(202,206,244)");
    field(edPP5107, "edPP5107", 14, "rgb(228,215,165)");
    field(edPP5109, "edPP5109", 15, "rgb(228,215,165)");
    // Places a button in column 2 of the item. The number is captured by value, because the click
    // arrives long after this lambda has returned, and it must agree with the numbering that
    // bbGoClick tests.
    auto go = [&](QPushButton*& b, const char* name, int item, int which) {
        b = new QPushButton("Go", cbAry);
        b->setObjectName(name);
        vcl::tag(b, "TBitBtn", name);
        auto* holder = new QWidget(cbAry);
        auto* lay = new QHBoxLayout(holder);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(b);
        cbAry->setItemWidget(Ary_Item(item), 2, holder);
        connect(b, &QPushButton::clicked, this, [this, which] { bbGoClick(which); });
    };
    go(bbGo1, "bbGo1", 5, 1);
    go(bbGo2, "bbGo2", 8, 2);
    go(bbGo3, "bbGo3", 11, 3);
    go(bbGo4, "bbGo4", 14, 4);
    // The list always stays open.
    connect(cbAry, &QTreeWidget::itemCollapsed, cbAry, [this](QTreeWidgetItem* it) { cbAry->expandItem(it); });
    g->addWidget(cbAry, 1, 0, 3, 2);
    bbWriteAry = new QPushButton("Write To Data Array", tsAry);
    bbWriteAry->setObjectName("bbWriteAry");
    vcl::tag(bbWriteAry, "TBitBtn", "bbWriteAry");
    g->addWidget(bbWriteAry, 8, 2);
    connect(bbWriteAry, &QPushButton::clicked, this, [this] { bbWriteAryClick(); });
}

// Counts from 0 within the single category, blank entries included. Qt returns null for a position
// past the last child, so the callers must stay within the list built in Build_Array_Fields.
QTreeWidgetItem* TCapCmp_F::Ary_Item(int i) const { return cbAry->topLevelItem(0)->child(i); }

// The heading row does not count as an address. A table without rows gives 0 instead of -1, and
// for a size of 0 check_range then refuses address 0 as well.
int TCapCmp_F::Array_Size() const { return std::max(0, sgDataAry->rowCount() - 1); }

// A cell that never received an item reads as an empty string. The tool carries such empties along
// like other texts, but bbDownAryClick refuses them when the array is written.
std::string TCapCmp_F::Cell_Text(int address) const
{
    const QTableWidgetItem* it = sgDataAry->item(address + 1, 1);
    return it ? it->text().toStdString() : std::string();
}

// Creates the item on demand and gives it to the table, which owns it from then on. There is no
// range test here, so the address has to be checked by the caller.
void TCapCmp_F::Set_Cell_Text(int address, const std::string& text)
{
    QTableWidgetItem* it = sgDataAry->item(address + 1, 1);
    if (!it) sgDataAry->setItem(address + 1, 1, it = new QTableWidgetItem);
    it->setText(QString::fromStdString(text));
}

// Move works with a distance and the Up and Down buttons, while Copy and Swap need a destination
// and Ok. The source edits stay visible for all three actions.
void TCapCmp_F::rgActionClick()
{
    const bool move = rgAction.index() == 0;
    gbDet->setVisible(!move);
    bbOk->setVisible(!move);
    edN->setVisible(move);
    bbUp->setVisible(move);
    bbDown->setVisible(move);
}

namespace {
// Refuses a run of addresses that leaves 0..n - 1.
void check_range(int64_t lo, int64_t hi, int n)
{
    // The lower end is compared with 0 only and the upper end with n - 1 only, so the caller has
    // to rule out a reversed run. With n = 1000 the run 990 to 999 passes and 995 to 1000 throws.
    // The 64-bit arguments let a sum of two typed numbers arrive without wrapping.
    if (lo < 0 || hi > int64_t(n) - 1)
        throw platform::app_error(msg(11, "Out of range!") + " (0~" + std::to_string(n - 1) + ")");
}
} // namespace

// Moves the source run n addresses down the numbering and shifts the cells it passes to the other
// side, so no text is lost. With start 3, end 8 and n = 1, the text of address 2 goes to 8 and the
// old texts of 3 to 8 go to 2 to 7.
void TCapCmp_F::bbUpClick()
{
    try {
        if (rgAction.index() != 0) return;
        const int32_t n = to_int(edN->text(), "Error!"), s = to_int(edSrcS->text(), "Error!"),
                      e = to_int(edSrcE->text(), "Error!");
        const int64_t count = int64_t(e) - s + 1;
        if (count < 1) return;
        if (n < 0) check_range(0, -1, Array_Size());   // a negative shift is no move
        check_range(int64_t(s) - n, e, Array_Size());
        std::vector<std::string> kept;
        for (int32_t a = s; a <= e; ++a) kept.push_back(Cell_Text(a));
        // The passed cells move to higher addresses, so the loop starts at the top. When n is
        // larger than the run, a target may itself be one of the passed cells, and this order has
        // read it before it is overwritten.
        for (int32_t j = 0; j < n; ++j) Set_Cell_Text(e - j, Cell_Text(s - 1 - j));
        for (int64_t k = 0; k < count; ++k) Set_Cell_Text(int(s - n + k), kept[size_t(k)]);
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

// The mirror of bbUpClick. With start 3, end 8 and n = 1, the text of address 9 goes to 3 and the
// old texts of 3 to 8 go to 4 to 9.
void TCapCmp_F::bbDownClick()
{
    try {
        if (rgAction.index() != 0) return;
        const int32_t n = to_int(edN->text(), "Error!"), s = to_int(edSrcS->text(), "Error!"),
                      e = to_int(edSrcE->text(), "Error!");
        const int64_t count = int64_t(e) - s + 1;
        if (count < 1) return;
        if (n < 0) check_range(0, -1, Array_Size());
        check_range(s, int64_t(e) + n, Array_Size());
        std::vector<std::string> kept;
        for (int32_t a = s; a <= e; ++a) kept.push_back(Cell_Text(a));
        // Here the passed cells move to lower addresses, so the loop has to run upwards for the
        // same reason that it runs downwards in bbUpClick.
        for (int32_t i = 0; i < n; ++i) Set_Cell_Text(s + i, Cell_Text(e + 1 + i));
        for (int64_t i = 0; i < count; ++i) Set_Cell_Text(int(s + n + i), kept[size_t(i)]);
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

void TCapCmp_F::bbOkClick()
{
    try {
        const int32_t ss = to_int(edSrcS->text(), "Source Start Input Error!");
        const int32_t se = to_int(edSrcE->text(), "Source End Input Error!");
        const int32_t ds = to_int(edDetS->text(), "Destination Start Input Error!");
        const int32_t de = to_int(edDetE->text(), "Destination End Input Error!");
        const int action = rgAction.index();
        if (action == 0) return;
        // The lengths are compared in 64 bits, since the difference of two typed 32-bit numbers
        // can overflow. The preset values agree: 8 - 3 and 18 - 13 are both 5, which stands for
        // six cells.
        if (int64_t(se) - ss != int64_t(de) - ds)
            throw platform::app_error("The range of source and destination  are not the same!");
        if (se < ss) return;
        check_range(ss, se, Array_Size());
        check_range(ds, de, Array_Size());
        if (action == 1) {
            for (int32_t i = 0; i <= se - ss; ++i) Set_Cell_Text(ds + i, Cell_Text(ss + i));
        } else {
            // The source texts are set aside because the loop overwrites a source cell before its
            // old text is put into the destination.
            std::vector<std::string> kept;
            for (int32_t a = ss; a <= se; ++a) kept.push_back(Cell_Text(a));
            for (int32_t i = 0; i <= se - ss; ++i) {
                Set_Cell_Text(ss + i, Cell_Text(ds + i));
                Set_Cell_Text(ds + i, kept[size_t(i)]);
            }
        }
    } catch (const std::exception& ex) {
        MyShowMessage(ex.what(), "");
    }
}

// Converts the value texts into the worker's array and hands the whole array over in one call. A
// cell that is no valid number throws inside the loop, so Write_Data_Array is not reached.
void TCapCmp_F::bbDownAryClick()
{
    try {
        Go_On_Line();
        Show_Info(1, msg(31, "Downloading!  Please wait ....."));
        // The grid and the worker's array may differ in length. The smaller size keeps the loop
        // within both.
        const int n = std::min<int>(Array_Size(), int(pWorker->pDataArray.size()));
        for (int i = 0; i < n; ++i) {
            const QString t = QString::fromStdString(Cell_Text(i));
            bool ok = false;
            const qlonglong v = t.toLongLong(&ok, 10);
            // Stricter than to_int: a blank before or after the number is refused, so " 12" fails
            // here. The test for empty text has to stay ahead of front() and back(), which need at
            // least one character.
            if (!ok || t.isEmpty() || t.front().isSpace() || t.back().isSpace() || v < INT32_MIN || v > INT32_MAX)
                throw platform::app_error(msg(35, "Data Array Input Error!"));
            pWorker->pDataArray[size_t(i)] = int32_t(v);
        }
        if (!pWorker->Write_Data_Array()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(10, "Write OK!"));
    } catch (const std::exception& e) {
        const std::string text = msg(34, "Wirte Failed!") + " \n" + e.what();
        ErrMsg::Last_Msg_Text = text;
        MyShowMessage(text, "");
        Show_Info(2, text);
    }
}

// Asks first, starts the burn and returns at once. The rest happens in Timer2Timer, which moves
// the bar, polls the drive and enables the window again.
void TCapCmp_F::bbBurnToROMClick()
{
    try {
        const auto r = prompt().message_box(this, QMessageBox::Question, App_Title(),
                                            QString::fromStdString(msg(48, "Burn table data?")),
                                            QMessageBox::Yes | QMessageBox::No);
        if (r != QMessageBox::Yes) return;
        if (!pWorker->Burn_Data_Array()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        tmBurnStart = platform::tick_count();
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // Has to be cleared before the timer starts. A flag left from an earlier burn would make
        // the first tick announce success.
        bBurnDone = false;
        dwBurnStartTick = tmBurnStart;
        setEnabled(false);   // disabled for the whole burn, from its start
        Timer2->start();
    } catch (const std::exception& e) {
        MyShowMessage(msg(47, "Burn E-CAM table Failed!") + " : \n" + e.what(), "");
    }
}

void TCapCmp_F::Timer2Timer()
{
    if (burn_tick_running) return;
    burn_tick_running = true;
    // The destructor clears the guard on each way out, including the early return and a throw. A
    // guard left set would make later burn ticks return at once and leave the window disabled.
    struct Clear {
        ~Clear() { burn_tick_running = false; }
    } clear;
    try {
        const uint32_t now = platform::tick_count();
        // The unsigned difference stays right when the tick counter wraps: a start of 0xFFFFFF00
        // and a present value of 0x100 give 512. A burn that finishes on the last poll still
        // counts as done, because bBurnDone picks the message.
        if (now - tmBurnStart >= 15000 || bBurnDone) {
            ProgressBar1->setValue(ProgressBar1->maximum());
            Timer2->stop();
            ProgressBar1->hide();
            setEnabled(true);
            if (bBurnDone) MyShowMessage(msg(46, "Burn Data Array OK!"), "");
            else MyShowMessage(msg(47, "Burn Data Array Failed!") + " Time out=" + "1", "");
            return;
        }
        // Repeated on each tick because a failed read in the catch branch enables the window while
        // the timer keeps running.
        setEnabled(false);
        int v = ProgressBar1->value() + 6;
        // The bar does not know the real progress. It climbs by 6 to 84, then the next step of 90
        // is set back to 85, where it stays until the closing branch fills it.
        if (v > 88) v = 85;
        ProgressBar1->setValue(v);
        if (now - dwBurnStartTick > 4999) {
            int32_t answer = 0;
            if (!pDev->CMD_read_para(pWorker->Axis_Ref(0), 2, 8, answer))
                throw platform::app_error("Read Burn EEPROM result failed! : \n" + pDev->Get_Last_Error());
            // Another answer leaves the burn pending until the time-out. The flag alone does not
            // end anything here: the next tick sees it, stops the timer and shows the message.
            if (answer == 999) bBurnDone = true;
        }
    } catch (const std::exception& e) {
        // A failed read goes to the trace only and does not end the burn. The timer still runs, so
        // the next tick asks again until the time-out.
        setEnabled(true);
        ErrMsg::Log_Trace(e.what());
    }
}

// Reads the capture, compare and data arrays from the drive in that order and redraws the grid
// last, so the grid is drawn with fresh runs and values. The bracketed number before an error
// tells which read failed.
void TCapCmp_F::bbReflashAryClick()
{
    try {
        Go_On_Line();
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        // Protection only produces a warning on the status line and in a box. The reading goes on
        // afterwards.
        if (pDev->CMD_Is_PW_Protected_Enabled()) {
            const std::string t = IniCfg::Get_Global_Value_Text(28, "Password protection has been enabled!") + "\n" +
                                  IniCfg::Get_Global_Value_Text(46, "Some paraters and data may be protected and can't be read!");
            stInfo->setText(QString::fromStdString(t));
            MyShowMessage("Warning!! \n\n" + t, "");
        }
        if (pDev->Is_Support_Capture()) {
            if (!pWorker->Read_CAP(3, false)) throw platform::app_error("(1)" + ErrMsg::Last_Msg_Text.get_own());
            if (!pWorker->Read_CAP2(3, false)) throw platform::app_error("(1-2)" + ErrMsg::Last_Msg_Text.get_own());
        }
        if (pDev->Is_Support_Compare() && !pWorker->Read_CMP(3, false))
            throw platform::app_error("(2)" + ErrMsg::Last_Msg_Text.get_own());
        if (!pWorker->Read_Data_Array()) throw platform::app_error("(3)" + ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(32, "Read From Servo! Please wait....."));
        if (!ShowDataArray(false)) Show_Info(2, ErrMsg::Last_Msg_Text.get_own());
        Show_Info(1, msg(12, "Read from Servo OK!"));
    } catch (const std::exception& e) {
        Show_Info(2, e.what());
        MyShowMessage(std::string("Read From Servo Failed! \n") + e.what(), "");
    }
}
