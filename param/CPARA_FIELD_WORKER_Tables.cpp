// The field worker's answers from the description file: a parameter's field descriptions,
// the item tables behind the device's choice lists (DI and DO functions, monitor items,
// control modes) and the value texts of one field (the PR pages' time choices from
// P6.000). The reader does the reading and reports its own failures; the worker reports
// each failure again with its own text, under its own name.
#include "param/CPARA_FIELD_WORKER.h"

#include "param/CPARA_FIELD.h"
#include "platform/Error.h"

namespace {

constexpr const char* kFieldFail = "failed to load para field cfg!";
constexpr const char* kTableFail = "failed to load DI list table cfg!";

} // namespace

bool CPARA_FIELD_WORKER::Parse_Field_Config(int32_t axis, int32_t group, int32_t index, CPARA_FIELD& field)
{
    try {
        if (!Reader.Parse_Para_Filed(axis, group, index, field)) throw platform::app_error(kFieldFail);
        return true;
    } catch (const platform::app_error& e) {
        return Fail(e.what());
    }
}

bool CPARA_FIELD_WORKER::Get_PFDD_Tabl_List(const std::string& table, std::vector<int32_t>& list)
{
    try {
        if (!Reader.Parse_Table_Item_List(table, list)) throw platform::app_error(kTableFail);
        return true;
    } catch (const platform::app_error& e) {
        list.clear();
        return Fail(e.what());
    }
}

bool CPARA_FIELD_WORKER::Get_PFDD_Para_Field_Text_List(int32_t axis, int32_t group, int32_t index,
                                                       const std::string& field, std::vector<std::string>& list)
{
    try {
        list.clear();
        CPARA_FIELD para;
        if (!Reader.Parse_Para_Filed(axis, group, index, para)) throw platform::app_error(kTableFail);
        for (const CPARA_FIELD_ITEM& item : para.Field_List) {
            if (item.name != field) continue;
            list = item.Get_Item_Texts(this);
            break;
        }
        return true;
    } catch (const platform::app_error& e) {
        list.clear();
        return Fail(e.what());
    }
}
