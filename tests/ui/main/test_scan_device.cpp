// The device scan window on an offscreen display against simulated drives on
// pseudo-terminals: the rows, texts and colours of a scan, the project's connected device
// listed first, a scan starting empty, adding checked rows (connected, off line, a failing
// parameter window stopping the adding), help, the hidden threaded search, and a port
// where nothing answers in either search.
#include "tests/ui/support/As_User.h"
#include "App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Settings.h"
#include "Communication/SerialPortInfo.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TScanDevice_F.h"
#include "platform/SerialPort.h"
#include "tests/param/para_editor_fake.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Refuse_Identity.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scan_device {

using testsupport::click;

namespace {

using sim::Refuse_Identity;

enum class Usb { None, Drive, Bridge };

QString cell(const QTableWidget* g, int c, int r)
{
    const auto* it = g->item(r, c);
    return it ? it->text() : QString();
}

DEV_INF identity(int16_t a, int16_t b, int16_t c)
{
    DEV_INF i;
    i.Set_Dev_ID(a, b, c);
    return i;
}

void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class ScanDeviceWindow : public App_Fixture {
protected:
    struct Port {
        int number;
        std::unique_ptr<sim::Sim_Drive> drive;
        Usb usb;
    };

    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
    }
    void TearDown() override
    {
        delete window.data();
        flush_deletes();
        if (currentProject) currentProject->ClearDevices();
        Qt_Form_Registry::Register_Para_Editor({});
        SerialPortInfo::Set_Enumerator({});
        for (auto& p : ports) {
            p.drive->stop();
            platform::unregister_port_path(p.number);
        }
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }

    // A Vel drive answering at `station` with the identity `id`, in the framing of the
    // port's kind (a plain port's drive speaks Modbus RTU).
    sim::Sim_Drive& add(int number, Usb usb, uint8_t station, std::array<uint16_t, 3> id = {3, 7, 0})
    {
        const sim::Mode mode = usb == Usb::Drive ? sim::Mode::HCTL : usb == Usb::Bridge ? sim::Mode::HCT : sim::Mode::RTU;
        auto d = std::make_unique<sim::Sim_Drive>(mode, station);
        {
            std::lock_guard lk(d->lock());
            sim::apply_profile(d->model(), sim::Profile::Vel, station);
            auto& m = d->model();
            m.set_reg(station, 0x0300, station);
            for (int i = 0; i < 3; ++i) m.id_words[i] = id[size_t(i)];
            m.set_reg(station, 0x0000, 0x0002);
            m.set_reg(station, 0x0001, 0x0000);
            m.set_reg(station, 0x0500, 0x0003);
            m.set_reg(station, 0x0501, 0x0000);
        }
        EXPECT_TRUE(d->start());
        platform::register_port_path(number, d->path());
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(number), d->path());
        ports.push_back({number, std::move(d), usb});
        Publish();
        return *ports.back().drive;
    }
    void Publish()
    {
        std::vector<SerialPortInfo::Port_Desc> list;
        for (auto& p : ports) {
            SerialPortInfo::Port_Desc d{p.drive->path(), "plain", false, 0, 0};
            if (p.usb == Usb::Drive) d = {d.path, "AC Servo", true, Comm_Settings::Drive_USB_VID(), Comm_Settings::Drive_USB_PID()};
            if (p.usb == Usb::Bridge) d = {d.path, "CP210x", true, Comm_Settings::CP210x_VID(), Comm_Settings::CP210x_PID()};
            list.push_back(d);
        }
        SerialPortInfo::Set_Enumerator([list](std::vector<SerialPortInfo::Port_Desc>& out) {
            out = list;
            return true;
        });
    }
    TScanDevice_F* open()
    {
        window = new TScanDevice_F(Main_F);
        window->show();
        return window.data();
    }
    void scan()
    {
        ASSERT_TRUE(as_user::click(window->Button1));   // "Scan"
        // The scan runs on the window's timer; the test gives its tick.
        window->Timer1Timer();
    }
    // A press on the row's check box, as the mouse gives it: the press decides.
    void press_row(int row)
    {
        QCheckBox* box = window->CheckBoxes.at(size_t(row - 1));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        const bool before = box->isChecked();
        QCoreApplication::sendEvent(box, &press);
        EXPECT_NE(box->isChecked(), before) << "the press flips the box";
        QCoreApplication::sendEvent(box, &release);
        EXPECT_NE(box->isChecked(), before) << "the release changes nothing more";
    }
    // A project device on the port, connected over Modbus RTU.
    Device* project_device(int port, uint8_t station)
    {
        auto* dev = new Device;
        dev->SetDevInf(identity(3, 7, 0));
        dev->Set_Dev_Name("Bench");
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = port;
        dev->ComInf.nStat = station;
        dev->ComInf.nBaud = 5;
        dev->ComInf.nPtrl = 6;
        dev->Set_Dev_No(currentProject->Get_Max_Device_List_ID() + 1);
        currentProject->DevVector.push_back(dev);
        EXPECT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        return dev;
    }

    testsupport::Recording_Ui rec;
    std::vector<Port> ports;
    QPointer<TScanDevice_F> window;
};

TEST_F(ScanDeviceWindow, FormAndItsControls)
{
    auto* w = open();
    EXPECT_EQ(w->windowTitle(), "Scan Devices");
    EXPECT_EQ(w->size(), QSize(831, 334));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(ScanDevice_F, w);
    EXPECT_FALSE(w->btnSearchDevice->isVisible());
    EXPECT_FALSE(w->lbInfo->isVisible());
    EXPECT_EQ(w->Button1->text(), "Scan");
    EXPECT_EQ(w->BitBtn1->text(), "Help");
    EXPECT_EQ(w->btnConnect->text(), "Add");
    EXPECT_EQ(w->btnCancel->text(), "Cancel");
    EXPECT_EQ(w->strGridDeviceList->rowCount(), 2);
    EXPECT_EQ(w->strGridDeviceList->columnCount(), 7);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_TRUE(w->Timer1->isSingleShot());
    EXPECT_EQ(w->Timer1->interval(), 1000);

    click(w->Button1);
    EXPECT_TRUE(w->lbInfo->isVisible());
    EXPECT_EQ(w->lbInfo->text(), "Please wait......");
    EXPECT_TRUE(w->Timer1->isActive());
    click(w->btnCancel);
    flush_deletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(ScanDevice_F, nullptr);
}

TEST_F(ScanDeviceWindow, ScanListsEachPortWithItsTextsAndColours)
{
    Refuse_Identity refuse;
    add(961, Usb::Drive, 5);
    add(962, Usb::Bridge, 9, {3, 5, 2});
    add(963, Usb::None, 1);
    auto& refusing = add(964, Usb::Drive, 6);
    {
        std::lock_guard lk(refusing.lock());
        refusing.model().hook = &refuse;
    }
    auto* w = open();
    scan();
    EXPECT_EQ(w->lbInfo->text(), "Scan done!");
    EXPECT_FALSE(w->Timer1->isActive());

    const QTableWidget* g = w->strGridDeviceList;
    ASSERT_EQ(g->rowCount(), 5);
    ASSERT_EQ(w->nCheckBoxCount, 4);
    const char* const header[] = {"", "Com", "Device", "Station", "Version", "Connect", "Description"};
    const int widths[] = {40, 40, 160, 40, 160, 60, 300};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(cell(g, c, 0), header[c]);
        EXPECT_EQ(g->columnWidth(c), widths[c]) << c;
    }
    struct Row {
        QString com, device, station, version, connect, description;
    };
    DEV_INF vel = identity(3, 7, 0), hux = identity(3, 5, 2), none;
    vel.nVer = hux.nVer = 2;
    vel.nSubVer = hux.nSubVer = 3;
    auto text = [](const std::string& s) { return QString::fromStdString(s); };
    const Row rows[] = {
        {"COM961", text(vel.Get_Product_Name()), "5", text(vel.Get_Version_Text()), "V", "[COM961] AC Servo"},
        {"COM962", text(hux.Get_Product_Name()), "9", text(hux.Get_Version_Text()), "V", "[COM962] CP210x"},
        {"COM963", "Unknown Device! Not Servo devices!", "255", text(none.Get_Version_Text()), "X", "[COM963] plain"},
        {"COM964", "Unknown Device! Not Servo devices!", "255", text(none.Get_Version_Text()), "X", "[COM964] AC Servo"},
    };
    const QColor lime(0x00, 0xFF, 0x00), red(0xFF, 0x00, 0x00), even(0xEF, 0xEF, 0xEF), odd(0xDF, 0xDF, 0xDF);
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const Row& x = rows[r - 1];
        EXPECT_EQ(cell(g, 1, r), x.com);
        EXPECT_EQ(cell(g, 2, r), x.device);
        EXPECT_EQ(cell(g, 3, r), x.station);
        EXPECT_EQ(cell(g, 4, r), x.version);
        EXPECT_EQ(cell(g, 5, r), x.connect);
        EXPECT_EQ(cell(g, 6, r), x.description);
        EXPECT_EQ(w->Cell_Colour(5, r), x.connect == "V" ? lime : red);
        EXPECT_EQ(w->Cell_Colour(3, r), r % 2 ? odd : even);
        // The row's own check box sits in column 0.
        ASSERT_NE(g->cellWidget(r, 0), nullptr);
        EXPECT_EQ(g->cellWidget(r, 0)->findChild<QCheckBox*>(), w->CheckBoxes[size_t(r - 1)]);
    }
    EXPECT_EQ(w->Cell_Colour(5, 0), even);
    EXPECT_TRUE(ports[2].drive->requests().empty());

    // A press flips a box; pressing again clears it.
    press_row(2);
    EXPECT_TRUE(w->CheckBoxes[1]->isChecked());
    press_row(2);
    EXPECT_FALSE(w->CheckBoxes[1]->isChecked());

    // A second scan starts from nothing: until it has run, no row has an entry and the
    // connect column is not coloured.
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_TRUE(w->SearchedDevices.empty());
    EXPECT_EQ(w->Cell_Colour(5, 1), odd);
    w->Timer1Timer();
    EXPECT_EQ(w->SearchedDevices.size(), 4u);
    EXPECT_EQ(g->rowCount(), 5);
}

TEST_F(ScanDeviceWindow, ConnectedProjectDeviceComesFirstAndItsPortIsNotProbed)
{
    auto& bench = add(965, Usb::None, 3);
    add(961, Usb::Drive, 5);
    Device* dev = project_device(965, 3);
    bench.clear_log();
    auto* w = open();
    scan();
    ASSERT_EQ(w->SearchedDevices.size(), 2u);
    const QTableWidget* g = w->strGridDeviceList;
    EXPECT_EQ(cell(g, 1, 1), "COM965");
    EXPECT_EQ(cell(g, 2, 1), QString::fromStdString(dev->DevInf.Get_Product_Name()));
    EXPECT_EQ(cell(g, 3, 1), "3");
    EXPECT_EQ(cell(g, 5, 1), "V");
    EXPECT_EQ(cell(g, 6, 1), "[COM965] plain");
    EXPECT_EQ(cell(g, 1, 2), "COM961");
    EXPECT_TRUE(bench.requests().empty());

    // "Add" passes over the project device's row.
    press_row(1);
    click(w->btnConnect);
    flush_deletes();
    EXPECT_EQ(currentProject->DevVector.size(), 1u);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ScanDeviceWindow, NoPortListsNothingNotEvenTheProjectDevice)
{
    add(965, Usb::None, 3);
    project_device(965, 3);
    SerialPortInfo::Set_Enumerator([](std::vector<SerialPortInfo::Port_Desc>&) { return true; });
    auto* w = open();
    scan();
    EXPECT_TRUE(w->SearchedDevices.empty());
    EXPECT_EQ(w->nCheckBoxCount, 0);
    EXPECT_EQ(w->lbInfo->text(), "Scan done!");
    click(w->btnConnect);
    EXPECT_EQ(currentProject->DevVector.size(), 1u);
}

TEST_F(ScanDeviceWindow, AddConnectsCheckedRowsAndTriesFailedOnes)
{
    add(961, Usb::Drive, 5);
    add(963, Usb::None, 1);
    add(966, Usb::Drive, 7);
    auto* w = open();
    scan();
    ASSERT_EQ(w->SearchedDevices.size(), 3u);
    // Numbering goes on above the largest number in use.
    add(965, Usb::None, 3);
    Device* old = project_device(965, 3);
    old->Set_Dev_No(4);
    press_row(1);
    press_row(2);
    click(w->btnConnect);
    flush_deletes();
    EXPECT_TRUE(window.isNull());

    ASSERT_EQ(currentProject->DevVector.size(), 3u);
    Device* on = currentProject->DevVector[1];
    Device* off = currentProject->DevVector[2];
    EXPECT_EQ(on->ComInf.nPort, 961);
    EXPECT_EQ(on->ComInf.nCOMM_Type, 4);
    EXPECT_EQ(on->ComInf.nStat, 5);
    EXPECT_EQ(on->Get_Dev_No(), 5);
    EXPECT_EQ(on->Get_Dev_Name(), identity(3, 7, 0).Get_Model_Text());
    EXPECT_TRUE(on->Get_Comm() && on->Get_Comm()->Is_Open()) << on->Get_Last_Error();
    EXPECT_EQ(off->ComInf.nPort, 963);
    EXPECT_EQ(off->Get_Dev_No(), 6);
    EXPECT_FALSE(off->Get_Comm() && off->Get_Comm()->Is_Open());
    const std::string failed = DEV_INF{}.Get_Model_Text() + ": Connection failed!";
    EXPECT_EQ(std::count(rec.messages.begin(), rec.messages.end(), failed), 1) << testing::PrintToString(rec.messages);
}

TEST_F(ScanDeviceWindow, AddBetweenScanAndItsEndAddsNothing)
{
    add(961, Usb::Drive, 5);
    auto* w = open();
    scan();
    press_row(1);
    ASSERT_TRUE(as_user::click(w->Button1));
    ASSERT_TRUE(as_user::click(w->btnConnect));
    flush_deletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(currentProject->DevVector.empty());
}

TEST_F(ScanDeviceWindow, FailingParameterWindowStopsTheAdding)
{
    param_test::Recording_Para_Editor* editor = nullptr;
    Qt_Form_Registry::Register_Para_Editor([&](DEVICE_APP&) {
        auto e = std::make_unique<param_test::Recording_Para_Editor>();
        e->refuse.insert("Create_Editor");
        editor = e.get();
        return e;
    });
    add(961, Usb::Drive, 5);
    add(966, Usb::Drive, 7);
    auto* w = open();
    scan();
    press_row(1);
    press_row(2);
    click(w->btnConnect);
    flush_deletes();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->calls.front(), "Create_Editor");
    // The first device stays in the project; the second row is not added; the window stays.
    ASSERT_EQ(currentProject->DevVector.size(), 1u);
    EXPECT_EQ(currentProject->DevVector[0]->ComInf.nPort, 961);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ScanDeviceWindow, SearchDeviceOpensItAndHelpClosesIt)
{
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ScanDevice_F", [](QDialog& d) { click(static_cast<TScanDevice_F&>(d).BitBtn1); });
    Main_F->show();
    ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    ASSERT_TRUE(as_user::menu(Main_F, "File", "Search Device"));
    flush_deletes();
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].title, "Scan Devices");
    EXPECT_EQ(script.seen[0].result, mr::Yes);
    ASSERT_EQ(rec.helps.size(), 1u);
    EXPECT_NE(rec.helps[0].find("133ScanDevice.html"), std::string::npos) << rec.helps[0];
    EXPECT_EQ(ScanDevice_F, nullptr);
}

TEST_F(ScanDeviceWindow, HiddenSearchListsOnlyTheDrivesItFinds)
{
    Refuse_Identity refuse;
    auto& a = add(961, Usb::Drive, 5);
    auto& refusing = add(964, Usb::Drive, 6);
    {
        std::lock_guard lk(refusing.lock());
        refusing.model().hook = &refuse;
    }
    auto& held = add(965, Usb::None, 3);
    project_device(965, 3);
    held.clear_log();
    auto* w = open();
    // "Search" is a hidden button of the window: no person reaches it.
    w->btnSearchDeviceClick();
    EXPECT_EQ(w->PortNumbers, (std::vector<int>{961, 964, 965}));
    ASSERT_EQ(w->SearchedDevices.size(), 1u);
    EXPECT_EQ(cell(w->strGridDeviceList, 1, 1), "COM961");
    EXPECT_EQ(cell(w->strGridDeviceList, 3, 1), "5");
    EXPECT_EQ(cell(w->strGridDeviceList, 5, 1), "V");
    EXPECT_EQ(w->strGridDeviceList->rowCount(), 2);
    EXPECT_TRUE(held.requests().empty());
    {
        std::lock_guard lk(a.lock());
        EXPECT_EQ(a.model().reg(5, 0x0310), 0);
    }
}

// ---------------- a port where nothing answers ----------------
// A drive adapter's port whose far end takes every request and answers none: the window's
// scan lists it as tried and not found, the hidden search leaves it out; the drives on the
// ports around it are found all the same.
class ScanDeviceSilentPort : public ScanDeviceWindow {
protected:
    sim::Sim_Drive& add_silent(int number)
    {
        sim::Sim_Drive& d = add(number, Usb::Drive, 4);
        d.inject({sim::Fault::No_Answer, 1000});
        return d;
    }
    // The requests of function fn that reached the drive.
    static std::vector<sim::Logged_Request> requests_of(sim::Sim_Drive& d, uint8_t fn)
    {
        std::vector<sim::Logged_Request> out;
        for (const auto& r : d.requests())
            if (r.function == fn) out.push_back(r);
        return out;
    }
};

TEST_F(ScanDeviceSilentPort, ScanListsItNotFoundBetweenTheDrivesItFinds)
{
    add(961, Usb::Drive, 5);
    sim::Sim_Drive& silent = add_silent(967);
    add(962, Usb::Bridge, 9, {3, 5, 2});
    auto* w = open();
    scan();
    EXPECT_EQ(w->lbInfo->text(), "Scan done!");
    const QTableWidget* g = w->strGridDeviceList;
    ASSERT_EQ(g->rowCount(), 4);
    ASSERT_EQ(w->nCheckBoxCount, 3);
    const QString unknown = "Unknown Device! Not Servo devices!";
    const QString zero = QString::fromStdString(DEV_INF{}.Get_Version_Text());
    const struct {
        const char *com, *station, *connect, *description;
    } rows[] = {
        {"COM961", "5", "V", "[COM961] AC Servo"},
        {"COM967", "255", "X", "[COM967] AC Servo"},
        {"COM962", "9", "V", "[COM962] CP210x"},
    };
    const QColor lime(0x00, 0xFF, 0x00), red(0xFF, 0x00, 0x00);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const auto& x = rows[r - 1];
        const bool found = QString(x.connect) == "V";
        EXPECT_EQ(cell(g, 1, r), x.com);
        EXPECT_EQ(found, cell(g, 2, r) != unknown);
        EXPECT_EQ(cell(g, 3, r), x.station);
        EXPECT_EQ(found, cell(g, 4, r) != zero);
        EXPECT_EQ(cell(g, 5, r), x.connect);
        EXPECT_EQ(cell(g, 6, r), x.description);
        EXPECT_EQ(w->Cell_Colour(5, r), found ? lime : red);
    }
    // The probe asked for the station and went no further.
    const auto station_reads = requests_of(silent, 0x03);
    ASSERT_FALSE(station_reads.empty());
    for (const auto& r : station_reads) {
        EXPECT_EQ(r.station, 255);
        EXPECT_EQ(r.pdu[2] << 8 | r.pdu[3], 0x0300);
    }
    EXPECT_TRUE(requests_of(silent, 0x67).empty());
}

TEST_F(ScanDeviceSilentPort, HiddenSearchGivesItNoRowAndFindsTheOthers)
{
    add(961, Usb::Drive, 5);
    sim::Sim_Drive& silent = add_silent(967);
    add(966, Usb::Drive, 7);
    auto* w = open();
    // "Search" is a hidden button of the window: no person reaches it.
    w->btnSearchDeviceClick();
    ASSERT_EQ(w->SearchedDevices.size(), 2u);
    const QTableWidget* g = w->strGridDeviceList;
    ASSERT_EQ(g->rowCount(), 3);
    const struct {
        const char *com, *station;
    } rows[] = {{"COM961", "5"}, {"COM966", "7"}};
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(g, 1, r), rows[r - 1].com);
        EXPECT_EQ(cell(g, 3, r), rows[r - 1].station);
        EXPECT_EQ(cell(g, 5, r), "V");
        EXPECT_EQ(cell(g, 6, r), "");
    }
    // Three attempts of three tries each at the station read; nothing is written to it.
    EXPECT_EQ(requests_of(silent, 0x03).size(), 9u);
    EXPECT_TRUE(requests_of(silent, 0x06).empty());
    EXPECT_TRUE(requests_of(silent, 0x67).empty());
}

} // namespace test_scan_device
