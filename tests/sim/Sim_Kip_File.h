// The Kip family's control module and its parameter files in the FTP area: the drive's
// file handshake at station 200 (a command into P2.001, the answer in P2.002) stands in
// front of a file in the "lua" folder of its FTP root (the FTP test server's folder).
// Which file a command concerns, and what a "ready" answer means for it, is one row of
// the command table:
//   0x0104 prepare the parameter file:       "kip_test.par" written (`prepared`)
//   0x0904 generate the manual backup file:  "kip_par_manual.par" written (`manual`)
//   0x0903 fetch the manual backup file:     "kip_par_manual.par" found where it lies
//   0x0803 fetch the crisis backup file:     "kip_par_backup.par" (`backup`), there from
//                                             the drive's first request on
// Installed as the model's hook in front of the command hook, which answers the handshake
// itself; the handshake's statuses (the variant) apply to every command.
//
// Runs on the drive's thread under the drive's lock: tests set its members under that lock
// while the drive serves.
#pragma once
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace sim {

class Sim_Kip_File : public Model_Hook {
public:
    enum class Variant {
        Ready,              // ready at once, a written file written
        Failed,             // 0x070000: the file cannot be made
        Busy_Then_Ready,    // 0x090000 first (the command is sent again), then ready
        Ready_Without_File, // ready, but no file in the folder
        Not_A_Par_File,     // ready, with a written file that is no parameter file
    };

    // What a ready answer to a command means for its file.
    enum class On_Ready {
        Write,   // the drive writes the file then
        Find,    // the file is used where it lies
    };
    struct File_Command {
        int32_t command;
        const char* file;                     // in ftp_root / "lua"
        On_Ready on_ready;
        std::string Sim_Kip_File::*content;   // what the drive writes (null for Find)
        bool standing;                        // lies in the folder from the start
    };
    static const std::array<File_Command, 4> Commands;

    explicit Sim_Kip_File(Sim_Commands& commands) : cmds(commands) {}

    // Sets the handshake's statuses and what the drive writes.
    void set_variant(Variant v);

    Sim_Commands& cmds;                    // holds the handshake's statuses; not owned
    // Answers every request in place of `cmds` when set (the hooks in front of the
    // commands, such as the standalone drive's tuning and jog); not owned.
    Model_Hook* next = nullptr;
    // When set, the parameter file of 0x0104 is what this makes of the drive at the
    // "ready", in place of `prepared`.
    std::function<std::string(Drive_Model&)> prepare;
    std::filesystem::path ftp_root;        // the files are in ftp_root / "lua"
    std::string prepared;                  // the parameter file of 0x0104
    std::string manual = "-- the manual backup of the drive's parameters\n";   // of 0x0904
    std::string backup = "-- the crisis backup of the drive's parameters\n";   // of 0x0803
    Variant variant = Variant::Ready;
    int files_written = 0;                 // files written so far (every command)

    bool answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override;

    static constexpr uint8_t kStation = 200;
    static constexpr int32_t kCommand = 0x0104;
    static constexpr uint16_t kStatusReg = 0x0204;   // P2.002

private:
    void ready(const File_Command& c, Drive_Model& m);
    void lay_standing_files();
    bool standing_laid = false;
};

} // namespace sim
