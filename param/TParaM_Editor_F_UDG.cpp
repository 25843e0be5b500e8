// The parameter editor's user-defined group pages.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::UDG_Load_Setup_List()
{}

void TParaM_Editor_F::cbUDG_SetupChange()
{}

bool TParaM_Editor_F::UDG_Show_Default_Setup(const std::string& /*name*/)
{ return false; }

bool TParaM_Editor_F::UDG_Show_Setup(const CUDG_SETUP& /*setup*/)
{ return false; }

bool TParaM_Editor_F::UDG_Update_Setup_From_Dlg(const CUDG_SETUP& /*setup*/)
{ return false; }

bool TParaM_Editor_F::UDG_Show_Group_To_StringGrid(const CUDG_GROUP* /*group*/)
{ return false; }

int32_t TParaM_Editor_F::UDG_Find_Page_Index()
{ return 0; }

ST_GROUP_UI* TParaM_Editor_F::UDG_Find_Page_UI()
{ return nullptr; }

bool TParaM_Editor_F::UDG_Free_Page_UI()
{ return false; }

void TParaM_Editor_F::Button1Click()
{}
