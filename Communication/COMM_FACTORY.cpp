#include "Communication/COMM_FACTORY.h"

#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/COMM_HLT.h"
#include "Communication/COMM_HLLT.h"
#include "Communication/CMODBUS_COMM.h"
#include "Communication/COMM_MBTCP.h"
#include "Communication/COMM_MBTCP_HLLT.h"
#include "app/ErrMsg.h"

#include <new>

BASE_COMM* COMM_FACTORY::Create_Comm(int type)
{
    switch (type) {
    case COM_TYPE_MODBUS: return new (std::nothrow) CMODBUS_COMM();
    case COM_TYPE_HCT: return new (std::nothrow) CHCT_COMM();
    case COM_TYPE_HCT_2: return new (std::nothrow) CHCTL_COMM();
    case COM_TYPE_HLT: return new (std::nothrow) COMM_HLT();
    case COM_TYPE_HLLT: return new (std::nothrow) COMM_HLLT();
    case COM_TYPE_TCP_MB: return new (std::nothrow) COMM_MBTCP();
    case COM_TYPE_HLLT_MB:
        Add_Msg_Time("create COM_TYPE_HLLT_MB");
        return new (std::nothrow) COMM_MBTCP_HLLT();
    default: return nullptr;
    }
}

void COMM_FACTORY::Free_Comm(BASE_COMM* link)
{
    std::lock_guard lk(Factory_Lock);
    if (!link) return;
    try {
        // No request enters from now on; one that is running holds the link lock, so the
        // close waits for it. Requests that entered before and still wait for the lock,
        // or hold a reference, are waited out before the link and its lock go.
        link->Link_Lock.Retire();
        {
            std::lock_guard ll(link->Link_Lock);
            link->CloseCom();
        }
        link->Link_Lock.Wait_Unused();
        delete link;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = std::string("Free Com Error !!") + e.what();
    }
}
