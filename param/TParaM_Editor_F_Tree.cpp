// The parameter editor's group tree and parameter-source view.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

bool TParaM_Editor_F::Show_GroupName_To_TreeView()
{ return false; }

void TParaM_Editor_F::tvGroupListDblClick()
{}

bool TParaM_Editor_F::Show_ModelInf_Items()
{ return false; }

void TParaM_Editor_F::Button2Click()
{}
