// The add-device window and its add sequence: the choice of series, model and motor kind
// from a fixture list of supported devices, the caption of the next device, the
// trouble-shooting document, the window's registration, and the sequence end to end
// against the simulated Vel drive on a pseudo-terminal (off line, connected as chosen or
// as another model, another series, an unknown series, a silent port, the automatic scan).
#include "tests/ui/support/As_User.h"
#include "App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "device/TComm_Setting_F.h"
#include "app/App_Dialogs.h"
#include "app/Modal_Prompt.h"
#include "app/Help_Service.h"
#include "app/Vcl_Timer.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/App_Form_Registry.h"
#include "device/Device.h"
#include "device/SupportDevices.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TAddDevice_F.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "Communication/SerialPortInfo.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include <QStyle>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using as_user::click;
using testsupport::Scripted_Prompt;

namespace {

// Supported: Vel (two motor kinds), Wik (rotary only), Orb (linear only), a Vel-EP
// series, Dov with its Dov-L model, Kip (Ethernet), and Zed without a model section.
const char* const SUPPORT_LIST = "[Series_ALL]\nVel=7\nVel-EP=7\nWik=11\nDov=16\nOrb=25\nZed=40\nKip=18\n"
                                 "[Series_Support]\nVadoz-Vel=7\nVadoz-Wik=11\nVadoz-Orb=25\nVadoz-Zed=40\n"
                                 "Vadoz-Dov=16\nVadoz-Vel-EP=7\nVadoz-Kip=18\n"
                                 "[Vel]\nVel-A=0\nVel-E=1\n[Vel-EP]\nVel-EP=5\n[Wik]\nWik-A=0\n[Orb]\nOrb-A=0\n"
                                 "[Dov]\nDov-L=3\n[Kip]\nKip-A=0\n";

// The main text of the shared message window, after the user pressed a button.
Scripted_Prompt::Dialog_Act answer_message(QString& main, QString& detail, bool yes)
{
    return [&main, &detail, yes](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        main = w.stMsgMain->text();
        detail = w.stMsgDetail->text();
        if (w.btnYES->isVisible()) click(yes ? w.btnYES : w.btnNO);
        else click(w.btnOK);
    };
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

void choose_series(TAddDevice_F& w, const QString& series)
{
    ASSERT_TRUE(as_user::choose(w.cmbDevSeries, series));
}

void choose_model(TAddDevice_F& w, const QString& model)
{
    if (w.cmbDevServo->isHidden()) {
        // On line the drive names its model and the box is hidden: the model is set from code.
        const int at = w.cmbDevServo->findText(model);
        ASSERT_GE(at, 0) << model.toStdString();
        w.cmbDevServo->setCurrentIndex(at);   // hidden on line: no person chooses the model
        return;
    }
    ASSERT_TRUE(as_user::choose(w.cmbDevServo, model));
}

} // namespace

class AddDevice : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        testsupport::write_bytes(prog / "SupportDevices.ini", SUPPORT_LIST);
        testsupport::write_bytes(prog / "HTML/ENG/USB_Trouble_Shooting.html",
                                 "<html><body><p>Check the USB cable.</p></body></html>");
        testsupport::write_bytes(prog / "Document/Vel_EP_COMM_Trouble_ENG.pdf", "%PDF-1.4\n");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        desktop_open = Help_Service::Desktop_Open;
        Help_Service::Desktop_Open = [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        };
        host = Qt_Form_Registry::Host();
        Form_Host h = host;
        h.notify_companion = [this] { ++notices; };
        Qt_Form_Registry::Install(h);
    }
    void TearDown() override
    {
        Qt_Form_Registry::Install(host);
        Help_Service::Desktop_Open = desktop_open;
        App_Fixture::TearDown();
    }
    // A window made anew (after the settings it reads at construction were written).
    TAddDevice_F& fresh_window()
    {
        delete AddDevice_F;
        return *new TAddDevice_F(Main_F);
    }
    std::vector<Device*>& devices() { return currentProject->DevVector; }
    // The devices freed between cases, the tree rebuilt as after the program's own delete
    // (its status scan must find no node of a freed device).
    void clear_devices()
    {
        currentProject->ClearDevices();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
    }

    std::vector<QUrl> opened;
    std::function<bool(const QUrl&)> desktop_open;
    Form_Host host;
    int notices = 0;
};

TEST_F(AddDevice, TheSeriesOfTheLastSessionIsChosenFirst)
{
    struct Case {
        const char* saved;   // [PREVIOUS] DEF_DEV1, none when null
        const char* series;
    };
    const Case cases[] = {{nullptr, "Vadoz-Vel"}, {"11", "Vadoz-Wik"}, {"16", "Vadoz-Dov"}, {"99", "Vadoz-Vel"}};
    for (const Case& c : cases) {
        IniCfg::pAppIni->EraseSection("PREVIOUS");
        if (c.saved) IniCfg::pAppIni->WriteString("PREVIOUS", "DEF_DEV1", c.saved);
        TAddDevice_F& w = fresh_window();
        EXPECT_EQ(w.cmbDevSeries->currentText(), c.series) << (c.saved ? c.saved : "none");
        EXPECT_EQ(w.cmbDevSeries->count(), 7);
        // The models of the chosen series, the first one chosen.
        EXPECT_EQ(w.cmbDevServo->currentIndex(), 0);
        EXPECT_EQ(w.edDevName->text(), c.series);
    }
}

TEST_F(AddDevice, MotorKindsFollowTheModelsSpecification)
{
    struct Case {
        const char* series;
        const char* model;
        int kinds;
        int first_rl;   // the identity's motor kind with item 0 chosen
    };
    const Case cases[] = {{"Vadoz-Vel", "Vel-A", 2, 0}, {"Vadoz-Wik", "Wik-A", 1, 0}, {"Vadoz-Orb", "Orb-A", 1, 2}};
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        for (bool off_line : {false, true}) {
            ASSERT_TRUE(as_user::tick(w.cbxOffLineOp, !off_line));
            ASSERT_TRUE(as_user::tick(w.cbxOffLineOp, off_line));
            choose_series(w, c.series);
            choose_model(w, c.model);
            EXPECT_EQ(w.cbMotorType->count(), c.kinds);
            // Both boxes show only with a choice to make, and only for an off-line add.
            EXPECT_EQ(!w.cbMotorType->isHidden(), c.kinds == 2 && off_line);
            EXPECT_EQ(!w.lbMotorType->isHidden(), c.kinds == 2 && off_line);
            EXPECT_EQ(!w.cmbDevServo->isHidden(), off_line);
            DEV_INF inf;
            ASSERT_TRUE(w.UI_Get_Devive(inf));
            EXPECT_EQ(inf.nDev0, 3);
            EXPECT_EQ(inf.nRL, c.first_rl);
        }
    }
    // The linear kind chosen on a model with both.
    choose_series(w, "Vadoz-Vel");
    ASSERT_TRUE(as_user::choose(w.cbMotorType, "(LM) Linear"));
    DEV_INF inf;
    inf.nKpd = 4;   // a field the choice does not set keeps its value
    ASSERT_TRUE(w.UI_Get_Devive(inf));
    EXPECT_EQ(inf.nRL, 2);
    EXPECT_EQ(inf.nDev1, 7);
    EXPECT_EQ(inf.nKpd, 4);
}

TEST_F(AddDevice, ASeriesWithoutModelsStopsWithTheListsIndexError)
{
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer_message(main, detail, false));
        choose_series(w, "Vadoz-Zed");
    }
    EXPECT_EQ(main.toStdString(), "List index out of bounds (0)");
    EXPECT_EQ(w.cmbDevServo->count(), 0);
}

TEST_F(AddDevice, TheCaptionCarriesTheNextDeviceNumber)
{
    // The caption the window shows as File > Add New Device opens (and activates) it.
    auto shown_caption = [] {
        QString caption;
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [&](QDialog& d) {
            auto& w = static_cast<TAddDevice_F&>(d);
            caption = w.edDeviceCap->text();
            click(w.btnCancel);
        });
        Main_F->show();
        EXPECT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return caption;
    };
    EXPECT_EQ(shown_caption(), "[Device#01] ");
    for (int n : {1, 2, 5}) {
        auto* d = new Device;
        d->Set_Dev_No(n);
        devices().push_back(d);
    }
    EXPECT_EQ(shown_caption(), "[Device#06] ");
}

TEST_F(AddDevice, TroubleShootingDocumentWidensTheWindowOnce)
{
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    ASSERT_LT(w.width(), w.palLeft->width() + 80);
    click(w.btCommHelp);
    EXPECT_EQ(w.width(), 900);
    EXPECT_TRUE(w.WebBrowser1->toPlainText().contains("Check the USB cable."));
    w.resize(1000, w.height());
    click(w.btCommHelp);
    EXPECT_EQ(w.width(), 1000);
    // The Vel-EP series has its own guide, which the desktop's viewer opens.
    choose_series(w, "Vadoz-Vel-EP");
    click(w.btCommHelp);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("Document/Vel_EP_COMM_Trouble_ENG.pdf"));
    EXPECT_TRUE(w.btDevMgr->isHidden());
    EXPECT_FALSE(w.Timer1->Enabled());
    w.close();
}

TEST_F(AddDevice, NewShowsTheStartUpWindowThenANewOneAfterItFreedItself)
{
    QPointer<TAddDevice_F> first = AddDevice_F;
    ASSERT_FALSE(first.isNull());
    auto cancel = [](QDialog& d) { click(static_cast<TAddDevice_F&>(d).btnCancel); };
    {
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", cancel);
        Main_F->show();
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    EXPECT_EQ(AddDevice_F, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    QPointer<TAddDevice_F> second;
    {
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [&](QDialog& d) {
            second = static_cast<TAddDevice_F*>(&d);
            EXPECT_EQ(AddDevice_F, second.data());
            cancel(d);
        });
        Main_F->show();
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// ---------------- the add sequence against the simulated drive ----------------

class AddDeviceSim : public AddDevice {
protected:
    void SetUp() override
    {
        AddDevice::SetUp();
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), profile, 3);
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", "933", drive.path());
    }
    void TearDown() override
    {
        delete AddDevice_F;
        clear_devices();
        drive.stop();
        platform::unregister_port_path(933);
        SerialPortInfo::Set_Enumerator({});
        AddDevice::TearDown();
    }
    // The series and model, then the Modbus page on the given port.
    void choose(const QString& series, const QString& model, const QString& port = "[COM933] ", bool usb = false)
    {
        TAddDevice_F& w = *AddDevice_F;
        choose_series(w, series);
        choose_model(w, model);
        TComm_Setting_F* f = w.Comm_Setting_F1;
        QWidget* page = usb ? f->tabUSB : f->tabModbus;
        ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), f->pgctlCommType->tabText(f->pgctlCommType->indexOf(page))));
        int at = -1;
        for (int i = 0; i < f->cmbComport->count(); ++i)
            if (f->cmbComport->itemText(i).startsWith(port)) at = i;
        ASSERT_GE(at, 0) << port.toStdString();
        ASSERT_TRUE(as_user::choose(f->cmbComport, f->cmbComport->itemText(at)));
    }
    Device* only_device()
    {
        EXPECT_EQ(devices().size(), 1u);
        return devices().empty() ? nullptr : devices()[0];
    }

    sim::Profile profile = sim::Profile::Vel;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
};

TEST_F(AddDeviceSim, OffLineAddsAnUnopenedLinkAndNumbersAfterTheLargest)
{
    for (int round = 1; round <= 3; ++round) {
        if (!AddDevice_F) new TAddDevice_F(Main_F);
        TAddDevice_F& w = *AddDevice_F;
        w.show();
        click(w.cbxOffLineOp);
        choose("Vadoz-Vel", "Vel-A");
        QPointer<TAddDevice_F> gone = &w;
        click(w.btnAdd);   // no question: the strict prompt fails the test on any
        EXPECT_EQ(AddDevice_F, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
        Device* d = devices().back();
        EXPECT_EQ(d->Get_Dev_No(), round == 3 ? 3 : round);
        EXPECT_EQ(d->Get_Dev_Name(), round == 3 ? "[Device#03] " : "[Device#0" + std::to_string(round) + "] ");
        ASSERT_NE(d->Get_Comm(), nullptr);
        EXPECT_FALSE(d->Get_Comm()->Is_Open());
        EXPECT_EQ(d->ComInf.nCOMM_Type, 1);
        EXPECT_EQ(selectedDevice, d);
        EXPECT_EQ(d->Get_Read_DevInf().Get_Dev12_Code(), 0x70000);
        // After the second add the first goes: the next number stays above the largest.
        if (round == 2) {
            currentProject->DeleteDevice(devices().front());
            ProjectTree_F->ReconstructTreeView();   // as after the tree's own delete: no node keeps the freed device
        }
    }
    EXPECT_EQ(notices, 3);   // the companion hears of every add, off line too
    EXPECT_TRUE(drive.requests().empty());
}

// The new device's information window opens on top of the area and active, also over a
// maximised window of the device before it, and its tab is the current one.
TEST_F(AddDeviceSim, ANewDevicesWindowOpensOnTopAndActiveOverAMaximisedOne)
{
    TMain_F& main = *Main_F;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The add-device dialog as the File menu opens it: modal, its own event loop running,
    // the user's clicks coming from that loop.
    auto add_off_line = [&] {
        Qt_Modal_Prompt modal;
        Modal_Prompt* strict = set_prompt(&modal);
        // The menu opens first: the user's part waits until the dialog is on the screen.
        int waits = 0;
        std::function<void()> act = [&] {
            if ((!AddDevice_F || !AddDevice_F->isVisible()) && ++waits < 2000) {
                QTimer::singleShot(5, act);
                return;
            }
            ASSERT_NE(AddDevice_F, nullptr);
            TAddDevice_F& w = *AddDevice_F;
            // As on a desktop, the dialog takes the activation from the main window (the
            // offscreen platform does not move it by itself).
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }));
            click(w.cbxOffLineOp);
            choose("Vadoz-Vel", "Vel-A");
            click(w.btnAdd);
            if (AddDevice_F) AddDevice_F->done(mr::Cancel);   // never left waiting
        };
        QTimer::singleShot(0, act);
        EXPECT_TRUE(as_user::menu(&main, "File", "Add New Device"));
        set_prompt(strict);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The desktop gives the main window its activation back (the offscreen one does
        // not by itself).
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        return devices().back();
    };
    QMdiArea* area = main.MdiArea;
    auto frame_of = [](QWidget* w) { return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr; };

    Device* first = add_off_line();
    QMdiSubWindow* first_frame = frame_of(Qt_Form_Registry::Window_Of(first, Device_Form_Kind::DeviceInfo));
    ASSERT_NE(first_frame, nullptr);
    // The user maximises it with a double click on its title bar.
    const int title_bar = first_frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first_frame);
    ASSERT_TRUE(as_user::double_click(first_frame, QPoint(first_frame->width() / 2, title_bar / 2)));
    ASSERT_TRUE(first_frame->isMaximized());
    area->setActiveSubWindow(first_frame);
    QCoreApplication::processEvents();
    // The user works in it: a click inside gives it the focus, which the main window
    // remembers and hands back whenever it is activated again.
    QWidget* first_info = first_frame->widget();
    QTest::mouseClick(first_info, Qt::LeftButton, {}, QPoint(first_info->width() / 2, 20));
    QCoreApplication::processEvents();
    ASSERT_TRUE(main.focusWidget() == first_frame || first_frame->isAncestorOf(main.focusWidget()));

    Device* second = add_off_line();
    ASSERT_NE(second, first);
    QWidget* info = Qt_Form_Registry::Window_Of(second, Device_Form_Kind::DeviceInfo);
    QMdiSubWindow* frame = frame_of(info);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame);
    // Nothing covers it: the window before it lies below.
    EXPECT_TRUE(frame->isMaximized() || !frame->geometry().intersects(first_frame->geometry()) ||
                area->subWindowList(QMdiArea::StackingOrder).indexOf(first_frame) <
                    area->subWindowList(QMdiArea::StackingOrder).indexOf(frame));
    ASSERT_GE(main.TabSet1->currentIndex(), 0);
    EXPECT_EQ(main.formStack.value(main.TabSet1->currentIndex()).data(), info);
    EXPECT_EQ(selectedDevice, second);
}

TEST_F(AddDeviceSim, ConnectedDriveIsReconciledWithTheChoice)
{
    struct Case {
        const char* series;
        const char* model;
        int answer;                 // the switch question's answer; 0 when none is asked
        bool on_line;
        int32_t code;               // the device's identity afterwards
        const char* name;           // empty: the caption
    };
    const Case cases[] = {
        {"Vadoz-Vel", "Vel-A", 0, true, 0x70001, ""},   // another model of the series: taken over
        {"Vadoz-Wik", "Wik-A", QMessageBox::Yes, true, 0x70001, "Vel"},
        {"Vadoz-Wik", "Wik-A", QMessageBox::No, false, 0xB0000, "Wik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + std::to_string(c.answer));
        if (!AddDevice_F) new TAddDevice_F(Main_F);
        AddDevice_F->show();
        choose(c.series, c.model);
        {
            Scripted_Prompt p;
            if (c.answer) p.expect_message(QMessageBox::StandardButton(c.answer));
            click(AddDevice_F->btnAdd);
            if (c.answer) {
                ASSERT_EQ(p.seen.size(), 1u);
                EXPECT_EQ(p.seen[0].text, "The selected device is different with connected device. It will switch "
                                          "to the connected device type!");
                EXPECT_EQ(p.seen[0].title, App_Title());
            }
        }
        ASSERT_EQ(AddDevice_F, nullptr) << "the window stayed open";
        Device* d = only_device();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Get_Comm() && d->Get_Comm()->Is_Open(), c.on_line) << d->Get_Last_Error();
        EXPECT_EQ(d->DevInf.Get_Dev12_Code(), c.code);
        EXPECT_EQ(d->Get_Dev_Name(), *c.name ? std::string(c.name) : "[Device#01] ");
        EXPECT_EQ(selectedDevice, d);
        clear_devices();
    }
}

class AddDeviceUnknownDrive : public AddDeviceSim {
protected:
    AddDeviceUnknownDrive() { profile = sim::Profile::Unknown; }
};

TEST_F(AddDeviceUnknownDrive, AnUnsupportedSeriesIsDisconnectedAndOfferedOffLine)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        if (!AddDevice_F) new TAddDevice_F(Main_F);
        AddDevice_F->show();
        choose("Vadoz-Vel", "Vel-A");
        QString main, detail;
        {
            Scripted_Prompt p;
            p.expect_message(yes ? QMessageBox::Yes : QMessageBox::No);
            if (!yes) p.expect_dialog("Dlg_Msg_Detail_F", answer_message(main, detail, false));
            click(AddDevice_F->btnAdd);
            ASSERT_FALSE(p.seen.empty());
            EXPECT_EQ(p.seen[0].text, "The connected drive is unrecognized!\n\nOff-line operation?");
        }
        if (yes) {
            ASSERT_EQ(AddDevice_F, nullptr);
            Device* d = only_device();
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->Get_Comm() && d->Get_Comm()->Is_Open());
            EXPECT_EQ(d->DevInf.Get_Dev12_Code(), 0x70000);
            EXPECT_EQ(d->Get_Dev_Name(), "Vel");
            clear_devices();
        } else {
            EXPECT_EQ(main.toStdString(), "Undefined Drive!\n\nUnable to create this device!");
            ASSERT_NE(AddDevice_F, nullptr);
            EXPECT_TRUE(devices().empty());
            EXPECT_EQ(selectedDevice, nullptr);
            EXPECT_TRUE(AddDevice_F->stProgress->isHidden());
            EXPECT_TRUE(AddDevice_F->Memo1->toPlainText().endsWith("Funct: stop for exception"));
        }
    }
}

TEST_F(AddDeviceSim, ASilentPortOffersOffLineWithTheLinksReason)
{
    // A port number without a device node: the connection fails.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        if (!AddDevice_F) new TAddDevice_F(Main_F);
        TAddDevice_F& w = *AddDevice_F;
        w.show();
        choose("Vadoz-Dov", "Dov-L", "[COM933] ");
        drive.stop();
        platform::unregister_port_path(933);
        IniCfg::pAppIni->DeleteKey("PortMap", "933");
        QString main, detail;
        {
            Scripted_Prompt p;
            p.expect_dialog("Dlg_Msg_Detail_F", answer_message(main, detail, yes));
            click(w.btnAdd);
        }
        EXPECT_EQ(main.toStdString(), "Connecting Device Failed!\n\nOff-line operation?");
        EXPECT_FALSE(detail.isEmpty());
        if (yes) {
            Device* d = only_device();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Get_Dev_Name(), "[Device#01] ");
            EXPECT_EQ(selectedDevice, d);
            clear_devices();
        } else {
            EXPECT_TRUE(devices().empty());
            EXPECT_EQ(selectedDevice, nullptr);
            EXPECT_EQ(w.width(), 900);
            EXPECT_TRUE(w.WebBrowser1->toPlainText().contains("Check the USB cable.")) << w.WebBrowser1->toPlainText().toStdString();
            EXPECT_FALSE(w.Comm_Setting_F1->palWikB_Auto->isHidden());   // the Dov-L model's panel
            EXPECT_TRUE(w.stProgress->isHidden());
        }
        ASSERT_TRUE(drive.start());
        IniCfg::pAppIni->WriteString("PortMap", "933", drive.path());
    }
}

TEST_F(AddDeviceSim, AFailedScanEndsWithItsOwnReasonAndStoresNothing)
{
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    // The automatic setting is offered on the USB page, where the person picks the port.
    choose("Vadoz-Dov", "Dov-L", "[COM933] ", true);
    drive.stop();
    platform::unregister_port_path(933);
    IniCfg::pAppIni->DeleteKey("PortMap", "933");
    w.Comm_Setting_F1->UI_Show_Auto_Panel(true);
    ASSERT_TRUE(as_user::tick(w.Comm_Setting_F1->cbxbAutoScan));
    ASSERT_TRUE(w.Comm_Setting_F1->Is_Auto_Scan());
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer_message(main, detail, false));
        click(w.btnAdd);
    }
    EXPECT_EQ(main.toStdString(), "COM port error!");
    EXPECT_TRUE(devices().empty());
    EXPECT_EQ(testsupport::read_bytes(prog / "APP.ini").find("WikB_COMM"), std::string::npos);
    EXPECT_EQ(AddDevice_F, &w);
}

class AddDeviceSimAscii : public AddDeviceSim {
protected:
    AddDeviceSimAscii() { drive.mode = sim::Mode::ASCII; }
};

TEST_F(AddDeviceSimAscii, ASuccessfulScanStoresTheFoundSettingsAtOnce)
{
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    choose("Vadoz-Dov", "Dov-L");
    TComm_Setting_F* f = w.Comm_Setting_F1;
    ASSERT_TRUE(as_user::choose(f->cmbProtocol, f->cmbProtocol->itemText(3)));
    f->UI_Show_Auto_Panel(true);
    // The box shows on the USB page only, but the simulated drive keeps its ASCII framing
    // after the scan's P3.005 write, so the connection after the scan must use the Modbus
    // page's settings: the box is ticked from code.
    f->cbxbAutoScan->setChecked(true);   // shown on the USB page only: no person ticks it here
    {
        // The drive answers as a Vel: the switch question comes, declined.
        Scripted_Prompt p;
        p.expect_message(QMessageBox::No);
        click(w.btnAdd);
    }
    platform::IniFile ini(prog / "APP.ini");
    ASSERT_TRUE(ini.loaded());
    EXPECT_EQ(ini.ReadString("WikB_COMM", "baud_idx", "none"), "0");
    EXPECT_EQ(ini.ReadString("WikB_COMM", "protocol_idx", "none"), "0");
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(drive.model().param(3, 3, 5), 1);
    }
    Device* d = only_device();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DevInf.Get_Dev12_Code(), 0x100003);
}

TEST_F(AddDevice, TheShippedLanguageFilesHoldTheTextsOfTheWindowAndTheSequence)
{
    struct Case {
        const char* section;
        int id;
        const char* text;
    };
    const Case sys[] = {
        {"Global value", 202,
         "The selected device is different with connected device. It will switch to the connected device type!"},
        {"Global value", 203, "The connected drive is unrecognized!"},
        {"Global value", 204, "Off-line operation?"},
        {"Global value", 210, "Undefined Drive!"},
        {"Global value", 211, "Unable to create this device!"},
        {"Global value", 103, "Connecting Device Failed!"},   // the shared text, not the sequence's default
    };
    for (const Case& c : sys) EXPECT_EQ(IniCfg::Get_SysMsg(c.section, c.id, "-"), c.text) << c.id;
    EXPECT_EQ(IniCfg::Get_Msg("ALL", 1116, "-"), "Auto scan and setup the communication failed!");
    EXPECT_EQ(IniCfg::Get_Msg("ALL", 52, "-"), "Device");
    // The window's captions come from its own section.
    TAddDevice_F& w = *AddDevice_F;
    // Captions spoiled from code: the window's activation, as File > Add New Device opens
    // it, must caption it again.
    w.setWindowTitle("-");
    w.btnAdd->setText("-");   // a caption spoiled from code: no person edits a caption
    w.cbxOffLineOp->setText("-");   // a caption spoiled from code: no person edits a caption
    QString title, add, off_line;
    {
        Scripted_Prompt p;
        p.expect_dialog("AddDevice_F", [&](QDialog& d) {
            EXPECT_EQ(&d, &w);
            title = w.windowTitle();
            add = w.btnAdd->text();
            off_line = w.cbxOffLineOp->text();
            click(w.btnCancel);
        });
        Main_F->show();
        ASSERT_TRUE(as_user::menu(Main_F, "File", "Add New Device"));
    }
    EXPECT_EQ(title, "Add Device");
    EXPECT_EQ(add, "Add");
    EXPECT_EQ(off_line, "Off-line operation");
}

TEST_F(AddDevice, AnEthernetLinkKeepsItsAddressEvenWhenTheConnectionFails)
{
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    choose_series(w, "Vadoz-Kip");
    TComm_Setting_F* f = w.Comm_Setting_F1;
    // The TCP stream link (port 1502); nothing listens there: refused at once.
    if (!loopback_port_free(1502)) GTEST_SKIP() << "a program listens on port 1502";
    CCOMINF rec;
    rec.nCOMM_Type = 10;
    rec.tcp_ip = "127.0.0.1";
    rec.nPort = 1502;
    ASSERT_TRUE(f->UI_Show_Com_Settings(rec));
    ASSERT_EQ(f->pgctlCommType->currentWidget(), f->tabTCP);
    QString main, detail;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", answer_message(main, detail, false));
        click(w.btnAdd);
    }
    EXPECT_EQ(main.toStdString(), "Connecting Device Failed!\n\nOff-line operation?");
    EXPECT_TRUE(devices().empty());
    platform::IniFile ini(prog / "APP.ini");
    ASSERT_TRUE(ini.loaded());
    DEV_INF kip;
    kip.Set_Dev_ID(3, 18, 0);
    const std::string section = "HLLT_COMM_" + kip.Get_Model_Text();
    EXPECT_EQ(ini.ReadString(section, "IP", ""), "127.0.0.1");
    EXPECT_EQ(ini.ReadString(section, "Port", ""), "1502");
}

// The Kip series and the TCP page as a person fills it: the drive's address on loopback,
// the port, and "SP MB/HLLT" ticked or not.
static void fill_kip_tcp_page(TAddDevice_F& w, uint16_t port, bool mb_hllt)
{
    choose_series(w, "Vadoz-Kip");
    TComm_Setting_F* f = w.Comm_Setting_F1;
    ASSERT_TRUE(as_user::choose_tab(f->pgctlCommType->tabBar(), f->pgctlCommType->tabText(f->pgctlCommType->indexOf(f->tabTCP))));
    ASSERT_TRUE(as_user::type_into(f->edTcpIP, "127.0.0.1"));
    ASSERT_TRUE(as_user::type_into(f->edTcpPort, QString::number(port)));
    ASSERT_TRUE(as_user::tick(f->ckb_MB_HLLT, mb_hllt));
}

// The failure box of an add that found no drive, as the person reads it: its detail says
// why, and "Detail" hides that and shows it again.
TEST_F(AddDevice, TheFailureBoxShowsWhyAndItsDetailButtonHidesAndShowsIt)
{
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    // A port nothing listens on: the connection is refused at once.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ASSERT_NO_FATAL_FAILURE(fill_kip_tcp_page(w, ntohs(a.sin_port), true));
    std::vector<std::string> seen;
    {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            const QString why = m.stMsgDetail->text();
            seen.push_back(why.toStdString());
            auto shown = [&] { return bool(as_user::sees(&m, why)); };
            EXPECT_FALSE(why.isEmpty());
            EXPECT_TRUE(as_user::wait_until(shown)) << "the detail is not in sight when the box opens";
            ASSERT_TRUE(as_user::click(m.btnDetail));
            EXPECT_TRUE(as_user::wait_until([&] { return !shown(); })) << "\"Detail\" does not hide the detail";
            ASSERT_TRUE(as_user::click(m.btnDetail));
            EXPECT_TRUE(as_user::wait_until(shown)) << "\"Detail\" does not show the detail again";
            as_user::click(m.btnNO);
        });
        click(w.btnAdd);
    }
    ::close(fd);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].rfind("MMCONN exp:", 0), 0u) << seen[0];
}

// ---------------- a Kip on TCP, by each choice of the TCP page ----------------

// What each choice of the TCP page selects, and the simulated drive's framing that serves
// it: "SP MB/HLLT" ticked the RTU-over-TCP link (type 11, vadoz_drive_sim --mode rtutcp);
// unticked, port 1502 the HLLT stream link (type 10, --mode hllt) and any other port
// Modbus/TCP (type 5, --mode mbtcp).
struct Tcp_Choice {
    const char* name;
    bool mb_hllt;
    int link_type;
    uint16_t port;   // 0: any free port
    friend void PrintTo(const Tcp_Choice& c, std::ostream* os) { *os << c.name; }
};

class AddDeviceTcp : public AddDevice, public ::testing::WithParamInterface<Tcp_Choice> {
protected:
    void TearDown() override
    {
        delete AddDevice_F;
        clear_devices();
        if (drive) drive->stop();
        AddDevice::TearDown();
    }
    std::unique_ptr<sim::Link_Drive> drive;
    sim::Sim_Commands cmds;
};

TEST_P(AddDeviceTcp, AKipIsAddedOnLineAgainstTheFramingItsChoiceSelects)
{
    const Tcp_Choice& c = GetParam();
    if (c.port && !loopback_port_free(c.port)) GTEST_SKIP() << "a program listens on port " << c.port;
    drive = std::make_unique<sim::Link_Drive>(c.link_type, 200);
    {
        std::lock_guard lk(drive->lock());
        sim::apply_profile(drive->model(), cmds, sim::Profile::Kip, 200);
        drive->model().hook = &cmds;
    }
    ASSERT_TRUE(drive->mb ? drive->mb->start(c.port) : drive->st->start(c.port));
    TAddDevice_F& w = *AddDevice_F;
    w.show();
    ASSERT_NO_FATAL_FAILURE(fill_kip_tcp_page(w, drive->port(), c.mb_hllt));
    click(w.btnAdd);   // no failure box: the strict prompt fails the test on any
    ASSERT_EQ(AddDevice_F, nullptr) << "the window stayed open";
    ASSERT_EQ(devices().size(), 1u);
    Device* d = devices()[0];
    EXPECT_EQ(d->ComInf.nCOMM_Type, c.link_type);
    ASSERT_NE(d->Get_Comm(), nullptr);
    EXPECT_TRUE(d->Get_Comm()->Is_Open()) << d->Get_Last_Error();
    EXPECT_TRUE(d->DevInf.Is_Kip_Family());
    EXPECT_FALSE(drive->requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, AddDeviceTcp,
                         ::testing::Values(Tcp_Choice{"SpMbHlltTicked", true, 11, 0},
                                           Tcp_Choice{"UntickedAnyPort", false, 5, 0},
                                           Tcp_Choice{"UntickedPort1502", false, 10, 1502}),
                         [](const auto& info) { return std::string(info.param.name); });
