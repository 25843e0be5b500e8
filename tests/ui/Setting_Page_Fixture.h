// A setting page opened as the user opens it (its node in the project tree) for a Vel drive of the
// simulated drive over Modbus RTU on a pseudo-terminal (station 3, the data set's unit
// axis 0): a data set of groups 0 to 8 (120 parameters each, unsigned 16 bits 0 ~ 65535
// unless a test's records say otherwise), the device on line, the main window's status
// scan off, a recording UI service and a scripted modal seam. What the window tests of
// the setting pages share; a page's own tests derive from it and add their records.
#pragma once
#include "App_Fixture.h"
#include "Helper_Test_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/Device_Node_Steps.h"
#include "tests/ui/Work_Area_Steps.h"

#include <QApplication>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace setting_test {

using helper_test::Para_Def;
using helper_test::S16;
using helper_test::S32;
using helper_test::U16;
using helper_test::U32;
using helper_test::HEX;
using helper_test::RO;
using helper_test::REBOOT;

class Setting_Page_Fixture : public App_Fixture {
protected:
    static constexpr uint8_t kStation = 3;

    // The records the data set starts with (before SetUp makes it).
    virtual std::vector<Para_Def> Records() const { return {}; }
    // The drive's port number; each test file picks its own so files can run side by side.
    virtual int Port() const = 0;

    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Main_F->show();
        platform::set_ui(&rec);
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &missing, Port()));
        dev = ui_test::New_Vel_Device(Port());
        currentProject->DevVector.push_back(dev);
        ds = helper_test::Make_Set(Records());
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        drive.clear_log();
    }
    void TearDown() override
    {
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ds.reset();
        drive.stop();
        platform::unregister_port_path(Port());
        App_Fixture::TearDown();
    }

    // Opens the page of the kind as a person does: a click on its node, captioned `node` as
    // the tree shows it, under the device's "Setting" folder of the project tree. Gives it as
    // its class, shown in the work area and activated by the main window's hand-over.
    template <class Page> Page* Open(const QString& node, Device_Form_Kind kind)
    {
        Show_Setting_Branch();
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        EXPECT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "[Device#00]", "Setting", node))
            << "the project tree shows no node " << node.toStdString();
        QApplication::processEvents();
        ui_test::Wait_Status_Read();
        return dynamic_cast<Page*>(Qt_Form_Registry::Window_Of(dev, kind));
    }
    // The tree shows the device with its "Setting" branch, as the model's settings give it
    // and as the program shows a device added to the project.
    void Show_Setting_Branch()
    {
        if (tree_shows_device) return;
        dev->SW_PAR_MAIN_NODE = true;
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
        tree_shows_device = true;
    }

    // A person brings another window of the work area in front of the page: another
    // window's tab, or else the page of the Setting folder's node `cover_node`, opened
    // from the project tree. The main window deactivates the page.
    void Cover(QWidget* page)
    {
        if (!ui_test::Cover_By_Tab(page)) {
            Show_Setting_Branch();
            QTreeWidget* tree = ProjectTree_F->projectTreeView;
            EXPECT_TRUE(as_user::tree_node(tree, tree->topLevelItem(0)->text(0), "[Device#00]", "Setting", cover_node));
            QApplication::processEvents();
        }
        EXPECT_FALSE(ui_test::In_Front(page)) << "no other window came in front of the page";
    }
    // ... and brings the page back to the front by its tab: the main window activates it.
    void Bring_Back(QWidget* page)
    {
        Cover(page);
        EXPECT_TRUE(ui_test::Choose_Window_Tab(page));
        EXPECT_TRUE(ui_test::In_Front(page));
    }

    CParaM_Item* Item(int group, int index) { return ds->ModuleList.front()->Get_Para_By_GPID(group, index); }
    // Sets a value in the data set as a read would have left it.
    void Set(int group, int index, int64_t value, bool modified = false)
    {
        Item(group, index)->Set_Value(int32_t(uint32_t(uint64_t(value))));
        Item(group, index)->Set_Modified(modified);
    }
    int64_t Value(int group, int index) { return Item(group, index)->Get_Value_Raw(); }
    bool Modified(int group, int index) { return Item(group, index)->Is_Modified(); }
    // The value the drive holds.
    int32_t Drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kStation, group, index);
    }
    void Set_Drive(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(kStation, group, index, v);
    }
    // The parameters the drive saw written (function 6 or 16) or read (function 3) since
    // the log was cleared, in order, as (group, index) of the first register of each.
    std::vector<std::pair<int, int>> Requests_Of(bool writes)
    {
        std::vector<std::pair<int, int>> out;
        for (const sim::Logged_Request& r : drive.requests()) {
            const bool w = r.function == 0x06 || r.function == 0x10;
            if ((writes ? !w : r.function != 0x03) || r.pdu.size() < 4) continue;
            const int start = r.pdu[2] << 8 | r.pdu[3];
            out.emplace_back(start >> 8, (start & 0xFF) / 2);
        }
        return out;
    }
    std::vector<std::pair<int, int>> Writes() { return Requests_Of(true); }
    std::vector<std::pair<int, int>> Reads() { return Requests_Of(false); }
    size_t Requests() { return drive.requests().size(); }
    std::string Last_Message() { return rec.messages.empty() ? std::string() : rec.messages.back(); }

    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    sim::Sim_Commands cmds;
    // Refusals a test adds (missing.refuse), the commands behind them.
    sim::Sim_Missing missing{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, kStation};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
    // The node whose page covers a page under test that is alone in the work area.
    QString cover_node = "Filter";
    bool tree_shows_device = false;
};

} // namespace setting_test
