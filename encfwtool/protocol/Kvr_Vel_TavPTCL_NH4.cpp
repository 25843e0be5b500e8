#include "protocol/Kvr_Vel_TavPTCL_NH4.h"

#include "protocol/Tav_Commands.h"
#include "protocol/Tav_Pages.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kIdleBudget = 1700;
constexpr int kSpecialPauses[4] = {3, 3, 3, 3};
} // namespace

Kvr_Vel_TavPTCL_NH4::Kvr_Vel_TavPTCL_NH4() : link_(false) {}
Kvr_Vel_TavPTCL_NH4::Kvr_Vel_TavPTCL_NH4(const encfw::Encoder_Codes& codes) : link_(false) { link_.codes = codes; }
Kvr_Vel_TavPTCL_NH4::~Kvr_Vel_TavPTCL_NH4() = default;

int Kvr_Vel_TavPTCL_NH4::Is_Supported() { return 1; }
int Kvr_Vel_TavPTCL_NH4::Read_Pages_Retry(int firstPage, int lastPage, uint16_t* words)
{
    return read_pages_retry(link_, *this, firstPage, lastPage, words);
}
int Kvr_Vel_TavPTCL_NH4::Is_Ack_Clear() { return link_.ack_clear(); }
int Kvr_Vel_TavPTCL_NH4::Read_Asic_Word(int address, int32_t* value) { return read_asic_word(link_, address, value); }
int Kvr_Vel_TavPTCL_NH4::Enable_Memory_Write_Verified() { return enable_write_verified(link_); }

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_TavPTCL_NH4::Select_Transport(int kind) { return link_.select_transport(kind); }
int Kvr_Vel_TavPTCL_NH4::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return link_.connect(port, mode, baud, wrapped, 1);
}
int Kvr_Vel_TavPTCL_NH4::Disconnect_Drive() { return link_.disconnect(); }
int Kvr_Vel_TavPTCL_NH4::Read_Drive_Registers(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_TavPTCL_NH4::Read_Drive_Registers_2(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_TavPTCL_NH4::Send_Special_Command() { return link_.special_command(true, kSpecialPauses); }
int Kvr_Vel_TavPTCL_NH4::Read_Station_Address(uint16_t* station) { return link_.read_station(station); }
int Kvr_Vel_TavPTCL_NH4::Set_Station_Address(uint16_t station) { return link_.set_station(station); }
int Kvr_Vel_TavPTCL_NH4::Read_Monitor_Byte(uint8_t* value) { return link_.monitor_byte(value); }
int Kvr_Vel_TavPTCL_NH4::Read_Monitor_Word(uint16_t* value) { return link_.monitor_word(*this, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Drive_Version(uint16_t* version) { return link_.drive_version(version); }
int Kvr_Vel_TavPTCL_NH4::Read_Monitor_Tenths(int32_t* value) { return link_.monitor_tenths(value); }
int Kvr_Vel_TavPTCL_NH4::Set_Drive_Scope(int32_t a, int32_t b) { return link_.set_drive_scope(a, b); }
int Kvr_Vel_TavPTCL_NH4::Start_Drive_Scope(int32_t value) { return link_.start_drive_scope(value); }
int Kvr_Vel_TavPTCL_NH4::Stop_Drive_Scope() { return link_.stop_drive_scope(); }
int Kvr_Vel_TavPTCL_NH4::Write_DI_State(int32_t value) { return link_.wr(P4_07, value); }
int Kvr_Vel_TavPTCL_NH4::Write_DO_State(int32_t value) { return link_.wr(P4_06, value); }
int Kvr_Vel_TavPTCL_NH4::Write_DI_Source(int32_t value) { return link_.wr(P3_06, value); }
int Kvr_Vel_TavPTCL_NH4::Read_DO_Status(uint16_t* status) { return link_.read_do_status_once(status); }
int Kvr_Vel_TavPTCL_NH4::Reset_Absolute_Position() { return link_.reset_absolute_position(); }
int Kvr_Vel_TavPTCL_NH4::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    return link_.position_and_turn(p52, p51, status);
}
void Kvr_Vel_TavPTCL_NH4::Convert_To_Multibyte(const std::wstring& text, char* buffer)
{
    Link::convert_to_multibyte(text, buffer);
}
int Kvr_Vel_TavPTCL_NH4::Read_Alarm_Code(uint16_t* alarm) { return link_.alarm_code(alarm); }
int Kvr_Vel_TavPTCL_NH4::Clear_Alarm() { return link_.wr(P0_01, 0); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Value(int32_t* value) { return link_.monitor_item32(-124, 10, true, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Temperature(int32_t* value) { return link_.monitor_item32(38, 6000, false, value); }
int Kvr_Vel_TavPTCL_NH4::Set_Encoder_Setting_02() { return 0; }
int Kvr_Vel_TavPTCL_NH4::Read_Monitor_Dword(int32_t* value) { return link_.monitor_dword(value); }
int Kvr_Vel_TavPTCL_NH4::Write_Drive_Register(int reg, int value) { return link_.wr(reg, value); }
int Kvr_Vel_TavPTCL_NH4::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(4);
    return 1;
}
int Kvr_Vel_TavPTCL_NH4::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return link_.write_station_register32(station, reg, value);
}

// ---------------- encoder commands ----------------
int Kvr_Vel_TavPTCL_NH4::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return read_tunnel_generation(link_, raw, generation);
}
int Kvr_Vel_TavPTCL_NH4::Enable_Memory_Write()
{
    if (!link_.has(Code_Role::Memory_Write_Key)) return 0;
    if (!link_.frame(0x65, link_.code(Code_Role::Memory_Write_Key), 8)) return 0;
    pause(5);
    return 1;
}
int Kvr_Vel_TavPTCL_NH4::Disable_Memory_Write() { return disable_memory_write(link_, *this, 1, 1); }
int Kvr_Vel_TavPTCL_NH4::Read_Barcode_B(std::wstring* text) { return read_barcode(link_, 10, 0, 1, 1, text); }
int Kvr_Vel_TavPTCL_NH4::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::Before_Each); }
int Kvr_Vel_TavPTCL_NH4::Write_Encoder_Table(const uint16_t* words) { return write_encoder_table(*this, words); }
int Kvr_Vel_TavPTCL_NH4::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 0, kNone, kNone, text); }
int Kvr_Vel_TavPTCL_NH4::Write_Barcode_A(std::wstring text) { return write_barcode(*this, 0, text, Barcode_Enable::Before_Each); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Word(int address, uint16_t* value) { return read_word_framed(link_, *this, address, value); }
int Kvr_Vel_TavPTCL_NH4::Write_Encoder_Word(int address, int value)
{
    return write_word(link_, *this, address, value, 1, 1, 5);
}
int Kvr_Vel_TavPTCL_NH4::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int Kvr_Vel_TavPTCL_NH4::Set_Encoder_Setting_FE(int value) { return setting_fe(link_, *this, value, 1, true); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, true, -1, values); }
int Kvr_Vel_TavPTCL_NH4::Reset_Encoder_Counter_1() { return 0; }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Memory_8_Short(int32_t*, int) { return 1; }
int Kvr_Vel_TavPTCL_NH4::Calibrate_Temperature(uint8_t* step) { return calibrate_vel_words(link_, *this, step); }
int Kvr_Vel_TavPTCL_NH4::Wait_Tunnel_Idle() { return link_.wait_idle(kIdleBudget); }
int Kvr_Vel_TavPTCL_NH4::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 10); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 29, 3, 2, 2, 8, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 30, 3, 1, 1, 10, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Counter_2(int32_t* value) { return read_counter(link_, 31, 1, 1, 1, 15, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 32, 1, kNone, kNone, 8, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Position(int32_t* value) { return read_position(link_, 0x06CC, 100, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Position_B(int32_t* value) { return read_position_b_e3(link_, false, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!Read_Encoder_Position_B(valueB)) return 0;
    return Read_Encoder_Position(valueA);
}
int Kvr_Vel_TavPTCL_NH4::Set_Encoder_Setting_FA(int value) { return setting_fa(link_, value, false); }
int Kvr_Vel_TavPTCL_NH4::Accept_81(int) { return 1; }
int Kvr_Vel_TavPTCL_NH4::Blank_Pages(int firstPage, int lastPage) { return blank_pages(link_, *this, firstPage, lastPage, 50); }
int Kvr_Vel_TavPTCL_NH4::Clear_Table() { return 0; }
int Kvr_Vel_TavPTCL_NH4::Blank_All_Pages() { return blank_pages(link_, *this, 0, 7, 15); }
int Kvr_Vel_TavPTCL_NH4::Set_Encoder_Setting_FE_Zero() { return 1; }
int Kvr_Vel_TavPTCL_NH4::Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return write_pages_newer(link_, *this, words, wordsPerPage, firstPage, lastPage);
}
int Kvr_Vel_TavPTCL_NH4::Write_All_Pages(const uint16_t* words) { return write_all_pages_newer(link_, *this, words); }
int Kvr_Vel_TavPTCL_NH4::Write_Pages_Verified(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return write_pages_verified(link_, *this, words, wordsPerPage, firstPage, lastPage);
}
int Kvr_Vel_TavPTCL_NH4::Read_Pages(uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    if (!words && wordsPerPage > 0 && firstPage <= lastPage) return 0;
    return read_pages(link_, *this, wordsPerPage, firstPage, lastPage, 6, [words](int k, uint16_t w) { words[k] = w; });
}
// Pages 0 to 7 read as Read_Pages reads them (values: 2,048), with this class's pause
// after each page selection.
int Kvr_Vel_TavPTCL_NH4::Read_Table(int32_t* values)
{
    if (!values) return 0;
    return read_pages(link_, *this, 256, 0, 7, 10, [values](int k, uint16_t w) { values[k] = w; });
}
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Id(int32_t* value) { return read_encoder_id(*this, 251, 252, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Memory_2280(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_NH4::Read_Encoder_Memory_044C(int32_t* value) { return read_page_word_4c(link_, *this, 0x04, false, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Temperature_Correction(int32_t* value)
{
    return read_page_word_4c(link_, *this, 0x24, false, value);
}
int Kvr_Vel_TavPTCL_NH4::Reset_Temperature_Correction() { return reset_correction(link_, *this); }
int Kvr_Vel_TavPTCL_NH4::Write_Encoder_Dword(int32_t) { return 1; }
int Kvr_Vel_TavPTCL_NH4::Write_Encoder_Word_112(int value) { return write_word_enabled(*this, 112, value); }
int Kvr_Vel_TavPTCL_NH4::Write_Encoder_Word_113(int value) { return write_word_enabled(*this, 113, value); }
int Kvr_Vel_TavPTCL_NH4::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 136, 32, first, second, count);
}
int Kvr_Vel_TavPTCL_NH4::Read_Scope_Values(int32_t* values, int32_t* count)
{
    return read_scope_values(link_, 69, 16, values, count);
}
int Kvr_Vel_TavPTCL_NH4::Read_Ready_Bit() { return read_ready_bit(link_, *this); }
int Kvr_Vel_TavPTCL_NH4::Store_Pages_Checked() { return store_pages_checked(link_, *this, kNone); }
int Kvr_Vel_TavPTCL_NH4::Read_Whole_Pages(uint16_t* words, int firstPage, int lastPage)
{
    return read_whole_pages(link_, *this, words, firstPage, lastPage, 10, 5);
}
