// The fieldbus page on simulated drives: on a Vel drive (CANopen, no Ethernet card) the
// general tab shown from the data set without storing anything, its digits composed with
// the other bits held, the buttons' writes in their order with one restart notice; on a
// Quarn drive (the Ethernet card) the Ethernet tab: its block read, the card's status
// texts, the reset with its question, the push checked before its first write, and the
// time-outs.
#include "Setting_Page_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Waits.h"

#include "app/Vcl_Radio_Group.h"
#include "device/Device_base.h"
#include "param/CParaM_DS_Guard.h"
#include "param/Fieldbus_Page_Rules.h"
#include "param/TFieldBus_F.h"
#include "param/TPara_Field_View_F.h"
#include "tests/support/Step_Clock.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_fieldbus {

using namespace setting_test;

namespace {

using Req_List = std::vector<std::pair<int, int>>;

void Choose(QComboBox* list, int position)
{
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), position);
}

const char* const kRestart = "Please to restart the Servo to enable new setting! \nP3.000";

} // namespace

class SettingFieldbus : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1143; }
    std::vector<Para_Def> Records() const override
    {
        std::vector<Para_Def> r = {{3, 0, U16, 0, 1, 254, 1},       {3, 1, U32 | HEX, 0, 0, 0x7FFFFFFF, 0},
                                   {3, 2, U16, 0, 0, 8, 6},         {3, 3, U16 | HEX, 0, 0, 65535, 0},
                                   {3, 4, U16, 0, 0, 20, 0},        {5, 3, U32 | HEX, 0, 0, 0x7FFFFFFF, 0},
                                   {3, 67, U16, 0, 0, 65535, 0},    {3, 68, U16, 0, 0, 1, 0},
                                   {3, 69, U16, 0, 0, 3, 0}};
        for (int i = 49; i <= 61; ++i) r.push_back({3, i, U16, 0, 0, 65535, 0});
        return r;
    }
    void SetUp() override
    {
        Setting_Page_Fixture::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 16; ++i) Set(5, 20 + i, 100 * (i + 1));
        Set(3, 0, 3);
        Set_Drive(3, 0, 3);
        Set(3, 2, 6);
    }
    TFieldBus_F* Open_Page() { return Open<TFieldBus_F>("Field Bus", Device_Form_Kind::FieldBus); }
    static Req_List Of_Page(Req_List all)
    {
        std::erase_if(all, [](const std::pair<int, int>& r) { return r.first != 3 && r.first != 5; });
        return all;
    }
    size_t Restart_Notices() { return size_t(std::count(rec.messages.begin(), rec.messages.end(), std::string(kRestart))); }
};

TEST_F(SettingFieldbus, TheGeneralTabShowsTheDataSetAndStoresNothing)
{
    Set(3, 1, 0x12345203);
    Set(3, 2, 7);
    Set(5, 3, 0x00A00000);
    Set(3, 3, 0x0010, true);
    TFieldBus_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->windowTitle().startsWith("Field Bus"));
    EXPECT_EQ(p->edP3_000->text(), "3");
    EXPECT_EQ(p->cmbP3_001_X->currentIndex(), 3);
    EXPECT_EQ(p->cmbP3_001_Z->currentIndex(), 2);
    EXPECT_TRUE(p->cmbP3_001_Z->isVisibleTo(p));   // Vel has CANopen
    EXPECT_EQ(p->cmbP3_002->currentIndex(), 7);
    // The built-in item (full-width comma) as the shipped English file gives it.
    EXPECT_EQ(p->cmbP3_002->itemText(7).trimmed(), "7 : 8, E, 1(MODBUS, RTU)");
    ASSERT_EQ(p->cmbP5_003_B->count(), 16);
    EXPECT_EQ(p->cmbP5_003_B->itemText(5).toStdString(), "AC05 : 600(P5.025)");
    EXPECT_EQ(p->cmbP5_003_B->currentIndex(), 10);
    // Digit X of P3.003 is 0: continue, and the deceleration list is disabled.
    EXPECT_TRUE(p->rbContinueOperate->isChecked());
    EXPECT_FALSE(p->cmbP5_003_B->isEnabled());
    EXPECT_TRUE(p->findChild<QLabel*>("lbP3_003_modify")->isVisibleTo(p));
    EXPECT_FALSE(p->findChild<QLabel*>("lbP3_001_modify")->isVisibleTo(p));
    // No Ethernet card on a Vel drive; the other sheets stay hidden.
    EXPECT_FALSE(p->PageControl1->isTabVisible(p->PageControl1->indexOf(p->tabEtherNet)));
    EXPECT_FALSE(p->PageControl1->isTabVisible(p->PageControl1->indexOf(p->TabSheet1)));
    EXPECT_EQ(Value(3, 1), 0x12345203);
    EXPECT_FALSE(Modified(3, 1));
    EXPECT_FALSE(Modified(5, 3));
    EXPECT_TRUE(Of_Page(Writes()).empty());

    // A drive word whose digit has no item shows none and keeps its bits.
    Set(3, 2, 12);
    p->Refresh_Para_Data();
    EXPECT_EQ(p->cmbP3_002->currentIndex(), -1);
    EXPECT_EQ(Value(3, 2), 12);
}

TEST_F(SettingFieldbus, ChoicesComposeTheirDigitsAndWriteSelectedWritesTheBox)
{
    Set(3, 1, 0x12345203);
    Set(5, 3, 0xFFFFFFFF);
    TFieldBus_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Choose(p->cmbP3_001_X, 1);
    // Digits Y and U kept, bits 16-31 cleared.
    EXPECT_EQ(Value(3, 1), 0x00005201);
    EXPECT_TRUE(Modified(3, 1));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxTransmit);
    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 1}}));
    EXPECT_EQ(Drive(3, 1), 0x00005201);
    EXPECT_EQ(Restart_Notices(), 0u);

    as_user::click(p->rbStopOperate);
    EXPECT_EQ(Value(3, 3), 1);
    EXPECT_TRUE(p->cmbP5_003_B->isEnabled());
    Choose(p->cmbP5_003_B, 2);
    EXPECT_EQ(uint32_t(Value(5, 3)), 0xFF2FFFFFu);
    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 3}, {5, 3}}));

    // The station box writes P3.000 once and tells to restart once.
    QTest::mouseClick(p->gbxStation, Qt::LeftButton, {}, QPoint(3, p->gbxStation->height() - 3));
    as_user::type_into(p->edP3_000, "9");
    drive.clear_log();
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 0}}));
    EXPECT_EQ(Drive(3, 0), 9);
    EXPECT_EQ(Restart_Notices(), 1u);
    // A refused write tells no restart.
    missing.refuse(-1, 3, 0, sim::Sim_Missing::Write);
    as_user::type_into(p->edP3_000, "10");
    prompt.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { d.accept(); });
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Restart_Notices(), 1u);
}

TEST_F(SettingFieldbus, WriteAllChecksFirstThenWritesInOrderWithOneRestartNotice)
{
    TFieldBus_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    // Typed, the page holds at the key release and leaving the edit puts the held value
    // back: the write's own check of a text out of range is reached with the text put in.
    p->edP3_004->setText("21");   // no person gets this text past the key-release check
    {
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        testsupport::click(p->btnWriteAllItem);
        EXPECT_EQ(detail, "P3.004 : Out of range!");
    }
    EXPECT_TRUE(Of_Page(Writes()).empty());
    // A protocol the list has no item for is not written whole.
    as_user::type_into(p->edP3_004, "5");
    Set(3, 2, 12);
    p->Refresh_Para_Data();
    {
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        testsupport::click(p->btnWriteAllItem);
        EXPECT_EQ(main, "Failed to write!");
        EXPECT_EQ(detail.toStdString(), fieldbus_page::No_Choice_Text("P3.002"));
    }
    EXPECT_TRUE(Of_Page(Writes()).empty());

    Choose(p->cmbP3_002, 4);
    as_user::type_into(p->edP3_004, "5");
    drive.clear_log();
    rec.messages.clear();
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 1}, {3, 2}, {3, 3}, {5, 3}, {3, 4}, {3, 0}}));
    EXPECT_EQ(Drive(3, 2), 4);
    EXPECT_EQ(Drive(3, 4), 5);
    EXPECT_EQ(rec.messages, std::vector<std::string>{kRestart});

    // Read Parameter without the card: P3.000-P3.005 alone.
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Of_Page(Reads()), (Req_List{{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}));
}

// The Quarn drive carries the Ethernet card (FW_EIP), without CANopen.
class SettingFieldbusQuarn : public SettingFieldbus {
protected:
    int Port() const override { return 1144; }
    void SetUp() override
    {
        SettingFieldbus::SetUp();
        if (HasFatalFailure()) return;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Quarn, kStation);
        }
        DEV_INF inf;
        inf.Set_Dev_ID(3, 15, 0);
        dev->SetDevInf(inf);
        ASSERT_TRUE(dev->FW_EIP);
        ASSERT_FALSE(dev->FW_CANOPEN_SUPPORT);
        const int32_t card[21] = {86, 0, 10, 1, 2, 3, 255, 255, 0, 0, 10, 1, 2, 254, 0, 0, 0, 0, 0, 500, 1};
        for (int i = 0; i < 21; ++i) Set_Drive(3, 48 + i, card[i]);
        Set_Drive(3, 69, 3);
        Set(3, 69, 2);
    }
    TFieldBus_F* Open_Ethernet()
    {
        TFieldBus_F* p = Open_Page();
        if (!p) return nullptr;
        QTabWidget* tabs = p->PageControl1;
        if (!as_user::choose_tab(tabs->tabBar(), tabs->tabText(tabs->indexOf(p->tabEtherNet)))) return nullptr;
        return p;
    }
    std::string Status(TFieldBus_F* p) { return p->stP3_48_Status->text().toStdString(); }
};

TEST_F(SettingFieldbusQuarn, ReadParameterReadsTheCardBlockAndShowsItsStatus)
{
    TFieldBus_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->PageControl1->isTabVisible(p->PageControl1->indexOf(p->tabEtherNet)));
    EXPECT_FALSE(p->cmbP3_001_Z->isVisibleTo(p));
    // The design texts until the first read.
    EXPECT_EQ(p->edOctet[0]->text(), "192");
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    const Req_List reads = Of_Page(Reads());
    ASSERT_GE(reads.size(), 6u);
    EXPECT_EQ(Req_List(reads.begin(), reads.begin() + 6), (Req_List{{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}));
    // The 21 card parameters from P3.048 in blocks of five, then P3.048 for the status.
    Req_List rest(reads.begin() + 6, reads.end());
    EXPECT_EQ(rest, (Req_List{{3, 48}, {3, 53}, {3, 58}, {3, 63}, {3, 68}, {3, 48}}));
    EXPECT_EQ(p->edOctet[0]->text(), "10");
    EXPECT_EQ(p->edOctet[5]->text(), "255");
    EXPECT_EQ(p->edOctet[11]->text(), "254");
    EXPECT_EQ(p->edP367->text(), "500");
    EXPECT_EQ(p->radgP368->ItemIndex(), 1);
    EXPECT_EQ(p->radgP369->ItemIndex(), 2);   // P3.069 lies outside the block: the data set's
    EXPECT_EQ(p->radgP349->ItemIndex(), 0);
    EXPECT_TRUE(p->edOctet[3]->isEnabled());
    EXPECT_EQ(Status(p), fieldbus_page::Card_Status_Text(86));
    EXPECT_NE(Status(p).find("error:\t- Default Gateway"), std::string::npos);
    EXPECT_EQ(p->stP3_48_Status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // A code outside the table, and DHCP disabling the octets.
    Set_Drive(3, 48, 82);
    Set_Drive(3, 49, 1);
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Status(p), "[82] unknown code!");
    EXPECT_FALSE(p->edOctet[3]->isEnabled());
    Set_Drive(3, 48, 0);
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Status(p), "[0] No error!");
    EXPECT_EQ(p->stP3_48_Status->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(SettingFieldbusQuarn, TheCardResetAsksFirstAndShowsTheFactoryValues)
{
    TFieldBus_F* p = Open_Ethernet();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->btnWriteAllItem->isHidden());
    EXPECT_EQ(p->gbxStation->parentWidget(), p->tabEtherNet);
    // No: nothing is written.
    prompt.expect_message(QMessageBox::No);
    testsupport::click(p->btnP364_Reset);
    EXPECT_TRUE(Of_Page(Writes()).empty());
    EXPECT_EQ(p->edOctet[0]->text(), "192");

    testsupport::Step_Clock clock;
    prompt.expect_message(QMessageBox::Yes);
    testsupport::click(p->btnP364_Reset);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 64}}));
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(cmds.card_resets, 1);
    }
    EXPECT_EQ(Drive(3, 64), 0);
    EXPECT_NE(std::find(clock.sleeps.begin(), clock.sleeps.end(), 1000u), clock.sleeps.end());
    // The factory values, which differ from the design texts, are shown after the re-read.
    EXPECT_EQ(p->edOctet[0]->text(), "169");
    EXPECT_EQ(p->edOctet[3]->text(), "10");
    EXPECT_EQ(p->edOctet[6]->text(), "0");
    EXPECT_EQ(p->edOctet[11]->text(), "1");
    EXPECT_EQ(p->edP367->text(), "3000");
    EXPECT_EQ(p->radgP368->ItemIndex(), 1);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // Off line the reset says so and asks nothing.
    dev->FreeComm();
    testsupport::click(p->btnP364_Reset);
    EXPECT_EQ(Last_Message(), "It's offline!");

    // Back on the general sheet the station and the buttons return.
    EXPECT_TRUE(as_user::choose_tab(p->PageControl1->tabBar(), p->PageControl1->tabText(p->PageControl1->indexOf(p->tabGeneral))));
    EXPECT_FALSE(p->btnWriteAllItem->isHidden());
    EXPECT_EQ(p->gbxStation->parentWidget(), p->ScrollBox1);
    EXPECT_EQ(p->findChild<QLabel*>("lbP3_000")->text(), "P3.000");
}

TEST_F(SettingFieldbusQuarn, ThePushChecksEverythingBeforeItsFirstWrite)
{
    TFieldBus_F* p = Open_Ethernet();
    ASSERT_NE(p, nullptr);
    struct Bad {
        int octet;
        const char* text;
        std::string error;
    };
    for (const Bad& b : {Bad{0, "256", "IP Address range : 0~255"}, Bad{5, "-1", "Net Mask range : 0~255"},
                         Bad{9, "300", "Gateway range : 0~255"}, Bad{2, "x", ""}}) {
        SCOPED_TRACE(b.text);
        const QString held = p->edOctet[size_t(b.octet)]->text();
        as_user::type_into(p->edOctet[size_t(b.octet)], b.text);
        rec.messages.clear();
        testsupport::click(p->btnP365_Set);
        ASSERT_EQ(rec.messages.size(), 1u);
        if (!b.error.empty()) {
            EXPECT_EQ(rec.messages[0], b.error);
        }
        EXPECT_TRUE(Of_Page(Writes()).empty());
        as_user::type_into(p->edOctet[size_t(b.octet)], held);
    }
    as_user::type_into(p->edP3_000, "abc");
    rec.messages.clear();
    testsupport::click(p->btnP365_Set);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(Of_Page(Writes()).empty());

    // Static with the station unchanged: P3.049, three blocks of four octets, P3.065 last.
    as_user::type_into(p->edP3_000, "3");
    rec.messages.clear();
    testsupport::click(p->btnP365_Set);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 49}, {3, 50}, {3, 54}, {3, 58}, {3, 65}}));
    for (const sim::Logged_Request& r : drive.requests())
        if (r.function == 0x10 && r.pdu.size() >= 6 && (r.pdu[2] << 8 | r.pdu[3]) == 3 * 256 + 2 * 54) {
            EXPECT_EQ(r.pdu[4] << 8 | r.pdu[5], 8);   // four parameters, eight registers
        }
    EXPECT_EQ(Drive(3, 50), 192);
    EXPECT_EQ(Drive(3, 57), 0);
    EXPECT_EQ(Drive(3, 65), 1);
    EXPECT_EQ(Restart_Notices(), 0u);

    // DHCP with a new station: no octets, P3.000 written with its restart notice.
    drive.clear_log();
    as_user::click(p->radgP349->Item(1));
    EXPECT_FALSE(p->edOctet[0]->isEnabled());
    as_user::type_into(p->edP3_000, "7");
    testsupport::click(p->btnP365_Set);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 49}, {3, 0}, {3, 65}}));
    EXPECT_EQ(Drive(3, 49), 1);
    EXPECT_EQ(Drive(3, 0), 7);
    EXPECT_EQ(Restart_Notices(), 1u);
}

TEST_F(SettingFieldbusQuarn, TimeoutsAreCheckedThenWrittenInOneRequest)
{
    TFieldBus_F* p = Open_Ethernet();
    ASSERT_NE(p, nullptr);
    // Before any read the time-out edit is empty and no detection is chosen.
    testsupport::click(p->btnSet_Timeouts);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(Of_Page(Writes()).empty());
    as_user::type_into(p->edP367, "800");
    rec.messages.clear();
    testsupport::click(p->btnSet_Timeouts);
    EXPECT_EQ(Last_Message(), fieldbus_page::No_Choice_Text("P3.068"));
    EXPECT_TRUE(Of_Page(Writes()).empty());
    as_user::click(p->radgP368->Item(0));
    as_user::click(p->radgP369->Item(3));
    as_user::type_into(p->edP367, "70000");
    ASSERT_TRUE(as_user::press_key(p->edP367, Qt::Key_Tab));   // moving on ends the range warning
    testsupport::click(p->btnSet_Timeouts);
    EXPECT_TRUE(Of_Page(Writes()).empty());

    as_user::type_into(p->edP367, " 800 ");
    rec.messages.clear();
    drive.clear_log();
    testsupport::click(p->btnSet_Timeouts);
    EXPECT_EQ(Of_Page(Writes()), (Req_List{{3, 67}}));
    EXPECT_EQ(Drive(3, 67), 800);
    EXPECT_EQ(Drive(3, 68), 0);
    EXPECT_EQ(Drive(3, 69), 3);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
}

// The test sheet (which nothing shows) docks views of P3.000-P3.002; closing the page
// frees them with it.
TEST_F(SettingFieldbus, DockedViewsOfTheTestSheetGoWithThePage)
{
    TFieldBus_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    auto* create_all = p->findChild<QPushButton*>("Button3");
    ASSERT_NE(create_all, nullptr);
    create_all->click();   // the button of a sheet no tab shows
    ASSERT_EQ(p->ParaFieldView_List.size(), 3u);
    QPointer<TPara_Field_View_F> view = p->Find_Para_View_Form(0, 3, 1);
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), p->grpViewP3[1]);
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(p->ParaFieldView_List.size(), 3u);
    p->close();
    EXPECT_TRUE(p->ParaFieldView_List.empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::FieldBus), nullptr);
}

} // namespace test_setting_fieldbus
