// The device information window of a modular drive on loopback Modbus/TCP: the device
// first takes the drive's hardware configuration as its own (as the parameter editor
// does), then the window lists the drive's rows and its modules, the last module first,
// each drive module followed by its further axes.
#include "Stopped_Set_Up.h"
#include "App_Fixture.h"
#include "Kip_Link_Device.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "main/DeviceInfo_Registration.h"
#include "device/Selected_Device.h"
#include "main/TDeviceInfo_F.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "device/Project.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kCM = 200, kPM = 100;
const std::string CM = "0x0001002000080000", PM = "0x0002002000000000", DM_2 = "0x0003004100000100",
                  DM_3 = "0x0003004200000200";

// In slot order: the power module, a two-axis drive module (stations 3, 12), the control
// module and a three-axis drive module (stations 4, 5, 6). The layout ids put them in
// another order once the device holds them. The drive module at 0x300 carries its
// barcode, and its second axis its motor's barcode and name, as information texts.
sim::Kip_HWC_Profile modules()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, PM, {{kPM, 0x201, 0}}},
                 {3, 0x300, DM_2, {{3, 0x301, 0}, {12, 0x302, 1}}},
                 {1, 0x100, CM, {{kCM, 0x101, 0}}},
                 {3, 0x400, DM_3, {{4, 0x401, 2}, {5, 0x402, 3}, {6, 0x403, 4}}}};
    p.infos = {{1, 0x300, "DM-BC-0300"}, {3, 0x302, "MB-AX12"}, {4, 0x302, "Motor of axis 12"}};
    return p;
}

} // namespace

class DeviceInfoKip : public App_Fixture {
protected:
    void Prepare_Files() override { kip_test::Copy_Module_Spec(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        Register_DeviceInfo_Form();
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, modules(), kCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
            // Station 1 answers too (the status panel's first axis): silence would only
            // cost time-outs.
            for (int st : {1, 3, 4, 5, 6, 12, int(kPM)}) drive.model().extra_stations.insert(uint8_t(st));
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = std::make_unique<Device>();
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Line 4");
        dev->ComInf.nCOMM_Type = 5;
        dev->ComInf.tcp_ip = "127.0.0.1";
        dev->ComInf.nPort = drive.port();
        dev->ComInf.nStat = kCM;
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        // Until the device takes a configuration its own is empty.
        ASSERT_TRUE(dev->Get_HWC_Worker()->moduleList.empty());
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        // The device of the project (the fixture owns it), shown in the tree as the
        // program shows one it has connected.
        currentProject->DevVector.push_back(dev.get());
        ProjectTree_F->ReconstructTreeView();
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
        App_Fixture::TearDown();
    }
    // Opened by the device's node in the project tree, as a person opens it.
    TDeviceInfo_F* open()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, dev.get());
        EXPECT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        if (at.size() != 2) return nullptr;
        EXPECT_TRUE(as_user::tree_node(tree, {at[0], at[1]}));
        window = TDeviceInfo_F::Of_Device(dev.get());
        EXPECT_NE(window.data(), nullptr);
        return window.data();
    }
    static QString cell(const QTableWidget* g, int c, int r) { return TDeviceInfo_F::Cell(g, c, r); }
    // The module grid's rows below the empty row 0, cells joined by '|'.
    static std::vector<std::string> module_rows(const QTableWidget* g)
    {
        std::vector<std::string> out;
        for (int r = 1; r < g->rowCount(); ++r) {
            std::string row;
            for (int c = 0; c < g->columnCount(); ++c) row += (c ? "|" : "") + cell(g, c, r).toStdString();
            out.push_back(row);
        }
        return out;
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCM};
    std::unique_ptr<Device> dev;
    QPointer<TDeviceInfo_F> window;
};

TEST(DeviceInfoKipFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<DeviceInfoKip>();
}

TEST_F(DeviceInfoKip, ModuleGridListsTheLastModuleFirstWithTheFurtherAxesOfEachDriveModule)
{
    TDeviceInfo_F* w = open();
    ASSERT_NE(w, nullptr);
    const std::vector<std::string> grid = {
        "KCM-KT20A||--|--|--",
        "KPM-P20A||--|--|--",
        "DMK41A-2|DM-BC-0300|--|--|--",
        "    Axis[12] |--|[0]Rotary Motor|Motor of axis 12|MB-AX12",
        "DMK42A-3||--|--|--",
        "    Axis[5] |--|[0]Rotary Motor||",
        "    Axis[6] |--|[0]Rotary Motor||",
    };
    const QTableWidget* m = w->strgDMInfo;
    EXPECT_EQ(module_rows(m), grid);
    EXPECT_EQ(m->columnCount(), 5);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m->columnWidth(c), 160) << c;
    for (int c = 0; c < 5; ++c) EXPECT_EQ(cell(m, c, 0), "") << c;
    EXPECT_TRUE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabHWC)));
    EXPECT_FALSE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabNetSet)));
    EXPECT_FALSE(w->Button5->isHidden());
    EXPECT_EQ(m->palette().color(QPalette::Text), w->palette().color(QPalette::WindowText));

    // The drive's own rows, its identity read afresh from axis 0.
    const QTableWidget* g = w->strdModel;
    EXPECT_EQ(w->width(), 660);
    ASSERT_EQ(g->rowCount(), 8);
    DEV_INF kip;
    kip.Set_Dev_ID(3, 18, 0);
    const struct {
        int row;
        const char* caption;
        std::string value;
    } rows[] = {
        {1, "Device Alias", dev->Get_Dev_Title_Text()},
        {2, "Model Name", kip.Get_Series_Type_Text()},
        {3, "Servo Name", kip.Get_Product_Name()},
        {5, "COMM", "online: " + dev->ComInf.Get_Com_Text() + "-SN:0xC8"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(cell(g, 0, r.row), r.caption) << r.row;
        EXPECT_EQ(cell(g, 1, r.row).toStdString(), r.value) << r.row;
    }
    EXPECT_EQ(cell(g, 0, 4), "Firmware Version");
    EXPECT_NE(cell(g, 1, 4), "---");
    EXPECT_EQ(cell(g, 0, 6), "Computer");
    EXPECT_TRUE(cell(g, 1, 6).endsWith(", 100%")) << cell(g, 1, 6).toStdString();
    EXPECT_EQ(cell(g, 0, 7), "");

    // Copy All takes the module grid once one of its cells was selected.
    ASSERT_TRUE(as_user::choose_tab(w->PageControl2->tabBar(), "HWC"));
    const QModelIndex axis = m->model()->index(4, 0);
    QWidget* modules = m->viewport();
    ASSERT_TRUE(as_user::click_entry(w->strgDMInfo, axis));
    ASSERT_TRUE(as_user::context_menu(modules, m->visualRect(axis).center(), "Copy"));
    QClipboard* clip = QGuiApplication::clipboard();
    EXPECT_EQ(clip->text(), "    Axis[12] ");
    ASSERT_TRUE(as_user::context_menu(modules, m->visualRect(axis).center(), "Copy All"));
    QString all = ", , , , , \n";
    for (const std::string& row : grid) all += QString::fromStdString(row).replace("|", ", ") + ", \n";
    EXPECT_EQ(clip->text(), all);

    // Off line the rows say so and the modules, the device's own, still show.
    dev->FreeComm();
    // The device's node clicked again brings the window back, which reads what it shows anew.
    ASSERT_EQ(open(), w);
    as_user::wait_until([&] { return cell(g, 1, 5) == "offline"; });
    EXPECT_EQ(cell(g, 1, 4), "---");
    EXPECT_EQ(cell(g, 1, 5), "offline");
    EXPECT_EQ(module_rows(m), grid);
}
