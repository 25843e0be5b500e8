// The sheets of a setting helper page inside a scroll area. The helper window keeps its
// own height; a sheet taller than the page scrolls instead of stretching the window, and
// only the shown sheet counts for the scroll area, so a short sheet never scrolls because
// a taller one exists.
#pragma once
#include "app/IniCfg_Caption.h"
#include "app/Page_Scroll.h"

#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>

// Makes the page's sheet stack `name` in a scroll area filling the page's layout; the page
// calls Size_By_Shown_Page once its sheets are made.
inline QStackedWidget* Make_Scrolled_Sheets(QWidget* page, QLayout* page_layout, const char* name)
{
    auto* sheets = new QStackedWidget;
    vcl::tag(sheets, "TPageControl", QString::fromLatin1(name));
    page_layout->addWidget(Make_Page_Scroll(page, sheets, QStringLiteral("sbPages")));
    return sheets;
}
