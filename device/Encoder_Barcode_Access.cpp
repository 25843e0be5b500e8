#include "device/Encoder_Barcode_Access.h"

#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Clock.h"
#include "platform/Guarded.h"

#include <cstring>

namespace {

platform::Guarded<Encoder_Barcode_Hooks> g_hooks;

Encoder_Barcode_Hooks current() { return g_hooks.get(); }

// The encoder window within hidden group 2.
constexpr int kH2 = -2;
constexpr int kOp1 = 18;       // H2.018: address, or the data word of a Vel-type write
constexpr int kOp2 = 19;       // H2.019: data word, or the address of a Vel-type write
constexpr int kCmd = 20;       // H2.020: writing it starts the operation
constexpr int kStatus = 21;    // H2.021: 0 done, 0xFFFF busy, else an error
constexpr int kResult1 = 22;   // H2.022
constexpr int kResult2 = 23;   // H2.023

constexpr int32_t kBusy = 0xFFFF;
constexpr int32_t kErrorStatus = 3;
constexpr uint32_t kReadyLimitMs = 2000;
constexpr int kScmdAddress = 101;

// Encoder commands.
constexpr int32_t kCmdScmd = 8;
constexpr int32_t kCmdTavWrite = 9;
constexpr int32_t kCmdRead = 10;
constexpr int32_t kCmdNikonSelect = 13;
constexpr int32_t kCmdNikonWrite = 14;
constexpr int32_t kCmdVelUnlock = 0x85;
constexpr int32_t kCmdVelWrite = 0x90;
constexpr int32_t kCmdCompany = 0x99;

const char* const kReadFail = "Bar Code Can't Read !!!";
const char* const kWriteFail = "Bar Code Can't Write !!!";
const char* const kVelWriteFail = "Write BarCode Error, please re-download!";
const char* const kValidationFail = "Barcode validation error, please re-download!";

// A failure whose text is empty still says that something failed.
bool fail(const std::string& text)
{
    ErrMsg::Last_Err_Text = text.empty() ? std::string("UNKE") : text;
    return false;
}
// D: the device's last error text; L: the link's text as the failed request left it.
bool fail_D(DEVICE_CMD* d) { return fail(d->Get_Last_Error()); }
bool fail_L() { return fail(ErrMsg::Last_Msg_Text.get_own()); }
bool fail_LD(DEVICE_CMD* d) { return fail(ErrMsg::Last_Msg_Text.get_own() + ":" + d->Get_Last_Error()); }

bool write_h2(DEVICE_CMD* d, int axis, int index, int32_t v) { return d->CMD_write_para(axis, kH2, index, v); }
bool read_h2(DEVICE_CMD* d, int axis, int index, int32_t& v) { return d->CMD_read_para(axis, kH2, index, v); }

// One operation of the window: the two operands, then the command that starts it.
bool operate(DEVICE_CMD* d, int axis, int32_t op1, int32_t op2, int32_t cmd)
{
    return write_h2(d, axis, kOp1, op1) && write_h2(d, axis, kOp2, op2) && write_h2(d, axis, kCmd, cmd);
}

// Opens the hidden groups and encoder access (code 1, and code 2 unless told not to).
bool open_access(DEVICE_CMD* d, int axis, bool second_code = true)
{
    const Encoder_Reg_Codes c = DEVICE_CMD_Settings::Encoder_Codes();
    if (!d->CMD_enable_hidden_par(axis)) return false;
    if (!d->CMD_write_para(axis, 2, 8, c.Access_1)) return false;
    return !second_code || d->CMD_write_para(axis, 2, 8, c.Access_2);
}

// The barcode padded with zero bytes to `size`.
std::vector<uint8_t> padded(const char* data, int length, int size)
{
    std::vector<uint8_t> bytes(size_t(size), 0);
    if (data && length > 0) std::memcpy(bytes.data(), data, size_t(length));
    return bytes;
}

} // namespace

Encoder_Barcode_Hooks Set_Encoder_Barcode_Hooks(Encoder_Barcode_Hooks hooks) { return g_hooks.exchange(std::move(hooks)); }

// ---------------- byte packing ----------------
std::vector<uint16_t> barcode_bytes::To_Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> words((bytes.size() + 1) / 2, 0);
    for (size_t k = 0; k < words.size(); ++k) {
        const uint16_t lo = 2 * k + 1 < bytes.size() ? bytes[2 * k + 1] : 0;
        words[k] = uint16_t(uint16_t(bytes[2 * k]) << 8 | lo);
    }
    return words;
}

void barcode_bytes::From_Word(uint16_t w, char* out)
{
    out[0] = char(uint8_t(w >> 8));
    out[1] = char(uint8_t(w));
}

void barcode_bytes::From_Monitor_Value(int32_t v, char* out)
{
    const uint32_t u = uint32_t(v);
    From_Word(uint16_t(u & 0xFFFF), out);
    From_Word(uint16_t(u >> 16), out + 2);
}

int32_t barcode_bytes::To_Monitor_Value(const uint8_t* b)
{
    const uint32_t lo = uint32_t(b[0]) << 8 | b[1];
    const uint32_t hi = uint32_t(b[2]) << 8 | b[3];
    return int32_t(hi << 16 | lo);
}

// ---------------- steps ----------------
bool Wait_Encoder_Ready(DEVICE_CMD* d, int axis, int32_t& status)
{
    const uint32_t start = platform::tick_count();
    do {
        platform::sleep_ms(2);
        int32_t v = 0;
        if (!d->CMD_read_para_N(axis, kH2, kStatus, 1, &v)) return fail_L();
        status = v == 0 ? 0 : (v == kBusy ? kBusy : kErrorStatus);
    } while (status == kBusy && platform::tick_count() - start < kReadyLimitMs);
    return true;
}

bool Set_Encoder_S_CMD(DEVICE_CMD* d, int axis)
{
    if (!operate(d, axis, kScmdAddress, DEVICE_CMD_Settings::Encoder_Codes().SCMD_Unlock, kCmdScmd)) return false;
    platform::sleep_ms(3);
    return true;
}

bool Read_Encoder_Company_By_Window(DEVICE_CMD* d, int axis, int32_t& company)
{
    company = enc_company::Tav;
    // Without encoder communication the drive's encoder is taken for a Tav-type one.
    if (!d->DevInf.Is_Support_Encoder_Comm()) return true;
    int32_t status = 0, id = 0;
    const bool ok = open_access(d, axis) && Wait_Encoder_Ready(d, axis, status) && status != kBusy &&
                    operate(d, axis, 0, 0, kCmdCompany) && (platform::sleep_ms(2), read_h2(d, axis, kResult1, id));
    if (!ok) {
        company = enc_company::Tav;
        return false;
    }
    company = id == 0x2222 ? enc_company::Nikon : enc_company::Tav;
    return true;
}

bool Read_Encoder_Company_By_Monitor(DEVICE_CMD* d, int axis, int32_t& company)
{
    int32_t v = 0;
    if (!d->CMD_read_monitor_data(axis, -164, v)) return fail_D(d);
    switch (v) {
    case 2: case 4: company = enc_company::Tav; break;
    case 3: company = enc_company::Nikon; break;
    default: company = enc_company::Vel; break;   // 0, 1 and anything unknown
    }
    return true;
}

bool Read_Barcode_By_Window(DEVICE_CMD* d, int axis, char* buffer)
{
    if (!open_access(d, axis)) return fail_D(d);
    for (int i = 0; i < 10; ++i) {
        if (!write_h2(d, axis, kOp1, 10 + i) || !write_h2(d, axis, kCmd, kCmdRead)) return fail_D(d);
        int32_t status = 0, w = 0;
        if (!read_h2(d, axis, kStatus, status)) return fail_D(d);
        if (status != 0) return fail(kReadFail);
        if (!read_h2(d, axis, kResult1, w)) return fail_L();
        barcode_bytes::From_Word(uint16_t(w), buffer + 2 * i);
    }
    return true;
}

bool Read_Barcode_Nikon_By_Window(DEVICE_CMD* d, int axis, char* buffer)
{
    const Encoder_Reg_Codes c = DEVICE_CMD_Settings::Encoder_Codes();
    if (!d->CMD_enable_hidden_par(axis)) return fail_D(d);
    if (!d->CMD_write_para(axis, 2, 8, c.Access_1) || !d->CMD_write_para(axis, 2, 8, c.Access_2)) return fail_L();
    for (int i = 0; i < 11; ++i) {
        int32_t status = 0;
        if (!Wait_Encoder_Ready(d, axis, status)) return false;
        if (status == kBusy) return fail("Encoder busy!");
        if (status == kErrorStatus) return fail("Encoder error!");
        if (!operate(d, axis, 13 + i, 0, kCmdNikonSelect)) return fail_L();
        platform::sleep_ms(2);
        if (!operate(d, axis, 13 + i, 0, kCmdNikonSelect)) return fail_L();
        int32_t w = 0;
        if (!read_h2(d, axis, kResult2, w)) return fail_L();
        barcode_bytes::From_Word(uint16_t(w), buffer + 2 * i);
    }
    return true;
}

bool Read_Barcode_By_Monitor(DEVICE_CMD* d, int axis, char* buffer)
{
    for (int i = 0; i < 6; ++i) {
        if (!d->CMD_write_para(axis, 0, 45, -137 - i)) return fail_D(d);
        int32_t v = 0;
        if (!d->CMD_read_para(axis, 0, 44, v)) return fail_L();
        barcode_bytes::From_Monitor_Value(v, buffer + 4 * i);
    }
    return true;
}

// ---------------- public reads ----------------
bool Read_Encoder_Company(DEVICE_CMD* d, int axis, int32_t& company)
{
    if (auto fn = current().read_company) return fn(d, axis, company);
    // A failure below reports its own text or none; none must not show an older one.
    ErrMsg::Last_Err_Text = "";
    DEV_INF inf;
    if (!d->CMD_Read_DEV_INF(axis, inf)) return fail("Read Device ID failed!");
    const bool ok = inf.Is_Gen2() ? Read_Encoder_Company_By_Window(d, axis, company)
                                  : Read_Encoder_Company_By_Monitor(d, axis, company);
    if (!ok) return fail(ErrMsg::Last_Err_Text.get_own());
    return true;
}

bool Read_Motor_Barcode(DEVICE_CMD* d, int axis, int32_t& company, char* buffer)
{
    if (auto fn = current().read_barcode) return fn(d, axis, company, buffer);
    int32_t code = enc_company::None;
    if (!Read_Encoder_Company(d, axis, code)) return fail("unable to read Encoder Company!");
    company = code;
    if (!d->DevInf.Is_Gen2()) return Read_Barcode_By_Monitor(d, axis, buffer);
    if (code == enc_company::Nikon) {
        if (!write_h2(d, axis, kCmd, kCmdNikonSelect)) return fail_D(d);
        return Read_Barcode_Nikon_By_Window(d, axis, buffer);
    }
    return Read_Barcode_By_Window(d, axis, buffer);
}

bool Get_Encoder_Company_Name(int32_t company, std::string& name)
{
    if (auto fn = current().company_name) return fn(company, name);
    switch (company) {
    case enc_company::None: name = "NONE"; break;
    case enc_company::Tav: name = "ENC_NORVIK_TAV"; break;
    case enc_company::Vel: name = "ENC_NORVIK_VEL"; break;
    case enc_company::Nikon: name = "ENC_NIKON"; break;
    default: name = "unknown"; break;
    }
    return true;
}

int Get_Barcode_Max_Size(int32_t company)
{
    switch (company) {
    case enc_company::Tav: return 18;
    case enc_company::Vel: return 20;
    case enc_company::Nikon: return 22;
    default: return 0;
    }
}

// ---------------- writers ----------------
bool Write_Barcode_Tav(DEVICE_CMD* d, int axis, const char* data, int interval_ms, bool, int length)
{
    constexpr int kSize = 18;
    if (length > kSize) return fail("Exceed max size");
    const std::vector<uint16_t> words = barcode_bytes::To_Words(padded(data, length, kSize));
    if (!open_access(d, axis)) return fail_D(d);
    if (!Set_Encoder_S_CMD(d, axis)) return fail("Write S_CMD failed!");
    const bool check = d->FW_MOTOR_BARCODE_RULE_TYPE == 3;
    bool marked = false;
    for (size_t k = 0; k < words.size(); ++k) {
        const int32_t w = words[k];
        if (!operate(d, axis, 10 + int(k), w, kCmdTavWrite)) return fail_L();
        platform::sleep_ms(3);
        int32_t status = 0;
        if (!read_h2(d, axis, kStatus, status)) return fail_LD(d);
        if (status != 0) return fail(std::string(kWriteFail) + ":" + d->Get_Last_Error());
        if (check) {
            int32_t back = 0;
            if (!write_h2(d, axis, kCmd, kCmdRead) || !read_h2(d, axis, kResult1, back)) return fail_D(d);
            if (back != w) marked = true;
        }
        if (interval_ms > 0) platform::sleep_ms(uint32_t(interval_ms));
    }
    if (marked) return fail(kValidationFail);
    return true;
}

bool Write_Barcode_Nikon(DEVICE_CMD* d, int axis, const char* data, int length)
{
    constexpr int kSize = 22;
    if (length > kSize) return fail("Exceed max size");
    const std::vector<uint16_t> words = barcode_bytes::To_Words(padded(data, length, kSize));
    if (!open_access(d, axis)) return fail_D(d);
    if (!Set_Encoder_S_CMD(d, axis)) return fail("Write S_CMD failed!");
    const bool check = d->FW_MOTOR_BARCODE_RULE_TYPE == 3;
    bool marked = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const int32_t w = words[i];
        const int32_t addr = 13 + int32_t(i);
        if (!operate(d, axis, addr, w, kCmdNikonWrite)) return fail_L();
        platform::sleep_ms(100);
        if (!check) continue;
        for (int twice = 0; twice < 2; ++twice) {
            if (!operate(d, axis, addr, 0, kCmdNikonSelect)) return fail_L();
            platform::sleep_ms(1);
        }
        int32_t back = 0;
        if (!read_h2(d, axis, kResult2, back)) return fail_LD(d);
        if (back != w) marked = true;
    }
    if (marked) return fail(kValidationFail);
    return true;
}

bool Write_Barcode_Vel(DEVICE_CMD* d, int axis, const char* data, bool, int length)
{
    constexpr int kSize = 20;
    if (length > kSize) return fail("Exceed max size");
    const std::vector<uint16_t> words = barcode_bytes::To_Words(padded(data, length, kSize));
    const Encoder_Reg_Codes c = DEVICE_CMD_Settings::Encoder_Codes();
    // This encoder takes its barcode with encoder-access code 1 alone.
    if (!open_access(d, axis, false)) return fail_D(d);
    if (!operate(d, axis, 0, c.SCMD_Unlock, kCmdVelUnlock)) return fail_D(d);
    platform::sleep_ms(1);
    int32_t status = 0, ack = 0;
    if (!read_h2(d, axis, kStatus, status)) return fail_D(d);
    if (status != 0) return fail(kVelWriteFail);
    if (!read_h2(d, axis, kResult2, ack)) return fail_D(d);
    if ((uint32_t(ack) & c.Unlock_Ack_Mask) != c.Unlock_Ack_Mask) return fail(kVelWriteFail);
    bool marked = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const int32_t w = words[i];
        const int32_t addr = 10 + int32_t(i);
        if (!operate(d, axis, w, addr, kCmdVelWrite)) return fail_D(d);
        platform::sleep_ms(3);
        int32_t echo_addr = 0, echo_word = 0;
        if (!read_h2(d, axis, kStatus, status)) return fail_L();
        if ((status & 0xFFFF) != 0) return fail(kVelWriteFail);
        if (!read_h2(d, axis, kResult1, echo_addr) || !read_h2(d, axis, kResult2, echo_word)) return fail_L();
        if ((echo_word & 0xFFFF) != w || (echo_addr & 0xFF) != addr) marked = true;
        platform::sleep_ms(50);
    }
    if (marked) return fail(kValidationFail);
    return true;
}
