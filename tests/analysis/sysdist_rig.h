// A system-analysis worker on a device connected to the simulated drive at station 1,
// over a pseudo-terminal (Modbus RTU) or loopback Modbus/TCP, with the drive's family
// identity and the device's DEVICE_SPEC record set up from it. The drive's request log gives
// the parameter writes in their order; the pauses of the test thread are recorded and
// skipped (Step_Clock).
#pragma once
#include "analysis/CSysDist_Worker.h"
#include "device/DEVICE_CMD_Settings.h"
#include "device/Device.h"
#include "tests/analysis/analysis_test_util.h"
#include "tests/param/param_sim_link.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Mbtcp_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Step_Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace analysis_test {

// A device whose motor barcode read answers what the test says (the stand-in of the
// encoder read, which the motor set-up supplies).
class Barcode_Device : public Device {
public:
    std::optional<std::string> barcode;
    bool Read_Motor_Barcode(int, std::string& out) override
    {
        out.clear();
        if (!barcode) return false;
        out = *barcode;
        return true;
    }
};

// (group, index, value) of one parameter write of axis 0.
using Para_Write = std::tuple<int, int, int32_t>;

enum class Link { Rtu, Tcp };

class SysDist_Rig {
public:
    SysDist_Rig() = default;
    ~SysDist_Rig() { stop(); }

    Barcode_Device dev;
    sim::Sim_Commands cmds;
    // Refusals of chosen parameters, in front of the command hook.
    sim::Sim_Missing missing{&cmds};
    std::unique_ptr<sim::Sim_Drive> rtu;
    std::unique_ptr<sim::Sim_Mbtcp_Drive> tcp;

    // Starts the drive of the family, connects the device and reads its identity. A
    // version other than 0 replaces the family's firmware version (P0.000).
    void start(sim::Profile profile, Link link = Link::Rtu, int32_t version = 0, int port = 961)
    {
        port_ = port;
        if (link == Link::Rtu) {
            ASSERT_NO_FATAL_FAILURE(param_test::connect_rtu_drive(rtu, &missing, dev, port));
        } else {
            ASSERT_NO_FATAL_FAILURE(param_test::connect_tcp_drive(tcp, &missing, dev));
        }
        with_drive([&](sim::Drive_Model& m) {
            sim::apply_profile(m, cmds, profile, 1);
            if (version) m.set_param(1, 0, 0, version);
        });
        DEV_INF inf;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.DevInf = inf;
        ASSERT_TRUE(dev.Spec_Setup_by_DevInf(dev.DevInf));
        worker = std::make_unique<CSysDist_Worker>();
        worker->Set_Device(&dev);
        worker->Set_Axis(0);
        clear_log();
    }
    void stop()
    {
        worker.reset();
        dev.FreeComm();
        if (rtu) {
            rtu->stop();
            platform::unregister_port_path(port_);
            rtu.reset();
        }
        if (tcp) {
            tcp->stop();
            tcp.reset();
        }
    }

    void with_drive(const std::function<void(sim::Drive_Model&)>& fn)
    {
        if (rtu) {
            std::lock_guard lk(rtu->lock());
            fn(rtu->model());
        } else {
            std::lock_guard lk(tcp->lock());
            fn(tcp->model());
        }
    }
    int32_t param(int group, int index)
    {
        int32_t v = 0;
        with_drive([&](sim::Drive_Model& m) { v = m.param(1, group, index); });
        return v;
    }
    void set_param(int group, int index, int32_t v)
    {
        with_drive([&](sim::Drive_Model& m) { m.set_param(1, group, index, v); });
    }
    void inject(const sim::Fault_Spec& f)
    {
        if (rtu) rtu->inject(f);
        else tcp->inject(f);
    }
    // The drive refuses every write of the parameter from now on (exception 3).
    void refuse_write(int group, int index)
    {
        with_drive([&](sim::Drive_Model&) { missing.refuse(-1, group, index, sim::Sim_Missing::Write); });
    }
    // The requests the drive took since the last clear_log.
    std::vector<sim::Logged_Request> requests()
    {
        auto all = rtu ? rtu->requests() : tcp->requests();
        if (mark_ > all.size()) mark_ = 0;
        return {all.begin() + long(mark_), all.end()};
    }
    void clear_log() { mark_ = (rtu ? rtu->requests() : tcp->requests()).size(); }

    // Every parameter write of axis 0 since the last clear_log, in order.
    std::vector<Para_Write> writes()
    {
        std::vector<Para_Write> out;
        for (const auto& r : requests()) {
            const auto& p = r.pdu;
            if (p.size() < 6) continue;
            const uint16_t addr = uint16_t(p[2] << 8 | p[3]);
            const int group = int8_t(addr >> 8);
            const int index = (addr & 0xFF) / 2;
            if (r.function == 0x06) {
                out.emplace_back(group, index, int32_t(uint16_t(p[4] << 8 | p[5])));
            } else if (r.function == 0x10 && p.size() >= 7) {
                const int n = uint16_t(p[4] << 8 | p[5]);
                uint32_t v = 0;
                for (int w = 0; w < n && w < 2 && 7 + 2 * w + 1 < int(p.size()); ++w)
                    v |= uint32_t(uint16_t(p[7 + 2 * w] << 8 | p[8 + 2 * w])) << (16 * w);
                out.emplace_back(group, index, int32_t(v));
            }
        }
        return out;
    }
    // The writes without those of the command register P2-08 that open the hidden groups.
    std::vector<Para_Write> writes_but_unlock()
    {
        std::vector<Para_Write> out;
        for (const auto& w : writes()) {
            if (std::get<0>(w) == 2 && std::get<1>(w) == 8 &&
                std::get<2>(w) != DEVICE_CMD_Settings::Switch_Code())
                continue;
            out.push_back(w);
        }
        return out;
    }

    std::unique_ptr<CSysDist_Worker> worker;

private:
    int port_ = 0;
    size_t mark_ = 0;
};

} // namespace analysis_test
