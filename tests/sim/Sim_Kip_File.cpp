#include "tests/sim/Sim_Kip_File.h"

#include <fstream>

namespace sim {

void Sim_Kip_File::set_variant(Variant v)
{
    variant = v;
    switch (v) {
    case Variant::Failed: cmds.file_statuses = {0x070000}; break;
    case Variant::Busy_Then_Ready: cmds.file_statuses = {0x090000, 0x050000}; break;
    default: cmds.file_statuses = {0x050000}; break;
    }
}

void Sim_Kip_File::write_file()
{
    namespace fs = std::filesystem;
    const fs::path folder = ftp_root / "lua";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / "kip_test.par";
    if (variant == Variant::Ready_Without_File) {
        fs::remove(file, ec);
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (variant == Variant::Not_A_Par_File)
        out << "-- a script of the drive, no parameter file\n";
    else
        out.write(prepared.data(), std::streamsize(prepared.size()));
    ++files_written;
}

bool Sim_Kip_File::answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans)
{
    if (!cmds.answer(m, req, ans)) return false;   // the plain register model answers
    // A read of P2.002 at the control module that answers "ready" to the file command:
    // the file lies in the folder by the time the program sees the status.
    if (req.size() >= 6 && req[0] == kStation && req[1] == 0x03 && ans.size() >= 3 && ans[1] == 0x03) {
        const uint16_t start = uint16_t(req[2] << 8 | req[3]);
        const uint16_t count = uint16_t(req[4] << 8 | req[5]);
        if (start <= kStatusReg && kStatusReg + 1 < start + count) {
            const size_t at = 3 + 2 * size_t(kStatusReg - start);
            if (ans.size() >= at + 4) {
                const uint32_t low = uint32_t(ans[at] << 8 | ans[at + 1]);
                const uint32_t high = uint32_t(ans[at + 2] << 8 | ans[at + 3]);
                const uint32_t v = high << 16 | low;
                if ((v & 0xFF0000) == 0x050000 && (v & 0xFFFF) == uint32_t(kCommand)) write_file();
            }
        }
    }
    return true;
}

} // namespace sim
