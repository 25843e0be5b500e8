// The current-, velocity- and position-loop setting pages on a Vel drive: opened from
// their tree nodes, the values shown from the data set, the diagrams by control mode and
// full-closed loop, the hot spots at their inclusive bounds, the buttons against the
// simulated drive and a data set held by the parameter thread.
#include "Setting_Pages_A.h"
#include "tests/ui/support/As_User.h"
#include "Kip_Link_Device.h"
#include "Wizard_Test_Page.h"

#include "HWconfig/HWconfig_Worker.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"

#include "app/TDlg_Msg_Detail_F.h"
#include "param/CParaM_MUnit.h"
#include "param/TCurrentLoop_F.h"
#include "param/TPositionLoop_F.h"
#include "param/TVelocityLoop_F.h"
#include "main/Built_In_Forms.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_setting_loops {

using namespace setting_test;

namespace {

using Paras = std::vector<std::pair<int, int>>;

class LoopPages : public Setting_Page_Fixture {
protected:
    int Port() const override { return 1101; }
    std::vector<Para_Def> Records() const override { return {{2, 4, U16, 0, 0, 1000, 0}}; }
    void Stand_In(Device_Form_Kind kind)
    {
        wizard_test::Register_Test_Page(kind);
        stand_ins.push_back(kind);
    }
    void TearDown() override
    {
        holder.reset();
        Setting_Page_Fixture::TearDown();
        for (Device_Form_Kind k : stand_ins) Qt_Form_Registry::Unregister(k);
        if (!stand_ins.empty()) Register_Built_In_Forms();
    }
    // Whether a press at the point moved the focus to the edit (from a button).
    static bool Press_Focuses(TPara_Wizard_Base_F* p, DiagramImage* img, int x, int y, QLineEdit* edit,
                              QWidget* elsewhere)
    {
        elsewhere->setFocus();
        Press(img, x, y);
        return p->focusWidget() == edit;
    }
    std::unique_ptr<Set_Holder> holder;
    std::vector<Device_Form_Kind> stand_ins;
};

TEST_F(LoopPages, TheCurrentLoopDiagramFollowsTheModeAtEachActivation)
{
    Stand_In(Device_Form_Kind::NotchFilter);
    Stand_In(Device_Form_Kind::Limit);
    Set(1, 1, 3);
    Set(2, 25, 12, true);
    auto* p = Open<TCurrentLoop_F>("Current Loop", Device_Form_Kind::CurrentLoop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle().left(12), "Current Loop");
    EXPECT_EQ(p->edP2_025->text(), "12");
    EXPECT_FALSE(p->lbP2_025_modify->isHidden());
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabCurrentLoopWithoutTorqueLimit);
    // The notch block lies at X 250 to 325 there.
    EXPECT_EQ(Press(p->imgCurrentLoopWithoutTorqueLimit, 200, 50), Qt::ArrowCursor);
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::NotchFilter), nullptr);
    EXPECT_EQ(Press(p->imgCurrentLoopWithoutTorqueLimit, 250, 50), Qt::PointingHandCursor);
    EXPECT_NE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::NotchFilter), nullptr);

    Set(1, 1, 0);
    Bring_Back(p);
    ASSERT_EQ(p->PageControl1->currentWidget(), p->tabCurrentLoop);
    EXPECT_FALSE(Press_Focuses(p, p->imgCurrentLoop, 136, 75, p->edP2_025, p->btnReadAll));
    EXPECT_TRUE(Press_Focuses(p, p->imgCurrentLoop, 135, 75, p->edP2_025, p->btnReadAll));
    EXPECT_EQ(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Limit), nullptr);
    Press(p->imgCurrentLoop, 390, 35);
    EXPECT_NE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Limit), nullptr);
    // Showing stored nothing.
    EXPECT_EQ(Value(2, 25), 12);
    EXPECT_TRUE(Modified(2, 25));
    EXPECT_TRUE(Para_Only(Reads()).empty());
}

TEST_F(LoopPages, TheVelocityLoopReadsInItsOrderAndStopsAtTheFirstFailure)
{
    auto* p = Open<TVelocityLoop_F>("Velocity Loop", Device_Form_Kind::VelocityLoop);
    ASSERT_NE(p, nullptr);
    Set_Drive(2, 4, 40);
    Set_Drive(1, 37, 7);
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Para_Only(Reads()), (Paras{{2, 4}, {2, 6}, {2, 7}, {2, 49}, {1, 37}}));
    EXPECT_EQ(p->edP2_004->text(), "40");
    EXPECT_EQ(p->edP1_037->text(), "7");

    missing.refuse(-1, 2, 7, sim::Sim_Missing::Read);
    Set_Drive(1, 37, 9);
    drive.clear_log();
    rec.messages.clear();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Para_Only(Reads()), (Paras{{2, 4}, {2, 6}, {2, 7}}));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Read Para Fail : ", 0), 0u);
    EXPECT_EQ(p->edP1_037->text(), "7");
}

TEST_F(LoopPages, TheVelocityLoopWritesAllInOrderOnlyWhenEveryEditPasses)
{
    auto* p = Open<TVelocityLoop_F>("Velocity Loop", Device_Form_Kind::VelocityLoop);
    ASSERT_NE(p, nullptr);
    const std::vector<std::pair<QLineEdit*, int>> typed = {
        {p->edP2_004, 100}, {p->edP2_006, 60}, {p->edP2_007, 50}, {p->edP2_049, 3}, {p->edP1_037, 20}};
    for (auto [e, v] : typed) as_user::type_into(e, QString::number(v));
    // Typed, the page holds at the key release and leaving the edit puts the held value
    // back: the write's own check of a text out of range is reached with the text put in.
    p->edP2_004->setText("1001");   // above its maximum: no person gets it past the key-release check
    prompt.expect_dialog("Dlg_Msg_Detail_F",
                         [](QDialog& d) { testsupport::click(static_cast<TDlg_Msg_Detail_F&>(d).btnOK); });
    testsupport::click(p->btnWriteAllItem);
    EXPECT_TRUE(Para_Only(Writes()).empty());

    for (auto [e, v] : typed) as_user::type_into(e, QString::number(v));
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{2, 4}, {2, 6}, {2, 7}, {2, 49}, {1, 37}}));
    EXPECT_EQ(Drive(2, 4), 100);
    EXPECT_EQ(Drive(1, 37), 20);

    // Every frame and every block leads to its parameter.
    struct Spot {
        int x, y;
        QLineEdit* edit;
    };
    const Spot spots[] = {{255, 130, p->edP2_006}, {410, 40, p->edP2_007}, {460, 105, p->edP2_004},
                          {390, 200, p->edP2_049}, {620, 65, p->edP1_037}};
    for (const Spot& s : spots)
        EXPECT_TRUE(Press_Focuses(p, p->Image1, s.x, s.y, s.edit, p->btnReadAll)) << s.x << "," << s.y;
    EXPECT_FALSE(Press_Focuses(p, p->Image1, 321, 130, p->edP2_006, p->btnReadAll));
    EXPECT_FALSE(Press_Focuses(p, p->Image1, 461, 105, p->edP2_004, p->btnReadAll));
}

TEST_F(LoopPages, ThePositionLoopShowsTheFullClosedDiagramAndP1075WithTheLoopOn)
{
    Set(1, 74, 0x0010);
    auto* p = Open<TPositionLoop_F>("Position Loop", Device_Form_Kind::PositionLoop);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabHalf);
    EXPECT_TRUE(p->gbxP1_075->isHidden());
    // The P1.075 block shows the hand but focuses nothing while its box is hidden.
    p->btnReadAll->setFocus();
    EXPECT_EQ(Press(p->Image1, 275, 200), Qt::PointingHandCursor);
    EXPECT_NE(p->focusWidget(), p->edP1_075);

    Set_Drive(1, 74, 0x0011);
    drive.clear_log();
    testsupport::click(p->btnReadAll);
    EXPECT_EQ(Para_Only(Reads()), (Paras{{2, 0}, {2, 2}, {2, 3}, {2, 53}, {1, 75}, {1, 74}}));
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabFull);
    EXPECT_FALSE(p->gbxP1_075->isHidden());
    EXPECT_TRUE(Press_Focuses(p, p->Image2, 345, 240, p->edP1_075, p->btnReadAll));
    EXPECT_TRUE(Press_Focuses(p, p->Image2, 485, 65, p->edP2_000, p->btnReadAll));
    EXPECT_FALSE(Press_Focuses(p, p->Image2, 486, 65, p->edP2_000, p->btnReadAll));

    // Write all: the shown boxes in order, the hidden P1.075 box too now that it shows.
    for (QLineEdit* e : {p->edP2_000, p->edP2_002, p->edP2_003, p->edP2_053, p->edP1_075}) as_user::type_into(e, "5");
    drive.clear_log();
    testsupport::click(p->btnWriteAllItem);
    EXPECT_EQ(Para_Only(Writes()), (Paras{{2, 0}, {2, 2}, {2, 3}, {2, 53}, {1, 75}}));
}

TEST_F(LoopPages, APageRefusesItsCommandsWhileTheParameterThreadHoldsTheSet)
{
    auto* p = Open<TVelocityLoop_F>("Velocity Loop", Device_Form_Kind::VelocityLoop);
    ASSERT_NE(p, nullptr);
    as_user::click_box(p->edP2_004->parentWidget());
    holder = std::make_unique<Set_Holder>(*ds);
    Set(2, 4, 77);
    Bring_Back(p);
    EXPECT_EQ(p->edP2_004->text(), "0");
    // The keys typed while the set is held are refused on their own.
    as_user::type_into(p->edP2_004, "5");
    rec.messages.clear();
    for (QPushButton* b : {p->btnWriteSelectedItem, p->btnWriteAllItem, p->btnReadAll}) testsupport::click(b);
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, TPara_Wizard_Base_F::Data_Set_Busy_Text()));
    EXPECT_TRUE(Para_Only(Reads()).empty());
    EXPECT_TRUE(Para_Only(Writes()).empty());
    holder.reset();
    Bring_Back(p);
    EXPECT_EQ(p->edP2_004->text(), "77");
}

// ---------------- a modular drive of the Kip family ----------------

constexpr uint8_t kCM = 200, kPM = 100;

// The power module, a two-axis drive module (stations 3, 12) and the control module.
sim::Kip_HWC_Profile Kip_Modules()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{kPM, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{3, 0x301, 0}, {12, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{kCM, 0x101, 0}}}};
    return p;
}

// The position-loop page over loopback Modbus/TCP: the station the selector gives decides
// the values, the diagram and where the writes go.
class LoopPagesKip : public App_Fixture {
protected:
    void Prepare_Files() override { kip_test::Copy_Module_Spec(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, Kip_Modules(), kCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
            for (int st : {1, 3, 12, int(kPM)}) drive.model().extra_stations.insert(uint8_t(st));
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Line 4", drive.port(), kCM);
        ds = std::make_unique<CParaM_Worker>();
        for (int st : {3, 12}) {
            auto* u = new CParaM_MUnit(ds.get());
            u->nStationID = st;
            u->Setup_Group_Size(3, 0);
            for (int g = 0; g < 3; ++g) u->Setup_Group_Capacity(g, 120);
            for (int g = 0; g < 3; ++g)
                for (int i = 0; i < 120; ++i) {
                    CParaM_Item* it = u->Get_Para_By_GPID(g, i);
                    it->Set_GPID(g, i);
                    helper_test::Set_Record(*it, {g, i});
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
    CParaM_Item* Item(int station, int group, int index)
    {
        return ds->Get_MUnit_By_StationID(station)->Get_Para_By_GPID(group, index);
    }
    int32_t Drive(int station, int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(uint8_t(station), group, index);
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCM};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
};

TEST_F(LoopPagesKip, TheSelectedStationDecidesValuesDiagramAndWrites)
{
    Item(3, 2, 0)->Set_Value(30);
    Item(12, 2, 0)->Set_Value(120);
    Item(12, 1, 74)->Set_Value(0x0001);
    DEVICE_APP::PositionLoopNodeClick(dev);   // a modular drive's tree has no "Setting" node: the page's own opener
    auto* p = dynamic_cast<TPositionLoop_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::PositionLoop));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_FALSE(p->palHead->isHidden());
    EXPECT_EQ(p->nStation, 3);
    EXPECT_EQ(p->edP2_000->text(), "30");
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabHalf);

    as_user::choose(p->cmbAxisSta, p->cmbAxisSta->itemText(1));
    EXPECT_EQ(p->nStation, 12);
    EXPECT_EQ(p->edP2_000->text(), "120");
    EXPECT_EQ(p->PageControl1->currentWidget(), p->tabFull);
    EXPECT_FALSE(p->gbxP1_075->isHidden());

    as_user::type_into(p->edP2_000, "121");
    as_user::click_box(p->edP2_000->parentWidget());
    testsupport::click(p->btnWriteSelectedItem);
    EXPECT_EQ(Drive(12, 2, 0), 121);
    EXPECT_EQ(Drive(3, 2, 0), 0);
}

} // namespace

} // namespace test_setting_loops
