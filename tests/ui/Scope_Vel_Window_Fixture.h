// The scope window's usual test bench: the program as it starts (main window, project
// tree) with the device in the project, on line to the simulated Vel drive (monitor -143
// offering the list of 503 and 504) over its streaming serial link, the scope data and
// pictures in the program folder, the Qt canvas and the form registry installed, and the
// drive's capture stream ready. The main window fills the screen's free area, as a
// person has it. Fixtures whose steps differ (other profile, other link) keep their own.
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
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace ui_test {

class Scope_Vel_Window_Fixture : public App_Fixture {
protected:
    // `port` is the link's port number, one per fixture so that no two benches share it;
    // a bench whose drive streams only once a test asks leaves `stream_at_setup` off.
    explicit Scope_Vel_Window_Fixture(int port, bool stream_at_setup = true)
        : port_(port), stream_at_setup_(stream_at_setup)
    {
    }

    void Prepare_Files() override { Prepare_Program_Folder(Copy_Scope_Window_Data(Scope_Data_Source())); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        // The boxes and the message pane are recorded.
        platform::set_ui(&ui);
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
            // The drive offers the list of 503 and 504.
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
        }
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, port_, drive.path()));
        dev.SetDevInf(dev.DevInf);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        if (stream_at_setup_) scope->start();
        ASSERT_NO_FATAL_FAILURE(Put_Device_On_Main_Window(dev));
    }
    void TearDown() override
    {
        Close_Windows();
        // What else the test opened through the tree (the contour or the ball-bar window).
        if (dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        registry.Close_All();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(port_);
        Take_Device_Off_Main_Window(dev);
        IniCfg::pAppIni = program_ini;
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }

    // A bench that adds to the copied program folder (a catalogue entry of its own) does it
    // here, before the catalogues are read.
    virtual void Prepare_Program_Folder(const std::filesystem::path& /*prog*/) {}
    // The capture stopped on the drive and the window closed; a bench with more windows
    // closes those too.
    virtual void Close_Windows() { close_scope(w); }
    void close_scope(QPointer<TScopeVel_F>& f)
    {
        if (f && dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        if (f) f->close();
    }

    // Opened as a person opens it: the device's "Data Scope" node in the project tree; the
    // program shows it in the work area and activates it.
    void open_from_tree() { Open_Scope_By_Node(dev, w); }
    void open_shown_from_tree() { Open_Scope_By_Node(dev, w); }

    const int port_;
    const bool stream_at_setup_;
    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    QPointer<TScopeVel_F> w;
};

} // namespace ui_test
