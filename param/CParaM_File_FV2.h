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

    // Zero bytes behind the capacity list of G groups in a value unit (section 34): none
    // when the list already ends on a 16-byte boundary. Readers skip exactly this many.
    static int Value_Capacity_Padding(int groups) { return (16 - (2 * groups) % 16) % 16; }
    // Zero bytes behind the capacity list of G groups in a configuration unit (section 16):
    // always 1 to 16, a full 16 when the list ends on a boundary.
    static int Config_Capacity_Padding(int groups) { return 16 - (2 * groups) % 16; }


    // ---- end of writers, plans and section sizes ---------------------------------------




    // ---- Readers, loaders and the text dump ---------------------------------------------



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
