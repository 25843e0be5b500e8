// The setting helper's group-0 page in the helper window, opened as the parameter
// editor's grid opens it: the alarm and monitor lists, the channel digits of P0.003, the
// monitor set button that sets P0.017 from P0.009, the words and mappings of P0.025 to
// P0.042, the bit rows of P0.046 and P0.050, the language lists read from fixture files,
// and no drive request for any showing.
#include "Helper_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "param/TParaM_Helper_Page_G0_F.h"
#include "tests/support/Temp_Dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <fstream>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_g0 {

using namespace helper_test;

namespace {

// The language lists of the page as a test writes them, in place of the shipped ones.
const char* const kSysMessage = R"(
[Vel_Mon_Item]
0.0=Feedback position
1.0=Command position
2.0=Position error
3.0=Pulse frequency
4.0=Speed
5.0=Speed command
6.0=Torque command
7.0=Torque
8.0=Analog input 1
9.0=Analog input 2
10.0=Load ratio
11.0=Peak torque
12.0=DC bus voltage
13.0=Inertia ratio
14.0=IGBT temperature
15.0=Resonance frequency
16.0=Z phase offset
17.0=Mapping 1
18.0=Mapping 2
19.0=Mapping 3
20.0=Mapping 4
200.0=Never listed
250.0=Never listed either
[P0-03]
0.0=Channel item 0
1.0=Channel item 1
2.0=Channel item 2
3.0=Channel item 3
4.0=Channel item 4
5.0=Channel item 5
6.0=Channel item 6
15.0=Channel item 15
[Tav_DO_AXIS_SELECT]
1.0=1: Axis A
2.0=2: Axis B
3.0=Axis C
[P0-46]
0.0=Servo ready
15.0=Servo alarm
[Jor_Mon_Item]
0.0=Feedback position
one.0=Broken number
)";

// Each section gives one list entry composed from its HEX and NAME0 lines: ALE1 becomes "[AL001]
// Overcurrent". The sections count from 1 and the list from 0, so the alarm list test expects
// alarm value 2 at entry 1.
const char* const kAlarms = R"([ALE1]
HEX=AL001
NAME0=Overcurrent
[ALE2]
HEX=AL002
NAME0=Overvoltage
[ALE3]
HEX=AL003
NAME0=Undervoltage
)";


// A user's choice in a list: its entry at the position, opened and clicked.
void Choose(QComboBox* box, int position)
{
    // A fatal assertion leaves only this function, not the test that called it, so a position past
    // the end of the list skips the choice while the caller goes on.
    ASSERT_LT(position, box->count());
    // The entry is picked by its text, not its position; the index check after it catches a choice
    // that landed on another entry.
    EXPECT_TRUE(as_user::choose(box, box->itemText(position)));
    EXPECT_EQ(box->currentIndex(), position);
}

// Gives the texts in list order, so one comparison covers the number of entries, their order and
// their wording.
QStringList Items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

} // namespace

// Puts the group-0 page on a known footing: parameter records with chosen widths, displays and
// attributes, and language files whose texts and counts the tests expect literally. A change to
// either constant above must be carried into those expectations.
class HelperPageG0 : public Helper_Fixture {
protected:
    int Port() const override { return 960; }
    // Lists the parameters whose width, display, limits or attributes a test depends on. The tests
    // also use others, such as P0.001 and P0.017, that have no record here.
    std::vector<Para_Def> Records() const override
    {
        std::vector<Para_Def> r = {
            {0, 3, U16 | HEX},
            // The monitor read-outs are read-only as on a drive; their targets are not.
            {0, 9, U32, RO, 0, 0x7FFFFFFF},
            {0, 10, U32, RO, 0, 0x7FFFFFFF},
        };
        // Values and mappings in both displays: P0.030 hexadecimal, P0.036 decimal.
        constexpr uint16_t U32_HEX = U32 | HEX;
        // The upper limit of 0xFFFFFFFF leaves each 16-bit half free to take anything from 0 to
        // 65535, so a refusal in the word tests comes from the page's own word check and not from
        // the parameter's range.
        for (int i = 25; i <= 32; ++i) r.push_back({0, i, i == 30 ? U32_HEX : U32, 0, 0, 0xFFFFFFFF});
        for (int i = 35; i <= 42; ++i) r.push_back({0, i, i == 36 ? U32 : U32_HEX, 0, 0, 0xFFFFFFFF});
        r.push_back({0, 46, U16 | HEX, RO});
        r.push_back({0, 50, U16 | HEX, RO});
        return r;
    }
    void Prepare_Files() override
    {
        Replace_Language_Sections("SysMessage.ini", kSysMessage);
        testsupport::write_bytes(prog / "Language/AlarmInf.ini", kAlarms);
    }
    // The base set-up has to run first, because the assignment after it uses the objects it
    // prepares. Some tests then change the series in the data set's copy of the device
    // information, which decides what the page lists.
    void SetUp() override
    {
        Helper_Fixture::SetUp();
        // The data set was read from this drive.
        ds->DevInf = dev->DevInf;
    }
    // Looked up anew at each call and meant for use inside an opened window; tests that go on to
    // use the pointer widely check it for null first or rely on the showing having made it.
    TParaM_Helper_Page_G0_F* Page() { return Page_Of<TParaM_Helper_Page_G0_F>(0); }
};

// Alarm value 2 selects entry 1. Choosing another alarm leaves the value edit alone, while
// choosing entry 0 puts "0" there, which OK then stores.
TEST_F(HelperPageG0, TheAlarmListShowsTheAlarmAndItsFirstEntryClearsIt)
{
    Set(0, 1, 2);
    const int r = Open(0, 1, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP0);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP001);
        EXPECT_EQ(Items(p->cbItemsX), (QStringList{"[AL001] Overcurrent", "[AL002] Overvoltage", "[AL003] Undervoltage"}));
        EXPECT_EQ(p->cbItemsX->currentIndex(), 1);
        // The "2" expected after this choice is the alarm number set before the window opened, not
        // the position chosen here. Trying this entry before entry 0 shows that the later "0"
        // comes from entry 0 itself.
        Choose(p->cbItemsX, 2);
        EXPECT_EQ(h.edVal->text(), "2");   // only the first entry composes
        Choose(p->cbItemsX, 0);
        EXPECT_EQ(h.edVal->text(), "0");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(0, 1), 0);
}

// Runs the same choices with and without the picture file. The picture has to follow both
// conditions: item 18 is chosen and the file is there.
TEST_F(HelperPageG0, MonitorItemsAreListedBelow200AndTheirPictureShowsOnlyWhenItsFileExists)
{
    for (const bool picture : {true, false}) {
        SCOPED_TRACE(picture ? "with the picture" : "without the picture");
        const auto file = prog / "icons/P0-02-18.JPG";
        // Removed in both rounds, since the file written in the first round would otherwise still
        // be there for the round that expects no picture.
        std::filesystem::remove(file);
        if (picture) {
            std::filesystem::create_directories(file.parent_path());
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::blue);
            // The format is named explicitly, so the file holds PNG data in spite of its extension
            // and writing it does not depend on Qt's JPEG plugin.
            ASSERT_TRUE(img.save(QString::fromStdString(file.string()), "PNG"));
        }
        Set(0, 2, 7);
        const int r = Open(0, 2, [&](TParaM_PHelper_F& h) {
            auto* p = Page();
            // Items 0 to 20 make 21 entries, each at the position equal to its number, which is
            // why the choices below can use the item number as the position.
            ASSERT_EQ(p->cbItemsX->count(), 21);   // 200 and 250 are left out
            EXPECT_EQ(p->cbItemsX->currentText(), "[7]Torque");
            EXPECT_FALSE(p->imgP002_18->isVisible());
            Choose(p->cbItemsX, 18);
            EXPECT_EQ(h.edVal->text(), "18");
            // A widget counts as visible only while its window is shown too, so this has to be
            // checked inside the act and not after the window has closed.
            EXPECT_EQ(p->imgP002_18->isVisible(), picture);
            Choose(p->cbItemsX, 4);
            EXPECT_EQ(h.edVal->text(), "4");
            EXPECT_FALSE(p->imgP002_18->isVisible());
            Choose(p->cbItemsX, 18);
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(0, 2), 18);
    }
}

// One fixture section has the key "one" where a number belongs. Building the list from it has to
// end the showing with mr::No and a message carrying the conversion error, and the parameter keeps
// its 7.
TEST_F(HelperPageG0, AMonitorListWhoseNumberCannotBeReadFailsTheShowingWithItsReason)
{
    ds->DevInf.Set_Dev_ID(3, 8, 0);   // a series whose monitor list is broken
    Set(0, 2, 7);
    helper->Set_Worker(ds.get());
    // Opened directly and without an act, because the showing is expected to fail before there is
    // a window to work in.
    EXPECT_EQ(helper->Open_Helper(dev, 0, 0, 2), mr::No);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_NE(Last_Message().find("not a valid integer value"), std::string::npos) << Last_Message();
    EXPECT_EQ(Value(0, 2), 7);
}

// The value is four hexadecimal digits, U Z Y X from the left. In 0x2135 the first channel has
// item Y = 3 and axis Z = 1, the second has item X = 5 and axis U = 2. Each list may replace its
// own digit and no other.
TEST_F(HelperPageG0, ChannelItemsComposeTheirDigitsAndHiddenAxisListsKeepTheirs)
{
    struct Case {
        const char* what;
        int series;
        bool axes;
    };
    const Case cases[] = {{"multi-axis family", 6, true}, {"Vel", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The series in the data set's device information decides whether the axis lists appear;
        // the value and the item lists are the same in both rounds.
        ds->DevInf.Set_Dev_ID(3, int16_t(c.series), 0);
        Set(0, 3, 0x2135);
        const int r = Open(0, 3, [&](TParaM_PHelper_F& h) {
            auto* p = Page();
            EXPECT_EQ(h.edVal->text(), "0x2135");
            EXPECT_TRUE(p->cbItemsY->isVisible());
            // The widget names and the digits cross over: cbItemsX holds digit Y for CH1, and
            // cbItemsY holds digit X for CH2. The labels give the digit's letter.
            EXPECT_EQ(p->stX->text(), "Y : CH1=");
            EXPECT_EQ(p->stY->text(), "X : CH2=");
            EXPECT_EQ(p->cbItemsX->currentText(), "[3]Channel item 3");
            EXPECT_EQ(p->cbItemsY->currentText(), "[5]Channel item 5");
            EXPECT_EQ(p->cbChannel1Axis->isVisible(), c.axes);
            EXPECT_EQ(p->cbChannel2Axis->isVisible(), c.axes);
            EXPECT_EQ(p->stCh1Axis->isVisible(), c.axes);
            if (c.axes) {
                EXPECT_EQ(p->cbChannel1Axis->currentText(), "1: Axis A");
                EXPECT_EQ(p->cbChannel2Axis->currentText(), "2: Axis B");
                EXPECT_EQ(p->stCh1Axis->text(), "Z : CH1 AXIS=");
            }
            // CH1's item 4: Y becomes 4, and Z and U stay, also where no list shows them.
            Choose(p->cbItemsX, 4);
            EXPECT_EQ(h.edVal->text(), "0x2145");
            // The list jumps from item 6 to item 15, so position 7 stands for item 15 and the
            // lowest digit becomes F. Composing from the position would give 7 instead.
            Choose(p->cbItemsY, 7);   // item 15
            EXPECT_EQ(h.edVal->text(), "0x214F");
            if (c.axes) {
                // Entry 1 reads "2: Axis B", and the leading number is what goes into digit Z:
                // 0x214F becomes 0x224F.
                Choose(p->cbChannel1Axis, 1);
                EXPECT_EQ(h.edVal->text(), "0x224F");
                // An axis text that does not begin with its number changes nothing.
                Choose(p->cbChannel2Axis, 2);
                EXPECT_EQ(h.edVal->text(), "0x224F");
                // Entry 0 begins with 1, so digit U goes from 2 to 1 and the other three digits
                // stay: 0x224F becomes 0x124F.
                Choose(p->cbChannel2Axis, 0);
                EXPECT_EQ(h.edVal->text(), "0x124F");
            }
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        // Without the axis lists the upper digits 2 and 1 come through from the start value
        // 0x2135, so hiding a list must not clear its digit.
        EXPECT_EQ(Value(0, 3), c.axes ? 0x124F : 0x214F);
    }
}

// In 0x0098 digit Y is 9 and digit X is 8, and neither has an entry, so both lists show no
// selection. Choosing item 1 for X gives 0x0091: the 9 is taken over from the value, not from the
// empty selection of the other list.
TEST_F(HelperPageG0, AChannelValueNoItemShowsKeepsItsDigitUntilThatListIsChosen)
{
    Set(0, 3, 0x0098);   // items 9 and 8 are not in the list
    const int r = Open(0, 3, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_EQ(p->cbItemsX->currentIndex(), -1);
        EXPECT_EQ(p->cbItemsY->currentIndex(), -1);
        Choose(p->cbItemsY, 1);
        EXPECT_EQ(h.edVal->text(), "0x0091");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(0, 3), 0x91);
}

// The read-outs P0.009, P0.010 and P0.011 belong to P0.017, P0.018 and P0.019, eight numbers
// higher. Pressing the set button turns the window from the read-out to that partner, so OK stores
// there and the read-out keeps its value.
TEST_F(HelperPageG0, TheSetButtonOfAReadOutSetsTheParameterItNames)
{
    Set(0, 9, 123456);
    // Gives the partner a value unlike the read-out's, so the list text "[5]Speed command" shows
    // which of the two parameters the list follows.
    Set(0, 17, 5);
    const int r = Open(0, 9, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_TRUE(p->palP017->isVisible());
        EXPECT_EQ(p->stX->text(), "P0.009");
        EXPECT_EQ(p->bbSetP017->text(), "Set P0-17");
        // The list shows P0.017's monitor item.
        EXPECT_EQ(p->cbItemsX->currentText(), "[5]Speed command");
        // A read-out: no "Write To Servo" until the button names a writable parameter.
        EXPECT_FALSE(h.bbWrite->isVisible());
        EXPECT_FALSE(p->cbItemsX->isEnabled());
        EXPECT_FALSE(p->bbSetP017->isVisible());
        as_user::tick(p->ckSetP017);
        EXPECT_TRUE(p->cbItemsX->isEnabled());
        EXPECT_TRUE(p->bbSetP017->isVisible());
        Choose(p->cbItemsX, 12);
        EXPECT_EQ(h.edVal->text(), "123456");   // the list alone changes nothing
        // From here the edit holds the partner's new value, and "Write To Servo" and the edit open
        // up, because the target can be written even though the read-out cannot.
        as_user::click(p->bbSetP017);
        EXPECT_EQ(h.edVal->text(), "12");
        EXPECT_TRUE(h.bbWrite->isVisible());
        EXPECT_TRUE(h.edVal->isEnabled());
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(0, 17), 12);
    EXPECT_TRUE(Item(0, 17)->Is_Modified());
    EXPECT_EQ(Value(0, 9), 123456);
    // Starting from -1 makes sure that the 0 and 17 checked below were filled in by the call.
    int32_t g = -1, i = -1;
    ASSERT_TRUE(helper->Get_Applied_Para(g, i));
    EXPECT_EQ(g, 0);
    EXPECT_EQ(i, 17);
    EXPECT_EQ(helper->Get_Page_Value(), 0);

    // The next showing starts without a target: the read-out itself is read-only.
    Set(0, 10, 1);
    // The tick on the box survives from the showing before, but the target must not: if it did, OK
    // here would store into a partner parameter instead of being refused.
    const int r2 = Open(0, 10, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(Page()->bbSetP017->text(), "Set P0-18");
        EXPECT_TRUE(Page()->ckSetP017->isChecked());   // kept between showings
        // Without the button, OK applies to the read-out itself, which refuses.
        const size_t before = rec.messages.size();
        as_user::click(h.bbOK);
        EXPECT_EQ(rec.messages.size(), before + 1);
        // The refused OK leaves the window open, so the act has to close it itself or Open would
        // not return.
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r2, mr::Cancel);
    EXPECT_EQ(Value(0, 10), 1);
    EXPECT_EQ(Value(0, 18), 0);
}

// Opened for P0.011, the write has to go to P0.019 and nowhere else. Afterwards the drive and the
// data set agree on 3, and the item is not marked modified.
TEST_F(HelperPageG0, TheSetButtonWritesItsTargetToTheDrive)
{
    ASSERT_TRUE(Go_On_Line());
    const int r = Open(0, 11, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        as_user::tick(p->ckSetP017);
        Choose(p->cbItemsX, 3);
        as_user::click(p->bbSetP017);
        as_user::click(h.bbWrite);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{0, 19}}));
    EXPECT_EQ(Drive(0, 19), 3);
    EXPECT_EQ(Value(0, 19), 3);
    EXPECT_FALSE(Item(0, 19)->Is_Modified());
}

// P0.020 selects a monitor item itself, so there is no set button in between: the list is open
// from the start and a choice goes straight into the value edit.
TEST_F(HelperPageG0, AMonitorChoiceIsTheValueOfItsOwnParameter)
{
    Set(0, 20, 16);
    const int r = Open(0, 20, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_FALSE(p->palP017->isVisible());
        EXPECT_TRUE(p->cbItemsX->isEnabled());
        EXPECT_EQ(p->cbItemsX->currentText(), "[16]Z phase offset");
        Choose(p->cbItemsX, 2);
        EXPECT_EQ(h.edVal->text(), "2");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(0, 20), 2);
}

// The value splits into a high and a low 16-bit word, shown in decimal: 0x00120034 gives 18 (0x12)
// and 52 (0x34). Typing the whole value updates the words, and typing words updates the whole
// value.
TEST_F(HelperPageG0, AValueAndItsWordsFollowEachOtherAndAWordBeyond16BitsIsRefused)
{
    Set(0, 30, 0x00120034);
    const int r = Open(0, 30, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP025_P042);
        EXPECT_EQ(p->edV3->text(), "18");
        EXPECT_EQ(p->edV4->text(), "52");
        EXPECT_EQ(p->edVal1->text(), "0x00120034");
        EXPECT_EQ(h.edVal->text(), "0x00120034");
        EXPECT_TRUE(p->stP035->text().startsWith("P0.030 :"));
        EXPECT_TRUE(p->stP045->text().startsWith("P0-40 :"));
        // The value side is open, the mapping side locked.
        EXPECT_TRUE(p->edVal1->isEnabled());
        EXPECT_FALSE(p->edVal2->isEnabled());
        EXPECT_FALSE(p->cbItems3->isEnabled());
        // The "same" box stands beside the button of the locked side: BitBtn2 for a value
        // parameter, BitBtn1 for a mapping.
        EXPECT_EQ(p->cbSameP025_035->y(), p->BitBtn2->y() + 2);

        // Decimal input is accepted although this parameter displays hexadecimal: 65538 is 65536 +
        // 2, so the words become 1 and 2.
        as_user::type_into(p->edVal1, "65538");
        EXPECT_EQ(p->edV3->text(), "1");
        EXPECT_EQ(p->edV4->text(), "2");
        EXPECT_EQ(h.edVal->text(), "0x00010002");

        // Words that do not fit 16 bits are refused: the value edit keeps the text of the
        // last words that fitted, as the low word's keys composed them before the refused one.
        struct Words_Case {
            const char *high, *low;
            bool high_red, low_red;
            const char* kept;
        };
        // In the first case the keys 7, 70, 700 and 7000 still fit, and 7000 is 0x1B58; the last
        // zero makes 70000, beyond 65535, so the edit stays at 0x00011B58.
        const Words_Case refused[] = {{"1", "70000", false, true, "0x00011B58"},    // 1 / 7000
                                      {"65536", "2", true, false, "0x00010002"},   // only the low word composes
                                      {"x", "2", false, false, "0x00010002"}};
        for (const Words_Case& w : refused) {
            SCOPED_TRACE(std::string(w.high) + " / " + w.low);
            // Each round starts again from 1 and 2, so the text kept after a refusal cannot come
            // from the round before.
            as_user::type_into(p->edV3, "1");
            as_user::type_into(p->edV4, "2");
            ASSERT_EQ(h.edVal->text(), "0x00010002");
            as_user::type_into(p->edV3, w.high);
            // Emptied first so that the low word's edit really changes, even in the cases that
            // type the same "2" it already holds.
            as_user::type_into(p->edV4, "");
            as_user::type_into(p->edV4, w.low);
            EXPECT_EQ(h.edVal->text(), w.kept);
            EXPECT_EQ(p->edVal1->text(), "Error!");
            // The red mark stands for a number out of range. A text that is no number, such as
            // "x", gives "Error!" in the whole value but marks neither word.
            EXPECT_EQ(p->edV3->property("refused").toBool(), w.high_red);
            EXPECT_EQ(p->edV4->property("refused").toBool(), w.low_red);
        }
        EXPECT_TRUE(rec.messages.empty());   // no box per keystroke
        as_user::type_into(p->edV3, "3");
        as_user::type_into(p->edV4, "4");
        EXPECT_EQ(p->edVal1->text(), "0x00030004");
        EXPECT_EQ(h.edVal->text(), "0x00030004");
        EXPECT_FALSE(p->edV3->property("refused").toBool());
        EXPECT_FALSE(p->edV4->property("refused").toBool());
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(0, 30), 0x00030004);
    // P0.040 is the mapping that belongs to P0.030, shown on the same page; OK stores the opened
    // parameter and leaves it alone.
    EXPECT_EQ(Value(0, 40), 0);
}

TEST_F(HelperPageG0, ComposedValuesAreTextsTheParameterReadsBack)
{
    // P0.030 shows its value in hexadecimal, P0.031 and P0.036 in decimal; P0.003 in
    // hexadecimal, P0.004 is no page's.
    struct Case {
        int index;
        const char* text;
        std::function<void(TParaM_Helper_Page_G0_F*)> act;
        int64_t stored;
    };
    const Case cases[] = {
        {30, "0x00030004", [](TParaM_Helper_Page_G0_F* p) { as_user::type_into(p->edV3, "3"); as_user::type_into(p->edV4, "4"); }, 0x30004},
        {31, "196612", [](TParaM_Helper_Page_G0_F* p) { as_user::type_into(p->edV3, "3"); as_user::type_into(p->edV4, "4"); }, 0x30004},
        {31, "65538", [](TParaM_Helper_Page_G0_F* p) { as_user::type_into(p->edVal1, "0x10002"); }, 0x10002},
        {36, "261", [](TParaM_Helper_Page_G0_F* p) { Choose(p->cbItems5, 1); Choose(p->cbItems6, 5); }, 0x105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at 0 keeps the parts a case does not touch at zero. For P0.036, group 1 and
        // index 5 fill just the low word: 0x0105, in decimal 261.
        Set(0, c.index, 0);
        const int r = Open(0, c.index, [&](TParaM_PHelper_F& h) {
            c.act(Page());
            EXPECT_EQ(h.edVal->text(), c.text);
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(0, c.index), c.stored);
    }
}

// The two buttons check the words and the lists without storing anything. A text that is no number
// brings a message box; a number beyond 16 bits only marks its edit, so the message count stays at
// 1.
TEST_F(HelperPageG0, TheWriteAndSetButtonsOnlyCheckTheirFields)
{
    Set(0, 25, 7);
    const int r = Open(0, 25, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        as_user::type_into(p->edV3, "abc");
        as_user::click(p->BitBtn1);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], "'abc' is not a valid integer value");
        as_user::type_into(p->edV3, "70000");
        as_user::click(p->BitBtn1);
        EXPECT_EQ(rec.messages.size(), 1u);
        EXPECT_TRUE(p->edV3->property("refused").toBool());
        // The Set button opens with the mapping side, which "same" unlocks; the four lists
        // hold numbers.
        ASSERT_TRUE(as_user::tick(p->cbSameP025_035));
        ASSERT_TRUE(as_user::click(p->BitBtn2));
        EXPECT_EQ(rec.messages.size(), 1u);
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r, mr::Cancel);
    // Neither button press nor the typing before it reached the data set, so cancelling leaves the
    // 7.
    EXPECT_EQ(Value(0, 25), 7);
}

// Each 16-bit half of a mapping names a parameter, group in the upper byte and index in the lower.
// 0x01020003 therefore reads as group 1, index 2 in the first pair of lists and group 0, index 3
// in the second.
TEST_F(HelperPageG0, AMappingShowsItsParametersAndComposesFromItsLists)
{
    Set(0, 35, 0x01020003);
    Set(0, 25, 0x00050006);
    const int r = Open(0, 35, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_EQ(p->edVal2->text(), "0x01020003");
        EXPECT_EQ(h.edVal->text(), "0x01020003");
        // The value side shows P0.025, the partner ten numbers below the mapping P0.035.
        EXPECT_EQ(p->edVal1->text(), "0x00050006");
        EXPECT_EQ(p->cbItems3->count(), Groups);
        EXPECT_EQ(p->cbItems4->count(), Group_Size);
        EXPECT_EQ(p->cbItems3->currentIndex(), 1);
        EXPECT_EQ(p->cbItems4->currentIndex(), 2);
        EXPECT_EQ(p->cbItems5->currentIndex(), 0);
        EXPECT_EQ(p->cbItems6->currentIndex(), 3);
        EXPECT_TRUE(p->stP035->text().startsWith("P0.025 :"));
        EXPECT_TRUE(p->stP045->text().startsWith("P0-35 :"));
        // The mapping side is open, the value side locked beside its button.
        EXPECT_FALSE(p->edVal1->isEnabled());
        EXPECT_FALSE(p->BitBtn1->isEnabled());
        EXPECT_TRUE(p->cbItems6->isEnabled());
        EXPECT_EQ(p->cbSameP025_035->y(), p->BitBtn1->y() + 2);

        Choose(p->cbItems6, 5);
        EXPECT_EQ(p->edVal2->text(), "0x01020005");
        EXPECT_EQ(h.edVal->text(), "0x01020005");
        // Changing the group replaces the upper byte of the low word alone: 0x0005 becomes 0x0305,
        // and the high word 0x0102 stays.
        Choose(p->cbItems5, 3);
        EXPECT_EQ(h.edVal->text(), "0x01020305");
        EXPECT_EQ(p->cbItems6->currentIndex(), 5);   // the index stays within the group

        as_user::tick(p->cbSameP025_035);
        EXPECT_TRUE(p->edVal1->isEnabled());
        EXPECT_TRUE(p->BitBtn1->isEnabled());
        // Both words name the same parameter: the high word's edit is locked.
        Choose(p->cbItems3, 3);
        Choose(p->cbItems4, 5);
        EXPECT_EQ(h.edVal->text(), "0x03050305");
        EXPECT_FALSE(p->edV3->isEnabled());
        // With index 6 the high word names P3.006 and the low word still P3.005; as the two differ
        // again, the high word's edit reopens.
        Choose(p->cbItems4, 6);
        EXPECT_TRUE(p->edV3->isEnabled());
        as_user::tick(p->cbSameP025_035, false);
        EXPECT_FALSE(p->edVal1->isEnabled());

        // A mapping typed into its edit is shown by the lists.
        as_user::type_into(p->edVal2, "0x02070108");
        EXPECT_EQ(p->cbItems3->currentIndex(), 2);
        EXPECT_EQ(p->cbItems4->currentIndex(), 7);
        EXPECT_EQ(p->cbItems5->currentIndex(), 1);
        EXPECT_EQ(p->cbItems6->currentIndex(), 8);
        EXPECT_EQ(h.edVal->text(), "0x02070108");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(0, 35), 0x02070108);
    // Although unlocked for a while, the value side is not part of what OK stores for the mapping,
    // so P0.025 is as it was.
    EXPECT_EQ(Value(0, 25), 0x00050006);
}

// Group and index of the high word are checked apart. 0x0C10 has group 12, which falls back to 0
// while index 16 is kept; 0x0CFF loses both. In group 8, index 0x77 is still shown and 0x78
// becomes 0. The low word 0x0204 stays at group 2, index 4 throughout.
TEST_F(HelperPageG0, AMappingOutsideTheUnitsGroupsShowsGroupZero)
{
    struct Case {
        uint32_t value;
        int high_group, high_index;
    };
    const Case cases[] = {{0x0C100204, 0, 16}, {0x0CFF0204, 0, 0}, {0x08770204, 8, 0x77}, {0x08780204, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value);
        Set(0, 36, c.value);
        const int r = Open(0, 36, [&](TParaM_PHelper_F& h) {
            auto* p = Page();
            EXPECT_EQ(p->cbItems3->currentIndex(), c.high_group);
            EXPECT_EQ(p->cbItems4->currentIndex(), c.high_index);
            EXPECT_EQ(p->cbItems5->currentIndex(), 2);
            EXPECT_EQ(p->cbItems6->currentIndex(), 4);
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
}

// 0x8001 has bits 0 and 15 set, the two ends of the word, so a shift by one row or a reversed
// order would show.
TEST_F(HelperPageG0, TheBitTableShowsOnesOnLightGreen)
{
    Set(0, 46, 0x8001);
    const int r = Open(0, 46, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        QTableWidget* g = p->strgP046;
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP046);
        // Sixteen bits and a heading in row 0, so bit n stands in row n + 1.
        EXPECT_EQ(g->rowCount(), 17);
        EXPECT_EQ(g->columnWidth(0), 40);
        EXPECT_EQ(g->columnWidth(1), 20);
        EXPECT_EQ(g->columnWidth(2), 320);
        for (int n = 0; n < 16; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(g->item(n + 1, 0)->text(), QStringLiteral("Bit%1").arg(n));
            EXPECT_EQ(g->item(n + 1, 1)->text(), n == 0 || n == 15 ? "1" : "0");
        }
        EXPECT_EQ(g->item(1, 2)->text(), "Servo ready");
        EXPECT_EQ(g->item(16, 2)->text(), "Servo alarm");
        // Row 5 is bit 4, for which the fixture has no text: the description stays empty but the
        // row is still there.
        EXPECT_EQ(g->item(5, 2)->text(), "");
        // The colour is read from the drawn table, so what counts is what appears on the screen
        // and not a property of the item.
        const QImage img = g->viewport()->grab().toImage();
        const auto colour = [&](int row, int col) {
            const QRect cell = g->visualItemRect(g->item(row, col));
            // Taken two pixels inside the upper right corner, to stay off the cell's border and
            // away from its middle.
            return QColor(img.pixel(cell.right() - 2, cell.top() + 2));
        };
        const QColor green(0xC1, 0xFA, 0xA9);
        EXPECT_EQ(colour(1, 1), green);
        EXPECT_EQ(colour(16, 1), green);
        EXPECT_NE(colour(2, 1), green);
        EXPECT_NE(colour(1, 0), green);   // only the bit column
        EXPECT_NE(colour(1, 2), green);
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r, mr::Cancel);
}

// 0x15 is binary 10101, so bits 0, 2 and 4 are ticked and enabled while bits 1 and 3 are neither.
TEST_F(HelperPageG0, TheAbsoluteStatusBoxesShowAndAllowOnlyTheSetBits)
{
    Set(0, 50, 0x15);
    const int r = Open(0, 50, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP050);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const bool on = (0x15 >> i) & 1;
            EXPECT_EQ(p->cbP050Bit[size_t(i)]->isChecked(), on);
            EXPECT_EQ(p->cbP050Bit[size_t(i)]->isEnabled(), on);
        }
        EXPECT_EQ(p->cbP050Bit[1]->text(), "Bit1: Voltage level of battery : Low battery");
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r, mr::Cancel);
}

// The numbers lie between or beside those the page handles, such as 33 between the values up to
// P0.032 and the mappings from P0.035, so a range drawn too wide would show here.
TEST_F(HelperPageG0, OtherGroupZeroParametersGetThePlainPage)
{
    for (int index : {0, 4, 14, 33, 47}) {
        SCOPED_TRACE(index);
        Set(0, index, 3);
        const int r = Open(0, index, [&](TParaM_PHelper_F& h) {
            EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
            as_user::type_into(h.edVal, "9");
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(0, index), 9);
    }
}

// Everything shown has to come from the data set and the language files. The numbers cover each
// kind of view on the page, with both ends of the value and mapping ranges among them.
TEST_F(HelperPageG0, ShowingAnyOfItsParametersSendsNoRequest)
{
    ASSERT_TRUE(Go_On_Line());
    ds->DevInf.Set_Dev_ID(3, 6, 0);   // the axis lists too
    for (int index : {1, 2, 3, 9, 13, 17, 21, 25, 32, 35, 42, 46, 50}) {
        SCOPED_TRACE(index);
        const int r = Open(0, index, [&](TParaM_PHelper_F& h) {
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP0);
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
    // Checked once after the loop, so a request sent by any one of the showings fails the test.
    EXPECT_EQ(Requests(), 0u);
}

} // namespace test_param_helper_g0
