// The parameter grid frame's handlers of the user's pointer and keys on the grid: a cell
// selected, a key typed, the mouse's hint, scrolling, a double click, and the parameter
// helper opened for one parameter.
#include "param/TParaM_Grid_FrameF.h"

#include "app/Vcl_String_Grid.h"

// ---------------- still to come ----------------

void TParaM_Grid_FrameF::Bind_Select_Events() {}

void TParaM_Grid_FrameF::strgParaSelectCell(int32_t /*col*/, int32_t /*row*/) {}

void TParaM_Grid_FrameF::strgdSelectCell_1G1A(int32_t /*col*/, int32_t /*row*/) {}

void TParaM_Grid_FrameF::strgdSelectCell_1GAA(int32_t /*col*/, int32_t /*row*/) {}

void TParaM_Grid_FrameF::strgParaKeyDown(int /*key*/) {}

void TParaM_Grid_FrameF::strgParaMouseMove(int /*x*/) {}

void TParaM_Grid_FrameF::strgParaTopLeftChanged() {}

void TParaM_Grid_FrameF::strgParaDblClick() {}

void TParaM_Grid_FrameF::UI_Open_Para_Helper(int32_t /*station*/, int32_t /*gid*/, int32_t /*pid*/) {}

bool TParaM_Grid_FrameF::Notify_Helper_Paras_Changed(int32_t /*station*/, int32_t /*page*/) { return false; }
