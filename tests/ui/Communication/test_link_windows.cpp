// The link settings frame and the link window on an offscreen display: the pages each
// model offers, the port list with a pseudo-terminal registered in [PortMap], the IP
// checks, connecting to the simulated drive, failed connections with their detail text
// and trouble-shooting document, the automatic Modbus scan, and the help service.
#include "App_Fixture.h"
#include "Device_Id.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tests/ui/Work_Area_Steps.h"

#include "Communication/BASE_COMM.h"
#include "Communication/SerialPortInfo.h"
#include "device/TComm_Setting_F.h"
#include "device/TCommunication_F.h"
#include "device/Qt_Form_Registry.h"
#include "app/Help_Service.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "app/Vcl_Timer.h"
#include "device/Help_Docs.h"
#include "device/Project.h"
#include "main/TProjectTree_F.h"
#include "device/Selected_Device.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using as_user::click;
using testsupport::Scripted_Prompt;

namespace {

using ui_test::id;

const QColor Green(0, 128, 0), Red(255, 0, 0);

QColor lamp(const TCommunication_F& w) { return w.shpCommState->palette().color(QPalette::Window); }

// The texts the shared message window showed, after the user pressed OK.
struct Shown {
    QString main, detail;
};
Scripted_Prompt::Dialog_Act read_message(Shown& out, std::function<void()> also = {})
{
    return [&out, also](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        out.main = w.stMsgMain->text();
        out.detail = w.stMsgDetail->text();
        if (also) also();
        click(w.btnOK);
    };
}

int item_starting(const QComboBox* c, const QString& head)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(head)) return i;
    return -1;
}

} // namespace

class LinkWindows : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        testsupport::write_bytes(prog / "HTML/ENG/USB_Trouble_Shooting.html",
                                 "<html><body><p>Check the USB cable.</p></body></html>");
        testsupport::write_bytes(prog / "Document/Kip_COMM_Guide.pdf", "%PDF-1.4\n");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        // Link windows show in the main window's area, as in the running program; the
        // status scan stays off, so that a drive sees only the window's requests.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        desktop_open = Help_Service::Desktop_Open;
        Help_Service::Desktop_Open = [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        };
    }
    void TearDown() override
    {
        for (QPointer<QWidget>& w : windows) delete w.data();
        for (auto& d : devices) Leave_Project(d.get());
        devices.clear();
        SerialPortInfo::Set_Enumerator({});
        for (int n : ports) platform::unregister_port_path(n);
        Help_Service::Desktop_Open = desktop_open;
        App_Fixture::TearDown();
    }

    // A frame bound to an identity, on a shown holder.
    TComm_Setting_F* frame(const DEV_INF& inf)
    {
        auto* holder = new QWidget;
        windows.push_back(holder);
        auto* f = new TComm_Setting_F(holder);
        (new QVBoxLayout(holder))->addWidget(f);   // whole, as the link window holds it
        holder->show();
        inf_store = inf;
        f->UI_Set_Device(&inf_store);
        return f;
    }
    // A device the test adds to the project; the fixture owns it.
    Device& New_Device()
    {
        devices.push_back(std::make_unique<Device>());
        return *devices.back();
    }
    static void Leave_Project(Device* d)
    {
        auto& devs = currentProject->DevVector;
        devs.erase(std::remove(devs.begin(), devs.end(), d), devs.end());
    }
    // The link window of a device, opened by the device's node in the project tree; the
    // program activates the window it shows once the tree's change is done. A device new
    // to the project shows in the tree as the program shows one it has added.
    TCommunication_F* window(Device& dev)
    {
        // A device made before the program started has no registry of its own yet.
        if (!Qt_Form_Registry::Of(&dev)) {
            registries.push_back(std::make_unique<Qt_Form_Registry>(dev));
            dev.Set_Form_Registry(registries.back().get());
        }
        auto& devs = currentProject->DevVector;
        if (std::find(devs.begin(), devs.end(), &dev) == devs.end()) {
            devs.push_back(&dev);
            ProjectTree_F->ReconstructTreeView();
        }
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, &dev);
        EXPECT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        if (at.size() != 2) return nullptr;
        EXPECT_TRUE(as_user::tree_node(tree, {at[0], at[1], "Commnunication port setting"}));
        TCommunication_F* w = TCommunication_F::Of_Device(&dev);
        EXPECT_NE(w, nullptr);
        windows.push_back(w);
        return w;
    }
    // A device path registered in [PortMap] of APP.ini under a number.
    void map_port(int number, const std::string& path)
    {
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(number), path);
        ports.push_back(number);
    }
    // No port on the machine: the frame falls back to its numbered list.
    void no_ports()
    {
        SerialPortInfo::Set_Enumerator([](std::vector<SerialPortInfo::Port_Desc>&) { return true; });
    }
    std::string app_ini() { return testsupport::read_bytes(prog / "APP.ini"); }

    DEV_INF inf_store;
    std::vector<QPointer<QWidget>> windows;
    std::vector<std::unique_ptr<Qt_Form_Registry>> registries;   // outlive the devices
    std::vector<std::unique_ptr<Device>> devices;
    std::vector<int> ports;
    std::vector<QUrl> opened;
    std::function<bool(const QUrl&)> desktop_open;
};

TEST_F(LinkWindows, FrameShowsThePagesOfTheModelsConnectors)
{
    struct Case {
        const char* model;
        DEV_INF inf;
        QStringList tabs;   // visible tabs in tab order
        QWidget* TComm_Setting_F::*current;
        bool mb_type;
    };
    const Case cases[] = {
        {"Vel", id(3, 7, 0), {"CN4: USB", "CN3: Modbus"}, &TComm_Setting_F::tabUSB, false},
        {"Dov-L", id(3, 16, 3), {"CN3: USB", "CN3: Modbus"}, &TComm_Setting_F::tabUSB, true},
        {"Kip", id(3, 18, 0), {"CN12: TCP"}, &TComm_Setting_F::tabTCP, false},
        {"Vel-EP", id(3, 7, 5), {"CN4: TCP"}, &TComm_Setting_F::tabTCP, false},
        {"Sul", id(3, 0x23, 0), {"CN3: USB"}, &TComm_Setting_F::tabUSB, false},
    };
    no_ports();
    // One frame set up for each model in turn: every earlier page goes again.
    TComm_Setting_F* f = frame(id(3, 7, 0));
    for (const Case& c : cases) {
        inf_store = c.inf;
        // What the previous model's page left, set from code: these boxes may be hidden on it.
        f->cbxbAutoScan->setChecked(true);   // the earlier page's leftover, maybe hidden: not a person's act
        f->edTcpPort->setText("x");   // the earlier page's leftover, maybe hidden: not a person's act
        f->UI_Set_Device(&inf_store);
        QStringList tabs;
        for (int i = 0; i < f->pgctlCommType->count(); ++i)
            if (f->pgctlCommType->isTabVisible(i)) tabs << f->pgctlCommType->tabText(i);
        EXPECT_EQ(tabs, c.tabs) << c.model;
        EXPECT_EQ(f->pgctlCommType->currentWidget(), f->*c.current) << c.model;
        EXPECT_FALSE(f->pgctlCommType->isTabVisible(f->pgctlCommType->indexOf(f->tabManual)));
        EXPECT_TRUE(f->ckStationAuto->isChecked());
        EXPECT_FALSE(f->cmbStation->isEnabled());
        EXPECT_FALSE(f->cbxbAutoScan->isChecked()) << c.model;
        EXPECT_TRUE(f->palWikB_Auto->isHidden()) << c.model;
        if (c.tabs.contains("CN3: Modbus")) {
            EXPECT_EQ(!f->rdbxMB_type->isHidden(), c.mb_type) << c.model;
        }
        EXPECT_EQ(f->edTcpPort->text(), c.tabs.join("").contains("TCP") ? "1502" : "x") << c.model;
    }
    // The captions come from the language file's section of the frame.
    EXPECT_EQ(f->lbDeviceWarn->text(), "No USB com port found!");
    EXPECT_EQ(f->stHintMB->text(), "Attention! The scope cannot be used through this COM port!");
    EXPECT_EQ(f->bBtnRefresh->toolTip(), "Auto detect COM ports");
    // The USB page of Sul searches for its CP210x bridge.
    EXPECT_EQ(f->UI_Get_Com_Type(), 2);
    // Sul has no Modbus page: the station box is untied on a Vel's.
    inf_store = cases[0].inf;
    f->UI_Set_Device(&inf_store);
    ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), "CN3: Modbus"));
    ASSERT_TRUE(as_user::tick(f->ckStationAuto, false));
    EXPECT_TRUE(f->cmbStation->isEnabled());
}

TEST_F(LinkWindows, PortListShowsAPseudoTerminalRegisteredInPortMap)
{
    sim::Sim_Drive drive;
    ASSERT_TRUE(drive.start());
    map_port(933, drive.path());
    TComm_Setting_F* f = frame(id(3, 7, 0));
    // Choosing the Modbus page moves the port panel there and lists the ports again.
    ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), "CN3: Modbus"));
    EXPECT_EQ(f->panlComPort->parentWidget(), f->tabModbus);
    const int at = item_starting(f->cmbComport, "[COM933] ");
    ASSERT_GE(at, 0);
    EXPECT_EQ(f->cmbComport->itemText(at), QString::fromStdString("[COM933] " + drive.path()));
    EXPECT_TRUE(f->lbDeviceWarn->isHidden());
    ASSERT_TRUE(as_user::choose(f->cmbComport, f->cmbComport->itemText(at)));
    CCOMINF rec;
    ASSERT_TRUE(f->UI_Get_Com_Settings(rec));
    EXPECT_EQ(rec.nPort, 933);
    EXPECT_EQ(rec.nCOMM_Type, 1);
    EXPECT_EQ(rec.nStat, 255);
    EXPECT_EQ(rec.nBaud, 3);
    EXPECT_EQ(rec.nPtrl, 6);
    EXPECT_EQ(rec.nMB_Type, -1);

    // Showing a record selects its port in the real list as well.
    ASSERT_TRUE(as_user::choose(f->cmbComport, f->cmbComport->itemText(0)));
    rec.nStat = 4;
    rec.nBaud = 5;
    rec.nPtrl = 1;
    ASSERT_TRUE(f->UI_Show_Com_Settings(rec));
    EXPECT_EQ(f->pgctlCommType->currentWidget(), f->tabModbus);
    EXPECT_EQ(f->cmbComport->currentIndex(), at);
    EXPECT_EQ(f->cmbStation->currentText(), "4");
    EXPECT_EQ(f->cmbBaud->currentIndex(), 5);
    EXPECT_EQ(f->cmbProtocol->currentIndex(), 1);
}

TEST_F(LinkWindows, WithoutPortsTheNumberedListAndItsWarning)
{
    no_ports();
    TComm_Setting_F* f = frame(id(3, 7, 0));
    click(f->bBtnRefresh);
    ASSERT_EQ(f->cmbComport->count(), 255);
    EXPECT_EQ(f->cmbComport->itemText(0), "[Com1]");
    EXPECT_EQ(f->cmbComport->itemText(254), "[Com255]");
    EXPECT_TRUE(f->lbDeviceWarn->isVisible());
    CCOMINF rec;
    rec.nCOMM_Type = 1;
    rec.nPort = 7;
    rec.nStat = 2;
    ASSERT_TRUE(f->UI_Show_Com_Settings(rec));
    EXPECT_EQ(f->cmbComport->currentText(), "[Com7]");
    CCOMINF back;
    ASSERT_TRUE(f->UI_Get_Com_Settings(back));
    EXPECT_EQ(back.nPort, 7);
}

TEST_F(LinkWindows, TcpPageChecksTheAddressAndChoosesTheLinkType)
{
    TComm_Setting_F* f = frame(id(3, 18, 0));
    ASSERT_EQ(f->pgctlCommType->currentWidget(), f->tabTCP);
    CCOMINF rec;
    {
        Scripted_Prompt p;
        Shown three, word, port;
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(three));
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(word));
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(port));
        ASSERT_TRUE(as_user::type_into(f->edTcpIP, "192.168.1"));
        EXPECT_FALSE(f->UI_Get_Com_Settings(rec));
        ASSERT_TRUE(as_user::type_into(f->edTcpIP, "192.168.one.1"));
        EXPECT_FALSE(f->UI_Get_Com_Settings(rec));
        ASSERT_TRUE(as_user::type_into(f->edTcpIP, "192.168.1.1"));
        ASSERT_TRUE(as_user::type_into(f->edTcpPort, ""));
        EXPECT_FALSE(f->UI_Get_Com_Settings(rec));
        EXPECT_EQ(three.main, "IP format error: 4 numbers!");
        EXPECT_EQ(word.main, "'one' is not a valid integer value");
        EXPECT_EQ(port.main, "'' is not a valid integer value");
    }
    ASSERT_TRUE(as_user::type_into(f->edTcpIP, " 192.168.001.010 "));
    const std::pair<const char*, int> types[] = {{"8895", 12}, {"1502", 10}, {"502", 5}};
    for (const auto& [text, type] : types) {
        ASSERT_TRUE(as_user::type_into(f->edTcpPort, text));
        ASSERT_TRUE(f->UI_Get_Com_Settings(rec));
        EXPECT_EQ(rec.nCOMM_Type, type) << text;
        EXPECT_EQ(rec.tcp_ip, "192.168.1.10");
    }
    click(f->ckb_MB_HLLT);
    ASSERT_TRUE(f->UI_Get_Com_Settings(rec));
    EXPECT_EQ(rec.nCOMM_Type, 11);
    // That record shows again on the TCP page with its box ticked.
    ASSERT_TRUE(as_user::tick(f->ckb_MB_HLLT, false));
    rec.nPort = 1502;
    ASSERT_TRUE(f->UI_Show_Com_Settings(rec));
    EXPECT_EQ(f->pgctlCommType->currentWidget(), f->tabTCP);
    EXPECT_TRUE(f->ckb_MB_HLLT->isChecked());
    EXPECT_EQ(f->edTcpIP->text(), "192.168.1.10");
    EXPECT_EQ(f->edTcpPort->text(), "1502");
}

TEST_F(LinkWindows, WindowOfADeviceWithoutLink)
{
    Device& dev = New_Device();
    dev.SetDevInf(id(3, 7, 0));
    TCommunication_F* w = window(dev);
    EXPECT_EQ(TCommunication_F::Of_Device(&dev), w);
    EXPECT_EQ(selectedDevice, &dev);
    EXPECT_EQ(w->windowTitle(), QString::fromStdString("Communication" + dev.Get_Dev_Title_Text()));
    EXPECT_EQ(w->lbCommState->text(), "Off line");
    EXPECT_EQ(lamp(*w), Red);
    EXPECT_EQ(w->btnConnect->text(), "Connect");
    EXPECT_EQ(w->edComRetryCnt->text(), "");
    EXPECT_TRUE(w->Comm_Setting_F1->pgctlCommType->isEnabled());
    EXPECT_TRUE(w->stProgress->isHidden());
    // What has no counterpart here is not offered.
    EXPECT_TRUE(w->btDevMgr->isHidden());
    EXPECT_TRUE(w->btInstalDriver->isHidden());
    EXPECT_TRUE(w->btHelp->isVisible());

    {
        Scripted_Prompt p;
        Shown retry;
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(retry));
        ASSERT_TRUE(as_user::type_into(w->edComRetryCnt, "3"));
        click(w->Set);   // no link to set it on
        EXPECT_EQ(retry.main, "Input error!");
    }

    // The trouble-shooting hint: the USB page of the HTML folder, shown in the window.
    click(w->btHelp);
    EXPECT_TRUE(w->palHint->isVisible());
    // The window grows to the size that shows the hint, as far as the work area holds it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()); frame && frame->mdiArea()) {
        const QSize chrome = frame->size() - w->size();
        EXPECT_EQ(w->size(), (QSize(1200, 700) + chrome).boundedTo(frame->mdiArea()->viewport()->size()) - chrome);
        EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(w));
    } else {
        EXPECT_EQ(w->size(), QSize(1200, 700));
    }
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Check the USB cable."));
    click(w->ckbNotShowAgain);
    EXPECT_NE(app_ini().find("NotShowMiniUSBAttention=1"), std::string::npos);
    click(w->ckbNotShowAgain);
    EXPECT_NE(app_ini().find("NotShowMiniUSBAttention=0"), std::string::npos);
    click(w->btnCloseHint);
    EXPECT_TRUE(w->palHint->isHidden());
    EXPECT_EQ(w->height(), 455);

    // Closing the window clears the device's link window; the next request makes a new one.
    QPointer<TCommunication_F> gone = w;
    w->close();
    EXPECT_EQ(TCommunication_F::Of_Device(&dev), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    TCommunication_F* again = window(dev);
    EXPECT_EQ(TCommunication_F::Of_Device(&dev), again);
}

class LinkWindowSim : public LinkWindows {
protected:
    void SetUp() override
    {
        LinkWindows::SetUp();
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Vel, 3);
        }
        ASSERT_TRUE(drive.start());
        map_port(933, drive.path());
    }
    void TearDown() override
    {
        for (QPointer<QWidget>& w : windows) delete w.data();
        windows.clear();
        Leave_Project(dev.get());
        dev.reset();
        drive.stop();
        LinkWindows::TearDown();
    }
    // Chooses the Modbus page and the drive's port, as the user does.
    void choose_drive_port(TCommunication_F* w)
    {
        TComm_Setting_F* f = w->Comm_Setting_F1;
        ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), f->pgctlCommType->tabText(f->pgctlCommType->indexOf(f->tabModbus))));
        const int at = item_starting(f->cmbComport, "[COM933] ");
        ASSERT_GE(at, 0);
        ASSERT_TRUE(as_user::choose(f->cmbComport, f->cmbComport->itemText(at)));
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    std::unique_ptr<Device> dev = std::make_unique<Device>();
};

TEST_F(LinkWindowSim, ConnectsToTheSimulatedDriveAndDisconnects)
{
    dev->SetDevInf(id(3, 7, 0));
    std::vector<std::string> calls;
    // The main window as the link window sees it, its calls recorded.
    Form_Host host = Qt_Form_Registry::Host();
    host.notify_companion = [&] {
        // Before the port is opened: the drive has not been asked anything yet.
        calls.push_back(drive.requests().empty() ? "notify, port closed" : "notify late");
    };
    host.update_tool_bar = [&] { calls.push_back("toolbar"); };
    host.reconstruct_tree = [&] { calls.push_back("tree"); };
    host.hide_sp_tool_panel = [&](DEVICE_APP* d) {
        calls.push_back(d == dev.get() ? "sp panel of the device" : "sp panel of another");
    };
    Qt_Form_Registry::Install(host);
    TCommunication_F* w = window(*dev);
    choose_drive_port(w);
    calls.clear();

    click(w->btnConnect);   // no message: the strict prompt fails the test on any
    ASSERT_NE(dev->Get_Comm(), nullptr);
    EXPECT_TRUE(dev->Get_Comm()->Is_Open()) << dev->Get_Last_Error();
    // The connection re-activates the device's windows, this one included (its first
    // tool-bar update), before the window's own update.
    EXPECT_EQ(calls, (std::vector<std::string>{"notify, port closed", "toolbar", "toolbar", "tree",
                                               "sp panel of the device"}));
    EXPECT_EQ(w->lbCommState->text(), "On line");
    EXPECT_EQ(lamp(*w), Green);
    EXPECT_EQ(w->btnConnect->text(), "Disconnect");
    EXPECT_TRUE(w->stProgress->isHidden());
    EXPECT_FALSE(w->Comm_Setting_F1->pgctlCommType->isEnabled());
    // The link's station, found on the drive, shows on the Modbus page.
    EXPECT_EQ(dev->ComInf.nStat, 3);
    EXPECT_EQ(w->Comm_Setting_F1->pgctlCommType->currentWidget(), w->Comm_Setting_F1->tabModbus);
    EXPECT_EQ(w->Comm_Setting_F1->cmbStation->currentText(), "3");
    EXPECT_EQ(dev->Get_Read_DevInf().nDev1, 7);
    EXPECT_EQ(selectedDevice, dev.get());

    ASSERT_TRUE(as_user::type_into(w->edComRetryCnt, " 5 "));
    click(w->Set);
    EXPECT_EQ(dev->Get_Comm()->Get_Max_Retry(), 5);
    // Another device's link window comes in front; the window brought back by its tab is
    // activated and shows the link's count again.
    Device& other = New_Device();
    other.SetDevInf(id(3, 16, 3));
    ASSERT_NE(window(other), nullptr);
    ASSERT_TRUE(as_user::choose_tab(Main_F->TabSet1, w->windowTitle()));
    EXPECT_EQ(w->edComRetryCnt->text(), "5");

    click(w->btnConnect);
    EXPECT_FALSE(dev->Get_Comm()->Is_Open());
    EXPECT_EQ(w->lbCommState->text(), "Off line");
    EXPECT_EQ(lamp(*w), Red);
    EXPECT_EQ(w->btnConnect->text(), "Connect");
    EXPECT_TRUE(w->Comm_Setting_F1->pgctlCommType->isEnabled());
}

TEST_F(LinkWindowSim, FailedConnectionShowsTheDetailAndTheTroubleDocument)
{
    // The Dov-L model on a port that does not open.
    dev->SetDevInf(id(3, 16, 3));
    no_ports();
    TCommunication_F* w = window(*dev);
    TComm_Setting_F* f = w->Comm_Setting_F1;
    ASSERT_EQ(f->pgctlCommType->currentWidget(), f->tabUSB);
    ASSERT_TRUE(as_user::choose(f->cmbComport, "[Com250]"));
    ASSERT_EQ(f->cmbComport->currentText(), "[Com250]");
    {
        Scripted_Prompt p;
        Shown shown;
        std::string last_error;
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(shown, [&] { last_error = dev->Get_Last_Error(); }));
        click(w->btnConnect);
        EXPECT_EQ(shown.main, "Unable to connect to the device! Check the settings again!");
        EXPECT_EQ(shown.detail.toStdString(), last_error);
        EXPECT_EQ(last_error.rfind("MMCONN exp:", 0), 0u) << last_error;
    }
    EXPECT_TRUE(w->stProgress->isHidden());
    EXPECT_TRUE(w->palHint->isVisible());
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Check the USB cable."));
    // The Dov-L model is offered the automatic setting.
    EXPECT_TRUE(f->palWikB_Auto->isVisible());
    EXPECT_EQ(w->lbCommState->text(), "Off line");

    // A scan that fails stops the attempt with the device's own text; nothing is stored.
    click(f->cbxbAutoScan);
    {
        Scripted_Prompt p;
        Shown shown;
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(shown));
        click(w->btnConnect);
        EXPECT_EQ(shown.main, "COM port error!");
        EXPECT_EQ(shown.detail, "COM port error!");
    }
    // The device's own connection was not tried after the scan.
    EXPECT_EQ(dev->Get_Last_Error(), "COM port error!");
    EXPECT_EQ(app_ini().find("WikB_COMM"), std::string::npos);
    EXPECT_TRUE(w->stProgress->isHidden());
}

// The drive answers Modbus ASCII: the scan's first setting (4800, 7,N,2) finds it. The
// connection itself then uses 8-bit ASCII: a pseudo-terminal keeps 8 data bits, and the
// C library reports a 7-bit setting that changes nothing else as refused.
class LinkWindowSimAscii : public LinkWindowSim {
protected:
    LinkWindowSimAscii() { drive.mode = sim::Mode::ASCII; }
};

TEST_F(LinkWindowSimAscii, SuccessfulScanStoresTheFoundSettings)
{
    dev->SetDevInf(id(3, 16, 3));
    TCommunication_F* w = window(*dev);
    TComm_Setting_F* f = w->Comm_Setting_F1;
    f->UI_Show_Auto_Panel(true);   // as after a failed connection of this model
    click(f->cbxbAutoScan);
    choose_drive_port(w);
    ASSERT_TRUE(as_user::choose(f->cmbProtocol, f->cmbProtocol->itemText(3)));

    click(w->btnConnect);
    EXPECT_EQ(w->lbCommState->text(), "On line") << dev->Get_Last_Error();
    platform::IniFile ini(prog / "APP.ini");
    ASSERT_TRUE(ini.loaded());
    EXPECT_EQ(ini.ReadString("WikB_COMM", "baud_idx", "none"), "0");
    EXPECT_EQ(ini.ReadString("WikB_COMM", "protocol_idx", "none"), "0");
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(drive.model().param(3, 3, 5), 1);   // P3.005 switched on at the drive's station
}

// Whether nothing listens on a loopback port (a drive program started by hand may).
bool loopback_port_free(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return free;
}

TEST_F(LinkWindows, TcpConnectionStoresItsAddressAndOffersTheNetworkGuide)
{
    if (!loopback_port_free(1502)) GTEST_SKIP() << "a program listens on port 1502";
    Device& dev = New_Device();
    dev.SetDevInf(id(3, 18, 0));
    // As the add-device window left it: the TCP stream link on its usual port.
    dev.ComInf.nCOMM_Type = 10;
    dev.ComInf.tcp_ip = "127.0.0.1";
    dev.ComInf.nPort = 1502;
    TCommunication_F* w = window(dev);
    TComm_Setting_F* f = w->Comm_Setting_F1;
    ASSERT_EQ(f->pgctlCommType->currentWidget(), f->tabTCP);
    EXPECT_EQ(f->edTcpIP->text(), "127.0.0.1");
    EXPECT_EQ(f->edTcpPort->text(), "1502");
    // Nothing listens on the port: the connection is refused at once.
    {
        Scripted_Prompt p;
        Shown shown;
        p.expect_dialog("Dlg_Msg_Detail_F", read_message(shown));
        click(w->btnConnect);
        EXPECT_EQ(shown.main, "Unable to connect to the device! Check the settings again!");
        EXPECT_EQ(shown.detail.toStdString(), dev.Get_Last_Error());
    }
    platform::IniFile ini(prog / "APP.ini");
    ASSERT_TRUE(ini.loaded());
    const std::string section = "HLLT_COMM_" + dev.DevInf.Get_Model_Text();
    EXPECT_EQ(ini.ReadString(section, "IP", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadString(section, "Port", ""), "1502");
    // The device is on a TCP link: the network guide, a PDF for the desktop's viewer.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString((prog / "Document/Kip_COMM_Guide.pdf").string())));
    EXPECT_TRUE(w->WebBrowser1->toPlainText().contains("Kip_COMM_Guide.pdf"));
    EXPECT_TRUE(f->palWikB_Auto->isHidden());
}

TEST_F(LinkWindows, HelpServiceShowsPagesAndSaysWhatIsMissing)
{
    // A parameter page reaches the help window through the UI service.
    testsupport::write_bytes(prog / "Document/HELP_Dov_ENG/Parameter/Dov_P1.001.html",
                             "<html><body><p>P1.001 Control mode</p></body></html>");
    EXPECT_EQ(Help_Get_Para_Page(id(3, 16, 0), 1, 1, true), "");
    ASSERT_NE(Help_Service::Window(), nullptr);
    EXPECT_TRUE(Help_Service::Window()->isVisible());
    EXPECT_TRUE(Help_Service::Window_Browser()->toPlainText().contains("P1.001 Control mode"));

    // A page that is not installed.
    Help_Get_Para_Page(id(3, 16, 0), 1, 2, true);
    EXPECT_TRUE(Help_Service::Window_Browser()->toPlainText().contains("The document is not installed:"));
    EXPECT_TRUE(Help_Service::Window_Browser()->toPlainText().contains("Dov_P1.002.html"));

    // A PDF goes to the desktop's viewer; the help window keeps its page.
    const std::string pdf = (prog / "Document/Kip_COMM_Guide.pdf").string();
    platform::ui().open_help(pdf);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), pdf);
    EXPECT_TRUE(Help_Service::Window_Browser()->toPlainText().contains("Dov_P1.002.html"));
    // Unless no viewer takes it.
    Help_Service::Desktop_Open = [](const QUrl&) { return false; };
    platform::ui().open_help(pdf);
    EXPECT_TRUE(Help_Service::Window_Browser()->toPlainText().contains("No program could open the document:"));
}
