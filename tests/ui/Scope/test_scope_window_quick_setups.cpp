// The scope window's quick setups against the simulated Vel drive on its streaming serial
// link: the box lists the shipped system setups and the user's, a chosen setup sets the
// channels that the next run writes to the drive, and the buttons add (asking again for a
// duplicate name or one that is no plain file name), update, delete and import. Opening
// scope files: the channels keep their colours, a damaged file leaves the queues empty.
#include "tests/ui/App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scopequicksetup.h"
#include "Scope/CScope_File_FV2001.h"
#include "stream/CQueue_Short.h"
#include "app/IniCfg.h"
#include "device/Device.h"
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
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/support/As_User.h"
#include "main/Built_In_Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <filesystem>

namespace scope_quick_setup_window_test {

namespace fs = std::filesystem;
// The same number goes to the connect in SetUp and to unregister_port_path in TearDown; if the two
// differed, the path of a stopped drive would stay registered for later tests.
constexpr int kQsPort = 975;

// The environment variable wins over the path built in at compile time. A variable that is set but
// empty counts as not set, so the result never becomes an empty path.
fs::path qs_source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

// The user typing one answer after another into the name question, then Cancel.
class Typing_Ui : public testsupport::Recording_Ui {
public:
    // The base class is called first so that a question ending in Cancel is recorded too; its
    // return value is dropped. With no answer left this returns 2 for Cancel and leaves result as
    // the base call left it, which also ends a caller that keeps asking. Otherwise the front
    // answer is used up and 1 is returned.
    int input_text(const std::string& prompt, const std::string& initial, bool secret, std::string& result) override
    {
        Recording_Ui::input_text(prompt, initial, secret, result);
        if (answers.empty()) return 2;
        result = answers.front();
        answers.pop_front();
        return 1;
    }
    // Used from the front, one for each question. An empty string in here is still an answer, the
    // user confirming an empty name, and differs from an empty queue, which means Cancel.
    std::deque<std::string> answers;
};

// Runs the real scope window against a simulated drive. SetUp must place the data files and swap
// the global settings before the window opens, because the tests expect the box to be filled
// already. The helpers act on w as a user would and read back what the drive was sent.
class ScopeQuickSetups : public App_Fixture {
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so the macro is needed to stop
        // this SetUp when the base one fails.
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        // The boxes and the name question go to the typing user.
        platform::set_ui(&ui);
        const fs::path prog = platform::AppPaths::program_dir();
        fs::create_directories(prog / "Data" / "ScopeMonItems");
        for (const char* f : {"Scope.xml", "Scope_Kip.xml", "Scope_Dov_L.xml"})
            fs::copy_file(qs_source_dir() / "data" / "Data" / "ScopeMonItems" / f, prog / "Data" / "ScopeMonItems" / f,
                          fs::copy_options::overwrite_existing);
        fs::copy(qs_source_dir() / "data" / "Data" / "ScopeQuickSetup", prog / "Data" / "ScopeQuickSetup",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy(qs_source_dir() / "data" / "icons", prog / "icons",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Written before the window opens, so the first test finds "Mine" in the box without a
        // reload. CH9 is there on purpose, as a channel the worker does not have.
        testsupport::write_bytes(ScopeQuickSetupList::User_Folder() / "mine.xml",
                                 "<OrvaneKvrScopeQuickSetup><UserQuickSetup><Setup Name=\"Mine\" SampleRate=\"8K\">"
                                 "<CH Name=\"CH1\" MonitorValue=\"2\" Is32bits=\"False\"/><CH Name=\"CH9\" MonitorValue=\"1\"/>"
                                 "</Setup></UserQuickSetup></OrvaneKvrScopeQuickSetup>");
        // These sets are shared by the whole process. They are dropped here so that nothing kept
        // from an earlier test stands in for the files just copied, and dropped again in TearDown
        // for the next test.
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        // The global pointer is kept for TearDown to put back. app_ini is a member of this
        // fixture, so a pointer left on it would dangle after the test.
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        {
            // The lock covers the filling of the simulated drive's tables and is released at the
            // end of this block, before the drive is started.
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kQsPort, drive.path()));
        dev.SetDevInf(dev.DevInf);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
        ASSERT_NO_FATAL_FAILURE(ui_test::Put_Device_On_Main_Window(dev));
        ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
        // Requests sent while connecting and opening the window are dropped here, so writes_to
        // counts only what the test itself causes.
        drive.clear_log();
    }
    // GoogleTest calls this even when SetUp stopped half way, hence the checks on w, the link and
    // scope. The order runs from user to used: the run is stopped, the windows go, the link is
    // released, and only then does the drive stop.
    void TearDown() override
    {
        if (w && dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        if (w) w->close();
        registry.Close_All();
        // close() may leave a window waiting for its deferred deletion. Delivering those events
        // now destroys it while the device and its link still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The receiver is taken off before FreeComm, so the link has no target left when it is
        // freed.
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kQsPort);
        ui_test::Take_Device_Off_Main_Window(dev);
        IniCfg::pAppIni = program_ini;
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }
    // The texts in box order, including the "<Quick Setup>" entry at index 0, which is no setup.
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < w->cmbQuickSetup->count(); ++i) out << w->cmbQuickSetup->itemText(i);
        return out;
    }
    // The assertion in here returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The same holds for click.
    void choose(const QString& text)
    {
        ASSERT_TRUE(ui_test::choose_in_view(w->cmbQuickSetup, text));
    }
    void click(QWidget* b) { ASSERT_TRUE(ui_test::click_in_view(b)); }
    int reg_of(int group, int index) const { return dev.Get_Para_Addr(0, group, index).reg; }
    // Goes through the drive's log in order and keeps the writes to the given registers as pairs
    // of register and value. Repeated writes stay in the result, so its size also shows a register
    // written twice. Requests that do not decode as a write are skipped.
    std::vector<std::pair<int, int32_t>> writes_to(const std::vector<int>& regs)
    {
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& r : drive.requests())
            if (const auto x = worker_rig::write_of(r))
                if (std::find(regs.begin(), regs.end(), x->reg) != regs.end()) out.emplace_back(x->reg, x->value);
        return out;
    }

    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    Typing_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    // Members are destroyed in reverse order: the registry, which refers to the device, goes
    // before it, and the drive declared above outlives both.
    Device dev;
    Qt_Form_Registry registry{dev};
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    // Becomes null by itself when the window is destroyed, so TearDown can test it even if the
    // window has already gone.
    QPointer<TScopeVel_F> w;
};

TEST_F(ScopeQuickSetups, AChosenSetupSetsTheChannelsTheRunWrites)
{
    // The placeholder comes first, then the system setups, then the user's, so "Mine" stands last
    // although it sorts before the others.
    EXPECT_EQ(entries(), (QStringList{"<Quick Setup>", "Bus voltage", "Position loop", "Speed loop", "Mine"}));
    EXPECT_FALSE(w->btnUpdateQuickSetup->isEnabled());
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();

    // A system setup at 10K: scope type 503, the first rate, no editing.
    ASSERT_NO_FATAL_FAILURE(choose("Speed loop"));
    EXPECT_EQ(worker->Get_CH(0)->Get_MonCmd(), 7);
    EXPECT_TRUE(worker->Get_CH(0)->Is_32bit());
    EXPECT_EQ(worker->Get_CH(1)->Get_MonCmd(), 11);
    EXPECT_EQ(w->cmbSampleRate->currentIndex(), 0);
    EXPECT_FALSE(w->btnUpdateQuickSetup->isEnabled());
    EXPECT_FALSE(w->btnDeleteQuickSetup->isEnabled());
    // The button toggles: this click starts the run and the next one on it stops it.
    ASSERT_NO_FATAL_FAILURE(click(w->bbRun));
    // The check for an empty list matters because a run can fail to start without a message, and
    // back() on an empty vector is undefined.
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    // The log was last cleared at the end of SetUp, so a count of two also shows that choosing the
    // setup wrote neither register; the run did, once each, CH1 first.
    const auto sel = writes_to({reg_of(0, 4), reg_of(0, 6)});
    ASSERT_EQ(sel.size(), 2u);
    // The drive gets the worker's nMonCmdRipe value, so the comparison is with that and not with
    // the item codes 7 and 11.
    EXPECT_EQ(sel[0].second, worker->Get_CH(0)->nMonCmdRipe);
    EXPECT_EQ(sel[1].second, worker->Get_CH(1)->nMonCmdRipe);
    // While the stream runs a choice changes nothing.
    ASSERT_NO_FATAL_FAILURE(choose("Bus voltage"));
    EXPECT_EQ(worker->Get_CH(0)->Get_MonCmd(), 7);
    ASSERT_NO_FATAL_FAILURE(click(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());

    // A user setup at "8K" (scope type 501, the first rate); its channel 9 the worker does
    // not have is skipped; Update and Delete open.
    ASSERT_NO_FATAL_FAILURE(choose("Mine"));
    EXPECT_EQ(worker->Get_CH(0)->Get_MonCmd(), 2);
    // "Speed loop" left this channel at 32 bits, so the check proves that Is32bits="False" is
    // applied and not just left alone.
    EXPECT_FALSE(worker->Get_CH(0)->Is_32bit());
    EXPECT_EQ(w->cmbSampleRate->currentIndex(), 0);
    EXPECT_TRUE(w->btnUpdateQuickSetup->isEnabled());
    EXPECT_TRUE(w->btnDeleteQuickSetup->isEnabled());
}

TEST_F(ScopeQuickSetups, AddAsksAgainUpdateAndDeleteWriteTheUserFolder)
{
    const fs::path user = ScopeQuickSetupList::User_Folder();
    // Where the answer "../x" would land if it were joined to the user folder unchecked.
    const std::string outside = (user.parent_path() / "x.xml").string();
    // The empty answer is asked again without a message, "Speed loop" gives the duplicate message,
    // and the next three give the file name message. "speed loop" is accepted, so the duplicate
    // check tells upper from lower case. That makes four messages for six answers.
    ui.answers = {"", "Speed loop", "../x", "a/b", "x\x01", "speed loop"};
    ASSERT_NO_FATAL_FAILURE(click(w->btnNewQuickSetup));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"The name is duplicate. Please input another name.",
                                                     "The name can't be used as a file name.",
                                                     "The name can't be used as a file name.",
                                                     "The name can't be used as a file name."}));
    EXPECT_FALSE(fs::exists(outside));
    ASSERT_TRUE(fs::exists(user / "speed loop.xml"));
    EXPECT_EQ(w->cmbQuickSetup->currentText(), "speed loop");
    EXPECT_TRUE(w->btnUpdateQuickSetup->isEnabled());
    {
        // The tag gives a list with nothing loaded, so the count of one below is that of the file
        // alone.
        ScopeQuickSetupList l{ScopeQuickSetupList::Empty_Tag{}};
        l.Load_File(user / "speed loop.xml");
        ASSERT_EQ(l.Count(), 1u);
        EXPECT_EQ(l.Item(0)->channels.size(), size_t(w->Get_Scope_Worker()->Get_CH_Count()));
        EXPECT_EQ(l.Item(0)->sampleRate, w->cmbSampleRate->currentText().toStdString());
    }

    // Update takes the frames as they are now.
    w->Get_Scope_Worker()->Setup_CH_Setting(0, -1, 0, 11, false, false);
    // Update reads the frames, not the worker. Without this call the frames would still show the
    // old item and the file would not get 11.
    w->UI_Show_Scope_Settings();
    ASSERT_NO_FATAL_FAILURE(click(w->btnUpdateQuickSetup));
    {
        ScopeQuickSetupList l{ScopeQuickSetupList::Empty_Tag{}};
        l.Load_File(user / "speed loop.xml");
        // Still one setup: Update replaces the entry in the file and does not append a second.
        ASSERT_EQ(l.Count(), 1u);
        EXPECT_EQ(l.Item(0)->channels[0].monitorValue, 11);
    }
    EXPECT_EQ(w->cmbQuickSetup->currentText(), "speed loop");

    // Delete asks nothing and removes the file.
    ASSERT_NO_FATAL_FAILURE(click(w->btnDeleteQuickSetup));
    EXPECT_FALSE(fs::exists(user / "speed loop.xml"));
    // contains() compares case by default, so the system setup "Speed loop", still listed, does
    // not match.
    EXPECT_FALSE(entries().contains("speed loop"));
}

TEST_F(ScopeQuickSetups, ImportRefusesWhatIsNoXmlAndReloadsTheList)
{
    const fs::path src = platform::AppPaths::user_dir() / "to_import";
    testsupport::write_bytes(src / "broken.xml", "not xml at all <");
    testsupport::write_bytes(src / "extra.xml", "<OrvaneKvrScopeQuickSetup><UserQuickSetup><Setup Name=\"Extra\"/>"
                                                "</UserQuickSetup></OrvaneKvrScopeQuickSetup>");
    testsupport::Scripted_Prompt prompt;
    // The answer is queued before the click, because the click itself opens the file dialog and
    // needs it at once.
    prompt.expect_open_file(QString::fromStdString((src / "broken.xml").string()));
    ASSERT_NO_FATAL_FAILURE(click(w->btImportSetup));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Import failed!"}));
    EXPECT_FALSE(fs::exists(ScopeQuickSetupList::User_Folder() / "broken.xml"));
    prompt.expect_open_file(QString::fromStdString((src / "extra.xml").string()));
    ASSERT_NO_FATAL_FAILURE(click(w->btImportSetup));
    // Still the one message of the refused file: a successful import says nothing.
    EXPECT_EQ(ui.messages.size(), 1u);
    // The box shows the Name from inside the XML, "Extra", while the file keeps its own name,
    // extra.xml. A setup without channels or a rate is listed too.
    EXPECT_TRUE(entries().contains("Extra"));
    EXPECT_TRUE(fs::exists(ScopeQuickSetupList::User_Folder() / "extra.xml"));
}

// A file opened keeps the channels' colours; a damaged one that cannot be read leaves the
// capture shown before it as it was.
TEST_F(ScopeQuickSetups, OpenKeepsColoursAndADamagedFileLeavesTheCaptureShown)
{
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();
    // A capture from the drive (a safety net of some seconds, never a measured time).
    ASSERT_NO_FATAL_FAILURE(click(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    // At most 2000 pauses of 5 ms, so roughly 10 s, left as soon as 300 samples are there. Events
    // are processed in each turn because the test occupies the thread the window runs on.
    for (int k = 0; k < 2000 && w->Got_Data_Size() < 300; ++k) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NO_FATAL_FAILURE(click(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(worker->Get_CH(0)->Is_Data_Exist());
    const fs::path dir = platform::AppPaths::user_dir() / "scp";
    fs::create_directories(dir);
    const std::string good = (dir / "good.scp").string();
    {
        CScope_File_FV2001 f;
        ASSERT_TRUE(f.Save_As_Scp_File_FV2001(worker, good)) << f.strLastErr;
    }
    const std::string bytes = testsupport::read_bytes(good);
    // Drops the last tenth: of 1000 bytes 900 stay, so the start of the file is intact.
    // Multiplying before dividing matters, as 9 / 10 in integers is 0.
    testsupport::write_bytes(dir / "damaged.scp", bytes.substr(0, bytes.size() * 9 / 10));
    // Set after good.scp was saved, so colours taken over from the file would show up as a
    // difference below.
    worker->Get_CH(0)->nColor = 0x123456;
    worker->Get_CH(1)->nColor = 0x654321;
    // Cleared so that the data found after opening must have come from the file and not from the
    // run.
    w->Clear_Scope(false);

    testsupport::Scripted_Prompt prompt;
    prompt.expect_open_file(QString::fromStdString(good));
    ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbOpen));
    // front() is reached only when the check fails, which means there is a message to show.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(worker->Get_CH(0)->Is_Data_Exist());
    EXPECT_EQ(worker->Get_CH(0)->nColor, 0x123456);
    EXPECT_EQ(worker->Get_CH(1)->nColor, 0x654321);
    EXPECT_NE(w->windowTitle().toStdString().find(" : " + good), std::string::npos);

    // The sample count of each channel after the good file, to be compared once the damaged one
    // has been refused.
    std::vector<int64_t> held;
    for (int i = 0; i < worker->Get_CH_Count(); ++i) held.push_back(worker->Get_CH(i)->DataQue->nCount.load());
    const QString caption = w->windowTitle();
    QString main, detail;
    // Two answers in the order they are needed: the file dialog, then the error dialog, whose
    // texts end up in main and detail.
    prompt.expect_open_file(QString::fromStdString((dir / "damaged.scp").string()));
    prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbOpen));
    EXPECT_EQ(main, "Load Scope Data File Error !");
    EXPECT_TRUE(detail.startsWith("Loading SCP FV2001 failed! :")) << detail.toStdString();
    for (int i = 0; i < worker->Get_CH_Count(); ++i) EXPECT_EQ(worker->Get_CH(i)->DataQue->nCount.load(), held[size_t(i)]) << i;
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(worker->Get_CH(0)->nColor, 0x123456);
}

// The older-version save: a 0x1002 file whose header carries the "CVT" prefix, an
// existing file replaced only after Yes; the save-preference tick writes its setting.
TEST_F(ScopeQuickSetups, OlderVersionSaveAndTheSavePreferenceTick)
{
    const fs::path dir = platform::AppPaths::user_dir() / "fv1";
    fs::create_directories(dir);
    const std::string name = (dir / "old.scp").string();
    // Known content, so that any write before the user has said Yes would be noticed.
    testsupport::write_bytes(name, "keep");
    testsupport::Scripted_Prompt prompt;
    prompt.expect_save_file(QString::fromStdString(name));
    prompt.expect_message(QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(click(w->btSaveFV1));
    EXPECT_EQ(testsupport::read_bytes(name), "keep");
    EXPECT_TRUE(ui.messages.empty());

    prompt.expect_save_file(QString::fromStdString(name));
    prompt.expect_message(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(click(w->btSaveFV1));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"}));
    const std::string bytes = testsupport::read_bytes(name);
    ASSERT_GE(bytes.size(), 4u);
    // The low byte comes first: 0x30 and 0x66 give 0x30 | 0x66 << 8 = 0x6630. The casts keep a
    // byte of 0x80 or more from being sign-extended where char is signed.
    EXPECT_EQ(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8, 0x6630);
    EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, 0x1002);
    EXPECT_NE(bytes.find("CVT"), std::string::npos);

    for (const bool tick : {false, true}) {
        // The tick clicked into its state, from the other.
        if (w->cbScopeSaveOptionFlag->isChecked() == tick) {
            // A tick already in the wanted state is first clicked away from it, so that the step
            // below is a real change and has to write the setting.
            ASSERT_NO_FATAL_FAILURE(click(w->cbScopeSaveOptionFlag));
        }
        ASSERT_TRUE(ui_test::tick_in_view(w->cbScopeSaveOptionFlag, tick));
        // A second object on the same path reads what was stored, not what app_ini holds. The
        // default of -1 tells a missing entry from a stored 0.
        platform::IniFile back{platform::AppPaths::user_dir() / "APP.ini"};
        EXPECT_EQ(back.ReadInteger("ScopePVel", "AskScopeSaveOption", -1), tick ? 1 : 0);
    }
}

} // namespace scope_quick_setup_window_test
