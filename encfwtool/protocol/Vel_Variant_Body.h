// The bodies of the Vel-protocol variant classes (members in Vel_Variant_Members.h).
// Included once by each class's source with VEL_VARIANT naming the class, so the two
// names share one behaviour.
#include "platform/Clock.h"
#include "protocol/Vel_Ops.h"

namespace V = encfw::vel;
using encfw::Code_Role;

VEL_VARIANT::VEL_VARIANT() : master_(std::make_shared<Vadoz_Modbus_Vel>()) {}
VEL_VARIANT::VEL_VARIANT(const encfw::Encoder_Codes& codes) : VEL_VARIANT() { codes_ = codes; }
VEL_VARIANT::~VEL_VARIANT() = default;

// ---------------- own operations ----------------
int VEL_VARIANT::Read_Turn_And_Position(int32_t* first, int32_t* second, uint16_t* status)
{
    return V::read_position_and_turn(link(), first, second, status);
}
int VEL_VARIANT::Query_Encoder_Counter_0(int32_t* value) { return V::read_counter(link(), 0, 3, 2, 7, value); }
int VEL_VARIANT::Query_Encoder_Counter_1(int32_t* value) { return V::read_counter(link(), 1, 3, 0, 10, value); }
int VEL_VARIANT::Read_Encoder_Revision(int32_t* value) { return V::read_encoder_revision(link(), value, 256); }
int VEL_VARIANT::Read_Encoder_Block_2200(int32_t* values) { return V::read_memory_words(link(), 0x2200, 128, values); }
int VEL_VARIANT::Configure_Encoder_Type(int type) { return V::configure_encoder_type(link(), type); }
int VEL_VARIANT::Is_Supported() { return 1; }

// ---------------- the drive link and registers ----------------
int VEL_VARIANT::Select_Transport(int kind)
{
    if (auto m = V::make_master(kind, -1)) master_ = std::move(m);
    return 1;
}
int VEL_VARIANT::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return V::connect_drive(link(), port, mode, baud, wrapped, 255);
}
int VEL_VARIANT::Disconnect_Drive() { return master_->Close(); }
int VEL_VARIANT::Read_Drive_Registers(int start, int count, int32_t* values)
{
    return master_->ReadRegisters(start, count, values);
}
int VEL_VARIANT::Read_Drive_Registers_2(int start, int count, int32_t* values)
{
    return master_->ReadRegisters(start, count, values);
}
int VEL_VARIANT::Send_Special_Command() { return V::send_special_command(link()); }
int VEL_VARIANT::Read_Station_Address(uint16_t* station) { return V::read_station_address(link(), station, true); }
int VEL_VARIANT::Set_Station_Address(uint16_t station)
{
    master_->SetStation(uint8_t(station));
    return 1;
}
int VEL_VARIANT::Read_Monitor_Byte(uint8_t* value) { return V::read_monitor_byte(link(), value); }
int VEL_VARIANT::Read_Monitor_Word(uint16_t* value) { return V::read_monitor_word(link(), value, 7); }
int VEL_VARIANT::Read_Drive_Version(uint16_t* version) { return V::read_drive_version(link(), version); }
int VEL_VARIANT::Read_Monitor_Tenths(int32_t* value) { return V::read_monitor_tenths(link(), value); }
int VEL_VARIANT::Set_Drive_Scope(int32_t a, int32_t b) { return V::set_drive_scope(link(), a, b); }
int VEL_VARIANT::Start_Drive_Scope(int32_t value) { return V::start_drive_scope(link(), value); }
int VEL_VARIANT::Stop_Drive_Scope() { return V::stop_drive_scope(link()); }
int VEL_VARIANT::Write_DI_State(int32_t value) { return link().wr(V::P4_07, value); }
int VEL_VARIANT::Write_DO_State(int32_t value) { return link().wr(V::P4_06, value); }
int VEL_VARIANT::Write_DI_Source(int32_t value) { return link().wr(V::P3_06, value); }
int VEL_VARIANT::Read_DO_Status(uint16_t* status) { return V::read_do_status(link(), status); }
int VEL_VARIANT::Reset_Absolute_Position() { return V::reset_absolute_position(link()); }
void VEL_VARIANT::Convert_To_Multibyte(const std::wstring& text, char* buffer) { V::convert_to_multibyte(text, buffer); }
int VEL_VARIANT::Read_Alarm_Code(uint16_t* alarm) { return V::read_alarm_code(link(), alarm); }
int VEL_VARIANT::Clear_Alarm() { return link().wr(V::P0_01, 0); }
int VEL_VARIANT::Read_Encoder_Value(int32_t* value) { return V::read_monitor_item(link(), -124, 10, false, value); }
int VEL_VARIANT::Read_Encoder_Temperature(int32_t* value) { return V::read_monitor_item(link(), 38, 6000, true, value); }
int VEL_VARIANT::Set_Encoder_Setting_02() { return 0; }
int VEL_VARIANT::Read_Monitor_Dword(int32_t* value) { return V::read_monitor_dword(link(), value); }
int VEL_VARIANT::Write_Drive_Register(int reg, int value) { return link().wr(reg, value); }
int VEL_VARIANT::Write_Tunnel_Block(int, int data, int index, int command)
{
    return V::write_tunnel_block(link(), data, index, command, 6);
}
int VEL_VARIANT::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return V::write_station_register32(link(), station, reg, value);
}
int VEL_VARIANT::Wait_Tunnel_Idle() { return V::wait_tunnel_idle(link(), 1500, 5); }
int VEL_VARIANT::Wait_Encoder_Ready(int budgetMs) { return V::wait_encoder_ready(link(), budgetMs); }

// ---------------- the encoder's ordinary commands ----------------
int VEL_VARIANT::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return V::read_tunnel_generation(link(), raw, generation, false);
}
int VEL_VARIANT::Enable_Memory_Write() { return V::enable_memory_write_confirmed(link()); }
int VEL_VARIANT::Disable_Memory_Write() { return V::disable_memory_write(link(), 5); }
int VEL_VARIANT::Read_Barcode_B(std::wstring* text) { return V::read_barcode(link(), 10, 0, text); }
int VEL_VARIANT::Write_Barcode_B(std::wstring text) { return V::write_barcode(link(), 10, text); }
int VEL_VARIANT::Write_Encoder_Table(const uint16_t* words) { return V::write_encoder_table(link(), words); }
int VEL_VARIANT::Read_Barcode_A(std::wstring* text) { return V::read_barcode(link(), 0, 30, text); }
int VEL_VARIANT::Write_Barcode_A(std::wstring text) { return V::write_barcode(link(), 0, text); }
int VEL_VARIANT::Read_Encoder_Word(int address, uint16_t* value) { return V::read_encoder_word(link(), address, value); }
int VEL_VARIANT::Write_Encoder_Word(int address, int value) { return V::write_encoder_word(link(), address, value, 5); }
int VEL_VARIANT::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int VEL_VARIANT::Set_Encoder_Setting_FE(int value) { return V::set_setting_fe_checked(link(), value); }
int VEL_VARIANT::Read_Encoder_Memory_8(int32_t* values, int first) { return V::read_memory_8(link(), values, first, 4); }
int VEL_VARIANT::Reset_Encoder_Counter_1() { return V::tunnel_command(link(), 1, 0, 0x80, 5); }
int VEL_VARIANT::Read_Encoder_Memory_8_Short(int32_t* values, int first)
{
    return V::read_memory_8(link(), values, first, 2);
}
int VEL_VARIANT::Calibrate_Temperature(uint8_t* step) { return V::calibrate_temperature(link(), step, 5); }
int VEL_VARIANT::Read_Encoder_Counter_2(int32_t* value) { return V::read_counter(link(), 2, 1, 0, 5, value); }
int VEL_VARIANT::Read_Encoder_Counter_3(int32_t* value) { return V::read_counter(link(), 3, 1, 0, 5, value); }
int VEL_VARIANT::Read_Encoder_Position(int32_t* value) { return V::read_encoder_position(link(), value, nullptr); }
int VEL_VARIANT::Read_Encoder_Position_B(int32_t* value) { return V::read_encoder_position_b(link(), value); }
int VEL_VARIANT::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    int32_t b = 0;
    return V::read_encoder_position(link(), valueA, valueB ? valueB : &b);
}
int VEL_VARIANT::Set_Encoder_Setting_FA(int value) { return V::tunnel_command(link(), (value << 8) | 0xFA, 0, 0x8E, 8); }
int VEL_VARIANT::Accept_81(int) { return 1; }
int VEL_VARIANT::Clear_Table() { return 1; }
int VEL_VARIANT::Set_Encoder_Setting_FE_Zero() { return V::tunnel_command(link(), 0x00FE, 0, 0x8E, 8); }
int VEL_VARIANT::Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return V::write_pages(link(), words, wordsPerPage, firstPage, lastPage);
}
int VEL_VARIANT::Read_Pages(uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return V::read_pages(link(), words, wordsPerPage, firstPage, lastPage);
}
int VEL_VARIANT::Read_Encoder_Id(int32_t* value) { return V::read_encoder_id(link(), value); }
int VEL_VARIANT::Reset_Encoder_Counter_2() { return V::tunnel_command(link(), 2, 0, 0x80, 0); }
int VEL_VARIANT::Read_Encoder_Memory_2280(int32_t* values) { return V::read_memory_words(link(), 0x2280, 8, values); }
int VEL_VARIANT::Read_Encoder_Memory_044C(int32_t* value) { return V::read_memory_044c(link(), value, 8); }
int VEL_VARIANT::Read_Temperature_Correction(int32_t* value) { return V::read_temperature_correction(link(), value, 8); }
int VEL_VARIANT::Reset_Temperature_Correction() { return V::reset_temperature_correction(link()); }
int VEL_VARIANT::Write_Encoder_Dword(int32_t value) { return V::write_encoder_dword(link(), value, 8); }
int VEL_VARIANT::Write_Encoder_Word_112(int value) { return V::write_word_enabled(link(), 112, value, true); }
int VEL_VARIANT::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return V::read_scope_frame(link(), first, second, count);
}
