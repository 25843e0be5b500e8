// The parameter editor's reading and writing of all parameters.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::tbReadParaClick()
{}

void TParaM_Editor_F::Do_Read_Whole_Para()
{}

void TParaM_Editor_F::tbWriteParaClick()
{}
