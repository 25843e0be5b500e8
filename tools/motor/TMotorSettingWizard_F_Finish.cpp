// The motor setting wizard's finish page: the before/after list, the .pmc save and open, a file's write.
#include "tools/motor/TMotorSettingWizard_F.h"
#include "tools/motor/TMotorSettingWizard_F_Local.h"

#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "platform/Error.h"
#include "tools/motor/MotorParaSetting.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <cmath>

using namespace motor_wizard_local;

bool TMotorSettingWizard_F::Show_Para_List(MotorProfile_PMC& pmc)
{
    try {
        strgParaList->setVisible(true);
        const double scale = Get_DPI_Scale();
        const int widths[] = {60, 80, 60, 360};
        // Widths are given for a scale of 1 and grow with the screen: at 1.5, 60 becomes 90 and
        // 360 becomes 540.
        for (int c = 0; c < 4; ++c) strgParaList->setColumnWidth(c, int(std::lround(widths[c] * scale)));
        strgParaList->clearContents();
        // clearContents removes the items but keeps the rows, so the count is cut back to the
        // heading row; otherwise a second call would append below the old rows.
        strgParaList->setRowCount(1);
        strgParaList->setItem(0, 1, new QTableWidgetItem("Before"));
        strgParaList->setItem(0, 2, new QTableWidgetItem("After"));
        int32_t kind = 0;
        // The motor kind comes from the profile's target set, not from the drive, because it
        // decides which parameters belong in the list. Without it the list cannot be built, and
        // the method fails with only the headings in place.
        if (!pmc.Get_Value(2, -3, 0, kind)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        const int lang = IniCfg::LangSW;
        for (int i : motor_wizard::Para_List_Indexes(kind, pMotorPara->Is_PM040_Writable())) {
            CParaM_Item* it = pDevice->PARA_Get_Para_ByGPID(nAxis, -3, i);
            // Parameters this axis lacks or that are read-only are skipped. Taking the next row
            // from rowCount keeps the list free of gaps.
            if (!it || it->Is_Read_Only()) continue;
            const int row = strgParaList->rowCount();
            strgParaList->setRowCount(row + 1);
            strgParaList->setItem(row, 0, new QTableWidgetItem(qs(it->Get_Name_Text(true, 0))));
            strgParaList->setItem(row, 1, new QTableWidgetItem(qs(pmc.Get_Value_Text(pDevice, 1, -3, i))));
            strgParaList->setItem(row, 2, new QTableWidgetItem(qs(pmc.Get_Value_Text(pDevice, 2, -3, i))));
            std::string desc = pDevice->PARA_Get_Desc_Text(nAxis, -3, i);
            // Parameter 40 gets a fixed wording in place of the device's description: Chinese for
            // language numbers 1 and 2, English for the others.
            if (i == 40) desc = lang == 1 || lang == 2 ? "旋轉馬達堵轉電流 " : "Stall Current";
            strgParaList->setItem(row, 3, new QTableWidgetItem(qs(desc)));
        }
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Show parameter list failed! \n\n") + e.what(), "");
        return false;
    }
}

void TMotorSettingWizard_F::btnSaveANewMotorProfileClick()
{
    try {
        const QString chosen = prompt().save_file_name(this, {}, {}, "*.pmc|*pmc");
        // A cancelled dialog gives an empty name and ends quietly, before the drive is read.
        if (chosen.isEmpty()) return;
        const std::string name = motor_wizard::Pmc_Save_Name(chosen.toStdString());
        // The values are read afresh into set 2, the same set the list shows as After, so the list
        // reflects what was just read for saving. A failed read stops before a file is written.
        if (!PMC.Read_Paras_From_Device(pDevice, nAxis, 2)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        if (!PMC.Save_As_PMC_File(name)) throw platform::app_error(ErrMsg::Last_Err_Text.get_own());
        Show_Para_List(PMC);
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Save as files failed! \n\n") + e.what(), "");
    }
}

void TMotorSettingWizard_F::btnOpenMotorParaFileClick()
{
    try {
        trace("MMMID FILE enter");
        const QString chosen = prompt().open_file_name(this, {}, {}, "*.pmc|*.pmc");
        if (chosen.isEmpty()) return;
        if (!QFileInfo::exists(chosen)) return MyShowMessage(msg(19, "File is not exists."), "");
        btnSaveANewMotorProfile->setVisible(true);
        palFileOP->setVisible(true);
        palFile->setVisible(true);
        edFilePath->setText(chosen);
        // Loading comes before the page change, so a file that cannot be loaded raises the message
        // and leaves the wizard on its current page.
        if (!PMC.Load_From_PMC_File(chosen.toStdString()))
            throw platform::app_error("Failed to load the file! \n\n" + ErrMsg::Last_Err_Text.get_own());
        pageCtrlSettingStep->setCurrentIndex(6);
        Show_Para_List(PMC);
        // The step indicator is hidden because opening a file jumps past the guided steps.
        Panel1->setVisible(false);
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}

void TMotorSettingWizard_F::bbtnWriteToServoClick()
{
    try {
        trace("MMMID " + clk() + " write from file");
        // The checks run before the first parameter is written: a target set that is not ready,
        // hidden parameters that stay locked or an unknown motor kind each end the attempt with
        // the drive's motor parameters untouched. Errors of device commands come from pDevice,
        // those of the profile from ErrMsg.
        if (!PMC.Is_Target_Ready()) throw platform::app_error("The data is not ready! :");
        if (!pDevice->CMD_enable_hidden_par(nAxis))
            throw platform::app_error("Unable to enable hidden : \n\n" + pDevice->Get_Last_Error());
        int32_t kind = 0;
        if (!PMC.Get_Value(2, -3, 0, kind))
            throw platform::app_error("Get Motor type error! : \n\n" + ErrMsg::Last_Err_Text.get_own());
        // Kind 2 is the linear motor; every other value, such as 0 or 1, takes the rotary writer.
        if (kind == 2) {
            if (!PMC.Write_Paras_To_Device_Linear(pDevice, nAxis))
                throw platform::app_error("Write linear parameters failed! : \n\n" + ErrMsg::Last_Err_Text.get_own());
        } else if (!PMC.Write_Paras_To_Device_Rotate(pDevice, nAxis)) {
            throw platform::app_error("Write rotary parameters failed! : \n\n" + ErrMsg::Last_Err_Text.get_own());
        }
        MyShowMessage(IniCfg::Get_Msg("ParaList_F", 28, "Write Parameters to Device OK !") + "\n\n" +
                          IniCfg::Get_Msg("ParaList_F", 250, "Suggest to Reboot the driver! "),
                      "");
    } catch (const std::exception& e) {
        MyShowMessage(e.what(), "");
    }
}
