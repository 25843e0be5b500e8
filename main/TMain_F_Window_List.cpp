// The Window menu's list of the open child windows of the work area: with many windows
// open, the tab strip alone no longer finds the one wanted. The list is made again each
// time the menu opens, so it always names the windows open then and marks the active one.
#include "main/TMain_F.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

void TMain_F::Update_Window_List()
{
    for (QAction* a : windowListItems) {
        muWindow->removeAction(a);
        a->deleteLater();
    }
    windowListItems.clear();
    QMdiSubWindow* current = MdiArea->currentSubWindow();
    for (QMdiSubWindow* sub : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* form = sub->widget();
        // A frame whose window is gone or put away is no open window.
        if (!form || sub->isHidden() || form->isHidden()) continue;
        if (windowListItems.isEmpty()) {
            QAction* line = muWindow->addSeparator();
            line->setObjectName("WindowListSeparator");
            windowListItems.append(line);
        }
        QString caption = sub->windowTitle().isEmpty() ? form->windowTitle() : sub->windowTitle();
        // An ampersand of the title is shown, not taken as the item's key.
        caption.replace('&', "&&");
        QAction* item = muWindow->addAction(caption);
        item->setObjectName("WindowListItem" + QString::number(windowListItems.size()));
        item->setCheckable(true);
        item->setChecked(sub == current);
        QPointer<QMdiSubWindow> frame(sub);
        connect(item, &QAction::triggered, this, [this, frame] {
            if (frame) Bring_Frame_Forward(frame);
        });
        windowListItems.append(item);
    }
}
