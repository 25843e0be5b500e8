// The parameter editor's check of its data set against the connected drive, and on/off-line notices.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

bool TParaM_Editor_F::Check_Workspace_Match_Device()
{ return false; }

void TParaM_Editor_F::Notify_OnOff_Line(bool /*on_line*/)
{}
