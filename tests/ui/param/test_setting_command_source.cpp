// The command source page opened through its tree node for a Vel drive of the simulated
// drive on a pseudo-terminal: P1.000 shown digit by digit (storing nothing), the tabs by
// control mode, the grid and lists changing only the data set, the buttons writing and
// reading in the page's order, the SPD0/SPD1 and TCM0/TCM1 rows with their question when
// a function sits on another input too, their clear, and the page while the parameter
// worker thread holds the data set.
#include "Setting_Pages_B_Fixture.h"

#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/TCommandSource_F.h"

#include <QTabBar>
#include <QTabWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_command_source {

using namespace setting_test;
using testsupport::click;

namespace {

class CommandSourcePage : public Setting_Pages_B_Fixture {
protected:
    int Port() const override { return 1120; }
    TCommandSource_F* Open_Page()
    {
        auto* p = Open<TCommandSource_F>("Command Source", Device_Form_Kind::CommandSource);
        EXPECT_NE(p, nullptr);
        Settle();
        return p;
    }
    // The page with the control mode set in the data set, as a read left it.
    TCommandSource_F* Open_In_Mode(int mode)
    {
        Set(1, 1, mode);
        return Open_Page();
    }
    static bool Tab_Shown(TCommandSource_F* p, QWidget* tab)
    {
        return p->PageControl1->isTabVisible(p->PageControl1->indexOf(tab));
    }
};

} // namespace

TEST_F(CommandSourcePage, ShowsP1_000DigitByDigitAndStoresNothing)
{
    struct Case {
        int32_t value;
        int x, z;   // -1: no radio
        int u, y;
        const char* first_filter;
    };
    const Case cases[] = {
        {0x1012, 2, 0, 1, 1, "0: By Pass"},
        {0x0101, 1, 1, 0, 0, "0: By Pass"},
        // X 3 and Z 2 have no radio: the grid shows none.
        {0x0253, -1, -1, 0, 5, "0: By Pass"},
    };
    TCommandSource_F* p = Open_In_Mode(0);
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        Set(1, 0, c.value);
        p->Refresh_Para_Data();   // what the program does once a read has changed the set (set here from code)
        const auto g = p->Checked_Grid();
        EXPECT_EQ(g.has_value(), c.x >= 0) << std::hex << c.value;
        if (g && c.x >= 0) {
            EXPECT_EQ(g->x, c.x);
            EXPECT_EQ(g->z, c.z);
        }
        EXPECT_EQ(p->rgP1_000_U->ItemIndex(), c.u);
        EXPECT_EQ(p->cmbP1_000_Y->currentIndex(), c.y);
        EXPECT_EQ(p->cmbP1_000_Y->count(), 16);
        EXPECT_EQ(Value(1, 0), c.value);   // showing stores nothing
        EXPECT_FALSE(Modified(1, 0));
    }
    // Filter set 1 lists the texts of section "P1-000_U_1".
    Set(1, 0, 0x1012);
    p->Refresh_Para_Data();   // what the program does once a read has changed the set (set here from code)
    EXPECT_EQ(p->cmbP1_000_Y->itemText(1), "1: 20MHz (50 ns)");
    EXPECT_TRUE(Writes().empty());
}

TEST_F(CommandSourcePage, TabsFollowTheControlMode)
{
    struct Case {
        int mode;
        bool position, speed, torque, info;
    };
    const Case cases[] = {
        {0, true, false, false, false}, {1, false, false, false, true}, {2, false, true, false, false},
        {3, false, false, true, false}, {6, true, true, false, false},  {10, false, true, true, false},
    };
    TCommandSource_F* p = Open_In_Mode(0);
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        Set(1, 1, c.mode);
        Bring_Back(p);
        EXPECT_EQ(Tab_Shown(p, p->tabPosition), c.position) << c.mode;
        EXPECT_EQ(Tab_Shown(p, p->tabSpeed), c.speed) << c.mode;
        EXPECT_EQ(Tab_Shown(p, p->tabTorque), c.torque) << c.mode;
        EXPECT_EQ(Tab_Shown(p, p->tabInfo), c.info) << c.mode;
        // In PR mode the note is all the page shows: no tab buttons, no buttons.
        EXPECT_EQ(p->Panel1->isVisible(), !c.info) << c.mode;
        EXPECT_EQ(p->PageControl1->tabBar()->isVisible(), !c.info) << c.mode;
    }
}

TEST_F(CommandSourcePage, GridAndListsChangeOnlyTheDataSetAndTheWriteComposesFromThem)
{
    Set(1, 0, int32_t(0x00AB0253));   // X 3, Z 2: no radio
    Set_Drive(1, 0, 0x00AB0253);
    TCommandSource_F* p = Open_In_Mode(0);
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->Checked_Grid());

    // Writing before a radio is picked keeps the held X and Z.
    Choose(p->cmbP1_000_Y, 2);
    EXPECT_EQ(Value(1, 0), 0x00AB0223);
    EXPECT_TRUE(Modified(1, 0));
    EXPECT_TRUE(Writes().empty());
    Click(p->gbxP1_000);
    ASSERT_EQ(p->pSelected_GroupBox, p->gbxP1_000);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 0), 0x00AB0223);

    // The radio beside "Pulse + Symbol" under "Negative logic": X 2, Z 1.
    click(p->Grid_Radio(2, 1));
    EXPECT_EQ(Value(1, 0), 0x00AB0122);
    EXPECT_EQ(Drive(1, 0), 0x00AB0223);
    // Filter set 1 refills the list and stores U with the shown Y.
    click(p->rgP1_000_U->Item(1));
    EXPECT_EQ(Value(1, 0), 0x00AB1122);
    EXPECT_EQ(p->cmbP1_000_Y->itemText(1), "1: 20MHz (50 ns)");
    drive.clear_log();
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 0), 0x00AB1122);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{1, 0}}));
    EXPECT_FALSE(Modified(1, 0));
}

TEST_F(CommandSourcePage, WriteAllWritesThePartsOfTheModeInOrderAndEachRowItsContact)
{
    TCommandSource_F* p = Open_In_Mode(10);   // speed and torque groups
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::type_into(p->findChild<QLineEdit*>("edP1_009"), "1500"));
    auto* spd0 = p->findChild<QComboBox*>("cmbSPD0DI");
    auto* spd1 = p->findChild<QComboBox*>("cmbSPD1DI");
    ASSERT_EQ(spd0->count(), 14);   // "None" and DI1-DI13
    EXPECT_EQ(spd0->itemText(1), "DI1: No function");
    Choose(spd0, 2);
    Choose(spd1, 5);
    click(p->findChild<QRadioButton*>("rbSpd1B"));
    EXPECT_TRUE(p->findChild<QGroupBox*>("gbxSpd1ab")->isVisible());
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1, p->tabTorque));
    ASSERT_TRUE(as_user::type_into(p->findChild<QLineEdit*>("edP1_012"), "-120"));
    drive.clear_log();
    click(p->btnWriteAllItem);

    EXPECT_EQ(Drive(1, 9), 1500);
    EXPECT_EQ(Drive(1, 12), -120);
    EXPECT_EQ(Drive(DI(1).first, DI(1).second), 0x114);
    EXPECT_EQ(Drive(DI(4).first, DI(4).second), 0x015);
    const auto w = Writes();
    const auto at = [&](std::pair<int, int> x) { return std::find(w.begin(), w.end(), x) - w.begin(); };
    // Registers, then the speed rows; then the torque registers.
    EXPECT_LT(at({1, 9}), at(DI(1)));
    EXPECT_LT(at(DI(1)), at(DI(4)));
    EXPECT_LT(at(DI(4)), at({1, 12}));
    // The lists name what each input carries now.
    EXPECT_EQ(spd0->itemText(2), "DI2: SPD0");
    EXPECT_EQ(spd0->currentIndex(), 2);
    EXPECT_EQ(spd1->currentIndex(), 5);
    EXPECT_TRUE(p->findChild<QRadioButton*>("rbSpd1B")->isChecked());
    EXPECT_EQ(std::find(w.begin(), w.end(), std::make_pair(1, 0)), w.end());   // no position tab
}

TEST_F(CommandSourcePage, AFunctionOnAnotherInputIsTakenOffOnYesAndLeftOnNo)
{
    for (const char* answer : {"YES", "NO"}) {
        SCOPED_TRACE(answer);
        Set_Both(DI(1), 0x114);    // SPD0 on DI2
        Set_Both(DI(4), 0x001);
        TCommandSource_F* p = Open_In_Mode(2);
        ASSERT_NE(p, nullptr);
        Choose(p->findChild<QComboBox*>("cmbSPD0DI"), 5);
        Choose(p->findChild<QComboBox*>("cmbSPD1DI"), 0);
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, answer));
        Click(p->findChild<QLabel*>("lbSPD0DI"));
        ASSERT_EQ(p->pSelected_GroupBox, p->gbxSpdDI);
        click(p->btnWriteSelectedItem);
        EXPECT_EQ(main, "SPD0 is also set on DI2.\n\nYes: take it off DI2 and write DI5.\nNo: write DI5 and leave DI2 as they are.");
        EXPECT_EQ(Drive(DI(4).first, DI(4).second), 0x114);
        // Yes clears the function, keeping the contact bit; No leaves it.
        EXPECT_EQ(Drive(DI(1).first, DI(1).second), std::string(answer) == "YES" ? 0x100 : 0x114);
        p->close();
        QApplication::processEvents();
    }
}

TEST_F(CommandSourcePage, ClearTakesTheFunctionOffEveryInputAndRefreshesTheLists)
{
    Set_Both(DI(0), 0x016);
    Set_Both(DI(6), 0x116);
    TCommandSource_F* p = Open_In_Mode(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->findChild<QComboBox*>("cmbTCM0DI")->currentIndex(), 7);   // the highest carrier
    click(p->findChild<QPushButton*>("btnClear_TCM0"));
    EXPECT_EQ(Drive(DI(0).first, DI(0).second), 0x000);
    EXPECT_EQ(Drive(DI(6).first, DI(6).second), 0x100);
    EXPECT_EQ(p->findChild<QComboBox*>("cmbTCM0DI")->currentIndex(), 0);
    EXPECT_FALSE(p->findChild<QGroupBox*>("gbxTcm0ab")->isVisible());
    EXPECT_EQ(p->findChild<QComboBox*>("cmbTCM0DI")->itemText(7), "DI7: No function");
    // Again: nobody carries it, nothing is written and the pane gets nothing.
    drive.clear_log();
    click(p->findChild<QPushButton*>("btnClear_TCM0"));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(rec.pane.empty());
}

TEST_F(CommandSourcePage, ReadParameterReadsInTheOrderOfThePageAndStopsAtAFailure)
{
    TCommandSource_F* p = Open_In_Mode(0);
    ASSERT_NE(p, nullptr);
    Set_Drive(1, 0, 0x0102);
    click(p->btnReadAll);
    std::vector<std::pair<int, int>> expected = {{1, 0}, {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}};
    for (int n = 0; n < 10; ++n) expected.push_back(DI(n));
    for (int n : {38, 39, 40}) expected.emplace_back(2, n);
    for (int n = 0; n < 6; ++n) expected.push_back(DO(n));
    EXPECT_EQ(Reads(), expected);
    ASSERT_TRUE(p->Checked_Grid());
    EXPECT_EQ(p->Checked_Grid()->x, 2);
    EXPECT_EQ(p->Checked_Grid()->z, 1);

    missing.refuse(-1, 1, 11, sim::Sim_Missing::Read);
    drive.clear_log();
    click(p->btnReadAll);
    EXPECT_EQ(Reads(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 9}, {1, 10}, {1, 11}}));
    EXPECT_EQ(Last_Message().rfind("Read Para Fail : ", 0), 0u) << Last_Message();
}

TEST_F(CommandSourcePage, OffLineNoSelectionAndABusyDataSetWriteNothing)
{
    TCommandSource_F* p = Open_In_Mode(0);
    ASSERT_NE(p, nullptr);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Last_Message(), "Please select the item to operate!");

    {
        Set_Holder holder(*ds);
        Set(1, 0, 0x0002);   // as the action leaves it; the page does not show it
        p->Refresh_Para_Data();   // what the program does once a read has changed the set (set here from code)
        EXPECT_FALSE(p->Checked_Grid() && p->Checked_Grid()->x == 2);
        drive.clear_log();
        click(p->Grid_Radio(1, 0));
        EXPECT_EQ(Last_Message(), CParaM_DS_Guard::Busy_Text);
        EXPECT_EQ(Value(1, 0), 0x0002);
        Click(p->gbxP1_000);
        click(p->btnWriteSelectedItem);
        click(p->btnReadAll);
        EXPECT_TRUE(Writes().empty());
        EXPECT_TRUE(Reads().empty());
    }

    dev->DisConnect(0);
    click(p->btnWriteAllItem);
    EXPECT_EQ(Last_Message(), "It's offline!");
    click(p->btnReadAll);
    EXPECT_EQ(Last_Message(), "It's offline!");
}

} // namespace test_setting_command_source
