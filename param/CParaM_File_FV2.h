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
#include "param/Kvr_Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CParaM_Worker;
class KvrStatements;
class CParaM_MUnit;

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

    // The three save variants: full (FileVer 0x2002, every section the data set has),
    // multi-axis (0x2002, identity, hardware configuration, values, configuration and model
    // information) and compact (0x2001, without model information). Each writes a temporary
    // file beside the target and renames it over the target once it is complete, so a
    // failed save leaves an older file as it was and no temporary file behind. A data set
    // that the readers would refuse is refused before anything is written. True when the
    // file is complete; otherwise false with the failure text in strLastErr. The data set's
    // content is not changed (its list of distinct configurations is refreshed).
    bool Save_Para_File(CParaM_Worker& ds, const std::string& fileName);
    bool Save_Para_File_Basic(CParaM_Worker& ds, const std::string& fileName);
    bool Save_Para_File_Core(CParaM_Worker& ds, const std::string& fileName);

    enum class Save_Variant { Full, Basic, Core };
    // The same save onto a given stream instead of a file (memory streams for tests, fuzz
    // seeds and measurements); the stream is closed at the end.
    bool Save_Para_Stream(Save_Variant variant, CParaM_Worker& ds, std::unique_ptr<Kvr_Stream> stream);

    // The refusal of a data set that the readers would not load (their limits on units,
    // groups, capacities, distinct configurations, PR statements; a hardware-configuration
    // table whose conversion to the module list fails), and of counts that the stored
    // 16-bit fields cannot hold. True when the set can be written; otherwise false
    // with a text naming what is wrong (posted and kept in strLastErr).
    bool Check_Write_Limits(CParaM_Worker& ds, Save_Variant variant);

    // The plans: vBlockInfo becomes the variant's sections with SID, SSIZE and SADDR.
    bool Buildup_Section_Block(CParaM_Worker& ds);
    bool Buildup_Section_Block_Basic(CParaM_Worker& ds);
    bool Buildup_Section_Block_Core(CParaM_Worker& ds);
    bool Setup_UDG_Block_Info(CParaM_Worker& ds);

    bool Write_Head_2001(CParaM_Worker& ds);
    bool Write_Head_2002(CParaM_Worker& ds);
    bool Write_Section_Table(CParaM_Worker& ds);
    bool Write_Sub_Head_1(CParaM_Worker& ds);
    bool Write_Sub_Head_21(CParaM_Worker& ds);
    bool Write_Block_HWC_33(CParaM_Worker& ds);
    bool Write_Block_Value_34(CParaM_Worker& ds);
    bool Write_Block_Config_16(CParaM_Worker& ds);
    bool Write_Block_ModelInfo_17(CParaM_Worker& ds);
    bool Write_Block_UDG_1007(CParaM_Worker& ds);
    bool Write_Block_DeadTime_1017(CParaM_Worker& ds);
    bool Write_Block_Cogging_1027(CParaM_Worker& ds);
    bool Write_Block_PR_1018(CParaM_Worker& ds);
    bool Write_Block_PR_1028(CParaM_Worker& ds);

    // Section sizes, computed from the data set alone (-1 after a failure, which is posted
    // to the message pane).
    int32_t Calc_Unit_Value_Size(CParaM_Worker& ds, int32_t unitIndex);
    int32_t Calc_Value_Block_Size(CParaM_Worker& ds);
    int32_t Calc_Unit_Config_Size(CParaM_Worker& ds, int32_t mid, int32_t tid);
    int32_t Calc_Config_Block_Size(CParaM_Worker& ds);
    int32_t Calc_PR_Block_Size(CParaM_Worker& ds);
    int32_t Calc_PR_Statements_Block_Size(CParaM_Worker& ds);
    // The byte-code length section 1028 stores: the image's first word, never more than
    // its capacity or the words the image holds.
    static int32_t PR_Code_Words(const KvrStatements& st);
    // The first unit of every distinct (module id, table id) pair, in the order of the data
    // set's list of distinct configurations: the units section 16 describes.
    static std::vector<const CParaM_MUnit*> Distinct_Config_Units(const CParaM_Worker& ds);

    // Fixed slots of the ANSI texts: PR path memos and statement or user-array comments.
    static constexpr size_t kPrMemoSlot = 142;
    static constexpr size_t kPrCommentSlot = 140;

    // The save steps the three variants share: the plan, the header, the table and the
    // sections in plan order, each followed by a check of the position against the plan;
    // and the temporary file around them.
    bool Write_Variant(Save_Variant variant, CParaM_Worker& ds);
    bool Save_Variant_File(Save_Variant variant, CParaM_Worker& ds, const std::string& fileName);
    // Runs a writer's body: what it raises is posted, kept in strLastErr and gives false.
    bool Guard(const std::function<void()>& body);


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
