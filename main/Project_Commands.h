// The File menu's project commands: Open chooses a project file and loads it into the
// project (made first when there is none); Save shows the new-project dialog unless the
// project counts as saved, and saves when the dialog ends with OK.
#pragma once

class QWidget;

// True when a file was chosen and loaded: the caller then rebuilds the project tree and
// the Tools menu.
bool Project_File_Open(QWidget* parent);
// Nothing without a project; with the new-project dialog already open (not minimised)
// nothing either.
void Project_File_Save(QWidget* parent);
// As Save, but the dialog is shown whether or not the project counts as saved.
void Project_File_Save_As(QWidget* parent);
