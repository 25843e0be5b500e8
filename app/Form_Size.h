// A form's own size, wherever it stands: a free window takes the size itself; a form
// shown in the main window's window area lives in a frame that lays it out, so the frame
// grows or shrinks by the difference and the form ends at the size asked for.
#pragma once

class QWidget;

void Set_Form_Size(QWidget* form, int width, int height);

// A form shown in the main window's window area whose frame opened larger than the area:
// the frame shrinks to the area (never below its own minimum) and moves inside it, so
// that nothing of the form lies where the area must scroll to reach it.
void Fit_Frame_Into_Area(QWidget* form);

// Fit_Frame_Into_Area now and again whenever the work area's view changes while the form
// shows (the area's window tabs appear after the window has come up, the main window is
// made smaller): for a form whose content scrolls, so that its frame never needs the
// area's scroll bars. Called again, it only fits.
void Keep_Frame_In_Area(QWidget* form);
