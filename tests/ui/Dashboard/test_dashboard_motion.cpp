// The scope window's "Dashboard" tab on an offscreen display, opened as the user opens it
// (the tree's scope node, then the tab), against the simulated Vel drive over Modbus RTU
// on a pseudo-terminal: the motion page and its sub-pages made on first selection and
// freed with the scope window, the tab switches of the model, the axis list of a Kip
// drive, the servo buttons behind the acknowledgement, the inertia panel's close notice
// beside the panel of the project tree's node (in the main window), the jog page's press and release as the drive sees them (refusals, alarms, a lost link,
// a jog ended by focus loss, hiding and closing), and the PR trigger page's writes and
// monitor.
#include "App_Fixture.h"
#include "Communication/BASE_COMM.h"
#include "Dashboard/GainTune_Rules.h"
#include "Dashboard/TDashboard_Page_GainMode_F.h"
#include "Dashboard/TDashboard_Page_Para_F.h"
#include "Dashboard/TScope_Page_Motion_F.h"
#include "Dashboard/TScope_Page_Motion_Jog_F.h"
#include "Dashboard/TScope_Page_Motion_PR_F.h"
#include "GainTuning/TGainControl_F.h"
#include "HWconfig/HWconfig_Worker.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/TClearTimeoutThread.h"
#include "device/Qt_Form_Registry.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/support/As_User.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Test_Folders.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "tests/ui/Work_Area_Steps.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"

#include <QApplication>
#include <QAbstractButton>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <regex>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr int kDashPort = 981;
using Lines = std::vector<std::string>;

fs::path dash_source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

int32_t gaintune_station(const std::string& text)
{
    const auto v = gaintune::Station_Of_Axis_Text(text);
    return v ? *v : -99;
}

// A tab of a tab widget clicked; a tab past the bar's end is brought in with the bar's
// arrow buttons first.
void click_tab_in(QTabWidget* pc, QWidget* tab)
{
    QTabBar* bar = pc->tabBar();
    const int i = pc->indexOf(tab);
    ASSERT_GE(i, 0);
    ASSERT_TRUE(pc->isTabVisible(i));
    for (int turns = 0; turns < 40 && !bar->rect().contains(bar->tabRect(i).center()); ++turns) {
        const Qt::ArrowType towards = bar->tabRect(i).center().x() < 0 ? Qt::LeftArrow : Qt::RightArrow;
        QToolButton* arrow = nullptr;
        for (QToolButton* b : bar->findChildren<QToolButton*>())
            if (b->isVisible() && b->arrowType() == towards) arrow = b;
        ASSERT_NE(arrow, nullptr) << "the tab bar shows no arrow towards " << tab->objectName().toStdString();
        ASSERT_TRUE(as_user::click(arrow));
    }
    ASSERT_TRUE(as_user::scroll_into_view(bar, bar->tabRect(i).center()));
    ASSERT_TRUE(as_user::click(bar, bar->tabRect(i).center()));
    QApplication::processEvents();
}

// The device on the simulated drive's port with its identity read, as a connect leaves it,
// its windows registered as the program registers its own, its jog panel and PR node on.
void Connect_Dash_Device(sim::Sim_Drive& drive, Device& dev, Qt_Form_Registry& registry)
{
    Register_Built_In_Forms();
    dev.Set_Form_Registry(&registry);
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kDashPort, drive.path());
    ASSERT_TRUE(dev.CreateComm(1));
    dev.Set_Station(1);
    BASE_COMM& link = *dev.Get_Comm();
    link.ComInf.nPort = kDashPort;
    ASSERT_TRUE(link.InitCom(kDashPort, 5, 6));
    DEV_INF inf;
    ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
    dev.DevInf = inf;
    dev.ReadDevInf = inf;
    dev.SW_DIO_JOG_PANEL = true;
    dev.SW_PR_MODE_NODE = true;
}

// The program as it starts (main window, project tree); the test attaches the drive, then
// the device goes into the project and its scope window is opened from its tree node.
class Dashboard : public App_Fixture {
public:   // the cases' lambdas play the user on the fixture
    void Prepare_Files() override { ui_test::Copy_Scope_Window_Data(dash_source_dir()); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&ui);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        // The notices the device's windows send the main window are read from a queue.
        old_main = DEVICE_APP::Main_Window_Handle;
        DEVICE_APP::Main_Window_Handle = main_q.handle();
    }
    void Attach(sim::Profile profile)
    {
        jog.next = &cmds;
        drive.model().hook = &jog;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, profile, 1);
            for (int a = 0; a < (profile == sim::Profile::Vez ? 3 : 1); ++a)
                sim::set_jog_registers(drive.model(), 1, a, {.tmo_p3_003 = 7, .tmo_p3_004 = 3});
            drive.model().set_param(1, 1, 55, 50);   // the jog limit
            if (profile == sim::Profile::Vez) jog.axes = 3;
        }
        ASSERT_NO_FATAL_FAILURE(Connect_Dash_Device(drive, dev, registry));
    }
    void TearDown() override
    {
        if (scope) scope->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui_test::Take_Device_Off_Main_Window(dev);
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        dev.Pause_Clear_Timeout_Thread();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kDashPort);
        DEVICE_APP::Main_Window_Handle = old_main;
        IniCfg::pAppIni = program_ini;
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        App_Fixture::TearDown();
    }

    // The device in the program's project, its "Data Scope" node clicked, then a click on
    // the scope window's "Dashboard" tab.
    void open()
    {
        // The device once in the project; a test opening the window again after switches
        // changed finds the tree showing the device anew.
        if (std::find(currentProject->DevVector.begin(), currentProject->DevVector.end(), &dev) ==
            currentProject->DevVector.end())
            ASSERT_NO_FATAL_FAILURE(ui_test::Put_Device_On_Main_Window(dev));
        else ProjectTree_F->ReconstructTreeView();
        ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, scope));
        click_tab(scope->PageControl2, scope->tabDashboard);
        page = dynamic_cast<TScope_Page_Motion_F*>(scope->Motion_Page());
        ASSERT_FALSE(page.isNull()) << (ui.messages.empty() ? "" : ui.messages.back());
        drive.clear_log();
    }
    static void click_tab(QTabWidget* pc, QWidget* tab) { click_tab_in(pc, tab); }
    // The jog page as the user reaches it: the Jog Control tab is the one shown after
    // binding, so it is made when the user comes back to it from another tab (the
    // parameter tab, whose page the binding made: no other sub-page reads the drive, which
    // answers only its own station, not the other Kip stations).
    TScope_Page_Motion_Jog_F* open_jog()
    {
        click_tab(page->PageControl1, page->tabPara);
        click_tab(page->PageControl1, page->tabJogControl);
        TScope_Page_Motion_Jog_F* j = page->pJogPage;
        if (j) {
            // The test ticks the watchdog and the stop-retry itself; their switches stay live.
            j->jogTimeoutTimer->Set_Interval(0);
            j->correctedToStoptTimer->Set_Interval(0);
        }
        return j;
    }
    Lines jog_writes()
    {
        std::lock_guard lk(drive.lock());
        Lines out;
        for (const auto& j : jog.writes)
            out.push_back("a" + std::to_string(j.axis) + " P" + std::to_string(j.group) + "-" +
                          std::to_string(j.index) + "=" + std::to_string(j.value) + (j.refused ? "!" : ""));
        jog.writes.clear();
        return out;
    }
    // The parameter writes since the log was cleared, as "a<axis> P<g>-<i>=<v>".
    Lines writes()
    {
        Lines out;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            if (p.size() < 11 || p[1] != 0x10) continue;
            const int reg = p[2] << 8 | p[3];
            const int32_t v = int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16);
            out.push_back("a" + std::to_string(reg >> 13) + " P" + std::to_string((reg >> 8) & 0x1F) + "-" +
                          std::to_string((reg & 0xFF) / 2) + "=" + std::to_string(v));
        }
        drive.clear_log();
        return out;
    }
    int32_t param(int group, int index, int axis = 0)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 1, axis, group, index);
    }
    void set_param(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, group, index, v);
    }
    int pane_count(const std::string& text)
    {
        int n = 0;
        for (const auto& l : ui.pane_lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    size_t main_notices(uintptr_t wparam, intptr_t lparam)
    {
        size_t n = 0;
        platform::Message m;
        while (main_q.take(m, 0))
            if (m.msg == WM_DEVICE_LINK_NOTICE && m.wparam == wparam && m.lparam == lparam) ++n;
        return n;
    }
    // What the user was told, apart from the parameter page's refusals: bound with the
    // motion page, that page fails to show its groups here, where the device has no
    // parameter layouts (and, without a hardware configuration, no station); its own tests
    // cover both.
    Lines told_apart_from_para_page() const
    {
        Lines out;
        // Its station lookup fails exactly when its own axis list is empty.
        const bool para_station_failed = page && page->pParaPage && page->pParaPage->cbxAxisList->count() == 0 &&
                                         dev.DevInf.Is_Kip_Family();
        for (const std::string& m : ui.messages) {
            if (m == "Failed to show the parameter group" || m.find("TParaM_Grid_FrameF::") != std::string::npos)
                continue;
            if (m == "Getting device station failed!" && para_station_failed) continue;
            out.push_back(m);
        }
        return out;
    }
    void add_kip_modules()
    {
        // A control module and a three-axis drive module at stations 1..3, each of which
        // the drive answers, as a modular drive answers for every unit of its modules
        // (the window reads each axis' alarm for its list; a silent station costs every
        // read of it the link's whole wait).
        {
            std::lock_guard lk(drive.lock());
            drive.model().extra_stations.insert({2, 3, 200});
        }
        auto cm = std::make_unique<Module_Base>();
        cm->moduleID = 1;
        cm->modelName = "KC24";
        cm->unitCount = 1;
        cm->InitialUnitList(1);
        cm->unitList[0]->stationID = 200;
        cm->unitList[0]->tableID = 0;
        dev.HWC().moduleList.push_back(std::move(cm));
        auto dm = std::make_unique<Module_Base>();
        dm->moduleID = 3;
        dm->modelName = "KD3";
        dm->unitCount = 3;
        dm->InitialUnitList(3);
        for (int i = 0; i < 3; ++i) {
            dm->unitList[size_t(i)]->stationID = i + 1;
            dm->unitList[size_t(i)]->tableID = i;
        }
        dev.HWC().moduleList.push_back(std::move(dm));
    }

    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    platform::QueueTarget main_q;
    platform::MsgHandle old_main = platform::NO_TARGET;
    sim::Sim_Commands cmds;
    sim::Sim_Jog jog;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TScopeVel_F> scope;
    QPointer<TScope_Page_Motion_F> page;
};

} // namespace

TEST_F(Dashboard, TheTabDocksOneMotionPageWhoseSubPagesComeOnceAndGoWithTheScope)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(scope->tabDashboard->isAncestorOf(page));
    // The parameter page is made at binding; the others wait for their tabs.
    EXPECT_TRUE(page->Has_Sub_Page(5));
    for (int t : {0, 1, 2, 3, 4, 6}) EXPECT_FALSE(page->Has_Sub_Page(t)) << t;
    EXPECT_EQ(page->PageControl1->currentWidget(), page->tabJogControl);
    EXPECT_FALSE(page->PageControl1->isTabVisible(page->PageControl1->indexOf(page->tabFunction)));
    EXPECT_FALSE(page->PageControl1->isTabVisible(page->PageControl1->indexOf(page->TabDebug)));
    EXPECT_FALSE(page->palAxisStation->isVisible());   // not a Kip drive
    EXPECT_EQ(page->cmbAxisSta->count(), 0);

    struct Case {
        QWidget* tab;
        int type;
    } cases[] = {{page->tabPRPath, 2}, {page->tabGainTune, 3}, {page->tabJogControl, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        click_tab(page->PageControl1, c.tab);
        EXPECT_TRUE(page->Has_Sub_Page(c.type));
    }
    QPointer<QWidget> jog_page = page->pJogPage, pr_page = page->pPrPage, gm = page->pGainModePage,
                      para = page->pParaPage;
    EXPECT_TRUE(page->tabJogControl->isAncestorOf(jog_page));
    EXPECT_TRUE(page->tabPara->isAncestorOf(para));
    // A tab chosen again makes nothing new; a second opening of the tool page neither.
    click_tab(page->PageControl1, page->tabPRPath);
    EXPECT_EQ(page->pPrPage, pr_page.data());
    EXPECT_TRUE(scope->Open_Scope_Tool_Form(11));
    EXPECT_EQ(scope->Motion_Page(), static_cast<IScope_Motion_Page*>(page.data()));

    scope->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(scope.isNull());
    EXPECT_TRUE(page.isNull());
    for (const QPointer<QWidget>& p : {jog_page, pr_page, gm, para}) EXPECT_TRUE(p.isNull());
    EXPECT_EQ(pane_count("Enter TScope_Page_Motion_F::FormClose()"), 1);
}

TEST_F(Dashboard, TheModelsSwitchesHideTheJogTabWithTheServoPanelAndThePrTab)
{
    Attach(sim::Profile::Vel);
    struct Case {
        bool jog, pr;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "jog " << c.jog << " pr " << c.pr);
        dev.SW_DIO_JOG_PANEL = c.jog;
        dev.SW_PR_MODE_NODE = c.pr;
        ASSERT_NO_FATAL_FAILURE(open());
        QTabWidget* pc = page->PageControl1;
        EXPECT_EQ(pc->isTabVisible(pc->indexOf(page->tabJogControl)), c.jog);
        EXPECT_EQ(page->Panel4->isVisible(), c.jog);
        EXPECT_EQ(pc->isTabVisible(pc->indexOf(page->tabPRPath)), c.pr);
        for (QWidget* t : {page->tabGainTune, page->tabPara, page->tabGainPR}) EXPECT_TRUE(pc->isTabVisible(pc->indexOf(t)));
        // Hiding the shown tab made no sub-page.
        EXPECT_FALSE(page->Has_Sub_Page(1));
        EXPECT_FALSE(page->Has_Sub_Page(2));
        scope->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(scope.isNull());
    }
}

TEST_F(Dashboard, AKipDriveListsItsUnitsAndEverySubPageTakesTheShownEntrysAxis)
{
    Attach(sim::Profile::Vel);
    dev.DevInf.nDev1 = 18;   // Kip family
    add_kip_modules();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(page->palAxisStation->isVisible());
    // The last module first: the drive module's three axes, then the control module.
    ASSERT_EQ(page->cmbAxisSta->count(), 4);
    EXPECT_EQ(page->cmbAxisSta->itemText(3), "CM");
    EXPECT_EQ(page->cmbAxisSta->currentIndex(), 1);
    // The shown entry's station from the start, at binding and for every new sub-page.
    const auto shown = gaintune_station(page->cmbAxisSta->currentText().toStdString());
    EXPECT_EQ(page->nAxis, shown);
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->nAxis, shown);
    EXPECT_EQ(j->JogDS.nAXID, shown);
    click_tab(page->PageControl1, page->tabPRPath);
    ASSERT_NE(page->pPrPage, nullptr);
    EXPECT_EQ(page->pPrPage->nAxis, shown);
    EXPECT_EQ(page->pPrPage->HeaderControl1->model()->headerData(0, Qt::Horizontal).toString(),
              QString("AxisSta=%1").arg(shown));
    EXPECT_EQ(j->grpbxJog->title(), QString("Jog: AXID=%1").arg(shown));

    struct Case {
        int entry;
        int32_t axis;
    } cases[] = {{3, 200}, {0, gaintune_station(page->cmbAxisSta->itemText(0).toStdString())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_TRUE(as_user::scroll_into_view(page->cmbAxisSta));
        ASSERT_TRUE(as_user::choose(page->cmbAxisSta, page->cmbAxisSta->itemText(c.entry)));
        EXPECT_EQ(page->nAxis, c.axis);
        EXPECT_EQ(j->nAxis, c.axis);
        EXPECT_EQ(page->pPrPage->nAxis, c.axis);
    }
    click_tab(page->PageControl1, page->tabJogControl);
    EXPECT_EQ(j->grpbxJog->title(), "Jog: AXID=" + QString::number(cases[1].axis));
    // "PM" names the power module's station.
    page->cmbAxisSta->addItem("PM");
    ASSERT_TRUE(as_user::scroll_into_view(page->cmbAxisSta));
    ASSERT_TRUE(as_user::choose(page->cmbAxisSta, "PM"));
    EXPECT_EQ(page->nAxis, 100);
    EXPECT_EQ(told_apart_from_para_page(), Lines{});
}

TEST_F(Dashboard, AKipDriveWithoutHardwareConfigurationKeepsAnEmptyListAndAxisZero)
{
    Attach(sim::Profile::Vel);
    dev.DevInf.nDev1 = 18;
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(page->cmbAxisSta->count(), 0);
    EXPECT_EQ(page->nAxis, 0);
    EXPECT_EQ(told_apart_from_para_page(), Lines{});
}

// The dashboard is as narrow as the scope window's side column: the acknowledgement's
// caption wraps to the column, whole, so the page never scrolls sideways; it scrolls
// down to its lowest control, the jog page's reverse box.
TEST_F(Dashboard, ThePageFitsItsColumnsWidthWithTheAcknowledgementWrappedAndScrollsDown)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    auto* box = scope->tabDashboard->findChild<QScrollArea*>("tabDashboard_Box");
    ASSERT_NE(box, nullptr) << "the page lies in no scroll box";
    QApplication::processEvents();
    EXPECT_LE(page->width(), box->viewport()->width()) << "the page scrolls sideways";
    QCheckBox* note = page->cbxNoteDanger;
    ASSERT_TRUE(note->hasHeightForWidth());
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the caption's last lines are cut";
    EXPECT_LE(note->width(), box->viewport()->width());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    for (QWidget* control : std::initializer_list<QWidget*>{j->ckJogINV, j->bbJogP, j->bbJogN}) {
        ASSERT_TRUE(as_user::scroll_into_view(control));
        EXPECT_TRUE(as_user::can_use(control));
    }
}

// The box scrolls only what the tab shown holds: scrolled to its end, the lowest control
// the person sees lies at the view's foot, with no more below it than the margins round the
// tab's page (its sheet's, the tab frame's and the page's own, well under two rows of
// controls; a bar sized by a taller tab that is not shown, or by the acknowledgement's
// narrowest wrapping, scrolls 100 px and more of empty space), and a tab that fits the
// view shows no bar.
TEST_F(Dashboard, TheBoxScrollsOnlyWhatTheShownTabHolds)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    auto* box = scope->tabDashboard->findChild<QScrollArea*>("tabDashboard_Box");
    ASSERT_NE(box, nullptr);
    QScrollBar* bar = box->verticalScrollBar();
    QWidget* vp = box->viewport();
    int tabs_seen = 0;
    for (QWidget* tab : {page->tabPara, page->tabJogControl, page->tabPRPath}) {
        const int i = page->PageControl1->indexOf(tab);
        if (!page->PageControl1->isTabVisible(i)) continue;
        SCOPED_TRACE(tab->objectName().toStdString());
        ++tabs_seen;
        click_tab(page->PageControl1, tab);
        as_user::detail::lay_out();
        QApplication::processEvents();
        for (int k = 0; k < 20 && bar->isVisible() && bar->value() < bar->maximum(); ++k)
            ASSERT_TRUE(as_user::wheel(vp, QPoint(vp->width() / 2, vp->height() - 5), -3));
        // The lowest point of what the person sees of the page, in the view.
        int lowest = 0;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->visibleRegion().isEmpty() || qobject_cast<QScrollBar*>(w)) continue;
            if (w->children().isEmpty() || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w))
                lowest = std::max(lowest, w->mapTo(vp, QPoint(0, w->height())).y());
        }
        if (bar->isVisible()) {
            EXPECT_GE(lowest, vp->height() - 48) << "the bar scrolls " << vp->height() - lowest << " px below the page's lowest control";
        } else {
            EXPECT_LE(lowest, vp->height()) << "the page reaches past the view with no bar to scroll to it";
        }
    }
    EXPECT_GE(tabs_seen, 2);
}

TEST_F(Dashboard, ServoButtonsWorkOnlyWhileTheAcknowledgementIsTicked)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    main_notices(0, 0);
    EXPECT_FALSE(page->bbtSetServoON->isEnabled());
    EXPECT_FALSE(page->bbtSetServoOFF->isEnabled());
    for (bool tick : {true, false, true}) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(as_user::scroll_into_view(page->cbxNoteDanger));
        ASSERT_TRUE(as_user::click(page->cbxNoteDanger));
        EXPECT_EQ(page->cbxNoteDanger->isChecked(), tick);
        EXPECT_EQ(page->bbtSetServoON->isEnabled(), tick);
        EXPECT_EQ(page->bbtSetServoOFF->isEnabled(), tick);
    }
    writes();
    ASSERT_TRUE(as_user::scroll_into_view(page->bbtSetServoON));
    ASSERT_TRUE(as_user::click(page->bbtSetServoON));
    EXPECT_EQ(writes(), (Lines{"a0 P2-30=1"}));
    EXPECT_EQ(main_notices(MAIN_NOTICE_STATUS, 1), 1u);
    ASSERT_TRUE(as_user::scroll_into_view(page->bbtSetServoOFF));
    ASSERT_TRUE(as_user::click(page->bbtSetServoOFF));
    EXPECT_EQ(writes(), (Lines{"a0 P2-30=" + std::to_string(dev.cmd_Servo_Off)}));
    EXPECT_EQ(main_notices(MAIN_NOTICE_STATUS, 1), 1u);
    // A refused write: told in the pane, no refresh asked of the main window.
    drive.inject({.kind = sim::Fault::Refuse_Write, .code = 4, .group = 2, .index = 30});
    ASSERT_TRUE(as_user::scroll_into_view(page->bbtSetServoON));
    ASSERT_TRUE(as_user::click(page->bbtSetServoON));
    EXPECT_EQ(pane_count("Set Servo-On failed! :"), 1);
    EXPECT_EQ(main_notices(MAIN_NOTICE_STATUS, 1), 0u);
}

namespace {

// The dashboard in the program as it starts: the main window with its project tree, the
// device in the project on line to the simulated Vel drive, the scope window opened from
// the device's "Data Scope" node and its "Dashboard" tab clicked. The tree's inertia node
// stands beside the dashboard's own panel.
class DashboardInProgram : public App_Fixture {
protected:
    void Prepare_Files() override { ui_test::Copy_Scope_Window_Data(dash_source_dir()); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
        }
        ASSERT_NO_FATAL_FAILURE(Connect_Dash_Device(drive, dev, registry));
        // The tree shows the adjust folder with the inertia node.
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_GAIN_INERTIA_NODE = true;
        currentProject->DevVector.push_back(&dev);
        ProjectTree_F->ReconstructTreeView();
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (scope) scope->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fixture owns the device: the project lets it go without freeing it, and the
        // next test must not find it selected.
        if (currentProject) {
            auto& devs = currentProject->DevVector;
            devs.erase(std::remove(devs.begin(), devs.end(), &dev), devs.end());
        }
        if (selectedDevice == &dev) selectedDevice = nullptr;
        dev.Pause_Clear_Timeout_Thread();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kDashPort);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        App_Fixture::TearDown();
    }
    // The device's "Data Scope" node, then a click on the scope window's "Dashboard" tab.
    void open()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        const QStringList at = tree_steps::device_path(tree, &dev);
        ASSERT_EQ(at.size(), 2) << "the project tree shows no node of the device";
        ASSERT_TRUE(as_user::tree_node(tree, {at[0], at[1], "Data Scope"}));
        scope = TScopeVel_F::Of_Device(&dev);
        ASSERT_FALSE(scope.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
        ASSERT_TRUE(as_user::wait_until([&] { return scope->isVisible(); }));
        QApplication::processEvents();
        click_tab_in(scope->PageControl2, scope->tabDashboard);
        page = dynamic_cast<TScope_Page_Motion_F*>(scope->Motion_Page());
        ASSERT_FALSE(page.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
    }
    // The tree's inertia node clicked, then the scope window brought back to the front by
    // its tab (the tree's steps show the device's own window on the way).
    void click_inertia_node()
    {
        ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
        ASSERT_TRUE(ui_test::Choose_Window_Tab(scope));
    }
    int pane_count(const std::string& text)
    {
        int n = 0;
        for (const auto& l : rec.pane_lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TScopeVel_F> scope;
    QPointer<TScope_Page_Motion_F> page;
};

} // namespace

TEST_F(DashboardInProgram, TheInertiaPanelsCloseFreesItAndLetsTheTreeOpenOneAgain)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(dev.Is_Scope_Inertia_Page_Open());
    click_tab_in(page->PageControl1, page->tabGainPR);
    QPointer<TGainControl_F> panel = page->pGainControl;
    ASSERT_FALSE(panel.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
    EXPECT_TRUE(page->tabGainPR->isAncestorOf(panel));
    EXPECT_EQ(page->CategoryPanel5->height(), 350);
    EXPECT_TRUE(page->Has_Sub_Page(4));
    EXPECT_TRUE(dev.Is_Scope_Inertia_Page_Open());
    // The tree's inertia node refuses a second panel meanwhile.
    click_inertia_node();
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back().rfind("Inertia estimation form in Scope's dashboard page is opne!", 0), 0u);

    panel->close();   // the panel's own exit: it posts its close notice to the page
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    EXPECT_FALSE(page->Has_Sub_Page(4));
    EXPECT_EQ(page->Active_Page_Index(), -1);
    EXPECT_EQ(pane_count("Get MSG: Gain PR form closed!"), 1);
    EXPECT_FALSE(dev.Is_Scope_Inertia_Page_Open());
    // The tab clicked again gives a fresh panel.
    click_tab_in(page->PageControl1, page->tabGainPR);
    ASSERT_NE(page->pGainControl, nullptr);
    EXPECT_TRUE(dev.Is_Scope_Inertia_Page_Open());
    page->pGainControl->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the dashboard's panel gone the tree's node opens its own.
    ASSERT_FALSE(dev.Is_Scope_Inertia_Page_Open());
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
    EXPECT_TRUE(registry.Is_Open(Device_Form_Kind::GainControl));
    registry.Close(Device_Form_Kind::GainControl);
}

TEST_F(DashboardInProgram, ADashboardPanelClosedBesideTheTreesPanelLeavesTheTreesPanelInTheRegistry)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The tree's panel first (a window of the work area, not modal), then the dashboard's tab.
    click_inertia_node();
    QPointer<QWidget> tree_panel = registry.Window(Device_Form_Kind::GainControl);
    ASSERT_FALSE(tree_panel.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
    click_tab_in(page->PageControl1, page->tabGainPR);
    QPointer<TGainControl_F> panel = page->pGainControl;
    ASSERT_FALSE(panel.isNull());
    ASSERT_NE(static_cast<QWidget*>(panel.data()), tree_panel.data());

    panel->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    EXPECT_FALSE(page->Has_Sub_Page(4));
    // The registry still knows the tree's panel: the node shows it instead of a second one,
    // and its own close is what makes the registry forget it.
    ASSERT_FALSE(tree_panel.isNull());
    EXPECT_TRUE(registry.Is_Open(Device_Form_Kind::GainControl));
    EXPECT_EQ(registry.Window(Device_Form_Kind::GainControl), tree_panel.data());
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
    EXPECT_EQ(registry.Window(Device_Form_Kind::GainControl), tree_panel.data());
    registry.Close(Device_Form_Kind::GainControl);
    QApplication::processEvents();
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl));
}

// ---------------- jog page ----------------

TEST_F(Dashboard, AHeldJogRunsBetweenPressAndReleaseInTheDrivesOrder)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    jog_writes();
    struct Case {
        const char* name;
        QPushButton* button;
        bool reverse;
        Qt::MouseButton mouse;
        const char* code;
    } cases[] = {
        {"P", j->bbJogP, false, Qt::LeftButton, "4998"},
        {"N", j->bbJogN, false, Qt::RightButton, "4999"},
        {"P reversed", j->bbJogP, true, Qt::MiddleButton, "4999"},
        {"N reversed", j->bbJogN, true, Qt::LeftButton, "4998"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(as_user::scroll_into_view(j->ckJogINV));
        ASSERT_TRUE(as_user::tick(j->ckJogINV, c.reverse));
        ASSERT_EQ(j->JogDS.bJogINV, c.reverse);
        ASSERT_TRUE(as_user::scroll_into_view(c.button));
        ASSERT_TRUE(as_user::press(c.button, c.mouse));
        EXPECT_TRUE(j->Is_Jogging());
        EXPECT_TRUE(j->jogTimeoutTimer->Enabled());
        EXPECT_EQ(dev.Get_Clear_Timeout_Thread()->Get_State(), 1);
        // The time-out armed (first generation: P3.003/P3.004 = 1), then speed and direction.
        const Lines press = jog_writes();
        ASSERT_GE(press.size(), 4u);
        EXPECT_EQ(press[press.size() - 2], "a0 P4-5=100");
        EXPECT_EQ(press.back(), std::string("a0 P4-5=") + c.code);
        EXPECT_NE(std::find(press.begin(), press.end(), "a0 P3-3=1"), press.end());
        EXPECT_NE(std::find(press.begin(), press.end(), "a0 P3-4=1"), press.end());
        ASSERT_TRUE(as_user::release(c.button, c.mouse));
        EXPECT_FALSE(j->Is_Jogging());
        EXPECT_FALSE(j->jogTimeoutTimer->Enabled());
        EXPECT_NE(dev.Get_Clear_Timeout_Thread()->Get_State(), 1);
        EXPECT_EQ(jog_writes(), (Lines{"a0 P4-5=0", "a0 P3-4=0", "a0 P3-3=7"}));
        // The keep-alive parks after its pass under way; the next press starts it again.
        ASSERT_TRUE(ui_test::until([&] { return dev.Get_Clear_Timeout_Thread()->suspended(); }));
        EXPECT_FALSE(j->correctedToStoptTimer->Enabled());
    }
}

TEST_F(Dashboard, ARefusedPressStepHandsTheJogToTheStopRetryWhichRestoresTheDrive)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    struct Case {
        const char* name;
        int group, index, nth;
        bool servo_on;
    } cases[] = {
        {"P3.003 armed", 3, 3, 1, true},  {"P3.004 armed", 3, 4, 1, true}, {"speed", 4, 5, 1, true},
        {"direction", 4, 5, 2, true},     {"servo off", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lk(drive.lock());
            sim::set_jog_registers(drive.model(), 1, 0, {.servo_on = c.servo_on, .tmo_p3_003 = 7, .tmo_p3_004 = 3});
            if (c.nth) jog.fail_write(0, c.group, c.index, c.nth);
        }
        jog_writes();
        ui.messages.clear();
        ASSERT_TRUE(as_user::scroll_into_view(j->bbJogP));
        ASSERT_TRUE(as_user::press(j->bbJogP));
        ASSERT_EQ(ui.messages.size(), 1u);
        if (!c.servo_on) {
            EXPECT_EQ(ui.messages.back(), "You have enable Servo On to run JOG!");
        }
        EXPECT_TRUE(j->correctedToStoptTimer->Enabled());
        EXPECT_NE(dev.Get_Clear_Timeout_Thread()->Get_State(), 1);
        {
            const Lines w = jog_writes();
            EXPECT_EQ(std::find(w.begin(), w.end(), "a0 P4-5=4998"), w.end());
        }
        ASSERT_TRUE(as_user::release(j->bbJogP));
        j->correctedToStoptTimerTimer();
        EXPECT_FALSE(j->correctedToStoptTimer->Enabled());
        EXPECT_EQ(param(4, 5), 0);
        EXPECT_EQ(param(3, 4), 0);
        EXPECT_EQ(param(3, 3), 7);
    }
}

// A keep-alive that has ended (as the device's own stop of its threads ends it) can no
// longer be claimed: without it nothing would keep the drive fed while the button is held,
// so the press is refused in words, as the digital I/O window refuses it, before anything
// reaches the drive.
TEST_F(Dashboard, APressWhoseKeepAliveCannotBeClaimedIsRefusedBeforeAnythingReachesTheDrive)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    TClearTimeoutThread& k = *dev.Get_Clear_Timeout_Thread();
    k.Set_State(2);
    k.join();
    jog_writes();
    drive.clear_log();
    ui.messages.clear();
    ASSERT_TRUE(as_user::scroll_into_view(j->bbJogP));
    ASSERT_TRUE(as_user::press(j->bbJogP));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages.back(), "The device's keep-alive has ended: JOG is not started!");
    EXPECT_TRUE(jog_writes().empty()) << "the drive was armed or told to jog";
    for (const auto& r : drive.requests()) ADD_FAILURE() << "a request reached the drive: function " << int(r.function);
    EXPECT_FALSE(j->heartbeatTimer->isActive());
    EXPECT_FALSE(j->jogTimeoutTimer->Enabled());
    ASSERT_TRUE(as_user::release(j->bbJogP));
    EXPECT_EQ(param(4, 5), 0);
}

TEST_F(Dashboard, TheWatchdogHandsOverOnTheTimeOutAlarmOrASecondFailedReadAndTheStopWaitsForTheLink)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    {
        SCOPED_TRACE("a latched time-out alarm");
        ASSERT_TRUE(as_user::scroll_into_view(j->bbJogN));
        ASSERT_TRUE(as_user::press(j->bbJogN));
        ASSERT_TRUE(j->Is_Jogging());
        j->jogTimeoutTimerTimer();
        EXPECT_FALSE(j->correctedToStoptTimer->Enabled());   // no alarm yet
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms[0] = 0x20;
        }
        j->jogTimeoutTimerTimer();
        EXPECT_TRUE(j->correctedToStoptTimer->Enabled());
        EXPECT_FALSE(j->jogTimeoutTimer->Enabled());
        j->correctedToStoptTimerTimer();
        EXPECT_TRUE(j->correctedToStoptTimer->Enabled());   // still there
        EXPECT_EQ(param(4, 5), 0);
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms.clear();
        }
        j->correctedToStoptTimerTimer();
        EXPECT_FALSE(j->correctedToStoptTimer->Enabled());
        ASSERT_TRUE(as_user::release(j->bbJogN));
    }
    {
        SCOPED_TRACE("a hang-up: one failed read forgiven, the second hands over; the stop waits for the link");
        ASSERT_TRUE(as_user::scroll_into_view(j->bbJogP));
        ASSERT_TRUE(as_user::press(j->bbJogP));
        ASSERT_TRUE(j->Is_Jogging());
        dev.Get_Comm()->CloseCom();
        j->jogTimeoutTimerTimer();
        EXPECT_FALSE(j->correctedToStoptTimer->Enabled());
        j->jogTimeoutTimerTimer();
        EXPECT_TRUE(j->correctedToStoptTimer->Enabled());
        drive.clear_log();
        j->correctedToStoptTimerTimer();
        EXPECT_TRUE(drive.requests().empty());
        EXPECT_TRUE(j->correctedToStoptTimer->Enabled());
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms[0] = 0x20;   // the drive stopped on its time-out meanwhile
        }
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kDashPort, 5, 6));
        {
            std::lock_guard lk(drive.lock());
            jog.latched_alarms.clear();
        }
        j->correctedToStoptTimerTimer();
        EXPECT_FALSE(j->correctedToStoptTimer->Enabled());
        EXPECT_EQ(param(4, 5), 0);
        EXPECT_EQ(param(3, 3), 7);
        EXPECT_EQ(param(0, 1), 0);
        ASSERT_TRUE(as_user::release(j->bbJogP));
    }
}

TEST_F(Dashboard, AHeldJogStopsWhenTheButtonLosesFocusThePageHidesOrTheScopeCloses)
{
    Attach(sim::Profile::Vel);
    struct Case {
        const char* name;
        std::function<void(Dashboard&, TScope_Page_Motion_Jog_F*)> end;
    } cases[] = {
        {"focus", [](Dashboard&, TScope_Page_Motion_Jog_F* j) { EXPECT_TRUE(as_user::press_key(j, Qt::Key_Tab)); }},
        {"hide", [](Dashboard& t, TScope_Page_Motion_Jog_F*) { t.click_tab(t.page->PageControl1, t.page->tabPara); }},
        {"scope closed", [](Dashboard& t, TScope_Page_Motion_Jog_F*) { t.scope->close(); }},   // as its close box does
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open());
        TScope_Page_Motion_Jog_F* j = open_jog();
        ASSERT_NE(j, nullptr);
        ASSERT_TRUE(as_user::scroll_into_view(j->bbJogP));
        ASSERT_TRUE(as_user::press(j->bbJogP));
        ASSERT_EQ(QApplication::focusWidget(), j->bbJogP);
        ASSERT_EQ(param(4, 5), 4998);
        ASSERT_EQ(param(3, 4), 1);
        c.end(*this, j);
        QApplication::processEvents();
        EXPECT_EQ(param(4, 5), 0);
        EXPECT_EQ(param(3, 4), 0);
        EXPECT_EQ(param(3, 3), 7);
        EXPECT_NE(dev.Get_Clear_Timeout_Thread()->Get_State(), 1);
        if (scope) scope->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(scope.isNull());
    }
}

TEST_F(Dashboard, TheJogSpeedIsTakenWithinOneToTheDrivesLimit)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    struct Case {
        const char* text;
        bool ok;
        int32_t speed;   // the jog speed afterwards
        const char* box;
    } cases[] = {
        {"50", true, 50, nullptr},
        {"51", false, 50, "The jog speed is out of range (1 ~ P1-55)!"},
        {"0", false, 50, "The jog speed is out of range (1 ~ P1-55)!"},
        {" 7 ", true, 7, nullptr},
        {"abc", false, 7, "abc is Not a Correct Speed !"},
        {"4294967303", false, 7, "4294967303 is Not a Correct Speed !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.messages.clear();
        // The speed is taken when the field is left.
        ASSERT_TRUE(as_user::scroll_into_view(j->edJogSpd));
        ASSERT_TRUE(as_user::type_into(j->edJogSpd, c.text));
        ASSERT_TRUE(as_user::press_key(j, Qt::Key_Tab));
        EXPECT_EQ(ui.messages.empty(), c.ok);
        EXPECT_EQ(j->JogDS.nJogSpeed, c.speed);
        if (c.box) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages.back(), c.box);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
    }
    // The pressed jog runs at the taken speed.
    jog_writes();
    ASSERT_TRUE(as_user::scroll_into_view(j->bbJogP));
    ASSERT_TRUE(as_user::press(j->bbJogP));
    const Lines w = jog_writes();
    ASSERT_GE(w.size(), 2u);
    EXPECT_EQ(w[w.size() - 2], "a0 P4-5=7");
    ASSERT_TRUE(as_user::release(j->bbJogP));

    // A linear motor on a model that drives them: 100 x P1.055 in 0.01 mm/s.
    dev.Support_LPM = true;
    dev.ReadDevInf.nRL = 2;
    j->Lang_Update();
    EXPECT_EQ(j->lbJogUnit->text(), "0.01mm/s");
    for (const auto& [text, ok] : {std::pair{"5000", true}, std::pair{"5001", false}}) {
        SCOPED_TRACE(text);
        ui.messages.clear();
        ASSERT_TRUE(as_user::scroll_into_view(j->edJogSpd));
        ASSERT_TRUE(as_user::type_into(j->edJogSpd, text));
        ASSERT_TRUE(as_user::press_key(j, Qt::Key_Tab));
        EXPECT_EQ(ui.messages.empty(), ok);
    }
    EXPECT_EQ(j->JogDS.nJogSpeed, 5000);
}

TEST_F(Dashboard, AVezDriveJogsThePagesOwnAxis)
{
    Attach(sim::Profile::Vez);
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Motion_Jog_F* j = open_jog();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->nAxis, 0);
    EXPECT_TRUE(j->cbCH1->isHidden());
    jog_writes();
    ASSERT_TRUE(as_user::scroll_into_view(j->bbJogP));
    ASSERT_TRUE(as_user::press(j->bbJogP));
    ASSERT_EQ(told_apart_from_para_page(), Lines{});
    const Lines w = jog_writes();
    EXPECT_NE(std::find(w.begin(), w.end(), "a0 P4-5=4998"), w.end());
    for (const auto& x : w) EXPECT_EQ(x.rfind("a0 ", 0), 0u) << x;
    ASSERT_TRUE(as_user::release(j->bbJogP));
    EXPECT_EQ(param(4, 5), 0);
}

// ---------------- PR trigger page ----------------

TEST_F(Dashboard, RunPrPathWritesTheTypedNumberOnlyWithTheServoOnAndStopWrites1000)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    click_tab(page->PageControl1, page->tabPRPath);
    TScope_Page_Motion_PR_F* pr = page->pPrPage;
    ASSERT_NE(pr, nullptr);
    struct Case {
        const char* text;
        bool servo_on;
        Lines expect;
        const char* box;   // start of the box, none for no box
    } cases[] = {
        {"3", true, {"a0 P5-7=3"}, nullptr},
        {" -5 ", true, {"a0 P5-7=-5"}, nullptr},
        {"abc", true, {}, "Trigger Position Command  Failed! :\n'abc' is not a valid integer value"},
        {"4294967296", true, {}, "Trigger Position Command  Failed! :\n"},
        {"3", false, {}, "To trigger Position Command, you have set Servo on firstly!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {
            std::lock_guard lk(drive.lock());
            sim::set_jog_registers(drive.model(), 1, 0, {.servo_on = c.servo_on});
        }
        writes();
        ui.messages.clear();
        ASSERT_TRUE(as_user::scroll_into_view(pr->edP507));
        ASSERT_TRUE(as_user::type_into(pr->edP507, c.text));
        ASSERT_TRUE(as_user::scroll_into_view(pr->bbP507Start));
        ASSERT_TRUE(as_user::click(pr->bbP507Start));
        EXPECT_EQ(writes(), c.expect);
        if (c.box) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages.back().rfind(c.box, 0), 0u) << ui.messages.back();
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        if (c.servo_on && c.expect.empty()) {
            EXPECT_TRUE(ErrMsg::Last_Msg_Text.get().empty());
        }
    }
    // Stop with the servo off still writes 1000.
    ASSERT_TRUE(as_user::scroll_into_view(pr->bbP507Stop));
    ASSERT_TRUE(as_user::click(pr->bbP507Stop));
    EXPECT_EQ(writes(), (Lines{"a0 P5-7=1000"}));
}

TEST_F(Dashboard, TheMonitorFollowsP5007AndTellsALostLinkOnceAndUntickingStopsIt)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    click_tab(page->PageControl1, page->tabPRPath);
    TScope_Page_Motion_PR_F* pr = page->pPrPage;
    ASSERT_NE(pr, nullptr);
    pr->TimerMonPr->Set_Interval(0);   // the test ticks
    auto colour = [pr] { return pr->stNowPrId->palette().color(QPalette::Window); };
    ASSERT_TRUE(as_user::scroll_into_view(pr->cbEnablePrMon));
    ASSERT_TRUE(as_user::click(pr->cbEnablePrMon));
    EXPECT_TRUE(pr->TimerMonPr->Enabled());
    EXPECT_EQ(colour(), QColor(0, 255, 0));
    for (int32_t v : {12, -3}) {
        set_param(5, 7, v);
        drive.clear_log();
        pr->TimerMonPrTimer();
        EXPECT_EQ(drive.requests().size(), 1u);   // one request per tick
        EXPECT_EQ(pr->stNowPrId->text(), QString::number(v));
    }
    {
        SCOPED_TRACE("the link lost: one line over many ticks, the value kept");
        dev.Get_Comm()->CloseCom();
        for (int i = 0; i < 5; ++i) pr->TimerMonPrTimer();
        EXPECT_EQ(pane_count("TScope_Page_Motion_PR_F::TimerMonPrTimer"), 1);
        EXPECT_EQ(pr->stNowPrId->text(), "-3");
        EXPECT_TRUE(pr->TimerMonPr->Enabled());
        ASSERT_TRUE(as_user::scroll_into_view(pr->cbEnablePrMon));
        ASSERT_TRUE(as_user::click(pr->cbEnablePrMon));   // unticked while off-line
        EXPECT_FALSE(pr->TimerMonPr->Enabled());
        EXPECT_EQ(colour(), QColor(0, 128, 128));
        ASSERT_TRUE(as_user::scroll_into_view(pr->cbEnablePrMon));
        ASSERT_TRUE(as_user::click(pr->cbEnablePrMon));   // ticking off-line is refused
        EXPECT_FALSE(pr->cbEnablePrMon->isChecked());
        EXPECT_FALSE(pr->TimerMonPr->Enabled());
        EXPECT_EQ(colour(), QColor(0, 128, 128));
    }
    {
        SCOPED_TRACE("back on-line: switched on again, a new loss is told again");
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kDashPort, 5, 6));
        ASSERT_TRUE(as_user::scroll_into_view(pr->cbEnablePrMon));
        ASSERT_TRUE(as_user::click(pr->cbEnablePrMon));
        EXPECT_TRUE(pr->TimerMonPr->Enabled());
        dev.Get_Comm()->CloseCom();
        pr->TimerMonPrTimer();
        pr->TimerMonPrTimer();
        EXPECT_EQ(pane_count("TScope_Page_Motion_PR_F::TimerMonPrTimer"), 2);
    }
}

// The pane lines that these pages build from their calling handler's name and line: each
// names the handler as its class and method and gives the line its log entry gives.
TEST_F(Dashboard, PaneLinesNameTheirHandlerAndTheLineOfItsLogEntry)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    click_tab(page->PageControl1, page->tabPRPath);
    TScope_Page_Motion_PR_F* pr = page->pPrPage;
    ASSERT_NE(pr, nullptr);
    pr->TimerMonPr->Set_Interval(0);   // the test ticks
    ASSERT_TRUE(as_user::scroll_into_view(pr->cbEnablePrMon));
    ASSERT_TRUE(as_user::click(pr->cbEnablePrMon));
    testsupport::Log_Capture log;
    dev.Get_Comm()->CloseCom();
    pr->TimerMonPrTimer();   // a tick of the monitor's timer, which no person drives
    scope->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(scope.isNull());

    struct Case {
        const char* what;
        std::string pane;    // the pane line after its time, the line number as (\d+)
        std::string entry;   // the log entry of the same call, the line as (\d+)
    };
    const Case cases[] = {
        {"the monitor's lost link",
         R"(LogErr: .+ in \[Dashboard/Scope_Page_Motion_PR\]::TScope_Page_Motion_PR_F::TimerMonPrTimer #Line(\d+))",
         R"(LogErr: .+ in \[Dashboard/Scope_Page_Motion_PR\]::TScope_Page_Motion_PR_F::TimerMonPrTimer #Line(\d+))"},
        {"the page's close", R"(Enter TScope_Page_Motion_F::FormClose\(\):#L(\d+))",
         R"(\(200\): Enter  TScope_Page_Motion_F::FormClose:: in #L(\d+))"},
    };
    const std::regex time(R"(\[\d{4}/\d+/\d+/\d\d:\d\d:\d\d\]:)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::regex pane(c.pane), entry(c.entry);
        std::vector<std::string> pane_lines, entry_lines;
        std::smatch m;
        for (const std::string& l : ui.pane_lines())
            if (std::regex_search(l, m, time) && m.position(0) == 0) {
                const std::string rest = m.suffix();
                if (std::regex_match(rest, m, pane)) pane_lines.push_back(m[1]);
            }
        for (const std::string& e : log.entries())
            if (std::regex_match(e, m, entry)) entry_lines.push_back(m[1]);
        ASSERT_EQ(pane_lines.size(), 1u);
        ASSERT_EQ(entry_lines.size(), 1u);
        EXPECT_EQ(pane_lines[0], entry_lines[0]);
        EXPECT_GT(std::stoi(pane_lines[0]), 0);
    }
}

TEST_F(Dashboard, TheGainModeAndParameterSubPagesAreMadeForTheirTabs)
{
    Attach(sim::Profile::Vel);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NE(page->pParaPage, nullptr);
    EXPECT_TRUE(page->tabPara->isAncestorOf(page->pParaPage));
    click_tab(page->PageControl1, page->tabGainTune);
    ASSERT_NE(page->pGainModePage, nullptr);
    EXPECT_TRUE(page->tabGainTune->isAncestorOf(page->pGainModePage));
    EXPECT_TRUE(page->Has_Sub_Page(3));
}
