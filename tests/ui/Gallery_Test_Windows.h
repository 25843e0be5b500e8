// Widgets of the windows the verdict's own tests feed it, each drawn as a window of the
// program may draw it: a combo box that shortens its current text with an ellipsis, an
// item view whose delegate does so with its cells' texts, a chart that paints its picture
// in one colour, a widget that draws its own texts, a label that says it paints all of
// itself, and a tree that opens a window as the project tree does. The program's
// application ends a text that a box or a plain table cuts in an ellipsis and gives it
// whole as the tool tip; what these shorten beyond that (a text shortened though its room
// holds it) is what it cannot know, so the verdict is seen to fail on them.
#pragma once
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTreeWidget>
#include <QWidget>

#include <utility>
#include <vector>

namespace gallery {

// A combo box drawing its current text shortened to the room its style gives it, or to
// `shorten_to` pixels when given.
class Eliding_Combo : public QComboBox {
public:
    explicit Eliding_Combo(QWidget* parent, int shorten_to = 0) : QComboBox(parent), shorten_to_(shorten_to) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, shorten_to_ ? shorten_to_ : field.width() - 2);
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }

private:
    int shorten_to_;
};

// A delegate drawing its cells' texts shortened to a width, whatever room the cell has.
class Shortening_Delegate : public QStyledItemDelegate {
public:
    Shortening_Delegate(QObject* parent, int width) : QStyledItemDelegate(parent), width_(width) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text = o.fontMetrics.elidedText(o.text, Qt::ElideRight, width_);
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
    }

private:
    int width_;
};

// A chart that draws its picture: one colour, or that colour with a line across it.
class Test_Chart : public QWidget {
public:
    Test_Chart(QWidget* parent, const char* name, bool line) : QWidget(parent), line_(line)
    {
        setObjectName(name);
        setGeometry(10, 10, 200, 100);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (line_) {
            p.setPen(Qt::green);
            p.drawLine(0, height() / 2, width(), height() / 2);
        }
    }

private:
    bool line_;
};

// A widget that draws texts itself at given points, with an opaque disc over a text where
// asked (a lamp drawn over the grid's plain number, which the lamp's own number then
// covers).
class Text_Painter : public QWidget {
public:
    struct Text {
        QPoint at;
        QString text;
        bool disc_after = false;   // a filled disc over the text just drawn
    };
    Text_Painter(QWidget* parent, std::vector<Text> texts) : QWidget(parent), texts_(std::move(texts))
    {
        setGeometry(10, 10, 200, 60);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (const Text& t : texts_) {
            p.setPen(Qt::black);
            p.drawText(t.at, t.text);
            if (!t.disc_after) continue;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::gray);
            const QRect ink = fontMetrics().boundingRect(t.text).translated(t.at);
            p.drawEllipse(ink.adjusted(-6, -6, 6, 6));
        }
    }

private:
    std::vector<Text> texts_;
};

// A label that tells Qt it paints all of itself, as a counter drawn over a grid does so
// that its repaint does not repaint the grid: with `fills` it paints its background too,
// without it old numbers stay under the new one.
class Opaque_Label : public QLabel {
public:
    Opaque_Label(QWidget* parent, bool fills) : QLabel(parent), fills_(fills)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(true);
        setGeometry(10, 10, 40, 16);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (fills_) QPainter(this).fillRect(rect(), palette().color(backgroundRole()));
        QLabel::paintEvent(e);
    }

private:
    bool fills_;
};

// A tree that opens a window of its own when a node becomes the current one, as the
// project tree opens a node's window (`opens_on` the node's text), and, with `on_hover`,
// as soon as the pointer comes over that node.
class Opening_Tree : public QTreeWidget {
public:
    Opening_Tree(QWidget* parent, const QString& opens_on, bool on_hover) : QTreeWidget(parent)
    {
        opened.setWindowTitle("Device Information");
        opened.setGeometry(QRect(parent->geometry().topLeft() + QPoint(40, 40), QSize(200, 120)));
        const auto open_on = [this, opens_on](QTreeWidgetItem* node) {
            if (node && node->text(0) == opens_on) opened.show();
        };
        connect(this, &QTreeWidget::currentItemChanged, this, open_on);
        if (!on_hover) return;
        setMouseTracking(true);
        connect(this, &QTreeWidget::itemEntered, this, open_on);
    }
    QWidget opened;
};

} // namespace gallery
