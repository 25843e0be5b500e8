// The setting helper's group-5 page and its group-6/7 page as the grid opens them: the
// controls after a show, the value edit after a user's change (lists, radio groups, check
// boxes, edits), the refused edits, the result of OK, and no drive request for a showing.
#include "Helper_Test_Fixture.h"
#include "QString_Print.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_Radio_Group.h"
#include "param/TParaM_Helper_Page_G5_F.h"
#include "param/TParaM_Helper_Page_G6_F.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_g5_g6 {

using namespace helper_test;


namespace {

// Picks an entry by its caption, as a user does, and then checks that the list stands at the
// wanted index.
void choose(QComboBox* list, int index)
{
    ASSERT_LT(index, list->count());
    EXPECT_TRUE(as_user::choose(list, list->itemText(index)));
    EXPECT_EQ(list->currentIndex(), index);
}

} // namespace

// Serves the group-5 page and also the tests of groups 6 and 7. Parameters are set before Open,
// the lambda works the window, and Value is read once the window has closed.
class HelperPageG5 : public Helper_Fixture {
protected:
    int Port() const override { return 977; }
    std::vector<Para_Def> Records() const override
    {
        // The HEX records are written as 0x with four or eight digits in the value edit. P5.015
        // has no record here and is checked in decimal.
        return {{5, 3, U32 | HEX, 0, 0, 0xFFFFFFFF}, {5, 4, U16 | HEX},  {5, 39, U16 | HEX},
                {5, 59, U32 | HEX, 0, 0, 0xFFFFFFFF}, {5, 88, U32 | HEX, 0, 0, 0xFFFFFFFF}, {5, 98, U16 | HEX}};
    }
    TParaM_Helper_Page_G5_F* Page() { return Page_Of<TParaM_Helper_Page_G5_F>(5); }
};

TEST_F(HelperPageG5, P503ListsNameTheAcEntriesAndComposeEveryDigit)
{
    // Fills P5.020 to P5.035 with 100 to 115. The captions quote these values, so they must be set
    // before the window opens.
    for (int j = 0; j < 16; ++j) Set(5, 20 + j, 100 + j);
    // Each digit equals its own place, counted from the lowest, so list i must stand at index i
    // and any mix-up of lists is seen.
    Set(5, 3, 0x76543210);
    const int r = Open(5, 3, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G5_F* p = Page();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP5);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP503);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(p->cbP503[size_t(i)]->count(), 16);
            EXPECT_EQ(p->cbP503[size_t(i)]->currentIndex(), i);
        }
        // Entry 3 names P5.023 and the 103 stored there, since the entries start at P5.020.
        EXPECT_EQ(p->cbP503X->itemText(3), "AC 3 : 103 (P5.023)");
        EXPECT_EQ(p->cbP503D->itemText(15), "AC15 : 115 (P5.035)");
        // The fill composed nothing.
        EXPECT_EQ(h.edVal->text(), "0x76543210");
        // This list is the top digit: 7 becomes F and the seven digits below it stay.
        choose(p->cbP503D, 15);
        EXPECT_EQ(h.edVal->text(), "0xF6543210");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    // The number is above the largest signed 32-bit value, so it is compared in 64 bits, where it
    // stays positive.
    EXPECT_EQ(Value(5, 3), int64_t(0xF6543210));
}

TEST_F(HelperPageG5, P504HomingChoicesDisableYAndZ)
{
    // X is 3, Y is 2 and Z is 1, the three lowest digits.
    Set(5, 4, 0x0123);
    const int r = Open(5, 4, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G5_F* p = Page();
        EXPECT_EQ(p->cbP5_04_X->currentIndex(), 3);
        EXPECT_EQ(p->cbP5_04_Y->currentIndex(), 2);
        EXPECT_EQ(p->cbP5_04_Z->currentIndex(), 1);
        // This choice takes neither Y nor Z. Both lists lose their selection and count as 0, so
        // 0x0123 becomes 0x0008 and not 0x0128.
        choose(p->cbP5_04_X, 8);
        EXPECT_FALSE(p->cbP5_04_Y->isEnabled());
        EXPECT_FALSE(p->cbP5_04_Z->isEnabled());
        EXPECT_EQ(p->cbP5_04_Y->currentIndex(), -1);
        EXPECT_EQ(p->cbP5_04_Z->currentIndex(), -1);
        EXPECT_EQ(h.edVal->text(), "0x0008");
        // This choice takes Z but not Y. Z comes back at 0 and not at its former 1, which gives
        // 0x0004.
        choose(p->cbP5_04_X, 4);
        EXPECT_FALSE(p->cbP5_04_Y->isEnabled());
        EXPECT_TRUE(p->cbP5_04_Z->isEnabled());
        EXPECT_EQ(p->cbP5_04_Z->currentIndex(), 0);
        EXPECT_EQ(h.edVal->text(), "0x0004");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(5, 4), 4);
}

TEST_F(HelperPageG5, P539IntervalEditRefusesWhatItsDigitCannotHold)
{
    // The number stored at 5/79 is what the edit edP576 shows further down.
    Set(5, 79, 1234);
    // The lowest digit 5 is binary 101 and checks boxes X0 and X2. Y is 1, Z is 2 and U, the
    // interval, is 9.
    Set(5, 39, 0x9215);
    const int r = Open(5, 39, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G5_F* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP539);
        EXPECT_TRUE(p->cbP539X0->isChecked());
        EXPECT_FALSE(p->cbP539X1->isChecked());
        EXPECT_TRUE(p->cbP539X2->isChecked());
        EXPECT_EQ(p->rgP539Y->ItemIndex(), 1);
        // No item stands for 2, so nothing is selected, yet the digit is still there in the final
        // 0x3217.
        EXPECT_EQ(p->rgP539Z->ItemIndex(), -1);
        EXPECT_EQ(p->edP539U->text(), "9");
        EXPECT_EQ(p->edP576->text(), "1234");
        // The edit follows box X1: disabled while that is clear, enabled once it is checked below.
        EXPECT_FALSE(p->edP576->isEnabled());
        EXPECT_EQ(h.edVal->text(), "0x9215");
        // Each typed from the shown 9; the value keeps what the keys before the refused one
        // composed ("16" passes through a fitting 1).
        struct Refused {
            const char* typed;
            const char* kept;
        };
        for (const Refused& c : {Refused{"16", "0x1215"}, Refused{"-1", "0x9215"}, Refused{"", "0x9215"},
                                 Refused{"abc", "0x9215"}}) {
            // Starts every row from the same value, as the row before may have left another one,
            // such as 0x1215.
            as_user::type_into(p->edP539U, "9");
            ASSERT_EQ(h.edVal->text(), "0x9215");
            as_user::type_into(p->edP539U, c.typed);
            EXPECT_EQ(h.edVal->text(), c.kept) << c.typed;
            EXPECT_TRUE(p->edP539U->property("refused").toBool()) << c.typed;
        }
        // While the interval is refused, no box composes either.
        as_user::click(p->cbP539X1);
        // The click did check the box, but the value waits until the interval fits again.
        EXPECT_EQ(h.edVal->text(), "0x9215");
        EXPECT_TRUE(p->edP576->isEnabled());
        as_user::type_into(p->edP539U, "3");
        EXPECT_FALSE(p->edP539U->property("refused").toBool());
        // The fitting 3 composes everything at once: U is 3, and X is now 7 because the box
        // checked meanwhile counts too.
        EXPECT_EQ(h.edVal->text(), "0x3217");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(5, 39), 0x3217);
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(HelperPageG5, P559KeepsAUAboveOneUntilTheUserChangesItsBox)
{
    // From the lowest digit up: X 1, Y 2, Z 5, U 3, then 0xFFF, which is 4095, in CBA. The U box
    // can stand for 0 or 1 only, so the 3 has to be carried.
    Set(5, 59, 0x0FFF3521);
    const int r = Open(5, 59, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G5_F* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP559);
        EXPECT_TRUE(p->cbP559U1->isChecked());
        EXPECT_EQ(p->edP559CBA->text(), "4095");
        EXPECT_EQ(p->rgP559Y->ItemIndex(), 2);
        // Adds bit 1 to X, which turns 1 into 3.
        as_user::click(p->cbP559X1);
        EXPECT_EQ(h.edVal->text(), "0x0FFF3523");   // U = 3 survives
        // The edit may lie outside the visible part of the sheet, where a user could not type into
        // it.
        ASSERT_TRUE(as_user::scroll_into_view(p->edP559CBA));
        as_user::type_into(p->edP559CBA, "4096");
        EXPECT_EQ(h.edVal->text(), "0x01993523");   // as the keys before the refused one made it: 409
        EXPECT_TRUE(p->edP559CBA->property("refused").toBool());
        as_user::type_into(p->edP559CBA, "1");
        EXPECT_EQ(h.edVal->text(), "0x00013523");
        as_user::click(p->cbP559U1);   // unchecked by the user: U = 0
        EXPECT_EQ(h.edVal->text(), "0x00010523");
        as_user::click(p->cbP559U1);   // and checked again: U = 1
        EXPECT_EQ(h.edVal->text(), "0x00011523");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(5, 59), 0x00011523);
}

TEST_F(HelperPageG5, P588ShowsItsDisengageBoxesAndComposesTheSameValueBack)
{
    // Set before the window opens, because it decides the length of the path list: the entry for
    // none plus eight paths makes nine.
    dev->PR_Path_Max_Size = 8;
    // The U digit 6 is 4 + 2: box U_2 is checked, U_1 is clear and the group stands at item 2. The
    // digit 5 is 4 + 1: both boxes are checked and the group stands at item 1.
    for (uint32_t shown : {0x36000u, 0x5000u}) {
        SCOPED_TRACE(shown);
        Set(5, 88, shown);
        const int r = Open(5, 88, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G5_F* p = Page();
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsP588);
            EXPECT_EQ(h.height(), 429);   // the sheet scrolls inside the page
            EXPECT_EQ(p->cbP588_BA->count(), 9);
            EXPECT_EQ(p->cbP588_BA->itemText(0), "0:N/A");
            EXPECT_EQ(p->cbP588_BA->itemText(8), "PR#8");
            // The path number is held in bits 16 to 23, so 0x36000 gives 3 and 0x5000 gives 0.
            EXPECT_EQ(p->cbP588_BA->currentIndex(), int(shown >> 16 & 0xFF));
            EXPECT_FALSE(p->cbP588_U_0->isChecked());
            EXPECT_TRUE(p->cbP588_U_2->isChecked());
            EXPECT_EQ(p->cbP588_U_1->isChecked(), (shown & 0x1000) != 0);
            EXPECT_EQ(p->rgP588_U2->ItemIndex(), shown == 0x36000u ? 2 : 1);
            EXPECT_TRUE(p->rgP588_U2->isEnabled());
            // A click on the item for a digit that is already 0 makes the page compose, and the
            // controls must give back the very value they were filled from.
            as_user::click(p->gbP588_X0->Item(0));
            EXPECT_EQ(h.edVal->text(), QString::asprintf("0x%08X", shown));
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(5, 88), int64_t(shown));
    }

    // "Do not disengage" clears and disables the other U boxes; the offset box takes its
    // choice with it.
    Set(5, 88, 0x3F123);
    const int r = Open(5, 88, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G5_F* p = Page();
        // The U boxes are on a tab of their own, which must be in front before they can be
        // clicked.
        ASSERT_TRUE(as_user::choose_tab(p->pcP588->tabBar(), "P5-88.ZU"));
        as_user::click(p->cbP588_U_0);
        EXPECT_FALSE(p->cbP588_U_1->isEnabled());
        EXPECT_FALSE(p->cbP588_U_2->isChecked());
        EXPECT_FALSE(p->rgP588_U2->isEnabled());
        EXPECT_EQ(p->rgP588_U2->ItemIndex(), -1);
        // With the other boxes cleared, the U digit F becomes 0: 0x3F123 turns into 0x30123, and
        // the digits around it stay.
        EXPECT_EQ(h.edVal->text(), "0x00030123");
        choose(p->cbP588_BA, 5);
        EXPECT_EQ(h.edVal->text(), "0x00050123");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(5, 88), 0x50123);
}

TEST_F(HelperPageG5, P598AndP599ShowTheirOwnPanelAndP593ItsText)
{
    // From the lowest digit up: X 1, Y 10, Z 13 and U 14. The captions count from 50, so X reads
    // PR #51 and Y reads PR #60.
    Set(5, 98, 0xEDA1);
    const int r = Open(5, 98, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G5_F* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP598);
        EXPECT_TRUE(p->palP598->isVisibleTo(p));
        EXPECT_FALSE(p->palP599->isVisibleTo(p));
        EXPECT_EQ(p->cbP5_98_X->currentText(), "PR #51 ");
        EXPECT_EQ(p->cbP5_98_Y->currentText(), "PR #60");
        EXPECT_EQ(p->cbP5_98_U->currentIndex(), -1);   // 14 has no item: kept
        EXPECT_EQ(p->cbP5_99_Z->currentIndex(), 13);
        choose(p->cbP5_98_X, 0);
        EXPECT_EQ(h.edVal->text(), "0xEDA0");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(5, 98), 0xEDA0);

    // Both parameters share the one sheet of text.
    for (int index : {93, 96}) {
        Open(5, index, [&](TParaM_PHelper_F& h) {
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP5);
            EXPECT_EQ(Page()->pcPages->currentWidget(), Page()->tsP593);
            h.done(mr::Cancel);
        });
    }
    Open(5, 15, [&](TParaM_PHelper_F& h) {
        // Item 1 of Y is the second digit, so it adds 1 * 16.
        as_user::click(Page()->rgP515Y->Item(1));
        EXPECT_EQ(h.edVal->text(), "16");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(Value(5, 15), 16);
    Open(5, 40, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
        h.done(mr::Cancel);
    });
}

TEST_F(HelperPageG5, GroupsSixAndSevenGetThePlainValueEdit)
{
    // The page object exists for both groups, but the window stays on its empty page and the
    // number typed into the value edit is applied.
    for (const auto& [g, i] : {std::pair{6, 0}, {6, 2}, {7, 10}}) {
        const int group = g, index = i;   // plain names a lambda can take
        SCOPED_TRACE(group * 1000 + index);
        const int r = Open(group, index, [&](TParaM_PHelper_F& h) {
            EXPECT_NE(Page_Of<TParaM_Helper_Page_G6_F>(group), nullptr);
            EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
            EXPECT_TRUE(h.edVal->isEnabled());
            as_user::type_into(h.edVal, "321");
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(group, index), 321);
        // The page itself contributed no value, so the 321 came from the value edit.
        EXPECT_EQ(helper->Get_Page_Value(), 0);
    }
}

TEST_F(HelperPageG5, ShowingAnyParameterSendsNoRequest)
{
    // Off line the count below would say little, so the test stops if the connection fails.
    ASSERT_TRUE(Go_On_Line());
    // Covers the parameters that have a sheet and, with 40, one that has none.
    for (int index : {3, 4, 15, 39, 59, 88, 93, 98, 99, 40})
        EXPECT_EQ(Open(5, index, [](TParaM_PHelper_F& h) { h.done(mr::Cancel); }), mr::Cancel);
    for (auto [group, index] : {std::pair{6, 0}, {7, 3}})
        EXPECT_EQ(Open(group, index, [](TParaM_PHelper_F& h) { h.done(mr::Cancel); }), mr::Cancel);
    EXPECT_EQ(Requests(), 0u);
}

} // namespace test_param_helper_g5_g6
