// The limit page opened through its tree node for a Vel drive of the simulated drive on a
// pseudo-terminal: the first activation's tab and selection, tabs and the software-limit
// edits by control mode, P1.002's switches under one rule, the buttons and their order,
// the SPDLM/TRQLM rows and the duplicate warning, and the live value's tick: two requests
// on the speed or torque tab, none elsewhere, off line or after deactivation.
#include "Setting_Pages_B_Fixture.h"

#include "app/Vcl_Timer.h"
#include "device/DEVICE_APP.h"
#include "param/TLimit_F.h"

#include <QTabWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_limit {

using namespace setting_test;
using testsupport::click;

namespace {

class LimitPage : public Setting_Pages_B_Fixture {
protected:
    int Port() const override { return 1121; }
    TLimit_F* Open_In_Mode(int mode)
    {
        Set(1, 1, mode);
        auto* p = Open<TLimit_F>("Limit", Device_Form_Kind::Limit);
        EXPECT_NE(p, nullptr);
        if (p) p->Timer1->Set_Enabled(false);   // ticks come from the test
        Settle();
        return p;
    }
    void Show_Tab(TLimit_F* p, QWidget* tab) { ASSERT_TRUE(as_user::choose_tab(p->PageControl1, tab)); }
};

} // namespace

TEST_F(LimitPage, FirstActivationShowsTheLimitTabWithSoftwareLimitSelected)
{
    TLimit_F* p = Open_In_Mode(2);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabLimit);
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxSoftwareLimit);
    EXPECT_TRUE(p->findChild<QWidget*>("shpSoftwareLimit")->isVisible());
    EXPECT_TRUE(p->bActivated);
    // A later activation keeps what the user left.
    Show_Tab(p, p->tabTorqueLimit);
    Click(p->gbxTorqueLimit);
    Bring_Back(p);
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabTorqueLimit);
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxTorqueLimit);
    EXPECT_TRUE(p->Timer1->Enabled());
    // Another window brought in front: the main window deactivates the page.
    Cover(p);
    EXPECT_FALSE(p->Timer1->Enabled());
}

TEST_F(LimitPage, TabsAndSoftwareLimitsFollowTheControlMode)
{
    struct Case {
        int mode;
        bool speed, torque, soft;
    };
    const Case cases[] = {{0, false, true, false}, {1, false, true, true}, {2, true, true, false},
                          {3, true, false, false}, {5, true, false, false}, {6, true, true, false}, {10, true, true, false}};
    TLimit_F* p = Open_In_Mode(0);
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        Set(1, 1, c.mode);
        Bring_Back(p);
        EXPECT_TRUE(p->Tab_Shown(p->tabLimit)) << c.mode;
        EXPECT_EQ(p->Tab_Shown(p->tabSpeedLimit), c.speed) << c.mode;
        EXPECT_EQ(p->Tab_Shown(p->tabTorqueLimit), c.torque) << c.mode;
        EXPECT_EQ(p->findChild<QLineEdit*>("edP5_008")->isEnabled(), c.soft) << c.mode;
        EXPECT_EQ(p->findChild<QLineEdit*>("edP5_009")->isEnabled(), c.soft) << c.mode;
    }
}

TEST_F(LimitPage, ShowsTheSwitchesAndMaximaAndOneRuleComposesP1_002)
{
    Set(1, 2, 0x0012);
    Set_Drive(1, 2, 0x0012);
    Set(-3, 30, 300);
    Set(-3, 32, 5000);
    TLimit_F* p = Open_In_Mode(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->rbDisableSpdLimit->isChecked());
    EXPECT_TRUE(p->rbEnableTorqueLimit->isChecked());
    EXPECT_EQ(p->edMaxMotorTorque->text(), "300%");
    EXPECT_EQ(p->edMaxMotorSpeed->text(), "5000");
    EXPECT_EQ(Value(1, 2), 0x0012);   // showing stores nothing
    EXPECT_FALSE(Modified(1, 2));

    // "Disabled" with the torque switch on "Close" stores 0x0010.
    Show_Tab(p, p->tabSpeedLimit);
    click(p->rbDisableSpdLimit);
    EXPECT_EQ(Value(1, 2), 0x0010);
    EXPECT_TRUE(Modified(1, 2));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxSpeedLimit) << p->pSelected_GroupBox->objectName().toStdString();
    EXPECT_TRUE(Writes().empty());

    // The write follows the same rule: bits 1-3 go, bit 4 stays with the switch.
    Set(1, 2, 0x00E2, true);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 2), 0x00F0);
    const auto w = Writes();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], std::make_pair(1, 2));
    EXPECT_EQ(w[1], std::make_pair(1, 9));
    EXPECT_EQ(w[3], std::make_pair(1, 11));

    // The switch frame alone holds no edit: nothing is written.
    drive.clear_log();
    Click(p->gbxP1_002_X);
    ASSERT_EQ(p->pSelected_GroupBox, p->gbxP1_002_X);
    click(p->btnWriteSelectedItem);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(LimitPage, WriteAllChecksEveryEditFirstThenWritesInThePagesOrder)
{
    // The data set holds P1.012 out of its range (-300 ~ 300), as a drive can report it: a
    // person cannot type such a value (the keys lock the buttons, leaving the edit takes
    // the held value back), but the page shows it, and Write All checks it first.
    Set(1, 12, 999);
    TLimit_F* p = Open_In_Mode(1);   // PR: software limits and the torque tab
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::type_into(p->findChild<QLineEdit*>("edP5_008"), "100000"));
    ASSERT_NO_FATAL_FAILURE(Show_Tab(p, p->tabTorqueLimit));
    EXPECT_EQ(p->findChild<QLineEdit*>("edP1_012")->text(), "999");
    QString main, detail;
    prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    ASSERT_TRUE(as_user::click(p->btnWriteAllItem));
    EXPECT_EQ(main, "Failed to write!");
    EXPECT_EQ(detail, "P1.012 : Out of range!");
    EXPECT_TRUE(Writes().empty());

    // Typed out of range, the value locks the page's buttons until the edit holds one in it.
    ASSERT_TRUE(as_user::type_into(p->findChild<QLineEdit*>("edP1_012"), "-999"));
    EXPECT_FALSE(as_user::can_use(p->btnWriteAllItem));
    ASSERT_TRUE(as_user::type_into(p->findChild<QLineEdit*>("edP1_012"), "250"));
    ASSERT_TRUE(as_user::click(p->btnWriteAllItem));
    EXPECT_EQ(Drive(5, 8), 100000);
    EXPECT_EQ(Drive(1, 12), 250);
    const auto w = Writes();
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w.front(), std::make_pair(5, 8));
    EXPECT_EQ(w.back(), std::make_pair(1, 2));   // P1.002 last, whatever tabs show
    EXPECT_EQ(std::find(w.begin(), w.end(), std::make_pair(1, 9)), w.end());   // no speed tab
}

TEST_F(LimitPage, LimitRowsWriteTheirCodesAndTwoCarriersWarnAtEveryShowing)
{
    TLimit_F* p = Open_In_Mode(2);
    ASSERT_NE(p, nullptr);
    Show_Tab(p, p->tabSpeedLimit);
    Choose(p->findChild<QComboBox*>("cmbSPDLMDI"), 3);
    click(p->findChild<QRadioButton*>("rbSpdlmB"));
    Click(p->findChild<QLabel*>("lbSPDLMDI"));
    ASSERT_EQ(p->pSelected_GroupBox, p->gbxSpdDI);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(DI(2).first, DI(2).second), 0x010);
    EXPECT_EQ(p->findChild<QComboBox*>("cmbSPDLMDI")->currentIndex(), 3);
    EXPECT_EQ(p->findChild<QComboBox*>("cmbSPDLMDI")->itemText(3), "DI3: SPDLM");

    // SPD0 on DI2 and DI4 (as a "No" to the question leaves it): every showing warns.
    Set(DI(1).first, DI(1).second, 0x114);
    Set(DI(3).first, DI(3).second, 0x014);
    rec.messages.clear();
    p->Refresh_Para_Data();
    p->Refresh_Para_Data();
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0], "Warning \nDI2 and DI4 are the same settings. \n");
    EXPECT_EQ(p->findChild<QComboBox*>("cmbSPD0DI")->currentIndex(), 4);
}

TEST_F(LimitPage, ATickReadsOneMonitorItemOnTheSpeedOrTorqueTabOnly)
{
    cmds.monitor[9] = 1234;
    cmds.monitor[11] = -25;
    TLimit_F* p = Open_In_Mode(2);
    ASSERT_NE(p, nullptr);
    struct Case {
        QWidget* tab;
        size_t requests;
        QLabel* label;
        const char* text;
    };
    const Case cases[] = {{p->tabLimit, 0, nullptr, ""}, {p->tabSpeedLimit, 2, p->lbVrpm, "123.4"},
                          {p->tabTorqueLimit, 2, p->lbTref, "-2.5"}};
    for (const Case& c : cases) {
        Show_Tab(p, c.tab);
        drive.clear_log();
        emit p->Timer1->Timer();
        EXPECT_EQ(Requests(), c.requests);
        if (c.label) {
            EXPECT_EQ(c.label->text(), c.text);
        }
    }
    // A drive that refuses the item's selection: one request, the failure text.
    missing.refuse(-1, 0, 45, sim::Sim_Missing::Write);
    drive.clear_log();
    emit p->Timer1->Timer();
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(p->lbTref->text(), "0");
    // Off line: nothing.
    dev->DisConnect(0);
    drive.clear_log();
    emit p->Timer1->Timer();
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(LimitPage, ReadParameterReadsTheLimitsTheInputsAndTheMotorMaxima)
{
    TLimit_F* p = Open_In_Mode(2);
    ASSERT_NE(p, nullptr);
    click(p->btnReadAll);
    std::vector<std::pair<int, int>> expected = {{5, 8}, {5, 9}, {1, 55}, {1, 2}, {1, 9},
                                                 {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}};
    for (int n = 0; n < 10; ++n) expected.push_back(DI(n));
    for (int n : {38, 39, 40}) expected.emplace_back(2, n);
    // Then the motor's maxima PM.030 and PM.032, after the hidden groups were opened.
    auto reads = Reads();
    ASSERT_EQ(reads.size(), expected.size() + 2);
    reads.resize(expected.size());
    EXPECT_EQ(reads, expected);
    EXPECT_FALSE(Writes().empty());
    EXPECT_EQ(Last_Message(), "");

    missing.refuse(-1, 2, 12, sim::Sim_Missing::Read);
    drive.clear_log();
    click(p->btnReadAll);
    EXPECT_EQ(Reads().back(), DI(2));
    EXPECT_EQ(Last_Message().rfind("Read Para Fail : \nDI#3 : ", 0), 0u) << Last_Message();
}

TEST_F(LimitPage, ReadParameterOnACavDriveLeavesTheMotorGroupAlone)
{
    dev->DisConnect(0);
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::CavL, kStation);
    }
    DEV_INF inf;
    inf.Set_Dev_ID(3, 24, 3);
    dev->SetDevInf(inf);
    ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
    ASSERT_EQ(dev->DevInf.Get_Dev01_Code(), 0x30018);
    Set(-3, 30, 250);
    TLimit_F* p = Open_In_Mode(2);
    ASSERT_NE(p, nullptr);
    click(p->btnReadAll);
    // The limits and every input, no opening of the hidden groups, no PM.030 or PM.032.
    EXPECT_EQ(Reads().size(), size_t(10 + dev->Get_DI_Para_List_Size()));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(p->edMaxMotorTorque->text(), "250%");
    EXPECT_EQ(Last_Message(), "");
}

} // namespace test_setting_limit
