// The general setting page opened through its tree node for a Vel drive of the simulated
// drive on a pseudo-terminal: the rotation direction and the brake output shown from the
// data set (storing nothing), the rotation radio changing only the data set, the writes
// with the restart notice once per command and only after an accepted write, the brake
// output's question when another output carries the brake, its clear, and the reads.
#include "Setting_Pages_B_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Kip_Link_Device.h"

#include "device/DEVICE_APP.h"
#include "param/TGeneralSetting_F.h"

#include "tests/ui/support/As_User.h"

#include <algorithm>
#include <functional>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_general {

using namespace setting_test;
using testsupport::click;

namespace {

const char* const Restart = "Please to restart the Servo to enable new setting! ";

class GeneralSettingPage : public Setting_Pages_B_Fixture {
protected:
    int Port() const override { return 1122; }
    TGeneralSetting_F* Open_Page()
    {
        auto* p = Open<TGeneralSetting_F>("General Setting", Device_Form_Kind::GeneralSetting);
        EXPECT_NE(p, nullptr);
        Settle();
        return p;
    }
    long Notices() { return std::count(rec.messages.begin(), rec.messages.end(), std::string(Restart)); }
    bool Pane_Has(const std::string& text)
    {
        return std::any_of(rec.pane.begin(), rec.pane.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

} // namespace

TEST_F(GeneralSettingPage, ShowsRotationAndTheLastBrakeOutputAndStoresNothing)
{
    struct Case {
        int32_t do2, do5, p1_001;
        int position;
        bool contact_a, reverse;
    };
    const Case cases[] = {
        {0x108, 0x008, 0x0E00, 5, false, false},   // DO5 wins, contact B
        {0x108, 0x001, 0x0102, 2, true, true},
        {0x030, 0x000, 0x0100, 0, true, true},     // no brake: "None", the contact box hidden
    };
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        Set(DO(1).first, DO(1).second, c.do2);
        Set(DO(4).first, DO(4).second, c.do5);
        Set(1, 1, c.p1_001);
        p->Refresh_Para_Data();
        EXPECT_EQ(p->cmbBrakeDO->currentIndex(), c.position);
        EXPECT_EQ(p->nBrakeDO_Index, c.position);
        EXPECT_EQ(p->gbxBRKRab->isVisible(), c.position > 0);
        if (c.position > 0) {
            EXPECT_EQ(p->rbBrkrA->isChecked(), c.contact_a);
        }
        EXPECT_EQ(p->rbP101Z_1->isChecked(), c.reverse);
        EXPECT_EQ(Value(1, 1), c.p1_001);
        EXPECT_FALSE(Modified(1, 1));
        // The items name what each output carries now.
        EXPECT_EQ(p->cmbBrakeDO->itemText(2), c.do2 == 0x108 ? "DO2: BRKR" : "DO2: 48(B)");
    }
    EXPECT_EQ(p->cmbBrakeDO->count(), 7);   // "None" and DO1-DO6
    EXPECT_TRUE(Writes().empty());
}

TEST_F(GeneralSettingPage, RotationChangesTheDataSetAndItsWriteNoticesOnceAfterAnAcceptedWrite)
{
    Set(1, 1, 0x0E05);
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    click(p->rbP101Z_1);
    EXPECT_EQ(Value(1, 1), 0x0105);
    EXPECT_TRUE(Modified(1, 1));
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP101Z);
    EXPECT_TRUE(Writes().empty());
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(1, 1), 0x0105);
    EXPECT_TRUE(Pane_Has("OK Para(1, 1) value=261"));
    EXPECT_EQ(Notices(), 1);

    // A refused write: its reason, no notice, no OK line.
    missing.refuse(-1, 1, 1, sim::Sim_Missing::Write);
    rec.messages.clear();
    rec.pane.clear();
    click(p->rbP101Z_0);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Notices(), 0);
    EXPECT_FALSE(Pane_Has("OK Para(1, 1)"));
    EXPECT_FALSE(rec.messages.empty());
    EXPECT_EQ(Drive(1, 1), 0x0105);
}

TEST_F(GeneralSettingPage, WriteAllWritesInThePagesOrderWithOneNotice)
{
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    as_user::type_into(p->findChild<QLineEdit*>("edP1_042"), "20");
    as_user::type_into(p->findChild<QLineEdit*>("edP1_052"), "40");
    Choose(p->cmbBrakeDO, 3);
    click(p->rbBrkrB);
    click(p->btnWriteAllItem);
    EXPECT_EQ(Notices(), 1);
    EXPECT_EQ(Drive(1, 42), 20);
    EXPECT_EQ(Drive(1, 52), 40);
    EXPECT_EQ(Drive(DO(2).first, DO(2).second), 0x008);
    const auto w = Writes();
    const auto at = [&](std::pair<int, int> x) { return std::find(w.begin(), w.end(), x) - w.begin(); };
    EXPECT_LT(at({1, 1}), at({1, 42}));
    EXPECT_LT(at({1, 38}), at(DO(2)));
    EXPECT_LT(at(DO(2)), at({1, 52}));
    EXPECT_EQ(p->cmbBrakeDO->currentIndex(), 3);
    EXPECT_TRUE(p->rbBrkrB->isChecked());

    // Off line: the refusal and nothing else.
    dev->DisConnect(0);
    rec.messages.clear();
    click(p->btnWriteAllItem);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"It's offline!"});
}

// A text that is no value typed into P1.042: its first key stored 1 in the data set, the
// rest never passed, and the warning holds the page. Leaving the edit (Tab, Shift+Tab)
// checks the text again and warns as a key release does, keeping the focus in the edit:
// the other edits and the write buttons stay out of reach, and nothing reaches the drive.
TEST_F(GeneralSettingPage, AnEditWhoseTextIsNoValueIsNotLeftAndNothingIsWritten)
{
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    auto* edit = p->findChild<QLineEdit*>("edP1_042");
    auto* other = p->findChild<QLineEdit*>("edP1_052");
    ASSERT_TRUE(edit && other);
    const int32_t held = Drive(1, 42);
    const QString typed = "1e9x;'\"%s";
    ASSERT_TRUE(as_user::type_into(edit, typed));
    EXPECT_EQ(Value(1, 42), 1);
    const auto warns = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->text(), typed);
        EXPECT_TRUE(p->BalloonHint1.visible);
        EXPECT_TRUE(p->BalloonHint1.text.startsWith("the input value is out of bound!!")) << p->BalloonHint1.text.toStdString();
        EXPECT_TRUE(p->bRange_Lock);
        EXPECT_FALSE(as_user::can_use(other));
        EXPECT_FALSE(as_user::can_use(p->btnWriteSelectedItem));
        EXPECT_FALSE(as_user::can_use(p->btnWriteAllItem));
    };
    warns("typed");
    ASSERT_TRUE(as_user::press_key(edit, Qt::Key_Tab));
    warns("Tab");
    ASSERT_TRUE(as_user::press_key(edit, Qt::Key_Backtab, Qt::ShiftModifier));
    warns("Shift+Tab");
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Drive(1, 42), held);
    EXPECT_FALSE(Pane_Has("Written to the drive"));
    EXPECT_EQ(Value(1, 42), 1);
}

TEST_F(GeneralSettingPage, TheBrakeOnAnotherOutputIsTakenOffOnYesAndLeftOnNo)
{
    for (const char* answer : {"YES", "NO"}) {
        SCOPED_TRACE(answer);
        Set_Both(DO(1), 0x108);
        Set_Both(DO(2), 0x002);
        TGeneralSetting_F* p = Open_Page();
        ASSERT_NE(p, nullptr);
        Choose(p->cmbBrakeDO, 3);
        click(p->rbBrkrA);
        Click(p->findChild<QLabel*>("lbBrkr"));
        ASSERT_EQ(p->pSelected_GroupBox, p->gbxMBT);
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, answer));
        click(p->btnWriteSelectedItem);
        EXPECT_TRUE(main.startsWith("BRKR is also set on DO2.")) << main.toStdString();
        EXPECT_EQ(Drive(DO(2).first, DO(2).second), 0x108);
        EXPECT_EQ(Drive(DO(1).first, DO(1).second), std::string(answer) == "YES" ? 0x100 : 0x108);
        EXPECT_EQ(p->cmbBrakeDO->currentIndex(), 3);
        p->close();
        QApplication::processEvents();
    }
}

TEST_F(GeneralSettingPage, NoneClearsTheBrakeFromEveryOutputKeepingTheContacts)
{
    Set_Both(DO(0), 0x108);
    Set_Both(DO(3), 0x008);
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    Choose(p->cmbBrakeDO, 0);
    EXPECT_FALSE(p->gbxBRKRab->isVisible());
    Click(p->gbxMBT);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(DO(0).first, DO(0).second), 0x100);
    EXPECT_EQ(Drive(DO(3).first, DO(3).second), 0x000);
    EXPECT_EQ(p->cmbBrakeDO->currentIndex(), 0);
}

TEST_F(GeneralSettingPage, ReadParameterReadsThePageAndEveryOutput)
{
    Set_Drive(DO(5).first, DO(5).second, 0x108);
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    click(p->btnReadAll);
    std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 38}, {1, 42}, {1, 43}, {1, 52}, {1, 53}};
    for (int n = 0; n < 6; ++n) expected.push_back(DO(n));
    EXPECT_EQ(Reads(), expected);
    EXPECT_EQ(p->cmbBrakeDO->currentIndex(), 6);   // the list follows the drive

    missing.refuse(-1, 1, 42, sim::Sim_Missing::Read);
    drive.clear_log();
    click(p->btnReadAll);
    EXPECT_EQ(Reads().back(), std::make_pair(1, 42));
    EXPECT_EQ(Last_Message().rfind("Read Para Fail : ", 0), 0u);
}

// A read that fails on the link tells the person what happened in words, the link's code
// in brackets after them, under the page's own text. The refusal comes first: a drive
// silent for a read took its tries and never answered them, and the first answers after
// it may pay those (nothing tells them apart). The closed port comes last: the drive's end
// is gone for good.
TEST_F(GeneralSettingPage, AFailedReadSaysWhatHappenedOnTheLinkInWords)
{
    struct Case {
        const char* what;
        std::function<void()> fault;
        const char* words;
    };
    const Case cases[] = {
        {"exception reply", [&] { drive.inject({.kind = sim::Fault::Exception, .count = 1000, .code = 2}); },
         "The drive refused the request. (CERR#"},
        {"silent drive", [&] { drive.inject({.kind = sim::Fault::No_Answer, .count = 1000}); },
         "The drive did not answer. (CERR#"},
        {"closed port", [&] { drive.hang_up(); }, "The connection to the drive is not open. (CERR#"},
    };
    TGeneralSetting_F* p = Open_Page();
    ASSERT_NE(p, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault();
        rec.messages.clear();
        ASSERT_TRUE(as_user::click(p->btnReadAll));
        drive.clear_faults();
        const std::string said = Last_Message();
        EXPECT_EQ(said.rfind("Read Para Fail : ", 0), 0u) << said;
        EXPECT_NE(said.find(c.words), std::string::npos) << said;
        // The code is not left bare after the page's text or the parameter's name.
        EXPECT_EQ(said.find(":CERR#"), std::string::npos) << said;
    }
}

// ---- a modular drive of the Kip family over loopback Modbus/TCP ----

#include "App_Fixture.h"
#include "HWconfig/HWconfig_Worker.h"
#include "param/CParaM_MUnit.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"

namespace {

constexpr uint8_t kCM = 200;

class GeneralSettingKip : public App_Fixture {
protected:
    void Prepare_Files() override { kip_test::Copy_Module_Spec(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        {
            // Power module, a two-axis drive module (stations 3 and 12), control module.
            sim::Kip_HWC_Profile m;
            m.modules = {{2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                         {3, 0x300, "0x0003004100000100", {{3, 0x301, 0}, {12, 0x302, 1}}},
                         {1, 0x100, "0x0001002000080000", {{kCM, 0x101, 0}}}};
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, m, kCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
            for (int st : {1, 3, 12, 100}) drive.model().extra_stations.insert(uint8_t(st));
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Line 4", drive.port(), kCM);
        // One unit per axis, groups 0 to 8 as the Vel tests have them.
        ds = std::make_unique<CParaM_Worker>();
        for (int st : {3, 12}) {
            auto* u = new CParaM_MUnit(ds.get());
            u->nStationID = st;
            u->Setup_Group_Size(helper_test::Groups, 0);
            for (int g = 0; g < helper_test::Groups; ++g) {
                u->Setup_Group_Capacity(g, helper_test::Group_Size);
                for (int i = 0; i < helper_test::Group_Size; ++i) {
                    CParaM_Item* it = u->Get_Para_By_GPID(g, i);
                    it->Set_GPID(g, i);
                    helper_test::Set_Record(*it, {g, i});
                }
            }
            ds->ModuleList.push_back(u);
        }
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
    }
    void TearDown() override
    {
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ds.reset();
        drive.stop();
        App_Fixture::TearDown();
    }
    int32_t Drive(int station, int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(uint8_t(station), group, index);
    }

    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCM};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
};

} // namespace

TEST_F(GeneralSettingKip, TheRotationGoesToTheStationOfTheSelector)
{
    ds->Get_MUnit_By_StationID(12)->Get_Para_By_GPID(1, 1)->Set_Value(0x0F02);
    DEVICE_APP::GeneralSettingNodeClick(dev);   // a modular drive's tree has no "Setting" node: the page's own opener
    QApplication::processEvents();
    auto* p = dynamic_cast<TGeneralSetting_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::GeneralSetting));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->palHead->isHidden());
    EXPECT_EQ(p->nStation, 3);
    EXPECT_FALSE(p->rbP101Z_1->isChecked());
    ASSERT_TRUE(as_user::choose(p->cmbAxisSta, p->cmbAxisSta->itemText(1)));
    ASSERT_EQ(p->nStation, 12);
    EXPECT_TRUE(p->rbP101Z_1->isChecked());   // that station's P1.001 shows
    click(p->rbP101Z_0);
    click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(12, 1, 1), 0x0002);
    EXPECT_EQ(Drive(3, 1, 1), 0);
}

} // namespace test_setting_general
