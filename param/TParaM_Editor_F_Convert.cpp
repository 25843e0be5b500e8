// The parameter editor's conversion of its data set to another firmware version.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::tbCverParaClick()
{}

bool TParaM_Editor_F::ParaCVT_Open_Opt_Dlg(ST_PARA_CVT_OPT* /*opt*/, DEV_INF* /*target*/)
{ return false; }

bool TParaM_Editor_F::ParaCVT_Show_Result_Info(ST_PARA_CVT_OPT* /*opt*/)
{ return false; }

bool TParaM_Editor_F::Cvt_Set_Value_By_User(ST_PARA_CVT_OPT_II* /*prompt*/)
{ return false; }
