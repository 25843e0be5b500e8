// The main window's head and tool bars: the on/off-line switch, the device list, the tools
// menu, the status bar, the language change and the commands of the head and the keys.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/Debug_Text.h"
#include "app/ErrMsg.h"
#include "app/Image_Lists.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "device/TMainGod_F.h"
#include "app/TMessage_F.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/App_Start.h"
#include "main/Diag_Threads.h"
#include "main/TProjectTree_F.h"
#include "main/Tools_Menu.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "platform/Clock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>

using namespace tmain_local;

// ---------------- head, tool bar and switch ----------------
void TMain_F::imgOnOffClick()
{
    ErrMsg::Log_Trace("DIVOVI ON/OFF <clk> enter");
    DEVICE_APP* dev = selectedDevice;
    if (!dev) return;
    if (on_line(dev)) Disconnect_Device(dev);
    else Connect_Device(dev);
}

bool TMain_F::Connect_Device(DEVICE_APP* dev)
{
    if (!dev) return false;
    try {
        Notify_Tolvo();
        platform::sleep_ms(1);
        const DEV_INF kept = dev->DevInf;
        if (!dev->Connect_Via_App()) {
            dev->DisConnect(discon_caller::Main_Online);
            DEVICE_APP::CommNodeClick(dev);
            MyShowMessage(
                IniCfg::Get_Form_Msg("Main_F", 60, "Disconnected! Please check the communication setting.!!"));
            return false;
        }
        const bool changed = dev->DevInf.Get_Dev01_Code() != kept.Get_Dev01_Code();
        if (changed) {
            MyShowMessage(IniCfg::Get_SysMsg("Global value", 202,
                                             "The selected device is different with connected device. It "
                                             "will switch to the connected device type!"));
            dev->Set_Dev_Name(dev->DevInf.Get_Model_Text());
        }
        dev->Create_Para_System(changed ? 1 : 0);
        Activate_MDI_Children();
    } catch (const std::exception& e) {
        // What the parameter system or a window raised ends the connect here, shown.
        MyShowMessage(e.what());
        return false;
    }
    After_Switch(dev);
    return on_line(dev);
}

void TMain_F::Disconnect_Device(DEVICE_APP* dev)
{
    if (!dev) return;
    try {
        dev->DisConnect(discon_caller::Main_Offline);
        if (Device_Form_Registry* forms = dev->Get_Form_Registry())
            forms->Link_Dropped(Device_Form_Kind::Communication);
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
        return;
    }
    After_Switch(dev);
}

void TMain_F::After_Switch(DEVICE_APP* dev)
{
    if (ProjectTree_F) ProjectTree_F->Hide_SP_Tool_Panel(dev);
    UpdateToolBarStatus();
    if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
}

void TMain_F::SetImgOnOff(bool on)
{
    const QString file = Image_Lists::On_Off_File(on);
    QPixmap pic(file);
    if (pic.isNull()) {
        if (Message_F) Message_F->Add_Msg("TMain_F::SetImgOnOff(bool bOnLine) unknown exception!");
        return;
    }
    imgOnOff->setIcon(QIcon(pic));
    imgOnOff->setProperty("Picture", QFileInfo(file).fileName());
}

void TMain_F::Fill_Dev_List()
{
    bDevListRefillPending = false;
    const QSignalBlocker quiet(cbxDevList);
    cbxDevList->clear();
    int selected = -1;
    if (currentProject)
        for (size_t i = 0; i < currentProject->DevVector.size(); ++i) {
            Device* d = currentProject->DevVector[i];
            cbxDevList->addItem(d ? QString::fromStdString(d->Get_Dev_Title_Text()) : QString());
            if (d && d == selectedDevice) selected = int(i);
        }
    cbxDevList->setCurrentIndex(selected);
}

void TMain_F::UpdateToolBarStatus()
{
    try {
        if (cbxDevList->view()->isVisible())
            bDevListRefillPending = true;
        else
            Fill_Dev_List();
        DEVICE_APP* dev = selectedDevice;
        if (dev) {
            toolBtnDevName->setText(QString::fromStdString(dev->Get_Dev_Name()));
            toolBtnDevName->show();
            const bool on = on_line(dev);
            SetImgOnOff(on);
            imgOnOff->show();
            toolBtnReadFromDevice->setEnabled(on);
            toolBtnSaveToDevice->setEnabled(on);
            muBurn->menuAction()->setVisible(dev->SW_TOOL_FW_BURNER);
            if (ProjectTree_F) ProjectTree_F->Refresh_Selected_Device_Status(dev, true);
            if (Device_Form_Registry* forms = dev->Get_Form_Registry()) forms->Refresh(Device_Form_Kind::DeviceInfo);
        } else {
            imgOnOff->hide();
            toolBtnSaveToDevice->hide();
            toolBtnReadFromDevice->hide();
            toolBtnDevName->hide();
            muBurn->menuAction()->setVisible(false);
        }
        stSelected->show();
        if (dev)
            tbtDIO->setText(QString::fromStdString(
                dev->SW_DIO_JOG_PANEL ? IniCfg::Get_Caption("ProjectTreeNode", "DIONode", "Digital IO / Jog")
                                      : IniCfg::Get_Caption("ProjectTreeNode", "DIONode_A", "Digital IO")));
        if (ProjectTree_F) ProjectTree_F->Select_Device_Node(dev);
        Update_Window_Items();
        Rebuild_Window_Tabs();
    } catch (const std::exception& e) {
        ErrMsg::Log_Msg_Flush(std::string("TMain_F::UpdateToolBarStatus() Exception! :") + e.what());
    } catch (...) {
        ErrMsg::Log_Msg_Flush("TMain_F::UpdateToolBarStatus() Exception!");
    }
}

void TMain_F::Rebuild_Tools_Menu()
{
    muTools->clear();
    const size_t n = currentProject ? currentProject->DevVector.size() : 0;
    for (size_t i = 0; i < n; ++i) {
        Device* d = currentProject->DevVector[i];
        if (!d) continue;
        auto* sub = new QMenu(QString::fromStdString(d->Get_Dev_Name()), muTools);
        for (int id : {50, 51}) {
            QAction* a = sub->addAction(QString::fromStdString(
                IniCfg::Get_Form_Msg("Main_F", id, id == 50 ? "Save Parameter" : "Load Parameter")));
            a->setData(QVariant::fromValue(static_cast<void*>(d)));
            // The items do nothing: shown greyed, so that nobody takes one for done.
            a->setEnabled(false);
        }
        muTools->addMenu(sub);
    }
    muComparePara->setEnabled(n > 0);
}

void TMain_F::Enable_Main_Controls(bool enable)
{
    try {
        tbLastStep->setEnabled(enable && !formStack.isEmpty());
        for (QWidget* w : std::initializer_list<QWidget*>{imgOnOff, toolBtnSaveToDevice, toolBtnReadFromDevice,
                                                         cmbModeSelect})
            w->setEnabled(enable);
        for (QAction* a : menuBar()->actions()) a->setEnabled(enable);
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
}

void TMain_F::FormResize()
{
    const int bar = StatusBarApp->width();
    const int p0 = std::max(250, int(bar * 0.2));
    const int widths[6] = {p0, 150, std::max(0, bar - p0 - 450), 120, 120, 60};
    for (int i = 0; i < 6; ++i) {
        if (i == 2) continue;
        StatusPanel[i]->setFixedWidth(widths[i]);
    }
    // Panel 2 fills the rest of the bar up to its width but sets no minimum: fixed widths
    // summing to the whole bar, with the bar's own spacing on top, would ask for a wider
    // window, whose resize would ask for a wider bar again, without end.
    StatusPanel[2]->setMinimumWidth(0);
    StatusPanel[2]->setMaximumWidth(widths[2]);
}

void TMain_F::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TMain_F::Set_Status_Image(int index)
{
    Image_Lists::Set_Picture(btnStatusBar, Image_Lists::Status, index);
}

int TMain_F::Status_Image() const
{
    return Image_Lists::Picture_Index(btnStatusBar);
}

void TMain_F::Show_Setting_Menu()
{
    muSetting->menuAction()->setVisible(true);
}

void TMain_F::Language_Change()
{
    try {
        IniCfg::Load_Language();
        IniCfg::Set_LangSW(IniCfg::LangSW);
        IniCfg_Caption::LoadCaption(this, "Main_F");
        setWindowTitle(AppTitle);
        if (currentProject) currentProject->Notify_Lang_Changed(IniCfg::LangSW);
        Rebuild_Tools_Menu();
        for (QWidget* form : App_Start::Application_Forms()) {
            if (form == this) continue;
            if (form->isVisible()) IniCfg_Caption::LoadCaption_By_Name(form);
            if (form->isVisible() && form->isActiveWindow())
                if (auto* d = qobject_cast<Vcl_Dialog*>(form)) d->FormActivate();
        }
        Activate_MDI_Children();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        if (Message_F) Message_F->FormActivate();
        Rebuild_Window_Tabs();
    } catch (...) {
        ErrMsg::Log_Trace("TMain_F::Language_Change() exception!");
    }
}

void TMain_F::HelpAbout1Execute()
{
    if (!APP_About_F) new TAPP_About_F(this);
    prompt().exec_dialog(*APP_About_F);
}

void TMain_F::APPSettings1Click()
{
    Tools_Menu::APPSettings1Click([] {
        if (APP_Settings_F) prompt().exec_dialog(*APP_Settings_F);
    });
}

void TMain_F::actGodExecute()
{
    try {
        if (!God_Permitted || !God_Permitted() || !MainGod_F) return;
        if (prompt().exec_dialog(*MainGod_F) == mr::Ok) {
            bGod_Confirmed = true;
            if (ProjectTree_F) ProjectTree_F->Show_SP_Tool_Panel();
            muVUZerod->menuAction()->setVisible(true);
            bGod_Hidden = MainGod_F->ckHidden->isChecked();
            bGod_DbgScope = MainGod_F->ckDbgScope->isChecked();
            bGod_Burn = MainGod_F->ckBurn->isChecked();
            bGod_PRByteCode = MainGod_F->cbPRByteCode->isChecked();
            bGod_OneTouch = MainGod_F->cbSystemPrediction->isChecked();
        }
        if (bGod_Burn) muBurn->menuAction()->setVisible(true);
        if (selectedDevice) selectedDevice->Para_System().Refresh_Para_Form_Caption();
        muEncoderUpdateTool->setVisible(bGod_Burn);
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        muCoggingTable->setVisible(MainGod_F->cbCoggingTable->isChecked());
    } catch (const std::exception& e) {
        prompt().message_box(this, QMessageBox::NoIcon, QString(), QString::fromStdString(e.what()), QMessageBox::Ok);
    }
}

void TMain_F::actShowDegExecute()
{
    MyShowMessage(sDebugErrText.get());
}

void TMain_F::actMotionProExecute()
{
    tbMotionPro->setVisible(!tbMotionPro->isVisible());
}

void TMain_F::Action2Execute()
{
    if (selectedDevice) imgOnOffClick();
}

void TMain_F::btnStatusBarClick()
{
    Diag_Threads::btnStatusBarClick([] { CPARA_FIELD_MANAGER::Debug_Print(); });
}
