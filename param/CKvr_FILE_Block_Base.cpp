// The sectioned file container: stream ownership, the file code block, lookups by SID,
// position checks and padding.
#include "param/CKvr_FILE_Block_Base.h"

#include "app/ErrMsg.h"

#include <cstdio>
#include <cstring>

namespace {

std::string fmt(const char* f, int a, int b, int c, int d = 0, int e = 0, int g = 0)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, f, a, b, c, d, e, g);
    return buf;
}

void put16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}

void put32(std::string& s, uint32_t v)
{
    put16(s, uint16_t(v));
    put16(s, uint16_t(v >> 16));
}

} // namespace

CKvr_FILE_Block_Base::~CKvr_FILE_Block_Base()
{
    if (pFile) pFile->Close();
    pFile.reset();
    vBlockInfo.clear();
}

bool CKvr_FILE_Block_Base::Fail(const std::string& text)
{
    strLastErr = text;
    Add_Msg_Time(text);
    return false;
}

void CKvr_FILE_Block_Base::Add_Stream_Reason(int system_error)
{
    if (system_error == 0) return;
    const std::string reason = std::string(std::strerror(system_error)) + " (errno " + std::to_string(system_error) + ")";
    strLastErr += (strLastErr.empty() ? "" : "\n") + reason;
    Add_Msg_Time(reason);
}

bool CKvr_FILE_Block_Base::Open_File(const std::string& name, const std::string& mode)
{
    Close_File();
    auto file = Kvr_File_Stream::Open(name, mode);
    if (!file) return false;
    // A file opened for reading only is read whole and parsed from memory, unless it is
    // large: field by field, every field was a buffered read and every count check asked
    // the system for the file's size, several times the read itself.
    constexpr int64_t kWholeReadLimit = int64_t(64) << 20;
    const int64_t size = mode == "rb" ? file->Size() : -1;
    if (size >= 0 && size <= kWholeReadLimit) {
        std::string bytes(size_t(size), '\0');
        bytes.resize(file->Read(bytes.data(), bytes.size()));
        return Open_Memory(std::move(bytes));
    }
    pFile = std::move(file);
    return true;
}

bool CKvr_FILE_Block_Base::Open_Memory(std::string bytes)
{
    return Open_Stream(std::make_unique<Kvr_Memory_Stream>(std::make_shared<std::string>(std::move(bytes))));
}

bool CKvr_FILE_Block_Base::Open_Stream(std::unique_ptr<Kvr_Stream> stream)
{
    Close_File();
    pFile = std::move(stream);
    return pFile != nullptr;
}

bool CKvr_FILE_Block_Base::Close_File()
{
    if (!pFile) return true;
    const bool ok = pFile->Close();
    const int err = pFile->System_Error();
    pFile.reset();
    if (!ok) {
        Fail("Parameter File Close Error !");
        Add_Stream_Reason(err);
        return false;
    }
    return true;
}

bool CKvr_FILE_Block_Base::Read_File_Code(const std::string& name)
{
    if (!Open_File(name, "rb")) return Fail("Open files Failed !");
    return Read_File_Code_Open();
}

bool CKvr_FILE_Block_Base::Read_File_Code_Memory(std::string bytes)
{
    if (!Open_Memory(std::move(bytes))) return Fail("Open files Failed !");
    return Read_File_Code_Open();
}

bool CKvr_FILE_Block_Base::Read_File_Code_Open()
{
    uint8_t b[16];
    // A short read leaves the file open: the next open, close or the destructor ends it.
    if (pFile->Read(b, sizeof b) != sizeof b) return Fail("Read FILE CODE Failed !");
    for (int i = 0; i < 8; ++i) sFileCode[i] = int16_t(b[2 * i] | b[2 * i + 1] << 8);
    return Close_File();
}

const PARAM_FILE_BLOCK_INFO* CKvr_FILE_Block_Base::Find_Block_Info(int sid) const
{
    for (const auto& e : vBlockInfo)
        if (int(e.SID) == sid) return &e;
    return nullptr;
}

bool CKvr_FILE_Block_Base::Is_Section_Exist(int sid) const { return Find_Block_Info(sid) != nullptr; }

bool CKvr_FILE_Block_Base::Seek_To_Section(int sid)
{
    const PARAM_FILE_BLOCK_INFO* e = Find_Block_Info(sid);
    if (!e) return false;
    if (!pFile || !pFile->Seek(int64_t(e->SADDR), SEEK_SET))
        return Fail("Seek to Section failed!! SID=" + std::to_string(sid) + ", addr:" + std::to_string(e->SADDR));
    return true;
}

bool CKvr_FILE_Block_Base::Get_Section_Addr(int sid, int64_t& addr)
{
    addr = -1;
    const PARAM_FILE_BLOCK_INFO* e = Find_Block_Info(sid);
    if (!e) return Fail("Not found the unit !");
    addr = int64_t(e->SADDR);
    return true;
}

bool CKvr_FILE_Block_Base::Chk_Section_Start(int sid)
{
    const PARAM_FILE_BLOCK_INFO* e = Find_Block_Info(sid);
    if (!e) return Fail("Find Block Info failed!");
    const int64_t pos = pFile ? pFile->Tell() : -1;
    if (pos == int64_t(e->SADDR)) return true;
    return Fail(fmt("SID=%d, ftell=%d, SADDR=%d, SSIZE=%d, ==> match=%d", sid, int(pos), int(e->SADDR), e->SSIZE, 0));
}

bool CKvr_FILE_Block_Base::Chk_File_Pos(int64_t expected)
{
    const int64_t pos = pFile ? pFile->Tell() : -1;
    if (pos == expected) return true;
    return Fail(fmt("Now Pos=%d, nCrrectPos=%d, ==> match=%d", int(pos), int(expected), 0));
}

bool CKvr_FILE_Block_Base::Chk_Section_Offset(int sid, int64_t offset)
{
    const PARAM_FILE_BLOCK_INFO* e = Find_Block_Info(sid);
    if (!e) return Fail("Find Block Info failed!");
    const int64_t pos = pFile ? pFile->Tell() : -1;
    if (pos == int64_t(e->SADDR) + offset) return true;
    return Fail(fmt("ftell=%d, addrOffset=%d, SID=%d, SADDR=%d, SSIZE=%d, ==> match=%d", int(pos), int(offset), sid,
                    int(e->SADDR), e->SSIZE, 0));
}

bool CKvr_FILE_Block_Base::Write_Blank(int count)
{
    const char zero = 0;
    for (int i = 0; i < count; ++i)
        if (!pFile || pFile->Write(&zero, 1) != 1) return Fail("Write blank to FILE error!!");
    return true;
}

bool CKvr_FILE_Block_Base::Write_Blank_Bytes(int count)
{
    if (count < 0) return Fail("ByteSize <0 !");
    if (count == 0) return true;
    if (std::string* to = pFile ? pFile->Appending(size_t(count)) : nullptr) {
        to->append(size_t(count), '\0');
        pFile->Appended();
        return true;
    }
    const std::string zeros(size_t(count), '\0');
    if (!pFile || pFile->Write(zeros.data(), zeros.size()) != zeros.size()) return Fail("Write blank to FILE error!!");
    return true;
}

bool Calc_Alignment_16Bytes_Size(int size, int& aligned, int& padding)
{
    aligned = (size / 16) * 16;
    const int r = size % 16;
    if (r > 0) {
        aligned += 16;
        padding = 16 - r;
    } else {
        padding = 0;
    }
    return true;
}

std::string Section_Table_Head_Bytes(size_t entries)
{
    std::string s;
    put16(s, 0);
    put32(s, uint32_t(16 + 16 * entries));
    put16(s, uint16_t(entries));
    s.append(8, '\0');
    return s;
}

std::string Section_Table_Entry_Bytes(const PARAM_FILE_BLOCK_INFO& e)
{
    std::string s;
    put16(s, uint16_t(e.SID));
    put32(s, e.SADDR);
    put32(s, uint32_t(e.SSIZE));
    s.append(6, '\0');
    return s;
}

std::string Section_Head_Bytes(const PARAM_FILE_BLOCK_INFO& e)
{
    std::string s;
    put16(s, uint16_t(e.SID));
    put32(s, uint32_t(e.SSIZE));
    s.append(10, '\0');
    return s;
}
