// What the scope can do with the drives of one family: the scope types a capture may use,
// the monitor-source kinds a channel may watch with their data sizes, the parameter that
// selects each channel slot's source, and the 32-bit, axis and XY-chart choices. One
// record per scope spec type, built by CSCOPE_SPEC_FACTORY (Scope_spec_factory.h) and
// read-only afterwards. Beside it: the monitor-type codes, the scope-type predicates and
// the default channel colours.
#pragma once
#include "device/ST_PARA_ID.h"

#include <cstdint>
#include <string>
#include <vector>

// One monitor-source kind a channel may watch.
struct SCOPE_CH_MON_TYPE_ITEM {
    int32_t nID = -1;                    // kind id (0 NOR, 1 ADR, 2 MON, 3 PAR, 4 CAN, 5 USER, 7 PWA)
    std::string strShortName;            // "NOR"
    std::string strName;                 // shown in the channel frame: "[NOR] Normal"
    std::vector<std::string> vDataSize;  // data-size names the kind allows, in display order

    // Sets the id and both names; the data sizes stay as they are.
    void Setup(int32_t id, std::string short_name, std::string name);
};

// Monitor-type ids (the kinds above, and those that only channels and item sets use).
enum : int32_t {
    SCP_MON_NOR = 0,
    SCP_MON_ADR = 1,
    SCP_MON_MON = 2,
    SCP_MON_PAR = 3,
    SCP_MON_CAN = 4,
    SCP_MON_USER = 5,
    SCP_MON_SYSVAR = 6,
    SCP_MON_PWA = 7,
    SCP_MON_EXT = 10,
    SCP_MON_CPU = 11,
    SCP_MON_UNKNOWN = 30,
};

// Data-size ids ("16bit" and "32bit" are the pair-merge sizes; the others typed sizes).
enum : int32_t {
    SCP_DS_INT16 = 2,
    SCP_DS_INT32 = 3,
    SCP_DS_INT64 = 4,
    SCP_DS_UINT16 = 6,
    SCP_DS_UINT32 = 7,
    SCP_DS_UINT64 = 8,
    SCP_DS_FLOAT32 = 9,
    SCP_DS_DOUBLE = 10,
    SCP_DS_BOOLEAN = 11,
    SCP_DS_16BIT = 1001,
    SCP_DS_32BIT = 1002,
};

class CSOPCE_SPEC {
public:
    // An empty record of the type (numbers 0, flags false, lists empty, nSpecType the
    // type asked for), then filled by the type's family set-up. A type without one
    // (0, 2, 3, negative, above 10) keeps the empty record.
    explicit CSOPCE_SPEC(int32_t spec_type);
    CSOPCE_SPEC(const CSOPCE_SPEC&) = delete;
    CSOPCE_SPEC& operator=(const CSOPCE_SPEC&) = delete;

    int32_t nSpecType = 0;
    int32_t n32BitMode = 0;         // 1 pair merge (slots n and n+2), 2 a data size per channel
    int32_t nAxisMode = 0;          // 3 axes X/Y/Z, 2 sixteen axis names, else no axis choice
    bool bAltScpTypeList = false;   // the drive says whether vScpTypeAlt applies
    int32_t nCanIndexMin = 0;       // CANopen bounds, inclusive; a pair of 0 bounds nothing
    int32_t nCanIndexMax = 0;
    int32_t nCanSubIndexMin = 0;
    int32_t nCanSubIndexMax = 0;
    std::vector<int32_t> vScpType;
    std::vector<int32_t> vScpTypeAlt;
    std::vector<SCOPE_CH_MON_TYPE_ITEM> vMonType;
    std::vector<ST_PARA_ID> vChPara;   // one row per channel slot, in slot order
    bool bXYChart = false;

    // Runs the family set-up of the type; false when it failed or the type has none.
    bool Setup_By_Spec_Type(int32_t spec_type);

    bool Setup_For_GTav_Spec();
    bool Setup_For_GVel_Spec();
    bool Setup_For_DovL_Spec();
    bool Setup_For_Quarn_Spec();
    bool Setup_For_Halden_Spec();
    bool Setup_For_GKip_Spec();
    bool Setup_For_GBry_Spec();
    bool Setup_For_Sul_L_Spec();

    // Group and index of the parameter that selects slot n's source; false (outputs
    // untouched) when the slot has no row.
    bool Get_CH_Para_Addr(int32_t slot, int32_t& group, int32_t& index) const;
    // The first kind with the id / the exact short name (case-sensitive, untrimmed), or null.
    const SCOPE_CH_MON_TYPE_ITEM* Get_Scope_CH_Mon_Type_Item(int32_t id) const;
    const SCOPE_CH_MON_TYPE_ITEM* Get_Scope_CH_Mon_Type_Item_By_ShortName(const std::string& short_name) const;

    // Conversions that need no record. A value outside the table logs its failure
    // (code 404) and gives false with the output untouched; the word size is then 0.
    static bool Convert_SCP_Type_To_CSV_Type_ID(int32_t scope_type, int32_t& csv_type);
    static bool Convert_DS_From_String_To_ID(const std::string& text, int32_t& id);
    static bool Convert_DS_From_ID_To_String(int32_t id, std::string& text);
    static bool Convert_DataType_In_Word_Size(int32_t id, int32_t& words);

    // Test seam: when set, called by every family set-up after each kind it appends (with
    // the kind's short name); a platform::app_error raised there is the set-up's failure.
    static void (*Kind_Appended_Hook)(const std::string& short_name);

private:
    struct Kind_Row {
        int32_t id;
        const char* short_name;
        const char* name;
        std::vector<std::string> sizes;
    };
    void Set_Scalars(int32_t spec_type, int32_t mode32, int32_t axis_mode, bool alt_list);
    void Fill_Kinds(const std::vector<Kind_Row>& rows);   // empties vMonType first
    void Append_Kind(const Kind_Row& row);
    // The channel rows CH1.. of group 0 for the first `count` slots (4 or 8).
    void Fill_Rows(int count);
};

// Scope types of the streamed families (inclusive ranges).
bool Is_HLT_Scope_Type(int32_t scope_type);        // 908, 910, 920 to 925
bool Is_HLLT_Scope_Type(int32_t scope_type);       // 531 to 534, 820 to 827, 848
bool Is_HLLT_T30_Scope_Type(int32_t scope_type);   // 848

// The default colour of channel n as 0x00BBGGRR (red in the low byte), one of eight by n
// modulo 8; a negative n takes the entry of its non-negative remainder.
uint32_t Get_Default_CH_Color(int32_t channel);
