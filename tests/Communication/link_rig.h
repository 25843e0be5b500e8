// A link of any type opened on the simulated drive that answers its framing: the serial
// links on a pseudo-terminal registered under a port number, the TCP links on loopback.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/COMM_FACTORY.h"
#include "platform/SerialPort.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Link_Drive.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <ostream>
#include <utility>

namespace commtest {

constexpr int kRigPort = 907;

// A link type as the tests run it on the rig: the serial links with a protocol index, and
// the link's time-out of one try (the Modbus serial link at 4800 baud).
struct Rig_Link {
    const char* name;
    int type;
    int ptrl;
    int try_ms;
};
inline void PrintTo(const Rig_Link& l, std::ostream* os) { *os << l.name; }

// The link of the type (serial links: with the protocol index ptrl), open when `opened`;
// `make`, when given, makes the link object the rig opens and owns (a test's own subclass
// of the type's link class), once the rig's log folder is set.
struct Link_Rig {
    Link_Rig(int type, int ptrl, const std::function<BASE_COMM*()>& make = {})
    {
        link.reset(make ? make() : factory.Create_Comm(type));
        if (!link) return;
        if (type == COM_TYPE_MODBUS || type == COM_TYPE_HCT || type == COM_TYPE_HCTL) {
            const sim::Mode mode = type == COM_TYPE_HCT    ? sim::Mode::HCT
                                   : type == COM_TYPE_HCTL ? sim::Mode::HCTL
                                   : ptrl < 6              ? sim::Mode::ASCII
                                                             : sim::Mode::RTU;
            serial = std::make_unique<sim::Sim_Drive>(mode, 1);
            if (!serial->start()) return;
            platform::register_port_path(kRigPort, serial->path());
            link->Set_Port_Check(false);   // the terminal is not in the system's port list
            const int baud = type == COM_TYPE_HCT ? 401 : type == COM_TYPE_HCTL ? 501 : 5;
            opened = link->InitCom(kRigPort, baud, ptrl);
        } else {
            tcp = std::make_unique<sim::Link_Drive>(type);
            if (!tcp->start()) return;
            opened = link->InitCom_TCP("127.0.0.1", tcp->port());
        }
    }
    ~Link_Rig()
    {
        if (link) link->CloseCom();   // nothing reads the drive's terminal while it goes
        link.reset();
        if (serial) {
            serial->stop();
            platform::unregister_port_path(kRigPort);
        }
        if (tcp) tcp->stop();
    }
    // The drive behind the link, whichever it is.
    sim::Drive_Model& model() { return serial ? serial->model() : tcp->model(); }
    std::mutex& lock() { return serial ? serial->lock() : tcp->lock(); }
    void inject(const sim::Fault_Spec& f) { serial ? serial->inject(f) : tcp->inject(f); }
    size_t requests() { return serial ? serial->requests().size() : tcp->requests().size(); }
    // Waits until the drive has taken at least n requests (bounded); false on time-out.
    bool wait_requests(size_t n) { return serial ? serial->wait_requests(n) : tcp->wait_requests(n); }
    void set_regs(std::initializer_list<std::pair<uint16_t, uint16_t>> regs)
    {
        std::lock_guard lk(lock());
        for (const auto& [reg, value] : regs) model().set_reg(1, reg, value);
    }

    commtest::Log_Env log;
    COMM_FACTORY factory;
    std::unique_ptr<sim::Sim_Drive> serial;
    std::unique_ptr<sim::Link_Drive> tcp;
    std::unique_ptr<BASE_COMM> link;
    bool opened = false;
};

} // namespace commtest
