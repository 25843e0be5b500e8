// The plot's pop-up menu as it opens (which items the window offers), the contour window's
// trim items and the two balloon hints that point the user at them.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Str_Utils.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>

using namespace scopevel;

void TScopeVel_F::Build_Popup_Items()
{
    // The saving commands head the menu; the exports connect to them where they are made.
    QAction* first = popmuScope->actions().value(0, nullptr);
    const std::pair<QAction**, const char*> saves[] = {{&pmSaveBMP, "pmSaveBMP"},
                                                        {&mpDataTxt, "mpDataTxt"},
                                                        {&acSaveDataOnlyNow, "acSaveDataOnlyNow"}};
    const char* const captions[] = {"Save as *.bmp", "Save Data as *.txt", "Save Data of Current Display as *.txt"};
    for (size_t i = 0; i < 3; ++i) {
        auto* a = new QAction(captions[i], popmuScope);
        a->setObjectName(saves[i].second);
        popmuScope->insertAction(first, a);
        *saves[i].first = a;
    }
    popmuScope->insertSeparator(first);
    popmuScope->addSeparator();
    muSetStartOfF1 = popmuScope->addAction("Set as start time for File1");
    muSetStartOfF1->setObjectName("muSetStartOfF1");
    muSetStartOfF2 = popmuScope->addAction("Set as start time for File2");
    muSetStartOfF2->setObjectName("muSetStartOfF2");
    connect(muSetStartOfF1, &QAction::triggered, this, [this] { muSetStartOfF1Click(); });
    connect(muSetStartOfF2, &QAction::triggered, this, [this] { muSetStartOfF2Click(); });
    connect(popmuScope, &QMenu::aboutToShow, this, [this] { popmuScopePopup(); });

    for (int i = 0; i < 2; ++i) {
        auto* hint = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        hint->setObjectName(i == 0 ? "BalloonHint1" : "BalloonHint2");
        hint->setFrameShape(QFrame::Box);
        hint->setAutoFillBackground(true);
        (i == 0 ? BalloonHint1 : BalloonHint2) = hint;
        trim_hint_timer_[i] = new QTimer(this);
        trim_hint_timer_[i]->setSingleShot(true);
        connect(trim_hint_timer_[i], &QTimer::timeout, hint, &QWidget::hide);
    }
}

void TScopeVel_F::popmuScopePopup()
{
    const bool vch = pScope_Worker && pScope_Worker->Get_VCH_Count() > 0;
    muAll_VCH_Show->setVisible(vch);
    muAll_VCH_Not_Show->setVisible(vch);
    muSetStartOfF1->setVisible(nForm_Mode == 2);
    muSetStartOfF2->setVisible(nForm_Mode == 2);
}

// The cursor time becomes the start of file 1 or 2 in the contour page's trim step, which
// stays open. The cursor text is no number while it shows the PC time or no cursor: that
// is shown, and nothing is written.
static void Set_Trim_Start_From_Cursor(TScopeVel_F* w, int32_t file)
{
    TScope_Page_Contour_F* page = w->Contour_Page();
    if (!page) return;
    try {
        const double t = MyStrToFloat(ss(w->stTime->text().trimmed()));
        page->UI_Set_Trim_Start_Time(file, t);
        page->UI_Expand_Step(2);
    } catch (const std::exception& e) {
        prompt().message_box(w, QMessageBox::Critical, QApplication::applicationName(), qs(e.what()), QMessageBox::Ok);
    }
}

void TScopeVel_F::muSetStartOfF1Click() { Set_Trim_Start_From_Cursor(this, 0); }
void TScopeVel_F::muSetStartOfF2Click() { Set_Trim_Start_From_Cursor(this, 1); }

void TScopeVel_F::Show_Balloon(QLabel* hint, QTimer* hide_timer, QPoint at)
{
    hint->adjustSize();
    hint->move(at);
    QTimer::singleShot(10, hint, [hint, hide_timer] {
        hint->show();
        hint->raise();
        hide_timer->start(10000);
    });
}

void TScopeVel_F::UI_Show_Trim_Hints()
{
    BalloonHint1->setText(
        qs(IniCfg::Get_Caption(SECTION, "BalloonHint1", "Right click to set the start trim time for File1")));
    BalloonHint2->setText(
        qs(IniCfg::Get_Caption(SECTION, "BalloonHint2", "Right click to set the start trim time for File2")));
    const QRect r(paImg->mapToGlobal(QPoint(0, 0)), paImg->size());
    // QRect::bottom() is one short of the edge the form's rectangle names.
    const int bottom = r.top() + r.height();
    Show_Balloon(BalloonHint1, trim_hint_timer_[0], {r.left() + 160, std::max(bottom - 200, 100)});
    Show_Balloon(BalloonHint2, trim_hint_timer_[1], {r.left() + 260, std::max(bottom - 180, 120)});
}
