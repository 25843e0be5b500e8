// The multi-axis drive's parameter file fetched by FTP, end to end over loopback TCP: the
// simulated drive answers the file handshake at its control module and writes the file
// it prepared into the "lua" folder of an independent FTP server (pyftpdlib), and the
// function object downloads it into the user data folder and loads it.
#include "app/IniCfg.h"
#include "Communication/BASE_COMM.h"
#include "device/DEVICE_MODULE.h"
#include "device/SupportDevices.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Function.h"
#include "param_files_util.h"
#include "param_test_util.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_File.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace param_test;
using testsupport::read_bytes;
namespace fs = std::filesystem;

namespace {

using Variant = sim::Sim_Kip_File::Variant;

class KipFtpDownload : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        temp_root();
        fs::remove_all(para_dir());
        // The device list names the one series of these drives.
        testsupport::write_bytes(platform::AppPaths::program_path("SupportDevices.ini"), "[Series_ALL]\nKip=26\nKip-S=18\n");
        ASSERT_TRUE(SupportDevices_Load_INI());
        // The file the drive prepares: our own writer's multi-axis file of a Kip set.
        ASSERT_TRUE(made_file(26, 2, prepared));

        server = std::make_unique<testsupport::Py_Server>("tests/support/ftp_server.py",
                                                          std::vector<std::string>{root.path().string(), "anonymous"});
        ASSERT_TRUE(server->started());
        testsupport::write_bytes(dir.path() / "APP.ini", "");
        ini = std::make_unique<platform::IniFile>(dir.path() / "APP.ini");
        ini->WriteInteger("Drive_FTP", "Port", server->port());
        saved_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = ini.get();

        drive = std::make_unique<sim::Link_Drive>(GetParam(), 1);
        drive->model().extra_stations = {2, 100, 200};
        kip.ftp_root = root.path();
        kip.prepared = prepared;
        // The drive's modules, which the file's hardware configuration holds.
        sim::Kip_HWC_Profile modules;
        modules.modules = files_test::kip_axes_modules();
        hwc.files = sim::kip_hwc_files(modules);
        hwc.next = &kip;
        drive->model().hook = &hwc;
        ASSERT_TRUE(drive->start());
        ASSERT_TRUE(dev.CreateComm(GetParam()));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 26;
        dev.DevInf.nDev2 = 2;
        dev.DevInf.nVer = 2011;
        dev.DevInf.nSubVer = 3;
        ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive->port())) << dev.Get_Comm()->Get_Err_Msg();
        dev.Get_Comm()->ComInf.tcp_ip = "127.0.0.1";
        dev.Get_Comm()->ComInf.nPort = drive->port();
        dev.ComInf.tcp_ip = "127.0.0.1";
    }
    void TearDown() override
    {
        dev.FreeComm();
        if (drive) drive->stop();
        IniCfg::pAppIni = saved_ini;
    }
    static fs::path para_dir() { return platform::AppPaths::user_dir() / "Data" / "Para"; }
    fs::path local_file() const
    {
        return para_dir() / dev.DevInf.Get_Series_Name() / ("Kip_Para-" + dev.DevInf.Get_Version_Text() + ".par");
    }
    // The bytes of that set's file, of the model kind 3, `series`, `sub_type`.
    ::testing::AssertionResult made_file(int16_t series, int16_t sub_type, std::string& bytes)
    {
        CParaM_Worker src;
        files_test::make_kip_axes_set(src, series);
        src.DevInf.nDev2 = sub_type;
        CParaM_File_FV2 w;
        const fs::path made = dir.path() / "made.par";
        if (!w.Save_Para_File_Basic(src, made.string())) return ::testing::AssertionFailure() << w.strLastErr;
        bytes = read_bytes(made);
        return ::testing::AssertionSuccess();
    }
    void set_variant(Variant v)
    {
        std::lock_guard lk(drive->lock());
        kip.set_variant(v);
    }
    int files_written()
    {
        std::lock_guard lk(drive->lock());
        return kip.files_written;
    }

    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir root, dir;
    std::string prepared;
    std::unique_ptr<testsupport::Py_Server> server;
    std::unique_ptr<platform::IniFile> ini;
    platform::IniFile* saved_ini = nullptr;
    sim::Sim_Commands cmds;
    sim::Sim_Kip_File kip{cmds};
    sim::Sim_HWC_Files hwc;
    std::unique_ptr<sim::Link_Drive> drive;
    DEVICE_MODULE dev;
    CParaM_Function fn;
};

TEST_P(KipFtpDownload, ReadyLoadsTheFileFromTheDrivesSeriesFolder)
{
    for (Variant v : {Variant::Ready, Variant::Busy_Then_Ready}) {
        fs::remove_all(para_dir());
        set_variant(v);
        CParaM_Worker ds;
        ASSERT_TRUE(fn.Download_Para_File_Via_FTP(&dev, &ds)) << fn.Get_Last_Error();
        EXPECT_EQ(ds.nParaLoadSrc, 1);
        EXPECT_EQ(dev.DevInf.Get_Series_Name(), "Kip");
        EXPECT_TRUE(read_bytes(local_file()) == prepared) << local_file();
        EXPECT_NE(ds.Get_MUnit_By_StationID(200), nullptr);
        EXPECT_NE(ds.Get_MUnit_By_StationID(2), nullptr);
        EXPECT_NE(ds.Get_MUnit_By_StationID(100), nullptr);
    }
}

TEST_P(KipFtpDownload, FailuresAndTheirTexts)
{
    struct Case {
        const char* what;
        Variant variant;
        const char* text;   // the start of the failure text; "" for the transfer's own
        bool folder;        // whether the series folder was made
    } cases[] = {
        {"not ready", Variant::Failed, "ERR#0x070000", false},
        {"no file", Variant::Ready_Without_File, "   DownloadFile failed!", true},
        {"no parameter file", Variant::Not_A_Par_File, "Loading parameters from the PAR File Failed!", true},
    };
    for (const auto& c : cases) {
        fs::remove_all(para_dir());
        set_variant(c.variant);
        const int written = files_written();
        CParaM_Worker ds;
        EXPECT_FALSE(fn.Download_Para_File_Via_FTP(&dev, &ds)) << c.what;
        EXPECT_EQ(fn.Get_Last_Error().rfind(c.text, 0), 0u) << c.what << ": " << fn.Get_Last_Error();
        EXPECT_EQ(fs::exists(para_dir()), c.folder) << c.what;
        if (!c.folder) {
            EXPECT_EQ(files_written(), written) << c.what;
        }
        EXPECT_NE(ds.nParaLoadSrc, 1) << c.what;
    }
}

// A file the drive's FTP service gave that is another drive's (another drive's service
// answered at the address on the program's one FTP port): one of another model, or with
// modules the drive does not report over its link, fails the download in words, and the
// set does not count as read from the drive.
TEST_P(KipFtpDownload, AnotherDrivesFileFailsInWords)
{
    set_variant(Variant::Ready);
    std::string other_model;
    ASSERT_TRUE(made_file(18, 0, other_model));
    // The drive's own modules: a one-axis drive module at station 3 in place of the file's
    // two-axis one.
    sim::Kip_HWC_Profile fewer;
    fewer.modules = files_test::kip_axes_modules();
    fewer.modules.back() = {3, 0x300, "0x0003004000000000", {{3, 0x301, 0}}};
    struct Case {
        const char* what;
        const std::string* file;
        const sim::Kip_HWC_Profile* drive_modules;   // null: those of the file
        const char* says;
    } cases[] = {
        {"another model", &other_model, nullptr,
         "The parameter file fetched by FTP is not this drive's: it is of the model 3-18-0, the drive is a 3-26-2."},
        {"other modules", &prepared, &fewer,
         "The parameter file fetched by FTP is not this drive's: it holds the modules 0x0001002000080000 (station "
         "200), 0x0002002000000000 (station 100), 0x0003004100000100 (stations 1, 2), the drive has "
         "0x0001002000080000 (station 200), 0x0002002000000000 (station 100), 0x0003004000000000 (station 3)."},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lk(drive->lock());
            kip.prepared = *c.file;
            sim::Kip_HWC_Profile own;
            own.modules = files_test::kip_axes_modules();
            hwc.files = sim::kip_hwc_files(c.drive_modules ? *c.drive_modules : own);
        }
        CParaM_Worker ds;
        EXPECT_FALSE(fn.Download_Para_File_Via_FTP(&dev, &ds)) << c.what;
        EXPECT_EQ(fn.Get_Last_Error(), c.says) << c.what;
        EXPECT_NE(ds.nParaLoadSrc, 1) << c.what;
    }
}

TEST_P(KipFtpDownload, UnlistedSeriesAndASecondDownload)
{
    set_variant(Variant::Ready);
    dev.DevInf.nDev1 = 28;   // of the family, but not in the device list
    std::string unlisted;
    ASSERT_TRUE(made_file(28, 2, unlisted));
    {
        std::lock_guard lk(drive->lock());
        kip.prepared = unlisted;
    }
    CParaM_Worker ds;
    ASSERT_TRUE(fn.Download_Para_File_Via_FTP(&dev, &ds)) << fn.Get_Last_Error();
    const fs::path unknown = para_dir() / "Unknown" / ("Kip_Para-" + dev.DevInf.Get_Version_Text() + ".par");
    EXPECT_TRUE(read_bytes(unknown) == unlisted);

    // The second download replaces the first whole: a hard link to the old file keeps it.
    dev.DevInf.nDev1 = 26;
    {
        std::lock_guard lk(drive->lock());
        kip.prepared = prepared;
    }
    ASSERT_TRUE(fn.Download_Para_File_Via_FTP(&dev, &ds)) << fn.Get_Last_Error();
    const fs::path old_name = dir.path() / "old.par";
    fs::create_hard_link(local_file(), old_name);
    {
        std::lock_guard lk(drive->lock());
        kip.prepared = prepared.substr(0, 200);   // a different file this time
    }
    EXPECT_FALSE(fn.Download_Para_File_Via_FTP(&dev, &ds));   // too short to load
    EXPECT_TRUE(read_bytes(local_file()) == prepared.substr(0, 200));
    EXPECT_TRUE(read_bytes(old_name) == prepared);
}

// The whole read of a multi-axis drive takes this road: identity, download, identity.
TEST_P(KipFtpDownload, WholeReadOfAMultiAxisDrive)
{
    drive->stop();
    sim::apply_profile(drive->model(), cmds, sim::Profile::Kip, 1);
    // The file the drive prepares is of its own model.
    std::string own;
    ASSERT_TRUE(made_file(18, 0, own));
    kip.prepared = own;
    ASSERT_TRUE(drive->start());
    dev.FreeComm();
    ASSERT_TRUE(dev.CreateComm(GetParam()));
    ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive->port())) << dev.Get_Comm()->Get_Err_Msg();
    dev.Get_Comm()->ComInf.tcp_ip = "127.0.0.1";
    dev.Get_Comm()->ComInf.nPort = drive->port();
    set_variant(Variant::Ready);
    CParaM_Worker ds;
    ASSERT_TRUE(fn.API_Read_Whole_Para_DS(&dev, &ds, 0)) << fn.Get_Last_Error();
    EXPECT_EQ(ds.nParaLoadSrc, 1);
    EXPECT_EQ(dev.DevInf.nDev1, 18);
    EXPECT_TRUE(read_bytes(local_file()) == own) << local_file();
    EXPECT_EQ(local_file().parent_path().filename(), "Kip-S");
}

INSTANTIATE_TEST_SUITE_P(Links, KipFtpDownload, ::testing::Values(5, 10),
                         [](const auto& info) { return info.param == 5 ? std::string("ModbusTcp") : std::string("Hllt"); });

} // namespace
