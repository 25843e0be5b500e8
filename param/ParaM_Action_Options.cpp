// The option records of the parameter worker thread: construction, ownership and the few
// operations the records carry.
#include "param/ParaM_Action_Options.h"

#include "app/ErrMsg.h"
#include "param/CParaM_Worker.h"

#include <cctype>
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
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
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

Para_Cvt_Item_Record::Para_Cvt_Item_Record(const ST_PARA_CVT_OPT& opt) : own(rec.pTargetWorker)
{
    rec.nCfgSrc = opt.nCfgSrc;
    rec.bUpgrade = opt.bUpgrade;
    rec.pSourceWorker = opt.pSourceWorker;
    rec.pTargetWorker = opt.pTargetWorker;
    rec.pDevice = opt.pDevice;
    rec.nUpgradeType = opt.nUpgradeType;
}

Para_Cvt_Item_Record::~Para_Cvt_Item_Record() { rec.pTargetWorker = own; }

ST_PARA_CVT_OPT_II& Para_Cvt_Item_Record::For(CParaM_Item* old_item, CParaM_Item* new_item)
{
    rec.pSrcItem = old_item;
    rec.pDstItem = new_item;
    return rec;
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

bool CPARAM_COPY_AXIS_OPT::CPY_PAIR_ST::Get_GID_List(std::vector<int32_t>& list) const
{
    list = GIDList;
    return true;
}

bool CPARAM_COPY_MUNIT_OPT::Is_Ready() const
{
    if (bWriteToDrive && !pDevice) return false;
    return pSourceMUnit && pTargetMUnit && !GIDList.empty();
}

void CPARM_CMP_MA_OPT::Reset()
{
    for (ST_PARM_CMP_OPT_DS* side : {&Source, &Target}) {
        side->AxisList.clear();
        side->nSrcType = 0;
        side->nValueType = 0;
        side->pDevice = nullptr;
        if (side->bOwnWorker) delete side->pWorker;
        side->pWorker = nullptr;
        side->bOwnWorker = false;
        side->sFileName.clear();
    }
    ResultList.clear();
}

void CPARAM_COPY_AXIS_OPT::Reset()
{
    PairList.clear();
    pDevice = nullptr;
    pTargetWorker = nullptr;
    pSourceWorker = nullptr;
}

namespace {

std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

} // namespace

int32_t Copy_Source_Station_From_Cell(const std::string& cell)
{
    const size_t open = cell.find('[');
    if (open == std::string::npos) return -3;
    const size_t close = cell.find(']', open + 1);
    const std::string inner = trimmed(cell.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1));
    if (inner.empty() || inner.size() > 9) return -3;
    int32_t n = 0;
    for (char c : inner) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -3;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::vector<int32_t> Copy_GID_List_From_Cell(const std::string& cell, const std::vector<int32_t>& target_gids,
                                             const std::string& all_groups_caption)
{
    // The grid's default text is the caption "(All groups)"; a translated caption need not
    // hold the word, so the cell is compared with the caption it was given too.
    const std::string whole = trimmed(cell);
    if (cell.find("All") != std::string::npos || (!whole.empty() && whole == trimmed(all_groups_caption)))
        return target_gids;
    std::vector<int32_t> out;
    size_t start = 0;
    while (start <= cell.size()) {
        size_t comma = cell.find(',', start);
        if (comma == std::string::npos) comma = cell.size();
        const std::string name = trimmed(cell.substr(start, comma - start));
        if (name.find("PM") != std::string::npos) {
            out.push_back(-3);
        } else if (const size_t p = name.find('P'); p != std::string::npos) {
            // The group list offers "P0-XX" up to the unit's last normal group, which may
            // take two digits.
            int32_t gid = 0;
            size_t d = p + 1;
            while (d < name.size() && d < p + 6 && std::isdigit(static_cast<unsigned char>(name[d])))
                gid = gid * 10 + (name[d++] - '0');
            if (d > p + 1 && (d == name.size() || !std::isdigit(static_cast<unsigned char>(name[d]))))
                out.push_back(gid);
        }
        start = comma + 1;
    }
    return out;
}
