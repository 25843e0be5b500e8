// The scrolled page of a window, one piece for every window that scrolls one: a frameless
// scroll area holding the page (a window's body, the page of a tab or a side panel's
// sheet), which takes the area's width and height where they are larger than it needs and
// scrolls where they are smaller.
#pragma once

#include <QTabWidget>

class QScrollArea;
class QStackedWidget;
class QString;

// What the scroll area asks its window for.
enum class Page_Hint {
    Own,     // the scroll area's own hint: the page scrolls within what its window gives it
    Whole,   // the whole page and a vertical bar beside it: the window opens showing it all
             // where there is room, and needs no sideways bar where it is lower than that
    Upright, // scrolled only up and down: the page takes the area's width and the height
             // its texts need at that width (a side panel's page)
};

// A scroll area named `name`, a child of `parent`, holding `page`.
QScrollArea* Make_Page_Scroll(QWidget* parent, QWidget* page, const QString& name, Page_Hint hint = Page_Hint::Own);

// The same, filling `sheet` edge to edge (through the sheet's layout, made where it has
// none). A sheet that already holds a scroll area of that name takes the page into it (a
// page made again).
QScrollArea* Dock_Page_Scroll(QWidget* sheet, QWidget* page, const QString& name, Page_Hint hint = Page_Hint::Own);

// Only the page shown counts for the size of the pages: a scroll area that holds them never
// scrolls a short page for a taller one that is not shown. Kept so as the shown page
// changes; called once for the pages.
void Size_By_Shown_Page(QStackedWidget* pages);

// A tab widget that asks for the height its tab shown asks (a tab widget asks for its
// tallest page, shown or not): in a scroll area that sizes its page by what it asks (an
// upright one) it scrolls no empty room that another tab would fill.
class Shown_Page_Tabs : public QTabWidget {
public:
    explicit Shown_Page_Tabs(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};
