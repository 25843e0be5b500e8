// The alarm window on an offscreen display against simulated drives: a single drive on a
// pseudo-terminal (current alarm, alarm pages, reset, history, search) and a modular Kip
// drive on loopback TCP (the axis list).
#include "App_Fixture.h"
#include "Device_Id.h"
#include "Device_Node_Steps.h"
#include "Stopped_Set_Up.h"

#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "device/Help_Docs.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "main/TAlarm_f.h"
#include "main/TAlarm_f_Registration.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

using testsupport::click;

namespace {

constexpr int kPort = 941;

using ui_test::id;

QString cell(const QTableWidget* t, int col, int row)
{
    const QTableWidgetItem* it = t->item(row, col);
    return it ? it->text() : QString();
}

std::string help_address(const DEV_INF& inf, int code)
{
    bool used = false;
    return Help_Get_Alarm_URL(inf, code, true, used);
}

// The drive's answers to the history reads are made while the window holds the alarm-text
// lock: a thread that looks up alarm texts then cannot take it. The probe tries it from
// the drive's thread at each history read.
struct Lock_Probe : sim::Model_Hook {
    explicit Lock_Probe(sim::Model_Hook* n) : next(n) {}
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override
    {
        if (req.size() >= 4 && req[1] == 0x03) {
            const int reg = req[2] << 8 | req[3];
            if (reg >= 0x0400 && reg <= 0x0408) {
                const bool free = IniCfg::csAlarm.try_lock();
                if (free) IniCfg::csAlarm.unlock();
                std::lock_guard lk(mu);
                seen.push_back(free ? "free" : "held");
            }
        }
        return next && next->answer(m, req, ans);
    }
    std::vector<std::string> taken()
    {
        std::lock_guard lk(mu);
        return seen;
    }
    sim::Model_Hook* next;
    std::mutex mu;
    std::vector<std::string> seen;
};

class AlarmWindow : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        testsupport::write_bytes(prog / "HTML/SF_AL_ENG/AL022.html", "<html><body><p>Overvoltage</p></body></html>");
        testsupport::write_bytes(prog / "HTML/ENG/AL_NONE.html", "<html><body><p>No alarm</p></body></html>");
        std::ofstream(prog / "Language/SysMessage.ini", std::ios::app)
            << "\n[ALARM_GVel]\nAL022.0=Overvoltage\nAL0A5.0=Encoder fault\n";
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        ui_set = true;
        Main_F->show();
        Register_Alarm_Form();
        alarm_registered = true;
        bAlarmFirstActivate = true;
        nStatusMsgNo = 0;
        dev = std::make_unique<Device>();
        if (!Qt_Form_Registry::Of(dev.get())) {
            registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(registry.get());
        }
        // The device of the project (the fixture owns it); the main window's status scan
        // stays off, so that the drive sees only the window's requests.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        currentProject->DevVector.push_back(dev.get());
    }
    // Undoes only what the set-up and the test did: a set-up that stopped part way (a full
    // disk, the program's start refused) leaves no device, no window and perhaps no
    // project.
    void TearDown() override
    {
        if (dev) delete TAlarm_f::Of_Device(dev.get());
        for (QPointer<QWidget>& w : windows) delete w.data();
        if (dev) {
            if (currentProject) {
                auto& devs = currentProject->DevVector;
                devs.erase(std::remove(devs.begin(), devs.end(), dev.get()), devs.end());
            }
            dev->FreeComm();
            dev.reset();
        }
        registry.reset();
        if (serial) serial->stop();
        if (tcp) tcp->stop();
        if (serial) platform::unregister_port_path(kPort);
        if (alarm_registered) Qt_Form_Registry::Unregister(Device_Form_Kind::Alarm);
        if (ui_set) platform::set_ui(&ui);
        App_Fixture::TearDown();
    }

    // A Vel drive at station 3 on a pseudo-terminal, P0.001 holding `alarm`; connected
    // when asked.
    void vel_drive(int32_t alarm, bool connect = true)
    {
        serial = std::make_unique<sim::Sim_Drive>(sim::Mode::RTU, 3);
        serial->model().hook = &probe;
        {
            std::lock_guard lk(serial->lock());
            sim::apply_profile(serial->model(), sim::Profile::Vel, 3);
            serial->model().set_param(3, 0, 1, alarm);
        }
        ASSERT_TRUE(serial->start());
        platform::register_port_path(kPort, serial->path());
        dev->SetDevInf(id(3, 7, 0));
        dev->ComInf.nCOMM_Type = 1;
        dev->ComInf.nPort = kPort;
        dev->ComInf.nBaud = 5;
        dev->ComInf.nPtrl = 6;
        dev->ComInf.nStat = 1;
        if (connect) {
            ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        }
        serial->clear_log();
    }
    void set_param(int st, int group, int index, int32_t v)
    {
        std::lock_guard lk(serial->lock());
        serial->model().set_param(uint8_t(st), group, index, v);
    }
    // Opened by the device's "Alarm Information" node in the project tree, the tree
    // showing the device as the program shows one it has added or connected; the program
    // activates the window it shows once the tree's change is done. The activation asks
    // the tree's status panel for a read of the drive, and when that read lands the panel
    // refreshes the open alarm window (its history page reads its entries again): a test
    // that counts the drive's requests lets that read land first.
    TAlarm_f* open()
    {
        ProjectTree_F->ReconstructTreeView();
        EXPECT_TRUE(ui_test::Click_Device_Node(dev.get(), "Alarm Information"));
        TAlarm_f* w = TAlarm_f::Of_Device(dev.get());
        EXPECT_NE(w, nullptr);
        return w;
    }
    std::string page_file(const char* name) const { return (prog / "HTML/SF_AL_ENG" / name).string(); }
    std::string log_text() const
    {
        std::ifstream f(ErrMsg::Log_File_Path());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Missing missing{&cmds};
    Lock_Probe probe{&missing};
    std::unique_ptr<sim::Sim_Drive> serial;
    std::unique_ptr<sim::Sim_Tcp_Drive> tcp;
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
    std::vector<QPointer<QWidget>> windows;
    bool ui_set = false, alarm_registered = false;
};

} // namespace

TEST(AlarmWindowFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<AlarmWindow>();
}

TEST_F(AlarmWindow, SingleDriveShowsItsAlarmPageAndResetsIt)
{
    vel_drive(0x10022);   // only the low 16 bits are the code
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->palLeft->isHidden());
    EXPECT_TRUE(w->lbAxisSta->isHidden());
    EXPECT_EQ(selectedDevice, dev.get());
    EXPECT_EQ(w->windowTitle().toStdString(), "Alarm : " + dev->Get_Dev_Title_Text());
    EXPECT_EQ(w->sLastAlarmPage, page_file("AL022.html"));
    EXPECT_EQ(w->WebBrowser1->source().toLocalFile().toStdString(), page_file("AL022.html"));
    EXPECT_TRUE(w->StatusPanel[2]->text().isEmpty());
    EXPECT_EQ(w->PageControl2->parentWidget(), w->tbAlarm);

    // The same address again leaves the browser's page alone; another one navigates.
    w->WebBrowser1->setHtml("kept");
    click(w->bbShow);
    EXPECT_EQ(w->WebBrowser1->toPlainText(), "kept");

    // An accepted reset clears P0.001 and shows the page of code 0: AL000.html is not
    // there, so the help folder's "no alarm" page.
    click(w->btAlarmReset);
    {
        std::lock_guard lk(serial->lock());
        EXPECT_EQ(serial->model().param(3, 0, 1), 0);
    }
    EXPECT_EQ(w->sLastAlarmPage, (prog / "HTML/ENG").string() + "/AL_NONE.html");
    EXPECT_EQ(w->WebBrowser1->toPlainText(), "No alarm");
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}

TEST_F(AlarmWindow, RefusedResetNamesTheDevicesOwnError)
{
    vel_drive(0x22);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    // A history entry put in from code (the grid takes no typing), to see the reset empty it.
    w->sgALMhistory->item(1, 1)->setText("AL022");   // the grid takes no typing: no person writes a history entry
    serial->inject({sim::Fault::Exception, 1, 0, 4});
    click(w->btAlarmReset);
    ASSERT_EQ(rec.messages.size(), 1u);
    const std::string err = dev->Get_Last_Error();
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(rec.messages[0], "Alarm reset failed!\n" + err);
    // The window's alarm information is emptied, the history table with it.
    EXPECT_EQ(cell(w->sgALMhistory, 1, 1), "");
    EXPECT_NE(log_text().find("TAlarm_f::btAlarmResetClick"), std::string::npos);
}

TEST_F(AlarmWindow, OffLineShowsNoAlarmAndReadsNothing)
{
    vel_drive(0x22, false);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WebBrowser1->toPlainText(), "No alarm");
    click(w->btAlarmReset);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"It's offline!"});
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "History Alarm"));
    click(w->btnShowHistoryAlarm);
    EXPECT_EQ(cell(w->sgALMhistory, 1, 1), "");
    EXPECT_TRUE(w->StatusPanel[2]->text().isEmpty());
    EXPECT_TRUE(serial->requests().empty());
}

TEST_F(AlarmWindow, HistoryReadsFiveEntriesUnderTheAlarmTextLock)
{
    vel_drive(0);
    ASSERT_EQ(dev->Alarm_Lang_Section_Name, "ALARM_GVel");
    const int32_t codes[5] = {0x22, 0xA5, 0x1F4, 0, 0x50022};
    for (int i = 0; i < 5; ++i) set_param(3, 4, i, codes[i]);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "History Alarm"));

    struct Row {
        const char* code;
        const char* name;
    };
    const Row want[5] = {{"AL022", "Overvoltage"}, {"AL0A5", "Encoder fault"}, {"AL1F4", " "}, {"AL000", " "},
                         {"AL022", "Overvoltage"}};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(cell(w->sgALMhistory, 1, r), want[r - 1].code) << r;
        EXPECT_EQ(cell(w->sgALMhistory, 2, r), want[r - 1].name) << r;
    }
    EXPECT_EQ(probe.taken(), std::vector<std::string>(5, "held"));

    // "Show" reads again without emptying: a row whose read now fails keeps its text.
    missing.refuse(3, 4, 2, sim::Sim_Missing::Read);
    set_param(3, 4, 0, 0x33);
    // The status panel's refresh of the open window: the program's call, no person's click.
    Qt_Form_Registry::Of(dev.get())->Refresh(Device_Form_Kind::Alarm);
    EXPECT_EQ(cell(w->sgALMhistory, 1, 1), "AL033");
    EXPECT_EQ(cell(w->sgALMhistory, 1, 3), "AL1F4");
    // Coming to the page empties the table first.
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "Alarm"));
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "History Alarm"));
    EXPECT_EQ(cell(w->sgALMhistory, 1, 1), "AL033");
    EXPECT_EQ(cell(w->sgALMhistory, 1, 3), "");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(AlarmWindow, HistoryCodeClickedOpensItsPageOnTheSearchPage)
{
    vel_drive(0);
    set_param(3, 4, 1, 0xA5);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "History Alarm"));
    ASSERT_EQ(cell(w->sgALMhistory, 1, 2), "AL0A5");
    ASSERT_TRUE(as_user::click_entry(w->sgALMhistory, w->sgALMhistory->model()->index(2, 1)));
    EXPECT_EQ(w->Edit1->text(), "0A5");
    EXPECT_EQ(w->PageControl1->currentWidget(), w->tbsSearchAlarm);
    EXPECT_EQ(w->PageControl2->parentWidget(), w->palDock3);
    EXPECT_EQ(w->sLastAlarmPage, help_address(dev->DevInf, 0xA5));
    // Back on the alarm page the viewer goes with it.
    ASSERT_TRUE(as_user::choose_tab(w->PageControl1->tabBar(), "Alarm"));
    EXPECT_EQ(w->PageControl2->parentWidget(), w->tbAlarm);
}

TEST_F(AlarmWindow, SearchShowsThePageOfATypedCode)
{
    vel_drive(0, false);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* text;
        std::string page;
    };
    const Case cases[] = {
        {"22", page_file("AL022.html")},
        {" 1F4 ", help_address(dev->DevInf, 0x1F4)},
        {"", help_address(dev->DevInf, 0x1F4)},     // no number: the page stays
        {"xyz", help_address(dev->DevInf, 0x1F4)},  // no hexadecimal number either
    };
    // The window opens narrower than its tabs: the person brings "Search" in with the tab
    // bar's right arrow.
    QTabBar* tabs = w->PageControl1->tabBar();
    QToolButton* right = nullptr;
    for (QToolButton* b : tabs->findChildren<QToolButton*>())
        if (b->arrowType() == Qt::RightArrow) right = b;
    ASSERT_NE(right, nullptr);
    for (int k = 0; k < 4 && !tabs->rect().contains(tabs->tabRect(3)); ++k) ASSERT_TRUE(as_user::click(right));
    ASSERT_TRUE(as_user::choose_tab(tabs, "Search"));
    for (const Case& c : cases) {
        ASSERT_TRUE(as_user::type_into(w->Edit1, c.text));
        EXPECT_EQ(w->sLastAlarmPage, c.page) << c.text;
    }
    EXPECT_NE(log_text().find("TAlarm_f::Edit1Change"), std::string::npos);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(AlarmWindow, HiddenSearchButtonShowsItsErrorInTheErrorBox)
{
    vel_drive(0, false);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    // The search panel of the history page is always hidden: no person types in it or presses its button.
    w->Edit2->setText("zz");   // the always hidden search panel: no person types in it
    EXPECT_NO_THROW(w->BitBtn2Click());
    ASSERT_EQ(rec.error_boxes.size(), 1u);
    EXPECT_NE(rec.error_boxes[0].find("0xzz"), std::string::npos);

    // As above: the always hidden search panel, reached from code.
    w->Edit2->setText("22");   // the always hidden search panel: no person types in it
    w->BitBtn2Click();
    const auto pane = rec.pane_lines();
    ASSERT_FALSE(pane.empty());
    EXPECT_NE(pane.back().find("AL022:Overvoltage"), std::string::npos) << pane.back();
}

TEST_F(AlarmWindow, ClosingClearsTheDevicesSlot)
{
    vel_drive(0, false);
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    QPointer<TAlarm_f> gone = w;
    w->close();
    EXPECT_EQ(TAlarm_f::Of_Device(dev.get()), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    TAlarm_f* again = open();
    EXPECT_NE(again, nullptr);
}

// ---------------- a modular drive ----------------
class KipAlarmWindow : public AlarmWindow {
protected:
    // A Kip drive at station 5 on loopback TCP with axes 1 and 2, the power module (read
    // through the control module's P0.003) and the control module.
    void kip_drive()
    {
        tcp = std::make_unique<sim::Sim_Tcp_Drive>(sim::Tcp_Framing::HLLT, 1);
        tcp->model().hook = &missing;
        {
            std::lock_guard lk(tcp->lock());
            sim::apply_profile(tcp->model(), sim::Profile::Kip, 5);
            // Station 7, the virtual module's unit, answers too: the status scan asks it,
            // and a silent station would only cost time-outs.
            for (int st : {1, 2, 7, 9}) tcp->model().extra_stations.insert(uint8_t(st));
            tcp->model().set_param(1, 0, 1, 0x22);
            tcp->model().set_param(2, 0, 1, 0);
            tcp->model().set_param(200, 0, 3, 0x1234);
            tcp->model().set_param(200, 0, 1, 0x5);
        }
        ASSERT_TRUE(tcp->start());
        dev->SetDevInf(id(3, 18, 0));
        dev->ComInf.nCOMM_Type = 10;
        dev->ComInf.tcp_ip = "127.0.0.1";
        dev->ComInf.nPort = tcp->port();
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
    }
    // Writes, and reads of the alarm history, that reached the drive.
    int alarm_requests()
    {
        int n = 0;
        for (const sim::Logged_Request& r : tcp->requests()) {
            const int reg = r.pdu.size() >= 4 ? r.pdu[2] << 8 | r.pdu[3] : -1;
            if (r.function == 0x06 || r.function == 0x10 || (r.function == 0x03 && reg >= 0x0400 && reg <= 0x0408)) ++n;
        }
        return n;
    }
    static void add_module(HWconfig_Worker& hwc, int kind, std::vector<std::pair<int, int>> units)
    {
        Module_Base m;
        m.moduleID = kind;
        m.InitialUnitList(uint32_t(units.size()));
        for (size_t i = 0; i < units.size(); ++i) m.SetUnitInfo(int(i), units[i].first, "", units[i].second);
        hwc.moduleList.push_back(std::make_unique<Module_Base>());
        *hwc.moduleList.back() = m;
    }
    // Control module, power module, a drive module with two axes and a unit that is no
    // axis, a virtual module.
    void configure()
    {
        HWconfig_Worker& hwc = *dev->Get_HWC_Worker();
        add_module(hwc, 1, {{200, 0}});
        add_module(hwc, 2, {{100, 0}});
        add_module(hwc, 3, {{1, 0}, {2, 1}, {9, -1}});
        add_module(hwc, 6, {{7, 0}});
    }
    std::vector<std::string> rows(const TAlarm_f& w)
    {
        std::vector<std::string> out;
        for (int r = 1; r < w.strgDevList->rowCount(); ++r)
            out.push_back(cell(w.strgDevList, 0, r).toStdString() + "|" + cell(w.strgDevList, 1, r).toStdString() + "|" +
                          cell(w.strgDevList, 2, r).toStdString());
        return out;
    }
};

TEST_F(KipAlarmWindow, AxisListShowsEachAxisAlarmLastModuleFirst)
{
    kip_drive();
    configure();
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->palLeft->isHidden());
    EXPECT_FALSE(w->lbAxisSta->isHidden());
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"Axis[1] |AL022|>>>", "Axis[2] |No Alarm|", "PM|AL1234|", "CM|AL005|"}));
    EXPECT_EQ(w->lbAxisSta->text(), "AXIS[1]");
    EXPECT_EQ(w->sLastAlarmPage, page_file("AL022.html"));

    // Choosing the power module shows its stored code; the reset then goes to station 100.
    w->Select_Axis_Row(3);
    EXPECT_EQ(w->lbAxisSta->text(), "AXIS[100]");
    EXPECT_EQ(w->sLastAlarmPage, help_address(dev->DevInf, 0x1234));
    EXPECT_EQ(rows(*w)[2], "PM|AL1234|>>>");
    EXPECT_EQ(rows(*w)[0], "Axis[1] |AL022|");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(KipAlarmWindow, FailingStationsGiveOneMessageAndTheirRowsReadError)
{
    kip_drive();
    configure();
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    missing.refuse(2, 0, 1, sim::Sim_Missing::Read);
    missing.refuse(200, 0, 3, sim::Sim_Missing::Read);
    click(w->btnRefreshAllAxisAlarm);
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"Axis[1] |AL022|", "Axis[2] |--Error--|", "PM|--Error--|", "CM|AL005|"}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Axis[2]  :reading ALARM failed! \nPM :reading ALARM failed! \n"});
    // A row whose read failed asks for the page of the code taken as unsigned, which only
    // the help file has.
    w->Select_Axis_Row(2);
    EXPECT_EQ(w->sLastAlarmPage, help_address(dev->DevInf, -1));
    EXPECT_NE(w->sLastAlarmPage.find("ALFFFFFFFF.html"), std::string::npos);
}

TEST_F(KipAlarmWindow, WithoutAnAxisResetAndHistorySendNothing)
{
    kip_drive();   // no configuration: the axis list stays empty
    TAlarm_f* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->strgDevList->rowCount(), 1);
    EXPECT_EQ(w->pActiveAlarm, nullptr);
    const int before = alarm_requests();
    click(w->btAlarmReset);
    EXPECT_EQ(w->StatusPanel[2]->text(), "[0] No active axis is slected!");
    w->PageControl1->setCurrentWidget(w->tbHistory);
    EXPECT_EQ(w->StatusPanel[2]->text(), "[1] No active axis is slected!");
    EXPECT_EQ(alarm_requests(), before);
    EXPECT_TRUE(rec.messages.empty());
}
