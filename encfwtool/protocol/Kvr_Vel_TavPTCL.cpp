#include "protocol/Kvr_Vel_TavPTCL.h"

#include "protocol/Spin_Wait.h"
#include "protocol/Tav_Commands.h"
#include "protocol/Tav_Pages.h"

using namespace encfw::tav;
using encfw::Code_Role;

namespace {
constexpr int kAttempts = 50;
constexpr int kImagePageWords = 2048;
constexpr int kEncoderMonitorItem = -167;
constexpr int T_CHECK = 0xFE84;

constexpr uint16_t boot_command(uint8_t id, uint8_t code) { return uint16_t(id << 8 | code); }

template <class T> T& out_or(T* p, T& spare) { return p ? *p : spare; }
} // namespace

Kvr_Vel_TavPTCL::Kvr_Vel_TavPTCL() : Kvr_Tav_Link_Model(false) {}
Kvr_Vel_TavPTCL::Kvr_Vel_TavPTCL(const encfw::Encoder_Codes& codes) : Kvr_Tav_Link_Model(false) { link_.codes = codes; }
Kvr_Vel_TavPTCL::~Kvr_Vel_TavPTCL() = default;

int Kvr_Vel_TavPTCL::Is_Supported() { return 1; }
int Kvr_Vel_TavPTCL::Read_Encoder_Revision(int32_t* revision) { return read_revision(link_, revision); }
int Kvr_Vel_TavPTCL::Read_Page_Range(int firstPage, int lastPage, uint16_t* words)
{
    return read_page_range(link_, *this, firstPage, lastPage, words);
}
int Kvr_Vel_TavPTCL::Reserved_Own_Op(int, int, int) { return 0; }

// ---------------- the boot loader's page operations ----------------
// Their counted waits are pauses: the time the updater's twins pause at the same place,
// or a millisecond a million passes where the twins count too.
int Kvr_Vel_TavPTCL::Spin_Enter_Boot_Mode()
{
    if (!link_.has(Code_Role::Special_Command_Codes, 3) || !link_.has(Code_Role::Boot_Mode_Code)) return 0;
    if (!link_.wr(P2_08, link_.code(Code_Role::Special_Command_Codes, 0))) return 0;
    if (!link_.wr(P2_08, link_.code(Code_Role::Special_Command_Codes, 1))) return 0;
    encfw::spin_wait(300'000);
    if (!link_.wr(P2_08, link_.code(Code_Role::Special_Command_Codes, 2))) return 0;
    pause(20);
    return link_.wr(P2_08, link_.code(Code_Role::Boot_Mode_Code));
}
int Kvr_Vel_TavPTCL::Spin_Prepare_Boot_Monitor()
{
    if (!link_.wr(P0_17, 123) || !link_.wr(P0_02, kEncoderMonitorItem)) return 0;
    encfw::spin_wait(100'000);
    int32_t w[2] = {};
    return link_.rd(P0_09, 2, w);
}
int Kvr_Vel_TavPTCL::Spin_Select_Encoder(uint8_t encoderId)
{
    if (!link_.wr(T_COMMAND, boot_command(encoderId, 0xFF))) return 0;
    encfw::spin_wait(100'000);
    if (!link_.wr(P0_17, 123)) return 0;
    encfw::spin_wait(100'000);
    if (!link_.wr(P0_02, kEncoderMonitorItem)) return 0;
    encfw::spin_wait(100'000);
    int32_t w[2] = {};
    return link_.rd(P0_09, 2, w);
}
int Kvr_Vel_TavPTCL::Spin_Check_Encoder_Link()
{
    if (!link_.wr(P0_17, 123)) return 0;
    encfw::spin_wait(100'000);
    if (!link_.wr(P0_02, kEncoderMonitorItem)) return 0;
    encfw::spin_wait(100'000);
    int32_t w[2] = {};
    if (!link_.rd(P0_09, 2, w)) return 0;
    return (w[0] >> 9) & 1;
}
int Kvr_Vel_TavPTCL::Spin_Read_Boot_Status(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries)
{
    uint16_t s0 = 0, p0 = 0;
    int t0 = 0;
    uint16_t& st = out_or(status, s0);
    uint16_t& pg = out_or(page, p0);
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        int32_t ack[2] = {}, res[4] = {};
        tr = i;
        if (!link_.wr(T_COMMAND, boot_command(encoderId, 0xF0))) continue;
        encfw::spin_or_pause(1'000'000, 10);
        if (!link_.rd(T_ACK, 2, ack)) continue;
        encfw::spin_or_pause(900'000, 4);
        if (ack[0] != 0 || !link_.rd(T_RESULT, 4, res)) continue;
        st = uint16_t(res[0]);
        pg = uint16_t(res[2]);
        if (st == 1) return 1;
        pause(1);
    }
    return 0;
}
int Kvr_Vel_TavPTCL::Spin_Write_Page_Word(uint16_t wordIndex, const uint16_t* image, uint16_t page,
                                          uint8_t encoderId, int* tries)
{
    if (!image || page >= 10 || wordIndex >= kImagePageWords) return 0;
    int t0 = 0;
    int& tr = out_or(tries, t0);
    const uint16_t value = image[page * kImagePageWords + wordIndex];
    for (int i = 0; i < kAttempts; ++i) {
        int32_t res[4] = {};
        tr = i;
        if (!link_.frame(value, wordIndex, boot_command(encoderId, 0xF1))) continue;
        encfw::spin_or_pause(1'100'000, 8);
        if (!link_.rd(T_RESULT, 4, res)) continue;
        encfw::spin_or_pause(10'000, 3);
        if (res[0] == value && res[2] == wordIndex) return 1;
    }
    return 0;
}
int Kvr_Vel_TavPTCL::Spin_Read_Page_Words(uint16_t pairIndex, const uint16_t* image, uint16_t page,
                                          uint16_t* readBack, uint8_t encoderId, int* tries)
{
    if (!image || !readBack || page >= 10 || pairIndex >= kImagePageWords / 2) return 0;
    int t0 = 0;
    int& tr = out_or(tries, t0);
    const int base = page * kImagePageWords + pairIndex * 2;
    for (int i = 0; i < kAttempts; ++i) {
        int32_t chk[4] = {}, res[4] = {};
        tr = i;
        if (!link_.frame(0, pairIndex, boot_command(encoderId, 0xF2))) continue;
        encfw::spin_or_pause(1'000'000, 8);
        if (!link_.rd(T_CHECK, 4, chk)) continue;
        encfw::spin_or_pause(10'000, 3);
        if ((chk[0] & 0x0F) != (encoderId & 0x0F) || ((chk[0] & 0xFFFF) >> 4) != pairIndex) continue;
        encfw::spin_or_pause(10'000, 3);
        if (!link_.rd(T_RESULT, 4, res)) continue;
        if (res[0] != image[base + 1]) continue;
        readBack[base + 1] = uint16_t(res[0]);
        if (res[2] != image[base]) continue;
        readBack[base] = uint16_t(res[2]);
        return 1;
    }
    return 0;
}
int Kvr_Vel_TavPTCL::key_command(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t resultSpin,
                                 uint32_t resultPause, bool checkIndex)
{
    int t0 = 0;
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        int32_t ack[2] = {}, res[4] = {};
        tr = i;
        if (!link_.frame(data, index, boot_command(id, 0xF1))) continue;
        encfw::spin_or_pause(1'000'000, 8);
        if (!link_.rd(T_ACK, 2, ack)) continue;
        encfw::spin_or_pause(resultSpin, resultPause);
        if (ack[0] != 0 || !link_.rd(T_RESULT, 4, res)) continue;
        if (res[0] == data && (!checkIndex || res[2] == 0xFFFF)) return 1;
    }
    return 0;
}
int Kvr_Vel_TavPTCL::Spin_Commit_Page(uint8_t encoderId, int* tries)
{
    if (!link_.has(Code_Role::Commit_Key)) return 0;
    return key_command(link_.code(Code_Role::Commit_Key), 0xFFFF, encoderId, tries, 900'000, 4, true);
}
int Kvr_Vel_TavPTCL::Spin_Switch_Page(uint16_t page, uint8_t encoderId, int* tries)
{
    if (!link_.has(Code_Role::Page_Switch_Key)) return 0;
    return key_command(page, link_.code(Code_Role::Page_Switch_Key), encoderId, tries, 900'000, 3, false);
}
int Kvr_Vel_TavPTCL::Spin_Load_Page(uint8_t encoderId, int* tries)
{
    if (!link_.has(Code_Role::Load_Key)) return 0;
    return key_command(link_.code(Code_Role::Load_Key), 0xFFFF, encoderId, tries, 50'000, 7, true);
}

// ---------------- the drive link and parameters ----------------
int Kvr_Vel_TavPTCL::Read_Encoder_Temperature(int32_t* value) { return read_tunnel_temperature(link_, *this, value); }
int Kvr_Vel_TavPTCL::Set_Encoder_Setting_02() { return setting_acked(link_, 0x0005, 1, 1, 7); }
int Kvr_Vel_TavPTCL::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!link_.frame(data, index, command)) return 0;
    pause(4);
    return 1;
}

// ---------------- encoder commands ----------------
int Kvr_Vel_TavPTCL::Write_Barcode_B(std::wstring text) { return write_barcode(*this, 10, text, Barcode_Enable::Once); }
int Kvr_Vel_TavPTCL::Read_Barcode_A(std::wstring* text) { return read_barcode(link_, 0, 30, kNone, kNone, text); }
int Kvr_Vel_TavPTCL::Set_Encoder_Setting_FE(int value) { return setting_fe(link_, *this, value, kNone, false); }
int Kvr_Vel_TavPTCL::Read_Encoder_Memory_8(int32_t* values, int) { return read_memory_8(link_, 0x24, false, -1, values); }
int Kvr_Vel_TavPTCL::Read_Encoder_Memory_8_Short(int32_t* values, int)
{
    return read_memory_8(link_, 0x22, false, -1, values);
}
int Kvr_Vel_TavPTCL::Calibrate_Temperature(uint8_t* step) { return calibrate_tav(link_, *this, step); }
int Kvr_Vel_TavPTCL::Wait_Encoder_Ready(int budgetMs) { return link_.wait_ready(budgetMs, 7); }
int Kvr_Vel_TavPTCL::Read_Encoder_Counter_0(int32_t* value) { return read_counter(link_, 29, 3, 2, 2, 8, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Counter_1(int32_t* value) { return read_counter(link_, 30, 3, kNone, kNone, 10, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Counter_3(int32_t* value) { return read_counter(link_, 32, 1, kNone, kNone, 8, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Position(int32_t* value) { return read_position(link_, 0x070C, 100, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Position_B(int32_t* value) { return read_position_b_polled(link_, 2, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Positions(int32_t* valueA, int32_t* valueB)
{
    if (!Read_Encoder_Position(valueA)) return 0;
    return Read_Encoder_Position_B(valueB);
}
int Kvr_Vel_TavPTCL::Set_Encoder_Setting_FA(int value) { return setting_fa(link_, value, true); }
int Kvr_Vel_TavPTCL::Write_Table(const int32_t*) { return 1; }
int Kvr_Vel_TavPTCL::Reset_Encoder_Counter_2()
{
    if (!store(link_, *this, 800, 0)) return 0;
    return 1;
}
int Kvr_Vel_TavPTCL::Read_Encoder_Memory_2200(int32_t* values, int count)
{
    return read_block_2200(link_, *this, count, false, values);
}
int Kvr_Vel_TavPTCL::Read_Monitor_18(int32_t* value) { return link_.monitor_item32(18, 10, false, value); }
int Kvr_Vel_TavPTCL::Read_Temperature_Correction(int32_t* value)
{
    return read_page_word_4c(link_, *this, 0x24, true, value);
}
int Kvr_Vel_TavPTCL::Set_Encoder_Setting_05(int value) { return setting_idle(link_, *this, value * 256 + 0x0D, 2, 2, 8); }
int Kvr_Vel_TavPTCL::Send_Encoder_Key_1()
{
    if (!link_.has(Code_Role::Encoder_Key_1)) return 0;
    return setting_idle(link_, *this, link_.code(Code_Role::Encoder_Key_1), 2, 2, 10);
}
int Kvr_Vel_TavPTCL::Send_Encoder_Key_2()
{
    if (!link_.has(Code_Role::Encoder_Key_2)) return 0;
    return setting_idle(link_, *this, link_.code(Code_Role::Encoder_Key_2), 2, 2, 10);
}
int Kvr_Vel_TavPTCL::Read_Encoder_Parameter_0EC4(int32_t* value) { return read_parameter_ec(link_, 0x0EC4, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Parameter_0EC8(int32_t* value) { return read_parameter_ec(link_, 0x0EC8, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Parameter_0ECC(int32_t* value) { return read_parameter_ec(link_, 0x0ECC, value); }
int Kvr_Vel_TavPTCL::Read_Encoder_Memory_2448(int32_t* value) { return read_memory_2448(link_, *this, value); }
int Kvr_Vel_TavPTCL::Set_Encoder_Setting_04()
{
    if (!link_.frame(0xAF, 0x3C0C, 8)) return 0;
    pause(8);
    return Wait_Tunnel_Idle();
}
int Kvr_Vel_TavPTCL::Apply_Temperature_Correction() { return apply_correction(link_, *this); }
