#include "param/DiagramImage.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kBox_Caption = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int kTitle = Qt::AlignLeft | Qt::AlignTop;
QRect caption_room(const QRect& box) { return box.adjusted(2, 1, -2, -1); }
QRect spot_rect(const DiagramImage::Hot_Spot& s) { return QRect(QPoint(s.x1, s.y1), QPoint(s.x2, s.y2)); }

// The largest font, from the captions' own down to 6 points in half points, in which the
// text fits the room; the smallest when none does.
QFont fitted(QFont f, const QRect& room, int flags, const QString& text)
{
    for (;;) {
        const QSize need = QFontMetrics(f).boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, text).size();
        if ((need.width() <= room.width() && need.height() <= room.height()) || f.pointSizeF() <= 6.0) return f;
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 0.5));
    }
}
} // namespace

DiagramImage::DiagramImage(QWidget* parent, const QString& name, int width, int height) : QLabel(parent)
{
    setObjectName(name);
    setFixedSize(width, height);
    setScaledContents(true);   // a loaded picture is stretched over the control
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void DiagramImage::Set_Hot_Spots(std::vector<Hot_Spot> spots)
{
    spots_ = std::move(spots);
    update();
}

void DiagramImage::Add_Block(const QRect& rect, const QString& caption)
{
    blocks_.push_back({rect, caption});
    update();
}

void DiagramImage::Add_Line(QPoint from, QPoint to)
{
    lines_.push_back({from, to});
    update();
}

void DiagramImage::Set_Title(const QString& title)
{
    title_ = title;
    update();
}

QRect DiagramImage::Drawn_Area() const
{
    QRect out;
    for (const Block& b : blocks_) out |= b.rect;
    for (const Hot_Spot& s : spots_)
        if (!s.caption.isEmpty()) out |= spot_rect(s);
    for (const Line& l : lines_) out |= QRect(l.from, l.to).normalized();   // both ends' pixels
    return out;
}

void DiagramImage::Fit_Drawing()
{
    constexpr int margin = 5;
    const QRect drawn = Drawn_Area();
    if (drawn.isEmpty()) return;
    setFixedSize(std::max(width(), drawn.right() + 1 + margin), std::max(height(), drawn.bottom() + 1 + margin));
}

std::vector<int> DiagramImage::Hot_Spots_At(int x, int y) const
{
    std::vector<int> out;
    for (size_t i = 0; i < spots_.size(); ++i)
        if (spots_[i].Contains(x, y)) out.push_back(int(i));
    return out;
}

int DiagramImage::Hot_Spot_At(int x, int y) const
{
    for (size_t i = 0; i < spots_.size(); ++i)
        if (spots_[i].Contains(x, y)) return int(i);
    return -1;
}

void DiagramImage::Update_Cursor(int x, int y)
{
    setCursor(Hot_Spot_At(x, y) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DiagramImage::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    Update_Cursor(p.x(), p.y());
    emit diagramMouseMove(p.x(), p.y());
    QLabel::mouseMoveEvent(e);
}

void DiagramImage::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    Update_Cursor(p.x(), p.y());
    // The page may close or rebuild itself from a handler: copy what is needed first.
    const std::vector<int> hits = Hot_Spots_At(p.x(), p.y());
    for (int i : hits) emit hotSpotPressed(i);
    emit pressedAt(p.x(), p.y(), hits.empty() ? -1 : hits.front());
}

QFont DiagramImage::Caption_Font() const
{
    QFont f = font();
    f.setPointSizeF(std::max(6.0, f.pointSizeF() * 0.8));
    return f;
}


std::vector<DiagramImage::Caption> DiagramImage::Captions() const
{
    const QFont font = Caption_Font();
    std::vector<Caption> out;
    auto add = [&](const QRect& room, const QString& text, int flags) {
        out.push_back({room, text, flags, fitted(font, room, flags, text)});
    };
    for (const Block& b : blocks_) add(caption_room(b.rect), b.caption, kBox_Caption);
    for (const Hot_Spot& s : spots_)
        if (!s.caption.isEmpty()) add(caption_room(spot_rect(s)), s.caption, kBox_Caption);
    if (!title_.isEmpty()) add(QRect(4, 2, width() - 8, 16), title_, kTitle);
    return out;
}

void DiagramImage::paintEvent(QPaintEvent* e)
{
    if (!pixmap().isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    for (const Line& l : lines_) p.drawLine(l.from, l.to);
    auto box = [&p](const QRect& r, const QColor& fill) {
        p.fillRect(r, fill);
        p.setPen(QPen(QColor(0x20, 0x20, 0x60), 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    for (const Block& b : blocks_) box(b.rect, QColor(0xF0, 0xF0, 0xF0));
    for (const Hot_Spot& s : spots_)
        if (!s.caption.isEmpty()) box(spot_rect(s), QColor(0xDD, 0xEE, 0xFF));
    p.setPen(Qt::black);
    for (const Caption& c : Captions()) {
        p.setFont(c.font);
        p.drawText(c.room, c.flags, c.text);
    }
}
