// The full-closed loop page on a Vel drive of the simulated drive: opened from its tree
// node, showing P1.074's digits and P2.066's bit 5 without storing or marking anything (a
// digit Z without a button shows none); the list and buttons storing only their digit;
// enabling by control mode; the buttons' writes and reads in their order, a failed write
// told while the others still run.
#include "Setting_Page_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Waits.h"

#include "param/CParaM_DS_Guard.h"
#include "param/DiagramImage.h"
#include "param/TFullCloseLoop_F.h"
#include "tests/support/Set_Holder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <filesystem>

using namespace setting_test;

namespace {

using Req_List = std::vector<std::pair<int, int>>;

Req_List Of_Page(Req_List all)
{
    std::erase_if(all, [](const std::pair<int, int>& r) { return r.first != 1 && r.first != 2; });
    return all;
}

} // namespace

class SettingFullClose : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1142; }
    std::vector<Para_Def> Records() const override
    {
        return {{1, 74, U16 | HEX, 0, 0, 65535, 0}, {2, 66, U16 | HEX, 0, 0, 65535, 0}, {1, 72, U32, 0, 200, 1280000, 5000},
                {1, 73, U32, 0, 1, 1000000, 30000}, {1, 85, U16, 0, 0, 1000, 0}};
    }
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        Set(1, 1, 0);   // position mode
        for (const auto& [i, v] : std::vector<std::pair<int, int>>{{72, 5000}, {73, 30000}, {85, 2}}) {
            Set(1, i, v);
            Set_Drive(1, i, v);
        }
    }
    TFullCloseLoop_F* Open_Page()
    {
        return Open<TFullCloseLoop_F>("Full Closed Loop", Device_Form_Kind::FullCloseLoop);
    }
};

TEST_F(SettingFullClose, TheNodeOpensThePageThatShowsDigitsWithoutStoringThem)
{
    Set(1, 74, 0x0201);
    Set(2, 66, 0x1020);
    Set(1, 73, 30000, true);
    // The shipped pictures beside the program.
    std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "icons", prog.path() / "icons",
                          std::filesystem::copy_options::recursive);
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Full Closed Loop");
    EXPECT_FALSE(p->Image1->pixmap().isNull());   // "Full_Close.png"
    EXPECT_EQ(p->edP1_072->text(), "5000");
    EXPECT_TRUE(p->findChild<QLabel*>("lbP1_073_modify")->isVisibleTo(p));
    EXPECT_FALSE(p->findChild<QLabel*>("lbP1_074_modify")->isVisibleTo(p));
    ASSERT_EQ(p->cmbP1_074_X->count(), 3);
    EXPECT_EQ(p->cmbP1_074_X->currentIndex(), 1);
    EXPECT_EQ(p->cmbP1_074_X->itemText(2), "2 : Enable Gantry Function");
    // Digit Z of 2 has no button: none is shown.
    EXPECT_FALSE(p->rbPositive->isChecked());
    EXPECT_FALSE(p->rbNegetive->isChecked());
    EXPECT_TRUE(p->rbP2_066_bit5_enable->isChecked());
    EXPECT_EQ(Value(1, 74), 0x0201);
    EXPECT_FALSE(Modified(1, 74));
    EXPECT_FALSE(Modified(2, 66));

    // A shown digit Z of 1, then 0, with everything else unchanged.
    Set(1, 74, 0x0100);
    p->Refresh_Para_Data();
    EXPECT_TRUE(p->rbNegetive->isChecked());
    Set(1, 74, 0xF0F2);
    Set(2, 66, 0x0000);
    p->Refresh_Para_Data();
    EXPECT_TRUE(p->rbPositive->isChecked());
    EXPECT_TRUE(p->rbP2_066_bit5_disable->isChecked());
    EXPECT_FALSE(Modified(1, 74));
    EXPECT_FALSE(Modified(2, 66));
    EXPECT_TRUE(Of_Page(Writes()).empty());
}

TEST_F(SettingFullClose, TheListAndButtonsStoreOnlyTheirDigit)
{
    Set(1, 74, 0xF2F2);
    Set(2, 66, 0x1001);
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    p->cmbP1_074_X->setFocus();
    QTest::keyClick(p->cmbP1_074_X, Qt::Key_Up);
    EXPECT_EQ(Value(1, 74), 0xF2F1);
    EXPECT_TRUE(Modified(1, 74));
    EXPECT_TRUE(p->findChild<QLabel*>("lbP1_074_modify")->isVisibleTo(p));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_074);
    // Digit Z of 2: a button then stores 0 or 1.
    as_user::click(p->rbNegetive);
    EXPECT_EQ(Value(1, 74), 0xF1F1);
    as_user::click(p->rbPositive);
    EXPECT_EQ(Value(1, 74), 0xF0F1);
    as_user::click(p->rbP2_066_bit5_enable);
    EXPECT_EQ(Value(2, 66), 0x1021);
    EXPECT_TRUE(p->findChild<QLabel*>("lbP2_066_modify")->isVisibleTo(p));
    EXPECT_TRUE(Of_Page(Writes()).empty());

    // Write Selected on the P1.074 box writes it alone, from the data set.
    as_user::click_box(p->gbxP1_074);
    ASSERT_EQ(p->pSelected_GroupBox, p->gbxP1_074);
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{1, 74}}));
    EXPECT_EQ(Drive(1, 74), 0xF0F1);
    EXPECT_FALSE(Modified(1, 74));
}

TEST_F(SettingFullClose, EditsAndPolarityFollowThePositionModes)
{
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    for (const auto& [mode, on] : std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}, {6, true}, {10, false}}) {
        SCOPED_TRACE(mode);
        Set(1, 1, mode);
        Bring_Back(p);
        for (QWidget* w : std::initializer_list<QWidget*>{p->edP1_072, p->edP1_073, p->edP1_085, p->rbPositive, p->rbNegetive})
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
        EXPECT_TRUE(p->cmbP1_074_X->isEnabled());
        EXPECT_TRUE(p->rbP2_066_bit5_enable->isEnabled());
    }
}

TEST_F(SettingFullClose, ALabelSelectsItsBoxAndWriteSelectedWritesItsEdit)
{
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    as_user::click(p->findChild<QLabel*>("lbP1_073_unit"));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_073);
    as_user::type_into(p->edP1_073, "1234");
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{1, 73}}));
    EXPECT_EQ(Drive(1, 73), 1234);
}

TEST_F(SettingFullClose, WriteAllChecksFirstThenTellsAFailedWriteAndGoesOn)
{
    Set(1, 74, 0x0001, true);
    Set(2, 66, 0x0020, true);
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // Typed, the page holds at the key release and leaving the edit puts the held value
    // back: the write's own check of a text out of range is reached with the text put in.
    p->edP1_072->setText("100");   // below its minimum: no person gets it past the key-release check
    {
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        testsupport::click(p->btnWriteAllItem);
        EXPECT_EQ(main, "Failed to write!");
        EXPECT_EQ(detail, "P1.072 : Out of range!");
    }
    EXPECT_TRUE(Of_Page(Writes()).empty());

    as_user::type_into(p->edP1_072, "6000");
    missing.refuse(-1, 1, 74, sim::Sim_Missing::Write);
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    // The refused P1.074 is told; P2.066 and the edits are written in order.
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{1, 74}, {2, 66}, {1, 72}, {1, 73}, {1, 85}}));
    EXPECT_EQ(Drive(2, 66), 0x20);
    EXPECT_EQ(Drive(1, 72), 6000);
    EXPECT_TRUE(Modified(1, 74));
    EXPECT_FALSE(Modified(2, 66));
    EXPECT_TRUE(p->findChild<QLabel*>("lbP1_074_modify")->isVisibleTo(p));
}

TEST_F(SettingFullClose, ReadParameterReadsInOrderAndStopsAtTheFirstFailure)
{
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Set_Drive(1, 74, 0x0102);
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Of_Page(Reads()), (Req_List{{1, 85}, {1, 73}, {1, 72}, {1, 74}, {2, 66}}));
    EXPECT_EQ(p->cmbP1_074_X->currentIndex(), 2);
    EXPECT_TRUE(p->rbNegetive->isChecked());

    drive.clear_log();
    missing.refuse(-1, 1, 72, sim::Sim_Missing::Read);
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Of_Page(Reads()), (Req_List{{1, 85}, {1, 73}, {1, 72}}));
    EXPECT_EQ(Last_Message().rfind("Read Para Fail : ", 0), 0u) << Last_Message();

    dev->FreeComm();
    rec.messages.clear();
    for (QPushButton* b : {p->btnWriteSelectedItem, p->btnWriteAllItem, p->btnReadAll}) testsupport::click(b);
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, "It's offline!"));
}

TEST_F(SettingFullClose, ChoicesAndCommandsAreRefusedWhileTheWorkerThreadHoldsTheSet)
{
    Set(1, 74, 0x0000);
    TFullCloseLoop_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    {
        testsupport::Set_Holder hold(*ds);
        rec.messages.clear();
        drive.clear_log();
        as_user::click(p->rbNegetive);
        testsupport::click(p->btnWriteAllItem);
        testsupport::click(p->btnReadAll);
    }
    ASSERT_EQ(rec.messages.size(), 3u);
    for (const std::string& m : rec.messages) EXPECT_EQ(m, CParaM_DS_Guard::Busy_Text);
    EXPECT_EQ(Value(1, 74), 0);
    EXPECT_TRUE(Of_Page(Writes()).empty());
    EXPECT_TRUE(Of_Page(Reads()).empty());
}
