// Texts in less room than they need: how a text is fitted (an ellipsis where it is cut, on
// one line or wrapped), that a fitted text is drawn exactly as that text, the tool tip of a
// cell whose delegate drew its text cut, the tool tip of a combo box whose closed box cuts
// its current text, and what the program's application does for every combo box and plain
// table: a cut text drawn with an ellipsis, and shown whole as the tool tip.
#include "app/Cut_Text.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_cut_text {

namespace {

const QChar kEllipsis(0x2026);

QFont Grid_Font()
{
    QFont f("Tahoma");
    f.setPixelSize(12);
    return f;
}

// The text as the fitting leaves it, its ellipses and line breaks taken out: what of the
// text itself shows.
QString Kept_Of(QString shown)
{
    shown.remove(kEllipsis);
    shown.replace('\n', ' ');
    return shown.simplified();
}

TEST(CutText, ATextIsFittedToItsRoomWithAnEllipsisWhereItIsCut)
{
    const QFont font = Grid_Font();
    const QFontMetrics fm(font);
    const int line = fm.lineSpacing();
    const QString number = "-2147483648";
    const QString words = "Low-pass filter of the resonance suppression loop";
    struct Case {
        const char* what;
        QString text;
        QRect room;
        int flags;
        bool cut;
        int lines;   // of the shown text
    };
    const int narrow = fm.horizontalAdvance(number) - 10;
    const std::vector<Case> cases = {
        {"a number that fits", number, {0, 0, fm.horizontalAdvance(number) + 1, line}, Qt::AlignLeft, false, 1},
        {"a number one column too narrow", number, {0, 0, narrow, line}, Qt::AlignLeft, true, 1},
        {"the same, wrapped: a word has nowhere to break", number, {0, 0, narrow, 3 * line}, Qt::TextWordWrap, true, 1},
        {"words wrapped into a room of three lines", words, {0, 0, fm.horizontalAdvance(words) / 2 + 20, 3 * line},
         Qt::TextWordWrap | Qt::AlignVCenter, false, 2},
        {"words wrapped into a row of one line", words, {0, 0, fm.horizontalAdvance(words) / 2 + 20, line + 4},
         Qt::TextWordWrap | Qt::AlignVCenter, true, 1},
        {"words wrapped into two lines of three", words, {0, 0, fm.horizontalAdvance(words) / 3, 2 * line},
         Qt::TextWordWrap, true, 2},
        {"words on one line, too narrow", words, {0, 0, 100, line}, Qt::AlignLeft, true, 1},
        {"an empty text", "", {0, 0, 10, line}, Qt::AlignLeft, false, 1},
        {"a room of no width", number, {0, 0, 0, line}, Qt::AlignLeft, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool cut = !c.cut;
        const QString shown = cut_text::Fitted(font, c.room, c.flags, c.text, &cut);
        EXPECT_EQ(cut, c.cut) << shown.toStdString();
        const QStringList lines = shown.split('\n');
        if (!c.cut) {
            // A text that fits is left as it is; the painter wraps it itself.
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_EQ(lines.size(), c.lines) << shown.toStdString();
        EXPECT_TRUE(lines.back().endsWith(kEllipsis)) << shown.toStdString();
        for (const QString& l : lines) EXPECT_LE(fm.horizontalAdvance(l), c.room.width()) << l.toStdString();
        // What shows is the text's own start, never another text.
        EXPECT_TRUE(c.text.simplified().startsWith(Kept_Of(shown))) << shown.toStdString();
        EXPECT_LT(Kept_Of(shown).size(), c.text.size());
    }
}

// Draws into a fresh image, as a cell's background takes it.
template <class F> QImage Drawn(QSize size, F draw)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setFont(Grid_Font());
    p.setPen(Qt::black);
    draw(p);
    return img;
}

TEST(CutText, ACutTextIsDrawnAsItsFittedTextAndAFittingOneAsItself)
{
    const QFontMetrics fm(Grid_Font());
    const QString number = "-2147483648";
    const QRect cell(6, 0, fm.horizontalAdvance(number) - 10, 24);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    bool cut = false;
    const QImage drawn = Drawn({120, 24}, [&](QPainter& p) { cut = cut_text::Draw(p, cell, flags, number); });
    EXPECT_TRUE(cut);
    const QImage ellipsis = Drawn({120, 24}, [&](QPainter& p) {
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(number, Qt::ElideRight, cell.width()));
    });
    const QImage plain_cut = Drawn({120, 24}, [&](QPainter& p) { p.drawText(cell, flags, number); });
    EXPECT_EQ(drawn, ellipsis);
    EXPECT_NE(drawn, plain_cut) << "the cut end shows a mark, not a shorter number";

    const QRect wide(6, 0, fm.horizontalAdvance(number) + 4, 24);
    const QImage fits = Drawn({120, 24}, [&](QPainter& p) { cut = cut_text::Draw(p, wide, flags, number); });
    EXPECT_FALSE(cut);
    EXPECT_EQ(fits, Drawn({120, 24}, [&](QPainter& p) { p.drawText(wide, flags, number); }));
}

// A grid whose delegate draws every text itself, 2 pixels in, as the program's grids do.
class Own_Text_Delegate : public Cut_Text_Delegate {
public:
    using Cut_Text_Delegate::Cut_Text_Delegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override
    {
        if (index.column() == 2) return Paint_Standard(p, opt, index);
        p->fillRect(opt.rect, Qt::white);
        Draw_Text(*p, index, opt.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    }
};

struct Grid_Window {
    QWidget window;
    QTableWidget* grid = new QTableWidget(3, 3, &window);
    Grid_Window()
    {
        window.setObjectName("gridWindow");
        window.resize(400, 200);
        grid->setObjectName("grid");
        grid->setGeometry(0, 0, 400, 200);
        grid->setItemDelegate(new Own_Text_Delegate(grid));
        for (int c = 0; c < 3; ++c) grid->setColumnWidth(c, 70);
        window.show();
        as_user::wait_until([&] { return window.isVisible(); });
    }
    void set(int row, int col, const QString& text, const QString& tip = {})
    {
        auto* it = new QTableWidgetItem(text);
        if (!tip.isEmpty()) it->setToolTip(tip);
        grid->setItem(row, col, it);
    }
    QString tip_of(int row, int col)
    {
        QApplication::processEvents();   // the cell drawn as it now is
        grid->viewport()->repaint();
        return as_user::tool_tip_at(grid->viewport(), grid->visualRect(grid->model()->index(row, col)).center());
    }
};

TEST(CutText, ACellWhoseTextWasDrawnCutShowsItWholeAsItsToolTip)
{
    Grid_Window g;
    g.set(0, 0, "-2147483648");
    g.set(0, 1, "-32768");
    g.set(1, 0, "a < b and more than fits", "own tip");
    g.set(1, 2, "the standard drawing cuts this too");
    EXPECT_EQ(g.tip_of(0, 0), "<qt>-2147483648</qt>");
    EXPECT_EQ(g.tip_of(0, 1), "") << "a text that fits has no tip";
    EXPECT_EQ(g.tip_of(1, 0), "<qt>a &lt; b and more than fits<br>own tip</qt>") << "the cell's own tip after it";
    EXPECT_EQ(g.tip_of(1, 2), "<qt>the standard drawing cuts this too</qt>");
    // A text changed to one that fits has no tip of the old one, drawn or not yet drawn.
    g.grid->item(0, 0)->setText("7");
    EXPECT_EQ(g.tip_of(0, 0), "");
    g.grid->setColumnWidth(0, 300);
    g.grid->item(1, 0)->setText("a < b and more than fits");
    EXPECT_EQ(g.tip_of(1, 0), "own tip") << "drawn whole now: only its own tip";
}

TEST(CutText, AComboBoxWhoseClosedBoxCutsItsTextShowsItWholeAsItsToolTip)
{
    QWidget window;
    window.setObjectName("comboWindow");
    window.resize(500, 120);
    const QString long_text = "0: Disable Auto Resonance Suppression Mode";
    struct Box {
        const char* what;
        bool editable;
        int width;
        QString own_tip;
        QString tip;
    };
    const std::vector<Box> boxes = {
        {"a list too narrow", false, 120, "", "<qt>" + long_text + "</qt>"},
        {"a list too narrow with a tip of its own", false, 120, "Suppression mode", "<qt>" + long_text + "<br>Suppression mode</qt>"},
        {"an editable box too narrow", true, 120, "", "<qt>" + long_text + "</qt>"},
        {"a list with room for its text", false, 480, "", ""},
    };
    std::vector<QComboBox*> made;
    int y = 0;
    for (const Box& b : boxes) {
        auto* c = new QComboBox(&window);
        c->setObjectName(b.what);
        c->setEditable(b.editable);
        c->addItems({long_text, "2"});
        c->setToolTip(b.own_tip);
        c->setGeometry(5, y, b.width, 24);
        y += 28;
        made.push_back(c);
    }
    window.show();
    as_user::wait_until([&] { return window.isVisible(); });
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(boxes[i].what);
        QComboBox* c = made[i];
        // An editable box's field lies over the middle of the box.
        EXPECT_EQ(as_user::tool_tip_at(c, c->rect().center() - QPoint(20, 0)), boxes[i].tip);
        EXPECT_EQ(c->width(), boxes[i].width) << "the box keeps its width";
    }
}

// What a widget shows: its picture as the screen has it.
QImage Seen(QWidget* w)
{
    QApplication::processEvents();
    return w->grab().toImage();
}

// Every combo box of the program, whatever form made it: a closed box that cuts its
// current text shows the text's start ended by an ellipsis, exactly as a box showing that
// shortened text, and resting the mouse on it shows the whole text; a box keeps the width
// its form gives it (the port box's 145 pixels), and a box with room shows its text as it
// is.
TEST(CutText, AComboBoxThatCutsItsCurrentTextDrawsAnEllipsisAndShowsItWholeAsItsToolTip)
{
    QWidget window;
    window.setObjectName("comboWindow");
    window.resize(520, 160);
    const QString port = "[COM951] /tmp/vadoz-sim-18619-YwJ4VK/tty1";
    const auto box = [&](const QString& text, int width, int y) {
        auto* c = new QComboBox(&window);
        c->addItems({text, "[COM3]"});
        c->setGeometry(5, y, width, 24);
        return c;
    };
    QComboBox* narrow = box(port, 145, 0);
    QComboBox* wide = box(port, 500, 30);
    window.show();
    ASSERT_TRUE(as_user::wait_until([&] { return window.isVisible(); }));

    // The room the box gives its label, and the text a person should read there.
    QStyleOptionComboBox opt;
    opt.initFrom(narrow);
    opt.currentText = port;
    const QRect room = cut_text::Combo_Label_Room(opt, narrow->style(), narrow);
    const QString shortened = narrow->fontMetrics().elidedText(port, Qt::ElideRight, room.width());
    ASSERT_TRUE(shortened.endsWith(kEllipsis)) << "the port's path is wider than the box";
    // A box of the same width whose entry is that shortened text, which fits it.
    QComboBox* reference = box(shortened, 145, 60);

    // What the label's room shows, the mouse resting on neither box (the box under it, or
    // the one with the focus, draws its frame otherwise).
    ASSERT_TRUE(as_user::hover(&window, {510, 150}));
    EXPECT_EQ(Seen(narrow).copy(room), Seen(reference).copy(room))
        << "the box shows the text's start and an ellipsis, not the text cut at its edge";
    EXPECT_EQ(narrow->width(), 145) << "the box keeps its form's width";
    EXPECT_EQ(as_user::tool_tip_at(narrow, narrow->rect().center()), "<qt>" + port + "</qt>");
    EXPECT_EQ(as_user::tool_tip_at(wide, wide->rect().center()), "") << "a whole text has no tip";

    // The person picks the short entry: it shows as it is, and the tip goes.
    ASSERT_TRUE(as_user::choose(narrow, "[COM3]"));
    reference->setItemText(0, "[COM3]");
    ASSERT_TRUE(as_user::hover(&window, {510, 150}));
    EXPECT_EQ(Seen(narrow).copy(room), Seen(reference).copy(room));
    EXPECT_EQ(as_user::tool_tip_at(narrow, narrow->rect().center()), "");
}

// Every plain table of the program (Qt's own item drawing, as the device information's and
// the alarm window's lists): a cell whose text Qt's drawing shortens with an ellipsis shows
// the whole text as its tool tip, before the cell's own tip; a cell whose text fits keeps
// only its own tip.
TEST(CutText, APlainTablesCellShortenedByItsDrawingShowsItsWholeTextAsItsToolTip)
{
    QWidget window;
    window.setObjectName("tableWindow");
    window.resize(420, 200);
    auto* table = new QTableWidget(3, 2, &window);
    table->setObjectName("strdModel");
    table->setGeometry(0, 0, 420, 200);
    table->setColumnWidth(0, 60);
    table->setColumnWidth(1, 200);   // two lines of the row's height hold less than half the text
    const QString os = "Debian GNU/Linux 12 (bookworm) (7.3.0-fc-v793), L1033, IP:127.0.0.1, 100%, Dec(.)";
    const auto set = [&](int row, int col, const QString& text, const QString& tip = {}) {
        auto* it = new QTableWidgetItem(text);
        if (!tip.isEmpty()) it->setToolTip(tip);
        table->setItem(row, col, it);
    };
    set(0, 0, "-2147483648");
    set(0, 1, os);
    set(1, 0, "-32768");
    set(1, 1, "a < b", "own tip");
    set(2, 0, ">>>>>>>>>>>>>>>>", "click to see more");
    window.show();
    ASSERT_TRUE(as_user::wait_until([&] { return window.isVisible(); }));
    const auto tip = [&](int row, int col) {
        QApplication::processEvents();
        return as_user::tool_tip_at(table->viewport(), table->visualRect(table->model()->index(row, col)).center());
    };
    EXPECT_EQ(tip(0, 0), "<qt>-2147483648</qt>");
    EXPECT_EQ(tip(0, 1), "<qt>" + os.toHtmlEscaped() + "</qt>");
    EXPECT_EQ(tip(1, 0), "") << "a text that fits has no tip";
    EXPECT_EQ(tip(1, 1), "own tip") << "a text that fits keeps its own tip";
    EXPECT_EQ(tip(2, 0), "<qt>&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;&gt;<br>click to see more</qt>");
    // The person drags the first column's edge in the header to the right: the whole
    // number shows, and its tip goes.
    QHeaderView* header = table->horizontalHeader();
    const int edge = header->sectionViewportPosition(1) - 1;
    ASSERT_TRUE(as_user::drag(header->viewport(), {edge, header->height() / 2}, {edge + 60, header->height() / 2}));
    ASSERT_GT(table->columnWidth(0), 100);
    EXPECT_EQ(tip(0, 0), "");
}

// A plain tree (the project tree) reads as the tables do: a node that Qt's drawing shortens
// shows its whole text as its tool tip, one that fits has none. (A plain list draws an
// entry wider than itself whole and scrolls sideways to it.)
TEST(CutText, APlainTreesNodeShortenedByItsDrawingShowsItsWholeTextAsItsToolTip)
{
    QWidget window;
    window.setObjectName("viewsWindow");
    window.resize(420, 200);
    const QString node = "[Device#01]  : Kip-A:COM33219 -SN:0xC8 (online)";
    auto* tree = new QTreeWidget(&window);
    tree->setObjectName("projectTreeView");
    tree->setHeaderHidden(true);
    tree->setGeometry(0, 0, 200, 200);
    auto* device = new QTreeWidgetItem(QStringList{node});
    tree->addTopLevelItem(device);
    device->addChild(new QTreeWidgetItem(QStringList{"Device Info"}));
    tree->expandAll();
    window.show();
    ASSERT_TRUE(as_user::wait_until([&] { return window.isVisible(); }));
    const auto tip = [](QAbstractItemView* view, const QModelIndex& index) {
        QApplication::processEvents();
        return as_user::tool_tip_at(view->viewport(), view->visualRect(index).center());
    };
    const QModelIndex device_node = tree->model()->index(0, 0);
    EXPECT_EQ(tip(tree, device_node), "<qt>" + node.toHtmlEscaped() + "</qt>");
    EXPECT_EQ(tip(tree, tree->model()->index(0, 0, device_node)), "") << "a node that fits has no tip";
}

} // namespace

} // namespace test_cut_text
