#include "protocol/Kvr_Vel_VelPTCL_Variant.h"

#include "platform/Clock.h"
#include "protocol/Vel_Ops.h"

namespace V = encfw::vel;
using encfw::Code_Role;

Kvr_Vel_VelPTCL_Variant::~Kvr_Vel_VelPTCL_Variant() = default;

// ---------------- own operations ----------------
int Kvr_Vel_VelPTCL_Variant::Read_Turn_And_Position(int32_t* first, int32_t* second, uint16_t* status)
{
    return V::read_position_and_turn(link(), first, second, status);
}
int Kvr_Vel_VelPTCL_Variant::Query_Encoder_Counter_0(int32_t* value) { return V::read_counter(link(), 0, 3, 2, 7, value); }
int Kvr_Vel_VelPTCL_Variant::Query_Encoder_Counter_1(int32_t* value) { return V::read_counter(link(), 1, 3, 0, 10, value); }
int Kvr_Vel_VelPTCL_Variant::Read_Encoder_Revision(int32_t* value) { return V::read_encoder_revision(link(), value, 256); }
int Kvr_Vel_VelPTCL_Variant::Read_Encoder_Block_2200(int32_t* values) { return V::read_memory_words(link(), 0x2200, 128, values); }
int Kvr_Vel_VelPTCL_Variant::Configure_Encoder_Type(int type) { return V::configure_encoder_type(link(), type); }
int Kvr_Vel_VelPTCL_Variant::Is_Supported() { return 1; }

// ---------------- the drive link and registers ----------------
int Kvr_Vel_VelPTCL_Variant::Select_Transport(int kind)
{
    if (auto m = V::make_master(kind, -1)) master_ = std::move(m);
    return 1;
}
int Kvr_Vel_VelPTCL_Variant::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return V::connect_drive(link(), port, mode, baud, wrapped, 255);
}
int Kvr_Vel_VelPTCL_Variant::Read_Station_Address(uint16_t* station) { return V::read_station_address(link(), station, true); }
int Kvr_Vel_VelPTCL_Variant::Read_Monitor_Word(uint16_t* value) { return V::read_monitor_word(link(), value, 7); }
int Kvr_Vel_VelPTCL_Variant::Read_Encoder_Value(int32_t* value) { return V::read_monitor_item(link(), -124, 10, false, value); }
int Kvr_Vel_VelPTCL_Variant::Read_Encoder_Temperature(int32_t* value) { return V::read_monitor_item(link(), 38, 6000, true, value); }
int Kvr_Vel_VelPTCL_Variant::Write_Tunnel_Block(int, int data, int index, int command)
{
    return V::write_tunnel_block(link(), data, index, command, 6);
}
int Kvr_Vel_VelPTCL_Variant::Wait_Tunnel_Idle() { return V::wait_tunnel_idle(link(), 1500, 5); }

// ---------------- the encoder's ordinary commands ----------------
int Kvr_Vel_VelPTCL_Variant::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return V::read_tunnel_generation(link(), raw, generation, false);
}
int Kvr_Vel_VelPTCL_Variant::Enable_Memory_Write() { return V::enable_memory_write_confirmed(link()); }
int Kvr_Vel_VelPTCL_Variant::Disable_Memory_Write() { return V::disable_memory_write(link(), 5); }
int Kvr_Vel_VelPTCL_Variant::Read_Barcode_A(std::wstring* text) { return V::read_barcode(link(), 0, 30, text); }
int Kvr_Vel_VelPTCL_Variant::Write_Encoder_Word(int address, int value) { return V::write_encoder_word(link(), address, value, 5); }
int Kvr_Vel_VelPTCL_Variant::Set_Encoder_Setting_FE(int value) { return V::set_setting_fe_checked(link(), value); }
int Kvr_Vel_VelPTCL_Variant::Calibrate_Temperature(uint8_t* step) { return V::calibrate_temperature(link(), step, 5); }
int Kvr_Vel_VelPTCL_Variant::Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return V::write_pages(link(), words, wordsPerPage, firstPage, lastPage);
}
int Kvr_Vel_VelPTCL_Variant::Read_Pages(uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return V::read_pages(link(), words, wordsPerPage, firstPage, lastPage);
}
int Kvr_Vel_VelPTCL_Variant::Reset_Encoder_Counter_2() { return V::tunnel_command(link(), 2, 0, 0x80, 0); }
int Kvr_Vel_VelPTCL_Variant::Read_Encoder_Memory_044C(int32_t* value) { return V::read_memory_044c(link(), value, 8); }
int Kvr_Vel_VelPTCL_Variant::Read_Temperature_Correction(int32_t* value) { return V::read_temperature_correction(link(), value, 8); }
int Kvr_Vel_VelPTCL_Variant::Write_Encoder_Dword(int32_t value) { return V::write_encoder_dword(link(), value, 8); }
int Kvr_Vel_VelPTCL_Variant::Write_Encoder_Word_112(int value) { return V::write_word_enabled(link(), 112, value, true); }
