// The main window's project commands of the File menu: open, save and save as.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "main/Project_Commands.h"
#include "main/TProjectTree_F.h"

using namespace tmain_local;

// ---------------- handlers other parts fill in ----------------
// ---------------- the project commands ----------------
void TMain_F::FileOpen1Execute()
{
    guarded(this, "TMain_F::FileOpen1Execute", [this] {
        Query_Close_Project();
        if (!Project_File_Open(this)) return;
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
        Rebuild_Tools_Menu();
    });
}

void TMain_F::FileSave1Execute()
{
    guarded(this, "TMain_F::FileSave1Execute", [this] { Project_File_Save(this); });
}

void TMain_F::FileSaveAs1Execute()
{
    guarded(this, "TMain_F::FileSaveAs1Execute", [this] { Project_File_Save_As(this); });
}
