#include "protocol/Kvr_Tav_Link_Model.h"

#include "protocol/Tav_Commands.h"
#include "protocol/Tav_Pages.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
// The idle budget (ms) and the special command's pauses most of the classes use.
constexpr int kCommonIdleBudget = 1500;
constexpr int kCommonSpecialPauses[4] = {3, 3, 3, 3};
} // namespace

int Kvr_Tav_Link_Model::Select_Transport(int kind) { return link_.select_transport(kind); }
int Kvr_Tav_Link_Model::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return link_.connect(port, mode, baud, wrapped, 255);
}
int Kvr_Tav_Link_Model::Disconnect_Drive() { return link_.disconnect(); }
int Kvr_Tav_Link_Model::Read_Drive_Registers(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Tav_Link_Model::Send_Special_Command() { return link_.special_command(true, kCommonSpecialPauses); }
int Kvr_Tav_Link_Model::Read_Station_Address(uint16_t* station) { return link_.read_station(station); }
int Kvr_Tav_Link_Model::Set_Station_Address(uint16_t station) { return link_.set_station(station); }
int Kvr_Tav_Link_Model::Read_Monitor_Byte(uint8_t* value) { return link_.monitor_byte(value); }
int Kvr_Tav_Link_Model::Read_Monitor_Word(uint16_t* value) { return link_.monitor_word(*this, value); }
int Kvr_Tav_Link_Model::Read_Drive_Version(uint16_t* version) { return link_.drive_version(version); }
int Kvr_Tav_Link_Model::Read_Monitor_Tenths(int32_t* value) { return link_.monitor_tenths(value); }
int Kvr_Tav_Link_Model::Set_Drive_Scope(int32_t a, int32_t b) { return link_.set_drive_scope(a, b); }
int Kvr_Tav_Link_Model::Start_Drive_Scope(int32_t value) { return link_.start_drive_scope(value); }
int Kvr_Tav_Link_Model::Write_DI_State(int32_t value) { return link_.wr(P4_07, value); }
int Kvr_Tav_Link_Model::Write_DO_State(int32_t value) { return link_.wr(P4_06, value); }
int Kvr_Tav_Link_Model::Read_DO_Status(uint16_t* status) { return link_.read_do_status_once(status); }
int Kvr_Tav_Link_Model::Write_DI_Source(int32_t value) { return link_.wr(P3_06, value); }
int Kvr_Tav_Link_Model::Reset_Absolute_Position() { return link_.reset_absolute_position(); }
int Kvr_Tav_Link_Model::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    return link_.position_and_turn(p52, p51, status);
}
void Kvr_Tav_Link_Model::Convert_To_Multibyte(const std::wstring& text, char* buffer)
{
    Link::convert_to_multibyte(text, buffer);
}
int Kvr_Tav_Link_Model::Read_Alarm_Code(uint16_t* alarm) { return link_.alarm_code(alarm); }
int Kvr_Tav_Link_Model::Clear_Alarm() { return link_.wr(P0_01, 0); }
int Kvr_Tav_Link_Model::Read_Encoder_Value(int32_t* value) { return link_.monitor_item32(-124, 10, true, value); }
int Kvr_Tav_Link_Model::Read_Encoder_Temperature(int32_t* value) { return link_.monitor_item32(38, 6000, false, value); }
int Kvr_Tav_Link_Model::Read_Monitor_Dword(int32_t* value) { return link_.monitor_dword(value); }
int Kvr_Tav_Link_Model::Write_Drive_Register(int reg, int value) { return link_.wr(reg, value); }
int Kvr_Tav_Link_Model::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(6);
    return 1;
}
int Kvr_Tav_Link_Model::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return link_.write_station_register32(station, reg, value);
}
int Kvr_Tav_Link_Model::Read_Drive_Registers_2(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Tav_Link_Model::Stop_Drive_Scope() { return link_.stop_drive_scope(); }
int Kvr_Tav_Link_Model::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return read_tunnel_generation(link_, raw, generation);
}
int Kvr_Tav_Link_Model::Enable_Memory_Write() { return enable_memory_write(link_, 2, 2, 4); }
int Kvr_Tav_Link_Model::Disable_Memory_Write() { return disable_memory_write(link_, *this, kNone, kNone); }
int Kvr_Tav_Link_Model::Read_Barcode_B(std::wstring* text) { return read_barcode(link_, 10, 0, kNone, kNone, text); }
int Kvr_Tav_Link_Model::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::None); }
int Kvr_Tav_Link_Model::Write_Encoder_Table(const uint16_t* words) { return write_encoder_table(*this, words); }
int Kvr_Tav_Link_Model::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 0, kNone, kNone, text); }
int Kvr_Tav_Link_Model::Write_Barcode_A(std::wstring text) { return write_barcode(*this, 0, text, Barcode_Enable::Once); }
int Kvr_Tav_Link_Model::Read_Encoder_Word(int address, uint16_t* value) { return read_word(link_, address, value); }
int Kvr_Tav_Link_Model::Write_Encoder_Word(int address, int value)
{
    return write_word(link_, *this, address, value, kNone, kNone, 4);
}
int Kvr_Tav_Link_Model::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int Kvr_Tav_Link_Model::Set_Encoder_Setting_FE(int value) { return setting_fe(link_, *this, value, kNone, true); }
int Kvr_Tav_Link_Model::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, true, -1, values); }
int Kvr_Tav_Link_Model::Reset_Encoder_Counter_1() { return store(link_, *this, kNone, 0); }
int Kvr_Tav_Link_Model::Read_Encoder_Memory_8_Short(int32_t*, int) { return 1; }
int Kvr_Tav_Link_Model::Calibrate_Temperature(uint8_t* step) { return calibrate_vel_words(link_, *this, step); }
int Kvr_Tav_Link_Model::Wait_Tunnel_Idle() { return link_.wait_idle(kCommonIdleBudget); }
int Kvr_Tav_Link_Model::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 10); }
int Kvr_Tav_Link_Model::Read_Encoder_Counter_2(int32_t* value) { return read_counter(link_, 31, 1, kNone, kNone, 15, value); }
int Kvr_Tav_Link_Model::Read_Encoder_Position(int32_t* value) { return read_position(link_, 0x06CC, 100, value); }
int Kvr_Tav_Link_Model::Read_Encoder_Position_B(int32_t* value) { return read_position_b_e3(link_, true, value); }
int Kvr_Tav_Link_Model::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!Read_Encoder_Position_B(valueB)) return 0;
    return Read_Encoder_Position(valueA);
}
int Kvr_Tav_Link_Model::Set_Encoder_Setting_FA(int value) { return setting_fa(link_, value, false); }
int Kvr_Tav_Link_Model::Accept_81(int) { return 1; }
int Kvr_Tav_Link_Model::Clear_Table() { return 1; }
int Kvr_Tav_Link_Model::Set_Encoder_Setting_FE_Zero() { return 1; }
int Kvr_Tav_Link_Model::Read_Table(int32_t*) { return 1; }
int Kvr_Tav_Link_Model::Read_Encoder_Id(int32_t* value) { return read_encoder_id(*this, 253, 254, value); }
int Kvr_Tav_Link_Model::Read_Encoder_Memory_2280(int32_t*) { return 1; }
int Kvr_Tav_Link_Model::Read_Encoder_Memory_044C(int32_t* value) { return read_page_word_4c(link_, *this, 0x04, false, value); }
int Kvr_Tav_Link_Model::Read_Temperature_Correction(int32_t* value)
{
    return read_page_word_4c(link_, *this, 0x24, false, value);
}
int Kvr_Tav_Link_Model::Reset_Temperature_Correction() { return reset_correction(link_, *this); }
int Kvr_Tav_Link_Model::Write_Encoder_Dword(int32_t) { return 1; }
int Kvr_Tav_Link_Model::Write_Encoder_Word_112(int value) { return write_word_enabled(*this, 112, value); }
int Kvr_Tav_Link_Model::Write_Encoder_Word_113(int value) { return write_word_enabled(*this, 113, value); }
int Kvr_Tav_Link_Model::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 136, 32, first, second, count);
}
