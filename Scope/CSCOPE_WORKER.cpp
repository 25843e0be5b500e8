#include "Scope/CSCOPE_WORKER.h"

#include "Scope/Scope_spec.h"

CSCOPE_WORKER::CSCOPE_WORKER()
{
    InitCH(8);
    pDecoder = new CScope_Decoder();
    LTSCP.Clear();
}

CSCOPE_WORKER::~CSCOPE_WORKER()
{
    if (pDecoder) pDecoder->Unbind_CH_Que();
    Free_CH();
    delete pDecoder;
    pDecoder = nullptr;
}

bool CSCOPE_WORKER::InitCH(int16_t n)
{
    if (pDecoder) pDecoder->Unbind_CH_Que();
    Free_CH();
    if (n <= 0) return true;
    pCH = new CSCP_CHITEM_II*[size_t(n)];
    for (int i = 0; i < n; ++i) {
        pCH[i] = new CSCP_CHITEM_II();
        pCH[i]->nCH_Idx = i;
    }
    TotChNo = n;
    return true;
}

bool CSCOPE_WORKER::Free_CH()
{
    if (pCH) {
        for (int i = 0; i < TotChNo; ++i) delete pCH[i];
        delete[] pCH;
    }
    pCH = nullptr;
    TotChNo = 0;
    return true;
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
