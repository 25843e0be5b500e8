// The program's FTP settings pointing at a test's file service, for one test: the settings
// file of a temporary folder in place of the program's, put back with the object.
#pragma once
#include "app/IniCfg.h"
#include "platform/IniFile.h"
#include "tests/support/Temp_Dir.h"

#include <cstdint>

namespace analysis_test {

class Ftp_Settings {
public:
    explicit Ftp_Settings(uint16_t port) : ini_(dir_.path() / "APP.ini"), saved_(IniCfg::pAppIni)
    {
        ini_.WriteInteger("Drive_FTP", "Port", port);
        ini_.WriteString("Drive_FTP", "User", "tester");
        ini_.WriteString("Drive_FTP", "Password", "s3cret");
        IniCfg::pAppIni = &ini_;
    }
    ~Ftp_Settings() { IniCfg::pAppIni = saved_; }
    Ftp_Settings(const Ftp_Settings&) = delete;
    Ftp_Settings& operator=(const Ftp_Settings&) = delete;

private:
    testsupport::Temp_Dir dir_;
    platform::IniFile ini_;
    platform::IniFile* saved_;
};

} // namespace analysis_test
