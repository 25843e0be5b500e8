// The pulse output page opened through its tree node for a Vel drive of the simulated
// drive on a pseudo-terminal: polarity, signal source and pulse logic shown from the data
// set (storing nothing), the wanted pulses turned into P1.046 and P1.097 in the data set,
// the source's choice of logics, and the writes in the page's order.
#include "Setting_Pages_B_Fixture.h"

#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/TPulseDividor_F.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_pulse_output {

using namespace setting_test;
using testsupport::click;

namespace {

class PulseOutputPage : public Setting_Pages_B_Fixture {
protected:
    int Port() const override { return 1123; }
    std::vector<Para_Def> Records() const override
    {
        return {{1, 46, U32, 0, 20, 40000}, {1, 97, U16, 0, 0, 1}};
    }
    TPulseDividor_F* Open_Page()
    {
        auto* p = Open<TPulseDividor_F>("Pulse Output", Device_Form_Kind::PulseDividor);
        EXPECT_NE(p, nullptr);
        Settle();
        return p;
    }
    // The person types the wanted pulses; the page recomputes at each key's release.
    static void Type(QLineEdit* e, const QString& text) { ASSERT_TRUE(as_user::type_into(e, text)); }
};

} // namespace

TEST_F(PulseOutputPage, ShowsPolaritySourceAndLogicFromTheDataSetAndStoresNothing)
{
    struct Case {
        int32_t p1_003, p1_074, p1_046, p1_097;
        bool reverse;
        int source;
        pulse_page::Logic logic;
        bool bypass_enabled, single_enabled, wanted_enabled;
    };
    using L = pulse_page::Logic;
    const Case cases[] = {
        // Y 2 of P1.003 shows forward: only bit 4 counts.
        {0x0021, 0x0001, 2500, 1, false, 0, L::Dual, false, true, true},
        {0x0010, 0x0010, 1000, 0, true, 1, L::Single, true, false, true},
        {0x0000, 0x0020, 1000, 1, false, 2, L::Dual, true, false, true},
    };
    TPulseDividor_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        Set(1, 3, c.p1_003);
        Set(1, 74, c.p1_074);
        Set(1, 46, c.p1_046);
        Set(1, 97, c.p1_097);
        p->Refresh_Para_Data();
        EXPECT_EQ(p->rbOABN->isChecked(), c.reverse);
        EXPECT_EQ(p->rbgP1_074_Y->ItemIndex(), c.source);
        EXPECT_EQ(p->Logic(), c.logic);
        EXPECT_EQ(p->rbByPass->isEnabled(), c.bypass_enabled);
        EXPECT_EQ(p->rbSinglePhasePulse->isEnabled(), c.single_enabled);
        EXPECT_EQ(p->edWantedPulse->isEnabled(), c.wanted_enabled);
        EXPECT_EQ(p->edWantedPulse->text(), QString::number(c.p1_046));
        EXPECT_EQ(p->edP1_046->text(), QString::number(c.p1_046));
        for (int i : {3, 74, 46, 97}) EXPECT_FALSE(Modified(1, i)) << i;
        EXPECT_EQ(Value(1, 74), c.p1_074);
    }
    EXPECT_FALSE(p->edP1_046->isEnabled());
    EXPECT_FALSE(p->edP1_097->isEnabled());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(PulseOutputPage, WantedPulsesAndTheSourceFillP1_046AndP1_097InTheDataSetOnly)
{
    Set(1, 74, 0x0001);
    Set(1, 97, 1);
    TPulseDividor_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Type(p->edWantedPulse, "2500");
    EXPECT_EQ(Value(1, 46), 2500);
    EXPECT_EQ(Value(1, 97), 1);
    EXPECT_TRUE(Modified(1, 46));
    EXPECT_TRUE(p->findChild<QLabel*>("lbP1_046_modify")->isVisible());
    click(p->rbSinglePhasePulse);
    EXPECT_EQ(Value(1, 97), 0);
    EXPECT_EQ(p->edP1_097->text(), "0");
    EXPECT_EQ(Drive(1, 46), 0);

    // The linear scale allows no single-phase logic: two-phase, recomputed.
    click(p->rbgP1_074_Y->Item(1));
    EXPECT_EQ(p->Logic(), pulse_page::Logic::Dual);
    EXPECT_FALSE(p->rbSinglePhasePulse->isEnabled());
    EXPECT_EQ(Value(1, 97), 1);
    EXPECT_EQ(Value(1, 74), 0x0011);
    EXPECT_TRUE(Modified(1, 74));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxResolution);

    // Pass-through: no typing, the values kept.
    click(p->rbByPass);
    EXPECT_FALSE(p->edWantedPulse->isEnabled());
    EXPECT_EQ(Value(1, 46), 2500);
    // Back on the motor's encoder, pass-through is not allowed: two-phase again.
    click(p->rbgP1_074_Y->Item(0));
    EXPECT_EQ(p->Logic(), pulse_page::Logic::Dual);
    EXPECT_FALSE(p->rbByPass->isEnabled());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(PulseOutputPage, WritesThePolarityAloneOrTheResolutionInItsOrder)
{
    Set(1, 3, 0x1221);
    TPulseDividor_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    click(p->rbOABN);
    EXPECT_EQ(Value(1, 3), 0x1211);
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_003_Y);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(Drive(1, 3), 0x1211);

    Type(p->edWantedPulse, "4000");
    click(p->rbgP1_074_Y->Item(2));
    drive.clear_log();
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{1, 74}, {1, 46}, {1, 97}}));
    EXPECT_EQ(Drive(1, 74), 0x0020);
    EXPECT_EQ(Drive(1, 46), 4000);
    EXPECT_EQ(Drive(1, 97), 1);
    EXPECT_FALSE(Modified(1, 46));

    // A wanted count outside P1.046's range is refused before P1.074 is written.
    Type(p->edWantedPulse, "5");
    drive.clear_log();
    QString main, detail;
    prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    click(p->btnWriteAllItem);
    EXPECT_EQ(main, "Failed to write!");
    EXPECT_TRUE(Writes().empty());

    // A refused P1.074 ends the sequence before P1.046 and P1.097.
    Type(p->edWantedPulse, "3000");
    missing.refuse(-1, 1, 74, sim::Sim_Missing::Write);
    drive.clear_log();
    click(p->btnWriteAllItem);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{1, 3}, {1, 74}}));
    EXPECT_EQ(Drive(1, 46), 4000);
}

TEST_F(PulseOutputPage, ReadParameterReadsInThePagesOrder)
{
    Set_Drive(1, 97, 0);
    TPulseDividor_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    click(p->btnReadAll);
    EXPECT_EQ(Reads(), (std::vector<std::pair<int, int>>{{1, 46}, {1, 97}, {1, 3}, {1, 74}}));
    EXPECT_EQ(p->Logic(), pulse_page::Logic::Single);
    dev->DisConnect(0);
    click(p->btnReadAll);
    EXPECT_EQ(Last_Message(), "It's offline!");
}

} // namespace test_setting_pulse_output
