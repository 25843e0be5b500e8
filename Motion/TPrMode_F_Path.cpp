// The PR editor's "Pr. Mode" tab: the path-type list, the panels of each type, a path's
// words spread on the controls and folded back, the navigation, the path buttons'
// captions and the path writes.
#include "Motion/TPrMode_F.h"

#include "Motion/PR_Path.h"
#include "Motion/PrMode_Drive.h"
#include "Motion/PrMode_Rules.h"
#include "Motion/PrMode_Unit.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/Pr_Combo_Items.h"
#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "PrEncode/KvrStatements.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ListItemUtil.h"
#include "platform/Clock.h"
#include "platform/Error.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

namespace {

const char* const kPrPathSection = "PrMode_F";
// The same number indexes bCateModified, where entry 3 is the modified flag of the path category.
constexpr int kPrPathCat = 3;

std::string PrPath_Msg(int id, const char* def) { return IniCfg::Get_Msg(kPrPathSection, id, def); }
QString PrPath_Cap(const char* key, const char* def) { return QString::fromStdString(IniCfg::Get_Caption(kPrPathSection, key, def)); }
QString PrPath_Q(const std::string& s) { return QString::fromStdString(s); }

// Sets a radio group's item without running its handler.
void PrPath_Set_Item(Vcl_Radio_Group* g, int index)
{
    // A moved-from std::function is left in an unspecified state, so it is set to null explicitly
    // before the item changes.
    auto handler = std::move(g->OnClick);
    g->OnClick = nullptr;
    g->Set_ItemIndex(index);
    g->OnClick = std::move(handler);
}

// Lists 0 to n - 1, so n = 3 gives 0, 1, 2 and n = 0 an empty list. The typed text is put back
// afterwards, even when it is not among the new numbers.
void PrPath_Fill_Numbers(QComboBox* c, int n)
{
    const QString keep = c->currentText();
    QStringList numbers;
    for (int k = 0; k < n; ++k) numbers.push_back(QString::number(k));
    Pr_Set_Items(c, numbers);
    c->setEditText(keep);
}

// The result is -1 when nothing is chosen, and callers must allow for that.
int PrPath_Item_Of(const QComboBox* c) { return c->currentIndex(); }

} // namespace

// ---------------- the path-type list ----------------

void TPrMode_F::UI_Show_PathType()
{
    DEVICE_APP& dev = Need_Dev();
    std::vector<std::string> entries;
    {
        // The entries carry their type code in brackets themselves; a list number in front
        // would be read as the type.
        ListItemUtil list("PR_Path", dev.DevInf.Get_Model_Text(), false, false);
        // The loop does not advance number itself. It relies on each Get_Text call to give the
        // next entry and stops at the text "0".
        int number = 0;
        for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) entries.push_back(t);
    }
    // Without any listed entry the built-in list stands in. The filter below runs on either list,
    // so the device's limits hold for both.
    if (entries.empty()) entries = pr_mode::Builtin_PathType_List();
    entries = pr_mode::Filter_PathType_List(std::move(entries), uint32_t(dev.DevInf.Get_Dev01_Code()),
                                            dev.PR_Index_Coord, dev.PR_Support_Statements);
    // The position is kept, not the type. If the new list is shorter, or nothing was chosen, the
    // first entry is taken: position 7 in a list of 6 becomes 0.
    const int keep = cbPathType->currentIndex();
    Pr_Set_Items(cbPathType, entries);
    cbPathType->setCurrentIndex(keep < 0 || keep >= cbPathType->count() ? 0 : keep);
}

// Fills the source monitor list with whole texts and the two index lists with the bare numbers.
// Entries numbered 200 and above are left out.
void TPrMode_F::UI_Show_Monitor_Lists()
{
    DEVICE_APP& dev = Need_Dev();
    const int keep = cbSourceMon->currentIndex();
    std::vector<std::string> items;
    {
        // Each text begins with its number in brackets, which a path's data names.
        ListItemUtil list("Mon_Item", dev.DevInf.Get_Model_Text(), true, false);
        int number = 0;
        for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number))
            if (number < 200) items.push_back(t);
    }
    QStringList numbers;
    for (const std::string& t : items) {
        // The number is what stands between the first brackets, so "[12] Speed" gives "12". A text
        // without a proper pair stays in the item list but adds no number, so positions in the two
        // kinds of list need not agree.
        const auto open = t.find('['), close = t.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
            numbers.push_back(QString::fromStdString(t.substr(open + 1, close - open - 1)));
    }
    // Kept in the same order as cbSourceMon, because ShowPrPars searches this copy and uses the
    // position it finds as the combo's index.
    pMonItemList = items;
    Pr_Set_Items(cbSourceMon, items);
    Pr_Set_Items(cmbMonitorIndex, numbers);
    Pr_Set_Items(cmbIfMonitorIndex, numbers);
    // An earlier -1 passes the test and stays -1. A position beyond the new list becomes -1 too,
    // rather than some other monitor.
    cbSourceMon->setCurrentIndex(keep < cbSourceMon->count() ? keep : -1);
}

void TPrMode_F::UI_Show_Type8_Kinds()
{
    // Refills one box from its named list. An empty list leaves the box untouched, and a position
    // that no longer exists falls back to the first entry.
    const auto fill = [](QComboBox* box, const char* kind) {
        std::vector<std::string> entries;
        ListItemUtil list(kind, false, true);
        int number = 0;
        for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) entries.push_back(t);
        if (entries.empty()) return;   // the built-in texts stay
        const int keep = box->currentIndex();
        Pr_Set_Items(box, entries);
        box->setCurrentIndex(keep < 0 || keep >= box->count() ? 0 : keep);
    };
    fill(cbSourType, "PrType_8_Source_Type");
    fill(cbDestType, "PrType_8_Dest_Type");
}

// The type is parsed from the entry's text, not taken from its position, because filtering removes
// entries and shifts the rest. cbPathTypeChange treats a negative result as no valid type.
int TPrMode_F::UI_Fetch_PathType_Value() const
{
    return pr_mode::Parse_PathType_Entry(cbPathType->currentText().toStdString());
}

// ---------------- the panels ----------------

void TPrMode_F::PR_InitializeUI()
{
    // Hides the controls that depend on the path type, so that Show_Type_Panel need only show what
    // its type uses. It must therefore run before that method, or controls of the previous type
    // would stay in view.
    for (QWidget* w : std::initializer_list<QWidget*>{
             rgOPT_INS, rgOPT_AUTO, rgOPT_UNIT, rgOPT_DIR, rgOPT_INC_CAP, rgOPT2_SLOW, rgOPT2_AUTO, cbFatTableFile,
             palACC, palDEC, palSPD, palDLY, cbOVLP, lbOVLP_C, cbSEL, lbSEL_D, cbSourType, palParSrc, cbSourceMon,
             bbParaHelp,
             cbDestType, lbDestP, cbPR_GP, lbDestDot, cbPR_IX, stParDesc_Dest, cbPr_Path, lbData, edPr_Data, lbData2,
             edPr_Data2, lbData2_2, edPr_Data2_2, lbData3, edPr_Data3, lbData4, edPr_Data4, stRange, stRange2,
             stRange3, stRange4})
        w->hide();
    // The statement type hides this button, so it is brought back here for the next type.
    bbDownload->show();
}

// Motor type 2 is the one treated as linear. A busy data set or a missing unit counts as not
// linear, so the captions then fall back to the rotary ones.
bool TPrMode_F::Is_Linear_Motor() const
{
    CParaM_Worker* ds = Data_Set();
    CParaM_DS_Guard guard(ds);
    if (!guard || !ds) return false;
    const CParaM_MUnit* u = ds->Get_MUnit_By_StationID(nAxisSta);
    return u && u->Get_Motor_Type() == 2;
}

// Adds the frame, the layout's top margin, the caption's wanted height and one spacing. For
// example 1 + 2 + 18 + 4 gives 25. A panel without the caption label counts 0 for it.
int TPrMode_F::Category_Header_Height() const
{
    const QWidget* head = CatePal_X->findChild<QLabel*>("CatePal_X_Caption");
    const QLayout* v = CatePal_X->layout();
    return CatePal_X->frameWidth() + v->contentsMargins().top() + (head ? head->sizeHint().height() : 0) +
           v->spacing();
}

// Sizes the type, option and table panels from what they show and then stacks the visible panels
// without gaps. It has to run after the controls have been shown or hidden, since the heights are
// derived from that.
void TPrMode_F::Relayout_CategoryPanels()
{
    // Each step is followed by a short pause of the program's clock, so that the panels
    // repaint in their new places before the next one moves.
    auto pause = [] { platform::sleep_ms(2); };
    // A control whose items were just shown or hidden has not yet heard of it: its layout
    // is told to forget the height it remembered.
    auto tall = [](const QWidget* w) {
        // Without this the size hint could still be the one computed for the earlier set of
        // visible items.
        if (QLayout* l = w->layout()) l->invalidate();
        return w->sizeHint().height();
    };
    try {
        palCategoryHost->ensurePolished();   // the heights asked for depend on the style
        const int h = Category_Header_Height();
        const int width = palCategoryHost->width();
        CatePal_X->setGeometry(CatePal_X->x(), CatePal_X->y(), width, h + tall(cbPathType) + 5);
        // Each shown option group adds its own height and 5 pixels. With a header of 25 and two
        // groups of 40 the panel becomes 25 + 45 + 45 = 115 high. isHidden is asked rather than
        // isVisible, because the latter is also false while a parent is not on screen.
        int opt = h;
        for (const QWidget* r : {static_cast<QWidget*>(rgOPT_INS), static_cast<QWidget*>(rgOPT_AUTO),
                                 static_cast<QWidget*>(rgOPT_UNIT), static_cast<QWidget*>(rgOPT_INC_CAP),
                                 static_cast<QWidget*>(rgOPT_DIR), static_cast<QWidget*>(rgOPT2_SLOW),
                                 static_cast<QWidget*>(rgOPT2_AUTO)})
            if (!r->isHidden()) opt += tall(r) + 5;
        CatePal_Y->resize(width, opt);
        // The table rows follow each other directly, without the 5 pixels the option groups get.
        int rows = h;
        for (const QWidget* r : {palACC, palDEC, palSPD, palDLY})
            if (!r->isHidden()) rows += tall(r);
        CatePal_ZUAB->resize(width, rows);
        pause();
        int top = CatePal_X->y() + CatePal_X->height();
        for (QFrame* f : {CatePal_Y, CatePal_ZUAB, CatePal_C, CatePal_Data, CatePal_Express, CatePal_Procedure,
                          CatePal_Statement}) {
            // A hidden panel takes no room, so the next shown one moves up into its place. Heights
            // of the option and table panels were set just above; the others keep the height they
            // have.
            if (!f->isHidden()) {
                f->setGeometry(0, top, width, f->height());
                top += f->height();
            }
            // The Express panel and the one after it are placed without a pause between them.
            if (f != CatePal_Express) pause();
        }
        // The column is as tall as its panels, so the scroll area can reach the last one.
        palCategoryHost->setMinimumHeight(top);
        DisplayStatement(0);
        pause();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}


// A collapsed panel would hide controls its path type needs: each opens again at once.
void TPrMode_F::CatePal_XCollapse() { CatePal_X->Expand(); }
void TPrMode_F::CatePal_YCollapse() { CatePal_Y->Expand(); }
void TPrMode_F::CatePal_ZUABCollapse() { CatePal_ZUAB->Expand(); }
void TPrMode_F::CatePal_CCollapse() { CatePal_C->Expand(); }
void TPrMode_F::CatePal_DataCollapse() { CatePal_Data->Expand(); }
void TPrMode_F::CatePal_ExpressCollapse() { CatePal_Express->Expand(); }
void TPrMode_F::CatePal_ProcedureCollapse() { CatePal_Procedure->Expand(); }
void TPrMode_F::CatePal_StatementCollapse() { CatePal_Statement->Expand(); }

// Arranges the panels, captions and ranges for one path type. It shows controls but hides few, so
// PR_InitializeUI must have run first. Some lists are refilled or set to their first entry here,
// so a path's values may be put on the controls only afterwards.
void TPrMode_F::Show_Type_Panel(int type)
{
    const bool linear = Is_Linear_Motor();
    // Every panel of the set is either shown or hidden, so the result does not depend on the type
    // shown before. CatePal_X is not among them and stays visible with the type list.
    auto show_panels = [&](std::initializer_list<QFrame*> shown) {
        for (QFrame* f : {CatePal_Y, CatePal_ZUAB, CatePal_C, CatePal_Data, CatePal_Express, CatePal_Procedure,
                          CatePal_Statement})
            f->setVisible(std::find(shown.begin(), shown.end(), f) != shown.end());
    };
    // The enabled state is set on every call, so a group that the linear or arc types disabled
    // becomes usable again with the next type that shows it.
    auto group = [](Vcl_Radio_Group* g, const char* key, const char* def, bool enabled = true) {
        g->setTitle(PrPath_Cap(key, def));
        g->setEnabled(enabled);
        g->show();
    };
    // Sets the four table rows in one go. A linear motor takes other caption keys for ACC and DEC,
    // while SPD and DLY read the same for both motors.
    auto tables = [&](bool acc, bool dec, bool spd, bool dly) {
        palACC->setVisible(acc);
        palDEC->setVisible(dec);
        palSPD->setVisible(spd);
        palDLY->setVisible(dly);
        lbACC->setText(linear ? PrPath_Cap("cbMode.Category2.Button0_L", "ACC") : PrPath_Cap("cbMode.Category2.Button0", "ACC"));
        lbDEC->setText(linear ? PrPath_Cap("cbMode.Category2.Button1_L", "DEC") : PrPath_Cap("cbMode.Category2.Button1", "DEC"));
        lbSPD->setText(PrPath_Cap("cbMode.Category2.Button2", "SPD"));
        lbDLY->setText(PrPath_Cap("cbMode.Category2.Button3", "DLY"));
    };
    // The range label is optional: callers pass null where the type shows no range.
    auto data = [&](QLabel* lb, QLineEdit* ed, QLabel* range, const char* key, const char* def) {
        lb->setText(PrPath_Cap(key, def));
        lb->show();
        ed->show();
        if (range) range->show();
    };
    // The write type puts its own text on this same button, so the speed type has to set the unit
    // text again.
    auto unit_entries = [&] {
        if (QRadioButton* b = rgOPT_UNIT->Item(0))
            b->setText(linear ? PrPath_Cap("rgOPT_UNIT0_L", "0：um/s") : PrPath_Cap("rgOPT_UNIT0", "0：0.1 rpm"));
    };
    // The count tells whether the fourth entry is already there, so repeated calls neither add it
    // twice nor remove a basic one. It is offered only when the type wants it and the device
    // supports capture.
    auto cap_entry = [&](bool wanted) {
        DEVICE_APP* d = Dev();
        const bool capture = wanted && d && d->Is_Support_Capture();
        if (capture && rgOPT_INC_CAP->Count() == 3) rgOPT_INC_CAP->Add_Item(PrPath_Cap("rgOPT_INC_CAP3", "CMD=CAP+DATA"));
        if (!capture && rgOPT_INC_CAP->Count() == 4) rgOPT_INC_CAP->Delete_Item(3);
    };
    // The choices differ in number between the types, so the list is rebuilt and starts at its
    // first entry. ShowPrPars then sets the path's own choice.
    auto overlap_sel = [&](const QStringList& sel) {
        lbOVLP_C->setText(PrPath_Cap("cbMode.Category2.Button4_2", "OVLP"));
        lbSEL_D->setText(PrPath_Cap("cbMode.Category2.Button5_2", "SEL"));
        for (QWidget* w : {static_cast<QWidget*>(lbOVLP_C), static_cast<QWidget*>(cbOVLP),
                           static_cast<QWidget*>(lbSEL_D), static_cast<QWidget*>(cbSEL)})
            w->show();
        cbSEL->clear();
        cbSEL->addItems(sel);
        cbSEL->setCurrentIndex(0);
    };
    // The data word follows the definition word, hence nPathPID + 1. Both numbers must already
    // belong to the shown path. A busy data set or a missing item gives an empty range text.
    auto range_of_data = [&]() -> QString {
        CParaM_Worker* ds = Data_Set();
        CParaM_DS_Guard guard(ds);
        if (!guard || !ds) return {};
        CParaM_MUnit* u = ds->Get_MUnit_By_StationID(nAxisSta);
        const CParaM_Item* it = u ? u->Get_Para_By_GPID(nPathGID, nPathPID + 1) : nullptr;
        return it ? PrPath_Q(it->Get_Range_Text(true)) : QString();
    };

    switch (type) {
    case PR_TYPE_SPEED:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        group(rgOPT_INS, "cbMode.Category1.Button0_1", "INS");
        group(rgOPT_AUTO, "cbMode.Category1.Button1_1", "AUTO");
        group(rgOPT_UNIT, "cbMode.Category1.Button2_1", "Unit");
        unit_entries();
        tables(true, true, false, true);
        data(lbData, edPr_Data, stRange, "cbMode.Category3.Button0_1", "SPD");
        stRange->setText("(-60000 ~ 60000)");
        break;
    case PR_TYPE_POSITION:
    // Both position types share one layout; the type number alone tells them apart later.
    case PR_TYPE_POSITION_NEXT:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        group(rgOPT_INS, "cbMode.Category1.Button0_1", "INS");
        group(rgOPT_AUTO, "cbMode.Category1.Button1_2", "OVLP");
        group(rgOPT_INC_CAP, "cbMode.Category1.Button2_2", "INC+CAP");
        cap_entry(true);
        tables(true, true, true, true);
        data(lbData, edPr_Data, stRange, "cbMode.Category3.Button0_2", "PUU");
        stRange->setText(range_of_data());
        break;
    case PR_TYPE_LINEAR:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        // For this type the first radio group carries the AUTO caption, so its item means
        // something else than for the speed and position types.
        group(rgOPT_INS, "cbMode.Category1.Button1_1", "AUTO");
        group(rgOPT_AUTO, "cbMode.Category1.Button1_2", "OVLP", false);
        group(rgOPT_INC_CAP, "cbMode.Category1.Button2_2", "INC+CAP");
        cap_entry(false);
        tables(true, true, true, true);
        overlap_sel({"[0] : XYZ", "[1] : XY", "[2] : YZ", "[3] : XZ"});
        data(lbData, edPr_Data, stRange, "cbMode.Category3.Button0_4", "DATA X");
        data(lbData2, edPr_Data2, stRange2, "cbMode.Category3.Button1_4", "DATA Y");
        data(lbData3, edPr_Data3, stRange3, "cbMode.Category3.Button2_4", "DATA Z");
        // The three ranges all come from the shown path's one data word.
        for (QLabel* r : {stRange, stRange2, stRange3}) r->setText(range_of_data());
        break;
    case PR_TYPE_FEED_RATE:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        group(rgOPT_AUTO, "cbMode.Category1.Button1_1", "AUTO");
        tables(true, true, false, true);
        data(lbData, edPr_Data, stRange, "cbMode.Category3.Button0_1", "SPD");
        stRange->setText(range_of_data());
        break;
    case PR_TYPE_JUMP:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        group(rgOPT_INS, "cbMode.Category1.Button0_1", "INS");
        // A jump has no motion of its own, so only the delay row remains and the target is chosen
        // from a list instead of typed.
        tables(false, false, false, true);
        lbData->setText(PrPath_Cap("cbMode.Category3.Button0_3", "PR#"));
        lbData->show();
        cbPr_Path->show();
        cbPr_Path->setCurrentIndex(0);
        break;
    case PR_TYPE_WRITE: {
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_C, CatePal_Data});
        group(rgOPT_INS, "cbMode.Category1.Button0_1", "INS");
        group(rgOPT_AUTO, "cbMode.Category1.Button1_1", "AUTO");
        // The unit group is used here for the ROM choice, which is why its two buttons get NO and
        // YES as texts.
        group(rgOPT_UNIT, "cbMode.Category1.Button2_8", "ROM");
        if (QRadioButton* b = rgOPT_UNIT->Item(0)) b->setText(PrPath_Cap("rgOPT_UNIT_NO", "NO"));
        if (QRadioButton* b = rgOPT_UNIT->Item(1)) b->setText(PrPath_Cap("rgOPT_UNIT_YES", "YES"));
        tables(false, false, false, true);
        // Every control of the write panel; which of them a source or destination kind
        // needs is the write-parameter editor's choice.
        for (QWidget* w : std::initializer_list<QWidget*>{cbSourType, palParSrc, cbSourceMon, stParDesc_Dest,
                                                          cbDestType, lbDestP, cbPR_GP, lbDestDot, cbPR_IX})
            w->show();
        data(lbData, edPr_Data, stRange, "cbMode.Category3.Button0_8", "Data");
        // Stays 0 when the data set is busy or the unit is missing, and both group lists are then
        // empty.
        int groups = 0;
        {
            // The guard lives only in this block, so it is released before the combo boxes are
            // filled and their change methods are called.
            CParaM_Worker* ds = Data_Set();
            CParaM_DS_Guard guard(ds);
            if (guard && ds)
                if (const CParaM_MUnit* u = ds->Get_MUnit_By_StationID(nAxisSta)) groups = u->Get_Normal_Group_Num();
        }
        PrPath_Fill_Numbers(cbPR_GP, groups);
        PrPath_Fill_Numbers(cbPR_GP_S, groups);
        cbSourTypeChange();
        for (QComboBox* c : {cbDestType, cbSourType, cbPR_GP, cbPR_IX}) c->setCurrentIndex(0);
        // The change methods are called directly, because a Qt combo box gives no index signal
        // when the entry set is the one it already has.
        cbSourTypeChange();
        cbDestTypeChange();
        break;
    }
    case PR_TYPE_INDEX_POSITION:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        group(rgOPT_INS, "cbMode.Category1.Button0_1", "INS");
        group(rgOPT_AUTO, "cbMode.Category1.Button1_2", "OVLP");
        group(rgOPT_DIR, "cbMode.Category1.Button2_A", "DIR");
        group(rgOPT2_SLOW, "cbMode.Category1.Button4_A", "S_LOW");
        group(rgOPT2_AUTO, "cbMode.Category1.Button5_A", "AUTO");
        tables(true, true, true, true);
        data(lbData, edPr_Data, stRange, "cbMode.Category3.Button0_8", "Data");
        stRange->setText("0~(P2.052-1)");
        break;
    case PR_TYPE_STATEMENT:
        // The statement panels are filled by the statement editor.
        show_panels({CatePal_Express, CatePal_Procedure, CatePal_Statement});
        // The button goes away for statements; PR_InitializeUI shows it again on the next change
        // of type.
        bbDownload->hide();
        break;
    case PR_TYPE_GCODE:
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        rgOPT_INS->setTitle(PrPath_Cap("cbMode.Category1.Button0_d", "Select G Code file："));
        tables(true, true, false, true);
        lbOVLP_C->setText(PrPath_Cap("cbMode.Category2.Button4_2", "OVLP"));
        lbOVLP_C->show();
        cbOVLP->show();
        cbFatTableFile->show();
        // The file table is read only while the device is online, since offline there is nothing
        // to ask.
        if (DEVICE_APP* d = Dev(); d && d->Is_Online()) ReadFatTableAndShow();
        data(lbData, edPr_Data, nullptr, "cbMode.Category3.Button0_D", "GDATA");
        break;
    case PR_TYPE_HELICAL:
    case PR_TYPE_CIRCULAR: {
        // The two arc types differ in their caption keys and in one extra data field that only the
        // helical type shows.
        const bool helical = type == PR_TYPE_HELICAL;
        show_panels({CatePal_Y, CatePal_ZUAB, CatePal_Data});
        group(rgOPT_INS, "cbMode.Category1.Button1_1", "AUTO");
        group(rgOPT_AUTO, "cbMode.Category1.Button1_2", "OVLP", false);
        tables(true, true, true, true);
        overlap_sel({"[0] : XY", "[1] : YZ", "[2] : XZ"});
        data(lbData, edPr_Data, nullptr, helical ? "cbMode.Category3.Button0_E" : "cbMode.Category3.Button0_F",
             "DATA X");
        data(lbData2, edPr_Data2, nullptr, helical ? "cbMode.Category3.Button1_E" : "cbMode.Category3.Button1_F",
             "DATA Y");
        data(lbData3, edPr_Data3, nullptr, helical ? "cbMode.Category3.Button2_E" : "cbMode.Category3.Button2_F",
             "DATA Z");
        if (helical) {
            lbData2_2->show();
            edPr_Data2_2->show();
        }
        break;
    }
    default:
        // A type without a layout of its own leaves just the type list on view.
        show_panels({});
        break;
    }
    // cbPathTypeChange sets the axis tab's visibility by device family before it calls this
    // method, so hiding it here has the last word for these three types.
    if (type == PR_TYPE_LINEAR || type == PR_TYPE_HELICAL || type == PR_TYPE_CIRCULAR) {
        // Their words are the same on every axis.
        tcAxisAction->setVisible(false);
        tcAxis->setCurrentIndex(0);
    }
    // Comes last, because the heights are measured from the controls shown above.
    Relayout_CategoryPanels();
}

// Takes over the type chosen in the list: drops the path from the statements if needed, rebuilds
// the panels, renews the times and the button caption. ShowPrPars calls it too, with bUpdatingUI
// set, so that showing a path does not mark it as edited.
void TPrMode_F::cbPathTypeChange()
{
    try {
        if (bTypeChanging) {
            Add_Msg_Time("Type chang too quickly TPrMode_F::cbPathTypeChange");
            MyShowMessage(PrPath_Msg(54, "點擊速度過快!"), PrPath_Msg(55, "事件警告"));
        }
        // Held for the length of the change so that a second call arriving in between can be
        // noticed. Both the normal end and the catch clear it, otherwise every later change would
        // give the warning.
        bTypeChanging = true;
        DEVICE_APP& dev = Need_Dev();
        tcAxisAction->setVisible(dev.DevInf.Is_Vez_Family());
        nNewPathType = UI_Fetch_PathType_Value();
        if (nNewPathType < 0) throw platform::app_error("The Pr-Path Type is not correct!");
        // A path that is no longer a statement must leave the statement that holds its number, and
        // the statements are compiled again so they fit the smaller set. A path without a
        // statement needs nothing here.
        if (nNewPathType != PR_TYPE_STATEMENT) {
            CParaM_Worker* ds = Data_Set();
            // The guard ends with this block, before Show_Type_Panel, whose helpers take the guard
            // themselves.
            CParaM_DS_Guard guard(ds);
            if (guard && ds && ds->mptr_PrStatements) {
                KvrStatements& st = *ds->mptr_PrStatements;
                if (KvrStatement* s = st.GetStatement(nPathNo, false)) {
                    s->RemovePrNum(nPathNo);
                    st.CompileStatement();
                }
            }
        }
        nPathType = nNewPathType;
        bCateModified[3] = true;
        // Hide first, then show: the other way round the new type's controls would vanish again.
        PR_InitializeUI();
        Show_Type_Panel(nPathType);
        cbPr_ACCChange();
        // The new type is passed explicitly, since the path's word still holds the old one until
        // CheckInput_PRmode folds the controls back.
        if (!bUpdatingUI) SetItemChangedMark_T(kPrPathCat, nPathNo - 1, nNewPathType);
        bTypeChanging = false;
    } catch (const std::exception& e) {
        bTypeChanging = false;
        Report(e.what());
        MyShowMessage(std::string("TPrMode_F::cbPathTypeChange():") + e.what(), "");
    }
}

// ---------------- the path on the controls ----------------

void TPrMode_F::Fill_Table_Combos(const CParaM_MUnit& unit)
{
    struct Table {
        QComboBox* box;
        const char* prefix;
        int first;
    };
    // ACC and DEC draw on the same 16 parameters of group 5, from index 20 to 35. DLY uses 40 to
    // 55 and SPD 60 to 75.
    const Table tables[] = {{cbPr_ACC, "AC", 20}, {cbPr_DEC, "AC", 20}, {cbPr_SPD, "POV", 60}, {cbPr_DLY, "DLY", 40}};
    for (const Table& t : tables) {
        QStringList items;
        // The list position is the offset into the table, so entry 3 of the SPD list is index 63
        // of group 5. A missing parameter still gets an entry with an empty value, which keeps the
        // positions right.
        for (int j = 0; j < 16; ++j) {
            const CParaM_Item* it = unit.Get_Para_By_GPID(5, t.first + j);
            items.push_back(PrPath_Q(pr_mode::Table_Item_Text(t.prefix, j, it ? it->Get_Value_Text() : "", t.first + j)));
        }
        Pr_Set_Items(t.box, items);
    }
}

// Makes a path the current one and spreads its words over the controls. The order is fixed: read
// what is needed under the guard, release it, rebuild the panels for the type, then set the
// values, then work out the times.
void TPrMode_F::ShowPrPars(int path)
{
    // Callers may already have the flag set, so the earlier state is restored at the end and on
    // failure instead of plain false.
    const bool was = bUpdatingUI;
    try {
        DEVICE_APP& dev = Need_Dev();
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* unit = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        // Set before the words are read, so the path counts as current even if the unit has no
        // words for it yet. The helpers below rely on these three numbers.
        nPathNo = path;
        CVT_PathNo_To_GPID(path, nPathGID, nPathPID);
        pr_mode::PathWords words;
        if (!unit || !pr_mode::Get_Path_Words(*unit, path, words)) {
            // Nothing read yet: the path has no words to show.
            stNowPr->setText(QString("PR#%1 Path").arg(path, 2, 10, QChar('0')));
            return;
        }
        const CParaM_Item* def = unit->Get_Para_By_GPID(nPathGID, nPathPID);
        const CParaM_Item* dat = unit->Get_Para_By_GPID(nPathGID, nPathPID + 1);
        char head[32];
        // The number is padded to two digits, so path 7 reads PR#07.
        std::snprintf(head, sizeof head, "PR#%02d Path ", path);
        stNowPr->setText(PrPath_Q(std::string(head) + "\n" + dev.Get_Para_Name_Text(nPathGID, nPathPID) + "=" +
                           def->Get_Value_Text() + "\n" + dev.Get_Para_Name_Text(nPathGID, nPathPID + 1) + "=" +
                           dat->Get_Value_Text() + "\n"));
        const std::string memo = unit->Get_PR_Memo(path);
        // Remembers that the note field shows only the prompt text. CheckInput_PRmode tests it so
        // that the prompt is not stored as the path's note.
        bMemoEmpty = memo.empty();
        {
            const bool filling = bUpdatingUI;
            bUpdatingUI = true;
            // A document is laid out anew at every setPlainText, and a style sheet polishes the
            // edit again: both only when they change.
            const QString shown = bMemoEmpty ? PrPath_Q(PrPath_Msg(26, "Add note here!")) : PrPath_Q(memo);
            if (edMark->toPlainText() != shown) edMark->setPlainText(shown);
            bUpdatingUI = filling;
        }
        const QString colour = bMemoEmpty ? "color: #808080;" : "color: black;";
        if (edMark->styleSheet() != colour) edMark->setStyleSheet(colour);
        // The low four bits of the definition word are the path type, so a word ending in
        // hexadecimal 3 is type 3.
        SetItemChangedMark_T(kPrPathCat, path - 1, int(words.def & 0xF));
        bbPre->setVisible(path > 1);
        bbNext->setVisible(path < nPathCount && pcSet->currentWidget() == tsPrMode);
        Fill_Table_Combos(*unit);
        // Turns the words into plain field values while the guard is still held, so nothing
        // further down needs the unit for them.
        const pr_mode::PrShownFields f = pr_mode::Show_Path_Fields(words.def, pr_mode::Path_Axis_Words(*unit, path));
        // The change methods called below take the guard themselves, so it is given up before the
        // first of them runs.
        guard.Release();

        // From here on the handlers see the flag and leave the path's button unmarked, because
        // these values come from the data set and not from the user.
        bUpdatingUI = true;
        nPathType = f.type;
        std::vector<std::string> entries;
        for (int i = 0; i < cbPathType->count(); ++i) entries.push_back(cbPathType->itemText(i).toStdString());
        // The entry is looked up by type, since the filtered list has no fixed position for one.
        cbPathType->setCurrentIndex(pr_mode::Find_PathType_Item(entries, f.type));
        // Called directly because an unchanged index gives no signal. It has to come before the
        // values are set, as it refills cbSEL and puts several lists on their first entry. With no
        // entry for the type, the type's controls are just hidden.
        if (cbPathType->currentIndex() >= 0) cbPathTypeChange();
        else PR_InitializeUI();

        PrPath_Set_Item(rgOPT_INS, f.ins);
        PrPath_Set_Item(rgOPT_AUTO, f.autoRun);
        PrPath_Set_Item(rgOPT_UNIT, f.unit);
        PrPath_Set_Item(rgOPT_INC, f.inc);
        PrPath_Set_Item(rgOPT_INC_CAP, f.incCap);
        cbPr_ACC->setCurrentIndex(f.acc);
        cbPr_DEC->setCurrentIndex(f.dec);
        cbPr_SPD->setCurrentIndex(f.spd);
        cbPr_DLY->setCurrentIndex(f.dly);
        cbOVLP->setCurrentIndex(f.ovlp);
        // The arc types offer three choices and the linear type four. A stored 3 on an arc path
        // has no entry and shows as no choice.
        cbSEL->setCurrentIndex(f.sel < cbSEL->count() ? f.sel : -1);
        ckOptBit24->setVisible(f.optBit24Visible);
        ckOptBit24->setChecked(f.optBit24);
        if (f.type == PR_TYPE_INDEX_POSITION) {
            PrPath_Set_Item(rgOPT_DIR, f.dir);
            PrPath_Set_Item(rgOPT2_SLOW, f.slow);
            PrPath_Set_Item(rgOPT2_AUTO, f.auto2);
        }
        if (f.type == PR_TYPE_GCODE) cbFatTableFile->setCurrentIndex(f.fatFile);
        // A target beyond the list is shown as no choice instead of as some other path.
        if (f.type == PR_TYPE_JUMP) cbPr_Path->setCurrentIndex(f.pathItem < cbPr_Path->count() ? f.pathItem : -1);
        edPr_Data->setText(PrPath_Q(f.data));
        edPr_Data2->setText(PrPath_Q(f.data2));
        edPr_Data2_2->setText(PrPath_Q(f.data2_2));
        edPr_Data3->setText(PrPath_Q(f.data3));
        edPr_Data4->setText("0");
        if (f.type == PR_TYPE_WRITE) {
            // Both kinds are set before the change methods run, which settle the fields that the
            // group and index texts below are written into.
            cbDestType->setCurrentIndex(f.destType);
            cbSourType->setCurrentIndex(f.sourType);
            cbDestTypeChange();
            cbSourTypeChange();
            // A parameter destination's group is a plain list: its entry is chosen.
            if (cbPR_GP->isEditable()) cbPR_GP->setEditText(PrPath_Q(f.gp));
            else cbPR_GP->setCurrentIndex(cbPR_GP->findText(PrPath_Q(f.gp)));
            cbPR_IX->setEditText(PrPath_Q(f.ix));
            if (f.destType == PR_DEST_PARAM) {
                // std::stoi throws on text that is no number, which ends in this method's catch.
                const int g = std::stoi(f.gp), i = std::stoi(f.ix);
                // Both stay 0 when the unit cannot be had, so the group test below fails and the
                // message about the group appears.
                int groups = 0, capacity = 0;
                {
                    CParaM_DS_Guard again(ds);
                    const CParaM_MUnit* u = again && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
                    if (u) {
                        groups = u->Get_Total_Group_Num();
                        // The capacity is asked for by the group's index, not its number, so the
                        // number is converted first. If that fails the capacity stays 0 and every
                        // index counts as too large.
                        int32_t index = -1;
                        if (g < groups && u->Cvt_GIndex_from_GID(g, index)) capacity = u->Get_Group_Capacity_by_Index(index);
                    }
                }
                // The group is judged before the index, since an index has a limit only within a
                // known group.
                if (g < groups) {
                    cbPR_GPChange(cbPR_GP);
                    // The group's refill keeps the index text the path gave.
                    if (i < capacity) cbPR_IXChange(cbPR_IX);
                    else
                        MyShowMessage(PrPath_Msg(23, "The parameter index of the written paramete exceeds the max value!"), "");
                } else {
                    MyShowMessage(PrPath_Msg(22, "The group number of the written parameter  exceeds the max group size!"), "");
                }
            }
            cbPR_GP_S->setEditText(PrPath_Q(f.gpS));
            cbPR_IX_S->setEditText(PrPath_Q(f.ixS));
            // The source kind's change described the parameter the lists held before; the
            // path's own source parameter is described once its texts are in.
            if (f.sourType == PR_SRC_PARAM) cbPR_GPChange(cbPR_GP_S);
            if (f.sourType == PR_SRC_MONITOR) {
                // The path's data word names the monitor by number. If no listed monitor has it,
                // the bare number is shown instead, so the path's value stays visible.
                const int item = pr_mode::Find_Monitor_Item(pMonItemList, int32_t(words.data));
                cbSourceMon->setCurrentIndex(item);
                if (item < 0) cbSourceMon->setEditText(QString::number(words.data));
            } else if (f.sourType == PR_SRC_VALUE && f.destType == PR_DEST_PARAM) {
                // A constant meant for a parameter is shown in that parameter's own format. If the
                // conversion fails, the plain text set earlier stays.
                std::string text;
                if (dev.PARA_FMT_CVT_Value_To_Text(nAxisSta, std::stoi(f.gp), std::stoi(f.ix), words.data, text))
                    edPr_Data->setText(PrPath_Q(text));
            }
        }
        if (f.type == PR_TYPE_LINEAR) {
            QLabel* labels[] = {lbData, lbData2, lbData3};
            const char* keys[] = {"cbMode.Category3.Button0_4", "cbMode.Category3.Button1_4",
                                  "cbMode.Category3.Button2_4"};
            const char* defs[] = {"DATA X", "DATA Y", "DATA Z"};
            for (int k = 0; k < 3; ++k) {
                // Each field is labelled with the axis it holds, and -1 means the field is unused.
                // Labels 1, 2, -1 give DATA Y, DATA Z and an empty third caption, and the third
                // field and its range are hidden.
                const int a = f.dataLabels[size_t(k)];
                labels[k]->setText(a < 0 ? QString() : PrPath_Cap(keys[a], defs[a]));
            }
            edPr_Data3->setVisible(f.dataLabels[2] >= 0);
            stRange3->setVisible(f.dataLabels[2] >= 0);
        }
        // Run after all values are in, because the times depend on the type, the unit, the three
        // tables and the data field together.
        cbPr_ACCChange();
        bUpdatingUI = was;
    } catch (const std::exception& e) {
        // The flag is restored first, so a failed path does not leave the editor deaf to the
        // user's later changes.
        bUpdatingUI = was;
        Report(e.what());
        cbPathType->setCurrentIndex(-1);
        // Item -1 clears the choice, so the previous path's settings do not stay on view under the
        // new path's number.
        for (Vcl_Radio_Group* g : {rgOPT_INS, rgOPT_AUTO, rgOPT_UNIT, rgOPT_INC}) PrPath_Set_Item(g, -1);
        for (QComboBox* c : {cbPr_ACC, cbPr_DEC, cbPr_SPD, cbPr_DLY, cbPr_Path}) c->setCurrentIndex(-1);
        edPr_Data->clear();
        MyShowMessage(std::string("ShowPrPars() Error:") + e.what(), "");
    }
}

// Works out the acceleration and deceleration times from the chosen table entries and the data
// field. ShowPrPars, cbPathTypeChange and edPr_IDX1Change call it after changing what the times
// depend on. Without a unit the old texts stay.
void TPrMode_F::cbPr_ACCChange()
{
    try {
        bCateModified[3] = true;
        if (!bUpdatingUI) SetItemChangedMark_T(kPrPathCat, nPathNo - 1, nPathType);
        const int type = UI_Fetch_PathType_Value();
        CParaM_Worker* ds = Data_Set();
        CParaM_DS_Guard guard(ds);
        const CParaM_MUnit* u = guard && ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        if (!u) return;
        // The stored integer is passed on as it is; a missing parameter counts as 0.
        auto raw = [&](int index) -> double {
            const CParaM_Item* it = u->Get_Para_By_GPID(5, index);
            return it ? double(it->Get_Value()) : 0.0;
        };
        // Scales by the item's decimal places: a stored 15000 with one decimal place gives 1500.0.
        auto real = [&](int index) -> double {
            const CParaM_Item* it = u->Get_Para_By_GPID(5, index);
            return it ? double(it->Get_Value()) / std::pow(10.0, it->Get_Decimal_Places()) : 0.0;
        };
        // A list without a choice reports -1, which is raised to 0, so the first table entry is
        // used.
        const double acc = raw(20 + std::max(0, PrPath_Item_Of(cbPr_ACC)));
        const double dec = raw(20 + std::max(0, PrPath_Item_Of(cbPr_DEC)));
        const double spd = real(60 + std::max(0, PrPath_Item_Of(cbPr_SPD)));
        // Text that is no whole number, an empty field included, converts to 0.
        const int64_t v = edPr_Data->text().trimmed().toLongLong();
        const bool linear = u->Get_Motor_Type() == 2;
        // All values have been copied out by now, so the controls are updated without holding the
        // data set.
        guard.Release();
        const pr_mode::PrTimeTexts t = pr_mode::Acc_Dec_Time_Texts(type, linear, rgOPT_UNIT->ItemIndex(), acc, dec,
                                                                   spd, v, ckOptBit24->isChecked());
        stAccT->setText(PrPath_Q(t.acc));
        stDecT->setText(PrPath_Q(t.dec));
        // An empty tooltip removes the formula of the previous type when it does not apply.
        stAccT->setToolTip(t.hints ? PrPath_Q(PrPath_Msg(37, "Time = Target Speed / Rated Speed(3000rpm) * ACC")) : QString());
        stDecT->setToolTip(t.hints ? PrPath_Q(PrPath_Msg(38, "Time = Target Speed / Rated Speed(3000rpm) * DEC")) : QString());
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

// Answers typing in the data field. Only a speed path in the first unit has its times worked out
// anew from the typed value; otherwise, or if the type cannot be read, the times become dashes.
void TPrMode_F::edPr_IDX1Change()
{
    bCateModified[3] = true;
    // Texts set by the program stop here, so they neither mark the path nor wipe the times.
    if (bUpdatingUI) return;
    SetItemChangedMark_T(kPrPathCat, nPathNo - 1, nPathType);
    try {
        if (UI_Fetch_PathType_Value() == PR_TYPE_SPEED && rgOPT_UNIT->ItemIndex() == 0) {
            cbPr_ACCChange();
            return;
        }
    } catch (const std::exception&) {
    }
    stAccT->setText("--");
    stDecT->setText("--");
}

void TPrMode_F::rgOPT_INSClick()
{
    bCateModified[3] = true;
    if (!bUpdatingUI) SetItemChangedMark_T(kPrPathCat, nPathNo - 1, nPathType);
}

// Folds the shown path into the data set and then moves one path back. bUpdatingUI is set
// throughout, so the button handling does not take the move for an edit, and the earlier state is
// restored at the end.
void TPrMode_F::bbPreClick()
{
    const bool was = bUpdatingUI;
    bUpdatingUI = true;
    // A refused input is reported, but the move still goes on. The fold must come before
    // ShowPrPars, which overwrites the controls.
    if (!CheckInput_PRmode()) MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
    if (nPathNo >= 2) {
        nPrevPathNo = nPathNo;
        ShowPrPars(nPathNo - 1);
        bUpdatingUI = true;
        cbMain->OnSelectedItemChange = nullptr;
        // ShowPrPars has already changed nPathNo. Going back from path 5 makes it 4, and the
        // button is item 3. The handler is off meanwhile so that the choice does not show the path
        // a second time.
        cbMain->Select(kPrPathCat, nPathNo - 1);
        cbMain->OnSelectedItemChange = [this](int c, int i) { cbMainSelectedItemChange(c, i); };
    }
    bUpdatingUI = was;
}

// The mirror of bbPreClick: it stops at nPathCount as the other stops at path 1.
void TPrMode_F::bbNextClick()
{
    const bool was = bUpdatingUI;
    bUpdatingUI = true;
    if (!CheckInput_PRmode()) MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
    if (nPathNo < nPathCount) {
        nPrevPathNo = nPathNo;
        ShowPrPars(nPathNo + 1);
        bUpdatingUI = true;
        cbMain->OnSelectedItemChange = nullptr;
        cbMain->Select(kPrPathCat, nPathNo - 1);
        cbMain->OnSelectedItemChange = [this](int c, int i) { cbMainSelectedItemChange(c, i); };
    }
    bUpdatingUI = was;
}

// Draws one path button's caption and hint anew from the data set. item counts from 0. A negative
// type means the type stored in the path's word; a caller with a type not yet folded passes it
// instead. Without the data set or the path's words the old caption stays.
void TPrMode_F::SetItemChangedMark_T(int category, int item, int type)
{
    if (category != kPrPathCat || item < 0 || item >= cbMain->Button_Count(kPrPathCat)) return;
    DEVICE_APP* dev = Dev();
    CParaM_Worker* ds = dev ? dev->Get_ParaM_Worker() : nullptr;
    CParaM_DS_Guard guard(ds);
    if (!guard || !ds) return;
    const CParaM_MUnit* u = ds->Get_MUnit_By_StationID(nAxisSta);
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(item + 1, g, i);
    const CParaM_Item* def = u ? u->Get_Para_By_GPID(g, i) : nullptr;
    const CParaM_Item* data = u ? u->Get_Para_By_GPID(g, i + 1) : nullptr;
    if (!def || !data) return;
    if (type < 0) type = int(def->Get_Value() & 0xF);
    // A data set without a statement object is treated as the first version, which the caption
    // text takes into account.
    const bool ver1 = !ds->mptr_PrStatements;
    // Either of the two words being modified is enough to mark the whole path.
    const QString caption =
        PrPath_Q(pr_mode::Path_Button_Caption(item + 1, type, ver1, def->Is_Modified() || data->Is_Modified()));
    cbMain->Set_Button_Caption(kPrPathCat, item, caption);
    // The hint names the path and its comment.
    cbMain->Set_Button_Hint(kPrPathCat, item, caption + " : " + QString::fromStdString(u->Get_PR_Memo(item + 1)));
}

// ---------------- folding and writing ----------------

bool TPrMode_F::CheckInput_PRmode()
{
    // Collects the controls, folds them into the path's words and stores these in the data set;
    // nothing is sent to the drive. Failure returns false with the reason in
    // ErrMsg::Last_Msg_Text, where the callers fetch it.
    try {
        DEVICE_APP& dev = Need_Dev();
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        pr_mode::PrPanelFields p;
        p.type = UI_Fetch_PathType_Value();
        // The choices are taken as they stand, with -1 for none. Which of them count for the type
        // is decided in Fold_Path_Fields.
        p.ins = rgOPT_INS->ItemIndex();
        p.autoRun = rgOPT_AUTO->ItemIndex();
        p.unit = rgOPT_UNIT->ItemIndex();
        p.incCap = rgOPT_INC_CAP->ItemIndex();
        p.dir = rgOPT_DIR->ItemIndex();
        p.slow = rgOPT2_SLOW->ItemIndex();
        p.auto2 = rgOPT2_AUTO->ItemIndex();
        p.acc = PrPath_Item_Of(cbPr_ACC);
        p.dec = PrPath_Item_Of(cbPr_DEC);
        p.spd = PrPath_Item_Of(cbPr_SPD);
        p.dly = PrPath_Item_Of(cbPr_DLY);
        p.ovlp = PrPath_Item_Of(cbOVLP);
        p.sel = PrPath_Item_Of(cbSEL);
        p.fatFile = PrPath_Item_Of(cbFatTableFile);
        p.pathItem = PrPath_Item_Of(cbPr_Path);
        p.optBit24 = ckOptBit24->isChecked();
        p.destType = PrPath_Item_Of(cbDestType);
        p.sourType = PrPath_Item_Of(cbSourType);
        p.gp = cbPR_GP->currentText().toStdString();
        p.ix = cbPR_IX->currentText().toStdString();
        p.gpS = cbPR_GP_S->currentText().toStdString();
        p.ixS = cbPR_IX_S->currentText().toStdString();
        p.data = edPr_Data->text().toStdString();
        p.data2 = edPr_Data2->text().toStdString();
        p.data2_2 = edPr_Data2_2->text().toStdString();
        p.data3 = edPr_Data3->text().toStdString();
        p.sourceMon = cbSourceMon->currentText().toStdString();
        p.sourTypeText = cbSourType->currentText().toStdString();
        p.dataCaption = lbData->text().toStdString();
        p.binaryAddress = txtBinaryAddress->text().toStdString();

        pr_mode::PrFoldContext ctx;
        int32_t version = 0, data_base = 0, user_base = 0;
        // The drive is asked before the guard is taken. Offline, or when the read fails, the
        // version is 0.
        if (dev.Is_Online() && !dev.CMD_read_pr_statement_ver(version, data_base, user_base)) version = 0;
        ctx.statementVersion = version;

        CParaM_Worker* ds = dev.Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        CParaM_MUnit* unit = ds ? ds->Get_MUnit_By_StationID(nAxisSta) : nullptr;
        pr_mode::PathWords held;
        if (!unit || !pr_mode::Get_Path_Words(*unit, nPathNo, held)) return true;   // nothing to fold into
        ctx.groupCount = unit->Get_Total_Group_Num();
        ctx.groupCapacity = [unit](int g) { return unit->Get_Group_Capacity_by_Index(g); };
        // Turns a typed text into the value of the target parameter g, i. Its exceptions pass
        // through the fold into this method's catch, so a refused text leaves the path's stored
        // words unchanged.
        ctx.convertValue = [&dev, unit, this](int g, int i, const std::string& text) -> int32_t {
            int64_t v = 0;
            if (!dev.PARA_FMT_CVT_Text_To_Value(nAxisSta, g, i, v, text)) throw platform::app_error(dev.Get_Last_Error());
            // The path writes the number into the parameter when it runs: one the item's
            // width cannot hold is refused here, as every typed entry of a parameter is.
            if (const CParaM_Item* item = unit->Get_Para_By_GPID(g, i))
                if (const std::string refusal = item->Width_Refusal(v, dev.Get_Para_Name_Text(g, i)); !refusal.empty())
                    throw platform::app_error(refusal);
            // Path data is 32 bits wide, so the value is narrowed only after the width check.
            return int32_t(v);
        };
        // The words held so far go in beside the fields, so the fold can work from what the path
        // already contains.
        const pr_mode::PrFolded folded = pr_mode::Fold_Path_Fields(p, held.def, held.data, ctx);
        if (!pr_mode::Store_Folded_Path(*unit, nPathNo, folded, pr_mode::Is_Three_Axis_Drive(dev)))
            throw platform::app_error("The path's parameters are not in the data set!");
        // left() counts UTF-16 units, so the limit applies to the text before its conversion to
        // UTF-8.
        if (!bMemoEmpty)
            unit->Set_PR_Memo(nPathNo, edMark->toPlainText().left(pr_mode::PR_MEMO_MAX).toStdString());
        // SetItemChangedMark_T takes the guard itself, so this one is released first. Type -1 is
        // right here because the word now holds the new type.
        guard.Release();
        SetItemChangedMark_T(kPrPathCat, nPathNo - 1, -1);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string(e.what());
        return false;
    }
}

// Writes what the open tab shows. The home, global and speed/time tabs check and write their own
// parameters and return; any other tab falls through to the current path.
void TPrMode_F::bbDownloadClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (pcSet->currentWidget() == tsHome && pPageHome) {
            // The check runs first and a refusal skips the write. Both leave their reason in the
            // same message text.
            if (!pPageHome->UI_Check_Homming() || !Write_Homing(nAxisSta))
                throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
            Fresh_Modify_Status();
            stMsg->setText(PrPath_Q(PrPath_Msg(15, "Write to Servo OK!")));
            return;
        }
        if (pcSet->currentWidget() == tsGlobal && pPageGlobal) {
            if (!pPageGlobal->UI_Check_Global() || !Write_Global(nAxisSta))
                throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
            stMsg->setText(PrPath_Q(PrPath_Msg(15, "Write to Servo OK!")));
            return;
        }
        if (pcSet->currentWidget() == tsSPD_TIME && pPageADSD) {
            if (!pPageADSD->UI_Check_Input_ADSD() || !Write_ADSD(nAxisSta))
                throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
            stMsg->setText(PrPath_Q(PrPath_Msg(15, "Write to Servo OK!")));
            return;
        }
        // Folding comes first because Write_Path is given only the path's number, not the
        // controls' contents.
        if (!CheckInput_PRmode()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        std::string failure;
        {
            // The guard is taken anew, after CheckInput_PRmode has given up its own, and covers
            // the whole write. It ends with the block so that the button can be redrawn.
            CParaM_DS_Guard guard(dev.Get_ParaM_Worker());
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            if (!pr_mode::Write_Path(dev, nAxisSta, nPathNo, failure)) throw platform::app_error(failure);
        }
        SetItemChangedMark_T(kPrPathCat, nPathNo - 1, -1);
        stMsg->setText(PrPath_Q(PrPath_Msg(15, "Write to Servo OK!")));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

// Writes the whole path list in one request. The shown path is folded in first, so edits still on
// the controls go along; a refused input stops the write before anything is sent.
void TPrMode_F::bbDownloadAllPrClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        if (!CheckInput_PRmode()) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());
        std::string failure;
        {
            CParaM_Worker* ds = dev.Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
            pr_mode::Write_All_Request r;
            r.axis = nAxisSta;
            r.path_count = nPathCount;
            r.supports_statements = dev.PR_Support_Statements;
            // Null when the data set has no statements, so supports_statements alone does not
            // promise that there are any.
            r.statements = ds ? ds->mptr_PrStatements.get() : nullptr;
            if (!pr_mode::Write_All_Paths(dev, r, failure)) throw platform::app_error(failure);
        }
        // Redrawn after the guard's block, since each call takes the guard itself and reads the
        // modified state left by the write.
        for (int i = 0; i < nPathCount; ++i) SetItemChangedMark_T(kPrPathCat, i, -1);
        // Cleared only after a complete write. A failure jumps to the catch and leaves the
        // category marked as modified.
        bCateModified[3] = false;
        stMsg->setText(PrPath_Q(PrPath_Msg(15, "Write all PR to Servo OK!")));
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
