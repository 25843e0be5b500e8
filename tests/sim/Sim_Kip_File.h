// The Kip family's control module preparing its parameter file for the FTP download:
// when the file handshake at station 200 (command 0x0104 into P2.001) answers "ready" in
// P2.002, the drive has written its prepared file as "kip_test.par" into the "lua" folder
// of its FTP root (the FTP test server's folder). Installed as the model's hook in front
// of the command hook, which answers the handshake itself.
//
// Runs on the drive's thread under the drive's lock: tests set its members under that lock
// while the drive serves.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace sim {

class Sim_Kip_File : public Model_Hook {
public:
    enum class Variant {
        Ready,              // ready at once, the prepared file written
        Failed,             // 0x070000: the file cannot be made
        Busy_Then_Ready,    // 0x090000 first (the command is sent again), then ready
        Ready_Without_File, // ready, but no file in the folder
        Not_A_Par_File,     // ready, with a file that is no parameter file
    };

    explicit Sim_Kip_File(Sim_Commands& commands) : cmds(commands) {}

    // Sets the handshake's statuses and what the drive writes.
    void set_variant(Variant v);

    Sim_Commands& cmds;                    // answers everything; not owned
    std::filesystem::path ftp_root;        // the file goes to ftp_root / "lua"
    std::string prepared;                  // the parameter file the drive writes
    Variant variant = Variant::Ready;
    int files_written = 0;                 // files written so far

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

    static constexpr uint8_t kStation = 200;
    static constexpr int32_t kCommand = 0x0104;
    static constexpr uint16_t kStatusReg = 0x0204;   // P2.002

private:
    void write_file();
};

} // namespace sim
