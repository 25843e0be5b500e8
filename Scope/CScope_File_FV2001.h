// The scope file of version 0x2001 (".scp", file code 0x6630) on the sectioned file
// container: a 224-byte file header, the section table, the sub-header (21), the channel
// records (22), the configuration lines of the streaming scope types (23), the samples as
// little-endian f64 (25), one mark bit per sample (27) and the parameter image (28).
//
// A file object is made for one call and destroyed after it. Saving writes a whole
// capture or one term of a long-term capture; loading fills a capture controller, through
// the object's own load storage (one sample array and one mark array per channel).
#pragma once
#include "param/CKvr_FILE_Block_Base.h"

#include <cstdint>
#include <string>
#include <vector>

class CQueue_Short;
class CSCOPE_WORKER;
class DEV_INF;
namespace platform {
class Whole_File;
}

class CScope_File_FV2001 : public CKvr_FILE_Block_Base {
public:
    CScope_File_FV2001();
    ~CScope_File_FV2001() override;

    // ---- load storage
    bool create_file_data_storage(int32_t channels, int32_t samples);
    bool free_file_data_storate();

    // ---- writer
    bool Save_As_Scp_File_FV2001(CSCOPE_WORKER* worker, const std::string& fileName);
    bool LTSCP_Auto_Save_Long_Scp_Term(CSCOPE_WORKER* worker, const std::string& fileName);
    // The same in two steps, so that the wait for the disk can fall outside the queues'
    // read guard: the term written into out's temporary file (reads the queues), then
    // flushed to the disk and put in place (reads none). A failed step hands the term's
    // samples to the next term.
    bool LTSCP_Write_Long_Scp_Term(CSCOPE_WORKER* worker, platform::Whole_File& out);
    bool LTSCP_Commit_Long_Scp_Term(platform::Whole_File& out);
    bool Calc_Blocks_Info_SCP_FV2001(CSCOPE_WORKER* worker, bool longTerm);
    bool Save_Block_Head(const DEV_INF& inf);
    bool Save_Block_SecInfo(CSCOPE_WORKER* worker);
    bool Save_Block_SubHead_21(CSCOPE_WORKER* worker, bool longTerm);
    bool Save_Block_CH_INFO_22(CSCOPE_WORKER* worker, bool longTerm);
    bool Save_Block_CSV_23(CSCOPE_WORKER* worker);
    bool Save_Block_CH_DATA_25(CSCOPE_WORKER* worker);
    bool Save_Block_CH_DATA_25_LTSCP(CSCOPE_WORKER* worker);
    bool Save_Block_CH_Flag_27(CSCOPE_WORKER* worker);
    bool Save_Block_CH_Flag_27_LTSCP(CSCOPE_WORKER* worker);
    bool Save_Block_CH_Flag_28_ParaBin(CSCOPE_WORKER* worker);

    // ---- reader
    bool Load_From_Scp_File_FV2001(CSCOPE_WORKER* worker, const std::string& fileName);
    bool Load_Block_Head(CSCOPE_WORKER* worker);
    bool Load_Block_SecInfo(CSCOPE_WORKER* worker);
    bool Load_Block_SubHead_21(CSCOPE_WORKER* worker);
    bool Load_Block_CH_INFO_22(CSCOPE_WORKER* worker);
    bool Load_Block_CSV_23(CSCOPE_WORKER* worker);
    bool Load_Block_CH_DATA_25(CSCOPE_WORKER* worker);
    bool Load_Block_CH_Flag_27(CSCOPE_WORKER* worker);
    bool Load_Block_CH_Flag_28_ParaBin(CSCOPE_WORKER* worker);

    // ---- listing: the file's fields one per line, written to listName
    bool Convert_Scope_FV2001_To_Text(const std::string& scpName, const std::string& listName);

    // One entry per used channel: SID = channel number (slot + 1), SSIZE = its record's
    // size in section 22, SADDR = 0 when saving, the record's position when loading.
    std::vector<PARAM_FILE_BLOCK_INFO> vCH_BlockInfo;
    // The load storage: channel count, samples per channel, and per channel an array of
    // samples and one of marks (one byte per sample).
    int32_t nLoad_CH_Count = 0;
    int32_t nLoad_DataNo = 0;
    double** ppLoad_Data = nullptr;
    uint8_t** ppLoad_Flag = nullptr;
    // Samples per channel of the long-term term being saved.
    int32_t nLTSCP_DataNo = 0;
    // The file last loaded (saving leaves it unchanged).
    std::string asFileName;

private:
    // Where every used channel's second read cursor stood before the pending term.
    struct LTSCP_Cursor {
        CQueue_Short* q;
        int32_t at;
    };
    std::vector<LTSCP_Cursor> vLTSCP_Cursors;
    void LTSCP_Rewind_Cursors();
};
