// The parameter editor's read options of the page on show.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

bool TParaM_Editor_F::UI_Get_Current_Active_Page_Axis_Group_For_Read_Opt(CPARAM_READ_OPT& /*opt*/)
{ return false; }

bool TParaM_Editor_F::UI_Flash_Para_Status_By_Read_Opt(const CPARAM_READ_OPT& /*opt*/)
{ return false; }
