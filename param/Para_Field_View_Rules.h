// What the Parameter Helper window (TPara_Field_View_F) decides without a window: the names
// it gives its field frames and the setting pages give their docked views, which frame a
// field gets, the attribute texts and badges of a parameter, the stepping of the developer
// bar, and the one procedure that stores the composed value through the data layer (with
// the duplicate question of the digital inputs and outputs). The tests reach them without
// Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class DEVICE_MODULE;
class IPARA_ITEM;

namespace para_view {

// A docked view's name, its identity on its page: "PFVF_AX%d_G%d_P%d" of axis, group and
// index ("PFVF_AX0_G3_P1" for P3.001 of axis 0).
std::string View_Name(int32_t axis, int32_t group, int32_t index);

// The name prefix of a parameter's field frames: "PF_P%d_%d_" of group and index, or for
// a hidden (negative) group "PF_H%d_%d_" with the group negated ("PF_H2_10_").
std::string Frame_Name_Prefix(int32_t group, int32_t index);

// The frame a field's vcl_type asks for, compared exactly; None for any other text.
enum class Frame_Kind { None, Edit, RadioGroup, CheckBoxGroup, ComboBox, Status };
Frame_Kind Frame_Kind_Of(const std::string& vcl_type);

// Whether a special-page text names the mapping-parameter page ("MAP_VCL" in any case).
bool Is_Map_Page(const std::string& sp_vcl);

// "32-bit " or "16-bit ", then "HEX" or "DEC".
std::string Format_Text(const IPARA_ITEM& item);

// The attribute badges of a parameter, each shown only when it holds.
struct Badges {
    bool read_only = false;       // "Read only"
    bool servo_off = false;       // "Set when Servo is off"
    bool reboot = false;          // "Valid only upon power cycle"
    bool volatile_ram = false;    // "Volatile Parameter"
    bool not_write_all = false;   // "Not written when download in batch"
};
Badges Badges_Of(const IPARA_ITEM& item);

// "<<": one index down, never below 0. ">>": one up, without limit but the largest
// 32-bit index (an index past it cannot be asked for).
int32_t Previous_Index(int32_t index);
int32_t Next_Index(int32_t index);

// The message-pane line after a value was written to the drive.
std::string Write_Ok_Text(const std::string& window_name, const std::string& value_text);

// How storing a value ended.
enum class Store_Result {
    Stored,     // the data layer accepted it (and wrote it, when asked to)
    Declined,   // the user said No to the duplicate question: nothing stored
    Failed,     // refused or failed; the reason is in `error`
    Busy,       // the parameter worker thread holds the data set: nothing (more) stored
};

// Stores the text as the value of the parameter through the data layer
// (DEVICE_MODULE::PARA_Set_Value_By_Text, marked modified only when it changes), and with
// `to_drive` writes it to the drive too. The device is asked of `find_device` at each try
// (it raises platform::app_error once the device is gone), and each try holds a
// CParaM_DS_Guard on the device's data set: Busy when the parameter worker thread has it.
// A write is refused off-line ("Global value" 105) before the data layer is asked. A new
// digital-input or -output function that another input or output already has is asked
// about through `ask` (main text and detail; it answers a modal result, 6 for Yes), with
// the set let go meanwhile: Yes stores it all the same, any other answer stores nothing.
// Any other refusal is Failed with the device's last error text in `error`.
Store_Result Store_Value_Text(const std::function<DEVICE_MODULE*()>& find_device, int32_t axis, int32_t group,
                              int32_t index, const std::string& text, bool to_drive,
                              const std::function<int(const std::string& main, const std::string& detail)>& ask,
                              std::string& error);

} // namespace para_view
