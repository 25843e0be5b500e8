// The electronic-gear page on a Vel drive of the simulated drive: opened from its tree
// node, showing the gears, their ratios and the GNUM inputs from the data set without
// storing anything; ratio reasons instead of boxes while typing; "Write all item in this
// page" checking every value and ratio before the first write and keeping its order; the
// GNUM writes with the question about a function left on further inputs; "Read
// Parameter" in order up to the first failure; the hidden calculator; refusals while the
// worker thread holds the data set.
#include "tests/ui/support/As_User.h"
#include "Setting_Page_Fixture.h"
#include "Ui_Waits.h"

#include "main/TProjectTree_F.h"

#include "param/Gear_Ratio_Rules.h"
#include "param/TGearRatio_F.h"
#include "param/CParaM_DS_Guard.h"
#include "tests/support/Set_Holder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_gear_ratio {

using namespace setting_test;

namespace {

// The inputs' configuration parameters of the Vel model (DI1 ... DI8, DI9, DI10, VDI11-13).
const std::vector<std::pair<int, int>> kDIParas = {{2, 10}, {2, 11}, {2, 12}, {2, 13}, {2, 14}, {2, 15}, {2, 16},
                                                   {2, 17}, {2, 36}, {2, 37}, {2, 38}, {2, 39}, {2, 40}};

// Chooses a list position as the user does with the keyboard.
void Choose(QComboBox* list, int position)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), position);
}

// Clicks a box to choose it, scrolled into view first (on a 1366 x 768 screen the page's
// lower boxes lie below the work area until the page is scrolled).
void Click_Box(QWidget* box)
{
    ASSERT_TRUE(as_user::scroll_into_view(box, QPoint(3, box->height() - 3)));
    ASSERT_TRUE(as_user::click_box(box));
}

} // namespace

class SettingGear : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1140; }
    std::vector<Para_Def> Records() const override
    {
        return {{1, 44, U32, 0, 1, 536870911, 16}, {2, 60, U32, 0, 1, 536870911, 16}, {2, 61, U32, 0, 1, 536870911, 16},
                {2, 62, U32, 0, 1, 536870911, 16}, {1, 45, U32, 0, 1, 2147483647, 10}};
    }
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // M = 10: gear 1 at the upper bound, gear 2 at the lower one, gears 3 and 4 just
        // outside.
        const int64_t v[5] = {2621440, 10, 9, 2621441, 10};
        const int paras[5][2] = {{1, 44}, {2, 60}, {2, 61}, {2, 62}, {1, 45}};
        for (int i = 0; i < 5; ++i) {
            Set(paras[i][0], paras[i][1], v[i]);
            Set_Drive(paras[i][0], paras[i][1], int32_t(v[i]));
        }
        for (const auto& [g, i] : kDIParas) Set(g, i, 0);
    }
    TGearRatio_F* Open_Page() { return Open<TGearRatio_F>("Gear Ratio", Device_Form_Kind::GearRatio); }
    // The requests of the page's groups 1 and 2 (the main window's own status traffic
    // left out).
    static std::vector<std::pair<int, int>> Of_Page(std::vector<std::pair<int, int>> all)
    {
        std::erase_if(all, [](const std::pair<int, int>& r) { return r.first != 1 && r.first != 2; });
        return all;
    }
    std::vector<std::pair<int, int>> Gear_Writes() { return Of_Page(Writes()); }
    std::vector<std::pair<int, int>> Gear_Reads() { return Of_Page(Reads()); }
    // What the ratio labels show, gears 1 to 4.
    std::vector<std::string> Ratios(TGearRatio_F* p)
    {
        std::vector<std::string> out;
        for (QLabel* l : p->lbGearRatio) out.push_back(l->text().toStdString());
        return out;
    }
};

TEST_F(SettingGear, TheNodeOpensOnePageThatShowsTheDataSetAndStoresNothing)
{
    Set(1, 44, 2621440, true);
    Set(2, 10, 0x143);   // DI1: GNUM0, contact A
    Set(2, 12, 0x043);   // DI3: GNUM0, contact B (the higher input is shown)
    Set(2, 13, 0x130);   // DI4: a function the language file does not name, contact A
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->objectName(), "GearRatio_F");
    EXPECT_TRUE(p->windowTitle().startsWith("E-gear Ratio"));
    // A second click on its node shows the same page.
    ProjectTree_F->ReconstructTreeView();
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    ASSERT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0), "Vel", "Setting", "Gear Ratio"}));
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GearRatio), p);

    EXPECT_EQ(p->edNumerator[0]->text(), "2621440");
    EXPECT_EQ(p->edP1_045->text(), "10");
    EXPECT_EQ(p->findChild<QLabel*>("lbP1_044_range")->text(), "(1 ~ 536870911)");
    EXPECT_TRUE(p->findChild<QLabel*>("lbP1_044_modify")->isVisibleTo(p));
    EXPECT_FALSE(p->findChild<QLabel*>("lbP2_060_modify")->isVisibleTo(p));
    for (QLabel* m : p->Denominator_Copies) EXPECT_EQ(m->text(), "10");
    EXPECT_EQ(p->sTxtNumerator[3]->text(), "2621441");
    const std::string out = "Out of range! (1<= N/M <=262144)";
    EXPECT_EQ(Ratios(p), (std::vector<std::string>{"262144.00", "1.00", out, out}));
    EXPECT_EQ(p->cmbNumerator->count(), 4);
    EXPECT_EQ(p->cmbNumerator->itemText(3), "Numerator 4 (N4)");

    // The DI lists: "None" and the thirteen inputs with their functions.
    ASSERT_EQ(p->cmbGNUMDI[0]->count(), 14);
    // A function with a text shows its name, an input without a function says so; a
    // function without a text shows its code and contact.
    EXPECT_EQ(p->cmbGNUMDI[0]->itemText(1).toStdString(), "DI1: GNUM0");
    EXPECT_EQ(p->cmbGNUMDI[0]->itemText(2).toStdString(), "DI2: No function");
    EXPECT_EQ(p->cmbGNUMDI[0]->itemText(4).toStdString(), "DI4: 48(A)");
    EXPECT_EQ(p->cmbGNUMDI[0]->currentIndex(), 3);
    EXPECT_TRUE(p->rbGnumB[0]->isChecked());
    EXPECT_TRUE(p->gbxGnumab[0]->isVisibleTo(p));
    EXPECT_TRUE(p->btnGNUM_Clear[0]->isVisibleTo(p));
    EXPECT_EQ(p->cmbGNUMDI[1]->currentIndex(), 0);
    EXPECT_FALSE(p->gbxGnumab[1]->isVisibleTo(p));
    EXPECT_FALSE(p->btnGNUM_Clear[1]->isVisibleTo(p));
    EXPECT_FALSE(p->gbxEgearCalculator->isVisibleTo(p));

    // Showing stored and marked nothing.
    EXPECT_EQ(Value(2, 10), 0x143);
    EXPECT_EQ(Value(2, 12), 0x043);
    EXPECT_TRUE(Modified(1, 44));
    for (const auto& [g, i] : kDIParas) EXPECT_FALSE(Modified(g, i)) << g << "." << i;
    EXPECT_TRUE(Gear_Writes().empty());

    // Choosing an input shows the contact buttons, not the clear button.
    Choose(p->cmbGNUMDI[1], 5);
    EXPECT_TRUE(p->gbxGnumab[1]->isVisibleTo(p));
    EXPECT_FALSE(p->btnGNUM_Clear[1]->isVisibleTo(p));
    Choose(p->cmbGNUMDI[1], 0);
    EXPECT_FALSE(p->gbxGnumab[1]->isVisibleTo(p));
    EXPECT_TRUE(Gear_Writes().empty());
}

TEST_F(SettingGear, RatiosShowTheirReasonWhileTypingWithoutABox)
{
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    p->edP1_045->setFocus();
    p->edP1_045->selectAll();
    QTest::keyClick(p->edP1_045, Qt::Key_Backspace);
    EXPECT_EQ(p->Denominator_Copies[2]->text(), "");
    EXPECT_EQ(Ratios(p)[0], gear_page::Input_Error_Text(""));
    QTest::keyClicks(p->edP1_045, "0");
    EXPECT_EQ(Ratios(p), std::vector<std::string>(4, gear_page::Zero_Denominator_Text));
    QTest::keyClick(p->edP1_045, Qt::Key_Backspace);
    QTest::keyClicks(p->edP1_045, "9");
    EXPECT_EQ(p->Denominator_Copies[0]->text(), "9");
    EXPECT_EQ(Ratios(p)[1], "1.11");
    // The numerator's copy follows its edit.
    p->edNumerator[2]->setFocus();
    QTest::keyClicks(p->edNumerator[2], "0");
    EXPECT_EQ(p->sTxtNumerator[2]->text(), "90");
    EXPECT_EQ(Ratios(p)[2], "10.00");
    // No box came, and nothing reached the drive.
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_TRUE(prompt.seen.empty());
    EXPECT_TRUE(Gear_Writes().empty());
}

TEST_F(SettingGear, WriteAllChecksEveryValueAndRatioFirstThenKeepsItsOrder)
{
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // Gears 3 and 4 are outside the model's ratio range: nothing is written.
    {
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        testsupport::click(p->btnWriteAllItem);
        EXPECT_EQ(main, "Failed to write!");
        EXPECT_EQ(detail, "P2.061 : Out of range! (1<= N/M <=262144)");
    }
    EXPECT_TRUE(Gear_Writes().empty());
    // A denominator of 0 is refused as it is typed: the range shows and no command can
    // write until the value is mended.
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1->tabBar(), "Gear3"));
    ASSERT_TRUE(as_user::type_into(p->edNumerator[2], "20"));
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1->tabBar(), "Gear4"));
    ASSERT_TRUE(as_user::type_into(p->edNumerator[3], "30"));
    ASSERT_TRUE(as_user::type_into(p->edP1_045, "0"));
    EXPECT_TRUE(p->BalloonHint1.visible);
    EXPECT_FALSE(as_user::can_use(p->btnWriteAllItem));
    EXPECT_TRUE(Gear_Writes().empty());

    ASSERT_TRUE(as_user::type_into(p->edP1_045, "10"));
    testsupport::click(p->btnWriteAllItem);
    const std::vector<std::pair<int, int>> order = {{1, 44}, {2, 60}, {2, 61}, {2, 62}, {1, 45}};
    const auto w = Gear_Writes();
    ASSERT_GE(w.size(), order.size());
    EXPECT_EQ((std::vector<std::pair<int, int>>(w.begin(), w.begin() + 5)), order);
    EXPECT_EQ(Drive(2, 61), 20);
    EXPECT_EQ(Drive(2, 62), 30);
    EXPECT_TRUE(rec.messages.empty());

    // Off line: every button says so and does nothing.
    dev->FreeComm();
    rec.messages.clear();
    for (QPushButton* b : {p->btnWriteSelectedItem, p->btnWriteAllItem, p->btnReadAll}) testsupport::click(b);
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, "It's offline!"));
}

TEST_F(SettingGear, WriteSelectedWritesOnlyTheSelectedBox)
{
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Last_Message(), "Please select the item to operate!");
    // The second tab selects the second numerator.
    ASSERT_TRUE(as_user::choose_tab(p->PageControl1->tabBar(), "Gear2"));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxNumerator[1]);
    EXPECT_TRUE(p->shpNumerator->isVisibleTo(p));
    ASSERT_TRUE(as_user::type_into(p->edNumerator[1], "77"));
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Gear_Writes(), (std::vector<std::pair<int, int>>{{2, 60}}));
    EXPECT_EQ(Drive(2, 60), 77);
    // No re-read of the page.
    EXPECT_TRUE(Gear_Reads().empty());

    // The denominator's box moves the frame; the numerator list moves it back but selects
    // nothing.
    as_user::click_box(p->gbxDenominator);
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxDenominator);
    EXPECT_TRUE(p->shpDenominator->isVisibleTo(p));
    EXPECT_FALSE(p->shpNumerator->isVisibleTo(p));
    Choose(p->cmbNumerator, 2);
    EXPECT_TRUE(p->shpNumerator->isVisibleTo(p));
    EXPECT_FALSE(p->shpDenominator->isVisibleTo(p));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxDenominator);
    EXPECT_EQ(p->PageControl1->currentIndex(), 1);
}

// Writing GNUM0 to DI4 while DI1 carries it: the user is asked; Yes clears DI1 first (its
// contact bit kept), No leaves the function on both. GNUM1 on "None" clears it from every
// input.
TEST_F(SettingGear, TheGnumWriteAsksBeforeLeavingTheFunctionOnAnotherInput)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        for (const auto& [g, i] : kDIParas) {
            Set(g, i, 0);
            Set_Drive(g, i, 0);
        }
        Set(2, 10, 0x143);
        Set_Drive(2, 10, 0x143);
        Set(2, 14, 0x044);
        Set_Drive(2, 14, 0x044);
        TGearRatio_F* p = Open_Page();
        ASSERT_NE(p, nullptr);
        Choose(p->cmbGNUMDI[0], 4);
        as_user::click(p->rbGnumA[0]);
        Choose(p->cmbGNUMDI[1], 0);
        Click_Box(p->gbxGnumDI);
        ASSERT_EQ(p->pSelected_GroupBox, p->gbxGnumDI);
        drive.clear_log();
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, yes ? "YES" : "NO"));
        testsupport::click(p->btnWriteSelectedItem);
        EXPECT_TRUE(main.startsWith("GNUM0 is also set on DI1.")) << main.toStdString();
        EXPECT_EQ(Drive(2, 13), 0x143);
        EXPECT_EQ(Drive(2, 10), yes ? 0x100 : 0x143);
        EXPECT_EQ(Drive(2, 14), 0);
        // The lists show the drive's state again.
        EXPECT_EQ(p->cmbGNUMDI[0]->currentIndex(), 4);
        EXPECT_EQ(p->cmbGNUMDI[1]->currentIndex(), 0);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        p->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompt.seen.clear();
    }
}

TEST_F(SettingGear, ReadParameterReadsInItsOrderAndStopsAtTheFirstFailure)
{
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Set_Drive(1, 45, 20);
    Set_Drive(2, 11, 0x144);
    testsupport::click(p->btnReadAll);
    std::vector<std::pair<int, int>> order = {{1, 45}, {1, 44}, {2, 60}, {2, 61}, {2, 62}};
    order.insert(order.end(), kDIParas.begin(), kDIParas.end());
    EXPECT_EQ(Gear_Reads(), order);
    EXPECT_EQ(p->edP1_045->text(), "20");
    EXPECT_EQ(p->Denominator_Copies[3]->text(), "20");
    EXPECT_EQ(p->cmbGNUMDI[1]->currentIndex(), 2);

    drive.clear_log();
    missing.refuse(-1, 2, 60, sim::Sim_Missing::Read);
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Gear_Reads(), (std::vector<std::pair<int, int>>{{1, 45}, {1, 44}, {2, 60}}));
    EXPECT_EQ(Last_Message().rfind("Read Para Fail : ", 0), 0u) << Last_Message();
}

TEST_F(SettingGear, TheHiddenCalculatorProposesOrRefusesWithoutFillingAnything)
{
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // Nothing checked: nothing happens. The calculator's box is hidden from every person,
    // so its controls are reached from code throughout.
    p->btnCalcClick();   // the hidden calculator's button
    EXPECT_EQ(p->Label3->text(), "");
    p->cbGear[0]->setChecked(true);   // in the hidden calculator's box
    p->btnCalcClick();   // the hidden calculator's button
    EXPECT_EQ(p->edNumerator[0]->text(), "1048576");
    EXPECT_EQ(p->edP1_045->text(), "625");
    EXPECT_EQ(p->Label3->text(), "P1-44: 1048576\nP1-45: 625");
    EXPECT_EQ(p->edNumerator[1]->text(), "10");   // an unchecked gear keeps its text
    // 10000 with 9999 needs a numerator beyond P1.044's range: refused, nothing filled.
    p->cbGear[1]->setChecked(true);   // in the hidden calculator's box
    p->edGear[1]->setText("9999");    // in the hidden calculator's box
    ASSERT_TRUE(as_user::type_into(p->edP1_045, "10"));
    p->btnCalcClick();   // the hidden calculator's button
    EXPECT_NE(Last_Message().find("Gear 1 (P1.044)"), std::string::npos) << Last_Message();
    EXPECT_EQ(p->edP1_045->text(), "10");
    EXPECT_EQ(p->Label3->text(), "P1-44: 1048576\nP1-45: 625");
    // Nothing reaches the data set or the drive.
    EXPECT_EQ(Value(1, 45), 10);
    EXPECT_TRUE(Gear_Writes().empty());
}

TEST_F(SettingGear, CommandsAreRefusedWhileTheWorkerThreadHoldsTheSet)
{
    TGearRatio_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Click_Box(p->gbxGnumDI);
    {
        testsupport::Set_Holder hold(*ds);
        rec.messages.clear();
        testsupport::click(p->btnWriteAllItem);
        testsupport::click(p->btnReadAll);
        testsupport::click(p->btnWriteSelectedItem);
        testsupport::click(p->btnGNUM_Clear[0]->isVisible() ? p->btnGNUM_Clear[0] : p->btnWriteAllItem);
    }
    ASSERT_FALSE(rec.messages.empty());
    for (const std::string& m : rec.messages) EXPECT_EQ(m, CParaM_DS_Guard::Busy_Text);
    EXPECT_TRUE(Gear_Writes().empty());
    EXPECT_TRUE(Gear_Reads().empty());
}

} // namespace test_setting_gear_ratio
