// The parameter editor's pages as a whole: lookups, freeing, font size, the wait window and progress panel.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

ST_GROUP_UI* TParaM_Editor_F::Get_Active_Page_Group_ST()
{ return nullptr; }

ST_GROUP_UI* TParaM_Editor_F::Get_UDG_Page_Group_ST()
{ return nullptr; }

ST_GROUP_UI* TParaM_Editor_F::Get_Page_Group_ST_By_GID(int32_t /*gid*/)
{ return nullptr; }

bool TParaM_Editor_F::UI_Free_All_ParaGrid()
{ return false; }

void TParaM_Editor_F::Show_Active_Para_Group(const std::string& /*caption*/)
{}

void TParaM_Editor_F::UI_Set_All_Grid_Font_Size(int32_t /*step*/)
{}

bool TParaM_Editor_F::UI_Show_Msg_List(const std::vector<std::string>& /*texts*/)
{ return false; }

bool TParaM_Editor_F::UI_Show_Busy_Window(bool /*on*/, const std::string& /*caption*/)
{ return false; }

bool TParaM_Editor_F::UI_Set_Progress(int32_t /*value*/, int32_t /*mode*/)
{ return false; }

ST_PARA_DLG_OPT* TParaM_Editor_F::Get_Para_Form_Opt()
{ return nullptr; }

void TParaM_Editor_F::tblIncreFontSizeClick()
{}

void TParaM_Editor_F::tblDecreFontSizeClick()
{}

void TParaM_Editor_F::catbnAxListButtonClicked(QTreeWidgetItem* /*button*/)
{}

void TParaM_Editor_F::Action1Execute()
{}

void TParaM_Editor_F::Image15Click()
{}
