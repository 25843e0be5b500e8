// The scope window's low-rate bench: the simulated Vel drive on Modbus RTU (a
// pseudo-terminal, 8N2), answering the poll (function 0x64) with counted frames from its
// low-rate source while the run command stands in P3.008, under a test supported-device
// list that names its model "1245184", the one model the low-rate scope admits. The
// scope data and pictures are in the program folder and the Qt canvas and form registry
// installed; a test connects at the baud it needs. The program runs as it starts (main
// window, project tree) with the device in the project, the main window filling the
// screen's free area.
#pragma once
#include "tests/ui/App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "device/SupportDevices.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace ui_test {

class Scope_Low_Rate_Fixture : public App_Fixture {
protected:
    // `port` is the link's port number, one per fixture so that no two benches share it.
    explicit Scope_Low_Rate_Fixture(int port) : port_(port) {}

    void Prepare_Files() override { Copy_Scope_Window_Data(Scope_Data_Source()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        // The boxes and the message pane are recorded.
        platform::set_ui(&ui);
        // The Vel drive (series 7, sub-type 1) under the model name the low-rate scope admits.
        std::ofstream(prog / "SupportDevices.ini") << "[Series_ALL]\nVel=7\n[Vel]\n1245184=1\n";
        ASSERT_TRUE(SupportDevices_Load_INI());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        // The settings the tests read back are the program's own file, through the
        // fixture's reader of it.
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            drive.model().low_scope_source = &source;
        }
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(Put_Device_On_Main_Window(dev));
    }
    void TearDown() override
    {
        if (w && dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        if (w) w->close();
        registry.Close_All();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(port_);
        Take_Device_Off_Main_Window(dev);
        IniCfg::pAppIni = program_ini;
        // The shipped list again, for the tests after this one.
        std::filesystem::copy_file(std::filesystem::path(VADOZ_BIN_DIR) / "SupportDevices.ini", prog / "SupportDevices.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        SupportDevices_Load_INI();
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }

    // Connects over Modbus RTU at the baud index given (5 is 115200, the one the low-rate
    // scope takes); the drive's spec then takes the low-rate type 4.
    void connect(int baud)
    {
        platform::register_port_path(port_, drive.path());
        dev.ComInf.nCOMM_Type = 1;
        dev.ComInf.nPort = port_;
        dev.ComInf.nBaud = baud;
        dev.ComInf.nPtrl = 6;
        dev.ComInf.nStat = 1;
        ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
        dev.SetDevInf(dev.DevInf);
        ProjectTree_F->ReconstructTreeView();
        ASSERT_EQ(dev.Scp_Spec_TypeID, 4);
        // A loaded machine may answer a poll late; a late answer would fail a read whose
        // frames the test counts.
        BASE_COMM* link = dev.Get_Comm();
        link->Timeouts.read_total_constant = 60000;
        link->hCom.set_timeouts(link->Timeouts);
    }

    // Opened as a person opens it: the device's "Data Scope" node in the project tree; the
    // program shows it in the work area and activates it.
    void open_from_tree() { Open_Scope_By_Node(dev, w); }
    void open_shown_from_tree() { Open_Scope_By_Node(dev, w); }

    // The frames the drive has answered polls with, eight sets each.
    int frames_sent()
    {
        std::lock_guard lk(drive.lock());
        return int(source.sets_sent() / 8);
    }

    // Runs the event loop, where the window's poller posts and the page's timer polls,
    // until pred holds (a safety net of some seconds, never a measured time).
    template <class Pred>
    bool loop_until(Pred pred)
    {
        for (int k = 0; k < 4000; ++k) {
            QApplication::processEvents();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    const int port_;
    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Low_Scope_Source source;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TScopeVel_F> w;
};

} // namespace ui_test
