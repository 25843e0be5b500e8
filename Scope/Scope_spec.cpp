/*
 * Describes the scope of one drive family and translates the codes that go with it. A spec type
 * number selects a family set-up, which stores the scalars and the scope type list, then fills the
 * list of channel kinds with their data sizes and, for most families, one parameter row per
 * channel slot. The look-ups then search those two lists. The conversions and the free functions
 * below use no filled data: they work from fixed tables and ranges alone. A failed set-up or
 * conversion is logged and reported by a false return.
 */
#include "Scope/Scope_spec.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <array>
#include <utility>

// Leaves vDataSize untouched; Append_Kind assigns it right after this call.
void SCOPE_CH_MON_TYPE_ITEM::Setup(int32_t id, std::string short_name, std::string name)
{
    nID = id;
    strShortName = std::move(short_name);
    strName = std::move(name);
}

// One pointer shared by every CSOPCE_SPEC object; while it is null, kinds are appended without a
// call.
void (*CSOPCE_SPEC::Kind_Appended_Hook)(const std::string&) = nullptr;

// The number is stored before the set-up runs because an unlisted type, such as 2, reaches no
// family set-up that would store it. The set-up's result is not passed on, so code that must know
// whether it worked has to call Setup_By_Spec_Type itself.
CSOPCE_SPEC::CSOPCE_SPEC(int32_t spec_type) : nSpecType(spec_type)
{
    Setup_By_Spec_Type(spec_type);
}

// A type without a case returns false with no log record and no member changed, unlike a family
// set-up that fails part way.
bool CSOPCE_SPEC::Setup_By_Spec_Type(int32_t spec_type)
{
    switch (spec_type) {
    case 1: return Setup_For_GTav_Spec();
    case 4: return Setup_For_GVel_Spec();
    case 5: return Setup_For_DovL_Spec();
    case 6: return Setup_For_Quarn_Spec();
    case 7: return Setup_For_Halden_Spec();
    case 8: return Setup_For_GKip_Spec();
    case 9: return Setup_For_GBry_Spec();
    case 10: return Setup_For_Sul_L_Spec();
    default: return false;
    }
}

// ---- filling helpers ----

void CSOPCE_SPEC::Set_Scalars(int32_t spec_type, int32_t mode32, int32_t axis_mode, bool alt_list)
{
    nSpecType = spec_type;
    n32BitMode = mode32;
    nAxisMode = axis_mode;
    // The four CAN limits go back to zero here, so a family with a CAN range has to set its limits
    // after this call, as Setup_For_GKip_Spec does.
    nCanIndexMin = 0;
    nCanIndexMax = 0;
    nCanSubIndexMin = 0;
    nCanSubIndexMax = 0;
    bAltScpTypeList = alt_list;
}

void CSOPCE_SPEC::Append_Kind(const Kind_Row& row)
{
    SCOPE_CH_MON_TYPE_ITEM item;
    item.Setup(row.id, row.short_name, row.name);
    item.vDataSize = row.sizes;
    vMonType.push_back(std::move(item));
    // The hook runs once the item is already in vMonType. A platform::app_error thrown from it
    // ends the family set-up, which logs it and returns false, with the kinds appended so far
    // still in the list.
    if (Kind_Appended_Hook) Kind_Appended_Hook(row.short_name);
}

// Replaces the whole list and keeps the order of the rows. Anything added singly with Append_Kind
// must come after this call, or the clear would drop it.
void CSOPCE_SPEC::Fill_Kinds(const std::vector<Kind_Row>& rows)
{
    vMonType.clear();
    for (const auto& row : rows) Append_Kind(row);
}

// The count may be 0 to 8: kIndex holds eight entries and is read without a check.
void CSOPCE_SPEC::Fill_Rows(int count)
{
    // Within each group of four slots the second and third take each other's index, so
    // the halves of a merged 32-bit pair (slots n and n+2) have consecutive parameters.
    static constexpr std::array<int32_t, 8> kIndex{4, 6, 5, 7, 65, 67, 66, 68};
    vChPara.clear();
    for (int n = 0; n < count; ++n) {
        ST_PARA_ID row;
        row.nNo = n;
        row.nGroup = 0;
        // With a count of 4 the slots 0 to 3 get 4, 6, 5 and 7, so slots 0 and 2 hold the
        // neighbours 4 and 5, and slots 1 and 3 hold 6 and 7.
        row.nIdx = kIndex[static_cast<size_t>(n)];
        // The slot number counts from 0 but the name from 1: slot 0 is "CH1".
        row.strName = "CH" + std::to_string(n + 1);
        vChPara.push_back(row);
    }
}

namespace {

// The size texts used in the set-ups must match a text in kDataSizes letter for letter, or
// Convert_DS_From_String_To_ID will reject them.
const std::vector<std::string> k16_32{"16bit", "32bit"};
const std::vector<std::string> k16_i32{"16bit", "int32"};
const std::vector<std::string> kInt16_32{"int16", "int32"};

// The default argument is evaluated where the function is called, so the record names the set-up
// that failed and not this helper. Passing the location on explicitly keeps it that way.
void Log_Setup_Failure(const platform::app_error& e,
                       const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(404, e.what(), ErrMsg::Name_At::Second, where);
}

// The same for a record that names its function and line by hand.
void Log_Setup_Failure(const platform::app_error& e, const char* method, int line)
{
    ErrMsg::Log_Err(404, e.what(), "", method, line);
}

} // namespace

// ---- family set-ups ----

bool CSOPCE_SPEC::Setup_For_GTav_Spec()
{
    // Only platform::app_error becomes a false return here and in the other set-ups; another
    // exception, such as std::bad_alloc, leaves through the constructor too.
    try {
        Set_Scalars(1, 1, 1, false);
        vScpType = {202, 203};
        Fill_Kinds({{0, "NOR", "[NOR]Normal", k16_32},
                    {1, "ADR", "[ADR]Address", k16_32},
                    {2, "MON", "[MON]Monitor", k16_32},
                    {3, "PAR", "[PAR]Parameter", k16_i32},
                    {4, "CAN", "[CAN] CANOpen", k16_32}});
        Fill_Rows(4);
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_GVel_Spec()
{
    try {
        // The true flag goes together with the second type list filled below; Setup_For_GBry_Spec
        // pairs them the same way.
        Set_Scalars(4, 1, 1, true);
        vScpType = {503, 504};
        vScpTypeAlt = {501, 502};
        Fill_Kinds({{0, "NOR", "[NOR] Normal", k16_32},
                    {1, "ADR", "[ADR] Address", k16_32},
                    {2, "MON", "[MON] Monitor", k16_32},
                    {3, "PAR", "[PAR] Parameter", k16_i32},
                    {4, "CAN", "[CAN] CANOpen", k16_32},
                    {5, "USER", "[USER] UserArray", k16_i32}});
        Fill_Rows(8);
        return true;
    } catch (const platform::app_error& e) {
        // The Vel and Bry records name fixed source lines that the log readers know.
        Log_Setup_Failure(e, "CSOPCE_SPEC::Setup_For_GVel_Spec", 715);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_DovL_Spec()
{
    try {
        Set_Scalars(5, 1, 1, false);
        vScpType = {551, 552};
        Fill_Kinds({{0, "NOR", "[NOR]Normal", k16_32},
                    {1, "ADR", "[ADR]Address", k16_32},
                    {2, "MON", "[MON]Monitor", k16_32}});
        Fill_Rows(4);
        // Set after the fills, so a set-up that throws earlier does not turn the flag on.
        bXYChart = true;
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_Quarn_Spec()
{
    try {
        Set_Scalars(6, 1, 1, false);
        vScpType = {501, 502};
        Fill_Kinds({{0, "NOR", "[NOR] Normal", k16_32},
                    {1, "ADR", "[ADR] Address", k16_32},
                    {2, "MON", "[MON] Monitor", k16_32},
                    {3, "PAR", "[PAR] Parameter", k16_i32}});
        Fill_Rows(8);
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_Halden_Spec()
{
    try {
        Set_Scalars(7, 1, 1, false);
        vScpType = {501, 502};
        Fill_Kinds({{0, "NOR", "[NOR]Normal", k16_32},
                    {1, "ADR", "[ADR]Address", k16_32},
                    {2, "MON", "[MON]Monitor", k16_32},
                    {3, "PAR", "[PAR]Parameter", k16_i32}});
        Fill_Rows(8);
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_GKip_Spec()
{
    try {
        Set_Scalars(8, 2, 3, false);
        // Must follow Set_Scalars, which zeroes both limits; the minimums stay at 0.
        nCanIndexMax = 0x67FF;
        nCanSubIndexMax = 0xFF;
        vScpType = {825};
        vScpTypeAlt.clear();
        Fill_Kinds({{0, "NOR", "[NOR] Normal", kInt16_32},
                    {1, "ADR", "[ADR] Address", {"int16", "int32", "uint16", "uint32", "float32"}},
                    {2, "MON", "[MON] Monitor", kInt16_32},
                    {3, "PAR", "[PAR] Parameter", kInt16_32},
                    {4, "CAN", "[CAN]CANOpen", kInt16_32}});
        // With no rows, Get_CH_Para_Addr returns false for every slot of this family.
        vChPara.clear();   // the Kip drives name no select parameter per slot
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_GBry_Spec()
{
    try {
        Set_Scalars(9, 1, 1, true);
        vScpType = {503, 504};
        vScpTypeAlt = {501, 502};
        Fill_Kinds({{0, "NOR", "[NOR] Normal", k16_32},
                    {1, "ADR", "[ADR] Address", k16_32},
                    {2, "MON", "[MON] Monitor", k16_32},
                    {3, "PAR", "[PAR]Parameter", k16_i32},
                    {4, "CAN", "[CAN] CANOpen", k16_32},
                    {5, "USER", "[USER]UserArray", k16_i32}});
        Add_Msg_Time("Bry PWA");
        // The id jumps from 5 to 7, so an id is not a position in vMonType: this kind stands at
        // position 6. Find kinds through the look-ups, not by indexing.
        Append_Kind({7, "PWA", "[PWA]Power Module", k16_32});
        Fill_Rows(8);
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e, "CSOPCE_SPEC::Setup_For_GBry_Spec", 829);
        return false;
    }
}

bool CSOPCE_SPEC::Setup_For_Sul_L_Spec()
{
    try {
        Set_Scalars(10, 1, 1, false);
        vScpType = {561, 562};
        Fill_Kinds({{0, "NOR", "[NOR]Normal", k16_32},
                    {1, "ADR", "[ADR]Address", k16_32},
                    {2, "MON", "[MON]Monitor", k16_32}});
        Fill_Rows(4);
        bXYChart = true;
        return true;
    } catch (const platform::app_error& e) {
        Log_Setup_Failure(e);
        return false;
    }
}

// ---- look-ups ----

bool CSOPCE_SPEC::Get_CH_Para_Addr(int32_t slot, int32_t& group, int32_t& index) const
{
    // On false, group and index keep the caller's values. After Fill_Rows(8) slot 5 gives group 0
    // and index 67; after Fill_Rows(4) the same slot is refused.
    if (slot < 0 || static_cast<size_t>(slot) >= vChPara.size()) return false;
    group = vChPara[static_cast<size_t>(slot)].nGroup;
    index = vChPara[static_cast<size_t>(slot)].nIdx;
    return true;
}

// The pointer refers to an element of vMonType, so it must not be kept across another set-up,
// which clears and refills that vector. An unknown id gives null.
const SCOPE_CH_MON_TYPE_ITEM* CSOPCE_SPEC::Get_Scope_CH_Mon_Type_Item(int32_t id) const
{
    for (const auto& k : vMonType)
        if (k.nID == id) return &k;
    return nullptr;
}

// The match is exact and case-sensitive: "MON" is found, "mon" and "[MON]" are not. The pointer
// lives as long as the one from the look-up by id.
const SCOPE_CH_MON_TYPE_ITEM* CSOPCE_SPEC::Get_Scope_CH_Mon_Type_Item_By_ShortName(const std::string& short_name) const
{
    for (const auto& k : vMonType)
        if (k.strShortName == short_name) return &k;
    return nullptr;
}

// ---- conversions ----

namespace {

struct DS_Row {
    const char* text;
    int32_t id;
};
// Accepted texts in the order they are tried; the first text of an id is the one produced.
constexpr std::array<DS_Row, 13> kDataSizes{{{"16bit", SCP_DS_16BIT},
                                             {"32bit", SCP_DS_32BIT},
                                             {"boolean", SCP_DS_BOOLEAN},
                                             {"int16", SCP_DS_INT16},
                                             {"int32", SCP_DS_INT32},
                                             {"int64", SCP_DS_INT64},
                                             {"uint16", SCP_DS_UINT16},
                                             {"uint32", SCP_DS_UINT32},
                                             {"uint64", SCP_DS_UINT64},
                                             {"float32", SCP_DS_FLOAT32},
                                             {"float", SCP_DS_FLOAT32},
                                             {"double", SCP_DS_DOUBLE},
                                             {"float64", SCP_DS_DOUBLE}}};

void Log_Conversion_Failure(const char* text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(404, text, ErrMsg::Name_At::Second, where);
}

} // namespace

// Maps 820 to 827 onto 32 to 39, so 823 becomes 35. Another type is logged and leaves csv_type
// unchanged.
bool CSOPCE_SPEC::Convert_SCP_Type_To_CSV_Type_ID(int32_t scope_type, int32_t& csv_type)
{
    if (scope_type >= 820 && scope_type <= 827) {
        csv_type = scope_type - 820 + 32;
        return true;
    }
    Log_Conversion_Failure("No machted type!");
    return false;
}

// Case counts, and id is unchanged on failure. "float" and "float32" give the same id, as do
// "double" and "float64".
bool CSOPCE_SPEC::Convert_DS_From_String_To_ID(const std::string& text, int32_t& id)
{
    for (const auto& row : kDataSizes)
        if (text == row.text) {
            id = row.id;
            return true;
        }
    Log_Conversion_Failure("unknown data type!");
    return false;
}

// Text to id and back may change the spelling: "float64" comes back as "double" and "float" as
// "float32", because the earlier row wins.
bool CSOPCE_SPEC::Convert_DS_From_ID_To_String(int32_t id, std::string& text)
{
    for (const auto& row : kDataSizes)
        if (row.id == id) {
            text = row.text;
            return true;
        }
    Log_Conversion_Failure("unknown data type!");
    return false;
}

// Counts in 16-bit words, so a boolean still takes a whole one and a double takes 4. Unlike the
// other conversions, a failure overwrites the output, with 0.
bool CSOPCE_SPEC::Convert_DataType_In_Word_Size(int32_t id, int32_t& words)
{
    words = 0;
    switch (id) {
    case SCP_DS_INT16: case SCP_DS_UINT16: case SCP_DS_BOOLEAN: case SCP_DS_16BIT: words = 1; return true;
    case SCP_DS_INT32: case SCP_DS_UINT32: case SCP_DS_FLOAT32: case SCP_DS_32BIT: words = 2; return true;
    case SCP_DS_INT64: case SCP_DS_UINT64: case SCP_DS_DOUBLE: words = 4; return true;
    default: break;
    }
    Log_Conversion_Failure("unknown data type!");
    return false;
}

// ---- scope types and colours ----

bool Is_HLT_Scope_Type(int32_t t) { return t == 908 || t == 910 || (t >= 920 && t <= 925); }

// Wider than what Convert_SCP_Type_To_CSV_Type_ID accepts: 531 to 534 and 848 pass here but have
// no CSV type there.
bool Is_HLLT_Scope_Type(int32_t t) { return (t >= 531 && t <= 534) || (t >= 820 && t <= 827) || t == 848; }

// A subset of Is_HLLT_Scope_Type, so where both are tested in one chain this one has to come
// first.
bool Is_HLLT_T30_Scope_Type(int32_t t) { return t == 848; }

uint32_t Get_Default_CH_Color(int32_t channel)
{
    static constexpr std::array<uint32_t, 8> kColors{0x0000FFFF, 0x00FFFFFF, 0x0000FF00, 0x000080FF,
                                                     0x00FF80FF, 0x00FFFF80, 0x00FFB3B3, 0x00008080};
    // The colours repeat every eight channels, so channel 9 takes entry 1. C++ gives a negative
    // remainder for a negative channel; adding 8 brings it back into range, and -1 takes entry 7.
    return kColors[static_cast<size_t>(((channel % 8) + 8) % 8)];
}
