// The sectioned file container on any bytes: the file code block, then a section table
// read from the offset the file version gives (128, else 224), every entry looked up,
// sought, checked and its section head read. Lookups must agree with the table (the first
// entry of a SID wins), a successful seek must land on SADDR, and the table read never
// takes more entries than the bytes behind it hold.
#include "fuzz_temp_folders.h"
#include "param/CKvr_FILE_Block_Base.h"
#include "platform/UiService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {



} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz_Temp_Folders("param_container");
    static Quiet_Ui ui;
    platform::set_ui(&ui);
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CKvr_FILE_Block_Base f;
    if (!f.Read_File_Code_Memory(bytes)) {
        check(size < 16 && f.strLastErr == "Read FILE CODE Failed !");
        return 0;
    }
    check(size >= 16 && f.Stream() == nullptr);
    check(f.Open_Memory(bytes));
    Kvr_Stream& s = *f.Stream();
    try {
        const int64_t at = uint16_t(f.sFileCode[1]) == 0x2001 ? 128 : 224;
        kvr_io::Skip_Bytes(s, at, "Seek to Section-0 failed!!");
        kvr_io::Read_U16(s, "Read sSID Failed !");
        kvr_io::Read_U32(s, "Read nSSize Failed !");
        const uint16_t n = kvr_io::Read_U16(s, "Read sSecNum Failed !");
        kvr_io::Skip_Bytes(s, 8, "Skip blank error !");
        kvr_io::Need_Bytes(s, 16 * uint64_t(n), "Read sIDn Failed !");
        for (uint16_t k = 0; k < n; ++k) {
            PARAM_FILE_BLOCK_INFO e;
            e.SID = kvr_io::Read_I16(s, "Read sIDn Failed !");
            e.SADDR = kvr_io::Read_U32(s, "Read nAddr Failed !");
            e.SSIZE = kvr_io::Read_I32(s, "Read nSSize Failed !");
            kvr_io::Skip_Bytes(s, 6, "Skip blank error !");
            f.vBlockInfo.push_back(e);
        }
    } catch (const std::exception&) {
    }
    check(f.vBlockInfo.size() * 16 <= size);

    for (const auto& e : f.vBlockInfo) {
        const PARAM_FILE_BLOCK_INFO* first = f.Find_Block_Info(e.SID);
        check(first && first->SID == e.SID && f.Is_Section_Exist(e.SID));
        int64_t addr = 0;
        check(f.Get_Section_Addr(e.SID, addr) && addr == int64_t(first->SADDR));
        if (!f.Seek_To_Section(e.SID)) continue;
        check(s.Tell() == int64_t(first->SADDR));
        check(f.Chk_Section_Start(e.SID) && f.Chk_Section_Offset(e.SID, 0) && f.Chk_File_Pos(first->SADDR));
        try {
            kvr_io::Read_I16(s, "Read Section ID Failed !");
            kvr_io::Read_U32(s, "Read Section Size Failed !");
            kvr_io::Skip_Bytes(s, 10, "Skip blank error !");
            check(f.Chk_Section_Offset(e.SID, 16));
        } catch (const std::exception&) {
            check(int64_t(first->SADDR) + 16 > int64_t(size));
        }
    }
    f.Close_File();
    return 0;
}
