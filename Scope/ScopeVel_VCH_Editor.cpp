// The scope window's "CH Settings" tool button: the shared virtual-channel editor bound
// to this window's list, and the conversion of the list after "OK".
#include "Scope/ScopeVel.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_VCH_Convert.h"
#include "Scope/Scope_ui_vch_editor.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"

void TScopeVel_F::tbCHSettingClick()
{
    TScope_UI_VCH_Editor_F* editor = Scope_UI_VCH_Editor_F;
    if (!editor || !pScope_Worker || !VCH_Convert) return;
    editor->Setup(pScope_Worker.get(), VCH_Convert.get());
    if (prompt().exec_dialog(*editor) != mr::Ok) return;
    UI_Show_Progress(-2);
    // A formula that does not parse or a running capture makes no virtual channel; the
    // user gets the reason instead of silence.
    if (!VCH_Convert->ConvertDataToVCH(pScope_Worker.get()))
        Add_Msg_Time("Convert VCH failed! : " + VCH_Convert->Last_Failure());
    UI_Show_Scope_Settings();
    UI_Show_Progress(-1);
}
