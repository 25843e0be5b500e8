#include "protocol/Kvr_Vel_TavPTCL_AM3.h"

#include "protocol/Tav_Commands.h"
#include "protocol/Tav_Pages.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kIdleBudget = 1500;
constexpr int kSpecialPauses[4] = {3, 3, 3, 3};

} // namespace

Kvr_Vel_TavPTCL_AM3::Kvr_Vel_TavPTCL_AM3() : link_(false) {}
Kvr_Vel_TavPTCL_AM3::Kvr_Vel_TavPTCL_AM3(const encfw::Encoder_Codes& codes) : link_(false) { link_.codes = codes; }
Kvr_Vel_TavPTCL_AM3::~Kvr_Vel_TavPTCL_AM3() = default;

int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Block_2200(int32_t* values) { return read_block_2200(link_, *this, 128, true, values); }
int Kvr_Vel_TavPTCL_AM3::Is_Supported() { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Pages_Retry(int firstPage, int lastPage, uint16_t* words)
{
    return read_pages_retry(link_, *this, firstPage, lastPage, words);
}

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_TavPTCL_AM3::Select_Transport(int kind) { return link_.select_transport(kind); }
int Kvr_Vel_TavPTCL_AM3::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return link_.connect(port, mode, baud, wrapped, 255);
}
int Kvr_Vel_TavPTCL_AM3::Disconnect_Drive() { return link_.disconnect(); }
int Kvr_Vel_TavPTCL_AM3::Read_Drive_Registers(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_TavPTCL_AM3::Read_Drive_Registers_2(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_TavPTCL_AM3::Send_Special_Command() { return link_.special_command(true, kSpecialPauses); }
int Kvr_Vel_TavPTCL_AM3::Read_Station_Address(uint16_t* station) { return link_.read_station(station); }
int Kvr_Vel_TavPTCL_AM3::Set_Station_Address(uint16_t station) { return link_.set_station(station); }
int Kvr_Vel_TavPTCL_AM3::Read_Monitor_Byte(uint8_t* value) { return link_.monitor_byte(value); }
int Kvr_Vel_TavPTCL_AM3::Read_Monitor_Word(uint16_t* value) { return link_.monitor_word(*this, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Drive_Version(uint16_t* version) { return link_.drive_version(version); }
int Kvr_Vel_TavPTCL_AM3::Read_Monitor_Tenths(int32_t* value) { return link_.monitor_tenths(value); }
int Kvr_Vel_TavPTCL_AM3::Set_Drive_Scope(int32_t a, int32_t b) { return link_.set_drive_scope(a, b); }
int Kvr_Vel_TavPTCL_AM3::Start_Drive_Scope(int32_t value) { return link_.start_drive_scope(value); }
int Kvr_Vel_TavPTCL_AM3::Stop_Drive_Scope() { return link_.stop_drive_scope(); }
int Kvr_Vel_TavPTCL_AM3::Write_DI_State(int32_t value) { return link_.wr(P4_07, value); }
int Kvr_Vel_TavPTCL_AM3::Write_DO_State(int32_t value) { return link_.wr(P4_06, value); }
int Kvr_Vel_TavPTCL_AM3::Write_DI_Source(int32_t value) { return link_.wr(P3_06, value); }
int Kvr_Vel_TavPTCL_AM3::Read_DO_Status(uint16_t* status) { return link_.read_do_status_once(status); }
int Kvr_Vel_TavPTCL_AM3::Reset_Absolute_Position() { return link_.reset_absolute_position(); }
int Kvr_Vel_TavPTCL_AM3::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    return link_.position_and_turn(p52, p51, status);
}
void Kvr_Vel_TavPTCL_AM3::Convert_To_Multibyte(const std::wstring& text, char* buffer)
{
    Link::convert_to_multibyte(text, buffer);
}
int Kvr_Vel_TavPTCL_AM3::Read_Alarm_Code(uint16_t* alarm) { return link_.alarm_code(alarm); }
int Kvr_Vel_TavPTCL_AM3::Clear_Alarm() { return link_.wr(P0_01, 0); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Value(int32_t* value) { return link_.monitor_item32(-124, 10, true, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Temperature(int32_t* value) { return read_tunnel_temperature(link_, *this, value); }
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_02() { return setting_acked(link_, 0x0105, 1, 1, 7); }
int Kvr_Vel_TavPTCL_AM3::Read_Monitor_Dword(int32_t* value) { return link_.monitor_dword(value); }
int Kvr_Vel_TavPTCL_AM3::Write_Drive_Register(int reg, int value) { return link_.wr(reg, value); }
int Kvr_Vel_TavPTCL_AM3::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(6);
    return 1;
}
int Kvr_Vel_TavPTCL_AM3::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return link_.write_station_register32(station, reg, value);
}

// ---------------- encoder commands ----------------
int Kvr_Vel_TavPTCL_AM3::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return read_tunnel_generation(link_, raw, generation);
}
int Kvr_Vel_TavPTCL_AM3::Enable_Memory_Write()
{
    if (!enable_memory_write(link_, kNone, kNone, 6)) return 0;
    return Wait_Tunnel_Idle();
}
int Kvr_Vel_TavPTCL_AM3::Disable_Memory_Write() { return disable_memory_write(link_, *this, kNone, kNone); }
int Kvr_Vel_TavPTCL_AM3::Read_Barcode_B(std::wstring* text) { return read_barcode(link_, 10, 0, kNone, kNone, text); }
int Kvr_Vel_TavPTCL_AM3::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::Once); }
int Kvr_Vel_TavPTCL_AM3::Write_Encoder_Table(const uint16_t* words) { return write_encoder_table(*this, words); }
int Kvr_Vel_TavPTCL_AM3::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 0, kNone, kNone, text); }
int Kvr_Vel_TavPTCL_AM3::Write_Barcode_A(std::wstring text) { return write_barcode(*this, 0, text, Barcode_Enable::Once); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Word(int address, uint16_t* value) { return read_word(link_, address, value); }
int Kvr_Vel_TavPTCL_AM3::Write_Encoder_Word(int address, int value)
{
    return write_word(link_, *this, address, value, kNone, kNone, 4);
}
int Kvr_Vel_TavPTCL_AM3::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_FE(int value) { return setting_fe(link_, *this, value, kNone, true); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, true, -1, values); }
int Kvr_Vel_TavPTCL_AM3::Reset_Encoder_Counter_1() { return store(link_, *this, kNone, 0); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Memory_8_Short(int32_t* values, int)
{
    return read_memory_8(link_, 0x22, false, -1, values);
}
int Kvr_Vel_TavPTCL_AM3::Calibrate_Temperature(uint8_t* step) { return calibrate_vel_words(link_, *this, step); }
int Kvr_Vel_TavPTCL_AM3::Wait_Tunnel_Idle() { return link_.wait_idle(kIdleBudget); }
int Kvr_Vel_TavPTCL_AM3::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 10); }
// The counters are not read: the value is left as it was.
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Counter_0(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Counter_1(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Counter_2(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Position(int32_t* value) { return read_position(link_, 0x0664, 15, value); }
// The signed reading is parameter 0x0424, fetched like the position.
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Position_B(int32_t* value)
{
    if (!link_.request(0xD7, 0x0424, 8, 2, 2, 8)) return 0;
    int32_t ack[2] = {};
    link_.rd(T_ACK, 2, ack);   // not tested
    if (ack[0] != 0) return 0;
    pause(15);
    if (!link_.request(0, 0, 7, 2, 2, 8)) return 0;
    int32_t w[2] = {};
    if (!link_.rd(T_RESULT_HI, 2, w)) return 0;
    if (value) *value = signed16(w[0]);
    return 1;
}
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!link_.request(0xAF, 0x00F9, 8, kNone, kNone, 4)) return 0;
    if (!Read_Encoder_Position(valueA)) return 0;
    pause(50);
    return Read_Encoder_Position_B(valueB);
}
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_FA(int value) { return setting_fa(link_, value, false); }
int Kvr_Vel_TavPTCL_AM3::Accept_81(int) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Clear_Table() { return 1; }
// Blanks page 4: select it, check the pair, enable writes, then up to 10 blank requests
// until the pair reads clear.
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_FE_Zero()
{
    if (!link_.has(Code_Role::Memory_Write_Key)) return 0;
    if (!Write_Tunnel_Block(T_DATA, 0x46, 4, 8)) return 0;
    pause(7);
    int32_t w[2] = {};
    if (!Read_Drive_Registers_2(T_ACK, 2, w) || w[0] != 0) return 0;
    if (!Enable_Memory_Write()) return 0;
    for (int attempt = 0;; ++attempt) {
        if (!Write_Tunnel_Block(T_DATA, 0, 0xFFFF, 11)) return 0;
        pause(3);
        int32_t a[2] = {};
        if (!link_.rd(T_ACK, 2, a)) return 0;
        if (a[0] == 0) break;
        pause(3);
        if (attempt == 9) return 0;
    }
    pause(40);
    return 1;
}
int Kvr_Vel_TavPTCL_AM3::Write_Table(const int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Table(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Id(int32_t* value) { return read_encoder_id(*this, 253, 254, value); }
int Kvr_Vel_TavPTCL_AM3::Query_Encoder_Revision(int32_t* value) { return read_revision(link_, value); }
int Kvr_Vel_TavPTCL_AM3::Reset_Encoder_Counter_2() { return store(link_, *this, 10, 5000); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Memory_2280(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Monitor_18(int32_t* value) { return link_.monitor_item32(18, 10, false, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Memory_044C(int32_t* value) { return read_page_word_4c(link_, *this, 0x04, false, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Temperature_Correction(int32_t* value)
{
    return read_page_word_4c(link_, *this, 0x24, false, value);
}
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_05(int value) { return setting_idle(link_, *this, value * 256 + 0x0D, 2, 2, 8); }
int Kvr_Vel_TavPTCL_AM3::Reset_Temperature_Correction() { return reset_correction(link_, *this); }
int Kvr_Vel_TavPTCL_AM3::Write_Encoder_Dword(int32_t) { return 1; }
int Kvr_Vel_TavPTCL_AM3::Write_Encoder_Word_112(int value) { return write_word_enabled(*this, 112, value); }
int Kvr_Vel_TavPTCL_AM3::Write_Encoder_Word_113(int value) { return write_word_enabled(*this, 113, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 136, 32, first, second, count);
}
int Kvr_Vel_TavPTCL_AM3::Send_Encoder_Key_1()
{
    if (!link_.has(Code_Role::Encoder_Key_1)) return 0;
    return setting_idle(link_, *this, link_.code(Code_Role::Encoder_Key_1), 2, 2, 10);
}
int Kvr_Vel_TavPTCL_AM3::Send_Encoder_Key_2()
{
    if (!link_.has(Code_Role::Encoder_Key_2)) return 0;
    return setting_idle(link_, *this, link_.code(Code_Role::Encoder_Key_2), 2, 2, 10);
}
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_07A0(int32_t* value)
{
    return read_parameter_am3(link_, *this, int(parameter1_), false, value);
}
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_078C(int32_t* value)
{
    return read_parameter_am3(link_, *this, int(parameter2_), false, value);
}
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_0798(int32_t* value)
{
    return read_parameter_am3(link_, *this, int(parameter3_), false, value);
}
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_0828(int32_t* value) { return read_parameter_am3(link_, *this, 0x0828, true, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_0640(int32_t* value) { return read_parameter_am3(link_, *this, 0x0640, false, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_063C(int32_t* value) { return read_parameter_am3(link_, *this, 0x063C, true, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_0EC4(int32_t* value) { return read_parameter_ec(link_, 0x0EC4, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_0EC8(int32_t* value) { return read_parameter_ec(link_, 0x0EC8, value); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Parameter_0ECC(int32_t* value) { return read_parameter_ec(link_, 0x0ECC, value); }
