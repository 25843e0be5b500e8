// The dashboard's gain-mode and parameter pages, each docked in a plain host widget on an
// offscreen display against the simulated drive, as the motion page binds them.
// Gain-mode page (Vel over RTU on a pseudo-terminal, station 1): the values an axis
// binding reads and shows, the level steps, limits and marker, a refused level write,
// the read failures (off-line, P2.089 unreadable, no up limit), the level-limit bit with
// a refused read or write, and the command response gain's texts.
// Parameter page (the Vel drive of the helper's fixture, station 3, in temporary program
// and user folders): the shipped "DASHBOARD" setup seeded into the user's folder and its
// second group shown and read from the drive, another group drawn from the data set only,
// no "DASHBOARD" setup, a one-group setup, the captions, a data set held by a running
// action, and units replaced between handlers. On a Kip drive over loopback Modbus/TCP
// (stations 1, 2 and 5, PM and CM): the axis list, the station of its entries, and the
// layouts of the spread box.
#include "Grid_Kip_Fixture.h"
#include "Helper_Test_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Dashboard/Dashboard_Page_Rules.h"
#include "Dashboard/GainTune_Rules.h"
#include "Dashboard/TDashboard_Page_GainMode_F.h"
#include "Dashboard/TDashboard_Page_Para_F.h"
#include "app/ErrMsg.h"
#include "app/Vcl_String_Grid.h"
#include "HWconfig/HWconfig_Worker.h"
#include "device/Device.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Test_Folders.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <future>
#include <thread>
#include <vector>

namespace {

constexpr int kGainModePort = 1171;

bool dash_pane_has(const std::vector<std::string>& pane, const std::string& text)
{
    return std::any_of(pane.begin(), pane.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// ---------------------------------------------------------------- gain-mode page
class DashGainModePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_in_use.emplace(clock);
        {
            std::lock_guard lk(drive.lock());
            missing.next = &fault;
            fault.next = &cmds;
            drive.model().hook = &missing;
            auto& m = drive.model();
            m.set_param(1, 2, 31, 20);
            m.set_param(1, 2, 89, 33);
            m.set_param(1, 2, 125, 0x31);
            cmds.station_monitor[1][-127] = 25;
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kGainModePort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kGainModePort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kGainModePort, 5, 6));
    }
    void TearDown() override
    {
        delete host;
        host = nullptr;
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kGainModePort);
        clock_in_use.reset();
    }
    // As the motion page docks it: made in its tab, shown, given the device and the axis.
    TDashboard_Page_GainMode_F* open(DEVICE_APP* device, bool* bound = nullptr)
    {
        host = new QWidget;
        host->resize(520, 400);
        auto* page = new TDashboard_Page_GainMode_F(host);
        (new QVBoxLayout(host))->addWidget(page);
        host->show();
        page->ProgressBar_GainFrqRes->setGeometry(10, 0, 200, 20);
        page->Set_Device(device);
        const bool ok = page->Set_Acive_AXID(0);
        if (bound) *bound = ok;
        QApplication::processEvents();
        return page;
    }
    int32_t get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    void set(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, group, index, v);
    }
    void limit(int32_t v)
    {
        std::lock_guard lk(drive.lock());
        cmds.station_monitor[1][-127] = v;
    }
    // The parameter writes sent since the last call (refused ones included), as "g.iii=v".
    std::vector<std::string> writes()
    {
        std::vector<std::string> out;
        for (const auto& r : drive.requests()) {
            if (r.function != 0x10 || r.pdu.size() < 11) continue;
            const int addr = r.pdu[2] << 8 | r.pdu[3];
            if (addr < 0x100) continue;   // the selection every monitor-item read writes first
            const int32_t v = int32_t(uint32_t(r.pdu[9] << 24 | r.pdu[10] << 16 | r.pdu[7] << 8 | r.pdu[8]));
            char buf[48];
            std::snprintf(buf, sizeof buf, "%d.%03d=%d", addr >> 8, (addr & 0xFF) / 2, int(v));
            out.push_back(buf);
        }
        drive.clear_log();
        return out;
    }
    static std::string text(QLabel* l) { return l->text().toStdString(); }
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }

    ui_test::Temp_Program_Folders folders;
    testsupport::Recording_Ui ui;
    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Register_Fault fault;
    sim::Sim_Missing missing;
    Device dev;
    QWidget* host = nullptr;
};

TEST_F(DashGainModePage, AxisBindingReadsAndShowsTheDriveValues)
{
    bool bound = false;
    auto* page = open(&dev, &bound);
    EXPECT_TRUE(bound);
    EXPECT_EQ(page->nP2_031, 20);
    EXPECT_EQ(page->nP2_089, 33);
    EXPECT_EQ(page->Mon_127_Frequency_Up_Limit, 25);
    EXPECT_EQ(text(page->stP231_Level_Val), "20");
    EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), 20);
    EXPECT_EQ(page->edCmdResponse->text(), "33");
    // The marker of a limit of 25 on the bar of 200 pixels at left 10.
    EXPECT_TRUE(shown(page->parBar));
    EXPECT_EQ(page->parBar->x(), gaintune::Level_Marker_Left(200, 25, 10));
    EXPECT_EQ(page->parBar->x(), 109);
    EXPECT_EQ(text(page->lbFreqResUpLimit), "25");
    EXPECT_TRUE(shown(page->ckbP2125_B3));
    // Never set from the drive, whose P2.125 has bit 3 clear... or set.
    EXPECT_FALSE(page->ckbP2125_B3->isChecked());
    set(2, 125, 0x39);
    as_user::click(page->btnUpdatePara);
    EXPECT_FALSE(page->ckbP2125_B3->isChecked());
    EXPECT_TRUE(dash_pane_has(ui.pane, "nAxis=0, nP2_031=20, nP2_089=33, Mon_127_Frequency_Up_Limit=25"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(writes().empty());
}

TEST_F(DashGainModePage, LevelStepsStopAtTheLimitAndWriteOnlyBelowIt)
{
    auto* page = open(&dev);
    struct Case {
        int level, limit;
        bool inc;
        std::vector<std::string> written;
        int shown;
        const char* colour;
    };
    const Case cases[] = {
        {50, 0, true, {}, 50, "red"},          {35, 30, true, {}, 30, "red"},
        {30, 30, true, {}, 30, "red"},         {20, 30, true, {"2.031=21"}, 21, "green"},
        {49, 0, true, {"2.031=50"}, 50, "green"}, {0, 0, false, {}, 0, "red"},
        {1, 0, false, {"2.031=0"}, 0, "green"}, {35, 30, false, {"2.031=34"}, 34, "green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.limit) + (c.inc ? " >" : " <"));
        set(2, 31, c.level);
        limit(c.limit);
        ASSERT_TRUE(page->Read_Para_Storage());
        writes();
        as_user::click(c.inc ? page->bbtnFreqResInc : page->bbtnFreqResDec);
        EXPECT_EQ(writes(), c.written);
        EXPECT_EQ(page->nP2_031, c.shown);
        EXPECT_EQ(text(page->stP231_Level_Val), std::to_string(c.shown));
        EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), c.shown);
        EXPECT_TRUE(page->stP231_Level_Val->styleSheet().contains(c.colour));
        EXPECT_EQ(shown(page->parBar), c.limit > 0);
        EXPECT_EQ(shown(page->ckbP2125_B3), c.limit > 0);
        // The buttons are never disabled: the page does not know the gain mode.
        EXPECT_TRUE(page->bbtnFreqResInc->isEnabled());
        EXPECT_TRUE(page->bbtnFreqResDec->isEnabled());
        if (!c.written.empty()) {
            EXPECT_EQ(get(2, 31), c.shown);
        }
    }

    // A refused write: the page keeps the drive's level, the pane and the log say why.
    set(2, 31, 10);
    limit(0);
    ASSERT_TRUE(page->Read_Para_Storage());
    ui.pane.clear();
    fault.fail_at(0x10, 0x0200 + 2 * 31);
    as_user::click(page->bbtnFreqResInc);
    fault.clear();
    EXPECT_EQ(get(2, 31), 10);
    EXPECT_EQ(page->nP2_031, 10);
    EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), 10);
    EXPECT_EQ(text(page->stP231_Level_Val), "10");
    EXPECT_TRUE(dash_pane_has(ui.pane, "Writting P2.031 Error! :"));
    EXPECT_EQ(ErrMsg::Last_Err_Text.get().rfind("Writting P2.031 Error! :", 0), 0u);
    EXPECT_FALSE(TDashboard_Page_GainMode_F::bInFreqResInc);
    // The flags are the class's: a click while another page's step runs is ignored.
    TDashboard_Page_GainMode_F::bInFreqResDec = true;
    writes();
    as_user::click(page->bbtnFreqResDec);
    TDashboard_Page_GainMode_F::bInFreqResDec = false;
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(page->nP2_031, 10);
}

TEST_F(DashGainModePage, ReadFailuresAreReportedAndTheBindingStillSucceeds)
{
    struct Case {
        const char* name;
        bool on_line;
        bool p2_089_refused, limit_refused;
        bool read_ok;
        const char* pane;
        int level, p2_089, up_limit;
    };
    const Case cases[] = {
        {"off-line", false, false, false, false, "It's offline!", 0, 0, 50},
        {"P2.089 unreadable", true, true, false, false, "Read P2.089 Error! : \n", 20, 0, 25},
        {"no up limit", true, false, true, true, "Read Gain Up Limit failed! defaul value=0", 20, 33, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        missing.refusals.clear();
        missing.monitor_items.clear();
        if (c.p2_089_refused) missing.refuse(-1, 2, 89, sim::Sim_Missing::Read);
        if (c.limit_refused) missing.monitor_items.insert(-127);
        ui.pane.clear();
        ui.messages.clear();
        Device off_line;   // no link at all
        bool bound = false;
        auto* page = open(c.on_line ? &dev : &off_line, &bound);
        EXPECT_TRUE(bound);
        EXPECT_TRUE(dash_pane_has(ui.pane, c.pane));
        EXPECT_EQ(page->nP2_031, c.level);
        EXPECT_EQ(page->nP2_089, c.p2_089);
        EXPECT_EQ(page->Mon_127_Frequency_Up_Limit, c.up_limit);
        EXPECT_EQ(shown(page->parBar), c.on_line && !c.limit_refused);
        EXPECT_EQ(shown(page->ckbP2125_B3), c.on_line && !c.limit_refused);
        if (c.on_line) {
            EXPECT_EQ(text(page->stP231_Level_Val), "20");
        }
        if (c.limit_refused) {
            // Without a limit ">" steps up to 50.
            set(2, 31, 50);
            ASSERT_TRUE(page->Read_Para_Storage());
            writes();
            as_user::click(page->bbtnFreqResInc);
            EXPECT_TRUE(writes().empty());
            EXPECT_EQ(text(page->stP231_Level_Val), "50");
            set(2, 31, 20);
        }
        // "update values": a failed read shows the collected text, the four values go to the pane.
        ui.pane.clear();
        as_user::click(page->btnUpdatePara);
        EXPECT_EQ(ui.messages.size(), c.read_ok ? 0u : 1u);
        if (!c.read_ok && !ui.messages.empty()) {
            EXPECT_NE(ui.messages.back().find(c.pane), std::string::npos);
        }
        char four[128];
        std::snprintf(four, sizeof four, "nAxis=0, nP2_031=%d, nP2_089=%d, Mon_127_Frequency_Up_Limit=%d", c.level,
                      c.p2_089, c.up_limit);
        EXPECT_TRUE(dash_pane_has(ui.pane, four)) << four;
        delete host;
        host = nullptr;
    }
    EXPECT_TRUE(writes().empty());
}

TEST_F(DashGainModePage, LevelLimitBitKeepsTheOtherBitsAndARefusalUndoesTheClick)
{
    auto* page = open(&dev);
    struct Case {
        const char* name;
        bool refuse_read, refuse_write;
        std::vector<std::string> written;   // sent, refused ones included
        bool checked_after;
        const char* message;
    };
    // Each click toggles the box from where the previous case left it.
    const Case cases[] = {
        {"set", false, false, {"2.125=57"}, true, nullptr},
        {"clear", false, false, {"2.125=49"}, false, nullptr},
        {"refused write", false, true, {"2.125=57"}, false, "Write P2.125 failed! :"},
        {"refused read", true, false, {}, false, "Read P2.125 failed! :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        missing.refusals.clear();
        if (c.refuse_read) missing.refuse(-1, 2, 125, sim::Sim_Missing::Read);
        if (c.refuse_write) missing.refuse(-1, 2, 125, sim::Sim_Missing::Write);
        ui.messages.clear();
        writes();
        as_user::click(page->ckbP2125_B3);
        EXPECT_EQ(writes(), c.written);
        EXPECT_EQ(page->ckbP2125_B3->isChecked(), c.checked_after);
        if (c.message) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].rfind(c.message, 0), 0u) << ui.messages[0];
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        EXPECT_EQ(get(2, 125), c.checked_after ? 0x39 : 0x31);
    }
}

TEST_F(DashGainModePage, CommandResponseGainTexts)
{
    auto* page = open(&dev);
    struct Case {
        const char* text;
        bool refuse;
        const char* written;   // sent; null: nothing
        const char* message;   // null: none
    };
    const Case cases[] = {
        {"", false, nullptr, "'' is not a valid integer value"},
        {"12", false, "2.089=12", nullptr},
        {" 40 ", false, "2.089=40", nullptr},
        {"4294967296", false, nullptr, "'4294967296' is not a valid integer value"},
        {"15", true, "2.089=15", "Write P2-89 Error! :"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        missing.refusals.clear();
        if (c.refuse) missing.refuse(-1, 2, 89, sim::Sim_Missing::Write);
        page->imgDnCmdRspOK->hide();
        ui.messages.clear();
        ASSERT_TRUE(as_user::type_into(page->edCmdResponse, c.text));
        writes();
        as_user::click(page->btnWriteCmdReps);
        const auto w = writes();
        EXPECT_EQ(w, c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{});
        EXPECT_EQ(shown(page->imgDnCmdRspOK), c.written && !c.refuse);
        if (c.refuse) {
            EXPECT_EQ(get(2, 89), 40);   // the last accepted value
        }
        if (c.message) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].rfind(c.message, 0), 0u) << ui.messages[0];
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
    }
    // Only digits reach the edit from the keyboard.
    ASSERT_TRUE(as_user::type_into(page->edCmdResponse, "-1a2"));
    EXPECT_EQ(page->edCmdResponse->text(), "12");
}

// ---------------------------------------------------------------- parameter page
class DashParaPage : public helper_test::Helper_Fixture {
protected:
    int Port() const override { return 1172; }
    void Prepare_Files() override
    {
        // Captions of the pages' own sections, apart from the shipped defaults.
        Replace_Language_Sections("Caption.ini", "[Dashboard_Page_Para_F]\n"
                                                 "btnRefresh.Cap.0=Read again\n"
                                                 "[Dashboard_Page_GainMode_F]\n"
                                                 "lbLevel.Cap.0=Level of the dashboard\n"
                                                 "[Gain_Jog_Vel_F]\n"
                                                 "lbLevel.Cap.0=Level of the gain window\n"
                                                 "lbCmdResponse.Cap.0=Response of the gain window\n");
    }
    void SetUp() override
    {
        Helper_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The program ships the dashboard setup; the user's folder is a folder of its own.
        namespace fs = std::filesystem;
        fs::create_directories(prog / "Data/UDG");
        fs::copy_file(fs::path(VADOZ_BIN_DIR) / "Data/UDG/DASHBOARD.xml", prog / "Data/UDG/DASHBOARD.xml");
        in_user.emplace(testsupport::Folder_Scope::Folders{.user = user.path()});
        host.resize(900, 500);
        new QVBoxLayout(&host);
        host.show();
    }
    void TearDown() override
    {
        delete page;
        page = nullptr;
        in_user.reset();
        Helper_Fixture::TearDown();
    }
    void bind()
    {
        page = new TDashboard_Page_Para_F(&host);
        host.layout()->addWidget(page);
        page->show();
        page->Setup_Linked_Objects(dev, ds.get());
        QApplication::processEvents();
    }
    // A user's setup file written by the setup store.
    void write_user_setup(const std::string& name, const std::vector<std::vector<std::pair<int, int>>>& groups)
    {
        CUDG_SETUP s;
        s.Set_Name(name);
        int n = 0;
        for (const auto& paras : groups) {
            CUDG_GROUP g;
            g.strGroupCaption = "Group " + std::to_string(++n);
            for (auto [gid, pid] : paras) {
                char cap[16];
                std::snprintf(cap, sizeof cap, "P%d.%03d", gid, pid);
                g.Add_Para({gid, pid, cap});
            }
            s.Add_Group(g);
        }
        std::filesystem::create_directories(user.path() / "Data/UDG");
        CUDG_CONTAINER_T2 store(user.path() / "Data/UDG");
        ASSERT_TRUE(store.Write_Setup_File(s)) << store.Get_Last_Error();
    }
    Vcl_String_Grid* grid() { return page->pParaGridFrame ? page->pParaGridFrame->strgPara : nullptr; }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        if (!grid()) return out;
        for (int r = 1; r < grid()->RowCount(); ++r)
            out.push_back(grid()->Cells(page->pParaGridFrame->nColName, r).toStdString());
        return out;
    }
    std::string value(int row) { return grid()->Cells(page->pParaGridFrame->nColValue, row).toStdString(); }
    QStringList items(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    void choose(QComboBox* c, int index)
    {
        ASSERT_TRUE(as_user::choose(c, c->itemText(index)));
    }

    testsupport::Temp_Dir user;
    std::optional<testsupport::Folder_Scope> in_user;
    QWidget host;
    TDashboard_Page_Para_F* page = nullptr;
};

const std::vector<std::string> kGainSet = {"P1.037", "P2.000", "P2.002", "P2.004", "P2.006",
                                           "P2.025", "P2.026", "P2.031", "P2.032"};

TEST_F(DashParaPage, ShowsTheDashboardGainSetFromTheDriveAndOtherGroupsFromTheDataSet)
{
    ASSERT_TRUE(Go_On_Line());
    Set_Drive(2, 31, 27);
    Set_Drive(1, 37, 45);
    drive.clear_log();
    bind();
    // The shipped setup reached the user's own folder.
    EXPECT_TRUE(std::filesystem::exists(user.path() / "Data/UDG/DASHBOARD.xml"));
    EXPECT_EQ(page->cbxUDG_Setup->currentText(), "DASHBOARD");
    EXPECT_EQ(items(page->cbxUDG_GRP_List), QStringList({"Basic", "Gain Tuning"}));
    EXPECT_EQ(page->cbxUDG_GRP_List->currentIndex(), 1);
    EXPECT_EQ(page->Group_Kind(), 1);
    ASSERT_EQ(names(), kGainSet);
    // "Refresh" at binding read each row from the drive.
    EXPECT_EQ(Requests(), kGainSet.size());
    EXPECT_EQ(value(1), "45");
    EXPECT_EQ(value(8), "27");
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    // A Vel drive: no axis list, no spread box, station 0.
    EXPECT_FALSE(page->cbxAxisList->isVisibleTo(page));
    EXPECT_FALSE(page->cbxSpreadAllAx->isVisibleTo(page));
    EXPECT_EQ(page->nStation, 0);
    EXPECT_FALSE(page->cbxUDG_Setup->isVisibleTo(page));
    EXPECT_FALSE(page->cbxNormalGrpList->isVisibleTo(page));

    // The first group: drawn from the data set, nothing asked of the drive.
    drive.clear_log();
    Set(1, 55, 3000);
    choose(page->cbxUDG_GRP_List, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"P1.001", "P1.055", "P3.003", "P3.004"}));
    EXPECT_EQ(value(2), "3000");
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(page->UDG_Setup.nActiveGroupIndex, 0);
    // Refresh reads them again.
    Set_Drive(1, 55, 2500);
    as_user::click(page->btnRefresh);
    EXPECT_EQ(value(2), "2500");
    EXPECT_EQ(Requests(), 4u);

    // Choosing the caption entry of the setup list changes nothing.
    page->cbxUDG_Setup->setCurrentIndex(0);   // the setup list is always hidden on the page:
    page->cbxUDG_SetupChange();               // no person can choose in it
    EXPECT_EQ(items(page->cbxUDG_GRP_List), QStringList({"Basic", "Gain Tuning"}));
    EXPECT_EQ(page->UDG_Setup.paraGroupList.size(), 2u);

    // Off-line, Refresh reads nothing and says so.
    dev->Get_Comm()->CloseCom();
    drive.clear_log();
    as_user::click(page->btnRefresh);
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Last_Message(), "It's Off-Line now! Please Set it On-Line!");
}

TEST_F(DashParaPage, UsersOwnSetupIsKeptAndOneGroupIsShown)
{
    // The user's "DASHBOARD" holds one group: the second entry does not exist, the first shows.
    write_user_setup("DASHBOARD", {{{0, 3}, {1, 5}}});
    bind();
    EXPECT_EQ(items(page->cbxUDG_GRP_List), QStringList({"Group 1"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"P0.003", "P1.005"}));
    EXPECT_EQ(page->UDG_Setup.nActiveGroupIndex, 0);
    // The shipped file never replaced the user's.
    CUDG_CONTAINER_T2 store(user.path() / "Data/UDG");
    CUDG_SETUP s;
    ASSERT_TRUE(store.Open_UDG_Setup("DASHBOARD", s));
    EXPECT_EQ(s.paraGroupList.size(), 1u);
    // Bound off-line: the refresh at binding only says so.
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
}

TEST_F(DashParaPage, WithoutADashboardSetupNothingIsShown)
{
    // The name compares exactly: "dashboard" is another setup.
    std::filesystem::remove(prog / "Data/UDG/DASHBOARD.xml");
    write_user_setup("dashboard", {{{1, 1}}, {{1, 2}}});
    ASSERT_TRUE(Go_On_Line());
    bind();
    EXPECT_EQ(items(page->cbxUDG_Setup), QStringList({"<User Defined Group Setup>", "dashboard"}));
    EXPECT_EQ(page->cbxUDG_Setup->currentIndex(), 0);
    EXPECT_EQ(page->cbxUDG_GRP_List->count(), 0);
    EXPECT_TRUE(page->UDG_Setup.paraGroupList.empty());
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages[0], "Failed to show the parameter group");
    for (const std::string& n : names()) EXPECT_EQ(n, "");
}

TEST_F(DashParaPage, BrokenDashboardSetupIsReportedAndOffersNoGroup)
{
    std::filesystem::create_directories(user.path() / "Data/UDG");
    { std::ofstream(user.path() / "Data/UDG/DASHBOARD.xml") << "<KVR_UDG_FILE Ver=\"1.0\"><UDG_Setup_List>"; }
    ASSERT_TRUE(Go_On_Line());
    bind();
    EXPECT_EQ(page->cbxUDG_Setup->currentText(), "DASHBOARD");
    EXPECT_EQ(page->cbxUDG_GRP_List->count(), 0);
    EXPECT_TRUE(page->UDG_Setup.paraGroupList.empty());
    // (The refresh at binding then reports the grid that shows nothing.)
    ASSERT_GE(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0].rfind("Open the UDG file failed! :", 0), 0u) << rec.messages[0];
    EXPECT_EQ(rec.messages[1], "Failed to show the parameter group");
    EXPECT_TRUE(dash_pane_has(rec.pane, "TDashboard_Page_Para_F::cbxUDG_SetupChange():#L"));
    // The user's file is left for the user to mend.
    std::ifstream in(user.path() / "Data/UDG/DASHBOARD.xml");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "<KVR_UDG_FILE Ver=\"1.0\"><UDG_Setup_List>");
}

// The pane line of a failure names the handler as its class and method and gives the line
// that the failure's log entry gives.
TEST_F(DashParaPage, AFailuresPaneLineNamesTheHandlerAndTheLineOfItsLogEntry)
{
    std::filesystem::create_directories(user.path() / "Data/UDG");
    { std::ofstream(user.path() / "Data/UDG/DASHBOARD.xml") << "<KVR_UDG_FILE Ver=\"1.0\"><UDG_Setup_List>"; }
    ASSERT_TRUE(Go_On_Line());
    testsupport::Log_Capture log;
    bind();
    const std::string name = "TDashboard_Page_Para_F::cbxUDG_SetupChange";
    std::smatch m;
    const std::regex entry(R"(\(400\): (.+) ::)" + name + R"( in #L(\d+))");
    std::vector<std::pair<std::string, std::string>> failures;   // text, line
    for (const std::string& e : log.entries())
        if (std::regex_match(e, m, entry)) failures.emplace_back(m[1], m[2]);
    ASSERT_EQ(failures.size(), 1u);
    const std::string told = failures[0].first + name + "():#L" + failures[0].second;
    size_t n = 0;
    for (const std::string& l : rec.pane) {
        const size_t at = l.find("]:");
        n += at != std::string::npos && l.substr(at + 2) == told;
    }
    EXPECT_EQ(n, 1u) << told;
}

TEST_F(DashParaPage, CaptionsComeFromThePagesSections)
{
    bind();
    EXPECT_EQ(page->btnRefresh->text(), "Read again");
    auto* gain = new TDashboard_Page_GainMode_F(&host);
    gain->Lang_Update();
    // The dashboard's own section after the gain window's, control by control.
    EXPECT_EQ(gain->lbLevel->text(), "Level of the dashboard");
    EXPECT_EQ(gain->lbCmdResponse->text(), "Response of the gain window");
    EXPECT_EQ(gain->btnUpdatePara->text(), "update values");
    delete gain;
}

TEST_F(DashParaPage, HeldDataSetIsRefusedAndReplacedUnitsAreFoundAgain)
{
    bind();
    ASSERT_EQ(names(), kGainSet);
    rec.messages.clear();

    // A running action holds the set: the page refuses and keeps what it shows.
    {
        std::promise<void> held, release;
        std::thread action([&] {
            std::lock_guard lock(ds->Action_Lock());
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        choose(page->cbxUDG_GRP_List, 0);
        release.set_value();
        action.join();
    }
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], CParaM_DS_Guard::Busy_Text);
    EXPECT_EQ(names(), kGainSet);

    // A read-all replaced the unit meanwhile: the page finds the new one.
    {
        std::lock_guard lock(ds->Action_Lock());
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = 0;
        u->Setup_Group_Size(helper_test::Groups, 3);
        for (int g = 0; g < helper_test::Groups; ++g) u->Setup_Group_Capacity(g, helper_test::Group_Size);
        for (int g = 0; g < helper_test::Groups; ++g)
            for (int p = 0; p < helper_test::Group_Size; ++p) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, p);
                it->Set_GPID(g, p);
                helper_test::Set_Record(*it, {g, p});
            }
        u->Get_Para_By_GPID(3, 3)->Set_Value(77);
        delete ds->ModuleList.front();
        ds->ModuleList.front() = u;
    }
    rec.messages.clear();
    choose(page->cbxUDG_GRP_List, 0);
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    EXPECT_EQ(names(), (std::vector<std::string>{"P1.001", "P1.055", "P3.003", "P3.004"}));
    EXPECT_EQ(value(3), "77");
}


// ---------------------------------------------------------------- parameter page, Kip drive
class DashParaKip : public grid_kip::Grid_Kip_Fixture {
protected:
    void SetUp() override
    {
        Grid_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The drive's module configuration, as a connect on the program reads it.
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        // The user's dashboard setup of the drive's plain registers (group 1).
        CUDG_SETUP s;
        s.Set_Name("DASHBOARD");
        for (const auto& paras : {std::vector<int>{1, 2}, std::vector<int>{3, 4}}) {
            CUDG_GROUP g;
            g.strGroupCaption = "G" + std::to_string(paras[0]);
            for (int pid : paras) g.Add_Para({1, pid, "P1.00" + std::to_string(pid)});
            s.Add_Group(g);
        }
        CUDG_CONTAINER_T2 store;
        std::filesystem::create_directories(store.Folder());
        ASSERT_TRUE(store.Write_Setup_File(s)) << store.Get_Last_Error();
        dash.resize(1000, 500);
        new QVBoxLayout(&dash);
        dash.show();
    }
    void TearDown() override
    {
        delete page;
        page = nullptr;
        Grid_Kip_Fixture::TearDown();
    }
    Vcl_String_Grid* grid() { return page->pParaGridFrame->strgPara; }
    QStringList header()
    {
        QStringList l;
        for (int c = 0; c < grid()->ColCount(); ++c) l << grid()->Cells(c, 0).trimmed();
        return l;
    }
    void choose_axis(const QString& text)
    {
        ASSERT_TRUE(as_user::choose(page->cbxAxisList, text));
    }

    QWidget dash;
    TDashboard_Page_Para_F* page = nullptr;
};

TEST_F(DashParaKip, AxisListGivesTheStationAndTheSpreadBoxTheAllAxesLayouts)
{
    std::vector<std::string> texts;
    ASSERT_TRUE(dev->HWC_Get_All_DM_Axis_Text_List(texts, false, true));
    ASSERT_GE(texts.size(), 3u);
    Set_Drive(dashpage::Station_Of_Axis_Entry(texts[1]).value_or(0), 1, 3, 33);
    page = new TDashboard_Page_Para_F(&dash);
    dash.layout()->addWidget(page);
    page->show();
    ASSERT_TRUE(page->Setup_Linked_Objects(dev, ds.get()));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    EXPECT_TRUE(page->cbxAxisList->isVisibleTo(page));
    EXPECT_TRUE(page->cbxSpreadAllAx->isVisibleTo(page));
    ASSERT_EQ(page->cbxAxisList->count(), int(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(page->cbxAxisList->itemText(int(i)).toStdString(), texts[i]);
    // The second entry is the page's station, and its grid was read from that station.
    EXPECT_EQ(page->cbxAxisList->currentIndex(), 1);
    const int station = page->nStation;
    EXPECT_EQ(std::optional<int32_t>(station), dashpage::Station_Of_Axis_Entry(texts[1]));
    // A drive module's parameters carry its prefix ("VP1.003").
    EXPECT_TRUE(grid()->Cells(page->pParaGridFrame->nColName, 1).endsWith("P1.003"))
        << grid()->Cells(page->pParaGridFrame->nColName, 1).toStdString();
    EXPECT_EQ(grid()->Cells(page->pParaGridFrame->nColValue, 1).toStdString(), "33");
    // The motion page's axis is only stored: the next display takes the list's.
    EXPECT_TRUE(page->Set_Acive_AXID(5));
    EXPECT_EQ(page->nStation, 5);

    struct Case {
        const char* entry;
        int32_t station;
        bool spread;
        int kind;
        bool all_axes;   // the grid has a column per drive-module axis
    };
    const Case cases[] = {
        {"CM", 200, false, 1, false}, {"PM", 100, false, 1, false}, {"CM", 200, true, 1, true},
        {"CM", 200, true, 0, false},  {"Axis[5] ", 5, true, 0, true}, {"Axis[5] ", 5, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.spread ? " spread" : "") + (c.kind ? " user" : " normal"));
        rec.messages.clear();
        rec.pane.clear();
        ASSERT_TRUE(as_user::tick(page->cbxSpreadAllAx, c.spread));
        choose_axis(QString::fromLatin1(c.entry));
        EXPECT_EQ(page->nStation, c.station);
        if (c.kind == 0) {
            page->cbxNormalGrpList->setCurrentIndex(1);   // the normal group list is always hidden
            page->cbxNormalGrpListChange();               // on the page: no person can choose in it
            EXPECT_TRUE(dash_pane_has(rec.pane, "gid="));
        } else {
            ASSERT_TRUE(as_user::choose(page->cbxUDG_GRP_List, page->cbxUDG_GRP_List->currentText()));
        }
        EXPECT_TRUE(rec.messages.empty()) << Last_Message();
        EXPECT_EQ(header().contains("Axis[5]"), c.all_axes) << header().join("|").toStdString();
    }
}

} // namespace
