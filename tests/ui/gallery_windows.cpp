// The window gallery: the program's windows opened one by one as a person opens them (the
// main window and the windows of its menus, then every node of the project tree of a Vel
// drive on the drive's USB link and of a Kip drive with its modules on Modbus/TCP, both the
// simulated drive), and every dialog one of them raises on the way, every step of the
// auto-tuning wizard among them. (The Burn menu's items start programs of their own:
// nothing to picture here.) The program runs on a copy of its folder as the build lays it,
// and reads the drive where a person reads it (the parameters through the editor's load
// question). Each picture is taken once the program's work has ended (the reads answered,
// their results posted and shown); the whole screen, its windows stacked as a window system
// stacks them (tests/ui/Gallery_Screen.h), is saved to <gallery folder>/<window>.png
// (VADOZ_GALLERY_DIR, else build/gallery/<width>x<height>; a second picture of a name as
// <window>-2.png) and checked by machine (tests/ui/Gallery_Checks.h, and what the windows
// draw themselves, tests/ui/Gallery_Reading.h); one verdict line per picture is printed
// (tests/ui/Gallery_Verdict.h), "gallery: <window> <size>: ok" or its faults. Any fault
// fails, and so does a box the step opened or an error line it wrote to the log pane, except
// what the tables below expect of a window.
// The screen is the offscreen display's, sized by VADOZ_SCREEN (default 1600x1000):
// `make gallery` runs the program at 1600 x 1000 and at 1366 x 768. Look at the pictures:
// the machine does not see a curve drawn over its legend.
#include "Gallery_Fixture.h"

#include "main/TAlarm_f.h"
#include "tests/sim/Sim_Alarm.h"

TEST_F(Gallery, MainWindow)
{
    picture("Main window", {Main_F});
}

// The Vel's tree in two halves and the scope's panes with the tuning run's stop, each part
// on a drive of its own connected as a person connects it, so that the parts run side by
// side.
TEST_F(Gallery, VelOnTheUsbLinkFirstHalfOfTheTree)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    dialog_acts_["GainAutoTuning_F"] = [this](QDialog& d) { walk_tuning_wizard(static_cast<TGainAutoTuning_F&>(d)); };
    walk_tree(dev, "Vel", 0, 2);
}

TEST_F(Gallery, VelOnTheUsbLinkSecondHalfOfTheTree)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    dialog_acts_["GainAutoTuning_F"] = [this](QDialog& d) { walk_tuning_wizard(static_cast<TGainAutoTuning_F&>(d)); };
    walk_tree(dev, "Vel", 1, 2);
}

TEST_F(Gallery, VelOnTheUsbLinkScopePanesAndTheTuningStop)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    picture_scope_panes_and_tuning_stop(dev, "Vel");
}

// The main window's menus and the tool windows and dialogs they open, the developer
// options unlocked as a developer unlocks them (their key, their code).
TEST_F(Gallery, MainWindowMenusAndTools)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    dev->SW_TOOL_MAIN_GOD = true;
    dialog_acts_["MainGod_F"] = [](QDialog& dlg) {
        auto& god = static_cast<TMainGod_F&>(dlg);
        ASSERT_TRUE(as_user::type_into(god.edPWLock, "4719"));
        ASSERT_TRUE(as_user::click(god.Button2));
        ASSERT_TRUE(as_user::tick(god.cbCoggingTable));
        ASSERT_TRUE(as_user::click(god.BitBtn2));
    };
    struct Step {
        const char* window;
        std::function<bool()> act;
    };
    const std::vector<Step> steps = {
        {"Add New Device", [] { return as_user::menu(Main_F, "File", "Add New Device"); }},
        {"Search Device", [] { return as_user::menu(Main_F, "File", "Search Device"); }},
        {"About", [] { return as_user::menu(Main_F, "Help", "About..."); }},
        {"Developer options", [] { return as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier); }},
        {"Cogging Table", [] { return as_user::menu(Main_F, "VUZerod", "Cogging Table"); }},
    };
    for (const Step& step : steps)
        if (!open_and_picture(step.window, step.act) && !HasFailure()) verdict(step.window, {"no window opened"});
}

// The Kip's tree in two halves, each on the drive connected anew.
TEST_F(Gallery, KipWithModulesOnModbusTcpFirstHalfOfTheTree)
{
    Device* dev = Kip_On_Line();
    ASSERT_NE(dev, nullptr);
    walk_tree(dev, "Kip", 0, 2);
}

TEST_F(Gallery, KipWithModulesOnModbusTcpSecondHalfOfTheTree)
{
    Device* dev = Kip_On_Line();
    ASSERT_NE(dev, nullptr);
    walk_tree(dev, "Kip", 1, 2);
}

// The Vel drive in alarm, as vadoz_drive_sim --alarm holds one: the status panel's alarm
// text in white on red beside the servo the alarm switched off, the alarm window opened
// from the tree, and the window and the panel once its reset has cleared the alarm.
TEST_F(Gallery, VelInAlarmItsAlarmWindowAndItsReset)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    {
        std::lock_guard lk(vel_.lock());
        sim::hold_alarm(vel_.model(), 1, 0x22);
    }
    const QLabel* alarm = ProjectTree_F->stAlarmStatus;
    const QLabel* servo = ProjectTree_F->stServoOnStatus;
    ASSERT_TRUE(as_user::wait_until([&] { return alarm->text() == "Alarm : AL022" && servo->text() == "Servo Off"; }, 5000))
        << "the status scan: " << alarm->text().toStdString() << ", " << servo->text().toStdString();
    // The main window alone, as the person sees it once the connect's windows are closed.
    for (QWidget* w : shown_windows())
        if (w != Main_F && w != ProjectTree_F) w->close();
    settle_for(50);
    judge_unpictured(current_ + "-after its picture");
    current_ = "Vel in alarm-Main window";
    picture(current_, {Main_F});
    const std::vector<QString> node = node_path(dev, "Alarm Information");
    ASSERT_FALSE(node.empty());
    EXPECT_TRUE(open_and_picture("Vel in alarm-Alarm Information", [&] { return click_path(node); }));
    EXPECT_TRUE(open_and_picture("Vel in alarm-Alarm Information-its reset", [&] {
        if (!click_path(node)) return false;
        TAlarm_f* w = TAlarm_f::Of_Device(dev);
        return w && as_user::wait_until([&] { return w->isVisible(); }) && as_user::click(w->btAlarmReset) &&
               as_user::wait_until([&] { return alarm->text() == "Alarm: 0"; }, 5000);
    }));
}

namespace {

// The gallery run as one program with the given filter and keep setting; its output.
std::string Run_Gallery(const std::filesystem::path& dir, const QString& filter, bool keep)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VADOZ_GALLERY_DIR", QString::fromStdString(dir.string()));
    env.remove("VADOZ_GALLERY_KEEP");
    if (keep) env.insert("VADOZ_GALLERY_KEEP", "1");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    EXPECT_TRUE(run.waitForStarted());
    EXPECT_TRUE(run.waitForFinished(120000));   // a safety net: the runs take seconds
    const std::string output = run.readAll().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(run.exitCode(), 0) << output;
    return output;
}

} // namespace

// A run keeps the picture of every window it opened, whichever of its tests opened it, and
// only those: two of the gallery's tests run as one program, into a folder that holds a
// picture of an earlier run. Split into a program per part (as CTest runs it, the folder
// emptied by its setup step), each part keeps what the parts before it pictured.
TEST(GalleryRun, KeepsThePicturesOfEveryTestOfTheRunAndNoneOfAnEarlierOne)
{
    {
        const testsupport::Temp_Dir dir;
        testsupport::write_bytes(dir / "Stale_window.png", "an earlier run's picture");
        Run_Gallery(dir.path(), "Gallery.VerdictFailsAWindowThatOpensAnErrorBoxOrWritesAnErrorLine:Gallery.MainWindow", false);
        EXPECT_TRUE(std::filesystem::exists(dir / "verdict_tests" / "Test_window-quiet.png")) << "the first test's picture";
        EXPECT_TRUE(std::filesystem::exists(dir / "Main_window.png")) << "the second test's picture";
        EXPECT_FALSE(std::filesystem::exists(dir / "Stale_window.png"));
    }
    const testsupport::Temp_Dir dir;
    Run_Gallery(dir.path(), "Gallery.VerdictFailsAWindowThatOpensAnErrorBoxOrWritesAnErrorLine", true);
    Run_Gallery(dir.path(), "Gallery.MainWindow", true);
    EXPECT_TRUE(std::filesystem::exists(dir / "verdict_tests" / "Test_window-quiet.png")) << "the first part's picture";
    EXPECT_TRUE(std::filesystem::exists(dir / "Main_window.png")) << "the second part's picture";
}

// Each verdict has a picture of its own: a window pictured twice in a run, here by two
// parts that keep the folder, keeps both pictures, each under the name its verdict gives.
TEST(GalleryRun, TwoPicturesOfOneWindowKeepANameEach)
{
    const testsupport::Temp_Dir dir;
    const std::string first = Run_Gallery(dir.path(), "Gallery.MainWindow", true);
    const std::string second = Run_Gallery(dir.path(), "Gallery.MainWindow", true);
    EXPECT_TRUE(std::filesystem::exists(dir / "Main_window.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Main_window-2.png"));
    EXPECT_NE(first.find("gallery: Main window "), std::string::npos) << first;
    EXPECT_NE(second.find("gallery: Main window-2 "), std::string::npos) << second;
}

// CTest runs the gallery's parts by the names its build file lists (VADOZ_GALLERY_PARTS):
// a gallery test that the list leaves out would picture nothing in any run.
TEST(GalleryRun, EveryGalleryTestIsAPartThatCTestRuns)
{
    const char* listed = std::getenv("VADOZ_GALLERY_PARTS");
    if (!listed)
        GTEST_SKIP() << "the program runs outside CTest: the list of parts (VADOZ_GALLERY_PARTS) comes with the "
                        "build file's CTest entry";
    std::set<std::string> parts;
    std::stringstream in(listed);
    for (std::string p; std::getline(in, p, ',');)
        if (!p.empty()) parts.insert(p);
    std::set<std::string> tests;
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(i);
        if (std::string(suite.name()) != "Gallery") continue;
        for (int j = 0; j < suite.total_test_count(); ++j) tests.insert(suite.GetTestInfo(j)->name());
    }
    EXPECT_EQ(parts, tests);
}
