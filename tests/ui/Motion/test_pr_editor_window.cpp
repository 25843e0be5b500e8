// The PR editor on an offscreen display, opened from the project tree's node for a Vel
// device on the simulated drive over RTU, after the parameter editor read the whole set:
// the path buttons, every path decoded on the panel of its type, navigation, the whole
// read on the editor's worker thread behind the wait window (success and failure), and
// one path and all paths written to the drive; a statement path edited cell by cell in
// the statement editor, and an edit the compiler refuses.
#include "Pr_Editor_Window_Fixture.h"
#include "tests/support/Setting_Scope.h"

using pr_editor_test::choose_in;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace {
using pr_editor_test::PrEditorWindow;
using pr_editor_test::PrStatementWindow;
using pr_editor_test::press;
using testsupport::Scripted_Prompt;
} // namespace

namespace {

TEST_F(PrEditorWindow, OpensFromTheTreeWithOneButtonPerPathAndShowsEachPathOnItsPanel)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    const int n = dev->PR_Path_Max_Size;
    ASSERT_GT(n, 0);
    EXPECT_EQ(w->cbMain->Button_Count(3), std::max(63, n));
    EXPECT_EQ(w->cbPr_Path->count(), n + 1);
    EXPECT_EQ(w->cbPr_Path->itemText(0), "PR#00");
    // The node clicked again brings the same window.
    EXPECT_EQ(pr_editor_test::open_from_tree(dev), w);

    struct Case {
        int path;
        QString type_prefix;
        std::vector<QFrame*> shown, hidden;
    };
    Show_Path(w, 1);
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[1]")) << w->cbPathType->currentText().toStdString();
    EXPECT_EQ(w->edPr_Data->text(), "1500");
    EXPECT_EQ(w->cbPr_ACC->currentIndex(), 2);
    EXPECT_EQ(w->cbPr_ACC->itemText(2), "AC02 : 102 (P5.022)");
    EXPECT_EQ(w->cbPr_DLY->itemText(15), "DLY15 : 215 (P5.055)");
    EXPECT_FALSE(w->CatePal_Data->isHidden());
    EXPECT_TRUE(w->CatePal_C->isHidden());
    EXPECT_TRUE(w->palSPD->isHidden()) << "a speed path has no speed table";
    EXPECT_TRUE(w->stNowPr->text().contains("=1500")) << w->stNowPr->text().toStdString();
    EXPECT_TRUE(w->bbPre->isHidden());
    EXPECT_FALSE(w->bbNext->isHidden());
    EXPECT_TRUE(w->cbMain->Button_Caption(3, 0).contains("T:1")) << w->cbMain->Button_Caption(3, 0).toStdString();

    Show_Path(w, 2);
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[7]"));
    EXPECT_EQ(w->cbPr_Path->currentIndex(), 5);
    EXPECT_FALSE(w->cbPr_Path->isHidden());
    EXPECT_TRUE(w->edPr_Data->isHidden());
    EXPECT_TRUE(w->palACC->isHidden());
    EXPECT_FALSE(w->palDLY->isHidden());

    Show_Path(w, 3);
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[2]"));
    EXPECT_EQ(w->rgOPT_INS->ItemIndex(), 1);
    EXPECT_EQ(w->rgOPT_INC_CAP->ItemIndex(), 0);
    EXPECT_EQ(w->cbPr_ACC->currentIndex(), 2);
    EXPECT_EQ(w->cbPr_DEC->currentIndex(), 3);
    EXPECT_EQ(w->cbPr_SPD->currentIndex(), 4);
    EXPECT_EQ(w->cbPr_DLY->currentIndex(), 5);
    EXPECT_EQ(w->edPr_Data->text(), "-20000");
    EXPECT_FALSE(w->palSPD->isHidden());
    EXPECT_FALSE(w->ckOptBit24->isHidden());
    // ACC x SPD / 3000 in ms.
    EXPECT_EQ(w->stAccT->text(), QString::asprintf("Time=%0.3f ms", 102.0 * (3004.0 / 3000.0)));

    Show_Path(w, 50);
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[3]"));
    EXPECT_EQ(w->edPr_Data->text(), "777");
    EXPECT_TRUE(w->stNowPr->text().contains("P7.000")) << w->stNowPr->text().toStdString();
}

TEST_F(PrEditorWindow, NextAndPreviousFoldTheShownPathAndMoveTheSelection)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);
    type_in(w->edPr_Data, "2500");
    press(w->bbNext);
    EXPECT_EQ(w->nPathNo, 2);
    EXPECT_EQ(w->cbMain->Selected_Item(), 1);
    EXPECT_FALSE(w->bbPre->isHidden());
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        const CParaM_Item* data = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(6, 3);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Get_Value(), 2500);
        EXPECT_TRUE(data->Is_Modified());
    }
    EXPECT_TRUE(w->cbMain->Button_Caption(3, 0).endsWith(" *")) << w->cbMain->Button_Caption(3, 0).toStdString();
    EXPECT_EQ(at_drive(6, 3), 1500) << "folding writes nothing";
    press(w->bbPre);
    EXPECT_EQ(w->nPathNo, 1);
    EXPECT_EQ(w->edPr_Data->text(), "2500");
    EXPECT_TRUE(w->bbPre->isHidden());
}

TEST_F(PrEditorWindow, AWrongEntryKeepsThePathSelected)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);
    type_in(w->edPr_Data, "fast");
    Show_Path(w, 2);
    EXPECT_EQ(w->nPathNo, 1);
    EXPECT_EQ(w->cbMain->Selected_Item(), 0);
    ASSERT_FALSE(rec.messages.empty());
    type_in(w->edPr_Data, "10");
    Show_Path(w, 2);
    EXPECT_EQ(w->nPathNo, 2);
}

TEST_F(PrEditorWindow, DownloadThisPathWritesItsTwoWordsAndAllPathsWritesEveryPath)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 3);
    type_in(w->edPr_Data, "4321");
    drive.clear_log();
    press(w->bbDownload);
    EXPECT_EQ(at_drive(6, 7), 4321);
    EXPECT_EQ(uint32_t(at_drive(6, 6)), 0x00543212u);
    // One block of the two words.
    int blocks = 0;
    for (const auto& r : drive.requests())
        if (r.pdu.size() > 5 && r.pdu[1] == 0x10 && ((r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF) == 0x600 + 12) ++blocks;
    EXPECT_EQ(blocks, 1);
    EXPECT_FALSE(w->cbMain->Button_Caption(3, 2).endsWith(" *"));

    Show_Path(w, 50);
    type_in(w->edPr_Data, "-9");
    press(w->bbDownloadAllPr);
    EXPECT_EQ(at_drive(7, 1), -9);
    EXPECT_EQ(at_drive(6, 7), 4321);
    EXPECT_EQ(at_drive(6, 5), 5);

    // Off line nothing is written and the user is told.
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    type_in(w->edPr_Data, "-8");
    press(w->bbDownload);
    EXPECT_EQ(at_drive(7, 1), -9);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
}

// The three-axis drive (Dev01 0x30006) holds one data word per axis for the three-axis path
// types; the data set's item holds axis 0's only, so the editor must keep axes 1 and 2 apart.
TEST_F(PrEditorWindow, AThreeAxisPathReadsShowsAndWritesEachAxisItsOwnDataWord)
{
    put_path(4, 0x0000000F, 100);   // circular: DATA Y and DATA Z held doubled
    for (int axis = 1; axis < 3; ++axis) {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 3, axis, 6, 8, 0x0000000F);
        sim::set_axis_param(drive.model(), 3, axis, 6, 9, axis == 1 ? -40 : 60);
    }
    ASSERT_NE(Open_And_Read(), nullptr);
    Become_Vez_Drive();
    Main_F->showMaximized();   // the program's start shows it so, not a person's act
    TPrMode_F* w = pr_editor_test::open_from_tree(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back()) << " | "
                          << (rec.pane_lines().empty() ? std::string() : rec.pane_lines().back());
    // Reading the shown path fetches axes 1 and 2's words as well; the display halves the
    // circular ones.
    Show_Path(w, 4);
    rec.messages.clear();
    press(w->bbReadPrPath);
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->edPr_Data->text(), "100");
    EXPECT_EQ(w->edPr_Data2->text(), "-20");
    EXPECT_EQ(w->edPr_Data3->text(), "30");

    // An edit of axis 1 is folded into the store when the path is left, the others stay.
    type_in(w->edPr_Data2, "-25");
    press(w->bbNext);
    ASSERT_EQ(w->nPathNo, 5);
    {
        CParaM_DS_Guard guard(dev->Get_ParaM_Worker());
        ASSERT_TRUE(guard);
        CParaM_MUnit* unit = dev->Get_ParaM_Worker()->Get_MUnit_By_Index(0);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(pr_mode::Path_Axis_Words(*unit, 4), (std::array<int32_t, 3>{100, -50, 60}));
    }
    Show_Path(w, 4);
    EXPECT_EQ(w->edPr_Data2->text(), "-25");

    // "Download this path" sends every axis its own data word.
    drive.clear_log();
    press(w->bbDownload);
    const std::array<int32_t, 3> expected{100, -50, 60};
    for (int axis = 0; axis < 3; ++axis) {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sim::axis_param(drive.model(), 3, axis, 6, 9), expected[size_t(axis)]) << axis;
        EXPECT_EQ(sim::axis_param(drive.model(), 3, axis, 6, 8), 0x0F) << axis;
    }
}

TEST_F(PrEditorWindow, ToolBarAndDebugTabCommandsHelpStopProgressP252MotorKindAndDrops)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    press(w->tbHelp);
    EXPECT_EQ(rec.helps, (std::vector<std::string>{Help_Topic_Address(1027)}));

    // The progress value is shared and set absolutely by mode 10; "Stop Action" hides the
    // panel and names the station.
    w->StartProgress();
    EXPECT_FALSE(w->panStatus->isHidden());
    w->Set_Progress(20, 10);
    w->Set_Progress(5, 0);
    EXPECT_EQ(w->stPercent->text(), "25%");
    EXPECT_EQ(w->ProgressBar2->value(), 25);
    const size_t lines = rec.pane_lines().size();
    press(w->tbStop);
    EXPECT_TRUE(w->panStatus->isHidden());
    ASSERT_EQ(rec.pane_lines().size(), lines + 1);
    EXPECT_NE(rec.pane_lines().back().find('0'), std::string::npos);

    // "Download P252" writes the trimmed number; a text that is no number writes nothing.
    put(2, 52, 0);
    w->edPrP252->setText(" 1234 ");   // the debug tab, as the click below
    w->DownP252->click();   // the debug tab, which only the engineering view (Alt+D) shows
    EXPECT_EQ(at_drive(2, 52), 1234);
    rec.messages.clear();
    w->edPrP252->setText("12x");   // the debug tab, as the click below
    w->DownP252->click();   // the debug tab, which only the engineering view (Alt+D) shows
    EXPECT_EQ(at_drive(2, 52), 1234);
    EXPECT_EQ(rec.messages.size(), 1u);

    // "Linear" stores the motor type and relabels the unit option; "Rotary" gives it back.
    choose_in(w->cbRLopt, 1);
    EXPECT_TRUE(w->rgOPT_UNIT->Item(0)->text().contains("um/s"));
    {
        CParaM_DS_Guard guard(dev->Get_ParaM_Worker());
        ASSERT_TRUE(guard);
        EXPECT_EQ(dev->Get_ParaM_Worker()->Get_MUnit_By_Index(0)->Get_Motor_Type(), 2);
    }
    choose_in(w->cbRLopt, 0);
    EXPECT_TRUE(w->rgOPT_UNIT->Item(0)->text().contains("0.1 rpm"));

    // Of three dropped files only the first is tried: a missing one is refused with the
    // open's boxes, and the other two are never named.
    rec.messages.clear();
    rec.pane.clear();
    w->OnDropFiles({"/tmp/vadoz-missing-a.par", "/tmp/vadoz-missing-b.par", "/tmp/vadoz-missing-c.par"});   // no test can drag files from a file manager onto the window
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "Open file failed!");
    for (const std::string& l : rec.pane_lines()) EXPECT_EQ(l.find("missing-b"), std::string::npos) << l;
}

TEST_F(PrEditorWindow, PathButtonsCarryTheFlowGlyphAndTheCommentHint)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbMain->Collapse_All(false);
    w->cbMain->resize(240, w->cbMain->sizeHint().height());
    const QImage img = w->cbMain->grab().toImage();
    ASSERT_FALSE(img.isNull());
    const auto box_origin = [&](int path) {
        const QRect r = w->cbMain->Button_Rect(3, path - 1);
        return QPoint(r.left() + int(r.width() * 0.7), r.top() + 2);
    };
    // Path 3 (a position path with INS) on the box colour of a defined path with the blue
    // hook of its entry; path 4 (empty) on the empty path's colour without lines.
    QPoint o = box_origin(3);
    ASSERT_TRUE(img.rect().contains(o + QPoint(20, 8)));
    EXPECT_EQ(img.pixelColor(o + QPoint(1, 1)), QColor(196, 196, 225));
    EXPECT_EQ(img.pixelColor(o + QPoint(5, 1)), QColor(Qt::blue));
    o = box_origin(4);
    EXPECT_EQ(img.pixelColor(o + QPoint(1, 1)), QColor(198, 211, 239));
    EXPECT_EQ(img.pixelColor(o + QPoint(8, 1)), QColor(198, 211, 239));

    // The hint is the caption and the path's comment.
    Show_Path(w, 3);
    QFocusEvent enter(QEvent::FocusIn);
    QApplication::sendEvent(w->edMark, &enter);
    type_in(w->edMark, "lift up");
    Show_Path(w, 4);
    EXPECT_EQ(w->cbMain->Button_Hint(3, 2), w->cbMain->Button_Caption(3, 2) + " : lift up");
}

TEST_F(PrEditorWindow, ReadAllRunsOnTheWorkerBehindTheWaitWindowAndShowsTheNewPaths)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);
    put_path(1, 0x00000302, 123456);
    int waits = 0;
    Read_All(w, &waits);
    EXPECT_EQ(waits, 1);
    // The shown path is drawn again from the new set.
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[2]"));
    EXPECT_EQ(w->edPr_Data->text(), "123456");
    EXPECT_EQ(w->cbPr_ACC->currentIndex(), 3);
    EXPECT_TRUE(Main_F->StatusPanel[2]->text().startsWith("[PrMode] ParaThread Message:"));
    for (const std::string& m : rec.messages) EXPECT_EQ(m.find("failed"), std::string::npos) << m;
    // A late progress note opens no window.
    platform::post(w->Handle(), WM_PARA_THREAD_NOTIFY, PARA_MSG_PROGRESS, 50);
    QApplication::processEvents();

    // Off line: nothing reaches the thread and no wait window opens.
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    press(w->tbLoadFromDrv);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
}

TEST_F(PrEditorWindow, AFailedReadAllShowsOneBoxAndClosesTheWaitWindow)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    {
        std::lock_guard lk(drive.lock());
        fault.fail_at(3, 0x0600 + 4);
    }
    rec.messages.clear();
    int waits = 0;
    Read_All(w, &waits);
    EXPECT_EQ(waits, 1);
    int failed = 0;
    for (const std::string& m : rec.messages)
        if (m.rfind("Reading all parameters from the drive failed! \nReading failed! :", 0) == 0) ++failed;
    EXPECT_EQ(failed, 1);
    // The read freed the device's set and left it half filled: the parameter editor, which
    // shows that set, drew its pages again from it and keeps no unit the read freed.
    TParaM_Editor_F* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(!editor->pActiveMUnit || editor->Shown_Unit_Current());
    EXPECT_EQ(editor->pActiveMUnit == nullptr, editor->ParaGroupUIList.empty());
}

TEST_F(PrEditorWindow, DeletingStatementPathsRunsOnTheThreadBehindTheWaitWindowAndReadsAllAgain)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    {
        std::lock_guard lk(drive.lock());
        sim::put_statement_image(drive.model(), 5, {1, 2, 3, 4});
        sim::set_pr_path(drive.model(), 3, 4, 0x0B, 0x111);
        sim::set_pr_path(drive.model(), 3, 60, 0x1B, 0x222);
    }
    // Answered No: the drive hears nothing.
    drive.clear_log();
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::No);
        w->btnDelPrStatementType->click();   // the bottom bar button the engineering view (Alt+D) shows
    }
    EXPECT_TRUE(drive.requests().empty());

    // The drive holds its first answer until the wait window is up: were the reads made on
    // the window's own thread, the window could not open before they ended.
    struct Flags {
        std::atomic<bool> wait_open{false}, first_taken{false}, open_at_first{false};
    };
    const auto flags = std::make_shared<Flags>();   // outlives the test should it stop early
    std::atomic<bool>& wait_open = flags->wait_open;
    drive.set_on_taken([flags] {
        if (flags->first_taken.exchange(true)) return;
        for (int i = 0; i < 400 && !flags->wait_open; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        flags->open_at_first = flags->wait_open.load();
    });
    rec.messages.clear();
    int waits = 0;
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        for (int k = 0; k < 2; ++k)   // the delete, then the read of everything
            p.expect_dialog("MSG_F", [&](QDialog& d) {
                ++waits;
                wait_open = true;
                ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
            });
        w->btnDelPrStatementType->click();   // the bottom bar button the engineering view (Alt+D) shows
        ASSERT_TRUE(ui_test::until([&] { return p.all_answered(); }));
    }
    drive.set_on_taken(nullptr);
    EXPECT_TRUE(flags->open_at_first);
    EXPECT_EQ(waits, 2);
    {
        std::lock_guard lk(drive.lock());
        for (int path : {4, 60}) {
            EXPECT_EQ(sim::pr_path_word(drive.model(), 3, path, 0), 0) << path;
            EXPECT_EQ(sim::pr_path_word(drive.model(), 3, path, 1), 0) << path;
        }
        EXPECT_EQ(sim::pr_path_word(drive.model(), 3, 3, 0), 0x00543212);
        EXPECT_EQ(sim::statement_memory(drive.model(), 5), std::vector<uint16_t>(5, 0));
    }
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(),
                        "Delete the paths of Statement Type(0x0B/0x1B) and the statements successfully! \n\nPress OK "
                        "to reload the settings!"),
              rec.messages.end());
    // The set was read again: the deleted path shows as empty.
    EXPECT_TRUE(w->cbMain->Button_Caption(3, 3).contains("T:0")) << w->cbMain->Button_Caption(3, 3).toStdString();

    // A failing drive: its text in one box, the wait window closed, nothing read again.
    {
        std::lock_guard lk(drive.lock());
        sim::set_pr_path(drive.model(), 3, 8, 0x0B, 0x333);
        fault.fail_at(3, 0x0600 + 2 * 10);   // path 5's first word
    }
    rec.messages.clear();
    waits = 0;
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            ++waits;
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        w->btnDelPrStatementType->click();   // the bottom bar button the engineering view (Alt+D) shows
        QApplication::processEvents();
    }
    EXPECT_EQ(waits, 1);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Check PR#5 failed!", 0), 0u) << rec.messages[0];
    {
        std::lock_guard lk(drive.lock());
        fault.clear();
        EXPECT_EQ(sim::pr_path_word(drive.model(), 3, 8, 0), 0x0B);
    }

    // Off line: refused before the thread.
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        w->btnDelPrStatementType->click();   // the bottom bar button the engineering view (Alt+D) shows
    }
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
}

TEST_F(PrEditorWindow, ClosingEndsTheThreadAndLeavesTheRegistry)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    QPointer<TPrMode_F> p(w);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(TPrMode_F::Of_Device(dev), nullptr);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheSpeedTimePageShowsTheTablesAndWritesThemAllOrNone)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbMain->Select(0, 0);
    ASSERT_NE(w->pPageADSD, nullptr);
    auto& rows = w->pPageADSD->Rows;
    EXPECT_EQ(w->pPageADSD->Row_Height(), 22);
    EXPECT_EQ(rows[2][7].label->text(), "POV07");
    EXPECT_EQ(rows[0][3].edit->text(), "103");
    EXPECT_EQ(rows[1][15].edit->text(), "215");
    EXPECT_EQ(rows[2][0].edit->text(), "3000");
    EXPECT_TRUE(rows[2][4].info->text().startsWith("(rpm)  (P5.064)")) << rows[2][4].info->text().toStdString();

    // An entry that is no number stops the page with nothing taken.
    type_in(rows[0][0].edit, "55");
    EXPECT_TRUE(w->cbMain->Button_Caption(0, 0).endsWith(" *"));
    type_in(rows[1][3].edit, "abc");
    rec.messages.clear();
    w->cbMain->Select(1, 0);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsSPD_TIME) << "the page stays";
    EXPECT_EQ(rec.messages.size(), 1u);
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        ASSERT_TRUE(guard);
        EXPECT_EQ(ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(5, 20)->Get_Value(), 100);
    }
    type_in(rows[1][3].edit, "7");
    drive.clear_log();
    press(w->bbDownload);
    EXPECT_EQ(at_drive(5, 20), 55);
    EXPECT_EQ(at_drive(5, 43), 7);
    EXPECT_EQ(at_drive(5, 75), 3015);
    EXPECT_FALSE(w->cbMain->Button_Caption(0, 0).endsWith(" *"));
}

} // namespace

namespace {

TEST_F(PrEditorWindow, RunAndStopGoThroughTheTriggerAndTheMonitorFollowsTheRunningPath)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    // Servo off: the user is asked to switch it on and nothing is written.
    rec.messages.clear();
    type_in(w->edP507, "5");
    press(w->bbP507Start);
    EXPECT_TRUE(triggers().empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "To trigger Position Command, you have set Servo on firstly!");

    servo(true);
    platform::ManualClock clock(1000);
    testsupport::Clock_Scope clock_in_use(clock);
    {
        std::lock_guard lk(drive.lock());
        trigger.busy_reads = 1;
    }
    press(w->bbP507Start);
    EXPECT_EQ(triggers(), (std::vector<int32_t>{5}));
    tick_box(w->cbEnablePrMon, true);
    EXPECT_FALSE(w->Panel4->isHidden());
    w->cbMain->grab();   // the painting records where the path buttons stand
    const int top = w->nCursorTop, first = w->nCursorFirst;
    w->TimerMonPrTimer();
    EXPECT_EQ(w->stNowPrId->text(), "10005");
    EXPECT_EQ(w->Panel4->y(), (5 - first) * 24 + top - 15);
    const QRect pr5 = w->cbMain->Button_Rect(3, 4);
    EXPECT_TRUE(pr5.top() <= w->Panel4->geometry().center().y() && w->Panel4->geometry().center().y() <= pr5.bottom())
        << "beside PR#5's button";
    // Within 300 ms nothing is asked.
    drive.clear_log();
    clock.advance(299);
    w->TimerMonPrTimer();
    EXPECT_TRUE(drive.requests().empty());
    clock.advance(1);
    w->TimerMonPrTimer();
    EXPECT_EQ(w->stNowPrId->text(), "5");
    EXPECT_EQ(w->Panel4->y(), (5 - first) * 24 + top - 15);
    type_in(w->edP507, "3");
    press(w->bbP507Start);
    clock.advance(300);
    w->TimerMonPrTimer();
    EXPECT_EQ(w->stNowPrId->text(), "10003");
    EXPECT_EQ(w->Panel4->y(), (3 - first) * 24 + top - 15);

    press(w->bbP507Stop);
    EXPECT_EQ(triggers(), (std::vector<int32_t>{5, 3, 1000}));

    // A poll that finds the link closed switches the monitor off.
    dev->Get_Comm()->CloseCom();
    clock.advance(300);
    w->TimerMonPrTimer();
    EXPECT_FALSE(w->cbEnablePrMon->isChecked());
    EXPECT_TRUE(w->Panel4->isHidden());
}

TEST_F(PrEditorWindow, WriteToDriveWritesTheTickedAreasOnlyAndNothingWhileTheServoIsOn)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    servo(true);
    drive.clear_log();
    rec.messages.clear();
    press(w->tbWriteToDrv);
    EXPECT_TRUE(written_registers().empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Some parameters can't be written when Servo On!\n P1.044, P1.045", 0), 0u)
        << rec.messages[0];

    servo(false);
    drive.clear_log();
    {
        Scripted_Prompt p;
        p.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            tick_box(f.cbPrWriteAll, false);
            tick_box(f.cbPrWriteHome, true);
            press(f.Button4);
        });
        press(w->tbWriteToDrv);
    }
    EXPECT_EQ(written_registers(), (std::vector<int>{0x0500 + 2 * 4, 0x0600}));
    EXPECT_EQ(rec.messages.back(), "Write to Servo OK!");
}

// Each value the progress bar takes, whether the panel showed then, and how many PR
// settings had reached the drive by then.
struct Progress_Step {
    int value;
    bool shown;
    size_t written;
    bool operator==(const Progress_Step&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Progress_Step& s)
{
    return o << "{" << s.value << (s.shown ? ", shown, " : ", hidden, ") << s.written << "}";
}

TEST_F(PrEditorWindow, WriteToDriveStepsTheProgressPanelAreaByArea)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    servo(false);
    std::vector<Progress_Step> steps;
    QObject::connect(w->ProgressBar2, &QProgressBar::valueChanged, w, [&](int v) {
        steps.push_back({v, !w->panStatus->isHidden(), written_registers().size()});
    });
    const auto write = [&](bool ok) {
        w->Set_Progress(50, 10);   // left over from an earlier action
        steps.clear();
        drive.clear_log();
        Scripted_Prompt p;
        p.expect_dialog("ParaM_Form_F", [ok](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            tick_box(f.cbPrWriteAll, false);
            tick_box(f.cbPrWriteHome, true);
            press(ok ? f.Button4 : f.Button5);
        });
        press(w->tbWriteToDrv);
    };

    // Only "Homing" ticked: its two blocks go out between 40 and 60; the panel shows from
    // the dialog's OK to the end.
    write(true);
    EXPECT_EQ(steps, (std::vector<Progress_Step>{{0, false, 0},
                                        {2, false, 0},
                                        {20, true, 0},
                                        {40, true, 0},
                                        {60, true, 2},
                                        {80, true, 2},
                                        {100, false, 2}}));
    EXPECT_TRUE(w->panStatus->isHidden());
    EXPECT_EQ(w->stPercent->text(), "100%");

    // The dialog cancelled: nothing written, the bar goes to 100 and the panel stays hidden.
    write(false);
    EXPECT_EQ(steps, (std::vector<Progress_Step>{{0, false, 0}, {2, false, 0}, {100, false, 0}}));
    EXPECT_TRUE(w->panStatus->isHidden());
}

} // namespace
