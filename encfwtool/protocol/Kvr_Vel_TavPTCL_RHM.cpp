#include "protocol/Kvr_Vel_TavPTCL_RHM.h"

#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kSpecialPauses[4] = {3, 3, 3, 3};
constexpr int kTableWords = 64;

} // namespace

Kvr_Vel_TavPTCL_RHM::Kvr_Vel_TavPTCL_RHM() : Kvr_Tav_Link_Model(false) {}
Kvr_Vel_TavPTCL_RHM::Kvr_Vel_TavPTCL_RHM(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Vel_TavPTCL_RHM::~Kvr_Vel_TavPTCL_RHM() = default;

int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Block_2200(int32_t* values) { return read_block_2200(link_, *this, 128, true, values); }
int Kvr_Vel_TavPTCL_RHM::Start_Scope(int, int, int, int* error, int)
{
    if (!Set_Drive_Scope(int32_t(0xB35C0001u), 0x00331000)) {
        if (error) *error = 24;
        return 0;
    }
    if (!Start_Drive_Scope(3)) {
        if (error) *error = 25;
        return 0;
    }
    return 1;
}

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_TavPTCL_RHM::Send_Special_Command() { return link_.special_command(false, kSpecialPauses); }

// ---------------- encoder commands ----------------
// Sends nothing.
int Kvr_Vel_TavPTCL_RHM::Write_Barcode_A(std::wstring) { return 1; }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, false, 1, values); }
int Kvr_Vel_TavPTCL_RHM::Reset_Encoder_Counter_1() { return link_.request(0xE9, 7, 8); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 29, 3, 2, 2, 8, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 30, 3, kNone, kNone, 10, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 32, 1, kNone, kNone, 8, value); }
// The page-0x10 table: blanked once, without retries.
int Kvr_Vel_TavPTCL_RHM::Clear_Table()
{
    if (!link_.request(0x46, 0x10, 8, 2, 2, 8)) return 0;
    if (!Enable_Memory_Write()) return 0;
    if (!link_.request(0, 0xFFFF, 11, 1, 1, 10)) return 0;
    if (!Wait_Tunnel_Idle()) return 0;
    pause(10);
    return 1;
}
// Each value goes out as 32 bits to the index register (low word first), with the write
// enable renewed before every word (values: 64).
int Kvr_Vel_TavPTCL_RHM::Write_Table(const int32_t* values)
{
    if (!values) return 0;
    if (!link_.request(0x46, 0x10, 8, 2, 2, 8)) return 0;
    for (int j = 0; j < kTableWords; ++j) {
        Enable_Memory_Write();   // not tested
        if (!link_.wr(T_DATA, j)) return 0;
        pause(1);
        uint8_t station = 0;
        link_.m().GetStation(station);
        if (!link_.m().WriteLongTo(station, T_INDEX, values[j])) return 0;
        pause(1);
        if (!link_.wr(T_COMMAND, 11)) return 0;
        pause(10);
        if (!Wait_Tunnel_Idle()) return 0;
    }
    return 1;
}
// The table's words as signed 16-bit numbers (values: 64).
int Kvr_Vel_TavPTCL_RHM::Read_Table(int32_t* values)
{
    if (!values) return 0;
    if (!link_.request(0x46, 0x10, 8, 2, 2, 8)) return 0;
    for (int j = 0; j < kTableWords; ++j) {
        if (!link_.request(j, 0, 12, 1, 1, 10)) return 0;
        if (!Wait_Tunnel_Idle()) return 0;
        int32_t r[4] = {};
        if (!link_.rd(T_RESULT, 4, r)) return 0;
        values[j] = signed16(word12(r));
        pause(10);
    }
    return 1;
}
int Kvr_Vel_TavPTCL_RHM::Reset_Encoder_Counter_2() { return store(link_, *this, 10, 5000); }
int Kvr_Vel_TavPTCL_RHM::Read_Temperature_Correction(int32_t* value)
{
    // Value item 5 of page 0x24's selection: the low byte of the first register.
    if (!link_.request(0x46, 0x24, 8, 2, 2, 8)) return 0;
    if (!link_.request(0xE9, 5, 8, kNone, kNone, 8)) return 0;
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!link_.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = w[0] & 0xFF;
    pause(3);
    return 1;
}
