// The parameter editor's display of its data set: the axis list, the pages of one unit and the change notices.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

bool TParaM_Editor_F::UI_Show_ParaM_Worker()
{ return false; }

bool TParaM_Editor_F::UI_Show_Para_Modue(CParaM_MUnit* /*unit*/)
{ return false; }

bool TParaM_Editor_F::UI_Show_Hidden_Group_Visible()
{ return false; }

void TParaM_Editor_F::UI_Update_Para_OP_Status()
{}

void TParaM_Editor_F::Notify_Para_Changed(int /*station*/, int /*group*/, int /*index*/)
{}

int32_t TParaM_Editor_F::Parse_MUnit_Name_To_AxStation(const std::string& /*caption*/)
{ return 0; }

bool TParaM_Editor_F::UI_Show_Debug_View(bool /*show*/)
{ return false; }

void TParaM_Editor_F::tbReadGroupClick()
{}

void TParaM_Editor_F::btnSpreadAllAxClick()
{}

void TParaM_Editor_F::cbxSpreadAllAxClick()
{}

void TParaM_Editor_F::muNormalDisplayClick()
{}

void TParaM_Editor_F::ComboBox1Change()
{}

void TParaM_Editor_F::catbnAxListCategoryClicked(QTreeWidgetItem* /*category*/)
{}

void TParaM_Editor_F::Button16Click()
{}
