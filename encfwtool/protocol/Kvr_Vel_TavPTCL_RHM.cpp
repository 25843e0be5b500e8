#include "protocol/Kvr_Vel_TavPTCL_RHM.h"

#include "protocol/Tav_Commands.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kIdleBudget = 1500;
constexpr int kSpecialPauses[4] = {3, 3, 3, 3};
constexpr int kTableWords = 64;

} // namespace

Kvr_Vel_TavPTCL_RHM::Kvr_Vel_TavPTCL_RHM() : link_(false) {}
Kvr_Vel_TavPTCL_RHM::Kvr_Vel_TavPTCL_RHM(const encfw::Encoder_Codes& codes) : link_(false) { link_.codes = codes; }
Kvr_Vel_TavPTCL_RHM::~Kvr_Vel_TavPTCL_RHM() = default;

int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Block_2200(int32_t* values) { return read_block_2200(link_, *this, 128, true, values); }
int Kvr_Vel_TavPTCL_RHM::Start_Scope(int, int, int, int* error, int)
{
    if (!Set_Drive_Scope(int32_t(0xB35C0001u), 0x00331000)) {
        if (error) *error = 24;
        return 0;
    }
    if (!Start_Drive_Scope(3)) {
        if (error) *error = 25;
        return 0;
    }
    return 1;
}

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_TavPTCL_RHM::Select_Transport(int kind) { return link_.select_transport(kind); }
int Kvr_Vel_TavPTCL_RHM::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return link_.connect(port, mode, baud, wrapped, 255);
}
int Kvr_Vel_TavPTCL_RHM::Disconnect_Drive() { return link_.disconnect(); }
int Kvr_Vel_TavPTCL_RHM::Read_Drive_Registers(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_TavPTCL_RHM::Read_Drive_Registers_2(int start, int count, int32_t* values) { return link_.rd(start, count, values); }
int Kvr_Vel_TavPTCL_RHM::Send_Special_Command() { return link_.special_command(false, kSpecialPauses); }
int Kvr_Vel_TavPTCL_RHM::Read_Station_Address(uint16_t* station) { return link_.read_station(station); }
int Kvr_Vel_TavPTCL_RHM::Set_Station_Address(uint16_t station) { return link_.set_station(station); }
int Kvr_Vel_TavPTCL_RHM::Read_Monitor_Byte(uint8_t* value) { return link_.monitor_byte(value); }
int Kvr_Vel_TavPTCL_RHM::Read_Monitor_Word(uint16_t* value) { return link_.monitor_word(*this, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Drive_Version(uint16_t* version) { return link_.drive_version(version); }
int Kvr_Vel_TavPTCL_RHM::Read_Monitor_Tenths(int32_t* value) { return link_.monitor_tenths(value); }
int Kvr_Vel_TavPTCL_RHM::Set_Drive_Scope(int32_t a, int32_t b) { return link_.set_drive_scope(a, b); }
int Kvr_Vel_TavPTCL_RHM::Start_Drive_Scope(int32_t value) { return link_.start_drive_scope(value); }
int Kvr_Vel_TavPTCL_RHM::Stop_Drive_Scope() { return link_.stop_drive_scope(); }
int Kvr_Vel_TavPTCL_RHM::Write_DI_State(int32_t value) { return link_.wr(P4_07, value); }
int Kvr_Vel_TavPTCL_RHM::Write_DO_State(int32_t value) { return link_.wr(P4_06, value); }
int Kvr_Vel_TavPTCL_RHM::Write_DI_Source(int32_t value) { return link_.wr(P3_06, value); }
int Kvr_Vel_TavPTCL_RHM::Read_DO_Status(uint16_t* status) { return link_.read_do_status_once(status); }
int Kvr_Vel_TavPTCL_RHM::Reset_Absolute_Position() { return link_.reset_absolute_position(); }
int Kvr_Vel_TavPTCL_RHM::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    return link_.position_and_turn(p52, p51, status);
}
void Kvr_Vel_TavPTCL_RHM::Convert_To_Multibyte(const std::wstring& text, char* buffer)
{
    Link::convert_to_multibyte(text, buffer);
}
int Kvr_Vel_TavPTCL_RHM::Read_Alarm_Code(uint16_t* alarm) { return link_.alarm_code(alarm); }
int Kvr_Vel_TavPTCL_RHM::Clear_Alarm() { return link_.wr(P0_01, 0); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Value(int32_t* value) { return link_.monitor_item32(-124, 10, true, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Temperature(int32_t* value) { return link_.monitor_item32(38, 6000, false, value); }
int Kvr_Vel_TavPTCL_RHM::Set_Encoder_Setting_02() { return 0; }
int Kvr_Vel_TavPTCL_RHM::Read_Monitor_Dword(int32_t* value) { return link_.monitor_dword(value); }
int Kvr_Vel_TavPTCL_RHM::Write_Drive_Register(int reg, int value) { return link_.wr(reg, value); }
int Kvr_Vel_TavPTCL_RHM::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(6);
    return 1;
}
int Kvr_Vel_TavPTCL_RHM::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    return link_.write_station_register32(station, reg, value);
}

// ---------------- encoder commands ----------------
int Kvr_Vel_TavPTCL_RHM::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return read_tunnel_generation(link_, raw, generation);
}
int Kvr_Vel_TavPTCL_RHM::Enable_Memory_Write() { return enable_memory_write(link_, 2, 2, 4); }
int Kvr_Vel_TavPTCL_RHM::Disable_Memory_Write() { return disable_memory_write(link_, *this, kNone, kNone); }
int Kvr_Vel_TavPTCL_RHM::Read_Barcode_B(std::wstring* text) { return read_barcode(link_, 10, 0, kNone, kNone, text); }
int Kvr_Vel_TavPTCL_RHM::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::None); }
int Kvr_Vel_TavPTCL_RHM::Write_Encoder_Table(const uint16_t* words) { return write_encoder_table(*this, words); }
int Kvr_Vel_TavPTCL_RHM::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 0, kNone, kNone, text); }
// Sends nothing.
int Kvr_Vel_TavPTCL_RHM::Write_Barcode_A(std::wstring) { return 1; }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Word(int address, uint16_t* value) { return read_word(link_, address, value); }
int Kvr_Vel_TavPTCL_RHM::Write_Encoder_Word(int address, int value)
{
    return write_word(link_, *this, address, value, kNone, kNone, 4);
}
int Kvr_Vel_TavPTCL_RHM::Read_Index255(uint16_t* value) { return Read_Encoder_Word(255, value); }
int Kvr_Vel_TavPTCL_RHM::Set_Encoder_Setting_FE(int value) { return setting_fe(link_, *this, value, kNone, true); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, false, 1, values); }
int Kvr_Vel_TavPTCL_RHM::Reset_Encoder_Counter_1() { return link_.request(0xE9, 7, 8); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Memory_8_Short(int32_t*, int) { return 1; }
int Kvr_Vel_TavPTCL_RHM::Calibrate_Temperature(uint8_t* step) { return calibrate_vel_words(link_, *this, step); }
int Kvr_Vel_TavPTCL_RHM::Wait_Tunnel_Idle() { return link_.wait_idle(kIdleBudget); }
int Kvr_Vel_TavPTCL_RHM::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 10); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 29, 3, 2, 2, 8, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 30, 3, kNone, kNone, 10, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_2(int32_t* value) { return read_counter(link_, 31, 1, kNone, kNone, 15, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 32, 1, kNone, kNone, 8, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Position(int32_t* value) { return read_position(link_, 0x06CC, 100, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Position_B(int32_t* value) { return read_position_b_e3(link_, true, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!Read_Encoder_Position_B(valueB)) return 0;
    return Read_Encoder_Position(valueA);
}
int Kvr_Vel_TavPTCL_RHM::Set_Encoder_Setting_FA(int value) { return setting_fa(link_, value, false); }
int Kvr_Vel_TavPTCL_RHM::Accept_81(int) { return 1; }
// The page-0x10 table: blanked once, without retries.
int Kvr_Vel_TavPTCL_RHM::Clear_Table()
{
    if (!link_.request(0x46, 0x10, 8, 2, 2, 8)) return 0;
    if (!Enable_Memory_Write()) return 0;
    if (!link_.request(0, 0xFFFF, 11, 1, 1, 10)) return 0;
    if (!Wait_Tunnel_Idle()) return 0;
    pause(10);
    return 1;
}
int Kvr_Vel_TavPTCL_RHM::Set_Encoder_Setting_FE_Zero() { return 1; }
// Each value goes out as 32 bits to the index register (low word first), with the write
// enable renewed before every word (values: 64).
int Kvr_Vel_TavPTCL_RHM::Write_Table(const int32_t* values)
{
    if (!values) return 0;
    if (!link_.request(0x46, 0x10, 8, 2, 2, 8)) return 0;
    for (int j = 0; j < kTableWords; ++j) {
        Enable_Memory_Write();   // not tested
        if (!link_.wr(T_DATA, j)) return 0;
        pause(1);
        uint8_t station = 0;
        link_.m().GetStation(station);
        if (!link_.m().WriteLongTo(station, T_INDEX, values[j])) return 0;
        pause(1);
        if (!link_.wr(T_COMMAND, 11)) return 0;
        pause(10);
        if (!Wait_Tunnel_Idle()) return 0;
    }
    return 1;
}
// The table's words as signed 16-bit numbers (values: 64).
int Kvr_Vel_TavPTCL_RHM::Read_Table(int32_t* values)
{
    if (!values) return 0;
    if (!link_.request(0x46, 0x10, 8, 2, 2, 8)) return 0;
    for (int j = 0; j < kTableWords; ++j) {
        if (!link_.request(j, 0, 12, 1, 1, 10)) return 0;
        if (!Wait_Tunnel_Idle()) return 0;
        int32_t r[4] = {};
        if (!link_.rd(T_RESULT, 4, r)) return 0;
        values[j] = signed16(word12(r));
        pause(10);
    }
    return 1;
}
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Id(int32_t* value) { return read_encoder_id(*this, 253, 254, value); }
int Kvr_Vel_TavPTCL_RHM::Reset_Encoder_Counter_2() { return store(link_, *this, 10, 5000); }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Memory_2280(int32_t*) { return 1; }
int Kvr_Vel_TavPTCL_RHM::Read_Encoder_Memory_044C(int32_t* value) { return read_page_word_4c(link_, *this, 0x04, false, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Temperature_Correction(int32_t* value)
{
    // Value item 5 of page 0x24's selection: the low byte of the first register.
    if (!link_.request(0x46, 0x24, 8, 2, 2, 8)) return 0;
    if (!link_.request(0xE9, 5, 8, kNone, kNone, 8)) return 0;
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!link_.rd(T_RESULT, 2, w)) return 0;
    if (value) *value = w[0] & 0xFF;
    pause(3);
    return 1;
}
int Kvr_Vel_TavPTCL_RHM::Reset_Temperature_Correction() { return reset_correction(link_, *this); }
int Kvr_Vel_TavPTCL_RHM::Write_Encoder_Dword(int32_t) { return 1; }
int Kvr_Vel_TavPTCL_RHM::Write_Encoder_Word_112(int value) { return write_word_enabled(*this, 112, value); }
int Kvr_Vel_TavPTCL_RHM::Write_Encoder_Word_113(int value) { return write_word_enabled(*this, 113, value); }
int Kvr_Vel_TavPTCL_RHM::Read_Scope_Frame(int32_t* first, int32_t* second, int32_t* count)
{
    return read_scope_frame(link_, 136, 32, first, second, count);
}
