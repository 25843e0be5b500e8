// Loading a version 0x2001 file into a capture controller.
//
// The file is read strictly in file order, each section where the previous one ended and
// checked against the section table. A failure inside a section is raised as
// platform::app_error with the field's text and caught at the section's end, where it is
// kept as the last error text, logged and posted to the message pane; the main procedure
// then adds its own summary the same way.
//
// Counts taken from the file are checked against the bytes the file holds before the load
// storage is made, and the channel record table may never name more channels than the
// storage holds, nor a channel the controller lacks: the data step pairs record k with
// storage array k and channel item "number - 1". A channel queue that cannot keep all of
// the file's samples (the file's scope type and length size it smaller) fails the load.
#include "Scope/CScope_File_FV2001.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <array>
#include <bit>
#include <cstring>
#include <exception>

using namespace kvr_io;

namespace {

constexpr const char* kChNotFound = "The CH is not found!";
constexpr const char* kStorageErr = "create buffer for loading data Error!";

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

double read_f64(Kvr_Stream& s, const std::string& text)
{
    uint8_t b[8];
    Read_Bytes(s, b, sizeof b, text);
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
    return std::bit_cast<double>(u);
}

// Little-endian f64 in place (nothing to do on a little-endian host).
void f64_from_le(double* v, int64_t n)
{
    if constexpr (std::endian::native == std::endian::little) {
        (void)v;
        (void)n;
    } else {
        auto* b = reinterpret_cast<uint8_t*>(v);
        for (int64_t i = 0; i < n; ++i) {
            uint64_t u = 0;
            for (int k = 7; k >= 0; --k) u = u << 8 | b[8 * i + k];
            v[i] = std::bit_cast<double>(u);
        }
    }
}

// The head of sections 21 to 27: SID, SSIZE (not used) and 10 blank bytes.
void read_section_head(Kvr_Stream& s, int sid)
{
    const int16_t got = Read_I16(s, "Read SID Failed !");
    if (got != sid) raise("Not Section-" + std::to_string(sid) + "!!");
    Read_I32(s, "Read SSIZE Failed !");
    Skip_Bytes(s, 10, "Skip blank error !");
}

// A stored text: signed 16-bit length, the bytes (none for a length of zero or less), and
// the padding up to a multiple of 16 counted from the length word. Returned in the
// program's text form.
std::string read_text(Kvr_Stream& s, const std::string& len_text, const std::string& bytes_text)
{
    const int16_t len = Read_I16(s, len_text);
    std::string bytes;
    if (len > 0) {
        bytes.resize(size_t(len));
        Read_Bytes(s, bytes.data(), bytes.size(), bytes_text);
    }
    int aligned = 0, padding = 0;
    Calc_Alignment_16Bytes_Size(len + 2, aligned, padding);
    Skip_Bytes(s, padding, "Skip blank error !");
    return platform::to_utf8(bytes, platform::ansi_code_page());
}

// A date-time record: 0 for year 0, else the value of its fields.
double record_time(const std::array<uint16_t, 16>& w, size_t at)
{
    const int y = w[at];
    if (y == 0) return 0.0;
    double dt = 0.0;
    if (!platform::Encode_DateTime(y, w[at + 1], w[at + 2], w[at + 3], w[at + 4], w[at + 5], w[at + 6], dt)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d %02d:%02d:%02d.%03d' is not a valid date and time", y,
                      int(w[at + 1]), int(w[at + 2]), int(w[at + 3]), int(w[at + 4]), int(w[at + 5]), int(w[at + 6]));
        raise(buf);
    }
    return dt;
}

// Bytes that sections 25 and 27 need for channels of n samples each, heads included.
uint64_t data_sections_bytes(int64_t channels, int64_t n)
{
    const uint64_t run = uint64_t(n + (n & 1)) * 8;
    const uint64_t marks = (uint64_t(n + 7) / 8 + 15) / 16 * 16;
    return 32 + uint64_t(channels) * (run + marks);
}

// A section's failure: kept as the file's last error text, logged under the section's
// name and posted to the message pane. Always false.
bool report(CScope_File_FV2001& f, const std::string& text, bool pane = true,
            const std::source_location& where = std::source_location::current())
{
    if (pane) f.strLastErr = text;
    ErrMsg::Log_Err(0, text, ErrMsg::Name_At::Split, where);
    if (pane) Add_Msg_Time(text);
    return false;
}

} // namespace

bool CScope_File_FV2001::Load_From_Scp_File_FV2001(CSCOPE_WORKER* worker, const std::string& fileName)
{
    try {
        asFileName = fileName;
        if (!worker || !Open_File(fileName, "rb")) raise("Create File failed!");
        worker->ScpUnitParaBin.Set_All_Usage(0);
        if (!Load_Block_Head(worker)) raise("loading main header block failed!");
        if (!Load_Block_SecInfo(worker)) raise("loading section info block failed!");
        if (!Load_Block_SubHead_21(worker)) raise("loading Sub-header block failed!");
        if (!Load_Block_CH_INFO_22(worker)) raise("loading CH info block failed!");
        worker->Clear_HLT_Config();
        if (Is_Section_Exist(23)) {
            if (!Load_Block_CSV_23(worker)) raise("loading CSV block failed!");
            if (worker->Is_HLT_Config_Exist() &&
                !worker->Init_From_MyScopeConfig(&worker->DevInf_Scp, &worker->HLT_Config))
                raise(worker->asLastErr);
        }
        if (!Load_Block_CH_DATA_25(worker)) raise("loading CH data block failed!");
        if (!Load_Block_CH_Flag_27(worker)) raise("loading fake-mark block failed!");

        // Record k of the table goes with storage array k (section 22 has made sure there
        // is one) and with the channel item its number names.
        for (size_t k = 0; k < vCH_BlockInfo.size(); ++k) {
            if (int64_t(k) >= nLoad_CH_Count) raise(kChNotFound);
            CSCP_CHITEM_II* ch = worker->Get_CH(int32_t(vCH_BlockInfo[k].SID) - 1);
            if (!ch) raise(kChNotFound);
            ch->DataQue->Reset();
            if (nLoad_DataNo > 0 && ppLoad_Data && ppLoad_Flag)
                ch->DataQue->Push_Array_With_Tags(ppLoad_Data[k], ppLoad_Flag[k], nLoad_DataNo);
            // A queue the file's scope type and length size too small (or not at all)
            // keeps only the last samples: that is a damaged file, not a loaded one.
            const int64_t kept = ch->DataQue->nCount.load();
            if (kept != int64_t(nLoad_DataNo > 0 ? nLoad_DataNo : 0))
                raise("CH" + std::to_string(vCH_BlockInfo[k].SID) + " keeps " + std::to_string(kept) +
                      " of the file's " + std::to_string(nLoad_DataNo) + " samples!");
        }

        if (!worker->Is_HLT_Type() && !worker->Is_HLLT_Type()) {
            if (!worker->Decide_All_CH_32bit_By_flag())
                Add_Msg_Time("Decide_All_CH_32bit_By_flag() failed: " + worker->asLastErr);
            if (!worker->Decide_All_CH_32bit_By_MonItem_Set()) raise(worker->asLastErr);
            for (int32_t i = 0; i < worker->Get_CH_Count(); ++i)
                if (CSCP_CHITEM_II* ch = worker->Get_CH(i); ch && ch->nMonCmdRaw == 50) ch->nMonCmdRaw = 9;
        }
        for (int32_t i = 0; i < worker->Get_CH_Count(); ++i)
            if (CSCP_CHITEM_II* ch = worker->Get_CH(i)) ch->Show = ch->Used;

        worker->Set_Scp_File_Name(fileName);
        worker->Process_PC_Time_Axis_Base();

        if (Is_Section_Exist(28)) {
            if (Load_Block_CH_Flag_28_ParaBin(worker)) {
                worker->Process_CH_Unit_Cvt_Opt();
            } else {
                worker->ScpUnitParaBin.Set_All_Usage(0);
                const std::string text = "loading SEC28 block failed!";
                ErrMsg::Log_Err(404, text, ErrMsg::Name_At::Split);
                Add_Msg_Time(text);
            }
        }

        ErrMsg::Log_Err(0, "========After CScope_File_FV2001::Load_From_Scp_File_FV2001() ", ErrMsg::Name_At::Split);
        worker->Show_Debug_Info();
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_Head(CSCOPE_WORKER* worker)
{
    try {
        Kvr_Stream& s = *pFile;
        const auto w = Read_U16_Array<8>(s, "Read Unit-Head Failed !");
        if (w[0] != 0x6630) raise("File code error !");
        if (w[1] != 0x2001) raise("File version error !");
        Skip_Bytes(s, 208, "Skip blank error !");
        worker->DevInf_Scp.Set_Dev_ID(int16_t(w[2]), int16_t(w[3]), int16_t(w[4]));
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_SecInfo(CSCOPE_WORKER*)
{
    try {
        Kvr_Stream& s = *pFile;
        if (s.Tell() != 224) raise("File pos error! !");
        if (Read_I16(s, "Read SID Failed !") != 0) raise("Not Section-0!!");
        Read_I32(s, "Read SSIZE Failed !");
        const int16_t count = Read_I16(s, "Read Item_No Failed !");
        Skip_Bytes(s, 8, "Skip blank error !");
        vBlockInfo.clear();
        for (int i = 0; i < count; ++i) {
            PARAM_FILE_BLOCK_INFO e;
            e.SID = Read_I16(s, "Read item index Failed !");
            const auto a = Read_U32_Array<2>(s, "Read item start address Failed !");
            e.SADDR = a[0];
            e.SSIZE = int32_t(a[1]);
            Skip_Bytes(s, 6, "Skip blank error !");
            vBlockInfo.push_back(e);
        }
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_SubHead_21(CSCOPE_WORKER* worker)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Chk_Section_Start(21)) raise("Checking block postion in the file is not matched!!");
        read_section_head(s, 21);
        const auto fw = Read_U32_Array<6>(s, "Read FW_VER_M~Flag Failed !");
        worker->DevInf_Scp.nVer = int32_t(fw[0]);
        worker->DevInf_Scp.nSubVer = int32_t(fw[1]);
        worker->DevInf_Scp.nRL = int32_t(fw[4]);
        uint8_t qip[8];
        Read_Bytes(s, qip, sizeof qip, "Read QIP Code Failed !");
        const auto w = Read_U16_Array<10>(s, "Read ScopeType~ CH_Num Failed !");
        const int16_t scope_type = int16_t(w[0]);
        const int16_t scope_sec = int16_t(w[1]);
        const int16_t low_rate = int16_t(w[2]);
        const int16_t max_ch = int16_t(w[8]);
        const int16_t used_ch = int16_t(w[9]);
        const uint32_t data_no = Read_U32(s, "Read CH_DataNo Failed !");
        Skip_Bytes(s, 8, "Skip blank error !");
        const auto times = Read_U16_Array<16>(s, "Read start/stop time Failed !");
        Skip_Bytes(s, 32, "Skip blank error !");
        worker->asTitle = read_text(s, "Read sTitle_Len Failed !", "Read Title Failed !");

        if (!worker->InitCH(max_ch > 8 ? max_ch : 8)) raise(worker->asLastErr);
        worker->ScpSec = scope_sec;
        if (!worker->InitScp(worker->DevInf_Scp, scope_type, low_rate)) raise("set Scope Type Error!");

        // The storage holds what sections 25 and 27 can back with the file's own bytes.
        if (used_ch < 0 || data_no > uint32_t(INT32_MAX) ||
            data_sections_bytes(used_ch, int64_t(data_no)) > uint64_t(s.Remaining()))
            raise(kStorageErr);
        free_file_data_storate();
        if (!create_file_data_storage(used_ch, int32_t(data_no))) raise(kStorageErr);

        worker->dtPC_Start = record_time(times, 0);
        worker->dtPC_End = record_time(times, 8);
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_CH_INFO_22(CSCOPE_WORKER* worker)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Chk_Section_Start(22)) raise("Checking block postion in the file is not matched!!");
        read_section_head(s, 22);
        const auto head = Read_U16_Array<8>(s, "Read CH_Item Failed !");
        const int16_t count = int16_t(head[0]);
        vCH_BlockInfo.clear();
        // Each record fills one array of the load storage and one channel item.
        if (count > nLoad_CH_Count) raise(kChNotFound);
        uint64_t pos = uint64_t(Find_Block_Info(22)->SADDR) + 32 + 16 * uint64_t(count > 0 ? count : 0);
        for (int i = 0; i < count; ++i) {
            PARAM_FILE_BLOCK_INFO e;
            e.SID = Read_I16(s, "Read CH ID Failed !");
            e.SSIZE = Read_I32(s, "Read CH size Failed !");
            Skip_Bytes(s, 10, "Skip blank error !");
            if (!worker->Get_CH(int32_t(e.SID) - 1)) raise(kChNotFound);
            e.SADDR = uint32_t(pos);
            pos += uint64_t(uint32_t(e.SSIZE));
            vCH_BlockInfo.push_back(e);
        }
        for (const PARAM_FILE_BLOCK_INFO& e : vCH_BlockInfo) {
            if (s.Tell() != int64_t(e.SADDR)) raise("the CH item's file pos is not correct !");
            const auto w = Read_U16_Array<6>(s, "Read CH fields Failed !");
            const auto d = Read_U32_Array<3>(s, "Read CH fields Failed !");
            const double scaler = read_f64(s, "Read CvtType fields Failed !");
            const int32_t cvt = Read_I32(s, "Read CvtType fields Failed !");
            const std::string cvt_text = "CvtType=" + std::to_string(cvt);
            ErrMsg::Log_Err(404, cvt_text, ErrMsg::Name_At::Split);
            Add_Msg_Time(cvt_text);
            Skip_Bytes(s, 12, "Skip blank error !");
            std::string format = read_text(s, "Read CH format size Failed !", "Read CH format Failed !");
            std::string name = read_text(s, "Read CH name size Failed !", "Read CH name Failed !");

            CSCP_CHITEM_II* ch = worker->Get_CH(int32_t(int16_t(w[0])) - 1);
            if (!ch) raise(kChNotFound);
            ch->Scaler = scaler;
            ch->asFormat = std::move(format);
            ch->asChName = std::move(name);
            ch->nDataType = int16_t(w[4]);
            if (!ch->Setup_Mon_Item_Short(int16_t(w[2]), int16_t(w[1]), int32_t(d[1])))
                raise("Setup_Mon_Item_Short() error !");
            ch->Set_CH_Flag(int32_t(d[2]));
            ch->FloatType = w[3] != 0;
            ch->CvtType = cvt;
        }
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_CSV_23(CSCOPE_WORKER* worker)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Chk_Section_Start(23)) raise("Checking block postion in the file is not matched!!");
        read_section_head(s, 23);
        const int16_t lines = Read_I16(s, "Read CSV line size Failed !");
        Skip_Bytes(s, 14, "Skip blank error !");
        worker->HLT_Config.clear();
        for (int i = 0; i < lines; ++i) {
            const int16_t len = Read_I16(s, "Read one line of CSV Failed !");
            if (len > 0) {
                std::string line(size_t(len), '\0');
                Read_Bytes(s, line.data(), line.size(), "Read one line of CSV Failed !");
                line = platform::to_utf8(line, platform::ansi_code_page());
                if (!worker->HLT_Config.load_one_line_string(std::move(line))) raise("Load one line of CSV Failed !");
            }
            int aligned = 0, padding = 0;
            Calc_Alignment_16Bytes_Size(len + 2, aligned, padding);
            Skip_Bytes(s, padding, "Skip blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_CH_DATA_25(CSCOPE_WORKER*)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Chk_Section_Start(25)) raise("Checking block postion in the file is not matched!!");
        read_section_head(s, 25);
        const int64_t n = nLoad_DataNo > 0 ? nLoad_DataNo : 0;
        for (int32_t k = 0; k < nLoad_CH_Count; ++k) {
            // One read per channel run: the samples go straight into the storage.
            if (n > 0) {
                if (!ppLoad_Data || !ppLoad_Data[k]) raise(kStorageErr);
                Read_Bytes(s, ppLoad_Data[k], size_t(n) * 8, "Read data Failed !");
                f64_from_le(ppLoad_Data[k], n);
            }
            if (n & 1) Skip_Bytes(s, 8, "Skip blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        // This section only logs; the main procedure's summary goes to the pane.
        return report(*this, e.what(), false);
    }
}

bool CScope_File_FV2001::Load_Block_CH_Flag_27(CSCOPE_WORKER*)
{
    try {
        Kvr_Stream& s = *pFile;
        if (!Chk_Section_Start(27)) raise("Checking block postion in the file is not matched!!");
        read_section_head(s, 27);
        const int64_t n = nLoad_DataNo > 0 ? nLoad_DataNo : 0;
        const int64_t b = (n + 7) / 8;
        for (int32_t k = 0; k < nLoad_CH_Count; ++k) {
            if (b > 0) {
                if (!ppLoad_Flag || !ppLoad_Flag[k]) raise(kStorageErr);
                uint8_t* tags = ppLoad_Flag[k];
                Read_Bytes(s, tags, size_t(b), "Read data Failed !");
                // One tag byte per sample, unpacked in place from the last sample down:
                // tag i is written at or after the mark byte i / 8 that later samples read.
                for (int64_t i = n - 1; i >= 0; --i) tags[i] = uint8_t((tags[i >> 3] >> (i & 7)) & 1);
            }
            if (b % 16) Skip_Bytes(s, 16 - b % 16, "Skip blank error !");
        }
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}

bool CScope_File_FV2001::Load_Block_CH_Flag_28_ParaBin(CSCOPE_WORKER* worker)
{
    try {
        ParaBin_Read_Section28(*pFile, worker->ScpUnitParaBin);
        return true;
    } catch (const std::exception& e) {
        return report(*this, e.what());
    }
}
