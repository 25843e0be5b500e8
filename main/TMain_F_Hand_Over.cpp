// The main window's activation hand-over: once the project tree has settled, the tree's
// window gives way to the main window and the active tool window.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/TMessage_F.h"
#include "main/TProjectTree_F.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

using namespace tmain_local;

// ---------------- activation hand-over ----------------
void TMain_F::Arm_Hand_Over()
{
    bHandOverArmed = true;
    if (treeChangeDone) Tree_Change_Done();
}

void TMain_F::Tree_Change_Done()
{
    if (!bHandOverArmed || bHandOverQueued) return;
    bHandOverQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bHandOverQueued = false;
            Run_Hand_Over();
        },
        Qt::QueuedConnection);
}

void TMain_F::Run_Hand_Over()
{
    if (!bHandOverArmed || !treeChangeDone) return;
    try {
        Fire(ProjectTree_F, "FormDeactivate");
        bHandOverArmed = false;
        Fire(this, "FormActivate");
        QMdiSubWindow* current = MdiArea->currentSubWindow();
        for (QMdiSubWindow* s : MdiArea->subWindowList(QMdiArea::CreationOrder))
            if (s == current) Fire(s->widget(), "FormActivate");
    } catch (...) {
    }
}

void TMain_F::Activate_MDI_Children()
{
    if (QMdiSubWindow* s = MdiArea->currentSubWindow()) Fire(s->widget(), "FormActivate");
    if (Message_F && Message_F->isVisible()) Message_F->FormActivate();
}
