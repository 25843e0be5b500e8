// The parameter editor's handling of its worker thread's results: the end of every action.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::MsgHdlr_ParaRead(const platform::Message& /*m*/)
{}
