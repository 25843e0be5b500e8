// The field descriptions of a drive parameter. Many parameters pack several settings
// into one word (a mode in a group of bits, a small number in a nibble, enable bits);
// each setting is a field, described by the model's field-description file and read
// through the device's field worker (CPARA_FIELD_WORKER). A field lies either in the
// bits BitS..BitE or under BitMask; the field named "ALL" stands for the whole value.
// Plain value records, copied member-wise; no lock (the user-interface thread uses them).
// How a field's part is taken out of a word and put back is param/Para_Field_Values.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPARA_FIELD_WORKER;
class DEVICE_MODULE;
class CParaM_Worker;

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

    CPARA_FIELD_ITEM();
    // Every field back to its new value, the value list emptied.
    void Clear();
    // This item becomes an independent copy of the source; always true.
    bool Copy(const CPARA_FIELD_ITEM& source);
    // "P1.000.X : text": the field's key and its caption from the worker's field language
    // file (nothing after the colon without a file or a text; a null worker has none).
    std::string Get_Field_Caption(CPARA_FIELD_WORKER* worker) const;
    // "(%d ~ %d)" or " %d ~ %d" of min and max; empty when both are 0.
    std::string Get_Range_Text(bool in_brackets) const;
    // The display text of the value at a position of Item_List: a built-in table chosen by
    // lang_sec, else the field's own text from the field language file. A position
    // outside Item_List raises platform::app_error("invalid vector<T> subscript") in every
    // row that uses the value; the rows of the physical inputs and outputs take any
    // position. The worker may be null (every text then takes its default).
    std::string Get_Item_Text(CPARA_FIELD_WORKER* worker, size_t position) const;
    // The display texts of every value of Item_List in order, as Get_Item_Text gives them
    // one by one (the parts every text shares are made once).
    std::vector<std::string> Get_Item_Texts(CPARA_FIELD_WORKER* worker) const;
    // Two lines to the message pane, the first starting with the prefix.
    void Debug_Print(const std::string& prefix) const;
};

// One parameter with all its fields.
class CPARA_FIELD {
public:
    int32_t axid = 0;
    int32_t GID = 0;
    int32_t PID = 0;
    std::string strSP_VCL;                  // "MAP_VCL": the mapping-parameter page; empty: none
    std::vector<CPARA_FIELD_ITEM> Field_List;   // description order

    // GID, PID 0, strSP_VCL and Field_List emptied; axid stays.
    void Clear();
    // The parameter's line and each field's lines to the message pane.
    void Debug_Print() const;
};

// What an editor frame tells its owners. The user-interface windows implement these
// (the Parameter Helper window is a view, the field container frame a container).
class IPara_Field_View {
public:
    virtual ~IPara_Field_View() = default;
    virtual bool Update_Value() = 0;
    virtual bool Notify_Focus() = 0;
};

class IPara_Field_Container {
public:
    virtual ~IPara_Field_Container() = default;
    virtual bool Update_Value() = 0;
};

// What an editor frame receives for its field; the pointers are not owned.
struct PARA_FIELD_OBJ {
    DEVICE_MODULE* pDevice = nullptr;
    CParaM_Worker* pParaM_Worker = nullptr;
    CPARA_FIELD_ITEM Field_Item;
    IPara_Field_View* pView = nullptr;
    IPara_Field_Container* pContainer = nullptr;
    // The user changed the field: the view's Update_Value, then the container's; each
    // owner recomputes and shows the composed value itself, so the results are ignored.
    void Notify_Value_Changed() const;
};
