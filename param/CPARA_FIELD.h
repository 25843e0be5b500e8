// The field descriptions of a drive parameter. Many parameters pack several settings
// into one word (a mode in a group of bits, a small number in a nibble, enable bits);
// each setting is a field, described by the model's field-description file and read
// through the device's field worker (CPARA_FIELD_WORKER). A field lies either in the
// bits BitS..BitE or under BitMask; the field named "ALL" stands for the whole value.
// Plain value records, copied member-wise; no lock (the user-interface thread uses them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One field of one parameter.
class CPARA_FIELD_ITEM {
public:
    std::string name;          // as in the description file; "ALL" is the whole value
    int32_t axid = 0;          // 100: the VP list, 200: the CP list
    int32_t gid = 0;           // negative for hidden groups, -3 the motor group
    int32_t pid = 0;
    int32_t BitS = -1;         // lowest bit, inclusive; -1 for a mask field
    int32_t BitE = -1;         // highest bit, inclusive; -1 for a mask field
    int32_t min = -1;          // min and max both 0: no range given
    int32_t max = -1;
    int32_t dec_type = 1;      // 1 decimal, 2 hexadecimal
    int32_t BitMask = 0;       // the field's bits when is_BitMask
    bool is_BitMask = false;
    bool read_only = false;
    // The value list comes from the drive at run time: the device refills Item_List of
    // such a field when lang_sec names a physical input or output table.
    bool ByFW = false;
    std::string vcl_type;        // "Edit_Can", "ComboBox", "CheckBox_Group", "RadioGroup", "StatusGroup"
    std::string container_type;  // "Self": the parameter's own field container
    std::string unit;
    std::string unit_LM;         // the unit for linear motors
    std::string pic_path;
    std::vector<int32_t> Item_List;   // the values offered, in description order; empty: free edit
    std::string lang_sec;        // language section of the value texts (or a built-in table's name)
};

// One parameter with all its fields.
class CPARA_FIELD {
public:
    int32_t axid = 0;
    int32_t GID = 0;
    int32_t PID = 0;
    std::string strSP_VCL;                  // "MAP_VCL": the mapping-parameter page; empty: none
    std::vector<CPARA_FIELD_ITEM> Field_List;   // description order
};
