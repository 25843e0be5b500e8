#include "protocol/Kvr_Vel_TavPTCL_AM3.h"

#include "protocol/Tav_Commands.h"
#include "protocol/Tav_Pages.h"

using namespace encfw::tav;
using encfw::Code_Role;

Kvr_Vel_TavPTCL_AM3::Kvr_Vel_TavPTCL_AM3() : Kvr_Tav_Link_Model(false) {}
Kvr_Vel_TavPTCL_AM3::Kvr_Vel_TavPTCL_AM3(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Vel_TavPTCL_AM3::~Kvr_Vel_TavPTCL_AM3() = default;

int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Block_2200(int32_t* values) { return read_block_2200(link_, *this, 128, true, values); }
int Kvr_Vel_TavPTCL_AM3::Is_Supported() { return 1; }
int Kvr_Vel_TavPTCL_AM3::Read_Pages_Retry(int firstPage, int lastPage, uint16_t* words)
{
    return read_pages_retry(link_, *this, firstPage, lastPage, words);
}

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Temperature(int32_t* value) { return read_tunnel_temperature(link_, *this, value); }
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_02() { return setting_acked(link_, 0x0105, 1, 1, 7); }

// ---------------- encoder commands ----------------
int Kvr_Vel_TavPTCL_AM3::Enable_Memory_Write()
{
    if (!enable_memory_write(link_, kNone, kNone, 6)) return 0;
    return Wait_Tunnel_Idle();
}
int Kvr_Vel_TavPTCL_AM3::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::Once); }
int Kvr_Vel_TavPTCL_AM3::Read_Encoder_Memory_8_Short(int32_t* values, int)
{
    return read_memory_8(link_, 0x22, false, -1, values);
}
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
int Kvr_Vel_TavPTCL_AM3::Query_Encoder_Revision(int32_t* value) { return read_revision(link_, value); }
int Kvr_Vel_TavPTCL_AM3::Reset_Encoder_Counter_2() { return store(link_, *this, 10, 5000); }
int Kvr_Vel_TavPTCL_AM3::Read_Monitor_18(int32_t* value) { return link_.monitor_item32(18, 10, false, value); }
int Kvr_Vel_TavPTCL_AM3::Set_Encoder_Setting_05(int value) { return setting_idle(link_, *this, value * 256 + 0x0D, 2, 2, 8); }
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
