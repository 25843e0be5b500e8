// The setting helper's group-1 page as the parameter editor's grid opens it: each sheet's
// controls after a show, the value composed after a user's change (the fields the
// controls cannot show keep their bits), the control-mode lists from the system
// messages, and the gear set applied whole on a Vel drive and a Kip drive of the simulated
// drive (five writes in order, none when a check fails, none off line).
#include "Helper_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_Radio_Group.h"
#include "Communication/BASE_COMM.h"
#include "param/TParaM_Helper_Page_G1_F.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <fstream>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_g1 {

using namespace helper_test;

namespace {

constexpr int kGearMax = 536870911;

// The packed parameters display in hexadecimal; the gear parameters are 32-bit counts.
std::vector<Para_Def> G1_Records()
{
    std::vector<Para_Def> r;
    for (int index : {0, 1, 2, 3, 32, 48, 74}) r.push_back({1, index, U16 | HEX, 0, 0, 0xFFFF, 0});
    r.push_back({1, 44, U32, 0, 1, kGearMax, 16});
    r.push_back({1, 45, U32, 0, 1, 2147483647, 10});
    for (int index : {60, 61, 62}) r.push_back({2, index, U32, 0, 1, kGearMax, 16});
    return r;
}

// Chooses a list item by its position, as the user does: the list opened and the item clicked.
void Choose(QComboBox* box, int index)
{
    ASSERT_LT(index, box->count());
    EXPECT_TRUE(as_user::choose(box, box->itemText(index)));
    EXPECT_EQ(box->currentIndex(), index);
}

std::string Text(QLineEdit* e) { return e->text().toStdString(); }

} // namespace

class HelperG1 : public Helper_Fixture {
protected:
    int Port() const override { return 964; }
    std::vector<Para_Def> Records() const override { return G1_Records(); }
    // The control-mode lists: a few items of their own, the others their built-in "[n]".
    void Prepare_Files() override
    {
        // The shipped control-mode texts give way to the test's own.
        Replace_Language_Sections("SysMessage.ini", "[Vel_P101_Control_Mode]\n0.0=[0] PT\n1.0=[1] PR\n2.0=[2] S\n5.0=[5] PT-S\n"
                                                    "\n[Hux_P101_Control_Mode]\n0.0=[0] PT\n10.0=[10] CANopen\n");
    }
    // The drive series the page sees (the identity only).
    void Series(int16_t series) { dev->DevInf.Set_Dev_ID(3, series, 0); }
    TParaM_Helper_Page_G1_F* Page() { return Page_Of<TParaM_Helper_Page_G1_F>(1); }
    // The gear edits' texts, typed.
    void Gear_Texts(TParaM_Helper_Page_G1_F& p, const std::array<const char*, 5>& t)
    {
        const std::array<QLineEdit*, 5> e = {p.edP144, p.edP145, p.edP260, p.edP261, p.edP262};
        for (size_t i = 0; i < 5; ++i) {
            if (e[i]->isVisible())
                as_user::type_into(e[i], QString::fromLatin1(t[i]));
            else
                e[i]->setText(QString::fromLatin1(t[i]));   // a hidden numerator's text, which no person can type
        }
    }
    void Set_Gear(int64_t n1, int64_t m, int64_t n2, int64_t n3, int64_t n4)
    {
        Set(1, 44, n1);
        Set(1, 45, m);
        Set(2, 60, n2);
        Set(2, 61, n3);
        Set(2, 62, n4);
    }
    using Gear_Writes = std::vector<std::pair<int, int>>;
    const Gear_Writes kAllFive = {{1, 44}, {1, 45}, {2, 60}, {2, 61}, {2, 62}};
};

TEST_F(HelperG1, P100ShowsTheFilterAndUAndComposesFromTheShownValue)
{
    Set(1, 0, 0x1023);
    const int r = Open(1, 0, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_EQ(p.pcPages->currentWidget(), p.tsP100);
        EXPECT_EQ(p.objectName(), "ParaM_Helper_Page_G1_F");
        // X = 3 is none of the six X/Z codes: no button, and X and Z are kept.
        for (QRadioButton* b : p.rbP100X) EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_EQ(p.rgP100U->ItemIndex(), 1);
        EXPECT_EQ(p.cmbP100Y->count(), 15);
        EXPECT_EQ(p.cmbP100Y->currentIndex(), 2);
        EXPECT_EQ(p.cmbP100Y->itemText(2).toStdString(), "2: 0.3\u00b5s (1666 kHz)");
        EXPECT_EQ(Text(h.edVal), "0x1023");
        // A change of the filter alone keeps X = 3.
        Choose(p.cmbP100Y, 4);
        EXPECT_EQ(Text(h.edVal), "0x1043");
        // Button 5 (X 1, Z 1), filter 3, U 1.
        as_user::click(p.rbP100X[4]);
        Choose(p.cmbP100Y, 3);
        EXPECT_EQ(Text(h.edVal), "0x1131");
        // U = 2: no filter list, Y is 0.
        as_user::click(p.rgP100U->Item(2));
        EXPECT_EQ(Text(h.edVal), "0x2101");
        EXPECT_FALSE(p.cmbP100Y->isVisibleTo(&p));
        EXPECT_TRUE(p.stP100_Y_2->isVisibleTo(&p));
        EXPECT_EQ(p.stP100_Y_2->text().toStdString(), " Y has to be 0 (no filter function).");
        // Back to U 0: the list of U 0 holds the remembered position.
        as_user::click(p.rgP100U->Item(0));
        EXPECT_EQ(p.cmbP100Y->itemText(0).toStdString(), "0: By Pass (4 MHz)");
        EXPECT_EQ(p.cmbP100Y->currentIndex(), 3);
        EXPECT_EQ(Text(h.edVal), "0x0131");
        // A click on a picture checks its button.
        as_user::click(p.imgP100X[2]);
        EXPECT_TRUE(p.rbP100X[2]->isChecked());
        EXPECT_EQ(Text(h.edVal), "0x0032");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(1, 0), 0x0032);
}

TEST_F(HelperG1, P100ShownWithUTwoHasNoFilterAndItsYIsCleared)
{
    Set(1, 0, 0x2052);
    Open(1, 0, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_TRUE(p.rbP100X[2]->isChecked());
        EXPECT_EQ(p.rgP100U->ItemIndex(), 2);
        EXPECT_FALSE(p.cmbP100Y->isVisibleTo(&p));
        EXPECT_EQ(Text(h.edVal), "0x2002");
        h.done(2);
    });
    // A U the group has no item for keeps U and the filter of the last list.
    Set(1, 0, 0x5171);
    Open(1, 0, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_EQ(p.rgP100U->ItemIndex(), -1);
        EXPECT_EQ(Text(h.edVal), "0x5171");
        as_user::click(p.rbP100X[0]);
        EXPECT_EQ(Text(h.edVal), "0x5070");
        h.done(2);
    });
}

TEST_F(HelperG1, P101ListsTheSeriesControlModesAndKeepsAZAboveOne)
{
    Set(1, 1, 0x1105);
    Open(1, 1, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_EQ(p.pcPages->currentWidget(), p.tsP101);
        ASSERT_EQ(p.cbP101X->count(), 16);
        EXPECT_EQ(p.cbP101X->itemText(2).toStdString(), "[2] S");
        EXPECT_EQ(p.cbP101X->itemText(7).toStdString(), "[7]");
        EXPECT_EQ(p.cbP101X->currentIndex(), 5);
        EXPECT_TRUE(p.rbP101Z_1->isChecked());
        EXPECT_TRUE(p.rgP101U->isVisibleTo(&p));
        EXPECT_EQ(p.rgP101U->ItemIndex(), 1);
        EXPECT_EQ(Text(h.edVal), "0x1105");
        Choose(p.cbP101X, 2);
        EXPECT_EQ(Text(h.edVal), "0x1102");
        as_user::click(p.rbP101Z_0);
        EXPECT_EQ(Text(h.edVal), "0x1002");
        h.done(2);
    });
    // Z = 5 shows as button 1, which keeps it.
    Set(1, 1, 0x0502);
    Open(1, 1, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_TRUE(p.rbP101Z_1->isChecked());
        as_user::click(p.rgP101U->Item(1));
        EXPECT_EQ(Text(h.edVal), "0x1502");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(Value(1, 1), 0x1502);
}

TEST_F(HelperG1, P101OnHuxListsElevenModesAndKeepsU)
{
    Series(5);
    Set(1, 1, 0x300A);
    Open(1, 1, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        ASSERT_EQ(p.cbP101X->count(), 11);
        EXPECT_EQ(p.cbP101X->currentIndex(), 10);
        EXPECT_EQ(p.cbP101X->itemText(10).toStdString(), "[10] CANopen");
        EXPECT_FALSE(p.rgP101U->isVisibleTo(&p));
        Choose(p.cbP101X, 0);
        EXPECT_EQ(Text(h.edVal), "0x3000");
        h.done(2);
    });
}

TEST_F(HelperG1, DigitGroupsShowAndComposeTheirDigits)
{
    struct Case {
        int index;
        int64_t value;
        int x, y;            // shown items
        int click_x;         // the X item the user then chooses
        const char* composed;
    };
    const Case cases[] = {
        {2, 0x0011, 1, 1, 0, "0x0010"},
        {3, 0x0013, 3, 1, 2, "0x0012"},
        {3, 0xAB07, -1, 0, 1, "0xAB01"},   // X = 7 has no item
        {48, 0x0101, 1, 0, 0, "0x0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Set(1, c.index, c.value);
        Open(1, c.index, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G1_F& p = *Page();
            Vcl_Radio_Group* x = c.index == 2 ? p.rgP102X : c.index == 3 ? p.rgP103X : p.rgP148X;
            Vcl_Radio_Group* y = c.index == 2 ? p.rgP102Y : c.index == 3 ? p.rgP103Y : p.rgP148Y;
            EXPECT_EQ(p.pcPages->currentWidget(), x->parentWidget());
            EXPECT_EQ(x->ItemIndex(), c.x);
            EXPECT_EQ(y->ItemIndex(), c.y);
            as_user::click(x->Item(c.click_x));
            EXPECT_EQ(Text(h.edVal), c.composed);
            h.done(2);
        });
    }
    EXPECT_EQ(Page()->rgP103X->Item(3)->text().toStdString(), "[3] : GMON1(-),AMON2(-)");
}

TEST_F(HelperG1, P132KeepsXOffHuxSoAClickOn0x52Composes0x52)
{
    Set(1, 32, 0x52);
    Open(1, 32, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_EQ(p.pcPages->currentWidget(), p.tsP132);
        EXPECT_FALSE(p.rgP132X->isVisibleTo(&p));
        EXPECT_EQ(p.rgP132Y->ItemIndex(), 1);
        EXPECT_EQ(p.rgP132Y_Bit6->ItemIndex(), 1);
        as_user::click(p.rgP132Y->Item(1));
        EXPECT_EQ(Text(h.edVal), "0x0052");
        as_user::click(p.rgP132Y->Item(2));
        EXPECT_EQ(Text(h.edVal), "0x0062");
        h.done(2);
    });
    Series(5);
    Open(1, 32, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_TRUE(p.rgP132X->isVisibleTo(&p));
        EXPECT_EQ(p.rgP132X->ItemIndex(), -1);   // X = 2 has no item: kept
        as_user::click(p.rgP132Y_Bit6->Item(0));
        EXPECT_EQ(Text(h.edVal), "0x0012");
        as_user::click(p.rgP132X->Item(1));
        EXPECT_EQ(Text(h.edVal), "0x0011");
        h.done(2);
    });
}

TEST_F(HelperG1, P174ComposesUOnWikAndKeepsItElsewhere)
{
    struct Case {
        int16_t series;
        bool u_enabled;
        const char* after_u5;   // U item 5 chosen, then the third Y item
    };
    const Case cases[] = {{11, true, "0x5130"}, {7, true, "0x5130"}, {4, false, "0x2130"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        Series(c.series);
        Set(1, 74, 0x2120);   // Y = 2 has no item and is kept until Y is chosen
        Open(1, 74, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G1_F& p = *Page();
            EXPECT_EQ(p.pcPages->currentWidget(), p.tsP174);
            EXPECT_EQ(p.rgP174Y->ItemIndex(), -1);
            EXPECT_EQ(p.rgP174Z->ItemIndex(), 1);
            EXPECT_EQ(p.cmbP174U->currentIndex(), 2);
            EXPECT_EQ(p.cmbP174U->isEnabled(), c.u_enabled);
            EXPECT_TRUE(p.gbP174U->isVisibleTo(&p));
            EXPECT_EQ(Text(h.edVal), "0x2120");
            // Off Wik and Vel the list is greyed out: no person can choose in it.
            if (c.u_enabled)
                Choose(p.cmbP174U, 5);
            else
                EXPECT_FALSE(as_user::can_use(p.cmbP174U));
            EXPECT_EQ(Text(h.edVal), c.u_enabled ? "0x5120" : "0x2120");
            as_user::click(p.rgP174Y->Item(2));
            EXPECT_EQ(Text(h.edVal), c.after_u5);
            h.done(2);
        });
    }
    // On Hux the three groups are hidden and keep their digits.
    Series(5);
    Open(1, 74, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_FALSE(p.rgP174X->isVisibleTo(&p));
        EXPECT_EQ(Text(h.edVal), "0x2120");
        h.done(2);
    });
}

TEST_F(HelperG1, NotesAndParametersThePageDoesNotServe)
{
    struct Case {
        int index;
        const char* note;
    };
    for (const Case& c : {Case{6, "Set 0 to disable this function."}, Case{8, "Set 0 to disable this function."},
                          Case{55, ""}}) {
        SCOPED_TRACE(c.index);
        Set(1, c.index, 7);
        const int r = Open(1, c.index, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G1_F& p = *Page();
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP1);
            EXPECT_EQ(p.pcPages->currentWidget(), p.tsNone);
            EXPECT_EQ(p.sstDes->text().toStdString(), c.note);
            EXPECT_TRUE(h.edVal->isEnabled());
            as_user::type_into(h.edVal, "9");
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(1, c.index), 9);
    }
    Open(1, 10, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
        EXPECT_EQ(Page()->Show_Para_Page(0, 1, 10), 2);
        h.done(2);
    });
}

TEST_F(HelperG1, GearSheetShowsTheFiveParametersAndTheirRatios)
{
    Set_Gear(3, 2, 4, 1, 1000000);
    for (auto [group, index] : {std::pair{2, 61}, {1, 45}, {1, 44}, {2, 60}}) {
        SCOPED_TRACE(index);
        const int r = Open(group, index, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G1_F& p = *Page();
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP1);
            EXPECT_EQ(p.pcPages->currentWidget(), p.tsP144);
            EXPECT_EQ(p.nUpdateMode, 1);
            EXPECT_FALSE(h.edVal->isVisibleTo(&h));
            EXPECT_EQ(Text(p.edP144), "3");
            EXPECT_EQ(Text(p.edP145), "2");
            EXPECT_EQ(Text(p.edP262), "1000000");
            EXPECT_EQ(p.stValG1->text(), "=1.5");
            EXPECT_EQ(p.stValG3->text(), "=0.5");
            EXPECT_EQ(p.stValG4->text(), "=500000");
            EXPECT_EQ(p.stM_261->text(), "2");
            // Outside 1 ~ 262144 in red.
            EXPECT_FALSE(p.stValG1->property("outside_limits").toBool());
            EXPECT_TRUE(p.stValG3->property("outside_limits").toBool());
            EXPECT_TRUE(p.stValG4->property("outside_limits").toBool());
            as_user::type_into(p.edP145, "4");
            EXPECT_EQ(p.stValG1->text(), "=0.75");
            EXPECT_EQ(p.stM_260->text(), "4");
            h.done(2);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
    EXPECT_TRUE(rec.messages.empty());
    // A denominator of 0 is reported once as the edits are filled, and again when typed.
    Set(1, 45, 0);
    Open(1, 45, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(rec.messages, std::vector<std::string>{"P1-45 Input Error!"});
        as_user::type_into(Page()->edP144, "x");
        EXPECT_EQ(Last_Message(), "'x' is not a valid integer value");
        h.done(2);
    });
    EXPECT_EQ(rec.messages.size(), 2u);
}

TEST_F(HelperG1, GearSetIsWrittenWholeInOrder)
{
    ASSERT_TRUE(Go_On_Line());
    Set_Gear(16, 10, 16, 16, 16);
    const int r = Open(2, 61, [&](TParaM_PHelper_F& h) {
        Gear_Texts(*Page(), {"32", "10", "20", "30", "0x28"});
        as_user::click(h.bbWrite);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Writes(), kAllFive);
    EXPECT_EQ(helper->Get_Page_Value(), 1);
    const std::pair<int, int> paras[] = {{1, 44}, {1, 45}, {2, 60}, {2, 61}, {2, 62}};
    const int32_t want[] = {32, 10, 20, 30, 40};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Drive(paras[i].first, paras[i].second), want[i]) << i;
        EXPECT_EQ(Value(paras[i].first, paras[i].second), want[i]) << i;
        EXPECT_FALSE(Item(paras[i].first, paras[i].second)->Is_Modified()) << i;
    }
    // OK keeps the set in the data set only, marked.
    drive.clear_log();
    Open(1, 44, [&](TParaM_PHelper_F& h) {
        Gear_Texts(*Page(), {"64", "10", "20", "30", "40"});
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Value(1, 44), 64);
    EXPECT_TRUE(Item(1, 44)->Is_Modified());
    EXPECT_EQ(Drive(1, 44), 32);
}

TEST_F(HelperG1, AGearSetThatFailsACheckWritesNothing)
{
    ASSERT_TRUE(Go_On_Line());
    struct Case {
        std::array<const char*, 5> texts;
        const char* detail;
    };
    const Case cases[] = {
        {{"16", "10", "20", "3.5", "40"}, "P2.061 : '3.5' is not a valid integer value"},
        {{"16", "10", "20", "30", "536870912"}, "P2.062 : Value Exceeds Min or Max Limit ! (1 ~ 536870911)"},
        {{"16", "0", "20", "30", "40"}, "P1.045 : Value Exceeds Min or Max Limit ! (1 ~ 2147483647)"},
        {{"16", "100", "20", "30", "40"}, "P1.044 : the gear ratio 0.16 is outside 1 ~ 262144"},
        {{"16", "10", "20", "30", "5"}, "P2.062 : the gear ratio 0.5 is outside 1 ~ 262144"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        Set_Gear(16, 10, 16, 16, 16);
        drive.clear_log();
        rec.messages.clear();
        rec.details.clear();
        const int r = Open(1, 45, [&](TParaM_PHelper_F& h) {
            Gear_Texts(*Page(), c.texts);
            rec.messages.clear();
            rec.details.clear();
            as_user::click(h.bbWrite);
            // The window stays open with the reason.
            EXPECT_EQ(Last_Message(), "Update Notch parameters failed!");
            ASSERT_FALSE(rec.details.empty());
            EXPECT_EQ(rec.details.back(), c.detail);
            h.done(2);
        });
        EXPECT_EQ(r, mr::Cancel);
        EXPECT_EQ(Writes(), Gear_Writes{});
        for (auto [g, i] : kAllFive) EXPECT_EQ(Value(g, i), g == 1 && i == 45 ? 10 : 16);
    }
}

TEST_F(HelperG1, GearRatioLimitsAreTheSeriesOwn)
{
    // Vel allows 1 ~ 262144, Tav 0.02 ~ 25600.
    struct Case {
        int16_t series;
        const char* m;   // over numerators of 20
        bool taken;
    };
    const Case cases[] = {{7, "40", false}, {4, "40", true}, {4, "1000", true}, {4, "1001", false}, {7, "1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m) + " on series " + std::to_string(c.series));
        DEV_INF inf;
        inf.Set_Dev_ID(3, c.series, 0);
        dev->SetDevInf(inf);
        Set_Gear(16, 10, 16, 16, 16);
        rec.messages.clear();
        const int r = Open(1, 45, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G1_F& p = *Page();
            Gear_Texts(p, {"20", c.m, "20", "20", "20"});
            EXPECT_EQ(p.stValG1->property("outside_limits").toBool(), !c.taken);
            as_user::click(h.bbOK);
            if (!c.taken) h.done(2);
        });
        EXPECT_EQ(r, c.taken ? mr::Ok : mr::Cancel);
        EXPECT_EQ(Value(1, 45), c.taken ? std::stoll(c.m) : 10);
        EXPECT_EQ(rec.messages.empty(), c.taken);
    }
}

TEST_F(HelperG1, AReadOnlyNumeratorIsHiddenNeitherCheckedNorWritten)
{
    ASSERT_TRUE(Go_On_Line());
    Set_Record(*Item(2, 62), {2, 62, U32, RO, 1, kGearMax, 16});
    Set_Gear(16, 10, 16, 16, 16);
    Open(1, 45, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G1_F& p = *Page();
        EXPECT_FALSE(p.palP262->isVisibleTo(&p));
        EXPECT_TRUE(p.palP261->isVisibleTo(&p));
        Gear_Texts(p, {"20", "10", "30", "40", "not shown"});
        as_user::click(h.bbWrite);
    });
    EXPECT_EQ(Writes(), (Gear_Writes{{1, 44}, {1, 45}, {2, 60}, {2, 61}}));
    EXPECT_EQ(Drive(2, 61), 40);
    EXPECT_EQ(Value(2, 62), 16);
}

TEST_F(HelperG1, AGearWriteTheDriveRefusesStopsTheSetAndKeepsThatParameter)
{
    {
        std::lock_guard lk(drive.lock());
        missing.refuse(kStation, 2, 60, sim::Sim_Missing::Write);
    }
    ASSERT_TRUE(Go_On_Line());
    Set_Gear(16, 10, 16, 16, 16);
    Open(1, 45, [&](TParaM_PHelper_F& h) {
        Gear_Texts(*Page(), {"20", "10", "30", "40", "50"});
        as_user::click(h.bbWrite);
        EXPECT_EQ(Last_Message(), "Update Notch parameters failed!");
        EXPECT_NE(rec.details.back().find("writing to Servo failed"), std::string::npos) << rec.details.back();
        h.done(2);
    });
    // The first two stay written; P2.060 keeps its value and mark; nothing after it.
    const Gear_Writes w = Writes();
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w.front(), (std::pair{1, 44}));
    EXPECT_EQ(w.back(), (std::pair{2, 60}));
    EXPECT_EQ(Drive(1, 44), 20);
    EXPECT_EQ(Value(2, 60), 16);
    EXPECT_FALSE(Item(2, 60)->Is_Modified());
    EXPECT_EQ(Value(2, 61), 16);
}

TEST_F(HelperG1, WriteToServoOffLineSendsNothing)
{
    Set_Gear(16, 10, 16, 16, 16);
    drive.clear_log();
    Open(1, 44, [&](TParaM_PHelper_F& h) {
        Gear_Texts(*Page(), {"20", "10", "30", "40", "50"});
        EXPECT_FALSE(h.Apply_Value(true));
        EXPECT_EQ(h.Get_Apply_Error(), "It's offline!");
        h.done(2);
    });
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Value(1, 44), 16);
}

TEST_F(HelperG1, OpeningThePageSendsNoRequest)
{
    ASSERT_TRUE(Go_On_Line());
    for (int index : {0, 1, 2, 3, 6, 32, 44, 45, 48, 55, 74}) {
        Open(1, index, [&](TParaM_PHelper_F& h) { h.done(2); });
        EXPECT_EQ(Requests(), 0u) << index;
    }
    Open(2, 62, [&](TParaM_PHelper_F& h) { h.done(2); });
    EXPECT_EQ(Requests(), 0u);
}

// A Kip drive, linked through its control module (station 200) with a drive-module axis at
// station 5: the data set's unit and the gear writes are the axis's own.
class HelperG1Kip : public HelperG1 {
protected:
    static constexpr uint8_t kAxis = 5;
    int Port() const override { return 965; }
    void SetUp() override
    {
        HelperG1::SetUp();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kAxis);
        }
        DEV_INF kip;
        kip.Set_Dev_ID(3, 18, 0);
        dev->SetDevInf(kip);
        auto set = Make_Set(Records(), kAxis);
        dev->Set_ParaM_Worker(set.get());
        ds = std::move(set);
        helper->Set_Worker(ds.get());
    }
    // The link alone: a Kip drive's connect over a serial line first spends its retries
    // on the serial housekeeping of stations nobody answers at.
    bool Link_Up()
    {
        if (!dev->CreateComm(1)) return false;
        dev->Set_Station(200);
        const bool ok = dev->Get_Comm()->InitCom(Port(), dev->ComInf.nBaud, dev->ComInf.nPtrl);
        drive.clear_log();
        return ok;
    }
    int Open_Axis(int group, int index, const std::function<void(TParaM_PHelper_F&)>& act)
    {
        prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) { act(static_cast<TParaM_PHelper_F&>(d)); });
        helper->Set_Worker(ds.get());
        return helper->Open_Helper(dev, kAxis, group, index);
    }
};

TEST_F(HelperG1Kip, GearSetIsWrittenAtTheAxisStation)
{
    ASSERT_TRUE(Link_Up()) << dev->Get_Last_Error();
    Set_Gear(16, 10, 16, 16, 16);
    const int r = Open_Axis(2, 60, [&](TParaM_PHelper_F& h) {
        Gear_Texts(*Page(), {"32", "10", "20", "30", "40"});
        as_user::click(h.bbWrite);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Writes(), kAllFive);
    for (const sim::Logged_Request& q : drive.requests()) {
        if (q.function == 0x10 || q.function == 0x06) {
            EXPECT_EQ(q.station, kAxis);
        }
    }
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(drive.model().param(kAxis, 1, 44), 32);
    EXPECT_EQ(drive.model().param(kAxis, 2, 62), 40);
}

} // namespace test_param_helper_g1
