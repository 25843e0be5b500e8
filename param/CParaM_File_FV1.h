// The first format of the parameter file (".par", FileCode 0x6730, every FileVer below
// 0x2000; written as 0x1008). One file holds one axis: the first unit of a data set with
// its model information, compensation tables and PR program.
//
// The file is a 128-byte main head, a section table at 128 whose entries carry SID and
// SADDR only, and the sections 1 (versions), 2 (groups), 24 (values), 6 (configuration
// words), 17 (model information), 1017 and 1027 (compensation tables, written only), 8 (PR
// path memos and the PR program) and 1007 (user groups, read only). The writer plans every
// SADDR before it writes a byte.
//
// Failures: a load leaves its text in strLastErr and returns false. A save leaves its text
// in the shared last-error text (ErrMsg::Last_Msg_Text) and returns false; the section
// writers also keep their own text in strSaveBlockErr (they set the shared trace text too,
// which any thread may overwrite, so the save never reads that back). A save writes a
// temporary file beside the target and renames it over the target only when it is
// complete: a failed save leaves an existing file as it was.
#pragma once
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CModelInfo_V2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CParaM_Worker;
class CParaM_MUnit;
class IFwTableManager;
class KvrStatements;

struct PARA_EXTRA_INFO {
    // Copied from the model's DEVICE_SPEC by the editor; not read here.
    bool bSpecFlag = true;
    // Whether the device shows the motor group: one hidden group is then counted as
    // semi-hidden in section 2.
    bool bPM_SemiHidden = true;
    // The first part of the main head's memo.
    std::string strMemoHead;
};

class CParaM_File_FV1 : public CKvr_FILE_Block_Base {
public:
    // Texts of the PR section are stored in fixed slots of this many ANSI bytes.
    static constexpr int kMemoSlot = 140;
    static constexpr int kWrittenVersion = 0x1008;

    CParaM_File_FV1() = default;
    ~CParaM_File_FV1() override = default;

    // ---- whole file ----
    bool Load_Para_File(CParaM_Worker& ds, const std::string& name);
    // The same over bytes in memory (fuzzing and tests).
    bool Load_Para_Memory(CParaM_Worker& ds, std::string bytes);
    bool Save_Para_File(CParaM_Worker& ds, const std::string& name);
    // Writes the file into the given stream (closed at the end) with the failure handling
    // of Save_Para_File; Save_Para_File calls it with its temporary file.
    bool Save_Para_Stream(CParaM_Worker& ds, std::unique_ptr<Kvr_Stream> stream);

    // ---- core sections (read) ----
    bool Load_Block_M(CParaM_Worker& ds);
    bool Load_Block_0(CParaM_Worker& ds);
    bool Load_Block_1(CParaM_Worker& ds);
    bool Load_Block_2(CParaM_Worker& ds);
    bool Load_Block_6(CParaM_Worker& ds);
    bool Load_Block_24(CParaM_Worker& ds);

    // ---- further sections ----
    bool Load_Block_17(CParaM_Worker& ds);
    bool Load_Block_1007(CParaM_Worker& ds);
    bool Load_Block_8(CParaM_Worker& ds);
    bool Save_Block_17(const CModelInfo_V2& block, const std::vector<CModelInfo_V2::ModelItem>& items);
    bool Save_Block_1017(const IFwTableManager* table);
    bool Save_Block_1027(const IFwTableManager* table);
    bool Save_Block_8(const CParaM_MUnit& unit, const KvrStatements* program);

    // count zero bytes, one byte per write: false for a negative count or a failed write.
    // Never raises and sets no text; each caller reports its own message.
    bool Write_Blank_Bytes(int count) override;

    // A text in the system's ANSI code page, cut to at most `max` bytes without splitting
    // a character.
    static std::string Ansi_Text_Cut(const std::string& utf8, size_t max);

    PARA_EXTRA_INFO stExtraInfo;
    // The message of the section writer that failed last (what it also put into the
    // shared trace text).
    std::string strSaveBlockErr;

private:
    bool Load_Opened(CParaM_Worker& ds);
    void Save_Opened(CParaM_Worker& ds);
    void Read_Section_Head(int sid, const std::string& missing, const std::string& wrong_sid);
    // Closes and forgets the stream without a failure text (a save reports its own).
    void Drop_Stream();
    bool Save_Table(int sid, const IFwTableManager* table);
};
