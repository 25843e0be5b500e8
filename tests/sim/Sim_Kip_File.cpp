/*
 * Lets the commands answer a request, then reads the answer to see whether it reports a file as
 * ready, and if so puts that file under the FTP root's "lua" folder. Status and file thus change
 * together, on the thread that serves the request. The command table decides which file belongs to
 * a status and whether it is written or merely expected to be there; the variant bends either the
 * status sequence or the file.
 */
#include "tests/sim/Sim_Kip_File.h"

#include <fstream>

namespace sim {

// The content member may be null only where a command neither writes nor has a standing file,
// because both of those paths call it unchecked.
const std::array<Sim_Kip_File::File_Command, 4> Sim_Kip_File::Commands{{
    {0x0104, "kip_test.par", On_Ready::Write, &Sim_Kip_File::prepared, false},
    {0x0904, "kip_par_manual.par", On_Ready::Write, &Sim_Kip_File::manual, false},
    {0x0903, "kip_par_manual.par", On_Ready::Find, nullptr, false},
    {0x0803, "kip_par_backup.par", On_Ready::Find, &Sim_Kip_File::backup, true},
}};

namespace {

// Replaces an existing file; failures to create the folder or the file are not reported.
void write_bytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

void Sim_Kip_File::set_variant(Variant v)
{
    variant = v;
    switch (v) {
    case Variant::Failed: cmds.file_statuses = {0x070000}; break;
    case Variant::Busy_Then_Ready: cmds.file_statuses = {0x090000, 0x050000}; break;
    // The remaining variants report ready at once and differ only in what ready() does with the
    // file.
    default: cmds.file_statuses = {0x050000}; break;
    }
}

void Sim_Kip_File::lay_standing_files()
{
    // The flag is set only once a root is known, so requests that arrive before that do not use up
    // the one chance.
    if (standing_laid || ftp_root.empty()) return;
    standing_laid = true;
    for (const File_Command& c : Commands)
        if (c.standing) write_bytes(ftp_root / "lua" / c.file, this->*c.content);
}

void Sim_Kip_File::ready(const File_Command& c, Drive_Model& m)
{
    const std::filesystem::path file = ftp_root / "lua" / c.file;
    std::error_code ec;
    // Comes before the on_ready test, so this variant also removes the files that are otherwise
    // only looked for.
    if (variant == Variant::Ready_Without_File) {
        std::filesystem::remove(file, ec);
        return;
    }
    if (c.on_ready != On_Ready::Write) return;
    // A prepare callback replaces the table's content for kCommand alone.
    const bool made = c.command == kCommand && prepare;
    write_bytes(file, variant == Variant::Not_A_Par_File ? std::string("-- a script of the drive, no parameter file\n")
                      : made                             ? prepare(m)
                                                         : this->*c.content);
    ++files_written;
}

bool Sim_Kip_File::answer(Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans)
{
    lay_standing_files();
    Model_Hook& answering = next ? *next : cmds;
    if (!answering.answer(m, req, ans)) return false;   // the plain register model answers
    // A read of P2.002 at the control module that answers "ready" to a file command: the
    // command's file is as the table says by the time the program sees the status.
    if (req.size() >= 6 && req[0] == kStation && req[1] == 0x03 && ans.size() >= 3 && ans[1] == 0x03) {
        const uint16_t start = uint16_t(req[2] << 8 | req[3]);
        const uint16_t count = uint16_t(req[4] << 8 | req[5]);
        // Both registers of the 32-bit status must be in the read: starting at kStatusReg, a count
        // of 2 passes and a count of 1 does not.
        if (start <= kStatusReg && kStatusReg + 1 < start + count) {
            const size_t at = 3 + 2 * size_t(kStatusReg - start);
            if (ans.size() >= at + 4) {
                // The low word comes first and holds the command. Data bytes 01 04 00 05 give
                // 0x00050104: ready, command 0x0104, so kip_test.par is written. Each further
                // ready read writes it again and raises files_written.
                const uint32_t low = uint32_t(ans[at] << 8 | ans[at + 1]);
                const uint32_t high = uint32_t(ans[at + 2] << 8 | ans[at + 3]);
                const uint32_t v = high << 16 | low;
                if ((v & 0xFF0000) == 0x050000)
                    for (const File_Command& c : Commands)
                        if ((v & 0xFFFF) == uint32_t(c.command)) ready(c, m);
            }
        }
    }
    return true;
}

} // namespace sim
