// The person-at-the-screen test support refuses what a person cannot do (a hidden, disabled,
// covered, cut-off or off-screen widget, a window behind a modal one) and otherwise acts
// through the mouse and keyboard, so that a window test using it fails where a person would.
#include "tests/ui/support/As_User.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The window the tests act on. Ownership runs from win to body, which becomes its central widget,
// and from body to the widgets, so the raw pointers need no delete. The constructor's lambdas
// capture this to count clicks and menu choices, so a Bench must stay where it was built.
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
        // Two hundred rows are far more than the list can show at once, so reaching "Item 150"
        // needs scrolling, and that in turn takes "Item 3" out of sight.
        for (int i = 0; i < 200; ++i) list->addItem(QString("Item %1").arg(i));
        auto* lay = new QVBoxLayout(body);
        for (QWidget* w : std::initializer_list<QWidget*>{button, check, edit, spin, combo, list, tree}) lay->addWidget(w);
        win.setCentralWidget(body);
        QMenu* file = win.menuBar()->addMenu("&File");
        QAction* open = file->addAction("&Open");
        QObject::connect(open, &QAction::triggered, [this] { ++opens; });
        QObject::connect(button, &QPushButton::clicked, [this] { ++runs; });
        // A path three levels deep. The test names the top node just "[Device#01]", so a step of
        // the path may give part of a node's text.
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
        // Returning false lets the event go on to the button, which therefore behaves as it would
        // without the counter.
        return false;
    }
};

TEST(AsUser, HoveringMovesTheMouseOverTheWidgetWithoutAClick)
{
    Bench b;
    Move_Counter counter;
    // Without tracking, a widget gets mouse moves only while a button is held down, and hovering
    // presses none.
    b.button->setMouseTracking(true);
    b.button->installEventFilter(&counter);
    EXPECT_TRUE(as_user::hover(b.button, {5, 5}));
    EXPECT_GE(counter.moves, 1);
    EXPECT_EQ(counter.last, QPoint(5, 5));
    EXPECT_EQ(b.runs, 0);
}

TEST(AsUser, RefusesWhatAPersonCannotReach)
{
    // One way of putting the button out of reach. spoil is a plain function pointer, so its
    // lambdas capture nothing and reach the widgets through the Bench they are given.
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
             // The button leaves the layout first, since the next layout pass would otherwise put
             // it back. At 40 pixels past the body's right edge it still counts as visible, but
             // its parent clips it.
             b.body->layout()->removeWidget(b.button);
             b.button->move(b.body->width() + 40, 0);
         },
         "cut off"},
        {"window off the screen",
         [](Bench& b) {
             const QRect s = b.win.screen()->availableGeometry();
             // Just a strip of about 10 pixels of the window stays on the screen, which leaves the
             // button's centre outside.
             b.win.move(s.right() - 10, 20);
         },
         "off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench b;
        c.spoil(b);
        as_user::detail::settle();
        // The macro passes when the statement raises exactly one non-fatal failure containing the
        // text, so a refusal must be reported once and with its reason. The count of runs then
        // shows that no click got through.
        EXPECT_NONFATAL_FAILURE(as_user::click(b.button), c.says);
        EXPECT_NONFATAL_FAILURE(as_user::hover(b.button, b.button->rect().center()), c.says);
        EXPECT_EQ(b.runs, 0);
    }
}

TEST(AsUser, AWindowBehindAModalOneCannotBeUsed)
{
    Bench b;
    QDialog dlg(&b.win);
    dlg.setWindowTitle("Question");
    dlg.setModal(true);
    dlg.resize(200, 100);
    // The dialog lies 400 pixels down, clear of the button at the top of the layout, so the
    // refusal comes from its being modal and not from covering the button.
    dlg.move(b.win.geometry().topLeft() + QPoint(400, 400));
    dlg.show();
    as_user::wait_until([&] { return QApplication::activeModalWidget() == &dlg; });
    EXPECT_NONFATAL_FAILURE(as_user::click(b.button), "behind the modal window 'Question'");
    EXPECT_EQ(b.runs, 0);
}

TEST(AsUser, ChoosingWhatAListDoesNotOfferFailsNamingWhatItOffers)
{
    Bench b;
    EXPECT_NONFATAL_FAILURE(as_user::choose(b.combo, "CH9"), "'CH1' 'CH2' 'CH3'");
    EXPECT_NONFATAL_FAILURE(as_user::menu(&b.win, "File", "Save"), "'Open'");
    EXPECT_NONFATAL_FAILURE(as_user::tree_node(b.tree, "[Device#01]", "Monitor"), "'Setting'");
}

TEST(AsUser, TheScreenIsSizedLikeAPersons)
{
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    const char* size = std::getenv("VADOZ_SCREEN");
    // The size is checked when the variable is unset or asks for 1600x1000; with another size set,
    // the test only needs a screen.
    if (!size || std::string(size) == "1600x1000") EXPECT_EQ(s->geometry().size(), QSize(1600, 1000));
}

} // namespace
