// The setting helper's communication page (group 3) and group-8 page as the grid opens
// them: the controls after a show by drive kind, the value edit after a user's change, the
// refused digit edits, the result of OK, and no drive request for any showing.
#include "Helper_Test_Fixture.h"
#include "QString_Print.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_Radio_Group.h"
#include "param/TParaM_Helper_Page_G3_F.h"
#include "param/TParaM_Helper_Page_G8_F.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_g3_g8 {

using namespace helper_test;


namespace {

// A user's choice in a list: opened with a click and its entry at the index clicked.
void choose(QComboBox* list, int index)
{
    // The fatal check ends this helper but not the lambda that called it. It keeps an index past
    // the end away from itemText, which has no entry to name there.
    ASSERT_LT(index, list->count());
    EXPECT_TRUE(as_user::choose(list, list->itemText(index)));
    // The pick goes by caption, so the index check is what proves the right entry was taken if two
    // captions are alike.
    EXPECT_EQ(list->currentIndex(), index);
}

} // namespace

// Serves the tests of both pages, group 3 and group 8. A test sets the series and the parameter,
// then calls Open with a lambda that works the window. Open returns the result the window closed
// with, and Value then reads what was applied.
class HelperPageG3 : public Helper_Fixture {
protected:
    int Port() const override { return 976; }
    std::vector<Para_Def> Records() const override
    {
        // The HEX mark decides how the value edit writes a value: a U16 shows four digits
        // (0x0016), a U32 eight (0x01010250). Parameters opened without a record here, such as 3/3
        // and 8/3, show plain decimal.
        return {{3, 1, U16 | HEX}, {3, 2, U16 | HEX}, {3, 9, U16 | HEX}, {3, 18, U32 | HEX, 0, 0, 0xFFFFFFFF},
                {8, 5, U16}};
    }
    // Called inside Open's lambda, while the helper window is up. The first test checks the result
    // for null before using it.
    TParaM_Helper_Page_G3_F* Page() { return Page_Of<TParaM_Helper_Page_G3_F>(3); }
    // The drive's identity as the pages see it: series type 2 (first series), 5 (Hux), 7 (Vel).
    void Series(int16_t series) { dev->DevInf.Set_Dev_ID(3, series, 0); }
};

// Every row opens P3.001, changes one list and expects that digit alone to differ after OK.
// Choosing item 5 in X turns 0x0203 into 0x0205, with the 2 of Z untouched.
TEST_F(HelperPageG3, P301ShowsTheDigitsOfItsDriveKindAndComposesThemAlone)
{
    struct Case {
        int16_t series;
        uint32_t shown;
        bool y_shown, z_shown;
        const char* list;   // the list the user changes
        int item;
        uint32_t applied;
    };
    const Case cases[] = {
        // "3 : 38400" and "2 : 500 Kbit/s"; "5 : 115200" composes 0x205.
        {7, 0x0203, false, true, "cbP301X", 5, 0x0205},
        {7, 0x0203, false, true, "cbP301Z", 4, 0x0403},
        // The first series shows X alone and keeps Z.
        {2, 0x0203, false, false, "cbP301X", 5, 0x0205},
        // Hux: each shown digit its own bits, X + 16 * Y.
        {5, 0x0021, true, true, "cbP301Y", 5, 0x0051},
        {7, 0x0071, false, true, "cbP301X", 2, 0x0072},   // the hidden Y of 7 is carried
    };
    for (const Case& c : cases) {
        // The rows share their assertions, so the trace tells which list and series a failure
        // belongs to.
        SCOPED_TRACE(std::string(c.list) + " on series " + std::to_string(c.series));
        Series(c.series);
        Set(3, 1, c.shown);
        const int r = Open(3, 1, [&](TParaM_PHelper_F& h) {
            TParaM_Helper_Page_G3_F* p = Page();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP3);
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsP300);
            EXPECT_TRUE(p->palP301->isVisibleTo(p));
            EXPECT_FALSE(p->palP302->isVisibleTo(p));
            EXPECT_FALSE(p->rgP303->isVisibleTo(p));
            // The lowest digit selects the entry of the same number: 0x0203 gives 3 and 0x0021
            // gives 1. A digit of 6 or more would be expected to select nothing.
            EXPECT_EQ(p->cbP301X->currentIndex(), int(c.shown & 0xF) < 6 ? int(c.shown & 0xF) : -1);
            // isVisibleTo asks whether the control would show if the page did, so the answer does
            // not depend on whether the page's own parents are visible.
            EXPECT_EQ(p->cbP301Y->isVisibleTo(p), c.y_shown);
            EXPECT_EQ(p->stP301Y->isVisibleTo(p), c.y_shown);
            EXPECT_EQ(p->cbP301Z->isVisibleTo(p), c.z_shown);
            // The index of a hidden list is not checked, since its digit is carried from the old
            // value. In 0x0021 the shift by 4 leaves 2 for Y.
            if (c.y_shown) {
                EXPECT_EQ(p->cbP301Y->currentIndex(), int(c.shown >> 4 & 0xF));
            }
            if (c.z_shown) {
                EXPECT_EQ(p->cbP301Z->currentIndex(), int(c.shown >> 8 & 0xF));
            }
            EXPECT_EQ(p->cbP301X->itemText(5), "5 : 115200");
            // The string in the row must be the object name of a combo box on the page. findChild
            // returns null for an unknown name, and choose uses the pointer at once.
            choose(p->findChild<QComboBox*>(c.list), c.item);
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        // Read after the window has closed, so this is the value that OK wrote and not the text of
        // the value edit.
        EXPECT_EQ(Value(3, 1), int64_t(c.applied));
    }
}

// P3.002 on Hux holds two ports, X + 16 * Y. The 0x86 shown gives 6 and 8, and choosing 1 in the
// second list gives 1 * 16 + 6 = 0x16.
TEST_F(HelperPageG3, P302OnHuxComposesBothPortsAndP303ItsChoice)
{
    Series(5);
    Set(3, 2, 0x0086);
    EXPECT_EQ(Open(3, 2,
                   [&](TParaM_PHelper_F& h) {
                       TParaM_Helper_Page_G3_F* p = Page();
                       EXPECT_TRUE(p->palP302->isVisibleTo(p));
                       EXPECT_FALSE(p->palP301->isVisibleTo(p));
                       EXPECT_EQ(p->cbP302->currentIndex(), 6);
                       EXPECT_EQ(p->cbP302Y->currentIndex(), 8);
                       EXPECT_EQ(p->cbP302->itemText(6), "6 : 8, N, 2(MODBUS, RTU)");   // the English caption of the item
                       choose(p->cbP302Y, 1);
                       // The value edit follows the choice at once, before OK is clicked.
                       EXPECT_EQ(h.edVal->text(), "0x0016");
                       as_user::click(h.bbOK);
                   }),
              mr::Ok);
    EXPECT_EQ(Value(3, 2), 0x0016);

    // 16 is 0x10, whose lowest digit 0 selects the first radio item. Choosing the second replaces
    // that digit alone and gives 17, so the upper 1 is kept.
    Set(3, 3, 0x0010);
    EXPECT_EQ(Open(3, 3,
                   [&](TParaM_PHelper_F& h) {
                       TParaM_Helper_Page_G3_F* p = Page();
                       EXPECT_TRUE(p->rgP303->isVisibleTo(p));
                       EXPECT_EQ(p->rgP303->ItemIndex(), 0);
                       EXPECT_EQ(h.edVal->text(), "16");
                       as_user::click(p->rgP303->Item(1));
                       EXPECT_EQ(h.edVal->text(), "17");
                       as_user::click(h.bbOK);
                   }),
              mr::Ok);
    EXPECT_EQ(Value(3, 3), 0x11);
}

TEST_F(HelperPageG3, P309DigitsOutsideFourBitsAreRefusedWithoutABox)
{
    Series(7);
    // Four different digits, so two edits that were swapped would show up: M reads the lowest
    // digit 1, then D 2, T 3 and E 4.
    Set(3, 9, 0x4321);
    const int r = Open(3, 9, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G3_F* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP309);
        EXPECT_TRUE(p->paP309->isVisibleTo(p));
        EXPECT_EQ(p->edP309M->text(), "1");
        EXPECT_EQ(p->edP309D->text(), "2");
        EXPECT_EQ(p->edP309T->text(), "3");
        EXPECT_EQ(p->edP309E->text(), "4");
        EXPECT_EQ(h.edVal->text(), "0x4321");
        // 16 does not carry into D: the value edit stays, the digit is shown refused.
        as_user::type_into(p->edP309M, "16");
        // The 1 typed on the way to 16 equals the digit already held, so that key composes the
        // same 0x4321.
        EXPECT_EQ(h.edVal->text(), "0x4321");
        EXPECT_TRUE(p->edP309M->property("refused").toBool());
        EXPECT_EQ(p->edP309M->palette().color(QPalette::Text), QColor(Qt::red));
        as_user::type_into(p->edP309M, "x");
        EXPECT_EQ(h.edVal->text(), "0x4321");
        EXPECT_TRUE(p->edP309M->property("refused").toBool());
        // A fitting digit clears the mark and composes again: 15 is F, so 0x4321 becomes 0x432F.
        as_user::type_into(p->edP309M, "15");
        EXPECT_FALSE(p->edP309M->property("refused").toBool());
        EXPECT_EQ(h.edVal->text(), "0x432F");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(3, 9), 0x432F);
    // A refusal is shown at the edit itself, so no message may have been recorded up to here.
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();

    // On Hux the sheet stays empty and the value edit is the user's.
    Series(5);
    Open(3, 9, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G3_F* p = Page();
        EXPECT_FALSE(p->paP309->isVisibleTo(p));
        EXPECT_EQ(h.edVal->text(), "0x432F");
        h.done(mr::Cancel);
    });
}

TEST_F(HelperPageG3, P318KeepsTheReservedDigitsAndOtherParametersGetNoPage)
{
    Series(7);
    // From the lowest digit up: X 1, Y 5, Z 2, then 0, A 1, 0, C 1 and 0. The Y digit 5 has no
    // choices on the sheet and must come through unchanged.
    Set(3, 18, 0x01010251);
    const int r = Open(3, 18, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G3_F* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP318);
        // The tall sheet scrolls inside the page; the window keeps its height.
        EXPECT_EQ(h.height(), 429);
        EXPECT_EQ(p->radgrpP318_X->ItemIndex(), 1);
        EXPECT_EQ(p->radgrpP318_Z->ItemIndex(), 2);
        EXPECT_EQ(p->radgrpP318_A->ItemIndex(), 1);
        EXPECT_EQ(p->radgrpP318_C->ItemIndex(), 1);
        // A group without items cannot supply a digit, so the 5 in the result 0x01010250 can only
        // come from the old value.
        EXPECT_EQ(p->radgrpP318_Y->Count(), 0);
        EXPECT_EQ(p->radgrpP318_X->Item(0)->text(), "[0]:0.1 rpm ");
        as_user::click(p->radgrpP318_X->Item(0));
        EXPECT_EQ(h.edVal->text(), "0x01010250");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(3, 18), 0x01010250);

    // These two have no sheet: the window shows its empty page and the typed number is the value.
    for (int index : {4, 5}) {
        Set(3, index, 9);
        EXPECT_EQ(Open(3, index,
                       [&](TParaM_PHelper_F& h) {
                           EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
                           as_user::type_into(h.edVal, "12");
                           as_user::click(h.bbOK);
                       }),
                  mr::Ok);
        EXPECT_EQ(Value(3, index), 12);
    }
}

// The number in an entry's brackets is the value, not its position. Value 10 shows "[10]:1024",
// and the entry at index 2 gives 4.
TEST_F(HelperPageG3, P805ListStandsForTheWholeValueAndP803ShowsOnlyItsPictures)
{
    Set(8, 5, 10);
    EXPECT_EQ(Open(8, 5,
                   [&](TParaM_PHelper_F& h) {
                       auto* p = Page_Of<TParaM_Helper_Page_G8_F>(8);
                       ASSERT_NE(p, nullptr);
                       EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP8);
                       EXPECT_EQ(p->pcPages->currentWidget(), p->tsP805);
                       EXPECT_TRUE(p->CbxP805->isVisibleTo(p));
                       EXPECT_EQ(p->CbxP805->currentText(), "[10]:1024");
                       choose(p->CbxP805, 2);   // "[04]:16"
                       EXPECT_EQ(h.edVal->text(), "4");
                       as_user::click(h.bbOK);
                   }),
              mr::Ok);
    EXPECT_EQ(Value(8, 5), 4);

    // No entry stands for 1, so the list opens with nothing selected.
    Set(8, 5, 1);
    Open(8, 5, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(Page_Of<TParaM_Helper_Page_G8_F>(8)->CbxP805->currentIndex(), -1);
        h.done(mr::Cancel);
    });

    // The P8.003 list only switches pictures. It opens on the entry for the value with neither
    // picture shown, and choosing an entry shows its picture but leaves the value edit at 1 until
    // the user types there.
    Set(8, 3, 1);
    EXPECT_EQ(Open(8, 3,
                   [&](TParaM_PHelper_F& h) {
                       auto* p = Page_Of<TParaM_Helper_Page_G8_F>(8);
                       EXPECT_EQ(p->pcPages->currentWidget(), p->tsP803);
                       EXPECT_FALSE(p->CbxP805->isVisibleTo(p));
                       EXPECT_EQ(p->CbxP803->currentText(), "[1] : sin/con ");
                       EXPECT_FALSE(p->ImgSqua->isVisibleTo(p));
                       EXPECT_FALSE(p->ImgSin->isVisibleTo(p));
                       choose(p->CbxP803, 0);
                       EXPECT_TRUE(p->ImgSqua->isVisibleTo(p));
                       EXPECT_FALSE(p->ImgSin->isVisibleTo(p));
                       EXPECT_EQ(h.edVal->text(), "1");
                       choose(p->CbxP803, 1);
                       EXPECT_TRUE(p->ImgSin->isVisibleTo(p));
                       EXPECT_EQ(h.edVal->text(), "1");
                       as_user::type_into(h.edVal, "0");
                       as_user::click(h.bbOK);
                   }),
              mr::Ok);
    EXPECT_EQ(Value(8, 3), 0);

    EXPECT_EQ(Open(8, 4,
                   [&](TParaM_PHelper_F& h) {
                       EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
                       h.done(mr::Cancel);
                   }),
              mr::Cancel);
}

TEST_F(HelperPageG3, ShowingAnyParameterOfBothPagesSendsNoRequest)
{
    // Being on line is the precondition that gives the count at the end its meaning: a drive could
    // be asked, and none of the showings does it.
    ASSERT_TRUE(Go_On_Line());
    // The controls shown depend on the drive kind, so all nine parameters are opened on each of
    // the three series, 27 showings in all.
    for (int16_t series : {2, 5, 7}) {
        Series(series);
        for (auto [group, index] : {std::pair{3, 1}, {3, 2}, {3, 3}, {3, 9}, {3, 18}, {3, 5}, {8, 3}, {8, 5}, {8, 0}})
            EXPECT_EQ(Open(group, index, [](TParaM_PHelper_F& h) { h.done(mr::Cancel); }), mr::Cancel);
    }
    EXPECT_EQ(Requests(), 0u);
}

} // namespace test_param_helper_g3_g8
