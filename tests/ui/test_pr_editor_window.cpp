// The PR editor on an offscreen display, opened from the project tree's node for a Vel
// device on the simulated drive over RTU, after the parameter editor read the whole set:
// the path buttons, every path decoded on the panel of its type, navigation, the whole
// read on the editor's worker thread behind the wait window (success and failure), and
// one path and all paths written to the drive; a statement path edited cell by cell in
// the statement editor, and an edit the compiler refuses.
#include "Communication/BASE_COMM.h"
#include "Editor_Drive_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "Motion/PR_Path.h"
#include "Motion/Pr_Category_Buttons.h"
#include "Motion/TPrMode_F.h"
#include "Motion/TPrMode_Page_ADSD_F.h"
#include "Motion/TPrMode_Page_Global_F.h"
#include "Motion/TPrMode_Page_Home_F.h"
#include "Motion/TPrMode_Page_Chart_F.h"
#include "app/Vcl_Radio_Group.h"
#include "main/Help_Topics.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Messages.h"
#include "platform/Clock.h"
#include "platform/MessageTarget.h"
#include "param/TParaM_Form_F.h"
#include "param/TPara_Field_View_F.h"
#include "PrEncode/KvrStatements.h"
#include "tests/sim/Sim_PR.h"
#include "tests/sim/Sim_PR_Trigger.h"
#include "tests/support/Step_Clock.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QFocusEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QListWidget>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

namespace {

using testsupport::Scripted_Prompt;

// The drive's path words: group 6 and 7 hold the 99 paths, group 5 the tables.
class PrEditorWindow : public editor_test::Editor_Drive_Fixture {
protected:
    sim::Sim_PR_Trigger trigger;
    int Port() const override { return 1067; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        {
            std::lock_guard lk(drive.lock());
            sim::Param_Table table = sim::profile_param_table(sim::Profile::Vel);
            table.special[{3, 1}].value = 3;
            table.special[{3, 2}].value = 6;
            for (auto& g : table.groups)
                if (g.first == 5 || g.first == 6 || g.first == 7) g.second = 100;
            sim::install_param_table(drive.model(), cmds, 3, table);
            // The path words and the tables are 32-bit parameters of the full range.
            for (int g = 5; g <= 7; ++g)
                for (int i = 0; i < 100; ++i) {
                    auto& rec = cmds.cfg[uint16_t(g * 256 + i)];
                    rec[0] = 0x7FFF, rec[1] = 0xFFFF, rec[2] = 0x8000, rec[3] = 0x0000;
                    rec[6] = uint16_t(rec[6] | 0x2000);
                }
        }
        {
            std::lock_guard lk(drive.lock());
            trigger.next = &fault;
            drive.model().hook = &trigger;
        }
        servo(false);
        // The tables the time texts and the lists show.
        for (int j = 0; j < 16; ++j) {
            put(5, 20 + j, 100 + j);
            put(5, 40 + j, 200 + j);
            put(5, 60 + j, 3000 + j);
        }
        put_path(1, 0x00000201, 1500);          // speed, ACC 2
        put_path(2, 0x00000007, 5);             // jump to PR#05
        put_path(3, 0x00543212, -20000);        // position: CMD ABS, ACC 2, DEC 3, SPD 4, DLY 5, INS
        put_path(50, 0x00000003, 777);          // position, next: P7.000/P7.001
    }
    void TearDown() override
    {
        platform::set_clock(nullptr);
        Editor_Drive_Fixture::TearDown();
    }
    void servo(bool on) { put(0, 46, on ? 2 : 0); }
    std::vector<int32_t> triggers()
    {
        std::lock_guard lk(drive.lock());
        return trigger.triggers[3];
    }
    // Writes of PR settings (groups 1, 5, 6, 7; first register) since the log was last
    // cleared; the password and servo queries' own registers are left out.
    std::vector<int> written_registers()
    {
        std::vector<int> out;
        for (const auto& r : drive.requests()) {
            if (r.pdu.size() <= 5 || (r.pdu[1] != 0x10 && r.pdu[1] != 0x06)) continue;
            const int reg = (r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF;
            const int group = reg >> 8;
            if (group == 1 || group >= 5) out.push_back(reg);
        }
        return out;
    }
    void put(int g, int i, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 3, 0, g, i, v);
    }
    int32_t at_drive(int g, int i)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 3, 0, g, i);
    }
    void put_path(int path, uint32_t def, int32_t data)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        put(g, i, int32_t(def));
        put(g, i + 1, data);
    }
    TPrMode_F* Open_Pr()
    {
        EXPECT_NE(Open_And_Read(), nullptr);
        DEVICE_APP::PRModeNodeClick(dev);
        TPrMode_F* w = TPrMode_F::Of_Device(dev);
        if (w) w->FormActivate();
        QApplication::processEvents();
        return w;
    }
    static void Show_Path(TPrMode_F* w, int path)
    {
        w->cbMain->Select(3, path - 1);
        QApplication::processEvents();
    }
    // The whole read on the editor's thread: the wait window stays until its result.
    void Read_All(TPrMode_F* w, int* wait_windows)
    {
        Scripted_Prompt p;
        p.expect_dialog("MSG_F", [wait_windows](QDialog& d) {
            ++*wait_windows;
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        w->tbLoadFromDrv->click();
    }
};

TEST_F(PrEditorWindow, OpensFromTheTreeWithOneButtonPerPathAndShowsEachPathOnItsPanel)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    const int n = dev->PR_Path_Max_Size;
    ASSERT_GT(n, 0);
    EXPECT_EQ(w->cbMain->Button_Count(3), std::max(63, n));
    EXPECT_EQ(w->cbPr_Path->count(), n + 1);
    EXPECT_EQ(w->cbPr_Path->itemText(0), "PR#00");
    // The node again brings the same window.
    DEVICE_APP::PRModeNodeClick(dev);
    EXPECT_EQ(TPrMode_F::Of_Device(dev), w);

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
    w->edPr_Data->setText("2500");
    w->edPr_Data->textEdited("2500");
    w->bbNext->click();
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
    w->bbPre->click();
    EXPECT_EQ(w->nPathNo, 1);
    EXPECT_EQ(w->edPr_Data->text(), "2500");
    EXPECT_TRUE(w->bbPre->isHidden());
}

TEST_F(PrEditorWindow, AWrongEntryKeepsThePathSelected)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);
    w->edPr_Data->setText("fast");
    Show_Path(w, 2);
    EXPECT_EQ(w->nPathNo, 1);
    EXPECT_EQ(w->cbMain->Selected_Item(), 0);
    ASSERT_FALSE(rec.messages.empty());
    w->edPr_Data->setText("10");
    Show_Path(w, 2);
    EXPECT_EQ(w->nPathNo, 2);
}

TEST_F(PrEditorWindow, DownloadThisPathWritesItsTwoWordsAndAllPathsWritesEveryPath)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 3);
    w->edPr_Data->setText("4321");
    drive.clear_log();
    w->bbDownload->click();
    EXPECT_EQ(at_drive(6, 7), 4321);
    EXPECT_EQ(uint32_t(at_drive(6, 6)), 0x00543212u);
    // One block of the two words.
    int blocks = 0;
    for (const auto& r : drive.requests())
        if (r.pdu.size() > 5 && r.pdu[1] == 0x10 && ((r.pdu[2] << 8 | r.pdu[3]) & 0x1FFF) == 0x600 + 12) ++blocks;
    EXPECT_EQ(blocks, 1);
    EXPECT_FALSE(w->cbMain->Button_Caption(3, 2).endsWith(" *"));

    Show_Path(w, 50);
    w->edPr_Data->setText("-9");
    w->bbDownloadAllPr->click();
    EXPECT_EQ(at_drive(7, 1), -9);
    EXPECT_EQ(at_drive(6, 7), 4321);
    EXPECT_EQ(at_drive(6, 5), 5);

    // Off line nothing is written and the user is told.
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    w->edPr_Data->setText("-8");
    w->bbDownload->click();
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
    DEV_INF inf = dev->DevInf;
    inf.nDev1 = 6;
    dev->SetDevInf(inf);
    // Its three axes as one drive module of the hardware configuration.
    auto dm = std::make_unique<Module_Base>();
    dm->moduleID = 3;
    dm->unitCount = 3;
    dm->InitialUnitList(3);
    for (int i = 0; i < 3; ++i) {
        dm->unitList[size_t(i)]->stationID = i;
        dm->unitList[size_t(i)]->tableID = i;
    }
    dev->HWC().moduleList.push_back(std::move(dm));
    DEVICE_APP::PRModeNodeClick(dev);
    TPrMode_F* w = TPrMode_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back()) << " | "
                          << (rec.pane_lines().empty() ? std::string() : rec.pane_lines().back());
    w->FormActivate();
    // Reading the shown path fetches axes 1 and 2's words as well; the display halves the
    // circular ones.
    Show_Path(w, 4);
    rec.messages.clear();
    w->bbReadPrPath->click();
    ASSERT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(w->edPr_Data->text(), "100");
    EXPECT_EQ(w->edPr_Data2->text(), "-20");
    EXPECT_EQ(w->edPr_Data3->text(), "30");

    // An edit of axis 1 is folded into the store when the path is left, the others stay.
    w->edPr_Data2->setText("-25");
    w->bbNext->click();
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
    w->bbDownload->click();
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
    w->tbHelp->click();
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
    w->tbStop->click();
    EXPECT_TRUE(w->panStatus->isHidden());
    ASSERT_EQ(rec.pane_lines().size(), lines + 1);
    EXPECT_NE(rec.pane_lines().back().find('0'), std::string::npos);

    // "Download P252" writes the trimmed number; a text that is no number writes nothing.
    put(2, 52, 0);
    w->edPrP252->setText(" 1234 ");
    w->DownP252->click();
    EXPECT_EQ(at_drive(2, 52), 1234);
    rec.messages.clear();
    w->edPrP252->setText("12x");
    w->DownP252->click();
    EXPECT_EQ(at_drive(2, 52), 1234);
    EXPECT_EQ(rec.messages.size(), 1u);

    // "Linear" stores the motor type and relabels the unit option; "Rotary" gives it back.
    w->cbRLopt->setCurrentIndex(1);
    EXPECT_TRUE(w->rgOPT_UNIT->Item(0)->text().contains("um/s"));
    {
        CParaM_DS_Guard guard(dev->Get_ParaM_Worker());
        ASSERT_TRUE(guard);
        EXPECT_EQ(dev->Get_ParaM_Worker()->Get_MUnit_By_Index(0)->Get_Motor_Type(), 2);
    }
    w->cbRLopt->setCurrentIndex(0);
    EXPECT_TRUE(w->rgOPT_UNIT->Item(0)->text().contains("0.1 rpm"));

    // Of three dropped files only the first is tried: a missing one is refused with the
    // open's boxes, and the other two are never named.
    rec.messages.clear();
    rec.pane.clear();
    w->OnDropFiles({"/tmp/vadoz-missing-a.par", "/tmp/vadoz-missing-b.par", "/tmp/vadoz-missing-c.par"});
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
    w->edMark->setPlainText("lift up");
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
    w->tbLoadFromDrv->click();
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
        w->btnDelPrStatementType->click();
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
        w->btnDelPrStatementType->click();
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
        w->btnDelPrStatementType->click();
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
        w->btnDelPrStatementType->click();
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
    rows[0][0].edit->setText("55");
    EXPECT_TRUE(w->cbMain->Button_Caption(0, 0).endsWith(" *"));
    rows[1][3].edit->setText("abc");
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
    rows[1][3].edit->setText("7");
    drive.clear_log();
    w->bbDownload->click();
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
    w->edP507->setText("5");
    w->bbP507Start->click();
    EXPECT_TRUE(triggers().empty());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "To trigger Position Command, you have set Servo on firstly!");

    servo(true);
    platform::ManualClock clock(1000);
    platform::set_clock(&clock);
    {
        std::lock_guard lk(drive.lock());
        trigger.busy_reads = 1;
    }
    w->bbP507Start->click();
    EXPECT_EQ(triggers(), (std::vector<int32_t>{5}));
    w->cbEnablePrMon->setChecked(true);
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
    w->edP507->setText("3");
    w->bbP507Start->click();
    clock.advance(300);
    w->TimerMonPrTimer();
    EXPECT_EQ(w->stNowPrId->text(), "10003");
    EXPECT_EQ(w->Panel4->y(), (3 - first) * 24 + top - 15);

    w->bbP507Stop->click();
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
    w->tbWriteToDrv->click();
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
            f.cbPrWriteAll->setChecked(false);
            f.cbPrWriteHome->setChecked(true);
            f.Button4->click();
        });
        w->tbWriteToDrv->click();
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
            f.cbPrWriteAll->setChecked(false);
            f.cbPrWriteHome->setChecked(true);
            (ok ? f.Button4 : f.Button5)->click();
        });
        w->tbWriteToDrv->click();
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

namespace {

class PrEditorLists : public PrEditorWindow {
protected:
    // Path n's two words in the data set, and whether both are marked modified.
    struct Held {
        uint32_t def;
        int32_t data;
        bool marked;
    };
    Held held(int path)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        EXPECT_TRUE(guard);
        const CParaM_MUnit* u = ds->Get_MUnit_By_StationID(0);
        const CParaM_Item* d = u->Get_Para_By_GPID(g, i);
        const CParaM_Item* v = u->Get_Para_By_GPID(g, i + 1);
        return {uint32_t(d->Get_Value()), int32_t(v->Get_Value()), d->Is_Modified() && v->Is_Modified()};
    }
    static void key(TPrMode_F* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w->cbMain, Qt::Key(k), m);
        QApplication::processEvents();
    }
};

TEST_F(PrEditorLists, InsertMovesTheLaterPathsDownAndRenumbersTheirJumps)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    put_path(4, 0x00000007, 1);   // a jump to PR#1, which does not move
    // (read again so the set holds it)
    int waits = 0;
    Read_All(w, &waits);
    Show_Path(w, 2);
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        key(w, Qt::Key_Insert);
    }
    EXPECT_EQ(held(2).def, 0u);
    EXPECT_TRUE(held(2).marked);
    // The jump of path 2 (to PR#5) is now path 3 and jumps to PR#6; path 3 is path 4.
    EXPECT_EQ(held(3).def, 7u);
    EXPECT_EQ(held(3).data, 6);
    EXPECT_TRUE(held(3).marked);
    EXPECT_EQ(held(4).def, 0x00543212u);
    EXPECT_EQ(held(5).data, 1) << "a jump to a path before the insert keeps its target";
    EXPECT_EQ(w->cbMain->Button_Caption(3, 2), "[PR#03]    T:7   *");

    // A No inserts nothing.
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::No);
        w->insert1Click();
    }
    EXPECT_EQ(held(3).def, 7u);
}

TEST_F(PrEditorLists, MovingAPathSwapsItWithItsNeighbourAcrossThePageBoundary)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 50);
    w->moveup1Click();
    EXPECT_EQ(w->nPathNo, 49);
    EXPECT_EQ(w->cbMain->Selected_Item(), 48);
    EXPECT_EQ(held(49).def, 3u);
    EXPECT_EQ(held(49).data, 777);
    EXPECT_EQ(held(50).def, 698u) << "the words path 49 had (the table's plain value)";
    EXPECT_EQ(w->edPr_Data->text(), "777");
    // Ctrl+Down moves it back; the selection follows the path.
    key(w, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w->nPathNo, 50);
    EXPECT_EQ(w->cbMain->Selected_Item(), 49);
    EXPECT_EQ(held(50).data, 777);

    // Moving the jump's target renumbers the jump (path 2 jumps to PR#5).
    Show_Path(w, 5);
    w->movedown1Click();
    EXPECT_EQ(held(2).data, 6);
    EXPECT_TRUE(held(2).marked);
}

TEST_F(PrEditorLists, CopyPasteAndDelete)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 3);
    w->copy1Click();
    Show_Path(w, 10);
    w->paste1Click();
    EXPECT_EQ(held(10).def, 0x00543212u);
    EXPECT_EQ(held(10).data, -20000);
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[2]"));
    // Deleting the jump's target leaves the jump pointing at the empty path.
    Show_Path(w, 5);
    key(w, Qt::Key_Delete);
    EXPECT_EQ(held(5).def, 0u);
    EXPECT_TRUE(held(5).marked);
    EXPECT_EQ(held(2).def, 7u);
    EXPECT_EQ(held(2).data, 5);
    EXPECT_EQ(at_drive(6, 10), 610) << "nothing reaches the drive";
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheGlobalPageShowsItsWordsAndComposesOnlyTheFieldsItEdits)
{
    put(5, 3, int32_t(0x0AB12345));
    put(5, 98, 0x0D01);
    put(5, 8, 2147483647);
    put(1, 44, 16);
    put(1, 45, 10);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbMain->Select(1, 0);
    TPrMode_Page_Global_F* g = w->pPageGlobal;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsGlobal);
    std::vector<int> shown;
    for (QComboBox* c : g->cbP5_03) shown.push_back(c->currentIndex());
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(g->cbP5_03[0]->count(), 16);
    EXPECT_EQ(g->cbP5_98[0]->currentText(), "PR #51 ");
    EXPECT_EQ(g->cbP5_98[1]->currentText(), "Do nothing ");
    EXPECT_EQ(g->cbP5_98[2]->currentText(), "PR #63");
    EXPECT_FALSE(g->edP5_08->isEnabled()) << "the limit is not enabled";
    EXPECT_EQ(g->edP1_44->text(), "16");
    EXPECT_FALSE(w->cbMain->Button_Caption(1, 2).endsWith(" *")) << "showing marks nothing";

    // STP 8 is a word above 2^31; bits 20-27, which the page does not edit, stay.
    g->cbP5_03[5]->setCurrentIndex(8);
    EXPECT_TRUE(w->cbMain->Button_Caption(1, 2).endsWith(" *"));
    g->edP1_45->setText("ten");
    rec.messages.clear();
    w->cbMain->Select(0, 0);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsGlobal) << "a wrong entry keeps the page";
    ASSERT_EQ(rec.messages.size(), 1u);
    auto held = [&](int gid, int i) {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        return uint32_t(ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(gid, i)->Get_Value());
    };
    EXPECT_EQ(held(5, 3), 0x0AB12345u) << "nothing is taken from a page with a wrong entry";

    g->edP1_45->setText("5");
    drive.clear_log();
    w->bbDownload->click();
    EXPECT_EQ(held(5, 3), 0x8AB12345u);
    EXPECT_EQ(uint32_t(at_drive(5, 3)), 0x8AB12345u);
    EXPECT_EQ(at_drive(1, 45), 5);
    EXPECT_EQ(at_drive(5, 98), 0x0D01);
    EXPECT_FALSE(w->cbMain->Button_Caption(1, 2).endsWith(" *"));
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheCommentBoxKeepsAtMost140CharactersAndIsStoredWithThePath)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 2);
    EXPECT_EQ(w->edMark->toPlainText(), "Add note here!");
    EXPECT_TRUE(w->bMemoEmpty);
    // Leaving a path whose box still shows the placeholder stores no comment.
    Show_Path(w, 3);
    Show_Path(w, 2);
    EXPECT_EQ(w->edMark->toPlainText(), "Add note here!");

    QFocusEvent enter(QEvent::FocusIn);
    QApplication::sendEvent(w->edMark, &enter);
    EXPECT_TRUE(w->edMark->toPlainText().isEmpty());
    w->edMark->setPlainText(QString(150, QChar(0x00E9)));   // 150 characters, 300 bytes
    EXPECT_EQ(w->edMark->toPlainText().size(), 140);
    EXPECT_EQ(w->stMarkSize->text(), "(140/140)");
    EXPECT_TRUE(w->bCateModified[3]);
    Show_Path(w, 3);
    Show_Path(w, 2);
    EXPECT_EQ(w->edMark->toPlainText(), QString(140, QChar(0x00E9)));
    EXPECT_FALSE(w->bMemoEmpty);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, AStartedScopeSwitchesTheMonitorOffAndKeepsItOff)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbEnablePrMon->setChecked(true);
    ASSERT_TRUE(w->cbEnablePrMon->isChecked());
    // The device's scope starts a capture and tells its tool windows.
    dev->Scp_Spec_COMM_Mute = 1;
    dev->Get_Comm()->Set_Scope_Run(1);
    dev->Notify_Tool_Forms(801);
    QApplication::processEvents();
    EXPECT_FALSE(w->cbEnablePrMon->isChecked());
    EXPECT_TRUE(w->Panel4->isHidden());
    // While it runs the monitor cannot be switched on.
    rec.messages.clear();
    w->cbEnablePrMon->setChecked(true);
    EXPECT_FALSE(w->cbEnablePrMon->isChecked());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Scope is Running!");
    dev->Get_Comm()->Set_Scope_Run(0);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, ChangingThePathTypeShowsItsPanelAndFoldsIntoTheWordWhenThePathIsLeft)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);
    const int position = w->cbPathType->findText("[2]", Qt::MatchStartsWith);
    ASSERT_GE(position, 0);
    w->cbPathType->setCurrentIndex(position);
    emit w->cbPathType->activated(position);
    EXPECT_FALSE(w->palSPD->isHidden());
    EXPECT_FALSE(w->rgOPT_INC_CAP->isHidden());
    EXPECT_TRUE(w->rgOPT_UNIT->isHidden());
    EXPECT_TRUE(w->cbMain->Button_Caption(3, 0).contains("T:2"));
    w->cbPr_SPD->setCurrentIndex(6);
    w->bbNext->click();
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(1, g, i);
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const CParaM_Item* def = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i);
        EXPECT_EQ(uint32_t(def->Get_Value()) & 0xF000Fu, 0x60002u) << std::hex << def->Get_Value();
        EXPECT_TRUE(def->Is_Modified());
    }

    // An entry without brackets is refused with its text; the word stays.
    Show_Path(w, 1);
    w->cbPathType->addItem("N/A");
    rec.messages.clear();
    w->cbPathType->setCurrentIndex(w->cbPathType->count() - 1);
    emit w->cbPathType->activated(w->cbPathType->count() - 1);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "TPrMode_F::cbPathTypeChange():'N/A' is not a valid integer value");
    EXPECT_FALSE(w->palSPD->isHidden()) << "the previous panel stays";
}

TEST_F(PrEditorWindow, TheCategoryPanelsAreSizedByTheirVisibleControlsAndStackedWithoutGaps)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    // Controls are laid out only on a window that is shown; each keeps the height it asks for.
    // The first layout of a path is the one checked: the position path's option group gains
    // its capture entry just before it, and the panel must count it at once.
    w->window()->show();
    QApplication::processEvents();
    Show_Path(w, 3);   // a position path: option groups and all four table rows
    ASSERT_TRUE(w->CatePal_Y->isVisible());
    ASSERT_EQ(w->rgOPT_INC_CAP->Count(), 4) << "the capture entry is there";
    const std::vector<QFrame*> below = {w->CatePal_Y,    w->CatePal_ZUAB,      w->CatePal_C,
                                        w->CatePal_Data, w->CatePal_Express,   w->CatePal_Procedure,
                                        w->CatePal_Statement};
    const int h = w->Category_Header_Height();
    const QLabel* caption = w->CatePal_X->findChild<QLabel*>("CatePal_X_Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_LE(caption->geometry().bottom(), h) << "the caption lies within the header";

    EXPECT_EQ(w->CatePal_X->height(), h + w->cbPathType->sizeHint().height() + 5);
    int opt = h, groups = 0;
    for (QWidget* r : std::initializer_list<QWidget*>{w->rgOPT_INS, w->rgOPT_AUTO, w->rgOPT_UNIT, w->rgOPT_INC_CAP,
                                                      w->rgOPT_DIR, w->rgOPT2_SLOW, w->rgOPT2_AUTO})
        if (!r->isHidden()) opt += r->sizeHint().height() + 5, ++groups;
    EXPECT_GE(groups, 2);
    EXPECT_TRUE(w->rgOPT_INC->isHidden());
    EXPECT_EQ(w->CatePal_Y->height(), opt) << "visible groups, each with 5 px below it";
    int rows = h;
    for (QWidget* r : {w->palACC, w->palDEC, w->palSPD, w->palDLY}) {
        EXPECT_FALSE(r->isHidden());
        rows += r->sizeHint().height();
    }
    EXPECT_EQ(w->CatePal_ZUAB->height(), rows);
    int top = w->CatePal_X->y() + w->CatePal_X->height();
    for (QFrame* f : below) {
        EXPECT_EQ(f->width(), w->CatePal_X->width()) << f->objectName().toStdString();
        if (f->isHidden()) continue;
        EXPECT_EQ(f->y(), top) << f->objectName().toStdString();
        top += f->height();
    }
    // Laying the same path out again changes nothing.
    const int opt_first = w->CatePal_Y->height(), zuab_first = w->CatePal_ZUAB->height();
    w->Relayout_CategoryPanels();
    EXPECT_EQ(w->CatePal_Y->height(), opt_first);
    EXPECT_EQ(w->CatePal_ZUAB->height(), zuab_first);

    // Only the type and the data shown: the data panel follows the type panel at once, the
    // hidden panels keep their places, and the layout pauses on the program's clock.
    std::vector<int> tops;
    for (QFrame* f : below) {
        f->setVisible(f == w->CatePal_Data);
        tops.push_back(f->y());
    }
    w->CatePal_X->move(0, 7);
    testsupport::Step_Clock clock;
    w->Relayout_CategoryPanels();
    EXPECT_EQ(w->CatePal_X->y(), 7);
    EXPECT_EQ(w->CatePal_Data->y(), w->CatePal_X->y() + w->CatePal_X->height());
    for (size_t k = 0; k < below.size(); ++k)
        if (below[k] != w->CatePal_Data) {
            EXPECT_EQ(below[k]->y(), tops[k]) << below[k]->objectName().toStdString();
        }
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>(8, 2));
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheHomingPageShowsWithoutStoringAndTakesAUserChangeIntoItsOwnBits)
{
    put(5, 4, 0x0102);              // X 2, Y 0, Z 1
    put(5, 5, 40);
    put(6, 0, int32_t(0x1A543207)); // path 7, ACC 2, DEC1 3, DEC2 4, DLY 5, nibble C A, boot 1
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbMain->Select(2, 0);
    TPrMode_Page_Home_F* h = w->pPageHome;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsHome);
    EXPECT_EQ(h->cbP5_04_X->currentIndex(), 2);
    EXPECT_EQ(h->cbP5_04_Y->currentIndex(), 0);
    EXPECT_EQ(h->cbP5_04_Z->currentIndex(), 1);
    EXPECT_EQ(h->cbP6_00_Path->currentText(), "PR#07");
    EXPECT_EQ(h->cbP6_00_Dly->currentIndex(), 5);
    EXPECT_EQ(h->rgP6_00_Boot->ItemIndex(), 1);
    EXPECT_EQ(h->edP5_05->text(), "40");
    auto held = [&](int g, int i) {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const CParaM_Item* it = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i);
        return std::pair<uint32_t, bool>{uint32_t(it->Get_Value()), it->Is_Modified()};
    };
    EXPECT_FALSE(held(5, 4).second) << "showing stores nothing";
    EXPECT_FALSE(w->cbMain->Button_Caption(2, 0).endsWith(" *"));

    // Method 4 needs no Y: the list goes off and the word takes 0 there.
    h->cbP5_04_X->setCurrentIndex(4);
    emit h->cbP5_04_X->activated(4);
    EXPECT_FALSE(h->cbP5_04_Y->isEnabled());
    EXPECT_TRUE(h->cbP5_04_Z->isEnabled());
    EXPECT_EQ(held(5, 4), (std::pair<uint32_t, bool>{0x0104u, true}));
    EXPECT_TRUE(w->cbMain->Button_Caption(2, 0).endsWith(" *"));
    h->cbP6_00_Path->setCurrentIndex(9);
    emit h->cbP6_00_Path->activated(9);
    EXPECT_EQ(held(6, 0).first, 0x1A543209u) << "nibble C stays";

    // A wrong entry keeps the page and stores nothing of it.
    h->edP5_05->setText("slow");
    h->edP6_01->setText("123");
    rec.messages.clear();
    w->cbMain->Select(0, 0);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsHome);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(held(6, 1).first, 123u);

    h->edP5_05->setText("55");
    w->bbDownload->click();
    EXPECT_EQ(at_drive(5, 4), 0x0104);
    EXPECT_EQ(at_drive(5, 5), 55);
    EXPECT_EQ(uint32_t(at_drive(6, 0)), 0x1A543209u);
    EXPECT_EQ(at_drive(6, 1), 123);
    EXPECT_FALSE(w->cbMain->Button_Caption(2, 0).endsWith(" *"));

    // "Read Home parameters" fetches them from the drive.
    put(5, 6, 321);
    w->btnReadHome->click();
    EXPECT_EQ(h->edP5_06->text(), "321");
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    w->btnReadHome->click();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheParameterHelperMakesTheHomingPageOnItsFirstActivationWithoutAnEditor)
{
    put(5, 4, 0x0003);
    put(6, 0, 0x00000004);
    ASSERT_NE(Open_And_Read(), nullptr);
    ASSERT_FALSE(Para_Field_View_F.isNull());
    // The window's device and axis, as a parameter shown there leaves them.
    ASSERT_TRUE(Para_Field_View_F->Show_Device_List(dev));
    Para_Field_View_F->edAXID->setText("0");
    EXPECT_EQ(Para_Field_View_F->pHomePage, nullptr);
    EXPECT_FALSE(Para_Field_View_F->PageControl1->Visible_Tabs().contains("Homming")) << "no view shows it";
    Para_Field_View_F->PageControl1->Set_Active_Page(Para_Field_View_F->tabHomming);
    TPrMode_Page_Home_F* h = Para_Field_View_F->pHomePage;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->pPrEditor, nullptr);
    EXPECT_EQ(TPrMode_F::Of_Device(dev), nullptr) << "no PR editor is opened or touched";
    EXPECT_EQ(h->cbP5_04_X->currentIndex(), 3);
    EXPECT_EQ(h->cbP6_00_Path->currentText(), "PR#04");
    EXPECT_FALSE(h->bbDownload->isHidden());
    // Its own buttons read and write the drive.
    h->cbP6_00_Path->setCurrentIndex(8);
    emit h->cbP6_00_Path->activated(8);
    h->bbDownload->click();
    EXPECT_EQ(at_drive(6, 0), 8);
    put(5, 4, 0x0005);
    h->btnReadHome->click();
    EXPECT_EQ(h->cbP5_04_X->currentIndex(), 5);
    // Activating it again keeps the page.
    Para_Field_View_F->PageControl1->Set_Active_Page(Para_Field_View_F->tbsEditor);
    Para_Field_View_F->PageControl1->Set_Active_Page(Para_Field_View_F->tabHomming);
    EXPECT_EQ(Para_Field_View_F->pHomePage, h);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, EachPageIsDockedOnceInItsTabAndTheHomingPageKeepsWhatItWasGiven)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    struct Case {
        int code;
        QWidget* tab;
        TPrMode_Page_Base_F* page;
    };
    const Case cases[] = {{11, w->tsSPD_TIME, w->pPageADSD}, {12, w->tsGlobal, w->pPageGlobal}, {13, w->tsHome, w->pPageHome}};
    for (const Case& c : cases) {
        ASSERT_NE(c.page, nullptr) << c.code;
        EXPECT_TRUE(c.tab->isAncestorOf(c.page)) << c.code;
        EXPECT_FALSE(c.page->isHidden()) << c.code;
        // Another opening makes no second page; the tables and the global page are given the
        // editor and the device again, the homing page nothing (the unit display does that).
        c.page->Set_Owner(nullptr, nullptr);
        c.page->Set_Station(7);
        EXPECT_TRUE(w->Open_Page_Form(c.code)) << c.code;
        EXPECT_EQ(c.tab->findChildren<TPrMode_Page_Base_F*>().size(), 1) << c.code;
        const bool again = c.code != 13;
        EXPECT_EQ(c.page->pPrEditor, again ? w : nullptr) << c.code;
        EXPECT_EQ(c.page->pDevice, again ? static_cast<DEVICE_APP*>(dev) : nullptr) << c.code;
        EXPECT_EQ(c.page->nAxisSta, 7) << c.code;
        c.page->Set_Owner(w, dev);
        c.page->Set_Station(0);
    }
    EXPECT_EQ(w->pPageADSD, cases[0].page);
    EXPECT_EQ(w->pPageHome, cases[2].page);
    // The chart's page is docked once into the shown "Chart" tab, with the editor and the
    // device; unknown codes open nothing and succeed.
    EXPECT_TRUE(w->pcSet->isTabVisible(w->pcSet->indexOf(w->tabChart)));
    EXPECT_TRUE(w->tabChart->findChildren<QWidget*>().isEmpty()) << "made on the first showing";
    for (int code : {17, 17, 0, 14}) {
        EXPECT_TRUE(w->Open_Page_Form(code)) << code;
        ASSERT_NE(w->pPageChart, nullptr) << code;
        EXPECT_EQ(w->tabChart->findChildren<TPrMode_Page_Base_F*>().size(), 1) << code;
        EXPECT_EQ(w->pPageChart->pPrEditor, w) << code;
        EXPECT_EQ(w->pPageChart->pDevice, static_cast<DEVICE_APP*>(dev)) << code;
    }
}

TEST_F(PrEditorWindow, ACategoryPanelOpensAgainWhenItsCaptionIsClicked)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->window()->show();
    Show_Path(w, 3);
    for (Pr_Category_Panel* p : {w->CatePal_X, w->CatePal_Y, w->CatePal_ZUAB, w->CatePal_C, w->CatePal_Data,
                                 w->CatePal_Express, w->CatePal_Procedure, w->CatePal_Statement}) {
        p->show();
        const int height = p->height();
        ASSERT_GT(height, p->Caption()->geometry().bottom() + 1) << p->objectName().toStdString();
        QTest::mouseClick(p->Caption(), Qt::LeftButton);
        EXPECT_FALSE(p->Collapsed()) << p->objectName().toStdString();
        EXPECT_EQ(p->height(), height) << p->objectName().toStdString();
    }
    // Without its handler a panel would close to its caption line.
    w->CatePal_C->OnCollapse = nullptr;
    QTest::mouseClick(w->CatePal_C->Caption(), Qt::LeftButton);
    EXPECT_TRUE(w->CatePal_C->Collapsed());
}

} // namespace

namespace {

// The active axis: always 0 on a single-axis drive, whatever the selectors show; the axis
// tab on a drive of the Vez family, where choosing a tab first takes the shown path's
// entries into the axis being left.
TEST_F(PrEditorWindow, TheActiveAxisIsZeroOnASingleAxisDriveAndTheChosenTabOnAVezDrive)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    {
        const QSignalBlocker quiet(w->tcAxis);
        w->tcAxis->setCurrentIndex(2);
    }
    w->cmbAxisSta->addItem("Axis");
    w->cmbAxisSta->setCurrentIndex(w->cmbAxisSta->count() - 1);
    rec.messages.clear();
    EXPECT_EQ(w->Get_AxisStation(), 0);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    DEV_INF inf = dev->DevInf;
    inf.nDev1 = 6;
    dev->SetDevInf(inf);
    {
        const QSignalBlocker quiet(w->tcAxis);
        w->tcAxis->setCurrentIndex(0);
    }
    ASSERT_EQ(w->Get_AxisStation(), 0);
    // The shown path's entry goes to the axis being left before the next one is shown.
    Show_Path(w, 3);
    w->edPr_Data->setText("1234");
    auto data_word = [&] {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(3, g, i);
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const CParaM_Item* it = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i + 1);
        return std::pair<int64_t, bool>{it->Get_Value(), it->Is_Modified()};
    };
    for (int tab : {1, 0, 2}) {
        w->tcAxis->setCurrentIndex(tab);
        EXPECT_EQ(w->nAxisSta, tab);
        EXPECT_EQ(w->Get_AxisStation(), tab);
        if (tab == 1) {
            EXPECT_EQ(data_word(), (std::pair<int64_t, bool>{1234, true}));
        }
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // A wrong entry is told once; the axis changes all the same.
    w->tcAxis->setCurrentIndex(0);
    Show_Path(w, 3);
    w->edPr_Data->setText("far");
    rec.messages.clear();
    w->tcAxis->setCurrentIndex(1);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(w->nAxisSta, 1);
    EXPECT_EQ(data_word().first, 1234);
}

} // namespace

// ---- the statement editor ----

namespace {

class PrStatementWindow : public PrEditorWindow {
protected:
    // Clicks a cell of the expression grid as the user does.
    static void Click_Cell(TPrMode_F* w, int row, int column)
    {
        QTableWidget* g = w->sgOperatorExpressionGrid;
        // The user scrolls the panels until the grid is in sight.
        w->CategoryPanelGroup1->ensureWidgetVisible(g);
        QApplication::processEvents();
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    static std::string Cell(TPrMode_F* w, int row, int column)
    {
        const QTableWidgetItem* it = w->sgOperatorExpressionGrid->item(row, column);
        return it ? it->text().toStdString() : std::string();
    }
    static void Type_Into(QComboBox* c, const char* text)
    {
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), text);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static void Type_Value(QLineEdit* e, const char* text)
    {
        e->selectAll();
        QTest::keyClicks(e, text);
        QApplication::processEvents();
    }
    // The statement serving the path and the path's data word, from the device's data set.
    struct Held {
        std::vector<PrExpression> items;
        int32_t header = -1;
        int32_t data_word = 0;
        std::vector<uint16_t> image;
    };
    Held held(int path)
    {
        Held h;
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        KvrStatements* p = ds->mptr_PrStatements.get();
        if (const KvrStatement* st = p->GetStatement(path, false)) h.items = st->items, h.header = st->headerAddress;
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        h.data_word = int32_t(ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i + 1)->Get_Value());
        h.image.assign(p->StatementBinary->begin(), p->StatementBinary->begin() + p->iCompilerIndex);
        return h;
    }
};

TEST_F(PrStatementWindow, AStatementPathIsEditedCellByCellAndWrittenToTheDrive)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    ASSERT_FALSE(w->CatePal_Express->isHidden());
    QTableWidget* g = w->sgOperatorExpressionGrid;
    ASSERT_EQ(g->rowCount(), 2);

    // The destination's chooser lies over the clicked cell; a kind it does not offer becomes
    // its default and the value starts at 0.
    Click_Cell(w, 1, 1);
    ASSERT_FALSE(w->cmbOpC->isHidden());
    EXPECT_EQ(w->cmbOpC->geometry().topLeft(), g->visualRect(g->model()->index(1, 1)).topLeft());
    Type_Into(w->cmbOpC, "Mon[*]");
    EXPECT_EQ(Cell(w, 1, 1), "User[*]");
    EXPECT_EQ(Cell(w, 1, 2), "0");
    Click_Cell(w, 1, 4);
    ASSERT_FALSE(w->cmbOpA->isHidden());
    Type_Into(w->cmbOpA, "Constant");
    Click_Cell(w, 1, 5);
    ASSERT_FALSE(w->txtValue->isHidden());
    EXPECT_EQ(w->txtValue->text(), "0");
    Type_Value(w->txtValue, "26");
    EXPECT_EQ(Cell(w, 1, 5), "26");
    // The completed row got its number and the empty row below it.
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 0), "1");
    EXPECT_EQ(Cell(w, 2, 3), "=");

    Held h = held(4);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].strOpC, "User[*]@0");
    EXPECT_EQ(h.items[0].strOpA, "Constant@26");
    EXPECT_EQ(h.data_word, h.header);
    EXPECT_EQ(w->txtBinaryAddress->text().toInt(), h.header);

    // A text that is no number changes neither the cell nor the statement; the line warns.
    Type_Value(w->txtValue, "abc");
    EXPECT_EQ(Cell(w, 1, 5), "26");
    EXPECT_EQ(held(4).items[0].strOpA, "Constant@26");
    EXPECT_EQ(w->txtExpressionDescript->palette().color(QPalette::Window), QColor(Qt::yellow));

    // Hexadecimal: the row's values switch, the statement keeps the number.
    Click_Cell(w, 1, 9);
    ASSERT_FALSE(w->chkHex->isHidden());
    w->chkHex->click();
    EXPECT_EQ(Cell(w, 1, 9), "v");
    EXPECT_EQ(Cell(w, 1, 5), "0x001A");
    EXPECT_EQ(Cell(w, 1, 2), "0");   // zero reads the same in both forms
    EXPECT_TRUE(held(4).items[0].isHex);

    // The quick setting "Next" closes the statement with 0 == 0 and the jump word FFFF.
    w->btnStatementIfNext->click();
    h = held(4);
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[1].strOpC, "if@FFFF");
    EXPECT_EQ(h.items[1].strSymbol, "==");

    // Shown again after another path, the grid and the condition come from the statement.
    Show_Path(w, 1);
    Show_Path(w, 4);
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(Cell(w, 1, 5), "0x001A");
    EXPECT_EQ(Cell(w, 1, 9), "v");
    EXPECT_EQ(w->cmbIfTrueGotoPr->currentText(), "Next PR#");
    EXPECT_EQ(w->cmbCompareOperator->currentText(), "==");
    EXPECT_EQ(w->lstPrNumList->count(), 1);

    // Written to the drive: the image and the path's data word.
    w->bbDownloadAllPr->click();
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(sim::statement_memory(drive.model(), h.image.size()), h.image);
    }
    EXPECT_EQ(at_drive(6, 9), h.header);
}

TEST_F(PrStatementWindow, ARefusedEditLeavesStatementImageAndGridAsTheyWere)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "Arr[*]");
    Click_Cell(w, 1, 4);
    Type_Into(w->cmbOpA, "Px.xxx");
    EXPECT_EQ(Cell(w, 1, 5), "P0.000");
    w->btnStatementIfNext->click();
    const Held before = held(4);
    ASSERT_EQ(before.items.size(), 2u);

    // The condition's kind choosers take any typed text; one the compiler cannot place in
    // B fails the rebuild, and nothing changes.
    const size_t lines = rec.pane_lines().size();
    Type_Into(w->cmbIfOpBType, "Px.xxx");
    const Held after = held(4);
    ASSERT_EQ(after.items.size(), 2u);
    EXPECT_EQ(after.items[1].strOpB, "Constant@0");
    EXPECT_EQ(after.image, before.image);
    EXPECT_EQ(after.data_word, before.data_word);
    ASSERT_GT(rec.pane_lines().size(), lines);
    EXPECT_NE(rec.pane_lines().back().find("TPrMode_F::GuiToStatements"), std::string::npos) << rec.pane_lines().back();

    // Mended, the condition lets the next edits through again.
    Type_Into(w->cmbIfOpBType, "Constant");

    // An index typed beyond the data array is corrected to its last element.
    Click_Cell(w, 1, 2);
    ASSERT_FALSE(w->txtValue->isHidden());
    Type_Value(w->txtValue, "90000");
    int data_size = 0;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        data_size = ds->mptr_PrStatements->Get_Data_Array_Size();
    }
    EXPECT_EQ(w->txtValue->text().toStdString(), std::to_string(data_size - 1));
    EXPECT_EQ(Cell(w, 1, 2), std::to_string(data_size - 1));
    EXPECT_EQ(w->txtExpressionDescript->palette().color(QPalette::Window), QColor(Qt::yellow));
    EXPECT_EQ(held(4).items[0].strOpC, "Arr[*]@" + std::to_string(data_size - 1));

    // Delete removes the highlighted row from the statement.
    Click_Cell(w, 1, 0);
    w->btnDeleteAItem->click();
    EXPECT_EQ(held(4).items.size(), 1u);
    EXPECT_EQ(w->sgOperatorExpressionGrid->rowCount(), 2);
}

TEST_F(PrStatementWindow, RowsMoveByDragAndByTheMoveMenuAndAConstantDivisorOfZeroIsRed)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    for (int r = 1; r <= 3; ++r) {
        Click_Cell(w, r, 1);
        Type_Into(w->cmbOpC, "User[*]");
        Click_Cell(w, r, 2);
        Type_Value(w->txtValue, std::to_string(r).c_str());
        Click_Cell(w, r, 4);
        Type_Into(w->cmbOpA, "Constant");
        Click_Cell(w, r, 5);
        Type_Value(w->txtValue, std::to_string(r * 10).c_str());
    }
    Click_Cell(w, 3, 6);
    Type_Into(w->cmbOperator, "/");
    Click_Cell(w, 3, 7);
    Type_Into(w->cmbOpB, "Constant");
    const auto order = [&] {
        std::vector<std::string> c;
        for (const auto& e : held(4).items) c.push_back(e.strOpC);
        return c;
    };
    using V = std::vector<std::string>;
    ASSERT_EQ(order(), (V{"User[*]@1", "User[*]@2", "User[*]@3"}));
    EXPECT_EQ(held(4).items[2].strOpB, "Constant@0");

    // The grid's delegate draws the divisor cell red and a plain cell of another row white.
    QTableWidget* g = w->sgOperatorExpressionGrid;
    const auto colour_at = [&](int row, int column) {
        QImage cell(60, 20, QImage::Format_RGB32);
        cell.fill(Qt::black);
        QPainter p(&cell);
        QStyleOptionViewItem option;
        option.rect = cell.rect();
        g->itemDelegate()->paint(&p, option, g->model()->index(row, column));
        p.end();
        return QColor(cell.pixel(57, 17));
    };
    EXPECT_EQ(colour_at(3, 8), QColor(Qt::red));
    EXPECT_EQ(colour_at(2, 5), QColor(Qt::white));

    // Dragging row 1 below row 3 moves its expression; the grid shows the statement again.
    g->verticalHeader()->moveSection(1, 3);
    QApplication::processEvents();
    EXPECT_EQ(order(), (V{"User[*]@2", "User[*]@3", "User[*]@1"}));
    EXPECT_EQ(Cell(w, 3, 2), "1");
    EXPECT_EQ(g->verticalHeader()->logicalIndex(3), 3);
    EXPECT_EQ(held(4).data_word, held(4).header);

    // "Move" offers every expression row but the highlighted one (3) and moves it there.
    emit w->popExpressionMenu->aboutToShow();
    std::vector<std::string> offered;
    QAction* to_first = nullptr;
    for (QAction* a : w->popMoveToSubItem->actions()) {
        offered.push_back(a->text().toStdString());
        if (a->text() == "1") to_first = a;
    }
    EXPECT_EQ(offered, (V{"1", "2"}));
    ASSERT_NE(to_first, nullptr);
    to_first->trigger();
    EXPECT_EQ(order(), (V{"User[*]@1", "User[*]@2", "User[*]@3"}));

    // The empty last row dragged up stays at the end and moves nothing.
    g->verticalHeader()->moveSection(4, 1);
    QApplication::processEvents();
    EXPECT_EQ(order(), (V{"User[*]@1", "User[*]@2", "User[*]@3"}));
    EXPECT_EQ(Cell(w, 4, 3), "=");
    EXPECT_EQ(Cell(w, 4, 1), "");
}

TEST_F(PrStatementWindow, TheStatementPanelMovesThePathToAnotherStatementAndCopiesOneIntoIt)
{
    put_path(4, 0x0B, 0);
    put_path(5, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    for (int path : {4, 5}) {
        Show_Path(w, path);
        Click_Cell(w, 1, 1);
        Type_Into(w->cmbOpC, "Arr[*]");
        Click_Cell(w, 1, 2);
        Type_Value(w->txtValue, std::to_string(path).c_str());
        Click_Cell(w, 1, 4);
        Type_Into(w->cmbOpA, "Constant");
    }
    ASSERT_EQ(held(4).items.size(), 1u);
    ASSERT_EQ(held(5).items.size(), 1u);
    EXPECT_EQ(held(5).items[0].strOpC, "Arr[*]@5");
    EXPECT_EQ(w->cmbStatementIndex->count(), 2);
    EXPECT_EQ(w->cmbStatementIndex->currentText(), "S1");

    // Copy S0 into the shown statement: its expressions, compiled, the path list kept.
    w->cmbCopyFromStatementIndex->setCurrentIndex(0);
    w->btnCopyFromStatementIndex->click();
    Held h = held(5);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].strOpC, "Arr[*]@4");
    EXPECT_EQ(Cell(w, 1, 2), "4");
    EXPECT_EQ(h.data_word, h.header);
    ASSERT_EQ(w->lstPrNumList->count(), 1);
    EXPECT_EQ(w->lstPrNumList->item(0)->text(), "5");

    // Choosing S0 moves path 5 to the first statement, which then lists both paths.
    w->cmbStatementIndex->setCurrentIndex(0);
    emit w->cmbStatementIndex->activated(0);
    QApplication::processEvents();
    EXPECT_EQ(w->lstPrNumList->count(), 2);
    EXPECT_EQ(w->cmbStatementIndex->currentText(), "S0");
}

TEST_F(PrStatementWindow, TheConditionPanelSetsTheJumpWordAndMendsItsValues)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "User[*]");
    Click_Cell(w, 1, 4);
    Type_Into(w->cmbOpA, "Constant");

    // Kinds, comparison and targets as the user picks them: true PR#5, false the empty entry.
    Type_Into(w->cmbIfOpAType, "Arr[*]");
    EXPECT_EQ(w->txtIfOpA->text(), "0");
    Type_Into(w->cmbIfOpBType, "Constant");
    w->cmbCompareOperator->setCurrentIndex(w->cmbCompareOperator->findText(">"));
    emit w->cmbCompareOperator->activated(w->cmbCompareOperator->currentIndex());
    w->cmbIfFalseGotoPr->setCurrentIndex(0);
    emit w->cmbIfFalseGotoPr->activated(0);
    const int pr5 = w->cmbIfTrueGotoPr->findText("PR#5");
    w->cmbIfTrueGotoPr->setCurrentIndex(pr5);
    emit w->cmbIfTrueGotoPr->activated(pr5);
    Held h = held(4);
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[1].strOpC, "if@6405");
    EXPECT_EQ(h.items[1].strOpA, "Arr[*]@0");

    // "-" is a number being typed: nothing changes; a negative index becomes 0, a text that
    // is no number "0", an index beyond the array its last element.
    Type_Value(w->txtIfOpA, "-");
    EXPECT_EQ(w->txtIfOpA->text(), "-");
    EXPECT_EQ(held(4).image, h.image);
    Type_Value(w->txtIfOpA, "-3");
    EXPECT_EQ(w->txtIfOpA->text(), "0");
    Type_Value(w->txtIfOpB, "x");
    EXPECT_EQ(w->txtIfOpB->text(), "0");
    Type_Value(w->txtIfOpA, "12");
    EXPECT_EQ(held(4).items[1].strOpA, "Arr[*]@12");

    // "Stop" drops the condition.
    w->btnStatementIfStop->click();
    EXPECT_EQ(held(4).items.size(), 1u);
    EXPECT_TRUE(w->cmbIfOpAType->currentText().isEmpty());
}

TEST_F(PrStatementWindow, AParameterIsChosenByGroupAndIndexAndNoStatementWritesP5_007)
{
    put_path(4, 0x0B, 0);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    Click_Cell(w, 1, 1);
    Type_Into(w->cmbOpC, "Px.xxx");
    EXPECT_EQ(Cell(w, 1, 2), "P0.000");
    Click_Cell(w, 1, 4);
    Type_Into(w->cmbOpA, "Px.xxx");

    const auto choose_group = [&](const char* group) {
        const int i = w->cmbPt->findText(group);
        ASSERT_GE(i, 0);
        w->cmbPt->setCurrentIndex(i);
        emit w->cmbPt->activated(i);
        QApplication::processEvents();
    };
    // The destination's index list of P5 leaves out 7; the source's holds it.
    Click_Cell(w, 1, 2);
    ASSERT_FALSE(w->cmbPt->isHidden());
    ASSERT_FALSE(w->cmbPv->isHidden());
    choose_group("P5");
    EXPECT_EQ(w->cmbPv->findText("7"), -1);
    EXPECT_GE(w->cmbPv->findText("8"), 0);
    const int twenty = w->cmbPv->findText("20");
    w->cmbPv->setCurrentIndex(twenty);
    emit w->cmbPv->activated(twenty);
    EXPECT_EQ(Cell(w, 1, 2), "P5.020");

    Click_Cell(w, 1, 5);
    choose_group("P5");
    const int seven = w->cmbPv->findText("7");
    ASSERT_GE(seven, 0);
    w->cmbPv->setCurrentIndex(seven);
    emit w->cmbPv->activated(seven);
    EXPECT_EQ(Cell(w, 1, 5), "P5.007");
    const Held h = held(4);
    ASSERT_EQ(h.items.size(), 1u);
    EXPECT_EQ(h.items[0].strOpC, "Px.xxx@P5.020");
    EXPECT_EQ(h.items[0].strOpA, "Px.xxx@P5.007");
}

} // namespace

namespace {

// The "Statements" and "User Variable" tabs and "Forced Srv ON", on a program the data set
// holds: S0 runs path 4 (a hexadecimal assignment and a condition), S1 runs path 6.
class PrStatementTable : public PrStatementWindow {
protected:
    TPrMode_F* Open_With_Program()
    {
        put_path(4, 0x0B, 0);
        put_path(6, 0x0B, 0);
        TPrMode_F* w = Open_Pr();
        if (!w) return nullptr;
        {
            CParaM_Worker* ds = dev->Get_ParaM_Worker();
            CParaM_DS_Guard guard(ds);
            KvrStatements* p = ds->mptr_PrStatements.get();
            KvrStatement* s0 = p->GetStatement(4, true);
            s0->AddOperation("Constant@26", "User[*]@3", true);
            s0->IfStatement("Constant@5", "User[*]@3", "if@FF07", ">");
            s0->strDescription = "first";
            p->GetStatement(6, true)->AddOperation("Constant@2", "Arr[*]@1", false);
        }
        EXPECT_TRUE(w->CompileStatementsAndMappingToPr());
        return w;
    }
    static std::string Info(TPrMode_F* w, int row, int column)
    {
        const QTableWidgetItem* it = w->gridExpressionsInformation->item(row, column);
        return it ? it->text().toStdString() : std::string();
    }
    static std::vector<std::vector<std::string>> Overview(TPrMode_F* w)
    {
        std::vector<std::vector<std::string>> rows;
        QTableWidget* g = w->gridExpressionsOfStatement;
        for (int r = 0; r < g->rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < 10; ++c) row.push_back(g->item(r, c) ? g->item(r, c)->text().toStdString() : "");
            rows.push_back(row);
        }
        return rows;
    }
    static void Click_Row(QTableWidget* g, int row, int column)
    {
        g->scrollToItem(g->item(row, column));
        const QRect r = g->visualRect(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    KvrStatement statement(int position)
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        KvrStatement copy;
        const auto& list = *ds->mptr_PrStatements->statementsList;
        if (position < int(list.size())) {
            copy = *list[size_t(position)];
        }
        return copy;
    }
    size_t statement_count()
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        return ds->mptr_PrStatements->statementsList->size();
    }
};

TEST_F(PrStatementTable, TheTableListsStatementsAndItsMarksChooseWhatTheOverviewShows)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->pcSet->isTabVisible(w->pcSet->indexOf(w->tabStatements)));
    ASSERT_TRUE(w->pcSet->isTabVisible(w->pcSet->indexOf(w->tabUserArray)));
    w->pcSet->setCurrentWidget(w->tabStatements);
    QApplication::processEvents();
    QTableWidget* t = w->gridExpressionsInformation;
    ASSERT_EQ(t->rowCount(), 3);
    const Held h4 = held(4);
    EXPECT_EQ(Info(w, 1, 0), "1");
    EXPECT_EQ(Info(w, 1, 1), "S0");
    EXPECT_EQ(Info(w, 1, 2), "X");
    EXPECT_EQ(Info(w, 1, 3), std::to_string(h4.header));
    EXPECT_EQ(Info(w, 1, 4), std::to_string(statement(0).lastAddress - h4.header + 1));
    EXPECT_EQ(Info(w, 1, 6), "4");
    EXPECT_EQ(Info(w, 1, 7), "first");
    EXPECT_EQ(Info(w, 2, 1), "S1");
    EXPECT_EQ(w->cmbStattementIdA->count(), 2);
    EXPECT_EQ(w->cmbStattementIdB->itemText(1), "S1");
    // No mark set: the overview is one empty row.
    ASSERT_EQ(w->gridExpressionsOfStatement->rowCount(), 1);
    EXPECT_EQ(Overview(w)[0], std::vector<std::string>(10));

    // The chosen row gets the mark box over column 2 and the comment edit over column 7; a
    // statement that runs a path cannot be deleted.
    Click_Row(t, 1, 3);
    ASSERT_FALSE(w->chkDisplay->isHidden());
    EXPECT_TRUE(t->visualRect(t->model()->index(1, 2)).contains(w->chkDisplay->geometry().topLeft()));
    EXPECT_FALSE(w->chkDisplay->isChecked());
    EXPECT_FALSE(w->btnDelete->isEnabled());
    EXPECT_EQ(w->labStatementRowIndex->text(), "Select [S0]");
    ASSERT_FALSE(w->txtStatementTableComment->isHidden());
    EXPECT_EQ(w->txtStatementTableComment->geometry(), t->visualRect(t->model()->index(1, 7)));
    EXPECT_EQ(w->txtStatementTableComment->text(), "first");

    // Ticking the mark shows the statement in the overview and greys "Select All".
    w->chkDisplay->click();
    QApplication::processEvents();
    EXPECT_EQ(Info(w, 1, 2), "V");
    EXPECT_EQ(w->chkSelectAll->checkState(), Qt::PartiallyChecked);
    using R = std::vector<std::string>;
    const std::vector<R> s0 = {
        R{"0", "S0", "START", "", "", "", "", "", "", ""},
        R{"1", "User[*]", "0x0003", "=", "Constant", "0x001A", "", "", "", "Hex"},
        R{"2", "IF", "5>User[*]", "", "True  ->", "PR#7", "", "False ->", "", ""},
    };
    EXPECT_EQ(Overview(w), s0);

    // The comment typed over the row is the statement's.
    w->txtStatementTableComment->selectAll();
    QTest::keyClicks(w->txtStatementTableComment, "ramp");
    EXPECT_EQ(statement(0).strDescription, "ramp");
    EXPECT_EQ(Info(w, 1, 7), "ramp");

    // "Select All" from grey goes to ticked: every statement is shown.
    w->chkSelectAll->click();
    QApplication::processEvents();
    ASSERT_EQ(w->chkSelectAll->checkState(), Qt::Checked);
    EXPECT_EQ(Info(w, 2, 2), "V");
    const auto all = Overview(w);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[3], (R{"3", "S1", "START", "", "", "", "", "", "", ""}));
    EXPECT_EQ(all[4], (R{"4", "Arr[*]", "1", "=", "Constant", "2", "", "", "", ""}));
    // Shown again, the tab keeps the marks.
    w->pcSet->setCurrentWidget(w->tsPrMode);
    w->pcSet->setCurrentWidget(w->tabStatements);
    QApplication::processEvents();
    EXPECT_EQ(Info(w, 1, 2), "V");
    EXPECT_EQ(Overview(w).size(), 5u);
}

TEST_F(PrStatementTable, AddDeleteAndCopyToChangeTheProgramAndRecompileIt)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    w->pcSet->setCurrentWidget(w->tabStatements);
    QApplication::processEvents();
    QTableWidget* t = w->gridExpressionsInformation;

    // A new statement runs no path, starts hidden and can be deleted.
    w->btnAdd->click();
    QApplication::processEvents();
    ASSERT_EQ(statement_count(), 3u);
    ASSERT_EQ(t->rowCount(), 4);
    EXPECT_EQ(Info(w, 3, 1), "S2");
    EXPECT_EQ(Info(w, 3, 2), "X");
    EXPECT_EQ(Info(w, 3, 6), "");
    EXPECT_EQ(w->cmbStattementIdB->count(), 3);
    EXPECT_EQ(w->gridExpressionsOfStatement->rowCount(), 1);
    Click_Row(t, 3, 1);
    ASSERT_TRUE(w->btnDelete->isEnabled());
    w->btnDelete->click();
    QApplication::processEvents();
    EXPECT_EQ(statement_count(), 2u);
    EXPECT_EQ(t->rowCount(), 3);

    // Copy To replaces S1's expressions by S0's; S1 keeps its path, whose data word follows
    // the recompiled image.
    const Held before = held(6);
    w->cmbStattementIdA->setCurrentIndex(0);
    w->cmbStattementIdB->setCurrentIndex(1);
    w->btnCopy->click();
    QApplication::processEvents();
    const KvrStatement s1 = statement(1);
    ASSERT_EQ(s1.items.size(), 2u);
    EXPECT_EQ(s1.items[0].strOpC, "User[*]@3");
    EXPECT_EQ(s1.items[1].strOpC, "if@FF07");
    EXPECT_EQ(Info(w, 2, 6), "6");
    const Held after = held(6);
    EXPECT_NE(after.image, before.image);
    EXPECT_EQ(after.data_word, after.header);
    EXPECT_EQ(Info(w, 2, 4), std::to_string(s1.lastAddress - s1.headerAddress + 1));

    // Without a target nothing is copied.
    w->btnAdd->click();
    w->cmbStattementIdA->setCurrentIndex(0);
    w->cmbStattementIdB->setCurrentIndex(-1);
    w->btnCopy->click();
    EXPECT_TRUE(statement(2).items.empty());
}

TEST_F(PrStatementTable, UserVariableCommentsAreTheOnesTheExpressionGridShows)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    w->pcSet->setCurrentWidget(w->tabUserArray);
    QApplication::processEvents();
    QTableWidget* u = w->gridUserArrayTable;
    int users = 0;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        users = ds->mptr_PrStatements->UserData->arrayLength;
    }
    ASSERT_GT(users, 4);
    ASSERT_EQ(u->rowCount(), users + 1);
    EXPECT_EQ(u->item(4, 1)->text(), "User[3]");
    EXPECT_EQ(u->item(users, 1)->text().toStdString(), "User[" + std::to_string(users - 1) + "]");

    Click_Row(u, 4, 3);
    ASSERT_FALSE(w->txtUserTableComment->isHidden());
    EXPECT_TRUE(u->visualRect(u->model()->index(4, 3)).contains(w->txtUserTableComment->geometry()));
    QTest::keyClicks(w->txtUserTableComment, "speed");
    EXPECT_EQ(u->item(4, 3)->text(), "speed");

    // The expression grid's User[3] operand shows that comment; its edit there reaches the
    // table the next time the tab is entered.
    w->pcSet->setCurrentWidget(w->tsPrMode);
    Show_Path(w, 4);
    Click_Cell(w, 1, 2);
    EXPECT_EQ(w->txtVariableComment->text(), "speed");
    w->txtVariableComment->selectAll();
    QTest::keyClicks(w->txtVariableComment, "limit");
    w->pcSet->setCurrentWidget(w->tabUserArray);
    QApplication::processEvents();
    EXPECT_EQ(u->item(4, 3)->text(), "limit");
}

TEST_F(PrStatementTable, ForcedServoOnFollowsWhatTheDriveAcceptedAndEndsWithTheWindow)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->ckForceSvOn->isHidden());
    // The drive's servo state (bit 1 of P0.046), which its switch P2.030 sets.
    const auto servo_on = [this] { return (at_drive(0, 46) & 2) != 0; };
    ASSERT_FALSE(servo_on());

    w->ckForceSvOn->click();
    EXPECT_TRUE(servo_on());
    EXPECT_TRUE(w->ckForceSvOn->isChecked());

    // A refused "off" leaves the servo on and the box ticked, with the failure in a box.
    const size_t boxes = rec.messages.size();
    {
        std::lock_guard lk(drive.lock());
        fault.fail_at(0, 0x0200 + 2 * 30, 1);
    }
    w->ckForceSvOn->click();
    EXPECT_TRUE(servo_on());
    EXPECT_TRUE(w->ckForceSvOn->isChecked());
    ASSERT_EQ(rec.messages.size(), boxes + 1);
    {
        std::lock_guard lk(drive.lock());
        fault.clear();
    }
    w->ckForceSvOn->click();
    EXPECT_FALSE(servo_on());
    EXPECT_FALSE(w->ckForceSvOn->isChecked());

    // A refused "on" unticks the box again.
    {
        std::lock_guard lk(drive.lock());
        fault.fail_at(0, 0x0200 + 2 * 30, 1);
    }
    w->ckForceSvOn->click();
    EXPECT_FALSE(w->ckForceSvOn->isChecked());
    EXPECT_FALSE(servo_on());
    {
        std::lock_guard lk(drive.lock());
        fault.clear();
    }

    // Closing the window releases a forced servo-on.
    w->ckForceSvOn->click();
    ASSERT_TRUE(servo_on());
    w->close();
    QApplication::processEvents();
    EXPECT_FALSE(servo_on());
}

TEST_F(PrStatementTable, ForcedServoOnOffLineUnticksTheBoxAndSaysSo)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    dev->FreeComm();
    const size_t boxes = rec.messages.size();
    w->ckForceSvOn->click();
    EXPECT_FALSE(w->ckForceSvOn->isChecked());
    ASSERT_EQ(rec.messages.size(), boxes + 1);
    EXPECT_EQ(rec.messages.back(), "It's offline!");
}

TEST_F(PrStatementTable, TheByteCodeListShowsTheZoomedWordsOfTheImage)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    ASSERT_EQ(w->cmbBinaryCodeZoomIndex->currentText(), "This");
    ASSERT_EQ(w->cmbBinaryCodeZoomIndex->count(), 4);
    EXPECT_EQ(w->cmbBinaryCodeZoomIndex->itemText(3), "S1");
    const Held h = held(4);
    const KvrStatement s0 = statement(0);
    const auto line = [&h](int j) {
        char b[64];
        std::snprintf(b, sizeof b, "[%d] : 0x%04X (%u)", j, unsigned(h.image[size_t(j)]), unsigned(h.image[size_t(j)]));
        return std::string(b);
    };
    const auto list = [w] {
        std::vector<std::string> out;
        for (int k = 0; k < w->lstBinaryCode->count(); ++k) out.push_back(w->lstBinaryCode->item(k)->text().toStdString());
        return out;
    };

    // The debug view (Alt+D) shows the panel with the shown path's statement: word 0, then
    // its words.
    w->actPRDebug->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(w->pnlStatementByteCode->isHidden());
    std::vector<std::string> expected{line(0)};
    for (int j = s0.headerAddress; j <= s0.lastAddress; ++j) expected.push_back(line(j));
    EXPECT_EQ(list(), expected);
    EXPECT_EQ(w->barBinaryCount->value(), int(h.image.size()));
    EXPECT_EQ(w->labBinaryCount->text().toStdString(), std::to_string(h.image.size()) + " / 1150");

    // The "Statements" tab selects "Total"; the list follows only Button5 and the chooser.
    w->pcSet->setCurrentWidget(w->tabStatements);
    QApplication::processEvents();
    EXPECT_EQ(w->cmbBinaryCodeZoomIndex->currentText(), "Total");
    EXPECT_EQ(list(), expected);
    w->Button5->click();
    ASSERT_EQ(w->lstBinaryCode->count(), int(h.image.size()));
    EXPECT_EQ(list().back(), line(int(h.image.size()) - 1));

    // "S1" ends with its end word.
    const int s1 = w->cmbBinaryCodeZoomIndex->findText("S1");
    w->cmbBinaryCodeZoomIndex->setCurrentIndex(s1);
    emit w->cmbBinaryCodeZoomIndex->activated(s1);
    ASSERT_GT(w->lstBinaryCode->count(), 0);
    EXPECT_NE(list().back().find("0xA100"), std::string::npos) << list().back();
    EXPECT_EQ(list().front(), line(s0.lastAddress + 1));

    // "This" on a path without a statement lists word 0 alone and makes no statement.
    w->pcSet->setCurrentWidget(w->tsPrMode);
    Show_Path(w, 1);
    w->cmbBinaryCodeZoomIndex->setCurrentIndex(0);
    emit w->cmbBinaryCodeZoomIndex->activated(0);
    EXPECT_EQ(list(), std::vector<std::string>{line(0)});
    EXPECT_EQ(statement_count(), 2u);
}

TEST_F(PrStatementTable, EnteringAConditionOperandDescribesItWithoutChangingAnEdit)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 4);
    ASSERT_EQ(w->cmbIfOpBType->currentText(), "User[*]");
    int users = 0;
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        users = ds->mptr_PrStatements->Get_User_Array_Size();
    }
    const auto enter = [](QWidget* target) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(target, &in);
        QApplication::processEvents();
    };
    const QString value = w->txtValue->text();
    struct Case {
        QWidget* target;
        std::string text;
    };
    const Case cases[] = {
        {w->txtIfOpB, "User[*] = (0~" + std::to_string(users - 1) + ")"},
        {w->txtIfOpA, "Constant : 32 bit"},
    };
    for (const Case& c : cases) {
        w->txtExpressionDescript->clear();
        enter(c.target);
        EXPECT_EQ(w->txtExpressionDescript->text().toStdString(), c.text) << c.target->objectName().toStdString();
        EXPECT_EQ(w->txtExpressionDescript->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    }
    EXPECT_EQ(w->txtValue->text(), value);
    EXPECT_EQ(w->txtIfOpB->text(), "3");
}

TEST_F(PrStatementTable, PrParametersGoBackToTheirDefaultsInTheDataSetOnly)
{
    TPrMode_F* w = Open_With_Program();
    ASSERT_NE(w, nullptr);
    struct Para {
        int g, i;
        bool reset;
    };
    const Para paras[] = {{5, 20, true}, {5, 35, true}, {5, 55, true}, {5, 75, true}, {1, 44, true}, {1, 45, true},
                          {5, 3, true},  {5, 7, false}, {5, 9, true},  {5, 98, true}, {5, 99, true}, {6, 2, true},
                          {7, 99, true}, {5, 36, false}, {5, 19, false}};
    CParaM_Worker* ds = dev->Get_ParaM_Worker();
    const auto item = [&](const Para& p) { return ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(p.g, p.i); };
    std::vector<int64_t> before;
    {
        CParaM_DS_Guard guard(ds);
        for (const Para& p : paras) {
            CParaM_Item* it = item(p);
            ASSERT_NE(it, nullptr) << p.g << "." << p.i;
            // A value other than the default, marked as changed.
            const int64_t v = it->Get_Default() == 1 ? 2 : 1;
            it->Set_Value_And_Modified(int32_t(v), 0, true);
            before.push_back(it->Get_Value());
        }
    }
    drive.clear_log();
    w->PRParaInitial();
    {
        CParaM_DS_Guard guard(ds);
        for (size_t k = 0; k < std::size(paras); ++k) {
            const Para& p = paras[k];
            const CParaM_Item* it = item(p);
            SCOPED_TRACE(std::to_string(p.g) + "." + std::to_string(p.i));
            if (p.reset) {
                EXPECT_EQ(it->Get_Value(), it->Get_Default());
                EXPECT_FALSE(it->Is_Modified());
            } else {
                EXPECT_EQ(it->Get_Value(), before[k]);
            }
        }
    }
    EXPECT_TRUE(written_registers().empty());
}

} // namespace
