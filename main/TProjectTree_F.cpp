#include "main/TProjectTree_F.h"

#include "app/IniCfg_Caption.h"
#include "main/TMain_F.h"

#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

TProjectTree_F* ProjectTree_F = nullptr;
bool treeChangeDone = false;

TProjectTree_F::TProjectTree_F(QWidget* owner) : QDockWidget(owner)
{
    vcl::tag_form(this, "TProjectTree_F", "ProjectTree_F");
    setWindowTitle("Project");
    ScrollBox1 = new QWidget(this);
    ScrollBox1->setObjectName("ScrollBox1");
    auto* lay = new QVBoxLayout(ScrollBox1);
    lay->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, ScrollBox1);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(3);
    lay->addWidget(Splitter1);
    Build_Status_Panel();
    Build_Tree();
    setWidget(ScrollBox1);
    ProjectTree_F = this;
}

TProjectTree_F::~TProjectTree_F()
{
    if (ProjectTree_F == this) ProjectTree_F = nullptr;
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

// ---------------- the project tree ----------------
void TProjectTree_F::Build_Tree()
{
    auto* tree = new QTreeWidget(Splitter1);
    tree->setObjectName("projectTreeView");
    tree->setHeaderHidden(true);
    Splitter1->addWidget(tree);
}

void TProjectTree_F::ReconstructTreeView() {}
void TProjectTree_F::Select_Device_Node(DEVICE_APP*) {}
