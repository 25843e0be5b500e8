#include "tests/sim/Sim_Comp_Tables.h"

#include "device/DEVICE_CMD_Settings.h"

namespace sim {

namespace {
constexpr uint16_t kAxisFree = 0x1FFF;
constexpr uint16_t R_CMD = 0x0210;     // P2.008
constexpr uint16_t R_DT = 0x0518;      // P5.012
constexpr uint16_t R_KEEP = 0x1F54;    // H1.042
constexpr uint16_t R_INDEX = 0x1F5A;   // H1.045
constexpr uint16_t R_VALUE = 0x1F5C;   // H1.046

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }
void put16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void put32(std::vector<uint8_t>& v, int32_t x)
{
    put16(v, uint16_t(uint32_t(x) & 0xFFFF));
    put16(v, uint16_t(uint32_t(x) >> 16));
}
int32_t at(const std::vector<int32_t>& t, int32_t i) { return i >= 0 && size_t(i) < t.size() ? t[size_t(i)] : 0; }
} // namespace

Sim_Comp_Tables::Sim_Comp_Tables(Sim_Commands& commands) : cmds(commands)
{
    for (size_t i = 0; i < cogging.size(); ++i) cogging[i] = (int32_t(i) - 64) * 1001;
    for (size_t i = 0; i < dead_time.size(); ++i) dead_time[i] = 70000 + 7 * int32_t(i);
}

bool Sim_Comp_Tables::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& a)
{
    if (q.size() < 6) return cmds.answer(m, q, a);
    const uint8_t me = q[0] == 255 ? m.own_station : q[0];
    const uint8_t fc = q[1];
    const uint16_t start = get16(q, 2);
    const uint16_t r = start & kAxisFree;
    const Table_Reg_Codes codes = DEVICE_CMD_Settings::Table_Codes();
    auto fault = [&] {
        a = Drive_Model::exception_for(me, fc, 4);
        return true;
    };

    if (fc == 0x03) {
        const uint16_t n = get16(q, 4);
        if (n != 2) return cmds.answer(m, q, a);
        if (r == R_VALUE && !cmds.refused(me, start)) {
            ++value_reads;
            if (selected == fail_cogging_entry) return fault();
            a = {me, fc, 4};
            put32(a, at(cogging, selected));
            return true;
        }
        if (r == R_DT && dead_time_mode) {
            const int32_t pos = dead_time_pos;
            ++dead_time_reads;
            if (pos == fail_dead_time_read) return fault();
            ++dead_time_pos;
            a = {me, fc, 4};
            put32(a, at(dead_time, pos));
            return true;
        }
        return cmds.answer(m, q, a);
    }

    // Whole-parameter writes: function 0x10 with two registers (low word first), or 0x06.
    int32_t v = 0;
    if (fc == 0x10 && q.size() >= 11 && get16(q, 4) == 2) v = int32_t(uint32_t(get16(q, 7)) | uint32_t(get16(q, 9)) << 16);
    else if (fc == 0x06) v = get16(q, 4);
    else return cmds.answer(m, q, a);

    if (r == R_CMD) {
        if (v == codes.DeadTime_Read_Mode) {
            dead_time_mode = true;
            dead_time_pos = 0;
        } else if (v == 0) {
            dead_time_mode = false;
        }
        return cmds.answer(m, q, a);
    }
    if ((r != R_INDEX && r != R_VALUE && r != R_KEEP) || cmds.refused(me, start)) return cmds.answer(m, q, a);
    if (r == R_INDEX) {
        ++index_writes;
        selected = v;
    } else if (r == R_VALUE) {
        ++value_writes;
        if (selected == fail_cogging_entry) return fault();
        if (cmds.stations[me].last_code == codes.Table_Write_Mode && selected >= 0 && size_t(selected) < cogging.size()) {
            cogging[size_t(selected)] = v;
            ++entries_stored;
        }
    } else if (v == codes.Table_Keep) {
        ++keeps;
        kept = cogging;
    }
    // The echo of the write.
    a = {me, fc};
    a.insert(a.end(), q.begin() + 2, q.begin() + 6);
    return true;
}

} // namespace sim
