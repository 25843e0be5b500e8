#include "protocol/Kvr_Vel_OpenPTCL_AM3.h"

#include "protocol/Open_Commands.h"
#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
namespace op = encfw::open;

namespace {
constexpr int kIdleBudget = 1000;
constexpr int kPositionParameter = 0x05F0;
constexpr int kSpecialPauses[4] = {3, 3, 3, 0};
} // namespace

Kvr_Vel_OpenPTCL_AM3::Kvr_Vel_OpenPTCL_AM3() : Kvr_Tav_Link_Model(false) {}
Kvr_Vel_OpenPTCL_AM3::Kvr_Vel_OpenPTCL_AM3(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Vel_OpenPTCL_AM3::~Kvr_Vel_OpenPTCL_AM3() = default;

int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Revision(int32_t* revision) { return op::read_revision(link_, revision); }
int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Block_2200(int32_t* values) { return op::read_block_2200(link_, *this, values); }
int Kvr_Vel_OpenPTCL_AM3::Is_Supported() { return 1; }

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_OpenPTCL_AM3::Send_Special_Command() { return link_.special_command(false, kSpecialPauses); }

// ---------------- encoder commands ----------------
int Kvr_Vel_OpenPTCL_AM3::Enable_Memory_Write() { return op::enable_memory_write(link_); }
int Kvr_Vel_OpenPTCL_AM3::Disable_Memory_Write() { return op::disable_memory_write(link_, *this); }
int Kvr_Vel_OpenPTCL_AM3::Write_Barcode_A(std::wstring) { return 1; }
int Kvr_Vel_OpenPTCL_AM3::Set_Encoder_Setting_FE(int value) { return op::setting_fe(link_, *this, value); }
int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Memory_8(int32_t* values, int) { return op::read_memory_8(link_, values); }
int Kvr_Vel_OpenPTCL_AM3::Reset_Encoder_Counter_1() { return op::store(link_, *this, 0); }
int Kvr_Vel_OpenPTCL_AM3::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 7); }
int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Counter_2(int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Counter_3(int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Position(int32_t* value) { return op::read_position(link_, kPositionParameter, value); }
int Kvr_Vel_OpenPTCL_AM3::Set_Encoder_Setting_FA(int value) { return op::setting_fa(link_, value); }
int Kvr_Vel_OpenPTCL_AM3::Write_Table(const int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL_AM3::Reset_Encoder_Counter_2() { return op::store(link_, *this, 5000); }
int Kvr_Vel_OpenPTCL_AM3::Read_Encoder_Memory_044C(int32_t* value) { return op::read_bank_word_4c(link_, *this, 0x04, value); }
int Kvr_Vel_OpenPTCL_AM3::Read_Temperature_Correction(int32_t* value) { return op::read_bank_word_4c(link_, *this, 0x24, value); }
int Kvr_Vel_OpenPTCL_AM3::Write_Encoder_Dword(int32_t value) { return op::write_dword(link_, *this, value); }

int Kvr_Vel_OpenPTCL_AM3::Accept_Own_1(int) { return 1; }
int Kvr_Vel_OpenPTCL_AM3::Accept_Own_2(int) { return 1; }
int Kvr_Vel_OpenPTCL_AM3::Wait_Tunnel_Idle() { return link_.wait_idle(kIdleBudget); }
int Kvr_Vel_OpenPTCL_AM3::Calibrate_Temperature(uint8_t* step) { return op::calibrate_vel_words(link_, *this, step); }
