// The rotary-axis index wizard: the parameter dialog's wizard page gives the run, the
// core plans and checks every path's two words, the gear and the index scale before the
// first store, and only then are they stored (and, when asked, written to the drive). A
// drive refusal part-way leaves the earlier paths written and names the last one.
#include "Motion/TPrMode_F.h"

#include "Motion/PR_Path.h"
#include "Motion/PrMode_Setup.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/Pr_Combo_Items.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/FatTableManager.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

int64_t Wizard_Integer(const QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) throw platform::app_error("'" + text.toStdString() + "' is not a valid integer value");
    return v;
}

int Wizard_Int(const QLineEdit* edit)
{
    const int64_t v = Wizard_Integer(edit);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw platform::app_error("'" + edit->text().trimmed().toStdString() + "' is not a valid integer value");
    return int(v);
}

} // namespace

void TPrMode_F::bbPrIdxPosWizardClick()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        if (!ParaM_Form_F) throw platform::app_error("The parameter dialog is not ready!");
        if (nAxisSta == pr_mode::PR_NO_STATION) throw platform::app_error(pr_mode::PR_NO_STATION_TEXT);
        ST_PARA_DLG_OPT opt = Get_ParaDlg_Opt();
        if (ParaM_Form_F->OpenParaDlg(501, &opt) != mr::Ok) return;
        TParaM_Form_F& page = *ParaM_Form_F;

        pr_mode::Index_Wizard_Input in;
        in.start = Wizard_Int(page.edPrStartPr);
        const int64_t scale = Wizard_Integer(page.edPrP252);
        in.count = Wizard_Int(page.edPrKnife);
        in.spaced = page.cbInterval->isChecked();
        if (in.spaced) in.interval = Wizard_Int(page.edInterval);
        if (scale < std::numeric_limits<int32_t>::min() || scale > std::numeric_limits<int32_t>::max())
            throw platform::app_error("'" + page.edPrP252->text().trimmed().toStdString() +
                                      "' is not a valid integer value");
        in.scale = scale;
        in.ins = page.rgOPT_INS->ItemIndex();
        in.ovlp = page.rgOPT_AUTO->ItemIndex();
        in.dir = page.rgPrOPT_DIR->ItemIndex();
        in.slow = page.rgOPT2_SLOW->ItemIndex();
        in.auto2 = page.rgOPT2_AUTO->ItemIndex();
        // A list with nothing chosen means its first entry, as the page shows it.
        auto table = [](const QComboBox* box) { return std::max(box->currentIndex(), 0); };
        in.acc = table(page.cbPr_ACC);
        in.dec = table(page.cbPr_DEC);
        in.spd = table(page.cbPr_SPD);
        in.dly = table(page.cbPr_DLY);
        const pr_mode::Index_Wizard_Plan plan =
            pr_mode::Plan_Index_Wizard(in, dev.PR_Path_Max_Size, IniCfg::Get_Msg("PrMode_F", 35, "Out of max Pr. Path!"));
        if (!plan.error.empty()) throw platform::app_error(plan.error);

        // The gear is the last value to check: a ratio out of range ends the run before
        // any path is stored.
        const bool gear = page.cbCaleEgear->isChecked();
        const bool download = page.cbDownPars->isChecked();
        int64_t num = 0, den = 0;
        if (gear && (!page.Get_PR_Index_Pos_Values(num, den) || num < 1 || den < 1 ||
                     num > std::numeric_limits<int32_t>::max() || den > std::numeric_limits<int32_t>::max()))
            throw platform::app_error("Gear Input error! Not in range!");
        if (download && !dev.Is_Online())
            throw platform::app_error(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));

        int last_written = -1;
        for (const pr_mode::Index_Wizard_Path& p : plan.paths) {
            const int32_t words[2] = {int32_t(p.def), p.data};
            if (!dev.PARA_Write_Sync_DS(nAxisSta, p.group, p.index, words, 2, download)) {
                std::string why = dev.Get_Last_Error();
                if (last_written > 0) why += "\nPR#" + std::to_string(last_written) + " was the last path written.";
                else why += "\nNo path was written.";
                throw platform::app_error(why);
            }
            last_written = p.path;
            SetItemChangedMark_T(3, p.path - 1, 0xA);
        }
        if (gear && pPageGlobal) pPageGlobal->Set_Gear_Text(num, den);
        edPrP252->setText(page.edPrP252->text());
        if (download) {
            if (gear) {
                const int32_t ratio[2] = {int32_t(num), int32_t(den)};
                if (!dev.PARA_Write_Sync_DS(nAxisSta, 1, 44, ratio, 2, true)) throw platform::app_error(dev.Get_Last_Error());
            }
            // A data set read from a drive whose group 2 ends before P2.052 still has the
            // scale written to the drive, as the debug tab's own download does.
            const int32_t p252 = int32_t(scale);
            const bool in_set = dev.PARA_Get_Para_ByGPID(nAxisSta, 2, 52) != nullptr;
            const bool ok = in_set ? dev.PARA_Write_Sync_DS(nAxisSta, 2, 52, &p252, 1, true)
                                   : dev.CMD_write_para_N(nAxisSta, 2, 52, 1, &p252);
            if (!ok) throw platform::app_error(dev.Get_Last_Error());
        }
        cbMain->update();
        ShowPrPars(nPathNo);
    } catch (const std::exception& e) {
        Report(e.what());
        MyShowMessage(e.what(), "");
    }
}

// ---------------- write-parameter controls ----------------

namespace {
QString Pr_Caption(const std::string& key, const char* def)
{
    return QString::fromStdString(IniCfg::Get_Caption("PrMode_F", key, def));
}
} // namespace

void TPrMode_F::cbDestTypeChange()
{
    try {
        for (QWidget* wdg : std::initializer_list<QWidget*>{lbDestP, lbDestDot, cbPR_IX, bbParaHelp}) wdg->hide();
        rgOPT_UNIT->setEnabled(true);
        if (cbDestType->currentIndex() == 1) {
            // A data array: its address is typed into the group box.
            cbPR_GP->setEditable(true);
            cbPR_GP->setFixedWidth(90);
            stParDesc_Dest->setText(Pr_Caption("stParDesc_Dest_1", ""));
            rgOPT_UNIT->Set_ItemIndex(0);
            rgOPT_UNIT->setEnabled(false);
        } else {
            for (QWidget* wdg : std::initializer_list<QWidget*>{lbDestP, lbDestDot, cbPR_IX}) wdg->show();
            cbPR_GP->setEditable(false);
            cbPR_GP->setFixedWidth(40);
            cbPR_GPChange(cbPR_GP);
            if (cbSourType->currentIndex() == PR_SRC_VALUE) bbParaHelp->show();
        }
        cbPR_GP->parentWidget()->update();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cbSourTypeChange()
{
    try {
        // The help button belongs to a value written to a parameter: it goes with every other
        // source kind.
        for (QWidget* wdg : std::initializer_list<QWidget*>{palParSrc, edPr_Data, stRange, cbSourceMon, bbParaHelp})
            wdg->hide();
        const int kind = cbSourType->currentIndex();
        stRange->setText(Pr_Caption("stRange_" + std::to_string(kind), ""));
        switch (kind) {
        case 0:
            edPr_Data->show();
            stRange->show();
            if (cbDestType->currentIndex() == PR_DEST_PARAM) bbParaHelp->show();
            break;
        case 2:
            edPr_Data->show();
            stRange->show();
            break;
        case 1:
            palParSrc->show();
            stRange->show();
            cbPR_GPChange(cbPR_GP_S);
            break;
        case 3: cbSourceMon->show(); break;
        default: break;
        }
        edPr_Data->parentWidget()->update();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

// ---- the parameter a write-parameter path writes or reads ----

namespace {
// The group and index texts as the user left them. False while either is still empty (the
// editor sets a path's kinds before its texts); any other text than an integer ends the
// handler with the conversion's text.
bool Wp_Numbers(const QComboBox* gp, const QComboBox* ix, int& g, int& i)
{
    const QString texts[2] = {gp->currentText().trimmed(), ix->currentText().trimmed()};
    if (texts[0].isEmpty() || texts[1].isEmpty()) return false;
    int* out[2] = {&g, &i};
    for (int k = 0; k < 2; ++k) {
        bool ok = false;
        *out[k] = texts[k].toInt(&ok);
        if (!ok) throw platform::app_error("'" + texts[k].toStdString() + "' is not a valid integer value");
    }
    return true;
}

struct Wp_Param {
    std::string desc = "Not Exist!";
    std::string range;
    bool exists = false;
    int capacity = 0;   // parameters of the group (0 for a group the unit lacks)
};

Wp_Param Wp_Look_Up(DEVICE_APP& dev, int axis, int g, int i)
{
    Wp_Param p;
    CParaM_Worker* ds = dev.Get_ParaM_Worker();
    CParaM_DS_Guard guard(ds);
    if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
    const CParaM_MUnit* u = ds ? ds->Get_MUnit_By_StationID(axis) : nullptr;
    int32_t index = -1;
    // Checked first: the unit's own look-up logs every miss as an error.
    if (!u || !u->Cvt_GIndex_from_GID(g, index)) return p;
    p.capacity = u->Get_Group_Capacity_by_Index(index);
    const CParaM_Item* it = i >= 0 && i < p.capacity ? u->Get_Para_By_GPID(g, i) : nullptr;
    if (!it) return p;
    p.exists = true;
    p.desc = dev.PARA_Get_Desc_Text(axis, g, i);
    if (it->Is_Read_Only()) p.desc += "   " + IniCfg::Get_Msg("PrMode_F", 17, "Read Only Parameter!");
    p.range = it->Get_Range_Text(false);
    return p;
}
} // namespace

void TPrMode_F::cbPR_GPChange(QComboBox* sender)
{
    try {
        if (UI_Fetch_PathType_Value() != PR_TYPE_WRITE) return;
        const bool source = sender == cbPR_GP_S || sender == cbPR_IX_S;
        if (!source && cbDestType->currentIndex() != PR_DEST_PARAM) return;
        int g = 0, i = 0;
        if (!Wp_Numbers(source ? cbPR_GP_S : cbPR_GP, source ? cbPR_IX_S : cbPR_IX, g, i)) return;
        const Wp_Param p = Wp_Look_Up(Need_Dev(), nAxisSta, g, i);
        // The index list follows the group; the index text stays as it was.
        QComboBox* index_box = source ? cbPR_IX_S : cbPR_IX;
        const QString keep = index_box->currentText();
        QStringList numbers;
        for (int k = 0; k < p.capacity; ++k) numbers.push_back(QString::number(k));
        if (source) {
            stRange->setText(QString::fromStdString(p.desc));
            Pr_Set_Items(index_box, numbers);
        } else {
            stParDesc_Dest->setText(QString::fromStdString(p.desc));
            if (cbSourType->currentIndex() == PR_SRC_VALUE && p.exists) stRange->setText(QString::fromStdString(p.range));
            Pr_Set_Items(index_box, numbers);
        }
        index_box->setEditText(keep);
        bCateModified[3] = true;
        if (!bUpdatingUI) SetItemChangedMark_T(3, nPathNo - 1, PR_TYPE_WRITE);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cbPR_IXChange(QComboBox* sender)
{
    try {
        if (UI_Fetch_PathType_Value() != PR_TYPE_WRITE) return;
        const bool source = sender == cbPR_GP_S || sender == cbPR_IX_S;
        int g = 0, i = 0;
        if (!Wp_Numbers(source ? cbPR_GP_S : cbPR_GP, source ? cbPR_IX_S : cbPR_IX, g, i)) return;
        const Wp_Param p = Wp_Look_Up(Need_Dev(), nAxisSta, g, i);
        if (source) {
            stRange->setText(QString::fromStdString(p.desc));
        } else {
            stParDesc_Dest->setText(QString::fromStdString(p.desc));
            if (cbSourType->currentIndex() == PR_SRC_VALUE && p.exists) stRange->setText(QString::fromStdString(p.range));
        }
        bCateModified[3] = true;
        if (!bUpdatingUI) SetItemChangedMark_T(3, nPathNo - 1, PR_TYPE_WRITE);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::bbParaHelpClick() { Show_Para_Help(); }

// The parameter help of the written parameter is not offered: the button does nothing.
void TPrMode_F::Show_Para_Help() {}

// The monitor list's names are long in language 7 only: it is widened while open there.
void TPrMode_F::cbSourceMonDropDown()
{
    if (IniCfg::Get_LangSW() == 7) cbSourceMon->setFixedWidth(610);
}

void TPrMode_F::cbSourceMonCloseUp()
{
    if (IniCfg::Get_LangSW() == 7) cbSourceMon->setFixedWidth(470);
}

// ---------------- G-code file table ----------------

void TPrMode_F::ReadFatTableAndShow()
{
    try {
        DEVICE_APP& dev = Need_Dev();
        FAT_Table_Words table{};
        // A failed read lists nothing; the reason goes to the message pane only.
        if (!dev.Read_FAT_Table(table)) {
            Add_Msg_Time(dev.Get_Last_Error());
            table.fill(0);
        }
        FatTableManager walk(table);
        FatTableToComboBox(walk);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::FatTableToComboBox(FatTableManager& table)
{
    cbFatTableFile->clear();
    for (int i = 0; i < FatTableManager::Get_Max_Count(); ++i) {
        std::string name;
        if (table.Get_Next_Name(name)) cbFatTableFile->addItem(QString::fromStdString(name));
    }
}

// ---------------- interpolation options ----------------

void TPrMode_F::cbSELChange()
{
    try {
        if (UI_Fetch_PathType_Value() != PR_TYPE_LINEAR) return;
        const QString x = Pr_Caption("cbMode.Category3.Button0_4", "DATA X");
        const QString y = Pr_Caption("cbMode.Category3.Button1_4", "DATA Y");
        const QString z = Pr_Caption("cbMode.Category3.Button2_4", "DATA Z");
        const int sel = cbSEL->currentIndex();
        if (sel == 0) {
            lbData->setText(x);
            lbData2->setText(y);
            lbData3->setText(z);
            edPr_Data3->show();
            stRange3->show();
            return;
        }
        if (sel < 1 || sel > 3) return;
        const QString first[] = {x, y, x};
        const QString second[] = {y, z, z};
        lbData->setText(first[sel - 1]);
        lbData2->setText(second[sel - 1]);
        lbData3->clear();
        edPr_Data3->hide();
        stRange3->hide();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}

void TPrMode_F::cbOVLPClick()
{
    try {
        rgOPT_AUTO->Set_ItemIndex(cbOVLP->currentIndex() != 0 ? 1 : 0);
    } catch (const std::exception& e) {
        Report(e.what());
    }
}
