// The main window on a laptop's display of 1,366 x 768: maximised, its frame fits the
// screen, and neither the status bar's panels nor the project tree's status panel, the
// tool bars or the work area are cut, before a device is selected and with an on-line
// device selected. A display is fixed for the life of a
// process, so on any other display the test runs itself again in a process whose
// offscreen display has that size, and passes when that run passes.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TDevice_Status_Frame_F.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/support/Peer_Process.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <filesystem>
#include <string>

namespace {

const QSize kLaptop(1366, 768);

// The part of a widget the screen shows: its own area within every one of its parents,
// its window and the screen, in window coordinates.
QRect shown_part(QWidget* w)
{
    QWidget* window = w->window();
    QRect part(w->mapTo(window, QPoint(0, 0)), w->size());
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        part &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    const QRect screen = window->screen()->geometry();
    return part & window->rect() & QRect(window->mapFromGlobal(screen.topLeft()), screen.size());
}

// The shown widgets among `widgets` that their window does not show whole.
std::string cut(const std::vector<QWidget*>& widgets)
{
    std::string out;
    for (QWidget* w : widgets) {
        if (!w || !w->isVisible()) continue;
        const QRect part = shown_part(w);
        if (part.size() != w->size())
            out += w->metaObject()->className() + std::string(" ") + w->objectName().toStdString() + ": " +
                   std::to_string(part.width()) + "x" + std::to_string(part.height()) + " of " +
                   std::to_string(w->width()) + "x" + std::to_string(w->height()) + "\n";
    }
    return out;
}

class MainWindowOnALaptop : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog / "icons",
                              std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);   // the test refreshes the panel itself
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(935);
        App_Fixture::TearDown();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void Expect_Fits(const char* when)
    {
        SCOPED_TRACE(when);
        settle();
        TMain_F& w = *Main_F;
        const QRect screen = w.screen()->availableGeometry();
        EXPECT_TRUE(w.isMaximized());
        EXPECT_LE(w.minimumSizeHint().width(), screen.width());
        EXPECT_LE(w.minimumSizeHint().height(), screen.height());
        const QRect frame = w.frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        // The status bar with its six panels, the tool bars, the project tree's status
        // panel and the work area, each shown whole.
        std::vector<QWidget*> parts = {w.StatusBarApp, w.panelHead, w.pal_Head, w.CoolBar_Quick, w.ToolBar_Quick,
                                       w.centralWidget(), w.MdiArea};
        for (QLabel* p : w.StatusPanel) parts.push_back(p);
        ASSERT_NE(ProjectTree_F, nullptr);
        ASSERT_TRUE(ProjectTree_F->isVisible());
        parts.push_back(ProjectTree_F);
        parts.push_back(ProjectTree_F->palStatus);
        for (QWidget* c : ProjectTree_F->palStatus->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c != ProjectTree_F->Device_Status_Frame_F1) parts.push_back(c);
        EXPECT_EQ(cut(parts), "");
        // The status frame lies across the panel's whole width.
        const QRect status_frame = shown_part(ProjectTree_F->Device_Status_Frame_F1);
        EXPECT_EQ(status_frame.width(), ProjectTree_F->Device_Status_Frame_F1->width());
    }

    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
};

} // namespace

TEST_F(MainWindowOnALaptop, TheMaximisedWindowFitsAndItsStatusPanelShowsWhole)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    if (screen->geometry().size() != kLaptop) {
        testsupport::Temp_Dir dir;
        const std::string config = (dir / "screens.json").string();
        testsupport::write_bytes(config, "{\"screens\":[{\"name\":\"laptop\",\"x\":0,\"y\":0,\"width\":" +
                                             std::to_string(kLaptop.width()) + ",\"height\":" +
                                             std::to_string(kLaptop.height()) +
                                             ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
        const ::testing::TestInfo* me = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter = std::string("--gtest_filter=") + me->test_suite_name() + "." + me->name();
        testsupport::Peer_Process run({std::filesystem::read_symlink("/proc/self/exe").string(), filter}, {},
                                      {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config},
                                       {"QT_SCALE_FACTOR", ""},
                                       {"QT_SCREEN_SCALE_FACTORS", ""},
                                       {"QT_FONT_DPI", ""}});
        ASSERT_TRUE(run.started());
        const auto ended = run.wait_end();
        ASSERT_TRUE(ended) << ended.message();
        EXPECT_TRUE(WIFEXITED(run.status()) && WEXITSTATUS(run.status()) == 0) << run.describe() << "\n"
                                                                               << run.out_text();
        EXPECT_NE(run.out_text().find("[  PASSED  ] 1 test"), std::string::npos) << run.out_text();
        return;
    }

    TMain_F& w = *Main_F;
    w.show();   // maximised, as the start-up shows it
    Expect_Fits("at start");

    // An on-line device selected: the head names it, the status panel shows its state.
    ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &cmds, 935));
    Device* dev = ui_test::New_Vel_Device(935);
    dev->Set_Dev_No(1);
    currentProject->DevVector.push_back(dev);
    ProjectTree_F->ReconstructTreeView();
    selectedDevice = dev;
    w.UpdateToolBarStatus();   // as a change of the selected device does
    ASSERT_TRUE(as_user::click(w.imgOnOff));
    ASSERT_TRUE(dev->Get_Comm() && dev->Get_Comm()->Is_Open()) << dev->Get_Last_Error();
    w.UpdateToolBarStatus();
    w.Timer_Status_ScanTimer();
    Expect_Fits("with an on-line device selected");
}
