// The rotary-axis index wizard: the parameter dialog's wizard page gives the run, the
// core plans and checks every path's two words, the gear and the index scale before the
// first store, and only then are they stored (and, when asked, written to the drive). A
// drive refusal part-way leaves the earlier paths written and names the last one.
#include "Motion/TPrMode_F.h"

#include "Motion/PR_Path.h"
#include "Motion/PrMode_Setup.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/FatTableManager.h"
#include "param/TParaM_Form_F.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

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
        Report("TPrMode_F::bbPrIdxPosWizardClick", e.what(), __LINE__);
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
        for (QWidget* wdg : std::initializer_list<QWidget*>{lbDestP, lbDestDot, cbPR_IX}) wdg->hide();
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
        }
        cbPR_GP->parentWidget()->update();
    } catch (const std::exception& e) {
        Report("TPrMode_F::cbDestTypeChange", e.what(), __LINE__);
    }
}

void TPrMode_F::cbSourTypeChange()
{
    try {
        for (QWidget* wdg : std::initializer_list<QWidget*>{palParSrc, edPr_Data, stRange, cbSourceMon}) wdg->hide();
        const int kind = cbSourType->currentIndex();
        stRange->setText(Pr_Caption("stRange_" + std::to_string(kind), ""));
        switch (kind) {
        case 0:
        case 2:
            edPr_Data->show();
            stRange->show();
            break;
        case 1:
            palParSrc->show();
            stRange->show();
            break;
        case 3: cbSourceMon->show(); break;
        default: break;
        }
        edPr_Data->parentWidget()->update();
    } catch (const std::exception& e) {
        Report("TPrMode_F::cbSourTypeChange", e.what(), __LINE__);
    }
}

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
        Report("TPrMode_F::ReadFatTableAndShow", e.what(), __LINE__);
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
        Report("TPrMode_F::cbSELChange", e.what(), __LINE__);
    }
}

void TPrMode_F::cbOVLPClick()
{
    try {
        rgOPT_AUTO->Set_ItemIndex(cbOVLP->currentIndex() != 0 ? 1 : 0);
    } catch (const std::exception& e) {
        Report("TPrMode_F::cbOVLPClick", e.what(), __LINE__);
    }
}
