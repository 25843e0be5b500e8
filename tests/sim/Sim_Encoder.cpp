#include "tests/sim/Sim_Encoder.h"
#include "tests/sim/Sim_Regular_File.h"

#include <filesystem>

#include "platform/IniFile.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint16_t P0_02 = 0x0004, P0_09 = 0x0012, P0_17 = 0x0022, P0_49 = 0x0062, P0_50 = 0x0064, P0_51 = 0x0066,
                   P0_52 = 0x0068, P2_08 = 0x0210, P3_00 = 0x0300;
constexpr uint16_t T_DATA = 0xFE24, T_INDEX = 0xFE26, T_COMMAND = 0xFE28, T_ACK = 0xFE2A, T_RESULT = 0xFE2C,
                   T_CHECK = 0xFE84;
constexpr int16_t kLinkItem = -167;

uint16_t get16(const std::vector<uint8_t>& v, size_t i) { return uint16_t(v[i] << 8 | v[i + 1]); }
bool covers(uint16_t start, uint16_t count, uint16_t addr) { return addr >= start && addr < start + count; }
} // namespace

Encoder_Keys default_encoder_keys()
{
    Encoder_Keys k;
    k.special = {0x5A17, 0x3C4D, 0x7E21};
    k.boot_mode = 0x0B0D;
    k.commit = 0xC0DE;
    k.load = 0x10AD;
    k.page_switch = 0x5A9E;
    return k;
}

bool load_encoder_keys(const std::filesystem::path& file, Encoder_Keys& out, std::string& why)
{
    // A pipe or a device would block the open or the read for ever: only a regular file,
    // and the settings reader reads the very file judged one.
    const Regular_File plain(file);
    if (!plain.ok()) {
        why = plain.why();
        return false;
    }
    const platform::IniFile ini(plain.opened_path());
    if (!ini.loaded()) {
        why = file.string() + " cannot be read";
        return false;
    }
    // One key's comma-separated values, each a 16-bit number, `count` of them.
    auto values = [&](const char* key, size_t count, std::vector<uint16_t>& v) {
        v.clear();
        const std::string text = ini.ReadString("Encoder_Codes", key, "");
        bool ok = !text.empty();
        for (size_t pos = 0; ok;) {
            const size_t comma = text.find(',', pos);
            std::string item = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            item.erase(0, item.find_first_not_of(" \t"));
            item.erase(item.find_last_not_of(" \t") + 1);
            int n = 0;
            ok = !item.empty() && platform::parse_int_text(item, n) && n >= 0 && n <= 0xFFFF;
            if (ok) v.push_back(uint16_t(n));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        if (ok && v.size() == count) return true;
        why = file.string() + ": [Encoder_Codes] " + key + " is missing or invalid";
        return false;
    };
    Encoder_Keys k;
    std::vector<uint16_t> v;
    if (!values("Special_Command_Codes", 3, v)) return false;
    std::copy(v.begin(), v.end(), k.special.begin());
    const std::pair<const char*, uint16_t*> singles[] = {{"Boot_Mode_Code", &k.boot_mode},
                                                         {"Commit_Key", &k.commit},
                                                         {"Load_Key", &k.load},
                                                         {"Page_Switch_Key", &k.page_switch}};
    for (const auto& [key, field] : singles) {
        if (!values(key, 1, v)) return false;
        *field = v.front();
    }
    out = k;
    return true;
}

Sim_Encoder::Sim_Encoder(const Encoder_Keys& k)
    : keys(k), pages(kPages, std::vector<uint16_t>(kPageWords, 0xFFFF)), ram(kPageWords, 0)
{
}

void Sim_Encoder::set_results(Drive_Model& m, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3)
{
    m.set_reg(station_, T_RESULT, w0);
    m.set_reg(station_, T_RESULT + 1, w1);
    m.set_reg(station_, T_RESULT + 2, w2);
    m.set_reg(station_, T_RESULT + 3, w3);
}

void Sim_Encoder::lose_volatile()
{
    ram.assign(kPageWords, 0);
    current_page = 0;
    status_zero_ = 0;
    ack_busy_ = 0;
}

void Sim_Encoder::cut_power()
{
    ++power_cuts;
    power_cut.page = -1;
    cut_now_ = true;
    // What power returns to: committed pages, an empty buffer, the drive out of boot mode.
    lose_volatile();
    boot_mode = false;
    selected_id = -1;
    guard_step_ = 0;
}

void Sim_Encoder::set_power(bool on)
{
    if (on == powered_) return;
    powered_ = on;
    if (!on) lose_volatile();
}

void Sim_Encoder::monitor_refresh(Drive_Model& m)
{
    const int16_t item = int16_t(m.reg(station_, P0_02));
    uint32_t v = 0;
    if (auto it = monitor_items.find(item); it != monitor_items.end()) v = it->second;
    if (item == kLinkItem) v = linked && powered_ ? v | 0x200u : v & ~0x200u;
    m.set_reg(station_, P0_09, uint16_t(v));
    m.set_reg(station_, P0_09 + 1, uint16_t(v >> 16));
}

void Sim_Encoder::on_command(Drive_Model& m, uint16_t command)
{
    const uint8_t id = uint8_t(command >> 8), code = uint8_t(command);
    if (code == 0xFF) {
        selected_id = id;
        return;
    }
    // An encoder without power answers nothing: the tunnel stays busy.
    if (!powered_) {
        ack_busy_ = 1 << 30;
        return;
    }
    if (code >= 0xF0 && code <= 0xF2) {
        // Only the boot loader of the selected encoder answers; otherwise the tunnel stays
        // busy.
        if (!boot_mode || !linked || id != encoder_id || selected_id != encoder_id) {
            ack_busy_ = 1 << 30;
            return;
        }
        ack_busy_ = 0;
        const uint16_t data = m.reg(station_, T_DATA), index = m.reg(station_, T_INDEX);
        if (code == 0xF0) {
            uint16_t status = 1;
            if (never_ready) status = 0;
            else if (status_zero_ > 0) {
                --status_zero_;
                status = 0;
            }
            const uint16_t page = wrong_page ? uint16_t(current_page + 1) : current_page;
            set_results(m, status, 0, page, 0);
        } else if (code == 0xF1) {
            if (index == 0xFFFF && data == keys.commit) {
                if (current_page < kPages) {
                    pages[current_page] = ram;
                    if (corrupt_page == current_page) pages[current_page][size_t(corrupt_word)] ^= 0x0100;
                }
                ++commits;
                status_zero_ = status_zero_queries;
                set_results(m, data, 0, index, 0);
            } else if (index == 0xFFFF && data == keys.load) {
                if (current_page < kPages) ram = pages[current_page];
                status_zero_ = status_zero_queries;
                set_results(m, data, 0, index, 0);
            } else if (index == keys.page_switch) {
                if (data < kPages) current_page = data;
                set_results(m, data, 0, index, 0);
            } else if (index < kPageWords) {
                if (!power_cut.read_back && power_cut.page == current_page && power_cut.word == index) {
                    cut_power();
                    return;
                }
                ram[index] = data;
                ++words_taken;
                if (on_word) on_word(current_page, index);
                uint16_t echo = data;
                if (wrong_echoes > 0) {
                    --wrong_echoes;
                    echo = uint16_t(data ^ 0x0001);
                }
                set_results(m, echo, 0, index, 0);
            } else {
                set_results(m, 0, 0, 0, 0);
            }
        } else {
            const uint16_t q = index;
            if (q >= kPageWords / 2) {
                m.set_reg(station_, T_CHECK, 0);
                return;
            }
            if (power_cut.read_back && power_cut.page == current_page && power_cut.word / 2 == q) {
                cut_power();
                return;
            }
            m.set_reg(station_, T_CHECK, uint16_t(q << 4 | (encoder_id & 0x0F)));
            set_results(m, ram[2 * q + 1], 0, ram[2 * q], 0);
        }
        return;
    }
    // The ordinary commands: busy for a few reads, then the table's words.
    if (id == 0 && tunnel_model) {
        tunnel_model->on_command(m, station_, code);
    } else if (id == 0) {
        ack_busy_ = tunnel_busy_reads;
        auto it = tunnel_results.find(code);
        const std::array<uint16_t, 4> w = it == tunnel_results.end() ? std::array<uint16_t, 4>{} : it->second;
        set_results(m, w[0], w[1], w[2], w[3]);
    }
}

void Sim_Encoder::on_write(Drive_Model& m, uint16_t addr, uint16_t value, bool& silent, bool& cut)
{
    if (silent_writes.count({addr, value})) {
        silent = true;
        return;
    }
    m.set_reg(station_, addr, value);
    if (protocol) {
        if (addr == P0_02 && m.reg(station_, P0_17) == 123) monitor_refresh(m);
        if (protocol->on_write(*this, m, station_, addr, value)) return;
    }
    switch (addr) {
    case P2_08:
        // The guard sequence, then the boot-mode code; anything else starts it over.
        if (guard_step_ < 3 && value == keys.special[size_t(guard_step_)]) ++guard_step_;
        else if (guard_step_ == 3 && value == keys.boot_mode) {
            boot_mode = true;
            guard_step_ = 0;
        } else guard_step_ = value == keys.special[0] ? 1 : 0;
        break;
    case P0_02:
    case P0_17:
        // P0-09 shows the item P0-02 selects while P0-17 holds 123, whichever came first.
        if (m.reg(station_, P0_17) == 123) monitor_refresh(m);
        break;
    case P0_49:
        if (value == 1) {
            position_busy_ = position_busy_reads;
            m.set_param(station_, 0, 50, position_status);
            m.set_param(station_, 0, 51, position_p51);
            m.set_param(station_, 0, 52, position_p52);
        }
        break;
    case T_COMMAND:
        on_command(m, value);
        cut = cut_now_;
        cut_now_ = false;
        break;
    default: break;
    }
    (void)P0_50;
    (void)P0_51;
    (void)P0_52;
}

void Sim_Encoder::on_read(Drive_Model& m, uint16_t start, uint16_t count)
{
    // P3-00 holds the drive's own station.
    if (covers(start, count, P3_00)) m.set_reg(station_, P3_00, m.own_station);
    if (tunnel_model) tunnel_model->on_read(m, station_, start, count);
    else if (covers(start, count, T_ACK)) {
        const uint16_t busy = ack_busy_ > 0 ? 1 : 0;
        if (ack_busy_ > 0) --ack_busy_;
        m.set_reg(station_, T_ACK, busy);
        m.set_reg(station_, T_ACK + 1, busy);
    }
    if (covers(start, count, P0_49)) {
        m.set_reg(station_, P0_49, position_busy_ > 0 ? 1 : 0);
        if (position_busy_ > 0) --position_busy_;
    }
    if (protocol) protocol->on_read(*this, m, station_, start, count);
}

bool Sim_Encoder::answer(Drive_Model& m, const std::vector<uint8_t>& q, std::vector<uint8_t>& ans)
{
    if (q.size() < 6) return false;
    station_ = m.own_station;
    const uint8_t fc = q[1];
    const uint16_t start = get16(q, 2);
    if (fc == 0x03) {
        on_read(m, start, get16(q, 4));
        return false;
    }
    bool silent = false, cut = false;
    if (fc == 0x06) {
        on_write(m, start, get16(q, 4), silent, cut);
    } else if (fc == 0x10 && q.size() >= 7) {
        const uint16_t n = get16(q, 4);
        if (q.size() < 7 + 2u * n) return false;
        // Data first, the command word last: writing it starts the command.
        for (uint16_t i = 0; i < n && !silent; ++i) {
            const uint16_t a = uint16_t(start + i);
            if (a != T_COMMAND) on_write(m, a, get16(q, 7 + 2 * i), silent, cut);
        }
        if (!silent && covers(start, n, T_COMMAND))
            on_write(m, T_COMMAND, get16(q, 7 + 2 * (T_COMMAND - start)), silent, cut);
        if (!silent && !cut && tunnel_model && tunnel_model->wrong_echo(start)) {
            // Taken, but the echo names one register more than was written.
            ans = {m.own_station, 0x10, q[2], q[3], uint8_t((n + 1) >> 8), uint8_t(n + 1)};
            return true;
        }
    } else {
        return false;
    }
    if (cut) {
        m.drop_link_after_answer = true;
        return true;   // no answer: the power is gone
    }
    if (silent) return true;
    return false;   // the register model answers (and stores what it already holds)
}

} // namespace sim
