// The values at the cursor in the channel frames: each frame shows its own channel's value
// (the plot asks for one channel as it draws its cursor area, the mouse for all shown
// ones), and the relative value (cursor minus base line) beside it.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_ch_frame.h"
#include "app/ErrMsg.h"

using namespace scopevel;

void TScopeVel_F::UI_Show_CH_Values(int32_t n)
{
    try {
        // The frame bound to channel n: in the used-channel list its place may differ.
        if (TCH_Frame* f = Frame_Of_CH(n)) f->Show_Value(0);
        else Add_Msg_Time("Out of index!");
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
}

bool TScopeVel_F::UI_Show_Cursor_Values()
{
    try {
        if (!pScope_Worker) return true;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i)
            if (const CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i); ch && ch->Show) UI_Show_CH_Values(i);
        for (uint32_t j = 0; j < pScope_Worker->Get_VCH_Count(); ++j) {
            const CSCP_CHITEM_II* v = pScope_Worker->Get_VCH(int32_t(j));
            if (!v || !v->Show) continue;
            if (j >= vVCH_Frame_List.size()) fail_with("Out of index!");
            vVCH_Frame_List[j]->Show_Value(0);
        }
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Msg_Text = e.what();
    }
    return false;
}

bool TScopeVel_F::Refresh_Relative_Values()
{
    // A virtual channel without its frame ends the refresh, as any failure does.
    try {
        if (!pScope_Worker) return true;
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = pScope_Worker->Get_CH(i);
            if (!ch || !ch->Show) continue;
            if (ch->Used)
                if (TCH_Frame* f = Frame_Of_CH(i)) f->Set_Relative_Value_Text(ch->Get_Value_Text());
            if (nForm_Mode == 2 && pXY_Chart_Frame) pXY_Chart_Frame->Calc_Ec_sim_Value();
        }
        for (uint32_t j = 0; j < pScope_Worker->Get_VCH_Count(); ++j) {
            if (j >= vVCH_Frame_List.size()) return false;
            vVCH_Frame_List[j]->Set_Relative_Value_Text(pScope_Worker->Get_VCH(int32_t(j))->Get_Value_Text());
        }
        return true;
    } catch (const std::exception&) {
    }
    return false;
}
