// The main window's status scan over a modular drive on loopback Modbus/TCP: the scan
// runs as it does in the program, once per tick, and what it leaves in the log.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_Worker.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Temp_Dir.h"

#include <QLabel>

namespace {

constexpr uint8_t kScanCM = 200, kScanPM = 100;

// A control module and a power module, and no drive module: no axis to ask.
sim::Kip_HWC_Profile scan_without_drive_module()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{kScanPM, 0x201, 0}}},
                 {1, 0x100, "0x0001002000080000", {{kScanCM, 0x101, 0}}}};
    return p;
}

size_t scan_log_count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

} // namespace

class KipStatusScan : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        const fs::path bin = VADOZ_BIN_DIR;
        fs::copy(bin / "icons", prog / "icons", fs::copy_options::recursive);
        fs::create_directories(prog / "Data");
        fs::copy_file(bin / "Data/HW Module Spec.csv", prog / "Data/HW Module Spec.csv");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, scan_without_drive_module(), kScanCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kScanCM);
            drive.model().extra_stations.insert({1, kScanPM});
            hwc.next = &cmds;
            drive.model().hook = &hwc;
        }
        ASSERT_TRUE(drive.start());
        dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 18, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Kip");
        currentProject->DevVector.push_back(dev);
        ASSERT_TRUE(dev->CreateComm(5)) << dev->Get_Last_Error();
        dev->Set_Station(kScanCM);
        ASSERT_TRUE(dev->Get_Comm()->InitCom_TCP("127.0.0.1", drive.port()));
        // The drive's configuration is the device's own, as after the editor's first read.
        HWconfig_Worker read;
        ASSERT_TRUE(dev->HWC_Read_Info(read)) << dev->Get_Last_Error();
        ASSERT_TRUE(dev->HWC_Set_Info(&read));
        // The device's parameter set holds no axis, as the editor of a Kip whose
        // default file is missing and which was not read from the drive.
        dev->Set_ParaM_Worker(&para_set);
        selectedDevice = dev;
        ProjectTree_F->ReconstructTreeView();
        Main_F->UpdateToolBarStatus();
        Main_F->show();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (Main_F) Main_F->Timer_Status_Scan->Set_Enabled(false);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        App_Fixture::TearDown();
    }
    // Lets the program's status scan run until it has made `n` more scans.
    bool Scans(int n)
    {
        int ticks = 0;
        QMetaObject::Connection c =
            QObject::connect(Main_F->Timer_Status_Scan, &Vcl_Timer::Timer, Main_F, [&ticks] { ++ticks; });
        // A short interval only spares the test the scan's second; each scan is the same.
        Main_F->Timer_Status_Scan->Set_Interval(20);
        Main_F->Timer_Status_Scan->Set_Enabled(true);
        const bool done = as_user::wait_until([&] { return ticks >= n; }, 60000);
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        QObject::disconnect(c);
        return done;
    }

    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kScanCM};
    CParaM_Worker para_set;
    Device* dev = nullptr;
};

TEST_F(KipStatusScan, WithoutADriveModuleTheScanSaysSoAndLogsNoMissingAxis)
{
    const size_t before = drive.requests().size();
    ASSERT_TRUE(Scans(6));
    // Nothing is asked of an axis the drive does not have: the status frame's lamps of the
    // first axis are not read (only the modules' stations are asked).
    const auto asked = drive.requests();
    ASSERT_GT(asked.size(), before);
    for (size_t i = before; i < asked.size(); ++i)
        EXPECT_TRUE(asked[i].station == kScanCM || asked[i].station == kScanPM) << int(asked[i].station);
    EXPECT_TRUE(as_user::sees(Main_F, "No DM module exists!"));
    // The scan asks nothing of an axis that is not there: no scan leaves the look-up's
    // failure in the log (one would be written every second while the device is selected).
    const std::string log = testsupport::read_bytes(ErrMsg::Log_File_Path());
    for (const char* what : {"The axis doesn't exist!", "is not a valid axis"})
        EXPECT_LE(scan_log_count(log, what), 1u) << what;
}
