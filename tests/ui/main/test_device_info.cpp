// The device information window on an offscreen display against the simulated drive:
// the information rows on line and off line, copying, the column that follows the width,
// the deferred read, and the PROFINET page (read, alias failure, IP write and refusals,
// failures that must end in the standard error box).
#include "Stopped_Set_Up.h"
#include "App_Fixture.h"
#include "Device_Id.h"

#include "Communication/BASE_COMM.h"
#include "app/App_Dialogs.h"
#include "device/Device.h"
#include "main/DeviceInfo_Registration.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TDeviceInfo_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "device/Project.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

using testsupport::click;

namespace {

constexpr int PORT = 941;
constexpr int STATION = 3;

using ui_test::id;

bool pane_has(testsupport::Recording_Ui& ui, const std::string& text)
{
    for (const std::string& l : ui.pane_lines())
        if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
    return false;
}

} // namespace

class DeviceInfoWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->show();
        Register_DeviceInfo_Form();
        platform::set_ui(&rec);
        missing.next = &cmds;
        drive.model().hook = &missing;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, STATION);
            sim::set_axis_param(drive.model(), STATION, 0, 9, 53, int32_t(0xC0A8010A));
            sim::set_axis_param(drive.model(), STATION, 0, 9, 54, int32_t(0xFFFFFF00));
            sim::set_axis_param(drive.model(), STATION, 0, 9, 55, int32_t(0xC0A80101));
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(PORT, drive.path());
        dev = std::make_unique<Device>();
        dev->SetDevInf(id(3, 7, 0));
        dev->Set_Dev_Name("Axis on the bench");
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = PORT;
        dev->ComInf.nBaud = 5;
        dev->ComInf.nPtrl = 6;
        dev->ComInf.nStat = 1;
        // The device of the project; the fixture owns it.
        currentProject->DevVector.push_back(dev.get());
    }
    void TearDown() override
    {
        delete window.data();
        // Only what the set-up made: one stopped part way may have made no project.
        if (currentProject) {
            auto& devs = currentProject->DevVector;
            devs.erase(std::remove(devs.begin(), devs.end(), dev.get()), devs.end());
        }
        if (dev) dev->FreeComm();
        dev.reset();
        drive.stop();
        platform::unregister_port_path(PORT);
        App_Fixture::TearDown();
    }
    void connect_drive()
    {
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->Get_Comm() && dev->Get_Comm()->Is_Open());
    }
    // The device's node in the project tree clicked, as a person does.
    void click_device_node()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, dev.get());
        ASSERT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        ASSERT_TRUE(as_user::tree_node(tree, {at[0], at[1]}));
    }
    // Opened by the device's tree node, the tree showing the device as the program shows
    // one it has added or connected.
    TDeviceInfo_F* open()
    {
        ProjectTree_F->ReconstructTreeView();
        click_device_node();
        window = TDeviceInfo_F::Of_Device(dev.get());
        EXPECT_NE(window.data(), nullptr);
        return window.data();
    }
    static QString cell(const QTableWidget* g, int c, int r) { return TDeviceInfo_F::Cell(g, c, r); }
    template <class F> void with_drive(F f)
    {
        std::lock_guard lk(drive.lock());
        f();
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Sim_Drive drive{sim::Mode::RTU, STATION};
    std::unique_ptr<Device> dev;
    QPointer<TDeviceInfo_F> window;
};

TEST(DeviceInfoWindowFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<DeviceInfoWindow>();
}

TEST_F(DeviceInfoWindow, SingleDriveRowsOnLineAndOffLine)
{
    connect_drive();
    TDeviceInfo_F* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(selectedDevice, dev.get());
    EXPECT_EQ(TDeviceInfo_F::Of_Device(dev.get()), w);
    const DEV_INF& read = dev->Get_Read_DevInf();
    const QTableWidget* g = w->strdModel;
    ASSERT_EQ(g->rowCount(), 12);
    EXPECT_EQ(cell(g, 1, 0), App_Title());
    const struct {
        int row;
        const char* caption;
    } captions[] = {{1, "Device Alias"}, {2, "Model Name"},       {3, "Servo Name"},    {6, "Firmware Version"},
                    {9, "Motor Type"},   {10, "COMM"},            {11, "Computer"}};
    for (const auto& c : captions) EXPECT_EQ(cell(g, 0, c.row), c.caption) << c.row;
    EXPECT_EQ(cell(g, 1, 1).toStdString(), dev->Get_Dev_Title_Text());
    EXPECT_EQ(cell(g, 1, 2).toStdString(), read.Get_Series_Type_Text());
    EXPECT_EQ(cell(g, 1, 3).toStdString(), read.Get_Product_Name());
    EXPECT_EQ(cell(g, 1, 6).toStdString(), read.Get_Version_Text());
    // The motor row ends with the motor's encoder by the name of the type the drive reports.
    EXPECT_TRUE(cell(g, 1, 9).endsWith(" : Mon164[1]Encoder3")) << cell(g, 1, 9).toStdString();
    EXPECT_EQ(cell(g, 1, 10).toStdString(), "online: " + dev->ComInf.Get_Com_Text() + "-SN:0x03");
    EXPECT_TRUE(cell(g, 1, 11).endsWith(", 100%, Dec(.)")) << cell(g, 1, 11).toStdString();
    EXPECT_EQ(w->edDevName->text(), "Axis on the bench");
    EXPECT_FALSE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabHWC)));
    EXPECT_FALSE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabNetSet)));
    EXPECT_TRUE(w->Button5->isHidden());
    EXPECT_TRUE(w->PageControl1->tabBar()->isHidden());
    EXPECT_FALSE(w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->TabSheet3)));

    // Off line: nothing is read, the stored identity still shows.
    dev->FreeComm();
    // The device's node clicked again brings the window back, which reads what it shows anew.
    click_device_node();
    as_user::wait_until([&] { return cell(g, 1, 10) == "offline"; });
    EXPECT_EQ(cell(g, 1, 6), "---");
    EXPECT_EQ(cell(g, 1, 10), "offline");
    EXPECT_EQ(cell(g, 1, 2).toStdString(), read.Get_Series_Type_Text());
    EXPECT_EQ(cell(g, 1, 3).toStdString(), read.Get_Product_Name());

    // A second click shows the same window; closing it leaves the registry.
    click_device_node();
    EXPECT_EQ(TDeviceInfo_F::Of_Device(dev.get()), w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TDeviceInfo_F::Of_Device(dev.get()), nullptr);
    EXPECT_TRUE(window.isNull());
}

TEST_F(DeviceInfoWindow, CopyCopyAllAndTheWidthRule)
{
    TDeviceInfo_F* w = open();
    ASSERT_NE(w, nullptr);
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText("before");   // the clipboard's content before the test, not a person's act
    // Every right click or key in the grid picks a cell first: no person copies with none picked.
    w->N19Click();
    EXPECT_EQ(clip->text(), "before");
    // As above: Copy All with no grid picked is the program's call only.
    w->Copy1Click();
    EXPECT_EQ(clip->text(), "before");

    QWidget* rows = w->strdModel->viewport();
    const QModelIndex comm = w->strdModel->model()->index(10, 0);
    ASSERT_TRUE(as_user::click_entry(w->strdModel, comm));
    ASSERT_TRUE(as_user::context_menu(rows, w->strdModel->visualRect(comm).center(), "Copy"));
    EXPECT_EQ(clip->text(), "COMM");
    ASSERT_TRUE(as_user::context_menu(rows, w->strdModel->visualRect(comm).center(), "Copy All"));
    QString all;
    for (int r = 0; r < w->strdModel->rowCount(); ++r)
        all += cell(w->strdModel, 0, r) + ", " + cell(w->strdModel, 1, r) + ", \n";
    EXPECT_EQ(clip->text(), all);
    EXPECT_TRUE(clip->text().startsWith(", " + App_Title() + ", \nDevice Alias, "));

    const struct {
        int width, column;
    } widths[] = {{400, 300}, {460, 300}, {700, 540}};
    for (const auto& c : widths) {
        w->resize(c.width, w->height());
        EXPECT_EQ(w->strdModel->columnWidth(1), c.column) << c.width;
        EXPECT_EQ(w->edDevName->width(), c.column) << c.width;
    }
}

TEST_F(DeviceInfoWindow, ReadServoInformationIsDeferredOnceAndEndsInTheErrorBox)
{
    TDeviceInfo_F* w = open();
    ASSERT_NE(w, nullptr);
    click(w->btnRefresh);   // off line
    EXPECT_EQ(rec.messages, std::vector<std::string>{"It's offline!"});
    EXPECT_FALSE(w->Timer1->isActive());

    connect_drive();
    click(w->btnRefresh);
    click(w->btnRefresh);
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1);
    w->Timer1Timer();
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->Timer1->interval(), 1000);
    EXPECT_TRUE(w->lbInfo->isHidden());
    EXPECT_EQ(cell(w->strdModel, 1, 6).toStdString(), dev->Get_Read_DevInf().Get_Version_Text());
    EXPECT_TRUE(rec.error_boxes.empty());

    // The link drops between the click and the tick: the handler shows the error itself.
    click(w->btnRefresh);
    dev->FreeComm();
    w->Timer1Timer();
    EXPECT_EQ(rec.error_boxes, std::vector<std::string>{"It's offline!"});
}

class DeviceInfoProfinet : public DeviceInfoWindow {
protected:
    TDeviceInfo_F* open_page()
    {
        connect_drive();
        dev->DevInf.nDev2 = 9;   // a PROFINET model
        TDeviceInfo_F* w = open();
        EXPECT_TRUE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabNetSet)));
        return w;
    }
    void type_ip(TDeviceInfo_F* w, const QString& ip) { TDeviceInfo_F::Set_Cell(w->strgNetSet, 3, 1, ip); }
};

TEST_F(DeviceInfoProfinet, ReadFillsTheRowAndKeepsMaskAndGatewayHidden)
{
    TDeviceInfo_F* w = open_page();
    ASSERT_NE(w, nullptr);
    with_drive([&] { cmds.alias_support = 0; });   // the alias read fails
    click(w->BitBtn1);
    const QTableWidget* g = w->strgNetSet;
    EXPECT_EQ(cell(g, 1, 0), "Servo Type");
    EXPECT_EQ(cell(g, 0, 1), "#");
    EXPECT_EQ(cell(g, 1, 1), "WikA-P");
    EXPECT_EQ(cell(g, 2, 1), "reading alias error...");
    EXPECT_EQ(cell(g, 3, 1), "192.168.1.10");
    EXPECT_EQ(cell(g, 4, 1), "255.255.255.0");
    EXPECT_EQ(cell(g, 5, 1), "192.168.1.1");
    EXPECT_TRUE(g->isColumnHidden(4));
    EXPECT_TRUE(g->isColumnHidden(5));
    EXPECT_EQ(w->lbDevNameSize->text(), QString("(%1/240)").arg(cell(g, 2, 1).size()));
    bool said = false;
    for (const std::string& l : rec.pane_lines()) said = said || l.find("Failed to read the alias: ") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_TRUE(rec.error_boxes.empty());

    // A refused IP read stops the read; the error reaches the standard error box.
    with_drive([&] { missing.refuse(STATION, 9, 53, sim::Sim_Missing::Read); });
    click(w->BitBtn1);
    ASSERT_EQ(rec.error_boxes.size(), 1u);
    EXPECT_EQ(rec.error_boxes[0], dev->Get_Last_Error());
    EXPECT_EQ(cell(g, 3, 1), "");
    EXPECT_EQ(cell(g, 4, 1), "255.255.255.0");   // from the earlier read: not reached

    // Off line the set-up texts stay and the user is told.
    dev->FreeComm();
    click(w->BitBtn1);
    EXPECT_EQ(rec.messages.back(), "It's offline!");
    EXPECT_EQ(cell(g, 1, 1), "");
}

TEST_F(DeviceInfoProfinet, WriteIPRefusalsAndAcceptance)
{
    TDeviceInfo_F* w = open_page();
    ASSERT_NE(w, nullptr);
    // The message box turns the line breaks of the text into new lines.
    const std::string head = "Please check IP input!  \n\n";
    const struct {
        const char* text;
        int32_t answer;          // the drive's answer to the activation
        const char* box;         // empty: accepted
        uint32_t active;         // the drive's address afterwards
    } cases[] = {
        {"192.168.1", 0, "IP input error!", 0},
        {"10.0.0.1.", 0, "IP input error!", 0},
        {"10.1 2.3.4", 0, "IP input error!", 0},   // a blank inside a number
        {"10.x.0.1", 0, "'x' is not a valid integer value", 0},
        {"10.0.0.256", 0, "PROFITNET IP octet out of range (0 to 255)!", 0},
        {"10.0.0.1", 3, "PROFITNET IP active failed! Error Code=3", 0},
        {" 10 . 1 .2. 3 ", 0, "", 0x0A010203},
    };
    for (const auto& c : cases) {
        with_drive([&] {
            cmds.profinet_answer = c.answer;
            cmds.active_ip = 0;
        });
        rec.messages.clear();
        type_ip(w, c.text);
        click(w->btnWriteIP);
        with_drive([&] { EXPECT_EQ(uint32_t(cmds.active_ip), c.active) << c.text; });
        if (*c.box) {
            EXPECT_EQ(rec.messages, std::vector<std::string>{head + c.box}) << c.text;
        } else {
            EXPECT_TRUE(rec.messages.empty()) << c.text;
            EXPECT_TRUE(pane_has(rec, "writing PROFITNET IP OK!"));
        }
    }
}

TEST_F(DeviceInfoProfinet, AliasRoundTripInTheCodePage)
{
    TDeviceInfo_F* w = open_page();
    ASSERT_NE(w, nullptr);
    const QString alias = QString::fromUtf8("Förderband 7");
    TDeviceInfo_F::Set_Cell(w->strgNetSet, 2, 1, alias);
    // The drive tells the stored alias's length in bytes of the code page (UTF-8 here).
    with_drive([&] { cmds.alias_length = int32_t(alias.toUtf8().size()); });
    click(w->btnWriteDevAlias);
    ASSERT_TRUE(pane_has(rec, "writing alias OK!")) << dev->Get_Last_Error();
    click(w->BitBtn1);
    EXPECT_EQ(TDeviceInfo_F::Cell(w->strgNetSet, 2, 1), alias);
    EXPECT_EQ(w->lbDevNameSize->text(), "(12/240)");
}
