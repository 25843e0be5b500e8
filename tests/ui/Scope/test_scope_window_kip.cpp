// The scope window on a Kip drive over the loopback stream link: the frames' data types
// and axes, the HLLT run with its upload, the used-channel list, and what each monitor
// type shows in a frame.
#include "tests/ui/Scope_Window_Test_Fixture.h"
#include "main/Built_In_Forms.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_window_kip {

namespace {
using namespace scope_window_test;


// A Kip drive on the loopback stream link (type 10): its frames take a data type and an
// axis number, its settings live under "ScopePKip", and its run takes the HLLT path.
class ScopeWindowKip : public App_Fixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        // The boxes and the message pane are recorded.
        platform::set_ui(&ui);
        ui_test::Copy_Scope_Window_Data(source_dir());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), sim::Profile::Kip, 1);
        }
        ASSERT_TRUE(drive.start());
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        DEV_INF kip;
        kip.Set_Dev_ID(3, 18, 0);
        dev.SetDevInf(kip);
        dev.ComInf.nCOMM_Type = 10;
        dev.ComInf.tcp_ip = "127.0.0.1";
        dev.ComInf.nPort = drive.port();
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        ASSERT_NO_FATAL_FAILURE(ui_test::Put_Device_On_Main_Window(dev));
    }
    void TearDown() override
    {
        if (w) w->close();
        registry.Close_All();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        ui_test::Take_Device_Off_Main_Window(dev);
        IniCfg::pAppIni = program_ini;
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }
    // The drive's FTP service (pyftpdlib on loopback, anonymous logon) serving root, the
    // settings pointing at it, and the scope window opened from the tree.
    void Serve_Ftp_And_Open(const testsupport::Temp_Dir& root, std::unique_ptr<testsupport::Py_Server>& server)
    {
        server = std::make_unique<testsupport::Py_Server>("tests/support/ftp_server.py",
                                                          std::vector<std::string>{root.path().string(), "anonymous"});
        ASSERT_TRUE(server->started());
        app_ini.WriteInteger("Drive_FTP", "Port", server->port());
        app_ini.WriteString("Drive_FTP", "User", "anonymous");
        ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    }
    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TScopeVel_F> w;
};

// An axis the channel's 16-bit field cannot hold, typed into a frame, stops the run with
// the reason in words; the channel keeps the axis it had and the drive hears no run.
TEST_F(ScopeWindowKip, AnAxisTheChannelCannotHoldStopsTheRunInWords)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    TCH_Frame* f = w->CH_Frames().at(0);
    const int16_t before = w->Get_Scope_Worker()->Get_CH(0)->nAxis;
    ASSERT_TRUE(as_user::type_into(f->cmbAxis, "70000"));
    const size_t seen = drive.requests().size();
    ui.messages.clear();
    ui.details.clear();
    ASSERT_TRUE(as_user::click(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    std::string said;
    for (const auto& m : ui.messages) said += m + " | ";
    for (const auto& d : ui.details) said += d + " | ";
    EXPECT_NE(said.find("The axis 70000 is out of range (0 ~ 65534)!"), std::string::npos) << said;
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->nAxis, before);
    const auto log = drive.requests();
    for (size_t i = seen; i < log.size(); ++i)
        if (log[i].function == 0x10 || log[i].function == 0x06) {
            EXPECT_NE(log[i].pdu[2] << 8 | log[i].pdu[3], 0x0310);
        }
}

TEST_F(ScopeWindowKip, FramesTakeADataTypeAndAnAxisAndTheSettingsTheirOwnSection)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    ASSERT_FALSE(w->CH_Frames().empty());
    TCH_Frame* f = w->CH_Frames()[0];
    EXPECT_TRUE(f->cbxCH_32Bit->isHidden());
    EXPECT_FALSE(f->cmbxChItemDS->isHidden());
    EXPECT_FALSE(f->cmbAxis->isHidden());
    EXPECT_TRUE(f->cmbAxis->isEditable());
    // Every slot is editable whatever the rate: the channels choose their own type.
    for (TCH_Frame* x : w->CH_Frames()) EXPECT_FALSE(x->Is_Readonly());
    EXPECT_TRUE(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tsCH5_8)));

    ASSERT_TRUE(ui_test::choose_in_view(f->cmbxChItemDS, "float"));
    ASSERT_TRUE(ui_test::type_in_view(f->cmbAxis, "2"));
    ASSERT_TRUE(w->UISettingToScpInf()) << ErrMsg::Last_Msg_Text.get_own();
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->nDataType, SCP_DS_FLOAT32);
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->nAxis, 2);

    // The drive's FTP service refuses the logon: the configuration never reaches the
    // drive, so the run ends before the drive hears a run command.
    {
        testsupport::Temp_Dir root;
        testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), "normal"});
        ASSERT_TRUE(server.started());
        app_ini.WriteInteger("Drive_FTP", "Port", server.port());
        const size_t seen = drive.requests().size();
        ui.messages.clear();
        ui.details.clear();
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        ASSERT_GE(ui.messages.size(), 2u);
        // The page's refusal names the configuration, not a file's load (the window's
        // message 2), in the shipped words as well.
        EXPECT_EQ(ui.messages[ui.messages.size() - 2], "Show Scope CSV failed!");
        EXPECT_EQ(ui.messages.back().rfind("Start Scope failed! :", 0), 0u) << ui.messages.back();
        EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
        EXPECT_FALSE(fs::exists(root.path() / "MyScopeConfig.csv"));
        // The failed path is the run's result, not a success.
        EXPECT_FALSE(w->Run_Scope());
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        const auto log = drive.requests();
        for (size_t i = seen; i < log.size(); ++i) {
            const auto& r = log[i];
            if (r.function == 0x10 || r.function == 0x06) {
                EXPECT_NE(r.pdu[2] << 8 | r.pdu[3], 0x0310);
            }
        }
    }

    w->Get_Scope_Worker()->Get_CH(0)->m_strDataType = "float";
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app_ini.ValueExists("ScopePKip", "CH1_Type"));
    EXPECT_EQ(app_ini.ReadString("ScopePKip", "CH1_DataType", ""), "float");
    EXPECT_FALSE(app_ini.ValueExists("ScopePVel", "CH1_Type"));
}

// The Kip drive's capture: Run uploads the frames' configuration to the drive's FTP
// service (pyftpdlib on loopback), the drive streams the channels of the file it got, the
// window draws them, and Run again stops the capture with 0 at station 200.
TEST_F(ScopeWindowKip, AnHllTRunUploadsTheFramesRowsStreamsThemAndStopsAtStation200)
{
    testsupport::Temp_Dir root;
    std::unique_ptr<testsupport::Py_Server> server;
    ASSERT_NO_FATAL_FAILURE(Serve_Ftp_And_Open(root, server));
    // The low-rate page exists from the set-up on; the HLLT page comes with its tab.
    ASSERT_NE(w->SP_Funt_Page(), nullptr);
    EXPECT_FALSE(w->SP_Funt_Page()->Timer_LOW_SCP->Enabled());
    EXPECT_EQ(w->SP_Funt_Page()->Timer_LOW_SCP->Interval(), 8u);
    EXPECT_EQ(w->HLLT_Page(), nullptr);

    // A stop condition far beyond the test's samples, which the run reads from its page.
    TScope_Page_StopCondition_F* stop_page = w->StopCondition_Page();
    ASSERT_NE(stop_page, nullptr);
    ASSERT_TRUE(ui_test::click_in_view(stop_page->cbEnableStopMode));
    ASSERT_TRUE(ui_test::type_in_view(stop_page->edStopCheckVal, "0"));
    ASSERT_TRUE(ui_test::type_in_view(stop_page->edLastingTime, "100000"));
    // The drive streams, once 0xFFFF reaches P3.008 at station 200, the configuration of
    // the file its FTP service received.
    const fs::path got = root.path() / "MyScopeConfig.csv";
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = got.string();
    stream.limit = 40;
    stream.period_us = 500;
    stream.start();

    // A drive streams as soon as it takes the run command: here its first frames go out
    // before the answer to that write does, and the capture still holds them.
    bool streamed_before_answer = false;
    drive.set_before_answer([&](const std::vector<uint8_t>& pdu) {
        if (pdu.size() >= 11 && pdu[0] == 200 && pdu[1] == 0x10 && (pdu[2] << 8 | pdu[3]) == 0x0310 &&
            (pdu[7] << 8 | pdu[8]) == 0xFFFF)
            streamed_before_answer = stream.wait_made(2);
    });
    const size_t seen = drive.requests().size();
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    drive.set_before_answer({});
    EXPECT_TRUE(streamed_before_answer);
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front() << " / " << ui.details.front() << " / " << dev.Get_Last_Error();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    {
        const CSCOPE_WORKER* sw = w->Get_Scope_Worker();
        EXPECT_TRUE(sw->StopCond.bEnable);
        ASSERT_GT(sw->Get_CH(0)->dHZ_Tms, 0.0);
        EXPECT_EQ(sw->StopCond.nLastPoints, int32_t(100000 / sw->Get_CH(0)->dHZ_Tms));
    }
    EXPECT_EQ(w->bbRun->text().toStdString(), "Stop");
    ASSERT_NE(w->HLLT_Page(), nullptr);
    EXPECT_TRUE(w->tbsHLLT->isAncestorOf(w->HLLT_Page()));

    // What the drive got is what the worker streams by: the rows the frames gave.
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();
    ASSERT_TRUE(fs::exists(got));
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::load_scope_config_file(got.string(), cfg));
    ASSERT_EQ(cfg.channels.size(), size_t(worker->TotChNo));
    Scope_HLT_ScopeConfig sent;
    ASSERT_TRUE(sent.load_file(got));
    QStringList shown;
    for (int i = 0; i < int(worker->HLT_Config.vRows.size()); ++i) {
        EXPECT_EQ(sent.make_one_line_string(i), worker->HLT_Config.make_one_line_string(i)) << i;
        shown << QString::fromStdString(worker->HLT_Config.make_one_line_string(i));
    }
    EXPECT_EQ(w->HLLT_Page()->Memo4->toPlainText(), shown.join('\n'));

    for (int i = 0; i < 400 && worker->Get_CH(0)->DataQue->nCount.load() < 2 * cfg.rows_per_frame(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(worker->Get_CH(0)->DataQue->nCount.load(), 2 * cfg.rows_per_frame());
    QApplication::processEvents();

    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    stream.stop();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
    std::vector<std::pair<int, uint32_t>> writes;
    const auto log = drive.requests();
    for (size_t i = seen; i < log.size(); ++i) {
        const auto& r = log[i];
        if (r.function != 0x10 && r.function != 0x06) continue;
        if ((r.pdu[2] << 8 | r.pdu[3]) != 0x0310) continue;
        writes.emplace_back(r.station, uint32_t(r.pdu[7] << 8 | r.pdu[8]) | uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
    }
    EXPECT_EQ(writes, (std::vector<std::pair<int, uint32_t>>{{200, 0xFFFFu}, {200, 0u}}));
    // The stream began with the run command: every channel's queue holds the drive's
    // samples of its row from the first one on.
    ASSERT_GT(worker->Get_CH(0)->DataQue->nCount.load(), 0);
    for (size_t c = 0; c < cfg.channels.size(); ++c) {
        SCOPED_TRACE(c);
        const CQueue_Short& q = *worker->Get_CH(int32_t(c))->DataQue;
        EXPECT_EQ(q.nCount.load(), worker->Get_CH(0)->DataQue->nCount.load());
        for (int i = 0; i < q.nCount.load(); ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            ASSERT_EQ(v, sim::scope_value(cfg.channels[c].code, int(c), i)) << i;
        }
    }

    // The drive refuses the run command: the failure is shown, and nothing runs.
    sim::Fault_Spec refuse;
    refuse.kind = sim::Fault::Refuse_Write;
    refuse.group = 3;
    refuse.index = 8;
    refuse.station = 200;
    refuse.code = 3;
    drive.inject(refuse);
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Start Scope failed! :Run_Scope_HLLT() failed! : ", 0), 0u) << ui.messages[0];
    EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
}

// The HLLT page, opened by its tab as a person opens it, with a configuration of its own.
TScope_Page_HLLT_F* hllt_open_page(TScopeVel_F* w)
{
    // The engineering key Alt+D shows its tab.
    if (!w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tbsHLLT))) {
        EXPECT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    }
    EXPECT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbsHLLT));
    return w->HLLT_Page();
}

// Two channels of 16 kHz that the Kip drive streams, as the page's memo holds them.
const char* const kPageConfig = "16,2,0x25,16\n1,NOR,0,0x0B,int16\n2,NOR,0,0x07,int32";
const char* const kPageConfigFile = "16,2,0x25,16\r\n1,NOR,0,0x0B,int16\r\n2,NOR,0,0x07,int32\r\n";

std::string hllt_file_bytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes of P3.008 (the run command) in the drive's log from request `from` on.
std::vector<std::pair<int, uint32_t>> hllt_run_writes(sim::Sim_Tcp_Drive& drive, size_t from)
{
    std::vector<std::pair<int, uint32_t>> writes;
    const auto log = drive.requests();
    for (size_t i = from; i < log.size(); ++i) {
        const auto& r = log[i];
        if (r.function != 0x10 && r.function != 0x06) continue;
        if ((r.pdu[2] << 8 | r.pdu[3]) != 0x0310) continue;
        writes.emplace_back(r.station, r.function == 0x06 ? uint32_t(r.pdu[4] << 8 | r.pdu[5])
                                                          : uint32_t(r.pdu[7] << 8 | r.pdu[8]) |
                                                                uint32_t(r.pdu[9] << 8 | r.pdu[10]) << 16);
    }
    return writes;
}

// The drive stops answering while it streams, its connection kept open: the stop a person
// asks for, from the Run button or from the HLLT page's own button, fails naming the
// station, with the link's reason in words ahead of the frame it sent, and the window
// shows the capture stopped, since the link records no longer (a Run caption left at
// "Stop" would start a capture on the next click instead of stopping one).
TEST_F(ScopeWindowKip, AStopTheDriveDoesNotAnswerSaysSoInWordsAndShowsTheCaptureStopped)
{
    testsupport::Temp_Dir root;
    std::unique_ptr<testsupport::Py_Server> server;
    ASSERT_NO_FATAL_FAILURE(Serve_Ftp_And_Open(root, server));
    struct Case {
        const char* name;
        bool page_button;
    };
    for (const Case c : {Case{"the Run button", false}, Case{"the HLLT page's stop button", true}}) {
        SCOPED_TRACE(c.name);
        drive.clear_faults();
        sim::Tcp_Scope stream{drive};
        stream.kip_config_file = (root.path() / "MyScopeConfig.csv").string();
        stream.period_us = 500;
        stream.start();
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        if (c.page_button && !ui.messages.empty()) {
            // The drive took the first case's stop and never answered it: the first requests
            // of this start may pay those tries (nothing tells their answers apart) and fail
            // in words. The person starts again.
            ui.messages.clear();
            ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        }
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        ASSERT_EQ(w->bbRun->text().toStdString(), "Stop");
        const CQueue_Short& q = *w->Get_Scope_Worker()->Get_CH(0)->DataQue;
        ASSERT_TRUE(as_user::wait_until([&] { return q.nCount.load() > 0; }));

        // Silent from here on: no frame and no answer, the connection kept open.
        stream.stop();
        sim::Fault_Spec silent;
        silent.kind = sim::Fault::No_Answer;
        silent.count = 1000;
        drive.inject(silent);
        TScope_Page_HLLT_F* page = c.page_button ? hllt_open_page(w) : nullptr;
        if (c.page_button) {
            ASSERT_NE(page, nullptr);
        }
        const size_t seen = drive.requests().size();
        ASSERT_TRUE(ui_test::click_in_view(c.page_button ? static_cast<QWidget*>(page->btnStopHLLTScp) : w->bbRun));

        const auto writes = hllt_run_writes(drive, seen);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), (std::pair<int, uint32_t>{200, 0u}));
        const std::string why = dev.Get_Last_Error();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "Stop_Scope_HLLT() failed! :Write P3.008 cmd failed! :" + why + ", nAxis=200");
        const size_t words = why.find("The drive did not answer.");
        EXPECT_NE(words, std::string::npos) << why;
        EXPECT_LT(words, why.find("OG_TX=")) << why;
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        EXPECT_EQ(w->bbRun->text().toStdString(), "Run");
    }
}

// The page's own run: the memo's lines are saved to the file of Edit4 and that file lands
// byte for byte as "MyScopeConfig.csv" in the FTP server's root; the drive streams that
// configuration into the queues; a second run while streaming is refused; the page's stop
// writes 0 at station 200.
TEST_F(ScopeWindowKip, TheHlltPagesRunSavesAndUploadsItsMemoAndStreamsThatConfiguration)
{
    testsupport::Temp_Dir root;
    std::unique_ptr<testsupport::Py_Server> server;
    ASSERT_NO_FATAL_FAILURE(Serve_Ftp_And_Open(root, server));
    // "Keep current Max/Min, while running" first: the HLLT tab, opened again after the
    // Properties tab, would load its default file over what was typed on it.
    ASSERT_TRUE(ui_test::tick_in_view(w->cbKeepSameSize, true));
    TScope_Page_HLLT_F* page = hllt_open_page(w);
    ASSERT_NE(page, nullptr);
    // The controller's rows are saved to a file of their own, not to the one being edited.
    EXPECT_TRUE(page->Edit1->text().endsWith("Data/ScopeMonItems/HLLT_Config.csv")) << page->Edit1->text().toStdString();
    EXPECT_NE(page->Edit1->text(), page->Edit4->text());
    const fs::path mine = prog / "mine.csv";
    ASSERT_TRUE(ui_test::type_in_view(page->Edit4, QString::fromStdString(" " + mine.string() + " ")));
    ASSERT_TRUE(ui_test::type_in_view(page->Memo4, kPageConfig));
    // With "Keep current Max/Min, while running" the ranges from before the load stay.
    CSCOPE_WORKER* worker = w->Get_Scope_Worker();
    worker->Get_CH(0)->Max = 1234.0;
    worker->Get_CH(0)->min = -1234.0;

    const fs::path got = root.path() / "MyScopeConfig.csv";
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = got.string();
    stream.limit = 40;
    stream.period_us = 500;
    stream.start();
    const size_t seen = drive.requests().size();
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(page->btnRunHLLTScp));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(hllt_file_bytes(mine), kPageConfigFile);
    EXPECT_EQ(hllt_file_bytes(got), kPageConfigFile);
    EXPECT_EQ(worker->Get_CH(0)->Max, 1234.0);
    EXPECT_EQ(worker->Get_CH(0)->min, -1234.0);
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::load_scope_config_file(got.string(), cfg));
    // The controller holds the rows of the file the drive got.
    Scope_HLT_ScopeConfig sent;
    ASSERT_TRUE(sent.load_file(got));
    ASSERT_EQ(worker->HLT_Config.vRows.size(), sent.vRows.size());
    for (int i = 0; i < int(sent.vRows.size()); ++i)
        EXPECT_EQ(worker->HLT_Config.make_one_line_string(i), sent.make_one_line_string(i)) << i;
    EXPECT_EQ(worker->HLT_Config.make_one_line_string(2), "2,NOR,0,0x07,int32");
    EXPECT_EQ(worker->HLLT_Info.nRowsPerFrame, cfg.rows_per_frame());
    // The frames are rebuilt for the channels of the new configuration.
    EXPECT_EQ(w->CH_Frames().size(), 2u);
    // "save HLLT cfg as CSV" writes the controller's rows to the file of Edit1.
    const fs::path saved = prog / "saved_cfg.csv";
    ASSERT_TRUE(ui_test::type_in_view(page->Edit1, QString::fromStdString(saved.string())));
    ASSERT_TRUE(ui_test::click_in_view(page->Button1));
    std::string rows;
    for (int i = 0; i < int(worker->HLT_Config.vRows.size()); ++i) rows += worker->HLT_Config.make_one_line_string(i) + "\r\n";
    EXPECT_EQ(hllt_file_bytes(saved).rfind(kPageConfigFile, 0), 0u);
    EXPECT_EQ(hllt_file_bytes(saved), rows);

    // While the stream runs "File" opens no dialog (a script without steps fails on one).
    {
        testsupport::Scripted_Prompt none;
        ASSERT_TRUE(ui_test::click_in_view(page->Button8));
        EXPECT_TRUE(none.seen.empty());
    }
    // Run again while streaming: refused, and the memo's new text is not saved.
    ASSERT_TRUE(ui_test::type_in_view(page->Memo4, "changed"));
    ASSERT_TRUE(ui_test::click_in_view(page->btnRunHLLTScp));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Run Scope failed! :\nScope is running!");
    EXPECT_EQ(hllt_file_bytes(mine), kPageConfigFile);

    for (int i = 0; i < 400 && worker->Get_CH(1)->DataQue->nCount.load() < 2 * cfg.rows_per_frame(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(worker->Get_CH(1)->DataQue->nCount.load(), 2 * cfg.rows_per_frame());
    for (size_t c = 0; c < cfg.channels.size(); ++c) {
        const CQueue_Short& q = *worker->Get_CH(int32_t(c))->DataQue;
        for (int i = 0; i < std::min(q.nCount.load(), 8); ++i) {
            double v = 0.0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            EXPECT_EQ(v, sim::scope_value(cfg.channels[c].code, int(c), i)) << c << "/" << i;
        }
    }

    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(page->btnStopHLLTScp));
    stream.stop();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(hllt_run_writes(drive, seen), (std::vector<std::pair<int, uint32_t>>{{200, 0xFFFFu}, {200, 0u}}));
}

// The upload's two ends: unticked, the run goes on without any transfer (a server that
// would refuse the logon lets it through); a server that refuses the working folder stops
// the run before the run command, with the reason and without the password in the log.
TEST_F(ScopeWindowKip, TheHlltPagesUploadIsSkippedWhenUntickedAndAFailedLogonStopsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    TScope_Page_HLLT_F* page = hllt_open_page(w);
    ASSERT_NE(page, nullptr);
    // Reopening the tab while the configuration file is missing keeps the memo's text
    // and raises no message.
    fs::remove(Get_MyScopeConfig_Path());
    ASSERT_TRUE(ui_test::type_in_view(page->Memo4, "kept"));
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbProper));
    ui.messages.clear();
    hllt_open_page(w);
    EXPECT_EQ(page->Memo4->toPlainText(), "kept");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.details.empty());
    const fs::path mine = prog / "mine.csv";
    app_ini.WriteString("Drive_FTP", "User", "tester");
    app_ini.WriteString("Drive_FTP", "Password", "s3cret");
    // The drive streams what it has been given before: the same configuration.
    const fs::path earlier = prog / "earlier.csv";
    {
        std::ofstream(earlier, std::ios::binary) << kPageConfigFile;
    }
    // "File": the chosen file into Edit4 and its lines into the memo.
    {
        testsupport::Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(earlier.string()));
        ASSERT_TRUE(ui_test::click_in_view(page->Button8));
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(page->Edit4->text().toStdString(), earlier.string());
        EXPECT_EQ(page->Memo4->toPlainText(), kPageConfig);
    }
    sim::Tcp_Scope stream{drive};
    stream.kip_config_file = earlier.string();
    stream.limit = 4;
    stream.period_us = 500;
    stream.start();

    struct Case {
        const char* mode;
        const char* user;
        bool ticked;
        bool runs;
    };
    for (const Case c : {Case{"anonymous", "tester", false, true}, Case{"cwd550", "tester", true, false}}) {
        SCOPED_TRACE(c.mode);
        testsupport::Temp_Dir root;
        testsupport::Py_Server server("tests/support/ftp_server.py", {root.path().string(), c.mode});
        ASSERT_TRUE(server.started());
        app_ini.WriteInteger("Drive_FTP", "Port", server.port());
        app_ini.WriteString("Drive_FTP", "User", c.user);
        ASSERT_TRUE(ui_test::type_in_view(page->Edit4, QString::fromStdString(mine.string())));
        ASSERT_TRUE(ui_test::type_in_view(page->Memo4, kPageConfig));
        ASSERT_TRUE(ui_test::tick_in_view(page->chxSendCSVFTP, c.ticked));
        fs::remove(mine);
        const size_t seen = drive.requests().size();
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(page->btnRunHLLTScp));
        EXPECT_EQ(dev.Is_Comm_Scope_Running(), c.runs);
        // The saved file stays, whatever came after it.
        EXPECT_EQ(hllt_file_bytes(mine), kPageConfigFile);
        EXPECT_FALSE(fs::exists(root.path() / "MyScopeConfig.csv"));
        if (c.runs) {
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            ASSERT_TRUE(ui_test::click_in_view(page->btnStopHLLTScp));
            EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        } else {
            ASSERT_EQ(ui.messages.size(), 1u);
            const std::string& m = ui.messages[0];
            EXPECT_EQ(m.rfind("Run Scope failed! :\nFailed to upload the CSV file! : ", 0), 0u) << m;
            EXPECT_NE(m.find("   Login failed!"), std::string::npos) << m;
            EXPECT_TRUE(hllt_run_writes(drive, seen).empty());
        }
    }
    stream.stop();

    // The failure is in the log, the password never.
    ErrMsg::EndLog("test");
    std::string log;
    for (const auto& e : fs::recursive_directory_iterator(prog / "Log"))
        if (e.is_regular_file()) log += hllt_file_bytes(e.path());
    EXPECT_NE(log.find("Failed to upload the CSV file!"), std::string::npos);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
}

} // namespace

namespace {
using namespace scope_window_test;


// The used-channel list that an HLLT capture shows: frames for used channels only,
// placed by their place in the list; a rebuild frees the old frames before naming the
// new ones.
TEST_F(ScopeWindow, TheUsedChannelListPlacesFramesByPlaceAndRebuildsWithoutAClash)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    ASSERT_EQ(k->Get_CH_Count(), 8);
    for (int i = 0; i < 8; ++i) k->Get_CH(i)->Used = i == 0 || i == 1 || i == 5 || i == 6;
    const std::vector<int32_t> all = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        ASSERT_TRUE(w->UI_Show_CH_Frame_List(all));
        QApplication::processEvents();
        ASSERT_EQ(w->CH_Frames().size(), 4u);
        const int W = frame(0)->width();
        const int channel[4] = {0, 1, 5, 6};
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(frame(p)->Get_CH_Index(), channel[p]);
            EXPECT_EQ(frame(p)->objectName(), QString("CH_UI_%1").arg(channel[p]));
            EXPECT_EQ(frame(p)->cbxCH_Show->text(), QString("CH%1").arg(channel[p] + 1));
            EXPECT_EQ(frame(p)->parentWidget(),
                      (channel[p] < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
            EXPECT_EQ(frame(p)->pos(), QPoint((W + 3) * p, 1));
        }
        EXPECT_EQ(w->findChildren<TCH_Frame*>("CH_UI_0").size(), 1);
        EXPECT_TRUE(w->findChildren<TCH_Frame*>("CH_UI_2").isEmpty());
    }
}

TEST_F(ScopeWindowKip, SixteenUsedChannelsStackTwelveFramesOnTheSidePage)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    CSCOPE_WORKER* k = w->Get_Scope_Worker();
    // A configuration of sixteen rows, as an HLLT capture takes it.
    Scope_HLT_ScopeConfig t;
    t.load_one_line_string("2,16,0x30,16");
    for (int i = 1; i <= 16; ++i) t.load_one_line_string(std::to_string(i) + ",MON,1,0x7A,int16,2");
    ASSERT_TRUE(k->Init_From_MyScopeConfig(&dev.DevInf, &t)) << k->asLastErr;
    ASSERT_EQ(k->Get_CH_Count(), 16);
    std::vector<int32_t> all;
    for (int i = 0; i < 16; ++i) {
        k->Get_CH(i)->Used = true;
        all.push_back(i);
    }
    ASSERT_TRUE(w->UI_Show_CH_Frame_List(all));
    QApplication::processEvents();
    const std::vector<TCH_Frame*>& f = w->CH_Frames();
    ASSERT_EQ(f.size(), 16u);
    // CH9 takes the first icon again.
    EXPECT_EQ(f[8]->Icon().toImage(),
              QImage(QString::fromStdString((platform::AppPaths::program_dir() / "icons" / "pos1.bmp").string())));
    const int W = f[0]->width();
    const int H = f[0]->height();
    for (int p = 0; p < 16; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(f[size_t(p)]->parentWidget(), (p < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
        EXPECT_EQ(f[size_t(p)]->pos(), p < 4 ? QPoint((W + 3) * p, 1) : QPoint(1, (p - 4) * H));
    }
    // Every one of the twelve can be scrolled to.
    EXPECT_GE(w->ScrollBox_CH_Frame_P2->widget()->height(), 12 * H);
}

} // namespace

namespace {
using namespace scope_window_test;


// A channel item shown in its frame: each monitor type's code in the controls of that
// type, the extended type on the Normal entry, and the icons by channel.
TEST_F(ScopeWindow, AFrameShowsEachMonitorTypesCodeInItsControls)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(1);
    CSCP_CHITEM_II* ch = f->Get_CH();
    struct Case {
        int32_t type, code;
        const char* item;   // the item box's text, or null
        const char* gid;    // the group/index boxes' texts, or null
        const char* pid;
    };
    const Case cases[] = {
        {SCP_MON_ADR, 6699, "0x1A2B", nullptr, nullptr},
        {SCP_MON_MON, 321, "321", nullptr, nullptr},
        {SCP_MON_PAR, (5 << 8) | 17, nullptr, "5", "17"},
        {SCP_MON_CAN, (18 << 16) | 0x2040, nullptr, "0x2040", "18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ch->nMonType = c.type;
        ch->nMonCmdRaw = c.code;
        ASSERT_TRUE(f->UI_Show_CH_Settings_Fully(ch));
        EXPECT_EQ(f->cmbMonType->currentIndex(), c.type);
        EXPECT_EQ(f->Get_Mon_Type_ID(), c.type);
        if (c.item) {
            EXPECT_TRUE(f->cmbMonItem->isEditable());
            EXPECT_EQ(f->cmbMonItem->currentText(), c.item);
        } else {
            EXPECT_FALSE(f->palRow4->isHidden());
            EXPECT_EQ(f->cmbPara_GID->currentText(), c.gid);
            EXPECT_EQ(f->cmbPara_PID->currentText(), c.pid);
        }
    }
    // The extended Normal type stands on the Normal entry.
    ch->nMonType = SCP_MON_EXT;
    ch->nMonCmdRaw = 0x0300;
    ASSERT_TRUE(f->UI_Show_CH_Settings_Fully(ch));
    EXPECT_EQ(f->cmbMonType->currentIndex(), 0);
    EXPECT_EQ(f->Get_Mon_Type_ID(), SCP_MON_EXT);

    // Icons: channel 8 of the window has pos8, the first virtual channel pos2.
    const fs::path icons = platform::AppPaths::program_dir() / "icons";
    auto icon = [&](int n) { return QImage(QString::fromStdString((icons / ("pos" + std::to_string(n) + ".bmp")).string())); };
    ASSERT_FALSE(icon(2).isNull());
    EXPECT_EQ(frame(7)->Icon().toImage(), icon(8));
    ASSERT_NE(w->Get_Scope_Worker()->Create_One_VCH(), nullptr);
    TCH_Frame v(nullptr);
    ASSERT_TRUE(v.Setup_CH(w, w->Get_Scope_Worker(), -1)) << v.Get_Last_Error_Text();
    EXPECT_EQ(v.cbxCH_Show->text(), "VCH1");
    EXPECT_TRUE(v.Is_VCH());
    EXPECT_EQ(v.Icon().toImage(), icon(2));
}

// On a Kip drive the axis box shows an axis number (hex for the 0xA3 family) and the
// data-type list takes the item's type when it knows it.
// A data size per channel: switching the monitor type lists that type's sizes and keeps
// the chosen position where the new list has it, else takes the first.
TEST_F(ScopeWindowKip, SwitchingTheMonitorTypeListsItsDataSizes)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    TCH_Frame* f = w->CH_Frames().at(0);
    auto choose_type = [f](const char* mark) {
        const int i = f->cmbMonType->findText(mark, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << mark;
        ASSERT_TRUE(ui_test::choose_entry(f->cmbMonType, i));
    };
    auto entries = [f] {
        QStringList l;
        for (int i = 0; i < f->cmbxChItemDS->count(); ++i) l << f->cmbxChItemDS->itemText(i);
        return l;
    };
    ASSERT_TRUE(ui_test::choose_entry(f->cmbxChItemDS, 1));
    ASSERT_NO_FATAL_FAILURE(choose_type("[ADR]"));
    EXPECT_EQ(entries(), (QStringList{"int16", "int32", "uint16", "uint32", "float32"}));
    EXPECT_EQ(f->cmbxChItemDS->currentText(), "int32");
    ASSERT_TRUE(ui_test::choose_entry(f->cmbxChItemDS, 4));
    ASSERT_NO_FATAL_FAILURE(choose_type("[NOR]"));
    EXPECT_EQ(entries(), (QStringList{"int16", "int32"}));
    EXPECT_EQ(f->cmbxChItemDS->currentText(), "int16");
    ASSERT_TRUE(ui_test::choose_entry(f->cmbxChItemDS, 1));
    ASSERT_NO_FATAL_FAILURE(choose_type("[CAN]"));
    EXPECT_EQ(f->cmbxChItemDS->currentText(), "int32");
    // The bit panel follows the new size.
    EXPECT_EQ(f->palBit->height(), 2 * f->stT1_L->height());
}

TEST_F(ScopeWindowKip, AFrameShowsTheAxisNumberAndTheKnownDataType)
{
    ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
    TCH_Frame* f = w->CH_Frames().at(0);
    CSCP_CHITEM_II* ch = f->Get_CH();
    struct Case {
        int32_t axis;
        const char* data_type;
        const char* axis_text;
        const char* shown_type;
    };
    for (const Case c : {Case{int16_t(0xA301), "float", "0xA301", "float"}, Case{2, "uint32", "2", "uint32"},
                         Case{-3, "bogus", "-3", "uint32"}}) {
        SCOPED_TRACE(c.axis_text);
        ch->nAxis = c.axis;
        ch->m_strDataType = c.data_type;
        ASSERT_TRUE(f->UI_Show_CH_Settings_Fully(ch));
        EXPECT_EQ(f->cmbAxis->currentText(), c.axis_text);
        EXPECT_EQ(f->cmbxChItemDS->currentText(), c.shown_type);
    }
}

} // namespace

} // namespace test_scope_window_kip
