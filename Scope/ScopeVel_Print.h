// The scope window's printed page, drawn apart from the window so that a benchmark can
// draw it too.
#pragma once
#include <QString>

#include <cstdint>

class CSCOPE_WORKER;
class QPainter;

// Draws the page of the capture on a painter that has begun on a printer, in that
// printer's device units: W and H are the width and height of its printable area.
void Draw_Scope_Print_Page(QPainter& p, CSCOPE_WORKER& wk, const QString& title, int32_t W, int32_t H);
