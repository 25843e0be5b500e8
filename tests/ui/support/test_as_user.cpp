// The person-at-the-screen test support refuses what a person cannot do (a hidden, disabled,
// covered, cut-off or off-screen widget, a window behind a modal one) and otherwise acts
// through the mouse and keyboard, so that a window test using it fails where a person would.
#include "tests/ui/support/As_User.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/Offscreen_Screen.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Bench {
    QMainWindow win;
    QWidget* body = new QWidget;
    QPushButton* button = new QPushButton("Run", body);
    QCheckBox* check = new QCheckBox("Enable", body);
    QLineEdit* edit = new QLineEdit(body);
    QSpinBox* spin = new QSpinBox(body);
    QComboBox* combo = new QComboBox(body);
    QListWidget* list = new QListWidget(body);
    QTreeWidget* tree = new QTreeWidget(body);
    int runs = 0;
    int opens = 0;

    Bench()
    {
        win.setObjectName("BenchWindow");
        win.setWindowTitle("Bench");
        button->setObjectName("btnRun");
        check->setObjectName("cbxEnable");
        edit->setObjectName("edValue");
        combo->setObjectName("cbxChannel");
        combo->addItems({"CH1", "CH2", "CH3"});
        spin->setRange(-1000, 1000);
        for (int i = 0; i < 200; ++i) list->addItem(QString("Item %1").arg(i));
        auto* lay = new QVBoxLayout(body);
        for (QWidget* w : std::initializer_list<QWidget*>{button, check, edit, spin, combo, list, tree}) lay->addWidget(w);
        win.setCentralWidget(body);
        QMenu* file = win.menuBar()->addMenu("&File");
        QAction* open = file->addAction("&Open");
        QObject::connect(open, &QAction::triggered, [this] { ++opens; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++runs; });
        auto* dev = new QTreeWidgetItem(tree, QStringList{"[Device#01] Vel (online)"});
        auto* setting = new QTreeWidgetItem(dev, QStringList{"Setting"});
        new QTreeWidgetItem(setting, QStringList{"Gear Ratio"});
        win.resize(600, 700);
        win.move(20, 20);
        win.show();
        as_user::wait_until([&] { return win.isVisible(); });
    }
};

TEST(AsUser, ActsThroughMouseAndKeyboardOnWhatIsShown)
{
    Bench b;
    EXPECT_TRUE(as_user::click(b.button));
    EXPECT_EQ(b.runs, 1);
    EXPECT_TRUE(as_user::tick(b.check));
    EXPECT_TRUE(b.check->isChecked());
    EXPECT_TRUE(as_user::type_into(b.edit, "12.5"));
    EXPECT_EQ(b.edit->text(), "12.5");
    EXPECT_TRUE(as_user::type_into(b.edit, "7"));   // replaces what was there
    EXPECT_EQ(b.edit->text(), "7");
    EXPECT_TRUE(as_user::type_into(b.spin, "-42"));
    EXPECT_TRUE(as_user::press_key(&b.win, Qt::Key_Return));
    EXPECT_EQ(b.spin->value(), -42);
    EXPECT_TRUE(as_user::choose(b.combo, "CH3"));
    EXPECT_EQ(b.combo->currentIndex(), 2);
    EXPECT_TRUE(as_user::choose(b.list, "Item 150"));   // scrolled into view first
    EXPECT_EQ(b.list->currentRow(), 150);
    EXPECT_TRUE(as_user::menu(&b.win, "File", "Open"));
    EXPECT_EQ(b.opens, 1);
    EXPECT_TRUE(as_user::tree_node(b.tree, "[Device#01]", "Setting", "Gear Ratio"));
    ASSERT_NE(b.tree->currentItem(), nullptr);
    EXPECT_EQ(b.tree->currentItem()->text(0), "Gear Ratio");
    EXPECT_TRUE(as_user::sees(&b.win, "Gear Ratio"));
    EXPECT_TRUE(as_user::sees(&b.win, "CH3"));
    EXPECT_FALSE(as_user::sees(&b.win, "Item 3"));   // scrolled out of the list's view
}

// The program rebuilds its tree while the person walks it: at the walk's first look (a
// link's notice queued before), or as the walk opens a node (a connect that ends then): the
// person finds the path again in the new tree and clicks its new node. The test keeps the
// items taken out alive, so a walk that went on with them, no longer in the tree, fails in
// every build instead of reading freed items whose memory the new tree may have reused.
TEST(AsUser, ATreeRebuiltDuringTheWalkIsWalkedAgain)
{
    for (const bool on_open : {false, true}) {
        SCOPED_TRACE(on_open ? "as the walk opens a node" : "at the walk's first look");
        Bench b;
        std::vector<std::unique_ptr<QTreeWidgetItem>> taken;
        QTreeWidgetItem* fresh = nullptr;
        const auto rebuild = [&] {
            if (fresh) return;   // once
            while (b.tree->topLevelItemCount() > 0) taken.emplace_back(b.tree->takeTopLevelItem(0));
            auto* dev = new QTreeWidgetItem(b.tree, QStringList{"[Device#01] Vel (offline)"});
            auto* setting = new QTreeWidgetItem(dev, QStringList{"Setting"});
            fresh = new QTreeWidgetItem(setting, QStringList{"Gear Ratio"});
        };
        if (on_open)
            QObject::connect(b.tree, &QTreeWidget::itemExpanded, b.tree,
                             [&] { QTimer::singleShot(0, b.tree, rebuild); });
        else
            QTimer::singleShot(0, b.tree, rebuild);
        EXPECT_TRUE(as_user::tree_node(b.tree, "[Device#01]", "Setting", "Gear Ratio"));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(b.tree->currentItem(), fresh);
    }
}

// The program moves its tree's view while the person walks it: its own selection of a node
// far below (a status scan selecting its device's node after a rebuild) brings that node
// into view, and the node the person had just scrolled to goes out of it. The person
// scrolls to it again and walks on to the node of the path.
TEST(AsUser, ATreeScrolledByTheProgramDuringTheWalkIsWalkedAgain)
{
    Bench b;
    b.tree->setFixedHeight(120);   // room for a few rows: the tree scrolls
    QTreeWidgetItem* dev = b.tree->topLevelItem(0);
    QTreeWidgetItem* last = nullptr;
    for (int i = 0; i < 40; ++i) last = new QTreeWidgetItem(dev, QStringList{QString("Node %1").arg(i)});
    b.tree->expandAll();
    as_user::detail::lay_out();
    int moved = 0;
    QTimer::singleShot(0, b.tree, [&] {
        ++moved;
        b.tree->setCurrentItem(last);
    });
    EXPECT_TRUE(as_user::tree_node(b.tree, "[Device#01]", "Setting", "Gear Ratio"));
    EXPECT_EQ(moved, 1);
    ASSERT_NE(b.tree->currentItem(), nullptr);
    EXPECT_EQ(b.tree->currentItem()->text(0), "Gear Ratio");
}

// Counts the mouse moves a widget gets.
struct Move_Counter : QObject {
    int moves = 0;
    QPoint last;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            ++moves;
            last = static_cast<QMouseEvent*>(e)->position().toPoint();
        }
        return false;
    }
};

TEST(AsUser, HoveringMovesTheMouseOverTheWidgetWithoutAClick)
{
    Bench b;
    Move_Counter counter;
    b.button->setMouseTracking(true);
    b.button->installEventFilter(&counter);
    EXPECT_TRUE(as_user::hover(b.button, {5, 5}));
    EXPECT_GE(counter.moves, 1);
    EXPECT_EQ(counter.last, QPoint(5, 5));
    EXPECT_EQ(b.runs, 0);
}

TEST(AsUser, RefusesWhatAPersonCannotReach)
{
    struct Case {
        const char* what;
        void (*spoil)(Bench&);
        const char* says;
    };
    const Case cases[] = {
        {"hidden", [](Bench& b) { b.button->hide(); }, "is not visible"},
        {"disabled", [](Bench& b) { b.button->setEnabled(false); }, "is not enabled"},
        {"covered by a sibling",
         [](Bench& b) {
             auto* cover = new QLabel("cover", b.body);
             cover->setObjectName("lblCover");
             cover->setGeometry(b.button->geometry());
             cover->show();
             cover->raise();
         },
         "lblCover"},
        {"cut off by its parent",
         [](Bench& b) {
             b.body->layout()->removeWidget(b.button);
             b.button->move(b.body->width() + 40, 0);
         },
         "cut off"},
        {"window off the screen",
         [](Bench& b) {
             const QRect s = b.win.screen()->availableGeometry();
             b.win.move(s.right() - 10, 20);
         },
         "off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        c.spoil(b);
        as_user::detail::settle();
        EXPECT_NONFATAL_FAILURE(as_user::click(b.button), c.says);
        EXPECT_NONFATAL_FAILURE(as_user::hover(b.button, b.button->rect().center()), c.says);
        EXPECT_EQ(b.runs, 0);
    }
}

// A plot-like widget that follows the pointer: a hover, a drag in steps, a whole drag,
// each event with the buttons a person holds; a point covered by a hint is refused.
struct Pointer_Log : QWidget {
    std::vector<std::pair<QEvent::Type, Qt::MouseButtons>> seen;
    std::vector<QPoint> at;
    explicit Pointer_Log(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
    void note(QMouseEvent* e)
    {
        seen.emplace_back(e->type(), e->buttons());
        at.push_back(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { note(e); }
    void mousePressEvent(QMouseEvent* e) override { note(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { note(e); }
};

TEST(AsUser, MovesAndDragsThePointerOnAWidget)
{
    Bench b;
    auto* plot = new Pointer_Log(b.body);
    plot->setMinimumHeight(120);
    b.body->layout()->addWidget(plot);
    as_user::detail::settle();
    using T = QEvent::Type;
    // The same point twice is two moves, as the plot needs to see the pointer rest.
    ASSERT_TRUE(as_user::move_to(plot, {10, 20}));
    ASSERT_TRUE(as_user::move_to(plot, {10, 20}));
    ASSERT_TRUE(as_user::press(plot, {30, 40}));
    ASSERT_TRUE(as_user::move_to(plot, {60, 50}));
    ASSERT_TRUE(as_user::release(plot, {60, 50}));
    ASSERT_TRUE(as_user::drag(plot, {5, 5}, {25, 30}));
    const std::vector<std::pair<T, Qt::MouseButtons>> want = {
        {T::MouseMove, Qt::NoButton},           {T::MouseMove, Qt::NoButton},
        {T::MouseButtonPress, Qt::LeftButton},  {T::MouseMove, Qt::LeftButton},
        {T::MouseButtonRelease, Qt::NoButton},  {T::MouseMove, Qt::NoButton},
        {T::MouseButtonPress, Qt::LeftButton},  {T::MouseMove, Qt::LeftButton},
        {T::MouseButtonRelease, Qt::NoButton}};
    EXPECT_EQ(plot->seen, want);
    // A whole drag first brings the pointer to where it starts.
    EXPECT_EQ(plot->at,
              (std::vector<QPoint>{{10, 20}, {10, 20}, {30, 40}, {60, 50}, {60, 50}, {5, 5}, {5, 5}, {25, 30}, {25, 30}}));

    // A hint lying over the plot's corner, as a plot's value hint does.
    auto* hint = new QLabel("hint", b.body);
    hint->setObjectName("lblHint");
    hint->setGeometry(QRect(plot->pos(), QSize(40, 40)));
    hint->show();
    hint->raise();
    as_user::detail::settle();
    plot->seen.clear();
    EXPECT_NONFATAL_FAILURE(as_user::move_to(plot, {10, 10}), "lblHint");
    EXPECT_NONFATAL_FAILURE(as_user::press(plot, {10, 10}), "lblHint");
    EXPECT_TRUE(plot->seen.empty());
}

TEST(AsUser, AWindowBehindAModalOneCannotBeUsed)
{
    Bench b;
    ASSERT_TRUE(as_user::type_into(b.edit, "1"));   // the window's keyboard focus is in the field
    QDialog dlg(&b.win);
    dlg.setWindowTitle("Question");
    dlg.setModal(true);
    new QPushButton("No", &dlg);
    dlg.resize(200, 100);
    dlg.move(b.win.geometry().topLeft() + QPoint(400, 400));
    dlg.show();
    as_user::wait_until([&] { return QApplication::activeModalWidget() == &dlg; });
    EXPECT_NONFATAL_FAILURE(as_user::click(b.button), "behind the modal window 'Question'");
    EXPECT_EQ(b.runs, 0);
    // Neither does the keyboard reach it: the key goes nowhere, the field keeps its text.
    EXPECT_NONFATAL_FAILURE(as_user::press_key(&b.win, Qt::Key_5), "behind the modal window 'Question'");
    EXPECT_NONFATAL_FAILURE(as_user::press_key(b.edit, Qt::Key_Backspace), "behind the modal window 'Question'");
    EXPECT_EQ(b.edit->text(), "1");
    EXPECT_EQ(QApplication::activeModalWidget(), &dlg) << "the refused key brought the window behind forward";
    // The modal window itself takes keys.
    EXPECT_TRUE(as_user::press_key(&dlg, Qt::Key_Escape));
    EXPECT_FALSE(dlg.isVisible());
}

// A field takes the keys typed into it only when the person's click gives it the keyboard
// focus; one that takes the focus by Tab alone, or never, is refused and keeps its text.
TEST(AsUser, TypingIntoAFieldThatAClickDoesNotFocusIsRefused)
{
    struct Case {
        const char* what;
        QWidget* (*field)(Bench&);
        Qt::FocusPolicy policy;
    };
    const Case cases[] = {
        {"a line without focus", [](Bench& b) -> QWidget* { return b.edit; }, Qt::NoFocus},
        {"a line focused by Tab only", [](Bench& b) -> QWidget* { return b.edit; }, Qt::TabFocus},
        {"a spin box without focus", [](Bench& b) -> QWidget* { return b.spin; }, Qt::NoFocus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        QWidget* field = c.field(b);
        field->setFocusPolicy(c.policy);
        EXPECT_NONFATAL_FAILURE(as_user::type_into(field, "5"), "takes no keyboard focus");
        EXPECT_EQ(b.edit->text(), "");
        EXPECT_EQ(b.spin->value(), 0);
        EXPECT_FALSE(field->hasFocus());
    }
}

// A window's tool window (a floating pane) stays in front of it: what lies under it can be
// neither clicked nor seen, while what lies beside it can.
TEST(AsUser, AToolWindowOfTheActiveWindowCoversWhatLiesUnderIt)
{
    Bench b;
    auto* tool = new QWidget(&b.win, Qt::Tool);
    tool->setObjectName("toolPane");
    tool->setWindowTitle("Pane");
    auto* own = new QPushButton("Pane button", tool);
    int own_clicks = 0;
    QObject::connect(own, &QPushButton::clicked, [&] { ++own_clicks; });
    tool->setGeometry(QRect(b.button->mapToGlobal(QPoint(-2, -2)), b.button->size() + QSize(4, 4)));
    own->setGeometry(tool->rect());
    tool->show();
    ASSERT_TRUE(as_user::wait_until([&] { return tool->isVisible(); }));
    // The person works in the main window again, beside the pane.
    ASSERT_TRUE(as_user::click(b.check));
    ASSERT_EQ(QApplication::activeWindow(), &b.win);
    EXPECT_NONFATAL_FAILURE(as_user::click(b.button), "covered by the window toolPane");
    EXPECT_FALSE(as_user::can_use(b.button));
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(as_user::sees(&b.win, "Run")), "covered by toolPane");
    EXPECT_EQ(b.runs, 0);
    EXPECT_TRUE(as_user::sees(&b.win, "Enable"));
    EXPECT_TRUE(as_user::click(own));
    EXPECT_EQ(own_clicks, 1);
    // Moved off the button, the pane covers it no more.
    tool->move(b.win.frameGeometry().topRight() + QPoint(20, 0));
    as_user::detail::settle();
    EXPECT_TRUE(as_user::click(b.button));
    EXPECT_EQ(b.runs, 1);
}

// A dialog of the bench's window, shown and active over a part of the screen.
void dialog_over(Bench& b, QRect global)
{
    auto* dlg = new QDialog(&b.win);
    dlg->setObjectName("dlgDetails");
    dlg->setGeometry(global.adjusted(-10, -10, 10, 10));
    dlg->show();
    as_user::wait_until([dlg] { return QApplication::activeWindow() == dlg; });
}

// A text counts as seen only where a person sees it: not under another widget of the window,
// nor under another window.
// A label "Gear note" in the bench's body, laid out and shown.
QLabel* add_note(Bench& b)
{
    auto* note = new QLabel("Gear note", b.body);
    b.body->layout()->addWidget(note);
    as_user::detail::settle();
    return note;
}

TEST(AsUser, TextThatSomethingCoversIsNotSeen)
{
    struct Case {
        const char* what;
        const char* text;
        void (*cover)(Bench&, QLabel* note);
        const char* says;
    };
    const Case cases[] = {
        {"a label under a sibling", "Gear note",
         [](Bench& b, QLabel* note) {
             auto* cover = new QLabel("cover", b.body);
             cover->setObjectName("lblCover");
             cover->setAutoFillBackground(true);
             cover->setGeometry(note->geometry());
             cover->show();
             cover->raise();
         },
         "covered by lblCover"},
        {"a label under a hint that lets the mouse through",  "Gear note",
         [](Bench& b, QLabel* note) {
             auto* hint = new QLabel("hint", b.body);
             hint->setObjectName("lblHint");
             hint->setAutoFillBackground(true);
             hint->setAttribute(Qt::WA_TransparentForMouseEvents);
             hint->setGeometry(note->geometry());
             hint->show();
             hint->raise();
         },
         "covered by lblHint"},
        {"a label under a dialog", "Gear note",
         [](Bench& b, QLabel* note) { dialog_over(b, QRect(note->mapToGlobal(QPoint(0, 0)), note->size())); },
         "covered by dlgDetails"},
        {"a list's entry under a dialog", "Item 0",
         [](Bench& b, QLabel*) {
             const QRect at = b.list->visualItemRect(b.list->item(0));
             dialog_over(b, QRect(b.list->viewport()->mapToGlobal(at.topLeft()), at.size()));
         },
         "covered by dlgDetails"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        QLabel* note = add_note(b);
        ASSERT_TRUE(as_user::sees(&b.win, c.text));
        c.cover(b, note);
        as_user::detail::settle();
        EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(as_user::sees(&b.win, c.text)), c.says);
        EXPECT_TRUE(as_user::sees(&b.win, "Enable")) << "what lies beside the cover is seen";
    }
    // A frame drawn round the text, letting the mouse through, hides nothing.
    Bench b;
    auto* note = new QLabel("Gear note", b.body);
    b.body->layout()->addWidget(note);
    auto* outline = new QFrame(b.body);
    outline->setFrameShape(QFrame::Box);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    as_user::detail::settle();
    outline->setGeometry(note->geometry().adjusted(-4, -4, 4, 4));
    outline->show();
    outline->raise();
    as_user::detail::settle();
    EXPECT_TRUE(as_user::sees(&b.win, "Gear note"));
}

// A label's whole text is read only when nothing lies over any edge of it and its room
// holds it: a sibling over its last lines, or a room too narrow or too low, fails and says so.
TEST(AsUser, AWholeTextIsReadOnlyWhenNothingCoversAnyOfItAndItsRoomHoldsIt)
{
    struct Case {
        const char* what;
        void (*change)(Bench&, QLabel* note);
        const char* says;   // empty: read whole
    };
    const Case cases[] = {
        {"nothing over it", [](Bench&, QLabel*) {}, ""},
        {"a sibling over its two lowest lines",
         [](Bench& b, QLabel* note) {
             auto* row = new QLabel(b.body);
             row->setObjectName("lblRow");
             row->setAutoFillBackground(true);
             const QRect text = note->fontMetrics().boundingRect(note->contentsRect(), int(note->alignment()), note->text());
             row->setGeometry(QRect(note->geometry().left(), note->geometry().top() + text.bottom() - 1,
                                    note->width(), 10));
             row->show();
             row->raise();
         },
         "covered at"},
        {"a room narrower than its text", [](Bench&, QLabel* note) { note->setFixedWidth(12); }, "needs"},
        {"a room lower than its text", [](Bench&, QLabel* note) { note->setFixedHeight(5); }, "needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        QLabel* note = add_note(b);
        ASSERT_TRUE(as_user::reads_whole(note));
        c.change(b, note);
        as_user::detail::lay_out();
        as_user::detail::settle();
        if (*c.says) EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(as_user::reads_whole(note)), c.says);
        else EXPECT_TRUE(as_user::reads_whole(note));
    }
}

TEST(AsUser, ChoosingWhatAListDoesNotOfferFailsNamingWhatItOffers)
{
    Bench b;
    EXPECT_NONFATAL_FAILURE(as_user::choose(b.combo, "CH9"), "'CH1' 'CH2' 'CH3'");
    EXPECT_NONFATAL_FAILURE(as_user::menu(&b.win, "File", "Save"), "'Open'");
    EXPECT_NONFATAL_FAILURE(as_user::tree_node(b.tree, "[Device#01]", "Monitor"), "'Setting'");
}

// A pad that notes the mouse as it reaches it: "press", "move" or "release", the point, and
// the buttons down.
class Mouse_Pad : public QWidget {
public:
    using QWidget::QWidget;
    struct Seen {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButtons buttons;
        Qt::MouseButton button;
    };
    std::vector<Seen> seen;

protected:
    void mousePressEvent(QMouseEvent* e) override { note(e); }
    void mouseMoveEvent(QMouseEvent* e) override { note(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { note(e); }

private:
    void note(QMouseEvent* e) { seen.push_back({e->type(), e->position().toPoint(), e->buttons(), e->button()}); }
};

// A list that counts its own closings.
class Counted_Combo : public QComboBox {
public:
    using QComboBox::QComboBox;
    int closed = 0;
    void hidePopup() override
    {
        ++closed;
        QComboBox::hidePopup();
    }
};

TEST(AsUser, TheMouseRestsDragsAndLetsGoAtAWidgetsOwnPointsWithAnyButton)
{
    Bench b;
    auto* pad = new Mouse_Pad(b.body);
    pad->setMouseTracking(true);
    pad->setMinimumSize(200, 120);
    b.body->layout()->addWidget(pad);
    as_user::detail::settle();
    ASSERT_TRUE(as_user::move_to(pad, QPoint(10, 20)));
    ASSERT_FALSE(pad->seen.empty());
    EXPECT_EQ(pad->seen.back().type, QEvent::MouseMove);
    EXPECT_EQ(pad->seen.back().at, QPoint(10, 20));
    EXPECT_EQ(pad->seen.back().buttons, Qt::NoButton);
    pad->seen.clear();
    ASSERT_TRUE(as_user::press(pad, QPoint(10, 20)));
    ASSERT_TRUE(as_user::move_to(pad, QPoint(150, 90)));
    ASSERT_TRUE(as_user::release(pad, Qt::LeftButton, QPoint(150, 90)));
    ASSERT_EQ(pad->seen.size(), 3u);
    EXPECT_EQ(pad->seen[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(pad->seen[0].at, QPoint(10, 20));
    EXPECT_EQ(pad->seen[1].type, QEvent::MouseMove);
    EXPECT_EQ(pad->seen[1].at, QPoint(150, 90));
    EXPECT_EQ(pad->seen[1].buttons, Qt::LeftButton) << "a drag carries the held button";
    EXPECT_EQ(pad->seen[2].type, QEvent::MouseButtonRelease);
    EXPECT_EQ(pad->seen[2].at, QPoint(150, 90));
    pad->seen.clear();
    // Another button, let go away from the widget.
    ASSERT_TRUE(as_user::press(pad, Qt::RightButton));
    ASSERT_TRUE(as_user::release(pad, Qt::RightButton, QPoint(-50, -50)));
    ASSERT_EQ(pad->seen.size(), 2u);
    EXPECT_EQ(pad->seen[0].button, Qt::RightButton);
    EXPECT_EQ(pad->seen[0].at, pad->rect().center());
    EXPECT_EQ(pad->seen[1].button, Qt::RightButton);
    EXPECT_EQ(pad->seen[1].at, QPoint(-50, -50));
    // A covered point takes no rest of the mouse and no press.
    auto* cover = new QLabel("cover", b.body);
    cover->setObjectName("lblCover");
    cover->setGeometry(QRect(pad->mapTo(b.body, QPoint(0, 0)), QSize(60, 60)));
    cover->show();
    cover->raise();
    as_user::detail::settle();
    pad->seen.clear();
    EXPECT_NONFATAL_FAILURE(as_user::move_to(pad, QPoint(10, 10)), "lblCover");
    EXPECT_NONFATAL_FAILURE(as_user::press(pad, QPoint(10, 10)), "lblCover");
    EXPECT_TRUE(pad->seen.empty());
}

TEST(AsUser, AKeyInAnOpenListGoesToItsEntriesAsTheWindowSystemGivesIt)
{
    Bench b;
    auto* combo = new Counted_Combo(b.body);
    combo->addItems({"A", "B"});
    b.body->layout()->addWidget(combo);
    as_user::detail::settle();
    EXPECT_NONFATAL_FAILURE(as_user::press_key_in_popup(Qt::Key_Escape), "no pop-up");
    ASSERT_TRUE(as_user::click(combo));
    ASSERT_TRUE(as_user::wait_until([&] { return combo->view()->isVisible(); }));
    ASSERT_TRUE(as_user::press_key_in_popup(Qt::Key_Escape));
    EXPECT_TRUE(as_user::wait_until([&] { return !combo->view()->isVisible(); }));
    EXPECT_EQ(combo->closed, 1) << "the list closed itself, as on a person's Escape";
    EXPECT_EQ(combo->currentText(), "A");
}

// A drawing area that notes what the mouse did on it, and offers a pop-up menu.
class Pad : public QWidget {
public:
    explicit Pad(QWidget* parent) : QWidget(parent)
    {
        setObjectName("pad");
        setMouseTracking(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
        menu = new QMenu(this);
        menu->addAction("Save");
        connect(this, &QWidget::customContextMenuRequested, this, [this](QPoint p) { menu->popup(mapToGlobal(p)); });
    }
    struct Seen {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButtons held;
        Qt::KeyboardModifiers mods;
    };
    std::vector<Seen> seen;
    int wheel = 0;
    QMenu* menu;

protected:
    void mousePressEvent(QMouseEvent* e) override { note(e); }
    void mouseMoveEvent(QMouseEvent* e) override { note(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { note(e); }
    void wheelEvent(QWheelEvent* e) override { wheel += e->angleDelta().y(); }

private:
    void note(QMouseEvent* e) { seen.push_back({e->type(), e->position().toPoint(), e->buttons(), e->modifiers()}); }
};

struct Pad_Bench {
    QWidget win;
    Pad* pad = new Pad(&win);
    Pad_Bench()
    {
        win.setWindowTitle("Pad");
        win.resize(400, 300);
        win.move(30, 30);
        pad->setGeometry(10, 10, 300, 200);
        win.show();
        as_user::wait_until([&] { return win.isVisible(); });
    }
    // The moves the pad saw, in order, with the buttons held through each.
    std::vector<std::pair<QPoint, Qt::MouseButtons>> moves() const
    {
        std::vector<std::pair<QPoint, Qt::MouseButtons>> out;
        for (const auto& s : pad->seen)
            if (s.type == QEvent::MouseMove) out.emplace_back(s.at, s.held);
        return out;
    }
};

// The pointer's verbs reach the widget as a person's mouse does: a hover is a move with no
// button; a drag presses, moves with the button held and releases, and a second drag over
// the same points moves again; the wheel turns by its notches; a right click opens the
// widget's menu; a click can hold keys.
TEST(AsUser, ThePointerHoversDragsTurnsTheWheelAndOpensMenus)
{
    Pad_Bench b;
    ASSERT_TRUE(as_user::hover(b.pad, QPoint(40, 50)));
    ASSERT_FALSE(b.moves().empty());
    EXPECT_EQ(b.moves().back(), std::make_pair(QPoint(40, 50), Qt::MouseButtons(Qt::NoButton)));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        b.pad->seen.clear();
        ASSERT_TRUE(as_user::drag(b.pad, QPoint(20, 30), QPoint(120, 90)));
        std::vector<QEvent::Type> types;
        for (const auto& s : b.pad->seen) types.push_back(s.type);
        ASSERT_EQ(types, (std::vector<QEvent::Type>{QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseMove,
                                                    QEvent::MouseButtonRelease}));
        EXPECT_EQ(b.pad->seen[1].at, QPoint(20, 30));
        EXPECT_EQ(b.pad->seen[2].at, QPoint(120, 90));
        EXPECT_EQ(b.pad->seen[2].held, Qt::MouseButtons(Qt::LeftButton));
        EXPECT_EQ(b.pad->seen[3].at, QPoint(120, 90));
    }

    ASSERT_TRUE(as_user::wheel(b.pad, QPoint(60, 60), -2));
    EXPECT_EQ(b.pad->wheel, -240);

    QMenu* m = as_user::right_click(b.pad, QPoint(70, 70));
    EXPECT_EQ(m, b.pad->menu);
    ASSERT_TRUE(as_user::press_key(&b.win, Qt::Key_Escape));
    EXPECT_FALSE(b.pad->menu->isVisible());

    b.pad->seen.clear();
    ASSERT_TRUE(as_user::click_holding(b.pad, Qt::ShiftModifier));
    ASSERT_FALSE(b.pad->seen.empty());
    EXPECT_EQ(b.pad->seen.front().type, QEvent::MouseButtonPress);
    EXPECT_EQ(b.pad->seen.front().mods, Qt::KeyboardModifiers(Qt::ShiftModifier));
}

// A window opened where the last one was, hovered at the same point of the screen, gets the
// move as the first did, though the pointer already rests there; and a plot that ignores a
// move to the last point any plot saw (as the scope's plots do) takes it as a new one.
TEST(AsUser, TwoWindowsHoveredInTurnAtTheSamePointBothGetTheMove)
{
    const QPoint at(40, 50);
    QPoint plots_last(-100, -100);
    for (int window = 0; window < 2; ++window) {
        SCOPED_TRACE(window);
        Pad_Bench b;
        ASSERT_TRUE(as_user::hover(b.pad, at));
        ASSERT_FALSE(b.moves().empty());
        EXPECT_EQ(b.moves().back(), std::make_pair(at, Qt::MouseButtons(Qt::NoButton)));
        std::vector<QPoint> taken;
        for (const auto& m : b.moves())
            if (m.first != plots_last) taken.push_back(plots_last = m.first);
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back(), at);
    }
}

// Each pointer verb refuses a point another widget covers, naming it, and does nothing.
TEST(AsUser, ThePointerRefusesACoveredPoint)
{
    Pad_Bench b;
    auto* cover = new QLabel("cover", &b.win);
    cover->setObjectName("lblCover");
    cover->setGeometry(b.pad->geometry().adjusted(0, 0, -150, 0));   // the pad's left half
    cover->show();
    cover->raise();
    as_user::detail::settle();
    const QPoint left(20, 50), right(250, 50);
    b.pad->seen.clear();
    EXPECT_NONFATAL_FAILURE(as_user::hover(b.pad, left), "lblCover");
    EXPECT_NONFATAL_FAILURE(as_user::drag(b.pad, right, left), "lblCover");
    EXPECT_NONFATAL_FAILURE(as_user::wheel(b.pad, left, 1), "lblCover");
    EXPECT_NONFATAL_FAILURE(as_user::right_click(b.pad, left), "lblCover");
    EXPECT_TRUE(b.pad->seen.empty());
    EXPECT_EQ(b.pad->wheel, 0);
    EXPECT_FALSE(b.pad->menu->isVisible());
}

// A widget that takes the wheel, and the focus that the wheel gives, noting both.
class Wheel_Knob : public QWidget {
public:
    explicit Wheel_Knob(QWidget* parent) : QWidget(parent)
    {
        setObjectName("knob");
        setFocusPolicy(Qt::WheelFocus);
    }
    int turned = 0;
    bool spontaneous = false;

protected:
    void wheelEvent(QWheelEvent* e) override
    {
        turned += e->angleDelta().y();
        spontaneous = e->spontaneous();
    }
};

// The wheel comes through the window as a person's does: from the window system, to the
// widget under the pointer, on to its parent when that widget takes none, and giving the
// focus to a widget that takes the focus by the wheel.
TEST(AsUser, TheWheelComesThroughTheWindowAsAPersonsDoes)
{
    Pad_Bench b;
    auto* field = new QLineEdit(&b.win);   // the window's first focus
    field->setObjectName("field");
    field->setGeometry(320, 100, 60, 24);
    field->show();
    field->setFocus();
    auto* knob = new Wheel_Knob(&b.win);
    knob->setGeometry(320, 20, 60, 60);
    auto* patch = new QWidget(b.pad);   // takes no wheel: the pad under it does
    patch->setObjectName("patch");
    patch->setGeometry(100, 100, 50, 50);
    knob->show();
    patch->show();
    as_user::detail::settle();

    ASSERT_TRUE(as_user::wheel(patch, QPoint(25, 25), 1));
    EXPECT_EQ(b.pad->wheel, 120);
    ASSERT_FALSE(knob->hasFocus());
    ASSERT_TRUE(as_user::wheel(knob, QPoint(30, 30), -1));
    EXPECT_EQ(knob->turned, -120);
    EXPECT_TRUE(knob->spontaneous);
    EXPECT_TRUE(knob->hasFocus());
}

// The mouse rested on a widget reads its tool tip, and nothing where it has none.
TEST(AsUser, TheMouseRestedOnAWidgetReadsItsToolTip)
{
    Pad_Bench b;
    b.pad->setToolTip("the pad");
    auto* bare = new QWidget(&b.win);
    bare->setObjectName("bare");
    bare->setGeometry(320, 20, 60, 60);
    bare->show();
    as_user::detail::settle();
    EXPECT_EQ(as_user::tool_tip_at(b.pad, QPoint(40, 40)), "the pad");
    EXPECT_EQ(as_user::tool_tip_at(bare, QPoint(30, 30)), "");
    EXPECT_NONFATAL_FAILURE(as_user::tool_tip_at(b.pad, QPoint(-5, 40)), "cannot move the mouse onto");
}

// The display is the screen the run asks for (the stage's 1366 x 768, a row's own size,
// 1600 x 1000 by hand).
TEST(AsUser, TheScreenIsSizedLikeAPersons)
{
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    const auto [width, height] = testsupport::Offscreen_Screen::Asked();
    const QSize shown = s->geometry().size();
    EXPECT_EQ(shown, QSize(width, height)) << "the display is " << shown.width() << "x" << shown.height()
                                           << ", VADOZ_SCREEN=" << (std::getenv("VADOZ_SCREEN") ?: "");
}

// A dialog that frees itself on close (as most of the program's modal windows do) stays
// whole while the test's seam holds it, as it does under the program's own seam, although
// the act that closes it lets deferred deletes run; it is freed once the seam lets it go.
// A dialog its owner frees during the act is not freed twice.
TEST(ScriptedPrompt, ADialogThatFreesItselfOnCloseIsFreedWhenTheSeamLetsItGo)
{
    for (const bool owner_frees_it : {false, true}) {
        SCOPED_TRACE(owner_frees_it ? "its owner frees it" : "it frees itself");
        auto owner = std::make_unique<QWidget>();
        auto* dlg = new QDialog(owner.get());
        dlg->setObjectName("HeldDialog");
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        auto* exit = new QPushButton("Exit", dlg);
        QObject::connect(exit, &QPushButton::clicked, dlg, &QDialog::close);
        dlg->resize(200, 100);
        QPointer<QDialog> seen(dlg);
        bool whole_after_close = false;
        testsupport::Scripted_Prompt script;
        script.expect_dialog("HeldDialog", [&](QDialog& d) {
            ASSERT_TRUE(as_user::click(exit));
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            whole_after_close = seen && !d.isVisible();
            if (owner_frees_it) owner.reset();
        });
        prompt().exec_dialog(*dlg);
        EXPECT_TRUE(whole_after_close);
        EXPECT_TRUE(seen.isNull());
    }
}

} // namespace
