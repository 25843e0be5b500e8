// The dialog's small pages, whose controls carry captions and default texts only, and the
// parameter pick list (type 112) with its handlers.
#include "param/TParaM_Form_F.h"

#include "param/CParaM_DS_Guard.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Like check below, this parents the control to its page, so Qt deletes it together with the page
// and no pointer to it needs a delete of its own.
QLabel* label(QWidget* parent, const char* cls, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, cls, name);
    return l;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    vcl::tag(c, "TCheckBox", name);
    return c;
}

// The stretch goes in first and takes the spare width, which pushes the buttons to the right edge
// in the order given. addLayout makes the row a child of lay, so it is not deleted by hand.
QHBoxLayout* buttons_row(QVBoxLayout* lay, std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* b : buttons) row->addWidget(b);
    lay->addLayout(row);
    return row;
}

// The group id a pick-list group entry stands for: "Group PM" is the motor group.
int32_t fup_gid(const QListWidget* groups, int row)
{
    // Works because Setup_FUP_Page adds the normal groups in order from 0, so a row number is also
    // a group id. The motor group follows them: with five normal groups it sits in row 5, yet its
    // id is -3. The test goes by the caption, so the text here and the one in Setup_FUP_Page must
    // stay the same. A row without an item comes back unchanged.
    const QListWidgetItem* it = groups->item(row);
    return it && it->text() == "Group PM" ? -3 : row;
}

} // namespace

// Creates the controls and their connections and loads no device data; the lists of page 112 are
// filled later by Setup_FUP_Page. In these pages the last argument of Result_Button is 1 for OK
// and Write and 2 for Cancel. It is 0 for buttons such as Detail or Up, whose work is done by a
// click handler connected here. Other answers have numbers of their own, so the button pressed can
// be told apart.
void TParaM_Form_F::Build_Small_Pages()
{
    // 100: a message with its detail.
    tsMsg = Add_Page("tsMsg");
    {
        auto* lay = new QVBoxLayout(tsMsg);
        stMainErr = label(tsMsg, "TStaticText", "stMainErr", "");
        // An error text can be longer than the dialog is wide, and the detail added later has
        // several lines; without wrapping a long line would widen the page.
        stMainErr->setWordWrap(true);
        bbShowDetail = Result_Button(tsMsg, "TBitBtn", "bbShowDetail", "Detail", 0);
        connect(bbShowDetail, &QPushButton::clicked, this, [this] { bbShowDetailClick(); });
        meErrMsg = new QPlainTextEdit(tsMsg);
        vcl::tag(meErrMsg, "TMemo", "meErrMsg");
        BitBtn7 = Result_Button(tsMsg, "TBitBtn", "BitBtn7", "OK", 1);
        lay->addWidget(stMainErr, 1);
        lay->addWidget(meErrMsg, 1);
        buttons_row(lay, {bbShowDetail, BitBtn7});
    }

    // 105: which parameters a write covers.
    tsParWrite = Add_Page("tsParWrite");
    {
        auto* lay = new QVBoxLayout(tsParWrite);
        rdgpOption = new Vcl_Radio_Group("rdgpOption", "Write Option",
                                         {"Option 0", "Option 1", "Option 2", "Option 3"}, tsParWrite);
        // A first option is chosen at once, so pressing Write without touching the group still
        // gives a valid index. The save and load option groups further down do the same.
        rdgpOption->Set_ItemIndex(0);
        bbWrite = Result_Button(tsParWrite, "TBitBtn", "bbWrite", "Write", 1);
        bbWriteCancel = Result_Button(tsParWrite, "TBitBtn", "bbWriteCancel", "Cancel", 2);
        lay->addWidget(rdgpOption, 1);
        buttons_row(lay, {bbWrite, bbWriteCancel});
    }

    // 109: the E-CAM save notice.
    tsMsgForm = Add_Page("tsMsgForm");
    {
        auto* lay = new QVBoxLayout(tsMsgForm);
        stSaveECam = label(tsMsgForm, "TStaticText", "stSaveECam", "");
        stSaveECam2 = label(tsMsgForm, "TStaticText", "stSaveECam2", "");
        ckDonotShowSaveECAm = check(tsMsgForm, "ckDonotShowSaveECAm", "Don't show again");
        BitBtn4 = Result_Button(tsMsgForm, "TBitBtn", "BitBtn4", "OK", 1);
        lay->addWidget(stSaveECam);
        lay->addWidget(stSaveECam2);
        lay->addStretch(1);
        lay->addWidget(ckDonotShowSaveECAm);
        buttons_row(lay, {BitBtn4});
    }

    // 112: the parameter pick list.
    tsFUP = Add_Page("tsFUP");
    {
        auto* lay = new QGridLayout(tsFUP);
        stFUPCap = label(tsFUP, "TStaticText", "stFUPCap", "stFUPCap");
        lbGP = new QListWidget(tsFUP);
        vcl::tag(lbGP, "TListBox", "lbGP");
        lbPN = new QListWidget(tsFUP);
        vcl::tag(lbPN, "TListBox", "lbPN");
        // Several names can be marked here, and BitBtn10Click adds each marked one. The group list
        // keeps Qt's single selection, since lbGPClick shows the parameters of one group only.
        lbPN->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lbFUP = new QListWidget(tsFUP);
        vcl::tag(lbFUP, "TListBox", "lbFUP");
        // Remove, Up and Down work on every marked row, not on the current row alone.
        lbFUP->setSelectionMode(QAbstractItemView::ExtendedSelection);
        stParName = label(tsFUP, "TStaticText", "stParName", "");
        BitBtn10 = Result_Button(tsFUP, "TBitBtn", "BitBtn10", ">>>", 0);
        BitBtn9 = Result_Button(tsFUP, "TBitBtn", "BitBtn9", "<<<", 0);
        btnUp = Result_Button(tsFUP, "TButton", "btnUp", "Up", 0);
        btnDown = Result_Button(tsFUP, "TButton", "btnDown", "Down", 0);
        BitBtn8 = Result_Button(tsFUP, "TBitBtn", "BitBtn8", "OK", 1);
        BitBtn6 = Result_Button(tsFUP, "TBitBtn", "BitBtn6", "Cancel", 2);
        // The stretches above and below hold the four buttons together at mid-height between the
        // two lists.
        auto* mid = new QVBoxLayout;
        mid->addStretch(1);
        for (QWidget* b : {BitBtn10, BitBtn9, btnUp, btnDown}) mid->addWidget(b);
        mid->addStretch(1);
        // The page is a grid of four columns: groups, names, buttons and picked names. The
        // caption, the description line and the OK row each span all four, so a long description
        // does not widen one list.
        lay->addWidget(stFUPCap, 0, 0, 1, 4);
        lay->addWidget(lbGP, 1, 0);
        lay->addWidget(lbPN, 1, 1);
        lay->addLayout(mid, 1, 2);
        lay->addWidget(lbFUP, 1, 3);
        lay->addWidget(stParName, 2, 0, 1, 4);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(BitBtn8);
        row->addWidget(BitBtn6);
        lay->addLayout(row, 3, 0, 1, 4);
        // itemClicked comes from the mouse only. Setting the current row in code does not raise
        // it, which is why Setup_FUP_Page calls lbGPClick itself after choosing the first group.
        connect(lbGP, &QListWidget::itemClicked, this, [this] { lbGPClick(); });
        connect(lbPN, &QListWidget::itemClicked, this, [this] { lbPNClick(); });
        connect(lbPN, &QListWidget::itemDoubleClicked, this, [this] { lbPNDblClick(); });
        connect(lbFUP, &QListWidget::itemClicked, this, [this] { lbFUPClick(); });
        connect(lbFUP, &QListWidget::itemDoubleClicked, this, [this] { lbFUPDblClick(); });
        connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
        connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
        connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
        connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    }

    // 113: a device model.
    tsAssignDev = Add_Page("tsAssignDev");
    {
        auto* lay = new QVBoxLayout(tsAssignDev);
        cbAssignDev = new QComboBox(tsAssignDev);
        vcl::tag(cbAssignDev, "TComboBox", "cbAssignDev");
        Button10 = Result_Button(tsAssignDev, "TButton", "Button10", "OK", 1);
        Button11 = Result_Button(tsAssignDev, "TButton", "Button11", "Cancel", 2);
        lay->addWidget(cbAssignDev);
        lay->addStretch(1);
        buttons_row(lay, {Button10, Button11});
    }

    // 114: a conversion written; placed by hand, since its width follows the text.
    tsCvtWrite = Add_Page("tsCvtWrite");
    {
        stCvtWriteOK = label(tsCvtWrite, "TStaticText", "stCvtWriteOK", "Version Conversion OK and Write to Device OK!");
        // sizeHint is read after the text is set, so the label is as wide as this sentence needs.
        // A longer text given to the label later needs its geometry set again, as no layout
        // manages this page.
        stCvtWriteOK->setGeometry(16, 20, stCvtWriteOK->sizeHint().width(), 24);
        bbCW_OK = Result_Button(tsCvtWrite, "TBitBtn", "bbCW_OK", "OK", 1);
        bbCW_OK->setGeometry(16, 64, 90, 28);
        bbVerDiff = Result_Button(tsCvtWrite, "TBitBtn", "bbVerDiff", "Version Differences", 5);
        bbVerDiff->setGeometry(200, 64, 150, 28);
    }

    // 116: what a read takes along.
    tsParaProp = Add_Page("tsParaProp");
    {
        auto* lay = new QVBoxLayout(tsParaProp);
        cbReadOneShowOne = check(tsParaProp, "cbReadOneShowOne", "'Read one show one' display mode");
        cbReadCogging = check(tsParaProp, "cbReadCogging", "Read Cogging Table");
        cbReadDeadtime = check(tsParaProp, "cbReadDeadtime", "Read Deadtime Table");
        Button19 = Result_Button(tsParaProp, "TButton", "Button19", "OK", 1);
        Button20 = Result_Button(tsParaProp, "TButton", "Button20", "Cancel", 2);
        for (QWidget* w : {cbReadOneShowOne, cbReadCogging, cbReadDeadtime}) lay->addWidget(w);
        lay->addStretch(1);
        buttons_row(lay, {Button19, Button20});
    }

    // 201: the E-CAM range.
    tsECAM_L_range = Add_Page("tsECAM_L_range");
    {
        auto* lay = new QVBoxLayout(tsECAM_L_range);
        auto* row = new QHBoxLayout;
        // The two limits start as plain texts and no validator is attached here, so whoever reads
        // the fields has to convert the text and deal with input that is not a number.
        edL_min = new QLineEdit("0.3", tsECAM_L_range);
        vcl::tag(edL_min, "TEdit", "edL_min");
        edL_max = new QLineEdit("3.0", tsECAM_L_range);
        vcl::tag(edL_max, "TEdit", "edL_max");
        row->addWidget(label(tsECAM_L_range, "TLabel", "lbUserRange", "User Assign Range"));
        row->addWidget(edL_min);
        row->addWidget(edL_max);
        lay->addLayout(row);
        Button3 = Result_Button(tsECAM_L_range, "TButton", "Button3", "OK", 1);
        Button1 = Result_Button(tsECAM_L_range, "TButton", "Button1", "Cancel", 2);
        lay->addStretch(1);
        buttons_row(lay, {Button3, Button1});
    }

    // 211: the manual tuning mode question.
    tsGainMode = Add_Page("tsGainMode");
    {
        auto* lay = new QVBoxLayout(tsGainMode);
        lay->addWidget(label(tsGainMode, "TLabel", "lbGainWarn", "Warning : "));
        lay->addWidget(label(tsGainMode, "TLabel", "lbGainNotManual", "Not in Manual Tuning Mode !"));
        lay->addWidget(label(tsGainMode, "TLabel", "lbGainServoOff", "( Turn Servo OFF before change Mode)"));
        lay->addWidget(label(tsGainMode, "TLabel", "lbGainReady", "Ready to Change to Manual Tuning Mode ?"));
        // Yes and No carry 6 and 7 instead of 1 and 2, so this question's answers differ from the
        // OK and Cancel of the other pages.
        bbYes = Result_Button(tsGainMode, "TBitBtn", "bbYes", "Yes", 6);
        bbNo = Result_Button(tsGainMode, "TBitBtn", "bbNo", "No", 7);
        lay->addStretch(1);
        buttons_row(lay, {bbYes, bbNo});
    }

    // 401, 421, 422: which line a save takes; 402: where a load goes.
    tbDIST_SaveOpt = Add_Page("tbDIST_SaveOpt");
    {
        auto* lay = new QVBoxLayout(tbDIST_SaveOpt);
        rgDistSaveOption =
            new Vcl_Radio_Group("rgDistSaveOption", "Save Option", {"Save A-Line", "Save B-Line"}, tbDIST_SaveOpt);
        rgDistSaveOption->Set_ItemIndex(0);
        Button7 = Result_Button(tbDIST_SaveOpt, "TButton", "Button7", "OK", 1);
        Button6 = Result_Button(tbDIST_SaveOpt, "TButton", "Button6", "Cancel", 2);
        lay->addWidget(rgDistSaveOption, 1);
        buttons_row(lay, {Button7, Button6});
    }
    tbDIST_OpenOpt = Add_Page("tbDIST_OpenOpt");
    {
        auto* lay = new QVBoxLayout(tbDIST_OpenOpt);
        rgDistLoadOpt =
            new Vcl_Radio_Group("rgDistLoadOpt", "Load Option", {"Load to A-Line", "Load to B-Line"}, tbDIST_OpenOpt);
        rgDistLoadOpt->Set_ItemIndex(0);
        cbEnableCurveFitting = check(tbDIST_OpenOpt, "cbEnableCurveFitting", "Enable Curve Fitting");
        Button9 = Result_Button(tbDIST_OpenOpt, "TButton", "Button9", "OK", 1);
        Button8 = Result_Button(tbDIST_OpenOpt, "TButton", "Button8", "Cancel", 2);
        lay->addWidget(rgDistLoadOpt, 1);
        lay->addWidget(cbEnableCurveFitting);
        buttons_row(lay, {Button9, Button8});
    }

    // 423.
    tsPEC_STEP1 = Add_Page("tsPEC_STEP1");
    {
        auto* lay = new QVBoxLayout(tsPEC_STEP1);
        ProgressBar1 = new QProgressBar(tsPEC_STEP1);
        ProgressBar1->setObjectName("ProgressBar1");
        StaticText6 = label(tsPEC_STEP1, "TStaticText", "StaticText6", "");
        // The stop button has the result 3, which keeps stopping apart from Cancel with 2 and OK
        // with 1 on the same page.
        Button14 = Result_Button(tsPEC_STEP1, "TButton", "Button14", QString::fromUtf8("停止"), 3);
        Button16 = Result_Button(tsPEC_STEP1, "TButton", "Button16", "Cancel", 2);
        Button17 = Result_Button(tsPEC_STEP1, "TButton", "Button17", "OK", 1);
        lay->addWidget(ProgressBar1);
        lay->addWidget(StaticText6);
        lay->addStretch(1);
        buttons_row(lay, {Button14, Button16, Button17});
    }

    // A sheet of no type; its "+" does nothing.
    TabSheet1 = Add_Page("TabSheet1");
    {
        auto* plus = Result_Button(TabSheet1, "TButton", "Button2", "+", 0);
        plus->setGeometry(8, 8, 30, 24);
    }
}

// ---------------- 100 ----------------

void TParaM_Form_F::bbShowDetailClick()
{
    // The detail is joined to the text the label already shows, below a dashed line, so the first
    // message stays readable above it.
    stMainErr->setText(stMainErr->text() + "\n---------------------------------------------\n" +
                       QString::fromStdString(ErrMsg::Last_Err_Text.get_own()));
}

// ---------------- 112: the pick list ----------------

void TParaM_Form_F::Setup_FUP_Page()
{
    // Both lists are emptied before the parameter set is asked for. If it is busy or there is no
    // unit, the page shows empty lists and not the groups of an earlier set-up. The picked list
    // lbFUP is left alone.
    lbGP->clear();
    lbPN->clear();
    {
        // The guard lives in this inner block only and is let go before lbGPClick below takes its
        // own. Without dialog options it gets a null worker, and the unit is looked up only when
        // the guard is held.
        CParaM_DS_Guard guard(pDlgOpt ? pDlgOpt->pParaMWorker : nullptr);
        CParaM_MUnit* unit = guard ? Get_Opt_MUnit() : nullptr;
        if (unit) {
            // Normal groups must come first and without gaps, because fup_gid takes the row as the
            // group id. The motor group is added after them, and only if the unit has one.
            for (int32_t n = 0; n < unit->Get_Normal_Group_Num(); ++n) lbGP->addItem("Group " + QString::number(n));
            if (unit->Is_PM_Group_Existed()) lbGP->addItem("Group PM");
        }
    }
    // Choosing the first group and running its click handler fills the name list at once. With no
    // groups this is skipped and the name list stays empty.
    if (lbGP->count() > 0) {
        lbGP->setCurrentRow(0);
        lbGPClick();
    }
    // Up and Down stay off until lbFUPClick, as no picked row has been clicked yet.
    btnUp->setEnabled(false);
    btnDown->setEnabled(false);
}

// Fills the name list in parameter order from 0, so a row in lbPN is also the parameter's index
// within the group. lbPNClick relies on that; sorting or filtering the list would make it show the
// wrong description.
void TParaM_Form_F::lbGPClick()
{
    // Cleared before the guard is tried, so a busy set leaves an empty list and not the names of
    // the group chosen before.
    lbPN->clear();
    CParaM_DS_Guard guard(pDlgOpt ? pDlgOpt->pParaMWorker : nullptr);
    if (!guard) return;
    CParaM_MUnit* unit = Get_Opt_MUnit();
    const int row = lbGP->currentRow();
    if (!unit || row < 0) return;
    const int32_t gid = fup_gid(lbGP, row);
    Device* dev = Opt_Device();
    // The names come from the device when there is one and otherwise from the unit itself, so the
    // list can be filled without a device. A capacity of 0 leaves it empty.
    const int32_t count = unit->Get_Group_Capacity_by_GID(gid);
    for (int32_t p = 0; p < count; ++p)
        lbPN->addItem(QString::fromStdString(dev ? dev->Get_Para_Name_Text(gid, p) : unit->Get_GPID_Name(gid, p)));
}

// Shows the description of the current name. The group id comes from the group row through fup_gid
// and the parameter index is the name's row. If the set is busy or either list has no current row,
// the old description stays.
void TParaM_Form_F::lbPNClick()
{
    CParaM_DS_Guard guard(pDlgOpt ? pDlgOpt->pParaMWorker : nullptr);
    if (!guard) return;
    CParaM_MUnit* unit = Get_Opt_MUnit();
    if (!unit || lbPN->currentRow() < 0 || lbGP->currentRow() < 0) return;
    stParName->setText(
        QString::fromStdString(unit->Get_Para_Description(fup_gid(lbGP, lbGP->currentRow()), lbPN->currentRow())));
}

void TParaM_Form_F::lbPNDblClick()
{
    // currentItem is null in an empty list, so the test must come before the text is read.
    if (QListWidgetItem* it = lbPN->currentItem()) Add_FUP_Item(it->text());
}

void TParaM_Form_F::BitBtn10Click()
{
    // Walks the rows from top to bottom, so marked names are appended in list order whatever order
    // they were marked in.
    for (int i = 0; i < lbPN->count(); ++i)
        if (lbPN->item(i)->isSelected()) Add_FUP_Item(lbPN->item(i)->text());
}

void TParaM_Form_F::Add_FUP_Item(const QString& name)
{
    // Keeps each name once in the picked list: adding one that is already there changes nothing,
    // and it keeps its place. The comparison is on the whole text, not on a part of it.
    if (lbFUP->findItems(name, Qt::MatchExactly).isEmpty()) lbFUP->addItem(name);
}

void TParaM_Form_F::BitBtn9Click()
{
    // Runs from the last row up because taking a row moves the later ones down by one. With rows 1
    // and 2 marked, a forward loop would remove row 1, the old row 2 would become row 1, and the
    // step to 2 would miss it. takeItem hands the item to the caller, so it is deleted here.
    for (int i = lbFUP->count() - 1; i >= 0; --i)
        if (lbFUP->item(i)->isSelected()) delete lbFUP->takeItem(i);
}

void TParaM_Form_F::lbFUPDblClick()
{
    // The current row is -1 when there is none, and then nothing is removed.
    const int row = lbFUP->currentRow();
    if (row >= 0) delete lbFUP->takeItem(row);
}

void TParaM_Form_F::lbFUPClick()
{
    // The buttons are only switched on here. They may stay on with no row marked, since both move
    // handlers then find nothing to do.
    btnUp->setEnabled(true);
    btnDown->setEnabled(true);
}

void TParaM_Form_F::btnUpClick()
{
    // Moves every marked row up by one and keeps their order. With A B C D and B and C marked, B
    // goes to row 0 and then C to row 1, giving B C A D. Going from the top matters: a moved row
    // lands behind the loop and is not met again.
    for (int i = 0; i < lbFUP->count(); ++i) {
        if (!lbFUP->item(i)->isSelected()) continue;
        // A marked first row has nowhere to go, so the whole move stops. Otherwise the marked rows
        // below would close up on it and a marked block would lose its gaps.
        if (i == 0) break;
        QListWidgetItem* it = lbFUP->takeItem(i);
        lbFUP->insertItem(i - 1, it);
        // Taking an item out of the list drops its selection, so it is marked again; another press
        // then moves the same rows further.
        it->setSelected(true);
    }
}

void TParaM_Form_F::btnDownClick()
{
    // The mirror of btnUpClick, run from the bottom so that a moved row is not met twice. With A B
    // C D and B and C marked, C goes to row 3 and then B to row 2, giving A D B C. Run from the
    // top, B would be carried along to the end of the list.
    for (int i = lbFUP->count() - 1; i >= 0; --i) {
        if (!lbFUP->item(i)->isSelected()) continue;
        // A marked last row stops the move for all marked rows, as the first one does for Up.
        if (i == lbFUP->count() - 1) break;
        QListWidgetItem* it = lbFUP->takeItem(i);
        lbFUP->insertItem(i + 1, it);
        it->setSelected(true);
    }
}
