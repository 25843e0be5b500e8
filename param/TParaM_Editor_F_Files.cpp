// The parameter editor's opening and saving of parameter files.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::tbOpenClick()
{}

int32_t TParaM_Editor_F::OpenParameterFiles(const std::string& /*file*/)
{ return 0; }

void TParaM_Editor_F::tbSaveClick()
{}
