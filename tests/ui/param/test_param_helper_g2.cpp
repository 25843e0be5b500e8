// The setting helper's group-2 page as the grid opens it: the function, contact, axis and
// terminal of digital inputs and outputs on Vel, Vez and Kip drives, the capture note of
// DI7 with its read of P5.039 on the simulated drive, the note, choice and bit-list
// sheets with their language texts, and the hand-over of the notch parameters.
#include "Helper_Test_Fixture.h"
#include "QString_Print.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_Radio_Group.h"
#include "param/TParaM_Helper_Page_G2_F.h"
#include "param/TParaM_Helper_Page_Notch_F.h"
#include "tests/support/Temp_Dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <filesystem>
#include <fstream>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_g2 {

using namespace helper_test;


namespace {

using Page = TParaM_Helper_Page_G2_F;

// A caption longer than a P2.094 box is wide.
const std::string kLongCaption(130, 'w');

// A user's choice in a list: opened with a click and its entry at the index clicked.
void choose(QComboBox* box, int index)
{
    // A fatal assertion leaves only this helper, not the test that called it, so a list that is
    // too short stops the click here while the caller goes on to its own checks.
    ASSERT_LT(index, box->count());
    EXPECT_TRUE(as_user::choose(box, box->itemText(index)));
    // The entry is picked by its text, so the index is checked as well: two entries with the same
    // text could otherwise end in the wrong row unnoticed.
    EXPECT_EQ(box->currentIndex(), index);
}

// Unsigned decimal, as the edit field shows a U32 parameter: 0xAB000107 becomes "2868904199",
// where a signed conversion would give a negative number.
QString text_of(uint32_t v) { return QString::number(v); }

} // namespace

// Supplies the records, the function tables and the language texts that the tests below count on.
// The table order matters, because the tests click list entries by position.
class HelperG2 : public Helper_Fixture {
protected:
    int Port() const override { return 968; }
    std::vector<Para_Def> Records() const override
    {
        std::vector<Para_Def> defs;
        // The upper limit of 0xFFFFFFFF admits values with bit 31 set, which the tests need to
        // show that the high bits survive an edit.
        for (int i : {10, 16, 18, 65, 94}) defs.push_back({2, i, U32, 0, 0, 0xFFFFFFFFll});
        // P2.030 is signed and limited to -8 to 8, because its choices include negative codes such
        // as -5.
        defs.push_back({2, 30, S16, 0, -8, 8});
        return defs;
    }
    // The model's DI and DO function tables and the language texts of the lists, as the
    // program folder holds them.
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        // An ofstream creates no folders and fails silently without them, so the folder has to
        // exist before the table is written.
        fs::create_directories(prog / "Data/PFDD");
        // The order of the items is the order in the list: DI entry 0 is code 1, entry 1 code 7,
        // entry 2 code 2 and entry 3 code 33 (0x21). Code 2 is given no language text below.
        std::ofstream(prog / "Data/PFDD/PFDD_R12KP.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PFDD><Content>"
               "<DI_TBL><item value=\"1\"/><item value=\"7\"/><item value=\"2\"/><item value=\"33\"/></DI_TBL>"
               "<DO_TBL><item value=\"1\"/><item value=\"3\"/></DO_TBL>"
               "</Content></PFDD>\n";
        // The test's function texts in place of the shipped sections, so that a code
        // without a text stays one; the other sections are added.
        Replace_Language_Sections("SysMessage.ini",
                                  "[Vel_DI_Function]\n1.0=[1] Servo On\n7.0=[7] Capture\n33.0=[33] Home\n"
                                  "[Vel_DO_Function]\n1.0=[1] Ready\n3.0=[3] Zero speed\n");
        // Appending keeps the sections already in the file, and the leading line break starts the
        // new section on its own line. P2_30 has no text for 8, and P2_65 has one for bit 3 alone,
        // so the fallback captions can be checked too.
        std::ofstream(prog / "Language/SysMessage.ini", std::ios::app)
            << "\n[P2_30]\n0.0=[0] Off\n1.0=[1] Forward\n-1.0=[-1] Reverse\n5.0=[5] Five\n-5.0=[-5] Minus five\n"
               "6.0=[6] Six\n-6.0=[-6] Minus six\n-8.0=[-8] Minus eight\n"
               "[P2_65]\nBit3.0=Bit 3 as the language says\n"
               "[P2_94]\nBit2.0="
            << kLongCaption << "\n";
        // The axis selector's items are the language captions'.
        std::ofstream(prog / "Language/Caption.ini", std::ios::app)
            << "\n[ParaSet_F]\ncbP210Axis.2.Cap.0=7: Axis seven\n";
    }
    void Set_Series(int series)
    {
        // The device gets a whole new DEV_INF, so call this before opening the page whose sheets
        // depend on the series.
        DEV_INF inf;
        inf.Set_Dev_ID(3, series, 0);
        dev->SetDevInf(inf);
    }
    // The requests the drive saw that are reads of P5.039 at the station.
    size_t P539_Reads(uint8_t station)
    {
        size_t n = 0;
        // Function 0x03 reads holding registers. The address 0x54E holds the group in its high
        // byte and twice the index in its low byte: 5 and 2 * 39 = 78 = 0x4E. The size is tested
        // first so that a short request is not read past its end.
        for (const sim::Logged_Request& r : drive.requests())
            if (r.station == station && r.function == 0x03 && r.pdu.size() >= 4 && (r.pdu[2] << 8 | r.pdu[3]) == 0x54E)
                ++n;
        return n;
    }
    bool Pane_Has(const std::string& line)
    {
        // A match on part of a line is enough, so a caller can pass just the fixed beginning of a
        // message.
        for (const std::string& l : rec.pane_lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    // The helper is handed a raw pointer to this data set, so the fixture owns it and keeps it
    // alive until the test body has ended.
    std::unique_ptr<CParaM_Worker> kip_ds;
};

TEST_F(HelperG2, ADigitalInputShowsItsFunctionAndContactAndAChangeKeepsTheOtherBits)
{
    // Bits 0-7 hold the function (0x07), bits 8-11 the contact (1), bits 12-15 the axis (0) and
    // bits 16-23 the terminal (0). The 0xAB in bits 24-31 belongs to no control and has to come
    // through unchanged.
    Set(2, 10, 0xAB000107);
    // The lambda works on the window while it is open and has to end it, here with OK; r is the
    // window's result.
    const int r = Open(2, 10, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP210);
        ASSERT_EQ(p->cbP210->count(), 4);
        EXPECT_EQ(p->cbP210->itemText(2), "2");   // a code without its language text
        EXPECT_EQ(p->cbP210->currentText(), "[7] Capture");
        EXPECT_EQ(p->rgP210Z->ItemIndex(), 1);
        EXPECT_EQ(p->rgP210Z->Item(1)->text(), "[1]:a");
        EXPECT_TRUE(p->cbP210Axis->isHidden());
        EXPECT_TRUE(p->grbxPhysicDIO->isHidden());
        EXPECT_TRUE(p->stDI7Mask->isHidden());
        EXPECT_EQ(h.edVal->text(), text_of(0xAB000107));   // showing composes nothing

        // The contact type alone keeps the function and bits 24-31.
        as_user::click(p->rgP210Z->Item(0));
        EXPECT_EQ(h.edVal->text(), text_of(0xAB000007));
        // Entry 3 is code 33, so the low byte goes from 0x07 to 0x21 while the contact cleared by
        // the click before stays 0.
        choose(p->cbP210, 3);
        EXPECT_EQ(h.edVal->text(), text_of(0xAB000021));
        EXPECT_EQ(p->nValue, 0xAB000021);
        EXPECT_EQ(Value(2, 10), 0xAB000107);   // the item waits for OK
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    // OK is what carries the composed value into the data set; up to then it was held in the page
    // and the edit field.
    EXPECT_EQ(Value(2, 10), 0xAB000021);
}

TEST_F(HelperG2, AFunctionWhoseTextHasNoNumberIsAConversionFailure)
{
    Set(2, 10, 0x101);
    Open(2, 10, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->cbP210->currentIndex(), 0);
        // The code comes from the number in brackets at the start of the caption. Entry 2 is the
        // bare "2", so an empty text reaches the conversion, as the quotes in the message show.
        choose(p->cbP210, 2);
        EXPECT_EQ(Last_Message(), "'' is not a valid integer value");
        // The failed conversion ends the change before a value is composed, so the old function
        // and contact both stay.
        EXPECT_EQ(h.edVal->text(), text_of(0x101));
        h.done(mr::Cancel);
    });
    EXPECT_EQ(Value(2, 10), 0x101);
}

TEST_F(HelperG2, AnUnlistedCodeOrContactKeepsItsBits)
{
    Set(2, 10, 0x0563);   // code 0x63 not listed, contact 5 not an item
    Open(2, 10, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        // With no entry selected the page has no function to compose, so it must leave the low
        // byte as it was.
        EXPECT_EQ(p->cbP210->currentIndex(), -1);
        EXPECT_EQ(p->rgP210Z->ItemIndex(), -1);
        // The click replaces contact 5 with 1 and leaves the unlisted 0x63 alone: 0x0563 becomes
        // 0x0163.
        as_user::click(p->rgP210Z->Item(1));
        EXPECT_EQ(h.edVal->text(), text_of(0x0163));
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, TheAxisSelectorOfAVezDriveStartsWithoutAChoiceAndKeepsTheAxisUntilChosen)
{
    Set_Series(6);
    // Axis 3 stands in bits 12-15, with contact 1 and function 7 below it.
    Set(2, 10, 0x3107);
    Open(2, 10, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->cbP210Axis->isHidden());
        EXPECT_FALSE(p->stP210Axis->isHidden());
        // The selector stays empty although the value holds axis 3, so composing has to take the
        // axis from the old value: clearing the contact gives 0x3007, not 0x0007.
        EXPECT_EQ(p->cbP210Axis->currentIndex(), -1);
        as_user::click(p->rgP210Z->Item(0));
        EXPECT_EQ(h.edVal->text(), text_of(0x3007));
        EXPECT_EQ(p->cbP210Axis->itemText(1), "1: Axis 1");
        EXPECT_EQ(p->cbP210Axis->itemText(2), "7: Axis seven");
        // The number that leads the caption goes into bits 12-15, not the list position: entry 2
        // reads "7: Axis seven" and gives 0x7007 rather than 0x2007.
        choose(p->cbP210Axis, 2);
        EXPECT_EQ(h.edVal->text(), text_of(0x7007));
        h.done(mr::Cancel);
    });
    // The next showing starts without a choice again.
    Set(2, 10, 0x1107);
    Open(2, 10, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        EXPECT_EQ(p->cbP210Axis->currentIndex(), -1);
        as_user::click(p->rgP210Z->Item(0));
        EXPECT_EQ(h.edVal->text(), text_of(0x1007));
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, ADigitalOutputListsTheOutputFunctionsAndNeverReadsTheCaptureState)
{
    // The drive must be on line, with the flag and P5.039 set as for a visible note. Otherwise the
    // absence of requests would not show that the output is what keeps the page from reading.
    ASSERT_TRUE(Go_On_Line());
    dev->FW_DI7_CAP_ITEM_ONLY = true;
    Set_Drive(5, 39, 1);
    Set(2, 18, 0x103);
    Open(2, 18, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->cbP210->count(), 2);
        EXPECT_EQ(p->cbP210->currentText(), "[3] Zero speed");
        EXPECT_TRUE(p->stDI7Mask->isHidden());
        choose(p->cbP210, 0);
        EXPECT_EQ(h.edVal->text(), text_of(0x101));
        h.done(mr::Cancel);
    });
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(HelperG2, DI7ReadsTheCaptureStateOnceAtTheShownStation)
{
    // One row per condition of the capture note. The note needs the flag, P2.016 and a successful
    // read of 1. The column reads counts as zero or not zero, because the checks compare it with 0
    // alone.
    struct Case {
        const char* name;
        bool flag;
        int index;
        int32_t p539;
        bool refuse;
        bool note;
        size_t reads;
    } cases[] = {
        {"capture on", true, 16, 1, false, true, 1},
        {"capture off", true, 16, 2, false, false, 1},
        {"another input", true, 10, 1, false, false, 0},
        {"a model without the flag", false, 16, 1, false, false, 0},
        {"a refused read", true, 16, 1, true, false, 1},
    };
    ASSERT_TRUE(Go_On_Line());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev->FW_DI7_CAP_ITEM_ONLY = c.flag;
        Set_Drive(5, 39, c.p539);
        {
            // The refusals are changed under the drive's lock, and the block releases it before
            // the page opens and needs an answer. Clearing first removes a refusal left by an
            // earlier row.
            std::lock_guard lk(drive.lock());
            missing.refusals.clear();
            if (c.refuse) missing.refuse(-1, 5, 39, sim::Sim_Missing::Read);
        }
        // Pane and log start empty for each row; otherwise a message or request from the row
        // before would count for this one.
        rec.pane.clear();
        drive.clear_log();
        Open(2, c.index, [&](TParaM_PHelper_F& h) {
            Page* p = Page_Of<Page>(2);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->stDI7Mask->isHidden(), !c.note);
            if (c.note) {
                EXPECT_EQ(p->stDI7Mask->height(), 200);
            }
            h.done(mr::Cancel);
        });
        EXPECT_EQ(Requests() > 0, c.reads > 0);
        EXPECT_EQ(P539_Reads(kStation) > 0, c.reads > 0);
        EXPECT_EQ(P539_Reads(kStation), Requests());   // nothing else was asked
        // The failure line with the device's last error has to appear for the refused read and be
        // absent from the other rows.
        EXPECT_EQ(Pane_Has("Reading P5-39 status failed! :" + dev->Get_Last_Error()), c.refuse);
    }
}

TEST_F(HelperG2, DI7OfAKipAxisIsReadAtTheAxisStationAndItsTerminalListFollowsTheInputs)
{
    ASSERT_TRUE(Go_On_Line());
    Set_Series(18);
    dev->FW_DI7_CAP_ITEM_ONLY = true;
    Set_Drive(5, 39, 1);
    // The data set's unit of the axis at station 3, as on a modular drive.
    kip_ds = Make_Set(Records(), kStation);
    // Terminal 3 in bits 16-23, contact 1 and function 7.
    kip_ds->ModuleList.front()->Get_Para_By_GPID(2, 16)->Set_Value(int32_t(0x30107));
    drive.clear_log();
    // The handler has to be in place before Open_Helper, which does not return until the window is
    // closed.
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) {
        auto& h = static_cast<TParaM_PHelper_F&>(d);
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->stDI7Mask->isHidden());
        EXPECT_FALSE(p->grbxPhysicDIO->isHidden());
        EXPECT_FALSE(p->cbxDIO_DC->isEnabled());
        EXPECT_EQ(p->cbxDIO_DC->currentText(), "CM");
        // "N/A" plus 48 inputs make 49 entries, so the list position equals the terminal number
        // and terminal 3 is entry 3.
        ASSERT_EQ(p->cbxDIO_BA->count(), 49);
        EXPECT_EQ(p->cbxDIO_BA->itemText(0), "N/A");
        EXPECT_EQ(p->cbxDIO_BA->itemText(48), "DI-48 in CN1");
        EXPECT_EQ(p->cbxDIO_BA->currentIndex(), 3);
        // Terminal 48 is 0x30, so bits 16-23 change from 0x03 to 0x30 and 0x30107 becomes
        // 0x300107.
        choose(p->cbxDIO_BA, 48);
        EXPECT_EQ(h.edVal->text(), text_of(0x300107));
        // "N/A" is terminal 0: it clears bits 16-23 and leaves 0x107.
        choose(p->cbxDIO_BA, 0);
        EXPECT_EQ(h.edVal->text(), text_of(0x107));
        h.done(mr::Cancel);
    });
    // The helper has to be given the axis's data set before it opens, since the value shown comes
    // from there and not from the fixture's own set.
    helper->Set_Worker(kip_ds.get());
    EXPECT_EQ(helper->Open_Helper(dev, kStation, 2, 16), mr::Cancel);
    EXPECT_GE(P539_Reads(kStation), 1u);
    // Every request was a read of P5.039 at the axis station, so the page asked no other station
    // and no other parameter.
    EXPECT_EQ(P539_Reads(kStation), Requests());
    EXPECT_FALSE(Pane_Has("Reading P5-39 status failed!"));
}

TEST_F(HelperG2, AKipOutputOffersTheOutputTerminals)
{
    Set_Series(18);
    Set(2, 18, 0x10101);
    Open(2, 18, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->grbxPhysicDIO->isHidden());
        // A drive without its hardware configuration has no output terminals: a terminal
        // the list cannot show keeps its bits.
        EXPECT_EQ(p->cbxDIO_BA->count(), 1 + dev->HWC_Get_Max_DO_Count());
        // The contact is cleared while terminal 1 stays in bits 16-23: 0x10101 becomes 0x10001.
        as_user::click(p->rgP210Z->Item(0));
        EXPECT_EQ(h.edVal->text(), text_of(0x10001));
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, TheNoteSheetShowsItsTextExceptForP2049)
{
    for (int index : {25, 26, 28, 49}) {
        SCOPED_TRACE(index);
        // A start value other than 0 makes the typed 0 a real change that can be seen in the data
        // set after OK.
        Set(2, index, 12);
        const int r = Open(2, index, [&](TParaM_PHelper_F& h) {
            Page* p = Page_Of<Page>(2);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(h.pcPages->currentWidget(), h.tabPageP2);
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsNone);
            EXPECT_EQ(p->sstDes->text(), "Set 0 to disable this function.");
            // P2.049 uses the same sheet and the text is set there too, but the label is hidden.
            EXPECT_EQ(p->sstDes->isHidden(), index == 49);
            EXPECT_TRUE(h.edVal->isEnabled());
            EXPECT_FALSE(h.edVal->isReadOnly());
            as_user::type_into(h.edVal, "0");
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(2, index), 0);
    }
}

TEST_F(HelperG2, P2027ShowsItsDigitsAndKeepsTheOtherBits)
{
    // Bits 0-3 hold digit X (3) and bits 4-7 digit Y (1). The 0x0F above them has no control and
    // must be kept.
    Set(2, 27, 0x0F13);
    Open(2, 27, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP227);
        EXPECT_EQ(p->cbP227X->count(), 9);
        EXPECT_EQ(p->cbP227X->currentIndex(), 3);
        EXPECT_EQ(p->rgP227Y->ItemIndex(), 1);
        // Digit X takes the list position, so entry 8 turns 0x0F13 into 0x0F18; the click on Y
        // then clears bits 4-7 and gives 0x0F08.
        choose(p->cbP227X, 8);
        EXPECT_EQ(h.edVal->text(), text_of(0x0F18));
        as_user::click(p->rgP227Y->Item(0));
        EXPECT_EQ(h.edVal->text(), text_of(0x0F08));
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(Value(2, 27), 0x0F08);
}

TEST_F(HelperG2, P2030OffersNineChoicesAndTheChosenOneIsTheWholeValue)
{
    Set(2, 30, 1);
    const int r = Open(2, 30, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP232);
        EXPECT_FALSE(p->rgP230->isHidden());
        // These controls share the sheet with rgP230, so each parameter has to hide the ones that
        // belong to the others.
        for (QWidget* w : {static_cast<QWidget*>(p->rgP232XVel), static_cast<QWidget*>(p->rgP250X),
                           static_cast<QWidget*>(p->rgP232X), static_cast<QWidget*>(p->rgP233X),
                           static_cast<QWidget*>(p->cbP249)})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        ASSERT_EQ(p->rgP230->Count(), 9);
        // The group starts without a choice although the value is 1 and "[1] Forward" is among the
        // texts.
        EXPECT_EQ(p->rgP230->ItemIndex(), -1);
        EXPECT_EQ(p->rgP230->Item(7)->text(), "8");   // no language text: the default
        // The default caption "8" has no number in brackets, so the choice fails to convert and
        // the edit field keeps "1".
        as_user::click(p->rgP230->Item(7));
        EXPECT_EQ(Last_Message(), "'' is not a valid integer value");
        EXPECT_EQ(h.edVal->text(), "1");
        // The value is the number in the caption, -5, and not the item's position 4.
        as_user::click(p->rgP230->Item(4));
        EXPECT_EQ(h.edVal->text(), "-5");
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(r, mr::Ok);
    // Read back as a signed number, as the record is S16 and the stored value is negative.
    EXPECT_EQ(Item(2, 30)->Get_Value_Int(), -5);
}

TEST_F(HelperG2, P2032AndP2050ChooseTheWholeValueAndP2033ShowsNoGroup)
{
    // The group is a pointer to a member, so a row can name its control before any page exists; it
    // is resolved on the open page below.
    struct Case {
        int index;
        int64_t value;
        Vcl_Radio_Group* Page::*group;
        int shown_item;
        int click;
    } cases[] = {
        {32, 3, &Page::rgP232XVel, 3, 1},
        {32, 0x103, &Page::rgP232XVel, -1, 4},   // a value beyond the items: none chosen
        {50, 1, &Page::rgP250X, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Set(2, c.index, c.value);
        Open(2, c.index, [&](TParaM_PHelper_F& h) {
            Page* p = Page_Of<Page>(2);
            ASSERT_NE(p, nullptr);
            Vcl_Radio_Group* g = p->*c.group;
            EXPECT_FALSE(g->isHidden());
            EXPECT_TRUE(p->rgP230->isHidden());
            EXPECT_EQ(g->ItemIndex(), c.shown_item);
            EXPECT_EQ(h.edVal->text(), QString::number(c.value));
            as_user::click(g->Item(c.click));
            // The position replaces the whole value and is not merged into it: item 4 on 0x103
            // gives 4, not 0x104.
            EXPECT_EQ(h.edVal->text(), QString::number(c.click));
            h.done(mr::Cancel);
        });
    }
    Open(2, 33, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP232);
        for (QWidget* w : {static_cast<QWidget*>(p->rgP230), static_cast<QWidget*>(p->rgP232XVel),
                           static_cast<QWidget*>(p->rgP250X)})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, TheInformationSheetFollowsTheParameterAndTheSeries)
{
    struct Case {
        int series;
        int index;
        bool stiffness, sensitivity;
    } cases[] = {
        {7, 31, false, false},   // Vel
        {11, 31, false, false},  // Wik
        {4, 31, true, false},    // Tav
        {4, 48, false, true},
    };
    for (const Case& c : cases) {
        // Joins series and index into one number for the failure trace: series 4 with P2.048 gives
        // 448.
        SCOPED_TRACE(c.series * 100 + c.index);
        Set_Series(c.series);
        const int r = Open(2, c.index, [&](TParaM_PHelper_F& h) {
            Page* p = Page_Of<Page>(2);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsJustInf);
            EXPECT_EQ(!p->lbP231->isHidden(), c.stiffness);
            EXPECT_EQ(!p->stP248->isHidden(), c.sensitivity);
            // The stiffness list is filled with its four entries even where it is hidden.
            EXPECT_EQ(p->lbP231->count(), 4);
            // This sheet composes no value, so the new one is typed into the edit field.
            as_user::type_into(h.edVal, "7");
            as_user::click(h.bbOK);
        });
        EXPECT_EQ(r, mr::Ok);
        EXPECT_EQ(Value(2, c.index), 7);
    }
}

TEST_F(HelperG2, P2065ChecksABoxPerBitAndAChangeKeepsTheHighWord)
{
    // Bits 0 and 15 are set in the low word, the first and last box. The high word 0x1234 has no
    // boxes and must survive.
    Set(2, 65, 0x12348001);
    for (int round = 0; round < 2; ++round) {   // the boxes are made again at every showing
        SCOPED_TRACE(round);
        Open(2, 65, [&](TParaM_PHelper_F& h) {
            Page* p = Page_Of<Page>(2);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsP265);
            ASSERT_EQ(p->P265_Boxes.size(), 16);
            // The page is kept between openings, so a count of 16 in the second round shows that
            // the boxes of the first are gone and have not piled up.
            EXPECT_EQ(p->tsP265->findChildren<QCheckBox*>().size(), 16);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(p->P265_Boxes[i]->isChecked(), i == 0 || i == 15) << i;
            EXPECT_EQ(p->P265_Boxes[3]->text(), "Bit 3 as the language says");
            EXPECT_EQ(p->P265_Boxes[4]->text(), "Bit4");
            EXPECT_EQ(p->P265_Boxes[2]->geometry(), QRect(2, 43, 600, 17));
            EXPECT_EQ(h.edVal->text(), text_of(0x12348001));
            // Get_P265_Value gathers the boxes alone, hence 0x8001 without the high word; the edit
            // field shows the two joined.
            EXPECT_EQ(p->Get_P265_Value(), 0x8001);
            as_user::click(p->P265_Boxes[0]);
            EXPECT_EQ(h.edVal->text(), text_of(0x12348000));
            EXPECT_EQ(p->Get_P265_Value(), 0x8000);
            h.done(mr::Cancel);
        });
    }
}

TEST_F(HelperG2, P2094WrapsACaptionWiderThanItsBoxAndTellsThePane)
{
    Set(2, 94, 0x4);
    Open(2, 94, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP294);
        ASSERT_EQ(p->P294_Boxes.size(), 16);
        EXPECT_TRUE(p->P294_Boxes[2]->isChecked());
        EXPECT_EQ(p->P294_Boxes[2]->text().toStdString(), kLongCaption);
        EXPECT_EQ(p->P294_Boxes[1]->geometry(), QRect(2, 19, 600, 17));
        EXPECT_EQ(p->P294_Boxes[2]->geometry(), QRect(2, 38, 600, 22));
        // Each box starts 2 pixels below the end of the one before: 19 + 17 + 2 = 38 for box 2.
        // That box is 22 high instead of 17, so box 3 starts at 38 + 22 + 2 = 62.
        EXPECT_EQ(p->P294_Boxes[3]->geometry(), QRect(2, 62, 600, 17));
        EXPECT_EQ(p->P294_Boxes[2]->parentWidget(), p->ScrollBox1->widget());
        // Box 5 adds 0x20 to the 0x04 already set, which gives 0x24.
        as_user::click(p->P294_Boxes[5]);
        EXPECT_EQ(h.edVal->text(), text_of(0x24));
        h.done(mr::Cancel);
    });
    // The caption's width is estimated at 8 pixels a character, so 130 characters make 1040, more
    // than the 600 pixels of the box.
    EXPECT_TRUE(Pane_Has("nStrCap.Length()=130, nStrCap.Length()*8=1040"));
}

TEST_F(HelperG2, P2066AndP2070ShowTheirBitsAndAClickKeepsTheOthers)
{
    // Bits 0, 2, 6 and 12 are set. The groups stand for bits 2, 4, 5, 6, 9 and 12 and show 1, 0,
    // 0, 1, 0 and 1.
    Set(2, 66, 0x1045);
    Open(2, 66, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP266);
        const std::pair<Vcl_Radio_Group*, int> groups[] = {{p->rgP266Bit2, 1}, {p->rgP266Bit4, 0},
                                                           {p->rgP266Bit5, 0}, {p->rgP266Bit6, 1},
                                                           {p->rgP266Bit9, 0}, {p->rgP266Bit12, 1}};
        for (auto [g, item] : groups) EXPECT_EQ(g->ItemIndex(), item) << g->objectName().toStdString();
        EXPECT_EQ(h.edVal->text(), text_of(0x1045));
        as_user::click(p->rgP266Bit2->Item(1));
        EXPECT_EQ(h.edVal->text(), text_of(0x1045));   // bit 0 has no group and survives
        // Bit 9 is 0x200, so 0x1045 becomes 0x1245 with the other bits as they were.
        as_user::click(p->rgP266Bit9->Item(1));
        EXPECT_EQ(h.edVal->text(), text_of(0x1245));
        as_user::click(h.bbOK);
    });
    EXPECT_EQ(Value(2, 66), 0x1245);

    // 0xF5 has bits 0 and 2 set and bit 1 clear. Setting bit 1 gives 0xF7, and bits 4-7, which
    // have no group here, stay.
    Set(2, 70, 0xF5);
    Open(2, 70, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        EXPECT_EQ(p->pcPages->currentWidget(), p->tsP270);
        EXPECT_EQ(p->rgP270Bit0->ItemIndex(), 1);
        EXPECT_EQ(p->rgP270Bit1->ItemIndex(), 0);
        EXPECT_EQ(p->rgP270Bit2->ItemIndex(), 1);
        as_user::click(p->rgP270Bit1->Item(1));
        EXPECT_EQ(h.edVal->text(), text_of(0xF7));
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, EachParameterGetsItsPageStateAndAMissingOneFails)
{
    Set(2, 59, 9);
    Open(2, 59, [&](TParaM_PHelper_F& h) {
        EXPECT_EQ(h.pcPages->currentWidget(), h.tsNone);
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        // State 1 is a sheet of the page's own, 3 the notch page, and 2 a parameter without a
        // sheet, such as P2.059, for which the window shows its empty page.
        const std::pair<int, int32_t> states[] = {{10, 1}, {18, 1}, {25, 1}, {27, 1}, {30, 1}, {31, 1},
                                                  {65, 1}, {66, 1}, {70, 1}, {94, 1}, {24, 3}, {59, 2}};
        for (auto [index, state] : states) {
            EXPECT_EQ(p->Show_Para_Page(0, 2, index), state) << index;
            // bUpdating has to be back at 0 after each call, and the failing call below is held to
            // the same rule.
            EXPECT_EQ(p->bUpdating, 0) << index;
        }
        // No unit at the station: the page fails with the reason.
        p->sErrText.clear();
        EXPECT_EQ(p->Show_Para_Page(9, 2, 10), -1);
        EXPECT_EQ(p->sErrText, "The linked objects are not ready!");
        EXPECT_EQ(p->bUpdating, 0);
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, OpeningAPageOtherThanDI7ReadsNothingFromTheDrive)
{
    ASSERT_TRUE(Go_On_Line());
    // With the flag set, P2.016 in the list would read P5.039, so it is off to let one expectation
    // of zero requests hold for all indexes.
    dev->FW_DI7_CAP_ITEM_ONLY = false;
    for (int index : {10, 16, 18, 23, 25, 27, 30, 31, 32, 44, 48, 49, 50, 59, 65, 66, 70, 94, 99}) {
        SCOPED_TRACE(index);
        Open(2, index, [&](TParaM_PHelper_F& h) { h.done(mr::Cancel); });
        EXPECT_EQ(Requests(), 0u);
    }
}

TEST_F(HelperG2, TheNotchParametersAreHandedToOneNotchPage)
{
    // Kept outside the loop so that the page made at the first opening can be compared with the
    // one found at the later openings.
    TParaM_Helper_Page_Notch_F* first = nullptr;
    for (int index : {23, 44, 103}) {
        SCOPED_TRACE(index);
        Open(2, index, [&](TParaM_PHelper_F& h) {
            Page* p = Page_Of<Page>(2);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->pcPages->currentWidget(), p->tsNotch);
            // Update mode 2 marks the notch sheet, and the window passes it on through
            // Get_Page_Value.
            EXPECT_EQ(p->nUpdateMode, 2);
            EXPECT_EQ(h.Get_Page_Value(), 2);
            EXPECT_EQ(h.height(), 600);
            ASSERT_NE(p->pNotchPage, nullptr);
            if (!first) first = p->pNotchPage;
            EXPECT_EQ(p->pNotchPage, first);
            EXPECT_EQ(p->pNotchPage->parentWidget(), p->palNotch);
            // The notch page outlives a single opening, so its host has to be the window that is
            // open now.
            EXPECT_EQ(p->pNotchPage->pHost, &h);
            EXPECT_FALSE(p->pNotchPage->isHidden());
            // Showing the parameter again within the same opening returns state 3 and reuses the
            // existing page.
            EXPECT_EQ(p->Show_Para_Page(0, 2, index), 3);
            EXPECT_EQ(p->pNotchPage, first);
            h.done(mr::Cancel);
        });
    }
    EXPECT_EQ(Page_Of<Page>(2)->palNotch->findChildren<TParaM_Helper_Page_Notch_F*>().size(), 1);
    // Another parameter shows its own sheet in update mode 0 again.
    Open(2, 27, [&](TParaM_PHelper_F& h) {
        // Mode 2 from the notch sheet must not linger, or the window would treat P2.027 as a notch
        // set.
        EXPECT_EQ(h.Get_Page_Value(), 0);
        h.done(mr::Cancel);
    });
}

TEST_F(HelperG2, WritingTheNotchSetOffLineIsRefusedWithoutARequest)
{
    Open(2, 45, [&](TParaM_PHelper_F& h) {
        Page* p = Page_Of<Page>(2);
        ASSERT_NE(p, nullptr);
        rec.messages.clear();
        // The third argument asks for a write to the drive. This test has not gone on line, so the
        // call fails with a message before any request is sent.
        EXPECT_FALSE(p->Update_Notch_Values(0, dev, true));
        EXPECT_EQ(rec.messages, std::vector<std::string>{"It's offline!"});
        // The window's "Write To Servo" path gives the same refusal.
        rec.messages.clear();
        EXPECT_FALSE(h.Apply_Value(true));
        EXPECT_EQ(rec.messages, std::vector<std::string>{"It's offline!"});
        h.done(mr::Cancel);
    });
    EXPECT_EQ(Requests(), 0u);
    // Without the write flag the notch page applies its set to the data set off-line.
    rec.messages.clear();
    EXPECT_EQ(Open(2, 45, [&](TParaM_PHelper_F& h) { as_user::click(h.bbOK); }), mr::Ok);
    EXPECT_EQ(helper->Get_Page_Value(), 2);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}

TEST_F(HelperG2, ThePageWithoutANotchPageUpdatesNothing)
{
    // This page has shown no parameter, so it has no notch page yet.
    Page page(nullptr);
    EXPECT_FALSE(page.Update_Notch_Values(0, dev, false));
    // Even with the write flag there is no "It's offline!" message, so the missing notch page ends
    // the call before the connection is looked at.
    EXPECT_FALSE(page.Update_Notch_Values(0, dev, true));
    EXPECT_TRUE(rec.messages.empty());
}

} // namespace test_param_helper_g2
