// A form's own size, wherever it stands, and the frames of the main window's work area
// kept inside the area's view.
//
// A free window takes its size itself; a form shown in the work area lives in a frame that
// lays it out, so the frame grows or shrinks by the difference and the form ends at the
// size asked for. The work area holds every frame inside what it shows: no window the
// program opens, fits or arranges reaches past the area's view while the area can hold it
// at its least size, so the area never shows scroll bars of its own for it (a wheel turned
// past the end of a window's scrolled page then moves nothing else).
#pragma once

class QMdiArea;
class QWidget;

// Sets the form's size (inside its frame where it has one); a frame of the work area is
// then fitted into the area.
void Set_Form_Size(QWidget* form, int width, int height);

// Fits one frame of the work area (given as the frame or as the form it holds) into the
// area's view: grown to the least size its window needs where that fits the area, no
// larger than the area and never below that least size, and moved inside as far as its
// size lets it. A frame whose least size is larger than the area keeps the position the
// area was scrolled to. A form placed by hand (no layout, no least size of its own) is
// never shrunk: it is only moved. Minimised, maximised and hidden frames are left as they
// are.
void Fit_Frame_Into_Area(QWidget* form_or_frame);

// Fit_Frame_Into_Area for every frame of the area.
void Fit_Frames_Into_Area(QMdiArea* area);

// Keeps every frame of the area inside its view from now on: each frame is fitted when it
// is shown, restored or its window's layout asks, and all of them whenever the area changes
// size (its window tabs appear, the main window or the message pane is resized). A frame
// the person drags past the area's edge is left there (the area's bars scroll to it) until
// then. Called again, it does nothing more.
void Keep_Frames_In_Area(QMdiArea* area);
