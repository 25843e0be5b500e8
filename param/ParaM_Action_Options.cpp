// The option records of the parameter worker thread: construction, ownership and the few
// operations the records carry.
#include "param/ParaM_Action_Options.h"

#include "app/ErrMsg.h"
#include "param/CParaM_Worker.h"

#include <exception>
#include <memory>

void CPARAM_READ_OPT::Reset()
{
    nReadType = READ_NOT_FILLED;
    pDevice = nullptr;
    pWorker = nullptr;
    AxisList.clear();
    GIDList.clear();
    ResultList.clear();
    pUDG_Group = nullptr;
}

CPARA_CMP_SET::CPARA_CMP_SET() : pOwn_Worker(new CParaM_Worker())
{
    stTarget.pWorker = pOwn_Worker;
}

CPARA_CMP_SET::~CPARA_CMP_SET()
{
    delete pOwn_Worker;
    pOwn_Worker = nullptr;
}

ST_PARM_CMP_OPT_DS::~ST_PARM_CMP_OPT_DS()
{
    if (bOwnWorker) delete pWorker;
    pWorker = nullptr;
    bOwnWorker = false;
}

bool ST_PARM_CMP_OPT_DS::Create_ParaM_Worker_Obj()
{
    try {
        if (pWorker) {
            if (bOwnWorker) delete pWorker;
            pWorker = nullptr;
        }
        bOwnWorker = false;
        pWorker = new CParaM_Worker();
        bOwnWorker = true;
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Err(400, e.what(), "", "ST_PARM_CMP_OPT_DS::Create_ParaM_Worker_Obj", __LINE__);
        Add_Msg_Time(e.what());
        return false;
    }
}

ST_PARA_CVT_OPT::ST_PARA_CVT_OPT() : pTargetWorker(new CParaM_Worker()) {}

ST_PARA_CVT_OPT::~ST_PARA_CVT_OPT()
{
    delete pTargetWorker;
    pTargetWorker = nullptr;
}

bool ST_PARA_CVT_OPT::Copy_From(const ST_PARA_CVT_OPT& other)
{
    nCfgSrc = other.nCfgSrc;
    bUpgrade = other.bUpgrade;
    pSourceWorker = other.pSourceWorker;
    bool copied = true;
    if (other.pTargetWorker) {
        if (!pTargetWorker) pTargetWorker = new CParaM_Worker();
        copied = pTargetWorker->Copy_Whole(*other.pTargetWorker);
    }
    pDevice = other.pDevice;
    nUpgradeType = other.nUpgradeType;
    return copied;
}

namespace {

CParaM_MUnit* pair_unit(const std::vector<CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST>& pairs, int32_t n,
                        const CParaM_Worker* worker, int32_t CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST::*station)
{
    if (n < 0 || size_t(n) >= pairs.size() || !worker) return nullptr;
    return worker->Get_MUnit_By_StationID(pairs[size_t(n)].*station);
}

} // namespace

CParaM_MUnit* CPARAM_COPY_AXIS_OPT::Get_Source_MUnit(int32_t n) const
{
    return pair_unit(PairList, n, pSourceWorker, &CPY_PAIR_ST::nSourceStation);
}

CParaM_MUnit* CPARAM_COPY_AXIS_OPT::Get_Target_MUnit(int32_t n) const
{
    return pair_unit(PairList, n, pTargetWorker, &CPY_PAIR_ST::nTargetStation);
}
