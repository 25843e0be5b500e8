// The version-2 parameter file (".par", FileCode 0x6730, FileVer 0x2001 and 0x2002) as an
// object: one object serves one save or one load of one file, usually as a local object of
// the operation. It is the sectioned container with a header of 128 (0x2001) or 224 bytes
// (0x2002), the section table behind it and one section per part of the data set
// (identity, values, configuration, hardware configuration, model information, user groups,
// compensation tables, PR program).
//
// Writers plan every section's SID, SSIZE and SADDR before a byte is written; readers find
// sections through the table by SID. Every operation reports a failure by its text in
// strLastErr and a false result (sizes: -1).
#pragma once
#include "param/CKvr_FILE_Block_Base.h"
#include "param/CModelInfo_V2.h"

#include <cstdint>
#include <string>
#include <vector>

class CParaM_Worker;

class CParaM_File_FV2 : public CKvr_FILE_Block_Base {
public:
    CParaM_File_FV2() = default;
    ~CParaM_File_FV2() override = default;

    // ---- Writers, plans and section sizes ---------------------------------------------



    // ---- end of writers, plans and section sizes ---------------------------------------




    // ---- Readers, loaders and the text dump ---------------------------------------------

    // Loads a file of FileVer 0x2001 or 0x2002 into the data set: head, section table,
    // firmware version, hardware configuration, configuration, values, dynamic
    // configuration and, for 0x2002, the listed sections 17, 1007, 1017, 1027, 1018 and
    // 1028. A file that lists 1007 (the full save) brings back its user groups and exactly
    // the compensation tables it lists: a table whose section is missing is freed. False
    // with the failing step's text in strLastErr; the data set then stays partly filled.
    bool Load_Para_File_2001(CParaM_Worker& ds, const std::string& name);
    bool Load_Para_File_2002(CParaM_Worker& ds, const std::string& name);
    // The same loaders over bytes in memory, choosing by the FileVer word (0x2001 or
    // 0x2002; any other fails as the table reader does).
    bool Load_Para_File_Memory(CParaM_Worker& ds, std::string bytes);

    // Lists the file's head, section table and section heads as text (CR LF lines) in
    // txt_name. False with the text in strLastErr; lines already written stay.
    bool Dump_Par_As_Text(const std::string& txt_name, const std::string& par_name);
    // The same from bytes in memory into `text`.
    bool Dump_Par_Memory_As_Text(std::string par_bytes, std::string& text);

    // Section readers. Each reads its section through the table read by Read_Block_Info_0
    // and returns false after posting its text and storing it in strLastErr; the head
    // readers also set sParFileVer to 0 then.
    bool Read_MainHead_2001(CParaM_Worker& ds);
    bool Read_MainHead_2002(CParaM_Worker& ds);
    bool Read_Block_Info_0(CParaM_Worker& ds);
    bool Read_Block_FW_Ver_1(CParaM_Worker& ds);
    bool Read_Block_FW_Ver_21(CParaM_Worker& ds);
    bool Read_Block_HWC_33(CParaM_Worker& ds);
    bool Read_Block_Config_16(CParaM_Worker& ds);
    bool Read_Block_Value_34(CParaM_Worker& ds);
    bool Read_Block_Dynamic_Config_216(CParaM_Worker& ds);
    bool Read_Block_ModelInf_17(CParaM_Worker& ds);
    bool Read_Block_UDG_1007(CParaM_Worker& ds);
    bool Read_Block_DeadTime_1017(CParaM_Worker& ds);
    bool Read_Block_Cogging_1027(CParaM_Worker& ds);
    bool Read_Block_PR_1018(CParaM_Worker& ds);
    bool Read_Block_PR_Statements_1028(CParaM_Worker& ds);

private:
    bool Load_Para_Open(CParaM_Worker& ds, int version);
    bool Read_Block_FW_Ver(CParaM_Worker& ds, int sid);
    bool Read_Block_Table(CParaM_Worker& ds, int sid);
    bool Dump_Par_Open(Kvr_Stream& out);

public:
    // ---- end of readers, loaders and the text dump --------------------------------------

    // ---- Text listing ----------------------------------------------------------------

    // ---- end of text listing -----------------------------------------------------------

    // The FileVer of the file being read (the head readers set it; the table reader takes
    // the table offset from it).
    int16_t sParFileVer = 0;
    // The name of the file being loaded.
    std::string strFileName;
    // The plan of the model-information section (block id and total size).
    CModelInfo_V2 ModelInfoV2;

    // The plan of the user-defined-group section.
    struct UDG_BLOCK_INFO {
        int16_t SID = 1007;
        int32_t nSectionSize = 0;
        int32_t nNameSlotSize = 0;
        int16_t nGroupCount = 0;
        std::vector<int32_t> GroupSizes;
        int32_t nGroupSizeSum = 0;
        int32_t nParaCount = 0;
    };
    UDG_BLOCK_INFO UDG_Info;
};
