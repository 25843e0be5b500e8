// The diagnostic text dump of a version-2 parameter file: the file code block, the section
// table and the head of every section in stored order, one CR LF line each. A dump to a
// file replaces the file whole: a damaged parameter file's dump keeps the lines up to the
// break, and a dump that cannot be written (or a parameter file that cannot be opened)
// leaves an earlier dump as it was.
#include "param/CParaM_File_FV2.h"

#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <memory>

using namespace kvr_io;

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

void line(Kvr_Stream& out, const std::string& text, const std::string& failure)
{
    const std::string l = text + "\r\n";
    if (out.Write(l.data(), l.size()) != l.size()) raise(failure);
}

} // namespace

bool CParaM_File_FV2::Dump_Par_As_Text(const std::string& txt_name, const std::string& par_name)
{
    platform::Whole_File whole(txt_name);
    std::unique_ptr<Kvr_File_Stream> out;
    if (!whole.Create().empty()) out = Kvr_File_Stream::Open(whole.Temp_Path(), "wb");
    if (!out) return Fail("Open TXT file Failed !");
    if (!Open_File(par_name, "rb")) {
        out->Close();
        return Fail("Open Parameter File Failed !");
    }
    const bool ok = Dump_Par_Open(*out);
    // A failed write or close leaves an unfinished dump, which is not kept.
    if (out->System_Error() != 0) return false;
    if (!whole.Commit() && ok) return Fail("Write SEC0 F2!");
    return ok;
}

bool CParaM_File_FV2::Dump_Par_Memory_As_Text(std::string par_bytes, std::string& text)
{
    auto buf = std::make_shared<std::string>();
    Kvr_Memory_Stream out(buf, true);
    bool ok = Open_Memory(std::move(par_bytes));
    if (!ok) Fail("Open Parameter File Failed !");
    else ok = Dump_Par_Open(out);
    text = *buf;
    return ok;
}

bool CParaM_File_FV2::Dump_Par_Open(Kvr_Stream& out)
{
    try {
        Kvr_Stream& s = *pFile;
        line(out, "[MainHead]", "Write MainHead F1!");
        uint8_t b[16];
        Read_Bytes(s, b, sizeof b, "Read MainHead F2!");
        int16_t w[8];
        for (int i = 0; i < 8; ++i) w[i] = int16_t(b[2 * i] | b[2 * i + 1] << 8);
        static const char* const names[7] = {"FileCode=", "FileVer=", "Dev0=", "Dev1=", "Dev2=", "Flag=", "SaveForm="};
        for (int i = 0; i < 7; ++i) line(out, names[i] + std::to_string(w[i]), "Write MainHead F2!");

        // The table lies at offset 224 (0x2002) or 128, measured from the start of the file,
        // and the file code block has already been read.
        const int64_t table = w[1] == 0x2002 ? 224 : 128;
        Skip_Bytes(s, table - 16, "Skip blank error !");
        if (!Chk_File_Pos(table)) raise(strLastErr);
        vBlockInfo.clear();

        line(out, "[SEC0_BlockInfo]", "SEC0 F1!");
        Read_Bytes(s, b, sizeof b, "Read SEC0 F2!");
        const int16_t sid0 = int16_t(b[0] | b[1] << 8);
        const int32_t size0 = int32_t(uint32_t(b[2]) | uint32_t(b[3]) << 8 | uint32_t(b[4]) << 16 | uint32_t(b[5]) << 24);
        const int16_t count = int16_t(b[6] | b[7] << 8);
        line(out, "SID=" + std::to_string(sid0) + ", SSIZE=" + std::to_string(size0) + ", SNUM=" + std::to_string(count),
             "Write SEC0 F2!");
        if (count > 0) Need_Bytes(s, uint64_t(count) * 16, "Read SEC0 F3-1 Failed !");
        for (int i = 0; i < count; ++i) {
            PARAM_FILE_BLOCK_INFO e;
            e.SID = Read_I16(s, "Read SEC0 F3-1 Failed !");
            uint8_t v[8];
            Read_Bytes(s, v, sizeof v, "Read SEC0 F3-2 Failed !");
            e.SADDR = uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
            e.SSIZE = int32_t(uint32_t(v[4]) | uint32_t(v[5]) << 8 | uint32_t(v[6]) << 16 | uint32_t(v[7]) << 24);
            Skip_Bytes(s, 6, "Skip SEC0 F3-3 error !");
            vBlockInfo.push_back(e);
            line(out, "SID=" + std::to_string(e.SID) + ", SADDR=" + std::to_string(e.SADDR) + ", SSIZE=" +
                          std::to_string(e.SSIZE),
                 "Write SEC0 F2!");
        }

        while (s.Remaining() > 0) {
            const int64_t pos = s.Tell();
            const int16_t sid = Read_I16(s, "Read SEC F2-1!");
            const int32_t size = Read_I32(s, "Read SEC F2-2!");
            Skip_Bytes(s, 10, "Skip SEC F2-3 !");
            line(out, "[SEC_" + std::to_string(sid) + "]", "SEC0 F1!");
            if (!Chk_Section_Offset(sid, 16)) raise(strLastErr);
            line(out, "SID=" + std::to_string(sid) + ", SSIZE=" + std::to_string(size) + ", ftell=" + std::to_string(pos),
                 "Write SEC0 F2!");
            // A size below its own head would read the same head again for ever.
            if (size < 16) raise("Skip blank error !");
            Skip_Bytes(s, int64_t(size) - 16, "Skip blank error !");
        }
        if (!out.Close()) raise("Write SEC0 F2!");
        if (!Close_File()) raise(strLastErr);
        return true;
    } catch (const std::exception& e) {
        out.Close();
        return Fail(e.what());
    }
}
