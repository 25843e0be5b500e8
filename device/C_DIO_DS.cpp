// The digital-I/O data set of one axis: reads, bit switches and tests, the physical
// input/output field, the duplicate checks and the control-mode name.
#include "device/C_DIO_DS.h"

#include "Communication/BASE_COMM.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "device/DEVICE_MODULE.h"
#include "platform/Error.h"

#include <cstdio>
#include <exception>

namespace {

[[noreturn]] void raise(const std::string& text) { throw platform::app_error(text); }

// Bit numbers outside 0-31 stand for no bit at all.
uint32_t bit_mask(uint8_t bit) { return bit < 32 ? (1u << bit) : 0u; }

std::string fmt2(const char* f, int a, int b)
{
    char t[96];
    std::snprintf(t, sizeof t, f, a, b);
    return t;
}

std::string fmt4(const char* f, int a, int b, int c, int d)
{
    char t[128];
    std::snprintf(t, sizeof t, f, a, b, c, d);
    return t;
}

} // namespace

C_DIO_DS::~C_DIO_DS() { Free_DS(); }

bool C_DIO_DS::Fail(const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::Second, where);
    ErrMsg::Last_Msg_Text = text;
    return false;
}

bool C_DIO_DS::Init_DS(DEVICE_MODULE* device)
{
    try {
        Free_DS();
        pDevice = device;
        if (!pDevice) raise("The device is null!");
        const int32_t di = pDevice->Get_DI_Para_List_Size();
        const int32_t dout = pDevice->Get_DO_Para_List_Size();
        pDI_Value.assign(size_t(di), 0);
        pDI_Modified.assign(size_t(di), 0);
        pDO_Value.assign(size_t(dout), 0);
        pDO_Modified.assign(size_t(dout), 0);
        nDI_Size = di;
        nDO_Size = dout;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool C_DIO_DS::Free_DS()
{
    pDI_Value.clear();
    pDI_Value.shrink_to_fit();
    pDO_Value.clear();
    pDO_Value.shrink_to_fit();
    pDI_Modified.clear();
    pDI_Modified.shrink_to_fit();
    pDO_Modified.clear();
    pDO_Modified.shrink_to_fit();
    nDI_Size = 0;
    nDO_Size = 0;
    return true;
}

bool C_DIO_DS::Set_DI_Item(int32_t index, int32_t value)
{
    try {
        if (index < 0 || index >= nDI_Size) raise("The DI index is out of range!");
        pDI_Value.at(size_t(index)) = value;
        pDI_Modified.at(size_t(index)) = 1;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool C_DIO_DS::Set_DO_Item(int32_t index, int32_t value)
{
    try {
        if (index < 0 || index >= nDO_Size) raise("The DO index is out of range!");
        pDO_Value.at(size_t(index)) = value;
        pDO_Modified.at(size_t(index)) = 1;
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

DEVICE_MODULE& C_DIO_DS::Online_Device() const
{
    if (!pDevice) raise("The device is null!");
    BASE_COMM* link = pDevice->Get_Comm();
    if (!link || !link->Is_Open()) raise("The device is off-line!");
    return *pDevice;
}

void C_DIO_DS::Read_Runs(bool di, const char* fail_text)
{
    DEVICE_MODULE& dev = *pDevice;
    std::vector<int32_t>& values = di ? pDI_Value : pDO_Value;
    std::vector<uint8_t>& marks = di ? pDI_Modified : pDO_Modified;
    const size_t size = size_t(di ? nDI_Size : nDO_Size);
    size_t k = 0;
    for (int n = 0;; ++n) {
        int group = 0, first = 0, length = 0;
        const bool ok = di ? dev.Get_DI_Para_Info(n, group, first, length) : dev.Get_DO_Para_Info(n, group, first, length);
        if (!ok || length <= 0) break;
        std::vector<int32_t> run(size_t(length), 0);
        if (!dev.CMD_read_para_N(nAXID, group, first, length, run.data())) raise(fail_text + dev.Get_Last_Error());
        for (int32_t v : run) {
            if (k < size) {
                values.at(k) = v;
                marks.at(k) = 0;
            }
            ++k;
        }
    }
}

bool C_DIO_DS::Read_DIO_Items()
{
    try {
        DEVICE_MODULE& dev = Online_Device();
        Read_Runs(true, "Failed to read DI! :");
        Read_Runs(false, "Failed to read DO! :");
        int32_t v = 0;
        if (!dev.CMD_read_para(nAXID, 1, 1, v)) raise("Reading P1-01 failed! :" + dev.Get_Last_Error());
        nP101 = v;
        bool support = false;
        if (!dev.CMD_check_support_DI_HW_level_status(nAXID, support)) {
            bDI_HW_Level_Support = false;
            nDI_HW_Level = 0;
        } else {
            bDI_HW_Level_Support = support;
            if (support) {
                int32_t level = 0;
                // A drive that cannot deliver the word after all shows no input level.
                nDI_HW_Level = dev.CMD_read_para(nAXID, 0, 101, level) ? uint32_t(level) : 0u;
            }
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

bool C_DIO_DS::Read_DIO_Control_Paras()
{
    try {
        DEVICE_MODULE& dev = Online_Device();
        int32_t p4[4] = {};
        if (!dev.CMD_read_para_N(nAXID, 4, 6, 4, p4)) raise("Reading DI/DO status failed! :" + dev.Get_Last_Error());
        nP406 = uint32_t(p4[0]);
        nP407 = uint32_t(p4[1]);
        nP409 = uint32_t(p4[3]);
        int32_t v = 0;
        if (!dev.CMD_read_para(nAXID, 3, 6, v)) raise("Reading DI/DO P3-06 status failed! :" + dev.Get_Last_Error());
        nP306 = uint32_t(v);
        if (bDI_HW_Level_Support) {
            int32_t level = 0;
            nDI_HW_Level = dev.CMD_read_para(nAXID, 0, 101, level) ? uint32_t(level) : 0u;
        }
        return true;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

// ---------------- bit switches and tests ----------------
bool C_DIO_DS::Switch_DI_P306_Bit(uint8_t bit, bool on)
{
    nP306 = (nP306 & ~bit_mask(bit)) | (on ? bit_mask(bit) : 0u);
    return true;
}

bool C_DIO_DS::Switch_DI_P407_Bit(uint8_t bit, bool on)
{
    nP407 = (nP407 & ~bit_mask(bit)) | (on ? bit_mask(bit) : 0u);
    return true;
}

bool C_DIO_DS::Switch_Auto_DI_P407_Bit(uint8_t bit)
{
    nP407 ^= bit_mask(bit);
    return true;
}

bool C_DIO_DS::Switch_Auto_DO_P406_Bit(uint8_t bit)
{
    nP406 ^= bit_mask(bit) & 0xFFFFu;
    return true;
}

bool C_DIO_DS::Is_DI_P407_Bit_On(uint8_t bit, bool& on) const
{
    on = (nP407 & bit_mask(bit)) != 0;
    return true;
}

bool C_DIO_DS::Is_DI_P306_Bit_On(uint8_t bit) const { return (nP306 & bit_mask(bit)) != 0; }
bool C_DIO_DS::Get_DI_P407_Bit(uint8_t bit) const { return (nP407 & bit_mask(bit)) != 0; }
bool C_DIO_DS::Is_DO_P409_Bit_On(uint8_t bit) const { return (nP409 & bit_mask(bit)) != 0; }
bool C_DIO_DS::Is_DI_HW_Bit_On(uint8_t bit) const { return (nDI_HW_Level & bit_mask(bit)) != 0; }

// ---------------- physical input/output field ----------------
int32_t C_DIO_DS::Get_DIO_BA_Field(int32_t kind, int32_t index)
{
    try {
        if (kind == 1) {
            if (index < 0 || index >= nDI_Size) raise("The DI index is out of range!");
            return int32_t((uint32_t(pDI_Value.at(size_t(index))) >> 16) & 0xFFu);
        }
        if (kind == 2) {
            if (index < 0 || index >= nDO_Size) raise("The DO index is out of range!");
            return int32_t((uint32_t(pDO_Value.at(size_t(index))) >> 16) & 0xFFu);
        }
        return -1;
    } catch (const std::exception& e) {
        Fail(e.what());
        return -1;
    }
}

std::string C_DIO_DS::Get_DIO_Item_Text(int32_t kind, int32_t index)
{
    try {
        const int32_t b = Get_DIO_BA_Field(kind, index);
        if (b > 0) return fmt2(kind == 1 ? "DI-%d" : "DO-%d", b, 0);
        if (b == 0) return "N/A";
        return "---";
    } catch (...) {
        return "---";
    }
}

// ---------------- duplicate checks ----------------
std::string C_DIO_DS::Dup_Header() const
{
    std::string h = IniCfg::Get_Msg("ALL", 87, "The following items are duplicated!");
    if (pDevice && pDevice->DevInf.Is_Kip_Family()) h = "Axis[" + std::to_string(nAXID) + "] " + h;
    return h;
}

bool C_DIO_DS::Check_Value_Duplicate(bool di, int32_t index, int32_t value, bool& found, std::vector<std::string>& lines)
{
    try {
        lines.clear();
        found = false;
        const uint32_t code = uint32_t(value) & 0xFFu;
        if (code == 0) return true;   // no function, nothing to clash with
        const std::vector<int32_t>& values = di ? pDI_Value : pDO_Value;
        const int32_t size = di ? nDI_Size : nDO_Size;
        for (int32_t i = 0; i < size; ++i) {
            // at(): the sizes are public and an owner may have put them out of step.
            if (i == index || (uint32_t(values.at(size_t(i))) & 0xFFu) != code) continue;
            if (!found) lines.push_back(Dup_Header());
            found = true;
            lines.push_back(fmt2(di ? "    DI[%d] VS DI[%d]" : "    DO[%d] VS DO[%d]", int(int64_t(index) + 1), i + 1));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool C_DIO_DS::Check_DI_Value_Duplicate(int32_t index, int32_t value, bool& found, std::vector<std::string>& lines)
{
    return Check_Value_Duplicate(true, index, value, found, lines);
}

bool C_DIO_DS::Check_DO_Value_Duplicate(int32_t index, int32_t value, bool& found, std::vector<std::string>& lines)
{
    return Check_Value_Duplicate(false, index, value, found, lines);
}

bool C_DIO_DS::Check_Phy_Duplicate(bool di, int32_t axis, int32_t index, int32_t value, bool& found,
                                   std::vector<std::string>& lines)
{
    try {
        lines.clear();
        found = false;
        const uint32_t p = uint32_t(value) & 0xFFFF0000u;
        const std::vector<int32_t>& values = di ? pDI_Value : pDO_Value;
        const int32_t size = di ? nDI_Size : nDO_Size;
        for (int32_t i = 0; i < size; ++i) {
            if (i == index && nAXID == axis) continue;   // the item being changed
            const uint32_t q = uint32_t(values.at(size_t(i))) & 0xFFFF0000u;
            if (q == 0 || q != p) continue;
            found = true;
            lines.push_back(fmt4(di ? "    Axis[%02d]-DI[%d] VS Axis[%02d]-DI[%d]" : "    Axis[%02d]-DO[%d] VS Axis[%02d]-DO[%d]",
                                 axis, int(int64_t(index) + 1), nAXID, i + 1));
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool C_DIO_DS::Check_Phy_DI_Value_Duplicate(int32_t axis, int32_t index, int32_t value, bool& found,
                                            std::vector<std::string>& lines)
{
    return Check_Phy_Duplicate(true, axis, index, value, found, lines);
}

bool C_DIO_DS::Check_Phy_DO_Value_Duplicate(int32_t axis, int32_t index, int32_t value, bool& found,
                                            std::vector<std::string>& lines)
{
    return Check_Phy_Duplicate(false, axis, index, value, found, lines);
}

// ---------------- control-mode name ----------------
std::string C_DIO_DS::Get_ContrlMode_Name()
{
    // Modes 0-10 exist on every drive; 11-15 only after the first generation.
    static const char* const names[16] = {"Pt Mode",   "Pr Mode",      "S  Mode",      "T  Mode",
                                          "Sz Mode",   "Tz Mode",      "Pt/S Mode",    "Pt/T Mode",
                                          "Pr/S Mode", "Pr/T Mode",    "S/T Mode",     "CANopen Mode",
                                          "",          "Pt/Pr Mode",   "Pt/Pr/S Mode", "Pt/Pr/T Mode"};
    try {
        if (!pDevice) raise("The device is null!");
        int32_t mode = 0;
        int32_t last = 15;
        if (pDevice->DevInf.Is_Not_Gen1()) {
            mode = nP101 & 0xFF;
        } else {
            // First-generation drives pack the mode into the decimal digits; the
            // remainder keeps the value's sign, so a negative setting has no name.
            mode = nP101 % 100;
            last = 10;
        }
        if (mode < 0 || mode > last) return "";
        return names[mode];
    } catch (const std::exception& e) {
        Fail(e.what());
        return "";
    }
}
