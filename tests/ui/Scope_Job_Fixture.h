// The scope window's job bench: the program as it starts (main window, project tree, the
// shipped language files) with one Vel device in the project, on line to the simulated Vel
// drive over its streaming serial link, the main window at a person's screen size. A job
// test opens the scope window from the project tree as a person does and works it through
// as_user only.
#pragma once
#include "App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/SupportDevices.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <memory>
#include <mutex>

namespace ui_test {

class Scope_Job_Fixture : public App_Fixture {
protected:
    // The streaming serial link (HCTL framing), or with `low_rate` the Modbus RTU link of
    // the low-rate scope at 115200 baud, the drive named as the one model that scope admits.
    explicit Scope_Job_Fixture(int port, bool low_rate = false)
        : port_(port), low_rate_(low_rate), drive(low_rate ? sim::Mode::RTU : sim::Mode::HCTL, 1)
    {
    }

    void Prepare_Files() override
    {
        Copy_Scope_Window_Data(Scope_Data_Source());
        // The contour window's channel configuration, as the program ships it.
        std::filesystem::copy_file(Scope_Data_Source() / "data" / "Data" / "ScopeMonItems" / "MyScopeConfig.csv",
                                   prog / "Data" / "ScopeMonItems" / "MyScopeConfig.csv",
                                   std::filesystem::copy_options::overwrite_existing);
        if (low_rate_) {
            // The shipped list with the Vel drive of sub-type 1 under the one model name the
            // low-rate scope admits (the program's windows read the rest of the list).
            std::string list = testsupport::read_bytes(std::filesystem::path(VADOZ_BIN_DIR) / "SupportDevices.ini");
            const size_t at = list.find("Vel-E=1");
            ASSERT_NE(at, std::string::npos);
            list.replace(at, 7, "1245184=1");
            testsupport::write_bytes(prog / "SupportDevices.ini", list);
        }
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            // The drive offers the list of 503 and 504.
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
            if (low_rate_) drive.model().low_scope_source = &low_source;
        }
        ASSERT_TRUE(drive.start());
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        if (low_rate_) {
            ASSERT_TRUE(SupportDevices_Load_INI());
            platform::register_port_path(port_, drive.path());
            dev->ComInf.nCOMM_Type = 1;
            dev->ComInf.nPort = port_;
            dev->ComInf.nBaud = 5;
            dev->ComInf.nPtrl = 6;
            dev->ComInf.nStat = 1;
            ASSERT_TRUE(dev->Connect_Via_App()) << dev->Get_Last_Error();
            dev->SetDevInf(dev->DevInf);
            // A loaded machine may answer a poll late; a late answer would fail a read.
            BASE_COMM* link = dev->Get_Comm();
            link->Timeouts.read_total_constant = 60000;
            link->hCom.set_timeouts(link->Timeouts);
        } else {
            ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(*dev, port_, drive.path()));
            dev->SetDevInf(dev->DevInf);
            scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
            scope->start();
        }
        ProjectTree_F->ReconstructTreeView();
        // The main window as a person has it: the whole of the screen's free area.
        Main_F->setGeometry(Main_F->screen()->availableGeometry());
        Main_F->show();
        as_user::wait_until([] { return Main_F->isVisible(); });
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (QPointer<TScopeVel_F> w = TScopeVel_F::Of_Device(dev)) {
            if (dev->Get_Comm()) dev->Get_Comm()->Set_Scope_Run(0);
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (scope) scope->stop();
        scope.reset();
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        dev = nullptr;
        drive.stop();
        platform::unregister_port_path(port_);
        if (low_rate_) {
            // The shipped list again, for the tests after this one.
            std::filesystem::copy_file(std::filesystem::path(VADOZ_BIN_DIR) / "SupportDevices.ini", prog / "SupportDevices.ini",
                                       std::filesystem::copy_options::overwrite_existing);
            SupportDevices_Load_INI();
        }
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        treeChangeDone = false;
    }

    QTreeWidget* tree() const { return ProjectTree_F->projectTreeView; }
    QString project_node() const { return tree()->topLevelItem(0)->text(0); }

    // The scope window, opened as a person opens it: the device's "Data Scope" node.
    TScopeVel_F* open_scope_from_tree()
    {
        if (!as_user::tree_node(tree(), {project_node(), "[Device#01]", "Data Scope"})) return nullptr;
        as_user::wait_until([this] { return TScopeVel_F::Of_Device(dev) != nullptr; });
        TScopeVel_F* w = TScopeVel_F::Of_Device(dev);
        if (w) as_user::wait_until([w] { return w->isVisible(); });
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return w;
    }

    // The side panel's "X-Y Chart" tab with "Enable XY-Chart" ticked, as a person opens it.
    TScope_Page_XYchart_F* open_xy_page(TScopeVel_F* w)
    {
        if (!choose_scrolled_tab(w->PageControl2->tabBar(), "X-Y Chart")) return nullptr;
        TScope_Page_XYchart_F* page = w->XYchart_Page();
        return page && as_user::tick(page->cbxEnableXY) ? page : nullptr;
    }

    // The tool bar's Save writes the capture as a scope file under `file`, the save
    // preference saying "scope file only, do not ask"; the saved message is read and closed.
    bool save_scope_file(TScopeVel_F* w, const std::filesystem::path& file)
    {
        IniCfg::pAppIni->WriteInteger("ScopePVel", "AskScopeSaveOption", 0);
        IniCfg::pAppIni->WriteInteger("ScopePVel", "ScopeSaveOption", 1);
        prompts.expect_save_file(QString::fromStdString(file.string()));
        expect_message_window("Scope Data File Save OK !");
        return click_tool(w->ToolBar1, w->tbSave) && prompts.all_answered();
    }

    // The shared steps (tests/ui/Scope_User_Steps.h), under the names the job tests use.
    static bool click_tool(QToolBar* bar, QAction* a) { return ui_test::click_tool(bar, a); }
    static bool click_menu_item_of(QToolButton* b, const QString& item) { return ui_test::click_menu_item_of(b, item); }
    static bool choose_scrolled_tab(QTabBar* bar, const QString& caption) { return ui_test::choose_scrolled_tab(bar, caption); }

    // The program's message window (text, detail, OK) comes next, showing `text`; the
    // person reads it and clicks OK.
    void expect_message_window(const QString& text)
    {
        prompts.expect_dialog("Dlg_Msg_Detail_F", [text](QDialog& d) {
            // The window system gives a new window the activation.
            d.raise();
            d.activateWindow();
            as_user::wait_until([&d] { return QApplication::activeWindow() == &d; }, 2000);
            EXPECT_TRUE(as_user::sees(&d, text));
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (as_user::plain(b->text()) == "OK" && b->isVisible()) {
                    as_user::click(b);
                    break;
                }
            if (d.isVisible()) {
                ADD_FAILURE() << "the message window has no OK button to click";
                d.reject();
            }
        });
    }

    // The drive's writes since its log was cleared, as (register, value).
    std::vector<std::pair<int, int32_t>> writes()
    {
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& r : drive.requests())
            if (const auto x = worker_rig::write_of(r)) out.emplace_back(x->reg, x->value);
        return out;
    }
    int reg_of(int group, int index) const { return dev->Get_Para_Addr(0, group, index).reg; }
    // The values the drive took into one parameter, in order.
    std::vector<int32_t> writes_to(int group, int index)
    {
        std::vector<int32_t> out;
        for (const auto& [reg, value] : writes())
            if (reg == reg_of(group, index)) out.push_back(value);
        return out;
    }

    const int port_;
    const bool low_rate_;
    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Low_Scope_Source low_source;
    sim::Sim_Drive drive;
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    Device* dev = nullptr;
};

} // namespace ui_test
