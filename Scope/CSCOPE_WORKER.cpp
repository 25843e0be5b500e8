// The capture controller object: its construction and destruction, the channel array with
// its slot and pair scheme, the virtual-channel list and the small accessors. The other
// operations live in CSCOPE_WORKER_<theme>.cpp (see the header).
#include "Scope/CSCOPE_WORKER.h"

#include "Communication/BASE_COMM.h"
#include "Scope/Scope_spec.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "app/Num_Utils.h"
#include "device/Device.h"
#include "platform/Error.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

namespace {

constexpr double kFull16Max = 32767.0;
constexpr double kFull16Min = -32768.0;

// A new channel item as every slot of a fresh array gets it.
CSCP_CHITEM_II* New_CH_Item(int32_t slot)
{
    auto* ch = new CSCP_CHITEM_II();
    ch->nCH_Idx = slot;
    ch->nColor = int32_t(Get_Default_CH_Color(slot));
    ch->Used = false;
    ch->Show = false;
    ch->nBaseIndex = 0;
    ch->nBaseIndexSaved = 0;
    ch->Max = kFull16Max;
    ch->min = kFull16Min;
    return ch;
}

// The position of a slot within its group of four, with the sign of the slot.
int32_t Pos_In_Group(int32_t slot) { return slot % 4; }

} // namespace

bool Ensure_Fine_Tune_Items(DRAW_FINE_TUNE_PROPERTY& ft, int32_t n)
{
    const size_t want = n > 0 ? size_t(n) : 0;
    if (ft.CH_Props.size() > want) ft.CH_Props.resize(want);
    while (ft.CH_Props.size() < want) ft.CH_Props.push_back(DRAW_CH_FINE_TUNE_PROPERTY{});
    return true;
}

CSCOPE_WORKER::CSCOPE_WORKER()
{
    // The stream description starts all zero, not with the record's own "none" marker.
    HLLT_Info.Clear();
    Ensure_Fine_Tune_Items(FineTune, 8);
    InitCH(8);
    pDecoder = new CScope_Decoder();
    asTitle.clear();
    asScpFileName.clear();
    asCaptionNote.clear();
    LTSCP.Clear();

    ScpUnitParaBin.strName = "ScpUnitParaBin";
    ScpUnitParaBin.Add_Para("UnitGrp", 0, 1, 44, 1);    // P1.044
    ScpUnitParaBin.Add_Para("UnitGrp", 0, 1, 45, 1);    // P1.045
    ScpUnitParaBin.Add_Para("UnitGrp", 0, -3, 4, 1);    // PM.004
    ScpUnitParaBin.Set_All_Usage(0);
}

CSCOPE_WORKER::~CSCOPE_WORKER()
{
    try {
        // A poller of this worker stays parked, and forgets it: the worker goes.
        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        parked.Forget_Worker();
        // The link gets the device's own decoder back before this one goes; once the
        // setter returns, no receive thread is inside this decoder. (The device outlives
        // every worker bound to it.)
        if (BASE_COMM* link = Bound_Link(); link && pDecoder && link->Get_Scope_Decoder() == pDecoder)
            link->Set_Scope_Decoder(&pDevice->Scope_Converter());
        Free_CH();
        Free_All_VCH();
        if (pDecoder) {
            delete pDecoder;
            pDecoder = nullptr;
        }
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Err(404, e.what(), "~CSCOPE_WORKER::CSCOPE_WORKER", "", __LINE__);
        asLastErr = e.what();
    } catch (...) {
        // A destructor cannot pass an exception on; it is recorded as an unknown one.
        ErrMsg::Log_Err(404, "UNKE", "~CSCOPE_WORKER::CSCOPE_WORKER", "", __LINE__);
        asLastErr = "UNKE";
    }
}

CSCOPE_WORKER& CSCOPE_WORKER::operator=(const CSCOPE_WORKER& src)
{
    // Freeing this worker's channels first would free what is to be copied.
    if (&src == this) return *this;
    try {
        // The copy replaces the channel items and their queues: never under a capture.
        if (Is_Scope_Running() || src.Is_Scope_Running()) throw platform::app_error("The scope is running!");
        Free_CH();
        Free_All_VCH();
        nViewRecOldest = 0;
        nViewRecNext = 0;
        Update_Draw_Record_Menu();

        DevInf_Scp = src.DevInf_Scp;
        nSubFlag = src.nSubFlag;
        ScpSec = src.ScpSec;
        ScpType = src.ScpType;
        nRateListType = src.nRateListType;
        nTriggerType = src.nTriggerType;
        nTriggerLevel = src.nTriggerLevel;
        nCatchFreq = src.nCatchFreq;
        nCatchPoints = src.nCatchPoints;
        nScpAux = src.nScpAux;
        nLowRatePeriod = src.nLowRatePeriod;
        bFineTune = src.bFineTune;
        nBaseCH = src.nBaseCH;
        nGridDiv = src.nGridDiv;
        nViewStart = src.nViewStart;
        nViewEnd = src.nViewEnd;
        asTitle = src.asTitle;

        if (!InitCH(src.TotChNo)) throw platform::app_error(asLastErr);
        // Sizes the queues and fetches the monitor-item sets; the low-rate types, which
        // need a period, fail here and are copied all the same.
        InitScp(src.DevInf_Scp, src.ScpType, -1);
        for (int32_t i = 0; i < TotChNo; ++i) {
            CSCP_CHITEM_II* to = Get_CH(i);
            const CSCP_CHITEM_II* from = src.Get_CH(i);
            if (to && from) *to = *from;
        }
        for (const CSCP_CHITEM_II* v : src.VCH_List) Add_VCH(v);
        ScpUnitParaBin.Copy_ParaBin(src.ScpUnitParaBin);
    } catch (const platform::app_error& e) {
        ErrMsg::Log_Err(404, e.what(), "operator CSCOPE_WORKER::=", "", __LINE__);
        asLastErr = e.what();
    }
    return *this;
}

void CSCOPE_WORKER::Take_Capture_Record(const CSCOPE_WORKER& src)
{
    if (&src == this) return;
    nLowRatePeriod = src.nLowRatePeriod;
    dtPC_Start = src.dtPC_Start;
    dtPC_End = src.dtPC_End;
    bShowInPCtime = src.bShowInPCtime;
    dtPC_TimeBase = src.dtPC_TimeBase;
    HLT_Config = src.HLT_Config;
    HLLT_Info = src.HLLT_Info;
}

void CSCOPE_WORKER::Log_Failure(const std::string& op, const std::string& text)
{
    ErrMsg::Log_Err(404, text, "CSCOPE_WORKER::" + op, "", 0);
    asLastErr = text;
}

void CSCOPE_WORKER::Log_Failure(const std::string& text, const std::source_location& where)
{
    ErrMsg::Log_Err(404, text, ErrMsg::Name_At::First, where);
    asLastErr = text;
}

BASE_COMM* CSCOPE_WORKER::Bound_Link() const { return pDevice ? pDevice->Get_Comm() : nullptr; }

void CSCOPE_WORKER::Unbind_Link_Queues()
{
    BASE_COMM* link = Bound_Link();
    if (!link || !pCH) return;
    // Only this worker's queues: the link may be feeding another capture.
    bool ours = false;
    link->With_Scope_Lock([&] {
        for (const CQueue_Short* q : link->pCH_Que) {
            if (!q) continue;
            for (int32_t i = 0; i < TotChNo && !ours; ++i)
                if (pCH[i] && pCH[i]->DataQue.get() == q) ours = true;
        }
    });
    if (ours) link->Unbind_CH_Que();
}

// ------------------------------------------------------------------ channel array

bool CSCOPE_WORKER::InitCH(int16_t n)
{
    try {
        // The low-rate poller reads the array itself; it waits while the array changes.
        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        Free_CH();
        if (n <= 0) return true;
        auto arr = std::make_unique<CSCP_CHITEM_II*[]>(size_t(n));
        int32_t made = 0;
        try {
            for (; made < n; ++made) arr[size_t(made)] = New_CH_Item(made);
        } catch (...) {
            for (int32_t i = 0; i < made; ++i) delete arr[size_t(i)];
            throw;
        }
        pCH = arr.release();
        TotChNo = n;
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::ApeendNewCH(int16_t n)
{
    try {
        if (n <= 0) return true;
        const int32_t old_count = pCH ? TotChNo : 0;
        const int32_t total = old_count + n;
        if (total > std::numeric_limits<int16_t>::max()) throw platform::app_error("CH size exceeds the max!");
        // Everything new is made before anything old is touched, so a failed allocation
        // leaves the old array and count as they were.
        auto arr = std::make_unique<CSCP_CHITEM_II*[]>(size_t(total));
        int32_t made = old_count;
        try {
            for (; made < total; ++made) arr[size_t(made)] = New_CH_Item(made);
        } catch (...) {
            for (int32_t i = old_count; i < made; ++i) delete arr[size_t(i)];
            throw;
        }
        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        for (int32_t i = 0; i < old_count; ++i) arr[size_t(i)] = pCH[i];
        delete[] pCH;
        pCH = arr.release();
        TotChNo = int16_t(total);
        return true;
    } catch (const platform::app_error& e) {
        Log_Failure(e.what());
    }
    return false;
}

bool CSCOPE_WORKER::Free_CH()
{
    try {
        // Nothing that fills the queues may still hold them when the items go: the
        // low-rate poller, the link and the decoder (each alone, never one inside another).
        auto parked = TLowScopeThread::Park_Pollers_Of(this);
        Unbind_Link_Queues();
        if (pDecoder) pDecoder->Unbind_CH_Que();
        if (pCH) {
            for (int32_t i = 0; i < TotChNo; ++i) {
                delete pCH[i];
                pCH[i] = nullptr;
            }
            delete[] pCH;
            pCH = nullptr;
        }
        TotChNo = 0;
        return true;
    } catch (...) {
        Log_Failure("UNKE");
    }
    return false;
}

bool CSCOPE_WORKER::Set_All_CH_Used(bool used)
{
    for (int32_t i = 0; i < TotChNo; ++i)
        if (CSCP_CHITEM_II* ch = Get_CH(i)) ch->Used = used;
    return true;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Get_CH(int32_t index) const
{
    if (!pCH || index < 0 || index >= TotChNo) return nullptr;
    return pCH[index];
}

bool CSCOPE_WORKER::Reset_All_CH_View(bool keep_max_min)
{
    auto parked = TLowScopeThread::Park_Pollers_Of(this);
    Unbind_Link_Queues();
    if (pDecoder) pDecoder->Unbind_CH_Que();
    auto reset = [&](CSCP_CHITEM_II* ch) {
        if (!ch) return;
        ch->start = 0;
        ch->end = ch->nQueSize - 1;
        if (!keep_max_min) {
            ch->Max = kFull16Max;
            ch->min = kFull16Min;
        }
        if (ch->DataQue) ch->DataQue->Reset();
    };
    for (int32_t i = 0; i < TotChNo; ++i) reset(Get_CH(i));
    for (CSCP_CHITEM_II* v : VCH_List) reset(v);
    return true;
}

// ------------------------------------------------------------------ virtual channels

uint32_t CSCOPE_WORKER::Get_VCH_Count() const { return uint32_t(VCH_List.size()); }

CSCP_CHITEM_II* CSCOPE_WORKER::Get_VCH(int32_t pos) const
{
    if (uint32_t(pos) >= Get_VCH_Count()) return nullptr;
    return VCH_List[size_t(pos)];
}

bool CSCOPE_WORKER::Free_All_VCH()
{
    for (CSCP_CHITEM_II*& v : VCH_List) {
        delete v;
        v = nullptr;
    }
    VCH_List.clear();
    return true;
}

// ------------------------------------------------------------------ slots and pairs

bool CSCOPE_WORKER::Is_32bit_By_Pair_Merge() const { return pScpSpec && pScpSpec->n32BitMode == 1; }
bool CSCOPE_WORKER::Is_32bit_By_CH() const { return pScpSpec && pScpSpec->n32BitMode == 2; }

int32_t CSCOPE_WORKER::Get_Pair_CH_Index(int32_t slot) const
{
    const int32_t p = Pos_In_Group(slot);
    return (p == 0 || p == 1) ? slot + 2 : slot - 2;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Get_Pair_CH(int32_t slot) const { return Get_CH(Get_Pair_CH_Index(slot)); }

bool CSCOPE_WORKER::Is_Pair_Low_CH(int32_t slot) const
{
    const int32_t p = Pos_In_Group(slot);
    return p == 0 || p == 1;
}

bool CSCOPE_WORKER::Is_Pair_High_CH(int32_t slot) const
{
    const int32_t p = Pos_In_Group(slot);
    return p == 2 || p == 3;
}

bool CSCOPE_WORKER::Is_Merged_High_CH(int32_t slot) const
{
    if (!Is_Pair_High_CH(slot)) return false;
    const CSCP_CHITEM_II* ch = Get_CH(slot);
    return ch && ch->Is_32bit();
}

bool CSCOPE_WORKER::Is_CH_Selectable(int32_t slot) const
{
    if (slot < 0 || slot >= TotChNo || !Is_32bit_By_Pair_Merge()) return true;
    if (Is_Merged_High_CH(slot)) return false;
    if (ScpType == 552 && (slot == 1 || slot == 3)) return false;
    return true;
}

// ------------------------------------------------------------------ scope type and small settings

bool CSCOPE_WORKER::SetScpType(int16_t type)
{
    ScpType = type;
    return true;
}

bool CSCOPE_WORKER::Is_Std_Scope_Type() const { return ScpType < 600; }
bool CSCOPE_WORKER::Is_HLT_Type() const { return Is_HLT_Scope_Type(ScpType); }
bool CSCOPE_WORKER::Is_HLLT_Type() const { return Is_HLLT_Scope_Type(ScpType); }

bool CSCOPE_WORKER::Set_Low_Rate_Period(int32_t ms)
{
    nLowRatePeriod = ms;
    return true;
}

int32_t CSCOPE_WORKER::Calc_Notify_Point_Size() const
{
    const CSCP_CHITEM_II* ch = Get_CH(0);
    if (!ch) {
        ErrMsg::Log_Err(404, "CH is NULL!", ErrMsg::Name_At::First);
        return 1000;
    }
    const double dx = ch->dx == 0.0 ? 0.04 : ch->dx;
    const double q = 3.0 / dx;
    // A quotient without a 32-bit value takes the nearest end of the range; NaN the size
    // of a worker without channel 0.
    return Trunc_To_Int32(q, 1000);
}

void CSCOPE_WORKER::Set_Scp_File_Name(const std::string& name) { asScpFileName = name; }

void CSCOPE_WORKER::Set_Notify_Window(platform::MsgHandle wnd, uint32_t msg)
{
    pDecoder->pNotify->Set_Notify_Window(wnd, msg);
}

void CSCOPE_WORKER::Set_Data_Notify_Window(platform::MsgHandle wnd, uint32_t msg)
{
    pDecoder->pNotify->Set_Data_Notify_Window(wnd, msg);
}
