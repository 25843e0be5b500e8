#include "main/TProjectTree_F.h"

#include "app/IniCfg_Caption.h"
#include "main/TMain_F.h"

#include <QTreeWidget>

TProjectTree_F* ProjectTree_F = nullptr;
bool treeChangeDone = false;

TProjectTree_F::TProjectTree_F(QWidget* owner) : QDockWidget(owner)
{
    vcl::tag_form(this, "TProjectTree_F", "ProjectTree_F");
    setWindowTitle("Project");
    auto* tree = new QTreeWidget(this);
    tree->setObjectName("projectTreeView");
    tree->setHeaderHidden(true);
    setWidget(tree);
    ProjectTree_F = this;
}

TProjectTree_F::~TProjectTree_F()
{
    if (ProjectTree_F == this) ProjectTree_F = nullptr;
}

bool TProjectTree_F::Set_ActiveAxis(int axis)
{
    nActiveAxis = axis;
    return true;
}

void TProjectTree_F::projectTreeViewChange()
{
    treeChangeDone = false;
    treeChangeDone = true;
    if (Main_F) Main_F->Tree_Change_Done();
}

void TProjectTree_F::FormActivate()
{
    if (Main_F) Main_F->Arm_Hand_Over();
    IniCfg_Caption::LoadCaption(this, "ProjectTree_F");
}
