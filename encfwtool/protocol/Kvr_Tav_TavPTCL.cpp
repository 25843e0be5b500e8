#include "protocol/Kvr_Tav_TavPTCL.h"

#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kSpecialPauses[4] = {5, 5, 5, 8};
} // namespace

Kvr_Tav_TavPTCL::Kvr_Tav_TavPTCL() : Kvr_Tav_Link_Model(true) {}
Kvr_Tav_TavPTCL::Kvr_Tav_TavPTCL(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(true) { link_.codes = codes; }
Kvr_Tav_TavPTCL::~Kvr_Tav_TavPTCL() = default;

int Kvr_Tav_TavPTCL::Read_Encoder_Block_2200(int32_t* values) { return read_block_2200(link_, *this, 128, false, values); }
int Kvr_Tav_TavPTCL::Is_Supported() { return 1; }

// ---------------- the drive link and parameters ----------------
int Kvr_Tav_TavPTCL::Send_Special_Command() { return link_.special_command(true, kSpecialPauses); }

// ---------------- encoder commands ----------------
int Kvr_Tav_TavPTCL::Enable_Memory_Write() { return enable_memory_write(link_, 3, 3, 8); }
int Kvr_Tav_TavPTCL::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 90, kNone, kNone, text); }
int Kvr_Tav_TavPTCL::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, false, -1, values); }
int Kvr_Tav_TavPTCL::Calibrate_Temperature(uint8_t* step) { return calibrate_tav(link_, *this, step); }
int Kvr_Tav_TavPTCL::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 29, 3, 2, 2, 8, value); }
int Kvr_Tav_TavPTCL::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 30, 3, kNone, kNone, 10, value); }
int Kvr_Tav_TavPTCL::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 32, 1, kNone, kNone, 8, value); }
int Kvr_Tav_TavPTCL::Read_Encoder_Position_B(int32_t* value) { return read_position_b_polled(link_, 1, value); }
int Kvr_Tav_TavPTCL::Write_Table(const int32_t*) { return 1; }
int Kvr_Tav_TavPTCL::Reset_Encoder_Counter_2()
{
    if (!store(link_, *this, 800, 0)) return 0;
    return 1;
}
int Kvr_Tav_TavPTCL::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 69, 16, first, second, count);
}
int Kvr_Tav_TavPTCL::Read_Scope_Values(int32_t* values, int32_t* count)
{
    return read_scope_values(link_, 69, 16, values, count);
}
