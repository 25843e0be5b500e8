#include "protocol/Kvr_Vel_OpenPTCL.h"

#include "protocol/Open_Commands.h"
#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
namespace op = encfw::open;

namespace {
constexpr int kIdleBudget = 1500;
constexpr int kPositionParameter = 0x06CC;
constexpr int kSpecialPauses[4] = {3, 3, 3, 0};
} // namespace

Kvr_Vel_OpenPTCL::Kvr_Vel_OpenPTCL() : link_(false) {}
Kvr_Vel_OpenPTCL::Kvr_Vel_OpenPTCL(const encfw::Encoder_Codes& codes) : link_(false) { link_.codes = codes; }
Kvr_Vel_OpenPTCL::~Kvr_Vel_OpenPTCL() = default;

int Kvr_Vel_OpenPTCL::Read_Encoder_Revision(int32_t* revision) { return op::read_revision(link_, revision); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Block_2200(int32_t* values) { return op::read_block_2200(link_, *this, values); }
int Kvr_Vel_OpenPTCL::Is_Supported() { return 1; }

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_OpenPTCL::Select_Transport(int kind) { return link_.select_transport(kind); }
int Kvr_Vel_OpenPTCL::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return link_.connect(port, mode, baud, wrapped, 255);
}
int Kvr_Vel_OpenPTCL::Disconnect_Drive() { return link_.disconnect(); }
int Kvr_Vel_OpenPTCL::Read_Drive_Registers(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_OpenPTCL::Read_Drive_Registers_2(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_OpenPTCL::Send_Special_Command() { return link_.special_command(false, kSpecialPauses); }
int Kvr_Vel_OpenPTCL::Read_Station_Address(uint16_t* station) { return link_.read_station(station); }
int Kvr_Vel_OpenPTCL::Set_Station_Address(uint16_t station) { return link_.set_station(station); }
int Kvr_Vel_OpenPTCL::Read_Monitor_Byte(uint8_t* value) { return link_.monitor_byte(value); }
int Kvr_Vel_OpenPTCL::Read_Monitor_Word(uint16_t* value) { return link_.monitor_word(*this, value); }
int Kvr_Vel_OpenPTCL::Read_Drive_Version(uint16_t* version) { return link_.drive_version(version); }
int Kvr_Vel_OpenPTCL::Read_Monitor_Tenths(int32_t* value) { return link_.monitor_tenths(value); }
int Kvr_Vel_OpenPTCL::Set_Drive_Scope(int32_t a, int32_t b) { return link_.set_drive_scope(a, b); }
int Kvr_Vel_OpenPTCL::Start_Drive_Scope(int32_t value) { return link_.start_drive_scope(value); }
int Kvr_Vel_OpenPTCL::Stop_Drive_Scope() { return link_.stop_drive_scope(); }
int Kvr_Vel_OpenPTCL::Write_DI_State(int32_t value) { return link_.wr(P4_07, value); }
int Kvr_Vel_OpenPTCL::Write_DO_State(int32_t value) { return link_.wr(P4_06, value); }
int Kvr_Vel_OpenPTCL::Write_DI_Source(int32_t value) { return link_.wr(P3_06, value); }
int Kvr_Vel_OpenPTCL::Read_DO_Status(uint16_t* status) { return link_.read_do_status_once(status); }
int Kvr_Vel_OpenPTCL::Reset_Absolute_Position() { return link_.reset_absolute_position(); }
int Kvr_Vel_OpenPTCL::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    return link_.position_and_turn(p52, p51, status);
}
void Kvr_Vel_OpenPTCL::Convert_To_Multibyte(const std::wstring& text, char* buffer) { Link::convert_to_multibyte(text, buffer); }
int Kvr_Vel_OpenPTCL::Read_Alarm_Code(uint16_t* alarm) { return link_.alarm_code(alarm); }
int Kvr_Vel_OpenPTCL::Clear_Alarm() { return link_.wr(P0_01, 0); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Value(int32_t* value) { return link_.monitor_item32(-124, 10, true, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Temperature(int32_t* value) { return link_.monitor_item32(38, 6000, false, value); }
int Kvr_Vel_OpenPTCL::Set_Encoder_Setting_02() { return 0; }
int Kvr_Vel_OpenPTCL::Read_Monitor_Dword(int32_t* value) { return link_.monitor_dword(value); }
int Kvr_Vel_OpenPTCL::Write_Drive_Register(int reg, int value) { return link_.wr(reg, value); }
int Kvr_Vel_OpenPTCL::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(6);
    return 1;
}
int Kvr_Vel_OpenPTCL::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return link_.write_station_register32(station, reg, value);
}

// ---------------- encoder commands ----------------
int Kvr_Vel_OpenPTCL::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return read_tunnel_generation(link_, raw, generation);
}
int Kvr_Vel_OpenPTCL::Enable_Memory_Write() { return op::enable_memory_write(link_); }
int Kvr_Vel_OpenPTCL::Disable_Memory_Write() { return op::disable_memory_write(link_, *this); }
int Kvr_Vel_OpenPTCL::Read_Barcode_B(std::wstring* text) { return read_barcode(link_, 10, 0, kNone, kNone, text); }
int Kvr_Vel_OpenPTCL::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::None); }
int Kvr_Vel_OpenPTCL::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 0, kNone, kNone, text); }
int Kvr_Vel_OpenPTCL::Write_Barcode_A(std::wstring) { return 1; }
int Kvr_Vel_OpenPTCL::Write_Encoder_Table(const uint16_t* words) { return write_encoder_table(*this, words); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Word(int address, uint16_t* value) { return read_word(link_, address, value); }
int Kvr_Vel_OpenPTCL::Write_Encoder_Word(int address, int value) { return write_word(link_, *this, address, value, kNone, kNone, 4); }
int Kvr_Vel_OpenPTCL::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int Kvr_Vel_OpenPTCL::Set_Encoder_Setting_FE(int value) { return op::setting_fe(link_, *this, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Memory_8(int32_t* values, int) { return op::read_memory_8(link_, values); }
int Kvr_Vel_OpenPTCL::Reset_Encoder_Counter_1() { return op::store(link_, *this, 0); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Memory_8_Short(int32_t*, int) { return 1; }
int Kvr_Vel_OpenPTCL::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 7); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_2(int32_t* value) { return op::read_counter(link_, 2, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_3(int32_t* value) { return op::read_counter(link_, 3, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Position(int32_t* value) { return op::read_position(link_, kPositionParameter, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Position_B(int32_t* value) { return read_position_b_e3(link_, true, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!Read_Encoder_Position_B(valueB)) return 0;
    return Read_Encoder_Position(valueA);
}
int Kvr_Vel_OpenPTCL::Set_Encoder_Setting_FA(int value) { return op::setting_fa(link_, value); }
int Kvr_Vel_OpenPTCL::Accept_81(int) { return 1; }
int Kvr_Vel_OpenPTCL::Clear_Table() { return 1; }
int Kvr_Vel_OpenPTCL::Set_Encoder_Setting_FE_Zero() { return 1; }
int Kvr_Vel_OpenPTCL::Write_Table(const int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL::Read_Table(int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL::Read_Encoder_Id(int32_t* value) { return read_encoder_id(*this, 253, 254, value); }
int Kvr_Vel_OpenPTCL::Reset_Encoder_Counter_2() { return op::store(link_, *this, 5000); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Memory_2280(int32_t*) { return 1; }
int Kvr_Vel_OpenPTCL::Read_Encoder_Memory_044C(int32_t* value) { return op::read_bank_word_4c(link_, *this, 0x04, value); }
int Kvr_Vel_OpenPTCL::Read_Temperature_Correction(int32_t* value) { return op::read_bank_word_4c(link_, *this, 0x24, value); }
int Kvr_Vel_OpenPTCL::Reset_Temperature_Correction() { return reset_correction(link_, *this); }
int Kvr_Vel_OpenPTCL::Write_Encoder_Dword(int32_t value) { return op::write_dword(link_, *this, value); }
int Kvr_Vel_OpenPTCL::Write_Encoder_Word_112(int value) { return write_word_enabled(*this, 112, value); }
int Kvr_Vel_OpenPTCL::Write_Encoder_Word_113(int value) { return write_word_enabled(*this, 113, value); }
int Kvr_Vel_OpenPTCL::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 136, 32, first, second, count);
}
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_0(int32_t* value) { return op::read_counter(link_, 0, value); }
int Kvr_Vel_OpenPTCL::Read_Encoder_Counter_1(int32_t* value) { return op::read_counter(link_, 1, value); }
int Kvr_Vel_OpenPTCL::Wait_Tunnel_Idle() { return link_.wait_idle(kIdleBudget); }
// The correction read here is at most 255, so no reset step follows.
int Kvr_Vel_OpenPTCL::Calibrate_Temperature(uint8_t* step) { return op::calibrate(link_, *this, step); }
