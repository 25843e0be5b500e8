// The setting page base on a modular drive of the Kip family over loopback Modbus/TCP:
// the station selector filled from the device's hardware configuration, the station it
// gives to every access, and a device without a configuration, whose unknown station the
// page refuses every access with.
#include "App_Fixture.h"
#include "main/TProjectTree_F.h"
#include "tests/ui/support/As_User.h"
#include "Kip_Link_Device.h"
#include "Ui_Waits.h"
#include "Wizard_Test_Page.h"
#include "Work_Area_Steps.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_para_wizard_kip {

using namespace wizard_test;

namespace {

constexpr uint8_t kCM = 200, kPM = 100;
constexpr Device_Form_Kind kKind = Device_Form_Kind::PositionLoop;
const std::vector<int> kAxes = {3, 12, 4, 5, 6};

// The power module, a two-axis drive module (stations 3, 12), the control module and a
// three-axis drive module (stations 4, 5, 6), in slot order.
sim::Kip_HWC_Profile Modules()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{kPM, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{3, 0x301, 0}, {12, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{kCM, 0x101, 0}}},
                 {3, 0x400, "0x0003004200000200", {{4, 0x401, 2}, {5, 0x402, 3}, {6, 0x403, 4}}}};
    return p;
}

} // namespace

class ParaWizardKip : public App_Fixture {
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
            sim::apply_kip_hwc_profile(drive.model(), hwc, Modules(), kCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
            for (int st : {1, 3, 4, 5, 6, 12, int(kPM)}) drive.model().extra_stations.insert(uint8_t(st));
            // Axis 12 reports alarm 0x21.
            drive.model().set_param(12, 0, 1, 0x21);
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Line 4", drive.port(), kCM);
        ds = Make_Data_Set(kAxes);
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        Register_Test_Page(kKind);
    }
    void TearDown() override
    {
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        Qt_Form_Registry::Unregister(kKind);
        ds.reset();
        drive.stop();
        App_Fixture::TearDown();
    }
    // The device takes the drive's hardware configuration as its own.
    void Take_Configuration()
    {
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
    }
    // The page from the device's "Position Loop" node of the project tree, as the user opens
    // it; the model's settings give the device its "Setting" branch.
    Test_Page* Open()
    {
        dev->SW_PAR_MAIN_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        EXPECT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "[Device#00]", "Setting", "Position Loop"));
        QApplication::processEvents();
        auto* p = dynamic_cast<Test_Page*>(Qt_Form_Registry::Window_Of(dev, kKind));
        EXPECT_NE(p, nullptr);
        return p;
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
    // Parameter writes and reads of group 1 the drive saw after its first `from` requests.
    size_t Group_1_Requests(size_t from)
    {
        size_t n = 0;
        const std::vector<sim::Logged_Request> log = drive.requests();
        for (size_t k = from; k < log.size(); ++k) {
            const sim::Logged_Request& r = log[k];
            if (r.pdu.size() < 4) continue;
            const int start = r.pdu[2] << 8 | r.pdu[3];
            if ((r.function == 0x03 || r.function == 0x06 || r.function == 0x10) && start >> 8 == 1) ++n;
        }
        return n;
    }
    std::string Last_Message() { return rec.messages.empty() ? std::string() : rec.messages.back(); }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kCM};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
};

TEST_F(ParaWizardKip, TheSelectorListsTheDriveModulesAxesAndGivesEveryAccessItsStation)
{
    Take_Configuration();
    for (int st : kAxes) Item(st, 1, 20)->Set_Value(st * 10);
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    EXPECT_FALSE(p->palHead->isHidden());
    std::vector<std::string> items;
    for (int i = 0; i < p->cmbAxisSta->count(); ++i) items.push_back(p->cmbAxisSta->itemText(i).toStdString());
    // As the device lists its drive modules' axes; an axis with an alarm carries it.
    const std::vector<std::string> expect = {"Axis[3] ", "Axis[12]    AL021", "Axis[4] ", "Axis[5] ", "Axis[6] "};
    EXPECT_EQ(items, expect);
    EXPECT_EQ(p->cmbAxisSta->currentIndex(), 0);
    EXPECT_EQ(p->nStation, 3);
    EXPECT_EQ(p->edP1_020->text(), "30");

    // Enter goes to the selected station's registers.
    as_user::type_into(p->edP1_020, "444");
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Return));
    EXPECT_EQ(Drive(3, 1, 20), 444);
    EXPECT_EQ(Drive(4, 1, 20), 0);
    EXPECT_EQ(Item(3, 1, 20)->Get_Value_Int(), 444);

    // The user's choice of another axis shows that station's values.
    ASSERT_TRUE(as_user::choose(p->cmbAxisSta, p->cmbAxisSta->itemText(1)));
    EXPECT_EQ(p->nStation, 12);
    EXPECT_EQ(p->edP1_020->text(), "120");
    as_user::type_into(p->edP1_020, "121");
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Return));
    EXPECT_EQ(Drive(12, 1, 20), 121);
    EXPECT_EQ(Drive(3, 1, 20), 444);
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(ParaWizardKip, WithoutAConfigurationTheUnknownStationIsRefusedEveryAccess)
{
    Item(3, 1, 20)->Set_Value(30);
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    // Said once, while the page was made.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Getting device station failed!"});
    EXPECT_EQ(p->nStation, -1);
    EXPECT_EQ(p->cmbAxisSta->count(), 0);
    EXPECT_FALSE(p->palHead->isHidden());
    EXPECT_EQ(p->shown, 0);
    EXPECT_EQ(p->edP1_020->text(), "");

    const size_t before = drive.requests().size();
    rec.messages.clear();
    const std::vector<std::string> refused{"Getting device station failed!"};
    // The typed key's release tries to store the value, Enter to write it and each button
    // its command: each is refused with the box. The click on the box only selects it and
    // leaves the focus in its edit: it asks the drive nothing and says nothing.
    ASSERT_TRUE(as_user::type_into(p->edP1_020, "5"));
    EXPECT_EQ(rec.messages, refused);
    rec.messages.clear();
    ASSERT_TRUE(as_user::press_key(p->edP1_020, Qt::Key_Return));
    EXPECT_EQ(rec.messages, refused);
    rec.messages.clear();
    ASSERT_TRUE(as_user::click(p->gbxP1_020, QPoint(300, 50)));   // the box beside its edit
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(p->pSelected_GroupBox, p->gbxP1_020);
    EXPECT_TRUE(p->edP1_020->hasFocus());
    rec.messages.clear();
    for (QPushButton* b : {p->btnWriteSelectedItem, p->btnWriteAllItem, p->btnReadAll}) testsupport::click(b);
    EXPECT_EQ(rec.messages, std::vector<std::string>(3, "Getting device station failed!"));
    EXPECT_EQ(p->UI_Edit_Write_To_Drive(p->edP1_020, true), -1);
    EXPECT_EQ(p->Get_Last_Error(), "P1.020 : Getting device station failed!");
    // Another page of the Setting folder opened, then the page brought back by its tab:
    // activated again, it still shows nothing.
    const int activated = p->activated;
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    ASSERT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "[Device#00]", "Setting", "Velocity Loop"));
    QApplication::processEvents();
    ASSERT_FALSE(ui_test::In_Front(p));
    ASSERT_TRUE(ui_test::Choose_Window_Tab(p));
    EXPECT_EQ(p->activated, activated + 1);
    EXPECT_EQ(p->shown, 0);
    EXPECT_EQ(Group_1_Requests(before), 0u);
    for (int st : kAxes) EXPECT_EQ(Item(st, 1, 20)->Get_Value_Int(), st == 3 ? 30 : 0) << st;
}


// The page's head with the station selector stays pinned above the scrolled body, and the
// body begins below it: on a work area lower than the page the body's vertical bar shows
// its up arrow under the head, not behind it, and its top row is in view at the start.
TEST_F(ParaWizardKip, ThePinnedHeadCoversNeitherTheBodyNorItsBar)
{
    Take_Configuration();
    Test_Page* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->palHead->isHidden());
    auto* body = p->findChild<QScrollArea*>("sbxBody");
    ASSERT_NE(body, nullptr);
    QScrollBar* bar = body->verticalScrollBar();
    if (body->widget()->height() <= body->viewport()->height())
        GTEST_SKIP() << "the work area holds the whole page: its body shows no bar";
    ASSERT_TRUE(bar->isVisible());
    // What a person finds at the bar's up arrow and at its lowest point.
    for (const QPoint at : {QPoint(bar->width() / 2, 3), QPoint(bar->width() / 2, bar->height() - 3)}) {
        QWidget* seen = p->childAt(bar->mapTo(p, at));
        EXPECT_TRUE(seen == bar || bar->isAncestorOf(seen))
            << "at the bar's point " << at.y() << " lies " << (seen ? as_user::describe(seen) : std::string("nothing"));
    }
    const QRect head(p->palHead->mapTo(p, QPoint(0, 0)), p->palHead->size());
    const QRect view(body->viewport()->mapTo(p, QPoint(0, 0)), body->viewport()->size());
    EXPECT_FALSE(head.intersects(view)) << "the head lies over the body's view";
    EXPECT_TRUE(as_user::can_use(p->gbxP1_020));
    // Scrolled to its end, the body's last part shows, and nothing beyond it.
    QWidget* vp = body->viewport();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(as_user::wheel(vp, vp->rect().center(), -3));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->maximum(), body->widget()->height() - vp->height());
    EXPECT_EQ(body->widget()->height() + p->palHead->height(), p->Designed_Size().height())
        << "the body holds the page below its head, no more";
}

} // namespace test_para_wizard_kip
