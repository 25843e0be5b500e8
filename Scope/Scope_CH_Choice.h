// What a channel frame's controls stand for, resolved without the frame: the monitor-type
// text, the item, text or number pair below it, the width or data type, the axis, colour
// and show tick become a channel item's monitor type, raw code, scale, format, name and
// data type. The frame hands over the texts of its controls; every number is the control's
// text trimmed and read as an integer (decimal, or hexadecimal after "0x", "$" or "x"). A
// refusal leaves its text (without the channel name) and fills nothing that the branch
// had not written before its check.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSCP_CHITEM_II;
class CSCOPE_WORKER;
class CSOPCE_SPEC;

// The texts and states of one frame's controls.
struct Scope_CH_Choice {
    std::string ch_name;          // "CH1", for the messages
    std::string mon_type_text;    // cmbMonType
    bool ext = false;             // the Normal list is the extended one
    int32_t item_pos = -1;        // cmbMonItem's selected entry, -1 none
    std::string item_text;        // cmbMonItem's text
    std::string gid_text;         // cmbPara_GID
    std::string pid_text;         // cmbPara_PID
    std::string ds_text;          // cmbxChItemDS
    bool tick_32 = false;         // cbxCH_32Bit
    bool show = false;            // cbxCH_Show
    int32_t color = 0;            // palCH_Color, 0x00BBGGRR
    int32_t axis = 0;             // Get_Axis_Value
    std::string axis_text;        // cmbAxis's text, checked where the axis is typed (mode 3)
    int32_t motor_type = 0;       // the chosen axis's motor type
};

// Turns an address channel's text (a symbol or an address) into its address; false with
// the reason when the map knows neither. Empty while no linker map is loaded.
using Scope_Addr_Lookup = std::function<bool(const std::string& text, int64_t& address)>;

// The monitor type id of a monitor-type text: the first of the marks "[NOR]", "[ADR]",
// "[MON]", "[PAR]", "[CAN]", "[USER]", "[SVAR]", "[PWA]" found anywhere in the upper-cased
// text ("[NOR]" gives 10 with the extended list), -1 without one.
int32_t Scope_Mon_Type_ID(const std::string& text, bool ext);

// The axis of an axis text under the capability's axis mode: the trimmed number for
// mode 3 (0 when it is no number), 0 otherwise.
int32_t Scope_Axis_Value(int32_t axis_mode, const std::string& text);

// Resolves the choice into the target item. False with the reason in `error` (the
// channel-naming texts include the name, as the frame reports them); lines for the
// message pane go into `pane`.
bool Scope_Resolve_CH_Choice(const Scope_CH_Choice& c, const CSCOPE_WORKER& worker, const Scope_Addr_Lookup& addr_map,
                             CSCP_CHITEM_II& target, std::string& error, std::vector<std::string>& pane);
