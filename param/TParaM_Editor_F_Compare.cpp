// The parameter editor's compare: the command and the compare-result page.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::tbCmpaParaClick()
{}

int32_t TParaM_Editor_F::CMP_UI_Page_Index()
{ return 0; }

int32_t TParaM_Editor_F::CMP_UI_Create_CMP_Page()
{ return 0; }

bool TParaM_Editor_F::CMP_UI_Show_CMP_Page()
{ return false; }

bool TParaM_Editor_F::CMP_UI_Close_CMP_Page()
{ return false; }
