// Writing a capture, or one term of a long-term capture, as a version 0x2001 file.
//
// A save plans every part (its size and start) before any byte goes out, then writes the
// parts in plan order, checking before each section that the stream stands at its planned
// start. The bytes go to a temporary file beside the target, which replaces the target only
// once it is complete: a failed save leaves an existing target as it was and nothing new.
//
// The samples leave each channel's ring in at most two spans (the ring wraps once at most)
// and are converted to little-endian f64 and to mark bits in large blocks; the read cursor,
// and for a term the second read cursor, end where reading sample after sample would leave
// them, so the next term starts there.
#include "Scope/CScope_File_FV2001.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "app/Version_Info.h"
#include "param/CPARAM_BIN.h"
#include "platform/AppPaths.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

using kvr_io::Write_Bytes;
using kvr_io::Write_U16;
using kvr_io::Write_U32;

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

// Texts are stored with a 16-bit length that readers take as a signed number.
constexpr size_t MAX_TEXT_BYTES = 32767;
// Samples converted per block: large enough that each write is a big one, small enough to
// stay in the cache.
constexpr int32_t BLOCK_SAMPLES = 32768;

const char ZEROS[64] = {};

void Zeros(Kvr_Stream& s, int64_t n, const std::string& text)
{
    while (n > 0) {
        const size_t k = size_t(std::min<int64_t>(n, sizeof ZEROS));
        Write_Bytes(s, ZEROS, k, text);
        n -= int64_t(k);
    }
}

// Logs the failure (code 0, the operation named), keeps it as the object's last-error text
// and shows it in the message pane.
bool Report(CScope_File_FV2001& f, const char* op, const std::string& text, int line)
{
    ErrMsg::Log_Err(0, text, std::string("CScope_File_FV2001::") + op, "", line);
    f.strLastErr = text;
    Add_Msg_Time(text);
    return false;
}

// The same under the calling method's own name and the line of the call.
bool Report(CScope_File_FV2001& f, const std::string& text,
            const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(0, text, ErrMsg::Name_At::First, where);
    f.strLastErr = text;
    Add_Msg_Time(text);
    return false;
}

std::string Ansi(const std::string& utf8)
{
    return utf8.empty() ? std::string() : platform::from_utf8(utf8, platform::ansi_code_page());
}

// A stored text: the 16-bit length, the bytes, zeros up to a multiple of 16 from the length.
int64_t Text_Field_Size(size_t bytes) { return (int64_t(2 + bytes) + 15) / 16 * 16; }

// A text that the stored length cannot carry is refused while planning, before any file
// exists.
void Check_Text(const std::string& bytes, const std::string& what)
{
    if (bytes.size() > MAX_TEXT_BYTES)
        raise(what + " is too long to save: " + std::to_string(bytes.size()) + " bytes (at most " +
              std::to_string(MAX_TEXT_BYTES) + ")!");
}

void Write_Text(Kvr_Stream& s, const std::string& bytes, const std::string& len_text, const std::string& text_text,
                const std::string& pad_text)
{
    Write_U16(s, uint16_t(bytes.size()), len_text);
    Write_Bytes(s, bytes.data(), bytes.size(), text_text);
    Zeros(s, Text_Field_Size(bytes.size()) - 2 - int64_t(bytes.size()), pad_text);
}

void Write_F64(Kvr_Stream& s, double v, const std::string& text)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
    Write_Bytes(s, b, 8, text);
}

// n samples as little-endian f64: straight from memory on a little-endian host, through a
// block of swapped values on a big-endian one.
void Write_F64_Run(Kvr_Stream& s, const double* p, size_t n, std::vector<uint64_t>& block, const std::string& text)
{
    if constexpr (std::endian::native == std::endian::little) {
        Write_Bytes(s, p, n * 8, text);
    } else {
        while (n > 0) {
            const size_t k = std::min<size_t>(n, BLOCK_SAMPLES);
            block.resize(k);
            std::memcpy(block.data(), p, k * 8);
            for (auto& u : block) u = __builtin_bswap64(u);
            Write_Bytes(s, block.data(), k * 8, text);
            p += k;
            n -= k;
        }
    }
}

// A sample cut toward zero to a 32-bit integer (saturating; not-a-number gives 0), the
// value a term stores.
inline double Cut_To_I32(double v)
{
    return double(Trunc_To_Int32(v, 0));
}

// Eight tags (one byte each, any non-zero byte a 1) as one mark byte, tag 0 in bit 0.
inline uint8_t Pack8(const uint8_t* tags)
{
    uint64_t x;
    std::memcpy(&x, tags, 8);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    x &= 0x0101010101010101ull;
    return uint8_t((x * 0x0102040810204080ull) >> 56);
}

// The mark bytes of count tags that start at ring slot `first` (wrapping at size), block by
// block, with the padding to a multiple of 16. Returns the mark bytes written.
int64_t Write_Marks(Kvr_Stream& s, const uint8_t* ring, int32_t size, int32_t first, int32_t count,
                    std::vector<uint8_t>& tags, std::vector<uint8_t>& bytes, const std::string& text,
                    int64_t& padding)
{
    int64_t written = 0;
    int32_t slot = first;
    for (int32_t done = 0; done < count;) {
        const int32_t k = std::min(count - done, BLOCK_SAMPLES);   // a multiple of 8 but the last
        tags.resize(size_t(k) + 8);
        const int32_t a = std::min(k, size - slot);
        std::memcpy(tags.data(), ring + slot, size_t(a));
        if (k > a) std::memcpy(tags.data() + a, ring, size_t(k - a));
        std::memset(tags.data() + k, 0, 8);
        const int32_t nb = (k + 7) / 8;
        bytes.resize(size_t(nb));
        for (int32_t b = 0; b < nb; ++b) bytes[size_t(b)] = Pack8(tags.data() + 8 * b);
        Write_Bytes(s, bytes.data(), bytes.size(), text);
        written += nb;
        done += k;
        slot = int32_t((int64_t(slot) + k) % size);
    }
    padding = (written + 15) / 16 * 16 - written;
    Zeros(s, padding, "Write Blank error !");
    return written;
}

bool Used(const CSCP_CHITEM_II* ch) { return ch && ch->Used; }

// The channel slots (0-based) the file being written holds, in the order of its records.
std::vector<int32_t> Written_Channels(const CScope_File_FV2001& f)
{
    std::vector<int32_t> out;
    out.reserve(f.vCH_BlockInfo.size());
    for (const PARAM_FILE_BLOCK_INFO& r : f.vCH_BlockInfo) out.push_back(int32_t(r.SID) - 1);
    return out;
}

// The samples a queue holds (none without a buffer).
int32_t Held(const CQueue_Short& q) { return q.bAllocated && q.nSize > 0 ? q.nCount.load(std::memory_order_acquire) : 0; }

// The ring slot of a queue's oldest sample.
int32_t Oldest_Slot(const CQueue_Short& q)
{
    return q.nOldest.load(std::memory_order_acquire);
}

// Section size rules of the format.
int64_t Data_Size(int64_t used, int64_t n) { return 16 + used * 8 * ((n + 1) / 2 * 2); }
int64_t Mark_Size(int64_t used, int64_t n) { return 16 + used * (((n + 7) / 8 + 15) / 16 * 16); }

struct Date_Parts {
    uint16_t v[8] = {};
};

Date_Parts Split(double dt)
{
    Date_Parts p;
    int y, mo, d, h, mi, s, ms;
    if (platform::Decode_DateTime(dt, y, mo, d, h, mi, s, ms)) {
        const int parts[7] = {y, mo, d, h, mi, s, ms};
        for (int i = 0; i < 7; ++i) p.v[i] = uint16_t(parts[i]);
    }
    return p;
}

void Write_Date(Kvr_Stream& s, double dt, const std::string& text)
{
    const Date_Parts p = Split(dt);
    for (uint16_t v : p.v) Write_U16(s, v, text);
}

// Looks the section up and checks that the stream stands at its start; then writes its
// head. Returns the entry.
const PARAM_FILE_BLOCK_INFO& Begin_Section(CScope_File_FV2001& f, int sid)
{
    const PARAM_FILE_BLOCK_INFO* e = f.Find_Block_Info(sid);
    if (!e || !f.Stream()) raise("Find Block Info failed!");
    if (!f.Chk_Section_Start(sid)) raise("Checking block postion in the file is not matched!!");
    Kvr_Stream& s = *f.Stream();
    const std::string n = std::to_string(sid);
    Write_U16(s, uint16_t(e->SID), "Write Section " + n + " ID error!");
    Write_U32(s, uint32_t(e->SSIZE), "Write Section " + n + " Size error!");
    Zeros(s, 10, "Write Blank error !");
    return *e;
}

// Header to section 28 into out's temporary file beside the target, closed but not yet
// put in place. Raises the failing step's text; out then removes the temporary file.
void Write_File_Into(CScope_File_FV2001& f, CSCOPE_WORKER* w, platform::Whole_File& out, bool longTerm)
{
    if (!f.Calc_Blocks_Info_SCP_FV2001(w, longTerm)) raise("Preparing for saving files failed!");
    // The temporary file is made empty; opened without truncating it, so that the file
    // system does not take the save for a rewrite of an old file and flush it on close.
    if (out.Create().empty() || !f.Open_File(out.Temp_Path(), "r+b")) raise("Create File failed!");
    try {
        if (!f.Save_Block_Head(w->DevInf_Scp)) raise("saving main header block failed!");
        if (!f.Save_Block_SecInfo(w)) raise("saving section info block failed!");
        if (!f.Save_Block_SubHead_21(w, longTerm)) raise("saving Sub-header block failed!");
        if (!f.Save_Block_CH_INFO_22(w, longTerm)) raise("saving CH info block failed!");
        if (w->Is_HLLT_Type() && !f.Save_Block_CSV_23(w)) raise("saving CSV block failed!");
        if (!(longTerm ? f.Save_Block_CH_DATA_25_LTSCP(w) : f.Save_Block_CH_DATA_25(w)))
            raise("saving CH data block failed!");
        if (!(longTerm ? f.Save_Block_CH_Flag_27_LTSCP(w) : f.Save_Block_CH_Flag_27(w)))
            raise("saving fake-mark block failed!");
        if (f.Find_Block_Info(28) && !f.Save_Block_CH_Flag_28_ParaBin(w)) raise("saving ParaBin block failed!");
        if (!f.Close_File()) raise("close files failed!");
    } catch (...) {
        // Closed before the guard removes the temporary file.
        if (f.pFile) {
            f.pFile->Close();
            f.pFile.reset();
        }
        throw;
    }
}

// The written temporary file flushed to the disk and renamed over the target.
void Commit_Scp_File(platform::Whole_File& out)
{
    std::string why;
    if (!out.Commit(&why)) {
        Add_Msg_Time("Replacing " + out.Target() + " failed: " + why);
        raise("close files failed!");
    }
}

void Write_File(CScope_File_FV2001& f, CSCOPE_WORKER* w, const std::string& fileName, bool longTerm)
{
    platform::Whole_File out(fileName);
    Write_File_Into(f, w, out, longTerm);
    Commit_Scp_File(out);
}

} // namespace

bool CScope_File_FV2001::Save_As_Scp_File_FV2001(CSCOPE_WORKER* worker, const std::string& fileName)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Write_File(*this, worker, fileName, false);
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::LTSCP_Auto_Save_Long_Scp_Term(CSCOPE_WORKER* worker, const std::string& fileName)
{
    platform::Whole_File out(fileName);
    return LTSCP_Write_Long_Scp_Term(worker, out) && LTSCP_Commit_Long_Scp_Term(out);
}

void CScope_File_FV2001::LTSCP_Rewind_Cursors()
{
    for (const LTSCP_Cursor& c : vLTSCP_Cursors) c.q->Rewind2(c.q->Distance(c.at, c.q->nRead2));
    vLTSCP_Cursors.clear();
}

bool CScope_File_FV2001::LTSCP_Write_Long_Scp_Term(CSCOPE_WORKER* worker, platform::Whole_File& out)
{
    // Where every used channel's second read cursor stood, so that a failed term hands its
    // samples to the next one instead of losing them with the removed file.
    vLTSCP_Cursors.clear();
    try {
        if (!worker) raise("The scope worker is NULL!");
        // The worker counts only samples every used channel had published when the save
        // began (the receive thread fills the channels one after another).
        const int32_t n = worker->LTSCP_Get_Current_Save_Size_Of_1CH();
        if (n <= 0) raise("LTSCP data size error!");
        nLTSCP_DataNo = n;
        for (int32_t i = 0; i < worker->TotChNo; ++i)
            if (CSCP_CHITEM_II* ch = worker->Get_CH(i); Used(ch))
                vLTSCP_Cursors.push_back({ch->DataQue.get(), ch->DataQue->nRead2});
        Write_File_Into(*this, worker, out, true);
        return true;
    } catch (const std::exception& e) {
        LTSCP_Rewind_Cursors();
        out.Discard();
        return Report(*this, "LTSCP_Auto_Save_Long_Scp_Term", e.what(), __LINE__);
    }
}

bool CScope_File_FV2001::LTSCP_Commit_Long_Scp_Term(platform::Whole_File& out)
{
    try {
        // Only the UI thread moves the second read cursors, so they are rewound here
        // without the queues' guard; the samples stay in the ring for the next term.
        Commit_Scp_File(out);
        vLTSCP_Cursors.clear();
        return true;
    } catch (const std::exception& e) {
        LTSCP_Rewind_Cursors();
        return Report(*this, "LTSCP_Auto_Save_Long_Scp_Term", e.what(), __LINE__);
    }
}

bool CScope_File_FV2001::Calc_Blocks_Info_SCP_FV2001(CSCOPE_WORKER* worker, bool longTerm)
{
    try {
        vBlockInfo.clear();
        vCH_BlockInfo.clear();
        if (!worker) raise("The scope worker is NULL!");
        CSCP_CHITEM_II* base = worker->Find_Base_CH();
        if (!base) raise("No data CH !");
        const int64_t n = longTerm ? int64_t(nLTSCP_DataNo) : int64_t(Held(*base->DataQue));

        // Every channel of the file holds the same number of samples. A used channel that
        // holds none (a file with fewer channels than its scope type was opened) is left
        // out; every section below writes the channels listed here and no others.
        int64_t records = 0;
        for (int32_t i = 0; i < worker->TotChNo; ++i) {
            const CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!Used(ch)) continue;
            if (!longTerm && n > 0 && Held(*ch->DataQue) == 0) continue;
            const std::string k = std::to_string(i + 1);
            const std::string format = Ansi(ch->asFormat), name = Ansi(ch->asChName);
            Check_Text(format, "The format of CH" + k);
            Check_Text(name, "The name of CH" + k);
            PARAM_FILE_BLOCK_INFO r;
            r.SID = int16_t(i + 1);
            r.SSIZE = int32_t(48 + Text_Field_Size(format.size()) + Text_Field_Size(name.size()));
            vCH_BlockInfo.push_back(r);
            records += r.SSIZE;
        }
        const int64_t used = int64_t(vCH_BlockInfo.size());
        const std::string title = Ansi(worker->asTitle);
        Check_Text(title, "The title");

        struct Part {
            int sid;
            int64_t size;
        };
        std::vector<Part> parts = {{-1, 224}, {0, 16}, {21, 144 + Text_Field_Size(title.size())},
                                   {22, 32 + 16 * used + records}};
        if (worker->Is_HLLT_Type()) {
            const auto& rows = worker->HLT_Config.vRows;
            if (rows.size() > 0xFFFF) raise("Too many CSV lines to save!");
            int64_t csv = 32;
            for (size_t r = 0; r < rows.size(); ++r) {
                const std::string line = Ansi(worker->HLT_Config.make_one_line_string(int32_t(r)));
                Check_Text(line, "CSV line " + std::to_string(r));
                csv += Text_Field_Size(line.size());
            }
            parts.push_back({23, csv});
            Add_Msg_Time("CSV SEC size=" + std::to_string(csv));
        }
        parts.push_back({25, Data_Size(used, n)});
        parts.push_back({27, Mark_Size(used, n)});
        parts.push_back({28, ParaBin_Section28_Size(worker->ScpUnitParaBin)});
        parts[1].size = 16 + 16 * int64_t(parts.size());

        int64_t addr = 0;
        for (const Part& p : parts) {
            if (p.size > INT32_MAX || addr + p.size > int64_t(UINT32_MAX)) raise("The scope data is too large for one file!");
            PARAM_FILE_BLOCK_INFO e;
            e.SID = int16_t(p.sid);
            e.SSIZE = int32_t(p.size);
            e.SADDR = uint32_t(addr);
            vBlockInfo.push_back(e);
            addr += p.size;
        }
        return true;
    } catch (const std::exception& e) {
        vBlockInfo.clear();
        vCH_BlockInfo.clear();
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_Head(const DEV_INF& inf)
{
    try {
        if (!pFile) raise("Find Block Info failed!");
        Kvr_Stream& s = *pFile;
        Write_U16(s, 0x6630, "Write SCP Code Error !");
        Write_U16(s, 0x2001, "Write Version Error !");
        Write_U16(s, uint16_t(inf.nDev0), "Write S/W DeviceID0 error !");
        Write_U16(s, uint16_t(inf.nDev1), "Write S/W DeviceID1 error !");
        Write_U16(s, uint16_t(inf.nDev2), "Write S/W DeviceID2 error !");
        Write_U16(s, 0, "Write Header Flag error !");
        Write_U16(s, 0, "Write Header SaveForm error !");
        Zeros(s, 2 + 112, "Write Header Reserverd Blank error !");
        std::string soft = Get_App_Version() + platform::AppPaths::program_file().filename().string();
        soft = platform::from_utf8_cut(soft, platform::ansi_code_page(), 32);
        soft.resize(32, '\0');
        Write_Bytes(s, soft.data(), soft.size(), "Write Header Software Ver Error !");
        Zeros(s, 64, "Write Header Reserverd Blank error !");
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_SecInfo(CSCOPE_WORKER*)
{
    try {
        const PARAM_FILE_BLOCK_INFO* e = Find_Block_Info(0);
        if (!e || !pFile) raise("Find Block Info failed!");
        if (!Chk_Section_Start(0)) raise("Checking block postion in the file is not matched!!");
        Kvr_Stream& s = *pFile;
        Write_U16(s, 0, "Write Section 0 ID error!");
        Write_U32(s, uint32_t(e->SSIZE), "Write Section 0 Size error!");
        Write_U16(s, uint16_t(vBlockInfo.size()), "Write Section 0 Section No error !");
        Zeros(s, 8, "Write Header Reserverd Blank error !");
        for (size_t i = 0; i < vBlockInfo.size(); ++i) {
            const PARAM_FILE_BLOCK_INFO& b = vBlockInfo[i];
            const std::string k = std::to_string(i);
            Write_U16(s, uint16_t(b.SID), "Write Section 0 : Section" + k + " ID of Start Addr error!");
            Write_U32(s, b.SADDR, "Write Section 0 : Section" + k + " Start Addr error!");
            Write_U32(s, uint32_t(b.SSIZE), "Write Section 0 : Section" + k + " Start Addr error!");
            Zeros(s, 6, "Write Header Reserverd Blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_SubHead_21(CSCOPE_WORKER* worker, bool longTerm)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Begin_Section(*this, 21);
        Kvr_Stream& s = *pFile;
        const DEV_INF& inf = worker->DevInf_Scp;
        Write_U32(s, uint32_t(inf.nVer), "Write FW_VER_M error!");
        Write_U32(s, uint32_t(inf.nSubVer), "Write FW_VER_S error!");
        Zeros(s, 8, "Write Blank error !");
        Write_U32(s, uint32_t(inf.nRL), "Write Motor_type  error!");
        Write_U32(s, 0, "Write Flag  error!");
        Zeros(s, 8, "QIP Reserverd Blank error !");
        Write_U16(s, uint16_t(worker->ScpType), "Write Scope Type error!");
        Write_U16(s, uint16_t(worker->ScpSec), "Write Scope Sec error!");
        Write_U16(s, uint16_t(worker->nLowRatePeriod), "Write Scope Sec error!");
        Write_U16(s, 0, "Write Scope Flag error!");
        Zeros(s, 8, "Write Blank error !");
        Write_U16(s, uint16_t(worker->TotChNo), "Write Scope total CH size error!");
        Write_U16(s, uint16_t(vCH_BlockInfo.size()), "Write Scope used CH size error!");
        CSCP_CHITEM_II* base = worker->Find_Base_CH();
        if (!base) raise("No data CH !");
        const int32_t n = longTerm ? nLTSCP_DataNo : Held(*base->DataQue);
        Write_U32(s, uint32_t(n), "Write Scope data size error!");
        Zeros(s, 8, "Write Blank error !");
        Write_Date(s, worker->dtPC_Start, "Write Scope start time error!");
        Write_Date(s, worker->dtPC_End, "Write Scope stop time error!");
        Zeros(s, 32, "Write Blank error !");
        Write_Text(s, Ansi(worker->asTitle), "Write Title Length error !", "Write Title Text Error !", "Write Blank error !");
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CH_INFO_22(CSCOPE_WORKER* worker, bool longTerm)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Begin_Section(*this, 22);
        Kvr_Stream& s = *pFile;
        Write_U16(s, uint16_t(vCH_BlockInfo.size()), "Write CH item count error!");
        Zeros(s, 14, "Write Blank error !");
        for (const PARAM_FILE_BLOCK_INFO& r : vCH_BlockInfo) {
            Write_U16(s, uint16_t(r.SID), "CH item ID error!");
            Write_U32(s, uint32_t(r.SSIZE), "CH item size error!");
            Zeros(s, 10, "CH item blank error !");
        }
        for (const int32_t i : Written_Channels(*this)) {
            const CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!ch) raise("CH" + std::to_string(i + 1) + " not found!");
            const std::string k = "Write CH" + std::to_string(i + 1);
            const int32_t n = longTerm ? nLTSCP_DataNo : Held(*ch->DataQue);
            Write_U16(s, uint16_t(i + 1), k + " Item ch_N Error !");
            Write_U16(s, uint16_t(ch->nMonType), k + " MonType Error !");
            Write_U16(s, uint16_t(ch->nAxis), k + " nAxis Error !");
            Write_U16(s, ch->FloatType ? 1 : 0, k + " isShowInFloat Error !");
            Write_U16(s, uint16_t(ch->nDataType), k + " DS Error !");
            Zeros(s, 2, "Write Blank error !");
            Write_U32(s, uint32_t(n), k + " data no Error !");
            Write_U32(s, uint32_t(ch->nMonCmdRaw), k + " MonCmdRaw Error !");
            Write_U32(s, uint32_t(ch->nChFlag), k + " flag Error !");
            Write_F64(s, ch->Scaler, k + " Scalar Error !");
            Write_U32(s, uint32_t(ch->CvtType), k + " CvtType Error !");
            Zeros(s, 12, "Write Blank error !");
            Write_Text(s, Ansi(ch->asFormat), k + " Format length Error !", k + " Format Text Error !", "Write Blank error !");
            Write_Text(s, Ansi(ch->asChName), k + " Name length Error !", k + " Name Text Error !", "Write Blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CSV_23(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        const PARAM_FILE_BLOCK_INFO* e = Find_Block_Info(23);
        if (!e) raise("Find Block Info failed!");
        if (e->SSIZE < 1) return true;
        Begin_Section(*this, 23);
        Kvr_Stream& s = *pFile;
        const auto& cfg = worker->HLT_Config;
        Write_U16(s, uint16_t(cfg.vRows.size()), "Write CSV line count error!");
        Zeros(s, 14, "Write Blank error !");
        for (size_t r = 0; r < cfg.vRows.size(); ++r)
            Write_Text(s, Ansi(cfg.make_one_line_string(int32_t(r))), "Write CSV line length error!",
                       "CSV line text Error !", "Write a CSV row Blank error !");
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CH_DATA_25(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Begin_Section(*this, 25);
        Kvr_Stream& s = *pFile;
        std::vector<uint64_t> block;
        for (const int32_t i : Written_Channels(*this)) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!ch) raise("CH" + std::to_string(i + 1) + " not found!");
            CQueue_Short& q = *ch->DataQue;
            const std::string text = "Write Channel " + std::to_string(i + 1) + " Data Error !";
            const int32_t count = Held(q);
            if (q.nSize > 0 && q.pData) {
                const int32_t first = Oldest_Slot(q);
                const int32_t a = std::min(count, q.nSize - first);
                Write_F64_Run(s, q.pData + first, size_t(a), block, text);
                Write_F64_Run(s, q.pData, size_t(count - a), block, text);
                q.nRead = int32_t((int64_t(first) + count) % q.nSize);
            }
            if (count % 2) Zeros(s, 8, "Write Blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CH_DATA_25_LTSCP(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Begin_Section(*this, 25);
        Kvr_Stream& s = *pFile;
        const int32_t n = nLTSCP_DataNo;
        std::vector<uint64_t> block;
        for (const int32_t i : Written_Channels(*this)) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!ch) raise("CH" + std::to_string(i + 1) + " not found!");
            CQueue_Short& q = *ch->DataQue;
            const std::string text = "Write Channel " + std::to_string(i + 1) + " Data Error !";
            if (n > 0 && (q.nSize <= 0 || !q.pData)) raise(text);
            // The term's run in at most two spans of the ring.
            int32_t slot = q.nRead2;
            for (int32_t left = n; left > 0;) {
                const int32_t k = std::min({left, BLOCK_SAMPLES, q.nSize - slot});
                const double* src = q.pData + slot;
                block.resize(size_t(k));
                for (int32_t j = 0; j < k; ++j) {
                    uint64_t u;
                    const double v = Cut_To_I32(src[j]);
                    std::memcpy(&u, &v, 8);
                    if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap64(u);
                    block[size_t(j)] = u;
                }
                Write_Bytes(s, block.data(), size_t(k) * 8, text);
                left -= k;
                slot += k;
                if (slot >= q.nSize) slot = 0;
            }
            q.nRead2 = slot;
            if (n % 2) Zeros(s, 8, "Write Blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CH_Flag_27(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Begin_Section(*this, 27);
        Kvr_Stream& s = *pFile;
        std::vector<uint8_t> tags, bytes;
        for (const int32_t i : Written_Channels(*this)) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!ch) raise("CH" + std::to_string(i + 1) + " not found!");
            CQueue_Short& q = *ch->DataQue;
            const std::string text = "Write Channel " + std::to_string(i + 1) + " Bool Mark Error !";
            const int32_t count = Held(q);
            int64_t padding = 0;
            if (q.nSize > 0 && q.pTag) {
                const int32_t first = Oldest_Slot(q);
                Write_Marks(s, q.pTag, q.nSize, first, count, tags, bytes, text, padding);
                q.nRead = int32_t((int64_t(first) + count) % q.nSize);
            }
        }
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CH_Flag_27_LTSCP(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        Begin_Section(*this, 27);
        Kvr_Stream& s = *pFile;
        const int32_t n = nLTSCP_DataNo;
        std::vector<uint8_t> tags, bytes;
        for (const int32_t i : Written_Channels(*this)) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (!ch) raise("CH" + std::to_string(i + 1) + " not found!");
            CQueue_Short& q = *ch->DataQue;
            const std::string text = "Write Channel " + std::to_string(i + 1) + " Bool Mark Error !";
            if (n > 0 && (q.nSize <= 0 || !q.pTag)) raise(text);
            // Back to the term's first sample, where the data pass found the cursor.
            q.Rewind2(n);
            const int32_t first = q.nRead2;
            int64_t padding = 0;
            const int64_t written = Write_Marks(s, q.pTag, q.nSize, first, n, tags, bytes, text, padding);
            q.nRead2 = int32_t((int64_t(first) + n) % q.nSize);
            ErrMsg::Log_Err(80001,
                            "charSizeToWrite=" + std::to_string(written) + ", iBuff=" + std::to_string((n + 7) / 8) +
                                ", nLeft=" + std::to_string(padding), ErrMsg::Name_At::First);
        }
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}

bool CScope_File_FV2001::Save_Block_CH_Flag_28_ParaBin(CSCOPE_WORKER* worker)
{
    try {
        if (!worker) raise("The scope worker is NULL!");
        if (!Find_Block_Info(28) || !pFile) raise("Find Block Info failed!");
        if (!Chk_Section_Start(28)) raise("Checking block postion in the file is not matched!!");
        ParaBin_Write_Section28(*this, worker->ScpUnitParaBin);
        return true;
    } catch (const std::exception& e) {
        return Report(*this, e.what());
    }
}
