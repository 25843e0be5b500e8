/*
 * Keeps a local copy of the drive's diagnosis registers and answers from that copy, so the texts
 * and tests cause no traffic on the link. Data comes in through Read_All_Diagnosis_Data from the
 * device, through Load_Words from recorded words, or item by item through Set_Value and
 * Set_AL_Code. The getters find an item by its register address through Get_Value or index the
 * arrays directly; tests build on these numbers, and texts on both. Set_Device has to come before
 * a run, while the getters also work on a fresh object and then see zeros.
 */
#include "tools/ecat/ECAT_DIAGNOSIS_DS.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"
#include "platform/UiService.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// Formats into a fixed buffer: vsnprintf cuts the text after 127 characters rather than overrun
// it, so this suits short texts. The attribute lets the compiler check the arguments against
// literal formats.
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* f, ...)
{
    char buf[128];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}

// Items of GP0: the PDO description and its entries.
constexpr int kPortStatus = 0, kSync = 1, kTiming1 = 2, kTiming2 = 3, kRxObject = 4, kTxObject = 5;
// Eight leading items, then ten Rx entries at 8 to 17 and ten Tx entries at 18 to 27, which
// together make GP0_Size = 28. A change of Max_PDO_Entries has to move kTxFirst and GP0_Size too.
constexpr int kRxCount = 6, kTxCount = 7, kRxFirst = 8, kTxFirst = 18;
// Items of GP1 and GP2 by their address.
constexpr uint16_t aStationID = 0x0100, aAlias = 0x0102, aALStatus = 0x0104, aALCode = 0x0106, aCommErr = 0x0108;
constexpr uint16_t aMaxTorque = 0x0204, aTorqueCmd = 0x0206, aMaxSpeed = 0x0208, aSpeedCmd = 0x020A;
constexpr uint16_t aMotion6 = 0x020C, aMotion7 = 0x020E, aMotion8 = 0x0210;

// The window's message window: shown, then the line.
void message_window(const std::string& text)
{
    platform::ui().show_msg_window();
    platform::ui().add_msg(text);
}

// Mode numbers that count as no motion mode chosen: 8 gives false, while 0, 5 and 11 give true.
bool mode_not_set(int32_t m) { return m == 0 || m == 2 || m == 5 || m >= 11; }

} // namespace

bool ECAT_DIAGNOSIS_DS::Set_Device(DEVICE_MODULE* device)
{
    pDevice = device;
    return true;
}

// The thrown app_error is just the way to the handler below, which prints its text and lets the
// run end with false. The groups are stored one after another, so when GP1 fails, GP0 is already
// new while GP1 and GP2 are still from an earlier run.
bool ECAT_DIAGNOSIS_DS::Read_All_Diagnosis_Data()
{
    try {
        if (!pDevice || !pDevice->Has_Axis()) throw platform::app_error("The device has no DM modules!");
        int32_t mode = 0;
        if (!pDevice->CMD_read_para(0, 1, 1, mode)) throw platform::app_error("Read P1.001 failed!");
        // Stored before the groups are read, so a run that fails later has already replaced the
        // mode. The window calls Reset_Servo_Mode after a failure for that case.
        Servo_Mode = mode;
        // The mandatory groups: read into a scratch block first, so that a failed read
        // leaves the group's previous values.
        int32_t tmp[GP0_Size];
        // The scratch block holds GP0_Size items, so count must stay at or below 28.
        auto read = [&](uint16_t start, int count, uint32_t* into) {
            if (!pDevice->CMD_Read_FE(start, count, tmp)) return false;
            for (int k = 0; k < count; ++k) into[k] = uint32_t(tmp[k]);
            return true;
        };
        if (!read(0x0000, GP0_Size, GP0)) throw platform::app_error("Read EtherCAT GP0 failed!");
        if (!read(0x0100, 7, GP1)) throw platform::app_error("Read EtherCAT GP1 failed!");
        if (!read(0x0200, 6, GP2)) throw platform::app_error("Read EtherCAT GP2 failed!");
        // From here on a failed read is no error: the items become 0, so that values of an earlier
        // run don't pass for current ones. The offset 6 fits the address, as 0x0C / 2 = 6.
        if (!read(0x020C, 3, GP2 + 6)) std::fill(GP2 + 6, GP2 + 9, 0u);
        if (!read(0x0038, SM_Size, SM)) std::fill(SM, SM + SM_Size, 0u);
        if (!read(0x0040, FMMU_Size, FMMU)) std::fill(FMMU, FMMU + FMMU_Size, 0u);
        return true;
    } catch (const platform::app_error& e) {
        message_window(e.what());
    } catch (...) {
        message_window("Read_All_Diagnosis_Data() Exception!");
    }
    return false;
}

void ECAT_DIAGNOSIS_DS::Load_Words(const uint16_t* words, size_t count)
{
    size_t at = 0;
    // Joins the next two words to one item, low word first: 0x0010 and 0x0001 give 0x00010010. A
    // single word left at the end is not used, and the first failure ends the whole loading.
    auto take = [&](uint32_t& v) {
        if (at + 2 > count) return false;
        v = uint32_t(words[at]) | uint32_t(words[at + 1]) << 16;
        at += 2;
        return true;
    };
    uint32_t mode = 0;
    if (!take(mode)) return;
    Servo_Mode = int32_t(mode);
    for (auto& v : GP0)
        if (!take(v)) return;
    // The same seven items a run reads; items 7 to 9 of GP1 keep what they had.
    for (int k = 0; k < 7; ++k)
        if (!take(GP1[k])) return;
    for (int k = 0; k < 9; ++k)
        if (!take(GP2[k])) return;
    for (auto& v : SM)
        if (!take(v)) return;
    for (auto& v : FMMU)
        if (!take(v)) return;
}

bool ECAT_DIAGNOSIS_DS::Reset_Servo_Mode()
{
    Servo_Mode = 0;
    return true;
}

// Splits the address into group and index: 0x010A is group 1 and 0x0A / 2 = 5, so GP1[5]. An odd
// address falls to the item below it. An unknown group or an index past the end gives 0, which a
// caller can't tell from a stored 0.
int32_t ECAT_DIAGNOSIS_DS::Get_Value(uint16_t addr) const
{
    const int index = (addr & 0xFF) / 2;
    switch (addr >> 8) {
    case 0x00: return index < GP0_Size ? int32_t(GP0[index]) : 0;
    case 0x01: return index < GP1_Size ? int32_t(GP1[index]) : 0;
    case 0x02: return index < GP2_Size ? int32_t(GP2[index]) : 0;
    default: return 0;
    }
}

// Changes the snapshot, not the drive; a later run that reads the item overwrites it. Uses the
// same address split as Get_Value, and returns false without a change when no item has that
// address.
bool ECAT_DIAGNOSIS_DS::Set_Value(uint16_t addr, int32_t value)
{
    const int index = (addr & 0xFF) / 2;
    uint32_t* group = nullptr;
    int size = 0;
    switch (addr >> 8) {
    case 0x00: group = GP0, size = GP0_Size; break;
    case 0x01: group = GP1, size = GP1_Size; break;
    case 0x02: group = GP2, size = GP2_Size; break;
    default: return false;
    }
    if (index >= size) return false;
    group[index] = uint32_t(value);
    return true;
}

// Sets the error bit 0x10 together with the code, because Get_AL_Code_Text gives just dashes while
// that bit is clear. The other status bits stay.
void ECAT_DIAGNOSIS_DS::Set_AL_Code(int32_t code)
{
    Set_Value(aALCode, code);
    Set_Value(aALStatus, int32_t(item(aALStatus) | 0x10));
}

// ---------------- tests ----------------
bool ECAT_DIAGNOSIS_DS::Is_ECAT_Mode() const { return (Servo_Mode & 0xFF) == 12; }
bool ECAT_DIAGNOSIS_DS::Is_Port0_Link() const { return GP0[kPortStatus] & 0x10; }
bool ECAT_DIAGNOSIS_DS::Is_Port1_Link() const { return GP0[kPortStatus] & 0x20; }
// Either of the bits 8 and 9 is enough.
bool ECAT_DIAGNOSIS_DS::Is_Sync_Active() const { return GP0[kSync] & 0x0300; }
bool ECAT_DIAGNOSIS_DS::Is_AL_Error() const { return item(aALStatus) & 0x10; }
bool ECAT_DIAGNOSIS_DS::Is_Max_Torque_Zero() const { return item(aMaxTorque) == 0; }
bool ECAT_DIAGNOSIS_DS::Is_Max_Speed_Zero() const { return item(aMaxSpeed) == 0; }
// The bit works inverted, as in the CiA 402 statusword: 0 means quick stop. A snapshot of zeros
// therefore reports a quick stop.
bool ECAT_DIAGNOSIS_DS::Is_Quick_Stop() const { return !(item(Addr_StatusWord) & 0x20); }
bool ECAT_DIAGNOSIS_DS::Is_RxPDO_Empty() const { return Get_RxPDO_Count() == 0; }
bool ECAT_DIAGNOSIS_DS::Is_TxPDO_Empty() const { return Get_TxPDO_Count() == 0; }
bool ECAT_DIAGNOSIS_DS::Is_Mode_Not_Set() const { return mode_not_set(Get_Value(Addr_Mode)); }
bool ECAT_DIAGNOSIS_DS::Is_Mode_Display_Not_Set() const { return mode_not_set(Get_Value(Addr_Mode_Display)); }
// The mapped entries must add up to the length of their sync manager: SM[2] for Rx, SM[3] for Tx.
// With both sides 0, as before the first run, the test passes.
bool ECAT_DIAGNOSIS_DS::Is_RxPDO_Length_OK() const { return Get_RxPDO_Bytes() == Get_SM_Length(2); }
bool ECAT_DIAGNOSIS_DS::Is_TxPDO_Length_OK() const { return Get_TxPDO_Bytes() == Get_SM_Length(3); }

// ---------------- numbers ----------------
int32_t ECAT_DIAGNOSIS_DS::Get_RxPDO_Count() const { return int32_t(GP0[kRxCount]); }
int32_t ECAT_DIAGNOSIS_DS::Get_TxPDO_Count() const { return int32_t(GP0[kTxCount]); }

// Keeps loops and indexes inside the ten stored entries. A raw count of 0xFFFFFFFF arrives here as
// -1 and becomes 0; 12 becomes 10.
int ECAT_DIAGNOSIS_DS::usable_count(int32_t count) { return std::clamp<int32_t>(count, 0, Max_PDO_Entries); }

// The low byte of an entry is its length in bits. The bits are summed before the division, so two
// 4-bit entries make one byte; 0x60400010 and 0x607A0020 give 16 + 32 = 48 bits, 6 bytes. A rest
// below 8 bits is dropped.
int32_t ECAT_DIAGNOSIS_DS::pdo_bytes(const uint32_t* entries, int32_t count)
{
    int32_t bits = 0;
    for (int n = 0; n < usable_count(count); ++n) bits += int32_t(entries[n] & 0xFF);
    return bits / 8;
}

int32_t ECAT_DIAGNOSIS_DS::Get_RxPDO_Bytes() const { return pdo_bytes(GP0 + kRxFirst, Get_RxPDO_Count()); }
int32_t ECAT_DIAGNOSIS_DS::Get_TxPDO_Bytes() const { return pdo_bytes(GP0 + kTxFirst, Get_TxPDO_Count()); }
int32_t ECAT_DIAGNOSIS_DS::Get_SM_Length(int i) const { return i >= 0 && i < SM_Size ? int32_t(SM[i] >> 16) : 0; }

// ---------------- texts ----------------
std::string ECAT_DIAGNOSIS_DS::Get_Servo_Mode_Text() const { return fmt("0x%X", unsigned(Servo_Mode)); }
std::string ECAT_DIAGNOSIS_DS::Get_Port0_Text() const { return Is_Port0_Link() ? "ON" : "OFF"; }
std::string ECAT_DIAGNOSIS_DS::Get_Port1_Text() const { return Is_Port1_Link() ? "ON" : "OFF"; }
std::string ECAT_DIAGNOSIS_DS::Get_Sync_State_Text() const { return Is_Sync_Active() ? "ACTIVATE" : "DEACTIVATE"; }
std::string ECAT_DIAGNOSIS_DS::Get_Timing1_Text() const { return std::to_string(GP0[kTiming1]) + " (ns)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Timing2_Text() const
{
    // Divides by a million: 2000000 shows as 2.000000 (ms).
    return fmt("%f", double(GP0[kTiming2]) / 1000000.0) + " (ms)";
}
std::string ECAT_DIAGNOSIS_DS::Get_RxPDO_Object_Text() const { return fmt("0x%04X", unsigned(GP0[kRxObject] >> 16)); }
std::string ECAT_DIAGNOSIS_DS::Get_TxPDO_Object_Text() const { return fmt("0x%04X", unsigned(GP0[kTxObject] & 0xFFFF)); }
std::string ECAT_DIAGNOSIS_DS::Get_RxPDO_Count_Text() const { return std::to_string(Get_RxPDO_Count()); }
std::string ECAT_DIAGNOSIS_DS::Get_TxPDO_Count_Text() const { return std::to_string(Get_TxPDO_Count()); }
std::string ECAT_DIAGNOSIS_DS::Get_RxPDO_Name(int n) const { return fmt("PDO Rx[%d]", n); }
std::string ECAT_DIAGNOSIS_DS::Get_TxPDO_Name(int n) const { return fmt("PDO Tx[%d]", n); }

// Cuts one field out of a PDO entry; n counts from 1, and a number outside the usable count gives
// the "doesn't exist" text. With 0x60400010, shift 16 yields 0x6040, shift 8 with mask 0xFF yields
// 0x00, and shift 0 yields 16. The format must take exactly one integer.
std::string ECAT_DIAGNOSIS_DS::entry_text(bool rx, int n, int shift, uint32_t mask, const char* format) const
{
    const int count = usable_count(rx ? Get_RxPDO_Count() : Get_TxPDO_Count());
    if (n < 1 || n > count) return fmt(rx ? "PDO Rx[%d] doesn't exist! " : "PDO Tx[%d] doesn't exist! ", n);
    const uint32_t e = GP0[(rx ? kRxFirst : kTxFirst) + n - 1];
    return fmt(format, unsigned((e >> shift) & mask));
}

std::string ECAT_DIAGNOSIS_DS::Get_RxPDO_OD_Text(int n) const { return entry_text(true, n, 16, 0xFFFF, "0x%04X"); }
std::string ECAT_DIAGNOSIS_DS::Get_RxPDO_Sub_Text(int n) const { return entry_text(true, n, 8, 0xFF, " 0x%02X"); }
std::string ECAT_DIAGNOSIS_DS::Get_RxPDO_Len_Text(int n) const { return entry_text(true, n, 0, 0xFF, " %d(bit)"); }
std::string ECAT_DIAGNOSIS_DS::Get_TxPDO_OD_Text(int n) const { return entry_text(false, n, 16, 0xFFFF, " 0x%04X"); }
std::string ECAT_DIAGNOSIS_DS::Get_TxPDO_Sub_Text(int n) const { return entry_text(false, n, 8, 0xFF, " 0x%02X "); }
std::string ECAT_DIAGNOSIS_DS::Get_TxPDO_Len_Text(int n) const { return entry_text(false, n, 0, 0xFF, " %d(bit)"); }

std::string ECAT_DIAGNOSIS_DS::Get_Station_ID_Text() const { return std::to_string(Get_Value(aStationID)); }
std::string ECAT_DIAGNOSIS_DS::Get_Station_Alias_Text() const { return std::to_string(Get_Value(aAlias)); }
std::string ECAT_DIAGNOSIS_DS::Get_Comm_Error_Text() const { return std::to_string(Get_Value(aCommErr)); }

std::string ECAT_DIAGNOSIS_DS::Get_ESM_State_Text() const
{
    // The low four bits hold the state; bit 4 is the error flag and must be masked off. 0x14 is
    // state 4 with an error.
    const unsigned s = item(aALStatus) & 0x0F;
    switch (s) {
    case 1: return "[1]: Init State";
    case 2: return "[2]: Pre-Operational State";
    case 3: return "[3]: Bootstrap State";
    case 4: return "[4]: Safe-Operational State";
    case 8: return "[8]: Operational State";
    default: return "[" + std::to_string(s) + "]: unknown";
    }
}

std::string ECAT_DIAGNOSIS_DS::Get_AL_Error_Text() const { return Is_AL_Error() ? "Error!" : "No error!"; }
std::string ECAT_DIAGNOSIS_DS::Get_AL_Code_Hex() const { return fmt("0x%04X", unsigned(item(aALCode))); }

std::string ECAT_DIAGNOSIS_DS::Get_AL_Code_Text() const
{
    if (!Is_AL_Error()) return "---";
    // This hexadecimal text is the key of the message section, and the window compares it with its
    // error list as well, so its format has to match the keys there.
    const std::string h = Get_AL_Code_Hex();
    ErrMsg::Log_Trace(h);
    return "[" + h + "]:" + IniCfg::Read_SysMsg("EtherCAT_Err_Code", h, "-----");
}

std::string ECAT_DIAGNOSIS_DS::Get_ControlWord_Text() const
{
    const int v = Get_Value(Addr_ControlWord);
    return fmt("0x%04X =%d", unsigned(v), v);
}

std::string ECAT_DIAGNOSIS_DS::Get_StatusWord_Text() const
{
    const int v = Get_Value(Addr_StatusWord);
    return fmt("0x%04X =%d", unsigned(v), v);
}

std::string ECAT_DIAGNOSIS_DS::Get_Quick_Stop_Text() const { return Is_Quick_Stop() ? "Quick Stop" : ""; }

std::string ECAT_DIAGNOSIS_DS::Get_Mode_Text() const
{
    const int m = Get_Value(Addr_Mode);
    return "[" + std::to_string(m) + "]:" + Get_Bit_Text(Addr_Mode, m);
}

std::string ECAT_DIAGNOSIS_DS::Get_Mode_Display_Text() const
{
    const int m = Get_Value(Addr_Mode_Display);
    return "[" + std::to_string(m) + "]:" + Get_Bit_Text(Addr_Mode_Display, m);
}

std::string ECAT_DIAGNOSIS_DS::Get_Max_Torque_Text() const { return std::to_string(Get_Value(aMaxTorque)) + " (0.1%)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Torque_Cmd_Text() const { return std::to_string(Get_Value(aTorqueCmd)) + " (0.1%)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Max_Speed_Text() const { return std::to_string(Get_Value(aMaxSpeed)) + " (rpm)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Speed_Cmd_Text() const { return std::to_string(Get_Value(aSpeedCmd)) + " (0.1rpm)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Motion_Item6_Text() const { return std::to_string(Get_Value(aMotion6)) + " (0.1%)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Motion_Item7_Text() const { return std::to_string(Get_Value(aMotion7)) + " (0.1%)"; }
std::string ECAT_DIAGNOSIS_DS::Get_Motion_Item8_Text() const { return std::to_string(Get_Value(aMotion8)) + " (PUU)"; }

// The key is the prefix plus the number, such as StatusWord_Bit5. Both mode addresses share one
// prefix, and there n is a mode number rather than a bit. Needs no snapshot, hence static.
std::string ECAT_DIAGNOSIS_DS::Get_Bit_Text(uint16_t addr, int n)
{
    const char* prefix = nullptr;
    switch (addr) {
    case Addr_ControlWord: prefix = "ControlWord_Bit"; break;
    case Addr_StatusWord: prefix = "StatusWord_Bit"; break;
    case Addr_Mode:
    case Addr_Mode_Display: prefix = "MotionMode_Bit"; break;
    default: return "---";
    }
    return IniCfg::Get_SysMsg_By_Key("EtherCAT", prefix + std::to_string(n), "???");
}

namespace {
const char* const Out_Of_Range = "Error! The index is out of range!";
}

std::string ECAT_DIAGNOSIS_DS::Get_SM_Start_Text(int i) const
{
    return i >= 0 && i < SM_Size ? fmt("0x%04X", unsigned(SM[i] & 0xFFFF)) : Out_Of_Range;
}
std::string ECAT_DIAGNOSIS_DS::Get_SM_Length_Text(int i) const
{
    return i >= 0 && i < SM_Size ? fmt("%d(byte)", Get_SM_Length(i)) : Out_Of_Range;
}
std::string ECAT_DIAGNOSIS_DS::Get_FMMU_Logical_Text(int i) const
{
    // An FMMU takes three items: the first is the logical start, and the low half of the third is
    // the physical start. For i = 2 these are items 6 and 8.
    return i >= 0 && i < 4 ? fmt("0x%04X", unsigned(FMMU[3 * i])) : Out_Of_Range;
}
std::string ECAT_DIAGNOSIS_DS::Get_FMMU_Physical_Text(int i) const
{
    return i >= 0 && i < 4 ? fmt("0x%04X", unsigned(FMMU[3 * i + 2] & 0xFFFF)) : Out_Of_Range;
}
