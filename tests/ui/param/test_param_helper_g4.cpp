// The setting helper's group-4 page in the helper window, opened as the parameter
// editor's grid opens it: the alarms of P4.000 to P4.004 named from a fixture alarm file,
// the jog choices of P4.005, the bit rows of P4.007 to P4.009, the choices of P4.010, and
// no drive request for any showing.
#include "Helper_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "param/TParaM_Helper_Page_G4_F.h"
#include "app/Vcl_Radio_Group.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_g4 {

using namespace helper_test;

namespace {

// Sections of two models and one of the program's own; the Vel drive's are "ALARM_GVel".
const char* const kAlarms = R"([ALARM_GVel_001]
HEX=AL001
Name0=Overcurrent
[ALARM_GWik_009]
HEX=AL009
Name0=Another model's alarm
[ALARM_GVel_009]
HEX=AL009
Name0=Overvoltage
[General]
Count=3
[ALARM_GVel_00C]
HEX=AL00C
Name0=Regeneration error
[ALARM_GVel_3A1]
HEX=AL3A1
Name0=Network fault
)";

// The captions in list order, so one comparison catches a missing, an extra or a misplaced entry.
QStringList Items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// A cell that was never given an item has a null pointer in the table and is read here as empty
// text, so the row keeps one string per column.
QStringList Row(const QTableWidget* g, int row)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c) out << (g->item(row, c) ? g->item(row, c)->text() : QString());
    return out;
}

// Builds a list of entries whose names count from 1 while the positions count from 0: prefix "DI"
// and count 9 give DI1 to DI9. The page takes its column names, and their number, from such a
// list.
std::vector<ST_PARA_ID> Named_List(const char* prefix, int count)
{
    std::vector<ST_PARA_ID> list;
    for (int i = 0; i < count; ++i) list.push_back({i, 2, 10 + i, prefix + std::to_string(i + 1)});
    return list;
}

} // namespace

// Opens group-4 parameters against the alarm file above. The page takes the drive's series from
// ds, while the alarm section name comes from dev, so a test can change one without the other.
class HelperPageG4 : public Helper_Fixture {
protected:
    int Port() const override { return 961; }
    std::vector<Para_Def> Records() const override
    {
        // The alarm words and bit rows are marked RO. The tests click OK on 4/5 and 4/10 alone,
        // which are not, and leave the others with Cancel.
        return {{4, 0, U32 | HEX, RO, 0, 0xFFFFFFFF}, {4, 1, U32 | HEX, RO, 0, 0xFFFFFFFF}, {4, 5, U16, 0, 0, 5000},
                {4, 7, U32 | HEX, RO, 0, 0xFFFFFFFF}, {4, 8, U16 | HEX, RO}, {4, 9, U32 | HEX, RO, 0, 0xFFFFFFFF},
                {4, 10, U16, 0, 0, 6}};
    }
    // The alarm file is written here so that it exists when the language files are read. A test
    // that rewrites it later has to call IniCfg::Load_Language itself.
    void Prepare_Files() override { testsupport::write_bytes(prog / "Language/AlarmInf.ini", kAlarms); }
    void SetUp() override
    {
        // The base goes first, because the next line uses dev and ds, which this class does not
        // create.
        Helper_Fixture::SetUp();
        // The page reads the series from ds, so ds has to start with the same identity as the
        // drive.
        ds->DevInf = dev->DevInf;
    }
    TParaM_Helper_Page_G4_F* Page() { return Page_Of<TParaM_Helper_Page_G4_F>(4); }
};

TEST_F(HelperPageG4, AlarmWordsAreNamedAndTheHighWordOnlyOnSixSeries)
{
    // The expected names below belong to this section prefix. With another one every row would
    // fail for a reason that has nothing to do with the page.
    ASSERT_EQ(dev->Alarm_Lang_Section_Name, "ALARM_GVel");
    struct Case {
        const char* what;
        int series;
        bool high;
    };
    const Case cases[] = {{"Vel", 7, true}, {"Tav", 4, true}, {"Wik", 11, true}, {"Vez", 6, true},
                          {"Hux", 5, false}, {"Kip", 18, false}};
    // The entry for no alarm comes first, then the four ALARM_GVel sections in file order. The
    // other model's AL009 and the General section are left out.
    const QStringList alarms = {"[AL000] None", "[AL001]Overcurrent", "[AL009]Overvoltage", "[AL00C]Regeneration error",
                                "[AL3A1]Network fault"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the series changes. The section prefix stays that of Vel, so all six rows expect
        // the same alarm names.
        ds->DevInf.Set_Dev_ID(3, int16_t(c.series), 0);
        // Two alarms in one value: the low word 0x0009 is AL009 and the high word 0x000C is AL00C.
        Set(4, 1, 0x000C0009);
        const int r = Open(4, 1, [&](TParaM_PHelper_F& h) {
            auto* p = Page();
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP4);
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsP400);
            EXPECT_EQ(Items(p->cbP400L), alarms);
            // The high list is filled on every series, even where it is hidden.
            EXPECT_EQ(Items(p->cbP400H), alarms);
            EXPECT_EQ(p->cbP400L->currentText(), "[AL009]Overvoltage");
            EXPECT_EQ(p->cbP400H->isVisible(), c.high);
            EXPECT_EQ(p->stP400H->isVisible(), c.high);
            if (c.high) {
                EXPECT_EQ(p->cbP400H->currentText(), "[AL00C]Regeneration error");
            }
            // Every section name of the file, in order.
            EXPECT_EQ(p->Memo1->toPlainText().split('\n').size(), 6);
            EXPECT_TRUE(p->Memo1->toPlainText().startsWith("ALARM_GVel_001\nALARM_GWik_009\n"));
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
}

TEST_F(HelperPageG4, WordsWithoutAListedCodeSelectNothing)
{
    struct Case {
        uint32_t value;
        int low, high;
    };
    // Each word is looked up by itself. 0x03A10001 finds AL001 at 1 and AL3A1 at 4, while 0x0BAD
    // and 0xFFFF are not in the file and give -1. A zero word also gives -1, although the list has
    // an AL000 entry.
    const Case cases[] = {{0x03A10001, 1, 4}, {0x00000000, -1, -1}, {0x0BAD0001, 1, -1}, {0x0009FFFF, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value);
        Set(4, 0, c.value);
        const int r = Open(4, 0, [&](TParaM_PHelper_F& h) {
            EXPECT_EQ(Page()->cbP400L->currentIndex(), c.low);
            EXPECT_EQ(Page()->cbP400H->currentIndex(), c.high);
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
}

// Without a section prefix no section of the file counts as an alarm of this drive, so both lists
// hold the AL000 entry alone.
TEST_F(HelperPageG4, AModelWithoutAlarmSectionsListsNoAlarms)
{
    dev->Alarm_Lang_Section_Name.clear();
    // Both words hold code 1, which the file does list for Vel, so a selection here would mean
    // that the other sections had been let in.
    Set(4, 2, 0x00010001);
    const int r = Open(4, 2, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(Items(Page()->cbP400L), QStringList{"[AL000] None"});
        EXPECT_EQ(Items(Page()->cbP400H), QStringList{"[AL000] None"});
        EXPECT_EQ(Page()->cbP400L->currentIndex(), -1);
        EXPECT_EQ(Page()->cbP400H->currentIndex(), -1);
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r, mr::Cancel);
}

TEST_F(HelperPageG4, AnAlarmWhoseHexIsNoNumberFailsTheShowing)
{
    // The new section can simply be appended, because kAlarms ends with a line break.
    testsupport::write_bytes(prog / "Language/AlarmInf.ini",
                             std::string(kAlarms) + "[ALARM_GVel_bad]\nHEX=ALX1Z\nName0=Broken\n");
    // The file has changed since the fixture read it, so it must be loaded again before the window
    // opens.
    IniCfg::Load_Language();
    Set(4, 0, 9);
    const int r = Open(4, 0, [&](TParaM_PHelper_F& h) {
        TParaM_Helper_Page_G4_F* p = Page();
        // Called directly to see its result, which Open does not hand out. The -1 reports the
        // failed showing.
        EXPECT_EQ(p->Show_Para_Page(0, 4, 0), -1);
        // A failed showing leaves the value edit with the parameter's own text.
        EXPECT_EQ(h.edVal->text(), QString::fromStdString(Item(4, 0)->Get_Value_Text()));
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r, mr::Cancel);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(HelperPageG4, JogChoicesAndTheSpeedEditEachGiveTheWholeValue)
{
    struct Case {
        int64_t value;
        int item;
        const char* edit;   // the speed edit, when the value is a speed
    };
    // 0, 4998 and 4999 have items of their own. Every other value here counts as a speed, selects
    // item 1 and appears in the speed edit, and that includes 5000, just above the special
    // numbers.
    const Case shown[] = {{0, 0, nullptr}, {4998, 2, nullptr}, {4999, 3, nullptr}, {300, 1, "300"}, {5000, 1, "5000"}};
    for (const Case& c : shown) {
        SCOPED_TRACE(c.value);
        Set(4, 5, c.value);
        const int r = Open(4, 5, [&](TParaM_PHelper_F& h) {
            auto* p = Page();
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsP405);
            EXPECT_EQ(p->rgP405->ItemIndex(), c.item);
            if (c.edit) {
                EXPECT_EQ(p->edP405->text(), c.edit);
            }
            // Showing a value must not compose a new one, so the value edit still holds what was
            // set.
            EXPECT_EQ(h.edVal->text(), QString::number(c.value));
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }

    Set(4, 5, 300);
    const int r = Open(4, 5, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_EQ(p->rgP405->Item(1)->text(), "1~5000 : Jog Speed");
        // An item's position is not its value: items 0, 2 and 3 give 0, 4998 and 4999.
        as_user::click(p->rgP405->Item(2));
        EXPECT_EQ(h.edVal->text(), "4998");
        as_user::click(p->rgP405->Item(0));
        EXPECT_EQ(h.edVal->text(), "0");
        as_user::click(p->rgP405->Item(3));
        EXPECT_EQ(h.edVal->text(), "4999");
        // The speed edit is the value whichever item is chosen.
        as_user::type_into(p->edP405, "123");
        EXPECT_EQ(h.edVal->text(), "123");
        // Typing a speed changes the value but does not move the choice, which stays on the item
        // clicked before.
        EXPECT_EQ(p->rgP405->ItemIndex(), 3);
        // The speed item has no number of its own. It takes the text of the speed edit, here the
        // 123 typed before.
        as_user::click(p->rgP405->Item(1));
        EXPECT_EQ(h.edVal->text(), "123");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(4, 5), 123);
}

TEST_F(HelperPageG4, BitRowsShowEachBitUnderItsNameWithBitZeroRightmost)
{
    // The lengths of these lists set the number of columns, nine for P4.007 and six for P4.009.
    // P4.008 has five fixed names and needs no list.
    dev->DI_Para_List = Named_List("DI", 9);
    dev->DO_Para_List = Named_List("DO", 6);
    struct Case {
        int index;
        uint32_t value;
        QStringList names, bits;
        bool memo;
    };
    // The last column is bit 0. 0x0105 has bits 0, 2 and 8 set, which mark DI1, DI3 and DI9; 0x11
    // marks SHIFT and MODE; 0x22 marks DO2 and DO6.
    const Case cases[] = {
        {7, 0x0105, {"DI9", "DI8", "DI7", "DI6", "DI5", "DI4", "DI3", "DI2", "DI1"}, {"1", "0", "0", "0", "0", "0", "1", "0", "1"}, true},
        {8, 0x11, {"MODE", "SET", "UP", "DOWN", "SHIFT"}, {"1", "0", "0", "0", "1"}, false},
        {9, 0x22, {"DO6", "DO5", "DO4", "DO3", "DO2", "DO1"}, {"1", "0", "0", "0", "1", "0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Set(4, c.index, c.value);
        const int r = Open(4, c.index, [&](TParaM_PHelper_F& h) {
            auto* p = Page();
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsP406);
            EXPECT_EQ(p->lbP407_Memo->isVisible(), c.memo);
            EXPECT_EQ(p->sgDIO->rowCount(), 2);
            EXPECT_EQ(p->sgDIO->columnCount(), c.names.size());
            EXPECT_EQ(Row(p->sgDIO, 0), c.names);
            EXPECT_EQ(Row(p->sgDIO, 1), c.bits);
            // The grid is made as wide as its columns: for nine of them, nine column widths plus
            // 13.
            EXPECT_EQ(p->sgDIO->width(), (TParaM_Helper_Page_G4_F::DIO_Column_Width + 1) * c.names.size() + 4);
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
}

// The value has 32 bits, but the list decides the number of columns. The first two, DI34 and DI33,
// stand for bits 33 and 32 and must read 0; a shift that wrapped round would show 1 there, as all
// real bits are set.
TEST_F(HelperPageG4, ADIListLongerThan32ShowsZeroBeyondBit31)
{
    dev->DI_Para_List = Named_List("DI", 34);
    Set(4, 7, 0xFFFFFFFF);
    const int r = Open(4, 7, [&](TParaM_PHelper_F& h) {
        const QStringList bits = Row(Page()->sgDIO, 1);
        ASSERT_EQ(bits.size(), 34);
        EXPECT_EQ(bits[0], "0");
        EXPECT_EQ(bits[1], "0");
        EXPECT_EQ(bits.mid(2), QStringList(32, "1"));
        EXPECT_EQ(Row(Page()->sgDIO, 0).first(), "DI34");
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r, mr::Cancel);
}

// Here the position of the choice is the value itself: 3 selects item 3, and clicking item 5 gives
// 5.
TEST_F(HelperPageG4, TheChoicesOfP410GiveTheirPosition)
{
    Set(4, 10, 3);
    const int r = Open(4, 10, [&](TParaM_PHelper_F& h) {
        auto* p = Page();
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP410);
        EXPECT_EQ(p->rgP410->ItemIndex(), 3);
        EXPECT_EQ(h.edVal->text(), "3");
        EXPECT_EQ(p->bbP410->text(), "Donwload");
        as_user::click(p->bbP410);   // does nothing
        EXPECT_EQ(h.edVal->text(), "3");
        as_user::click(p->rgP410->Item(5));
        EXPECT_EQ(h.edVal->text(), "5");
        // The page holds the new number in nValue at once, while the parameter keeps 3 until OK.
        EXPECT_EQ(p->nValue, 5);
        EXPECT_EQ(Value(4, 10), 3);   // the item waits for OK
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    EXPECT_EQ(Value(4, 10), 5);

    // A value without a choice selects none and stays as it is.
    Set(4, 10, 9);
    const int r2 = Open(4, 10, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(Page()->rgP410->ItemIndex(), -1);
        EXPECT_EQ(h.edVal->text(), "9");
        h.done(mr::Cancel);
    });
    EXPECT_EQ(r2, mr::Cancel);
}

TEST_F(HelperPageG4, OtherGroupFourParametersGetThePlainPage)
{
    // None of these three has a sheet, so the window falls back to its empty page.
    for (int index : {6, 11, 50}) {
        SCOPED_TRACE(index);
        const int r = Open(4, index, [&](TParaM_PHelper_F& h) {
            EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
}

TEST_F(HelperPageG4, ShowingAnyOfItsParametersSendsNoRequest)
{
    ASSERT_TRUE(Go_On_Line());
    // Both ends of the alarm range, and every other parameter that has a sheet on this page.
    for (int index : {0, 4, 5, 7, 8, 9, 10}) {
        SCOPED_TRACE(index);
        const int r = Open(4, index, [&](TParaM_PHelper_F& h) {
            // Shows that the page really was on display, so that the count of zero is not owed to
            // the empty page.
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP4);
            h.done(mr::Cancel);
        });
        EXPECT_EQ(r, mr::Cancel);
    }
    EXPECT_EQ(Requests(), 0u);
}

} // namespace test_param_helper_g4
