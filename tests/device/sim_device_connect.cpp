// Connecting a device end to end against the simulated drive: Vel on a serial
// pseudo-terminal, Kip on the TCP link, an unknown drive, a silent port.
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "device/Project.h"
#include "platform/SerialPort.h"
#include "tests/device/device_test_util.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/support/Reply_Wait_Floor.h"

#include "tests/device/sim_device_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPort = 932;

struct Serial_Connect : ::testing::Test {
    void SetUp() override
    {
        device_test::temp_root();
        drive.model().hook = &cmds;
        device_test::attach_rtu(dev, drive, kPort);
    }
    void TearDown() override
    {
        device_test::detach(dev, drive, kPort);
    }
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
};

TEST_F(Serial_Connect, VelFindsItsStationClearsHousekeepingAndIdentifies)
{
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Vel, 3);
        drive.model().set_param(3, 3, 8, 5);
        drive.model().set_param(3, 3, 4, 7);
    }
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Station(), 3);
    EXPECT_EQ(dev.Get_Read_DevInf().nDev1, 7);
    EXPECT_TRUE(dev.DevInf.Is_Equal(dev.Get_Read_DevInf()));
    EXPECT_EQ(dev.Get_Read_DevInf().nVer, 1234);
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(drive.model().param(3, 3, 8), 0);
    EXPECT_EQ(drive.model().param(3, 3, 4), 0);
    EXPECT_TRUE(dev.Get_Comm()->Is_Open());
}

TEST_F(Serial_Connect, UnknownDriveStillConnects)
{
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Unknown, 1);
    }
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Read_DevInf().nDev1, 99);
    // Connecting again on an open link changes nothing.
    drive.clear_log();
    EXPECT_TRUE(dev.Connect());
    EXPECT_TRUE(drive.requests().empty());
}

TEST_F(Serial_Connect, SilentDriveFailsAndLeavesTheLinkClosed)
{
    drive.inject({sim::Fault::No_Answer, 1000, 0, 2});
    const testsupport::Shipped_Reply_Waits silent;
    EXPECT_FALSE(dev.Connect_Via_App());
    // The system's text, then what happened in words and the link's code after them.
    const std::string said = "MMCONN exp:Initinalize COM failed! The port opened. The drive did not answer. (CERR#";
    EXPECT_EQ(dev.Get_Last_Error().rfind(said, 0), 0u) << dev.Get_Last_Error();
    EXPECT_GT(dev.Get_Last_Error().size(), said.size());
    ASSERT_NE(dev.Get_Comm(), nullptr);
    EXPECT_FALSE(dev.Get_Comm()->Is_Open());
}

// A port that does not open: the system's text, then the port's own reason in words.
TEST_F(Serial_Connect, APortThatDoesNotOpenSaysWhyInWords)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vadoz_port_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string plain = (dir / "plain_file").string();
    std::ofstream(plain) << "not a terminal";
    platform::SerialPort holder;   // another program holding the drive's port
    struct Case {
        const char* what;
        std::string path;   // empty: no path for the number
        std::string words;
    };
    std::vector<Case> cases = {
        {"missing", (dir / "ttyGONE0").string(), "The port " + (dir / "ttyGONE0").string() + " does not exist"},
        {"no number", "", "There is no port with the number " + std::to_string(kPort) + " on this computer."},
        {"in use", drive.path(), "The port " + drive.path() + " is in use by another program."},
        {"not a port", plain, plain + " is not a serial port."},
    };
    // Root opens any node whatever its mode: the permission case needs another user.
    if (::geteuid() != 0) {
        const std::string locked = (dir / "locked_file").string();
        std::ofstream(locked) << "x";
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        cases.push_back({"no permission", locked, "This user may not open the port " + locked});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.empty()) platform::unregister_port_path(kPort);
        else platform::register_port_path(kPort, c.path);
        if (c.path == drive.path()) {
            ASSERT_TRUE(holder.open_path(drive.path()));
        }
        EXPECT_FALSE(dev.Connect_Via_App());
        const std::string said = "MMCONN exp:Unable to Initilize COM! : " + c.words;
        EXPECT_EQ(dev.Get_Last_Error().rfind(said, 0), 0u) << dev.Get_Last_Error();
        holder.close();
    }
    platform::register_port_path(kPort, drive.path());
    std::filesystem::remove_all(dir);
    // With the port free again the same device connects.
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Unknown, 1);
    }
    EXPECT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
}

// A second device on the port the program holds through its first: the port refuses the
// program's second open as it refuses another program's, and the text names the device
// of the project that holds it (a holder outside the project is another program, above).
TEST_F(Serial_Connect, APortThisProgramHoldsNamesTheDeviceThatHoldsIt)
{
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Vel, 1);
    }
    Project project;
    Project* const before = currentProject;
    currentProject = &project;
    Device second;
    second.ComInf = dev.ComInf;
    dev.Set_Dev_No(1);
    second.Set_Dev_No(2);
    // The project owns its devices: these are the test's, and leave it before it goes.
    project.DevVector = {&dev, &second};
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_FALSE(second.Connect_Via_App());
    const std::string said = "MMCONN exp:Unable to Initilize COM! : The port " + drive.path() +
                             " is in use by this program's Device#01 (" + dev.DevInf.Get_Model_Name() + ").";
    EXPECT_EQ(second.Get_Last_Error().rfind(said, 0), 0u) << second.Get_Last_Error();
    // Once the first lets it go, the port is the second's.
    dev.FreeComm();
    EXPECT_TRUE(second.Connect_Via_App()) << second.Get_Last_Error();
    second.FreeComm();
    project.DevVector.clear();
    currentProject = before;
}

TEST(Connect, UnknownLinkTypeCannotBeCreated)
{
    device_test::temp_root();
    Device dev;
    dev.ComInf.nCOMM_Type = 12;
    EXPECT_FALSE(dev.Connect());
    EXPECT_EQ(dev.Get_Last_Error(), "MMCONN exp:Unable to create COM object!");
}

TEST(Tcp_Connect, KipIdentifiesAtStation200AndStops)
{
    device_test::temp_root();
    sim::Sim_Commands cmds;
    sim::Sim_Tcp_Drive drive(sim::Tcp_Framing::HLLT, 1);
    drive.model().hook = &cmds;
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Kip, 5);
    }
    ASSERT_TRUE(drive.start());
    Device dev;
    DEV_INF kip;
    kip.Set_Dev_ID(3, 18, 0);
    dev.SetDevInf(kip);
    dev.ComInf.nCOMM_Type = 10;
    dev.ComInf.tcp_ip = "127.0.0.1";
    dev.ComInf.nPort = drive.port();
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
    EXPECT_EQ(dev.Get_Station(), 5);
    EXPECT_EQ(dev.Get_Read_DevInf().nDev1, 18);
    EXPECT_EQ(dev.Get_Read_DevInf().nVer, 1234);
    // Nothing of the serial housekeeping: no write reached the drive. The station is read
    // through the broadcast station (P3.000); the identity words, P0.000 and P0.005 come
    // from the control module at station 200, not from the drive's own station.
    std::vector<std::tuple<int, int, int>> asked;   // station, function, first register
    for (auto& r : drive.requests()) {
        const int reg = r.function == 0x03 && r.pdu.size() >= 4 ? r.pdu[2] << 8 | r.pdu[3] : -1;
        asked.emplace_back(r.station, r.function, reg);
    }
    EXPECT_EQ(asked, (std::vector<std::tuple<int, int, int>>{
                         {255, 0x03, 0x0300}, {200, 0x67, -1}, {200, 0x03, 0x0000}, {200, 0x03, 0x000A}}));
    dev.DisConnect(discon_caller::Project_Tree);
    dev.FreeComm();
    drive.stop();
}

} // namespace
