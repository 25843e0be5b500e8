// The resolution of a channel frame's choice into a channel item (see the header).
#include "Scope/Scope_CH_Choice.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scopemonitems.h"
#include "app/IniCfg.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

using ScopeItemParserDLL::MonItem;

// Strips whitespace from both ends and leaves inner blanks alone; an all-blank text comes back
// empty, because the second loop stops at a. The cast to unsigned char matters: isspace is
// undefined for a negative char, such as a byte of a non-ASCII text.
std::string choice_trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A control's number: the trimmed text read as the program reads integers; anything else
// fails with the conversion's message.
int32_t choice_number(const std::string& text)
{
    const std::string t = choice_trim(text);
    int v = 0;
    if (!platform::parse_int_text(t, v)) throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}

// The catalogue's default item: scale 1, the integer format.
constexpr double kChoiceDefScaler = 1.0;
const char* const kChoiceDefFormat = "%10.0f";

// Hexadecimal text for the CANopen range messages: 4096 gives "0x1000". A negative value prints as
// its 32-bit pattern, so ten characters and the terminator are the longest result and fit the
// buffer.
std::string choice_hex(int32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(v));
    return buf;
}

} // namespace

// The order of the table decides, not the place in the text: one holding both "[MON]" and "[ADR]"
// counts as an address, since "[ADR]" is tried first. The extended flag changes the outcome for
// "[NOR]" only.
int32_t Scope_Mon_Type_ID(const std::string& text, bool ext)
{
    std::string up = text;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    static const struct {
        const char* mark;
        int32_t id;
    } kMarks[] = {{"[NOR]", SCP_MON_NOR}, {"[ADR]", SCP_MON_ADR},   {"[MON]", SCP_MON_MON},
                  {"[PAR]", SCP_MON_PAR}, {"[CAN]", SCP_MON_CAN},   {"[USER]", SCP_MON_USER},
                  {"[SVAR]", SCP_MON_SYSVAR}, {"[PWA]", SCP_MON_PWA}};
    for (const auto& m : kMarks)
        if (up.find(m.mark) != std::string::npos) return m.id == SCP_MON_NOR && ext ? SCP_MON_EXT : m.id;
    return -1;
}

// Never throws: an unreadable text gives axis 0, the same as a typed 0. Scope_Resolve_CH_Choice
// therefore parses axis_text again itself, to tell the two apart and refuse the unreadable one.
int32_t Scope_Axis_Value(int32_t axis_mode, const std::string& text)
{
    if (axis_mode != 3) return 0;
    int v = 0;
    if (!platform::parse_int_text(choice_trim(text), v)) return 0;
    return v;
}

// Works out one raw code per monitor type, then the data type and axis, and hands axis, type and
// code to Setup_Mon_Item_Short at the end. Fields of ch are written along the way, so after false
// the item may already carry the new colour, width, motor type, scale or name. Every refusal is a
// throw, caught at the bottom and turned into error; lines already put into pane stay there.
bool Scope_Resolve_CH_Choice(const Scope_CH_Choice& c, const CSCOPE_WORKER& worker, const Scope_Addr_Lookup& addr_map,
                             CSCP_CHITEM_II& ch, std::string& error, std::vector<std::string>& pane)
{
    try {
        // The worker may have no capability record. Mode 0 then applies: the 32-bit tick picks the
        // data type, the CANopen ranges go unchecked and the axis comes from c.axis.
        const CSOPCE_SPEC* spec = worker.pScpSpec;
        const int32_t ds_mode = spec ? spec->n32BitMode : 0;
        ch.nColor = c.color & 0xFFFFFF;
        // The tick counts here only in mode 1; in every other mode the item's 32-bit setting is
        // switched off, whatever the control shows.
        ch.Set_32bit(ds_mode == 1 && c.tick_32);
        const int32_t id = Scope_Mon_Type_ID(c.mon_type_text, c.ext);
        if (id < 0) throw platform::app_error("Unknown CH type!");
        // Only the normal list sets a conversion, so it is cleared before the switch; otherwise an
        // item that was a normal channel before would keep its old conversion under another type.
        ch.CvtType = 0;
        ch.nMotorType = c.motor_type;
        int32_t code = 0;
        switch (id) {
        case SCP_MON_NOR:
        case SCP_MON_EXT: {
            const bool ext = id == SCP_MON_EXT;
            if (c.item_pos < 0)
                throw platform::app_error(c.ch_name + " : " +
                                          IniCfg::Get_Msg("ScopeVel_F", 65, "Select one channel item!"));
            const auto* set = worker.Get_MonItem_List_By_Type(ext, c.motor_type);
            // The frame showed this set; without it there is nothing the position names.
            if (!set) throw platform::app_error("The CH Normal item list is null!");
            // Valid positions are 0 to size - 1, so an empty list refuses position 0 as well. The
            // negative case has been refused above, which makes the cast to size_t harmless.
            if (size_t(c.item_pos) >= set->Items.size()) {
                pane.push_back(c.ch_name + (ext ? " CHEXT index=" : " CHNOR index=") + std::to_string(c.item_pos) +
                               (ext ? ", size=" : ", size") + std::to_string(set->Items.size()));
                throw platform::app_error(c.ch_name + " Unknown item list! ");
            }
            const MonItem& it = set->Items[size_t(c.item_pos)];
            // The code is the item's own MonIndex, not its place in the list: position 2 holding
            // MonIndex 17 gives 17.
            code = it.MonIndex;
            ch.Scaler = it.Scaler;
            ch.asChName = it.Name;
            ch.asFormat = it.Format;
            if (!ext) ch.CvtType = it.CVT;
            break;
        }
        case SCP_MON_ADR: {
            // Tests whether a lookup is set at all. With one, the text goes to it whether it is a
            // symbol or an address; without one, only a number is accepted.
            if (addr_map) {
                int64_t a = 0;
                if (!addr_map(choice_trim(c.item_text), a)) throw platform::app_error("Map addr with var name failed!");
                // Keeps the low 32 bits as a pattern: address 0xC0001000 becomes the negative code
                // -1073737728 with the same bits.
                code = int32_t(uint32_t(a));
            } else {
                code = choice_number(c.item_text);
            }
            ch.Scaler = kChoiceDefScaler;
            ch.asFormat = kChoiceDefFormat;
            break;
        }
        case SCP_MON_MON: {
            code = choice_number(c.item_text);
            ch.asChName = "Variable:";
            ch.Scaler = kChoiceDefScaler;
            ch.asFormat = kChoiceDefFormat;
            const auto* set = worker.Get_MonItem_List_By_Type(false, c.motor_type);
            if (!set) {
                pane.push_back(c.ch_name +
                               " Monitor Item List is NULL! Unable to fetch scaler/Format, so use the default! ");
            } else {
                // The defaults were written first, so a code that is not in the list keeps scale 1
                // and the integer format. The first entry with the code wins.
                for (const MonItem& it : set->Items)
                    if (it.MonIndex == code) {
                        ch.Scaler = it.Scaler;
                        ch.asFormat = it.Format;
                        break;
                    }
            }
            break;
        }
        case SCP_MON_PAR: {
            const int32_t group = choice_number(c.gid_text);
            const int32_t index = choice_number(c.pid_text);
            if (group < 0 || group > 255) throw platform::app_error(c.ch_name + " Group Num out of Index!");
            if (index < 0 || index > 255) throw platform::app_error(c.ch_name + " Para. Num out of Index!");
            // Group in the high byte, parameter in the low one: group 3, parameter 17 gives 3 *
            // 256 + 17 = 785. The checks above keep either number from spilling into the other.
            code = group << 8 | (index & 0xFF);
            ch.Scaler = kChoiceDefScaler;
            ch.asChName = "Parameter:";
            ch.asFormat = kChoiceDefFormat;
            break;
        }
        case SCP_MON_CAN: {
            const int32_t index = choice_number(c.gid_text);
            const int32_t sub = choice_number(c.pid_text);
            // The index sits in the low half and the subindex above it: index 8192, subindex 1
            // gives 65536 + 8192 = 73728. Unsigned arithmetic avoids signed overflow for a
            // subindex from 32768 up.
            code = int32_t(uint32_t(sub) * 65536u + uint32_t(index));
            ch.Scaler = kChoiceDefScaler;
            ch.asChName = "CANopen object:";
            ch.asFormat = kChoiceDefFormat;
            // A range of 0 to 0 means no limit is given; otherwise both bounds are allowed values.
            // The check comes after the name, scale and format are written, so a refusal leaves
            // those in ch.
            if (spec && !(spec->nCanIndexMin == 0 && spec->nCanIndexMax == 0) &&
                (index > spec->nCanIndexMax || index < spec->nCanIndexMin))
                throw platform::app_error("CANopen type index range:" + choice_hex(spec->nCanIndexMin) + " ~ " +
                                          choice_hex(spec->nCanIndexMax));
            if (spec && !(spec->nCanSubIndexMin == 0 && spec->nCanSubIndexMax == 0) &&
                (sub > spec->nCanSubIndexMax || sub < spec->nCanSubIndexMin))
                throw platform::app_error("CANopen type Sub range:" + choice_hex(spec->nCanSubIndexMin) + " ~ " +
                                          choice_hex(spec->nCanSubIndexMax));
            break;
        }
        case SCP_MON_USER: {
            code = choice_number(c.item_text);
            ch.asChName = "User Array:";
            if (code < 0 || code > 63) throw platform::app_error("User Array Index is Out of Bound");
            ch.Scaler = kChoiceDefScaler;
            ch.asFormat = kChoiceDefFormat;
            break;
        }
        case SCP_MON_PWA: {
            const int32_t gid = choice_number(c.gid_text);
            const int32_t pid = choice_number(c.pid_text);
            // The code carries GID from bit 16 and PID below it: each must fit its half.
            if (gid < 0 || gid > 0xFFFF || pid < 0 || pid > 0xFFFF)
                throw platform::app_error("Power Module number out of range!");
            // The first number goes into the upper half here, the reverse of the CANopen code: GID
            // 2, PID 5 gives 2 * 65536 + 5 = 131077. The shift is done unsigned because a GID from
            // 32768 up would reach the sign bit.
            code = int32_t(uint32_t(gid) << 16 | uint32_t(pid));
            ch.asChName = "Power Module:";
            ch.Scaler = kChoiceDefScaler;
            ch.asFormat = kChoiceDefFormat;
            break;
        }
        default: throw platform::app_error("Unkonw Scope Item");
        }
        // In mode 2 the data type comes from the text, with blanks removed inside it as well as at
        // its ends; in the other modes the tick chooses between 16 and 32 bits.
        if (ds_mode == 2) {
            int32_t ds = 0;
            std::string t;
            for (char x : c.ds_text)
                if (x != ' ') t += x;
            if (!CSOPCE_SPEC::Convert_DS_From_String_To_ID(t, ds)) throw platform::app_error("Mon Item DS type Error!");
            ch.nDataType = int16_t(ds);
        } else {
            ch.nDataType = int16_t(c.tick_32 ? SCP_DS_32BIT : SCP_DS_16BIT);
        }
        // A typed axis that is no number or does not fit the item's 16-bit field is refused
        // in words: kept as some other axis, the channel would watch the wrong one.
        int32_t typed = c.axis;
        // Only a typed axis is read from the text. A blank text is no error: it leaves the frame's
        // c.axis in force.
        if (spec && spec->nAxisMode == 3) {
            const std::string t = choice_trim(c.axis_text);
            int v = 0;
            if (!t.empty() && !platform::parse_int_text(t, v))
                throw platform::app_error("The axis '" + t + "' is not a number!");
            if (!t.empty()) typed = v;
        }
        // 65535 is refused too: in the 16-bit field it would be the same pattern as -1.
        if (typed < 0 || typed > 0xFFFE)
            throw platform::app_error("The axis " + std::to_string(typed) + " is out of range (0 ~ 65534)!");
        // Going through uint16_t keeps the bits, so axis 40000 is stored as -25536 and has to be
        // read back as unsigned.
        const int16_t axis = int16_t(uint16_t(typed));
        // Needs the finished type, code and axis, hence its place at the end. Show is set only
        // after it succeeds, so a refused choice leaves the channel's visibility as it was.
        if (!ch.Setup_Mon_Item_Short(axis, id, code)) throw platform::app_error("Setup_Mon_Item_Short failed!");
        ch.Show = c.show;
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}
