// Shared helpers of the tuning core's tests: a device with a parameter data set on the
// in-process link whose drive model has the tuning hook in front of its command
// functions, the test's own clock, and the requests as short texts ("R 2.031x2",
// "W 2.008=hidden", "W -2.045=1") so whole sequences compare at a glance.
#pragma once
#include "device/DEVICE_CMD_Settings.h"
#include "platform/Clock.h"
#include "tests/device/device_ds_util.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Setting_Scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace gaintuning_test {

// The register of group.index on axis 0 of a single-station drive.
inline uint16_t reg(int group, int index) { return uint16_t(uint32_t(group) * 256u + 2u * uint32_t(index)); }

inline std::string para_name(uint16_t addr)
{
    const int group = int(int8_t(uint8_t(addr >> 8)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%03d", group, (addr & 0xFF) / 2);
    return buf;
}

// A value written to P2.008 by its meaning (the codes are settings and never spelt out).
inline std::string cmd_reg_value(int32_t v)
{
    const Cmd_Reg_Codes c = DEVICE_CMD_Settings::Codes();
    if (v == c.Protected_Access) return "access";
    if (v == c.Hidden_Groups) return "hidden";
    if (v == c.Private_On) return "private_on";
    if (v == c.Private_Off) return "private_off";
    return std::to_string(v);
}

inline std::string req_text(const device_test::Req& r)
{
    if (r.kind == 'R') return "R " + para_name(r.addr) + (r.count > 2 ? "x" + std::to_string(r.count / 2) : "");
    if (r.kind == 'C') return "C " + para_name(uint16_t((r.addr & 0xFF00) | (r.addr & 0xFF) * 2));   // group, index
    if (r.kind != 'W') return std::string(1, r.kind);
    std::string s = "W " + para_name(r.addr) + "=";
    if (r.addr == reg(2, 8)) return s + cmd_reg_value(r.value());
    if (r.words.size() > 2) {
        for (size_t k = 0; k + 1 < r.words.size(); k += 2) {
            if (k) s += ",";
            s += std::to_string(int32_t(uint32_t(r.words[k]) | uint32_t(r.words[k + 1]) << 16));
        }
        return s;
    }
    return s + std::to_string(r.value());
}

class Tuning_Device_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_in_use.emplace(clock);
        tuning.next = &dev.link->cmds;
        dev.link->model.hook = &tuning;
        dev.Add_Unit(0, {10, 10, 10, 10, 10, 10});   // P0.000 and friends: a data set that needs no private switch
    }
    void TearDown() override { clock_in_use.reset(); }

    std::vector<std::string> requests(bool clear = true)
    {
        std::vector<std::string> out;
        for (const auto& r : dev.link->reqs) out.push_back(req_text(r));
        if (clear) dev.link->reqs.clear();
        return out;
    }
    // Only the writes, as texts.
    std::vector<std::string> writes(bool clear = true)
    {
        std::vector<std::string> out;
        for (const auto& t : requests(clear))
            if (t[0] == 'W') out.push_back(t);
        return out;
    }
    // Requests to the parameter's registers get no answer (each attempt counted).
    void Silence(int group, int index, char kind = 'W')
    {
        const uint16_t r = reg(group, index);
        dev.link->fail_when = [r, kind](const device_test::Req& q) {
            return q.kind == kind && q.addr <= r && r < q.addr + q.count;
        };
    }
    void set(int group, int index, int32_t v) { dev.link->model.set_param(1, group, index, v); }
    int32_t get(int group, int index) { return dev.link->model.param(1, group, index); }

    platform::ManualClock clock{1000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    device_test::DS_Device dev;
    sim::Sim_Tuning tuning;
};

} // namespace gaintuning_test
