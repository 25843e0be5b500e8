// exploratory
#include "tests/ui/Scope_Job_Fixture.h"
#include "Scope/Scope_ch_frame.h"
#include <QComboBox>
#include <QCheckBox>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTabBar>
#include <QScrollArea>
#include <cstdio>

class ScopeJob : public ui_test::Scope_Job_Fixture {
protected:
    ScopeJob() : Scope_Job_Fixture(981) {}
};

static void dump(QWidget* w, int depth = 0)
{
    if (depth > 7) return;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c) continue;
        if (!c->isVisible()) continue;
        QRect g(c->mapTo(c->window(), QPoint(0, 0)), c->size());
        std::printf("%*s%s %s [%d,%d %dx%d]\n", depth * 2, "", c->metaObject()->className(),
                    c->objectName().toStdString().c_str(), g.x(), g.y(), g.width(), g.height());
        dump(c, depth + 1);
    }
}

TEST_F(ScopeJob, Explore)
{
    TScopeVel_F* w = open_scope_from_tree();
    ASSERT_NE(w, nullptr);
    Main_F->grab().save("/tmp/scope_main.png");
    std::printf("title '%s'\n", w->windowTitle().toStdString().c_str());
    auto* tabs = Main_F->findChild<QTabBar*>("TabSet1");
    if (tabs) for (int i = 0; i < tabs->count(); ++i) std::printf("tab %d '%s'\n", i, tabs->tabText(i).toStdString().c_str());
    for (TCH_Frame* f : w->CH_Frames()) {
        auto r = as_user::can_use(f->cbxCH_Show);
        std::printf("%s: %s\n", f->objectName().toStdString().c_str(), r ? "ok" : r.message());
    }
    std::printf("bbRun: %s\n", as_user::can_use(w->bbRun) ? "ok" : as_user::can_use(w->bbRun).message());
    auto* ext = w->ToolBar1->findChild<QToolButton*>("qt_toolbar_ext_button");
    std::printf("ext: %s\n", ext && ext->isVisible() ? "shown" : "none");
    if (ext) std::printf("ext enabled %d menu %p\n", ext->isEnabled(), (void*)ext->menu());
    if (false) { as_user::click(ext); QApplication::processEvents(); Main_F->grab().save("/tmp/scope_ext.png");
      std::printf("after ext: cmbQuickSetup %s\n", as_user::can_use(w->cmbQuickSetup) ? "ok" : as_user::can_use(w->cmbQuickSetup).message()); }
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    std::printf("sub %d,%d %dx%d area vp %dx%d min %dx%d\n", sub->x(), sub->y(), sub->width(), sub->height(), sub->mdiArea()->viewport()->width(), sub->mdiArea()->viewport()->height(), w->minimumSizeHint().width(), w->minimumSizeHint().height());
    for (QWidget* x : std::initializer_list<QWidget*>{w->paMainAll, w->paSCPfnt, w->PageControl2, w->paScreen, w->PageControl3})
        std::printf("min %s %dx%d\n", x->objectName().toStdString().c_str(), x->minimumSizeHint().width(), x->minimumSizeHint().height());
    for (int i = 0; i < w->PageControl2->count(); ++i) { QWidget* p = w->PageControl2->widget(i);
        std::printf("page %s %dx%d\n", p->objectName().toStdString().c_str(), p->minimumSizeHint().width(), p->minimumSizeHint().height()); }
    dump(w);
}
