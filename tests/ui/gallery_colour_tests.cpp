// The window gallery's verdict on the colours a widget's code sets, fed planted windows: a
// state text in white on red, as the status panel sets one, on the window itself, on a
// scroll area's page and on a tab page, over a tree's item and on a tool bar, each with and
// without a background role of its own. Their pictures go to the gallery folder's
// verdict_tests/.
#include "Gallery_Fixture.h"

namespace {

// A bold state text "Servo Off" in white on red, its colours set as Window and WindowText,
// with those roles as its own when asked.
QLabel* state_text(bool own_roles)
{
    auto* l = new QLabel("Servo Off");
    l->setObjectName("stState");
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedSize(120, 25);
    l->setAutoFillBackground(true);
    if (own_roles) {
        l->setBackgroundRole(QPalette::Window);
        l->setForegroundRole(QPalette::WindowText);
    }
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

void on_window(QWidget& w, bool own_roles)
{
    QLabel* l = state_text(own_roles);
    l->setParent(&w);
    l->move(10, 10);
}

void in_scroll_area(QWidget& w, bool own_roles)
{
    auto* area = new QScrollArea(&w);
    area->setGeometry(10, 10, 200, 120);
    auto* page = new QWidget;
    page->resize(180, 100);
    QLabel* l = state_text(own_roles);
    l->setParent(page);
    l->move(10, 10);
    area->setWidget(page);
}

void on_tab_page(QWidget& w, bool own_roles)
{
    auto* tabs = new QTabWidget(&w);
    tabs->setGeometry(10, 10, 250, 150);
    auto* page = new QWidget;
    QLabel* l = state_text(own_roles);
    l->setParent(page);
    l->move(10, 10);
    tabs->addTab(page, "State");
}

// Laid over a row of a tree as the status panel lays its texts, in a holder of its own.
void over_tree_item(QWidget& w, bool own_roles)
{
    auto* tree = new QTreeWidget(&w);
    tree->setGeometry(10, 10, 250, 150);
    tree->setHeaderHidden(true);
    auto* item = new QTreeWidgetItem(tree, QStringList{QString()});
    item->setSizeHint(0, QSize(-1, 25));
    auto* holder = new QWidget;
    QLabel* l = state_text(own_roles);
    l->setParent(holder);
    holder->setFixedSize(l->size());
    tree->setItemWidget(item, 0, holder);
}

void on_tool_bar(QWidget& w, bool own_roles)
{
    auto* bar = new QToolBar(&w);
    bar->setGeometry(10, 10, 250, 40);
    bar->addWidget(state_text(own_roles));
}

} // namespace

// A state text whose code set its colours shows them on the window, a scroll area's page
// and a tab page, which paint their Window colour; laid over a tree's item it fills with
// the view's Base colour, on a tool bar with the bar's Button colour, and its window fails,
// naming the colour it shows; given its own background role it shows its red there too.
TEST_F(Gallery, VerdictFailsAColourTheCodeSetThatItsWidgetDoesNotShow)
{
    judge_only_ = true;
    const QPalette app = QApplication::palette();
    const std::string tree_fault = "colour not shown: QLabel stState fills " +
                                   app.color(QPalette::Base).name().toStdString() +
                                   " over ", bar_fault = "colour not shown: QLabel stState fills " +
                                                          app.color(QPalette::Button).name().toStdString() + " over ";
    const auto with = [](void (*place)(QWidget&, bool), bool own_roles) {
        return [place, own_roles](QWidget& w) { place(w, own_roles); };
    };
    const std::vector<Test_Window> cases = {
        {"Test window-coloured text", with(on_window, false), nullptr},
        {"Test window-coloured text in a scroll area", with(in_scroll_area, false), nullptr},
        {"Test window-coloured text on a tab page", with(on_tab_page, false), nullptr},
        {"Test window-coloured text over a tree item", with(over_tree_item, false), tree_fault.c_str()},
        {"Test window-coloured text with its roles over a tree item", with(over_tree_item, true), nullptr},
        {"Test window-coloured text on a tool bar", with(on_tool_bar, false), bar_fault.c_str()},
        {"Test window-coloured text with its roles on a tool bar", with(on_tool_bar, true), nullptr},
    };
    judge_test_windows(cases);
}
