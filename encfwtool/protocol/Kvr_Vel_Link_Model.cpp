#include "protocol/Kvr_Vel_Link_Model.h"

namespace V = encfw::vel;

Kvr_Vel_Link_Model::Kvr_Vel_Link_Model() : master_(std::make_shared<Vadoz_Modbus_Vel>()) {}

int Kvr_Vel_Link_Model::Disconnect_Drive() { return master_->Close(); }
int Kvr_Vel_Link_Model::Read_Drive_Registers(int start, int count, int32_t* values)
{
    return master_->ReadRegisters(start, count, values);
}
int Kvr_Vel_Link_Model::Send_Special_Command() { return V::send_special_command(link()); }
int Kvr_Vel_Link_Model::Set_Station_Address(uint16_t station)
{
    master_->SetStation(uint8_t(station));
    return 1;
}
int Kvr_Vel_Link_Model::Read_Monitor_Byte(uint8_t* value) { return V::read_monitor_byte(link(), value); }
int Kvr_Vel_Link_Model::Read_Drive_Version(uint16_t* version) { return V::read_drive_version(link(), version); }
int Kvr_Vel_Link_Model::Read_Monitor_Tenths(int32_t* value) { return V::read_monitor_tenths(link(), value); }
int Kvr_Vel_Link_Model::Set_Drive_Scope(int32_t a, int32_t b) { return V::set_drive_scope(link(), a, b); }
int Kvr_Vel_Link_Model::Start_Drive_Scope(int32_t value) { return V::start_drive_scope(link(), value); }
int Kvr_Vel_Link_Model::Write_DI_State(int32_t value) { return link().wr(V::P4_07, value); }
int Kvr_Vel_Link_Model::Write_DO_State(int32_t value) { return link().wr(V::P4_06, value); }
int Kvr_Vel_Link_Model::Read_DO_Status(uint16_t* status) { return V::read_do_status(link(), status); }
int Kvr_Vel_Link_Model::Write_DI_Source(int32_t value) { return link().wr(V::P3_06, value); }
int Kvr_Vel_Link_Model::Reset_Absolute_Position() { return V::reset_absolute_position(link()); }
void Kvr_Vel_Link_Model::Convert_To_Multibyte(const std::wstring& text, char* buffer) { V::convert_to_multibyte(text, buffer); }
int Kvr_Vel_Link_Model::Read_Alarm_Code(uint16_t* alarm) { return V::read_alarm_code(link(), alarm); }
int Kvr_Vel_Link_Model::Clear_Alarm() { return link().wr(V::P0_01, 0); }
int Kvr_Vel_Link_Model::Read_Monitor_Dword(int32_t* value) { return V::read_monitor_dword(link(), value); }
int Kvr_Vel_Link_Model::Write_Drive_Register(int reg, int value) { return link().wr(reg, value); }
int Kvr_Vel_Link_Model::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return V::write_station_register32(link(), station, reg, value);
}
int Kvr_Vel_Link_Model::Read_Drive_Registers_2(int start, int count, int32_t* values)
{
    return master_->ReadRegisters(start, count, values);
}
int Kvr_Vel_Link_Model::Stop_Drive_Scope() { return V::stop_drive_scope(link()); }
int Kvr_Vel_Link_Model::Read_Barcode_B(std::wstring* text) { return V::read_barcode(link(), 10, 0, text); }
int Kvr_Vel_Link_Model::Write_Barcode_B(std::wstring text) { return V::write_barcode(link(), 10, text); }
int Kvr_Vel_Link_Model::Write_Encoder_Table(const uint16_t* words) { return V::write_encoder_table(link(), words); }
int Kvr_Vel_Link_Model::Write_Barcode_A(std::wstring text) { return V::write_barcode(link(), 0, text); }
int Kvr_Vel_Link_Model::Read_Encoder_Word(int address, uint16_t* value) { return V::read_encoder_word(link(), address, value); }
int Kvr_Vel_Link_Model::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int Kvr_Vel_Link_Model::Read_Encoder_Memory_8(int32_t* values, int first) { return V::read_memory_8(link(), values, first, 4); }
int Kvr_Vel_Link_Model::Reset_Encoder_Counter_1() { return V::tunnel_command(link(), 1, 0, 0x80, 5); }
int Kvr_Vel_Link_Model::Read_Encoder_Memory_8_Short(int32_t* values, int first)
{
    return V::read_memory_8(link(), values, first, 2);
}
int Kvr_Vel_Link_Model::Wait_Encoder_Ready(int budgetMs) { return V::wait_encoder_ready(link(), budgetMs); }
int Kvr_Vel_Link_Model::Read_Encoder_Counter_2(int32_t* value) { return V::read_counter(link(), 2, 1, 0, 5, value); }
int Kvr_Vel_Link_Model::Read_Encoder_Counter_3(int32_t* value) { return V::read_counter(link(), 3, 1, 0, 5, value); }
int Kvr_Vel_Link_Model::Read_Encoder_Position(int32_t* value) { return V::read_encoder_position(link(), value, nullptr); }
int Kvr_Vel_Link_Model::Read_Encoder_Position_B(int32_t* value) { return V::read_encoder_position_b(link(), value); }
int Kvr_Vel_Link_Model::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    int32_t b = 0;
    return V::read_encoder_position(link(), valueA, valueB ? valueB : &b);
}
int Kvr_Vel_Link_Model::Set_Encoder_Setting_FA(int value) { return V::tunnel_command(link(), (value << 8) | 0xFA, 0, 0x8E, 8); }
int Kvr_Vel_Link_Model::Accept_81(int) { return 1; }
int Kvr_Vel_Link_Model::Clear_Table() { return 1; }
int Kvr_Vel_Link_Model::Set_Encoder_Setting_FE_Zero() { return V::tunnel_command(link(), 0x00FE, 0, 0x8E, 8); }
int Kvr_Vel_Link_Model::Read_Encoder_Id(int32_t* value) { return V::read_encoder_id(link(), value); }
int Kvr_Vel_Link_Model::Read_Encoder_Memory_2280(int32_t* values) { return V::read_memory_words(link(), 0x2280, 8, values); }
int Kvr_Vel_Link_Model::Reset_Temperature_Correction() { return V::reset_temperature_correction(link()); }
int Kvr_Vel_Link_Model::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return V::read_scope_frame(link(), first, second, count);
}
