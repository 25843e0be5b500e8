// A setting page's block diagram: a picture of fixed size whose hot spots lead to the
// parameters drawn there and to the neighbouring pages. The hot spots are rectangles in
// the control's own pixels, both bounds included, kept in the order in which a page tests
// them. Over a hot spot the cursor is the hand pointer, elsewhere the default one.
//
// The picture is the page's own PNG when one was loaded (through the page base's picture
// loader, which sets the label's pixmap); without one the diagram draws itself from its
// table: a box for every drawn block and every hot spot that has a caption, each with its
// caption, and the signal lines between them.
#pragma once
#include <QLabel>
#include <QRect>
#include <QString>

#include <vector>

class DiagramImage : public QLabel {
    Q_OBJECT
public:
    struct Hot_Spot {
        int x1, x2, y1, y2;   // inclusive bounds
        QString caption;      // the block's caption when the diagram draws itself
        bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    };
    // A block drawn without a hot spot, or a signal line (from, to) between two points.
    struct Block {
        QRect rect;
        QString caption;
    };
    struct Line {
        QPoint from, to;
    };

    DiagramImage(QWidget* parent, const QString& name, int width, int height);

    void Set_Hot_Spots(std::vector<Hot_Spot> spots);
    const std::vector<Hot_Spot>& Hot_Spots() const { return spots_; }
    void Add_Block(const QRect& rect, const QString& caption);
    void Add_Line(QPoint from, QPoint to);
    // The title drawn at the top left when the diagram draws itself.
    void Set_Title(const QString& title);
    // What the diagram draws of itself (its boxes, hot spots and lines), in its own pixels.
    QRect Drawn_Area() const;
    // A caption the diagram draws of itself, the room its box leaves it, how it is laid out
    // there (a box's centred and word-wrapped, the title at the top left on one line) and
    // its font: the captions' font, or a smaller one (down to 6 points) where the caption
    // would not fit its box in that one. A hot spot without a caption draws no box.
    struct Caption {
        QRect room;
        QString text;
        int flags;
        QFont font;
    };
    std::vector<Caption> Captions() const;
    // The captions' font: the boxes' and the title's.
    QFont Caption_Font() const;
    // Grows the control, never shrinks it, so that all it draws lies inside it with a
    // margin: a block placed below or beside the designed size is shown whole.
    void Fit_Drawing();

    // The hot spots containing the point, in table order.
    std::vector<int> Hot_Spots_At(int x, int y) const;
    // The first hot spot containing the point, or -1.
    int Hot_Spot_At(int x, int y) const;
    // The cursor the last mouse move set (the hand over a hot spot).
    Qt::CursorShape Cursor_Shape() const { return cursor().shape(); }

signals:
    // A mouse move (no button needed) at the point; the cursor is already set.
    void diagramMouseMove(int x, int y);
    // A press at the point, after the cursor was set as a move would: every hot spot that
    // contains it, in table order, then pressedAt with the first index (-1 none).
    void hotSpotPressed(int index);
    void pressedAt(int x, int y, int first_index);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Update_Cursor(int x, int y);

    std::vector<Hot_Spot> spots_;
    std::vector<Block> blocks_;
    std::vector<Line> lines_;
    QString title_;
};
