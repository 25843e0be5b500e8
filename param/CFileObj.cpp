// The reader of the older parameter and scope files: recognition, the four parameter
// header layouts, the code-0x6528 scope header and the complete version-0x1002 scope file.
#include "param/CFileObj.h"

#include "app/ErrMsg.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

using namespace kvr_io;

namespace {

std::string lower(std::string s)
{
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A padded text, a sample array and a mark array each end on a 16-byte boundary with at
// least one byte of padding (a block that would end exactly on one gets 16 more).
uint64_t padded_size(uint64_t n) { return 16 * (n / 16 + 1); }

} // namespace

CFileObj::CFileObj(const std::string& file_name)
{
    bOpened = Open(file_name);
}

CFileObj::CFileObj(const std::string& file_name, std::string bytes) : memory_(std::move(bytes))
{
    bOpened = Open(file_name);
}

// Every array is a vector of its own, so nothing here can fail; strLastErr stays empty.
CFileObj::~CFileObj() = default;

bool CFileObj::Open(const std::string& file_name)
{
    strFileName = file_name;
    bOpened = false;
    try {
        if (!memory_ && ::access(file_name.c_str(), F_OK) != 0) throw platform::app_error("Can't access File");
        const std::string ext = lower(std::filesystem::path(file_name).extension().string());
        if (ext != ".par" && ext != ".scp" && ext != ".pwf") {
            strFileType = ext == ".doc" ? "Word File" : ext == ".xls" ? "Excel File" : ext == ".txt" ? "Text File" : ext;
            throw platform::app_error("Don't support this file format!");
        }
        strFileType = (ext == ".par" || ext == ".pwf") ? "Parameter File of PAR Format" : "Scope File of SCP Format";
        if (memory_) file_ = std::make_unique<Kvr_Memory_Stream>(std::make_shared<std::string>(*memory_));
        else file_ = Kvr_File_Stream::Open(file_name, "rb");
        if (!file_) throw platform::app_error("Open " + strFileType + " Failed !");

        sFileCodeID = int16_t(Read_U16(*file_, "Read FILE CODE Failed !"));
        if (uint16_t(sFileCodeID) == 0x6731) throw platform::app_error("Don't support PWF files!");
        sFileVerID = int16_t(Read_U16(*file_, "Read File Version ID Read Failed !"));

        bool ok = false;
        switch (uint16_t(sFileCodeID)) {
        case 0x2319:
        case 0x231A:
        case 0x6730:
            ok = Read_Para_File_Header();
            break;
        case 0x6527:
        case 0x6528:
        case 0x6529:
        case 0x6630:
            ok = Read_Scope_File_Header();
            break;
        default:
            throw platform::app_error("Unknown File Code");
        }
        if (!ok) throw platform::app_error(ErrMsg::Last_Msg_Text.get_own());

        const bool closed = file_->Close();
        file_.reset();
        if (!closed) throw platform::app_error("Parameter File Close Error !");
        bOpened = true;
        return true;
    } catch (const std::exception& e) {
        if (file_) file_->Close();
        file_.reset();
        bOpened = false;
        ErrMsg::Last_Msg_Text = "Open " + strFileType + " Failed!\n" + e.what() + "\nForm:" + file_name;
        return false;
    }
}

// ---- parameter files ------------------------------------------------------------------

bool CFileObj::Read_Para_File_Header()
{
    try {
        const uint16_t code = uint16_t(sFileCodeID);
        const uint16_t ver = uint16_t(sFileVerID);
        if (code == 0x2319) {
            ErrMsg::Last_Msg_Text = "Unknown Parameter File Type!";
            return false;
        }
        if (code == 0x6730 && ver == 0x1002) Read_Para_Branch_A();
        else if (code == 0x6730 && (ver == 0x1003 || ver == 0x1004)) Read_Para_Branch_BC(false);
        else if (code == 0x6730 && ver >= 0x1005 && ver <= 0x1008) Read_Para_Branch_BC(true);
        else Read_Para_Branch_D();
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("Open Parameter File Error! \n") + e.what();
        return false;
    }
}

void CFileObj::Read_Para_Header_Common()
{
    sMainFlag = Read_U16(*file_, "Read Main Header Flag error !");
    nDeviceID = Read_U32(*file_, "Read DeviceID error !");
    sDeviceID2 = Read_U16(*file_, "Read DeviceID error !");
    Skip_Bytes(*file_, 116, "Skip Header reserved blank error !");
}

// One 32-bit capacity per visible and hidden group, the count checked against the file first.
void CFileObj::Read_Group_Caps32(const std::string& text)
{
    const size_t groups = size_t(sVisibleGroupNum) + sHiddenGroupNum;
    Need_Bytes(*file_, 4 * uint64_t(groups), text);
    pGroupCap.assign(groups, 0);
    for (auto& c : pGroupCap) c = Read_U32(*file_, text);
}

void CFileObj::Read_Para_Branch_A()
{
    Read_Para_Header_Common();
    nSubFlag = Read_U16(*file_, "Read DeviceID error !");
    nSubLen = Read_U16(*file_, "Read sub-header: sub-header total length error !");
    nConfigVer = Read_U32(*file_, "Read sub-header: Confg. Ver error !");
    nParaVer = Read_U32(*file_, "Read sub-header: Para. Ver error !");
    Skip_Bytes(*file_, 116, "Skip Header reserved blank error !");
    sVisibleGroupNum = Read_U16(*file_, "Visible Group no. Read error !");
    sHiddenGroupNum = Read_U16(*file_, "Hidden Group no. Read error !");
    Read_Group_Caps32("Group Cap[] Read error !");
    // A length too short for what was read would mean a move backwards: refused.
    Skip_Bytes(*file_, int64_t(nSubLen) - 132 - 4 * int64_t(pGroupCap.size()),
               "Skip Group Cap[]'s reserved blank error !");
}

void CFileObj::Read_Section_Table_Entries()
{
    Need_Bytes(*file_, 16 * uint64_t(sSecNum), "Read SectionN ID error !");
    pSecID.assign(sSecNum, 0);
    pSecAddr.assign(sSecNum, 0);
    for (size_t k = 0; k < sSecNum; ++k) {
        pSecID[k] = Read_I16(*file_, "Read SectionN ID error !");
        pSecAddr[k] = Read_U32(*file_, "Read SectionN Addr error !");
        Skip_Bytes(*file_, 10, "Skip SectionN blank error !");
    }
}

// Moves to entry k's section and reads its 16-byte head, which must carry the table's SID.
void CFileObj::Read_Section_Head(size_t k)
{
    const std::string sid = std::to_string(pSecID[k]);
    if (int64_t(pSecAddr[k]) > file_->Size() || !file_->Seek(int64_t(pSecAddr[k]), SEEK_SET))
        throw platform::app_error("Move to Section" + sid + " Start Addr error !");
    const int16_t head_sid = Read_I16(*file_, "Read Section" + sid + " ID error !");
    Read_U32(*file_, "Read Section" + sid + " Size error !");
    Skip_Bytes(*file_, 10, "Skip Section" + sid + " SecInf blank error !");
    if (head_sid != pSecID[k]) throw platform::app_error("Section ID is not the same!");
}

void CFileObj::Read_Para_Branch_BC(bool from_1005)
{
    Read_Para_Header_Common();
    // Only the later versions keep the main header's flag word.
    if (!from_1005) sMainFlag = 0;
    Skip_Bytes(*file_, 6, "Skip Section0 ID and Size blank error !");
    sSecNum = Read_U16(*file_, "Read Section Numbers error !");
    Skip_Bytes(*file_, 8, "Skip Section0 SecInf blank error !");
    Read_Section_Table_Entries();

    for (size_t k = 0; k < sSecNum; ++k) {
        Read_Section_Head(k);
        if (pSecID[k] == 1) {
            nSubFlag = Read_U32(*file_, "Read sub-header: sub-flag error !");
            nSubLen = Read_U32(*file_, "Read sub-header: sub-header total length error !");
            nConfigVer = Read_U32(*file_, "Read sub-header: Confg. Ver error !");
            nParaVer = Read_U32(*file_, "Read sub-header: Para. Ver error !");
            sAxisNo = 0;
            if (from_1005) {
                sAxisNo = Read_U16(*file_, "Read sub-header: Axis no. error !");
                Skip_Bytes(*file_, 2, "Read sub-header: Axis no. error !");
            }
            nConfigSubVer = Read_U32(*file_, "Read sub-header: Confg. Sub Ver error !");
            nParaSubVer = Read_U32(*file_, "Read sub-header: Para. Sub Ver error !");
            if (from_1005) {
                Skip_Bytes(*file_, 4, "Skip reserved blank At[44] error !");
                for (auto& w : nSubExt) w = Read_U32(*file_, "Read sub-header: Para. Sub Ver error !");
                Skip_Bytes(*file_, 80, "Skip Sub-Header reserved blank error !");
            } else {
                Skip_Bytes(*file_, 104, "Skip Sub-Header reserved blank error !");
            }
        } else if (pSecID[k] == 2) {
            sVisibleGroupNum = Read_U16(*file_, "Read Visible Group no. Read error !");
            sHiddenGroupNum = Read_U16(*file_, "Read Hidden Group no. Read error !");
            if (!from_1005) {
                Read_Group_Caps32("Group Cap[] Read error !");
                continue;
            }
            sSemiHiddenGroupNum = Read_U16(*file_, "Read Semi-Hidden Group no. Read error !");
            Skip_Bytes(*file_, 10, "Skip Group No. reserved blank error !");
            const size_t groups = size_t(sVisibleGroupNum) + sHiddenGroupNum + sSemiHiddenGroupNum;
            Need_Bytes(*file_, 4 * uint64_t(groups), "Group Cap[] Read error !");
            pGroupCap.assign(groups, 0);
            for (auto& c : pGroupCap) {
                Read_U16(*file_, "Group Cap[] Read error !");
                c = Read_U16(*file_, "Group Cap[] Read error !");
            }
        }
    }
}

void CFileObj::Read_Para_Branch_D()
{
    nDeviceID = Read_U32(*file_, "Read DeviceID error !");
    sDeviceID2 = Read_U16(*file_, "Read DeviceID error !");
    Skip_Bytes(*file_, 118, "Skip Header reserved blank error !");
    sMainFlag = 0;
    nSubFlag = Read_U16(*file_, "Read sub-header: sub-flag error !");
    nSubLen = Read_U16(*file_, "Read sub-header: sub-header total length error !");
    Skip_Bytes(*file_, 124, "Skip Header reserved blank error !");
    sVisibleGroupNum = Read_U16(*file_, "Visible Group no. Read error !");
    sHiddenGroupNum = Read_U16(*file_, "Hidden Group no. Read error !");
    Read_Group_Caps32("Group Cap[] Read error !");
    Skip_Bytes(*file_, int64_t(nSubLen) - 132 - 4 * int64_t(pGroupCap.size()),
               "Skip Group Cap[]'s reserved blank error !");
    nParaVer = Read_U16(*file_, "Read Drive Ver of P0-00 error !");
    if (nSubFlag & 1) {
        uint64_t total = 0;
        for (auto c : pGroupCap) total += c;
        const uint64_t at = uint64_t(nSubLen) + 196 + 16 * ((2 * total) / 16);
        if (at > uint64_t(file_->Size()) || !file_->Seek(int64_t(at), SEEK_SET))
            throw platform::app_error("Read Config. Ver of error !");
        nConfigVer = Read_U16(*file_, "Read Config. Ver of error !");
    } else {
        nConfigVer = 0xFFFF;
    }
}

// ---- scope files ----------------------------------------------------------------------

std::string CFileObj::Read_Padded_Text(const std::string& len_text, const std::string& text_text,
                                       const std::string& skip_text)
{
    const uint16_t len = Read_U16(*file_, len_text);
    Need_Bytes(*file_, len, text_text);
    std::string s(len, '\0');
    Read_Bytes(*file_, s.data(), len, text_text);
    Skip_Bytes(*file_, int64_t(padded_size(uint64_t(len) + 2)) - 2 - len, skip_text);
    return s;
}

bool CFileObj::Read_Scope_File_Header()
{
    try {
        const uint16_t code = uint16_t(sFileCodeID);
        const uint16_t ver = uint16_t(sFileVerID);
        switch (code) {
        case 0x6527:
            // Files of this code were never read; say so rather than pass on an old text.
            ErrMsg::Last_Msg_Text = "Unsupported scope file code!";
            return false;
        case 0x6528:
            Read_Scope_6528();
            return true;
        case 0x6529:
        case 0x6630:
            if (ver == 0x1002) return Read_Scope_File_V1002();
            ErrMsg::Last_Msg_Text = "Unsupported scope file version!";
            return false;
        default:
            ErrMsg::Last_Msg_Text = "Unknown Scope File Type";
            return false;
        }
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        return false;
    }
}

void CFileObj::Read_Scope_6528()
{
    nDeviceID = Read_U32(*file_, "Read DeviceID error !");
    sMachineType = Read_U16(*file_, "Read DeviceID error !");
    Skip_Bytes(*file_, 118, "Skip Header reserved blank error !");
    sSubFlag = Read_U16(*file_, "Read sub-header: sub-flag error !");
    sSubLen = Read_U16(*file_, "Read sub-header: sub-header total length error !");
    sChNo = Read_U16(*file_, "Read sub-header: CH NO error !");
    sTriggerType = Read_U16(*file_, "Read sub-header: Trigger Type error !");
    nTriggerLevel = Read_U32(*file_, "Read sub-header: Trigger Level error !");
    nDataNo = Read_U32(*file_, "Read sub-header: Data No error !");
    sCatchFreq = Read_U16(*file_, "Read sub-header: Catch Freq. error !");
    sCatchPoints = Read_U16(*file_, "Read sub-header: Catch Poingse error !");
    Skip_Bytes(*file_, 108, "Skip Sub-Header reserved blank error !");
    pTitle = Read_Padded_Text(" Read sub-header: Title Length error !", " Read sub-header: Title Text error !",
                              "Skip Sub-Header Title reserved blank error !");
    // A channel takes at least 48 bytes: its 16-byte record and two padded texts.
    Need_Bytes(*file_, 48 * uint64_t(sChNo), " Read sub-header: CHi CH_N error !");
    pChInfo.assign(sChNo, ST_SCP_CH_INFO{});
    for (auto& ch : pChInfo) {
        ch.CH_N = Read_I16(*file_, " Read sub-header: CHi CH_N error !");
        ch.idx = Read_I16(*file_, " Read sub-header: CHi idx error !");
        ch.ChFlag = Read_U32(*file_, " Read sub-header: CHi ChFlag error !");
        Read_Bytes(*file_, ch.CH_Flag, 8, " Read sub-header: CHi CH_Flag error !");
        ch.FormatText = Read_Padded_Text(" Read Sub-header: CHi Format Text Length error !",
                                         " Read Sub-header: CHi Format  Text error !",
                                         "Skip Sub-Header: CHi Format Text reserved blank error !");
        ch.nFormatTextLen = uint16_t(ch.FormatText.size());
        const std::string name = Read_Padded_Text(" Read Sub-header: CHi Item Name Text Length error !",
                                                  " Read Sub-header: CHi Item Name  Text error !",
                                                  "Skip Sub-Header: CHi Item Name Text reserved blank error !");
        ch.nItemNameLen = uint16_t(name.size());
        ch.ItemName = platform::to_utf8(name.substr(0, name.find('\0')), platform::ansi_code_page());
    }
}

bool CFileObj::Read_Scope_File_V1002()
{
    try {
        nDeviceID = Read_U32(*file_, "Read DeviceID error !");
        sMachineType = Read_U16(*file_, "Read Machine Type error !");
        sFwVer = Read_U16(*file_, "Read FW Ver error !");
        sFwSubVer = Read_U16(*file_, "Read FW Sub Ver error !");
        sHeadReserved = Read_U16(*file_, "Read FW Sub Ver error !");
        Read_Bytes(*file_, HeadMemo, sizeof HeadMemo, "Read Head Memo error!");

        Read_U16(*file_, "Read Sec0: SecID error !");
        Read_U32(*file_, "Read Sec0: SecSize error !");
        sSecNum = Read_U16(*file_, "Read Sec0: SecNo error !");
        Skip_Bytes(*file_, 8, "Skip Sec0 reserved blank error !");
        Need_Bytes(*file_, 16 * uint64_t(sSecNum), "Read Sec0: SectionN ID error !");
        pSecID.assign(sSecNum, 0);
        pSecAddr.assign(sSecNum, 0);
        for (size_t k = 0; k < sSecNum; ++k) {
            pSecID[k] = Read_I16(*file_, "Read Sec0: SectionN ID error !");
            pSecAddr[k] = Read_U32(*file_, "Read Sec0: SectionN Addr error !");
            Skip_Bytes(*file_, 10, "Skip SectionN blank error !");
        }

        for (size_t k = 0; k < sSecNum; ++k) {
            Read_Section_Head(k);
            switch (pSecID[k]) {
            case 1:
                sSubFlag = Read_U16(*file_, "Read Sec1: sub-flag error !");
                sSubLen = Read_U16(*file_, "Read sub-header: sub-header total length error !");
                sChNo = Read_U16(*file_, "Read sub-header: CH NO error !");
                sTriggerType = Read_U16(*file_, "Read sub-header: Trigger Type error !");
                nTriggerLevel = Read_U32(*file_, "Read sub-header: Trigger Level error !");
                nDataNo = Read_U32(*file_, "Read sub-header: Data No error !");
                sCatchFreq = Read_U16(*file_, "Read sub-header: Catch Freq. error !");
                sCatchPoints = Read_U16(*file_, "Read sub-header: Catch Poingse error !");
                for (auto& w : sScpSec) w = Read_U16(*file_, "Read sub-header: ScpSec error !");
                Skip_Bytes(*file_, 100, "Skip Sub-Header reserved blank error !");
                break;
            case 2: {
                pTitle = Read_Padded_Text(" Read Sec2: Title Length error !", " Read Sec2: Title Text error !",
                                          "Skip Sec2: Title reserved blank error !");
                // A channel takes at least 64 bytes: its 32-byte record and two padded texts.
                Need_Bytes(*file_, 64 * uint64_t(sChNo), " Sec2: CHi CH_N error !");
                pChInfo.assign(sChNo, ST_SCP_CH_INFO{});
                for (auto& ch : pChInfo) {
                    ch.CH_N = Read_I16(*file_, " Sec2: CHi CH_N error !");
                    Read_U16(*file_, " Read Sec2: CHi idx(Reserved) error !");
                    ch.idx = -1;
                    ch.ChFlag = Read_U32(*file_, " Read Sec2: CHi ChFlag error !");
                    Read_Bytes(*file_, ch.CH_Flag, 8, " Read Sec2: CHi CH_Flag error !");
                    ch.nIdx_32bit = Read_I32(*file_, " Read Sec2: CHi nIdx_32bit error !");
                    ch.nAxis = Read_I16(*file_, " Read Sec2: CHi nAxis error !");
                    ch.nIdx_Ex = Read_I16(*file_, " Read Sec2: CHi nIdx_Ex error !");
                    ch.isShowInFloat = Read_U16(*file_, " Read Sec2: CHi isShowInFloat error !") != 0;
                    Skip_Bytes(*file_, 6, "Skip Sec2: CH inf. blank error !");
                    ch.FormatText = Read_Padded_Text(" Read Sec2:: CHi Format Text Length error !",
                                                     " Read Sec2:: CHi Format  Text error !",
                                                     "Skip Sec2: CHi Format Text reserved blank error !");
                    ch.nFormatTextLen = uint16_t(ch.FormatText.size());
                    const std::string name = Read_Padded_Text(" Read Sec2: CHi Item Name Text Length error !",
                                                              " Read SSec2: CHi Item Name  Text error !",
                                                              "Skip Sec2: CHi Item Name Text reserved blank error !");
                    ch.nItemNameLen = uint16_t(name.size());
                    ch.ItemName = platform::to_utf8(name.substr(0, name.find('\0')), platform::ansi_code_page());
                }
                break;
            }
            case 5:
                throw platform::app_error("Scope file format error!");
            case 15: {
                const uint64_t n = nDataNo;
                const bool stamps = sScpSec[1] == 1;
                pData.assign(sChNo, {});
                pTimeStamp.assign(stamps ? sChNo : 0, {});
                std::string raw;
                for (size_t c = 0; c < sChNo; ++c) {
                    const std::string no = std::to_string(c + 1);
                    // Each array is allocated only once the file is known to hold it.
                    Need_Bytes(*file_, 4 * n, "Read Channel " + no + " Data Error !");
                    raw.resize(size_t(4 * n));
                    Read_Bytes(*file_, raw.data(), raw.size(), "Read Channel " + no + " Data Error !");
                    auto& d = pData[c];
                    d.resize(size_t(n));
                    for (size_t i = 0; i < n; ++i) {
                        const auto* b = reinterpret_cast<const uint8_t*>(raw.data() + 4 * i);
                        d[i] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
                    }
                    Skip_Bytes(*file_, int64_t(padded_size(4 * n) - 4 * n), "Skip CH" + no + "Data Blank failed!");
                    if (!stamps) continue;
                    Need_Bytes(*file_, 4 * n, "Read Channel " + no + " Time Stamp Error !");
                    Read_Bytes(*file_, raw.data(), raw.size(), "Read Channel " + no + " Time Stamp Error !");
                    auto& t = pTimeStamp[c];
                    t.resize(size_t(n));
                    for (size_t i = 0; i < n; ++i) {
                        const auto* b = reinterpret_cast<const uint8_t*>(raw.data() + 4 * i);
                        t[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
                    }
                    Skip_Bytes(*file_, int64_t(padded_size(4 * n) - 4 * n), "Skip CH" + no + "Time Stamp Blank failed!");
                }
                try {
                    Skip_Bytes(*file_, 16, "");
                } catch (const platform::app_error&) {
                    // Shown, not fatal: the samples are all there.
                    MyShowMessage(ErrMsg::Last_Msg_Text.get_own(), "");
                }
                break;
            }
            case 17: {
                const uint64_t bytes = (uint64_t(nDataNo) + 7) / 8;
                pBoolMark.assign(sChNo, {});
                std::string raw;
                for (size_t c = 0; c < sChNo; ++c) {
                    const std::string no = std::to_string(c + 1);
                    Need_Bytes(*file_, bytes, "Read Channel " + no + " Bool Mark Error !");
                    raw.resize(size_t(bytes));
                    Read_Bytes(*file_, raw.data(), raw.size(), "Read Channel " + no + " Bool Mark Error !");
                    auto& m = pBoolMark[c];
                    m.resize(nDataNo);
                    for (size_t i = 0; i < nDataNo; ++i) m[i] = (uint8_t(raw[i / 8]) >> (i % 8)) & 1;
                    Skip_Bytes(*file_, int64_t(padded_size(bytes) - bytes), "Skip CH" + no + " Bool Mark Blank failed!");
                }
                break;
            }
            default:
                break;
            }
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
        return false;
    }
}
