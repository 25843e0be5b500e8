// The scope type table: for every scope type the program knows, its sample rate, channel
// count, the P3.008 run command and its short rate name. Filled once on first use (also
// when two threads ask first at the same time) and read-only afterwards.
#pragma once
#include <cstdint>
#include <string>

struct SCOPE_RATE_TYPE_ITEM {
    SCOPE_RATE_TYPE_ITEM(int32_t rate, int32_t cmd, int32_t chs, int32_t type, std::string name)
        : Rate_HZ(rate), P308_CMD(cmd), Support_CH_Size(chs), Scope_Type(type), Name(std::move(name))
    {
    }
    int32_t Rate_HZ;
    int32_t P308_CMD;
    int32_t Support_CH_Size;
    int32_t Scope_Type;
    std::string Name;
};

class CSCOPE_MANAGER {
public:
    CSCOPE_MANAGER() = delete;
    // The row of the scope type, or null; the row lives until the program ends.
    static const SCOPE_RATE_TYPE_ITEM* Get_Rate_Type_Item(int32_t scope_type);
    static bool Spec_Rate_HZ(int32_t scope_type, int32_t& rate);
    static bool Spec_Support_CH_Size(int32_t scope_type, int32_t& count);
    static bool Spec_P308_CMD(int32_t scope_type, int32_t& cmd);
    static bool Spec_Name(int32_t scope_type, std::string& name);
    // Rows held by the table (34 once filled).
    static int32_t Row_Count();
};
