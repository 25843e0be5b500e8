// The scope window's job as a person does it, on the streaming serial link of the simulated
// Vel drive: opened from the project tree's "Data Scope" node, channels chosen in the frames,
// Run and Stop (the button and Alt+R), zoom, the tool bar's hidden part behind its extension
// button, save, open and export, ending with what reached the drive and what the window shows.
#include "tests/ui/Scope_Job_Fixture.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Temp_Dir.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "stream/CQueue_Short.h"
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_ui_vch_editor.h"
#include "Scope/TBallBar_F.h"
#include "tests/sim/Sim_Circle_Stream.h"
#include "tests/ui/Contour_Axis_Files.h"
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace scope_job_test {

namespace fs = std::filesystem;

class ScopeJob : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJob() : Scope_Job_Fixture(986) {}
};

TEST_F(ScopeJob, ChannelsRunStopZoomSaveOpenAndExportFromTheTree)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    // The window's tab in the main window names the window and the device.
    auto* tabs = Main_F->findChild<QTabBar*>("TabSet1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(as_user::sees(tabs, "Scope[Device#01]")) ;
    EXPECT_TRUE(as_user::sees(w, "CH1"));
    // The view-history button has a picture and a tip; the value hint lies on the plot and
    // leaves the main menu free.
    EXPECT_FALSE(w->ToolButton1->icon().isNull());
    EXPECT_FALSE(w->ToolButton1->toolTip().isEmpty());
    EXPECT_TRUE(as_user::sees(w, "Double click to display value in bits"));
    {
        QMenuBar* bar = Main_F->menuBar();
        for (QAction* a : bar->actions())
            if (a->isVisible()) {
                EXPECT_TRUE(as_user::detail::reachable(bar, bar->actionGeometry(a).center())) << a->text().toStdString();
            }
    }

    // CH1 to CH4 are chosen in their frames, on the bottom panel.
    std::vector<QString> items;
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        TCH_Frame* f = w->CH_Frames().at(size_t(c));
        ASSERT_TRUE(as_user::can_use(f->cbxCH_Show));
        const QString item = f->cmbMonItem->itemText(c + 1);
        ASSERT_TRUE(as_user::choose(f->cmbMonItem, item));
        items.push_back(item);
    }
    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    EXPECT_TRUE(as_user::sees(w, "Stop"));
    // The four selectors carry the chosen items, then the run command.
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const int sel[4] = {reg_of(0, 4), reg_of(0, 6), reg_of(0, 5), reg_of(0, 7)};
    for (int c = 0; c < 4; ++c) {
        bool found = false;
        for (const auto& [reg, value] : writes())
            if (reg == sel[c]) found = value == sw->Get_CH(c)->nMonCmdRipe;
        EXPECT_TRUE(found) << c;
    }
    EXPECT_EQ(writes_to(3, 8), std::vector<int32_t>{4});
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 2000; }));

    // Alt+R stops it, as the button's tip says.
    drive.clear_log();
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_R, Qt::AltModifier));
    EXPECT_FALSE(dev->Is_Comm_Scope_Running());
    EXPECT_EQ(writes_to(3, 8), std::vector<int32_t>{0});
    EXPECT_TRUE(as_user::sees(w, "Run"));

    // Zoom in narrows the view, Show All gives the whole capture back.
    const auto view = [sw] { return sw->Get_CH(0)->end - sw->Get_CH(0)->start; };
    const int32_t all = view();
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbZoomIn));
    EXPECT_LT(view(), all);
    // Show All lies behind the tool bar's extension button at this width.
    EXPECT_FALSE(w->ToolBar1->widgetForAction(w->tbShowALL)->isVisible());
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbShowALL));
    EXPECT_EQ(view(), all);

    // Save: a scope file of the capture under the name given in the dialog; the save
    // preference (the setting dialog's page 701) says "scope file only, do not ask".
    const fs::path scp = prog / "capture.scp";
    ASSERT_TRUE(save_scope_file(w, scp));
    ASSERT_TRUE(fs::exists(scp));
    EXPECT_GT(fs::file_size(scp), 1000u);

    // Export: the plot menu's "Save Data as *.txt" writes the whole capture as text.
    const fs::path txt = prog / "capture.txt";
    prompts.expect_save_file(QString::fromStdString(txt.string()));
    expect_message_window("Scope Data File Save OK !");
    ASSERT_TRUE(as_user::context_menu(w->imgScope, w->imgScope->rect().center(), "Save Data as *.txt"));
    ASSERT_TRUE(fs::exists(txt));
    {
        std::ifstream in(txt);
        std::string all_text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(all_text.find(items[0].left(8).toStdString()), std::string::npos);
    }

    // Open: the window clears and shows the saved capture, the file's name in its caption.
    const int32_t code1 = sw->Get_CH(0)->nMonCmdRaw;
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbClear));
    prompts.expect_open_file(QString::fromStdString(scp.string()));
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbOpen));
    EXPECT_TRUE(as_user::sees(w, "capture.scp"));
    EXPECT_GT(sw->Get_CH_Time_Length(-1), 0);
    EXPECT_EQ(sw->Get_CH(0)->nMonCmdRaw, code1);
    EXPECT_TRUE(as_user::sees(w, items[0]));
}

} // namespace scope_job_test

namespace scope_job_test {

// The X-Y chart as a person opens it: the side panel's "X-Y Chart" tab, "Enable XY-Chart"
// ticked; the first set's frame opens whole and both sets' frames are readable at the
// tab's width (the second, unticked, shows its tick alone). On a 1366 x 768 screen the side
// panel is lower than a frame: the person scrolls the panel to each row, which is then in
// reach.
TEST_F(ScopeJob, TheXyChartsSetFramesOpenReadableInTheirTab)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    TScope_Page_XYchart_F* page = open_xy_page(w);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->XY_Set_UI_Frame_Count(), 2);
    TScope_XYChart_CH_UI_Frame* set1 = page->Get_XY_Set_UI_Frame(0);
    const auto in_reach = [](QWidget* x) -> ::testing::AssertionResult {
        if (!as_user::scroll_into_view(x, as_user::detail::click_point(x)))
            return ::testing::AssertionFailure() << as_user::describe(x) << " is scrolled into no view";
        return as_user::can_use(x);
    };
    EXPECT_TRUE(set1->cbxEnable->isChecked());
    for (QWidget* x : std::initializer_list<QWidget*>{set1->cbxEnable, set1->cmbCH_X, set1->stCH_Val_X, set1->cmbCH_Y,
                                                      set1->stCH_Val_Y, set1->edChartStart_Y, set1->edChartEnd_Y,
                                                      set1->bbSetXYchatSE})
        EXPECT_TRUE(in_reach(x)) << x->objectName().toStdString();
    // Each row at least as high as its contents want.
    for (QWidget* x : std::initializer_list<QWidget*>{set1->cmbCH_X, set1->edChartEnd_Y, set1->bbSetXYchatSE})
        EXPECT_GE(x->height(), x->minimumSizeHint().height()) << x->objectName().toStdString();
    // A value box shows its whole value.
    EXPECT_GE(set1->stCH_Val_X->width(), set1->stCH_Val_X->minimumSizeHint().width());

    ASSERT_TRUE(as_user::scroll_into_view(page->PageControl1->tabBar()));
    ASSERT_TRUE(as_user::choose_tab(page->PageControl1->tabBar(), "Set#2"));
    TScope_XYChart_CH_UI_Frame* set2 = page->Get_XY_Set_UI_Frame(1);
    EXPECT_FALSE(set2->cbxEnable->isChecked());
    EXPECT_TRUE(in_reach(set2->cbxEnable));
    EXPECT_FALSE(set2->cmbCH_X->isVisible());   // folded: its rows wait until it is ticked
    ASSERT_TRUE(as_user::tick(set2->cbxEnable));
    for (QWidget* x : std::initializer_list<QWidget*>{set2->cmbCH_X, set2->stCH_Val_X, set2->edChartEnd_Y, set2->bbSetXYchatSE})
        EXPECT_TRUE(in_reach(x)) << x->objectName().toStdString();
    ASSERT_TRUE(in_reach(set2->cbxEnable));
    ASSERT_TRUE(as_user::tick(set2->cbxEnable, false));
    EXPECT_FALSE(set2->cmbCH_X->isVisible());
    EXPECT_TRUE(in_reach(set2->cbxEnable));
}

} // namespace scope_job_test

namespace scope_job_test {

// The virtual-channel editor from the tool bar's "CH" button: its Method list offers the
// ways a virtual channel is made, and choosing one shows its fields.
TEST_F(ScopeJob, TheVirtualChannelEditorOffersItsMethods)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    bool played = false;
    prompts.expect_dialog("Scope_UI_VCH_Editor_F", [&played](QDialog& d) {
        played = true;
        auto& e = static_cast<TScope_UI_VCH_Editor_F&>(d);
        d.raise();
        d.activateWindow();
        as_user::wait_until([&d] { return QApplication::activeWindow() == &d; }, 2000);
        QStringList entries;
        for (int i = 0; i < e.cbxMethod->count(); ++i) entries << e.cbxMethod->itemText(i);
        EXPECT_EQ(entries, (QStringList{"<<VCH setting options>>", "Formula", "Bit range"}));
        EXPECT_TRUE(as_user::choose(e.cbxMethod, "Formula"));
        EXPECT_TRUE(as_user::can_use(e.edFormular));
        as_user::click(e.btnCancel);
        if (d.isVisible()) d.reject();
    });
    ASSERT_TRUE(click_tool(w->ToolBar1, w->tbCHSetting));
    EXPECT_TRUE(played);
}

} // namespace scope_job_test


namespace scope_job_test {

// The HLLT path: a Kip drive over TCP, its FTP service a pyftpdlib server whose root holds
// no "/lua" folder, so the drive's parameter file cannot be fetched.
class ScopeJobKip : public App_Fixture {
protected:
    void Prepare_Files() override { ui_test::Copy_Scope_Window_Data(ui_test::Scope_Data_Source()); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        ASSERT_TRUE(server.started());
        IniCfg::pAppIni->WriteInteger("Drive_FTP", "Port", server.port());
        IniCfg::pAppIni->WriteString("Drive_FTP", "User", "anonymous");
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Kip, 1);
        }
        ASSERT_TRUE(drive.start());
        dev = new Device;
        DEV_INF kip;
        kip.Set_Dev_ID(3, 18, 0);
        dev->SetDevInf(kip);
        dev->Set_Dev_No(1);
        dev->ComInf.nCOMM_Type = 10;
        dev->ComInf.tcp_ip = "127.0.0.1";
        dev->ComInf.nPort = drive.port();
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
        ProjectTree_F->ReconstructTreeView();
        Main_F->setGeometry(Main_F->screen()->availableGeometry());
        Main_F->show();
        as_user::wait_until([] { return Main_F->isVisible(); });
        stream.kip_config_file = (root.path() / "MyScopeConfig.csv").string();
        stream.period_us = 500;
        stream.start();
    }
    void TearDown() override
    {
        if (QPointer<TScopeVel_F> w = TScopeVel_F::Of_Device(dev)) {
            if (dev->Get_Comm()) dev->Get_Comm()->Set_Scope_Run(0);
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stream.stop();
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        treeChangeDone = false;
    }

    testsupport::Scripted_Prompt prompts;
    testsupport::Temp_Dir root;
    testsupport::Py_Server server{"tests/support/ftp_server.py", {root.path().string(), "anonymous"}};
    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
    sim::Tcp_Scope stream{drive};
    Device* dev = nullptr;
};

// Run uploads the frames' configuration and starts the stream, Stop ends it; the save of
// the capture with the drive's parameters cannot fetch them ("Login failed!": the FTP root
// has no "/lua" folder), and the capture is saved alone, marked so, as the person agrees.
TEST_F(ScopeJobKip, RunStopAndSaveTheCaptureWhenTheParametersCannotBeRead)
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    ASSERT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0), "[Device#01]", "Data Scope"}));
    ASSERT_TRUE(as_user::wait_until([this] { return TScopeVel_F::Of_Device(dev) != nullptr; }));
    TScopeVel_F* w = TScopeVel_F::Of_Device(dev);
    as_user::wait_until([w] { return w->isVisible(); });
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    EXPECT_TRUE(std::filesystem::exists(root.path() / "MyScopeConfig.csv"));
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 200; }));
    ASSERT_TRUE(as_user::click(w->bbRun));
    EXPECT_FALSE(dev->Is_Comm_Scope_Running());
    EXPECT_TRUE(as_user::sees(w, "Run"));

    // Save with parameters, not asking.
    IniCfg::pAppIni->WriteInteger("ScopePKip", "AskScopeSaveOption", 0);
    IniCfg::pAppIni->WriteInteger("ScopePVel", "AskScopeSaveOption", 0);
    IniCfg::pAppIni->WriteInteger("ScopePVel", "ScopeSaveOption", 0);
    const std::filesystem::path archive = prog / "kip.parscp";
    const std::filesystem::path alone = prog / "kip.scp";
    prompts.expect_save_file(QString::fromStdString(archive.string()));
    // The wait window while the parameters are read; it closes when the read ends.
    prompts.expect_dialog("MSG_F", [](QDialog& d) {
        EXPECT_TRUE(as_user::wait_until([&d] { return !d.isVisible(); })) << "the wait window stayed";
        if (d.isVisible()) d.done(2);
    });
    prompts.expect_message(QMessageBox::Yes);
    prompts.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        d.raise();
        d.activateWindow();
        as_user::wait_until([&d] { return QApplication::activeWindow() == &d; }, 2000);
        EXPECT_TRUE(as_user::sees(&d, "Scope Data File Save OK !"));
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (as_user::plain(b->text()) == "OK" && b->isVisible()) as_user::click(b);
        if (d.isVisible()) d.reject();
    });
    ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(w->tbSave)));
    for (const auto& s : prompts.seen)
        if (s.kind == "message") {
            EXPECT_TRUE(s.text.contains("Login failed!")) << s.text.toStdString();
        }
    EXPECT_FALSE(std::filesystem::exists(archive));
    EXPECT_TRUE(std::filesystem::exists(alone));
}

// The low-rate scope on the drive's Modbus RTU link: the SP Funct tab, hidden until the
// window's Alt+D (the main window has its own Alt+D, which must not take the key from the
// scope window), Low-Rate Scope ticked with its time unit, Run and Stop.
class ScopeJobLowRate : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJobLowRate() : Scope_Job_Fixture(988, true) {}
};

TEST_F(ScopeJobLowRate, TheSpFunctTabRunsAndStopsTheLowRateScope)
{
    ASSERT_TRUE(dev->Is_RS485_Low_Scope()) << dev->Get_Last_Error();
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    QTabBar* bar = w->PageControl2->tabBar();
    const int sp = w->PageControl2->indexOf(w->tabSPFunt);
    EXPECT_FALSE(bar->isTabVisible(sp)) << "an engineering tab, hidden until its key";
    // The person works in the scope window: a click into it takes the keyboard there.
    ASSERT_TRUE(as_user::click(w->CH_Frames().at(0)->cbxCH_Show->parentWidget()));
    ASSERT_TRUE(w->isAncestorOf(QApplication::focusWidget())) << as_user::describe(QApplication::focusWidget());
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(bar->isTabVisible(sp)) << "Alt+D in the scope window did not show its hidden tabs";
    ASSERT_TRUE(choose_scrolled_tab(bar, "SP Funct"));
    TScope_Page_SP_Funt_F* page = w->SP_Funt_Page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(as_user::choose_tab(page->PageControl1->tabBar(), "Low-RateScope"));
    ASSERT_TRUE(as_user::tick(page->cbxLowScp));
    // The tick brings the Properties tab forward; the person goes back for the time unit.
    ASSERT_TRUE(choose_scrolled_tab(bar, "SP Funct"));
    ASSERT_TRUE(as_user::type_into(page->edLowScp_T, "3"));

    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running()) << "the low-rate scope did not start";
    EXPECT_TRUE(as_user::sees(w, "Stop"));
    // The run command carries the low-rate run (6) and the time unit.
    EXPECT_EQ(writes_to(3, 8), std::vector<int32_t>{6 + 16 * 3});
    ASSERT_TRUE(as_user::wait_until([&] {
        std::lock_guard lk(drive.lock());
        return low_source.sets_sent() >= 16;
    }));
    ASSERT_TRUE(as_user::wait_until([w] { return w->Get_Scope_Worker()->Get_CH(0)->DataQue->nCount.load() >= 16; }));

    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->bbRun));
    EXPECT_FALSE(dev->Is_Comm_Scope_Running());
    EXPECT_EQ(writes_to(3, 8), std::vector<int32_t>{0});
    EXPECT_TRUE(as_user::sees(w, "Run"));
    // The first sample the window holds is the drive's first word of CH1 (with the word of
    // its pair above it when CH1 is a 32-bit item).
    const CSCP_CHITEM_II* ch1 = w->Get_Scope_Worker()->Get_CH(0);
    const uint32_t lo = sim::Low_Scope_Source::word(0, 0);
    const double want = ch1->Is_32bit() ? double(int32_t(lo | uint32_t(sim::Low_Scope_Source::word(2, 0)) << 16)) : double(lo);
    double v = 0.0;
    uint8_t tag = 0;
    ASSERT_TRUE(ch1->DataQue->Get_At(0, v, tag));
    EXPECT_EQ(v, want);
}

// The ball-bar test as a person runs it: two items chosen in CH1 and CH2, which the drive
// moves around a circle; the tree's "Ballbar" node opens the ball-bar window and ticks the
// X-Y chart page, set 1 takes CH1 against CH2, Run and Stop in the scope window; the stop
// evaluates the capture and the ball-bar window shows the circle's centre and radius.
TEST_F(ScopeJob, TheBallbarNodeEvaluatesTheCircleTheDriveMoves)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    for (int c = 0; c < 2; ++c) {
        TCH_Frame* f = w->CH_Frames().at(size_t(c));
        ASSERT_TRUE(as_user::choose(f->cmbMonItem, f->cmbMonItem->itemText(c + 1)));
    }
    // A short first run: the selector values the two items go out with.
    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 50; }));
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_FALSE(dev->Is_Comm_Scope_Running());
    const std::vector<int32_t> sel_x = writes_to(0, 4), sel_y = writes_to(0, 6);
    ASSERT_FALSE(sel_x.empty());
    ASSERT_FALSE(sel_y.empty());
    ASSERT_NE(sel_x.back(), sel_y.back());
    sim::Circle_Path path;
    path.item_x = sel_x.back();
    path.item_y = sel_y.back();
    path.cx = 100.4;
    path.cy = -200.4;
    path.radius = 12000.5;
    path.direction = 2;
    path.samples_per_turn = 400;
    path.turns = 1000;
    scope->stop();
    scope->word_hook = path.hook();
    scope->start();

    ASSERT_TRUE(as_user::tree_node(tree(), {project_node(), "[Device#01]", "Data Scope", "Ballbar"}));
    ASSERT_TRUE(as_user::wait_until([this] { return TBallBar_F::Of_Device(dev) != nullptr; }));
    TBallBar_F* b = TBallBar_F::Of_Device(dev);
    as_user::wait_until([b] { return b->isVisible(); });
    TScope_Page_XYchart_F* page = w->XYchart_Page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->cbxEnableXY->isChecked());
    EXPECT_TRUE(page->cbxEnableBallbar->isChecked());

    // Back in the scope window (its tab in the main window): set 1 is CH1 against CH2.
    auto* tabs = Main_F->findChild<QTabBar*>("TabSet1");
    ASSERT_NE(tabs, nullptr);
    const auto tab_of = [tabs](const char* start) {
        for (int i = 0; i < tabs->count(); ++i)
            if (as_user::plain(tabs->tabText(i)).trimmed().startsWith(start)) return as_user::plain(tabs->tabText(i)).trimmed();
        return QString(start);
    };
    ASSERT_TRUE(as_user::choose_tab(tabs, tab_of("Scope")));
    TScope_XYChart_CH_UI_Frame* set1 = page->Get_XY_Set_UI_Frame(0);
    ASSERT_TRUE(ui_test::choose_in_view(set1->cmbCH_X, "CH[1]"));
    ASSERT_TRUE(ui_test::choose_in_view(set1->cmbCH_Y, "CH[2]"));

    drive.clear_log();
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev->Is_Comm_Scope_Running());
    ASSERT_TRUE(as_user::wait_until([w] { return w->Got_Data_Size() >= 1600; }));
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_FALSE(dev->Is_Comm_Scope_Running());
    EXPECT_EQ(writes_to(3, 8), (std::vector<int32_t>{4, 0}));

    // The ball-bar window: the circle the drive moved, found in the whole capture.
    ASSERT_TRUE(as_user::choose_tab(tabs, tab_of("BallBar")));
    EXPECT_TRUE(as_user::sees(b, "(100, -200)(um)"));
    EXPECT_TRUE(as_user::sees(b, "(12000 um)"));
    EXPECT_GE(b->BallBar_Set1.nPoints, 1600);
}

// The contour of two axes as a person draws it: the tree's "Scope Contour" node, the
// Contour tab, the X and the Y drive's files chosen and opened, the search starts typed and
// the files trimmed, a magnification typed and Draw. No capture runs on the drive.
TEST_F(ScopeJob, TheContourWindowDrawsTheContourOfTwoAxesFiles)
{
    testsupport::Temp_Dir files;
    const std::string fx = contour_files::write_axis_file(files.path(), "x", 1000.0, 200, -contour_files::kAxisOffset);
    const std::string fy = contour_files::write_axis_file(files.path(), "y", -3000.0, 500, contour_files::kAxisOffset);
    drive.clear_log();
    ASSERT_TRUE(as_user::tree_node(tree(), {project_node(), "[Device#01]", "Data Scope", "Scope Contour"}));
    ASSERT_TRUE(as_user::wait_until([this] { return TScopeVel_F::Of_Device(dev, 2) != nullptr; }));
    TScopeVel_F* c = TScopeVel_F::Of_Device(dev, 2);
    ASSERT_TRUE(as_user::wait_until([c] { return c->isVisible(); }));
    ASSERT_TRUE(choose_scrolled_tab(c->PageControl2->tabBar(), "Contour"));
    TScope_Page_Contour_F* page = c->Contour_Page();
    ASSERT_NE(page, nullptr);

    prompts.expect_open_file(QString::fromStdString(fx));
    ASSERT_TRUE(as_user::click(page->btLoad_Scp_For_X));
    prompts.expect_open_file(QString::fromStdString(fy));
    ASSERT_TRUE(as_user::click(page->btLoad_Scp_For_Y));
    ASSERT_TRUE(as_user::click(page->btnOpenContourFile));
    ASSERT_TRUE(prompts.all_answered());
    CSCOPE_CONTOUR_WORKER* cw = c->Get_Contour_Worker();
    ASSERT_NE(cw, nullptr);
    ASSERT_TRUE(cw->Is_Matched_CH_Found());

    // The searches start before each file's motion: 5 ms and 10 ms.
    // The steps scroll in their panel: the person scrolls to each field first.
    for (const auto& [field, text] : {std::pair<QLineEdit*, QString>{page->edChartStart_X, "5"}, {page->edChartStart_Y, "10"}}) {
        ASSERT_TRUE(as_user::scroll_into_view(field));
        ASSERT_TRUE(as_user::type_into(field, text));
    }
    ASSERT_TRUE(as_user::scroll_into_view(page->btTrimData));
    ASSERT_TRUE(as_user::click(page->btTrimData));
    // Both cut at their first moved sample, to the shorter moving part: 2,500 samples.
    EXPECT_EQ(page->edChartStart_X->text(), "0");
    EXPECT_EQ(page->edContour_Draw_End->text(), "249.9");
    ASSERT_TRUE(as_user::scroll_into_view(page->edXY_Contour_Enlarge_R));
    ASSERT_TRUE(as_user::type_into(page->edXY_Contour_Enlarge_R, "99"));
    ASSERT_TRUE(as_user::scroll_into_view(page->btDrawContour));
    ASSERT_TRUE(as_user::click(page->btDrawContour));
    EXPECT_TRUE(cw->Is_Contour_Ready());
    // The contour's green curve on the X-Y plot.
    const QImage& img = c->XY_Chart_Frame()->XY_Image();
    int green = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) green += (img.pixel(x, y) & 0xFFFFFF) == 0x008000;
    EXPECT_GT(green, 100);
    EXPECT_TRUE(as_user::sees(c, "249.9"));
    // No capture was started on the drive: no run command, no channel selector.
    for (const int index : {4, 5, 6, 7}) EXPECT_TRUE(writes_to(0, index).empty()) << "P0.00" << index;
    EXPECT_TRUE(writes_to(3, 8).empty());
}

} // namespace scope_job_test
