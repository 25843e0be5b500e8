// The eight link types as the rows that run on every link take them, and a link of a type
// with what its ledger owes and the length of its try in view.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/CMODBUS_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "Communication/COMM_MBTCP.h"
#include "Communication/COMM_MBTCP_HLLT.h"
#include "platform/Clock.h"
#include "tests/Communication/link_rig.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

namespace commtest {

// Every link type; the Modbus serial links' try at 4800 baud.
constexpr Rig_Link kEvery_Link[] = {
    {"RTU", COM_TYPE_MODBUS, 6, 680},    {"ASCII", COM_TYPE_MODBUS, 1, 680}, {"HCT", COM_TYPE_HCT, 6, 400},
    {"HCTL", COM_TYPE_HCTL, 6, 400},     {"MBAP", COM_TYPE_TCP_MB, 0, 50},   {"RTU_TCP", COM_TYPE_HLLT_MB, 0, 50},
    {"HLLT", COM_TYPE_HLLT, 0, 1000},    {"HLT", COM_TYPE_HLT, 0, 1000},
};

// The link of a type, with what its ledger owes and the length of its try in view.
template <class L>
struct Owed_Probe : L {
    bool owes()
    {
        bool o = true;
        this->With_Ledger([&](BASE_COMM::Owed_Ledger& l) { o = l.Owes(); });
        return o;
    }
    // One try as the last request waited it (a link sets some of its waits as a request
    // goes), the reply-wait floor included.
    int64_t try_ms() { return platform::reply_wait_ms(uint32_t(std::max(last_try_.load(), 1))); }
    // One try as the link would wait it now (after a request: as it set its waits).
    int64_t try_now_ms() { return this->One_Try_Wait().count(); }

protected:
    int Try_Timeout_Ms() override
    {
        const int ms = L::Try_Timeout_Ms();
        last_try_ = ms;
        return ms;
    }

private:
    std::atomic<int> last_try_{0};
};
struct Probed_Link {
    BASE_COMM* link;
    std::function<bool()> owes;
    std::function<int64_t()> try_ms;   // one try as the link waits it, the reply-wait floor included
    std::function<int64_t()> try_now_ms = [] { return int64_t(0); };   // the same, as the link would wait it now
};
template <class L>
Probed_Link probed()
{
    auto* p = new Owed_Probe<L>();
    return {p, [p] { return p->owes(); }, [p] { return p->try_ms(); }, [p] { return p->try_now_ms(); }};
}
inline Probed_Link probed_link(int type)
{
    switch (type) {
    case COM_TYPE_MODBUS: return probed<CMODBUS_COMM>();
    case COM_TYPE_HCT: return probed<CHCT_COMM>();
    case COM_TYPE_HCTL: return probed<CHCTL_COMM>();
    case COM_TYPE_HLT: return probed<COMM_HLT>();
    case COM_TYPE_HLLT: return probed<COMM_HLLT>();
    case COM_TYPE_TCP_MB: return probed<COMM_MBTCP>();
    default: return probed<COMM_MBTCP_HLLT>();
    }
}

} // namespace commtest
