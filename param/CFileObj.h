// The reader of the older parameter and scope files. A CFileObj recognises a file by its
// extension and file code and reads it whole inside its constructor into public members
// that the caller copies out: parameter files (codes 0x6730 and 0x231A; 0x2319 is refused)
// up to their group capacities and section table, scope files of code 0x6528 up to their
// channel records, and scope files of version 0x1002 (codes 0x6529, 0x6630) completely,
// with samples, time stamps and marks. The file is closed before the constructor returns.
//
// A failure leaves bOpened false and puts "Open <kind> Failed!\n<reason>\nForm:<name>" into
// the program's shared last-error text (ErrMsg::Last_Msg_Text), which the caller shows.
// Every count read from the file is checked against the bytes the file still holds before
// anything is allocated or looped on, and fails with the text of the read that would come
// up short.
#pragma once
#include "param/Kvr_Stream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ST_SCP_CH_INFO {
    int16_t idx = 0;   // -1 in version-0x1002 files, the stored value in code-0x6528 files
    int16_t CH_N = 0;  // channel number, counted from 1
    int32_t nIdx_32bit = 0;
    uint32_t ChFlag = 0;
    std::string ItemName;   // converted from the code page of the file's texts
    std::string FormatText; // the stored bytes
    uint16_t nFormatTextLen = 0;
    uint16_t nItemNameLen = 0;
    int16_t nAxis = 0;
    int16_t nIdx_Ex = 0;
    uint8_t CH_Flag[8] = {};
    bool isShowInFloat = false;
};

class CFileObj {
public:
    // Reads the named file.
    explicit CFileObj(const std::string& file_name);
    // Reads the given bytes as the content of a file of that name (the name still decides
    // the kind by its extension and appears in the messages).
    CFileObj(const std::string& file_name, std::string bytes);
    ~CFileObj();
    CFileObj(const CFileObj&) = delete;
    CFileObj& operator=(const CFileObj&) = delete;

    bool Open(const std::string& file_name);
    bool Read_Para_File_Header();
    bool Read_Scope_File_Header();
    bool Read_Scope_File_V1002();

    bool bOpened = false;
    std::string strFileName;
    std::string strFileType;
    int16_t sFileCodeID = 0;
    int16_t sFileVerID = 0;
    std::string strLastErr;

    // Parameter files.
    uint16_t sMainFlag = 0;
    uint32_t nDeviceID = 0;
    uint16_t sDeviceID2 = 0;
    uint32_t nSubFlag = 0;
    uint32_t nSubLen = 0;
    uint32_t nConfigVer = 0;
    uint32_t nParaVer = 0;
    uint32_t nConfigSubVer = 0;
    uint32_t nParaSubVer = 0;
    uint16_t sAxisNo = 0;
    uint32_t nSubExt[4] = {};
    uint16_t sVisibleGroupNum = 0;
    uint16_t sHiddenGroupNum = 0;
    uint16_t sSemiHiddenGroupNum = 0;
    std::vector<uint32_t> pGroupCap;
    uint16_t sSecNum = 0;
    std::vector<int16_t> pSecID;
    std::vector<uint32_t> pSecAddr;

    // Scope files (nDeviceID and the section table as above).
    uint16_t sMachineType = 0;
    uint16_t sFwVer = 0;
    uint16_t sFwSubVer = 0;
    uint16_t sHeadReserved = 0;
    uint8_t HeadMemo[112] = {};
    uint16_t sSubFlag = 0;
    uint16_t sSubLen = 0;
    uint16_t sChNo = 0;
    uint16_t sTriggerType = 0;
    uint32_t nTriggerLevel = 0;
    uint32_t nDataNo = 0;
    uint16_t sCatchFreq = 0;
    uint16_t sCatchPoints = 0;
    uint16_t sScpSec[4] = {};
    std::string pTitle;
    std::vector<ST_SCP_CH_INFO> pChInfo;
    std::vector<std::vector<int32_t>> pData;
    std::vector<std::vector<uint32_t>> pTimeStamp; // only when sScpSec[1] is 1
    std::vector<std::vector<bool>> pBoolMark;

private:
    void Read_Para_Branch_A();
    void Read_Para_Branch_BC(bool from_1005);
    void Read_Para_Branch_D();
    void Read_Para_Header_Common();
    void Read_Group_Caps32(const std::string& text);
    void Read_Section_Table_Entries();
    void Read_Section_Head(size_t k);
    void Read_Scope_6528();
    std::string Read_Padded_Text(const std::string& len_text, const std::string& text_text,
                                 const std::string& skip_text);

    std::optional<std::string> memory_;
    std::unique_ptr<Kvr_Stream> file_;
};
