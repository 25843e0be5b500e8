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



    // ---- end of readers, loaders and the text dump --------------------------------------

    // ---- Text listing ----------------------------------------------------------------

    // Writes the device's whole parameter set as a column-aligned text listing (8-bit
    // text in the ANSI code page, CR LF): a title line, a table per visible group of every
    // unit, and a closing header-information block. The listing is written beside the
    // file under a temporary name and renamed over it only when complete, so a failure
    // leaves an older file as it was. False after a failure that was shown to the user;
    // its text is in strLastErr. A missing item is reported and passed over.
    bool Save_Par_Text_File(class DEVICE_MODULE* device, CParaM_Worker* para, const std::string& file_name);

protected:
    // The listing's stream over the named (temporary) file; null when it cannot be made.
    // A test puts a stream that fails part-way in its place.
    virtual std::unique_ptr<Kvr_Stream> Open_Text_Stream(const std::string& file_name);
    // Item p of group index g of the unit, or null; a test makes items go missing here.
    virtual class CParaM_Item* Get_Text_Item(class CParaM_MUnit& unit, int32_t g_index, int32_t pid);

public:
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
