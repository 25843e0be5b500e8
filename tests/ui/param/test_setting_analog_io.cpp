// The analog I/O page on a Vel drive of the simulated drive: opened from its tree node,
// showing its parameters without storing anything; the edits enabled by control mode;
// the radio buttons and MON lists storing only their own bits in the data set; the
// buttons' writes and reads in their order, checked before the first write; the live
// readings of a tick (four requests on the speed or torque tab, none elsewhere, off line
// or after deactivation, and a stop at the first failed read); the calculator.
#include "Setting_Page_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Waits.h"
#include "tests/ui/Scope_User_Steps.h"

#include "app/Vcl_Timer.h"
#include "param/Analog_IO_Rules.h"
#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/TAnalogIO_F.h"
#include "tests/support/Set_Holder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include <filesystem>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_analog_io {

using namespace setting_test;

namespace {

using Req_List = std::vector<std::pair<int, int>>;

void Choose(QComboBox* list, int position)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), position);
}

} // namespace

class SettingAnalog : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1141; }
    std::vector<Para_Def> Records() const override
    {
        return {{0, 3, U16 | HEX, 0, 0, 65535, 0}, {1, 3, U16 | HEX, 0, 0, 65535, 0}, {1, 4, U16, 0, 0, 100, 50},
                {1, 5, U16, 0, 0, 100, 50},        {1, 64, U16 | HEX, 0, 0, 65535, 0}, {2, 112, U16 | HEX, 0, 0, 65535, 0}};
    }
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        Set(1, 1, 6);   // PT-S: every edit enabled
        for (const auto& [g, i, v] : std::vector<std::tuple<int, int, int>>{
                 {1, 40, 3000}, {1, 81, 2500}, {1, 41, 100}, {1, 66, 30}, {1, 65, 4}, {1, 4, 60}, {1, 5, 70}}) {
            Set(g, i, v);
            Set_Drive(g, i, v);
        }
    }
    TAnalogIO_F* Open_Page() { return Open<TAnalogIO_F>("Analog I/O", Device_Form_Kind::AnalogIO); }
    // The requests of the parameters this page works on (groups 1 and 2, P0.003).
    static Req_List Of_Page(Req_List all)
    {
        std::erase_if(all, [](const std::pair<int, int>& r) { return r.first == 0 ? r.second != 3 : r.first > 2; });
        return all;
    }
    // The requests one tick makes: the monitor selection writes and value reads.
    size_t Tick(TAnalogIO_F* p)
    {
        drive.clear_log();
        p->Timer1Timer();
        return drive.requests().size();
    }
};

TEST_F(SettingAnalog, TheNodeOpensThePageThatShowsTheDataSetAndStoresNothing)
{
    Set(1, 3, 0x0002);
    Set(0, 3, 0x1052);
    Set(1, 64, 0x0011);
    Set(2, 112, 0x0001);
    Set(1, 4, 60, true);
    // The shipped pictures beside the program.
    std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog.path() / "icons",
                          std::filesystem::copy_options::recursive);
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->windowTitle().startsWith("Analog I/O"));
    EXPECT_EQ(p->edP1_040->text(), "3000");
    EXPECT_EQ(p->edP1_066->text(), "30");
    // (Widgets on tabs not shown are hidden with their tab: what counts is their own state.)
    EXPECT_FALSE(p->findChild<QLabel*>("lbP1_004_modify")->isHidden());
    EXPECT_TRUE(p->findChild<QLabel*>("lbP1_005_modify")->isHidden());
    EXPECT_TRUE(p->rbMon1Inverse->isChecked());
    EXPECT_TRUE(p->rbMon2Positive->isChecked());
    ASSERT_EQ(p->cbMON1->count(), 8);
    EXPECT_EQ(p->cbMON1->currentIndex(), 5);
    EXPECT_EQ(p->cbMON2->currentIndex(), 2);
    EXPECT_TRUE(p->rbEnableAnalogPosCmd->isChecked());
    EXPECT_TRUE(p->rbSamePos->isChecked());
    EXPECT_TRUE(p->imgPos1->isHidden());
    EXPECT_FALSE(p->imgPos2->isHidden());
    EXPECT_TRUE(p->rbTenVoltage->isChecked());
    EXPECT_TRUE(p->gbxP2_112_bit0->isHidden());
    // The pictures loaded by name at activation.
    for (DiagramImage* img : {p->imgP1_040, p->imgP1_041, p->imgPos1, p->imgPos2, p->imgPosFilter})
        EXPECT_FALSE(img->pixmap().isNull()) << img->objectName().toStdString();
    // MON1 is shown with its inverse picture; the calculator is for P1.004 with item 5's
    // maximum.
    EXPECT_FALSE(p->imgMonOutput1Inverse->isHidden());
    EXPECT_TRUE(p->imgMonOutput1->isHidden());
    EXPECT_EQ(p->lbMonPara->text(), "P1.004");
    EXPECT_EQ(p->edMonMaxVal->text(), "450");
    EXPECT_EQ(p->lbMonUnit->text(), "V");
    // Nothing stored or marked by the showing.
    for (const auto& [g, i, v] : std::vector<std::tuple<int, int, int>>{{1, 3, 2}, {0, 3, 0x1052}, {1, 64, 0x11}, {2, 112, 1}}) {
        EXPECT_EQ(Value(g, i), v);
        EXPECT_FALSE(Modified(g, i));
    }
    EXPECT_TRUE(Of_Page(Writes()).empty());

    // An item number without an entry leaves that list without a selection.
    Set(0, 3, 0x000F);
    p->Refresh_Para_Data();
    EXPECT_EQ(p->cbMON2->currentIndex(), -1);
    EXPECT_EQ(p->cbMON1->currentIndex(), 0);
    EXPECT_EQ(p->cbMON2->count(), 8);
}

TEST_F(SettingAnalog, EditsFollowTheControlMode)
{
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    struct Case {
        int mode;
        bool speed, position;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{2, true, false}, Case{3, true, false},
                          Case{6, true, true}, Case{10, true, false}}) {
        SCOPED_TRACE(c.mode);
        Set(1, 1, c.mode);
        Bring_Back(p);
        EXPECT_EQ(p->edP1_040->isEnabled(), c.speed);
        EXPECT_EQ(p->edP1_081->isEnabled(), c.speed);
        EXPECT_EQ(p->edP1_066->isEnabled(), c.position);
        EXPECT_EQ(p->edP1_065->isEnabled(), c.position);
        EXPECT_EQ(p->rbSamePos->isEnabled(), c.position);
        EXPECT_TRUE(p->edP1_041->isEnabled());
        EXPECT_TRUE(p->edRequireMonVal->isEnabled());
    }
}

TEST_F(SettingAnalog, ChoicesStoreOnlyTheirBitsAndWriteSelectedKeepsItsOrder)
{
    Set(0, 3, 0xAB10);
    Set(1, 3, 0xFF00);
    Set(1, 64, 0x1200);
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabMonProportion));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxMonitor1);
    Choose(p->cbMON1, 3);
    EXPECT_EQ(Value(0, 3), 0xAB30);
    EXPECT_TRUE(Modified(0, 3));
    as_user::click(p->rbMon1Inverse);
    EXPECT_EQ(Value(1, 3), 0xFF02);
    EXPECT_TRUE(p->imgMonOutput1Inverse->isVisibleTo(p));
    EXPECT_TRUE(Of_Page(Writes()).empty());

    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{0, 3}, {1, 3}, {1, 4}}));
    EXPECT_EQ(Drive(0, 3), 0xAB30);
    EXPECT_EQ(Drive(1, 3), 0xFF02);

    // MON2's tab selects its box: the write takes P1.005.
    ASSERT_TRUE(as_user::choose_tab(p->pageCtrlMon, p->tabMon2));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxMonitor2);
    EXPECT_EQ(p->lbMonPara->text(), "P1.005");
    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{0, 3}, {1, 3}, {1, 5}}));

    // P1.064's buttons change digits X and Y only; its box then writes P1.064 alone.
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabAnalogInput));
    ASSERT_TRUE(as_user::choose_tab(p->pageCtrlAnalogInput, p->tabPositionInput));
    as_user::click(p->rbEnableAnalogPosCmd);
    as_user::click(p->rbSamePos);
    EXPECT_EQ(Value(1, 64), 0x1211);
    EXPECT_TRUE(p->imgPos2->isVisibleTo(p));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_064);
    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{1, 64}}));
    EXPECT_EQ(Drive(1, 64), 0x1211);
}

TEST_F(SettingAnalog, WriteAllChecksItsEditsFirstThenWritesInItsOrder)
{
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // Typed, the page holds at the key release and leaving the edit puts the held value
    // back: the write's own check of a text out of range is reached with the text put in.
    p->edP1_005->setText("101");   // no person gets this text past the key-release check
    {
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        testsupport::click(p->btnWriteAllItem);
        EXPECT_EQ(main, "Failed to write!");
        EXPECT_EQ(detail, "P1.005 : Out of range!");
    }
    EXPECT_TRUE(Of_Page(Writes()).empty());
    ASSERT_TRUE(ui_test::type_in_view(p->edP1_005, "71"));
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{1, 40}, {1, 81}, {1, 41}, {1, 66}, {1, 65}, {1, 64}, {0, 3}, {1, 3}, {1, 4},
                                           {1, 5}, {2, 112}}));
    EXPECT_EQ(Drive(1, 5), 71);
    // The timer runs again afterwards.
    EXPECT_TRUE(p->Timer1->Enabled());

    // Speed mode: the position edits are disabled and not written.
    Set(1, 1, 2);
    Set(1, 40, 2900);
    Bring_Back(p);
    ASSERT_EQ(p->edP1_040->text(), "2900");   // brought back, the page shows the data set
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    const Req_List w = Of_Page(Writes());
    EXPECT_EQ(std::count(w.begin(), w.end(), std::make_pair(1, 66)), 0);
    EXPECT_EQ(std::count(w.begin(), w.end(), std::make_pair(1, 40)), 1);
}

TEST_F(SettingAnalog, ReadParameterReadsElevenInOrderAndStopsAtTheFirstFailure)
{
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Set_Drive(1, 41, 77);
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    const Req_List order = {{0, 3}, {1, 3}, {1, 4}, {1, 5}, {1, 40}, {1, 81}, {1, 41}, {2, 112}, {1, 64}, {1, 65}, {1, 66}};
    EXPECT_EQ(Of_Page(Reads()), order);
    EXPECT_EQ(p->edP1_041->text(), "77");

    drive.clear_log();
    missing.refuse(-1, 1, 5, sim::Sim_Missing::Read);
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Of_Page(Reads()), (Req_List{{0, 3}, {1, 3}, {1, 4}, {1, 5}}));
    EXPECT_EQ(Last_Message().rfind("Read Para Fail : ", 0), 0u) << Last_Message();
    EXPECT_TRUE(p->Timer1->Enabled());
}

TEST_F(SettingAnalog, ATickReadsTwoItemsOfTheShownInputTabOnly)
{
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    {
        std::lock_guard lk(drive.lock());
        cmds.monitor[8] = 1234;
        cmds.monitor[9] = -25;
        cmds.monitor[10] = -250;
        cmds.monitor[11] = 1005;
    }
    EXPECT_TRUE(p->Timer1->Running());
    EXPECT_EQ(Tick(p), 4u);   // two selections, two reads
    EXPECT_EQ(p->edVref->text(), "12.34");
    EXPECT_EQ(p->edVrpm->text(), "-2.5");
    ASSERT_TRUE(as_user::choose_tab(p->pageCtrlAnalogInput, p->tabTorqueInput));
    EXPECT_EQ(Tick(p), 4u);
    EXPECT_EQ(p->edTref->text(), "-2.50");
    EXPECT_EQ(p->edTpercent->text(), "100.5");
    ASSERT_TRUE(as_user::choose_tab(p->pageCtrlAnalogInput, p->tabPositionInput));
    EXPECT_EQ(Tick(p), 0u);
    ASSERT_TRUE(as_user::choose_tab(p->pageCtrlAnalogInput, p->tabSpeedInput));
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabMonProportion));
    EXPECT_EQ(Tick(p), 0u);
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabAnalogInput));

    // A failed read ends the tick: both fields show their failure texts.
    missing.refuse(-1, 0, 45, sim::Sim_Missing::Write);
    EXPECT_EQ(Tick(p), 1u);
    EXPECT_EQ(p->edVref->text(), "0.0");
    EXPECT_EQ(p->edVrpm->text(), "0");
    EXPECT_TRUE(rec.messages.empty());

    // Another window brought in front stops the timer, the page brought back by its tab
    // starts it; off line a tick reads nothing.
    Cover(p);
    EXPECT_FALSE(p->Timer1->Running());
    ASSERT_TRUE(ui_test::Choose_Window_Tab(p));
    EXPECT_TRUE(p->Timer1->Running());
    dev->FreeComm();
    EXPECT_EQ(Tick(p), 0u);
}

TEST_F(SettingAnalog, TheCalculatorProposesAndLeavesThePercentageOnAFailure)
{
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabMonProportion));
    struct Case {
        const char *r, *v, *m;
        int p2112;
        const char *vmax, *percent;
        bool warning;
    };
    for (const Case& c : {Case{"1500", "6", "3000", 0, "12.00", "66", false}, Case{"1500", "6", "3000", 1, "12.00", "83", false},
                          Case{"3000", "3", "3000", 0, "3.00", "266", true}}) {
        SCOPED_TRACE(c.percent);
        Set(2, 112, c.p2112);
        ASSERT_TRUE(as_user::type_into(p->edRequireMonVal, c.r));
        ASSERT_TRUE(as_user::type_into(p->edMappingVoltage, c.v));
        p->edMonMaxVal->setText(c.m);   // read-only: the page fills it from the MON choice
        testsupport::click(p->btnCalc);
        EXPECT_EQ(p->edOutputMaxVoltage->text(), c.vmax);
        EXPECT_EQ(p->edMonResultPercent->text(), c.percent);
        EXPECT_EQ(p->lbWarning->isVisibleTo(p), c.warning);
    }
    EXPECT_EQ(p->lbWarning->text().toStdString(), analog_page::Over_100_Warning);
    // R = 0: Vmax 0, the percentage keeps its text and the failure goes to the pane.
    ASSERT_TRUE(as_user::type_into(p->edRequireMonVal, "0"));
    testsupport::click(p->btnCalc);
    EXPECT_EQ(p->edOutputMaxVoltage->text(), "0.00");
    EXPECT_EQ(p->edMonResultPercent->text(), "266");
    ASSERT_FALSE(rec.pane.empty());
    EXPECT_NE(rec.pane.back().find(analog_page::Zero_Division_Text), std::string::npos) << rec.pane.back();
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(Of_Page(Writes()).empty());
}

TEST_F(SettingAnalog, CommandsAndChoicesAreRefusedWhileTheWorkerThreadHoldsTheSet)
{
    Set(0, 3, 0x0010);
    TAnalogIO_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabMonProportion));
    {
        testsupport::Set_Holder hold(*ds);
        rec.messages.clear();
        drive.clear_log();
        testsupport::click(p->btnWriteAllItem);
        testsupport::click(p->btnReadAll);
        testsupport::click(p->btnWriteSelectedItem);
        p->cbMON1->setFocus();
        QTest::keyClick(p->cbMON1, Qt::Key_Down);
    }
    ASSERT_EQ(rec.messages.size(), 4u);
    for (const std::string& m : rec.messages) EXPECT_EQ(m, CParaM_DS_Guard::Busy_Text);
    EXPECT_EQ(Value(0, 3), 0x0010);
    EXPECT_TRUE(Of_Page(Writes()).empty());
    EXPECT_TRUE(Of_Page(Reads()).empty());
}

} // namespace test_setting_analog_io
