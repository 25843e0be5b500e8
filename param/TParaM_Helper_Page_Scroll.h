// The sheets of a setting helper page inside a scroll area. The helper window keeps its
// own height; a sheet taller than the page scrolls instead of stretching the window, and
// only the shown sheet counts for the scroll area, so a short sheet never scrolls because
// a taller one exists.
#pragma once
#include "app/IniCfg_Caption.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QSizePolicy>
#include <QStackedWidget>

// Lets only the shown sheet of the stack count for its size.
inline void Fit_Shown_Sheet(QStackedWidget* sheets)
{
    for (int i = 0; i < sheets->count(); ++i) {
        const QSizePolicy::Policy p = sheets->widget(i) == sheets->currentWidget() ? QSizePolicy::Preferred
                                                                                   : QSizePolicy::Ignored;
        sheets->widget(i)->setSizePolicy(p, p);
    }
}

// Makes the page's sheet stack `name` in a scroll area filling the page's layout; the page
// calls Fit_Shown_Sheet once its sheets are made.
inline QStackedWidget* Make_Scrolled_Sheets(QWidget* page, QLayout* page_layout, const char* name)
{
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("sbPages"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* sheets = new QStackedWidget;
    vcl::tag(sheets, "TPageControl", QString::fromLatin1(name));
    scroll->setWidget(sheets);
    page_layout->addWidget(scroll);
    QObject::connect(sheets, &QStackedWidget::currentChanged, sheets, [sheets] { Fit_Shown_Sheet(sheets); });
    return sheets;
}
