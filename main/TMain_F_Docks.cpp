// The main window's left dock site: the project tree and the message window docked at the
// left, the site's width as docks come and go, and the Window menu's items that show them.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/TMessage_F.h"
#include "main/TProjectTree_F.h"

#include <QDockWidget>
#include <QVariant>

using namespace tmain_local;

// ---------------- left dock site ----------------
QList<QDockWidget*> TMain_F::Left_Docks() const
{
    QList<QDockWidget*> out;
    for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!d->isFloating() && !d->isHidden() && dockWidgetArea(d) == Qt::LeftDockWidgetArea) out << d;
    return out;
}

void TMain_F::Dock_Changed(QDockWidget*)
{
    try {
        if (bAppClosing) return;
        const QList<QDockWidget*> docked = Left_Docks();
        if (docked.isEmpty()) {
            nPanelPrjWidth = 0;
            bSplitter1Shown = false;
            return;
        }
        if (nPanelPrjWidth == 0) {
            nPanelPrjWidth = 250;
            bSplitter1Shown = true;
            resizeDocks({docked.first()}, {250}, Qt::Horizontal);
        }
    } catch (...) {
    }
}

bool TMain_F::PanelPrj_Visible() const
{
    return bPanelPrjVisible;
}

void TMain_F::Set_PanelPrj_Visible(bool on)
{
    bPanelPrjVisible = on;
    for (QDockWidget* d : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (d->isFloating() || dockWidgetArea(d) != Qt::LeftDockWidgetArea) continue;
        if (!on && !d->isHidden()) {
            d->setProperty("HiddenWithPanel", true);
            d->hide();
        } else if (on && d->property("HiddenWithPanel").toBool()) {
            d->setProperty("HiddenWithPanel", false);
            d->show();
        }
    }
}

void TMain_F::muProjectClick()
{
    Set_PanelPrj_Visible(!PanelPrj_Visible());
}

void TMain_F::muProjectTreeClick()
{
    if (!PanelPrj_Visible()) Set_PanelPrj_Visible(true);
    if (ProjectTree_F && !ProjectTree_F->isVisible()) {
        ProjectTree_F->setFloating(false);
        addDockWidget(Qt::LeftDockWidgetArea, ProjectTree_F);
        ProjectTree_F->show();
        Dock_Changed(ProjectTree_F);
    }
}

void TMain_F::muMsgWindowClick()
{
    if (!Message_F) return;
    if (!PanelPrj_Visible()) {
        Set_PanelPrj_Visible(true);
        nPanelPrjWidth = 200;
    }
    Message_F->FormActivate();
    Message_F->setFloating(false);
    // Below the tree when the tree is docked, else alone at the left. Stacked on the tree
    // as a tab (as the program starts) it would stay behind the tree's tab, out of view:
    // it leaves the stack first.
    if (ProjectTree_F && !ProjectTree_F->isFloating() && !ProjectTree_F->isHidden()) {
        if (tabifiedDockWidgets(ProjectTree_F).contains(Message_F)) {
            // Splitting into the tree's tab stack would make it a tab again.
            removeDockWidget(Message_F);
            addDockWidget(Qt::LeftDockWidgetArea, Message_F, Qt::Vertical);
        } else {
            splitDockWidget(ProjectTree_F, Message_F, Qt::Vertical);
        }
    } else {
        addDockWidget(Qt::LeftDockWidgetArea, Message_F, Qt::Vertical);
    }
    Message_F->show();
    Dock_Changed(Message_F);
}
