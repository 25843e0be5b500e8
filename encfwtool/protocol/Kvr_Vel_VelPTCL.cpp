#include "protocol/Kvr_Vel_VelPTCL.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "protocol/Spin_Wait.h"

#include <cstring>
#include <exception>

using encfw::Code_Role;

namespace {

// Drive parameters: Pg-ii at register g * 256 + ii * 2, low word first.
constexpr int P0_00 = 0x0000, P0_01 = 0x0002, P0_02 = 0x0004, P0_04 = 0x0008, P0_05 = 0x000A, P0_06 = 0x000C,
              P0_07 = 0x000E, P0_09 = 0x0012, P0_17 = 0x0022, P0_49 = 0x0062, P0_50 = 0x0064, P0_51 = 0x0066,
              P0_52 = 0x0068, P2_08 = 0x0210, P2_71 = 0x028E, P3_00 = 0x0300, P3_06 = 0x030C, P3_08 = 0x0310,
              P4_06 = 0x040C, P4_07 = 0x040E, P4_09 = 0x0412;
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

int32_t dword(const int32_t w[2]) { return int32_t(uint32_t(w[1] & 0xFFFF) << 16 | uint32_t(w[0] & 0xFFFF)); }

template <class T> T& out_or(T* p, T& spare) { return p ? *p : spare; }

bool in_image(uint16_t page, int word) { return page < kPages && word >= 0 && word < kPageWords; }
} // namespace

Kvr_Vel_VelPTCL::Kvr_Vel_VelPTCL()
{
    auto m = std::make_shared<Vadoz_Modbus_Vel>();
    port_ = m.get();
    master_ = std::move(m);
}

Kvr_Vel_VelPTCL::Kvr_Vel_VelPTCL(const encfw::Encoder_Codes& codes) : Kvr_Vel_VelPTCL() { codes_ = codes; }

Kvr_Vel_VelPTCL::~Kvr_Vel_VelPTCL() = default;

void Kvr_Vel_VelPTCL::Set_Wake_Fd(int fd)
{
    wakeFd_ = fd;
    port_->Port().SetWakeFd(fd);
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
    std::shared_ptr<Vadoz_Modbus_Port> m;
    if (kind == 2) m = std::make_shared<Vadoz_Modbus_Tav>();
    else if (kind == 3) m = std::make_shared<Vadoz_Modbus_Vel>();
    else return 1;
    m->Port().SetWakeFd(wakeFd_);
    port_ = m.get();
    master_ = std::move(m);
    return 1;
}

int Kvr_Vel_VelPTCL::Connect_Drive(int port, int mode, int baud, int wrapped)
{
    struct Line {
        int mode, ascii, data, parity, stop;   // ascii -1: framing unchanged
    };
    static const Line table[] = {{0, 1, 7, 0, 2},  {1, 1, 7, 2, 0},  {2, 1, 7, 1, 0},  {3, 1, 8, 0, 2},
                                 {4, 1, 8, 2, 0},  {5, 1, 8, 1, 0},  {6, -1, 8, 0, 2}, {10, 0, 8, 0, 2},
                                 {11, 0, 8, 2, 0}, {12, 0, 8, 1, 0}};
    const Line* line = nullptr;
    for (const Line& l : table)
        if (l.mode == mode) line = &l;
    master_->SetStation(1);
    master_->SetHctReply(wrapped);
    // A mode without line settings opens nothing.
    if (!line) return 0;
    if (line->ascii >= 0) master_->SetAsciiMode(line->ascii);
    return master_->Open(port, baud, line->data, line->parity, line->stop);
}

int Kvr_Vel_VelPTCL::Disconnect_Drive() { return master_->Close(); }

int Kvr_Vel_VelPTCL::Read_Drive_Registers(int start, int count, int32_t* values) { return rd(start, count, values); }
int Kvr_Vel_VelPTCL::Read_Drive_Registers_2(int start, int count, int32_t* values)
{
    return rd(start, count, values);
}

int Kvr_Vel_VelPTCL::Send_Special_Command()
{
    for (size_t i = 0; i < 3; ++i) {
        if (!wr(P2_08, code(Code_Role::Special_Command_Codes, i))) return 0;
        platform::sleep_ms(3);
    }
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Station_Address(uint16_t* station)
{
    int32_t w[2] = {};
    if (!master_->ReadRegistersLite(P3_00, 2, w)) return 0;
    if (station) *station = uint16_t(w[0]);
    return 1;
}

int Kvr_Vel_VelPTCL::Set_Station_Address(uint16_t station)
{
    master_->SetStation(uint8_t(station));
    return 1;
}

// ---------------- drive parameters ----------------
int Kvr_Vel_VelPTCL::monitor_read(int item, bool afterIdle, int32_t w[2])
{
    if (!wr(P0_02, item)) return 0;
    platform::sleep_ms(7);
    if (!wr(P0_17, kMonitorRequest)) return 0;
    platform::sleep_ms(12);
    if (afterIdle && !Wait_Tunnel_Idle()) return 0;
    return rd(P0_09, 2, w);
}

int Kvr_Vel_VelPTCL::Read_Monitor_Byte(uint8_t* value)
{
    int32_t w[2] = {};
    if (!monitor_read(-79, false, w)) return 0;
    if (value) *value = uint8_t(w[0]);
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Monitor_Word(uint16_t* value)
{
    int32_t w[2] = {};
    if (!monitor_read(-88, true, w)) return 0;
    if (value) *value = uint16_t(w[0]);
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Drive_Version(uint16_t* version)
{
    int32_t w[2] = {};
    if (!rd(P0_00, 2, w)) return 0;
    if (version) *version = uint16_t(w[0]);
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Monitor_Tenths(int32_t* value)
{
    if (!wr(P0_17, 7)) return 0;
    platform::sleep_ms(3);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    // (first - second) * 0.1, truncated toward zero.
    if (value) *value = (w[0] - w[1]) / 10;
    return 1;
}

int Kvr_Vel_VelPTCL::Set_Drive_Scope(int32_t a, int32_t b)
{
    if (!master_->WriteLong(P0_04, a)) return 0;
    platform::sleep_ms(3);
    if (!master_->WriteLong(P0_05, a)) return 0;
    platform::sleep_ms(3);
    if (!master_->WriteLong(P0_06, b)) return 0;
    platform::sleep_ms(3);
    return master_->WriteLong(P0_07, b);
}

int Kvr_Vel_VelPTCL::Start_Drive_Scope(int32_t value)
{
    master_->Purge();
    return wr(P3_08, value);
}

int Kvr_Vel_VelPTCL::Stop_Drive_Scope()
{
    master_->Purge();
    return wr(P3_08, 0);
}

int Kvr_Vel_VelPTCL::Write_DI_State(int32_t value) { return wr(P4_07, value); }
int Kvr_Vel_VelPTCL::Write_DO_State(int32_t value) { return wr(P4_06, value); }
int Kvr_Vel_VelPTCL::Write_DI_Source(int32_t value) { return wr(P3_06, value); }

int Kvr_Vel_VelPTCL::Read_DO_Status(uint16_t* status)
{
    for (int i = 0; i < 20; ++i) {
        int32_t w[2] = {};
        if (rd(P4_09, 2, w)) {
            if (status) *status = uint16_t(w[0]);
            return 1;
        }
        platform::sleep_ms(100);
    }
    return 0;
}

int Kvr_Vel_VelPTCL::Reset_Absolute_Position()
{
    if (!wr(P2_08, code(Code_Role::Position_Reset_Code))) return 0;
    platform::sleep_ms(4);
    if (!wr(P2_71, 1)) return 0;
    platform::sleep_ms(3);
    return 1;
}

// P0-49 := 1, wait for it to read 0 again, read P0-50 and pause.
int Kvr_Vel_VelPTCL::position_head(uint16_t* status)
{
    if (!wr(P0_49, 1)) return 0;
    platform::sleep_ms(10);
    bool idle = false;
    for (int pass = 0; pass < 10 && !idle; ++pass) {
        int32_t w[2] = {};
        if (!rd(P0_49, 2, w)) return 0;
        platform::sleep_ms(10);
        idle = w[0] == 0;
    }
    if (!idle) return 0;
    int32_t s[2] = {};
    if (!rd(P0_50, 2, s)) return 0;
    if (status) *status = uint16_t(s[0]);
    platform::sleep_ms(3);
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Position_And_Turn(int32_t* p52, int32_t* p51, uint16_t* status)
{
    if (!position_head(status)) return 0;
    int32_t a[2] = {}, b[2] = {};
    if (!rd(P0_51, 2, a)) return 0;
    if (p51) *p51 = dword(a);
    platform::sleep_ms(3);
    if (!rd(P0_52, 2, b)) return 0;
    if (p52) *p52 = dword(b);
    return 1;
}

int Kvr_Vel_VelPTCL::Read_Position_And_Turn_Raw(int32_t* valueB, int32_t* valueA, uint16_t* status)
{
    if (!position_head(status)) return 0;
    int32_t a[2] = {}, b[2] = {};
    if (!monitor_read(-78, true, a)) return 0;
    if (valueA) *valueA = dword(a);
    if (!monitor_read(-198, true, b)) return 0;
    if (valueB) *valueB = dword(b);
    return 1;
}

void Kvr_Vel_VelPTCL::Convert_To_Multibyte(const std::wstring& text, char* buffer)
{
    if (!buffer) return;
    try {
        const std::string out =
            platform::from_utf8_cut(platform::wide_to_utf8(text), platform::ansi_code_page(), text.size());
        std::memcpy(buffer, out.data(), out.size());
        buffer[out.size()] = '\0';
    } catch (const std::exception&) {
        buffer[0] = '\0';
    }
}

int Kvr_Vel_VelPTCL::Read_Alarm_Code(uint16_t* alarm)
{
    int32_t w[2] = {};
    if (!rd(P0_01, 2, w)) return 0;
    if (alarm) *alarm = uint16_t(w[0]);
    return 1;
}

int Kvr_Vel_VelPTCL::Clear_Alarm() { return wr(P0_01, 0); }

int Kvr_Vel_VelPTCL::Read_Monitor_Dword(int32_t* value)
{
    if (!wr(P0_17, kMonitorRequest)) return 0;
    platform::sleep_ms(3);
    if (!wr(P0_00, 1)) return 0;
    platform::sleep_ms(10);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    if (value) *value = dword(w);
    return 1;
}

int Kvr_Vel_VelPTCL::Write_Drive_Register(int reg, int value) { return wr(reg, value); }

int Kvr_Vel_VelPTCL::Write_Tunnel_Block(int, int data, int index, int command)
{
    if (!master_->WriteTriple(T_DATA, uint16_t(data), uint16_t(index), uint16_t(command))) return 0;
    platform::sleep_ms(3);
    return 1;
}

int Kvr_Vel_VelPTCL::Write_Station_Register32(uint8_t station, int reg, int32_t value)
{
    if (!master_->WriteLongTo(station, reg, value)) return 0;
    platform::sleep_ms(6);
    return 1;
}

// ---------------- tunnel primitives ----------------
int Kvr_Vel_VelPTCL::Wait_Tunnel_Idle()
{
    const uint32_t start = platform::tick_count();
    for (;;) {
        if (master_->IsTimeElapsed(start, 3000)) return 0;
        int32_t w[2] = {};
        if (!rd(T_ACK, 2, w)) continue;
        if (w[0] == 0 && w[1] == 0) return 1;
        platform::sleep_ms(2);
    }
}

int Kvr_Vel_VelPTCL::Wait_Encoder_Ready(int budgetMs)
{
    const uint32_t interval = budgetMs > 0 ? uint32_t(budgetMs / 30) : 1u;
    int32_t ack[2] = {0, 0};
    for (int pass = 0; pass < 30; ++pass) {
        wr(T_COMMAND, 0x0070);
        platform::sleep_ms(10);
        rd(T_ACK, 2, ack);   // neither result is looked at: the words decide
        platform::sleep_ms(interval);
        if (ack[0] == 0 && ack[1] == 0) return 1;
    }
    return 0;
}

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
