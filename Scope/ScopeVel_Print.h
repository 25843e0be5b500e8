// The scope window's printed page, drawn apart from the window so that a benchmark can
// draw it too.
#pragma once
#include <QString>

#include <cstdint>

class CSCOPE_WORKER;
class QPainter;

// How the curves go into the print job: joined, the spans of all channels merged per
// device column as printing does it, or one polyline per channel, the plain drawing that
// the joined one paints dot for dot the same.
enum class Print_Curves { Joined, Per_Channel };

// Draws the page of the capture on a painter that has begun on a printer, in that
// printer's device units: W and H are the width and height of its printable area.
void Draw_Scope_Print_Page(QPainter& p, CSCOPE_WORKER& wk, const QString& title, int32_t W, int32_t H,
                           Print_Curves curves = Print_Curves::Joined);
