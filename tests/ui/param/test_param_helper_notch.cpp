// The notch-filter page standing alone in a sheet, as the group-2 page docks it: filled
// from the device's data set for the model's notch layout, its "Manual" boxes opening the
// notches' edits, and applied to the data set or, on line, to the simulated drive (one
// write per shown edit, then P2.047), refused whole when an edit is refused or the drive
// is off line. Its help follows the mouse through the helper window.
#include "Helper_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/Vcl_Radio_Group.h"
#include "app/Help_Service.h"
#include "device/Help_Docs.h"
#include "param/TParaM_Helper_Page_Notch_F.h"
#include "tests/support/Set_Holder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>

#include <algorithm>
#include <memory>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_helper_notch {

using namespace helper_test;

namespace {

// The group-2 indices of every notch edit, notch by notch: frequency, depth, width.
const int kNotchParas[5][3] = {{23, 24, 95}, {43, 44, 96}, {45, 46, 97}, {98, 99, 100}, {101, 102, 103}};

std::vector<std::pair<int, int>> Group2(std::initializer_list<int> indices)
{
    std::vector<std::pair<int, int>> out;
    for (int i : indices) out.emplace_back(2, i);
    return out;
}

// The layout word gives notch 1 a "Manual" box.
bool Layout_Has_Box(int word) { return ((word >> 4) & 0xF) >= 1; }

// A line of the message pane (after its time stamp) holds the text.
bool Has_Line(const std::vector<std::string>& pane, const std::string& text)
{
    return std::any_of(pane.begin(), pane.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

} // namespace

class HelperNotch : public Helper_Fixture {
protected:
    int Port() const override { return 972; }
    // P2.023 takes 50 ~ 5000 Hz and P2.024 0 ~ 40 dB; every other notch parameter and
    // P2.047 the unsigned 16-bit span.
    std::vector<Para_Def> Records() const override
    {
        return {{2, 23, U16, 0, 50, 5000, 1000}, {2, 24, U16, 0, 0, 40, 0}, {2, 47, U16 | HEX, 0, 0, 65535, 0}};
    }
    void SetUp() override
    {
        Helper_Fixture::SetUp();
        if (HasFatalFailure()) return;
        sheet = std::make_unique<QWidget>();
        sheet->resize(560, 900);
        page = new TParaM_Helper_Page_Notch_F(sheet.get());
        // Every notch parameter and P2.047 with a value of its own, in the data set and on
        // the drive alike.
        for (const auto& n : kNotchParas)
            for (int i = 0; i < 3; ++i) {
                const int v = n[i] == 24 ? 12 : 100 + n[i];
                Set(2, n[i], v);
                Set_Drive(2, n[i], v);
            }
        Set(2, 47, 0);
        Set_Drive(2, 47, 0);
    }
    void TearDown() override
    {
        sheet.reset();
        Helper_Fixture::TearDown();
    }
    void Layout(int word, bool u_support = false)
    {
        dev->Spec_Tune.Notch_Size = word;
        dev->Spec_Tune.P2_47_U_Support = u_support;
    }
    QLineEdit* Edit(int index) { return page->Edit_Of(index); }
    // The page on the screen, where the person works it.
    void Show_Sheet()
    {
        if (sheet->isVisible()) return;
        sheet->show();
        ASSERT_TRUE(as_user::wait_until([&] { return sheet->isVisible(); }));
    }
    // A notch's "Manual" box ticked or cleared, an edit typed and a button clicked, as a
    // person does.
    void Tick(int k, bool on = true)
    {
        Show_Sheet();
        EXPECT_TRUE(as_user::tick(Notch(k).cbNotchFilter, on));
    }
    // An edit of a notch whose "Manual" box is clear opens with that box first.
    void Type(int index, const QString& text)
    {
        Show_Sheet();
        for (int k = 1; k <= 5; ++k)
            for (int i : kNotchParas[k - 1])
                if (i == index && !Edit(index)->isEnabled() && !Notch(k).cbNotchFilter->isHidden() &&
                    !Notch(k).cbNotchFilter->isChecked())
                    Tick(k);
        ASSERT_TRUE(as_user::scroll_into_view(Edit(index)));
        EXPECT_TRUE(as_user::type_into(Edit(index), text));
    }
    void Click(QAbstractButton* b)
    {
        Show_Sheet();
        EXPECT_TRUE(as_user::click(b));
    }
    TParaM_Helper_Page_Notch_F::Notch_Controls& Notch(int k) { return page->Notches[size_t(k - 1)]; }

    std::unique_ptr<QWidget> sheet;
    TParaM_Helper_Page_Notch_F* page = nullptr;
};

TEST_F(HelperNotch, TheFormHasItsNamedControlsAndItsReadWritePanelStaysHidden)
{
    EXPECT_EQ(page->objectName(), "NotchFilter_F");
    EXPECT_EQ(page->windowTitle(), "Notch Settings");
    EXPECT_TRUE(page->palHead->isHidden());
    EXPECT_TRUE(page->Panel1->isHidden());
    EXPECT_EQ(page->btnRead->text(), "read");
    EXPECT_EQ(page->btnWrite->text(), "write");
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const QString n = QString::number(k);
        auto* pal = page->findChild<QWidget*>("palN" + n);
        ASSERT_NE(pal, nullptr);
        auto* shape = page->findChild<Highlight_Shape*>("shpNotchFilter" + n);
        auto* box = page->findChild<QGroupBox*>("gbxNotchFilter" + n);
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(box, nullptr);
        // The frame comes before the group box in the panel; both are the panel's.
        EXPECT_EQ(shape->parentWidget(), pal);
        EXPECT_EQ(box->parentWidget(), pal);
        EXPECT_LT(pal->children().indexOf(shape), pal->children().indexOf(box));
        EXPECT_TRUE(shape->isHidden());
        EXPECT_EQ(box->title(), "Notch Filter " + n);
        auto* manual = page->findChild<QCheckBox*>("cbNotchFilter" + n);
        ASSERT_NE(manual, nullptr);
        EXPECT_EQ(manual->text(), "Manual");
        EXPECT_EQ(manual->parentWidget(), box);
        // The edits as designed: disabled, their own name as text, in the box's order.
        QStringList names;
        for (QObject* c : box->children())
            if (auto* e = qobject_cast<QLineEdit*>(c)) {
                names << e->objectName();
                EXPECT_FALSE(e->isEnabled());
                EXPECT_EQ(e->text(), e->objectName());
            }
        const auto& p = kNotchParas[k - 1];
        auto name = [](int i) { return QString("edP2_%1").arg(i, 3, 10, QChar('0')); };
        const QStringList expected = k == 1 ? QStringList{name(p[2]), name(p[0]), name(p[1])}
                                            : QStringList{name(p[0]), name(p[1]), name(p[2])};
        EXPECT_EQ(names, expected);
        auto label = [&](int i) { return page->findChild<QLabel*>(QString("lbP2_%1").arg(i, 3, 10, QChar('0'))); };
        ASSERT_NE(label(p[0]), nullptr);
        EXPECT_EQ(label(p[0])->text(), QString("P2.%1 Notch Frequency").arg(p[0], 3, 10, QChar('0')));
        EXPECT_EQ(label(p[1])->text(), QString("P2.%1 Notch Depth").arg(p[1], 3, 10, QChar('0')));
        EXPECT_EQ(label(p[2])->text(), QString("P2.%1 Notch Width").arg(p[2], 3, 10, QChar('0')));
        auto* mark = page->findChild<QLabel*>(QString("lbP2_%1_modify").arg(p[0], 3, 10, QChar('0')));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->text(), "*");
    }
    ASSERT_EQ(page->ragrpP247_X->Count(), 3);
    EXPECT_EQ(page->ragrpP247_X->title(), "P2.047.X :  auto resonance suppression function");
    EXPECT_EQ(page->ragrpP247_X->Item(1)->text(), "[1] :  auto resonance suppression mode 1;");
    ASSERT_EQ(page->ragrpP247_U->Count(), 3);
    EXPECT_EQ(page->ragrpP247_U->Item(1)->text(), "[1] : Reserved");
    EXPECT_EQ(page->Show_Notch_Paras(nullptr, 0), false);
    EXPECT_EQ(page->Update_Notch_Paras(nullptr, 0, false), false);
}

TEST_F(HelperNotch, AFullLayoutShowsEveryNotchWithItsManualBitsAndValues)
{
    Layout(0x555);
    Set(2, 47, 0x0E62);   // X 2, notches 2 and 3 by hand (bits 5, 6), bits 9-11 set
    Set(2, 43, 1234, true);
    Set(2, 97, 77, true);
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    const bool manual[5] = {false, true, true, false, false};
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(Notch(k).palN->isHidden());
        EXPECT_FALSE(Notch(k).cbNotchFilter->isHidden());
        EXPECT_EQ(Notch(k).cbNotchFilter->isChecked(), manual[k - 1]);
        for (int s = 0; s < 3; ++s) {
            QLineEdit* e = Edit(kNotchParas[k - 1][s]);
            EXPECT_FALSE(e->isHidden());
            EXPECT_EQ(e->isEnabled(), manual[k - 1]) << e->objectName().toStdString();
        }
    }
    EXPECT_EQ(Edit(23)->text(), "123");
    EXPECT_EQ(Edit(24)->text(), "12");
    EXPECT_EQ(Edit(43)->text(), "1234");
    EXPECT_EQ(Edit(103)->text(), "203");
    EXPECT_TRUE(page->findChild<QLabel*>("lbP2_043_modify")->isVisibleTo(page));
    EXPECT_TRUE(page->findChild<QLabel*>("lbP2_097_modify")->isVisibleTo(page));
    EXPECT_FALSE(page->findChild<QLabel*>("lbP2_023_modify")->isVisibleTo(page));
    EXPECT_EQ(page->ragrpP247_X->ItemIndex(), 2);
    // The model has no U digit: its group is hidden.
    EXPECT_TRUE(page->ragrpP247_U->isHidden());
    // Opening the page fills it from the data set alone.
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(HelperNotch, ThreeNotchesWithoutChoiceShowNoBoxesNoWidthsAndOpenEdits)
{
    Layout(3);
    Set(2, 47, 0x0101);   // notch 5's bit set, X 1
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Notch(k).palN->isHidden(), k > 3);
        EXPECT_TRUE(Notch(k).cbNotchFilter->isHidden());
        EXPECT_EQ(Notch(k).cbNotchFilter->isChecked(), k == 1);
        EXPECT_TRUE(Edit(kNotchParas[k - 1][0])->isEnabled());
        EXPECT_TRUE(Edit(kNotchParas[k - 1][2])->isHidden());
        EXPECT_TRUE(page->findChild<QLabel*>(QString("lbP2_%1").arg(kNotchParas[k - 1][2], 3, 10, QChar('0')))->isHidden());
    }
    EXPECT_EQ(Edit(45)->text(), "145");
    // Never filled: the design text, no valid value.
    EXPECT_EQ(Edit(98)->text(), "edP2_098");
    EXPECT_EQ(Edit(95)->text(), "edP2_095");
}

TEST_F(HelperNotch, ALayoutWithFewerBoxesAndWidthsThanNotchesShowsEachToItsCount)
{
    Layout(0x214);   // four notches, one "Manual" box, two widths
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Notch(k).palN->isHidden(), k > 4);
        EXPECT_EQ(Notch(k).cbNotchFilter->isHidden(), k > 1);
        EXPECT_EQ(Edit(kNotchParas[k - 1][2])->isHidden(), k > 2);
    }
    // A second showing with another layout shows again what the first hid.
    Layout(0x555);
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    for (int k = 1; k <= 5; ++k) {
        EXPECT_FALSE(Notch(k).palN->isHidden()) << k;
        EXPECT_FALSE(Notch(k).cbNotchFilter->isHidden()) << k;
        EXPECT_FALSE(Edit(kNotchParas[k - 1][2])->isHidden()) << k;
    }
}

TEST_F(HelperNotch, CheckingManualOnNotchThreeOpensExactlyItsEditsAndMovesTheHighlight)
{
    Layout(0x555);
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    Tick(1);
    EXPECT_FALSE(Notch(1).shpNotchFilter->isHidden());
    Tick(3);
    EXPECT_TRUE(Notch(1).shpNotchFilter->isHidden());
    EXPECT_FALSE(Notch(3).shpNotchFilter->isHidden());
    EXPECT_EQ(page->pSelected_GroupBox, Notch(3).gbxNotchFilter);
    for (int k = 1; k <= 5; ++k)
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(Edit(kNotchParas[k - 1][s])->isEnabled(), k == 1 || k == 3) << k << "/" << s;
    Tick(3, false);
    for (int s = 0; s < 3; ++s) EXPECT_FALSE(Edit(kNotchParas[2][s])->isEnabled());
}

TEST_F(HelperNotch, TheUDigitIsShownAndComposedOnlyOnModelsThatHaveIt)
{
    struct Case {
        bool support;
        int32_t held;
        int choose;          // the U item the user picks, -1 none
        int shown_item;
        int32_t expected;
    };
    const Case cases[] = {
        {true, 0x2000, -1, 2, 0x2000},
        {true, 0x2000, 0, 2, 0x0000},
        {true, 0x0000, 2, 0, 0x2000},
        {true, 0x3000, -1, -1, 0x3000},   // no item for U 3: kept
        {false, 0x3000, -1, -1, 0x3000},  // no U digit: bits 12-15 pass through
        {false, 0x2000, -1, -1, 0x2000},
    };
    Layout(0x555);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.support) + " " + std::to_string(c.held) + " " + std::to_string(c.choose));
        dev->Spec_Tune.P2_47_U_Support = c.support;
        Set(2, 47, c.held);
        ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
        EXPECT_EQ(page->ragrpP247_U->isHidden(), !c.support);
        if (c.support) {
            EXPECT_EQ(page->ragrpP247_U->ItemIndex(), c.shown_item);
        }
        if (c.choose >= 0) Click(page->ragrpP247_U->Item(c.choose));
        ASSERT_TRUE(page->Update_Notch_Paras(dev, 0, false)) << page->Get_Last_Error();
        EXPECT_EQ(Value(2, 47), c.expected);
    }
}

TEST_F(HelperNotch, KeepingTheSetInTheWorkAreaStoresEveryShownEditAndComposesP247)
{
    Layout(0x555);
    Set(2, 47, 0x0E01);   // X 1, no notch by hand, bits 9-11 set
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    Tick(2);
    Tick(5);
    Type(43, "2500");
    Type(102, "20");
    Click(page->ragrpP247_X->Item(2));
    rec.pane.clear();
    ASSERT_TRUE(page->Update_Notch_Paras(dev, 0, false)) << page->Get_Last_Error();
    EXPECT_EQ(Value(2, 43), 2500);
    EXPECT_TRUE(Item(2, 43)->Is_Modified());
    EXPECT_EQ(Value(2, 102), 20);
    EXPECT_EQ(Value(2, 23), 123);
    EXPECT_FALSE(Item(2, 23)->Is_Modified());
    // Bits 9-11 kept, notches 2 and 5 by hand, X 2.
    EXPECT_EQ(Value(2, 47), 0x0E00 | 0x20 | 0x100 | 2);
    EXPECT_TRUE(Item(2, 47)->Is_Modified());
    EXPECT_TRUE(page->findChild<QLabel*>("lbP2_043_modify")->isVisibleTo(page));
    EXPECT_TRUE(Has_Line(rec.pane, "OK Para(2, 47) value=" + std::to_string(0x0F22)));
    EXPECT_FALSE(Has_Line(rec.pane, "Skip Notch-Auto :1"));
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(HelperNotch, ThreeNotchesKeepTheHiddenBoxesBitsAndSkipTheNeverFilledEdits)
{
    Layout(3);
    Set(2, 47, 0x0FF1);   // every manual bit and bits 9-11 set
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    Type(45, "3000");
    rec.pane.clear();
    ASSERT_TRUE(page->Update_Notch_Paras(dev, 0, false)) << page->Get_Last_Error();
    EXPECT_EQ(Value(2, 45), 3000);
    EXPECT_EQ(Value(2, 47), 0x0FF1);
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Has_Line(rec.pane, "Skip Notch-Auto :" + std::to_string(k))) << k;
    EXPECT_TRUE(Has_Line(rec.pane, "OK Para(2, 47) value=" + std::to_string(0x0FF1)));
    // Hidden width edits and panels hold their design text and are left alone.
    EXPECT_EQ(Value(2, 95), 195);
    EXPECT_EQ(Value(2, 98), 198);
}

TEST_F(HelperNotch, OnLineTheSetIsOneWritePerShownEditThenP247)
{
    struct Case {
        int word;
        std::vector<std::pair<int, int>> writes;
    };
    const Case cases[] = {
        {0x555, Group2({95, 23, 24, 43, 44, 96, 45, 46, 97, 98, 99, 100, 101, 102, 103, 47})},
        {0x003, Group2({23, 24, 43, 44, 45, 46, 47})},
        {0x203, Group2({95, 23, 24, 43, 44, 96, 45, 46, 47})},
    };
    ASSERT_TRUE(Go_On_Line());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        Layout(c.word);
        Set(2, 47, 0x0E00);
        Set_Drive(2, 47, 0);
        ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
        if (Layout_Has_Box(c.word)) Tick(1);
        Type(24, "7");
        Click(page->ragrpP247_X->Item(1));
        drive.clear_log();
        rec.pane.clear();
        ASSERT_TRUE(page->Update_Notch_Paras(dev, 0, true)) << page->Get_Last_Error();
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(Drive(2, 24), 7);
        EXPECT_EQ(Drive(2, 23), 123);
        const int32_t p247 = 0x0E00 | 1 | (Layout_Has_Box(c.word) ? 0x10 : 0);
        EXPECT_EQ(Drive(2, 47), p247);
        EXPECT_EQ(Value(2, 47), p247);
        EXPECT_FALSE(Item(2, 47)->Is_Modified());
        EXPECT_FALSE(Item(2, 24)->Is_Modified());
        EXPECT_TRUE(Has_Line(rec.pane, "OK Para(2, 47) value=" + std::to_string(p247)));
    }
}

TEST_F(HelperNotch, ARefusedEditRefusesTheWholeSetBeforeAnythingIsWritten)
{
    struct Case {
        int index;
        const char* text;
        const char* names;   // the parameter the reason names
    };
    const Case cases[] = {
        {23, "49", "P2.023"},        // below its minimum
        {23, "5001", "P2.023"},      // above its maximum
        {24, "41", "P2.024"},
        {103, "abc", "P2.103"},      // no number, in the last panel
        {95, "", "P2.095"},          // an empty width edit
        {46, "70000", "P2.046"},     // beyond the 16-bit range
    };
    Layout(0x555);
    ASSERT_TRUE(Go_On_Line());
    for (const bool write : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.names) + " '" + c.text + "' write " + std::to_string(write));
            Set(2, 47, 0);
            ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
            Tick(1);
            // The texts go in without the key releases that store each typed value, so that
            // only the set's own check refuses them.
            Edit(43)->setText("999");   // a valid change before the refused one, no key release
            QLineEdit* e = Edit(c.index);
            e->setText(c.text);   // no person types without key releases
            drive.clear_log();
            rec.pane.clear();
            EXPECT_FALSE(page->Update_Notch_Paras(dev, 0, write));
            EXPECT_NE(page->Get_Last_Error().find(c.names), std::string::npos) << page->Get_Last_Error();
            EXPECT_EQ(Requests(), 0u);
            EXPECT_EQ(Value(2, 43), 143);
            EXPECT_EQ(Value(2, 47), 0);
            EXPECT_FALSE(Has_Line(rec.pane, "OK Para(2, 47) value="));
        }
    }
}

TEST_F(HelperNotch, ARefusedP247GivesFalseWithTheDrivesReasonAndNoOkLine)
{
    Layout(0x555);
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    Tick(4);
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.code = 4;
    f.group = 2;
    f.index = 47;
    drive.inject(f);
    rec.messages.clear();
    rec.pane.clear();
    EXPECT_FALSE(page->Update_Notch_Paras(dev, 0, true));
    EXPECT_FALSE(page->Get_Last_Error().empty());
    ASSERT_FALSE(rec.messages.empty());
    // The device's text, its line breaks made for the box.
    EXPECT_NE(page->Get_Last_Error().find("Para(2, 47)"), std::string::npos) << page->Get_Last_Error();
    EXPECT_NE(rec.messages.back().find("Para(2, 47)"), std::string::npos) << rec.messages.back();
    EXPECT_FALSE(Has_Line(rec.pane, "OK Para(2, 47) value="));
    EXPECT_EQ(Drive(2, 47), 0);
    // The edits went before it.
    EXPECT_EQ(Writes().size(), 16u);
}

TEST_F(HelperNotch, AnEditTheDriveRefusesIsReportedAndTheOthersAndP247StillGo)
{
    Layout(0x555);
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    Type(44, "9");
    Type(46, "8");
    sim::Fault_Spec f;
    f.kind = sim::Fault::Refuse_Write;
    f.code = 4;
    f.group = 2;
    f.index = 44;
    drive.inject(f);
    rec.pane.clear();
    EXPECT_FALSE(page->Update_Notch_Paras(dev, 0, true));
    EXPECT_NE(page->Get_Last_Error().find("P2.044"), std::string::npos) << page->Get_Last_Error();
    EXPECT_EQ(Writes(), Group2({95, 23, 24, 43, 44, 96, 45, 46, 97, 98, 99, 100, 101, 102, 103, 47}));
    EXPECT_EQ(Drive(2, 44), 144);
    // The work area keeps what the drive lacks, marked.
    EXPECT_EQ(Value(2, 44), 9);
    EXPECT_TRUE(Item(2, 44)->Is_Modified());
    EXPECT_EQ(Drive(2, 46), 8);
    EXPECT_TRUE(Has_Line(rec.pane, "OK Para(2, 47) value="));
}

TEST_F(HelperNotch, WhileTheWorkerThreadHoldsTheSetNothingIsShownOrApplied)
{
    Layout(0x555);
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    // The text is put in the edit without the key releases that would store it as typed, so
    // that only the set's own check decides.
    Edit(43)->setText("999");   // no person types without key releases
    Set(2, 23, 555);
    {
        testsupport::Set_Holder holder(*ds);
        drive.clear_log();
        for (const bool write : {false, true}) {
            EXPECT_FALSE(page->Update_Notch_Paras(dev, 0, write)) << write;
            EXPECT_EQ(page->Get_Last_Error(), TPara_Wizard_Base_F::Data_Set_Busy_Text());
        }
        EXPECT_FALSE(page->Show_Notch_Paras(dev, 0));
        EXPECT_EQ(Requests(), 0u);
    }
    EXPECT_EQ(Value(2, 43), 143);
    EXPECT_EQ(Edit(23)->text(), "123");
}

TEST_F(HelperNotch, OffLineWritesAreRefusedWithoutARequest)
{
    Layout(0x555);
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    // The text is put in the edit without the key releases that would store it as typed, so
    // that only the set's own check decides.
    Edit(43)->setText("999");   // no person types without key releases
    drive.clear_log();
    rec.messages.clear();
    EXPECT_FALSE(page->Update_Notch_Paras(dev, 0, true));
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "It's offline!");
    EXPECT_EQ(page->Get_Last_Error(), "It's offline!");
    EXPECT_EQ(Requests(), 0u);
    EXPECT_EQ(Value(2, 43), 143);
    // Without the write flag the work area takes the set.
    EXPECT_TRUE(page->Update_Notch_Paras(dev, 0, false)) << page->Get_Last_Error();
    EXPECT_EQ(Value(2, 43), 999);
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(HelperNotch, TheHelpFollowsTheMouseOverTheEditsAndTheP247Groups)
{
    Layout(0x555);
    helper->pDevice = dev;
    page->pHost = helper;
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    QTextBrowser expected;
    auto help_of = [&](int index) {
        bool fallback = false;
        Help_Service::Show_In(&expected, Help_Get_Para_URL(dev->DevInf, 0, 2, index, true, fallback));
        return expected.toHtml();
    };
    // Each parameter has a help address of its own.
    ASSERT_NE(help_of(99), help_of(24));
    ASSERT_NE(help_of(24), help_of(47));
    helper->WebBrowser1->clear();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(Edit(99), &enter);
    EXPECT_EQ(helper->WebBrowser1->toHtml(), help_of(99));
    QApplication::sendEvent(Edit(24), &enter);
    EXPECT_EQ(helper->WebBrowser1->toHtml(), help_of(24));
    Click(page->ragrpP247_X->Item(0));
    EXPECT_EQ(helper->WebBrowser1->toHtml(), help_of(47));
    // Showing the page, its groups set by code, leaves the help as it was.
    QApplication::sendEvent(Edit(23), &enter);
    ASSERT_TRUE(page->Show_Notch_Paras(dev, 0));
    EXPECT_EQ(helper->WebBrowser1->toHtml(), help_of(23));
    // Without a host nothing is navigated.
    page->pHost = nullptr;
    QApplication::sendEvent(Edit(43), &enter);
    EXPECT_EQ(helper->WebBrowser1->toHtml(), help_of(23));
}

} // namespace test_param_helper_notch
