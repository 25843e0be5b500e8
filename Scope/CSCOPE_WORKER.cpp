#include "Scope/CSCOPE_WORKER.h"

#include "Scope/Scope_spec.h"

#include <exception>
#include <memory>

CSCOPE_WORKER::CSCOPE_WORKER()
{
    InitCH(8);
    pDecoder = new CScope_Decoder();
    LTSCP.Clear();
}

CSCOPE_WORKER::~CSCOPE_WORKER()
{
    try {
        // The decoder forgets the queues before the items holding them go.
        if (pDecoder) pDecoder->Unbind_CH_Que();
        Free_CH();
        delete pDecoder;
        pDecoder = nullptr;
    } catch (const std::exception& e) {
        asLastErr = e.what();
    } catch (...) {
        asLastErr = "UNKE";
    }
}

bool CSCOPE_WORKER::InitCH(int16_t n)
{
    try {
        if (pDecoder) pDecoder->Unbind_CH_Que();
        Free_CH();
        if (n <= 0) return true;
        auto arr = std::make_unique<CSCP_CHITEM_II*[]>(size_t(n));
        int made = 0;
        try {
            for (; made < n; ++made) {
                arr[size_t(made)] = new CSCP_CHITEM_II();
                arr[size_t(made)]->nCH_Idx = made;
            }
        } catch (...) {
            for (int i = 0; i < made; ++i) delete arr[size_t(i)];
            throw;
        }
        pCH = arr.release();
        TotChNo = n;
        return true;
    } catch (const std::exception& e) {
        asLastErr = std::string("InitCH(): ") + e.what();
    } catch (...) {
        asLastErr = "InitCH(): UNKE";
    }
    return false;
}

bool CSCOPE_WORKER::Free_CH()
{
    try {
        if (pDecoder) pDecoder->Unbind_CH_Que();
        if (pCH) {
            for (int i = 0; i < TotChNo; ++i) delete pCH[i];
            delete[] pCH;
        }
        pCH = nullptr;
        TotChNo = 0;
        return true;
    } catch (const std::exception& e) {
        asLastErr = std::string("Free_CH(): ") + e.what();
    } catch (...) {
        asLastErr = "Free_CH(): UNKE";
    }
    return false;
}

CSCP_CHITEM_II* CSCOPE_WORKER::Get_CH(int32_t index) const
{
    if (!pCH || index < 0 || index >= TotChNo) return nullptr;
    return pCH[index];
}

bool CSCOPE_WORKER::Is_HLT_Type() const { return Is_HLT_Scope_Type(ScpType); }
bool CSCOPE_WORKER::Is_HLLT_Type() const { return Is_HLLT_Scope_Type(ScpType); }

int32_t CSCOPE_WORKER::Calc_Notify_Point_Size() const
{
    const CSCP_CHITEM_II* ch = Get_CH(0);
    if (!ch) return 1000;
    const double dx = ch->dx == 0.0 ? 0.04 : ch->dx;
    return int32_t(3.0 / dx);
}

void CSCOPE_WORKER::Set_Notify_Window(platform::MsgHandle wnd, uint32_t msg)
{
    pDecoder->pNotify->Set_Notify_Window(wnd, msg);
}

void CSCOPE_WORKER::Set_Data_Notify_Window(platform::MsgHandle wnd, uint32_t msg)
{
    pDecoder->pNotify->Set_Data_Notify_Window(wnd, msg);
}

// Not built yet: each operation below gives its failure value.

bool CSCOPE_WORKER::ApeendNewCH(int16_t) { return false; }
bool CSCOPE_WORKER::Set_All_CH_Used(bool) { return false; }
bool CSCOPE_WORKER::Reset_All_CH_View(bool) { return false; }
uint32_t CSCOPE_WORKER::Get_VCH_Count() const { return 0; }
CSCP_CHITEM_II* CSCOPE_WORKER::Get_VCH(int32_t) const { return nullptr; }
bool CSCOPE_WORKER::Free_All_VCH() { return false; }
bool CSCOPE_WORKER::Is_32bit_By_Pair_Merge() const { return false; }
bool CSCOPE_WORKER::Is_32bit_By_CH() const { return false; }
int32_t CSCOPE_WORKER::Get_Pair_CH_Index(int32_t) const { return 0; }
CSCP_CHITEM_II* CSCOPE_WORKER::Get_Pair_CH(int32_t) const { return nullptr; }
bool CSCOPE_WORKER::Is_Pair_Low_CH(int32_t) const { return false; }
bool CSCOPE_WORKER::Is_Pair_High_CH(int32_t) const { return false; }
bool CSCOPE_WORKER::Is_Merged_High_CH(int32_t) const { return false; }
bool CSCOPE_WORKER::Is_CH_Selectable(int32_t) const { return false; }
bool CSCOPE_WORKER::SetScpType(int16_t) { return false; }
bool CSCOPE_WORKER::Is_Std_Scope_Type() const { return false; }
bool CSCOPE_WORKER::Set_Low_Rate_Period(int32_t) { return false; }
void CSCOPE_WORKER::Set_Scp_File_Name(const std::string&) {}
void CSCOPE_WORKER::Log_Failure(const std::string&, const std::string&) {}
bool Ensure_Fine_Tune_Items(DRAW_FINE_TUNE_PROPERTY&, int32_t) { return false; }
