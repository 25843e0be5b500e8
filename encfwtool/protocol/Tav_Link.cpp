#include "protocol/Tav_Link.h"

#include "protocol/Vel_Ops.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <cstring>
#include <exception>

namespace encfw::tav {

void pause(int ms)
{
    if (ms > 0) platform::sleep_ms(uint32_t(ms));
}

Link::Link(bool older)
{
    if (older) master_ = std::make_shared<Vadoz_Modbus_Tav>();
    else master_ = std::make_shared<Vadoz_Modbus_Vel>();
}

uint16_t Link::code(Code_Role role, size_t i) const
{
    const auto& v = codes.values(role);
    return i < v.size() ? v[i] : 0;
}

bool Link::tav_reset_key(uint8_t& key) const
{
    if (!has(Code_Role::Correction_Reset_Key)) return false;
    const uint16_t k = code(Code_Role::Correction_Reset_Key);
    if ((k & 0xFF) != 0xFF) return false;
    key = uint8_t(k >> 8);
    return true;
}

int Link::wr(int reg, int value) const { return master_->WriteRegister(reg & 0xFFFF, uint16_t(value)); }
int Link::rd(int reg, int count, int32_t* values) const { return master_->ReadRegisters(reg, count, values); }

int Link::request(int d, int i, int c, int a, int b, int cc) const
{
    if (!wr(T_DATA, d)) return 0;
    pause(a);
    if (!wr(T_INDEX, i)) return 0;
    pause(b);
    if (!wr(T_COMMAND, c)) return 0;
    pause(cc);
    return 1;
}

int Link::frame(int d, int i, int c) const
{
    return master_->WriteTriple(T_DATA, uint16_t(d), uint16_t(i), uint16_t(c));
}

int Link::ack_clear() const
{
    int32_t w[2] = {};
    if (!rd(T_ACK, 2, w)) return 0;
    return w[0] == 0 && w[1] == 0 ? 1 : 0;
}

int Link::select_transport(int kind)
{
    std::shared_ptr<Vadoz_Modbus_Port> m;
    if (kind == 2) m = std::make_shared<Vadoz_Modbus_Tav>();
    else if (kind == 3) m = std::make_shared<Vadoz_Modbus_Vel>();
    else return 1;
    master_ = std::move(m);
    return 1;
}

int Link::connect(int port, int mode, int baud, int wrapped, uint8_t station)
{
    return vel::open_in_mode(*master_, port, mode, baud, wrapped, station);
}

int Link::read_station(uint16_t* station) const
{
    int32_t w[2] = {};
    if (!master_->ReadRegistersLite(P3_00, 2, w)) return 0;
    if (station) *station = uint16_t(w[0]);
    return 1;
}

int Link::set_station(uint16_t station) const
{
    master_->SetStation(uint8_t(station));
    return 1;
}

int Link::special_command(bool withFinal, const int pauses[4]) const
{
    if (!has(Code_Role::Special_Command_Codes, 3) || (withFinal && !has(Code_Role::Special_Command_Final_Code)))
        return 0;
    for (size_t i = 0; i < 3; ++i) {
        if (!wr(P2_08, code(Code_Role::Special_Command_Codes, i))) return 0;
        pause(pauses[i]);
    }
    if (withFinal) {
        if (!wr(P2_08, code(Code_Role::Special_Command_Final_Code))) return 0;
        pause(pauses[3]);
    }
    return 1;
}

int Link::monitor_read(Kvr_Model& self, int item, int beforeRead, bool afterIdle, int32_t w[2]) const
{
    if (!wr(P0_02, item)) return 0;
    pause(7);
    if (!wr(P0_17, 123)) return 0;
    pause(beforeRead);
    if (afterIdle && !self.Wait_Tunnel_Idle()) return 0;
    return rd(P0_09, 2, w);
}

int Link::monitor_byte(uint8_t* value) const
{
    int32_t w[2] = {};
    if (!wr(P0_02, -79)) return 0;
    pause(7);
    if (!wr(P0_17, 123)) return 0;
    pause(12);
    if (!rd(P0_09, 2, w)) return 0;
    if (value) *value = uint8_t(w[0]);
    return 1;
}

int Link::monitor_word(Kvr_Model& self, uint16_t* value) const
{
    int32_t w[2] = {};
    if (!monitor_read(self, -88, 7, true, w)) return 0;
    if (value) *value = uint16_t(w[0]);
    return 1;
}

int Link::drive_version(uint16_t* version) const
{
    int32_t w[2] = {};
    if (!rd(P0_00, 2, w)) return 0;
    if (version) *version = uint16_t(w[0]);
    return 1;
}

int Link::monitor_tenths(int32_t* value) const
{
    if (!wr(P0_17, 7)) return 0;
    pause(3);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    if (value) *value = (w[0] - w[1]) / 10;
    return 1;
}

int Link::set_drive_scope(int32_t a, int32_t b) const
{
    if (!master_->WriteLong(P0_04, a)) return 0;
    pause(3);
    if (!master_->WriteLong(P0_05, a)) return 0;
    pause(3);
    if (!master_->WriteLong(P0_06, b)) return 0;
    pause(3);
    return master_->WriteLong(P0_07, b);
}

int Link::start_drive_scope(int32_t value) const
{
    master_->Purge();
    return wr(P3_08, value);
}

int Link::stop_drive_scope() const
{
    master_->Purge();
    return wr(P3_08, 0);
}

int Link::read_do_status_once(uint16_t* status) const
{
    int32_t w[2] = {};
    if (!rd(P4_09, 2, w)) return 0;
    if (status) *status = uint16_t(w[0]);
    return 1;
}

int Link::reset_absolute_position() const
{
    if (!has(Code_Role::Position_Reset_Code)) return 0;
    if (!wr(P2_08, code(Code_Role::Position_Reset_Code))) return 0;
    pause(4);
    if (!wr(P2_71, 1)) return 0;
    pause(3);
    return 1;
}

int Link::position_and_turn(int32_t* p52, int32_t* p51, uint16_t* status) const
{
    if (!wr(P0_49, 1)) return 0;
    pause(10);
    bool idle = false;
    for (int pass = 0; pass < 10 && !idle; ++pass) {
        int32_t w[2] = {};
        if (!rd(P0_49, 2, w)) return 0;
        pause(10);
        idle = w[0] == 0;
    }
    if (!idle) return 0;
    int32_t s[2] = {}, a[2] = {}, b[2] = {};
    if (!rd(P0_50, 2, s)) return 0;
    if (status) *status = uint16_t(s[0]);
    pause(3);
    if (!rd(P0_51, 2, a)) return 0;
    if (p51) *p51 = dword(a);
    pause(3);
    if (!rd(P0_52, 2, b)) return 0;
    if (p52) *p52 = dword(b);
    return 1;
}

int Link::alarm_code(uint16_t* alarm) const
{
    int32_t w[2] = {};
    if (!rd(P0_01, 2, w)) return 0;
    if (alarm) *alarm = uint16_t(w[0]);
    return 1;
}

int Link::monitor_dword(int32_t* value) const
{
    if (!wr(P0_17, 123)) return 0;
    pause(3);
    if (!wr(P0_00, 1)) return 0;
    pause(10);
    int32_t w[2] = {};
    if (!rd(P0_09, 2, w)) return 0;
    if (value) *value = dword(w);
    return 1;
}

int Link::write_station_register32(uint8_t station, int reg, int32_t value) const
{
    if (!master_->WriteLongTo(station, reg, value)) return 0;
    pause(6);
    return 1;
}

int Link::monitor_item32(int item, int pauseMs, bool checked, int32_t* value) const
{
    int32_t w[2] = {};
    const int a = wr(P0_17, 123);
    if (checked && !a) return 0;
    pause(3);
    const int b = wr(P0_02, item);
    if (checked && !b) return 0;
    pause(pauseMs);
    const int c = rd(P0_09, 2, w);
    if (checked && !c) return 0;
    if (value) *value = dword(w);
    return 1;
}

void Link::convert_to_multibyte(const std::wstring& text, char* buffer)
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

int Link::wait_idle(int budgetMs) const
{
    const uint32_t start = platform::tick_count();
    for (;;) {
        if (master_->IsTimeElapsed(start, budgetMs)) return 0;
        if (ack_clear()) return 1;
    }
}

int Link::wait_ready(int budgetMs, int probePause) const
{
    const int interval = budgetMs > 0 ? budgetMs / 30 : 1;
    int32_t ack[2] = {0, 0};
    for (int pass = 0; pass < 30; ++pass) {
        if (!request(0, 0, 10)) return 0;
        pause(probePause);
        rd(T_ACK, 2, ack);   // not tested: the words decide
        pause(interval);
        if (ack[0] == 0 && ack[1] == 0) return 1;
    }
    return 0;
}

} // namespace encfw::tav
