// The Kip drive of Grid_Kip_Fixture with its control module's file handshake and an
// independent FTP server (pyftpdlib) on loopback serving the drive's FTP area: what the
// editor's tests of the whole read, the compare against the drive and the backup files
// share. The server's root is a folder of the test's own; the program's [Drive_FTP] port
// is set to the server's.
#pragma once
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_File.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace grid_kip {

class Kip_Ftp_Drive {
public:
    explicit Kip_Ftp_Drive(sim::Sim_Commands& cmds) : kip{cmds} {}
    // Starts the server and puts the file handshake behind the drive's module files, in
    // front of its commands; `prepared` is the parameter file the drive prepares.
    ::testing::AssertionResult Start(sim::Link_Drive& drive, sim::Sim_HWC_Files& hwc, std::string prepared = {})
    {
        server = std::make_unique<testsupport::Py_Server>("tests/support/ftp_server.py",
                                                          std::vector<std::string>{root.path().string(), "anonymous"});
        if (!server->started()) return server->started();
        IniCfg::pAppIni->WriteInteger("Drive_FTP", "Port", server->port());
        std::lock_guard lk(drive.lock());
        kip.ftp_root = root.path();
        kip.prepared = std::move(prepared);
        kip.set_variant(sim::Sim_Kip_File::Variant::Ready);
        hwc.next = &kip;
        return ::testing::AssertionSuccess();
    }

    testsupport::Temp_Dir root;
    std::unique_ptr<testsupport::Py_Server> server;
    sim::Sim_Kip_File kip;
};

} // namespace grid_kip
