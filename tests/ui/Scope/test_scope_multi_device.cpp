// The multi-device scope on an offscreen display: two simulated Vel drives streaming on
// two pseudo-terminals (link type 4), two devices of the program's project. Device A's
// scope window is opened by its "Data Scope" tree node on the main window, its
// "Multi-Scope" tab makes the page (scrolled at the work area's size), the user updates
// the list, chooses Device B and anchors; Run and Stop reach the drives in the order the
// coordinator gives (read from the drives' process-wide request numbers), the client's
// curves appear on the master's plot, zooms and shifts follow, "Close function" restores
// both windows, and Device B deleted while anchored leaves the master working.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/CScope_File_FV2001.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_UI_Page/TScope_MultiDeviceCH_F.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Work_Area_Steps.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "device/Selected_Device.h"
#include "app/Vcl_Timer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int kMdsPortA = 981, kMdsPortB = 982;

fs::path mds_source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

// The colour sets of the devices: slot 0 keys 0 to 7, slot 1 keys 8 to 15, all distinct
// and unlike anything else the plot paints.
int32_t Mds_Color(int k) { return (0x10 + 8 * k) << 16 | (0x30 + k); }

// The program as it starts (main window, project tree) with both devices in its project,
// each on line to its own simulated drive; the main window fills the screen's free area,
// as a person has it.
class MultiDeviceScope : public App_Fixture {
protected:
    struct Drive {
        sim::Sim_Commands cmds;
        sim::Sim_Drive drive{sim::Mode::HCTL, 1};
        std::unique_ptr<sim::Sim_Serial_Scope> scope;
        Device* dev = nullptr;
        std::unique_ptr<Qt_Form_Registry> reg;
    };
    void Prepare_Files() override { ui_test::Copy_Scope_Window_Data(mds_source_dir()); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        platform::set_ui(&ui);
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        for (int k = 0; k < 16; ++k) app_ini.WriteInteger("ColorList", std::to_string(k), Mds_Color(k));
        Register_Built_In_Forms();
        ASSERT_NO_FATAL_FAILURE(Start(a, kMdsPortA, "A"));
        ASSERT_NO_FATAL_FAILURE(Start(b, kMdsPortB, "B"));
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        ProjectTree_F->ReconstructTreeView();
        Main_F->setGeometry(Main_F->screen()->availableGeometry());
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
        QApplication::processEvents();
    }
    void Start(Drive& d, int port, const char* name)
    {
        {
            std::lock_guard lk(d.drive.lock());
            sim::apply_profile(d.drive, d.cmds, sim::Profile::Vel, 1);
            d.cmds.monitor[-143] = 0;
            d.cmds.station_monitor[1][-143] = 0;
        }
        ASSERT_TRUE(d.drive.start());
        d.dev = new Device;
        d.dev->Set_Dev_Name(name);
        d.dev->Set_Dev_No(currentProject->Get_Max_Device_List_ID() + 1);
        currentProject->DevVector.push_back(d.dev);
        d.reg = std::make_unique<Qt_Form_Registry>(*d.dev);
        d.dev->Set_Form_Registry(d.reg.get());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(*d.dev, port, d.drive.path()));
        d.dev->SetDevInf(d.dev->DevInf);
        d.scope = std::make_unique<sim::Sim_Serial_Scope>(d.drive);
        d.scope->start();
    }
    void TearDown() override
    {
        for (Drive* d : {&a, &b})
            if (d->dev && d->dev->Get_Comm()) d->dev->Get_Comm()->Set_Scope_Run(0);
        if (wa) wa->close();
        if (TScopeVel_F* wb = b.dev ? TScopeVel_F::Of_Device(b.dev) : nullptr) wb->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Drive* d : {&a, &b}) {
            if (d->scope) d->scope->stop();
            if (d->dev) {
                d->dev->Set_Link_Receiver(platform::NO_TARGET, 0);
                d->dev->FreeComm();
                Free_Registry(*d);
                // The project lets the fixture's device go; the fixture frees it.
                ui_test::Take_Device_Off_Main_Window(*d->dev);
                delete d->dev;
                d->dev = nullptr;
            }
        }
        if (currentProject) {
            for (Device* c : added) {
                ui_test::Take_Device_Off_Main_Window(*c);
                delete c;
            }
        }
        added.clear();
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Drive* d : {&a, &b}) d->drive.stop();
        platform::unregister_port_path(kMdsPortA);
        platform::unregister_port_path(kMdsPortB);
        IniCfg::pAppIni = program_ini;
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }

    // The bench's registry of a device's windows is its own, not the device's: it closes
    // the windows and goes while the device it names is whole, before the device goes.
    static void Free_Registry(Drive& d)
    {
        if (!d.reg) return;
        d.reg->Close_All();
        d.dev->Set_Form_Registry(nullptr);
        d.reg.reset();
    }
    // A device taken out of the project, its windows with it, and the tree shown again
    // without it.
    void Delete_Device(Drive& d)
    {
        if (d.scope) d.scope->stop();
        d.dev->Set_Link_Receiver(platform::NO_TARGET, 0);
        Free_Registry(d);
        if (selectedDevice == d.dev) selectedDevice = nullptr;
        currentProject->DeleteDevice(d.dev);
        d.dev = nullptr;
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
    }

    // Device A's window opened by its "Data Scope" node, and its "Multi-Scope" tab chosen.
    void Open_Page()
    {
        ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(*a.dev, wa));
        ASSERT_TRUE(ui_test::choose_sheet(wa->PageControl2, wa->tabSCPMDS));
        page = wa->MultiDeviceCH_Page();
        ASSERT_NE(page, nullptr);
    }
    // Device B's window opened from the page. The two windows share the work area; a
    // person brings Device A's back to the front by its tab to go on on its page.
    void Open_B()
    {
        ASSERT_TRUE(Click(page->btnOpenDeviceForm_B));
        wb = TScopeVel_F::Of_Device(b.dev);
        if (!wb) return;
        ASSERT_TRUE(as_user::wait_until([&] { return wb->isVisible(); }));
        ASSERT_TRUE(ui_test::Choose_Window_Tab(wa));
        ASSERT_TRUE(ui_test::In_Front(wa));
    }
    // Device A's window, its Multi-Scope tab, Device B chosen and anchored.
    void Anchor()
    {
        ASSERT_NO_FATAL_FAILURE(Open_Page());
        ASSERT_TRUE(Click(page->btnShowDeviceList));
        ASSERT_EQ(page->cbxDevList1->count(), 2);
        ASSERT_EQ(page->cbxDevList2->count(), 1);
        EXPECT_EQ(page->cbxDevList2->itemText(0).toStdString(), b.dev->Get_Dev_Title_Text());
        ASSERT_NO_FATAL_FAILURE(Open_B());
        ASSERT_FALSE(wb.isNull());
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
        QApplication::processEvents();
    }
    // A window brought to the front by its tab, for the person's next act on it.
    static bool Front(QWidget* w) { return ui_test::Choose_Window_Tab(w) && ui_test::In_Front(w); }
    // A button of the page, brought into view in its panel first.
    static bool Click(QWidget* b) { return ui_test::click_in_view(b); }
    // The request number of the drive's last write of P3.008 with the value.
    static uint64_t Run_Command_Seq(Drive& d, int32_t value)
    {
        const int reg = d.dev->Get_Para_Addr(0, 3, 8).reg;
        uint64_t seq = 0;
        for (const auto& r : d.drive.requests())
            if (const auto x = worker_rig::write_of(r); x && x->reg == reg && x->value == value) seq = r.seq;
        return seq;
    }
    bool Wait_Samples(TScopeVel_F* w, int n)
    {
        for (int k = 0; k < 2000; ++k) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    static int Count_Color(const QImage& img, int32_t c)
    {
        const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
        return n;
    }

    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    Drive a, b;
    std::vector<Device*> added;   // devices a test put in the project besides A and B
    QPointer<TScopeVel_F> wa, wb;
    TScope_MultiDeviceCH_F* page = nullptr;
};

// The page at the size the main window's work area gives the window: every control of
// the open panel is brought into reach as a person brings it, the device panel's before
// the anchoring, the operation panel's and the last channel's after it.
TEST_F(MultiDeviceScope, EveryControlOfThePageComesIntoReachAtTheWorkAreaSize)
{
    const auto in_reach = [](QWidget* w) -> ::testing::AssertionResult {
        if (!ui_test::bring_to_front(w) || !as_user::scroll_into_view(w))
            return ::testing::AssertionFailure() << as_user::describe(w) << " is brought into no view";
        return as_user::detail::reachable(w, w->rect().center());
    };
    ASSERT_NO_FATAL_FAILURE(Open_Page());
    for (QWidget* w : std::initializer_list<QWidget*>{page->cbxDevList1, page->cbxDevList2, page->btnShowDeviceList,
                                                      page->btnAddDevice, page->btnOpenDeviceForm_A,
                                                      page->btnOpenDeviceForm_B, page->btnSinkDevice})
        EXPECT_TRUE(in_reach(w));
    ASSERT_TRUE(Click(page->btnShowDeviceList));
    ASSERT_NO_FATAL_FAILURE(Open_B());
    ASSERT_FALSE(wb.isNull());
    ASSERT_FALSE(page->CH_Frames().empty());
    for (QWidget* w : std::initializer_list<QWidget*>{
             page->btnRun_MDS, page->btnStop_MDS, page->btnUnSink, page->edMoveOffset, page->btnMoveLeft,
             page->btnMoveRight, page->btnMoveUp, page->btnMoveDown, page->ragrpSel->Item(0), page->ragrpSel->Item(1),
             page->btnTrimFront, page->btnMDS_File, page->chbxMDSCheckAll, page->Button1, page->Button2,
             page->CH_Frames().back()->cbxCH_Show})
        EXPECT_TRUE(in_reach(w));
}

TEST_F(MultiDeviceScope, AnchoredWindowsRunClientFirstStopMasterFirstAndDrawTheClientOnTheMaster)
{
    ASSERT_NO_FATAL_FAILURE(Anchor());
    // Both Run buttons disabled; the client grey with "Slave mode" and its tab disabled.
    EXPECT_FALSE(wa->bbRun->isEnabled());
    EXPECT_FALSE(wb->bbRun->isEnabled());
    EXPECT_TRUE(wb->panWarn->isVisible() || !wb->panWarn->isHidden());
    EXPECT_EQ(wb->panWarnText->text(), "Slave mode");
    EXPECT_FALSE(wb->tabSCPMDS->isEnabled());
    EXPECT_TRUE(wa->tabSCPMDS->isEnabled());
    EXPECT_EQ(wb->Get_Time_Plot()->clrBK, 0x808080);
    EXPECT_EQ(wb->Get_Time_Plot()->clrIMG, 0x808080);
    EXPECT_NE(wa->Get_Time_Plot()->clrBK, 0x808080);
    EXPECT_EQ(wb->Get_Scope_Worker()->nMDS_Role, MDS_ROLE_CLIENT);
    EXPECT_EQ(wa->Get_Scope_Worker()->nMDS_Role, MDS_ROLE_MASTER);
    EXPECT_FALSE(page->catePalOp->Is_Collapsed());
    EXPECT_TRUE(page->catePalSink->Is_Collapsed());
    // The client's own Multi-Scope tab makes no page.
    ASSERT_TRUE(Front(wb));
    ASSERT_TRUE(ui_test::choose_sheet(wb->PageControl2, wb->tabSCPMDS));
    EXPECT_EQ(wb->MultiDeviceCH_Page(), nullptr);
    ASSERT_TRUE(Front(wa));
    // Device B's channels as compact frames in colours 8 to 15, stacked in "CH List".
    const int n = wb->Get_Scope_Worker()->Get_CH_Count();
    ASSERT_EQ(int(page->CH_Frames().size()), n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        TCH_Frame* f = page->CH_Frames()[size_t(i)];
        EXPECT_EQ(f->objectName(), QString("CH_UI_%1").arg(i));
        EXPECT_EQ(f->CH_Color(), Mds_Color(8 + i));
        EXPECT_EQ(f->pos().y(), i * f->height());
        EXPECT_EQ(f->Layout_Type(), 2);
        // The client window's own frames carry the same set.
        EXPECT_EQ(wb->Frame_Of_CH(i) ? wb->Frame_Of_CH(i)->CH_Color() : Mds_Color(8 + i), Mds_Color(8 + i));
    }
    EXPECT_EQ(page->CategoryPanel7->height(), n * page->CH_Frames()[0]->height() + 30);

    // Run: the client's run command before the master's; Stop: the master's first.
    a.drive.clear_log();
    b.drive.clear_log();
    ASSERT_TRUE(Click(page->btnRun_MDS));
    ASSERT_TRUE(a.dev->Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(b.dev->Is_Comm_Scope_Running());
    const uint64_t run_a = Run_Command_Seq(a, 4), run_b = Run_Command_Seq(b, 4);
    ASSERT_NE(run_a, 0u);
    ASSERT_NE(run_b, 0u);
    EXPECT_LT(run_b, run_a);
    // "Run" again while both stream refuses.
    ASSERT_TRUE(Click(page->btnRun_MDS));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Scope is running!");
    ASSERT_TRUE(Wait_Samples(wa, 3000));
    ASSERT_TRUE(Wait_Samples(wb, 3000));
    ASSERT_TRUE(Click(page->btnStop_MDS));
    EXPECT_FALSE(a.dev->Is_Comm_Scope_Running());
    EXPECT_FALSE(b.dev->Is_Comm_Scope_Running());
    const uint64_t stop_a = Run_Command_Seq(a, 0), stop_b = Run_Command_Seq(b, 0);
    ASSERT_NE(stop_a, 0u);
    ASSERT_NE(stop_b, 0u);
    EXPECT_LT(stop_a, stop_b);

    // The client's shown curves are on the master's plot, in the client's colours.
    wa->DrawDSPData(DRAW_ALL);
    CSCOPE_WORKER* cw = wb->Get_Scope_Worker();
    int client_pixels = 0;
    for (int i = 0; i < n; ++i)
        if (cw->Get_CH(i)->Show && cw->Get_CH(i)->Used) client_pixels += Count_Color(wa->Plot_Image(), cw->Get_CH(i)->nColor);
    EXPECT_GT(client_pixels, 50);
    // Its draw rectangle and pitch are the master's.
    EXPECT_EQ(cw->rcDraw.right, wa->Get_Scope_Worker()->rcDraw.right);
    EXPECT_DOUBLE_EQ(cw->Get_CH(0)->dx, wa->Get_Scope_Worker()->Find_Base_CH()->dx);
    // The cursor moved on the master: the page's frames show the client's values at the
    // cursor, as text, hex text and bit lamps, as the client window's frames do.
    {
        const Scope_Rect r = wa->Get_Time_Plot()->SCRLOC;
        // Below the plot's hint at its top corner.
        ASSERT_TRUE(as_user::move_to(wa->imgScope, QPoint(r.L + (r.R - r.L) / 3, (r.T + r.B) / 2)));
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            CSCP_CHITEM_II* ch = cw->Get_CH(i);
            TCH_Frame* f = page->CH_Frames()[size_t(i)];
            if (!ch->Used) continue;
            EXPECT_EQ(f->stVal->text().toStdString(), ch->Get_Current_Value_Text());
            EXPECT_FALSE(f->stVal_Hex->text().isEmpty());
            EXPECT_EQ(f->stVal_Hex->text().toStdString(), ch->Get_Current_Value_Hex_Text());
        }
    }

    // Zoom In on the master repeats on the client, with the master's fine-tune settings.
    const int32_t b_end = cw->Get_CH(0)->end;
    wa->Get_Scope_Worker()->FineTune.nZoomMultiple = 150;
    {
        // The client's own settings differ until the zoom copies the master's over them.
        cw->FineTune.nZoomMultiple = 333;
        cw->FineTune.nMoveOffset = 1;
        const CSCP_CHITEM_II& m0 = *wa->Get_Scope_Worker()->Get_CH(0);
        const double m_span = m0.end - m0.start, c_span = cw->Get_CH(0)->end - cw->Get_CH(0)->start;
        ASSERT_TRUE(ui_test::click_tool(wa->ToolBar1, wa->tbZoomIn));
        const DRAW_FINE_TUNE_PROPERTY& mf = wa->Get_Scope_Worker()->FineTune;
        EXPECT_EQ(cw->FineTune.nZoomMultiple, mf.nZoomMultiple);
        EXPECT_EQ(cw->FineTune.nMoveOffset, mf.nMoveOffset);
        EXPECT_EQ(cw->FineTune.bEnable, mf.bEnable);
        EXPECT_EQ(cw->FineTune.CH_Props.size(), mf.CH_Props.size());
        // Both views shrink by the same multiple.
        EXPECT_NEAR((cw->Get_CH(0)->end - cw->Get_CH(0)->start) / c_span, (m0.end - m0.start) / m_span, 0.02);
    }
    EXPECT_LT(cw->Get_CH(0)->end, b_end);
    // A rubber band on the master's plot zooms the client to the same columns.
    wa->Get_Scope_Worker()->Setup_Show_All();
    cw->Setup_Show_All();
    wa->DrawDSPData(DRAW_ALL);
    const Scope_Rect rc = wa->Get_Time_Plot()->SCRLOC;
    // From below the plot's hint at its top corner.
    const int x1 = rc.L + (rc.R - rc.L) / 4, x2 = rc.L + (rc.R - rc.L) / 2, y1 = rc.T + (rc.B - rc.T) / 3, y2 = rc.B - 5;
    const int32_t before = cw->Get_CH(0)->end - cw->Get_CH(0)->start;
    ASSERT_TRUE(as_user::drag(wa->imgScope, QPoint(x1, y1), QPoint(x2, y2)));
    EXPECT_LT(cw->Get_CH(0)->end - cw->Get_CH(0)->start, before / 2 + 2);
    EXPECT_EQ(cw->Get_CH(0)->end - cw->Get_CH(0)->start,
              wa->Get_Scope_Worker()->Find_Base_CH()->end - wa->Get_Scope_Worker()->Find_Base_CH()->start);
    // The master's own shift (on the zoomed view) moves the client by the master's step.
    {
        const int32_t m0 = wa->Get_Scope_Worker()->Get_CH(0)->start, c0 = cw->Get_CH(0)->start;
        ASSERT_TRUE(ui_test::click_tool(wa->ToolBar1, wa->tbShiftLeft));
        const int32_t moved = wa->Get_Scope_Worker()->Get_CH(0)->start - m0;
        EXPECT_GT(moved, 0);
        EXPECT_EQ(cw->Get_CH(0)->start - c0, moved);
    }
    // "Select all CH" off: the client's channels hidden, in its window and on the page.
    ASSERT_TRUE(Click(page->chbxMDSCheckAll));
    if (page->chbxMDSCheckAll->isChecked()) {
        ASSERT_TRUE(Click(page->chbxMDSCheckAll));
    }
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(cw->Get_CH(i)->Show) << i;
        EXPECT_FALSE(page->CH_Frames()[size_t(i)]->cbxCH_Show->isChecked()) << i;
        if (TCH_Frame* f = wb->Frame_Of_CH(i)) {
            EXPECT_FALSE(f->cbxCH_Show->isChecked()) << i;
        }
    }
    ASSERT_TRUE(Click(page->chbxMDSCheckAll));
    EXPECT_TRUE(cw->Get_CH(0)->Show);

    // A shift of Device B alone leaves the master's view.
    wa->Get_Scope_Worker()->Setup_Show_All();
    cw->Setup_Show_All();
    const int32_t a_start = wa->Get_Scope_Worker()->Get_CH(0)->start, c_start = cw->Get_CH(0)->start;
    ASSERT_TRUE(Click(page->ragrpSel->Item(1)));
    ASSERT_TRUE(ui_test::type_in_view(page->edMoveOffset, " 7 "));
    ASSERT_TRUE(Click(page->btnMoveLeft));
    EXPECT_EQ(wa->Get_Scope_Worker()->Get_CH(0)->start, a_start);
    EXPECT_EQ(cw->Get_CH(0)->start, c_start + 7);

    // "Close function": both windows work alone again.
    ASSERT_TRUE(Click(page->btnUnSink));
    EXPECT_TRUE(wa->bbRun->isEnabled());
    EXPECT_TRUE(wb->bbRun->isEnabled());
    EXPECT_TRUE(wb->tabSCPMDS->isEnabled());
    EXPECT_TRUE(wb->panWarn->isHidden());
    EXPECT_FALSE(wa->Is_MDS_Mode());
    EXPECT_FALSE(wb->Is_MDS_Mode());
    EXPECT_EQ(cw->nMDS_Role, MDS_ROLE_NONE);
    EXPECT_EQ(wb->Get_Time_Plot()->clrBK, wb->paBKclr->property("color").toInt());
}

TEST_F(MultiDeviceScope, ClosingTheMastersWindowReleasesTheClient)
{
    ASSERT_NO_FATAL_FAILURE(Anchor());
    ASSERT_TRUE(wb->Is_MDS_Mode());
    wa->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wa.isNull());
    // The client no longer refers to the page's coordinator, which went with the page.
    EXPECT_FALSE(wb->Is_MDS_Mode());
    EXPECT_TRUE(wb->bbRun->isEnabled());
    EXPECT_EQ(wb->Get_MDS_Scope_Worker(0), nullptr);
    ASSERT_TRUE(Front(wb));
    ASSERT_TRUE(ui_test::click_tool(wb->ToolBar1, wb->tbZoomIn));
    wb->DrawDSPData(DRAW_ALL);
}

TEST_F(MultiDeviceScope, ARefusedClientStartStartsNoMasterAndADeletedClientIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE(Anchor());
    // Device B off line: its window refuses the run, the master hears no run command.
    b.dev->Get_Comm()->CloseCom();
    a.drive.clear_log();
    ui.messages.clear();
    ASSERT_TRUE(Click(page->btnRun_MDS));
    EXPECT_FALSE(a.dev->Is_Comm_Scope_Running());
    EXPECT_EQ(Run_Command_Seq(a, 4), 0u);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Start failed! \n\nClient start scope failed!");

    // Device B deleted while anchored, and a new device given its number: the master
    // keeps working, its Close function touches nothing of the new device.
    const int number_b = b.dev->Get_Dev_No();
    Delete_Device(b);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wb.isNull());
    EXPECT_EQ(page->Coordinator().Get_Scope_Worker(1), nullptr);
    auto* c = new Device;
    c->Set_Dev_No(currentProject->Get_Max_Device_List_ID() + 1);
    EXPECT_EQ(c->Get_Dev_No(), number_b);
    currentProject->DevVector.push_back(c);
    added.push_back(c);
    ASSERT_TRUE(ui_test::click_tool(wa->ToolBar1, wa->tbZoomOut));
    wa->DrawDSPData(DRAW_ALL);
    ASSERT_TRUE(Click(page->btnUnSink));
    EXPECT_TRUE(wa->bbRun->isEnabled());
    EXPECT_FALSE(wa->Is_MDS_Mode());
    EXPECT_EQ(page->Coordinator().Get_Scope_Worker(1), nullptr);
}

TEST_F(MultiDeviceScope, DeviceBIsChosenByTheNumberInItsTitleAndRefusedWithoutOne)
{
    ASSERT_NO_FATAL_FAILURE(Open_Page());
    EXPECT_TRUE(wa->tabSCPMDS->isAncestorOf(page));

    // The operation panel before both windows are open goes back to the device panel.
    ASSERT_TRUE(ui_test::click_title_check(page->catePalOp));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Device A/B is not assigned!");
    EXPECT_TRUE(page->catePalOp->Is_Collapsed());
    EXPECT_FALSE(page->catePalSink->Is_Collapsed());

    // Texts without digits between "#" and "]": nothing is anchored.
    ASSERT_TRUE(Click(page->btnShowDeviceList));
    for (const char* junk : {"no number here", "[Device#] x", "[Device#0x] x"}) {
        SCOPED_TRACE(junk);
        ui.messages.clear();
        page->cbxDevList2->addItem(junk);   // a list entry no drive of the project gives
        ASSERT_TRUE(ui_test::choose_in_view(page->cbxDevList2, junk));
        ASSERT_TRUE(Click(page->btnOpenDeviceForm_B));
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"Device B is NULL!"}));
        EXPECT_FALSE(wa->Is_MDS_Mode());
        EXPECT_EQ(TScopeVel_F::Of_Device(b.dev), nullptr);
    }

    // Device B listed as number 03 is the project's device 3.
    b.dev->Set_Dev_No(3);
    ASSERT_TRUE(Click(page->btnShowDeviceList));
    ASSERT_EQ(page->cbxDevList2->count(), 1);
    EXPECT_NE(page->cbxDevList2->itemText(0).indexOf("#03]"), -1) << page->cbxDevList2->itemText(0).toStdString();
    ui.messages.clear();
    ASSERT_NO_FATAL_FAILURE(Open_B());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_FALSE(wb.isNull());
    EXPECT_TRUE(wb->Is_MDS_Mode());
    EXPECT_EQ(page->Coordinator().Get_Scope_Worker(1), wb->Get_Scope_Worker());
    ASSERT_TRUE(Click(page->btnUnSink));
    // The window closed goes before the person's next command.
    wb->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wb.isNull());

    // A project of one device: Device A listed, Device B's list empty, nothing to choose.
    Delete_Device(b);
    // The device panel folded away at the anchoring; the user opens it again.
    ASSERT_TRUE(page->catePalSink->Is_Collapsed());
    ASSERT_TRUE(ui_test::click_title_check(page->catePalSink));
    ASSERT_TRUE(Click(page->btnShowDeviceList));
    EXPECT_EQ(page->cbxDevList1->count(), 1);
    EXPECT_EQ(page->cbxDevList2->count(), 0);
    ui.messages.clear();
    ASSERT_TRUE(Click(page->btnOpenDeviceForm_B));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Device B is NULL!"}));
}

TEST_F(MultiDeviceScope, OneFileLoadsIntoBothAndTrimAndTheQuickFilesActOnEachDevice)
{
    ASSERT_NO_FATAL_FAILURE(Anchor());
    ASSERT_TRUE(Click(page->btnRun_MDS));
    ASSERT_TRUE(a.dev->Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(Wait_Samples(wa, 600));
    ASSERT_TRUE(Wait_Samples(wb, 600));
    ASSERT_TRUE(Click(page->btnStop_MDS));
    ASSERT_FALSE(a.dev->Is_Comm_Scope_Running());
    ASSERT_FALSE(b.dev->Is_Comm_Scope_Running());
    CSCOPE_WORKER* aw = wa->Get_Scope_Worker();
    CSCOPE_WORKER* bw = wb->Get_Scope_Worker();
    const fs::path dir = platform::AppPaths::user_dir() / "mds";
    fs::create_directories(dir);
    const std::string fa = (dir / "a.scp").string(), fb = (dir / "b.scp").string();
    {
        CScope_File_FV2001 f;
        ASSERT_TRUE(f.Save_As_Scp_File_FV2001(aw, fa)) << f.strLastErr;
        CScope_File_FV2001 g;
        ASSERT_TRUE(g.Save_As_Scp_File_FV2001(bw, fb)) << g.strLastErr;
    }
    const int32_t na = aw->Find_Base_CH()->DataQue->nCount.load();
    const int32_t nb = bw->Find_Base_CH()->DataQue->nCount.load();
    ASSERT_NE(na, nb);   // two captures of their own

    // "file..." with no device chosen loads the one file into both windows.
    EXPECT_EQ(page->ragrpSel->ItemIndex(), -1);
    {
        testsupport::Scripted_Prompt prompt;
        prompt.expect_open_file(QString::fromStdString(fa));
        ASSERT_TRUE(Click(page->btnMDS_File));
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(aw->Find_Base_CH()->DataQue->nCount.load(), na);
    EXPECT_EQ(bw->Find_Base_CH()->DataQue->nCount.load(), na);

    // Trim cuts every device at its own view start.
    aw->Find_Base_CH()->start = 100;
    bw->Find_Base_CH()->start = 40;
    ASSERT_TRUE(Click(page->btnTrimFront));
    EXPECT_EQ(aw->Find_Base_CH()->DataQue->nCount.load(), na - 100);
    EXPECT_EQ(bw->Find_Base_CH()->DataQue->nCount.load(), na - 40);

    // The engineering "quick" files come from the settings, one per device.
    app_ini.WriteString("Scope", "MDS_Quick_File_X", fb);
    app_ini.WriteString("Scope", "MDS_Quick_File_Y", fa);
    ASSERT_TRUE(Click(page->Button1));
    EXPECT_EQ(aw->Find_Base_CH()->DataQue->nCount.load(), nb);
    EXPECT_EQ(bw->Find_Base_CH()->DataQue->nCount.load(), na);
    // The master's frames then carry the client colour set.
    ASSERT_NE(wa->Frame_Of_CH(0), nullptr);
    EXPECT_EQ(wa->Frame_Of_CH(0)->CH_Color(), Mds_Color(8));
}

} // namespace
