#include "protocol/Kvr_Tav_TavPTCL_NH4.h"

#include "protocol/Tav_Commands.h"
#include "protocol/Tav_Pages.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kIdleBudget = 1700;
constexpr int kBaud = 921600;   // whatever the caller asks
} // namespace

Kvr_Tav_TavPTCL_NH4::Kvr_Tav_TavPTCL_NH4() : Kvr_Tav_Link_Model(false) {}
Kvr_Tav_TavPTCL_NH4::Kvr_Tav_TavPTCL_NH4(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Tav_TavPTCL_NH4::~Kvr_Tav_TavPTCL_NH4() = default;

int Kvr_Tav_TavPTCL_NH4::Is_Supported() { return 1; }
int Kvr_Tav_TavPTCL_NH4::Read_Pages_Retry(int firstPage, int lastPage, uint16_t* words)
{
    return read_pages_retry(link_, *this, firstPage, lastPage, words);
}
int Kvr_Tav_TavPTCL_NH4::Is_Ack_Clear() { return link_.ack_clear(); }

// ---------------- the drive link and parameters ----------------
int Kvr_Tav_TavPTCL_NH4::Connect_Drive(int port, int mode, int, int wrapped)
{
    return link_.connect(port, mode, kBaud, wrapped, 1);
}
int Kvr_Tav_TavPTCL_NH4::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(4);
    return 1;
}
int Kvr_Tav_TavPTCL_NH4::Write_Drive_Register32(int reg, int32_t value)
{
    const int r = link_.m().WriteLong(reg, value);
    pause(5);
    return r;
}

// ---------------- encoder commands ----------------
int Kvr_Tav_TavPTCL_NH4::Disable_Memory_Write() { return disable_memory_write(link_, *this, 1, 1); }
int Kvr_Tav_TavPTCL_NH4::Read_Barcode_B(std::wstring* text) { return read_barcode(link_, 10, 0, 1, 1, text); }
int Kvr_Tav_TavPTCL_NH4::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::Before_Each); }
int Kvr_Tav_TavPTCL_NH4::Write_Barcode_A(std::wstring text) { return write_barcode(*this, 0, text, Barcode_Enable::Before_Each); }
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Word(int address, uint16_t* value) { return read_word_framed(link_, *this, address, value); }
int Kvr_Tav_TavPTCL_NH4::Write_Encoder_Word(int address, int value)
{
    return write_word(link_, *this, address, value, 1, 1, 5);
}
int Kvr_Tav_TavPTCL_NH4::Set_Encoder_Setting_FE(int value) { return setting_fe(link_, *this, value, 1, true); }
int Kvr_Tav_TavPTCL_NH4::Reset_Encoder_Counter_1() { return 0; }
int Kvr_Tav_TavPTCL_NH4::Wait_Tunnel_Idle() { return link_.wait_idle(kIdleBudget); }
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 29, 3, 2, 2, 8, value); }
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 30, 3, 1, 1, 10, value); }
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Counter_2(int32_t* value) { return read_counter(link_, 31, 1, 1, 1, 15, value); }
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 32, 1, kNone, kNone, 8, value); }
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Position_B(int32_t* value) { return read_position_b_e3(link_, false, value); }
int Kvr_Tav_TavPTCL_NH4::Blank_Pages(int firstPage, int lastPage) { return blank_pages(link_, *this, firstPage, lastPage, 12); }
int Kvr_Tav_TavPTCL_NH4::Clear_Table() { return 0; }
int Kvr_Tav_TavPTCL_NH4::Blank_All_Pages() { return blank_pages(link_, *this, 0, 7, 15); }
int Kvr_Tav_TavPTCL_NH4::Write_Pages(const uint16_t* words, int wordsPerPage, int firstPage, int lastPage)
{
    return write_pages_older(link_, *this, words, wordsPerPage, firstPage, lastPage);
}
int Kvr_Tav_TavPTCL_NH4::Write_All_Pages(const uint16_t* words) { return write_all_pages_older(link_, *this, words); }
// Pages 0 to 7 read as Read_Pages reads them (values: 2,048), with this class's pause
// after each page selection.
int Kvr_Tav_TavPTCL_NH4::Read_Table(int32_t* values)
{
    if (!values) return 0;
    return read_pages(link_, *this, 256, 0, 7, 6, [values](int k, uint16_t w) { values[k] = w; });
}
int Kvr_Tav_TavPTCL_NH4::Read_Encoder_Id(int32_t* value) { return read_encoder_id(*this, 251, 252, value); }
int Kvr_Tav_TavPTCL_NH4::Read_Scope_Values(int32_t* values, int32_t* count)
{
    return read_scope_values(link_, 136, 32, values, count);
}
int Kvr_Tav_TavPTCL_NH4::Read_Ready_Bit() { return read_ready_bit(link_, *this); }
int Kvr_Tav_TavPTCL_NH4::Store_Pages_Checked() { return store_pages_checked(link_, *this, 500); }
int Kvr_Tav_TavPTCL_NH4::Read_Whole_Pages(uint16_t* words, int firstPage, int lastPage)
{
    return read_whole_pages(link_, *this, words, firstPage, lastPage, 3, 2);
}
