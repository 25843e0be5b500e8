#include "protocol/Kvr_Vel_OpenPTCL.h"

#include "protocol/Open_Commands.h"
#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
namespace op = encfw::open;

namespace {
constexpr int kPositionParameter = 0x06CC;
constexpr int kSpecialPauses[4] = {3, 3, 3, 0};
} // namespace

Kvr_Vel_OpenPTCL::Kvr_Vel_OpenPTCL() : Kvr_Tav_Link_Model(false) {}
Kvr_Vel_OpenPTCL::Kvr_Vel_OpenPTCL(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Vel_OpenPTCL::~Kvr_Vel_OpenPTCL() = default;

int Kvr_Vel_OpenPTCL::Read_Encoder_Revision(int32_t* revision) { return op::read_revision(link_, revision); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Block_2200(int32_t* values) { return op::read_block_2200(link_, *this, values); }
int Kvr_Vel_OpenPTCL::Is_Supported() { return 1; }

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_OpenPTCL::Send_Special_Command() { return link_.special_command(false, kSpecialPauses); }

// ---------------- encoder commands ----------------
int Kvr_Vel_OpenPTCL::Enable_Memory_Write() { return op::enable_memory_write(link_); }
int Kvr_Vel_OpenPTCL::Disable_Memory_Write() { return op::disable_memory_write(link_, *this); }
int Kvr_Vel_OpenPTCL::Write_Barcode_A(std::wstring) { return 1; }
int Kvr_Vel_OpenPTCL::Set_Encoder_Setting_FE(int value) { return op::setting_fe(link_, *this, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Memory_8(int32_t* values, int) { return op::read_memory_8(link_, values); }
int Kvr_Vel_OpenPTCL::Reset_Encoder_Counter_1() { return op::store(link_, *this, 0); }
int Kvr_Vel_OpenPTCL::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 7); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_2(int32_t* value) { return op::read_counter(link_, 2, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_3(int32_t* value) { return op::read_counter(link_, 3, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Position(int32_t* value) { return op::read_position(link_, kPositionParameter, value); }
int Kvr_Vel_OpenPTCL::Set_Encoder_Setting_FA(int value) { return op::setting_fa(link_, value); }
int Kvr_Vel_OpenPTCL::Write_Table(const int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL::Reset_Encoder_Counter_2() { return op::store(link_, *this, 5000); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Memory_044C(int32_t* value) { return op::read_bank_word_4c(link_, *this, 0x04, value); }
int Kvr_Vel_OpenPTCL::Read_Temperature_Correction(int32_t* value) { return op::read_bank_word_4c(link_, *this, 0x24, value); }
int Kvr_Vel_OpenPTCL::Write_Encoder_Dword(int32_t value) { return op::write_dword(link_, *this, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_0(int32_t* value) { return op::read_counter(link_, 0, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_1(int32_t* value) { return op::read_counter(link_, 1, value); }
// The correction read here is at most 255, so no reset step follows.
int Kvr_Vel_OpenPTCL::Calibrate_Temperature(uint8_t* step) { return op::calibrate(link_, *this, step); }
