// The scope window on an offscreen display, opened through the device's tree nodes,
// against the simulated Vel drive on its streaming serial link (link type 4 on a
// pseudo-terminal): the frames and the rate list, the channel settings in the settings
// file, the capture run as the drive sees it (selectors, P3.008, 0 at the stop), the live
// drawing of the samples, the link's notices, and the runs refused before anything is sent.
#include "tests/ui/Scope_Window_Test_Fixture.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_window {

namespace {
using namespace scope_window_test;


TEST_F(ScopeWindow, TheTreeNodesOpenOneWindowEachWithItsFramesAndRates)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The node clicked again brings the same window.
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope"));
    EXPECT_EQ(TScopeVel_F::Of_Device(&dev), w.data());
    EXPECT_EQ(w->windowTitle().toStdString().rfind("Scope" + dev.Get_Dev_Title_Text(), 0), 0u);
    EXPECT_EQ(w->Form_Mode(), 1);
    EXPECT_EQ(w->StatusPanel[2]->text(), " (Graph)");

    // Eight stacked frames, four in the bottom panel side by side, four on CH5~CH8.
    ASSERT_EQ(w->CH_Frames().size(), 8u);
    // The form's 193 at least, and wide enough for the item box to show its longest entry.
    const int W = frame(0)->width();
    EXPECT_GE(W, 193);
    EXPECT_GE(frame(0)->cmbMonItem->width(), frame(0)->cmbMonItem->sizeHint().width());
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame(i)->objectName(), QString("CH_UI_%1").arg(i));
        EXPECT_EQ(frame(i)->cbxCH_Show->text(), QString("CH%1").arg(i + 1));
        EXPECT_EQ(frame(i)->parentWidget(), (i < 4 ? w->ScrollBox_CH_Frame_P1 : w->ScrollBox_CH_Frame_P2)->widget());
        if (i < 4) {
            EXPECT_EQ(frame(i)->pos(), QPoint((W + 3) * i, 1));
        }
        EXPECT_FALSE(frame(i)->Icon().isNull());
        // The Vel model pairs 16-bit channels: the tick, no data-type list, no axis.
        EXPECT_FALSE(frame(i)->cbxCH_32Bit->isHidden());
        EXPECT_TRUE(frame(i)->cmbxChItemDS->isHidden());
        EXPECT_GT(frame(i)->cmbMonItem->count(), 0);
    }
    EXPECT_EQ(frame(0)->cmbMonType->itemText(0).left(5), "[NOR]");

    // The rates the drive offers, and the channel count each decides.
    ASSERT_EQ(w->cmbSampleRate->count(), 2);
    EXPECT_EQ(w->cmbSampleRate->itemText(0), "10K");
    EXPECT_EQ(w->cmbSampleRate->itemText(1), "20K");
    const int ch58 = w->PageControl2->indexOf(w->tsCH5_8);
    EXPECT_TRUE(w->PageControl2->isTabVisible(ch58));
    pick(w->cmbSampleRate, 1);
    EXPECT_FALSE(w->PageControl2->isTabVisible(ch58));
    // CH4 is the high half of CH2 once CH2 records 32 bits.
    ASSERT_TRUE(ui_test::click_in_view(frame(1)->cbxCH_32Bit));
    EXPECT_TRUE(frame(3)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(3)->cmbMonType->isEnabled());
    pick(w->cmbSampleRate, 0);
    EXPECT_TRUE(w->PageControl2->isTabVisible(ch58));
    EXPECT_EQ(w->PageControl2->currentWidget(), w->tsCH5_8);

    // The contour node opens a second window of its own, which the program activates.
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    EXPECT_TRUE(contour->isVisible());
    EXPECT_NE(contour.data(), w.data());
    EXPECT_EQ(contour->objectName(), "Scope_Contour_FF");
    // The contour window makes the fine-tune and stop-condition pages only.
    EXPECT_NE(contour->FineTune_Page(), nullptr);
    EXPECT_NE(contour->StopCondition_Page(), nullptr);
    EXPECT_EQ(contour->Interpolation_Page(), nullptr);
    EXPECT_EQ(contour->SP_Funt_Page(), nullptr);
    EXPECT_EQ(contour->windowTitle().toStdString(), "Scope Contour" + dev.Get_Dev_Title_Text());
    // The activation marks the status bar's graph panel.
    EXPECT_EQ(contour->StatusPanel[2]->text(), " (Graph)");
    contour->close();
}

TEST_F(ScopeWindow, ChannelSettingsAreStoredAtCloseAndShownAtTheNextOpen)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // CH2: a parameter channel P1.044; CH3: the second Normal item.
    ASSERT_NO_FATAL_FAILURE(pick(frame(1)->cmbMonType, 3));
    ASSERT_TRUE(ui_test::type_in_view(frame(1)->cmbPara_GID, "1"));
    ASSERT_TRUE(ui_test::type_in_view(frame(1)->cmbPara_PID, "44"));
    pick(frame(2)->cmbMonItem, 1);
    // The hand-over writes the frames' choices into the items, as before a run.
    ASSERT_TRUE(w->UISettingToScpInf()) << ErrMsg::Last_Msg_Text.get_own();
    const int32_t code3 = w->Get_Scope_Worker()->Get_CH(2)->nMonCmdRaw;
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isNull());
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "CH2_Type", -1), 3);
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "CH2_Index", -1), 0x12C);
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "CH3_Index", -1), code3);
    EXPECT_FALSE(app_ini.ValueExists("ScopePVel", "CH2Alias"));

    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(frame(1)->Get_Mon_Type_ID(), 3);
    EXPECT_EQ(frame(1)->cmbPara_GID->currentText(), "1");
    EXPECT_EQ(frame(1)->cmbPara_PID->currentText(), "44");
    EXPECT_EQ(frame(2)->cmbMonItem->currentIndex(), 1);
}

// A Stop that the drive, no longer answering, does not take is shown in words: the drive
// did not take the stop, because it did not answer, the link's number after those words
// (not a bare number, not a text that ends empty).
TEST_F(ScopeWindow, AStopTheDriveDoesNotTakeIsShownWithTheLinksReason)
{
    ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
    ASSERT_TRUE(as_user::click(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    ASSERT_TRUE(wait_samples(100));
    sim::Fault_Spec quiet;
    quiet.kind = sim::Fault::No_Answer;
    quiet.count = 1000;
    drive.inject(quiet);
    ui.messages.clear();
    ui.details.clear();
    ASSERT_TRUE(as_user::click(w->bbRun));
    drive.clear_faults();
    std::string said;
    for (const auto& m : ui.messages) said += m + " | ";
    for (const auto& d : ui.details) said += d + " | ";
    const size_t at = said.find("The drive did not take the stop (P3.008 = 0): The drive did not answer. (CERR#");
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(": CERR#"), std::string::npos) << said;
}

TEST_F(ScopeWindow, RunWritesTheSelectorsThenTheRunCommandAndDrawsTheSamplesLive)
{
    ASSERT_NO_FATAL_FAILURE(open());
    pick(frame(0)->cmbMonItem, 1);
    const int32_t color = frame(0)->Get_CH()->nColor;
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(w->bbRun->text(), "Stop");

    // The selectors of the eight slots, then the run command of 503.
    const std::vector<int> selectors = {reg_of(0, 4), reg_of(0, 6), reg_of(0, 5), reg_of(0, 7),
                                        reg_of(0, 65), reg_of(0, 67), reg_of(0, 66), reg_of(0, 68)};
    const auto started = scope_writes();
    ASSERT_EQ(started.size(), 9u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(started[i].first, selectors[i]) << i;
    EXPECT_EQ(started[0].second, w->Get_Scope_Worker()->Get_CH(0)->nMonCmdRipe);
    EXPECT_EQ(started.back(), std::make_pair(reg_of(3, 8), int32_t(4)));

    // The curve of CH1 grows from grab to grab.
    ASSERT_TRUE(wait_samples(200));
    const int first = count_color(w->Plot_Image(), color);
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 1500));
    const int later = count_color(w->Plot_Image(), color);
    EXPECT_GT(later, first);
    EXPECT_GT(w->Run_Image_Index(), -1);
    EXPECT_LT(w->Run_Image_Index(), 8);

    // Stop: P3.008 = 0, "Run", teal, and the whole capture drawn.
    drive.clear_log();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text(), "Run");
    EXPECT_EQ(w->State_Color(), TEAL);
    const auto stopped = scope_writes();
    ASSERT_FALSE(stopped.empty());
    EXPECT_EQ(stopped.back(), std::make_pair(reg_of(3, 8), int32_t(0)));
    EXPECT_GT(count_color(w->Plot_Image(), color), 0);
    // The picture after the stop is the plot's whole redraw, pixel for pixel.
    const QImage alone = redraw_alone(w->Get_Scope_Worker(), w->Plot_Image().size(), 0, 0, 0xC0C0C0);
    EXPECT_TRUE(alone == w->Plot_Image());
}

// A choice made in a frame before the run is the one captured and still shown after it,
// also when the run finds another motor kind on the drive than the window last knew (a
// linear motor, PM.000 = 2) and refills the Normal item lists; an address typed into an
// address channel is no Normal list and stays as typed.
TEST_F(ScopeWindow, AnItemPickedBeforeARunIsCapturedAndStaysAfterIt)
{
    struct Case {
        const char* what;
        int32_t motor;   // PM.000 on the drive
    };
    const Case cases[] = {{"rotary motor", 0}, {"linear motor", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard lk(drive.lock());
            drive.model().set_param(1, -3, 0, c.motor);
        }
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
        CSCOPE_WORKER* sw = w->Get_Scope_Worker();
        // CH1: the item two below the shown one, chosen in its list.
        QComboBox* box = frame(0)->cmbMonItem;
        const int want = std::max(box->currentIndex(), 0) + 2;
        ASSERT_LT(want, box->count());
        const QString text = box->itemText(want);
        ASSERT_TRUE(as_user::choose(box, text));
        ASSERT_EQ(box->currentIndex(), want);
        // CH2: an address channel with a typed address.
        ASSERT_TRUE(as_user::choose(frame(1)->cmbMonType, frame(1)->cmbMonType->itemText(1)));
        ASSERT_TRUE(as_user::type_into(frame(1)->cmbMonItem, "0x1234"));

        drive.clear_log();
        ASSERT_TRUE(as_user::click(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        const auto started = scope_writes();
        ASSERT_EQ(started.size(), 9u);
        ASSERT_TRUE(wait_samples(200));
        ASSERT_TRUE(as_user::click(w->bbRun));
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());

        // What the frame shows, what the item holds and what the drive was asked for agree.
        EXPECT_EQ(box->currentText(), text);
        const CSCP_CHITEM_II* ch = sw->Get_CH(0);
        const auto* set = sw->Get_MonItem_List_By_Type(false, frame(0)->UI_Get_Current_Motor_Type());
        ASSERT_NE(set, nullptr);
        ASSERT_LT(size_t(want), set->Items.size());
        EXPECT_EQ(ch->nMonCmdRaw, int32_t(set->Items[size_t(want)].MonIndex));
        EXPECT_NE(ch->nMonCmdRaw, int32_t(set->Items[0].MonIndex));
        EXPECT_EQ(started[0], std::make_pair(reg_of(0, 4), Compose_Mon_Cmd(sw->ScpType, SCP_MON_NOR, ch->nMonCmdRaw, ch->nAxis)));
        EXPECT_EQ(frame(1)->Get_Mon_Type_ID(), SCP_MON_ADR);
        EXPECT_EQ(frame(1)->cmbMonItem->currentText(), "0x1234");
        EXPECT_EQ(sw->Get_CH(1)->nMonCmdRaw, 0x1234);
        EXPECT_EQ(started[1].second, Compose_Mon_Cmd(sw->ScpType, SCP_MON_ADR, 0x1234, sw->Get_CH(1)->nAxis));
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
}

// A drive with a linear motor, connected by a device first set up as a model without
// linear motors (as the add-device window leaves it when the user takes the connected
// drive's type): the window opens on the linear lists, and no run finds a motor kind
// other than the one the window knew, so none refills them.
TEST_F(ScopeWindow, ALinearMotorDriveKeepsItsListsFromRunToRun)
{
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, -3, 0, 2);   // PM.000: a linear motor
    }
    dev.DisConnect(discon_caller::Project_Tree);
    DEV_INF wik;
    wik.Set_Dev_ID(3, 11, 0);
    dev.SetDevInf(wik);
    ASSERT_FALSE(dev.Support_LPM);
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    ASSERT_EQ(dev.DevInf.nDev1, 7);   // the connected Vel drive's own model
    ASSERT_EQ(dev.Scp_Spec_TypeID, 4);

    ASSERT_NO_FATAL_FAILURE(open());
    auto shows_linear_lists = [&] {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frame(i)->UI_Get_Current_Motor_Type(), 2);
            EXPECT_EQ(frame(i)->palCH_Color->text().toStdString(), "L");
        }
    };
    shows_linear_lists();
    const std::string refill = "The CH Normal item list of Motor type is not matched!";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(wait_samples(1));
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
        const auto pane = ui.pane_lines();
        EXPECT_TRUE(std::none_of(pane.begin(), pane.end(),
                                 [&](const std::string& l) { return l.find(refill) != std::string::npos; }));
        EXPECT_EQ(w->Get_Scope_Worker()->DevInf_Scp.nRL, 2);
        shows_linear_lists();
    }
}

// A Normal list refilled with another motor kind's longer names (the refill a run makes
// when it finds the motor changed): that frame widens to show the longest whole, and the
// window's placing gives every frame that width, side by side apart.
TEST_F(ScopeWindow, ARefillWithLongerNamesWidensTheFramesAndPlacesThemAgain)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const int before = frame(0)->width();
    TCH_Frame* f = frame(1);
    ASSERT_TRUE(f->UI_Show_Normal_MonItem_List(0, 2, 0, false));
    ASSERT_NE(f->cmbMonItem->findText("Linear feedback position [pulse]"), -1);
    EXPECT_GT(f->width(), before);
    EXPECT_GE(f->cmbMonItem->width(), f->cmbMonItem->sizeHint().width());
    w->UI_Adjust_CH_Frame_Pos();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame(i)->width(), f->width());
        if (i > 0 && i < 4) {
            EXPECT_GT(frame(i)->x(), frame(i - 1)->geometry().right());
        }
    }
}

TEST_F(ScopeWindow, TheLinksNoticesChangeTheStateAndLateNoticesAreDropped)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(1));
    // Lost packets add up whichever sender counts them.
    const int lost0 = w->Lost_Size();
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_LOST, 3);
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, 34878, 2);
    // No data for 3 s: the warning and the missing-data pictures.
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_NO_DATA, 0);
    QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    EXPECT_EQ(w->Lost_Size(), lost0 + 5);
    EXPECT_TRUE(w->panWarn->isVisibleTo(w));
    EXPECT_EQ(w->panWarnText->text(), "No Scope data coming over 3 seconds!");
    EXPECT_GE(w->Run_Image_Index(), 11);
    EXPECT_LE(w->Run_Image_Index(), 14);
    // The next data hides the warning again.
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 1));
    EXPECT_FALSE(w->panWarn->isVisibleTo(w));

    // The link went off-line: the capture ends, teal, "Run".
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_OFFLINE, 0);
    QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_EQ(w->bbRun->text(), "Run");
    EXPECT_EQ(w->State_Color(), TEAL);
    // Notices that come after the stop change nothing.
    const int got = w->Got_Data_Size();
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_SAMPLES, 100);
    platform::post(w->Handle(), WM_COMM_SCOPE_MSG, COMM_SCOPE_LOST, 9);
    QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    EXPECT_EQ(w->Got_Data_Size(), got);
    EXPECT_EQ(w->Lost_Size(), lost0 + 5);
    // The drive still streams: stop it as the next run would.
    ASSERT_TRUE(w->Get_Scope_Worker()->Close_ScpCmd());
}

// The threaded link's reply count shows in the title even while no capture runs; a data
// notice without samples counts a packet and adds no samples, and the warning stays.
TEST_F(ScopeWindow, RepliesCountInTheTitleWhileIdleAndAnEmptyNoticeCountsOnlyAPacket)
{
    // Shared with the drive's stream thread, which may ask it until the fixture stops it.
    auto sending = std::make_shared<std::atomic<bool>>(true);
    scope->stop();
    scope->gate = [sending] { return sending->load(); };
    scope->start();
    ASSERT_NO_FATAL_FAILURE(open());
    const auto notice = [&](int code, int value) {
        platform::post(w->Handle(), WM_COMM_SCOPE_MSG, code, value);
        QApplication::sendPostedEvents(nullptr, platform::Qt_Message_Target::event_type());
    };
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    const int first = w->edTitle->text().toInt() + 1;
    notice(COMM_SCOPE_REPLY, 1);
    notice(COMM_SCOPE_REPLY, 1);
    EXPECT_EQ(w->edTitle->text().toInt(), first + 1);
    // Idle, a data notice changes nothing.
    const int32_t packs = w->Got_Pack_Size();
    notice(COMM_SCOPE_SAMPLES, 50);
    EXPECT_EQ(w->Got_Pack_Size(), packs);

    // The drive's stream pauses after the first data, so only this test's notices arrive.
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(1));
    *sending = false;
    for (int64_t made = -1; made != scope->made();) {
        made = scope->made();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QApplication::processEvents();
    }
    notice(COMM_SCOPE_NO_DATA, 0);
    ASSERT_TRUE(w->panWarn->isVisibleTo(w));
    const int32_t got = w->Got_Data_Size();
    const int32_t packs_run = w->Got_Pack_Size();
    notice(COMM_SCOPE_SAMPLES, 0);
    EXPECT_EQ(w->Got_Pack_Size(), packs_run + 1);
    EXPECT_EQ(w->Got_Data_Size(), got);
    EXPECT_TRUE(w->panWarn->isVisibleTo(w));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
}

TEST_F(ScopeWindow, RunsRefusedBeforeTheDriveIsToldAnything)
{
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a group beyond 255",
         [&] {
             ASSERT_NO_FATAL_FAILURE(pick(frame(0)->cmbMonType, 3));
             ASSERT_TRUE(ui_test::type_in_view(frame(0)->cmbPara_GID, "300"));
             ASSERT_TRUE(ui_test::type_in_view(frame(0)->cmbPara_PID, "1"));
         },
         "CH1:CH1 Group Num out of Index!"},
        {"no item chosen",
         [&] {
             ASSERT_NO_FATAL_FAILURE(pick(frame(0)->cmbMonType, 0));
             frame(0)->cmbMonItem->setCurrentIndex(-1);   // a list a person cannot empty
         },
         "CH1:CH1 : Select one channel item!"},
        {"a type of no known mark",
         [&] {
             frame(0)->cmbMonType->addItem("Something else");
             ASSERT_NO_FATAL_FAILURE(pick(frame(0)->cmbMonType, frame(0)->cmbMonType->count() - 1));
         },
         "CH1:Unknown CH type!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        drive.clear_log();
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        EXPECT_FALSE(dev.Is_Comm_Scope_Running());
        EXPECT_TRUE(scope_writes().empty());
        ASSERT_FALSE(ui.details.empty());
        EXPECT_NE(ui.details.back().find(c.message), std::string::npos) << ui.details.back();
        EXPECT_EQ(w->bbRun->text(), "Run");
    }

    // The low-rate scope ticked on its page over a streaming link: refused, nothing sent.
    ASSERT_NE(w->SP_Funt_Page(), nullptr);
    ASSERT_NO_FATAL_FAILURE(engineering_key());   // shows the "SP Funct" tab
    // A person's click on the box is refused on this link, in words; the run's own check
    // behind it is reached only with the box ticked from code.
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->SP_Funt_Page()->cbxLowScp));
    EXPECT_FALSE(w->SP_Funt_Page()->cbxLowScp->isChecked());
    EXPECT_FALSE(ui.messages.empty());
    w->SP_Funt_Page()->cbxLowScp->setChecked(true);   // past the box's own refusal, as said above
    drive.clear_log();
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_TRUE(scope_writes().empty());
    ASSERT_FALSE(ui.messages.empty());
    // The refusal asks for the box unticked, in the shipped words as well (the other
    // low-rate refusal asks for it ticked).
    EXPECT_NE(ui.messages.back().find("You must uncheck the Low-Rate Scope to run Scope!"), std::string::npos)
        << ui.messages.back();
    w->SP_Funt_Page()->cbxLowScp->setChecked(false);   // ticked from code above, cleared the same way

    // Off-line: text 105, nothing sent.
    dev.Get_Comm()->CloseCom();
    drive.clear_log();
    ui.messages.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "It's Off-Line now! Please Set it On-Line!");
    EXPECT_TRUE(drive.requests().empty());
}

} // namespace

namespace {
using namespace scope_window_test;


// The SP Funct page's forced scope type takes the place of the rate box, its four entries
// in order; the 25 kHz tick wins over both. A forced run tells the drive the forced type's
// run command, and a forced choice without an entry refuses the run before any write.
TEST_F(ScopeWindow, TheSpFunctPagesForcedScopeTypeRunsInPlaceOfTheRateBox)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_SP_Funt_F* sp = w->SP_Funt_Page();
    ASSERT_NE(sp, nullptr);
    ASSERT_EQ(w->cmbSampleRate->currentIndex(), 0);  // 503
    ASSERT_NO_FATAL_FAILURE(engineering_key());       // shows the "SP Funct" tab
    const struct {
        bool forced;
        int entry;
        bool use25k;
        int32_t type;
    } rows[] = {
        {false, 3, false, 503},  // not ticked: the rate box's type
        {true, 0, false, 501},  {true, 1, false, 502}, {true, 2, false, 503}, {true, 3, false, 504},
        {true, 1, true, 507},    // the 25 kHz tick wins over the forced type
        {false, 1, true, 507},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + (r.forced ? " forced" : "") + (r.use25k ? " 25K" : ""));
        ASSERT_TRUE(ui_test::tick_in_view(sp->ckbManualScopeType, r.forced));
        ASSERT_TRUE(ui_test::click_in_view(sp->rdgManualScopeType->Item(r.entry)));
        ASSERT_TRUE(ui_test::tick_in_view(w->cbxUse25K, r.use25k));
        int32_t type = -1;
        ASSERT_TRUE(w->UI_Get_Scope_Type(type)) << ErrMsg::Last_Msg_Text.get_own();
        EXPECT_EQ(type, r.type);
    }
    ASSERT_TRUE(ui_test::tick_in_view(w->cbxUse25K, false));
    // Not forced, with no rate chosen: the box's first entry, which becomes the chosen one.
    ASSERT_TRUE(ui_test::tick_in_view(sp->ckbManualScopeType, false));
    w->cmbSampleRate->setCurrentIndex(-1);   // a list a person cannot empty
    int32_t first = -1;
    ASSERT_TRUE(w->UI_Get_Scope_Type(first)) << ErrMsg::Last_Msg_Text.get_own();
    EXPECT_EQ(first, 503);
    EXPECT_EQ(w->cmbSampleRate->currentIndex(), 0);

    // A forced "20K" run: the drive hears 504's run command, not the rate box's 503.
    ASSERT_TRUE(ui_test::tick_in_view(sp->ckbManualScopeType, true));
    ASSERT_TRUE(ui_test::click_in_view(sp->rdgManualScopeType->Item(3)));
    drive.clear_log();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_EQ(w->Get_Scope_Worker()->ScpType, 504);
    const auto started = scope_writes();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back(), std::make_pair(reg_of(3, 8), int32_t(5)));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());

    // Forced with no entry chosen: refused, nothing written.
    sp->rdgManualScopeType->Set_ItemIndex(-1);   // no click empties a radio group
    int32_t type = -1;
    EXPECT_FALSE(w->UI_Get_Scope_Type(type));
    EXPECT_NE(ErrMsg::Last_Msg_Text.get_own().find("No scope type is selected!"), std::string::npos);
    drive.clear_log();
    ui.messages.clear();
    ui.details.clear();
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    EXPECT_FALSE(dev.Is_Comm_Scope_Running());
    EXPECT_TRUE(scope_writes().empty());
    EXPECT_EQ(w->bbRun->text(), "Run");
    std::string shown;
    for (const std::string& m : ui.messages) shown += m + "\n";
    for (const std::string& d : ui.details) shown += d + "\n";
    EXPECT_NE(shown.find("Please a correct Scope type !"), std::string::npos) << shown;
    ASSERT_TRUE(ui_test::tick_in_view(sp->ckbManualScopeType, false));
}

TEST_F(ScopeWindow, ARunningCaptureKeepsTheWindowOpenAndAFreedWindowLeavesTheLinkClean)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ui.messages.clear();
    EXPECT_FALSE(w->close());
    ASSERT_FALSE(w.isNull());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Please Stop The Scope before Exit !");
    EXPECT_NE(w->Get_Scope_Worker(), nullptr);
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), w->Get_Scope_Worker()->pDecoder);

    // The registry frees its windows even after a refused close: the link no longer holds
    // the freed worker's decoder.
    const CScope_Decoder* dec = w->Get_Scope_Worker()->pDecoder;
    registry.Close_All();
    EXPECT_TRUE(w.isNull());
    EXPECT_NE(dev.Get_Comm()->Get_Scope_Decoder(), dec);
    EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::Scope));
}

// Two windows on one link: freeing the one whose decoder the link does not hold leaves the
// other's decoder bound.
TEST_F(ScopeWindow, AFreedWindowLeavesTheOtherWindowsDecoderOnTheLink)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    const CScope_Decoder* mine = w->Get_Scope_Worker()->pDecoder;
    const CScope_Decoder* theirs = contour->Get_Scope_Worker()->pDecoder;
    ASSERT_NE(mine, theirs);
    // Bind the scope window's decoder, as its run does, then free the contour window.
    dev.Get_Comm()->Set_Scope_Decoder(w->Get_Scope_Worker()->pDecoder);
    contour->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(contour.isNull());
    EXPECT_EQ(dev.Get_Comm()->Get_Scope_Decoder(), mine);
}

TEST_F(ScopeWindow, TheProgressPanelKeepsItsBarInRange)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        int32_t step;
        const char* shown;
        bool visible;
    } rows[] = {{-2, "0", true}, {80, "80", true}, {10, "30", true}, {-1, "29", false}, {-2, "0", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.step);
        w->UI_Show_Progress(r.step);
        EXPECT_EQ(w->ProgressBar1->text(), r.shown);
        EXPECT_EQ(w->Panel1->isVisibleTo(w), r.visible);
    }
    EXPECT_EQ(w->Get_MDS_Scope_Worker(1), nullptr);
    EXPECT_EQ(w->Get_XY_Chart_Frame(), nullptr);
    EXPECT_EQ(w->Get_Contour_Worker(), nullptr);
    EXPECT_EQ(w->Get_XY_Chart_Color(0), 0xFFFFFF);
}

} // namespace

} // namespace test_scope_window
