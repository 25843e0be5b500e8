#include "protocol/Kvr_Vel_VelPTCL.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "protocol/Spin_Wait.h"
#include "protocol/Vel_Ops.h"

#include <cstring>
#include <exception>

using encfw::Code_Role;

namespace {

// Drive parameters: Pg-ii at register g * 256 + ii * 2, low word first.
constexpr int P0_02 = 0x0004, P0_09 = 0x0012, P0_17 = 0x0022, P2_08 = 0x0210;
// The encoder tunnel.
constexpr int T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28, T_ACK = 0xFE2A, T_RESULT = 0xFE2C,
              T_CHECK = 0xFE84;
constexpr int kMonitorRequest = 123;
constexpr int kEncoderMonitorItem = -167;   // its bit 9 is the encoder link
constexpr int kAttempts = 50;
constexpr int kPageWords = 2048;
constexpr int kPages = 10;

constexpr uint16_t boot_command(uint8_t id, uint8_t code) { return uint16_t(id << 8 | code); }
constexpr uint8_t IDF0 = 0xF0, IDF1 = 0xF1, IDF2 = 0xF2, SELECT = 0xFF;

template <class T> T& out_or(T* p, T& spare) { return p ? *p : spare; }

bool in_image(uint16_t page, int word) { return page < kPages && word >= 0 && word < kPageWords; }
} // namespace

Kvr_Vel_VelPTCL::Kvr_Vel_VelPTCL() = default;

Kvr_Vel_VelPTCL::Kvr_Vel_VelPTCL(const encfw::Encoder_Codes& codes) : Kvr_Vel_VelPTCL() { codes_ = codes; }

Kvr_Vel_VelPTCL::~Kvr_Vel_VelPTCL() = default;

void Kvr_Vel_VelPTCL::Set_Wake_Fd(int fd)
{
    wakeFd_ = fd;
    master_->Port().SetWakeFd(fd);
}

uint16_t Kvr_Vel_VelPTCL::code(Code_Role role, size_t i) const
{
    const auto& v = codes_.values(role);
    return i < v.size() ? v[i] : 0;
}

int Kvr_Vel_VelPTCL::wr(int reg, int value) { return master_->WriteRegister(reg & 0xFFFF, uint16_t(value)); }
int Kvr_Vel_VelPTCL::rd(int reg, int count, int32_t* values) { return master_->ReadRegisters(reg, count, values); }

// ---------------- the drive link ----------------
int Kvr_Vel_VelPTCL::Select_Transport(int kind)
{
    auto m = encfw::vel::make_master(kind, wakeFd_);
    if (!m) return 1;
    master_ = std::move(m);
    return 1;
}

int Kvr_Vel_VelPTCL::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    return encfw::vel::connect_drive(link(), port, mode, baud, wrapped, 1);
}




int Kvr_Vel_VelPTCL::Read_Station_Address(uint16_t* station)
{
    return encfw::vel::read_station_address(link(), station, false);
}


// ---------------- drive parameters ----------------
int Kvr_Vel_VelPTCL::Read_Monitor_Word(uint16_t* value) { return encfw::vel::read_monitor_word(link(), value, 12); }

int Kvr_Vel_VelPTCL::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    return encfw::vel::read_position_and_turn(link(), p51, p52, status);
}

int Kvr_Vel_VelPTCL::Read_Position_And_Turn_Raw(int32_t* valueB, int32_t* valueA, uint16_t* status)
{
    return encfw::vel::read_position_and_turn_raw(link(), valueB, valueA, status);
}



int Kvr_Vel_VelPTCL::Write_Tunnel_Block(int, int data, int index, int command)
{
    return encfw::vel::write_tunnel_block(link(), data, index, command, 3);
}


// ---------------- tunnel primitives ----------------
int Kvr_Vel_VelPTCL::Wait_Tunnel_Idle() { return encfw::vel::wait_tunnel_idle(link(), 3000, 2); }

int Kvr_Vel_VelPTCL::Read_Encoder_Value(int32_t* value)
{
    if (!wr(T_COMMAND, 0x0028)) return 0;
    platform::sleep_ms(10);
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!rd(T_RESULT, 2, w)) return 0;
    if (value) *value = (w[0] & 0xFFFF) >> 8;
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Encoder_Temperature(int32_t* value)
{
    if (!wr(T_COMMAND, 0x0029)) return 0;
    platform::sleep_ms(10);
    if (!Wait_Tunnel_Idle()) return 0;
    int32_t w[2] = {};
    if (!rd(T_RESULT, 2, w)) return 0;
    if (value) *value = (w[0] & 0xFFFF) >> 8;
    return 1;
}

int Kvr_Vel_VelPTCL::Set_Encoder_Setting_02()
{
    if (!wr(T_INDEX, 0x0102)) return 0;
    platform::sleep_ms(1);
    if (!wr(T_COMMAND, 0x008E)) return 0;
    platform::sleep_ms(7);
    int32_t w[2] = {};
    if (!rd(T_ACK, 2, w)) return 0;
    return w[0] == 0 && w[1] == 0 ? 1 : 0;
}

// ---------------- boot mode and encoder selection ----------------
int Kvr_Vel_VelPTCL::Enter_Boot_Mode()
{
    for (size_t i = 0; i < 3; ++i)
        if (!wr(P2_08, code(Code_Role::Special_Command_Codes, i))) return 0;
    if (!wr(P2_08, code(Code_Role::Boot_Mode_Code))) return 0;
    platform::sleep_ms(3);
    return 1;
}

int Kvr_Vel_VelPTCL::Prepare_Boot_Monitor()
{
    if (!wr(P0_17, kMonitorRequest) || !wr(P0_02, kEncoderMonitorItem)) return 0;
    platform::sleep_ms(3);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    platform::sleep_ms(1);
    return 1;
}

int Kvr_Vel_VelPTCL::Select_Encoder(uint8_t encoderId)
{
    if (!wr(T_COMMAND, boot_command(encoderId, SELECT))) return 0;
    platform::sleep_ms(3);
    if (!wr(P0_17, kMonitorRequest)) return 0;
    platform::sleep_ms(3);
    if (!wr(P0_02, kEncoderMonitorItem)) return 0;
    platform::sleep_ms(3);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    platform::sleep_ms(3);
    return 1;
}

int Kvr_Vel_VelPTCL::Check_Encoder_Link()
{
    if (!wr(P0_17, kMonitorRequest)) return 0;
    platform::sleep_ms(3);
    if (!wr(P0_02, kEncoderMonitorItem)) return 0;
    platform::sleep_ms(3);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    platform::sleep_ms(3);
    return (w[0] >> 9) & 1;
}

int Kvr_Vel_VelPTCL::Enter_Boot_Mode_Fast()
{
    wr(P2_08, code(Code_Role::Special_Command_Codes, 0));
    wr(P2_08, code(Code_Role::Special_Command_Codes, 1));
    encfw::spin_wait(300'000);
    wr(P2_08, code(Code_Role::Special_Command_Codes, 2));
    platform::sleep_ms(8);
    return wr(P2_08, code(Code_Role::Boot_Mode_Code));
}

int Kvr_Vel_VelPTCL::Prepare_Boot_Monitor_Fast()
{
    wr(P0_17, kMonitorRequest);
    wr(P0_02, kEncoderMonitorItem);
    encfw::spin_wait(200'000);
    int32_t w[2] = {};
    return rd(P0_09, 2, w);
}

int Kvr_Vel_VelPTCL::Select_Encoder_Fast(uint8_t encoderId)
{
    wr(T_COMMAND, boot_command(encoderId, SELECT));
    encfw::spin_wait(150'000);
    wr(P0_17, kMonitorRequest);
    encfw::spin_wait(100'000);
    wr(P0_02, kEncoderMonitorItem);
    encfw::spin_wait(100'000);
    int32_t w[2] = {};
    return rd(P0_09, 2, w);
}

int Kvr_Vel_VelPTCL::Check_Encoder_Link_Fast()
{
    wr(P0_17, kMonitorRequest);
    encfw::spin_wait(150'000);
    wr(P0_02, kEncoderMonitorItem);
    encfw::spin_wait(150'000);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    return (w[0] >> 9) & 1;
}

// ---------------- the boot loader's commands ----------------
int Kvr_Vel_VelPTCL::Read_Boot_Status(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries)
{
    uint16_t s0 = 0, p0 = 0;
    int t0 = 0;
    uint16_t& st = out_or(status, s0);
    uint16_t& pg = out_or(page, p0);
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        int32_t ack[2] = {}, res[4] = {};
        tr = i;
        if (!wr(T_COMMAND, boot_command(encoderId, IDF0))) continue;
        platform::sleep_ms(7);
        if (!rd(T_ACK, 2, ack)) continue;
        platform::sleep_ms(3);
        if (ack[0] != 0) continue;
        if (!rd(T_RESULT, 4, res)) continue;
        st = uint16_t(res[0]);
        pg = uint16_t(res[2]);
        if (st == 1) return 1;
        platform::sleep_ms(10);
    }
    return 0;
}

int Kvr_Vel_VelPTCL::Read_Boot_Status_Fast(uint16_t* status, uint16_t* page, uint8_t encoderId, int* tries)
{
    uint16_t s0 = 0, p0 = 0;
    int t0 = 0;
    uint16_t& st = out_or(status, s0);
    uint16_t& pg = out_or(page, p0);
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        int32_t ack[2] = {}, res[4] = {};
        tr = i;
        if (!wr(T_COMMAND, boot_command(encoderId, IDF0))) continue;
        encfw::spin_or_pause(1'000'000, 10);
        if (!rd(T_ACK, 2, ack)) continue;
        encfw::spin_or_pause(900'000, 4);
        if (ack[0] != 0) continue;
        if (!rd(T_RESULT, 4, res)) continue;
        st = uint16_t(res[0]);
        pg = uint16_t(res[2]);
        if (st == 1) return 1;
        platform::sleep_ms(i < 16 ? 1 : 4);
    }
    return 0;
}

int Kvr_Vel_VelPTCL::Write_Page_Word(uint16_t wordIndex, const uint16_t* image, uint16_t page, uint8_t encoderId,
                                     int* tries)
{
    if (!image || !in_image(page, wordIndex)) return 0;
    int t0 = 0;
    int& tr = out_or(tries, t0);
    const uint16_t word = image[page * kPageWords + wordIndex];
    for (int i = 0; i < kAttempts; ++i) {
        int32_t res[4] = {};
        tr = i;
        if (!wr(T_DATA, word) || !wr(T_INDEX, wordIndex)) {
            platform::sleep_ms(2);
            continue;
        }
        encfw::spin_wait(100'000);
        if (!wr(T_COMMAND, boot_command(encoderId, IDF1))) {
            platform::sleep_ms(2);
            continue;
        }
        platform::sleep_ms(5);
        if (!rd(T_RESULT, 4, res)) {
            platform::sleep_ms(2);
            continue;
        }
        encfw::spin_wait(1'000'000);
        if (res[0] == word && res[2] == wordIndex) return 1;
    }
    return 0;
}

int Kvr_Vel_VelPTCL::Write_Page_Word_Fast(uint16_t wordIndex, const uint16_t* image, uint16_t page,
                                          uint8_t encoderId, int* tries)
{
    if (!image || !in_image(page, wordIndex)) return 0;
    int t0 = 0;
    int& tr = out_or(tries, t0);
    const uint16_t word = image[page * kPageWords + wordIndex];
    for (int i = 0; i < kAttempts; ++i) {
        int32_t res[4] = {};
        tr = i;
        if (!master_->WriteTriple(T_DATA, word, wordIndex, boot_command(encoderId, IDF1))) continue;
        encfw::spin_or_pause(1'100'000, 8);
        if (!rd(T_RESULT, 4, res)) continue;
        encfw::spin_or_pause(20'000, 3);
        if (res[0] == word && res[2] == wordIndex) return 1;
    }
    return 0;
}

// Compares a pair read at 0xFE2C with the image and copies the words that match; 1 when
// both did.
static int take_pair(const int32_t res[4], const uint16_t* image, uint16_t page, uint16_t pair, uint16_t* readBack)
{
    const int at = page * kPageWords + 2 * pair;
    if (res[0] != image[at + 1]) return 0;
    readBack[at + 1] = uint16_t(res[0]);
    if (res[2] != image[at]) return 0;
    readBack[at] = uint16_t(res[2]);
    return 1;
}

static bool check_echo(const int32_t chk[4], uint8_t id, uint16_t pair)
{
    return (chk[0] & 0x0F) == (id & 0x0F) && ((chk[0] & 0xFFFF) >> 4) == pair;
}

int Kvr_Vel_VelPTCL::Read_Page_Words(uint16_t pairIndex, const uint16_t* image, uint16_t page, uint16_t* readBack,
                                     uint8_t encoderId, int* tries)
{
    if (!image || !readBack || !in_image(page, 2 * pairIndex)) return 0;
    int t0 = 0;
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        int32_t chk[4] = {}, res[4] = {};
        tr = i;
        if (!wr(T_DATA, 0) || !wr(T_INDEX, pairIndex)) {
            platform::sleep_ms(2);
            continue;
        }
        encfw::spin_wait(100'000);
        if (!wr(T_COMMAND, boot_command(encoderId, IDF2))) {
            platform::sleep_ms(2);
            continue;
        }
        platform::sleep_ms(5);
        if (!rd(T_CHECK, 4, chk)) {
            platform::sleep_ms(2);
            continue;
        }
        encfw::spin_wait(100'000);
        if (!check_echo(chk, encoderId, pairIndex)) continue;
        encfw::spin_wait(100'000);
        if (!rd(T_RESULT, 4, res)) {
            platform::sleep_ms(2);
            continue;
        }
        if (take_pair(res, image, page, pairIndex, readBack)) return 1;
    }
    return 0;
}

int Kvr_Vel_VelPTCL::Read_Page_Words_Fast(uint16_t pairIndex, const uint16_t* image, uint16_t page,
                                          uint16_t* readBack, uint8_t encoderId, int* tries)
{
    if (!image || !readBack || !in_image(page, 2 * pairIndex)) return 0;
    int t0 = 0;
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        int32_t chk[4] = {}, res[4] = {};
        tr = i;
        if (!master_->WriteTriple(T_DATA, 0, pairIndex, boot_command(encoderId, IDF2))) continue;
        encfw::spin_or_pause(1'000'000, 8);
        if (!rd(T_CHECK, 4, chk)) continue;
        encfw::spin_or_pause(20'000, 3);
        if (!check_echo(chk, encoderId, pairIndex)) continue;
        encfw::spin_or_pause(10'000, 3);
        if (!rd(T_RESULT, 4, res)) continue;
        if (take_pair(res, image, page, pairIndex, readBack)) return 1;
    }
    return 0;
}

// IDF1 with a key: commit (key, 0xFFFF), switch (page, switch key), load (key, 0xFFFF).
int Kvr_Vel_VelPTCL::idf1_key(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t ackPause,
                              bool checkIndex, uint32_t resultPause)
{
    int t0 = 0;
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        tr = i;
        int32_t ack[2] = {}, res[4] = {};
        bool ok = wr(T_DATA, data);
        if (ok) {
            platform::sleep_ms(1);
            ok = wr(T_INDEX, index);
        }
        if (ok) {
            platform::sleep_ms(1);
            ok = wr(T_COMMAND, boot_command(id, IDF1));
        }
        if (ok) {
            platform::sleep_ms(7);
            ok = rd(T_ACK, 2, ack);
        }
        if (ok) {
            platform::sleep_ms(ackPause);
            ok = ack[0] == 0 && rd(T_RESULT, 4, res);
        }
        if (ok) {
            if (resultPause) platform::sleep_ms(resultPause);
            if (res[0] == data && (!checkIndex || res[2] == 0xFFFF)) return 1;
        }
        platform::sleep_ms(2);
    }
    return 0;
}

int Kvr_Vel_VelPTCL::idf1_key_fast(uint16_t data, uint16_t index, uint8_t id, int* tries, uint32_t ackPause,
                                   bool checkIndex)
{
    int t0 = 0;
    int& tr = out_or(tries, t0);
    for (int i = 0; i < kAttempts; ++i) {
        tr = i;
        int32_t ack[2] = {}, res[4] = {};
        if (!master_->WriteTriple(T_DATA, data, index, boot_command(id, IDF1))) continue;
        encfw::spin_or_pause(1'000'000, 8);
        if (!rd(T_ACK, 2, ack)) continue;
        encfw::spin_or_pause(0, ackPause);
        if (ack[0] != 0 || !rd(T_RESULT, 4, res)) continue;
        if (res[0] == data && (!checkIndex || res[2] == 0xFFFF)) return 1;
    }
    return 0;
}

int Kvr_Vel_VelPTCL::Commit_Page(uint8_t encoderId, int* tries)
{
    return idf1_key(code(Code_Role::Commit_Key), 0xFFFF, encoderId, tries, 4, true, 0);
}
int Kvr_Vel_VelPTCL::Switch_Page(uint16_t page, uint8_t encoderId, int* tries)
{
    return idf1_key(page, code(Code_Role::Page_Switch_Key), encoderId, tries, 3, false, 3);
}
int Kvr_Vel_VelPTCL::Load_Page(uint8_t encoderId, int* tries)
{
    return idf1_key(code(Code_Role::Load_Key), 0xFFFF, encoderId, tries, 7, true, 3);
}
int Kvr_Vel_VelPTCL::Commit_Page_Fast(uint8_t encoderId, int* tries)
{
    return idf1_key_fast(code(Code_Role::Commit_Key), 0xFFFF, encoderId, tries, 4, true);
}
int Kvr_Vel_VelPTCL::Switch_Page_Fast(uint16_t page, uint8_t encoderId, int* tries)
{
    return idf1_key_fast(page, code(Code_Role::Page_Switch_Key), encoderId, tries, 3, false);
}
int Kvr_Vel_VelPTCL::Load_Page_Fast(uint8_t encoderId, int* tries)
{
    return idf1_key_fast(code(Code_Role::Load_Key), 0xFFFF, encoderId, tries, 7, true);
}

// ---------------- the encoder's ordinary commands ----------------
namespace V = encfw::vel;

int Kvr_Vel_VelPTCL::Read_Encoder_Revision(int32_t* revision) { return V::read_encoder_revision(link(), revision, 65536); }
int Kvr_Vel_VelPTCL::Is_Supported() { return 1; }

int Kvr_Vel_VelPTCL::Read_Tunnel_Generation(int32_t* raw, int32_t* generation)
{
    return V::read_tunnel_generation(link(), raw, generation, true);
}
int Kvr_Vel_VelPTCL::Enable_Memory_Write() { return V::enable_memory_write(link()); }
int Kvr_Vel_VelPTCL::Disable_Memory_Write() { return V::disable_memory_write(link(), 12); }
int Kvr_Vel_VelPTCL::Read_Barcode_A(std::wstring* text) { return V::read_barcode(link(), 0, 12, text); }
int Kvr_Vel_VelPTCL::Write_Encoder_Word(int address, int value)
{
    return V::write_encoder_word(link(), address, value, 8);
}
int Kvr_Vel_VelPTCL::Set_Encoder_Setting_FE(int value) { return V::set_setting_fe(link(), value); }
int Kvr_Vel_VelPTCL::Calibrate_Temperature(uint8_t* step) { return V::calibrate_temperature(link(), step, 12); }
int Kvr_Vel_VelPTCL::Read_Encoder_Counter_0(int32_t* value) { return V::read_counter(link(), 0, 3, 2, 7, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Counter_1(int32_t* value) { return V::read_counter(link(), 1, 3, 0, 10, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Memory_Dump(int32_t* values) { return V::read_encoder_memory_dump(link(), values); }
int Kvr_Vel_VelPTCL::Write_Table(const int32_t*) { return 1; }
int Kvr_Vel_VelPTCL::Write_Encoder_Block_1800(const int32_t* values)
{
    return V::write_encoder_block_1800(link(), values);
}
int Kvr_Vel_VelPTCL::Read_Table(int32_t*) { return 1; }
int Kvr_Vel_VelPTCL::Read_Encoder_Block_1800(int32_t* values) { return V::read_encoder_block_1800(link(), values); }
int Kvr_Vel_VelPTCL::Reset_Encoder_Counter_2() { return V::tunnel_command(link(), 2, 0, 0x80, 800); }
int Kvr_Vel_VelPTCL::Read_Encoder_Memory_2200(int32_t* values, int count)
{
    return V::read_memory_words(link(), 0x2200, count, values);
}
int Kvr_Vel_VelPTCL::Read_Monitor_18(int32_t* value) { return V::read_monitor_item(link(), 18, 10, true, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Memory_044C(int32_t* value) { return V::read_memory_044c(link(), value, 12); }
int Kvr_Vel_VelPTCL::Read_Temperature_Correction(int32_t* value)
{
    return V::read_temperature_correction(link(), value, 12);
}
int Kvr_Vel_VelPTCL::Set_Encoder_Setting_05(int value)
{
    if (!V::tunnel_command(link(), (value << 8) | 0x05, 2, 0x8E, 8)) return 0;
    return Wait_Tunnel_Idle();
}
int Kvr_Vel_VelPTCL::Write_Encoder_Dword(int32_t value) { return V::write_encoder_dword(link(), value, 16); }
int Kvr_Vel_VelPTCL::Write_Encoder_Word_112(int value) { return V::write_word_enabled(link(), 112, value, false); }
int Kvr_Vel_VelPTCL::Write_Encoder_Word_113(int value) { return V::write_word_enabled(link(), 113, value, false); }
int Kvr_Vel_VelPTCL::Send_Encoder_Key_1() { return V::send_encoder_key(link(), Code_Role::Encoder_Key_1); }
int Kvr_Vel_VelPTCL::Send_Encoder_Key_2() { return V::send_encoder_key(link(), Code_Role::Encoder_Key_2); }
int Kvr_Vel_VelPTCL::Read_Encoder_Range(int firstBlock, int lastBlock, int32_t* values)
{
    return V::read_encoder_range(link(), firstBlock, lastBlock, values, 5, true);
}
int Kvr_Vel_VelPTCL::Write_Encoder_Range(int firstBlock, int wordCount, const int32_t* values)
{
    return V::write_encoder_range(link(), firstBlock, wordCount, values);
}
int Kvr_Vel_VelPTCL::Read_Encoder_Range_Fast(int firstBlock, int lastBlock, int32_t* values)
{
    return V::read_encoder_range(link(), firstBlock, lastBlock, values, 3, false);
}
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter_07A0(int32_t* value) { return V::read_parameter_waited(link(), 0x07A0, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter_078C(int32_t* value) { return V::read_parameter_waited(link(), 0x078C, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter_0798(int32_t* value) { return V::read_parameter_waited(link(), 0x0798, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter_0EC4(int32_t* value) { return V::read_parameter_plain(link(), 0x0EC4, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter_0EC8(int32_t* value) { return V::read_parameter_plain(link(), 0x0EC8, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter_0ECC(int32_t* value) { return V::read_parameter_plain(link(), 0x0ECC, value); }
int Kvr_Vel_VelPTCL::Read_Encoder_Memory_2448(int32_t* value) { return V::read_memory_2448(link(), value); }
int Kvr_Vel_VelPTCL::Set_Encoder_Setting_04() { return V::set_setting_04(link()); }
int Kvr_Vel_VelPTCL::Apply_Temperature_Correction() { return V::apply_temperature_correction(link()); }
int Kvr_Vel_VelPTCL::Read_Encoder_Parameter(int address, int32_t* value)
{
    return V::read_parameter(link(), address, value);
}
