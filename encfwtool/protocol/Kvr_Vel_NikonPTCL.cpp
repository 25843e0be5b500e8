#include "protocol/Kvr_Vel_NikonPTCL.h"

#include "protocol/Nikon_Commands.h"
#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
using encfw::Code_Role;
namespace nk = encfw::nikon;

namespace {
constexpr int kIdleBudget = 1500, kIdlePause = 5;
constexpr int T_EXTRA = 0xFE86;
// The newer protocol's command words used here.
constexpr int kPosition = 0x25, kCounterReset = 0x80, kDword = 0x83, kSetting = 0x8E, kCounter = 0x8F,
              kMemoryWrite = 0xB0, kMemoryRead = 0xC0;

// index := i, command := c, then a pause.
int index_command(const Link& l, int i, int c, int after)
{
    if (!l.wr(T_INDEX, i)) return 0;
    if (!l.wr(T_COMMAND, c)) return 0;
    pause(after);
    return 1;
}

// A counter: `times` sendings of (index n, command 0x8F, pause), then 2 registers at
// 0xFE2E as 32 bits and 10 ms.
int read_counter(const Link& l, int n, int times, int after, int32_t* value)
{
    for (int t = 0; t < times; ++t)
        if (!index_command(l, n, kCounter, after)) return 0;
    int32_t w[2] = {};
    if (!l.rd(T_RESULT_HI, 2, w)) return 0;
    pause(10);
    if (value) *value = dword(w);
    return 1;
}

// Eight words of memory from `first` with command 0xC0; none of the steps tested.
void read_memory_8(const Link& l, int first, int resultCount, int32_t* values)
{
    for (int i = 0; i < 8; ++i) {
        int32_t e[2] = {}, r[4] = {};
        l.wr(T_INDEX, first + i);
        l.wr(T_COMMAND, kMemoryRead);
        pause(8);
        l.rd(T_RESULT_HI, 2, e);
        pause(5);
        l.rd(T_RESULT, resultCount, r);
        values[i] = r[0] & 0xFFFF;
    }
}
} // namespace

Kvr_Vel_NikonPTCL::Kvr_Vel_NikonPTCL() : Kvr_Tav_Link_Model(false) {}
Kvr_Vel_NikonPTCL::Kvr_Vel_NikonPTCL(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Vel_NikonPTCL::~Kvr_Vel_NikonPTCL() = default;

int Kvr_Vel_NikonPTCL::Read_Encoder_Block_2200(int32_t* values)
{
    if (!values) return 0;
    for (int i = 0; i < 128; ++i) {
        if (!index_command(link_, 0x2200 | i, kMemoryRead, 8)) return 0;
        int32_t e[4] = {}, r[4] = {};
        if (!link_.rd(T_RESULT_HI, 4, e)) return 0;
        if (!link_.rd(T_RESULT, 4, r)) return 0;
        values[i] = r[0];
    }
    return 1;
}
int Kvr_Vel_NikonPTCL::Is_Supported() { return 1; }

// ---------------- the drive link and parameters ----------------

// ---------------- encoder words, barcodes and the sine table ----------------
// The encoder's memory needs no enable step.
int Kvr_Vel_NikonPTCL::Enable_Memory_Write() { return 1; }
int Kvr_Vel_NikonPTCL::Disable_Memory_Write()
{
    if (!link_.request(0, 0, nk::kDisableWrite, 3, 3, 6)) return 0;
    return Wait_Tunnel_Idle();
}
int Kvr_Vel_NikonPTCL::Read_Barcode_B(std::wstring* text) { return nk::read_barcode(*this, 13, text); }
int Kvr_Vel_NikonPTCL::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 13, text, Barcode_Enable::None); }
int Kvr_Vel_NikonPTCL::Read_Barcode_A(std::wstring* text) { return nk::read_barcode(*this, 2, text); }
int Kvr_Vel_NikonPTCL::Write_Barcode_A(std::wstring text) { return write_barcode(*this, 2, text, Barcode_Enable::None); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Word(int address, uint16_t* value) { return nk::read_word(link_, address, value); }
int Kvr_Vel_NikonPTCL::Write_Encoder_Word(int address, int value) { return nk::write_word(link_, *this, address, value); }
int Kvr_Vel_NikonPTCL::Clear_Table() { return nk::clear_table(*this); }
int Kvr_Vel_NikonPTCL::Write_Table(const int32_t* values) { return nk::write_table(*this, values); }
int Kvr_Vel_NikonPTCL::Read_Table(int32_t* values) { return nk::read_table(*this, values); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Id(int32_t* value) { return nk::read_encoder_id(link_, value); }

// ---------------- settings, memory and counters (the newer protocol's words) ----------------
int Kvr_Vel_NikonPTCL::Set_Encoder_Setting_FE(int value)
{
    if (!index_command(link_, value * 256 + 0xFE, kSetting, 5)) return 0;
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!link_.rd(T_ACK, 2, w)) return 0;
    return w[0] == 0 ? 1 : 0;
}
int Kvr_Vel_NikonPTCL::Set_Encoder_Setting_FA(int value) { return index_command(link_, value * 256 + 0xFA, kSetting, 8); }
int Kvr_Vel_NikonPTCL::Set_Encoder_Setting_FE_Zero() { return index_command(link_, 0x00FE, kSetting, 8); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Memory_8(int32_t* values, int firstAddress)
{
    if (!values) return 0;
    read_memory_8(link_, firstAddress, 4, values);
    return 1;
}
int Kvr_Vel_NikonPTCL::Read_Encoder_Memory_8_Short(int32_t* values, int firstAddress)
{
    if (!values) return 0;
    read_memory_8(link_, firstAddress, 2, values);
    return 1;
}
int Kvr_Vel_NikonPTCL::Read_Encoder_Memory_2280(int32_t* values)
{
    if (!values) return 0;
    for (int i = 0; i < 8; ++i) {
        if (!index_command(link_, 0x2280 + i, kMemoryRead, 8)) return 0;
        int32_t e[4] = {}, r[4] = {};
        if (!link_.rd(T_RESULT_HI, 4, e)) return 0;
        if (!link_.rd(T_RESULT, 4, r)) return 0;
        values[i] = r[0];
    }
    return 1;
}
int Kvr_Vel_NikonPTCL::Read_Encoder_Memory_044C(int32_t* value)
{
    if (!index_command(link_, 0x044C, kMemoryRead, 8)) return 0;
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!link_.rd(T_RESULT, 2, w)) return 0;
    pause(3);
    if (value) *value = w[0];
    return 1;
}
int Kvr_Vel_NikonPTCL::Read_Temperature_Correction(int32_t* value)
{
    if (!link_.wr(T_INDEX, 0x244C)) return 0;
    pause(3);
    if (!link_.wr(T_COMMAND, kMemoryRead)) return 0;
    pause(8);
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t r[4] = {};
    if (!link_.rd(T_RESULT, 4, r)) return 0;
    pause(3);
    if (value) *value = r[0];
    return 1;
}
int Kvr_Vel_NikonPTCL::Reset_Temperature_Correction() { return 0; }
int Kvr_Vel_NikonPTCL::Reset_Encoder_Counter_1() { return index_command(link_, 1, kCounterReset, 5); }
int Kvr_Vel_NikonPTCL::Reset_Encoder_Counter_2() { return index_command(link_, 2, kCounterReset, kNone); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 0, 3, 10, value); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 1, 3, 10, value); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Counter_2(int32_t* value) { return read_counter(link_, 2, 1, 5, value); }
int Kvr_Vel_NikonPTCL::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 3, 1, 5, value); }

int Kvr_Vel_NikonPTCL::Write_Encoder_Dword(int32_t value)
{
    const uint32_t v = uint32_t(value);
    if (!link_.request(int((v >> 8) & 0xFFFF), int(v & 0xFF), kDword, 3, 3, 8)) return 0;
    return Wait_Encoder_Ready(500);
}

int Kvr_Vel_NikonPTCL::Calibrate_Temperature(uint8_t* step)
{
    if (!link_.has(Code_Role::Calibration_Keys, 2) || !link_.has(Code_Role::Correction_Reset_Key)) return 0;
    uint8_t spare = 0;
    uint8_t& st = step ? *step : spare;
    if (!link_.request(link_.code(Code_Role::Calibration_Keys, 0), link_.code(Code_Role::Calibration_Keys, 1),
                       kMemoryWrite))
        return 0;
    pause(5);
    if (!Wait_Encoder_Ready(5000)) {
        st = 6;
        return 0;
    }
    st = 1;
    if (!link_.wr(T_INDEX, 0x244C)) st = 3;
    if (!link_.wr(T_COMMAND, kMemoryRead)) st = 3;
    pause(5);
    if (!Wait_Tunnel_Idle()) st = 3;
    int32_t r[4] = {};
    if (!link_.rd(T_RESULT, 4, r)) {
        st = 3;
        r[0] = 0;
    }
    if ((r[0] & 0xFFFF) >= 256) {
        if (!link_.wr(T_INDEX, link_.code(Code_Role::Correction_Reset_Key))) st = 3;
        if (!link_.wr(T_COMMAND, kSetting)) st = 3;
        pause(5);
        if (!Wait_Encoder_Ready(4000)) {
            st = 6;
            return 0;
        }
        st = 4;
    }
    pause(50);
    return 1;
}

int Kvr_Vel_NikonPTCL::Wait_Tunnel_Idle() { return nk::wait_idle(link_, kIdleBudget, kIdlePause); }
int Kvr_Vel_NikonPTCL::Wait_Encoder_Ready(int budgetMs) { return nk::wait_ready(link_, budgetMs); }

// ---------------- positions ----------------
int Kvr_Vel_NikonPTCL::Read_Encoder_Position(int32_t* value)
{
    if (!link_.wr(T_COMMAND, kPosition)) return 0;
    pause(10);
    int32_t a[2] = {}, b[2] = {};
    if (!link_.rd(T_RESULT, 2, a) || !link_.rd(T_RESULT_HI, 2, b)) return 0;
    if (value) *value = (a[0] & 0xFF) * 65536 + (b[0] & 0xFFFF);
    return 1;
}
int Kvr_Vel_NikonPTCL::Read_Encoder_Position_B(int32_t* value)
{
    if (!link_.wr(T_COMMAND, kPosition)) return 0;
    pause(20);
    int32_t a[2] = {}, x[2] = {};
    if (!link_.rd(T_RESULT, 2, a) || !link_.rd(T_EXTRA, 2, x)) return 0;
    if (value) *value = (x[0] & 0xFF) * 256 + (a[0] & 0xFFFF) / 256;
    return 1;
}
int Kvr_Vel_NikonPTCL::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!link_.wr(T_COMMAND, kPosition)) return 0;
    pause(10);
    int32_t a[2] = {}, b[2] = {}, x[2] = {};
    if (!link_.rd(T_RESULT, 2, a) || !link_.rd(T_RESULT_HI, 2, b) || !link_.rd(T_EXTRA, 2, x)) return 0;
    if (valueA) *valueA = (a[0] & 0xFF) * 65536 + (b[0] & 0xFFFF);
    if (valueB) *valueB = (x[0] & 0xFF) * 256 + (a[0] & 0xFFFF) / 256;
    return 1;
}

int Kvr_Vel_NikonPTCL::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 168, 41, first, second, count);
}

// ---------------- the Nikon encoder's own operations ----------------
int Kvr_Vel_NikonPTCL::Send_Tunnel_Command_0D() { return nk::send_tunnel_command_0d(link_); }
int Kvr_Vel_NikonPTCL::Run_Drive_Function() { return nk::run_drive_function(link_); }
int Kvr_Vel_NikonPTCL::Set_Register234_Bit7() { return nk::set_register234_bit7(link_); }
void Kvr_Vel_NikonPTCL::Fit_Polynomial(int count, const double* x, const double* y, int degree, double* coefficients)
{
    nk::fit_polynomial(count, x, y, degree, coefficients);
}
